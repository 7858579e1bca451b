/*
 * Drives three delay-line effects through a state value that Process and the timer callback pass
 * back and forth. Process compares the current attributes with the mConfigured copies; on a change
 * it stores the new values and picks either kConfigure, served in the same frame, or
 * kWaitingForRing, which the timer ends by allocating a ring and setting kConfigure. Both sides
 * must size the ring with the same GetRequiredSamples arguments, or the test in Process and the
 * allocation in the timer would disagree. Sizes and taps are computed from mSampleRate, so the
 * rate has to be set before either.
 */
#include "audio/effects/ModulationPlugIns.h"

#include <cmath>

#include "audio/core/Mixer.h"
#include "audio/core/System.h"

namespace Qel::Audio::Core {

namespace {

constexpr float kTwoPi = 2.0f * 3.1415927f;
constexpr uint8_t kSeconds = 5, kHz = 7, kPlain = 0;

const PlugInModule kChorusModule = {0, nullptr, &Chorus::Process};
const PlugInModule kFlangerModule = {0, nullptr, &Flanger::Process};
const PlugInModule kVibratoModule = {0, nullptr, &Vibrato::Process};

// Defaults of 0.03 are the float 0.03 widened, as the tables were written for float values.
constexpr double kDefaultMax = double(0.03f);

// The first two entries are the maxima CreateInstance reads into ctor, delay before depth; the
// last four are the attributes, in the order voices, delay, depth, rate. Attribute 1 is thus index
// 3 of this table, and moving an entry changes which value Process picks up.
ParameterDescRunTime sChorusParams[] = {FloatParam(kSeconds, kDefaultMax, 0, 10),
                                        FloatParam(kSeconds, kDefaultMax, 0, 1),
                                        TypedParam(kParameterTypeInt32, kPlain, 0, 0, 8),
                                        FloatParam(kSeconds, 0, 0, 10),
                                        FloatParam(kSeconds, 0, 0, 1),
                                        FloatParam(kHz, 0, 0, 5)};
// Two maxima, then delay, depth and rate: without a voice count the delay is attribute 0 here, but
// attribute 1 in the chorus.
ParameterDescRunTime sFlangerParams[] = {FloatParam(kSeconds, kDefaultMax, 0, 10),
                                         FloatParam(kSeconds, kDefaultMax, 0, 1), FloatParam(kSeconds, 0, 0, 10),
                                         FloatParam(kSeconds, 0, 0, 1), FloatParam(kHz, 0, 0, 5)};
// One maximum, for the depth, then depth and rate; the tap's base delay is fixed at zero and needs
// no entry.
ParameterDescRunTime sVibratoParams[] = {FloatParam(kSeconds, kDefaultMax, 0, 1), FloatParam(kSeconds, 0, 0, 1),
                                         FloatParam(kHz, 0, 0, 5)};

// The 2 and the 4 split sChorusParams into constructor values and attributes; they have to agree
// with the ctor array in CreateInstance and with the size of Chorus::mAttributes.
PlugInDescRunTime sChorusDesc = EffectDesc("Chorus", &Chorus::GetSize, &Chorus::CreateInstance, &kChorusModule,
                                           kSameChannelsMap, sChorusParams, nullptr, MakeId("Cho0"), 2, 4, 0);
PlugInDescRunTime sFlangerDesc = EffectDesc("Flanger", &Flanger::GetSize, &Flanger::CreateInstance, &kFlangerModule,
                                            kSameChannelsMap, sFlangerParams, nullptr, MakeId("Fla0"), 2, 3, 0);
PlugInDescRunTime sVibratoDesc = EffectDesc("Vibrato", &Vibrato::GetSize, &Vibrato::CreateInstance, &kVibratoModule,
                                            kSameChannelsMap, sVibratoParams, nullptr, MakeId("Vib0"), 1, 2, 0);

// The creation steps the three share; required is the history the constructor's maxima need.
template <typename T>
bool CreateModulated(T* p, unsigned required, const char* timerName) {
    p->mGuard.Init(p);
    p->mSampleRate = p->GetSystem()->GetMixerSampleRate();
    p->mOutputChannels = p->GetOutputChannels();
    p->mChangeSpread = 0.1f;
    // For a spread of 0.1 this comes to 1.6, the factor the chorus applies to delay and depth
    // before sizing its ring.
    p->mMaxChangeMultiplier = ModulatedDelay::GetMaxDelayMultiplier(0.1f);
    p->mbTimerRegistered = false;
    p->mLine.Init(p->mOutputChannels, p->mSampleRate);
    p->mRequiredSamples = required;
    p->mRingLength = p->mLine.AllocDelayLine(float(required), p->GetSystem());
    if (p->mRingLength == 0) return false;
    p->mState = ModulatedDelay::kConfigure;
    p->SetDecay(float(p->mRingLength));
    // A negative result means no timer was added; mbTimerRegistered then stays false, so
    // ReleaseEvent does not try to remove one.
    if (p->GetSystem()->AddTimer(&p->mTimer, &T::TimerCallback, p, timerName, kTimerStagePostCommands, kTimerHidden) <
        0)
        return false;
    p->mbTimerRegistered = true;
    p->SetPauseTimerHandle(&p->mTimer);
    return true;
}

// The timer's work, in the waiting state only: a cleared ring sized for the configured values. A ring that cannot
// be had leaves the line without one (its frames pass through) and the state waiting, so the next tick tries again.
void Reallocate(ModulatedDelay* p, unsigned required) {
    if (p->mState != ModulatedDelay::kWaitingForRing) return;
    p->mRequiredSamples = required;
    p->mRingLength = p->mLine.AllocDelayLine(float(required), p->GetSystem());
    p->SetDecay(float(p->mRingLength));
    if (p->mRingLength == 0) return;
    ++p->mReallocations;
    // Hands the instance back to Process, whose next call builds the taps for the new ring.
    p->mState = ModulatedDelay::kConfigure;
}

// Returns 1 even when the line reports false; the frame then passes on as it came in.
int RunLine(ModulatedDelay* p, Mixer* mixer) {
    p->mLine.Process(mixer, p->GetSystem());
    return 1;
}

}  // namespace

// Truncates to whole samples: 0.5 s at 48000 Hz gives 24000. The negated test sends zero, negative
// and NaN products to 0, and the upper limit keeps the cast defined, since converting a float
// beyond the unsigned range is not.
unsigned ModulatedDelay::ConvertSecondsToSamples(float seconds) const {
    const float n = seconds * mSampleRate;
    if (!(n > 0.0f)) return 0;
    return n >= 4.0e9f ? 4000000000u : static_cast<unsigned>(n);
}

// Alternates around 1 with growing distance: for x = 0.1 and i = 0 to 7 the factors are 1, 0.9,
// 1.2, 0.7, 1.4, 0.5, 1.6 and 0.3. All eight stay above zero at that spread, which the division by
// the factor in Chorus1Config needs.
float ModulatedDelay::GetChangeMultiplier(int i, float x) {
    return std::pow(-1.0f, float(i)) * float(i) * x + 1.0f;
}

// Scans the eight factors a full chorus can use, starting from 1, so the result is at least 1. For
// x = 0.1 the largest is 1.6, at i = 6.
float ModulatedDelay::GetMaxDelayMultiplier(float x) {
    float m = 1.0f;
    for (int i = 0; i < 8; ++i) {
        const float c = GetChangeMultiplier(i, x);
        if (c > m) m = c;
    }
    return m;
}

// The pause handle is cleared before the timer goes, so the plug-in does not keep a handle to a
// removed timer. The flag covers an instance whose creation stopped before the timer was added,
// and lets a second call skip the removal.
void ModulatedDelay::ReleaseEvent() {
    mLine.Release(GetSystem());
    if (mbTimerRegistered) {
        SetPauseTimerHandle(nullptr);
        GetSystem()->RemoveTimer(&mTimer);
        mbTimerRegistered = false;
    }
}

// Chorus: attributes voices, delay, depth, rate.

PlugInDescRunTime* Chorus::GetPlugInDescRunTime() {
    return &sChorusDesc;
}
uint32_t Chorus::GetSize(const PlugInConfig1*) {
    return sizeof(Chorus);
}
bool Chorus::CreateInstance(PlugIn* memory, const Param* params) {
    auto* p = PlugIn::InitializeWith(PlugInMemory<Chorus>(memory), &Chorus::mAttributes, nullptr, nullptr);
    Param ctor[2];
    ReadConstructorParams(p, params, ctor, 2);
    // CreateModulated sets the rate too, but the size passed to it is computed first: with the
    // member's initial 0, every duration would convert to zero samples.
    p->mSampleRate = p->GetSystem()->GetMixerSampleRate();
    // Sized for the voice with the largest factor. Maxima of 0.5 s delay and 0.25 s depth at 48000
    // Hz give 38400 + 2 x 19200 + 1 = 76801 samples; the depth counts twice because the sweep
    // reaches 2 x depth. A different spread in Chorus1Config needs a different 1.6 here, in
    // TimerCallback and in Process.
    const unsigned required = p->GetRequiredSamples(1.6f * ctor[0].GetFloat(), 1.6f * ctor[1].GetFloat());
    if (!CreateModulated(p, required, "Chorus")) return false;
    p->mConfiguredVoices = unsigned(p->GetAttributeInt(0));
    p->mConfiguredDelay = p->GetAttributeFloat(1);
    p->mConfiguredRate = p->GetAttributeFloat(3);
    p->mConfiguredDepth = p->GetAttributeFloat(2);
    return true;
}
// Spreads the voices by scaling delay and depth with m and the sweep rate with 1/m. Depth times
// rate stays about equal across the voices, and with it the peak speed of the delay change, which
// sets how far the pitch bends.
void Chorus::Chorus1Config(unsigned voices, float delay, float rate, float depth) {
    if (voices > 8) voices = 8;
    mDryGain = 1.0f;
    // Each voice gets 0.7071 / sqrt(voices), so the squared gains add up to 0.5 for whatever
    // count: four voices get about 0.354 each. The test avoids a division by zero when no voice is
    // wanted.
    const float g = voices ? std::sqrt(std::pow(0.7071f, 2.0f) / float(voices)) : 0.0f;
    for (unsigned i = 0; i < voices; ++i) {
        const float m = GetChangeMultiplier(int(i), 0.1f);
        InterpDelayLine::TapInfo& t = mTaps[i];
        t.mDelay = ConvertSecondsToSamples(m * delay);
        t.mDepth = ConvertSecondsToSamples(m * depth);
        // In radians per sample: voice 0 at 1 Hz and a 48000 Hz sample rate advances by about
        // 0.000131.
        t.mPhaseIncrement = (1.0f / m) * rate / mSampleRate * 2.0f * 3.1415927f;
        t.mGain = g;
        t.mFeedback = 0.0f;
        t.mStartPhase = 0.0f;
        t.mCurrentPhase = 0.0f;
    }
}
void Chorus::ConfigDelayLine() {
    const unsigned voices = mConfiguredVoices > 8 ? 8 : mConfiguredVoices;
    Chorus1Config(voices, mConfiguredDelay, mConfiguredRate, mConfiguredDepth);
    mLine.ConfigDelayLine(voices, mTaps, mDryGain, GetSystem());
}
// Sizes from the copies Process stored when it chose to wait, not from the attributes, which may
// have moved on since.
void Chorus::TimerCallback(void* user, float) {
    auto* p = static_cast<Chorus*>(user);
    Reallocate(p, p->GetRequiredSamples(1.6f * p->mConfiguredDelay, 1.6f * p->mConfiguredDepth));
}
int Chorus::Process(PlugIn* plugIn, Mixer* mixer, bool) {
    auto* p = static_cast<Chorus*>(plugIn);
    p->mGuard.Hold(p);
    const unsigned voices = unsigned(p->GetAttributeInt(0));
    const float delay = p->GetAttributeFloat(1), depth = p->GetAttributeFloat(2), rate = p->GetAttributeFloat(3);
    // Attributes are compared in this state alone. While a larger ring is awaited the line keeps
    // its former taps, and a further change is noticed once the state is kConfigured again.
    if (p->mState == kConfigured) {
        // Delay and depth decide how much history is needed, so a new rate or voice count skips
        // the size test. A smaller setting keeps the larger ring.
        if (delay != p->mConfiguredDelay || depth != p->mConfiguredDepth)
            p->mState =
                p->mRequiredSamples >= p->GetRequiredSamples(1.6f * delay, 1.6f * depth) ? kConfigure : kWaitingForRing;
        else if (rate != p->mConfiguredRate || voices != p->mConfiguredVoices)
            p->mState = kConfigure;
        if (p->mState != kConfigured) {
            p->mConfiguredVoices = voices;
            p->mConfiguredDelay = delay;
            p->mConfiguredRate = rate;
            p->mConfiguredDepth = depth;
        }
    }
    // A separate test rather than an else, so that a change found above that fits the ring takes
    // effect in this same frame.
    if (p->mState == kConfigure) {
        p->ConfigDelayLine();
        p->mState = kConfigured;
    }
    return RunLine(p, mixer);
}

// Flanger: attributes delay, depth, rate.

PlugInDescRunTime* Flanger::GetPlugInDescRunTime() {
    return &sFlangerDesc;
}
uint32_t Flanger::GetSize(const PlugInConfig1*) {
    return sizeof(Flanger);
}
bool Flanger::CreateInstance(PlugIn* memory, const Param* params) {
    auto* p = PlugIn::InitializeWith(PlugInMemory<Flanger>(memory), &Flanger::mAttributes, nullptr, nullptr);
    Param ctor[2];
    ReadConstructorParams(p, params, ctor, 2);
    p->mSampleRate = p->GetSystem()->GetMixerSampleRate();
    // The single tap is not spread, so the maxima go in without the factor of 1.6 the chorus uses.
    if (!CreateModulated(p, p->GetRequiredSamples(ctor[0].GetFloat(), ctor[1].GetFloat()), "Flanger")) return false;
    p->mConfiguredVoices = 1;
    p->mConfiguredDelay = p->GetAttributeFloat(0);
    p->mConfiguredRate = p->GetAttributeFloat(2);
    p->mConfiguredDepth = p->GetAttributeFloat(1);
    return true;
}
// A delay of zero or less switches off both the tap and its feedback, which leaves the dry signal
// at 0.7. Otherwise the feedback equals the tap gain; being below 1, it makes the recirculated
// sound die away.
void Flanger::Flanger1Config(float delay, float rate, float depth) {
    InterpDelayLine::TapInfo& t = mTaps[0];
    t.mDelay = ConvertSecondsToSamples(delay);
    t.mDepth = ConvertSecondsToSamples(depth);
    t.mPhaseIncrement = kTwoPi * rate / mSampleRate;
    t.mGain = delay <= 0.0f ? 0.0f : 0.7f;
    t.mFeedback = t.mGain;
    t.mStartPhase = 0.0f;
    t.mCurrentPhase = 0.0f;
    mDryGain = 0.7f;
}
void Flanger::ConfigDelayLine() {
    Flanger1Config(mConfiguredDelay, mConfiguredRate, mConfiguredDepth);
    mLine.ConfigDelayLine(1, mTaps, mDryGain, GetSystem());
}
void Flanger::TimerCallback(void* user, float) {
    auto* p = static_cast<Flanger*>(user);
    Reallocate(p, p->GetRequiredSamples(p->mConfiguredDelay, p->mConfiguredDepth));
}
// Takes the same steps as Chorus::Process, with unscaled sizes and no voice count to compare.
int Flanger::Process(PlugIn* plugIn, Mixer* mixer, bool) {
    auto* p = static_cast<Flanger*>(plugIn);
    p->mGuard.Hold(p);
    const float delay = p->GetAttributeFloat(0), depth = p->GetAttributeFloat(1), rate = p->GetAttributeFloat(2);
    if (p->mState == kConfigured) {
        if (delay != p->mConfiguredDelay || depth != p->mConfiguredDepth)
            p->mState = p->mRequiredSamples >= p->GetRequiredSamples(delay, depth) ? kConfigure : kWaitingForRing;
        else if (rate != p->mConfiguredRate)
            p->mState = kConfigure;
        if (p->mState != kConfigured) {
            p->mConfiguredDelay = delay;
            p->mConfiguredRate = rate;
            p->mConfiguredDepth = depth;
        }
    }
    if (p->mState == kConfigure) {
        p->ConfigDelayLine();
        p->mState = kConfigured;
    }
    return RunLine(p, mixer);
}

// Vibrato: attributes depth, rate.

PlugInDescRunTime* Vibrato::GetPlugInDescRunTime() {
    return &sVibratoDesc;
}
uint32_t Vibrato::GetSize(const PlugInConfig1*) {
    return sizeof(Vibrato);
}
bool Vibrato::CreateInstance(PlugIn* memory, const Param* params) {
    auto* p = PlugIn::InitializeWith(PlugInMemory<Vibrato>(memory), &Vibrato::mAttributes, nullptr, nullptr);
    Param ctor[1];
    ReadConstructorParams(p, params, ctor, 1);
    p->mSampleRate = p->GetSystem()->GetMixerSampleRate();
    // With no base delay the history is twice the depth plus one sample: a maximum of 0.25 s at
    // 48000 Hz needs 24001.
    if (!CreateModulated(p, p->GetRequiredSamples(0.0f, ctor[0].GetFloat()), "Vibrato")) return false;
    p->mConfiguredVoices = 1;
    p->mConfiguredRate = p->GetAttributeFloat(1);
    p->mConfiguredDepth = p->GetAttributeFloat(0);
    return true;
}
// The dry gain is zero because a dry copy would mix with the swept one; heard alone, the moving
// delay bends the pitch.
void Vibrato::Vibrato1Config(float rate, float depth) {
    InterpDelayLine::TapInfo& t = mTaps[0];
    t.mDelay = 0;
    t.mDepth = ConvertSecondsToSamples(depth);
    t.mPhaseIncrement = kTwoPi * rate / mSampleRate;
    t.mGain = 1.0f;
    t.mFeedback = 0.0f;
    t.mStartPhase = 0.0f;
    t.mCurrentPhase = 0.0f;
    mDryGain = 0.0f;
}
void Vibrato::ConfigDelayLine() {
    Vibrato1Config(mConfiguredRate, mConfiguredDepth);
    mLine.ConfigDelayLine(1, mTaps, mDryGain, GetSystem());
}
void Vibrato::TimerCallback(void* user, float) {
    auto* p = static_cast<Vibrato*>(user);
    Reallocate(p, p->GetRequiredSamples(0.0f, p->mConfiguredDepth));
}
int Vibrato::Process(PlugIn* plugIn, Mixer* mixer, bool) {
    auto* p = static_cast<Vibrato*>(plugIn);
    p->mGuard.Hold(p);
    const float depth = p->GetAttributeFloat(0), rate = p->GetAttributeFloat(1);
    if (p->mState == kConfigured) {
        // Depth is the one attribute that affects the ring size here; a new rate reuses the ring.
        if (depth != p->mConfiguredDepth)
            p->mState = p->mRequiredSamples >= p->GetRequiredSamples(0.0f, depth) ? kConfigure : kWaitingForRing;
        else if (rate != p->mConfiguredRate)
            p->mState = kConfigure;
        if (p->mState != kConfigured) {
            p->mConfiguredRate = rate;
            p->mConfiguredDepth = depth;
        }
    }
    if (p->mState == kConfigure) {
        p->ConfigDelayLine();
        p->mState = kConfigured;
    }
    return RunLine(p, mixer);
}

}  // namespace Qel::Audio::Core
