// Devices and asynchronous operations: queue order under both read policies, read steps, priorities between
// steps, cancels, waits, and the faults a read or a write meets (a file cut under it, a missing folder, errors
// injected into the reads, a full disk in a child process, a file beyond 2 GiB).
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "audio/filesys/AsyncOp.h"
#include "audio/filesys/Device.h"
#include "audio/filesys/DeviceDriver.h"
#include "audio/filesys/Handle.h"
#include "audio/filesys/Manager.h"
#include "tests/audio/filesys/FsFixture.h"
#include "tests/support/LogCapture.h"

namespace fs_test {
namespace {

// Random enough that a misplaced block shows; cheap enough for 64 MiB in an unoptimised test build.
std::string RandomBytes(size_t n, uint64_t seed) {
    // The generator fills whole 8-byte words only, so when n is not a multiple of 8 the last n % 8
    // bytes stay zero.
    std::string s(n, '\0');
    // The state must not be zero, because a xorshift generator that starts at zero yields nothing
    // but zeros. The added 1 keeps a seed of 0 usable, and the same seed gives the same bytes on
    // every run.
    uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
    uint64_t* words = reinterpret_cast<uint64_t*>(s.data());
    for (size_t i = 0; i < n / 8; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        words[i] = x;
    }
    return s;
}

// Completion order, by the context each operation carries.
struct Order {
    // Runs on whichever thread ends the operation, the device's or the one that cancels. That is
    // why it locks, and why it records the thread beside the context.
    static void Callback(fs::AsyncOp* op) {
        Order& o = Instance();
        std::lock_guard<std::mutex> lock(o.mutex);
        // The context pointer is a small integer that Ctx packed into it. It is turned back here
        // and must not be dereferenced.
        o.contexts.push_back(static_cast<int>(reinterpret_cast<intptr_t>(op->GetContext())));
        o.threads.push_back(std::this_thread::get_id());
    }
    // The callback is a plain function pointer and can capture nothing, so the record lives in one
    // static object. It outlasts a single test, which is why the fixture and some tests clear it.
    static Order& Instance() {
        static Order o;
        return o;
    }
    // Returns a copy made under the lock, so a test can compare it while the device thread may
    // still be appending.
    std::vector<int> Contexts() {
        std::lock_guard<std::mutex> lock(mutex);
        return contexts;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex);
        contexts.clear();
        threads.clear();
    }
    // Guards both vectors, which grow together: threads[i] is the thread that delivered
    // contexts[i]. Code that reads the vectors directly has to hold it.
    std::mutex mutex;
    std::vector<int> contexts;
    std::vector<std::thread::id> threads;
};

void* Ctx(int n) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(n));
}

// Fixture for queue order. A read of the file "gate" can be stopped inside the device, so that a
// test queues several operations behind it, then opens the gate and sees the order in which the
// device picks them.
class FsDevice : public FsTest {
protected:
    void SetUp() override {
        FsTest::SetUp();
        Order::Instance().Clear();
        ASSERT_TRUE(Write("gate", std::string(4096, 'g')));
        ASSERT_TRUE(Write("data", RandomBytes(8192, 1)));
        manager->SetErrorInjectionFunction(&Gate::Injection);
        gate = OpenFile(Path("gate"));
        data = OpenFile(Path("data"));
        ASSERT_NE(gate, nullptr);
        ASSERT_NE(data, nullptr);
    }
    void TearDown() override {
        // The gate opens before the closes, so that a read still held when a test stops early can
        // finish and does not block the teardown.
        Gate::Instance().Open();
        CloseFile(gate);
        CloseFile(data);
        FsTest::TearDown();
    }
    // Holds the device thread in a read of the gate file (at position) until Gate::Open.
    void HoldDevice(fs::AsyncOp& op, uint64_t position = 0, int priority = 0) {
        // The gate is armed before the read is issued. Otherwise the device thread could pass the
        // gate file before anything was set to stop it.
        Gate::Instance().Arm("/gate");
        op.Read(gate, gateBuffer, position, 1, &Order::Callback, Ctx(0), priority);
        // Returns once the device is really inside the read. Operations queued from here on cannot
        // overtake it, which is why context 0 comes first in the orders the tests expect. A failed
        // assertion here leaves this helper only, not the calling test.
        ASSERT_TRUE(qv_test::Eventually([] { return Gate::Instance().Held(); }));
    }

    fs::Handle* gate = nullptr;
    fs::Handle* data = nullptr;
    char gateBuffer[16];
    char buffers[4][16];
};

TEST_F(FsDevice, EqualPrioritiesRunInArrivalOrderOrByLocation) {
    // B, C, A at 200, 300, 100: arrival order under policy 0, the medium's order under policy 1.
    for (unsigned policy : {0u, 1u}) {
        SCOPED_TRACE(policy);
        Order::Instance().Clear();
        // The policy is set before anything is queued, so all four reads of a pass are ordered
        // under the same one.
        manager->SetReadSchedulePolicy(policy);
        fs::AsyncOp hold, b, c, a;
        HoldDevice(hold);
        b.Read(data, buffers[0], 200, 4, &Order::Callback, Ctx('B'), 0);
        c.Read(data, buffers[1], 300, 4, &Order::Callback, Ctx('C'), 0);
        a.Read(data, buffers[2], 100, 4, &Order::Callback, Ctx('A'), 0);
        Gate::Instance().Open();
        for (fs::AsyncOp* op : {&hold, &a, &b, &c}) EXPECT_EQ(op->Wait(), 1);
        // The held read is at position 0, so under policy 1 all three offsets lie ahead of it and
        // come in ascending order: 100 (A), 200 (B), 300 (C). Policy 0 keeps the order of the
        // calls above.
        const std::vector<int> expected =
            policy == 0 ? std::vector<int>{0, 'B', 'C', 'A'} : std::vector<int>{0, 'A', 'B', 'C'};
        EXPECT_EQ(Order::Instance().Contexts(), expected);
    }
}

// From 1000 the read at 1500 lies ahead and the one at 500 behind, so 1500 goes first although it
// was queued second. Both arrival order and a plain ascending sort would give 500 first, so the
// expected result tells a forward sweep from either.
TEST_F(FsDevice, UnderPolicyOneTheHeadKeepsMovingForward) {
    manager->SetReadSchedulePolicy(1);
    fs::AsyncOp hold, low, high;
    HoldDevice(hold, 1000);  // the last read location becomes 1000
    low.Read(data, buffers[0], 500, 4, &Order::Callback, Ctx(500), 0);
    high.Read(data, buffers[1], 1500, 4, &Order::Callback, Ctx(1500), 0);
    Gate::Instance().Open();
    for (fs::AsyncOp* op : {&hold, &low, &high}) EXPECT_EQ(op->Wait(), 1);
    EXPECT_EQ(Order::Instance().Contexts(), (std::vector<int>{0, 1500, 500}));
}

TEST_F(FsDevice, HigherPriorityFirstAndAtFrontOnlyWithinItsPriority) {
    fs::AsyncOp hold, low, high, mid;
    HoldDevice(hold);
    low.Read(data, buffers[0], 0, 4, &Order::Callback, Ctx(1), 1);
    high.Read(data, buffers[1], 0, 4, &Order::Callback, Ctx(5), 5);
    mid.Read(data, buffers[2], 0, 4, &Order::Callback, Ctx(3), 3);
    // At the moment the gate opens the priorities are 5, 4 and 3, giving contexts 5, 1, 3. If the
    // change did not move the queued operation, it would still run last, as 5, 3, 1.
    low.SetPriority(4);  // a queued operation moves to its new class
    Gate::Instance().Open();
    for (fs::AsyncOp* op : {&hold, &low, &high, &mid}) EXPECT_EQ(op->Wait(), 1);
    EXPECT_EQ(Order::Instance().Contexts(), (std::vector<int>{0, 5, 1, 3}));
    EXPECT_EQ(low.GetPriority(), 4);
}

TEST_F(FsDevice, AReadOfTwoAndAHalfQuantaTakesThreeStepsWithAHigherPriorityBetween) {
    constexpr unsigned q = 4096;
    manager->SetReadQuantumSize(q);
    Recorder recorder;
    manager->SetEventProfiler(&recorder, nullptr);
    ASSERT_TRUE(Write("long", RandomBytes(3 * q, 2)));
    fs::Handle* file = OpenFile(Path("long"));
    ASSERT_NE(file, nullptr);
    // 4096 * 5 / 2 is 10240 bytes, taken in steps of 4096, 4096 and 2048. The file holds 12288, so
    // the last step is short because of the request and not because the file ends.
    std::vector<char> buffer(q * 5 / 2);
    fs::AsyncOp longRead, urgent;
    // The gate stops the long read in its first step. The urgent read is therefore in the queue
    // before the device chooses what follows, and the place of its step is fixed rather than a
    // matter of timing.
    Gate::Instance().Arm("/long");
    longRead.Read(file, buffer.data(), 0, buffer.size(), &Order::Callback, Ctx(1), 0);
    ASSERT_TRUE(qv_test::Eventually([] { return Gate::Instance().Held(); }));
    urgent.Read(data, buffers[0], 0, 4, &Order::Callback, Ctx(2), 1);
    Gate::Instance().Open();
    EXPECT_EQ(longRead.Wait(), 1);
    EXPECT_EQ(urgent.Wait(), 1);
    EXPECT_EQ(longRead.GetResultSize(), buffer.size());
    EXPECT_EQ(std::string(buffer.data(), buffer.size()), folder.Read("long").substr(0, buffer.size()));
    // Each read-start event carries the bytes still to be read when that step begins. The steps of
    // both reads land in one list, and the urgent one shows up as the single 4.
    std::vector<uint64_t> longSteps;
    for (const Event& e : recorder.Of(fs::kEventReadStart)) longSteps.push_back(e.remaining);
    EXPECT_EQ(longSteps, (std::vector<uint64_t>{q * 5 / 2, 4, q * 3 / 2, q / 2}))
        << "three steps of the long read (10240, 6144, 2048 left), the urgent one after the first";
    // The profiler is a local object that the manager knows by address, so it is detached before
    // it goes out of scope.
    manager->SetEventProfiler(nullptr, nullptr);
    CloseFile(file);
}

// Covers the three places an operation can be in when it is cancelled: still queued, already
// running, and finished. The status reads 0 while pending, 1 after success and -1 after a cancel;
// other tests here see -2 for a failure.
TEST_F(FsDevice, CancelCallsTheCallbackOnceWhereverTheOperationStands) {
    fs::AsyncOp hold, queued, done;
    done.Read(data, buffers[1], 0, 4, &Order::Callback, Ctx(9), 0);
    EXPECT_EQ(done.Wait(), 1);
    // Drops the 9 left by the finished read, so the record below holds only what the cancels and
    // the held read add.
    Order::Instance().Clear();
    HoldDevice(hold);
    queued.Read(data, buffers[0], 0, 4, &Order::Callback, Ctx(1), 0);
    EXPECT_EQ(queued.GetStatus(Qel::Thread::kTimeoutImmediate), 0);
    EXPECT_EQ(queued.GetStatus(In(-1000)), 0) << "a time-out in the past answers at once";
    queued.Cancel();
    EXPECT_EQ(queued.GetStatus(Qel::Thread::kTimeoutImmediate), -1);
    {
        // Taken by hand because the thread ids are read directly. The block has to end before
        // Contexts() is called below: it locks the same mutex, which is not recursive.
        std::lock_guard<std::mutex> lock(Order::Instance().mutex);
        ASSERT_EQ(Order::Instance().contexts, std::vector<int>{1}) << "once, on the cancelling thread";
        EXPECT_EQ(Order::Instance().threads[0], std::this_thread::get_id());
    }
    // The held read runs now: the cancel marks it, the device completes it and calls back once.
    hold.Cancel();
    // The record is unchanged while the gate is shut: cancelling a running read does not call back
    // from the cancelling thread, it leaves that to the device.
    EXPECT_EQ(Order::Instance().Contexts(), std::vector<int>{1});
    Gate::Instance().Open();
    EXPECT_EQ(hold.Wait(), -1);
    // Polled instead of checked once, so the test does not depend on the callback having run by
    // the time Wait returns.
    EXPECT_TRUE(qv_test::Eventually([] { return Order::Instance().Contexts().size() == 2; }));
    done.Cancel();
    EXPECT_EQ(done.GetStatus(Qel::Thread::kTimeoutImmediate), 1) << "an operation that ended is not cancelled";
    EXPECT_EQ(Order::Instance().Contexts(), (std::vector<int>{1, 0}));
}

TEST_F(FsDevice, ACancelWakesAWaiter) {
    fs::AsyncOp hold, queued;
    HoldDevice(hold);
    queued.Read(data, buffers[0], 0, 4, nullptr, nullptr, 0);
    // 99 is none of the statuses an operation reports, so a waiter that stored nothing would be
    // noticed.
    std::atomic<int> seen{99};
    std::thread waiter([&] { seen = queued.Wait(); });
    // The waiter may reach Wait before or after this line, and both orders have to give -1. The
    // device is still held in the other read, so the cancel alone can end the wait; if it did not,
    // the join would hang.
    queued.Cancel();
    waiter.join();
    EXPECT_EQ(seen.load(), -1);
    Gate::Instance().Open();
    EXPECT_EQ(hold.Wait(), 1);
}

TEST_F(FsDevice, IdleTimeCountsFromTheLastActivity) {
    fs::AsyncOp op;
    op.Read(data, buffers[0], 0, 4, nullptr, nullptr, 0);
    EXPECT_EQ(op.Wait(), 1);
    fs::Device* posix = data->GetDevice();
    // Only an upper bound is checked, because the time between the end of the read and this query
    // varies with the load on the machine.
    EXPECT_LT(posix->GetIdleTime(), 10000u);
}

using FsAsync = FsTest;

TEST_F(FsAsync, ReadsOfNothingAndPastTheEnd) {
    ASSERT_TRUE(Write("f", "0123456789"));
    fs::Handle* h = OpenFile(Path("f"));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->GetSize(), 10u);
    char buffer[32] = {};
    fs::AsyncOp op;
    // A read of zero bytes is a success with a result of zero, not an error. The same operation
    // object is then used again, which is done only after its Wait has returned.
    op.Read(h, buffer, 0, 0, nullptr, nullptr, 0);
    EXPECT_EQ(op.Wait(), 1);
    EXPECT_EQ(op.GetResultSize(), 0u);
    // Asks for 32 bytes from offset 4 of a 10-byte file, so 10 - 4 = 6 bytes arrive. Reaching the
    // end of the file still counts as success, and the result size is what shows the shortfall.
    op.Read(h, buffer, 4, sizeof(buffer), nullptr, nullptr, 0);
    EXPECT_EQ(op.Wait(), 1);
    EXPECT_EQ(op.GetResultSize(), 6u);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    CloseFile(h);
}

TEST_F(FsAsync, WriteThenReadBack) {
    fs::Handle* h = OpenFile(Path("w"), fs::kOpenWrite | fs::kOpenCreateAlways);
    ASSERT_NE(h, nullptr);
    const std::string bytes = RandomBytes(100000, 3);
    fs::AsyncOp op;
    op.Write(h, bytes.data(), 0, bytes.size(), nullptr, nullptr, 0);
    EXPECT_EQ(op.Wait(), 1);
    EXPECT_EQ(op.GetResultSize(), bytes.size());
    // The size is asked through the handle while it is still open, so it has to include the write
    // just made. The contents are compared after the close, from the disk.
    EXPECT_EQ(h->GetSize(), bytes.size());
    CloseFile(h);
    EXPECT_EQ(folder.Read("w"), bytes);
}

TEST_F(FsAsync, TheOpenCallbackMayRedirectAnOpen) {
    ASSERT_TRUE(Write("real", "r"));
    Recorder recorder;
    manager->SetEventProfiler(&recorder, nullptr);
    // The callback is a lambda converted to a plain function pointer, so it cannot capture; the
    // target and the name it saw travel through statics.
    static std::string sTarget;
    static std::string sSeen;
    sTarget = Path("real");
    manager->SetAsyncOpOpenCallback([](fs::AsyncOp*, char* name, unsigned* flags) {
        sSeen = name;
        // The callback replaces both the name and the flags in place. Clearing the flags is needed
        // as well: with kOpenCreateNew left on, opening "real" would fail because that file
        // exists.
        std::snprintf(name, 256, "%s", sTarget.c_str());
        *flags = 0;
    });
    fs::Handle* h = OpenFile(Path("alias"), fs::kOpenWrite | fs::kOpenCreateNew);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(sSeen, Path("alias"));
    std::vector<Event> requests = recorder.Of(fs::kEventOpenRequest);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(::access(Path("alias").c_str(), F_OK), 0) << "the alias was never created";
    manager->SetAsyncOpOpenCallback(nullptr);
    manager->SetEventProfiler(nullptr, nullptr);
    CloseFile(h);
}

TEST_F(FsAsync, ACloseOnAnUnregisteredDeviceFreesTheHandleAtOnce) {
    ASSERT_TRUE(Write("f", "x"));
    fs::Handle* h = OpenFile(Path("f"));
    ASSERT_NE(h, nullptr);
    // Counted while the handle is open, so a lower count after the close shows that memory was
    // released.
    const long live = allocator.LiveBlocks();
    ASSERT_TRUE(manager->UnregisterDevice(h->GetDevice()));
    fs::AsyncOp op;
    // With its device unregistered the close is not queued. It ends inside this call with -2, yet
    // the handle is gone, so h must not be used or closed again.
    op.Close(h, &Order::Callback, nullptr, 0);
    EXPECT_EQ(op.GetStatus(Qel::Thread::kTimeoutImmediate), -2);
    EXPECT_LT(allocator.LiveBlocks(), live);
    fs::AsyncOp read;
    read.Open(Path("f").c_str(), 0, nullptr, nullptr, 0);
    EXPECT_EQ(read.Wait(), -2) << "no device serves the path now";
}

TEST_F(FsAsync, AFileInAMissingFolderFailsOnceWithErrnoTwo) {
    manager->SetErrorHandler(&HandlerLog::Record);
    const auto start = std::chrono::steady_clock::now();
    fs::AsyncOp op;
    op.Open(Path("no/such/folder/f").c_str(), 0, nullptr, nullptr, 0);
    EXPECT_EQ(op.Wait(), -2);
    EXPECT_EQ(op.GetResultHandle(), nullptr);
    const auto calls = HandlerLog::Instance().Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].error, ENOENT);
    EXPECT_EQ(calls[0].operation, fs::kErrorOpOpen);
    // Together with the single handler call, the time limit shows that a missing file is not tried
    // again with pauses in between, as transient read errors may be.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(FsAsync, ANameThatDoesNotFitIsRefusedNotCut) {
    fs::AsyncOp op;
    // The name is 301 characters long. The status is read without waiting, so the refusal has to
    // happen inside Open itself.
    op.Open(("/" + std::string(300, 'n')).c_str(), 0, &Order::Callback, nullptr, 0);
    EXPECT_EQ(op.GetStatus(Qel::Thread::kTimeoutImmediate), -2);
    op.Open("nosuchdevice:x", 0, nullptr, nullptr, 0);
    EXPECT_EQ(op.GetStatus(Qel::Thread::kTimeoutImmediate), -2) << "no device serves it: nothing is queued";
}

// ---- Faults during reads ----

struct Injected {
    static Injected& Instance() {
        static Injected i;
        return i;
    }
    std::atomic<int> calls{0};
    // The first and last attempt to fail, both inclusive and counted from 0. With both at -1 no
    // attempt falls inside the range.
    std::atomic<int> failFrom{-1}, failTo{-1};
    std::atomic<int> error{0};
    std::atomic<int> cutAt{-1};
    // A plain string, unlike the atomics around it, so it has to be set before the read starts.
    // Reset leaves it alone, which is harmless since it is used only when cutAt matches an
    // attempt, and -1 matches none.
    std::string cutPath;
    static bool Function(fs::DeviceDriver*, const char*) {
        Injected& i = Instance();
        const int n = i.calls++;
        if (n == i.cutAt.load()) {
            // Another descriptor cuts the file under the read.
            const int fd = ::open(i.cutPath.c_str(), O_WRONLY);
            if (fd >= 0) {
                // Leaves 1 MiB of the file. The attempt that triggers the cut is not failed for
                // it: it goes on and meets the shortened file.
                if (::ftruncate(fd, 1 << 20) != 0) std::perror("ftruncate");
                ::close(fd);
            }
        }
        if (n >= i.failFrom.load() && n <= i.failTo.load()) {
            // errno is per thread, so it is set here, on the thread that does the read,
            // immediately before the failure is returned.
            errno = i.error.load();
            return false;
        }
        return true;
    }
    // Needed between tests, and between two reads of one test, because the attempt numbers go on
    // counting in the static instance.
    void Reset() {
        calls = 0;
        failFrom = -1;
        failTo = -1;
        error = 0;
        cutAt = -1;
    }
};

class FsFaults : public FsTest {
protected:
    void SetUp() override {
        FsTest::SetUp();
        Injected::Instance().Reset();
        manager->SetErrorInjectionFunction(&Injected::Function);
    }
    void TearDown() override {
        manager->SetErrorInjectionFunction(nullptr);
        FsTest::TearDown();
    }
    // One asynchronous read of the whole file in quanta; its status, the bytes it brought and how long the read
    // itself took.
    int ReadAll(const std::string& name, uint64_t size, std::string* bytes,
                std::chrono::steady_clock::duration* took = nullptr) {
        fs::Handle* h = OpenFile(Path(name));
        // -99 is not a status of an operation, so a file that failed to open cannot be mistaken
        // for a read that failed.
        if (!h) return -99;
        // The device writes straight into this string, so it gets its full size first and is left
        // alone until Wait returns. Afterwards it is trimmed to the bytes that arrived, which is
        // nothing for a failed read.
        bytes->assign(size, '\0');
        fs::AsyncOp op;
        const auto start = std::chrono::steady_clock::now();
        op.Read(h, bytes->data(), 0, size, nullptr, nullptr, 0);
        const int status = op.Wait();
        if (took) *took = std::chrono::steady_clock::now() - start;
        bytes->resize(op.GetResultSize());
        CloseFile(h);
        return status;
    }
};

TEST_F(FsFaults, AFileCutDuringTheReadEndsWithTheBytesPresent) {
    // 64 MiB with data in its first 2 MiB and a hole after them: cutting a file of 64 MiB of dirty pages would
    // wait for their write-back, which is the disk's time, not the read's.
    const std::string bytes = RandomBytes(2 << 20, 4);
    ASSERT_TRUE(Write("big", bytes));
    // Lengthens the file to 64 MiB, so the request below fits the size the file has when it is
    // opened.
    ASSERT_EQ(::truncate(Path("big").c_str(), 64 << 20), 0);
    manager->SetReadQuantumSize(256 << 10);
    Injected::Instance().cutPath = Path("big");
    // Attempts 0 and 1 bring 512 KiB, then the file is cut to 1 MiB before the third step reads.
    // Two more steps bring the other 512 KiB and the read ends there, with status 1 and 1 MiB
    // instead of 64.
    Injected::Instance().cutAt = 2;
    std::string got;
    std::chrono::steady_clock::duration took{};
    EXPECT_EQ(ReadAll("big", 64 << 20, &got, &took), 1);
    EXPECT_LT(took, std::chrono::seconds(2));
    EXPECT_EQ(got.size(), size_t(1) << 20);
    EXPECT_TRUE(got == bytes.substr(0, got.size()));
}

TEST_F(FsFaults, TransientErrorsAreRetriedThroughAReopenAndASeek) {
    const std::string bytes = RandomBytes(1 << 20, 5);
    ASSERT_TRUE(Write("f", bytes));
    manager->SetReadQuantumSize(64 << 10);
    // The third step fails twice with EAGAIN: the descriptor is closed, reopened and sought back to 128 KiB.
    Injected::Instance().failFrom = 2;
    // Attempts 2 and 3 fail and attempt 4 succeeds, which is within the three retries that the
    // next test counts.
    Injected::Instance().failTo = 3;
    Injected::Instance().error = EAGAIN;
    qv_test::LogCapture log;
    std::string got;
    EXPECT_EQ(ReadAll("f", bytes.size(), &got), 1);
    EXPECT_EQ(got.size(), bytes.size());
    // A reopened file starts at offset 0. Without the seek back, the third block would repeat the
    // start of the file, at the right total size but with the wrong bytes.
    EXPECT_TRUE(got == bytes);
    // A fault that a retry overcomes must not leave an error line.
    EXPECT_TRUE(log.errors().empty()) << log.text();
}

TEST_F(FsFaults, ALastingErrorEndsTheReadWithOneErrorLine) {
    ASSERT_TRUE(Write("f", RandomBytes(1 << 16, 6)));
    Injected::Instance().failFrom = 0;
    // An upper end far beyond any number of attempts makes the fault permanent. The open inside
    // ReadAll still works, so it is the read that fails, with -2 and not -99.
    Injected::Instance().failTo = 1 << 30;
    Injected::Instance().error = EIO;
    qv_test::LogCapture log;
    std::string got;
    std::chrono::steady_clock::duration took{};
    EXPECT_EQ(ReadAll("f", 1 << 16, &got, &took), -2) << "a read the driver gave up is a failure, not an end of file";
    EXPECT_EQ(got.size(), 0u);
    EXPECT_LT(took, std::chrono::seconds(2));
    const auto errors = log.errors();
    ASSERT_EQ(errors.size(), 1u) << log.text();
    EXPECT_NE(errors[0].find(Path("f")), std::string::npos);
    EXPECT_NE(errors[0].find("read"), std::string::npos);
    // 5 is the value of EIO on Linux. The line has to name the file, the operation and the error,
    // since it is the one trace of the failure.
    EXPECT_NE(errors[0].find("errno 5"), std::string::npos);

    // EAGAIN for ever is given up too, after a few tries.
    Injected::Instance().Reset();
    Injected::Instance().failFrom = 0;
    Injected::Instance().failTo = 1 << 30;
    Injected::Instance().error = EAGAIN;
    // The first read's line is removed, so that the count of one at the end belongs to the second
    // read alone.
    log.clear();
    EXPECT_EQ(ReadAll("f", 1 << 16, &got), -2);
    EXPECT_EQ(Injected::Instance().calls.load(), 4) << "the first attempt and three retries";
    EXPECT_EQ(log.errors().size(), 1u);
}

TEST_F(FsFaults, AFileBeyondTwoGibibytesIsReadAtItsTrueOffset) {
    // 2 GiB is 2147483648, one more than a signed 32-bit integer can hold. An offset narrowed to
    // that type anywhere on the way would miss the tail.
    const uint64_t twoGiB = uint64_t(2) << 30;
    const std::string tail = RandomBytes(4096, 7);
    {
        const int fd = ::open(Path("sparse").c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        // Writing only at the far offset leaves a hole before it, so the file reports a little
        // over 2 GiB while taking up very little disk space.
        ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(twoGiB)), 4096);
        ::close(fd);
    }
    fs::Handle* h = OpenFile(Path("sparse"));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->GetSize(), twoGiB + 4096);
    std::string got(4096, '\0');
    fs::AsyncOp op;
    op.Read(h, got.data(), twoGiB, 4096, nullptr, nullptr, 0);
    EXPECT_EQ(op.Wait(), 1);
    EXPECT_EQ(op.GetResultSize(), 4096u);
    EXPECT_TRUE(got == tail);
    CloseFile(h);
}

// A child of its own, since the file-size limit and the ignored signal belong to the process.
TEST(FsFaultsChild, AWriteBeyondTheFileSizeLimitEndsWithTheBytesWrittenAndOneError) {
    qv_test::TempFolder folder("qv-fs");
    const std::string path = folder / "limited";
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        // Files of this process may grow to 1 MiB. Going beyond that raises SIGXFSZ, which ends a
        // process by default; with the signal ignored, the write call fails with EFBIG and the
        // driver gets to handle it.
        rlimit limit{1 << 20, 1 << 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
        char line[256];
        {
            // The allocator is declared first in this block and is therefore destroyed last, after
            // the manager and the operations that may use it.
            QvTest::TestAllocator allocator;
            qv_test::LogCapture log;
            fs::Manager::CreateInstance(fs::Manager::Options(&allocator));
            fs::AsyncOp open;
            open.Open(path.c_str(), fs::kOpenWrite | fs::kOpenCreateAlways, nullptr, nullptr, 0);
            open.Wait();
            fs::Handle* h = open.GetResultHandle();
            const std::string bytes(4 << 20, 'w');
            fs::AsyncOp write;
            int status = -99;
            if (h) {
                write.Write(h, bytes.data(), 0, bytes.size(), nullptr, nullptr, 0);
                status = write.Wait();
            }
            const auto errors = log.errors();
            // 27 is the value of EFBIG on Linux.
            const bool efbig = errors.size() == 1 && errors[0].find("errno 27") != std::string::npos;
            std::snprintf(line, sizeof(line), "status %d bytes %llu errors %zu efbig %d", status,
                          static_cast<unsigned long long>(h ? write.GetResultSize() : 0), errors.size(), efbig);
            if (h) {
                fs::AsyncOp close;
                close.Close(h, nullptr, nullptr, 0);
                close.Wait();
            }
            fs::Manager::DestroyInstance();
        }
        // The child reports through the pipe, as a failed expectation in it would not count in the
        // parent. It leaves with _exit, which skips the exit handlers and the unflushed output
        // copied from the parent.
        const ssize_t written = ::write(pipeFds[1], line, std::strlen(line));
        ::_exit(written > 0 ? 0 : 3);
    }
    ::close(pipeFds[1]);
    std::string report;
    char buffer[256];
    // read returns 0 only when no write end is open any more. That is why the parent closed its
    // own copy above: otherwise this loop would wait for ever after the child had gone.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof(buffer))) > 0;) report.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Of the 4 MiB asked for, the 1048576 bytes below the limit were written. A write cut short
    // this way ends with status 1, so the result size and the one logged error are what tell it
    // from a complete one.
    EXPECT_EQ(report, "status 1 bytes 1048576 errors 1 efbig 1");
}

}  // namespace
}  // namespace fs_test
