// The Dac plug-in: its descriptor, creation and release, the per-frame conversion and the events.
#include "audio/output/Dac.h"

#include <emmintrin.h>

#include <cmath>
#include <cstring>
#include <new>

#include "audio/core/PlugInRegistry.h"
#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"
#include "audio/core/Utility.h"
#include "audio/core/Voice.h"
#include "audio/jobs/JobScheduler.h"
#include "audio/output/DacInternal.h"
#include "audio/plugins/MixPrimitives.h"
#include "compat/asound/Asound.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/thread/Futex.h"
#include "runtime/thread/Semaphore.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

std::atomic<int> Dac::sProcessingMode{0};
std::atomic<int> Dac::sOldProcessingMode{0};
std::atomic<bool> Dac::sDacActive{false};
std::atomic<bool> Dac::sJobOutstanding{false};
std::atomic<bool> Dac::sStartRequested{false};
std::atomic<uint8_t> Dac::sChannels{2};
uint32_t Dac::sCapModes[2] = {0, 0};
uint8_t Dac::sCapNumModes = 0;
float Dac::sCapSampleRates[1] = {0.0f};
uint8_t Dac::sCapNumSampleRates = 0;
bool Dac::sResamplingSupported = false;
bool Dac::sCapSampleRatesDetermined = false;
CpuLoadBalancer Dac::sCpuLoadBalancer;
const char* const Dac::sModeNames[6] = {"Mono", "Stereo", "Quad", "5.1", "7.1", "Dolby Pro Logic II"};
const uint8_t Dac::sDacModeToChannelMap[6] = {1, 2, 4, 6, 8, 2};
const uint32_t Dac::sPossibleModes[2] = {0, 1};

namespace DacDetail {
std::atomic<bool> gbManualThreads{false};
std::atomic<void (*)()> gAudioThreadStartHook{nullptr};
std::atomic<void (*)()> gAudioThreadEndHook{nullptr};
std::atomic<int> gExecuteToken{kExecuteTokenFree};
}  // namespace DacDetail

namespace {

using Qel::Jobs::JobParam;

}  // namespace

const PlugInModule Dac::sPlugInModule = {0, nullptr, &Dac::Process};
const ChannelMapPair Dac::sChannelMaps[] = {{kChannelMapStandard, 0}, {kChannelMapEnd, 0}};
constexpr uint8_t kIn = kParameterDirectionInput;
constexpr uint8_t kOut = kParameterDirectionOutput;
ParameterDescRunTime Dac::sParameterDescRunTime[] = {
    // Constructor parameters: CubicResampling, LowPassFilter.
    {kIn, kParameterTypeInt, 0, Param(0.0), 0.0, 1.0, 0},
    {kIn, kParameterTypeInt, 0, Param(0.0), 0.0, 1.0, 0},
    // Attributes: Mode, OutputSampleRate, Latency, Clip, Output.
    {kOut, kParameterTypeInt, 0, Param(3.0), 0.0, 5.0, 0},
    {kOut, kParameterTypeFloat, 7, Param(48000.0), 11025.0, 192000.0, 0},
    {kOut, kParameterTypeFloat, 5, Param(0.0), 0.0, 1.0, 0},
    {kIn, kParameterTypeBool, 0, Param(1.0), 0.0, 1.0, 0},
    {kOut, kParameterTypeInt, 0, Param(0.0), 0.0, 1.0, 0},
    // EventModeInfo: mode index, supported, name.
    {kIn, kParameterTypeInt, 0, Param(3.0), 0.0, 5.0, 0},
    {kOut, kParameterTypeBool, 0, Param(0.0), 0.0, 1.0, 0},
    {kOut, kParameterTypeString, 0, Param(0.0), 0.0, 0.0, 0},
    // EventSetMode: mode. EventStart: start mode. EventSetOutput: output.
    {kIn, kParameterTypeInt, 0, Param(3.0), 0.0, 5.0, 0},
    {kIn, kParameterTypeInt, 0, Param(0.0), 0.0, 1.0, 0},
    {kIn, kParameterTypeInt, 0, Param(0.0), 0.0, 1.0, 0},
};
const EventDescRunTime Dac::sEventDescRunTime[] = {{3, 0}, {1, 0}, {1, 0}, {0, 0}, {0, 0}, {1, 0}};
PlugInDescRunTime Dac::sPlugInDescRunTime = {"Dac",
                                             &Dac::GetSize,
                                             &Dac::CreateInstance,
                                             &sPlugInModule,
                                             sChannelMaps,
                                             sParameterDescRunTime,
                                             sEventDescRunTime,
                                             nullptr,
                                             0,
                                             nullptr,
                                             {},
                                             MakeId("Dac0"),
                                             kPlugInTypeOutput,
                                             2,
                                             Dac::kAttributeCount,
                                             6,
                                             0,
                                             0,
                                             0,
                                             0};

namespace {

constexpr uint32_t Align8(uint32_t n) {
    return (n + 7u) & ~7u;
}

uint32_t AlignTo(uint32_t n, uint32_t a) {
    return (n + a - 1u) / a * a;
}

constexpr uint32_t kInstanceFutexOffset = 0;  // relative to the area after the history buffer

uint32_t FutexBytes() {
    return Align8(static_cast<uint32_t>(sizeof(Qel::Thread::Futex)));
}

// The sample's integer part as a 64-bit value, saturated at the ends of the range (NaN is 0).
inline int64_t SaturatingToInt64(float v) {
    if (!(v == v)) return 0;
    if (v >= 9.2233720e18f) return INT64_MAX;
    if (v <= -9.2233720e18f) return INT64_MIN;
    return static_cast<int64_t>(v);
}

inline int16_t ToSample16(float v) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(SaturatingToInt64(v * 32767.0f))));
}

// Stereo, four frames per step: truncation to 32 bits, then the low 16 bits; a group with a lane outside the
// 32-bit range takes the scalar path, which saturates through 64 bits.
void InterleaveStereo(int16_t* out, const float* l, const float* r, int frames) {
    const __m128 scale = _mm_set1_ps(32767.0f);
    const __m128 high = _mm_set1_ps(2147483520.0f);
    const __m128 low = _mm_set1_ps(-2147483520.0f);
    int k = 0;
    for (; k + 4 <= frames; k += 4) {
        const __m128 a = _mm_mul_ps(_mm_loadu_ps(l + k), scale);
        const __m128 b = _mm_mul_ps(_mm_loadu_ps(r + k), scale);
        const __m128 inside = _mm_and_ps(_mm_and_ps(_mm_cmple_ps(a, high), _mm_cmpge_ps(a, low)),
                                         _mm_and_ps(_mm_cmple_ps(b, high), _mm_cmpge_ps(b, low)));
        if (_mm_movemask_ps(inside) != 0xF) {
            for (int j = k; j < k + 4; ++j) {
                out[2 * j] = ToSample16(l[j]);
                out[2 * j + 1] = ToSample16(r[j]);
            }
            continue;
        }
        __m128i ia = _mm_cvttps_epi32(a);
        __m128i ib = _mm_cvttps_epi32(b);
        ia = _mm_srai_epi32(_mm_slli_epi32(ia, 16), 16);
        ib = _mm_srai_epi32(_mm_slli_epi32(ib, 16), 16);
        const __m128i la = _mm_packs_epi32(ia, ia);
        const __m128i lb = _mm_packs_epi32(ib, ib);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * k), _mm_unpacklo_epi16(la, lb));
    }
    for (; k < frames; ++k) {
        out[2 * k] = ToSample16(l[k]);
        out[2 * k + 1] = ToSample16(r[k]);
    }
}

const uint8_t kOrder1[] = {0};
const uint8_t kOrder2[] = {0, 1};
const uint8_t kOrder4[] = {0, 1, 2, 3};
const uint8_t kOrder6[] = {0, 2, 1, 5, 3, 4};
const uint8_t kOrder8[] = {0, 2, 1, 7, 5, 6, 3, 4};

const uint8_t* OrderFor(int channels) {
    switch (channels) {
        case 1:
            return kOrder1;
        case 2:
            return kOrder2;
        case 4:
            return kOrder4;
        case 6:
            return kOrder6;
        case 8:
            return kOrder8;
        default:
            return nullptr;
    }
}

void ReportAsoundError(const char* line) {
    static constexpr char kErrorPrefix[] = "ERROR:  ";
    if (std::strncmp(line, kErrorPrefix, sizeof kErrorPrefix - 1) == 0)
        Qel::Log::Error("%s", line + sizeof kErrorPrefix - 1);
    else
        Qel::Log::Note("%s", line);
}

}  // namespace

void ReOrderQelAudioCoreToWaveImp(int16_t* out, const float* const* channels, int channelCount, int frames) {
    const uint8_t* order = OrderFor(channelCount);
    if (!order || frames <= 0) return;
    if (channelCount == 2) {
        InterleaveStereo(out, channels[0], channels[1], frames);
        return;
    }
    for (int k = 0; k < frames; ++k)
        for (int c = 0; c < channelCount; ++c) out[k * channelCount + c] = ToSample16(channels[order[c]][k]);
}

void ReOrderQelAudioCoreToWaveOptimizedImp(int16_t* out, const float* const* channels, int channelCount, int frames) {
    ReOrderQelAudioCoreToWaveImp(out, channels, channelCount, frames);
}

void ReOrderQelAudioCoreToWave(int16_t* out, const float* const* channels, int channelCount, int frames) {
    ReOrderQelAudioCoreToWaveImp(out, channels, channelCount, frames);
}

void ReOrderQelAudioCoreToWave(float* out, const float* const* channels, int channelCount, int frames) {
    const uint8_t* order = OrderFor(channelCount);
    if (!order || frames <= 0) return;
    if (channelCount == 1) {
        std::memcpy(out, channels[0], size_t(frames) * sizeof(float));
        return;
    }
    for (int k = 0; k < frames; ++k)
        for (int c = 0; c < channelCount; ++c) out[k * channelCount + c] = channels[order[c]][k];
}

void InstallOutputStage() {
    InstallStandardPlugIn(StandardPlugIn::kDac, &Dac::GetPlugInDescRunTime);
}

PlugInDescRunTime* Dac::GetPlugInDescRunTime() {
    return &sPlugInDescRunTime;
}

uint32_t Dac::GetSize(const PlugInConfig1*) {
    return Align8(sizeof(Dac)) + kHistoryBufferBytes + FutexBytes() +
           Align8(static_cast<uint32_t>(sizeof(Qel::Thread::Thread)));
}

Dac::Dac()
    : mSubmittedTime(0.0),
      mpMixerExecuteParams(nullptr),
      mpMixerExecuteReturns(nullptr),
      mbUseSystemJobs(false),
      mbUseWatchDogThread(false),
      mMixerSampleRate(0.0f),
      mNumProcessingStages(0),
      mResampleIncrement(0),
      mResamplePhase(0),
      mResampleRatio(1.0f),
      mbCubicResampling(0),
      mbLowPassFilter(0),
      mLowPassCutoff(0.0f),
      mbResampling(false),
      mbFilterAfterResampling(false),
      mHistoryBufferOffset(0),
      mHistoryLength(0),
      mInterpolatorLookAhead(0),
      mInterpolatorStart(0),
      mHistoryCount(0),
      mMinVoicesForOwnJobs(1),
      mbSilenced(false),
      mFrameTime(0.0f),
      mTargetMixAhead(0.0f),
      mMinimumMixAhead(0.0f),
      mWriteTime(0.0f),
      mNumWriteBuffers(1),
      mStartCount(0),
      mbSubmitThreadRunning(false),
      mpMixerMemory(nullptr),
      mpSampleBufferMemory(nullptr),
      mMaxMixJobs(1),
      mMixerMemoryStride(0),
      mSampleBufferStorageSize(0),
      mSampleBufferHeaderSize(0),
      mSampleBufferMemoryStride(0),
      mMixJobCapacity(0),
      mNumMixJobs(0),
      mbUseMultipleMixJobs(false),
      mpSubmitThread(nullptr),
      mpPcmHandle(nullptr),
      mbResetOutput(false),
      mbFadeInPending(false),
      mbOutputChanged(false),
      mVirtualClock(Qel::StdC::Stopwatch::kUnitStopwatchCycles, false),
      mVirtualFramesSubmitted(0.0),
      mWriteSamples(0),
      mpHardwareSignal(nullptr),
      mLowPassCoefficients{0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
      mDacProcessOutputBufferSize(0),
      mpDacProcessOutputBuffer(nullptr),
      mpOutputBuffers(nullptr),
      mpOutputLock(nullptr),
      mOutputBufferMemorySize(0),
      mpOutputBufferMemory(nullptr),
      mOutputBufferFrames(0),
      mDacProcessReadPos(0),
      mDacProcessFrames(0),
      mDacProcessCapacity(0),
      mOutputFrameCount(0),
      mOutputReadPos(0),
      mOutputWritePos(0),
      mpExternalMemory(nullptr),
      mpPreMixJobs(nullptr),
      mpPostMixJobs(nullptr),
      mpLastJob(nullptr),
      mpPreMixIndex(nullptr),
      mpPostMixIndex(nullptr),
      mFramesCompleted(0),
      mpScheduledFrames(nullptr),
      mpAudioThreadBlock(nullptr),
      mpMixJobMemory(nullptr),
      mbSubmitThreadStarted(false),
      mbManualSubmitStarted(false),
      mbDeviceOpen(false),
      mFramesWritten(0),
      mUnderruns(0),
      mbRingPrimed(false),
      mVirtualFramesDrained(0.0),
      mSelectedOutput(0) {}

Dac::~Dac() = default;

void Dac::SetManualThreads(bool manual) {
    DacDetail::gbManualThreads.store(manual);
}

void Dac::SetAudioThreadStartHook(void (*hook)()) {
    DacDetail::gAudioThreadStartHook.store(hook);
}

void Dac::SetAudioThreadEndHook(void (*hook)()) {
    DacDetail::gAudioThreadEndHook.store(hook);
}

void Dac::DetermineOutputSampleRates() {
    if (sCapSampleRatesDetermined) return;
    const float* rates;
    int count;
    bool resampling;
    GetDacOutputSampleRates(&rates, &count, &resampling);
    sCapSampleRates[0] = rates[0];
    sCapNumSampleRates = 1;
    sResamplingSupported = resampling;
    sCapSampleRatesDetermined = true;
}

void Dac::GetOutputSampleRates(const float** ppRates, int* pCount, bool* pbResamplingSupported) {
    DetermineOutputSampleRates();
    *ppRates = sCapSampleRates;
    *pCount = sCapNumSampleRates;
    *pbResamplingSupported = sResamplingSupported;
}

bool Dac::CreateInstance(PlugIn* memory, const Param* params) {
    Dac* d = InitializeWith(PlugInMemory<Dac>(memory), &Dac::mAttributes, nullptr, nullptr);
    System* s = d->GetSystem();
    Qel::Asound::SetErrorReporter(&ReportAsoundError);

    Param defaults[2];
    if (!params) {
        InitConstructorParams(s, &sPlugInDescRunTime, defaults);
        params = defaults;
    }
    d->mbCubicResampling = params[0].GetInt();
    d->mbLowPassFilter = params[1].GetInt();

    sProcessingMode.store(kModeStopped);
    sOldProcessingMode.store(kModeStopped);
    s->SetDac(d);

    d->mbUseMultipleMixJobs = s->GetUseMultipleMixJobs();
    d->mMinVoicesForOwnJobs = s->GetProcessingStageMinVoicesForOwnJobs();
    d->mMixerSampleRate = s->GetMixerSampleRate();
    // A stage is split into at most this many jobs; 0 would leave no mixer slot at all.
    d->mMaxMixJobs = s->GetProcessingStageMaxMixJobs() ? s->GetProcessingStageMaxMixJobs() : 1u;
    d->mbUseSystemJobs = s->GetUseSystemJobs();
    d->mbUseWatchDogThread = s->GetUseWatchDogThread();
    d->mFrameTime = 256.0f / d->mMixerSampleRate;

    // Instance memory: the history buffer, the output lock and the submit thread's object.
    char* base = reinterpret_cast<char*>(d);
    d->mHistoryBufferOffset = static_cast<uint16_t>(Align8(sizeof(Dac)));
    char* after = base + d->mHistoryBufferOffset + kHistoryBufferBytes;
    d->mpOutputLock = new (after + kInstanceFutexOffset) Qel::Thread::Futex();
    d->mpSubmitThread = new (after + FutexBytes()) Qel::Thread::Thread();
    d->mpAudioThreadBlock = AudioThreadBlock::Create(s->GetAllocator());
    if (!d->mpAudioThreadBlock) {
        Qel::Log::Error("audio output: no memory for the output threads' objects");
        return false;
    }
    d->mpHardwareSignal = &d->mpAudioThreadBlock->mSignal;

    // External data: the job handle rings, the last-job handle and three counters.
    const uint32_t handle = Align8(static_cast<uint32_t>(sizeof(Qel::Jobs::JobInstanceHandle)));
    const uint32_t externalBytes = (2 * kHandleRing + 1) * handle + 3 * sizeof(uint32_t);
    d->mpExternalMemory =
        s->GetAllocator()->Alloc(externalBytes, "Qel::Audio::Core::Dac External Data Memory", 1, 16, 0);
    if (!d->mpExternalMemory) {
        Qel::Log::Error("audio output: no memory for the Dac's job handles (%u bytes)", externalBytes);
        return false;
    }
    std::memset(d->mpExternalMemory, 0, externalBytes);
    char* e = static_cast<char*>(d->mpExternalMemory);
    d->mpPreMixJobs = reinterpret_cast<Qel::Jobs::JobInstanceHandle*>(e);
    d->mpPostMixJobs = reinterpret_cast<Qel::Jobs::JobInstanceHandle*>(e + kHandleRing * handle);
    d->mpLastJob = reinterpret_cast<Qel::Jobs::JobInstanceHandle*>(e + 2 * kHandleRing * handle);
    for (int i = 0; i < kHandleRing; ++i) {
        new (&d->mpPreMixJobs[i]) Qel::Jobs::JobInstanceHandle();
        new (&d->mpPostMixJobs[i]) Qel::Jobs::JobInstanceHandle();
    }
    new (d->mpLastJob) Qel::Jobs::JobInstanceHandle();
    uint32_t* words = reinterpret_cast<uint32_t*>(e + (2 * kHandleRing + 1) * handle);
    d->mpPreMixIndex = words;
    d->mpPostMixIndex = words + 1;
    d->mpScheduledFrames = reinterpret_cast<int*>(words + 2);

    sCpuLoadBalancer.~CpuLoadBalancer();
    new (&sCpuLoadBalancer) CpuLoadBalancer();
    sCpuLoadBalancer.Init(s);

    // Mixer memory: one mixer object and its three sample buffers per mix-job slot. The mixer object keeps its
    // scratch 128-byte aligned, so the areas are aligned to that.
    d->mMixerMemoryStride = AlignTo(static_cast<uint32_t>(sizeof(Mixer)), 128);
    d->mSampleBufferStorageSize = Mixer::SampleBlockSize(s->GetMaxChannels());
    d->mSampleBufferHeaderSize = Mixer::HeaderBlockSize();
    d->mSampleBufferMemoryStride = AlignTo(3 * d->mSampleBufferStorageSize + 3 * d->mSampleBufferHeaderSize, 128);
    const uint32_t mixerBytes = d->mMaxMixJobs * (d->mMixerMemoryStride + d->mSampleBufferMemoryStride);
    d->mpMixerMemory = static_cast<char*>(
        s->GetAllocator()->Alloc(mixerBytes, "Qel::Audio::Core::Mixer::Mixer and SampleBuffer Memory", 1, 128, 0));
    if (!d->mpMixerMemory) {
        Qel::Log::Error("audio output: no memory for the mixer (%u bytes)", mixerBytes);
        return false;
    }
    std::memset(d->mpMixerMemory, 0, mixerBytes);
    d->mpSampleBufferMemory = d->mpMixerMemory + d->mMaxMixJobs * d->mMixerMemoryStride;

    sStartRequested.store(false);
    sCapNumModes = 0;
    DetermineOutputSampleRates();
    d->mLowPassCutoff = 0.0f;
    d->SetOutputSampleRate(d->mMixerSampleRate);
    const float outputRate = d->mAttributes[kOutputSampleRate].GetFloat();
    d->mDacProcessCapacity = static_cast<uint32_t>(std::ceil(outputRate / d->mMixerSampleRate)) *
                                 static_cast<uint32_t>(Mixer::kFrameSamples) +
                             8;

    // The device's write size decides the ring and the mix-ahead.
    uint32_t framesPerWrite = kVirtualBlockFrames;
    Qel::Asound::snd_pcm_t* probe = nullptr;
    if (Qel::Asound::snd_pcm_open_name(&probe, Qel::Asound::kPreferredDeviceName, Qel::Asound::SND_PCM_OPEN_PLAYBACK) >=
        0) {
        Qel::Asound::snd_pcm_channel_info_t info;
        std::memset(&info, 0, sizeof(info));
        info.channel = Qel::Asound::SND_PCM_CHANNEL_PLAYBACK;
        if (Qel::Asound::snd_pcm_channel_info(probe, &info) >= 0 && info.max_fragment_size > 0)
            framesPerWrite = static_cast<uint32_t>(info.max_fragment_size / 2);
        Qel::Asound::snd_pcm_close(probe);
    }
    if (framesPerWrite > kVirtualBlockFrames) framesPerWrite = kVirtualBlockFrames;
    d->mWriteTime = static_cast<float>(framesPerWrite) / outputRate;
    d->mTargetMixAhead = s->GetTargetMixAhead() - d->mWriteTime;
    d->mMinimumMixAhead = s->GetMinimumMixAhead() - d->mWriteTime;
    d->mNumWriteBuffers = 1;
    d->GetOutputBufferSize(s);

    if (d->mbUseSystemJobs) {
        d->mStartCount = 0;
        d->mSubmittedTime = 0.0;
        d->mFramesCompleted = 0;
        *d->mpPreMixIndex = 0;
        *d->mpPostMixIndex = 0;
        *d->mpScheduledFrames = 0;
    }
    d->mbSilenced = false;
    d->mMixJobCapacity = 0;
    d->mNumMixJobs = 0;
    sJobOutstanding.store(false);
    d->mbSubmitThreadRunning.store(false);
    d->mNumProcessingStages = 0;

    Qel::Jobs::JobScheduler* scheduler = s->GetMixerJobScheduler();
    if (!scheduler) {
        Qel::Log::Error("audio output: the System has no mixer job scheduler");
        return false;
    }
    const JobParam none[4] = {0, 0, 0, 0};
    *d->mpLastJob = scheduler->Add(gNullJobEntryPoint, none);
    d->InitMixJobEntryPoint();
    if (d->mbUseSystemJobs) {
        InitPreMixJobEntryPoint();
        InitPostMixJobEntryPoint();
    }
    // The mix-job records exist from the start: a frame is never mixed without them.
    if (!d->SetupJobsMemory(1)) return false;

    // The process output buffer is sized for the stereo output the device starts in; the threads start last, so
    // that nothing fails once they run.
    sChannels.store(2);
    d->mDacProcessOutputBufferSize = d->mDacProcessCapacity * sChannels.load() * 2;
    d->mpDacProcessOutputBuffer = static_cast<int16_t*>(s->GetAllocator()->Alloc(
        d->mDacProcessOutputBufferSize, "Qel::Audio::Core::Dac::mpDacProcessOutputBuffer", 1, 32, 0));
    if (!d->mpDacProcessOutputBuffer) {
        Qel::Log::Error("audio output: no memory for the converted frame (%u bytes)", d->mDacProcessOutputBufferSize);
        return false;
    }
    d->ResetDacProcessOutputBuffer();
    return d->PlatformAudioInit(s);
}

void Dac::SetOutputSampleRate(float wanted) {
    float chosen = 0.0f;
    for (int i = 0; i < sCapNumSampleRates && chosen == 0.0f; ++i)
        if (sCapSampleRates[i] == wanted) chosen = wanted;
    if (chosen == 0.0f) {
        if (sResamplingSupported) {
            for (int i = 0; i < sCapNumSampleRates && chosen == 0.0f; ++i) {
                const float q = sCapSampleRates[i] / wanted;
                if (q <= std::floor(q)) chosen = sCapSampleRates[i];
            }
            for (int i = 0; i < sCapNumSampleRates && chosen == 0.0f; ++i)
                if (sCapSampleRates[i] >= wanted) chosen = sCapSampleRates[i];
        }
        if (chosen <= 0.0f) chosen = sCapSampleRates[sCapNumSampleRates - 1];
    }
    mAttributes[kOutputSampleRate].SetFloat(chosen);
    SetResamplingParameters();
}

void Dac::SetResamplingParameters() {
    const float outputRate = mAttributes[kOutputSampleRate].GetFloat();
    if (outputRate == mMixerSampleRate) {
        mResampleRatio = 1.0f;
        SetDecay(0.0f);
        SetLatency(0.0f);
        mbResampling = false;
        return;
    }
    mResampleRatio = mMixerSampleRate / outputRate;
    mResampleIncrement = Qel::Audio::Core::GetResampleIncrement(mResampleRatio, nullptr);
    mResamplePhase = 0;
    if (mbCubicResampling) {
        mHistoryLength = 8;
        mInterpolatorLookAhead = 4;
        mInterpolatorStart = 1;
    } else {
        mHistoryLength = 6;
        mInterpolatorLookAhead = 2;
        mInterpolatorStart = 0;
    }
    mHistoryCount = mInterpolatorStart;
    std::memset(GetHistoryBuffer(), 0, kHistoryBufferBytes);
    float decay = mHistoryLength;
    if (mbLowPassFilter) {
        float cutoff;
        bool after;
        GetFilterParams(mMixerSampleRate, outputRate, 1.0f, &cutoff, &after, 192000.0f);
        mbFilterAfterResampling = after;
        if (cutoff != mLowPassCutoff) {
            Iir2::CalculateLowPassFilterCoefficients(&mLowPassCoefficients, cutoff);
            mLowPassCutoff = cutoff;
        }
        decay += Iir2::GetLowHighPassFilterDecay();
    }
    SetDecay(decay);
    SetLatency(mHistoryLength);
    mbResampling = true;
}

void Dac::RampOutput(float* frames, int count, bool bFadeIn) const {
    const int channels = sChannels.load();
    for (int i = 0; i < count; ++i) {
        const float g = bFadeIn ? static_cast<float>(i) / count : static_cast<float>(count - i) / count;
        for (int c = 0; c < channels; ++c) frames[i * channels + c] *= g;
    }
}

int Dac::GetSilencedState() {
    const bool silenced = GetVoice()->IsVoiceSilenced();
    if (silenced) {
        if (mbSilenced) return kStillSilenced;
        mbSilenced = true;
        return kJustSilenced;
    }
    if (!mbSilenced) return kNotSilenced;
    mbSilenced = false;
    return kJustUnsilenced;
}

void Dac::SilencedProcessing(Mixer* mixer, int state) {
    const unsigned channels = GetInputChannels();
    SampleBuffer* src = mixer->GetSrcSampleBuffer();
    SampleBuffer* dst = mixer->GetDstSampleBuffer();
    for (unsigned c = 0; c < channels; ++c) {
        float* out = dst->LockChannel(c);
        if (state == kStillSilenced) {
            std::memset(out, 0, Mixer::kFrameSamples * sizeof(float));
        } else {
            const float start = state == kJustSilenced ? 1.0f : 0.0f;
            const float step = (state == kJustSilenced ? -1.0f : 1.0f) / kRampSamples;
            CopyWithGainRamp(out, src->LockChannel(c), start, step, Mixer::kFrameSamples);
        }
    }
    mixer->SwapBuffers();
}

void Dac::ReChannel(Mixer* mixer, unsigned inputs, unsigned outputs) {
    SampleBuffer* src = mixer->GetSrcSampleBuffer();
    SampleBuffer* dst = mixer->GetDstSampleBuffer();
    const float* in[8];
    float* out[8];
    for (unsigned c = 0; c < inputs && c < 8; ++c) in[c] = src->LockChannel(c);
    for (unsigned c = 0; c < outputs && c < 8; ++c) out[c] = dst->LockChannel(c);
    if (inputs < outputs)
        ReChannelGainWrite(out, in, 1.0f, outputs, inputs, Mixer::kFrameSamples);
    else
        SpeakerFoldDown(out, in, inputs, outputs);
    mixer->SwapBuffers();
}

int Dac::Resample(Mixer* mixer, float** out, StackMemoryHandle* scratch, SampleBuffer* source, unsigned channels) {
    for (unsigned c = 0; c < channels; ++c) out[c] = source->LockChannel(c);
    if (!mbResampling) return Mixer::kFrameSamples;
    StackAllocator* stack = mixer->GetStackAllocator();
    const int bytes = static_cast<int>(channels * mDacProcessCapacity * sizeof(float));
    if (!stack->Alloc(scratch, bytes)) return 0;
    StackMemoryHandle work;
    if (!stack->Alloc(&work, static_cast<int>((mHistoryLength + Mixer::kFrameSamples) * sizeof(float)))) {
        stack->Free(scratch);
        scratch->AvertWarning();
        return 0;
    }
    const int n = GetOutputSamples(mHistoryCount + Mixer::kFrameSamples, mInterpolatorLookAhead, mResamplePhase,
                                   mResampleIncrement);
    const int produced = n > static_cast<int>(mDacProcessCapacity) ? static_cast<int>(mDacProcessCapacity) : n;
    float* block = static_cast<float*>(scratch->Get());
    float* history = GetHistoryBuffer();
    uint8_t historyCount = mHistoryCount;
    uint32_t phase = mResamplePhase;
    for (unsigned c = 0; c < channels; ++c) {
        float* o = block + c * mDacProcessCapacity;
        // Every channel starts from the same history count and phase; the last one commits them.
        uint8_t hc = mHistoryCount;
        uint32_t ph = mResamplePhase;
        ResampleChannel(out[c], o, static_cast<float*>(work.Get()), history, 0, 1, Mixer::kFrameSamples, produced,
                        mHistoryLength, hc, mInterpolatorStart, mResampleIncrement, ph, mbCubicResampling == 0);
        // ResampleChannel reads the history of channel index 0 of the pointer it is given.
        history += mHistoryLength;
        historyCount = hc;
        phase = ph;
        out[c] = o;
    }
    mHistoryCount = historyCount;
    mResamplePhase = phase;
    stack->Free(&work);
    return produced;
}

int Dac::Process(PlugIn* p, Mixer* mixer, bool) {
    Dac* d = static_cast<Dac*>(p);
    if (sProcessingMode.load() != kModeRealTime) return 1;
    const int silenced = d->GetSilencedState();
    if (silenced != kNotSilenced) d->SilencedProcessing(mixer, silenced);
    const unsigned channels = sChannels.load();
    const unsigned inputs = d->GetInputChannels();
    if (inputs != channels) d->ReChannel(mixer, inputs, channels);
    const bool filter = d->mbResampling && d->mbLowPassFilter == 1;
    if (filter && !d->mbFilterAfterResampling)
        ApplyLPF(mixer, channels, d->mLowPassState, &d->mLowPassCoefficients, Mixer::kFrameSamples);

    float* out[8];
    StackMemoryHandle scratch;
    SampleBuffer* source = mixer->GetSrcSampleBuffer();
    const int n = d->Resample(mixer, out, &scratch, source, channels);

    StackMemoryHandle filtered;
    StackAllocator* stack = mixer->GetStackAllocator();
    if (filter && d->mbFilterAfterResampling && n > 0 &&
        stack->Alloc(&filtered, static_cast<int>(d->mDacProcessCapacity * channels * sizeof(float)))) {
        float* block = static_cast<float*>(filtered.Get());
        for (unsigned c = 0; c < channels && c < 2; ++c) {
            float* o = block + c * d->mDacProcessCapacity;
            d->mLowPassState[c].Filter(o, out[c], d->mLowPassCoefficients, n);
            out[c] = o;
        }
    }
    if (d->mAttributes[kClip].GetBool())
        for (unsigned c = 0; c < channels; ++c) ClipFloats(out[c], -1.0f, 1.0f, n);
    ReOrderQelAudioCoreToWave(d->mpDacProcessOutputBuffer, out, static_cast<int>(channels), n);
    for (unsigned c = 0; c < channels; ++c) source->UnlockChannel(c);
    if (filtered.Get()) stack->Free(&filtered);
    if (scratch.Get()) stack->Free(&scratch);
    d->mDacProcessFrames = static_cast<uint32_t>(n);
    d->mDacProcessReadPos = 0;
    return 1;
}

void Dac::EventEvent(unsigned event, Param* params) {
    System* s = GetSystem();
    switch (event) {
        case kEventModeInfo: {
            const int mode = params[0].GetInt();
            bool supported = false;
            if (mode >= 0 && mode < 6) {
                for (unsigned i = 0; i < sCapNumModes; ++i) supported = supported || sCapModes[i] == uint32_t(mode);
                params[2].SetPString(sModeNames[mode]);
            } else {
                params[2].SetPString(nullptr);
            }
            params[1].SetBool(supported);
            break;
        }
        case kEventSetMode:
            s->SetParamHandler(&SetModeHandler, this, 1, params);
            break;
        case kEventStart:
            s->SetParamHandler(&Start2Handler, this, 1, params);
            break;
        case kEventStop:
            s->SetHandler(&StopHandler, this);
            break;
        case kEventMixFrame:
            OfflineNonSysJobsModeMixFrame();
            break;
        case kEventSetOutput:
            s->SetParamHandler(&SetOutputHandler, this, 1, params);
            break;
        default:
            break;
    }
}

uint32_t Dac::SetModeHandler(void* record) {
    Dac* d;
    Param* p;
    const uint32_t size = System::GetParamHandler(record, d, 1, p);
    if (sProcessingMode.load() != kModeStopped) return size;
    const int mode = p[0].GetInt();
    if (mode == 0 || mode == 1) {
        d->mAttributes[kMode].SetInt(mode);
        const uint8_t channels = sDacModeToChannelMap[mode];
        // The device is configured for the channel count: a change reopens it.
        if (sChannels.exchange(channels) != channels) d->mbOutputChanged.store(true);
    }
    std::memset(d->GetHistoryBuffer(), 0, kHistoryBufferBytes);
    return size;
}

uint32_t Dac::Start2Handler(void* record) {
    Dac* d;
    Param* p;
    const uint32_t size = System::GetParamHandler(record, d, 1, p);
    if (sProcessingMode.load() != kModeStopped) return size;
    d->StartImmediate(p[0].GetInt());
    sCpuLoadBalancer.Reset();
    sCpuLoadBalancer.ResumeOverheadCounting();
    return size;
}

uint32_t Dac::StopHandler(void* record) {
    Dac* d = static_cast<Dac*>(static_cast<CommandHeader*>(record)->mpTarget);
    if (sProcessingMode.load() != kModeStopped) {
        d->StopImmediate();
        sCpuLoadBalancer.Balance();
    }
    return CommandSize(sizeof(CommandHeader));
}

uint32_t Dac::SetOutputHandler(void* record) {
    Dac* d;
    Param* p;
    const uint32_t size = System::GetParamHandler(record, d, 1, p);
    const int output = p[0].GetInt();
    if (output != d->mAttributes[kOutput].GetInt()) {
        d->mAttributes[kOutput].SetInt(output);
        d->mSelectedOutput.store(output);
        d->mbOutputChanged.store(true);
    }
    return size;
}

void Dac::ReleaseEvent() {
    System* s = GetSystem();
    sDacActive.store(false);
    if (mpAudioThreadBlock) mpAudioThreadBlock->mbActive.store(false);
    if (mpOutputLock) StopImmediate();
    // The submit thread reads the ring and posts the wake-up: it ends before either goes.
    if (mbSubmitThreadStarted) {
        mbSubmitThreadRunning.store(false);
        mpSubmitThread->WaitForEnd();
        mbSubmitThreadStarted = false;
    }
    CloseDevice();
    mbSubmitThreadRunning.store(false);
    Allocator::ICoreAllocator* a = s->GetAllocator();
    if (mpMixJobMemory) a->Free(mpMixJobMemory, 0);
    mpMixJobMemory = nullptr;
    mpMixerExecuteParams = nullptr;
    mpMixerExecuteReturns = nullptr;
    mMixJobCapacity = 0;
    if (mpMixerMemory) a->Free(mpMixerMemory, 0);
    mpMixerMemory = nullptr;
    mpSampleBufferMemory = nullptr;
    if (mpExternalMemory) {
        for (int i = 0; i < kHandleRing; ++i) {
            mpPreMixJobs[i].~JobInstanceHandle();
            mpPostMixJobs[i].~JobInstanceHandle();
        }
        mpLastJob->~JobInstanceHandle();
        a->Free(mpExternalMemory, 0);
    }
    mpExternalMemory = nullptr;
    mpPreMixJobs = mpPostMixJobs = mpLastJob = nullptr;
    mpPreMixIndex = mpPostMixIndex = nullptr;
    mpScheduledFrames = nullptr;
    if (mpDacProcessOutputBuffer) a->Free(mpDacProcessOutputBuffer, 0);
    mpDacProcessOutputBuffer = nullptr;
    AudioThreadBlock* block = mpAudioThreadBlock;
    mpAudioThreadBlock = nullptr;
    mpHardwareSignal = nullptr;
    const bool audioThread = block && block->mbStarted;
    // An audio thread waiting for the device wakes, sees the Dac gone and ends.
    if (block) block->mSignal.Post(2);
    if (mpOutputBufferMemory) a->Free(mpOutputBufferMemory, 0);
    mpOutputBufferMemory = nullptr;
    mpOutputBuffers = nullptr;
    const uint32_t none = 0;
    s->SetQelAudioCoreThreadId(&none);
    if (mpOutputLock) mpOutputLock->~Futex();
    mpOutputLock = nullptr;
    if (mpSubmitThread) mpSubmitThread->~Thread();
    mpSubmitThread = nullptr;
    if (block) AudioThreadBlock::Release(block);
    // Without an audio thread to clear it on its way out, the System's pointer is cleared here.
    if (!audioThread && s->GetDac() == static_cast<OutputStage*>(this)) s->SetDac(nullptr);
}

}  // namespace Qel::Audio::Core
