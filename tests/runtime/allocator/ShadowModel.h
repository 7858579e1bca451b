// The shadow model that the random differential runs of the special allocators keep beside the allocator under
// test: every live block with its size and a fill pattern derived from its id, kept by address so that an
// overlap with a neighbour shows at once.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <vector>

#include "tests/support/Instrumentation.h"

namespace QvTest {

struct ShadowBlock {
    uintptr_t address = 0;
    size_t size = 0;
    uint32_t id = 0;
};

inline unsigned char ShadowPattern(uint32_t id, size_t i) {
    return static_cast<unsigned char>(((id * 2654435761u) >> 24) ^ (i * 131) ^ (i >> 8));
}

class ShadowModel {
public:
    // Fills the block with its pattern and records it; false (with a failure) when it overlaps a live block.
    bool Add(void* p, size_t size) {
        ShadowBlock b{reinterpret_cast<uintptr_t>(p), size, mNextId++};
        auto next = mBlocks.lower_bound(b.address);
        if (next != mBlocks.end() && size && next->first < b.address + size) {
            ADD_FAILURE() << "block at " << p << " of " << size << " overlaps the one at " << next->first;
            return false;
        }
        if (next != mBlocks.begin()) {
            auto prev = std::prev(next);
            if (prev->second.size && prev->first + prev->second.size > b.address && size) {
                ADD_FAILURE() << "block at " << p << " overlaps the one at " << prev->first;
                return false;
            }
        }
        // Zero-sized blocks may share an address with a real one; they hold nothing to check.
        if (size == 0) return true;
        Fill(b);
        mBlocks[b.address] = b;
        mOrder.push_back(b.address);
        return true;
    }
    void Remove(uintptr_t address) { mBlocks.erase(address); }
    bool Contains(uintptr_t address) const { return mBlocks.count(address) != 0; }
    const ShadowBlock& Get(uintptr_t address) const { return mBlocks.at(address); }
    size_t Size() const { return mBlocks.size(); }
    bool Empty() const { return mBlocks.empty(); }
    void Clear() {
        mBlocks.clear();
        mOrder.clear();
    }
    const std::map<uintptr_t, ShadowBlock>& Blocks() const { return mBlocks; }

    // A random live block (uniform over the live ones); the model must not be empty.
    uintptr_t Pick(std::mt19937_64& rng) {
        for (;;) {
            if (mOrder.size() > 2 * mBlocks.size() + 64) Compact();
            const size_t i = rng() % mOrder.size();
            if (mBlocks.count(mOrder[i])) return mOrder[i];
            mOrder[i] = mOrder.back();
            mOrder.pop_back();
        }
    }

    // Large blocks carry the pattern in their first and last 256 bytes and in every 61st byte between, which
    // shows any overlap or lost copy while keeping million-operation runs quick.
    static size_t NextPatterned(size_t i, size_t size) {
        if (i < 256 || i + 256 >= size) return i + 1;
        const size_t next = i + 61;
        return next + 256 >= size ? size - 256 : next;
    }
    static void Fill(const ShadowBlock& b) {
        unsigned char* p = reinterpret_cast<unsigned char*>(b.address);
        for (size_t i = 0; i < b.size; i = NextPatterned(i, b.size)) p[i] = ShadowPattern(b.id, i);
    }
    // True when the first n bytes still hold the block's pattern.
    static bool Intact(const ShadowBlock& b, size_t n) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(b.address);
        for (size_t i = 0; i < n && i < b.size; i = NextPatterned(i, b.size))
            if (p[i] != ShadowPattern(b.id, i)) return false;
        return true;
    }
    // Every live block intact; the address of the first damaged one, or 0.
    uintptr_t FirstDamaged() const {
        for (const auto& [address, b] : mBlocks)
            if (!Intact(b, b.size)) return address;
        return 0;
    }

private:
    void Compact() {
        std::vector<uintptr_t> live;
        live.reserve(mBlocks.size());
        for (const auto& entry : mBlocks) live.push_back(entry.first);
        mOrder.swap(live);
    }

    std::map<uintptr_t, ShadowBlock> mBlocks;
    std::vector<uintptr_t> mOrder;
    uint32_t mNextId = 1;
};

// The number of operations of a million-operation run: AddressSanitizer runs a fifth of it, and ThreadSanitizer
// and memcheck a twentieth. The runs are one thread's, where ThreadSanitizer has nothing to find, and memcheck
// looks for reads of unset bytes: the first fifty thousand operations draw every kind of operation, size and
// alignment thousands of times, and the plain and AddressSanitizer builds go on through the later phases.
inline size_t MillionOperations() {
    return qv_test::OperationsFor(1000000, 200000, 50000, 50000);
}

}  // namespace QvTest
