// A core allocator over malloc that counts its calls, to see where package objects take their memory.
#pragma once

#include <atomic>
#include <cstdlib>

#include "runtime/allocator/ICoreAllocator.h"

namespace QvTest {

class CountingAllocator : public Qel::Allocator::ICoreAllocator {
public:
    void* Alloc(size_t size, const char*, unsigned) override {
        ++mAllocs;
        return std::malloc(size);
    }
    void* Alloc(size_t size, const char* name, unsigned flags, unsigned, unsigned) override {
        return Alloc(size, name, flags);
    }
    void Free(void* p, size_t) override {
        if (!p) return;
        ++mFrees;
        std::free(p);
    }
    std::atomic<int> mAllocs{0};
    std::atomic<int> mFrees{0};
};

}  // namespace QvTest
