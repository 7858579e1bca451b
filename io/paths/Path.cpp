#include "io/paths/Path.h"

namespace Qel {
namespace IO {
namespace Path {
namespace {

template <typename C>
inline bool IsDirectorySeparator(C c) {
    return c == '/';
}

template <typename C>
inline C* EndOf(C* begin, C* end) {
    return end ? end : StrEnd(begin);
}

template <typename C>
bool HasUNCPrefix(const C* begin, const C* end) {
    return end - begin >= 2 && begin[0] == '\\' && begin[1] == '\\';
}

// A drive separator (NUL) met before any directory separator. A range measured up to its terminator never
// holds one, so ordinary paths have no drive prefix.
template <typename C>
bool HasDrivePrefix(const C* begin, const C* end) {
    for (const C* p = begin; p < end; ++p) {
        if (*p == 0) return true;
        if (IsDirectorySeparator(*p)) return false;
    }
    return false;
}

template <typename C>
C* FindFwd(C* begin, C* end) {
    end = EndOf(begin, end);
    C* p = begin;
    if (HasUNCPrefix<C>(begin, end)) p += 2;
    while (p < end && !IsDirectorySeparator(*p)) {
        if (*p == 0) {
            ++p;
            break;
        }
        ++p;
    }
    if (p < end && IsDirectorySeparator(*p)) ++p;
    return p;
}

template <typename C>
C* FindRvs(C* begin, C* end) {
    end = EndOf(begin, end);
    C* p = end;
    if (p > begin && IsDirectorySeparator(p[-1])) {
        --p;
        if (p > begin && p[-1] == 0) --p;
    }
    while (p > begin && !IsDirectorySeparator(p[-1]) && p[-1] != 0) --p;
    if (p == begin + 2 && IsDirectorySeparator(begin[0]) && IsDirectorySeparator(begin[1])) return begin;
    return p;
}

template <typename C>
const C* ComponentStart(const C* begin, const C* end, int index) {
    end = EndOf(begin, end);
    const C* p;
    if (index >= 0) {
        p = begin;
        for (int i = 0; i < index && p < end; ++i) p = FindFwd(p, end);
    } else {
        p = end;
        for (int i = 0; i < -index && p > begin; ++i) p = FindRvs(begin, p);
    }
    return p;
}

template <typename C>
const C* ComponentEnd(const C* begin, const C* end, int index) {
    end = EndOf(begin, end);
    const C* p;
    if (index >= 0) {
        p = begin;
        int steps = 0;
        while (steps < index + 1 && p < end) {
            p = FindFwd(p, end);
            ++steps;
        }
        if (steps == index + 1 && p > begin && IsDirectorySeparator(p[-1])) return p - 1;
    } else {
        p = end;
        int n = -(index + 1);
        for (int i = 0; i < n && p > begin; ++i) p = FindRvs(begin, p);
        if (p > begin && IsDirectorySeparator(p[-1])) return p - 1;
    }
    return p;
}

template <typename C>
const C* FileName(const C* begin, const C* end) {
    end = EndOf(begin, end);
    if (end > begin && IsDirectorySeparator(end[-1])) return end;
    const C* p = end;
    while (p > begin && !IsDirectorySeparator(p[-1]) && p[-1] != 0) --p;
    return p;
}

template <typename C>
const C* FileExtension(const C* begin, const C* end) {
    end = EndOf(begin, end);
    if (end > begin && IsDirectorySeparator(end[-1])) return end;
    const C* limit = HasUNCPrefix(begin, end) ? FindFwd(begin, end) : begin;
    for (const C* p = end; p > limit;) {
        --p;
        if (IsDirectorySeparator(*p) || *p == 0) break;
        if (*p == '.') return p;
    }
    return end;
}

template <typename C>
const C* LocalRoot(const C* begin, const C* end) {
    end = EndOf(begin, end);
    if (HasDrivePrefix(begin, end)) return begin + 2;
    if (HasUNCPrefix(begin, end)) return ComponentStart(begin, end, 1);
    return begin;
}

template <typename C>
bool Relative(const C* begin, const C* end) {
    end = EndOf(begin, end);
    if (begin == end) return true;
    return !(HasDrivePrefix(begin, end) || IsDirectorySeparator(*begin));
}

template <typename S>
S& EnsureSep(S& path) {
    if (path.empty() || !IsDirectorySeparator(path.back())) path.push_back('/');
    return path;
}

template <typename S, typename C>
S& AppendT(S& path, const C* begin, const C* end) {
    end = EndOf(begin, end);
    if (begin == end) return path;
    S suffix(begin, end);  // the range may lie inside path
    if (!Relative(suffix.begin(), suffix.end()))
        path.clear();
    else if (!path.empty())
        EnsureSep(path);
    path.append(suffix.begin(), suffix.end());
    return path;
}

template <typename S>
S& PathStringNormalize(S& path, bool normaliseSeparators) {
    using C = typename S::value_type;
    C* begin = path.begin();
    C* end = path.end();
    const bool rooted = HasUNCPrefix<C>(begin, end) || HasDrivePrefix<C>(begin, end);
    C* r = begin;
    C* w = begin;
    while (r < end && *r == '\\') {
        *w++ = normaliseSeparators ? C('/') : C('\\');
        ++r;
    }
    while (r < end) {
        if (end - r >= 2 && r[0] == '.' && IsDirectorySeparator(r[1])) {
            r += 2;
            while (r < end && IsDirectorySeparator(*r)) ++r;
            continue;
        }
        if (end - r >= 3 && r[0] == '.' && r[1] == '.' && IsDirectorySeparator(r[2]) && w > begin) {
            C* p = FindRvs(begin, w);
            bool parentIsDotDot = (w - p >= 3) && p[0] == '.' && p[1] == '.' && IsDirectorySeparator(p[2]);
            if ((p > begin || !rooted) && !parentIsDotDot) {
                // The parent of the root is the root: "/../b" stays absolute.
                if (!IsDirectorySeparator(*p)) w = p;
                r += 3;
                while (r < end && IsDirectorySeparator(*r)) ++r;
                continue;
            }
        }
        while (r < end) {
            C c = *r++;
            if (IsDirectorySeparator(c)) {
                *w++ = C('/');
                while (r < end && IsDirectorySeparator(*r)) ++r;
                break;
            }
            *w++ = c;
        }
    }
    path.erase(w, path.end());
    return path;
}

template <typename C>
inline C FoldLower(C c) {
    return (c >= 'A' && c <= 'Z') ? C(c + 32) : c;
}

template <typename C>
inline bool OrdersBelow(C a, C b) {
    if constexpr (sizeof(C) == 1)
        return static_cast<signed char>(a) < static_cast<signed char>(b);
    else
        return a < b;
}

template <typename C>
int CompareRange(const C* b1, const C* e1, const C* b2, const C* e2, CaseSensitivity cs, bool flag) {
    e1 = EndOf(b1, e1);
    e2 = EndOf(b2, e2);
    auto take = [cs](C c) -> C {
        if (IsDirectorySeparator(c)) return C('/');
        return cs == kCaseInsensitive ? FoldLower(c) : c;
    };
    for (;;) {
        if (b1 >= e1) {
            if (b2 >= e2) return 0;
            return (flag && IsDirectorySeparator(*b2)) ? 1 : -1;
        }
        if (b2 >= e2) return (flag && IsDirectorySeparator(*b1)) ? -1 : 1;
        C c1 = take(*b1), c2 = take(*b2);
        if (c1 == c2) {
            ++b1;
            ++b2;
            continue;
        }
        if (IsDirectorySeparator(c1)) return flag ? -1 : 1;
        if (IsDirectorySeparator(c2)) return flag ? 1 : -1;
        return OrdersBelow(c1, c2) ? -1 : 1;
    }
}

template <typename S>
int CompareStrings(const S& a, const S& b, CaseSensitivity cs, bool flag) {
    using C = typename S::value_type;
    const C *pa = a.begin(), *ea = a.end(), *pb = b.begin(), *eb = b.end();
    while (pa < ea && pb < eb) {
        const C* na = FindFwd(pa, ea);
        const C* nb = FindFwd(pb, eb);
        int r = CompareRange(pa, na, pb, nb, cs, flag);
        if (r) return r;
        pa = na;
        pb = nb;
    }
    return 0;
}

// Walks both paths component by component while the components match; leaves the positions after the
// matched part.
template <typename C>
void MatchComponents(const C*& pa, const C* ea, const C*& pb, const C* eb) {
    while (pa < ea && pb < eb) {
        const C* na = FindFwd(pa, ea);
        const C* nb = FindFwd(pb, eb);
        if (CompareRange(pa, na, pb, nb, kCaseSensitive, true) != 0) break;
        pa = na;
        pb = nb;
    }
}

template <typename S>
S& RelativeT(S& result, const S& base, const S& target) {
    using C = typename S::value_type;
    const C *pa = base.begin(), *ea = base.end(), *pb = target.begin(), *eb = target.end();
    MatchComponents(pa, ea, pb, eb);
    result.clear();
    if (pa >= ea && pb >= eb) return result;
    if (Relative(pb, eb)) {
        static const C kUp[] = {'.', '.', '/', 0};
        while (pa < ea) {
            pa = FindFwd(pa, ea);
            result += kUp;
        }
        AppendT(result, pb, eb);
        PathStringNormalize(result, true);
    } else {
        result.assign(pb, eb);
        for (C& c : result)
            if (c == '/' || c == '\\') c = '/';
    }
    return result;
}

template <typename S>
bool SubdirectoryT(const S& directory, const S& path) {
    using C = typename S::value_type;
    const C *pa = directory.begin(), *ea = directory.end(), *pb = path.begin(), *eb = path.end();
    MatchComponents(pa, ea, pb, eb);
    return pa >= ea;
}

template <typename C>
bool EnsureSepBuffer(C* buffer, unsigned capacity) {
    size_t length = 0;
    while (buffer[length]) ++length;
    if (length && IsDirectorySeparator(buffer[length - 1])) return false;
    if (capacity < length + 2) return false;
    buffer[length] = '/';
    buffer[length + 1] = 0;
    return true;
}

template <typename C>
size_t MeasureLength(const C* text, unsigned length) {
    if (length != 0xFFFFFFFFu) return length;
    size_t n = 0;
    while (text[n]) ++n;
    return n;
}

}  // namespace

PathString8& operator+=(PathString8& path, const PathString8& other) {
    return Join(path, other);
}

#define QV_PATH_DEFINE(Char, PathStringN)                                                                     \
    Char* FindComponentFwd(Char* b, Char* e) {                                                                \
        return FindFwd(b, e);                                                                                 \
    }                                                                                                         \
    const Char* FindComponentFwd(const Char* b, const Char* e) {                                              \
        return FindFwd(b, e);                                                                                 \
    }                                                                                                         \
    Char* FindComponentRvs(Char* b, Char* e) {                                                                \
        return FindRvs(b, e);                                                                                 \
    }                                                                                                         \
    const Char* FindComponentRvs(const Char* b, const Char* e) {                                              \
        return FindRvs(b, e);                                                                                 \
    }                                                                                                         \
    const Char* GetPathComponentStart(const Char* b, const Char* e, int i) {                                  \
        return ComponentStart(b, e, i);                                                                       \
    }                                                                                                         \
    const Char* GetPathComponentEnd(const Char* b, const Char* e, int i) {                                    \
        return ComponentEnd(b, e, i);                                                                         \
    }                                                                                                         \
    const Char* GetFileName(const Char* b, const Char* e) {                                                   \
        return FileName(b, e);                                                                                \
    }                                                                                                         \
    const Char* GetFileName(const PathStringN& p) {                                                           \
        return FileName(p.begin(), p.end());                                                                  \
    }                                                                                                         \
    const Char* GetFileExtension(const Char* b, const Char* e) {                                              \
        return FileExtension(b, e);                                                                           \
    }                                                                                                         \
    const Char* GetFileExtension(const PathStringN& p) {                                                      \
        return FileExtension(p.begin(), p.end());                                                             \
    }                                                                                                         \
    const Char* GetLocalRoot(const Char* b, const Char* e) {                                                  \
        return LocalRoot(b, e);                                                                               \
    }                                                                                                         \
    const Char* GetLocalRoot(const PathStringN& p) {                                                          \
        return LocalRoot(p.begin(), p.end());                                                                 \
    }                                                                                                         \
    bool IsRelative(const Char* b, const Char* e) {                                                           \
        return Relative(b, e);                                                                                \
    }                                                                                                         \
    bool IsRelative(const PathStringN& p) {                                                                   \
        return Relative(p.begin(), p.end());                                                                  \
    }                                                                                                         \
    PathStringN& Append(PathStringN& p, const Char* b, const Char* e) {                                       \
        return AppendT(p, b, e);                                                                              \
    }                                                                                                         \
    PathStringN& Append(PathStringN& p, const PathStringN& s) {                                               \
        return AppendT(p, s.begin(), s.end());                                                                \
    }                                                                                                         \
    PathStringN& Join(PathStringN& p, const Char* b, const Char* e) {                                         \
        return PathStringNormalize(AppendT(p, b, e), true);                                                   \
    }                                                                                                         \
    PathStringN& Join(PathStringN& p, const PathStringN& s) {                                                 \
        return PathStringNormalize(AppendT(p, s.begin(), s.end()), true);                                     \
    }                                                                                                         \
    void Split(const PathStringN& p, PathStringN* drive, PathStringN* directory, PathStringN* fileName,       \
               PathStringN* extension) {                                                                      \
        const Char* root = LocalRoot(p.begin(), p.end());                                                     \
        const Char* name = FileName(p.begin(), p.end());                                                      \
        const Char* ext = FileExtension(p.begin(), p.end());                                                  \
        if (name < root) name = root;                                                                         \
        if (ext < name) ext = name;                                                                           \
        PathStringN copy(p);                                                                                  \
        const Char* base = p.begin();                                                                         \
        const Char* cb = copy.begin();                                                                        \
        if (drive) drive->assign(cb, cb + (root - base));                                                     \
        if (directory) directory->assign(cb + (root - base), cb + (name - base));                             \
        if (fileName) fileName->assign(cb + (name - base), cb + (ext - base));                                \
        if (extension) extension->assign(cb + (ext - base), cb + copy.length());                              \
    }                                                                                                         \
    void Split(const Char* p, const Char*& drive, const Char*& directory, const Char*& fileName,              \
               const Char*& extension) {                                                                      \
        const Char* e = StrEnd(p);                                                                            \
        drive = p;                                                                                            \
        directory = LocalRoot(p, e);                                                                          \
        fileName = FileName(p, e);                                                                            \
        extension = FileExtension(p, e);                                                                      \
    }                                                                                                         \
    Char* TruncateComponent(PathStringN& p, int index) {                                                      \
        const Char* s = ComponentStart<Char>(p.begin(), p.end(), index);                                      \
        return p.erase(p.begin() + (s - p.begin()), p.end());                                                 \
    }                                                                                                         \
    PathStringN& Canonicalize(PathStringN& p, Char separator) {                                               \
        for (Char & c : p)                                                                                    \
            if (c == '/' || c == '\\') c = separator;                                                         \
        return p;                                                                                             \
    }                                                                                                         \
    PathStringN& Simplify(PathStringN& p) {                                                                   \
        return PathStringNormalize(p, false);                                                                 \
    }                                                                                                         \
    PathStringN& Normalize(PathStringN& p) {                                                                  \
        return PathStringNormalize(p, true);                                                                  \
    }                                                                                                         \
    int Compare(const Char* b1, const Char* e1, const Char* b2, const Char* e2, CaseSensitivity cs, bool f) { \
        return CompareRange(b1, e1, b2, e2, cs, f);                                                           \
    }                                                                                                         \
    int Compare(const PathStringN& a, const PathStringN& b, CaseSensitivity cs, bool f) {                     \
        return CompareStrings(a, b, cs, f);                                                                   \
    }                                                                                                         \
    PathStringN& ComputeRelative(PathStringN& r, const PathStringN& b, const PathStringN& t) {                \
        return RelativeT(r, b, t);                                                                            \
    }                                                                                                         \
    bool IsSubdirectory(const PathStringN& d, const PathStringN& p) {                                         \
        return SubdirectoryT(d, p);                                                                           \
    }                                                                                                         \
    bool GetHasTrailingSeparator(const PathStringN& p) {                                                      \
        return !p.empty() && IsDirectorySeparator(p.back());                                                  \
    }                                                                                                         \
    bool GetHasTrailingSeparator(const Char* t, unsigned length) {                                            \
        size_t n = MeasureLength(t, length);                                                                  \
        return n && IsDirectorySeparator(t[n - 1]);                                                           \
    }                                                                                                         \
    PathStringN& EnsureTrailingSeparator(PathStringN& p) {                                                    \
        return EnsureSep(p);                                                                                  \
    }                                                                                                         \
    bool EnsureTrailingSeparator(Char* buffer, unsigned capacity) {                                           \
        return EnsureSepBuffer(buffer, capacity);                                                             \
    }                                                                                                         \
    PathStringN& StripTrailingSeparator(PathStringN& p) {                                                     \
        if (!p.empty() && IsDirectorySeparator(p.back())) p.pop_back();                                       \
        return p;                                                                                             \
    }                                                                                                         \
    void StripTrailingSeparator(Char* t, unsigned length) {                                                   \
        size_t n = MeasureLength(t, length);                                                                  \
        if (n && IsDirectorySeparator(t[n - 1])) t[n - 1] = 0;                                                \
    }

QV_PATH_DEFINE(char, PathString8)
QV_PATH_DEFINE(char16_t, PathString16)
QV_PATH_DEFINE(unsigned int, PathString32)

#undef QV_PATH_DEFINE

}  // namespace Path
}  // namespace IO
}  // namespace Qel
