// Cyclic redundancy checks and the DJB2 and FNV-1 hashes. Every function is stateless; passing one call's
// result (a CRC taken without finalising, or any hash) as the next call's initial value continues the same
// checksum over the concatenated data.
#pragma once

#include <cstdint>

namespace Qel::StdC {

enum CharCase : int {
    kCharCaseAsIs = 0,
    kCharCaseFoldLower = 1,
    kCharCaseFoldUpper = 2,
};

// The CRC registers start at fixed non-zero values. Pass one of these for the first block only; a
// later block takes the previous result in its place.
inline constexpr uint16_t kCRC16InitialValue = 0xFFFF;
inline constexpr uint32_t kCRC24InitialValue = 0xB704CE;
inline constexpr uint32_t kCRC32InitialValue = 0xFFFFFFFF;
inline constexpr uint64_t kCRC64InitialValue = 0xFFFFFFFFFFFFFFFFull;
inline constexpr uint32_t kDJB2InitialValue = 5381;
inline constexpr uint32_t kFNV1InitialValue = 0x811C9DC5;
inline constexpr uint64_t kFNV64InitialValue = 0xCBF29CE484222325ull;

// Each table holds one entry per byte value, so an index must be reduced to 8 bits before the
// lookup.
extern const uint16_t crc16Table[256];
extern const uint32_t crc24Table[256];
extern const uint32_t crc32Table[256];
extern const uint32_t crc32TableReverse[256];
extern const uint64_t crc64Table[256];

// Pass bFinalize as false for every block but the last. For two blocks a and b: c = CRC16(a, n,
// kCRC16InitialValue, false), then CRC16(b, m, c) gives the checksum of both.
uint16_t CRC16(const void* pData, uint32_t nLength, uint16_t nInitialValue = kCRC16InitialValue, bool bFinalize = true);
// The 24-bit checksum travels in a uint32_t, since there is no 24-bit integer type.
uint32_t CRC24(const void* pData, uint32_t nLength, uint32_t nInitialValue = kCRC24InitialValue, bool bFinalize = true);
uint32_t CRC32(const void* pData, uint32_t nLength, uint32_t nInitialValue = kCRC32InitialValue, bool bFinalize = true);
uint32_t CRC32Reverse(const void* pData, uint32_t nLength, uint32_t nInitialValue = kCRC32InitialValue,
                      bool bFinalize = true);
// A fixed-form CRC over crc32Table with no initial value. A length of 0 gives 0 and reads nothing.
uint32_t CRC32Vxstdc(const void* pData, uint32_t nLength);
// The length is 32 bits wide here too, so data of 4 GiB or more has to be fed in several calls.
uint64_t CRC64(const void* pData, uint32_t nLength, uint64_t nInitialValue = kCRC64InitialValue, bool bFinalize = true);

uint32_t DJB2(const void* pData, uint32_t nLength, uint32_t nInitialValue = kDJB2InitialValue);
// To choose a case mode, give the initial value as well. CharCase converts silently to an integer,
// so DJB2_String8(s, kCharCaseFoldLower) would start from 1 and fold nothing.
uint32_t DJB2_String8(const char* pString, uint32_t nInitialValue = kDJB2InitialValue,
                      CharCase charCase = kCharCaseAsIs);
uint32_t DJB2_String16(const char16_t* pString, uint32_t nInitialValue = kDJB2InitialValue,
                       CharCase charCase = kCharCaseAsIs);

uint32_t FNV1(const void* pData, uint32_t nLength, uint32_t nInitialValue = kFNV1InitialValue);
uint32_t FNV1_String8(const char* pString, uint32_t nInitialValue = kFNV1InitialValue,
                      CharCase charCase = kCharCaseAsIs);
uint32_t FNV1_String16(const char16_t* pString, uint32_t nInitialValue = kFNV1InitialValue,
                       CharCase charCase = kCharCaseAsIs);
// Takes unsigned int units; char32_t is a distinct type, so such text needs a cast.
uint32_t FNV1_String32(const unsigned int* pString, uint32_t nInitialValue = kFNV1InitialValue,
                       CharCase charCase = kCharCaseAsIs);

uint64_t FNV64(const void* pData, uint32_t nLength, uint64_t nInitialValue = kFNV64InitialValue);
uint64_t FNV64_String8(const char* pString, uint64_t nInitialValue = kFNV64InitialValue,
                       CharCase charCase = kCharCaseAsIs);
uint64_t FNV64_String16(const char16_t* pString, uint64_t nInitialValue = kFNV64InitialValue,
                        CharCase charCase = kCharCaseAsIs);
uint64_t FNV64_String32(const unsigned int* pString, uint64_t nInitialValue = kFNV64InitialValue,
                        CharCase charCase = kCharCaseAsIs);

}  // namespace Qel::StdC
