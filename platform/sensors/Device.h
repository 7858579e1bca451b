// The device module: the device's and its software's particulars from the system's properties, and the owner
// of the device-orientation handler through which callers follow how the device is held.
#pragma once

#include "platform/core/Module.h"
#include "platform/core/Orientation.h"

namespace Qel {
namespace Vimble {

class DeviceOrientationHandler;

class IDevice : public IModule {
public:
    // The device name is the IModule query GetName.
    virtual const char* GetManufacturer() const = 0;
    virtual const char* GetModel() const = 0;
    virtual const char* GetUniqueId() const = 0;
    virtual const char* GetPlatformName() const = 0;
    virtual const char* GetPlatformVersion() const = 0;
    virtual const char* GetPhoneNumber() const = 0;
    virtual const char* GetLanguage() const = 0;
    virtual const char* GetLocale() const = 0;
    virtual void AddDeviceOrientationListener(IDeviceOrientationListener* listener) = 0;
    virtual void RemoveDeviceOrientationListener(IDeviceOrientationListener* listener) = 0;
    virtual Orientation GetDeviceOrientation() const = 0;
};

class Device : public ParametrizedModule<IDevice> {
public:
    static constexpr const char* kModuleName = "Device";
    static Device* Create(ICoreAllocator* allocator);

    ~Device() override {}

    bool Init(ISystem* system, const ModuleInfo* info, ICoreAllocator* allocator) override;
    bool Shutdown() override;
    // The device name ("sys.dev.name"), also when asked as a module; the registry keeps "Device".
    const char* GetName() const override { return Property("sys.dev.name"); }
    const char* GetManufacturer() const override { return Property("sys.dev.manufacturer"); }
    const char* GetModel() const override { return Property("sys.dev.model"); }
    const char* GetLanguage() const override { return Property("sys.language"); }
    const char* GetLocale() const override { return Property("sys.locale"); }
    const char* GetPhoneNumber() const override { return Property("sys.dev.phoneNumber"); }
    const char* GetPlatformName() const override { return Property("sys.os.stdname"); }
    const char* GetPlatformVersion() const override { return Property("sys.os.version"); }
    const char* GetUniqueId() const override { return Property("sys.dev.uniqueId"); }
    void AddDeviceOrientationListener(IDeviceOrientationListener* listener) override;
    void RemoveDeviceOrientationListener(IDeviceOrientationListener* listener) override;
    Orientation GetDeviceOrientation() const override;

protected:
    const char* Property(const char* name) const;

    DeviceOrientationHandler* mDeviceOrientationHandler = nullptr;
};

class DeviceQnx : public Device {
public:
    ~DeviceQnx() override {}
};

Module* AllocDeviceModule(ICoreAllocator* allocator, ISystem* system, const void* data);
void RegisterDeviceModule();

}  // namespace Vimble
}  // namespace Qel
