// Voices: creation in one block, the active list, expelling, pausing, and the voice-graph sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/audio/support/CoreFixture.h"

using namespace Qel::Audio::Core;
using QvTest::AudioCoreFixture;
using QvTest::TypeDesc;

using AudioVoices = AudioCoreFixture;

TEST_F(AudioVoices, SourceIndexIsTheLastInputStagePlugIn) {
    Voice* sound = MakeVoice({TypeDesc(0), TypeDesc(1), TypeDesc(2), TypeDesc(3), TypeDesc(4), TypeDesc(4)});
    Voice* master = MakeMaster();
    ASSERT_TRUE(sound && master);
    EXPECT_EQ(sound->GetSourceIndex(), 3);
    EXPECT_EQ(master->GetSourceIndex(), Voice::kNoSource);
    // One block: the plug-ins lie inside it, each on 16 bytes.
    const char* start = reinterpret_cast<const char*>(sound);
    for (unsigned i = 0; i < sound->GetPlugInCount(); ++i) {
        const char* p = reinterpret_cast<const char*>(sound->GetPlugIn(i));
        EXPECT_GT(p, start);
        EXPECT_LT(p, start + sound->GetBlockSize());
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    }
    EXPECT_FALSE(sound->IsActive() && system->GetNumActiveVoices() != 0);  // active only after the drain
    Drain();
    EXPECT_EQ(system->GetNumActiveVoices(), 2);
}

TEST_F(AudioVoices, TheNodeArrayGrowsBy32) {
    std::vector<Voice*> voices;
    for (int i = 0; i < 33; ++i) voices.push_back(MakeVoice({TypeDesc(0)}));
    EXPECT_EQ(system->GetVoiceNodeCapacity(), 0);
    Drain();
    EXPECT_EQ(system->GetNumActiveVoices(), 33);
    EXPECT_EQ(system->GetVoiceNodeCapacity(), 64);
    EXPECT_EQ(system->GetPeakActiveVoices(), 33u);
    system->Lock();
    voices[5]->Release();
    system->Unlock();
    Drain();
    EXPECT_EQ(system->GetNumActiveVoices(), 32);
    for (int i = 0; i < 32; ++i) EXPECT_NE(system->GetVoiceListNodes()[i].mpVoice, voices[5]);
}

TEST_F(AudioVoices, MasterAndThreeSoundsSortIntoTwoStages) {
    Voice* master = MakeMaster();
    Voice* sounds[3] = {MakeSound(), MakeSound(), MakeSound()};
    for (Voice* s : sounds) Connect(s, master);
    Drain();
    EXPECT_TRUE(system->GetActiveVoiceListChanged());
    EXPECT_EQ(system->SetVoiceProcessingStages(), 2u);
    const VoiceListNode* nodes = system->GetVoiceListNodes();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(nodes[i].mpVoice->GetProcessingStage(), 0u);
        EXPECT_NE(nodes[i].mpVoice, master);
    }
    EXPECT_EQ(nodes[3].mpVoice, master);
    EXPECT_EQ(master->GetProcessingStage(), 1u);
    EXPECT_TRUE(master->IsMasterVoice());
    EXPECT_FALSE(sounds[0]->IsMasterVoice());
}

TEST_F(AudioVoices, ALoneVoiceIsRootAndLeafAtStageZero) {
    Voice* master = MakeMaster();
    Voice* lone = MakeVoice({TypeDesc(0), TypeDesc(4)});
    Voice* sound = MakeSound();
    Voice* bus = MakeVoice({QvTest::SubMixDesc(), QvTest::SendDesc()});
    Connect(sound, bus);
    Connect(bus, master);
    Drain();
    EXPECT_EQ(system->SetVoiceProcessingStages(), 3u);
    EXPECT_EQ(lone->GetProcessingStage(), 0u);
    EXPECT_EQ(sound->GetProcessingStage(), 0u);
    EXPECT_EQ(bus->GetProcessingStage(), 1u);
    EXPECT_EQ(master->GetProcessingStage(), 2u);
    EXPECT_EQ(system->GetVoiceListNodes()[3].mpVoice, master);
}

// Two buses feeding each other and nothing else: no root reaches them. They still get one node each (at stage 0,
// first), so the mixer neither skips a voice nor runs one twice.
TEST_F(AudioVoices, ALoopNoRootReachesKeepsOneNodePerVoice) {
    Voice* master = MakeMaster();
    Voice* a = MakeVoice({QvTest::SubMixDesc(), QvTest::SendDesc()});
    Voice* b = MakeVoice({QvTest::SubMixDesc(), QvTest::SendDesc()});
    Voice* c = MakeVoice({QvTest::SubMixDesc(), QvTest::SendDesc()});
    Connect(a, master);
    Connect(b, c);
    Connect(c, b);
    Drain();
    EXPECT_EQ(system->SetVoiceProcessingStages(), 2u);
    std::vector<Voice*> seen;
    for (int i = 0; i < system->GetNumActiveVoices(); ++i) seen.push_back(system->GetVoiceListNodes()[i].mpVoice);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[3], master);
    EXPECT_EQ(seen[2], a);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(b->GetProcessingStage(), 0u);
    EXPECT_EQ(c->GetProcessingStage(), 0u);
}

TEST_F(AudioVoices, ALoopReachingTheMasterFlagsOneOfItsTwoConnections) {
    Voice* master = MakeMaster();
    // X: sub-mix, send to master. Y: sub-mix, send into X. X also receives... one output per voice, so the loop
    // runs through a three-plug-in voice with two sends: Z = sub-mix, send into Y, send into master.
    Voice* x = MakeVoice({QvTest::SubMixDesc(), QvTest::SendDesc()});
    Voice* y = MakeVoice({QvTest::SubMixDesc(), QvTest::SendDesc(), QvTest::SendDesc()});
    Connect(x, master);
    system->Lock();
    y->GetPlugIn(1)->GetSignal(0)->Connect(x->GetPlugIn(0)->GetSignal(0));  // Y feeds X
    system->Unlock();
    Drain();
    // Close the loop: X's send moves into Y, Y's second send feeds the master.
    system->Lock();
    x->GetPlugIn(1)->GetSignal(0)->Connect(y->GetPlugIn(0)->GetSignal(0));  // X feeds Y
    y->GetPlugIn(2)->GetSignal(0)->Connect(master->GetPlugIn(0)->GetSignal(0));
    system->Unlock();
    Drain();
    system->DisableAllDebugFeatures();
    system->SetVoiceProcessingStages();
    const int flagged = int(x->GetPlugIn(1)->GetSignal(0)->GetSignalIsInCycle()) +
                        int(y->GetPlugIn(1)->GetSignal(0)->GetSignalIsInCycle());
    EXPECT_EQ(flagged, 1);
    EXPECT_FALSE(y->GetPlugIn(2)->GetSignal(0)->GetSignalIsInCycle());
    EXPECT_EQ(system->GetVoiceListNodes()[2].mpVoice, master);
}

TEST_F(AudioVoices, TheIteratorVisitsActiveVoicesInNodeOrderThenTheExpelled) {
    VoiceIterator it(system);
    EXPECT_EQ(it.GetVoice(), nullptr);
    Voice* v[4] = {MakeSound(), MakeSound(), MakeSound(), MakeSound()};
    Drain();
    v[1]->ExpelImmediate(kExpelReasonCulled);
    v[3]->ExpelImmediate(kExpelReasonCulled);
    // The expelled stack is last in, first out.
    const std::vector<Voice*> expected = {v[0], v[2], v[3], v[1]};
    std::vector<Voice*> seen;
    for (it.Reset(system); Voice* voice = it.GetVoice(); it.Next()) seen.push_back(voice);
    EXPECT_EQ(seen, expected);
    it.Next();  // past the end stays there
    EXPECT_EQ(it.GetVoice(), nullptr);
}

TEST_F(AudioVoices, ExpelAfterDecayZeroAtTheNextDrain) {
    Voice* v = MakeVoice({TypeDesc(0), TypeDesc(4)});
    Drain();
    v->ExpelAfterDecay();
    EXPECT_EQ(v->GetRunState(), Voice::kRunStateExpelling);
    EXPECT_TRUE(v->IsActive());
    v->ExpelAfterDecay();  // not in run state 0: ignored
    Drain();
    EXPECT_TRUE(v->IsExpelled());
    EXPECT_EQ(v->GetExpelReason(), kExpelReasonDecayEnded);
    EXPECT_EQ(system->GetNumActiveVoices(), 0);
    v->ExpelImmediate(kExpelReasonCulled);  // already expelled: nothing
    EXPECT_EQ(v->GetExpelReason(), kExpelReasonDecayEnded);
    system->Lock();
    v->Release();
    system->Unlock();
    Drain();
    EXPECT_TRUE(system->GetExpelledVoices().IsEmpty());
}

TEST_F(AudioVoices, PauseCycleAndReleasingAPausedVoice) {
    Voice* v = MakeVoice({TypeDesc(0), QvTest::EffectDesc()});
    // The effect owns a pause timer only with its constructor parameter set; this one has none.
    Drain();
    struct Step {
        PauseState asked;
        Voice::RunState run;
        PauseState pause;
    };
    const Step steps[] = {
        {kPauseStatePausing, Voice::kRunStateNormal, kPauseStatePausing},
        {kPauseStatePaused, Voice::kRunStatePausing, kPauseStatePaused},
    };
    for (const Step& s : steps) {
        v->SetPauseState(s.asked);
        EXPECT_EQ(v->GetRunState(), s.run);
        EXPECT_EQ(v->GetPauseState(), s.pause);
    }
    Drain();
    EXPECT_EQ(v->GetRunState(), Voice::kRunStatePaused);
    EXPECT_EQ(system->GetNumActiveVoices(), 0);
    v->SetPauseState(kPauseStateResuming);
    EXPECT_EQ(v->GetRunState(), Voice::kRunStateUnpausing);
    EXPECT_EQ(v->GetPauseState(), kPauseStateResuming);
    Drain();
    EXPECT_EQ(v->GetRunState(), Voice::kRunStateNormal);
    EXPECT_EQ(system->GetNumActiveVoices(), 1);
    v->SetPauseState(kPauseStatePlaying);
    EXPECT_EQ(v->GetPauseState(), kPauseStatePlaying);
    v->SetPauseState(kPauseStatePaused);
    Drain();
    ASSERT_EQ(v->GetRunState(), Voice::kRunStatePaused);
    system->Lock();
    v->Release();
    system->Unlock();
    Drain();
    EXPECT_TRUE(system->GetPausedVoices().IsEmpty());
}

TEST_F(AudioVoices, PausingAVoicePausesItsPlugInsTimers) {
    Param on[1];
    on[0].SetBool(true);
    on[0].SetTypeInfo(kParameterTypeBool);
    PlugInConfig1 configs[] = {{nullptr, TypeDesc(0), 2}, {on, QvTest::EffectDesc(), 2}};
    system->Lock();
    Voice* v = Voice::CreateInstance(system, 2, configs);
    system->Unlock();
    ASSERT_NE(v, nullptr);
    Drain();
    EXPECT_EQ(QvTest::Counters().timerRuns, 1);
    v->SetPauseState(kPauseStatePaused);
    Drain();  // the timer runs before the voice is paused in this drain
    Drain();
    EXPECT_EQ(QvTest::Counters().timerRuns, 2);
    v->SetPauseState(kPauseStatePlaying);
    Drain();  // the timers run before the voice is resumed, so not yet in this drain
    Drain();
    EXPECT_EQ(QvTest::Counters().timerRuns, 3);
}

TEST_F(AudioVoices, PropertiesArriveThroughCommands) {
    Voice* v = MakeVoice({TypeDesc(0)});
    system->Lock();
    const uint32_t before = system->GetCommandBytesUsed();
    v->SetPriority(50.0f);
    EXPECT_EQ(system->GetCommandBytesUsed() - before, CommandSize(sizeof(CommandHeader) + 4));
    v->SetMuteState(true);
    v->SetSoloState(true);
    v->SetSoloSafeState(true);
    system->Unlock();
    EXPECT_EQ(v->GetPriority(), 100.0f);
    Drain();
    EXPECT_EQ(v->GetPriority(), 50.0f);
    EXPECT_TRUE(v->GetMuteState() && v->GetSoloState() && v->GetSoloSafeState());
    v->UpdateSilencedState(false);
    EXPECT_TRUE(v->IsVoiceSilenced());  // muted
    system->Lock();
    v->SetMuteState(false);
    system->Unlock();
    Drain();
    v->UpdateSilencedState(true);
    EXPECT_FALSE(v->IsVoiceSilenced());
}
