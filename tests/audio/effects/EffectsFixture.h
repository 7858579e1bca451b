// The effect tests' rig: a System over the counting test allocator, one voice of the rig's source, the plug-ins
// under test and the sink, and helpers to feed frames and read what came out. Every test must leave no block behind.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/core/PlugIn.h"
#include "audio/core/PlugInDesc.h"
#include "tests/audio/support/TestAllocator.h"
#include "tools/audio-fx/FxRig.h"

namespace QvEffectsTest {

using namespace Qel::Audio::Core;
using QvFx::FxRig;
using QvFx::FxSlot;

// Deterministic noise in [-0.5, 0.5).
inline std::vector<float> Noise(size_t n, uint32_t seed = 12345) {
    std::vector<float> v(n);
    for (float& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = float(seed >> 8) / 16777216.0f - 0.5f;
    }
    return v;
}

inline std::vector<float> Sine(size_t n, double hz, double rate, double amplitude = 0.5) {
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = float(amplitude * std::sin(2.0 * M_PI * hz * double(i) / rate));
    return v;
}

// The power of a signal at one frequency (a single DFT bin, Hann window).
inline double PowerAt(const std::vector<float>& x, size_t from, double hz, double rate) {
    double re = 0.0, im = 0.0;
    const size_t n = x.size() - from;
    for (size_t i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(n));
        re += w * x[from + i] * std::cos(2.0 * M_PI * hz * double(i) / rate);
        im += w * x[from + i] * std::sin(2.0 * M_PI * hz * double(i) / rate);
    }
    return re * re + im * im;
}

class EffectsFixture : public ::testing::Test {
protected:
    void TearDown() override {
        rig.reset();
        EXPECT_EQ(allocator.LiveBlocks(), 0);
        EXPECT_EQ(allocator.BadFrees(), 0);
    }

    // A rig at the rate with the slots (ids with optional constructor values), the creation command drained.
    void Make(float rate, unsigned channels, const std::vector<FxSlot>& slots) {
        rig = std::make_unique<FxRig>(&allocator, rate, channels);
        ASSERT_TRUE(rig->Ok());
        ASSERT_TRUE(rig->Build(slots));
        rig->Drain();
    }
    void Make1(const char (&id)[5], float rate = 22050.0f, unsigned channels = 1) { Make(rate, channels, {Slot(id)}); }
    static FxSlot Slot(const char (&id)[5], std::vector<double> ctor = {}, unsigned outputChannels = 0) {
        FxSlot s;
        s.id = MakeId(id);
        for (double v : ctor) {
            Param p;
            p.SetFloat(float(v));
            p.SetTypeInfo(kParameterTypeFloat);
            s.ctor.push_back(p);
        }
        s.outputChannels = outputChannels;
        return s;
    }
    PlugIn* Fx(unsigned i = 0) const { return rig->Fx(i); }
    template <typename T>
    T* FxAs(unsigned i = 0) const {
        return static_cast<T*>(rig->Fx(i));
    }
    void Set(int index, double value, unsigned fx = 0) { ASSERT_TRUE(rig->SetAttribute(fx, index, value)); }
    void SetRaw(int index, float value, unsigned fx = 0) {
        rig->GetSystem()->Lock();
        Fx(fx)->SetAttributeFloat(index, value);
        rig->GetSystem()->Unlock();
    }

    // Feeds the channels (equal lengths, whole frames padded with silence) and returns channel c of the output.
    std::vector<float> Run(const std::vector<std::vector<float>>& in, unsigned c = 0) {
        const size_t n = in[0].size();
        const size_t before = rig->Output(c).size();
        std::vector<float> frame(in.size() * FxRig::kFrame);
        for (size_t at = 0; at < n; at += FxRig::kFrame) {
            for (size_t ch = 0; ch < in.size(); ++ch)
                for (size_t i = 0; i < FxRig::kFrame; ++i)
                    frame[ch * FxRig::kFrame + i] = at + i < n ? in[ch][at + i] : 0.0f;
            rig->Frame(frame.data());
        }
        return std::vector<float>(rig->Output(c).begin() + long(before), rig->Output(c).end());
    }
    std::vector<float> Run(const std::vector<float>& mono) { return Run(std::vector<std::vector<float>>{mono}); }

    QvTest::TestAllocator allocator;
    std::unique_ptr<FxRig> rig;
};

}  // namespace QvEffectsTest
