// Text conversion of the writer, against glibc's iconv where it applies.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "io/xml/XmlEncoding.h"
#include "tests/io/common/FaultStream.h"
#include "tests/io/common/TestSupport.h"
#include "tests/io/xml/XmlTestSupport.h"

using namespace Qel::XML;

namespace {

// Raw units of any width as bytes, so one table holds every pair of encodings.
std::string U16Bytes(std::initializer_list<char16_t> units) {
    // Copies the units in the machine's own byte order, the form in which ConvertEncoding takes
    // and produces them. 'a' becomes 61 00 on a little-endian machine.
    std::string s;
    for (char16_t u : units) s.append(reinterpret_cast<const char*>(&u), 2);
    return s;
}
// The same with four bytes to a unit.
std::string U32Bytes(std::initializer_list<unsigned int> units) {
    std::string s;
    for (unsigned int u : units) s.append(reinterpret_cast<const char*>(&u), 4);
    return s;
}

TEST(XmlEncoding, ConvertTable) {
    // Source and produced text are held as bytes, but capacity counts units of the target encoding
    // and consumed counts units of the source. A surrogate pair turned into UTF-8 thus consumes 2
    // and produces 4.
    struct Case {
        const char* name;
        std::string source;
        WriteEncoding from;
        size_t capacity;
        WriteEncoding to;
        std::string produced;
        size_t consumed;
    };
    const auto u8 = kWriteEncodingUTF8;
    const auto u16 = kWriteEncodingUTF16;
    const auto u32 = kWriteEncodingUCS4;
    const auto latin1 = kWriteEncodingISO88591;
    const auto ascii = kWriteEncodingASCII;
    // Conversion stops before the first character that is malformed, cannot be represented or does
    // not fit whole, and keeps what came before. With room for 3 bytes, 'a' plus a pair that needs
    // 4 gives "a" and consumes 1. A caller sees a stop when consumed is less than the source
    // length.
    const Case cases[] = {
        {"bounded by the capacity", "abc", u8, 2, u16, U16Bytes({'a', 'b'}), 2},
        // Characters above U+FFFF: a surrogate pair in UTF-16, four bytes in UTF-8, one value in UCS-4.
        {"four bytes to a pair", "\xF0\x9F\x98\x80", u8, 8, u16, U16Bytes({0xD83D, 0xDE00}), 4},
        {"a pair needs room for both", "\xF0\x9F\x98\x80", u8, 1, u16, "", 0},
        {"four bytes to one value", "\xF0\x9F\x98\x80", u8, 8, u32, U32Bytes({0x1F600}), 4},
        {"pair to four bytes", U16Bytes({0xD83D, 0xDE00}), u16, 8, u8, "\xF0\x9F\x98\x80", 2},
        {"value to four bytes", U32Bytes({0x1F600}), u32, 8, u8, "\xF0\x9F\x98\x80", 1},
        {"pair to one value", U16Bytes({'a', 0xD83D, 0xDE00}), u16, 8, u32, U32Bytes({'a', 0x1F600}), 3},
        {"value to a pair", U32Bytes({0x1F600, 'b'}), u32, 8, u16, U16Bytes({0xD83D, 0xDE00, 'b'}), 2},
        {"euro to three bytes", U16Bytes({0x20AC}), u16, 8, u8, "\xE2\x82\xAC", 1},
        {"four bytes do not fit in three", U16Bytes({'a', 0xD83D, 0xDE00}), u16, 3, u8, "a", 1},
        {"values to bytes", U32Bytes({'A', 'B'}), u32, 8, u8, "AB", 2},
        {"ISO-8859-1 holds what it has", U16Bytes({'a', 0xE9}), u16, 8, latin1, "a\xE9", 2},
        {"UTF-8 to ISO-8859-1", "caf\xC3\xA9", u8, 8, latin1, "caf\xE9", 5},
        {"ISO-8859-1 to UTF-8", "caf\xE9", latin1, 8, u8, "caf\xC3\xA9", 4},
        {"ISO-8859-1 to UTF-16", "\xE9", latin1, 8, u16, U16Bytes({0xE9}), 1},
        {"ISO-8859-1 has no euro", U16Bytes({'a', 0x20AC}), u16, 8, latin1, "a", 1},
        // US-ASCII neither passes bytes above 0x7F nor cuts units to a byte.
        {"UTF-8 to US-ASCII", "a\xC3\xA9", u8, 8, ascii, "a", 1},
        {"UTF-16 to US-ASCII", U16Bytes({0xE9}), u16, 8, ascii, "", 0},
        {"UCS-4 to US-ASCII", U32Bytes({'z', 0x141}), u32, 8, ascii, "z", 1},
        {"US-ASCII source with a high byte", "a\xE9", ascii, 8, u8, "a", 1},
        {"lone high surrogate", U16Bytes({'x', 0xD800}), u16, 8, u8, "x", 1},
        {"lone low surrogate", U16Bytes({0xDC00, 'x'}), u16, 8, u32, "", 0},
        {"encoded surrogate", "\xED\xA0\x80", u8, 8, u16, "", 0},
        {"overlong", "\xC0\xAF", u8, 8, u16, "", 0},
        {"UTF-8 cut by the length", "a\xE2\x82", u8, 8, u16, U16Bytes({'a'}), 1},
        {"value above U+10FFFF", U32Bytes({0x110000}), u32, 8, u8, "", 0},
        {"UTF-8 to itself stops at a broken sequence", "ab\xFF", u8, 8, u8, "ab", 2},
        {"UTF-8 to itself keeps sequences whole", "a\xE2\x82\xAC", u8, 3, u8, "a", 1},
        {"nothing to convert", "", u8, 8, u16, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed to turn the byte size of the source into the unit count that ConvertEncoding
        // expects.
        const size_t unit = UnitSize(c.from);
        // The alignment lets the bytes be written as two-byte or four-byte units. The largest
        // capacity in the table, 8 units of 4 bytes, takes 32 of the 64.
        alignas(4) char out[64] = {};
        // Goes in as the capacity and comes back as the number of units produced.
        size_t length = c.capacity;
        const size_t consumed = ConvertEncoding(c.source.data(), c.source.size() / unit, c.from, out, length, c.to);
        EXPECT_EQ(consumed, c.consumed);
        EXPECT_EQ(std::string(out, length * UnitSize(c.to)), c.produced);
        // Measuring gives the same count.
        size_t measured = c.capacity;
        // Without a destination the capacity still limits the result, so measuring stops at the
        // same place as converting.
        EXPECT_EQ(ConvertEncoding(c.source.data(), c.source.size() / unit, c.from, nullptr, measured, c.to),
                  c.consumed);
        EXPECT_EQ(measured, length);
    }
}

TEST(XmlEncoding, InPlaceOnlyChecks) {
    char text[] = "ab\xC3\xA9\xFF";
    size_t length = 99;
    // With source and destination the same memory and the same encoding, the call amounts to a
    // validity check: 4 of the 5 bytes are good, and 0xFF ends it.
    EXPECT_EQ(ConvertEncoding(text, 5, kWriteEncodingUTF8, text, length, kWriteEncodingUTF8), 4u);
    EXPECT_EQ(length, 4u);
    length = 99;
    // A change of encoding would overwrite source text not yet read, so it is refused with nothing
    // consumed and a length of 0.
    EXPECT_EQ(ConvertEncoding(text, 4, kWriteEncodingUTF8, text, length, kWriteEncodingUTF16), 0u);
    EXPECT_EQ(length, 0u);
}

// Random text of every plane through WriteEncoded in 256-byte pieces, against iconv.
TEST(XmlEncoding, WriteEncodedEqualsIconv) {
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    // The ranges cover UTF-8 forms of one to four bytes and leave out the surrogates, which stand
    // for no character by themselves. They also skip control characters and U+FFFE and U+FFFF.
    const unsigned int ranges[][2] = {{0x20, 0x7E},    {0xA0, 0xFF},     {0x100, 0x7FF},
                                      {0x800, 0xD7FF}, {0xE000, 0xFFFD}, {0x10000, 0x10FFFF}};
    for (int round = 0; round < 20; ++round) {
        std::vector<unsigned int> chars;
        // 700 characters fill several pieces, so piece boundaries can fall inside multi-byte
        // sequences and surrogate pairs.
        for (int i = 0; i < 700; ++i) {
            const auto& r = ranges[rng() % 6];
            chars.push_back(r[0] + rng() % (r[1] - r[0] + 1));
        }
        std::string utf32;
        for (unsigned int c : chars) utf32.append(reinterpret_cast<const char*>(&c), 4);
        const std::string utf8 = qvxml::Iconv(utf32, "UTF-32LE", "UTF-8");
        const std::string utf16 = qvxml::Iconv(utf32, "UTF-32LE", "UTF-16LE");
        // Stops the test if iconv gave nothing, since the comparisons below would then have no
        // reference.
        ASSERT_FALSE(utf8.empty());
        // Each path writes the same characters from one encoding to another, and the expected
        // bytes come from iconv.
        struct Path {
            const char* name;
            std::string expected;
            std::function<bool(Qel::IO::IStream*)> write;
        };
        const std::u16string u16(reinterpret_cast<const char16_t*>(utf16.data()), utf16.size() / 2);
        const Path paths[] = {
            {"UTF-8 to UTF-16", utf16,
             [&](auto* s) {
                 return WriteEncoded(s, utf8.data(), utf8.size(), kWriteEncodingUTF8, kWriteEncodingUTF16);
             }},
            {"UTF-8 to UCS-4", utf32,
             [&](auto* s) {
                 return WriteEncoded(s, utf8.data(), utf8.size(), kWriteEncodingUTF8, kWriteEncodingUCS4);
             }},
            {"UTF-16 to UTF-8", utf8,
             [&](auto* s) { return WriteEncoded(s, u16.data(), u16.size(), kWriteEncodingUTF8); }},
            {"UCS-4 to UTF-16", utf16,
             [&](auto* s) { return WriteEncoded(s, chars.data(), chars.size(), kWriteEncodingUTF16); }},
            {"UTF-8 to UTF-8", utf8,
             [&](auto* s) {
                 return WriteEncoded(s, utf8.data(), utf8.size(), kWriteEncodingUTF8, kWriteEncodingUTF8);
             }},
        };
        for (const Path& p : paths) {
            SCOPED_TRACE(p.name);
            qvtest::FaultStream stream;
            EXPECT_TRUE(p.write(&stream));
            // Compared as a bool, so a mismatch names the path without printing the whole text.
            EXPECT_TRUE(stream.Contents() == p.expected);
        }
    }
    // Latin-1 text to ISO-8859-1.
    std::string latin;
    // The counter is wider than a byte, as a byte could never exceed 0xFF and the loop would not
    // end. 0x7F to 0x9F are skipped, which leaves 95 + 96 = 191 characters.
    for (unsigned c = 0x20; c <= 0xFF; ++c)
        if (c < 0x7F || c >= 0xA0) latin += qvxml::Iconv(std::string(1, static_cast<char>(c)), "ISO-8859-1", "UTF-8");
    qvtest::FaultStream stream;
    EXPECT_TRUE(WriteEncoded(&stream, latin.data(), latin.size(), kWriteEncodingUTF8, kWriteEncodingISO88591));
    EXPECT_EQ(stream.Contents(), qvxml::Iconv(latin, "UTF-8", "ISO-8859-1"));
}

TEST(XmlEncoding, WriteEncodedFailures) {
    qvtest::FaultStream stream;
    const std::string text = "abc\xE2\x82\xAC";
    // Writing nothing succeeds even where the text itself could not be converted, while a missing
    // stream is a failure.
    EXPECT_TRUE(WriteEncoded(&stream, text.data(), 0, kWriteEncodingUTF8, kWriteEncodingASCII));
    EXPECT_FALSE(WriteEncoded(nullptr, text.data(), 3, kWriteEncodingUTF8, kWriteEncodingUTF8));
    // What the output cannot hold ends the write; what came before stays written.
    EXPECT_FALSE(WriteEncoded(&stream, text.data(), text.size(), kWriteEncodingUTF8, kWriteEncodingASCII));
    EXPECT_EQ(stream.Contents(), "abc");
    // Comes after the check of the contents because it writes to the same stream. ISO-8859-1 has
    // no euro sign either.
    EXPECT_FALSE(WriteEncoded(&stream, text.data(), text.size(), kWriteEncodingUTF8, kWriteEncodingISO88591));
    qvtest::FaultStream full;
    full.mWriteBudget = 2;
    EXPECT_FALSE(WriteEncoded(&full, text.data(), text.size(), kWriteEncodingUTF8, kWriteEncodingUTF8));
    // Text that stays in UTF-16 is checked too: a low surrogate without its high half fails the
    // write.
    const char16_t lone[] = {u'a', 0xDC00, 0};
    EXPECT_FALSE(WriteEncoded(&stream, lone, 2, kWriteEncodingUTF16));
}

TEST(XmlEncoding, StrlcpyTable) {
    char out8[8];
    const char16_t e[] = {0xE9, 0};
    // Filled first so that the zero checked below is known to have been written by Strlcpy.
    std::memset(out8, 'x', sizeof out8);
    // The result is the length the full text needs without its terminator. Two bytes and a
    // terminator do not fit in 2, so the character is left out whole and an empty string remains;
    // capacity 3 is enough.
    EXPECT_EQ(Strlcpy(out8, e, 2), 2u);
    EXPECT_EQ(out8[0], 0);
    EXPECT_EQ(Strlcpy(out8, e, 3), 2u);
    EXPECT_EQ(std::string(out8), "\xC3\xA9");

    const char16_t pair[] = {0xD83D, 0xDE00, 'a', 0};
    EXPECT_EQ(Strlcpy(out8, pair, sizeof out8), 5u);
    EXPECT_EQ(std::string(out8),
              "\xF0\x9F\x98\x80"
              "a");
    // In this direction a broken unit does not stop the copy but becomes U+FFFD, three bytes in
    // UTF-8, hence 1 + 3 = 4.
    const char16_t lone[] = {'a', 0xDC00, 0};
    EXPECT_EQ(Strlcpy(out8, lone, sizeof out8), 4u);
    EXPECT_EQ(std::string(out8), "a\xEF\xBF\xBD");
    const unsigned int values[] = {0x1F600, 0x110000, 0};
    // 4 + 3 bytes and the terminator fill the buffer exactly.
    EXPECT_EQ(Strlcpy(out8, values, sizeof out8), 7u);
    EXPECT_EQ(std::string(out8), "\xF0\x9F\x98\x80\xEF\xBF\xBD");

    char16_t out16[8];
    // 0x28 cannot follow 0xC3, and this sequence gives SIZE_MAX. The encoded surrogate further
    // down instead ends the copy with the length so far, so a caller has to allow for both
    // outcomes.
    EXPECT_EQ(Strlcpy(out16, "\xC3\x28", 8), SIZE_MAX);
    // The last argument limits the source to 3 bytes: two for the accented letter and one for 'a',
    // so 'b' is not read.
    EXPECT_EQ(Strlcpy(out16,
                      "\xC3\xA9"
                      "ab",
                      3, 3),
              2u);
    EXPECT_EQ(std::u16string(out16), u"\u00E9a");
    // A character above U+FFFF counts as two units in UTF-16, so the length is 3; the 32-bit
    // overload below counts 2 for the same text.
    EXPECT_EQ(Strlcpy(out16, "\xF0\x9F\x98\x80!", 8), 3u);
    EXPECT_EQ(std::u16string(out16), u"\U0001F600!");
    EXPECT_EQ(Strlcpy(out16, "a\xED\xA0\x80z", 8), 1u);  // a surrogate ends the conversion
    EXPECT_EQ(std::u16string(out16), u"a");

    unsigned int out32[8];
    EXPECT_EQ(Strlcpy(out32, "\xF0\x9F\x98\x80!", 8), 2u);
    EXPECT_EQ(out32[0], 0x1F600u);
    EXPECT_EQ(out32[2], 0u);
    // With capacity 0 the destination is not touched and may be null. The cast picks the overload,
    // since a bare nullptr would match both widths.
    EXPECT_EQ(Strlcpy(static_cast<char16_t*>(nullptr), "abc", 0), 3u);

    EXPECT_EQ(Strlen(u"abc"), 3u);
    const unsigned int four[] = {1, 2, 3, 4, 0};
    EXPECT_EQ(Strlen(four), 4u);
}

}  // namespace
