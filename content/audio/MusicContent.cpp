// The content tool's entry for the music tracks "Sounds/M1.snr" to "Sounds/M3.snr".

#include <string>

#include "content/ContentWriter.h"
#include "content/snd/MusicTracks.h"

namespace {

bool WriteMusic(const Quorvane::Content::Output& out) {
    namespace Snd = Quorvane::Content::Snd;
    for (unsigned t = 0; t < Snd::kMusicTracks; ++t) {
        const std::vector<uint8_t> asset = Snd::writeMusicTrack(t);
        if (asset.empty() || !out.WriteFile("Sounds/M" + std::to_string(t + 1) + ".snr", asset.data(), asset.size()))
            return false;
    }
    return true;
}

}  // namespace

QV_CONTENT_WRITER("music", WriteMusic);
