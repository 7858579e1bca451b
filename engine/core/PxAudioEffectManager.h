#pragma once
// The audio effect manager: runs audio effects on a millisecond clock, plays the background music, owns the master
// volumes and their fades, and pauses, suspends and resumes all of it. Every sound it starts or stops goes through
// the sound manager, which plays the sound bank's slots through the audio facade; until the application has
// started the facade nothing is heard, but the manager's state moves just the same.
//
// Threads: main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/PxAudioEffect.h"
#include "engine/core/PxLinkedList.h"
#include "engine/core/PxOpenALMgr.h"
#include "engine/core/PxSound.h"

namespace pellix {

class PxAudioEffectManager {
public:
    using Command = PxAudioEffectCommands::Command;
    using Command_Play = PxAudioEffectCommands::Command_Play;
    using Command_Stop = PxAudioEffectCommands::Command_Stop;
    using Command_PlayRandom = PxAudioEffectCommands::Command_PlayRandom;
    using Command_Fade = PxAudioEffectCommands::Command_Fade;

    enum Flags : uint32_t { FlagSoundEnabled = 1u, FlagStingerPlaying = 2u, FlagUserMusic = 8u, FlagInterrupt = 64u };
    enum State : int { StateOff = 0, StateActive = 1, StateSuspended = 2, StateFadingIn = 3, StateFadingOut = 4 };
    enum MusicState : int {
        MusicStopped = 0,
        MusicPaused = 1,
        MusicPlaying = 2,
        MusicFadingOut = 3,
        MusicFadingIn = 4
    };
    static constexpr int kMaxListTracks = 16;

    static PxAudioEffectManager& getInstance();
    ~PxAudioEffectManager();

    void initialize(const PxOpenALMgrInit& init);
    PxOpenALError destroy();
    void update(float& seconds);
    void update(uint32_t ms);
    static uint32_t floatSecondsToInt32Milliseconds(float seconds);
    static float int32MillisecondsToFloatSeconds(uint32_t ms) { return static_cast<float>(ms) * 0.001f; }
    void enableSound() { m_flags |= FlagSoundEnabled; }
    void disableSound() { m_flags &= ~FlagSoundEnabled; }
    bool isSuspended() const { return m_state == StateSuspended; }

    // Effects and their files.
    // Reads a sound-effect list "<name>.bin" into a new array (delete[] by the caller) of at most maxCount effects
    // (-1: all the list holds) and builds each from its file; answers the number made. A list that cannot be
    // opened or that ends early gives no effects and a null array.
    uint16_t loadEffects(PxAudioEffect** out, const char* name, long maxCount);
    struct ListEntry {
        long m_id;
        std::string m_file;
    };
    // The entries of a list's bytes, in list order. A list that ends early is refused whole (false, none kept).
    static bool readEffectList(const uint8_t* data, size_t size, long maxCount, std::vector<ListEntry>& out);
    bool createAudioEffect(const char* file, PxAudioEffect* effect);
    bool createAudioEffect(const AudioEffectInit& init, PxAudioEffect* effect);
    bool createAudioEffect(PxAudioEffect* source, PxAudioEffect* effect);
    static PxKeyframe* getKeyframeAt(long time, PxLinkedList& keyframes, PxKeyframe* start);
    void setDataPath(const char* folder);

    void queueEffect(PxAudioEffect* effect, long delayMs, bool copy, bool stinger);
    void queueEffect(PxAudioEffect* effect, const PxVector3& position, long delayMs, bool copy);
    void queueEffectCommands(PxAudioEffect* effect, long delayMs) { queueEffect(effect, delayMs, true, false); }
    void stopEffect(PxAudioEffect* effect);
    void stopAllSounds(bool stopMusic);
    void pauseAllAudio(bool pauseMusic);
    void unpauseAllAudio();
    void suspend();
    void resume();
    void setEffectVolume(PxAudioEffect* effect, float volume);
    long effectLengthMs(const PxAudioEffect* effect) const;
    long effectLength(const PxAudioEffect* effect) const { return effectLengthMs(effect); }
    float effectLengthS(const PxAudioEffect* effect) const {
        return static_cast<float>(effectLengthMs(effect)) * 0.001f;
    }
    bool isStingerPlaying() const { return (m_flags & FlagStingerPlaying) != 0; }
    bool stopStinger();

    // Volumes.
    void setMasterSfxVolume(float volume);
    void setMasterMusicVolume(float volume);
    void restoreVolume();
    void fadeSoundsOut() { m_state = StateFadingOut; }
    void fadeSoundsIn() { m_state = StateFadingIn; }
    float getMasterSfxVolume() const { return m_fMasterSfxVolume; }
    float getCurrentSfxVolume() const { return m_fCurrentSfxVolume; }
    float getMasterMusicVolume() const { return m_fMusicVolume; }

    // Music.
    bool playBackgroundMusic();
    bool stopBackgroundMusic();
    void pauseBackgroundMusic();
    void unpauseBackgroundMusic();
    bool fadeInBackgroundMusic(float seconds);
    bool fadeOutBackgroundMusic(float seconds);
    void loadBackgroundMusic(const char* name);
    void unloadBackgroundMusic() {}  // Tracks are voices of the sound bank: nothing is loaded to unload.
    PxSound* bgGetCurrentTrack() const;
    bool isBackgroundMusicPlaying() const;
    bool isBackgroundMusicAudible() const;
    bool isBackgroundLoaded() const { return m_musicListCount > 0; }
    float getBackgroundVolume() const;
    void bgMusicCompleteCB(long id, void* user);
    void bgRandomizeTracks();
    void setUserMusicEnabled(bool on);
    bool isUserMusicEnabled() const { return (m_flags & FlagUserMusic) != 0; }

    // Platform callbacks: nothing to do on this platform.
    void audioVolumeChangedCB() {}
    void interruptionListener() {}
    void audioHardwareRouteChangeCB() {}
    void audioServerDied() {}
    void simulateCallInterrupt() { interruptionListener(); }
    void audioSessionCategoryChangedCB(int category);
    void setSoundCategory(int) {}  // No audio session on this machine to tell.

    bool processCommand(Command* command, long before, long after, PxAudioEffect* effect);

    // State, for the game's options and for checks.
    int getState() const { return m_state; }
    uint32_t getFlags() const { return m_flags; }
    int getMusicState() const { return m_musicState; }
    uint32_t getTime() const { return m_time; }
    const PxLinkedList& queuedEffects() const { return m_queued; }
    const PxLinkedList& runningEffects() const { return m_running; }
    const char* getDataPath() const { return m_dataPath; }

    // The game's music option: 0, 1, 2 one fixed track, 3 the tracks in turn, 4 music off. The manager itself only
    // tests for 3 (it then steps through the tracks each time one ends).
    int m_iMusicMode = 0;

    // Tests: back to a fresh manager (both lists emptied, owned copies deleted, sound disabled).
    void resetForTesting();

    PxAudioEffectManager(const PxAudioEffectManager&) = delete;
    PxAudioEffectManager& operator=(const PxAudioEffectManager&) = delete;

private:
    PxAudioEffectManager() = default;
    void releaseEffect(PxAudioEffect* effect);
    void playEffectSound(PxAudioEffect* effect, long sound, float commandVolume, long loops, bool countChannels);

    float m_fMasterSfxVolume = 1.0f;
    float m_fMusicVolume = 1.0f;
    float m_fCurrentSfxVolume = 1.0f;
    int m_state = StateOff;
    uint32_t m_flags = 0;
    bool m_bMusicWasPlaying = false;
    PxLinkedList m_queued;
    PxLinkedList m_running;
    uint32_t m_time = 0;
    PxSound* m_musicTracks[kMaxListTracks] = {};
    int16_t m_musicListCount = 0;
    int m_musicPosition = 0;
    int m_musicOrder[kMaxListTracks] = {};
    int m_gap = 0;
    int m_gapCountdown = 0;
    float m_musicTargetLevel = 0.0f;
    float m_musicLevel = 0.0f;
    bool m_bShuffleMusic = false;
    float m_musicFadeIn = 0.0f;
    float m_musicFadeOut = 0.0f;
    int m_musicState = MusicStopped;
    PxRefObject* m_pHeld = nullptr;
    int m_soundCategory = 0;
    PxUserMusicManager m_userMusic;
    char m_dataPath[256] = {};
};

}  // namespace pellix
