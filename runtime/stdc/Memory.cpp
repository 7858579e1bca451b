#include "runtime/stdc/Memory.h"

#include <cstring>

namespace Qel::StdC {

namespace {

// Word stores through memcpy: aligned in practice, and free of type-punning questions.
inline void Store32(uint8_t* p, uint32_t w) {
    std::memcpy(p, &w, 4);
}
inline uint32_t Load32(const uint8_t* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}
inline uint32_t Rotr8(uint32_t w) {
    return (w >> 8) | (w << 24);
}

// Any pattern size; the same bytes whichever path is taken: the pattern repeated from its first byte.
void* MemfillAny(void* pDest, const void* pPattern, uint32_t nBytes, uint32_t nPatternSize) {
    auto* d = static_cast<uint8_t*>(pDest);
    const auto* pat = static_cast<const uint8_t*>(pPattern);
    if (nPatternSize % 4 == 0 && reinterpret_cast<uintptr_t>(d) % 4 == 0 && reinterpret_cast<uintptr_t>(pat) % 4 == 0) {
        uint32_t pos = 0;
        while (nBytes >= 4) {
            Store32(d, Load32(pat + pos));
            d += 4;
            nBytes -= 4;
            pos += 4;
            if (pos == nPatternSize) pos = 0;
        }
        for (uint32_t i = 0; i < nBytes; ++i) d[i] = pat[pos + i];
        return pDest;
    }
    uint32_t pos = 0;
    for (uint32_t i = 0; i < nBytes; ++i) {
        d[i] = pat[pos];
        if (++pos == nPatternSize) pos = 0;
    }
    return pDest;
}

template <typename T>
const void* MemcheckWide(const void* p, T c, uint32_t nBytes) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (uint32_t i = 0; i < nBytes; ++i) {
        const unsigned shift = static_cast<unsigned>((reinterpret_cast<uintptr_t>(b + i) % sizeof(T)) * 8);
        if (b[i] != static_cast<uint8_t>(c >> shift)) return b + i;
    }
    return nullptr;
}

}  // namespace

void* Memcpy(void* pDest, const void* pSource, uint32_t nBytes) {
    return std::memcpy(pDest, pSource, nBytes);
}
void* Memset8(void* pDest, uint8_t c, uint32_t nBytes) {
    return std::memset(pDest, c, nBytes);
}
void Memclear(void* pDest, uint32_t nBytes) {
    std::memset(pDest, 0, nBytes);
}

uint16_t* Memset16(void* pDest, uint16_t c, uint32_t nCount) {
    auto* d = static_cast<uint16_t*>(pDest);
    if (nCount <= 32) {
        for (uint32_t i = 0; i < nCount; ++i) d[i] = c;
        return d;
    }
    uint16_t* p = d;
    if (reinterpret_cast<uintptr_t>(p) % 4 != 0) {
        *p++ = c;
        --nCount;
    }
    const uint32_t pair = static_cast<uint32_t>(c) | (static_cast<uint32_t>(c) << 16);
    for (; nCount >= 2; nCount -= 2, p += 2) Store32(reinterpret_cast<uint8_t*>(p), pair);
    if (nCount) *p = c;
    return d;
}

uint32_t* Memset32(void* pDest, uint32_t c, uint32_t nCount) {
    auto* d = static_cast<uint32_t*>(pDest);
    for (uint32_t i = 0; i < nCount; ++i) d[i] = c;
    return d;
}

uint64_t* Memset64(void* pDest, uint64_t c, uint32_t nCount) {
    // Two 32-bit stores per element, low word first: the destination need only be 4-byte aligned.
    auto* d = static_cast<uint8_t*>(pDest);
    for (uint32_t i = 0; i < nCount; ++i) {
        Store32(d + 8 * i, static_cast<uint32_t>(c));
        Store32(d + 8 * i + 4, static_cast<uint32_t>(c >> 32));
    }
    return static_cast<uint64_t*>(pDest);
}

void* Memfill32(void* pDest, uint32_t c, uint32_t nBytes) {
    auto* d = static_cast<uint8_t*>(pDest);
    while ((reinterpret_cast<uintptr_t>(d) & 3) && nBytes) {
        *d++ = static_cast<uint8_t>(c);
        c = Rotr8(c);
        --nBytes;
    }
    if (nBytes >= 4 && (reinterpret_cast<uintptr_t>(d) & 7)) {
        Store32(d, c);
        d += 4;
        nBytes -= 4;
    }
    for (; nBytes >= 64; nBytes -= 64, d += 64)
        for (int i = 0; i < 16; ++i) Store32(d + 4 * i, c);
    for (; nBytes >= 16; nBytes -= 16, d += 16)
        for (int i = 0; i < 4; ++i) Store32(d + 4 * i, c);
    for (; nBytes >= 4; nBytes -= 4, d += 4) Store32(d, c);
    for (; nBytes; --nBytes) {
        *d++ = static_cast<uint8_t>(c);
        c >>= 8;
    }
    return pDest;
}

void* Memfill16(void* pDest, uint16_t c, uint32_t nBytes) {
    return Memfill32(pDest, static_cast<uint32_t>(c) | (static_cast<uint32_t>(c) << 16), nBytes);
}

void* Memfill24(void* pDest, const void* pPattern3, uint32_t nBytes) {
    const auto* pat = static_cast<const uint8_t*>(pPattern3);
    uint8_t group[12];
    for (int i = 0; i < 12; ++i) group[i] = pat[i % 3];
    uint32_t w[3] = {Load32(group), Load32(group + 4), Load32(group + 8)};
    auto* d = static_cast<uint8_t*>(pDest);
    // Rotates the 96-bit group (little-endian across the three words) by one byte.
    auto rotate = [&w]() {
        const uint32_t lo = w[0] & 0xFF;
        w[0] = (w[0] >> 8) | (w[1] << 24);
        w[1] = (w[1] >> 8) | (w[2] << 24);
        w[2] = (w[2] >> 8) | (lo << 24);
    };
    while ((reinterpret_cast<uintptr_t>(d) & 3) && nBytes) {
        *d++ = static_cast<uint8_t>(w[0]);
        rotate();
        --nBytes;
    }
    for (; nBytes >= 12; nBytes -= 12, d += 12) {
        Store32(d, w[0]);
        Store32(d + 4, w[1]);
        Store32(d + 8, w[2]);
    }
    for (; nBytes >= 4; nBytes -= 4, d += 4) {
        Store32(d, w[0]);
        const uint32_t t = w[0];
        w[0] = w[1];
        w[1] = w[2];
        w[2] = t;
    }
    for (uint32_t word = w[0]; nBytes; --nBytes) {
        *d++ = static_cast<uint8_t>(word);
        word >>= 8;
    }
    return pDest;
}

void* Memfill24(void* pDest, uint32_t c, uint32_t nBytes) {
    const uint8_t pat[3] = {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)};
    return Memfill24(pDest, pat, nBytes);
}

void* Memfill64(void* pDest, uint64_t c, uint32_t nBytes) {
    uint8_t pat[8];
    for (int i = 0; i < 8; ++i) pat[i] = static_cast<uint8_t>(c >> (8 * i));
    return MemfillAny(pDest, pat, nBytes, 8);
}

void* Memfill128(void* pDest, const void* pPattern16, uint32_t nBytes) {
    uint8_t bytes[16];
    std::memcpy(bytes, pPattern16, 16);  // any pattern alignment
    uint32_t w[4] = {Load32(bytes), Load32(bytes + 4), Load32(bytes + 8), Load32(bytes + 12)};
    auto rotateByte = [&w]() {
        const uint32_t lo = w[0] & 0xFF;
        w[0] = (w[0] >> 8) | (w[1] << 24);
        w[1] = (w[1] >> 8) | (w[2] << 24);
        w[2] = (w[2] >> 8) | (w[3] << 24);
        w[3] = (w[3] >> 8) | (lo << 24);
    };
    auto rotateWord = [&w]() {
        const uint32_t t = w[0];
        w[0] = w[1];
        w[1] = w[2];
        w[2] = w[3];
        w[3] = t;
    };
    auto* d = static_cast<uint8_t*>(pDest);
    while ((reinterpret_cast<uintptr_t>(d) & 3) && nBytes) {
        *d++ = static_cast<uint8_t>(w[0]);
        rotateByte();
        --nBytes;
    }
    if (nBytes >= 256) {
        while (reinterpret_cast<uintptr_t>(d) & 15) {
            Store32(d, w[0]);
            rotateWord();
            d += 4;
            nBytes -= 4;
        }
    }
    for (; nBytes >= 16; nBytes -= 16, d += 16)
        for (int i = 0; i < 4; ++i) Store32(d + 4 * i, w[i]);
    for (; nBytes >= 4; nBytes -= 4, d += 4) {
        Store32(d, w[0]);
        rotateWord();
    }
    for (uint32_t word = w[0]; nBytes; --nBytes) {
        *d++ = static_cast<uint8_t>(word);
        word >>= 8;
    }
    return pDest;
}

void* MemfillSpecific(void* pDest, const void* pPattern, uint32_t nBytes, uint32_t nPatternSize) {
    const auto* pat = static_cast<const uint8_t*>(pPattern);
    switch (nPatternSize) {
        case 1:
            return Memset8(pDest, pat[0], nBytes);
        case 2: {
            uint16_t v;
            std::memcpy(&v, pat, 2);
            return Memfill16(pDest, v, nBytes);
        }
        case 3:
            return Memfill24(pDest, pPattern, nBytes);
        case 4:
            return Memfill32(pDest, Load32(pat), nBytes);
        case 16:
            return Memfill128(pDest, pPattern, nBytes);
        default:
            return MemfillAny(pDest, pPattern, nBytes, nPatternSize);
    }
}

void* MemsetN(void* pDest, const void* pPattern, uint32_t nPatternSize, uint32_t nBytes) {
    return MemfillAny(pDest, pPattern, nBytes, nPatternSize);
}

const void* Memcheck8(const void* p, uint8_t c, uint32_t nBytes) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (uint32_t i = 0; i < nBytes; ++i)
        if (b[i] != c) return b + i;
    return nullptr;
}
const void* Memcheck16(const void* p, uint16_t c, uint32_t nBytes) {
    return MemcheckWide(p, c, nBytes);
}
const void* Memcheck32(const void* p, uint32_t c, uint32_t nBytes) {
    return MemcheckWide(p, c, nBytes);
}
const void* Memcheck64(const void* p, uint64_t c, uint32_t nBytes) {
    return MemcheckWide(p, c, nBytes);
}

const char* Memchr(const char* p, char c, uint32_t nBytes) {
    for (uint32_t i = 0; i < nBytes; ++i)
        if (p[i] == c) return p + i;
    return nullptr;
}

const char16_t* Memchr(const char16_t* p, char16_t c, uint32_t nCount) {
    for (uint32_t i = 0; i < nCount; ++i)
        if (p[i] == c) return p + i;
    return nullptr;
}

int Memcmp(const void* p1, const void* p2, uint32_t nBytes) {
    const auto* a = static_cast<const int8_t*>(p1);
    const auto* b = static_cast<const int8_t*>(p2);
    for (uint32_t i = 0; i < nBytes; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

}  // namespace Qel::StdC
