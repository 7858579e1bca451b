#include "io/paths/LegacyPath.h"

#include <cctype>
#include <cstring>

#include "io/files/Directory.h"
#include "io/paths/ReservedNames.h"
#include "io/paths/TextConvert.h"

namespace Qel {
namespace IO {
namespace {

inline bool IsSep(char16_t c) {
    return c == '/';
}

size_t Len(const char16_t* s, size_t length) {
    return length == 0xFFFFFFFFu ? Text::Length(s) : length;
}

bool IsDriveFamily(FileSystem fs) {
    return fs == 2 || fs == 3 || fs == 5 || fs == 6;
}
bool IsDriveForm(FileSystem fs) {
    return fs >= 3 && fs <= 6;
}

bool IsPathChar(char16_t c) {
    return c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '*' || c == '?' || c < 0x20;
}

void CopyPart(char16_t* out, const char16_t* b, const char16_t* e, size_t limit) {
    if (!out) return;
    size_t n = static_cast<size_t>(e - b);
    if (n > limit) n = limit;
    memcpy(out, b, n * sizeof(char16_t));
    out[n] = 0;
}

}  // namespace

char16_t QelIOTolower16(char16_t c) {
    return c < 128 ? static_cast<char16_t>(tolower(c)) : c;
}
bool QelIOIsalpha16(char16_t c) {
    return c >= 128 || isalpha(c);
}

char16_t* QelIOStrncpy16(char16_t* d, const char16_t* s, size_t n) {
    size_t i = 0;
    for (; i < n && s[i]; ++i) d[i] = s[i];
    for (; i < n; ++i) d[i] = 0;
    return d;
}

const char16_t* QelIOStrstr(const char16_t* text, const char16_t* pattern) {
    if (!*pattern) return text;
    for (; *text; ++text) {
        size_t i = 0;
        while (pattern[i] && text[i] == pattern[i]) ++i;
        if (!pattern[i]) return text;
    }
    return nullptr;
}

int QelIOStrcmp16(const char16_t* a, const char16_t* b) {
    for (;; ++a, ++b) {
        if (*a != *b) return static_cast<int>(static_cast<uint16_t>(*a)) - static_cast<int>(static_cast<uint16_t>(*b));
        if (!*a) return 0;
    }
}

char16_t* QelIOStrlwr16(char16_t* text) {
    for (char16_t* p = text; *p; ++p) *p = QelIOTolower16(*p);
    return text;
}

bool GetHasTrailingPathSeparator(const char16_t* path, size_t length) {
    size_t n = Len(path, length);
    return n > 0 && IsSep(path[n - 1]);
}

bool GetHasTrailingPathSeparator(const char* path, size_t length) {
    size_t n = length == 0xFFFFFFFFu ? strlen(path) : length;
    return n > 0 && path[n - 1] == '/';
}

bool EnsureTrailingPathSeparator(char16_t* path, size_t length) {
    size_t n = Len(path, length);
    if (n > 0 && IsSep(path[n - 1])) return false;
    path[n] = '/';
    path[n + 1] = 0;
    return true;
}

bool EnsureTrailingPathSeparator(std::u16string& path) {
    if (!path.empty() && IsSep(path.back())) return false;
    path += u'/';
    return true;
}

bool RemoveTrailingPathSeparator(char16_t* path, size_t length) {
    size_t n = Len(path, length);
    if (n > 0 && IsSep(path[n - 1])) {
        path[n - 1] = 0;
        return true;
    }
    return false;
}

bool RemoveTrailingPathSeparator(char* path, size_t length) {
    size_t n = length == 0xFFFFFFFFu ? strlen(path) : length;
    if (n > 0 && path[n - 1] == '/') {
        path[n - 1] = 0;
        return true;
    }
    return false;
}

size_t ConcatenatePathComponents(char16_t* d, const char16_t* first, const char16_t* second) {
    size_t n = 0;
    if (first)
        for (; first[n]; ++n) d[n] = first[n];
    if (n > 0 && !IsSep(d[n - 1])) d[n++] = '/';
    if (second)
        for (const char16_t* p = second; *p; ++p) d[n++] = *p;
    d[n] = 0;
    return n;
}

size_t StripTrailingPathComponent(char16_t* path, PathComponent component) {
    size_t n = Text::Length(path);
    switch (component) {
        case kPathComponentDrive: {
            size_t i = 0;
            while (i < n && !IsSep(path[i])) {
                if (path[i] == ':' && (i + 1 == n || (IsSep(path[i + 1]) && i + 2 == n))) {
                    path[0] = 0;
                    return 0;
                }
                ++i;
            }
            return i;
        }
        case kPathComponentDirectory:
        case kPathComponentDirectoryAlt:
        case kPathComponentFile:
        case kPathComponentFileAlt: {
            long last = -1, before = -1;
            for (size_t i = 0; i < n; ++i)
                if (IsSep(path[i])) {
                    before = last;
                    last = static_cast<long>(i);
                }
            bool directory = component == kPathComponentDirectory || component == kPathComponentDirectoryAlt;
            long s = (directory && last == static_cast<long>(n) - 1) ? before : last;
            size_t end = static_cast<size_t>(s + 1);
            path[end] = 0;
            return end;
        }
        case kPathComponentExtension: {
            long dot = -1, sep = -1;
            for (size_t i = 0; i < n; ++i) {
                if (path[i] == '.') dot = static_cast<long>(i);
                if (IsSep(path[i])) sep = static_cast<long>(i);
            }
            if (dot > sep) {
                path[dot] = 0;
                return static_cast<size_t>(dot);
            }
            return n;
        }
        default:
            return n;
    }
}

void SplitPathPtrs(const char16_t* path, const char16_t** directory, const char16_t** fileName,
                   const char16_t** extension) {
    const char16_t* end = path + Text::Length(path);
    const char16_t* lastSep = nullptr;
    const char16_t* lastDot = nullptr;
    for (const char16_t* p = path; p < end; ++p) {
        if (IsSep(*p)) {
            lastSep = p;
            lastDot = nullptr;
        } else if (*p == '.') {
            lastDot = p;
        }
    }
    const char16_t* dir = path;
    if (end - path >= 2 && path[0] == '\\' && path[1] == '\\') {
        const char16_t* p = path + 2;
        int backslashes = 0;
        while (p < end && !IsSep(*p)) {
            if (*p == '\\' && ++backslashes == 2) break;
            ++p;
        }
        dir = p;
        if (lastDot && lastDot < dir) lastDot = nullptr;
        if (!lastSep || lastSep < dir) lastSep = (dir == end) ? nullptr : dir;
    }
    const char16_t* name = lastSep ? lastSep + 1 : dir;
    const char16_t* ext = lastDot ? lastDot : end;
    if (directory) *directory = dir;
    if (fileName) *fileName = name;
    if (extension) *extension = ext;
}

void SplitPathPtrs(char16_t* path, char16_t** directory, char16_t** fileName, char16_t** extension) {
    const char16_t *d, *f, *e;
    SplitPathPtrs(static_cast<const char16_t*>(path), &d, &f, &e);
    if (directory) *directory = path + (d - path);
    if (fileName) *fileName = path + (f - path);
    if (extension) *extension = path + (e - path);
}

void SplitPathPtrs(const char* path, const char** directory, const char** fileName, const char** extension) {
    if (directory) *directory = path;
    if (fileName) *fileName = path;
    if (extension) *extension = path;
}

void SplitPath(const char16_t* path, char16_t* drive, char16_t* directory, char16_t* fileName, char16_t* extension,
               FileSystem) {
    const char16_t *d, *f, *e;
    SplitPathPtrs(path, &d, &f, &e);
    const char16_t* end = path + Text::Length(path);
    CopyPart(drive, path, d, 254);
    CopyPart(directory, d, f, 254);
    CopyPart(fileName, f, e, 254);
    CopyPart(extension, e, end, 254);
}

int SplitDirectory(const char16_t* path, char16_t (*components)[1024], int count, FileSystem) {
    size_t n = Text::Length(path);
    if (n == 0) return 0;
    // An array of no slots takes nothing (without an array the components are only counted).
    if (components && count <= 0) return 0;
    if (IsSep(path[n - 1])) --n;
    int slots = 0;
    size_t pos = n;
    auto store = [&](size_t b, size_t e) -> bool {
        if (e - b > 254) return false;
        if (components) {
            memcpy(components[slots], path + b, (e - b) * sizeof(char16_t));
            components[slots][e - b] = '/';
            components[slots][e - b + 1] = 0;
        }
        ++slots;
        return true;
    };
    for (;;) {
        if (components && slots == count - 1) {
            if (!store(0, pos == n ? n : pos)) return 0;
            break;
        }
        size_t sep = pos;
        while (sep > 0 && !IsSep(path[sep - 1])) --sep;
        if (sep == 0) {
            if (!store(0, pos)) return 0;
            break;
        }
        if (!store(sep, pos)) return 0;
        pos = sep - 1;
        if (components && slots >= count) break;
    }
    return slots;
}

bool SplitDirectory(const char16_t* path, char16_t* parent, char16_t* last) {
    static thread_local char16_t slots[2][1024];
    int n = SplitDirectory(path, slots, 2, 1);
    if (n == 0) return false;
    if (parent) Text::Convert(parent, 255, n > 1 ? slots[1] : u"");
    if (last) Text::Convert(last, 255, slots[0]);
    return true;
}

void MakePath(char16_t* d, const char16_t* drive, const char16_t* directory, const char16_t* fileName,
              const char16_t* extension, FileSystem) {
    size_t n = 0;
    if (drive && *drive) {
        d[n++] = drive[0];
        d[n++] = 0;  // the drive separator of this platform
    }
    if (directory && *directory) {
        for (const char16_t* p = directory; *p; ++p) d[n++] = *p;
        if (!IsSep(d[n - 1])) d[n++] = '/';
    }
    if (fileName)
        for (const char16_t* p = fileName; *p; ++p) d[n++] = *p;
    if (extension && *extension) {
        if (*extension != '.') d[n++] = '.';
        for (const char16_t* p = extension; *p; ++p) d[n++] = *p;
    }
    d[n] = 0;
}

char16_t* FullPath(char16_t* d, const char16_t* path, const char16_t* base, FileSystem fs) {
    if (!path || !d) return nullptr;
    if (!base) return FullPath(d, path, static_cast<size_t>(1024), fs);
    const size_t kCapacity = 1024;
    std::u16string baseText(base), rest(path);
    if (baseText.empty()) {
        const char16_t *dir, *name, *ext;
        SplitPathPtrs(path, &dir, &name, &ext);
        const char16_t* cut = dir;
        if (IsSep(*cut)) ++cut;
        baseText.assign(path, cut);
        rest.assign(cut);
    }
    if (!baseText.empty() && !IsSep(baseText.back())) baseText += u'/';
    if (baseText.size() + 1 > kCapacity) {
        d[kCapacity - 1] = 0;
        return nullptr;
    }
    size_t w = baseText.size();
    memcpy(d, baseText.data(), w * sizeof(char16_t));
    d[w] = 0;
    const char16_t *dirStart, *n2, *e2;
    SplitPathPtrs(static_cast<const char16_t*>(d), &dirStart, &n2, &e2);
    size_t root = static_cast<size_t>(dirStart - d);
    if (root < w && IsSep(d[root])) ++root;
    const bool noDrive = dirStart == d;
    bool atRoot = noDrive;
    bool componentStart = true;
    const char16_t* p = rest.c_str();
    auto put = [&](char16_t c) -> bool {
        if (w + 1 >= kCapacity) return false;
        d[w++] = c;
        return true;
    };
    while (*p) {
        char16_t c = *p;
        if (IsSep(c)) {
            ++p;
            if (componentStart) continue;
            if (!put('/')) goto overflow;
            componentStart = true;
            continue;
        }
        if (componentStart && c == '.' && (IsSep(p[1]) || p[1] == 0)) {
            if (w > 0 && IsSep(d[w - 1])) {
                ++p;
                continue;
            }
        }
        if (componentStart && c == '.' && p[1] == '.' && (IsSep(p[2]) || p[2] == 0) && !atRoot) {
            // Go back over the last component written, never before the root, unless it is a ".." itself.
            if (w > root) {
                size_t q = w - 1;
                while (q > root && !IsSep(d[q - 1])) --q;
                bool isDotDot = (w - q == 3 && d[q] == '.' && d[q + 1] == '.');
                if (!isDotDot) {
                    w = q;
                    p += 2;
                    if (w == root) atRoot = noDrive;
                    continue;
                }
            }
        }
        // Copy a name (or an unresolved dot component) up to its separator.
        while (*p && !IsSep(*p)) {
            if (*p != '.') atRoot = false;
            if (!put(*p)) goto overflow;
            ++p;
        }
        componentStart = false;
    }
    d[w] = 0;
    return d;
overflow:
    d[kCapacity - 1] = 0;
    return nullptr;
}

char16_t* FullPath(char16_t* d, const char16_t* path, size_t, FileSystem fs) {
    if (!path || !d) return nullptr;
    char16_t base[1024];
    if (Directory::GetCurrentWorkingDirectory(base, 1024) == 0) base[0] = 0;
    if (IsDriveForm(fs) && IsSep(path[0]) && IsSep(path[1])) {
        base[0] = '/';
        base[1] = '/';
        base[2] = 0;
        path += 2;
    } else if (base[0] && !IsSep(base[Text::Length(base) - 1])) {
        EnsureTrailingPathSeparator(base);
    }
    return FullPath(d, path, base, fs);
}

bool IsPathRooted(const char16_t* path, FileSystem fs) {
    if (!path) return false;
    if (IsDriveForm(fs)) {
        if (path[0] && QelIOIsalpha16(path[0]) && QelIOStrstr(path, u":\\")) return true;
        return path[0] == '\\' && path[1] == '\\';
    }
    return IsSep(path[0]);
}

bool IsFullPath(const char16_t* path, FileSystem fs) {
    if (!path) return false;
    if (IsDriveForm(fs) || fs == 10) {
        if (!IsPathRooted(path, 3)) return false;
        return !QelIOStrstr(path, u"/.") && !QelIOStrstr(path, u"\\.");
    }
    return IsSep(path[0]) && !QelIOStrstr(path, u"/.");
}

char16_t* ResolvePath(char16_t* d, const char16_t* path, const char16_t* base, FileSystem fs) {
    if (!path || !d) return nullptr;
    if (IsPathRooted(path, 1)) {
        size_t n = Text::Length(path);
        if (n > 1022) return nullptr;
        memcpy(d, path, (n + 1) * sizeof(char16_t));
        return d;
    }
    return FullPath(d, path, base, fs);
}

int ComparePaths(const char16_t* a, const char16_t* b, FileSystem fs) {
    char16_t ra[1024], rb[1024];
    // A path that cannot be resolved is compared as given rather than through an unwritten buffer.
    if (!ResolvePath(ra, a, nullptr, 1)) Text::Convert(ra, 1024, a);
    if (!ResolvePath(rb, b, nullptr, 1)) Text::Convert(rb, 1024, b);
    if (!IsFileSystemCaseSensitive(fs)) {
        QelIOStrlwr16(ra);
        QelIOStrlwr16(rb);
    }
    return QelIOStrcmp16(ra, rb);
}

FileSystem GetFileSystem(const char16_t*) {
    // One native file system for every path.
    return 1;
}
bool IsFileSystemCaseSensitive(FileSystem fs) {
    return !IsDriveFamily(fs);
}

bool IsValidFileNameChar(char16_t c, FileSystem fs) {
    if (fs == 0 || fs == 1 || fs == 7 || fs == 8 || fs == 9) return c != '/';
    switch (c) {
        case '<':
        case '>':
        case ':':
        case '\\':
        case '/':
        case '"':
        case '|':
        case '*':
        case '?':
            return false;
        default:
            return true;
    }
}

bool IsValidDirectoryNameChar(char16_t c, FileSystem fs) {
    return IsValidFileNameChar(c, fs);
}

bool IsFileNameValid(const char16_t* name, FileSystem fs) {
    if (!name) return false;
    size_t n = Text::Length(name);
    if (n > 254) return false;
    for (size_t i = 0; i < n; ++i)
        if (!IsValidFileNameChar(name[i], 1)) return false;  // the native rules decide the characters
    if (IsDriveFamily(fs) && Text::IsReservedDeviceName(name, name + n, true, QelFilePathLocal::kReservedNamesWin32))
        return false;
    return Text::HasNonDotSpace(name, name + n);
}

bool IsDirectoryNameValid(const char16_t* name, FileSystem fs) {
    return IsFileNameValid(name, fs);
}

bool MakeFileNameValid(const char16_t* source, char16_t* destination, FileSystem) {
    if (!source || !destination) return false;
    char16_t kept[255];
    size_t n = 0;
    for (const char16_t* p = source; *p && n < 254; ++p)
        if (IsValidFileNameChar(*p, 1)) kept[n++] = *p;
    kept[n] = 0;
    Text::Convert(destination, 255, kept);
    return n > 0;
}

bool MakeDirectoryNameValid(const char16_t* s, char16_t* d, FileSystem fs) {
    return MakeFileNameValid(s, d, fs);
}
bool MakePathValid(const char16_t*, char16_t*, FileSystem) {
    // Whole paths are not repaired, only single names: nothing is written.
    return false;
}

namespace {
// The component at p, [*begin, result): the text up to the next '/' or the end; p moves past it and its '/'.
const char16_t* GetNextPathComponent(const char16_t*& p, const char16_t* end, const char16_t*& begin) {
    begin = p;
    while (p < end && !IsSep(*p)) ++p;
    const char16_t* componentEnd = p;
    if (p < end) ++p;
    return componentEnd;
}
}  // namespace

bool IsPathValid(const char16_t* path, FileSystem fs) {
    if (!path) return false;
    size_t n = Text::Length(path);
    if (n == 0 || n > 1024) return false;
    if (!IsDriveFamily(fs)) return true;
    size_t start;
    if (n >= 3 && QelIOIsalpha16(path[0]) && path[1] == ':' && path[2] == '\\') {
        start = 3;
    } else if (n >= 2 && path[0] == '\\' && path[1] == '\\') {
        size_t i = 2;
        while (i < n && path[i] != '\\') ++i;
        if (i == 2 || i >= n) return false;
        size_t serverEnd = i++;
        size_t shareStart = i;
        while (i < n && path[i] != '\\') ++i;
        if (i == shareStart) return false;
        for (auto [b, e] : {std::pair{size_t(2), serverEnd}, std::pair{shareStart, i}}) {
            for (size_t k = b; k < e; ++k)
                if (IsPathChar(path[k])) return false;
            if (Text::IsReservedDeviceName(path + b, path + e, false, QelFilePathLocal::kReservedNamesWin32))
                return false;
        }
        start = i < n ? i + 1 : 0;  // without a backslash after the share the components start at the beginning
    } else {
        return false;
    }
    const char16_t* p = path + start;
    const char16_t* end = path + n;
    while (p < end) {
        const char16_t* b;
        const char16_t* e = GetNextPathComponent(p, end, b);
        size_t len = static_cast<size_t>(e - b);
        if (len < 1 || len > 255) return false;
        if (Text::IsReservedDeviceName(b, e, false, QelFilePathLocal::kReservedNamesWin32) ||
            !Text::HasNonDotSpace(b, e))
            return false;
        for (const char16_t* q = b; q < e; ++q)
            if (IsPathChar(*q)) return false;
    }
    return true;
}

char16_t* CanonicalizeDirectory(const char16_t* source, char16_t* destination, char16_t separator) {
    size_t n = 0;
    for (const char16_t* p = source; p && *p; ++p) destination[n++] = IsSep(*p) ? separator : *p;
    if (n == 0 || !IsSep(source[n - 1])) destination[n++] = separator;
    destination[n] = 0;
    return destination;
}

bool IsSubdirectory(const char16_t* directory, const char16_t* path, FileSystem fs) {
    if (!directory || !*directory) return true;
    if (!path) return false;
    const bool fold = !IsFileSystemCaseSensitive(fs);
    size_t i = 0;
    for (; directory[i]; ++i) {
        char16_t a = directory[i], b = path[i];
        if (!b) return false;
        if (IsSep(a)) {
            if (!IsSep(b)) return false;
            continue;
        }
        if (fold ? QelIOTolower16(a) != QelIOTolower16(b) : a != b) return false;
    }
    return IsSep(directory[i - 1]) || path[i] == 0 || IsSep(path[i]);
}

}  // namespace IO
}  // namespace Qel
