// The typesetter and its shapers on real faces (DejaVu Sans, Garuda for Thai): line breaking by wrap mode,
// cutting an over-long word, the ellipsis, justification, right-to-left order, objects, the Hebrew and Thai
// clusters, Arabic substitution with the font's tables, and the windowed analysis against the plain path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/text/layout/LayoutFonts.h"
#include "text/layout/Typesetter.h"

using namespace Qel::Text;

namespace {

struct Line {
    std::u16string text;
    std::vector<GlyphId> glyphs;
    std::vector<GlyphLayoutInfo> placements;
    LineMetrics metrics;
    std::vector<uint32_t> glyphInfo;  // the records' words
    std::vector<int> levels;
};

class TypesetterTest : public ::testing::Test {
protected:
    LayoutTest::FontHolder fonts;
    OutlineFont* dejavu = fonts.Open(LayoutTest::kDejaVuSans, 14);
    Typesetter ts;

    void SetUp() override {
        ASSERT_NE(dejavu, nullptr);
        UseFonts({dejavu});
    }
    void UseFonts(std::initializer_list<Font*> list) {
        LayoutSettings settings = GetDefaultLayoutSettings();
        settings.mbUseFontServer = false;
        settings.mFontSelection.clear();
        for (Font* f : list) settings.mFontSelection.Insert(AutoRefCount<Font>(f));
        ts.SetLayoutSettings(settings);
    }
    // All lines of a text at a width.
    std::vector<Line> Lines(const std::u16string& text, float width, TextStyle style = TextStyle(),
                            bool ellipsize = false) {
        ts.SetDefaultTextStyle(&style);
        ts.Reset(true);
        ts.SetLayoutSpace(width, 0, 0);
        ts.AddTextRun(text.data(), uint32_t(text.size()));
        std::vector<Line> lines;
        while (ts.GetLineState() != Typesetter::kLineStateEmpty && lines.size() < 1000) {
            ts.EllipsizeLine(ellipsize);
            ts.FinalizeLine();
            const LineLayout& l = ts.GetLineLayout();
            EXPECT_TRUE(l.Validate(true));
            lines.push_back({std::u16string(l.mText.begin(), l.mText.end()),
                             {l.mGlyphArray.begin(), l.mGlyphArray.end()},
                             {l.mGlyphLayoutInfoArray.begin(), l.mGlyphLayoutInfoArray.end()},
                             l.mLineMetrics,
                             {},
                             {}});
            for (const GlyphInfo& gi : l.mGlyphInfoArray) {
                uint32_t word = 0;
                static_assert(sizeof(gi) == sizeof(word));
                std::memcpy(&word, &gi, sizeof(word));
                lines.back().glyphInfo.push_back(word);
            }
            for (const AnalysisInfo& a : l.mAnalysisInfoArray) lines.back().levels.push_back(a.mnBidiLevel);
            ts.NextLine(true);
        }
        return lines;
    }
    GlyphId Glyph(Font* font, char16_t c) {
        GlyphId g = kGlyphIdInvalid;
        font->GetGlyphIds(&c, 1, &g, false);
        return g;
    }
    float PenAfter(const std::u16string& text) {
        ts.LayoutLine(text.data(), uint32_t(text.size()), 0, 0, nullptr);
        return ts.GetLineLayout().mLineMetrics.mfWidth;
    }
};

TEST_F(TypesetterTest, TwoWordsUnderEachWrapMode) {
    // The width ends inside the second word.
    const float width = PenAfter(u"ab c") + 1;
    struct Case {
        int wrap;
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {3, {u"ab cd"}},       // hard-wrap: the overflowing word stays on the line
        {1, {u"ab ", u"cd"}},  // wrap moves it to the next line
        {0, {u"ab cd"}},       // no wrapping
        {4, {u"ab ", u"cd"}},  // emergency, with a word accepted, breaks between words
        {2, {u"ab c", u"d"}},  // soft-wrap splits the word at the last character that fits
    };
    for (const Case& c : cases) {
        TextStyle style;
        style.mTextWrap = c.wrap;
        std::vector<Line> lines = Lines(u"ab cd", width, style);
        std::vector<std::u16string> texts;
        for (const Line& l : lines) texts.push_back(l.text);
        EXPECT_EQ(texts, c.lines) << "wrap " << c.wrap;
    }
}

TEST_F(TypesetterTest, AnOverlongWordIsCutAtTheLastCharacterThatFits) {
    const float width = PenAfter(u"abcd") + 1;
    std::vector<Line> lines = Lines(u"abcdefghij", width);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, u"abcd");
    EXPECT_LE(lines[0].metrics.mfWidth, width);
    EXPECT_EQ(lines[1].text, u"efgh");
    // A first character wider than the line takes the whole word.
    lines = Lines(u"Wide word", 3);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].text, u"Wide ");
}

TEST_F(TypesetterTest, AnEllipsizedLineEndsInOneEllipsisInsideTheWidth) {
    const float width = 80;
    std::vector<Line> lines = Lines(u"An ellipsized line that is much wider than its layout", width, TextStyle(), true);
    ASSERT_EQ(lines.size(), 1u);
    const Line& l = lines[0];
    const GlyphId ellipsis = Glyph(dejavu, 0x2026);
    ASSERT_NE(ellipsis, kGlyphIdInvalid);
    EXPECT_EQ(l.glyphs.back(), ellipsis);
    int count = 0;
    for (GlyphId g : l.glyphs) count += g == ellipsis;
    EXPECT_EQ(count, 1);
    EXPECT_LE(l.placements.back().mfPenX + l.placements.back().mfAdvance, width);
    EXPECT_GT(l.glyphs.size(), 3u);
}

TEST_F(TypesetterTest, JustifySpreadsSpacesButNotOnTheParagraphsLastLine) {
    TextStyle style;
    style.mHAlignment = 3;
    const float width = 200;
    std::vector<Line> lines = Lines(u"one two three four five six seven eight\u2029", width, style);
    ASSERT_GE(lines.size(), 2u);
    const Line& first = lines[0];
    float right = first.placements.back().mfPenX + first.placements.back().mfAdvance;
    // The visible glyphs reach the right edge; trailing spaces may hang beyond it.
    uint32_t visible = first.metrics.mnVisibleCharCount;
    const GlyphLayoutInfo& lastVisible = first.placements[visible - 1];
    EXPECT_NEAR(lastVisible.mfPenX + lastVisible.mfAdvance, width, 0.01);
    EXPECT_GE(right, width - 0.01);
    const Line& last = lines.back();
    EXPECT_EQ(last.text.back(), u'\u2029');
    EXPECT_FLOAT_EQ(last.placements[0].mfPenX, 0);  // left-aligned
    // Without spaces nothing moves.
    lines = Lines(u"unbreakable", 300, style);
    EXPECT_FLOAT_EQ(lines[0].placements[0].mfPenX, 0);
}

TEST_F(TypesetterTest, ARightToLeftParagraphKeepsItsLatinWordInLogicalOrder) {
    LayoutSettings settings = ts.GetLayoutSettings();
    settings.mDirection = kDirectionRTL;
    ts.SetLayoutSettings(settings);
    const std::u16string text = u"\u05D0\u05D1 abc \u05D2\u05D3";
    std::vector<Line> lines = Lines(text, 400);
    ASSERT_EQ(lines.size(), 1u);
    const Line& l = lines[0];
    ASSERT_EQ(l.placements.size(), text.size());
    auto left = [&](uint32_t i) {
        const GlyphLayoutInfo& g = l.placements[i];
        return g.mfAdvance < 0 ? g.mfPenX + g.mfAdvance : g.mfPenX;
    };
    // The Latin word reads left to right ...
    EXPECT_LT(left(3), left(4));
    EXPECT_LT(left(4), left(5));
    // ... while the line runs right to left: the first Hebrew letters are rightmost, the last leftmost.
    EXPECT_GT(left(0), left(1));
    EXPECT_GT(left(1), left(5));
    EXPECT_LT(left(8), left(3));
    EXPECT_LT(left(8), left(7));
    // The line is set against the right edge.
    float right = 0;
    for (uint32_t i = 0; i < text.size(); ++i) right = std::fmax(right, left(i) + std::fabs(l.placements[i].mfAdvance));
    EXPECT_NEAR(right, 400, 1.0);
}

TEST_F(TypesetterTest, AnObjectWithBothNoBreakFlagsTakesThreeCharacters) {
    ts.Reset(true);
    ts.SetLayoutSpace(500, 0, 0);
    ts.AddTextRun(u"ab", 2);
    GlyphMetrics metrics;
    metrics.mHAdvanceX = 30;
    metrics.mSizeX = 30;
    metrics.mSizeY = 10;
    metrics.mHBearingY = 10;
    int object = 0;
    ts.AddObject(&object, metrics, true, true);
    ts.AddTextRun(u"cd", 2);
    EXPECT_EQ(ts.GetEndCharIndex(), 7u);
    ts.FinalizeLine();
    const LineLayout& l = ts.GetLineLayout();
    ASSERT_EQ(l.GetCharCount(), 7u);
    EXPECT_EQ(l.mText[2], u'\uFEFF');
    EXPECT_EQ(l.mText[3], u'\uFFFC');
    EXPECT_EQ(l.mText[4], u'\uFEFF');
    uint32_t g = l.GetGlyphIndexFromCharIndex(3);
    EXPECT_TRUE(l.mGlyphInfoArray[g].mbIsObject);
    EXPECT_EQ(l.mGlyphArray[g], kGlyphIdInvalid);
    EXPECT_EQ(static_cast<void*>(l.mGlyphLayoutInfoArray[g].mpFont), static_cast<void*>(&object));
    EXPECT_FLOAT_EQ(l.mGlyphLayoutInfoArray[g].mfAdvance, 30);
    EXPECT_TRUE(ts.Validate());
}

TEST_F(TypesetterTest, HebrewPointsStayWithTheirLetter) {
    struct Case {
        std::u16string text;
        std::vector<std::u16string> clusters;  // characters standing for the glyphs of each cluster
    };
    const Case cases[] = {
        {u"\u05D1\u05B8\u05BC", {u"\u05D1\u05B8\u05BC"}},  // a letter and two points: one cluster of three
        {u"\u05B8\u05D1", {u"\u05B8\u25CC", u"\u05D1"}},   // a point first: its glyph, then a dotted circle
    };
    LayoutSettings settings = ts.GetLayoutSettings();
    settings.mDirection = kDirectionRTL;
    ts.SetLayoutSettings(settings);
    for (const Case& c : cases) {
        std::vector<Line> lines = Lines(c.text, 400);
        ASSERT_EQ(lines.size(), 1u);
        std::vector<GlyphId> expected;
        for (const std::u16string& cluster : c.clusters)
            for (char16_t ch : cluster) expected.push_back(Glyph(dejavu, ch));
        EXPECT_EQ(lines[0].glyphs, expected);
    }
    const LineLayout& l = ts.GetLineLayout();
    EXPECT_EQ(l.mGlyphInfoArray[0].mnClusterGlyphCount, 2u);
}

TEST_F(TypesetterTest, ThaiClustersTakeTheirPositionalVariants) {
    OutlineFont* garuda = fonts.Open(LayoutTest::kGaruda, 14);
    ASSERT_NE(garuda, nullptr);
    UseFonts({garuda});
    struct Case {
        std::u16string text;
        std::u16string glyphsOf;  // the characters whose glyphs are expected
    };
    const Case cases[] = {
        {u"\u0E01\u0E33", u"\u0E01\u0E4D\u0E32"},  // KO KAI + SARA AM: consonant, NIKHAHIT, SARA AA
        {u"\u0E1B\u0E48", u"\u0E1B\uF705"},        // PO PLA + MAI EK: the tone mark's down-left variant
        {u"\u0E01\u0E48", u"\u0E01\uF70A"},        // KO KAI + MAI EK: the lowered variant
        {u"\u0E34", u"\u25CC\u0E34"},              // a lone above vowel gets a dotted circle
        {u"\u0E0D\u0E38", u"\uF70F\u0E38"},        // a split-tail consonant over a below vowel loses its tail
        {u"\u0E0E\u0E38", u"\u0E0E\uF718"},        // under a descender the vowel moves down
        {u"\u0E01\u0E49\u0E33", u"\u0E01\u0E4D\u0E49\u0E32"},  // a tone mark goes between the parts of AM
    };
    for (const Case& c : cases) {
        std::vector<Line> lines = Lines(c.text, 400);
        ASSERT_EQ(lines.size(), 1u);
        std::vector<GlyphId> expected;
        for (char16_t ch : c.glyphsOf) expected.push_back(Glyph(garuda, ch));
        EXPECT_EQ(lines[0].glyphs, expected) << int(c.text[0]) << " " << int(c.text.back());
    }
    // With letter spacing 2 a three-glyph cluster adds 2 once.
    TextStyle spaced;
    spaced.mLetterSpacing = 2;
    float plain = Lines(u"\u0E01\u0E33", 400)[0].metrics.mfWidth;
    float wide = Lines(u"\u0E01\u0E33", 400, spaced)[0].metrics.mfWidth;
    EXPECT_FLOAT_EQ(wide - plain, 2);
}

TEST_F(TypesetterTest, ArabicTakesItsJoiningFormsOnlyFromFontsWithTables) {
    OutlineFont* plainFont = fonts.Open(LayoutTest::kDejaVuSans, 14, false);
    ASSERT_NE(plainFont, nullptr);
    const std::u16string beh3 = u"\u0628\u0628\u0628";
    std::vector<Line> shaped = Lines(beh3, 400);
    UseFonts({plainFont});
    std::vector<Line> unshaped = Lines(beh3, 400);
    ASSERT_EQ(shaped.size(), 1u);
    ASSERT_EQ(unshaped.size(), 1u);
    const GlyphId beh = Glyph(dejavu, 0x0628);
    // Without tables the run is laid out like any other text.
    EXPECT_EQ(unshaped[0].glyphs, std::vector<GlyphId>(3, beh));
    // With them: final, medial and initial forms, all different from the isolated one.
    ASSERT_EQ(shaped[0].glyphs.size(), 3u);
    for (GlyphId g : shaped[0].glyphs) EXPECT_NE(g, beh);
    EXPECT_NE(shaped[0].glyphs[0], shaped[0].glyphs[1]);
    EXPECT_NE(shaped[0].glyphs[1], shaped[0].glyphs[2]);
    // Lam and alef become one ligature glyph covering both characters.
    UseFonts({dejavu});
    std::vector<Line> lamAlef = Lines(u"\u0644\u0627", 400);
    ASSERT_EQ(lamAlef[0].glyphs.size(), 1u);
    EXPECT_EQ(ts.GetLineLayout().GetGlyphIndexFromCharIndex(1), 0u);
}

// A paragraph of mixed scripts and directions, long enough for many lines.
std::u16string Corpus(int repeats) {
    const std::u16string pieces[] = {
        u"The quick brown fox jumps over the lazy dog. ",
        u"\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645 "
        u"\u0628\u0627\u0644\u0639\u0631\u0628\u064A\u0629. ",
        u"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD \u05E2\u05D5\u05B9\u05DC\u05B8\u05DD (12,345.67) ",
        u"Numbers 2024-12-15 and 3.14159, \u201Cquoted\u201D text; ",
        u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35\u0E04\u0E23\u0E31\u0E1A ",
        u"mixed \u05D0\u05D1\u05D2 abc \u0628\u0628\u0628 123 ",
        // An embedding and a joiner (a boundary neutral): lines holding them resolve their levels whole.
        u"\u202Bembedded \u05D0\u05D1 text\u202C \u0628\u200D\u0628 more words here ",
        u"Property trading on the board: 1500 credits, rent 250, houses 4. ",
        // Arabic-Indic digits among Latin words: numbers that resolve to level 2 with no Arabic letter near.
        u"Lots \u0661\u0662\u0663 and \u0664\u0665 go for sale at the bank today, bids 10 ",
    };
    std::u16string text;
    for (int r = 0; r < repeats; ++r)
        for (const std::u16string& p : pieces) text += p;
    return text;
}

TEST_F(TypesetterTest, TheAnalysisWindowChangesNoLine) {
    OutlineFont* garuda = fonts.Open(LayoutTest::kGaruda, 14);
    ASSERT_NE(garuda, nullptr);
    UseFonts({dejavu, garuda});
    const std::u16string text = Corpus(12);
    struct Setup {
        int wrap;
        int direction;
        int alignment;
    };
    const Setup setups[] = {{4, 0, 0}, {1, 1, 3}, {3, 0, 1}, {2, 1, 2}};
    for (const Setup& s : setups) {
        LayoutSettings settings = ts.GetLayoutSettings();
        settings.mDirection = s.direction;
        ts.SetLayoutSettings(settings);
        TextStyle style;
        style.mTextWrap = s.wrap;
        style.mHAlignment = s.alignment;
        for (uint32_t window : {kMinAnalysisWindow, 16u, 64u, kDefaultAnalysisWindow}) {
            ts.SetAnalysisWindow(0);
            uint64_t plainWork = ts.GetAnalysedCharCount();
            std::vector<Line> plain = Lines(text, 300, style);
            plainWork = ts.GetAnalysedCharCount() - plainWork;
            ts.SetAnalysisWindow(window);
            uint64_t work = ts.GetAnalysedCharCount();
            std::vector<Line> windowed = Lines(text, 300, style);
            work = ts.GetAnalysedCharCount() - work;
            ASSERT_EQ(windowed.size(), plain.size()) << "wrap " << s.wrap << " window " << window;
            ASSERT_GT(plain.size(), 20u);
            for (size_t i = 0; i < plain.size(); ++i) {
                ASSERT_EQ(windowed[i].text, plain[i].text) << "line " << i;
                ASSERT_EQ(windowed[i].glyphs, plain[i].glyphs) << "line " << i;
                ASSERT_EQ(windowed[i].glyphInfo, plain[i].glyphInfo) << "line " << i;
                ASSERT_EQ(windowed[i].levels, plain[i].levels) << "line " << i;
                ASSERT_EQ(windowed[i].metrics.mfWidth, plain[i].metrics.mfWidth) << "line " << i;
                ASSERT_EQ(windowed[i].metrics.mfBaseline, plain[i].metrics.mfBaseline) << "line " << i;
                for (size_t g = 0; g < plain[i].placements.size(); ++g) {
                    const GlyphLayoutInfo& a = windowed[i].placements[g];
                    const GlyphLayoutInfo& b = plain[i].placements[g];
                    ASSERT_TRUE(a.mpFont == b.mpFont && a.mfPenX == b.mfPenX && a.mfAdvance == b.mfAdvance &&
                                a.mfX1 == b.mfX1 && a.mfY1 == b.mfY1 && a.mfX2 == b.mfX2 && a.mfY2 == b.mfY2)
                        << i << " " << g << " wrap " << s.wrap << " window " << window;
                }
            }
            EXPECT_LT(work * 5, plainWork) << "the window bounds the work per line";
        }
    }
}

}  // namespace
