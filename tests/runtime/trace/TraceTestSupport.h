// Test support for the trace package: an allocator that records every block, and stdout capture.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/allocator/ICoreAllocator.h"
#include "runtime/trace/Trace.h"

namespace QvTest {

class RecordingAllocator : public Qel::Allocator::ICoreAllocator {
public:
    struct Block {
        void* p;
        size_t size;
        std::string name;
        unsigned alignment;
        unsigned offset;
    };

    void* Alloc(size_t size, const char* name, unsigned flags) override { return Alloc(size, name, flags, 16, 0); }
    void* Alloc(size_t size, const char* name, unsigned, unsigned alignment, unsigned offset) override {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mbFail) return nullptr;
        // Room for the offset so that (p + offset) meets the alignment.
        const size_t a = alignment < 16 ? 16 : alignment;
        char* raw = static_cast<char*>(std::aligned_alloc(a, ((size + offset + a) + a - 1) & ~(a - 1)));
        char* p = raw + ((a - offset % a) % a);
        mRaw.push_back({p, raw});
        mAllocs.push_back({p, size, name ? name : "", alignment, offset});
        return p;
    }
    void Free(void* p, size_t) override {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!p) return;
        mFrees.push_back(p);
        for (auto it = mRaw.begin(); it != mRaw.end(); ++it) {
            if (it->first == p) {
                std::free(it->second);
                mRaw.erase(it);
                return;
            }
        }
        ADD_FAILURE() << "freed a block this allocator never gave";
    }

    std::vector<std::string> Names() {
        std::lock_guard<std::mutex> lock(mMutex);
        std::vector<std::string> names;
        for (const Block& b : mAllocs) names.push_back(b.name);
        return names;
    }
    size_t LiveCount() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mRaw.size();
    }

    std::mutex mMutex;
    std::vector<Block> mAllocs;
    std::vector<void*> mFrees;
    std::vector<std::pair<void*, char*>> mRaw;
    bool mbFail = false;
};

// A test owns its process (ctest runs each alone): the package allocator is set before the first use.
// The allocator is never destroyed: the package's objects may live until the process exits.
class TraceTest : public ::testing::Test {
protected:
    TraceTest() : mAllocator(*new RecordingAllocator) {}
    void SetUp() override { Qel::Trace::SetAllocator(&mAllocator); }
    RecordingAllocator& mAllocator;
};

// The same with the default tracer already made, as the application's start-up hook does.
class TracingTest : public TraceTest {
protected:
    void SetUp() override {
        TraceTest::SetUp();
        ASSERT_NE(Qel::Trace::GetTracer(), nullptr);
    }
};

inline Qel::Trace::ReportingLocation Here(const char* file = "a", int line = 12, const char* function = "f") {
    return Qel::Trace::ReportingLocation(file, line, function);
}

}  // namespace QvTest
