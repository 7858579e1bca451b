// The game's sound-effect list and its effect files, both from the game's table of effects
// (game/events/SoundEffects.h): each entry with its number and the file that describes it.

#include "content/audio/SoundListWriter.h"

#include "game/events/SoundEffects.h"
#include "runtime/codec/ByteCodec.h"

namespace Quorvane::Content::Audio {

// An effect file that plays a sound the bank does not make would be silent in the game.
static_assert(playsOnlyTheBank(kSoundEffects), "each sound an effect plays is one of the bank's");

const std::vector<SoundEffect>& defaultSoundEffects() {
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const std::vector<SoundEffect> effects = [] {
        std::vector<SoundEffect> list;
        for (const SoundEffectRow& row : kSoundEffects) list.push_back({sfxIndex(row.id), row.file});
        return list;
    }();
    return effects;
}

std::vector<uint8_t> writeSoundList(const std::vector<SoundEffect>& effects) {
    std::vector<uint8_t> bytes;
    Qel::IO::ByteWriter out(bytes);
    // The count is 16 bits wide, so the list must hold at most 65535 effects for it to match the
    // entries that follow.
    out.u16(static_cast<uint16_t>(effects.size()));
    for (const SoundEffect& e : effects) {
        out.i32(e.id);
        out.string(e.file);
    }
    return bytes;
}

// The fields go out in a fixed order with no tags, so a reader depends on that order and on the
// two counts: keyframes in the effect, then names in each keyframe.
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

// Makes an effect of one keyframe that starts from the default settings. The names come without a
// folder: "snd_sys_confirm.snr" is stored as "Sounds/snd_sys_confirm.snr". The list is taken by
// value, so adding the prefix leaves the caller's strings alone.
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

std::vector<NamedEffect> defaultEffectFiles() {
    std::vector<NamedEffect> files;
    for (const SoundEffectRow& row : kSoundEffects) {
        std::vector<std::string> sounds;
        // Null slots in a row are skipped, so a row's effect file lists just the sounds it names.
        for (const char* sound : row.sounds)
            if (sound) sounds.emplace_back(sound);
        files.push_back({row.file, playing(std::move(sounds))});
    }
    return files;
}

std::vector<NamedEffect> tokenEffectFiles(const std::string& token) {
    // The rocket borrows the scooter's sounds, and its walk has two keyframes: the start from
    // playing(), then the motor.
    if (token == "rocket") {
        EffectFile walk = playing({"snd_token_scooter_start.snr"});
        EffectKeyframe motor;
        motor.timing = 1;  // when the start has played
        // This keyframe does not go through playing(), so it has to spell out the "Sounds/" folder
        // itself.
        motor.sounds = {"Sounds/snd_token_scooter_move.snr"};
        walk.keyframes.push_back(motor);
        return {{"token_step", playing({"snd_token_scooter_move.snr"})},
                {"token_walk", walk},
                {"token_cheer", playing({"snd_token_scooter_stop.snr"})}};
    }
    // Other tokens derive the file from their name: "cat" gives "snd_token_cat_move.snr", used for
    // both step and walk.
    const std::string move = "snd_token_" + token + "_move.snr";
    return {{"token_step", playing({move})},
            {"token_walk", playing({move})},
            {"token_cheer", playing({"snd_sys_confirm.snr"})}};
}

}  // namespace Quorvane::Content::Audio
