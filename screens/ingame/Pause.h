#pragma once
// The pause menu (slot 31, "xibPause"): a framed window with five menu buttons under their captions and a
// resume button in a dock, over a full-screen backdrop that keeps the touches that begin on it.
//
// Declared so far: the class record, the outlets the layout fills and the named actions it wires, which do
// nothing yet. The behaviour comes with the in-game screens, in place here; until then the game program keeps the
// screen manager's stand-in for this slot, so this library is linked only by the layouts' users.

#include "screens/BaseViewController.h"

class QuorvaneButton;
class UIView;
class vUILabel;

class Pause : public BaseViewController {
    D_DECLARE_CLASS(Pause, BaseViewController)

public:
    Pause() = default;

    // The menu's buttons, on touch up inside (the selectors are spelled as the action table has them).
    virtual Kestrin::dObject* optionsPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* helpAboutPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* houseRulesPresed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* saveExitPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* abandonPresed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* resumePressed(Kestrin::dArray* arguments);

    // Outlets of the layout (plain pointers into the view tree).
    UIView* m_pWindow = nullptr;
    UIView* m_pBackdrop = nullptr;
    vUILabel* m_pTitleLabel = nullptr;
    vUILabel* m_pOptionsLabel = nullptr;
    vUILabel* m_pHelpAboutLabel = nullptr;
    vUILabel* m_pHouseRulesLabel = nullptr;
    vUILabel* m_pSaveExitLabel = nullptr;
    vUILabel* m_pAbandonLabel = nullptr;
    vUILabel* m_pResumeLabel = nullptr;
    QuorvaneButton* m_pOptionsButton = nullptr;
    QuorvaneButton* m_pHelpAboutButton = nullptr;
    QuorvaneButton* m_pHouseRulesButton = nullptr;
    QuorvaneButton* m_pSaveExitButton = nullptr;
    QuorvaneButton* m_pAbandonButton = nullptr;
    QuorvaneButton* m_pResumeButton = nullptr;

protected:
    ~Pause() override = default;
};
