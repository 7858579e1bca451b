// Line layout records: index maps and Append, offsets, visible space, hit tests and carets, selection and
// decoration rectangles, style segments, the consistency check and the text-run cursor.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/text/TextTestSupport.h"
#include "tests/text/layout/StubFont.h"
#include "text/layout/LineLayout.h"

using namespace Qel::Text;
using LayoutTest::StubFont;

namespace {

// One glyph per character, each `advance` wide, starting at x0 (mirrored when the advance is negative).
void MakeLine(LineLayout& l, const std::u16string& text, Font* font, float advance = 10, float x0 = 0) {
    // The helper is also called on a line that is already filled, as SelectionAndDecoration does,
    // so the appending below relies on NewLine having emptied the arrays.
    l.NewLine();
    for (size_t i = 0; i < text.size(); ++i) {
        l.mText.push_back(text[i]);
        l.mAnalysisInfoArray.push_back(AnalysisInfo());
        l.mGlyphIndexArray.push_back(uint32_t(i));
        l.mCharIndexArray.push_back(uint32_t(i));
        l.mGlyphArray.push_back(GlyphId(i + 1));
        l.mGlyphInfoArray.push_back(GlyphInfo());
        GlyphMetrics m;
        m.mHAdvanceX = advance;
        m.mSizeX = 8;
        m.mSizeY = 9;
        m.mHBearingY = 9;
        GlyphLayoutInfo p;
        // The pen of glyph i is x0 + advance * i. With an advance of 10 the glyphs stand at 0, 10,
        // 20; with -10 and x0 = 20 the first covers 20 down to 10 and the second 10 down to 0.
        p.SetFromMetrics(font, m, x0 + advance * float(i), 0, 1);
        l.mGlyphLayoutInfoArray.push_back(p);
    }
    // The metrics are a record of their own and do not follow the arrays, so they are filled by
    // hand. The visible count is left untouched.
    l.mLineMetrics.mnCharCount = uint32_t(text.size());
    l.mLineMetrics.mfWidth = advance * float(text.size());
    // Both values have a fraction so that the tests can tell rounded results from raw ones.
    l.mLineMetrics.mfBaseline = 11.5f;
    l.mLineMetrics.mfDescent = -3.2f;
}

TEST(LineLayout, IndexMapsAndAppend) {
    StubFont font;
    LineLayout a, b;
    MakeLine(a, u"abc", &font);
    MakeLine(b, u"defgh", &font);
    // Five characters in four glyphs: "fg" is one cluster.
    b.mGlyphArray.pop_back();
    // The three per-glyph arrays must keep one length, so each loses its last entry. Characters 2
    // and 3 then share glyph 2, and glyph 3 starts at character 4.
    b.mGlyphInfoArray.pop_back();
    b.mGlyphLayoutInfoArray.pop_back();
    b.mCharIndexArray = {0, 1, 2, 4};
    b.mGlyphIndexArray = {0, 1, 2, 2, 3};
    b.mLineMetrics.mfWidth = 40;
    b.mLineMetrics.mfDescent = -5;

    // An index one past the last glyph maps to one past the last character, so end positions can
    // be converted too. A character index far outside, 99, is clamped to the glyph count, 3.
    EXPECT_EQ(a.GetCharIndexFromGlyphIndex(a.GetGlyphCount()), a.GetCharCount());
    EXPECT_EQ(a.GetGlyphIndexFromCharIndex(99), 3u);
    uint32_t gb, ge;
    // The range is half open: characters [2, 4) are the two letters of the cluster and give the
    // single glyph [2, 3).
    b.GetGlyphRangeFromCharRange(2, 4, gb, ge);
    EXPECT_EQ(gb, 2u);
    EXPECT_EQ(ge, 3u);

    a.Append(b, kLLFlagAll);
    EXPECT_EQ(a.GetCharCount(), 8u);
    EXPECT_EQ(a.GetGlyphCount(), 7u);
    EXPECT_EQ(a.mLineMetrics.mnCharCount, 8u);
    EXPECT_EQ(a.mLineMetrics.mnVisibleCharCount, 0u);
    // Widths are not added up: 30 and 40 give 40, not 70. The descent becomes the deeper of -3.2
    // and -5.
    EXPECT_EQ(a.mLineMetrics.mfWidth, 40);
    EXPECT_EQ(a.mLineMetrics.mfDescent, -5);
    // The appended glyph indexes are shifted by the 3 glyphs already there: {0, 1, 2, 2, 3}
    // becomes {3, 4, 5, 5, 6}. The character indexes shift by the 3 characters, {0, 1, 2, 4} to
    // {3, 4, 5, 7}.
    EXPECT_EQ(std::vector<uint32_t>(a.mGlyphIndexArray.begin(), a.mGlyphIndexArray.end()),
              (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 5, 6}));
    EXPECT_EQ(std::vector<uint32_t>(a.mCharIndexArray.begin(), a.mCharIndexArray.end()),
              (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 7}));
    EXPECT_TRUE(a.Validate(true));

    // Without the text flag the maps are not shifted in; without a flag an array is not appended.
    LineLayout c;
    MakeLine(c, u"xy", &font);
    c.Append(b, kLLFlagGlyphs | kLLFlagGlyphIndex);
    EXPECT_EQ(c.GetCharCount(), 2u);
    EXPECT_EQ(c.GetGlyphCount(), 6u);
    EXPECT_EQ(c.mGlyphIndexArray.size(), 2u);

    LineLayout d;
    d.Assign(a, kLLFlagText | kLLFlagGlyphs);
    EXPECT_EQ(d.GetCharCount(), 8u);
    EXPECT_EQ(d.GetGlyphCount(), 7u);
    // The flags choose the arrays only: the layout records stay out, yet the line metrics come
    // over with all 8 characters counted.
    EXPECT_TRUE(d.mGlyphLayoutInfoArray.empty());
    EXPECT_EQ(d.mLineMetrics.mnCharCount, 8u);
}

TEST(LineLayout, OffsetsVisibleSpaceAndBox) {
    StubFont font;
    LineLayout l;
    MakeLine(l, u"ab \u3000", &font);
    // A shift of 0.1 is too small to be applied and the pen stays at 0, while the 0.2 of the next
    // call does move the glyphs.
    l.OffsetSegment(0.1f, -0.1f, 0, 4);
    EXPECT_EQ(l.mGlyphLayoutInfoArray[0].mfPenX, 0);
    // The end index is exclusive: glyphs 1 and 2 move, glyph 3 stays at 30.
    l.OffsetSegment(0.2f, 0, 1, 3);
    EXPECT_FLOAT_EQ(l.mGlyphLayoutInfoArray[1].mfPenX, 10.2f);
    EXPECT_FLOAT_EQ(l.mGlyphLayoutInfoArray[1].mfX2, 18.2f);
    EXPECT_FLOAT_EQ(l.mGlyphLayoutInfoArray[3].mfPenX, 30);
    l.Offset(-0.2f, 0);
    EXPECT_FLOAT_EQ(l.mGlyphLayoutInfoArray[0].mfPenX, -0.2f);

    // The space and the ideographic space at the end do not count as visible, which leaves 2 of 4
    // characters. After the shift of the whole line glyph 0 starts at -0.2 and glyph 1 runs from
    // 10 to 20, hence 20.2.
    l.CalculateVisibleSpace();
    EXPECT_EQ(l.mLineMetrics.mnVisibleCharCount, 2u);
    EXPECT_FLOAT_EQ(l.mLineMetrics.mfVisibleWidth, 20.2f);  // glyph 1 ends at 20 after its own offset
    // Ascent and descent are rounded up separately, 11.5 to 12 and 3.2 to 4. Rounding their sum of
    // 14.7 would give 15 instead of 16.
    EXPECT_EQ(l.GetLineHeight(), 12 + 4);
    float w, h;
    // True takes the full width with the trailing spaces, false only the visible width.
    l.GetBoundingBox(w, h, true);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 16);
    l.GetBoundingBox(w, h, false);
    EXPECT_FLOAT_EQ(w, 20.2f);
    LineLayout empty;
    empty.GetBoundingBox(w, h, true);
    EXPECT_EQ(h, 0);
}

TEST(LineLayout, HitTestsAndCarets) {
    StubFont font;
    LineLayout l;
    MakeLine(l, u"abc", &font);
    struct Row {
        float x;
        bool failOutside;
        PickType pick;
        Direction direction;
        int32_t index;
        GlyphSide side;
    };
    // The glyphs cover 0 to 10, 10 to 20 and 20 to 30, and the middle of a glyph parts its two
    // sides: 12 is before 15 and leading, 16 is trailing. A caret pick turns a trailing hit into
    // the leading side of the next character, so 29 gives 3, one past the last. Outside the line
    // the answer is an end chosen by the direction, or -1 when failOutside is set.
    const Row rows[] = {
        {12, false, kPickTypeCharacter, kDirectionLTR, 1, kGlyphSideLeading},
        {16, false, kPickTypeCharacter, kDirectionLTR, 1, kGlyphSideTrailing},
        {16, false, kPickTypeCaret, kDirectionLTR, 2, kGlyphSideLeading},
        {29, false, kPickTypeCaret, kDirectionLTR, 3, kGlyphSideLeading},
        {35, false, kPickTypeCharacter, kDirectionLTR, 2, kGlyphSideTrailing},
        {-5, false, kPickTypeCharacter, kDirectionLTR, 0, kGlyphSideLeading},
        {35, false, kPickTypeCharacter, kDirectionRTL, 0, kGlyphSideLeading},
        {-5, false, kPickTypeCharacter, kDirectionRTL, 3, kGlyphSideTrailing},
        {35, true, kPickTypeCharacter, kDirectionLTR, -1, kGlyphSideLeading},
    };
    for (const Row& r : rows) {
        GlyphSide side = kGlyphSideLeading;
        EXPECT_EQ(l.GetTextPositionFromDisplayPosition(r.x, 0, r.failOutside, r.pick, side, r.direction), r.index)
            << r.x;
        // With an index of -1 there is no character, so the side has no meaning and is not
        // compared.
        if (r.index >= 0) {
            EXPECT_EQ(side, r.side) << r.x;
        }
    }

    // A mirrored glyph (negative advance) counts from its right edge.
    LineLayout rtl;
    // Glyph 0 covers 20 down to 10. A position of 18 is 2 away from its right edge and so leading;
    // 11 is 9 away and trailing. Both belong to character 0.
    MakeLine(rtl, u"\u05D0\u05D1", &font, -10, 20);
    GlyphSide side;
    EXPECT_EQ(rtl.GetTextPositionFromDisplayPosition(18, 0, true, kPickTypeCharacter, side, kDirectionRTL), 0);
    EXPECT_EQ(side, kGlyphSideLeading);
    EXPECT_EQ(rtl.GetTextPositionFromDisplayPosition(11, 0, true, kPickTypeCharacter, side, kDirectionRTL), 0);
    EXPECT_EQ(side, kGlyphSideTrailing);

    Point p;
    EXPECT_TRUE(l.GetDisplayPositionFromTextPosition(1, kGlyphSideLeading, p, kDirectionLTR));
    EXPECT_EQ(p.mX, 10);
    EXPECT_EQ(l.GetDisplayPositionFromTextPosition(1, kGlyphSideTrailing, kDirectionLTR), 20);
    // Index 3 is one past the last character and gives the end of the line, so a caret can stand
    // after the text.
    EXPECT_EQ(l.GetDisplayPositionFromTextPosition(3, kGlyphSideLeading, kDirectionLTR), 30);
    // A ligature of two glyph parts: the trailing side adds the share of one part.
    l.mGlyphInfoArray[0].mbIsLigature = 1;
    // The two parts are each 10 wide, and the answer is 10 + 10 / 2 = 15.
    l.mGlyphInfoArray[0].mnClusterGlyphCount = 2;
    l.mGlyphInfoArray[1].mnClusterPosition = 1;
    EXPECT_EQ(l.GetDisplayPositionFromTextPosition(0, kGlyphSideTrailing, kDirectionLTR), 15);
    LineLayout empty;
    // The point still holds 10 from the call above, so the zero afterwards shows that it is
    // written even when the call fails.
    EXPECT_FALSE(empty.GetDisplayPositionFromTextPosition(0, kGlyphSideLeading, p, kDirectionLTR));
    EXPECT_EQ(p.mX, 0);
}

TEST(LineLayout, SelectionAndDecoration) {
    StubFont font(-2, 1);
    StubFont other(-3, 2);
    LineLayout l;
    MakeLine(l, u"abcd", &font);
    // Spans 0.1 apart merge, 0.3 apart stay apart.
    l.mGlyphLayoutInfoArray[1].mfPenX = 10.1f;
    // Glyph 1 ends at 20.1 and glyph 2 starts at 20.4, which begins a second rectangle. Glyph 3
    // starts exactly where glyph 2 ends and joins it.
    l.mGlyphLayoutInfoArray[2].mfPenX = 20.4f;
    l.mGlyphLayoutInfoArray[3].mfPenX = 30.4f;
    RectangleSet rects;
    EXPECT_EQ(l.GetGlyphSelection(0, 4, rects, nullptr, 0), 2u);
    EXPECT_FLOAT_EQ(rects[0].mLeft, 0);
    EXPECT_FLOAT_EQ(rects[0].mRight, 20.1f);
    EXPECT_FLOAT_EQ(rects[1].mLeft, 20.4f);
    // Without settings the rectangle holds the raw baseline and descent of the line. With
    // settings, below, the given position of 100 is the top and the bottom lies 11.5 + 3.2 lower,
    // at 85.3.
    EXPECT_FLOAT_EQ(rects[1].mTop, 11.5f);
    EXPECT_FLOAT_EQ(rects[1].mBottom, -3.2f);
    RectangleSet top;
    LayoutSettings settings;
    l.GetGlyphSelection(0, 1, top, &settings, 100);
    EXPECT_FLOAT_EQ(top[0].mTop, 100);
    EXPECT_FLOAT_EQ(top[0].mBottom, 100 - 11.5f - 3.2f);

    // Underlines of one font join; another font's thickness makes a rectangle of its own; an object glyph takes
    // the nearest text glyph's font.
    MakeLine(l, u"abcde", &font);
    l.mGlyphLayoutInfoArray[3].mpFont = &other;
    // The object has no font of its own. Its nearest text glyph is glyph 3, so it continues that
    // underline and the second rectangle runs from 30 to 50.
    l.mGlyphInfoArray[4].mbIsObject = 1;
    l.mGlyphLayoutInfoArray[4].mpFont = nullptr;
    RectangleSet lines;
    EXPECT_EQ(l.GetGlyphDecoration(kDFUnderline, 0, 5, lines, nullptr, 0), 2u);
    EXPECT_EQ(lines[0].mLeft, 0);
    EXPECT_EQ(lines[0].mRight, 30);
    // Here y grows downwards, so a position of -2 is centred at 2. Half the thickness to either
    // side gives 1.5 and 2.5, floored to 1 and 2. The other font has 3 - 1 = 2 as its top.
    EXPECT_EQ(lines[0].mTop, std::floor(-0.5f + 2));
    EXPECT_EQ(lines[0].mBottom, std::floor(0.5f + 2));
    EXPECT_EQ(lines[1].mLeft, 30);
    EXPECT_EQ(lines[1].mRight, 50);
    EXPECT_EQ(lines[1].mTop, 2);
    RectangleSet none;
    EXPECT_EQ(l.GetGlyphDecoration(kDFNone, 0, 5, none, nullptr, 0), 0u);
    // One call draws one kind of decoration. No flag, or two flags together, gives no rectangle.
    EXPECT_EQ(l.GetGlyphDecoration(kDFUnderline | kDFOverline, 0, 5, none, nullptr, 0), 0u);
    EXPECT_EQ(l.GetGlyphDecoration(kDFLineThrough, 0, 1, none, nullptr, 0), 1u);
    EXPECT_EQ(none[0].mTop, std::floor(-1.0f - 4));
}

TEST(LineLayout, StyleSegmentsObjectsAndFonts) {
    StubFont font, other;
    TextStyle plain, bold, boldToo;
    bold.mWeight = 700;
    boldToo.mWeight = 700;
    LineLayout l;
    MakeLine(l, u"abcdef", &font);
    const TextStyle* styles[] = {&plain, &plain, &bold, &boldToo, &plain, &plain};
    for (int i = 0; i < 6; ++i) l.mAnalysisInfoArray[i].mpTextStyle = styles[i];
    // The object ends the run of plain style at glyph 4 and belongs to no segment, so the third
    // segment starts at 5.
    l.mGlyphInfoArray[4].mbIsObject = 1;
    l.mGlyphLayoutInfoArray[5].mpFont = &other;

    LineLayoutIterator it(&l);
    uint32_t first, end;
    ASSERT_TRUE(it.GetNextTextStyleSegment(first, end));
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(end, 2u);
    ASSERT_TRUE(it.GetNextTextStyleSegment(first, end));
    EXPECT_EQ(first, 2u);
    EXPECT_EQ(end, 4u);  // equal styles in two records
    ASSERT_TRUE(it.GetNextTextStyleSegment(first, end));
    EXPECT_EQ(first, 5u);
    EXPECT_EQ(end, 6u);
    EXPECT_FALSE(it.GetNextTextStyleSegment(first, end));
    // The style walk has used up the line, so the object search must start again from the front.
    // When it finds no further object it stops at 6, the glyph count.
    it.Reset();
    uint32_t object;
    ASSERT_TRUE(it.GetNextObject(object));
    EXPECT_EQ(object, 4u);
    EXPECT_FALSE(it.GetNextObject(object));
    EXPECT_EQ(it.GetGlyphIndex(), 6u);

    FontSelection fonts;
    l.GetFontSelection(fonts);
    EXPECT_EQ(fonts.size(), 2u);
    // The set holds one reference on top of the test's own, however many glyphs use the font. The
    // glyph records hold none, since the count returns to 1 while the line still points at the
    // font.
    EXPECT_EQ(font.GetRefCount(), 2);
    fonts.clear();
    EXPECT_EQ(font.GetRefCount(), 1);
    // Past the eight held in place the set goes on in the heap, still sorted and unique.
    StubFont many[12];
    // The second round inserts the same twelve fonts again and must change neither the size nor
    // the reference counts.
    for (int round = 0; round < 2; ++round)
        for (StubFont& f : many) fonts.Insert(AutoRefCount<Font>(&f));
    EXPECT_EQ(fonts.size(), 12u);
    for (uint32_t i = 1; i < fonts.size(); ++i) EXPECT_LT(fonts[i - 1].get(), fonts[i].get());
    EXPECT_EQ(many[3].GetRefCount(), 2);
    // The array is declared after the set and is destroyed first, so without this call the set
    // would release fonts that no longer exist.
    fonts.clear();  // before the fonts it refers to go
}

TEST(LineLayout, Validate) {
    StubFont font;
    LineLayout l;
    MakeLine(l, u"abc", &font);
    EXPECT_TRUE(l.Validate(true));
    // Glyph index 7 is out of range for 3 glyphs. The maps are looked at only in the thorough
    // check, and not even there when the line is marked as simple.
    l.mGlyphIndexArray[2] = 7;
    EXPECT_FALSE(l.Validate(true));
    EXPECT_TRUE(l.Validate(false));
    l.mbSimpleLayout = true;
    EXPECT_TRUE(l.Validate(true));
    l.mbSimpleLayout = false;
    l.mGlyphIndexArray[2] = 2;
    l.mGlyphLayoutInfoArray[1].mfAdvance = -10000;
    EXPECT_FALSE(l.Validate(false));
    l.mGlyphLayoutInfoArray[1].mfAdvance = 10;
    // A text glyph must have a font. The same record passes once it is marked as an object.
    l.mGlyphLayoutInfoArray[1].mpFont = nullptr;
    EXPECT_FALSE(l.Validate(false));
    l.mGlyphInfoArray[1].mbIsObject = 1;
    EXPECT_TRUE(l.Validate(true));
    // The per-character arrays must agree in length: 2 analysis records for 3 characters fail even
    // the quick check.
    l.mAnalysisInfoArray.pop_back();
    EXPECT_FALSE(l.Validate(false));
}

TEST(LineLayout, ArraysUseTheGivenAllocator) {
    TextTest::CountingAllocator counting;
    StubFont font;
    {
        LineLayout l(&counting);
        MakeLine(l, u"a long enough line of text to leave the small-string buffer", &font);
        // MakeLine fills seven arrays, so more than 6 blocks means that the text takes its memory
        // here as well.
        EXPECT_GT(counting.Blocks(), 6);
        LineLayout copy(l);
        EXPECT_EQ(copy.GetAllocator(), &counting);
        // The copy starts with the allocator of its source. Changing it must keep the contents and
        // hand the old blocks back, which the zero counts after the scope confirm.
        copy.SetAllocator(nullptr);
        EXPECT_EQ(copy.GetCharCount(), l.GetCharCount());
    }
    EXPECT_EQ(counting.Blocks(), 0);
    EXPECT_EQ(counting.Bytes(), 0);
}

TEST(TextRunIterator, WalksRunsWithinItsRange) {
    // The empty run in the middle must be stepped over without yielding a character.
    const TextRun runs[] = {{u"ab", 2}, {u"", 0}, {u"cde", 3}, {u"f", 1}};
    TextRunIterator it(runs, 4);
    EXPECT_EQ(it.CalculateSize(), 6u);
    std::u16string seen;
    for (; !it.AtEnd(); ++it) seen.push_back(*it);
    EXPECT_EQ(seen, u"abcdef");
    EXPECT_EQ(*it, kCharInvalid);
    // Stepping on at the end has no effect, and the position stays at 6.
    ++it;
    EXPECT_EQ(it.GetPosition(), 6u);

    // The arguments after the run count are position, begin and end. Position 0 lies before the
    // begin and is raised to 1, so the range is "bcd".
    TextRunIterator part(runs, 4, 0, 1, 4);
    EXPECT_TRUE(part.AtBegin());
    EXPECT_EQ(*part, u'b');
    EXPECT_EQ(part[0], u'b');
    EXPECT_EQ(part[2], u'd');
    // The text does have an 'e' at that place, but the range ends at 4 and reading past it gives
    // the invalid character.
    EXPECT_EQ(part[3], kCharInvalid);
    // SetPosition counts from the begin of the range, GetPosition from the start of the text: 1 +
    // 2 = 3.
    part.SetPosition(2);
    EXPECT_EQ(part.GetPosition(), 3u);
    EXPECT_EQ(*part, u'd');
    ++part;
    EXPECT_TRUE(part.AtEnd());
    EXPECT_EQ(*part, kCharInvalid);

    // Bounds beyond the text are clamped; an end before the begin is the begin.
    TextRunIterator clamped(runs, 4, 99, 10, 20);
    EXPECT_TRUE(clamped.Empty());
    EXPECT_EQ(clamped.GetPosition(), 6u);
    TextRunIterator reversed(runs, 4, 0, 3, 1);
    EXPECT_TRUE(reversed.Empty());
    EXPECT_EQ(reversed.GetBegin(), 3u);
    TextRunIterator none(nullptr, 0);
    EXPECT_TRUE(none.AtEnd());
    EXPECT_EQ(*none, kCharInvalid);
}

}  // namespace
