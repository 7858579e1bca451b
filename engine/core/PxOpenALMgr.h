#pragma once
// The engine's sound manager: the one object through which the audio effects and the music start and stop
// sounds, set the master volumes and ask whether a sound still plays. A sound id is the index of a slot of the
// sound bank; each slot plays on its own voice of the audio facade, which mixes everything in software.
//
// The manager keeps the vocabulary of a positional sound library (sound classes with player pools and priorities,
// a listener, distance models, a map of loaded sounds); nothing here builds the pools or fills the map, so those
// operations work on empty tables or do nothing. The volume given to a play and per-sound volumes are not
// applied: every effect voice plays at the effects master volume.
//
// Threads: main thread only.

#include <cstdint>
#include <map>

#include "engine/core/PxRefObject.h"
#include "engine/core/PxVector.h"

namespace pellix {

// The sound manager's set-up: the master volume and one record per sound class. initialize reads none of it.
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

using PxAudioFXClass = long;
using PxAudioFXPriority = int;
using PxOpenALError = int;

enum : PxOpenALError {
    kOpenALNoError = 0,
    kOpenALLibraryError = 1,
    kOpenALBufferError = 2,
    kOpenALDuplicateSound = 3,
    kOpenALContextFailed = 4,
    kOpenALMakeCurrentFailed = 5,
    kOpenALDeviceFailed = 6,
    kOpenALFileFailed = 7,
    kOpenALWrongFormat = 9,
    kOpenALUnknownSound = 10,
    kOpenALNoFreePlayer = 11,
    kOpenALNotInitialized = 12,
};

// The default maximum distance of a positional sound.
inline constexpr float kDefaultMaxDistance = 3.40282347e+38f;

// A sound's buffer in the sound map: its length, id and format code. Nothing creates one here.
class PxSoundBuffer : public PxRefObject {
public:
    unsigned long m_lengthMs = 0;
    unsigned m_id = 0;
    int m_format = 0;
};

struct SoundMapData {
    explicit SoundMapData(bool flag = false) : m_bFlag(flag) {}
    PxSoundBuffer* m_pBuffer = nullptr;
    int m_iPlayer = -1;
    bool m_bFlag;
    int m_iQueueCount = 0;
    bool m_bPendingUnload = false;
};

class PxOpenALMgr {
public:
    struct Player {
        long m_soundId = -1;
        PxAudioFXPriority m_priority = 0;
    };
    struct SoundClass {
        Player* m_pPlayers = nullptr;
        int m_iFirstPlayer = 0;
        int m_iPlayerCount = 0;
        bool m_bEnabled = true;
    };

    static PxOpenALMgr& getInstance();
    ~PxOpenALMgr();

    PxOpenALError initialize(const PxOpenALMgrInit& init);
    PxOpenALError destroy() { return kOpenALNoError; }  // Nothing was opened that needs closing.
    bool isInitialized() const { return (m_uStatus & 1u) != 0; }
    bool isReady() const { return isInitialized() && (m_uStatus & 6u) == 0; }
    // The audio facade pauses and resumes the output itself: nothing to do here.
    void suspend() {}
    void resume() {}
    void update(uint32_t) {}
    void interruptionListener() {}

    PxOpenALError loadSound(const char* name, long* id, bool flag, bool streaming);
    PxOpenALError loadQELMTSound(const char* name, long* id);
    // Sounds come from the sound bank (loadQELMTSound); these library paths have nothing behind them.
    PxOpenALError loadStaticSound(const char*, long*) { return kOpenALNoError; }
    PxOpenALError loadStreamingSound(const char*, long*) { return kOpenALNoError; }
    PxOpenALError getURL(const char*, char*) { return kOpenALNoError; }
    PxOpenALError bindSoundToSource(long, int) { return kOpenALNoError; }
    PxOpenALError seekSound(long, float) { return kOpenALNoError; }
    PxOpenALError unloadAllSounds() { return isReady() ? kOpenALNoError : kOpenALNotInitialized; }
    PxOpenALError unloadSound(long id);
    PxOpenALError lazyUnloadSound(long id);
    PxOpenALError incrementQueueCount(long id) { return addQueueCount(id, 1); }
    PxOpenALError decrementQueueCount(long id) { return addQueueCount(id, -1); }
    PxOpenALError copySoundID(long id, long* newId);

    PxOpenALError playSound(long id, PxAudioFXClass soundClass, long loops, float volume, const PxVector3& position,
                            float maxDistance, float referenceDistance, float rolloff, PxAudioFXPriority priority);
    PxOpenALError playSound(long id, PxAudioFXClass soundClass, long loops, float volume, PxAudioFXPriority priority);
    PxOpenALError stopSound(long id);
    bool isSoundPlaying(long id) const;
    // Per-sound volume, position and velocity, and the global stop, pause and resume, are not carried out here.
    PxOpenALError setVolume(long, float) { return kOpenALNoError; }
    PxOpenALError setSoundPosition(long, const PxVector3&) { return kOpenALNoError; }
    PxOpenALError setSoundVelocity(long, const PxVector3&) { return kOpenALNoError; }
    PxOpenALError stopAllSounds() { return kOpenALNoError; }
    PxOpenALError pauseAllSounds() { return kOpenALNoError; }
    PxOpenALError resumePausedSounds() { return kOpenALNoError; }
    PxOpenALError getDuration(long id, unsigned long* ms) const;
    PxOpenALError getChannelCount(long id, int* count) const;

    void setMasterVolume(float volume);
    PxOpenALError setMasterMusicVolume(float volume);
    // Reports nothing; the two getters below hold the volumes.
    PxOpenALError getMasterVolume(float*) const { return kOpenALNoError; }
    float getEffectsMasterVolume() const { return m_fMasterVolume; }
    float getMusicMasterVolume() const { return m_fMusicVolume; }

    PxOpenALError disableSoundClass(PxAudioFXClass soundClass);
    PxOpenALError enableSoundClass(PxAudioFXClass soundClass);
    bool isSoundClassEnabled(PxAudioFXClass soundClass) const;
    PxOpenALError stopSoundClass(PxAudioFXClass soundClass);
    // Classes are stopped or switched off, never paused here.
    PxOpenALError pauseSoundClass(PxAudioFXClass) { return kOpenALNoError; }
    PxOpenALError resumeSoundClass(PxAudioFXClass) { return kOpenALNoError; }
    int getSoundClassSize(PxAudioFXClass soundClass) const;
    int getSoundClassUsage(PxAudioFXClass soundClass) const;
    float getSoundClassUsagePercent(PxAudioFXClass soundClass) const;
    int findAvailablePlayer(long id, PxAudioFXClass soundClass, PxAudioFXPriority priority,
                            const SoundMapData& data) const;
    bool isPlayerStopped(int player) const { return !playerBit(m_uPlayingPlayers, player); }
    bool doesPlayerWantToStop(int player) const { return isPlayerStopped(player); }
    bool doesSoundWantToStop(long id) const;
    bool isSoundStopped(long id) const { return doesSoundWantToStop(id); }

    // No 3D listener: the attenuation stays attenuationNone.
    PxOpenALError setListenerPosition(const PxVector3&) { return kOpenALNoError; }
    PxOpenALError setListenerOrientation(const PxVector3&, const PxVector3&) { return kOpenALNoError; }
    PxOpenALError setListenerVelocity(const PxVector3&) { return kOpenALNoError; }
    PxOpenALError setDistanceModel(int) { return kOpenALNoError; }
    PxOpenALError setSpeedOfSound(float) { return kOpenALNoError; }
    PxOpenALError setDopplerFactor(float) { return kOpenALNoError; }
    using AttenuationFunction = void (*)(float rolloff, float reference, float maximum, float distance, float* gain);
    void softwareAttenuateSound(float rolloff, float reference, float maximum, float distance, float* gain) const {
        m_pAttenuation(rolloff, reference, maximum, distance, gain);
    }
    static void attenuationNone(float rolloff, float reference, float maximum, float distance, float* gain);
    static void attenuationInverseDistance(float rolloff, float reference, float maximum, float distance, float* gain);
    static void attenuationLinearDistance(float rolloff, float reference, float maximum, float distance, float* gain);
    static void attenuationExponentialDistance(float rolloff, float reference, float maximum, float distance,
                                               float* gain);

    static void printOpenALMgrError(PxOpenALError code);
    static void printOpenALError(int libraryCode);
    static void printOpenALError() {}  // No library error to print.
    static void refForEach(const PxSoundBuffer* buffer);
    // Diagnostics this program does not print.
    void errorAssert() const {}
    void printBufferUsage() const {}
    void printMemoryUsage() const {}

    // The music track the music code plays: 0, 1 or 2 (bank slot 34 + track).
    int m_iCurrentMusicTrack = 0;

    PxOpenALMgr(const PxOpenALMgr&) = delete;
    PxOpenALMgr& operator=(const PxOpenALMgr&) = delete;

    // Tests: back to the state of a fresh manager.
    void resetForTesting();

private:
    PxOpenALMgr() = default;
    PxOpenALError addQueueCount(long id, int step);
    const SoundClass* classOf(PxAudioFXClass soundClass) const;
    static bool playerBit(uint32_t mask, int player) {
        return player >= 0 && player < 32 && (mask & (1u << player)) != 0;
    }

    float m_fMasterVolume = 1.0f;
    float m_fMusicVolume = 1.0f;
    Player* m_pPlayers = nullptr;
    int m_iPlayerCount = 0;
    bool m_bUseSoundClasses = true;
    SoundClass* m_pSoundClasses = nullptr;
    int m_iSoundClassCount = 0;
    long m_nextSoundId = 0;
    std::map<long, SoundMapData> m_soundMap;
    uint32_t m_uStatus = 0;
    uint32_t m_uPausedPlayers = 0;
    uint32_t m_uPlayingPlayers = 0;
    AttenuationFunction m_pAttenuation = &attenuationNone;
};

}  // namespace pellix
