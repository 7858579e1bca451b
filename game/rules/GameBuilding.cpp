// The building plan: pending steps priced and checked against the even-building rule, the player's cash and the
// bank's stock, then committed in one operation; the forced sale of a group and the bank's recount.

#include "game/rules/Game.h"

namespace {
// Only these groups can carry houses. Squares of other groups numbered 1 or more can still be
// mortgaged or unmortgaged through the plan.
inline bool isColourGroup(int16_t g) {
    return g >= 1 && g <= 8;
}
}  // namespace

// Opens an empty plan, which the add and remove calls then fill. A square's level is -1 when
// mortgaged, 0 when bare, then its number of houses, with a hotel at m_housesPerHotel + 1. The
// plan holds only the difference from the level on the board, so the planned level is
// m_propertyHouses plus m_housesBeingBuilt.
void Game::initBuilding(int16_t player) {
    m_buildingPlayer = player;
    m_buildInProgress = 1;
    clearPendingBuild();
}

// While a plan is open, its steps change neither the board levels nor the bank's stock, so
// clearing the pending values undoes all of it.
void Game::cancelBuild() {
    m_buildInProgress = 0;
    clearPendingBuild();
}

void Game::clearPendingBuild() {
    m_totalBuildingCost = 0;
    m_pendingHouseChange = 0;
    m_pendingHotelChange = 0;
    m_buildCheatUsed = 0;
    for (int16_t& h : m_housesBeingBuilt) h = 0;
}

// The group's squares in board order starting after square 0, with the chosen square moved to the end, so the
// other squares are levelled first.
int16_t Game::groupSquaresChosenLast(int16_t square, int16_t* out) const {
    int16_t g = groupOf(square);
    int16_t n = 0;
    for (int i = 1; i <= kNumSquares; ++i) {
        int16_t s = static_cast<int16_t>(i % kNumSquares);
        if (s != square && groupOf(s) == g) out[n++] = s;
    }
    // The chosen square is always written, so the count is at least 1. The caller's array must
    // hold the whole group; kNumSquares entries are enough.
    out[n++] = square;
    return n;
}

// Prices one step up from the planned level so that it mirrors what removeAHouseFromProperty
// refunds. Taking a step down and then up again leaves the total unchanged.
int32_t Game::stepUpPrice(int16_t s) const {
    int16_t projected = static_cast<int16_t>(m_propertyHouses[s] + m_housesBeingBuilt[s]);
    if (projected == -1) {
        int32_t v = getPropertyMortgageValue(s);
        // Interest is due only if the square was mortgaged before the plan began. With a mortgage
        // value of 60 and a divider of 10, lifting an old mortgage costs 66, but undoing one made
        // in this plan costs 60.
        if (m_propertyHouses[s] == -1 && m_unmortgageInterestDivider != 0) v += v / m_unmortgageInterestDivider;
        return v;
    }
    int32_t price = getPropertyHouseCost(s);
    // A negative difference means a house was sold in this plan at half price, so buying it back
    // costs the same half.
    return m_housesBeingBuilt[s] < 0 ? (price >> 1) : price;
}

// Raises the chosen square by one level, first bringing lower squares of the group one step closer
// to its present level. With levels 1, 0, 0 and the first chosen, the other two go to 1 and then
// the chosen one to 2, so three steps are priced. Returns the cost, or 0 if no step was possible,
// with the reason for a stop in result. Without commit the plan stays as it was.
int32_t Game::addAHouseToProperty(int16_t square, int32_t& result, uint8_t commit, uint8_t useFreeHouse) {
    result = 0;
    if (!validSquare(square)) return 0;
    int16_t bp = m_buildingPlayer;
    int16_t g = groupOf(square);
    if (m_propertyOwner[square] != bp || g < 1 || bp < 0 || bp >= kMaxPlayers) return 0;
    Player* builder = getPlayer(bp);
    bool freeOffered = useFreeHouse && !m_buildCheatUsed && builder->isCheatAvailable(Player::CheatFreeHouse);
    const int16_t hotelLevel = static_cast<int16_t>(m_housesPerHotel + 1);
    // Houses need a colour group owned entirely by the builder. Otherwise the target is held at 0,
    // which allows a mortgage to be lifted and nothing more.
    const bool unmortgageOnly = !(isColourGroup(g) && doesPlayerOwnGroup(g, bp));

    int16_t target = static_cast<int16_t>(m_propertyHouses[square] + m_housesBeingBuilt[square]);
    if (unmortgageOnly && target > 0) target = 0;

    int16_t order[kNumSquares];
    int16_t n = groupSquaresChosenLast(square, order);
    int32_t sum = 0;
    bool counted = false;
    for (int16_t i = 0; i < n; ++i) {
        int16_t s = order[i];
        // The chosen square comes last in the order, so the target rises only after the others
        // have been compared with its old level. A hotel is the ceiling.
        if (s == square && target < hotelLevel) {
            ++target;
            if (unmortgageOnly && target > 0) target = 0;
        }
        int16_t projected = static_cast<int16_t>(m_propertyHouses[s] + m_housesBeingBuilt[s]);
        if (projected >= target || m_propertyOwner[s] != bp) continue;
        int32_t price = stepUpPrice(s);
        bool isFree = false;
        // The free house pays for one building step and is never spent on lifting a mortgage.
        if (projected != -1 && freeOffered) {
            price = 0;
            isFree = true;
        }
        // The test covers the plan's total, the steps already priced in this call and this one. A
        // builder with negative cash may still take back a sale made in this plan.
        if (!builder->canAfford(m_totalBuildingCost + sum + price) &&
            !(m_housesBeingBuilt[s] < 0 && builder->getMoney() < 0)) {
            result = kBuildCannotAfford;
            break;
        }
        // Lifting a mortgage needs nothing from the bank. The step above m_housesPerHotel draws on
        // hotels, any lower one on houses. Pending changes are negative for pieces the plan has
        // taken, so adding them gives the remaining stock.
        if (m_houseLimit && projected >= 0) {
            int32_t left = projected == m_housesPerHotel ? m_hotelsInBank + m_pendingHotelChange
                                                         : m_housesInBank + m_pendingHouseChange;
            if (left <= 0) {
                result |= kBuildBankEmpty;
                break;
            }
        }
        if (isFree) {
            freeOffered = false;
            // A dry run only asks whether a step is possible; it must not spend the plan's free house.
            if (commit) m_buildCheatUsed = 1;
        }
        sum += price;
        counted = true;
        if (commit) {
            ++m_housesBeingBuilt[s];
            if (m_houseLimit) {
                int16_t now = static_cast<int16_t>(projected + 1);
                // A hotel takes one hotel from the bank and hands back the houses it replaces:
                // with 4 houses per hotel, hotels change by -1 and houses by +4.
                if (now == hotelLevel) {
                    --m_pendingHotelChange;
                    m_pendingHouseChange = static_cast<int16_t>(m_pendingHouseChange + m_housesPerHotel);
                } else if (now > 0) {
                    --m_pendingHouseChange;
                }
            }
        }
    }
    if (commit) m_totalBuildingCost += sum;
    // A free step costs nothing, but 0 would tell the caller that no step is possible, so a dry
    // run reports 1.
    if (!commit && counted && sum == 0) sum = 1;
    checkMaxBuildings();
    return sum;
}

// Lowers the chosen square by one level, first bringing higher squares of the group one step down
// towards its present level. With levels 1, 2, 2 and the first chosen, the others go to 1 and then
// the chosen one to 0. Below 0 comes the mortgage. The result is negative when money is raised and
// 0 when nothing can be taken off.
int32_t Game::removeAHouseFromProperty(int16_t square, uint8_t commit) {
    if (!validSquare(square)) return 0;
    int16_t bp = m_buildingPlayer;
    int16_t g = groupOf(square);
    if (m_propertyOwner[square] != bp || g < 1 || bp < 0 || bp >= kMaxPlayers) return 0;
    const int16_t hotelLevel = static_cast<int16_t>(m_housesPerHotel + 1);

    int16_t target = static_cast<int16_t>(m_propertyHouses[square] + m_housesBeingBuilt[square]);
    int16_t order[kNumSquares];
    int16_t n = groupSquaresChosenLast(square, order);
    int32_t refund = 0;
    bool counted = false;
    for (int16_t i = 0; i < n; ++i) {
        int16_t s = order[i];
        // A mortgaged square keeps its target of -1, so there is nothing further to lower.
        if (s == square && target >= 0) --target;
        int16_t projected = static_cast<int16_t>(m_propertyHouses[s] + m_housesBeingBuilt[s]);
        if (projected <= target || m_propertyOwner[s] != bp) continue;

        // Breaking up a hotel needs a full set of houses in stock. With 4 per hotel and only 3
        // left, the step down cannot be made directly.
        if (m_houseLimit && projected == hotelLevel && m_housesInBank + m_pendingHouseChange < m_housesPerHotel) {
            // The hotel cannot become houses: sell the whole group and build back as far as the bank allows.
            if (!commit) {
                // A dry run must leave the plan alone; the step is possible, the sale raises at least this much.
                int32_t half = getPropertyHouseCost(s) >> 1;
                return -(half > 0 ? half : 1);
            }
            int32_t raised = sellAllHousesInGroup(g);
            int32_t rebuilt = 0;
            int32_t added = 0;
            int guard = (m_housesPerHotel + 2) * kNumSquares;
            // Each pass adds one level to the chosen square, levelling the group as it goes and
            // offering no free house. It ends when the houses run out, when nothing more can be
            // added, or when the guard reaches zero.
            do {
                int32_t flags = 0;
                added = addAHouseToProperty(square, flags, commit, 0);
                rebuilt += added;
            } while (m_housesInBank + m_pendingHouseChange > 0 && added > 0 && --guard > 0);
            return rebuilt - raised;
        }

        if (projected == 0) {
            int32_t v = getPropertyMortgageValue(s);
            // If the mortgage was lifted within this plan, putting it back returns the interest as
            // well, matching the charge in stepUpPrice.
            if (m_propertyHouses[s] == -1 && m_unmortgageInterestDivider != 0) v += v / m_unmortgageInterestDivider;
            refund += v;
        } else {
            int32_t price = getPropertyHouseCost(s);
            // A house planned but not yet built is refunded in full, while one already on the
            // board brings half. At a price of 50 that is 50 or 25.
            refund += m_housesBeingBuilt[s] > 0 ? price : (price >> 1);
        }
        counted = true;
        if (commit) {
            --m_housesBeingBuilt[s];
            if (m_houseLimit) {
                int16_t now = static_cast<int16_t>(projected - 1);
                // Going from a hotel to houses returns one hotel and takes a full set of houses
                // out of the bank.
                if (now == m_housesPerHotel) {
                    ++m_pendingHotelChange;
                    m_pendingHouseChange = static_cast<int16_t>(m_pendingHouseChange - m_housesPerHotel);
                } else if (now >= 0) {
                    ++m_pendingHouseChange;
                }
            }
        }
    }
    if (commit) m_totalBuildingCost -= refund;
    // A step that raises nothing must still differ from an impossible one, so the dry run ends up
    // returning 1.
    if (!commit && counted && refund == 0) refund = -1;
    checkMaxBuildings();
    return -refund;
}

// True while some square of the builder ends higher than it began. doBuilding asks this so that a
// free house taken and then removed again does not use up the cheat.
bool Game::canUseBuildCheat() {
    for (int16_t s = 0; s < kNumSquares; ++s)
        if (m_propertyOwner[s] == m_buildingPlayer && m_housesBeingBuilt[s] > 0) return true;
    return false;
}

bool Game::areAnyHouseBeingBuilt() {
    for (int16_t s = 0; s < kNumSquares; ++s)
        if (m_propertyOwner[s] == m_buildingPlayer && m_housesBeingBuilt[s] != 0) return true;
    return false;
}

int16_t Game::getHousesBeingBuiltTo(int16_t square) const {
    if (!validSquare(square)) return 0;
    return m_buildInProgress ? static_cast<int16_t>(m_propertyHouses[square] + m_housesBeingBuilt[square])
                             : m_propertyHouses[square];
}

// doBuilding leaves the differences in place, so after a commit the old level can still be worked
// out: 3 houses now with a difference of 2 means 1 before. Clearing the pending build loses this.
int16_t Game::getHousesBeforeBuild(int16_t square) const {
    if (!validSquare(square)) return 0;
    return m_buildInProgress ? m_propertyHouses[square]
                             : static_cast<int16_t>(m_propertyHouses[square] - m_housesBeingBuilt[square]);
}

bool Game::canPlayerAffordAllBuildings() {
    Player* p = getBuildingPlayer();
    return p != nullptr && p->canAfford(m_totalBuildingCost);
}

int32_t Game::getPropertyRentAfterBuilding(int16_t square) {
    if (!validSquare(square)) return 0;
    return getEstimatedPropertyRent(square,
                                    static_cast<int16_t>(m_propertyHouses[square] + m_housesBeingBuilt[square]));
}

// Carries out the plan: levels, bank stock and cash are all updated in this one call. If there is
// no builder, no open plan or not enough cash, the plan is closed and none of these change.
bool Game::doBuilding(bool useFreeHouse) {
    Player* builder = getBuildingPlayer();
    if (builder == nullptr || !m_buildInProgress || !builder->canAfford(m_totalBuildingCost)) {
        m_buildInProgress = 0;
        return false;
    }
    int16_t bp = m_buildingPlayer;
    bool cheatReport = false;
    if (m_buildCheatUsed && canUseBuildCheat()) {
        builder->markCheatAsUsed(Player::CheatFreeHouse, true);
        cheatReport = true;
    }
    if (useFreeHouse && !builder->isCheatAvailable(Player::CheatFreeHouse)) useFreeHouse = false;
    int32_t freeHouse = 0;
    for (int16_t s = 0; s < kNumSquares; ++s) {
        if (m_propertyOwner[s] != bp || m_housesBeingBuilt[s] == 0) continue;
        int16_t oldLevel = m_propertyHouses[s];
        int16_t newLevel = static_cast<int16_t>(oldLevel + m_housesBeingBuilt[s]);
        // Squares without a change were skipped, so a new level of -1 means newly mortgaged and an
        // old level of -1 means newly released. The reports go out before the new level is stored.
        if (newLevel == -1)
            reportPropertyState(bp, s, PropertyStateMortgaged, getPropertyMortgageValue(s));
        else if (oldLevel == -1)
            reportPropertyState(bp, s, PropertyStateUnmortgaged, getPropertyUnMortgageCost(s));
        else if (m_buildingsChangedCB)
            m_buildingsChangedCB(m_callbackListener, bp, s, oldLevel, newLevel);
        m_propertyHouses[s] = newLevel;
        // The cheat covers the dearest house price among the squares raised: with houses bought at
        // 50 and 200, 200 is taken off.
        if (useFreeHouse && m_housesBeingBuilt[s] > 0 && newLevel > 0 && getPropertyHouseCost(s) > freeHouse)
            freeHouse = getPropertyHouseCost(s);
    }
    if (m_houseLimit) {
        m_housesInBank = static_cast<int16_t>(m_housesInBank + m_pendingHouseChange);
        m_hotelsInBank = static_cast<int16_t>(m_hotelsInBank + m_pendingHotelChange);
    }
    checkMaxBuildings();
    if (useFreeHouse && freeHouse > 0) {
        m_totalBuildingCost -= freeHouse;
        builder->markCheatAsUsed(Player::CheatFreeHouse, true);
        cheatReport = true;
    }
    if (cheatReport && m_buildingCheatUsedCB) m_buildingCheatUsedCB(m_callbackListener, bp);
    // A negative total means the plan raised money. The sign is flipped and the direction
    // reversed, so a total of -75 pays the builder 75.
    if (m_totalBuildingCost > 0)
        changeMoney(bp, -1, m_totalBuildingCost, MoneyReasonBuilding);
    else
        changeMoney(-1, bp, -m_totalBuildingCost, MoneyReasonBuilding);
    m_buildInProgress = 0;
    return true;
}

// During a plan the sale is only pending and lowers the planned total. Otherwise it takes effect
// on the board at once and the money is paid out. Either way the amount raised is returned and
// mortgages stay as they are.
int32_t Game::sellAllHousesInGroup(int16_t group) {
    if (!isColourGroup(group)) return 0;
    const int16_t hotelLevel = static_cast<int16_t>(m_housesPerHotel + 1);
    int32_t money = 0;
    if (m_buildInProgress) {
        for (int16_t s = 0; s < kNumSquares; ++s) {
            if (groupOf(s) != group || m_propertyOwner[s] != m_buildingPlayer) continue;
            int16_t p = static_cast<int16_t>(m_propertyHouses[s] + m_housesBeingBuilt[s]);
            if (p <= 0) continue;
            if (m_houseLimit) {
                // A hotel goes back as one hotel, without the houses it once replaced.
                if (p == hotelLevel)
                    ++m_pendingHotelChange;
                else
                    m_pendingHouseChange = static_cast<int16_t>(m_pendingHouseChange + p);
            }
            int32_t price = getPropertyHouseCost(s);
            int16_t k = m_housesBeingBuilt[s];
            if (k > 0) {
                // On a square mortgaged before the plan, the first planned step lifted the
                // mortgage and is kept. With a difference of 3 from level -1, two houses are
                // refunded and a difference of 1 leaves the square bare.
                if (m_propertyHouses[s] == -1) {
                    money += (k - 1) * price;
                    m_housesBeingBuilt[s] = 1;
                } else {
                    money += k * price;
                    m_housesBeingBuilt[s] = 0;
                }
            }
            int16_t q = static_cast<int16_t>(m_propertyHouses[s] + m_housesBeingBuilt[s]);
            // What remains stood on the board before the plan and sells at half price. Houses
            // already sold in the plan are not counted twice: 3 built with a difference of -1
            // leaves 2 to sell, and the difference becomes -3.
            if (q > 0) {
                money += q * (price >> 1);
                m_housesBeingBuilt[s] = static_cast<int16_t>(-m_propertyHouses[s]);
            }
        }
        m_totalBuildingCost -= money;
    } else {
        int16_t lastOwner = kNoOwner;
        for (int16_t s = 0; s < kNumSquares; ++s) {
            if (groupOf(s) != group) continue;
            // The whole sum goes to the owner of the group's last square in board order, which
            // relies on the group having a single owner.
            lastOwner = m_propertyOwner[s];
            int16_t level = m_propertyHouses[s];
            if (level <= 0) continue;
            // A hotel counts as m_housesPerHotel + 1 houses. With 4 per hotel and a price of 50,
            // it brings 5 * 25 = 125.
            money += level * (getPropertyHouseCost(s) >> 1);
            if (m_houseLimit) {
                if (level > m_housesPerHotel)
                    ++m_hotelsInBank;
                else
                    m_housesInBank = static_cast<int16_t>(m_housesInBank + level);
            }
            m_propertyHouses[s] = 0;
        }
        changeMoney(-1, lastOwner >= 0 ? lastOwner : -1, money, MoneyReasonBuilding);
    }
    checkMaxBuildings();
    return money;
}

// Works from the levels on the board alone and ignores any open plan, so it gives what an
// immediate sale would raise.
int32_t Game::getTotalMoneyForSellingAllBuildingsInGroup(int16_t group) const {
    if (!isColourGroup(group)) return 0;
    int32_t money = 0;
    for (int16_t s = 0; s < kNumSquares; ++s)
        if (groupOf(s) == group && m_propertyHouses[s] > 0)
            money += m_propertyHouses[s] * (getPropertyHouseCost(s) >> 1);
    return money;
}

int16_t Game::getHousesInBank() const {
    // The pending change counts only while the plan is open. After a commit it is already part of
    // the stock, and adding it again would count it twice.
    return m_buildInProgress ? static_cast<int16_t>(m_housesInBank + m_pendingHouseChange) : m_housesInBank;
}

int16_t Game::getHotelsInBank() const {
    return m_buildInProgress ? static_cast<int16_t>(m_hotelsInBank + m_pendingHotelChange) : m_hotelsInBank;
}

// Rebuilds the stock from the maximum and the levels on the board, whatever the counters held
// before. A hotel takes one hotel and no houses; squares with 3 and 2 houses take 5 houses.
void Game::updateBuildingsInBank() {
    if (m_houseLimit) {
        m_housesInBank = m_maxHousesInBank;
        m_hotelsInBank = m_maxHotelsInBank;
        for (int16_t s = 0; s < kNumSquares; ++s) {
            int16_t level = m_propertyHouses[s];
            if (level > m_housesPerHotel)
                --m_hotelsInBank;
            else if (level > 0)
                m_housesInBank = static_cast<int16_t>(m_housesInBank - level);
        }
    }
    checkMaxBuildings();
}
