#include "audio/core/Kernels.h"

#include <xmmintrin.h>

#include <cstring>

namespace Qel::Audio::Core {

void CopyWithGainImplementation(float* out, const float* in, float gain, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) out[i] = in[i] * gain;
}

// The four-per-step forms are SSE: one multiply and one add per group of four, the operations of the plain forms,
// so the results are the same bit for bit.
void CopyWithGainOptimizedImplementation(float* out, const float* in, float gain, int n) {
    const __m128 g = _mm_set1_ps(gain);
    for (int i = 0; i < n; i += 4) _mm_store_ps(out + i, _mm_mul_ps(_mm_load_ps(in + i), g));
}

void MixWithGainImplementation(float* mix, const float* in, float gain, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) mix[i] = mix[i] + in[i] * gain;
}

void MixWithGainOptimizedImplementation(float* mix, const float* in, float gain, uint32_t n) {
    // Sixteen samples a step (n is a multiple of 16): the loads of four groups go out before their stores.
    const __m128 g = _mm_set1_ps(gain);
    for (uint32_t i = 0; i < n; i += 16) {
        const __m128 a = _mm_add_ps(_mm_load_ps(mix + i), _mm_mul_ps(_mm_load_ps(in + i), g));
        const __m128 b = _mm_add_ps(_mm_load_ps(mix + i + 4), _mm_mul_ps(_mm_load_ps(in + i + 4), g));
        const __m128 c = _mm_add_ps(_mm_load_ps(mix + i + 8), _mm_mul_ps(_mm_load_ps(in + i + 8), g));
        const __m128 d = _mm_add_ps(_mm_load_ps(mix + i + 12), _mm_mul_ps(_mm_load_ps(in + i + 12), g));
        _mm_store_ps(mix + i, a);
        _mm_store_ps(mix + i + 4, b);
        _mm_store_ps(mix + i + 8, c);
        _mm_store_ps(mix + i + 12, d);
    }
}

void ScaleSamplesImplementation(float* data, float gain, int n) {
    for (int i = 0; i < n; ++i) data[i] = data[i] * gain;
}

void ScaleSamplesOptimizedImplementation(float* data, float gain, int n) {
    const __m128 g = _mm_set1_ps(gain);
    for (int i = 0; i < n; i += 4) _mm_store_ps(data + i, _mm_mul_ps(_mm_load_ps(data + i), g));
}

float* VectorProductInPlace(float* a, const float* b, int n) {
    for (int i = 0; i < n; ++i) a[i] = a[i] * b[i];
    return a;
}

void VectorProduct(float* out, const float* a, const float* b, int n) {
    for (int i = 0; i < n; ++i) out[i] = a[i] * b[i];
}

void ClipFloatsImplementation(float* data, float minimum, float maximum, int n) {
    int i = 0;
    if (minimum <= maximum) {
        // maxps (minimum, x) is minimum > x ? minimum : x and minps (maximum, y) is maximum < y ? maximum : y, the
        // two tests below in their order (a NaN sample fails both and stays), four samples a step.
        const __m128 lo = _mm_set1_ps(minimum), hi = _mm_set1_ps(maximum);
        for (; i + 4 <= n; i += 4) _mm_storeu_ps(data + i, _mm_min_ps(hi, _mm_max_ps(lo, _mm_loadu_ps(data + i))));
    }
    for (; i < n; ++i) {
        if (minimum > data[i])
            data[i] = minimum;
        else if (maximum < data[i])
            data[i] = maximum;
    }
}

void ClipFloatsOptimizedImplementation(float* data, float minimum, float maximum, int n) {
    int i = 0;
    if (minimum <= maximum) {
        const __m128 lo = _mm_set1_ps(minimum), hi = _mm_set1_ps(maximum);
        for (; i + 8 <= n; i += 8) {
            const __m128 a = _mm_loadu_ps(data + i), b = _mm_loadu_ps(data + i + 4);
            _mm_storeu_ps(data + i, _mm_min_ps(hi, _mm_max_ps(lo, a)));
            _mm_storeu_ps(data + i + 4, _mm_min_ps(hi, _mm_max_ps(lo, b)));
        }
    }
    // The rest, and every value when the bounds are crossed, as the plain form does them.
    ClipFloatsImplementation(data + i, minimum, maximum, n - i);
}

int32_t SaturatingTruncate(float x) {
    if (!(x == x)) return 0;
    if (x >= 2147483647.0f) return 2147483647;
    if (x <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int32_t>(x);
}

void FloatsTo16Implementation(short* out, const float* in, int n) {
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<short>(static_cast<uint16_t>(static_cast<uint32_t>(SaturatingTruncate(in[i] * 32767.0f))));
}

void FloatsTo16Implementation(int* out, const float* in, int n) {
    for (int i = 0; i < n; ++i) out[i] = SaturatingTruncate(in[i] * 32767.0f);
}

void ConvertPCMToFloatUnVectorized(int first, int end, const int16_t* source, float* destination, int stride) {
    const auto* s = reinterpret_cast<const unsigned char*>(source);
    for (int i = first; i < end; ++i) {
        const int16_t v = static_cast<int16_t>((uint16_t(s[0]) << 8) | s[1]);
        destination[i] = float(v) * (1.0f / 32768.0f);
        s += 2 * stride;
    }
}

}  // namespace Qel::Audio::Core
