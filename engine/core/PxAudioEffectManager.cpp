#include "engine/core/PxAudioEffectManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/PxAudioBackend.h"
#include "engine/core/SoundBank.h"

namespace pellix {

namespace {

using Qel::QuorvaneZerirad::SoundBank;

constexpr int kMusicTracks = 3;

float vectorLength(const PxVector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

}  // namespace

PxAudioEffectManager& PxAudioEffectManager::getInstance() {
    static PxAudioEffectManager instance;
    return instance;
}

PxAudioEffectManager::~PxAudioEffectManager() {
    // The effects belong to their owners; the lists only forget them.
    for (auto* n = m_running.getFirst(); n; n = n->getNext()) static_cast<PxAudioEffect*>(n)->m_bRunning = false;
    for (auto* n = m_queued.getFirst(); n; n = n->getNext()) static_cast<PxAudioEffect*>(n)->m_bQueued = false;
    m_running.clear(false);
    m_queued.clear(false);
}

void PxAudioEffectManager::initialize(const PxOpenALMgrInit& init) {
    PxOpenALMgr::getInstance().initialize(init);
    enableSound();
    m_state = StateActive;
}

PxOpenALError PxAudioEffectManager::destroy() {
    PxOpenALMgr& sounds = PxOpenALMgr::getInstance();
    // An owned copy has no other holder: leaving its list here is its end, as everywhere else it leaves one.
    while (auto* e = static_cast<PxAudioEffect*>(m_running.removeFirst())) {
        e->m_bRunning = false;
        for (long i = static_cast<long>(e->m_soundCount) - 1; i >= 0; --i) sounds.stopSound(e->m_pSoundIds[i]);
        if (e->m_bOwnedCopy) delete e;
    }
    while (auto* e = static_cast<PxAudioEffect*>(m_queued.removeFirst())) {
        e->m_bQueued = false;
        if (e->m_bOwnedCopy) delete e;
    }
    sounds.destroy();
    unloadBackgroundMusic();
    if (m_pHeld) {
        m_pHeld->release();
        m_pHeld = nullptr;
    }
    return sounds.destroy();
}

void PxAudioEffectManager::resetForTesting() {
    destroy();
    m_iMusicMode = 0;
    m_fMasterSfxVolume = m_fMusicVolume = m_fCurrentSfxVolume = 1.0f;
    m_state = StateOff;
    m_flags = 0;
    m_bMusicWasPlaying = false;
    m_time = 0;
    m_musicState = MusicStopped;
    m_musicListCount = 0;
    m_dataPath[0] = 0;
}

uint32_t PxAudioEffectManager::floatSecondsToInt32Milliseconds(float seconds) {
    const float ms = seconds * 1000.0f;
    return ms > 0.0f ? static_cast<uint32_t>(ms) : 0u;
}

void PxAudioEffectManager::update(float& seconds) {
    update(floatSecondsToInt32Milliseconds(seconds));
}

void PxAudioEffectManager::releaseEffect(PxAudioEffect* effect) {
    if (effect->m_bOwnedCopy) {
        // Off its list first, so that its destructor finds nothing to stop twice.
        if (effect->m_bRunning) m_running.remove(effect);
        if (effect->m_bQueued) m_queued.remove(effect);
        effect->m_bRunning = effect->m_bQueued = false;
        PxOpenALMgr& sounds = PxOpenALMgr::getInstance();
        for (long i = static_cast<long>(effect->m_soundCount) - 1; i >= 0; --i) {
            sounds.decrementQueueCount(effect->m_pSoundIds[i]);
            sounds.stopSound(effect->m_pSoundIds[i]);
        }
        delete effect;
    } else {
        stopEffect(effect);
    }
}

// ---- starting and stopping effects

void PxAudioEffectManager::queueEffect(PxAudioEffect* effect, long delayMs, bool copy, bool stinger) {
    if (!effect || delayMs < 0) return;
    if (effect->m_bQueued || effect->m_bRunning || copy) {
        // An endless effect already under way is not started a second time.
        if (effect->m_length < 0) return;
        auto* made = new PxAudioEffect(*effect);
        made->m_bOwnedCopy = true;
        effect = made;
    }
    effect->m_bStinger = stinger;
    effect->m_length = effect->m_baseLength;
    PxOpenALMgr& sounds = PxOpenALMgr::getInstance();
    for (long i = static_cast<long>(effect->m_soundCount) - 1; i >= 0; --i)
        sounds.incrementQueueCount(effect->m_pSoundIds[i]);
    if (delayMs == 0) {
        effect->m_startTime = static_cast<long>(m_time);
        m_queued.insertFirst(effect);
    } else {
        effect->m_startTime = static_cast<long>(m_time) + delayMs;
        PxLinkedList::Node* n = m_queued.getFirst();
        while (n && static_cast<PxAudioEffect*>(n)->m_startTime < effect->m_startTime) n = n->getNext();
        if (n)
            m_queued.insertBefore(effect, n);
        else
            m_queued.insertLast(effect);
    }
    if (effect->m_length >= 0) {
        for (auto* k = effect->m_keyframes.getFirst(); k; k = k->getNext()) {
            for (auto* c = static_cast<PxKeyframe*>(k)->m_commands.getFirst(); c; c = c->getNext()) {
                auto* command = static_cast<Command*>(c);
                if (command->m_type != PxAudioEffect::CommandPlayRandom) continue;
                auto* bag = static_cast<Command_PlayRandom*>(command);
                if (bag->m_soundCount <= 0) continue;
                unsigned long ms = 0;
                sounds.getDuration(bag->m_pSoundIds[bag->m_cursor], &ms);
                effect->m_length += (bag->m_loopCount + 1) * static_cast<long>(ms);
            }
        }
    }
    effect->m_bQueued = true;
}

void PxAudioEffectManager::queueEffect(PxAudioEffect* effect, const PxVector3& position, long delayMs, bool copy) {
    if (!effect || delayMs < 0) return;
    if (effect->m_bQueued || effect->m_bRunning || copy) {
        if (effect->m_length < 0) return;
        auto* made = new PxAudioEffect(*effect);
        made->m_bOwnedCopy = true;
        effect = made;
    }
    effect->setPosition(position);
    queueEffect(effect, delayMs, false, false);
}

void PxAudioEffectManager::stopEffect(PxAudioEffect* effect) {
    if (!effect || (!effect->m_bQueued && !effect->m_bRunning)) return;
    PxOpenALMgr& sounds = PxOpenALMgr::getInstance();
    for (long i = static_cast<long>(effect->m_soundCount) - 1; i >= 0; --i) {
        sounds.decrementQueueCount(effect->m_pSoundIds[i]);
        sounds.stopSound(effect->m_pSoundIds[i]);
    }
    if (effect->m_bQueued) {
        m_queued.remove(effect);
        effect->m_bQueued = false;
    } else {
        m_running.remove(effect);
        effect->m_bRunning = false;
    }
}

void PxAudioEffectManager::stopAllSounds(bool stopMusic) {
    PxOpenALMgr& sounds = PxOpenALMgr::getInstance();
    while (auto* e = static_cast<PxAudioEffect*>(m_running.removeFirst())) {
        e->m_bRunning = false;
        for (long i = static_cast<long>(e->m_soundCount) - 1; i >= 0; --i) {
            sounds.decrementQueueCount(e->m_pSoundIds[i]);
            sounds.stopSound(e->m_pSoundIds[i]);
        }
        if (e->m_bOwnedCopy) delete e;
    }
    while (auto* e = static_cast<PxAudioEffect*>(m_queued.removeFirst())) {
        e->m_bQueued = false;
        for (long i = static_cast<long>(e->m_soundCount) - 1; i >= 0; --i)
            sounds.decrementQueueCount(e->m_pSoundIds[i]);
        if (e->m_bOwnedCopy) delete e;
    }
    sounds.stopAllSounds();
    if (stopMusic) stopBackgroundMusic();
    m_state = StateActive;
}

void PxAudioEffectManager::pauseAllAudio(bool pauseMusic) {
    for (auto* n = m_running.getFirst(); n; n = n->getNext()) static_cast<PxAudioEffect*>(n)->m_bPaused = true;
    PxOpenALMgr::getInstance().pauseAllSounds();
    if (pauseMusic) pauseBackgroundMusic();
}

void PxAudioEffectManager::unpauseAllAudio() {
    for (auto* n = m_running.getFirst(); n; n = n->getNext()) static_cast<PxAudioEffect*>(n)->m_bPaused = false;
    PxOpenALMgr::getInstance().resumePausedSounds();
    unpauseBackgroundMusic();
}

void PxAudioEffectManager::suspend() {
    if (!(m_flags & FlagSoundEnabled) || m_state == StateSuspended) return;
    for (auto* n = m_running.getFirst(); n; n = n->getNext()) static_cast<PxAudioEffect*>(n)->m_bSuspended = true;
    m_bMusicWasPlaying = m_musicState == MusicPlaying && bgGetCurrentTrack();
    pauseBackgroundMusic();
    PxOpenALMgr::getInstance().suspend();
    m_state = StateSuspended;
}

void PxAudioEffectManager::resume() {
    if (!(m_flags & FlagSoundEnabled) || m_state != StateSuspended) return;
    m_state = StateActive;
    if (m_flags & FlagInterrupt) interruptionListener();
    PxOpenALMgr& sounds = PxOpenALMgr::getInstance();
    sounds.resume();
    for (auto* n = m_running.getFirst(); n; n = n->getNext()) static_cast<PxAudioEffect*>(n)->m_bSuspended = false;
    if (m_bMusicWasPlaying) unpauseBackgroundMusic();
    if (sounds.isInitialized() && m_userMusic.isLibraryMusicPlaying() && !isUserMusicEnabled()) {
        setUserMusicEnabled(true);
        m_userMusic.playLibraryMusic();
    }
}

void PxAudioEffectManager::setEffectVolume(PxAudioEffect* effect, float volume) {
    if (!effect) return;
    effect->m_targetVolume = volume;
    for (uint16_t i = 0; i < effect->m_soundCount; ++i)
        PxOpenALMgr::getInstance().setVolume(effect->m_pSoundIds[i], volume);
}

long PxAudioEffectManager::effectLengthMs(const PxAudioEffect* effect) const {
    if (!effect) return 0;
    const PxOpenALMgr& sounds = PxOpenALMgr::getInstance();
    long longest = 0;
    for (auto* k = effect->m_keyframes.getFirst(); k; k = k->getNext()) {
        auto* frame = static_cast<PxKeyframe*>(k);
        for (auto* c = frame->m_commands.getFirst(); c; c = c->getNext()) {
            auto* command = static_cast<Command*>(c);
            unsigned long ms = 0;
            if (command->m_type == PxAudioEffect::CommandPlay) {
                sounds.getDuration(command->m_soundId, &ms);
                longest = std::max(longest, frame->m_time + static_cast<long>(ms));
            } else if (command->m_type == PxAudioEffect::CommandPlayRandom) {
                auto* bag = static_cast<Command_PlayRandom*>(command);
                for (long s = 0; s < bag->m_soundCount; ++s) {
                    sounds.getDuration(bag->m_pSoundIds[s], &ms);
                    longest = std::max(longest, frame->m_time + static_cast<long>(ms));
                }
            }
        }
    }
    return longest;
}

bool PxAudioEffectManager::stopStinger() {
    if (!isStingerPlaying()) return false;
    for (auto* n = m_running.getFirst(); n; n = n->getNext()) {
        auto* e = static_cast<PxAudioEffect*>(n);
        if (e->m_bStinger) {
            stopEffect(e);
            break;
        }
    }
    return true;
}

// ---- volumes

void PxAudioEffectManager::setMasterSfxVolume(float volume) {
    if (m_fCurrentSfxVolume == m_fMasterSfxVolume) {
        m_fCurrentSfxVolume = volume;
        PxOpenALMgr::getInstance().setMasterVolume(volume);
    }
    m_fMasterSfxVolume = volume;
}

void PxAudioEffectManager::setMasterMusicVolume(float volume) {
    m_fMusicVolume = volume;
    PxOpenALMgr::getInstance().setMasterMusicVolume(volume);
}

void PxAudioEffectManager::restoreVolume() {
    m_fCurrentSfxVolume = m_fMasterSfxVolume;
    PxOpenALMgr::getInstance().setMasterVolume(m_fCurrentSfxVolume);
}

// ---- music

bool PxAudioEffectManager::playBackgroundMusic() {
    PxOpenALMgr& sounds = PxOpenALMgr::getInstance();
    const int track = std::clamp(sounds.m_iCurrentMusicTrack, 0, kMusicTracks - 1);
    const int slot = SoundBank::kFirstMusicSlot + track;
    PxAudioBackend& audio = PxAudioBackend::get();
    if (!SoundBank::gVoiceBank[slot]) SoundBank::gVoiceBank[slot] = audio.createVoice();
    PxAudioBackend::Voice* voice = SoundBank::gVoiceBank[slot];
    audio.setVolume(voice, m_fMusicVolume);
    Qel::Audio::SoundData* sound = SoundBank::GetSoundFromBank(slot);
    SoundBank::gVoiceHandles[slot] = sound && sound->mpData ? audio.play(voice, sound) : 0.0f;
    if (sound && sound->mpData) SoundBank::NotePlay(slot, voice);
    m_musicState = MusicPlaying;
    return true;
}

bool PxAudioEffectManager::stopBackgroundMusic() {
    m_musicState = MusicStopped;
    PxOpenALMgr& sounds = PxOpenALMgr::getInstance();
    sounds.stopSound(SoundBank::kFirstMusicSlot + std::clamp(sounds.m_iCurrentMusicTrack, 0, kMusicTracks - 1));
    return true;
}

void PxAudioEffectManager::pauseBackgroundMusic() {
    if (m_musicState == MusicPlaying && bgGetCurrentTrack()) {
        bgGetCurrentTrack()->pause();
        m_musicState = MusicPaused;
    }
}

void PxAudioEffectManager::unpauseBackgroundMusic() {
    if (m_musicState == MusicPaused && bgGetCurrentTrack()) {
        bgGetCurrentTrack()->unPause();
        m_musicState = MusicPlaying;
    }
}

bool PxAudioEffectManager::fadeInBackgroundMusic(float seconds) {
    m_musicState = MusicFadingIn;
    m_musicFadeIn = seconds;
    return true;
}

bool PxAudioEffectManager::fadeOutBackgroundMusic(float seconds) {
    m_musicState = MusicFadingOut;
    m_musicFadeOut = seconds;
    return true;
}

void PxAudioEffectManager::loadBackgroundMusic(const char*) {
    if (isUserMusicEnabled()) return;
    stopBackgroundMusic();
    unloadBackgroundMusic();
}

PxSound* PxAudioEffectManager::bgGetCurrentTrack() const {
    if (m_musicListCount <= 0 || m_musicPosition < 0 || m_musicPosition >= m_musicListCount) return nullptr;
    const int index = m_musicOrder[m_musicPosition];
    return index >= 0 && index < kMaxListTracks ? m_musicTracks[index] : nullptr;
}

bool PxAudioEffectManager::isBackgroundMusicPlaying() const {
    PxSound* track = bgGetCurrentTrack();
    return track && (m_musicState != MusicStopped || track->isPlaying());
}

bool PxAudioEffectManager::isBackgroundMusicAudible() const {
    if (m_musicListCount <= 0 || m_musicState == MusicStopped || m_musicState == MusicPaused) return false;
    PxSound* track = bgGetCurrentTrack();
    return !track || track->getVolume() != 0.0f;
}

float PxAudioEffectManager::getBackgroundVolume() const {
    PxSound* track = bgGetCurrentTrack();
    return track ? track->getVolume() : 0.0f;
}

void PxAudioEffectManager::bgMusicCompleteCB(long, void*) {
    if (m_gap == -1 && m_musicPosition == m_musicListCount - 1) {
        stopBackgroundMusic();
        return;
    }
    if (++m_musicPosition >= m_musicListCount) {
        bgRandomizeTracks();
        m_musicPosition = 0;
    }
    m_gapCountdown = m_gap;
}

void PxAudioEffectManager::bgRandomizeTracks() {
    const int count = m_musicListCount;
    if (count <= 0) return;
    const int last = m_musicOrder[count - 1];
    for (int i = 0; i < count; ++i) m_musicOrder[i] = i;
    if (m_bShuffleMusic) {
        for (int pass = 0; pass < 2; ++pass)
            for (int j = 0; j < count; ++j) std::swap(m_musicOrder[j], m_musicOrder[bagRandom(count)]);
    }
    if (count > 1 && m_musicOrder[0] == last) {
        int r = 0;
        while (r == 0) r = bagRandom(count);
        std::swap(m_musicOrder[0], m_musicOrder[r]);
    }
}

void PxAudioEffectManager::setUserMusicEnabled(bool on) {
    if (on == isUserMusicEnabled()) return;
    if (on) {
        stopBackgroundMusic();
        unloadBackgroundMusic();
    }
    m_soundCategory = on ? 0 : 1;
    setSoundCategory(m_soundCategory);
    if (on)
        m_flags |= FlagUserMusic;
    else
        m_flags &= ~FlagUserMusic;
}

void PxAudioEffectManager::audioSessionCategoryChangedCB(int category) {
    if (category != m_soundCategory) setSoundCategory(m_soundCategory);
}

// ---- running

void PxAudioEffectManager::playEffectSound(PxAudioEffect* effect, long sound, float commandVolume, long loops,
                                           bool printResult) {
    PxOpenALMgr& sounds = PxOpenALMgr::getInstance();
    effect->m_appliedVolume = effect->m_targetVolume = effect->m_baseVolume;
    float volume = effect->m_appliedVolume * commandVolume;
    PxOpenALError result = kOpenALNoError;
    if (effect->m_bPositional) {
        int channels = 0;
        sounds.getChannelCount(sound, &channels);
        if (channels > 1) {
            sounds.softwareAttenuateSound(effect->m_rolloffFactor, effect->m_referenceDistance, effect->m_maxDistance,
                                          vectorLength(effect->m_position), &volume);
            result = sounds.playSound(sound, effect->m_soundClass, loops, volume, static_cast<int>(effect->m_priority));
        } else {
            result = sounds.playSound(sound, effect->m_soundClass, loops, volume, effect->m_position,
                                      effect->m_maxDistance, effect->m_referenceDistance, effect->m_rolloffFactor,
                                      static_cast<int>(effect->m_priority));
            effect->m_bPositionChanged = false;
        }
    } else {
        result = sounds.playSound(sound, effect->m_soundClass, loops, volume, static_cast<int>(effect->m_priority));
        if (printResult && result != kOpenALNoError) PxOpenALMgr::printOpenALMgrError(result);
    }
}

bool PxAudioEffectManager::processCommand(Command* command, long before, long after, PxAudioEffect* effect) {
    if (!(m_flags & FlagSoundEnabled) || m_state == StateSuspended || !command || !effect) return false;
    const bool now = before <= command->m_time && command->m_time < after;
    switch (command->m_type) {
        case PxAudioEffect::CommandPlay: {
            auto* play = static_cast<Command_Play*>(command);
            if (play->m_volume > 0.0f && now)
                playEffectSound(effect, play->m_soundId, play->m_volume, play->m_loopCount, false);
            return false;
        }
        case PxAudioEffect::CommandStop:
            if (now) PxOpenALMgr::getInstance().stopSound(command->m_soundId);
            return false;
        case PxAudioEffect::CommandPlayRandom: {
            auto* bag = static_cast<Command_PlayRandom*>(command);
            if (bag->m_volume > 0.0f && now) {
                const long sound = bag->nextSound();
                playEffectSound(effect, sound, bag->m_volume, bag->m_loopCount, true);
            }
            return false;
        }
        case PxAudioEffect::CommandFade: {
            auto* fade = static_cast<Command_Fade*>(command);
            PxOpenALMgr& sounds = PxOpenALMgr::getInstance();
            if (fade->m_endTime >= before && fade->m_time <= after) {
                const long d = std::min(after, fade->m_endTime);
                const long span = fade->m_endTime - fade->m_time;
                const float progress =
                    span > 0 ? static_cast<float>(d - fade->m_time) / static_cast<float>(span) : 1.0f;
                float volume = std::clamp(
                    effect->m_appliedVolume * (fade->m_fromVolume + (fade->m_toVolume - fade->m_fromVolume) * progress),
                    0.0f, 1.0f);
                int channels = 0;
                if (effect->m_bPositional && sounds.getChannelCount(fade->m_soundId, &channels) == kOpenALNoError &&
                    channels > 1)
                    sounds.softwareAttenuateSound(effect->m_rolloffFactor, effect->m_referenceDistance,
                                                  effect->m_maxDistance, vectorLength(effect->m_position), &volume);
                sounds.setVolume(fade->m_soundId, volume);
            }
            if (fade->m_endTime <= after) sounds.setVolume(fade->m_soundId, effect->m_appliedVolume * fade->m_toVolume);
            return fade->m_endTime > after;
        }
        default:
            return false;
    }
}

void PxAudioEffectManager::update(uint32_t ms) {
    if (m_state == StateOff) return;
    PxOpenALMgr& sounds = PxOpenALMgr::getInstance();
    PxAudioBackend& audio = PxAudioBackend::get();
    const uint32_t newTime = m_time + ms;

    // A finished music play restarts: the same track, or the next one in mode 3.
    {
        int& track = sounds.m_iCurrentMusicTrack;
        track = std::clamp(track, 0, kMusicTracks - 1);
        const int slot = SoundBank::kFirstMusicSlot + track;
        if (SoundBank::gVoiceBank[slot] &&
            !audio.isPlaying(SoundBank::gVoiceBank[slot], SoundBank::gVoiceHandles[slot])) {
            SoundBank::gVoiceBank[slot] = nullptr;
            // A track that never started (its file missing or refused) is not read again every frame.
            const bool played = SoundBank::gVoiceHandles[slot] != 0.0f;
            SoundBank::gVoiceHandles[slot] = 0.0f;
            if (played) {
                if (m_iMusicMode == 3) track = (track + 1) % kMusicTracks;
                playBackgroundMusic();
            }
        }
    }
    for (int i = 0; i < SoundBank::kEffectCount; ++i) {
        if (SoundBank::gVoiceBank[i] && !audio.isPlaying(SoundBank::gVoiceBank[i], SoundBank::gVoiceHandles[i])) {
            SoundBank::gVoiceBank[i] = nullptr;
            SoundBank::gVoiceHandles[i] = 0.0f;
        }
    }
    PxSound* track = bgGetCurrentTrack();
    if (!isUserMusicEnabled() && track && m_musicState == MusicPlaying && m_gapCountdown == -1 && track->isStopped())
        playBackgroundMusic();
    m_flags &= ~FlagStingerPlaying;

    while (auto* e = static_cast<PxAudioEffect*>(m_queued.getFirst())) {
        if (static_cast<uint32_t>(e->m_startTime) > newTime) break;
        m_queued.remove(e);
        e->m_bQueued = false;
        if (e->m_length < 0 || e->m_startTime + e->m_length >= static_cast<long>(m_time)) {
            m_running.insertLast(e);
            e->m_bRunning = true;
            e->m_bPaused = e->m_bSuspended = false;
            e->m_startTime = static_cast<long>(newTime);
        } else if (e->m_bOwnedCopy) {
            delete e;
        } else {
            // Its whole length passed before it could start: dropped without playing.
            for (long i = static_cast<long>(e->m_soundCount) - 1; i >= 0; --i) {
                sounds.decrementQueueCount(e->m_pSoundIds[i]);
                sounds.stopSound(e->m_pSoundIds[i]);
            }
        }
    }

    bool stingerEnded = false;
    for (auto* n = m_running.getFirst(); n;) {
        auto* e = static_cast<PxAudioEffect*>(n);
        n = n->getNext();
        if (e->m_bPaused || e->m_bSuspended) {
            e->m_startTime += static_cast<long>(ms);
            continue;
        }
        const long before = static_cast<long>(m_time) - e->m_startTime;
        const long after = static_cast<long>(newTime) - e->m_startTime;
        if (e->m_targetVolume != e->m_appliedVolume) {
            e->m_appliedVolume = e->m_targetVolume;
            for (uint16_t i = 0; i < e->m_soundCount; ++i) sounds.setVolume(e->m_pSoundIds[i], e->m_appliedVolume);
        }
        if (e->m_bPositional && e->m_bPositionChanged) {
            for (uint16_t i = 0; i < e->m_soundCount; ++i) sounds.setSoundPosition(e->m_pSoundIds[i], e->m_position);
            e->m_bPositionChanged = false;
        }
        for (auto* k = e->m_keyframes.getFirst(); k; k = k->getNext())
            for (auto* c = static_cast<PxKeyframe*>(k)->m_commands.getFirst(); c; c = c->getNext())
                processCommand(static_cast<Command*>(c), before, after, e);
        if (e->m_length < 0 || e->m_startTime + e->m_length > static_cast<long>(m_time)) {
            if (e->m_bStinger) m_flags |= FlagStingerPlaying;
            continue;
        }
        bool playing = false;
        for (uint16_t i = 0; i < e->m_soundCount && !playing; ++i) playing = sounds.isSoundPlaying(e->m_pSoundIds[i]);
        if (playing) continue;
        if (e->m_bStinger) stingerEnded = true;
        if (e->m_bOwnedCopy) {
            m_running.remove(e);
            e->m_bRunning = false;
            delete e;
        } else {
            stopEffect(e);
        }
    }

    if (track) {
        if ((m_musicState == MusicPlaying || m_musicState == MusicFadingOut || m_musicState == MusicFadingIn) &&
            !track->isPaused()) {
            if (m_gapCountdown > 0) m_gapCountdown = std::max(0, m_gapCountdown - static_cast<int>(ms));
            if (m_gapCountdown == 0 && m_musicLevel > 0.0f && !track->isPlaying()) {
                m_gapCountdown = -1;
                track->play(0);
            }
        }
        const float step = m_fMusicVolume * static_cast<float>(ms) * 0.001f;
        if (m_musicState == MusicFadingOut) {
            if (m_musicLevel == 0.0f) {
                stopBackgroundMusic();
            } else {
                m_musicLevel = std::max(0.0f, m_musicLevel - (1.0f / m_musicFadeOut) * step);
                track->setVolume(m_musicLevel * m_fMusicVolume);
            }
        } else if (m_musicState == MusicFadingIn) {
            if (m_musicLevel == m_musicTargetLevel) {
                m_musicState = MusicPlaying;
            } else {
                m_musicLevel = std::min(m_musicTargetLevel, m_musicLevel + (1.0f / m_musicFadeIn) * step);
                track->setVolume(m_musicLevel * m_fMusicVolume);
                if (track->isPaused() || track->isStopped()) track->play(0);
            }
        }
        if (!isStingerPlaying() && stingerEnded && m_musicState != MusicStopped) fadeInBackgroundMusic(4.0f);
        if (isStingerPlaying() && m_musicState == MusicFadingIn) fadeOutBackgroundMusic(4.0f);
    }

    const float fadeStep = m_fMasterSfxVolume * 0.25f * static_cast<float>(ms) * 0.001f;
    if (m_state == StateFadingIn) {
        if (m_fCurrentSfxVolume < m_fMasterSfxVolume) {
            m_fCurrentSfxVolume = std::min(m_fMasterSfxVolume, m_fCurrentSfxVolume + fadeStep);
            sounds.setMasterVolume(m_fCurrentSfxVolume);
        } else {
            m_state = StateActive;
        }
    } else if (m_state == StateFadingOut && !isStingerPlaying()) {
        if (m_fCurrentSfxVolume > 0.0f) {
            m_fCurrentSfxVolume = std::max(0.0f, m_fCurrentSfxVolume - fadeStep);
            sounds.setMasterVolume(m_fCurrentSfxVolume);
        } else {
            m_state = StateSuspended;
        }
    }

    m_time = newTime;
    sounds.update(ms);
    m_userMusic.update();
    audio.update();
    // Music tracks replaced or unloaded are freed once the audio engine has let go of their voices.
    SoundBank::ReleaseRetired();
}

}  // namespace pellix
