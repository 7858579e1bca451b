// What the player plug-ins of this folder share: their parameter records and descriptors, and the reading of a
// numeric constructor parameter whatever type its caller gave it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "audio/core/Mixer.h"
#include "audio/core/Param.h"
#include "audio/core/PlugInDesc.h"
#include "audio/core/SampleBuffer.h"

namespace Qel::Audio::Core {

constexpr ParameterDescRunTime PlayerParam(ParameterDirection direction, ParameterType type, uint8_t unit,
                                           double defaultValue, double minimum, double maximum) {
    return {direction, type, unit, Param(defaultValue), minimum, maximum, 0};
}

// A source plug-in's descriptor (type 0), or any other type given.
constexpr PlugInDescRunTime SourceDesc(const char* name, PlugInDescRunTime::GetSizeFunction getSize,
                                       PlugInDescRunTime::CreateInstanceFunction create, const PlugInModule* module,
                                       const ChannelMapPair* maps, ParameterDescRunTime* params,
                                       const EventDescRunTime* events, uint32_t id, uint8_t constructorParams,
                                       uint8_t attributes, uint8_t eventCount, bool variableOutput,
                                       uint8_t type = kPlugInTypeSource) {
    return {name,
            getSize,
            create,
            module,
            maps,
            params,
            events,
            nullptr,
            0,
            nullptr,
            {},
            id,
            type,
            constructorParams,
            attributes,
            eventCount,
            0,
            0,
            uint8_t(variableOutput ? 1 : 0),
            0};
}

// The value of a parameter as its tag says it was stored (an untagged value is a double).
inline double ParamNumber(const Param& p) {
    const uint32_t tag = p.GetTypeInfo();
    if (tag == Param::TagOf(kParameterTypeFloat)) return double(p.GetFloat());
    if (tag == Param::TagOf(kParameterTypeInt32) || tag == Param::TagOf(kParameterTypeBool)) return double(p.GetInt());
    if (tag == Param::TagOf(kParameterTypeUInt)) return double(p.GetUInt());
    if (tag == Param::TagOf(kParameterTypePointer) || tag == Param::TagOf(kParameterTypeString)) return 0.0;
    return p.GetDouble();
}

// A stopped player's last output ramped down to silence over what is left of its declick, at most one frame:
// the ramp goes to the mixer as the player's output. Answers the samples given; `left` and `armed` count down.
inline unsigned DeclickRamp(Mixer* mixer, float* last, uint8_t& left, uint8_t& armed, unsigned frameSize,
                            unsigned channels, unsigned outputChannels, float outputRate) {
    const unsigned n = std::min<unsigned>(left, frameSize);
    SampleBuffer* out = mixer->GetDstSampleBuffer();
    for (unsigned c = 0; c < channels; ++c) {
        float* x = out->LockChannel(c);
        const float step = last[c] / float(left);
        for (unsigned i = 0; i < n; ++i) {
            last[c] -= step;
            x[i] = last[c];
        }
    }
    left = uint8_t(left - n);
    mixer->SwapBuffers();
    mixer->SetSrcNumChannels(int(outputChannels));
    mixer->SetSrcSampleRate(outputRate);
    mixer->SetSrcNumSamples(int(n));
    if (left == 0) armed = 0;
    return n;
}

}  // namespace Qel::Audio::Core
