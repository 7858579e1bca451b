// The voice plug-ins of this layer in the standard run-time set: installs their descriptors so that
// PlugInRegistry::RegisterStandardRunTimePlugIns registers them (the Dac and the players come from their own
// layers). Pause and GainFader are not in the standard set; the facade registers them itself.
#pragma once

namespace Qel::Audio::Core {

void InstallVoicePlugIns();

}  // namespace Qel::Audio::Core
