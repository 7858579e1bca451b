#pragma once
// Small hooks of the game program around a game:
//   --seed S          the game's work (the controller's queue and update, the rules, the computer players, the
//                     board) draws its random numbers from a generator of its own, seeded with S and again at an
//                     autoplay game's start; the rest of each frame (the drawing, the screens, the pointer's
//                     delivery) draws from another, so that what is drawn or shown (pops, 2D particles) never
//                     shifts a game
//   --answers F       "id,count" lines of every event the controller answered, up to game over (or the end of
//                     the run), written beside F and renamed over it; with QUORVANE_ANSWER_STEPS=FILE in the
//                     environment also a line "STEP ID" per answer to the end of the run into FILE, STEP the
//                     game's steps so far (QuorvaneEAGLView::gameSteps), to find where two runs part and how an
//                     ended game was left; with QUORVANE_RANDOM_LOG=FILE
//                     (and --seed) a line per random draw: its step, stream (g or s), value and callers
//   --screens real|double
//                     the game's screens drawn (real, the default) or the headless double in their place
//
// Main thread only.

#include <cstdint>
#include <map>
#include <string>

namespace Quorvane::Tools {

struct GameHookOptions {
    bool seeded = false;
    uint32_t seed = 1;
    std::string answersPath;
    bool doubleScreens = false;
    // --screens real given: an autoplay game of computers alone draws its screens (the HUD) over the board too.
    bool realScreens = false;
};

// Takes --answers F and --screens real|double at argv[i] (moving i past the value); false for another option.
// A bad value sets error with a message printed.
bool ParseGameHookOption(int& i, int argc, char** argv, GameHookOptions& options, bool& error);

// The two random streams; reseed starts both again from the seed.
void InstallSeededRandom(uint32_t seed);
void ReseedRandom(uint32_t seed);
void RemoveSeededRandom();

class AnswerCounts {
public:
    explicit AnswerCounts(std::string path) : m_path(std::move(path)) {}
    // Writes what was counted when not written yet.
    ~AnswerCounts();
    // After each frame: watches the controller once there is one, and writes the counts at game over.
    void onFrame();

private:
    static void count(void* self, uint32_t id, intptr_t);
    bool write();

    std::string m_path;
    std::map<uint32_t, long> m_counts;
    bool m_watching = false;
    bool m_written = false;
};

}  // namespace Quorvane::Tools
