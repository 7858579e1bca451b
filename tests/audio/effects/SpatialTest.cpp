// The matrix panner, the multichannel gain, the channel map, the router, the hardware-voice plug-ins and the 3-D
// panner.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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
        // Every constructor parameter is given: the map, then the identity (the defaults).
        std::vector<int> full = c.map;
        if (!full.empty())
            for (int j = int(full.size()); j < int(MapChannels::kMaxChannels); ++j) full.push_back(j);
        Make(22050.0f, 2, {IntSlot("MCh0", full, c.outputs)});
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
    FxSlot given = Slot("HP20", {60.0, 100.0}, 4);
    Param mode;
    mode.SetInt(1);
    mode.SetTypeInfo(kParameterTypeInt);
    given.ctor.push_back(mode);
    Make(22050.0f, 1, {given});
    EXPECT_EQ(FxAs<HwPan2D>()->mFrontAngle, 60.0f);
    EXPECT_EQ(FxAs<HwPan2D>()->GetAttributeFloat(5), 100.0f);
    EXPECT_EQ(FxAs<HwPan2D>()->mNormalizationMode, 1);
    HwPan2D::SetDefaultFrontSpeakerAngle(45.0f);
    rig.reset();

    Make(22050.0f, 1, {IntSlot("HFx0", {5}, 1)});
    EXPECT_EQ(FxAs<HwFxReturn>()->mReturnIndex, 5);
}

#include "audio/effects/Pan3D.h"

namespace {

class SpatialPan3D : public EffectsFixture {
protected:
    using Settings = Pan3D::DSPSettings;
    // A panner of n indirect paths on `outputs` channels, maximum delay 0.2 s.
    void MakePan(unsigned outputs, int paths = 0, float rate = 22050.0f, float maxDelay = 0.2f) {
        FxSlot s;
        s.id = MakeId("Pn30");
        s.outputChannels = outputs;
        const float values[5] = {maxDelay, 0, 30, 110, 150};
        for (int i = 0; i < 5; ++i) {
            Param p;
            if (i == 1) {
                p.SetInt(paths);
                p.SetTypeInfo(kParameterTypeInt32);
            } else {
                p.SetFloat(values[i]);
                p.SetTypeInfo(kParameterTypeFloat);
            }
            s.ctor.push_back(p);
        }
        Make(rate, 1, {s});
    }
    static Settings Record(float delay, float transition = 0.0f, uint32_t flags = Pan3D::kRestart | Pan3D::kEnabled) {
        Settings s;
        std::memset(&s, 0, sizeof(s));
        s.version = 4;
        s.transitionTime = transition;
        s.levelSpread = 0.0f;
        s.direct = {0.0f, 1.0f, 1.0f, 20000.0f, delay, 0.0f, flags};
        s.lowShelfGain = 1.0f;
        return s;
    }
    void Send(const Settings* s) {
        Param p[2];
        p[0].SetPointer(const_cast<Settings*>(s));
        rig->GetSystem()->Lock();
        Fx()->Event1(0, p);
        rig->GetSystem()->Unlock();
    }
    Pan3D* P() const { return FxAs<Pan3D>(); }
    std::vector<float> Levels(float distance, float angle, float gain) const {
        std::vector<float> l(8);
        P()->VbapCoeffCalc(distance, angle, gain, 0.0f, l.data());
        return l;
    }
};

}  // namespace

TEST_F(SpatialPan3D, TheSecondRecordStartsAConstantDelayOf256) {
    MakePan(2);
    // The first record's transition outlasts the test: only its values play.
    const Settings a = Record(0.0f, 1.0f);
    Send(&a);
    const std::vector<float> x = Noise(256 * 6);
    EXPECT_EQ(Run(Noise(256, 7)), std::vector<float>(256, 0.0f));
    EXPECT_EQ(P()->mState, 1);
    rig->ClearOutput();
    Send(&a);
    const std::vector<float> y = Run(x);
    // Delay 0 s is 256 samples; the path fades in over 64 samples from silence, low-passed at 0.99 of Nyquist.
    EXPECT_EQ(P()->mpDirect[0].path.targetDelay, 256.0f);
    EXPECT_EQ(P()->mpSettings[0].direct.cutoff, 0.99f * 11025.0f);
    Pan3D::IIR2Data lp = {};
    Pan3D::FcToLowPassIir2Coef(&lp, 0.99f * 0.5f);
    std::vector<float> delayed = Noise(256, 7), want(x.size());
    delayed.insert(delayed.end(), x.begin(), x.end() - 256);
    Pan3D::Iir2Filter(want.data(), delayed.data(), &lp, int(want.size()));
    const std::vector<float> level = Levels(1.0f, 0.0f, 1.0f);
    EXPECT_NEAR(level[0], level[1], 1e-6);
    for (unsigned c = 0; c < 2; ++c)
        for (size_t i = 64; i < x.size(); ++i)
            ASSERT_NEAR(rig->Output(c)[i], level[c] * want[i], 1e-5) << c << " " << i;
    EXPECT_NE(y[100], 0.0f);  // the silent first frame's input, 256 samples late
}

TEST(SpatialPan3DKernels, TheOnePassInterpolateAndFilterEqualsTheTwoSteps) {
    // A moving delay (step 0.3) from a fraction of 0.25, over two calls so that the filter's history carries.
    std::vector<float> source(400);
    for (size_t i = 0; i < source.size(); ++i) source[i] = std::sin(float(i) * 0.37f) + 0.1f * float(i % 7);
    Pan3D::IIR2Data twoSteps = {};
    Pan3D::FcToLowPassIir2Coef(&twoSteps, 0.2f);
    twoSteps.x1 = 0.3f;
    twoSteps.y1 = -0.2f;
    Pan3D::IIR2Data onePass = twoSteps;
    std::vector<float> wantI(256), wantF(256), gotI(256), gotF(256);
    for (int half = 0; half < 2; ++half) {
        const float* from = source.data() + half * 150;
        Pan3D::DelayInterpolate(from, wantI.data() + half * 128, 0.25f, 0.3f, 128);
        Pan3D::Iir2Filter(wantF.data() + half * 128, wantI.data() + half * 128, &twoSteps, 128);
        Pan3D::DelayInterpolateIIR2(gotF.data() + half * 128, from, gotI.data() + half * 128, 0.25f, 0.3f, &onePass,
                                    128);
    }
    EXPECT_EQ(gotI, wantI);
    EXPECT_EQ(gotF, wantF);
    EXPECT_EQ(std::memcmp(&onePass, &twoSteps, sizeof onePass), 0);
}

TEST_F(SpatialPan3D, TransitionsRampToTheExactSample) {
    MakePan(2);
    Settings a = Record(0.02f, 0.1f), b = Record(0.03f, 0.1f, Pan3D::kEnabled);
    b.direct.gain = 0.5f;
    b.direct.angle = 20.0f;
    Send(&a);
    Send(&b);
    Run(Noise(256));
    // 0.1 s at 22050 Hz: floor(2205) + 1 = 2206 samples, 256 of them gone.
    EXPECT_EQ(P()->mTransitionCounter, 2206 - 256);
    Run(Noise(256 * 16));
    // B came due at 2206 and ramps for 2206 samples: 60 are left after 17 frames (4352 samples).
    const Pan3D::PathInfo& d = P()->mpDirect[0].path;
    EXPECT_EQ(d.delayRamp, 4412 - 4352);
    EXPECT_NEAR(d.delayStep, (661.0f - 441.0f) / 2206.0f, 1e-6);
    Run(Noise(256));
    EXPECT_EQ(d.delayRamp, 0);
    EXPECT_NEAR(d.delay, 661.0f, 1e-2);
    const std::vector<float> level = Levels(1.0f, 20.0f, 0.5f);
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(d.gain[i], level[size_t(i)], 1e-4) << i;
    EXPECT_EQ(P()->mState, 4);  // ran dry: nothing pending

    // A Doppler rate of +0.01 over 2206 samples lengthens the delay by 22.06 samples.
    Settings c = Record(0.05f, 0.1f, Pan3D::kEnabled | Pan3D::kRestart);
    c.direct.delayRate = 0.01f;
    Send(&c);
    Send(&c);
    Run(Noise(256));
    const Pan3D::PathInfo& e = P()->mpDirect[P()->mDirectSlot].path;
    EXPECT_EQ(e.delayStep, 0.01f);
    EXPECT_NEAR(e.targetDelay - (e.delay - 0.01f * 256.0f), 22.06f, 1e-3);
}

TEST_F(SpatialPan3D, DelaysCutOffsShelvesAndReflections) {
    MakePan(2, 2);
    struct Case {
        float seconds, samples;
    } delays[] = {{0.0f, 256}, {0.001f, 256}, {0.05f, 1102}, {0.2f, 4410}, {5.0f, 4410}, {-1.0f, 256}};
    for (const Case& c : delays) EXPECT_EQ(P()->GetDelayInSamples(c.seconds, 22050.0f, true), c.samples) << c.seconds;
    EXPECT_EQ(P()->GetDelayInSamples(5.0f, 22050.0f, false), 256.0f);

    Settings s = Record(0.05f);
    s.indirect[0] = {30.0f, 1.0f, 1.0f, 5000.0f, 0.01f, 0.0f, Pan3D::kRestart | Pan3D::kEnabled};
    s.indirect[1] = {-30.0f, 1.0f, 1.0f, 0.0f, 0.1f, 0.0f, Pan3D::kRestart | Pan3D::kEnabled};
    s.lowShelfGain = 2.0f;
    Send(&s);
    Send(&s);
    Run(Noise(256));
    Pan3D* p = P();
    const uint8_t* active = p->GetIndPathActiveSlotInfo();
    // A reflection shorter than the direct path waits for it; cut-off 0 keeps a path on with all levels 0.
    EXPECT_EQ(p->IndirectPath(active[0], 0)->targetDelay, 1102.0f);
    EXPECT_EQ(p->IndirectPath(active[1], 1)->targetDelay, 2205.0f);
    EXPECT_EQ(p->IndirectPath(active[1], 1)->pathState, 1);
    EXPECT_EQ(p->IndirectPath(active[1], 1)->speakerState[0], 0);
    EXPECT_EQ(p->IndirectPath(active[1], 1)->gainStep[0], 0.0f);
    // The shelf: flat below 1.001, a boost of the gain at 0 Hz above it (2: about 6 dB).
    const Iir2::FilterCoefficients& k = p->mpDirect[p->mDirectSlot].shelfCoefficients;
    EXPECT_NEAR((k.b0 + k.b1 + k.b2) / (1.0f + k.a1 + k.a2), 2.0f, 1e-3);
    Iir2::FilterCoefficients flat;
    Pan3D::GainToLowShelfIir2Coef(&flat, 0.05f, 1.0f);
    EXPECT_EQ(flat.b0, 1.0f);
    EXPECT_EQ(flat.a1 + flat.a2 + flat.b1 + flat.b2, 0.0f);
}

TEST_F(SpatialPan3D, SwitchingOffFadesOverSixtyFourSamples) {
    MakePan(2);
    const Settings on = Record(0.0f), off = Record(0.0f, 0.0f, 0);
    Send(&on);
    Send(&on);
    const std::vector<float> ones(256 * 4, 1.0f);
    Run(ones);
    Send(&off);
    Send(&off);
    rig->ClearOutput();
    const std::vector<float> y = Run(std::vector<float>(256, 1.0f));
    // The level falls linearly to 0 over 64 samples, then silence.
    const float level = Levels(1.0f, 0.0f, 1.0f)[0];
    EXPECT_NEAR(y[0], level, 1e-4);
    EXPECT_NEAR(y[32], level * 0.5f, 1e-3);
    for (size_t i = 64; i < 256; ++i) ASSERT_EQ(y[i], 0.0f) << i;
    EXPECT_EQ(P()->mpDirect[0].path.pathState, 0);
    EXPECT_EQ(P()->mpDirect[1].path.pathState, 0);
}

TEST_F(SpatialPan3D, AThirdRecordCutsTheRunningTransitionShort) {
    MakePan(2);
    Settings a = Record(0.01f, 1.0f), b = Record(0.02f, 1.0f, Pan3D::kEnabled),
             c = Record(0.03f, 1.0f, Pan3D::kEnabled), d = Record(0.04f, 1.0f, Pan3D::kEnabled);
    Send(&a);
    Send(&b);
    Run(Noise(256));  // A applied, B pending
    Send(&c);         // B and C pending: the queue is full after D
    rig->Drain();
    Send(&d);
    rig->Drain();
    EXPECT_EQ(P()->mTransitionCounter, -100);
    EXPECT_EQ(P()->mOverwrite, 1);
    Run(Noise(256));  // B at once, D queued behind C
    EXPECT_NEAR(P()->mpDirect[0].path.targetDelay, 441.0f, 0.5f);
    EXPECT_EQ(P()->mTransitionCounter, 22051 - 256);
    const uint8_t next = P()->mAppliedSlot[P()->mReadIndex];
    EXPECT_FLOAT_EQ(P()->mpSettings[next].direct.delay, 0.03f);
    EXPECT_FLOAT_EQ(P()->mpSettings[P()->mAppliedSlot[1 - P()->mReadIndex]].direct.delay, 0.04f);
}

TEST_F(SpatialPan3D, SixChannelsPanOverFiveAndKeepTheSixthSilent) {
    MakePan(6);
    EXPECT_EQ(P()->mSpeakers, 5u);
    const std::vector<float> x = Noise(256 * 4);
    Run(x);  // no settings yet
    Settings s = Record(0.0f);
    s.direct.angle = 180.0f;
    Send(&s);
    Send(&s);
    Run(x);
    EXPECT_EQ(rig->Output(5), std::vector<float>(x.size() * 2, 0.0f));
    double energy = 0.0;
    for (unsigned c = 0; c < 5; ++c)
        for (float v : rig->Output(c)) energy += double(v) * v;
    EXPECT_GT(energy, 1.0);
}

TEST_F(SpatialPan3D, RecordsAreCheckedAndCopiedWhenPosted) {
    // More than 32 paths is held at 32.
    MakePan(2, 40);
    EXPECT_EQ(P()->mPathCount, 32u);
    Settings s = Record(0.05f, -3.0f);  // a negative transition counts as 0: one sample, no hang
    s.direct.delayRate = 5.0f;          // a restart rate past 1 is held at 0.99
    for (unsigned j = 0; j < 32; ++j)
        s.indirect[j] = {float(j), 0.5f, 0.1f, 3000.0f, 0.06f, -7.0f, Pan3D::kRestart | Pan3D::kEnabled};
    Send(&s);
    Send(&s);
    // The sender's record changes before the command runs: the panner plays what was sent.
    s.direct.delay = 0.0f;
    std::memset(s.indirect, 0xFF, sizeof(s.indirect));
    const std::vector<float> y = Run(Noise(256 * 8));
    EXPECT_EQ(P()->mpDirect[0].path.targetDelay, 1102.0f);
    for (float v : y) ASSERT_TRUE(std::isfinite(v));
    EXPECT_LE(std::fabs(P()->IndirectPath(0, 3)->delayStep), 0.99f);
    // NaN and infinite fields are taken as 0.
    Settings bad = Record(0.05f, std::nanf(""));
    bad.direct.gain = INFINITY;
    bad.direct.delay = std::nanf("");
    Send(&bad);
    Send(&bad);
    const std::vector<float> z = Run(Noise(256 * 4));
    for (float v : z) ASSERT_TRUE(std::isfinite(v));
    // Stop: silence at once, and two records are needed again.
    rig->GetSystem()->Lock();
    Fx()->Event1(1, nullptr);
    rig->GetSystem()->Unlock();
    EXPECT_EQ(Run(Noise(512)), std::vector<float>(512, 0.0f));
    EXPECT_EQ(P()->mState, 0);
}

TEST_F(SpatialPan3D, CreationFailsWithoutItsBlock) {
    rig = std::make_unique<FxRig>(&allocator, 22050.0f, 1);
    const long baseline = allocator.LiveBlocks();
    allocator.RefuseName("Qel::Audio::Core::Pan3D::Delay line, internal buffer and DSPSettingsLocal");
    EXPECT_FALSE(rig->Build({Slot("Pn30", {}, 2)}));
    allocator.RefuseName(nullptr);
    EXPECT_EQ(allocator.LiveBlocks(), baseline);
    EXPECT_TRUE(rig->Build({Slot("Pn30", {}, 2)}));
    // Without constructor parameters: the class's default speaker angles and no indirect paths.
    EXPECT_EQ(FxAs<Pan3D>()->mPathCount, 0u);
    EXPECT_EQ(FxAs<Pan3D>()->mMaxDelaySamples, 4410u);
}
