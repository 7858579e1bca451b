// The character map look-up on tables made here: record order, the default glyph, and tables whose offsets and
// counts lead outside them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "services/util/Utils.h"
#include "tests/services/util/CmapTableBuilder.h"

using namespace cmap_test;

namespace {

std::string allCodes() {
    std::string s(256, '\0');
    for (int c = 0; c < 256; ++c) s[c] = char(c);
    return s;
}

// Looks up every code in a copy of exactly the table's bytes, so a read past its end is an overrun the address
// sanitizer reports.
std::vector<uint16_t> glyphsOf(const Bytes& t, size_t length = SIZE_MAX) {
    if (length > t.size()) length = t.size();
    std::unique_ptr<uint8_t[]> exact(new uint8_t[length ? length : 1]);
    std::copy(t.begin(), t.begin() + long(length), exact.get());
    std::string codes = allCodes();
    std::vector<uint16_t> glyphs(256, 0xBEEF);
    Utils::getGlyphsForUnicode(glyphs.data(), codes.data(), 256, exact.get(), length);
    return glyphs;
}

uint8_t gFormat0Glyphs[256];

Bytes format0Table() {
    for (int c = 0; c < 256; ++c) gFormat0Glyphs[c] = uint8_t(255 - c);
    return format0(gFormat0Glyphs);
}

const Segment kClosing{0xFFFF, 0xFFFF, 1, {}};

TEST(CmapLookUp, Format0MapsEveryByte) {
    auto g = glyphsOf(table({format0Table()}));
    for (int c = 0; c < 256; ++c) EXPECT_EQ(g[c], 255 - c) << c;
}

TEST(CmapLookUp, LaterRecordsOverrideFormat0) {
    // Format 4 maps 'A'-'Z' by delta (segment 0) and 0xE0-0xE3 through its glyph array; the rest keeps the
    // format 0 glyph.
    Bytes f4 = format4({{'A', 'Z', 100, {}}, {0xE0, 0xE3, -5, {0, 50, 60, 70}}, kClosing});
    auto g = glyphsOf(table({format0Table(), f4}));
    EXPECT_EQ(g['A'], 'A' + 100);
    EXPECT_EQ(g['Z'], 'Z' + 100);
    EXPECT_EQ(g[0xE0], 0);  // a zero array entry stays 0, delta or not
    EXPECT_EQ(g[0xE1], 45);
    EXPECT_EQ(g[0xE3], 65);
    EXPECT_EQ(g['@'], 255 - '@');
    EXPECT_EQ(g[0xFF], 0);
}

TEST(CmapLookUp, UnmappedCodesGetGlyph2) {
    auto g = glyphsOf(table({format4({{'A', 'A', 7, {}}, kClosing}), format6(0x30, {9, 8, 7})}));
    EXPECT_EQ(g['A'], 'A' + 7);
    EXPECT_EQ(g[0x31], 8);
    EXPECT_EQ(g['B'], 2);
    EXPECT_EQ(g[0], 2);
    EXPECT_EQ(g[0x33], 2);  // just past format 6's range
}

TEST(CmapLookUp, FirstSubtableThatMapsEndsTheSearch) {
    // Format 2's zero entry answers 0 and ends the search before format 12 is asked.
    Bytes f2 = format2(0x40, {0, 11, 12}, 3);
    Bytes f12 = format12({{0x00, 0xFF, 300}});
    auto g = glyphsOf(table({f2, f12}));
    EXPECT_EQ(g[0x40], 0);
    EXPECT_EQ(g[0x41], 14);
    EXPECT_EQ(g[0x42], 15);
    EXPECT_EQ(g[0x43], 300 + 0x43);  // outside format 2's sub-header
    EXPECT_EQ(g[0x10], 300 + 0x10);
}

TEST(CmapLookUp, Format12GlyphsWrapAt16Bits) {
    auto g = glyphsOf(table({format12({{0x20, 0x21, 0xFFFF}, {0x80, 0x80, 5}})}));
    EXPECT_EQ(g[0x20], 0xFFFF);
    EXPECT_EQ(g[0x21], 0);
    EXPECT_EQ(g[0x80], 5);
    EXPECT_EQ(g[0x81], 2);
}

TEST(CmapLookUp, EmptyInputsWriteNothingOrTheDefault) {
    uint16_t glyphs[2] = {7, 7};
    Utils::getGlyphsForUnicode(glyphs, "ab", 0, nullptr, 0);
    EXPECT_EQ(glyphs[0], 7);
    Utils::getGlyphsForUnicode(glyphs, "ab", 2, nullptr, 0);
    EXPECT_EQ(glyphs[0], 2);
    EXPECT_EQ(glyphs[1], 2);
}

// Tables whose fields point outside them: every code answers 2, and nothing is read outside the bytes.
TEST(CmapLookUp, BadTablesAnswerTheDefaultGlyph) {
    Bytes recordPastEnd = table({format0Table()});
    put32(recordPastEnd, 8, uint32_t(recordPastEnd.size()));

    Bytes format4Segments = table({format4({{'A', 'Z', 1, {}}, kClosing})});
    put16(format4Segments, 12 + 6, 0xFFFE);  // 32767 segments in a table of a few dozen bytes

    Bytes format4RangeOffset = table({format4({{0, 0xFF, 0, std::vector<uint16_t>(256, 1)}, kClosing})});
    put16(format4RangeOffset, format4RangeOffset.size() - 2 * 256 - 2 * 2, 0xFFF0);  // segment 0's offset

    Bytes format12Groups = table({format12({})});
    put32(format12Groups, 12 + 12, 0xFFFFFFFF);

    Bytes format6Count = table({format6(0, {})});
    put16(format6Count, 12 + 8, 0xFFFF);

    Bytes format2Key = table({format2(0, {5, 6}, 0)});
    put16(format2Key, 12 + 6, 0xFFF8);  // a sub-header far behind the table

    Bytes laterBadRecord = table({format0Table(), format4({kClosing})});
    put32(laterBadRecord, 16, 0x7FFFFFFF);

    const struct {
        const char* name;
        Bytes bytes;
        size_t length;
    } rows[] = {
        {"no header", table({format0Table()}), 3},
        {"records cut off", table({format0Table(), format0Table()}), 12},
        {"subtable offset past the end", recordPastEnd, SIZE_MAX},
        {"format 4 segment count", format4Segments, SIZE_MAX},
        {"format 4 range offset", format4RangeOffset, SIZE_MAX},
        {"format 12 group count", format12Groups, SIZE_MAX},
        {"format 6 entry count", format6Count, SIZE_MAX},
        {"format 2 sub-header key", format2Key, SIZE_MAX},
        {"a bad record after format 0", laterBadRecord, SIZE_MAX},
    };
    for (const auto& row : rows) {
        auto g = glyphsOf(row.bytes, row.length);
        int other = 0;
        for (int c = 0; c < 256; ++c) other += g[c] != 2;
        EXPECT_EQ(other, 0) << row.name;
    }
}

// Every prefix of a table that uses all five formats: each code gets its full-table glyph or, when its look-up
// needs bytes that were cut off, the default.
TEST(CmapLookUp, TruncatedTablesNeverReadPastTheirEnd) {
    Bytes full = table({format6(0x10, {3, 4, 5}), format2(0x20, {6, 7, 0, 8}, 1),
                        format4({{0x30, 0x3F, 10, {}}, {0x40, 0x47, 0, {1, 2, 3, 4, 5, 6, 7, 8}}, kClosing}),
                        format12({{0x50, 0x6F, 90}}), format0Table()});
    auto expected = glyphsOf(full);
    for (size_t length = 0; length <= full.size(); ++length) {
        auto g = glyphsOf(full, length);
        for (int c = 0; c < 256; ++c) {
            if (g[c] != expected[c]) {
                ASSERT_EQ(g[c], 2) << "length " << length << ", code " << c;
            }
        }
    }
    EXPECT_EQ(expected[0x11], 4);
    EXPECT_EQ(expected[0x23], 9);
    EXPECT_EQ(expected[0x31], 0x31 + 10);
    EXPECT_EQ(expected[0x45], 6);
    EXPECT_EQ(expected[0x60], 0x60 - 0x50 + 90);
    EXPECT_EQ(expected[0x80], 255 - 0x80);
}

TEST(CmapLookUp, EveryByteOfTheTextCounts) {
    Bytes t = table({format0Table()});
    const char text[] = "\x00\x7F\x80\xFF";
    uint16_t glyphs[4];
    Utils::getGlyphsForUnicode(glyphs, text, 4, t.data(), t.size());
    EXPECT_EQ(glyphs[0], 255);
    EXPECT_EQ(glyphs[1], 128);
    EXPECT_EQ(glyphs[2], 127);
    EXPECT_EQ(glyphs[3], 0);
}

// The font's units per em through the toolkit's query, found for the font's own type.
struct UnitsFont {
    int32_t units;
};
int32_t CGFontGetUnitsPerEm(UnitsFont* font) {
    return font->units;
}

TEST(FontEMFactor, SizeInPointsOverUnitsPerEm) {
    UnitsFont font{2048};
    EXPECT_FLOAT_EQ(Utils::calcFontEMFactor(&font, 14.4f), 14.4f * 100.0f / (2048.0f * 72.0f));
    font.units = 1;
    EXPECT_FLOAT_EQ(Utils::calcFontEMFactor(&font, 36.0f), 50.0f);
    font.units = 0;  // a font without units has no scale (rather than an infinite one)
    EXPECT_EQ(Utils::calcFontEMFactor(&font, 14.4f), 0.0f);
}

}  // namespace
