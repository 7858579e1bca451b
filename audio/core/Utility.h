// Small building blocks of the audio engine: alignment and the linear carving of one allocation into several
// blocks, ring indices, byte order, the cycle counter and a three-point CPU-cycle averager.
#pragma once

#include <cstdint>
#include <cstring>

namespace Qel::Audio::Core {

// The value rounded up to a multiple of the power-of-two alignment.
template <typename T>
constexpr T AlignUp(T value, T alignment) {
    return static_cast<T>((value + alignment - 1) & ~(alignment - 1));
}
inline char* AlignUp(char* p, uintptr_t alignment) {
    return reinterpret_cast<char*>(AlignUp(reinterpret_cast<uintptr_t>(p), alignment));
}
// 0 when the multiple exceeds the value, else the largest multiple of it (any, not only powers of two) not above
// the value.
template <typename T>
constexpr T AlignDown(T value, T multiple) {
    return multiple > value ? T(0) : static_cast<T>(value - value % multiple);
}

// Sizing an object and its trailing blocks before one allocation: rounds the running size up to the alignment and
// adds the block; answers the rounded size before the addition (the block's offset).
inline size_t LinearAllocAddSize(size_t& runningSize, size_t size, size_t alignment) {
    runningSize = AlignUp(runningSize, alignment);
    const size_t offset = runningSize;
    runningSize += size;
    return offset;
}
// Carving the allocation in the same order: the pointer becomes the cursor rounded up to the alignment, and the
// cursor moves past the block.
template <typename T>
inline void LinearAlloc(T*& out, char*& cursor, size_t size, size_t alignment) {
    cursor = AlignUp(cursor, alignment);
    out = reinterpret_cast<T*>(cursor);
    cursor += size;
}

template <typename T>
constexpr T IncrementCircularIndex(T index, T count) {
    return static_cast<T>(index + 1) == count ? T(0) : static_cast<T>(index + 1);
}
template <typename T>
constexpr T IncrementCircularIndex(T index, T count, T step) {
    const T sum = static_cast<T>(index + step);
    return sum >= count ? static_cast<T>(sum - count) : sum;
}
template <typename T>
constexpr T DecrementCircularIndex(T index, T count) {
    return index == 0 ? static_cast<T>(count - 1) : static_cast<T>(index - 1);
}

inline void MemCpy(void* destination, const void* source, size_t bytes) {
    std::memcpy(destination, source, bytes);
}
inline void MemSet(void* destination, int value, size_t bytes) {
    std::memset(destination, value, bytes);
}

// The low 32 bits of the processor's cycle counter.
uint32_t GetCpuCycle();

// A running CPU-cycle estimate: the mean of the newest sample and the two before it.
class CpuCycleAverager {
public:
    CpuCycleAverager() : mAverage(0.0f), mHistory{0.0f, 0.0f}, mIndex(0) {}
    void OverRide(float x) { mAverage = mHistory[0] = mHistory[1] = x; }
    void Average(float x) {
        const float third = 1.0f / 3.0f;
        mAverage = x * third + mHistory[0] * third + mHistory[1] * third;
        mHistory[mIndex] = x;
        mIndex ^= 1u;
    }
    float GetAverage() const { return mAverage; }

private:
    float mAverage;
    float mHistory[2];
    uint32_t mIndex;
};

}  // namespace Qel::Audio::Core

// Byte order: this machine is little-endian, so a big-endian field is stored with its bytes reversed.
namespace ENDIAN {

template <size_t N>
inline void ReverseN(void* destination, const void* source) {
    auto* d = static_cast<unsigned char*>(destination);
    const auto* s = static_cast<const unsigned char*>(source);
    for (size_t i = 0; i < N; ++i) d[i] = s[N - 1 - i];
}
inline void Reverse2_2(void* destination, const void* source) {
    ReverseN<2>(destination, source);
}
inline void Reverse4_4(void* destination, const void* source) {
    ReverseN<4>(destination, source);
}
inline void Reverse8_8(void* destination, const void* source) {
    ReverseN<8>(destination, source);
}
inline void Reverse(void* destination, const void* source, size_t size) {
    switch (size) {
        case 1:
            ReverseN<1>(destination, source);
            break;
        case 2:
            Reverse2_2(destination, source);
            break;
        case 4:
            Reverse4_4(destination, source);
            break;
        case 8:
            Reverse8_8(destination, source);
            break;
        default:
            break;  // any other size leaves the destination as it was
    }
}
inline void PutUB(void* destination, const void* source, size_t size) {
    Reverse(destination, source, size);
}
template <typename T>
inline void PutB(T& destination, T value) {
    Reverse(&destination, &value, sizeof(T));
}
template <typename T>
inline void PutL(T& destination, T value) {
    destination = value;
}

}  // namespace ENDIAN
