// The hardware-voice player on a platform without hardware voices (slots filled and removed, the expel reason,
// ids, the done query, the stream side over slots given a pool stream) and the remote-speaker sink's remote list
// and hooks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/core/Voice.h"
#include "audio/effects/RemoteSpeaker.h"
#include "audio/filesys/Stream.h"
#include "audio/players/SoundAsset.h"
#include "audio/streaming/HwPlayer.h"
#include "audio/streaming/StreamPool.h"
#include "content/snd/SndWriter.h"
#include "tests/audio/playrec/PlayersFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

using namespace QvPlayersTest;

namespace {

using vx::core::filesys::Stream;
namespace Snd = Quorvane::Content::Snd;

Stream::ParseReturnValue AssetParser(void* data, unsigned size, int id, void*, Stream::FilterFunction, void*,
                                     unsigned* chunk) {
    return static_cast<Stream::ParseReturnValue>(
        SndPlayerFormat1ChunkParser_Untrusted(data, size, id, nullptr, nullptr, nullptr, chunk));
}

// A streamed asset in chunks: an "H" chunk, data chunks of 256 mono 16-bit samples, an end chunk; looping from
// the first data chunk when asked.
std::vector<uint8_t> StreamedAsset(unsigned chunks, uint32_t rate, bool loop) {
    std::vector<Snd::SndBlock> blocks(chunks, Snd::SndBlock{256, Snd::packPcm16Big(std::vector<int16_t>(256, 7))});
    Snd::SndHeader h;
    h.layout = 1;
    h.headChunk = true;
    h.playType = 1;
    h.sampleRate = rate;
    h.loopStart = loop ? 0 : -1;
    std::vector<uint8_t> asset = Snd::writeSndAsset(h, blocks);
    h.loopOffset = uint32_t(asset[1]) << 16 | uint32_t(asset[2]) << 8 | asset[3];  // behind the "H" chunk
    return Snd::writeSndAsset(h, blocks);
}

class PlayersHw : public PlayersFixture {
protected:
    HwPlayer* H() const { return As<HwPlayer>(); }
    float Play(int expel = 0, const char* path = nullptr) {
        std::vector<Param> p = Params(Src(), HwPlayer::kEventPlay);
        p[1].SetInt(expel);
        p[5].SetPString(path);
        Send(Src(), HwPlayer::kEventPlay, p);
        return p[2].GetFloat();
    }
    bool Done(float id) {
        std::vector<Param> p = Params(Src(), HwPlayer::kEventIsDone);
        p[0].SetFloat(id);
        Send(Src(), HwPlayer::kEventIsDone, p);
        return p[1].GetBool();
    }
    // The slot as a streamed play of the file would have it: a pool stream with the file queued on it, to be set
    // up by the timer.
    void AttachStream(unsigned slot, float id, const std::string& file) {
        System* s = rig->GetSystem();
        s->ExecuteCommandsLock();
        HwPlayer::Request* r = H()->GetRequest(slot);
        std::memset(static_cast<void*>(r), 0, sizeof(*r));
        r->mId = id;
        r->mState = HwPlayer::kSetUp;
        r->mPlayType = 1;
        r->mCodec = 255;
        r->mpPool = players->Pool();
        r->mpPoolStream = r->mpPool->AcquireStream(1.0f, &HwPlayer::StreamLostCallback, H());
        r->mpStream = r->mpPool->GetVxCoreStream(r->mpPoolStream);
        ASSERT_NE(r->mpStream, nullptr);
        const std::string path = folder / file;
        r->mpPath = static_cast<char*>(System::New2Alloc("path", path.size() + 1, 1, s->GetAllocator()));
        std::memcpy(r->mpPath, path.c_str(), path.size() + 1);
        r->mStreamRequestId = r->mpStream->QueueFile(r->mpPath, 0, &AssetParser, nullptr, 0);
        H()->mNextSlot = uint8_t((slot + 1) % H()->mSlotCount);
        s->ExecuteCommandsUnlock();
    }
    void Write(const std::string& file, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(folder.Write(file, std::string(bytes.begin(), bytes.end())));
    }
    // Timer runs (one chunk each at most) until the condition holds.
    template <class Condition>
    bool RunUntil(Condition condition) {
        return qv_test::Eventually([&] {
            rig->Drain();
            return condition();
        });
    }
    void Buffered(float id, int& bytes, bool& complete) {
        std::vector<Param> p = Params(Src(), HwPlayer::kEventBuffered);
        p[0].SetFloat(id);
        Send(Src(), HwPlayer::kEventBuffered, p);
        bytes = p[1].GetInt();
        complete = p[2].GetBool();
    }
    // The commands alone, without the timers after them.
    void Commands() {
        System* s = rig->GetSystem();
        s->ExecuteCommandsLock();
        s->GetTimerManager().PauseTimer(&H()->mTimer);
        s->ExecuteCommands();
        s->GetTimerManager().UnpauseTimer(&H()->mTimer);
        s->ExecuteCommandsUnlock();
    }

    qv_test::TempFolder folder{"qv-hwplayer"};
};

// Two plays before a timer run fill slots 0 and 1; the next run removes both. A play reads not done before its
// command runs and done after; a third play beyond two slots is dropped and reads done all the same.
TEST_F(PlayersHw, PlaysFillSlotsThatTheNextTimerRunRemoves) {
    Make("HPl0", 2, {Int(2)});
    const float a = Play(), b = Play(), c = Play();
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(c, 3.0f);
    EXPECT_FALSE(Done(a));
    Commands();
    EXPECT_EQ(H()->GetRequest(0)->mState, HwPlayer::kFinished);
    EXPECT_EQ(H()->GetRequest(1)->mState, HwPlayer::kFinished);
    EXPECT_EQ(H()->GetRequest(1)->mId, b);
    rig->Drain();
    EXPECT_EQ(H()->GetRequest(0)->mState, HwPlayer::kFree);
    EXPECT_EQ(H()->GetRequest(1)->mState, HwPlayer::kFree);
    rig->Drain();
    for (float id : {a, b, c}) EXPECT_TRUE(Done(id)) << id;
    // A path too long for the command is not queued: one error line, and its id reads done at once.
    qv_test::LogCapture log;
    const std::string longPath(300, 'p');
    const float d = Play(0, longPath.c_str());
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(Done(d));
    rig->Frame(nullptr);
    EXPECT_TRUE(rig->Output(0).empty());
}

// A play with the expel flag ends the voice with reason 3 at the timer run that removes it; ids wrap to 1.
TEST_F(PlayersHw, TheExpelFlagEndsTheVoiceAndIdsWrap) {
    Make("HPl0", 1);
    H()->mLastIssuedId = 4194304.0f;
    EXPECT_EQ(Play(1), 1.0f);
    rig->Drain();
    EXPECT_EQ(rig->GetVoice()->GetExpelReason(), kExpelReasonDecayEnded);
}

// Three streamed requests on the player's one pool stream: the first reads its header and feeds the buffer; the
// second, of the same format, waits while those data flow and follows them once they end; the third, at another
// rate, starts the buffer afresh. A stop gives the stream back.
TEST_F(PlayersHw, StreamedRequestsFeedTheBufferOneAfterAnother) {
    Make("HPl0", 1, {Int(3)}, {}, 1);
    Write("a.snr", StreamedAsset(3, 22050, false));
    Write("b.snr", StreamedAsset(2, 22050, false));
    Write("c.snr", StreamedAsset(2, 11025, false));
    AttachStream(0, 1.0f, "a.snr");
    AttachStream(1, 2.0f, "b.snr");
    AttachStream(2, 3.0f, "c.snr");
    HwPlayer* h = H();
    const HwPlayer::Request* a = h->GetRequest(0);
    const HwPlayer::Request* b = h->GetRequest(1);
    const HwPlayer::Request* c = h->GetRequest(2);

    ASSERT_TRUE(RunUntil([&] { return a->mState == HwPlayer::kPlaying; }));
    EXPECT_EQ(a->mChannels, 1);
    EXPECT_EQ(a->mSampleRate, 22050.0f);
    EXPECT_EQ(a->mSampleCount, 3u * 256u);
    EXPECT_EQ(a->mCodec, 2);
    EXPECT_EQ(a->mLoopStart, -1);
    EXPECT_EQ(h->mFeedingSlot, 0);
    EXPECT_EQ(h->mStreamState, HwPlayer::kStreamFlowing);
    EXPECT_EQ(b->mState, HwPlayer::kSetUp) << "set up while the first one's data flow";

    ASSERT_TRUE(RunUntil([&] { return b->mState != HwPlayer::kSetUp; }));
    EXPECT_EQ(b->mState, HwPlayer::kPlayingAppended);
    EXPECT_EQ(h->mFeedingSlot, 1);
    int bytes = -1;
    bool complete = false;
    Buffered(1.0f, bytes, complete);
    EXPECT_TRUE(complete) << "the first one's file was read to its end";
    EXPECT_EQ(bytes, 0);

    ASSERT_TRUE(RunUntil([&] { return c->mState != HwPlayer::kSetUp; }));
    EXPECT_EQ(c->mState, HwPlayer::kPlaying) << "another rate: not appended";
    EXPECT_EQ(c->mSampleRate, 11025.0f);
    EXPECT_EQ(h->mFeedingSlot, 2);
    EXPECT_EQ(players->Pool()->GetFreeCount(), 0u);
    EXPECT_EQ(players->Pool()->GetStreamDesc(0)->mUseCount, 3u);

    std::vector<Param> none;
    Send(Src(), HwPlayer::kEventStop, none);
    rig->Drain();
    for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(h->GetRequest(i)->mState, HwPlayer::kFree) << i;
    EXPECT_EQ(h->mStreamState, HwPlayer::kStreamNone);
    EXPECT_EQ(players->Pool()->GetFreeCount(), 1u);
}

// A looping asset queues its file twice more when set up and again at each end chunk, so its data never end.
TEST_F(PlayersHw, ALoopingStreamQueuesItsFileAgainAtEachEnd) {
    Make("HPl0", 1, {Int(1)}, {}, 1);
    Write("loop.snr", StreamedAsset(2, 22050, true));
    AttachStream(0, 1.0f, "loop.snr");
    const HwPlayer::Request* r = H()->GetRequest(0);
    std::vector<int> ids{r->mStreamRequestId};
    ASSERT_TRUE(RunUntil([&] {
        if (r->mStreamRequestId != ids.back()) ids.push_back(r->mStreamRequestId);
        EXPECT_NE(H()->mStreamState, HwPlayer::kStreamEnded);
        return ids.size() >= 5;  // two at the set-up, two ends
    }));
    EXPECT_EQ(r->mState, HwPlayer::kPlaying);
    EXPECT_EQ(r->mLoopStart, 0);
    EXPECT_EQ(r->mLoopOffset, 20u);  // behind the "H" chunk of the looping header
}

// A stream without the asset's header first, one of unknown chunks, and a file that cannot be read each fail
// their request with one error line; the next timer run expels the voice for the hardware.
TEST_F(PlayersHw, AStreamWithoutItsHeaderFailsTheRequestAndExpelsTheVoice) {
    const std::vector<uint8_t> dataFirst = {'D', 0, 0, 12, 0, 0, 0, 2, 1, 2, 3, 4, 'E', 0, 0, 4};
    const std::vector<uint8_t> junk = {'Z', 'Z', 'Z', 'Z', 'Z', 'Z', 'Z', 'Z', 'Z', 'Z'};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;  // empty: no file
    };
    for (const Case& k : {Case{"data first", dataFirst}, Case{"junk", junk}, Case{"missing", {}}}) {
        players.reset();
        rig.reset();
        Make("HPl0", 1, {Int(2)}, {}, 1);
        if (!k.bytes.empty()) Write("bad.snr", k.bytes);
        qv_test::LogCapture log;
        AttachStream(0, 1.0f, k.bytes.empty() ? "none.snr" : "bad.snr");
        ASSERT_TRUE(RunUntil([&] { return H()->GetRequest(0)->mState == HwPlayer::kFailed; })) << k.what;
        EXPECT_EQ(log.errors().size(), 1u) << k.what << ": " << log.text();
        rig->Drain();
        EXPECT_EQ(rig->GetVoice()->GetExpelReason(), kExpelReasonHardware) << k.what;
        EXPECT_EQ(H()->GetRequest(0)->mState, HwPlayer::kFree) << k.what;
        EXPECT_EQ(players->Pool()->GetFreeCount(), 1u) << k.what;
    }
}

class PlayersRemote : public PlayersFixture {};

// Mask 5 lists remotes 0 and 2 and adds two bytes (8 once aligned) to the size; no mask is mask 1. With the step
// 0 the resampler yields nothing.
TEST_F(PlayersRemote, TheMaskListsRemotesInBitOrder) {
    struct Case {
        std::vector<Param> ctor;
        std::vector<uint8_t> remotes;
    };
    for (const Case& c : {Case{{Int(5)}, {0, 2}}, Case{{}, {0}}, Case{{Int(15)}, {0, 1, 2, 3}}}) {
        rig = std::make_unique<FxRig>(&allocator, 22050.0f, 1);
        ASSERT_TRUE(rig->Build({FxSlot{MakeId("Wrs0"), c.ctor, 0}}));
        auto* r = static_cast<RemoteSpeaker*>(rig->Fx(0));
        ASSERT_EQ(r->mRemoteCount, c.remotes.size());
        for (size_t i = 0; i < c.remotes.size(); ++i) EXPECT_EQ(r->mpRemotes[i], c.remotes[i]);
        EXPECT_EQ(r->mbTimerRegistered, 1);
        PlugInConfig1 config{c.ctor.empty() ? nullptr : c.ctor.data(), r->GetPlugInHandle(), 1};
        const uint32_t base = (sizeof(RemoteSpeaker) + 7) / 8 * 8;
        EXPECT_EQ(RemoteSpeaker::GetSize(&config), (base + c.remotes.size() + 7) / 8 * 8);
        for (unsigned n : {0u, 3u, 256u, 100000u}) EXPECT_EQ(r->GetOutputSamples(n), 0u);
        rig->Frame(nullptr);
        rig.reset();
    }
}

}  // namespace
