// Runs the mixer over a System's active voices the way a mix job does: one MixerExecuteParams record, memory for
// the mixer object and its sample buffers, one Execute per frame. The caller drains commands between frames.
#pragma once

#include <cstdlib>
#include <new>

#include "audio/core/Mixer.h"
#include "audio/core/System.h"
#include "audio/core/Voice.h"

namespace QvTest {

class MixHarness {
public:
    explicit MixHarness(Qel::Audio::Core::System* system) : mSystem(system) {
        using namespace Qel::Audio::Core;
        const uint32_t channels = system->GetMaxChannels();
        mSampleBlock = Mixer::SampleBlockSize(channels);
        mHeaderBlock = Mixer::HeaderBlockSize();
        mSamples = std::aligned_alloc(128, RoundUp(3 * mSampleBlock + 3 * mHeaderBlock, 128));
        mMixerMemory = std::aligned_alloc(128, RoundUp(sizeof(Mixer), 128));
    }
    ~MixHarness() {
        std::free(mSamples);
        std::free(mMixerMemory);
    }
    MixHarness(const MixHarness&) = delete;
    MixHarness& operator=(const MixHarness&) = delete;

    // Sorts the voices when the list changed, then mixes every active voice once; the last voice's result.
    int Frame() {
        using namespace Qel::Audio::Core;
        if (mSystem->GetActiveVoiceListChanged()) {
            mSystem->SetVoiceProcessingStages();
            mSystem->ClearActiveVoiceListChangedFlag();
        }
        MixerExecuteParams p{};
        p.mTime = mSystem->GetTime();
        p.mpVoiceListNodes = mSystem->GetVoiceListNodes();
        p.mpReturns = &mReturns;
        p.mpMixer = mMixerMemory;
        p.mpSampleBuffers = mSamples;
        p.mSampleStorageSize = mSampleBlock;
        p.mSampleHeaderSize = mHeaderBlock;
        p.mSampleRate = mSystem->GetMixerSampleRate();
        p.mMaxChannels = mSystem->GetMaxChannels();
        p.mNumVoices = mSystem->GetNumActiveVoices();
        p.mFirstVoice = 0;
        mMixer = new (mMixerMemory) Mixer(&p);
        mMixer->SetSystem(mSystem);
        const int result = mMixer->Execute(&p);
        mSystem->AdvanceTime();
        return result;
    }
    Qel::Audio::Core::Mixer* GetMixer() const { return mMixer; }

private:
    static size_t RoundUp(size_t n, size_t a) { return (n + a - 1) / a * a; }

    Qel::Audio::Core::System* mSystem;
    uint32_t mSampleBlock = 0;
    uint32_t mHeaderBlock = 0;
    void* mSamples = nullptr;
    void* mMixerMemory = nullptr;
    Qel::Audio::Core::Mixer* mMixer = nullptr;
    Qel::Audio::Core::MixerExecuteReturns mReturns{};
};

}  // namespace QvTest
