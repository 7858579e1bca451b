// The compressor, expander and limiter on their gain engine, and the clipper.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/core/PlugInRegistry.h"
#include "audio/effects/Dynamics.h"
#include "audio/plugins/Send.h"
#include "tests/audio/effects/EffectsFixture.h"

using namespace QvEffectsTest;

namespace {
// Checks the gains of the dynamics plug-ins, mostly by feeding a constant level and comparing
// output with input once the gain has settled. Each test builds a rig with Make or Make1, sets
// attributes by index and calls Run, which feeds whole frames and returns what they produced.
// Engine fields are read after a Run, when the new attributes have been through a frame. Tests
// that build several rigs reset the old one first, because Make constructs the new rig before it
// lets go of the old.
class DynamicsPlugIns : public EffectsFixture {};
}  // namespace

TEST_F(DynamicsPlugIns, DefaultsAndARatioOfOneAreTransparent) {
    const std::vector<float> x = Noise(1024);
    struct Case {
        const char* id;
        std::vector<double> attrs;
    } cases[] = {{"Co10", {}},           {"Exp0", {}},           {"Li10", {}},      {"DCl0", {}},
                 {"Co10", {-20.0, 1.0}}, {"Exp0", {-20.0, 1.0}}, {"DCl0", {100.0}}, {"DCl0", {500.0}}};
    for (const Case& c : cases) {
        // Slot takes a reference to an array of five characters, so the pointer is cast back to
        // one. This holds only while each id in the table is a literal of four characters plus its
        // terminator.
        Make(22050.0f, 2, {Slot(*reinterpret_cast<const char(*)[5]>(c.id))});
        for (size_t i = 0; i < c.attrs.size(); ++i) Set(int(i), c.attrs[i]);
        EXPECT_EQ(Run({x, x}, 1), x) << c.id;
        rig.reset();
    }
}

// A threshold of -20 dB is a level of 0.1, and 256 x 86 = 22016 samples last about a second at
// 22050 Hz, long enough for the gain to settle.
TEST_F(DynamicsPlugIns, CompressorSettlesAtTheRatiosGain) {
    Make1("Co10");
    Set(0, -20.0);
    Set(1, 4.0);
    const std::vector<float> y = Run(std::vector<float>(256 * 86, 1.0f));
    // (1 / 0.1)^(1/4 - 1) = 10^-0.75.
    EXPECT_NEAR(y.back(), 0.17783, 2e-4);
    // The same gain 999 samples before the last one shows that it has settled and is not just
    // passing through this value.
    EXPECT_NEAR(y[y.size() - 1000], 0.17783, 2e-4);
    EXPECT_LT(y[100], 1.0f);
}

TEST_F(DynamicsPlugIns, ConfigurationOfTimesAndThresholds) {
    Make1("Co10");
    Set(0, -600.0);
    Set(1, 2.0);
    Set(2, 0.0);
    Run(Noise(256));
    auto* c = FxAs<Compressor1>();
    EXPECT_EQ(c->GetAttributeFloat(0), -500.0f);
    EXPECT_EQ(c->mEngine.mAttackSamples, 1);  // an attack of 0 s is one sample
    EXPECT_FLOAT_EQ(c->mEngine.mDetectorCoefficient, std::pow(2.7182817f, -2.2f / 0.2f));
    Set(2, 0.1);  // longer than 75 ms: a 15 ms detector
    Run(Noise(256));
    EXPECT_EQ(c->mEngine.mAttackSamples, 2205);
    EXPECT_FLOAT_EQ(c->mEngine.mDetectorCoefficient, std::pow(2.7182817f, -2.2f / (0.015f * 22050.0f)));
    // A ratio of 2 gives 1/2 - 1.
    EXPECT_FLOAT_EQ(c->mEngine.mExponent, -0.5f);
    rig.reset();

    // The limiter's range ends at -500 dB too: its threshold is held there (the attributes are all held in range).
    Make1("Li10");
    Set(0, -600.0);
    Run(Noise(256));
    auto* l = FxAs<Limiter1>();
    EXPECT_EQ(l->GetAttributeFloat(0), -500.0f);
    // 0.05 x 22050 = 1102.5 samples, rounded up.
    EXPECT_EQ(l->mEngine.mAttackSamples, 1103);  // 50 ms
    EXPECT_FLOAT_EQ(l->mEngine.mExponent, -0.9f);
}

// With the threshold at 0.1, only the 0.8 channel calls for a reduction. Linked, the 0.05 channel
// is turned down by the same factor; unlinked, it keeps a gain of 1.
TEST_F(DynamicsPlugIns, LinkedStereoTakesTheLouderChannelsGain) {
    const std::vector<float> loud(4096, 0.8f), quiet(4096, 0.05f);
    for (int link : {1, 0}) {
        Make(22050.0f, 2, {Slot("Co10")});
        Set(0, -20.0);
        Set(1, 4.0);
        Set(4, link);
        const std::vector<float> left = Run({loud, quiet}, 0);
        const std::vector<float>& right = rig->Output(1);
        // The inputs are constant, so dividing the last sample by the input level gives the
        // settled gain of each channel.
        const float gl = left.back() / 0.8f, gr = right.back() / 0.05f;
        if (link) {
            EXPECT_NEAR(gl, gr, 1e-6);
            EXPECT_LT(gl, 0.5f);
        } else {
            EXPECT_LT(gl, 0.5f);
            EXPECT_NEAR(gr, 1.0f, 1e-5);  // below the threshold
        }
        rig.reset();
    }
}

// The detector listens to the empty side-chain and not to the input, so a 0.9 sine far above the
// 0.01 threshold still passes at a gain of 1.
TEST_F(DynamicsPlugIns, AnUnconnectedSideChainBringsSilence) {
    Make1("Co10");
    Set(0, -40.0);
    Set(1, 8.0);
    Set(5, 1);
    const std::vector<float> x = Sine(4096, 440.0, 22050.0, 0.9);
    const std::vector<float> y = Run(x);
    for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(y[i], x[i], 1e-6) << i;
}

// A ratio of 100 applied 500 dB above the threshold asks for a gain far past the largest float,
// about 3.4e38, so the result has to be bounded while still being a boost.
TEST_F(DynamicsPlugIns, ExpanderGainStaysFinite) {
    Make1("Exp0");
    Set(0, -500.0);
    Set(1, 100.0);
    const std::vector<float> y = Run(std::vector<float>(2048, 1.0f));
    for (float v : y) ASSERT_TRUE(std::isfinite(v));
    EXPECT_GT(y.back(), 1.0f);
}

TEST_F(DynamicsPlugIns, ClipperSquaresASine) {
    Make1("DCl0");
    Set(0, 0.5);
    // About nine periods at twice the clip level, so both limits are reached.
    const std::vector<float> x = Sine(2048, 100.0, 22050.0, 1.0);
    const std::vector<float> y = Run(x);
    for (size_t i = 0; i < x.size(); ++i) EXPECT_EQ(y[i], std::min(0.5f, std::max(-0.5f, x[i])));
    EXPECT_EQ(*std::max_element(y.begin(), y.end()), 0.5f);
    EXPECT_EQ(*std::min_element(y.begin(), y.end()), -0.5f);
}

TEST_F(DynamicsPlugIns, ASideChainFedByAnotherVoiceSetsTheGain) {
    // A loud voice sends into the compressor's side-chain: the quiet signal through the compressor is turned down
    // as the loud one's level asks, and the side-chain's samples are cleared after each frame.
    Make1("Co10");
    Set(0, -20.0);
    Set(1, 4.0);
    Set(5, 1);
    rig->GetSystem()->GetPlugInRegistry()->RegisterPlugInRunTime(Send::GetPlugInDescRunTime());
    Voice* loud = rig->AddVoice({{nullptr, FxRig::SourceDesc(), 1}, {nullptr, Send::GetPlugInDescRunTime(), 1}});
    ASSERT_NE(loud, nullptr);
    rig->GetSystem()->Lock();
    ASSERT_TRUE(loud->GetPlugIn(1)->GetSignal(0)->Connect(Fx()->GetSignal(0)));
    rig->GetSystem()->Unlock();
    const std::vector<float> level(256, 0.8f);
    FxRig::SetSourceFrame(loud, level.data());
    // 0.05 lies below the 0.1 threshold, so by its own level this signal would not be turned down
    // at all.
    const std::vector<float> y = Run(std::vector<float>(256 * 40, 0.05f));
    // (0.8 / 0.1)^(1/4 - 1) = 0.2102: the gain the loud voice's level gives.
    EXPECT_NEAR(y.back() / 0.05f, 0.2102f, 2e-3);
    MixBuffer* side = Fx()->GetSignal(0)->GetMixBuffer();
    ASSERT_TRUE(side->IsInitialized());
    EXPECT_EQ(side->GetSampleData()[10], 0.0f);
    EXPECT_FALSE(side->IsLocked());
}
