/*
 * Implements a stream directly on POSIX calls, with the file offset held by the kernel and not by
 * the object. The path is stored as 8-bit text whatever width it arrives in, and Open turns it
 * into a descriptor; reading, writing, seeking and resizing fail while there is none. A descriptor
 * of 0 or more means open, and the path is locked for that time. mnState keeps the last result a
 * method recorded, either a kState value or an errno.
 */
#include "io/streams/FileStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "io/paths/PathConvert.h"
#include "io/paths/TextConvert.h"

namespace Qel {
namespace IO {

FileStream::FileStream(const char* path8) {
    SetPath(path8);
}
FileStream::FileStream(const char16_t* path16) {
    SetPath(path16);
}
FileStream::FileStream(const unsigned int* path32) {
    SetPath(path32);
}

// The copy starts closed with a reference count of 0: sharing the descriptor would make two
// destructors close it.
FileStream::FileStream(const FileStream& other) : IStream() {
    mnUsageHints = other.mnUsageHints;
    SetPath(other.mPath8.c_str());
}

FileStream& FileStream::operator=(const FileStream& other) {
    if (this == &other) return *this;
    // Closing has to come first, because SetPath ignores a new path while a descriptor is open.
    // Close also zeroes the usage hints, so they are copied afterwards.
    Close();
    SetPath(other.mPath8.c_str());
    mnFileHandle = -1;
    mnAccessFlags = 0;
    mnCD = 0;
    mnSharing = 0;
    mnUsageHints = other.mnUsageHints;
    // Close leaves mnState alone on a stream that was not open, so an errno from an earlier failed
    // Open is cleared here.
    mnState = kStateClosed;
    return *this;
}

FileStream::~FileStream() {
    // The qualified name avoids virtual dispatch, which could not reach a derived override at this
    // point anyway.
    FileStream::Close();
}

// The count starts at 0, so a Release at 0 or 1 deletes the object. A stream that was not made
// with new must not get that far.
int FileStream::Release() {
    if (mnRefCount > 1) return --mnRefCount;
    delete this;
    return 0;
}

void FileStream::SetPath(const char* path8) {
    if (mnFileHandle >= 0 || !path8) return;
    mPath8 = path8;
}

void FileStream::SetPath(const char16_t* path16) {
    if (mnFileHandle >= 0 || !path16) return;
    ConvertPath(mPath8, path16);
}

void FileStream::SetPath(const unsigned int* path32) {
    if (mnFileHandle >= 0 || !path32) return;
    ConvertPath(mPath8, path32);
}

// Returns the full length of the path even when it was cut: "/tmp/a" with capacity 4 yields "/tm"
// and 6. In the wider forms below, a stored path that is not valid UTF-8 gives -1, which the cast
// turns into the largest size_t.
size_t FileStream::GetPath(char* path8, size_t capacity) {
    return static_cast<size_t>(Text::Convert(path8, capacity, mPath8.c_str()));
}
size_t FileStream::GetPath(char16_t* path16, size_t capacity) {
    return static_cast<size_t>(Text::Convert(path16, capacity, mPath8.c_str()));
}
size_t FileStream::GetPath(unsigned int* path32, size_t capacity) {
    return static_cast<size_t>(Text::Convert(path32, capacity, mPath8.c_str()));
}

bool FileStream::Open(int accessFlags, int creationDisposition, int sharing, int usageHints) {
    // An open stream reports success and ignores the new arguments; call Close first to change the
    // mode.
    if (mnFileHandle >= 0) return true;
    if (accessFlags == kAccessNone) return false;
    int flags;
    switch (accessFlags) {
        case kAccessWrite:
            flags = O_WRONLY;
            break;
        case kAccessReadWrite:
            flags = O_RDWR;
            break;
        default:
            flags = O_RDONLY;
            break;
    }
    // The default depends on access: a writer creates a missing file but keeps the content of an
    // existing one, a reader needs the file to exist.
    if (creationDisposition == kDispositionDefault)
        creationDisposition = (accessFlags & kAccessWrite) ? kOpenAlways : kOpenExisting;
    switch (creationDisposition) {
        case kCreateNew:
            flags |= O_CREAT | O_EXCL;
            break;
        case kCreateAlways:
            flags |= O_CREAT | O_TRUNC;
            break;
        case kOpenAlways:
            flags |= O_CREAT;
            break;
        case kTruncateExisting:
            flags |= O_TRUNC;
            break;
        default:
            break;
    }
    // Close-on-exec: no process the program starts may inherit the game's open files (the Linux default keeps them).
    int fd = ::open(mPath8.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) {
        mnState = errno;
        return false;
    }
    // Members change after open(2) has succeeded, so a failed attempt leaves just its errno in
    // mnState. mnCD receives the resolved disposition, not kDispositionDefault; sharing and hints
    // are recorded without affecting the open call.
    mnFileHandle = fd;
    mnAccessFlags = accessFlags;
    mnCD = creationDisposition;
    mnSharing = sharing;
    mnUsageHints = usageHints;
    mnState = kStateOk;
    return true;
}

bool FileStream::Close() {
    if (mnFileHandle >= 0) {
        ::close(mnFileHandle);
        mnFileHandle = -1;
        mnAccessFlags = 0;
        mnCD = 0;
        mnSharing = 0;
        mnUsageHints = 0;
        mnState = kStateClosed;
    }
    return true;
}

// Measures by seeking to the end and back, so the shared offset moves for a moment even though the
// method is const. A descriptor that cannot seek, such as a pipe, yields kSizeError.
size_type FileStream::GetSize() const {
    if (mnFileHandle < 0) return kSizeError;
    off_t position = ::lseek(mnFileHandle, 0, SEEK_CUR);
    if (position < 0) {
        mnState = errno;
        return kSizeError;
    }
    off_t end = ::lseek(mnFileHandle, 0, SEEK_END);
    if (end < 0) {
        mnState = errno;
        return kSizeError;
    }
    ::lseek(mnFileHandle, position, SEEK_SET);
    return static_cast<size_type>(end);
}

bool FileStream::SetSize(size_type size) {
    if (mnFileHandle < 0) return false;
    // ftruncate leaves the file offset where it was, so after shrinking it may lie beyond the new
    // end.
    if (::ftruncate(mnFileHandle, static_cast<off_t>(size)) != 0) {
        mnState = errno;
        return false;
    }
    return true;
}

off_type FileStream::GetPosition(PositionType positionType) const {
    // The distance from the current position to itself is 0, which holds for a closed stream too.
    if (positionType == kPositionCurrent) return 0;
    if (mnFileHandle < 0) return -1;
    off_t position = ::lseek(mnFileHandle, 0, SEEK_CUR);
    if (position < 0) return -1;
    // Counted back from the end: offset 10 in a file of 100 bytes gives -90.
    if (positionType == kPositionEnd) return static_cast<off_type>(position - static_cast<off_t>(GetSize()));
    return static_cast<off_type>(position);
}

bool FileStream::SetPosition(off_type position, PositionType positionType) {
    if (mnFileHandle < 0) return false;
    int whence = positionType == kPositionCurrent ? SEEK_CUR : positionType == kPositionEnd ? SEEK_END : SEEK_SET;
    // lseek accepts a target past the end of the file, so the position is not clamped to the size
    // as in FixedMemoryStream.
    if (::lseek(mnFileHandle, position, whence) < 0) {
        mnState = errno;
        return false;
    }
    return true;
}

size_type FileStream::GetAvailable() const {
    off_type r = GetPosition(kPositionEnd);
    if (r == -1) return kSizeError;
    return static_cast<size_type>(-r);
}

size_type FileStream::Read(void* data, size_type size) {
    if (mnFileHandle < 0) return kSizeError;
    // May return fewer bytes than asked for, and 0 at the end of the file; a caller that needs the
    // full amount has to loop.
    ssize_t n = ::read(mnFileHandle, data, size);
    if (n < 0) return kSizeError;
    return static_cast<size_type>(n);
}

bool FileStream::Write(const void* data, size_type size) {
    if (mnFileHandle < 0) return false;
    uint64_t total = 0;
    const char* p = static_cast<const char*>(data);
    bool failed = false;
    // If 10 bytes are asked for and the first call takes 6, the next one starts at p + 6 with 4
    // left. The body runs once even for size 0. Bytes accepted before a failure stay in the file.
    do {
        ssize_t n = ::write(mnFileHandle, p + total, size - total);
        if (n < 0) {
            failed = true;
            break;
        }
        // A write that makes no progress would loop for ever (a full device reports 0 on some systems).
        if (n == 0 && size != 0) {
            failed = true;
            break;
        }
        total += static_cast<uint64_t>(n);
    } while (total < size);
    mnState = failed ? kStateFailed : kStateOk;
    return mnState == kStateOk;
}

}  // namespace IO
}  // namespace Qel
