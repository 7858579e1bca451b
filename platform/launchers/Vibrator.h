// The portable part of a vibration module: an enable state that follows the application's focus, and
// vibrations of a given length, timed here when the motor cannot stop by itself. The motor belongs to a
// platform subclass; this platform has none, so Create gives no object and the registry's factory declines.
#pragma once

#include "platform/core/MessagingServer.h"
#include "platform/core/Module.h"
#include "runtime/stdc/Stopwatch.h"

namespace Qel {
namespace Vimble {

class IVibrator : public IModule {
public:
    virtual void PlatformSpecific() = 0;
    virtual void Start(unsigned durationMs) = 0;
    virtual void Stop() = 0;
    virtual bool IsVibrating() const = 0;
};

class Vibrator : public ParametrizedModule<IVibrator>, public Qel::Messaging::IHandler {
public:
    static constexpr const char* kModuleName = "Vibrator";
    static Vibrator* Create(ICoreAllocator* allocator);

    Vibrator();
    bool Init(ISystem* system, const ModuleInfo* info, ICoreAllocator* allocator) override;
    bool Shutdown() override;
    bool HandleMessage(uint32_t id, void* data) override;
    void Start(unsigned durationMs) override;
    void Stop() override;
    bool IsVibrating() const override { return mVibrating; }
    virtual void OnUpdate();
    virtual void OnLifeCycleFocusLost() { SetEnabled(false); }
    virtual void OnLifeCycleFocusGained() { SetEnabled(true); }
    virtual void PlatformStart(int durationMs) = 0;  // -1: until stopped
    virtual void PlatformStop() = 0;
    virtual bool PlatformNeedsTimer() = 0;
    virtual bool IsEnabled() const { return mEnabled; }
    virtual void SetEnabled(bool enable);

private:
    bool mEnabled = false;
    bool mVibrating = false;
    Qel::StdC::LimitStopwatch mTimer;
};

Module* AllocVibratorModule(ICoreAllocator* allocator, ISystem* system, const void* data);
void RegisterVibratorModule();

}  // namespace Vimble
}  // namespace Qel
