// The output stage with its real threads over the clock-paced null and WAV devices.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/audio/output/OutputFixture.h"

namespace QvTest {
namespace {

constexpr uint32_t kToneIncrement = 30106;

// Sends the start as the facade does and waits until the audio thread has run it, so that a stop that follows
// finds the output running.
void SendStart(System* system, Dac* dac) {
    Param p[1];
    InitEventParams(system, Dac::GetPlugInDescRunTime(), Dac::kEventStart, p);
    system->Lock();
    dac->Event1(Dac::kEventStart, p);
    const uint32_t stamp = system->GetCommandTimeStamp();
    system->Unlock();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!system->IsCommandComplete(stamp) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(system->IsCommandComplete(stamp));
}

TEST_F(DacFixture, DacThreadsNullDeviceKeepsItsPace) {
    Options o;
    o.manual = false;
    o.device = "null,speed=4";
    Build(o);
    SendStart(system, dac);
    // Frames the device took before the clock started count against no time, so they are set aside; the slack is
    // the block in flight, the one just ended and the one the first read may see before the timer starts.
    const uint64_t before = dac->GetFramesWritten();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor([&] { return dac->GetFramesWritten() >= before + 48000; }));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const uint64_t frames = dac->GetFramesWritten() - before;
    // Never faster than four times real time.
    EXPECT_LE(static_cast<double>(frames), seconds * 4 * 48000 + 3 * 2048);
    EXPECT_TRUE(dac->IsDeviceOpen());
    EXPECT_GT(dac->GetOutputFrameCount(), 0u);
}

TEST_F(DacFixture, DacThreadsStartPauseResumeShutdownCycles) {
    // The shutdown's time is judged by its median: on a loaded machine any one cycle can lose the processor for a
    // while, which says nothing of the shutdown.
    std::vector<double> times;
    for (int cycle = 0; cycle < 100; ++cycle) {
        SCOPED_TRACE(cycle);
        Options o;
        o.manual = false;
        o.device = "null,speed=16";
        Rebuild(o);
        SendStart(system, dac);
        ASSERT_TRUE(WaitFor([&] { return dac->GetFramesWritten() >= 3 * 2048; }));
        // Pause as the facade does: stop, then suspend the submit thread; resume, then start again.
        dac->Stop();
        system->Lock();
        dac->SuspendSubmitThread();
        EXPECT_FALSE(dac->IsDeviceOpen());
        dac->ResumeSubmitThread();
        system->Unlock();
        SendStart(system, dac);
        const uint64_t written = dac->GetFramesWritten();
        ASSERT_TRUE(WaitFor([&] { return dac->GetFramesWritten() >= written + 2 * 2048; }));
        Shutdown();
        times.push_back(shutdownSeconds);
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    EXPECT_LT(times[times.size() / 2], 0.2);
}

TEST_F(DacFixture, DacThreadsCaptureToWav) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qv-dac-" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "capture.wav").string();
    const std::string spec = "wav:" + file + ",speed=2";
    Options o;
    o.manual = false;
    o.device = spec.c_str();
    Build(o);
    SendStart(system, dac);
    ASSERT_TRUE(WaitFor([&] { return dac->GetFramesWritten() >= 24000; }));
    Shutdown();

    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 44u);
    auto le32 = [&](size_t at) {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    };
    auto le16 = [&](size_t at) { return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8; };
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(le16(20), 1u);
    EXPECT_EQ(le16(22), 2u);
    EXPECT_EQ(le32(24), 48000u);
    EXPECT_EQ(le16(34), 16u);
    const uint32_t data = le32(40);
    EXPECT_EQ(le32(4), 36 + data);
    ASSERT_EQ(bytes.size(), 44u + data);
    EXPECT_EQ(data % (2048 * 4), 0u);
    EXPECT_GE(data / 4, 24000u);

    // Blocks of silence (before the start, and any underrun) aside, the samples are the tone's stream, the first 64
    // faded in.
    const int16_t* s = reinterpret_cast<const int16_t*>(bytes.data() + 44);
    const size_t samples = data / 2;
    int64_t k = 0;
    bool first = true;
    for (size_t block = 0; block < samples; block += 4096) {
        bool silent = true;
        for (size_t i = block; i < block + 4096 && silent; ++i) silent = s[i] == 0;
        if (silent) continue;
        for (size_t i = 0; i < 4096; ++i, ++k) {
            int16_t e = ExpectedSample(1000.0, 0.5, kToneIncrement, k / 2);
            if (first && i < 64) {
                float g = 0.0f;
                for (size_t j = 0; j < i; ++j) g += 1.0f / 63.0f;
                e = static_cast<int16_t>(static_cast<int64_t>(e * g));
            }
            ASSERT_EQ(s[block + i], e) << "sample " << block + i;
        }
        first = false;
    }
    EXPECT_GT(k, 0);
    std::filesystem::remove_all(dir);
}

// A Dac released before its audio thread first runs: the thread must find out from what it was given, not from the
// freed Dac, and the System must wait for the thread to end.
std::atomic<int> gStartHookState{0};  // 0 not reached, 1 holding, 2 let go

void HoldAudioThreadAtStart() {
    gStartHookState.store(1);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (gStartHookState.load() != 2 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(DacFixture, DacThreadsReleasedBeforeItsAudioThreadRuns) {
    gStartHookState.store(0);
    Dac::SetAudioThreadStartHook(&HoldAudioThreadAtStart);
    Options o;
    o.manual = false;
    o.device = "null,speed=4";
    o.systemJobs = true;
    o.watchdog = true;
    Build(o);
    ASSERT_TRUE(WaitFor([] { return gStartHookState.load() == 1; }));
    Dac::SetAudioThreadStartHook(nullptr);
    // With the watchdog held, nothing but this thread runs the commands: the release happens here.
    system->Lock();
    if (tone) tone->Release();
    master->Release();
    system->Unlock();
    Drain();
    EXPECT_FALSE(Dac::sDacActive.load());
    EXPECT_NE(system->GetDac(), nullptr);  // the audio thread clears it on its way out
    EXPECT_GT(system->GetRefCount(), 0);   // and keeps the System until then
    tone = master = nullptr;
    dac = nullptr;
    gStartHookState.store(2);
    ASSERT_TRUE(WaitFor([&] { return system->GetDac() == nullptr && system->GetRefCount() == 0; }));
}

// The output's threads still alive in this process (their names begin "QelAudioCore").
int LiveOutputThreads() {
    int live = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("QelAudioCore", 0) == 0) ++live;
    }
    return live;
}

std::atomic<int> gAudioThreadsEnded{0};

// Lingers after the audio thread has let go of the System, as a thread descheduled on its way out would.
void LingerAtTheEnd() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    gAudioThreadsEnded.fetch_add(1);
}

// The output started and released again and again, in both thread modes, some cycles released before the start:
// when the System's release returns, the audio thread has ended (also when it lingers after dropping its last
// reference), and no thread of the output is left soon after.
TEST_F(DacFixture, DacThreadsStartAndReleaseTwoHundredTimes) {
    gAudioThreadsEnded.store(0);
    int lingered = 0;
    for (int cycle = 0; cycle < 200; ++cycle) {
        SCOPED_TRACE(cycle);
        const bool linger = cycle % 4 == 0;
        Dac::SetAudioThreadEndHook(linger ? &LingerAtTheEnd : nullptr);
        Options o;
        o.manual = false;
        o.device = "null,speed=16";
        o.systemJobs = cycle % 2 == 1;
        Rebuild(o);
        if (cycle % 5 != 4) {
            SendStart(system, dac);
            ASSERT_TRUE(WaitFor([&] { return dac->GetFramesWritten() >= 2048; }));
        }
        Shutdown();
        if (linger) {
            EXPECT_EQ(gAudioThreadsEnded.load(), ++lingered) << "the release returned before its thread ended";
        }
        // The threads are detached: the system's own end of a thread that has returned follows a moment later.
        EXPECT_TRUE(WaitFor([] { return LiveOutputThreads() == 0; }, 10.0));
    }
    Dac::SetAudioThreadEndHook(nullptr);
}

TEST_F(DacFixture, DacThreadsSystemJobsWithTheWatchdog) {
    Options o;
    o.manual = false;
    o.device = "null,speed=4";
    o.systemJobs = true;
    o.watchdog = true;
    Build(o);
    SendStart(system, dac);
    auto mixed = [&] {
        system->Lock();
        const double t = system->GetTime();
        system->Unlock();
        return t;
    };
    ASSERT_TRUE(WaitFor([&] { return mixed() > 0.25; }));
    ASSERT_TRUE(WaitFor([&] { return dac->GetFramesWritten() >= 4 * 2048; }));
}

}  // namespace
}  // namespace QvTest
