/*
 * Drives a vibration with two flags: mEnabled follows the show and hide messages, mVibrating is
 * set between Start and Stop. Where the motor needs a timer, Start also subscribes to update
 * messages, and OnUpdate ends the vibration once the stopwatch has run out. Stop is the common way
 * out for a finished time, a new start, lost focus and Shutdown.
 */
#include "platform/launchers/Vibrator.h"

#include "platform/core/ILifeCycle.h"
#include "platform/core/Message.h"
#include "platform/core/ModuleRegistry.h"

namespace Qel {
namespace Vimble {

// The three Platform... methods for the motor are pure virtual here, so only a subclass could be
// created.
Vibrator* Vibrator::Create(ICoreAllocator*) {
    return nullptr;  // no vibration motor on this platform
}

// The unit has to match the milliseconds that Start passes as the limit.
Vibrator::Vibrator() : mTimer(Qel::StdC::Stopwatch::kUnitMilliseconds, 0, false) {}

bool Vibrator::Init(ISystem* system, const ModuleInfo* info, ICoreAllocator* allocator) {
    ParametrizedModule<IVibrator>::Init(system, info, allocator);
    if (mMessageServer) {
        mMessageServer->AddHandler(this, Message::kMsgStdHide, false, 0);
        mMessageServer->AddHandler(this, Message::kMsgStdShow, false, 0);
    }
    ILifeCycle* lifeCycle = system ? system->GetLifeCycle() : nullptr;
    // If the application is already in front, its show message may have gone by before the handler
    // was added, so the module is enabled here.
    if (lifeCycle && lifeCycle->GetState() == ILifeCycle::kStateRunningInForeground) OnLifeCycleFocusGained();
    return true;
}

bool Vibrator::Shutdown() {
    // Comes first because stopping a timed vibration still needs the message server to remove the
    // update handler.
    SetEnabled(false);
    if (mMessageServer) {
        mMessageServer->RemoveHandler(this, Message::kMsgStdHide, Qel::Messaging::kPriorityAny);
        mMessageServer->RemoveHandler(this, Message::kMsgStdShow, Qel::Messaging::kPriorityAny);
    }
    return ParametrizedModule<IVibrator>::Shutdown();
}

bool Vibrator::HandleMessage(uint32_t id, void*) {
    switch (id) {
        case Message::kMsgStdShow:
            OnLifeCycleFocusGained();
            break;
        case Message::kMsgStdHide:
            OnLifeCycleFocusLost();
            break;
        case Message::kMsgStdUpdate:
            OnUpdate();
            break;
        default:
            break;
    }
    return true;
}

void Vibrator::SetEnabled(bool enable) {
    // Disabling ends a running vibration; enabling again does not resume it.
    if (!enable) Stop();
    mEnabled = enable;
}

void Vibrator::Start(unsigned durationMs) {
    // A request while disabled is dropped, not kept for later.
    if (!mEnabled) return;
    // Ends the old vibration and removes its update handler, so that it is not added twice.
    // Start(500) followed after 200 ms by Start(300) stops about 500 ms after the first call.
    Stop();
    if (PlatformNeedsTimer()) {
        PlatformStart(-1);
        mTimer.SetTimeLimit(durationMs, true);
        if (mMessageServer) mMessageServer->AddHandler(this, Message::kMsgStdUpdate, false, 0);
    } else {
        PlatformStart(static_cast<int>(durationMs));
    }
    mVibrating = true;
}

void Vibrator::Stop() {
    // Keeps PlatformStop away from an idle motor and makes a second Stop do nothing.
    if (!mVibrating) return;
    if (PlatformNeedsTimer() && mMessageServer)
        mMessageServer->RemoveHandler(this, Message::kMsgStdUpdate, Qel::Messaging::kPriorityAny);
    PlatformStop();
    mVibrating = false;
}

void Vibrator::OnUpdate() {
    // Time is checked at updates alone, so the end can come late: with an update every 16 ms, a
    // limit of 100 ms is noticed at about 112.
    if (mTimer.IsTimeUp()) Stop();
}

Module* AllocVibratorModule(ICoreAllocator* allocator, ISystem* system, const void*) {
    if (!system || system->GetPropertyAsInt("sys.vibratorCount") < 1) return nullptr;
    return Vibrator::Create(allocator);
}

void RegisterVibratorModule() {
    ModuleRegistryEntry entry(&AllocVibratorModule, kModuleTypeIdVibrator, 0, Vibrator::kModuleName, "vibrator",
                              ModuleRegistryEntry::kInstantiationModeOnRequest, nullptr);
    ModuleRegistry::AddEntry(Vibrator::kModuleName, entry);
}

}  // namespace Vimble
}  // namespace Qel
