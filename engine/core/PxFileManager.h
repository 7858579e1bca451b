#pragma once
// The engine's one way to find and load content files: an ordered list of search locations, each a folder or
// the set of loaded resource packages, searched from the most recently added to the first; the first location
// that has a file serves it, even when serving then fails. Files load whole into a new buffer, into a byte
// stream that owns its buffer, into one static buffer reused from load to load, or as a window stream. Names
// go through a table of aliases first, and map to the 32-bit keys of the resource cache.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pellix {

class PxByteStream;
class PxFileStream;
class PxSatchelPackageManager;

class PxFileManager {
public:
    static constexpr int kPathSize = 255;

    enum FileLocationType : int32_t {
        FolderLocation = 0,
        PackageLocation = 1,
    };

    struct FileLocation {
        FileLocationType type = FolderLocation;
        // The folder without a trailing separator; a package location keeps the path it was added with, which
        // finds nothing.
        char path[kPathSize] = {};
    };

    struct FileAlias {
        std::string name;
        std::string target;
    };

    // Created on first use with no search locations.
    static PxFileManager* getInstance();
    // Destroys the file manager with its packages, aliases and static buffer.
    static void shutdown();

    void init();
    // A folder location at the system folder followed by "/", a package location, and a folder location at
    // the documents folder.
    void setDefaultSearchLocations();
    // Appends a location; the path is cut to 254 characters.
    void addSearchLocation(FileLocationType type, const char* path);
    const std::vector<FileLocation>& getSearchLocations() const { return m_locations; }

    // Loading: each answers null when no location has the file; an optional size output receives the size.
    // Buffers are the caller's (delete[]).
    unsigned char* loadFile(const char* name, uint32_t* size = nullptr);
    unsigned char* loadFileFromLocation(const char* name, uint32_t* size, const FileLocation* location);
    unsigned char* loadFileFromSystem(const char* path, uint32_t* size = nullptr);
    PxFileStream* loadFileAsStream(const char* name, uint32_t* size = nullptr);
    PxFileStream* loadFileAsStreamFromLocation(const char* name, uint32_t* size, const FileLocation* location);
    PxFileStream* loadFileStreamFromSystem(const char* path, uint32_t* size = nullptr);
    // prefix + name + "." + extension as a stream; the prefix carries its own trailing separator.
    PxFileStream* loadStreamHelper(const char* prefix, const char* name, const char* extension);
    PxByteStream* loadFileAsByteStream(const char* name, uint32_t* size = nullptr);
    // A new stream over the static buffer, which it does not own: finish with it before the next static load.
    PxByteStream* loadFileIntoStaticBuffer(const char* name, uint32_t* size = nullptr);
    PxByteStream* loadFileIntoStaticBufferFromLocation(const char* name, uint32_t* size, const FileLocation* location);
    // Reads the whole file into *buffer, replacing it by one of exactly the file's size when *capacity is too
    // small.
    [[nodiscard]] bool loadFileFromSystemIntoBufferExpandAsRequired(const char* path, unsigned char** buffer,
                                                                    int32_t* capacity, uint32_t* size);
    void discardStaticBuffer();
    int32_t getStaticBufferCapacity() const { return m_iStaticBufferCapacity; }

    // Existence and keys (no alias resolution except genFileNameKey).
    bool doesFileExist(const char* name);
    bool doesFileExistInLocation(const char* name, const FileLocation* location);
    bool doesFileExistInSystem(const char* path);
    uint32_t getLocationKeyForFile(const char* name);
    uint32_t getLocationKeyForFileFromLocation(const char* name, const FileLocation* location);
    uint32_t genFileNameKey(const char* name);

    // "%s.%s" into the buffer, or into the manager's result buffer (valid until the next such call).
    const char* getFileNameWithExtension(const char* name, const char* extension, char* buffer = nullptr,
                                         int bufferSize = 0);
    // "%s/%s.%s" of the last added location (not a package location while skipPackages is set); null when no
    // location qualifies. The file need not exist.
    const char* getPathForFile(const char* name, const char* extension, bool skipPackages, char* buffer = nullptr,
                               int bufferSize = 0);
    void makeSystemPath(char* buffer, const char* name, int bufferSize, const char* extension);
    void makeDocumentsPath(char* buffer, const char* name, int bufferSize, const char* extension);
    // The system and documents folders start empty and nothing in the game sets them.
    void setSystemFolderPath(const char* path);
    void setDocumentsFolderPath(const char* path);

    // Resource packages, found in the last added folder location.
    void loadResourcePackage(const char* name);
    void unloadResourcePackage(const char* name);
    PxSatchelPackageManager* getPackageManager() const { return m_pPackageManager; }

    void addAlias(const char* name, const char* target);
    void addAliasWithExtension(const char* name, const char* target, const char* extension);
    // The target of the most recently added alias of that name (case-sensitive), else the name itself.
    const char* resolveAlias(const char* name) const;
    // Removes the aliases of that name that stand for that target (any target when it is null).
    void removeAlias(const char* name, const char* target);
    void clearAliases();

    // Copies a file found through the search locations to a name inside the documents folder. False while the
    // documents folder is unset, for an absolute name or one with a ".." component, and when either side
    // fails; a failed copy leaves no destination file behind.
    bool copyFile(const char* source, const char* destination);
    // Without fullPath the name is inside the documents folder, with the same rules as copyFile's names.
    bool deleteFile(const char* name, bool fullPath);
    FILE* systemOpenFile(const char* path, const char* mode);
    uint32_t systemWriteFile(const void* data, uint32_t size, const char* path, const char* mode);
    // The system-file hooks have nothing behind them here.
    bool systemDoesFileExist(const char*) { return false; }
    bool systemCopyFile(const char*, const char*) { return false; }
    bool systemDeleteFile(const char*) { return false; }
    bool systemRenameFile(const char*, const char*) { return false; }
    int32_t systemGetFileSizeBytes(const char*) { return -1; }
    void DEBUGprintFileList() {}  // A diagnostic dump this program does not print.

    PxFileManager(const PxFileManager&) = delete;
    PxFileManager& operator=(const PxFileManager&) = delete;

private:
    PxFileManager() = default;
    ~PxFileManager();

    // The location that serves the name: the first, from the last added, that has it; null when none does.
    const FileLocation* findLocation(const char* name);
    // Names relative to the documents folder: set folder, relative, no "..".
    bool isDocumentsName(const char* name) const;

    PxSatchelPackageManager* m_pPackageManager = nullptr;
    std::vector<FileLocation> m_locations;
    char m_szSystemPath[kPathSize] = {};
    char m_szDocumentsPath[kPathSize] = {};
    char m_szPathScratch[kPathSize] = {};
    char m_szResult[kPathSize] = {};
    std::vector<FileAlias> m_aliases;
    int32_t m_iStaticBufferCapacity = 0;
    unsigned char* m_pStaticBuffer = nullptr;

    static PxFileManager* m_pInstance;
};

}  // namespace pellix
