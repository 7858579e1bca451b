// Creates modules on request (or at start-up for the automatic ones), keeps the loaded ones and releases them.
#pragma once

#include <vector>

#include "platform/core/ListenerVector.h"
#include "platform/core/MessagingServer.h"
#include "platform/core/Module.h"

namespace Qel {
namespace Vimble {

class ModuleManager : public IModuleManager, public Qel::Messaging::IHandler {
public:
    ModuleManager() = default;
    ~ModuleManager() override {}

    void AddModuleAvailabilityListener(IModuleAvailabilityListener* listener) override;
    void RemoveModuleAvailabilityListener(IModuleAvailabilityListener* listener) override;
    bool IsModuleLoaded(int typeId, unsigned index) override;
    IModule* GetModule(int typeId, unsigned index) override;
    IModule* GetModule(const IModuleInfo* info) override;
    void ReleaseModule(IModule* module) override;
    void EnumerateRegisteredModules(std::vector<const IModuleInfo*>& out) override;

    virtual bool Init(ICoreAllocator* allocator, ISystem* system);
    virtual bool Shutdown();
    virtual void MakeModulesUnavailable();
    bool HandleMessage(uint32_t id, void* data) override;
    virtual void NotifyModuleAvailability(const IModuleInfo* info);
    virtual void NotifyModuleUnavailability(IModule* module);

    void InitAutoInstantiatedModules();

    // The loaded list as it stands (released slots are null until compaction); for diagnostics and tests.
    size_t GetLoadedModuleCount() const { return mLoadedModules.size(); }
    Module* GetLoadedModuleAt(size_t index) const { return mLoadedModules[index]; }

private:
    void CompactLoadedModules();

    ICoreAllocator* mAllocator = nullptr;
    ISystem* mSystem = nullptr;
    Qel::Messaging::Server* mMessageServer = nullptr;
    ListenerVector<IModuleAvailabilityListener> mListeners;
    std::vector<Module*, Qel::Allocator::StlAllocator<Module*>> mLoadedModules;
    std::vector<IModule*, Qel::Allocator::StlAllocator<IModule*>> mInternallyLoadedModules;
    int mReleaseDepth = 0;
};

}  // namespace Vimble
}  // namespace Qel
