#pragma once
// What watches this test program: nothing, AddressSanitizer, ThreadSanitizer, or memcheck (valgrind, found at
// run time). Randomised tests draw fewer operations where a watcher slows their loops many times over; the
// draws are the same generator's first ones, so a shorter run is the start of the plain build's run, which
// keeps the full count.

#include <cstddef>

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif

namespace qv_test {

enum class Watcher { None, AddressSanitizer, ThreadSanitizer, Memcheck };

inline Watcher CurrentWatcher() {
#if defined(QV_SANITIZER_THREAD)
    return Watcher::ThreadSanitizer;
#elif defined(QV_SANITIZER_ADDRESS)
    return Watcher::AddressSanitizer;
#else
#if defined(RUNNING_ON_VALGRIND)
    if (RUNNING_ON_VALGRIND) return Watcher::Memcheck;
#endif
    return Watcher::None;
#endif
}

// The operation count for this build: `plain` unwatched, and the given counts under each watcher.
inline size_t OperationsFor(size_t plain, size_t address, size_t thread, size_t memcheck) {
    switch (CurrentWatcher()) {
        case Watcher::AddressSanitizer:
            return address;
        case Watcher::ThreadSanitizer:
            return thread;
        case Watcher::Memcheck:
            return memcheck;
        case Watcher::None:
            break;
    }
    return plain;
}

}  // namespace qv_test
