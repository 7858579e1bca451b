/*
 * Places one input channel on a speaker layout as a direct sound plus indirect paths, which all
 * read a shared ring at their own moving delays, are low-pass filtered and are added to the
 * speakers with ramped gains. Settings travel from EventEvent through a command into a two-entry
 * queue over three record slots, and PanOutput takes the next record when its transition counter
 * runs out. A path owns two PathInfo entries, so that an ended sound can fade out in one while a
 * restarted one begins in the other. FeedDelayLine has to run before PanOutput, which places its
 * reads relative to the write position.
 */
#include "audio/effects/Pan3D.h"

#include <cmath>
#include <cstring>

#include "audio/core/Mixer.h"
#include "audio/core/System.h"
#include "audio/core/Utility.h"
#include "audio/plugins/MixPrimitives.h"

namespace Qel::Audio::Core {

// Taken when an instance is created without parameters, in place of the zero angle defaults in
// sParams. They are variables, so a change affects instances created afterwards.
float Pan3D::sDefaultConstructorFrontAngle = 30.0f;
float Pan3D::sDefaultConstructorRearAngle = 110.0f;
float Pan3D::sDefaultConstructorFarRearAngle = 150.0f;

namespace {

constexpr int kFrame = 256;
constexpr const char* kBlockTag = "Qel::Audio::Core::Pan3D::Delay line, internal buffer and DSPSettingsLocal";

const PlugInModule kModule = {0, nullptr, &Pan3D::Process};
const ChannelMapPair kMaps[] = {{1, 2}, {1, 4}, {1, 6}, {1, 8}, {kChannelMapEnd, 0}};
const EventDescRunTime kEvents[] = {{1, 0}, {0, 0}};
ParameterDescRunTime sParams[] = {
    FloatParam(5, 0.2, 0, 10),                      // maximum delay, seconds
    TypedParam(kParameterTypeInt32, 0, 0, 0, 32),   // indirect path count
    FloatParam(9, 0, 1, 90),                        // front speaker angle
    FloatParam(9, 0, 90, 180),                      // rear speaker angle
    FloatParam(9, 0, 90, 180),                      // far-rear speaker angle
    FloatParam(1, 1, -100000, 100000),              // overall gain
    TypedParam(kParameterTypePointer, 0, 0, 0, 0),  // event 0: the settings record
};
PlugInDescRunTime sDesc = [] {
    PlugInDescRunTime d = EffectDesc("Pan3D", &Pan3D::GetSize, &Pan3D::CreateInstance, &kModule, kMaps, sParams,
                                     nullptr, MakeId("Pn30"), 5, 1, 0);
    d.mpEvents = kEvents;
    d.mNumEvents = 2;
    return d;
}();

// Limits the count to 0 to kMaxPaths, and gives 0 without parameters, so memory size and path
// loops rest on one bounded number.
unsigned PathCountOf(const Param* params) {
    if (!params) return 0;
    const int32_t n = params[1].GetInt();
    return n < 0 ? 0u : (n > int32_t(Pan3D::kMaxPaths) ? Pan3D::kMaxPaths : unsigned(n));
}

// Rounds up to a multiple of 16: 20 becomes 32, and 32 stays.
size_t Round16(size_t n) {
    return (n + 15) & ~size_t(15);
}

// Has to come before Clamp: both comparisons there are false for NaN, which would pass through
// unchanged.
float Finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Angle, cutoff, delay and delay rate are made finite here but not limited. ApplyChanges caps the
// cutoff, GetDelayInSamples bounds the delay and SetupDelayParams clamps the rate.
void SanitizePath(Pan3D::Path* p) {
    p->angle = Finite(p->angle);
    p->distance = Clamp(Finite(p->distance), -1000.0f, 1000.0f);
    p->gain = Clamp(Finite(p->gain), -100000.0f, 100000.0f);
    p->cutoff = Finite(p->cutoff);
    p->delay = Finite(p->delay);
    p->delayRate = Finite(p->delayRate);
}

// Filter coefficients, delay and ramps keep their values; with pathState at 0, PanOutput skips the
// entry.
void ClearPath(Pan3D::PathInfo* p) {
    p->pathState = 0;
    std::memset(p->speakerState, 0, sizeof(p->speakerState));
    std::memset(p->gain, 0, sizeof(p->gain));
    p->lowPass.x1 = p->lowPass.x2 = p->lowPass.y1 = p->lowPass.y2 = 0.0f;
}

}  // namespace

PlugInDescRunTime* Pan3D::GetPlugInDescRunTime() {
    return &sDesc;
}

// Reserves two bytes per indirect path behind the object, both parts rounded up to 8: five paths
// need 10 bytes and get 16.
uint32_t Pan3D::GetSize(const PlugInConfig1* config) {
    const unsigned n = PathCountOf(config ? config->mpParams : nullptr);
    return uint32_t(AlignUp(sizeof(Pan3D), size_t(8)) + AlignUp(size_t(2 * n), size_t(8)));
}

bool Pan3D::CreateInstance(PlugIn* memory, const Param* params) {
    auto* p = PlugIn::InitializeWith(PlugInMemory<Pan3D>(memory), &Pan3D::mAttributes, nullptr, nullptr);
    p->mGuard.Init(p);
    Param ctor[5];
    ReadConstructorParams(p, params, ctor, 5);
    if (!params) {
        ctor[2].SetFloat(sDefaultConstructorFrontAngle);
        ctor[3].SetFloat(sDefaultConstructorRearAngle);
        ctor[4].SetFloat(sDefaultConstructorFarRearAngle);
    }
    p->mMaxDelay = ctor[0].GetFloat();
    // The same count GetSize reserved the active-slot bytes for.
    p->mPathCount = PathCountOf(params);
    p->mSampleRate = p->GetSystem()->GetMixerSampleRate();
    p->mReciprocalRate = 1.0f / p->mSampleRate;
    p->mMaxDelaySamples = uint32_t(FToI::Fast(p->mMaxDelay * p->mSampleRate));
    p->mActiveSlotOffset = uint16_t(AlignUp(sizeof(Pan3D), size_t(8)));
    std::memset(p->GetIndPathActiveSlotInfo(), 0, 2 * p->mPathCount);
    // Whole frames, so that FeedDelayLine can copy 256 samples without crossing the end. A maximum
    // of 0.2 s at 48000 Hz is 9600 samples, rounded up to 9728, plus 512 gives 10240.
    p->mRingLength = AlignUp(uint32_t(FToI::Fast(p->mSampleRate * p->mMaxDelay)), 256u) + 512u;

    p->mDirectBytes = uint32_t(Round16(2 * sizeof(DirPathInfo)));
    p->mIndirectBytes = uint32_t(Round16(2 * p->mPathCount * sizeof(PathInfo)));
    // The first pass adds up offsets, the second turns them into pointers into one block. That
    // block is the only one to free, and its alignment of 32 is what makes the 32-byte offsets
    // aligned addresses.
    size_t size = 0;
    const size_t work = LinearAllocAddSize(size, kWorkFloats * sizeof(float), 32);
    const size_t ring = LinearAllocAddSize(size, p->mRingLength * sizeof(float), 16);
    const size_t settings = LinearAllocAddSize(size, 3 * sizeof(DSPSettings), 16);
    const size_t direct = LinearAllocAddSize(size, p->mDirectBytes, 16);
    const size_t paths = LinearAllocAddSize(size, p->mIndirectBytes, 32);
    p->mpBlock = p->GetSystem()->GetAllocator()->Alloc(size, kBlockTag, 0, 32, 0);
    if (!p->mpBlock) return false;
    std::memset(p->mpBlock, 0, size);
    char* base = static_cast<char*>(p->mpBlock);
    p->mpWork = reinterpret_cast<float*>(base + work);
    p->mpRing = reinterpret_cast<float*>(base + ring);
    p->mpSettings = reinterpret_cast<DSPSettings*>(base + settings);
    p->mpDirect = reinterpret_cast<DirPathInfo*>(base + direct);
    p->mpPaths = reinterpret_cast<PathInfo*>(base + paths);
    p->mPathsOffset = uint32_t(paths - direct);
    for (int i = 0; i < 2; ++i) {
        p->mpDirect[i].shelf.ClearBuffer();
        // A gain of 1 yields pass-through coefficients, so the shelf is neutral until a record
        // sets it.
        GainToLowShelfIir2Coef(&p->mpDirect[i].shelfCoefficients, 0.0f, 1.0f);
    }
    p->mWritePosition = 0;
    p->mState = p->mLastState = 0;
    p->mTransitionCounter = 0;
    p->mDirectSlot = 0;
    p->ResetDspSettings();
    p->SetDecay(float(p->mRingLength));
    p->mKernel.SpeakerConfig(p->GetOutputChannels(), ctor[2].GetFloat(), ctor[3].GetFloat(), ctor[4].GetFloat());
    // With six or eight outputs the last channel takes no panned sound: 6 gives 5 speakers and 8
    // gives 7. PanOutput and ZeroOutput clear that extra channel themselves.
    p->mSpeakers = p->GetOutputChannels() > 5 ? p->GetOutputChannels() - 1u : p->GetOutputChannels();
    return true;
}

void Pan3D::ReleaseEvent() {
    if (mpBlock) GetSystem()->GetAllocator()->Free(mpBlock, 0);
    mpBlock = nullptr;
}

void Pan3D::EventEvent(unsigned event, Param* params) {
    if (event == 0) {
        const auto* s = static_cast<const DSPSettings*>(params[0].GetPointer());
        // The record is copied now: the sender may change or free it as soon as the event returns.
        const uint32_t size = CommandSize(uint32_t(s ? sizeof(ApplyCommand) : offsetof(ApplyCommand, mSettings)));
        auto* c = static_cast<ApplyCommand*>(GetSystem()->GetCommandSlot(size));
        // Without a command slot the event is dropped and the current settings stay in force.
        if (!c) return;
        c->mHeader.mpHandler = &ApplyDSPSettingsHandler;
        c->mHeader.mpTarget = this;
        c->mbHasSettings = s ? 1u : 0u;
        if (s) std::memcpy(&c->mSettings, s, sizeof(DSPSettings));
    } else {
        GetSystem()->SetHandler(&StopHandler, this);
    }
}

// Empties the queue: entry i refers to slot i in both tables, which leaves slot 2 free for the
// first overflow.
void Pan3D::ResetDspSettings() {
    mWriteIndex = mReadIndex = mOverwrite = 0;
    mPending[0] = mPending[1] = 0;
    for (uint8_t i = 0; i < 2; ++i) mWrittenSlot[i] = mAppliedSlot[i] = i;
}

// Two entries can rule out at most two of the three slots, so the loop finds one: {0, 1} gives 2
// and {2, 1} gives 0.
uint8_t Pan3D::FindUnusedIndex(const uint8_t slots[2]) {
    for (uint8_t i = 0; i < 3; ++i)
        if (slots[0] != i && slots[1] != i) return i;
    return 2;
}

// Runs on the stored copy, so the sender's record stays as it was. The limit on transitionTime
// also bounds the sample count ApplyChanges converts to an integer.
void Pan3D::SanitizeSettings(DSPSettings* s) {
    s->transitionTime = Clamp(Finite(s->transitionTime), 0.0f, 3600.0f);
    s->levelSpread = Clamp(Finite(s->levelSpread), 0.0f, 1.0f);
    s->lowShelfGain = Clamp(Finite(s->lowShelfGain), 0.0f, 1000.0f);
    SanitizePath(&s->direct);
    for (Path& p : s->indirect) SanitizePath(&p);
}

// Silences at once, without a fade: the paths are cleared and state 0 makes Process write zeros.
// The cast relies on mHeader being the first member of ApplyCommand, as ApplyDSPSettingsHandler
// passes its own command here.
uint32_t Pan3D::StopHandler(void* command) {
    auto* p = static_cast<Pan3D*>(static_cast<CommandHeader*>(command)->mpTarget);
    p->ResetPaths();
    p->ResetDspSettings();
    p->mState = p->mLastState = 0;
    return CommandSize(sizeof(CommandHeader));
}

uint32_t Pan3D::ApplyDSPSettingsHandler(void* command) {
    auto* c = static_cast<ApplyCommand*>(command);
    auto* p = static_cast<Pan3D*>(c->mHeader.mpTarget);
    if (!c->mbHasSettings) {
        StopHandler(command);
        // The command was requested with this size, which differs from the header-only size
        // StopHandler returns.
        return CommandSize(uint32_t(offsetof(ApplyCommand, mSettings)));
    }
    // Panning starts, or resumes after running dry, when two records have arrived: 0 to 1 to 2 at
    // first, 4 to 5 to 6 later. States 2, 3 and 6 stay as they are, since Schedule already takes
    // records in them.
    switch (p->mState) {
        case 0:
            p->mState = 1;
            break;
        case 1:
            p->mState = 2;
            break;
        case 4:
            p->mState = 5;
            break;
        case 5:
            p->mState = 6;
            break;
        default:
            break;
    }
    // Equal indices mean either an empty or a full queue; the pending flag tells which.
    const bool full = p->mWriteIndex == p->mReadIndex && p->mPending[p->mWriteIndex];
    if (full || p->mOverwrite) {
        // At the first overflow the new record goes to the spare slot, while mAppliedSlot still
        // names the older one, so that one is applied first. If another arrives before
        // ApplyChanges has run, the oldest unread record is given up and the read index moves on.
        if (p->mOverwrite) {
            p->mAppliedSlot[p->mReadIndex] = p->mWrittenSlot[p->mReadIndex];
            p->mReadIndex = IncrementIndex(p->mReadIndex);
        } else {
            p->mOverwrite = 1;
        }
        p->mWrittenSlot[p->mWriteIndex] = FindUnusedIndex(p->mWrittenSlot);
        // A counter at or below zero makes PanOutput call Schedule at once, cutting the running
        // transition short so that the queue catches up.
        p->mTransitionCounter = -100;
    }
    DSPSettings* slot = &p->mpSettings[p->mWrittenSlot[p->mWriteIndex]];
    std::memcpy(slot, &c->mSettings, sizeof(DSPSettings));
    SanitizeSettings(slot);
    p->mPending[p->mWriteIndex] = 1;
    p->mWriteIndex = IncrementIndex(p->mWriteIndex);
    p->mLastState = p->mState;
    return CommandSize(sizeof(ApplyCommand));
}

// Whole samples, at least kMinDelay: 0.125 s at 48000 Hz gives 6000. A time at or past mMaxDelay
// becomes the maximum when clamp is set, else the minimum.
float Pan3D::GetDelayInSamples(float seconds, float rate, bool clamp) const {
    float d;
    if (seconds < mMaxDelay)
        d = std::floor(seconds * rate);
    else
        d = clamp ? float(mMaxDelaySamples) : 0.0f;
    return d < float(kMinDelay) ? float(kMinDelay) : d;
}

void Pan3D::SetupDelayParams(PathInfo* path, const Path& record, bool restart) {
    const int t = mTransitionCounter;
    if (restart) {
        // Held like the other path's step: a rate past +-1 would read outside the window.
        const float r = Clamp(record.delayRate, -MAX_ABS_DELAYDELTA, MAX_ABS_DELAYDELTA);
        bool plain = r == 0.0f;
        if (!plain) {
            path->delayStep = r;
            path->delayRamp = t;
            // Starts where t steps of r end exactly on the target: a target of 6000 with r = 0.25
            // and t = 256 starts at 5936. If that start lies outside the permitted delays, the
            // path begins on the target and does not move.
            path->delay = path->targetDelay - r * float(t);
            plain = path->delay < float(kMinDelay) ||
                    path->delay > float(mMaxDelaySamples < kMinDelay ? kMinDelay : mMaxDelaySamples);
        }
        if (plain) {
            path->delayRamp = FADE_IN_OUT_SAMPLES;
            path->delayStep = 0.0f;
            path->delay = path->targetDelay;
        }
        path->gainRamp = FADE_IN_OUT_SAMPLES;
        // Gains rise from zero and the filter forgets its past, so nothing of the sound that used
        // this entry before is heard.
        std::memset(path->gain, 0, sizeof(path->gain));
        path->lowPass.x1 = path->lowPass.x2 = path->lowPass.y1 = path->lowPass.y2 = 0.0f;
    } else {
        path->delayRamp = t;
        // The clamp can stop the delay short of its target when the ramp ends; PanPath then holds
        // it there, and the next record continues from that point. Dividing by t relies on
        // ApplyChanges keeping the counter at 1 or more.
        path->delayStep = Clamp((path->targetDelay - path->delay) / float(t), -MAX_ABS_DELAYDELTA, MAX_ABS_DELAYDELTA);
        path->gainRamp = t;
    }
}

// Must follow SetupDelayParams, which sets gainRamp. Speaker state 0 is silent, 1 sounding and 2
// fading to silence: a speaker at gain 0.5 with a new level of 0 and a ramp of 256 moves to state
// 2 with a step of about -0.00195.
void Pan3D::SetupChannelParams(PathInfo* path, const float* levels, unsigned speakers) {
    const float r = float(path->gainRamp > 0 ? path->gainRamp : 1);
    for (unsigned i = 0; i < speakers; ++i) {
        if (levels[i] <= 0.0f) {
            if (path->speakerState[i] == 0) continue;
            if (path->speakerState[i] == 1) path->speakerState[i] = 2;
        } else {
            path->speakerState[i] = 1;
        }
        path->gainStep[i] = (levels[i] - path->gain[i]) / r;
    }
}

// Speakers still sounding ramp to zero over FADE_IN_OUT_SAMPLES while the delay stands still. Path
// state 2 tells PanPath to retire the entry when the gain ramp ends.
void Pan3D::SetupFadeOut(PathInfo* path, unsigned speakers) {
    for (unsigned i = 0; i < speakers; ++i) {
        if (path->gain[i] <= 0.0f) {
            path->speakerState[i] = 0;
            path->gain[i] = 0.0f;
            path->gainStep[i] = 0.0f;
        } else {
            path->speakerState[i] = 2;
            path->gainStep[i] = -path->gain[i] / float(FADE_IN_OUT_SAMPLES);
        }
    }
    path->targetDelay = path->delay;
    path->delayStep = 0.0f;
    path->gainRamp = FADE_IN_OUT_SAMPLES;
    path->delayRamp = FADE_IN_OUT_SAMPLES;
    path->pathState = 2;
}

void Pan3D::VbapCoeffCalc(float distance, float angle, float gain, float spread, float* levels) const {
    Pan2DKernel::Emitter e;
    mKernel.SingleEmitterConfig(&e, angle, distance);
    mKernel.ComputeLevelsMultiChan(e, gain, spread, 1.0f, levels);
}

// Second-order Butterworth low-pass by the bilinear transform, with x as cutoff over sample rate
// and unity gain at DC. For x = 0.25, k is 1, which gives b0 = b2 = 0.293, b1 = 0.586, a1 = 0 and
// a2 = 0.172. At x = 0 the old coefficients stay, and ApplyChanges mutes the path through its
// levels instead.
void Pan3D::FcToLowPassIir2Coef(IIR2Data* f, float x) {
    if (x == 0.0f) return;
    const float k = std::tan((x > 0.001f ? x : 0.001f) * 3.1415927f);
    const float k2 = k * k, c = 1.0f / (1.0f + 1.414f * k + k2);
    f->b0 = k2 * c;
    f->b1 = 2.0f * k2 * c;
    f->b2 = k2 * c;
    f->a1 = 2.0f * (k2 - 1.0f) * c;
    f->a2 = (1.0f - 1.414f * k + k2) * c;
}

// Gain g at DC falling to 1 at half the sample rate, with x as the corner over the sample rate.
// Gains below 1.001, and NaN, give a pass-through, so this shelf boosts but does not cut.
void Pan3D::GainToLowShelfIir2Coef(Iir2::FilterCoefficients* f, float x, float g) {
    if (!(g >= 1.001f)) {
        f->b0 = 1.0f;
        f->a1 = f->a2 = f->b1 = f->b2 = 0.0f;
        return;
    }
    const float k = std::tan(x * 3.1415927f);
    const float k2 = k * k, v = std::sqrt(g + g) * k, c = 1.0f / (1.0f + 1.414f * k + k2);
    f->b0 = (1.0f + v + g * k2) * c;
    f->b1 = 2.0f * (g * k2 - 1.0f) * c;
    f->b2 = (1.0f - v + g * k2) * c;
    f->a1 = 2.0f * (k2 - 1.0f) * c;
    f->a2 = (1.0f - 1.414f * k + k2) * c;
}

// Turns the queue's next record into ramps that start from the present delays and gains. The
// direct path comes first, because the indirect ones compare their delay with its new target.
void Pan3D::ApplyChanges(Mixer*) {
    const float nyquist = mSampleRate * 0.5f;
    DSPSettings* s = &mpSettings[mAppliedSlot[mReadIndex]];
    mTransitionCounter = FToI::Fast(s->transitionTime * mSampleRate + 0.5f);
    if (mTransitionCounter < 1) mTransitionCounter = 1;
    const float gain = GetAttributeFloat(0);
    float levels[8];

    Path& d = s->direct;
    const bool restart = (d.flags & kRestart) != 0, enabled = (d.flags & kEnabled) != 0;
    // A sounding path that restarts or is switched off fades out in its current entry, and the
    // other entry becomes current for whatever follows.
    if ((restart || !enabled) && mpDirect[mDirectSlot].path.pathState != 0) {
        SetupFadeOut(&mpDirect[mDirectSlot].path, mSpeakers);
        mDirectSlot ^= 1;
    }
    DirPathInfo& direct = mpDirect[mDirectSlot];
    if (enabled) {
        // Keeps cutoff over sample rate at 0.495 or less, away from 0.5, where the tangent in the
        // filter design has its pole. At 48000 Hz the limit is 23760.
        d.cutoff = d.cutoff < 0.99f * nyquist ? d.cutoff : 0.99f * nyquist;
        GainToLowShelfIir2Coef(&direct.shelfCoefficients, 1000.0f * mReciprocalRate, s->lowShelfGain);
        if (restart) direct.shelf.ClearBuffer();
        direct.path.targetDelay = GetDelayInSamples(d.delay, mSampleRate, true);
        SetupDelayParams(&direct.path, d, restart);
        const float x = d.cutoff * mReciprocalRate;
        FcToLowPassIir2Coef(&direct.path.lowPass, x);
        if (x == 0.0f)
            std::memset(levels, 0, sizeof(levels));
        else
            VbapCoeffCalc(d.distance, d.angle, gain * d.gain, s->levelSpread, levels);
        SetupChannelParams(&direct.path, levels, mSpeakers);
        direct.path.pathState = 1;
    }

    uint8_t* active = GetIndPathActiveSlotInfo();
    for (unsigned j = 0; j < mPathCount; ++j) {
        Path& r = s->indirect[j];
        const bool again = (r.flags & kRestart) != 0, on = (r.flags & kEnabled) != 0;
        PathInfo* path = IndirectPath(active[j], j);
        if ((again || !on) && path->pathState != 0) {
            SetupFadeOut(path, mSpeakers);
            active[j] ^= 1;
            path = IndirectPath(active[j], j);
        }
        if (!on) continue;
        r.cutoff = r.cutoff < 0.99f * nyquist ? r.cutoff : 0.99f * nyquist;
        float target = GetDelayInSamples(r.delay, mSampleRate, true);
        // No reflection arrives before the direct sound.
        if (target <= mpDirect[mDirectSlot].path.targetDelay) target = mpDirect[mDirectSlot].path.targetDelay;
        path->targetDelay = target;
        SetupDelayParams(path, r, again);
        const float x = r.cutoff * mReciprocalRate;
        FcToLowPassIir2Coef(&path->lowPass, x);
        if (x == 0.0f)
            std::memset(levels, 0, sizeof(levels));
        else
            VbapCoeffCalc(s->version < 4 ? 1.0f : r.distance, r.angle, gain * r.gain, s->levelSpread, levels);
        SetupChannelParams(path, levels, mSpeakers);
        path->pathState = 1;
    }

    // After an overflow this entry already holds a newer record in another slot, so it stays
    // pending and mAppliedSlot moves on to that slot. Otherwise the entry is free again.
    if (mOverwrite) {
        mAppliedSlot[mReadIndex] = mWrittenSlot[mReadIndex];
        mOverwrite = 0;
    } else {
        mPending[mReadIndex] = 0;
    }
    mReadIndex = IncrementIndex(mReadIndex);
}

// The wrap happens before the write, so afterwards mWritePosition may equal the ring length.
// PanOutput can therefore subtract 256 and get the start of the newest frame, not a negative
// index.
void Pan3D::FeedDelayLine(const float* source) {
    while (mWritePosition >= mRingLength) mWritePosition -= mRingLength;
    std::memcpy(mpRing + mWritePosition, source, kFrame * sizeof(float));
    mWritePosition += kFrame;
}

// Clears both entries of every path but leaves the ring and the queued records. The zero counter
// makes the next PanOutput start with Schedule.
void Pan3D::ResetPaths() {
    mDirectSlot = 0;
    mTransitionCounter = 0;
    for (int i = 0; i < 2; ++i) {
        ClearPath(&mpDirect[i].path);
        mpDirect[i].shelf.ClearBuffer();
    }
    uint8_t* active = GetIndPathActiveSlotInfo();
    for (unsigned j = 0; j < mPathCount; ++j) {
        ClearPath(IndirectPath(0, j));
        ClearPath(IndirectPath(1, j));
        active[j] = 0;
    }
}

void Pan3D::ZeroOutput(SampleBuffer* destination) {
    const unsigned channels = mSpeakers > 4 ? mSpeakers + 1 : mSpeakers;
    for (unsigned c = 0; c < channels; ++c) std::memset(destination->LockChannel(c), 0, kFrame * sizeof(float));
}

// Runs when a transition is over. States 2 and 6 apply a record and enter 3; state 3 applies the
// next pending record, or falls to 4 when there is none. With nothing to apply, the counter covers
// the rest of the frame, so the present position is held.
void Pan3D::Schedule(Mixer* mixer, int remaining) {
    switch (mState) {
        case 2:
        case 6:
            ApplyChanges(mixer);
            mState = 3;
            break;
        case 3:
            if (mPending[mReadIndex]) {
                ApplyChanges(mixer);
            } else {
                mState = 4;
                mTransitionCounter = remaining;
            }
            break;
        default:
            mTransitionCounter = remaining;
            break;
    }
}

void Pan3D::PanOutput(Mixer* mixer, SampleBuffer* destination) {
    const int frameStart = int(mWritePosition) - kFrame;
    // MixPath adds to the destination, so the speakers have to start at zero.
    for (unsigned c = 0; c < mSpeakers; ++c) std::memset(destination->LockChannel(c), 0, kFrame * sizeof(float));
    int remaining = kFrame;
    while (remaining > 0) {
        if (mTransitionCounter <= 0) Schedule(mixer, remaining);
        // Splits the frame where a transition ends: with 100 samples left on the counter, the
        // first pass mixes 100, Schedule runs, and the next takes up to 156. The counter is at
        // least 1 after Schedule, so the loop moves forward.
        const int n = mTransitionCounter < remaining ? mTransitionCounter : remaining;
        for (int i = 0; i < 2; ++i)
            if (mpDirect[i].path.pathState != 0)
                PanPath(&mpDirect[i].path, mpWork, frameStart, destination, n, &mpDirect[i].shelf,
                        &mpDirect[i].shelfCoefficients, kFrame - remaining);
        // Runs through both entries of the indirect paths, so fading ones are still heard beside
        // their successors.
        for (unsigned k = 0; k < 2 * mPathCount; ++k)
            if (mpPaths[k].pathState != 0)
                PanPath(&mpPaths[k], mpWork, frameStart, destination, n, nullptr, nullptr, kFrame - remaining);
        mTransitionCounter -= n;
        remaining -= n;
    }
    if (mSpeakers >= 5) std::memset(destination->LockChannel(mSpeakers), 0, kFrame * sizeof(float));
}

// Cuts the piece twice: the outer loop at the end of the delay ramp, the inner one at the end of
// the gain ramp, so both steps are constant in what DelayPath and MixPath receive. A path whose
// fade-out ends midway leaves both loops early.
void Pan3D::PanPath(PathInfo* path, float* work, int frameStart, SampleBuffer* destination, int count, Iir2* shelf,
                    const Iir2::FilterCoefficients* shelfCoefficients, int offset) {
    while (count > 0 && path->pathState != 0) {
        int d;
        if (path->delayRamp > 0) {
            d = count < path->delayRamp ? count : path->delayRamp;
            path->delayRamp -= d;
        } else {
            path->delayRamp = 0;
            path->delayStep = 0.0f;
            d = count;
        }
        DelayPath(path, work, work + 256, work + 512, frameStart, d, offset);
        const float* source = work;
        if (shelf) {
            // The interpolated samples at work + 256 have already been filtered into work, so
            // their area can take the shelf output.
            shelf->Filter(work + 256, work, *shelfCoefficients, d);
            source = work + 256;
        }
        int f = d;
        while (f > 0 && path->pathState != 0) {
            int h;
            if (path->gainRamp > 0) {
                h = path->gainRamp < f ? path->gainRamp : f;
                path->gainRamp -= h;
            } else {
                if (path->pathState == 2) std::memset(path->gain, 0, sizeof(path->gain));
                // The ramp is over, so the gains hold their values for the rest of the piece.
                std::memset(path->gainStep, 0, sizeof(path->gainStep));
                h = f;
            }
            MixPath(path, source + (d - f), destination, h, offset);
            offset += h;
            f -= h;
            if (path->gainRamp <= 0 && path->pathState == 2) path->pathState = 0;
        }
        count -= d;
    }
}

void Pan3D::DelayPath(PathInfo* path, float* filtered, float* interpolated, float* copy, int frameStart, int count,
                      int offset) {
    float fraction;
    const float* window =
        GetDelayBuffer(float(frameStart + offset), path->delay, path->delayStep, copy, count, &fraction);
    DelayInterpolate(window, interpolated, fraction, path->delayStep, count);
    Iir2Filter(filtered, interpolated, &path->lowPass, count);
    // Leaves the delay where this piece ended, for the next one to continue from.
    path->delay += path->delayStep * float(count);
}

// Finds the first sample to read and its fraction. Position 256 with delay 600.25 gives t =
// -344.25, so start is -345 and the fraction 0.75; in a ring of 10240 the read begins at 9895. A
// piece that does not wrap is read from the ring in place.
const float* Pan3D::GetDelayBuffer(float position, float delay, float step, float* window, int count,
                                   float* fraction) const {
    const float t = position - delay;
    const float start = std::floor(t);
    *fraction = std::fabs(start - t);
    // The samples the interpolation reads: the span the read position covers, its next sample, and one for the
    // rounding of the 16.16 position.
    int needed = int(std::floor(float(count) * (1.0f - step) + *fraction)) + 3;
    // The copy area starts 512 floats into the work buffer, so no more than the remainder fits.
    if (needed > kWorkFloats - 512) needed = kWorkFloats - 512;
    const int length = int(mRingLength);
    int from = int(start) % length;
    if (from < 0) from += length;
    if (from + needed <= length) return mpRing + from;
    // The window wraps past the ring's end: copied, so the interpolation reads one run.
    const int head = length - from;
    std::memcpy(window, mpRing + from, size_t(head) * sizeof(float));
    std::memcpy(window + head, mpRing, size_t(needed - head) * sizeof(float));
    return window;
}

// Steps through the source in 16.16 fixed point, by 1 - step per output sample, so a shrinking
// delay reads faster. A fraction of 0.75 starts p at 49152, and the first output is about a
// quarter of source[0] plus three quarters of source[1].
void Pan3D::DelayInterpolate(const float* source, float* destination, float fraction, float step, int count) {
    uint32_t p = uint32_t(FToI::Fast(fraction * 65536.0f));
    const uint32_t increment = uint32_t(FToI::Fast((1.0f - step) * 65536.0f));
    for (int i = 0; i < count; ++i) {
        const float w = float(p & 0xFFFFu) * 1.5258e-5f;
        const uint32_t k = p >> 16;
        destination[i] = (1.0f - w) * source[k] + w * source[k + 1];
        p += increment;
    }
}

void Pan3D::Iir2Filter(float* output, const float* input, IIR2Data* f, int count) {
    float x1 = f->x1, x2 = f->x2, y1 = f->y1, y2 = f->y2;
    for (int i = 0; i < count; ++i) {
        const float x = input[i];
        // The tiny constant keeps the feedback terms out of the denormal range when the input
        // falls silent, where arithmetic can become very slow.
        const float y = f->b0 * x + f->b1 * x1 + f->b2 * x2 + 1.0e-18f - f->a1 * y1 - f->a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        output[i] = y;
    }
    // The history goes back into the path, so the next piece continues without a click.
    f->x1 = x1;
    f->x2 = x2;
    f->y1 = y1;
    f->y2 = y2;
}

void Pan3D::DelayInterpolateIIR2(float* filtered, const float* source, float* interpolated, float fraction, float step,
                                 IIR2Data* f, int count) {
    DelayInterpolate(source, interpolated, fraction, step, count);
    Iir2Filter(filtered, interpolated, f, count);
}

void Pan3D::MixPath(PathInfo* path, const float* source, SampleBuffer* destination, int count, int offset) const {
    for (unsigned i = 0; i < mSpeakers; ++i) {
        if (path->speakerState[i] == 0) continue;
        float* out = destination->LockChannel(i) + offset;
        float x = path->gain[i];
        const float step = path->gainStep[i];
        for (int k = 0; k < count; ++k) {
            out[k] += source[k] * x;
            x += step;
        }
        // Storing the reached gain lets one ramp run on over several pieces and frames.
        path->gain[i] = x;
        // Rounding may leave a fading speaker just off zero; less than one step away counts as
        // arrived, and the gain is set to exactly 0.
        if (path->speakerState[i] == 2 && std::fabs(x) < std::fabs(step)) {
            path->speakerState[i] = 0;
            path->gain[i] = 0.0f;
        }
    }
}

int Pan3D::Process(PlugIn* plugIn, Mixer* mixer, bool reset) {
    auto* p = static_cast<Pan3D*>(plugIn);
    p->mGuard.Hold(p);
    // Input is stored in every state, so there is history to read when panning begins. A reset
    // clears the paths afterwards but not this ring.
    p->FeedDelayLine(mixer->GetSrcSampleBuffer()->LockChannel(0));
    if (reset) p->ResetPaths();
    if (p->mState < 2)
        p->ZeroOutput(mixer->GetDstSampleBuffer());
    else
        p->PanOutput(mixer, mixer->GetDstSampleBuffer());
    mixer->SwapBuffers();
    p->mLastState = p->mState;
    return 1;
}

}  // namespace Qel::Audio::Core
