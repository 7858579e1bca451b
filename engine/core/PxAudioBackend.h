#pragma once
// The door through which the engine's sound code reaches the audio engine: the facade's voice calls, behind an
// interface so that tests can put a recording engine in its place. The default backend is the facade itself,
// which does nothing (null voices, play id 0) until the application has started it.

#include <cstdint>

#include "audio/facade/QelAudioCoreWrapper.h"

namespace pellix {

class PxAudioBackend {
public:
    using Voice = Qel::Audio::Core::Voice;
    virtual ~PxAudioBackend() = default;

    virtual Voice* createVoice() = 0;
    // The play id, 0 when nothing plays.
    virtual float play(Voice* voice, const Qel::Audio::SoundData* sound) = 0;
    // Stops the voice and lets it go.
    virtual void stop(Voice* voice) = 0;
    virtual bool isPlaying(Voice* voice, float playId) = 0;
    virtual void setVolume(Voice* voice, float volume) = 0;
    // Releases the voices whose sounds have ended.
    virtual void update() = 0;
    // Whether the engine has let go of a voice that was stopped or released, so that the bytes it played may be
    // freed. mark is the caller's memory for this voice, 0 at first.
    virtual bool hasLetGo(Voice* voice, uint32_t& mark) = 0;

    // The backend in use (the facade's unless one was set); set(nullptr) returns to the facade.
    static PxAudioBackend& get();
    static void set(PxAudioBackend* backend);
    // The facade's backend, for a backend that passes calls on to it.
    static PxAudioBackend& facade();
};

}  // namespace pellix
