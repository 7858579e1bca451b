#pragma once
// The pass-the-device prompt (slot 28, "xibPassDevice"): the host's picture with a speech balloon holding the
// prompt and a close mark.
//
// Declared so far: the class record, the outlets the layout fills and the named actions it wires, which do
// nothing yet. The behaviour comes with the in-game screens, in place here; until then the game program keeps the
// screen manager's stand-in for this slot, so this library is linked only by the layouts' users.
//
// m_pTouchButton is made by the layout but placed in no parent; the root keeps it until the tree is freed.

#include "screens/BaseViewController.h"

class QuorvaneButton;
class UIImageView;
class UIView;
class vUILabel;
class vUITextView;

class PassDevice : public BaseViewController {
    D_DECLARE_CLASS(PassDevice, BaseViewController)

public:
    PassDevice() = default;

    // Touch down and touch up inside (the first with its lower-case b, as the action table has it).
    virtual Kestrin::dObject* handleTouchbegin(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* handleTouchEnd(Kestrin::dArray* arguments);

    // Outlets of the layout (plain pointers into the view tree).
    UIView* m_pContainer = nullptr;
    UIView* m_pBalloon = nullptr;
    UIImageView* m_pPicture = nullptr;
    UIImageView* m_pCloseImage = nullptr;
    vUITextView* m_pTextView = nullptr;
    vUILabel* m_pMessageLabel = nullptr;
    QuorvaneButton* m_pTouchButton = nullptr;

protected:
    ~PassDevice() override = default;
};
