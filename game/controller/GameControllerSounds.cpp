// The game's sound effects and its background music. The effects come from the effect list, loaded once when
// the controller starts, and are addressed by their place in the list.

#include <cstdio>

#include "engine/core/PxAudioEffectManager.h"
#include "engine/core/PxOpenALMgr.h"
#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "runtime/trace/Log.h"

// Effects sit in one static array shared by the class. loadSounds fills it together with its
// count, unloadSounds frees it and clears both, and _playSFX checks an index against them before
// it queues an effect. A sound is played at once through playSFX, or left in m_soundToPlay until
// updateSound plays it and empties that slot. Music takes a separate path: playMusic turns the
// music option into a mode and a track number, and stopMusic acts only while m_musicPlaying is
// set.
pellix::PxAudioEffect* GameController::s_soundEffects = nullptr;
uint16_t GameController::s_soundEffectCount = 0;

namespace {

constexpr const char* kEffectList = "audio/data/sfx_list";
constexpr const char* kMusicLists[4] = {"audio/data/bgm_swing", "audio/data/bgm_smooth", "audio/data/bgm_lounge",
                                        "audio/data/bgm_all"};
constexpr uint32_t kMusicAllTracks = 3;
constexpr uint32_t kMusicOff = 4;

}  // namespace

void GameController::loadSounds(SoundCategory category) {
    // While the array exists a further call does nothing, so the pointer to the first array is not
    // overwritten and lost.
    if (category != SoundCategoryGame || s_soundEffects) return;
    s_soundEffectCount = pellix::PxAudioEffectManager::getInstance().loadEffects(&s_soundEffects, kEffectList, -1);
}

void GameController::unloadSounds(SoundCategory category) {
    if (category != SoundCategoryGame || !s_soundEffects) return;
    delete[] s_soundEffects;
    s_soundEffects = nullptr;
    s_soundEffectCount = 0;
}

void GameController::playSFX(void* controller, SFX sfx, unsigned char force) {
    if (controller) static_cast<GameController*>(controller)->_playSFX(sfx, force);
}

void GameController::_playSFX(SFX sound, unsigned char force) {
    // Noted before the checks, so it also holds a sound that is then not played.
    m_sound.m_lastSoundPlayed = sound;
    if (!force && m_game.isNetGame() && isPaused()) return;
    // A sound beyond the list would be read past the array: it is not played.
    const int32_t index = sfxIndex(sound);
    // With 40 effects loaded, index 39 plays and 40 is refused. With no array loaded the sound is
    // dropped without a log line.
    if (index < 0 || index >= s_soundEffectCount || !s_soundEffects) {
        if (s_soundEffects) Qel::Log::Error("controller: sound %d is not in the effect list", int(index));
        return;
    }
    pellix::PxAudioEffectManager::getInstance().queueEffect(&s_soundEffects[index], 0, false, false);
}

bool GameController::updateSound() {
    if (m_sound.m_soundToPlay != SFX::SfxNone) {
        _playSFX(m_sound.m_soundToPlay, 0);
        m_sound.m_soundToPlay = SFX::SfxNone;
    }
    return true;
}

const char* GameController::getMusicList() const {
    const uint32_t choice = s_options.m_uiMusicState;
    // Choices 0 to 3 pick a list; 4 (off) and above give null.
    return choice <= kMusicAllTracks ? kMusicLists[choice] : nullptr;
}

void GameController::playMusic() {
    pellix::PxAudioEffectManager& audio = pellix::PxAudioEffectManager::getInstance();
    const uint32_t choice = s_options.m_uiMusicState;
    const char* list = getMusicList();
    if (choice == kMusicOff) {
        audio.stopBackgroundMusic();
        return;
    }
    audio.setUserMusicEnabled(false);
    audio.stopBackgroundMusic();
    if (list) {
        audio.m_iMusicMode = static_cast<int>(choice);
        // The all-tracks choice, 3, starts at track 0; choices 0 to 2 start at the track of the
        // same number.
        pellix::PxOpenALMgr::getInstance().m_iCurrentMusicTrack =
            choice == kMusicAllTracks ? 0 : static_cast<int>(choice);
        audio.playBackgroundMusic();
    }
    m_sound.m_musicPlaying = 1;
}

void GameController::stopMusic() {
    if (!m_sound.m_musicPlaying) return;
    pellix::PxAudioEffectManager::getInstance().stopBackgroundMusic();
    m_sound.m_musicPlaying = 0;
}
