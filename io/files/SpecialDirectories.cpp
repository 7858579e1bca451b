/*
 * Answers where things live on a Linux system and whether names and paths are well formed. The
 * temporary directory comes from an override in gpTempDirectory, else from the environment, and
 * MakeTempPathName creates uniquely named files in it. Special directories are worked out from the
 * XDG variables and HOME as 8-bit strings, and the wider overloads convert the result. Drive
 * queries describe a single fixed file system. The validity tests at the end work on the text
 * alone and never touch the disk.
 */
#include "io/files/SpecialDirectories.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "io/files/Directory.h"
#include "io/files/File.h"
#include "io/paths/Path.h"
#include "io/paths/PathConvert.h"
#include "io/paths/ReservedNames.h"
#include "io/paths/TextConvert.h"
#include "io/streams/FileStream.h"
#include "runtime/stdc/NumberText.h"

namespace Qel {
namespace IO {

// The override for the temporary directory, kept with a trailing separator; an empty string means
// that the environment decides.
char16_t gpTempDirectory[256];
// Zero means not seeded yet, so QelIORand must not take it as a starting state.
static uint32_t gQelIORandSeed = 0;

namespace {

uint32_t QelIOTime() {
    return static_cast<uint32_t>(time(nullptr));
}

// A linear congruential step carried out in 64 bits: the low half becomes the new state and the
// bits from 16 upwards are returned. A state of 1 gives 1103527590 as the next state and 16838 as
// the result. It serves to spread file names, not to be unpredictable.
uint32_t QelIORand() {
    if (gQelIORandSeed == 0) {
        gQelIORandSeed = QelIOTime();
        if (gQelIORandSeed == 0) gQelIORandSeed = 0x13572468;
    }
    uint64_t v = static_cast<uint64_t>(gQelIORandSeed) * 1103515245ull + 12345ull;
    gQelIORandSeed = static_cast<uint32_t>(v);
    return static_cast<uint32_t>(v >> 16);
}

// A variable that is set but empty counts as unset, so callers have just one case to test for
// their fallbacks.
const char* Env(const char* name) {
    const char* v = getenv(name);
    return (v && *v) ? v : nullptr;
}

// Makes every directory end in '/', so callers can append a name directly: "/tmp" becomes "/tmp/"
// and "/tmp/" stays as it is. An empty string becomes "/".
std::string WithSeparator(std::string s) {
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

std::string TempFromEnvironment() {
    return WithSeparator(Env("TMPDIR") ? Env("TMPDIR") : "/tmp/");
}

// Without HOME the temporary directory stands in, so the paths built on it are still absolute
// under the default "/tmp/".
std::string Home() {
    if (const char* h = Env("HOME")) return WithSeparator(h);
    return TempFromEnvironment();
}

std::string DataHome() {
    if (const char* x = Env("XDG_DATA_HOME")) return WithSeparator(x);
    return Home() + ".local/share/";
}

// A user directory of the desktop: the variable itself, else its line in user-dirs.dirs
// (XDG_DOCUMENTS_DIR="$HOME/Documents"), else HOME/fallback.
std::string UserDirectory(const char* variable, const char* fallback) {
    if (const char* v = Env(variable)) return WithSeparator(v);
    std::string config = Env("XDG_CONFIG_HOME") ? WithSeparator(Env("XDG_CONFIG_HOME")) : Home() + ".config/";
    if (FILE* f = fopen((config + "user-dirs.dirs").c_str(), "r")) {
        char line[1024];
        std::string prefix = std::string(variable) + "=\"";
        std::string found;
        while (fgets(line, sizeof(line), f)) {
            std::string l(line);
            // The prefix has to begin the line, so commented-out and indented entries are passed
            // over.
            if (l.compare(0, prefix.size(), prefix) != 0) continue;
            size_t end = l.find('"', prefix.size());
            if (end == std::string::npos) continue;
            std::string value = l.substr(prefix.size(), end - prefix.size());
            // Home() already ends in '/', so the slash after $HOME is skipped too. With
            // HOME=/home/u, "$HOME/Music" becomes "/home/u/" plus "Music", and a bare "$HOME"
            // becomes "/home/u/".
            if (value.compare(0, 5, "$HOME") == 0)
                value = Home() + value.substr(value.size() > 5 && value[5] == '/' ? 6 : 5);
            // Relative values are ignored. The loop does not stop at a match, so the last usable
            // line wins, as it would if a shell read the file.
            if (!value.empty() && value[0] == '/') found = WithSeparator(value);
        }
        fclose(f);
        if (!found.empty()) return found;
    }
    // The fallback is appended unchanged and must bring its own trailing '/', as "Desktop/" does.
    return Home() + fallback;
}

std::string FirstDataDir() {
    std::string dirs = Env("XDG_DATA_DIRS") ? Env("XDG_DATA_DIRS") : "/usr/local/share/:/usr/share/";
    // Without a ':' find returns npos and substr takes the whole string, so a single directory
    // needs no special case. "/a:/b" gives "/a/".
    return WithSeparator(dirs.substr(0, dirs.find(':')));
}

// The path of a special directory on a Linux desktop; false for one this platform does not have. Only the
// temporary folder and the missing start-up items match the tablet's table; every other row is Linux's own.
bool SpecialPath(SpecialDirectory which, std::string& out) {
    // Each path handed out ends in '/'. Nothing is created or looked up under the resulting path,
    // so it may name a folder that does not exist. When the result is false, out is left
    // untouched.
    switch (which) {
        case kSpecialDirectoryTemp:
            out = TempFromEnvironment();
            return true;
        case kSpecialDirectoryOperatingSystem:
            return false;  // Linux: no folder of the system's own files to hand out (the tablet's "/System/")
        case kSpecialDirectoryTrash:
            out = DataHome() + "Trash/";  // Linux: the desktop's trash lives in the data home, not in HOME/.Trash
            return true;
        case kSpecialDirectoryFonts:
            out = DataHome() + "fonts/";  // Linux: the user's font folder fontconfig reads, not "/Library/Fonts/"
            return true;
        case kSpecialDirectoryStartupItems:
            return false;  // none here, as on the tablet
        case kSpecialDirectoryUserDesktop:
            out = UserDirectory("XDG_DESKTOP_DIR", "Desktop/");  // Linux: the desktop's user-dirs, HOME/Desktop else
            return true;
        case kSpecialDirectoryCommonDesktop:
            return false;  // Linux: no desktop shared by all users (the tablet's "/Users/Shared/Desktop/")
        case kSpecialDirectoryUserApplicationData:
            out = DataHome();  // Linux: XDG_DATA_HOME or HOME/.local/share, not HOME/Library
            return true;
        case kSpecialDirectoryCommonApplicationData:
            out = FirstDataDir();  // Linux: the first of XDG_DATA_DIRS, not "/Users/Shared/Library/"
            return true;
        case kSpecialDirectoryUserDocuments:
            out = UserDirectory("XDG_DOCUMENTS_DIR", "Documents/");  // Linux: user-dirs, HOME/Documents else
            return true;
        case kSpecialDirectoryCommonDocuments:
            return false;  // Linux: no documents folder shared by all users
        case kSpecialDirectoryUserMusic:
            out = UserDirectory("XDG_MUSIC_DIR", "Music/");  // Linux: user-dirs, HOME/Music else
            return true;
        case kSpecialDirectoryCommonMusic:
            return false;  // Linux: no music folder shared by all users
        case kSpecialDirectoryUserPrograms:
            out = DataHome() + "applications/";  // Linux: the user's program entries, not HOME/Applications
            return true;
        case kSpecialDirectoryCommonPrograms:
            out = FirstDataDir() + "applications/";  // Linux: the system's program entries, not "/Applications/"
            return true;
        default:
            return false;
    }
}

template <typename D>
int ConvertOut(D* buffer, size_t capacity, const char* text) {
    return Text::Convert(buffer, capacity, text);
}

// Converts a path of another width to 8-bit; false for null or when the conversion reports a
// negative result.
template <typename C>
bool To8(const C* s, Path::PathString8& out) {
    if (!s) return false;
    return ConvertPath(out, s) >= 0;
}

// The nine characters refused in a single name outside the Unix family, both separators among
// them.
bool IsNameChar9(uint32_t c) {
    switch (c) {
        case '"':
        case '*':
        case '/':
        case ':':
        case '<':
        case '>':
        case '?':
        case '\\':
        case '|':
            return true;
        default:
            return false;
    }
}

// The same set without the two separators, which leaves seven, for text in which separators have
// their own meaning. The ':' of a drive prefix is refused as well, so callers must step over the
// prefix first.
bool IsPathChar7(uint32_t c) {
    return c != '/' && c != '\\' && IsNameChar9(c);
}

// The two families do not cover every value: 4 belongs to neither. Such a file system gets the
// nine-character test but not the check for reserved device names.
bool IsDriveFamily(FileSystem fs) {
    return fs == 2 || fs == 3 || fs == 5 || fs == 6;
}

bool IsUnixFamily(FileSystem fs) {
    return fs == 0 || fs == 1 || fs == 7 || fs == 8 || fs == 9;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Temporary directory

int GetTempDirectory(char* buffer, size_t capacity) {
    if (gpTempDirectory[0]) return Text::Convert(buffer, capacity, gpTempDirectory);
    std::string t = TempFromEnvironment();
    // The terminator counts towards the capacity: "/tmp/" needs 6 and returns 5. A null buffer or
    // too little room gives -1 and writes nothing.
    if (!buffer || t.size() + 1 > capacity) return -1;
    Text::Convert(buffer, capacity, t.c_str());
    return static_cast<int>(t.size());
}

int GetTempDirectory(char16_t* buffer, size_t capacity) {
    if (gpTempDirectory[0]) return Text::Convert(buffer, capacity, gpTempDirectory);
    std::string t = TempFromEnvironment();
    // A first conversion without a buffer measures the text in 16-bit units, which can be fewer
    // than its bytes, so the room is judged by the right length.
    int n = Text::Convert(static_cast<char16_t*>(nullptr), 0, t.c_str());
    if (!buffer || n < 0 || static_cast<size_t>(n) + 1 > capacity) return -1;
    return Text::Convert(buffer, capacity, t.c_str());
}

int GetTempDirectory(unsigned int* buffer, size_t capacity) {
    char t[1024];
    if (GetTempDirectory(t, sizeof(t)) < 0) return -1;
    int n = Text::Convert(buffer, capacity, t);
    // A length that reaches the capacity leaves no room for the terminator, so the text was cut
    // and counts as a failure.
    return (n < 0 || static_cast<size_t>(n) >= capacity) ? -1 : n;
}

bool SetTempDirectory(const char16_t* path) {
    if (!path) return false;
    size_t n = Text::Length(path);
    // Two units are set aside, one for the separator that may be added and one for the terminator,
    // so the longest path accepted has 254 units.
    if (n + 2 > 256) return false;
    // An empty path removes the override and hands the choice back to the environment.
    if (n == 0) {
        gpTempDirectory[0] = 0;
        return true;
    }
    Text::Convert(gpTempDirectory, 256, path);
    Path::EnsureTrailingSeparator(gpTempDirectory, 256);
    if (Directory::Exists(gpTempDirectory)) return true;
    return Directory::Create(gpTempDirectory);
}

bool SetTempDirectory(const char* path) {
    Path::PathString16 p;
    if (!path || ConvertPath(p, path) < 0) return false;
    return SetTempDirectory(p.c_str());
}

bool SetTempDirectory(const unsigned int* path) {
    Path::PathString16 p;
    if (!path || ConvertPath(p, path) < 0) return false;
    return SetTempDirectory(p.c_str());
}

// Finds a free name and leaves an empty, closed file under it, so the name stays taken; the caller
// has to remove that file. A null directory, prefix or extension selects the temporary directory,
// "temp" or ".tmp".
bool MakeTempPathName(char* output, const char* directory, const char* prefix, const char* extension, size_t capacity) {
    if (!output) return false;
    const uint32_t t = QelIOTime();
    uint32_t r = QelIORand();
    if (!prefix) prefix = "temp";
    if (!extension) extension = ".tmp";
    char temp[1024];
    if (!directory) {
        if (GetTempDirectory(temp, sizeof(temp)) < 0) return false;
        directory = temp;
    }
    for (int attempt = 0; attempt < 100000; ++attempt) {
        Path::PathString8 name(directory);
        Path::Append(name, prefix);
        char number[StdC::kUint32MinCapacity];
        // The time stays fixed for the call while r changes with each attempt. For t = 1000 and r
        // = 24 the number is 1008, which makes the name "temp1008.tmp".
        name += StdC::U32toa(t ^ r, number, 10);
        name += extension;
        // Tested before the file is created, so a name too long for the caller leaves nothing on
        // disk.
        if (name.length() + 1 > capacity) return false;
        FileStream stream(name.c_str());
        // Creating and testing are one step. Checking for existence first and creating afterwards
        // would let another process take the name in between.
        if (stream.Open(kAccessReadWrite, kCreateNew, kShareRead)) {
            stream.Close();
            Text::Convert(output, capacity, name.c_str());
            return true;
        }
        // Only a name that is taken is worth another draw: a missing or refused directory stays so.
        if (stream.GetState() != EEXIST) return false;
        r = QelIORand();
    }
    return false;
}

bool MakeTempPathName(char16_t* output, const char16_t* directory, const char16_t* prefix, const char16_t* extension,
                      size_t capacity) {
    if (!output) return false;
    Path::PathString8 d, p, e;
    if (directory) To8(directory, d);
    if (prefix) To8(prefix, p);
    if (extension) To8(extension, e);
    char name[1024];
    // Null arguments are passed on as null rather than as empty strings, since only null makes the
    // 8-bit version use its defaults.
    if (!MakeTempPathName(name, directory ? d.c_str() : nullptr, prefix ? p.c_str() : nullptr,
                          extension ? e.c_str() : nullptr, sizeof(name)))
        return false;
    int n = Text::Convert(output, capacity, name);
    if (n < 0 || static_cast<size_t>(n) >= capacity) {
        File::Remove(name);  // a name the caller cannot receive is no use: leave nothing behind
        return false;
    }
    return true;
}

bool MakeTempPathName(unsigned int* output, const unsigned int* directory, const unsigned int* prefix,
                      const unsigned int* extension, size_t capacity) {
    if (!output) return false;
    Path::PathString8 d, p, e;
    if (directory) To8(directory, d);
    if (prefix) To8(prefix, p);
    if (extension) To8(extension, e);
    char name[1024];
    if (!MakeTempPathName(name, directory ? d.c_str() : nullptr, prefix ? p.c_str() : nullptr,
                          extension ? e.c_str() : nullptr, sizeof(name)))
        return false;
    int n = Text::Convert(output, capacity, name);
    // The file already exists by now, so a name that cannot be delivered whole requires its
    // removal.
    if (n <= 0 || static_cast<size_t>(n) >= capacity) {
        File::Remove(name);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Special directories

int GetSpecialDirectory(SpecialDirectory which, char* buffer, bool, size_t capacity) {
    // The flag is unnamed here, so the folder is not created whatever the caller passes. The full
    // length is returned even if the buffer is null or too small: a caller can measure first, and
    // a result not below the capacity means that the text did not fit.
    std::string path;
    if (!SpecialPath(which, path)) return -1;
    if (buffer && capacity) Text::Convert(buffer, capacity, path.c_str());
    return static_cast<int>(path.size());
}

int GetSpecialDirectory(SpecialDirectory which, char16_t* buffer, bool create, size_t capacity) {
    // Cleared first, so a caller that ignores the -1 finds an empty string instead of old
    // contents.
    if (buffer && capacity) buffer[0] = 0;
    char path[1024];
    int n = GetSpecialDirectory(which, path, create, sizeof(path));
    // The 8-bit version returns the full length even for text it had to cut, so a length of 1024
    // or more means that the local copy is incomplete.
    if (n < 0 || n >= static_cast<int>(sizeof(path))) return -1;
    return Text::Convert(buffer, capacity, path);
}

int GetSpecialDirectory(SpecialDirectory which, unsigned int* buffer, bool create, size_t capacity) {
    if (buffer && capacity) buffer[0] = 0;
    char path[1024];
    int n = GetSpecialDirectory(which, path, create, sizeof(path));
    if (n <= 0 || n >= static_cast<int>(sizeof(path))) return -1;
    int m = Text::Convert(buffer, capacity, path);
    // Stricter than the 16-bit overload: text that does not fit gives -1, so a call with capacity
    // 0 cannot be used to measure.
    return (m > 0 && static_cast<size_t>(m) < capacity) ? m : -1;
}

// ---------------------------------------------------------------------------------------------------------
// Drives: one file-system tree, no drive letters, no serial numbers.

template <typename C>
static size_t DriveInfoT(DriveInfo<C>* records, size_t capacity) {
    // The count of 1 is returned even when nothing is stored, so a caller may pass null to learn
    // how many records to provide.
    if (records && capacity >= 1) {
        records[0].msName.clear();
        records[0].mType = kDriveTypeFixed;
    }
    return 1;
}

size_t GetDriveInfo(DriveInfo<char>* r, size_t c) {
    return DriveInfoT(r, c);
}
size_t GetDriveInfo(DriveInfo<char16_t>* r, size_t c) {
    return DriveInfoT(r, c);
}
size_t GetDriveInfo(DriveInfo<unsigned int>* r, size_t c) {
    return DriveInfoT(r, c);
}

uint64_t GetDriveFreeSpace(const char* path) {
    struct statvfs s;
    // All bits set marks a failure, because 0 is a genuine answer for a full file system. Null and
    // empty paths fail without a system call.
    if (!path || !*path || statvfs(path, &s) != 0) return ~0ull;
    return static_cast<uint64_t>(s.f_bsize) * static_cast<uint64_t>(s.f_bfree);
}

uint64_t GetDriveFreeSpace(const char16_t* path) {
    char buffer[1024];
    if (!Internal::ToUtf8Buffer(path, buffer)) return ~0ull;
    return GetDriveFreeSpace(buffer);
}

uint64_t GetDriveFreeSpace(const unsigned int* path) {
    Path::PathString8 p;
    if (!path || ConvertPath(p, path) <= 0) return ~0ull;
    return GetDriveFreeSpace(p.c_str());
}

// The first unit, then everything up to the next '/': "/accounts/1000" gives "/accounts". A path without a
// further '/' is its own drive name. The output is bounded by its capacity.
template <typename C>
static size_t DriveNameT(const C* path, C* output, size_t capacity) {
    if (!output || capacity == 0) return 0;
    size_t n = 0;
    if (path && path[0]) {
        // The first unit is copied without a test, otherwise the leading '/' would end the name at
        // once. With a capacity of 4, "/accounts/1000" is cut to "/ac".
        output[n++] = path[0];
        for (const C* p = path + 1; *p && *p != '/' && n + 1 < capacity; ++p) output[n++] = *p;
    }
    // Matters for a capacity of 1: the first unit has filled the buffer, so n goes back to 0 and
    // the terminator overwrites it.
    if (n >= capacity) n = capacity - 1;
    output[n] = 0;
    return n;
}

size_t GetDriveName(const char* p, char* o, size_t c) {
    return DriveNameT(p, o, c);
}
size_t GetDriveName(const char16_t* p, char16_t* o, size_t c) {
    return DriveNameT(p, o, c);
}
size_t GetDriveName(const unsigned int* p, unsigned int* o, size_t c) {
    return DriveNameT(p, o, c);
}

template <typename C>
static size_t SerialT(C* output, size_t capacity) {
    // Having no serial number is reported as an empty string of length 0, so the buffer can still
    // be read as text.
    if (output && capacity) output[0] = 0;
    return 0;
}
size_t GetDriveSerialNumber(const char*, char* o, size_t c) {
    return SerialT(o, c);
}
size_t GetDriveSerialNumber(const char16_t*, char16_t* o, size_t c) {
    return SerialT(o, c);
}
size_t GetDriveSerialNumber(const unsigned int*, unsigned int* o, size_t c) {
    return SerialT(o, c);
}
// One fixed file system, always mounted and with nothing to set up.
DriveType GetDriveTypeValue(const char*) {
    return kDriveTypeFixed;
}
DriveType GetDriveTypeValue(const char16_t*) {
    return kDriveTypeFixed;
}
DriveType GetDriveTypeValue(const unsigned int*) {
    return kDriveTypeFixed;
}
bool IsVolumeAvailable(const char*, int) {
    return true;
}
bool IsVolumeAvailable(const char16_t*, int) {
    return true;
}
bool IsVolumeAvailable(const unsigned int*, int) {
    return true;
}
bool InitializeFileSystem(bool) {
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Validity

bool GetNextPathComponent(const Path::PathString16& path, Path::PathString16& component, unsigned& position) {
    // Position starts at 0 and is moved on by each call. "ab/c" yields "ab" with position 3, then
    // "c" with position 4, then false. A doubled separator yields an empty component, while a
    // trailing one yields none, as the position has then reached the end.
    if (position >= path.length()) return false;
    const char16_t* b = path.begin() + position;
    const char16_t* e = b;
    while (e < path.end() && !IsFilePathSeparator(*e)) ++e;
    component.assign(b, e);
    position = static_cast<unsigned>((e - path.begin()) + (e < path.end() ? 1 : 0));
    return true;
}

bool IsFileNameCharValid(uint32_t c, FileSystem fs) {
    // The Unix family refuses only '/', so backslashes, colons and control characters pass there.
    if (IsUnixFamily(fs)) return c != '/';
    return !IsNameChar9(c);
}

bool IsFileNameStringValid(const char16_t* name, FileSystem fs) {
    if (!name) return false;
    size_t n = Text::Length(name);
    if (n > 254) return false;
    for (size_t i = 0; i < n; ++i)
        if (!IsFileNameCharValid(name[i], fs)) return false;
    // Reserved device names are refused only for the drive family; elsewhere they are ordinary
    // names.
    if (IsDriveFamily(fs) && Text::IsReservedDeviceName(name, name + n, true, kReservedNamesWin32)) return false;
    return Text::HasNonDotSpace(name, name + n);
}

bool IsDirectoryNameStringValid(const char16_t* name, FileSystem fs) {
    return IsFileNameStringValid(name, fs);
}

bool IsFilePathStringValid(const char16_t* path, FileSystem fs) {
    if (!path) return false;
    size_t n = Text::Length(path);
    if (n == 0 || n > 1024) return false;
    // Outside the drive family the length is the only criterion; neither characters nor components
    // are examined.
    if (!IsDriveFamily(fs)) return true;
    size_t start;
    auto isLetter = [](char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    // A drive path has to be absolute and use a backslash: "C:\" is accepted, "C:a" and "C:/a" are
    // not.
    if (n >= 3 && isLetter(path[0]) && path[1] == ':' && path[2] == '\\') {
        start = 3;
    } else if (n >= 2 && path[0] == '\\' && path[1] == '\\') {
        // A network path needs a server and a share, neither empty and each followed by a
        // backslash. In "\\srv\pub\x" the server spans units 2 to 4 and the share 6 to 8, so start
        // becomes 10. "\\srv\pub" is refused for lack of the last backslash.
        size_t i = 2;
        size_t serverStart = i;
        while (i < n && path[i] != '\\') ++i;
        if (i == serverStart || i >= n) return false;
        size_t serverEnd = i++;
        size_t shareStart = i;
        while (i < n && path[i] != '\\') ++i;
        if (i == shareStart || i >= n) return false;
        size_t shareEnd = i;
        for (auto [b, e] : {std::pair{serverStart, serverEnd}, std::pair{shareStart, shareEnd}}) {
            for (size_t k = b; k < e; ++k)
                if (IsPathChar7(path[k])) return false;
            if (Text::IsReservedDeviceName(path + b, path + e, false, kReservedNamesWin32)) return false;
        }
        start = shareEnd + 1;
    } else {
        return false;
    }
    // Only the part after the prefix is split, which keeps the drive's ':' and the leading
    // backslashes away from the character test. An empty rest skips the loop, so "C:\" alone is
    // valid.
    Path::PathString16 rest(path + start);
    Path::PathString16 component;
    unsigned position = 0;
    while (GetNextPathComponent(rest, component, position)) {
        size_t len = component.length();
        // An empty component comes from a doubled separator, which is therefore refused after the
        // prefix.
        if (len < 1 || len > 255) return false;
        if (Text::IsReservedDeviceName(component.begin(), component.end(), false, kReservedNamesWin32)) return false;
        if (!Text::HasNonDotSpace(component.begin(), component.end())) return false;
        // Control characters below 0x20 are refused here in addition to the seven, a test that
        // IsFileNameCharValid does not make.
        for (char16_t c : component)
            if (c < 0x20 || IsPathChar7(c)) return false;
    }
    return true;
}

}  // namespace IO
}  // namespace Qel
