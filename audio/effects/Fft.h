// A single-precision, in-place radix-2 FFT. Everything one transform size needs (twiddle factors for the first
// quarter circle and the bit-reversal permutation) lives in one relocatable table block: a header of six words,
// then the tables at byte offsets the header gives from the block's own start, so the block may be copied or moved
// as a whole. The block is prepared once and then only read; a transform allocates nothing and calls no
// trigonometric function. N is always the core's number of complex points; a real transform of 2N samples runs on
// an N-point core.
#pragma once

#include <cstdint>

namespace Qel::Audio::Core {

struct DataDescriptor {
    void* mData = nullptr;
    uint32_t mSize = 0;
};

// A view of a prepared block's header, built on the stack by every transform.
struct FFTInstance {
    explicit FFTInstance(void* block);
    int mLog2Size;
    int mNumTwiddles;
    int mSize;
    const float* mCosTable;
    const float* mSinTable;
    const int* mBitReverse;
};

// The block's bytes for a core of n complex points.
uint32_t FFT_BlockSize(int n);
// A block for a complex transform of 2^log2Length points, or (complex false) for a real one of 2^log2Length
// samples; only the header is written. 0, or -1 with out = {null, 0} when the System's allocator fails.
int FFT_Alloc(int log2Length, bool complex, DataDescriptor* out);
// Fills the tables from the header; once before the first transform. 0.
int FFT_Init(void* block);
// 0; out becomes {null, 0}. The block must not be null.
int FFT_Free(DataDescriptor* descriptor);

// X[k] = sum x[n] e^(-2 pi i n k / N), unscaled, natural order, N interleaved (re, im) pairs in place.
void FFT_ForwardComplex(void* block, float* data);
// x[n] = (1/N) sum X[k] e^(+2 pi i n k / N).
void FFT_InverseComplex(void* block, float* data);
void FFT_ForwardComplexUnoptimized(void* block, float* data);
void FFT_InverseComplexUnoptimized(void* block, float* data);
// 2N real samples (array of 2N + 2 floats) -> bins 0 .. N interleaved, bin N in floats 2N and 2N + 1.
void FFT_ForwardReal(void* block, float* data);
// Bins 0 .. N -> 2N samples of twice the normalised inverse (forward then inverse doubles the input); floats 2N
// and 2N + 1 are left as scratch.
void FFT_InverseReal(void* block, float* data);

}  // namespace Qel::Audio::Core
