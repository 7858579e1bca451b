/*
 * Runs a reference-counted cache whose entries live as long as the allocation groups that use
 * them. The group on top of a small stack is stamped on an entry when it is added and again on
 * each hit; removing by mask clears those bits and takes out entries left with none. Removal takes
 * entries out of the map before it releases their resources, because a release can run a
 * destructor that calls back in here. The string table is separate state, replaced as a whole by
 * loadDictionary and freed by cleanup.
 */
#include "engine/core/PxResourceManager.h"

#include <cstring>
#include <vector>

#include "engine/core/PxDictionary.h"
#include "engine/core/PxRefObject.h"
#include "engine/core/PxUtil.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace pellix {

PxResourceManager* PxResourceManager::m_pResMgr = nullptr;

// Location decides first, then type, then name, so two keys meet in one entry only when all three
// agree. {5, 4, 9} sorts before {5, 6, 1}: the types differ, and the name keys are not looked at.
bool PxResourceManager::ResCacheKey::operator<(const ResCacheKey& other) const {
    if (locationKey != other.locationKey) return locationKey < other.locationKey;
    if (uint32_t(type) != uint32_t(other.type)) return uint32_t(type) < uint32_t(other.type);
    return nameKey < other.nameKey;
}

PxResourceManager* PxResourceManager::instantiate() {
    if (!m_pResMgr) m_pResMgr = new PxResourceManager();
    return m_pResMgr;
}

// The destructor runs cleanup while m_pResMgr still points at the manager, so a resource destroyed
// on the way can still reach it through getInstance.
void PxResourceManager::destroy() {
    delete m_pResMgr;
    m_pResMgr = nullptr;
}

void PxResourceManager::cleanup() {
    delete m_pStrings;
    m_pStrings = nullptr;
    // With an empty group stack the mask is kAllGroups and this call already empties the cache.
    resCacheDelete(getAllocationGroup());
    // Entries of groups other than the current one go as well; their references are given back too.
    std::map<ResCacheKey, ResCacheEntry> rest;
    // The swap leaves m_cache empty before the first release, so a destructor that looks into the
    // cache cannot disturb the loop below.
    rest.swap(m_cache);
    for (auto& [key, entry] : rest) entry.resource->release();
}

const char* PxResourceManager::getLocaleString() {
    // Each case is a single bit, so 1, 0 or a combination such as 6 ends in the default.
    switch (PxUtil::getLanguage()) {
        case 2:
            return "enUK";
        case 4:
            return "frFR";
        case 8:
            return "deDE";
        case 16:
            return "esES";
        case 32:
            return "itIT";
        case 64:
            return "jaJP";
        case 128:
            return "koKR";
        case 256:
            return "ptPT";
        case 512:
            return "zhCN";
        default:
            return "enUS";
    }
}

void PxResourceManager::loadDictionary(const char* pattern, const char* extension) {
    // The old table goes before the arguments are checked, so pointers from getStrings end here,
    // and a null pattern still leaves an empty table rather than none.
    delete m_pStrings;
    m_pStrings = new PxDictionary();
    if (!pattern || !extension) return;
    PxFileManager* files = PxFileManager::getInstance();
    unsigned char* bytes = nullptr;
    uint32_t size = 0;
    const char* tried = nullptr;
    for (const char* locale : {getLocaleString(), "enUS"}) {
        // Language 4 tries frFR and then enUS; a language that already maps to enUS stops here
        // instead of trying the same file twice.
        if (tried && std::strcmp(tried, locale) == 0) break;
        tried = locale;
        char name[32];
        // The pattern is the application's own, with one %s for the locale code.
        Qel::StdC::Snprintf(name, sizeof name, pattern, locale);
        files->getFileNameWithExtension(name, extension, m_szStringFile, sizeof m_szStringFile);
        if ((bytes = files->loadFile(m_szStringFile, &size))) break;
        Qel::Log::Error("%s: no such string table", m_szStringFile);
    }
    if (!bytes) return;
    {
        // The dictionary's refusal names the file.
        Qel::Log::FileScope scope(m_szStringFile);
        // An empty file is only logged: init still runs, inside the scope that puts the file name
        // on its messages.
        if (size == 0) Qel::Log::Error("the string table is empty");
        m_pStrings->init(bytes, size);
    }
    delete[] bytes;
}

PxResourceManager::ResCacheKey PxResourceManager::resCacheGenKey(ResCacheType type, const char* name,
                                                                 const PxFileManager::FileLocation* location) {
    PxFileManager* files = PxFileManager::getInstance();
    ResCacheKey key;
    key.locationKey =
        location ? files->getLocationKeyForFileFromLocation(name, location) : files->getLocationKeyForFile(name);
    key.type = type;
    key.nameKey = files->genFileNameKey(name);
    return key;
}

void PxResourceManager::resCacheAdd(ResCacheType type, const char* name, PxRefObject* resource,
                                    const PxFileManager::FileLocation* location) {
    const uint32_t group = getAllocationGroup();
    // Pushing group 0 turns caching off: the resource stays wholly with the caller.
    if (group == 0 || !resource) return;
    // emplace leaves an existing entry as it is: the second resource gets no reference and the
    // entry gains no group.
    const auto [it, added] =
        m_cache.emplace(resCacheGenKey(type, name, location), ResCacheEntry{group, type, resource});
    if (added) resource->addRef();
}

PxRefObject* PxResourceManager::resCacheGet(ResCacheType type, const char* name,
                                            const PxFileManager::FileLocation* location) {
    return resCacheGet(resCacheGenKey(type, name, location));
}

PxRefObject* PxResourceManager::resCacheGet(const ResCacheKey& key) {
    auto it = m_cache.find(key);
    if (it == m_cache.end()) return nullptr;
    // An entry with mask 0x1 that is hit under group 0x4 becomes 0x5, so cleaning 0x1 leaves 0x4
    // and the entry stays. A hit with an empty stack sets every bit.
    it->second.groupMask |= getAllocationGroup();
    return it->second.resource;
}

void PxResourceManager::resCacheDelete(ResCacheType type, const char* name,
                                       const PxFileManager::FileLocation* location) {
    resCacheDelete(resCacheGenKey(type, name, location));
}

void PxResourceManager::resCacheDelete(const ResCacheKey& key) {
    auto it = m_cache.find(key);
    if (it == m_cache.end()) return;
    PxRefObject* resource = it->second.resource;
    m_cache.erase(it);
    resource->release();
}

int32_t PxResourceManager::resCacheClean(uint32_t groupMask) {
    // Released after the walk, as resCacheDelete does: a resource's destructor may reach the cache.
    std::vector<PxRefObject*> released;
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        ResCacheEntry& entry = it->second;
        entry.groupMask &= ~groupMask;
        // A count of 1 is the cache's own reference. An entry still in use elsewhere stays with
        // mask 0, and a later clean with any mask drops it once the other holders let go, unless a
        // hit gives it a group first.
        if (entry.groupMask == 0 && entry.resource->getRefCount() == 1) {
            released.push_back(entry.resource);
            it = m_cache.erase(it);
        } else {
            ++it;
        }
    }
    for (PxRefObject* resource : released) resource->release();
    return 0;
}

int32_t PxResourceManager::resCacheDelete(uint32_t groupMask) {
    // Released after the walk: a resource's destructor may reach the cache.
    std::vector<PxRefObject*> released;
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        it->second.groupMask &= ~groupMask;
        if (it->second.groupMask == 0) {
            released.push_back(it->second.resource);
            it = m_cache.erase(it);
        } else {
            ++it;
        }
    }
    for (PxRefObject* resource : released) resource->release();
    return 0;
}

void PxResourceManager::resCacheForEach(ResCacheType type, ForEachFunction function) {
    if (!function) return;
    // The function runs in the middle of the walk, so it must not remove the entry it is handed.
    for (auto& [key, entry] : m_cache)
        if (entry.type == type) function(entry.resource);
}

void PxResourceManager::pushAllocationGroup(uint32_t groupMask) {
    // A refused push leaves no mark, so a pop paired with it would take off the group below.
    if (m_iGroupCount >= kMaxAllocationGroups) {
        Qel::Log::Error("Allocation group stack is full (%d groups); group %x not pushed", kMaxAllocationGroups,
                        groupMask);
        return;
    }
    m_aGroups[m_iGroupCount++] = groupMask;
}

void PxResourceManager::popAllocationGroup() {
    if (m_iGroupCount <= 0) {
        Qel::Log::Error("Allocation group stack is empty; nothing to pop");
        return;
    }
    --m_iGroupCount;
}

uint32_t PxResourceManager::getAllocationGroup() const {
    // An empty stack differs from a pushed 0: the first stamps all groups, the second stops
    // resCacheAdd.
    return m_iGroupCount > 0 ? m_aGroups[m_iGroupCount - 1] : kAllGroups;
}

}  // namespace pellix
