#include "app/QuorvaneAppDelegate.h"

#include <time.h>

#include <algorithm>

#include "engine/core/PxEvents.h"
#include "engine/core/PxUtil.h"

namespace Qel {
namespace QuorvaneZerirad {

uint64_t QuorvaneAppDelegate::MonotonicNanoseconds(void*) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

void QuorvaneAppDelegate::setClock(Clock clock, void* context) {
    m_clock = clock ? clock : &MonotonicNanoseconds;
    m_clockContext = clock ? context : nullptr;
}

void QuorvaneAppDelegate::performInitialization() {
    m_root.startEngine();
}

void QuorvaneAppDelegate::applicationDidFinishLaunching(UIApplication*) {
    m_uLastTimeNs = now();
    m_root.createController();
}

// The activity handlers have nothing to tell yet: the game controller takes no activity notifications and the
// engine holds no touches to cancel.
void QuorvaneAppDelegate::applicationWillResignActive(UIApplication*) {}

void QuorvaneAppDelegate::applicationDidBecomeActive(UIApplication*) {}

void QuorvaneAppDelegate::applicationDidEnterBackground(UIApplication*) {}

void QuorvaneAppDelegate::applicationWillEnterForeground(UIApplication*) {}

void QuorvaneAppDelegate::applicationWillSaveBeforeEnd(UIApplication*) {}

void QuorvaneAppDelegate::applicationWillTerminate(UIApplication*) {}

void QuorvaneAppDelegate::dealloc() {
    m_root.shutdown();
}

QuorvaneAppDelegate::FrameStep QuorvaneAppDelegate::update() {
    const uint64_t current = now();
    FrameStep step;
    // Signed, so a clock that did not advance gives a step of 0 and a test clock that went back a negative one;
    // neither is clamped from below.
    step.measured = static_cast<float>(static_cast<double>(static_cast<int64_t>(current - m_uLastTimeNs)) * 1e-9);
    m_uLastTimeNs = current;

    step.engine = std::min(step.measured, kMaxFrameStep);
    pellix::PxUtil::updateTime(step.engine);

    const float acceleration = pellix::PxUtil::getTimeAccel();
    step.view = std::min(acceleration * step.measured, acceleration * kMaxFrameStep);
    if (m_pGLView) m_pGLView->update(step.view);

    step.audio = acceleration * step.measured;

    pellix::PxEvents::processQueue();
    return step;
}

}  // namespace QuorvaneZerirad
}  // namespace Qel
