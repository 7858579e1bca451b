// What the controller does when the application loses or regains the focus, goes to the background and ends.

#include "game/controller/ControllerInternal.h"
#include "game/controller/ControllerNetInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ScreenEvents.h"
#include "game/net/vBluetoothMgr.h"
#include "game/net/vNetworkMgr.h"

void GameController::applicationTerminating() {
    optionsSave();
}

void GameController::applicationSuspended() {
    m_machine.m_flags |= FlagAppSuspended | FlagAppSleeping;
}

void GameController::applicationActivated() {
    m_machine.m_flags &= ~FlagAppSuspended;
    m_machine.m_flags &= ~FlagAppSleeping;
    const bool underWay = m_machine.m_state > StateStartNewGame && m_machine.m_state != StateGameOver;
    if (!isPaused() && underWay && !m_screens->isDialogVisible(DialogKinds::DialogsAndPurchase))
        postToScreens(ScreenEvents::kPause, (m_machine.m_flags & FlagNoSave) ? 0 : 1);
}

void GameController::applicationEnteringBackground() {
    postToScreens(ScreenEvents::kAppBackground, 1);
    optionsSave();
    // A network game, or a manager that is looking for or offering one, cannot go on in the background.
    if (m_game.isNetGame() || m_game.isServer() || m_game.isClient() || networkManagerActive()) {
        postToScreens(ScreenEvents::kHideDialog);
        exitGameToMainMenu();
    }
}

bool GameController::networkManagerActive() const {
    // A manager of neither kind (whatever connection type it reports) has no browser, service or link to ask about.
    if (const vNetworkMgr* w = controller_detail::wifi(m_net.m_netMgr)) return w->getNetBrowser() || w->getNetService();
    if (const vBluetoothMgr* b = controller_detail::bluetooth(m_net.m_netMgr)) return b->isClient() || b->isServer();
    return false;
}

void GameController::applicationEnteringForeground() {
    postToScreens(ScreenEvents::kAppBackground, 0);
}

void GameController::applicationMemoryLow() {
    if (m_game.isGameInProgres()) performAutoSave();
}

void GameController::appStoreDidExit() {
    if (m_machine.m_flags & FlagAppSuspended) return;
    m_frontEnd.m_storeOpen = 0;
    m_machine.m_flags &= ~FlagAppSleeping;
}
