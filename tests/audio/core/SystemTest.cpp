// The System: command records, the drain and its stamps, the object table, settings and the mixer rate, and a
// command buffer that fills up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/core/OutputStage.h"
#include "audio/jobs/EntryPoint.h"
#include "tests/audio/support/CoreFixture.h"

using namespace Qel::Audio::Core;
using QvTest::AudioCoreFixture;

namespace {

// The handlers are plain functions that get nothing but their record, so they report through this
// shared log. A test that uses it must clear it first.
std::vector<std::string> gLog;

// The header has to come first: the drain finds the handler there, and the handler casts the same
// address back to the whole record.
struct WordRecord {
    CommandHeader mHeader;
    uint32_t mValue;
};

// A handler returns the size of its own record, which is how the drain reaches the next one. A
// wrong size would make it read a header from the middle of a record.
uint32_t BareHandler(void* r) {
    gLog.push_back("bare:" + std::string(static_cast<const char*>(static_cast<CommandHeader*>(r)->mpTarget)));
    return CommandSize(sizeof(CommandHeader));
}
uint32_t WordHandler(void* r) {
    gLog.push_back("word:" + std::to_string(static_cast<WordRecord*>(r)->mValue));
    return CommandSize(sizeof(WordRecord));
}
// The count of 3 must equal the one given when the record was posted, since both the parameter
// array and the returned size depend on it.
uint32_t ParamHandler(void* r) {
    const char* target;
    Param* params;
    const uint32_t size = System::GetParamHandler(r, target, 3, params);
    gLog.push_back("params:" + std::to_string(params[0].GetInt() + params[1].GetInt() + params[2].GetInt()));
    return size;
}

}  // namespace

using SystemCommands = AudioCoreFixture;

TEST_F(SystemCommands, RecordsOfEveryShapeRunInPostingOrderAndTheStampMovesOnce) {
    gLog.clear();
    static const char* a = "a";
    static const char* b = "b";
    system->Lock();
    EXPECT_TRUE(system->SetHandler(&BareHandler, const_cast<char*>(a)));
    // The slot already counts as part of the buffer, so its header and value must be filled in
    // before the lock is released. Otherwise a drain could call through an unset handler.
    auto* w = static_cast<WordRecord*>(system->GetCommandSlot(sizeof(WordRecord)));
    ASSERT_NE(w, nullptr);
    w->mHeader = {&WordHandler, nullptr};
    w->mValue = 42;
    Param p[3];
    for (int i = 0; i < 3; ++i) p[i].SetInt(i + 1);
    EXPECT_TRUE(system->SetParamHandler(&ParamHandler, nullptr, 3, p));
    EXPECT_TRUE(system->SetHandler(&BareHandler, const_cast<char*>(b)));
    // The stamp names the batch now being filled. It moves by one per drain, not per record, so
    // one stamp covers all four records here.
    const uint32_t stamp = system->GetCommandTimeStamp();
    system->Unlock();
    // The record sizes: a bare header, a header and one word (rounded to 8), a header and N parameters.
    EXPECT_EQ(system->GetCommandBytesUsed(), 2 * sizeof(CommandHeader) + CommandSize(sizeof(CommandHeader) + 4) +
                                                 sizeof(CommandHeader) + 3 * sizeof(Param));
    EXPECT_FALSE(system->IsCommandComplete(stamp));
    Drain();
    EXPECT_EQ(gLog, (std::vector<std::string>{"bare:a", "word:42", "params:6", "bare:b"}));
    EXPECT_TRUE(system->CommandBufferEmpty());
    EXPECT_EQ(system->GetCommandTimeStamp(), stamp + 1);
    EXPECT_TRUE(system->IsCommandComplete(stamp));
    // The next batch is not complete even though it is still empty; it needs a drain of its own.
    EXPECT_FALSE(system->IsCommandComplete(stamp + 1));
}

TEST_F(SystemCommands, ObjectTableKeepsTheFirstAndRefusesTheSeventeenth) {
    static int objects[17];
    // Static, so that the release callback can count without capturing anything. It is reset below
    // because its value would survive a repeated run.
    static int released = 0;
    released = 0;
    auto release = [](System*, void* o, uint32_t) {
        ++released;
        *static_cast<int*>(o) = -1;
    };
    EXPECT_EQ(system->AddObject(MakeId("GFR0"), &objects[0], release), 0);
    // A repeated id is reported as success, but the first object stays. This second pointer is not
    // stored, so it can be added again below under another id.
    EXPECT_EQ(system->AddObject(MakeId("GFR0"), &objects[1], release), 0);
    EXPECT_EQ(system->LocateObject(MakeId("GFR0")), &objects[0]);
    // These 15 and the first one fill the 16 places, so the next new id gets -1.
    for (int i = 1; i < 16; ++i) EXPECT_EQ(system->AddObject(1000u + i, &objects[i], release), 0);
    EXPECT_EQ(system->AddObject(5000u, &objects[16], release), -1);
    EXPECT_EQ(system->LocateObject(0), nullptr);
    EXPECT_EQ(system->LocateObject(5000u), nullptr);
    system->Release();
    // Release has ended the system, so the fixture's pointer must not be used again.
    system = nullptr;
    // One call per stored object: neither the repeated id nor the refused one adds to the count.
    EXPECT_EQ(released, 16);
    EXPECT_EQ(objects[0], -1);
}

TEST_F(SystemCommands, SettingsAndDefaults) {
    // Asking for 3 does not bring the value below 8, while the 12 further down is taken as it is.
    system->SetMaxChannels(3);
    EXPECT_EQ(system->GetMaxChannels(), 8u);
    system->SetMaxChannels(12);
    EXPECT_EQ(system->GetMaxChannels(), 12u);
    EXPECT_NEAR(system->GetTargetMixAhead(), 0.136f, 1e-6f);
    EXPECT_NEAR(system->GetMinimumMixAhead(), 0.086f, 1e-6f);
    EXPECT_EQ(system->GetThreadPriority(), 16);
    EXPECT_EQ(system->GetThreadStackSize(), 0x8000u);
    EXPECT_EQ(system->GetThreadProcessor(), 1);
    EXPECT_TRUE(system->IsLocked());
    EXPECT_TRUE(system->GetUseWatchDogThread());
    EXPECT_EQ(system->GetProcessingStageMaxMixJobs(), 1u);
    for (uint32_t category : {1u, 2u, 4u, 8u}) EXPECT_EQ(System::GetCpuCycleMasked(category), 0u);
    // Zero has no logarithm, so gain and pitch each give a fixed, very low value instead of minus
    // infinity. A pitch factor of 2 is one octave, or 1200 cents.
    EXPECT_EQ(Util::GainLinearToDb(0.0f), -1000.0f);
    EXPECT_EQ(Util::GainLinearToDb(1.0f), 0.0f);
    EXPECT_EQ(Util::PitchLinearToCents(0.0f), -100000.0f);
    EXPECT_NEAR(Util::PitchLinearToCents(2.0f), 1200.0f, 0.01f);
    EXPECT_EQ(system->GetMixerJobEntryPointTemplate(), nullptr);
    Qel::Jobs::EntryPoint e("mix", static_cast<Qel::Jobs::LocalJobFunction>(nullptr));
    system->SetMixerJobEntryPointTemplate(e);
    ASSERT_NE(system->GetMixerJobEntryPointTemplate(), nullptr);
    EXPECT_STREQ(system->GetMixerJobEntryPointTemplate()->GetName(), "mix");
}

TEST_F(SystemCommands, MixerRateIsTheOutputsUntilAskedAndFixedWhileAVoicePlays) {
    EXPECT_EQ(system->GetMixerSampleRate(), 48000.0f);
    // A frame is 256 samples, and 256 / 48000 is 1 / 187.5 of a second. The timer period has to
    // follow the same value when the rate changes.
    EXPECT_NEAR(system->GetFrameTime(), 1.0f / 187.5f, 1e-9f);
    system->SetMixerSampleRate(22050.0f);
    EXPECT_EQ(system->GetMixerSampleRate(), 22050.0f);
    EXPECT_NEAR(system->GetFrameTime(), 256.0f / 22050.0f, 1e-9f);
    EXPECT_NEAR(system->GetTimerManager().GetTimerPeriod(), 256.0f / 22050.0f, 1e-9f);
    system->SetMixerSampleRate(96000.0f);  // above the output: the output's rate
    EXPECT_EQ(system->GetMixerSampleRate(), 48000.0f);
    system->SetMixerSampleRate(22050.0f);
    ASSERT_NE(MakeVoice({QvTest::TypeDesc(0)}), nullptr);
    // The voice counts as active only after its posted command has run, and it is the active voice
    // that makes the next rate change have no effect.
    Drain();
    ASSERT_EQ(system->GetNumActiveVoices(), 1);
    system->SetMixerSampleRate(44100.0f);
    EXPECT_EQ(system->GetMixerSampleRate(), 22050.0f);
}

// Nothing drains while the output is paused and the game goes on posting: past the buffer's end the changes are
// dropped with one log line per batch, never written past the buffer.
TEST_F(SystemCommands, AFullBufferRefusesRecordsInsteadOfOverrunning) {
    Voice* v = MakeVoice({QvTest::EffectDesc()});
    ASSERT_NE(v, nullptr);
    PlugIn* p = v->GetPlugIn(0);
    int refused = 0;
    ::testing::internal::CaptureStdout();
    // The lock is held for the whole loop, so no drain can make room halfway and all the refusals
    // belong to one batch.
    system->Lock();
    for (int i = 0; i < 200000; ++i)
        if (!p->SetAttributeFloat(0, float(i))) ++refused;
    system->Unlock();
    const std::string log = ::testing::internal::GetCapturedStdout();
    size_t lines = 0;
    for (size_t at = log.find("ERROR:  audio: the command buffer is full"); at != std::string::npos;
         at = log.find("ERROR:  audio: the command buffer is full", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u);
    EXPECT_GT(refused, 190000);
    EXPECT_LE(system->GetCommandBytesUsed(), system->GetCommandBufferSize());
    // The records are equal in size and nothing drains, so once one is refused the later ones are
    // too. The accepted values are then 0 to accepted - 1, and the last of them must survive the
    // drain.
    const int accepted = 200000 - refused;
    Drain();
    EXPECT_EQ(p->GetAttributeFloat(0), float(accepted - 1));  // the last change that fitted
    // The buffer was filled to within one record of its end.
    EXPECT_GT(system->GetCommandHighWaterMark() + CommandSize(sizeof(PlugIn::SetAttributeCommand)),
              system->GetCommandBufferSize());
    system->Lock();
    EXPECT_TRUE(p->SetAttributeFloat(0, 0.5f));  // room again after the drain
    system->Unlock();
}

// Once the voice set is steady, a drain allocates nothing.
TEST_F(SystemCommands, DrainAllocatesNothingOnceTheVoicesAreSteady) {
    Voice* master = MakeMaster();
    std::vector<Voice*> sounds;
    for (int i = 0; i < 8; ++i)
        sounds.push_back(MakeVoice({QvTest::TypeDesc(0), QvTest::EffectDesc(), QvTest::SendDesc()}));
    for (Voice* s : sounds) Connect(s, master);
    Drain();
    // Done before the count is taken, so that any memory needed for the new set of voices is
    // already allocated.
    system->SetVoiceProcessingStages();
    const long before = allocator.Allocs();
    for (int frame = 0; frame < 100; ++frame) {
        system->Lock();
        for (Voice* s : sounds) s->GetPlugIn(1)->SetAttributeFloat(0, float(frame));
        // The priority change goes round the eight sounds, so a frame posts eight attribute
        // records and one priority change, and none of this may allocate.
        sounds[frame % 8]->SetPriority(50.0f);
        system->Unlock();
        Drain();
    }
    EXPECT_EQ(allocator.Allocs(), before);
}
