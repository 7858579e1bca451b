// A System driven frame by frame, with no output threads: one voice of a source that plays the frames it is
// handed, the effect plug-ins asked for, and a sink that keeps every output frame. audio-fx runs on it, and the
// effect tests use it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/core/Param.h"
#include "audio/core/PlugIn.h"
#include "audio/core/System.h"
#include "audio/core/Voice.h"
#include "runtime/allocator/ICoreAllocator.h"

namespace QvFx {

using namespace Qel::Audio::Core;

struct FxSlot {
    uint32_t id = 0;
    std::vector<Param> ctor;      // empty: the descriptor's defaults
    unsigned outputChannels = 0;  // 0: as many as come in
};

class FxRig {
public:
    static constexpr int kFrame = 256;

    // The System over the allocator at the rate, with the effect plug-ins and the rig's own registered.
    FxRig(Qel::Allocator::ICoreAllocator* allocator, float rate, unsigned channels);
    ~FxRig();
    FxRig(const FxRig&) = delete;
    FxRig& operator=(const FxRig&) = delete;

    bool Ok() const { return mSystem != nullptr; }
    // The voice of source, the slots in order and the sink; false (with nothing left behind) when the voice could
    // not be created or an id is not registered.
    bool Build(const std::vector<FxSlot>& slots);
    // The same with a source plug-in of its own in place of the rig's frame source (Frame's input is then unused);
    // the source is Source(), the slots Fx(0) on.
    bool BuildWithSource(const FxSlot& source, const std::vector<FxSlot>& slots);
    PlugIn* Source() const;
    PlugIn* Fx(unsigned i) const;
    unsigned FxCount() const { return mFxCount; }
    Voice* GetVoice() const { return mVoice; }
    System* GetSystem() const { return mSystem; }

    // Runs the commands and timers, then mixes one frame of input (the channels one after the other, 256 samples
    // each; null: silence) and appends the sink's frame to Output.
    void Frame(const float* input);
    // After Build: the source plays the channels as one stream instead, handing each pass as many samples as the
    // chain asks for (so that rate converters and stretchers take input at their own pace), labelled with
    // sourceRate (0: the mixer's rate); silence past the end. Null returns to frame by frame.
    void SetStream(const std::vector<std::vector<float>>* channels, float sourceRate = 0.0f);
    // Samples of each channel the stream has handed out.
    size_t StreamPosition() const;
    // The command drain alone (what runs before each frame).
    void Drain();
    // Mixing alone.
    void Mix(const float* input);
    // Posted as commands (System lock held), executed at the next drain.
    bool SetAttribute(unsigned fx, int index, double value);
    // Releases the voice now (through its command and a drain).
    void ReleaseVoice();

    const std::vector<float>& Output(unsigned channel) const { return mOutput[channel]; }
    void ClearOutput();
    unsigned Channels() const { return mChannels; }

    // A further voice the caller builds from the rig's source (the System lock is taken here): the frames it plays
    // are set with SetSourceFrame. Released with the rig.
    Voice* AddVoice(const std::vector<PlugInConfig1>& configs);
    static void SetSourceFrame(Voice* voice, const float* frame);
    // Makes plug-in index of the voice, a sink of the rig, keep its frames in outputs[0 .. 7].
    static void SetSinkOutput(Voice* voice, unsigned index, std::vector<float>* outputs);

    // The rig's frame source and the sink, exposed for their descriptors.
    static PlugInDescRunTime* SourceDesc();
    static PlugInDescRunTime* SinkDesc();

private:
    struct Harness;
    System* mSystem = nullptr;
    Voice* mVoice = nullptr;
    std::vector<Voice*> mOthers;
    Harness* mHarness = nullptr;
    bool mOwnSource = false;
    unsigned mChannels = 1;
    unsigned mFxCount = 0;
    std::vector<float> mOutput[8];
};

}  // namespace QvFx
