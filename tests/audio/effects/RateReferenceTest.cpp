// The resampler against libsamplerate: a logarithmic sweep from 50 Hz to 4 kHz at 32000 Hz, converted to 22050 Hz
// by ours (filter off, linear and cubic) and by SRC_LINEAR, each compared with the sweep computed exactly at the
// instants its outputs stand for.
#include <gtest/gtest.h>
#include <samplerate.h>

#include <cmath>
#include <vector>

#include "audio/effects/RatePlugIns.h"
#include "tests/audio/effects/EffectsFixture.h"

using namespace QvEffectsTest;

namespace {

constexpr double kIn = 32000.0, kOut = 22050.0, kSeconds = 3.0, kF0 = 50.0, kF1 = 4000.0;

double Sweep(double t) {
    const double k = std::log(kF1 / kF0);
    return 0.5 * std::sin(2.0 * M_PI * kF0 * kSeconds / k * (std::exp(t / kSeconds * k) - 1.0));
}

// SNR in dB of y[j] against the sweep at the instant time(j), over the outputs whose instants lie inside [from, to).
template <typename Time>
double Snr(const std::vector<float>& y, size_t first, Time time, double from, double to) {
    double signal = 0.0, noise = 0.0;
    for (size_t j = first; j < y.size(); ++j) {
        const double t = time(j);
        if (t < from || t >= to) continue;
        const double r = Sweep(t);
        signal += r * r;
        noise += (double(y[j]) - r) * (double(y[j]) - r);
    }
    return 10.0 * std::log10(signal / noise);
}

class RateReference : public EffectsFixture {
protected:
    // Ours: the first frame passes through at the old rate; from the next pass on output j stands for input
    // position 256 + (j - 256) x step / 65536.
    double Ours(int method, const std::vector<float>& x) {
        FxSlot s;
        s.id = MakeId("Rsh0");
        for (int v : {method, 0}) {
            Param p;
            p.SetInt(v);
            p.SetTypeInfo(kParameterTypeInt);
            s.ctor.push_back(p);
        }
        Make(float(kOut), 1, {s});
        std::vector<std::vector<float>> in = {x};
        rig->SetStream(&in, float(kIn));
        const int frames = int(kSeconds * kOut / 256.0) - 2;
        for (int f = 0; f < frames; ++f) rig->Frame(nullptr);
        const double step = double(FxAs<ResampleHQ>()->mStep) / 65536.0;
        const std::vector<float> y = rig->Output(0);
        rig.reset();
        return Snr(
            y, 256, [step](size_t j) { return (256.0 + double(j - 256) * step) / kIn; }, 0.1, kSeconds - 0.2);
    }
};

}  // namespace

TEST_F(RateReference, SweepAgainstLibsamplerateLinear) {
    std::vector<float> x(size_t(kSeconds * kIn));
    for (size_t n = 0; n < x.size(); ++n) x[n] = float(Sweep(double(n) / kIn));

    std::vector<float> y(size_t(double(x.size()) * kOut / kIn) + 16);
    SRC_DATA d{};
    d.data_in = x.data();
    d.input_frames = long(x.size());
    d.data_out = y.data();
    d.output_frames = long(y.size());
    d.src_ratio = kOut / kIn;
    ASSERT_EQ(src_simple(&d, SRC_LINEAR, 1), 0);
    y.resize(size_t(d.output_frames_gen));
    // Its output j stands for input time j / 22050 s, up to a constant offset of its own: the best one within two
    // input samples is granted.
    auto at = [&](double samples) {
        const double offset = samples / kIn;
        return Snr(
            y, 0, [offset](size_t j) { return double(j) / kOut + offset; }, 0.1, kSeconds - 0.2);
    };
    double best = 0.0, peer = -1e9;
    for (int k = -20; k <= 20; ++k)
        if (at(k / 10.0) > peer) {
            peer = at(k / 10.0);
            best = k / 10.0;
        }
    for (int k = -20; k <= 20; ++k) peer = std::max(peer, at(best + k / 200.0));
    const double linear = Ours(ResampleHQ::RESAMPLE_LINEAR, x), cubic = Ours(ResampleHQ::RESAMPLE_CUBIC, x);
    std::printf("SNR dB: SRC_LINEAR %.2f, ours linear %.2f, ours cubic %.2f\n", peer, linear, cubic);
    EXPECT_NEAR(linear, peer, 1.0);
    EXPECT_GE(cubic, peer + 15.0);
}
