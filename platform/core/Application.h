// The application module's base: a platform module with an update handler (each "Raw Update" of the main loop
// becomes the frame of every update listener) and a memory handler ("Raw Memory Low" becomes a low-memory
// callback), through which other objects register as lifecycle, update and memory listeners.
#pragma once

#include "platform/core/ILifeCycle.h"
#include "platform/core/ListenerVector.h"
#include "platform/core/Listeners.h"
#include "platform/core/MessagingServer.h"
#include "platform/core/Module.h"

namespace Qel {
namespace Vimble {

// What modules and listeners see of the application; it is also the object handed to OnUpdate and
// OnMemoryLow. Listeners are passed as raw pointers, and none of the classes here deletes them.
class IApplication : public IModule {
public:
    virtual void AddLifeCycleListener(ILifeCycleListener* listener) = 0;
    virtual void RemoveLifeCycleListener(ILifeCycleListener* listener) = 0;
    virtual void AddMemoryListener(IMemoryListener* listener) = 0;
    virtual void RemoveMemoryListener(IMemoryListener* listener) = 0;
    virtual void AddUpdateListener(IUpdateListener* listener) = 0;
    virtual void RemoveUpdateListener(IUpdateListener* listener) = 0;
    virtual ILifeCycle* GetLifeCycle() const = 0;
    virtual uint64_t GetTimeNanoseconds() = 0;
    virtual const char* GetVersion() const = 0;
};

// Works between Init, which registers it for the raw update message, and Shutdown, which takes it
// off the dispatcher again. Application creates and initialises it before passing on any listener.
class UpdateHandler : public Qel::Messaging::IHandler {
public:
    ~UpdateHandler() override;
    bool HandleMessage(uint32_t id, void* data) override;
    virtual bool Init(IApplication* application, ISystem* system, ICoreAllocator* allocator);
    virtual bool Shutdown();
    void AddUpdateListener(IUpdateListener* listener) { mListeners.AddListener(listener); }
    void RemoveUpdateListener(IUpdateListener* listener) { mListeners.RemoveListener(listener); }

private:
    ICoreAllocator* mAllocator = nullptr;
    // Borrowed from Init and set to null by Shutdown; a null value makes HandleMessage return
    // without notifying anyone.
    ISystem* mSystem = nullptr;
    IApplication* mApplication = nullptr;
    // Gets its allocator in Init, so listeners belong in it only after that call.
    ListenerVector<IUpdateListener> mListeners;
};

// Built like UpdateHandler, but for the low-memory message and without a check for the paused
// state.
class MemoryHandler : public Qel::Messaging::IHandler {
public:
    ~MemoryHandler() override;
    bool HandleMessage(uint32_t id, void* data) override;
    virtual bool Init(IApplication* application, ISystem* system, ICoreAllocator* allocator);
    virtual bool Shutdown();
    void AddMemoryListener(IMemoryListener* listener) { mListeners.AddListener(listener); }
    void RemoveMemoryListener(IMemoryListener* listener) { mListeners.RemoveListener(listener); }

private:
    ICoreAllocator* mAllocator = nullptr;
    ISystem* mSystem = nullptr;
    IApplication* mApplication = nullptr;
    ListenerVector<IMemoryListener> mListeners;
};

class Application : public ParametrizedModule<IApplication> {
public:
    ~Application() override;

    bool Init(ISystem* system, const ModuleInfo* info, ICoreAllocator* allocator) override;
    bool Shutdown() override;

    void AddLifeCycleListener(ILifeCycleListener* listener) override;
    void RemoveLifeCycleListener(ILifeCycleListener* listener) override;
    void AddMemoryListener(IMemoryListener* listener) override;
    void RemoveMemoryListener(IMemoryListener* listener) override;
    void AddUpdateListener(IUpdateListener* listener) override;
    void RemoveUpdateListener(IUpdateListener* listener) override;
    uint64_t GetTimeNanoseconds() override;
    // Null before Init and after Shutdown, and also when the system had no lifecycle at Init.
    ILifeCycle* GetLifeCycle() const override { return mLifeCycle; }
    const char* GetVersion() const override;

    // Not part of IApplication, so a caller needs the concrete class. Without a system it does
    // nothing.
    void Exit(int exitCode);

protected:
    // Belongs to the system: Shutdown clears the pointer but does not delete the object.
    ILifeCycle* mLifeCycle = nullptr;
    // Both handlers are owned here, made in Init and deleted in Shutdown. While one is null, its
    // add and remove calls are ignored.
    MemoryHandler* mMemoryHandler = nullptr;
    UpdateHandler* mUpdateHandler = nullptr;
};

}  // namespace Vimble
}  // namespace Qel
