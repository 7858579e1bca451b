/*
 * Turns raw display messages into standard ones and holds the display's single graphics context. A
 * raw message enters through HandleMessage, is converted by an OnRaw method, filtered by an OnStd
 * method that drops repeats, and leaves through a Notify method, which tells the message server
 * first and the listeners second. SetOrientation joins the same path from the caller's side. A
 * native view must exist before CreateGraphicsContext can succeed, and Shutdown takes the two down
 * in the opposite order.
 */
#include "platform/display/Display.h"

#include <cstdio>

#include "graphics/DSA.h"
#include "graphics/OpenGLES20.h"
#include "graphics/OpenGLES20Managed.h"
#include "platform/core/Message.h"
#include "platform/core/ModuleRegistry.h"
#include "runtime/trace/Log.h"

namespace Qel {
namespace Vimble {

namespace {
// Init and Shutdown both walk this table, so the handlers added and removed stay in step. A new id
// also needs a case in HandleMessage, whose default branch ignores it.
constexpr Message::Id kRawDisplayIds[] = {Message::kMsgRawDisplaySizeChanged, Message::kMsgRawDisplayOrientationChanged,
                                          Message::kMsgRawDisplayContextLost, Message::kMsgRawDisplayContextReset,
                                          Message::kMsgRawDisplayConnected,   Message::kMsgRawDisplayDisconnected};
}

// DisplayQnx calls this before it has opened a window, so the orientation and size set at the end
// must be able to run without one.
bool Display::Init(ISystem* system, const ModuleInfo* info, ICoreAllocator* allocator) {
    ParametrizedModule<IDisplay>::Init(system, info, allocator);
    mListeners.SetAllocator("QelmCore::Display::mListeners", allocator);
    mContextListeners.SetAllocator("QelmCore::Display::mContextListeners", allocator);
    mConnectionListeners.SetAllocator("QelmCore::Display::mConnectionListeners", allocator);
    // The message server is optional. Without it no raw messages arrive, and listeners hear only
    // of changes made by direct calls such as SetOrientation.
    if (mMessageServer)
        for (Message::Id id : kRawDisplayIds) mMessageServer->AddHandler(this, id, false, 0);
    InitSizeAndOrientation();
    return true;
}

bool Display::Shutdown() {
    if (mMessageServer)
        for (Message::Id id : kRawDisplayIds) mMessageServer->RemoveHandler(this, id, Qel::Messaging::kPriorityAny);
    // The context was made for the view's type, so it is destroyed while that view still exists.
    DestroyGraphicsContext();
    DestroyView();
    return ParametrizedModule<IDisplay>::Shutdown();
}

// Orientation goes first because the platform may report a size of its own while turning. The
// default size then has the last word, and is dropped as a repeat if it is the same.
void Display::InitSizeAndOrientation() {
    SetOrientation(kOrientationNormal);
    OnStdSizeChanged(GetDefaultWidth(), GetDefaultHeight());
}

// Fails while a context exists, so switching type means calling DestroyGraphicsContext first. Each
// type also demands the matching native view: a DSA context on an OpenGL ES 2.0 view returns
// false. A failure leaves the members as they were.
bool Display::CreateGraphicsContext(GraphicsImplementationType type) {
    if (mGraphicsContext) return false;
    Qel::Graphics::IGraphicsContext* context = nullptr;
    switch (type) {
        case kGraphicsImplementationOpenGLES20:
            if (mNativeViewType != kNativeViewTypeOpenGLES20) return false;
            context = CreateObject<Qel::Graphics::OpenGLES20>(mAllocator, nullptr, 0, 4);
            break;
        case kGraphicsImplementationDSA:
            if (mNativeViewType != kNativeViewTypeDSA) return false;
            context = CreateObject<Qel::Graphics::DSA>(mAllocator, nullptr, 0, 4);
            break;
        case kGraphicsImplementationOpenGLES20Managed: {
            if (mNativeViewType != kNativeViewTypeOpenGLES20) return false;
            // The shadow allocates as it goes, so it needs an allocator even where the module was given none.
            ICoreAllocator* shadow = mAllocator ? mAllocator : ICoreAllocator::GetDefaultAllocator();
            auto* managed = CreateObject<Qel::Graphics::OpenGLES20Managed>(mAllocator, nullptr, 0, 4, shadow);
            // Without its shadow the context could serve no call.
            if (managed && !managed->IsValid()) SafeDelete(mAllocator, managed);
            // SafeDelete is relied on to null its pointer, so a context dropped for its shadow
            // ends in the same error branch below as a failed allocation.
            context = managed;
            break;
        }
        default:
            return false;
    }
    if (!context) {
        Qel::Log::Error("display: no memory for the graphics context");
        return false;
    }
    // Pointer and type change together, because ManagedContext tests both.
    mGraphicsContext = context;
    mGraphicsImplementationType = type;
    return true;
}

// Does nothing when there is no context, so Shutdown may call it after a caller already has.
// Interface pointers handed out by GetGraphicsInterface end here.
void Display::DestroyGraphicsContext() {
    if (!mGraphicsContext) return;
    SafeDelete(mAllocator, mGraphicsContext);
    mGraphicsImplementationType = kGraphicsImplementationNone;
}

// The result is cast from a void pointer, which is right only for the interface asked for by that
// name. The type test keeps other contexts from being asked.
Qel::Graphics::IOpenGLES20ManagedImpl* Display::ManagedContext() {
    if (mGraphicsImplementationType != kGraphicsImplementationOpenGLES20Managed || !mGraphicsContext) return nullptr;
    return static_cast<Qel::Graphics::IOpenGLES20ManagedImpl*>(
        mGraphicsContext->GetGraphicsInterface(Qel::Graphics::kOpenGLES20ManagedImplName));
}

void* Display::GetGraphicsInterface(const char* name) {
    return mGraphicsContext ? mGraphicsContext->GetGraphicsInterface(name) : nullptr;
}

// The native side turns first. On QNX that step also reports the new size, so size listeners run
// before orientation listeners and still see the old value in GetOrientation.
bool Display::SetOrientation(Orientation orientation) {
    if (!IsSupportedOrientation(orientation)) return false;
    SetNativeOrientation(StdToRawOrientation(orientation));
    OnStdDisplayOrientationChanged(orientation);
    return true;
}

void Display::OnRawSizeChanged(int width, int height) {
    OnStdSizeChanged(static_cast<unsigned>(width), static_cast<unsigned>(height));
}

void Display::OnRawDisplayOrientationChanged(int rawOrientation) {
    OnStdDisplayOrientationChanged(RawToStdOrientation(rawOrientation));
}

// Both fields are stored before anyone is told, so a listener calling GetWidth or GetHeight gets
// the new pair. Turning 1280x720 to 720x1280 notifies once; a later raw message repeating 720x1280
// stops at the first test.
void Display::OnStdSizeChanged(unsigned width, unsigned height) {
    if (width == mWidth && height == mHeight) return;
    mWidth = width;
    mHeight = height;
    NotifyDisplaySizeChanged();
}

// mOrientation starts as kOrientationNone, so the kOrientationNormal set during Init counts as a
// change and is announced.
void Display::OnStdDisplayOrientationChanged(Orientation orientation) {
    if (orientation == mOrientation) return;
    mOrientation = orientation;
    NotifyDisplayOrientationChanged();
}

bool Display::HandleMessage(uint32_t id, void* data) {
    // The void pointer is taken back to IMessageRC, the type it is passed as, and only then down
    // to Message. A direct cast could give a wrong address if that base does not sit at the start
    // of the object.
    const Message* message = static_cast<const Message*>(static_cast<Qel::Messaging::IMessageRC*>(data));
    // Several displays listen for the same ids, so size, orientation and connection messages count
    // only when their source is this module's index. A null message never matches.
    bool indexMatches = message && static_cast<unsigned>(message->mSourceId) == GetModuleIndex();
    switch (id) {
        case Message::kMsgRawDisplayConnected:
            if (indexMatches) NotifyDisplayConnected();
            break;
        case Message::kMsgRawDisplayDisconnected:
            if (indexMatches) NotifyDisplayDisconnected();
            break;
        case Message::kMsgRawDisplaySizeChanged:
            if (indexMatches) OnRawSizeChanged(message->GetInt(0), message->GetInt(1));
            break;
        case Message::kMsgRawDisplayOrientationChanged:
            if (indexMatches) OnRawDisplayOrientationChanged(message->GetInt(0));
            break;
        case Message::kMsgRawDisplayContextLost:
            // Context messages may come without data, and then apply whatever the index. Listeners
            // hear of the loss before the shadow does, the reverse of the reset below.
            if (!message || indexMatches) NotifyDisplayContextLost();
            if (Qel::Graphics::IOpenGLES20ManagedImpl* managed = ManagedContext()) managed->OnContextLost();
            break;
        case Message::kMsgRawDisplayContextReset:
            // The shadow rebuilds its objects before anyone hears that the new context is there.
            if (Qel::Graphics::IOpenGLES20ManagedImpl* managed = ManagedContext()) managed->OnContextReset();
            if (!message || indexMatches) NotifyDisplayContextReset();
            break;
        default:
            break;
    }
    return true;
}

void Display::NotifyDisplaySizeChanged() {
    // The message lives on the stack, so it is sent rather than posted and must not be needed
    // after the call returns.
    Message message(mAllocator);
    message.mSourceId = static_cast<int32_t>(GetModuleIndex());
    message.SetUInt(0, mWidth);
    message.SetUInt(1, mHeight);
    if (mMessageServer) mMessageServer->MessageSend(Message::kMsgStdDisplaySizeChanged, &message);
    // Listeners receive this as a void pointer, so they must cast it back to the module interface
    // and not to Display.
    void* source = AsIModule();
    // Copies keep the values equal for all listeners, even if one of them resizes the display
    // during the loop.
    unsigned width = mWidth, height = mHeight;
    mListeners.Notify([&](IDisplayListener* listener) { listener->OnDisplayResize(source, width, height); });
}

void Display::NotifyDisplayOrientationChanged() {
    Message message(mAllocator);
    message.SetInt(0, mOrientation);
    if (mMessageServer) mMessageServer->MessageSend(Message::kMsgStdDisplayOrientationChanged, &message);
    void* source = AsIModule();
    // Copied for the same reason as the size: a listener may turn the display again before the
    // rest are called.
    Orientation orientation = mOrientation;
    mListeners.Notify([&](IDisplayListener* listener) { listener->OnDisplayOrientationChange(source, orientation); });
}

// The message carries the source index alone, as there is no value to report.
void Display::NotifyDisplayContextLost() {
    Message message(mAllocator);
    message.mSourceId = static_cast<int32_t>(GetModuleIndex());
    if (mMessageServer) mMessageServer->MessageSend(Message::kMsgStdDisplayContextLost, &message);
    void* source = AsIModule();
    mContextListeners.Notify([&](IDisplayContextListener* listener) { listener->OnDisplayContextLost(source); });
}

void Display::NotifyDisplayContextReset() {
    Message message(mAllocator);
    message.mSourceId = static_cast<int32_t>(GetModuleIndex());
    if (mMessageServer) mMessageServer->MessageSend(Message::kMsgStdDisplayContextReset, &message);
    void* source = AsIModule();
    mContextListeners.Notify([&](IDisplayContextListener* listener) { listener->OnDisplayContextReset(source); });
}

void Display::NotifyDisplayConnected() {
    Message message(mAllocator);
    message.mSourceId = static_cast<int32_t>(GetModuleIndex());
    message.SetUInt(0, mWidth);
    message.SetUInt(1, mHeight);
    if (mMessageServer) mMessageServer->MessageSend(Message::kMsgStdDisplayConnected, &message);
    void* source = AsIModule();
    // Listeners get the display type where the message carries the size. On QNX the type may have
    // been settled only when the display was bound.
    int type = mDisplayType;
    mConnectionListeners.Notify(
        [&](IDisplayConnectionListener* listener) { listener->OnDisplayConnected(source, type); });
}

void Display::NotifyDisplayDisconnected() {
    Message message(mAllocator);
    message.mSourceId = static_cast<int32_t>(GetModuleIndex());
    // The size is the last one known, since a display that has gone has no new one to give.
    message.SetUInt(0, mWidth);
    message.SetUInt(1, mHeight);
    if (mMessageServer) mMessageServer->MessageSend(Message::kMsgStdDisplayDisconnected, &message);
    void* source = AsIModule();
    int type = mDisplayType;
    mConnectionListeners.Notify(
        [&](IDisplayConnectionListener* listener) { listener->OnDisplayDisconnected(source, type); });
}

// The system and user data are unused here; the display receives its system later, through Init.
Module* AllocDisplayModule(ICoreAllocator* allocator, ISystem*, const void*) {
    return Display::Create(allocator);
}

void RegisterDisplayModule(unsigned index) {
    char name[64];
    char description[64];
    // Index 0 gives "Display0" and index 1 gives "Display1". The same name is the registry key, so
    // each index needs its own call.
    snprintf(name, sizeof(name), "%s%d", Display::kModuleName, static_cast<int>(index));
    snprintf(description, sizeof(description), "display %d", static_cast<int>(index));
    // The entry holds the factory function, and with on-request instantiation no display is built
    // at this point.
    ModuleRegistryEntry entry(&AllocDisplayModule, kModuleTypeIdDisplay, index, name, description,
                              ModuleRegistryEntry::kInstantiationModeOnRequest, nullptr);
    ModuleRegistry::AddEntry(name, entry);
}

}  // namespace Vimble
}  // namespace Qel
