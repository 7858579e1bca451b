// The controller's frame: the pending screen requests, the network, the end-turn timer and the board, then the
// current state's work (states/).

#include "engine/core/PxTouchManager.h"
#include "engine/core/PxUString.h"
#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"
#include "game/net/vNetFuns.h"

using controller_detail::tableText;

bool GameController::updateNetworkOverride(float) {
    // Without a transport no peer's action waits to be played here.
    return true;
}

bool GameController::update(float dt) {
    IScreenManager* ui = m_screens;
    if (m_flags & FlagOrientationChanged) {
        m_flags &= ~FlagOrientationChanged;
        m_board->orientationChanged();
        generateAndSendSetRollButtonPosition(1);
        postToScreens(ScreenEvents::kOrientationChanged);
    }
    if (m_flags & FlagIgnoreTouchesOnStart) {
        m_flags &= ~FlagIgnoreTouchesOnStart;
        pellix::PxTouchManager::cancelAllTouches();
        pellix::PxTouchManager::ignoreTouchesForTimePeriod(1.0f);
    }
    if (canShowRollButton()) {
        if (m_rollButtonShown) {
            generateAndSendSetRollButtonPosition(0);
        } else {
            m_rollButtonShown = 1;
            generateAndSendShowRollButton();
        }
    } else if (m_rollButtonShown) {
        m_rollButtonShown = 0;
        postToScreens(ScreenEvents::kHideRollButton);
    }

    processEvents();
    if (m_netMgr) updateNetGame(dt);
    closeTutorialPastItsMoment();
    if (m_markerRequestWaiting) answerMarkerRequest(m_markerRequestWaiting);

    if (m_game.isGameInProgres()) m_gameTime += dt;
    if (m_flags & (FlagPaused | FlagAppSleeping)) return true;
    m_runTime += dt;
    m_lastFrameTime = dt;  // the latest frame's own length

    if (s_endTurnTimer != 0 && m_game.isGameInProgres() && m_game.isTimerEnabled() && !ui->isDialogVisible(1) &&
        !ui->isWindowScreenVisible()) {
        const float before = s_endTurnTimer;
        s_endTurnTimer -= dt;
        if (before >= 10.0f && s_endTurnTimer < 10.0f) postToScreens(ScreenEvents::kEndTurnTimerWarning);
        if (s_endTurnTimer <= 0) {
            s_endTurnTimer = 0;
            postToScreens(ScreenEvents::kEndTurnTimerExpired);
            handleEvent(ControllerEvents::kEventDockEndTurn, 0);
        }
    }

    m_board->setGameState(m_state);
    m_board->update(dt);
    if (m_board->isAnimating()) return true;

    if ((m_state == StateNetLobby || m_state == StateResumeGame || m_state == StateMainMenu) &&
        m_nextState != StateNone) {
        m_dialogsHoldGame = 0;
        const int32_t next = m_nextState;
        m_nextState = StateNone;
        setState(next);
        return true;
    }
    if (ui->isDialogVisible(1) && m_dialogsHoldGame && !m_game.isNetGame()) return true;
    if (m_state == StateBoot) {
        setState(StateMainMenu);
        return true;
    }
    updateSound();
    if (m_utils->isNetworkOverriding()) updateNetworkOverride(dt);
    stateWork(dt);
    return true;
}

void GameController::addDiceEventText() {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    uint32_t text;
    if (g.isDoubles()) {
        text = 0x1E085A4A;
        if (!g.tooManyDoubles()) {
            noteShownEntry(0xC6AEB76Eu);
            postToScreens<ScreenEvents::kFlyInDoubles>(m_utils->getNSString(0xC6AEB76E));
            m_rollTextStep = 1;
        }
    } else {
        text = g.wasLastRollACheat() ? 0x15FE6605 : 0x2CFA9B8E;
    }
    formatText(text, getPlayerName(cur), static_cast<int>(g.getLastRoll()));
    logText(true);
}
