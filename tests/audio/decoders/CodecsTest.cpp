// The Speex codec against libspeex itself: packets made by libspeex's encoder, decoded by "Esp0" and by fresh
// libspeex decoders, sample for sample. The encoder framework with a recording encoder.
#include <gtest/gtest.h>
#include <speex/speex.h>

#include <cmath>
#include <vector>

#include "audio/core/PlugInDesc.h"
#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"
#include "audio/decoders/Decoder.h"
#include "audio/decoders/EncoderRegistry.h"
#include "audio/decoders/QelSpeexDec.h"
#include "audio/decoders/RegisterDecoders.h"
#include "content/snd/SpeexPackets.h"
#include "tests/audio/support/TestAllocator.h"
#include "tests/support/LogCapture.h"

namespace QvTest {
namespace {

using namespace Qel::Audio::Core;
using Planar = std::vector<std::vector<float>>;

// A tone per channel (channel c at 300 + 250 c Hz) with a little noise, full scale 0.5.
Planar SpeexTestSignal(unsigned channels, unsigned samples, unsigned seed) {
    Planar p(channels, std::vector<float>(samples));
    // The state runs on from one channel into the next, so the channels get different noise.
    // Unsigned arithmetic wraps, which makes the sequence the same on every run for a given seed.
    uint32_t state = seed * 2654435761u + 1;
    for (unsigned c = 0; c < channels; ++c)
        for (unsigned i = 0; i < samples; ++i) {
            state = state * 1664525u + 1013904223u;
            // The signed shift leaves a value from -2^23 to 2^23 - 1, so the noise lies in [-1,
            // 1): a state of 0x80000000 gives -8388608 / 8388608 = -1. With the weights 0.45 and
            // 0.05 below, the sum stays within 0.5.
            const float noise = float(int32_t(state) >> 8) / float(1 << 23);
            p[c][i] =
                0.45f * std::sin(2.0f * 3.14159265f * (300.0f + 250.0f * c) * float(i) / 32000.0f) + 0.05f * noise;
        }
    return p;
}

// Every frame of the payload through fresh libspeex decoders, one per channel, x 2^-15.
Planar SpeexReference(const std::vector<uint8_t>& bytes, unsigned channels) {
    Planar out(channels);
    std::vector<void*> states;
    // Speex predicts each frame from the ones before it, so every channel needs a state of its
    // own. One shared state would carry channel 0's history into channel 1.
    for (unsigned c = 0; c < channels; ++c) states.push_back(speex_decoder_init(speex_lib_get_mode(SPEEX_MODEID_UWB)));
    SpeexBits bits;
    float frame[640];
    size_t at = 0;
    while (at < bytes.size()) {
        // A frame is one packet per channel, channel 0 first, each packet a length byte followed
        // by that many bytes. A length byte of 40 therefore moves the offset on by 41.
        for (unsigned c = 0; c < channels; ++c) {
            const int n = bytes[at];
            // The bit reader works directly on the payload's memory, which must outlive the decode
            // call. The cast is there because the libspeex function takes a non-const pointer.
            speex_bits_set_bit_buffer(&bits, const_cast<uint8_t*>(bytes.data() + at + 1), n);
            speex_decode(states[c], &bits, frame);
            // libspeex's float output is on the 16-bit scale. Scaling by a power of two does not
            // round ordinary values, so the tests can compare with exact equality instead of a
            // tolerance.
            for (float v : frame) out[c].push_back(v * (1.0f / 32768.0f));
            at += size_t(n) + 1;
        }
    }
    for (void* st : states) speex_decoder_destroy(st);
    return out;
}

// Offset of frame k in a payload.
size_t SpeexFrameOffset(const std::vector<uint8_t>& bytes, unsigned channels, unsigned frame) {
    size_t at = 0;
    // Packets have no fixed size, so the offset can only be found by walking the length bytes.
    // Frame 3 of a stereo payload lies behind 3 x 2 = 6 packets.
    for (unsigned k = 0; k < frame * channels; ++k) at += size_t(bytes[at]) + 1;
    return at;
}

// Gives each test its own System on a counting allocator, with the codecs registered and a
// two-channel output buffer. A test has to release the decoders and encoders it makes, because
// TearDown counts the blocks still live after the System is gone.
class Codecs : public ::testing::Test {
protected:
    void SetUp() override {
        DecoderRegistry::Install();
        system = System::CreateInstance(&allocator, 0x4000);
        ASSERT_NE(system, nullptr);
        registry = static_cast<DecoderRegistry*>(system->GetDecoderRegistry());
        RegisterStandardRunTimeDecoders(registry);
        RegisterAllDecoders(registry);
        out = SampleBuffer::CreateInstance(2, 0, 1024, &outRecord, storage.data(), system);
    }
    void TearDown() override {
        // The System goes first because its own memory comes from the same allocator and would
        // otherwise be counted as live.
        system->Release();
        EXPECT_EQ(allocator.LiveBlocks(), 0);
        EXPECT_EQ(allocator.BadFrees(), 0);
    }
    // The decoder has 4 request slots, so a test can queue up to four feeds before it decodes. The
    // result is null when the decoder cannot be made, which the out-of-memory test relies on.
    Decoder* MakeSpeex(unsigned channels) {
        return DecoderRegistry::DecoderFactory(registry->GetDecoderHandle(MakeId("Esp0")), channels, 4, system);
    }
    // Decodes in calls of `call` samples until the decoder runs dry; planar.
    Planar DrainDecoder(Decoder* d, unsigned channels, int call) {
        // Asks for the same count until a call comes back short. If the total is an exact
        // multiple, the last call returns 0 and adds nothing: 512 samples in calls of 256 come as
        // 256, 256, 0. The count must not exceed the 1024 samples that the output buffer holds per
        // channel.
        Planar got(channels);
        for (;;) {
            const int n = d->Decode(out, call);
            for (unsigned c = 0; c < channels; ++c)
                got[c].insert(got[c].end(), out->LockChannel(c), out->LockChannel(c) + n);
            if (n < call) break;
        }
        return got;
    }

    TestAllocator allocator;
    System* system = nullptr;
    DecoderRegistry* registry = nullptr;
    SampleBuffer outRecord{};
    // Two channels of 1024 samples, matching the buffer made in SetUp. The filler -9 lies far
    // outside the range of decoded audio, so a sample that was not written shows up in a
    // comparison.
    std::vector<float> storage = std::vector<float>(2 * 1024, -9.0f);
    SampleBuffer* out = nullptr;
};

TEST_F(Codecs, SpeexDropsTheStartDelayAndDeliversWholeFramesAfterIt) {
    const std::vector<uint8_t> bytes = Quorvane::Content::Snd::encodeSpeexFrames(SpeexTestSignal(1, 3 * 640, 1));
    ASSERT_FALSE(bytes.empty());
    const Planar ref = SpeexReference(bytes, 1);
    Decoder* d = MakeSpeex(1);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->Feed(bytes.data(), 1000, Decoder::kFeedTypeNew, 0, nullptr, 0, uint32_t(bytes.size())), 0);
    // The decode event itself: one frame per call, 509 samples dropped from the first.
    SampleBuffer* block = d->GetSampleBuffer();
    const DecoderDesc* desc = QelSpeexDec::GetDecoderDesc();
    // The first frame gives 640 - 509 = 131 samples and the second all 640. The third is cut to
    // what the request of 1000 still lacks: 1000 - 131 - 640 = 229.
    const int expected[] = {131, 640, 229};
    size_t delivered = 0;
    for (int want : expected) {
        // Calling the event through the descriptor goes round Decode and its buffering, so the
        // count of every single frame can be seen.
        ASSERT_EQ(desc->mpDecodeEvent(d, block, 640), want);
        for (int i = 0; i < want; ++i)
            ASSERT_EQ(block->LockChannel(0)[i], ref[0][509 + delivered + i]) << delivered + i;
        delivered += want;
    }
    d->Release();
}

TEST_F(Codecs, SpeexStreamsOverRequestsEqualFreshLibspeexDecodersSampleForSample) {
    // Stereo, different signals per channel: each frame holds channel 0's packet, then channel 1's. One stream
    // in two requests (the second continues: no drop, whole frames), then a new stream from a fresh state.
    const Planar signal = SpeexTestSignal(2, 6 * 640, 2);
    const std::vector<uint8_t> first = Quorvane::Content::Snd::encodeSpeexFrames(signal);
    const std::vector<uint8_t> second = Quorvane::Content::Snd::encodeSpeexFrames(SpeexTestSignal(2, 2 * 640, 3));
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // The payload is cut on a frame boundary, after three frames of two packets each. The second
    // request must begin with a length byte.
    const size_t cut = SpeexFrameOffset(first, 2, 3);
    const Planar ref1 = SpeexReference(first, 2), ref2 = SpeexReference(second, 2);
    Decoder* d = MakeSpeex(2);
    ASSERT_NE(d, nullptr);
    // Sample counts are what the listener gets, so a new stream's count leaves out the 509 dropped
    // samples. The three requests hold 1411, 1920 and 771 samples, 4102 per channel in all.
    d->Feed(first.data(), 3 * 640 - 509, Decoder::kFeedTypeNew, 0, nullptr, 0, uint32_t(cut));
    d->Feed(first.data() + cut, 3 * 640, Decoder::kFeedTypeContinue, 0, nullptr, 0, uint32_t(first.size() - cut));
    d->Feed(second.data(), 2 * 640 - 509, Decoder::kFeedTypeNew, 0, nullptr, 0, uint32_t(second.size()));
    const Planar got = DrainDecoder(d, 2, 256);
    for (unsigned c = 0; c < 2; ++c) {
        // The second payload has reference decoders of its own and loses its first 509 samples
        // too. A codec that kept its state from the first stream would differ from here on.
        std::vector<float> want(ref1[c].begin() + 509, ref1[c].end());
        want.insert(want.end(), ref2[c].begin() + 509, ref2[c].end());
        ASSERT_EQ(got[c].size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[c][i], want[i]) << "channel " << c << " sample " << i;
    }
    // Null means that no request is left to decode, so all three slots were used up.
    EXPECT_EQ(d->GetDecodingRequestDesc(), nullptr);
    d->Release();
}

TEST_F(Codecs, SpeexDropsSamplesBeforeTheStartSampleAndEndsWhereTheSlotIsFreed) {
    // Starts of 0, inside the first frame, past it and past two frames: the request yields end - start samples,
    // the reference's from 509 + start on, and the next request's samples follow at once.
    const std::vector<uint8_t> bytes = Quorvane::Content::Snd::encodeSpeexFrames(SpeexTestSignal(1, 5 * 640, 4));
    const Planar ref = SpeexReference(bytes, 1);
    const uint32_t end = 5 * 640 - 509;
    // The second Feed argument is an end position, not a length. With end = 3200 - 509 = 2691, a
    // start of 700 yields 1991 samples, and the last case, end - 1, yields a single one.
    for (uint32_t start : {0u, 100u, 700u, 1500u, end - 1}) {
        Decoder* d = MakeSpeex(1);
        d->Feed(bytes.data(), end, Decoder::kFeedTypeNew, start, nullptr, 0, uint32_t(bytes.size()));
        // The same bytes are queued again as a new stream. Its samples must match the reference
        // from 509 on, whatever the first request skipped.
        d->Feed(bytes.data(), end, Decoder::kFeedTypeNew, 0, nullptr, 0, uint32_t(bytes.size()));
        // Calls of 300 do not line up with frames or with the requests' ends, so the change from
        // one request to the next falls inside a call.
        const Planar got = DrainDecoder(d, 1, 300);
        ASSERT_EQ(got[0].size(), size_t(end - start) + end) << start;
        for (size_t i = 0; i < end - start; ++i) ASSERT_EQ(got[0][i], ref[0][509 + start + i]) << start << " " << i;
        for (size_t i = 0; i < end; ++i) ASSERT_EQ(got[0][end - start + i], ref[0][509 + i]) << start << " " << i;
        d->Release();
    }
}

TEST_F(Codecs, SpeexBadLengthBytesEndTheRequestInSilenceWithOneLogLine) {
    const std::vector<uint8_t> good = Quorvane::Content::Snd::encodeSpeexFrames(SpeexTestSignal(1, 4 * 640, 5));
    const Planar ref = SpeexReference(good, 1);
    const size_t third = SpeexFrameOffset(good, 1, 2);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t size;
    };
    std::vector<uint8_t> negative = good;
    // The length is a signed byte: 0x90 is -112, not 144. It replaces the length byte of the third
    // frame, so two good frames come before it.
    negative[third] = 0x90;
    // The second case is one byte short, since a packet takes its length byte plus that many more.
    // The third case ends just in front of the length byte.
    std::vector<Case> cases = {{"negative length", negative, uint32_t(good.size())},
                               {"past the bytes left", good, uint32_t(third + good[third])},
                               {"no bytes left", good, uint32_t(third)}};
    for (const Case& k : cases) {
        qv_test::LogCapture log;
        Decoder* d = MakeSpeex(1);
        const uint32_t end = 4 * 640 - 509;
        d->Feed(k.bytes.data(), end, Decoder::kFeedTypeNew, 0, nullptr, 0, k.size);
        const Planar got = DrainDecoder(d, 1, 256);
        ASSERT_EQ(got[0].size(), end) << k.what;
        // Here the name means a sample count and hides the payload of the same name. Two good
        // frames give 1280 - 509 = 771 samples, and the remaining 1280 of the 2051 must be zero.
        const size_t good = 2 * 640 - 509;
        for (size_t i = 0; i < good; ++i) ASSERT_EQ(got[0][i], ref[0][509 + i]) << k.what << " " << i;
        for (size_t i = good; i < end; ++i) ASSERT_EQ(got[0][i], 0.0f) << k.what << " " << i;
        // Two frames' worth of samples are silent, yet one line is logged: the error belongs to
        // the request, not to each frame.
        EXPECT_EQ(log.errors().size(), 1u) << k.what;
        d->Release();
    }
}

// libspeex short of memory when a stream starts over: the channel's state cannot be made. The request goes
// silent (one line), no frame is decoded without a state, and the next stream makes the state again.
TEST_F(Codecs, SpeexAStateThatCannotBeMadeSilencesItsRequestAndIsMadeForTheNext) {
    const std::vector<uint8_t> bytes = Quorvane::Content::Snd::encodeSpeexFrames(SpeexTestSignal(1, 4 * 640, 6));
    const Planar ref = SpeexReference(bytes, 1);
    const uint32_t end = 4 * 640 - 509;
    // Static, because a lambda without captures is needed for the plain function pointer, and such
    // a lambda can still reach a static local.
    static int refusals = 0;
    // Replaces the codec's state maker for this test only. The destructor puts the saved one back
    // even when a failed ASSERT leaves the test early; otherwise later tests would run on the
    // replacement.
    struct Maker {
        QelSpeexDec::StateMaker saved = QelSpeexDec::sMakeState;
        Maker() {
            QelSpeexDec::sMakeState = [] {
                // Uses up one refusal, then returns null. The cast gives both returns of the
                // lambda the same type, without which its return type could not be deduced.
                if (refusals > 0) return --refusals, static_cast<void*>(nullptr);
                return QelSpeexDec::MakeUltraWidebandState();
            };
        }
        ~Maker() { QelSpeexDec::sMakeState = saved; }
    } maker;
    for (const Decoder::FeedType second : {Decoder::kFeedTypeNew, Decoder::kFeedTypeContinue}) {
        SCOPED_TRACE(second);
        Decoder* d = MakeSpeex(1);
        ASSERT_NE(d, nullptr);
        // Two streams: the first starts over on a state that cannot be made, the second on one that can.
        d->Feed(bytes.data(), end, Decoder::kFeedTypeNew, 0, nullptr, 0, uint32_t(bytes.size()));
        d->Feed(bytes.data(), end, second, 0, nullptr, 0, uint32_t(bytes.size()));
        qv_test::LogCapture log;
        // Set only after the decoder is made and both requests are queued, so the refusal hits the
        // state made while the first request is decoded.
        refusals = 1;
        const Planar got = DrainDecoder(d, 1, 256);
        ASSERT_EQ(got[0].size(), size_t(2 * end));
        for (size_t i = 0; i < end; ++i) ASSERT_EQ(got[0][i], 0.0f) << i;
        // A new stream drops the start delay again; a continued one delivers whole frames from its first.
        const size_t from = second == Decoder::kFeedTypeNew ? 509 : 0;
        for (size_t i = 0; i < end; ++i) ASSERT_EQ(got[0][end + i], ref[0][from + i]) << i;
        EXPECT_EQ(log.errors().size(), 1u);
        d->Release();
    }
}

TEST_F(Codecs, SpeexReleasesItsStatesAndFailsCleanlyWithoutMemory) {
    // Refuses one allocation by its name. Besides the null result, TearDown's count then shows
    // that the failed creation left no block behind.
    allocator.RefuseName("Decoder block storage");
    EXPECT_EQ(MakeSpeex(2), nullptr);
    allocator.RefuseName(nullptr);
    uint32_t a1 = 0, a2 = 0;
    const DecoderDesc* desc = QelSpeexDec::GetDecoderDesc();
    // Each further channel adds exactly one pointer to the size, the channel's libspeex state.
    EXPECT_EQ(desc->mpGetSize(2, &a2) - desc->mpGetSize(1, &a1), sizeof(void*));
    EXPECT_EQ(a1, 16u);
}

// Records every block it is given; writes one byte per frame and two seek bytes per call.
class RecordingEncoder : public Encoder {
public:
    int Encode(const float* in, unsigned char* out, int frames, int* bytes, void* seek, int* seekBytes, int) override {
        // Recorded first, so the size of the list is the number of this call, counted from 1.
        // Every output byte carries that number and tells which call wrote it.
        calls.push_back(frames);
        // Copies the full block even when fewer frames are valid, so the test can look at the
        // padding behind them.
        blocks.emplace_back(in, in + EncoderExtended::kBlockFrames * GetChannels());
        for (int i = 0; i < frames; ++i) out[i] = static_cast<unsigned char>(calls.size());
        *bytes = frames;
        if (seek) static_cast<unsigned char*>(seek)[0] = static_cast<unsigned char>(calls.size());
        *seekBytes = 2;
        return 1;
    }
    int Flush(unsigned char*, int* bytes, void*, int* seekBytes, int) override {
        *bytes = *seekBytes = 0;
        // Any distinctive value would do: the test checks that the front end passes it on
        // unchanged.
        return 7;
    }
    void SetRate(float r) { mAverageDataRate = r; }
    std::vector<int> calls;
    std::vector<std::vector<float>> blocks;
};

// Ignores the channel count and rate it is given. The test still reads 2 channels and the right
// System from the encoder, so the factory sets them after this returns.
Encoder* MakeRecordingEncoder(int, int, System* system) {
    RecordingEncoder* e = nullptr;
    system->New2(e, "test encoder", 0, 16);
    return e;
}

Encoder* MakeNoEncoder(int, int, System*) {
    return nullptr;
}

TEST_F(Codecs, EncoderFrontEndFeedsBlocksOf256FramesAndPadsTheLast) {
    static EncoderDesc desc = {MakeId("Tst0"), &MakeRecordingEncoder, {}, 1, 0};
    EncoderExtended* x = EncoderRegistry::EncoderExtendedFactory(&desc, 2, 32000, system);
    ASSERT_NE(x, nullptr);
    auto* e = static_cast<RecordingEncoder*>(x->GetEncoder());
    EXPECT_EQ(e->GetChannels(), 2);
    EXPECT_EQ(e->GetSystem(), system);
    EXPECT_TRUE(x->IsSeekable());
    EXPECT_FALSE(x->IsLoopInfoRequired());
    std::vector<short> left(600), right(600);
    for (int i = 0; i < 600; ++i) {
        left[i] = static_cast<short>(i * 10);
        right[i] = static_cast<short>(-i);
    }
    short* channels[2] = {left.data(), right.data()};
    std::vector<unsigned char> out(1000, 0), seek(16, 0);
    int bytes = -1, seekBytes = -1;
    EXPECT_EQ(x->Encode(channels, out.data(), 600, &bytes, seek.data(), &seekBytes, 0), 3);
    // 600 frames split into 256 + 256 + 88. Each call returns 1 and writes two seek bytes, hence
    // the result of 3 and the 6 seek bytes in total.
    EXPECT_EQ(e->calls, (std::vector<int>{256, 256, 88}));
    EXPECT_EQ(bytes, 600);
    EXPECT_EQ(seekBytes, 6);
    EXPECT_EQ(out[255], 1);
    EXPECT_EQ(out[256], 2);
    EXPECT_EQ(out[599], 3);
    EXPECT_EQ(seek[4], 3);                // each call's seek data behind the last
    EXPECT_EQ(channels[0], left.data());  // the caller's pointers are not moved
    const std::vector<float>& last = e->blocks[2];
    // Blocks are interleaved floats scaled by 1 / 32768. The third block starts at frame 512, left
    // sample first.
    EXPECT_EQ(last[0], float(512 * 10) / 32768.0f);
    EXPECT_EQ(last[1], float(-512) / 32768.0f);
    // The 168 frames behind the 88 valid ones repeat the last input frame, 599, in each channel.
    // They are not zeros.
    for (int f = 88; f < 256; ++f) {
        ASSERT_EQ(last[2 * f], float(5990) / 32768.0f) << f;
        ASSERT_EQ(last[2 * f + 1], float(-599) / 32768.0f) << f;
    }
    int fb = -1, fs = -1;
    EXPECT_EQ(x->Flush(out.data(), &fb, nullptr, &fs, 0), 7);
    x->Release();
}

TEST_F(Codecs, EncoderSizesRatesRegistryAndChannelLimit) {
    static EncoderDesc desc = {MakeId("Tst0"), &MakeRecordingEncoder, {}, 0, 1};
    static EncoderDesc twin = {MakeId("Tst0"), &MakeNoEncoder, {}, 0, 0};
    static EncoderDesc none = {MakeId("Non0"), &MakeNoEncoder, {}, 0, 0};
    EncoderRegistry::Install();
    auto* registry = static_cast<EncoderRegistry*>(system->GetEncoderRegistry());
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->RegisterEncoder(&desc), &desc);
    // The descriptor already registered under the id wins and is returned. The twin is not added,
    // so the count stays at 1.
    EXPECT_EQ(registry->RegisterEncoder(&twin), &desc);
    EXPECT_EQ(registry->GetCount(), 1);
    EXPECT_EQ(registry->GetEncoderHandle(MakeId("Tst0")), &desc);
    EXPECT_EQ(registry->GetEncoderHandle(MakeId("Zzz0")), nullptr);
    EXPECT_EQ(EncoderRegistry::EncoderFactory(&none, 2, 32000, system), nullptr);
    EXPECT_EQ(EncoderRegistry::EncoderExtendedFactory(&none, 2, 32000, system), nullptr);
    // A front end that never got an encoder is freed all the same, by the System that made it.
    const long live = allocator.LiveBlocks();
    EncoderExtended* bare = EncoderExtended::CreateInstance(system);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(allocator.LiveBlocks(), live + 1);
    bare->Release();
    EXPECT_EQ(allocator.LiveBlocks(), live);

    Encoder* plain = EncoderRegistry::EncoderFactory(&desc, 2, 32000, system);
    ASSERT_NE(plain, nullptr);
    static_cast<RecordingEncoder*>(plain)->SetRate(16000.0f);
    EXPECT_EQ(plain->GetDataRateOverhead(), 20480);
    // The rate of 16000 against 32000 gives a factor of 0.5, so 1000 frames need 500 bytes plus
    // the fixed overhead.
    EXPECT_EQ(plain->GetEncodeMemoryRequired(1000), 500 + 20480);
    EXPECT_EQ(plain->GetSeekMemoryRequired(1000), 0);
    EXPECT_TRUE(plain->IsLoopInfoRequired());
    plain->SetCbrRate(128);
    plain->SetVbrQuality(0.5f);
    // The later setter decides: choosing a quality ends the constant rate set just before.
    EXPECT_FALSE(plain->IsConstantRate());
    plain->Release();

    EncoderExtended* x = EncoderRegistry::EncoderExtendedFactory(&desc, 2, 32000, system);
    ASSERT_NE(x, nullptr);
    static_cast<RecordingEncoder*>(x->GetEncoder())->SetRate(16000.0f);
    // The front end asks for 128 bytes more than the plain encoder, which is one block of 256
    // frames at the same factor of 0.5.
    EXPECT_EQ(x->GetEncodeMemoryRequired(1000), 628 + 20480);
    // More channels than the front end's working arrays hold: refused, nothing encoded.
    x->GetEncoder()->SetChannels(65);
    qv_test::LogCapture log;
    std::vector<short> one(10, 1);
    std::vector<short*> channels(65, one.data());
    unsigned char out[16];
    // Starting at -1 shows that a refused call still sets the byte count to 0.
    int bytes = -1, seekBytes = -1;
    EXPECT_EQ(x->Encode(channels.data(), out, 10, &bytes, nullptr, &seekBytes, 0), -1);
    EXPECT_EQ(bytes, 0);
    EXPECT_TRUE(static_cast<RecordingEncoder*>(x->GetEncoder())->calls.empty());
    EXPECT_EQ(log.errors().size(), 1u);
    x->Release();
}

}  // namespace
}  // namespace QvTest
