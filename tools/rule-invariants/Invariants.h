#pragma once
// The checks a game must pass after every turn: money is conserved except for what the bank pays out or takes
// in, the bank's stock equals a recount of the buildings on the board, no square belongs to an eliminated player
// or waits for an auction, no building plan or trade is left open, and an eliminated player holds no card.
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
    // planOpen: a person is managing his properties, whose building plan stays open until he leaves.
    void check(int turn, bool planOpen = false);

private:
    NetGame& m_game;
    int* m_violations = nullptr;
    std::string* m_firstViolation = nullptr;
    int64_t m_expectedTotal = 0;
};

}  // namespace quorvane_rules
