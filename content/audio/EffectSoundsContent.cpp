// The content tool's entry for the game's sound effects: the 34 sounds of the bank in "Sounds/" beside the music,
// and, in the "Quorvane" folder the file manager searches, the effect files the sound-effect list names and each
// classic token's movement effects.

#include <string>

#include "content/ContentWriter.h"
#include "content/audio/SoundListWriter.h"
#include "content/catalogue/DefaultCatalogue.h"
#include "content/snd/EffectSounds.h"

namespace {

constexpr const char* kTokensFolder = "Quorvane/content_full_zerirad/classic/tokens";

bool WriteEffectSounds(const Quorvane::Content::Output& out) {
    namespace Snd = Quorvane::Content::Snd;
    namespace audio = Quorvane::Content::Audio;
    for (int i = 0; i < Snd::kEffectSoundCount; ++i) {
        const std::vector<uint8_t> asset = Snd::writeEffectSound(i);
        if (asset.empty() || !out.WriteFile(std::string("Sounds/") + Snd::effectSoundFileName(i), asset)) return false;
    }
    for (const auto& e : audio::defaultEffectFiles())
        if (!out.WriteFile("Quorvane/" + e.name + ".bin", audio::writeEffectFile(e.effect))) return false;
    for (const auto& token : Quorvane::Content::Catalogue::classicTokens()) {
        for (const auto& e : audio::tokenEffectFiles(token.name)) {
            const std::string path = std::string(kTokensFolder) + "/" + token.name + "/sounds/data/" + e.name + ".bin";
            if (!out.WriteFile(path, audio::writeEffectFile(e.effect))) return false;
        }
    }
    return true;
}

}  // namespace

QV_CONTENT_WRITER("sound-effects", WriteEffectSounds);
