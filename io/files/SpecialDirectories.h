// The temporary directory and unique temporary files, the special directories of the user's desktop, drive
// and volume information, and the validity rules of names and paths for the file-system kinds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/paths/PathString.h"
#include "io/paths/ReservedNames.h"

namespace Qel {
namespace IO {

enum SpecialDirectory : int {
    kSpecialDirectoryTemp = 1,
    kSpecialDirectoryOperatingSystem = 2,
    kSpecialDirectoryTrash = 3,
    kSpecialDirectoryFonts = 4,
    kSpecialDirectoryStartupItems = 5,
    kSpecialDirectoryUserDesktop = 6,
    kSpecialDirectoryCommonDesktop = 7,
    kSpecialDirectoryUserApplicationData = 8,
    kSpecialDirectoryCommonApplicationData = 9,
    kSpecialDirectoryUserDocuments = 10,
    kSpecialDirectoryCommonDocuments = 11,
    kSpecialDirectoryUserMusic = 12,
    kSpecialDirectoryCommonMusic = 13,
    kSpecialDirectoryUserPrograms = 14,
    kSpecialDirectoryCommonPrograms = 15,
};

// Selects the validity rules: 0, 1, 7, 8, 9 are Unix-like ("/" alone is invalid in a name); 2, 3, 5, 6 are
// drive-letter systems with reserved device names and a drive or network path form; 4 and 10 on forbid the
// nine name characters only.
using FileSystem = int;
constexpr FileSystem kFileSystemNative = 1;

using DriveType = int;
constexpr DriveType kDriveTypeFixed = 1;

template <typename T>
struct DriveInfo {
    DriveType mType;
    Path::BasicPathString<T> msName;
    DriveInfo(const T* name = nullptr, DriveType type = kDriveTypeFixed) : mType(type) {
        if (name) msName = name;
    }
};
using DriveInfo8 = DriveInfo<char>;
using DriveInfo16 = DriveInfo<char16_t>;
using DriveInfo32 = DriveInfo<unsigned int>;

#define QV_SPECIAL_DECLARE(Char)                                                                                \
    int GetTempDirectory(Char* buffer, size_t capacity);                                                        \
    bool SetTempDirectory(const Char* path);                                                                    \
    bool MakeTempPathName(Char* output, const Char* directory = nullptr, const Char* prefix = nullptr,          \
                          const Char* extension = nullptr, size_t capacity = 1024);                             \
    int GetSpecialDirectory(SpecialDirectory which, Char* buffer, bool create = false, size_t capacity = 1024); \
    size_t GetDriveInfo(DriveInfo<Char>* records, size_t capacity);                                             \
    uint64_t GetDriveFreeSpace(const Char* path);                                                               \
    size_t GetDriveName(const Char* path, Char* output, size_t capacity = 256);                                 \
    size_t GetDriveSerialNumber(const Char* path, Char* output, size_t capacity = 256);                         \
    DriveType GetDriveTypeValue(const Char* path);                                                              \
    bool IsVolumeAvailable(const Char* path, int timeoutMs = 0);

QV_SPECIAL_DECLARE(char)
QV_SPECIAL_DECLARE(char16_t)
QV_SPECIAL_DECLARE(unsigned int)
#undef QV_SPECIAL_DECLARE

bool InitializeFileSystem(bool notUsed = true);

// The text from position up to the next '/' (or the end); position moves past that separator.
bool GetNextPathComponent(const Path::PathString16& path, Path::PathString16& component, unsigned& position);
bool IsFileNameCharValid(uint32_t c, FileSystem fileSystem);
bool IsFileNameStringValid(const char16_t* name, FileSystem fileSystem);
bool IsDirectoryNameStringValid(const char16_t* name, FileSystem fileSystem);
bool IsFilePathStringValid(const char16_t* path, FileSystem fileSystem);

}  // namespace IO
}  // namespace Qel
