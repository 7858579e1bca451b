// The player tests' rig: a System over the counting test allocator with the decoders, the AIFF format and the
// player plug-ins (PlayerRig), one voice of the player under test, the plug-ins after it and the rig's sink, and
// helpers for events, in-memory AIFF files and the output. Every test must leave no block behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/core/PlugIn.h"
#include "audio/core/PlugInDesc.h"
#include "audio/core/System.h"
#include "tests/audio/support/TestAllocator.h"
#include "tools/audio-fx/FxRig.h"
#include "tools/audio-fx/PlayerRig.h"

namespace QvPlayersTest {

using namespace Qel::Audio::Core;
using QvFx::FxRig;
using QvFx::FxSlot;
using QvFx::PlayerRig;

inline Param Int(int v) {
    Param p;
    p.SetInt(v);
    p.SetTypeInfo(kParameterTypeInt32);
    return p;
}

// A 16-bit big-endian AIFF file of interleaved samples.
inline std::vector<uint8_t> Aiff(unsigned channels, unsigned rate, const std::vector<int16_t>& samples) {
    std::vector<uint8_t> b;
    auto u32 = [&b](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
    };
    auto u16 = [&b](uint16_t v) {
        b.push_back(uint8_t(v >> 8));
        b.push_back(uint8_t(v));
    };
    const uint32_t data = uint32_t(samples.size() * 2);
    b.insert(b.end(), {'F', 'O', 'R', 'M'});
    u32(4 + 26 + 16 + data);
    b.insert(b.end(), {'A', 'I', 'F', 'F', 'C', 'O', 'M', 'M'});
    u32(18);
    u16(uint16_t(channels));
    u32(uint32_t(samples.size() / channels));
    u16(16);
    unsigned bits = 1;
    while ((rate >> bits) != 0) ++bits;
    u16(uint16_t(16383 + bits - 1));
    u32(rate << (32 - bits));
    u32(0);
    b.insert(b.end(), {'S', 'S', 'N', 'D'});
    u32(8 + data);
    u32(0);
    u32(0);
    for (int16_t s : samples) u16(uint16_t(s));
    return b;
}

// n frames of c channels: sample i of channel k is base + 7 i + 1000 k (wrapping at 16 bits).
inline std::vector<int16_t> Ramp(size_t n, unsigned c, int base) {
    std::vector<int16_t> v(n * c);
    for (size_t i = 0; i < n; ++i)
        for (unsigned k = 0; k < c; ++k) v[i * c + k] = int16_t(base + int(7 * i) + 1000 * int(k));
    return v;
}

class PlayersFixture : public ::testing::Test {
protected:
    void TearDown() override {
        players.reset();
        rig.reset();
        EXPECT_EQ(allocator.LiveBlocks(), 0);
        EXPECT_EQ(allocator.BadFrees(), 0);
        EXPECT_EQ(fsAllocator.LiveBlocks(), 0);
    }

    // A voice of the player id on channels channels, then the slots and the sink; the creation drained.
    void Make(const char (&id)[5], unsigned channels, std::vector<Param> ctor = {}, std::vector<FxSlot> fx = {},
              unsigned streams = 0, bool mp3 = false, float rate = 22050.0f) {
        rig = std::make_unique<FxRig>(&allocator, rate, channels);
        ASSERT_TRUE(rig->Ok());
        players = std::make_unique<PlayerRig>(rig.get(), mp3, &fsAllocator, streams, 8);
        ASSERT_TRUE(players->Ok());
        FxSlot source{MakeId(id), std::move(ctor), channels};
        ASSERT_TRUE(rig->BuildWithSource(source, fx));
        rig->Drain();
    }
    PlugIn* Src() const { return rig->Source(); }
    template <typename T>
    T* As() const {
        return static_cast<T*>(rig->Source());
    }
    std::vector<Param> Params(PlugIn* p, unsigned event) { return PlayerRig::EventParams(p, event); }
    void Send(PlugIn* p, unsigned event, std::vector<Param>& params) { PlayerRig::Send(p, event, params.data()); }

    // Frames until the sink has at least n samples or max frames ran; the output of channel c.
    const std::vector<float>& RunUntil(size_t n, int max = 400, unsigned c = 0) {
        for (int i = 0; i < max && rig->Output(c).size() < n; ++i) rig->Frame(nullptr);
        return rig->Output(c);
    }

    QvTest::TestAllocator allocator;
    QvTest::TestAllocator fsAllocator;
    std::unique_ptr<FxRig> rig;
    std::unique_ptr<PlayerRig> players;
};

}  // namespace QvPlayersTest
