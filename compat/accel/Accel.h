// The tablet's accelerometer device "/dev/accel", opened, read and controlled like the real one.
//
// Linux has no such device. Opening "/dev/accel" gives one of:
//   - QUORVANE_ACCEL_FILE=<path>: a recording of 32-byte records (x, y, z, orientation code as little-endian
//     doubles); each read hands out the next record and 0 at the end; a trailing partial record is handed out
//     short, as a driver would on a torn read.
//   - QUORVANE_ACCEL=none: no device (the open fails with ENOENT).
//   - otherwise a device lying flat at rest, face up: (0, 0, -9.80665) with orientation code 4 on every read.
// Any other path is opened as an ordinary file.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

extern "C" {

// Device control commands of the accelerometer class (class 5).
constexpr int kAccelDcmdSetPeriod = static_cast<int>(0x80080501u);  // 8 bytes to the device: word 1 = period ms (float)
constexpr int kAccelDcmdCapability = 0x40080503;  // 8 bytes from the device: word 1 = 1.0f when present

constexpr const char* kAccelDevicePath = "/dev/accel";
constexpr size_t kAccelRecordSize = 32;

int accel_open(const char* path, int flags);
ssize_t accel_read(int fd, void* buffer, size_t size);
// 0 on success, else an errno value (EBADF, EINVAL, ENOTTY).
int accel_devctl(int fd, int dcmd, void* data, size_t size, int* info);
int accel_close(int fd);

// The period the device was last given (0 before any); for tests.
float accel_last_period(int fd);
}
