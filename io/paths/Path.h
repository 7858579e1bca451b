// Path algorithms in three widths: components, file names, extensions, joining, splitting, normalising,
// comparing, relating paths and trailing separators. Range forms return positions inside the caller's text
// and allocate nothing; path-string forms change the string in place. A null end means "up to the terminator".
#pragma once

#include "io/paths/PathString.h"

namespace Qel {
namespace IO {

// Chooses how Compare treats letters that differ only in case. Both Compare overloads default to
// kCaseSensitive, so a caller who wants case ignored must say so. The enum is unscoped: its values
// are reached directly in the IO namespace and turn into int without a cast, but an int needs a
// cast to become a CaseSensitivity.
enum CaseSensitivity : int {
    // Zero, so a value-initialised CaseSensitivity agrees with the default argument of Compare.
    kCaseSensitive = 0,
    kCaseInsensitive = 1,
};

namespace Path {

// Stamps out the same overload set for one width: Char is the unit and PathStringN the string
// class that holds it. Every line of the list but the last must end in a backslash, and a //
// comment inside would swallow the rest, because lines are joined before comments are removed.
// Default arguments are given here, so a definition must not repeat them. The range form of
// Compare has no default ends, so Compare(a, b) on two plain pointers picks the path-string form
// and builds two temporary strings.
#define QV_PATH_DECLARE(Char, PathStringN)                                                                    \
    Char* FindComponentFwd(Char* begin, Char* end = nullptr);                                                 \
    const Char* FindComponentFwd(const Char* begin, const Char* end = nullptr);                               \
    Char* FindComponentRvs(Char* begin, Char* end = nullptr);                                                 \
    const Char* FindComponentRvs(const Char* begin, const Char* end = nullptr);                               \
    const Char* GetPathComponentStart(const Char* begin, const Char* end, int index);                         \
    const Char* GetPathComponentEnd(const Char* begin, const Char* end, int index);                           \
    const Char* GetFileName(const Char* begin, const Char* end = nullptr);                                    \
    const Char* GetFileName(const PathStringN& path);                                                         \
    const Char* GetFileExtension(const Char* begin, const Char* end = nullptr);                               \
    const Char* GetFileExtension(const PathStringN& path);                                                    \
    const Char* GetLocalRoot(const Char* begin, const Char* end = nullptr);                                   \
    const Char* GetLocalRoot(const PathStringN& path);                                                        \
    bool IsRelative(const Char* begin, const Char* end = nullptr);                                            \
    bool IsRelative(const PathStringN& path);                                                                 \
    PathStringN& Append(PathStringN& path, const Char* begin, const Char* end = nullptr);                     \
    PathStringN& Append(PathStringN& path, const PathStringN& suffix);                                        \
    PathStringN& Join(PathStringN& path, const Char* begin, const Char* end = nullptr);                       \
    PathStringN& Join(PathStringN& path, const PathStringN& suffix);                                          \
    void Split(const PathStringN& path, PathStringN* drive, PathStringN* directory, PathStringN* fileName,    \
               PathStringN* extension);                                                                       \
    void Split(const Char* path, const Char*& drive, const Char*& directory, const Char*& fileName,           \
               const Char*& extension);                                                                       \
    Char* TruncateComponent(PathStringN& path, int index);                                                    \
    PathStringN& Canonicalize(PathStringN& path, Char separator);                                             \
    PathStringN& Simplify(PathStringN& path);                                                                 \
    PathStringN& Normalize(PathStringN& path);                                                                \
    int Compare(const Char* begin1, const Char* end1, const Char* begin2, const Char* end2,                   \
                CaseSensitivity caseSensitivity = kCaseSensitive, bool separatorsFirst = true);               \
    int Compare(const PathStringN& a, const PathStringN& b, CaseSensitivity caseSensitivity = kCaseSensitive, \
                bool separatorsFirst = true);                                                                 \
    PathStringN& ComputeRelative(PathStringN& result, const PathStringN& base, const PathStringN& target);    \
    bool IsSubdirectory(const PathStringN& directory, const PathStringN& path);                               \
    bool GetHasTrailingSeparator(const PathStringN& path);                                                    \
    bool GetHasTrailingSeparator(const Char* text, unsigned length = 0xFFFFFFFFu);                            \
    PathStringN& EnsureTrailingSeparator(PathStringN& path);                                                  \
    bool EnsureTrailingSeparator(Char* buffer, unsigned capacity);                                            \
    PathStringN& StripTrailingSeparator(PathStringN& path);                                                   \
    void StripTrailingSeparator(Char* text, unsigned length = 0xFFFFFFFFu);

// The argument types of the expansions differ, so the overloads never collide and the compiler
// picks the width from the text passed: IsRelative(u"a/b") takes the char16_t set. Widths do not
// mix within a call; joining char text to a PathString16 fails to compile until ConvertPath has
// widened it. char32_t is a separate type from unsigned int, so such text needs a cast to reach
// the last set. PathStringN parameters accept only strings with the default inline size.
QV_PATH_DECLARE(char, PathString8)
QV_PATH_DECLARE(char16_t, PathString16)
QV_PATH_DECLARE(unsigned int, PathString32)

#undef QV_PATH_DECLARE

}  // namespace Path
}  // namespace IO
}  // namespace Qel
