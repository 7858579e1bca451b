// The battery module: the charge level as a fraction from 0 to 1, a warning once each time the level falls to
// or below a threshold, and the power state. Standard messages go to every handler before the listeners.
#pragma once

#include "compat/pps/Pps.h"
#include "platform/core/ListenerVector.h"
#include "platform/core/MessagingServer.h"
#include "platform/core/Module.h"
#include "runtime/stdc/Stopwatch.h"

namespace Qel {
namespace Vimble {

// The interface that callers use. Levels are fractions, and a poll period of 0 means that polling
// is off.
class IBattery : public IModule {
public:
    // The values travel as plain integers in the raw and standard state messages, so changing a
    // number changes what handlers of those messages receive.
    enum PowerState : int {
        kPowerStateUnknown = 0,
        kPowerStateUnplugged = 1,
        kPowerStateCharging = 2,
        kPowerStateFull = 3
    };

    // The word class in the parameter declares the listener type, which is defined only further
    // down because it needs PowerState from this interface.
    virtual void AddBatteryListener(class IBatteryListener* listener) = 0;
    virtual void RemoveBatteryListener(class IBatteryListener* listener) = 0;
    virtual PowerState GetPowerState() const = 0;
    // Returns -1 until the first level has been handled, so test for that before using it as a
    // fraction.
    virtual float GetLevel() const = 0;
    virtual unsigned GetLevelPollPeriodMs() const = 0;
    virtual void SetLevelPollPeriodMs(unsigned periodMs) = 0;
    virtual void SetLevelPollFrequency(float hertz) = 0;
    virtual float GetLevelPollFrequency() const = 0;
    virtual void SetLowLevelThreshold(float threshold) = 0;
    virtual float GetLowLevelThreshold() const = 0;
    virtual float GetDefaultLowLevelThreshold() const = 0;
    virtual bool IsEnabled() const = 0;
};

// Implemented by code that wants battery events. The sender argument is the module as an untyped
// pointer.
class IBatteryListener {
public:
    virtual ~IBatteryListener() {}
    virtual void OnBatteryLevelChange(void* sender, float level) = 0;
    virtual void OnBatteryLevelLow(void* sender, float level) = 0;
    virtual void OnPowerStateChange(void* sender, IBattery::PowerState state) = 0;
};

// The platform-independent part: it keeps the state, filters repeats, runs the poll timer and
// notifies. A derived class supplies the two poll methods, which report by posting raw messages
// rather than by setting the fields.
class Battery : public ParametrizedModule<IBattery>, public Qel::Messaging::IHandler {
public:
    static constexpr const char* kModuleName = "Battery";
    static Battery* Create(ICoreAllocator* allocator);

    Battery();
    ~Battery() override {}

    bool Init(ISystem* system, const ModuleInfo* info, ICoreAllocator* allocator) override;
    bool Shutdown() override;
    bool HandleMessage(uint32_t id, void* data) override;
    void AddBatteryListener(IBatteryListener* listener) override { mListeners.AddListener(listener); }
    void RemoveBatteryListener(IBatteryListener* listener) override { mListeners.RemoveListener(listener); }
    PowerState GetPowerState() const override { return mPowerState; }
    float GetLevel() const override { return mLevel; }
    void SetLowLevelThreshold(float threshold) override;
    float GetLowLevelThreshold() const override { return mLowLevelThreshold; }
    float GetDefaultLowLevelThreshold() const override { return 0.1f; }
    unsigned GetLevelPollPeriodMs() const override { return mLevelPollPeriodMs; }
    void SetLevelPollPeriodMs(unsigned periodMs) override;
    float GetLevelPollFrequency() const override;
    void SetLevelPollFrequency(float hertz) override;
    // Enabled here means only that level polling has a period; it says nothing about whether the
    // platform supports polling.
    bool IsEnabled() const override { return mLevelPollPeriodMs != 0; }
    virtual void OnRawBatteryLevelLow();
    virtual void OnRawBatteryLevelChanged(float rawLevel);
    virtual void OnRawPowerStateChanged(PowerState state);
    virtual void OnUpdate();
    virtual void PollPlatformBatteryLevel() = 0;
    virtual void PollPlatformPowerState() = 0;
    // Override this when the platform's raw unit is not already a fraction.
    virtual float RawToStdBatteryLevel(float raw) const { return raw; }

protected:
    void OnStdBatteryLevelLow();
    void OnStdBatteryLevelChanged(float level);
    void OnStdPowerStateChanged(PowerState state);
    void NotifyLevelLow();
    void NotifyLevelChanged();
    void NotifyPowerStateChanged();
    void RestartTimer();
    void CheckLowLevel();

    // Stays false unless a derived class sets it, and then RestartTimer never starts the timer.
    bool mPollingSupported = false;
    ListenerVector<IBatteryListener> mListeners;
    // -1 marks an unknown level. CheckLowLevel compares with this exact value, so the two must
    // stay the same.
    float mLevel = -1.0f;
    // A placeholder until Init stores the default, which replaces any threshold set earlier.
    float mLowLevelThreshold = -1.0f;
    PowerState mPowerState = kPowerStateUnknown;
    // True from the threshold warning until the level is above the threshold again; it stops a
    // warning at each further drop.
    bool mLowLevelNotified = false;
    // One minute by default; 0 turns level polling off, but BatteryQnx still checks the charger.
    unsigned mLevelPollPeriodMs = 60000;
    Qel::StdC::LimitStopwatch mPollStopwatch;
};

// Reads the tablet's power service objects: the battery's "StateOfCharge" (per cent) and the charger's
// "ChargerInfo" ("PLUGGED" while a charger is connected).
class BatteryQnx : public Battery {
public:
    // Both objects are opened read-only in the constructor and stay open until the destructor
    // runs.
    static constexpr const char* kBatteryPpsInputPath = "/pps/services/power/battery";
    static constexpr const char* kChargerPpsInputPath = "/pps/services/power/charger";
    // Includes the terminator, so one read takes at most 1023 bytes of an object's text.
    static constexpr size_t kReadBufferSize = 1024;

    BatteryQnx();
    ~BatteryQnx() override;

    float GetDefaultLowLevelThreshold() const override { return 0.1f; }
    void OnUpdate() override;
    void PollPlatformBatteryLevel() override;
    void PollPlatformPowerState() override;
    // Turns per cent into the fraction used everywhere else: 10 becomes 0.1, which equals the
    // default threshold and so triggers the warning.
    float RawToStdBatteryLevel(float raw) const override { return raw / 100.0f; }

private:
    // Reads the object's text when it has news; false when there is none or the read fails.
    bool ReadObject(int fd, pps_decoder_t& decoder);

    // Shared by the battery and charger reads, which works because each text is parsed before the
    // next read.
    char mReadBuffer[kReadBufferSize];
    int mBatteryFd = -1;
    pps_decoder_t mBatteryDecoder;
    int mChargerFd = -1;
    pps_decoder_t mChargerDecoder;
};

Module* AllocBatteryModule(ICoreAllocator* allocator, ISystem* system, const void* data);
void RegisterBatteryModule();

}  // namespace Vimble
}  // namespace Qel
