// The controller's answers to the UI events posted to its queue, and to touched objects.

#include "app/content/ContentManager.h"
#include "app/util/Utils.h"
#include "board/SceneManager.h"
#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"
#include "io/codec/ByteCodec.h"

using controller_detail::postToScreens;
using controller_detail::tableText;
using namespace ControllerEvents;

int GameController::handleEvent(uint32_t id, intptr_t param) {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    UIManager* ui = UIManager::getInstance();

    if (id == kEventDockIconsApplied) {
        if (m_pendingDockIconUpdates > 0) --m_pendingDockIconUpdates;
        return 1;
    }
    // A dock button pressed under an older set of buttons than the one on its way is dropped.
    if (m_pendingDockIconUpdates > 0) {
        if (id == kEventDockRoll || id == kEventDockTrade) return 1;
        if (id == kEventDockEndTurn && (param & 0xFF) != 0) return 1;
    }
    if (id >= kFirstAuctionEvent && id <= kLastAuctionEvent) return handleEventAuction(id, param) ? 1 : 0;
    if (id >= kFirstTradeEvent && id <= kLastTradeEvent) return handleEventTrade(id, param) ? 1 : 0;

    switch (id) {
        case kEventLoadingDone:
            m_defaultSplashVisible = 0;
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
            auto* setup = reinterpret_cast<GameSetupData*>(param);
            if (!setup) break;
            if (setup->m_Wireless.m_bNetworked && m_state == StateMainMenu) break;
            if (!g.isNetGame() && m_saveGameMgr) m_saveGameMgr->startNewGame();
            setCurrentLevel(setup->m_uiEnvironment);
            commitHouseRules(&setup->m_Rules);
            commitPlayerSelect(setup->m_aPlayers, static_cast<int8_t>(setup->m_cStartingPlayer),
                               setup->m_Wireless.m_bContinue != 0);
            setState(setup->m_Wireless.m_bContinue ? StateResumeGame : StateStartNewGame);
            postToScreens(ScreenEvents::kMultipleHumans,
                          (!setup->m_Wireless.m_bNetworked && g.getNumberOfHumanPlayers() > 1) ? 1 : 0);
            break;
        }
        case kEventQuitConfirmed: {
            if (m_saveGameMgr) m_saveSlot = static_cast<int32_t>(m_saveGameMgr->erase(m_saveSlot));
            const bool eliminated = g.isNetGame() && g.getPlayer(g.getMyId())->isEliminatedFromGame();
            g.endGame(eliminated, false);
            if (m_persistence) statsSave(g.getStatData(), s_uiRuleSet);
            exitGameToMainMenu();
            break;
        }

        // Tutorials and the start of a game.
        case kEventTutorialDoneAfterMove:
            if (m_state == StateTutorialWait) setState(StateAfterMove);
            break;
        case kEventTutorialDoneMove:
            if (m_state == StateTutorialWait) setState(StateMoveToken);
            break;
        case kEventTutorialGroupClosed:
            for (int s = 0; s < kNumSquares; ++s) m_board.setPropertyHighlight(s, 0);
            delete reinterpret_cast<TutorialGroupFocus*>(param);
            break;
        case kEventIntroTutorialsOff:
        case kEventIntroTutorialsOn:
            g.setGenericTutorialsEnabled(id == kEventIntroTutorialsOn ? 1 : 0);
            showStartingPlayerDialog();
            break;
        case kEventStartingPlayerOk:
            if (g.isServer() || !g.isNetGame()) {
                g.endTurn();
                // A state change is never refused, so the event is always consumed.
                setState(StateNextTurn);
            } else {
                m_lastState = m_state;
                m_state = StateAIAction;
            }
            break;

        // The dock.
        case kEventHudLoaded:
            if (g.isGameInProgres() || m_state == StateStartNewGame) {
                generateAndSendEventSetPlayers();
                for (int16_t p = 0; p < g.getNumberOfPlayers(); ++p) generateAndSendEventSetPlayerMoney(p);
                generateAndSendEventSetDockIcons(0);
                for (int16_t p = 0; p < g.getNumberOfPlayers(); ++p)
                    if (g.getPlayer(p)->isEliminatedFromGame()) postToScreens(ScreenEvents::kPlayerEliminated, p);
                auto* record = new int16_t[2];
                record[0] = g.getCurrentPlayerID();
                record[1] = g.getNextPlayerID();
                postToScreens(ScreenEvents::kTurnChanged, record);
                updateAllPlayersHUDJailStatus();
                m_hudReady = 1;
            }
            break;
        case kEventDockRoll:
            if (m_state != StateManage && m_state != StateTrade) {
                m_flags &= ~FlagRollByTouch;
                setState(StateRollDice);
            }
            break;
        case kEventDockEndTurn:
            if (!(m_state == StateManage && (param & 0xFF) != 0)) setState(StateEndTurn);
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
            if (m_state != StateManage && m_state != StateRollDice) {
                m_tradePending = 0;
                setState(StateTrade);
            }
            break;
        case kEventDockBack:
            if (m_state == StateHighlightProperty) {
                for (int s = 0; s < kNumSquares; ++s) m_board.setPropertyHighlight(s, 0);
                setState(m_lastState);
            }
            break;
        case kEventDockHighlightSquare:
            setState(StateHighlightProperty);
            break;
        case kEventDockEndTurnQuestion: {
            DialogInit d;
            d.m_iKind = DialogInit::KindQuestion;
            d.m_pTitle = tableText(m_strings, 0x868ec669);
            d.m_pMessage = tableText(m_strings, 0x5bc2b44c);
            d.m_pHandler = this;
            d.m_aiEvents[DialogInit::SlotPositiveClosed] = kEventEndTurnConfirmed;
            ui->queueDialog(d, 0);
            break;
        }
        case kEventDockResignQuestion: {
            DialogInit d;
            d.m_iKind = DialogInit::KindQuestion;
            d.m_pTitle = tableText(m_strings, 0xf478490e);
            d.m_pMessage = tableText(m_strings, g.getNumberOfHumanPlayersLeft() == 1 ? 0xb62f910c : 0x10da667c);
            d.m_pHandler = this;
            d.m_aiEvents[DialogInit::SlotPositiveClosed] = kEventResignConfirmed;
            ui->queueDialog(d, 0);
            break;
        }
        case kEventDockManage:
            if (m_board.isAnimating()) break;
            if (m_activeAuctionPlayer != -1) {
                postToScreens(ScreenEvents::kAuctionHide);
                setState(StateManage);
            } else if (static_cast<NetPlayer*>(cur)->isRemote() || (g.isNetGame() && !cur->isHuman())) {
                setNetworkOverrideState(StateOverrideManage, StateNone);
            } else {
                setState(StateManage);
            }
            // A state change is never refused, so the event is always consumed.
            break;
        case kEventEndTurnTimerTouched:
            if (s_endTurnTimer != 0) s_endTurnTimer = kEndTurnSeconds;
            break;

        // Jail, resignation, bankruptcy and cards.
        case kEventBailConfirmed:
            playerApprovesPayingBail();
            if (cur->hasMovedThisTurn()) setState(StateMoveToken);
            enableDockIconsFromGameState();
            break;
        case kEventJailCardConfirmed:
            playerApprovesUsingJailCard();
            setState(cur->hasMovedThisTurn() ? StateMoveToken : StateAwaitAction);
            break;
        case kEventEndTurnConfirmed:
            if (cur->isInJail()) cur->payToGetOutOfJail(1);
            setState(StateEndTurn);
            break;
        case kEventResignConfirmed:
            cur->goBankrupt(1);
            if (g.isGameOver() && g.getNumberOfHumanPlayersLeft() != 1)
                handleEvent(kEventQuitConfirmed, 0);
            else
                setState(StateEndTurn);
            break;
        case kEventBankruptcyShown:
            m_board.hidePlayers(BoardManager::HideEliminated);
            setState(g.findNextPropertyForAuction(0) != -1 ? StateAuctionNext : StateNextTurn);
            postToScreens(ScreenEvents::kPlayerEliminated, param);
            break;
        case kEventCardClosed:
            generateAndSendParticlesHide();
            onTouch(900);
            break;
        case kEventOrientationChanged:
            m_board.getDiceManager()->setDiceOrientation((param & 2) ? 2 : static_cast<int32_t>(param));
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
            const char16_t* name = tableText(m_strings, g.getPropertyName(static_cast<uint16_t>(square)));
            DialogInit d;
            d.m_pTitle = tableText(m_strings, 0xe6932270);
            if (cur->canAffordProperty(-1)) {
                formatMoney(g.getPropertyCost(square));
                formatText(0x42680b04, name, m_moneyText);
                d.m_iKind = DialogInit::KindQuestion;
                d.m_pHandler = this;
                d.m_aiEvents[DialogInit::SlotPositiveClosed] = kEventBuyConfirmed;
                d.m_aiEvents[DialogInit::SlotPositive] = kEventPurchaseCloseRelay;
            } else {
                formatMoney(g.getPropertyCost(square) - cur->getMoney());
                formatText(0x28a86c16, name, m_moneyText);
                d.m_iKind = DialogInit::KindMessage;
            }
            d.m_pMessage = m_text;
            ui->queueDialog(d, 0);
            break;
        }
        case kEventPurchasePass: {
            formatText(0x928ab2e5, tableText(m_strings, g.getPropertyName(static_cast<uint16_t>(cur->getPosition()))));
            DialogInit d;
            d.m_iKind = DialogInit::KindQuestion;
            d.m_pTitle = tableText(m_strings, 0x41710626);
            d.m_pMessage = m_text;
            d.m_pHandler = this;
            d.m_aiEvents[DialogInit::SlotPositiveClosed] = kEventPassConfirmed;
            d.m_aiEvents[DialogInit::SlotPositive] = kEventPurchaseCloseRelay;
            ui->queueDialog(d, 0);
            break;
        }
        case kEventPurchaseManage:
            m_manageFromPurchase = 1;
            handleEvent(kEventDockManage, 0);
            break;
        case kEventPurchaseTrade:
            handleEvent(kEventDockTrade, 0);
            break;
        case kEventBuyConfirmed:
            cur->buyProperty(-1);
            setState(StatePurchasePrompt);
            break;
        case kEventPassConfirmed:
            g.passProperty();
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
            // An id without an answer is consumed.
            break;
    }
    return 1;
}

void GameController::answerRent(uint32_t id, intptr_t param) {
    NetGame& g = m_game;
    const bool dodge = id == kEventPayRentDodge || id == kEventPayRentDodgeNet || id == kEventOtherPaysRentDodge;
    const bool own = id != kEventOtherPaysRent && id != kEventOtherPaysRentDodge;
    Player* tenant = own ? g.getCurrentPlayer() : g.getPlayer(static_cast<int16_t>(param));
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
    const int16_t owner = g.getPropertyOwner(tenant->getPosition());
    formatText(dodge ? 0x74efe4bc : 0xb7a1152a, getPlayerName(tenant), m_moneyText,
               owner >= 0 ? getPlayerName(g.getPlayer(owner)) : u"");
    addEventToLog(m_text, true, -1);
    if (own) performAutoSave();
}

bool GameController::onTouch(int id) {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    UIManager* ui = UIManager::getInstance();
    const int16_t square = (id >= 300 && id < 340) ? static_cast<int16_t>(id - 300) : -1;
    const int16_t group = square >= 0 ? g.getPropertyGroupID(square) : 0;
    const bool propertySquare = square >= 0 && group >= 1 && group <= 10;

    if (id == 221) {
        setNetworkOverrideState(StateOverrideEnd, StateNone);
        return true;
    }
    if (g.getCurrentTurn() > 0 && m_networkOverrideState != StateOverrideManage && m_state != StateManage &&
        (static_cast<NetPlayer*>(cur)->isRemote() || !cur->isHuman()) && propertySquare) {
        m_managePropSel = square;
        m_keepManagePropSel = 1;
        Utils::s_networkOverriding = 1;
        setNetworkOverrideState(StateOverrideManage, StateNone);
        return true;
    }
    if (Utils::s_networkOverriding && m_networkOverrideState == StateOverrideManage) {
        Utils::s_overrideCallIsValid = 1;
        const int handled = onTouchManage(id);
        Utils::s_overrideCallIsValid = 0;
        if (handled != -6) return true;
    }
    if (m_board.isAnimating()) return true;

    switch (m_state) {
        case StateMainMenu:
            // Choosing and loading a rule pack joins with the rule-pack Part.
            if (id == 206 || id == 258) {
                m_saveSlot = -1;
                g.setNetGame(false);
                g.setServer(false);
                setState(StateNetLobby);
            }
            break;
        case StateAwaitAction:
            if (ui->isWindowScreenVisible() || ui->isDialogVisible(1)) break;
            if (propertySquare) {
                m_managePropSel = square;
                m_keepManagePropSel = 1;
                playSFX(SFXSelectSquare, 0);
                setState(StateManage);
            }
            break;
        case StatePurchasePrompt:
            if (cur->canAffordProperty(-1)) cur->buyProperty(-1);
            setState(StateAwaitAction);
            break;
        case StatePayRent:
        case StatePayTax:
            setState(StateAwaitAction);
            break;
        case StateShowCard: {
            if (id != 900) break;
            switch (g.getLastCardType()) {
                case CardTypeCollect:
                case CardTypeCollectFromEachPlayer:
                case CardTypePay:
                case CardTypeRepairs:
                case CardTypePayEachPlayer:
                    g.currentPlayerHandleLastCard();
                    setState(StateAwaitAction);
                    break;
                case CardTypeAdvanceTo:
                case CardTypeAdvanceToStation:
                case CardTypeAdvanceToUtility:
                    setState(StateMoveToken);
                    break;
                case CardTypeGoBack: {
                    g.currentPlayerHandleLastCard();
                    m_board.teleportToken(g.getCurrentPlayerID(), cur->getPosition());
                    const int16_t here = cur->getPosition();
                    if (cur->isHuman() && g.getPropertyOwner(here) < 0 && g.getPropertyGroupID(here) >= 0)
                        setState(StateLookAtGroup);
                    else
                        setState(StateAfterMove);
                    break;
                }
                case CardTypeGoToJail:
                    g.currentPlayerHandleLastCard();
                    m_nextState =
                        (g.isNetGame() && static_cast<NetPlayer*>(cur)->isRemote()) ? StateAIAction : StateEndTurn;
                    setState(StateGoToJail);
                    break;
                case CardTypeGetOutOfJailFree:
                    g.currentPlayerHandleLastCard();
                    m_board.dealCards();
                    setState(StateAwaitAction);
                    break;
                default:
                    setState(StateAwaitAction);
                    break;
            }
            break;
        }
        case StateTrade:
        case StateAuction:
        case StateBankrupt:
            break;
        case StateManage:
            onTouchManage(id);
            break;
        case StateAIAction:
            if (m_aiAction == ActionPaidBail || m_aiAction == ActionUsedJailCard) {
                if (m_aiAction == ActionUsedJailCard) m_board.dealCards();
                if (cur->hasMovedThisTurn()) setState(StateMoveToken);
            }
            break;
        case StateGameOver:
            exitGameToMainMenu();
            break;
        case StateHighlightProperty: {
            if (square < 0) break;
            const int16_t distance = Game::computeMoveToSpaces(cur->getPosition(), square);
            if (distance < 3 || distance > 11) break;
            const int16_t die1 = static_cast<int16_t>(distance / 2 + 1);
            g.finishDiceRoll(die1, static_cast<int16_t>(distance - die1), true);
            for (int s = 0; s < kNumSquares; ++s) m_board.setPropertyHighlight(s, 0);
            addDiceEventText();
            setState(StateMoveToken);
            break;
        }
        default:
            if (id != 900) setState(StateAwaitAction);
            break;
    }
    return true;
}
