/*
 * Turns a smoothed level into a gain per sample and multiplies it into the signal, or clips
 * samples hard. The compressor, expander and limiter hold their attributes in range, return early
 * on bypass settings, reconfigure the engine if a setting moved, and then run
 * CompressorLimiter1::Process. There the gains are built in the destination buffer itself:
 * detector and power law, then attack and release smoothing, then the product with the source.
 * Detector levels and smoothed gains carry over between frames in the engine.
 */
#include "audio/effects/Dynamics.h"

#include <cmath>
#include <cstring>

#include "audio/core/Kernels.h"
#include "audio/core/Mixer.h"
#include "audio/core/System.h"

namespace Qel::Audio::Core {

namespace {

constexpr int kFrame = Mixer::kFrameSamples;
constexpr float kE = 2.7182817f;
constexpr uint8_t kDb = 4, kSeconds = 5, kLevel = 1, kPlain = 0;
// An expander's power law passes every float far below its ratio of 100 and threshold of -500 dB; its gain is
// held at +120 dB, so that finite input never becomes infinite.
constexpr float kMaxGain = 1.0e6f;
// The level a side-chain that nobody has connected yet brings: silence.
const float kSilentFrame[kFrame] = {};

const PlugInModule kCoModule = {0, nullptr, &Compressor1::Process};
const PlugInModule kExModule = {0, nullptr, &Expander::Process};
const PlugInModule kLiModule = {0, nullptr, &Limiter1::Process};
const PlugInModule kClModule = {0, nullptr, &DistortionClip::Process};
const SignalDescRunTime kSideChain[] = {{0, kSignalTypeInput}};

// The default threshold of 20 dB and ratio of 1 each mean bypass, so both have to change before
// the compressor acts.
ParameterDescRunTime sCoParams[] = {FloatParam(kDb, 20, -500, 20),
                                    FloatParam(kPlain, 1, 1, 100),
                                    FloatParam(kSeconds, 0.1, 0, 10),
                                    FloatParam(kSeconds, 0.5, 0, 30),
                                    TypedParam(kParameterTypeInt32, kPlain, 1, 0, 1),
                                    TypedParam(kParameterTypeBool, kPlain, 0, 0, 1)};
ParameterDescRunTime sExParams[] = {FloatParam(kDb, 20, -500, 20),
                                    FloatParam(kPlain, 1, 1, 100),
                                    FloatParam(kSeconds, 0.1, 0, 10),
                                    FloatParam(kSeconds, 0.5, 0, 30),
                                    TypedParam(kParameterTypeInt32, kPlain, 1, 0, 1),
                                    TypedParam(kParameterTypeBool, kPlain, 0, 0, 1)};
ParameterDescRunTime sLiParams[] = {FloatParam(kDb, 20, -500, 20), FloatParam(kSeconds, 0.1, 0, 10),
                                    TypedParam(kParameterTypeInt32, kPlain, 1, 0, 1),
                                    TypedParam(kParameterTypeBool, kPlain, 0, 0, 1)};
ParameterDescRunTime sClParams[] = {FloatParam(kLevel, 100, 0, 1000)};

PlugInDescRunTime sCoDesc = EffectDesc("Compressor1", &Compressor1::GetSize, &Compressor1::CreateInstance, &kCoModule,
                                       kSameChannelsMap, sCoParams, kSideChain, MakeId("Co10"), 0, 6, 1);
PlugInDescRunTime sExDesc = EffectDesc("Expander", &Expander::GetSize, &Expander::CreateInstance, &kExModule,
                                       kSameChannelsMap, sExParams, kSideChain, MakeId("Exp0"), 0, 6, 1);
PlugInDescRunTime sLiDesc = EffectDesc("Limiter1", &Limiter1::GetSize, &Limiter1::CreateInstance, &kLiModule,
                                       kSameChannelsMap, sLiParams, kSideChain, MakeId("Li10"), 0, 4, 1);
PlugInDescRunTime sClDesc = EffectDesc("DistortionClip", &DistortionClip::GetSize, &DistortionClip::CreateInstance,
                                       &kClModule, kSameChannelsMap, sClParams, nullptr, MakeId("DCl0"), 0, 1, 0);

// Rounds halves away from zero; a time that rounds to no sample takes one.
int TimeToSamples(float seconds, float rate) {
    const float x = seconds * rate;
    const int n = static_cast<int>(x >= 0.0f ? x + 0.5f : x - 0.5f);
    // At 48000 samples a second 0.1 s gives 4800. Zero seconds gives 1, which keeps the division
    // by the sample count in CompressorLimiter1::Process finite.
    return n == 0 ? 1 : n;
}

float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace

CompressorLimiter1::CompressorLimiter1()
    : mDetectorCoefficient(0.0f),
      mThreshold(1.0f),
      mExponent(0.0f),
      mAttackSamples(1),
      mReleaseSamples(1),
      mbLinked(false) {
    for (int i = 0; i < 8; ++i) {
        mDetector[i] = 0.0f;
        mGain[i] = 1.0f;
    }
}

void CompressorLimiter1::Configure(float threshold, float exponent, int attackSamples, int releaseSamples, bool linked,
                                   float sampleRate) {
    mThreshold = threshold;
    mExponent = exponent;
    mAttackSamples = attackSamples;
    mReleaseSamples = releaseSamples;
    mbLinked = linked;
    // The detector's time is a fifth of the attack, capped at 15 ms; the two cases meet at 75 ms.
    // At 48000 samples a second an attack of 4800 samples is 100 ms, so tau is 720, while 2400
    // samples, or 50 ms, give 480.
    const float tau =
        (float(attackSamples) / sampleRate * 1000.0f > 75.0f) ? 0.015f * sampleRate : 0.2f * float(attackSamples);
    // After tau samples e^-2.2, about 11 percent, of the old level is left. A tau of zero gives
    // coefficient 0, and the detector follows each sample at once.
    mDetectorCoefficient = tau > 0.0f ? std::pow(kE, -2.2f / tau) : 0.0f;
}

// Drops only the levels. mGain stays, so smoothing later continues from the gain it last reached.
void CompressorLimiter1::ClearBuffer() {
    for (float& d : mDetector) d = 0.0f;
}

// Fills one frame of unsmoothed gains. Linked channels share linkedGains: channel 0 stores its
// gains and later channels merge into them, so channel 0 has to come first. The detector state is
// written back for the next frame.
void CompressorLimiter1::CalcGainsUnVectorized(const float* level, float* gains, float* linkedGains, float* detector,
                                               int channel, int linkMode) const {
    float state = *detector;
    float* out = mbLinked ? linkedGains : gains;
    for (int i = 0; i < kFrame; i += 4) {
        float l[4];
        bool any = false;
        for (int k = 0; k < 4; ++k) {
            state = FilterAbsSignal(level[i + k], state);
            l[k] = state;
            any = any || state > mThreshold;
        }
        for (int k = 0; k < 4; ++k) {
            // With a threshold of 0.1 and a ratio of 2 the compressor's exponent is -0.5: a level
            // of 0.4 gives 4^-0.5 = 0.5, turning 12 dB over the threshold into 6. The expander's
            // exponent is then 1 and its gain 4.
            float g = (any && l[k] > mThreshold) ? std::pow(l[k] / mThreshold, CalcExponent(l[k])) : 1.0f;
            // The negated test catches a NaN as well as a value that is too large.
            if (!(g <= kMaxGain)) g = kMaxGain;
            // Mode 0 keeps the strongest cut, the other mode the strongest boost. A channel under
            // the threshold offers 1, which displaces neither.
            if (!mbLinked || channel == 0)
                out[i + k] = g;
            else if (linkMode == 0 ? g < out[i + k] : g > out[i + k])
                out[i + k] = g;
        }
    }
    *detector = state;
}

void CompressorLimiter1::FilterAttackRelease(float* gains, float attackA, float attackB, float releaseA, float releaseB,
                                             unsigned channel) {
    float g = mGain[channel];
    for (int i = 0; i < kFrame; ++i) {
        const float t = gains[i];
        // A falling gain moves at the attack speed and a rising one at the release speed, for the
        // expander too. The tiny constant keeps the recursion away from denormal numbers.
        if (g > t)
            g = attackB * t + attackA * g + 1.0e-18f;
        else
            g = releaseB * t + releaseA * g + 1.0e-18f;
        gains[i] = g;
    }
    mGain[channel] = g;
}

void CompressorLimiter1::Process(Mixer* mixer, int channels, Signal* sideChain, System*, int linkMode) {
    if (channels > 8) channels = 8;
    SampleBuffer* src = mixer->GetSrcSampleBuffer();
    SampleBuffer* dst = mixer->GetDstSampleBuffer();
    // A side-chain that is asked for but has no initialized buffer counts as silence and gives a
    // gain of 1. With none asked for, the source is its own level.
    MixBuffer* side = (sideChain && sideChain->GetMixBuffer()->IsInitialized()) ? sideChain->GetMixBuffer() : nullptr;
    const bool sideRequested = sideChain != nullptr;
    if (side) {
        side->Lock();
        side->Load();
        // With no source left the level would step to silence, so a ramp over 16 samples softens
        // it. A declick value of 0.34 adds 0.32 to the first sample and 0.02 to the sixteenth.
        // Clearing it stops a repeat.
        if (!sideChain->HasSourceSignals() && side->IsDeclickNeeded()) {
            float* declick = side->GetDeclickData();
            for (unsigned c = 0; c < side->GetNumChannels(); ++c) {
                float* s = side->GetSampleData() + MixBuffer::kFrameSamples * c;
                for (int k = 0; k < 16; ++k) s[k] += declick[c] * float(16 - k) / 17.0f;
            }
            side->ClearDeclick();
        }
    }
    // After mAttackSamples samples about 11 percent of the distance to a new gain is left: with
    // 4800 samples, a step from 1 to 0.5 has then reached roughly 0.555.
    const float attackA = std::pow(kE, -2.2f / float(mAttackSamples));
    const float releaseA = std::pow(kE, -2.2f / float(mReleaseSamples));
    float* linked = dst->LockChannel(0);
    for (int c = 0; c < channels; ++c) {
        const float* level;
        if (side)
            level = unsigned(c) < side->GetNumChannels() ? side->GetSampleData() + MixBuffer::kFrameSamples * c
                                                         : kSilentFrame;
        else
            level = sideRequested ? kSilentFrame : src->LockChannel(unsigned(c));
        float* gains = dst->LockChannel(unsigned(c));
        CalcGainsUnVectorized(level, gains, linked, &mDetector[c], c, linkMode);
        if (!mbLinked) FilterAttackRelease(gains, attackA, 1.0f - attackA, releaseA, 1.0f - releaseA, unsigned(c));
    }
    // Linked gains are smoothed once, after the last channel has been merged in, and keep their
    // state in that channel's slot.
    if (mbLinked && channels > 0)
        FilterAttackRelease(linked, attackA, 1.0f - attackA, releaseA, 1.0f - releaseA, unsigned(channels - 1));
    if (side) {
        // Emptied while the lock is still held, so these samples are not counted again in the next
        // frame.
        side->ClearSampleData();
        side->Unload();
        side->Unlock();
    }
    if (!mbLinked) {
        for (int c = 0; c < channels; ++c)
            VectorProductInPlace(dst->LockChannel(unsigned(c)), src->LockChannel(unsigned(c)), kFrame);
    } else {
        // Runs down to channel 0 because that channel's output overwrites the linked gains, which
        // the other channels need first.
        for (int c = channels - 1; c >= 0; --c)
            VectorProduct(dst->LockChannel(unsigned(c)), src->LockChannel(unsigned(c)), linked, kFrame);
    }
    mixer->SwapBuffers();
}

// The compressor and the expander differ only in their exponent and in how linked gains combine.
namespace {

template <typename T>
void ConfigureCompressorLike(T* p, float fs, bool expander) {
    const float attack = Clamp(p->GetAttributeFloat(2), 0.0f, T::MAX_ATTACKTIME);
    const float release = Clamp(p->GetAttributeFloat(3), 0.0f, T::MAX_RELEASETIME);
    float db = p->GetAttributeFloat(0);
    if (db < -500.0f) {
        // The floor keeps the threshold above zero as a float, since levels are divided by it:
        // -500 dB is 10^-25.
        db = -500.0f;
        p->mAttributes[0].SetFloat(db);
    }
    const float ratio = p->GetAttributeFloat(1);
    // A ratio of 4 gives the compressor -0.75 and the expander 3. AttributeGuard holds the ratio
    // at 1 or more, so the division never meets zero.
    const float exponent = expander ? ratio - 1.0f : 1.0f / ratio - 1.0f;
    p->mEngine.Configure(std::pow(10.0f, db / 20.0f), exponent, TimeToSamples(attack, fs), TimeToSamples(release, fs),
                         p->GetAttributeInt(4) == 1, fs);
}

template <typename T>
bool CreateCompressorLike(PlugIn* memory) {
    T* p = PlugIn::InitializeWith(PlugInMemory<T>(memory), &T::mAttributes, &T::mSignals, nullptr);
    // Records the settings Configure is about to use, so Process calls it again only after a
    // change.
    p->mLastThreshold = p->GetAttributeFloat(0);
    p->mLastRatio = p->GetAttributeFloat(1);
    p->mLastAttack = p->GetAttributeFloat(2);
    p->mLastRelease = p->GetAttributeFloat(3);
    p->mLastLink = p->GetAttributeInt(4);
    p->mSampleRate = p->GetSystem()->GetMixerSampleRate();
    p->mActive = 0;
    p->mGuard.Init(p);
    p->Configure(p->mSampleRate);
    return true;
}

template <typename T>
int ProcessCompressorLike(T* p, Mixer* mixer, int linkMode) {
    p->mGuard.Hold(p);
    const float threshold = p->GetAttributeFloat(0), ratio = p->GetAttributeFloat(1);
    if (threshold >= 20.0f || ratio <= 1.0f) {
        if (p->mActive == 1) {
            p->mEngine.ClearBuffer();
            p->mActive = 0;
        }
        // An active pair has a threshold below 20 and a ratio above 1, so it must differ from the
        // bypass pair stored here. Leaving bypass therefore always reconfigures the engine, with
        // changes made meanwhile included.
        p->mLastThreshold = threshold;
        p->mLastRatio = ratio;
        return 1;
    }
    p->mActive = 1;
    if (threshold != p->mLastThreshold || ratio != p->mLastRatio || p->GetAttributeFloat(2) != p->mLastAttack ||
        p->GetAttributeFloat(3) != p->mLastRelease || p->GetAttributeInt(4) != p->mLastLink) {
        p->Configure(p->mSampleRate);
        // Read again because Configure can raise the attribute to -500.
        p->mLastThreshold = p->GetAttributeFloat(0);
        p->mLastRatio = ratio;
        p->mLastAttack = p->GetAttributeFloat(2);
        p->mLastRelease = p->GetAttributeFloat(3);
        p->mLastLink = p->GetAttributeInt(4);
    }
    p->mEngine.Process(mixer, p->GetOutputChannels(), p->GetAttributeBool(5) ? &p->mSignals[0] : nullptr,
                       p->GetSystem(), linkMode);
    return 1;
}

}  // namespace

PlugInDescRunTime* Compressor1::GetPlugInDescRunTime() {
    return &sCoDesc;
}
uint32_t Compressor1::GetSize(const PlugInConfig1*) {
    return sizeof(Compressor1);
}
bool Compressor1::CreateInstance(PlugIn* memory, const Param*) {
    return CreateCompressorLike<Compressor1>(memory);
}
void Compressor1::Configure(float sampleRate) {
    ConfigureCompressorLike(this, sampleRate, false);
}
int Compressor1::Process(PlugIn* p, Mixer* mixer, bool) {
    return ProcessCompressorLike(static_cast<Compressor1*>(p), mixer, 0);
}

PlugInDescRunTime* Expander::GetPlugInDescRunTime() {
    return &sExDesc;
}
uint32_t Expander::GetSize(const PlugInConfig1*) {
    return sizeof(Expander);
}
bool Expander::CreateInstance(PlugIn* memory, const Param*) {
    return CreateCompressorLike<Expander>(memory);
}
void Expander::Configure(float sampleRate) {
    ConfigureCompressorLike(this, sampleRate, true);
}
int Expander::Process(PlugIn* p, Mixer* mixer, bool) {
    return ProcessCompressorLike(static_cast<Expander*>(p), mixer, 1);
}

PlugInDescRunTime* Limiter1::GetPlugInDescRunTime() {
    return &sLiDesc;
}
uint32_t Limiter1::GetSize(const PlugInConfig1*) {
    return sizeof(Limiter1);
}
bool Limiter1::CreateInstance(PlugIn* memory, const Param*) {
    auto* p =
        PlugIn::InitializeWith(PlugInMemory<Limiter1>(memory), &Limiter1::mAttributes, &Limiter1::mSignals, nullptr);
    p->mLastThreshold = p->GetAttributeFloat(0);
    p->mLastRelease = p->GetAttributeFloat(1);
    p->mLastLink = p->GetAttributeInt(2);
    p->mSampleRate = p->GetSystem()->GetMixerSampleRate();
    p->mActive = 0;
    p->mGuard.Init(p);
    p->Configure(p->mSampleRate);
    return true;
}
void Limiter1::Configure(float fs) {
    const float release = Clamp(GetAttributeFloat(1), 0.0f, MAX_RELEASETIME);
    const float attack = ATTACKTIME * fs;
    // The exponent is -0.9: a level ten times the threshold gets a gain of about 0.126, so 20 dB
    // over comes out as 2 dB over. The attack is fixed at 50 ms, 2400 samples at 48000 a second.
    mEngine.Configure(std::pow(10.0f, GetAttributeFloat(0) / 20.0f), 1.0f / LIMITER_RATIO - 1.0f,
                      static_cast<int>(attack + 0.5f), TimeToSamples(release, fs), GetAttributeInt(2) == 1, fs);
}
int Limiter1::Process(PlugIn* plugIn, Mixer* mixer, bool) {
    auto* p = static_cast<Limiter1*>(plugIn);
    p->mGuard.Hold(p);
    const float threshold = p->GetAttributeFloat(0);
    if (threshold >= 20.0f) {
        if (p->mActive == 1) {
            p->mEngine.ClearBuffer();
            p->mActive = 0;
        }
        // The stored value is 20 or more, so the next active threshold differs from it and brings
        // a Configure call.
        p->mLastThreshold = threshold;
        return 1;
    }
    p->mActive = 1;
    if (threshold != p->mLastThreshold || p->GetAttributeFloat(1) != p->mLastRelease ||
        p->GetAttributeInt(2) != p->mLastLink) {
        p->Configure(p->mSampleRate);
        p->mLastThreshold = threshold;
        p->mLastRelease = p->GetAttributeFloat(1);
        p->mLastLink = p->GetAttributeInt(2);
    }
    p->mEngine.Process(mixer, p->GetOutputChannels(), p->GetAttributeBool(3) ? &p->mSignals[0] : nullptr,
                       p->GetSystem(), 0);
    return 1;
}

PlugInDescRunTime* DistortionClip::GetPlugInDescRunTime() {
    return &sClDesc;
}
uint32_t DistortionClip::GetSize(const PlugInConfig1*) {
    return sizeof(DistortionClip);
}
bool DistortionClip::CreateInstance(PlugIn* memory, const Param*) {
    auto* p =
        PlugIn::InitializeWith(PlugInMemory<DistortionClip>(memory), &DistortionClip::mAttributes, nullptr, nullptr);
    p->mGuard.Init(p);
    return true;
}
int DistortionClip::Process(PlugIn* plugIn, Mixer* mixer, bool) {
    auto* p = static_cast<DistortionClip*>(plugIn);
    p->mGuard.Hold(p);
    const float level = p->GetAttributeFloat(0);
    // The level is a plain sample value, not decibels. From 100 up, the default included, the
    // frame passes through without a swap.
    if (level >= 100.0f) return 1;
    for (unsigned c = 0; c < p->GetOutputChannels(); ++c) {
        const float* in = mixer->GetSrcSampleBuffer()->LockChannel(c);
        float* out = mixer->GetDstSampleBuffer()->LockChannel(c);
        for (int i = 0; i < kFrame; ++i) {
            // With a level of 0.5, -0.8 becomes -0.5 and 0.3 is kept; a level of 0 silences the
            // frame.
            const float x = in[i] < -level ? -level : in[i];
            out[i] = x > level ? level : x;
        }
    }
    mixer->SwapBuffers();
    return 1;
}

}  // namespace Qel::Audio::Core
