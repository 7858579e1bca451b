#pragma once
// The application bundle: where the application's resources lie, and paths for named resources, plain or
// localised (in "<localisation>.lproj/" folders). The main bundle's resourcePath is the root of the read-only
// content; the screens make a bundle for their "ui.bundle" folder and ask it for image paths.
//
// One base folder is shared by every bundle: bundleWithPath replaces it, so the bundle made last decides where
// every bundle's look-ups land. Paths are built whether or not the files exist. Most other operations of the
// imitated toolkit are not provided: they print a "not impl>> " line and return null, 0 or false.

#include <cstdint>
#include <string>

#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dDict.h"
#include "uikit/foundation/dObject.h"
#include "uikit/foundation/dString.h"

namespace Kestrin {

class dBundle : public dObject {
    D_DECLARE_CLASS(dBundle, dObject)

public:
    static constexpr int32_t kMaxListedResources = 10;

    // Made on the first call; released by shutdown_dBundle, or at exit.
    static dBundle* mainBundle();
    // Autoreleased; the folder (not retained) also becomes the base folder of every bundle.
    static dBundle* bundleWithPath(dString* folder);
    static void InitializeBasePath(const char* path);
    static const std::string& basePath() { return m_sBasePath(); }
    // Up to ten files and folders below the folder (itself included) whose names match the pattern, as full
    // paths in a new array (owned by the caller), their number in count.
    static NSMutableArray* pathsForResourcesOfType(dString* pattern, dString* folder, int& count);

    // The base folder, "/" unless the relative path starts with "/" or a backslash, then the relative path.
    std::string GetPathForResource(const char* relative) const;

    virtual dBundle* initWithPath(dString* path);
    virtual dString* bundlePath();
    virtual NSArray* pathsForResourcesOfType_subPath(dString* type, dString* subPath);
    virtual dString* pathForResource_subPath(dString* name, dString* type, dString* subPath);
    // A type with a dot names a file inside the folder name (name/type); otherwise name.type, or the name alone
    // for an empty type.
    virtual dString* pathForResource(dString* name, dString* type);
    virtual dString* localizedStringForKey(dString* key, dString* value, dString* table);
    // The read-only resource folder ("app/native/") followed by "Quorvane", without a trailing separator.
    virtual dString* resourcePath();
    virtual dString* versionResourcePath();
    virtual dString* builtInPlugInsPath();
    virtual dString* bundleIdentifier();
    virtual unsigned int bundleVersion();
    virtual void setBundleVersion(unsigned int version);
    virtual bool isLoaded();
    virtual NSArray* pathsForResourcesOfType(dString* type, dString* folder, dString* localisation);
    // localisation.lproj/name.type, or name/type for a type with a dot; the folder is not used.
    virtual dString* pathForResource(dString* name, dString* type, dString* folder, dString* localisation);
    virtual NSDictionary* infoDictionary();
    virtual NSDictionary* localizedInfoDictionary();
    virtual dString* developmentLocalization();
    // "CFBundleVersion" gives the string "0.0.1" (autoreleased); an unknown key null.
    virtual dObject* objectForInfoDictionaryKey(dString* key);
    virtual NSArray* localizations();
    virtual NSArray* preferredLocalizations();
    virtual bool load();
    virtual bool unload();
    virtual dString* executablePath();

    dString* path() const { return m_path; }

private:
    friend void shutdown_dBundle();
    // One base folder for every bundle; a function-local static, so a bundle made during static
    // initialisation finds it constructed.
    static std::string& m_sBasePath();
    dString* m_path = nullptr;
};

void shutdown_dBundle();

}  // namespace Kestrin

typedef Kestrin::dBundle NSBundle;
