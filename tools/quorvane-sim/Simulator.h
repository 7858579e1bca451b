#pragma once
// Whole games of computer players with the default rules and no graphics: a small turn controller that asks
// each player for one action at a time, runs the auctions among computer players, checks the board after every
// turn and counts where tokens end their moves.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvane_sim {

struct SimOptions {
    int games = 1;
    int players = 4;
    std::vector<int> levels{2};  // by seat; the last one repeats
    uint32_t seed = 1;
    int turnCap = 5000;
    bool checkSaves = false;  // save, load into a fresh game and save again after every turn
};

struct GameResult {
    int turns = 0;
    int winner = -1;  // seat, -1 when capped
    bool capped = false;
    int violations = 0;
    std::string firstViolation;
    long decisions = 0;
};

struct SimSummary {
    int finished = 0;
    int capped = 0;
    int violations = 0;
    std::array<int, 4> winsBySeat{};
    std::array<int, 4> winsByLevel{};
    long totalTurns = 0;
    long decisions = 0;
    std::array<long, 40> landings{};
};

class Simulator {
public:
    explicit Simulator(const SimOptions& options);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    bool ready() const { return m_ready; }
    // Plays game number index (0-based) of the run; its random numbers depend only on the seed and index.
    GameResult playGame(int index);
    const SimSummary& summary() const { return m_summary; }
    int levelOfSeat(int seat) const;

private:
    void checkSave(int turn);
    struct Impl;
    Impl* m_impl;
    SimOptions m_options;
    SimSummary m_summary;
    bool m_ready = false;
};

}  // namespace quorvane_sim
