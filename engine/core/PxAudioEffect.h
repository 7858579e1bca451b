#pragma once
// An audio effect: a small timeline of sound commands. At given times after its start it plays a sound (a fixed
// one or one drawn from a shuffled bag), stops a sound or fades a sound's volume. Effects are described by
// effect files and run by the audio effect manager, which holds them in its queued and running lists.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/PxLinkedList.h"
#include "engine/core/PxOpenALMgr.h"
#include "engine/core/PxVector.h"

namespace pellix {

class PxKeyframe : public PxLinkedList::Node {
public:
    explicit PxKeyframe(long time) : m_time(time) {}
    ~PxKeyframe() override { m_commands.clear(true); }
    long m_time;
    PxLinkedList m_commands;
};

class PxAudioEffect : public PxLinkedList::Node {
public:
    enum CommandTp : int { CommandNone = 0, CommandPlay = 1, CommandStop = 2, CommandPlayRandom = 3, CommandFade = 4 };

    PxAudioEffect();
    PxAudioEffect(const PxAudioEffect& source);
    PxAudioEffect& operator=(const PxAudioEffect&) = delete;
    ~PxAudioEffect() override;

    PxKeyframe* getKeyframeAt(long time, PxKeyframe* start = nullptr);
    void setPosition(const PxVector3& position) {
        m_position = position;
        m_bPositionChanged = true;
    }
    const PxVector3& getPosition() const { return m_position; }

    PxLinkedList m_keyframes;
    long m_id = -1;
    uint16_t m_soundCount = 0;
    long* m_pSoundIds = nullptr;
    long m_baseLength = 0;
    long m_length = 0;
    long m_startTime = 0;
    bool m_bQueued = false;
    bool m_bRunning = false;
    bool m_bPaused = false;
    bool m_bSuspended = false;
    bool m_bOwnedCopy = false;
    bool m_bPositional = true;
    bool m_bStinger = false;
    float m_maxDistance = kDefaultMaxDistance;
    float m_maxDistanceSquared = kDefaultMaxDistance * kDefaultMaxDistance;
    float m_referenceDistance = 1.0f;
    float m_rolloffFactor = 1.0f;
    float m_baseVolume = 1.0f;
    float m_appliedVolume = 1.0f;
    float m_targetVolume = 1.0f;
    long m_priority = 0;
    long m_soundClass = -1;
    PxVector3 m_position{0, 0, 0};
    bool m_bPositionChanged = true;
};

// Looks for key among the first count ids, from the last to the first, and answers the value at the place found,
// or -1.
long matchID(const long* ids, const long* values, long count, long key);

// The records an effect file is read into before the effect is built.
struct AudioSoundEntry {
    bool m_bFlag = false;
    long m_id = -1;
    char m_name[256] = {};
};

struct AudioKeyframeInit {
    uint32_t m_timingMode = 0;
    uint16_t m_soundCount = 0;
    AudioSoundEntry* m_pSounds = nullptr;
    long m_loopCount = 0;
    long m_fadeIn = 0;
    long m_fadeOut = 0;
    float m_volume = 1.0f;
    long m_startTime = 0;

    AudioKeyframeInit() = default;
    ~AudioKeyframeInit() { delete[] m_pSounds; }
    AudioKeyframeInit(const AudioKeyframeInit&) = delete;
    AudioKeyframeInit& operator=(const AudioKeyframeInit&) = delete;
};

struct AudioEffectInit {
    bool m_bPositional = true;
    float m_maxDistance = kDefaultMaxDistance;
    float m_referenceDistance = 1.0f;
    float m_rolloffFactor = 1.0f;
    uint16_t m_keyframeCount = 0;
    AudioKeyframeInit* m_pKeyframes = nullptr;
    long m_priority = 0;
    long m_soundClass = -1;

    AudioEffectInit() = default;
    ~AudioEffectInit() { delete[] m_pKeyframes; }
    AudioEffectInit(const AudioEffectInit&) = delete;
    AudioEffectInit& operator=(const AudioEffectInit&) = delete;

    // Reads an effect file's bytes (little-endian). Every count is checked against the bytes left, so a cut or
    // corrupt file fails (false, with the reason) before anything is allocated for it.
    bool read(const uint8_t* data, size_t size, std::string* why);
};

namespace PxAudioEffectCommands {

class Command : public PxLinkedList::Node {
public:
    Command(PxAudioEffect::CommandTp type, long time, long sound) : m_type(type), m_time(time), m_soundId(sound) {}
    PxAudioEffect::CommandTp m_type;
    long m_time;
    long m_soundId;
};

class Command_Play : public Command {
public:
    Command_Play(long time, long sound, float volume, long loops)
        : Command(PxAudioEffect::CommandPlay, time, sound), m_volume(volume), m_loopCount(loops) {}
    float m_volume;
    long m_loopCount;
};

class Command_Stop : public Command {
public:
    Command_Stop(long time, long sound) : Command(PxAudioEffect::CommandStop, time, sound) {}
};

class Command_PlayRandom : public Command {
public:
    Command_PlayRandom(long time, float volume, long loops, long count, const long* ids);
    ~Command_PlayRandom() override { delete[] m_pSoundIds; }
    void shuffle();
    long nextSound();
    float m_volume;
    long m_loopCount;
    long m_soundCount;
    long* m_pSoundIds;
    long m_cursor = 0;
};

class Command_Fade : public Command {
public:
    Command_Fade(long time, long sound, long end, float from, float to)
        : Command(PxAudioEffect::CommandFade, time, sound), m_endTime(end), m_fromVolume(from), m_toVolume(to) {}
    long m_endTime;
    float m_fromVolume;
    float m_toVolume;
};

}  // namespace PxAudioEffectCommands

// The bags' own generator: a draw modulo n, as the engine's getRandom answers it, from a sequence of its own so
// that sounds never move the game's draws. Seeded with a fixed value; tests reseed it.
int bagRandom(int n);
void seedBagRandom(uint32_t seed);

}  // namespace pellix
