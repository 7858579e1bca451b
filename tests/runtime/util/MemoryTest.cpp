/*
 * Exercises the fill, check, search, compare and alignment helpers on small local buffers.
 * CheckFill runs one fill function over many offsets and counts and compares the whole buffer byte
 * by byte, including the space around the target. The later tests settle points that are easy to
 * mix up between the functions: whether a count means bytes or elements, and whether a pattern
 * starts at the given pointer or follows the address.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "runtime/stdc/Memory.h"

namespace {

using namespace Qel::StdC;

// Runs a fill at every destination offset 0-15 and a set of counts, and checks that the bytes written are the
// pattern repeated from its first byte and that nothing outside the range changed.
void CheckFill(const char* name, const std::vector<uint8_t>& pattern,
               const std::function<void(uint8_t*, uint32_t)>& fill) {
    for (uint32_t offset = 0; offset < 16; ++offset) {
        // The counts lie around 4, 12, 64 and 256, so short fills, block loops and partial
        // patterns at the end are all reached.
        for (uint32_t count : {0u, 1u, 3u, 4u, 11u, 12u, 13u, 63u, 64u, 65u, 255u, 256u, 257u, 1000u}) {
            alignas(16) uint8_t buf[1100];
            // No pattern used below contains 0x5A, so a byte that was skipped inside the range
            // shows up as surely as one written outside it. The farthest fill ends at 16 + 15 +
            // 1000 = 1031, which leaves room behind it.
            std::memset(buf, 0x5A, sizeof buf);
            fill(buf + 16 + offset, count);
            for (uint32_t i = 0; i < sizeof buf; ++i) {
                const bool inside = i >= 16 + offset && i < 16 + offset + count;
                // The pattern starts at the destination whatever its alignment, and may be cut
                // short: 11 bytes of a 4-byte pattern end with its third byte.
                const uint8_t expect = inside ? pattern[(i - 16 - offset) % pattern.size()] : 0x5A;
                if (buf[i] != expect) {
                    ADD_FAILURE() << name << " offset " << offset << " count " << count << " byte " << i;
                    return;
                }
            }
        }
    }
}

TEST(Memory, PatternFillsAtEveryAlignment) {
    CheckFill("Memfill16", {0xB2, 0xA1}, [](uint8_t* d, uint32_t n) { Memfill16(d, 0xA1B2, n); });
    // The 24-bit value is written high byte first, while the 16-, 32- and 64-bit values are laid
    // down low byte first.
    CheckFill("Memfill24v", {0x11, 0x22, 0x33}, [](uint8_t* d, uint32_t n) { Memfill24(d, 0x112233u, n); });
    CheckFill("Memfill32", {0xD4, 0xC3, 0xB2, 0xA1}, [](uint8_t* d, uint32_t n) { Memfill32(d, 0xA1B2C3D4u, n); });
    CheckFill("Memfill64", {0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11},
              [](uint8_t* d, uint32_t n) { Memfill64(d, 0x1122334455667788ull, n); });
    std::vector<uint8_t> p16(16);
    for (int i = 0; i < 16; ++i) p16[i] = static_cast<uint8_t>(0xF0 + i);
    // The pattern itself at an odd address.
    alignas(4) uint8_t unalignedPattern[17];
    std::memcpy(unalignedPattern + 1, p16.data(), 16);
    CheckFill("Memfill128", p16, [&](uint8_t* d, uint32_t n) { Memfill128(d, unalignedPattern + 1, n); });
    for (uint32_t size : {1u, 2u, 3u, 4u, 5u, 8u, 12u, 16u, 7u}) {
        alignas(4) uint8_t pat[16];
        for (uint32_t i = 0; i < size; ++i) pat[i] = static_cast<uint8_t>(0x31 + 7 * i);
        const std::vector<uint8_t> expect(pat, pat + size);
        CheckFill("MemfillSpecific", expect, [&](uint8_t* d, uint32_t n) { MemfillSpecific(d, pat, n, size); });
        // MemsetN takes the pattern size before the byte count and MemfillSpecific takes them the
        // other way round. Both are plain integers, so swapped arguments would still compile.
        CheckFill("MemsetN", expect, [&](uint8_t* d, uint32_t n) { MemsetN(d, pat, size, n); });
    }
}

TEST(Memory, ElementSets) {
    alignas(8) uint8_t buf[128];
    std::memset(buf, 0, sizeof buf);
    // 33 elements two bytes past a 4-byte boundary.
    Memset16(buf + 2, 0xBEEF, 33);
    for (int i = 0; i < 33; ++i) EXPECT_EQ(buf[2 + 2 * i] | (buf[3 + 2 * i] << 8), 0xBEEF) << i;
    EXPECT_EQ(buf[68], 0);
    EXPECT_EQ(buf[1], 0);
    std::memset(buf, 0, sizeof buf);
    Memset64(buf + 4, 0x1122334455667788ull, 3);
    const uint8_t element[8] = {0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
    for (int e = 0; e < 3; ++e) EXPECT_EQ(std::memcmp(buf + 4 + 8 * e, element, 8), 0);
    EXPECT_EQ(buf[28], 0);
    std::memset(buf, 0, sizeof buf);
    Memset32(buf, 0xA1B2C3D4u, 5);
    // The check takes bytes, so the 5 elements written above become 20.
    EXPECT_EQ(Memcheck32(buf, 0xA1B2C3D4u, 20), nullptr);
    EXPECT_EQ(buf[20], 0);
}

TEST(Memory, ChecksFindTheFirstDifference) {
    alignas(8) uint8_t buf[64];
    Memset32(buf, 0xA1B2C3D4u, 16);
    // The expected byte follows the address, not the start pointer. A check from buf + 1 expects
    // 0xC3 first, the second byte of the stored value, so it may begin inside an element.
    for (int start = 0; start < 4; ++start) EXPECT_EQ(Memcheck32(buf + start, 0xA1B2C3D4u, 40), nullptr);
    buf[10] ^= 1;
    // The result points at the differing byte itself, not at the start of its element.
    EXPECT_EQ(Memcheck32(buf + 1, 0xA1B2C3D4u, 40), buf + 10);
    Memset16(buf, 0x1234, 32);
    EXPECT_EQ(Memcheck16(buf + 3, 0x1234, 50), nullptr);
    Memset64(buf, 0x0102030405060708ull, 8);
    EXPECT_EQ(Memcheck64(buf + 5, 0x0102030405060708ull, 50), nullptr);
    // The low byte is stored first and is the one that differs, so the very first byte is
    // reported.
    EXPECT_EQ(Memcheck64(buf, 0x0102030405060709ull, 50), buf);
    std::memset(buf, 7, sizeof buf);
    EXPECT_EQ(Memcheck8(buf, 7, 64), nullptr);
    // An empty range has no difference, whatever value is asked for.
    EXPECT_EQ(Memcheck8(buf, 8, 0), nullptr);
    buf[63] = 0;
    EXPECT_EQ(Memcheck8(buf, 7, 64), buf + 63);
}

TEST(Memory, SearchCompareAlign) {
    const char bytes[] = {'a', 'b', static_cast<char>(0x80), 'c'};
    EXPECT_EQ(Memchr(bytes, static_cast<char>(0x80), 4), bytes + 2);
    EXPECT_EQ(Memchr(bytes, 'c', 3), nullptr);
    const char16_t units[] = {1, 2, 0xFFFF, 4};
    EXPECT_EQ(Memchr(units, char16_t(0xFFFF), 4), units + 2);
    EXPECT_EQ(Memchr(units, char16_t(4), 3), nullptr);

    const uint8_t a[] = {1, 2, 0x80, 4};
    const uint8_t b[] = {1, 2, 0x01, 4};
    // 0x80 counts as -128 and sorts below 1, the opposite of what the standard memcmp gives.
    EXPECT_EQ(Memcmp(a, b, 4), -1);  // bytes compare as signed values
    EXPECT_EQ(Memcmp(b, a, 4), 1);
    EXPECT_EQ(Memcmp(a, b, 2), 0);
    EXPECT_EQ(Memcmp(a, b, 0), 0);

    EXPECT_EQ(AlignUp(13u, 8), 16u);
    EXPECT_EQ(AlignUp(16u, 8), 16u);
    EXPECT_EQ(AlignUp(0u, 4), 0u);
    // Needs full 64-bit arithmetic, as a 32-bit mask would lose bit 40.
    EXPECT_EQ(AlignUp(uint64_t(1) << 40 | 1, 4096), (uint64_t(1) << 40) + 4096);
    // The address is only used for arithmetic and is not read through.
    char* p = reinterpret_cast<char*>(0x1001);
    EXPECT_EQ(AlignUp(p, 16), reinterpret_cast<char*>(0x1010));

    uint8_t copy[4];
    EXPECT_EQ(Memcpy(copy, a, 4), copy);
    EXPECT_EQ(Memcmp(copy, a, 4), 0);
    EXPECT_EQ(Memset8(copy, 0xEE, 3), copy);
    EXPECT_EQ(copy[2], 0xEE);
    Memclear(copy, 4);
    EXPECT_EQ(Memcheck8(copy, 0, 4), nullptr);
}

}  // namespace
