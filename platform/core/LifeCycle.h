// The application's lifecycle: turns the raw lifecycle messages of the platform into a state, into the
// standard lifecycle messages and into calls on the lifecycle listeners.
#pragma once

#include <string>

#include "platform/core/ILifeCycle.h"
#include "platform/core/ISystem.h"
#include "platform/core/ListenerVector.h"
#include "platform/core/Listeners.h"
#include "platform/core/Message.h"
#include "platform/core/MessagingServer.h"

namespace Qel {
namespace Vimble {

// Keeps the application's current State and gathers what belongs to each change of it in one
// place. Each Std method hands ChangeState a fixed set of three: the state to enter, the standard
// message and the ILifeCycleListener method that go with it. The raw handlers are virtual, so a
// subclass can filter a platform event before it has any effect on the state.
class LifeCycle : public ILifeCycle, public Qel::Messaging::IHandler {
public:
    static LifeCycle* Create(ICoreAllocator* allocator, ISystem* system);

    LifeCycle() = default;
    State GetState() const override { return mState; }
    ~LifeCycle() override {}

    virtual bool Init(ISystem* system, ICoreAllocator* allocator);
    virtual bool Shutdown();
    bool HandleMessage(uint32_t id, void* data) override;
    virtual void OnRawExit();
    virtual void OnRawFocusGained();
    virtual void OnRawFocusLost();
    virtual void OnRawPause();
    virtual void OnRawResume();
    virtual void OnRawStart();

    // The list stores the bare pointer and does not own it, so a listener must be removed before
    // it is destroyed. Adding the same listener twice leaves one entry, and one removal then takes
    // it out.
    void AddLifeCycleListener(ILifeCycleListener* listener) { mListeners.AddListener(listener); }
    void RemoveLifeCycleListener(ILifeCycleListener* listener) { mListeners.RemoveListener(listener); }

    static bool IsValidMsgForState(State state, Message::Id id);
    static bool IsValidTransition(State from, State to);
    static std::string StateToString(State state);

protected:
    using ListenerMethod = void (ILifeCycleListener::*)();

    void WalkToPausedState();
    void ChangeState(State newState, Message::Id stdMessage, ListenerMethod method);
    void StdStart() { ChangeState(kStateStarted, Message::kMsgStdStart, &ILifeCycleListener::OnLifeCycleStart); }
    // Resume and focus loss both lead to kStateRunningInBackground. Only the message and the
    // callback tell them apart, so a client that needs the difference cannot get it from GetState.
    void StdResume() {
        ChangeState(kStateRunningInBackground, Message::kMsgStdResume, &ILifeCycleListener::OnLifeCycleResume);
    }
    void StdFocusGained() {
        ChangeState(kStateRunningInForeground, Message::kMsgStdShow, &ILifeCycleListener::OnLifeCycleFocusGained);
    }
    void StdFocusLost() {
        ChangeState(kStateRunningInBackground, Message::kMsgStdHide, &ILifeCycleListener::OnLifeCycleFocusLost);
    }
    void StdPause() { ChangeState(kStatePaused, Message::kMsgStdPause, &ILifeCycleListener::OnLifeCyclePause); }
    void StdExit() { ChangeState(kStateExiting, Message::kMsgStdExit, &ILifeCycleListener::OnLifeCycleExit); }

    Qel::Messaging::Server* mMessageServer = nullptr;
    State mState = kStateInitialization;
    ICoreAllocator* mAllocator = nullptr;
    ISystem* mSystem = nullptr;
    ListenerVector<ILifeCycleListener> mListeners;
};

// Ignores the focus loss that a volume key press causes on one other platform.
class LifeCycleIgnoreVolumeMessage : public LifeCycle {
public:
    bool Init(ISystem* system, ICoreAllocator* allocator) override;
    bool Shutdown() override;
    bool HandleMessage(uint32_t id, void* data) override;
    void OnRawFocusLost() override;

private:
    // Belongs to this object and starts false, so no focus loss is marked for skipping at
    // construction.
    bool mIgnoreNextFocusLost = false;
};

}  // namespace Vimble
}  // namespace Qel
