/*
 * Runs the application's state machine from raw platform messages. LifeCycle registers for six raw
 * messages, and HandleMessage filters them by the current state before passing them to the OnRaw
 * methods, which move through the states step by step. ChangeState is where a step becomes
 * visible: it stores the state, sends the standard message and calls the listeners. A variant,
 * chosen by Create on newer Android systems, also watches key presses and can skip one loss of
 * focus.
 */
#include "platform/core/LifeCycle.h"

#include "runtime/stdc/String.h"

namespace Qel {
namespace Vimble {

namespace {

// Shared by Init and Shutdown, so that what is registered is also removed. A new raw message needs
// an entry here and a case in HandleMessage.
constexpr Message::Id kRawLifeCycleIds[] = {
    Message::kMsgRawExit,  Message::kMsgRawShow,   Message::kMsgRawHide,
    Message::kMsgRawPause, Message::kMsgRawResume, Message::kMsgRawStart,
};

}  // namespace

LifeCycle* LifeCycle::Create(ICoreAllocator* allocator, ISystem* system) {
    const char* osName = system ? system->GetPropertyAsString("sys.os.stdname") : "";
    int apiLevel = system ? system->GetPropertyAsInt("sys.os.apiLevel") : 0;
    // Seven characters are compared without regard to case, so any name beginning with "Android"
    // matches. Level 11 gets the plain class, level 12 the variant; without a system the plain
    // class is made.
    if (osName && Qel::StdC::Strnicmp(osName, "Android", 7) == 0 && apiLevel > 11)
        return CreateObject<LifeCycleIgnoreVolumeMessage>(allocator, "QelmCore::LifeCycleIgnoreVolumeMessage",
                                                          kFlagPermanent, 4);
    return CreateObject<LifeCycle>(allocator, "QelmCore::LifeCycle", kFlagPermanent, 4);
}

bool LifeCycle::Init(ISystem* system, ICoreAllocator* allocator) {
    mSystem = system;
    mAllocator = allocator;
    mMessageServer = system ? system->GetMessageDispatcher() : nullptr;
    mListeners.SetAllocator("QelmCore::LifeCycle::mListeners", allocator);
    if (!mMessageServer) return false;
    for (Message::Id id : kRawLifeCycleIds) mMessageServer->AddHandler(this, id, false, 0);
    // Sent after the handlers are registered, because this object must receive the message itself
    // to leave the initialization state.
    mMessageServer->MessageSend(Message::kMsgRawStart, nullptr);
    return true;
}

bool LifeCycle::Shutdown() {
    bool result = false;
    if (!mMessageServer) return false;
    for (Message::Id id : kRawLifeCycleIds)
        result = mMessageServer->RemoveHandler(this, id, Qel::Messaging::kPriorityAny);
    return result;
}

bool LifeCycle::HandleMessage(uint32_t id, void*) {
    // The state is tested before the message. Until the start message arrives all others are
    // swallowed, and once exiting or exited nothing has an effect. A second start falls through to
    // the default below and is ignored.
    switch (mState) {
        case kStateInitialization:
            if (id == Message::kMsgRawStart) OnRawStart();
            return true;
        case kStateExited:
        case kStateExiting:
            return true;
        default:
            break;
    }
    switch (id) {
        case Message::kMsgRawExit:
            OnRawExit();
            break;
        case Message::kMsgRawShow:
            OnRawFocusGained();
            break;
        case Message::kMsgRawHide:
            OnRawFocusLost();
            break;
        case Message::kMsgRawPause:
            OnRawPause();
            break;
        case Message::kMsgRawResume:
            OnRawResume();
            break;
        default:
            break;
    }
    return true;
}

void LifeCycle::OnRawStart() {
    // These steps follow the path that IsValidTransition allows: Initialization, Started,
    // background, foreground.
    StdStart();
    StdResume();
    StdFocusGained();
}

void LifeCycle::OnRawFocusGained() {
    StdFocusGained();
}

void LifeCycle::OnRawFocusLost() {
    // A hide may arrive after the pause; the application has then already lost focus and must stay
    // paused.
    if (mState == kStatePaused) return;
    StdFocusLost();
}

void LifeCycle::OnRawPause() {
    WalkToPausedState();
}

void LifeCycle::OnRawResume() {
    // Resuming leads to the background state, so a resume in the foreground would be a step back.
    if (mState == kStateRunningInForeground) return;
    StdResume();
}

void LifeCycle::OnRawExit() {
    if (mState == kStateExiting) return;
    // Listeners hear of the lost focus and the pause before the exit.
    WalkToPausedState();
    StdExit();
    // Set directly rather than through ChangeState, so reaching Exited sends no message and calls
    // no listener.
    mState = kStateExited;
}

void LifeCycle::WalkToPausedState() {
    // Two separate tests, not an else: the first step leaves the state in the background, and the
    // second then pauses it. From the foreground both run, from the background just the second,
    // and from Started or Paused neither.
    if (mState == kStateRunningInForeground) StdFocusLost();
    if (mState == kStateRunningInBackground) StdPause();
}

void LifeCycle::ChangeState(State newState, Message::Id stdMessage, ListenerMethod method) {
    // Repeated messages end here, so listeners are not told twice of the same state.
    if (newState == mState) return;
    // Stored before anyone is told, so GetState already gives the new state inside handlers and
    // listeners.
    mState = newState;
    if (mMessageServer) mMessageServer->MessageSend(stdMessage, nullptr);
    mListeners.Notify([method](ILifeCycleListener* listener) { (listener->*method)(); });
}

bool LifeCycle::IsValidMsgForState(State state, Message::Id id) {
    // Takes a standard message and judges it by its raw counterpart. In the foreground only the
    // hide passes, although HandleMessage also accepts a pause there and walks through the
    // background.
    Message::Id raw = Message::StdToRawMsg(id);
    switch (state) {
        case kStateInitialization:
            return raw == Message::kMsgRawStart;
        case kStatePaused:
            return raw == Message::kMsgRawResume || raw == Message::kMsgRawExit;
        case kStateRunningInBackground:
            return raw == Message::kMsgRawPause || raw == Message::kMsgRawShow;
        case kStateRunningInForeground:
            return raw == Message::kMsgRawHide;
        case kStateStarted:
            return raw == Message::kMsgRawResume;
        default:
            return false;
    }
}

// Covers single steps, with staying in place allowed. Foreground to Paused is false, since the
// background lies between them, and nothing leads out of Exited.
bool LifeCycle::IsValidTransition(State from, State to) {
    if (from == to) return true;
    switch (from) {
        case kStateInitialization:
            return to == kStateStarted;
        case kStateExiting:
            return to == kStateExited;
        case kStatePaused:
            return to == kStateRunningInBackground || to == kStateExiting;
        case kStateRunningInBackground:
            return to == kStateRunningInForeground || to == kStatePaused;
        case kStateRunningInForeground:
            return to == kStateRunningInBackground;
        case kStateStarted:
            return to == kStateRunningInBackground;
        default:
            return false;
    }
}

std::string LifeCycle::StateToString(State state) {
    switch (state) {
        case kStateInitialization:
            return "Initialization";
        case kStateExited:
            return "Exited";
        case kStateExiting:
            return "Exiting";
        case kStatePaused:
            return "Paused";
        case kStateRunningInBackground:
            return "Running in background";
        case kStateRunningInForeground:
            return "Running in foreground";
        case kStateStarted:
            return "Started";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

// -------------------------------------------------------------------------------------------------------------

bool LifeCycleIgnoreVolumeMessage::Init(ISystem* system, ICoreAllocator* allocator) {
    // The base must run first, as it sets mMessageServer, which the key handler is added to.
    bool result = LifeCycle::Init(system, allocator);
    if (mMessageServer) mMessageServer->AddHandler(this, Message::kMsgRawKeyDown, false, 0);
    return result;
}

bool LifeCycleIgnoreVolumeMessage::Shutdown() {
    if (mMessageServer) mMessageServer->RemoveHandler(this, Message::kMsgRawKeyDown, Qel::Messaging::kPriorityAny);
    return LifeCycle::Shutdown();
}

bool LifeCycleIgnoreVolumeMessage::HandleMessage(uint32_t id, void* data) {
    if (id == Message::kMsgRawKeyDown) {
        const Message* message = static_cast<const Message*>(data);
        if (message) {
            uint32_t key = message->GetUInt(0);
            // Other keys leave the flag as it is. No key message reaches the base class, whatever
            // the state.
            if (key == 24 || key == 25) mIgnoreNextFocusLost = true;
        }
        return true;
    }
    return LifeCycle::HandleMessage(id, data);
}

void LifeCycleIgnoreVolumeMessage::OnRawFocusLost() {
    // Skips a single hide: after key 24 the next hide leaves the state unchanged, and the one
    // after it counts again. The flag has no time limit and stays set until a hide arrives. A
    // pause is not held back, because WalkToPausedState calls StdFocusLost without passing through
    // here.
    if (mIgnoreNextFocusLost) {
        mIgnoreNextFocusLost = false;
        return;
    }
    LifeCycle::OnRawFocusLost();
}

}  // namespace Vimble
}  // namespace Qel
