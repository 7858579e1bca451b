// The mixer: runs the plug-ins of a range of active voices for one frame of 256 samples. A mix job constructs it in
// memory its parameters provide and calls Execute. Within a voice one frame is handed from plug-in to plug-in
// through a pair of ping-pong sample buffers; the input stage (the plug-ins up to the last of types 0 to 3) may
// produce fewer than 256 samples per pass, so the mixer asks it backwards how much input each needs (PreProcess),
// runs it forwards (Process) and repeats until the frame is gathered. When a source ends, silence is fed through the
// chain for as long as the voice's decay lasts. Nothing allocates during a frame.
//
// Runs on the thread of its mix job (the audio thread in this program) and takes no lock.
#pragma once

#include <cstdint>

#include "audio/core/PlugInDesc.h"
#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"

namespace Qel::Audio::Core {

class Voice;
struct PlugInLocationDesc;

struct MixerExecuteReturns {
    uint32_t mCpuTicks;
};

// One record per mix job, filled by the output stage's scheduling.
struct alignas(16) MixerExecuteParams {
    double mTime;
    VoiceListNode* mpVoiceListNodes;
    MixerExecuteReturns* mpReturns;
    void* mpMixer;
    void* mpSampleBuffers;
    uint32_t mSampleStorageSize;
    uint32_t mSampleHeaderSize;
    float mSampleRate;
    uint32_t mMaxChannels;
    uint16_t mNumVoices;
    uint16_t mFirstVoice;
    uint16_t mProcessingStage;
    uint16_t mJobIndex;
    uint8_t mbDebugFeature;
    uint8_t mbSoloActive;
};

class Mixer {
public:
    static constexpr int kFrameSamples = 256;
    static constexpr unsigned kScratchBytes = 30720;

    explicit Mixer(MixerExecuteParams* params);
    ~Mixer();

    void SetSystem(System* system) { mpSystem = system; }
    // The result of the last voice: 1 when its chain ran, 0 when it stopped.
    int Execute(MixerExecuteParams* params);
    int ProcessInputPlugIns(const PlugInLocationDesc* locations, VoiceListNode* node, Voice* voice);
    int HandleInactiveSourcePlugIn(Voice* voice, PlugIn* plugIn, int samples);
    VoiceListNode* GetNextVoiceListNode(int index, int) const { return &mpParams->mpVoiceListNodes[index]; }
    Voice* LoadVoice(VoiceListNode* node) const { return node->mpVoice; }
    void SaveVoice(VoiceListNode*) const {}  // Voices stay in shared memory: nothing to write back.
    const PlugInModule* LoadPlugIn(const PlugInLocationDesc* location, PlugIn*) const;

    SampleBuffer* GetSrcSampleBuffer() const { return mpSource; }
    SampleBuffer* GetDstSampleBuffer() const { return mpDestination; }
    void SwapBuffers() {
        SampleBuffer* t = mpSource;
        mpSource = mpDestination;
        mpDestination = t;
    }
    int GetSrcNumSamples() const { return mSourceSamples; }
    void SetSrcNumSamples(int n) { mSourceSamples = n; }
    int GetSrcNumChannels() const { return mSourceChannels; }
    void SetSrcNumChannels(int n) { mSourceChannels = static_cast<uint8_t>(n); }
    float GetSrcSampleRate() const { return mSourceRate; }
    void SetSrcSampleRate(float r) { mSourceRate = r; }
    float GetPitch() const { return mPitch; }
    void SetPitch(float p) { mPitch = p; }
    void ScalePitch(float f) { mPitch *= f; }
    double GetTime() const { return mTime; }
    float GetMixerSampleRate() const { return mpParams->mSampleRate; }
    StackAllocator* GetStackAllocator() { return &mStack; }
    System* GetSystem() const { return mpSystem; }
    uint32_t GetTotalCycles() const { return mTotalCycles; }

    // Sizes of the memory a mix job gives one mixer: one sample-data block and one header block, three of each.
    static uint32_t SampleBlockSize(uint32_t maxChannels) {
        return SampleBuffer::CalculateStorageSize(maxChannels, kFrameSamples);
    }
    static uint32_t HeaderBlockSize() { return (sizeof(SampleBuffer) + 15u) & ~15u; }

private:
    char* mpMemory[6];
    StackAllocator mStack;
    alignas(128) char mScratch[kScratchBytes];
    double mTime;
    System* mpSystem;
    SampleBuffer* mpSource;
    SampleBuffer* mpDestination;
    SampleBuffer* mpAccumulation;
    MixerExecuteParams* mpParams;
    uint32_t mTotalCycles;
    int mSourceSamples;
    float mSourceRate;
    float mPitch;
    uint8_t mSourceChannels;
};

}  // namespace Qel::Audio::Core
