// One auction at a time under the auction house rule. Bids are signed: a bidder in debt stores his negative
// cash, which can never lead.

#include "game/rules/Game.h"

bool Game::initAuction(int16_t square) {
    m_auctionProperty = square;
    clearAuctionBids();
    // The seat after the current player opens the bidding, wrapping at the table's end: with 4
    // players and current player 3, (3 + 1) % 4 gives seat 0. The test for zero players keeps the
    // modulo from dividing by zero.
    m_auctionFirstBidder = m_numPlayers > 0 ? static_cast<int16_t>((m_currentPlayer + 1) % m_numPlayers) : 0;
    if (m_auctionFirstBidder < 0) m_auctionFirstBidder = 0;
    m_auctionInProgress = 1;
    return true;
}

void Game::cancelAuction() {
    m_auctionInProgress = 0;
    clearAuctionBids();
    m_playerHasChoiceToBuy = 0;
}

void Game::clearAuctionBids() {
    m_auctionLeader = -1;
    m_maxAuctionBid = 0;
    m_auctionWinnerDetermined = 0;
    m_auctionIsTie = 0;
    // A bid of -1 marks a seat as out of the auction, while 0 means it is in but has not bid. The
    // winner search and the count of players left both rely on this difference.
    for (int16_t i = 0; i < kMaxPlayers; ++i)
        m_auctionBid[i] = (i >= m_numPlayers || getPlayer(i)->isEliminatedFromGame()) ? -1 : 0;
}

int32_t Game::setPlayerAuctionBid(int16_t player, int32_t bid) {
    if (player < 0 || player >= kMaxPlayers) return -1;
    Player* p = getPlayer(player);
    if (!p->canAfford(bid)) bid = p->getMoney();
    m_auctionBid[player] = bid;
    // Under the one-bid rule a negative bid may be the last one awaited, so it must trigger the
    // count too.
    if (bid > 0 || m_auctionSetting == AuctionOneBidEach) {
        m_auctionWinnerDetermined = 0;
        determineCurrentAuctionWinner();
    }
    return bid;
}

int16_t Game::determineCurrentAuctionWinner() {
    int16_t n = m_numPlayers < kMaxPlayers ? m_numPlayers : static_cast<int16_t>(kMaxPlayers);
    if (n <= 0) return m_auctionLeader;
    if (m_auctionSetting == AuctionOneBidEach) {
        // A zero from a player still in the game means his bid is outstanding. Returning here
        // leaves the winner undetermined.
        for (int16_t i = 0; i < n; ++i)
            if (!getPlayer(i)->isEliminatedFromGame() && m_auctionBid[i] == 0) return -1;
    }
    // The double modulo also brings a negative seat into range: -1 with 4 players becomes 3.
    int16_t first = static_cast<int16_t>(((m_auctionFirstBidder % n) + n) % n);
    auto at = [&](int k) { return static_cast<int16_t>((first + k) % n); };

    int16_t best = first;
    // The strict comparison in bidding order leaves equal bids with the earlier bidder.
    for (int k = 1; k < n; ++k)
        if (m_auctionBid[at(k)] > m_auctionBid[best]) best = at(k);
    int16_t second = best == first ? at(1) : first;
    for (int k = 1; k <= n; ++k) {
        int16_t q = at(k);
        if (q != best && m_auctionBid[q] > m_auctionBid[second] && !getPlayer(q)->isEliminatedFromGame()) second = q;
    }
    m_auctionWinnerDetermined = 1;

    int32_t b = m_auctionBid[best];
    int32_t s = second == best ? -1 : m_auctionBid[second];
    int32_t price;
    // With no positive bid the leader is -1 if the best is zero, or -2 if all are negative.
    if (b <= 0) {
        m_auctionLeader = b < 0 ? -2 : -1;
        price = 0;
    } else if (s == b) {
        if (m_auctionSetting == AuctionOneBidEach) {
            m_auctionLeader = -3;
            // The tied leaders go back to 0 and must bid again, and the others drop out: 80, 80,
            // 50 becomes 0, 0, -1.
            for (int16_t i = 0; i < n; ++i) {
                if (m_auctionBid[i] < b)
                    m_auctionBid[i] = -1;
                else
                    m_auctionBid[i] = 0;
            }
            m_maxAuctionBid = 0;
            return -3;
        }
        m_auctionIsTie = 1;
        m_auctionLeader = best;
        price = b;
    } else {
        m_auctionIsTie = 0;
        m_auctionLeader = best;
        if (m_auctionSetting == AuctionOpen) {
            price = b;
        } else {
            int32_t step = getMoneyDenomination(0);
            // The winner pays one step above the runner-up, capped at his own bid. With a step of
            // 10, bids of 100 and 60 cost 70, but 65 and 60 cost 65.
            price = s + step < b ? s + step : b;
        }
    }
    if (price < 0) price = 0;
    if (price > m_maxAuctionBid) m_maxAuctionBid = price;
    return m_auctionLeader;
}

int16_t Game::completeAuction() {
    // Once the flag is cleared, a repeated call cannot charge the winner again.
    if (!m_auctionInProgress) return -1;
    if (!m_auctionWinnerDetermined) determineCurrentAuctionWinner();
    m_auctionInProgress = 0;
    m_playerHasChoiceToBuy = 0;
    if (m_auctionLeader >= 0 && m_auctionLeader < kMaxPlayers) {
        changeMoney(m_auctionLeader, -1, m_maxAuctionBid, MoneyReasonAuction);
        setPricePaidForProperty(m_auctionProperty, m_maxAuctionBid, m_auctionLeader);
        setPlayerAsPropertyOwner(m_auctionLeader, m_auctionProperty);
    } else {
        setPlayerAsPropertyOwner(kNoOwner, m_auctionProperty);
    }
    return m_auctionLeader;
}

Player* Game::getPlayerWithMaxAuctionBid() {
    if (m_auctionLeader < 0 || m_auctionLeader >= kMaxPlayers) return nullptr;
    return getPlayer(m_auctionLeader);
}

int16_t Game::findNextPropertyForAuction(int16_t after) const {
    // The search wraps round the board and tests the starting square last; passing -1 starts it at
    // square 0.
    for (int i = 1; i <= kNumSquares; ++i) {
        int16_t s = static_cast<int16_t>((((after + i) % kNumSquares) + kNumSquares) % kNumSquares);
        if (m_propertyOwner[s] == kOwnerAuction) return s;
    }
    return -1;
}

int16_t Game::getNumberOfPlayersLeftInAuction() const {
    int16_t left = 0;
    for (int16_t i = 0; i < m_numPlayers && i < kMaxPlayers; ++i)
        if (m_auctionBid[i] != -1) ++left;
    return left;
}
