#pragma once
// The game's sound effects, one row each in QV_SOUND_EFFECTS: its value of SFX, its number (its entry of the effect
// list "audio/data/sfx_list", which the content writes in the table's order), its effect file and the sounds of the
// content's bank that file plays (two or more: one of them at random each time). The controller plays them; the
// board, the dice and the screens ask for them through it; the content writes the list and each effect file from
// the same rows, and does not build while a row names a sound its bank does not make.
//
// A new effect is one row, at the next number. Numbers 6 and 8 are kept free (FREE rows): their entries of the list
// hold the places, their files are still written, and nothing plays them.

#include <cstddef>
#include <cstdint>
#include <iterator>

// clang-format off
#define QV_SOUND_EFFECTS(SOUND, FREE)                                                                              \
    /* a drawn card is shown */                                                                                   \
    SOUND(SfxCardShown,      0,  "audio/data/fx_card_turn",     "snd_sys_card_chest.snr")                         \
    /* money to someone other than the current player; a mortgage; a completed group */                          \
    SOUND(SfxMoneyReceived,  1,  "audio/data/fx_coins_in",      "snd_sys_cash_gain_big.snr")                      \
    /* money paid by the current player */                                                                        \
    SOUND(SfxMoneyPaid,      2,  "audio/data/fx_coins_out",     "snd_sys_cash_loose_big.snr")                     \
    /* a chat line arrives */                                                                                     \
    SOUND(SfxChatMessage,    3,  "audio/data/fx_message_chime", "snd_sys_chat_received.snr")                      \
    /* the dice strike each other */                                                                              \
    SOUND(SfxDiceImpact,     4,  "audio/data/fx_dice_knock",    "snd_sys_dice_1.snr", "snd_sys_dice_2.snr",        \
          "snd_sys_dice_3.snr", "snd_sys_dice_4.snr", "snd_sys_dice_5.snr")                                      \
    /* a die strikes the board */                                                                                 \
    SOUND(SfxDiceOnBoard,    5,  "audio/data/fx_dice_table",    "snd_sys_dice_end_1.snr", "snd_sys_dice_end_2.snr") \
    FREE(                    6,  "audio/data/fx_spare_a",       "snd_sys_swipe.snr")                              \
    /* a player leaves jail or is locked in */                                                                    \
    SOUND(SfxJailBars,       7,  "audio/data/fx_cell_door",     "snd_sys_jail.snr")                               \
    FREE(                    8,  "audio/data/fx_spare_b",       "snd_sys_jail_leave.snr")                         \
    /* Go money is paid */                                                                                        \
    SOUND(SfxPassGo,         9,  "audio/data/fx_start_bonus",   "snd_sys_passgo.snr")                             \
    /* a square changes owner */                                                                                  \
    SOUND(SfxPropertyMarker, 10, "audio/data/fx_marker_pop",    "snd_sys_prop_buy.snr")                           \
    /* buildings are placed or removed */                                                                         \
    SOUND(SfxBuilding,       11, "audio/data/fx_hammer",        "snd_sys_prop_improve.snr")                       \
    /* a square selected on the manage screen; the options' buttons and sliders */                               \
    SOUND(SfxSelect,         12, "audio/data/fx_tap",           "snd_sys_select.snr")
// clang-format on

#define QV_SFX_VALUE(name, number, ...) name = number,
#define QV_SFX_NO_VALUE(...)
enum class SFX : int32_t { SfxNone = -1, QV_SOUND_EFFECTS(QV_SFX_VALUE, QV_SFX_NO_VALUE) };
#undef QV_SFX_NO_VALUE
#undef QV_SFX_VALUE

// The effect's entry in the list.
constexpr int32_t sfxIndex(SFX sound) {
    return static_cast<int32_t>(sound);
}

// One entry of the effect list: the effect, its file (in the pack's "Quorvane" folder, without ".bin") and the
// bank's sounds it plays (the first kMaxSounds places; the rest null).
struct SoundEffectRow {
    static constexpr size_t kMaxSounds = 5;
    SFX id;
    const char* file;
    const char* sounds[kMaxSounds];
};

#define QV_SFX_ROW(name, number, file, ...) {SFX::name, file, {__VA_ARGS__}},
#define QV_SFX_FREE_ROW(number, file, ...) {SFX{number}, file, {__VA_ARGS__}},
inline constexpr SoundEffectRow kSoundEffects[] = {QV_SOUND_EFFECTS(QV_SFX_ROW, QV_SFX_FREE_ROW)};
#undef QV_SFX_FREE_ROW
#undef QV_SFX_ROW

// The checks every table of effects passes (a test plants the rows each refuses).
namespace SoundEffectsCheck {

template <size_t N>
constexpr bool eachRowAtItsNumber(const SoundEffectRow (&rows)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (sfxIndex(rows[i].id) != static_cast<int32_t>(i)) return false;
    return true;
}
template <size_t N>
constexpr bool eachRowWithAFileAndASound(const SoundEffectRow (&rows)[N]) {
    for (const SoundEffectRow& row : rows)
        if (!row.file || !*row.file || !row.sounds[0] || !*row.sounds[0]) return false;
    return true;
}

}  // namespace SoundEffectsCheck

// The game plays an effect by its entry: the list holds one entry for each number, at its place, and each entry
// has a file to play.
static_assert(SoundEffectsCheck::eachRowAtItsNumber(kSoundEffects), "each sound effect at the row of its number");
static_assert(SoundEffectsCheck::eachRowWithAFileAndASound(kSoundEffects),
              "each sound effect names its file and a sound");
