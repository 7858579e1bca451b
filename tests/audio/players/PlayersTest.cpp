// The sound asset header and parsers, seek tables, and the sound player fed and mixed by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <new>
#include <set>
#include <vector>

#include "audio/core/PlugInRegistry.h"
#include "audio/decoders/Decoder.h"
#include "audio/decoders/RegisterDecoders.h"
#include "audio/filesys/Manager.h"
#include "audio/filesys/Stream.h"
#include "audio/players/SamplePlayer.h"
#include "audio/players/SeekTable.h"
#include "audio/players/SndPlayer1.h"
#include "audio/players/SoundAsset.h"
#include "audio/streaming/SndReaderFactory.h"
#include "audio/streaming/StreamPool.h"
#include "audio/streaming/StreamSpsReader.h"
#include "content/snd/SndWriter.h"
#include "tests/audio/support/CoreFixture.h"
#include "tests/audio/support/MixHarness.h"
#include "tests/support/Eventually.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace QvTest {
namespace {

using namespace Qel::Audio::Core;
namespace Snd = Quorvane::Content::Snd;

// Writes a header, reads it back and compares the fields, for each row with and without the chunk
// head. The base header is 8 bytes; a loop start, a memory sample count (play type 2) and a loop
// offset add 4 each. Row four has the three of them: 8 + 4 + 4 + 4 = 20. Row five is streamed and
// has no memory count: 8 + 4 + 4 = 16.
TEST(SoundAssetHeader, HeaderVariantsReadBackWithTheirLengths) {
    struct Row {
        uint32_t playType;
        int32_t loopStart;
        uint32_t memory;
        // The header's length without the 4-byte chunk head, which is also what the reader
        // returns.
        uint32_t length;
        // The value expected back, 0 where the header carries no loop offset.
        uint32_t loopOffset;
    };
    const Row rows[] = {
        {0, -1, 0, 8, 0},       // no loop
        {0, 500, 0, 12, 0},     // loops, no loop offset in memory
        {2, 100, 400, 16, 0},   // play type 2, loop start inside the memory part
        {2, 400, 400, 20, 77},  // at the memory part's end: the loop offset follows
        {1, 3, 0, 16, 99},      // streamed and looping
    };
    for (const Row& r : rows) {
        for (bool head : {false, true}) {
            // The trace shows the length, plus 100 for the variant with a chunk head: 116 is a
            // 16-byte header written with one.
            SCOPED_TRACE(r.length + (head ? 100 : 0));
            Snd::SndHeader h;
            h.layout = head ? 1 : 0;
            h.codecIndex = 4;
            h.channels = 2;
            h.sampleRate = 44100;
            h.playType = r.playType;
            h.sampleCount = 123456;
            h.loopStart = r.loopStart;
            h.memorySampleCount = r.memory;
            // Set for each row, also for those whose header has no room for it. Such rows must
            // read back 0, which shows that the field was left out and not misread from the bytes
            // behind it.
            h.loopOffset = 77 + (r.playType == 1 ? 22 : 0);
            h.headChunk = head;
            const std::vector<uint8_t> bytes = Snd::writeSndHeader(h);
            SndPlayerAssetHeader out;
            EXPECT_EQ(SndPlayerReadAssetHeader(&out, bytes.data()), r.length);
            // The chunk head is in the bytes written but not in the length returned: the plain
            // header gives 12 bytes and a result of 8.
            EXPECT_EQ(bytes.size(), r.length + (head ? 4u : 0u));
            EXPECT_EQ(out.mVersion, head ? 1u : 0u);
            EXPECT_EQ(out.mCodecIndex, 4u);
            EXPECT_EQ(out.mChannels, 2u);
            EXPECT_EQ(out.mSampleRate, 44100.0f);
            EXPECT_EQ(out.mPlayType, r.playType);
            EXPECT_EQ(out.mSampleCount, 123456u);
            EXPECT_EQ(out.mLoopStart, r.loopStart);
            EXPECT_EQ(out.mMemorySampleCount, r.memory);
            EXPECT_EQ(out.mLoopOffset, r.loopOffset);
            // The data pointer must lie behind the chunk head too, at the first byte after what
            // was written.
            EXPECT_EQ(out.mpData, bytes.data() + bytes.size());
        }
    }
    EXPECT_EQ(SndPlayerDecoderIndexToGuid(3), MakeId("EXm0"));
    EXPECT_EQ(SndPlayerDecoderIndexToGuid(2), MakeId("P6B0"));
    EXPECT_EQ(SndPlayerDecoderIndexToGuid(4), MakeId("Qas1"));
    // An index without a decoder gives id 0, and so does a negative one.
    for (int i : {0, 1, 8, 10, 15, -1}) EXPECT_EQ(SndPlayerDecoderIndexToGuid(i), 0u) << i;
}

// A chunk is a type byte, a 24-bit big-endian size that counts these four bytes too, and the
// payload. The parsers return 0 while they need more bytes, 1 for the "D" chunk, and 2 for "E",
// for the unknown "Z" and for the format 0 block that starts with 0x80. The last argument receives
// the chunk's size.
TEST(SoundAssetHeader, ChunkParsersAskForMoreOrReportTheChunk) {
    unsigned n = 0;
    const unsigned char e[4] = {'E', 0, 0, 4};
    // The "E" chunk is 4 bytes long, yet 4 available bytes are answered with "more"; with a fifth
    // it is reported, still with size 4.
    EXPECT_EQ(SndPlayerFormat1ChunkParser(e, 4, 0, nullptr, nullptr, nullptr, &n), 0);
    const unsigned char e5[5] = {'E', 0, 0, 4, 9};
    EXPECT_EQ(SndPlayerFormat1ChunkParser(e5, 5, 0, nullptr, nullptr, nullptr, &n), 2);
    EXPECT_EQ(n, 4u);
    const unsigned char d[12] = {'D', 0, 0, 12, 0, 0, 0, 1, 0, 0, 0, 0};
    // One byte short of the stated 12 asks for more; the chunk is reported once it is there as a
    // whole.
    EXPECT_EQ(SndPlayerFormat1ChunkParser(d, 11, 0, nullptr, nullptr, nullptr, &n), 0);
    EXPECT_EQ(SndPlayerFormat1ChunkParser(d, 12, 0, nullptr, nullptr, nullptr, &n), 1);
    EXPECT_EQ(n, 12u);
    const unsigned char x[8] = {'Z', 0, 0, 8, 0, 0, 0, 0};
    EXPECT_EQ(SndPlayerFormat1ChunkParser(x, 8, 0, nullptr, nullptr, nullptr, &n), 2);
    // For an unknown chunk the plain parser gives size 0, while the untrusted one, on the same
    // bytes, gives the 8 stated in the chunk.
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(SndPlayerFormat1ChunkParser_Untrusted(x, 8, 0, nullptr, nullptr, nullptr, &n), 2);
    EXPECT_EQ(n, 8u);
    const unsigned char b[10] = {0x80, 0, 0, 10, 0, 0, 0, 1, 0, 0};
    // Neither 7 bytes, less than a block's 8-byte head, nor 9, one short of the stated 10, are
    // enough.
    EXPECT_EQ(SndPlayerFormat0ChunkParser(b, 7, 0, nullptr, nullptr, nullptr, &n), 0);
    EXPECT_EQ(SndPlayerFormat0ChunkParser(b, 9, 0, nullptr, nullptr, nullptr, &n), 0);
    EXPECT_EQ(SndPlayer1::Format0ChunkParser(b, 10, 0, nullptr, nullptr, nullptr, &n), 2);
    EXPECT_EQ(n, 10u);
}

// A 16-byte-record seek table: blocks of 1152 samples, block 3 (from 3456) a fresh start.
std::vector<uint8_t> SeekTable0(uint16_t preRoll) {
    // The 8-byte table head: version 0 in the first byte and the pre-roll, big-endian, in bytes 2
    // and 3. With six blocks and the closing record the table comes to 8 + 7 * 16 = 120 bytes.
    std::vector<uint8_t> t = {0, 0x00, uint8_t(preRoll >> 8), uint8_t(preRoll), 0, 0, 0, 0};
    auto put = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) t.push_back(uint8_t(v >> s));
    };
    for (int i = 0; i < 6; ++i) {
        // A record holds the block's size in bytes, a zero, its sample count and the fresh-start
        // flag. The sizes differ from block to block, so a chunk offset shows exactly which blocks
        // were passed over.
        put(400 + i);
        put(0);
        put(1152);
        put(i == 3 ? 1 : 0);
    }
    put(0);
    put(0);
    // The closing record has 0xFFFFFFFF where the others have their sample count.
    put(0xFFFFFFFFu);
    put(0);
    return t;
}

// A seek to sample S is split in three: whole blocks the stream passes over, samples skipped
// within the block it lands on, and pre-roll that is decoded and then dropped by the player. For S
// = 2500 and a pre-roll of 576, decoding must begin at 1924; that lies in block 1, which starts at
// 1152, so the skips are 1152, 772 and 576.
TEST(SeekTables, SeekPositionsSplitIntoSkips) {
    struct Row {
        uint16_t preRoll;
        uint32_t s;
        uint32_t streamSkip, decoderSkip, playerSkip, chunkOffset;
        bool fresh;
    };
    // Row one has no pre-roll: 2500 lies in block 2, which starts at 2304, leaving 196 to skip,
    // and blocks 0 and 1 take 801 bytes. In row three 3500 - 576 = 2924 would lie in block 2, but
    // the fresh block at 3456 can be decoded by itself, so only 44 samples are dropped.
    const Row rows[] = {
        {0, 2500, 2304, 196, 0, 400 + 401, false},
        {576, 2500, 1152, 772, 576, 400, false},
        // The fresh block at 3456 lies between S - pre-roll and S: no pre-roll is needed from it.
        {576, 3500, 3456, 0, 44, 400 + 401 + 402, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.s);
        const std::vector<uint8_t> t = SeekTable0(r.preRoll);
        SeekTableParser p;
        ASSERT_TRUE(p.Parse(t.data(), r.s, static_cast<uint32_t>(t.size())));
        EXPECT_EQ(p.GetStreamSkip(), r.streamSkip);
        EXPECT_EQ(p.GetDecoderSkip(), r.decoderSkip);
        EXPECT_EQ(p.GetPlayerSkip(), r.playerSkip);
        EXPECT_EQ(p.GetChunkOffset(), r.chunkOffset);
        EXPECT_EQ(p.IsNewFeedChunk(), r.fresh);
        // Whatever the split, the three parts must add up to the sample asked for.
        EXPECT_EQ(p.GetStreamSkip() + p.GetDecoderSkip() + p.GetPlayerSkip(), r.s);
    }
    // Past the last entry, or an unknown version: the parse fails and the results start at the beginning.
    const std::vector<uint8_t> t = SeekTable0(0);
    SeekTableParser p;
    // The six blocks hold 6 * 1152 = 6912 samples, numbered 0 to 6911, so this is the first
    // position past them.
    EXPECT_FALSE(p.Parse(t.data(), 6 * 1152, static_cast<uint32_t>(t.size())));
    EXPECT_EQ(p.GetStreamSkip(), 0u);
    EXPECT_EQ(p.GetChunkOffset(), 0u);
    std::vector<uint8_t> bad = t;
    bad[0] = 7;
    EXPECT_FALSE(p.Parse(bad.data(), 100, static_cast<uint32_t>(bad.size())));
    // A version 0 table carries no copy of the sound's header, so there is nothing to point to.
    EXPECT_EQ(SeekTableParser::ParseHeaderData(t.data()), nullptr);
}

// Mono P6B0 at the mixer's rate: sample k is (k % 1000 - 500) / 1024.
std::vector<int16_t> Ramp(unsigned frames) {
    // The values run from -16000 to 15968 and repeat after 1000 samples. As multiples of 1/1024
    // they are exact in a float, so the tests can compare heard samples with ==. The first one is
    // -500/1024 and not 0, which lets a test tell the start of the sound from silence.
    std::vector<int16_t> s(frames);
    // The cast to int comes before the subtraction; in unsigned arithmetic the first 500 values
    // would wrap.
    for (unsigned k = 0; k < frames; ++k) s[k] = static_cast<int16_t>((int(k % 1000) - 500) * 32);
    return s;
}

// Wraps a ramp into a mono sound asset held in memory. Codec index 2 is P6B0, the plain 16-bit
// big-endian samples that packPcm16Big makes. A loop start of -1 means no loop; otherwise it has
// to be the first sample of a block.
std::vector<uint8_t> Asset(unsigned layout, unsigned frames, unsigned blockFrames, int32_t loopStart,
                           unsigned codecIndex = 2) {
    Snd::SndHeader h;
    h.layout = layout;
    h.codecIndex = codecIndex;
    h.channels = 1;
    h.sampleRate = 22050;
    h.loopStart = loopStart;
    // Layout 1 is written with its header inside a chunk, layout 0 without one.
    h.headChunk = layout == 1;
    return Snd::writeSndAsset(h, Snd::splitPcmBlocks(Snd::packPcm16Big(Ramp(frames)), 2, frames, blockFrames));
}

// One voice with the sound player first and a recorder behind it, mixed by hand. The tests send
// events, run periods and compare what the recorder collected with the ramp.
class SoundPlayer : public AudioCoreFixture {
protected:
    void SetUp() override {
        AudioCoreFixture::SetUp();
        DecoderRegistry::Install();
        // The mixer runs at the rate of the test sounds, so a source sample comes out as one
        // output sample with the same value.
        system->SetMixerSampleRate(22050.0f);
        system->RegisterStandardRunTime();
        // The registry was installed a few lines above; without that there would be none to hand
        // the decoders to.
        RegisterAllDecoders(static_cast<DecoderRegistry*>(system->GetDecoderRegistry()));
        system->GetPlugInRegistry()->RegisterPlugInRunTime(SndPlayer1::GetPlugInDescRunTime());
        // The recorder writes to a shared log, which must be emptied or the samples of an earlier
        // test would come first.
        Recorded() = RecorderLog{};
        harness = std::make_unique<MixHarness>(system);
        voice = MakeVoice({SndPlayer1::GetPlugInDescRunTime(), RecorderDesc()});
        ASSERT_NE(voice, nullptr);
        player = static_cast<SndPlayer1*>(voice->GetPlugIn(0));
        Drain();
    }
    // Sends the play event directly to the player. The slots not set here keep the defaults from
    // InitEventParams. The request's id comes back in slot 8, before any mixing is done. The asset
    // must outlive the play, as just its address is passed.
    float Play(const std::vector<uint8_t>& asset, int expel = 1, double startTime = 0.0) {
        Param p[9];
        InitEventParams(system, SndPlayer1::GetPlugInDescRunTime(), SndPlayer1::kEventPlay, p);
        p[0].SetDouble(startTime);
        p[4].SetPointer(const_cast<uint8_t*>(asset.data()));
        p[7].SetInt(expel);
        // The event runs on the test's thread, so it takes the system's lock as other users of the
        // graph do.
        system->Lock();
        player->Event1(SndPlayer1::kEventPlay, p);
        system->Unlock();
        return p[8].GetFloat();
    }
    // Asks the player whether a request is over. Failed requests and those of an expelled voice
    // are expected to read done as well.
    bool Done(float id) {
        Param p[2];
        InitEventParams(system, SndPlayer1::GetPlugInDescRunTime(), SndPlayer1::kEventIsRequestDone, p);
        p[0].SetFloat(id);
        system->Lock();
        player->Event1(SndPlayer1::kEventIsRequestDone, p);
        system->Unlock();
        return p[1].GetBool();
    }
    // One period: the commands and timers, then a mixed frame.
    void Period() {
        // Draining first lets a play or stop sent just before take effect in this very frame,
        // which is 256 samples long.
        Drain();
        harness->Frame();
    }
    // The recorder's view of ramp samples from up to from + count. The ramp is built from its
    // start, so that its period of 1000 keeps its place, and just the tail is kept.
    std::vector<float> Expected(unsigned from, unsigned count) const {
        const std::vector<int16_t> s = Ramp(from + count);
        std::vector<float> out;
        for (unsigned k = from; k < from + count; ++k) out.push_back(float(s[k]) / 32768.0f);
        return out;
    }

    Voice* voice = nullptr;
    // Belongs to the voice, so it has to be fetched anew whenever a test replaces the voice.
    SndPlayer1* player = nullptr;
    std::unique_ptr<MixHarness> harness;
};

// Plays 1000 samples in either layout and checks three things: the request's state over time, the
// voice's leaving by itself, and the samples bit for bit.
TEST_F(SoundPlayer, AMemorySoundPlaysOnceInBothLayoutsThenItsVoiceGoes) {
    for (unsigned layout : {0u, 1u}) {
        SCOPED_TRACE(layout);
        // The first pass ended with its voice expelled, so the second needs a new voice, a new
        // player and an empty log.
        if (layout == 1) {
            voice = MakeVoice({SndPlayer1::GetPlugInDescRunTime(), RecorderDesc()});
            player = static_cast<SndPlayer1*>(voice->GetPlugIn(0));
            Drain();
            Recorded() = RecorderLog{};
        }
        const std::vector<uint8_t> a = Asset(layout, 1000, 300, -1);
        ASSERT_TRUE(ValidateSoundAsset(a.data(), static_cast<uint32_t>(a.size()), 2, nullptr, nullptr));
        const float id = Play(a);
        // Ids are counted by each player from 1, so the new player of the second pass also starts
        // there.
        EXPECT_EQ(id, 1.0f);
        EXPECT_FALSE(Done(id));  // queued
        for (int i = 0; i < 4; ++i) Period();
        EXPECT_FALSE(Done(id)) << "playing";
        // The limit of 40 periods turns a voice that never goes into a failed check in place of an
        // endless loop.
        for (int i = 0; i < 40 && !voice->IsExpelled(); ++i) Period();
        EXPECT_TRUE(voice->IsExpelled());
        EXPECT_TRUE(Done(id));
        const std::vector<float>& got = Recorded().samples;
        ASSERT_GE(got.size(), 1024u);
        EXPECT_EQ(std::vector<float>(got.begin(), got.begin() + 1000), Expected(0, 1000));
        // The sound ends within its fourth frame: 4 * 256 = 1024, so the last 24 samples must be
        // silent and not leftovers.
        EXPECT_EQ(std::vector<float>(got.begin() + 1000, got.begin() + 1024), std::vector<float>(24, 0.0f));
    }
}

// Each row loops 900 samples from a block's first sample, then stops the sound to check its fade.
// With a loop start of 600 the output must be 0 to 899 and then 600 to 899 again and again, joined
// without a gap.
TEST_F(SoundPlayer, LoopsRestartFromTheFirstOrALaterBlockAndNeverEnd) {
    struct Row {
        unsigned layout;
        int32_t loopStart;
    };
    for (const Row& r : {Row{0, 0}, Row{0, 300}, Row{1, 0}, Row{1, 600}}) {
        // The trace joins both values: 1600 is layout 1 looping from 600.
        SCOPED_TRACE(r.loopStart + 1000 * r.layout);
        Recorded() = RecorderLog{};
        const std::vector<uint8_t> a = Asset(r.layout, 900, 300, r.loopStart);
        ASSERT_TRUE(ValidateSoundAsset(a.data(), static_cast<uint32_t>(a.size()), 2, nullptr, nullptr));
        const float id = Play(a);
        // Twenty frames are 5120 samples, more than the 4000 compared below.
        for (int i = 0; i < 20; ++i) Period();
        EXPECT_FALSE(Done(id));
        const std::vector<float>& got = Recorded().samples;
        ASSERT_GE(got.size(), 4000u);
        std::vector<float> want = Expected(0, 900);
        while (want.size() < 4000) {
            // Whole passes are added until there is enough: from 600 each gives 300 samples, so
            // 900 + 11 * 300 = 4200, of which 4000 are compared.
            const std::vector<float> again = Expected(static_cast<unsigned>(r.loopStart), 900 - r.loopStart);
            want.insert(want.end(), again.begin(), again.end());
        }
        EXPECT_EQ(std::vector<float>(got.begin(), got.begin() + 4000),
                  std::vector<float>(want.begin(), want.begin() + 4000));
        // A stop fades the last output to zero over 16 samples, then the voice is expelled.
        system->Lock();
        player->Event1(SndPlayer1::kEventStop, nullptr);
        system->Unlock();
        // The name got refers to the recorder's growing log, so the length is noted here to find
        // the first sample mixed after the stop.
        const size_t before = got.size();
        Period();
        ASSERT_GE(got.size(), before + 256);
        const float last = got[before - 1];
        // The fade's first sample is already one step down and its last is zero: a last output of
        // 0.4 goes on as 0.375, 0.35 and so on to 0.
        for (int k = 0; k < 16; ++k) EXPECT_NEAR(got[before + k], last - last * float(k + 1) / 16.0f, 1e-6f) << k;
        EXPECT_EQ(got[before + 16], 0.0f);
        // The stopped request reads done right after this period, whereas the voice may take a few
        // more to be expelled.
        EXPECT_TRUE(Done(id));
        for (int i = 0; i < 10 && !voice->IsExpelled(); ++i) Period();
        EXPECT_TRUE(voice->IsExpelled());
        // Stopping expelled the voice, so the next row gets a fresh one.
        voice = MakeVoice({SndPlayer1::GetPlugInDescRunTime(), RecorderDesc()});
        player = static_cast<SndPlayer1*>(voice->GetPlugIn(0));
        Drain();
    }
}

TEST_F(SoundPlayer, ARequestThatCannotStartFailsAndReadsDone) {
    // The decoder cannot be made (its memory is refused): the request fails, reads done and expels the voice.
    const std::vector<uint8_t> a = Asset(0, 600, 300, -1);
    qv_test::LogCapture log;
    // The refusal goes by the allocation's name, so the play is still accepted and gets its id;
    // the failure comes later, when the request is started.
    allocator.RefuseName("Qel::Audio::Core::Decoder");
    const float id = Play(a);
    for (int i = 0; i < 10 && !voice->IsExpelled(); ++i) Period();
    // Lifted as soon as the periods have run, so that no later allocation is refused.
    allocator.RefuseName(nullptr);
    EXPECT_TRUE(voice->IsExpelled());
    EXPECT_TRUE(Done(id));
    EXPECT_FALSE(log.errors().empty());
}

TEST_F(SoundPlayer, ADelayedStartOutputsSilenceUntilItsTime) {
    const std::vector<uint8_t> a = Asset(0, 600, 300, -1);
    // 1000 samples ahead at 22050 Hz: the three frames 256 or more samples before the start output nothing (the
    // voice's chain does not run), the fourth 232 samples of silence and then the sound.
    Play(a, 1, 1000.0 / 22050.0);
    for (int i = 0; i < 3; ++i) Period();
    EXPECT_TRUE(Recorded().samples.empty());
    // Five more frames give up to 1280 samples, enough for the 232 silent ones and the 600 of the
    // sound.
    for (int i = 0; i < 5; ++i) Period();
    const std::vector<float>& got = Recorded().samples;
    ASSERT_GE(got.size(), 832u);
    EXPECT_EQ(std::vector<float>(got.begin(), got.begin() + 232), std::vector<float>(232, 0.0f));
    EXPECT_EQ(std::vector<float>(got.begin() + 232, got.begin() + 832), Expected(0, 600));
}

// Needs a player whose queue holds two requests, so the fixture's voice is replaced by one built
// with that length. The second sound is the ramp turned upside down, which makes the two easy to
// tell apart.
TEST_F(SoundPlayer, TheSecondOfTwoQueuedSoundsIsStartedWhileTheFirstPlaysAndFollowsIt) {
    Param length[1];
    InitConstructorParams(system, SndPlayer1::GetPlugInDescRunTime(), length);
    length[0].SetInt(2);
    const PlugInConfig1 configs[] = {{length, SndPlayer1::GetPlugInDescRunTime(), 2}, {nullptr, RecorderDesc(), 2}};
    // The old voice is released and the new one made under a single lock, so nothing is mixed in
    // between.
    system->Lock();
    voice->Release();
    voice = Voice::CreateInstance(system, 2, configs);
    system->Unlock();
    ASSERT_NE(voice, nullptr);
    player = static_cast<SndPlayer1*>(voice->GetPlugIn(0));
    Drain();
    Recorded() = RecorderLog{};
    const std::vector<uint8_t> first = Asset(0, 600, 300, -1);
    std::vector<int16_t> negated = Ramp(600);
    // Negating is safe here: the ramp's lowest value is -16000, so 16000 still fits in 16 bits.
    for (int16_t& v : negated) v = static_cast<int16_t>(-v);
    Snd::SndHeader h;
    h.channels = 1;
    h.sampleRate = 22050;
    const std::vector<uint8_t> second =
        Snd::writeSndAsset(h, Snd::splitPcmBlocks(Snd::packPcm16Big(negated), 2, 600, 300));
    // The first play must not expel the voice when it ends, or the second would be lost with it.
    // The second one does expel it, which is what ends the loop below.
    Play(first, 0);
    const float id = Play(second, 1);
    Period();
    // Both are fed in the first period; the first is the one playing.
    EXPECT_EQ(player->GetCurrentIndex(), 0u);
    EXPECT_EQ(player->GetRequestInternal(0)->mState, SndPlayer1::kFed);
    EXPECT_EQ(player->GetRequestInternal(1)->mState, SndPlayer1::kFed);
    for (int i = 0; i < 20 && !voice->IsExpelled(); ++i) Period();
    EXPECT_TRUE(voice->IsExpelled());
    EXPECT_TRUE(Done(id));
    const std::vector<float>& got = Recorded().samples;
    ASSERT_GE(got.size(), 1200u);
    EXPECT_EQ(std::vector<float>(got.begin(), got.begin() + 600), Expected(0, 600));
    // Some silence may lie between the two sounds. The search for its end works because the second
    // sound's first sample is 16000 / 32768 and not 0.
    size_t k = 600;
    while (k < got.size() && got[k] == 0.0f) ++k;
    std::vector<float> want;
    for (int16_t v : negated) want.push_back(float(v) / 32768.0f);
    ASSERT_GE(got.size(), k + 600);
    EXPECT_EQ(std::vector<float>(got.begin() + k, got.begin() + k + 600), want);
}

// Starts from an asset that passes and spoils one thing in each row. The check must refuse the
// result and say why.
TEST(SoundAssetCheck, BadAssetsAreRefusedWithAReason) {
    const std::vector<uint8_t> good = Asset(0, 600, 300, -1);
    std::string why;
    EXPECT_TRUE(ValidateSoundAsset(good.data(), static_cast<uint32_t>(good.size()), 2, nullptr, &why)) << why;
    struct Row {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Row> rows;
    rows.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    // Six bytes are less than the 8 of the shortest header.
    rows.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 6)});
    std::vector<uint8_t> zero = good;
    // The header takes bytes 0 to 7, so the first block's size stands in bytes 8 to 11 and its
    // sample count in 12 to 15, both big-endian.
    zero[8] = zero[9] = zero[10] = zero[11] = 0;  // first block size 0
    rows.push_back({"zero block", zero});
    std::vector<uint8_t> counts = good;
    // Flips the lowest bit of that count: 300 becomes 301, and the blocks then claim 601 samples
    // where the header says 600.
    counts[15] ^= 1;  // the first block's sample count no longer adds up
    rows.push_back({"counts", counts});
    // The blocks begin at samples 0 and 300, so a loop cannot start at 100.
    rows.push_back({"loop off a boundary", Asset(0, 600, 300, 100)});
    Snd::SndHeader wide;
    wide.channels = 3;
    // One sample for three channels is 3 * 2 = 6 bytes, so the block itself adds up and just the
    // channel count is out of range.
    rows.push_back({"three channels", Snd::writeSndAsset(wide, {{1, {0, 0, 0, 0, 0, 0}}})});
    Snd::SndHeader streamed;
    // Play type 1 says that the samples are streamed, which this check refuses even though a block
    // follows the header.
    streamed.playType = 1;
    rows.push_back({"streamed", Snd::writeSndAsset(streamed, {{1, {0, 0}}})});
    for (const Row& r : rows) {
        // Emptied for each row, or the reason given for the row before could pass for this one's.
        why.clear();
        EXPECT_FALSE(ValidateSoundAsset(r.bytes.data(), static_cast<uint32_t>(r.bytes.size()), 2, nullptr, &why))
            << r.what;
        EXPECT_FALSE(why.empty()) << r.what;
    }
}

}  // namespace
}  // namespace QvTest

namespace QvTest {
namespace {

// A reader over 16-bit big-endian mono samples in memory: one segment of chunks of 200 frames.
struct MemoryReader : ISampleReader {
    // Borrowed: the chunks point straight into these bytes, so they must outlive the reader.
    const std::vector<uint8_t>* pcm = nullptr;
    uint32_t codec = MakeId("P6B0");
    uint32_t channels = 1;
    float rate = 22050.0f;
    // The byte position of the next chunk.
    size_t at = 0;
    int segments = 0;
    // A counter in the factory that made this reader, as are the pointers below to what the
    // factory keeps. The factory therefore has to be alive when the reader is released.
    int* released = nullptr;
    std::vector<float>* priorities = nullptr;  // what the player hands the reader, Prepare's first
    bool waiting = false;                      // the sample info is not there yet
    std::set<const void*>* live = nullptr;     // the rooms of the factory's readers not yet released
    int* releasedTwice = nullptr;
    void Prepare(PlugIn*, float priority, double) override {
        if (priorities) priorities->push_back(priority);
    }
    int GetSampleInfo(EncodedSampleInfo* info) override {
        // While this is set the player cannot learn the format, so its request stays queued and
        // its reader in use.
        if (waiting) return kNotYet;
        info->mCodecId = codec;
        info->mChannels = channels;
        info->mSampleRate = rate;
        info->mTotalSamples = static_cast<int64_t>(pcm->size() / 2);
        info->mFileSize = static_cast<uint32_t>(pcm->size());
        return kReady;
    }
    int GetEncodedSegmentInfo(EncodedSegmentInfo* info) override {
        // The first call gives the one segment there is, and any further call is answered with
        // kFailed.
        if (segments++ > 0) return kFailed;
        *info = EncodedSegmentInfo{};
        return kReady;
    }
    int GetEncodedChunk(EncodedChunkInfo* chunk) override {
        if (at >= pcm->size()) return kEnded;
        // A chunk is 400 bytes, or 200 samples, and the last may be shorter: 900 samples are 1800
        // bytes, given as four full chunks and one of 200 bytes.
        const size_t bytes = std::min<size_t>(400, pcm->size() - at);
        *chunk = EncodedChunkInfo{};
        // The offset field carries the address of the samples themselves, so nothing is copied.
        chunk->mDataOffset = reinterpret_cast<uintptr_t>(pcm->data() + at);
        chunk->mBytes = static_cast<uint32_t>(bytes);
        chunk->mSamples = static_cast<uint32_t>(bytes / 2);
        at += bytes;
        return kReady;
    }
    // Chunks own no memory of their own, so there is nothing to give back.
    void ReleaseEncodedChunk(EncodedChunkInfo*) override {}
    void SetPriority(float priority) override {
        if (priorities) priorities->push_back(priority);
    }
    void GetBufferState(uint32_t* bytes, bool* loaded) override {
        *bytes = 0;
        *loaded = true;
    }
    void EndStream() override {}
    void Release() override {
        if (released) ++*released;
        // Taking the address out of the set fails if this reader was already released. The address
        // is the same one CreateReader put in, since the reader is built at the very start of its
        // buffer.
        if (live && live->erase(this) == 0) ++*releasedTwice;
        // The memory is the player's and is used again, so the reader is destroyed in place and
        // not deleted. This must come last, as no member may be touched after it.
        this->~MemoryReader();
    }
    int GetDebugDetails(char* text, int size) const override {
        if (text && size > 0) text[0] = 0;
        return 0;
    }
    void AddOnReleaseCallback(SampleReaderReleaseCallbackContext*) override {}
};

struct MemoryReaderFactory : ISampleReaderFactory {
    const std::vector<uint8_t>* pcm = nullptr;
    uint32_t codec = MakeId("P6B0");
    uint32_t channels = 1;
    int released = 0;
    std::vector<float>* priorities = nullptr;
    bool waiting = false;
    // The buffers that now hold a reader: CreateReader adds an address and the reader's Release
    // takes it out again.
    std::set<const void*> live;
    int builtOverALiveReader = 0;
    int releasedTwice = 0;
    // Builds a reader in the room the player offers, or gives null if the room is too small. A
    // room that is still in the live set is counted as an error, and the test reads that count
    // afterwards.
    ISampleReader* CreateReader(System*, PlugIn*, void* buffer, size_t size) override {
        if (size < sizeof(MemoryReader)) return nullptr;
        if (!live.insert(buffer).second) ++builtOverALiveReader;
        auto* r = new (buffer) MemoryReader();
        r->live = &live;
        r->releasedTwice = &releasedTwice;
        r->priorities = priorities;
        r->waiting = waiting;
        r->pcm = pcm;
        r->codec = codec;
        r->channels = channels;
        r->released = &released;
        return r;
    }
};

// Swaps the fixture's voice for one with the sample player in front of the recorder. After SetUp
// the inherited voice has been released, so these tests use sampleVoice and sp and leave the
// helpers Play and Done, which go to the old player, alone.
class SamplePlayerTest : public SoundPlayer {
protected:
    void SetUp() override {
        SoundPlayer::SetUp();
        system->GetPlugInRegistry()->RegisterPlugInRunTime(SamplePlayer::GetPlugInDescRunTime());
        Recorded() = RecorderLog{};
        // A queue of two requests, so that a play can wait behind a delay.
        Param length[1];
        InitConstructorParams(system, SamplePlayer::GetPlugInDescRunTime(), length);
        length[0].SetInt(2);
        const PlugInConfig1 configs[] = {{length, SamplePlayer::GetPlugInDescRunTime(), 2},
                                         {nullptr, RecorderDesc(), 2}};
        system->Lock();
        sampleVoice = Voice::CreateInstance(system, 2, configs);
        system->Unlock();
        ASSERT_NE(sampleVoice, nullptr);
        sp = static_cast<SamplePlayer*>(sampleVoice->GetPlugIn(0));
        // Only the sample player's voice is heard by the recorder.
        system->Lock();
        // Both voices would record into the same log. The Drain that follows finishes the release
        // before the first test period.
        voice->Release();
        system->Unlock();
        Drain();
    }
    float Send(unsigned event, std::vector<Param>& p) {
        // The event writes its answers into p, where the caller reads them after the call.
        system->Lock();
        sp->Event1(event, p.data());
        system->Unlock();
        return 0.0f;
    }
    // Eight slots hold the parameters of each event used here; the event's defaults are filled in
    // first, so a test sets just what it needs.
    std::vector<Param> Params(unsigned event) {
        std::vector<Param> p(8);
        InitEventParams(system, SamplePlayer::GetPlugInDescRunTime(), event, p.data());
        return p;
    }
    bool SampleDone(float id) {
        std::vector<Param> p = Params(SamplePlayer::kEventIsRequestDone);
        p[0].SetFloat(id);
        Send(SamplePlayer::kEventIsRequestDone, p);
        return p[1].GetBool();
    }

    Voice* sampleVoice = nullptr;
    SamplePlayer* sp = nullptr;
};

// The delay is counted in samples at 48 kHz, not at the mixer's rate: 0.01 s is 480 silent
// samples, where 22050 Hz would give about 220. The sound queued behind it then starts on the very
// next sample.
TEST_F(SamplePlayerTest, ADelayIsSilenceAtFortyEightKilohertzThenTheReadersSoundPlays) {
    const std::vector<uint8_t> pcm = Snd::packPcm16Big(Ramp(900));
    MemoryReaderFactory factory;
    factory.pcm = &pcm;
    // 0.01 s of delay is 480 silent samples, then the sound.
    std::vector<Param> d = Params(SamplePlayer::kEventDelay);
    d[0].SetFloat(0.01f);
    Send(SamplePlayer::kEventDelay, d);
    const float delayId = d[1].GetFloat();
    EXPECT_EQ(delayId, 1.0f);
    std::vector<Param> p = Params(SamplePlayer::kEventPlay);
    p[0].SetPointer(&factory);
    Send(SamplePlayer::kEventPlay, p);
    const float playId = p[3].GetFloat();
    // Delays and plays draw their ids from the same count.
    EXPECT_EQ(playId, 2.0f);
    EXPECT_FALSE(SampleDone(playId));
    // Twelve frames are 3072 samples, well over the 480 + 900 = 1380 that are compared.
    for (int i = 0; i < 12; ++i) Period();
    const std::vector<float>& got = Recorded().samples;
    ASSERT_GE(got.size(), 1380u);
    EXPECT_EQ(std::vector<float>(got.begin(), got.begin() + 480), std::vector<float>(480, 0.0f));
    EXPECT_EQ(std::vector<float>(got.begin() + 480, got.begin() + 1380), Expected(0, 900));
    EXPECT_TRUE(SampleDone(delayId));
    EXPECT_TRUE(SampleDone(playId));
    EXPECT_EQ(factory.released, 1);
    std::vector<Param> idle = Params(SamplePlayer::kEventIsIdle);
    Send(SamplePlayer::kEventIsIdle, idle);
    EXPECT_TRUE(idle[0].GetBool());
}

// The player passes the voice's priority on when the request is prepared and again when it has
// changed. Two periods follow each step, so repeated calls with an unchanged value would show up
// as extra entries.
TEST_F(SamplePlayerTest, AChangedVoicePriorityReachesTheReadersStillBeingRead) {
    const std::vector<uint8_t> pcm = Snd::packPcm16Big(Ramp(300));
    std::vector<float> priorities;
    MemoryReaderFactory factory;
    factory.pcm = &pcm;
    factory.priorities = &priorities;
    factory.waiting = true;  // the request stays queued, its reader still wanted
    std::vector<Param> p = Params(SamplePlayer::kEventPlay);
    p[0].SetPointer(&factory);
    Send(SamplePlayer::kEventPlay, p);
    Period();
    Period();
    EXPECT_EQ(priorities, std::vector<float>{100.0f});  // Prepare's only: nothing changed since
    system->Lock();
    sampleVoice->SetPriority(40.0f);
    system->Unlock();
    Period();
    Period();
    // One entry for the change, though two periods have passed since.
    EXPECT_EQ(priorities, (std::vector<float>{100.0f, 40.0f}));
    // The reader still queued goes with its voice, here, while the factory that counts its release is alive.
    system->Lock();
    // The factory is a local of this test and would be gone by TearDown, while the reader's
    // Release still writes to it.
    sampleVoice->Release();
    system->Unlock();
    Drain();
    sampleVoice = nullptr;
    EXPECT_EQ(factory.released, 1);
}

// Covers a play that is turned down on the spot and two that are given up once the reader's format
// is known. They must read done and leave no sound, and the two that got a reader must release it.
TEST_F(SamplePlayerTest, RefusedAndUnusablePlaysReadDoneWithoutSound) {
    const std::vector<uint8_t> pcm = Snd::packPcm16Big(Ramp(300));
    // No factory: refused at once, its id still handed out.
    std::vector<Param> p = Params(SamplePlayer::kEventPlay);
    Send(SamplePlayer::kEventPlay, p);
    const float refused = p[3].GetFloat();
    EXPECT_EQ(refused, 1.0f);
    Period();
    EXPECT_TRUE(SampleDone(refused));
    // A codec with no decoder, then three channels for a two-channel player: given up without sound.
    for (const auto& [codec, channels] : {std::pair{MakeId("EXm0"), 1u}, std::pair{MakeId("P6B0"), 3u}}) {
        // A new factory for each case, so the release count starts again from 0.
        MemoryReaderFactory factory;
        factory.pcm = &pcm;
        factory.codec = codec;
        factory.channels = channels;
        std::vector<Param> q = Params(SamplePlayer::kEventPlay);
        q[0].SetPointer(&factory);
        Send(SamplePlayer::kEventPlay, q);
        for (int i = 0; i < 4; ++i) Period();
        EXPECT_TRUE(SampleDone(q[3].GetFloat()));
        EXPECT_EQ(factory.released, 1);
    }
    // The recorder may have been given silent frames, so the samples are checked one by one for
    // zero rather than the log for being empty.
    for (float s : Recorded().samples) ASSERT_EQ(s, 0.0f);
    std::vector<Param> details = Params(SamplePlayer::kEventGetRequestQueueDetails);
    Send(SamplePlayer::kEventGetRequestQueueDetails, details);
    EXPECT_EQ(details[0].GetFloat(), 3.0f);
    EXPECT_EQ(details[1].GetFloat(), 2.0f);
    EXPECT_EQ(details[2].GetFloat(), 2.0f);
}

// With a queue of two, a stop and a play in one batch leave the player's ring restarted while the play waits: the
// next play must still be given a reader room no live reader is in.
TEST_F(SamplePlayerTest, APlayAfterAStopAndAPlayInOneBatchGetsAReaderRoomOfItsOwn) {
    // About 78 frames of sound, so the first play is still running when the stop comes and the
    // second when the third is sent.
    const std::vector<uint8_t> pcm = Snd::packPcm16Big(Ramp(20000));
    MemoryReaderFactory factory;
    factory.pcm = &pcm;
    auto play = [&] {
        std::vector<Param> p = Params(SamplePlayer::kEventPlay);
        p[0].SetPointer(&factory);
        Send(SamplePlayer::kEventPlay, p);
        return p[3].GetFloat();
    };
    play();
    Period();
    std::vector<Param> stop = Params(SamplePlayer::kEventStop);
    Send(SamplePlayer::kEventStop, stop);
    // Sent with no period after the stop, so the player meets the stop and this play in the same
    // batch.
    const float b = play();
    Period();
    const float c = play();
    Period();
    // The point of the test: no reader was built in a room whose reader was still live.
    EXPECT_EQ(factory.builtOverALiveReader, 0);
    // The two remaining sounds take about 157 frames together, so 400 leave ample room.
    for (int i = 0; i < 400 && !SampleDone(c); ++i) Period();
    EXPECT_TRUE(SampleDone(b));
    EXPECT_TRUE(SampleDone(c));
    // Three plays made three readers, and each was released exactly once.
    EXPECT_EQ(factory.released, 3);
    EXPECT_EQ(factory.releasedTwice, 0);
    EXPECT_TRUE(factory.live.empty());
}

// A stop's fade is added to the first samples of a sound queued in the same batch, not played as a frame before it.
TEST_F(SamplePlayerTest, AStopsFadeIsAddedToTheNextSoundsFirstSamples) {
    // A constant 16384 comes out as 0.5, so the level from which the fade starts is known exactly.
    // Its 4000 samples last over 15 frames and are still playing at the stop.
    const std::vector<uint8_t> loud = Snd::packPcm16Big(std::vector<int16_t>(4000, 16384));
    const std::vector<uint8_t> pcm = Snd::packPcm16Big(Ramp(600));
    MemoryReaderFactory first, second;
    first.pcm = &loud;
    second.pcm = &pcm;
    auto play = [&](MemoryReaderFactory& factory) {
        std::vector<Param> p = Params(SamplePlayer::kEventPlay);
        p[0].SetPointer(&factory);
        Send(SamplePlayer::kEventPlay, p);
    };
    play(first);
    Period();
    Period();
    // Marks the first sample mixed after the stop. If the fade took a frame of its own, the ramp
    // would begin 256 samples later than this.
    const size_t before = Recorded().samples.size();
    ASSERT_GT(before, 0u);
    ASSERT_EQ(Recorded().samples.back(), 0.5f);
    std::vector<Param> stop = Params(SamplePlayer::kEventStop);
    Send(SamplePlayer::kEventStop, stop);
    play(second);
    Period();
    const std::vector<float>& got = Recorded().samples;
    ASSERT_GE(got.size(), before + 32);
    std::vector<float> expected = Expected(0, 32);
    // The fade's steps are 0.5 / 16 = 0.03125. The first sample gets 0.46875 on top of the ramp's
    // -0.48828125, the sixteenth gets 0, and from there on the ramp stands alone.
    for (unsigned k = 0; k < 16; ++k) expected[k] += 0.5f - float(k + 1) * (0.5f / 16.0f);
    const std::vector<float> after(got.begin() + long(before), got.begin() + long(before) + 32);
    for (unsigned k = 0; k < 32; ++k) EXPECT_NEAR(after[k], expected[k], 1e-6f) << k;
    // The reader still playing goes with its voice while its factory is alive.
    system->Lock();
    sampleVoice->Release();
    system->Unlock();
    Drain();
    sampleVoice = nullptr;
}

// The sound asset readers in the sample player: one looping asset, in memory and streamed from a file through a
// pool's stream, gives the same samples: the first pass, then the loop again and again.
class ReadersInSamplePlayer : public SamplePlayerTest {
protected:
    // Layout 1 with an "H" chunk, 1024-frame chunks, looping from 4096 (play type 1 carries the loop offset).
    static std::vector<uint8_t> LoopingAsset() {
        // Writes the asset twice, because the loop offset counts from the start of the header
        // chunk and so depends on that chunk's size. The first result gives the size; the second
        // is written with the offset filled in. The field takes 4 bytes whatever its value, so the
        // size does not change between the two.
        Snd::SndHeader h;
        h.layout = 1;
        h.channels = 1;
        h.sampleRate = 22050;
        h.loopStart = 4096;
        h.playType = 1;
        h.headChunk = true;
        const auto blocks = Snd::splitPcmBlocks(Snd::packPcm16Big(Ramp(6144)), 2, 6144, 1024);
        std::vector<uint8_t> asset = Snd::writeSndAsset(h, blocks);
        const uint32_t headBytes = uint32_t(asset[1]) << 16 | uint32_t(asset[2]) << 8 | asset[3];
        // Sample 4096 is the start of block 4. Four blocks of 1024 * 2 + 8 = 2056 bytes lie before
        // it, so with a 20-byte header chunk the offset is 20 + 8224 = 8244.
        h.loopOffset = headBytes + 4 * (1024 * 2 + 8);
        return Snd::writeSndAsset(h, blocks);
    }
    // The highest number of requests seen waiting at the streaming reader, noted after each period
    // in Heard.
    int mostOutstanding = 0;
    // Plays through the given factory until enough samples are recorded, then stops, as the sound
    // loops without end. The period after the stop lets the player take it up before the caller
    // goes on to the next reader.
    std::vector<float> Heard(ISampleReaderFactory* factory, unsigned samples,
                             vx::core::filesys::Stream* stream = nullptr) {
        Recorded() = RecorderLog{};
        std::vector<Param> p = Params(SamplePlayer::kEventPlay);
        p[0].SetPointer(factory);
        Send(SamplePlayer::kEventPlay, p);
        for (int i = 0; i < 400 && Recorded().samples.size() < samples; ++i) {
            // A streamed frame waits until the stream has read what it can, as a large enough buffer would.
            if (stream) {
                EXPECT_TRUE(
                    qv_test::Eventually([&] { return stream->GetState() != vx::core::filesys::Stream::kReading; }));
            }
            Period();
            // Looks at both places of the two-request queue. The cast gives null for an empty
            // place or another kind of reader, and without a stream the loop does not run.
            for (unsigned slot = 0; stream && slot < 2; ++slot) {
                if (auto* reader = dynamic_cast<StreamSpsReader*>(sp->GetRequestExternal(slot)->mpReader))
                    mostOutstanding = std::max<int>(mostOutstanding, reader->GetOutstandingRequests());
            }
        }
        std::vector<Param> stop = Params(SamplePlayer::kEventStop);
        Send(SamplePlayer::kEventStop, stop);
        Period();
        // A copy, because the log is emptied by the next call and may be longer than asked for.
        std::vector<float> got = Recorded().samples;
        if (got.size() > samples) got.resize(samples);
        return got;
    }
};

TEST_F(ReadersInSamplePlayer, OneLoopingAssetSoundsTheSameThroughEitherReader) {
    const std::vector<uint8_t> asset = LoopingAsset();
    // The first pass, three loop passes of 2048 samples and 100 samples into a fourth: 12388 in
    // all.
    constexpr unsigned kHeard = 6144 + 3 * 2048 + 100;
    std::vector<float> want = Expected(0, 6144);
    for (int pass = 0; pass < 4; ++pass) {
        const std::vector<float> loop = Expected(4096, 2048);
        want.insert(want.end(), loop.begin(), loop.end());
    }
    want.resize(kHeard);

    // The reference and the bytes behind it have to outlive the play made through them, as the
    // factory just points to the reference.
    BufferReference ref;
    std::vector<uint8_t> memory = asset;
    ref.SetBuffer(memory.data());
    SndReaderFactory inMemory;
    inMemory.mpAssetReference = &ref;
    inMemory.mAssetSize = static_cast<uint32_t>(memory.size());
    EXPECT_EQ(Heard(&inMemory, kHeard), want);

    TestAllocator fsAllocator;
    // The file system must exist before the pool, whose stream reads through it, and goes after
    // the pool at the end.
    ASSERT_NE(vx::core::filesys::Manager::CreateInstance(vx::core::filesys::Manager::Options(&fsAllocator)), nullptr);
    qv_test::TempFolder folder("qv-sap0");
    ASSERT_TRUE(folder.Write("loop.snr", std::string(asset.begin(), asset.end())));
    const std::string path = folder / "loop.snr";
    // The player's 20 feeds may hold chunks of as many requests, each a short loop pass: the stream's request
    // table has room for them beside the three the reader keeps queued.
    StreamPool* pool = StreamPool::CreateInstance(0x53503030, 1, 64 * 1024, 20, system, nullptr, 4096);
    ASSERT_NE(pool, nullptr);
    SndReaderFactory streamed;
    streamed.mpStreamFilePath = path.c_str();
    streamed.mStreamPoolId = 0x53503030;
    // The pool has a single stream, so descriptor 0 is the one this play uses.
    const std::vector<float> fromFile = Heard(&streamed, kHeard, pool->GetVxCoreStream(pool->GetStreamDesc(0)));
    // Finds the first sample that differs, so a failure names its position and does not print
    // thousands of values. It reaches the full length just when enough samples came and they are
    // all equal.
    size_t differs = 0;
    while (differs < std::min(fromFile.size(), want.size()) && fromFile[differs] == want[differs]) ++differs;
    EXPECT_EQ(differs, want.size()) << fromFile.size() << " samples heard";
    EXPECT_EQ(mostOutstanding, 3);
    EXPECT_EQ(pool->GetFreeCount(), 1u);
    // Releasing the pool does not remove it at once: commands still have to be drained and the
    // stream closed. The file system is therefore destroyed only after the pool can no longer be
    // found.
    system->Lock();
    pool->Release();
    system->Unlock();
    EXPECT_TRUE(qv_test::Eventually([&] {
        Drain();
        return StreamPool::GetInstance(0x53503030) == nullptr;
    }));
    vx::core::filesys::Manager::DestroyInstance();
    EXPECT_EQ(fsAllocator.LiveBlocks(), 0);
}

// Streamed sounds: the sound player reads its blocks from a pool's file stream, written here as generated files.
class StreamedSoundPlayer : public SoundPlayer {
protected:
    // The id under which the plays find the fixture's pool.
    static constexpr uint32_t kPool = 0x534E5331;
    void SetUp() override {
        SoundPlayer::SetUp();
        ASSERT_NE(vx::core::filesys::Manager::CreateInstance(vx::core::filesys::Manager::Options(&fsAllocator)),
                  nullptr);
        // One stream in the pool means that a free count of 1 shows it was given back, and that
        // two voices have to compete for it.
        pool = StreamPool::CreateInstance(kPool, 1, 64 * 1024, 20, system, nullptr, 4096);
        ASSERT_NE(pool, nullptr);
    }
    void TearDown() override {
        // A voice that is still playing would hold on to the stream, so it is stopped before the
        // pool is released. After that the pool goes, then the file system, and last the base
        // fixture, whose system is needed until then for the lock and the draining.
        if (voice && !voice->IsExpelled()) {
            system->Lock();
            player->Event1(SndPlayer1::kEventStop, nullptr);
            system->Unlock();
            Drain();
        }
        system->Lock();
        pool->Release();
        system->Unlock();
        EXPECT_TRUE(qv_test::Eventually([&] {
            Drain();
            return StreamPool::GetInstance(kPool) == nullptr;
        }));
        vx::core::filesys::Manager::DestroyInstance();
        EXPECT_EQ(fsAllocator.LiveBlocks(), 0);
        SoundPlayer::TearDown();
    }
    // Writes to the same name each time, so a new file replaces the one before; a test must be
    // done with the old one first.
    std::string File(const std::vector<uint8_t>& bytes) {
        EXPECT_TRUE(folder.Write("s.snr", std::string(bytes.begin(), bytes.end())));
        return folder / "s.snr";
    }
    // Like Play, for a sound whose blocks come from a file. The header is read from memory, from
    // the stream or from the seek table, depending on what is passed. The file offset is in bytes
    // and the start offset in seconds. Another player than the fixture's can be given in on.
    float PlayStreamed(const uint8_t* memory, const std::string& file, double fileOffset, uint32_t poolId = kPool,
                       SndPlayer1* on = nullptr, int expel = 1, double startOffset = 0.0,
                       const uint8_t* seekTable = nullptr) {
        Param p[9];
        InitEventParams(system, SndPlayer1::GetPlugInDescRunTime(), SndPlayer1::kEventPlay, p);
        p[1].SetDouble(fileOffset);
        p[2].SetDouble(startOffset);
        p[5].SetPointer(const_cast<uint8_t*>(seekTable));
        // Some tests pass a temporary path that is gone after the call, so they count on the
        // player being done with this pointer by then.
        p[3].SetPString(file.c_str());
        p[4].SetPointer(const_cast<uint8_t*>(memory));
        p[6].SetUInt(poolId);
        p[7].SetInt(expel);
        system->Lock();
        (on ? on : player)->Event1(SndPlayer1::kEventPlay, p);
        system->Unlock();
        return p[8].GetFloat();
    }
    // Periods until the samples are heard or the voice goes; before each, the stream reads what it can.
    const std::vector<float>& Hear(size_t samples) {
        vx::core::filesys::Stream* stream = pool->GetVxCoreStream(pool->GetStreamDesc(0));
        for (int i = 0; i < 400 && Recorded().samples.size() < samples && !voice->IsExpelled(); ++i) {
            // Mixing by hand runs faster than reading. Without this wait a late read would put
            // silence into the output, and the comparison would depend on the disk.
            EXPECT_TRUE(qv_test::Eventually([&] { return stream->GetState() != vx::core::filesys::Stream::kReading; }));
            Period();
        }
        // Refers to the shared log, so it changes with later periods and is emptied when the log
        // is reset.
        return Recorded().samples;
    }
    // The whole sound once and then the part from loopStart over and over, cut to length.
    // loopStart must be less than frames: an empty loop part would add nothing and the loop here
    // would not end.
    std::vector<float> Looped(unsigned frames, unsigned loopStart, size_t length) const {
        std::vector<float> want = Expected(0, frames);
        while (want.size() < length) {
            const std::vector<float> again = Expected(loopStart, frames - loopStart);
            want.insert(want.end(), again.begin(), again.end());
        }
        want.resize(length);
        return want;
    }

    TestAllocator fsAllocator;
    StreamPool* pool = nullptr;
    qv_test::TempFolder folder{"qv-snp1"};
};

// A block of 300 mono 16-bit samples behind its 8-byte head (size and sample count): 608 bytes.
constexpr uint32_t kBlockBytes = 300 * 2 + 8;

// Splits one asset between memory and file as its play type asks, plays it and compares the
// samples over several loop passes. Each row also has to give the stream back.
TEST_F(StreamedSoundPlayer, EachPlayTypeSoundsAsItsSamplesLoopingOrNot) {
    struct Row {
        const char* name;
        uint32_t playType;
        unsigned layout;
        int32_t loopStart;
        // Also the number of blocks left out of the file.
        unsigned memoryBlocks;  // play type 2: blocks held in memory
        bool headerInFile;
    };
    const Row rows[] = {
        {"type 1, layout 0, once", 1, 0, -1, 0, false},
        {"type 1, layout 0, looping from block 2", 1, 0, 600, 0, false},
        {"type 1, layout 1, header in the stream, looping from block 1", 1, 1, 300, 0, true},
        {"type 1, layout 1, header in the stream, looping from 0", 1, 1, 0, 0, true},
        {"type 2, once", 2, 0, -1, 2, false},
        {"type 2, looping inside the memory part", 2, 0, 300, 2, false},
        {"type 2, looping in the streamed part", 2, 0, 900, 2, false},
    };
    constexpr unsigned kFrames = 1500;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Recorded() = RecorderLog{};
        Snd::SndHeader h;
        h.layout = r.layout;
        h.channels = 1;
        h.sampleRate = 22050;
        h.playType = r.playType;
        h.loopStart = r.loopStart;
        h.memorySampleCount = r.memoryBlocks * 300;
        h.headChunk = r.layout == 1;
        const auto blocks = Snd::splitPcmBlocks(Snd::packPcm16Big(Ramp(kFrames)), 2, kFrames, 300);
        // The loop offset counts bytes from the file offset; layout 1 files begin with their header chunk.
        const uint32_t headerBytes = static_cast<uint32_t>(Snd::writeSndHeader(h).size());
        const uint32_t loopBlock = r.loopStart > 0 ? static_cast<uint32_t>(r.loopStart) / 300 : 0;
        // The file of a type 2 sound starts behind the memory blocks, so they do not count:
        // looping from 900 is block 3, less 2 in memory, so one block or 608 bytes into the file.
        // Where the loop lies in memory, or there is none, the value is of no use, as the header
        // leaves the offset out.
        const uint32_t streamedBlocksBefore = loopBlock - (r.playType == 2 ? r.memoryBlocks : 0);
        h.loopOffset = (r.headerInFile ? headerBytes : 0) + streamedBlocksBefore * kBlockBytes;
        const std::vector<uint8_t> whole = Snd::writeSndAsset(h, blocks);
        ASSERT_EQ(Snd::writeSndHeader(h).size(), headerBytes);
        // For type 2 looping in the streamed part this is 20 header bytes and 2 * 608 of blocks,
        // 1236 in all; for type 1 it is the header alone.
        const size_t memoryBytes = headerBytes + r.memoryBlocks * kBlockBytes;
        const std::vector<uint8_t> memory(whole.begin(), whole.begin() + memoryBytes);
        const std::string path =
            File(r.headerInFile ? whole : std::vector<uint8_t>(whole.begin() + memoryBytes, whole.end()));
        // With the header in the file there is nothing to pass in memory, so the player has to
        // read it from the stream.
        const float id = PlayStreamed(r.headerInFile ? nullptr : memory.data(), path, 0.0);
        // Three passes after the first and a little more: looping from 600 gives 1500 + 3 * 900 +
        // 100 = 4300 samples.
        const size_t length = r.loopStart < 0 ? kFrames : kFrames + 3 * (kFrames - r.loopStart) + 100;
        const std::vector<float>& got = Hear(length);
        ASSERT_GE(got.size(), length);
        EXPECT_EQ(std::vector<float>(got.begin(), got.begin() + length),
                  r.loopStart < 0 ? Expected(0, kFrames) : Looped(kFrames, r.loopStart, length));
        if (r.loopStart < 0) {
            for (int i = 0; i < 10 && !voice->IsExpelled(); ++i) Period();
            EXPECT_TRUE(voice->IsExpelled());
            EXPECT_TRUE(Done(id));
        } else {
            // A looping sound does not end by itself, so it is stopped here to bring its voice and
            // stream back before the next row.
            EXPECT_FALSE(Done(id));
            system->Lock();
            player->Event1(SndPlayer1::kEventStop, nullptr);
            system->Unlock();
            for (int i = 0; i < 10 && !voice->IsExpelled(); ++i) Period();
            EXPECT_TRUE(voice->IsExpelled());
        }
        // Every chunk went back and the stream with it.
        EXPECT_EQ(pool->GetFreeCount(), 1u);
        voice = MakeVoice({SndPlayer1::GetPlugInDescRunTime(), RecorderDesc()});
        player = static_cast<SndPlayer1*>(voice->GetPlugIn(0));
        Drain();
    }
}

// Streaming fails at three points: finding the pool, opening the file and reading a block. In each
// case the request must read done, expel the voice, log an error and leave the stream free.
TEST_F(StreamedSoundPlayer, AMissingPoolOrFileOrACutFileEndsTheRequestWithALogLine) {
    Snd::SndHeader h;
    h.channels = 1;
    h.sampleRate = 22050;
    h.playType = 1;
    const std::vector<uint8_t> whole =
        Snd::writeSndAsset(h, Snd::splitPcmBlocks(Snd::packPcm16Big(Ramp(1500)), 2, 1500, 300));
    const size_t headerBytes = Snd::writeSndHeader(h).size();
    struct Row {
        const char* name;
        uint32_t pool;
        size_t fileBytes;  // the blocks' bytes written to the file; ~0 no file
        size_t heard;      // samples heard before the end
    } rows[] = {
        {"no such pool", 0x58585858, 0, 0},
        {"no such file", kPool, ~size_t(0), 0},
        {"cut inside the third block", kPool, 2 * kBlockBytes + 100, 600},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Recorded() = RecorderLog{};
        qv_test::LogCapture log;
        // No file of this name is written. The row without a pool does get a file, an empty one,
        // so that the pool is all it lacks.
        std::string path = folder / "missing.snr";
        if (r.fileBytes != ~size_t(0))
            path = File(std::vector<uint8_t>(whole.begin() + headerBytes, whole.begin() + headerBytes + r.fileBytes));
        const float id = PlayStreamed(whole.data(), path, 0.0, r.pool);
        // More samples than the file holds, so the wait ends when the voice is expelled.
        Hear(100000);
        EXPECT_TRUE(voice->IsExpelled());
        EXPECT_TRUE(Done(id));
        const std::vector<float>& got = Recorded().samples;
        ASSERT_GE(got.size(), r.heard);
        EXPECT_EQ(std::vector<float>(got.begin(), got.begin() + r.heard), Expected(0, r.heard));
        // After the good blocks there may be silence, but no remains of the cut one.
        for (size_t k = r.heard; k < got.size(); ++k) ASSERT_EQ(got[k], 0.0f) << k;
        EXPECT_FALSE(log.errors().empty());
        EXPECT_EQ(pool->GetFreeCount(), 1u);
        voice = MakeVoice({SndPlayer1::GetPlugInDescRunTime(), RecorderDesc()});
        player = static_cast<SndPlayer1*>(voice->GetPlugIn(0));
        Drain();
    }
}

// Two voices want the pool's one stream. The first loops without end, so it can lose the stream in
// no other way than to the more important second.
TEST_F(StreamedSoundPlayer, AMoreImportantVoiceTakesTheStreamAndTheLoserLetsEveryRequestGo) {
    Snd::SndHeader h;
    h.channels = 1;
    h.sampleRate = 22050;
    h.playType = 1;
    h.loopStart = 0;
    const std::vector<uint8_t> whole =
        Snd::writeSndAsset(h, Snd::splitPcmBlocks(Snd::packPcm16Big(Ramp(1500)), 2, 1500, 300));
    const size_t headerBytes = Snd::writeSndHeader(h).size();
    const std::string path = File(std::vector<uint8_t>(whole.begin() + headerBytes, whole.end()));
    system->Lock();
    voice->SetPriority(10.0f);
    system->Unlock();
    Drain();
    PlayStreamed(whole.data(), path, 0.0);
    // 2000 samples are past the first pass of 1500, so the sound is looping, with further reads
    // queued, when the second voice comes.
    Hear(2000);
    ASSERT_FALSE(voice->IsExpelled());
    StreamPool::StreamDesc* desc = pool->GetStreamDesc(0);
    EXPECT_EQ(desc->mpUser, player);

    Voice* other = MakeVoice({SndPlayer1::GetPlugInDescRunTime(), RecorderDesc()});
    ASSERT_NE(other, nullptr);
    auto* second = static_cast<SndPlayer1*>(other->GetPlugIn(0));
    system->Lock();
    // Set and drained before the play, so that the request already asks for the stream with
    // priority 50 against 10.
    other->SetPriority(50.0f);
    system->Unlock();
    Drain();
    const float id = PlayStreamed(whole.data(), path, 0.0, kPool, second);
    for (int i = 0; i < 10 && !voice->IsExpelled(); ++i) Period();
    // The loser's requests went with their chunks; the winner holds the stream and plays.
    EXPECT_TRUE(voice->IsExpelled());
    EXPECT_EQ(desc->mpUser, second);
    // One use is left, the winner's own; a request the loser had kept would add to it.
    EXPECT_EQ(desc->mUseCount, 1u);
    Param p[2];
    // The helper Done asks the fixture's player, so the winner is asked by hand.
    InitEventParams(system, SndPlayer1::GetPlugInDescRunTime(), SndPlayer1::kEventIsRequestDone, p);
    p[0].SetFloat(id);
    system->Lock();
    // Asked before the stop and within the same lock. The answer lies in p from then on, which is
    // why it can be checked after the stop has been sent.
    second->Event1(SndPlayer1::kEventIsRequestDone, p);
    second->Event1(SndPlayer1::kEventStop, nullptr);
    system->Unlock();
    EXPECT_FALSE(p[1].GetBool());
    for (int i = 0; i < 10 && !other->IsExpelled(); ++i) Period();
    EXPECT_TRUE(other->IsExpelled());
    EXPECT_EQ(pool->GetFreeCount(), 1u);
}

// The first sound breaks off at its third block while the second is already queued on the same
// stream. Nothing of the first may be heard after that, and the second must play from its first
// sample to its last.
TEST_F(StreamedSoundPlayer, ASoundThatEndsEarlyLeavesTheSharedStreamToTheNextSoundOnly) {
    // A queue of two requests on one player, so the second shares the first's stream.
    Param length[1];
    InitConstructorParams(system, SndPlayer1::GetPlugInDescRunTime(), length);
    length[0].SetInt(2);
    const PlugInConfig1 configs[] = {{length, SndPlayer1::GetPlugInDescRunTime(), 2}, {nullptr, RecorderDesc(), 2}};
    system->Lock();
    voice->Release();
    voice = Voice::CreateInstance(system, 2, configs);
    system->Unlock();
    ASSERT_NE(voice, nullptr);
    player = static_cast<SndPlayer1*>(voice->GetPlugIn(0));
    Drain();
    Snd::SndHeader h;
    h.channels = 1;
    h.sampleRate = 22050;
    h.playType = 1;
    const size_t headerBytes = Snd::writeSndHeader(h).size();
    // The first sound's third block claims more samples than its payload holds.
    std::vector<uint8_t> first =
        Snd::writeSndAsset(h, Snd::splitPcmBlocks(Snd::packPcm16Big(Ramp(1500)), 2, 1500, 300));
    // Two blocks of 608 bytes lie before the third. Bytes 4 to 7 of its head are the sample count,
    // so byte 6 holds the 0x01 of 0x12C; with 0x02 it reads 0x22C, while the 600 payload bytes
    // hold just 300 samples.
    first[headerBytes + 2 * kBlockBytes + 6] = 0x02;  // sample count 300 (0x12C) -> 556
    std::vector<int16_t> negated = Ramp(600);
    for (int16_t& v : negated) v = static_cast<int16_t>(-v);
    const std::vector<uint8_t> second =
        Snd::writeSndAsset(h, Snd::splitPcmBlocks(Snd::packPcm16Big(negated), 2, 600, 300));
    ASSERT_TRUE(folder.Write("a.snr", std::string(first.begin() + headerBytes, first.end())));
    ASSERT_TRUE(folder.Write("b.snr", std::string(second.begin() + headerBytes, second.end())));
    qv_test::LogCapture log;
    // Expelling is off for the first sound, so the voice outlives its failure and goes on to the
    // second.
    PlayStreamed(first.data(), folder / "a.snr", 0.0, kPool, nullptr, 0);
    const float id = PlayStreamed(second.data(), folder / "b.snr", 0.0);
    Hear(100000);
    EXPECT_TRUE(voice->IsExpelled());
    EXPECT_TRUE(Done(id));
    EXPECT_FALSE(log.errors().empty());
    // The first sound's two good blocks, silence while the second starts, then the second sound whole.
    std::vector<float> got = Recorded().samples;
    ASSERT_GE(got.size(), 600u);
    EXPECT_EQ(std::vector<float>(got.begin(), got.begin() + 600), Expected(0, 600));
    size_t k = 600;
    while (k < got.size() && got[k] == 0.0f) ++k;
    std::vector<float> want;
    for (int16_t v : negated) want.push_back(float(v) / 32768.0f);
    // Sample 0 of the ramp is not 0, so the second sound starts where the silence ends.
    ASSERT_GE(got.size(), k + 600);
    EXPECT_EQ(std::vector<float>(got.begin() + k, got.begin() + k + 600), want);
    // Nothing may follow the second sound, such as blocks of the first that had been read ahead.
    for (size_t j = k + 600; j < got.size(); ++j) ASSERT_EQ(got[j], 0.0f) << j;
    EXPECT_EQ(pool->GetFreeCount(), 1u);
    voice = MakeVoice({SndPlayer1::GetPlugInDescRunTime(), RecorderDesc()});
    player = static_cast<SndPlayer1*>(voice->GetPlugIn(0));
    Drain();
}

TEST_F(StreamedSoundPlayer, AStartOffsetTakesTheHeaderFromTheSeekTableAndStreamsFromItsBlock) {
    // Layout 1, header chunk in the file only; the play starts 600 samples in, with a version-1 seek table that
    // carries a copy of the header.
    Snd::SndHeader h;
    // The same header is used twice: with a chunk head for the file, then bare and with its sample
    // count filled in by hand for the copy in the table.
    h.layout = 1;
    h.channels = 1;
    h.sampleRate = 22050;
    h.playType = 1;
    h.headChunk = true;
    const std::vector<uint8_t> file =
        Snd::writeSndAsset(h, Snd::splitPcmBlocks(Snd::packPcm16Big(Ramp(1500)), 2, 1500, 300));
    h.sampleCount = 1500;
    h.headChunk = false;
    const std::vector<uint8_t> bits = Snd::writeSndHeader(h);
    // The header chunk in the file is the bare header with 4 bytes in front: 8 + 4 = 12.
    const uint32_t headChunkBytes = static_cast<uint32_t>(bits.size()) + 4;
    // The table's head takes 12 bytes: the version, a byte left at 0 and the 16-bit pre-roll, then
    // two 32-bit offsets.
    std::vector<uint8_t> table = {1, 0x00, 0, 0};
    auto put = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) table.push_back(uint8_t(v >> shift));
    };
    // Counted from the start of the table: 12 bytes of head and 8 of header copy put the block
    // records at byte 20.
    put(uint32_t(12 + bits.size()));  // chunk section behind the header copy
    put(0);                           // no seek data
    table.insert(table.end(), bits.begin(), bits.end());
    // Five records of 300 samples in the same form as in SeekTable0, with no pre-roll and no fresh
    // starts, then the closing record.
    for (int i = 0; i < 5; ++i) {
        put(kBlockBytes);
        put(0);
        put(300);
        put(0);
    }
    put(0);
    put(0);
    put(0xFFFFFFFFu);
    put(0);
    const std::string path = File(file);
    // The file offset points at the data behind the header chunk; the table's chunk offset counts from there.
    PlayStreamed(nullptr, path, double(headChunkBytes), kPool, nullptr, 1, 600.0 / 22050.0, table.data());
    const std::vector<float>& got = Hear(100000);
    EXPECT_TRUE(voice->IsExpelled());
    ASSERT_GE(got.size(), 900u);
    // Of the 1500 samples 900 are left, and the first one heard must be sample 600 itself.
    EXPECT_EQ(std::vector<float>(got.begin(), got.begin() + 900), Expected(600, 900));
    for (size_t k = 900; k < got.size(); ++k) ASSERT_EQ(got[k], 0.0f) << k;
    EXPECT_EQ(pool->GetFreeCount(), 1u);
}

}  // namespace
}  // namespace QvTest
