// Block-memory functions: copy, set and clear over the C library, fills of a repeating byte pattern at any
// alignment, element sets of 16-, 32- and 64-bit values, checks that a block holds a fill value, searches, a byte
// compare, and alignment. Patterns given as integers are laid down least significant byte first, except the
// 24-bit value form of Memfill24 (most significant first). None of these checks its arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Qel::StdC {

void* Memcpy(void* pDest, const void* pSource, uint32_t nBytes);
void* Memset8(void* pDest, uint8_t c, uint32_t nBytes);
void Memclear(void* pDest, uint32_t nBytes);

// (value + alignment - 1) & ~(alignment - 1); the alignment must be a power of two.
template <typename T>
inline T AlignUp(T value, std::size_t alignment) {
    if constexpr (std::is_pointer_v<T>) {
        const uintptr_t a = static_cast<uintptr_t>(alignment);
        return reinterpret_cast<T>((reinterpret_cast<uintptr_t>(value) + a - 1) & ~(a - 1));
    } else {
        const T a = static_cast<T>(alignment);
        return static_cast<T>((value + a - 1) & ~(a - 1));
    }
}

// Element sets: counts in elements; the destination must be naturally aligned (4 bytes for 64-bit elements).
uint16_t* Memset16(void* pDest, uint16_t c, uint32_t nCount);
uint32_t* Memset32(void* pDest, uint32_t c, uint32_t nCount);
uint64_t* Memset64(void* pDest, uint64_t c, uint32_t nCount);

// Pattern fills: counts in bytes, any alignment, the last repetition cut where the count ends.
void* Memfill16(void* pDest, uint16_t c, uint32_t nBytes);
void* Memfill24(void* pDest, const void* pPattern3, uint32_t nBytes);
void* Memfill24(void* pDest, uint32_t c, uint32_t nBytes);
void* Memfill32(void* pDest, uint32_t c, uint32_t nBytes);
void* Memfill64(void* pDest, uint64_t c, uint32_t nBytes);
void* Memfill128(void* pDest, const void* pPattern16, uint32_t nBytes);
void* MemfillSpecific(void* pDest, const void* pPattern, uint32_t nBytes, uint32_t nPatternSize);
void* MemsetN(void* pDest, const void* pPattern, uint32_t nPatternSize, uint32_t nBytes);

inline void* MemFill16(void* pDest, uint16_t c, uint32_t nBytes) {
    return Memfill16(pDest, c, nBytes);
}
inline void* MemFill32(void* pDest, uint32_t c, uint32_t nBytes) {
    return Memfill32(pDest, c, nBytes);
}
inline void* MemFillSpecific(void* pDest, const void* pPattern, uint32_t nBytes, uint32_t nPatternSize) {
    return MemfillSpecific(pDest, pPattern, nBytes, nPatternSize);
}

// Checks: the first byte that differs from the fill, or null when all match (or the count is 0). The wider forms
// expect at each address the byte the value has there when laid down by an aligned element set.
const void* Memcheck8(const void* p, uint8_t c, uint32_t nBytes);
const void* Memcheck16(const void* p, uint16_t c, uint32_t nBytes);
const void* Memcheck32(const void* p, uint32_t c, uint32_t nBytes);
const void* Memcheck64(const void* p, uint64_t c, uint32_t nBytes);

const char* Memchr(const char* p, char c, uint32_t nBytes);
const char16_t* Memchr(const char16_t* p, char16_t c, uint32_t nCount);

// -1, 0 or 1, comparing bytes as signed 8-bit values (0x80-0xFF order before 0x00-0x7F).
int Memcmp(const void* p1, const void* p2, uint32_t nBytes);

}  // namespace Qel::StdC
