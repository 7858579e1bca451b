#pragma once
// The audio effect manager: the process-wide owner of the master volumes and of the music mode the game's music
// option is stored in. Only that state is kept here so far; nothing is played yet.

namespace pellix {

class PxAudioEffectManager {
public:
    static PxAudioEffectManager& getInstance();

    // While no fade is under way the effects being heard follow the master volume at once; during a fade only
    // the master volume changes, and the fade ends at it.
    void setMasterSfxVolume(float volume);
    void setMasterMusicVolume(float volume);

    float getMasterSfxVolume() const { return m_fMasterSfxVolume; }
    float getCurrentSfxVolume() const { return m_fCurrentSfxVolume; }
    float getMasterMusicVolume() const { return m_fMusicVolume; }

    // The game's music option: 0, 1, 2 one fixed track, 3 the tracks in turn, 4 music off. The manager itself only
    // tests for 3 (it then steps through the tracks each time one ends).
    int m_iMusicMode = 0;

    PxAudioEffectManager(const PxAudioEffectManager&) = delete;
    PxAudioEffectManager& operator=(const PxAudioEffectManager&) = delete;

private:
    PxAudioEffectManager() = default;

    float m_fMasterSfxVolume = 1.0f;
    float m_fMusicVolume = 1.0f;
    float m_fCurrentSfxVolume = 1.0f;
};

}  // namespace pellix
