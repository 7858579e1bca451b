// Stateless directory operations for 8-bit (UTF-8), 16-bit (UTF-16) and 32-bit (UTF-32) paths. Tree walks
// (recursive Remove, Copy, SetAttributes) treat a symbolic link as a leaf: they never follow it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/files/File.h"

namespace Qel {
namespace IO {
namespace Directory {

#define QV_DIRECTORY_DECLARE(Char)                                                                       \
    bool EnsureExists(const Char* path);                                                                 \
    bool Create(const Char* path);                                                                       \
    bool Remove(const Char* path, bool recursive = true);                                                \
    bool Rename(const Char* path, const Char* newPath);                                                  \
    bool Copy(const Char* source, const Char* destination, bool recursive, bool overwrite);              \
    bool SetAttributes(const Char* path, int attributes, bool enable, bool recursive, bool includeSelf); \
    uint32_t GetTime(const Char* path, FileTimeType timeType);                                           \
    bool SetTime(const Char* path, int timeTypes, uint32_t time);                                        \
    size_t GetCurrentWorkingDirectory(Char* buffer, size_t capacity);                                    \
    bool SetCurrentWorkingDirectory(const Char* path);                                                   \
    bool IsDirectoryEmpty(const Char* path, int entryKinds = 3, bool recursive = false);

QV_DIRECTORY_DECLARE(char)
QV_DIRECTORY_DECLARE(char16_t)
QV_DIRECTORY_DECLARE(unsigned int)
#undef QV_DIRECTORY_DECLARE

}  // namespace Directory

// Moves a directory (a source that is not an existing directory fails).
bool Move(const char* source, const char* destination, bool overwrite);
bool Move(const char16_t* source, const char16_t* destination, bool overwrite);
bool Move(const unsigned int* source, const unsigned int* destination, bool overwrite);

}  // namespace IO
}  // namespace Qel
