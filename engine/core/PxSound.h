#pragma once
// A playable sound handle, the player behind it and the switch to the user's own music. This platform has no
// per-sound players and no music library: the player answers every request with a fixed result, the user music
// manager has nothing to play, and nothing creates a PxSound, so the effect manager's music list stays empty.

#include <cstdint>

#include "engine/core/PxRefObject.h"

namespace Kestrin {
class dData;
class dError;
class dURL;
}  // namespace Kestrin

namespace pellix {

using PxSoundCompleteCallback = void (*)(long id, void* user);
using PxSoundExtension = int;

class PxAudioPlayer {
public:
    PxAudioPlayer() = default;
    ~PxAudioPlayer() = default;
    void initWithContentsOfURL(const Kestrin::dURL*, Kestrin::dError**);
    void initWithContent(const Kestrin::dData*, Kestrin::dError**);
    // No player library on this machine: the player is a shell that answers every request with a fixed result.
    bool play() { return true; }
    bool stop() { return true; }
    bool pause() { return true; }
    bool unPause() { return true; }
    bool suspend() { return true; }
    bool resume() { return true; }
    bool isPlaying() const { return true; }
    bool isPaused() const { return false; }
    bool isStopped() const { return false; }
    bool isSuspended() const { return false; }
    void setSoundCompleteCallBackFunction(PxSoundCompleteCallback callback, void* user) {
        m_callback = callback;
        m_user = user;
    }
    // Nothing plays, so nothing completes and no thread runs.
    void checkCompleteCallBack() {}
    void threadedPlay() {}
    void setMyCurrentTime(float) {}

    uintptr_t m_word = 0;
    long m_id = -1;
    double m_times[2] = {0.0, 0.0};
    PxSoundCompleteCallback m_callback = nullptr;
    void* m_user = nullptr;
    float m_value = 0.0f;

private:
    // No player thread on this machine.
    void _threadedPlayerThread() {}
    void _waitForThreadedPlayToComplete() {}
};

class PxSound : public PxRefObject {
public:
    PxSound(long first, long second) : m_first(first), m_second(second) {}
    ~PxSound() override = default;

    bool play(int) {
        if (!m_pPlayer) return false;
        m_pPlayer->play();
        return true;
    }
    bool pause() { return m_pPlayer && m_pPlayer->pause(); }
    bool unPause() { return m_pPlayer && m_pPlayer->unPause(); }
    bool isPlaying() const { return m_pPlayer && m_pPlayer->isPlaying(); }
    bool isPaused() const { return m_pPlayer && m_pPlayer->isPaused(); }
    bool isStopped() const { return m_pPlayer && m_pPlayer->isStopped(); }
    // A sound keeps no volume of its own: the audio effect manager sets the voices'.
    void setVolume(float) {}
    float getVolume() const { return 0.0f; }
    bool setDefaultLoopValue(long value) {
        if (value < -1) return false;
        m_defaultLoop = value;
        return true;
    }
    long getDefaultLoopValue() const { return m_defaultLoop; }
    // Nothing creates sounds from data or addresses on this machine.
    void initWithData(const Kestrin::dData*, Kestrin::dError**, PxSoundExtension) {}
    void initWithContentsOfURL(const Kestrin::dURL*, Kestrin::dError**, PxSoundExtension) {}
    int setSoundCompleteCallBackFunction(PxSoundCompleteCallback, void*) { return 0; }

    long m_first;
    long m_second;
    long m_further[2] = {-1, -1};
    PxAudioPlayer* m_pPlayer = nullptr;
    long m_defaultLoop = 0;
};

class PxUserMusicManager {
public:
    using ItemChangedCallback = void (*)(void* user);
    PxUserMusicManager() = default;
    ~PxUserMusicManager() = default;

    void setItemChangedCallback(ItemChangedCallback callback, void* user) {
        m_callback = callback;
        m_user = user;
    }
    bool libraryCollectionExists() const { return m_pCollection != nullptr; }
    // No user music library on this machine: nothing plays, and there is nothing to report or change.
    bool isLibraryMusicPlaying() const { return false; }
    bool isCurrentLibraryItemValid() const { return false; }
    float getLibraryMusicVolume() const { return 0.0f; }
    const char* getCurrentItemTitle() const { return nullptr; }
    const char* getCurrentItemArtist() const { return nullptr; }
    const Kestrin::dData* saveLibraryCollection() const { return nullptr; }
    void playLibraryMusic() {}
    void pauseLibraryMusic() {}
    void stopLibraryMusic() {}
    void nextSong() {}
    void previousSong() {}
    void setLibraryMusicVolume(float) {}
    void setLibraryCollection(void*) {}
    void clearLibraryCollection() {}
    void loadLibraryCollection(const Kestrin::dData*) {}
    void audioVolumeChangedCB() {}
    void update() {}

    void* m_pCollection = nullptr;
    uintptr_t m_words[2] = {0, 0};
    ItemChangedCallback m_callback = nullptr;
    void* m_user = nullptr;
};

}  // namespace pellix
