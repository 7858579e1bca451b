// The hardware-voice player on a platform without hardware voices (slots filled and removed, the expel reason,
// ids, the done query) and the remote-speaker sink's remote list and hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/core/Voice.h"
#include "audio/effects/RemoteSpeaker.h"
#include "audio/streaming/HwPlayer.h"
#include "tests/audio/playrec/PlayersFixture.h"
#include "tests/support/LogCapture.h"

using namespace QvPlayersTest;

namespace {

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
    // The commands alone, without the timers after them.
    void Commands() {
        System* s = rig->GetSystem();
        s->ExecuteCommandsLock();
        s->GetTimerManager().PauseTimer(&H()->mTimer);
        s->ExecuteCommands();
        s->GetTimerManager().UnpauseTimer(&H()->mTimer);
        s->ExecuteCommandsUnlock();
    }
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
