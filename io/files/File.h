// Stateless operations on single files (and the directory test), for 8-bit (UTF-8), 16-bit (UTF-16) and
// 32-bit (UTF-32) paths. Failures are reported only through the results.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Qel {
namespace IO {

enum FileAttribute : int {
    kAttributeReadable = 1,
    kAttributeWritable = 2,
    kAttributeExecutable = 4,
    kAttributeDirectory = 8,
    kAttributeAlias = 16,
};

enum FileTimeType : int {
    kFileTimeTypeCreation = 1,
    kFileTimeTypeLastModification = 2,
    kFileTimeTypeLastAccess = 4,
};

namespace File {

#define QV_FILE_DECLARE(Char)                                                 \
    bool Create(const Char* path, bool truncate = false);                     \
    bool Exists(const Char* path);                                            \
    bool IsWritable(const Char* path);                                        \
    bool Remove(const Char* path);                                            \
    bool Move(const Char* source, const Char* destination, bool overwrite);   \
    bool Rename(const Char* source, const Char* destination, bool overwrite); \
    bool Copy(const Char* source, const Char* destination, bool overwrite);   \
    uint32_t GetSize(const Char* path);                                       \
    int GetAttributes(const Char* path);                                      \
    bool SetAttributes(const Char* path, int attributes, bool enable);        \
    uint32_t GetTime(const Char* path, FileTimeType timeType);                \
    bool SetTime(const Char* path, int timeTypes, uint32_t time);             \
    bool ResolveAlias(const Char* path, Char* destination, size_t capacity);  \
    bool CreateAlias(const Char* destination, const Char* target, const Char* description, const Char* arguments);

QV_FILE_DECLARE(char)
QV_FILE_DECLARE(char16_t)
QV_FILE_DECLARE(unsigned int)
#undef QV_FILE_DECLARE

}  // namespace File

namespace Directory {
bool Exists(const char* path);
bool Exists(const char16_t* path);
bool Exists(const unsigned int* path);
}  // namespace Directory

namespace Internal {
// Converts a 16-bit path into a 1024-byte buffer; false when it is null, empty or needs more room.
bool ToUtf8Buffer(const char16_t* path, char (&buffer)[1024]);
// lstat-based: true for a symbolic link (which tree walks treat as a leaf, never following it).
bool IsSymbolicLink(const char* path);
}  // namespace Internal

}  // namespace IO
}  // namespace Qel
