// A core allocator over the C heap for the audio tests: it honours the alignment, counts calls and bytes, can be
// told to refuse requests, and remembers the last request, so tests can see how the audio code takes memory.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "runtime/allocator/ICoreAllocator.h"

namespace QvTest {

// Granted blocks are kept in mLive with their requested size, and Free, LiveBlocks and the
// destructor work from that map. The counters and the map are guarded by mMutex, so several
// threads may allocate and free at once.
class TestAllocator : public Qel::Allocator::ICoreAllocator {
public:
    void* Alloc(size_t size, const char* name, unsigned flags) override { return Alloc(size, name, flags, 16, 0); }
    void* Alloc(size_t size, const char* name, unsigned, unsigned alignment, unsigned) override {
        std::lock_guard<std::mutex> lock(mMutex);
        // Noted before the refusal check, so a refused request shows in LastSize, LastAlignment
        // and LastName too. The name is kept as a pointer, not copied.
        mLastSize = size;
        mLastAlignment = alignment;
        mLastName = name;
        if (mRefuseAll || (mRefuseAfter >= 0 && mAllocs >= mRefuseAfter)) {
            ++mRefused;
            return nullptr;
        }
        if (alignment < 16) alignment = 16;
        // aligned_alloc wants a multiple of the alignment: 20 bytes at 16 become 32. A request for
        // 0 bytes takes one alignment unit, so it still yields a block that has to be freed.
        const size_t rounded = (size + alignment - 1) / alignment * alignment;
        void* p = std::aligned_alloc(alignment, rounded ? rounded : alignment);
        if (!p) return nullptr;
        ++mAllocs;
        mLive[p] = size;
        mLiveBytes += size;
        return p;
    }
    void Free(void* p, size_t) override {
        if (!p) return;
        std::lock_guard<std::mutex> lock(mMutex);
        auto it = mLive.find(p);
        // A pointer not in mLive, such as one freed twice, is counted and left alone, so the test
        // can report it instead of upsetting the heap.
        if (it == mLive.end()) {
            ++mBadFrees;
            return;
        }
        mLiveBytes -= it->second;
        mLive.erase(it);
        ++mFrees;
        std::free(p);
    }

    long Allocs() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mAllocs;
    }
    long Frees() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mFrees;
    }
    long LiveBlocks() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return static_cast<long>(mLive.size());
    }
    long BadFrees() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mBadFrees;
    }
    size_t LastSize() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLastSize;
    }
    unsigned LastAlignment() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLastAlignment;
    }
    const char* LastName() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLastName;
    }
    // Refuses every request from now on (or only after n more granted ones).
    void RefuseAll(bool b) {
        std::lock_guard<std::mutex> lock(mMutex);
        mRefuseAll = b;
    }
    void RefuseAfter(long n) {
        std::lock_guard<std::mutex> lock(mMutex);
        // A limit on mAllocs, which counts granted requests only: with 5 granted, RefuseAfter(2)
        // sets 7, so two more pass and later ones are refused. A negative n lifts the limit.
        mRefuseAfter = n < 0 ? -1 : mAllocs + n;
    }
    long Refused() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mRefused;
    }

    ~TestAllocator() override {
        // Returns blocks that were never freed; a LiveBlocks check has to come before this.
        for (auto& [p, size] : mLive) std::free(p);
    }

private:
    mutable std::mutex mMutex;
    std::unordered_map<void*, size_t> mLive;
    long mAllocs = 0;
    long mFrees = 0;
    long mBadFrees = 0;
    long mRefused = 0;
    long mRefuseAfter = -1;
    bool mRefuseAll = false;
    size_t mLiveBytes = 0;
    size_t mLastSize = 0;
    unsigned mLastAlignment = 0;
    const char* mLastName = nullptr;
};

}  // namespace QvTest
