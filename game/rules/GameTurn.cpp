// Turn flow: who starts and moves next, the dice, the move and what the square landed on calls for.

#include "engine/core/PxUtil.h"
#include "game/rules/Game.h"

// Runs a game from setup through its turns to the winner. A turn builds on nextTurn, a roll that
// ends in finishDiceRoll, moveCurrentPlayer and then getAfterMoveAction, which share the current
// player, the last roll and the doubles state. setStartingPlayer makes the seat before the chosen
// one current, so that the first nextTurn steps onto it: with four players, choosing 0 makes 3
// current.
int16_t Game::setStartingPlayer(int16_t p) {
    m_currentPlayer = (p == 0) ? static_cast<int16_t>(m_numPlayers - 1) : static_cast<int16_t>(p - 1);
    m_previousPlayer = m_currentPlayer;
    return p;
}

void Game::startGame() {
    m_gameInProgress = 0;
    m_genericTutorialsEnabled = 0;
    m_currentTurn = 0;
    m_playerHasChoiceToBuy = 0;
    for (int16_t s = 0; s < kNumSquares; ++s) {
        m_propertyHouses[s] = 0;
        m_propertyOwner[s] = groupOf(s) >= 1 ? kNoOwner : kNotOwnable;
    }
    // A valid value is kept, so a choice made by setStartingPlayer survives. -1 is allowed too:
    // the search for the next player then begins at seat 0.
    if (m_currentPlayer < -1 || m_currentPlayer >= m_numPlayers) m_currentPlayer = -1;
    m_previousPlayer = 0;
    for (int16_t i = 0; i < m_numPlayers && i < kMaxPlayers; ++i) getPlayer(i)->startGame();
    m_lastRoll = 0;
    m_doublesCount = 0;
    m_isDoubles = 0;
    m_lastRollWasCheat = 0;
    m_randomSeed = pellix::PxUtil::genRandomSeed();
    m_lastDeck = -1;
    m_lastCard[0] = m_lastCard[1] = -1;
    m_getOutOfJailCardOut[0] = m_getOutOfJailCardOut[1] = 0;
    m_specialPayRentFlag = 0;
    m_lastCardHandled = 1;
    shuffleDeck();
    m_housesInBank = m_maxHousesInBank;
    m_hotelsInBank = m_maxHotelsInBank;
    clearPendingBuild();
    m_buildInProgress = 0;
    clearAuctionBids();
    m_auctionInProgress = 0;
    cancelTrade();
    for (int s = 0; s < kNumSquares; ++s) {
        m_pricePaidForProperty[s] = 0;
        m_propertyTurnsOwned[s] = 0;
    }
    // Needs the cleared owners, houses and prices from above, which would otherwise wipe out what
    // it hands out.
    setupStartingProperties();
    m_gameInProgress = 1;
    // Cleared after the starting properties are set up, so nothing done there shows in the figures
    // of the new game.
    for (int s = 0; s < kNumSquares; ++s) {
        m_propertyLandedOnCount[s] = 0;
        m_propertyTotalIncome[s] = 0;
    }
    // Only these two settings start from an empty pot; under the others the stored amount is left
    // alone.
    if (m_freeParkingMoneySetting == kFreeParkingTaxes || m_freeParkingMoneySetting == kFreeParkingTaxesAndCards)
        m_freeParkingMoney = 0;
    // Resets the dice figures of this game only; the lifetime ones in the stat record go on.
    m_currentDiceStats.reset();
}

bool Game::continueGame() {
    m_gameInProgress = 1;
    return true;
}

int16_t Game::getNextPlayerID() {
    int16_t p = m_currentPlayer;
    if (p >= 0 && p < m_numPlayers) {
        Player* cur = getPlayer(p);
        // Doubles give the same player another go, unless he is out of the game, in jail, or has
        // only just left jail.
        if (!cur->isEliminatedFromGame() && m_isDoubles && !cur->isInJail() && !cur->justLeftJail()) return p;
    }
    if (m_numPlayers <= 0) return 0;
    // Bounded: with every player eliminated the search would never end.
    for (int tries = 0; tries <= m_numPlayers; ++tries) {
        p = static_cast<int16_t>((p + 1) % m_numPlayers);
        // A current player below -1 can give a negative remainder, which must not be used as a
        // seat.
        if (p < 0) continue;
        if (!getPlayer(p)->isEliminatedFromGame()) return p;
    }
    return p < 0 ? 0 : p;
}

int16_t Game::nextTurn() {
    // Must come before m_isDoubles is cleared below, since that flag decides whether the player
    // stays on.
    int16_t n = getNextPlayerID();
    if (n == m_currentPlayer) {
        // The same player goes on: the doubles count is kept so a run of doubles can add up, and
        // neither startTurn nor the turn counter is touched.
        getCurrentPlayer()->setMovedThisTurn(false);
    } else {
        m_previousPlayer = m_currentPlayer;
        m_currentPlayer = n;
        m_doublesCount = 0;
        getPlayer(n)->startTurn();
        decayPricePaidForProperty(n);
        ++m_currentTurn;
    }
    m_specialPayRentFlag = 0;
    m_isDoubles = 0;
    m_lastRollWasCheat = 0;
    m_playerHasChoiceToBuy = 0;
    for (int16_t i = 0; i < kMaxPlayers; ++i) getPlayer(i)->recomputeChanceToLandOnProperties();
    return m_currentPlayer;
}

void Game::rollDice() {
    int16_t d1 = static_cast<int16_t>(pellix::PxUtil::getRandom(6) + 1);
    int16_t d2 = static_cast<int16_t>(pellix::PxUtil::getRandom(6) + 1);
    m_randomSeed = pellix::PxUtil::genRandomSeed();
    finishDiceRoll(d1, d2, false);
}

// Common end of every roll, whether from rollDice or with faces supplied by the caller. It stores
// the roll that the jail and move steps read afterwards.
void Game::finishDiceRoll(int16_t die1, int16_t die2, bool cheat) {
    // Faces come from the physics or from a peer; anything but 1..6 would break the move and the statistics.
    if (die1 < 1) die1 = 1;
    if (die1 > 6) die1 = 6;
    if (die2 < 1) die2 = 1;
    if (die2 > 6) die2 = 6;
    if (cheat) getCurrentPlayer()->markCheatAsUsed(Player::CheatRoll, true);
    m_lastRollWasCheat = cheat ? 1 : 0;
    m_die1 = static_cast<uint8_t>(die1);
    m_die2 = static_cast<uint8_t>(die2);
    m_lastRoll = static_cast<int16_t>(die1 + die2);
    // Cheat rolls stay out of both dice statistics, but below they count towards doubles like any
    // other.
    if (!cheat) {
        DiceStats::Types type = getCurrentPlayer()->isHuman() ? DiceStats::DiceTypeHuman : DiceStats::DiceTypeComputer;
        m_currentDiceStats.logRoll(m_lastRoll, type);
        getStatData()->m_diceStats.logRoll(m_lastRoll, type);
    }
    // Switching doubles off lasts for one roll: that roll leaves the flag and count untouched, and
    // the line after this block switches them on again.
    if (m_doublesEnabled) {
        if (die1 == die2) {
            m_isDoubles = 1;
            ++m_doublesCount;
        } else {
            m_isDoubles = 0;
        }
    }
    m_doublesEnabled = 1;
}

// Lowers the count but leaves m_isDoubles set, so it must be called only once for a roll. The dice
// statistics keep the roll.
void Game::undoDiceRoll() {
    if (m_isDoubles) --m_doublesCount;
}

int16_t Game::moveCurrentPlayer() {
    Player* p = getCurrentPlayer();
    int16_t square;
    // Too many doubles send the player to jail in place of the move, and the visit is counted for
    // the jail square.
    if (tooManyDoubles()) {
        p->gotoJail();
        square = kSquareJail;
    } else {
        square = p->move(m_lastRoll);
    }
    ++m_propertyLandedOnCount[square];
    return square;
}

// Judges by the doubles flag of the latest roll, so the dice must be finished first. It changes
// the player's jail state but does not move him.
JailRoll Game::settleJailRoll() {
    Player* p = getCurrentPlayer();
    if (!p->isInJail()) return JailRoll::NotInJail;
    if (isDoubles()) {
        p->getOutOfJail();
        return JailRoll::Leaves;
    }
    p->stayInJail();
    return JailRoll::Stays;
}

int16_t Game::undoCurrentPlayersLastMove() {
    Player* p = getCurrentPlayer();
    // The order matters here: tooManyDoubles has to be asked before undoDiceRoll lowers the count,
    // and the landing count has to be corrected before undoMove changes the position.
    if (p->isInJail() && tooManyDoubles()) p->clearJailFlag();
    if (m_propertyLandedOnCount[p->getPosition()] > 0) --m_propertyLandedOnCount[p->getPosition()];
    p->undoMove();
    undoDiceRoll();
    return p->getPosition();
}

// Does more than report: it draws cards, charges taxes, pays out free parking and sends to jail.
// Call it once per landing, or these happen again. Buying and rent are only announced through the
// result.
AfterMoveAction Game::getAfterMoveAction() {
    Player* p = getCurrentPlayer();
    int16_t s = p->getPosition();
    m_playerHasChoiceToBuy = 0;
    int16_t g = groupOf(s);
    if (g >= 1) {
        int16_t owner = m_propertyOwner[s];
        // A square owned by kOwnerAuction is offered for sale just like one without an owner.
        if (owner == kNoOwner || owner == kOwnerAuction) {
            m_playerHasChoiceToBuy = 1;
            return AfterMoveMayBuy;
        }
        if (owner == p->getId()) return AfterMoveNone;
        return AfterMovePayRent;
    }
    if (g == -2) {
        drawCard(0, p->getId(), 0);
        return AfterMoveCardDeck0;
    }
    if (g == -3) {
        drawCard(1, p->getId(), 0);
        return AfterMoveCardDeck1;
    }
    switch (s) {
        case kSquareIncomeTax:
            p->payIncomeTax(1);
            return AfterMoveIncomeTax;
        case kSquareFreeParking:
            return givePlayerFreeParkingMoney(p->getId()) ? AfterMoveFreeParking : AfterMoveNone;
        case kSquareGoToJail:
            p->gotoJail();
            return AfterMoveGoToJail;
        case kSquareLuxuryTax:
            p->payCreditCardDebt();
            return AfterMoveLuxuryTax;
        default:
            return AfterMoveNone;
    }
}

// Counts forward only. On a board of 40 squares, 35 to 5 gives -30 + 40 = 10. Equal squares give
// 0, not a full lap.
int16_t Game::computeMoveToSpaces(int16_t from, int16_t to) {
    int16_t d = static_cast<int16_t>(to - from);
    return d < 0 ? static_cast<int16_t>(d + kNumSquares) : d;
}

bool Game::isGameOver() {
    int left = 0;
    bool human = false;
    for (int16_t i = 0; i < m_numPlayers && i < kMaxPlayers; ++i) {
        Player* p = getPlayer(i);
        if (p->isEliminatedFromGame()) continue;
        ++left;
        if (p->isHuman()) human = true;
    }
    // The game goes on only while at least two players are left and one of them is human, so
    // computers do not play on alone.
    return !(left > 1 && human);
}

int16_t Game::getWinnerID() const {
    int16_t best = 0;
    int32_t bestWorth = 0;
    for (int16_t i = 0; i < m_numPlayers && i < kMaxPlayers; ++i) {
        int32_t w = getPlayer(i)->getTotalWorth();
        // Seat 0 sets the first mark, so a worth below zero can still win. On a tie the lower seat
        // wins: 900, 1500, 1500 gives player 1.
        if (i == 0 || w > bestWorth) {
            best = i;
            bestWorth = w;
        }
    }
    return best;
}

int16_t Game::setCurrentPlayerToWinner() {
    m_currentPlayer = getWinnerID();
    return m_currentPlayer;
}

void Game::endGame(bool countGame, bool chooseWinner) {
    m_gameInProgress = 0;
    if (countGame) addGamePlayed();
    if (chooseWinner) {
        // Has to precede addGameWon, which looks at the current player. From here on
        // m_currentPlayer names the winner, not whose turn it was.
        setCurrentPlayerToWinner();
        addGameWon();
    }
}

int16_t Game::getNumberOfPlayersLeft() const {
    int16_t n = 0;
    for (int16_t i = 0; i < m_numPlayers && i < kMaxPlayers; ++i)
        if (!getPlayer(i)->isEliminatedFromGame()) ++n;
    return n;
}

int16_t Game::getNumberOfHumanPlayers() {
    int16_t n = 0;
    for (int16_t i = 0; i < m_numPlayers && i < kMaxPlayers; ++i)
        if (getPlayer(i)->isHuman()) ++n;
    return n;
}

int16_t Game::getNumberOfHumanPlayersLeft() {
    int16_t n = 0;
    for (int16_t i = 0; i < m_numPlayers && i < kMaxPlayers; ++i) {
        Player* p = getPlayer(i);
        if (p->isHuman() && !p->isEliminatedFromGame()) ++n;
    }
    return n;
}

int16_t Game::numberOfPlayersOnSpace(int16_t square) {
    int16_t n = 0;
    for (int16_t i = 0; i < m_numPlayers && i < kMaxPlayers; ++i) {
        Player* p = getPlayer(i);
        // Eliminated players still have a position, so they are left out explicitly.
        if (!p->isEliminatedFromGame() && p->getPosition() == square) ++n;
    }
    return n;
}
