#pragma once
// The game's fixed table of sound assets: 34 effects read whole into memory at start-up, and three music tracks
// read on demand, one at a time. Each slot also keeps the voice that plays it and the id of its last play.
//
// A music track's bytes are read by the audio thread while its voice plays, and stopping a voice is only a
// command to that thread: a track that is replaced or unloaded is therefore kept until the audio engine has let go
// of every voice that played it (ReleaseRetired, run after the facade's update).

#include <cstdint>
#include <vector>

#include "audio/facade/QelAudioCoreWrapper.h"

namespace Qel::Allocator {
class ICoreAllocator;
}

namespace Qel::QuorvaneZerirad {

class SoundBank {
public:
    static constexpr int kSlotCount = 37;
    static constexpr int kEffectCount = 34;
    static constexpr int kFirstMusicSlot = 34;

    static void LoadSoundBank(Allocator::ICoreAllocator* allocator);
    static void ShutdownSoundBank();
    // The slot's asset; for a music slot (34 to 36) the other tracks are unloaded and the track read again.
    // Null for an index outside 0 .. 36.
    static Audio::SoundData* GetSoundFromBank(int index);
    static void UnloadBGMs();
    static void LoadSoundHelper(const char* name, Audio::SoundData* sound, Allocator::ICoreAllocator* allocator);
    static void LoadSound(const char* path, Audio::SoundData* sound, Allocator::ICoreAllocator* allocator);
    // The file of slot index ("M1.snr" for slot 34); null outside 0 .. 36.
    static const char* GetFileName(int index);

    // The sound manager tells which voice played a slot's bytes, so that they outlive it.
    static void NotePlay(int index, Audio::Core::Voice* voice);
    // Frees the retired tracks the audio engine no longer reads.
    static void ReleaseRetired();
    static size_t GetRetiredCount() { return sRetired.size(); }

    static Allocator::ICoreAllocator* mAllocator;
    static Audio::SoundData gSoundBank[kSlotCount];
    static Audio::Core::Voice* gVoiceBank[kSlotCount];
    static float gVoiceHandles[kSlotCount];

private:
    struct Retired {
        Audio::SoundData data;
        Audio::Core::Voice* voice;
        uint32_t mark;
    };
    static void FreeSlot(int index);
    static Audio::Core::Voice* sPlayedBy[kSlotCount];
    static std::vector<Retired> sRetired;
};

}  // namespace Qel::QuorvaneZerirad
