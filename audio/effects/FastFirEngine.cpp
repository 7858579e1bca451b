/*
 * Convolves a stream of fixed-size frames with partitioned impulse responses and prepares the
 * memory and timetable for it. SetChannels comes first, because AllocateMemory sizes the blocks
 * from the channel counts; Configure then cuts the work block into buffers, and
 * LoadDistributionCalc fills the schedule at its end. After that Filter runs once a frame: it
 * collects input in one buffer while the previous partition passes through the ring, the
 * accumulator and the overlap buffers to the output. The counters it advances are shared with the
 * reset methods, and ReAllocateMemory relies on its ring position.
 */
#include "audio/effects/FastFirEngine.h"

#include <cmath>
#include <cstring>

#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"

namespace Qel::Audio::Core {

namespace {

Allocator::ICoreAllocator* EngineAllocator() {
    return System::GetInstance()->GetAllocator();
}

// The size is rounded up to a multiple of 16 bytes: 5 floats take 20 bytes and ask for 32. The
// memory is not cleared here, so callers zero what they need.
float* AllocFloats(size_t count, const char* tag) {
    return static_cast<float*>(EngineAllocator()->Alloc(((count * 4) + 15) & ~size_t(15), tag, 0, 16, 0));
}

void FreeBlock(void* p) {
    if (p) EngineAllocator()->Free(p, 0);
}

// Rounds up, so a partly filled last partition still counts: 1000 samples in partitions of 256
// give 3 + 1 = 4. b must not be 0.
int CeilDiv(int a, int b) {
    return a / b + (a % b ? 1 : 0);
}

// Rounds down and is exact for powers of two: 2048 gives 11. Values of 1 or less give 0.
int Log2(int v) {
    int b = 0;
    while (v > 1) {
        v >>= 1;
        ++b;
    }
    return b;
}

}  // namespace

FastFirEngine::FastFirEngine() = default;

FastFirEngine::~FastFirEngine() {
    FreeAll();
}

void FastFirEngine::FreeAll() {
    for (int i = 0; i < 2; ++i) {
        FreeBlock(mEnvelope[i]);
        mEnvelope[i] = nullptr;
    }
    FreeBlock(mWorkBlock);
    mWorkBlock = nullptr;
    FreeBlock(mSpectrumRing);
    mSpectrumRing = nullptr;
    if (mFFT.mData) FFT_Free(&mFFT);
    // These pointers lead into mWorkBlock and own nothing, so they are cleared, not freed.
    mInputBuffer[0] = mInputBuffer[1] = mAccumulator = mOverlapBuffer[0] = mOverlapBuffer[1] = nullptr;
    mSchedule = nullptr;
}

bool FastFirEngine::SetChannels(int inputChannels, int outputChannels) {
    mInputChannels = inputChannels;
    mOutputChannels = outputChannels;
    return true;
}

// Adds up the cost of one partition period and divides it by the frames it is spread over: 1024
// samples at 256 a frame divide by 4. Transforms cost p log2 p per channel; the products follow
// the longer length, and the shorter one only raises them by its ratio times K_MACRATIO.
float FastFirEngine::EstimateLoad(const int lengths[2], int p, int c, int f) const {
    const float x = float(p) * std::log(float(p)) / std::log(2.0f);
    const float big = float(lengths[0] > lengths[1] ? lengths[0] : lengths[1]);
    const float small = float(lengths[0] > lengths[1] ? lengths[1] : lengths[0]);
    const float ratio = big > 0.0f ? small / big : 0.0f;
    const float in = float(mInputChannels), out = float(mOutputChannels);
    const int frames = f > 0 && p / f > 0 ? p / f : 1;
    return (K_FFT * x * in + K_FFT * x * out + K_MAC * (1.0f + K_MACRATIO * ratio) * big * out * (float(c) / float(p)) +
            K_OADD * float(p) * out) /
           float(frames);
}

// Example: f = 256, p = 1024, one input and two outputs give a stride of 2064, so 2064 * 4 + 4096
// + 3 * 4 = 12364 four-byte values, or 49456 bytes. The last term is the schedule, three ints a
// frame.
uint32_t FastFirEngine::WorkBlockBytes(int f, int p, int inputChannels, int outputChannels) {
    const int stride = InputStride(p);
    const int r = p / f;
    return (4u * uint32_t(stride * (outputChannels + 2 * inputChannels) + 2 * p * outputChannels + 3 * r) + 15u) & ~15u;
}

int FastFirEngine::AllocateMemory(int f, int p, int s, int length, int reserve) {
    // A second start without a Reset in between must not leave the old blocks behind.
    FreeBlock(mWorkBlock);
    FreeBlock(mSpectrumRing);
    mWorkBlock = mSpectrumRing = nullptr;
    if (mFFT.mData) FFT_Free(&mFFT);
    const int needed = CeilDiv(length, p), reserved = CeilDiv(reserve, p);
    mRingPartitions = needed > reserved ? needed : reserved;
    mRingStride = s;
    const size_t ringFloats = size_t(s) * size_t(mRingPartitions) * size_t(mInputChannels);
    mSpectrumRing = AllocFloats(ringFloats, "Signal IR Buffer");
    mWorkBlock = static_cast<float*>(
        EngineAllocator()->Alloc(WorkBlockBytes(f, p, mInputChannels, mOutputChannels), "Reverb IR Buffer", 0, 16, 0));
    // FFT_Alloc comes last and is skipped once a block is missing, so mFFT holds nothing on a
    // failing path and only the two blocks need freeing. It takes the log of the real length 2P.
    if (!mSpectrumRing || !mWorkBlock || FFT_Alloc(Log2(2 * p), false, &mFFT) != 0) {
        FreeBlock(mWorkBlock);
        FreeBlock(mSpectrumRing);
        mWorkBlock = mSpectrumRing = nullptr;
        mRingPartitions = 0;
        return 0;
    }
    std::memset(mSpectrumRing, 0, ringFloats * 4);
    return 1;
}

// Opens the gap at the write position, where the history wraps from newest to oldest. With 4
// entries growing to 6 at position 1, entry 0 stays, 1 to 3 move to 3 to 5, and 1 and 2 become
// silence; stepping back from position 1 still meets the old entries in the same order.
bool FastFirEngine::ReAllocateMemory(int p, int s, int length) {
    const int n = CeilDiv(length, p);
    if (n <= mRingPartitions) return true;
    const size_t entry = size_t(s) * size_t(mInputChannels);
    float* ring = AllocFloats(entry * size_t(n), "Signal IR Buffer");
    if (!ring) return false;
    const int old = mRingPartitions, grown = n - old;
    if (mSpectrumRing) {
        std::memcpy(ring, mSpectrumRing, entry * size_t(mRingPosition) * 4);
        std::memcpy(ring + entry * size_t(mRingPosition + grown), mSpectrumRing + entry * size_t(mRingPosition),
                    entry * size_t(old - mRingPosition) * 4);
    }
    std::memset(ring + entry * size_t(mRingPosition), 0, entry * size_t(grown) * 4);
    FreeBlock(mSpectrumRing);
    mSpectrumRing = ring;
    mRingPartitions = n;
    return true;
}

// Without relayout only the slot's partition count changes, so a second response can join while
// the buffers stay in use. The schedule is built from these counts and follows a change only when
// LoadDistributionCalc runs again.
void FastFirEngine::Configure(int f, int p, int c, int s, int impulseChannels, int length, int slot, bool relayout) {
    mImpulsePartitions[slot] = CeilDiv(length, p);
    if (!relayout) return;
    mFrameSize = f;
    mPartitionSize = mOverlapSize = p;
    // The share of bins left out: p = 1024 with c = 768 gives 25, which LoadDistributionCalc turns
    // back into the factor 0.75.
    mBinReductionPercent = float(p - c) / float(p) * 100.0f;
    mTransformFloats = 2 * (p + 1);
    mInputStride = mAccumulatorStride = InputStride(p);
    mSpectrumFloats = mRingStride = s;
    mAccumulatorBytes = mOutputChannels * mAccumulatorStride * 4;
    mFramesPerPartition = p / f;
    mImpulseChannels = impulseChannels;
    mImpulseBlockShorts = s + 8;
    // The order and sizes of these pieces must add up to what WorkBlockBytes counts, or the
    // schedule at the end would run past the block.
    mInputBuffer[0] = mWorkBlock;
    mInputBuffer[1] = mInputBuffer[0] + mInputChannels * mInputStride;
    mAccumulator = mInputBuffer[1] + mInputChannels * mInputStride;
    mOverlapBuffer[0] = mAccumulator + mOutputChannels * mInputStride;
    mOverlapBuffer[1] = mOverlapBuffer[0] + mOutputChannels * p;
    mSchedule = reinterpret_cast<int*>(mOverlapBuffer[1] + mOutputChannels * p);
}

bool FastFirEngine::AllocateEnvelope(int slot, int p, int length) {
    int n = CeilDiv(length, p);
    if (mEnvelope[slot] && mEnvelopeSize[slot] >= n) return true;
    // Sizing for the whole ring lets a later, longer response that fits the ring reuse this
    // envelope. The count is then rounded up to a multiple of 4, so 5 becomes 8.
    if (n < mRingPartitions) n = mRingPartitions;
    n = (n + 3) & ~3;
    float* e = AllocFloats(size_t(n), "Envelope Buffer");
    if (!e) return false;
    std::memset(e, 0, size_t(n) * 4);
    FreeBlock(mEnvelope[slot]);
    mEnvelope[slot] = e;
    mEnvelopeSize[slot] = n;
    return true;
}

// Writes one gain per partition, with length as a fraction of the envelope. For 8 entries, level 1
// and length 0.5, type 1 gives 1, 0.75, 0.5, 0.25 and type 2 their squares, then zeros. A length
// of 2 stretches the fall over 16 entries, so it is cut off at the eighth before reaching 0.
void FastFirEngine::InitializeEnvelope(Mixer*, int slot, int type, float level, float length) {
    float* e = mEnvelope[slot];
    if (!e) return;
    const int size = mEnvelopeSize[slot];
    const int m = int(float(size) * length);
    const int count = length > 1.0f ? size : (m < size ? m : size);
    if (type == 1) {
        float v = level;
        for (int j = 0; j < count; ++j) {
            e[j] = v;
            v -= level / float(m);
        }
    } else if (type == 2) {
        const float step = 1.0f / float(m);
        for (int j = 0; j < count; ++j) {
            const float t = 1.0f - float(j) * step;
            e[j] = t * t * level;
        }
    }
    for (int j = count < 0 ? 0 : count; j < size; ++j) e[j] = 0.0f;
}

// Costs are counted in units of one transform. Example: p = 1024, 4 frames, one input, one output,
// one response of 4 partitions and all bins kept. A product step costs about 0.23 and the total is
// about 3.01. Frame 0 gets the forward transform, frame 1 three product steps, frame 2 the fourth,
// and frame 3 the inverse transform.
void FastFirEngine::LoadDistributionCalc(Mixer*) {
    const int r = mFramesPerPartition;
    std::memset(mSchedule, 0, size_t(r) * 3 * sizeof(int));
    int b = 0;
    for (int v = 2 * mPartitionSize; v > 1; v >>= 1) ++b;
    const int big = mImpulsePartitions[0] > mImpulsePartitions[1] ? mImpulsePartitions[0] : mImpulsePartitions[1];
    const int small = mImpulsePartitions[0] > mImpulsePartitions[1] ? mImpulsePartitions[1] : mImpulsePartitions[0];
    const float out = float(mOutputChannels), unit = float(b - 1) * K_FFT;
    const float mac = big > 0 ? float(big) * K_MAC * out * (1.0f + mBinReductionPercent / -100.0f) *
                                    (1.0f + float(small) * K_MACRATIO / float(big)) / unit
                              : 0.0f;
    const float add = out * K_OADD / unit;
    float remaining = float(mInputChannels) + mac + out + add;
    const float macStep = big > 0 ? mac / float(big) : 0.0f;
    // The work items in their fixed order: forward transforms, multiply-accumulate steps, inverse transforms.
    const int items[3] = {mInputChannels, big, mOutputChannels};
    const float costs[3] = {1.0f, macStep, 1.0f};
    // A row is stored as products, forward, inverse, which differs from the working order; Filter
    // reads the columns by these numbers.
    const int column[3] = {1, 0, 2};
    int kind = 0, handed = 0;
    for (int f = 0; f < r; ++f) {
        int* row = mSchedule + 3 * f;
        const float budget = remaining / float(r - f);
        float left = budget;
        for (;;) {
            while (kind < 3 && handed >= items[kind]) {
                ++kind;
                handed = 0;
            }
            if (kind >= 3) {
                left = 0.0f;
                break;
            }
            // An item is taken when at least half its cost still fits. This can push left below 0,
            // and the excess then shrinks the budgets of the later frames through remaining.
            if (costs[kind] * 0.5f > left) break;
            ++row[column[kind]];
            ++handed;
            left -= costs[kind];
        }
        remaining -= budget - left;
    }
    // Whatever rounding left over goes to the last frame, so that every partition and every channel is done within
    // the period.
    int* last = mSchedule + 3 * (r - 1);
    while (kind < 3) {
        last[column[kind]] += items[kind] - handed;
        ++kind;
        handed = 0;
    }
}

void FastFirEngine::MultiplyAccumulateComplex(const float* spectrum, const short* block0, const short* block1,
                                              float* accumulator, float gain0, float gain1) const {
    const short* blocks[2] = {block0, block1};
    const float gains[2] = {gain0, gain1};
    const int bins = mSpectrumFloats / 2;
    for (int i = 0; i < 2; ++i) {
        const short* h = blocks[i];
        // A block whose divisor is 0 carries no level: it adds nothing rather than infinities.
        if (!h || gains[i] == 0.0f || h[0] == 0) continue;
        // The divisor undoes the block's own scaling: a stored 16384 with divisor 8192 and gain
        // 0.5 becomes 1.0.
        const float scale = gains[i] / float(h[0]);
        const short* v = h + 8;
        for (int j = 0; j < bins; ++j) {
            const float hr = float(v[2 * j]) * scale, hi = float(v[2 * j + 1]) * scale;
            const float xr = spectrum[2 * j], xi = spectrum[2 * j + 1];
            accumulator[2 * j] += xr * hr - xi * hi;
            accumulator[2 * j + 1] += xr * hi + xi * hr;
        }
    }
}

void FastFirEngine::Filter(Mixer*, SampleBuffer* input, SampleBuffer* output, System*, const short* impulse0,
                           const short* impulse1, int*, int*, float gain0, float gain1, const bool useEnvelope[2]) {
    const int f = mFrameSize, p = mPartitionSize, r = mFramesPerPartition, s = mSpectrumFloats;
    // AllocateMemory leaves the work block and FFT tables unfilled, so the first call does it.
    // Buffer 1 stands for the partition before the first one and must be silent.
    if (!mStarted) {
        std::memset(mInputBuffer[1], 0, size_t(mInputChannels) * size_t(mInputStride) * 4);
        std::memset(mAccumulator, 0, size_t(mOutputChannels) * size_t(mAccumulatorStride) * 4);
        std::memset(mOverlapBuffer[0], 0, size_t(mOutputChannels) * size_t(p) * 2 * 4);
        FFT_Init(mFFT.mData);
    }
    for (int ch = 0; ch < mInputChannels; ++ch)
        std::memcpy(mInputBuffer[mInputSelect] + ch * mInputStride + mFrameIndex * f, input->LockChannel(ch),
                    size_t(f) * 4);
    const int* row = mSchedule + 3 * mFrameIndex;

    // Forward transforms of the previous, complete partition.
    if (row[1] > 0) {
        const int end = mForwardDone + row[1] < mInputChannels ? mForwardDone + row[1] : mInputChannels;
        for (int ch = mForwardDone; ch < end; ++ch) {
            float* t = mInputBuffer[1 - mInputSelect] + ch * mInputStride;
            // The zeroed second half gives the convolution room for its tail, so it does not wrap
            // round onto the start. The two extra floats take the top bin that FFT_ForwardReal
            // writes.
            std::memset(t + p, 0, size_t(p + 2) * 4);
            if (mStarted) FFT_ForwardReal(mFFT.mData, t);
            std::memcpy(mSpectrumRing + (size_t(mRingPosition) * size_t(mInputChannels) + size_t(ch)) * size_t(s), t,
                        size_t(s) * 4);
        }
        mForwardDone += row[1];
        // Counted only once all channels are in the ring, so the products never reach further back
        // than the partitions received since the slot was last cleared.
        if (mForwardDone >= mInputChannels)
            for (int i = 0; i < 2; ++i)
                if (mBlocksProcessed[i] < mImpulsePartitions[i]) ++mBlocksProcessed[i];
    }

    // Multiply-accumulate steps over the history.
    const short* impulses[2] = {impulse0, impulse1};
    if (row[0] > 0) {
        const int most = mBlocksProcessed[0] > mBlocksProcessed[1] ? mBlocksProcessed[0] : mBlocksProcessed[1];
        int end = mMacDone + row[0] < most ? mMacDone + row[0] : most;
        if (end > mRingPartitions) end = mRingPartitions;
        for (int oc = 0; oc < mOutputChannels; ++oc) {
            float* acc = mAccumulator + oc * mAccumulatorStride;
            // The inverse transform overwrote the accumulator last period. The full stride is
            // cleared, not just the mSpectrumFloats that get summed, so the bins left out read as
            // 0 in the inverse transform.
            if (mMacDone == 0) std::memset(acc, 0, size_t(mAccumulatorStride) * 4);
            for (int k = mMacDone; k < end; ++k) {
                // k = 0 is the newest spectrum and larger k are older: position 1, k = 3 in a ring
                // of 6 gives -2 + 6 = 4.
                int slot = mRingPosition - k;
                if (slot < 0) slot += mRingPartitions;
                const float* spectrum =
                    mSpectrumRing +
                    (size_t(slot) * size_t(mInputChannels) + size_t(mInputChannels == 1 ? 0 : oc)) * size_t(s);
                const short* blocks[2] = {nullptr, nullptr};
                float gains[2] = {gain0, gain1};
                for (int i = 0; i < 2; ++i) {
                    if (!impulses[i] || k >= mImpulsePartitions[i] || k >= mBlocksProcessed[i]) continue;
                    // Blocks of a multichannel response lie partition by partition: partition 2,
                    // output 1 of two channels is block 5. A one-channel response serves all
                    // outputs.
                    const int index = mImpulseChannels == 1 ? k : k * mImpulseChannels + oc;
                    blocks[i] = impulses[i] + size_t(index) * size_t(mImpulseBlockShorts);
                    if (useEnvelope[i] && mEnvelope[i] && k < mEnvelopeSize[i]) gains[i] *= mEnvelope[i][k];
                }
                MultiplyAccumulateComplex(spectrum, blocks[0], blocks[1], acc, gains[0], gains[1]);
            }
        }
        mMacDone += row[0];
    }

    // Inverse transforms of the summed products.
    if (row[2] > 0) {
        const int end = mInverseDone + row[2] < mOutputChannels ? mInverseDone + row[2] : mOutputChannels;
        for (int oc = mInverseDone; oc < end; ++oc) {
            float* acc = mAccumulator + oc * mAccumulatorStride;
            // Without any multiply-accumulate this period the accumulator still holds the last period's result.
            if (mMacDone == 0) std::memset(acc, 0, size_t(mAccumulatorStride) * 4);
            FFT_InverseReal(mFFT.mData, acc);
        }
        mInverseDone += row[2];
    }

    // The first half of the result completes the tail kept from the previous partition, and the
    // second half becomes the next tail. Overwriting cur is possible because its last frame went
    // out in the preceding call.
    if (mFrameIndex >= r - 1) {
        for (int oc = 0; oc < mOutputChannels; ++oc) {
            float* cur = mOverlapBuffer[mOutputSelect] + oc * p;
            float* nxt = mOverlapBuffer[1 - mOutputSelect] + oc * p;
            const float* acc = mAccumulator + oc * mAccumulatorStride;
            for (int j = 0; j < p; ++j) {
                nxt[j] += acc[j];
                cur[j] = acc[p + j];
            }
        }
        if (++mRingPosition >= mRingPartitions) mRingPosition = 0;
        mOutputSelect ^= 1;
        mInputSelect ^= 1;
        mFrameIndex = mForwardDone = mMacDone = mInverseDone = 0;
    } else {
        ++mFrameIndex;
    }
    // The index has already advanced here. With P = 1024 and F = 256, input of call 0 is
    // transformed in calls 4 to 7 and first heard in call 7, 7 * 256 = 1792 samples later.
    for (int oc = 0; oc < mOutputChannels; ++oc)
        std::memcpy(output->LockChannel(oc), mOverlapBuffer[mOutputSelect] + oc * p + mFrameIndex * f, size_t(f) * 4);
    mStarted = true;
}

// The buffers are gone afterwards, so AllocateMemory, Configure and LoadDistributionCalc must run
// again before Filter. Channel counts are kept.
void FastFirEngine::Reset() {
    FreeAll();
    mFrameIndex = mRingPosition = mOutputSelect = mInputSelect = 0;
    mForwardDone = mMacDone = mInverseDone = 0;
    mBlocksProcessed[0] = mBlocksProcessed[1] = 0;
    mImpulsePartitions[0] = mImpulsePartitions[1] = 0;
    mStarted = false;
}

// With a partition count of 0 Filter skips the slot, while the ring and the other slot carry on.
void FastFirEngine::ResetReverb(int slot) {
    mBlocksProcessed[slot] = 0;
    mImpulsePartitions[slot] = 0;
}

// Keeps the partition count, so the slot starts again from the next transformed partition and does
// not sound the older history.
void FastFirEngine::ClearBlocksProcessed(int slot) {
    mBlocksProcessed[slot] = 0;
}

}  // namespace Qel::Audio::Core
