/*
 * Carries out directory and delete requests on the calling thread by finding the device for a path
 * and calling its driver. Creation works from the parents down and removal from the contents up,
 * both by recursion. The removal of contents lists them through DirectoryEntry; the helpers at the
 * end cut paths at their last separator.
 */
#include "audio/filesys/Directory.h"

#include <cstring>

#include "audio/filesys/Device.h"
#include "audio/filesys/DeviceDriver.h"
#include "audio/filesys/DirectoryEntry.h"
#include "audio/filesys/Manager.h"
#include "audio/filesys/Path.h"

namespace vx::core::filesys {

bool DirectoryExists(const char* path) {
    return DirectoryEntry(path, "*").IsValid();
}

bool Delete(const char* path) {
    char full[256];
    Device* device = Device::GetInstance(path, full, sizeof(full));
    return device && device->GetDriver() && device->GetDriver()->Delete(full);
}

bool CreateDirectory(const char* path, unsigned flags) {
    if (DirectoryExists(path)) return true;
    char full[256];
    char simplified[256];
    Device* device = Device::GetInstance(path, full, sizeof(full));
    if (!device || !device->GetDriver() || !PathSimplify(full, simplified, sizeof(simplified))) return false;
    // For "cd:/a/b" the parent "cd:/a" is made first, and its own parent before that. The
    // recursion ends at a directory that exists or at a path with no shorter parent.
    if (flags & kCreateParents) {
        char parent[256];
        // The parent's result is not used: the final creation decides.
        if (GetPathDirectory(simplified, parent, sizeof(parent)) && parent[0] && std::strcmp(parent, simplified) != 0)
            CreateDirectory(parent, flags);
    }
    DeviceDriver* driver = device->GetDriver();
    if (driver->DirectoryCreate(simplified)) return true;
    // One more try after asking the driver to remove what bears the name; flags of 0 keep this
    // from touching any contents.
    RemoveDirectory(simplified, 0);
    return driver->DirectoryCreate(simplified);
}

bool RemoveDirectory(const char* path, unsigned flags) {
    if (!(flags & kRemoveContents)) {
        char full[256];
        Device* device = Device::GetInstance(path, full, sizeof(full));
        return device && device->GetDriver() && device->GetDriver()->DirectoryRemove(full);
    }
    {
        // The inner block ends the listing before the directory itself is removed. A failure on
        // the way returns at once, and what was removed by then stays removed.
        DirectoryEntry entry(path, "*");
        for (; entry.IsValid(); entry.GetNextFile()) {
            // Directory part and name hold at most 255 characters each, so 511 bytes are enough.
            char entryPath[512];
            entry.GetPath(entryPath);
            const unsigned f = entry.GetFlags();
            // A link is removed as the link it is, whatever it points to.
            if ((f & DeviceDriver::FindData::kDirectory) && !(f & DeviceDriver::FindData::kSymbolicLink)) {
                const char* name = entry.GetName();
                // Following these two would lead back into this directory or up into its parent.
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
                if (!RemoveDirectory(entryPath, flags)) return false;
            } else {
                if (!(flags & kRemoveFiles) || !Delete(entryPath)) return false;
            }
        }
    }
    return RemoveDirectory(path, 0);
}

char* ReplaceSlashes(char* out, const char* text) {
    // memmove, so out and text may overlap.
    if (text) std::memmove(out, text, std::strlen(text) + 1);
    for (char* p = out; *p; ++p)
        if (*p == '\\') *p = '/';
    return out;
}

const char* FindLastSeparator(const char* text) {
    const char* slash = std::strrchr(text, '/');
    const char* backslash = std::strrchr(text, '\\');
    // The later of the two wins: in "a/b\c" the backslash at 3 beats the slash at 1.
    return slash > backslash ? slash : backslash;
}

const char* FindFileName(const char* text) {
    const char* separator = FindLastSeparator(text);
    // "a/b.wav" gives "b.wav", while "a/" gives an empty string, not null.
    return separator ? separator + 1 : nullptr;
}

void GetDirectory(const char* text, char* out) {
    const char* separator = FindLastSeparator(text);
    // In "a/b.wav" the separator is at 1, so 2 characters are kept: "a/".
    const size_t n = separator ? static_cast<size_t>(separator - text) + 1 : 0;
    std::memmove(out, text, n);
    out[n] = 0;
}

}  // namespace vx::core::filesys
