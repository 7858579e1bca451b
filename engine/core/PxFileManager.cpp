/*
 * Finds files by name across a list of folders and packages and hands out their contents as
 * buffers or streams; it also keeps aliases, builds paths and writes to the documents folder. A
 * load by name runs through resolveAlias and findLocation to a FromLocation method, which either
 * asks the package manager or joins folder and name for a FromSystem method. Locations and aliases
 * are searched from the end of their lists, so a later addition overrides an earlier one.
 * m_szPathScratch, m_szResult and m_pStaticBuffer are shared between calls, and a pointer into one
 * holds its content only until the next call that writes there.
 */
#include "engine/core/PxFileManager.h"

#include <cstring>
#include <limits>
#include <new>

#include "engine/core/PxApplicationAllocator.h"
#include "engine/core/PxByteStream.h"
#include "engine/core/PxFileStream.h"
#include "engine/core/PxSatchelPackageManager.h"
#include "engine/core/PxUtil.h"
#include "io/AssetStream.h"
#include "io/files/File.h"
#include "io/streams/FileStream.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace pellix {

PxFileManager* PxFileManager::m_pInstance = nullptr;

namespace {

using Qel::IO::size_type;

// The text must not be null; its closing zero is not part of the checksum.
uint32_t crcOfText(uint32_t seed, const char* text) {
    return PxUtil::crc32(seed, reinterpret_cast<const unsigned char*>(text), std::strlen(text));
}

// Reads exactly count bytes; a file stream's read may stop short.
bool readFully(Qel::IO::IStream& stream, unsigned char* out, uint32_t count) {
    while (count) {
        const size_type got = stream.Read(out, count);
        // A read of 0 bytes means the stream ended early. It counts as failure, as looping on
        // would never finish. Ten bytes arriving as 6 and then 4 are fine.
        if (got == Qel::IO::kSizeError || got == 0) return false;
        out += got;
        count -= got;
    }
    return true;
}

// A relative name that stays below the folder it is joined to: not absolute and without a ".." component.
bool staysInside(const char* name) {
    // Null and empty names are refused as well.
    if (!name || !name[0] || name[0] == '/') return false;
    for (const char* part = name; *part;) {
        const char* end = std::strchr(part, '/');
        const size_t length = end ? size_t(end - part) : std::strlen(part);
        // Compares whole components: "a/../b" is refused, while "a..b/c" passes because its first
        // component is four characters long.
        if (length == 2 && part[0] == '.' && part[1] == '.') return false;
        if (!end) break;
        part = end + 1;
    }
    return true;
}

}  // namespace

PxFileManager* PxFileManager::getInstance() {
    if (!m_pInstance) {
        // The pointer is set before init runs, so a getInstance call made during init would get
        // this same object.
        m_pInstance = new PxFileManager();
        m_pInstance->init();
    }
    return m_pInstance;
}

void PxFileManager::shutdown() {
    delete m_pInstance;
    // Cleared so that the next getInstance builds a new manager instead of returning the deleted
    // one.
    m_pInstance = nullptr;
}

PxFileManager::~PxFileManager() {
    delete m_pPackageManager;
    clearAliases();
    discardStaticBuffer();
}

void PxFileManager::init() {
    setDefaultSearchLocations();
    m_locations.clear();
}

// The folder paths are copied into the locations, so set them before calling this; a later
// setSystemFolderPath or setDocumentsFolderPath does not reach locations already added. The
// documents folder goes in last and is therefore searched first.
void PxFileManager::setDefaultSearchLocations() {
    m_locations.clear();
    char path[kPathSize];
    Qel::StdC::Snprintf(path, sizeof path, "%s/", m_szSystemPath);
    addSearchLocation(FolderLocation, path);
    addSearchLocation(PackageLocation, path);
    addSearchLocation(FolderLocation, m_szDocumentsPath);
}

void PxFileManager::addSearchLocation(FileLocationType type, const char* path) {
    FileLocation location;
    location.type = type;
    if (path) Qel::StdC::Snprintf(location.path, kPathSize, "%s", path);
    m_locations.push_back(location);
}

// Returns the most recently added location that has the file. The pointer leads into m_locations,
// so use it only while that list stays unchanged. The name is taken as given, without aliases.
const PxFileManager::FileLocation* PxFileManager::findLocation(const char* name) {
    for (auto it = m_locations.rbegin(); it != m_locations.rend(); ++it)
        if (doesFileExistInLocation(name, &*it)) return &*it;
    return nullptr;
}

// When no location has the file, size is not written; go by the returned pointer. The caller owns
// the buffer and frees it with delete[].
unsigned char* PxFileManager::loadFile(const char* name, uint32_t* size) {
    const char* resolved = resolveAlias(name);
    const FileLocation* location = findLocation(resolved);
    return location ? loadFileFromLocation(resolved, size, location) : nullptr;
}

unsigned char* PxFileManager::loadFileFromLocation(const char* name, uint32_t* size, const FileLocation* location) {
    // The two methods call each other, but loadFile only comes back here with a location it has
    // found, so this ends after one round.
    if (!location) return loadFile(name, size);
    const char* resolved = resolveAlias(name);
    if (!resolved) return nullptr;
    if (location->type == PackageLocation)
        return m_pPackageManager ? m_pPackageManager->loadFile(resolved, size) : nullptr;
    Qel::StdC::Snprintf(m_szPathScratch, kPathSize, "%s/%s", location->path, resolved);
    return loadFileFromSystem(m_szPathScratch, size);
}

unsigned char* PxFileManager::loadFileFromSystem(const char* path, uint32_t* size) {
    if (size) *size = 0;
    if (!path || !Qel::IO::File::Exists(path)) return nullptr;
    Qel::IO::AssetStream stream(path, Qel::IO::AssetStream::kModeMemory, PxGetApplicationAllocator());
    unsigned char* buffer = nullptr;
    // A failed open is turned into the size error, so both failures skip the read and still reach
    // Close below.
    const size_type length = stream.Open() ? stream.GetSize() : Qel::IO::kSizeError;
    if (length != Qel::IO::kSizeError) {
        // An empty file gives a valid zero-length array, so it returns a non-null pointer with
        // size 0 and stays distinct from a failure. No zero byte is appended to the contents.
        buffer = new (std::nothrow) unsigned char[length];
        if (buffer && !readFully(stream, buffer, length)) {
            delete[] buffer;
            buffer = nullptr;
        }
    }
    stream.Close();
    if (buffer && size) *size = length;
    return buffer;
}

PxFileStream* PxFileManager::loadFileAsStream(const char* name, uint32_t* size) {
    const char* resolved = resolveAlias(name);
    const FileLocation* location = findLocation(resolved);
    return location ? loadFileAsStreamFromLocation(resolved, size, location) : nullptr;
}

// Unlike loadFileFromLocation, this does not resolve aliases when a location is given, so pass the
// real file name.
PxFileStream* PxFileManager::loadFileAsStreamFromLocation(const char* name, uint32_t* size,
                                                          const FileLocation* location) {
    if (!location) return loadFileAsStream(name, size);
    if (!name) return nullptr;
    if (location->type == PackageLocation)
        return m_pPackageManager ? m_pPackageManager->loadFileStream(name, size) : nullptr;
    Qel::StdC::Snprintf(m_szPathScratch, kPathSize, "%s/%s", location->path, name);
    return loadFileStreamFromSystem(m_szPathScratch, size);
}

PxFileStream* PxFileManager::loadFileStreamFromSystem(const char* path, uint32_t* size) {
    if (size) *size = 0;
    if (!path || !Qel::IO::File::Exists(path)) return nullptr;
    auto* file = new Qel::IO::FileStream(path);
    if (!file->Open(Qel::IO::kAccessRead, Qel::IO::kDispositionDefault, Qel::IO::kShareRead, 0)) {
        delete file;
        return nullptr;
    }
    const size_type length = file->GetSize();
    if (length == Qel::IO::kSizeError) {
        file->Close();
        delete file;
        return nullptr;
    }
    // Until here each failure deletes the file itself; from now on it is left to the PxFileStream,
    // and this method neither closes nor deletes it.
    auto* stream = new PxFileStream(file, 0, length);
    if (size) *size = length;
    return stream;
}

// Joins the parts and searches for the result: "gfx/", "hero" and "png" ask for "gfx/hero.png". A
// null prefix or name counts as empty.
PxFileStream* PxFileManager::loadStreamHelper(const char* prefix, const char* name, const char* extension) {
    char joined[256];
    Qel::StdC::Snprintf(joined, sizeof joined, "%s%s", prefix ? prefix : "", name ? name : "");
    return loadFileAsStream(getFileNameWithExtension(joined, extension));
}

PxByteStream* PxFileManager::loadFileAsByteStream(const char* name, uint32_t* size) {
    uint32_t length = 0;
    unsigned char* buffer = loadFile(name, &length);
    if (!buffer) return nullptr;
    if (size) *size = length;
    // The flag is true here and false for the static buffer: nothing in this class keeps a pointer
    // to this buffer, whereas m_pStaticBuffer stays with the manager.
    return new PxByteStream(buffer, length, true);
}

// The returned stream reads from m_pStaticBuffer itself. The next static load overwrites or
// replaces that buffer, and discardStaticBuffer frees it, so finish with one stream before either
// happens.
PxByteStream* PxFileManager::loadFileIntoStaticBuffer(const char* name, uint32_t* size) {
    const char* resolved = resolveAlias(name);
    const FileLocation* location = findLocation(resolved);
    return location ? loadFileIntoStaticBufferFromLocation(resolved, size, location) : nullptr;
}

PxByteStream* PxFileManager::loadFileIntoStaticBufferFromLocation(const char* name, uint32_t* size,
                                                                  const FileLocation* location) {
    if (!location) return loadFileIntoStaticBuffer(name, size);
    const char* resolved = resolveAlias(name);
    if (size) *size = 0;
    if (!resolved) return nullptr;
    uint32_t length = 0;
    bool loaded;
    if (location->type == PackageLocation) {
        loaded = m_pPackageManager && m_pPackageManager->loadFileIntoBufferExpandAsRequired(
                                          resolved, &m_pStaticBuffer, &m_iStaticBufferCapacity, &length);
    } else {
        Qel::StdC::Snprintf(m_szPathScratch, kPathSize, "%s/%s", location->path, resolved);
        loaded = loadFileFromSystemIntoBufferExpandAsRequired(m_szPathScratch, &m_pStaticBuffer,
                                                              &m_iStaticBufferCapacity, &length);
    }
    if (!loaded) return nullptr;
    if (size) *size = length;
    return new PxByteStream(m_pStaticBuffer, length, false);
}

// Reads a file into a buffer that is reused between calls and only grows. With a capacity of 4096,
// a file of 3000 bytes reuses the buffer, and one of 5000 replaces it with exactly 5000 bytes. The
// old buffer must be null or come from new[], because it is released with delete[].
bool PxFileManager::loadFileFromSystemIntoBufferExpandAsRequired(const char* path, unsigned char** buffer,
                                                                 int32_t* capacity, uint32_t* size) {
    if (size) *size = 0;
    if (!buffer || !capacity || !path) return false;
    Qel::IO::AssetStream stream(path, Qel::IO::AssetStream::kModeMemory, PxGetApplicationAllocator());
    const size_type length = stream.Open() ? stream.GetSize() : Qel::IO::kSizeError;
    // The capacity is a signed 32-bit number, so a longer file could not be recorded in it.
    bool ok = length != Qel::IO::kSizeError && length <= uint32_t(std::numeric_limits<int32_t>::max());
    // A negative capacity is tested first, as the cast would turn it into a huge one. An empty
    // file fits a capacity of 0, so a null buffer then stays null and the call still succeeds.
    if (ok && (*capacity < 0 || length > uint32_t(*capacity))) {
        // The old contents are not kept, since the whole file is read anew. If the allocation
        // fails, the buffer is null and the capacity 0, so the pair still agrees for the next
        // call.
        delete[] * buffer;
        *buffer = new (std::nothrow) unsigned char[length];
        *capacity = *buffer ? int32_t(length) : 0;
        ok = *buffer != nullptr;
    }
    ok = ok && readFully(stream, *buffer, length);
    stream.Close();
    if (ok && size) *size = length;
    return ok;
}

void PxFileManager::discardStaticBuffer() {
    delete[] m_pStaticBuffer;
    m_pStaticBuffer = nullptr;
    m_iStaticBufferCapacity = 0;
}

// Looks for the name as given; an alias is not followed here.
bool PxFileManager::doesFileExist(const char* name) {
    return findLocation(name) != nullptr;
}

bool PxFileManager::doesFileExistInLocation(const char* name, const FileLocation* location) {
    if (!location) return doesFileExist(name);
    if (!name) return false;
    if (location->type == PackageLocation) return m_pPackageManager && m_pPackageManager->doesFileExist(name);
    // Overwrites m_szPathScratch for each folder tried, which is why the load methods build their
    // path again after the search.
    Qel::StdC::Snprintf(m_szPathScratch, kPathSize, "%s/%s", location->path, name);
    return doesFileExistInSystem(m_szPathScratch);
}

bool PxFileManager::doesFileExistInSystem(const char* path) {
    return path && Qel::IO::File::Exists(path);
}

uint32_t PxFileManager::getLocationKeyForFile(const char* name) {
    const FileLocation* location = findLocation(name);
    return location ? getLocationKeyForFileFromLocation(name, location) : 0;
}

// For a folder the key is the checksum of the location's path, not of the file name, so all files
// found in the same folder location share one key. 0 stands for a file that was not found or a
// package location without a package manager.
uint32_t PxFileManager::getLocationKeyForFileFromLocation(const char* name, const FileLocation* location) {
    if (!location) return getLocationKeyForFile(name);
    if (location->type == PackageLocation)
        return m_pPackageManager ? m_pPackageManager->getLocationKeyForFile(name) : 0;
    return crcOfText(3, location->path);
}

// Resolves the alias first, so an alias and its target get the same key. A null name gives the
// bare seed, 3.
uint32_t PxFileManager::genFileNameKey(const char* name) {
    const char* resolved = resolveAlias(name);
    return resolved ? crcOfText(3, resolved) : 3;
}

const char* PxFileManager::getFileNameWithExtension(const char* name, const char* extension, char* buffer,
                                                    int bufferSize) {
    // The result then lives in m_szResult until the next call that uses that default. Folder
    // searches write to m_szPathScratch instead, so building their paths does not disturb a name
    // returned from here.
    if (!buffer) {
        buffer = m_szResult;
        bufferSize = kPathSize;
    }
    if (bufferSize <= 0) return buffer;
    Qel::StdC::Snprintf(buffer, uint32_t(bufferSize), "%s.%s", name ? name : "", extension ? extension : "");
    return buffer;
}

// Builds a path without checking that the file exists: the last location added wins, or the last
// folder when packages are skipped. Null means that no location qualified or that the given buffer
// has no room.
const char* PxFileManager::getPathForFile(const char* name, const char* extension, bool skipPackages, char* buffer,
                                          int bufferSize) {
    for (auto it = m_locations.rbegin(); it != m_locations.rend(); ++it) {
        if (skipPackages && it->type == PackageLocation) continue;
        if (!buffer) {
            buffer = m_szResult;
            bufferSize = kPathSize;
        }
        if (bufferSize <= 0) return nullptr;
        if (extension)
            Qel::StdC::Snprintf(buffer, uint32_t(bufferSize), "%s/%s.%s", it->path, name ? name : "", extension);
        else
            Qel::StdC::Snprintf(buffer, uint32_t(bufferSize), "%s/%s", it->path, name ? name : "");
        return buffer;
    }
    return nullptr;
}

namespace {

// A null extension leaves out the dot, but an empty one keeps it: "save" becomes "save" or
// "save.".
void makePath(char* buffer, int bufferSize, const char* folder, const char* name, const char* extension) {
    if (!buffer || bufferSize <= 0) return;
    if (extension)
        Qel::StdC::Snprintf(buffer, uint32_t(bufferSize), "%s/%s.%s", folder, name ? name : "", extension);
    else
        Qel::StdC::Snprintf(buffer, uint32_t(bufferSize), "%s/%s", folder, name ? name : "");
}

}  // namespace

void PxFileManager::makeSystemPath(char* buffer, const char* name, int bufferSize, const char* extension) {
    makePath(buffer, bufferSize, m_szSystemPath, name, extension);
}

void PxFileManager::makeDocumentsPath(char* buffer, const char* name, int bufferSize, const char* extension) {
    makePath(buffer, bufferSize, m_szDocumentsPath, name, extension);
}

void PxFileManager::setSystemFolderPath(const char* path) {
    Qel::StdC::Snprintf(m_szSystemPath, kPathSize, "%s", path ? path : "");
}

void PxFileManager::setDocumentsFolderPath(const char* path) {
    Qel::StdC::Snprintf(m_szDocumentsPath, kPathSize, "%s", path ? path : "");
}

void PxFileManager::loadResourcePackage(const char* name) {
    if (!m_pPackageManager) m_pPackageManager = new PxSatchelPackageManager();
    // Packages are skipped because the package file itself has to be read from a folder. The path
    // is built in m_szPathScratch, so path changes as soon as anything else writes there.
    const char* path = getPathForFile(name, nullptr, true, m_szPathScratch, kPathSize);
    // A package that is refused has logged why; one that cannot be read at all is noted here.
    if (path && !m_pPackageManager->loadResourceFile(path, false))
        Qel::Log::Note("resource package %s is not loaded", path);
}

// Builds the path from the locations as they are now. It equals the path used for loading only if
// the last folder in the list is still the same, so unload before changing the locations.
void PxFileManager::unloadResourcePackage(const char* name) {
    if (!m_pPackageManager) return;
    const char* path = getPathForFile(name, nullptr, true, m_szPathScratch, kPathSize);
    if (path) m_pPackageManager->unloadResourceFile(path);
}

// An alias for a name that already has one is added behind it and does not replace it;
// resolveAlias then finds the newer entry first.
void PxFileManager::addAlias(const char* name, const char* target) {
    if (!name || !target) return;
    m_aliases.push_back({name, target});
}

void PxFileManager::addAliasWithExtension(const char* name, const char* target, const char* extension) {
    char withName[kPathSize];
    char withTarget[kPathSize];
    getFileNameWithExtension(name, extension, withName, kPathSize);
    getFileNameWithExtension(target, extension, withTarget, kPathSize);
    addAlias(withName, withTarget);
}

// Follows a single step: with a -> b and b -> c, "a" gives "b". The result is either the caller's
// own pointer or one into the alias entry, which is valid only while the aliases stay unchanged.
const char* PxFileManager::resolveAlias(const char* name) const {
    if (!name) return nullptr;
    for (auto it = m_aliases.rbegin(); it != m_aliases.rend(); ++it)
        if (it->name == name) return it->target.c_str();
    return name;
}

// A null target removes every alias of that name; otherwise only the entries with that target go.
void PxFileManager::removeAlias(const char* name, const char* target) {
    if (!name) return;
    for (size_t i = 0; i < m_aliases.size();) {
        if (m_aliases[i].name == name && (!target || m_aliases[i].target == target)) {
            // The last alias takes the removed one's place.
            m_aliases[i] = std::move(m_aliases.back());
            // i stays where it is, because the entry moved into this place has not been checked
            // yet.
            m_aliases.pop_back();
        } else {
            ++i;
        }
    }
}

void PxFileManager::clearAliases() {
    m_aliases.clear();
}

// With an empty documents path, joining "%s/%s" would give "/name", a path from the root, so no
// name qualifies until the folder is set.
bool PxFileManager::isDocumentsName(const char* name) const {
    return m_szDocumentsPath[0] != 0 && staysInside(name);
}

bool PxFileManager::copyFile(const char* source, const char* destination) {
    if (!isDocumentsName(destination) || !staysInside(source)) return false;
    PxFileStream* in = loadFileAsStream(source);
    if (!in) return false;
    // The whole source is read and its stream deleted before the destination is opened.
    // kCreateAlways empties an existing file, so copying a file onto itself would otherwise lose
    // its contents.
    std::vector<unsigned char> bytes(in->getSize());
    const bool read = in->read(bytes.data(), uint32_t(bytes.size())) == int32_t(bytes.size());
    delete in;
    if (!read) return false;
    char path[kPathSize];
    Qel::StdC::Snprintf(path, kPathSize, "%s/%s", m_szDocumentsPath, destination);
    Qel::IO::FileStream out(path);
    if (!out.Open(Qel::IO::kAccessWrite, Qel::IO::kCreateAlways, Qel::IO::kShareNone, 0)) return false;
    // An empty source skips the write and counts as success, leaving an empty destination file.
    const bool written = bytes.empty() || out.Write(bytes.data(), size_type(bytes.size()));
    out.Close();
    // Removes the incomplete copy, so that a later search does not find it.
    if (!written) Qel::IO::File::Remove(path);
    return written;
}

// With fullPath the name is used exactly as given; otherwise it must be a relative name below the
// documents folder.
bool PxFileManager::deleteFile(const char* name, bool fullPath) {
    if (fullPath) return name && name[0] && Qel::IO::File::Remove(name);
    if (!isDocumentsName(name)) return false;
    char path[kPathSize];
    Qel::StdC::Snprintf(path, kPathSize, "%s/%s", m_szDocumentsPath, name);
    return Qel::IO::File::Remove(path);
}

// The caller closes the returned file with fclose.
FILE* PxFileManager::systemOpenFile(const char* path, const char* mode) {
    return path && mode ? std::fopen(path, mode) : nullptr;
}

// Returns the number of bytes written, so 0 can mean a failed open as well as nothing to write.
// With null data or size 0 the file is still opened, and a mode such as "wb" creates or empties
// it.
uint32_t PxFileManager::systemWriteFile(const void* data, uint32_t size, const char* path, const char* mode) {
    FILE* file = systemOpenFile(path, mode);
    if (!file) return 0;
    const size_t written = data && size ? std::fwrite(data, 1, size, file) : 0;
    std::fclose(file);
    return uint32_t(written);
}

}  // namespace pellix
