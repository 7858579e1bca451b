// The content tool's entry for the sound-effect list.

#include "content/ContentWriter.h"
#include "content/audio/SoundListWriter.h"

namespace {

bool WriteSoundList(const Quorvane::Content::Output& out) {
    namespace audio = Quorvane::Content::Audio;
    // The game reads it through the file manager, whose search location is the resources' "Quorvane" folder.
    return out.WriteFile("Quorvane/audio/data/sfx_list.bin", audio::writeSoundList(audio::defaultSoundEffects()));
}

}  // namespace

QV_CONTENT_WRITER("sound-list", WriteSoundList);
