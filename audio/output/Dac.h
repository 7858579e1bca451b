// "Dac0": the output plug-in, the last plug-in of the master voice. Once per mixer frame it takes the frame the
// master voice mixed, fades it when the voice is silenced or un-silenced, fits its channel count to the output,
// resamples it to the device rate (48000 Hz), optionally low-pass filters it, clamps it and converts it to
// interleaved signed 16-bit samples. Two threads carry the frames to the PCM device: the audio thread
// ("QelAudioCore Dac") runs the engine (commands, the mix job trees) and copies each converted frame into the output
// ring; the submit thread ("QelAudioCore Submit") writes the ring to the device in fixed blocks, recovers from device
// errors, and wakes the audio thread after every block, so the device's pace drives the engine. Without a device the
// ring is drained at the pace of a clock (virtual mode).
//
// One Dac per program: its processing mode, channel count and capabilities are static members.
//
// Threads: Process and the command handlers run on the audio thread (or on the caller of EventMixFrame while the
// output is offline); EventEvent runs on the caller's thread under the System lock and queues commands; Start,
// Stop, SuspendSubmitThread and ResumeSubmitThread are for the application thread. The statics and the flags the
// threads share are atomics; the ring's frame count is changed by the audio thread (adding) and the submit thread
// (subtracting, under the output lock).
//
// The audio thread usually runs the command that releases its own Dac, so the release cannot wait for it; the
// System keeps a handle of every audio thread its Dacs started, and System::Release waits (up to
// kAudioThreadEndSeconds) for each to end before it returns.
#pragma once

#include <atomic>
#include <cstdint>

#include "audio/core/Mixer.h"
#include "audio/core/OutputStage.h"
#include "audio/core/PlugIn.h"
#include "audio/jobs/EntryPoint.h"
#include "audio/jobs/JobInstanceHandle.h"
#include "audio/output/CpuLoadBalancer.h"
#include "audio/plugins/Iir2.h"
#include "runtime/stdc/Stopwatch.h"
#include "runtime/thread/Thread.h"

namespace Qel::Asound {
struct snd_pcm_t;
}
namespace Qel::Thread {
class Futex;
class Semaphore;
}  // namespace Qel::Thread

namespace Qel::Audio::Core {

// The entry points of the output stage's jobs; constructed empty at program start.
extern Qel::Jobs::EntryPoint gMixJobEntryPoint;
extern Qel::Jobs::EntryPoint gPreMixJobEntryPoint;
extern Qel::Jobs::EntryPoint gPostMixJobEntryPoint;
extern Qel::Jobs::EntryPoint gNullJobEntryPoint;

// A mix job: words (System, MixerExecuteParams record, the record's size rounded up to 16, unused).
void QelAudioCoreMixJob(Qel::Jobs::JobParam system, Qel::Jobs::JobParam record, Qel::Jobs::JobParam size,
                        Qel::Jobs::JobParam);
void QelAudioCorePreMixJob(Qel::Jobs::JobParam dac, Qel::Jobs::JobParam mix, Qel::Jobs::JobParam,
                           Qel::Jobs::JobParam startCount);
void QelAudioCorePostMixJob(Qel::Jobs::JobParam dac, Qel::Jobs::JobParam, Qel::Jobs::JobParam,
                            Qel::Jobs::JobParam startCount);

// Interleaves count frames of channels float channels into signed 16-bit samples in the device's channel order:
// each sample times 32767, truncated toward zero, its low 16 bits stored (through a saturating 64-bit conversion,
// so values beyond the integer range stay defined). Counts other than 1, 2, 4, 6 and 8 write nothing.
void ReOrderQelAudioCoreToWave(int16_t* out, const float* const* channels, int channelCount, int frames);
void ReOrderQelAudioCoreToWaveImp(int16_t* out, const float* const* channels, int channelCount, int frames);
void ReOrderQelAudioCoreToWaveOptimizedImp(int16_t* out, const float* const* channels, int channelCount, int frames);
// The same order, unconverted.
void ReOrderQelAudioCoreToWave(float* out, const float* const* channels, int channelCount, int frames);

class Dac : public PlugIn, public OutputStage {
    // The wake-up semaphore and the audio thread's object outlive the Dac when the Dac is released from another
    // thread than the audio thread (offline): whichever of the two lets go last frees them.
    struct AudioThreadBlock;

public:
    enum Attribute : int { kMode = 0, kOutputSampleRate = 1, kLatency = 2, kClip = 3, kOutput = 4, kAttributeCount };
    enum EventNumber : unsigned {
        kEventModeInfo = 0,
        kEventSetMode = 1,
        kEventStart = 2,
        kEventStop = 3,
        kEventMixFrame = 4,
        kEventSetOutput = 5,
    };
    enum ProcessingMode : int { kModeStopped = 0, kModeRealTime = 1, kModeOffline = 2 };
    enum SilencedState : int { kStillSilenced = 0, kJustSilenced = 1, kNotSilenced = 2, kJustUnsilenced = 3 };

    static constexpr uint32_t kHistoryBufferBytes = 256;
    static constexpr uint32_t kRingFrames = 4096;
    // The ring's growth for a device faster than real time is capped here (64 x 4096 frames, 1 MiB in stereo).
    static constexpr uint32_t kMaxRingScale = 64;
    static constexpr uint32_t kExtraZoneBytesPerChannel = 4096;
    static constexpr uint32_t kVirtualBlockFrames = 2048;
    static constexpr int kHandleRing = 64;
    static constexpr int kMaxScheduledFrames = 63;
    static constexpr int kFadeInSamples = 64;

    static PlugInDescRunTime* GetPlugInDescRunTime();
    // The descriptor and the tables it points at.
    static PlugInDescRunTime sPlugInDescRunTime;
    static const PlugInModule sPlugInModule;
    static const ChannelMapPair sChannelMaps[];
    static ParameterDescRunTime sParameterDescRunTime[];
    static const EventDescRunTime sEventDescRunTime[];
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool bIgnored);

    Dac();
    ~Dac() override;
    void ReleaseEvent() override;
    void EventEvent(unsigned event, Param* params) override;

    // OutputStage.
    bool IsDacStarted() const override { return sProcessingMode.load() != kModeStopped; }
    int ScheduleJobs(int frames, Qel::Jobs::JobInstanceHandle* pHandle, bool bCommandsOnly) override;
    int GetFramesToMix() const override;
    float GetFrameTime() const override { return mFrameTime; }
    double GetSubmittedTime() const override { return mSubmittedTime; }
    Qel::Jobs::JobInstanceHandle* GetLastJobInstanceHandle() override { return mpLastJob; }
    void AdvanceSubmittedTime() { mSubmittedTime += mFrameTime; }

    static void DetermineOutputSampleRates();
    static void GetOutputSampleRates(const float** ppRates, int* pCount, bool* pbResamplingSupported);
    void SetOutputSampleRate(float rate);
    void SetResamplingParameters();
    float* GetHistoryBuffer() const {
        return reinterpret_cast<float*>(reinterpret_cast<char*>(const_cast<Dac*>(this)) + mHistoryBufferOffset);
    }
    void RampOutput(float* frames, int count, bool bFadeIn) const;

    // Mixing (Dac-thread mode and offline).
    int Mix();
    void MixCompletionWaitAndAggregation();
    void SetupMix();
    void BuildSingleJobTree(unsigned voices, bool bChanged, Qel::Jobs::JobInstanceHandle* first,
                            Qel::Jobs::JobInstanceHandle* last);
    void BuildMixJobTree(unsigned voices, bool bChanged, Qel::Jobs::JobInstanceHandle* first,
                         Qel::Jobs::JobInstanceHandle* last);
    bool SetupJobsMemory(unsigned stages);
    // Groups the voices of an active list ordered by stage into mix jobs, stage by stage: a stage of at least
    // minOwn voices is split into at most maxJobs consecutive parts (the first ones one voice larger); smaller
    // stages are pooled with the next ones, as one job of the first pooled stage, until a stage of their own
    // comes (or the list ends). emit(first voice, voice count, stage) receives each job in order.
    template <typename StageOf, typename Emit>
    static void GroupMixJobs(StageOf stageOf, unsigned voices, unsigned stages, unsigned minOwn, unsigned maxJobs,
                             Emit emit) {
        unsigned index = 0;
        bool pending = false;
        unsigned pendingFirst = 0, pendingStage = 0;
        for (unsigned stage = 0; stage < stages; ++stage) {
            const unsigned start = index;
            while (index < voices && stageOf(index) == stage) ++index;
            const unsigned n = index - start;
            if (n == 0) continue;
            if (n < minOwn) {
                if (!pending) {
                    pending = true;
                    pendingFirst = start;
                    pendingStage = stage;
                }
                continue;
            }
            if (pending) {
                emit(pendingFirst, start - pendingFirst, pendingStage);
                pending = false;
            }
            const unsigned q = n / maxJobs;
            const unsigned r = n - q * maxJobs;
            unsigned from = start;
            for (unsigned part = 0; part < maxJobs; ++part) {
                const unsigned size = q + (part < r ? 1u : 0u);
                if (size == 0) continue;
                emit(from, size, stage);
                from += size;
            }
        }
        if (pending) emit(pendingFirst, index - pendingFirst, pendingStage);
    }
    void SetStaticMixerExecuteParams(unsigned index, unsigned firstVoice, unsigned voices, unsigned stage);
    void SetDynamicMixerExecuteParams(unsigned count);
    bool GetSystemSoloState() const;
    void OfflineNonSysJobsModeMixFrame();
    int GetFramesToMixInternal(int target) const;
    int GetCurrentMixAheadSamples() const { return static_cast<int>(mOutputFrameCount.load()); }
    void UpdateLatency(int frames) const;
    int GetScheduledFrames() const { return mpScheduledFrames ? *mpScheduledFrames : 0; }
    // Static: a pre-mix job calls it after commands that may have released the Dac.
    static bool ServiceProcessingModeChange(System* system);

    // System-jobs mode.
    void SetupNullJob(Qel::Jobs::JobInstanceHandle* first, Qel::Jobs::JobInstanceHandle* last);
    void SetupPreMixJob(Qel::Jobs::JobInstanceHandle* first, Qel::Jobs::JobInstanceHandle* last);
    void SetupNonMixJobs(unsigned frames, Qel::Jobs::JobInstanceHandle* first, Qel::Jobs::JobInstanceHandle* last);
    void SetupMixJobsUserSched();
    // The post-mix job's work: collect the ticks, copy the frame into the ring, advance the time and the ring of
    // handles; a job scheduled before the latest start only does the bookkeeping.
    void PostMixJob(uint32_t startCount);

    // Starting, stopping, pausing (application thread, System lock not held for Start and Stop).
    void Start(int startMode);
    void Stop();
    void StartImmediate(int startMode);
    void StopImmediate();
    void RestartImmediate();
    // With the System lock held.
    void SuspendSubmitThread();
    void ResumeSubmitThread();

    // The output threads' steps.
    bool PlatformAudioInit(System* system);
    void GetOutputBufferSize(System* system);
    void WaitForHardwareSignal();
    int GetRequiredSamples() const;
    uint32_t GetCopySamples(uint32_t wanted);
    void CopySamplesToOutputBuf(uint32_t frames);
    void ResetOutputBuffers();
    void ResetDacProcessOutputBuffer();
    bool InitializeAudioDevice();
    void TabletOnDeviceLost();
    uint16_t SubmitSamplesVirtualMode();
    int GetRequiredSamplesVirtualMode() const;
    // The watchdog (system-jobs mode): WatchDogThread repeats WatchDogThreadCore, one round per device block, each
    // scheduling frames until the minimum mix-ahead is met.
    static void WatchDogThread(AudioThreadBlock* block);
    void WatchDogThreadCore(AudioThreadBlock* block);
    static int QelAudioCoreThreadFunc(void* block);
    static int SubmitSamplesThreadFunc(void* dac);

    // Frames the submit thread has handed to the device (ring data and silence, counted as each write begins), and
    // the silent blocks it had to write in real-time mode because the ring had run dry.
    uint64_t GetFramesWritten() const { return mFramesWritten.load(); }
    uint32_t GetUnderrunCount() const { return mUnderruns.load(); }
    bool IsDeviceOpen() const { return mbDeviceOpen.load(); }
    uint32_t GetOutputFrameCount() const { return mOutputFrameCount.load(); }
    uint32_t GetOutputReadPos() const { return mOutputReadPos; }
    uint32_t GetOutputWritePos() const { return mOutputWritePos; }
    uint32_t GetOutputBufferFrames() const { return mOutputBufferFrames; }
    uint32_t GetWriteSamples() const { return mWriteSamples; }
    uint32_t GetDacProcessFrames() const { return mDacProcessFrames; }
    const int16_t* GetDacProcessOutputBuffer() const { return mpDacProcessOutputBuffer; }
    int16_t* GetOutputRing() const { return mpOutputBuffers; }
    uint32_t GetResampleIncrement() const { return mResampleIncrement; }
    uint8_t GetHistoryCount() const { return mHistoryCount; }
    uint16_t GetNumMixJobs() const { return mNumMixJobs; }
    const MixerExecuteParams* GetMixerExecuteParams() const { return mpMixerExecuteParams; }
    uint32_t GetDacProcessCapacity() const { return mDacProcessCapacity; }
    int GetStartCount() const { return mStartCount; }
    uint32_t GetFramesCompleted() const { return mFramesCompleted; }

    // For tests: creation starts neither thread; the test drives them by hand, one pass at a time, with
    // RunAudioPass (which takes the execute-commands lock itself) and RunSubmitPass (the first call opens the
    // device as the thread's start would).
    static void SetManualThreads(bool manual);
    // For tests: called first thing on every audio thread, before it touches anything (null: none).
    static void SetAudioThreadStartHook(void (*hook)());
    // For tests: called last thing on every audio thread, after it let go of the System (null: none).
    static void SetAudioThreadEndHook(void (*hook)());
    // How long System::Release waits for an audio thread to end before it logs and goes on.
    static constexpr double kAudioThreadEndSeconds = 10.0;
    void RunAudioPass();
    void RunSubmitPass();

    // The statics (one Dac per program).
    static std::atomic<int> sProcessingMode;
    static std::atomic<int> sOldProcessingMode;
    static std::atomic<bool> sDacActive;
    static std::atomic<bool> sJobOutstanding;
    static std::atomic<bool> sStartRequested;
    static std::atomic<uint8_t> sChannels;
    static uint32_t sCapModes[2];
    static uint8_t sCapNumModes;
    static float sCapSampleRates[1];
    static uint8_t sCapNumSampleRates;
    static bool sResamplingSupported;
    static bool sCapSampleRatesDetermined;
    static CpuLoadBalancer sCpuLoadBalancer;
    static const char* const sModeNames[6];
    static const uint8_t sDacModeToChannelMap[6];
    static const uint32_t sPossibleModes[2];

private:
    static uint32_t SetModeHandler(void* record);
    static uint32_t Start2Handler(void* record);
    static uint32_t StopHandler(void* record);
    static uint32_t SetOutputHandler(void* record);

    int GetSilencedState();
    void SilencedProcessing(Mixer* mixer, int state);
    void ReChannel(Mixer* mixer, unsigned inputs, unsigned outputs);
    int Resample(Mixer* mixer, float** out, StackMemoryHandle* scratch, SampleBuffer* source, unsigned channels);

    void GrowJobsMemory();
    void InitMixJobEntryPoint();
    void SetupMixJobEntryPoint();
    bool CreateDacThread();
    static void QelAudioCoreThread(AudioThreadBlock* block);
    // One pass of the audio thread after its wake-up; false when the Dac was released during it (the object is
    // then gone).
    bool AudioThreadPass(bool& bLockHeld);
    void SubmitSamplesThread();
    void SubmitPass();
    void CloseDevice();
    void StartSubmitThread();
    static void InitPreMixJobEntryPoint();
    static void InitPostMixJobEntryPoint();
    static void SetupPreMixJobEntryPoint(System* system);
    static void SetupPostMixJobEntryPoint(System* system);
    void TakeExecuteLock(System* system, bool& bLockHeld);
    void GiveUpExecuteLock(System* system, bool& bLockHeld);

public:
    Param mAttributes[kAttributeCount];

private:
    double mSubmittedTime;
    MixerExecuteParams* mpMixerExecuteParams;
    MixerExecuteReturns* mpMixerExecuteReturns;
    bool mbUseSystemJobs;
    bool mbUseWatchDogThread;
    float mMixerSampleRate;
    int mNumProcessingStages;
    uint32_t mResampleIncrement;
    uint32_t mResamplePhase;
    float mResampleRatio;
    int mbCubicResampling;
    int mbLowPassFilter;
    float mLowPassCutoff;
    bool mbResampling;
    bool mbFilterAfterResampling;
    uint16_t mHistoryBufferOffset;
    uint8_t mHistoryLength;
    uint8_t mInterpolatorLookAhead;
    uint8_t mInterpolatorStart;
    uint8_t mHistoryCount;
    uint32_t mMinVoicesForOwnJobs;
    bool mbSilenced;
    float mFrameTime;
    float mTargetMixAhead;
    float mMinimumMixAhead;
    float mWriteTime;
    uint32_t mNumWriteBuffers;
    int mStartCount;
    std::atomic<bool> mbSubmitThreadRunning;
    char* mpMixerMemory;
    char* mpSampleBufferMemory;
    uint32_t mMaxMixJobs;
    uint32_t mMixerMemoryStride;
    uint32_t mSampleBufferStorageSize;
    uint32_t mSampleBufferHeaderSize;
    uint32_t mSampleBufferMemoryStride;
    uint16_t mMixJobCapacity;
    uint16_t mNumMixJobs;
    bool mbUseMultipleMixJobs;
    Qel::Thread::Thread* mpSubmitThread;
    Qel::Asound::snd_pcm_t* mpPcmHandle;
    bool mbResetOutput;
    std::atomic<bool> mbFadeInPending;
    std::atomic<bool> mbOutputChanged;
    Qel::StdC::Stopwatch mVirtualClock;
    std::atomic<double> mVirtualFramesSubmitted;
    uint32_t mWriteSamples;
    Qel::Thread::Semaphore* mpHardwareSignal;
    Iir2 mLowPassState[2];
    Iir2::FilterCoefficients mLowPassCoefficients;
    uint32_t mDacProcessOutputBufferSize;
    int16_t* mpDacProcessOutputBuffer;
    int16_t* mpOutputBuffers;
    Qel::Thread::Futex* mpOutputLock;
    uint32_t mOutputBufferMemorySize;
    void* mpOutputBufferMemory;
    uint32_t mOutputBufferFrames;
    uint32_t mDacProcessReadPos;
    uint32_t mDacProcessFrames;
    uint32_t mDacProcessCapacity;
    std::atomic<uint32_t> mOutputFrameCount;
    uint32_t mOutputReadPos;
    uint32_t mOutputWritePos;
    void* mpExternalMemory;
    Qel::Jobs::JobInstanceHandle* mpPreMixJobs;
    Qel::Jobs::JobInstanceHandle* mpPostMixJobs;
    Qel::Jobs::JobInstanceHandle* mpLastJob;
    uint32_t* mpPreMixIndex;
    uint32_t* mpPostMixIndex;
    uint32_t mFramesCompleted;
    int* mpScheduledFrames;

    // Beyond the engine's own members: the audio thread's shared block, the mix-job block, the submit thread's
    // bookkeeping (whether its thread was started, the device's open state for readers on other threads, the
    // frames sent and the underruns, whether the ring has carried data since the last start, the frames drained
    // in virtual mode since its clock restarted), and the Output attribute as the submit thread reads it.
    AudioThreadBlock* mpAudioThreadBlock;
    void* mpMixJobMemory;
    bool mbSubmitThreadStarted;
    bool mbManualSubmitStarted;
    std::atomic<bool> mbDeviceOpen;
    std::atomic<uint64_t> mFramesWritten;
    std::atomic<uint32_t> mUnderruns;
    std::atomic<bool> mbRingPrimed;
    double mVirtualFramesDrained;
    std::atomic<int> mSelectedOutput;
};

// Installs the Dac's descriptor in the standard run-time set (StandardPlugIn::kDac).
void InstallOutputStage();

}  // namespace Qel::Audio::Core
