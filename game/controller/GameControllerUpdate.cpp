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

// Returns true on every path, so the result tells nothing about how far the frame got. Each early
// return puts off the steps below it to a later frame; stateWork, at the end, runs only when none
// of them was taken.
bool GameController::update(float dt) {
    IScreenManager* ui = m_screens;
    if (m_machine.m_flags & FlagOrientationChanged) {
        m_machine.m_flags &= ~FlagOrientationChanged;
        m_board->orientationChanged();
        generateAndSendSetRollButtonPosition(1);
        postToScreens(ScreenEvents::kOrientationChanged);
    }
    if (m_machine.m_flags & FlagIgnoreTouchesOnStart) {
        m_machine.m_flags &= ~FlagIgnoreTouchesOnStart;
        pellix::PxTouchManager::cancelAllTouches();
        pellix::PxTouchManager::ignoreTouchesForTimePeriod(1.0f);
    }
    if (canShowRollButton()) {
        // m_rollButtonShown remembers what the screens were last told: show and hide are posted
        // once per change, while a button that stays up has its position sent again each frame.
        if (m_hud.m_rollButtonShown) {
            generateAndSendSetRollButtonPosition(0);
        } else {
            m_hud.m_rollButtonShown = 1;
            generateAndSendShowRollButton();
        }
    } else if (m_hud.m_rollButtonShown) {
        m_hud.m_rollButtonShown = 0;
        postToScreens(ScreenEvents::kHideRollButton);
    }

    processEvents();
    if (m_net.m_netMgr) updateNetGame(dt);
    closeTutorialPastItsMoment();
    if (m_tutorial.m_markerRequestWaiting) answerMarkerRequest(m_tutorial.m_markerRequestWaiting);

    if (m_game.isGameInProgres()) m_times.m_gameTime += dt;
    // Events, the network and the tutorials have been served by now even while paused, and
    // m_gameTime has advanced; m_runTime, the end-turn timer, the board and the state's work stand
    // still.
    if (m_machine.m_flags & (FlagPaused | FlagAppSleeping)) return true;
    m_times.m_runTime += dt;
    m_times.m_lastFrameTime = dt;  // the latest frame's own length

    // Zero means no countdown is running. An open dialog of these kinds or a window screen freezes
    // the countdown without resetting it.
    if (s_endTurnTimer != 0 && m_game.isGameInProgres() && m_game.isTimerEnabled() &&
        !ui->isDialogVisible(DialogKinds::DialogsAndPurchase) && !ui->isWindowScreenVisible()) {
        const float before = s_endTurnTimer;
        s_endTurnTimer -= dt;
        // Comparing the values before and after the step posts the warning only in the frame that
        // crosses the threshold, however long dt is.
        if (before >= kEndTurnWarningSeconds && s_endTurnTimer < kEndTurnWarningSeconds)
            postToScreens(ScreenEvents::kEndTurnTimerWarning);
        if (s_endTurnTimer <= 0) {
            // A long frame can overshoot below zero; exactly zero switches the countdown off, so
            // expiry ends the turn once.
            s_endTurnTimer = 0;
            postToScreens(ScreenEvents::kEndTurnTimerExpired);
            handleEvent(ControllerEvents::kEventDockEndTurn, 0);
        }
    }

    m_board->setGameState(m_machine.m_state);
    m_board->update(dt);
    // The state's work waits for the board's animation, but the countdown above has already run
    // for this frame.
    if (m_board->isAnimating()) return true;

    if ((m_machine.m_state == StateNetLobby || m_machine.m_state == StateResumeGame ||
         m_machine.m_state == StateMainMenu) &&
        m_machine.m_nextState != StateNone) {
        m_turn.m_dialogsHoldGame = 0;
        const int32_t next = m_machine.m_nextState;
        // Cleared before setState, so a next state requested during the change is not wiped.
        m_machine.m_nextState = StateNone;
        setState(next);
        return true;
    }
    // Only a local game is held by a dialog; a net game goes on behind it.
    if (ui->isDialogVisible(DialogKinds::DialogsAndPurchase) && m_turn.m_dialogsHoldGame && !m_game.isNetGame())
        return true;
    if (m_machine.m_state == StateBoot) {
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
        // Doubles that are one too many still get the doubles text in the log, but no fly-in, and
        // m_rollTextStep stays as it was.
        if (!g.tooManyDoubles()) {
            noteShownEntry(0xC6AEB76Eu);
            postToScreens<ScreenEvents::kFlyInDoubles>(m_utils->getNSString(0xC6AEB76E));
            m_turn.m_rollTextStep = 1;
        }
    } else {
        text = g.wasLastRollACheat() ? 0x15FE6605 : 0x2CFA9B8E;
    }
    formatText(text, getPlayerName(cur), static_cast<int>(g.getLastRoll()));
    logText(true);
}
