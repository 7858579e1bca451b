// What the file-system tests share: a manager over a counting allocator in a temporary folder, a gate that holds
// the device thread inside a read until the test lets it go (so that a queue can be filled in a known order),
// and a recorder of profiler events.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "audio/filesys/AsyncOp.h"
#include "audio/filesys/Manager.h"
#include "audio/filesys/Profiler.h"
#include "runtime/thread/ThreadTime.h"
#include "tests/audio/support/TestAllocator.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempFolder.h"

namespace fs_test {

namespace fs = vx::core::filesys;

// An absolute time-out this many milliseconds from now.
inline Qel::Thread::ThreadTime In(long long ms) {
    return Qel::Thread::GetThreadTime() + ms;
}

// Holds the device thread in the driver's read of any file whose path contains the gate's text, once, until
// Open(); the injection function then lets the read through.
class Gate {
public:
    static Gate& Instance() {
        static Gate g;
        return g;
    }
    void Arm(const std::string& pathPart) {
        std::lock_guard<std::mutex> lock(mMutex);
        mPart = pathPart;
        mArmed = true;
        mHeld = false;
        mOpen = false;
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mMutex);
        mOpen = true;
        mCondition.notify_all();
    }
    bool Held() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mHeld;
    }
    static bool Injection(fs::DeviceDriver*, const char* path) {
        Gate& g = Instance();
        std::unique_lock<std::mutex> lock(g.mMutex);
        if (g.mArmed && std::strstr(path, g.mPart.c_str())) {
            g.mArmed = false;
            g.mHeld = true;
            g.mCondition.notify_all();
            g.mCondition.wait_for(lock, std::chrono::seconds(30), [&] { return g.mOpen; });
        }
        return true;
    }

private:
    std::mutex mMutex;
    std::condition_variable mCondition;
    std::string mPart;
    bool mArmed = false;
    bool mHeld = false;
    bool mOpen = false;
};

struct Event {
    fs::ProfilerEvent event;
    std::string device;
    void* context;
    uint64_t remaining = 0;  // read steps
    int32_t handle = 0;      // open completions
    void* fileHandle = nullptr;
};

class Recorder : public fs::FileSysProfiler {
public:
    void Callback(fs::ProfilerEvent event, const char* deviceName, void* payload, void* context) override {
        Event e{event, deviceName ? deviceName : "(null)", context};
        if (event == fs::kEventReadStart)
            e.remaining = static_cast<fs::ProfilerEventReadOrWriteStruct*>(payload)->remaining;
        if (event == fs::kEventOpenComplete) {
            auto* r = static_cast<fs::ProfilerEventOpenCompleteStruct*>(payload);
            e.handle = r->handle;
            e.fileHandle = r->fileHandle;
        }
        if (event == fs::kEventStreamFileOpen)
            lastStreamName = static_cast<fs::StreamFileOpenStruct*>(payload)->fileName;
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(e);
    }
    std::vector<Event> Of(fs::ProfilerEvent kind) {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<Event> r;
        for (const Event& e : events)
            if (e.event == kind) r.push_back(e);
        return r;
    }
    std::mutex mutex;
    std::vector<Event> events;
    std::string lastStreamName;
};

// Error-handler calls, recorded, with the answer the test chose.
struct HandlerLog {
    struct Call {
        int error;
        unsigned operation;
        std::string path;
    };
    static HandlerLog& Instance() {
        static HandlerLog h;
        return h;
    }
    static bool Record(int error, unsigned operation, fs::DeviceDriver*, const char* path) {
        HandlerLog& h = Instance();
        std::lock_guard<std::mutex> lock(h.mutex);
        h.calls.push_back({error, operation, path ? path : ""});
        return false;
    }
    std::vector<Call> Calls() {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex);
        calls.clear();
    }
    std::mutex mutex;
    std::vector<Call> calls;
};

class FsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        manager = fs::Manager::CreateInstance(fs::Manager::Options(&allocator));
        ASSERT_NE(manager, nullptr);
        HandlerLog::Instance().Clear();
    }
    void TearDown() override {
        fs::Manager::DestroyInstance();
        EXPECT_EQ(allocator.LiveBlocks(), 0) << "the manager left blocks behind";
    }
    std::string Path(const std::string& relative) const { return folder / relative; }
    bool Write(const std::string& relative, const std::string& bytes) const { return folder.Write(relative, bytes); }

    // Opens by one asynchronous open and waits; null on failure.
    fs::Handle* OpenFile(const std::string& name, unsigned flags = 0) {
        fs::AsyncOp op;
        op.Open(name.c_str(), flags, nullptr, nullptr, 0);
        op.Wait();
        return op.GetResultHandle();
    }
    void CloseFile(fs::Handle* h) {
        fs::AsyncOp op;
        op.Close(h, nullptr, nullptr, 0);
        op.Wait();
    }

    QvTest::TestAllocator allocator;
    qv_test::TempFolder folder{"qv-fs"};
    fs::Manager* manager = nullptr;
};

}  // namespace fs_test
