// Plug-ins that route and scale channels: "MtP0" spreads a mono input over 2, 4, 6 or 8 speakers with one gain per
// speaker slot; "MCG0" scales each channel of such a layout by its slot's gain; "MCh0" rebuilds the channel list
// from a map (a source channel or silence per output); "Rou0" copies a block of channels, times a gain, into the
// mix buffer its signal targets while the voice's own signal passes on. Gain changes are ramped over a frame's
// first 64 samples.
#pragma once

#include <cstdint>

#include "audio/core/PlugIn.h"
#include "audio/core/Signal.h"
#include "audio/effects/EffectParams.h"

namespace Qel::Audio::Core {

class MatrixPanner : public PlugIn {
public:
    // The speaker slot of each output channel, per layout (2, 4, 6, 8 outputs); 255 past the layout.
    static const uint8_t sConfigChannelMap[4][8];
    static int LayoutIndex(unsigned outputs) { return outputs == 2 ? 0 : outputs == 4 ? 1 : outputs == 6 ? 2 : 3; }

    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool reset);

    Param mAttributes[8];
    float mCurrentGain[8] = {};
    uint8_t mLayout = 0;
    AttributeGuard mGuard;
};

class MultiChannelGain : public PlugIn {
public:
    // The slot of the channel in the layout, or 0 for a channel or layout outside the table.
    static int GetChannelGain(unsigned channel, unsigned channels);

    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool reset);

    Param mAttributes[8];
    float mCurrentGain[8] = {};
    AttributeGuard mGuard;
};

class MapChannels : public PlugIn {
public:
    static constexpr unsigned kMaxChannels = 64;

    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int PreProcess(PlugIn* p, Mixer* mixer, bool flag, int count);
    static int Process(PlugIn* p, Mixer* mixer, bool flag);
    // The source channel (or -1) of each output channel, after the record.
    const int8_t* GetMap() const { return reinterpret_cast<const int8_t*>(this) + mMapOffset; }

    uint16_t mMapOffset = 0;
};

class Route : public PlugIn {
public:
    enum SilencedState : int { kStillSilenced = 0, kJustSilenced = 1, kStillAudible = 2, kJustAudible = 3 };

    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool reset);
    static void OnSignalDisconnect(PlugIn* p, Signal* signal);
    void AttributeCallback(int index, Param* value);
    void ClipChannelRouting(unsigned* source, unsigned* target, unsigned* count);
    int GetSilencedState();

    Param mAttributes[4];
    Signal mSignals[1];
    float mDeclick[8] = {};
    float mLastGain = 1.0f;
    bool mbResetPending = false;
    bool mbSilenced = false;
    AttributeGuard mGuard;
};

}  // namespace Qel::Audio::Core
