// The voice plug-ins in voices run by the mixer: rechannel, resample, pause, gain fader, send and sub-mix, the
// biquad plug-ins, the panner and the gain.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/core/Mixer.h"
#include "audio/plugins/Gain.h"
#include "audio/plugins/GainFader.h"
#include "audio/plugins/IirPlugIns.h"
#include "audio/plugins/Pan2D1.h"
#include "audio/plugins/Pause.h"
#include "audio/plugins/Rechannel.h"
#include "audio/plugins/Resample.h"
#include "audio/plugins/Send.h"
#include "audio/plugins/StandardPlugIns.h"
#include "audio/plugins/SubMix.h"
#include "tests/audio/support/CoreFixture.h"
#include "tests/audio/support/MixHarness.h"

using namespace Qel::Audio::Core;
using QvTest::Recorded;
using QvTest::Source;

namespace {

// Puts the system into the state the tests below build on: the voice plug-ins installed and
// registered, and the mixer and the source both at 22050 Hz. A test makes its voice under the
// system lock, calls Drain() so that queued work takes effect, and then pulls frames of 256
// samples through a MixHarness. The source plays the ramp 1, 2, 3 and so on, so a recorded sample
// shows both its position and the gain it met. Later changes follow the same order: lock, change,
// unlock, drain, mix.
class AudioVoicePlugIns : public QvTest::AudioCoreFixture {
protected:
    void SetUp() override {
        QvTest::AudioCoreFixture::SetUp();
        InstallVoicePlugIns();
        system->SetMixerSampleRate(22050.0f);
        system->RegisterStandardRunTime();
        // GainFader and Pause are registered separately, after the standard set. Registering puts
        // a plug-in at the head of the list, so Pause has to stay last for the head check in the
        // first test to hold.
        system->GetPlugInRegistry()->RegisterPlugInRunTime(GainFader::GetPlugInDescRunTime());
        system->GetPlugInRegistry()->RegisterPlugInRunTime(Pause::GetPlugInDescRunTime());
        Source().rate = 22050.0f;
    }
    // The array reference accepts only literals of four characters and their terminator, so an id
    // of the wrong length does not compile. The lookup finds registered plug-ins, so it is of use
    // only after SetUp() has run.
    PlugInDescRunTime* Get(const char (&id)[5]) { return system->GetPlugInRegistry()->GetPlugInHandle(MakeId(id)); }
};

}  // namespace

TEST_F(AudioVoicePlugIns, TheStandardSetRegistersInOrderWithPauseAtTheHead) {
    PlugInRegistry* r = system->GetPlugInRegistry();
    EXPECT_EQ(PlugInRegistry::GetPlugInDescRunTimeFromNode(r->GetHead()), Pause::GetPlugInDescRunTime());
    // In the list each id has become a plain pointer, while MakeId takes an array of five. The
    // cast restores that type and holds because each literal is four characters and a terminator.
    for (const char* id : {"Gai0", "HI20", "LI20", "Pn21", "Rch0", "Rsp0", "Sen0", "Sub0", "GaF0", "Pau0"})
        EXPECT_NE(r->GetPlugInHandle(MakeId(*reinterpret_cast<const char(*)[5]>(id))), nullptr) << id;
}

TEST_F(AudioVoicePlugIns, RechannelConvertsOrLeavesTheBuffersAlone) {
    Source().channels = 1;
    // The order of the entries is the order of processing, and the last number is the channel
    // count each plug-in works with: mono out of the source, stereo from the rechannel on.
    PlugInConfig1 configs[] = {
        {nullptr, QvTest::SourceDesc(), 1}, {nullptr, Get("Rch0"), 2}, {nullptr, QvTest::RecorderDesc(), 2}};
    system->Lock();
    Voice::CreateInstance(system, 3, configs);
    system->Unlock();
    Drain();
    QvTest::MixHarness mix(system);
    mix.Frame();
    // Mono to stereo at 0.707 on both sides.
    EXPECT_FLOAT_EQ(Recorded().samples[10], 11.0f * 0.707f);
    // The rechannel also has to tell the mixer of the new count, or the plug-ins after it would
    // still take the buffers for mono.
    EXPECT_EQ(mix.GetMixer()->GetSrcNumChannels(), 2);
}

TEST_F(AudioVoicePlugIns, ResampleAtRatioOneAsksForTwoMoreAndKeepsThem) {
    PlugInConfig1 configs[] = {
        {nullptr, QvTest::SourceDesc(), 2}, {nullptr, Get("Rsp0"), 2}, {nullptr, QvTest::RecorderDesc(), 2}};
    system->Lock();
    Voice* v = Voice::CreateInstance(system, 3, configs);
    system->Unlock();
    Drain();
    auto* r = static_cast<Resample*>(v->GetPlugIn(1));
    EXPECT_EQ(v->GetDecayInSamples(), 6.0f);
    QvTest::MixHarness mix(system);
    mix.Frame();
    // The increment is 16.16 fixed point: 0x10000 is 1.0, one source sample per output sample, as
    // source and mixer run at the same rate.
    EXPECT_EQ(r->mIncrement, 0x10000u);
    // PreProcess asks for 258 (256 + the 2 beyond the last position); the mixer asks the source for at most 256 per
    // pass, so a second pass brings the last 2 and the history keeps 2 unread samples.
    EXPECT_EQ(Source().requests, (std::vector<int>{256, 2}));
    EXPECT_EQ(r->mHistoryCount, 2);
    EXPECT_EQ(Recorded().samples, [] {
        std::vector<float> v;
        for (int i = 1; i <= 256; ++i) v.push_back(float(i));
        return v;
    }());
    mix.Frame();  // the history joins the passes without a seam
    EXPECT_EQ(Recorded().samples[256], 257.0f);
    // The 2 samples kept in the history count towards the 258 needed, so this frame asks the
    // source for 258 - 2 = 256 in a single pass.
    EXPECT_EQ(Source().requests.back(), 256);
    // A pitch of 4.5 is held at an increment of 4.0, and the mixer's pitch is scaled by 4.0.
    system->Lock();
    r->SetAttributeFloat(0, 4.5f);
    system->Unlock();
    Drain();
    mix.Frame();
    EXPECT_EQ(r->mIncrement, 0x40000u);
    EXPECT_EQ(r->mClampedRatio, 4.0f);
    EXPECT_EQ(mix.GetMixer()->GetPitch(), 4.0f);
    system->Lock();
    Voice* fresh = Voice::CreateInstance(system, 3, configs);
    system->Unlock();
    // A new voice's resampler has an empty history and its own ratio of one, so it asks for 256 +
    // 2 although the mixer's pitch still stands at 4.0 from the other voice.
    EXPECT_EQ(Resample::PreProcess(fresh->GetPlugIn(1), mix.GetMixer(), true, 256), 258);
}

// Walks through pausing, paused, resuming and playing, where one Drain() moves the plug-in by at
// most one state. An extra or missing Drain() shifts the expectations after it. No frame is mixed,
// so the states depend on the timers alone.
TEST_F(AudioVoicePlugIns, PauseStepsThroughItsStatesOneTickAtATime) {
    PlugInConfig1 configs[] = {{nullptr, QvTest::SourceDesc(), 2}, {nullptr, Get("Pau0"), 2}};
    system->Lock();
    Voice* v = Voice::CreateInstance(system, 2, configs);
    system->Unlock();
    Drain();
    PlugIn* pause = v->GetPlugIn(1);
    system->Lock();
    pause->SetAttributeInt(0, 1);
    system->Unlock();
    Drain();  // the attribute asks for pausing at once
    EXPECT_EQ(v->GetPauseState(), kPauseStatePausing);
    Drain();  // the next tick asks for paused, and the same drain's update pauses the voice and its timer
    EXPECT_EQ(v->GetPauseState(), kPauseStatePaused);
    EXPECT_EQ(v->GetRunState(), Voice::kRunStatePaused);
    system->Lock();
    pause->SetAttributeInt(0, 0);
    system->Unlock();
    Drain();  // the attribute restarts the timer after this drain's timers have run
    EXPECT_EQ(v->GetPauseState(), kPauseStatePaused);
    Drain();
    EXPECT_EQ(v->GetPauseState(), kPauseStateResuming);
    EXPECT_EQ(v->GetRunState(), Voice::kRunStateNormal);
    Drain();
    EXPECT_EQ(v->GetPauseState(), kPauseStatePlaying);
    Drain();  // steady: the timer stops itself
    EXPECT_EQ(v->GetPauseState(), kPauseStatePlaying);
    // A handle of 0 means that no timer is left running. Setting the attribute again has to start
    // it anew, as the resume above did.
    EXPECT_EQ(pause->GetSystemCpuTicksEvent(), 0u);
}

TEST_F(AudioVoicePlugIns, GainFaderFadesOverItsLengthAndLeavesUnityBitExact) {
    PlugInConfig1 configs[] = {
        {nullptr, QvTest::SourceDesc(), 2}, {nullptr, Get("GaF0"), 2}, {nullptr, QvTest::RecorderDesc(), 2}};
    system->Lock();
    Voice* v = Voice::CreateInstance(system, 3, configs);
    system->Unlock();
    Drain();
    auto* fader = static_cast<GainFader*>(v->GetPlugIn(1));
    QvTest::MixHarness mix(system);
    mix.Frame();
    for (int i = 0; i < 256; ++i) ASSERT_EQ(Recorded().samples[i], float(i + 1));  // gain 1.0: bit-identical
    Param p[4];
    // Fills all four parameters first, so that p[3], which the test does not set, holds a proper
    // value when the event reads it.
    InitEventParams(system, GainFader::GetPlugInDescRunTime(), 1, p);
    p[0].SetDouble(0.0);
    // p[1] is the length in seconds and p[2] the gain to reach: 1.0 s at 22050 Hz gives the
    // mLength of 22050 samples checked below.
    p[1].SetFloat(1.0f);
    p[2].SetFloat(0.0f);
    system->Lock();
    fader->Event1(1, p);
    system->Unlock();
    Drain();
    int frames = 0;
    // The cap of 200 ends the loop even if the fader never goes idle; the frame count below then
    // fails instead of the test hanging.
    while (frames < 200) {
        mix.Frame();
        ++frames;
        if (fader->mState == GainFader::kIdle) break;
    }
    EXPECT_EQ(fader->mLength, 22050);
    // 22050 / 256 is 86.1: 86 frames cover 22016 samples, and the last 34 need an 87th. The frame
    // in which the fader turns idle is counted, as the state is read after mixing.
    EXPECT_EQ(frames, 87);
    EXPECT_NEAR(fader->GetAttributeFloat(0), 0.0f, 1e-6f);
}

TEST_F(AudioVoicePlugIns, AZeroDurationFadeJumpsAtOnce) {
    PlugInConfig1 configs[] = {{nullptr, QvTest::SourceDesc(), 2}, {nullptr, Get("GaF0"), 2}};
    system->Lock();
    Voice* v = Voice::CreateInstance(system, 2, configs);
    Param p[4];
    InitEventParams(system, GainFader::GetPlugInDescRunTime(), 0, p);
    // With a length of 0 the gain is there after a single drain, without a mixed frame and
    // whatever the 1000.0 in p[0].
    p[0].SetDouble(1000.0);
    p[1].SetFloat(0.0f);
    p[2].SetFloat(0.25f);
    v->GetPlugIn(1)->Event1(0, p);
    system->Unlock();
    Drain();
    EXPECT_EQ(v->GetPlugIn(1)->GetAttributeFloat(0), 0.25f);
}

TEST_F(AudioVoicePlugIns, SendRampsGainChangesAndSubMixPlaysSilenceWhenEmpty) {
    // The master voice begins with the sub-mix, which takes the place of a source; the sound voice
    // ends with the send. The two meet only through the signals connected below.
    PlugInConfig1 masterConfigs[] = {{nullptr, Get("Sub0"), 2}, {nullptr, QvTest::RecorderDesc(), 2}};
    PlugInConfig1 soundConfigs[] = {{nullptr, QvTest::SourceDesc(), 2}, {nullptr, Get("Sen0"), 2}};
    system->Lock();
    Voice* master = Voice::CreateInstance(system, 2, masterConfigs);
    system->Unlock();
    Drain();
    QvTest::MixHarness mix(system);
    // Not the master voice (no output stage in it) and nothing sent: the sub-mix reports an inactive source, and
    // the master voice of the game, which has the output stage, would play 256 zeros.
    EXPECT_EQ(mix.Frame(), 0);
    Source().chunks[0] = 256;
    for (int i = 0; i < 8; ++i) Source().chunks[i] = 256;
    system->Lock();
    Voice* sound = Voice::CreateInstance(system, 2, soundConfigs);
    sound->GetPlugIn(1)->GetSignal(0)->Connect(master->GetPlugIn(0)->GetSignal(0));
    system->Unlock();
    Drain();
    mix.Frame();
    // Two frames have been mixed but only 256 samples recorded: the frame with the inactive
    // sub-mix never reached the recorder. The offsets below count on that.
    ASSERT_EQ(Recorded().samples.size(), 256u);
    EXPECT_EQ(Recorded().samples[0], 1.0f);
    system->Lock();
    sound->GetPlugIn(1)->SetAttributeFloat(0, 0.5f);
    system->Unlock();
    Drain();
    mix.Frame();
    // Taken only after the frame is mixed, since the growing vector may move its storage.
    const float* frame = Recorded().samples.data() + 256;
    // The gain falls in a line from 1.0 to 0.5 over 64 samples: at i = 32 the input 289 meets 0.75
    // and gives 216.75. From i = 64 on it stays at 0.5.
    for (int i = 0; i < 64; ++i) EXPECT_NEAR(frame[i], float(257 + i) * (1.0f - 0.5f / 64 * i), 1e-3f) << i;
    for (int i = 64; i < 256; ++i) EXPECT_FLOAT_EQ(frame[i], float(257 + i) * 0.5f) << i;
    // Disconnecting leaves the last sample x gain as declick: 0.8 x 16/17 ... at the next output.
    auto* send = static_cast<Send*>(sound->GetPlugIn(1));
    // Set by hand before the disconnect, so that the declick starts from a round value and not
    // from wherever the ramp had got to.
    send->mLastSamples[0] = send->mLastSamples[1] = 0.8f;
    system->Lock();
    send->GetSignal(0)->Disconnect();
    system->Unlock();
    Drain();
    const size_t before = Recorded().samples.size();
    mix.Frame();
    // The sub-mix has no sender any more, yet this frame is recorded: the pending declick alone
    // makes it active. It runs from 0.8 x 16/17 = 0.753 down to 0.8 x 1/17 = 0.047 and is exactly
    // 0 from sample 16 on.
    ASSERT_EQ(Recorded().samples.size(), before + 256);
    for (int j = 0; j < 16; ++j) EXPECT_NEAR(Recorded().samples[before + j], 0.8f * float(16 - j) / 17.0f, 1e-6f);
    EXPECT_EQ(Recorded().samples[before + 16], 0.0f);
}

TEST_F(AudioVoicePlugIns, SubMixNamesAreCutAt63AndTheNewestIsFoundFirst) {
    std::string longName(100, 'x');
    Param name[1];
    name[0].SetPString(longName.c_str());
    name[0].SetTypeInfo(kParameterTypeString);
    PlugInConfig1 configs[] = {{name, Get("Sub0"), 2}};
    system->Lock();
    Voice* a = Voice::CreateInstance(system, 1, configs);
    Voice* b = Voice::CreateInstance(system, 1, configs);
    system->Unlock();
    Drain();
    auto* ma = static_cast<SubMix*>(a->GetPlugIn(0));
    EXPECT_EQ(std::string(ma->GetName()), std::string(63, 'x'));
    // The enumeration keeps its position between calls, so it has to be reset before a walk. Both
    // sub-mixes have the same cut name, and only the order of creation tells them apart.
    SubMix::EnumerateSubMixReset();
    EXPECT_EQ(SubMix::EnumerateSubMix(), b->GetPlugIn(0));
    EXPECT_EQ(SubMix::EnumerateSubMix(), a->GetPlugIn(0));
    // A send connecting by name finds the newest.
    PlugInConfig1 soundConfigs[] = {{nullptr, QvTest::SourceDesc(), 2}, {nullptr, Get("Sen0"), 2}};
    system->Lock();
    Voice* sound = Voice::CreateInstance(system, 2, soundConfigs);
    Param event[1];
    // The lookup uses the name in its stored form of 63 characters, not the 100 given at creation.
    const std::string cut(63, 'x');
    event[0].SetPString(cut.c_str());
    sound->GetPlugIn(1)->Event1(0, event);
    system->Unlock();
    Drain();
    EXPECT_EQ(sound->GetPlugIn(1)->GetSignal(0)->GetTargetedSignal(), b->GetPlugIn(0)->GetSignal(0));
}

TEST_F(AudioVoicePlugIns, FilterPlugInsTurnOffAtTheEndsOfTheirRange) {
    PlugInConfig1 configs[] = {{nullptr, QvTest::SourceDesc(), 2},
                               {nullptr, Get("HI20"), 2},
                               {nullptr, Get("LI20"), 2},
                               {nullptr, QvTest::RecorderDesc(), 2}};
    system->Lock();
    Voice* v = Voice::CreateInstance(system, 4, configs);
    system->Unlock();
    Drain();
    QvTest::MixHarness mix(system);
    mix.Frame();
    // 0 Hz high-pass and 96000 Hz low-pass at 22050 Hz: the samples pass untouched.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(Recorded().samples[i], float(i + 1));
    auto* low = static_cast<LowPassIir2*>(v->GetPlugIn(2));
    system->Lock();
    low->SetAttributeFloat(0, 1000.0f);
    system->Unlock();
    Drain();
    mix.Frame();
    mix.Frame();
    // The count runs over all three frames, so the first one, with the filter off, must not have
    // added to it either.
    EXPECT_EQ(low->mCoefficientUpdates, 1);  // an unchanged cut-off recomputes nothing
    EXPECT_LT(Recorded().samples[256], 257.0f);
}

TEST_F(AudioVoicePlugIns, PannerSpreadsAMonoSourceEvenlyAtAzimuthZero) {
    Source().channels = 1;
    PlugInConfig1 configs[] = {{nullptr, QvTest::SourceDesc(), 1}, {nullptr, Get("Pn21"), 2}};
    system->Lock();
    Voice* v = Voice::CreateInstance(system, 2, configs);
    system->Unlock();
    Drain();
    auto* pan = static_cast<Pan2D1*>(v->GetPlugIn(1));
    QvTest::MixHarness mix(system);
    mix.Frame();
    // The first index is the source channel, the second the speaker. Equal levels whose squares
    // add up to 1 mean about 0.707 on each side, so the power stays constant as the source moves.
    EXPECT_NEAR(pan->mLevels[0][0], pan->mLevels[0][1], 1e-6f);
    EXPECT_NEAR(pan->mLevels[0][0] * pan->mLevels[0][0] + pan->mLevels[0][1] * pan->mLevels[0][1], 1.0f, 1e-5f);
    // Moved to the right: the right speaker gets more, and the change ramps over 64 samples.
    system->Lock();
    pan->SetAttributeFloat(0, 30.0f);
    system->Unlock();
    Drain();
    mix.Frame();
    EXPECT_GT(pan->mLevels[0][1], pan->mLevels[0][0]);
    // At 30 degrees the source sits on the right speaker itself, so the left one gets nothing.
    // Between 0 and 30 both would have a share.
    EXPECT_NEAR(pan->mLevels[0][0], 0.0f, 1e-5f);
}

// Drives the panning kernel directly, without system, voice or mixer, so the levels are the
// computed ones with no ramp in between.
TEST(AudioPanner, LfeRoutingAndInteriorShares) {
    Pan2DKernel k;
    k.SpeakerConfig(6, 30.0f, 110.0f, 150.0f);
    Pan2DKernel::Emitter e[8];
    k.EmitterConfig(e, 6, 0.0f, 1.0f, 1.0f, 0.0f, 30.0f, 110.0f, 150.0f);
    Pan2DKernel::LevelMatrix levels = {};
    k.ComputeLevels(e, 6, 1.0f, 1.0f, 0.0f, 0.8f, 1.0f, levels);
    // Channel 5 goes to speaker 5 alone, at the 0.8 passed in, and the next loop checks the
    // reverse: the other five channels put nothing there.
    for (int j = 0; j < 8; ++j) EXPECT_EQ(levels[5][j], j == 5 ? 0.8f : 0.0f) << j;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(levels[i][5], 0.0f) << i;
    // An emitter at the listener on 4 speakers gets only interior shares, equal on the four.
    Pan2DKernel four;
    four.SpeakerConfig(4, 45.0f, 135.0f, 150.0f);
    Pan2DKernel::Emitter centre;
    four.SingleEmitterConfig(&centre, 0.0f, 0.0f);
    float row[8];
    four.ComputeLevelsMultiChan(centre, 1.0f, 1.0f, 1.0f, row);
    // Comparing with row[0] checks that the four shares are equal, not how large they are.
    for (int s = 1; s < 4; ++s) EXPECT_NEAR(row[s], row[0], 1e-5f);
}

TEST_F(AudioVoicePlugIns, GainRampsFromOneToZeroOver64Samples) {
    PlugInConfig1 configs[] = {
        {nullptr, QvTest::SourceDesc(), 2}, {nullptr, Get("Gai0"), 2}, {nullptr, QvTest::RecorderDesc(), 2}};
    system->Lock();
    Voice* v = Voice::CreateInstance(system, 3, configs);
    system->Unlock();
    Drain();
    QvTest::MixHarness mix(system);
    mix.Frame();
    system->Lock();
    v->GetPlugIn(1)->SetAttributeFloat(0, 0.0f);
    system->Unlock();
    Drain();
    mix.Frame();
    const float* frame = Recorded().samples.data() + 256;
    EXPECT_EQ(frame[0], 257.0f);
    EXPECT_GT(frame[63], 0.0f);
    // Halfway through the ramp the gain is 1 - 32/64, so the input 289 comes out as 144.5. The
    // last ramp sample still has 1/64, and from 64 on the output is exactly zero.
    EXPECT_NEAR(frame[32], 289.0f * 0.5f, 1e-3f);
    for (int i = 64; i < 256; ++i) ASSERT_EQ(frame[i], 0.0f) << i;
}
