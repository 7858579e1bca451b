#include "engine/core/PxResourceManager.h"

#include <cstdio>
#include <vector>

#include "engine/core/PxDictionary.h"
#include "engine/core/PxUtil.h"

namespace pellix {

PxResourceManager* PxResourceManager::m_pResMgr = nullptr;

namespace {

// The whole file, or false when it cannot be opened or read. Tables are small; anything over 64 MB is refused.
bool readFile(const char* path, std::vector<unsigned char>& out) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && size <= (64l << 20) && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(size_t(size));
        ok = size == 0 || std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    return ok;
}

}  // namespace

PxResourceManager* PxResourceManager::instantiate() {
    if (!m_pResMgr) m_pResMgr = new PxResourceManager();
    return m_pResMgr;
}

void PxResourceManager::destroy() {
    delete m_pResMgr;
    m_pResMgr = nullptr;
}

void PxResourceManager::cleanup() {
    delete m_pStrings;
    m_pStrings = nullptr;
}

const char* PxResourceManager::getLocaleString() {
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
    delete m_pStrings;
    m_pStrings = new PxDictionary();
    if (!pattern || !extension) return;
    std::vector<unsigned char> bytes;
    bool loaded = false;
    for (const char* locale : {getLocaleString(), "enUS"}) {
        char name[32];
        // The pattern is the application's own, with one %s for the locale code.
        std::snprintf(name, sizeof name, pattern, locale);
        std::snprintf(m_szStringFile, sizeof m_szStringFile, "%s.%s", name, extension);
        if ((loaded = readFile(m_szStringFile, bytes))) break;
    }
    if (!loaded) {
        std::fprintf(stderr, "string table: no file for %s, the table is empty\n", getLocaleString());
        return;
    }
    m_pStrings->init(bytes.data(), bytes.size());
}

}  // namespace pellix
