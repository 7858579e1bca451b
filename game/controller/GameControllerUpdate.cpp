// The game-state machine's work frame by frame.

#include "engine/core/PxTouchManager.h"
#include "engine/core/PxUString.h"
#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"
#include "game/net/vNetFuns.h"

using controller_detail::tableText;

bool GameController::updateNetworkOverride(float) {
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

    if (m_game.isGameInProgres()) m_gameTime += dt;
    if (m_flags & (FlagPaused | FlagAppSleeping)) return true;
    m_runTime += dt;
    m_lastFrameTime = m_runTime;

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
            postToScreens(ScreenEvents::kFlyInDoubles, m_utils->getNSString(0xC6AEB76E));
            m_rollTextStep = 1;
        }
    } else {
        text = g.wasLastRollACheat() ? 0x15FE6605 : 0x2CFA9B8E;
    }
    formatText(text, getPlayerName(cur), static_cast<int>(g.getLastRoll()));
    logText(true);
}

void GameController::stateWork(float dt) {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    IScreenManager* ui = m_screens;
    const bool localHuman = isLocalHuman(cur);

    switch (m_state) {
        case StateStartNewGame:
            if (!(m_flags & FlagStartPending)) break;
            m_flags &= ~FlagStartPending;
            if (g.getTabletopMode()) {
                const int32_t side = g.getNextPlayer()->getScreenOrientation();
                m_board->getDiceManager()->setDiceOrientation(side);
                postToScreens(ScreenEvents::kSetTabletopSide, side);
            }
            m_rollButtonShown = 0;
            startGame();
            m_dialogsHoldGame = 1;
            if (!g.isNetGame() && !g.getTeacherMode()) {
                DialogInit d;
                d.m_iKind = DialogInit::KindQuestion;
                d.m_pTitle = tableText(m_strings, 0x8D5B2BEB);
                d.m_pMessage = tableText(m_strings, 0x09606A73);
                d.m_pHandler = this;
                d.m_aiEvents[DialogInit::SlotPositiveClosed] = ControllerEvents::kEventIntroTutorialsOn;
                d.m_aiEvents[DialogInit::SlotNegativeClosed] = ControllerEvents::kEventIntroTutorialsOff;
                ui->queueDialog(d, 0);
            } else if (!g.isNetGame()) {
                showStartingPlayerDialog();
            } else if (g.isServer()) {
                g.endTurn();
                setState(StateNextTurn);
            } else {
                m_lastState = m_state;
                m_state = StateAIAction;
            }
            break;

        case StateResumeGame:
            g.continueGame();
            postToScreens(ScreenEvents::kSetHudType, g.getTabletopMode() ? 2 : 1);
            if (cur->getScreenOrientation() != 0)
                postToScreens(ScreenEvents::kSetOrientation, cur->getScreenOrientation());
            m_dialogsHoldGame = 1;
            m_board->startGame();
            m_board->clearPropQuorvane();
            postToScreens(ScreenEvents::kShowDock, 1);
            startGame();
            if (g.isNetGame() && !g.hasLastCardBeenHandled()) {
                m_board->lookAtCurrentToken(0);
                setState(StateShowCard);
            } else {
                setState(StateTurn14);
            }
            m_board->startCinematicStartCam(g.isNetGame() ? IBoardManager::StartCamOverview
                                                          : IBoardManager::StartCamResume);
            if (!g.isNetGame()) {
                postToScreens(ScreenEvents::kMultipleHumans, g.getNumberOfHumanPlayers() > 1 ? 1 : 0);
                postToScreens(ScreenEvents::kPause, (m_flags & FlagNoSave) ? 0 : 1);
            }
            m_flags &= ~FlagIgnoreTouchesOnStart;
            break;

        case StateTurn14:
        case StateNextTurn: {
            if (g.areTutorialsEnabled() && cur->isHuman()) {
                bool shown = showTutorial(0);
                if (!shown && cur->isInJail())
                    shown = showTutorial(g.numberOfPropertiesOwnedByPlayer(kNoOwner) > 9 ? 21 : 22);
                if (shown) break;
            }
            const bool over = g.isGameOver();
            if (over) {
                setState(StateGameOver);
            } else if (localHuman) {
                if (m_state == StateTurn14 && g.getPropertyOwner(cur->getPosition()) == kNoOwner &&
                    g.doesPlayerHaveChoiceToBuyProperty()) {
                    showPurchaseDialog();
                    setState(StateAfterMove);
                } else {
                    setState(StateAwaitAction);
                }
            } else {
                setState(StateAIAction);
            }
            if (cur->isInJail() && !over) {
                m_board->setJailBarsState(IBoardManager::JailBarsBuilt, 1);
                generateAndSendParticlesShow(4);
            } else {
                m_board->setJailBarsState(IBoardManager::JailBarsDestroy, 0);
            }
            break;
        }

        case StateAwaitAction: {
            if (m_buyOfferShown || m_board->getCardBeingShown() != -1 || ui->isDialogVisible(1)) break;
            postToScreens(ScreenEvents::kShowDock, 1);
            const int16_t square = cur->getPosition();
            const bool offer = g.doesPlayerHaveChoiceToBuyProperty() && !g.isGameOver() && localHuman &&
                               g.getPropertyOwner(square) == kNoOwner && (cur->hasMovedThisTurn() || g.isDoubles());
            bool taken;
            if (offer)
                taken = g.getTabletopMode() ? m_board->lookAtCurrentToken(0.5f)
                                            : m_board->lookAtPropertyGroup(square, 0.5f);
            else
                taken = m_board->lookAtCurrentPlayer(0.5f);
            if (!taken) break;
            postToScreens(ScreenEvents::kCameraSettled);
            postToScreens(ScreenEvents::kShowDock, 1);
            if (offer)
                showPurchaseDialog();
            else if (cur->isShowingRentDodge())
                setState(StatePayRent);
            m_buyOfferShown = 1;
            enableDockIconsFromGameState();
            break;
        }

        case StateRollDice:
            if (m_rollTextStep == 0) {
                m_rollTextStep = 2;
                addDiceEventText();
            } else if (m_rollTextStep == 1) {
                m_rollTextStep = 2;
                break;
            }
            if (m_rollTextStep != 2) break;
            if (cur->isInJail()) {
                if (g.isDoubles()) {
                    cur->getOutOfJail();
                    enableDockIconsFromGameState();
                    playSFX(SFXJail, 0);
                    m_board->setJailBarsState(IBoardManager::JailBarsDestroy, 0);
                    formatText(0x3678707E, getPlayerName(cur));
                    logText(false);
                    setState(StateMoveToken);
                    performAutoSave();
                } else {
                    cur->stayInJail();
                    setState(StateAwaitAction);
                    performAutoSave();
                }
            } else if (cur->isHuman() && g.isDoubles()) {
                if (ui->isTutorialVisible() || showTutorial(1))
                    setState(StateTutorialWait);
                else
                    setState(StateMoveToken);
            } else {
                setState(StateMoveToken);
            }
            break;

        case StateMoveToken: {
            postToScreens(ScreenEvents::kTokenMoveEnded);
            if (cur->isHuman()) {
                const int16_t square = cur->getPosition();
                if (!(square == kSquareFreeParking && g.getFreeParkingMoneyPaid())) {
                    formatText(0xAA4F7C98, getPlayerName(cur),
                               tableText(m_strings, g.getPropertyName(static_cast<uint16_t>(square))));
                    logText(false);
                }
                if (g.getPropertyOwner(square) < 0 && g.getPropertyGroupID(square) >= 0)
                    setState(StateLookAtGroup);
                else
                    setState(StateAfterMove);
            } else {
                setState(StateAfterMove);
            }
            break;
        }

        case StateLookAtGroup:
            if (!g.isNetGame()) {
                m_lastState = StateLookAtGroup;
                m_state = StateAfterMove;
                if (checkAndShowColorGroupTutorials()) {
                    m_flags |= FlagPurchaseAfterTutorial;
                    break;
                }
            }
            if (!static_cast<NetPlayer*>(cur)->isRemote()) showPurchaseDialog();
            setState(StateAfterMove);
            break;

        case StatePayRent:
        case StatePayTax:
            if (!ui->isDialogVisible(1)) setState(StateAwaitAction);
            break;

        case StateShowCard:
            if (m_cardDisplayTime > 0) m_cardDisplayTime -= dt;
            if (m_cardDisplayTime <= 0) postToScreens(ScreenEvents::kHideCard);
            break;

        case StateTrade:
            updateTrade(dt);
            break;

        case StateAuction:
            updateAuction(dt);
            break;

        case StateAIAction: {
            if (!m_buyOfferShown) {
                m_buyOfferShown = 1;
                m_board->lookAtCurrentPlayer(0.5f);
                postToScreens(ScreenEvents::kCameraSettled);
                postToScreens(ScreenEvents::kShowDock, 1);
                break;
            }
            m_aiAction = ActionNone;
            long value = 0;
            if (!cur->isHuman() && (!g.isNetGame() || (g.isServer() && !m_tradePending)))
                m_aiAction = cur->aiDoTurn();
            else
                m_aiAction = g.popCommand(value);
            if (m_aiAction == ActionNone) break;
            doAIAction(m_aiAction, value);
            break;
        }

        case StateDialog35:
        case StateAutosell:
        case StateTradeMessage:
            setState(StateAIAction);
            break;

        case StateBankrupt: {
            const int16_t id = g.getCurrentPlayerID();
            if (!ui->isDialogVisible(1) && g.getNumberOfPlayersLeft() != 1) {
                formatText(0x23ECC069, getPlayerName(cur));
                DialogInit d;
                d.m_iKind = DialogInit::KindMessage;
                d.m_pTitle = tableText(m_strings, 0x3915DB85);
                d.m_pMessage = m_text;
                if (!g.isNetGame()) {
                    d.m_pHandler = this;
                    d.m_aiEvents[DialogInit::SlotPositiveClosed] = ControllerEvents::kEventBankruptcyShown;
                    d.m_aData[DialogInit::SlotPositiveClosed] = id;
                }
                ui->queueDialog(d, 0);
                logText(false);
                if (g.isNetGame()) handleEvent(ControllerEvents::kEventBankruptcyShown, id);
            } else {
                handleEvent(ControllerEvents::kEventBankruptcyShown, id);
            }
            break;
        }

        case StateEndTurn:
        case StateEndTurnCheck: {
            if (g.isGameOver()) {
                setState(StateGameOver);
                break;
            }
            if (cur->isBankrupt()) {
                NetPlayer* np = static_cast<NetPlayer*>(cur);
                if (np->getClientId(false) == vNetFuns::getMyNetId() || (!cur->isHuman() && g.isServer())) g.endTurn();
                setState(StateBankrupt);
                break;
            }
            if (m_state == StateEndTurn) g.endTurn();
            NetPlayer* next = g.getNextNetPlayer();
            if (next->getClientId(false) == vNetFuns::getMyNetId() && g.isNetGame() &&
                m_networkOverrideState == StateOverrideManage) {
                setNetworkOverrideState(StateOverrideEndKeepCamera, StateManage);
                g.nextTurn();
                performAutoSave();
                auto* record = new int16_t[2];
                record[0] = g.getCurrentPlayerID();
                record[1] = g.getNextPlayerID();
                postToScreens(ScreenEvents::kTurnChanged, record);
                m_keepManagePropSel = 1;
                setState(StateManage);
            } else {
                setState(StateNextTurn);
            }
            break;
        }

        case StateGoToJail: {
            m_jailTimer += dt;
            IToken* token = m_board->getToken(g.getCurrentPlayerID());
            switch (m_jailStep) {
                case 0:
                    if (m_utils->isNetworkOverriding()) setNetworkOverrideState(StateOverrideEnd, StateNone);
                    m_jailTimer = 0;
                    if (token) token->setState(TokenStateGoToJail);
                    playSFX(SFXJail, 0);
                    m_jailStep = 1;
                    break;
                case 1:
                    if ((!token || token->getState() != TokenStateGoToJail) && m_jailTimer > 0.5f) {
                        m_jailTimer = 0;
                        m_board->teleportToken(g.getCurrentPlayerID(), kSquareJail);
                        m_board->startCinematicCam(IBoardManager::CinematicGoToJail);
                        formatText(0xE0B52446, getPlayerName(cur));
                        logText(true);
                        m_jailStep = 2;
                    }
                    break;
                case 2:
                    if (m_jailTimer > 0.5f) {
                        m_jailTimer = 0;
                        m_board->setJailBarsState(IBoardManager::JailBarsBuild, 1);
                        m_jailStep = 3;
                    }
                    break;
                case 3:
                    if (m_jailTimer > 2.0f) {
                        generateAndSendParticlesHide();
                        const int32_t next = m_nextState;
                        m_nextState = StateNone;
                        setState(next);
                    }
                    break;
                default: {
                    m_board->teleportToken(g.getCurrentPlayerID(), kSquareJail);
                    m_board->setJailBarsState(IBoardManager::JailBarsBuilt, 1);
                    formatText(0xE0B52446, getPlayerName(cur));
                    logText(true);
                    const int32_t next = m_nextState;
                    m_nextState = StateNone;
                    setState(next);
                    break;
                }
            }
            break;
        }

        default:
            break;
    }
}

void GameController::doAIAction(int32_t action, long value) {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    NetPlayer* net = static_cast<NetPlayer*>(cur);
    switch (action) {
        case ActionRoll:
            // A computer on this device throws the board's dice when it has real ones; the faces then reach the
            // rules (and the peers) from the board. Without physics dice, and for a peer's computer, the rules'
            // generator rolls (or the peer's faces arrive).
            if (g.isNetGame() && (net->isRemote() || !m_board->hasPhysicsDice())) {
                if (!net->isRemote()) g.rollDice();
                m_lastState = m_state;
                m_rollTextStep = 0;
                m_state = StateRollDice;
            } else {
                m_flags &= ~FlagRollByTouch;
                setState(StateRollDice);
            }
            break;
        case ActionPaidBail:
        case ActionUsedJailCard: {
            if (action == ActionUsedJailCard) m_board->dealCards();
            formatText(action == ActionPaidBail ? 0xDF8CFEF7 : 0xF3EF4F72, getPlayerName(cur));
            if (showDialog()) {
                char16_t title[256];
                m_utils->getString(0x324CCDC3, title, 256);
                pellix::PxUString::_snprintf(m_titleText, 256, title, getPlayerName(cur));
                DialogInit d;
                d.m_iKind = DialogInit::KindMessage;
                d.m_pTitle = m_titleText;
                d.m_pMessage = m_text;
                m_screens->queueDialog(d, 0);
            }
            if (action == ActionPaidBail && cur->isBankrupt()) {
                m_board->setJailBarsState(IBoardManager::JailBarsBuilt, 1);
            } else {
                logText(false);
                m_board->setJailBarsState(IBoardManager::JailBarsDestroy, 0);
                playSFX(SFXJail, 0);
                if (cur->hasMovedThisTurn()) setState(StateMoveToken);
            }
            break;
        }
        case ActionTradeOffered:
            m_tradePending = 1;
            g.tradeOffer();
            generateAndSendShowTradeIndicatorIcons(true);
            if (!g.isNetGame() || g.getTradePlayerID(1) == g.getMyId()) {
                if (m_utils->isNetworkOverriding()) setNetworkOverrideState(StateOverrideEnd, StateNone);
                setState(StateTrade);
            }
            break;
        case ActionTradeDone:
            setState(StateTradeMessage);
            break;
        case ActionBuilt:
            setState(StateDialog35);
            break;
        case ActionSoldAssets:
            setState(StateAutosell);
            break;
        case ActionEndTurn:
            if (!m_tradePending) setState(StateEndTurn);
            break;
        case ActionRemoteEndTurn:
            setState(StateEndTurnCheck);
            break;
        case ActionTradeAccepted:
        case ActionTradeRejected:
            if (g.isServer() && m_tradePending) {
                handleEventTrade(action == ActionTradeAccepted ? ControllerEvents::kEventTradeAccepted
                                                               : ControllerEvents::kEventTradeRejected,
                                 0);
                m_tradePending = 0;
            }
            break;
        case ActionTradeCountered:
            // A counter-offer comes from another device only: here it just lights the trade indicators, and the
            // trade flow answers it.
            generateAndSendShowTradeIndicatorIcons(true);
            break;
        case ActionBuy:
            setState(StatePurchasePrompt);
            break;
        case ActionDecline:
            if (g.getAuctionSetting() != AuctionOff) {
                setState(StateAuction);
            } else {
                formatText(0xBF633C7B, getPlayerName(cur),
                           tableText(m_strings, g.getPropertyName(static_cast<uint16_t>(cur->getPosition()))));
                logText(false);
                if (!net->isRemote()) setState(StateEndTurn);
            }
            break;
        case ActionPayRent:
            handleEvent(ControllerEvents::kEventOtherPaysRent, static_cast<intptr_t>(value));
            break;
        case ActionPayRentHalf:
            handleEvent(ControllerEvents::kEventOtherPaysRentDodge, static_cast<intptr_t>(value));
            break;
        default:
            setState(StateEndTurn);
            break;
    }
}
