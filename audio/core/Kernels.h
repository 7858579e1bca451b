// Element-wise sample kernels on float blocks. The optimised forms take four samples per step and give exactly the
// plain forms' results; the dispatchers (CopyWithGain and its sisters, audio/plugins/MixPrimitives.h) take them
// when every array is 16-byte aligned and the count a multiple of 16.
#pragma once

#include <cstdint>

namespace Qel::Audio::Core {

void CopyWithGainImplementation(float* out, const float* in, float gain, uint32_t n);
void CopyWithGainOptimizedImplementation(float* out, const float* in, float gain, int n);
void MixWithGainImplementation(float* mix, const float* in, float gain, uint32_t n);
void MixWithGainOptimizedImplementation(float* mix, const float* in, float gain, uint32_t n);
void ScaleSamplesImplementation(float* data, float gain, int n);
void ScaleSamplesOptimizedImplementation(float* data, float gain, int n);
float* VectorProductInPlace(float* a, const float* b, int n);
void VectorProduct(float* out, const float* a, const float* b, int n);
// A value neither below the minimum nor above the maximum (a NaN too) is left as it is.
void ClipFloatsImplementation(float* data, float minimum, float maximum, int n);
// The same, eight values a step; nothing calls it.
void ClipFloatsOptimizedImplementation(float* data, float minimum, float maximum, int n);
// The low 16 bits of trunc(x x 32767), through a conversion that saturates at the 32-bit limits.
void FloatsTo16Implementation(short* out, const float* in, int n);
void FloatsTo16Implementation(int* out, const float* in, int n);
// Big-endian 16-bit values x 2^-15, reading every stride-th value.
void ConvertPCMToFloatUnVectorized(int first, int end, const int16_t* source, float* destination, int stride);

// A float to int conversion that holds out-of-range values (and NaN, as 0) at the 32-bit limits instead of being
// undefined.
int32_t SaturatingTruncate(float x);

}  // namespace Qel::Audio::Core
