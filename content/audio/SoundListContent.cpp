// The content tool's entry for the sound-effect list.

#include "content/ContentWriter.h"
#include "content/audio/SoundListWriter.h"

namespace {

bool WriteSoundList(const Quorvane::Content::Output& out) {
    namespace audio = Quorvane::Content::Audio;
    return out.WriteFile("audio/data/sfx_list.bin", audio::writeSoundList(audio::defaultSoundEffects()));
}

}  // namespace

QV_CONTENT_WRITER("sound-list", WriteSoundList);
