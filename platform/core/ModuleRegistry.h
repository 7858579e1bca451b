// The static catalogue of modules that can be created, ordered by registry name.
#pragma once

#include <map>
#include <string>

#include "platform/core/Module.h"

namespace Qel {
namespace Vimble {

using ModuleFactory = Module* (*)(ICoreAllocator* allocator, ISystem* system);
using ModuleFactoryParametrized = Module* (*)(ICoreAllocator* allocator, ISystem* system, const void* data);

class ModuleRegistryEntry {
public:
    enum InstantiationMode : int {
        kInstantiationModeOnRequest = 0,
        kInstantiationModeAutomatic = 1,
    };

    ModuleRegistryEntry();
    ModuleRegistryEntry(ModuleFactory factory, int typeId, const char* name, const char* description,
                        InstantiationMode mode);
    ModuleRegistryEntry(ModuleFactoryParametrized factory, int typeId, unsigned index, const char* name,
                        const char* description, InstantiationMode mode, void* userData);
    ModuleRegistryEntry(const ModuleRegistryEntry&) = default;
    virtual ~ModuleRegistryEntry() {}

    ModuleFactory mFactory = nullptr;
    ModuleFactoryParametrized mFactoryParametrized = nullptr;
    InstantiationMode mInstantiationMode = kInstantiationModeOnRequest;
    ModuleInfo mInfo;
};

class ModuleRegistry {
public:
    using RegistryMap = std::map<std::string, ModuleRegistryEntry, std::less<std::string>,
                                 Qel::Allocator::StlAllocator<std::pair<const std::string, ModuleRegistryEntry>>>;

    static void Init(ICoreAllocator* allocator);
    static void Shutdown();
    // The first registration under a name wins; later ones are ignored.
    static void AddEntry(const char* name, const ModuleRegistryEntry& entry);
    static const ModuleRegistryEntry* GetEntry(const char* name);
    static size_t GetEntryCount();
    static const ModuleRegistryEntry* GetEntryAt(size_t index);
    static const char* GetEntryNameAt(size_t index);
    // Before Init and after Shutdown the registry is empty: begin equals end.
    static RegistryMap::const_iterator GetRegistryMapBegin();
    static RegistryMap::const_iterator GetRegistryMapEnd();

private:
    static RegistryMap* mRegistryMap;
};

}  // namespace Vimble
}  // namespace Qel
