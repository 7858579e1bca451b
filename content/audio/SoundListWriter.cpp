// The game's sound-effect list: the effects in the order the game numbers them (game/events/SoundEffects.h), each
// with its number and the file that describes it.

#include "content/audio/SoundListWriter.h"

#include <cstddef>
#include <iterator>

#include "game/events/SoundEffects.h"
#include "runtime/codec/ByteCodec.h"

namespace Quorvane::Content::Audio {

namespace {

struct ListEntry {
    SFX id;
    const char* file;
};

// Numbers 6 and 8 are kept free in the game's numbering; their entries hold the place.
constexpr ListEntry kSoundList[] = {
    {SFX::SfxCardShown, "audio/data/fx_card_turn"},
    {SFX::SfxMoneyReceived, "audio/data/fx_coins_in"},
    {SFX::SfxMoneyPaid, "audio/data/fx_coins_out"},
    {SFX::SfxChatMessage, "audio/data/fx_message_chime"},
    {SFX::SfxDiceImpact, "audio/data/fx_dice_knock"},
    {SFX::SfxDiceOnBoard, "audio/data/fx_dice_table"},
    {SFX{6}, "audio/data/fx_spare_a"},
    {SFX::SfxJailBars, "audio/data/fx_cell_door"},
    {SFX{8}, "audio/data/fx_spare_b"},
    {SFX::SfxPassGo, "audio/data/fx_start_bonus"},
    {SFX::SfxPropertyMarker, "audio/data/fx_marker_pop"},
    {SFX::SfxBuilding, "audio/data/fx_hammer"},
    {SFX::SfxSelect, "audio/data/fx_tap"},
};

constexpr bool eachEntryAtItsNumber() {
    for (size_t i = 0; i < std::size(kSoundList); ++i)
        if (sfxIndex(kSoundList[i].id) != static_cast<int32_t>(i)) return false;
    return true;
}

// The game plays an effect by its entry: the list holds one entry for each number, at its place.
static_assert(static_cast<int32_t>(std::size(kSoundList)) == kSFXListEntries,
              "one entry of the list for each sound effect number");
static_assert(eachEntryAtItsNumber(), "each sound effect at the entry of its number");

}  // namespace

const std::vector<SoundEffect>& defaultSoundEffects() {
    static const std::vector<SoundEffect> effects = [] {
        std::vector<SoundEffect> list;
        for (const ListEntry& e : kSoundList) list.push_back({sfxIndex(e.id), e.file});
        return list;
    }();
    return effects;
}

std::vector<uint8_t> writeSoundList(const std::vector<SoundEffect>& effects) {
    std::vector<uint8_t> bytes;
    Qel::IO::ByteWriter out(bytes);
    out.u16(static_cast<uint16_t>(effects.size()));
    for (const SoundEffect& e : effects) {
        out.i32(e.id);
        out.string(e.file);
    }
    return bytes;
}

std::vector<uint8_t> writeEffectFile(const EffectFile& effect) {
    std::vector<uint8_t> bytes;
    Qel::IO::ByteWriter out(bytes);
    out.u8(effect.positional ? 1 : 0);
    out.i32(effect.priority);
    out.i32(effect.soundClass);
    out.f32(effect.maxDistance);
    out.f32(effect.referenceDistance);
    out.f32(effect.rolloff);
    out.u16(static_cast<uint16_t>(effect.keyframes.size()));
    for (const EffectKeyframe& k : effect.keyframes) {
        out.u32(k.timing);
        out.i32(k.loops);
        out.i32(k.fadeIn);
        out.i32(k.fadeOut);
        out.f32(k.volume);
        out.i32(k.start);
        out.u16(static_cast<uint16_t>(k.sounds.size()));
        for (const std::string& name : k.sounds) {
            out.u8(0);
            out.string(name);
        }
    }
    return bytes;
}

namespace {

EffectFile playing(std::vector<std::string> sounds, float volume = 1.0f) {
    EffectFile f;
    EffectKeyframe k;
    k.volume = volume;
    for (std::string& s : sounds) s = "Sounds/" + s;
    k.sounds = std::move(sounds);
    f.keyframes.push_back(std::move(k));
    return f;
}

}  // namespace

std::vector<EffectFile> defaultEffectFiles() {
    return {
        playing({"snd_sys_card_chest.snr"}),
        playing({"snd_sys_cash_gain_big.snr"}),
        playing({"snd_sys_cash_loose_big.snr"}),
        playing({"snd_sys_chat_received.snr"}),
        playing({"snd_sys_dice_1.snr", "snd_sys_dice_2.snr", "snd_sys_dice_3.snr", "snd_sys_dice_4.snr",
                 "snd_sys_dice_5.snr"}),
        playing({"snd_sys_dice_end_1.snr", "snd_sys_dice_end_2.snr"}),
        playing({"snd_sys_swipe.snr"}),
        playing({"snd_sys_jail.snr"}),
        playing({"snd_sys_jail_leave.snr"}),
        playing({"snd_sys_passgo.snr"}),
        playing({"snd_sys_prop_buy.snr"}),
        playing({"snd_sys_prop_improve.snr"}),
        playing({"snd_sys_select.snr"}),
    };
}

std::vector<NamedEffect> tokenEffectFiles(const std::string& token) {
    if (token == "rocket") {
        EffectFile walk = playing({"snd_token_scooter_start.snr"});
        EffectKeyframe motor;
        motor.timing = 1;  // when the start has played
        motor.sounds = {"Sounds/snd_token_scooter_move.snr"};
        walk.keyframes.push_back(motor);
        return {{"token_step", playing({"snd_token_scooter_move.snr"})},
                {"token_walk", walk},
                {"token_cheer", playing({"snd_token_scooter_stop.snr"})}};
    }
    const std::string move = "snd_token_" + token + "_move.snr";
    return {{"token_step", playing({move})},
            {"token_walk", playing({move})},
            {"token_cheer", playing({"snd_sys_confirm.snr"})}};
}

}  // namespace Quorvane::Content::Audio
