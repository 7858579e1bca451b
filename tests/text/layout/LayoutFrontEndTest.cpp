// The light layout paths on DejaVu Sans: the simple layout with newlines, paragraph boundaries, single lines and
// word-wrapped paragraphs through the shared scratch area, its capacity, and the position queries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/text/layout/LayoutFonts.h"
#include "text/layout/Layout.h"

using namespace Qel::Text;

namespace {

// Each test gets a fresh layout with one font selected. The member order matters: fonts
// initializes the library before layout is built, and as members are destroyed in reverse, layout
// is gone before the library shuts down. The font is opened with its OpenType option off, and the
// tests compare widths with plain sums of single advances, which fits only while the layout adds
// no adjustment between glyphs.
class LayoutFrontEnd : public ::testing::Test {
protected:
    LayoutTest::FontHolder fonts;
    OutlineFont* font = fonts.Open(LayoutTest::kDejaVuSans, 14, false);
    Layout layout;

    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so the tests use font without
        // checking it. TearDown still runs.
        ASSERT_NE(font, nullptr);
        layout.GetLayoutSettings().mFontSelection.Insert(AutoRefCount<Font>(font));
    }
    void TearDown() override { layout.GetLayoutSettings().mFontSelection.clear(); }
    // Asks the font itself, so expected positions follow the installed face and no pixel values
    // are written into the tests.
    float Advance(char16_t c) {
        GlyphId g = 0;
        font->GetGlyphIds(&c, 1, &g, true);
        GlyphMetrics m;
        font->GetGlyphMetrics(g, m);
        return m.mHAdvanceX;
    }
};

TEST_F(LayoutFrontEnd, SimpleLayoutStartsANewLineAfterANewline) {
    const char16_t text[] = u"a\nb";
    GlyphId ids[3];
    GlyphLayoutInfo placements[3];
    LineMetrics metrics;
    uint32_t lines = 0;
    // The newline keeps its own slot in the output: three units give three entries, and 'b' is at
    // index 2, not 1.
    EXPECT_EQ(LayoutSimple(text, 3, 10, 20, font, ids, placements, nullptr, &metrics, &lines), 3u);
    EXPECT_EQ(lines, 2u);
    FontMetrics fm;
    font->GetFontMetrics(fm);
    EXPECT_FLOAT_EQ(placements[0].mfPenX, 10);
    // The y passed in is the top of the line. The pen sits on the baseline below it, rounded down,
    // while the step between lines is rounded to the nearest whole number.
    EXPECT_FLOAT_EQ(placements[0].mfPenY, 20 + std::floor(fm.mBaseline));
    EXPECT_FLOAT_EQ(placements[2].mfPenX, 10);
    EXPECT_FLOAT_EQ(placements[2].mfPenY - placements[0].mfPenY, std::floor(fm.mLineHeight + 0.5f));
    // With two lines laid out, the reported width is that of the first, 'a'.
    EXPECT_FLOAT_EQ(metrics.mfWidth, Advance(u'a'));

    LineLayout line;
    // The 8-bit overload fills a LineLayout, whose mText holds the same characters as UTF-16.
    EXPECT_EQ(LayoutSimple("ab", 2, 0, 0, font, line, nullptr, 1), 2u);
    EXPECT_TRUE(line.mbSimpleLayout);
    EXPECT_EQ(line.GetGlyphCount(), 2u);
    EXPECT_EQ(line.mText, u"ab");
    EXPECT_FLOAT_EQ(line.mGlyphLayoutInfoArray[1].mfPenX, Advance(u'a'));
}

TEST_F(LayoutFrontEnd, ParagraphBoundaries) {
    struct Case {
        const char16_t* text;
        uint32_t length, consumed;
    };
    // The length leaves the terminator out and the consumed count takes it in: "abc\r\ndef" gives
    // 3 and 5, as CR LF counts as one terminator. Without a terminator both are equal.
    const Case cases[] = {
        {u"abc\r\ndef", 3, 5}, {u"abc\ndef", 3, 4}, {u"abc\rdef", 3, 4}, {u"ab\u2029c", 2, 3},
        {u"abc", 3, 3},        {u"", 0, 0},         {u"\r\n", 0, 2},
    };
    for (const Case& c : cases) {
        std::u16string s(c.text);
        TextRun run{s.data(), uint32_t(s.size())};
        // 99 matches no expected result, so an output left unwritten shows up as a failure.
        uint32_t length = 99, consumed = 99;
        EXPECT_EQ(layout.GetParagraphBoundary(&run, 1, length, consumed), c.consumed);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(consumed, c.consumed);
    }
}

TEST_F(LayoutFrontEnd, LineBreaksByWordOrByTheLastGlyphThatFits) {
    const std::u16string text = u"alpha beta gamma";
    const float alphaSpace = Advance(u'a') * 2 + Advance(u'l') + Advance(u'p') + Advance(u'h') + Advance(u' ');
    LayoutMetrics m;
    // Two words fit, the third does not: the line ends after "beta ".
    float width = alphaSpace + Advance(u'b') + Advance(u'e') + Advance(u't') + Advance(u'a') + Advance(u' ') + 5;
    // "alpha " is 6 units and "beta " 5, so the next line starts at 11. The space at the break
    // counts in the line and in mfWidth but not in the visible count, hence 10.
    EXPECT_EQ(layout.CalculateLineBreak(text.data(), uint32_t(text.size()), width, nullptr, &m), 11u);
    EXPECT_EQ(m.mnVisibleCharCount, 10u);
    EXPECT_LT(m.mfVisibleWidth, m.mfWidth);
    // A first word wider than the line: cut in emergency mode, whole otherwise.
    const float narrow = Advance(u'a') + Advance(u'l') + 0.5f;
    EXPECT_EQ(layout.CalculateLineBreak(text.data(), uint32_t(text.size()), narrow, nullptr, &m), 2u);
    EXPECT_NEAR(m.mfWidth, Advance(u'a') + Advance(u'l') + Advance(u'p'), 0.01);  // with the first that did not fit
    // Changing the layout's settings is enough to alter the next call: the same text and width now
    // give 6, all of "alpha ".
    layout.GetLayoutSettings().mTextStyle.mTextWrap = 1;
    EXPECT_EQ(layout.CalculateLineBreak(text.data(), uint32_t(text.size()), narrow, nullptr, &m), 6u);
}

TEST_F(LayoutFrontEnd, LinesAndParagraphsThroughTheScratchArea) {
    std::vector<GlyphDisplayEntry> entries(kLayoutScratchCapacity);
    LayoutMetrics m;
    const std::u16string text = u"ab c ";
    EXPECT_EQ(layout.LayoutTextLine(text.data(), 5, 3, 0, nullptr, entries.data(), 1024, &m), 5u);
    EXPECT_FLOAT_EQ(entries[0].mfPenX, 3);
    EXPECT_FLOAT_EQ(entries[1].mfPenX, 3 + Advance(u'a'));
    // Only the trailing space is left out of the visible count; the one between "ab" and "c" is
    // counted. mfWidth includes both.
    EXPECT_EQ(m.mnVisibleCharCount, 4u);
    EXPECT_NEAR(m.mfWidth, Advance(u'a') + Advance(u'b') + Advance(u'c') + 2 * Advance(u' '), 0.01);
    EXPECT_GT(m.mfBaseline, 0);
    EXPECT_EQ(entries[2].mnFlags & kGAFSpace, kGAFSpace);
    EXPECT_FLOAT_EQ(layout.GetTextLayoutMetrics(text.data(), 5, nullptr, nullptr), m.mfWidth);

    // At or over the capacity nothing is placed.
    std::u16string longText(kLayoutScratchCapacity, u'x');
    EXPECT_EQ(
        layout.LayoutTextLine(longText.data(), uint32_t(longText.size()), 0, 0, nullptr, entries.data(), 1024, &m), 0u);
    // 1023 units stay below both the scratch capacity and the limit of 1024 passed in.
    EXPECT_EQ(layout.LayoutTextLine(longText.data(), 1023, 0, 0, nullptr, entries.data(), 1024, &m), 1023u);
    EXPECT_EQ(layout.LayoutTextParagraph(longText.data(), uint32_t(longText.size()), 0, 0, 100, 100, nullptr,
                                         entries.data(), 1024, &m),
              0u);

    // A paragraph of two lines, centred: the second line one line height lower.
    TextStyle centred;
    centred.mHAlignment = 1;
    const std::u16string para = u"one two three";
    // Wide enough for "one two" but not for "three" as well. The first line takes 8 units with its
    // trailing space, so entries[8] is the 't' that starts the second line.
    const float width = Advance(u'o') * 9;
    uint32_t placed = layout.LayoutTextParagraph(para.data(), uint32_t(para.size()), 0, 0, width, 200, &centred,
                                                 entries.data(), 1024, &m);
    EXPECT_EQ(placed, para.size());
    EXPECT_EQ(m.mnLineCount, 2u);
    // After a paragraph call mfWidth holds the line heights added up, not a horizontal width, so
    // half of it is the step between these two lines.
    float lineHeight = m.mfWidth / 2;
    EXPECT_FLOAT_EQ(entries[8].mfPenY - entries[0].mfPenY, lineHeight);
    EXPECT_GT(entries[0].mfPenX, 0);  // centred, not at the left edge
    EXPECT_EQ(layout.LayoutTextParagraph(para.data(), 0, 0, 0, width, 200, &centred, entries.data(), 1024, &m), 0u);
    // An empty layout reports a baseline of 1, not 0; the null-text cases below expect the same.
    EXPECT_FLOAT_EQ(m.mfBaseline, 1);

    // A null text with a count is an empty line: nothing is placed and nothing is read through the null.
    for (GlyphDisplayEntry* out : {entries.data(), static_cast<GlyphDisplayEntry*>(nullptr)}) {
        m = LayoutMetrics();
        // A stale count shows that the call resets the metrics even when it places nothing.
        m.mnVisibleCharCount = 99;
        EXPECT_EQ(layout.LayoutTextLine(nullptr, 5, 0, 0, nullptr, out, 1024, &m), 0u);
        EXPECT_EQ(m.mnCharCount, 0u);
        EXPECT_EQ(m.mnVisibleCharCount, 0u);
        EXPECT_FLOAT_EQ(m.mfWidth, 0);
        EXPECT_FLOAT_EQ(m.mfBaseline, 1);
        EXPECT_EQ(m.mnLineCount, 1u);
    }
    // The simple layouts take a null text the same way.
    EXPECT_EQ(layout.LayoutSimple(static_cast<const char16_t*>(nullptr), 5, 0, 0, font, entries.data()), 0u);
    EXPECT_EQ(layout.LayoutSimple(static_cast<const char*>(nullptr), 5, 0, 0, font, entries.data()), 0u);
    LineLayout line;
    EXPECT_EQ(LayoutSimple(static_cast<const char16_t*>(nullptr), 5, 0, 0, font, line, nullptr, 1), 0u);
    EXPECT_TRUE(line.mText.empty());
    EXPECT_TRUE(line.mGlyphArray.empty());
}

TEST_F(LayoutFrontEnd, PositionsBetweenCharactersAndDisplay) {
    std::vector<GlyphDisplayEntry> entries(16);
    const std::u16string text = u"abc";
    // The queries below read these entries, so the test stops here if the line was not placed.
    ASSERT_EQ(layout.LayoutTextLine(text.data(), 3, 0, 0, nullptr, entries.data(), 16, nullptr), 3u);
    // One glyph per character in order, plus a final element for the position after the last
    // character.
    const uint32_t map[] = {0, 1, 2, 3};
    Point p;
    EXPECT_TRUE(layout.TextPositionToDisplayPosition(1, false, map, 3, entries.data(), 16, p));
    EXPECT_FLOAT_EQ(p.mX, entries[1].mfPenX);
    // The trailing side of the last character is the end of the line. The result is false, yet the
    // point is still filled in.
    EXPECT_FALSE(layout.TextPositionToDisplayPosition(2, true, map, 3, entries.data(), 16, p));
    EXPECT_FLOAT_EQ(p.mX, entries[2].mfPenX + entries[2].mfAdvance);
    // 9 is neither a valid index nor a side here, so both outputs must have been written.
    uint32_t index = 9;
    int32_t side = 9;
    layout.DisplayPositionToTextPosition(Point(entries[1].mfPenX + 1, 0), map, entries.data(), 3, index, side);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(side, 0);  // nearer the glyph before
    // A point left of the line is clamped to the first character instead of being rejected.
    layout.DisplayPositionToTextPosition(Point(-5, 0), map, entries.data(), 3, index, side);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(side, 1);
}

}  // namespace
