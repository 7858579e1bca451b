#include "platform/core/PowerManager.h"

#include "platform/core/Message.h"

namespace Qel {
namespace Vimble {

namespace {
constexpr Message::Id kPowerManagerIds[] = {Message::kMsgStdShow, Message::kMsgStdHide,
                                            Message::kMsgStdKeepAwakeChanged};
}

PowerManager* PowerManager::Create(ICoreAllocator* allocator) {
    return CreateObject<PowerManagerQnx>(allocator, "QelmCore::PowerManagerQnx", kFlagPermanent, 4);
}

bool PowerManager::Init(ISystem* system, ICoreAllocator* allocator) {
    mSystem = system;
    mAllocator = allocator;
    mMessageServer = system ? system->GetMessageDispatcher() : nullptr;
    if (mMessageServer)
        for (Message::Id id : kPowerManagerIds) mMessageServer->AddHandler(this, id, false, 0);
    mHasFocus = true;
    mKeepAwakeRequested = true;
    UpdateKeepAwake();
    return true;
}

bool PowerManager::Shutdown() {
    mHasFocus = false;
    mKeepAwakeRequested = false;
    UpdateKeepAwake();
    if (mMessageServer)
        for (Message::Id id : kPowerManagerIds) mMessageServer->RemoveHandler(this, id, Qel::Messaging::kPriorityAny);
    mAllocator = nullptr;
    mMessageServer = nullptr;
    mSystem = nullptr;
    return true;
}

bool PowerManager::HandleMessage(uint32_t id, void* data) {
    switch (id) {
        case Message::kMsgStdShow:
            OnStdLifeCycleFocusGained();
            break;
        case Message::kMsgStdHide:
            OnStdLifeCycleFocusLost();
            break;
        case Message::kMsgStdKeepAwakeChanged:
            OnStdKeepAwakeChanged(
                data ? static_cast<const Message*>(static_cast<Qel::Messaging::IMessageRC*>(data))->GetBool(0) : false);
            break;
        default:
            break;
    }
    return true;
}

void PowerManager::SetKeepAwakeEnabled(bool enabled) {
    mKeepAwakeRequested = enabled;
    UpdateKeepAwake();
}

void PowerManager::OnStdLifeCycleFocusGained() {
    mHasFocus = true;
    UpdateKeepAwake();
}

void PowerManager::OnStdLifeCycleFocusLost() {
    mHasFocus = false;
    UpdateKeepAwake();
}

void PowerManager::UpdateKeepAwake() {
    bool value = IsKeepAwakeEnabled();
    if (value == mKeepAwakePosted) return;
    mKeepAwakePosted = value;
    if (!mMessageServer) return;
    Message* message = CreateMessage(mAllocator);
    if (!message) return;
    message->SetBool(0, value);
    mMessageServer->MessagePost(Message::kMsgStdKeepAwakeChanged, message, 0, nullptr);
}

}  // namespace Vimble
}  // namespace Qel
