/*
 * Turns presses on the menu into events for the screen manager or the game controller. Each press
 * handler first asks takesPresses, which refuses while the menu is animating or m_inputLocked is
 * set. m_lastRequest carries a choice from the press to the end of the closing animation, where
 * animationDidStop sends the follow-up, reports the menu closed and forgets the choice.
 */
#include "screens/ingame/Pause.h"

#include "game/events/ControllerEvents.h"
#include "game/events/EventHandler.h"
#include "game/events/EventRecords.h"
#include "game/events/ScreenButtons.h"
#include "game/events/ScreenEvents.h"
#include "screens/QuorvaneButton.h"
#include "screens/ingame/OverlayScreen.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIView.h"

D_IMPLEMENT_CLASS(Pause);
D_INSTALL_SELECTOR(Pause, optionsPressed);
D_INSTALL_SELECTOR(Pause, helpAboutPressed);
D_INSTALL_SELECTOR(Pause, houseRulesPresed);
D_INSTALL_SELECTOR(Pause, saveExitPressed);
D_INSTALL_SELECTOR(Pause, abandonPresed);
D_INSTALL_SELECTOR(Pause, resumePressed);
D_INSTALL_SELECTOR(Pause, animationDidStop);

namespace {

void SetPauseText(vUILabel* label, uint32_t id) {
    // The string is looked up by its id on each call, which is how a rerun of loadLabelText picks
    // up a changed language.
    if (label) label->setText(BaseViewController::getString(id));
}

}  // namespace

Kestrin::dObject* Pause::optionsPressed(Kestrin::dArray*) {
    if (!takesPresses()) return nullptr;
    m_lastRequest = ScreenEvents::kShowOptions;
    OverlayScreen::Post(m_uiManager, ScreenEvents::kShowOptions);
    return nullptr;
}

Kestrin::dObject* Pause::helpAboutPressed(Kestrin::dArray*) {
    if (!takesPresses()) return nullptr;
    // Help has no follow-up in animationDidStop, but recording it replaces an earlier choice:
    // after options and then help, the close posts only kPauseClosed.
    m_lastRequest = ScreenEvents::kShowHelp;
    OverlayScreen::Post(m_uiManager, ScreenEvents::kShowHelp);
    return nullptr;
}

Kestrin::dObject* Pause::houseRulesPresed(Kestrin::dArray*) {
    if (!takesPresses()) return nullptr;
    m_lastRequest = ScreenEvents::kHouseRulesOpen;
    // The house rules read only and without the timer; the screen manager frees the request.
    if (m_uiManager) {
        // The request is made only when there is a manager to take it over, since nothing here
        // would free it otherwise.
        auto* request = new HouseRulesInit();
        request->m_bEditable = 0;
        request->m_bShowTimer = 0;
        ScreenEvents::post<ScreenEvents::kHouseRulesOpen>(*m_uiManager, request);
    }
    return nullptr;
}

Kestrin::dObject* Pause::saveExitPressed(Kestrin::dArray*) {
    if (!takesPresses()) return nullptr;
    // The buttons stay live after this press; only quitting and resuming set the lock.
    postPress(PauseButtons::kPresses[PauseButtons::SaveAndQuit]);
    return nullptr;
}

Kestrin::dObject* Pause::abandonPresed(Kestrin::dArray*) {
    if (!takesPresses()) return nullptr;
    // The lock is set before the press goes out, so that an acceptInput brought about by the press
    // is not overwritten afterwards.
    m_inputLocked = true;
    postPress(PauseButtons::kPresses[PauseButtons::Quit]);
    return nullptr;
}

Kestrin::dObject* Pause::resumePressed(Kestrin::dArray*) {
    if (!takesPresses()) return nullptr;
    m_inputLocked = true;
    postPress(PauseButtons::kPresses[PauseButtons::Resume]);
    return nullptr;
}

Kestrin::dObject* Pause::animationDidStop(Kestrin::dArray* arguments) {
    OverlayScreen::PassToBase(this, arguments);
    // The lock is lifted at the end of an opening as well as a closing animation, so a menu that
    // is shown again takes presses even if the last one locked it.
    acceptInput();
    if (OverlayScreen::NameIs(arguments, "scale_anim_out")) {
        if (m_lastRequest == ScreenEvents::kHouseRulesOpen)
            OverlayScreen::Post(m_gameController, ControllerEvents::kEventHouseRulesRequest);
        else if (m_lastRequest == ScreenEvents::kShowOptions)
            OverlayScreen::Post(m_uiManager, ScreenEvents::kShowOptionsInGame);
        // This comes after the follow-up, so for options the manager's queue holds
        // kShowOptionsInGame ahead of kPauseClosed. The house rules request goes to the game
        // controller's queue, and no order holds between the two.
        OverlayScreen::Post(m_uiManager, ScreenEvents::kPauseClosed);
        // Without the reset, a later close by resume would send the old follow-up again.
        m_lastRequest = -1;
    }
    return nullptr;
}

void Pause::showSaveAndExit(bool allowed) {
    // The setting is not stored, so it takes effect only while the layout's button exists. A
    // refused button stays visible at a fifth of its opacity.
    if (!m_pSaveExitButton) return;
    m_pSaveExitButton->m_enabled = allowed ? 1 : 0;
    m_pSaveExitButton->alpha = allowed ? 1.0f : 0.2f;
}

void Pause::loadLabelText() {
    SetPauseText(m_pTitleLabel, kTitleText);
    SetPauseText(m_pOptionsLabel, kOptionsText);
    SetPauseText(m_pHelpAboutLabel, kHelpText);
    SetPauseText(m_pHouseRulesLabel, kHouseRulesText);
    SetPauseText(m_pSaveExitLabel, kSaveExitText);
    SetPauseText(m_pAbandonLabel, kAbandonText);
    SetPauseText(m_pResumeLabel, kResumeText);
}

void Pause::show() {
    loadLabelText();
    BaseViewController::show();
}

void Pause::postLoad() {
    loadLabelText();
    m_animationType = kScreenAnimationScale;
    BaseViewController::postLoad();
    // The same object can be loaded again after postUnload, so a request or lock from its earlier
    // use is dropped here.
    m_lastRequest = -1;
    m_inputLocked = false;
    if (m_pBackdrop) m_pBackdrop->alpha = 0;
    UIView* root = m_view;
    // The root is fitted first because the window's frame is in the root's coordinates: centring
    // by the screen size is right only when the root covers the screen from (0, 0).
    OverlayScreen::FitToScreen(root);
    // At the table the load's orientation change has turned the window to its seat already.
    if (!OverlayScreen::IsTabletopMode()) OverlayScreen::CentreOnScreen(m_pWindow);
}

// Cleared outlets turn later calls into no-ops: loadLabelText, showSaveAndExit and
// changeOrientation test theirs for null. Nothing is released, as the view tree owns the views.
void Pause::cleanup() {
    m_pWindow = m_pBackdrop = nullptr;
    m_pTitleLabel = m_pOptionsLabel = m_pHelpAboutLabel = m_pHouseRulesLabel = nullptr;
    m_pSaveExitLabel = m_pAbandonLabel = m_pResumeLabel = nullptr;
    m_pOptionsButton = m_pHelpAboutButton = m_pHouseRulesButton = nullptr;
    m_pSaveExitButton = m_pAbandonButton = m_pResumeButton = nullptr;
}

void Pause::postUnload() {
    cleanup();
    BaseViewController::postUnload();
}

void Pause::dealloc() {
    cleanup();
    BaseViewController::dealloc();
}

void Pause::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    UIView* root = m_view;
    OverlayScreen::FitToScreen(root);
    if (!m_pWindow) return;
    if (OverlayScreen::IsTabletopMode()) {
        // FaceSeat both places and turns the window, so centring it afterwards would undo the
        // place it chose beside the docks.
        OverlayScreen::FaceSeat(m_pWindow, orientation);
        return;
    }
    OverlayScreen::CentreOnScreen(m_pWindow);
    // Away from the table the window stands upright, so a turn it still carries is removed.
    m_pWindow->transform = CGAffineTransformIdentity;
}
