#pragma once
// The checks a game must pass after every turn: money is conserved except for what the bank pays out or takes
// in, the bank's stock equals a recount of the buildings on the board, no square belongs to an eliminated player
// or waits for an auction, no building plan or trade is left open, an eliminated player holds no card, and a
// move that passed or reached Go was paid for it.
// The headless simulator and the game program (--check-rules) both run them; they read the rules alone.

#include <cstdint>
#include <string>

class NetGame;

namespace quorvane_rules {

class Invariants {
public:
    explicit Invariants(NetGame& game) : m_game(game) {}

    // Where violations are counted (the game being played), or null for nowhere: the count goes up by one for
    // each, and the first one's text ("turn T: what") is kept.
    void setCounter(int* violations, std::string* firstViolation) {
        m_violations = violations;
        m_firstViolation = firstViolation;
    }
    void violation(const char* what, int turn);

    // A money report of the rules: the bank's payments and takings change the expected total.
    void explain(int16_t from, int16_t to, int32_t amount, int32_t reason);
    // Cash plus what players in debt owe a player still in the game.
    int64_t total() const;
    void resync() { m_expectedTotal = total(); }
    // A move of the player ended (a roll's or a card's): when it passed or reached Go, the house rules' Go money
    // for it must be reported to him before the next move or check. A game without a board calls it after each
    // move, before it pays what the move earns.
    void moveEnded(int16_t player, int turn);
    // planOpen: a person is managing his properties, whose building plan stays open until he leaves.
    void check(int turn, bool planOpen = false);

private:
    NetGame& m_game;
    int* m_violations = nullptr;
    std::string* m_firstViolation = nullptr;
    int64_t m_expectedTotal = 0;
    // The Go money a finished move still waits for, and whose; -1 for none.
    int16_t m_goDueTo = -1;
    int32_t m_goDue = 0;
    int m_goDueTurn = 0;
    void settleGoDue();
};

}  // namespace quorvane_rules
