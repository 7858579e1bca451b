// The functions every plug-in and the output stage use to move samples: copy and mix with a constant or ramped
// gain, scale, change the channel count through fixed fold-down tables, fade curves, declick, rounding, and rate
// conversion by linear or cubic interpolation in 16.16 fixed point. All work on planar float channels; none
// allocates.
#pragma once

#include <cstdint>

#include "audio/plugins/Iir2.h"

namespace Qel::Audio::Core {

class Mixer;
class SampleBuffer;

// Ramped forms ramp exactly this many samples.
inline constexpr int kRampSamples = 64;
// Fractions of 16.16 positions become weights through this constant, as the engine has it (not exactly 2^-16).
inline constexpr float kFractionWeight = 1.5258e-5f;
inline constexpr uint32_t kMaxIncrement = 0x40000;

void CopyWithGain(float* out, const float* in, float gain, int count);
// Truncated toward zero; the low 16 bits of the product are kept (no limiting).
void CopyWithGain(int16_t* out, const int16_t* in, float gain, int count);
void CopyWithGainRamp(float* out, const float* in, float start, float step, int count);
void CopyWithGainRamp(int16_t* out, const int16_t* in, float start, float end, int rampLength, int count);
void MixWithGain(float* mix, const float* in, float gain, int count);
void MixWithGainRamp(float* mix, const float* in, float start, float step, int count);
void ScaleSamples(float* data, float gain, int count);
void ClipFloats(float* data, float minimum, float maximum, int count);
void FloatsTo16(short* out, const float* in, int count);

class FoldDownMapper {
public:
    enum FOLDDOWNGAIN : uint8_t { kGain1 = 0, kGain0707 = 1, kGain05 = 2 };
    struct FoldDownGroup {
        uint8_t mFirst;
        uint8_t mLast;  // inclusive; (0xFF, 0xFF): no mapping
        bool IsValid() const { return mFirst != 0xFF; }
    };

    static float GetFoldDownGain(unsigned index);
    static FoldDownGroup GetFoldDownSubMixGroup(unsigned sourceCount, unsigned destinationCount);
    static FoldDownGroup GetFoldDownSpeakerGroup(unsigned sourceCount, unsigned destinationCount);
    static const uint8_t* GetFoldDownSubMixMap();
    static const uint8_t* GetFoldDownSpeakerMap();
    // Entry byte: destination channel in bits 7-5, source channel in bits 4-2, gain index in bits 1-0. The first
    // entry for a destination copies, later ones add; destinations no entry writes are zeroed.
    static void Fold(float* const* destination, const float* const* source, float gain, unsigned destinationCount,
                     int count, FoldDownGroup group, const uint8_t* map);
};

bool IsStandardLayout(unsigned channels);
// Overwrites the destination channels.
void ReChannelGainWrite(float* const* destination, const float* const* source, float gain, unsigned destinationCount,
                        unsigned sourceCount, int count);
// Add into the destination; standard layouts only.
void ReChannelGainMix(float* const* destination, const float* const* source, float gain, unsigned destinationCount,
                      unsigned sourceCount, int count);
void ReChannelGainMixRamp(float* const* destination, const float* const* source, float endGain, float startGain,
                          unsigned destinationCount, unsigned sourceCount, int count);
// 256 samples; only when the destination has fewer channels (1, 2, 4 or 6 from 2, 4, 6 or 8).
void SpeakerFoldDown(float* const* destination, const float* const* source, unsigned sourceCount,
                     unsigned destinationCount);

// Fade curves over a block starting at position (may be negative) of a fade of length samples from start to end;
// each reaches end exactly at length - 1. They return 1.
int GainVectorLinearAmplitude(float* out, int count, float start, float end, int position, int length);
int GainVectorLinearPower(float* out, int count, float start, float end, int position, int length);
int GainVectorSine(float* out, int count, float start, float end, int position, int length);

// Adds d x (16 - j)/17 to sample j (0 to 15) of each channel, then clears the declick values.
void DeClick(SampleBuffer* buffer, float* declick, unsigned channels, int count);

struct FToI {
    // Halves away from zero.
    static int Round(float x) { return x >= 0.0f ? static_cast<int>(x + 0.5f) : static_cast<int>(x - 0.5f); }
    static int Fast(float x) { return Round(x); }
};

// index: whole input samples; position: the fraction in its upper 16 bits; increment: 16.16.
void LinearInterpolate(int count, const float* in, float* out, uint32_t& index, uint32_t& position, uint32_t increment);
// Reads one sample before and two after the position.
void CubicInterpolate(int count, const float* in, float* out, uint32_t& index, uint32_t& position, uint32_t increment);
void ResampleChannel(const float* source, float* output, float* scratch, float* history, unsigned channel,
                     unsigned channelCount, int sourceCount, int outputCount, unsigned historyStride,
                     uint8_t& historyCount, uint8_t startOffset, uint32_t increment, uint32_t& fraction, bool linear);
// ratio x 65536 rounded, at most 0x40000 (clamped ratio 4.0 then).
uint32_t GetResampleIncrement(float ratio, float* clampedRatio);
// ((total - extra + 1) << 16) - fraction - 1) / increment; 0 for an empty span, 8192 for increment 0.
int GetOutputSamples(int total, int extra, uint32_t fraction, uint32_t increment);
void GetFilterParams(float inputRate, float outputRate, float pitch, float* cutoff, bool* upsampling, float limit);

// Filters each of the mixer's source channels into its destination with its own state, then swaps.
void ApplyLPF(Mixer* mixer, unsigned channels, Iir2* filters, const Iir2Coefficients* coefficients, unsigned count);

}  // namespace Qel::Audio::Core
