#include "platform/core/ModuleRegistry.h"

#include <iterator>

namespace Qel {
namespace Vimble {

ModuleRegistry::RegistryMap* ModuleRegistry::mRegistryMap = nullptr;

namespace {
ICoreAllocator* gRegistryAllocator = nullptr;
const ModuleRegistry::RegistryMap& EmptyMap() {
    static const ModuleRegistry::RegistryMap empty;
    return empty;
}
}  // namespace

ModuleRegistryEntry::ModuleRegistryEntry() : mInfo(0, "", "", 0, nullptr) {}

ModuleRegistryEntry::ModuleRegistryEntry(ModuleFactory factory, int typeId, const char* name, const char* description,
                                         InstantiationMode mode)
    : mFactory(factory), mInstantiationMode(mode), mInfo(0, name, description, typeId, nullptr) {}

ModuleRegistryEntry::ModuleRegistryEntry(ModuleFactoryParametrized factory, int typeId, unsigned index,
                                         const char* name, const char* description, InstantiationMode mode,
                                         void* userData)
    : mFactoryParametrized(factory), mInstantiationMode(mode), mInfo(index, name, description, typeId, userData) {}

void ModuleRegistry::Init(ICoreAllocator* allocator) {
    if (mRegistryMap) return;
    gRegistryAllocator = allocator;
    mRegistryMap =
        CreateObject<RegistryMap>(allocator, "QelmCore::ModuleRegistry::mRegistryMap", kFlagPermanent, 4,
                                  Qel::Allocator::StlAllocator<std::pair<const std::string, ModuleRegistryEntry>>(
                                      allocator, "QelmCore::ModuleRegistry::RegistryMap"));
}

void ModuleRegistry::Shutdown() {
    if (!mRegistryMap) return;
    mRegistryMap->clear();
    SafeDelete(gRegistryAllocator, mRegistryMap);
    gRegistryAllocator = nullptr;
}

void ModuleRegistry::AddEntry(const char* name, const ModuleRegistryEntry& entry) {
    if (!mRegistryMap || !name) return;
    mRegistryMap->emplace(std::string(name), entry);
}

const ModuleRegistryEntry* ModuleRegistry::GetEntry(const char* name) {
    if (!mRegistryMap || !name) return nullptr;
    auto found = mRegistryMap->find(std::string(name));
    return found == mRegistryMap->end() ? nullptr : &found->second;
}

size_t ModuleRegistry::GetEntryCount() {
    return mRegistryMap ? mRegistryMap->size() : 0;
}

const ModuleRegistryEntry* ModuleRegistry::GetEntryAt(size_t index) {
    if (!mRegistryMap || index >= mRegistryMap->size()) return nullptr;
    return &std::next(mRegistryMap->begin(), static_cast<std::ptrdiff_t>(index))->second;
}

const char* ModuleRegistry::GetEntryNameAt(size_t index) {
    if (!mRegistryMap || index >= mRegistryMap->size()) return nullptr;
    return std::next(mRegistryMap->begin(), static_cast<std::ptrdiff_t>(index))->first.c_str();
}

ModuleRegistry::RegistryMap::const_iterator ModuleRegistry::GetRegistryMapBegin() {
    return mRegistryMap ? mRegistryMap->cbegin() : EmptyMap().cbegin();
}

ModuleRegistry::RegistryMap::const_iterator ModuleRegistry::GetRegistryMapEnd() {
    return mRegistryMap ? mRegistryMap->cend() : EmptyMap().cend();
}

}  // namespace Vimble
}  // namespace Qel
