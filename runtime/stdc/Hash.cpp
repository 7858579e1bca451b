#include "runtime/stdc/Hash.h"

#include <array>

#include "runtime/stdc/CharClass.h"

namespace Qel::StdC {

namespace {

template <typename T>
constexpr std::array<T, 256> ReflectedTable(T poly) {
    std::array<T, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        T c = static_cast<T>(i);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<T>((c >> 1) ^ poly) : static_cast<T>(c >> 1);
        t[i] = c;
    }
    return t;
}

template <typename T>
constexpr std::array<T, 256> ForwardTable(T poly) {
    constexpr int kTop = sizeof(T) * 8 - 1;
    std::array<T, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        T c = static_cast<T>(static_cast<T>(i) << (kTop - 7));
        for (int k = 0; k < 8; ++k) c = ((c >> kTop) & 1) ? static_cast<T>((c << 1) ^ poly) : static_cast<T>(c << 1);
        t[i] = c;
    }
    return t;
}

constexpr auto kCrc16 = ReflectedTable<uint16_t>(0xA001);
constexpr auto kCrc24 = ReflectedTable<uint32_t>(0xAD85DD);
constexpr auto kCrc32 = ForwardTable<uint32_t>(0x04C11DB7);
constexpr auto kCrc32R = ReflectedTable<uint32_t>(0xEDB88320);
constexpr auto kCrc64 = ForwardTable<uint64_t>(0x42F0E1EBA9EA3693ull);

static_assert(kCrc16[1] == 0xC0C1 && kCrc16[128] == 0xA001 && kCrc16[255] == 0x4040);
static_assert(kCrc24[1] == 0xD6A776 && kCrc24[128] == 0xAD85DD && kCrc24[255] == 0x4D9D2D);
static_assert(kCrc32[1] == 0x04C11DB7 && kCrc32[2] == 0x09823B6E && kCrc32[255] == 0xB1F740B4);
static_assert(kCrc32R[1] == 0x77073096 && kCrc32R[128] == 0xEDB88320 && kCrc32R[255] == 0x2D02EF8D);
static_assert(kCrc64[1] == 0x42F0E1EBA9EA3693ull && kCrc64[255] == 0x9AFCE626CE85B507ull);

// The unit a string character enters a hash as. 8-bit characters in the folding modes pass through the signed
// char classification form and enter sign-extended; stored hashes depend on this.
template <typename H>
inline H Unit8(char c, CharCase mode) {
    if (mode == kCharCaseAsIs) return static_cast<H>(static_cast<unsigned char>(c));
    const char mapped = mode == kCharCaseFoldLower ? Tolower(c) : Toupper(c);
    return static_cast<H>(static_cast<int64_t>(static_cast<signed char>(mapped)));
}

template <typename H, typename C>
inline H UnitWide(C c, CharCase mode) {
    if (mode == kCharCaseFoldLower)
        c = Tolower(c);
    else if (mode == kCharCaseFoldUpper)
        c = Toupper(c);
    return static_cast<H>(static_cast<uint32_t>(c));
}

template <typename H, typename C, typename Step>
inline H HashString(const C* p, H h, CharCase mode, Step step) {
    if (mode != kCharCaseAsIs && mode != kCharCaseFoldLower && mode != kCharCaseFoldUpper) return h;
    for (; *p; ++p) {
        H u;
        if constexpr (sizeof(C) == 1)
            u = Unit8<H>(*p, mode);
        else
            u = UnitWide<H>(*p, mode);
        h = step(h, u);
    }
    return h;
}

constexpr auto kDjb2Step = [](uint32_t h, uint32_t u) { return h * 33u + u; };
constexpr auto kFnv1Step = [](uint32_t h, uint32_t u) { return (h * 16777619u) ^ u; };
constexpr auto kFnv64Step = [](uint64_t h, uint64_t u) { return (h * 1099511628211ull) ^ u; };

}  // namespace

// The tables are built by the compiler and stored as constant data.
#define QV_R4(t, i) t[i], t[i + 1], t[i + 2], t[i + 3]
#define QV_R16(t, i) QV_R4(t, i), QV_R4(t, i + 4), QV_R4(t, i + 8), QV_R4(t, i + 12)
#define QV_R64(t, i) QV_R16(t, i), QV_R16(t, i + 16), QV_R16(t, i + 32), QV_R16(t, i + 48)
#define QV_R256(t) QV_R64(t, 0), QV_R64(t, 64), QV_R64(t, 128), QV_R64(t, 192)
const uint16_t crc16Table[256] = {QV_R256(kCrc16)};
const uint32_t crc24Table[256] = {QV_R256(kCrc24)};
const uint32_t crc32Table[256] = {QV_R256(kCrc32)};
const uint32_t crc32TableReverse[256] = {QV_R256(kCrc32R)};
const uint64_t crc64Table[256] = {QV_R256(kCrc64)};
#undef QV_R256
#undef QV_R64
#undef QV_R16
#undef QV_R4

uint16_t CRC16(const void* pData, uint32_t nLength, uint16_t nInitialValue, bool bFinalize) {
    const auto* p = static_cast<const uint8_t*>(pData);
    uint16_t crc = nInitialValue;
    for (uint32_t i = 0; i < nLength; ++i) crc = static_cast<uint16_t>((crc >> 8) ^ crc16Table[(crc ^ p[i]) & 0xFF]);
    return bFinalize ? static_cast<uint16_t>(crc ^ 0xFFFF) : crc;
}

uint32_t CRC24(const void* pData, uint32_t nLength, uint32_t nInitialValue, bool bFinalize) {
    const auto* p = static_cast<const uint8_t*>(pData);
    uint32_t crc = nInitialValue;
    for (uint32_t i = 0; i < nLength; ++i) crc = (crc >> 8) ^ crc24Table[(crc ^ p[i]) & 0xFF];
    return bFinalize ? (crc ^ 0xFFFFFF) : crc;
}

uint32_t CRC32(const void* pData, uint32_t nLength, uint32_t nInitialValue, bool bFinalize) {
    const auto* p = static_cast<const uint8_t*>(pData);
    uint32_t crc = nInitialValue;
    for (uint32_t i = 0; i < nLength; ++i) crc = (crc << 8) ^ crc32Table[((crc >> 24) ^ p[i]) & 0xFF];
    return bFinalize ? ~crc : crc;
}

uint32_t CRC32Reverse(const void* pData, uint32_t nLength, uint32_t nInitialValue, bool bFinalize) {
    const auto* p = static_cast<const uint8_t*>(pData);
    uint32_t crc = nInitialValue;
    auto step = [&crc](uint8_t b) { crc = (crc >> 8) ^ crc32TableReverse[(crc ^ b) & 0xFF]; };
    while (nLength >= 8) {
        step(p[0]);
        step(p[1]);
        step(p[2]);
        step(p[3]);
        step(p[4]);
        step(p[5]);
        step(p[6]);
        step(p[7]);
        p += 8;
        nLength -= 8;
    }
    while (nLength--) step(*p++);
    return bFinalize ? ~crc : crc;
}

uint32_t CRC32Vxstdc(const void* pData, uint32_t nLength) {
    const auto* p = static_cast<const uint8_t*>(pData);
    if (nLength == 0) return 0;
    if (nLength >= 4) {
        uint32_t reg = ~((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]));
        for (uint32_t i = 4; i < nLength; ++i) reg = ((reg << 8) | p[i]) ^ crc32Table[reg >> 24];
        return ~reg;
    }
    uint32_t reg = p[0];
    for (uint32_t i = 0; i < nLength; ++i) reg = ((reg << 8) | p[i]) ^ crc32Table[reg & 0xFF];
    return reg;
}

uint64_t CRC64(const void* pData, uint32_t nLength, uint64_t nInitialValue, bool bFinalize) {
    const auto* p = static_cast<const uint8_t*>(pData);
    uint64_t crc = nInitialValue;
    for (uint32_t i = 0; i < nLength; ++i) crc = (crc << 8) ^ crc64Table[((crc >> 56) ^ p[i]) & 0xFF];
    return bFinalize ? ~crc : crc;
}

uint32_t DJB2(const void* pData, uint32_t nLength, uint32_t nInitialValue) {
    const auto* p = static_cast<const uint8_t*>(pData);
    uint32_t h = nInitialValue;
    for (uint32_t i = 0; i < nLength; ++i) h = kDjb2Step(h, p[i]);
    return h;
}

uint32_t DJB2_String8(const char* s, uint32_t h, CharCase c) {
    return HashString<uint32_t>(s, h, c, kDjb2Step);
}
uint32_t DJB2_String16(const char16_t* s, uint32_t h, CharCase c) {
    return HashString<uint32_t>(s, h, c, kDjb2Step);
}

uint32_t FNV1(const void* pData, uint32_t nLength, uint32_t nInitialValue) {
    const auto* p = static_cast<const uint8_t*>(pData);
    uint32_t h = nInitialValue;
    for (uint32_t i = 0; i < nLength; ++i) h = kFnv1Step(h, p[i]);
    return h;
}

uint32_t FNV1_String8(const char* s, uint32_t h, CharCase c) {
    return HashString<uint32_t>(s, h, c, kFnv1Step);
}
uint32_t FNV1_String16(const char16_t* s, uint32_t h, CharCase c) {
    return HashString<uint32_t>(s, h, c, kFnv1Step);
}
uint32_t FNV1_String32(const unsigned int* s, uint32_t h, CharCase c) {
    return HashString<uint32_t>(s, h, c, kFnv1Step);
}

uint64_t FNV64(const void* pData, uint32_t nLength, uint64_t nInitialValue) {
    const auto* p = static_cast<const uint8_t*>(pData);
    uint64_t h = nInitialValue;
    for (uint32_t i = 0; i < nLength; ++i) h = kFnv64Step(h, p[i]);
    return h;
}

uint64_t FNV64_String8(const char* s, uint64_t h, CharCase c) {
    return HashString<uint64_t>(s, h, c, kFnv64Step);
}
uint64_t FNV64_String16(const char16_t* s, uint64_t h, CharCase c) {
    return HashString<uint64_t>(s, h, c, kFnv64Step);
}
uint64_t FNV64_String32(const unsigned int* s, uint64_t h, CharCase c) {
    return HashString<uint64_t>(s, h, c, kFnv64Step);
}

}  // namespace Qel::StdC
