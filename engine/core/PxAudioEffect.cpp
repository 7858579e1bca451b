// Audio effects, their commands and their files, and the building of effects from them.

#include "engine/core/PxAudioEffect.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/PxAudioEffectManager.h"
#include "engine/core/PxFileManager.h"
#include "runtime/codec/ByteCodec.h"
#include "runtime/trace/Log.h"

namespace pellix {

namespace {

// The smallest stored keyframe (six 32-bit fields and its sound count) and sound entry (flag and an empty name).
constexpr size_t kMinKeyframeBytes = 26;
constexpr size_t kMinSoundBytes = 3;

// One sequence serves every caller of bagRandom, so a seed fixes all later draws in call order.
uint32_t gBagState = 0x2545F491u;

}  // namespace

// Gives 0 to |n| - 1, so 4 and -4 both give 0 to 3. The sequence moves on even when n is 0.
int bagRandom(int n) {
    // A 15-bit draw, the range of the engine's own generator, from a linear congruential sequence of the bags.
    gBagState = gBagState * 1103515245u + 12345u;
    // The upper bits are taken because the low bits of a sequence modulo a power of two repeat
    // after very few draws.
    const int draw = static_cast<int>((gBagState >> 16) & 0x7FFFu);
    if (n == 0) return 0;
    return draw % (n < 0 ? -n : n);
}

void seedBagRandom(uint32_t seed) {
    gBagState = seed;
}

// Searches from the end, so the last of several equal ids wins: ids 5, 7, 5 with values 1, 2, 3
// give 3 for key 5. A missing key gives -1.
long matchID(const long* ids, const long* values, long count, long key) {
    for (long i = count - 1; i >= 0; --i)
        if (ids[i] == key) return values[i];
    return -1;
}

// ---- effects

PxAudioEffect::PxAudioEffect() = default;

// The manager rebuilds the keyframes and commands as new objects. The node base is default-made,
// so the source's list links are not carried over. The const is cast away because copying moves
// the cursors of the source's bags.
PxAudioEffect::PxAudioEffect(const PxAudioEffect& source) : PxLinkedList::Node() {
    PxAudioEffectManager::getInstance().createAudioEffect(const_cast<PxAudioEffect*>(&source), this);
    // Needed besides the manager's own resets: it returns early when the sound engine is not
    // initialised, and it does not touch the suspended flag.
    m_bQueued = m_bRunning = m_bPaused = m_bSuspended = false;
    m_bPositionChanged = true;
}

PxAudioEffect::~PxAudioEffect() {
    // The manager has to let go of a queued or running effect before its keyframes and sound ids
    // are freed below.
    if (m_bQueued || m_bRunning) PxAudioEffectManager::getInstance().stopEffect(this);
    m_keyframes.clear(true);
    PxOpenALMgr& sounds = PxOpenALMgr::getInstance();
    for (long i = static_cast<long>(m_soundCount) - 1; i >= 0; --i) sounds.lazyUnloadSound(m_pSoundIds[i]);
    delete[] m_pSoundIds;
}

PxKeyframe* PxAudioEffect::getKeyframeAt(long time, PxKeyframe* start) {
    return PxAudioEffectManager::getKeyframeAt(time, m_keyframes, start);
}

// ---- commands

namespace PxAudioEffectCommands {

// The sound id is -1 because a bag stands for several sounds. The ids are copied, so the caller
// may free its array; a count of 0 or below gives an empty bag.
Command_PlayRandom::Command_PlayRandom(long time, float volume, long loops, long count, const long* ids)
    : Command(PxAudioEffect::CommandPlayRandom, time, -1),
      m_volume(volume),
      m_loopCount(loops),
      m_soundCount(count > 0 ? count : 0),
      m_pSoundIds(new long[static_cast<size_t>(count > 0 ? count : 1)]()) {
    for (long i = 0; i < m_soundCount; ++i) m_pSoundIds[i] = ids[i];
}

void Command_PlayRandom::shuffle() {
    const long n = m_soundCount;
    if (n < 2) return;
    for (long i = n - 1; i >= 0; --i) {
        // The draw covers n - 1 values and steps over i, so an entry is never swapped with itself:
        // with n 4 and i 2, draws 0, 1, 2 become 0, 1, 3.
        long r = bagRandom(static_cast<int>(n - 1));
        if (r >= i) r += 1;
        const long t = m_pSoundIds[i];
        m_pSoundIds[i] = m_pSoundIds[r];
        m_pSoundIds[r] = t;
    }
}

// Deals the ids in order and reshuffles once the last is dealt, so from cursor 0 a bag of three
// gives each entry once in three calls. The next round may begin with the entry dealt last.
long Command_PlayRandom::nextSound() {
    if (m_soundCount <= 0) return -1;
    const long sound = m_pSoundIds[m_cursor];
    if (++m_cursor >= m_soundCount) {
        m_cursor = 0;
        shuffle();
    }
    return sound;
}

}  // namespace PxAudioEffectCommands

// ---- effect files

bool AudioEffectInit::read(const uint8_t* data, size_t size, std::string* why) {
    // Every refusal goes through here, so a failed read leaves no keyframes, while the header
    // fields keep what was read. why may be null.
    auto fail = [&](const char* reason) {
        if (why) *why = reason;
        delete[] m_pKeyframes;
        m_pKeyframes = nullptr;
        m_keyframeCount = 0;
        return false;
    };
    Qel::IO::ByteReader in(data, data ? size : 0);
    m_bPositional = in.u8() != 0;
    m_priority = in.i32();
    m_soundClass = in.i32();
    m_maxDistance = in.f32();
    m_referenceDistance = in.f32();
    m_rolloffFactor = in.f32();
    const uint16_t keyframes = in.u16();
    if (!in.ok()) return fail("the header is cut");
    // Checked before the array is made, so a damaged count cannot ask for more memory than the
    // file justifies: 100 bytes left allow 3 keyframes, as 3 x 26 is 78.
    if (keyframes > (size - in.offset()) / kMinKeyframeBytes) return fail("more keyframes than the bytes hold");
    delete[] m_pKeyframes;
    m_pKeyframes = keyframes ? new AudioKeyframeInit[keyframes] : nullptr;
    m_keyframeCount = keyframes;
    for (uint16_t k = 0; k < keyframes; ++k) {
        AudioKeyframeInit& f = m_pKeyframes[k];
        f.m_timingMode = in.u32();
        f.m_loopCount = in.i32();
        f.m_fadeIn = in.i32();
        f.m_fadeOut = in.i32();
        f.m_volume = in.f32();
        f.m_startTime = in.i32();
        const uint16_t sounds = in.u16();
        if (!in.ok()) return fail("a keyframe is cut");
        if (sounds > (size - in.offset()) / kMinSoundBytes) return fail("more sounds than the bytes hold");
        f.m_pSounds = sounds ? new AudioSoundEntry[sounds] : nullptr;
        f.m_soundCount = sounds;
        for (uint16_t s = 0; s < sounds; ++s) {
            f.m_pSounds[s].m_bFlag = in.u8() != 0;
            if (!in.string(f.m_pSounds[s].m_name, sizeof f.m_pSounds[s].m_name)) return fail("a sound name is cut");
        }
    }
    return true;
}

// ---- building effects (the manager's members)

PxKeyframe* PxAudioEffectManager::getKeyframeAt(long time, PxLinkedList& keyframes, PxKeyframe* start) {
    // The list stays in ascending time with one keyframe for each time, so the walk can go either
    // way from any start and ends at the same place. A start near the time only shortens it.
    auto* current = start ? start : static_cast<PxKeyframe*>(keyframes.getFirst());
    if (!current) {
        auto* made = new PxKeyframe(time);
        keyframes.insertFirst(made);
        return made;
    }
    for (;;) {
        if (current->m_time == time) return current;
        if (time > current->m_time) {
            auto* next = static_cast<PxKeyframe*>(current->getNext());
            // With keyframes at 0, 500 and 1000, time 700 from the first steps on to 500, stops
            // because 1000 is later, and is inserted between the two.
            if (next && next->m_time <= time) {
                current = next;
                continue;
            }
            auto* made = new PxKeyframe(time);
            if (next)
                keyframes.insertAfter(made, current);
            else
                keyframes.insertLast(made);
            return made;
        }
        auto* previous = static_cast<PxKeyframe*>(current->getPrevious());
        if (previous && previous->m_time >= time) {
            current = previous;
            continue;
        }
        auto* made = new PxKeyframe(time);
        if (previous)
            keyframes.insertBefore(made, current);
        else
            keyframes.insertFirst(made);
        return made;
    }
}

void PxAudioEffectManager::setDataPath(const char* folder) {
    // The folder is put directly in front of file names, so it has to bring its own trailing
    // separator.
    std::snprintf(m_dataPath, sizeof m_dataPath, "%s", folder ? folder : "");
}

bool PxAudioEffectManager::createAudioEffect(const char* file, PxAudioEffect* effect) {
    if (!effect) return false;
    if (!PxOpenALMgr::getInstance().isInitialized()) return false;
    char name[512];
    std::snprintf(name, sizeof name, "%s%s.bin", m_dataPath, file ? file : "");
    PxFileManager* files = PxFileManager::getInstance();
    uint32_t size = 0;
    std::unique_ptr<unsigned char[]> bytes(files ? files->loadFile(name, &size) : nullptr);
    if (!bytes) {
        Qel::Log::Error("audio: the effect file %s cannot be opened", name);
        return false;
    }
    AudioEffectInit init;
    std::string why;
    if (!init.read(bytes.get(), size, &why)) {
        Qel::Log::Error("audio: the effect file %s is refused: %s", name, why.c_str());
        return false;
    }
    bytes.reset();
    // A sound the effect names and the sound bank cannot give is the effect file's fault too.
    Qel::Log::FileScope scope(name);
    return createAudioEffect(init, effect);
}

// Goes over the keyframes twice: first it loads each sound and notes its id in the init's entries,
// then it builds commands from those ids. The init's arrays are written to although the reference
// is const. The effect's own id is left alone, so loadEffects can set it beforehand.
bool PxAudioEffectManager::createAudioEffect(const AudioEffectInit& init, PxAudioEffect* effect) {
    PxOpenALMgr& sounds = PxOpenALMgr::getInstance();
    if (!effect || !sounds.isInitialized()) return false;
    effect->m_keyframes.clear(true);
    delete[] effect->m_pSoundIds;
    effect->m_pSoundIds = nullptr;
    effect->m_position.set(0, 0, 0);
    effect->m_bQueued = effect->m_bRunning = effect->m_bPaused = false;
    effect->m_bOwnedCopy = effect->m_bStinger = false;
    effect->m_bPositional = init.m_bPositional;
    effect->m_maxDistance = init.m_maxDistance;
    effect->m_maxDistanceSquared = init.m_maxDistance * init.m_maxDistance;
    effect->m_referenceDistance = init.m_referenceDistance;
    effect->m_rolloffFactor = init.m_rolloffFactor;
    effect->m_priority = init.m_priority;
    effect->m_soundClass = init.m_soundClass;
    // Becomes the sum of the single sounds' durations, or -1 for good once a keyframe loops
    // endlessly.
    effect->m_baseLength = 0;

    size_t total = 0;
    for (uint16_t k = 0; k < init.m_keyframeCount; ++k) total += init.m_pKeyframes[k].m_soundCount;
    // m_soundCount has 16 bits, so the total is held to the largest value it can store.
    if (total > 0xFFFF) total = 0xFFFF;
    effect->m_pSoundIds = total ? new long[total]() : nullptr;
    effect->m_soundCount = static_cast<uint16_t>(total);
    size_t at = 0;
    for (uint16_t k = 0; k < init.m_keyframeCount; ++k) {
        AudioKeyframeInit& f = init.m_pKeyframes[k];
        for (uint16_t s = 0; s < f.m_soundCount && at < total; ++s) {
            AudioSoundEntry& e = f.m_pSounds[s];
            sounds.loadSound(e.m_name, &e.m_id, e.m_bFlag, false);
            effect->m_pSoundIds[at++] = e.m_id;
        }
    }

    long duration = 0;
    long previousStart = 0;
    for (uint16_t k = 0; k < init.m_keyframeCount; ++k) {
        AudioKeyframeInit& f = init.m_pKeyframes[k];
        long start = f.m_startTime;
        // Mode 1 counts from the end of what came before: after a keyframe at 0 whose 2000 ms
        // sound plays twice, an offset of 500 gives 500 + 0 + 4000 = 4500. The first keyframe has
        // no predecessor, so its time is taken as it stands.
        if (f.m_timingMode == 1 && k > 0) start = f.m_startTime + previousStart + duration;
        f.m_startTime = start;
        previousStart = start;
        // Comes after previousStart is set, so an empty keyframe still moves the base of the next
        // relative one.
        if (f.m_soundCount == 0) continue;
        PxKeyframe* frame = effect->getKeyframeAt(start);
        if (f.m_soundCount >= 2) {
            std::unique_ptr<long[]> ids(new long[f.m_soundCount]);
            for (uint16_t s = 0; s < f.m_soundCount; ++s) ids[s] = f.m_pSounds[s].m_id;
            auto* bag = new Command_PlayRandom(start, f.m_volume, f.m_loopCount, f.m_soundCount, ids.get());
            bag->shuffle();
            frame->m_commands.insertLast(bag);
            if (f.m_loopCount < 0) effect->m_baseLength = -1;
            continue;
        }
        const long sound = f.m_pSounds[0].m_id;
        unsigned long ms = 0;
        const PxOpenALError e = sounds.getDuration(sound, &ms);
        if (e != kOpenALNoError) PxOpenALMgr::printOpenALMgrError(e);
        // The loop count is the number of repeats after the first play: 2 with a 1500 ms sound
        // gives 4500. With -1 the product is 0.
        duration = (f.m_loopCount + 1) * static_cast<long>(ms);
        if (f.m_loopCount < 0)
            effect->m_baseLength = -1;
        else if (effect->m_baseLength != -1)
            effect->m_baseLength += duration;
        frame->m_commands.insertLast(new Command_Play(start, sound, f.m_volume, f.m_loopCount));
        if (f.m_fadeIn > 0)
            frame->m_commands.insertLast(new Command_Fade(start, sound, start + f.m_fadeIn, 0.0f, f.m_volume));
        // A fade-out is counted back from the sound's end, which an endless sound lacks. Start
        // 1000, duration 4000 and fade 500 give a fade from 4500 to 5000, stored in the keyframe
        // at 4500.
        if (f.m_fadeOut > 0 && f.m_loopCount >= 0) {
            const long fadeStart = start + duration - f.m_fadeOut;
            PxKeyframe* at2 = effect->getKeyframeAt(fadeStart, frame);
            at2->m_commands.insertLast(new Command_Fade(fadeStart, sound, start + duration, f.m_volume, 0.0f));
        }
    }
    return true;
}

// source and effect must be two different objects, because the target's keyframes and ids are
// dropped before the source's are read. The copy starts neither queued, running nor paused.
bool PxAudioEffectManager::createAudioEffect(PxAudioEffect* source, PxAudioEffect* effect) {
    if (!source || !effect || !PxOpenALMgr::getInstance().isInitialized()) return false;
    effect->m_keyframes.clear(true);
    delete[] effect->m_pSoundIds;
    effect->m_position = source->m_position;
    effect->m_bOwnedCopy = source->m_bOwnedCopy;
    effect->m_bPositional = source->m_bPositional;
    effect->m_bStinger = source->m_bStinger;
    effect->m_maxDistance = source->m_maxDistance;
    effect->m_maxDistanceSquared = source->m_maxDistanceSquared;
    effect->m_referenceDistance = source->m_referenceDistance;
    effect->m_rolloffFactor = source->m_rolloffFactor;
    effect->m_baseVolume = source->m_baseVolume;
    effect->m_appliedVolume = source->m_appliedVolume;
    effect->m_targetVolume = source->m_targetVolume;
    effect->m_priority = source->m_priority;
    effect->m_soundClass = source->m_soundClass;
    effect->m_baseLength = source->m_baseLength;
    effect->m_length = source->m_length;
    effect->m_id = source->m_id;
    effect->m_bQueued = effect->m_bRunning = effect->m_bPaused = false;
    effect->m_soundCount = source->m_soundCount;
    effect->m_pSoundIds = source->m_soundCount ? new long[source->m_soundCount] : nullptr;
    for (uint16_t i = 0; i < source->m_soundCount; ++i) effect->m_pSoundIds[i] = source->m_pSoundIds[i];
    for (auto* n = source->m_keyframes.getFirst(); n; n = n->getNext()) {
        auto* from = static_cast<PxKeyframe*>(n);
        auto* to = new PxKeyframe(from->m_time);
        effect->m_keyframes.insertLast(to);
        for (auto* c = from->m_commands.getFirst(); c; c = c->getNext()) {
            auto* command = static_cast<Command*>(c);
            Command* copy = nullptr;
            // The casts rely on m_type alone, so each command must carry the type that belongs to
            // its class.
            switch (command->m_type) {
                case PxAudioEffect::CommandPlay: {
                    auto* p = static_cast<Command_Play*>(command);
                    copy = new Command_Play(p->m_time, p->m_soundId, p->m_volume, p->m_loopCount);
                    break;
                }
                case PxAudioEffect::CommandStop:
                    copy = new Command_Stop(command->m_time, command->m_soundId);
                    break;
                case PxAudioEffect::CommandPlayRandom: {
                    auto* p = static_cast<Command_PlayRandom*>(command);
                    auto* bag =
                        new Command_PlayRandom(p->m_time, p->m_volume, p->m_loopCount, p->m_soundCount, p->m_pSoundIds);
                    // The constructor keeps the ids in their present order, so with the cursor
                    // copied too the bag starts where the source stands: order 8, 3, 5 at cursor 1
                    // begins with 3, and the next copy with 5.
                    bag->m_cursor = p->m_cursor;
                    // The source moves on, so successive copies begin with successive sounds of the bag.
                    p->nextSound();
                    copy = bag;
                    break;
                }
                case PxAudioEffect::CommandFade: {
                    auto* p = static_cast<Command_Fade*>(command);
                    copy = new Command_Fade(p->m_time, p->m_soundId, p->m_endTime, p->m_fromVolume, p->m_toVolume);
                    break;
                }
                default:
                    copy = new Command(command->m_type, command->m_time, command->m_soundId);
                    break;
            }
            to->m_commands.insertLast(copy);
        }
    }
    return true;
}

// A maxCount below 0 reads the whole list. On failure out is empty, never partly filled.
bool PxAudioEffectManager::readEffectList(const uint8_t* data, size_t size, long maxCount,
                                          std::vector<ListEntry>& out) {
    out.clear();
    Qel::IO::ByteReader in(data, data ? size : 0);
    uint16_t count = in.u16();
    if (!in.ok()) return false;
    // Cut down before the size check, so a request for the first few entries is measured against
    // those alone.
    if (maxCount >= 0 && count > maxCount) count = static_cast<uint16_t>(maxCount);
    // Each record takes at least six bytes: no more can be asked for than the bytes left can hold.
    if (count > (size - in.offset()) / 6) return false;
    out.reserve(count);
    for (uint16_t k = 0; k < count; ++k) {
        ListEntry entry;
        entry.m_id = in.i32();
        char name[256];
        if (!in.string(name, sizeof name)) {
            out.clear();
            return false;
        }
        entry.m_file = name;
        out.push_back(std::move(entry));
    }
    return true;
}

// Returns the number of effects and hands their array to the caller, who frees it with delete[].
uint16_t PxAudioEffectManager::loadEffects(PxAudioEffect** out, const char* name, long maxCount) {
    if (!out) return 0;
    *out = nullptr;
    char file[512];
    std::snprintf(file, sizeof file, "%s%s.bin", m_dataPath, name ? name : "");
    PxFileManager* files = PxFileManager::getInstance();
    uint32_t size = 0;
    std::unique_ptr<unsigned char[]> bytes(files ? files->loadFile(file, &size) : nullptr);
    if (!bytes) {
        Qel::Log::Error("audio: the effect list %s cannot be opened", file);
        return 0;
    }
    std::vector<ListEntry> entries;
    if (!readEffectList(bytes.get(), size, maxCount, entries)) {
        Qel::Log::Error("audio: the effect list %s is refused: it ends early", file);
        return 0;
    }
    if (entries.empty()) return 0;
    auto* effects = new PxAudioEffect[entries.size()];
    // An effect file the list names and that cannot be read is the list's fault too (its name may be damaged).
    Qel::Log::FileScope scope(file);
    // An effect whose file cannot be read keeps its place and its id, so the array matches the
    // list entry for entry.
    for (size_t k = 0; k < entries.size(); ++k) {
        effects[k].m_id = entries[k].m_id;
        createAudioEffect(entries[k].m_file.c_str(), &effects[k]);
    }
    *out = effects;
    return static_cast<uint16_t>(entries.size());
}

}  // namespace pellix
