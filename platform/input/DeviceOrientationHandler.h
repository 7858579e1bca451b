// Tracks how the device is held: raw orientation codes become orientations, and a change while the
// application has focus is sent as "Std Device Orientation Changed" and told to the listeners.
#pragma once

#include "platform/core/ListenerVector.h"
#include "platform/core/MessagingServer.h"
#include "platform/core/Module.h"

namespace Qel {
namespace Vimble {

class IDevice;

class DeviceOrientationHandler : public Qel::Messaging::IHandler {
public:
    static DeviceOrientationHandler* Create(ICoreAllocator* allocator);
    static bool IsValidOrientation(Orientation orientation);

    ~DeviceOrientationHandler() override {}
    bool HandleMessage(uint32_t id, void* data) override;
    virtual void Init(ISystem* system, ICoreAllocator* allocator, IDevice* device);
    virtual void Shutdown();
    virtual void AddDeviceOrientationListener(IDeviceOrientationListener* listener) {
        mListeners.AddListener(listener);
    }
    virtual void RemoveDeviceOrientationListener(IDeviceOrientationListener* listener) {
        mListeners.RemoveListener(listener);
    }
    virtual bool IsEnabled() const { return mEnabled; }
    virtual void SetEnabled(bool enabled) { mEnabled = enabled; }
    virtual void OnRawDeviceOrientationChange(int code);
    virtual void OnLifeCycleFocusLost();
    virtual void OnLifeCycleFocusGained();
    virtual Orientation RawToStdOrientation(int code) = 0;
    virtual Orientation GetOsDeviceOrientation() = 0;

    Orientation GetDeviceOrientation() const { return mOrientation; }

protected:
    void OnStdDeviceOrientationChange(Orientation orientation);
    void NotifyDeviceOrientationChange(Orientation orientation);

    bool mEnabled = false;
    Orientation mOrientation = kOrientationNone;
    Orientation mOrientationAtFocusLoss = kOrientationNone;
    ListenerVector<IDeviceOrientationListener> mListeners;
    ICoreAllocator* mAllocator = nullptr;
    Qel::Messaging::Server* mMessageServer = nullptr;
    IDevice* mDevice = nullptr;
};

// The tablet's accelerometer codes; the platform cannot be asked for the orientation directly.
class DeviceOrientationQnx : public DeviceOrientationHandler {
public:
    Orientation RawToStdOrientation(int code) override;
    Orientation GetOsDeviceOrientation() override { return kOrientationNone; }  // Not askable: see above.
};

}  // namespace Vimble
}  // namespace Qel
