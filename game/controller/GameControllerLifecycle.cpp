// What the controller does when the application loses or regains the focus, goes to the background and ends.

#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ScreenEvents.h"

void GameController::applicationTerminating() {
    optionsSave();
}

void GameController::applicationSuspended() {
    m_flags |= FlagAppSuspended | FlagAppSleeping;
}

void GameController::applicationActivated() {
    m_flags &= ~FlagAppSuspended;
    m_flags &= ~FlagAppSleeping;
    const bool underWay = m_state > StateStartNewGame && m_state != StateGameOver;
    if (!isPaused() && underWay && !m_screens->isDialogVisible(1))
        postToScreens(ScreenEvents::kPause, (m_flags & FlagNoSave) ? 0 : 1);
}

void GameController::applicationEnteringBackground() {
    postToScreens(ScreenEvents::kAppBackground, 1);
    optionsSave();
    // No network manager exists here, so only the rules can make this a network game.
    if (m_game.isNetGame() || m_game.isServer() || m_game.isClient() || m_netMgr) {
        postToScreens(ScreenEvents::kHideDialog);
        exitGameToMainMenu();
    }
}

void GameController::applicationEnteringForeground() {
    postToScreens(ScreenEvents::kAppBackground, 0);
}

void GameController::applicationMemoryLow() {
    if (m_game.isGameInProgres()) performAutoSave();
}

void GameController::appStoreDidExit() {
    if (m_flags & FlagAppSuspended) return;
    m_storeOpen = 0;
    m_flags &= ~FlagAppSleeping;
}
