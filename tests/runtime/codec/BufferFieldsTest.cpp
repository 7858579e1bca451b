/*
 * Checks the functions that read and write little-endian fields in a bounded byte buffer. The
 * caller's offset carries the position from one call to the next: a field that fits moves it past
 * its bytes, while one that does not fit fails and leaves it in place. The tests cover plain
 * numbers, length-prefixed strings and a round trip of written fields, and a failed read is
 * expected to clear its output. The last test uses the overloads over a reader, which keeps the
 * position and the failure itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/codec/BufferFields.h"

namespace {

using Bytes = std::vector<unsigned char>;

TEST(BufferFields, FieldsAreLittleEndianAndMoveTheOffset) {
    const Bytes b = {0x01, 0x34, 0x12, 0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0x00};
    size_t at = 0;
    bool flag = false;
    uint16_t u16 = 0;
    int16_t i16 = 0;
    uint32_t u32 = 0;
    // Starts non-zero so that the final 0x00 byte is seen to be read. The fields take 1 + 2 + 2 +
    // 4 + 1 = 10 bytes, the whole buffer.
    uint8_t u8 = 9;
    EXPECT_TRUE(pellix::READBOOL(flag, b.data(), b.size(), at));
    EXPECT_TRUE(pellix::READUINT16(u16, b.data(), b.size(), at));
    EXPECT_TRUE(pellix::READINT16(i16, b.data(), b.size(), at));
    EXPECT_TRUE(pellix::READUINT32(u32, b.data(), b.size(), at));
    EXPECT_TRUE(pellix::READUINT8(u8, b.data(), b.size(), at));
    EXPECT_EQ(at, 10u);
    EXPECT_TRUE(flag);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u32, 0x12345678u);
    EXPECT_EQ(u8, 0);
}

TEST(BufferFields, AFieldPastTheEndFailsAndLeavesTheOffset) {
    const Bytes b = {1, 2, 3};
    struct Case {
        size_t offset;
        int width;
    };
    // The last two offsets catch a bounds check that adds offset and width: the largest size_t
    // plus 2 wraps to 1, and one less plus 4 wraps to 2, both within the 3 bytes.
    for (const Case c :
         {Case{3, 1}, Case{2, 2}, Case{0, 4}, Case{4, 1}, Case{~size_t(0), 2}, Case{~size_t(0) - 1, 4}}) {
        SCOPED_TRACE(std::to_string(c.offset) + "/" + std::to_string(c.width));
        size_t at = c.offset;
        // All three start at 7 so that the one cleared by the failed read stands out from the two
        // left alone.
        uint8_t u8 = 7;
        uint16_t u16 = 7;
        uint32_t u32 = 7;
        const bool ok = c.width == 1   ? pellix::READUINT8(u8, b.data(), b.size(), at)
                        : c.width == 2 ? pellix::READUINT16(u16, b.data(), b.size(), at)
                                       : pellix::READUINT32(u32, b.data(), b.size(), at);
        EXPECT_FALSE(ok);
        EXPECT_EQ(at, c.offset);
        EXPECT_EQ(u8 | u16 | u32, 7u) << "only the one read is zeroed";
        EXPECT_EQ(c.width == 1 ? u8 : c.width == 2 ? u16 : u32, 0u);
    }
    size_t at = 0;
    uint8_t v = 7;
    // The size of 4 would allow this read, so the null buffer alone has to make it fail.
    EXPECT_FALSE(pellix::READUINT8(v, nullptr, 4, at));
}

TEST(BufferFields, StringsAreCutInTheCopyAndSteppedOverWhole) {
    // Each input starts with a signed 16-bit little-endian length, followed by that many
    // characters without a terminator.
    struct Case {
        Bytes bytes;
        size_t capacity;
        bool ok;
        std::string text;
        size_t offset;  // after the read
    };
    const Case cases[] = {
        {{3, 0, 'a', 'b', 'c', 'X'}, 16, true, "abc", 5},
        {{3, 0, 'a', 'b', 'c', 'X'}, 3, true, "ab", 5},  // cut to capacity - 1, offset behind all three
        {{3, 0, 'a', 'b', 'c'}, 1, true, "", 5},
        {{0, 0}, 8, true, "", 2},
        {{4, 0, 'a', 'b', 'c'}, 16, false, "", 0},  // runs past the end
        {{0xFF, 0xFF, 'a'}, 16, false, "", 0},      // negative length
        {{0x00, 0x80, 'a'}, 16, false, "", 0},      // -32768
        {{3}, 16, false, "", 0},                    // no whole length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " cap " + std::to_string(c.capacity));
        // The old text shows that a failed read also terminates the output. The array is as large
        // as the largest capacity in the table.
        char out[16] = "junk";
        size_t at = 0;
        EXPECT_EQ(pellix::READSTRING(out, c.bytes.data(), c.bytes.size(), c.capacity, at), c.ok);
        EXPECT_EQ(std::string(out), c.text);
        // On failure the offset is back at 0 even where the two length bytes could be read, as
        // with a length of 4 and only 3 bytes behind it.
        EXPECT_EQ(at, c.offset);
    }
    // A text over 511 bytes keeps 511 and the next field is read where it lies.
    Bytes big = {0x58, 0x02};
    // The prefix 0x58, 0x02 is 0x0258 = 600, matching the characters added here.
    big.insert(big.end(), 600, 'x');
    big.push_back(0x2A);
    char name[512];
    size_t at = 0;
    uint8_t next = 0;
    ASSERT_TRUE(pellix::READSTRING(name, big.data(), big.size(), 512, at));
    EXPECT_EQ(std::string(name), std::string(511, 'x'));
    // The offset is now 2 + 600 = 602. Had it moved only by the 511 characters kept, this read
    // would return an 'x'.
    ASSERT_TRUE(pellix::READUINT8(next, big.data(), big.size(), at));
    EXPECT_EQ(next, 0x2A);
}

TEST(BufferFields, WritesAreLittleEndianBoundedAndReadBack) {
    // Exactly the size of the fields below: 4 + 2 + 1 + 2 * 2 = 11.
    char buffer[11] = {};
    size_t w = 0;
    ASSERT_TRUE(pellix::WRITEINT32(buffer, sizeof buffer, w, -2));
    ASSERT_TRUE(pellix::WRITEINT16(buffer, sizeof buffer, w, 0x1234));
    ASSERT_TRUE(pellix::WRITEBOOL(buffer, sizeof buffer, w, true));
    const char16_t name[] = u"Hi";
    // The last argument counts 16-bit units, not bytes, so 2 moves the offset by 4.
    ASSERT_TRUE(QUORVANE_WRITE_UCHAR(buffer, sizeof buffer, w, name, 2));
    EXPECT_FALSE(pellix::WRITEINT32(buffer, sizeof buffer, w, 1));  // 4 bytes do not fit in the last 0
    EXPECT_FALSE(QUORVANE_WRITE_UCHAR(buffer, sizeof buffer, w, name, 1));
    EXPECT_EQ(w, 11u);
    // memcmp is given the length because the expected bytes contain zeros. The escapes end where
    // they should because 'H' is no hex digit and 'i' no octal one.
    EXPECT_EQ(std::memcmp(buffer, "\xfe\xff\xff\xff\x34\x12\x01H\0i\0", 11), 0);

    size_t r = 0;
    int32_t i32 = 0;
    int16_t i16 = 0;
    bool b = false;
    char16_t back[2] = {};
    ASSERT_TRUE(pellix::READINT32(i32, buffer, sizeof buffer, r));
    ASSERT_TRUE(pellix::READINT16(i16, buffer, sizeof buffer, r));
    ASSERT_TRUE(pellix::READBOOL(b, buffer, sizeof buffer, r));
    // The argument order differs from the write: here the count comes before the offset. No
    // terminator is added, so two units fill the array.
    ASSERT_TRUE(QUORVANE_READ_UCHAR(back, buffer, sizeof buffer, 2, r));
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(i16, 0x1234);
    EXPECT_TRUE(b);
    EXPECT_EQ(back[1], u'i');
    EXPECT_EQ(r, 11u);
    EXPECT_FALSE(QUORVANE_READ_UCHAR(back, buffer, sizeof buffer, 1, r));
    EXPECT_EQ(r, 11u);
}

TEST(BufferFields, ReadsOverAReaderFailForGood) {
    const unsigned char bytes[] = {0x78, 0x56, 0x34, 0x12, 0x01};
    Qel::IO::ByteReader reader(bytes, sizeof bytes);
    uint32_t u32 = 0;
    uint16_t u16 = 7;
    uint8_t u8 = 7;
    ASSERT_TRUE(pellix::READUINT32(u32, reader));
    EXPECT_EQ(u32, 0x12345678u);
    // Only one of the five bytes is left for a two-byte field. With a plain offset a narrower read
    // could still follow; the reader remembers the failure and refuses it.
    EXPECT_FALSE(pellix::READUINT16(u16, reader));
    EXPECT_EQ(u16, 0);
    EXPECT_FALSE(pellix::READUINT8(u8, reader)) << "the byte left is not read after a failure";
    EXPECT_EQ(u8, 0);
}

}  // namespace
