/*
 * Reads a whole regular file into a malloc'd buffer in the constructor. The members are set only
 * after the last byte has arrived, so each failure path leaves the object closed.
 */
#include "compat/pvrtex/PVRTResourceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "runtime/trace/Log.h"

namespace {

// A function-local static is built on first use, so a static object in another file can already
// read or set the path during start-up.
std::string& ReadPath() {
    static std::string path;
    return path;
}

}  // namespace

void CPVRTResourceFile::SetReadPath(const char* path) {
    ReadPath() = path ? path : "";
}

const char* CPVRTResourceFile::GetReadPath() {
    return ReadPath().c_str();
}

CPVRTResourceFile::CPVRTResourceFile(const char* fileName) {
    // Plain concatenation: "res/" and "a.pvr" open "res/a.pvr". A null name leaves just the
    // folder, which the regular-file test below refuses.
    const std::string path = ReadPath() + (fileName ? fileName : "");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Qel::Log::Error("pvrtex: cannot open %s: %s", path.c_str(), std::strerror(errno));
        return;
    }
    struct stat st;
    const bool statted = ::fstat(fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        Qel::Log::Error("pvrtex: cannot read %s: %s", path.c_str(),
                        statted ? "not a regular file" : std::strerror(errno));
        ::close(fd);
        return;
    }
    const size_t size = size_t(st.st_size);
    // The spare byte holds the terminator and keeps the buffer non-null for an empty file, which
    // therefore counts as open with size 0.
    char* data = static_cast<char*>(std::malloc(size + 1));
    if (!data) {
        Qel::Log::Error("pvrtex: cannot read %s: %s", path.c_str(), std::strerror(ENOMEM));
        ::close(fd);
        return;
    }
    size_t done = 0;
    // One read may deliver less than asked for, so the loop continues from done; a signal merely
    // repeats the read.
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    const int error = errno;
    ::close(fd);
    if (done != size) {
        Qel::Log::Error("pvrtex: cannot read %s: %s", path.c_str(),
                        done < size && error ? std::strerror(error) : "the file is shorter than its size");
        std::free(data);
        return;
    }
    data[size] = 0;
    m_data = data;
    m_size = size;
}

CPVRTResourceFile::~CPVRTResourceFile() {
    Close();
}

// May be called repeatedly: the reset pointer makes the destructor's later free a no-op.
void CPVRTResourceFile::Close() {
    std::free(m_data);
    m_data = nullptr;
    m_size = 0;
}
