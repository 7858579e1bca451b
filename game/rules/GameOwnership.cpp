// Who owns what: owners, group queries, mortgages, dealing at the start and the price memory.

#include "engine/core/PxUtil.h"
#include "game/rules/Game.h"

// Keeps the owner and building level of each square and answers questions about them. Level -1
// means mortgaged, 0 bare, and a level above m_housesPerHotel a hotel. Owner changes made here go
// through setPlayerAsPropertyOwner, which tells the listener, while setupStartingProperties deals
// squares at random. The group queries hold no totals of their own: they scan the board on each
// call, so they follow every change of owner or level at once. A negative square number stands for
// a jail card, whose holder is found by asking the players.
int16_t Game::getPropertyOwner(int16_t square) const {
    if (square < 0) {
        // The complement maps -1 to deck 0 and -2 to deck 1; other negative numbers have no owner.
        int16_t deck = static_cast<int16_t>(~square);
        if (deck != 0 && deck != 1) return kNoOwner;
        for (int16_t i = 0; i < m_numPlayers && i < kMaxPlayers; ++i)
            if (getPlayer(i)->hasGetOutOfJailFreeCard(deck)) return i;
        return kNoOwner;
    }
    return validSquare(square) ? m_propertyOwner[square] : kNoOwner;
}

int16_t Game::getPropertyGroupID(int16_t square) const {
    if (square < 0) return kGetOutOfJailCardGroup;
    return groupOf(square);
}

// Returns the level it was given even when the square is invalid and nothing was stored.
int16_t Game::setPropertyHouses(int16_t square, int16_t level) {
    if (validSquare(square)) m_propertyHouses[square] = level;
    return level;
}

// Refuses while buildings stand, since the level shares its field with the mortgage mark. The
// result says whether the square is now mortgaged, so lifting a mortgage also returns false.
bool Game::setPropertyAsMortgaged(int16_t square, uint8_t mortgaged) {
    if (!validSquare(square) || m_propertyHouses[square] > 0) return false;
    m_propertyHouses[square] = mortgaged ? -1 : 0;
    return m_propertyHouses[square] == -1;
}

int32_t Game::getPropertyUnMortgageCost(int16_t square) const {
    int32_t v = getPropertyMortgageValue(square);
    // Integer division drops the fraction: with a divider of 10, a value of 60 costs 66 and one of
    // 55 costs 60. Divider 0 means no interest.
    return m_unmortgageInterestDivider != 0 ? v + v / m_unmortgageInterestDivider : v;
}

void Game::setPlayerAsPropertyOwner(int16_t owner, int16_t square) {
    if (!validSquare(square)) return;
    int16_t previous = m_propertyOwner[square];
    m_propertyOwner[square] = owner;
    // The new owner is already stored when the listener runs, so the old one has to be passed
    // along. Setting the same owner again is not reported.
    if (m_propertyChangedHandsCB && previous != owner) m_propertyChangedHandsCB(m_callbackListener, square, previous);
}

void Game::playercb_BuyProperty(int16_t player, int16_t square, uint8_t bought) {
    if (bought) setPlayerAsPropertyOwner(player, square);
    // The choice ends whether or not the player bought. Only the owner is set here; no price is
    // charged.
    m_playerHasChoiceToBuy = 0;
}

void Game::setPricePaidForProperty(int16_t square, int32_t price, int16_t) {
    if (!validSquare(square)) return;
    m_pricePaidForProperty[square] = price;
    // A newly recorded price starts the count of turns owned afresh.
    m_propertyTurnsOwned[square] = 0;
}

void Game::setupStartingProperties() {
    int16_t n = m_startingProperties;
    if (n < 1 || m_numPlayers < 1) return;
    // Starts at a random square and walks on to the first ownable one without an owner. Stopping
    // after kNumSquares steps makes it end with -1 when nothing is free.
    auto pickFree = [&]() -> int16_t {
        int16_t s = static_cast<int16_t>(pellix::PxUtil::getRandom(kNumSquares));
        for (int tries = 0; tries < kNumSquares; ++tries) {
            if (groupOf(s) >= 1 && m_propertyOwner[s] == kNoOwner) return s;
            s = static_cast<int16_t>((s + 1) % kNumSquares);
        }
        return -1;
    };
    if (n == kDealAllProperties) {
        // Only squares that can be owned are counted: a group-0 square is never free, so counting it would
        // leave the last passes without a square to deal.
        int c = 0;
        for (int16_t s = 0; s < kNumSquares; ++s)
            if (groupOf(s) >= 1) ++c;
        // Whole rounds only: 28 squares among 3 players give 9 rounds, which leaves 1 square for
        // the loop below.
        int k = c / m_numPlayers;
        for (int pass = 0; pass < k; ++pass)
            for (int16_t p = 0; p < m_numPlayers; ++p) {
                int16_t s = pickFree();
                if (s >= 0) setPlayerAsPropertyOwner(p, s);
            }
        // The leftover squares go round from a random player, so the first player is not favoured.
        int16_t p = static_cast<int16_t>(pellix::PxUtil::getRandom(m_numPlayers));
        for (int16_t s = 0; s < kNumSquares; ++s) {
            if (groupOf(s) >= 1 && m_propertyOwner[s] == kNoOwner) {
                setPlayerAsPropertyOwner(p, s);
                p = static_cast<int16_t>((p + 1) % m_numPlayers);
            }
        }
        return;
    }
    for (int pass = 0; pass < n; ++pass)
        for (int16_t p = 0; p < m_numPlayers; ++p) {
            int16_t s = pickFree();
            // Unlike the full deal, these squares go through Player::buyProperty. Once nothing is
            // free, the remaining turns do nothing.
            if (s >= 0) getPlayer(p)->buyProperty(s);
        }
}

// --- group queries ---

int16_t Game::getNumberOfPropertiesInGroup(int16_t g) const {
    // The jail cards form a group without squares, one card per deck, so the scan would find none.
    if (g == kGetOutOfJailCardGroup) return 2;
    int16_t n = 0;
    for (int16_t s = 0; s < kNumSquares; ++s)
        if (groupOf(s) == g) ++n;
    return n;
}

int16_t Game::numberOfGroupOwnedByPlayer(int16_t g, int16_t player) const {
    int16_t n = 0;
    for (int16_t s = 0; s < kNumSquares; ++s)
        if (groupOf(s) == g && m_propertyOwner[s] == player) ++n;
    return n;
}

// Squares without an owner count as not owned by the player, so this and
// numberOfGroupOwnedByPlayer add up to the group's size.
int16_t Game::numberOfGroupNotOwnedByPlayer(int16_t g, int16_t player) const {
    int16_t n = 0;
    for (int16_t s = 0; s < kNumSquares; ++s)
        if (groupOf(s) == g && m_propertyOwner[s] != player) ++n;
    return n;
}

// A group without squares gives true, so callers that may meet one must check its size first.
bool Game::doesPlayerOwnGroup(int16_t g, int16_t player) const {
    for (int16_t s = 0; s < kNumSquares; ++s)
        if (groupOf(s) == g && m_propertyOwner[s] != player) return false;
    return true;
}

bool Game::doesOnePlayerOwnGroup(int16_t g) const {
    bool first = true;
    int16_t owner = kNoOwner;
    for (int16_t s = 0; s < kNumSquares; ++s) {
        if (groupOf(s) != g) continue;
        if (first) {
            owner = m_propertyOwner[s];
            // An unowned first square settles it; otherwise a group with no owner at all would
            // pass as held by one.
            if (owner == kNoOwner) return false;
            first = false;
        } else if (m_propertyOwner[s] != owner) {
            return false;
        }
    }
    return true;
}

int16_t Game::numberOfPlayersThatOwnGroup(int16_t g) const {
    // Marks owners already counted, so a player with several squares of the group counts once.
    bool seen[kMaxPlayers] = {};
    int16_t n = 0;
    for (int16_t s = 0; s < kNumSquares; ++s) {
        int16_t o = m_propertyOwner[s];
        if (groupOf(s) == g && o >= 0 && o < kMaxPlayers && !seen[o]) {
            seen[o] = true;
            ++n;
        }
    }
    return n;
}

// First owner in board order other than the given player; with player -1 it is simply the first
// owner.
int16_t Game::getGroupOwner(int16_t g, int16_t player) const {
    for (int16_t s = 0; s < kNumSquares; ++s) {
        int16_t o = m_propertyOwner[s];
        if (groupOf(s) == g && o >= 0 && o != player) return o;
    }
    return kNoOwner;
}

bool Game::isAnyOfGroupMortgaged(int16_t g) const {
    for (int16_t s = 0; s < kNumSquares; ++s)
        if (groupOf(s) == g && m_propertyHouses[s] == -1) return true;
    return false;
}

int16_t Game::getGroupHouses(int16_t g) const {
    int16_t n = 0;
    // Mortgaged squares are left out because their -1 would lower the sum.
    for (int16_t s = 0; s < kNumSquares; ++s)
        if (groupOf(s) == g && m_propertyHouses[s] != -1) n = static_cast<int16_t>(n + m_propertyHouses[s]);
    return n;
}

bool Game::isGroupCompletelyBuiltUp(int16_t g) const {
    for (int16_t s = 0; s < kNumSquares; ++s)
        if (groupOf(s) == g && m_propertyHouses[s] <= m_housesPerHotel) return false;
    return true;
}

int16_t Game::numberOfPropertiesOwnedByPlayer(int16_t player) const {
    int16_t n = 0;
    for (int16_t s = 0; s < kNumSquares; ++s)
        if (groupOf(s) >= 1 && m_propertyOwner[s] == player) ++n;
    return n;
}

// A hotel counts as its level: with m_housesPerHotel 4, a hotel and a square with 2 houses give 7.
int16_t Game::totalHousesBuiltByPlayer(int16_t player) const {
    int16_t n = 0;
    for (int16_t s = 0; s < kNumSquares; ++s)
        if (groupOf(s) >= 1 && m_propertyOwner[s] == player && m_propertyHouses[s] > 0)
            n = static_cast<int16_t>(n + m_propertyHouses[s]);
    return n;
}

int16_t Game::numberOfQuorvanesOwnedByPlayer(int16_t player, bool colourOnly) const {
    int16_t n = 0;
    int16_t last = colourOnly ? 8 : kNumGroups;
    // The size check keeps groups absent from the board from counting as complete. colourOnly
    // stops at group 8.
    for (int16_t g = 1; g <= last; ++g)
        if (getNumberOfPropertiesInGroup(g) > 0 && doesPlayerOwnGroup(g, player)) ++n;
    return n;
}

int16_t Game::findNextPropertyOfGroup(int16_t g, int16_t s) const {
    for (int i = 1; i <= kNumSquares; ++i) {
        // The last step, i equal to kNumSquares, comes back to s, so the only square of a group
        // finds itself. The second modulo keeps a negative s within the board.
        int16_t q = static_cast<int16_t>(((s + i) % kNumSquares + kNumSquares) % kNumSquares);
        if (groupOf(q) == g) return q;
    }
    return -1;
}

int16_t Game::findPreviousPropertyOfGroup(int16_t g, int16_t s) const {
    for (int i = 1; i <= kNumSquares; ++i) {
        int16_t q = static_cast<int16_t>(((s - i) % kNumSquares + kNumSquares) % kNumSquares);
        if (groupOf(q) == g) return q;
    }
    return -1;
}

int16_t Game::getFirstPropertyofGroup(int16_t g) const {
    for (int16_t s = 0; s < kNumSquares; ++s)
        if (groupOf(s) == g) return s;
    return -1;
}

int16_t Game::getLastPropertyofGroup(int16_t g) const {
    for (int16_t s = kNumSquares - 1; s >= 0; --s)
        if (groupOf(s) == g) return s;
    return -1;
}

int16_t Game::findPropInNextBuyableGroup(int16_t s, bool forward) const {
    if (!validSquare(s)) return -1;
    int16_t g0 = groupOf(s);
    int16_t q = s;
    for (int i = 0; i < kNumSquares; ++i) {
        q = static_cast<int16_t>((q + (forward ? 1 : -1) + kNumSquares) % kNumSquares);
        int16_t g = groupOf(q);
        // Groups 1 to 8 are accepted only at their lowest square; taking on the start group's
        // number makes the others be skipped. Walking backwards over a group on 6, 8 and 9
        // therefore returns 6. Other groups are accepted at any square.
        if (g >= 1 && g <= 8 && getFirstPropertyofGroup(g) < q) g = g0;
        if (g != g0 && g >= 1 && g <= kNumGroups) return q;
    }
    return -1;
}

int16_t Game::findPropertyOfGroupWithMostHousesBeingBuiltTo(int16_t g) const {
    int16_t best = -1;
    // Below the mortgage level of -1, so a square at -1 can still be chosen. On a tie the square
    // met first is kept.
    int16_t bestLevel = -2;
    int16_t first = findNextPropertyOfGroup(g, 0);
    if (first < 0) return -1;
    int16_t q = first;
    do {
        int16_t level = getHousesBeingBuiltTo(q);
        if (level > bestLevel) {
            best = q;
            bestLevel = level;
        }
        // The search wraps round the board, so the loop ends on returning to the first square, at
        // once for a group of one.
        q = findNextPropertyOfGroup(g, q);
    } while (q != first && q >= 0);
    return best;
}
