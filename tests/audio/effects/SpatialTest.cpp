// The matrix panner, the multichannel gain, the channel map, the router, the hardware-voice plug-ins and the 3-D
// panner.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/core/PlugInRegistry.h"
#include "audio/core/Voice.h"
#include "audio/effects/ChannelPlugIns.h"
#include "audio/effects/HwPlugIns.h"
#include "audio/plugins/SubMix.h"
#include "tests/audio/effects/EffectsFixture.h"

using namespace QvEffectsTest;

namespace {

FxSlot IntSlot(const char (&id)[5], std::vector<int> ctor, unsigned outputs) {
    FxSlot s;
    s.id = MakeId(id);
    for (int v : ctor) {
        Param p;
        p.SetInt(v);
        p.SetTypeInfo(kParameterTypeInt32);
        s.ctor.push_back(p);
    }
    s.outputChannels = outputs;
    return s;
}

class SpatialChannels : public EffectsFixture {};

}  // namespace

TEST_F(SpatialChannels, MatrixPannerSlotsAndRamps) {
    const std::vector<float> x = Noise(512);
    // 6 outputs: slots 0..5 in order; after the first frame's ramps the gains hold.
    Make(22050.0f, 1, {Slot("MtP0", {}, 6)});
    const float gains[6] = {1, 0.5f, 1, 0, 0, 0.25f};
    for (int k = 0; k < 6; ++k) Set(k, gains[k]);
    Run(x);
    for (unsigned c = 0; c < 6; ++c) {
        const std::vector<float>& y = rig->Output(c);
        for (size_t i = 256; i < 512; ++i) ASSERT_EQ(y[i], x[i] * gains[c]) << c;
        // The mixer's first frame is a reset: it starts at the attributes, without a ramp from the gain at creation.
        EXPECT_EQ(y[10], x[10] * gains[c]) << c;
    }
    rig.reset();

    // 8 outputs: output 5 takes slot 6, output 6 slot 7, output 7 slot 5; 2 outputs slots 0 and 2; 4: 0, 2, 3, 4.
    struct Case {
        unsigned outputs;
        std::vector<int> slots;
    } cases[] = {{8, {0, 1, 2, 3, 4, 6, 7, 5}}, {2, {0, 2}}, {4, {0, 2, 3, 4}}};
    for (const Case& c : cases) {
        Make(22050.0f, 1, {Slot("MtP0", {}, c.outputs)});
        for (int k = 0; k < 8; ++k) Set(k, 0.1 * (k + 1));
        Run(x);
        for (unsigned ch = 0; ch < c.outputs; ++ch)
            EXPECT_EQ(rig->Output(ch)[300], x[300] * float(0.1 * (c.slots[ch] + 1))) << c.outputs << " " << ch;
        // A change from the gain in force to 0 reaches 0 after 64 samples and stays there.
        Set(0, 0.0);
        Run(x);
        const std::vector<float>& y = rig->Output(0);
        EXPECT_FLOAT_EQ(y[512 + 32], x[32] * 0.1f * 0.5f);
        for (size_t i = 512 + 64; i < 1024; ++i) ASSERT_EQ(y[i], 0.0f);
        rig.reset();
    }
    EXPECT_EQ(MultiChannelGain::GetChannelGain(5, 8), 6);
    EXPECT_EQ(MultiChannelGain::GetChannelGain(7, 8), 5);
    EXPECT_EQ(MultiChannelGain::GetChannelGain(1, 2), 2);
    EXPECT_EQ(MultiChannelGain::GetChannelGain(2, 2), 0);
    EXPECT_EQ(MultiChannelGain::GetChannelGain(0, 3), 0);
}

TEST_F(SpatialChannels, MultiChannelGainScalesEachChannelBySlot) {
    const std::vector<float> x = Noise(512);
    Make(22050.0f, 4, {Slot("MCG0")});
    Set(0, 2.0);   // channel 0
    Set(2, -1.0);  // channel 1
    Set(4, 0.0);   // channel 3
    Run({x, x, x, x});
    const float want[4] = {2, -1, 1, 0};
    Set(0, 1.0);
    Run({x, x, x, x});
    for (int i = 0; i < 64; ++i)
        ASSERT_FLOAT_EQ(rig->Output(0)[512 + size_t(i)], x[size_t(i)] * (2.0f - float(i) / 64.0f));
    EXPECT_EQ(rig->Output(0)[512 + 64], x[64]);
    EXPECT_EQ(rig->Output(1)[512 + 5], -x[5]);  // unchanged: no ramp
    for (unsigned c = 0; c < 4; ++c) {
        EXPECT_EQ(rig->Output(c)[400], x[400] * want[c]) << c;
        EXPECT_EQ(rig->Output(c)[16], x[16] * want[c]) << c;  // the first frame is a reset: no ramp
    }
}

TEST_F(SpatialChannels, MapChannelsSwapsSilencesAndClears) {
    const std::vector<float> l = Noise(256, 1), r = Noise(256, 2);
    struct Case {
        std::vector<int> map;
        unsigned outputs;
        std::vector<int> want;  // source channel per output, -1 silence
    } cases[] = {
        {{1, 0}, 2, {1, 0}},
        {{0, 1, -1, -1}, 4, {0, 1, -1, -1}},
        {{}, 4, {0, 1, -1, -1}},     // the identity: channels 2 and 3 cleared in place
        {{0, 5, 1}, 3, {0, -1, 1}},  // channel 5 is not there: silence
        {{1, 1, 0, 0, 1, 1}, 6, {1, 1, 0, 0, 1, 1}},
        {{0}, 1, {0}},
    };
    for (const Case& c : cases) {
        Make(22050.0f, 2, {IntSlot("MCh0", c.map, c.outputs)});
        Run({l, r});
        for (unsigned j = 0; j < c.outputs; ++j) {
            const std::vector<float>& y = rig->Output(j);
            const std::vector<float> want = c.want[j] < 0 ? std::vector<float>(256, 0.0f) : (c.want[j] ? r : l);
            EXPECT_EQ(y, want) << c.outputs << " output " << j;
        }
        rig.reset();
    }
}

namespace {

// A SubMix voice of 8 channels whose frames a sink keeps: the target of the router's signal.
class SpatialRoute : public EffectsFixture {
protected:
    void MakeRoute(unsigned channels) {
        Make(22050.0f, channels, {Slot("Rou0")});
        PlugInRegistry* registry = rig->GetSystem()->GetPlugInRegistry();
        registry->RegisterPlugInRunTime(SubMix::GetPlugInDescRunTime());
        Param name[1];
        name[0].SetPString("route-target");
        target = rig->AddVoice({{name, SubMix::GetPlugInDescRunTime(), 8}, {nullptr, FxRig::SinkDesc(), 8}});
        ASSERT_NE(target, nullptr);
        FxRig::SetSinkOutput(target, 1, received);
        rig->GetSystem()->Lock();
        ASSERT_TRUE(Fx()->GetSignal(0)->Connect(target->GetPlugIn(0)->GetSignal(0)));
        rig->GetSystem()->Unlock();
        rig->Drain();
    }
    Voice* target = nullptr;
    std::vector<float> received[8];
};

}  // namespace

TEST_F(SpatialRoute, SendsTheClippedBlockAndPassesTheSignalOn) {
    const std::vector<float> a = Noise(512, 1), b = Noise(512, 2), c = Noise(512, 3);
    MakeRoute(3);
    Set(1, 0);  // source channels 0..
    Set(2, 6);  // .. to target channels 6 and 7: only 2 of the 3 fit
    Set(3, 3);
    const std::vector<float> own = Run({a, b, c}, 2);
    EXPECT_EQ(own, c);  // the voice's signal is unchanged
    for (unsigned ch = 0; ch < 6; ++ch) EXPECT_EQ(received[ch], std::vector<float>(512, 0.0f)) << ch;
    // The target voice runs after the router in the same frame.
    EXPECT_EQ(received[6], a);
    EXPECT_EQ(received[7], b);
    auto* r = FxAs<Route>();
    unsigned source = 9, tgt = 6, count = 3;
    r->ClipChannelRouting(&source, &tgt, &count);
    EXPECT_EQ(source, 3u);  // beyond the 3 input channels: clipped, nothing left to send
    EXPECT_EQ(count, 0u);
}

TEST_F(SpatialRoute, GainChangesRampAndRoutingChangesDeclick) {
    const std::vector<float> x(768, 1.0f);
    MakeRoute(1);
    Set(3, 1);
    Run(std::vector<float>(x.begin(), x.begin() + 256));
    Set(0, 0.5);
    Run(std::vector<float>(x.begin(), x.begin() + 256));
    const std::vector<float>& y = received[0];
    // 1 -> 0.5 over the frame's first 64 samples: step -0.0078125, then 0.5 for the rest.
    for (int i = 0; i < 64; ++i) ASSERT_FLOAT_EQ(y[256 + size_t(i)], 1.0f - 0.0078125f * float(i)) << i;
    for (size_t i = 256 + 64; i < 512; ++i) ASSERT_EQ(y[i], 0.5f) << i;
    // A new target hands the last sent sample (1 x the frame's starting gain) to the old target as declick.
    auto* r = FxAs<Route>();
    EXPECT_EQ(r->mDeclick[0], 1.0f);
    Set(2, 3);
    rig->Drain();
    EXPECT_EQ(r->mDeclick[0], 0.0f);
    EXPECT_TRUE(Fx()->GetSignal(0)->GetMixBuffer()->IsDeclickNeeded() ||
                Fx()->GetSignal(0)->GetMixBuffer()->GetDeclickData()[0] != 0.0f);
    Run(std::vector<float>(x.begin(), x.begin() + 256));
    EXPECT_EQ(received[3][512 + 100], 0.5f);
}

TEST_F(SpatialRoute, SilencingFadesOutAndBackIn) {
    const std::vector<float> x(256, 1.0f);
    MakeRoute(1);
    Set(3, 1);
    Run(x);
    rig->GetSystem()->Lock();
    ASSERT_TRUE(rig->GetVoice()->SetMuteState(true));
    rig->GetSystem()->Unlock();
    Run(x);
    Run(x);
    rig->GetSystem()->Lock();
    ASSERT_TRUE(rig->GetVoice()->SetMuteState(false));
    rig->GetSystem()->Unlock();
    Run(x);
    // Full, the fade-out, nothing while still silenced (a frame with nothing sent gives the target none), the
    // fade-in.
    const std::vector<float>& y = received[0];
    ASSERT_EQ(y.size(), 768u);
    EXPECT_EQ(y[255], 1.0f);
    for (int i = 0; i < 64; ++i) ASSERT_FLOAT_EQ(y[256 + size_t(i)], 1.0f - float(i) / 64.0f) << i;
    for (size_t i = 256 + 64; i < 512; ++i) ASSERT_EQ(y[i], 0.0f) << i;
    for (int i = 0; i < 64; ++i) ASSERT_FLOAT_EQ(y[512 + size_t(i)], float(i) / 64.0f) << i;
    EXPECT_EQ(y[767], 1.0f);
}

TEST_F(SpatialChannels, HardwareVoicePlugInsPassTheSignalThrough) {
    const std::vector<float> x = Noise(512);
    Make(22050.0f, 1, {Slot("HGa0"), Slot("HP20", {}, 4)});
    EXPECT_EQ(Run(x), x);
    auto* pan = FxAs<HwPan2D>(1);
    EXPECT_EQ(pan->mFrontAngle, 45.0f);
    EXPECT_EQ(pan->mRearAngle, 135.0f);
    EXPECT_EQ(pan->mNormalizationMode, 2);
    rig.reset();

    HwPan2D::SetDefaultFrontSpeakerAngle(30.0f);
    Make(22050.0f, 1, {Slot("HP20", {}, 4)});
    EXPECT_EQ(FxAs<HwPan2D>()->mFrontAngle, 30.0f);
    EXPECT_EQ(FxAs<HwPan2D>()->GetAttributeFloat(4), 30.0f);
    const PlugInDescRunTime* d = HwPan2D::GetPlugInDescRunTime();
    EXPECT_EQ(d->mpParameters[0].mDefault.GetFloat(), 45.0f);
    rig.reset();
    // Given parameters win over the class defaults.
    Make(22050.0f, 1, {Slot("HP20", {60.0, 100.0}, 4)});
    EXPECT_EQ(FxAs<HwPan2D>()->mFrontAngle, 60.0f);
    EXPECT_EQ(FxAs<HwPan2D>()->GetAttributeFloat(5), 100.0f);
    HwPan2D::SetDefaultFrontSpeakerAngle(45.0f);
    rig.reset();

    Make(22050.0f, 1, {IntSlot("HFx0", {5}, 1)});
    EXPECT_EQ(FxAs<HwFxReturn>()->mReturnIndex, 5);
}
