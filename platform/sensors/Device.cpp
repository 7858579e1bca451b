/*
 * Provides the device module, which answers property queries through the system and leaves
 * orientation tracking to a DeviceOrientationHandler. The handler exists only between Init and
 * Shutdown, so the orientation methods test for it first. Outside that time listener calls do
 * nothing and the orientation is kOrientationNone.
 */
#include "platform/sensors/Device.h"

#include "platform/core/ModuleRegistry.h"
#include "platform/input/DeviceOrientationHandler.h"

namespace Qel {
namespace Vimble {

Device* Device::Create(ICoreAllocator* allocator) {
    return CreateObject<DeviceQnx>(allocator, "QelmCore::DeviceQnx", kFlagPermanent, 4);
}

bool Device::Init(ISystem* system, const ModuleInfo* info, ICoreAllocator* allocator) {
    ParametrizedModule<IDevice>::Init(system, info, allocator);
    mDeviceOrientationHandler = DeviceOrientationHandler::Create(allocator);
    // A failed creation is tolerated: Init still returns true and the module works without
    // orientation support.
    if (mDeviceOrientationHandler) mDeviceOrientationHandler->Init(system, allocator, static_cast<IDevice*>(this));
    return true;
}

// The handler is shut down before it is deleted, and both happen before the base Shutdown, while
// mAllocator is still needed to free it.
bool Device::Shutdown() {
    if (mDeviceOrientationHandler) {
        mDeviceOrientationHandler->Shutdown();
        SafeDelete(mAllocator, mDeviceOrientationHandler);
    }
    return ParametrizedModule<IDevice>::Shutdown();
}

// A missing system or a null value becomes an empty string, so callers can use the result without
// a null test.
const char* Device::Property(const char* name) const {
    const char* value = mSystem ? mSystem->GetPropertyAsString(name) : nullptr;
    return value ? value : "";
}

void Device::AddDeviceOrientationListener(IDeviceOrientationListener* listener) {
    if (mDeviceOrientationHandler) mDeviceOrientationHandler->AddDeviceOrientationListener(listener);
}

void Device::RemoveDeviceOrientationListener(IDeviceOrientationListener* listener) {
    if (mDeviceOrientationHandler) mDeviceOrientationHandler->RemoveDeviceOrientationListener(listener);
}

Orientation Device::GetDeviceOrientation() const {
    return mDeviceOrientationHandler ? mDeviceOrientationHandler->GetDeviceOrientation() : kOrientationNone;
}

// Unlike the battery and accelerometer modules, this one is created without asking the system for
// a property.
Module* AllocDeviceModule(ICoreAllocator* allocator, ISystem*, const void*) {
    return Device::Create(allocator);
}

void RegisterDeviceModule() {
    ModuleRegistryEntry entry(&AllocDeviceModule, kModuleTypeIdDevice, 0, Device::kModuleName, "device hardware",
                              ModuleRegistryEntry::kInstantiationModeOnRequest, nullptr);
    ModuleRegistry::AddEntry(Device::kModuleName, entry);
}

}  // namespace Vimble
}  // namespace Qel
