/*
 * Walks a fixed list of description getters and passes what each one returns to the caller's
 * registry, in list order.
 */
#include "audio/streaming/StreamingPlugIns.h"

#include <initializer_list>

#include "audio/core/PlugInRegistry.h"
#include "audio/streaming/GenericPlayer.h"
#include "audio/streaming/HwPlayer.h"
#include "audio/streaming/PacketPlayer.h"
#include "audio/streaming/SinePlayer.h"

namespace Qel::Audio::Core {

// The registry is used without a null check, so it must already exist.
void RegisterStreamingPlugIns(PlugInRegistry* registry) {
    // Naming the element type lets the braced list deduce; each getter must convert to it.
    for (PlugInDescGetter get : {
             &GenericPlayer::GetPlugInDescRunTime,
             &PacketPlayer::GetPlugInDescRunTime,
             &SinePlayer::GetPlugInDescRunTime,
             &UserMusicArbiter::GetPlugInDescRunTime,
             &HwPlayer::GetPlugInDescRunTime,
         })
        registry->RegisterPlugInRunTime(get());
}

}  // namespace Qel::Audio::Core
