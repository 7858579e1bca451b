/*
 * Creates, removes, renames, copies and inspects directories through POSIX calls, with the main
 * work done on 16-bit paths. The 8-bit and 32-bit forms mostly convert their path and call the
 * 16-bit form, while the system calls receive UTF-8 text without a trailing separator where links
 * matter. The tree operations read a folder's entries into a list first, then act on each and
 * recurse into subfolders. One failed entry does not stop them: they carry on and return false at
 * the end. Symbolic links are handled as links, so that no operation wanders out of the tree
 * through one.
 */
#include "io/files/Directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "io/files/DirectoryIterator.h"
#include "io/paths/Path.h"
#include "io/paths/PathConvert.h"
#include "io/paths/TextConvert.h"

namespace Qel {
namespace IO {
namespace Directory {
namespace {

using Path::PathString16;
using Path::PathString8;

// Null, empty and unconvertible paths all give false, so callers need a single check before they
// use out.
bool To8(const char16_t* path, PathString8& out) {
    return path && *path && ConvertPath(out, path) > 0;
}
bool To16(const char* path, PathString16& out) {
    return path && *path && ConvertPath(out, path) > 0;
}
bool To16(const unsigned int* path, PathString16& out) {
    return path && *path && ConvertPath(out, path) > 0;
}

// lstat on the path without its trailing separator.
bool IsLink(const PathString16& path) {
    PathString8 p;
    if (ConvertPath(p, path.c_str()) <= 0) return false;
    // With a trailing slash, lstat would follow the link and describe the folder it points to.
    Path::StripTrailingSeparator(p);
    return Internal::IsSymbolicLink(p.c_str());
}

// Makes the same link at the destination instead of copying what it points to.
bool CopyLink(const PathString16& source, const PathString16& destination, bool overwrite) {
    PathString8 s, d;
    // The link's text is copied as it stands, so a relative link is resolved from its new place.
    ConvertPath(s, source.c_str());
    ConvertPath(d, destination.c_str());
    Path::StripTrailingSeparator(s);
    Path::StripTrailingSeparator(d);
    char target[4096];
    ssize_t n = readlink(s.c_str(), target, sizeof(target) - 1);
    if (n < 0) return false;
    // readlink adds no terminator. At most 4095 bytes were asked for, so this index stays inside
    // the array.
    target[n] = 0;
    struct stat st;
    // lstat also sees a link whose target is missing, where stat would report nothing. An existing
    // file or link has to be unlinked first because symlink never replaces one; a real directory
    // is never removed, even with overwrite.
    if (lstat(d.c_str(), &st) == 0) {
        if (!overwrite || S_ISDIR(st.st_mode)) return false;
        unlink(d.c_str());
    }
    return symlink(target, d.c_str()) == 0;
}

PathString16 ChildPath(const char16_t* directory, const PathString16& name) {
    PathString16 child(directory);
    Path::Join(child, name);
    return child;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// 16-bit core

bool EnsureExists(const char16_t* path) {
    if (!path || !*path) return false;
    return Exists(path) || Create(path);
}

// Walks the path from the front and makes each missing folder in turn, so that a parent exists
// before its child. On failure the folders made by this call are removed again.
bool Create(const char16_t* path) {
    if (!path || !*path) return false;
    PathString16 p(path);
    // The loop ends without creating anything once a component end reaches the end of the string;
    // the added separator keeps the last folder name short of that point.
    Path::EnsureTrailingSeparator(p);
    const char16_t* b = p.begin();
    const char16_t* e = p.end();
    const char16_t* cur = b;
    PathString16 firstCreated;
    bool ok = true;
    for (;;) {
        const char16_t* pe = Path::GetPathComponentEnd(cur, e, 1);
        if (pe >= e) break;
        PathString16 prefix(b, pe);
        // The limit counts 16-bit units of each prefix, so a path that is too long may fail after
        // its first folders were made.
        if (prefix.length() >= 254) {
            ok = false;
            break;
        }
        if (!Exists(prefix.c_str())) {
            PathString8 p8;
            if (!To8(prefix.c_str(), p8)) {
                ok = false;
                break;
            }
            Path::StripTrailingSeparator(p8);
            if (mkdir(p8.c_str(), 0777) == 0) {
                // Only the topmost new folder is remembered, as the rest lie inside it. EEXIST is
                // no failure, since another process may have made the folder after the check; such
                // a folder is not recorded and so is not rolled back.
                if (firstCreated.empty()) firstCreated = prefix;
            } else if (errno != EEXIST) {
                ok = false;
                break;
            }
        }
        cur = pe;
    }
    // If /a exists and /a/b was made but /a/b/c fails, /a/b is removed and /a stays.
    if (!ok && !firstCreated.empty()) Remove(firstCreated.c_str(), true);
    return ok;
}

// Without recursive this is a plain rmdir, which succeeds only on an empty folder. With it, the
// contents go first and the folder last.
bool Remove(const char16_t* path, bool recursive) {
    if (!path || !*path) return false;
    if (!recursive) {
        PathString8 p8;
        if (!To8(path, p8)) return false;
        Path::StripTrailingSeparator(p8);
        return rmdir(p8.c_str()) == 0;
    }
    if (Text::Length(path) >= 1024) return false;
    if (IsLink(PathString16(path))) {
        // A link named as the tree goes itself, as rm -r would: what it points to is not part of the tree.
        PathString8 p8;
        if (!To8(path, p8)) return false;
        Path::StripTrailingSeparator(p8);
        return unlink(p8.c_str()) == 0;
    }
    bool result = true;
    DirectoryIterator it;
    DirectoryIterator::EntryList entries;
    // The entries are collected before anything is deleted, so the deletions cannot disturb the
    // listing.
    it.Read(path, entries, nullptr, kEntryDirectory | kEntryFile, DirectoryIterator::kMaxEntryCountDefault);
    for (auto& entry : entries) {
        PathString16 child(path);
        Path::EnsureTrailingSeparator(child);
        child.append(entry.msName.begin(), entry.msName.end());
        // Matches the length check at the top: a path of 1024 units or more would be refused there
        // too. The entry is skipped and the remaining ones are still removed.
        if (child.length() > 1023) {
            result = false;
            continue;
        }
        if (entry.mType == kEntryDirectory && !IsLink(child)) {
            if (!Remove(child.c_str(), true)) result = false;
        } else {
            // Files, and links of any kind, which are removed themselves and never entered.
            PathString8 c8;
            To8(child.c_str(), c8);
            Path::StripTrailingSeparator(c8);
            if (unlink(c8.c_str()) != 0) result = false;
        }
    }
    PathString8 p8;
    if (!To8(path, p8)) return false;
    Path::StripTrailingSeparator(p8);
    // Anything left behind makes rmdir fail, so a tree that is only partly removed gives false.
    if (rmdir(p8.c_str()) != 0) result = false;
    return result;
}

// Both paths must fit in 1024 bytes as UTF-8, or nothing is renamed. As usual with rename, an
// empty folder at the new path is replaced, while a folder with contents or a path on another file
// system makes it fail.
bool Rename(const char16_t* path, const char16_t* newPath) {
    char a[1024], b[1024];
    if (!Internal::ToUtf8Buffer(path, a) || !Internal::ToUtf8Buffer(newPath, b)) return false;
    return ::rename(a, b) == 0;
}

// Merges into the destination, which is created if missing; files already there under other names
// stay. Without recursive only the entries directly in the source that are not folders are copied.
bool Copy(const char16_t* source, const char16_t* destination, bool recursive, bool overwrite) {
    if (!source || !*source || !destination || !*destination) return false;
    PathString16 src(source), dst(destination);
    Path::Normalize(src);
    Path::Normalize(dst);
    if (!Exists(src.c_str()) || !EnsureExists(dst.c_str())) return false;
    bool result = true;
    DirectoryIterator it;
    DirectoryIterator::EntryList entries;
    it.Read(src.c_str(), entries, nullptr, recursive ? (kEntryDirectory | kEntryFile) : kEntryFile,
            DirectoryIterator::kMaxEntryCountDefault);
    for (auto& entry : entries) {
        PathString16 from = ChildPath(src.c_str(), entry.msName);
        PathString16 to = ChildPath(dst.c_str(), entry.msName);
        bool ok;
        // Must come before the type test: a link to a folder can be listed as a directory, and
        // entering it would copy its target or run round a loop of links.
        if (IsLink(from))
            ok = CopyLink(from, to, overwrite);
        else if (entry.mType == kEntryDirectory)
            ok = Copy(from.c_str(), to.c_str(), recursive, overwrite);
        else
            ok = File::Copy(from.c_str(), to.c_str(), overwrite);
        if (!ok) result = false;
    }
    return result;
}

// If the folder's own attributes cannot be set, its contents are left untouched. A listing without
// entries gives false.
bool SetAttributes(const char16_t* path, int attributes, bool enable, bool recursive, bool includeSelf) {
    if (!path || !*path) return false;
    PathString16 p(path);
    Path::Normalize(p);
    if (includeSelf && !File::SetAttributes(p.c_str(), attributes, enable)) return false;
    DirectoryIterator it;
    DirectoryIterator::EntryList entries;
    size_t n = it.Read(p.c_str(), entries, nullptr, recursive ? (kEntryDirectory | kEntryFile) : kEntryFile,
                       DirectoryIterator::kMaxEntryCountDefault);
    bool result = n != 0;
    for (auto& entry : entries) {
        PathString16 child = ChildPath(p.c_str(), entry.msName);
        if (IsLink(child)) continue;  // chmod would change what the link points to, maybe outside the tree
        // Subfolders are listed only in a recursive call, so passing true keeps the caller's
        // choice. They always change themselves as well, even if the caller left out the top
        // folder.
        bool ok = entry.mType == kEntryDirectory ? SetAttributes(child.c_str(), attributes, enable, true, true)
                                                 : File::SetAttributes(child.c_str(), attributes, enable);
        if (!ok) result = false;
    }
    return result;
}

uint32_t GetTime(const char16_t* path, FileTimeType t) {
    return File::GetTime(path, t);
}
bool SetTime(const char16_t* path, int t, uint32_t time) {
    return File::SetTime(path, t, time);
}

// Returns the length in 16-bit units including the closing separator, or 0 with an empty string in
// the buffer. The working directory may take up to 248 bytes, as getcwd needs one more for the
// terminator.
size_t GetCurrentWorkingDirectory(char16_t* buffer, size_t capacity) {
    if (!buffer || !capacity) return 0;
    char cwd[249];
    if (!getcwd(cwd, sizeof(cwd))) {
        buffer[0] = 0;
        return 0;
    }
    int n = Text::Convert(buffer, capacity, cwd);
    if (n < 0) {
        buffer[0] = 0;
        return 0;
    }
    size_t length = Text::Length(buffer);
    // A true result counts as one added character: /home/u measures 7 and becomes /home/u/ with 8.
    if (Path::EnsureTrailingSeparator(buffer, static_cast<unsigned>(capacity))) ++length;
    return length;
}

bool SetCurrentWorkingDirectory(const char16_t* path) {
    char buffer[1024];
    return Internal::ToUtf8Buffer(path, buffer) && chdir(buffer) == 0;
}

// Looks only for the kinds asked for, so a folder that holds nothing but subfolders is empty when
// asked about files. The limit of 1 ends the search at the first match. A listing that yields
// nothing for another reason also counts as empty.
bool IsDirectoryEmpty(const char16_t* path, int entryKinds, bool recursive) {
    DirectoryIterator it;
    DirectoryIterator::EntryList entries;
    size_t n = recursive ? it.ReadRecursive(path, entries, nullptr, entryKinds, true, true, 1)
                         : it.Read(path, entries, nullptr, entryKinds, 1);
    return n == 0;
}

// ---------------------------------------------------------------------------------------------------------
// 8-bit and 32-bit forms

#define QV_DIRECTORY_FORWARD(Char)                                                                          \
    bool EnsureExists(const Char* path) {                                                                   \
        PathString16 p;                                                                                     \
        return To16(path, p) && EnsureExists(p.c_str());                                                    \
    }                                                                                                       \
    bool Create(const Char* path) {                                                                         \
        PathString16 p;                                                                                     \
        return To16(path, p) && Create(p.c_str());                                                          \
    }                                                                                                       \
    bool Remove(const Char* path, bool recursive) {                                                         \
        PathString16 p;                                                                                     \
        return To16(path, p) && Remove(p.c_str(), recursive);                                               \
    }                                                                                                       \
    bool Copy(const Char* source, const Char* destination, bool recursive, bool overwrite) {                \
        PathString16 s, d;                                                                                  \
        return To16(source, s) && To16(destination, d) && Copy(s.c_str(), d.c_str(), recursive, overwrite); \
    }                                                                                                       \
    bool SetAttributes(const Char* path, int attributes, bool enable, bool recursive, bool includeSelf) {   \
        PathString16 p;                                                                                     \
        return To16(path, p) && SetAttributes(p.c_str(), attributes, enable, recursive, includeSelf);       \
    }                                                                                                       \
    uint32_t GetTime(const Char* path, FileTimeType t) {                                                    \
        return File::GetTime(path, t);                                                                      \
    }                                                                                                       \
    bool SetTime(const Char* path, int t, uint32_t time) {                                                  \
        return File::SetTime(path, t, time);                                                                \
    }                                                                                                       \
    bool IsDirectoryEmpty(const Char* path, int entryKinds, bool recursive) {                               \
        PathString16 p;                                                                                     \
        if (!To16(path, p)) return true;                                                                    \
        return IsDirectoryEmpty(p.c_str(), entryKinds, recursive);                                          \
    }

// In these forms the converted string is 16-bit, so the inner calls choose the 16-bit overloads
// and do not call themselves. A path that cannot be converted gives false, except in
// IsDirectoryEmpty, where it gives true. The time functions go straight to File, which takes each
// character type itself. Rename and the working-directory functions differ by type and are written
// out below.
QV_DIRECTORY_FORWARD(char)
QV_DIRECTORY_FORWARD(unsigned int)
#undef QV_DIRECTORY_FORWARD

bool Rename(const char* path, const char* newPath) {
    // The bytes go to the system as given, so the 1024-byte limit of the 16-bit form does not
    // apply.
    return path && *path && newPath && *newPath && ::rename(path, newPath) == 0;
}

bool Rename(const unsigned int* path, const unsigned int* newPath) {
    PathString8 a, b;
    if (!path || !*path || !newPath || !*newPath) return false;
    ConvertPath(a, path);
    ConvertPath(b, newPath);
    return File::Rename(a.c_str(), b.c_str(), true);
}

// getcwd writes straight into the caller's buffer and fails if the path and its terminator do not
// fit. The length is measured afterwards, so it counts the separator only if that was added.
size_t GetCurrentWorkingDirectory(char* buffer, size_t capacity) {
    if (!buffer || !capacity) return 0;
    if (!getcwd(buffer, capacity)) {
        buffer[0] = 0;
        return 0;
    }
    Path::EnsureTrailingSeparator(buffer, static_cast<unsigned>(capacity));
    return Text::Length(buffer);
}

size_t GetCurrentWorkingDirectory(unsigned int* buffer, size_t capacity) {
    if (!buffer || !capacity) return 0;
    char cwd[1024];
    // The 8-bit form has already dealt with the trailing separator, so the text only needs
    // converting.
    if (GetCurrentWorkingDirectory(cwd, sizeof(cwd)) == 0) return 0;
    int n = Text::Convert(buffer, capacity, cwd);
    // A length that reaches the capacity leaves no room for the terminator and counts as failure:
    // 8 characters pass with a capacity of 9 and give 0 with 8.
    return (n > 0 && static_cast<size_t>(n) < capacity) ? static_cast<size_t>(n) : 0;
}

bool SetCurrentWorkingDirectory(const char* path) {
    return path && *path && chdir(path) == 0;
}

bool SetCurrentWorkingDirectory(const unsigned int* path) {
    PathString8 p;
    // Refuses paths of 1024 bytes or more, in line with the fixed buffer of the 16-bit form.
    if (!path || !*path || ConvertPath(p, path) <= 0 || p.length() >= 1024) return false;
    return chdir(p.c_str()) == 0;
}

}  // namespace Directory

// File::Move does the work for all three forms; the check in front makes them refuse a source that
// is not an existing directory.
bool Move(const char* source, const char* destination, bool overwrite) {
    return Directory::Exists(source) && File::Move(source, destination, overwrite);
}
bool Move(const char16_t* source, const char16_t* destination, bool overwrite) {
    return Directory::Exists(source) && File::Move(source, destination, overwrite);
}
bool Move(const unsigned int* source, const unsigned int* destination, bool overwrite) {
    return Directory::Exists(source) && File::Move(source, destination, overwrite);
}

}  // namespace IO
}  // namespace Qel
