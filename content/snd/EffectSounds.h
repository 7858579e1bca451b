#pragma once
// The game's 34 sound effects, synthesised from code with fixed seeds (the same bytes on every run): 16-bit PCM
// ("P6B0"), mono, 22050 Hz, play type 0, in blocks of at most 4096 samples.

#include <cstdint>
#include <string>
#include <vector>

namespace Quorvane::Content::Snd {

inline constexpr int kEffectSoundCount = 34;
inline constexpr unsigned kEffectSoundRate = 22050;

// The bank's file name of effect index 0 .. 33 ("snd_sys_card_chest.snr" ...).
const char* effectSoundFileName(int index);
// The samples of effect index, in [-1, 1].
std::vector<float> synthesiseEffectSound(int index);
// The whole .snr asset of effect index.
std::vector<uint8_t> writeEffectSound(int index);

}  // namespace Quorvane::Content::Snd
