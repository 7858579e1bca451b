/*
 * Splits, joins and tidies paths as plain text, without looking at the disk. GetRootLength decides
 * where the root ends, and the directory, combining and simplifying functions build on it. Both
 * "/" and "\" are read as separators, and paths written to a buffer get "/". The functions that
 * take a buffer and its size answer null when the result and its terminator do not fit, while the
 * file-name functions answer a pointer into the caller's text.
 */
#include "audio/filesys/Path.h"

#include <cctype>
#include <cstring>

namespace vx::core::filesys {

namespace {

// Copies n characters of text to out with separators written as "/"; null when n and the terminator do not fit.
char* CopyNormalized(const char* text, unsigned n, char* out, unsigned size) {
    if (!out || n >= size) return nullptr;
    // memmove: out may be text itself.
    std::memmove(out, text, n);
    out[n] = 0;
    for (unsigned i = 0; i < n; ++i)
        if (out[i] == '\\') out[i] = '/';
    return out;
}

bool IsDriveOnly(const char* text) {
    return std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' && text[2] == 0;
}

}  // namespace

bool IsDirectorySeparator(char c) {
    return c == '\\' || c == '/';
}
bool IsFileExtensionSeparator(char c) {
    return c == '.';
}
char GetDirectorySeparator() {
    return '/';
}

char CaseTransform::operator()(char c) const {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

unsigned GetUNCRootLength(const char* text, unsigned length) {
    unsigned separators = 0;
    // In "//server/share/x" the separator at 8 ends the server and the one at 14 ends the share,
    // so the root is the first 14 characters, "//server/share". With fewer than two separators the
    // whole text is the root.
    for (unsigned i = 2; i < length; ++i) {
        if (IsDirectorySeparator(text[i]) && ++separators == 2) return i;
    }
    return length;
}

unsigned GetRootLength(const char* text, unsigned length) {
    if (length == 0) return 0;
    if (IsDirectorySeparator(text[0])) {
        if (length > 1 && IsDirectorySeparator(text[1])) return GetUNCRootLength(text, length);
        return 1;
    }
    if (length > 1) {
        // The root runs through the first ":" and one separator after it: "c:/a" gives 3, "c:a" 2,
        // "data:/a" 6, and "a/b" has none. The ":" is looked for in the whole text, not just at
        // its second character.
        for (unsigned i = 0; i < length; ++i) {
            if (text[i] != ':') continue;
            unsigned r = i + 1;
            if (r < length && IsDirectorySeparator(text[r])) ++r;
            return r;
        }
    }
    return 0;
}

bool PathIsRooted(const char* text) {
    return text && GetRootLength(text, std::strlen(text)) != 0;
}

char* GetPathRoot(const char* text, char* out, unsigned size) {
    const unsigned r = GetRootLength(text, std::strlen(text));
    return CopyNormalized(text, r, out, size);
}

char* GetPathDirectory(const char* text, char* out, unsigned size) {
    const unsigned length = std::strlen(text);
    const unsigned r = GetRootLength(text, length);
    int i = static_cast<int>(length) - 1;
    while (i > static_cast<int>(r) && !IsDirectorySeparator(text[i])) --i;
    // A text that is all root, such as "/", leaves i below r and has no directory. "/a" stops at i
    // = 1 and keeps its root "/"; "a/b/c.wav" stops at 3 and gives "a/b".
    if (length == 0 || i < static_cast<int>(r)) {
        if (!out || size == 0) return nullptr;
        SetEmptyDirectory(out);
        return out;
    }
    return CopyNormalized(text, static_cast<unsigned>(i), out, size);
}

const char* GetFromLastDirectorySeparator(const char* text) {
    const char* result = text;
    for (const char* p = text; *p; ++p)
        if (IsDirectorySeparator(*p)) result = p + 1;
    return result;
}

const char* GetPathFileName(const char* text) {
    if (!text || !*text) return nullptr;
    return GetFromLastDirectorySeparator(text);
}

bool IsDotDirectory(const char* text) {
    if (text[0] != '.') return false;
    // Accepts "." and ".." alone or before a separator; "..." and ".cfg" are ordinary names.
    const char* rest = text[1] == '.' ? text + 2 : text + 1;
    return *rest == 0 || IsDirectorySeparator(*rest);
}

const char* GetPathFileNameExtension(const char* text) {
    // Looking only in the last component keeps the dot of "a.b/c" from counting. The answer
    // includes the dot: "a.tar.gz" gives ".gz".
    const char* name = GetFromLastDirectorySeparator(text);
    if (IsDotDirectory(name)) return nullptr;
    return std::strrchr(name, '.');
}

void SetEmptyDirectory(char* out) {
    out[0] = 0;
}

char* PathNormalize(const char* text, char* out, unsigned size) {
    return CopyNormalized(text, std::strlen(text), out, size);
}

char* PathCombine(const char* first, const char* second, char* out, unsigned size) {
    if (PathIsRooted(second) || !*first) return PathNormalize(second, out, size);
    unsigned firstLength = std::strlen(first);
    if (!IsDriveOnly(first))
        while (firstLength > 0 && IsDirectorySeparator(first[firstLength - 1])) --firstLength;
    const unsigned secondLength = std::strlen(second);
    if (!out || firstLength + 1 + secondLength >= size) return nullptr;
    // second may lie in out: place it first, then what comes before it.
    std::memmove(out + firstLength + 1, second, secondLength + 1);
    std::memmove(out, first, firstLength);
    out[firstLength] = '/';
    return PathNormalize(out, out, size);
}

char* PathSimplify(const char* text, char* out, unsigned size) {
    const unsigned length = std::strlen(text);
    const unsigned root = GetRootLength(text, length);
    if (!out || root >= size) return nullptr;
    // Written into a buffer of our own, since out may be text.
    char result[4096];
    if (size > sizeof(result)) size = sizeof(result);
    unsigned w = 0;
    auto put = [&](char c) {
        // Leaves a byte for the terminator. The test is on the text built so far, so a path can be
        // refused even though a later ".." would have shortened it.
        if (w + 1 >= size) return false;
        result[w++] = IsDirectorySeparator(c) ? '/' : c;
        return true;
    };
    for (unsigned i = 0; i < root; ++i) put(text[i]);
    auto endsComponent = [&](unsigned at) { return at >= length || IsDirectorySeparator(text[at]); };
    unsigned i = root;
    bool componentStart = true;
    while (i < length) {
        if (componentStart && text[i] == '.' && i + 1 < length && text[i + 1] == '.' && endsComponent(i + 2)) {
            // The component written last, without the separator after it.
            unsigned start = w > root && result[w - 1] == '/' ? w - 1 : w;
            while (start > root && result[start - 1] != '/') --start;
            const bool lastIsDotDot = w - start >= 2 && result[start] == '.' && result[start + 1] == '.' &&
                                      (start + 2 == w || result[start + 2] == '/');
            if (w == root || lastIsDotDot) {
                // Leading ".." of a relative text stay (all of them); at a root they are dropped.
                if (root == 0 && (!put('.') || !put('.') || !put('/'))) return nullptr;
            } else {
                // Drops the last component and keeps the separator before it: for "a/b/../c",
                // result is "a/b/" with start at 2, w goes from 4 to 2, and "c" makes "a/c".
                w = start;
            }
            i += 3;
            continue;
        }
        if (componentStart && text[i] == '.' && endsComponent(i + 1)) {
            if (w == root) {
                if (root == 0) {
                    if (!put('.')) return nullptr;
                    componentStart = false;
                } else {
                    ++i;  // the separator after the "." goes too; the next component starts after it
                }
            } else {
                // Takes back the separator before the "."; the one after it is then copied in its
                // place. "a/./b" goes "a/", "a", "a/", "a/b", and "a/." ends as "a".
                --w;
                componentStart = false;
            }
            ++i;
            continue;
        }
        if (!put(text[i])) return nullptr;
        componentStart = IsDirectorySeparator(text[i]);
        ++i;
    }
    if (w >= size) return nullptr;
    std::memcpy(out, result, w);
    out[w] = 0;
    return out;
}

bool MatchesWildcardPattern(const char* name, const char* pattern) {
    return MatchesWildcardPatternInternal(name, pattern, IdentityTransform());
}

bool NoCaseMatchesWildcardPattern(const char* name, const char* pattern) {
    // Differs from MatchesWildcardPattern just in the transform: CaseTransform lowercases through
    // tolower, so which letters are folded depends on the C locale.
    return MatchesWildcardPatternInternal(name, pattern, CaseTransform());
}

}  // namespace vx::core::filesys
