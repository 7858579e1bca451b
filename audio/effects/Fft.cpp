#include "audio/effects/Fft.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "audio/core/System.h"

namespace Qel::Audio::Core {

namespace {

constexpr float kRootHalf = 0.70710677f;
constexpr int kHeaderBytes = 24;

int32_t* Header(void* block) {
    return static_cast<int32_t*>(block);
}

// The complex core; Inverse flips every factor to its conjugate and scales the first pass by 1/N.
template <bool Inverse>
void Transform(void* block, float* d) {
    const FFTInstance f(block);
    const int n = f.mSize;
    // Permutation.
    for (int j = 0; j < n; ++j) {
        const int r = f.mBitReverse[j];
        if (j < r) {
            std::swap(d[2 * j], d[2 * r]);
            std::swap(d[2 * j + 1], d[2 * r + 1]);
        }
    }
    // Pairs.
    const float scale = Inverse ? float(1.0 / n) : 1.0f;
    for (int j = 0; j < 2 * n; j += 4) {
        const float ar = d[j], ai = d[j + 1], br = d[j + 2], bi = d[j + 3];
        if (Inverse) {
            d[j] = (ar + br) * scale;
            d[j + 1] = (ai + bi) * scale;
            d[j + 2] = (ar - br) * scale;
            d[j + 3] = (ai - bi) * scale;
        } else {
            d[j] = ar + br;
            d[j + 1] = ai + bi;
            d[j + 2] = ar - br;
            d[j + 3] = ai - bi;
        }
    }
    // Groups of 4: element 1 with 3 takes -i (forward) or +i (inverse).
    for (int j = 0; j < 2 * n; j += 8) {
        float* x = d + j;
        const float r0 = x[0], i0 = x[1], r2 = x[4], i2 = x[5];
        x[0] = r0 + r2;
        x[1] = i0 + i2;
        x[4] = r0 - r2;
        x[5] = i0 - i2;
        const float r1 = x[2], i1 = x[3];
        // t = -i b (forward): (bi, -br); +i b (inverse): (-bi, br).
        const float tr = Inverse ? -x[7] : x[7], ti = Inverse ? x[6] : -x[6];
        x[2] = r1 + tr;
        x[3] = i1 + ti;
        x[6] = r1 - tr;
        x[7] = i1 - ti;
    }
    // Groups of 8: factors 1, e^(-i pi/4), -i, e^(-3i pi/4) for elements 0..3 (conjugates when inverse).
    const float sg = Inverse ? -1.0f : 1.0f;
    for (int j = 0; j < 2 * n; j += 16) {
        float* x = d + j;
        for (int m = 0; m < 4; ++m) {
            const float br = x[2 * (m + 4)], bi = x[2 * (m + 4) + 1];
            float tr, ti;
            switch (m) {
                case 0:
                    tr = br;
                    ti = bi;
                    break;
                case 1:
                    tr = (br + sg * bi) * kRootHalf;
                    ti = (bi - sg * br) * kRootHalf;
                    break;
                case 2:
                    tr = sg * bi;
                    ti = -sg * br;
                    break;
                default:
                    tr = (-br + sg * bi) * kRootHalf;
                    ti = (-bi - sg * br) * kRootHalf;
                    break;
            }
            const float ar = x[2 * m], ai = x[2 * m + 1];
            x[2 * m] = ar + tr;
            x[2 * m + 1] = ai + ti;
            x[2 * (m + 4)] = ar - tr;
            x[2 * (m + 4) + 1] = ai - ti;
        }
    }
    // The remaining passes, a group of 2h points at a time (its data stays in cache). W = c - i s forward (c + i s
    // inverse) for the angle pi m / h; one table lookup serves the four points m, h - m, h/2 - m and h/2 + m.
    int groups = n / 16;
    for (int h = 8; h < n; h *= 2, groups /= 2) {
        for (float* a = d; a < d + 2 * n; a += 4 * h) {
            float* b = a + 2 * h;
            auto butterfly = [a, b, sg](int m, float c, float s) {
                const float ws = sg * s;
                float* x = a + 2 * m;
                float* y = b + 2 * m;
                const float tr = y[0] * c + y[1] * ws, ti = y[1] * c - y[0] * ws;
                y[0] = x[0] - tr;
                y[1] = x[1] - ti;
                x[0] += tr;
                x[1] += ti;
            };
            butterfly(0, 1.0f, 0.0f);
            butterfly(h / 2, 0.0f, 1.0f);
            butterfly(h / 4, kRootHalf, kRootHalf);
            butterfly(3 * h / 4, -kRootHalf, kRootHalf);
            const int stride = groups * 2;
            for (int m = 1; m < h / 4; ++m) {
                const float c = f.mCosTable[stride * m], s = f.mSinTable[stride * m];
                butterfly(m, c, s);
                butterfly(h - m, -c, s);
                butterfly(h / 2 - m, s, c);
                butterfly(h / 2 + m, -s, c);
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
