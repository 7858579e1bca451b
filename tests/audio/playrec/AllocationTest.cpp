// What the players and recorders ask of the allocator while they play: their mixer passes take nothing (all
// their memory is made at creation or by their commands and timers).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/streaming/GenericPlayer.h"
#include "audio/streaming/PacketPlayer.h"
#include "tests/audio/playrec/PlayersFixture.h"
#include "tests/support/TempFolder.h"

using namespace QvPlayersTest;

namespace {

class PlayersAllocation : public PlayersFixture {
protected:
    // Frames of mixing alone, the commands and timers run apart; the allocations made while mixing.
    long MixAllocations(int frames, bool waitForStreams = false) {
        long n = 0;
        for (int i = 0; i < frames; ++i) {
            if (waitForStreams) players->WaitForStreams();
            rig->Drain();
            const long before = allocator.Allocs() + fsAllocator.Allocs();
            rig->Mix(nullptr);
            n += allocator.Allocs() + fsAllocator.Allocs() - before;
        }
        return n;
    }
};

TEST_F(PlayersAllocation, MixerPassesAllocateNothing) {
    qv_test::TempFolder folder{"qv-players-alloc"};
    std::vector<int16_t> pcm = Ramp(6000, 2, 0);
    const std::vector<uint8_t> aiff = Aiff(2, 22050, pcm);
    ASSERT_TRUE(folder.Write("a.aiff", std::string(aiff.begin(), aiff.end())));
    const std::string path = folder / "a.aiff";
    const std::vector<FxSlot> recorders = {FxSlot{MakeId("Scp0"), {}, 0}, FxSlot{MakeId("AiW0"), {}, 0},
                                           FxSlot{MakeId("Uma0"), {}, 0}};
    std::vector<unsigned char> sink;
    auto capture = [](void*, unsigned, void*) {};
    const std::string out = folder / "w.aiff";

    // The generic player from a file and from memory, with the recorders after it.
    Make("GeP0", 2, {Int(2)}, recorders, 1);
    std::vector<Param> p = Params(Src(), GenericPlayer::kEventPlay);
    p[1].SetPString(path.c_str());
    p[4].SetUInt(PlayerRig::kPoolId);
    Send(Src(), GenericPlayer::kEventPlay, p);
    p = Params(Src(), GenericPlayer::kEventPlay);
    p[2].SetPointer(const_cast<uint8_t*>(aiff.data()));
    p[3].SetDouble(double(aiff.size()));
    Send(Src(), GenericPlayer::kEventPlay, p);
    std::vector<Param> c = Params(rig->Fx(0), 0);
    c[0].SetFloat(48000.0f);
    c[1].SetInt(1);
    c[3].SetPointer(reinterpret_cast<void*>(+capture));
    c[4].SetPointer(&sink);
    Send(rig->Fx(0), 0, c);
    std::vector<Param> w = Params(rig->Fx(1), 0);
    w[0].SetPString(out.c_str());
    Send(rig->Fx(1), 0, w);
    rig->Drain();
    EXPECT_EQ(MixAllocations(60, true), 0);
    EXPECT_GT(rig->Output(0).size(), 11000u);
    players.reset();
    rig.reset();

    // The packet player.
    Make("PPl0", 2);
    std::vector<Packet> packets(30);
    for (Packet& k : packets) {
        k.mSampleCount = 1000;
        k.mpData = pcm.data();
    }
    p = Params(Src(), PacketPlayer::kEventPlay);
    p[0].SetInt(0);
    p[1].SetFloat(22050.0f);
    p[2].SetInt(2);
    Send(Src(), PacketPlayer::kEventPlay, p);
    for (Packet& k : packets) {
        std::vector<Param> q = Params(Src(), PacketPlayer::kEventSubmit);
        q[0].SetPointer(&k);
        Send(Src(), PacketPlayer::kEventSubmit, q);
    }
    rig->Drain();
    EXPECT_EQ(MixAllocations(60), 0);
    EXPECT_GT(rig->Output(0).size(), 10000u);
    players.reset();
    rig.reset();

    // The sine and hardware-voice players and the remote-speaker sink.
    Make("Sin0", 1, {}, {FxSlot{MakeId("Wrs0"), {}, 0}});
    p = Params(Src(), 0);
    Send(Src(), 0, p);
    EXPECT_EQ(MixAllocations(10), 0);
    players.reset();
    rig.reset();
    Make("HPl0", 2, {Int(4)});
    p = Params(Src(), 0);
    Send(Src(), 0, p);
    EXPECT_EQ(MixAllocations(10), 0);
}

}  // namespace
