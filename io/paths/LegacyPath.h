// The older path interface on 16-bit text in caller-supplied buffers: splitting, building, resolving,
// comparing, trimming and validating paths, several with rules chosen by a FileSystem value. The separator is
// '/'; the native file system is 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Qel {
namespace IO {

using FileSystem = int;

enum PathComponent : int {
    kPathComponentDrive = 1,
    kPathComponentDirectory = 2,
    kPathComponentDirectoryAlt = 4,
    kPathComponentFile = 8,
    kPathComponentFileAlt = 16,
    kPathComponentExtension = 32,
};

char16_t QelIOTolower16(char16_t c);
bool QelIOIsalpha16(char16_t c);
char16_t* QelIOStrncpy16(char16_t* destination, const char16_t* source, size_t n);
const char16_t* QelIOStrstr(const char16_t* text, const char16_t* pattern);
int QelIOStrcmp16(const char16_t* a, const char16_t* b);
char16_t* QelIOStrlwr16(char16_t* text);

bool GetHasTrailingPathSeparator(const char16_t* path, size_t length = 0xFFFFFFFFu);
bool GetHasTrailingPathSeparator(const char* path, size_t length = 0xFFFFFFFFu);
bool EnsureTrailingPathSeparator(char16_t* path, size_t length = 0xFFFFFFFFu);
bool EnsureTrailingPathSeparator(std::u16string& path);
bool RemoveTrailingPathSeparator(char16_t* path, size_t length = 0xFFFFFFFFu);
bool RemoveTrailingPathSeparator(char* path, size_t length = 0xFFFFFFFFu);
size_t ConcatenatePathComponents(char16_t* destination, const char16_t* first, const char16_t* second);
size_t StripTrailingPathComponent(char16_t* path, PathComponent component);

void SplitPathPtrs(const char16_t* path, const char16_t** directory, const char16_t** fileName,
                   const char16_t** extension);
void SplitPathPtrs(char16_t* path, char16_t** directory, char16_t** fileName, char16_t** extension);
void SplitPathPtrs(const char* path, const char** directory, const char** fileName, const char** extension);
// Each non-null output is terminated; the drive part holds at most 254 units like the others.
void SplitPath(const char16_t* path, char16_t* drive, char16_t* directory, char16_t* fileName, char16_t* extension,
               FileSystem fileSystem = 1);
int SplitDirectory(const char16_t* path, char16_t (*components)[1024], int count, FileSystem fileSystem = 1);
bool SplitDirectory(const char16_t* path, char16_t* parent, char16_t* last);
void MakePath(char16_t* destination, const char16_t* drive, const char16_t* directory, const char16_t* fileName,
              const char16_t* extension, FileSystem fileSystem = 1);

// The destination holds 1024 units; null when the result does not fit.
char16_t* FullPath(char16_t* destination, const char16_t* path, const char16_t* base, FileSystem fileSystem = 1);
char16_t* FullPath(char16_t* destination, const char16_t* path, size_t capacity, FileSystem fileSystem = 1);
bool IsPathRooted(const char16_t* path, FileSystem fileSystem = 1);
bool IsFullPath(const char16_t* path, FileSystem fileSystem = 1);
char16_t* ResolvePath(char16_t* destination, const char16_t* path, const char16_t* base, FileSystem fileSystem = 1);
int ComparePaths(const char16_t* a, const char16_t* b, FileSystem fileSystem = 1);
FileSystem GetFileSystem(const char16_t* path);
bool IsFileSystemCaseSensitive(FileSystem fileSystem);

bool IsPathValid(const char16_t* path, FileSystem fileSystem);
bool IsFileNameValid(const char16_t* name, FileSystem fileSystem);
bool IsDirectoryNameValid(const char16_t* name, FileSystem fileSystem);
bool IsValidFileNameChar(char16_t c, FileSystem fileSystem);
bool IsValidDirectoryNameChar(char16_t c, FileSystem fileSystem);
bool MakeFileNameValid(const char16_t* source, char16_t* destination, FileSystem fileSystem);
bool MakeDirectoryNameValid(const char16_t* source, char16_t* destination, FileSystem fileSystem);
bool MakePathValid(const char16_t* source, char16_t* destination, FileSystem fileSystem);
char16_t* CanonicalizeDirectory(const char16_t* source, char16_t* destination, char16_t separator);
bool IsSubdirectory(const char16_t* directory, const char16_t* path, FileSystem fileSystem);

}  // namespace IO
}  // namespace Qel
