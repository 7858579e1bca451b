// The playback channel's device choice, its record checks, the clock-paced null device, the WAV capture, ALSA's own
// null PCM, and the scripted device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compat/asound/Asound.h"
#include "compat/asound/ScriptedDevice.h"

namespace {

using namespace Qel::Asound;

// A global, because the reporter is a plain function pointer that carries no context of its own.
// SetUp empties it, so the counts the tests check start from zero.
std::vector<std::string> gReports;

void Collect(const char* line) {
    gReports.emplace_back(line);
}

// The device setting, the error reporter and the installed scripted device are set through free or
// static functions and outlive a handle. TearDown puts them back to null so that one test's choice
// does not reach the next.
struct AsoundFixture : ::testing::Test {
    void SetUp() override {
        gReports.clear();
        SetErrorReporter(&Collect);
    }
    void TearDown() override {
        SetDeviceSpec(nullptr);
        SetErrorReporter(nullptr);
        ScriptedDevice::Install(nullptr);
    }
    // A record the device accepts, which tests then spoil or vary. With two voices of 16 bits a
    // frame is 4 bytes, so the 4096-byte fragment holds 1024 frames; with one voice it holds 2048.
    // Fields not set here stay zero from the memset.
    static snd_pcm_channel_params_t Params(int voices = 2) {
        snd_pcm_channel_params_t p;
        std::memset(&p, 0, sizeof(p));
        p.channel = SND_PCM_CHANNEL_PLAYBACK;
        p.mode = SND_PCM_MODE_BLOCK;
        p.format.interleave = 1;
        p.format.format = SND_PCM_SFMT_S16_LE;
        p.format.rate = 48000;
        p.format.voices = voices;
        p.start_mode = SND_PCM_START_FULL;
        p.stop_mode = SND_PCM_STOP_STOP;
        p.buf.block.frag_size = 4096;
        p.buf.block.frags_max = 1;
        return p;
    }
    // Opens the preferred device under the device setting and configures it; the handle, or null.
    static snd_pcm_t* OpenConfigured(const char* spec, int voices = 2) {
        // The setting must be in place before the open, and it stays in force after this returns.
        // Open, params and prepare run in that order, and a refusal after the open closes the
        // handle, so null leaves nothing to close. Otherwise the caller closes it.
        SetDeviceSpec(spec);
        snd_pcm_t* h = nullptr;
        if (snd_pcm_open_name(&h, kPreferredDeviceName, SND_PCM_OPEN_PLAYBACK) < 0) return nullptr;
        snd_pcm_channel_params_t p = Params(voices);
        if (snd_pcm_channel_params(h, &p) < 0 || snd_pcm_channel_prepare(h, SND_PCM_CHANNEL_PLAYBACK) < 0) {
            snd_pcm_close(h);
            return nullptr;
        }
        return h;
    }
    // The process id keeps test programs running at the same time apart. Calls within one process
    // get the same folder, so whoever removes it removes it for them too.
    static std::filesystem::path TempDir() {
        const std::filesystem::path d =
            std::filesystem::temp_directory_path() / ("qv-asound-" + std::to_string(static_cast<long>(getpid())));
        std::filesystem::create_directories(d);
        return d;
    }
};

TEST_F(AsoundFixture, AsoundDeviceSpecs) {
    struct Row {
        const char* spec;
        const char* name;
        int result;  // 0, or the errno value expected negated; 1: any failure
        bool reported;
    };
    // Speeds 0.5 and 8 are taken while 0 and 2000 are refused. An unknown device name under a good
    // setting gives -ENOENT with no report, unlike a bad setting, which is reported. The last two
    // rows accept any negative result, since the error comes from ALSA or the file system.
    const Row rows[] = {
        {"null", kPreferredDeviceName, 0, false},
        {"null", kHdmiDeviceName, 0, false},
        {"null,speed=8", kPreferredDeviceName, 0, false},
        {"null,speed=0.5", kPreferredDeviceName, 0, false},
        {"null", "/dev/snd/other", -ENOENT, false},
        {"null,speed=0", kPreferredDeviceName, -EINVAL, true},
        {"null,speed=2000", kPreferredDeviceName, -EINVAL, true},
        {"null,speed=fast", kPreferredDeviceName, -EINVAL, true},
        {"null,speed=", kPreferredDeviceName, -EINVAL, true},
        {"nullx", kPreferredDeviceName, -EINVAL, true},
        {"wav:", kPreferredDeviceName, -EINVAL, true},
        {"speaker", kPreferredDeviceName, -EINVAL, true},
        {"alsa:qv_no_such_pcm", kPreferredDeviceName, 1, true},
        {"wav:/qv-no-such-folder/x.wav", kPreferredDeviceName, 1, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.spec);
        gReports.clear();
        SetDeviceSpec(r.spec);
        // A non-null start value, never dereferenced: only an open that clears the handle on
        // failure can pass the null check below.
        snd_pcm_t* h = reinterpret_cast<snd_pcm_t*>(1);
        const int result = snd_pcm_open_name(&h, r.name, SND_PCM_OPEN_PLAYBACK);
        if (r.result == 0) {
            EXPECT_EQ(result, 0);
            ASSERT_NE(h, nullptr);
            snd_pcm_close(h);
        } else {
            if (r.result < 0) {
                EXPECT_EQ(result, r.result);
            }
            EXPECT_LT(result, 0);
            EXPECT_EQ(h, nullptr);
        }
        // Fatal on a mismatch, because the next check reads gReports[0].
        ASSERT_EQ(gReports.size(), r.reported ? 1u : 0u);
        if (r.reported) {
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix.
            EXPECT_EQ(gReports[0].rfind("ERROR:  ", 0), 0u) << gReports[0];
        }
    }
    // Opening for capture is not offered.
    SetDeviceSpec("null");
    snd_pcm_t* h = nullptr;
    EXPECT_EQ(snd_pcm_open_name(&h, kPreferredDeviceName, 2), -EINVAL);
    // A failure repeated is reported once.
    gReports.clear();
    // Set once, outside the loop: the three opens fail under one unchanged setting, and a single
    // line is expected from them.
    SetDeviceSpec("bogus");
    for (int i = 0; i < 3; ++i) EXPECT_LT(snd_pcm_open_name(&h, kPreferredDeviceName, SND_PCM_OPEN_PLAYBACK), 0);
    EXPECT_EQ(gReports.size(), 1u);
}

TEST_F(AsoundFixture, AsoundDeviceSpeedIsTheSimulatedDevicesK) {
    // The speed is read from the setting with no device opened. Settings that an open refuses,
    // such as "bogus" or a speed of 0, count as speed 1 here.
    const struct {
        const char* spec;
        double speed;
    } rows[] = {{nullptr, 1}, {"null", 1},  {"null,speed=16", 16}, {"wav:/tmp/x.wav,speed=2.5", 2.5},
                {"alsa", 1},  {"bogus", 1}, {"null,speed=0", 1},   {"null,speed=x", 1}};
    for (const auto& r : rows) {
        SetDeviceSpec(r.spec);
        EXPECT_DOUBLE_EQ(DeviceSpeed(), r.speed) << (r.spec ? r.spec : "(none)");
    }
}

TEST_F(AsoundFixture, AsoundRecordsAreChecked) {
    SetDeviceSpec("null");
    snd_pcm_t* h = nullptr;
    ASSERT_EQ(snd_pcm_open_name(&h, kPreferredDeviceName, SND_PCM_OPEN_PLAYBACK), 0);
    snd_pcm_channel_info_t info;
    std::memset(&info, 0, sizeof(info));
    ASSERT_EQ(snd_pcm_channel_info(h, &info), 0);
    EXPECT_EQ(info.max_fragment_size, 4096);
    // Eight samples, 16 bytes: four stereo frames, so the write below is refused for the missing
    // configuration and not for its length.
    const int16_t block[8] = {};
    // Not configured yet: no prepare and no write.
    EXPECT_EQ(snd_pcm_channel_prepare(h, SND_PCM_CHANNEL_PLAYBACK), -EINVAL);
    EXPECT_EQ(snd_pcm_write(h, block, sizeof(block)), -EINVAL);
    struct Row {
        // An index into the fields array built in the loop, whose order must stay in step with the
        // rows: {4, 44100} spoils the rate, and {5, 0} and {5, 3} try voice counts on either side
        // of the accepted 1 and 2.
        int field;  // which field is spoiled
        int value;
    };
    const Row rows[] = {{0, 1}, {1, 0}, {2, 0}, {3, 1}, {4, 44100}, {5, 0}, {5, 3}};
    for (const Row& r : rows) {
        // A fresh good record for each row, so the one spoiled field is the only reason to refuse
        // it.
        snd_pcm_channel_params_t p = Params();
        int* fields[] = {&p.channel, &p.mode, &p.format.interleave, &p.format.format, &p.format.rate, &p.format.voices};
        *fields[r.field] = r.value;
        EXPECT_EQ(snd_pcm_channel_params(h, &p), -EINVAL) << r.field << " = " << r.value;
    }
    // The same handle must still take a good record after the refusals above.
    snd_pcm_channel_params_t p = Params();
    ASSERT_EQ(snd_pcm_channel_params(h, &p), 0);
    ASSERT_EQ(snd_pcm_channel_prepare(h, SND_PCM_CHANNEL_PLAYBACK), 0);
    snd_pcm_channel_status_t status;
    std::memset(&status, 0, sizeof(status));
    ASSERT_EQ(snd_pcm_channel_status(h, &status), 0);
    EXPECT_EQ(status.status, SND_PCM_STATUS_PREPARED);
    // Whole frames only.
    EXPECT_EQ(snd_pcm_write(h, block, 6), -EINVAL);
    EXPECT_EQ(snd_pcm_write(h, block, 8), 8);
    ASSERT_EQ(snd_pcm_channel_status(h, &status), 0);
    // The first accepted write moves the channel from prepared to running; no separate start call
    // is made.
    EXPECT_EQ(status.status, SND_PCM_STATUS_RUNNING);
    snd_pcm_close(h);
}

TEST_F(AsoundFixture, AsoundNullDeviceBlocksAtTheClocksPace) {
    for (const double speed : {1.0, 4.0}) {
        SCOPED_TRACE(speed);
        const std::string spec = speed == 1.0 ? "null" : "null,speed=4";
        snd_pcm_t* h = OpenConfigured(spec.c_str());
        ASSERT_NE(h, nullptr);
        std::vector<int16_t> block(4096);  // 2048 frames
        // Taken after the open and configuration, so only the writes are timed.
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 3; ++i) ASSERT_EQ(snd_pcm_write(h, block.data(), block.size() * 2), 8192);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Each write returns when the clock reaches the end of what has been written.
        EXPECT_GE(seconds, 3 * 2048 / 48000.0 / speed - 0.001);
        snd_pcm_close(h);
    }
}

TEST_F(AsoundFixture, AsoundWavCaptureKeepsAValidHeader) {
    const std::filesystem::path dir = TempDir();
    const std::string path = (dir / "out.wav").string();
    // Reads the whole file anew on each call, samples included, so it sees what has reached the
    // disk while the device is still open. A file that cannot be opened gives an empty vector.
    auto header = [&] {
        std::ifstream in(path, std::ios::binary);
        std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return b;
    };
    // The bytes are widened before the shift, since a byte of 0x80 or more shifted by 24 would not
    // fit a signed int.
    auto le32 = [](const std::vector<unsigned char>& b, size_t at) {
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
    };
    // At the rated pace a block of 2048 frames lasts about 43 ms; a speed of 100 brings that to
    // about 0.4 ms.
    const std::string spec = "wav:" + path + ",speed=100";
    snd_pcm_t* h = OpenConfigured(spec.c_str());
    ASSERT_NE(h, nullptr);
    std::vector<int16_t> block(4096);
    // A ramp, so that a block written at the wrong offset or with swapped bytes shows. The largest
    // value, 4095 * 7 = 28665, still fits 16 bits.
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<int16_t>(i * 7);
    // The file is checked after each write, before any close: its header must already be valid
    // then, even if the program never gets to close the device.
    for (int w = 1; w <= 3; ++w) {
        ASSERT_EQ(snd_pcm_write(h, block.data(), 8192), 8192);
        const std::vector<unsigned char> b = header();
        // Fatal, because the reads below use fixed offsets. After the second write the size is 44
        // + 16384 = 16428.
        ASSERT_EQ(b.size(), 44u + 8192u * w);
        EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
        // The RIFF size leaves out its own first 8 bytes, hence 36 and not 44.
        EXPECT_EQ(le32(b, 4), 36u + 8192u * w);
        EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ(le32(b, 16), 16u);
        // Two 16-bit fields read as one word: the earlier one lands in the low half, the later one
        // in the high half.
        EXPECT_EQ(le32(b, 20), 1u | (2u << 16));   // PCM, 2 channels
        EXPECT_EQ(le32(b, 24), 48000u);            // rate
        EXPECT_EQ(le32(b, 28), 192000u);           // bytes per second
        EXPECT_EQ(le32(b, 32), 4u | (16u << 16));  // block align, bits
        EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
        EXPECT_EQ(le32(b, 40), 8192u * w);
        // The newest block lies at the end: for w = 3 it starts at 44 + 16384.
        EXPECT_EQ(std::memcmp(b.data() + 44 + 8192 * (w - 1), block.data(), 8192), 0);
    }
    snd_pcm_close(h);
    // A later open in the same process continues the capture; a different format starts it again.
    h = OpenConfigured(spec.c_str());
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(snd_pcm_write(h, block.data(), 8192), 8192);
    snd_pcm_close(h);
    // Three blocks from the first open and one from the second: 32768 bytes of samples under one
    // header.
    EXPECT_EQ(le32(header(), 40), 4u * 8192u);
    h = OpenConfigured(spec.c_str(), 1);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(snd_pcm_write(h, block.data(), 8192), 8192);
    snd_pcm_close(h);
    const std::vector<unsigned char> b = header();
    // Only the mono block is counted; the four stereo blocks before it are gone from the data
    // size.
    EXPECT_EQ(le32(b, 40), 8192u);
    EXPECT_EQ(le32(b, 20), 1u | (1u << 16));
    std::filesystem::remove_all(dir);
}

TEST_F(AsoundFixture, AsoundAlsaNullPcm) {
    // ALSA's own "null" PCM needs no hardware: the ALSA back end is exercised end to end.
    snd_pcm_t* h = OpenConfigured("alsa:null");
    if (!h) GTEST_SKIP() << "ALSA has no null PCM here";
    std::vector<int16_t> block(4096, 100);
    EXPECT_EQ(snd_pcm_write(h, block.data(), 8192), 8192);
    snd_pcm_channel_status_t status;
    std::memset(&status, 0, sizeof(status));
    ASSERT_EQ(snd_pcm_channel_status(h, &status), 0);
    // Either state passes, so the test does not depend on whether ALSA's null PCM counts as
    // started after one write.
    EXPECT_TRUE(status.status == SND_PCM_STATUS_RUNNING || status.status == SND_PCM_STATUS_PREPARED) << status.status;
    // Preparing again after a write must work too, as it would to recover a stopped channel.
    EXPECT_EQ(snd_pcm_channel_prepare(h, SND_PCM_CHANNEL_PLAYBACK), 0);
    snd_pcm_close(h);
}

TEST_F(AsoundFixture, AsoundScriptedDeviceAnswersFromItsScript) {
    ScriptedDevice d;
    // Different from the 4096 the null device reports, so the answer can only come from the
    // script.
    d.SetMaxFragmentSize(3000);
    ScriptedDevice::Install(&d);
    SetDeviceSpec("bogus");  // not consulted while a scripted device is installed
    snd_pcm_t* h = nullptr;
    // The failure is used up by one call: the first open returns it and leaves the device closed,
    // and the same open then succeeds.
    d.FailNext(ScriptedDevice::kOpen, -ENODEV);
    EXPECT_EQ(snd_pcm_open_name(&h, kHdmiDeviceName, SND_PCM_OPEN_PLAYBACK), -ENODEV);
    EXPECT_FALSE(d.IsOpen());
    ASSERT_EQ(snd_pcm_open_name(&h, kHdmiDeviceName, SND_PCM_OPEN_PLAYBACK), 0);
    EXPECT_TRUE(d.IsOpen());
    snd_pcm_channel_info_t info;
    std::memset(&info, 0, sizeof(info));
    ASSERT_EQ(snd_pcm_channel_info(h, &info), 0);
    EXPECT_EQ(info.max_fragment_size, 3000);
    snd_pcm_channel_params_t p = Params(1);
    ASSERT_EQ(snd_pcm_channel_params(h, &p), 0);
    EXPECT_EQ(d.Voices(), 1);
    ASSERT_EQ(snd_pcm_channel_prepare(h, SND_PCM_CHANNEL_PLAYBACK), 0);
    const int16_t samples[4] = {1, -2, 3, -4};
    // This write returns the scripted error and its samples are not kept, which is why Written()
    // below holds four samples and not eight.
    d.FailNext(ScriptedDevice::kWrite, -EPIPE);
    EXPECT_EQ(snd_pcm_write(h, samples, 8), -EPIPE);
    // A set status overrides the device's own until ClearStatus; after that the successful write
    // shows as running.
    d.SetStatus(SND_PCM_STATUS_UNDERRUN);
    snd_pcm_channel_status_t status;
    std::memset(&status, 0, sizeof(status));
    ASSERT_EQ(snd_pcm_channel_status(h, &status), 0);
    EXPECT_EQ(status.status, SND_PCM_STATUS_UNDERRUN);
    d.ClearStatus();
    int hooks = 0;
    // Set after the failed write, so the count of 1 belongs to the successful one.
    d.SetWriteHook([&] { ++hooks; });
    EXPECT_EQ(snd_pcm_write(h, samples, 8), 8);
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(d.Written(), std::vector<int16_t>(samples, samples + 4));
    ASSERT_EQ(snd_pcm_channel_status(h, &status), 0);
    EXPECT_EQ(status.status, SND_PCM_STATUS_RUNNING);
    snd_pcm_close(h);
    EXPECT_FALSE(d.IsOpen());
    // Calls that were made to fail are counted as well: one failed and one good open, one failed
    // and one good write.
    EXPECT_EQ(d.Count(ScriptedDevice::kOpen), 2);
    EXPECT_EQ(d.Count(ScriptedDevice::kWrite), 2);
    EXPECT_EQ(d.Count(ScriptedDevice::kClose), 1);
}

}  // namespace
