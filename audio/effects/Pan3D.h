// "Pn30": places a mono source in a speaker layout of 2 to 8 channels over one direct path and up to 32 indirect
// paths (reflections). Each path has its own delay (distance), delay rate (Doppler), gain, second-order low-pass
// and direction on the speaker circle; the direct path also has a low-shelf boost. The game describes the scene in
// DSPSettings records sent with event 0: each is copied into the command when it is posted, queued on the mix
// thread, and applied at its due time, every path's delay and speaker gains ramping from the old values to the new
// over the record's transition time. A restarted or switched-off path fades out over 64 samples while its
// replacement fades in. One record is always held back until its successor has arrived.
#pragma once

#include <cstdint>

#include "audio/core/Command.h"
#include "audio/core/PlugIn.h"
#include "audio/effects/EffectParams.h"
#include "audio/plugins/Iir2.h"
#include "audio/plugins/Pan2DKernel.h"

namespace Qel::Audio::Core {

class SampleBuffer;

class Pan3D : public PlugIn {
public:
    static constexpr unsigned kMaxPaths = 32;
    static constexpr int FADE_IN_OUT_SAMPLES = 64;
    static constexpr float MAX_ABS_DELAYDELTA = 0.99f;
    static constexpr int kWorkFloats = 1026;
    static constexpr int kMinDelay = 256;
    static float sDefaultConstructorFrontAngle;
    static float sDefaultConstructorRearAngle;
    static float sDefaultConstructorFarRearAngle;
    static void SetDefaultFrontSpeakerAngle(float degrees) { sDefaultConstructorFrontAngle = degrees; }
    static void SetDefaultRearSpeakerAngle(float degrees) { sDefaultConstructorRearAngle = degrees; }
    static void SetDefaultFarRearSpeakerAngle(float degrees) { sDefaultConstructorFarRearAngle = degrees; }

    enum PathFlags : uint32_t { kRestart = 1, kEnabled = 2 };

    struct Path {
        float angle;      // degrees
        float distance;   // 1 on the speaker circle, less inside, negative on the opposite side
        float gain;       // linear
        float cutoff;     // low-pass, Hz
        float delay;      // seconds
        float delayRate;  // samples of delay change per sample; 0: no Doppler start
        uint32_t flags;   // PathFlags
    };
    struct DSPSettings {
        uint16_t version;  // below 4 the indirect paths' distances are taken as 1
        float transitionTime;
        float levelSpread;
        Path direct;
        float lowShelfGain;
        Path indirect[kMaxPaths];
    };
    struct IIR2Data {
        float x1, x2, y1, y2;
        float a1, a2, b0, b1, b2;
    };
    struct PathInfo {
        IIR2Data lowPass;
        float gainStep[7];
        float gain[7];
        int32_t gainRamp;
        float targetDelay;
        float delay;
        float delayStep;
        int32_t delayRamp;
        uint8_t speakerState[7];  // 0 off, 1 on, 2 fading out
        uint8_t pathState;        // 0 inactive, 1 active, 2 fading out
    };
    struct DirPathInfo {
        PathInfo path;
        Iir2 shelf;
        Iir2::FilterCoefficients shelfCoefficients;
    };
    // Event 0's command: the record travels inside it (a null pointer sends none, and stops the panner).
    struct ApplyCommand {
        CommandHeader mHeader;
        uint32_t mbHasSettings;
        uint32_t mReserved;
        DSPSettings mSettings;
    };

    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool reset);
    static uint32_t ApplyDSPSettingsHandler(void* command);
    static uint32_t StopHandler(void* command);
    void EventEvent(unsigned event, Param* params) override;
    void ReleaseEvent() override;
    ~Pan3D() override = default;

    // Record values as the panner uses them: non-finite numbers become 0, the transition time is held in
    // 0 .. 3600 s (a negative one would leave the frame loop without a due sample to advance to), gains in
    // +-100000 like the attribute, the level spread in 0 .. 1, the shelf gain in 0 .. 1000 and distances in
    // +-1000, so that finite records give finite sound.
    static void SanitizeSettings(DSPSettings* s);
    void ResetDspSettings();
    static uint8_t IncrementIndex(uint8_t i) { return i + 1 > 1 ? 0 : uint8_t(i + 1); }
    static uint8_t FindUnusedIndex(const uint8_t slots[2]);
    uint8_t* GetIndPathActiveSlotInfo() { return reinterpret_cast<uint8_t*>(this) + mActiveSlotOffset; }
    PathInfo* IndirectPath(unsigned slot, unsigned j) { return &mpPaths[slot * mPathCount + j]; }

    void ApplyChanges(Mixer* mixer);
    void SetupDelayParams(PathInfo* path, const Path& record, bool restart);
    static void SetupChannelParams(PathInfo* path, const float* levels, unsigned speakers);
    static void SetupFadeOut(PathInfo* path, unsigned speakers);
    float GetDelayInSamples(float seconds, float sampleRate, bool clamp) const;
    void VbapCoeffCalc(float distance, float angle, float gain, float spread, float* levels) const;
    static void FcToLowPassIir2Coef(IIR2Data* filter, float normalisedFrequency);
    static void GainToLowShelfIir2Coef(Iir2::FilterCoefficients* c, float normalisedFrequency, float gain);

    void FeedDelayLine(const float* source);
    void ResetPaths();
    void ZeroOutput(SampleBuffer* destination);
    void PanOutput(Mixer* mixer, SampleBuffer* destination);
    void Schedule(Mixer* mixer, int remaining);
    void PanPath(PathInfo* path, float* work, int frameStart, SampleBuffer* destination, int count, Iir2* shelf,
                 const Iir2::FilterCoefficients* shelfCoefficients, int offset);
    void DelayPath(PathInfo* path, float* filtered, float* interpolated, float* copy, int frameStart, int count,
                   int offset);
    void MixPath(PathInfo* path, const float* source, SampleBuffer* destination, int count, int offset) const;
    const float* GetDelayBuffer(float position, float delay, float step, float* window, int count,
                                float* fraction) const;
    static void DelayInterpolate(const float* source, float* destination, float fraction, float step, int count);
    static void Iir2Filter(float* output, const float* input, IIR2Data* filter, int count);
    // Both of the above: interpolated samples into one buffer, filtered ones into the other. The rendering runs
    // the two itself.
    static void DelayInterpolateIIR2(float* filtered, const float* source, float* interpolated, float fraction,
                                     float step, IIR2Data* filter, int count);

    Param mAttributes[1];
    Pan2DKernel mKernel;
    float mSampleRate = 0.0f;
    float mReciprocalRate = 0.0f;
    float mMaxDelay = 0.0f;
    uint32_t mMaxDelaySamples = 0;
    void* mpBlock = nullptr;
    float* mpRing = nullptr;
    float* mpWork = nullptr;
    DSPSettings* mpSettings = nullptr;  // three slots
    DirPathInfo* mpDirect = nullptr;    // two records
    PathInfo* mpPaths = nullptr;        // 2N records
    uint32_t mDirectBytes = 0;
    uint32_t mIndirectBytes = 0;
    uint32_t mPathsOffset = 0;
    int32_t mTransitionCounter = 0;
    uint32_t mPathCount = 0;
    uint32_t mRingLength = 0;
    uint32_t mWritePosition = 0;
    uint32_t mSpeakers = 0;
    int32_t mState = 0;
    int32_t mLastState = 0;
    uint16_t mActiveSlotOffset = 0;
    uint8_t mPending[2] = {0, 0};
    uint8_t mDirectSlot = 0;
    uint8_t mWriteIndex = 0;
    uint8_t mReadIndex = 0;
    uint8_t mWrittenSlot[2] = {0, 1};
    uint8_t mAppliedSlot[2] = {0, 1};
    uint8_t mOverwrite = 0;
    AttributeGuard mGuard;
};

}  // namespace Qel::Audio::Core
