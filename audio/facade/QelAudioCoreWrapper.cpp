/*
 * Runs one audio engine through static functions: Init builds the job scheduler, the System and a
 * master voice that ends in the DAC, and CreateVoice builds chains of six plug-ins that feed the
 * master's sub-mix. Play checks the asset, sends a play event to the chain's first plug-in and
 * notes an id, which IsPlaying later maps back to the player's own id. Under the tracked strategy
 * Update releases the voices that have expelled themselves. The static members and gBooks are the
 * shared state; the System lock covers the engine and not the books, which rely on one calling
 * thread.
 */
#include "audio/facade/QelAudioCoreWrapper.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "audio/core/PlugInRegistry.h"
#include "audio/core/Signal.h"
#include "audio/core/System.h"
#include "audio/core/Voice.h"
#include "audio/decoders/Decoder.h"
#include "audio/decoders/EncoderRegistry.h"
#include "audio/jobs/JobClock.h"
#include "audio/jobs/JobScheduler.h"
#include "audio/output/Dac.h"
#include "audio/players/SamplePlayer.h"
#include "audio/players/SndPlayer1.h"
#include "audio/players/SoundAsset.h"
#include "audio/plugins/Pause.h"
#include "audio/plugins/StandardPlugIns.h"
#include "audio/streaming/AiffFormat.h"
#include "audio/streaming/FormatRegistry.h"
#include "runtime/allocator/StlAllocator.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio {

using namespace Core;

// Set by Init and kept after Shutdown; the memory obtained through it here is also freed through
// it.
Allocator::ICoreAllocator* QelAudioCoreWrapper::mAllocator = nullptr;
VoiceManagementStrategy QelAudioCoreWrapper::mVoiceManagementStrategy = kVoiceManagementTracked;
System* QelAudioCoreWrapper::mQelAudioCoreSystem = nullptr;
// Untyped here, so each use casts it back to Jobs::JobScheduler. It is set after Initialize has
// succeeded, so a non-null value means that Destroy is due before the destructor.
void* QelAudioCoreWrapper::mJobScheduler = nullptr;
Voice* QelAudioCoreWrapper::mMasterVoice = nullptr;
// Borrowed from slot 1 of the master voice: it is not released by itself and must be cleared
// together with mMasterVoice.
PlugIn* QelAudioCoreWrapper::mDac = nullptr;
QelAudioCoreWrapper::ActiveVoices* QelAudioCoreWrapper::mActiveVoices = nullptr;
uint8_t QelAudioCoreWrapper::mInitialized = 0;
uint8_t QelAudioCoreWrapper::mPaused = 0;

namespace {

constexpr float kMaxPlayId = 16777216.0f;  // every id up to 2^24 is exact in a float

// Ties an id given to the caller to the voice it was played on and to the id the player plug-in
// gave. The last two are what IsPlaying needs to ask the right player about the right request.
struct PlayRecord {
    float mId;
    Voice* mpVoice;
    float mPlayerId;
};

template <typename T>
using AudioVector = std::vector<T, Allocator::StlAllocator<T>>;

// The facade's own books beside the played voices: every voice it holds, and the play ids it handed out.
struct Books {
    explicit Books(Allocator::ICoreAllocator* a)
        : live(Allocator::StlAllocator<Voice*>(a, "Audio::QelAudioCoreWrapper::mLiveVoices")),
          plays(Allocator::StlAllocator<PlayRecord>(a, "Audio::QelAudioCoreWrapper::mPlays")) {}
    AudioVector<Voice*> live;
    AudioVector<PlayRecord> plays;
    // Ids begin at 1 because Play returns 0 for a refused sound.
    float nextId = 1.0f;
};
// Exists from early in Init until Shutdown or the unwinding of a failed Init. It is placed in
// allocator memory, so it ends with an explicit destructor call and then Free, not with delete.
Books* gBooks = nullptr;

// Slot 0 is the sample player because CreateVoice puts "SnP1" first. This holds for voices made
// there; slot 0 of the master voice is the sub-mix.
PlugIn* PlayerOf(Voice* v) {
    return v->GetPlugIn(0);
}

// The array reference takes literals of exactly four characters: "Dac0" is four plus the
// terminator, so five. A longer or shorter id does not compile. The result may be null for an id
// that is not registered, and callers check it where they build voices.
const PlugInDescRunTime* Handle(System* s, const char (&id)[5]) {
    return s->GetPlugInRegistry()->GetPlugInHandle(MakeId(id));
}

}  // namespace

// Under the caller strategy this succeeds and leaves mActiveVoices null; other methods read that
// null as "no tracking". False means that the allocation failed.
bool QelAudioCoreWrapper::MakeActiveVoices() {
    if (mVoiceManagementStrategy != kVoiceManagementTracked) return true;
    // The array object itself is untagged; its element storage carries the facade's name.
    void* room = mAllocator->Alloc(sizeof(ActiveVoices), nullptr, 0, alignof(ActiveVoices), 0);
    if (!room) return false;
    mActiveVoices = new (room)
        ActiveVoices(Allocator::StlAllocator<Voice*>(mAllocator, "Audio::QelAudioCoreWrapper::mActiveVoices"));
    return true;
}

// Does nothing on null, so the failure path of Init and ShutdownActiveVoices can both call it
// without knowing whether the array was made.
void QelAudioCoreWrapper::FreeActiveVoices() {
    if (!mActiveVoices) return;
    mActiveVoices->~ActiveVoices();
    mAllocator->Free(mActiveVoices, 0);
    mActiveVoices = nullptr;
}

bool QelAudioCoreWrapper::SetupJobScheduler() {
    // Must come before the scheduler is constructed, so that the job code has its allocator from
    // the start. Init clears the pointer again if anything fails, also when this function is what
    // failed.
    Jobs::SetAllocatorPtr(mAllocator);
    void* room = mAllocator->Alloc(sizeof(Jobs::JobScheduler), "Audio::QelAudioCoreWrapper::mJobScheduler", 1, 8, 0);
    if (!room) return false;
    auto* scheduler = new (room) Jobs::JobScheduler();
    Jobs::JobScheduler::Parameters p;
    p.SetCallingThreadMayRunJobsDeferred(true);
    p.SetCallingThreadMayRunJobsImmediate(true);
    p.SetProfilingEnabled(false);
    if (!scheduler->Initialize(p)) {
        // A scheduler that did not initialise is destructed without Destroy, and mJobScheduler
        // stays null so that the unwinding in Init does not touch it a second time.
        scheduler->~JobScheduler();
        mAllocator->Free(room, 0);
        return false;
    }
    mJobScheduler = scheduler;
    return true;
}

void QelAudioCoreWrapper::Init(Allocator::ICoreAllocator* allocator, VoiceManagementStrategy strategy) {
    // A second Init while running is ignored, so the first allocator and strategy stay in force
    // until Shutdown.
    if (mInitialized || !allocator) return;
    mAllocator = allocator;
    mVoiceManagementStrategy = strategy;
    void* books = allocator->Alloc(sizeof(Books), "Audio::QelAudioCoreWrapper books", 0, 16, 0);
    if (!books) {
        Log::Error("audio: no memory for the audio facade; there is no sound");
        // A plain return is enough here: no other object has been built yet, so there is nothing
        // to unwind.
        return;
    }
    gBooks = new (books) Books(allocator);
    // The && stops at the first failure, and each later stage runs only while ok holds. The
    // unwinding below therefore tests each pointer to learn how far the start came.
    bool ok = MakeActiveVoices() && SetupJobScheduler();
    if (ok) {
        InstallVoicePlugIns();
        InstallOutputStage();
        SndPlayer1::Install();
        SamplePlayer::Install();
        DecoderRegistry::Install();
        EncoderRegistry::Install();
        mQelAudioCoreSystem = System::CreateInstance(allocator, 0x20000);
        ok = mQelAudioCoreSystem != nullptr;
    }
    if (ok) {
        System* s = mQelAudioCoreSystem;
        bool formatsOk = false;
        s->Lock();
        s->SetMixerSampleRate(22050.0f);
        s->SetMixerJobScheduler(static_cast<Jobs::JobScheduler*>(mJobScheduler));
        s->RegisterStandardRunTime();
        PlugInRegistry* r = s->GetPlugInRegistry();
        r->RegisterPlugInRunTime(GainFader::GetPlugInDescRunTime());
        // Looked up after RegisterStandardRunTime. A null handle leaves mMasterVoice null, which
        // makes the whole Init fail below.
        const PlugInDescRunTime* sub = Handle(s, "Sub0");
        const PlugInDescRunTime* dac = Handle(s, "Dac0");
        // Before "::" the compiler looks for types and namespaces only, so this names the Pause
        // class and not the wrapper's own Pause method.
        r->RegisterPlugInRunTime(Pause::GetPlugInDescRunTime());
        // The order fixes the slots: the sub-mix is slot 0 and the DAC slot 1, which the GetPlugIn
        // calls below depend on.
        const PlugInConfig1 configs[] = {{nullptr, sub, 2}, {nullptr, dac, 0}};
        mMasterVoice = sub && dac ? Voice::CreateInstance(s, 2, configs) : nullptr;
        if (mMasterVoice) {
            s->SetMasteringSubMix(mMasterVoice->GetPlugIn(0));
            mDac = mMasterVoice->GetPlugIn(1);
            GenericFormatRegistry* formats = GenericFormatRegistry::GetInstance(s);
            // RegisterFormat reports success as 0. If there is no format registry, formatsOk stays
            // false and Init fails.
            if (formats) formatsOk = formats->RegisterFormat(AiffFormat::GetFormatDesc()) == 0;
            if (auto* d = static_cast<DecoderRegistry*>(s->GetDecoderRegistry())) d->RegisterAllDecoders();
        }
        s->Unlock();
        ok = mMasterVoice != nullptr && formatsOk && s->GetDecoderRegistry() != nullptr;
    }
    if (!ok) {
        // Nothing half-made stays behind: the facade stays uninitialised and every call does nothing.
        Log::Error("audio: the audio engine does not start; there is no sound");
        if (mQelAudioCoreSystem) {
            if (mMasterVoice) {
                // The master voice goes under the lock and before its System; the System goes
                // before the scheduler it was given for mixing. The books go last.
                mQelAudioCoreSystem->Lock();
                mMasterVoice->Release();
                mQelAudioCoreSystem->Unlock();
            }
            mQelAudioCoreSystem->Release();
        }
        mQelAudioCoreSystem = nullptr;
        mMasterVoice = nullptr;
        mDac = nullptr;
        if (mJobScheduler) {
            auto* scheduler = static_cast<Jobs::JobScheduler*>(mJobScheduler);
            scheduler->Destroy();
            scheduler->~JobScheduler();
            mAllocator->Free(scheduler, 0);
            mJobScheduler = nullptr;
        }
        Jobs::SetAllocatorPtr(nullptr);
        FreeActiveVoices();
        gBooks->~Books();
        mAllocator->Free(gBooks, 0);
        gBooks = nullptr;
        return;
    }
    // Works before mInitialized is set because StartDac tests the System and DAC pointers, not the
    // flag. The flag follows once the engine is complete.
    StartDac();
    mInitialized = 1;
    mPaused = 0;
}

// Sends the start event to the DAC. Init and ResumeSystem share it, and it does nothing without an
// engine.
void QelAudioCoreWrapper::StartDac() {
    System* s = mQelAudioCoreSystem;
    if (!s || !mDac) return;
    s->Lock();
    Param p[1];
    InitEventParams(s, Handle(s, "Dac0"), Dac::kEventStart, p);
    mDac->Event1(Dac::kEventStart, p);
    s->Unlock();
}

// Takes no System lock itself, and PauseSystem calls it before locking.
void QelAudioCoreWrapper::StopDac() {
    if (mDac) static_cast<Dac*>(mDac)->Stop();
}

// Stops the DAC first and then suspends its submit thread; ResumeSystem goes the other way round,
// thread first and start event second. The mPaused test makes a repeated call do nothing, so
// suspends and resumes from these two stay paired.
void QelAudioCoreWrapper::PauseSystem() {
    if (!mInitialized || mPaused) return;
    StopDac();
    mQelAudioCoreSystem->Lock();
    static_cast<Dac*>(mDac)->SuspendSubmitThread();
    mQelAudioCoreSystem->Unlock();
    mPaused = 1;
}

void QelAudioCoreWrapper::ResumeSystem() {
    if (!mInitialized || !mPaused) return;
    mQelAudioCoreSystem->Lock();
    static_cast<Dac*>(mDac)->ResumeSubmitThread();
    mQelAudioCoreSystem->Unlock();
    StartDac();
    mPaused = 0;
}

// Compares the pointer with the held ones and does not dereference it, so a caller may ask about a
// voice that is already gone. The other voice methods use this as their gate before they touch the
// voice.
bool QelAudioCoreWrapper::IsLive(Voice* voice) {
    return mInitialized && voice && gBooks &&
           std::find(gBooks->live.begin(), gBooks->live.end(), voice) != gBooks->live.end();
}

// Drops the voice from all three lists. The erase-remove form takes out repeats too: a voice A
// played twice around B turns [A, B, A] into [B]. With its play records gone, IsPlaying answers
// false for its old ids.
void QelAudioCoreWrapper::Forget(Voice* voice) {
    if (mActiveVoices) {
        auto& t = *mActiveVoices;
        t.erase(std::remove(t.begin(), t.end(), voice), t.end());
    }
    auto& l = gBooks->live;
    l.erase(std::remove(l.begin(), l.end(), voice), l.end());
    auto& p = gBooks->plays;
    p.erase(std::remove_if(p.begin(), p.end(), [voice](const PlayRecord& r) { return r.mpVoice == voice; }), p.end());
}

Voice* QelAudioCoreWrapper::CreateVoice() {
    if (!mInitialized) return nullptr;
    System* s = mQelAudioCoreSystem;
    s->Lock();
    // The order here is a contract with the other methods: slot 0 is the player, 3 the pause, 4
    // the gain fader and 5 the send. Moving an entry means changing the GetPlugIn indices used
    // elsewhere.
    const PlugInDescRunTime* handles[6] = {Handle(s, "SnP1"), Handle(s, "Rch0"), Handle(s, "Rsp0"),
                                           Handle(s, "Pau0"), Handle(s, "GaF0"), Handle(s, "Sen0")};
    PlugInConfig1 configs[6];
    bool all = true;
    for (int i = 0; i < 6; ++i) {
        configs[i] = PlugInConfig1{nullptr, handles[i], 2};
        all = all && handles[i];
    }
    Voice* v = all ? Voice::CreateInstance(s, 6, configs) : nullptr;
    if (v) {
        // The chain is heard through this connection from the send to the master sub-mix. If
        // either signal is missing or the connection fails, the voice is released and the caller
        // gets null, not a silent voice.
        Signal* send = v->GetPlugIn(5)->GetSignal(0);
        Signal* master = s->GetMasteringSubMix() ? s->GetMasteringSubMix()->GetSignal(0) : nullptr;
        if (!send || !master || !send->Connect(master)) {
            v->Release();
            v = nullptr;
        }
    }
    s->Unlock();
    // Entered in the books only when fully connected, since IsLive would otherwise accept a voice
    // that was given back.
    if (v) gBooks->live.push_back(v);
    return v;
}

bool QelAudioCoreWrapper::CanPlay(const SoundData* sound, std::string* why) {
    if (!sound || !sound->mpData) {
        if (why) *why = "no data";
        return false;
    }
    if (!mInitialized) return true;
    System* s = mQelAudioCoreSystem;
    s->Lock();
    // Uses the same arguments as the check in Play, so both give the same verdict on an asset;
    // change them together.
    const auto* registry = static_cast<const DecoderRegistry*>(s->GetDecoderRegistry());
    const bool valid = ValidateSoundAsset(sound->mpData, sound->mSize, 2, registry, why);
    s->Unlock();
    return valid;
}

float QelAudioCoreWrapper::Play(Voice* voice, const SoundData* sound) {
    if (!IsLive(voice) || !sound || !sound->mpData) return 0.0f;
    System* s = mQelAudioCoreSystem;
    std::string why;
    s->Lock();
    const auto* registry = static_cast<const DecoderRegistry*>(s->GetDecoderRegistry());
    // The size is used here and is not passed on with the play event, which carries the data
    // pointer alone. The asset must therefore be checked against its size before the player sees
    // it.
    const bool valid = ValidateSoundAsset(sound->mpData, sound->mSize, 2, registry, &why);
    s->Unlock();
    if (!valid) {
        Log::Error("audio: a sound of %u bytes cannot be played: %s", sound->mSize, why.c_str());
        return 0.0f;
    }
    s->Lock();
    Param p[9];
    // Runs before the slots are set by hand, so that the values below are the ones that remain.
    InitEventParams(s, Handle(s, "SnP1"), SndPlayer1::kEventPlay, p);
    p[4].SetPointer(const_cast<void*>(sound->mpData));
    // The slot is 1 under the tracked strategy, the one in which Update looks for expelled voices,
    // and 0 when the caller releases its own.
    p[7].SetInt(mVoiceManagementStrategy == kVoiceManagementTracked ? 1 : 0);
    PlayerOf(voice)->Event1(SndPlayer1::kEventPlay, p);
    s->Unlock();
    // Slot 8 is read after the event because the player's id for this request comes back in it. It
    // is stored beside the facade's id and later passed to the is-done event.
    const float playerId = p[8].GetFloat();
    if (mActiveVoices) mActiveVoices->push_back(voice);
    const float id = gBooks->nextId;
    gBooks->nextId = id + 1.0f > kMaxPlayId ? 1.0f : id + 1.0f;
    // The record stays until the voice is forgotten, so the id of a finished sound can still be
    // asked about.
    gBooks->plays.push_back(PlayRecord{id, voice, playerId});
    return id;
}

// Under the tracked strategy this also releases the voice, so after a successful release the
// caller's pointer is no longer accepted. Under the caller strategy the voice stays held and can
// be played again.
void QelAudioCoreWrapper::Stop(Voice* voice) {
    if (!IsLive(voice)) return;
    System* s = mQelAudioCoreSystem;
    s->Lock();
    PlayerOf(voice)->Event1(SndPlayer1::kEventStop, nullptr);
    // ReleaseVoice takes the System lock again while it is held here, so this relies on a lock
    // that the same thread can take twice.
    if (mVoiceManagementStrategy == kVoiceManagementTracked) ReleaseVoice(voice);
    s->Unlock();
}

void QelAudioCoreWrapper::Pause(Voice* voice) {
    if (!IsLive(voice)) return;
    mQelAudioCoreSystem->Lock();
    // Slot 3 is the pause plug-in; attribute 0 is 1 to pause, and UnPause sets it back to 0.
    voice->GetPlugIn(3)->SetAttributeInt(0, 1);
    mQelAudioCoreSystem->Unlock();
}

void QelAudioCoreWrapper::UnPause(Voice* voice) {
    if (!IsLive(voice)) return;
    mQelAudioCoreSystem->Lock();
    voice->GetPlugIn(3)->SetAttributeInt(0, 0);
    mQelAudioCoreSystem->Unlock();
}

// Finds the record that matches both id and voice, then asks that voice's player about the
// player's own id. An id from another voice finds no record and gives false.
bool QelAudioCoreWrapper::IsPlaying(Voice* voice, float playId) {
    if (!IsLive(voice) || playId == 0.0f) return false;
    const auto& plays = gBooks->plays;
    const auto it = std::find_if(plays.begin(), plays.end(),
                                 [&](const PlayRecord& r) { return r.mId == playId && r.mpVoice == voice; });
    if (it == plays.end()) return false;
    System* s = mQelAudioCoreSystem;
    s->Lock();
    const PlugInDescRunTime* handle = Handle(s, "SnP1");
    s->Unlock();
    Param p[2];
    InitEventParams(s, handle, SndPlayer1::kEventIsRequestDone, p);
    p[0].SetFloat(it->mPlayerId);
    s->Lock();
    PlayerOf(voice)->Event1(SndPlayer1::kEventIsRequestDone, p);
    s->Unlock();
    // The event reports whether the request is done, so the answer is turned round.
    return !p[1].GetBool();
}

void QelAudioCoreWrapper::SetVolume(Voice* voice, float gain) {
    if (!IsLive(voice)) return;
    mQelAudioCoreSystem->Lock();
    // Acts on the send in slot 5 while Fade acts on slot 4, so setting a volume does not overwrite
    // a running fade.
    voice->GetPlugIn(5)->SetAttributeFloat(0, gain);
    mQelAudioCoreSystem->Unlock();
}

// Sends the fader's event 1 with duration, start, end and type in that slot order. The duration is
// a double and the gains are floats, so the setters must keep matching types.
void QelAudioCoreWrapper::Fade(Voice* voice, double duration, float start, float end, GainFader::FadeType type) {
    if (!IsLive(voice)) return;
    System* s = mQelAudioCoreSystem;
    s->Lock();
    const PlugInDescRunTime* handle = Handle(s, "GaF0");
    s->Unlock();
    Param p[4];
    InitEventParams(s, handle, 1, p);
    p[0].SetDouble(duration);
    p[1].SetFloat(start);
    p[2].SetFloat(end);
    p[3].SetInt(static_cast<int32_t>(type));
    s->Lock();
    voice->GetPlugIn(4)->Event1(1, p);
    s->Unlock();
}

double QelAudioCoreWrapper::GetSampleLength(Voice* voice) {
    if (!IsLive(voice)) return 0.0;
    mQelAudioCoreSystem->Lock();
    // Attribute 2 of the player is the length and attribute 1, read by GetSamplePosition, the
    // position. Both return 0.0 for a voice that is not held.
    const double v = PlayerOf(voice)->GetAttributeDouble(2);
    mQelAudioCoreSystem->Unlock();
    return v;
}

double QelAudioCoreWrapper::GetSamplePosition(Voice* voice) {
    if (!IsLive(voice)) return 0.0;
    mQelAudioCoreSystem->Lock();
    const double v = PlayerOf(voice)->GetAttributeDouble(1);
    mQelAudioCoreSystem->Unlock();
    return v;
}

// The books change only after the engine has accepted the release.
void QelAudioCoreWrapper::ReleaseVoice(Voice* voice) {
    if (!IsLive(voice)) return;
    mQelAudioCoreSystem->Lock();
    const bool released = voice->Release();
    mQelAudioCoreSystem->Unlock();
    // A release the full command buffer refused is tried again by the next Update (the voice stays held).
    if (released) Forget(voice);
}

void QelAudioCoreWrapper::Update() {
    if (!mInitialized || !mActiveVoices) return;
    AudioVector<Voice*> expelled(Allocator::StlAllocator<Voice*>(mAllocator, "Audio::QelAudioCoreWrapper::Update"));
    mQelAudioCoreSystem->Lock();
    // A voice played twice is listed twice; the search keeps it once in expelled, so a refused
    // release is not repeated within the same Update.
    for (Voice* v : *mActiveVoices)
        if (v->IsExpelled() && std::find(expelled.begin(), expelled.end(), v) == expelled.end()) expelled.push_back(v);
    mQelAudioCoreSystem->Unlock();
    // Released after the loop above because ReleaseVoice reaches Forget, which erases from
    // mActiveVoices and would invalidate the loop's iterators.
    for (Voice* v : expelled) ReleaseVoice(v);
}

// Also frees the tracked array, which only Init makes again, so this belongs at the end of a run.
// Shutdown calls it while the System still exists.
void QelAudioCoreWrapper::ShutdownActiveVoices() {
    if (!gBooks || !mQelAudioCoreSystem) return;
    mQelAudioCoreSystem->Lock();
    // Every voice the facade holds, played or not.
    for (Voice* v : gBooks->live) v->Release();
    mQelAudioCoreSystem->Unlock();
    gBooks->live.clear();
    gBooks->plays.clear();
    FreeActiveVoices();
}

unsigned QelAudioCoreWrapper::GetTrackedVoiceCount() {
    return mActiveVoices ? static_cast<unsigned>(mActiveVoices->size()) : 0u;
}

unsigned QelAudioCoreWrapper::GetLiveVoiceCount() {
    return gBooks ? static_cast<unsigned>(gBooks->live.size()) : 0u;
}

void QelAudioCoreWrapper::Shutdown() {
    if (!mQelAudioCoreSystem) return;
    ShutdownActiveVoices();
    System* s = mQelAudioCoreSystem;
    s->Lock();
    // Called whether or not the system is paused, so a submit thread suspended by PauseSystem runs
    // again before the master voice is released.
    static_cast<Dac*>(mDac)->ResumeSubmitThread();
    mMasterVoice->Release();
    s->Unlock();
    // The System goes before the scheduler, because its mixer was given that scheduler in Init.
    s->Release();
    auto* scheduler = static_cast<Jobs::JobScheduler*>(mJobScheduler);
    scheduler->Destroy();
    scheduler->~JobScheduler();
    mAllocator->Free(scheduler, 0);
    Jobs::SetAllocatorPtr(nullptr);
    gBooks->~Books();
    mAllocator->Free(gBooks, 0);
    gBooks = nullptr;
    mJobScheduler = nullptr;
    mQelAudioCoreSystem = nullptr;
    mMasterVoice = nullptr;
    mDac = nullptr;
    mInitialized = 0;
    mPaused = 0;
}

}  // namespace Qel::Audio
