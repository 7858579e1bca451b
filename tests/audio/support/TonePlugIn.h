// "Ton0": a test source (type 0) playing a sine of the given frequency and amplitude on every channel, sample n
// being float(amplitude x sin(2 pi frequency n / mixer rate)) computed in double; frequency 0 plays the constant
// amplitude. Constructor parameters: 0 frequency in Hz (float, default 1000), 1 amplitude (float, default 0.5).
#pragma once

#include <cmath>
#include <cstdint>

#include "audio/core/PlugIn.h"
#include "audio/core/PlugInDesc.h"

namespace QvTest {

Qel::Audio::Core::PlugInDescRunTime* ToneDesc();

// The tone's sample n, as the plug-in computes it.
inline float ToneSample(double frequency, double amplitude, double rate, int64_t n) {
    if (frequency == 0.0) return static_cast<float>(amplitude);
    constexpr double kTwoPi = 6.283185307179586476925;
    return static_cast<float>(amplitude * std::sin(kTwoPi * frequency * static_cast<double>(n) / rate));
}

}  // namespace QvTest
