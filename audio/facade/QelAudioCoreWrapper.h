// The game's one door into the audio engine: start, pause, resume and stop the engine; create a voice per sound
// (sample player, rechannel, resample, pause, gain fader, send into the master sub-mix), play a sound asset held in
// memory on it, ask whether it still plays, set its volume, stop it, and release the voices whose sounds ended.
//
// The facade keeps the voices it created until they are released and hands out its own play ids (non-zero, exact
// in a float): a call on a voice it no longer holds, or an id it did not hand out for that voice, does nothing, and
// IsPlaying answers false. A sound whose bytes do not hold a playable asset is refused by Play (id 0, one log line).
// A failed Init leaves nothing behind and every operation does nothing until an Init succeeds.
//
// Threads: the game's main thread only. Each operation takes the audio System's lock around its engine calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/plugins/GainFader.h"
#include "runtime/allocator/StlAllocator.h"

namespace Qel::Allocator {
class ICoreAllocator;
}
namespace Qel::Audio::Core {
class System;
class Voice;
class PlugIn;
}  // namespace Qel::Audio::Core

namespace Qel::Audio {

struct SoundData {
    const void* mpData = nullptr;
    uint32_t mSize = 0;
};

enum VoiceManagementStrategy : int32_t {
    // The facade tracks the voices it plays and releases them once their sound has ended.
    kVoiceManagementTracked = 0,
    // The caller owns its voices and releases them.
    kVoiceManagementCaller = 1,
};

class QelAudioCoreWrapper {
public:
    // The voices played under strategy 0, in the order of their plays (a voice played again is in it again).
    using ActiveVoices = std::vector<Core::Voice*, Allocator::StlAllocator<Core::Voice*>>;

    static void Init(Allocator::ICoreAllocator* allocator, VoiceManagementStrategy strategy);
    static void Shutdown();
    static void PauseSystem();
    static void ResumeSystem();
    static void StartDac();
    static void StopDac();

    static Core::Voice* CreateVoice();
    // The play id, or 0 when the sound cannot be played (not initialised, unknown voice, a bad asset; an empty
    // sound, which its loader has reported, is not reported again).
    static float Play(Core::Voice* voice, const SoundData* sound);
    // Whether the asset is one Play would play, as far as its header and blocks tell; false with the reason in
    // why. True while the facade is not running (there are no decoders to check against).
    static bool CanPlay(const SoundData* sound, std::string* why);
    static void Stop(Core::Voice* voice);
    static void Pause(Core::Voice* voice);
    static void UnPause(Core::Voice* voice);
    static bool IsPlaying(Core::Voice* voice, float playId);
    static void SetVolume(Core::Voice* voice, float gain);
    static void Fade(Core::Voice* voice, double duration, float start, float end, Core::GainFader::FadeType type);
    static double GetSampleLength(Core::Voice* voice);
    static double GetSamplePosition(Core::Voice* voice);
    static void ReleaseVoice(Core::Voice* voice);
    static void Update();
    static void ShutdownActiveVoices();

    static bool IsInitialized() { return mInitialized != 0; }
    static bool IsPaused() { return mPaused != 0; }
    static Core::System* GetSystem() { return mQelAudioCoreSystem; }
    static Core::PlugIn* GetDac() { return mDac; }
    // Entries of the tracked-voice array (a voice played twice is there twice), and the voices held.
    static unsigned GetTrackedVoiceCount();
    static unsigned GetLiveVoiceCount();
    // Whether the facade still holds the voice (created and not yet released).
    static bool IsVoiceHeld(Core::Voice* voice) { return IsLive(voice); }

private:
    static bool SetupJobScheduler();
    static bool MakeActiveVoices();
    static void FreeActiveVoices();
    static bool IsLive(Core::Voice* voice);
    static void Forget(Core::Voice* voice);

    static Allocator::ICoreAllocator* mAllocator;
    static VoiceManagementStrategy mVoiceManagementStrategy;
    static Core::System* mQelAudioCoreSystem;
    static void* mJobScheduler;
    static Core::Voice* mMasterVoice;
    static Core::PlugIn* mDac;
    static ActiveVoices* mActiveVoices;  // null under strategy 1
    static uint8_t mInitialized;
    static uint8_t mPaused;
};

}  // namespace Qel::Audio
