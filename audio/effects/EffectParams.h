// What every effect plug-in of this folder does with its parameters before it uses them: each attribute, count or
// index is held inside its descriptor's range, and a NaN or infinite value leaves the value in force. The voice
// hands attributes over unchecked, and a count past its array or a NaN cut-off would otherwise reach the engines.
#pragma once

#include <cstdint>

#include "audio/core/Param.h"
#include "audio/core/PlugInDesc.h"

namespace Qel::Audio::Core {

class PlugIn;

// An input parameter record of a descriptor table (unit code: the byte the library carries and does not read).
constexpr ParameterDescRunTime FloatParam(uint8_t unit, double defaultValue, double minimum, double maximum) {
    return {kParameterDirectionInput, kParameterTypeFloat, unit, Param(defaultValue), minimum, maximum, 0};
}
constexpr ParameterDescRunTime TypedParam(ParameterType type, uint8_t unit, double defaultValue, double minimum,
                                          double maximum) {
    return {kParameterDirectionInput, type, unit, Param(defaultValue), minimum, maximum, 0};
}

// An effect's descriptor (type 4, no events, no platforms list).
constexpr PlugInDescRunTime EffectDesc(const char* name, PlugInDescRunTime::GetSizeFunction getSize,
                                       PlugInDescRunTime::CreateInstanceFunction create, const PlugInModule* module,
                                       const ChannelMapPair* maps, ParameterDescRunTime* params,
                                       const SignalDescRunTime* signals, uint32_t id, uint8_t constructorParams,
                                       uint8_t attributes, uint8_t signalCount) {
    return {name,
            getSize,
            create,
            module,
            maps,
            params,
            nullptr,
            signals,
            0,
            nullptr,
            {},
            id,
            kPlugInTypeEffect,
            constructorParams,
            attributes,
            0,
            signalCount,
            0,
            0,
            0};
}

// Any standard layout of 1, 2, 4, 6 or 8 channels in, as many out.
inline constexpr ChannelMapPair kSameChannelsMap[] = {{kChannelMapStandard, kChannelMapSameAsInput},
                                                      {kChannelMapEnd, 0}};

// The values in force of up to 8 attributes; the plug-in keeps one and runs Hold at the top of each frame.
struct AttributeGuard {
    static constexpr unsigned kMax = 8;

    // Takes the attributes as they are after creation (the descriptor's defaults).
    void Init(const PlugIn* plugIn);
    // Writes every attribute back held in its range: floats out of range are clamped, NaN and infinities replaced
    // by the value in force; integers are clamped; booleans are left.
    void Hold(PlugIn* plugIn);

    float mInForce[kMax] = {};
};

// The constructor parameters: the given ones, or the descriptor's defaults where none are given, each held in its
// range (a NaN or infinite float takes the default).
void ReadConstructorParams(const PlugIn* plugIn, const Param* given, Param* out, unsigned count);

}  // namespace Qel::Audio::Core
