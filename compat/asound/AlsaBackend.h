// The ALSA side of the playback channel, behind names of its own: this header and its unit are the only places
// that see ALSA's library, whose exported names overlap those of Asound.h.
#pragma once

#include <cstddef>

namespace Qel::AsoundAlsa {

struct Stream;

enum class State : int { kOpen, kSetup, kPrepared, kRunning, kUnderrun, kSuspended, kLost };

// 0 with *stream set, or a negative errno value; *message gets ALSA's text for a failure.
int Open(Stream** stream, const char* name, const char** message);
void Close(Stream* stream);
// Interleaved S16_LE, blocking, periods of periodFrames, the buffer periods x periodFrames.
int Configure(Stream* stream, unsigned rate, unsigned channels, unsigned periodFrames, unsigned periods,
              const char** message);
int Prepare(Stream* stream);
// Frames written, or a negative errno value (-EPIPE: underrun, -ESTRPIPE: suspended).
long Write(Stream* stream, const void* frames, unsigned long count);
State GetState(Stream* stream);

}  // namespace Qel::AsoundAlsa
