// The sound bank, the sound manager, audio effects and the effect manager, on a recording audio engine: voices are
// tokens, plays finish when the test says so, and a stopped voice is let go at the next update, as the facade's
// audio thread does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/audio/SoundListWriter.h"
#include "content/snd/EffectSounds.h"
#include "engine/core/PxAudioBackend.h"
#include "engine/core/PxAudioEffectManager.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxOpenALMgr.h"
#include "engine/core/PxSound.h"
#include "engine/core/PxUtil.h"
#include "engine/core/SoundBank.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

using pellix::PxAudioEffect;
using pellix::PxAudioEffectManager;
using pellix::PxOpenALMgr;
using Qel::QuorvaneZerirad::SoundBank;
namespace fx = Quorvane::Content::Audio;

namespace {

using Voice = pellix::PxAudioBackend::Voice;

// Follows each voice through three sets. createVoice puts it in m_held, stop() moves it to
// m_stopped, and the next update() moves it on to m_goneVoices, where hasLetGo() first answers
// true. A voice whose sound ended by itself needs two updates: one to leave m_held, one to be
// gone.
class RecordingAudio final : public pellix::PxAudioBackend {
public:
    struct Play {
        int voice;
        int slot;
        float volume;
    };

    Voice* createVoice() override {
        // The pointer is only a token and is never dereferenced. The first voice is 0x1010, the
        // second 0x1020, so all are distinct and non-null, and number() turns them back into 1 and
        // 2.
        auto* v = reinterpret_cast<Voice*>(static_cast<uintptr_t>(0x1000 + 16 * ++m_made));
        m_held.insert(v);
        m_volume[v] = 1.0f;
        return v;
    }
    float play(Voice* voice, const Qel::Audio::SoundData* sound) override {
        // A voice that was stopped or released can't play again; it gets id 0, which isPlaying()
        // refuses.
        if (!m_held.count(voice)) return 0.0f;
        int slot = -1;
        // The slot is found by the address of the sound, not by its contents. It stays -1 for a
        // sound that isn't an element of the bank.
        for (int i = 0; i < SoundBank::kSlotCount; ++i)
            if (sound == &SoundBank::gSoundBank[i]) slot = i;
        // The volume is noted as it stands when the play starts, so later setVolume calls don't
        // change the record.
        plays.push_back(Play{number(voice), slot, m_volume[voice]});
        // Ids count up from 1, and a new play on the same voice replaces the old id.
        m_playing[voice] = ++m_id;
        return m_id;
    }
    void stop(Voice* voice) override {
        // A second stop of the same voice isn't counted, so stops holds only those that took
        // effect.
        if (!m_held.count(voice)) return;
        ++stops;
        m_playing.erase(voice);
        m_held.erase(voice);
        m_stopped.insert(voice);
    }
    bool isPlaying(Voice* voice, float id) override {
        auto it = m_playing.find(voice);
        // The id must be that of the voice's latest play; a handle kept from an earlier play on
        // the same voice reads as ended.
        return id != 0.0f && it != m_playing.end() && it->second == id;
    }
    void setVolume(Voice* voice, float volume) override {
        if (m_held.count(voice)) m_volume[voice] = volume;
    }
    // The order matters: m_stopped is emptied first and then filled with the voices that have
    // nothing playing. The other way round, a voice whose sound just ended would be released and
    // gone within one update. A voice made but not yet played is released here too.
    void update() override {
        ++updates;
        // Voices whose sounds ended are released; what was stopped or released is let go of.
        for (Voice* v : m_stopped) m_goneVoices.insert(v);
        m_stopped.clear();
        for (auto it = m_held.begin(); it != m_held.end();) {
            if (!m_playing.count(*it)) {
                m_stopped.insert(*it);
                it = m_held.erase(it);
            } else {
                ++it;
            }
        }
    }
    bool hasLetGo(Voice* voice, uint32_t&) override { return m_goneVoices.count(voice) != 0; }

    // The sound of the slot's voice ends.
    void finish(int slot) { m_playing.erase(SoundBank::gVoiceBank[slot]); }
    // Looks up the voice now in the slot, and gives -1 when there is none. Volumes aren't erased
    // when a voice stops, so a voice still in its slot keeps its last value.
    float volumeOf(int slot) const {
        auto it = m_volume.find(SoundBank::gVoiceBank[slot]);
        return it == m_volume.end() ? -1.0f : it->second;
    }
    std::vector<int> slotsPlayed() const {
        std::vector<int> out;
        for (const Play& p : plays) out.push_back(p.slot);
        return out;
    }
    static int number(Voice* v) { return static_cast<int>((reinterpret_cast<uintptr_t>(v) - 0x1000) / 16); }

    std::vector<Play> plays;
    int stops = 0;
    int updates = 0;

private:
    int m_made = 0;
    float m_id = 0.0f;
    std::set<Voice*> m_held, m_stopped, m_goneVoices;
    std::map<Voice*, float> m_playing;
    std::map<Voice*, float> m_volume;
};

// The default allocator, counting what is still out.
class CountingAllocator final : public Qel::Allocator::ICoreAllocator {
public:
    void* Alloc(size_t size, const char* name, unsigned flags) override {
        void* p = base()->Alloc(size, name, flags);
        // A failed allocation isn't recorded, so live holds only blocks that must come back
        // through Free.
        if (p) live.insert(p);
        return p;
    }
    void* Alloc(size_t size, const char* name, unsigned flags, unsigned alignment, unsigned offset) override {
        void* p = base()->Alloc(size, name, flags, alignment, offset);
        if (p) live.insert(p);
        return p;
    }
    void Free(void* p, size_t size) override {
        live.erase(p);
        base()->Free(p, size);
    }
    std::set<void*> live;

private:
    static ICoreAllocator* base() { return GetDefaultAllocator(); }
};

// Gives every test a loaded bank on a folder of small text files, with the recording engine in
// place and both managers reset. The managers aren't initialized: tests call start() for that,
// which lets some of them look at the state before it.
class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        // Each file holds its own slot number as text, so the bytes in a slot tell which file they
        // were read from.
        for (int i = 0; i < SoundBank::kSlotCount; ++i)
            m_folder.Write(std::string("Sounds/") + SoundBank::GetFileName(i), "slot " + std::to_string(i));
        // The value is copied into a string at once, since setenv may invalidate the pointer
        // getenv gave. The flag keeps an unset variable apart from one set to nothing, so TearDown
        // can restore either.
        const char* old = std::getenv("QUORVANE_APP_DIR");
        m_oldAppDir = old ? old : "";
        m_hadAppDir = old != nullptr;
        setenv("QUORVANE_APP_DIR", m_folder.path().c_str(), 1);
        pellix::PxAudioBackend::set(&audio);
        PxOpenALMgr::getInstance().resetForTesting();
        manager().resetForTesting();
        // A fixed seed makes the order in which bags draw their sounds the same on every run.
        pellix::seedBagRandom(7);
        // Comes after the files are written and the variable points at them, because the bank
        // reads its effects here.
        SoundBank::LoadSoundBank(&m_allocator);
    }
    void TearDown() override {
        // Both managers are reset while the recording engine is still set, so whatever they stop
        // goes to a living object.
        manager().resetForTesting();
        PxOpenALMgr::getInstance().resetForTesting();
        // As the application does: the audio engine stops before the bank frees its sounds.
        pellix::PxAudioBackend::set(nullptr);
        SoundBank::ShutdownSoundBank();
        if (m_hadAppDir)
            setenv("QUORVANE_APP_DIR", m_oldAppDir.c_str(), 1);
        else
            unsetenv("QUORVANE_APP_DIR");
        // Checked last, when the bank has given back all it held, retired music tracks included; a
        // block left here was allocated and never freed.
        EXPECT_TRUE(m_allocator.live.empty()) << m_allocator.live.size() << " sounds left";
    }
    static PxAudioEffectManager& manager() { return PxAudioEffectManager::getInstance(); }
    static void start() {
        pellix::PxOpenALMgrInit init(3);
        manager().initialize(init);
    }
    // Builds an effect from file bytes as the manager reads them.
    static void build(PxAudioEffect& effect, const fx::EffectFile& file) {
        // The effect goes through the writer and the reader instead of being filled in directly,
        // so each test that builds one also covers the file format. A failed ASSERT here leaves
        // only this helper; the test itself goes on.
        const std::vector<uint8_t> bytes = fx::writeEffectFile(file);
        pellix::AudioEffectInit init;
        std::string why;
        ASSERT_TRUE(init.read(bytes.data(), bytes.size(), &why)) << why;
        ASSERT_TRUE(manager().createAudioEffect(init, &effect));
    }
    static fx::EffectFile oneSound(const char* name, int32_t loops = 0, int32_t start = 0) {
        fx::EffectFile f;
        // The second value is the number of repeats after the first play, with -1 for endless, the
        // third and fourth are the fades, and the sixth is the start time. A 1 as the first value
        // would start the entry after the plays of the one before it.
        f.keyframes.push_back({0, loops, 0, 0, 1.0f, start, {name}});
        return f;
    }
    void frames(int n, uint32_t ms = 10) {
        for (int i = 0; i < n; ++i) manager().update(ms);
    }
    // 10 ms frames until the manager reaches the state (at most 10000).
    int framesUntil(int state) {
        int n = 0;
        // The limit turns a state that is never reached into a wrong frame count, which the
        // caller's expectation reports, instead of an endless loop.
        while (manager().getState() != state && n < 10000) {
            manager().update(10u);
            ++n;
        }
        return n;
    }

    RecordingAudio audio;
    CountingAllocator m_allocator;
    qv_test::TempFolder m_folder{"qv-audio"};
    std::string m_oldAppDir;
    bool m_hadAppDir = false;
};

struct CommandView {
    long time;
    int type;
    long sound;
};

// Flattens an effect into one list of commands per keyframe, both in list order, so tests can
// index them as t[keyframe][command]. The keyframe times go to times when it is given.
std::vector<std::vector<CommandView>> timeline(const PxAudioEffect& e, std::vector<long>* times = nullptr) {
    std::vector<std::vector<CommandView>> out;
    for (auto* k = e.m_keyframes.getFirst(); k; k = k->getNext()) {
        auto* frame = static_cast<pellix::PxKeyframe*>(k);
        if (times) times->push_back(frame->m_time);
        out.emplace_back();
        for (auto* c = frame->m_commands.getFirst(); c; c = c->getNext()) {
            auto* command = static_cast<pellix::PxAudioEffectCommands::Command*>(c);
            out.back().push_back({command->m_time, command->m_type, command->m_soundId});
        }
    }
    return out;
}

}  // namespace

// ---- sound bank

TEST_F(Audio, BankHoldsTheEffectsAndReadsOneMusicTrackAtATime) {
    for (int i = 0; i < SoundBank::kEffectCount; ++i) {
        ASSERT_NE(SoundBank::gSoundBank[i].mpData, nullptr) << i;
        EXPECT_EQ(
            std::string(static_cast<const char*>(SoundBank::gSoundBank[i].mpData), SoundBank::gSoundBank[i].mSize),
            "slot " + std::to_string(i));
    }
    // Loading the bank leaves the music slots empty; a track is read only when it is asked for.
    for (int i = SoundBank::kFirstMusicSlot; i < SoundBank::kSlotCount; ++i)
        EXPECT_EQ(SoundBank::gSoundBank[i].mpData, nullptr);
    for (int i = 0; i < SoundBank::kSlotCount; ++i) {
        EXPECT_EQ(SoundBank::gVoiceBank[i], nullptr);
        EXPECT_EQ(SoundBank::gVoiceHandles[i], 0.0f);
    }
    EXPECT_STREQ(SoundBank::GetFileName(9), "snd_sys_dice_end_1.snr");
    EXPECT_STREQ(SoundBank::GetFileName(35), "M2.snr");

    // Slot 34 is read first so that the later check on it shows that asking for 35 emptied it.
    // Neither track has been played, so nothing has to wait for a voice.
    SoundBank::GetSoundFromBank(34);
    Qel::Audio::SoundData* two = SoundBank::GetSoundFromBank(35);
    ASSERT_NE(two->mpData, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(two->mpData), two->mSize), "slot 35");
    EXPECT_EQ(SoundBank::gSoundBank[34].mpData, nullptr);
    EXPECT_EQ(SoundBank::gSoundBank[36].mpData, nullptr);
    // Read again on every call.
    m_folder.Write("Sounds/M2.snr", "second reading");
    const Qel::Audio::SoundData* again = SoundBank::GetSoundFromBank(35);
    EXPECT_EQ(std::string(static_cast<const char*>(again->mpData), again->mSize), "second reading");
    // An effect is never read again; an index outside the bank has no slot.
    const void* dice = SoundBank::gSoundBank[4].mpData;
    m_folder.Write("Sounds/snd_sys_dice_1.snr", "changed");
    // The same pointer after the file changed shows that the slot still holds its first reading.
    EXPECT_EQ(SoundBank::GetSoundFromBank(4)->mpData, dice);
    // The last slot is 36, so 37 is the first index past the end and -1 the first before the
    // start.
    EXPECT_EQ(SoundBank::GetSoundFromBank(37), nullptr);
    EXPECT_EQ(SoundBank::GetSoundFromBank(-1), nullptr);
}

TEST_F(Audio, AMissingSoundLeavesItsSlotEmptyAndIsNeverPlayed) {
    // SetUp has already loaded the bank with every file present, so it is emptied and loaded again
    // with one file gone. The log capture starts before the second load in order to see its error.
    SoundBank::ShutdownSoundBank();
    std::filesystem::remove(m_folder.path() + "/Sounds/snd_sys_select.snr");
    qv_test::LogCapture log;
    SoundBank::LoadSoundBank(&m_allocator);
    EXPECT_EQ(SoundBank::gSoundBank[17].mpData, nullptr);
    EXPECT_EQ(SoundBank::gSoundBank[17].mSize, 0u);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("snd_sys_select.snr cannot be opened"), std::string::npos);
    start();
    // The manager is initialized by now, so the empty slot is what keeps this play from reaching
    // the engine.
    PxOpenALMgr::getInstance().playSound(17, 0, 0, 1.0f, 0);
    EXPECT_TRUE(audio.plays.empty());
}

TEST_F(Audio, AReplacedMusicTrackIsFreedOnlyOnceTheEngineLetsGoOfItsVoice) {
    start();
    manager().playBackgroundMusic();
    const void* first = SoundBank::gSoundBank[34].mpData;
    ASSERT_TRUE(m_allocator.live.count(const_cast<void*>(first)));
    // The game stops the music and starts it again: the stop is only a command to the audio thread.
    manager().stopBackgroundMusic();
    manager().playBackgroundMusic();
    // The old block is still allocated, so the new one can't have taken its address, and comparing
    // pointers is enough to show a fresh read.
    EXPECT_NE(SoundBank::gSoundBank[34].mpData, first);
    EXPECT_EQ(SoundBank::GetRetiredCount(), 1u);
    EXPECT_TRUE(m_allocator.live.count(const_cast<void*>(first))) << "freed while the mix thread may read it";
    manager().update(10u);  // the facade's update lets go of the stopped voice, then the track is freed
    EXPECT_EQ(SoundBank::GetRetiredCount(), 0u);
    EXPECT_FALSE(m_allocator.live.count(const_cast<void*>(first)));
    // A track that has not been played is freed at once.
    SoundBank::UnloadBGMs();
    SoundBank::GetSoundFromBank(36);
    SoundBank::UnloadBGMs();
    EXPECT_EQ(SoundBank::GetRetiredCount(), 1u);  // only the played slot 34 waits
}

// ---- sound manager

TEST_F(Audio, NamesGiveTheirBankSlot) {
    PxOpenALMgr& sounds = PxOpenALMgr::getInstance();
    // Starts at a value no slot has, so the -1 below must have been written by the failing call.
    long id = 99;
    EXPECT_EQ(sounds.loadQELMTSound("Sounds/snd_sys_dice_1.snr", &id), pellix::kOpenALNotInitialized);
    EXPECT_EQ(id, -1);
    unsigned long ms = 0;
    EXPECT_EQ(sounds.getDuration(3, &ms), pellix::kOpenALNotInitialized);
    start();
    // Names match with or without the folder, but otherwise whole: snd_sys_jail.snr gives 11 and
    // not the 12 of snd_sys_jail_leave.snr, and a name without its extension isn't found. An
    // unknown name gives 17 with no error, which is also the slot of snd_sys_select.snr, so the id
    // alone doesn't show a failed lookup.
    const struct {
        const char* name;
        long id;
    } cases[] = {
        {"Sounds/snd_sys_dice_end_1.snr", 9},
        {"snd_sys_dice_1.snr", 4},
        {"no_such_sound.snr", 17},
        {"snd_sys_jail_leave.snr", 12},
        {"snd_sys_jail.snr", 11},
        {"snd_token_scooter_stop.snr", 33},
        {"M3.snr", 36},
        {"snd_sys_dice_end_2", 17},
        {"snd_sys_cash_loose_big.snr", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sounds.loadSound(c.name, &id, true, false), pellix::kOpenALNoError);
        EXPECT_EQ(id, c.id) << c.name;
    }
    EXPECT_EQ(sounds.getDuration(3, &ms), pellix::kOpenALNoError);
    // The expected lengths in the effect tests below build on this 1 ms per play.
    EXPECT_EQ(ms, 1u);
    int channels = 5;
    EXPECT_EQ(sounds.getChannelCount(3, &channels), pellix::kOpenALUnknownSound);
    // A refused call leaves the caller's variable as it was.
    EXPECT_EQ(channels, 5);
    EXPECT_EQ(sounds.unloadSound(3), pellix::kOpenALUnknownSound);
}

TEST_F(Audio, ASoundStillPlayingIsNotStartedAgain) {
    start();
    PxOpenALMgr& sounds = PxOpenALMgr::getInstance();
    EXPECT_EQ(sounds.stopSound(4), pellix::kOpenALNoError);  // no voice: nothing happens
    EXPECT_EQ(audio.stops, 0);
    sounds.playSound(4, 0, 0, 0.2f, 0);
    // The slot's first play hasn't ended, so this call adds no play and makes no voice.
    sounds.playSound(4, 0, 0, 0.2f, 0);
    EXPECT_EQ(audio.slotsPlayed(), (std::vector<int>{4}));
    EXPECT_TRUE(sounds.isSoundPlaying(4));
    audio.finish(4);
    EXPECT_FALSE(sounds.isSoundPlaying(4));
    sounds.playSound(4, 0, 0, 0.2f, 0);
    ASSERT_EQ(audio.plays.size(), 2u);
    EXPECT_NE(audio.plays[0].voice, audio.plays[1].voice);  // a new voice
    EXPECT_EQ(audio.plays[1].volume, 1.0f);                 // the play's own volume is not applied
}

TEST_F(Audio, MasterVolumesReachTheirOwnVoicesOnly) {
    start();
    PxOpenALMgr& sounds = PxOpenALMgr::getInstance();
    // One voice is started by playSound and one as background music, so each master volume has a
    // voice it must change and one it must leave alone.
    sounds.playSound(1, 0, 0, 1.0f, 0);
    manager().playBackgroundMusic();
    sounds.setMasterVolume(0.25f);
    EXPECT_EQ(audio.volumeOf(1), 0.25f);
    EXPECT_EQ(audio.volumeOf(34), 1.0f);
    sounds.setMasterMusicVolume(0.5f);
    EXPECT_EQ(audio.volumeOf(1), 0.25f);
    EXPECT_EQ(audio.volumeOf(34), 0.5f);
    // The game's music starts at the music volume; a music track an effect names is played as an effect, at the
    // effects volume.
    manager().setMasterMusicVolume(0.5f);
    manager().stopBackgroundMusic();
    manager().playBackgroundMusic();
    // Every new voice starts at 1.0 in the recording engine, so 0.5 here shows that the volume was
    // set again for the restarted track.
    EXPECT_EQ(audio.volumeOf(34), 0.5f);
    manager().stopBackgroundMusic();
    sounds.playSound(35, 0, 0, 1.0f, 0);
    EXPECT_EQ(audio.volumeOf(35), 0.25f);
}

TEST(PxOpenALMgr, DistanceModelsClampTheDistance) {
    // The gain goes in as 0.8 and is scaled in place, with rolloff 0.5, reference distance 2 and
    // maximum 10. Inverse at 5 gives 0.8 * 2 / 3.5, about 0.457; linear at 6 gives 0.8 * 0.75 =
    // 0.6, and 40 counts as 10, which gives 0.4. Exponential at 8 is (8 / 2) to the power -0.5,
    // which is 0.5, so 0.4 again.
    const struct {
        PxOpenALMgr::AttenuationFunction model;
        float distance, gain;
    } cases[] = {
        {&PxOpenALMgr::attenuationNone, 50.0f, 0.8f},
        {&PxOpenALMgr::attenuationInverseDistance, 5.0f, 0.8f * 2.0f / (2.0f + 0.5f * 3.0f)},
        {&PxOpenALMgr::attenuationInverseDistance, 1.0f, 0.8f},  // below the reference
        {&PxOpenALMgr::attenuationLinearDistance, 6.0f, 0.8f * (1.0f - 0.5f * 4.0f / 8.0f)},
        {&PxOpenALMgr::attenuationLinearDistance, 40.0f, 0.8f * (1.0f - 0.5f)},  // beyond the maximum
        {&PxOpenALMgr::attenuationExponentialDistance, 8.0f, 0.8f * 0.5f},
    };
    for (const auto& c : cases) {
        float gain = 0.8f;
        c.model(0.5f, 2.0f, 10.0f, c.distance, &gain);
        EXPECT_NEAR(gain, c.gain, 1e-6f) << c.distance;
    }
}

// ---- effects and their files

TEST_F(Audio, EffectFilesBuildTimelines) {
    start();
    fx::EffectFile f;
    f.keyframes = {
        {0, 0, 0, 0, 1.0f, 0, {"snd_sys_dice_1.snr", "snd_sys_dice_2.snr"}},  // a bag
        {0, 1, 5, 2, 0.5f, 0, {"snd_sys_passgo.snr"}},                        // same time: same keyframe
        {1, 0, 0, 0, 1.0f, 0, {"snd_sys_confirm.snr"}},                       // after the passgo's two plays
        {0, -1, 0, 9, 1.0f, 100, {"snd_token_cat_move.snr"}},                 // endless: no fade-out
        {0, 0, 0, 0, 1.0f, 50, {}},                                           // no sounds: nothing
    };
    PxAudioEffect e;
    build(e, f);
    // Two sounds in the bag and one in each of the next three entries; the entry without sounds
    // adds none, and no keyframe at 50 either.
    EXPECT_EQ(e.m_soundCount, 5);
    EXPECT_EQ(std::vector<long>(e.m_pSoundIds, e.m_pSoundIds + e.m_soundCount), (std::vector<long>{4, 5, 14, 19, 22}));
    // One endless entry makes the length of the whole effect -1, whatever the others last.
    EXPECT_EQ(e.m_baseLength, -1);
    std::vector<long> times;
    const auto t = timeline(e, &times);
    // passgo loops once: two plays of 1 ms each, so its fade-out runs from 0 to 2 and the confirm starts at 2.
    EXPECT_EQ(times, (std::vector<long>{0, 2, 100}));
    ASSERT_EQ(t[0].size(), 4u);
    EXPECT_EQ(t[0][0].type, PxAudioEffect::CommandPlayRandom);
    EXPECT_EQ(t[0][1].type, PxAudioEffect::CommandPlay);
    EXPECT_EQ(t[0][2].type, PxAudioEffect::CommandFade);  // fade-in 0 .. 5
    EXPECT_EQ(t[0][3].type, PxAudioEffect::CommandFade);  // fade-out 0 .. 2, in the keyframe of its start
    ASSERT_EQ(t[1].size(), 1u);
    EXPECT_EQ(t[1][0].sound, 19);
    // An endless play has no end to count a fade-out back from, so the 9 ms asked for leave no
    // command.
    ASSERT_EQ(t[2].size(), 1u);
    EXPECT_EQ(t[2][0].type, PxAudioEffect::CommandPlay);

    PxAudioEffect finite;
    build(finite, oneSound("snd_sys_swipe.snr", 2));
    // Two repeats after the first play make three plays of 1 ms.
    EXPECT_EQ(finite.m_baseLength, 3);
}

TEST_F(Audio, EffectFileReaderRefusesCutAndCorruptFiles) {
    fx::EffectFile f;
    f.keyframes = {{0, 0, 0, 0, 1.0f, 0, {"snd_sys_dice_1.snr", "snd_sys_dice_2.snr"}},
                   {1, 0, 3, 3, 1.0f, 4, {"snd_sys_select.snr"}}};
    const std::vector<uint8_t> bytes = fx::writeEffectFile(f);
    // Every shorter prefix must fail, the empty one included, with a reason given and no keyframes
    // left behind in the half-read object.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        pellix::AudioEffectInit init;
        std::string why;
        EXPECT_FALSE(init.read(bytes.data(), cut, &why)) << cut;
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(init.m_keyframeCount, 0);
    }
    // Counts far beyond the bytes fail before anything is made for them.
    std::vector<uint8_t> keyframes = bytes, sounds = bytes;
    // The two bytes after the settings count the keyframes. With them and the first keyframe's 24
    // bytes, 21 + 2 + 24 = 47 is where that keyframe's sound count begins.
    keyframes[21] = keyframes[22] = 0xFF;  // after the 21 bytes of settings
    sounds[47] = sounds[48] = 0xFF;        // after the first keyframe's 24 bytes
    for (const auto& b : {keyframes, sounds}) {
        pellix::AudioEffectInit init;
        std::string why;
        EXPECT_FALSE(init.read(b.data(), b.size(), &why));
        EXPECT_NE(why.find("than the bytes hold"), std::string::npos) << why;
    }
    pellix::AudioEffectInit whole;
    // The uncut bytes are accepted, so the failures above come from the cut or the changed counts.
    // The reason may be null when the caller doesn't want it.
    ASSERT_TRUE(whole.read(bytes.data(), bytes.size(), nullptr));
    EXPECT_EQ(whole.m_keyframeCount, 2);
    EXPECT_STREQ(whole.m_pKeyframes[1].m_pSounds[0].m_name, "snd_sys_select.snr");
}

TEST_F(Audio, KeyframesStaySortedOnePerTime) {
    pellix::PxLinkedList frames;
    // Seven requests with 10 and 30 given twice leave five keyframes: a time already in the list
    // gets its existing keyframe back.
    for (long t : {50, 10, 30, 10, 70, 0, 30}) PxAudioEffectManager::getKeyframeAt(t, frames, nullptr);
    std::vector<long> times;
    for (auto* k = frames.getFirst(); k; k = k->getNext()) times.push_back(static_cast<pellix::PxKeyframe*>(k)->m_time);
    EXPECT_EQ(times, (std::vector<long>{0, 10, 30, 50, 70}));
    // From a starting keyframe in either direction.
    auto* last = static_cast<pellix::PxKeyframe*>(frames.getLast());
    // The search starts at 70 and has to walk backwards; the new keyframe lands between 10 and 30,
    // which is index 2.
    EXPECT_EQ(PxAudioEffectManager::getKeyframeAt(20, frames, last)->m_time, 20);
    EXPECT_EQ(static_cast<pellix::PxKeyframe*>(frames.atIndex(2))->m_time, 20);
    frames.clear(true);
}

TEST_F(Audio, BagsPlayEveryOneOfTheirSoundsBeforeRepeating) {
    const long ids[] = {4, 5, 6};
    pellix::PxAudioEffectCommands::Command_PlayRandom bag(0, 1.0f, 0, 3, ids);
    for (int pass = 0; pass < 4; ++pass) {
        std::set<long> seen;
        // A set drops repeats, so it reaches three members only when the three draws of a pass are
        // all different.
        for (int k = 0; k < 3; ++k) seen.insert(bag.nextSound());
        EXPECT_EQ(seen, (std::set<long>{4, 5, 6})) << pass;
    }
    // Every position is exchanged with another, so a bag of two swaps twice and keeps its order.
    const long two[] = {8, 9};
    pellix::PxAudioEffectCommands::Command_PlayRandom pair(0, 1.0f, 0, 2, two);
    pair.shuffle();
    // Position 0 swaps with 1, giving 9, 8, and then position 1 swaps with 0, giving 8, 9 again.
    EXPECT_EQ(pair.m_pSoundIds[0], 8);
    // The bags draw from a sequence of their own: the engine's generator does not move.
    pellix::PxUtil::seedRandom(11);
    const int expected = pellix::PxUtil::getRandom(1000);
    pellix::PxUtil::seedRandom(11);
    for (int k = 0; k < 9; ++k) bag.nextSound();
    // The same seed gives the same number although nine draws from the bag came in between; a bag
    // using this generator would have moved it on.
    EXPECT_EQ(pellix::PxUtil::getRandom(1000), expected);
    const long values[] = {1, 2, 3};
    const long keys[] = {7, 8, 7};
    // Key 7 stands at positions 0 and 2, and the answer is the value of the later one. A key that
    // isn't there gives -1.
    EXPECT_EQ(pellix::matchID(keys, values, 3, 7), 3);
    EXPECT_EQ(pellix::matchID(keys, values, 3, 9), -1);
}

// ---- running effects

TEST_F(Audio, NothingRunsBeforeInitialize) {
    PxAudioEffect e;
    EXPECT_FALSE(manager().createAudioEffect(pellix::AudioEffectInit{}, &e));
    // The effect is accepted into the queue even now, but the updates neither start it nor advance
    // the clock.
    manager().queueEffect(&e, 0, false, false);
    frames(3);
    EXPECT_TRUE(e.m_bQueued);
    EXPECT_EQ(audio.updates, 0);  // not even the facade's update
    EXPECT_EQ(manager().getTime(), 0u);
    // The effect is a local and is destroyed before TearDown resets the manager, so it is taken
    // out of the queue while it still exists.
    manager().stopEffect(&e);
}

TEST_F(Audio, AnEffectAtOnceRunsInTheSameUpdateAndPlaysInTheNext) {
    start();
    PxAudioEffect e;
    build(e, oneSound("snd_sys_prop_buy.snr"));
    manager().queueEffect(&e, 0, false, false);
    EXPECT_TRUE(e.m_bQueued);
    manager().update(16u);
    EXPECT_TRUE(e.m_bRunning);
    EXPECT_TRUE(audio.plays.empty());
    manager().update(16u);
    EXPECT_EQ(audio.slotsPlayed(), (std::vector<int>{15}));
    // It runs while its sound plays and ends after.
    frames(3);
    EXPECT_TRUE(e.m_bRunning);
    audio.finish(15);
    frames(1);
    EXPECT_FALSE(e.m_bRunning);
    EXPECT_FALSE(e.m_bQueued);
}

TEST_F(Audio, DelaysAndRunsInParallel) {
    start();
    PxAudioEffect e, endless;
    build(e, oneSound("snd_sys_cash_gain_big.snr"));
    build(endless, oneSound("snd_token_bell_move.snr", -1));
    manager().queueEffect(&e, 50, false, false);
    manager().update(40u);
    EXPECT_TRUE(e.m_bQueued);
    // 40 + 10 reaches the delay of 50 exactly, and that is enough to start.
    manager().update(10u);
    EXPECT_TRUE(e.m_bRunning);
    // Queued again while it runs: an owned copy runs beside it and goes when it ends.
    manager().queueEffect(&e, 0, false, false);
    EXPECT_EQ(manager().queuedEffects().getSize(), 1);
    auto* copy = static_cast<PxAudioEffect*>(manager().queuedEffects().getFirst());
    EXPECT_NE(copy, &e);
    EXPECT_TRUE(copy->m_bOwnedCopy);
    frames(2);
    EXPECT_EQ(manager().runningEffects().getSize(), 2);
    // The copy's play found slot 1 still sounding and wasn't started, so both effects wait on the
    // same voice and this one end finishes them both.
    audio.finish(1);
    frames(2);
    EXPECT_EQ(manager().runningEffects().getSize(), 0);
    // An endless effect under way is not started a second time.
    manager().queueEffect(&endless, 0, false, false);
    // The first request is given time to start before the next two arrive; they then add neither a
    // queued effect nor a copy.
    frames(2);
    manager().queueEffect(&endless, 0, false, false);
    manager().queueEffect(&endless, 0, true, false);
    EXPECT_EQ(manager().queuedEffects().getSize(), 0);
    EXPECT_EQ(manager().runningEffects().getSize(), 1);
    audio.finish(29);
    frames(2);
    EXPECT_TRUE(endless.m_bRunning);  // its length never runs out
    manager().stopEffect(&endless);
    EXPECT_FALSE(endless.m_bRunning);
    // A negative delay does nothing.
    manager().queueEffect(&e, -5, false, false);
    EXPECT_FALSE(e.m_bQueued);
}

TEST_F(Audio, AnEffectWhoseWholeLengthPassedBeforeItStartsIsDropped) {
    start();
    PxAudioEffect e;
    build(e, oneSound("snd_sys_jail.snr"));
    // Moves the clock on first, so that a start 100 ms back is not a negative time.
    frames(20);
    // Its start lies 100 ms before the frame begins and it lasts 1 ms (one play).
    manager().queueEffect(&e, 10, false, false);
    // Overwrites the start that queueEffect worked out from its delay, which puts the effect in
    // the past without having to skip frames.
    e.m_startTime = static_cast<long>(manager().getTime()) - 100;
    frames(2);
    EXPECT_FALSE(e.m_bQueued);
    EXPECT_FALSE(e.m_bRunning);
    EXPECT_TRUE(audio.plays.empty());
    // Starting exactly as the frame begins is still in time.
    manager().queueEffect(&e, 10, false, false);
    // One play of 1 ms that starts 1 ms back ends just where the frame begins, and an effect is
    // dropped only when its end lies before that point.
    e.m_startTime = static_cast<long>(manager().getTime()) - 1;
    frames(2);
    EXPECT_EQ(audio.slotsPlayed(), (std::vector<int>{11}));
}

TEST_F(Audio, PausedEffectsHoldTheirTimeline) {
    start();
    PxAudioEffect e;
    fx::EffectFile f;
    f.keyframes = {{0, 0, 0, 0, 1.0f, 0, {"snd_sys_dice_1.snr"}}, {0, 0, 0, 0, 1.0f, 100, {"snd_sys_dice_end_1.snr"}}};
    build(e, f);
    manager().queueEffect(&e, 0, false, false);
    frames(2);  // the first sound plays at 0
    EXPECT_EQ(audio.slotsPlayed(), (std::vector<int>{4}));
    manager().pauseAllAudio(true);
    frames(30);  // 300 ms of pause
    EXPECT_EQ(audio.slotsPlayed(), (std::vector<int>{4}));
    manager().unpauseAllAudio();
    frames(8);  // 80 ms after the pause: 90 ms into the effect
    EXPECT_EQ(audio.plays.size(), 1u);
    // Two more frames take the effect from 90 to 110 ms, past its second keyframe at 100.
    frames(2);
    EXPECT_EQ(audio.slotsPlayed(), (std::vector<int>{4, 9}));
    // Both sounds must end: the effect runs on while either of its voices is playing.
    audio.finish(4);
    audio.finish(9);
    frames(1);
    EXPECT_FALSE(e.m_bRunning);
}

TEST_F(Audio, EffectsFadeOutInFourSecondsAndTheMasterVolumeWaits) {
    start();
    PxOpenALMgr::getInstance().playSound(3, 0, 0, 1.0f, 0);
    manager().fadeSoundsOut();
    frames(100);  // 1 s
    // The fade runs at a quarter of the master volume per second, so one second takes 1.0 down to
    // 0.75.
    EXPECT_NEAR(manager().getCurrentSfxVolume(), 0.75f, 1e-5f);
    EXPECT_NEAR(audio.volumeOf(3), 0.75f, 1e-5f);
    manager().setMasterSfxVolume(0.5f);  // during the fade only the master changes
    EXPECT_NEAR(manager().getCurrentSfxVolume(), 0.75f, 1e-5f);
    EXPECT_EQ(manager().getMasterSfxVolume(), 0.5f);
    // The rest (0.75) at an eighth per second: 6 s, then state 2 in the next frame.
    EXPECT_NEAR(framesUntil(PxAudioEffectManager::StateSuspended), 601, 2);
    EXPECT_EQ(manager().getCurrentSfxVolume(), 0.0f);
    manager().fadeSoundsIn();
    // The way back runs from 0 to the master's 0.5 at 0.125 per second, which is 4 s or 400
    // frames, and one more for the change of state. The margin of 2 allows for rounding in the
    // summed steps.
    EXPECT_NEAR(framesUntil(PxAudioEffectManager::StateActive), 401, 2);
    EXPECT_EQ(manager().getCurrentSfxVolume(), 0.5f);
    // A full fade from the master takes four seconds.
    manager().setMasterSfxVolume(1.0f);
    manager().fadeSoundsOut();
    EXPECT_NEAR(framesUntil(PxAudioEffectManager::StateSuspended), 401, 2);
    EXPECT_FALSE(manager().stopStinger());
}

TEST_F(Audio, MusicRepeatsOrMovesOnAtATracksEnd) {
    start();
    PxOpenALMgr& sounds = PxOpenALMgr::getInstance();
    // Modes 0 and 1 start the same track again, while mode 3 moves to the next one and wraps from
    // slot 36 to 34. Track numbers count from 0, so track 1 is slot 35.
    const struct {
        int mode, track;
        std::vector<int> slots;
    } cases[] = {
        {1, 1, {35, 35, 35}},
        {3, 0, {34, 35, 36, 34}},
        {3, 2, {36, 34, 35}},
        {0, 0, {34, 34}},
    };
    for (const auto& c : cases) {
        audio.plays.clear();
        manager().m_iMusicMode = c.mode;
        sounds.m_iCurrentMusicTrack = c.track;
        manager().playBackgroundMusic();
        // Starts at 1 because playBackgroundMusic has already played the first slot. The current
        // track is read anew on each pass, since mode 3 changes it.
        for (size_t k = 1; k < c.slots.size(); ++k) {
            frames(1);
            audio.finish(34 + sounds.m_iCurrentMusicTrack);
            frames(1);
        }
        EXPECT_EQ(audio.slotsPlayed(), c.slots) << c.mode << " " << c.track;
        manager().stopBackgroundMusic();
        frames(3);
        EXPECT_EQ(audio.slotsPlayed(), c.slots) << "silent after the stop";
        EXPECT_EQ(manager().getMusicState(), PxAudioEffectManager::MusicStopped);
    }
}

TEST_F(Audio, DestroyStopsEverythingAndResumeWaitsForSuspend) {
    start();
    PxAudioEffect e;
    build(e, oneSound("snd_sys_loosegame.snr"));
    manager().queueEffect(&e, 0, false, false);
    manager().queueEffect(&e, 0, false, false);  // a copy
    frames(2);
    manager().suspend();
    EXPECT_TRUE(manager().isSuspended());
    EXPECT_TRUE(e.m_bSuspended);
    frames(3);
    EXPECT_EQ(audio.plays.size(), 1u);  // the copy's play waits (state 2 plays nothing)
    manager().resume();
    EXPECT_EQ(manager().getState(), PxAudioEffectManager::StateActive);
    EXPECT_FALSE(e.m_bSuspended);
    // No finish() comes before this, so the effects leave both lists through destroy itself and
    // not because their sound ended.
    EXPECT_EQ(manager().destroy(), pellix::kOpenALNoError);
    EXPECT_FALSE(e.m_bRunning);
    EXPECT_EQ(manager().runningEffects().getSize(), 0);
    EXPECT_EQ(manager().queuedEffects().getSize(), 0);
}

TEST(PxSound, ShellsAnswerFixedResults) {
    pellix::PxSound sound(1, 2);
    EXPECT_FALSE(sound.isPlaying());
    EXPECT_FALSE(sound.isPaused());
    EXPECT_FALSE(sound.isStopped());
    EXPECT_FALSE(sound.play(0));
    EXPECT_TRUE(sound.setDefaultLoopValue(-1));
    EXPECT_TRUE(sound.setDefaultLoopValue(0));
    EXPECT_FALSE(sound.setDefaultLoopValue(-2));
    // The refused -2 leaves the last accepted value, 0, in place.
    EXPECT_EQ(sound.getDefaultLoopValue(), 0);
    pellix::PxAudioPlayer player;
    sound.m_pPlayer = &player;
    EXPECT_TRUE(sound.isPlaying());  // the player always answers playing
    EXPECT_TRUE(sound.play(0));
    pellix::PxUserMusicManager music;
    EXPECT_FALSE(music.libraryCollectionExists());
    EXPECT_FALSE(music.isLibraryMusicPlaying());
}

// ---- the default pack's effects

TEST_F(Audio, TheDefaultEffectFilesPlayTheSoundsTheyName) {
    start();
    // Works out the expected slots by comparing whole file names with the bank's own. The
    // manager's lookup would turn an unknown name into slot 17; here such a name is left out, and
    // the comparison with the number of names exposes it.
    auto slotsOf = [](const fx::EffectFile& file) {
        std::vector<long> wanted;
        for (const auto& k : file.keyframes)
            for (const std::string& name : k.sounds)
                for (long i = 0; i < SoundBank::kSlotCount; ++i)
                    if (name == std::string("Sounds/") + SoundBank::GetFileName(static_cast<int>(i)))
                        wanted.push_back(i);
        return wanted;
    };
    std::vector<fx::EffectFile> files;
    for (const auto& e : fx::defaultEffectFiles()) files.push_back(e.effect);
    ASSERT_EQ(files.size(), fx::defaultSoundEffects().size());
    // The token effects are added after the default ones, so the index used for the dice below
    // still points into the default list.
    for (const char* token : {"anchor", "lantern", "cat", "bell", "bicycle", "crown", "rocket", "kettle"})
        for (const auto& e : fx::tokenEffectFiles(token)) files.push_back(e.effect);
    for (const fx::EffectFile& file : files) {
        PxAudioEffect e;
        build(e, file);
        const std::vector<long> wanted = slotsOf(file);
        size_t names = 0;
        for (const auto& k : file.keyframes) names += k.sounds.size();
        ASSERT_EQ(wanted.size(), names) << "a name the bank does not hold";
        EXPECT_EQ(std::vector<long>(e.m_pSoundIds, e.m_pSoundIds + e.m_soundCount), wanted);
    }
    // The dice are bags: one play-random command each.
    PxAudioEffect dice;
    build(dice, files[4]);
    ASSERT_EQ(timeline(dice).size(), 1u);
    EXPECT_EQ(timeline(dice)[0][0].type, PxAudioEffect::CommandPlayRandom);
}

TEST(EffectSounds, EverySoundIsAudibleAndTheSameOnEveryRun) {
    for (int i = 0; i < Quorvane::Content::Snd::kEffectSoundCount; ++i) {
        const std::vector<float> s = Quorvane::Content::Snd::synthesiseEffectSound(i);
        // The division is done in integers, so a sound must have more than 1102 samples.
        ASSERT_GT(s.size(), 22050u / 20) << i;
        double peak = 0.0, sum = 0.0;
        for (float v : s) {
            peak = std::max(peak, double(std::fabs(v)));
            sum += double(v) * v;
        }
        EXPECT_GE(peak, 0.5) << i;
        // The upper bound keeps the peak below full scale, 1.0.
        EXPECT_LE(peak, 0.8) << i;
        // This is the mean level, so one loud sample in near silence doesn't pass on its peak
        // alone. -40 dB is a mean square of 0.0001, an effective level of 0.01 of full scale.
        EXPECT_GT(10.0 * std::log10(sum / double(s.size())), -40.0) << i;
        // The sound is made twice from scratch and compared byte for byte, so state carried over
        // from one call to the next would show.
        EXPECT_EQ(Quorvane::Content::Snd::writeEffectSound(i), Quorvane::Content::Snd::writeEffectSound(i));
    }
}
