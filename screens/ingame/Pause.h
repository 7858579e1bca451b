#pragma once
// The pause menu (slot 31, "xibPause"): a framed window with five menu buttons under their captions and a
// resume button in a dock, over a full-screen backdrop; every touch that reaches it is kept.
//
// Options (kShowOptions), help (kShowHelp) and house rules (kHouseRulesOpen, read only) go to the screen manager at the
// press and, for options and house rules, once more when the menu has scaled out (kShowOptionsInGame, or
// kEventHouseRulesRequest to the game controller); the end of every hide also posts kPauseClosed. Save and exit
// (kEventSaveAndQuitRequest) and abandon (kEventQuitRequest) go to the game controller, resume (kResume) to the screen
// manager. Abandon and resume lock the buttons until an animation ends or the game controller lets them go again
// (acceptInput), so a second press posts nothing; no press counts while the menu scales in or out. Main thread only.

#include <cstdint>

#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

class QuorvaneButton;
class UIView;
class vUILabel;

class Pause : public BaseViewController, public PauseProtocol {
    D_DECLARE_CLASS(Pause, BaseViewController)

public:
    static constexpr uint32_t kTitleText = 0xA09C517F;
    static constexpr uint32_t kOptionsText = 0x531A2881;
    static constexpr uint32_t kHelpText = 0x137CD2F0;
    static constexpr uint32_t kHouseRulesText = 0x8FCF5D2F;
    static constexpr uint32_t kSaveExitText = 0x75A95707;
    static constexpr uint32_t kAbandonText = 0x0EA4627E;
    static constexpr uint32_t kResumeText = 0x93FC61B1;

    Pause() = default;

    // The menu's buttons, on touch up inside (the selectors are spelled as the action table has them).
    virtual Kestrin::dObject* optionsPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* helpAboutPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* houseRulesPresed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* saveExitPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* abandonPresed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* resumePressed(Kestrin::dArray* arguments);
    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;

    // --- the screen base ---
    void postLoad() override;
    void postUnload() override;
    void dealloc() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;
    bool touchesBegan(NSSet*, UIEvent*) override { return true; }
    bool touchesMoved(NSSet*, UIEvent*) override { return true; }
    bool touchesEnded(NSSet*, UIEvent*) override { return true; }

    // --- the screen manager's port ---
    // Shown again after the options or help, the menu writes its texts anew: the language may have changed.
    void show() override;
    void hide() override { BaseViewController::hide(); }
    void showSaveAndExit(bool allowed) override;
    void acceptInput() override { m_inputLocked = false; }
    void loadLabelText();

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

    int32_t m_lastRequest = -1;
    bool m_inputLocked = false;

protected:
    ~Pause() override = default;

private:
    bool takesPresses() const { return !m_animating && !m_inputLocked; }
    void cleanup();
};
