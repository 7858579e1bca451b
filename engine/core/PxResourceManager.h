#pragma once
// The engine's resource cache and the owner of the current language's string table. Loaders ask the cache for
// a resource by kind and file name and, on a miss, load it and add it; the cache holds one reference on each
// resource it keeps. Entries carry the allocation groups that used them, so a clean can drop what a group no
// longer needs.

#include <cstdint>
#include <map>

#include "engine/core/PxFileManager.h"

namespace pellix {

class PxDictionary;
class PxRefObject;

enum ResCacheType : int32_t {
    ResCacheMaterial = 1,
    ResCacheMeshData = 2,
    ResCacheModelFile = 3,
    ResCacheTexture = 4,  // the built-in "__sysDefault__" and "__sysDebug__" as well
    ResCacheSpriteData = 5,
    ResCacheBitmapFont = 6,
};

class PxResourceManager {
public:
    static constexpr int kMaxAllocationGroups = 16;
    static constexpr uint32_t kAllGroups = 0xFFFFFFFFu;

    struct ResCacheKey {
        uint32_t locationKey = 0;  // where the file was found; 0 when it is no file of any location
        ResCacheType type = ResCacheType(0);
        uint32_t nameKey = 0;
        bool operator<(const ResCacheKey& other) const;
    };

    struct ResCacheEntry {
        uint32_t groupMask = 0;
        ResCacheType type = ResCacheType(0);
        PxRefObject* resource = nullptr;  // the cache holds one reference
    };

    using ForEachFunction = void (*)(PxRefObject* resource);

    // Creates the manager when there is none and answers it.
    static PxResourceManager* instantiate();
    // The manager, or null before instantiate.
    static PxResourceManager* getInstance() { return m_pResMgr; }
    static void destroy();

    // Destroys the string table and empties the cache, giving up every reference it held.
    void cleanup();

    // The current string table; null before loadDictionary.
    PxDictionary* getStrings() const { return m_pStrings; }
    // The locale code of the current language ("enUS" for any value without its own table).
    static const char* getLocaleString();
    // Replaces the string table with a new one filled, through the file manager, from the file the pattern names
    // once formatted with the locale code, plus "." and the extension; when no location has that file, the
    // "enUS" one; when neither is found, the new table stays empty.
    void loadDictionary(const char* pattern, const char* extension);
    const char* getStringFileName() const { return m_szStringFile; }

    ResCacheKey resCacheGenKey(ResCacheType type, const char* name, const PxFileManager::FileLocation* location);
    // Adds the resource under the current allocation group and takes a reference on it; nothing when the group
    // is 0 or the key is cached already.
    void resCacheAdd(ResCacheType type, const char* name, PxRefObject* resource,
                     const PxFileManager::FileLocation* location = nullptr);
    // A borrowed pointer (no reference taken); a hit adds the current group to the entry.
    PxRefObject* resCacheGet(ResCacheType type, const char* name,
                             const PxFileManager::FileLocation* location = nullptr);
    PxRefObject* resCacheGet(const ResCacheKey& key);
    // Removes the entry and gives up the cache's reference.
    void resCacheDelete(ResCacheType type, const char* name, const PxFileManager::FileLocation* location = nullptr);
    void resCacheDelete(const ResCacheKey& key);
    // Removes the groups from every entry; entries left with no group whose resource only the cache holds are
    // destroyed. Answers 0.
    int32_t resCacheClean(uint32_t groupMask);
    // Removes the groups from every entry; every entry left with no group is removed and its resource released,
    // whoever else holds it. Answers 0.
    int32_t resCacheDelete(uint32_t groupMask);
    void resCacheForEach(ResCacheType type, ForEachFunction function);
    size_t resCacheSize() const { return m_cache.size(); }
    void resCachePrint() {}  // A diagnostic dump this program does not print.

    // The allocation-group stack holds 16 groups: a further push is refused and an empty pop ignored, each with
    // a log line.
    void pushAllocationGroup(uint32_t groupMask);
    void popAllocationGroup();
    // The top group, or every group when the stack is empty.
    uint32_t getAllocationGroup() const;
    bool isDebug() const { return m_bDebug; }

    PxResourceManager(const PxResourceManager&) = delete;
    PxResourceManager& operator=(const PxResourceManager&) = delete;

private:
    PxResourceManager() = default;
    ~PxResourceManager() { cleanup(); }

    bool m_bDebug = false;
    char m_szStringFile[512] = {};
    PxDictionary* m_pStrings = nullptr;
    int32_t m_iGroupCount = 0;
    uint32_t m_aGroups[kMaxAllocationGroups] = {};
    std::map<ResCacheKey, ResCacheEntry> m_cache;

    static PxResourceManager* m_pResMgr;
};

}  // namespace pellix
