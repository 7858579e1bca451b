// Money transfers, rent, Go money and the free-parking pot.

#include "game/rules/Game.h"

// Moves money between players and the bank, works out rent and Go money, and keeps the
// free-parking pot. changeMoney is the common path: an index outside the player range stands for
// the bank, a paying player goes through payPlayer, and a payment from the bank goes through
// gainMoney. The rent functions read the square's rent table with an index chosen from its group,
// owner and building level. Go money and the pot are worked out first and then paid through
// changeMoney.
void Game::changeMoney(int16_t from, int16_t to, int32_t amount, int32_t reason) {
    if (from >= 0 && from < kMaxPlayers)
        getPlayer(from)->payPlayer(to, amount);
    else if (to >= 0 && to < kMaxPlayers)
        getPlayer(to)->gainMoney(amount);
    // Called after the balances have changed, and only during a running game, so payments made
    // before the start go unreported.
    if (m_gameInProgress && m_moneyChangedHandsCB) m_moneyChangedHandsCB(m_callbackListener, from, to, amount, reason);
}

int32_t Game::getPropertyRentData(int16_t square, int16_t index) const {
    if (!validSquare(square) || index < 0 || static_cast<uint32_t>(index) >= m_rentCount) return 0;
    const int32_t* rent = m_properties[square].m_rent;
    return rent ? rent[index] : 0;
}

// Rent due now, or 0 for a mortgaged square, one outside the rent groups or a station without an
// owner.
int32_t Game::getPropertyRent(int16_t square) {
    if (!validSquare(square)) return 0;
    int16_t level = m_propertyHouses[square];
    if (level == -1) return 0;
    int16_t g = groupOf(square);
    if (g < 1 || g > kNumGroups) return 0;
    int16_t owner = m_propertyOwner[square];
    if (g == kStationGroup) {
        int16_t n = owner >= 0 ? numberOfGroupOwnedByPlayer(g, owner) : 0;
        if (n == 0) return 0;
        // The table is indexed by stations owned less one: an owner of three pays out index 2,
        // doubled after a card move.
        int32_t rent = getPropertyRentData(square, static_cast<int16_t>(n - 1));
        return m_specialPayRentFlag ? rent * 2 : rent;
    }
    if (g == kUtilityGroup) {
        int16_t index = (doesOnePlayerOwnGroup(g) || m_specialPayRentFlag) ? 1 : 0;
        // Here the table holds multipliers of the roll, not amounts: with 4 and 10 and a roll of 7
        // the rent is 28 or 70.
        return getPropertyRentData(square, index) * m_lastRoll;
    }
    // A hotel uses index 5 whatever m_housesPerHotel is: if that is 3, level 4 skips index 4 and
    // reads 5.
    if (level > m_housesPerHotel) return getPropertyRentData(square, 5);
    int32_t rent = getPropertyRentData(square, level);
    if (level == 0 && doesOnePlayerOwnGroup(g)) rent *= 2;
    return rent;
}

// Rent the square would bring at the given level instead of its stored one. It ignores
// m_specialPayRentFlag, and for a utility it returns the bare multiplier, not multiplied by a
// roll.
int32_t Game::getEstimatedPropertyRent(int16_t square, int16_t level) {
    if (!validSquare(square) || level == -1) return 0;
    int16_t g = groupOf(square);
    if (g < 1 || g > kNumGroups) return 0;
    if (g == kStationGroup) {
        int16_t owner = m_propertyOwner[square];
        int16_t n = owner >= 0 ? numberOfGroupOwnedByPlayer(g, owner) : 0;
        return n == 0 ? 0 : getPropertyRentData(square, static_cast<int16_t>(n - 1));
    }
    if (g == kUtilityGroup) return getPropertyRentData(square, doesOnePlayerOwnGroup(g) ? 1 : 0);
    if (level > m_housesPerHotel) return getPropertyRentData(square, 5);
    int32_t rent = getPropertyRentData(square, level);
    if (level == 0 && doesOnePlayerOwnGroup(g)) rent *= 2;
    return rent;
}

int32_t Game::payRent(uint8_t useCheat, Player* tenant) {
    if (tenant == nullptr) return 0;
    int32_t rent = tenant->payRent(-1, useCheat);
    // The income is credited to the square where the tenant stands once the payment has been made.
    int16_t square = tenant->getPosition();
    if (validSquare(square)) m_propertyTotalIncome[square] += rent;
    return rent;
}

int32_t Game::getMoneyForLandingOnGo() const {
    return m_goMoneyDoubling ? saturateMoney(2 * int64_t(m_moneyForPassingGo)) : m_moneyForPassingGo;
}

// Looks only at where the current player stands and does not check that Go was passed;
// getGoMoneyForMove does.
int32_t Game::getGoMoneyPaid() {
    return getCurrentPlayer()->getPosition() == kSquareGo ? getMoneyForLandingOnGo() : getMoneyForPassingGo();
}

bool Game::moveEarnsGoMoney(int16_t player) const {
    return isPlayerValid(player) && getPlayer(player)->hasPassedGo();
}

int32_t Game::getGoMoneyForMove(int16_t player) const {
    if (!moveEarnsGoMoney(player)) return 0;
    return getPlayer(player)->getPosition() == kSquareGo ? getMoneyForLandingOnGo() : getMoneyForPassingGo();
}

int32_t Game::payGoMoneyForMove(int16_t player) {
    if (!moveEarnsGoMoney(player)) return 0;
    const int32_t amount = getGoMoneyForMove(player);
    changeMoney(-1, player, amount, MoneyReasonGo);
    return amount;
}

// The collecting settings start with an empty pot and the others with the fixed amount, so the
// rule constants must be loaded before this is called.
void Game::setFreeParkingMoneySetting(int32_t setting) {
    m_freeParkingMoneySetting = setting;
    m_freeParkingMoney = (setting == kFreeParkingTaxes || setting == kFreeParkingTaxesAndCards)
                             ? 0
                             : m_ruleSetConstants[RuleConstFreeParkingFixed];
}

void Game::addTaxesToFreeParkingMoney(int32_t amount) {
    if (m_freeParkingMoneySetting == kFreeParkingTaxes || m_freeParkingMoneySetting == kFreeParkingTaxesAndCards)
        m_freeParkingMoney = saturateMoney(int64_t(m_freeParkingMoney) + amount);
}

void Game::addCardToFreeParkingMoney(int32_t amount) {
    // Narrower than the tax version: card payments are collected under just one of the two
    // collecting settings.
    if (m_freeParkingMoneySetting == kFreeParkingTaxesAndCards)
        m_freeParkingMoney = saturateMoney(int64_t(m_freeParkingMoney) + amount);
}

bool Game::givePlayerFreeParkingMoney(int16_t) {
    if (m_freeParkingMoneySetting == kFreeParkingOff) return false;
    // Copied before the payment so the same amount is paid, recorded and then cleared. A fixed pot
    // is left standing for the next landing.
    int32_t pot = m_freeParkingMoney;
    changeMoney(-1, getCurrentPlayer()->getId(), pot, MoneyReasonFreeParking);
    m_freeParkingMoneyPaid = pot;
    if (m_freeParkingMoneySetting == kFreeParkingTaxes || m_freeParkingMoneySetting == kFreeParkingTaxesAndCards)
        m_freeParkingMoney = 0;
    return true;
}
