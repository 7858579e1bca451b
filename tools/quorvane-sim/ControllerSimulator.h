#pragma once
// Whole games through the game controller, as the application runs them but with no screens and no graphics:
// each game is set up in the controller's shared set-up record and started with the start event, then stepped
// in fixed frames (the controller's frame step, then the screen manager's), to the end of the game or the cap.
//
// Seat 0 (and in every other game seat 2 too, handing the device over between them) is a scripted person who
// answers every dialog, throws the dice from the dock or with a finger (weak throws too), touches squares in his
// own turn and, to manage his properties, in a computer's, pauses and resumes, picks his square with the roll
// cheat, ends turns, pays or dodges rent, buys what he can afford with a cushion to spare, bids in auctions,
// trades and builds (ScriptedHuman), gets out of jail, asks for autosell when short, and in table-top games
// resigns when a game drags on. He presses only dock buttons the last dock update enabled. Games vary by their
// number: every fourth is a table-top game, odd ones have the cheats and the end-turn timer on; auctions give
// one bid each and open bidding in turn, and are off in every fifth game. Without a human the rules would end a
// game at once, so a game of computer players alone is hosted as a network game that no other device joins.
//
// The controller, the screen manager and the options are process-wide: one ControllerSimulator at a time.

#include <cstdint>
#include <map>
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

    // humanSeat: the seat the scripted person always plays, or -1 for computer players only (then there is no
    // second human either).
    ControllerSimulator(const SimOptions& options, std::vector<uint8_t> rulesPack, int humanSeat);
    ~ControllerSimulator();
    ControllerSimulator(const ControllerSimulator&) = delete;
    ControllerSimulator& operator=(const ControllerSimulator&) = delete;

    bool ready() const { return m_ready; }
    const std::string& error() const { return m_error; }
    // Plays game number index (0-based) of the run; its random numbers depend only on the seed and index.
    GameResult playGame(int index);
    // With --resume the first game is the newest saved one, loaded from the load screen: whether that worked,
    // its turn and whether the loaded game saves to the bytes stored for it.
    bool resumed() const { return m_resumed; }
    int resumedTurn() const { return m_resumedTurn; }
    bool resumedIdentical() const { return m_identical; }
    const SimSummary& summary() const { return m_summary; }
    int levelOfSeat(int seat) const;
    int humanSeat() const { return m_humanSeat; }
    long frames() const { return m_frames; }
    // How often the controller answered each event id, over the whole run.
    const std::map<uint32_t, long>& answers() const;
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
    bool m_resumed = false;
    bool m_identical = false;
    int m_resumedTurn = 0;
};

}  // namespace quorvane_sim
