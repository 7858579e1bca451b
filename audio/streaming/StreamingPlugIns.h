// The player plug-ins of this folder (the generic streamed, packet, sine and hardware-voice players and the
// user-music arbiter), for the programs that use them (tests and tools): the game's start-up registers none.
#pragma once

namespace Qel::Audio::Core {

class PlugInRegistry;

void RegisterStreamingPlugIns(PlugInRegistry* registry);

}  // namespace Qel::Audio::Core
