// Path texts taken apart and put together: separators, roots (drive-style "c:" and network-style "//server/share";
// a ":" anywhere in a text makes what precedes it a root, which is how device names such as "null:" are found),
// directory, file name and extension, joining, normalising, resolving "." and ".." components, and wildcard
// matching of names. Either separator is accepted on input; results use "/" only.
//
// Every function that writes into a caller's buffer takes its size and answers null when the result and its
// terminator do not fit: a shortened path would name another file. No state; any thread.
#pragma once

namespace vx::core::filesys {

inline constexpr const char* PREFERRED_DIRECTORY_SEPARATOR = "/";
inline constexpr const char* VOLUME_SEPARATOR = ":";
inline constexpr const char* FILE_EXTENSION_SEPARATOR = ".";
inline constexpr const char DIRECTORY_SEPARATORS[] = {'\\', '/'};
inline constexpr unsigned NUM_DIRECTORY_SEPARATORS = 2;

bool IsDirectorySeparator(char c);
bool IsFileExtensionSeparator(char c);
char GetDirectorySeparator();

// The length of the root that anchors the first `length` characters of text; 0 for a relative text.
unsigned GetRootLength(const char* text, unsigned length);
unsigned GetUNCRootLength(const char* text, unsigned length);
bool PathIsRooted(const char* text);
char* GetPathRoot(const char* text, char* out, unsigned size);

// The text before its last separator past the root; a separator that ends the root stays ("/a" gives "/").
char* GetPathDirectory(const char* text, char* out, unsigned size);
// After the last separator (empty when the text ends with one), the whole text without one, null for "".
const char* GetPathFileName(const char* text);
const char* GetFromLastDirectorySeparator(const char* text);
bool IsDotDirectory(const char* text);
// The last "." of the file name and what follows; null for "." and "..", and for a name without ".".
const char* GetPathFileNameExtension(const char* text);
void SetEmptyDirectory(char* out);

// out may be text itself.
char* PathNormalize(const char* text, char* out, unsigned size);
char* PathCombine(const char* first, const char* second, char* out, unsigned size);
// Resolves "." and ".." components; ".." at a root is dropped, leading ".." of a relative text stay. Doubled
// and trailing separators stay.
char* PathSimplify(const char* text, char* out, unsigned size);

// "?" is any one character, "*" any run. Greedy and without backtracking: after a "*" the name moves to the
// first occurrence of the next literal, so "a.b.snr" does not match "*.snr" and "abcbd" does not match "*bd".
bool MatchesWildcardPattern(const char* name, const char* pattern);
bool NoCaseMatchesWildcardPattern(const char* name, const char* pattern);

struct IdentityTransform {
    char operator()(char c) const { return c; }
};
struct CaseTransform {
    char operator()(char c) const;
};

template <class Transform>
bool MatchesWildcardPatternInternal(const char* name, const char* pattern, Transform transform) {
    for (;;) {
        if (transform(*name) == transform(*pattern)) {
            if (*name == 0) return true;
            ++name;
            ++pattern;
            continue;
        }
        if (*name != 0 && *pattern == '?') {
            ++name;
            ++pattern;
            continue;
        }
        if (*pattern != '*') return false;
        while (*pattern == '*') ++pattern;
        while (*name != 0 && *pattern == '?') {
            ++name;
            ++pattern;
        }
        while (*name != 0 && transform(*name) != transform(*pattern)) ++name;
    }
}

}  // namespace vx::core::filesys
