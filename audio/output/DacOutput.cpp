// The output threads and the PCM device: the output ring, the audio thread that fills it one mixer frame at a time,
// the submit thread that writes it to the device in fixed blocks, virtual mode without a device, starting,
// stopping and pausing the output, and the watchdog thread of system-jobs mode.
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/core/System.h"
#include "audio/jobs/JobScheduler.h"
#include "audio/output/Dac.h"
#include "audio/output/DacInternal.h"
#include "audio/plugins/MixPrimitives.h"
#include "compat/asound/Asound.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/thread/Futex.h"
#include "runtime/thread/Semaphore.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

namespace As = Qel::Asound;

namespace {

// The engine's settings give the threads a small stack; the device library and the sanitizers need more here.
constexpr size_t kMinimumThreadStack = 256 * 1024;
// A virtual-mode pass sleeps in steps of at most this, so that a stop or a release is seen soon.
constexpr double kVirtualSleepStepSeconds = 0.01;

struct OutputLock {
    explicit OutputLock(Qel::Thread::Futex* f) : mpFutex(f) { f->Lock(); }
    ~OutputLock() { mpFutex->Unlock(); }
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;
    Qel::Thread::Futex* mpFutex;
};

Qel::Thread::ThreadParameters MakeThreadParameters(System* s, const char* name) {
    Qel::Thread::ThreadParameters p;
    p.mpName = name;
    p.mnStackSize = std::max<size_t>(s->GetThreadStackSize(), kMinimumThreadStack);
    // Time-sharing unless the settings ask for real-time priority (which is then tried after the start).
    p.mnPriority = 0;
    p.mnProcessor = s->GetThreadProcessor();
    return p;
}

void MaybeRaisePriority(System* s, Qel::Thread::Thread& t, int priority) {
    // Refused without the privilege: the thread then keeps the time-sharing policy, quietly.
    if (s->GetRealTimeThreads() && priority > 0) t.SetPriority(priority);
}

// The audio thread a System's Dac started, kept in the System's object table: the thread often releases its own
// Dac and so cannot be waited for there, and the System's reference it drops last says only that it is about to
// end. System::Release frees its objects after that reference has gone; freeing this one waits for the thread's
// very end, so that nothing of the output runs on once the System is gone (a thread still ending while the program
// exits can keep the exit from completing).
constexpr uint32_t kAudioThreadObjectId = 0x44616354;  // "DacT"

struct AudioThreadRecord {
    // One Dac at a time, so an earlier Dac's thread has ended or is about to; a few slots spare the wait for it.
    Qel::Thread::Thread mThreads[4];
};

// A slot that holds no thread, or one that has ended (a begun thread reports no status until it first runs).
bool HoldsNoLiveThread(const Qel::Thread::Thread& thread) {
    const Qel::Thread::Thread::Status status = thread.GetStatus();
    return status == Qel::Thread::Thread::kStatusEnded ||
           (status == Qel::Thread::Thread::kStatusNone && thread.GetId() == Qel::Thread::kThreadIdInvalid);
}

void WaitForAudioThreadEnd(Qel::Thread::Thread& thread) {
    if (HoldsNoLiveThread(thread)) return;
    const Qel::Thread::ThreadTime deadline =
        Qel::Thread::GetThreadTime() + static_cast<long long>(Dac::kAudioThreadEndSeconds * 1000);
    if (thread.WaitForEnd(deadline) == Qel::Thread::Thread::kStatusRunning)
        Qel::Log::Error("audio output: the audio thread has not ended after %.0f s", Dac::kAudioThreadEndSeconds);
}

void ReleaseAudioThreadRecord(System* system, void* object, uint32_t) {
    auto* record = static_cast<AudioThreadRecord*>(object);
    for (Qel::Thread::Thread& t : record->mThreads) WaitForAudioThreadEnd(t);
    record->~AudioThreadRecord();
    system->GetAllocator()->Free(record, 0);
}

// Keeps a handle of the thread in the System's record (made on first use; the System lock is held).
void KeepAudioThread(System* s, const Qel::Thread::Thread& thread) {
    auto* record = static_cast<AudioThreadRecord*>(s->LocateObject(kAudioThreadObjectId));
    if (!record) {
        void* p = s->GetAllocator()->Alloc(sizeof(AudioThreadRecord), "Qel::Audio::Core::Dac Audio Thread", 1, 16, 0);
        if (!p) {
            Qel::Log::Error("audio output: no memory to keep the audio thread's handle");
            return;
        }
        record = new (p) AudioThreadRecord();
        if (s->AddObject(kAudioThreadObjectId, record, &ReleaseAudioThreadRecord) != 0) {
            Qel::Log::Error("audio output: the System's object table is full; its audio thread is not waited for");
            record->~AudioThreadRecord();
            s->GetAllocator()->Free(record, 0);
            return;
        }
    }
    Qel::Thread::Thread* slot = &record->mThreads[0];
    for (Qel::Thread::Thread& t : record->mThreads) {
        if (HoldsNoLiveThread(t)) {
            slot = &t;
            break;
        }
    }
    WaitForAudioThreadEnd(*slot);
    *slot = thread;
}

}  // namespace

// ---- The execute-commands lock between the audio thread and offline mixing ----

void Dac::TakeExecuteLock(System* system, bool& bLockHeld) {
    if (bLockHeld) return;
    int expected = DacDetail::kExecuteTokenFree;
    while (!DacDetail::gExecuteToken.compare_exchange_weak(expected, DacDetail::kExecuteTokenAudio)) {
        // An application thread is mixing offline: it holds the lock only for one frame.
        expected = DacDetail::kExecuteTokenFree;
        Qel::Thread::ThreadSleep(Qel::Thread::ThreadTime(1LL));
    }
    system->ExecuteCommandsLock();
    bLockHeld = true;
}

void Dac::GiveUpExecuteLock(System* system, bool& bLockHeld) {
    if (!bLockHeld) return;
    system->ExecuteCommandsUnlock();
    DacDetail::gExecuteToken.store(DacDetail::kExecuteTokenFree);
    bLockHeld = false;
}

// ---- Creation ----

void Dac::GetOutputBufferSize(System* system) {
    if (mMinimumMixAhead < mWriteTime * static_cast<float>(mNumWriteBuffers)) {
        mMinimumMixAhead = mWriteTime * static_cast<float>(mNumWriteBuffers);
        system->SetMinimumMixAhead(mMinimumMixAhead + mWriteTime);
    }
    if (mMinimumMixAhead > mTargetMixAhead) {
        system->SetTargetMixAhead(system->GetMinimumMixAhead());
        mTargetMixAhead = mMinimumMixAhead;
    }
    if (mbUseSystemJobs) {
        const float rate = mAttributes[kOutputSampleRate].GetFloat();
        uint32_t frames = static_cast<uint32_t>(FToI::Fast(mTargetMixAhead * rate)) + mDacProcessCapacity;
        frames = (frames + 31u) & ~31u;
        const uint32_t perFrame = static_cast<uint32_t>(std::ceil(mMixerSampleRate / rate));
        if (perFrame * (frames / 256u) > static_cast<uint32_t>(kMaxScheduledFrames))
            system->SetTargetMixAhead(mWriteTime + 16128.0f / mMixerSampleRate);
        mOutputBufferFrames = frames;
    } else {
        // A simulated device that plays K times faster than real time drains the ring K times sooner: the ring
        // grows with it, so the mixer stays as far ahead of the device in real time as it does at speed 1 (a
        // decode step of a music file is longer than the slack a two-block ring leaves at speed 16).
        const double speed = std::clamp(std::ceil(Qel::Asound::DeviceSpeed()), 1.0, double(kMaxRingScale));
        mOutputBufferFrames = kRingFrames * static_cast<uint32_t>(speed);
    }
}

bool Dac::PlatformAudioInit(System* system) {
    sChannels.store(2);
    if (sCapNumModes < 2) sCapModes[sCapNumModes++] = 1;
    mAttributes[kMode].SetInt(sChannels.load() == 1 ? 0 : 1);
    const uint32_t channels = sChannels.load();
    const uint32_t each = ((mOutputBufferFrames * 2 + kExtraZoneBytesPerChannel) * channels + 7u) & ~7u;
    mOutputBufferMemorySize = each * mNumWriteBuffers;
    mpOutputBufferMemory =
        system->GetAllocator()->Alloc(mOutputBufferMemorySize, "Qel::Audio::Core::Dac::mpOutputBuffers", 1, 32, 0);
    if (!mpOutputBufferMemory) {
        Qel::Log::Error("audio output: no memory for the output ring (%u bytes)", mOutputBufferMemorySize);
        return false;
    }
    mpOutputBuffers = nullptr;
    ResetOutputBuffers();
    mpOutputBuffers = static_cast<int16_t*>(mpOutputBufferMemory);
    sDacActive.store(true);
    DacDetail::gExecuteToken.store(DacDetail::kExecuteTokenFree);
    if (DacDetail::gbManualThreads.load()) {
        mbSubmitThreadRunning.store(true);
        return true;
    }
    if (!(mbUseSystemJobs && !mbUseWatchDogThread) && !CreateDacThread()) {
        sDacActive.store(false);
        return false;
    }
    ResumeSubmitThread();
    return true;
}

bool Dac::CreateDacThread() {
    System* s = GetSystem();
    AudioThreadBlock* b = mpAudioThreadBlock;
    b->mRefs.fetch_add(1);
    b->mbStarted = true;
    b->mpSystem = s;
    b->mpDac = this;
    b->mpStage = this;
    b->mbUseSystemJobs = mbUseSystemJobs;
    b->mbActive.store(true);
    s->AddRef();
    const Qel::Thread::ThreadParameters p = MakeThreadParameters(s, "QelAudioCore Dac");
    if (b->mThread.Begin(&QelAudioCoreThreadFunc, b, &p) == Qel::Thread::kThreadIdInvalid) {
        b->mbActive.store(false);
        b->mbStarted = false;
        b->mRefs.fetch_sub(1);
        s->DecRef();
        Qel::Log::Error("audio output: the audio thread does not start");
        return false;
    }
    MaybeRaisePriority(s, b->mThread, s->GetThreadPriority());
    KeepAudioThread(s, b->mThread);
    return true;
}

// ---- The audio thread ----

int Dac::QelAudioCoreThreadFunc(void* block) {
    QelAudioCoreThread(static_cast<AudioThreadBlock*>(block));
    return 0;
}

void Dac::QelAudioCoreThread(AudioThreadBlock* block) {
    if (void (*hook)() = DacDetail::gAudioThreadStartHook.load()) hook();
    // Only the block and the System are touched until the Dac is known to be there: a Dac released before this
    // thread first ran is already gone.
    System* s = block->mpSystem;
    Dac* dac = block->mpDac;
    bool held = false;
    if (block->mbActive.load()) {
        const uint32_t id = static_cast<uint32_t>(syscall(SYS_gettid));
        s->SetQelAudioCoreThreadId(&id);
    }
    if (block->mbUseSystemJobs) {
        WatchDogThread(block);
    } else if (block->mbActive.load()) {
        // Without system jobs, commands run only here under the execute lock, so the Dac cannot go between this
        // check and the pass; a release during a pass ends it.
        sOldProcessingMode.store(sProcessingMode.load());
        if (sOldProcessingMode.load() != kModeOffline) dac->TakeExecuteLock(s, held);
        while (block->mbActive.load()) {
            block->mSignal.Wait();
            if (!block->mbActive.load()) break;
            if (!dac->AudioThreadPass(held)) break;
        }
    }
    // The Dac is gone: only the System and the block are touched. Clearing the System's pointer lets
    // System::Release go on to its reference wait, and the reference this thread holds is dropped last.
    OutputStage* const stage = block->mpStage;
    AudioThreadBlock::Release(block);
    if (held) {
        s->ExecuteCommandsUnlock();
        DacDetail::gExecuteToken.store(DacDetail::kExecuteTokenFree);
    }
    if (s->GetDac() == stage) s->SetDac(nullptr);
    s->DecRef();
    if (void (*hook)() = DacDetail::gAudioThreadEndHook.load()) hook();
}

bool Dac::AudioThreadPass(bool& held) {
    System* s = GetSystem();
    int need = GetRequiredSamples();
    while (need > 0) {
        if (sOldProcessingMode.load() == kModeRealTime && sJobOutstanding.load()) {
            MixCompletionWaitAndAggregation();
            sJobOutstanding.store(false);
            // A frame that produced nothing (the master voice did not run): wait for the next device block rather
            // than mixing again at once.
            if (mDacProcessFrames == 0) break;
        }
        const int old = sOldProcessingMode.load();
        if (old == kModeStopped) {
            s->ExecuteCommands();
            if (!sDacActive.load()) return false;
        } else if (old == kModeRealTime) {
            sCpuLoadBalancer.ResumeOverheadCounting();
            const uint32_t n = GetCopySamples(static_cast<uint32_t>(need));
            if (n > 0) CopySamplesToOutputBuf(n);
            need -= static_cast<int>(n);
            if (!mbDeviceOpen.load()) mVirtualFramesSubmitted.fetch_add(static_cast<double>(n));
            if (mDacProcessFrames == 0) {
                s->ExecuteCommands();
                if (!sDacActive.load()) return false;
                if (sProcessingMode.load() == kModeRealTime) Mix();
            }
        }
        const int mode = sProcessingMode.load();
        if (mode != kModeStopped && sOldProcessingMode.load() != kModeOffline) sCpuLoadBalancer.PauseOverheadCounting();
        if (sOldProcessingMode.load() != mode) {
            if (sOldProcessingMode.load() == kModeOffline) TakeExecuteLock(s, held);
            if (mode == kModeOffline) GiveUpExecuteLock(s, held);
            sOldProcessingMode.store(mode);
        }
        if (mode != kModeRealTime) break;
    }
    return true;
}

void Dac::WaitForHardwareSignal() {
    mpHardwareSignal->Wait();
}

int Dac::GetRequiredSamples() const {
    if (sProcessingMode.load() == kModeOffline) return 0;
    if (!sDacActive.load()) return Mixer::kFrameSamples;
    const int room = static_cast<int>(mOutputBufferFrames) - static_cast<int>(mOutputFrameCount.load());
    return room > 0 ? room : 0;
}

uint32_t Dac::GetCopySamples(uint32_t wanted) {
    if (wanted == 0 || mDacProcessFrames == 0) {
        mDacProcessFrames = 0;
        return 0;
    }
    return std::min(wanted, mDacProcessFrames);
}

void Dac::CopySamplesToOutputBuf(uint32_t frames) {
    if (frames == 0) return;
    const uint32_t channels = sChannels.load();
    const int16_t* from = mpDacProcessOutputBuffer + size_t(mDacProcessReadPos) * channels;
    if (mOutputWritePos + frames < mOutputBufferFrames) {
        std::memcpy(mpOutputBuffers + size_t(mOutputWritePos) * channels, from, size_t(frames) * channels * 2);
        mOutputWritePos += frames;
    } else {
        const uint32_t head = mOutputBufferFrames - mOutputWritePos;
        if (head > 0)
            std::memcpy(mpOutputBuffers + size_t(mOutputWritePos) * channels, from, size_t(head) * channels * 2);
        mOutputWritePos = 0;
        const uint32_t rest = frames - head;
        if (rest > 0) {
            std::memcpy(mpOutputBuffers, from + size_t(head) * channels, size_t(rest) * channels * 2);
            mOutputWritePos = rest;
        }
    }
    mDacProcessReadPos += frames;
    mDacProcessFrames -= frames;
    if (mDacProcessFrames == 0) mDacProcessReadPos = 0;
    mOutputFrameCount.fetch_add(frames, std::memory_order_acq_rel);
}

void Dac::ResetOutputBuffers() {
    mOutputFrameCount.store(0);
    mOutputReadPos = 0;
    mOutputWritePos = 0;
    // Once the threads run, the extra zone behind the ring is the submit thread's: it holds the block being
    // written to the device, outside the lock, so a start or stop clears the ring alone.
    if (mpOutputBuffers)
        std::memset(mpOutputBuffers, 0, size_t(mOutputBufferFrames) * sChannels.load() * sizeof(int16_t));
    else
        std::memset(mpOutputBufferMemory, 0, mOutputBufferMemorySize);
}

void Dac::ResetDacProcessOutputBuffer() {
    mDacProcessReadPos = 0;
    mDacProcessFrames = 0;
    std::memset(mpDacProcessOutputBuffer, 0, mDacProcessOutputBufferSize);
}

// ---- The submit thread ----

int Dac::SubmitSamplesThreadFunc(void* dac) {
    static_cast<Dac*>(dac)->SubmitSamplesThread();
    return 0;
}

void Dac::SubmitSamplesThread() {
    if (!InitializeAudioDevice()) CloseDevice();
    while (sDacActive.load() && mbSubmitThreadRunning.load()) SubmitPass();
    CloseDevice();
}

void Dac::CloseDevice() {
    if (mpPcmHandle) As::snd_pcm_close(mpPcmHandle);
    mpPcmHandle = nullptr;
    mbDeviceOpen.store(false);
}

bool Dac::InitializeAudioDevice() {
    CloseDevice();
    const char* name = mSelectedOutput.load() != 0 ? As::kHdmiDeviceName : As::kPreferredDeviceName;
    As::snd_pcm_t* h = nullptr;
    if (As::snd_pcm_open_name(&h, name, As::SND_PCM_OPEN_PLAYBACK) < 0) {
        mpPcmHandle = nullptr;
        return false;
    }
    mpPcmHandle = h;
    As::snd_pcm_channel_info_t info;
    std::memset(&info, 0, sizeof(info));
    info.channel = As::SND_PCM_CHANNEL_PLAYBACK;
    if (As::snd_pcm_channel_info(h, &info) < 0) return false;
    const uint32_t channels = sChannels.load();
    // The extra zone behind the ring holds 2048 samples per channel: a write never covers more.
    int64_t w = info.max_fragment_size;
    if (w > int64_t(kVirtualBlockFrames) * channels) w = int64_t(kVirtualBlockFrames) * channels;
    w -= w % channels;
    if (w <= 0) return false;
    mWriteSamples = static_cast<uint32_t>(w);
    As::snd_pcm_channel_params_t params;
    std::memset(&params, 0, sizeof(params));
    params.channel = As::SND_PCM_CHANNEL_PLAYBACK;
    params.mode = As::SND_PCM_MODE_BLOCK;
    params.format.interleave = 1;
    params.format.format = As::SND_PCM_SFMT_S16_LE;
    params.format.rate = As::kSampleRate;
    params.format.voices = static_cast<int32_t>(channels);
    params.start_mode = As::SND_PCM_START_FULL;
    params.stop_mode = As::SND_PCM_STOP_STOP;
    params.buf.block.frag_size = info.max_fragment_size;
    params.buf.block.frags_min = 0;
    params.buf.block.frags_max = std::max(4096 / info.max_fragment_size, params.buf.block.frags_min);
    if (As::snd_pcm_channel_params(h, &params) < 0) return false;
    if (As::snd_pcm_channel_prepare(h, As::SND_PCM_CHANNEL_PLAYBACK) < 0) return false;
    mbFadeInPending.store(true);
    mbDeviceOpen.store(true);
    return true;
}

void Dac::SubmitPass() {
    if (mpHardwareSignal->GetCount() == 0) mpHardwareSignal->Post(1);
    if (!sDacActive.load()) return;
    if (!mpPcmHandle || mbOutputChanged.exchange(false)) {
        const bool hadDevice = mpPcmHandle != nullptr;
        if (!InitializeAudioDevice()) {
            CloseDevice();
            if (hadDevice) TabletOnDeviceLost();
        }
    }
    if (!mpPcmHandle) {
        SubmitSamplesVirtualMode();
        return;
    }
    const uint32_t channels = sChannels.load();
    const uint32_t w = mWriteSamples;
    const uint32_t ring = mOutputBufferFrames * channels;
    int16_t* zone = mpOutputBuffers + ring;
    // The block is taken out of the ring under the lock into the extra zone, which only this thread uses: a start
    // or a stop that resets the ring meanwhile cannot change what the device receives.
    bool data;
    {
        OutputLock lock(mpOutputLock);
        // A reset before this point is seen in the positions read now; one during the write sets the flag again.
        mbResetOutput = false;
        data = mOutputFrameCount.load() >= w / channels;
        if (data) {
            const uint32_t r = mOutputReadPos;
            const uint32_t first = std::min(w, ring - r);
            std::memcpy(zone, mpOutputBuffers + r, size_t(first) * 2);
            if (w > first) std::memcpy(zone + first, mpOutputBuffers, size_t(w - first) * 2);
        } else {
            std::memset(zone, 0, size_t(w) * 2);
        }
    }
    if (data && mbFadeInPending.load()) {
        int16_t scratch[kFadeInSamples];
        const int n = static_cast<int>(std::min<uint32_t>(kFadeInSamples, w));
        CopyWithGainRamp(scratch, zone, 0.0f, 1.0f, kFadeInSamples, n);
        std::memcpy(zone, scratch, size_t(n) * 2);
        mbFadeInPending.store(false);
    }
    // A silent block while running, after the ring has carried data since the start, is an underrun.
    if (!data && sProcessingMode.load() == kModeRealTime && mbRingPrimed.load()) mUnderruns.fetch_add(1);
    mFramesWritten.fetch_add(w / channels);
    const ssize_t k = As::snd_pcm_write(mpPcmHandle, zone, size_t(w) * 2);
    if (k < 0) {
        As::snd_pcm_channel_status_t status;
        std::memset(&status, 0, sizeof(status));
        status.channel = As::SND_PCM_CHANNEL_PLAYBACK;
        const bool known = As::snd_pcm_channel_status(mpPcmHandle, &status) >= 0;
        bool lost = !known;
        if (known && (status.status == As::SND_PCM_STATUS_READY || status.status == As::SND_PCM_STATUS_UNDERRUN))
            lost = As::snd_pcm_channel_prepare(mpPcmHandle, As::SND_PCM_CHANNEL_PLAYBACK) < 0;
        else if (known && status.status != As::SND_PCM_STATUS_PREPARED && status.status != As::SND_PCM_STATUS_RUNNING)
            lost = true;
        if (lost) {
            CloseDevice();
            TabletOnDeviceLost();
        }
    }
    if (mpPcmHandle && k > 0) {
        const uint32_t samples = static_cast<uint32_t>(k / 2);
        OutputLock lock(mpOutputLock);
        if (!mbResetOutput && data) {
            mOutputReadPos += samples;
            if (mOutputReadPos >= ring) mOutputReadPos -= ring;
            mOutputFrameCount.fetch_sub(samples / channels, std::memory_order_acq_rel);
            mbRingPrimed.store(true);
        } else {
            mbResetOutput = false;
        }
    }
}

void Dac::TabletOnDeviceLost() {
    mVirtualFramesSubmitted.store(0.0);
    mVirtualFramesDrained = 0.0;
    mVirtualClock.SetUnits(Qel::StdC::Stopwatch::kUnitNanoseconds);
    mVirtualClock.Restart();
}

// Without a device the ring drains in blocks of 2048 frames, each when the virtual clock reaches its end, so the
// engine keeps real time as it would with hardware.
uint16_t Dac::SubmitSamplesVirtualMode() {
    if (!mVirtualClock.IsRunning()) TabletOnDeviceLost();
    const double rate = mAttributes[kOutputSampleRate].GetFloat();
    const double due = (mVirtualFramesDrained + kVirtualBlockFrames) / rate;
    for (;;) {
        const double now = static_cast<double>(mVirtualClock.GetElapsedTime()) * 1e-9;
        if (now >= due || !sDacActive.load() || !mbSubmitThreadRunning.load()) break;
        const double wait = std::min(due - now, kVirtualSleepStepSeconds);
        Qel::Thread::ThreadSleep(Qel::Thread::ThreadTime(0, static_cast<int>(wait * 1e9) + 1));
    }
    if (!sDacActive.load() || !mbSubmitThreadRunning.load()) return 0;
    mVirtualFramesDrained += kVirtualBlockFrames;
    const uint32_t channels = sChannels.load();
    const uint32_t ring = mOutputBufferFrames * channels;
    OutputLock lock(mpOutputLock);
    if (mOutputFrameCount.load() < kVirtualBlockFrames) return 0;
    mOutputFrameCount.fetch_sub(kVirtualBlockFrames, std::memory_order_acq_rel);
    mOutputReadPos += kVirtualBlockFrames * channels;
    if (mOutputReadPos >= ring) mOutputReadPos -= ring;
    return static_cast<uint16_t>(kVirtualBlockFrames);
}

int Dac::GetRequiredSamplesVirtualMode() const {
    const double elapsed = mVirtualClock.IsRunning() ? static_cast<double>(mVirtualClock.GetElapsedTime()) * 1e-9 : 0.0;
    const double due = elapsed * mAttributes[kOutputSampleRate].GetFloat() - mVirtualFramesSubmitted.load();
    int frames = due > 0.0 ? static_cast<int>(due) : 0;
    return frames & ~255;
}

// ---- Starting and stopping ----

void Dac::StartImmediate(int startMode) {
    if (sProcessingMode.load() != kModeStopped) return;
    sStartRequested.store(true);
    if (mbUseSystemJobs) {
        mSubmittedTime = 0.0;
        mStartCount += 1;
        mFramesCompleted = 0;
    }
    ResetDacProcessOutputBuffer();
    {
        OutputLock lock(mpOutputLock);
        ResetOutputBuffers();
        mbResetOutput = true;
        mbRingPrimed.store(false);
    }
    sProcessingMode.store(startMode == 0 ? kModeRealTime : startMode == 1 ? kModeOffline : kModeStopped);
}

void Dac::StopImmediate() {
    if (sProcessingMode.load() == kModeStopped) return;
    {
        OutputLock lock(mpOutputLock);
        mbResetOutput = true;
        mOutputFrameCount.store(0);
    }
    sProcessingMode.store(kModeStopped);
}

void Dac::RestartImmediate() {
    const int mode = sProcessingMode.load();
    if (mode == kModeStopped) return;
    StopImmediate();
    StartImmediate(mode == kModeRealTime ? 0 : 1);
}

void Dac::Start(int startMode) {
    const int mode = sProcessingMode.load();
    if ((mode == kModeRealTime && startMode == 0) || (mode == kModeOffline && startMode == 1)) return;
    System* s = GetSystem();
    s->Lock();
    Param p[1];
    InitEventParams(s, GetPlugInDescRunTime(), kEventStart, p);
    p[0].SetInt(startMode);
    Event1(kEventStart, p);
    const uint32_t stamp = s->GetCommandTimeStamp();
    s->Unlock();
    while (!s->IsCommandComplete(stamp)) {
        if (mbUseSystemJobs && !mbUseWatchDogThread) {
            s->Lock();
            ScheduleJobs(GetFramesToMix(), nullptr, false);
            s->Unlock();
        } else {
            Qel::Thread::ThreadSleep(Qel::Thread::ThreadTime(1LL));
        }
    }
}

void Dac::Stop() {
    const int mode = sProcessingMode.load();
    if (mode == kModeStopped) return;
    System* s = GetSystem();
    s->Lock();
    Event1(kEventStop, nullptr);
    const uint32_t stamp = s->GetCommandTimeStamp();
    s->Unlock();
    while (!s->IsCommandComplete(stamp)) {
        if (mode == kModeOffline || (mbUseSystemJobs && !mbUseWatchDogThread)) {
            s->Lock();
            if (mbUseSystemJobs)
                ScheduleJobs(GetFramesToMix(), nullptr, false);
            else
                Event1(kEventMixFrame, nullptr);
            s->Unlock();
            if (mode == kModeOffline && !mbUseSystemJobs) Qel::Thread::ThreadSleep(Qel::Thread::ThreadTime(0LL));
        } else {
            Qel::Thread::ThreadSleep(Qel::Thread::ThreadTime(1LL));
        }
    }
}

void Dac::SuspendSubmitThread() {
    if (sProcessingMode.load() != kModeStopped || !mbSubmitThreadRunning.load()) return;
    mbSubmitThreadRunning.store(false);
    if (mbSubmitThreadStarted) {
        mpSubmitThread->WaitForEnd();
        mbSubmitThreadStarted = false;
    } else if (mbManualSubmitStarted) {
        CloseDevice();
        mbManualSubmitStarted = false;
    }
}

void Dac::ResumeSubmitThread() {
    if (mbSubmitThreadRunning.load()) return;
    mbSubmitThreadRunning.store(true);
    mpPcmHandle = nullptr;
    mbDeviceOpen.store(false);
    mbOutputChanged.store(false);
    mbResetOutput = false;
    if (!DacDetail::gbManualThreads.load()) StartSubmitThread();
}

void Dac::StartSubmitThread() {
    System* s = GetSystem();
    const Qel::Thread::ThreadParameters p = MakeThreadParameters(s, "QelAudioCore Submit");
    if (mpSubmitThread->Begin(&SubmitSamplesThreadFunc, this, &p) == Qel::Thread::kThreadIdInvalid) {
        mbSubmitThreadRunning.store(false);
        Qel::Log::Error("audio output: the submit thread does not start");
        return;
    }
    mbSubmitThreadStarted = true;
    MaybeRaisePriority(s, *mpSubmitThread, s->GetThreadPriority() / 2);
}

// ---- The watchdog (system-jobs mode) ----

// The audio thread's body in system-jobs mode: one round per device block. The Dac is touched only after the wake-up
// has found the block still active, since a release may come while the thread waits.
void Dac::WatchDogThread(AudioThreadBlock* block) {
    while (block->mbActive.load()) {
        block->mSignal.Wait();
        if (!block->mbActive.load()) break;
        block->mpDac->WatchDogThreadCore(block);
    }
}

void Dac::WatchDogThreadCore(AudioThreadBlock* block) {
    if (sProcessingMode.load() == kModeOffline) return;
    System* s = block->mpSystem;
    int first = -1;
    for (int i = 0;; ++i) {
        s->Lock();
        // Checked under the System lock before the Dac is touched: the release clears it first.
        if (!block->mbActive.load()) {
            s->Unlock();
            return;
        }
        const int n = GetFramesToMixInternal(FToI::Fast(mMinimumMixAhead * mAttributes[kOutputSampleRate].GetFloat()));
        if (first < 0) first = n;
        if (sProcessingMode.load() == kModeStopped) {
            ScheduleJobs(0, nullptr, true);
            s->Unlock();
            return;
        }
        if (n <= 0 || i >= 2 * first) {
            s->Unlock();
            return;
        }
        ScheduleJobs(1, nullptr, false);
        s->Unlock();
    }
}

// ---- Manual passes for tests ----

void Dac::RunAudioPass() {
    System* s = GetSystem();
    bool held = false;
    if (sOldProcessingMode.load() != kModeOffline) TakeExecuteLock(s, held);
    const bool alive = AudioThreadPass(held);
    if (held) {
        s->ExecuteCommandsUnlock();
        DacDetail::gExecuteToken.store(DacDetail::kExecuteTokenFree);
    }
    if (!alive) s->SetDac(nullptr);
}

void Dac::RunSubmitPass() {
    if (!mbSubmitThreadRunning.load()) return;
    if (!mbManualSubmitStarted) {
        mbManualSubmitStarted = true;
        if (!InitializeAudioDevice()) CloseDevice();
    }
    SubmitPass();
}

}  // namespace Qel::Audio::Core
