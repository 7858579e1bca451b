/*
 * Turns raw orientation codes and the application's show and hide messages into orientation
 * changes. A raw code passes through RawToStdOrientation to OnStdDeviceOrientationChange, which
 * drops it while the handler is disabled or when nothing changed, and otherwise stores it and
 * notifies. Showing the application enables the handler and hiding it disables it, so codes that
 * arrive in between are lost. Init must come before any message can be received, and Shutdown
 * undoes its registrations.
 */
#include "platform/input/DeviceOrientationHandler.h"

#include "platform/core/ILifeCycle.h"
#include "platform/core/Message.h"

namespace Qel {
namespace Vimble {

namespace {
constexpr Message::Id kOrientationIds[] = {Message::kMsgRawDeviceOrientationChanged, Message::kMsgStdHide,
                                           Message::kMsgStdShow};
}

DeviceOrientationHandler* DeviceOrientationHandler::Create(ICoreAllocator* allocator) {
    return CreateObject<DeviceOrientationQnx>(allocator, "QelmCore::DeviceOrientationQnx", kFlagPermanent, 4);
}

// kOrientationNone counts as valid; only values outside the listed ones are refused.
bool DeviceOrientationHandler::IsValidOrientation(Orientation orientation) {
    switch (orientation) {
        case kOrientationNone:
        case kOrientationNormal:
        case kOrientationRotate90:
        case kOrientationRotate180:
        case kOrientationRotate270:
        case kOrientationFaceUp:
        case kOrientationFaceDown:
            return true;
        default:
            return false;
    }
}

void DeviceOrientationHandler::Init(ISystem* system, ICoreAllocator* allocator, IDevice* device) {
    mAllocator = allocator;
    mMessageServer = system ? system->GetMessageDispatcher() : nullptr;
    mDevice = device;
    mListeners.SetAllocator("QelmCore::DeviceOrientationHandler::mListeners", allocator);
    if (mMessageServer)
        for (Message::Id id : kOrientationIds) mMessageServer->AddHandler(this, id, false, 0);
    ILifeCycle* lifeCycle = system ? system->GetLifeCycle() : nullptr;
    // If the application is already in the foreground, no show message may follow, so the gain of
    // focus is played here. It comes last because it can notify, which needs the members set
    // above.
    if (lifeCycle && lifeCycle->GetState() == ILifeCycle::kStateRunningInForeground) OnLifeCycleFocusGained();
}

void DeviceOrientationHandler::Shutdown() {
    if (mMessageServer)
        for (Message::Id id : kOrientationIds) mMessageServer->RemoveHandler(this, id, Qel::Messaging::kPriorityAny);
    SetEnabled(false);
}

bool DeviceOrientationHandler::HandleMessage(uint32_t id, void* data) {
    // The pointer was passed as an IMessageRC, so it is cast back to that type first; going
    // straight from void to Message could give a wrong address.
    const Message* message = static_cast<const Message*>(static_cast<Qel::Messaging::IMessageRC*>(data));
    if (id == Message::kMsgStdShow)
        OnLifeCycleFocusGained();
    else if (id == Message::kMsgStdHide)
        OnLifeCycleFocusLost();
    else if (id == Message::kMsgRawDeviceOrientationChanged && message)
        OnRawDeviceOrientationChange(message->GetInt(0));
    return true;
}

void DeviceOrientationHandler::OnRawDeviceOrientationChange(int code) {
    OnStdDeviceOrientationChange(RawToStdOrientation(code));
}

void DeviceOrientationHandler::OnStdDeviceOrientationChange(Orientation orientation) {
    if (!mEnabled || orientation == mOrientation) return;
    // Stored before notifying, so a listener that calls GetDeviceOrientation already gets the new
    // value.
    mOrientation = orientation;
    NotifyDeviceOrientationChange(orientation);
}

void DeviceOrientationHandler::NotifyDeviceOrientationChange(Orientation orientation) {
    Message message(mAllocator);
    message.SetInt(0, orientation);
    // The message goes out before the listeners are called, with the orientation in slot 0.
    if (mMessageServer) mMessageServer->MessageSend(Message::kMsgStdDeviceOrientationChanged, &message);
    void* source = mDevice;
    mListeners.Notify(
        [&](IDeviceOrientationListener* listener) { listener->OnDeviceOrientationChange(source, orientation); });
}

void DeviceOrientationHandler::OnLifeCycleFocusLost() {
    mOrientationAtFocusLoss = mOrientation;
    SetEnabled(false);
}

void DeviceOrientationHandler::OnLifeCycleFocusGained() {
    // Must come first, since OnStdDeviceOrientationChange ignores everything while disabled.
    SetEnabled(true);
    Orientation orientation = GetOsDeviceOrientation();
    // DeviceOrientationQnx reports kOrientationNone here. After a loss at kOrientationRotate90
    // this therefore announces none, and the next code 0 is announced as kOrientationRotate90
    // again; on the first start both are none and nothing is sent.
    if (orientation != mOrientationAtFocusLoss) OnStdDeviceOrientationChange(orientation);
}

// The codes do not follow the order of the angles: 0 is 90 degrees, 1 is 270, 2 is upright and 3
// is 180. An unknown code becomes kOrientationNone, which is then handled like any other change.
Orientation DeviceOrientationQnx::RawToStdOrientation(int code) {
    switch (code) {
        case 0:
            return kOrientationRotate90;
        case 1:
            return kOrientationRotate270;
        case 2:
            return kOrientationNormal;
        case 3:
            return kOrientationRotate180;
        case 4:
            return kOrientationFaceUp;
        case 5:
            return kOrientationFaceDown;
        default:
            return kOrientationNone;
    }
}

}  // namespace Vimble
}  // namespace Qel
