#pragma once
// Whole games through the game controller, as the application runs them but with no screens and no graphics:
// each game is set up in the controller's shared set-up record and started with the start event, then stepped
// in fixed frames (the controller's frame step, then the screen manager's), to the end of the game or the cap.
// One seat may be a scripted human, who answers every dialog, rolls and ends turns at the dock, uses a jail
// card or pays the bail, sells to cover a debt, and buys what he can afford with a cushion to spare. Without a human
// the rules would end a game at once, so a game of computer players alone is hosted as a network game that no other
// device joins. Auctions are off.
//
// The controller, the screen manager and the options are process-wide: one ControllerSimulator at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/quorvane-sim/Simulator.h"

class GameController;
class NetGame;

namespace quorvane_sim {

class ControllerSimulator {
public:
    static constexpr float kFrameSeconds = 0.1f;

    // humanSeat: the seat the scripted human plays, or -1 for computer players only.
    ControllerSimulator(const SimOptions& options, std::vector<uint8_t> rulesPack, int humanSeat);
    ~ControllerSimulator();
    ControllerSimulator(const ControllerSimulator&) = delete;
    ControllerSimulator& operator=(const ControllerSimulator&) = delete;

    bool ready() const { return m_ready; }
    const std::string& error() const { return m_error; }
    // Plays game number index (0-based) of the run; its random numbers depend only on the seed and index.
    GameResult playGame(int index);
    const SimSummary& summary() const { return m_summary; }
    int levelOfSeat(int seat) const;
    int humanSeat() const { return m_humanSeat; }
    long frames() const { return m_frames; }
    GameController& controller();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    SimOptions m_options;
    SimSummary m_summary;
    int m_humanSeat;
    bool m_ready = false;
    std::string m_error;
    long m_frames = 0;
};

}  // namespace quorvane_sim
