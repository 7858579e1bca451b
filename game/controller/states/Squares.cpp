// What a square asks of the player on it: the purchase, the rent, the tax and a card.

#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"

using controller_detail::tableText;

// Only prepares the price in m_texts.m_moneyText and passes straight on to StateAwaitAction.
void GameController::enterPurchasePrompt() {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    formatMoney(g.getPropertyCost(cur->getPosition()));
    setState(StateAwaitAction);
}

// A player who cannot afford the property buys nothing, and the turn goes on either way.
void GameController::touchPurchasePrompt(int, int16_t) {
    Player* cur = m_game.getCurrentPlayer();
    if (cur->canAffordProperty(-1)) cur->buyProperty(-1);
    setState(StateAwaitAction);
}

// Settles the rent in one of three ways: a mortgaged square is logged without an amount, a player
// who can dodge the rent is asked first, and otherwise the rent is paid at once. The state moves
// on to StateAwaitAction in each case, even while the question is still open.
void GameController::enterPayRent() {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    const int16_t square = cur->getPosition();
    formatMoney(g.getPropertyRent(square));
    const int16_t owner = g.getPropertyOwner(square);
    // A negative owner means that nobody owns the square, so there is no player to look up.
    const char16_t* ownerName = owner >= 0 ? getPlayerName(g.getPlayer(owner)) : u"";
    if (g.isPropertyMortgaged(square)) {
        g.payRent(0, cur);
        formatText(0xB62B639E, getPlayerName(cur), tableText(m_texts.m_strings, g.getPropertyName(square)));
        logText(true);
    } else if (showDialog() && cur->isCheatAvailable(Player::CheatRentDodge)) {
        cur->setShowingRentDodge(true);
        formatText(0xB42530FD, m_texts.m_moneyText, ownerName);
        DialogInit d;
        d.m_iKind = DialogInit::KindQuestion;
        d.m_pTitle = tableText(m_texts.m_strings, 0x3A719D63);
        d.m_pMessage = m_texts.m_text;
        d.m_pPositiveTitle = tableText(m_texts.m_strings, 0xC546A529);
        d.m_pNegativeTitle = tableText(m_texts.m_strings, 0xDE6330A8);
        d.m_pHandler = this;
        const bool net = g.isNetGame();
        d.m_aiEvents[DialogInit::SlotPositiveClosed] =
            net ? ControllerEvents::kEventPayRentDodgeNet : ControllerEvents::kEventPayRentDodge;
        d.m_aiEvents[DialogInit::SlotNegativeClosed] =
            net ? ControllerEvents::kEventPayRentNet : ControllerEvents::kEventPayRent;
        queueDialogTold(d);
    } else if (!(g.isNetGame() && cur->isHuman() && cur->isCheatAvailable(Player::CheatRentDodge))) {
        g.payRent(0, cur);
        formatText(0xB7A1152A, getPlayerName(cur), m_texts.m_moneyText, ownerName);
        logText(true);
        enableDockIconsFromGameState();
    }
    setState(StateAwaitAction);
}

// Writes and logs the tax line, then goes on. Every square other than the income tax one is
// treated as the second tax, so this state must be entered only from a tax square.
void GameController::enterPayTax() {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    const bool income = cur->getPosition() == kSquareIncomeTax;
    formatMoney(income ? cur->getIncomeTax() : g.getCreditCardDebtAmount());
    formatText(income ? 0x6A16E9E9 : 0x1745DA31, getPlayerName(cur), m_texts.m_moneyText);
    logText(true);
    setState(StateAwaitAction);
}

// Shared by the rent and tax states: holds the state for as long as a dialog or the purchase view
// is visible.
void GameController::workPayment(float) {
    IScreenManager* ui = m_screens;
    if (!ui->isDialogVisible(DialogKinds::DialogsAndPurchase)) setState(StateAwaitAction);
}

void GameController::touchPayment(int, int16_t) {
    setState(StateAwaitAction);
}

void GameController::enterShowCard() {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    // A person at this device reads his card for as long as he likes and puts it away with a tap (the card view's
    // close, kEventCardClosed). Nobody here taps for a computer or for another device's player: their card goes
    // by itself once it has been up for a while.
    const bool theirsHere = cur->isHuman() && (!g.isNetGame() || cur->getId() == g.getMyId());
    // Zero switches the countdown in workShowCard off, so the card waits for the tap.
    m_turn.m_cardDisplayTime = theirsHere ? 0.0f : kCardSeconds;
}

// Once the time drops to zero or below, the guard above stops further frames, so kHideCard is
// posted only once. The state itself is left by touchShowCard.
void GameController::workShowCard(float dt) {
    if (m_turn.m_cardDisplayTime <= 0) return;  // waits for its player's tap
    m_turn.m_cardDisplayTime -= dt;
    if (m_turn.m_cardDisplayTime <= 0) postToScreens(ScreenEvents::kHideCard);
}

// Carries on after the card is put away; other touches are ignored. The card types differ in when
// the card takes effect: most are handled here, before the state changes, while the advance cards
// are handled by the move.
void GameController::touchShowCard(int id, int16_t) {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    if (id != TouchCardDismissed) return;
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
            // The card is deliberately still unhandled: enterMoveToken finds it so, lets it decide
            // the target and then walks the token there. Handling it here would make that method
            // move the player by the dice instead.
            setState(StateMoveToken);
            break;
        case CardTypeGoBack: {
            // The token is placed without a walk, so workMoveToken does not run, and its choice
            // between showing the group and going straight on is repeated here. The position is
            // read after the card is handled, as the card changes it.
            g.currentPlayerHandleLastCard();
            m_board->teleportToken(g.getCurrentPlayerID(), cur->getPosition());
            const int16_t here = cur->getPosition();
            if (cur->isHuman() && g.getPropertyOwner(here) < 0 && g.getPropertyGroupID(here) >= 0)
                setState(StateLookAtGroup);
            else
                setState(StateAfterMove);
            break;
        }
        case CardTypeGoToJail:
            g.currentPlayerHandleLastCard();
            // Set before the change to StateGoToJail, which goes on to this state at its end: a
            // remote player's device finishes his turn itself, so here it leads to StateAIAction.
            m_machine.m_nextState =
                (g.isNetGame() && static_cast<NetPlayer*>(cur)->isRemote()) ? StateAIAction : StateEndTurn;
            setState(StateGoToJail);
            break;
        case CardTypeGetOutOfJailFree:
            g.currentPlayerHandleLastCard();
            // The cards are dealt again on the board after the card has been handled, so that they
            // follow the player's new holdings.
            m_board->dealCards();
            setState(StateAwaitAction);
            break;
        default:
            setState(StateAwaitAction);
            break;
    }
}
