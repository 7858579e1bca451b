/*
 * Hands the run-time descriptor of each effect in a fixed list to a plug-in registry. The list
 * holds the addresses of descriptor getters, one for each effect class, and the loop calls a
 * getter only when its turn comes, so registration follows the written order. Nothing is kept here
 * between calls; the result lives in the registry passed in. Making another effect available this
 * way takes its header among the includes and its getter in the list.
 */
#include "audio/effects/EffectPlugIns.h"

#include <initializer_list>

#include "audio/core/PlugInRegistry.h"
#include "audio/effects/AiffWriter.h"
#include "audio/effects/AnalysisPlugIns.h"
#include "audio/effects/ChannelPlugIns.h"
#include "audio/effects/DelayPlugIn.h"
#include "audio/effects/Dynamics.h"
#include "audio/effects/FilterPlugIns.h"
#include "audio/effects/FrequencyShift.h"
#include "audio/effects/HwPlugIns.h"
#include "audio/effects/ModulationPlugIns.h"
#include "audio/effects/Pan3D.h"
#include "audio/effects/RatePlugIns.h"
#include "audio/effects/RemoteSpeaker.h"
#include "audio/effects/ReverbIR1.h"
#include "audio/effects/ReverbModel1.h"
#include "audio/effects/SampleCapture.h"

namespace Qel::Audio::Core {

// The registry must not be null, as it is dereferenced for each entry.
void RegisterEffectPlugIns(PlugInRegistry* registry) {
    // The braces form an initializer_list, which is why that header is included; the array behind
    // it lives until the loop ends, so no separate table is needed.
    for (PlugInDescGetter get : {
             &LowPassButterworth::GetPlugInDescRunTime,
             &HighPassButterworth::GetPlugInDescRunTime,
             &LowPassFir64::GetPlugInDescRunTime,
             &HighPassFir64::GetPlugInDescRunTime,
             &BandPassFir64::GetPlugInDescRunTime,
             &BandPassIir2::GetPlugInDescRunTime,
             &LowShelfIir2::GetPlugInDescRunTime,
             &HighShelfIir2::GetPlugInDescRunTime,
             &PeakingIir2::GetPlugInDescRunTime,
             &Compressor1::GetPlugInDescRunTime,
             &Expander::GetPlugInDescRunTime,
             &Limiter1::GetPlugInDescRunTime,
             &DistortionClip::GetPlugInDescRunTime,
             &Delay::GetPlugInDescRunTime,
             &Chorus::GetPlugInDescRunTime,
             &Flanger::GetPlugInDescRunTime,
             &Vibrato::GetPlugInDescRunTime,
             &FrequencyShiftSsb::GetPlugInDescRunTime,
             &ReverbIR1::GetPlugInDescRunTime,
             &ReverbModel1::GetPlugInDescRunTime,
             &MatrixPanner::GetPlugInDescRunTime,
             &MultiChannelGain::GetPlugInDescRunTime,
             &MapChannels::GetPlugInDescRunTime,
             &Route::GetPlugInDescRunTime,
             &HwFxReturn::GetPlugInDescRunTime,
             &HwGain::GetPlugInDescRunTime,
             &HwPan2D::GetPlugInDescRunTime,
             &Pan3D::GetPlugInDescRunTime,
             &ResampleHQ::GetPlugInDescRunTime,
             &TimeStretch::GetPlugInDescRunTime,
             &BeatDetect::GetPlugInDescRunTime,
             &VuMeter::GetPlugInDescRunTime,
             &SampleCapture::GetPlugInDescRunTime,
             &AiffWriter::GetPlugInDescRunTime,
             &RemoteSpeaker::GetPlugInDescRunTime,
         })
        registry->RegisterPlugInRunTime(get());
}

}  // namespace Qel::Audio::Core
