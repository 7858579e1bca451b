// Time values of the thread package. Every wait and lock of the package takes an absolute time-out on the clock
// of GetThreadTime; only ThreadSleep takes a relative time.
#pragma once

#include <ctime>

namespace Qel::Thread {

// A timespec with millisecond helpers. It adds no field, so it is handed unchanged to nanosleep, clock_gettime
// and pthread_cond_timedwait. The fields are those of the native timespec.
struct ThreadTime : public timespec {
    constexpr ThreadTime() : timespec{0, 0} {}
    constexpr ThreadTime(int seconds, int nanoseconds) : timespec{seconds, nanoseconds} {}
    // A negative count gives negative seconds and nanoseconds (no normalisation).
    constexpr ThreadTime(const long long& milliseconds)  // NOLINT: implicit by design, time-outs are built from counts
        : timespec{0, 0} {
        tv_sec = static_cast<time_t>(milliseconds / 1000);
        tv_nsec = static_cast<long>((milliseconds - static_cast<long long>(tv_sec) * 1000) * 1000000);
    }

    // Adds a millisecond count with at most one carry or borrow of a second, so a normalised time stays
    // normalised: a negative count must not leave a negative nanosecond field, which every wait refuses (a carry
    // alone, without the borrow, would). The whole 64-bit count is taken, not its low 32 bits.
    ThreadTime& operator+=(const long long& milliseconds) {
        tv_sec += static_cast<time_t>(milliseconds / 1000);
        tv_nsec += static_cast<long>((milliseconds % 1000) * 1000000);
        if (tv_nsec > 999999999) {
            tv_sec += 1;
            tv_nsec -= 1000000000;
        } else if (tv_nsec < 0 && tv_sec > 0) {
            tv_sec -= 1;
            tv_nsec += 1000000000;
        }
        return *this;
    }
    // Field-wise subtraction with at most one borrow of a second.
    ThreadTime& operator-=(const ThreadTime& other) {
        tv_sec -= other.tv_sec;
        tv_nsec -= other.tv_nsec;
        if (tv_nsec < 0) {
            tv_sec -= 1;
            tv_nsec += 1000000000;
        }
        return *this;
    }

    friend ThreadTime operator+(const ThreadTime& t, const long long& milliseconds) {
        ThreadTime r(t);
        r += milliseconds;
        return r;
    }
    friend ThreadTime operator-(const ThreadTime& a, const ThreadTime& b) {
        ThreadTime r(a);
        r -= b;
        return r;
    }

    friend bool operator==(const ThreadTime& a, const ThreadTime& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    }
    friend bool operator<(const ThreadTime& a, const ThreadTime& b) {
        return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
    }
    friend bool operator>(const ThreadTime& a, const ThreadTime& b) { return b < a; }
    friend bool operator>=(const ThreadTime& a, const ThreadTime& b) { return !(a < b); }
};

// Recognised by value, never by address. kTimeoutYield is the same value as kTimeoutImmediate: passed to a sleep
// it gives up the processor once. Constant-initialised, so locks taken by static initialisers see them too.
inline constexpr ThreadTime kTimeoutNone(2147483647, 2147483647);
inline constexpr ThreadTime kTimeoutImmediate(0, 0);
inline constexpr ThreadTime kTimeoutYield(0, 0);

// The package's clock: the real-time clock, since pthread_cond_timedwait measures absolute time-outs on it.
ThreadTime GetThreadTime();

}  // namespace Qel::Thread
