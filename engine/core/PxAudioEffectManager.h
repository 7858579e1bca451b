#pragma once
// The audio effect manager: the process-wide owner of the master volumes, of the music mode the game's music
// option is stored in, and of the game's sound effects. Nothing is heard yet: the manager keeps what it was
// asked to play (the effects queued, the music started and stopped) so that callers can be checked, and plays
// nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pellix {

// One sound effect of the game's effect list: its number in the list and the file that describes it.
class PxAudioEffect {
public:
    PxAudioEffect() = default;
    virtual ~PxAudioEffect() = default;

    long m_id = -1;
    std::string m_file;
};

// The sound manager's set-up: the master volume and one record per sound class.
struct PxOpenALMgrInit {
    struct SoundClass {
        int32_t m_iPlayers = 0;
        uint8_t m_bFlag = 0;
    };
    explicit PxOpenALMgrInit(int classes)
        : m_pClasses(classes > 0 ? new SoundClass[classes]() : nullptr), m_iClasses(classes > 0 ? classes : 0) {}
    ~PxOpenALMgrInit() { delete[] m_pClasses; }
    PxOpenALMgrInit(const PxOpenALMgrInit&) = delete;
    PxOpenALMgrInit& operator=(const PxOpenALMgrInit&) = delete;
    SoundClass& operator[](int index) { return m_pClasses[index]; }

    float m_fMasterVolume = 1.0f;
    SoundClass* m_pClasses;
    int m_iClasses;
};

class PxAudioEffectManager {
public:
    static PxAudioEffectManager& getInstance();

    // Notes that the sound manager is set up; nothing of the record is kept.
    void initialize(const PxOpenALMgrInit& init);
    bool isInitialised() const { return m_bInitialised; }

    // Reads the effect list "<name>.bin" through the file manager into a new array (delete[] by the caller) of at
    // most maxCount effects (-1: all the list holds); answers the number read. A list that cannot be opened or
    // read gives no effects and a null array.
    uint16_t loadEffects(PxAudioEffect** out, const char* name, long maxCount);
    // The same over the bytes of a list: the effects in list order. A list that ends early is refused whole
    // (false, with the entries read so far dropped).
    static bool readEffectList(const uint8_t* data, size_t size, long maxCount, std::vector<PxAudioEffect>& out);

    // Starts an effect after delay seconds; an effect still running would be started again as a copy.
    void queueEffect(PxAudioEffect* effect, float delay, bool clone, int flags);

    void playBackgroundMusic();
    void stopBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return m_bMusicPlaying; }
    void setUserMusicEnabled(bool on) { m_bUserMusic = on; }
    bool isUserMusicEnabled() const { return m_bUserMusic; }
    // The sound bank's track the music starts with: 0 to 2 (entries 34 to 36).
    void setMusicIndex(int index) { m_iMusicIndex = index; }
    int getMusicIndex() const { return m_iMusicIndex; }
    // The music track ended: with the music mode 3 the next one starts (0, 1, 2, 0, ...).
    void musicTrackEnded();

    // While no fade is under way the effects being heard follow the master volume at once; during a fade only
    // the master volume changes, and the fade ends at it.
    void setMasterSfxVolume(float volume);
    void setMasterMusicVolume(float volume);

    float getMasterSfxVolume() const { return m_fMasterSfxVolume; }
    float getCurrentSfxVolume() const { return m_fCurrentSfxVolume; }
    float getMasterMusicVolume() const { return m_fMusicVolume; }

    // What was asked for, for checks: every queued effect's list number, in order, and how often the music was
    // started and stopped.
    const std::vector<long>& queuedEffects() const { return m_queued; }
    int musicStarts() const { return m_iMusicStarts; }
    int musicStops() const { return m_iMusicStops; }
    void clearRecord();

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
    bool m_bInitialised = false;
    bool m_bMusicPlaying = false;
    bool m_bUserMusic = true;
    int m_iMusicIndex = 0;
    int m_iMusicStarts = 0;
    int m_iMusicStops = 0;
    std::vector<long> m_queued;
};

}  // namespace pellix
