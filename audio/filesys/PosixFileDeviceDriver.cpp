/*
 * Carries out file and directory operations through POSIX calls, with each open file or running
 * search held in a DeviceFileHandle that is passed back as an opaque pointer. Open stores the
 * path, flags and mode in that handle, because Read closes and reopens the file from them when it
 * recovers from a failure. The handle's own position mirrors the descriptor's, and is changed only
 * after a system call has moved the file. A search runs FindBegin, FindNext, FindEnd, and
 * FindBegin already delivers the first match. Nothing here locks, so calls on one handle must not
 * overlap.
 */
#include "audio/filesys/PosixFileDeviceDriver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "audio/filesys/Directory.h"
#include "audio/filesys/Manager.h"
#include "audio/filesys/Path.h"
#include "audio/filesys/Profiler.h"
#include "runtime/thread/Thread.h"
#include "runtime/trace/Log.h"

namespace vx::core::filesys {

// The class adds no fields of its own, so one object serves all files; per-file state sits in the
// handles.
PosixFileDeviceDriver gDeviceDriverImpl;

namespace {

// For Read and Write a true answer means "try again"; Open, Seek and Resize only report and ignore
// the answer. Without a manager the default handler decides, so the driver also works before one
// exists.
bool AskHandler(int error, unsigned operation, DeviceDriver* driver, const char* path) {
    Manager* m = Manager::GetInstance();
    Manager::ErrorHandler handler = m ? m->GetErrorHandler() : &Manager::DefaultErrorHandler;
    return handler(error, operation, driver, path);
}

// A false answer makes Read treat the attempt as failed without calling read(), which exercises
// the whole recovery path. With no manager nothing is injected.
bool InjectionAllows(DeviceDriver* driver, const char* path) {
    Manager* m = Manager::GetInstance();
    return m ? m->GetErrorInjectionFunction()(driver, path) : true;
}

// The path handed to the system: slashes replaced, refused when it does not fit.
bool SystemPath(const char* path, char (&out)[256]) {
    // The limit counts the terminator: 255 characters fit, 256 do not. Names that pass here
    // therefore also fit the handle's mName.
    if (!path || std::strlen(path) >= sizeof(out)) return false;
    ReplaceSlashes(out, path);
    return true;
}

// Takes the saved error instead of reading errno, which the handler calls made in between may have
// changed.
void GiveUp(const char* operation, const char* path, int error) {
    Qel::Log::Error("file system: %s of %s given up: %s (errno %d)", operation, path, std::strerror(error), error);
}

// A reopen after a failed read must neither create nor truncate the file again.
int ReopenFlags(int flags) {
    // The handle keeps the flags of the first open, so a file opened with O_RDWR | O_CREAT |
    // O_TRUNC is reopened with O_RDWR alone (plus O_CLOEXEC); keeping O_TRUNC would empty it in
    // the middle of reading.
    return flags & ~(O_CREAT | O_EXCL | O_TRUNC);
}

}  // namespace

// ---- DeviceFileHandle ----

void* DeviceFileHandle::operator new(size_t size) noexcept {
    // Because the operator is noexcept, a null result makes the new expression yield null without
    // running the constructor. The null checks after each new in this driver depend on that.
    return Manager::Allocate(static_cast<unsigned>(size));
}
// Releases memory only. The class has no destructor, so the descriptor or directory must be closed
// before the delete.
void DeviceFileHandle::operator delete(void* p) {
    Manager::Free(p);
}

// The position starts at 0, which matches a descriptor fresh from open().
DeviceFileHandle::DeviceFileHandle(int descriptor, int flags, int mode)
    : mDescriptor(descriptor), mFlags(flags), mMode(mode) {}
// The descriptor stays -1 in a search handle, so file operations that check it refuse such a
// handle.
DeviceFileHandle::DeviceFileHandle(DIR* directory) : mpDirectory(directory) {}

bool DeviceFileHandle::SetFileName(const char* name) {
    const size_t length = std::strlen(name);
    if (length >= sizeof(mName)) return false;
    std::memset(mName, 0, sizeof(mName));
    std::memcpy(mName, name, length);
    // The pattern lives in the same array behind the name and has just been wiped, so the pointer
    // must go too. SetFileName therefore has to come before SetPattern.
    mpPattern = nullptr;
    return true;
}

bool DeviceFileHandle::SetPattern(const char* pattern) {
    // With the name "data" the pattern starts at index 5, after the terminator at index 4.
    const size_t used = std::strlen(mName) + 1;
    const size_t length = std::strlen(pattern);
    if (used + length >= sizeof(mName)) return false;
    std::memcpy(mName + used, pattern, length + 1);
    mpPattern = mName + used;
    return true;
}

void SplitName(char* path, unsigned& nameOffset) {
    nameOffset = 0;
    char* last = std::strrchr(path, '/');
    if (last && last != path) {
        *last = 0;
        nameOffset = static_cast<unsigned>(last - path) + 1;
    }
}

// ---- Files ----

void* PosixFileDeviceDriver::Open(const char* name, unsigned flags, Handle**) {
    Manager::BeginDriverCall();
    char path[256];
    if (!SystemPath(name, path)) {
        AskHandler(ENAMETOOLONG, kErrorOpOpen, this, name);
        return nullptr;
    }
    const bool write = (flags & kOpenWrite) != 0;
    int posixFlags = write ? O_RDWR : O_RDONLY;
    // The mode matters only when open() creates the file: it gives the owner alone access, with
    // write permission only if the file was opened for writing.
    const int mode = write ? 0600 : 0400;
    switch (flags & kOpenCreationMask) {
        case kOpenCreateNew:
            posixFlags |= O_CREAT | O_EXCL;
            break;
        case kOpenTruncateExisting: {
            struct stat st;
            // Truncating needs write access, and O_TRUNC together with O_RDONLY is unspecified in
            // POSIX, so the combination is refused before the file is touched.
            if (!write) {
                AskHandler(EACCES, kErrorOpOpen, this, name);
                return nullptr;
            }
            // O_CREAT is not set in this case, so a missing file is an error. Whatever makes stat
            // fail is reported as ENOENT.
            if (stat(path, &st) != 0) {
                AskHandler(ENOENT, kErrorOpOpen, this, name);
                return nullptr;
            }
            posixFlags |= O_TRUNC;
            break;
        }
        case kOpenCreateAlways:
            if (!write) {
                AskHandler(EACCES, kErrorOpOpen, this, name);
                return nullptr;
            }
            posixFlags |= O_CREAT | O_TRUNC;
            break;
        default:
            break;
    }
    // O_CLOEXEC keeps the descriptor out of programs started by exec. It is stored in the handle
    // as well, so a reopened file has it too.
    const int fd = ::open(path, posixFlags | O_CLOEXEC, mode);
    if (fd < 0) {
        AskHandler(errno, kErrorOpOpen, this, name);
        return nullptr;
    }
    DeviceFileHandle* h = new DeviceFileHandle(fd, posixFlags | O_CLOEXEC, mode);
    if (!h) {
        ::close(fd);
        return nullptr;
    }
    // Cannot fail, since path holds at most 255 characters. The stored text is the converted
    // system path, which Read reopens and later error reports carry.
    h->SetFileName(path);
    return h;
}

void PosixFileDeviceDriver::Close(void* file) {
    DeviceFileHandle* h = static_cast<DeviceFileHandle*>(file);
    if (!h) return;
    // The descriptor is -1 after a read was given up; it was closed then, and its number may by
    // now belong to another file.
    if (h->GetHandle() != -1) ::close(h->GetHandle());
    delete h;
}

unsigned PosixFileDeviceDriver::Read(void* file, void* buffer, unsigned size, DeviceDriver*, void*) {
    DeviceFileHandle* h = static_cast<DeviceFileHandle*>(file);
    if (!h || h->GetHandle() == -1) return 0;
    Manager::BeginDriverCall();
    if (size > 0) {
        // Both ends of the buffer are touched before the system call.
        volatile unsigned char* bytes = static_cast<unsigned char*>(buffer);
        // The same values are written back, so the contents do not change. An unmapped address
        // faults here in the caller, where read() would answer EFAULT and start the recovery loop
        // for a file that is fine.
        bytes[0] = bytes[0];
        bytes[size - 1] = bytes[size - 1];
    }
    bool anyFailed = false;
    bool gaveUp = false;
    int error = 0;
    ssize_t n = 0;
    for (;;) {
        // Cleared so that a refusal by the injection function, which need not set errno, is told
        // apart below and becomes EIO.
        errno = 0;
        if (InjectionAllows(this, h->GetName())) {
            n = ::read(h->GetHandle(), buffer, size);
            // Zero is a success too: it is the end of the file, or a request for 0 bytes.
            if (n >= 0) break;
        }
        error = errno ? errno : EIO;
        anyFailed = true;
        ::close(h->GetHandle());
        // If recovery is given up the handle stays at -1, so later reads and writes return 0 at
        // once and Close does not close the number twice.
        h->SetHandle(-1);
        if (!AskHandler(error, kErrorOpRead, this, h->GetName())) {
            gaveUp = true;
            break;
        }
        // Reopened and sought back to where the read stands, asking again after every failure.
        for (;;) {
            // The stored position still counts only completed reads, so after the seek the outer
            // loop repeats the same request from the same place.
            const int fd = ::open(h->GetName(), ReopenFlags(h->GetFlags()), h->GetMode());
            if (fd >= 0) {
                if (::lseek(fd, static_cast<off_t>(h->GetPos()), SEEK_SET) == static_cast<off_t>(h->GetPos())) {
                    h->SetHandle(fd);
                    break;
                }
                error = errno;
                ::close(fd);
            } else {
                error = errno;
            }
            if (!AskHandler(error, kErrorOpRead, this, h->GetName())) {
                gaveUp = true;
                break;
            }
        }
        if (gaveUp) break;
    }
    // Closes the exchange with the handler once per troubled read: 0 after a recovery, -1 after
    // giving up. One EIO that a reopen cures gives the calls EIO, then 0.
    if (anyFailed) AskHandler(gaveUp ? -1 : 0, kErrorOpRead, this, h->GetName());
    if (gaveUp) {
        h->SetFailed();
        GiveUp("read", h->GetName(), error);
        return 0;
    }
    // May be less than size; the position advances by what was really read.
    h->MovePointer(n);
    return static_cast<unsigned>(n);
}

unsigned PosixFileDeviceDriver::Write(void* file, const void* data, unsigned size, DeviceDriver*, void*) {
    DeviceFileHandle* h = static_cast<DeviceFileHandle*>(file);
    if (!h || h->GetHandle() == -1) return 0;
    Manager::BeginDriverCall();
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    unsigned written = 0;
    // A partial count is carried on: the rest is written, or its failure is reported.
    while (written < size) {
        // For 10 bytes of which the first call takes 6, the second starts at bytes + 6 and asks
        // for 4.
        const ssize_t n = ::write(h->GetHandle(), bytes + written, size - written);
        if (n > 0) {
            written += static_cast<unsigned>(n);
            continue;
        }
        if (n == 0) break;
        // Saved before the handler runs, as the handler may change errno.
        const int error = errno;
        if (!AskHandler(error, kErrorOpWrite, this, h->GetName())) {
            h->SetFailed();
            GiveUp("write", h->GetName(), error);
            break;
        }
        // Blocks the calling thread between attempts. Unlike Read, the descriptor is kept, and the
        // retry continues behind the bytes already written.
        Qel::Thread::ThreadSleep(Qel::Thread::ThreadTime(10LL));
    }
    // Also done after giving up, because the bytes written so far did move the descriptor.
    h->MovePointer(written);
    return written;
}

uint64_t PosixFileDeviceDriver::Seek(void* file, uint64_t position, int origin, DeviceDriver*, void*) {
    DeviceFileHandle* h = static_cast<DeviceFileHandle*>(file);
    if (!h) return 0;
    const uint64_t old = static_cast<uint64_t>(h->GetPos());
    // Seeking to the current position costs no system call and sends no event.
    if (position == old || h->GetHandle() == -1) return old;
    // A larger value would turn negative as off_t. It is caught before lseek runs, so errno says
    // nothing about it and EINVAL is reported instead.
    if (position > static_cast<uint64_t>(INT64_MAX) ||
        ::lseek(h->GetHandle(), static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(-1)) {
        AskHandler(position > static_cast<uint64_t>(INT64_MAX) ? EINVAL : errno, kErrorOpSeek, this, h->GetName());
        // The file did not move: report where it still is, not where it was asked to go.
        return old;
    }
    // Only a completed move is logged. The origin serves the event alone; position is already
    // absolute.
    LogSeekEvent(GetName() ? GetName() : "", h->GetHandle(), origin, old, position);
    h->SetPos(static_cast<int64_t>(position));
    return position;
}

uint64_t PosixFileDeviceDriver::GetSize(void* file) {
    DeviceFileHandle* h = static_cast<DeviceFileHandle*>(file);
    struct stat st;
    // The answer 0 stands for an empty file as well as for a failure.
    if (!h || h->GetHandle() == -1 || ::fstat(h->GetHandle(), &st) != 0) return 0;
    return static_cast<uint64_t>(st.st_size);
}

bool PosixFileDeviceDriver::Resize(void* file, uint64_t size) {
    DeviceFileHandle* h = static_cast<DeviceFileHandle*>(file);
    if (!h || h->GetHandle() == -1) return false;
    if (size > static_cast<uint64_t>(INT64_MAX) || ::ftruncate(h->GetHandle(), static_cast<off_t>(size)) != 0) {
        AskHandler(size > static_cast<uint64_t>(INT64_MAX) ? EINVAL : errno, kErrorOpResize, this, h->GetName());
        return false;
    }
    // ftruncate leaves the file offset alone, so a write from beyond the new end would leave a gap
    // of zeros. At position 100, a resize to 40 moves to 40; position 10 stays. The resize has
    // succeeded by now, so a failing seek is reported but true is still returned.
    if (static_cast<int64_t>(size) < h->GetPos()) {
        if (::lseek(h->GetHandle(), static_cast<off_t>(size), SEEK_SET) == static_cast<off_t>(size))
            h->SetPos(static_cast<int64_t>(size));
        else
            AskHandler(errno, kErrorOpSeek, this, h->GetName());
    }
    return true;
}

bool PosixFileDeviceDriver::HasFailed(void* file) {
    const DeviceFileHandle* h = static_cast<const DeviceFileHandle*>(file);
    // Set when Read or Write gives up; nothing in this driver clears it.
    return h && h->HasFailed();
}

bool PosixFileDeviceDriver::GetNameFromHandle(void* file, char* buffer, unsigned size) {
    const DeviceFileHandle* h = static_cast<const DeviceFileHandle*>(file);
    if (!h || !buffer || size == 0) return false;
    const size_t length = std::strlen(h->GetName());
    // The terminator needs room too: a name of 10 characters takes a size of 11. On failure the
    // buffer is untouched.
    if (length >= size) return false;
    std::memcpy(buffer, h->GetName(), length + 1);
    return true;
}

// ---- File-system operations ----

bool PosixFileDeviceDriver::Delete(const char* path) {
    char p[256];
    // remove() also deletes an empty directory. Like the operations below, it shows failure only
    // in its result and does not ask the error handler.
    return SystemPath(path, p) && std::remove(p) == 0;
}

bool PosixFileDeviceDriver::Move(const char* from, const char* to) {
    char a[256], b[256];
    // rename() replaces an existing target file and fails when the two paths lie on different file
    // systems.
    return SystemPath(from, a) && SystemPath(to, b) && std::rename(a, b) != -1;
}

bool PosixFileDeviceDriver::DirectoryCreate(const char* path) {
    char p[256];
    // Creates one level: the parent must exist, and a directory that is already there gives false.
    return SystemPath(path, p) && ::mkdir(p, 0755) != -1;
}

bool PosixFileDeviceDriver::DirectoryRemove(const char* path) {
    char p[256];
    return SystemPath(path, p) && ::rmdir(p) == 0;
}

void* PosixFileDeviceDriver::FindBegin(const char* pattern, FindData* data) {
    if (!data) return nullptr;
    char path[256];
    if (!SystemPath(pattern, path)) return nullptr;
    unsigned nameOffset = 0;
    SplitName(path, nameOffset);
    DIR* dir = ::opendir(path);
    if (!dir) return nullptr;
    DeviceFileHandle* h = new DeviceFileHandle(dir);
    // The order matters, as SetPattern places its text behind the name. On a failed allocation the
    // short circuit skips both calls, and deleting null does nothing.
    if (!h || !h->SetFileName(path) || !h->SetPattern(path + nameOffset)) {
        ::closedir(dir);
        delete h;
        return nullptr;
    }
    // A search without a match cleans up and returns null, so FindEnd is owed only for a non-null
    // result.
    if (FindNext(h, data)) return h;
    ::closedir(dir);
    delete h;
    return nullptr;
}

bool PosixFileDeviceDriver::FindNext(void* search, FindData* data) {
    DeviceFileHandle* h = static_cast<DeviceFileHandle*>(search);
    if (!h || !data || !h->GetDirectoryHandle()) return false;
    while (const dirent* entry = ::readdir(h->GetDirectoryHandle())) {
        // readdir also lists "." and "..", and "*" matches both, so a caller that descends into
        // directories must skip them.
        if (!NoCaseMatchesWildcardPattern(entry->d_name, h->GetPattern())) continue;
        char full[256];
        const int n = std::snprintf(full, sizeof(full), "%s/%s", h->GetName(), entry->d_name);
        // An entry whose path does not fit cannot be examined, nor reached by the caller: passed over.
        if (n < 0 || n >= static_cast<int>(sizeof(full))) continue;
        struct stat st;
        // Cleared for each candidate, so flags from an entry that was passed over cannot leak into
        // the next.
        std::memset(data, 0, sizeof(*data));
        std::memcpy(data->name, entry->d_name, std::strlen(entry->d_name) + 1);
        // The link itself first: a recursive removal must unlink a link, never walk into what it points to.
        if (::lstat(full, &st) == 0 && S_ISLNK(st.st_mode)) {
            // Size, times and the other flags then describe the target: a link to a directory
            // carries both kSymbolicLink and kDirectory.
            data->flags |= FindData::kSymbolicLink;
            if (::stat(full, &st) != 0) {
                // A dangling link: reported as what it is, a link.
                ::lstat(full, &st);
            }
        } else if (::stat(full, &st) != 0) {
            // Gone since it was listed, or unreadable: passed over.
            continue;
        }
        // st_ctime is the time of the last change to the inode, and that is what this field
        // carries. All three times are whole seconds.
        data->creationTime = static_cast<uint64_t>(st.st_ctime);
        data->accessTime = static_cast<uint64_t>(st.st_atime);
        data->modificationTime = static_cast<uint64_t>(st.st_mtime);
        data->size = static_cast<uint64_t>(st.st_size);
        // Looks at the owner's write bit alone, not at whether this process may write.
        if (!(st.st_mode & S_IWUSR)) data->flags |= FindData::kReadOnly;
        if (S_ISDIR(st.st_mode)) data->flags |= FindData::kDirectory;
        return true;
    }
    return false;
}

bool PosixFileDeviceDriver::FindEnd(void* search) {
    DeviceFileHandle* h = static_cast<DeviceFileHandle*>(search);
    if (!h) return false;
    // The handle is freed whatever closedir answers, so it must not be used again even after
    // false.
    const bool ok = !h->GetDirectoryHandle() || ::closedir(h->GetDirectoryHandle()) != -1;
    delete h;
    return ok;
}

}  // namespace vx::core::filesys
