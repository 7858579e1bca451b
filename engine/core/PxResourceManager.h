#pragma once
// The engine's resource manager. So far it only owns the string table of the current language; the cache of
// textures, fonts and models joins it with the renderer.

namespace pellix {

class PxDictionary;

class PxResourceManager {
public:
    // Creates the manager when there is none and answers it.
    static PxResourceManager* instantiate();
    // The manager, or null before instantiate.
    static PxResourceManager* getInstance() { return m_pResMgr; }
    static void destroy();

    // The current string table; null before loadDictionary.
    PxDictionary* getStrings() const { return m_pStrings; }
    // The locale code of the current language ("enUS" for any value without its own table).
    static const char* getLocaleString();
    // Replaces the string table with a new one filled from the file the pattern names once formatted with the
    // locale code, plus "." and the extension; when that file cannot be read, the "enUS" one; when neither can,
    // the new table stays empty. Files are looked up from the working folder.
    void loadDictionary(const char* pattern, const char* extension);

    void cleanup();

    PxResourceManager(const PxResourceManager&) = delete;
    PxResourceManager& operator=(const PxResourceManager&) = delete;

private:
    PxResourceManager() = default;
    ~PxResourceManager() { cleanup(); }

    bool m_bDebug = false;
    char m_szStringFile[512] = {};
    PxDictionary* m_pStrings = nullptr;

    static PxResourceManager* m_pResMgr;
};

}  // namespace pellix
