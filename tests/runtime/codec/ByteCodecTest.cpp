/*
 * Drives the byte writer and reader against fixed values: fields are written, the raw bytes are
 * checked at known offsets, and the same fields are read back in the same order, which matters
 * because the bytes carry no field tags. A writer appends to a growing vector or fills a fixed
 * buffer. Reader and writer both keep an ok flag that turns false at the first failure and stays
 * false, and reads after that give zero. The free load and store helpers are checked on the same
 * bytes, the big-endian ones against the conversions of endian.h.
 */
#include <endian.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/codec/ByteCodec.h"

using Qel::IO::ByteReader;
using Qel::IO::ByteWriter;

TEST(ByteCodec, EveryFieldRoundTripsInLittleEndianOrder) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.u8(0xAB);
    w.i8(-2);
    w.u16(0x1234);
    w.i16(-3);
    w.u32(0xDEADBEEF);
    w.i32(std::numeric_limits<int32_t>::min());
    w.u64(0x0102030405060708ull);
    w.i64(-5);
    w.f32(1.5f);
    w.f64(-0.25);
    w.string("hi");
    ASSERT_TRUE(w.ok());
    // The last 4 is the string: a 16-bit length and two characters, without a terminator. The sum
    // is 46, so no padding is put between fields.
    ASSERT_EQ(out.size(), 1u + 1 + 2 + 2 + 4 + 4 + 8 + 8 + 4 + 8 + 4);
    // Byte order on the wire, not the machine's.
    EXPECT_EQ(out[2], 0x34);
    EXPECT_EQ(out[3], 0x12);
    // The u32 starts at 6 (1 + 1 + 2 + 2) and the u64 at 14 (6 + 4 + 4); the low byte comes first
    // in both.
    EXPECT_EQ(out[6], 0xEF);
    EXPECT_EQ(out[14], 0x08);

    ByteReader r(out.data(), out.size());
    EXPECT_EQ(r.u8(), 0xAB);
    EXPECT_EQ(r.i8(), -2);
    EXPECT_EQ(r.u16(), 0x1234);
    EXPECT_EQ(r.i16(), -3);
    EXPECT_EQ(r.u32(), 0xDEADBEEFu);
    EXPECT_EQ(r.i32(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(r.u64(), 0x0102030405060708ull);
    EXPECT_EQ(r.i64(), -5);
    EXPECT_EQ(r.f32(), 1.5f);
    EXPECT_EQ(r.f64(), -0.25);
    char s[8];
    EXPECT_TRUE(r.string(s, sizeof s));
    EXPECT_STREQ(s, "hi");
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.remaining(), 0u);
}

// The big-endian forms against the C library's byte-order conversions, written and read back, and a short read
// failing as the little-endian ones do.
TEST(ByteCodec, BigEndianFieldsMatchTheCLibrary) {
    const uint32_t words[] = {0, 1, 0x80, 0x1234, 0x00FF00FFu, 0xDEADBEEFu, 0x80000000u, 0xFFFFFFFFu};
    for (uint32_t v : words) {
        SCOPED_TRACE(v);
        uint32_t wire32 = htobe32(v);
        uint16_t wire16 = htobe16(uint16_t(v));
        EXPECT_EQ(Qel::IO::LoadU32BE(&wire32), v);
        EXPECT_EQ(Qel::IO::LoadU16BE(&wire16), uint16_t(v));
        // The top byte is first in memory, so skipping it leaves the low 24 bits: 0xDEADBEEF is
        // stored as DE AD BE EF and reads as 0xADBEEF.
        EXPECT_EQ(Qel::IO::LoadU24BE(reinterpret_cast<const uint8_t*>(&wire32) + 1), v & 0xFFFFFFu);
        unsigned char stored[4];
        Qel::IO::StoreU32BE(stored, v);
        EXPECT_EQ(std::memcmp(stored, &wire32, 4), 0);
        Qel::IO::StoreU16BE(stored, uint16_t(v));
        EXPECT_EQ(std::memcmp(stored, &wire16, 2), 0);
    }
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.u32be(0x01020304);
    w.u16be(0xA0B0);
    w.u32be(0x3FC00000);  // 1.5f
    ASSERT_EQ(out, (std::vector<uint8_t>{1, 2, 3, 4, 0xA0, 0xB0, 0x3F, 0xC0, 0, 0}));
    EXPECT_EQ(Qel::IO::LoadF32BE(out.data() + 6), 1.5f);
    ByteReader r(out.data(), out.size());
    // Reads need not use the widths that were written: three bytes of the first u32be go here and
    // its fourth, 4, to the u8 below.
    EXPECT_EQ(r.u24be(), 0x010203u);
    EXPECT_EQ(r.u8(), 4);
    EXPECT_EQ(r.i16be(), int16_t(0xA0B0));
    EXPECT_EQ(r.u32be(), 0x3FC00000u);
    EXPECT_EQ(r.u16be(), 0);  // nothing left
    EXPECT_FALSE(r.ok());
}

TEST(ByteCodec, AShortReadFailsForGoodAndZeroesItsOutput) {
    const uint8_t data[] = {1, 2, 3};
    ByteReader r(data, sizeof data);
    EXPECT_EQ(r.u16(), 0x0201);
    EXPECT_EQ(r.u32(), 0u);  // one byte left: nothing read
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.u8(), 0);  // the remaining byte is not handed out after a failure
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_EQ(r.current(), nullptr);

    ByteReader none(nullptr, 100);
    // A null pointer counts as an empty input whatever length comes with it.
    EXPECT_EQ(none.length(), 0u);
    EXPECT_EQ(none.u8(), 0);
    EXPECT_FALSE(none.ok());
}

TEST(ByteCodec, StringsAreCutInTheCopyButSteppedOverWhole) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.string("abcdef");
    w.u8(9);
    struct Case {
        size_t size;
        const char* kept;
    } cases[] = {{1, ""}, {4, "abc"}, {7, "abcdef"}, {32, "abcdef"}};
    for (const Case& c : cases) {
        ByteReader r(out.data(), out.size());
        char s[32];
        // The size includes the terminator, so 4 keeps three characters. A cut copy still
        // succeeds, and the 9 read next shows that all 8 bytes of the string (2 + 6) were passed.
        EXPECT_TRUE(r.string(s, c.size));
        EXPECT_STREQ(s, c.kept);
        EXPECT_EQ(r.u8(), 9) << c.size;
    }
    // A negative length and a length past the end fail.
    const uint8_t negative[] = {0xFF, 0xFF, 'a'};
    const uint8_t pastEnd[] = {5, 0, 'a', 'b'};
    for (auto* bytes : {negative, pastEnd}) {
        ByteReader r(bytes, 3 + (bytes == pastEnd));
        // Preset to a non-empty text, so that the empty string below proves the failed read wrote
        // its output.
        char s[8] = "x";
        EXPECT_FALSE(r.string(s, sizeof s));
        EXPECT_STREQ(s, "");
        EXPECT_FALSE(r.ok());
    }
}

TEST(ByteCodec, AFixedBufferRefusesWhatDoesNotFitAndKeepsWhatDid) {
    uint8_t buffer[6] = {};
    ByteWriter w(buffer, sizeof buffer);
    EXPECT_TRUE(w.u32(0x04030201));
    EXPECT_FALSE(w.u32(7));  // 2 bytes left
    EXPECT_FALSE(w.ok());
    EXPECT_FALSE(w.u8(1));  // failed for good
    EXPECT_EQ(w.size(), 4u);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[4], 0);
    // 40000 characters fit neither the 6 bytes nor a signed 16-bit length.
    EXPECT_FALSE(ByteWriter(buffer, 6).string(std::string(40000, 'x')));
}

TEST(ByteCodec, SeekSkipAndInPlacePatches) {
    uint8_t b[8] = {};
    Qel::IO::StoreU32(b + 2, 0xA1B2C3D4);
    EXPECT_EQ(Qel::IO::LoadU32(b + 2), 0xA1B2C3D4u);
    EXPECT_EQ(b[2], 0xD4);
    ByteReader r(b, sizeof b);
    EXPECT_TRUE(r.skip(2));
    EXPECT_EQ(r.u32(), 0xA1B2C3D4u);
    // The position one past the last byte is a valid target and leaves nothing to read; 9 is
    // beyond it and fails the reader.
    EXPECT_TRUE(r.seek(8));
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_FALSE(r.seek(9));
    EXPECT_FALSE(r.ok());
}
