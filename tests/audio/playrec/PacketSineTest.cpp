// The packet player (feed slots, the done query, stop, format changes, refused channel counts), the sine player
// (phase step and wrap, start time, silence when stopped) and the user-music arbiter (the signal unchanged).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/decoders/Decoder.h"
#include "audio/streaming/PacketPlayer.h"
#include "audio/streaming/SinePlayer.h"
#include "tests/audio/playrec/PlayersFixture.h"
#include "tests/support/LogCapture.h"

using namespace QvPlayersTest;

namespace {

class PlayersPacket : public PlayersFixture {
protected:
    PacketPlayer* P() const { return As<PacketPlayer>(); }
    void Play(int decoder, float rate, int channels) {
        std::vector<Param> p = Params(Src(), PacketPlayer::kEventPlay);
        p[0].SetInt(decoder);
        p[1].SetFloat(rate);
        p[2].SetInt(channels);
        Send(Src(), PacketPlayer::kEventPlay, p);
    }
    void Submit(Packet* packet) {
        std::vector<Param> p = Params(Src(), PacketPlayer::kEventSubmit);
        p[0].SetPointer(packet);
        Send(Src(), PacketPlayer::kEventSubmit, p);
    }
    bool Done(const Packet* packet) {
        std::vector<Param> p = Params(Src(), PacketPlayer::kEventIsDone);
        p[0].SetPointer(const_cast<Packet*>(packet));
        Send(Src(), PacketPlayer::kEventIsDone, p);
        return p[1].GetBool();
    }
    unsigned InDecoder() const {
        unsigned n = 0;
        for (const auto& f : P()->mFeeds) n += f.mState == PacketPlayer::kFeedInDecoder;
        return n;
    }
};

// 25 packets of 100 stereo float samples at 48000 Hz: 20 are fed at once, all as new data, 5 wait; the queued
// ones report not done, a packet turns done once played out; every sample comes out in order.
TEST_F(PlayersPacket, TwentyFiveStereoPacketsFeedTwentyAndPlayInOrder) {
    Make("PPl0", 2);
    std::vector<std::vector<float>> data(25, std::vector<float>(200));
    std::vector<Packet> packets(25);
    for (size_t k = 0; k < packets.size(); ++k) {
        for (size_t i = 0; i < 200; ++i) data[k][i] = float(k * 1000 + i) / 65536.0f;
        packets[k].mSampleCount = 100;
        packets[k].mpData = data[k].data();
    }
    Play(1, 48000.0f, 2);
    for (Packet& p : packets) Submit(&p);
    rig->Drain();
    EXPECT_EQ(InDecoder(), 20u);
    unsigned queued = 0;
    for (Packet* q = P()->mQueue.Head(); q; q = q->GetNext()) ++queued;
    EXPECT_EQ(queued, 5u);
    for (unsigned s = 0; s < 20; ++s) EXPECT_EQ(P()->mpDecoder->GetRequestDesc(s)->mFeedType, 0) << s;
    EXPECT_FALSE(Done(&packets[0]));
    EXPECT_FALSE(Done(&packets[24]));
    RunUntil(2500);
    rig->Frame(nullptr);
    for (const Packet& p : packets) EXPECT_TRUE(Done(&p));
    const std::vector<float>& left = rig->Output(0);
    const std::vector<float>& right = rig->Output(1);
    ASSERT_GE(left.size(), 2500u);
    for (size_t n = 0; n < 2500; ++n) {
        ASSERT_EQ(left[n], data[n / 100][2 * (n % 100)]) << n;
        ASSERT_EQ(right[n], data[n / 100][2 * (n % 100) + 1]) << n;
    }
    EXPECT_EQ(P()->mOutputRate, 48000.0f);
    EXPECT_NEAR(Src()->GetAttributeDouble(0), 2500.0 / 48000.0, 1e-9);
}

// Stop drops the queue (those packets read done at once) and ramps the last sample to 0 over 16 samples; the
// seconds played read 0 until the next play, and the count goes on from where it was.
TEST_F(PlayersPacket, StopDropsQueuedPacketsAndFadesOut) {
    Make("PPl0", 1);
    std::vector<int16_t> pcm(300, int16_t(16384));  // 0.5 in the 1/32767 scale of P6L0
    std::vector<Packet> packets(30);
    for (Packet& p : packets) {
        p.mSampleCount = 300;
        p.mpData = pcm.data();
    }
    Play(0, 22050.0f, 1);
    for (Packet& p : packets) Submit(&p);
    rig->Frame(nullptr);
    const float last = rig->Output(0).back();
    EXPECT_NEAR(last, 16384.0f / 32767.0f, 1e-6);
    EXPECT_FALSE(Done(&packets[29]));
    std::vector<Param> stop = Params(Src(), PacketPlayer::kEventStop);
    Send(Src(), PacketPlayer::kEventStop, stop);
    rig->Frame(nullptr);
    EXPECT_TRUE(Done(&packets[29]));
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(rig->Output(0)[256 + i], last * float(15 - i) / 16.0f, 1e-6) << i;
    EXPECT_EQ(Src()->GetAttributeDouble(0), 0.0);
    const int32_t played = P()->mSamplesPlayed;
    EXPECT_GT(played, 0);
    Play(0, 22050.0f, 1);
    Submit(&packets[0]);
    rig->Frame(nullptr);
    rig->Frame(nullptr);
    EXPECT_GT(P()->mSamplesPlayed, played);
}

// A play for 44100 Hz while 48000 Hz played: the first pass switches the output rate and produces nothing; the
// rest of the frame is the new packets. Channel counts of 0 or above the player's are refused with an error line.
TEST_F(PlayersPacket, FormatChangesSwitchTheOutputAndBadChannelCountsAreRefused) {
    Make("PPl0", 2);
    std::vector<float> a(512, 0.25f), b(512, -0.125f);
    Packet pa, pb;
    pa.mSampleCount = pb.mSampleCount = 256;
    pa.mpData = a.data();
    pb.mpData = b.data();
    Play(1, 48000.0f, 2);
    Submit(&pa);
    rig->Frame(nullptr);
    EXPECT_EQ(P()->mOutputRate, 48000.0f);
    Play(1, 44100.0f, 2);
    Submit(&pb);
    RunUntil(512);
    EXPECT_EQ(P()->mOutputRate, 44100.0f);
    ASSERT_GE(rig->Output(0).size(), 512u);
    EXPECT_EQ(rig->Output(0)[256], -0.125f);
    EXPECT_EQ(rig->Output(0)[511], -0.125f);

    qv_test::LogCapture log;
    Play(1, 44100.0f, 0);
    Play(1, 44100.0f, 3);
    rig->Drain();
    EXPECT_EQ(log.errors().size(), 2u);
    EXPECT_EQ(P()->mChannels, 2);
}

class PlayersSine : public PlayersFixture {
protected:
    void Play(double start) {
        std::vector<Param> p = Params(Src(), 0);
        p[0].SetDouble(start);
        Send(Src(), 0, p);
    }
};

// 440 Hz at 22050 Hz: a step of 2 pi 440 / 22050 = 0.12538; the phase first wraps at the 51st step (to about
// 0.1111). Frequency 0 holds sin(phase).
TEST_F(PlayersSine, PhaseStepsAndWrapsOnceAPeriod) {
    Make("Sin0", 2);
    Play(0.0);
    rig->Frame(nullptr);
    const std::vector<float>& out = rig->Output(0);
    ASSERT_EQ(out.size(), 256u);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_NEAR(std::asin(out[1]), 0.12538, 1e-4);
    EXPECT_NEAR(out[50], std::sin(50 * 0.125379), 2e-4);
    EXPECT_NEAR(out[51], std::sin(0.1111), 2e-3);
    EXPECT_EQ(rig->Output(1), out);
    const float phase = As<SinePlayer>()->mPhase;
    EXPECT_GE(phase, 0.0f);
    EXPECT_LT(phase, SinePlayer::kTwoPi);

    rig->GetSystem()->Lock();
    Src()->SetAttributeFloat(0, 0.0f);
    rig->GetSystem()->Unlock();
    rig->Frame(nullptr);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(out[256 + i], std::sin(phase)) << i;
}

// A start 0.5 ms ahead: 12 zeros, then the sine (the phase ran on meanwhile); stopped, a pass writes nothing.
TEST_F(PlayersSine, WaitsForItsStartAndIsSilentWhenStopped) {
    Make("Sin0", 1);
    Play(rig->GetSystem()->GetTime() + 0.0005);
    rig->Frame(nullptr);
    const std::vector<float>& out = rig->Output(0);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(out[i], 0.0f) << i;
    EXPECT_NEAR(out[12], std::sin(12 * 0.125379f), 2e-4);
    std::vector<Param> stop = Params(Src(), 1);
    Send(Src(), 1, stop);
    rig->Frame(nullptr);
    EXPECT_EQ(out.size(), 256u);
}

class PlayersArbiter : public PlayersFixture {};

// The arbiter in a voice's chain leaves the signal as it is, for any channel count.
TEST_F(PlayersArbiter, PassesItsInputUnchanged) {
    for (unsigned channels : {1u, 2u, 6u}) {
        rig = std::make_unique<FxRig>(&allocator, 22050.0f, channels);
        players = std::make_unique<PlayerRig>(rig.get(), false, &fsAllocator, 0);
        ASSERT_TRUE(rig->Build({FxSlot{MakeId("Uma0"), {}, 0}}));
        std::vector<float> frame(256 * channels);
        for (size_t i = 0; i < frame.size(); ++i) frame[i] = std::sin(float(i) * 0.37f);
        rig->Frame(frame.data());
        for (unsigned c = 0; c < channels; ++c)
            for (int i = 0; i < 256; ++i) ASSERT_EQ(rig->Output(c)[i], frame[c * 256 + i]) << channels << " " << c;
        players.reset();
        rig.reset();
    }
}

}  // namespace
