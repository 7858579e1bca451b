// Modules: platform services (and the application itself) made by registered factories, initialised with the
// system, reference counted, found by type id and index, and shut down when their last user releases them.
#pragma once

#include <vector>

#include "platform/core/ISystem.h"
#include "platform/core/Listeners.h"
#include "platform/core/PlatformAllocator.h"
#include "runtime/thread/Atomic.h"

namespace Qel {
namespace Messaging {
class Server;
}
namespace Vimble {

constexpr int kModuleTypeIdInvalid = -1;
constexpr int kModuleTypeIdApplication = 0;
constexpr int kModuleTypeIdAccelerometer = 100;
constexpr int kModuleTypeIdBattery = 200;
constexpr int kModuleTypeIdDevice = 300;
constexpr int kModuleTypeIdDisplay = 400;
constexpr int kModuleTypeIdLocationManager = 500;
constexpr int kModuleTypeIdPhysicalKeyboard = 600;
constexpr int kModuleTypeIdVirtualKeyboard = 700;
constexpr int kModuleTypeIdTouchScreen = 1000;
constexpr int kModuleTypeIdTouchPad = 1100;
constexpr int kModuleTypeIdVibrator = 1200;
constexpr int kModuleTypeIdCompass = 1400;
constexpr int kModuleTypeIdGyroscope = 1500;
constexpr int kModuleTypeIdCamera = 1600;
constexpr int kModuleTypeIdWebBrowserLauncher = 1700;
constexpr int kModuleTypeIdEmailLauncher = 1800;
constexpr int kModuleTypeIdPushNotification = 1900;

class IModuleInfo {
public:
    virtual unsigned GetId() const = 0;
    virtual int GetTypeId() const = 0;
    virtual const char* GetName() const = 0;
    virtual const char* GetDescription() const = 0;
    virtual unsigned GetIndex() const = 0;
    virtual ~IModuleInfo() {}
};

class ModuleInfo : public IModuleInfo {
public:
    static constexpr size_t kTextCapacity = 128;  // including the terminator; longer texts are cut

    ModuleInfo(unsigned index, const char* name, const char* description, int typeId, void* userData);
    ModuleInfo(const ModuleInfo& other) = default;
    ModuleInfo& operator=(const ModuleInfo& other) = default;
    ~ModuleInfo() override {}

    unsigned GetId() const override { return mId; }
    int GetTypeId() const override { return mTypeId; }
    const char* GetName() const override { return mName; }
    const char* GetDescription() const override { return mDescription; }
    unsigned GetIndex() const override { return mIndex; }

    virtual void SetTypeId(int typeId) { mTypeId = typeId; }
    virtual void SetName(const char* name);
    virtual void SetDescription(const char* description);
    virtual void* GetUserData() const { return mUserData; }
    virtual void SetUserData(void* userData) { mUserData = userData; }

private:
    unsigned mIndex;
    unsigned mId;
    int mTypeId;
    char mName[kTextCapacity];
    char mDescription[kTextCapacity];
    void* mUserData;
};

class IModule {
public:
    virtual unsigned GetId() const = 0;
    virtual int GetTypeId() const = 0;
    virtual const char* GetName() const = 0;
    virtual const char* GetDescription() const = 0;
    virtual const ModuleInfo* GetModuleInfo() const = 0;
    virtual bool IsAvailable() const = 0;
    virtual ~IModule() {}
};

class Module {
public:
    virtual ~Module() {}
    virtual bool Init(ISystem* system, const ModuleInfo* info, ICoreAllocator* allocator) = 0;
    virtual bool Shutdown() = 0;
    virtual IModule* AsIModule() = 0;
    virtual int AddRef() = 0;
    virtual int RemoveRef() = 0;
};

class IModuleManager {
public:
    virtual void AddModuleAvailabilityListener(IModuleAvailabilityListener* listener) = 0;
    virtual void RemoveModuleAvailabilityListener(IModuleAvailabilityListener* listener) = 0;
    virtual bool IsModuleLoaded(int typeId, unsigned index) = 0;
    virtual IModule* GetModule(int typeId, unsigned index) = 0;
    virtual IModule* GetModule(const IModuleInfo* info) = 0;
    virtual void ReleaseModule(IModule* module) = 0;
    virtual void EnumerateRegisteredModules(std::vector<const IModuleInfo*>& out) = 0;
    virtual ~IModuleManager() {}
};

// The base of every module class, over the module's interface I (which derives from IModule).
template <class I>
class ParametrizedModule : public Module, public I {
public:
    ParametrizedModule() = default;
    ~ParametrizedModule() override {}

    bool Init(ISystem* system, const ModuleInfo* info, ICoreAllocator* allocator) override {
        mAllocator = allocator;
        mModuleInfo = info;
        mSystem = system;
        mModuleManager = system ? system->GetModuleManager() : nullptr;
        mMessageServer = system ? system->GetMessageDispatcher() : nullptr;
        return true;
    }

    bool Shutdown() override {
        mAllocator = nullptr;
        mModuleInfo = nullptr;
        mSystem = nullptr;
        mModuleManager = nullptr;
        mMessageServer = nullptr;
        return true;
    }

    IModule* AsIModule() override { return static_cast<I*>(this); }
    int AddRef() override { return mRefCount.Increment(); }
    int RemoveRef() override { return mRefCount.Decrement(); }

    unsigned GetId() const override { return mModuleInfo ? mModuleInfo->GetId() : 0; }
    int GetTypeId() const override { return mModuleInfo ? mModuleInfo->GetTypeId() : kModuleTypeIdInvalid; }
    const char* GetName() const override { return mModuleInfo ? mModuleInfo->GetName() : ""; }
    const char* GetDescription() const override { return mModuleInfo ? mModuleInfo->GetDescription() : ""; }
    const ModuleInfo* GetModuleInfo() const override { return mModuleInfo; }
    bool IsAvailable() const override { return true; }  // A module class may say otherwise.

protected:
    ICoreAllocator* mAllocator = nullptr;
    const ModuleInfo* mModuleInfo = nullptr;
    ISystem* mSystem = nullptr;
    IModuleManager* mModuleManager = nullptr;
    Qel::Messaging::Server* mMessageServer = nullptr;
    Qel::Thread::AtomicInt<int> mRefCount{0};
};

}  // namespace Vimble
}  // namespace Qel
