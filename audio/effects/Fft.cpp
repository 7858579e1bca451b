#include "audio/effects/Fft.h"

#include <xmmintrin.h>

#include <cmath>
#include <cstring>

#include "audio/core/System.h"

namespace Qel::Audio::Core {

namespace {

constexpr float kRootHalf = 0.70710677f;
constexpr int kHeaderBytes = 24;

int32_t* Header(void* block) {
    return static_cast<int32_t*>(block);
}

constexpr int kSpanFloats = 8192;  // 32 KiB of points: a span of groups that stays in the first-level cache

// The passes from h = 16 on with four neighbouring points in an AVX register (eight floats): each lane's products
// and sums are those of the four-float form, so the results are the same bit for bit.
// The complex core; Inverse flips every factor to its conjugate and scales the first pass by 1/N.
template <bool Inverse>
void Transform(void* block, float* d) {
    const FFTInstance f(block);
    const int n = f.mSize;
    // Permutation, a complex point (two floats) moved as one 64-bit value. While the points fit the first-level
    // cache, without a branch on j < r, which the bit order makes unpredictable: every pair is written, unchanged
    // unless j < r (j = r writes the point back, j > r was swapped already). Larger transforms swap only, as
    // writing every pair would double the traffic to points out of the cache.
    if (2 * n <= kSpanFloats) {
        for (int j = 0; j < n; ++j) {
            const int r = f.mBitReverse[j];
            uint64_t u, v;
            std::memcpy(&u, d + 2 * j, 8);
            std::memcpy(&v, d + 2 * r, 8);
            const bool swap = j < r;
            const uint64_t atJ = swap ? v : u, atR = swap ? u : v;
            std::memcpy(d + 2 * j, &atJ, 8);
            std::memcpy(d + 2 * r, &atR, 8);
        }
    } else {
        for (int j = 0; j < n; ++j) {
            const int r = f.mBitReverse[j];
            if (j < r) {
                uint64_t u, v;
                std::memcpy(&u, d + 2 * j, 8);
                std::memcpy(&v, d + 2 * r, 8);
                std::memcpy(d + 2 * j, &v, 8);
                std::memcpy(d + 2 * r, &u, 8);
            }
        }
    }
    // Pairs (x0, x1) -> (x0 + x1, x0 - x1), the inverse scaled by 1/N here and nowhere else; then groups of 4,
    // element 1 with 3 taking -i (forward) or +i (inverse). Four floats (two points) per SSE register.
    const float sg = Inverse ? -1.0f : 1.0f;
    const __m128 scale = _mm_set1_ps(Inverse ? float(1.0 / n) : 1.0f);
    const __m128 pairSign = _mm_setr_ps(1.0f, 1.0f, -1.0f, -1.0f);
    const __m128 quarterSign = _mm_setr_ps(1.0f, 1.0f, sg, -sg);
    for (int j = 0; j < 2 * n; j += 8) {
        __m128 p = _mm_loadu_ps(d + j), q = _mm_loadu_ps(d + j + 4);
        p = _mm_mul_ps(_mm_add_ps(_mm_movelh_ps(p, p), _mm_mul_ps(_mm_movehl_ps(p, p), pairSign)), scale);
        q = _mm_mul_ps(_mm_add_ps(_mm_movelh_ps(q, q), _mm_mul_ps(_mm_movehl_ps(q, q), pairSign)), scale);
        // t = (e2, -i e3): e3 (re, im) becomes (im, -re) forward, (-im, re) inverse.
        const __m128 t = _mm_mul_ps(_mm_shuffle_ps(q, q, _MM_SHUFFLE(2, 3, 1, 0)), quarterSign);
        _mm_storeu_ps(d + j, _mm_add_ps(p, t));
        _mm_storeu_ps(d + j + 4, _mm_sub_ps(p, t));
    }
    const __m128 sign = _mm_setr_ps(sg, -sg, sg, -sg);
    // t = y W with W = (c, s) meaning c - i s forward, c + i s inverse, for two points at once.
    auto twiddle = [sign](__m128 y, __m128 c, __m128 s) {
        const __m128 swapped = _mm_shuffle_ps(y, y, _MM_SHUFFLE(2, 3, 0, 1));
        return _mm_add_ps(_mm_mul_ps(y, c), _mm_mul_ps(swapped, _mm_mul_ps(s, sign)));
    };
    // Groups of 8: factors 1, e^(-i pi/4), -i, e^(-3i pi/4) for elements 0..3 against 4..7 (conjugates when
    // inverse), with the constant 0.70710677 for cos(pi/4) = sin(pi/4).
    const __m128 c01 = _mm_setr_ps(1.0f, 1.0f, kRootHalf, kRootHalf),
                 s01 = _mm_setr_ps(0.0f, 0.0f, kRootHalf, kRootHalf);
    const __m128 c23 = _mm_setr_ps(0.0f, 0.0f, -kRootHalf, -kRootHalf),
                 s23 = _mm_setr_ps(1.0f, 1.0f, kRootHalf, kRootHalf);
    for (int j = 0; j < 2 * n; j += 16) {
        float* x = d + j;
        const __m128 x01 = _mm_loadu_ps(x), x23 = _mm_loadu_ps(x + 4);
        const __m128 t01 = twiddle(_mm_loadu_ps(x + 8), c01, s01), t23 = twiddle(_mm_loadu_ps(x + 12), c23, s23);
        _mm_storeu_ps(x, _mm_add_ps(x01, t01));
        _mm_storeu_ps(x + 4, _mm_add_ps(x23, t23));
        _mm_storeu_ps(x + 8, _mm_sub_ps(x01, t01));
        _mm_storeu_ps(x + 12, _mm_sub_ps(x23, t23));
    }
    // The remaining passes, a group of 2h points at a time (its data stays in cache). The factor of point m is
    // W = c - i s forward (c + i s inverse) for the angle pi m / h; one table entry (c, s) of m below h/4 also
    // gives the points h/2 + m (-s, c), h/2 - m (s, c) and h - m (-c, s), and entry h/4 is cos = sin = 1/sqrt 2.
    // Two neighbouring points are done at once in SSE registers (four floats), with the same products and sums
    // as one point at a time.
    // The factors of a step of m serve every group of the pass: they are made once and the groups taken in turn,
    // a span of groups at a time.
    int groups = n / 16;
    for (int h = 8; h < n; h *= 2, groups /= 2) {
        const int stride = groups * 2;
        const int span = 4 * h > kSpanFloats ? 4 * h : kSpanFloats;
        for (float* from = d; from < d + 2 * n; from += span)
            for (int m = 0; m < h / 4; m += 2) {
                const float c0 = f.mCosTable[stride * m], c1 = f.mCosTable[stride * (m + 1)];
                const float s0 = f.mSinTable[stride * m], s1 = f.mSinTable[stride * (m + 1)];
                const float c2 = f.mCosTable[stride * (m + 2)], s2 = f.mSinTable[stride * (m + 2)];
                const __m128 cA = _mm_setr_ps(c0, c0, c1, c1), sA = _mm_setr_ps(s0, s0, s1, s1);
                const __m128 cB = _mm_setr_ps(-s0, -s0, -s1, -s1), sB = cA;
                // Points h/2 - (m + 2) and h/2 - (m + 1), then h - (m + 2) and h - (m + 1).
                const __m128 cC = _mm_setr_ps(s2, s2, s1, s1), sC = _mm_setr_ps(c2, c2, c1, c1);
                const __m128 cD = _mm_setr_ps(-c2, -c2, -c1, -c1), sD = cC;
                for (float* a = from; a < from + span && a < d + 2 * n; a += 4 * h) {
                    float* b = a + 2 * h;
                    auto pair = [a, b, &twiddle](int at, __m128 c, __m128 s) {
                        const __m128 x = _mm_loadu_ps(a + 2 * at);
                        const __m128 t = twiddle(_mm_loadu_ps(b + 2 * at), c, s);
                        _mm_storeu_ps(a + 2 * at, _mm_add_ps(x, t));
                        _mm_storeu_ps(b + 2 * at, _mm_sub_ps(x, t));
                    };
                    pair(m, cA, sA);
                    pair(h / 2 + m, cB, sB);
                    pair(h / 2 - m - 2, cC, sC);
                    pair(h - m - 2, cD, sD);
                }
            }
    }
}

}  // namespace

FFTInstance::FFTInstance(void* block)
    : mLog2Size(Header(block)[0]),
      mNumTwiddles(Header(block)[1]),
      mSize(Header(block)[2]),
      mCosTable(reinterpret_cast<const float*>(static_cast<char*>(block) + Header(block)[3])),
      mSinTable(reinterpret_cast<const float*>(static_cast<char*>(block) + Header(block)[4])),
      mBitReverse(reinterpret_cast<const int*>(static_cast<char*>(block) + Header(block)[5])) {}

uint32_t FFT_BlockSize(int n) {
    return (4u * uint32_t((n & ~1) + n + 10) + 15u) & ~15u;
}

int FFT_Alloc(int log2Length, bool complex, DataDescriptor* out) {
    const int log2n = complex ? log2Length : log2Length - 1;
    const int n = 1 << log2n;
    const uint32_t size = FFT_BlockSize(n);
    void* block = System::GetInstance()->GetAllocator()->Alloc(size, "FFT instance", 0, 32, 0);
    if (!block) {
        out->mData = nullptr;
        out->mSize = 0;
        return -1;
    }
    const int t = n / 2 + 1;
    int32_t* h = Header(block);
    h[0] = log2n;
    h[1] = t;
    h[2] = n;
    h[3] = kHeaderBytes;
    h[4] = kHeaderBytes + 4 * t;
    h[5] = kHeaderBytes + 8 * t;
    out->mData = block;
    out->mSize = size;
    return 0;
}

int FFT_Init(void* block) {
    const int32_t* h = Header(block);
    const int log2n = h[0], t = h[1], n = h[2];
    auto* cosTable = reinterpret_cast<float*>(static_cast<char*>(block) + h[3]);
    auto* sinTable = reinterpret_cast<float*>(static_cast<char*>(block) + h[4]);
    auto* reverse = reinterpret_cast<int32_t*>(static_cast<char*>(block) + h[5]);
    for (int k = 0; k < t; ++k) {
        const float angle = float(k) * 3.1415927f / float(n);
        cosTable[k] = std::cos(angle);
        sinTable[k] = std::sin(angle);
    }
    for (int k = 0; k < n; ++k) {
        int r = 0, rest = k;
        for (int b = 0; b < log2n; ++b, rest >>= 1) r = (r << 1) + (rest & 1);
        reverse[k] = r;
    }
    reverse[n] = n;
    reverse[n + 1] = n + 1;
    return 0;
}

int FFT_Free(DataDescriptor* descriptor) {
    System::GetInstance()->GetAllocator()->Free(descriptor->mData, 0);
    descriptor->mData = nullptr;
    descriptor->mSize = 0;
    return 0;
}

void FFT_ForwardComplexUnoptimized(void* block, float* data) {
    Transform<false>(block, data);
}
void FFT_InverseComplexUnoptimized(void* block, float* data) {
    Transform<true>(block, data);
}
void FFT_ForwardComplex(void* block, float* data) {
    FFT_ForwardComplexUnoptimized(block, data);
}
void FFT_InverseComplex(void* block, float* data) {
    FFT_InverseComplexUnoptimized(block, data);
}

void FFT_ForwardReal(void* block, float* d) {
    const FFTInstance f(block);
    const int n = f.mSize;
    FFT_ForwardComplex(block, d);
    d[2 * n] = d[0];
    d[2 * n + 1] = d[1];
    for (int k = 0; k <= n / 2; ++k) {
        const float a = d[2 * k], b = d[2 * k + 1], c = d[2 * (n - k)], e = d[2 * (n - k) + 1];
        const float cs = f.mCosTable[k], sn = f.mSinTable[k];
        const float xr = ((a + c) + cs * (b + e) - sn * (a - c)) * 0.5f;
        const float xi = ((b - e) - cs * (a - c) - sn * (b + e)) * 0.5f;
        const float yr = ((a + c) - cs * (b + e) + sn * (a - c)) * 0.5f;
        const float yi = (-(b - e) - cs * (a - c) - sn * (b + e)) * 0.5f;
        d[2 * k] = xr;
        d[2 * k + 1] = xi;
        d[2 * (n - k)] = yr;
        d[2 * (n - k) + 1] = yi;
    }
}

void FFT_InverseReal(void* block, float* d) {
    const FFTInstance f(block);
    const int n = f.mSize;
    for (int k = 0; k <= n / 2; ++k) {
        const float a = d[2 * k], b = d[2 * k + 1], c = d[2 * (n - k)], e = d[2 * (n - k) + 1];
        const float cs = f.mCosTable[k], sn = f.mSinTable[k];
        const float zr = a + c - sn * (a - c) - cs * (b + e);
        const float zi = (b - e) + cs * (a - c) - sn * (b + e);
        const float wr = a + c + sn * (a - c) + cs * (b + e);
        const float wi = cs * (a - c) - (b - e) - sn * (b + e);
        d[2 * k] = zr;
        d[2 * k + 1] = zi;
        d[2 * (n - k)] = wr;
        d[2 * (n - k) + 1] = wi;
    }
    FFT_InverseComplex(block, d);
}

}  // namespace Qel::Audio::Core
