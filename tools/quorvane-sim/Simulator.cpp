/*
 * Plays whole games among computer players on one NetGame, with no screens. playGame seeds the
 * random numbers, sets up the seats and repeats a turn, a board check and, if asked for, a save
 * check until one player is left or the turn cap is reached. Within a turn the player's chosen
 * action drives the dice, the move, the square's effect, auctions and bankruptcy. Impl holds the
 * game and points into the Simulator's options and summary, so counts add up over all games. The
 * rules pack must load before the game is initialised, and the violation counter must be set
 * before a turn is played.
 */
#include "tools/quorvane-sim/Simulator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/PxUtil.h"
#include "game/net/NetGame.h"
#include "game/rules/RulePackHeader.h"
#include "services/content/ContentManager.h"
#include "tools/rule-invariants/Invariants.h"

namespace quorvane_sim {

using quorvane_rules::Invariants;

namespace {
constexpr int kDecisionsPerTurn = 400;  // a turn that asks for more is broken: it is ended and counted
constexpr int kAuctionRounds = 200;
}  // namespace

Spread spreadOf(std::vector<double> values) {
    Spread s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // An even count averages the two middle values: 1, 2, 3, 10 gives (2 + 3) / 2 = 2.5.
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    // With 10 values (90 + 9) / 10 = 9, so the ninth smallest, index 8; with 11 it is 108 / 10 =
    // 10, index 9. An empty list would wrap the index below zero, hence the early return above.
    s.p90 = values[(9 * n + 9) / 10 - 1];  // the nearest rank: the ceiling of 0.9 n
    s.max = values.back();
    return s;
}

bool loadRulesPack(NetGame& game, const std::vector<uint8_t>& pack, std::string& error) {
    // The header is read first because it gives the version and the offset where the rule set
    // starts; everything from there to the pack's end is handed over.
    RulePackHeader header;
    if (!header.read(pack.data(), pack.size(), error)) return false;
    if (!game.loadRuleSet(header.version, reinterpret_cast<const char*>(pack.data() + header.ruleSetOffset),
                          pack.size() - header.ruleSetOffset)) {
        error = game.ruleSetError();
        return false;
    }
    return true;
}

struct Simulator::Impl {
    NetGame game;
    std::vector<uint8_t> pack;
    // Set only while playGame runs, since it points to that call's local result.
    GameResult* result = nullptr;
    SimSummary* summary = nullptr;
    const SimOptions* options = nullptr;

    // Declared after game because it is built from a reference to it, and members are constructed
    // in declaration order.
    Invariants inv{game};

    void violation(const char* what, int turn) { inv.violation(what, turn); }

    static void onMoney(void* listener, int16_t from, int16_t to, int32_t amount, int32_t reason) {
        // The listener is the Impl that playGame registers before it sets this callback.
        auto* self = static_cast<Impl*>(listener);
        self->inv.explain(from, to, amount, reason);
        // A reason outside the table is still explained to the invariants but not summed. The
        // amount is widened before it is negated, so even the smallest int32_t cannot overflow;
        // -500 adds 500.
        if (reason >= 0 && reason < static_cast<int32_t>(self->summary->paidByReason.size()))
            self->summary->paidByReason[static_cast<size_t>(reason)] += amount < 0 ? -int64_t(amount) : amount;
    }

    // A move ended (the roll's or a card's): what the board's walk pays on the way, paid here, before the square
    // does anything.
    void moveEnded(Player& p) {
        inv.moveEnded(p.getId(), game.getCurrentTurn());
        if (options->payGoMoney) game.payGoMoneyForMove(p.getId());
    }

    void resync() { inv.resync(); }
    void check(int turn) { inv.check(turn); }

    void land(int16_t square) {
        if (Game::validSquare(square)) ++summary->landings[square];
    }

    void auction(int16_t square, long& decisions) {
        Game& g = game;
        std::array<int32_t, kMaxPlayers> cashBefore{};
        // Cash is noted before the bidding, because the summary judges a winner rich by what he
        // held then, not by what is left after paying.
        for (int16_t k = 0; k < g.m_numPlayers && k < kMaxPlayers; ++k) cashBefore[k] = g.getPlayer(k)->getMoney();
        g.initAuction(square);
        for (int round = 0; round < kAuctionRounds; ++round) {
            bool anyBid = false;
            for (int16_t k = 0; k < g.m_numPlayers; ++k) {
                // Bidding goes round from the first bidder: with four players and first bidder 2,
                // the order is 2, 3, 0, 1.
                int16_t b = static_cast<int16_t>((g.m_auctionFirstBidder + k) % g.m_numPlayers);
                if (g.getPlayerAuctionBid(b) < 0) continue;
                // The last bidder left is not asked again once he holds the highest bid, so he
                // cannot raise against himself.
                if (g.getNumberOfPlayersLeftInAuction() <= 1 && g.getPlayerIDWithMaxAuctionBid() == b) continue;
                int32_t before = g.getPlayerAuctionBid(b);
                ++decisions;
                g.getPlayer(b)->aiMakeAuctionBid();
                if (g.getPlayerAuctionBid(b) > before) anyBid = true;
            }
            // A full round without a raise ends the auction, and the one-bid setting allows a
            // single round; kAuctionRounds bounds the rest.
            if (!anyBid || g.m_auctionSetting == AuctionOneBidEach) break;
        }
        const int16_t winner = g.completeAuction();
        ++summary->auctions;
        const int32_t list = g.getPropertyCost(square);
        // A bid of 300 on a list price of 200 is recorded as 1.5. The list price must be positive
        // because it is the divisor.
        if (winner >= 0 && winner < kMaxPlayers && cashBefore[winner] >= kRichBeforeAuction && list > 0)
            summary->richWinnerBidOverList.push_back(double(g.getCurrentMaxAuctionBid()) / list);
        g.cancelAuction();
    }

    // Settles a player who is still in debt at the end of his turn, then auctions what went back to the bank.
    void bankrupt(Player& p, long& decisions) {
        Game& g = game;
        p.goBankrupt(0);
        resync();
        // Each search continues from the square just auctioned, and a negative result ends the
        // loop.
        for (int16_t s = g.findNextPropertyForAuction(0); s >= 0; s = g.findNextPropertyForAuction(s))
            auction(s, decisions);
        // Squares nobody bid for go back to the bank.
        for (int16_t s = 0; s < kNumSquares; ++s)
            if (g.m_propertyOwner[s] == kOwnerAuction) g.setPlayerAsPropertyOwner(kNoOwner, s);
    }

    void afterMove(Player& p) {
        Game& g = game;
        // A card can move the player to a square with an action of its own, so the loop looks
        // again: a card to an owned square takes one pass for the card and a second for the rent.
        // A player the card jailed stops here, without Go money for that move.
        for (int follow = 0; follow < 4; ++follow) {
            AfterMoveAction a = g.getAfterMoveAction();
            if (a == AfterMovePayRent) {
                g.payRent(0, &p);
            } else if (a == AfterMoveCardDeck0 || a == AfterMoveCardDeck1) {
                g.currentPlayerHandleLastCard();
                int32_t type = g.getLastCardType();
                if (type >= CardTypeAdvanceTo && type <= CardTypeGoBack && !p.isInJail()) {
                    moveEnded(p);
                    continue;
                }
            }
            break;
        }
    }

    // One call of nextTurn: the player's decisions until he ends the turn or rolls a second time.
    void turn(long& decisions) {
        Game& g = game;
        int16_t id = g.nextTurn();
        Player& p = *g.getPlayer(id);
        bool rolled = false;
        for (int k = 0; k < kDecisionsPerTurn; ++k) {
            ++decisions;
            int32_t a = p.aiDoTurn();
            if (a == ActionRoll) {
                if (rolled) break;  // doubles: nextTurn hands him the dice again
                rolled = true;
                g.rollDice();
                // A player who stays in jail has not moved, so nothing is counted as a landing,
                // but he may still take other decisions.
                if (g.settleJailRoll() == JailRoll::Stays) continue;
                g.moveCurrentPlayer();
                moveEnded(p);
                afterMove(p);
                // Where the move ended: after the cards it drew and a trip to jail.
                ++summary->moves;
                land(p.getPosition());
            } else if (a == ActionDecline) {
                if (g.m_auctionSetting != AuctionOff) auction(p.getPosition(), decisions);
                g.setPlayerHaveChoiceToBuyProperty(false);
            } else if (a == ActionTradeOffered) {
                g.cancelTrade();  // no human here to answer
            } else if (a == ActionEndTurn) {
                break;
            } else if (k == kDecisionsPerTurn - 1) {
                violation("turn did not end", g.getCurrentTurn());
            }
        }
        if (g.isTradeInProgress()) g.cancelTrade();
        // Cash may be negative during the turn; only what is still owed after the last decision
        // makes him bankrupt.
        if (p.getMoney() < 0) bankrupt(p, decisions);
    }
};

Simulator::Simulator(const SimOptions& options, std::vector<uint8_t> rulesPack) : m_impl(new Impl), m_options(options) {
    ContentManager::getInstance();  // the installed content the games are set up with and checked against
    // Kept for the simulator's lifetime because checkSave loads it into a new game each time.
    m_impl->pack = std::move(rulesPack);
    m_impl->summary = &m_summary;
    // Points to the member copy, as the caller's options may be gone when playGame runs.
    m_impl->options = &m_options;
    m_ready = loadRulesPack(m_impl->game, m_impl->pack, m_error) && m_impl->game.init();
}

Simulator::~Simulator() {
    delete m_impl;
}

const NetGame& Simulator::game() const {
    return m_impl->game;
}

int Simulator::levelOfSeat(int seat) const {
    // With levels {3, 1}, seat 0 gets 3 and seats 1 to 3 get 1; a level of 7 is clamped to 3.
    if (m_options.levels.empty()) return 2;
    size_t i = std::min(static_cast<size_t>(seat), m_options.levels.size() - 1);
    return std::clamp(m_options.levels[i], 0, 3);
}

void Simulator::checkSave(int turn) {
    Impl& m = *m_impl;
    std::vector<char> first(3900), second(3900);
    first.resize(m.game.saveGame(first.data(), first.size(), 5, 0));
    NetGame fresh;
    std::string error;
    // Each step runs only if the one before succeeded, and the load must consume exactly the bytes
    // saved.
    bool ok = !first.empty() && loadRulesPack(fresh, m.pack, error) && fresh.init() &&
              fresh.loadGame(first.data(), first.size(), 5, 0) == first.size();
    if (ok) second.resize(fresh.saveGame(second.data(), second.size(), 5, 0));
    if (!ok || second != first) m.violation("saved game does not load back to the same bytes", turn);
}

GameResult Simulator::playGame(int index) {
    GameResult r;
    Impl& m = *m_impl;
    NetGame& g = m.game;
    m.result = &r;
    m.inv.setCounter(&r.violations, &r.firstViolation);
    // Unsigned arithmetic wraps, so any seed is valid. Seed 1 gives 2654435762 for game 0 and
    // 2654476265 for game 1, and a single game can be replayed without those before it.
    pellix::PxUtil::seedRandom(m_options.seed * 2654435761u + static_cast<uint32_t>(index) * 40503u + 1u);
    // Callbacks stay off until the game has started, so money moved during set-up does not reach
    // onMoney.
    g.setCallbackListener(nullptr);
    g.setMoneyChangedHandsCB(nullptr);
    g.setNumberOfPlayers(static_cast<int16_t>(std::clamp(m_options.players, 2, 4)));
    for (int16_t i = 0; i < kMaxPlayers; ++i) {
        Player* p = g.getPlayer(i);
        p->setAsHuman(0);
        p->setAILevel(levelOfSeat(i));
        // A distinct classic token per seat, as the set-up screen hands out.
        const auto token =
            static_cast<uint32_t>(ContentManager::getTokenPackForZeriradToken(static_cast<unsigned long>(i)));
        p->setPieceID(token);
        p->setPieceIDActual(token);
        p->setPieceIDOriginalZerirad(token);
    }
    g.setStartingPlayer(0);
    g.startGame();
    g.setCallbackListener(&m);
    g.setMoneyChangedHandsCB(Impl::onMoney);
    m.resync();

    int turns = 0;
    // The rules call a game without humans over at once; here it runs until one player is left.
    auto over = [&g] { return g.getNumberOfPlayersLeft() <= 1; };
    for (; turns < m_options.turnCap && !over(); ++turns) {
        m.turn(r.decisions);
        m.check(turns);
        if (m_options.checkSaves) checkSave(turns);
    }
    r.turns = turns;
    // Asked of the board rather than the turn count: a game decided on its last allowed turn
    // counts as finished.
    r.capped = !over();
    r.winner = -1;
    for (int16_t i = 0; i < g.m_numPlayers && !r.capped; ++i)
        if (!g.getPlayer(i)->isEliminatedFromGame()) r.winner = i;
    g.setMoneyChangedHandsCB(nullptr);
    g.endGame(false, false);

    if (r.capped)
        ++m_summary.capped;
    else
        ++m_summary.finished;
    m_summary.violations += r.violations;
    if (r.winner >= 0 && r.winner < 4) {
        ++m_summary.winsBySeat[r.winner];
        ++m_summary.winsByLevel[levelOfSeat(r.winner)];
    }
    m_summary.totalTurns += r.turns;
    m_summary.decisions += r.decisions;
    m.result = nullptr;
    // The counter pointed into r, which ends with this call.
    m.inv.setCounter(nullptr, nullptr);
    return r;
}

}  // namespace quorvane_sim
