/*
 * Takes the audio engine's cycle count from Stopwatch, truncated to 32 bits.
 */
#include "audio/core/Utility.h"

#include "runtime/stdc/Stopwatch.h"

namespace Qel::Audio::Core {

uint32_t GetCpuCycle() {
    return static_cast<uint32_t>(Qel::StdC::Stopwatch::GetCPUCycle());
}

}  // namespace Qel::Audio::Core
