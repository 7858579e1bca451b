/*
 * Remixes a pass of samples when the source's channel count differs from the count this plug-in
 * puts out, and otherwise leaves the mixer's buffers alone. The demand for samples goes to the
 * source unchanged, since remixing channels does not alter their length. The result is written to
 * the destination buffer, which a swap then makes the source for the next plug-in.
 */
#include "audio/plugins/Rechannel.h"

#include <algorithm>

#include "audio/core/Mixer.h"
#include "audio/plugins/MixPrimitives.h"

namespace Qel::Audio::Core {

const PlugInModule Rechannel::sPlugInModule = {0, &Rechannel::PreProcess, &Rechannel::Process};
const ChannelMapPair Rechannel::sChannelMaps[] = {{kChannelMapAny, kChannelMapStandard}, {kChannelMapEnd, 0}};
PlugInDescRunTime Rechannel::sPlugInDescRunTime = {"Rechannel",
                                                   &Rechannel::GetSize,
                                                   &Rechannel::CreateInstance,
                                                   &sPlugInModule,
                                                   sChannelMaps,
                                                   nullptr,
                                                   nullptr,
                                                   nullptr,
                                                   0,
                                                   nullptr,
                                                   {},
                                                   MakeId("Rch0"),
                                                   kPlugInTypeChannelMapper,
                                                   0,
                                                   0,
                                                   0,
                                                   0,
                                                   1,
                                                   0,
                                                   0};

PlugInDescRunTime* Rechannel::GetPlugInDescRunTime() {
    return &sPlugInDescRunTime;
}

uint32_t Rechannel::GetSize(const PlugInConfig1*) {
    return sizeof(Rechannel);
}

bool Rechannel::CreateInstance(PlugIn* memory, const Param*) {
    Initialize(PlugInMemory<Rechannel>(memory), 0, 0, nullptr);
    return true;
}

int Rechannel::PreProcess(PlugIn*, Mixer*, bool, int requested) {
    return requested;
}

int Rechannel::Process(PlugIn* p, Mixer* mixer, bool) {
    const int n = mixer->GetSrcNumSamples();
    const int c = mixer->GetSrcNumChannels();
    // An empty pass still tells the plug-in how many channels the source has.
    if (n == 0) p->SetInputChannels(static_cast<uint8_t>(c));
    const unsigned out = p->GetOutputChannels();
    // With equal counts there is nothing to convert, so neither a copy nor a swap is made.
    if (out == static_cast<unsigned>(c)) return 1;
    if (n != 0) {
        const float* source[8];
        float* destination[8];
        // The pointer array has 8 entries, and the clipped count is also what the remix receives,
        // so it reads no pointer that was not filled in. A mono source in a 2-channel voice gives
        // one source pointer and two destinations.
        const unsigned sc = static_cast<unsigned>(std::min(c, 8));
        for (unsigned i = 0; i < sc; ++i) source[i] = mixer->GetSrcSampleBuffer()->LockChannel(i);
        for (unsigned i = 0; i < out && i < 8; ++i) destination[i] = mixer->GetDstSampleBuffer()->LockChannel(i);
        ReChannelGainWrite(destination, source, 1.0f, out, sc, n);
    }
    // An empty pass swaps too and reports the new channel count, so later plug-ins see the same
    // layout whether or not samples came.
    mixer->SwapBuffers();
    mixer->SetSrcNumChannels(static_cast<int>(out));
    return 1;
}

}  // namespace Qel::Audio::Core
