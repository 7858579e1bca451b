#include "io/paths/FilePath.h"

#include <cstring>
#include <vector>

#include "io/paths/PathString.h"
#include "io/paths/TextConvert.h"

namespace Qel {
namespace IO {

void FilePath::Split(const char16_t* path, const char16_t* (&p)[5]) {
    p[0] = path;
    SplitPathPtrs(path, &p[1], &p[2], &p[3]);
    p[4] = path + Text::Length(path);
}

size_t FilePath::SafeSubstringCopy(const char16_t* begin, const char16_t* end, char16_t* destination, size_t capacity) {
    if (!end) end = begin + Text::Length(begin);
    size_t n = static_cast<size_t>(end - begin);
    if (destination && n < capacity) {
        memmove(destination, begin, n * sizeof(char16_t));
        destination[n] = 0;
    }
    return n;
}

bool FilePath::SafeReplace(const char16_t* rb, const char16_t* re, const char16_t* tb, const char16_t* te,
                           char16_t prefix, char16_t suffix) {
    const size_t length = Text::Length(mPath);
    if (!re) re = mPath + length;
    if (!tb) tb = te = u"";
    if (!te) te = tb + Text::Length(tb);
    if (te > tb) {
        if (prefix == tb[0]) prefix = 0;
        if (suffix == te[-1]) suffix = 0;
    }
    size_t before = static_cast<size_t>(rb - mPath);
    size_t after = length - static_cast<size_t>(re - mPath);
    size_t textLength = static_cast<size_t>(te - tb);
    size_t extra = (prefix ? 1 : 0) + (suffix ? 1 : 0);
    if (before + textLength + after + extra + 1 > kMaxPathLength) return false;
    // Built aside: the text may be part of this path.
    std::vector<char16_t> result;
    result.reserve(before + textLength + after + extra + 1);
    result.insert(result.end(), mPath, mPath + before);
    if (prefix) result.push_back(prefix);
    result.insert(result.end(), tb, te);
    if (suffix) result.push_back(suffix);
    result.insert(result.end(), re, static_cast<const char16_t*>(mPath) + length);
    result.push_back(0);
    memcpy(mPath, result.data(), result.size() * sizeof(char16_t));
    return true;
}

bool FilePath::ReplacePathComponent(int first, int last, const char16_t* text, bool split) {
    if (!text) text = u"";
    const char16_t* tb = text;
    const char16_t* te = text + Text::Length(text);
    if (split) {
        const char16_t* tp[5];
        Split(text, tp);
        tb = tp[first];
        te = tp[last];
    }
    const bool addMarks = !split || te > tb;
    char16_t prefix = (addMarks && first == kPathPosExtension) ? char16_t('.') : char16_t(0);
    char16_t suffix = (addMarks && last == kPathPosFileName) ? char16_t('/') : char16_t(0);
    const char16_t* p[5];
    Split(mPath, p);
    // Copy the text first: it may lie inside this path.
    std::u16string copy(tb, te);
    return SafeReplace(p[first], p[last], copy.c_str(), copy.c_str() + copy.size(), prefix, suffix);
}

// A path the normaliser cannot take (its result would pass 1023 units) is kept as given when it fits; one that
// does not fit is refused whole, the path left as it was, rather than stored cut short.
bool FilePath::SetPath(const char16_t* path) {
    char16_t full[1024];
    if (!path) path = u"";
    const char16_t* chosen = FullPath(full, path, u"", 1) ? full : path;
    const size_t length = Text::Length(chosen);
    if (length + 1 > kMaxPathLength) return false;
    memcpy(mPath, chosen, (length + 1) * sizeof(char16_t));
    return true;
}

bool FilePath::SetPath(const char16_t* drive, const char16_t* directory, const char16_t* fileName,
                       const char16_t* extension) {
    if (SetDrive(drive) && SetDirectory(directory) && SetFileName(fileName) && SetExtension(extension)) return true;
    Clear();
    return false;
}

void FilePath::TrimToDriveAndDirectory() {
    const char16_t* p[5];
    Split(mPath, p);
    mPath[p[2] - mPath] = 0;
}

void FilePath::TrimToRoot() {
    const char16_t* p[5];
    Split(mPath, p);
    size_t end = static_cast<size_t>(p[1] - mPath);
    if (IsFilePathSeparator(mPath[end])) ++end;
    mPath[end] = 0;
}

bool FilePath::RemoveLastDirectory() {
    const char16_t* p[5];
    Split(mPath, p);
    const char16_t* d1 = p[1];
    const char16_t* d2 = p[2];
    if (d2 <= d1) return false;
    const char16_t* q = d2;
    if (q > d1 && IsFilePathSeparator(q[-1])) --q;
    while (q > d1 && !IsFilePathSeparator(q[-1])) --q;
    if (q <= d1) return false;
    return SafeReplace(q, d2, u"", u"", 0, 0);
}

bool FilePath::AppendDirectory(const char16_t* text) {
    const char16_t* p[5];
    Split(mPath, p);
    std::u16string copy(text ? text : u"");
    return SafeReplace(p[2], p[2], copy.c_str(), copy.c_str() + copy.size(), 0, '/');
}

int FilePath::CompareSubstrings(const char16_t* b1, const char16_t* e1, const char16_t* b2, const char16_t* e2,
                                FileSystem fs) {
    const size_t n1 = static_cast<size_t>(e1 - b1), n2 = static_cast<size_t>(e2 - b2);
    const size_t n = n1 > n2 ? n1 : n2;
    const bool fold = !IsFileSystemCaseSensitive(fs);
    for (size_t i = 0; i < n; ++i) {
        int u1 = i < n1 ? b1[i] : 0;
        int u2 = i < n2 ? b2[i] : 0;
        if (fold) {
            u1 = QelIOTolower16(static_cast<char16_t>(u1));
            u2 = QelIOTolower16(static_cast<char16_t>(u2));
        }
        if (u1 == u2) continue;
        if (u1 == '/')
            u1 = 0xFFFF;
        else if (u2 == '/')
            u2 = 0xFFFF;
        return u2 - u1;
    }
    return 0;
}

int FilePath::CompareSubstrings(int first, int last, const FilePath& a, const FilePath& b, FileSystem fs,
                                bool partByPart) {
    const char16_t* pa[5];
    const char16_t* pb[5];
    Split(a.mPath, pa);
    Split(b.mPath, pb);
    if (!partByPart) return CompareSubstrings(pa[first], pa[last], pb[first], pb[last], fs);
    for (int i = first; i < last; ++i) {
        int r = CompareSubstrings(pa[i], pa[i + 1], pb[i], pb[i + 1], fs);
        if (r) return r;
    }
    return 0;
}

}  // namespace IO
}  // namespace Qel
