// A core allocator over malloc that counts live blocks and remembers the names it was given (thread-safe).
#pragma once

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "runtime/allocator/ICoreAllocator.h"

namespace QvTest {

class CountingAllocator : public Qel::Allocator::ICoreAllocator {
public:
    void* Alloc(size_t size, const char* name, unsigned flags) override { return Alloc(size, name, flags, 16, 0); }
    // The short overload ends here too, with an alignment of 16.
    void* Alloc(size_t size, const char* name, unsigned, unsigned alignment, unsigned) override {
        // Fails one allocation, then clears itself; the failed one is not counted.
        if (failNext) {
            failNext = false;
            return nullptr;
        }
        void* memory = nullptr;
        // posix_memalign accepts no alignment below the size of a pointer, so smaller ones are
        // raised. A size of 0 asks for one byte, so that it still gives a block of its own.
        if (posix_memalign(&memory, alignment < sizeof(void*) ? sizeof(void*) : alignment, size ? size : 1) != 0)
            return nullptr;
        ++live;
        ++total;
        if (name) {
            // Guards only the map; the counters are atomic.
            std::lock_guard<std::mutex> lock(namesMutex);
            names[name]++;
        }
        return memory;
    }
    void Free(void* pointer, size_t) override {
        // Null was never counted, so it must not lower live.
        if (!pointer) return;
        --live;
        free(pointer);
    }

    std::atomic<long> live{0};
    std::atomic<long> total{0};
    std::atomic<bool> failNext{false};
    std::mutex namesMutex;
    std::map<std::string, int> names;
};

}  // namespace QvTest
