/*
 * Fills eight slots of the standard plug-in set, giving each the function that returns a plug-in's
 * descriptor.
 */
#include "audio/plugins/StandardPlugIns.h"

#include "audio/core/PlugInRegistry.h"
#include "audio/plugins/Gain.h"
#include "audio/plugins/IirPlugIns.h"
#include "audio/plugins/Pan2D1.h"
#include "audio/plugins/Rechannel.h"
#include "audio/plugins/Resample.h"
#include "audio/plugins/Send.h"
#include "audio/plugins/SubMix.h"

namespace Qel::Audio::Core {

// Has to run before the registry registers the standard set, which takes its plug-ins from these
// slots. What is passed is the address of each accessor, not its result, so no descriptor is
// fetched here. A further plug-in needs its own slot value and a line here.
void InstallVoicePlugIns() {
    InstallStandardPlugIn(StandardPlugIn::kGain, &Gain::GetPlugInDescRunTime);
    InstallStandardPlugIn(StandardPlugIn::kHighPassIir2, &HighPassIir2::GetPlugInDescRunTime);
    InstallStandardPlugIn(StandardPlugIn::kLowPassIir2, &LowPassIir2::GetPlugInDescRunTime);
    InstallStandardPlugIn(StandardPlugIn::kPan2D1, &Pan2D1::GetPlugInDescRunTime);
    InstallStandardPlugIn(StandardPlugIn::kRechannel, &Rechannel::GetPlugInDescRunTime);
    InstallStandardPlugIn(StandardPlugIn::kResample, &Resample::GetPlugInDescRunTime);
    InstallStandardPlugIn(StandardPlugIn::kSend, &Send::GetPlugInDescRunTime);
    InstallStandardPlugIn(StandardPlugIn::kSubMix, &SubMix::GetPlugInDescRunTime);
}

}  // namespace Qel::Audio::Core
