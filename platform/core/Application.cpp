/*
 * Turns raw platform messages into listener callbacks. Application creates one handler for updates
 * and one for low memory; each registers with the system's message dispatcher in its Init, and on
 * a raw message sends the matching standard message before notifying its own listeners.
 * Application's add and remove methods pass listeners on to these handlers, or to the lifecycle
 * object taken from the system. Init has to come before listeners are added, since without the
 * handlers those calls do nothing.
 */
#include "platform/core/Application.h"

#include "platform/core/LifeCycle.h"
#include "platform/core/Message.h"

namespace Qel {
namespace Vimble {

// The call is qualified because virtual dispatch in a destructor no longer reaches derived
// classes; this names the version that runs.
Application::~Application() {
    // Shutdown normally released both handlers; a module destroyed without it still frees them.
    if (mUpdateHandler || mMemoryHandler) Application::Shutdown();
}

bool Application::Init(ISystem* system, const ModuleInfo* info, ICoreAllocator* allocator) {
    // The base goes first: mAllocator is not set in this class, yet both CreateObject calls below
    // depend on it.
    ParametrizedModule<IApplication>::Init(system, info, allocator);
    mUpdateHandler =
        CreateObject<UpdateHandler>(mAllocator, "QelmCore::UpdateHandler::mUpdateHandler", kFlagPermanent, 4);
    if (mUpdateHandler) mUpdateHandler->Init(this, system, allocator);
    mMemoryHandler =
        CreateObject<MemoryHandler>(mAllocator, "QelmCore::MemoryHandler::mMemoryHandler", kFlagPermanent, 4);
    if (mMemoryHandler) mMemoryHandler->Init(this, system, allocator);
    // The lifecycle is read once. If the system has none at this moment, lifecycle listeners added
    // later are dropped without notice.
    mLifeCycle = system ? system->GetLifeCycle() : nullptr;
    // When one handler could not be created the result is false, but the other stays in place
    // until Shutdown, which tests them separately.
    return mUpdateHandler && mMemoryHandler;
}

bool Application::Shutdown() {
    ICoreAllocator* allocator = mAllocator;
    if (mUpdateHandler) {
        // The handler must leave the dispatcher before it is deleted, or the dispatcher would keep
        // a pointer to freed memory.
        mUpdateHandler->Shutdown();
        SafeDelete(allocator, mUpdateHandler);
    }
    if (mMemoryHandler) {
        mMemoryHandler->Shutdown();
        SafeDelete(allocator, mMemoryHandler);
    }
    mLifeCycle = nullptr;
    return ParametrizedModule<IApplication>::Shutdown();
}

void Application::AddLifeCycleListener(ILifeCycleListener* listener) {
    // ILifeCycle has no listener methods, so the concrete class is needed. The cast gives null for
    // a null pointer or another implementation, and the call then does nothing.
    if (LifeCycle* lifeCycle = dynamic_cast<LifeCycle*>(mLifeCycle)) lifeCycle->AddLifeCycleListener(listener);
}

void Application::RemoveLifeCycleListener(ILifeCycleListener* listener) {
    if (LifeCycle* lifeCycle = dynamic_cast<LifeCycle*>(mLifeCycle)) lifeCycle->RemoveLifeCycleListener(listener);
}

void Application::AddMemoryListener(IMemoryListener* listener) {
    if (mMemoryHandler) mMemoryHandler->AddMemoryListener(listener);
}

void Application::RemoveMemoryListener(IMemoryListener* listener) {
    if (mMemoryHandler) mMemoryHandler->RemoveMemoryListener(listener);
}

void Application::AddUpdateListener(IUpdateListener* listener) {
    if (mUpdateHandler) mUpdateHandler->AddUpdateListener(listener);
}

void Application::RemoveUpdateListener(IUpdateListener* listener) {
    if (mUpdateHandler) mUpdateHandler->RemoveUpdateListener(listener);
}

uint64_t Application::GetTimeNanoseconds() {
    return mSystem ? mSystem->GetTimeNanoseconds() : 0;
}

const char* Application::GetVersion() const {
    return mSystem ? mSystem->GetPropertyAsString("sys.applicationVersion") : "";
}

void Application::Exit(int exitCode) {
    if (mSystem) mSystem->Exit(exitCode);
}

// -------------------------------------------------------------------------------------------------------------

UpdateHandler::~UpdateHandler() {
    mListeners.RemoveNullListeners();
}

bool UpdateHandler::Init(IApplication* application, ISystem* system, ICoreAllocator* allocator) {
    mAllocator = allocator;
    mSystem = system;
    mApplication = application;
    mListeners.SetAllocator("QelmCore::UpdateHandler::mListeners", allocator);
    if (system && system->GetMessageDispatcher())
        system->GetMessageDispatcher()->AddHandler(this, Message::kMsgRawUpdate, false, 0);
    return true;
}

bool UpdateHandler::Shutdown() {
    // The dispatcher is reached through mSystem, so the handler is removed before the pointers are
    // cleared. A second call finds mSystem null and skips the removal.
    if (mSystem && mSystem->GetMessageDispatcher())
        mSystem->GetMessageDispatcher()->RemoveHandler(this, Message::kMsgRawUpdate, Qel::Messaging::kPriorityAny);
    mAllocator = nullptr;
    mSystem = nullptr;
    mApplication = nullptr;
    return true;
}

bool UpdateHandler::HandleMessage(uint32_t, void*) {
    if (!mSystem) return true;
    ILifeCycle* lifeCycle = mSystem->GetLifeCycle();
    // While the application is paused, neither the standard update message nor the listener
    // callbacks go out.
    if (lifeCycle && lifeCycle->GetState() == ILifeCycle::kStatePaused) return true;
    if (Qel::Messaging::Server* server = mSystem->GetMessageDispatcher())
        server->MessageSend(Message::kMsgStdUpdate, nullptr);
    // The pointer is copied so that all listeners in this pass receive the same application, even
    // if the member changes meanwhile.
    IApplication* application = mApplication;
    mListeners.Notify([application](IUpdateListener* listener) { listener->OnUpdate(application); });
    return true;
}

MemoryHandler::~MemoryHandler() {
    mListeners.RemoveNullListeners();
}

bool MemoryHandler::Init(IApplication* application, ISystem* system, ICoreAllocator* allocator) {
    mAllocator = allocator;
    mSystem = system;
    mApplication = application;
    mListeners.SetAllocator("QelmCore::MemoryHandler::mListeners", allocator);
    if (system && system->GetMessageDispatcher())
        system->GetMessageDispatcher()->AddHandler(this, Message::kMsgRawMemoryLow, false, 0);
    return true;
}

bool MemoryHandler::Shutdown() {
    if (mSystem && mSystem->GetMessageDispatcher())
        mSystem->GetMessageDispatcher()->RemoveHandler(this, Message::kMsgRawMemoryLow, Qel::Messaging::kPriorityAny);
    mAllocator = nullptr;
    mSystem = nullptr;
    mApplication = nullptr;
    return true;
}

// Unlike the update handler, this one does not look at the lifecycle state, so low-memory notices
// also reach listeners while the application is paused.
bool MemoryHandler::HandleMessage(uint32_t, void*) {
    if (!mSystem) return true;
    if (Qel::Messaging::Server* server = mSystem->GetMessageDispatcher())
        server->MessageSend(Message::kMsgStdMemoryLow, nullptr);
    IApplication* application = mApplication;
    mListeners.Notify([application](IMemoryListener* listener) { listener->OnMemoryLow(application); });
    return true;
}

}  // namespace Vimble
}  // namespace Qel
