// The listener interfaces through which modules call back into their clients. The sender is an opaque pointer
// naming the object that calls: the application's interface for updates and low memory, the module's IModule
// interface for module callbacks.
#pragma once

#include "platform/core/Orientation.h"

namespace Qel {
namespace Vimble {

// Forward declarations are enough here, as the interfaces below use these types only through
// pointers.
class IModuleManager;
class IModuleInfo;
class IModule;

// The sender arrives as void*, so a listener must cast it back to exactly the interface type the
// caller passed. With multiple inheritance, a cast to another base of the same object would give a
// wrong address.
class IUpdateListener {
public:
    virtual ~IUpdateListener() {}
    virtual void OnUpdate(void* sender) = 0;
};

class IMemoryListener {
public:
    virtual ~IMemoryListener() {}
    virtual void OnMemoryLow(void* sender) = 0;
};

// These callbacks take no sender and share one signature, because LifeCycle passes them around as
// a single pointer-to-member type, void (ILifeCycleListener::*)(). A parameter added to one of
// them would no longer fit that type.
class ILifeCycleListener {
public:
    virtual ~ILifeCycleListener() {}
    virtual void OnLifeCycleStart() = 0;
    virtual void OnLifeCycleResume() = 0;
    virtual void OnLifeCycleFocusGained() = 0;
    virtual void OnLifeCycleFocusLost() = 0;
    virtual void OnLifeCyclePause() = 0;
    virtual void OnLifeCycleExit() = 0;
};

class IPointerListener {
public:
    virtual ~IPointerListener() {}
    virtual void OnPointerDown(void* sender, unsigned pointerId, float x, float y) = 0;
    virtual void OnPointerMove(void* sender, unsigned pointerId, float x, float y) = 0;
    virtual void OnPointerUp(void* sender, unsigned pointerId, float x, float y) = 0;
    virtual void OnPointerCancel(void* sender, unsigned pointerId, float x, float y) = 0;
};

class IAccelerationListener {
public:
    virtual ~IAccelerationListener() {}
    virtual void OnAcceleration(void* sender, float x, float y, float z) = 0;
};

// Size and orientation arrive through separate callbacks, so an implementer must handle either one
// without counting on the other.
class IDisplayListener {
public:
    virtual ~IDisplayListener() {}
    virtual void OnDisplayResize(void* sender, unsigned width, unsigned height) = 0;
    virtual void OnDisplayOrientationChange(void* sender, Orientation orientation) = 0;
};

class IDeviceOrientationListener {
public:
    virtual ~IDeviceOrientationListener() {}
    virtual void OnDeviceOrientationChange(void* sender, Orientation orientation) = 0;
};

class IKeyListener {
public:
    virtual ~IKeyListener() {}
    virtual void OnKeyDown(void* sender, Key key) = 0;
    virtual void OnKeyRepeat(void* sender, Key key) = 0;
    virtual void OnKeyUp(void* sender, Key key) = 0;
    virtual void OnKeyCancel(void* sender, Key key) = 0;
};

// The two callbacks differ in what they carry: availability gives only the read-only module info,
// while unavailability gives the module itself.
class IModuleAvailabilityListener {
public:
    virtual ~IModuleAvailabilityListener() {}
    virtual void OnModuleAvailable(IModuleManager* manager, const IModuleInfo* info) = 0;
    virtual void OnModuleUnavailable(IModuleManager* manager, IModule* module) = 0;
};

}  // namespace Vimble
}  // namespace Qel
