/*
 * Carries out one player's side of the rules: turns, movement, jail, payments, property deals and
 * bankruptcy. Bail, rent, tax and property payments go through the owning game's changeMoney with
 * a reason code, while payPlayer and gainMoney alter the cash held here and keep track of an
 * unpaid debt. That debt and the last payee are shared state: gainMoney forwards later income to
 * the creditor, and goBankrupt uses them to decide who inherits. startGame has to run before the
 * first turn, and startTurn before each turn's roll, because they reset the per-turn flags and the
 * cached tax.
 */
#include "game/rules/Player.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/PxDictionary.h"
#include "engine/core/PxResourceManager.h"
#include "game/events/EventRecords.h"
#include "game/events/ScreenQueue.h"
#include "game/events/UIEvents.h"
#include "game/rules/ComputerPlayer.h"
#include "game/rules/Game.h"
#include "game/rules/IToken.h"
#include "game/rules/SaveGameFormat.h"

// Seat 0 starts out human and the other seats as computer players; setAsHuman can change that
// later.
bool Player::init(Game* game, int16_t id) {
    m_game = game;
    m_id = id;
    m_isHuman = (id == 0) ? 1 : 0;
    return true;
}

// The record layout lives with the rest of the saved game; a network seat's part follows the player's.
bool Player::loadGame(char* buffer, unsigned long* offset, unsigned long version, uint8_t network) {
    return SaveGameFormat::loadPlayer(*this, buffer, offset, version, network);
}
bool Player::saveGame(char* buffer, unsigned long* offset, unsigned long version, uint8_t network) {
    return SaveGameFormat::savePlayer(*this, buffer, offset, version, network);
}

// With no ComputerPlayer present the answer is ActionNone, which is neither a purchase nor a
// refusal.
int32_t Player::aiAskBuyProperty(int16_t square) {
    const ComputerPlayer* decisions = ComputerPlayer::get();
    return decisions ? decisions->askBuyProperty(*this, square) : ActionNone;
}

// With no ComputerPlayer to answer it, the trade is cancelled rather than left pending.
int32_t Player::aiHandleAItoAITrades() {
    if (const ComputerPlayer* decisions = ComputerPlayer::get()) return decisions->handleAItoAITrades(*this);
    if (m_game) m_game->cancelTrade();
    return ActionNone;
}

void Player::startGame() {
    m_money = m_game ? m_game->getStartingMoney() : 0;
    m_position = 0;
    m_prevPosition = 0;
    m_passedGo = 0;
    m_jailTurns = kNotInJail;
    // -1 marks the tax as not yet worked out, so getIncomeTax computes it on first use.
    m_incomeTax = -1;
    // -2 means nobody has been paid yet, which differs from -1, the bank.
    m_lastPlayerPaid = -2;
    m_eliminatedFromGame = 0;
    m_amountOwed = 0;
    m_aiTurnsSinceTradeOffer = 0;
    m_aiTradePercent = 100;
    m_hasGetOutOfJailFreeCard[0] = m_hasGetOutOfJailFreeCard[1] = 0;
    resetCheatFlags();
    if (m_isHuman) m_aiLevelCurrent = 3;
}

void Player::startTurn() {
    // gotoJail sets the counter to 0, so the first turn begun in jail makes it 1. A player who
    // left by getOutOfJail carries -2 until here, where it becomes the plain -1.
    if (isInJail())
        nextTurnInJail();
    else if (justLeftJail())
        clearJailFlag();
    // The percentage stays at 100 until a turn in which the player was asked to trade. From then
    // on it is also adjusted on turns without a request, using the other table entry, and it is
    // floored at 0.
    if (m_game && m_aiAskedToTradeThisTurn)
        m_aiTradePercent -= m_game->getAIData(26, m_aiLevelCurrent);
    else if (m_game && m_aiTradePercent <= 99)
        m_aiTradePercent -= m_game->getAIData(25, m_aiLevelCurrent);
    if (m_aiTradePercent < 0) m_aiTradePercent = 0;
    m_aiAskedToTradeThisTurn = 0;
    m_passedGo = 0;
    ++m_aiTurnsSinceTradeOffer;
    m_incomeTax = -1;
    m_movedThisTurn = 0;
    m_aiJailCardAskedPlayer = -1;
}

// The position wraps round the board: from 35, a move of 8 gives 43 % 40 = 3, and since 3 is below
// 35 the player has passed Go. A negative count is treated as 0. The Go money itself is not paid
// here.
int16_t Player::move(int16_t squares) {
    if (squares < 0) squares = 0;
    m_prevPosition = m_position;
    m_position = static_cast<int16_t>((m_position + squares) % kNumSquares);
    if (m_game) m_game->setSpecialPayRentFlag(0);
    // Doubles leave the flag alone so that the player may roll again. The exception is a player
    // whose counter is still -2: the doubles that freed him from jail give no extra roll.
    if (!m_game || !m_game->isDoubles() || justLeftJail()) m_movedThisTurn = 1;
    m_passedGo = m_position < m_prevPosition ? 1 : 0;
    recomputeChanceToLandOnProperties();
    return m_position;
}

// Goes back one step only, since the previous position is kept and a second call changes nothing
// more. Jail state and money are not restored.
void Player::undoMove() {
    m_position = m_prevPosition;
    m_movedThisTurn = 0;
    m_passedGo = 0;
    recomputeChanceToLandOnProperties();
}

// Places the player directly, so m_passedGo is cleared even when the new square lies before the
// old one. Squares off the board are ignored.
void Player::setPosition(int16_t square) {
    if (!Game::validSquare(square)) return;
    m_prevPosition = m_position;
    m_position = square;
    m_passedGo = 0;
    recomputeChanceToLandOnProperties();
}

// Forecasts the landing square without changing anything. It must be asked before move, because
// afterwards the roll would be added a second time.
int16_t Player::getPositionAfterMove() const {
    if (m_game && m_game->tooManyDoubles()) return kSquareJail;
    int last = m_game ? m_game->getLastRoll() : 0;
    return static_cast<int16_t>((m_position + last) % kNumSquares);
}

void Player::gotoJail() {
    // 0 already counts as being in jail, because isInJail tests for values of 0 and above.
    m_jailTurns = 0;
    m_passedGo = 0;
    m_prevPosition = m_position;
    m_position = kSquareJail;
    m_movedThisTurn = 1;
    recomputeChanceToLandOnProperties();
    if (m_jailCB) m_jailCB(m_id, 1);
}

// Leaves -2 rather than -1, so that move can tell this turn's release from ordinary freedom.
// clearJailFlag is the variant that forgets the jail stay at once.
void Player::getOutOfJail() {
    m_jailTurns = kJustLeftJail;
    if (m_jailCB) m_jailCB(m_id, 0);
}

void Player::clearJailFlag() {
    m_jailTurns = kNotInJail;
    if (m_jailCB) m_jailCB(m_id, 0);
}

bool Player::atMaxTurnsInJail() const {
    return m_game && m_jailTurns >= m_game->getJailMaxTurns();
}

bool Player::hasGetOutOfJailFreeCard(int16_t deck) const {
    return (deck == 0 || deck == 1) && m_hasGetOutOfJailFreeCard[deck];
}

void Player::setHasGetOutOfJailFreeCard(int16_t deck, uint8_t has) {
    if (deck == 0 || deck == 1) m_hasGetOutOfJailFreeCard[deck] = has ? 1 : 0;
}

// A forced payment skips the affordability check. The counter goes straight to -1, not -2, so
// doubles rolled after paying bail still earn another roll.
bool Player::payToGetOutOfJail(uint8_t force) {
    int32_t bail = m_game->getJailCost();
    if (!force && !canAfford(bail)) return false;
    m_game->changeMoney(m_id, -1, bail, MoneyReasonBail);
    clearJailFlag();
    return true;
}

// The deck argument is a preference: if that card is not held, or the value is neither 0 nor 1,
// the card of deck 1 is used first and then that of deck 0. The spent card goes back into its
// deck.
bool Player::useGetOutOfJailFreeCard(int deck) {
    if (!hasGetOutOfJailFreeCard()) return false;
    clearJailFlag();
    int16_t used;
    if ((deck == 0 || deck == 1) && m_hasGetOutOfJailFreeCard[deck])
        used = static_cast<int16_t>(deck);
    else if (m_hasGetOutOfJailFreeCard[1])
        used = 1;
    else
        used = 0;
    m_hasGetOutOfJailFreeCard[used] = 0;
    m_game->setGetOutOfJailCardInDeck(used, 1);
    return true;
}

// Hands everything over to a creditor, who is a player, the auction (-2) or the bank (-1). A
// player inherits only if he was the last one paid, is still owed money and toBank is not set.
void Player::goBankrupt(uint8_t toBank) {
    Game& g = *m_game;
    int16_t creditor;
    if (!toBank && m_lastPlayerPaid != -1 && m_amountOwed > 0 && m_lastPlayerPaid >= 0 &&
        m_lastPlayerPaid < kMaxPlayers) {
        creditor = m_lastPlayerPaid;
    } else {
        m_lastPlayerPaid = -1;
        uint8_t wasEliminated = m_eliminatedFromGame;
        // The player is flagged as eliminated just while isGameOver is asked, so the question is
        // put as if he were already out; the old value is then restored.
        m_eliminatedFromGame = 1;
        creditor = (g.getAuctionSetting() != 0 && !g.isGameOver() && !toBank) ? kOwnerAuction : kNoOwner;
        m_eliminatedFromGame = wasEliminated;
    }
    // The cash is credited from the bank's side and not deducted here; the player's own balance is
    // overwritten at the end.
    if (m_money > 0 && creditor >= 0) g.changeMoney(-1, creditor, m_money, MoneyReasonBankruptcy);

    for (int16_t s = 0; s < kNumSquares; ++s) {
        if (g.m_propertyOwner[s] != m_id) continue;
        // A mortgaged property going to a player or to auction keeps its state. In the other cases
        // the buildings are sold, for the whole group at once, and the level is reset to 0.
        if (!(g.isPropertyMortgaged(s) && creditor != kNoOwner)) {
            if (g.getPropertyHouses(s) > 0) g.sellAllHousesInGroup(g.getPropertyGroupID(s));
            g.setPropertyHouses(s, 0);
        }
        g.setPlayerAsPropertyOwner(creditor, s);
        g.setPricePaidForProperty(s, 0, creditor);
        // A player who inherits a mortgaged property pays the bank a tenth of its mortgage value,
        // rounded down: 75 costs him 7.
        if (g.isPropertyMortgaged(s) && creditor >= 0)
            g.changeMoney(creditor, -1, g.getPropertyMortgageValue(s) / 10, MoneyReasonMortgage);
    }
    for (int16_t d = 0; d < kNumDecks; ++d) {
        if (!m_hasGetOutOfJailFreeCard[d]) continue;
        m_hasGetOutOfJailFreeCard[d] = 0;
        // Cards are not auctioned: unless a player inherits, they return to their decks.
        if (creditor >= 0)
            g.getPlayer(creditor)->setHasGetOutOfJailFreeCard(d, 1);
        else
            g.setGetOutOfJailCardInDeck(d, 1);
    }
    // isBankrupt tests for negative cash, so a balance of 0 or more is forced to -1, while an
    // existing debt keeps its size.
    if (m_money >= 0) m_money = -1;
    m_eliminatedFromGame = 1;
}

// --- money ---

int32_t Player::payPlayer(int16_t to, int32_t amount) {
    // A payer already in debt has nothing to hand over: the payee receives what the payer really had, never a
    // negative amount, and the rest is owed.
    int32_t paid;
    if (m_money >= amount) {
        paid = amount;
        m_amountOwed = 0;
    } else {
        paid = m_money > 0 ? m_money : 0;
        m_amountOwed = saturateMoney(int64_t(amount) - paid);
    }
    // The full amount is deducted even when it was not all there. With 50 in cash and 80 to pay,
    // the payee gets 50, 30 is owed and the balance becomes -30.
    changeMoney(-amount);
    if (to >= 0 && to < kMaxPlayers && m_game) m_game->getPlayer(to)->gainMoney(paid);
    m_lastPlayerPaid = to;
    return paid;
}

// Income first settles what is still owed. At -30 with 30 owed, a gain of 100 leaves 70 and sends
// 30 to the creditor; nothing more is deducted, because payPlayer already charged the full amount.
int32_t Player::gainMoney(int32_t amount) {
    changeMoney(amount);
    if (m_amountOwed > 0 && amount > 0) {
        int32_t passOn = m_amountOwed >= amount ? amount : m_amountOwed;
        // The debt shrinks before the creditor's gainMoney runs, which may pass money on in turn,
        // so players who owe each other do not recurse for ever.
        m_amountOwed -= passOn;
        if (m_lastPlayerPaid >= 0 && m_lastPlayerPaid < kMaxPlayers && m_lastPlayerPaid != m_id && m_game)
            m_game->getPlayer(m_lastPlayerPaid)->gainMoney(passOn);
    }
    return amount;
}

int32_t Player::changeMoney(int32_t delta) {
    // Amounts come from rule packs, house rules and saved games; cash saturates instead of wrapping round.
    const int64_t sum = static_cast<int64_t>(m_money) + delta;
    m_money = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    if (EventHandler* screens = ScreenQueue::get()) {
        auto* record = new EventSetPlayerMoney;
        record->m_iPlayer = m_id;
        record->m_iMoney = m_money;
        ScreenEvents::post<ScreenEvents::kSetPlayerMoney>(*screens, record);
    }
    return m_money;
}

// Square -1 means the one he stands on. The return value is the rent charged after any halving,
// which can be more than the payer had in cash.
int32_t Player::payRent(int16_t square, uint8_t useCheat) {
    if (square == -1) square = m_position;
    int32_t rent = m_game->getPropertyRent(square);
    // A rent of 0 does not use up the cheat. Halving rounds down, so 25 becomes 12.
    if (useCheat && rent != 0 && isCheatAvailable(CheatRentDodge)) {
        markCheatAsUsed(CheatRentDodge, true);
        rent >>= 1;
    }
    int16_t owner = m_game->getPropertyOwner(square);
    // The negative owner codes for auction and not ownable are turned into -1, so the bank is the
    // payee.
    m_game->changeMoney(m_id, owner >= 0 ? owner : -1, rent, MoneyReasonRent);
    return rent;
}

// With a base of 200 and a divider of 10, a worth of 1500 gives 150 and a worth of 2500 gives 250,
// which the cheaper option cuts to 200. A divider of 0 leaves just the base and avoids the
// division.
int32_t Player::computeIncomeTax(uint8_t cheaper) const {
    int32_t base = m_game->getIncomeTaxBase();
    int32_t divider = m_game->getIncomeTaxDivider();
    if (divider == 0) return base;
    int32_t p = getTotalWorth() / divider;
    return (cheaper && base < p) ? base : p;
}

// Keeps the first figure until startTurn clears it, so repeated queries in one turn agree even if
// his worth changes.
int32_t Player::getIncomeTax() {
    if (m_incomeTax == -1) m_incomeTax = computeIncomeTax(1);
    return m_incomeTax;
}

// Kind 0 takes the cheaper tax, 1 the fixed base and 2 the share of total worth; other kinds
// charge nothing. The amount is worked out anew and replaces the cached one.
int32_t Player::payIncomeTax(long kind) {
    int32_t amount;
    switch (kind) {
        case 0:
            amount = computeIncomeTax(1);
            break;
        case 1:
            amount = m_game->getIncomeTaxBase();
            break;
        case 2:
            amount = computeIncomeTax(0);
            break;
        default:
            amount = 0;
            break;
    }
    m_incomeTax = amount;
    m_game->changeMoney(m_id, -1, amount, MoneyReasonTax);
    // Records the bank as payee, so that a bankruptcy caused by this payment does not go to a
    // player paid earlier.
    m_lastPlayerPaid = -1;
    m_game->addTaxesToFreeParkingMoney(amount);
    return amount;
}

int32_t Player::payCreditCardDebt() {
    int32_t amount = m_game->getCreditCardDebtAmount();
    m_game->changeMoney(m_id, -1, amount, MoneyReasonTax);
    m_lastPlayerPaid = -1;
    m_game->addTaxesToFreeParkingMoney(amount);
    return amount;
}

// --- ownership ---

bool Player::canAffordProperty(int16_t square) const {
    if (square == -1) square = m_position;
    return canAfford(m_game->getPropertyCost(square));
}

bool Player::doesOwnProperty(int16_t square) const {
    return m_game->getPropertyOwner(square) == m_id;
}

// Needs the whole group, with none of it mortgaged. Cash is not considered here.
bool Player::canBuildOnProperty(int16_t square) const {
    int16_t g = m_game->getPropertyGroupID(square);
    return m_game->doesPlayerOwnGroup(g, m_id) && !m_game->isAnyOfGroupMortgaged(g);
}

void Player::buyProperty(int16_t square) {
    if (square == -1) square = m_position;
    if (!Game::validSquare(square)) return;
    int32_t price = m_game->getPropertyCost(square);
    if (!canAfford(price)) return;
    m_game->changeMoney(m_id, -1, price, MoneyReasonPurchase);
    m_game->setPricePaidForProperty(square, price, m_id);
    m_game->playercb_BuyProperty(m_id, square, 1);
    if (auto cb = m_game->getPropertyStateChangedCB())
        cb(m_game->getCallbackListener(), m_id, square, PropertyStateBought, price);
}

int32_t Player::mortgageProperty(int16_t square) {
    if (!Game::validSquare(square) || !doesOwnProperty(square) || m_game->isPropertyMortgaged(square) ||
        m_game->getPropertyHouses(square) != 0)
        return 0;
    int32_t v = m_game->getPropertyMortgageValue(square);
    m_game->changeMoney(-1, m_id, v, MoneyReasonMortgage);
    // This square has no houses at this point, but others in its group may, and those must go
    // before it is mortgaged.
    m_game->sellAllHousesInGroup(m_game->getPropertyGroupID(square));
    m_game->setPropertyAsMortgaged(square, 1);
    if (auto cb = m_game->getPropertyStateChangedCB())
        cb(m_game->getCallbackListener(), m_id, square, PropertyStateMortgaged, v);
    return v;
}

bool Player::unmortgageProperty(int16_t square) {
    if (!Game::validSquare(square)) return false;
    int32_t c = m_game->getPropertyUnMortgageCost(square);
    if (!doesOwnProperty(square) || !m_game->isPropertyMortgaged(square) || !canAfford(c)) return false;
    m_game->changeMoney(m_id, -1, c, MoneyReasonMortgage);
    m_game->setPropertyAsMortgaged(square, 0);
    if (auto cb = m_game->getPropertyStateChangedCB())
        cb(m_game->getCallbackListener(), m_id, square, PropertyStateUnmortgaged, c);
    return true;
}

// Estimates the cash he could raise: a mortgage value for each property not at level -1, plus half
// the house cost per level. With 100 in cash and one property of mortgage value 60 with two houses
// costing 50 each, that is 100 + 60 + 2 * 25 = 210.
int32_t Player::getTotalMoneyAvailable() const {
    int32_t total = m_money;
    for (int16_t s = 0; s < kNumSquares; ++s) {
        if (m_game->m_propertyOwner[s] != m_id) continue;
        int16_t level = m_game->getPropertyHouses(s);
        if (level != -1) total += m_game->getPropertyMortgageValue(s);
        if (level > 0) total += level * (m_game->getPropertyHouseCost(s) >> 1);
    }
    return total;
}

// Unlike getTotalMoneyAvailable, this counts properties and houses at full cost, and mortgaged
// ones too. The sum is taken in 64 bits and saturated at the end.
int32_t Player::getTotalWorth() const {
    int64_t total = m_money;
    for (int16_t s = 0; s < kNumSquares; ++s) {
        if (m_game->m_propertyOwner[s] != m_id) continue;
        total += m_game->getPropertyCost(s);
        int16_t level = m_game->getPropertyHouses(s);
        if (level > 0) total += int64_t(level) * m_game->getPropertyHouseCost(s);
    }
    return saturateMoney(total);
}

// --- kind, level, cheats ---

void Player::setAsHuman(uint8_t human) {
    m_isHuman = human ? 1 : 0;
    // A human always runs at level 3; the chosen setting is kept aside and applies again once the
    // seat becomes a computer player.
    m_aiLevelCurrent = m_isHuman ? 3 : m_aiLevelSetting;
}

void Player::setAILevel(long level) {
    m_aiLevelSetting = static_cast<int32_t>(level);
    m_aiLevelCurrent = m_isHuman ? 3 : m_aiLevelSetting;
}

void Player::resetCheatFlags() {
    // A set bit means the cheat is used up, so 0 makes them all available and -1, with all bits
    // set, makes none available.
    m_cheatFlags = (m_game && m_game->areCheatsEnabled()) ? 0 : -1;
}

void Player::markCheatAsUsed(int n, bool used) {
    if (n < 0 || n >= 32) return;
    // The work is done on unsigned bits so that shifting into bit 31 is well defined. Cheat 1, for
    // example, is the bit with value 2.
    uint32_t bits = static_cast<uint32_t>(m_cheatFlags);
    bits = used ? (bits | (1u << n)) : (bits & ~(1u << n));
    m_cheatFlags = static_cast<int32_t>(bits);
}

bool Player::isCheatAvailable(int n) const {
    if (n < 0 || n >= 32) return false;
    return (static_cast<uint32_t>(m_cheatFlags) & (1u << n)) == 0;
}

const char16_t* Player::getName() const {
    const uint32_t id = getNameID();
    const pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
    const pellix::PxDictionary* strings = resources ? resources->getStrings() : nullptr;
    const char16_t* text = id != 0 && strings ? strings->getString(id) : nullptr;
    return text ? text : u"";
}

uint32_t Player::getNameID() const {
    return m_token ? m_token->getName() : 0;
}
