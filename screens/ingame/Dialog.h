#pragma once
// The modal dialog (slot 36, "xibDialog"): a framed window with a title, a scrolling message with its scroll
// indicator, a busy spinner and a dock of three icon buttons (negative, OK, positive) with their captions, over
// a tinted backdrop that takes every touch that begins on it.
//
// Declared so far: the class record, the outlets the layout fills and the named actions it wires, which do
// nothing yet. The dialog's behaviour (the kinds of request, showing and hiding, the answers) comes with the
// front-end screens' work, in place here; until then the game program keeps the screen manager's stand-in for
// this slot, so this library is linked only by the layouts' users.

#include "screens/BaseViewController.h"

class QuorvaneButton;
class ScrollIndicator;
class SheenView;
class UIActivityIndicatorView;
class UIView;
class vUILabel;
class vUITextView;

class Dialog : public BaseViewController {
    D_DECLARE_CLASS(Dialog, BaseViewController)

public:
    Dialog() = default;

    // The three buttons, on touch up inside.
    virtual Kestrin::dObject* actionNegative(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* actionOK(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* actionPositive(Kestrin::dArray* arguments);

    // Outlets of the layout (plain pointers into the view tree).
    UIView* m_pWindow = nullptr;
    UIView* m_pBackdrop = nullptr;
    vUILabel* m_pTitleLabel = nullptr;
    vUITextView* m_pTextView = nullptr;
    vUILabel* m_pMessageLabel = nullptr;
    ScrollIndicator* m_pScrollIndicator = nullptr;
    QuorvaneButton* m_pNegativeButton = nullptr;
    QuorvaneButton* m_pPositiveButton = nullptr;
    QuorvaneButton* m_pOKButton = nullptr;
    vUILabel* m_pNegativeLabel = nullptr;
    vUILabel* m_pPositiveLabel = nullptr;
    vUILabel* m_pOKLabel = nullptr;
    UIView* m_pButtonDock = nullptr;
    UIActivityIndicatorView* m_pActivityIndicator = nullptr;
    SheenView* m_pSheenView = nullptr;

protected:
    ~Dialog() override = default;
};
