// The accelerometer module: readings turned into the frame of the current display orientation and handed to
// acceleration listeners at a settable rate, and the device's physical orientation code passed on as
// "Raw Device Orientation Changed" (the input of the device-orientation handler).
#pragma once

#include "platform/core/ListenerVector.h"
#include "platform/core/MessagingServer.h"
#include "platform/core/Module.h"
#include "platform/core/Orientation.h"
#include "runtime/stdc/Stopwatch.h"

namespace Qel {
namespace Vimble {

class IAccelerometer : public IModule {
public:
    static constexpr float kDefaultUpdateFrequency = 10.0f;

    virtual void AddAccelerationListener(IAccelerationListener* listener) = 0;
    virtual void RemoveAccelerationListener(IAccelerationListener* listener) = 0;
    virtual void GetAcceleration(float& x, float& y, float& z) const = 0;
    virtual float GetUpdateFrequency() const = 0;
    virtual void SetUpdateFrequency(float hertz) = 0;
    virtual Orientation GetOrientation() const = 0;
    virtual void SetOrientation(Orientation orientation) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() const = 0;
};

class Accelerometer : public ParametrizedModule<IAccelerometer>, public Qel::Messaging::IHandler {
public:
    static constexpr const char* kModuleName = "Accelerometer";
    static constexpr double kEarthGravity = 9.80665;
    // The fixed orientation that means "follow the display".
    static constexpr Orientation kOrientationFollowDisplay = static_cast<Orientation>(0x2000);
    // The device is slowed to this period while nobody wants readings; it is never switched off.
    static constexpr unsigned kIdlePeriodMs = 250;

    static Accelerometer* Create(ICoreAllocator* allocator);
    static Orientation DisplayToDeviceOrientation(Orientation display);

    ~Accelerometer() override {}

    bool Init(ISystem* system, const ModuleInfo* info, ICoreAllocator* allocator) override;
    bool Shutdown() override;
    bool HandleMessage(uint32_t id, void* data) override;
    void AddAccelerationListener(IAccelerationListener* listener) override { mListeners.AddListener(listener); }
    void RemoveAccelerationListener(IAccelerationListener* listener) override { mListeners.RemoveListener(listener); }
    void GetAcceleration(float& x, float& y, float& z) const override;
    bool IsEnabled() const override { return mEnabledByLifeCycle && mEnabledByCaller; }
    void SetEnabled(bool enabled) override;
    float GetUpdateFrequency() const override { return mUpdateFrequency; }
    void SetUpdateFrequency(float hertz) override;
    Orientation GetOrientation() const override;
    void SetOrientation(Orientation orientation) override;
    virtual void SensorSetEnabled(bool enabled) = 0;
    virtual void RawToStdAcceleration(float& x, float& y, float& z) const;
    virtual void OnRawAcceleration(float x, float y, float z);
    virtual void OnLifeCycleFocusLost();
    virtual void OnLifeCycleFocusGained();
    virtual void OnDisplayOrientationChanged(Orientation display);

    unsigned GetUpdatePeriodMs() const { return mUpdatePeriodMs; }
    static void TransformToOrientation(float& x, float& y, float& z, Orientation orientation);

protected:
    void SetEnabledFromLifeCycle(bool enabled);
    void UpdateEnabledState();
    void NotifyAcceleration(float x, float y, float z);
    void ResetAcceleration();
    void OnStdAcceleration(float x, float y, float z);
    // Stores 1000 / f truncated; false (nothing stored) for a rate that is not a positive finite number.
    bool StoreUpdateFrequency(float hertz);

    bool mEnabledByLifeCycle = false;
    bool mEnabledByCaller = false;
    unsigned mUpdatePeriodMs = 0;
    float mUpdateFrequency = 0.0f;
    ListenerVector<IAccelerationListener> mListeners;
    Orientation mDeviceOrientation = kOrientationNormal;
    Orientation mFixedOrientation = kOrientationFollowDisplay;
    float mLastX = 0.0f;
    float mLastY = 0.0f;
    float mLastZ = 0.0f;
};

// Reads the device "/dev/accel": 32-byte records of four doubles (x, y, z, orientation code 0 to 6, 6 = none).
class AccelerometerQnx : public Accelerometer {
public:
    static constexpr int kOrientationCodeNone = 6;

    static bool IsSupported();

    AccelerometerQnx();
    ~AccelerometerQnx() override;

    bool Init(ISystem* system, const ModuleInfo* info, ICoreAllocator* allocator) override;
    bool Shutdown() override;
    bool HandleMessage(uint32_t id, void* data) override;
    void SetUpdateFrequency(float hertz) override;
    void SensorSetEnabled(bool enabled) override;
    void RawToStdAcceleration(float& x, float& y, float& z) const override;

    void OnUpdate();

private:
    void SensorSetUpdatePeriod(unsigned periodMs);
    // Reads one record; false (record unchanged) unless a whole record with a finite code 0 to 6 came.
    bool ReadRecord();

    double mRecord[4] = {0.0, 0.0, 0.0, 6.0};
    Qel::StdC::LimitStopwatch mPollStopwatch;
    int mFd = -1;
    int mLastOrientationCode = kOrientationCodeNone;
    bool mBadRecordReported = false;
};

Module* AllocAccelerometerModule(ICoreAllocator* allocator, ISystem* system, const void* data);
void RegisterAccelerometerModule();

}  // namespace Vimble
}  // namespace Qel
