/*
 * Drives the game from the application's lifecycle: start-up goes through the composition root in
 * stages, notifications are passed to the controller, and each frame's time is measured and shared
 * out. The controller exists only after applicationDidFinishLaunching, so the notifications test
 * for it first. The clock reading in m_uLastTimeNs links one frame to the next.
 */
#include "app/QuorvaneAppDelegate.h"

#include <time.h>

#include <algorithm>

#include "engine/core/PxAudioEffectManager.h"
#include "engine/core/PxEvents.h"
#include "engine/core/PxTouchManager.h"
#include "engine/core/PxUtil.h"
#include "game/controller/GameController.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/views/UIApplication.h"

namespace Qel {
namespace QuorvaneZerirad {

// Seconds are widened to 64 bits before the multiplication: 3 s and 5 ns give 3000000005.
uint64_t QuorvaneAppDelegate::MonotonicNanoseconds(void*) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

// A null clock restores the monotonic one and drops the context. The last reading is kept, so
// after a switch the next step is the difference between two clocks.
void QuorvaneAppDelegate::setClock(Clock clock, void* context) {
    m_clock = clock ? clock : &MonotonicNanoseconds;
    m_clockContext = clock ? context : nullptr;
}

void QuorvaneAppDelegate::performInitialization() {
    UIApplication::sharedApplication()->m_activityFlag = 1;
    // The screens the program asked for: the manager that draws, or the one that draws nothing.
    m_root.setScreenKind(m_root.shell().screensDrawn ? CompositionRoot::ScreenKind::Drawing
                                                     : CompositionRoot::ScreenKind::Headless);
    m_root.startEngine();
}

void QuorvaneAppDelegate::applicationDidFinishLaunching(UIApplication*) {
    // Without this reading the first frame would measure from zero, and the audio step is not
    // clamped. The time createController takes counts towards the first frame.
    m_uLastTimeNs = now();
    m_root.createController();
    // The view gets the controller only once it has been created.
    if (m_pGLView) m_pGLView->setGameController(m_root.getController());
}

void QuorvaneAppDelegate::applicationWillResignActive(UIApplication*) {
    if (GameController* c = getGameController()) c->applicationSuspended();
    pellix::PxTouchManager::cancelAllTouches();
}

void QuorvaneAppDelegate::applicationDidBecomeActive(UIApplication*) {
    if (GameController* c = getGameController()) c->applicationActivated();
    pellix::PxTouchManager::cancelAllTouches();
}

void QuorvaneAppDelegate::applicationDidEnterBackground(UIApplication*) {
    if (GameController* c = getGameController()) c->applicationEnteringBackground();
    pellix::PxTouchManager::cancelAllTouches();
}

void QuorvaneAppDelegate::applicationWillEnterForeground(UIApplication*) {
    if (GameController* c = getGameController()) c->applicationEnteringForeground();
    pellix::PxTouchManager::cancelAllTouches();
}

void QuorvaneAppDelegate::applicationWillSaveBeforeEnd(UIApplication*) {
    if (GameController* c = getGameController()) c->applicationTerminating();
}

void QuorvaneAppDelegate::applicationWillTerminate(UIApplication*) {
    if (GameController* c = getGameController()) c->applicationTerminating();
}

void QuorvaneAppDelegate::dealloc() {
    m_root.shutdown();
}

QuorvaneAppDelegate::FrameStep QuorvaneAppDelegate::update() {
    // What the frame's work autoreleases goes when the frame ends, not in the bottom pool at shutdown.
    Kestrin::dobj_ptr<Kestrin::dAutoPool> pool(Kestrin::dAutoPool::_alloc_impl()->init());
    const uint64_t current = now();
    FrameStep step;
    // Signed, so a clock that did not advance gives a step of 0 and a test clock that went back a negative one;
    // neither is clamped from below.
    step.measured = static_cast<float>(static_cast<double>(static_cast<int64_t>(current - m_uLastTimeNs)) * 1e-9);
    m_uLastTimeNs = current;

    if (m_fixedStep > 0) step.measured = m_fixedStep;
    // With a fixed step the limit equals the step, so the clamps below change nothing even when it
    // is longer than kMaxFrameStep.
    const float limit = m_fixedStep > 0 ? m_fixedStep : kMaxFrameStep;

    step.engine = std::min(step.measured, limit);
    pellix::PxUtil::updateTime(step.engine);

    const float acceleration = pellix::PxUtil::getTimeAccel();
    // After 0.05 s at acceleration 2, the engine gets 0.02, the view min(0.1, 0.04) = 0.04 and the
    // audio 0.1.
    step.view = std::min(acceleration * step.measured, acceleration * limit);
    if (m_pGLView) m_pGLView->update(step.view);

    step.audio = acceleration * step.measured;
    pellix::PxAudioEffectManager::getInstance().update(step.audio);

    // Runs last, so events queued during the view's and the audio's updates are already in the
    // queue in this same frame.
    pellix::PxEvents::processQueue();
    return step;
}

}  // namespace QuorvaneZerirad
}  // namespace Qel
