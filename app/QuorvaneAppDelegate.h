#pragma once
// The application delegate: the engine start-up that must come before the first frame, the game controller, the
// activity notifications and the time step of each frame. The application module makes it, forwards the
// lifecycle to it and calls update once per active frame.
//
// Frame times come from a 64-bit monotonic clock in nanoseconds, so a wall-clock change never makes a frame
// long or negative. The game and the view get at most 0.02 s per frame (times the engine's time acceleration);
// the audio step gets the whole time.
//
// Main thread only.

#include <cstdint>

#include "app/CompositionRoot.h"
#include "app/IRootGLView.h"
#include "app/UIApplicationDelegate.h"

namespace Qel {
namespace QuorvaneZerirad {

class QuorvaneAppDelegate final : public UIApplicationDelegate {
public:
    static constexpr float kMaxFrameStep = 0.02f;

    // The time steps of one frame, in seconds.
    struct FrameStep {
        float measured = 0;  // since the previous frame
        float engine = 0;    // added to the engine's total time: the measured time, at most 0.02
        float view = 0;      // the view's frame: the smaller of a x measured and a x 0.02 (a: time acceleration)
        float audio = 0;     // the audio effects' step: a x measured, not clamped
    };

    // A clock answering nanoseconds that never go back.
    using Clock = uint64_t (*)(void* context);
    static uint64_t MonotonicNanoseconds(void* context);

    QuorvaneAppDelegate() = default;
    ~QuorvaneAppDelegate() = default;
    QuorvaneAppDelegate(const QuorvaneAppDelegate&) = delete;
    QuorvaneAppDelegate& operator=(const QuorvaneAppDelegate&) = delete;

    // Screen information and the engine's resource manager (the composition root's first step), with the screen
    // manager the shell's record asks for.
    void performInitialization();

    // Starts the frame clock, creates the game controller (the composition root's second step) and hands it to
    // the root view, which makes the screen manager for it.
    void applicationDidFinishLaunching(UIApplication* application) override;
    void applicationDidBecomeActive(UIApplication* application) override;
    void applicationWillResignActive(UIApplication* application) override;
    void applicationWillTerminate(UIApplication* application) override;
    void applicationDidEnterBackground(UIApplication* application);
    void applicationWillEnterForeground(UIApplication* application);
    void applicationWillSaveBeforeEnd(UIApplication* application);
    // Destroys the game's process-wide objects, the controller with them, in reverse order.
    void dealloc();

    // One frame: measures the time since the last one and runs the engine clock, the view and the engine's event
    // queue. Answers the steps it used.
    FrameStep update();

    // The frame clock (the monotonic clock unless a test gives another); now reads it.
    void setClock(Clock clock, void* context);
    // A fixed step in seconds for every frame in place of the clock and its clamp, so that a run plays the same
    // however fast the machine draws (0: the clock).
    void setFixedFrameStep(float seconds) { m_fixedStep = seconds > 0 ? seconds : 0; }
    uint64_t now() const { return m_clock(m_clockContext); }

    uint64_t m_uLastTimeNs = 0;        // clock reading of the previous frame
    IRootGLView* m_pGLView = nullptr;  // the root GL view (one reference)
    bool m_bActive = true;             // frames run only while set; the application has focus at start
    // The game's process-wide objects; staged loading runs its later steps.
    CompositionRoot& getCompositionRoot() { return m_root; }
    GameController* getGameController() const { return m_root.getController(); }

private:
    CompositionRoot m_root;
    Clock m_clock = &MonotonicNanoseconds;
    void* m_clockContext = nullptr;
    float m_fixedStep = 0;
};

}  // namespace QuorvaneZerirad
}  // namespace Qel
