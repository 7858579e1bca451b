// The filter engines (Butterworth, Fir64, Iir1), the nine filter plug-ins and the frequency shifter.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/effects/FilterEngines.h"
#include "audio/effects/FilterPlugIns.h"
#include "audio/effects/FrequencyShift.h"
#include "tests/audio/effects/EffectsFixture.h"

using namespace QvEffectsTest;

namespace {

// Tests the filter engines on their own first, then the plug-ins built on them, then the frequency
// shifter. The engine tests compare coefficients and impulse responses with values worked out by
// hand. The plug-in tests run noise through a rig and rely on exact equality with the input to
// tell whether a filter is in its transparent state, and on mDesigns to count how often
// coefficients were calculated. The shifter tests measure power at single frequencies and look for
// jumps between samples. Attributes are set between Runs and take effect with the frames that
// follow.
struct alignas(16) ButterworthBlock {
    char bytes[512];
};

class FiltersEngines : public ::testing::Test {
protected:
    // Builds the filter inside the fixture's own block, whose size is checked for the channel
    // count. There is one block, so a second call in the same test would build over the first
    // filter.
    Butterworth* MakeButterworth(int channels) {
        EXPECT_LE(Butterworth::GetSize(channels), sizeof(block.bytes));
        return Butterworth::CreateInstance(nullptr, channels, reinterpret_cast<uintptr_t>(block.bytes));
    }
    ButterworthBlock block;
};

class FiltersPlugIns : public EffectsFixture {};
class FiltersShift : public EffectsFixture {};

}  // namespace

// At a quarter of the rate tan(pi/4) = 1, which leaves simple numbers: order 2 has b0 = 1 / (2 +
// sqrt 2) = 0.292893 and a2 = (2 - sqrt 2) / (2 + sqrt 2) = 0.171573. The high-pass differs only
// in the sign of b1.
TEST_F(FiltersEngines, ButterworthAtAQuarterOfTheRate) {
    struct Case {
        int order;
        Butterworth::FilterType type;
        std::vector<float> b, a;
    } cases[] = {
        {1, Butterworth::kLowPass, {0.5f, 0.5f}, {1.0f, 0.0f}},
        {2, Butterworth::kLowPass, {0.292893f, 0.585786f, 0.292893f}, {1.0f, 0.0f, 0.171573f}},
        {2, Butterworth::kHighPass, {0.292893f, -0.585786f, 0.292893f}, {1.0f, 0.0f, 0.171573f}},
    };
    Butterworth* f = MakeButterworth(2);
    for (const Case& c : cases) {
        f->CalculateFilterCoefficients(5512.5f, c.order, 22050.0f, c.type);
        for (size_t j = 0; j < c.b.size(); ++j) {
            EXPECT_NEAR(f->mB[j], c.b[j], 2e-6) << c.order << " b" << j;
            EXPECT_NEAR(f->mA[j], c.a[j], 2e-6) << c.order << " a" << j;
        }
        for (size_t j = c.b.size(); j < 5; ++j) EXPECT_EQ(f->mB[j], 0.0f) << "order 1 uses b0 and b1 only";
    }
}

TEST_F(FiltersEngines, ButterworthGainIsOneAtZeroOrAtNyquist) {
    // The gain of the float coefficients: exact in the design, and within the float rounding of the a values from
    // 0.02 of the rate up (a high-pass mirrored; below it an order-4 low-pass's a values sum to about 1e-8, under their
    // rounding).
    Butterworth* f = MakeButterworth(1);
    for (int order = 1; order <= 4; ++order)
        for (float hz : {450.0f, 3000.0f, 9000.0f})
            for (Butterworth::FilterType type : {Butterworth::kLowPass, Butterworth::kHighPass}) {
                f->CalculateFilterCoefficients(hz, order, 22050.0f, type);
                double b = 0.0, a = 0.0;
                for (int j = 0; j <= order; ++j) {
                    // The gain at zero frequency is the sum of b over the sum of a. At Nyquist, z
                    // = -1 flips the sign of the odd terms, and that is where a high-pass must
                    // reach 1.
                    const double s = (type == Butterworth::kHighPass && (j & 1)) ? -1.0 : 1.0;
                    b += s * f->mB[j];
                    a += s * f->mA[j];
                }
                EXPECT_NEAR(b / a, 1.0, 2e-3) << order << " " << hz << " " << type;
            }
    // Orders outside the tables are held at their ends.
    f->CalculateFilterCoefficients(5512.5f, 9, 22050.0f, Butterworth::kLowPass);
    // An order of 9 is designed as order 4, so b4 is in use.
    EXPECT_NEAR(f->mB[4], 0.0939808, 1e-5);
}

TEST_F(FiltersEngines, SilenceThroughTheRecursionsStaysNearTheDenormalGuard) {
    Iir1 one;
    // In the order a1, b0, b1; the negative a1 feeds half of the last output back with a plus
    // sign.
    Iir1::FilterCoefficients c = {-0.5f, 0.25f, 0.25f};
    std::vector<float> in(256, 0.0f), out(256);
    one.Filter(out.data(), in.data(), &c);
    // A tiny guard value is added to the recursion, so silence comes out as something near 1e-18
    // and not as zero.
    EXPECT_NE(out[0], 0.0f);
    for (float y : out) EXPECT_LT(std::fabs(y), 3e-18f);
    // A first-order section: y = b0 x + b1 x1 - a1 y1.
    in[0] = 1.0f;
    // Removes the history of the silent run, so that the impulse starts from a cleared filter.
    one.ClearBuffer();
    one.Filter(out.data(), in.data(), &c);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    // b1 x 1 plus 0.5 x 0.25 from the feedback gives 0.375; the next sample is half of that,
    // 0.1875.
    EXPECT_FLOAT_EQ(out[1], 0.25f + 0.125f);
    EXPECT_FLOAT_EQ(out[2], 0.1875f);
}

TEST_F(FiltersEngines, FirDesignsAndTheirClippedBands) {
    // The 65 taps are symmetric, so 33 values describe them all, with the centre at index 32.
    float h[33], g[33];
    Fir64::CalculateLowPassFilterCoefficients(float(M_PI / 2), 64, 65, h);
    EXPECT_FLOAT_EQ(h[32], 0.5f);  // the window's weight at the centre is 1
    EXPECT_NEAR(h[31], 1.0 / M_PI * (0.54 - 0.46 * std::cos(2 * M_PI * 31 / 64)), 1e-6);
    EXPECT_NEAR(h[0], 0.0, 1e-7);  // sin(-32 pi / 2) = 0
    // A band that would reach below 0 is the low-pass to its top; one past pi the high-pass from its bottom.
    Fir64::CalculateBandPassFilterCoefficients(0.2f, 1.0f, 64, 65, h);
    Fir64::CalculateLowPassFilterCoefficients(0.7f, 64, 65, g);
    for (int i = 0; i < 33; ++i) EXPECT_NEAR(h[i], g[i], 1e-7) << i;
    // The band runs from 2.5 to 3.5, past pi, so only the bottom edge at 2.5 is left.
    Fir64::CalculateBandPassFilterCoefficients(3.0f, 1.0f, 64, 65, h);
    Fir64::CalculateHighPassFilterCoefficients(2.5f, 64, 65, g);
    for (int i = 0; i < 33; ++i) EXPECT_NEAR(h[i], g[i], 1e-7) << i;
    EXPECT_EQ(Fir64::GetLatency(), 32.0f);
    EXPECT_EQ(Fir64::GetDecay(), 64.0f);
}

TEST_F(FiltersPlugIns, TheFirImpulseResponseIsSymmetricAboutSample32) {
    Make1("LF60");
    Set(0, 5512.5);
    std::vector<float> impulse(512, 0.0f);
    impulse[0] = 1.0f;
    const std::vector<float> y = Run(impulse);
    EXPECT_FLOAT_EQ(y[32], 0.5f);
    for (int k = 1; k <= 32; ++k) EXPECT_FLOAT_EQ(y[32 - k], y[32 + k]) << k;
    // There is no feedback, so after the 65 taps the output is exactly zero, with no guard value
    // left in it.
    for (size_t i = 65; i < y.size(); ++i) EXPECT_EQ(y[i], 0.0f) << i;
    EXPECT_EQ(Fx()->GetLatency(), 32.0f);
    EXPECT_EQ(Fx()->GetDecay(), 64.0f);
}

TEST_F(FiltersPlugIns, EveryMemberIsTransparentAtItsDefaults) {
    const std::vector<float> x = Noise(1024);
    for (const char* id : {"LPB0", "HPB0", "LF60", "HF60", "BF60", "BI20", "LS20", "HS20", "PI20"}) {
        Make(22050.0f, 2, {Slot(*reinterpret_cast<const char(*)[5]>(id))});
        // Both channels get the same noise, and reading the second shows that the pass-through is
        // not limited to the first.
        const std::vector<float> y = Run({x, x}, 1);
        EXPECT_EQ(y, x) << id;
        rig.reset();
    }
}

// The high-pass mirrors the low-pass: below m it is off, and above N - m = 10914.75 it is designed
// at N - m. A designedAt of 0 marks a transparent case and is not used.
TEST_F(FiltersPlugIns, ButterworthEndsOfTheRange) {
    // N = 11025, m = 110.25: a low-pass above N - m is off; one below m is designed at m.
    struct Case {
        const char* id;
        float cutoff;
        bool transparent;
        float designedAt;
    } cases[] = {
        {"LPB0", 10915.0f, true, 0}, {"LPB0", 10914.0f, false, 10914.0f}, {"LPB0", 20.0f, false, 110.25f},
        {"HPB0", 110.0f, true, 0},   {"HPB0", 111.0f, false, 111.0f},     {"HPB0", 11000.0f, false, 10914.75f},
    };
    const std::vector<float> x = Noise(512);
    for (const Case& c : cases) {
        Make(22050.0f, 1, {Slot(*reinterpret_cast<const char(*)[5]>(c.id))});
        Set(0, c.cutoff);
        Set(1, 2);
        const std::vector<float> y = Run(x);
        if (c.transparent) {
            EXPECT_EQ(y, x) << c.id << " " << c.cutoff;
        } else {
            // A second filter designed directly at the expected cutoff; equal b values show which
            // frequency the plug-in really used.
            alignas(16) char block[256];
            Butterworth* ref = Butterworth::CreateInstance(nullptr, 1, reinterpret_cast<uintptr_t>(block));
            ref->CalculateFilterCoefficients(c.designedAt, 2, 22050.0f,
                                             c.id[0] == 'L' ? Butterworth::kLowPass : Butterworth::kHighPass);
            auto* p = FxAs<ButterworthPlugIn>();
            for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(p->Engine()->mB[j], ref->mB[j]) << c.id << " " << c.cutoff;
        }
        rig.reset();
    }
}

// Besides wide bands and unit gains, a shelf with a gain of 2 passes its input unchanged when its
// corner is at 0 Hz or, for the high shelf, at 11020 Hz, just under Nyquist. A gain of 1.0001 is
// already enough to filter.
TEST_F(FiltersPlugIns, BandCoveringTestIsStrictAndGainOneIsTransparent) {
    const std::vector<float> x = Noise(512);
    struct Case {
        const char* id;
        std::vector<double> attrs;
        bool transparent;
    } cases[] = {
        // Centred at pi/2 with B exactly 2 (pi - pi/2): still filters.
        {"BF60", {5512.5, 11025.0}, false}, {"BF60", {5512.5, 11026.0}, true},  {"BI20", {5512.5, 11025.0}, false},
        {"LS20", {1000.0, 1.0}, true},      {"LS20", {1000.0, 1.0001}, false},  {"HS20", {1000.0, 1.0}, true},
        {"HS20", {1000.0, 1.0001}, false},  {"PI20", {1000.0, 1.0, 3.0}, true}, {"PI20", {1000.0, 1.0001, 3.0}, false},
        {"LS20", {0.0, 2.0}, true},         {"HS20", {11020.0, 2.0}, true},
    };
    for (const Case& c : cases) {
        Make(22050.0f, 1, {Slot(*reinterpret_cast<const char(*)[5]>(c.id))});
        for (size_t i = 0; i < c.attrs.size(); ++i) Set(int(i), c.attrs[i]);
        const std::vector<float> y = Run(x);
        // Compared as a truth value, so a case fails if it filters when it should not and also if
        // it passes through when it should filter.
        EXPECT_EQ(y == x, c.transparent) << c.id << " " << c.attrs[0] << " " << c.attrs[1];
        rig.reset();
    }
}

// The second rig filters for three frames, passes three through, then filters the tail. History
// kept from the first three frames would make that tail differ from the one of a fresh plug-in.
TEST_F(FiltersPlugIns, LeavingTheTransparentStateStartsFromSilenceOnce) {
    const std::vector<float> x = Noise(256 * 8);
    const std::vector<float> tail(x.begin() + 256 * 6, x.end());
    for (const char* id : {"LPB0", "LF60", "BI20", "LS20", "PI20"}) {
        const auto& cid = *reinterpret_cast<const char(*)[5]>(id);
        // Filtering the tail from a fresh plug-in is what a restart from silence gives.
        Make(22050.0f, 1, {Slot(cid)});
        // The test on the second letter keeps LS20 out of the low-pass group: its second value is
        // a gain, not an order.
        const std::vector<double> on =
            id[0] == 'L' && id[1] != 'S' ? std::vector<double>{2000.0, 2.0} : std::vector<double>{2000.0, 2.0, 1.0};
        // The list can be longer than the plug-in's attribute count, so the loop stops at
        // whichever ends first.
        for (size_t i = 0; i < on.size() && i < Fx()->GetPlugInHandle()->mNumAttributes; ++i) Set(int(i), on[i]);
        const std::vector<float> fresh = Run(tail);
        rig.reset();

        Make(22050.0f, 1, {Slot(cid)});
        for (size_t i = 0; i < on.size() && i < Fx()->GetPlugInHandle()->mNumAttributes; ++i) Set(int(i), on[i]);
        Run(std::vector<float>(x.begin(), x.begin() + 256 * 3));
        // Transparent for three frames (a low-pass at the top, a band over everything, a gain of 1).
        if (id[0] == 'L' && id[1] != 'S')
            Set(0, 96000.0);
        else if (id[0] == 'B')
            Set(1, 192000.0);
        else
            Set(1, 1.0);
        // Exact equality proves that the filter really left its active state; otherwise the
        // restart below would not be tested.
        const std::vector<float> through = Run(std::vector<float>(x.begin() + 256 * 3, x.begin() + 256 * 6));
        EXPECT_EQ(through, std::vector<float>(x.begin() + 256 * 3, x.begin() + 256 * 6)) << id;
        for (size_t i = 0; i < on.size() && i < Fx()->GetPlugInHandle()->mNumAttributes; ++i) Set(int(i), on[i]);
        EXPECT_EQ(Run(tail), fresh) << id;
        rig.reset();
    }
}

TEST_F(FiltersPlugIns, PeakingDesignAndItsHeldQ) {
    Iir2::FilterCoefficients c;
    // The expected values agree with A = sqrt(4) = 2 and alpha = sin(pi/2) / (2 x 1) = 0.5: the
    // divisor is 1 + 0.5 / 2 = 1.25, so b0 = (1 + 0.5 x 2) / 1.25 = 1.6 and a2 = (1 - 0.25) / 1.25
    // = 0.6.
    PeakingIir2::CalculateFilterCoefficients(&c, float(M_PI / 2), 4.0f, 1.0f);
    EXPECT_NEAR(c.a1, 0.0f, 1e-6);
    EXPECT_NEAR(c.a2, 0.6f, 1e-6);
    EXPECT_NEAR(c.b0, 1.6f, 1e-6);
    EXPECT_NEAR(c.b1, 0.0f, 1e-6);
    EXPECT_NEAR(c.b2, 0.0f, 1e-6);

    // A Q of 40 is held at the range's 20: designed once as 20, not again at every frame.
    Make1("PI20");
    Set(0, 2000.0);
    Set(1, 2.0);
    Set(2, 40.0);
    Run(Noise(256 * 4));
    auto* p = FxAs<PeakingIir2>();
    // Comparing the requested 40 with the designed 20 would find a change at each of the four
    // frames, and the count would be 4.
    EXPECT_EQ(p->mDesigns, 1u);
    EXPECT_EQ(p->GetAttributeFloat(2), 20.0f);
    Iir2::FilterCoefficients ref;
    PeakingIir2::CalculateFilterCoefficients(&ref, Iir2::NormalizedFrequency(2000.0f, 22050.0f), 2.0f, 20.0f);
    EXPECT_EQ(p->mCoefficients.b0, ref.b0);
}

TEST_F(FiltersPlugIns, AttributesAreHeldInRangeAndNaNKeepsTheValueInForce) {
    Make1("LPB0");
    Set(0, 3000.0);
    Set(1, 9);  // order beyond 4
    const std::vector<float> x = Noise(1024);
    const std::vector<float> a = Run(std::vector<float>(x.begin(), x.begin() + 512));
    auto* p = FxAs<LowPassButterworth>();
    EXPECT_EQ(p->GetAttributeInt(1), 4);
    EXPECT_EQ(p->mDesigns, 1u);  // 3000 Hz (the 15000 Hz seed lies beyond 22050 Hz's range)
    // NaN is unequal even to itself, so a plain test for a changed cutoff would design again at
    // every frame. The old value must be put back and the design count must stay at 1.
    SetRaw(0, std::nanf(""));
    Run(std::vector<float>(x.begin() + 512, x.end()));
    EXPECT_EQ(p->GetAttributeFloat(0), 3000.0f);
    EXPECT_EQ(p->mDesigns, 1u);
    SetRaw(0, -INFINITY);
    Set(1, -3);
    Run(x);
    // Minus infinity is treated like NaN and keeps the 3000 Hz; it is not held at the low end of
    // the range.
    EXPECT_EQ(p->GetAttributeFloat(0), 3000.0f);
    EXPECT_EQ(p->GetAttributeInt(1), 1);
    SetRaw(0, 1.0e9f);
    Run(x);
    // A finite value that is too large is held at the top of the range instead.
    EXPECT_EQ(p->GetAttributeFloat(0), 96000.0f);
    (void)a;
}

TEST_F(FiltersShift, ShiftZeroIsThePathOneAllPassAndLatencyFollowsThePreFilter) {
    FxSlot off = Slot("FSS0");
    // Slot turns constructor values into float parameters only, so the integer one is added by
    // hand.
    Param p;
    p.SetInt(0);
    p.SetTypeInfo(kParameterTypeInt);
    off.ctor.push_back(p);
    Make(22050.0f, 1, {off});
    EXPECT_EQ(Fx()->GetLatency(), 0.0f);
    EXPECT_EQ(Fx()->GetDecay(), 690.0f);
    const std::vector<float> x = Noise(512);
    const std::vector<float> y = Run(x);
    // The two sections run in series and live outside the loop, so their history carries from one
    // frame to the next as it does in the plug-in.
    Iir2 s1, s2;
    std::vector<float> a(256), b(256);
    for (size_t f = 0; f < 2; ++f) {
        s1.Filter(a.data(), x.data() + 256 * f, FrequencyShiftSsb::sPath1PhaseShiftCoefficients0, 256);
        s2.Filter(b.data(), a.data(), FrequencyShiftSsb::sPath1PhaseShiftCoefficients1, 256);
        for (size_t i = 0; i < 256; ++i) EXPECT_EQ(y[256 * f + i], b[i]) << i;
    }
    rig.reset();
    Make1("FSS0");
    // Without the constructor value the pre-filter is on and adds its own figures: a latency of
    // 32, and 64 to the decay, 690 + 64 = 754.
    EXPECT_EQ(Fx()->GetLatency(), 32.0f);
    EXPECT_EQ(Fx()->GetDecay(), 754.0f);
}

TEST_F(FiltersShift, ASineMovesByTheShiftWithItsImageFarDown) {
    for (double shift : {200.0, -200.0}) {
        Make1("FSS0");
        Set(0, shift);
        const std::vector<float> y = Run(Sine(22050, 1000.0, 22050.0));
        // The first 4096 samples are left out so that the filters' start-up does not blur the
        // measurement. For a shift of -200 the wanted line is at 800 Hz and the image at 1200 Hz.
        const double wanted = PowerAt(y, 4096, 1000.0 + shift, 22050.0);
        const double image = PowerAt(y, 4096, 1000.0 - shift, 22050.0);
        EXPECT_GT(10.0 * std::log10(wanted / image), 30.0) << shift;
        // A factor of 1000 in power is 30 dB, so the original 1000 Hz line has to be as far down
        // as the image.
        EXPECT_GT(wanted, 1000.0 * PowerAt(y, 4096, 1000.0, 22050.0)) << shift;
        rig.reset();
    }
}

TEST_F(FiltersShift, ChangingTheShiftKeepsThePhaseContinuous) {
    Make1("FSS0");
    Set(0, 300.0);
    const std::vector<float> x = Sine(256 * 40, 2000.0, 22050.0);
    std::vector<float> y = Run(std::vector<float>(x.begin(), x.begin() + 256 * 20));
    Set(0, 500.0);
    // Run returns only the new output, so appending z puts the change of shift at sample 5120,
    // inside the stretch scanned below.
    const std::vector<float> z = Run(std::vector<float>(x.begin() + 256 * 20, x.end()));
    y.insert(y.end(), z.begin(), z.end());
    // A 2.5 kHz sine of amplitude 0.5 moves at most 2 pi 2500 / 22050 x 0.5 = 0.36 per sample; a phase reset would
    // jump by up to 1.
    float largest = 0.0f;
    // Starts ten frames in, past the filters' start-up, where larger steps would say nothing about
    // the phase.
    for (size_t i = 256 * 10; i < y.size(); ++i) largest = std::max(largest, std::fabs(y[i] - y[i - 1]));
    EXPECT_LT(largest, 0.45f);
}
