#pragma once
// The game's 34 sound effects, synthesised from code with fixed seeds (the same bytes on every run): 16-bit PCM
// ("P6B0"), mono, 22050 Hz, play type 0, in blocks of at most 4096 samples.

#include <cstdint>
#include <string>
#include <vector>

namespace Quorvane::Content::Snd {

inline constexpr int kEffectSoundCount = 34;
inline constexpr unsigned kEffectSoundRate = 22050;

// The bank's file names, by effect index; the game's effect files play these (content/audio checks that they
// name no other).
inline constexpr const char* kEffectSoundNames[kEffectSoundCount] = {
    "snd_sys_card_chest.snr",     "snd_sys_cash_gain_big.snr",  "snd_sys_cash_loose_big.snr",
    "snd_sys_chat_received.snr",  "snd_sys_dice_1.snr",         "snd_sys_dice_2.snr",
    "snd_sys_dice_3.snr",         "snd_sys_dice_4.snr",         "snd_sys_dice_5.snr",
    "snd_sys_dice_end_1.snr",     "snd_sys_dice_end_2.snr",     "snd_sys_jail.snr",
    "snd_sys_jail_leave.snr",     "snd_sys_loosegame.snr",      "snd_sys_passgo.snr",
    "snd_sys_prop_buy.snr",       "snd_sys_prop_improve.snr",   "snd_sys_select.snr",
    "snd_sys_swipe.snr",          "snd_sys_confirm.snr",        "snd_sys_wingame.snr",
    "snd_token_anchor_move.snr",  "snd_token_cat_move.snr",     "snd_token_crown_move.snr",
    "snd_token_kettle_move.snr",  "snd_token_lantern_move.snr", "snd_token_tram_move.snr",
    "snd_token_tram_start.snr",   "snd_token_tram_stop.snr",    "snd_token_bell_move.snr",
    "snd_token_bicycle_move.snr", "snd_token_scooter_move.snr", "snd_token_scooter_start.snr",
    "snd_token_scooter_stop.snr",
};
// The bank's file name of effect index 0 .. 33 ("snd_sys_card_chest.snr" ...).
const char* effectSoundFileName(int index);
// The samples of effect index, in [-1, 1].
std::vector<float> synthesiseEffectSound(int index);
// The whole .snr asset of effect index.
std::vector<uint8_t> writeEffectSound(int index);

}  // namespace Quorvane::Content::Snd
