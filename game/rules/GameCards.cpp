// The two card decks: shuffling, drawing with its skip rules and carrying a card out.

#include "engine/core/PxUtil.h"
#include "game/rules/Game.h"

// Shuffles the two decks, draws from them and carries cards out. Each deck is fixed card data plus
// an order array of card numbers and a position in that array, so shuffling and drawing leave the
// card data where it is. drawCard remembers the deck and card, then either passes them straight to
// handleCard or leaves them for currentPlayerHandleLastCard. handleCard branches on the card type
// and acts through changeMoney and the drawer's Player object. The getters read the remembered
// card or the card data and answer -1 or 0 when there is none.
void Game::shuffleDeck() {
    int32_t c = m_cardsPerDeck;
    for (int d = 0; d < kNumDecks; ++d) {
        if (m_deckOrder[d] == nullptr || c <= 0) continue;
        // drawCard steps on before it reads, so the first card drawn is the one after this random
        // position.
        m_deckPosition[d] = static_cast<int16_t>(pellix::PxUtil::getRandom(c));
        for (int pass = 0; pass < 5; ++pass)
            for (int32_t k = 0; k < c; ++k) {
                // Entries are only swapped, so every card number stays in the order array exactly
                // as often as before.
                int32_t j = pellix::PxUtil::getRandom(c);
                int16_t t = m_deckOrder[d][k];
                m_deckOrder[d][k] = m_deckOrder[d][j];
                m_deckOrder[d][j] = t;
            }
    }
}

int16_t Game::drawCard(int16_t deck, int16_t player, uint8_t handle) {
    // A refused draw returns before any state changes, so the previously remembered card stays in
    // force.
    if ((deck != 0 && deck != 1) || m_deckOrder[deck] == nullptr || m_cardsPerDeck <= 0) return -1;
    int32_t c = m_cardsPerDeck;
    int16_t card = 0;
    // At most one pass through the deck: when every card would be skipped the last one looked at is drawn, so
    // the draw always ends.
    for (int32_t tries = 0; tries < c; ++tries) {
        // Wraps at the end of the deck: with 16 cards, position 15 steps to 0.
        m_deckPosition[deck] = static_cast<int16_t>((m_deckPosition[deck] + 1) % c);
        card = m_deckOrder[deck][m_deckPosition[deck]];
        // An order entry outside the deck is read as card 0, which keeps the lookup below within
        // the array.
        if (card < 0 || card >= c) card = 0;
        const CardData& data = m_deckCards[deck][card];
        // While a player holds this deck's jail card it must not turn up again; the flag is
        // cleared through setGetOutOfJailCardInDeck.
        if (data.m_type == CardTypeGetOutOfJailFree && m_getOutOfJailCardOut[deck]) continue;
        if (data.m_type == CardTypeCollectFromEachPlayer) {
            // The card is passed over when even one other player still in the game cannot afford
            // the amount. The drawer's own money does not matter, since the drawer only receives.
            bool someoneShort = false;
            for (int16_t i = 0; i < m_numPlayers && i < kMaxPlayers; ++i) {
                Player* p = getPlayer(i);
                if (i != player && !p->isEliminatedFromGame() && !p->canAfford(data.m_value1)) someoneShort = true;
            }
            if (someoneShort) continue;
        }
        break;
    }
    // Cleared before handleCard can set it to 1, so a 0 after the draw means the card is still
    // waiting to be carried out.
    m_lastCardHandled = 0;
    m_lastDeck = deck;
    m_lastCard[deck] = card;
    if (handle) handleCard(deck, card, player);
    return card;
}

void Game::handleCard(int16_t deck, int16_t card, int16_t player) {
    if ((deck != 0 && deck != 1) || m_deckCards[deck] == nullptr || card < 0 || card >= m_cardsPerDeck) return;
    if (player < 0 || player >= kMaxPlayers) return;
    m_lastCardHandled = 1;
    CardData& data = m_deckCards[deck][card];
    Player* drawer = getPlayer(player);
    switch (data.m_type) {
        case CardTypeCollect:
            changeMoney(-1, player, data.m_value1, MoneyReasonCard);
            break;
        case CardTypeCollectFromEachPlayer: {
            // Summed in 64 bits and cut to the money range by saturateMoney only when it is
            // booked.
            int64_t total = 0;
            for (int16_t i = 0; i < m_numPlayers && i < kMaxPlayers; ++i) {
                // Players with negative money are passed over and add nothing to the total, so the
                // drawer receives only what was charged.
                if (i == player || getPlayer(i)->getMoney() < 0) continue;
                getPlayer(i)->payPlayer(-1, data.m_value1);
                total += data.m_value1;
            }
            changeMoney(-1, player, saturateMoney(total), MoneyReasonCard);
            // For this type and for CardTypePayEachPlayer, m_value2 holds the total of the latest
            // play, overwriting the loaded value; getCardData field 2 returns it.
            data.m_value2 = saturateMoney(total);
            break;
        }
        case CardTypePay:
            changeMoney(player, -1, data.m_value1, MoneyReasonCard);
            addCardToFreeParkingMoney(data.m_value1);
            break;
        case CardTypeRepairs: {
            int64_t total = 0;
            for (int16_t s = 0; s < kNumSquares; ++s) {
                if (m_propertyOwner[s] != player) continue;
                // m_value1 is the price per house and m_value2 the price for a square above
                // m_housesPerHotel. With 25 and 100, one square with 3 houses and one hotel cost
                // 75 + 100 = 175. Mortgaged squares, at level -1, add nothing.
                if (m_propertyHouses[s] > m_housesPerHotel)
                    total += data.m_value2;
                else if (m_propertyHouses[s] >= 1)
                    total += static_cast<int64_t>(data.m_value1) * m_propertyHouses[s];
            }
            changeMoney(player, -1, saturateMoney(total), MoneyReasonCard);
            addCardToFreeParkingMoney(saturateMoney(total));
            break;
        }
        case CardTypePayEachPlayer: {
            int64_t total = 0;
            for (int16_t i = 0; i < m_numPlayers && i < kMaxPlayers; ++i) {
                if (i == player || getPlayer(i)->isEliminatedFromGame()) continue;
                getPlayer(i)->gainMoney(data.m_value1);
                total += data.m_value1;
            }
            changeMoney(player, -1, saturateMoney(total), MoneyReasonCard);
            data.m_value2 = saturateMoney(total);
            break;
        }
        case CardTypeAdvanceTo:
            if (validSquare(static_cast<int16_t>(data.m_value1))) {
                drawer->move(computeMoveToSpaces(drawer->getPosition(), static_cast<int16_t>(data.m_value1)));
                // Read after the move, so the count goes to the square arrived at.
                ++m_propertyLandedOnCount[drawer->getPosition()];
            }
            break;
        case CardTypeAdvanceToStation:
        case CardTypeAdvanceToUtility: {
            int16_t g = data.m_type == CardTypeAdvanceToStation ? kStationGroup : kUtilityGroup;
            int16_t target = findNextPropertyOfGroup(g, drawer->getPosition());
            if (target >= 0) {
                drawer->move(computeMoveToSpaces(drawer->getPosition(), target));
                // Makes getPropertyRent charge double at a station and use the higher-index rate
                // at a utility.
                m_specialPayRentFlag = 1;
                ++m_propertyLandedOnCount[drawer->getPosition()];
            }
            break;
        }
        case CardTypeGoBack: {
            int16_t pos = static_cast<int16_t>(drawer->getPosition() - data.m_value1);
            // One addition is enough because loadRuleSet keeps the distance below kNumSquares:
            // going back 3 from square 2 gives -1, which becomes the last square.
            if (pos < 0) pos = static_cast<int16_t>(pos + kNumSquares);
            if (validSquare(pos)) {
                drawer->setPosition(pos);
                ++m_propertyLandedOnCount[pos];
            }
            break;
        }
        case CardTypeGoToJail:
            drawer->gotoJail();
            break;
        case CardTypeGetOutOfJailFree:
            // The deck flag and the player's flag change together; drawCard relies on the first,
            // getPropertyOwner on the second.
            setGetOutOfJailCardInDeck(deck, 0);
            drawer->setHasGetOutOfJailFreeCard(deck, 1);
            break;
        default:
            break;
    }
}

// Carries out a card drawn with handle 0. It does not look at m_lastCardHandled, so calling it
// again applies the card again.
void Game::currentPlayerHandleLastCard() {
    if (m_lastDeck == -1 || m_lastCard[m_lastDeck] == -1) return;
    handleCard(m_lastDeck, m_lastCard[m_lastDeck], m_currentPlayer < 0 ? 0 : m_currentPlayer);
}

int32_t Game::getCardData(int16_t deck, int16_t card, int16_t field) const {
    if ((deck != 0 && deck != 1) || m_deckCards[deck] == nullptr || card < 0 || card >= m_cardsPerDeck) return 0;
    const CardData& data = m_deckCards[deck][card];
    switch (field) {
        case 0:
            return data.m_type;
        case 1:
            return data.m_value1;
        case 2:
            return data.m_value2;
        default:
            return 0;
    }
}

void Game::setGetOutOfJailCardInDeck(int16_t deck, uint8_t inDeck) {
    // The flag is stored the other way round from the argument: in the deck means not out.
    if (deck == 0 || deck == 1) m_getOutOfJailCardOut[deck] = inDeck ? 0 : 1;
}

int16_t Game::getLastCard() const {
    return m_lastDeck == -1 ? -1 : m_lastCard[m_lastDeck];
}

int32_t Game::getLastCardType() const {
    return m_lastDeck == -1 ? -1 : getLastCardType(m_lastDeck);
}

int32_t Game::getLastCardType(int16_t deck) const {
    if ((deck != 0 && deck != 1) || m_lastCard[deck] == -1) return -1;
    return getCardData(deck, m_lastCard[deck], 0);
}

// The unsigned arguments turn a negative index into a huge one, which the upper bounds then
// reject.
uint32_t Game::getStringForCard(unsigned long deck, unsigned long card) const {
    if (deck > 1 || m_deckCards[deck] == nullptr || card >= static_cast<unsigned long>(m_cardsPerDeck)) return 0;
    return m_deckCards[deck][card].m_textID;
}

uint32_t Game::getImageForCard(unsigned long deck, unsigned long card) const {
    if (deck > 1 || m_deckCards[deck] == nullptr || card >= static_cast<unsigned long>(m_cardsPerDeck)) return 0;
    return m_deckCards[deck][card].m_imageID;
}

uint32_t Game::getStringForDeck(unsigned long deck, uint8_t alternative) const {
    if (deck > 1) return 0;
    return alternative ? m_deckNameAlt[deck] : m_deckName[deck];
}
