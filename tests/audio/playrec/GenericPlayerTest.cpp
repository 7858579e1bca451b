// The generic streamed player: requests played back to back with no gap, rate and channel changes, start times,
// the cut-off fade, full request rings, ids, the status queries, failed requests and the MP3 duration estimate.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/streaming/GenericPlayer.h"
#include "tests/audio/playrec/PlayersFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

using namespace QvPlayersTest;

namespace {

class PlayersGeneric : public PlayersFixture {
protected:
    GenericPlayer* G() const { return As<GenericPlayer>(); }
    // A play of a memory block (start time in mix-clock seconds); the new id.
    float PlayMemory(const std::vector<uint8_t>& file, double start = 0.0, double bytes = -1.0) {
        std::vector<Param> p = Params(Src(), GenericPlayer::kEventPlay);
        p[0].SetDouble(start);
        p[2].SetPointer(const_cast<uint8_t*>(file.data()));
        p[3].SetDouble(bytes < 0.0 ? double(file.size()) : bytes);
        Send(Src(), GenericPlayer::kEventPlay, p);
        return p[6].GetFloat();
    }
    float PlayFile(const std::string& name) {
        std::vector<Param> p = Params(Src(), GenericPlayer::kEventPlay);
        p[1].SetPString(name.c_str());
        p[4].SetUInt(PlayerRig::kPoolId);
        Send(Src(), GenericPlayer::kEventPlay, p);
        return p[6].GetFloat();
    }
    bool Done(float id) {
        std::vector<Param> p = Params(Src(), GenericPlayer::kEventIsDone);
        p[0].SetFloat(id);
        Send(Src(), GenericPlayer::kEventIsDone, p);
        return p[1].GetBool();
    }
    void Stop() {
        std::vector<Param> p = Params(Src(), GenericPlayer::kEventStop);
        Send(Src(), GenericPlayer::kEventStop, p);
    }
    bool Idle() const {
        for (unsigned i = 0; i < G()->mSlotCount; ++i)
            if (G()->GetRequestInternal(i)->mState != GenericPlayer::kFree) return false;
        return G()->mpExternal->mPendingCommands == 0;
    }
    void RunUntilIdle(int max = 400) {
        for (int i = 0; i < max && !Idle(); ++i) rig->Frame(nullptr);
        rig->Frame(nullptr);
    }
};

std::vector<float> Expected(const std::vector<int16_t>& v, unsigned channels, unsigned c) {
    std::vector<float> e;
    for (size_t i = c; i < v.size(); i += channels) e.push_back(float(v[i]) / 32768.0f);
    return e;
}

void ExpectPrefix(const std::vector<float>& got, const std::vector<float>& want, size_t at, const char* what) {
    ASSERT_GE(got.size(), at + want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[at + i], want[i]) << what << " sample " << i;
}

}  // namespace

// Back to back: the next file starts in the pass in which the one before ends, with no fade or silence between;
// a change of rate or channel count costs one pass with no samples, and the output follows the new file's format.
TEST_F(PlayersGeneric, FilesPlayBackToBackAcrossFormatChanges) {
    struct Case {
        const char* what;
        unsigned rate2, channels2;
    };
    for (const Case& c : {Case{"same format", 22050, 2}, Case{"new rate", 44100, 2}, Case{"new channels", 22050, 1}}) {
        Make("GeP0", 2, {Int(2)});
        const std::vector<int16_t> s1 = Ramp(300, 2, 100), s2 = Ramp(500, c.channels2, -9000);
        const std::vector<uint8_t> f1 = Aiff(2, 22050, s1), f2 = Aiff(c.channels2, c.rate2, s2);
        const float id1 = PlayMemory(f1), id2 = PlayMemory(f2);
        EXPECT_EQ(id1, 1.0f);
        EXPECT_EQ(id2, 2.0f);
        RunUntilIdle();
        const std::vector<float>& out = rig->Output(0);
        ExpectPrefix(out, Expected(s1, 2, 0), 0, c.what);
        ExpectPrefix(out, Expected(s2, c.channels2, 0), 300, c.what);
        if (c.channels2 == 2) ExpectPrefix(rig->Output(1), Expected(s2, 2, 1), 300, c.what);
        EXPECT_EQ(G()->mOutputRate, float(c.rate2)) << c.what;
        EXPECT_EQ(G()->GetOutputChannels(), c.channels2) << c.what;
        EXPECT_TRUE(Done(id1) && Done(id2)) << c.what;
        TearDown();
        if (HasFailure()) return;
    }
}

// A start time ahead of the mix clock: about 22 zero samples for 1 ms; 20 ms (441 samples) gives frames with no
// output until the start is less than 256 samples away, then the rest of the wait as zeros.
TEST_F(PlayersGeneric, AStartTimeAheadIsSilenceThenTheFile) {
    struct Case {
        double ahead;
        size_t silentFrames, zerosMin, zerosMax;
    };
    for (const Case& c : {Case{0.001, 0, 22, 22}, Case{0.020, 1, 184, 185}}) {
        Make("GeP0", 1);
        const std::vector<int16_t> s = Ramp(600, 1, 3000);
        const std::vector<uint8_t> f = Aiff(1, 22050, s);
        PlayMemory(f, rig->GetSystem()->GetTime() + c.ahead);
        for (size_t k = 0; k < c.silentFrames; ++k) {
            rig->Frame(nullptr);
            EXPECT_TRUE(rig->Output(0).empty()) << c.ahead;
        }
        const std::vector<float>& out = RunUntil(1024);
        size_t zeros = 0;
        while (zeros < out.size() && out[zeros] == 0.0f) ++zeros;
        EXPECT_GE(zeros, c.zerosMin) << c.ahead;
        EXPECT_LE(zeros, c.zerosMax) << c.ahead;
        ExpectPrefix(out, Expected(s, 1, 0), zeros, "after the wait");
        TearDown();
        if (HasFailure()) return;
    }
}

// Event 4 moves a start that is still ahead (20 ms to 1 ms: 22 zeros); on a request that has started it changes
// nothing.
TEST_F(PlayersGeneric, AStartTimeMovesOnlyWhileItIsAhead) {
    Make("GeP0", 1);
    const std::vector<int16_t> s = Ramp(2000, 1, 3000);
    const std::vector<uint8_t> f = Aiff(1, 22050, s);
    const double now = rig->GetSystem()->GetTime();
    const float id = PlayMemory(f, now + 0.020);
    auto move = [&](double to) {
        std::vector<Param> p = Params(Src(), GenericPlayer::kEventStartTime);
        p[0].SetDouble(to);
        p[1].SetFloat(id);
        Send(Src(), GenericPlayer::kEventStartTime, p);
    };
    move(now + 0.001);
    rig->Frame(nullptr);
    const std::vector<float>& out = rig->Output(0);
    ASSERT_EQ(out.size(), 256u);
    for (int i = 0; i < 22; ++i) ASSERT_EQ(out[i], 0.0f) << i;
    const std::vector<float> e = Expected(s, 1, 0);
    ExpectPrefix(out, std::vector<float>(e.begin(), e.begin() + 234), 22, "moved");
    move(rig->GetSystem()->GetTime() + 1.0);
    RunUntil(2048);
    ExpectPrefix(out, e, 22, "kept playing");
}

// Stop while a loud sample plays: the next 16 samples fall in equal steps from it to 0 on every channel.
TEST_F(PlayersGeneric, StopFadesTheLastSampleToZeroInSixteenEqualSteps) {
    Make("GeP0", 2);
    std::vector<int16_t> s(2 * 4000);
    for (size_t i = 0; i < s.size(); i += 2) {
        s[i] = 24576;       // 0.75
        s[i + 1] = -16384;  // -0.5
    }
    const std::vector<uint8_t> f = Aiff(2, 22050, s);
    const float id = PlayMemory(f);
    rig->Frame(nullptr);
    ASSERT_EQ(rig->Output(0).size(), 256u);
    Stop();
    rig->Frame(nullptr);
    ASSERT_EQ(rig->Output(0).size(), 512u);
    for (unsigned c = 0; c < 2; ++c) {
        const float last = c == 0 ? 0.75f : -0.5f;
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(rig->Output(c)[256 + i], last * float(15 - i) / 16.0f, 1e-6) << c << " " << i;
        for (int i = 16; i < 256; ++i) ASSERT_EQ(rig->Output(c)[256 + i], 0.0f);
    }
    rig->Frame(nullptr);
    EXPECT_TRUE(Done(id));
}

// Three slots take three plays; a fourth before any finishes gets an id but no request and no sound. Ids pass
// 4194304 back to 1.
TEST_F(PlayersGeneric, AFullRingStillAnswersIdsAndIdsWrapAfter4194304) {
    Make("GeP0", 1, {Int(3)});
    const std::vector<int16_t> s = Ramp(100, 1, 500);
    const std::vector<uint8_t> f = Aiff(1, 22050, s);
    std::vector<float> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(PlayMemory(f));
    EXPECT_EQ(ids, (std::vector<float>{1, 2, 3, 4}));
    RunUntilIdle();
    const std::vector<float>& out = rig->Output(0);
    for (int k = 0; k < 3; ++k) ExpectPrefix(out, Expected(s, 1, 0), size_t(k) * 100, "request");
    for (size_t i = 300; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << "the fourth play sounds at " << i;
    EXPECT_TRUE(Done(ids[3]));

    G()->mpExternal->mIdCounter = 4194304.0f;
    EXPECT_EQ(PlayMemory(f), 1.0f);
}

// Event 3: a request still queued reports 0 bytes and not finished; a memory request whose header is parsed
// reports the bytes its decoder holds and finished; a finished one reports done.
TEST_F(PlayersGeneric, StatusReportsQueuedHeldAndDoneRequests) {
    Make("GeP0", 1);
    const std::vector<uint8_t> f = Aiff(1, 22050, Ramp(2000, 1, 0));
    const float id = PlayMemory(f);
    auto status = [&](int* bytes) {
        std::vector<Param> p = Params(Src(), GenericPlayer::kEventStatus);
        p[0].SetFloat(id);
        Send(Src(), GenericPlayer::kEventStatus, p);
        *bytes = p[1].GetInt();
        return p[2].GetBool();
    };
    int bytes = -1;
    EXPECT_FALSE(status(&bytes));
    EXPECT_EQ(bytes, 0);
    rig->Drain();
    EXPECT_TRUE(status(&bytes));
    EXPECT_GT(bytes, 0);
    EXPECT_LE(bytes, int(f.size()));
    RunUntilIdle();
    EXPECT_TRUE(status(&bytes));
    EXPECT_EQ(bytes, 0);
}

// Requests that cannot play are passed over without sound and read done: an empty memory block, data no format
// knows, more channels than the player was made with, a name too long for the command (one error line), and a
// file that does not open.
TEST_F(PlayersGeneric, RequestsThatCannotPlayAreSkippedAndReadDone) {
    Make("GeP0", 1, {Int(8)}, {}, 1);
    const std::vector<uint8_t> good = Aiff(1, 22050, Ramp(300, 1, 1));
    const std::vector<uint8_t> garbage(5000, 0x5A);
    const std::vector<uint8_t> stereo = Aiff(2, 22050, Ramp(300, 2, 1));
    qv_test::LogCapture log;
    std::vector<float> ids = {
        PlayMemory(good, 0.0, 0.0),         PlayMemory(garbage), PlayMemory(stereo), PlayFile(std::string(300, 'x')),
        PlayFile("/no/such/folder/x.aiff"), PlayMemory(good)};
    EXPECT_EQ(log.errors().size(), 1u);
    for (int i = 0; i < 200 && !Idle(); ++i) {
        players->WaitForStreams();
        rig->Frame(nullptr);
    }
    ASSERT_TRUE(Idle());
    ExpectPrefix(rig->Output(0), Expected(Ramp(300, 1, 1), 1, 0), 0, "the one good request");
    rig->Frame(nullptr);
    for (float id : ids) EXPECT_TRUE(Done(id)) << id;
}

// A file through the pool's stream plays sample for sample; MP3 has no sample count, so the duration is 86400 s
// until frames are parsed, then the estimate bytes x samples seen / (bytes seen x rate).
TEST_F(PlayersGeneric, StreamedFilesPlayAndMp3EstimatesItsDuration) {
    Make("GeP0", 2, {Int(2)}, {}, 1, true);
    qv_test::TempFolder folder{"qv-players"};
    const std::vector<int16_t> s = Ramp(3000, 2, 77);
    const std::vector<uint8_t> aiff = Aiff(2, 22050, s);
    ASSERT_TRUE(folder.Write("a.aiff", std::string(aiff.begin(), aiff.end())));
    // 40 MPEG-1 layer III frames of 417 bytes (128 kbit/s, 44100 Hz, stereo) with empty main data: silence.
    std::string mp3;
    for (int k = 0; k < 40; ++k) {
        mp3 += std::string("\xFF\xFB\x90\x64", 4);
        mp3 += std::string(413, '\0');
    }
    ASSERT_TRUE(folder.Write("s.mp3", mp3));
    PlayFile(folder / "a.aiff");
    const float mp3Id = PlayFile(folder / "s.mp3");
    // The commands alone (the feeding timer held back): the requests are made and nothing is parsed yet.
    System* system = rig->GetSystem();
    system->GetTimerManager().PauseTimer(&G()->mpExternal->mTimer);
    rig->Drain();
    system->GetTimerManager().UnpauseTimer(&G()->mpExternal->mTimer);
    EXPECT_EQ(G()->GetRequestExternal(1)->mEstimatedDuration, 86400.0);
    for (int i = 0; i < 400 && G()->mCurrentId != mp3Id; ++i) {
        players->WaitForStreams();
        rig->Frame(nullptr);
    }
    ExpectPrefix(rig->Output(0), Expected(s, 2, 0), 0, "left");
    ExpectPrefix(rig->Output(1), Expected(s, 2, 1), 0, "right");
    rig->Frame(nullptr);
    const double duration = Src()->GetAttributeDouble(2);
    EXPECT_NEAR(duration, 40.0 * 1152.0 / 44100.0, 0.03);
    EXPECT_NE(duration, 86400.0);
}
