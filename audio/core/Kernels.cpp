#include "audio/core/Kernels.h"

#include <cstring>

namespace Qel::Audio::Core {

void CopyWithGainImplementation(float* out, const float* in, float gain, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) out[i] = in[i] * gain;
}

void CopyWithGainOptimizedImplementation(float* out, const float* in, float gain, int n) {
    for (int i = 0; i < n; i += 4) {
        out[i] = in[i] * gain;
        out[i + 1] = in[i + 1] * gain;
        out[i + 2] = in[i + 2] * gain;
        out[i + 3] = in[i + 3] * gain;
    }
}

void MixWithGainImplementation(float* mix, const float* in, float gain, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) mix[i] = mix[i] + in[i] * gain;
}

void MixWithGainOptimizedImplementation(float* mix, const float* in, float gain, uint32_t n) {
    for (uint32_t i = 0; i < n; i += 4) {
        mix[i] = mix[i] + in[i] * gain;
        mix[i + 1] = mix[i + 1] + in[i + 1] * gain;
        mix[i + 2] = mix[i + 2] + in[i + 2] * gain;
        mix[i + 3] = mix[i + 3] + in[i + 3] * gain;
    }
}

void ScaleSamplesImplementation(float* data, float gain, int n) {
    for (int i = 0; i < n; ++i) data[i] = data[i] * gain;
}

void ScaleSamplesOptimizedImplementation(float* data, float gain, int n) {
    for (int i = 0; i < n; i += 4) {
        data[i] = data[i] * gain;
        data[i + 1] = data[i + 1] * gain;
        data[i + 2] = data[i + 2] * gain;
        data[i + 3] = data[i + 3] * gain;
    }
}

float* VectorProductInPlace(float* a, const float* b, int n) {
    for (int i = 0; i < n; ++i) a[i] = a[i] * b[i];
    return a;
}

void VectorProduct(float* out, const float* a, const float* b, int n) {
    for (int i = 0; i < n; ++i) out[i] = a[i] * b[i];
}

void ClipFloatsImplementation(float* data, float minimum, float maximum, int n) {
    for (int i = 0; i < n; ++i) {
        if (minimum > data[i])
            data[i] = minimum;
        else if (maximum < data[i])
            data[i] = maximum;
    }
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
