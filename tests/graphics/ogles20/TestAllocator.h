// An allocator for the shadow tests: counts what is live, so a test can see that everything came back, and can
// be told to refuse from the n-th request on. New blocks are filled with a pattern, as fresh memory holds garbage;
// a free of anything it did not hand out is counted, not passed on.
#pragma once

#include <cstdlib>
#include <cstring>
#include <map>

#include "runtime/allocator/ICoreAllocator.h"

namespace Testing {

class TestAllocator : public Qel::Allocator::ICoreAllocator {
public:
    ~TestAllocator() override {
        for (auto& [p, size] : m_live) std::free(p);
    }
    void* Alloc(size_t size, const char*, unsigned) override { return Alloc(size, nullptr, 0, 16, 0); }
    void* Alloc(size_t size, const char*, unsigned, unsigned alignment, unsigned) override {
        ++requests;
        if (failFrom >= 0 && requests > failFrom) return nullptr;
        void* p = std::aligned_alloc(alignment < 16 ? 16 : alignment, (size + 15) & ~size_t(15));
        if (!p) return nullptr;
        std::memset(p, 0xA5, size);
        m_live[p] = size;
        return p;
    }
    void Free(void* p, size_t) override {
        if (!p) return;
        if (m_live.erase(p) == 0) {
            ++strayFrees;
            return;
        }
        std::free(p);
    }

    size_t Live() const { return m_live.size(); }
    int requests = 0;
    int failFrom = -1;  // refuse every request after this many; -1: never
    int strayFrees = 0;

private:
    std::map<void*, size_t> m_live;
};

}  // namespace Testing
