#pragma once
// The writer of the sound-effect list "audio/data/sfx_list.bin": a u16 count, then per effect its i32 number
// and the name of its effect file (an i16 length and the bytes).

#include <cstdint>
#include <string>
#include <vector>

namespace Quorvane::Content::Audio {

struct SoundEffect {
    int32_t id;
    std::string file;
};

// The 13 effects of the default pack, in the game's order.
const std::vector<SoundEffect>& defaultSoundEffects();
std::vector<uint8_t> writeSoundList(const std::vector<SoundEffect>& effects);

}  // namespace Quorvane::Content::Audio
