// Tracks whether the screen should be kept awake: the application's wish combined with whether it has the
// focus. Each change of the combined value is announced once as "Std Keep Awake Changed".
#pragma once

#include "platform/core/ISystem.h"
#include "platform/core/MessagingServer.h"

namespace Qel {
namespace Vimble {

class PowerManager : public Qel::Messaging::IHandler {
public:
    static PowerManager* Create(ICoreAllocator* allocator);

    ~PowerManager() override {}
    bool HandleMessage(uint32_t id, void* data) override;
    virtual bool Init(ISystem* system, ICoreAllocator* allocator);
    virtual bool Shutdown();
    virtual bool IsKeepAwakeEnabled() const { return mHasFocus && mKeepAwakeRequested; }
    virtual void UpdateKeepAwake();
    virtual void OnStdKeepAwakeChanged(bool keepAwake) = 0;
    virtual void OnStdLifeCycleFocusGained();
    virtual void OnStdLifeCycleFocusLost();

    void SetKeepAwakeEnabled(bool enabled);

protected:
    ICoreAllocator* mAllocator = nullptr;
    Qel::Messaging::Server* mMessageServer = nullptr;
    ISystem* mSystem = nullptr;
    bool mHasFocus = false;
    bool mKeepAwakeRequested = false;
    bool mKeepAwakePosted = false;
};

class PowerManagerQnx : public PowerManager {
public:
    ~PowerManagerQnx() override {}
    // The display module keeps the screen awake; the power manager itself has nothing to do here.
    void OnStdKeepAwakeChanged(bool) override {}
};

}  // namespace Vimble
}  // namespace Qel
