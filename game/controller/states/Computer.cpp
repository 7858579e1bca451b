// A turn of a computer or of another device's player: its actions as they come, and their messages.

#include "engine/core/PxUString.h"
#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"

using controller_detail::tableText;

// Clearing m_buyOfferShown makes the next workAIAction start with its camera step. A human on this
// device is sent on to StateAwaitAction instead, since that player acts by touch.
void GameController::enterAIAction() {
    Player* cur = m_game.getCurrentPlayer();
    m_turn.m_buyOfferShown = 0;
    if (isLocalHuman(cur))
        setState(StateAwaitAction);
    else
        enableDockIconsFromGameState();
}

void GameController::workAIAction(float) {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    // The flag serves here as a first-call mark: this call only turns the camera to the player and
    // shows the dock, and the first action is taken on the following call.
    if (!m_turn.m_buyOfferShown) {
        m_turn.m_buyOfferShown = 1;
        m_board->lookAtCurrentPlayer(0.5f);
        postToScreens(ScreenEvents::kCameraSettled);
        postToScreens(ScreenEvents::kShowDock, 1);
        return;
    }
    m_turn.m_aiAction = ActionNone;
    long value = 0;
    // A computer decides through aiDoTurn in an offline game, or on the server while no trade is
    // pending. In the other cases (a human's turn, a client, a server waiting for a trade answer)
    // the action comes from the command queue. Only popCommand is handed value, so it stays 0 for
    // an aiDoTurn action.
    if (!cur->isHuman() && (!g.isNetGame() || (g.isServer() && !m_trade.m_tradePending)))
        m_turn.m_aiAction = cur->aiDoTurn();
    else
        m_turn.m_aiAction = g.popCommand(value);
    // Nothing to do yet: the state is left as it is, and the next call asks again.
    if (m_turn.m_aiAction == ActionNone) return;
    doAIAction(m_turn.m_aiAction, value);
}

// A touch matters only while the last action was a way out of jail. If the player has already
// moved this turn, the token move follows; otherwise the state stays and workAIAction fetches the
// next action.
void GameController::touchAIAction(int, int16_t) {
    Player* cur = m_game.getCurrentPlayer();
    if (m_turn.m_aiAction == ActionPaidBail || m_turn.m_aiAction == ActionUsedJailCard) {
        if (m_turn.m_aiAction == ActionUsedJailCard) m_board->dealCards();
        if (cur->hasMovedThisTurn()) setState(StateMoveToken);
    }
}

void GameController::enterDialog35() {
    Player* cur = m_game.getCurrentPlayer();
    if (showDialog()) {
        pellix::PxUString::strncpy(m_texts.m_titleText, getPlayerName(cur), 256);
        // The title is filled by a plain copy, so what it was made of is stored beside it by hand.
        m_texts.m_titleMade = madeOf(getPlayerName(cur));
        formatText(0x3A1CFBA3, getPlayerName(cur));
        DialogInit d;
        d.m_iKind = DialogInit::KindMessage;
        d.m_pTitle = m_texts.m_titleText;
        d.m_pMessage = m_texts.m_text;
        queueDialogTold(d);
    }
}

// Goes back on the first work call, with no wait for a touch or for a dialog to close.
void GameController::workComputerMessage(float) {
    setState(StateAIAction);
}

// Turns one action, decided here or received, into a state change, an event or a direct call to
// the rules. Cases that leave the state alone let workAIAction go on fetching actions. value is
// used by the two rent actions only.
void GameController::doAIAction(int32_t action, long value) {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    NetPlayer* net = static_cast<NetPlayer*>(cur);
    switch (action) {
        case ActionRoll:
            // A computer on this device throws the board's dice when it has real ones; the faces then reach the
            // rules (and the peers) from the board. Without physics dice, and for a peer's computer, the rules'
            // generator rolls (or the peer's faces arrive).
            // Not the rules' throw for a hosted game's own computer: its dice would lie unthrown, on old faces.
            if (g.isNetGame() && (net->isRemote() || !m_board->hasPhysicsDice())) {
                // Only a computer run by this device rolls here; for a remote player nothing is
                // rolled.
                if (!net->isRemote()) g.rollDice();
                // m_state is written directly rather than through setState, so the previous state
                // and the roll text's step are set by hand.
                m_machine.m_lastState = m_machine.m_state;
                m_turn.m_rollTextStep = 0;
                m_machine.m_state = StateRollDice;
            } else {
                // Every offline game comes this way, with or without physics dice. The flag is
                // cleared because no touch started this roll.
                m_machine.m_flags &= ~FlagRollByTouch;
                setState(StateRollDice);
            }
            break;
        case ActionPaidBail:
        case ActionUsedJailCard: {
            if (action == ActionUsedJailCard) m_board->dealCards();
            // Made before showDialog is asked, because the log line below needs the text even when
            // no dialog is shown.
            formatText(action == ActionPaidBail ? 0xDF8CFEF7 : 0xF3EF4F72, getPlayerName(cur));
            if (showDialog()) {
                formatTitle(0x324CCDC3, getPlayerName(cur));
                DialogInit d;
                d.m_iKind = DialogInit::KindMessage;
                d.m_pTitle = m_texts.m_titleText;
                d.m_pMessage = m_texts.m_text;
                queueDialogTold(d);
            }
            // A bail that bankrupts the player leaves the bars standing: no log line, no sound and
            // no token move.
            if (action == ActionPaidBail && cur->isBankrupt()) {
                m_board->setJailBarsState(IBoardManager::JailBarsBuilt, 1);
            } else {
                logText(false);
                m_board->setJailBarsState(IBoardManager::JailBarsDestroy, 0);
                _playSFX(SFX::SfxJailBars, 0);
                if (cur->hasMovedThisTurn()) setState(StateMoveToken);
            }
            break;
        }
        case ActionTradeOffered:
            // While this is set, a server stops calling aiDoTurn and reads commands instead, and
            // ActionEndTurn is ignored, so the turn can't end under an open offer.
            m_trade.m_tradePending = 1;
            g.tradeOffer();
            generateAndSendShowTradeIndicatorIcons(true);
            // The trade screen opens offline, or when the offer is made to this device's player.
            // With getMyId at 0, an offer from 2 to 0 opens it, while one from 2 to 1 only shows
            // the indicator.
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
            if (!m_trade.m_tradePending) setState(StateEndTurn);
            break;
        case ActionRemoteEndTurn:
            setState(StateEndTurnCheck);
            break;
        case ActionTradeAccepted:
        case ActionTradeRejected:
            // Other devices, and a server with no offer pending, ignore the answer. Clearing the
            // flag afterwards lets aiDoTurn run again.
            if (g.isServer() && m_trade.m_tradePending) {
                handleEventTrade(action == ActionTradeAccepted ? ControllerEvents::kEventTradeAccepted
                                                               : ControllerEvents::kEventTradeRejected,
                                 0);
                m_trade.m_tradePending = 0;
            }
            break;
        case ActionTradeCountered:
            answerOfferFromAnotherDevice();
            break;
        case ActionBuy:
            setState(StatePurchasePrompt);
            break;
        case ActionDecline:
            // With auctions on, a declined property goes to auction. With them off, the refusal is
            // logged and the turn ends for a player of this device; for a remote one the state
            // stays, and a later command has to end the turn.
            if (g.getAuctionSetting() != AuctionOff) {
                setState(StateAuction);
            } else {
                formatText(0xBF633C7B, getPlayerName(cur),
                           tableText(m_texts.m_strings, g.getPropertyName(static_cast<uint16_t>(cur->getPosition()))));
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
            // An action without a case ends the turn.
            setState(StateEndTurn);
            break;
    }
}

// An offer from another device during another player's turn. Made to this device's player, it is answered on the
// trade screen; otherwise the host lets its computer answer: the partner when it is one, else, while its own offer
// is pending, the computer that made it.
void GameController::answerOfferFromAnotherDevice() {
    NetGame& g = m_game;
    if (g.getTradePlayerID(1) == g.getMyId()) {
        // m_state is set directly, so the fields enterTrade would fill are filled here, with
        // m_tradeAnswering at 1 where enterTrade starts from 0. The previous state is kept in
        // m_lastState.
        m_machine.m_lastState = m_machine.m_state;
        m_machine.m_state = StateTrade;
        m_trade.m_tradeAnswering = 1;
        m_trade.m_tradeByHuman = 0;
        m_trade.m_tradeFirstPlayer = g.getTradePlayerID(0);
        m_trade.m_tradeOpponent = g.getTradePlayerID(1);
        if (m_machine.m_networkOverrideState == StateOverrideManage)
            setNetworkOverrideState(StateOverrideEnd, StateNone);
        setTradeState(3);  // the trade screen is up
        initTradeUI(0);
        return;
    }
    generateAndSendShowTradeIndicatorIcons(true);
    // Other devices stop after the indicator, so a computer's answer is given once, by the host.
    if (!g.isServer()) return;
    Player* partner = g.getTradePlayer(1);
    Player* offerer = g.getTradePlayer(0);
    Player* answering = nullptr;
    if (partner && !partner->isHuman())
        answering = partner;
    else if (m_trade.m_tradePending && offerer && !offerer->isHuman())
        answering = offerer;
    // Between two humans nobody answers here. If a computer's pending offer comes back from a
    // human partner, the computer that made it answers.
    if (!answering) return;
    const int32_t answer = answering->aiAskApproveTrade();
    if (answer == ActionTradeAccepted) {
        // Both sides, 0 and 1, are approved before doTrade carries the trade out, since the
        // computer's yes settles the deal.
        g.tradeAccept();
        g.approveTrade(0, true);
        g.approveTrade(1, true);
        g.doTrade();
        exitTrade();
    } else if (answer == ActionTradeRejected) {
        g.tradeReject();
        g.cancelTrade();
        exitTrade();
    } else if (answer == ActionTradeCountered) {
        // A counter-offer goes out as a new offer; the trade is not left and m_tradePending keeps
        // its value.
        g.tradeOffer();
    }
    // The flag is dropped only when the computer that made the offer has settled it; a partner's
    // answer leaves it as it was.
    if (answering == offerer && (answer == ActionTradeAccepted || answer == ActionTradeRejected))
        m_trade.m_tradePending = 0;
}
