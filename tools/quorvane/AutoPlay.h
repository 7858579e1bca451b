#pragma once
// The game program's autoplay: computer players only, set up from the main menu as the simulator sets them up,
// played on the real board for a number of turns. At each turn's first frame with the board idle and the
// overview camera primary it saves the picture (DIR/turn-NNN.png) and prints one "shot" line with the render
// camera's matrices, each token's square and the squares that show a marker or building, so that a checker can
// project the board's squares into the picture.
//
// Main thread only; run from the application's frame observer, with the frame's GL context current.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class GameController;

namespace Quorvane::Tools {

class FrameTimes;
class GameRecord;

struct AutoPlayOptions {
    int players = 0;                     // 2 to 4 computer players; 0: no autoplay
    uint32_t seed = 1;                   // the game's random numbers
    int turns = 0;                       // the game turns to play; 0: until the game ends
    std::string shots;                   // the folder of the turn shots; empty: none
    uint64_t maxFrames = 0;              // the frame budget; the run fails when it is spent first
    int humanSeat = -1;                  // a seat a person plays through the window's input; -1: none
    unsigned humanSeats = 0;             // every seat a person plays (bit n: seat n), humanSeat the first of them
    int music = -1;                      // the options' music choice 0 to 4 set at the main menu; -1: the stored one
    int language = -1;                   // the language 0 to 5 the first start's window is answered with; -1: its own
    int startingProperties = -1;         // the house rule's properties dealt at the start; -1: the default rules'
    int startingMoney = -1;              // the house rules' starting-money choice 0 to 2 (low to high); -1: default
    int goMoney = -1;                    // the house rules' pass-Go choice: 0 none, 1 and 2 the pack's; -1: default
    bool tabletop = false;               // a table-top game, the seats on the four sides (bottom, left, top, right)
    const GameRecord* record = nullptr;  // with --check-rules, its violations end the figures
    bool person = false;                 // the human seat is the scripted person's (--person): a local game
    FrameTimes* frameTimes = nullptr;    // the game's frames and memory by turn go here (--frame-times); not owned
    bool pace = false;                   // each turn's and each auction bid's seconds on the clock and the game's
    void (*reseed)(uint32_t seed) = nullptr;  // also called where the game's random numbers are seeded
};

class AutoPlay {
public:
    explicit AutoPlay(const AutoPlayOptions& options) : m_options(options) {}
    AutoPlay(const AutoPlay&) = delete;
    AutoPlay& operator=(const AutoPlay&) = delete;

    enum class Status { Running, Done, Failed };
    // One presented frame (numbered from 1), after the view drew it.
    Status onFrame(uint64_t frame);
    // Right after the view drew a frame, before the events its work posted are handled: notes what the screens
    // drew over the board in it, which a shot of that frame lists (an event may show or hide a screen before
    // onFrame sees the frame).
    void onDrawn();
    int shotsTaken() const { return m_shots; }

private:
    // The splash over and the first start's language taken: the main menu shows with its background.
    bool frontEndAtRest();
    bool startGame();
    void takeShot(int turn);
    // The frame into a PNG of the shots folder; false when it cannot be read or written.
    bool writePicture(const std::string& name);
    // Beside the turn shots: a picture a little into each of the board's camera flights (the intro, the resume,
    // the go-to-jail), and one of a turn whose 3D particle effects are under way, a few of each.
    void shootFlightsAndEffects(int turn);
    // The wall time of each frame, for the profile printed at the end of the game.
    void timeFrame(uint64_t frame);
    void printFrameTimes() const;
    // --pace: at each turn's end, its seconds on the wall clock and on the game's clock (which a slow frame
    // advances by at most 0.02 s), its frames, and the game's seconds in each state it went through; in an auction
    // each bidder's turn the same way.
    void pace(GameController& c);

    AutoPlayOptions m_options;
    enum class Phase { WaitMenu, WaitSetup, Playing } m_phase = Phase::WaitMenu;
    bool m_languageAnswered = false;
    int m_lastShotTurn = -1;
    std::string m_shotSquares;   // owners, mortgages and houses as read the frame before
    std::string m_drawn = " -";  // the window rectangles the screens drew in the last frame drawn
    bool m_humanDiceOffered = false;
    bool m_overPrinted = false;  // the game-over figures are out; the person leaves through the screens
    int m_shots = 0;
    const void* m_flightShot = nullptr;  // the flight camera last shot, until another camera shows
    int m_flightShots = 0, m_effectShots = 0, m_lastEffectTurn = -1;
    int32_t m_lastParticles = 0;  // live particles a frame ago: an effect is shot as it starts to fade
    std::chrono::steady_clock::time_point m_lastFrameAt{};
    std::vector<float> m_frameMs;  // from the game's start
    struct Span {
        int key = -1;  // the turn, or the bidder
        int player = -1;
        std::chrono::steady_clock::time_point wall{};
        float game = 0;
        int frames = 0;
    };
    Span m_turnSpan, m_bidSpan;
    float m_paceGame = 0;                 // the game's clock a frame ago
    int m_paceState = -1;                 // the state a frame ago
    std::map<int, float> m_stateSeconds;  // of the turn, by state
};

}  // namespace Quorvane::Tools
