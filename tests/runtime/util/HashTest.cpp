/*
 * Verifies the checksum and string hash functions against known constants, zlib and their own
 * definitions. Each function takes a start value, so a long input can be hashed in pieces by
 * passing one result into the next call; the CRC functions also take a flag that inverts the final
 * value. The string forms read up to a zero terminator and can fold case on the way. Random
 * buffers come from fixed seeds, so a failure can be repeated.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

#include "runtime/stdc/Hash.h"

namespace {

using namespace Qel::StdC;

const char kCheck[] = "123456789";
const unsigned int kAbc32[] = {'a', 'b', 'c', 0};
// 0x100 lies outside the range that is folded and must reach the hash unchanged.
const unsigned int kUpperAbc32[] = {'A', 'B', 0x100, 0};

TEST(Hash, PublishedCrcCheckValues) {
    // The last argument selects the final inversion, so the paired results are complements: 0x4B37
    // ^ 0xFFFF is 0xB4C8.
    EXPECT_EQ(CRC16(kCheck, 9, kCRC16InitialValue, true), 0xB4C8);   // USB
    EXPECT_EQ(CRC16(kCheck, 9, kCRC16InitialValue, false), 0x4B37);  // MODBUS
    EXPECT_EQ(CRC16(kCheck, 9, 0, false), 0xBB3D);                   // ARC
    EXPECT_EQ(CRC24(kCheck, 9, kCRC24InitialValue, true), 0x3520FAu);
    EXPECT_EQ(CRC24(kCheck, 9, kCRC24InitialValue, false), 0xCADF05u);
    EXPECT_EQ(CRC32(kCheck, 9, kCRC32InitialValue, true), 0xFC891918u);   // BZIP2
    EXPECT_EQ(CRC32(kCheck, 9, kCRC32InitialValue, false), 0x0376E6E7u);  // MPEG-2
    EXPECT_EQ(CRC32Reverse(kCheck, 9, kCRC32InitialValue, true), 0xCBF43926u);
    EXPECT_EQ(CRC32Reverse(kCheck, 9, kCRC32InitialValue, false), 0x340BC6D9u);  // JAMCRC
    EXPECT_EQ(CRC64(kCheck, 9, kCRC64InitialValue, true), 0x62EC59E3F1A4F00Aull);
    EXPECT_EQ(CRC64(kCheck, 9, 0, false), 0x6C40DF5F0B497347ull);  // ECMA-182
    EXPECT_EQ(CRC32Vxstdc(kCheck, 9), 0x74527081u);
}

TEST(Hash, TablesSpotEntries) {
    EXPECT_EQ(crc16Table[1], 0xC0C1);
    EXPECT_EQ(crc24Table[255], 0x4D9D2Du);
    EXPECT_EQ(crc32Table[2], 0x09823B6Eu);
    EXPECT_EQ(crc32TableReverse[255], 0x2D02EF8Du);
    EXPECT_EQ(crc64Table[255], 0x9AFCE626CE85B507ull);
}

TEST(Hash, CRC32ReverseMatchesZlibOverRandomBuffersAndChains) {
    std::mt19937 rng(1234);
    // The longest read is 4999 bytes from offset 3, ending at 5002, inside the buffer.
    std::vector<uint8_t> buf(5008);
    for (auto& b : buf) b = static_cast<uint8_t>(rng());
    // Lengths sit on both sides of 8 and 64, and the offsets below give odd start addresses, so
    // block loops and their leftover bytes are both reached.
    for (uint32_t len : {0u, 1u, 7u, 8u, 9u, 17u, 63u, 64u, 1000u, 4999u}) {
        for (uint32_t off : {0u, 1u, 3u}) {
            const uLong ref = crc32(0L, buf.data() + off, len);
            EXPECT_EQ(CRC32Reverse(buf.data() + off, len), ref) << len << "+" << off;
            // Chained in two calls with the first not finalised.
            const uint32_t split = len / 3;
            const uint32_t first = CRC32Reverse(buf.data() + off, split, kCRC32InitialValue, false);
            EXPECT_EQ(CRC32Reverse(buf.data() + off + split, len - split, first, true), ref);
        }
    }
}

TEST(Hash, CRC32VxstdcEqualsItsDefinitionAndShortForms) {
    std::mt19937 rng(99);
    std::vector<uint8_t> buf(64);
    for (auto& b : buf) b = static_cast<uint8_t>(rng());
    for (uint32_t len = 4; len <= 64; ++len) {
        // The last four bytes, read high byte first, are XORed into the CRC of everything before
        // them instead of passing through the table. With exactly four bytes that CRC is still the
        // all-ones start value, so the two inversions cancel: 01 02 03 04 gives 0x01020304.
        const uint32_t tail = (uint32_t(buf[len - 4]) << 24) | (uint32_t(buf[len - 3]) << 16) |
                              (uint32_t(buf[len - 2]) << 8) | buf[len - 1];
        EXPECT_EQ(CRC32Vxstdc(buf.data(), len), ~(CRC32(buf.data(), len - 4, kCRC32InitialValue, false) ^ tail));
    }
    // One to three bytes: the first byte is the start value and is stepped again.
    const uint8_t one[1] = {0x01};
    EXPECT_EQ(CRC32Vxstdc(one, 1), ((1u << 8) | 1u) ^ crc32Table[1]);
    EXPECT_EQ(CRC32Vxstdc(nullptr, 0), 0u);
}

TEST(Hash, EmptyInputsAndFinalising) {
    // Inverting the start value gives 0 here, which shows that kCRC32InitialValue is all ones.
    EXPECT_EQ(CRC32(nullptr, 0, kCRC32InitialValue, true), 0u);
    EXPECT_EQ(CRC16(nullptr, 0, 0x1234, false), 0x1234);
    EXPECT_EQ(CRC24(nullptr, 0, kCRC24InitialValue, true), kCRC24InitialValue ^ 0xFFFFFFu);
    EXPECT_EQ(FNV1_String8("", 77), 77u);
    // A case mode that is not handled, 3 here and 9 below, hashes nothing and returns the start
    // value.
    EXPECT_EQ(FNV1_String8("abc", 77, static_cast<CharCase>(3)), 77u);
    EXPECT_EQ(FNV64_String32(kAbc32, 5, static_cast<CharCase>(9)), 5u);
    // A finalised 24-bit CRC never sets the top byte.
    std::mt19937 rng(5);
    for (int i = 0; i < 200; ++i) {
        uint8_t b[13];
        for (auto& x : b) x = static_cast<uint8_t>(rng());
        EXPECT_EQ(CRC24(b, sizeof b) >> 24, 0u);
    }
}

TEST(Hash, PublishedHashValues) {
    EXPECT_EQ(FNV1("abc", 3), 0x439C2F4Bu);
    EXPECT_EQ(FNV64("abc", 3), 0xD8DCCA186BAFADCBull);
    EXPECT_EQ(DJB2("abc", 3), 0x0B885C8Bu);
    EXPECT_EQ(FNV1_String8("abc"), 0x439C2F4Bu);
    EXPECT_EQ(FNV64_String8("abc"), 0xD8DCCA186BAFADCBull);
    EXPECT_EQ(DJB2_String8("abc"), 0x0B885C8Bu);
    // Wide strings are hashed one code unit per step, not byte by byte, so plain ASCII text gives
    // the same hash at all three widths.
    EXPECT_EQ(FNV1_String16(u"abc"), 0x439C2F4Bu);
    EXPECT_EQ(FNV1_String32(kAbc32), 0x439C2F4Bu);
    const unsigned int lowerAb32[] = {'a', 'b', 0x100, 0};
    EXPECT_EQ(FNV64_String32(kUpperAbc32, kFNV64InitialValue, kCharCaseFoldLower), FNV64_String32(lowerAb32));
    // Chaining.
    EXPECT_EQ(FNV1("bc", 2, FNV1("a", 1)), FNV1("abc", 3));
    EXPECT_EQ(FNV64("bc", 2, FNV64("a", 1)), FNV64("abc", 3));
    EXPECT_EQ(DJB2("bc", 2, DJB2("a", 1)), DJB2("abc", 3));
    // The first part must stay uninverted, since its result is the running state for the second.
    EXPECT_EQ(CRC64("bc", 2, CRC64("a", 1, kCRC64InitialValue, false)), CRC64("abc", 3));
}

TEST(Hash, CaseFoldingModes) {
    EXPECT_EQ(FNV1_String8("abc\xE9"), 0xB9DE73F8u);
    // Folding makes 0xE9 enter as 0xFFFFFFE9 instead of 0xE9. It is the last XOR, so the two
    // hashes differ exactly in the upper 24 bits: 0xB9DE73F8 ^ 0xFFFFFF00 is 0x46218CF8.
    EXPECT_EQ(FNV1_String8("abc\xE9", kFNV1InitialValue, kCharCaseFoldLower), 0x46218CF8u);
    EXPECT_EQ(FNV1_String8("ABC", kFNV1InitialValue, kCharCaseFoldLower), FNV1_String8("abc"));
    EXPECT_EQ(FNV1_String8("abc", kFNV1InitialValue, kCharCaseFoldUpper), FNV1_String8("ABC"));
    EXPECT_EQ(DJB2_String16(u"ABC", kDJB2InitialValue, kCharCaseFoldLower), DJB2_String8("abc"));
    // Only 0x5A changes when folded, to 0x7A. The accented capital 0xC9 and 0x100 stay as they
    // are, so folding covers ASCII letters alone here.
    const char16_t mixed[] = {0x0061, 0x00C9, 0x0100, 0x005A, 0};
    const char16_t folded[] = {0x0061, 0x00C9, 0x0100, 0x007A, 0};
    EXPECT_EQ(FNV1_String16(mixed, kFNV1InitialValue, kCharCaseFoldLower), FNV1_String16(folded));
    EXPECT_EQ(FNV64_String16(mixed, kFNV64InitialValue, kCharCaseFoldLower), FNV64_String16(folded));
    // 8-bit bytes above 0x7F enter sign-extended in the folding modes, also in the 64-bit hash.
    const uint64_t expect = (kFNV64InitialValue * 1099511628211ull) ^ 0xFFFFFFFFFFFFFF80ull;
    EXPECT_EQ(FNV64_String8("\x80", kFNV64InitialValue, kCharCaseFoldUpper), expect);
}

}  // namespace
