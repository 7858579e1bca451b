#pragma once
// What a program asks of the shell (how many frames, how long each one is, whether the screens draw, the hooks
// it watches or holds the frames with) and what the shell tells of the frames it ran, in one record.
//
// The composition root owns the record of the running shell. A program fills the launch record before it starts
// the platform, which makes the shell and its root; the root takes the launch record over when it is made, and from
// then on the program reaches the running one. shellRecord() answers whichever of the two is current, so a
// program sets its hooks the same way before the start and during the run. Each new root starts its counts
// from nothing.
//
// Main thread only.

#include <cstdint>

namespace Qel {
namespace QuorvaneZerirad {

// What a pointer did: the kinds of the pointer queue and of the pointer observer.
enum class PointerKind : int {
    Down = 0,
    Move = 1,
    Up = 2,
    Cancel = 3,
};

struct ShellRecord {
    // A function to call with its context; unset while fn is null.
    template <class Fn>
    struct Hook {
        Fn fn = nullptr;
        void* context = nullptr;
        explicit operator bool() const { return fn != nullptr; }
    };

    // Sees every frame after the view drew it and before it is presented, with its number from 1 (the program's
    // --shots).
    using FrameObserver = void (*)(void* context, uint64_t frame);
    // Told once a drawn frame right after the view drew it, before the screens' update and the events the frame's
    // work posted are handled: they may show, move or hide a screen before the frame observer looks, in a frame
    // already drawn. The program's --shots notes there what the frame drew over the board. The frame is the
    // number of frames the view has updated so far.
    using DrawObserver = void (*)(void* context, uint64_t frame);
    // Asked before each frame: false holds the frame back (nothing of the game runs, nothing is presented) while
    // the platform goes on delivering input; the program's scripted person waits so for his touches.
    using FrameGate = bool (*)(void* context);
    // Sees every pointer down and up of the tracked pointer as the game takes it, with the number of the frame
    // that takes it (the program's --frame-times).
    using PointerObserver = void (*)(void* context, PointerKind kind, float x, float y, uint64_t frame);
    // Sees every loading step as it ends, with its duration (the program's --log-load).
    using LoadStepObserver = void (*)(void* context, int step, double milliseconds);
    // Told after loading where a frame's work stands: entering false before the game's part of each frame (the
    // controller's update, the layers' and the board's touches) and true after it, so that everything else (the
    // drawing, the screens' update and queue, the pointer's delivery between frames) counts as the screens': the
    // program's --seed gives the two random numbers of their own, and what is drawn or shown never shifts a game.
    using ScreensScope = void (*)(void* context, bool entering);
    // Asked once a frame after loading, before the game's part of it: true leaves the game where it is for the
    // frame (no controller update, no update of the layers: the board, its tokens, dice and cameras, and the
    // board's touches wait) while the screens' part runs. The program's --person holds the game so while the drawn
    // screens animate and his touches are on their way, so that the game takes the steps it takes beside the
    // headless double, whose screens open and close at once.
    using GameHold = bool (*)(void* context);
    // Milliseconds, for example the thread's CPU time.
    using PartClock = double (*)();
    // Asked to end the program when loading cannot go on (the application module ends it with the status).
    using FatalHandler = void (*)(int status);

    // --- what the program asks ---

    // After this many presented frames the module asks the platform to end with status 0 (0: never).
    uint64_t frameLimit = 0;
    // Every frame advances the game by exactly this many seconds, however long it took (0: the clock).
    float frameStep = 0;
    // Whether the module makes the root GL view and the renderer (tests of the module alone give it a view of
    // their own and have no GL).
    bool makeRootView = true;
    // Whether the game shows its screens (the screen manager that draws) or runs behind the one that draws
    // nothing, as the autoplay hook does: it drives the controller itself, and the screens would cover the board
    // it photographs.
    bool screensDrawn = true;
    // Whether a drawn frame draws the layers (the 3D board) under the screens; without them it only clears the
    // frame for the screens (a test hook that reads only the screens saves the board's drawing so).
    bool layersDrawn = true;
    Hook<FrameObserver> frameObserver;
    Hook<DrawObserver> drawObserver;
    Hook<FrameGate> frameGate;
    Hook<PointerObserver> pointerObserver;
    Hook<LoadStepObserver> loadObserver;
    Hook<ScreensScope> screensScope;
    Hook<GameHold> gameHold;
    FatalHandler fatal = nullptr;

    // Draws only every k-th frame (1: every frame); the frames between only update the game (the program's
    // --draw-every). requestDraw makes the next frame draw whatever k is.
    void setDrawEvery(uint32_t frames) { drawEvery = frames ? frames : 1; }
    uint32_t getDrawEvery() const { return drawEvery; }
    void requestDraw() { drawRequested = true; }
    // With a clock set (null: none), a drawn frame times its parts: the layers' draw (the 3D board, with the
    // frame's clear) and the screens' 2D draw. The engine's layers are given the clock too.
    void setPartClock(PartClock clock);
    PartClock getPartClock() const { return partClock; }

    // --- what the shell tells ---

    struct Counts {
        // The game's steps so far: the frames after loading that updated the controller.
        uint64_t gameSteps = 0;
        // The frames past the loading screen's first steps that the view updated, drawn or not.
        uint64_t updatedFrames = 0;
        // Whether the frame just updated was drawn, and whether it chose not to draw (--draw-every; false while
        // loading, which draws its own way).
        bool drewLastFrame = false;
        bool skippedLastDraw = false;
        // The last frame's parts, timed by the part clock; 0 for a frame not drawn.
        double lastLayersDrawMs = 0;
        double lastScreensDrawMs = 0;
    };
    Counts counts;

    // Counts a frame the view updates and answers whether it draws (a request or its turn of every k-th), the
    // request used up.
    bool takeDrawTurn();
    // What a new shell starts from: the asks of this record, no counts and no request.
    ShellRecord takenOver() const;

private:
    uint32_t drawEvery = 1;
    bool drawRequested = false;
    PartClock partClock = nullptr;
};

// The running shell's record (its composition root's), or the launch record while there is no shell.
ShellRecord& shellRecord();
// The launch record the next shell takes over, whether a shell runs or not.
ShellRecord& launchRecord();

}  // namespace QuorvaneZerirad
}  // namespace Qel
