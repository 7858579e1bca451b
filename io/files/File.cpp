#include "io/files/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <cstdio>

#include "io/paths/PathConvert.h"
#include "io/paths/TextConvert.h"
#include "io/streams/FileStream.h"

namespace Qel {
namespace IO {

namespace Internal {

bool ToUtf8Buffer(const char16_t* path, char (&buffer)[1024]) {
    if (!path || !*path) return false;
    int n = Text::Convert(buffer, sizeof(buffer), path);
    return n > 0 && n < static_cast<int>(sizeof(buffer));
}

bool IsSymbolicLink(const char* path) {
    struct stat st;
    return path && lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace Internal

namespace {

inline bool Empty(const char* p) {
    return !p || !*p;
}

// Paths of the 32-bit forms and of the path-string family go through a growable 8-bit string.
template <typename C>
bool ToUtf8(const C* path, Path::PathString8& out) {
    if (!path || !*path) return false;
    return ConvertPath(out, path) > 0;
}

bool StatPath(const char* path, struct stat& st) {
    return !Empty(path) && ::stat(path, &st) == 0;
}

bool SameFile(const char* a, const char* b) {
    struct stat sa, sb;
    return StatPath(a, sa) && StatPath(b, sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool CopyCore(const char* source, const char* destination, bool overwrite, size_t chunk) {
    if (Empty(source) || Empty(destination)) return false;
    if (!overwrite && File::Exists(destination)) return false;
    // Copying a file onto itself would truncate it before reading it: refuse and leave it intact.
    if (SameFile(source, destination)) return false;
    FileStream in(source);
    if (!in.Open(kAccessRead, kDispositionDefault, kShareRead)) return false;
    FileStream out(destination);
    if (!out.Open(kAccessReadWrite, kCreateAlways, kShareRead)) return false;
    char buffer[2048];
    for (;;) {
        size_type n = in.Read(buffer, static_cast<size_type>(chunk));
        if (n == kSizeError) return false;
        if (n == 0) return true;
        if (!out.Write(buffer, n)) return false;
    }
}

}  // namespace

namespace File {

// ---------------------------------------------------------------------------------------------------------
// 8-bit core

bool Create(const char* path, bool truncate) {
    if (Empty(path)) return false;
    int fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : 0), 0777);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool Exists(const char* path) {
    struct stat st;
    return StatPath(path, st) && !S_ISDIR(st.st_mode);
}

bool IsWritable(const char* path) {
    return (GetAttributes(path) & kAttributeWritable) != 0;
}

bool Remove(const char* path) {
    return !Empty(path) && ::unlink(path) == 0;
}

bool Move(const char* source, const char* destination, bool overwrite) {
    if (Empty(source) || Empty(destination)) return false;
    if (!overwrite && Exists(destination)) return false;
    if (::rename(source, destination) == 0) return true;
    if (!Copy(source, destination, overwrite)) return false;
    Remove(source);
    return true;
}

bool Rename(const char* source, const char* destination, bool overwrite) {
    return Move(source, destination, overwrite);
}

bool Copy(const char* source, const char* destination, bool overwrite) {
    return CopyCore(source, destination, overwrite, 2048);
}

uint32_t GetSize(const char* path) {
    struct stat st;
    if (!StatPath(path, st)) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(st.st_size);
}

int GetAttributes(const char* path) {
    struct stat st;
    if (!StatPath(path, st)) return 0;
    int a = 0;
    if (st.st_mode & S_IRUSR) a |= kAttributeReadable;
    if (st.st_mode & S_IWUSR) a |= kAttributeWritable;
    if (st.st_mode & S_IXUSR) a |= kAttributeExecutable;
    if (st.st_mode & 0x4000) a |= kAttributeDirectory;
    if ((st.st_mode & 0xA000) == 0xA000) a |= kAttributeAlias;
    return a;
}

bool SetAttributes(const char* path, int attributes, bool enable) {
    struct stat st;
    if (!StatPath(path, st)) return false;
    mode_t bits = 0;
    if (attributes & kAttributeReadable) bits |= S_IRUSR;
    if (attributes & kAttributeWritable) bits |= S_IWUSR;
    if (attributes & kAttributeExecutable) bits |= S_IXUSR;
    if (!bits) return true;
    mode_t mode = st.st_mode & 07777;
    mode = enable ? (mode | bits) : (mode & ~bits);
    return ::chmod(path, mode) == 0;
}

uint32_t GetTime(const char* path, FileTimeType timeType) {
    struct stat st;
    if (!StatPath(path, st)) return 0;
    switch (timeType) {
        case kFileTimeTypeCreation:
            return static_cast<uint32_t>(st.st_ctime);
        case kFileTimeTypeLastModification:
            return static_cast<uint32_t>(st.st_mtime);
        case kFileTimeTypeLastAccess:
            return static_cast<uint32_t>(st.st_atime);
        default:
            return 0;
    }
}

bool SetTime(const char* path, int timeTypes, uint32_t time) {
    if (Empty(path)) return false;
    struct utimbuf times;
    times.modtime = (timeTypes & kFileTimeTypeLastModification) ? time : GetTime(path, kFileTimeTypeLastModification);
    times.actime = (timeTypes & kFileTimeTypeLastAccess) ? time : GetTime(path, kFileTimeTypeLastAccess);
    return ::utime(path, &times) == 0;
}

bool ResolveAlias(const char* path, char* destination, size_t capacity) {
    bool exists = Exists(path);
    if (destination && capacity) Text::Convert(destination, capacity, path ? path : "");
    return exists;
}

bool CreateAlias(const char*, const char*, const char*, const char*) {
    // Aliases cannot be made here; ResolveAlias only reports whether a path exists.
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// 16-bit forms: the listed functions convert into a 1024-byte buffer, the others into a path string.

#define QV_VIA_BUFFER(Result, Name, Fail, ...)                  \
    {                                                           \
        char buffer[1024];                                      \
        if (!Internal::ToUtf8Buffer(path, buffer)) return Fail; \
        return Name(buffer __VA_ARGS__);                        \
    }

bool Create(const char16_t* path, bool truncate)
    QV_VIA_BUFFER(bool, Create, false, , truncate) bool Exists(const char16_t* path)
        QV_VIA_BUFFER(bool, Exists, false) bool Remove(const char16_t* path) QV_VIA_BUFFER(bool, Remove, false) uint32_t
    GetSize(const char16_t* path) QV_VIA_BUFFER(uint32_t, GetSize, 0xFFFFFFFFu) uint32_t
    GetTime(const char16_t* path, FileTimeType t) QV_VIA_BUFFER(uint32_t, GetTime, 0u, , t)
#undef QV_VIA_BUFFER

        bool IsWritable(const char16_t* path) {
    return (GetAttributes(path) & kAttributeWritable) != 0;
}

bool Move(const char16_t* source, const char16_t* destination, bool overwrite) {
    char a[1024], b[1024];
    if (!Internal::ToUtf8Buffer(source, a) || !Internal::ToUtf8Buffer(destination, b)) return false;
    return Move(a, b, overwrite);
}

bool Rename(const char16_t* source, const char16_t* destination, bool overwrite) {
    return Move(source, destination, overwrite);
}

bool Copy(const char16_t* source, const char16_t* destination, bool overwrite) {
    Path::PathString8 a, b;
    if (!ToUtf8(source, a) || !ToUtf8(destination, b)) return false;
    return CopyCore(a.c_str(), b.c_str(), overwrite, 1024);
}

int GetAttributes(const char16_t* path) {
    Path::PathString8 p;
    return ToUtf8(path, p) ? GetAttributes(p.c_str()) : 0;
}

bool SetAttributes(const char16_t* path, int attributes, bool enable) {
    Path::PathString8 p;
    return ToUtf8(path, p) && SetAttributes(p.c_str(), attributes, enable);
}

bool SetTime(const char16_t* path, int timeTypes, uint32_t time) {
    Path::PathString8 p;
    return ToUtf8(path, p) && SetTime(p.c_str(), timeTypes, time);
}

bool ResolveAlias(const char16_t* path, char16_t* destination, size_t capacity) {
    bool exists = Exists(path);
    if (destination && capacity) Text::Convert(destination, capacity, path ? path : u"");
    return exists;
}

bool CreateAlias(const char16_t*, const char16_t*, const char16_t*, const char16_t*) {
    // Aliases cannot be made here.
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// 32-bit forms: converted to 8-bit.

#define QV_VIA_STRING(Name, Fail, ...)      \
    {                                       \
        Path::PathString8 p;                \
        if (!ToUtf8(path, p)) return Fail;  \
        return Name(p.c_str() __VA_ARGS__); \
    }

bool Create(const unsigned int* path, bool truncate)
    QV_VIA_STRING(Create, false, , truncate) bool Exists(const unsigned int* path)
        QV_VIA_STRING(Exists, false) bool IsWritable(const unsigned int* path)
            QV_VIA_STRING(IsWritable, false) bool Remove(const unsigned int* path) QV_VIA_STRING(Remove, false) uint32_t
    GetSize(const unsigned int* path) QV_VIA_STRING(GetSize, 0xFFFFFFFFu) int GetAttributes(const unsigned int* path)
        QV_VIA_STRING(GetAttributes, 0) bool SetAttributes(const unsigned int* path, int a, bool e)
            QV_VIA_STRING(SetAttributes, false, , a, e) uint32_t GetTime(const unsigned int* path, FileTimeType t)
                QV_VIA_STRING(GetTime, 0u, , t) bool SetTime(const unsigned int* path, int t, uint32_t time)
                    QV_VIA_STRING(SetTime, false, , t, time)
#undef QV_VIA_STRING

                        bool Move(const unsigned int* source, const unsigned int* destination, bool overwrite) {
    Path::PathString8 a, b;
    return ToUtf8(source, a) && ToUtf8(destination, b) && Move(a.c_str(), b.c_str(), overwrite);
}

bool Rename(const unsigned int* source, const unsigned int* destination, bool overwrite) {
    return Move(source, destination, overwrite);
}

bool Copy(const unsigned int* source, const unsigned int* destination, bool overwrite) {
    Path::PathString8 a, b;
    return ToUtf8(source, a) && ToUtf8(destination, b) && Copy(a.c_str(), b.c_str(), overwrite);
}

bool ResolveAlias(const unsigned int* path, unsigned int* destination, size_t capacity) {
    bool exists = Exists(path);
    static const unsigned int kEmpty[1] = {0};
    if (destination && capacity) Text::Convert(destination, capacity, path ? path : kEmpty);
    return exists;
}

bool CreateAlias(const unsigned int*, const unsigned int*, const unsigned int*, const unsigned int*) {
    // Aliases cannot be made here.
    return false;
}

}  // namespace File

namespace Directory {

bool Exists(const char* path) {
    struct stat st;
    return StatPath(path, st) && (st.st_mode & 0xF000) == 0x4000;
}

bool Exists(const char16_t* path) {
    char buffer[1024];
    return Internal::ToUtf8Buffer(path, buffer) && Exists(buffer);
}

bool Exists(const unsigned int* path) {
    Path::PathString8 p;
    return ToUtf8(path, p) && Exists(p.c_str());
}

}  // namespace Directory
}  // namespace IO
}  // namespace Qel
