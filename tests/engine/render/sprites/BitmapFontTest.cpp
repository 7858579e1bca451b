// Bitmap fonts: glyph tables from the content writer read back in both byte orders, measuring, cropping and line
// splitting, and a font rasterised from DejaVu Sans whose advances must be FreeType's own.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

#include "content/sprites/BitmapFontWriter.h"
#include "engine/render/PxBitmapFont.h"

using namespace pellix;
namespace B = Quorvane::Content::BitmapFonts;

namespace {

// Builds small glyph tables in memory, serialises them with the content writer and loads the bytes
// into a PxBitmapFont, so writer and reader are checked against each other. The tests then ask
// that font for glyph lookups, widths, line splits, cropping and pen starts, with expected numbers
// that follow from the sample table. Changing a width or offset there shifts the expectations of
// several tests at once. The last test takes its table from a rasterised font file instead and
// compares it with FreeType directly.
B::Glyph glyph(uint16_t code, uint16_t x, uint16_t width, int8_t leading, int8_t trailing, uint16_t top = 2) {
    B::Glyph g;
    g.code = code;
    g.sourceX = x;
    // Adding 0x100 gives a value that needs both bytes: for A it is 300 + 256 = 556, or 0x022C,
    // which a reader with the wrong byte order would return as 0x2C02.
    g.sourceY = static_cast<uint16_t>(x + 0x100);
    g.width = width;
    g.height = 12;
    g.topOffset = top;
    g.leading = leading;
    g.trailing = trailing;
    return g;
}

// Without the question mark the font has no fallback glyph, and unknown characters then measure as
// a space.
B::Table sampleTable(bool withQuestionMark = true) {
    B::Table t;
    t.firstCode = 33;
    t.lastCode = 0x2026;
    t.lineHeight = 20;
    t.spacing = 1;
    // A space advances by this plus the spacing, 3 + 1 = 4, the number used in the width tests.
    t.spaceWidth = 3;
    // Wide codes out of order, and one above the last code that must never be found.
    t.glyphs = {glyph(0x2026, 90, 9, 0, 0), glyph('A', 300, 5, 1, 2),   glyph('B', 10, 6, 0, 1),
                glyph('.', 20, 2, 1, 1),    glyph(0x0400, 40, 7, 1, 1), glyph('|', 50, 1, 0, 0),
                glyph(0x3000, 60, 8, 0, 0), glyph('T', 70, 6, 0, 0, 18)};
    if (withQuestionMark) t.glyphs.push_back(glyph('?', 80, 4, 0, 1));
    return t;
}

// The cut shortens only the size passed on, so the font must refuse by that size. The bytes are
// freed on return while the tests go on reading glyphs, so initData must not keep pointers into
// them.
bool loadFont(PxBitmapFont& font, const B::Table& table, long cut = 0) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!B::WriteGlyphTable(table, bytes, error)) return false;
    return font.initData(bytes.data(), bytes.size() - static_cast<unsigned long>(cut));
}

TEST(BitmapFont, EitherByteOrderReadsBackAsWritten) {
    for (bool little : {true, false}) {
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        B::Table t = sampleTable();
        t.littleEndian = little;
        PxBitmapFont font;
        ASSERT_TRUE(loadFont(font, t));
        EXPECT_EQ(font.getGlyphCount(), t.glyphs.size());
        // The three are 0x2026, 0x0400 and 0x3000. The last is counted although a lookup never
        // returns it.
        EXPECT_EQ(font.getWideGlyphCount(), 3u);
        const auto* a = font.getTinyCharInfo('A');
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->sourceX, 300);
        EXPECT_EQ(a->sourceY, 300 + 0x100);
        EXPECT_EQ(a->width, 5);
        EXPECT_EQ(a->leading, 1);
        EXPECT_EQ(a->trailing, 2);
        const auto* wide = font.getTinyCharInfo(0x0400);
        ASSERT_NE(wide, nullptr);
        EXPECT_EQ(wide->sourceX, 40);
        ASSERT_NE(font.getTinyCharInfo(0x2026), nullptr);
        EXPECT_EQ(font.getTinyCharInfo(0x3000), nullptr);  // above the last code though listed
        EXPECT_EQ(font.getTinyCharInfo(0x0401), nullptr);
        EXPECT_FALSE(font.isCharInFont('C'));  // an empty small slot
        // Codes in the small range have a slot whether or not a glyph was written, so a non-null
        // pointer does not prove the character exists; isCharInFont does.
        EXPECT_NE(font.getTinyCharInfo('C'), nullptr);
        EXPECT_TRUE(font.isCharInFont(' '));
    }
}

TEST(BitmapFont, MeasuresWithOffsetsSpacingAndFallback) {
    PxBitmapFont font;
    ASSERT_TRUE(loadFont(font, sampleTable()));
    struct Case {
        const char16_t* text;
        long start, count, width;
    };
    const Case cases[] = {
        {u"A", 0, 1, 5},               // one character: its image alone
        {u"AB", 0, 2, 5 + 2 + 1 + 6},  // A keeps its trailing offset, B loses its leading one; one spacing between
        {u"AB", 0, 0, -1},             // an empty range
        {u"AB", 1, 9, 6},              // cut at the end of the text
        {u"A B", 0, 3, 5 + 2 + 1 + 4 + 6},
        {u"AzB", 0, 3, 5 + 2 + 1 + (4 + 1 + 1) + 6},  // z measures as '?'
    };
    for (const Case& c : cases)
        EXPECT_EQ(font.substringWidth(c.text, c.start, c.count), c.width)
            << std::string(c.text, c.text + 3).c_str() << " " << c.start << " " << c.count;
    // The flags drop a glyph's side offsets. A space has none, so its advance stays 4 for every
    // combination.
    for (unsigned long flags : {0ul, 1ul, 2ul, 3ul}) EXPECT_EQ(font.getCharWidth(' ', flags), 4);
    // Leading 1, width 5, trailing 2 and spacing 1 make 9; with both flag bits set the offsets go
    // and 5 + 1 = 6 remains.
    EXPECT_EQ(font.getCharWidth('A', 0), 9);
    EXPECT_EQ(font.getCharWidth('A', 3), 6);

    PxBitmapFont bare;
    ASSERT_TRUE(loadFont(bare, sampleTable(false)));
    EXPECT_EQ(bare.getCharWidth('z', 0), 4);  // no '?': a space's advance
}

TEST(BitmapFont, SplitTextPairs) {
    PxBitmapFont font;
    ASSERT_TRUE(loadFont(font, sampleTable()));
    struct Case {
        const char16_t* text;
        int maxWidth;
        std::vector<std::pair<int, int>> lines;
    };
    // Each pair is a start and an end one past the last character. The bar forces a break and
    // belongs to neither line, and the space at a wrap is skipped: at width 30 a second AB does
    // not fit beside the first, so the next line starts at 3. A start of -1 marks an empty line.
    const Case cases[] = {
        {u"AB|AB", 200, {{0, 2}, {3, 5}}},
        {u"|AB", 200, {{-1, -1}, {1, 3}}},
        {u"AB  ", 200, {{0, 4}}},
        {u"AB AB AB", 30, {{0, 2}, {3, 5}, {6, 8}}},
        {u"", 10, {{-1, 0}}},
        // A character wider than the whole width takes a line of its own instead of being backed up for ever.
        {u"AAA", 3, {{0, 1}, {1, 2}, {2, 3}, {-1, 3}}},
    };
    for (const Case& c : cases) {
        // splitText gets no capacity, so a new case must not produce more than 16 lines.
        int lines[16][2];
        int count = -1;
        font.splitText(c.text, c.maxWidth, &count, lines);
        // This has to stop the test on a mismatch, because the loop below indexes the expected
        // lines by the returned count.
        ASSERT_EQ(count, static_cast<int>(c.lines.size())) << c.maxWidth;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(lines[i][0], c.lines[i].first) << "line " << i;
            EXPECT_EQ(lines[i][1], c.lines[i].second) << "line " << i;
        }
    }
    int count = -1;
    font.splitText(nullptr, 10, &count, nullptr);
    EXPECT_EQ(count, 0);
}

TEST(BitmapFont, CropsWithAnEllipsisWithinTheCapacity) {
    PxBitmapFont font;
    ASSERT_TRUE(loadFont(font, sampleTable()));
    char16_t text[32] = u"AAAAAAAAAAAA";
    // The capacity counts characters without the terminator, so 7 letters and 3 dots fill the 10.
    // The text is cropped at all because twelve A measure 8 + 10 * 9 + 5 = 103, over 100. A null
    // ellipsis means three dots, and the result 1 reports a crop.
    EXPECT_EQ(font.cropStringToWidthInPlace(text, 10, 100, nullptr), 1);
    EXPECT_EQ(std::u16string(text), u"AAAAAAA...");
    char16_t roomy[32] = u"AAAAAAAAAAAA";
    // Here the width is the limit: eleven A and the dot measure 8 + 10 * 9 + 2 = 100, which still
    // fits.
    EXPECT_EQ(font.cropStringToWidthInPlace(roomy, 31, 100, u"."), 1);
    EXPECT_EQ(std::u16string(roomy), u"AAAAAAAAAAA.");
    char16_t fits[8] = u"AB";
    EXPECT_EQ(font.cropStringToWidthInPlace(fits, 7, 100, nullptr), 0);
    EXPECT_EQ(std::u16string(fits), u"AB");
    EXPECT_EQ(font.cropStringToWidthInPlace(nullptr, 7, 100, nullptr), 0);
}

TEST(BitmapFont, AlignmentMovesThePenStart) {
    PxBitmapFont font;
    ASSERT_TRUE(loadFont(font, sampleTable()));
    const char16_t* text = u"AB";  // 14 wide, line height 20
    struct Case {
        long align, x, y;
    };
    // When both bits of an axis are set the axes differ: horizontally the half shift wins (0x110
    // gives -7), vertically the full one does (0x110000 gives -20).
    const Case cases[] = {{0, 0, 0},         {0x10, -7, 0},      {0x100, -14, 0},   {0x110, -7, 0},
                          {0x10000, 0, -10}, {0x100000, 0, -20}, {0x110000, 0, -20}};
    for (const Case& c : cases) {
        // Neither start value is an expected result, so an output left unwritten fails the case.
        long x = 1, y = 1;
        font.alignedStart(text, 0, 2, c.align, &x, &y);
        EXPECT_EQ(x, c.x) << std::hex << c.align;
        EXPECT_EQ(y, c.y) << std::hex << c.align;
    }
}

TEST(BitmapFont, TablesPastTheirSizeOrWithoutSmallRangeAreHandled) {
    for (long cut : {1l, 12l, 100l}) {
        PxBitmapFont font;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(loadFont(font, sampleTable(), cut));
        EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR:  "), std::string::npos);
    }
    // A first code above 255, or above the last code, gives no small glyphs; wide ones are still found.
    for (uint16_t first : {300, 0x2000}) {
        B::Table t = sampleTable();
        t.firstCode = first;
        // In the second case 0x0400 lies above the last code 40 as well, so only the case starting
        // at 300 finds it.
        t.lastCode = first == 300 ? 0x2026 : 40;
        PxBitmapFont font;
        ASSERT_TRUE(loadFont(font, t));
        EXPECT_EQ(font.getTinyCharInfo('A'), nullptr);
        EXPECT_EQ(font.getTinyCharInfo(0x0400) != nullptr, first == 300);
    }
    B::Table none;
    none.firstCode = 0x100;
    // The code looked up, 0x150, lies inside this range, so the lookup cannot be turned away by
    // the range limits alone.
    none.lastCode = 0x200;
    PxBitmapFont empty;
    ASSERT_TRUE(loadFont(empty, none));
    EXPECT_EQ(empty.getTinyCharInfo(0x150), nullptr);  // no wide glyphs: the search ends at once
}

TEST(BitmapFont, RasterisedDejaVuAdvancesAreFreeTypes) {
    const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    B::Font out;
    std::string error;
    ASSERT_TRUE(B::RasteriseFont(path, 20, B::DefaultCodes(), 256, out, error)) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(B::WriteGlyphTable(out.table, bytes, error));
    PxBitmapFont font;
    ASSERT_TRUE(font.initData(bytes.data(), bytes.size()));

    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 20), 0);
    int checked = 0;
    for (uint16_t code : B::DefaultCodes()) {
        // Codes the face has no glyph for are skipped, which is why the number actually checked is
        // tested at the end.
        if (!FT_Get_Char_Index(face, code)) continue;
        ASSERT_EQ(FT_Load_Char(face, code, FT_LOAD_DEFAULT), 0);
        ASSERT_TRUE(font.isCharInFont(code)) << code;
        // FreeType gives the advance in 26.6 fixed point, so shifting by 6 yields whole pixels:
        // 640 is 10. The slot is overwritten by the next FT_Load_Char and must be read before it.
        EXPECT_EQ(font.getCharWidth(code, 0), face->glyph->advance.x >> 6) << "U+" << std::hex << code;
        ++checked;
    }
    ASSERT_EQ(FT_Load_Char(face, ' ', FT_LOAD_DEFAULT), 0);
    EXPECT_EQ(font.getCharWidth(' ', 0), face->glyph->advance.x >> 6);
    // The descender is negative below the baseline, so subtracting it adds its depth to the
    // ascender.
    EXPECT_EQ(font.getHeight(), (face->size->metrics.ascender - face->size->metrics.descender) >> 6);
    // The face goes first, because closing the library would destroy it and leave this handle
    // dangling.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    EXPECT_GT(checked, 180);
}

}  // namespace
