/*
 * Execute lays three sample buffers over the job's memory, then takes each voice through up to two
 * stages. ProcessInputPlugIns gathers 256 samples, in one pass or several, and leaves them in
 * mpSource, from where the remaining plug-ins carry on. In both stages a plug-in that returns 0
 * goes to HandleInactiveSourcePlugIn, which either substitutes silence and returns 1 or ends the
 * chain with 0. The tail and processed counts live in the voice, so they carry over from frame to
 * frame.
 */
#include "audio/core/Mixer.h"

#include <algorithm>
#include <cstring>

#include "audio/core/PlugIn.h"
#include "audio/core/Voice.h"

namespace Qel::Audio::Core {

Mixer::Mixer(MixerExecuteParams* p)
    : mTime(0.0),
      mpSystem(nullptr),
      mpSource(nullptr),
      mpDestination(nullptr),
      mpAccumulation(nullptr),
      mpParams(p),
      mTotalCycles(0),
      mSourceSamples(0),
      mSourceRate(0.0f),
      mPitch(1.0f),
      mSourceChannels(0) {
    // With storage size S and header size H, the sample blocks start at 0, S and 2S and the
    // headers at 3S, 3S + H and 3S + 2H, so the job's memory must hold 3S + 3H bytes.
    char* m0 = static_cast<char*>(p->mpSampleBuffers);
    mpMemory[0] = m0;
    mpMemory[1] = m0 + p->mSampleStorageSize;
    mpMemory[2] = m0 + 2 * p->mSampleStorageSize;
    mpMemory[3] = m0 + 3 * p->mSampleStorageSize;
    mpMemory[4] = mpMemory[3] + p->mSampleHeaderSize;
    mpMemory[5] = mpMemory[4] + p->mSampleHeaderSize;
    mStack.Init(mScratch, mScratch + kScratchBytes);
}

// The sample memory came with the job's parameters, so nothing is freed here.
Mixer::~Mixer() {
    mpSystem = nullptr;
    mpParams = nullptr;
}

const PlugInModule* Mixer::LoadPlugIn(const PlugInLocationDesc* location, PlugIn*) const {
    return location->mpModule;
}

int Mixer::Execute(MixerExecuteParams* p) {
    const uint32_t c0 = System::GetCpuCycleMasked(System::kCyclesTotals);
    mpParams = p;
    SampleBuffer* buffers[3];
    // Rebuilding the buffers on each call also puts the three roles back on their own blocks,
    // whatever swaps the last call ended with.
    for (int k = 0; k < 3; ++k)
        buffers[k] =
            SampleBuffer::CreateInstance(p->mMaxChannels, 8, kFrameSamples, mpMemory[3 + k], mpMemory[k], mpSystem);
    mpSource = buffers[0];
    mpDestination = buffers[1];
    mpAccumulation = buffers[2];
    int result = 0;
    for (int i = p->mFirstVoice; i < p->mFirstVoice + p->mNumVoices; ++i) {
        VoiceListNode* node = GetNextVoiceListNode(i, p->mFirstVoice);
        const uint32_t v0 = System::GetCpuCycleMasked(System::kCyclesMixer);
        Voice* voice = LoadVoice(node);
        const PlugInLocationDesc* locations = voice->GetPlugInLocations();
        // ScalePitch multiplies into mPitch, so without this reset one voice's factors would carry
        // into the next.
        mPitch = 1.0f;
        voice->UpdateSilencedState(p->mbSoloActive != 0);
        unsigned j = 0;
        if (voice->GetSourceIndex() != Voice::kNoSource) {
            mTime = p->mTime;
            result = ProcessInputPlugIns(locations, node, voice);
            j = voice->GetSourceIndex() + 1u;
        } else {
            result = 1;
        }
        // The input stage moved mTime forward pass by pass; the remaining plug-ins see the start
        // of the frame again.
        mTime = p->mTime;
        if (result == 1) {
            for (; j < voice->GetPlugInCount(); ++j) {
                const uint32_t pc = System::GetCpuCycleMasked(System::kCyclesPlugIns);
                PlugIn* plugIn = voice->GetPlugIn(j);
                if (plugIn->GetSkip()) {
                    plugIn->SetCycleCount(System::GetCpuCycleMasked(System::kCyclesPlugIns) - pc);
                    continue;
                }
                const PlugInModule* module = LoadPlugIn(&locations[j], plugIn);
                result = PlugInModule::Process(module, plugIn, this, voice->mProcessedCount < j);
                if (result == 0) {
                    result = HandleInactiveSourcePlugIn(voice, plugIn, kFrameSamples);
                    if (result == 0) break;
                } else if (j == 0) {
                    voice->mTailCount = 0.0f;
                }
                plugIn->SetCycleCount(System::GetCpuCycleMasked(System::kCyclesPlugIns) - pc);
            }
            // Plug-ins whose index is above this count get true as their last Process argument. A
            // stopped voice has the count back at 0, so its plug-ins from index 1 up get true when
            // it runs again.
            if (result == 1) voice->mProcessedCount = static_cast<uint8_t>(voice->GetPlugInCount());
        }
        voice->mMixerCpuTicks = System::GetCpuCycleMasked(System::kCyclesMixer) - v0;
        voice->GetCpuEstimate().Average(static_cast<float>(voice->mMixerCpuTicks));
        SaveVoice(node);
    }
    mTotalCycles = System::GetCpuCycleMasked(System::kCyclesTotals) - c0;
    if (p->mpReturns) p->mpReturns->mCpuTicks = mTotalCycles;
    return result;
}

int Mixer::ProcessInputPlugIns(const PlugInLocationDesc* locations, VoiceListNode*, Voice* voice) {
    const unsigned s = voice->GetSourceIndex();
    int produced = 0;
    int lastChannels = 0;
    float lastRate = 0.0f;
    int pass = 0;
    bool direct = false;
    int result = 0;
    while (produced < kFrameSamples) {
        mPitch = 1.0f;
        int request = kFrameSamples - produced;
        int firstRequest = 0;
        // Walks from the last input plug-in to the first, turning the output wanted into the input
        // needed. If 256 samples are wanted and plug-in 1 needs 128 for them, plug-in 0 is asked
        // for 128. A need above 256 is cut to one buffer's length, and later passes make up any
        // shortfall. Afterwards firstRequest holds what plug-in 0 was asked to deliver.
        for (int j = static_cast<int>(s); j >= 0; --j) {
            const uint32_t pc = System::GetCpuCycleMasked(System::kCyclesPlugIns);
            PlugIn* plugIn = voice->GetPlugIn(static_cast<unsigned>(j));
            const PlugInModule* module = LoadPlugIn(&locations[j], plugIn);
            firstRequest = request;
            request = std::min(PlugInModule::PreProcess(module, plugIn, this, voice->mProcessedCount < j, request),
                               kFrameSamples);
            const uint32_t spent = System::GetCpuCycleMasked(System::kCyclesPlugIns) - pc;
            // The first pass overwrites last frame's count; later passes add, so the count covers
            // the whole frame.
            plugIn->SetCycleCount(pass == 0 ? spent : plugIn->GetCycleCount() + spent);
        }
        for (unsigned j = 0; j <= s; ++j) {
            const uint32_t pc = System::GetCpuCycleMasked(System::kCyclesPlugIns);
            PlugIn* plugIn = voice->GetPlugIn(j);
            const PlugInModule* module = LoadPlugIn(&locations[j], plugIn);
            result = PlugInModule::Process(module, plugIn, this, voice->mProcessedCount < j);
            // During a tail, a first plug-in that was asked for 0 samples may still return 1.
            // Counting that as output would reset mTailCount and start the tail again.
            const bool inactive = result == 0 || (j == 0 && voice->mTailCount > 0.0f && firstRequest == 0);
            if (inactive) {
                result = HandleInactiveSourcePlugIn(voice, plugIn, firstRequest);
                if (result == 0) {
                    plugIn->SetCycleCount(plugIn->GetCycleCount() +
                                          (System::GetCpuCycleMasked(System::kCyclesPlugIns) - pc));
                    break;
                }
            } else if (j == 0) {
                voice->mTailCount = 0.0f;
            }
            plugIn->SetCycleCount(plugIn->GetCycleCount() + (System::GetCpuCycleMasked(System::kCyclesPlugIns) - pc));
        }
        ++pass;
        if (result == 1) {
            // A pass never fills more than the frame has left (a resampler's pass at a rate change can deliver more
            // than was asked of it).
            const int n = std::min(mSourceSamples, kFrameSamples - produced);
            const int c = mSourceChannels;
            // A first pass that fills the whole frame already lies in mpSource, so the copies
            // through the accumulation buffer are skipped. Otherwise passes of 200 and 60 samples
            // are joined as 200 and 56.
            if (produced == 0 && n == kFrameSamples) direct = true;
            if (n != 0) {
                if (!direct) {
                    for (int ch = 0; ch < c; ++ch)
                        std::memcpy(mpAccumulation->LockChannel(ch) + produced, mpSource->LockChannel(ch),
                                    size_t(n) * sizeof(float));
                }
                lastRate = mSourceRate;
                lastChannels = c;
                mTime += static_cast<double>(static_cast<float>(n) / GetMixerSampleRate());
            }
            produced += n;
        } else {
            // The chain ended after part of the frame was gathered: the rest becomes silence and
            // the voice still counts as running. Channels and rate come from the last pass that
            // delivered samples, since the failed pass may have changed them.
            if (produced > 0) {
                for (int ch = 0; ch < lastChannels; ++ch)
                    std::memset(mpAccumulation->LockChannel(ch) + produced, 0,
                                size_t(kFrameSamples - produced) * sizeof(float));
                mSourceChannels = static_cast<uint8_t>(lastChannels);
                mSourceRate = lastRate;
                result = 1;
            }
            produced = kFrameSamples;
        }
    }
    // The plug-ins swap source and destination as they run, so the passes are collected in a third
    // buffer. The finished frame is copied to the destination and swapped in, because the next
    // stage reads mpSource.
    if (!direct) {
        for (int ch = 0; ch < mSourceChannels; ++ch)
            std::memcpy(mpDestination->LockChannel(ch), mpAccumulation->LockChannel(ch), kFrameSamples * sizeof(float));
        SwapBuffers();
    }
    mSourceSamples = kFrameSamples;
    return result;
}

int Mixer::HandleInactiveSourcePlugIn(Voice* voice, PlugIn* plugIn, int samples) {
    // The target only grows here, so a decay that shrinks during a tail does not cut it short.
    // With a target of 600 and 256 samples a call, the count goes 0, 256, 512, 768: three calls
    // give silence and the fourth returns 0. A target of 0 stops at once.
    if (voice->mDecayTarget < voice->GetDecayInSamples()) voice->mDecayTarget = voice->GetDecayInSamples();
    if (voice->mTailCount >= voice->mDecayTarget) {
        voice->mProcessedCount = 0;
        return 0;
    }
    voice->mTailCount += static_cast<float>(samples);
    for (unsigned ch = 0; ch < plugIn->GetOutputChannels(); ++ch)
        std::memset(mpSource->LockChannel(ch), 0, size_t(samples) * sizeof(float));
    mSourceSamples = samples;
    return 1;
}

}  // namespace Qel::Audio::Core
