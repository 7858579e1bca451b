// Sample capture (frame sizes, remix and resampling, the 16-bit conversion, silence between frames, start and
// stop) and the AIFF writer (the header after n frames, the samples, failures and repeated starts), with the
// library's 80-bit rate and 8-channel console layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/core/SampleBuffer.h"
#include "audio/effects/AiffWriter.h"
#include "audio/effects/SampleCapture.h"
#include "tests/audio/playrec/PlayersFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

using namespace QvPlayersTest;

namespace {

struct Captured {
    std::vector<std::vector<unsigned char>> calls;
    static void Take(void* buffer, unsigned bytes, void* user) {
        auto* c = static_cast<Captured*>(user);
        const auto* b = static_cast<const unsigned char*>(buffer);
        c->calls.emplace_back(b, b + bytes);
    }
};

class PlayersCapture : public PlayersFixture {
protected:
    void Make(unsigned channels, std::vector<FxSlot> slots) {
        rig = std::make_unique<FxRig>(&allocator, 22050.0f, channels);
        ASSERT_TRUE(rig->Ok());
        ASSERT_TRUE(rig->Build(slots));
        rig->Drain();
    }
    void Start(float rate, int channels, Captured* to) {
        std::vector<Param> p = Params(rig->Fx(0), 0);
        p[0].SetFloat(rate);
        p[1].SetInt(channels);
        p[3].SetPointer(reinterpret_cast<void*>(&Captured::Take));
        p[4].SetPointer(to);
        Send(rig->Fx(0), 0, p);
    }
    void Stop(unsigned fx = 0) {
        std::vector<Param> p = Params(rig->Fx(fx), 1);
        Send(rig->Fx(fx), 1, p);
    }
};

int16_t Le16(const std::vector<unsigned char>& b, size_t i) {
    return int16_t(uint16_t(b[2 * i] | b[2 * i + 1] << 8));
}

// Frame sizes: 22050 Hz from a 22050 Hz mixer is not resampled (256 samples); 48000 Hz mono from stereo gives
// ceil(48000 x 256 / 22050) = 558 samples and 1116 bytes rounded up to 1120. The first timer run has no frame
// yet and delivers a full buffer of silence; captured frames follow, clamped: 1.5 is 32767, -1.5 is -32767.
TEST_F(PlayersCapture, FramesAreSizedConvertedAndDeliveredByTheTimer) {
    struct Case {
        unsigned voiceChannels;
        float rate;
        int channels;
        unsigned samples, bytes;
    };
    for (const Case& c : {Case{1, 22050, 1, 256, 512}, Case{2, 22050, 2, 256, 1024}, Case{2, 48000, 1, 558, 1120}}) {
        Make(c.voiceChannels, {FxSlot{MakeId("Scp0"), {}, 0}});
        Captured got;
        Start(c.rate, c.channels, &got);
        std::vector<float> frame(256 * c.voiceChannels);
        for (size_t i = 0; i < 256; ++i)
            for (unsigned k = 0; k < c.voiceChannels; ++k) frame[k * 256 + i] = float(i) / 256.0f - 0.5f;
        frame[10] = 1.5f;
        frame[11] = -1.5f;
        for (int n = 0; n < 4; ++n) rig->Frame(frame.data());
        auto* s = static_cast<SampleCapture*>(rig->Fx(0));
        EXPECT_EQ(s->mSamplesPerFrame, c.samples);
        EXPECT_EQ(s->mBytesPerFrame, c.bytes);
        EXPECT_TRUE(s->GetAttributeBool(0));
        ASSERT_EQ(got.calls.size(), 4u);
        EXPECT_EQ(got.calls[0], std::vector<unsigned char>(c.bytes, 0));
        if (c.rate == 22050.0f) {
            ASSERT_EQ(got.calls[1].size(), size_t(c.bytes));
            for (size_t i = 0; i < 256; ++i)
                for (int k = 0; k < c.channels; ++k) {
                    const float x = frame[size_t(k) * 256 + i];
                    const int16_t want = x >= 1.0f ? 32767 : (x <= -1.0f ? -32767 : int16_t(x * 32767.0f));
                    ASSERT_EQ(Le16(got.calls[1], i * c.channels + k), want) << i;
                }
        } else {
            // Linear interpolation of a rising ramp rises, past the clamped samples and the frame's first ones.
            const size_t n = got.calls[2].size() / 2;
            EXPECT_GE(n, 550u);
            EXPECT_LE(n, 558u);
            for (size_t i = 40; i + 1 < n; ++i) ASSERT_LE(Le16(got.calls[2], i), Le16(got.calls[2], i + 1)) << i;
        }
        Stop();
        rig->Frame(frame.data());
        EXPECT_FALSE(s->GetAttributeBool(0));
        EXPECT_EQ(got.calls.size(), 4u);
        players.reset();
        rig.reset();
    }
}

// A second start while capturing is ignored (the first callback keeps the frames); a stop while stopped does
// nothing; a start with no channels is refused with an error line.
TEST_F(PlayersCapture, RepeatedStartsAndStopsChangeNothing) {
    Make(1, {FxSlot{MakeId("Scp0"), {}, 0}});
    Captured first, second;
    Stop();
    rig->Frame(nullptr);
    Start(22050, 1, &first);
    Start(22050, 1, &second);
    rig->Frame(nullptr);
    rig->Frame(nullptr);
    EXPECT_EQ(first.calls.size(), 2u);
    EXPECT_TRUE(second.calls.empty());
    Stop();
    rig->Frame(nullptr);
    qv_test::LogCapture log;
    Start(22050, 0, &second);
    rig->Frame(nullptr);
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(second.calls.empty());
}

class PlayersAiff : public PlayersCapture {
protected:
    void Record(const std::string& path) {
        std::vector<Param> p = Params(rig->Fx(0), 0);
        p[0].SetPString(path.c_str());
        Send(rig->Fx(0), 0, p);
    }
    static std::vector<unsigned char> Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static uint32_t Be32(const std::vector<unsigned char>& b, size_t at) {
        return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
    }
    qv_test::TempFolder folder{"qv-aiff"};
};

// After n timer runs with c channels: 256 n frames, FORM 512 n c + 74, SSND 512 n c + 8, a file of 82 + 512 n c
// bytes; samples are trunc(clamp(x) x 32767), big-endian, interleaved; the rate is 22050 as 80-bit extended.
TEST_F(PlayersAiff, TheHeaderCountsTheFramesWritten) {
    for (unsigned c : {1u, 2u, 6u}) {
        Make(c, {FxSlot{MakeId("AiW0"), {}, 0}});
        const std::string path = folder / ("w" + std::to_string(c) + ".aiff");
        Record(path);
        std::vector<float> frame(256 * c);
        for (unsigned k = 0; k < c; ++k)
            for (int i = 0; i < 256; ++i) frame[k * 256 + i] = float(i - 128) / 100.0f + 0.001f * float(k);
        for (int n = 0; n < 3; ++n) rig->Frame(frame.data());
        Stop();
        rig->Drain();
        const std::vector<unsigned char> b = Read(path);
        const unsigned n = 3;
        ASSERT_EQ(b.size(), 82u + 512u * n * c) << c;
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "FORM");
        EXPECT_EQ(Be32(b, 4), 512u * n * c + 74);
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "AIFFCOMM");
        EXPECT_EQ(b[20] << 8 | b[21], int(c));
        EXPECT_EQ(Be32(b, 22), 256u * n);
        const std::vector<unsigned char> rate = {0x40, 0x0D, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(std::vector<unsigned char>(b.begin() + 28, b.begin() + 38), rate);
        EXPECT_EQ(std::string(b.begin() + 38, b.begin() + 42), "INST");
        EXPECT_EQ(b[46], 60);
        EXPECT_EQ(b[49], 127);
        EXPECT_EQ(std::string(b.begin() + 66, b.begin() + 70), "SSND");
        EXPECT_EQ(Be32(b, 70), 512u * n * c + 8);
        for (int i = 0; i < 256; ++i)
            for (unsigned k = 0; k < c; ++k) {
                float x = frame[k * 256 + i];
                x = x > 1.0f ? 1.0f : (x < -1.0f ? -1.0f : x);
                const size_t at = 82 + 2 * (size_t(i) * c + k);
                ASSERT_EQ(int16_t(b[at] << 8 | b[at + 1]), int16_t(x * 32767.0f)) << c << " " << i << " " << k;
            }
        players.reset();
        rig.reset();
    }
}

// A stop without a start writes nothing; a second start while recording is ignored; a file that cannot be opened
// or a path too long gives one error line and the writer stays idle.
TEST_F(PlayersAiff, StartsThatCannotRecordLeaveTheWriterIdle) {
    Make(1, {FxSlot{MakeId("AiW0"), {}, 0}});
    auto* w = static_cast<AiffWriter*>(rig->Fx(0));
    Stop();
    rig->Frame(nullptr);
    const std::string first = folder / "first.aiff", second = folder / "second.aiff";
    Record(first);
    Record(second);
    rig->Frame(nullptr);
    EXPECT_TRUE(w->IsRecording());
    Stop();
    rig->Drain();
    EXPECT_FALSE(std::ifstream(second).good());
    EXPECT_EQ(Read(first).size(), 82u + 512u);
    for (const std::string& bad : {folder / "no/such/folder/x.aiff", folder / std::string(300, 'y')}) {
        qv_test::LogCapture log;
        Record(bad);
        rig->Frame(nullptr);
        EXPECT_EQ(log.errors().size(), 1u) << bad;
        EXPECT_FALSE(w->IsRecording());
    }
    // A device that takes no bytes: the first write that reaches it fails once, the writer goes idle, and the
    // device itself stays.
    qv_test::LogCapture log;
    Record("/dev/full");
    for (int n = 0; n < 40 && w->IsRecording(); ++n) rig->Frame(nullptr);
    Stop();
    rig->Drain();
    EXPECT_FALSE(w->IsRecording());
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(std::ifstream("/dev/full").good());
}

// The 80-bit extended form and the console layout of eight channels (channel k holding k).
TEST(PlayersLayouts, ExtendedRatesAndTheConsoleChannelOrder) {
    struct Case {
        unsigned value;
        std::vector<unsigned char> bytes;
    };
    for (const Case& c :
         {Case{22050, {0x40, 0x0D, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}},
          Case{44100, {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}}, Case{1, {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}}}) {
        unsigned char out[10];
        AiffWriter::IntToExtended(out, c.value);
        EXPECT_EQ(std::vector<unsigned char>(out, out + 10), c.bytes) << c.value;
    }
    alignas(16) unsigned char record[256];
    std::vector<float> storage(SampleBuffer::CalculateStorageSize(8, 16) / 4);
    SampleBuffer* b = SampleBuffer::CreateInstance(8, 8, 16, record, storage.data(), nullptr);
    ASSERT_NE(b, nullptr);
    for (unsigned k = 0; k < 8; ++k)
        for (int i = 0; i < 16; ++i) b->LockChannel(k)[i] = float(k);
    std::vector<float> out(8 * 3);
    ConvertQelAudioCoreToConsoleFormat(out.data(), b, 3);
    const std::vector<float> order = {0, 2, 1, 7, 3, 4, 5, 6};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(std::vector<float>(out.begin() + 8 * i, out.begin() + 8 * i + 8), order);
    float in[3] = {1.5f, -0.25f, 0.5f};
    short s16[3];
    int s32[3];
    FloatsTo16(s16, in, 3);
    FloatsTo16(s32, in, 3);
    EXPECT_EQ(s16[1], short(-8191));
    EXPECT_EQ(s32[2], 16383);
}

}  // namespace
