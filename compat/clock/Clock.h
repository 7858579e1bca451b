// The free-running cycle counter and its published rate.
//
// On the tablet these come from the kernel's cycle counter and the system page. Here the counter is the
// 64-bit monotonic clock in nanoseconds, so the rate is a constant 1e9 cycles per second and the reading
// never wraps in the life of a process.
#pragma once

#include <cstdint>

extern "C" {

// Cycles since an arbitrary origin (boot), never going backwards. Never 0.
uint64_t ClockCycles(void);

// The time entry of the system page: the counter's rate.
struct qtime_entry {
    uint64_t cycles_per_sec;
};

struct syspage_entry {
    struct qtime_entry qtime;
};

// The process's system page; set before any static initialiser can run.
extern const struct syspage_entry* _syspage_ptr;

}  // extern "C"
