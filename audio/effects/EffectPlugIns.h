// The effect plug-ins of this folder, for the programs that use them (tests and tools): the game's start-up
// registers none of them.
#pragma once

namespace Qel::Audio::Core {

class PlugInRegistry;

void RegisterEffectPlugIns(PlugInRegistry* registry);

}  // namespace Qel::Audio::Core
