/*
 * Turns sound names into slots of the sound bank, then plays, stops and re-levels those slots
 * through the audio facade. loadQELMTSound gives a name its id; playSound stores a new voice and
 * its play handle in SoundBank::gVoiceBank and gVoiceHandles, and stopSound, isSoundPlaying and
 * the two volume setters work from those shared arrays. Loading and the sound map's operations
 * need initialize first, while playing and stopping do not check for it. The sound-class and
 * player code works apart from this, on two bit masks of playing and paused players.
 */
#include "engine/core/PxOpenALMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/PxAudioBackend.h"
#include "engine/core/SoundBank.h"
#include "runtime/stdc/String.h"
#include "runtime/trace/Log.h"

namespace pellix {

namespace {

using Qel::QuorvaneZerirad::SoundBank;

// The first fragment the name contains gives its sound id; the dots keep a fragment from matching a longer name.
const char* const kFragments[SoundBank::kSlotCount] = {
    "card_chest.",
    "cash_gain_big.",
    "cash_loose_big.",
    "chat_received.",
    "dice_1.",
    "dice_2.",
    "dice_3.",
    "dice_4.",
    "dice_5.",
    "dice_end_1.",
    "dice_end_2.",
    "jail.",
    "jail_leave.",
    "loosegame.",
    "passgo.",
    "prop_buy.",
    "prop_improve.",
    "select.",
    "swipe.",
    "confirm.",
    "wingame.",
    "snd_token_anchor_move.",
    "snd_token_cat_move.",
    "snd_token_crown_move.",
    "snd_token_kettle_move.",
    "snd_token_lantern_move.",
    "snd_token_tram_move.",
    "snd_token_tram_start.",
    "snd_token_tram_stop.",
    "snd_token_bell_move.",
    "snd_token_bicycle_move.",
    "scooter_move.",
    "scooter_start.",
    "scooter_stop.",
    "M1.",
    "M2.",
    "M3.",
};
// Must stay the index of "select." in kFragments; an entry inserted before it shifts this number
// and every later sound id.
constexpr long kSelectSound = 17;

// Guards the indexing of the bank's voice arrays, since ids such as the -1 of a failed load can
// reach the play and stop calls.
bool inBank(long id) {
    return id >= 0 && id < SoundBank::kSlotCount;
}

// The lower bound is applied last, so reference wins if maximum is smaller: distance 5 with
// reference 4 and maximum 3 gives 4.
float clampDistance(float distance, float reference, float maximum) {
    return std::max(std::min(distance, maximum), reference);
}

}  // namespace

// The instance is built on the first call and destroyed at program exit.
PxOpenALMgr& PxOpenALMgr::getInstance() {
    static PxOpenALMgr instance;
    return instance;
}

PxOpenALMgr::~PxOpenALMgr() {
    delete[] m_pSoundClasses;
    delete[] m_pPlayers;
}

// Clearing the status makes isReady false, so initialize has to run again before a load. The
// bank's voices and the class tables are left alone.
void PxOpenALMgr::resetForTesting() {
    m_fMasterVolume = m_fMusicVolume = 1.0f;
    m_iCurrentMusicTrack = 0;
    m_nextSoundId = 0;
    m_soundMap.clear();
    m_uStatus = m_uPausedPlayers = m_uPlayingPlayers = 0;
    m_pAttenuation = &attenuationNone;
}

// Sets only bit 0. isReady also wants bits 1 and 2 clear, so a status of 1 is ready and a status
// of 3 is not.
PxOpenALError PxOpenALMgr::initialize(const PxOpenALMgrInit&) {
    m_uStatus |= 1u;
    return kOpenALNoError;
}

// When not ready this returns before touching id, whereas loadQELMTSound would write -1 to it.
PxOpenALError PxOpenALMgr::loadSound(const char* name, long* id, bool, bool) {
    if (!isReady()) return kOpenALNotInitialized;
    return loadQELMTSound(name, id);
}

// Loads no data and adds nothing to m_soundMap: the id is just the position of the first fragment
// found in the name. "dice_3.wav" contains "dice_3." and gives 6; "jail_leave.wav" does not
// contain "jail." and so gives 12.
PxOpenALError PxOpenALMgr::loadQELMTSound(const char* name, long* id) {
    if (!isReady()) {
        if (id) *id = -1;
        return kOpenALNotInitialized;
    }
    long found = kSelectSound;
    if (name) {
        for (long k = 0; k < SoundBank::kSlotCount; ++k) {
            if (Qel::StdC::Strstr(name, kFragments[k])) {
                found = k;
                break;
            }
        }
    }
    // The effect files name their sounds; a name that matches none of the bank's plays the select sound, which
    // is what an effect file with a damaged name would play: say so.
    if (found == kSelectSound && (!name || !Qel::StdC::Strstr(name, kFragments[kSelectSound])))
        Qel::Log::Error("audio: no sound of the bank is named like \"%s\"; the select sound plays instead",
                        name ? name : "");
    if (id) *id = found;
    return kOpenALNoError;
}

PxOpenALError PxOpenALMgr::unloadSound(long id) {
    if (!isReady()) return kOpenALNotInitialized;
    auto it = m_soundMap.find(id);
    if (it == m_soundMap.end()) return kOpenALUnknownSound;
    // Stop first, then release, then erase: release may delete the buffer. The iterator stays
    // valid because stopSound does not touch the map.
    if (!doesSoundWantToStop(id)) stopSound(id);
    if (it->second.m_pBuffer) it->second.m_pBuffer->release();
    m_soundMap.erase(it);
    return kOpenALNoError;
}

PxOpenALError PxOpenALMgr::lazyUnloadSound(long id) {
    if (!isReady()) return kOpenALNotInitialized;
    auto it = m_soundMap.find(id);
    if (it == m_soundMap.end()) return kOpenALUnknownSound;
    SoundMapData& d = it->second;
    // The flag forces removal at once. Otherwise the sound must have no queued uses and no playing
    // player; an entry with player -1 counts as stopped.
    if (d.m_bFlag || (d.m_iQueueCount == 0 && isSoundStopped(id))) {
        stopSound(id);
        // d refers into the map entry, so the buffer has to be released before the erase destroys
        // it.
        if (d.m_pBuffer) d.m_pBuffer->release();
        m_soundMap.erase(it);
    } else {
        d.m_bPendingUnload = true;
    }
    return kOpenALNoError;
}

// Shared by incrementQueueCount and decrementQueueCount. The count is not clamped and
// lazyUnloadSound tests for exactly 0, so each increment needs one matching decrement.
PxOpenALError PxOpenALMgr::addQueueCount(long id, int step) {
    if (!isReady()) return kOpenALNotInitialized;
    auto it = m_soundMap.find(id);
    if (it == m_soundMap.end()) return kOpenALUnknownSound;
    it->second.m_iQueueCount += step;
    return kOpenALNoError;
}

// Hands out 0, 1, 2 and so on from a counter; the source id is ignored and no map entry is made. A
// null newId still uses up a number.
PxOpenALError PxOpenALMgr::copySoundID(long, long* newId) {
    if (!isReady()) return kOpenALNotInitialized;
    if (newId) *newId = m_nextSoundId;
    ++m_nextSoundId;
    return kOpenALNoError;
}

// Only id has an effect here. An id outside the bank is ignored and reported as success.
PxOpenALError PxOpenALMgr::playSound(long id, PxAudioFXClass, long, float, const PxVector3&, float, float, float,
                                     PxAudioFXPriority) {
    if (!inBank(id)) return kOpenALNoError;
    PxAudioBackend& audio = PxAudioBackend::get();
    // A sound still playing its last play is not started again.
    if (SoundBank::gVoiceBank[id] && audio.isPlaying(SoundBank::gVoiceBank[id], SoundBank::gVoiceHandles[id]))
        return kOpenALNoError;
    // A finished old voice is released by the facade's own update.
    PxAudioBackend::Voice* voice = audio.createVoice();
    SoundBank::gVoiceBank[id] = voice;
    // Zero marks a slot with no started play, so a sound without data leaves a voice behind but
    // isSoundPlaying still answers false.
    SoundBank::gVoiceHandles[id] = 0.0f;
    // setMasterVolume reaches only voices already in the bank, so a new one takes the stored
    // volume here.
    audio.setVolume(voice, m_fMasterVolume);  // the volume argument is not used
    Qel::Audio::SoundData* sound = SoundBank::GetSoundFromBank(static_cast<int>(id));
    if (sound && sound->mpData) {
        SoundBank::gVoiceHandles[id] = audio.play(voice, sound);
        SoundBank::NotePlay(static_cast<int>(id), voice);
    }
    return kOpenALNoError;
}

PxOpenALError PxOpenALMgr::playSound(long id, PxAudioFXClass soundClass, long loops, float volume,
                                     PxAudioFXPriority priority) {
    return playSound(id, soundClass, loops, volume, PxVector3(0, 1, 0), kDefaultMaxDistance, 1.0f, 1.0f, priority);
}

// Clearing the slot makes a second stop harmless and lets the next playSound skip its
// still-playing test. The old handle may stay, because isSoundPlaying looks at the voice first.
PxOpenALError PxOpenALMgr::stopSound(long id) {
    if (!inBank(id)) return kOpenALNoError;
    if (PxAudioBackend::Voice* voice = SoundBank::gVoiceBank[id]) {
        PxAudioBackend::get().stop(voice);
        SoundBank::gVoiceBank[id] = nullptr;
    }
    return kOpenALNoError;
}

bool PxOpenALMgr::isSoundPlaying(long id) const {
    if (!inBank(id)) return false;
    PxAudioBackend::Voice* voice = SoundBank::gVoiceBank[id];
    const float handle = SoundBank::gVoiceHandles[id];
    return voice && handle != 0.0f && PxAudioBackend::get().isPlaying(voice, handle);
}

// The id is not checked, so an unknown one also gets 1.
PxOpenALError PxOpenALMgr::getDuration(long, unsigned long* ms) const {
    if (!isReady()) return kOpenALNotInitialized;
    // The length of a sound is not known here: every sound counts as 1 ms, so effect lengths count plays.
    if (ms) *ms = 1;
    return kOpenALNoError;
}

PxOpenALError PxOpenALMgr::getChannelCount(long id, int* count) const {
    if (!isReady()) return kOpenALNotInitialized;
    auto it = m_soundMap.find(id);
    if (it == m_soundMap.end()) return kOpenALUnknownSound;
    // A known sound without a buffer reports 0 channels along with the error. Formats 0x1102 and
    // 0x1103 count as two channels, any other as one.
    if (!it->second.m_pBuffer) {
        if (count) *count = 0;
        return kOpenALBufferError;
    }
    const int format = it->second.m_pBuffer->m_format;
    if (count) *count = (format == 0x1102 || format == 0x1103) ? 2 : 1;
    return kOpenALNoError;
}

void PxOpenALMgr::setMasterVolume(float volume) {
    // Stored as well as applied, so that later plays start at this volume too.
    m_fMasterVolume = volume;
    for (int i = 0; i < SoundBank::kEffectCount; ++i)
        if (SoundBank::gVoiceBank[i]) PxAudioBackend::get().setVolume(SoundBank::gVoiceBank[i], volume);
}

PxOpenALError PxOpenALMgr::setMasterMusicVolume(float volume) {
    m_fMusicVolume = volume;
    for (int i = SoundBank::kFirstMusicSlot; i < SoundBank::kSlotCount; ++i)
        if (SoundBank::gVoiceBank[i]) PxAudioBackend::get().setVolume(SoundBank::gVoiceBank[i], volume);
    return kOpenALNoError;
}

// The one range check for class numbers. Null covers both a missing table and a number outside it,
// and callers must test for it.
const PxOpenALMgr::SoundClass* PxOpenALMgr::classOf(PxAudioFXClass soundClass) const {
    if (!m_pSoundClasses || soundClass < 0 || soundClass >= m_iSoundClassCount) return nullptr;
    return &m_pSoundClasses[soundClass];
}

PxOpenALError PxOpenALMgr::stopSoundClass(PxAudioFXClass soundClass) {
    const SoundClass* c = classOf(soundClass);
    if (!c) return kOpenALNoError;
    for (int p = c->m_iFirstPlayer; p < c->m_iFirstPlayer + c->m_iPlayerCount; ++p) {
        const PxOpenALError e = stopSound(p);
        if (e != kOpenALNoError) return e;
    }
    return kOpenALNoError;
}

PxOpenALError PxOpenALMgr::disableSoundClass(PxAudioFXClass soundClass) {
    // Stopping comes first; if it fails, the class stays enabled and the error is logged and
    // returned.
    const PxOpenALError e = stopSoundClass(soundClass);
    if (e != kOpenALNoError) {
        printOpenALMgrError(e);
        return e;
    }
    // The cast is legal because classOf points into this manager's own array, whose elements are
    // not const.
    if (const SoundClass* c = classOf(soundClass)) const_cast<SoundClass*>(c)->m_bEnabled = false;
    return kOpenALNoError;
}

PxOpenALError PxOpenALMgr::enableSoundClass(PxAudioFXClass soundClass) {
    if (const SoundClass* c = classOf(soundClass)) const_cast<SoundClass*>(c)->m_bEnabled = true;
    return kOpenALNoError;
}

bool PxOpenALMgr::isSoundClassEnabled(PxAudioFXClass soundClass) const {
    const SoundClass* c = classOf(soundClass);
    return c && c->m_bEnabled;
}

int PxOpenALMgr::getSoundClassSize(PxAudioFXClass soundClass) const {
    const SoundClass* c = classOf(soundClass);
    return c ? c->m_iPlayerCount : 0;
}

int PxOpenALMgr::getSoundClassUsage(PxAudioFXClass soundClass) const {
    const SoundClass* c = classOf(soundClass);
    if (!c) return 0;
    int used = 0;
    // The masks are joined before counting, so a player in both counts once: for players 4 to 6,
    // with 4 playing and 4 and 6 paused, the result is 2.
    for (int p = c->m_iFirstPlayer; p < c->m_iFirstPlayer + c->m_iPlayerCount; ++p)
        if (playerBit(m_uPlayingPlayers | m_uPausedPlayers, p)) ++used;
    return used;
}

// A fraction, not a value up to 100: 2 of 8 players gives 0.25. An empty or unknown class gives 0
// instead of dividing by zero.
float PxOpenALMgr::getSoundClassUsagePercent(PxAudioFXClass soundClass) const {
    const int size = getSoundClassSize(soundClass);
    return size > 0 ? static_cast<float>(getSoundClassUsage(soundClass)) / static_cast<float>(size) : 0.0f;
}

// Returns a player index or -1. It only picks: a busy player it returns has not been stopped, and
// nothing is reserved.
int PxOpenALMgr::findAvailablePlayer(long id, PxAudioFXClass soundClass, PxAudioFXPriority priority,
                                     const SoundMapData& data) const {
    if (!m_pPlayers) return -1;
    // The player must still name this sound, since it may have passed to another one since. If it
    // does and is busy, the sound gets no second player.
    if (data.m_iPlayer >= 0 && data.m_iPlayer < m_iPlayerCount && m_pPlayers[data.m_iPlayer].m_soundId == id) {
        const bool busy = playerBit(m_uPlayingPlayers, data.m_iPlayer) || playerBit(m_uPausedPlayers, data.m_iPlayer);
        return busy ? -1 : data.m_iPlayer;
    }
    int first = 0, count = m_iPlayerCount;
    if (m_bUseSoundClasses) {
        const SoundClass* c = classOf(soundClass);
        if (!c) return -1;
        first = c->m_iFirstPlayer;
        count = c->m_iPlayerCount;
    }
    int taken = -1;
    // The second bound keeps a class range from running past the player array.
    for (int p = first; p < first + count && p < m_iPlayerCount; ++p) {
        const bool playing = playerBit(m_uPlayingPlayers, p), paused = playerBit(m_uPausedPlayers, p);
        const auto other = m_soundMap.find(m_pPlayers[p].m_soundId);
        if (other != m_soundMap.end() && other->second.m_pBuffer == data.m_pBuffer && playing && paused) return -1;
        // An idle player wins at once, even when a busy one was already noted in taken.
        if (!playing && !paused) return p;
        // Only a playing, unpaused player of strictly lower priority can be taken, and on a tie
        // the earlier one stays. For priority 5 against players of 3, 1 and 1, the second is
        // chosen.
        if (m_pPlayers[p].m_priority < priority && !paused &&
            (taken < 0 || m_pPlayers[p].m_priority < m_pPlayers[taken].m_priority))
            taken = p;
    }
    return taken;
}

// An unknown sound or one without a player counts as stopped; the paused mask is not consulted.
bool PxOpenALMgr::doesSoundWantToStop(long id) const {
    auto it = m_soundMap.find(id);
    if (it == m_soundMap.end() || it->second.m_iPlayer < 0) return true;
    return !playerBit(m_uPlayingPlayers, it->second.m_iPlayer);
}

void PxOpenALMgr::attenuationNone(float, float, float, float, float*) {
    // No distance model: the gain is left as it is.
}

void PxOpenALMgr::attenuationInverseDistance(float rolloff, float reference, float maximum, float distance,
                                             float* gain) {
    // Distances inside reference are raised to it, which leaves the gain unchanged. With rolloff
    // 1, reference 1, maximum 10 and distance 4 the factor is 1 / (1 + 3) = 0.25.
    const float d = clampDistance(distance, reference, maximum);
    *gain *= reference / (reference + rolloff * (d - reference));
}

void PxOpenALMgr::attenuationLinearDistance(float rolloff, float reference, float maximum, float distance,
                                            float* gain) {
    // maximum must differ from reference, as their difference is the divisor. With rolloff 1,
    // reference 1, maximum 11 and distance 6 the factor is 1 - 5 / 10 = 0.5.
    const float d = clampDistance(distance, reference, maximum);
    *gain *= 1.0f - rolloff * (d - reference) / (maximum - reference);
}

void PxOpenALMgr::attenuationExponentialDistance(float rolloff, float reference, float maximum, float distance,
                                                 float* gain) {
    // reference must not be zero. With rolloff 2, reference 2, maximum 10 and distance 8 the
    // factor is 4 to the power -2, or 0.0625.
    const float d = clampDistance(distance, reference, maximum);
    *gain *= std::pow(d / reference, -rolloff);
}

void PxOpenALMgr::printOpenALMgrError(PxOpenALError code) {
    switch (code) {
        case kOpenALNoError:
            Qel::Log::Note("No Error");
            break;
        case kOpenALLibraryError:
            Qel::Log::Note("Error with OpenAL: ");
            break;
        case kOpenALBufferError:
            Qel::Log::Note("Buffer Error");
            break;
        case kOpenALDuplicateSound:
            Qel::Log::Note("Duplicate Sound");
            break;
        case kOpenALContextFailed:
            Qel::Log::Note("Failed to make an AL Context");
            break;
        case kOpenALMakeCurrentFailed:
            Qel::Log::Note("Failed to make a context current");
            break;
        case kOpenALDeviceFailed:
            Qel::Log::Note("Failed to open the OpenAL Device");
            break;
        case kOpenALFileFailed:
            Qel::Log::Note("Failed to open a file");
            break;
        case kOpenALWrongFormat:
            Qel::Log::Note("Incorrect file format");
            break;
        case kOpenALNoFreePlayer:
            Qel::Log::Note("No free players");
            break;
        case kOpenALNotInitialized:
            Qel::Log::Note("Not initialized.");
            break;
        default:
            Qel::Log::Note("Error Unkown, maybe it hasn't been added to printOpenALMgrError yet?");
            break;
    }
}

// Takes OpenAL's own error values, not PxOpenALError codes: 2 prints "Buffer Error" in
// printOpenALMgrError but falls to the default here.
void PxOpenALMgr::printOpenALError(int libraryCode) {
    switch (libraryCode) {
        case 0xA001:
            Qel::Log::Note("OpenAL Invalid Name");
            break;
        case 0xA002:
            Qel::Log::Note("OpenAL Invalid Enum");
            break;
        case 0xA003:
            Qel::Log::Note("OpenAL Invalid Value");
            break;
        case 0xA004:
            Qel::Log::Note("OpenAL Invalid Operation");
            break;
        case 0xA005:
            Qel::Log::Note("OpenAL Out Of Memory");
            break;
        default:
            Qel::Log::Note("Unknown OpenAL Error, you may need to add it to PrintOpenALError");
            break;
    }
}

void PxOpenALMgr::refForEach(const PxSoundBuffer* buffer) {
    if (buffer) Qel::Log::Note("Sound Buffer %lums, id:%u", buffer->m_lengthMs, buffer->m_id);
}

}  // namespace pellix
