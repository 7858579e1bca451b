/*
 * Connects the message server to the touch surface and makes the module known to the registry.
 * Init prepares the surface, subscribes to the raw pointer and display messages, and takes the
 * first size from the display module if that is loaded. From then on HandleMessage unpacks each
 * message and passes it to the virtual On... methods, which forward to the surface. Shutdown
 * undoes this in an order that keeps the message server usable until the handlers are gone.
 */
#include "platform/input/Touchscreen.h"

#include "platform/core/Message.h"
#include "platform/core/ModuleRegistry.h"
#include "platform/display/IDisplay.h"

namespace Qel {
namespace Vimble {

namespace {
// Init and Shutdown both walk this list, so an id added here is subscribed and unsubscribed alike;
// it also needs a branch in HandleMessage to have an effect.
constexpr Message::Id kTouchScreenIds[] = {Message::kMsgRawPointerCancel,     Message::kMsgRawPointerCancelAll,
                                           Message::kMsgRawPointerDown,       Message::kMsgRawPointerMove,
                                           Message::kMsgRawPointerUp,         Message::kMsgStdDisplayOrientationChanged,
                                           Message::kMsgStdDisplaySizeChanged};
}

bool TouchScreen::Init(ISystem* system, const ModuleInfo* info, ICoreAllocator* allocator) {
    ParametrizedModule<ITouchscreen>::Init(system, info, allocator);
    // The surface is set up before the handlers below are added, so no message can reach it
    // through them unprepared.
    mTouchSurface.Init(this, system, allocator);
    if (mMessageServer)
        for (Message::Id id : kTouchScreenIds) mMessageServer->AddHandler(this, id, false, 0);
    // A size message tells only of changes, so the current size is fetched once here. A 1024 by
    // 600 display leads to SetSize(1024.0f, 600.0f); without a loaded display the size stays
    // unknown until such a message comes. GetModule is paired with ReleaseModule.
    if (mModuleManager && mModuleManager->IsModuleLoaded(kModuleTypeIdDisplay, 0)) {
        IModule* module = mModuleManager->GetModule(kModuleTypeIdDisplay, 0);
        if (auto* display = static_cast<IDisplay*>(module)) {
            OnDisplaySizeChanged(display->GetWidth(), display->GetHeight());
            mModuleManager->ReleaseModule(module);
        }
    }
    return true;
}

bool TouchScreen::Shutdown() {
    mTouchSurface.Shutdown();
    if (mMessageServer)
        for (Message::Id id : kTouchScreenIds) mMessageServer->RemoveHandler(this, id, Qel::Messaging::kPriorityAny);
    return ParametrizedModule<ITouchscreen>::Shutdown();
}

bool TouchScreen::HandleMessage(uint32_t id, void* data) {
    // The void pointer must hold an IMessageRC pointer. Casting to that type first lets the second
    // cast adjust the address to the Message object; a direct cast to Message would skip that
    // adjustment.
    const Message* message = static_cast<const Message*>(static_cast<Qel::Messaging::IMessageRC*>(data));
    if (Message::IsRawMsg(id)) {
        // Pointer reports come only from the display, which names the touch screen as their source.
        if (!message || message->mSourceTypeId != kModuleTypeIdTouchScreen) return true;
        // Raw pointer messages carry x, y and the raw id in this order. The cancel-all branch uses
        // none of them.
        float x = message->GetFloat(0), y = message->GetFloat(1);
        unsigned rawId = message->GetUInt(2);
        switch (id) {
            case Message::kMsgRawPointerDown:
                OnRawTouchDown(rawId, x, y);
                break;
            case Message::kMsgRawPointerMove:
                OnRawTouchMove(rawId, x, y);
                break;
            case Message::kMsgRawPointerUp:
                OnRawTouchUp(rawId, x, y);
                break;
            case Message::kMsgRawPointerCancel:
                OnRawTouchCancel(rawId, x, y);
                break;
            case Message::kMsgRawPointerCancelAll:
                OnRawTouchCancelAll();
                break;
            default:
                break;
        }
        return true;
    }
    // A size message without a payload is ignored, while the orientation branch reads no payload
    // and so accepts null.
    if (id == Message::kMsgStdDisplaySizeChanged && message)
        OnDisplaySizeChanged(message->GetUInt(0), message->GetUInt(1));
    else if (id == Message::kMsgStdDisplayOrientationChanged)
        OnDisplayOrientationChanged();
    return true;
}

// Makes the concrete subclass, which supplies GetPointerCountMax.
TouchScreen* TouchScreen::Create(ICoreAllocator* allocator) {
    return CreateObject<TouchScreenQnx>(allocator, "QelmCore::TouchScreenQnx", kFlagPermanent, 4);
}

Module* AllocTouchscreenModule(ICoreAllocator* allocator, ISystem* system, const void*) {
    // No system, or a count of 0 or less, means no module. A count of 2 still gives a single
    // module.
    if (!system || system->GetPropertyAsInt("sys.touchScreenCount") <= 0) return nullptr;
    return TouchScreen::Create(allocator);
}

void RegisterTouchscreenModule() {
    ModuleRegistryEntry entry(&AllocTouchscreenModule, kModuleTypeIdTouchScreen, 0, TouchScreen::kModuleName,
                              "touch screen", ModuleRegistryEntry::kInstantiationModeOnRequest, nullptr);
    ModuleRegistry::AddEntry(TouchScreen::kModuleName, entry);
}

}  // namespace Vimble
}  // namespace Qel
