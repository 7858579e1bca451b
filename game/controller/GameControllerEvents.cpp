// The controller's answers to the UI events posted to its queue, a group of events each, and to touches: what
// does not depend on the state here (the manage screens' in GameControllerManage.cpp), the rest in the state's
// unit (states/).

#include <algorithm>
#include <memory>

#include "engine/core/PxAudioEffectManager.h"
#include "engine/core/PxTouchManager.h"
#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"
#include "runtime/codec/ByteCodec.h"

using controller_detail::tableText;
using namespace ControllerEvents;

// Routes each UI event to the group that knows it, and turns raw finger touches and square taps
// into dice throws, manage views or touches for the current state. Events go first to an observer,
// then past a filter for stale dock presses, then to the auction, trade and net handlers, and last
// to the answer groups, which return false for an id they do not know. Most answers end in a state
// change, a post to the screens or a queued dialog whose reply comes back here as another event.
// Several handlers call back into this method, so one press may pass the filter twice. Only the
// auction and trade ranges can give 0; every other id counts as consumed.
int GameController::handleEvent(uint32_t id, intptr_t param) {
    if (m_observers.m_answerObserver) m_observers.m_answerObserver(m_observers.m_answerObserverContext, id, param);

    if (id == kEventDockIconsApplied) {
        // The count stops at 0, so an extra confirmation cannot push it negative and disturb the
        // filter below.
        if (m_hud.m_pendingDockIconUpdates > 0) --m_hud.m_pendingDockIconUpdates;
        return 1;
    }
    // A dock button pressed under an older set of buttons than the one on its way is dropped.
    if (m_hud.m_pendingDockIconUpdates > 0) {
        if (id == kEventDockRoll || id == kEventDockTrade) return 1;
        // Only an end-turn press with a non-zero low byte is dropped here: param 1 is swallowed
        // while icons are pending, param 0 still goes through.
        if (id == kEventDockEndTurn && (param & 0xFF) != 0) return 1;
    }
    if (id >= kFirstAuctionEvent && id <= kLastAuctionEvent) return handleEventAuction(id, param) ? 1 : 0;
    if (id >= kFirstTradeEvent && id <= kLastTradeEvent) return handleEventTrade(id, param) ? 1 : 0;
    if (handleEventNet(id, param)) return 1;

    // The chain stops at the first group that returns true, so an id answered by two groups would
    // reach only the earlier one.
    if (answerGameFlow(id, param) || answerDock(id, param) || answerTurnEvents(id, param) ||
        answerTutorialsAndHud(id, param) || answerManage(id, param))
        return 1;
    // The front end's answers; an id without an answer is consumed.
    answerFrontEnd(id, param);
    return 1;
}

// The game's start and end, and the tutorials of its start.
bool GameController::answerGameFlow(uint32_t id, intptr_t param) {
    NetGame& g = m_game;
    switch (id) {
        case kEventLoadingDone:
            m_frontEnd.m_defaultSplashVisible = 0;
            break;
        case kEventExitToMainMenu:
            exitGameToMainMenu();
            break;
        case kEventLeaveToMainMenu:
            exitGameToMainMenu();
            setState(StateMainMenu);
            break;
        case kEventNoAction:
            break;

        case kEventStartGame: {
            auto* setup = take<kEventStartGame>(param);
            if (!setup) break;
            // A networked start that arrives when the state is already the main menu is ignored,
            // before any rule, player or save data is touched.
            if (setup->m_Wireless.m_bNetworked && m_machine.m_state == StateMainMenu) break;
            // Only a local game begins a new save here; a net game leaves the save manager alone.
            if (!g.isNetGame() && m_saves.m_saveGameMgr) m_saves.m_saveGameMgr->startNewGame();
            // The statistics screen may have left another rule set's statistics in the rules.
            statsLoad(g.getStatData(), s_uiRuleSet);
            setCurrentLevel(setup->m_uiEnvironment);
            commitHouseRules(&setup->m_Rules);
            // Level, rules and players are all committed before the state change below, because
            // the start or resume state works on them.
            commitPlayerSelect(setup->m_aPlayers, static_cast<int8_t>(setup->m_cStartingPlayer),
                               setup->m_Wireless.m_bContinue != 0);
            setState(setup->m_Wireless.m_bContinue ? StateResumeGame : StateStartNewGame);
            // The screens get 1 only for a local game with at least two humans: two humans on one
            // device give 1, one human gives 0, and a networked setup gives 0 whatever the count.
            postToScreens(ScreenEvents::kMultipleHumans,
                          (!setup->m_Wireless.m_bNetworked && g.getNumberOfHumanPlayers() > 1) ? 1 : 0);
            break;
        }
        case kEventQuitConfirmed: {
            // The slot number is replaced by what erase returns, so later code must not rely on
            // the old value.
            if (m_saves.m_saveGameMgr)
                m_saves.m_saveSlot = static_cast<int32_t>(m_saves.m_saveGameMgr->erase(m_saves.m_saveSlot));
            // Read before endGame closes the game. Only a net game can report its own player as
            // eliminated; a local game passes false.
            const bool eliminated = g.isNetGame() && g.getPlayer(g.getMyId())->isEliminatedFromGame();
            g.endGame(eliminated, false);
            // The statistics are written after endGame and before the exit, while the game's data
            // is still this game's.
            if (m_saves.m_persistence) statsSave(g.getStatData(), s_uiRuleSet);
            exitGameToMainMenu();
            break;
        }

        // Tutorials and the start of a game.
        case kEventTutorialDoneAfterMove:
            // Acts only while the state still waits for the tutorial, so a late or repeated answer
            // cannot pull a turn that has moved on back to an earlier step.
            if (m_machine.m_state == StateTutorialWait) setState(StateAfterMove);
            break;
        case kEventTutorialDoneMove:
            if (m_machine.m_state == StateTutorialWait) setState(StateMoveToken);
            break;
        case kEventTutorialGroupClosed:
            clearHighlights();
            // The payload is not read, but taking it makes this handler its owner, so it has to be
            // deleted here.
            delete take<kEventTutorialGroupClosed>(param);
            break;
        // Both answers lead on to the starting player dialog; they differ only in the flag stored,
        // 1 for on and 0 for off.
        case kEventIntroTutorialsOff:
        case kEventIntroTutorialsOn:
            g.setGenericTutorialsEnabled(id == kEventIntroTutorialsOn ? 1 : 0);
            showStartingPlayerDialog();
            break;
        case kEventStartingPlayerOk:
            // The server or a local game ends the turn itself and moves on. A client has no say in
            // that and goes to wait in StateAIAction.
            if (g.isServer() || !g.isNetGame()) {
                g.endTurn();
                // A state change is never refused, so the event is always consumed.
                setState(StateNextTurn);
            } else {
                // Both fields are written directly, without setState, so the previous state has to
                // be remembered by hand.
                m_machine.m_lastState = m_machine.m_state;
                m_machine.m_state = StateAIAction;
            }
            break;
        default:
            return false;
    }
    return true;
}

// The dock's buttons and their questions.
bool GameController::answerDock(uint32_t id, intptr_t param) {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    switch (id) {
        // The dock.
        case kEventHudLoaded:
            // A freshly loaded display knows nothing yet, so the whole picture is posted again:
            // players before their money, then icons, eliminations, turn and jail status.
            // m_hudReady is set last, once all of it is on its way. Outside a running or starting
            // game nothing is sent and the flag stays as it was.
            if (g.isGameInProgres() || m_machine.m_state == StateStartNewGame) {
                generateAndSendEventSetPlayers();
                for (int16_t p = 0; p < g.getNumberOfPlayers(); ++p) generateAndSendEventSetPlayerMoney(p);
                generateAndSendEventSetDockIcons(0);
                for (int16_t p = 0; p < g.getNumberOfPlayers(); ++p)
                    if (g.getPlayer(p)->isEliminatedFromGame()) postToScreens(ScreenEvents::kPlayerEliminated, p);
                // Two values in fixed order, the player on turn and then the next one. The record
                // travels with the post and is not freed here.
                auto* record = new int16_t[2];
                record[0] = g.getCurrentPlayerID();
                record[1] = g.getNextPlayerID();
                postToScreens<ScreenEvents::kTurnChanged>(record);
                updateAllPlayersHUDJailStatus();
                m_hud.m_hudReady = 1;
            }
            break;
        case kEventDockRoll:
            if (m_machine.m_state != StateManage && m_machine.m_state != StateTrade) {
                // The counterpart of touchBegan, which sets this flag: the roll state must see
                // that this roll came from the button, so the flag is settled before the state
                // changes.
                m_machine.m_flags &= ~FlagRollByTouch;
                setState(StateRollDice);
            }
            break;
        case kEventDockEndTurn:
            // In the manage state a non-zero low byte makes the press do nothing, while param 0
            // ends the turn even from there. In other states param does not matter.
            if (!(m_machine.m_state == StateManage && (param & 0xFF) != 0)) setState(StateEndTurn);
            break;
        case kEventDockUseJailCard:
            playerAttemptsToUseJailCard();
            break;
        case kEventDockPayBail:
            playerAttemptsToPayBail();
            break;
        case kEventDockAutosell:
            if (playerAutosellSuccessful())
                displayAutosellResults();
            else
                displayAutosellError();
            break;
        case kEventDockTrade:
            if (m_machine.m_state != StateManage && m_machine.m_state != StateRollDice) {
                m_trade.m_tradePending = 0;
                setState(StateTrade);
            }
            break;
        case kEventDockBack:
            // What Back means depends on the open view. Manage is tested first and also counts
            // when it only lies over the turn as a network override. A highlight returns to the
            // state before it, a trade is left to the screens, and in any other state the press
            // has no effect.
            if (m_machine.m_state == StateManage || m_machine.m_networkOverrideState == StateOverrideManage) {
                handleEvent(kEventManageLeave, 0);
            } else if (m_machine.m_state == StateHighlightProperty) {
                clearHighlights();
                setState(m_machine.m_lastState);
            } else if (m_machine.m_state == StateTrade) {
                postToScreens(ScreenEvents::kTradePartnersBack);
            }
            break;
        case kEventDockHighlightSquare:
            setState(StateHighlightProperty);
            break;
        case kEventDockEndTurnQuestion: {
            DialogInit d;
            d.m_iKind = DialogInit::KindQuestion;
            d.m_pTitle = tableText(m_texts.m_strings, 0x868ec669);
            d.m_pMessage = tableText(m_texts.m_strings, 0x5bc2b44c);
            d.m_pHandler = this;
            // Nothing changes when the question is asked. The positive reply comes back to this
            // object as kEventEndTurnConfirmed, and the turn ends there.
            d.m_aiEvents[DialogInit::SlotPositiveClosed] = kEventEndTurnConfirmed;
            queueDialogTold(d);
            break;
        }
        case kEventDockResignQuestion: {
            DialogInit d;
            d.m_iKind = DialogInit::KindQuestion;
            d.m_pTitle = tableText(m_texts.m_strings, 0xf478490e);
            // The wording differs when exactly one human is left; two or more get the other text.
            d.m_pMessage = tableText(m_texts.m_strings, g.getNumberOfHumanPlayersLeft() == 1 ? 0xb62f910c : 0x10da667c);
            d.m_pHandler = this;
            d.m_aiEvents[DialogInit::SlotPositiveClosed] = kEventResignConfirmed;
            queueDialogTold(d);
            break;
        }
        case kEventDockManage:
            // A press during a board animation is consumed without effect and is not kept for
            // later.
            if (m_board->isAnimating()) break;
            // A player other than -1 means an auction is running: its screen is hidden before the
            // manage state takes over.
            if (m_auction.m_activeAuctionPlayer != -1) {
                postToScreens(ScreenEvents::kAuctionHide);
                setState(StateManage);
            } else if (static_cast<NetPlayer*>(cur)->isRemote() || (g.isNetGame() && !cur->isHuman())) {
                // During a remote player's turn, or a computer's in a net game, the main state has
                // to keep following that turn, so managing is laid over it as an override. In a
                // local game a computer's turn takes the plain state change below.
                setNetworkOverrideState(StateOverrideManage, StateNone);
            } else {
                setState(StateManage);
            }
            // A state change is never refused, so the event is always consumed.
            break;
        case kEventEndTurnTimerTouched:
            // A touch winds a running countdown back to its full length. At 0 no countdown runs,
            // and the touch must not start one.
            if (s_endTurnTimer != 0) s_endTurnTimer = kEndTurnSeconds;
            break;
        default:
            return false;
    }
    return true;
}

// Jail, resignation, bankruptcy, cards, rent and the buy prompt.
bool GameController::answerTurnEvents(uint32_t id, intptr_t param) {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    switch (id) {
        // Jail, resignation, bankruptcy and cards.
        case kEventBailConfirmed:
            playerApprovesPayingBail();
            // With the dice already thrown this turn, the token still has its move to make.
            // Otherwise the state stays and only the dock icons are refreshed.
            if (cur->hasMovedThisTurn()) setState(StateMoveToken);
            enableDockIconsFromGameState();
            break;
        case kEventJailCardConfirmed:
            playerApprovesUsingJailCard();
            // Unlike paying bail, this always changes the state: to the pending move if there is
            // one, else back to waiting for the player.
            setState(cur->hasMovedThisTurn() ? StateMoveToken : StateAwaitAction);
            break;
        case kEventEndTurnConfirmed:
            // Jail is settled before the state change, while cur is still the player whose turn is
            // ending.
            if (cur->isInJail()) cur->payToGetOutOfJail(1);
            setState(StateEndTurn);
            break;
        case kEventResignConfirmed:
            // Stored before goBankrupt and held until kEventBankruptcyShown resets it to -1.
            m_turn.m_resignedPlayer = g.getCurrentPlayerID();
            cur->goBankrupt(1);
            // A finished game is closed through the quit path, which also erases its save slot. If
            // exactly one human is left, or the game goes on, the turn ends in the normal way
            // instead.
            if (g.isGameOver() && g.getNumberOfHumanPlayersLeft() != 1)
                handleEvent(kEventQuitConfirmed, 0);
            else
                setState(StateEndTurn);
            break;
        case kEventBankruptcyShown:
            m_turn.m_resignedPlayer = -1;
            m_board->hidePlayers(IBoardManager::HideEliminated);
            // Properties still waiting for an owner are auctioned first; -1 means there are none,
            // and the next turn begins.
            setState(g.findNextPropertyForAuction(0) != -1 ? StateAuctionNext : StateNextTurn);
            postToScreens(ScreenEvents::kPlayerEliminated, param);
            break;
        case kEventCardClosed:
            generateAndSendParticlesHide();
            // Closing the card is passed on as a touch, so it runs through answerTouch with no
            // square and reaches the current state's own touch handling.
            onTouch(TouchCardDismissed);
            break;
        case kEventOrientationChanged:
            // Any value with bit 1 set becomes 2, the rest pass unchanged: 0 stays 0, 1 stays 1,
            // and both 2 and 3 give 2.
            m_board->getDiceManager()->setDiceOrientation((param & 2) ? 2 : static_cast<int32_t>(param));
            break;

        // Rent.
        case kEventPayRent:
        case kEventPayRentDodge:
        case kEventPayRentNet:
        case kEventPayRentDodgeNet:
        case kEventOtherPaysRent:
        case kEventOtherPaysRentDodge:
            answerRent(id, param);
            break;

        // The buy-property prompt.
        case kEventPurchaseBuy: {
            const int16_t square = cur->getPosition();
            const char16_t* name = tableText(m_texts.m_strings, g.getPropertyName(static_cast<uint16_t>(square)));
            DialogInit d;
            d.m_pTitle = tableText(m_texts.m_strings, 0xe6932270);
            // Enough money leads to a question with the price, too little to a plain message with
            // the missing sum. At a price of 200 with 150 in hand, the message names 50.
            if (cur->canAffordProperty(-1)) {
                // formatMoney fills m_moneyText, which formatText then builds into m_text, the
                // dialog's message. The order of the two calls cannot be swapped.
                formatMoney(g.getPropertyCost(square));
                formatText(0x42680b04, name, m_texts.m_moneyText);
                d.m_iKind = DialogInit::KindQuestion;
                d.m_pHandler = this;
                d.m_aiEvents[DialogInit::SlotPositiveClosed] = kEventBuyConfirmed;
                // This slot only closes the purchase screen, by way of the relay event; the
                // purchase itself hangs on the other slot.
                d.m_aiEvents[DialogInit::SlotPositive] = kEventPurchaseCloseRelay;
            } else {
                formatMoney(g.getPropertyCost(square) - cur->getMoney());
                formatText(0x28a86c16, name, m_texts.m_moneyText);
                d.m_iKind = DialogInit::KindMessage;
            }
            d.m_pMessage = m_texts.m_text;
            queueDialogTold(d);
            break;
        }
        case kEventPurchasePass: {
            formatText(0x928ab2e5,
                       tableText(m_texts.m_strings, g.getPropertyName(static_cast<uint16_t>(cur->getPosition()))));
            DialogInit d;
            d.m_iKind = DialogInit::KindQuestion;
            d.m_pTitle = tableText(m_texts.m_strings, 0x41710626);
            d.m_pMessage = m_texts.m_text;
            d.m_pHandler = this;
            d.m_aiEvents[DialogInit::SlotPositiveClosed] = kEventPassConfirmed;
            d.m_aiEvents[DialogInit::SlotPositive] = kEventPurchaseCloseRelay;
            queueDialogTold(d);
            break;
        }
        case kEventPurchaseManage:
            // Set before the manage event is handled, so the manage view can tell it was opened
            // from the purchase prompt.
            m_manage.m_manageFromPurchase = 1;
            handleEvent(kEventDockManage, 0);
            break;
        case kEventPurchaseTrade:
            // Going through handleEvent keeps the dock button's rules: the request is dropped
            // while icon updates are pending and refused during managing or rolling.
            handleEvent(kEventDockTrade, 0);
            break;
        case kEventBuyConfirmed:
            cur->buyProperty(-1);
            setState(StatePurchasePrompt);
            break;
        case kEventPassConfirmed:
            g.passProperty();
            // With auctions on, the passed property goes to the auction state. With them off, the
            // offer is withdrawn before the state returns to waiting, and the save comes last so
            // that it holds the settled result.
            if (g.getAuctionSetting() != AuctionOff) {
                setState(StateAuction);
            } else {
                g.setPlayerHaveChoiceToBuyProperty(false);
                setState(StateAwaitAction);
                enableDockIconsFromGameState();
                performAutoSave();
            }
            break;
        case kEventPurchaseCloseRelay:
            postToScreens(ScreenEvents::kPurchaseClose);
            break;
        default:
            return false;
    }
    return true;
}

// The tutorial's pointer at the board: the marker of the property the manage view has selected, where the
// primary camera shows it. A board or scene that cannot tell (none drawn, the marker out of view) leaves the
// record without a point, and the tutorial shows no pointer rather than one at the screen's corner.
void GameController::placeOnSelectedMarker(TutorialPointerAnimData& record) {
    pellix::PxVector3 at(0, 0, 0);
    float x = 0, y = 0;
    // The tests run left to right: the marker's position must be filled in before it can be
    // projected to the screen.
    if (m_board && m_scene && m_board->getSquareMarkerPosition(m_manage.m_managePropSel, false, at) &&
        m_scene->getPointOnScreen(at, x, y)) {
        record.m_points[0] = CGPointMake(x, y);
        // Raises an empty record to one point but never lowers a larger count: 0 becomes 1, 3
        // stays 3.
        record.m_pointCount = std::max(record.m_pointCount, int32_t(1));
    } else {
        record.m_pointCount = 0;
    }
}

// While the manage camera flies in or snaps to a group (the swipe page's demonstration steps the view and back),
// the marker is not yet where the camera will show it: the request waits for the camera at rest (the frame's
// update asks again), so the pointer does not come to rest on a place the marker has left. A newer request
// replaces a waiting one.
void GameController::answerMarkerRequest(TutorialPointerAnimData* record) {
    if (!record) return;
    // The frame's update passes the waiting record in again. Without this test that record would
    // be deleted and then used.
    if (record != m_tutorial.m_markerRequestWaiting) {
        delete m_tutorial.m_markerRequestWaiting;
        m_tutorial.m_markerRequestWaiting = record;
    }
    if (m_board && m_board->isPropertyCamAnimating()) return;
    // Cleared before the record is handed to the screens; a pointer left here would make the next
    // request delete a record that is no longer the controller's.
    m_tutorial.m_markerRequestWaiting = nullptr;
    placeOnSelectedMarker(*record);
    postToScreens<ScreenEvents::kTutorialPointer>(record);
}

// The tutorials' answers, the head-up display, pausing and resuming.
bool GameController::answerTutorialsAndHud(uint32_t id, intptr_t param) {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    switch (id) {
        // Tutorial answers.
        case kEventTradeTutorialFirst:
        case kEventTradeTutorialSecond: {
            Player* side = g.getTradePlayer(id == kEventTradeTutorialFirst ? 0 : 1);
            // A missing trade side is treated like a computer's.
            showTutorial(side && side->isHuman() ? TutTradeSideHuman : TutTradeSideComputer);
            break;
        }
        case kEventTutorialPointerRequest:
            answerMarkerRequest(take<kEventTutorialPointerRequest>(param));
            break;
        case kEventTutorialFocusGroup: {
            const auto* focus = take<kEventTutorialFocusGroup>(param);
            if (!focus) break;
            // The focused square gets 2 and squares of other groups get 1. The remaining squares
            // of the focused group are deliberately left untouched, so they keep whatever
            // highlight they had.
            for (int16_t s = 0; s < kNumSquares; ++s) {
                if (s == focus->m_iSquare)
                    m_board->setPropertyHighlight(s, 2);
                else if (g.getPropertyGroupID(s) != focus->m_iGroup)
                    m_board->setPropertyHighlight(s, 1);
            }
            break;
        }
        case kEventTradeTutorialStart:
            setupTradeTutorial();
            break;
        case kEventTradePartnersTutorial:
            showTutorial(TutTradePartners);
            break;
        case kEventTradeModified:
            if (!cur->isHuman()) showTutorial(TutTradeModified);
            break;

        // The head-up display.
        case kEventHudRotated:
            if (canShowRollButton()) generateAndSendSetRollButtonPosition(0);
            break;
        case kEventDockShowManage:
        case kEventDockHideManage: {
            const bool show = id == kEventDockShowManage;
            const bool hidden = (m_machine.m_flags & FlagManageHidden) != 0;
            // Show needs the hidden flag set and hide needs it clear. A repeated request ends
            // here, without posts or tutorial setup.
            if (show != hidden) break;
            if (show)
                m_machine.m_flags &= ~FlagManageHidden;
            else
                m_machine.m_flags |= FlagManageHidden;
            // The flag changes in every state, but icons and screens are touched only while
            // managing is open, directly or as an override.
            if (m_machine.m_state == StateManage || m_machine.m_networkOverrideState == StateOverrideManage) {
                enableDockIconsFromGameState();
                postToScreens(show ? ScreenEvents::kHideInsight : ScreenEvents::kHideBuildButtons);
                // Build buttons need a player who may build and a camera at rest; the insight
                // panel below waits for the camera as well.
                if (show && canManagePlayerBuild() && !m_board->isPropertyCamAnimating())
                    postToScreens(ScreenEvents::kShowBuildButtons);
                if (!show && !m_board->isPropertyCamAnimating()) postToScreens(ScreenEvents::kShowInsight);
            }
            setupManageTutorial();
            break;
        }
        case kEventDockPause:
            postToScreens(ScreenEvents::kPause, (m_machine.m_flags & FlagNoSave) ? 0 : 1);
            break;
        case kEventDockChat:
        case kEventChatPlayersRefresh:
            postChatPlayers(id);
            break;
        case kEventSkipTokenMove:
            postToScreens(ScreenEvents::kTokenMoveEnded);
            m_board->queueTokenStop();
            break;
        case kEventRollTextShown:
            // Only the step from 1 to 2 is made, and only during the roll, so a late or second
            // report cannot move the sequence.
            if (m_machine.m_state == StateRollDice && m_turn.m_rollTextStep == 1) m_turn.m_rollTextStep = 2;
            break;
        case kEventCinematicDone:
            if (g.isNetGame())
                postToScreens(ScreenEvents::kHeatMapClosed);
            else
                generateAndSendShowHeatmap();
            postToScreens(ScreenEvents::kCinematicOver);
            break;

        // Pausing and resuming.
        case kEventPauseRequest:
            // A throw still held in the finger is called off first, since its release might never
            // arrive once the game is paused.
            touchCancelled();
            setPaused(true);
            break;
        case kEventResume:
            resume();
            break;
        default:
            return false;
    }
    return true;
}

void GameController::postChatPlayers(uint32_t id) {
    NetGame& g = m_game;
    // One byte for each other player, in player order: 1 for a human, 0 for a computer. The zero
    // fill covers empty places: with three players, all human, the record reads 1, 1, 0. The bound
    // on k keeps the writes inside the three bytes.
    auto* record = new uint8_t[3]();
    const int16_t me = g.getMyId();
    int k = 0;
    for (int16_t p = 0; p < g.getNumberOfPlayers() && k < 3; ++p)
        if (g.getPlayer(p)->getId() != me) record[k++] = g.getPlayer(p)->isHuman() ? 1 : 0;
    postToScreens(
        id == ControllerEvents::kEventDockChat ? ScreenEvents::kChatPlayers : ScreenEvents::kChatPlayersRefresh,
        ScreenEvents::word<ScreenEvents::kChatPlayers, ScreenEvents::kChatPlayersRefresh>(record));
}

void GameController::resume() {
    NetGame& g = m_game;
    if (m_scene && m_scene->getPrimaryCamera() != m_board->getResumeCam()) postToScreens(ScreenEvents::kCameraSettled);
    setPaused(false);
    pellix::PxAudioEffectManager::getInstance().unpauseAllAudio();
    // With no override open, the overriding mark is removed and the cards are dealt again; an open
    // override keeps its mark.
    if (m_machine.m_networkOverrideState == StateNone) {
        m_utils->setNetworkOverriding(0);
        m_board->dealCards();
    }
    if (m_machine.m_state == StateTurn14) {
        if (m_scene) m_scene->restoreCameraFromBackup(true, 1.0f);
        m_board->lookAtCurrentToken(0.5f);
        m_board->lookAtCurrentPlayer(0.5f);
        // If the last card has not been handled yet, the game goes back to showing it, so the
        // pause cannot make the player miss it.
        if (g.hasLastCardBeenHandled()) {
            if (m_scene) m_scene->restoreCameraFromBackup(true, 1.0f);
        } else {
            m_board->lookAtCurrentToken(0);
            setState(StateShowCard);
        }
    } else if (m_scene) {
        m_scene->restoreCameraFromBackup(true, 1.0f);
    }
}

void GameController::answerRent(uint32_t id, intptr_t param) {
    NetGame& g = m_game;
    const bool dodge = id == kEventPayRentDodge || id == kEventPayRentDodgeNet || id == kEventOtherPaysRentDodge;
    // The two kEventOtherPaysRent ids carry the tenant's player number in param. For the others
    // the tenant is the player on turn, and param is not used.
    const bool own = id != kEventOtherPaysRent && id != kEventOtherPaysRentDodge;
    Player* tenant = own ? g.getCurrentPlayer() : g.getPlayer(static_cast<int16_t>(param));
    // Only the Net ids are sent to the other devices, and only in a net game. The payload is the
    // dodge byte followed by the player number, an order the receiver has to match.
    if ((id == kEventPayRentNet || id == kEventPayRentDodgeNet) && g.isNetGame()) {
        std::vector<uint8_t> payload;
        Qel::IO::ByteWriter out(payload);
        out.u8(dodge ? 1 : 0);
        out.i16(g.getCurrentPlayerID());
        g.txCommand(CmdPayRent, g.getCurrentPlayerID(), payload);
    }
    if (own) tenant->setShowingRentDodge(false);
    const int32_t amount = g.payRent(dodge ? 1 : 0, tenant);
    formatMoney(amount);
    // The owner is looked up from the tenant's square. A negative result is no player number, so
    // getPlayer must not be called with it.
    const int16_t owner = g.getPropertyOwner(tenant->getPosition());
    formatText(dodge ? 0x74efe4bc : 0xb7a1152a, getPlayerName(tenant), m_texts.m_moneyText,
               owner >= 0 ? getPlayerName(g.getPlayer(owner)) : u"");
    addEventToLog(m_texts.m_text, true, -1);
    // Rent paid by another player is logged but does not trigger a save.
    if (own) performAutoSave();
}

// ---------------------------------------------------------------------------------------------------------
// Finger throws. The scene layer offers every raw touch to the controller before turning it into an object id;
// the dice take the fingers that go down on them while a throw is allowed.

const pellix::PxCamera* GameController::diceCamera() const {
    return m_scene ? m_scene->getRenderCamera() : nullptr;
}

bool GameController::throwHeld() const {
    // Without a board there are no dice, and the answer is simply false.
    const IDiceManager* dice = m_board ? m_board->getDiceManager() : nullptr;
    return dice && dice->holdsFinger();
}

bool GameController::touchBegan(const pellix::PxTouchArgs& touch) {
    IScreenManager* ui = m_screens;
    if (ui->isTutorialVisible() || ui->isWindowScreenVisible() || ui->isDialogVisible(DialogKinds::DialogsAndPurchase))
        return false;
    IDiceManager* dice = m_board->getDiceManager();
    // A second finger calls the running throw off first.
    if (dice->isPlayerRollingDice()) touchCancelled();
    if (!ui->isInteractableUIVisible() || !m_board->canDiceRoll(DiceRollKind::ArmedAtRest) ||
        !m_board->touchActivatesDice(touch.x, touch.y))
        return false;
    // Flag first, then state: kEventDockRoll clears the same flag, and the roll state tells the
    // two kinds of roll apart by it.
    m_machine.m_flags |= FlagRollByTouch;
    setState(StateRollDice);
    return dice->touchBegan(touch, diceCamera()) == DiceTouch::Taken;
}

bool GameController::touchMoved(const pellix::PxTouchArgs& touch) {
    // Asks for Armed and not ArmedAtRest as touchBegan does, because the dice are already in the
    // finger during a move.
    if (m_screens->isWindowScreenVisible() || !m_board->canDiceRoll(DiceRollKind::Armed)) return false;
    return m_board->getDiceManager()->touchMoved(touch, diceCamera()) == DiceTouch::Taken;
}

bool GameController::touchEnded(const pellix::PxTouchArgs& touch) {
    IScreenManager* ui = m_screens;
    IDiceManager* dice = m_board->getDiceManager();
    // The release of a throw the dice took throws, also when a tutorial or a window came up meanwhile: kept from
    // the dice, it left them in the finger for good.
    if (!throwHeld() && (ui->isTutorialVisible() || ui->isWindowScreenVisible())) return false;
    switch (dice->touchEnded(touch, diceCamera())) {
        case DiceTouch::Taken:
            m_board->diceReleased();
            return true;
        case DiceTouch::GoneBack:
            // Too weak: back to the turn's idle state without its entry work (no autosave, no tutorials); the
            // buy offer is looked at again on the next frame.
            m_machine.m_state = StateAwaitAction;
            m_turn.m_buyOfferShown = 0;
            enableDockIconsFromGameState();
            m_board->cancelDice();
            return true;
        default:
            return false;
    }
}

void GameController::touchCancelled() {
    // If the dice held no throw there is nothing to undo, so callers may use this at any time.
    // Unlike the weak throw in touchEnded, the way back goes through setState and runs the state's
    // entry work.
    if (m_board->getDiceManager()->touchCancelled() != DiceTouch::GoneBack) return;
    setState(StateAwaitAction);
    enableDockIconsFromGameState();
    m_board->cancelDice();
}

bool GameController::takesSquareTaps() const {
    // A remote player's turn waits in the computer's action state: the player here may still look at squares.
    const bool turnWaits = m_machine.m_state == StateAwaitAction || m_machine.m_state == StateHighlightProperty ||
                           (m_machine.m_state == StateAIAction && m_game.isNetGame());
    return turnWaits && m_machine.m_networkOverrideState != StateOverrideManage;
}

bool GameController::onTouch(int object) {
    // Object touches carry no square, and -1 stands for that in answerTouch.
    return answerTouch(object, -1);
}

void GameController::squareTapped(int16_t square) {
    // Squares run from 0 to kNumSquares - 1; a tap outside that range is dropped before it can be
    // used as an index.
    if (square >= 0 && square < kNumSquares) answerTouch(TouchNothing, square);
}

bool GameController::answerTouch(int id, int16_t square) {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    // Tested before everything else, so an override can be ended even while the board is
    // animating.
    if (id == TouchEndOverride) {
        setNetworkOverrideState(StateOverrideEnd, StateNone);
        return true;
    }
    // A tap on a property during a remote or computer player's turn opens the manage view as an
    // override and leaves the main state alone. It needs a started game and no manage view already
    // open.
    if (g.getCurrentTurn() > 0 && m_machine.m_networkOverrideState != StateOverrideManage &&
        m_machine.m_state != StateManage && (static_cast<NetPlayer*>(cur)->isRemote() || !cur->isHuman()) &&
        isPropertySquare(square)) {
        // The tapped square and its keep mark are set before the override starts, so the view
        // opens on that square and not on an earlier choice.
        m_manage.m_managePropSel = square;
        m_manage.m_keepManagePropSel = 1;
        m_utils->setNetworkOverriding(1);
        setNetworkOverrideState(StateOverrideManage, StateNone);
        return true;
    }
    if (m_utils->isNetworkOverriding() && m_machine.m_networkOverrideState == StateOverrideManage) {
        // The manage handler runs only between these two calls. The mark has to be taken back
        // before the result is tested, as the return would otherwise leave it set.
        m_utils->setOverrideCallIsValid(1);
        const ManageTouch handled = onTouchManage(id, square);
        m_utils->setOverrideCallIsValid(0);
        if (handled != ManageTouch::NotManages) return true;
    }
    // A touch during an animation is swallowed and still reported as handled; the override
    // branches above are reached even then.
    if (m_board->isAnimating()) return true;
    stateTouch(id, square);
    return true;
}

bool GameController::isPropertySquare(int16_t square) const {
    // A negative square is never looked up. Groups 1 to 10 count as property, so group 0 gives
    // false, as does the -1 that onTouch passes.
    const int16_t group = square >= 0 ? m_game.getPropertyGroupID(square) : 0;
    return square >= 0 && group >= 1 && group <= 10;
}
