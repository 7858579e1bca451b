// The manager: its two devices, the search-path text, the working directory, the hooks and the profiler, and an
// allocator that refuses.
#include <unistd.h>

#include <string>

#include "audio/filesys/Device.h"
#include "audio/filesys/DeviceDriver.h"
#include "audio/filesys/Handle.h"
#include "audio/filesys/Manager.h"
#include "audio/filesys/Profiler.h"
#include "tests/audio/filesys/FsFixture.h"

namespace fs_test {
namespace {

// Checks which device serves a path, how the search path and the working directory are stored, how
// errors are retried and what the profiler is told. The base fixture creates the one manager
// instance before each test, destroys it afterwards and then requires its allocator to hold no
// live block. A test that destroys the instance itself creates another before it ends and stores
// it in manager again. The device list holds the null device first and the POSIX device after it,
// which several tests use to reach the second one.
std::string SearchPath(fs::Manager* m) {
    // GetSearchPath writes nothing into a buffer that is too small, so the joined text and its
    // terminator must fit in these 4096 bytes.
    char buffer[4096];
    m->GetSearchPath(buffer, sizeof(buffer));
    return buffer;
}

using FsManager = FsTest;

TEST_F(FsManager, StartsWithTheNullAndPosixDevicesAndTheWorkingDirectory) {
    const fs::List<fs::Device>& devices = manager->GetDeviceList();
    ASSERT_EQ(devices.Size(), 2u);
    fs::Device* null = devices.Front();
    fs::Device* posix = fs::List<fs::Device>::Next(null);
    EXPECT_EQ(null, manager->GetNullDevice());
    EXPECT_STREQ(null->GetDriver()->GetName(), "null:");
    EXPECT_STREQ(posix->GetDriver()->GetName(), "/");
    char cwd[256];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    EXPECT_EQ(SearchPath(manager), cwd);
    EXPECT_STREQ(manager->GetCWD(), cwd);
    EXPECT_EQ(allocator.LastName(), std::string("vx::core::filesystem::Manager::Allocate"));
    EXPECT_GE(allocator.LastAlignment(), alignof(std::max_align_t)) << "the blocks hold pointers and 64-bit counts";
}

TEST_F(FsManager, DeviceLookupByNameAndRoot) {
    fs::Device* posix = fs::List<fs::Device>::Next(manager->GetNullDevice());
    struct Case {
        const char* path;
        fs::Device* device;
    } cases[] = {
        {"null:x", manager->GetNullDevice()},
        {"NULL:x", manager->GetNullDevice()},  // roots compare without regard to case
        {"/a/b", posix},
        {"./a", posix},
        {"a/b", manager->GetNullDevice()},
        {"nosuchdevice:x", nullptr},
        // A prefix longer than 15 characters is cut to 15, which names no root.
        {"averyveryverylongdevice:x", nullptr},
    };
    // Without an output buffer the text is judged as it stands, so "a/b", which has no root, falls
    // to the null device, while "./a" already belongs to the POSIX one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fs::Device::GetInstance(c.path, nullptr), c.device);
    }
    // With a buffer the same "a/b" is first made absolute from the working directory, which moves
    // it to the POSIX device; a leading "./" is dropped on the way.
    char full[256];
    EXPECT_EQ(fs::Device::GetInstance("a/b", full), posix);
    EXPECT_EQ(std::string(full), std::string(manager->GetCWD()) + "/a/b");
    EXPECT_EQ(fs::Device::GetInstance("./a/b", full), posix);
    EXPECT_EQ(std::string(full), std::string(manager->GetCWD()) + "/a/b");
    // An absolute form that does not fit the buffer is no lookup at all.
    char small[8];
    // Eight bytes hold seven characters, and "/a/b" takes four of them, so a working directory of
    // more than three characters overflows.
    EXPECT_EQ(fs::Device::GetInstance("a/b", small, sizeof(small)), nullptr);
}

TEST_F(FsManager, DeviceThreadsAskForPriorityTwoAndRunWithoutRealTimeRights) {
    EXPECT_EQ(fs::Manager::Options(&allocator).mThreadParameters.mnPriority, 2);
    ASSERT_TRUE(Write("f", "x"));
    fs::AsyncOp op;
    op.Open(Path("f").c_str(), 0, nullptr, nullptr, 0);
    // Waiting for a finished open ensures that the device thread has run before its priority is
    // read.
    ASSERT_EQ(op.Wait(), 1);
    const Qel::Thread::Thread* thread = manager->GetThread("/");
    ASSERT_NE(thread, nullptr);
    // 2 where the process may schedule in real time, 0 (time-sharing) where it may not; the open ran either way.
    const int priority = thread->GetPriority();
    EXPECT_TRUE(priority == 2 || priority == 0) << priority;
    fs::AsyncOp close;
    close.Close(op.GetResultHandle(), nullptr, nullptr, 0);
    EXPECT_EQ(close.Wait(), 1);
}

TEST_F(FsManager, SearchPathText) {
    EXPECT_TRUE(manager->SetSearchPath("a/;b\\;c"));
    EXPECT_EQ(SearchPath(manager), "a;b;c");
    EXPECT_EQ(manager->GetSearchPathList().Size(), 3u);
    EXPECT_TRUE(manager->SetSearchPath("/"));
    EXPECT_EQ(SearchPath(manager), "/") << "a location of one character keeps its separator";
    EXPECT_TRUE(manager->SetSearchPath("a;b;"));
    EXPECT_EQ(manager->GetSearchPathList().Size(), 3u) << "the empty last location is kept";

    manager->SetSearchPath("abc;de");
    // The size asked for counts the terminator: six characters and one byte make 7. A successful
    // call returns the length without it, 6, so a result not below the buffer size means that
    // nothing was written.
    const unsigned needed = manager->GetSearchPath(nullptr, 0);
    EXPECT_EQ(needed, 7u);
    char exact[7];
    EXPECT_EQ(manager->GetSearchPath(exact, needed), needed - 1);
    EXPECT_STREQ(exact, "abc;de");
    char shortBuffer[6] = "xxxxx";
    EXPECT_EQ(manager->GetSearchPath(shortBuffer, needed - 1), needed);
    EXPECT_STREQ(shortBuffer, "xxxxx") << "nothing is written into a buffer that is too small";

    // Short paths leave the maximum at 4096; 3000 + 1 + 2000 characters and the terminator raise
    // it to 5002.
    EXPECT_EQ(manager->GetMaxSearchPathLength(), 4096u);
    manager->SetSearchPath((std::string(3000, 'a') + ";" + std::string(2000, 'b')).c_str());
    EXPECT_EQ(manager->GetMaxSearchPathLength(), 5002u);
}

TEST_F(FsManager, LocationsAreFoundByTheirStoredText) {
    manager->SetSearchPath("a/;b");
    EXPECT_FALSE(manager->RemoveSearchLocation("a/")) << "stored as \"a\"";
    EXPECT_TRUE(manager->RemoveSearchLocation("a"));
    EXPECT_EQ(SearchPath(manager), "b");
    // A second argument of 1 adds at the front and 0 at the back. The empty location is ignored
    // here, although SetSearchPath keeps one, and an insertion before an unknown location changes
    // nothing: "b" becomes "front;b", then "front;b;back" and last "front;mid;b;back".
    manager->AddSearchLocation("front", 1);
    manager->AddSearchLocation("back", 0);
    manager->AddSearchLocation("", 1);
    manager->InsertSearchLocationBefore("mid", "b");
    manager->InsertSearchLocationBefore("lost", "absent");
    EXPECT_EQ(SearchPath(manager), "front;mid;b;back");
}

TEST_F(FsManager, UnregisteringADeviceRemovesOnlyItsFirstLocation) {
    const std::string a = Path("a"), b = Path("b");
    manager->SetSearchPath((a + ";null:;" + b).c_str());
    fs::Device* posix = fs::List<fs::Device>::Next(manager->GetNullDevice());
    EXPECT_TRUE(manager->UnregisterDevice(posix));
    EXPECT_EQ(SearchPath(manager), "null:;" + b);
    EXPECT_FALSE(posix->IsRegistered());
    EXPECT_EQ(posix->GetDriver(), nullptr);
    EXPECT_EQ(fs::Device::GetInstance("/a", nullptr), nullptr) << "a device without a driver serves nothing";
    fs::Device stranger(&fs::NullFileDriverInst, 0);
    EXPECT_FALSE(manager->UnregisterDevice(&stranger));
}

TEST_F(FsManager, WorkingDirectoryIsNeverCut) {
    EXPECT_TRUE(manager->SetCWD("/tmp"));
    // One slash and 255 letters are 256 characters, 257 bytes with the terminator; the call fails
    // and the earlier directory stays whole.
    EXPECT_FALSE(manager->SetCWD(("/" + std::string(255, 'x')).c_str()));
    EXPECT_STREQ(manager->GetCWD(), "/tmp");
}

TEST_F(FsManager, DefaultErrorHandlerRetriesOnlyTransientErrorsAFewTimes) {
    struct Case {
        int error;
        int trueAnswers;
    } cases[] = {{EINTR, 3}, {EAGAIN, 3}, {EIO, 0}, {ENOSPC, 0}, {ENOENT, 0}, {0, 0}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Starts a fresh retry count; without it EAGAIN would find the three retries already spent
        // by EINTR.
        fs::Manager::BeginDriverCall();
        int answers = 0;
        for (int i = 0; i < 10; ++i)
            answers += fs::Manager::DefaultErrorHandler(c.error, fs::kErrorOpRead, nullptr, "f");
        EXPECT_EQ(answers, c.trueAnswers);
    }
    fs::Manager::BeginDriverCall();
    EXPECT_TRUE(fs::Manager::DefaultErrorHandler(EAGAIN, fs::kErrorOpWrite, nullptr, "f")) << "counted per call";
}

TEST_F(FsManager, AnAllocatorThatRefusesFailsTheCreationOrTheOperation) {
    // The fixture's instance has to go first, as there is one at a time; manager must not be used
    // until the last line sets it again.
    fs::Manager::DestroyInstance();
    QvTest::TestAllocator refusing;
    // Every point of the creation that allocates fails it cleanly, never a crash.
    for (long granted = 0; granted < 12; ++granted) {
        SCOPED_TRACE(granted);
        refusing.RefuseAfter(granted);
        fs::Manager* m = fs::Manager::CreateInstance(fs::Manager::Options(&refusing));
        // Larger grants may be enough for a whole creation, so a success is undone here and both
        // outcomes meet the same two checks.
        if (m) fs::Manager::DestroyInstance();
        EXPECT_EQ(fs::Manager::GetInstance(), nullptr);
        EXPECT_EQ(refusing.LiveBlocks(), 0);
    }
    refusing.RefuseAfter(-1);
    ASSERT_NE(fs::Manager::CreateInstance(fs::Manager::Options(&refusing)), nullptr);
    ASSERT_TRUE(Write("f", "data"));
    refusing.RefuseAll(true);
    fs::AsyncOp open;
    open.Open(Path("f").c_str(), 0, nullptr, nullptr, 0);
    EXPECT_EQ(open.Wait(), -2) << "no handle could be allocated";
    EXPECT_EQ(open.GetResultHandle(), nullptr);
    EXPECT_FALSE(fs::Manager::GetInstance()->SetSearchPath("a;b"));
    refusing.RefuseAll(false);
    // The instance must be gone before refusing leaves scope, since it holds blocks from that
    // allocator.
    fs::Manager::DestroyInstance();
    EXPECT_EQ(refusing.LiveBlocks(), 0);
    manager = fs::Manager::CreateInstance(fs::Manager::Options(&allocator));
}

using FsProfiler = FsTest;

TEST_F(FsProfiler, EventsReachTheInstalledProfilerWithItsContext) {
    EXPECT_EQ(manager->GetEventProfiler(), &fs::sDefaultProfilerInstance);
    fs::LogStreamDestroy(nullptr);  // reaches the default profiler, which ignores it
    Recorder recorder;
    int context = 0;
    manager->SetEventProfiler(&recorder, &context);
    EXPECT_EQ(manager->GetEventProfilerContext(), &context);
    // The event keeps 31 characters of the 40. Its device name is an empty string and not null,
    // which the recorder would have logged as "(null)".
    const std::string name40(40, 'n');
    fs::LogStreamFileOpenEvent(nullptr, 7, nullptr, 0, name40.c_str());
    ASSERT_EQ(recorder.Of(fs::kEventStreamFileOpen).size(), 1u);
    EXPECT_EQ(recorder.Of(fs::kEventStreamFileOpen)[0].device, "");
    EXPECT_EQ(recorder.Of(fs::kEventStreamFileOpen)[0].context, &context);
    EXPECT_EQ(recorder.lastStreamName, name40.substr(0, 31));

    // A failed open: event 1 with handle 0, no driver file and the driver's name.
    fs::AsyncOp op;
    op.Open(Path("missing").c_str(), 0, nullptr, nullptr, 0);
    EXPECT_EQ(op.Wait(), -2);
    const std::vector<Event> done = recorder.Of(fs::kEventOpenComplete);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].handle, 0);
    EXPECT_EQ(done[0].fileHandle, nullptr);
    EXPECT_EQ(done[0].device, "/");

    // Null brings back the default profiler but still stores the context passed with it. The
    // recorder is a local, so it must be uninstalled before the test returns.
    manager->SetEventProfiler(nullptr, &context);
    EXPECT_EQ(manager->GetEventProfiler(), &fs::sDefaultProfilerInstance);
    EXPECT_EQ(manager->GetEventProfilerContext(), &context);
    fs::Manager::DestroyInstance();
    manager = fs::Manager::CreateInstance(fs::Manager::Options(&allocator));
    EXPECT_EQ(manager->GetEventProfilerContext(), nullptr) << "destruction resets the profiler and its context";
}

}  // namespace
}  // namespace fs_test
