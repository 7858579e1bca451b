#include "uikit/foundation/NSBundle.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "io/StorageDirectory.h"
#include "io/files/DirectoryIterator.h"
#include "io/paths/TextConvert.h"
#include "uikit/foundation/dValue.h"

namespace Kestrin {

D_IMPLEMENT_CLASS(dBundle);

std::string& dBundle::m_sBasePath() {
    static std::string path;
    return path;
}

namespace {

dBundle* g_pMainBundle = nullptr;

void releaseMainBundleAtExit() {
    shutdown_dBundle();
}

const char* text(const dString* string) {
    const char* chars = string ? string->chars() : nullptr;
    return chars ? chars : "";
}

bool hasDot(const dString* type) {
    return std::strchr(text(type), '.') != nullptr;
}

dString* autoreleased(const std::string& path) {
    return dString::stringWithCString(path.c_str());
}

std::map<std::string, int>& intValues() {
    static std::map<std::string, int> table;
    return table;
}

std::map<std::string, std::string>& stringValues() {
    static std::map<std::string, std::string> table;
    return table;
}

}  // namespace

dBundle* dBundle::mainBundle() {
    if (!g_pMainBundle) {
        dBundle* bundle = _alloc_impl();
        if (!bundle) return nullptr;
        bundle->dObject::init();
        g_pMainBundle = bundle;
        static bool registered = false;
        if (!registered) {
            registered = true;
            std::atexit(releaseMainBundleAtExit);
        }
    }
    return g_pMainBundle;
}

dBundle* dBundle::bundleWithPath(dString* folder) {
    dBundle* bundle = _alloc_impl();
    if (!bundle) return nullptr;
    bundle->dObject::init();
    bundle->m_path = folder;
    m_sBasePath() = text(folder);
    return bundle->autorelease();
}

void dBundle::InitializeBasePath(const char* path) {
    m_sBasePath() = path ? path : "";
}

NSMutableArray* dBundle::pathsForResourcesOfType(dString* pattern, dString* folder, int& count) {
    count = 0;
    NSMutableArray* result = NSMutableArray::_alloc_impl();
    if (!result) return nullptr;
    result->init();
    char16_t pattern16[1024];
    char16_t folder16[1024];
    if (Qel::IO::Text::Convert(pattern16, 1024, text(pattern)) >= 1024 ||
        Qel::IO::Text::Convert(folder16, 1024, text(folder)) >= 1024)
        return result;
    Qel::IO::DirectoryIterator iterator;
    Qel::IO::DirectoryIterator::EntryList entries;
    iterator.ReadRecursive(folder16, entries, pattern16, Qel::IO::kEntryDirectory | Qel::IO::kEntryFile, true, true,
                           size_t(kMaxListedResources));
    for (const auto& entry : entries) {
        if (count >= kMaxListedResources) break;
        char path8[4096];
        const int need = Qel::IO::Text::Convert(path8, sizeof path8, entry.msName.c_str());
        if (need < 0 || size_t(need) >= sizeof path8) continue;
        result->addObject(dString::stringWithCString(path8));
        ++count;
    }
    return result;
}

std::string dBundle::GetPathForResource(const char* relative) const {
    std::string path = m_sBasePath();
    if (!relative) relative = "";
    if (relative[0] != '/' && relative[0] != '\\') path += '/';
    path += relative;
    return path;
}

dString* dBundle::pathForResource(dString* name, dString* type) {
    std::string relative = text(name);
    if (hasDot(type)) {
        relative += '/';
        relative += text(type);
    } else if (*text(type)) {
        relative += '.';
        relative += text(type);
    }
    return autoreleased(GetPathForResource(relative.c_str()));
}

dString* dBundle::pathForResource(dString* name, dString* type, dString*, dString* localisation) {
    std::string relative;
    if (hasDot(type)) {
        relative = std::string(text(name)) + "/" + text(type);
    } else if (*text(type)) {
        relative = std::string(text(localisation)) + ".lproj/" + text(name) + "." + text(type);
    }
    return autoreleased(GetPathForResource(relative.c_str()));
}

dString* dBundle::resourcePath() {
    Qel::IO::Path::PathString8 folder;
    Qel::IO::StorageDirectory::GetAppBundledResourceDirectory(folder);
    std::string path(folder.c_str());
    path += "Quorvane";
    return autoreleased(path);
}

dString* dBundle::versionResourcePath() {
    return resourcePath();
}

dObject* dBundle::objectForInfoDictionaryKey(dString* key) {
    if (stringValues().empty()) stringValues()["CFBundleVersion"] = "0.0.1";
    const std::string name = text(key);
    auto i = intValues().find(name);
    if (i != intValues().end()) return dValue::_alloc_impl()->initWithInt(i->second);
    auto s = stringValues().find(name);
    if (s != stringValues().end()) return dString::stringWithCString(s->second.c_str());
    return nullptr;
}

// clang-format off
dBundle* dBundle::initWithPath(dString*) { _PrintNotImplemented("virtual Kestrin::dBundle* Kestrin::dBundle::initWithPath(NSString*)"); return nullptr; }
dString* dBundle::bundlePath() { _PrintNotImplemented("virtual NSString* Kestrin::dBundle::bundlePath()"); return nullptr; }
NSArray* dBundle::pathsForResourcesOfType_subPath(dString*, dString*) { _PrintNotImplemented("virtual NSArray* Kestrin::dBundle::pathsForResourcesOfType_subPath(NSString*, NSString*)"); return nullptr; }
dString* dBundle::pathForResource_subPath(dString*, dString*, dString*) { _PrintNotImplemented("virtual NSString* Kestrin::dBundle::pathForResource_subPath(NSString*, NSString*, NSString*)"); return nullptr; }
dString* dBundle::localizedStringForKey(dString*, dString*, dString*) { _PrintNotImplemented("virtual NSString* Kestrin::dBundle::localizedStringForKey(NSString*, NSString*, NSString*)"); return nullptr; }
dString* dBundle::builtInPlugInsPath() { _PrintNotImplemented("virtual NSString* Kestrin::dBundle::builtInPlugInsPath()"); return nullptr; }
dString* dBundle::bundleIdentifier() { _PrintNotImplemented("virtual NSString* Kestrin::dBundle::bundleIdentifier()"); return nullptr; }
unsigned int dBundle::bundleVersion() { _PrintNotImplemented("virtual unsigned int Kestrin::dBundle::bundleVersion()"); return 0; }
void dBundle::setBundleVersion(unsigned int) { _PrintNotImplemented("virtual void Kestrin::dBundle::setBundleVersion(unsigned int)"); }
bool dBundle::isLoaded() { _PrintNotImplemented("virtual BOOL Kestrin::dBundle::isLoaded()"); return false; }
NSArray* dBundle::pathsForResourcesOfType(dString*, dString*, dString*) { _PrintNotImplemented("virtual NSArray* Kestrin::dBundle::pathsForResourcesOfType(NSString*, NSString*, NSString*)"); return nullptr; }
NSDictionary* dBundle::infoDictionary() { _PrintNotImplemented("virtual NSDictionary* Kestrin::dBundle::infoDictionary()"); return nullptr; }
NSDictionary* dBundle::localizedInfoDictionary() { _PrintNotImplemented("virtual NSDictionary* Kestrin::dBundle::localizedInfoDictionary()"); return nullptr; }
dString* dBundle::developmentLocalization() { _PrintNotImplemented("virtual NSString* Kestrin::dBundle::developmentLocalization()"); return nullptr; }
NSArray* dBundle::localizations() { _PrintNotImplemented("virtual NSArray* Kestrin::dBundle::localizations()"); return nullptr; }
NSArray* dBundle::preferredLocalizations() { _PrintNotImplemented("virtual NSArray* Kestrin::dBundle::preferredLocalizations()"); return nullptr; }
bool dBundle::load() { _PrintNotImplemented("virtual BOOL Kestrin::dBundle::load()"); return false; }
bool dBundle::unload() { _PrintNotImplemented("virtual BOOL Kestrin::dBundle::unload()"); return false; }
dString* dBundle::executablePath() { _PrintNotImplemented("virtual NSString* Kestrin::dBundle::executablePath()"); return nullptr; }
// clang-format on

void shutdown_dBundle() {
    if (!g_pMainBundle) return;
    dBundle* bundle = g_pMainBundle;
    g_pMainBundle = nullptr;
    bundle->release();
}

}  // namespace Kestrin
