// The one interface through which every platform module and the application reach the platform.
#pragma once

#include <cstdint>

#include "runtime/allocator/ICoreAllocator.h"

namespace Qel {
namespace Messaging {
// Only pointers to this type appear below, so a declaration is enough; code that calls the
// dispatcher includes its header.
class Server;
}
namespace Vimble {

class ILifeCycle;
class IModuleManager;

class ISystem {
public:
    virtual ~ISystem() {}
    virtual int GetLaunchOptions() const = 0;
    virtual uint64_t GetTimeNanoseconds() const = 0;
    virtual bool HasProperty(const char* name) const = 0;
    // Names are dotted keys, such as "sys.applicationVersion" or "sys.os.stdname".
    virtual const char* GetPropertyAsString(const char* name) const = 0;
    virtual int GetPropertyAsInt(const char* name) const = 0;
    virtual bool GetPropertyAsBool(const char* name) const = 0;
    // Callers test this and the dispatcher for null before using them, and an implementation may
    // return null for either.
    virtual ILifeCycle* GetLifeCycle() const = 0;
    virtual IModuleManager* GetModuleManager() = 0;
    virtual Qel::Messaging::Server* GetMessageDispatcher() = 0;
    virtual Qel::Allocator::ICoreAllocator* GetMemoryAllocator() = 0;
    // An untyped pointer lets this header compile without the JNI headers on platforms that lack
    // them.
    virtual void* GetJavaVM() const = 0;
    virtual int GetJniVersion() const = 0;
    virtual void Exit(int exitCode) = 0;
    virtual bool IsKeepAwakeEnabled() const = 0;
    virtual void SetKeepAwakeEnabled(bool enabled) = 0;
    virtual unsigned GetFpsLimit() = 0;
    virtual void SetFpsLimit(unsigned framesPerSecond) = 0;
    virtual const char* GetProcessorArchitecture() const = 0;
    virtual bool IsHardwareFloatingPointSupported() const = 0;
};

}  // namespace Vimble
}  // namespace Qel
