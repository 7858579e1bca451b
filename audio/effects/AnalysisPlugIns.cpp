/*
 * Holds two analysis plug-ins: one estimates tempo, beat phase and meter, the other measures RMS
 * and peak levels. BeatDetect::Process makes one onset value per hop; every mQuarter hops it
 * snapshots the ring of values, and RunStages works through that snapshot over later blocks, each
 * stage building on mpWork, mpAutoCorr and mTau as left before. Its audio leaves delayed by mDelay
 * blocks, while VuMeter leaves the audio alone. In both, GetSize and CreateInstance must derive
 * the same table sizes, since the tables lie directly behind the object.
 */
#include "audio/effects/AnalysisPlugIns.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "audio/core/Mixer.h"
#include "audio/core/System.h"
#include "audio/core/Utility.h"
#include "audio/plugins/MixPrimitives.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

namespace {

constexpr float kE = 2.7182817f;

constexpr ParameterDescRunTime OutParam(ParameterType type, uint8_t unit, double defaultValue, double minimum,
                                        double maximum) {
    return {kParameterDirectionOutput, type, unit, Param(defaultValue), minimum, maximum, 0};
}

// BeatDetect.

constexpr const char* kBeatTag = "Beat Detector External Memory Buffers";
const PlugInModule kBeaModule = {0, nullptr, &BeatDetect::Process};
// The first three entries are constructor parameters and the other seven are attributes counted
// from 0, so tempo is attribute 0, smoothing time 5 and silence time 6. Reordering the rows breaks
// the fixed indices in Process and WriteOutputs.
ParameterDescRunTime sBeaParams[] = {
    TypedParam(kParameterTypeInt, 0, 1, 0, 1),          // analysis length: 0 for 256 onset values, 1 for 512
    TypedParam(kParameterTypeInt, 0, 0, 0, 1),          // predictive mode
    TypedParam(kParameterTypeInt32, 0, 400, 40, 1000),  // highest tempo searched, BPM
    OutParam(kParameterTypeFloat, 11, 120, 0, 1200),    // tempo
    OutParam(kParameterTypeFloat, 5, 0.5, 0, 10),       // time until the next beat, s
    OutParam(kParameterTypeFloat, 0, 0, 0, 1),          // confidence
    OutParam(kParameterTypeInt32, 0, 2, 2, 3),          // meter
    OutParam(kParameterTypeFloat, 0, 0, 0, 1),          // meter confidence
    FloatParam(5, 4.0, 0.75, 10),                       // smoothing time of confidence and meter, s
    FloatParam(5, 0.03, 0, 10),                         // silence time, s
};
PlugInDescRunTime sBeaDesc = EffectDesc("BeatDetect", &BeatDetect::GetSize, &BeatDetect::CreateInstance, &kBeaModule,
                                        kSameChannelsMap, sBeaParams, nullptr, MakeId("Bea0"), 3, 7, 0);

uint32_t BeaFixedPart() {
    return static_cast<uint32_t>(AlignUp<size_t>(sizeof(BeatDetect), 16));
}

// The four tables behind the fixed part for an analysis length: offsets of the general, context-dependent and
// alignment weights and the unbiasing coefficients, and the total size.
struct BeaLayout {
    uint32_t gen, cd, align, unbias, size;
};
// Each call grows size and returns where its table starts. For L = 512 the tables take 512, 512,
// 1024 and 2048 bytes, 4096 in all. GetSize and InitializeParameters both rely on this one
// function, so size and offsets cannot drift apart.
BeaLayout BeaTables(uint32_t L) {
    size_t size = BeaFixedPart();
    BeaLayout l{};
    l.gen = uint32_t(LinearAllocAddSize(size, L / 4 * sizeof(float), 16));
    l.cd = uint32_t(LinearAllocAddSize(size, L / 4 * sizeof(float), 16));
    l.align = uint32_t(LinearAllocAddSize(size, L / 2 * sizeof(float), 16));
    l.unbias = uint32_t(LinearAllocAddSize(size, L * sizeof(float), 16));
    l.size = uint32_t(size);
    return l;
}

// Rounds down: 1024 gives 10, and so does 1026, which InitFFTs depends on.
int Log2(uint32_t v) {
    int n = 0;
    while ((1u << (n + 1)) <= v) ++n;
    return n;
}

// |a - b| formed in 32 bits, its magnitude taken in single precision.
uint32_t Distance(int32_t d) {
    return static_cast<uint32_t>(std::fabs(static_cast<float>(d)));
}

// VuMeter.

const PlugInModule kVuModule = {0, nullptr, &VuMeter::Process};
const EventDescRunTime kVuEvents[] = {{0, 0}};
ParameterDescRunTime sVuParams[] = {
    FloatParam(0, 1.0, 1.0, 100.0),    // efficiency
    FloatParam(6, 30.0, 1.0, 1000.0),  // measuring window, ms
#define QV_VU_LEVEL OutParam(kParameterTypeFloat, 1, 0, 0, 100000)
    QV_VU_LEVEL,
    QV_VU_LEVEL,
    QV_VU_LEVEL,
    QV_VU_LEVEL,
    QV_VU_LEVEL,
    QV_VU_LEVEL,
    QV_VU_LEVEL,
    QV_VU_LEVEL,
    QV_VU_LEVEL,
    QV_VU_LEVEL,
    QV_VU_LEVEL,
    QV_VU_LEVEL,
    QV_VU_LEVEL,
    QV_VU_LEVEL,
    QV_VU_LEVEL,
    QV_VU_LEVEL,
    QV_VU_LEVEL,
    QV_VU_LEVEL,
    QV_VU_LEVEL,
    QV_VU_LEVEL,
    QV_VU_LEVEL,
    QV_VU_LEVEL,
    QV_VU_LEVEL,
    QV_VU_LEVEL,
#undef QV_VU_LEVEL
};
PlugInDescRunTime sVuDesc = [] {
    PlugInDescRunTime d = EffectDesc("VuMeter", &VuMeter::GetSize, &VuMeter::CreateInstance, &kVuModule,
                                     kSameChannelsMap, sVuParams, nullptr, MakeId("VuM0"), 2, 24, 0);
    d.mpEvents = kVuEvents;
    d.mNumEvents = 1;
    return d;
}();

// Meter slot of each channel, by channel count; -1: that count writes nothing.
int VuSlot(unsigned channels, unsigned c) {
    // The slot picks the attributes that UpdateAttributes writes. A mono meter uses slot 1, so its
    // RMS, peak and held peak are attributes 1, 7 and 13; stereo uses slots 0 and 2.
    static const int8_t k1[] = {1}, k2[] = {0, 2}, k4[] = {0, 2, 3, 4}, k6[] = {0, 1, 2, 3, 4, 5},
                        k8[] = {0, 1, 2, 3, 4, 6, 7, 5};
    switch (channels) {
        case 1:
            return k1[c];
        case 2:
            return k2[c];
        case 4:
            return k4[c];
        case 6:
            return k6[c];
        case 8:
            return k8[c];
        default:
            return -1;
    }
}

uint32_t VuFixedPart() {
    return static_cast<uint32_t>(AlignUp<size_t>(sizeof(VuMeter), 8));
}

// GetSize runs before there is an instance to ask for its System, so the rate comes from the
// global one, or is taken as 48000 when none exists.
float SystemRate() {
    System* s = System::GetInstance();
    return s ? s->GetMixerSampleRate() : 48000.0f;
}

}  // namespace

// BeatDetect: set-up.

PlugInDescRunTime* BeatDetect::GetPlugInDescRunTime() {
    return &sBeaDesc;
}

uint32_t BeatDetect::GetSize(const PlugInConfig1* config) {
    // Without parameters the long analysis is assumed, which matches the parameter's default of 1.
    int32_t length = 1;
    if (config && config->mpParams) length = config->mpParams[0].GetInt();
    return BeaTables(length != 0 ? 512 : 256).size;
}

bool BeatDetect::CreateInstance(PlugIn* memory, const Param* params) {
    auto* b = InitializeWith(PlugInMemory<BeatDetect>(memory), &BeatDetect::mAttributes, nullptr, nullptr);
    Param ctor[3];
    ReadConstructorParams(b, params, ctor, 3);
    // GetSize sized the tables from the raw value: any non-zero value is the long analysis.
    const int32_t rawLength = params ? params[0].GetInt() : ctor[0].GetInt();
    b->mAnalysisLength = rawLength != 0 ? 512 : 256;
    b->mPredictive = static_cast<uint8_t>(ctor[1].GetInt() & 0xFF);
    b->mHighestTempo = static_cast<uint32_t>(ctor[2].GetInt());
    // The order matters: the lengths set here size the buffers, the window needs its buffer, and
    // the general weights need mMinLag.
    b->InitializeParameters(b->GetSystem());
    if (!b->AllocateBuffers()) return false;
    b->CreateHanningWindowArray();
    if (!b->InitFFTs()) return false;
    b->PopulateGenStateBeatPeriodWeightArray();
    b->PopulateAutoCorrUnbiasingCoeffsArray();
    // mDelay counts blocks of 256 samples. The same figure serves as decay because that much input
    // is still inside when the source ends.
    b->SetLatency(float(b->mDelay) * 256.0f);
    b->SetDecay(float(b->mDelay) * 256.0f);
    b->mGuard.Init(b);
    return true;
}

void BeatDetect::InitializeParameters(System* system) {
    const float fs = system->GetMixerSampleRate();
    mSampleRate = fs;
    // Keeps a hop near 10 ms at the usual rates. At 48000 Hz it is 512 samples or 10.67 ms, with a
    // 1024-sample frame and 513 bins; at 22050 Hz it is 256 samples or 11.6 ms.
    mHop = fs > 36000.0f ? 512 : (fs > 16000.0f ? 256 : (fs > 8000.0f ? 128 : 64));
    mFftLength = 2 * mHop;
    mBins = mHop + 1;
    // Input is gathered in steps of at most one block: a 512 hop needs two blocks, while a 128 hop
    // is completed twice within one.
    mStepSize = std::min<uint32_t>(mHop, 256);
    mMultiHop = mHop > 256 ? 1 : 0;
    mHopDuration = float(mHop) / fs;
    mBlockDuration = 256.0f / fs;
    mHopsPerBlock = float(mHop) / 256.0f;
    const uint32_t L = mAnalysisLength;
    mQuarter = L / 4;
    // The 8 spare ring values plus the 8 mirrored ones in the work buffer give the 17-value mean
    // its margin: the last window starts at L - 1 and ends at L + 15.
    mRingLength = L + 8;
    mWorkLength = L + 16;
    mAutoCorrLength = 2 * L + 2;
    mInvL = 1.0f / float(L);
    // The shortest lag searched, in hops: 400 BPM at 48000 Hz gives 60 / (400 x 0.010667) = 14.06,
    // cut to 14. The longest is mQuarter - 1, so 127 hops or about 44 BPM for the long analysis.
    mMinLag = static_cast<uint32_t>(60.0f / (float(mHighestTempo) * mHopDuration));
    mExtraDelay = mHop <= 256 ? 4 : 9;
    // Unless predicting, the audio is held back by the whole analysis span. With L = 512 and a 512
    // hop that is 9 + 2 x 512 = 1033 blocks, about 5.5 s at 48000 Hz; predictive mode waits only
    // the 9.
    mDelay = mExtraDelay + (mPredictive ? 0 : static_cast<uint32_t>(mHopsPerBlock * float(L)));
    // The number of blocks it takes to replace L onset values, 1024 for L = 512 and a 512 hop.
    // ZeroDetect counts it down after a silence.
    mRecoveryLength = static_cast<uint32_t>(float(L) * float(mHop) / 256.0f);
    const BeaLayout layout = BeaTables(L);
    mGenWeightsOffset = layout.gen;
    mCdWeightsOffset = layout.cd;
    mAlignWeightsOffset = layout.align;
    mUnbiasOffset = layout.unbias;
    // Skips the constructor parameters, so that attrs is indexed like mAttributes.
    const ParameterDescRunTime* attrs = GetPlugInHandle()->mpParameters + GetPlugInHandle()->mNumConstructorParameters;
    mTimeToNextBeat = attrs[1].mDefault.GetFloat();
    mTempo = attrs[0].mDefault.GetFloat();
    mBeatPeriod = 60.0f / mTempo;
    mFilteredConfidence = attrs[2].mDefault.GetFloat();
    // Halfway between the meters 2 and 3, which WriteOutputs turns into a meter confidence of 0.
    mFilteredMeter = 2.5f;
    mMeterReset = 2.5f;
    // Below the minimum of either setting, so the first Process call sees both as changed and sets
    // up the filters and the silence hold.
    mLastSmoothing = -1.0f;
    mLastSilenceTime = -1.0f;
    // Stage 10 is idle: RunStages has no work for it until Process takes the first snapshot and
    // sets stage 0.
    mStage = 10;
    mSilenceState = 2;
    mRingWrite = mDelayIndex = mHopsInCycle = mFrameToggle = mGathered = 0;
    mSubBlock = 0;
    mTau[0] = mTau[1] = mTau[2] = 0;
    mAlignPeriod = 0;
    // States of the period search: 1 searches all lags with the general weights, 2 stays around
    // mReferencePeriod, and 3 marks the one analysis in which state 2 gave way to a new general
    // period.
    mPeriodState = 1;
    mLastBeat = -1;
    mWorkDone = 0;
}

bool BeatDetect::AllocateBuffers() {
    const unsigned channels = GetOutputChannels();
    const uint32_t L = mAnalysisLength;
    size_t size = 0;
    // A real transform of N samples yields N / 2 + 1 complex bins, hence two floats beyond the
    // frame length.
    const size_t f0 = LinearAllocAddSize(size, (mFftLength + 2) * sizeof(float), 16);
    const size_t f1 = LinearAllocAddSize(size, (mFftLength + 2) * sizeof(float), 16);
    const size_t win = LinearAllocAddSize(size, mFftLength * sizeof(float), 16);
    const size_t ac = LinearAllocAddSize(size, (2 * L + 2) * sizeof(float), 16);
    const size_t work = LinearAllocAddSize(size, (L + 16) * sizeof(float), 16);
    const size_t ring = LinearAllocAddSize(size, (L + 8) * sizeof(float), 16);
    const size_t delay = LinearAllocAddSize(size, size_t(mDelay) * 256 * channels * sizeof(float), 16);
    mpExternal = GetSystem()->GetAllocator()->Alloc(size, kBeatTag, 0, 16, 0);
    if (!mpExternal) {
        Log::Error("BeatDetect: no memory for %lu bytes of analysis buffers", static_cast<unsigned long>(size));
        return false;
    }
    // Zeros make the delay line start as silence and the onset history as empty.
    MemSet(mpExternal, 0, size);
    char* base = static_cast<char*>(mpExternal);
    mpFrame[0] = reinterpret_cast<float*>(base + f0);
    mpFrame[1] = reinterpret_cast<float*>(base + f1);
    mpWindow = reinterpret_cast<float*>(base + win);
    mpAutoCorr = reinterpret_cast<float*>(base + ac);
    mpWork = reinterpret_cast<float*>(base + work);
    mpRing = reinterpret_cast<float*>(base + ring);
    mpDelay = reinterpret_cast<float*>(base + delay);
    return true;
}

void BeatDetect::CreateHanningWindowArray() {
    const float inv = 1.0f / float(mFftLength);
    // Dividing by the length, not by length - 1, makes the window periodic: it is 0 at the start
    // and 1 in the middle, and two copies half a frame apart add up to 1.
    for (uint32_t i = 0; i < mFftLength; ++i) mpWindow[i] = 0.5f - 0.5f * std::cos(float(i) * 6.2831855f * inv);
}

bool BeatDetect::InitFFTs() {
    if (FFT_Alloc(Log2(mFftLength), false, &mStftFft) != 0 || !mStftFft.mData) {
        Log::Error("BeatDetect: no memory for the spectrum's FFT table");
        return false;
    }
    FFT_Init(mStftFft.mData);
    // mAutoCorrLength is 2L + 2; rounding down drops the two spare floats and gives a transform of
    // 2L points.
    if (FFT_Alloc(Log2(mAutoCorrLength), false, &mAutoCorrFft) != 0 || !mAutoCorrFft.mData) {
        Log::Error("BeatDetect: no memory for the autocorrelation's FFT table");
        return false;
    }
    FFT_Init(mAutoCorrFft.mData);
    return true;
}

// A Rayleigh curve over the lag that peaks at 1 / sqrt(mRayleigh) and so favours moderate tempos.
// Lags shorter than the highest tempo allows get weight 0 and cannot win the comb search. Its
// inputs are fixed at creation, so it is built once.
void BeatDetect::PopulateGenStateBeatPeriodWeightArray() {
    float* w = GetWeightArrayPointer(mGenWeightsOffset);
    for (uint32_t i = 0; i < mQuarter; ++i) {
        if (i < mMinLag) {
            w[i] = 0.0f;
            continue;
        }
        const uint32_t i2 = i * i;
        w[i] = float(i) * mRayleigh * std::pow(kE, -float(i2) * (mRayleigh * 0.5f));
    }
}

void BeatDetect::PopulateAutoCorrUnbiasingCoeffsArray() {
    float* u = GetWeightArrayPointer(mUnbiasOffset);
    // At lag i only L - i pairs overlap; dividing by that count keeps long lags from scoring low
    // just for having fewer terms.
    for (uint32_t i = 0; i < mAnalysisLength; ++i) u[i] = 1.0f / float(mAnalysisLength - i);
}

void BeatDetect::ReleaseEvent() {
    // Each resource is tested on its own, so this also suits an instance whose set-up stopped
    // halfway.
    if (mpExternal) {
        GetSystem()->GetAllocator()->Free(mpExternal, 0);
        mpExternal = nullptr;
    }
    if (mStftFft.mData) FFT_Free(&mStftFft);
    if (mAutoCorrFft.mData) FFT_Free(&mAutoCorrFft);
}

// BeatDetect: front end and analysis stages.

int BeatDetect::SaveMonoToFFTBuffers(Mixer* mixer, int offset) {
    const unsigned channels = GetInputChannels();
    const uint32_t K = mStepSize;
    float* cur = mpFrame[mFrameToggle];
    float* next = mpFrame[mFrameToggle ^ 1];
    float* at = cur + mHop + mSubBlock * K;
    for (unsigned c = 0; c < channels; ++c) {
        const float* x = mixer->GetSrcSampleBuffer()->LockChannel(c) + offset;
        // The first channel overwrites instead of adding, because this frame still holds the
        // spectrum of its last transform.
        if (c == 0)
            std::memcpy(at, x, K * sizeof(float));
        else
            for (uint32_t j = 0; j < K; ++j) at[j] += x[j];
    }
    for (uint32_t j = 0; j < K; j += mDecimation) mSilenceEnergy += std::fabs(at[j]);
    // The copy is taken now, while the samples are still raw: Process later windows and transforms
    // the current frame in place.
    std::memcpy(next + mSubBlock * K, at, K * sizeof(float));
    if (mMultiHop) mSubBlock = static_cast<uint8_t>((mSubBlock + 1) % (mHop / 256));
    return static_cast<int>(K);
}

void BeatDetect::WindowStftBuffer(float* frame) const {
    for (uint32_t i = 0; i < mFftLength; ++i) frame[i] *= mpWindow[i];
    frame[mFftLength] = frame[mFftLength + 1] = 0.0f;
}

// Weights each bin's power by its number, so broadband attacks, rich in high frequencies, stand
// out from sustained low notes. The result is one onset value per hop.
float BeatDetect::HFC(const float* spectrum) const {
    float sum = 0.0f;
    for (uint32_t k = 0; k < mBins; ++k) {
        const float re = spectrum[2 * k], im = spectrum[2 * k + 1];
        sum += float(k + 1) * (re * re + im * im);
    }
    return sum / float(mBins);
}

void BeatDetect::CopyOdfSourceToOdfPreProcBuffer() {
    const uint32_t w = mRingWrite, n = mRingLength;
    // mRingWrite is the slot to be overwritten next and so holds the oldest value. Starting there
    // unrolls the ring from oldest to newest: with mRingWrite = 3 the order is 3 to the end, then
    // 0, 1, 2.
    std::memcpy(mpWork, mpRing + w, (n - w) * sizeof(float));
    std::memcpy(mpWork + (n - w), mpRing, w * sizeof(float));
    // Mirrors the last 8 values past the end, so that the mean near the newest onsets has a full
    // window.
    for (uint32_t i = 0; i < 8; ++i) mpWork[n + i] = mpWork[n - 1 - i];
}

// Subtracts a local mean over 17 values and keeps only what rises above it: 5 against a mean of 3
// leaves 2, and 2 against 3 leaves 0. The sum slides by one add and one subtract per step, in
// double so that rounding error stays small over the run.
void BeatDetect::BeatAnalysisPreProcess(float* work, float* scratch) const {
    const uint32_t L = mAnalysisLength;
    double sum = 0.0;
    for (uint32_t i = 0; i < 17; ++i) sum += work[i];
    scratch[0] = float(sum) * mMeanFactor;
    for (uint32_t i = 1; i < L; ++i) {
        sum += double(work[i + 16]) - double(work[i - 1]);
        scratch[i] = float(sum) * mMeanFactor;
    }
    // Works in place because the reads at mMeanOffset + i are never behind the writes at i. The
    // means had to be finished first, since they need the untouched values.
    for (uint32_t i = 0; i < L; ++i) work[i] = std::max(0.0f, work[mMeanOffset + i] - scratch[i]);
}

// Gets the autocorrelation as the inverse transform of the power spectrum. The caller fills the
// upper half of the 2L points with zeros; without them the circular result would mix lag i with
// lag 2L - i.
void BeatDetect::DoAutoCorrelationFreqDomain(float* buffer) {
    const uint32_t L = mAnalysisLength;
    FFT_ForwardReal(mAutoCorrFft.mData, buffer);
    // The bound is inclusive because bin L, the highest frequency, takes the last two of the 2L +
    // 2 floats.
    for (uint32_t k = 0; k <= L; ++k) {
        const float re = buffer[2 * k], im = buffer[2 * k + 1];
        buffer[2 * k] = re * re + im * im;
        buffer[2 * k + 1] = 0.0f;
    }
    FFT_InverseReal(mAutoCorrFft.mData, buffer);
    const float* u = GetWeightArrayPointer(mUnbiasOffset);
    for (uint32_t i = 0; i < L; ++i) buffer[i] *= u[i];
}

float BeatDetect::CombAutoCorrInnerProduct(const float* a, uint32_t tau, uint32_t j) {
    // Averages the 2j - 1 lags centred on j x tau, since an error in tau grows with the multiple.
    // For tau = 20 and j = 3 that is lags 58 to 62.
    const uint32_t from = j * (tau - 1) + 1, count = 2 * j - 1;
    float sum = 0.0f;
    for (uint32_t k = 0; k < count; ++k) sum += a[from + k];
    return sum / float(count);
}

// Scores each lag by the autocorrelation around its multiples, so a true period gathers support
// from all of them. With 4 elements the longest lag, L / 4 - 1, reads up to index L - 1 exactly,
// so neither bound can grow. If nothing scores above 0, as in silence, the shortest lag comes
// back; ties keep the shorter lag.
uint32_t BeatDetect::ApplyBeatPeriodComb(const float* a, int elements, const float* weights) const {
    float best = 0.0f;
    uint32_t lag = mMinLag;
    for (uint32_t tau = std::max<uint32_t>(mMinLag, 1); tau < mQuarter; ++tau) {
        float sum = 0.0f;
        for (int j = 1; j <= elements; ++j) sum += CombAutoCorrInnerProduct(a, tau, uint32_t(j));
        const float score = weights[tau] * sum;
        if (score > best) {
            best = score;
            lag = tau;
        }
    }
    return lag;
}

bool BeatDetect::DetermineMeter(const float* a, uint32_t tau) const {
    static constexpr uint32_t NUM_AUTOCORRS_TO_CHECK = 4;
    // The order matters because a multiple that runs past the data borrows an earlier result: 6
    // takes the value of 3, and 4 that of 2. With L = 512 this happens to 6 from lag 85 on, where
    // 6 x 85 + 5 = 515.
    const uint32_t multiples[NUM_AUTOCORRS_TO_CHECK] = {2, 4, 3, 6};
    float value[7] = {};
    for (uint32_t m : multiples) {
        if (m * tau + m - 1 < mAnalysisLength)
            value[m] = CombAutoCorrInnerProduct(a, tau, m);
        else
            value[m] = value[m == 4 ? 2 : 3];
    }
    // True means three beats to the bar: lags of 3 and 6 beats correlate better than those of 2
    // and 4.
    return value[3] + value[6] > value[2] + value[4];
}

int BeatDetect::DetermineFilterNumTaps(float seconds) const {
    // The filters get one value per analysis, that is, one per mQuarter hops. A smoothing time of
    // 4 s with 1.365 s per analysis gives 4 / 0.86 = 4.65, cut to 4 taps.
    const float taps = seconds / (mHopDuration * float(mQuarter) * 0.63f);
    // The filters hold 25 entries, and a length of 0 would divide by zero: the length is held to 1 .. 25.
    if (!(taps >= 1.0f)) return 1;
    if (taps >= float(kFilterEntries)) return kFilterEntries;
    return static_cast<int>(taps);
}

void BeatDetect::ReInitFilter(float* filter, int count, float value) {
    for (int i = 0; i < count; ++i) filter[i] = value;
}

namespace {
float MovingAverage(float* filter, int& index, int taps, float value, bool reset, float resetValue) {
    if (reset) {
        // A reset fills all entries, not just the taps in use, and drops the incoming value, so
        // the average equals resetValue at once.
        BeatDetect::ReInitFilter(filter, BeatDetect::kFilterEntries, resetValue);
        index = 0;
    } else {
        filter[index] = value;
        // Only the first taps entries take part, so index must stay below taps; Process sets it
        // back to 0 whenever it recomputes the taps.
        index = int(IncrementCircularIndex(uint32_t(index), uint32_t(taps)));
    }
    float sum = 0.0f;
    for (int i = 0; i < taps; ++i) sum += filter[i];
    return sum / float(taps);
}
}  // namespace

float BeatDetect::FilterMeter(float raw, bool reset) {
    return MovingAverage(mMeterFilter, mMeterIndex, mFilterTaps, raw, reset, mMeterReset);
}

float BeatDetect::FilterConfidence(float raw, bool reset) {
    return MovingAverage(mConfidenceFilter, mConfidenceIndex, mFilterTaps, raw, reset, 0.0f);
}

// Moves between three states: 2 is sound, 0 is silence and 1 is recovery. Silence starts once
// mSilentCount reaches the hold, which at 0.03 s and 48000 Hz takes 6 quiet blocks. The first loud
// block starts the recovery, and the result stays true until the countdown ends, because the onset
// history still contains the silent stretch.
bool BeatDetect::ZeroDetect() {
    if (mSilenceEnergy < mSilenceThreshold) {
        mSilentCount += 256;
        if (mSilentCount >= mSilenceHold) mSilenceState = 0;
    } else if (mSilenceState == 0) {
        mSilenceState = 1;
        mSilentCount = 0;
        mRecoveryCountdown = mRecoveryLength;
    }
    if (mSilenceState == 1) {
        if (mRecoveryCountdown > 0) --mRecoveryCountdown;
        if (mRecoveryCountdown == 0) {
            mSilenceState = 2;
            mSilentCount = 0;
        }
    }
    mSilent = mSilenceState != 2 ? 1 : 0;
    return mSilent != 0;
}

void BeatDetect::TransferFromToDelayBuffer(Mixer* mixer) {
    const unsigned channels = GetInputChannels();
    for (unsigned c = 0; c < channels; ++c) {
        float* block = mpDelay + (size_t(mDelayIndex) * channels + c) * 256;
        // The old block must leave before the new one takes its slot; this yields a delay of
        // exactly mDelay blocks with no second buffer.
        std::memcpy(mixer->GetDstSampleBuffer()->LockChannel(c), block, 256 * sizeof(float));
        std::memcpy(block, mixer->GetSrcSampleBuffer()->LockChannel(c), 256 * sizeof(float));
    }
    mDelayIndex = mDelayIndex + 1 >= mDelay ? 0 : mDelayIndex + 1;
    // After the swap the delayed audio is the source buffer, so everything that analyses the input
    // must run before this method.
    mixer->SwapBuffers();
}

// BeatDetect: beat tracking.

bool BeatDetect::GenToCdStateTransAllowed() const {
    return Distance(int32_t(2 * mTau[0]) - int32_t(mTau[1]) - int32_t(mTau[2])) <= 3;
}

bool BeatDetect::CdVsGenStateTauDeltaTooLarge(uint32_t a, uint32_t b) {
    return Distance(int32_t(a) - int32_t(b)) > 8;
}

bool BeatDetect::CdToGenStateTransRequired(uint32_t cd, uint32_t general) const {
    // A disagreement alone is not enough: the general search must itself be steady before it may
    // overrule the tracked period.
    return CdVsGenStateTauDeltaTooLarge(cd, general) && GenToCdStateTransAllowed();
}

void BeatDetect::PopulateCdStateBeatPeriodWeightArray() {
    float* w = GetWeightArrayPointer(mCdWeightsOffset);
    for (uint32_t i = 0; i < mQuarter; ++i) {
        if (i < mMinLag) {
            w[i] = 0.0f;
            continue;
        }
        const float d = float(i) - float(mReferencePeriod);
        // A bell curve around mReferencePeriod keeps the search near the accepted tempo. The tiny
        // addend keeps distant weights above 0 where the power underflows, so a lag there can
        // still score.
        w[i] = std::pow(kE, -mInvCdVariance * d * d / 2.0f) + 1e-18f;
    }
}

// Weights the distance in hops from the previous beat to a candidate, with the peak at one period.
// Predictive mode uses half the width. The period must not be 0, because the width is divided by.
void BeatDetect::PopulateCdStateBeatAlignWeights(uint32_t period) {
    float* w = GetWeightArrayPointer(mAlignWeightsOffset);
    const float sigma = float(period) * (mPredictive ? 0.125f : 0.25f);
    const float inv = 1.0f / (sigma * sigma);
    for (uint32_t i = 0; i < mAnalysisLength / 2; ++i) {
        const float d = float(i) - float(period);
        w[i] = std::pow(kE, d * d * inv * -0.5f) + 1e-18f;
    }
}

// Finds the beat phase by summing onset values spaced tau apart for each possible shift. With L =
// 512, tau = 50 and a winning i of 8, the sum takes m = 42, 92 up to 492, and the result is 42,
// the first beat's place. It counts from the oldest value, or back from the newest in predictive
// mode, and lies in 0 to tau - 1.
uint32_t BeatDetect::DetermineAlpha(const float* x, uint32_t tau, int state) const {
    const uint32_t L = mAnalysisLength;
    if (tau == 0) return 0;
    const uint32_t n = L / tau;
    const bool align = state == 2 && mLastBeat > 0;
    // Each analysis starts mQuarter hops after the one before, so this is the distance from the
    // last beat found then to the start of the present data.
    const int32_t b = int32_t(mQuarter) - mLastBeat;
    const float* w = GetWeightArrayPointer(mAlignWeightsOffset);
    float best = 0.0f;
    uint32_t offset = 1;
    for (uint32_t i = 1; i <= tau; ++i) {
        float s = 0.0f;
        for (uint32_t j = 1; j <= n; ++j) {
            const uint32_t m = tau * j - i;
            const float v = mPredictive ? x[L - 1 - m] : x[m];
            // The factor falls from 1 towards 0 with m, so values near the end that beats are
            // counted from weigh most.
            s += v * float(L - m) * mInvL;
        }
        // Only a tracked period with a known last beat is tied to the earlier phase; otherwise the
        // onsets alone decide.
        if (align) {
            const int32_t at = mPredictive ? b + int32_t(i) : b + int32_t(tau) - int32_t(i);
            // Weights exist for lags below L/2; a position past them counts as unaligned.
            s *= at >= 0 && at < int32_t(L / 2) ? w[at] : 1e-18f;
        }
        if (s > best) {
            best = s;
            offset = i;
        }
    }
    return tau - offset;
}

// Records the last beat before the next analysis begins and returns the seconds to the next beat.
// With mQuarter = 128, tau = 50 and alpha = 42, k is 2 and the last beat is 92; the next analysis
// expects its first beat at 92 + 50 - 128 = 14.
float BeatDetect::DetermineBeats(uint32_t tau, uint32_t alpha) {
    auto ceilOf = [](float q) {
        int f = int(std::floor(q));
        // Together with the + 1 this rounds up and leaves whole numbers alone, so a beat exactly
        // at mQuarter counts for the next analysis.
        if (float(f) == q) --f;
        return f + 1;
    };
    uint32_t frames;
    if (!mPredictive) {
        const int k = ceilOf((float(mQuarter) - float(alpha)) / float(tau));
        mLastBeat = int32_t(tau) * (k - 1) + int32_t(alpha);
        frames = alpha;
    } else {
        const int k = ceilOf((float(mQuarter) - float(tau) + float(alpha)) / float(tau));
        mLastBeat = int32_t(tau) * k - int32_t(alpha);
        frames = tau - alpha;
    }
    // The added 2 samples keep the time above 0 even when frames is 0.
    return float(frames * mHop + 2) / mSampleRate;
}

float BeatDetect::DetermineConfidence(bool silent, uint32_t alpha, uint32_t generalPhase) const {
    if (silent || mPeriodState == 1) return 0.0f;
    if (mPeriodState == 3) return 0.5f;
    // The tracked and the general search differ by more than 8 hops, so neither result earns
    // confidence. If they agree, a phase difference under a quarter period gives 1, a larger one
    // 0.5.
    if (CdVsGenStateTauDeltaTooLarge(mCurrentPeriod, mTau[0])) return 0.0f;
    return std::fabs(float(alpha) - float(generalPhase)) < float(mCurrentPeriod) / 4.0f ? 1.0f : 0.5f;
}

// Spreads one analysis over several blocks to even out the load. A stage that sets mWorkDone ends
// the work for this block; one that sets mStage instead falls through to the next test. The groups
// are therefore 1, 2, 3 to 5, 6, and 7 to 9, and the tests must stay in ascending order.
void BeatDetect::RunStages(bool silent) {
    float* a = mpAutoCorr;
    if (mStage == 1 && !mWorkDone) {
        // mpAutoCorr serves as scratch space here, which is free because stage 2 refills it
        // completely.
        BeatAnalysisPreProcess(mpWork, mpAutoCorr);
        mWorkDone = 1;
    }
    if (mStage == 2 && !mWorkDone) {
        std::memcpy(a, mpWork, mAnalysisLength * sizeof(float));
        std::memset(a + mAnalysisLength, 0, (mAnalysisLength + 2) * sizeof(float));
        DoAutoCorrelationFreqDomain(a);
        mWorkDone = 1;
    }
    if (mStage == 3 && !mWorkDone) {
        // The history moves from the oldest entry up, before the new lag is stored, so no value is
        // lost.
        mTau[2] = mTau[1];
        mTau[1] = mTau[0];
        mTau[0] = ApplyBeatPeriodComb(a, 4, GetWeightArrayPointer(mGenWeightsOffset));
        mStage = 4;
    }
    if (mStage == 4 && !mWorkDone) {
        mRawMeter = DetermineMeter(a, mTau[0]) ? 3 : 2;
        mStage = 5;
    }
    if (mStage == 5 && !mWorkDone) {
        mFilteredMeter = FilterMeter(float(mRawMeter), silent);
        mWorkDone = 1;
    }
    if (mStage == 6 && !mWorkDone) {
        const bool allowed = mPeriodState == 1 && GenToCdStateTransAllowed();
        // Tracking begins from a steady general lag outside silence, or straight after state 3,
        // whose reference period was set when it was entered.
        if ((mPeriodState == 1 && allowed && !silent) || mPeriodState == 3) {
            if (mPeriodState == 1) mReferencePeriod = mTau[0];
            PopulateCdStateBeatPeriodWeightArray();
            mPeriodState = 2;
        }
        if (mPeriodState == 1) {
            mCurrentPeriod = mTau[0];
        } else if (mPeriodState == 2) {
            // The comb follows the meter: four multiples for a meter of 2, three for a meter of 3.
            const uint32_t t = ApplyBeatPeriodComb(a, mRawMeter == 2 ? 4 : 3, GetWeightArrayPointer(mCdWeightsOffset));
            if (CdToGenStateTransRequired(t, mTau[0])) {
                mPeriodState = 3;
                mReferencePeriod = mTau[0];
                mCurrentPeriod = mTau[0];
            } else {
                // The alignment weights depend only on the period within one instance, so they are
                // rebuilt only when it changes.
                if (t != mAlignPeriod) {
                    PopulateCdStateBeatAlignWeights(t);
                    mAlignPeriod = t;
                }
                mCurrentPeriod = t;
            }
        }
        if (mCurrentPeriod > 0) {
            // With a 10.67 ms hop, a lag of 47 gives 0.501 s and 119.7 BPM. A period of 0 would
            // divide by zero, so the previous tempo stands.
            mBeatPeriod = float(mCurrentPeriod) * mHopDuration;
            mTempo = 60.0f / mBeatPeriod;
        }
        mWorkDone = 1;
    }
    if (mStage == 7 && !mWorkDone) {
        if (mCurrentPeriod > 0) {
            mAlpha = DetermineAlpha(mpWork, mCurrentPeriod, mPeriodState);
            mTimeToNextBeat = DetermineBeats(mCurrentPeriod, mAlpha);
        }
        mStage = 8;
    }
    if (mStage == 8 && !mWorkDone) {
        // State 1 is passed on purpose to leave out the alignment weights; this gives an
        // independent phase to check mAlpha against.
        mGeneralPhase = DetermineAlpha(mpWork, mTau[0], 1);
        mRawConfidence = DetermineConfidence(silent, mAlpha, mGeneralPhase);
        mStage = 9;
    }
    if (mStage == 9 && !mWorkDone) {
        mFilteredConfidence = FilterConfidence(mRawConfidence, silent);
        mWorkDone = 1;
    }
}

void BeatDetect::WriteOutputs() {
    mAttributes[1].SetFloat(mTimeToNextBeat);
    mAttributes[0].SetFloat(mTempo);
    mAttributes[2].SetFloat(mFilteredConfidence);
    const int m = FToI::Round(mFilteredMeter);
    mAttributes[3].SetInt(m);
    // Confidence is the closeness to a whole meter: 2.0 gives 1, 2.25 gives 0.5 and 2.5 gives 0.
    mAttributes[4].SetFloat((0.5f - std::fabs(mFilteredMeter - float(m))) * 2.0f);
}

int BeatDetect::Process(PlugIn* p, Mixer* mixer, bool) {
    auto* b = static_cast<BeatDetect*>(p);
    b->mGuard.Hold(b);
    const float smoothing = b->GetAttributeFloat(5);
    if (smoothing != b->mLastSmoothing) {
        b->mLastSmoothing = smoothing;
        b->mFilterTaps = b->DetermineFilterNumTaps(smoothing);
        // With a new length the old entries no longer form a valid window, so both filters start
        // afresh from neutral values.
        ReInitFilter(b->mConfidenceFilter, kFilterEntries, 0.0f);
        ReInitFilter(b->mMeterFilter, kFilterEntries, 2.5f);
        b->mConfidenceIndex = b->mMeterIndex = 0;
    }
    const float silenceTime = b->GetAttributeFloat(6);
    if (silenceTime != b->mLastSilenceTime) {
        b->mLastSilenceTime = silenceTime;
        b->mSilenceHold = static_cast<uint32_t>(silenceTime * b->mSampleRate);
        b->mSilentCount = 0;
        b->mSilent = 0;
        b->mRecoveryCountdown = 0;
        b->mSilenceState = 2;
    }
    // Between analyses the countdown runs on its own: each block takes off its duration, and
    // passing 0 adds one beat period.
    b->mTimeToNextBeat -= b->mBlockDuration;
    if (b->mTimeToNextBeat <= 0.0f) b->mTimeToNextBeat += b->mBeatPeriod;
    // Moves to the next stage once the current one is done. With a 512 hop this happens only at
    // the start of a hop, every second block, so stages 7 to 9 run nine blocks after the snapshot,
    // equal to mExtraDelay.
    if (b->mWorkDone && (!b->mMultiHop || b->mGathered == 0) && b->mStage <= 9) {
        ++b->mStage;
        b->mWorkDone = 0;
    }
    b->mSilenceEnergy = 0.0f;
    for (int done = 0; done < 256;) {
        done += b->SaveMonoToFFTBuffers(mixer, done);
        b->mGathered += b->mStepSize;
        if (b->mGathered < b->mHop) continue;
        float* frame = b->mpFrame[b->mFrameToggle];
        b->WindowStftBuffer(frame);
        FFT_ForwardReal(b->mStftFft.mData, frame);
        b->mGathered = 0;
        // mGathered is back to 0 and the ring index moves on only after the store, so the snapshot
        // below starts at the oldest value and includes this one.
        b->mpRing[b->mRingWrite] = b->HFC(frame);
        b->mFrameToggle ^= 1;
        b->mRingWrite = b->mRingWrite + 1 >= b->mRingLength ? 0 : b->mRingWrite + 1;
        if (++b->mHopsInCycle >= b->mQuarter) {
            b->CopyOdfSourceToOdfPreProcBuffer();
            b->mHopsInCycle = 0;
            // Stage 0 is the snapshot itself and counts as done, so the next block moves on to
            // stage 1.
            b->mWorkDone = 1;
            b->mStage = 0;
        }
    }
    const bool silent = b->ZeroDetect();
    b->RunStages(silent);
    b->WriteOutputs();
    b->TransferFromToDelayBuffer(mixer);
    return 1;
}

// VuMeter.

PlugInDescRunTime* VuMeter::GetPlugInDescRunTime() {
    return &sVuDesc;
}

uint32_t VuMeter::WindowBlocks(float ms, float rate) {
    // Rounds to whole blocks of 256 samples: 30 ms at 48000 Hz is 5.625 and becomes 6. The minimum
    // of 1 keeps the later divisions valid.
    const uint32_t b = static_cast<uint32_t>(ms * (rate / 256000.0f) + 0.5f);
    return b < 1 ? 1 : b;
}

uint32_t VuMeter::GetHistoryEntries(float ms, float rate) {
    // 0.1875 blocks per ms is the 48000 Hz rate, used as a floor: 30 ms gets 6 entries there and
    // at lower rates, but 11 at 96000 Hz.
    uint32_t entries = static_cast<uint32_t>(ms * 0.1875f + 0.5f);
    if (entries == 0) entries = 1;
    // Above 48000 Hz the window spans more blocks than the 48000 Hz sizing holds.
    if (rate > 0.0f) entries = std::max(entries, WindowBlocks(ms, rate));
    return entries;
}

uint32_t VuMeter::GetBufferSize(float ms, int channels, float rate) {
    return uint32_t(channels) * GetHistoryEntries(ms, rate) * 4u;
}

uint32_t VuMeter::GetSize(const PlugInConfig1* config) {
    float ms = WINDOWSIZEDEFAULT;
    if (config->mpParams) ms = std::clamp(config->mpParams[1].GetFloat(), 1.0f, 1000.0f);
    // A value that is not a number passes through clamp unchanged; this test catches it and falls
    // back to the default window.
    if (!(ms >= 1.0f)) ms = WINDOWSIZEDEFAULT;
    size_t size = VuFixedPart();
    const uint32_t bytes = GetBufferSize(ms, config->mOutputChannels, SystemRate());
    LinearAllocAddSize(size, bytes, 8);
    LinearAllocAddSize(size, bytes, 8);
    return static_cast<uint32_t>(size);
}

bool VuMeter::CreateInstance(PlugIn* memory, const Param* params) {
    auto* v = InitializeWith(PlugInMemory<VuMeter>(memory), &VuMeter::mAttributes, nullptr, nullptr);
    v->mBlockCounter = 1;
    Param ctor[2];
    ReadConstructorParams(v, params, ctor, 2);
    const float efficiency = ctor[0].GetFloat();
    v->mWindowMs = ctor[1].GetFloat();
    const float rate = v->GetSystem()->GetMixerSampleRate();
    v->mWindowBlocks = WindowBlocks(v->mWindowMs, rate);
    // Process measures one block in every mInterval: 1 measures all, 4 every fourth. An efficiency
    // of 100 becomes INT_MAX, so in practice nothing is measured.
    v->mInterval = efficiency < 100.0f ? static_cast<int32_t>(efficiency + 0.5f) : INT_MAX;
    v->mEntries = GetHistoryEntries(v->mWindowMs, rate);
    const uint32_t bytes = GetBufferSize(v->mWindowMs, v->GetOutputChannels(), rate);
    size_t size = VuFixedPart();
    // Offsets are kept in 16 bits, so the object plus the first history must stay below 65536
    // bytes.
    v->mMeanOffset = static_cast<uint16_t>(LinearAllocAddSize(size, bytes, 8));
    v->mPeakOffset = static_cast<uint16_t>(LinearAllocAddSize(size, bytes, 8));
    v->mWritePosition = 0;
    v->Reset();
    if (efficiency < 100.0f) v->SetDecay(float(v->mWindowBlocks) * float(v->mInterval) * 256.0f);
    return true;
}

void VuMeter::Reset() {
    for (Param& a : mAttributes) a.SetFloat(0.0f);
    for (int c = 0; c < 8; ++c) mAccumulator[c] = mMean[c] = mPeak[c] = mHeld[c] = 0.0f;
    const uint32_t bytes = GetBufferSize(mWindowMs, GetOutputChannels(), GetSystem()->GetMixerSampleRate());
    // The histories are cleared along with the sums because UpdateRunningPeakandRMS subtracts old
    // entries from mMean. mWritePosition can stay where it is, since all entries are now equal.
    MemSet(GetRmsHistoryBuffer(), 0, bytes);
    MemSet(GetMaxHistoryBuffer(), 0, bytes);
}

void VuMeter::EventEvent(unsigned, Param*) {
    // Any event resets the meter; the work is queued as a command instead of being done here.
    GetSystem()->SetHandler(&VuMeter::ResetHandler, this);
}

uint32_t VuMeter::ResetHandler(void* record) {
    static_cast<VuMeter*>(static_cast<CommandHeader*>(record)->mpTarget)->Reset();
    return CommandSize(sizeof(CommandHeader));
}

void VuMeter::UpdateRunningPeakandRMS(SampleBuffer* buffer) {
    const unsigned channels = std::min<unsigned>(GetOutputChannels(), 8);
    const uint32_t B = mWindowBlocks;
    float* meanHistory = GetRmsHistoryBuffer();
    float* peakHistory = GetMaxHistoryBuffer();
    for (unsigned c = 0; c < channels; ++c) {
        const float* x = buffer->LockChannel(c);
        float peak[4] = {}, squares[4] = {};
        for (int i = 0; i < 256; ++i) {
            const float v = x[i];
            // Four interleaved lanes hold partial maxima and sums, which are merged after the
            // loop.
            peak[i & 3] = std::max(peak[i & 3], std::fabs(v));
            squares[i & 3] += v * v;
        }
        const float p = std::max(std::max(peak[0], peak[1]), std::max(peak[2], peak[3]));
        const float S = (squares[0] + squares[1]) + (squares[2] + squares[3]);
        const uint32_t pos = c * B + mWritePosition;
        // Each entry is the block's mean square divided by the window length, so the plain sum of
        // B entries is the mean square of the window.
        const float m = S * (1.0f / 256.0f) / float(B);
        mMean[c] += m - meanHistory[pos];
        // Rounding in the running sum can dip below 0, and UpdateAttributes takes a square root of
        // it.
        if (mMean[c] < 0.0f) mMean[c] = 0.0f;
        mAccumulator[c] += m;
        if (p >= mPeak[c]) {
            mPeak[c] = p;
            // The held peak needs an update only here, because a rescan can never raise mPeak
            // above what was already held.
            mHeld[c] = std::max(mHeld[c], mPeak[c]);
        } else if (peakHistory[pos] >= mPeak[c]) {
            // The window's maximum leaves it: rescan.
            peakHistory[pos] = p;
            // The new peak replaced the leaving one just before, so the scan sees exactly the
            // present window. This costs B steps, but only when the leaving block held the
            // maximum.
            float most = 0.0f;
            for (uint32_t k = 0; k < B; ++k) most = std::max(most, peakHistory[c * B + k]);
            mPeak[c] = most;
        }
        peakHistory[pos] = p;
        meanHistory[pos] = m;
    }
    // Once per window the freshly added sum replaces the running one, so rounding error from
    // adding and subtracting lasts one window at most.
    if (mWritePosition == B - 1)
        for (unsigned c = 0; c < channels; ++c) {
            mMean[c] = mAccumulator[c];
            mAccumulator[c] = 0.0f;
        }
    // All channels share this position, so it moves only after the last of them is stored.
    mWritePosition = static_cast<uint16_t>(uint32_t(mWritePosition) + 1 >= B ? 0 : mWritePosition + 1);
}

void VuMeter::UpdateAttributes() {
    const unsigned channels = GetOutputChannels();
    for (unsigned c = 0; c < channels && c < 8; ++c) {
        const int s = VuSlot(channels, c);
        // A count without a table, such as 3 or 5, leaves the attributes at the 0 that Reset gave
        // them.
        if (s < 0) return;
        // Slots 0 to 5 fill three runs of six: RMS from 0, peak from 6, held peak from 12. Slots 6
        // and 7 come after these in pairs, so slot 6 uses 18, 20 and 22.
        const int rms = s < 6 ? s : 18 + (s - 6), peak = s < 6 ? 6 + s : 20 + (s - 6),
                  held = s < 6 ? 12 + s : 22 + (s - 6);
        mAttributes[rms].SetFloat(std::sqrt(mMean[c]));
        mAttributes[peak].SetFloat(mPeak[c]);
        mAttributes[held].SetFloat(mHeld[c]);
    }
}

int VuMeter::Process(PlugIn* p, Mixer* mixer, bool) {
    auto* v = static_cast<VuMeter*>(p);
    // The counter starts at 1, so an interval of 1 measures each block, and an interval of 4 skips
    // three blocks and measures the fourth.
    if (int64_t(v->mBlockCounter) < int64_t(v->mInterval)) {
        ++v->mBlockCounter;
        return 1;
    }
    v->mBlockCounter = 1;
    v->UpdateRunningPeakandRMS(mixer->GetSrcSampleBuffer());
    v->UpdateAttributes();
    return 1;
}

}  // namespace Qel::Audio::Core
