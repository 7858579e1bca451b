// One trade offer at a time: two players, squares and get-out-of-jail cards, money in one direction.

#include <cstring>

#include "game/events/UIEventRecords.h"
#include "game/rules/Game.h"

// Holds a single offer in shared members, lets it be changed, and carries it out. Positive money
// goes from side 0 to side 1, negative money the other way, and the jail card of deck d has the
// item number ~d. Accepted changes go through tradeDataChanged, which drops both approvals, so
// consent to old terms does not carry over. Both players must be set before anything is flagged,
// because only what one of them holds is accepted.
void Game::initTrade(int16_t side0Player, int16_t side1Player) {
    m_tradePlayer[0] = side0Player;
    m_tradePlayer[1] = side1Player;
    if (Player* p = getTradePlayer(0)) p->aiInitTrade(0);
    if (Player* p = getTradePlayer(1)) p->aiInitTrade(1);
    cancelTrade();
    // Set last, because cancelTrade has just cleared it and doTrade refuses to run without it.
    m_tradeInProgress = 1;
}

void Game::performInitTradeCallBack() {
    reportItemTraded(m_tradePlayer[0], m_tradePlayer[1], TradeItemStart, TradeItemStart);
}

void Game::cancelTrade() {
    reportItemTraded(m_tradePlayer[0], m_tradePlayer[1], TradeItemEnd, TradeItemEnd);
    m_tradeMoney = 0;
    m_tradeMoneyBackup = 0;
    m_tradeInProgress = 0;
    // The state is -1 with no backup, 0 once the terms have changed, and 1 when terms and backup
    // agree.
    m_tradeBackupState = -1;
    std::memset(m_tradeApproved, 0, sizeof(m_tradeApproved));
    std::memset(m_tradeApprovedBackup, 0, sizeof(m_tradeApprovedBackup));
    std::memset(m_propertyFlaggedForTrade, 0, sizeof(m_propertyFlaggedForTrade));
    std::memset(m_propertyFlaggedForTradeBackup, 0, sizeof(m_propertyFlaggedForTradeBackup));
    std::memset(m_getOutJailCardFlaggedForTrade, 0, sizeof(m_getOutJailCardFlaggedForTrade));
    std::memset(m_getOutJailCardFlaggedForTradeBackup, 0, sizeof(m_getOutJailCardFlaggedForTradeBackup));
}

void Game::setTradePlayer(int16_t player, int16_t side) {
    if (side != 0 && side != 1) return;
    m_tradePlayer[side] = player;
    if (Player* p = getTradePlayer(side)) p->aiInitTrade(side);
    // Changing a player empties the offer, but cancelTrade would also end the trade, so the flag
    // is kept across the call.
    uint8_t inProgress = m_tradeInProgress;
    cancelTrade();
    m_tradeInProgress = inProgress;
}

// Returns the flag as stored, so 0 can mean either a refusal or a card successfully taken out of
// the offer. flagPropertyForTrade differs: it returns 1 for both kinds of accepted change.
uint8_t Game::flagGetOutJailCardForTrade(int16_t deck, uint8_t flag) {
    if (deck != 0 && deck != 1) return 0;
    Player* a = getTradePlayer(0);
    Player* b = getTradePlayer(1);
    bool held = (a && a->hasGetOutOfJailFreeCard(deck)) || (b && b->hasGetOutOfJailFreeCard(deck));
    if (!held) return 0;
    m_getOutJailCardFlaggedForTrade[deck] = flag;
    tradeDataChanged();
    return flag;
}

uint8_t Game::flagPropertyForTrade(int16_t item, uint8_t flag) {
    if (item < 0) {
        // The complement turns -1 into deck 0 and -2 into deck 1; -3 becomes 2 and is refused.
        int16_t deck = static_cast<int16_t>(~item);
        if (deck != 0 && deck != 1) return 0;
        Player* a = getTradePlayer(0);
        Player* b = getTradePlayer(1);
        if (!((a && a->hasGetOutOfJailFreeCard(deck)) || (b && b->hasGetOutOfJailFreeCard(deck)))) return 0;
        flagGetOutJailCardForTrade(deck, flag);
    } else {
        if (!validSquare(item)) return 0;
        int16_t owner = m_propertyOwner[item];
        // A negative owner is refused before the comparison, so it cannot match a side that
        // happens to hold the same negative number.
        if (owner < 0 || (owner != m_tradePlayer[0] && owner != m_tradePlayer[1])) return 0;
        m_propertyFlaggedForTrade[item] = flag;
    }
    tradeDataChanged();
    return 1;
}

int32_t Game::setTradeMoney(int32_t m) {
    Player* a = getTradePlayer(0);
    Player* b = getTradePlayer(1);
    // The payer's cash limits the amount. If side 0 has 300, a request for 500 becomes 300; if
    // side 1 has 200, -500 becomes -200. A payer in debt offers 0. With no player on the paying
    // side the amount is left as it is.
    if (m > 0 && a && !a->canAfford(m))
        m = a->getMoney() < 0 ? 0 : a->getMoney();
    else if (m < 0 && b && (m == INT32_MIN || !b->canAfford(-m)))  // no cash of 32 bits covers -INT32_MIN
        m = b->getMoney() < 0 ? 0 : -b->getMoney();
    // Setting the same amount again is not a change, so approvals already given survive it.
    if (m != m_tradeMoney) {
        m_tradeMoney = m;
        tradeDataChanged();
    }
    return m;
}

// Must follow every edit of the terms: it marks them as differing from the backup and makes both
// sides approve again.
void Game::tradeDataChanged() {
    m_tradeBackupState = 0;
    m_tradeApproved[0] = m_tradeApproved[1] = 0;
}

// Copies money, squares and cards but not the approvals, which belong to the live offer alone.
void Game::backupTradeData() {
    m_tradeMoneyBackup = m_tradeMoney;
    std::memcpy(m_propertyFlaggedForTradeBackup, m_propertyFlaggedForTrade, sizeof(m_propertyFlaggedForTrade));
    std::memcpy(m_getOutJailCardFlaggedForTradeBackup, m_getOutJailCardFlaggedForTrade,
                sizeof(m_getOutJailCardFlaggedForTrade));
    m_tradeBackupState = 1;
}

// Bringing back the old terms also clears both approvals, so a restored offer has to be approved
// anew before doTrade accepts it.
void Game::restoreTradeData() {
    m_tradeMoney = m_tradeMoneyBackup;
    std::memcpy(m_propertyFlaggedForTrade, m_propertyFlaggedForTradeBackup, sizeof(m_propertyFlaggedForTrade));
    std::memcpy(m_getOutJailCardFlaggedForTrade, m_getOutJailCardFlaggedForTradeBackup,
                sizeof(m_getOutJailCardFlaggedForTrade));
    std::memcpy(m_tradeApproved, m_tradeApprovedBackup, sizeof(m_tradeApproved));  // always zeros
    m_tradeBackupState = 1;
}

// Discards the backup alone; the live offer and its approvals stay.
void Game::clearTradeDataBackup() {
    m_tradeMoneyBackup = 0;
    std::memset(m_propertyFlaggedForTradeBackup, 0, sizeof(m_propertyFlaggedForTradeBackup));
    std::memset(m_getOutJailCardFlaggedForTradeBackup, 0, sizeof(m_getOutJailCardFlaggedForTradeBackup));
    m_tradeBackupState = -1;
}

bool Game::isPropertyFlaggedForTrade(int16_t item) const {
    if (item < 0) return isGetOutJailCardFlaggedForTrade(static_cast<int16_t>(~item));
    // validSquare comes first so that the flag array is never read outside its bounds.
    return validSquare(item) && m_propertyFlaggedForTrade[item];
}

bool Game::doTrade() {
    if (!m_tradeInProgress || !m_tradeApproved[0] || !m_tradeApproved[1]) return false;
    Player* side[2] = {getTradePlayer(0), getTradePlayer(1)};
    if (side[0] == nullptr || side[1] == nullptr || side[0] == side[1]) return false;
    int16_t id[2] = {m_tradePlayer[0], m_tradePlayer[1]};
    // Both sides work out their values before money or squares move, so the totals read further
    // down describe the holdings before the trade.
    side[0]->aiComputeTradeValues();
    side[1]->aiComputeTradeValues();
    reportItemTraded(0, 0, TradeItemExecute, TradeItemExecute);

    if (m_tradeMoney > 0) {
        int32_t amount = m_tradeMoney;
        changeMoney(id[0], id[1], amount, MoneyReasonTrade);
        reportItemTraded(id[0], id[1], TradeItemMoney, amount);
    } else if (m_tradeMoney < 0) {
        int32_t amount = -m_tradeMoney;
        changeMoney(id[1], id[0], amount, MoneyReasonTrade);
        reportItemTraded(id[1], id[0], TradeItemMoney, amount);
    }

    // The price each receiver is taken to have paid: his own estimate, scaled by the ratio of what his side
    // gives to what he receives, in his own eyes.
    for (int16_t s = 0; s < kNumSquares; ++s) {
        if (!m_propertyFlaggedForTrade[s]) continue;
        int giver = m_propertyOwner[s] == id[0] ? 0 : (m_propertyOwner[s] == id[1] ? 1 : -1);
        if (giver < 0) continue;
        int receiver = 1 - giver;
        Player* r = side[receiver];
        int64_t estimate = r->aiEstimatePropertyValue(s, id[receiver]);
        int64_t gives = r->getEstimatedTradeValue(static_cast<int16_t>(receiver));
        int64_t gets = r->getEstimatedTradeValue(static_cast<int16_t>(giver));
        // If the receiver puts this square at 200 and gives 300 in all for 400, the price is 200 *
        // 300 / 400 = 150. When he gets nothing of value the plain estimate stands, which also
        // avoids a division by zero. The product is formed in 64 bits because two 32-bit amounts
        // can overflow when multiplied.
        int64_t price = gets > 0 ? estimate * gives / gets : estimate;
        setPricePaidForProperty(s, static_cast<int32_t>(price), id[receiver]);
    }
    // A pass of its own: changing owners while prices are being worked out would let squares
    // already moved affect the estimates of later ones.
    for (int16_t s = 0; s < kNumSquares; ++s) {
        if (!m_propertyFlaggedForTrade[s]) continue;
        int giver = m_propertyOwner[s] == id[0] ? 0 : (m_propertyOwner[s] == id[1] ? 1 : -1);
        if (giver < 0) continue;
        int receiver = 1 - giver;
        // Buildings go from the whole colour group, not just the traded square, and while the
        // giver is still the recorded owner.
        if (getGroupHouses(groupOf(s)) > 0) sellAllHousesInGroup(groupOf(s));
        setPlayerAsPropertyOwner(id[receiver], s);
        reportItemTraded(id[giver], id[receiver], s, 0);
    }
    for (int16_t d = 0; d < kNumDecks; ++d) {
        if (!m_getOutJailCardFlaggedForTrade[d]) continue;
        // The flag names only the deck, so the giving side is found by who holds the card now.
        int holder = side[0]->hasGetOutOfJailFreeCard(d) ? 0 : (side[1]->hasGetOutOfJailFreeCard(d) ? 1 : -1);
        if (holder < 0) continue;
        int receiver = 1 - holder;
        side[receiver]->setHasGetOutOfJailFreeCard(d, 1);
        side[holder]->setHasGetOutOfJailFreeCard(d, 0);
        reportItemTraded(id[holder], id[receiver], static_cast<int16_t>(~d), 0);
    }
    // Clears the flags, so it has to wait until squares and cards have been handed over.
    cancelTrade();
    m_tradeInProgress = 0;
    m_tradeBackupState = -1;
    return true;
}

// Side 0 or 1 counts what that player gives and -1 counts both. Any other side looks for owner -1,
// which flagPropertyForTrade does not accept. Jail cards are not counted.
int16_t Game::numberOfPropertiesForTrade(int16_t side) {
    int16_t owner = (side == 0 || side == 1) ? m_tradePlayer[side] : -1;
    int16_t n = 0;
    for (int16_t s = 0; s < kNumSquares; ++s)
        if (m_propertyFlaggedForTrade[s] && (side == -1 || m_propertyOwner[s] == owner)) ++n;
    return n;
}

// Looks at the whole colour group, as doTrade does: a bare square still answers true if another
// square of its group has houses.
bool Game::willHousesBeSoldForTrade(int16_t side) {
    int16_t owner = (side == 0 || side == 1) ? m_tradePlayer[side] : -1;
    for (int16_t s = 0; s < kNumSquares; ++s)
        if (m_propertyFlaggedForTrade[s] && (side == -1 || m_propertyOwner[s] == owner) &&
            getGroupHouses(groupOf(s)) > 0)
            return true;
    return false;
}

// A house level of -1 marks a mortgaged square. The side is chosen as in
// numberOfPropertiesForTrade.
bool Game::areMortgagedPropertiesUpForTrade(int16_t side) {
    int16_t owner = (side == 0 || side == 1) ? m_tradePlayer[side] : -1;
    for (int16_t s = 0; s < kNumSquares; ++s)
        if (m_propertyFlaggedForTrade[s] && (side == -1 || m_propertyOwner[s] == owner) && m_propertyHouses[s] == -1)
            return true;
    return false;
}

// Tests a proposed list instead of the live flags, so an offer can be checked without changing the
// current one. Ownership is still matched against the current trade players, and a null list
// answers false.
bool Game::willHousesBeSoldForTrade(const TradeData* items, int16_t side) {
    if (!items) return false;
    int16_t owner = (side == 0 || side == 1) ? m_tradePlayer[side] : -1;
    for (int16_t s = 0; s < kNumSquares; ++s)
        if (items->m_aProperties[s].m_bOffered && (side == -1 || m_propertyOwner[s] == owner) &&
            getGroupHouses(groupOf(s)) > 0)
            return true;
    return false;
}

// The mortgage test for a proposed list, with the same handling of side and null as the house test
// above.
bool Game::areMortgagedPropertiesUpForTrade(const TradeData* items, int16_t side) {
    if (!items) return false;
    int16_t owner = (side == 0 || side == 1) ? m_tradePlayer[side] : -1;
    for (int16_t s = 0; s < kNumSquares; ++s)
        if (items->m_aProperties[s].m_bOffered && (side == -1 || m_propertyOwner[s] == owner) &&
            m_propertyHouses[s] == -1)
            return true;
    return false;
}
