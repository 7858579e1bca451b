/*
 * Stands in for an accelerometer driver by giving out real file descriptors and remembering, in a
 * process-wide table keyed by descriptor, which of them are the sensor. accel_open adds an entry,
 * and read and devctl look it up to choose between sensor behaviour and that of an ordinary file.
 * accel_close removes the entry.
 */
#include "compat/accel/Accel.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace {

struct AccelDevice {
    bool resting = true;  // the flat device; otherwise records come from the fd's file
    float periodMs = 0.0f;
};

// Guards gDevices, which all the functions below may use from different threads.
std::mutex gMutex;
std::map<int, AccelDevice> gDevices;

void WriteRestingRecord(unsigned char* record) {
    const double values[4] = {0.0, 0.0, -9.80665, 4.0};
    memcpy(record, values, sizeof(values));
}

}  // namespace

extern "C" {

int accel_open(const char* path, int flags) {
    if (!path) {
        errno = EINVAL;
        return -1;
    }
    if (strcmp(path, kAccelDevicePath) != 0) return open(path, flags);
    const char* mode = getenv("QUORVANE_ACCEL");
    if (mode && strcmp(mode, "none") == 0) {
        errno = ENOENT;
        return -1;
    }
    const char* file = getenv("QUORVANE_ACCEL_FILE");
    AccelDevice device;
    int fd;
    if (file && *file) {
        fd = open(file, O_RDONLY | O_CLOEXEC);
        device.resting = false;
    } else {
        // The resting device needs no data, but /dev/null gives it a descriptor number that
        // nothing else in the process holds and that close can release.
        fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) return -1;
    std::lock_guard<std::mutex> lock(gMutex);
    gDevices[fd] = device;
    return fd;
}

ssize_t accel_read(int fd, void* buffer, size_t size) {
    bool resting;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        auto found = gDevices.find(fd);
        // Descriptors outside the table belong to ordinary files and are read without the
        // one-record limit.
        if (found == gDevices.end()) return read(fd, buffer, size);
        resting = found->second.resting;
    }
    if (!buffer) {
        errno = EFAULT;
        return -1;
    }
    if (resting) {
        unsigned char record[kAccelRecordSize];
        WriteRestingRecord(record);
        // A buffer smaller than a record gets its first bytes: size 8 yields only x.
        size_t count = size < kAccelRecordSize ? size : kAccelRecordSize;
        memcpy(buffer, record, count);
        return static_cast<ssize_t>(count);
    }
    // One record per read, as the driver hands out one sample at a time.
    return read(fd, buffer, size < kAccelRecordSize ? size : kAccelRecordSize);
}

int accel_devctl(int fd, int dcmd, void* data, size_t size, int* info) {
    if (info) *info = 0;
    std::lock_guard<std::mutex> lock(gMutex);
    auto found = gDevices.find(fd);
    // A negative descriptor is a bad one, while any other unknown descriptor is taken as something
    // that is not this device.
    if (found == gDevices.end()) return fd < 0 ? EBADF : ENOTTY;
    if (!data || size < 8) return EINVAL;
    unsigned char* bytes = static_cast<unsigned char*>(data);
    if (dcmd == kAccelDcmdSetPeriod) {
        float period;
        memcpy(&period, bytes + 4, sizeof(period));
        found->second.periodMs = period;
        return 0;
    }
    if (dcmd == kAccelDcmdCapability) {
        const float present = 1.0f;
        memset(bytes, 0, 4);
        memcpy(bytes + 4, &present, sizeof(present));
        return 0;
    }
    return ENOTTY;
}

int accel_close(int fd) {
    {
        std::lock_guard<std::mutex> lock(gMutex);
        // The entry goes before the descriptor is closed. After close the number can be reused at
        // once by another thread's accel_open, and a late erase would remove that new entry.
        gDevices.erase(fd);
    }
    return close(fd);
}

float accel_last_period(int fd) {
    std::lock_guard<std::mutex> lock(gMutex);
    auto found = gDevices.find(fd);
    return found == gDevices.end() ? 0.0f : found->second.periodMs;
}
}
