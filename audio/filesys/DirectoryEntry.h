// Walks the entries of a directory that match a wildcard pattern (without regard to case), through a driver's
// search operations; a relative directory is looked up along the search path. "." and ".." are entries like any
// other. Belongs to one thread.
#pragma once

#include <cstdint>

#include "audio/filesys/DeviceDriver.h"

namespace vx::core::filesys {

class DirectoryEntry {
public:
    DirectoryEntry();
    // A null pattern is "*".
    DirectoryEntry(const char* directory, const char* pattern);
    ~DirectoryEntry();
    DirectoryEntry(const DirectoryEntry&) = delete;
    DirectoryEntry& operator=(const DirectoryEntry&) = delete;

    void OpenDirectory(const char* directory, const char* pattern);
    void GetNextFile();
    bool IsValid() const { return mbValid; }
    // DeviceDriver::FindData flags: read-only, directory, symbolic link.
    unsigned GetFlags() const { return mbValid ? mFindData.flags : 0; }
    const char* GetName() const { return mbValid ? mFindData.name : nullptr; }
    // out holds 512 bytes: the directory path and the name.
    char* GetPath(char* out) const;
    uint64_t GetSize() const { return mbValid ? mFindData.size : 0; }
    uint64_t GetCreationTime() const { return mbValid ? mFindData.creationTime : 0; }
    uint64_t GetAccessTime() const { return mbValid ? mFindData.accessTime : 0; }
    uint64_t GetModificationTime() const { return mbValid ? mFindData.modificationTime : 0; }

private:
    void End();

    bool mbValid = false;
    DeviceDriver* mpDriver = nullptr;
    void* mpSearch = nullptr;
    char mDirectoryPath[256] = {};
    DeviceDriver::FindData mFindData = {};
};

}  // namespace vx::core::filesys
