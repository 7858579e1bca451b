#include "platform/core/ModuleManager.h"

#include <algorithm>

#include "platform/core/ModuleRegistry.h"

namespace Qel {
namespace Vimble {

bool ModuleManager::Init(ICoreAllocator* allocator, ISystem* system) {
    mAllocator = allocator;
    mSystem = system;
    mMessageServer = system ? system->GetMessageDispatcher() : nullptr;
    mListeners.SetAllocator("QelmCore::ModuleManager::mListeners", allocator);
    mLoadedModules = decltype(mLoadedModules)(
        Qel::Allocator::StlAllocator<Module*>(allocator, "QelmCore::ModuleManager::mLoadedModules"));
    mLoadedModules.reserve(10);
    mInternallyLoadedModules = decltype(mInternallyLoadedModules)(
        Qel::Allocator::StlAllocator<IModule*>(allocator, "QelmCore::ModuleManager::mInternallyLoadedModules"));
    InitAutoInstantiatedModules();
    return true;
}

void ModuleManager::InitAutoInstantiatedModules() {
    // Entries that modules register from inside their Init are visited when they sort after the current one.
    for (auto it = ModuleRegistry::GetRegistryMapBegin(); it != ModuleRegistry::GetRegistryMapEnd(); ++it) {
        if (it->second.mInstantiationMode == ModuleRegistryEntry::kInstantiationModeAutomatic)
            mInternallyLoadedModules.push_back(GetModule(&it->second.mInfo));
    }
}

void ModuleManager::AddModuleAvailabilityListener(IModuleAvailabilityListener* listener) {
    mListeners.AddListener(listener);
}

void ModuleManager::RemoveModuleAvailabilityListener(IModuleAvailabilityListener* listener) {
    mListeners.RemoveListener(listener);
}

bool ModuleManager::IsModuleLoaded(int typeId, unsigned index) {
    for (Module* module : mLoadedModules) {
        if (!module) continue;
        IModule* face = module->AsIModule();
        if (face->GetTypeId() == typeId && face->GetModuleInfo() && face->GetModuleInfo()->GetIndex() == index)
            return true;
    }
    return false;
}

IModule* ModuleManager::GetModule(int typeId, unsigned index) {
    for (auto it = ModuleRegistry::GetRegistryMapBegin(); it != ModuleRegistry::GetRegistryMapEnd(); ++it) {
        const ModuleInfo& info = it->second.mInfo;
        if (info.GetTypeId() == typeId && info.GetIndex() == index) return GetModule(&info);
    }
    return nullptr;
}

IModule* ModuleManager::GetModule(const IModuleInfo* info) {
    if (!info) return nullptr;
    const ModuleRegistryEntry* entry = nullptr;
    for (auto it = ModuleRegistry::GetRegistryMapBegin(); it != ModuleRegistry::GetRegistryMapEnd(); ++it) {
        if (&it->second.mInfo == info) {
            entry = &it->second;
            break;
        }
    }
    if (!entry) return nullptr;
    for (Module* module : mLoadedModules) {
        if (module && module->AsIModule()->GetId() == info->GetId()) {
            module->AddRef();
            return module->AsIModule();
        }
    }
    entry = ModuleRegistry::GetEntry(info->GetName());
    if (!entry) return nullptr;
    Module* module = nullptr;
    if (entry->mFactoryParametrized)
        module = entry->mFactoryParametrized(mAllocator, mSystem, entry->mInfo.GetUserData());
    else if (entry->mFactory)
        module = entry->mFactory(mAllocator, mSystem);
    if (!module) return nullptr;
    module->AddRef();
    mLoadedModules.push_back(module);
    // Listed before Init, so a module's Init may itself request other modules.
    module->Init(mSystem, &entry->mInfo, mAllocator);
    return module->AsIModule();
}

void ModuleManager::ReleaseModule(IModule* face) {
    ++mReleaseDepth;
    if (face) {
        for (Module*& slot : mLoadedModules) {
            if (!slot || slot->AsIModule() != face) continue;
            if (slot->RemoveRef() <= 0) {
                Module* module = slot;
                // Null the slot first: the module's Shutdown re-enters ReleaseModule for the modules it holds,
                // and may grow the list, which would move this slot.
                size_t index = static_cast<size_t>(&slot - mLoadedModules.data());
                module->Shutdown();
                mLoadedModules[index] = nullptr;
                SafeDelete(mAllocator, module);
            }
            break;
        }
    }
    if (--mReleaseDepth == 0) CompactLoadedModules();
}

void ModuleManager::CompactLoadedModules() {
    mLoadedModules.erase(std::remove(mLoadedModules.begin(), mLoadedModules.end(), nullptr), mLoadedModules.end());
}

bool ModuleManager::Shutdown() {
    for (size_t i = 0; i < mInternallyLoadedModules.size(); ++i)
        if (mInternallyLoadedModules[i]) ReleaseModule(mInternallyLoadedModules[i]);
    // The lists' storage goes back to the allocator given at Init as well, not only their entries.
    decltype(mLoadedModules)(mLoadedModules.get_allocator()).swap(mLoadedModules);
    decltype(mInternallyLoadedModules)(mInternallyLoadedModules.get_allocator()).swap(mInternallyLoadedModules);
    return true;
}

void ModuleManager::MakeModulesUnavailable() {
    for (size_t i = mLoadedModules.size(); i-- > 0;)
        if (mLoadedModules[i]) NotifyModuleUnavailability(mLoadedModules[i]->AsIModule());
    bool sawNull = false;
    ++mReleaseDepth;
    for (size_t i = mLoadedModules.size(); i-- > 0;) {
        if (i >= mLoadedModules.size()) continue;
        if (mLoadedModules[i])
            ReleaseModule(mLoadedModules[i]->AsIModule());
        else
            sawNull = true;
    }
    --mReleaseDepth;
    if (sawNull || mReleaseDepth == 0) CompactLoadedModules();
}

bool ModuleManager::HandleMessage(uint32_t, void*) {
    // Never registered with the message server, so nothing arrives to handle.
    return true;
}

void ModuleManager::NotifyModuleAvailability(const IModuleInfo* info) {
    mListeners.Notify([&](IModuleAvailabilityListener* listener) { listener->OnModuleAvailable(this, info); });
}

void ModuleManager::NotifyModuleUnavailability(IModule* module) {
    mListeners.Notify([&](IModuleAvailabilityListener* listener) { listener->OnModuleUnavailable(this, module); });
}

void ModuleManager::EnumerateRegisteredModules(std::vector<const IModuleInfo*>& out) {
    out.clear();
    for (auto it = ModuleRegistry::GetRegistryMapBegin(); it != ModuleRegistry::GetRegistryMapEnd(); ++it)
        out.push_back(&it->second.mInfo);
}

}  // namespace Vimble
}  // namespace Qel
