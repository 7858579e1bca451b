#pragma once
// The --frame-times hook: the main thread's CPU frame by frame, the drawn frames' parts, and the pointer's
// presses and releases as the game takes them.
//
// With an autoplay game the autoplay writes its game's frames through gameFrame: "frame F turn T walk W drawn D
// cpu MS layers L clear C screens S t CLOCK", a "turn T rss KB hwm KB" line as each turn starts and "end T ..." at
// the end. Without one every presented frame has a line "frame F t CLOCK drawn D cpu MS layers L clear C screens
// S". In both, CLOCK is the monotonic clock in milliseconds as the frame goes to be presented, and "touch F
// down|up X Y t CLOCK" tells each press and release of the tracked pointer, F being the frame that takes it: a
// latency bench matches its taps to the frames that answer them.
//
// Main thread only; run from the application's frame observer.

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/ShellRecord.h"

namespace Quorvane::Tools {

class FrameTimes {
public:
    // games: an autoplay game writes the frame lines (gameFrame); otherwise onFrame does.
    FrameTimes(std::string path, bool games) : m_path(std::move(path)), m_games(games) {}
    ~FrameTimes();
    FrameTimes(const FrameTimes&) = delete;
    FrameTimes& operator=(const FrameTimes&) = delete;

    // False when the file cannot be written.
    bool open();
    // One presented frame (numbered from 1), after the view drew it.
    void onFrame(uint64_t frame);
    // A frame of the autoplay's game in play; the turn's memory when the turn is new.
    void gameFrame(uint64_t frame, int turn, bool walking);
    void memory(const char* what, int turn);

private:
    static void onPointer(void* context, Qel::QuorvaneZerirad::PointerKind kind, float x, float y, uint64_t frame);
    void frameLine(uint64_t frame, const char* game);

    std::string m_path;
    bool m_games = false;
    std::FILE* m_file = nullptr;
    double m_lastCpuMs = -1;
    int m_loggedTurn = -1;
};

}  // namespace Quorvane::Tools
