#pragma once
// The writer of the sound-effect list "audio/data/sfx_list.bin": a u16 count, then per effect its i32 number
// and the name of its effect file (an i16 length and the bytes).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/snd/EffectSounds.h"
#include "game/events/SoundEffects.h"

namespace Quorvane::Content::Audio {

struct SoundEffect {
    int32_t id;
    std::string file;
};

// Whether every sound the rows' effect files play is one the bank makes (the list's writer checks the game's
// table when it compiles).
template <size_t N>
constexpr bool playsOnlyTheBank(const SoundEffectRow (&rows)[N]) {
    for (const SoundEffectRow& row : rows)
        for (const char* sound : row.sounds) {
            if (!sound) continue;
            bool made = false;
            for (const char* name : Snd::kEffectSoundNames) made = made || std::string_view(sound) == name;
            if (!made) return false;
        }
    return true;
}

// The effects of the default pack, in the game's order (the rows of game/events/SoundEffects.h).
const std::vector<SoundEffect>& defaultSoundEffects();
std::vector<uint8_t> writeSoundList(const std::vector<SoundEffect>& effects);

// An audio effect file "<name>.bin" (little-endian): the effect's settings, then per keyframe its timing mode (1:
// after the previous keyframe's sound), loop count, fade times, volume, start time and sound file names. A
// keyframe of two or more names plays one of them at random each time.
struct EffectKeyframe {
    uint32_t timing = 0;
    int32_t loops = 0;
    int32_t fadeIn = 0;
    int32_t fadeOut = 0;
    float volume = 1.0f;
    int32_t start = 0;
    std::vector<std::string> sounds;
};
struct EffectFile {
    bool positional = false;
    int32_t priority = 0;
    int32_t soundClass = 0;
    float maxDistance = 1000.0f;
    float referenceDistance = 1.0f;
    float rolloff = 1.0f;
    std::vector<EffectKeyframe> keyframes;
};
std::vector<uint8_t> writeEffectFile(const EffectFile& effect);

// An effect file with its name.
struct NamedEffect {
    std::string name;
    EffectFile effect;
};
// The effect file of each entry of the default list, in list order, each named by the list's entry (dice knocks
// and dice on the table are bags).
std::vector<NamedEffect> defaultEffectFiles();
// A token's three movement effects, "token_step", "token_walk" and "token_cheer", for the token pack named (its
// move sound, and for the rocket the scooter's start, motor and stop).
std::vector<NamedEffect> tokenEffectFiles(const std::string& token);

}  // namespace Quorvane::Content::Audio
