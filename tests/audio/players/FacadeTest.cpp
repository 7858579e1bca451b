// The audio facade end to end, its output over the clock-paced null device.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "audio/core/PlugInRegistry.h"
#include "audio/core/System.h"
#include "audio/core/Voice.h"
#include "audio/decoders/EncoderRegistry.h"
#include "audio/facade/QelAudioCoreWrapper.h"
#include "audio/streaming/AiffFormat.h"
#include "audio/streaming/FormatRegistry.h"
#include "compat/asound/Asound.h"
#include "content/snd/SndWriter.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "tests/support/LogCapture.h"

namespace QvTest {
namespace {

using Qel::Audio::QelAudioCoreWrapper;
using Qel::Audio::SoundData;
using namespace Qel::Audio::Core;
namespace Snd = Quorvane::Content::Snd;

// Polls the condition about once a millisecond on the calling thread, so the condition may itself
// call the facade. It is checked before the clock is read: even a wait of 0 seconds asks once, and
// a condition that holds at the deadline still counts. False means it was still unmet after the
// time had run out.
template <typename F>
bool WaitUntil(F condition, double seconds = 20.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Makes a mono 16-bit sine of the given length. At 0.2849 radians a frame and 22050 frames a
// second that is about 1000 Hz, with a peak of 8000, far inside the 16-bit range. Rate and channel
// count are the header's defaults.
std::vector<uint8_t> Tone(unsigned frames) {
    std::vector<int16_t> s(frames);
    for (unsigned k = 0; k < frames; ++k) s[k] = static_cast<int16_t>(8000.0 * std::sin(k * 0.2849));
    Snd::SndHeader h;
    // The 2 is the bytes in one mono frame; a block takes 1024 frames.
    return Snd::writeSndAsset(h, Snd::splitPcmBlocks(Snd::packPcm16Big(s), 2, frames, 1024));
}

// Brings the engine up in tracked mode for each test and takes it down again. gtest calls TearDown
// before it destroys the fixture, so Shutdown has returned before the sounds in the fixture's
// members go away.
class Facade : public ::testing::Test {
protected:
    // The sounds outlive the engine, as the game's sound bank does: plays still queued at shutdown read them.
    const std::vector<uint8_t>& Keep(std::vector<uint8_t> asset) {
        // The reference handed back stays good while later sounds are added: push_back on a deque
        // leaves its existing elements where they are. In a vector they could move, and references
        // from earlier calls would dangle.
        assets.push_back(std::move(asset));
        return assets.back();
    }
    std::deque<std::vector<uint8_t>> assets;

    void SetUp() override {
        // The device is named before Init and reset after Shutdown, so the engine lives wholly
        // under this one spec.
        Qel::Asound::SetDeviceSpec("null,speed=8");
        QelAudioCoreWrapper::Init(Qel::Allocator::ICoreAllocator::GetDefaultAllocator(),
                                  Qel::Audio::kVoiceManagementTracked);
        // A fatal failure here makes gtest skip the test body; TearDown still runs.
        ASSERT_TRUE(QelAudioCoreWrapper::IsInitialized());
    }
    void TearDown() override {
        QelAudioCoreWrapper::Shutdown();
        EXPECT_FALSE(QelAudioCoreWrapper::IsInitialized());
        EXPECT_EQ(System::GetInstance(), nullptr);
        Qel::Asound::SetDeviceSpec(nullptr);
    }
};

// Walks the registry's list from head to tail, since the order of the list is under test at its
// two ends. The plug-ins in between are just looked up by id, wherever they stand.
TEST_F(Facade, InitBuildsTheGraphWithPauseFirstAndTheOutputStageLast) {
    PlugInRegistry* r = QelAudioCoreWrapper::GetSystem()->GetPlugInRegistry();
    ListNode* n = r->GetHead();
    EXPECT_EQ(PlugInRegistry::GetPlugInDescRunTimeFromNode(n)->mId, MakeId("Pau0"));
    while (n->GetNext()) n = n->GetNext();
    EXPECT_EQ(PlugInRegistry::GetPlugInDescRunTimeFromNode(n)->mId, MakeId("Dac0"));
    for (const char* id : {"SnP1", "SaP0", "Rch0", "Rsp0", "GaF0", "Sen0", "Sub0"}) {
        // Packs the four characters with the first in the top byte, so "SnP1" becomes 0x536E5031.
        // The casts to uint8_t keep a signed char from spreading its sign bit over the upper
        // bytes.
        const uint32_t v = (uint32_t(uint8_t(id[0])) << 24) | (uint32_t(uint8_t(id[1])) << 16) |
                           (uint32_t(uint8_t(id[2])) << 8) | uint8_t(id[3]);
        EXPECT_NE(r->GetPlugInHandle(v), nullptr) << id;
    }
    // AIFF is the one file format after start-up, and the encoder registry exists, empty.
    System* s = QelAudioCoreWrapper::GetSystem();
    // LocateObject finds the registry by its object id; the cast gives it back its type.
    auto* formats = static_cast<GenericFormatRegistry*>(s->LocateObject(GenericFormatRegistry::kObjectId));
    ASSERT_NE(formats, nullptr);
    EXPECT_EQ(formats->GetCount(), 1);
    // Telling an AIFF file takes its first 12 bytes: "FORM", a 4-byte size and the 4-byte form
    // type.
    EXPECT_EQ(formats->GetMaxIdentifySize(), 12u);
    auto* encoders = static_cast<EncoderRegistry*>(s->GetEncoderRegistry());
    ASSERT_NE(encoders, nullptr);
    EXPECT_EQ(encoders->GetCount(), 0);
}

// Follows one voice from creation to release in tracked mode: played twice, ended, collected by
// Update, then used once more through the old pointer.
TEST_F(Facade, ASoundPlaysEndsAndItsVoiceIsReleasedOnce) {
    const std::vector<uint8_t>& asset = Keep(Tone(4410));  // 0.2 s
    const SoundData sound{asset.data(), static_cast<uint32_t>(asset.size())};
    Voice* v = QelAudioCoreWrapper::CreateVoice();
    ASSERT_NE(v, nullptr);
    QelAudioCoreWrapper::SetVolume(v, 0.5f);
    const float id = QelAudioCoreWrapper::Play(v, &sound);
    // Play answers 0 when it refuses a sound, so an id that is not 0 means the play was accepted.
    EXPECT_NE(id, 0.0f);
    EXPECT_TRUE(QelAudioCoreWrapper::IsPlaying(v, id));
    const float second = QelAudioCoreWrapper::Play(v, &sound);  // the player's queue holds one: dropped
    EXPECT_NE(second, id);
    // The tracked count goes by plays and not by voices: one voice played twice stands in it
    // twice, even though the second play is dropped. Both entries have to be gone at the end.
    EXPECT_EQ(QelAudioCoreWrapper::GetTrackedVoiceCount(), 2u);
    ASSERT_TRUE(WaitUntil([&] { return !QelAudioCoreWrapper::IsPlaying(v, id); }));
    // Update is called on each try, because the end of the sound and the release of its voice are
    // separate steps and the release may take more than one call.
    ASSERT_TRUE(WaitUntil([&] {
        QelAudioCoreWrapper::Update();
        return QelAudioCoreWrapper::GetLiveVoiceCount() == 0;
    }));
    EXPECT_EQ(QelAudioCoreWrapper::GetTrackedVoiceCount(), 0u);
    // The voice is gone: calls on it do nothing.
    EXPECT_FALSE(QelAudioCoreWrapper::IsPlaying(v, id));
    // The test still holds the old pointer value, and the facade has to turn it away by itself:
    // Play answers 0, and the three calls below must simply return.
    EXPECT_EQ(QelAudioCoreWrapper::Play(v, &sound), 0.0f);
    QelAudioCoreWrapper::SetVolume(v, 1.0f);
    QelAudioCoreWrapper::Stop(v);
    QelAudioCoreWrapper::ReleaseVoice(v);
}

// A play is playing from the moment Play returns, however the audio thread's taking it up interleaves with the
// question: it once counted as done while the thread was between handling the play and queuing its request.
TEST_F(Facade, ASoundJustPlayedIsPlayingWhileTheAudioThreadTakesItUp) {
    // The sound must outlast the 20 ms of questions. Even if the device ran eight times as fast as
    // the clock, one second of sound would take 125 ms.
    const std::vector<uint8_t>& asset = Keep(Tone(22050));  // 1 s
    const SoundData sound{asset.data(), static_cast<uint32_t>(asset.size())};
    // The forty rounds give the two threads many chances to meet at different points; together
    // they ask for about 0.8 s.
    for (int k = 0; k < 40; ++k) {
        Voice* v = QelAudioCoreWrapper::CreateVoice();
        ASSERT_NE(v, nullptr);
        const float id = QelAudioCoreWrapper::Play(v, &sound);
        ASSERT_NE(id, 0.0f);
        // Asked again and again over the first 20 ms, while the play is handled, queued and started.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        long asked = 0;
        while (std::chrono::steady_clock::now() < end) {
            // The first false answer ends the test, and the message tells in which round and after
            // how many good answers it came.
            ASSERT_TRUE(QelAudioCoreWrapper::IsPlaying(v, id)) << "play " << k << ", question " << asked;
            ++asked;
        }
        // In tracked mode Stop already lets the voice go, so ReleaseVoice meets a voice that is no
        // longer there. Each round then starts with a new one.
        QelAudioCoreWrapper::Stop(v);
        QelAudioCoreWrapper::ReleaseVoice(v);
        QelAudioCoreWrapper::Update();
    }
}

// Counts the logged errors to show who reports what: a cut sound is logged once by Play, CanPlay
// hands its reason to the caller without logging, and an empty sound adds no line.
TEST_F(Facade, BadSoundsAreRefusedAndStopForgetsTheVoiceAtOnce) {
    Voice* v = QelAudioCoreWrapper::CreateVoice();
    const std::vector<uint8_t>& asset = Keep(Tone(2000));
    // The bytes are whole but the stated size is 3 short, so the last block runs past the end that
    // Play is told.
    SoundData cut{asset.data(), static_cast<uint32_t>(asset.size() - 3)};
    qv_test::LogCapture log;
    EXPECT_EQ(QelAudioCoreWrapper::Play(v, &cut), 0.0f);
    EXPECT_EQ(log.errors().size(), 1u);
    SoundData sound{asset.data(), static_cast<uint32_t>(asset.size())};
    // The loaders ask first, and say why once: a sound Play would refuse is not one CanPlay lets through.
    std::string why;
    EXPECT_FALSE(QelAudioCoreWrapper::CanPlay(&cut, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(QelAudioCoreWrapper::CanPlay(&sound, &why));
    // An empty sound was its loader's to report: Play says nothing more.
    const SoundData empty{};
    EXPECT_EQ(QelAudioCoreWrapper::Play(v, &empty), 0.0f);
    EXPECT_EQ(log.errors().size(), 1u);
    const float id = QelAudioCoreWrapper::Play(v, &sound);
    EXPECT_NE(id, 0.0f);
    // No Update follows: both counts must be 0 as soon as Stop returns, unlike for a sound that
    // ends by itself.
    QelAudioCoreWrapper::Stop(v);
    EXPECT_EQ(QelAudioCoreWrapper::GetTrackedVoiceCount(), 0u);
    EXPECT_EQ(QelAudioCoreWrapper::GetLiveVoiceCount(), 0u);
    EXPECT_FALSE(QelAudioCoreWrapper::IsPlaying(v, id));
}

// Two pauses are undone by one resume, so the paused state is a flag and not a count.
TEST_F(Facade, PauseAndResumeOnlyInTheirStates) {
    QelAudioCoreWrapper::ResumeSystem();  // not paused: nothing
    EXPECT_FALSE(QelAudioCoreWrapper::IsPaused());
    QelAudioCoreWrapper::PauseSystem();
    QelAudioCoreWrapper::PauseSystem();
    EXPECT_TRUE(QelAudioCoreWrapper::IsPaused());
    QelAudioCoreWrapper::ResumeSystem();
    EXPECT_FALSE(QelAudioCoreWrapper::IsPaused());
    // Shutdown while paused and with voices playing.
    const std::vector<uint8_t>& asset = Keep(Tone(22050));
    const SoundData sound{asset.data(), static_cast<uint32_t>(asset.size())};
    Voice* v = QelAudioCoreWrapper::CreateVoice();
    QelAudioCoreWrapper::Play(v, &sound);
    // The test ends here on purpose; TearDown then calls Shutdown with the system paused and a
    // second of sound barely begun.
    QelAudioCoreWrapper::PauseSystem();
}

// Sends 500 mixed calls at voices that may have been stopped or collected long before. Nothing is
// taken out of the held list, so stale pointers keep coming back.
TEST_F(Facade, RandomCallsOnLiveAndReleasedVoices) {
    const std::vector<uint8_t>& asset = Keep(Tone(600));
    const SoundData sound{asset.data(), static_cast<uint32_t>(asset.size())};
    // The fixed seed gives the same calls in the same order on each run; how they interleave with
    // the audio thread still varies.
    std::mt19937 random(7);
    std::vector<std::pair<Voice*, float>> held;
    for (int i = 0; i < 500; ++i) {
        const unsigned what = random() % 8;
        // The first round always lands here, whatever was drawn, because there is no voice to pick
        // yet.
        if (what == 0 || held.empty()) {
            Voice* v = QelAudioCoreWrapper::CreateVoice();
            if (v) held.push_back({v, 0.0f});
            continue;
        }
        // These are references into the vector. They stay good because the one place that adds to
        // it, above, goes on to the next round before getting here.
        auto& [v, id] = held[random() % held.size()];
        switch (what) {
            case 1:
            case 2:
                // A refused play stores 0 as the id, so later questions are also asked with an id
                // that stands for no play.
                id = QelAudioCoreWrapper::Play(v, &sound);
                break;
            case 3:
                QelAudioCoreWrapper::Stop(v);
                break;
            case 4:
                QelAudioCoreWrapper::SetVolume(v, float(random() % 100) / 100.0f);
                break;
            case 5:
                // The answer is not checked, as it depends on timing; the call just has to be
                // harmless.
                QelAudioCoreWrapper::IsPlaying(v, id);
                break;
            case 6:
                QelAudioCoreWrapper::Update();
                break;
            default:
                QelAudioCoreWrapper::Pause(v);
                QelAudioCoreWrapper::UnPause(v);
                break;
        }
    }
    // Voices that were created are all in the list, so there cannot be more live ones than
    // entries.
    EXPECT_LE(QelAudioCoreWrapper::GetLiveVoiceCount(), held.size());
}

// Under strategy 1 the facade keeps no array of played voices: a sound that ends leaves its voice to the caller,
// who releases it.
TEST(FacadeCallerOwned, TheCallerReleasesItsVoices) {
    // Does its own start and shutdown in place of the fixture's, because the fixture starts the
    // engine in tracked mode.
    Qel::Asound::SetDeviceSpec("null,speed=8");
    QelAudioCoreWrapper::Init(Qel::Allocator::ICoreAllocator::GetDefaultAllocator(),
                              Qel::Audio::kVoiceManagementCaller);
    ASSERT_TRUE(QelAudioCoreWrapper::IsInitialized());
    {
        // The asset lives in this inner block, and Shutdown is called before the block ends, so
        // the samples outlast the engine that reads them.
        const std::vector<uint8_t> asset = Tone(2205);
        const SoundData sound{asset.data(), static_cast<uint32_t>(asset.size())};
        Voice* v = QelAudioCoreWrapper::CreateVoice();
        ASSERT_NE(v, nullptr);
        const float id = QelAudioCoreWrapper::Play(v, &sound);
        EXPECT_NE(id, 0.0f);
        EXPECT_EQ(QelAudioCoreWrapper::GetTrackedVoiceCount(), 0u);
        EXPECT_TRUE(WaitUntil([&] { return !QelAudioCoreWrapper::IsPlaying(v, id); }));
        // In tracked mode this call would collect the ended voice; here the live count must stay
        // at 1 after it.
        QelAudioCoreWrapper::Update();
        EXPECT_EQ(QelAudioCoreWrapper::GetLiveVoiceCount(), 1u);
        QelAudioCoreWrapper::Stop(v);  // stops the sound only: the voice stays the caller's
        EXPECT_EQ(QelAudioCoreWrapper::GetLiveVoiceCount(), 1u);
        QelAudioCoreWrapper::ReleaseVoice(v);
        EXPECT_EQ(QelAudioCoreWrapper::GetLiveVoiceCount(), 0u);
        QelAudioCoreWrapper::Shutdown();
    }
    EXPECT_FALSE(QelAudioCoreWrapper::IsInitialized());
    Qel::Asound::SetDeviceSpec(nullptr);
}

// Runs without the fixture, so no engine is up. It needs the tests before it to have shut theirs
// down, which its first line checks.
TEST(FacadeUninitialised, EveryCallDoesNothing) {
    EXPECT_FALSE(QelAudioCoreWrapper::IsInitialized());
    EXPECT_EQ(QelAudioCoreWrapper::CreateVoice(), nullptr);
    const SoundData sound{};
    EXPECT_EQ(QelAudioCoreWrapper::Play(nullptr, &sound), 0.0f);
    EXPECT_FALSE(QelAudioCoreWrapper::IsPlaying(nullptr, 1.0f));
    QelAudioCoreWrapper::Update();
    QelAudioCoreWrapper::PauseSystem();
    QelAudioCoreWrapper::ResumeSystem();
    QelAudioCoreWrapper::Shutdown();
    EXPECT_FALSE(QelAudioCoreWrapper::IsPaused());
}

}  // namespace
}  // namespace QvTest
