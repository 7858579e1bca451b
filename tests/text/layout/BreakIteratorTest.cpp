// Break iterators: grapheme clusters, paragraphs, lines (the pair table, requests, the Korean option and the
// mandatory-break quirk of GetNextBreak), sentences, words, and the rescanning "previous" operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/layout/BreakIterator.h"

using namespace Qel::Text;

namespace {

// Every boundary "next" finds from the start, up to and including the end.
template <typename Iterator, typename Next>
std::vector<uint32_t> Boundaries(Iterator& it, Next next) {
    std::vector<uint32_t> out;
    it.SetPosition(0);
    while (!it.AtEnd()) out.push_back(next(it));
    return out;
}

struct Text {
    explicit Text(std::u16string s) : text(std::move(s)), run{text.data(), uint32_t(text.size())} {}
    std::u16string text;
    TextRun run;
};

using V = std::vector<uint32_t>;

TEST(BreakIterator, GraphemeClusters) {
    struct Row {
        std::u16string text;
        V breaks;
    };
    const Row rows[] = {
        {u"a\r\nb", {1, 3, 4}},       {u"e\u0301x", {2, 3}},
        {u"\u1100\u1161\u11A8", {3}},  // L V T
        {u"\u11A8\u1100", {1, 2}},     // T then L breaks
        {u"\uAC00\u11A8\u11A8", {3}},  // LV T T
        {u"\uAC01\u1161", {1, 2}},     // LVT then V breaks
        {u"a\u200Db", {1, 2, 3}},      // a joiner is no breakable control, but no extend either
        {u"\u0301a", {1, 2}},         {u"", {}},
    };
    for (const Row& r : rows) {
        Text t(r.text);
        CharacterBreakIterator it(&t.run, 1);
        EXPECT_EQ(Boundaries(it, [](CharacterBreakIterator& i) { return i.GetNextCharBreak(); }), r.breaks);
    }
    Text t(u"a\r\nb");
    CharacterBreakIterator it(&t.run, 1);
    it.SetPosition(4);
    EXPECT_EQ(it.GetPrevCharBreak(), 3u);
    EXPECT_EQ(it.GetPrevCharBreak(), 1u);
    EXPECT_EQ(it.GetPrevCharBreak(), 0u);
    EXPECT_EQ(it.GetPrevCharBreak(), 0u);
    it.SetPosition(3);
    EXPECT_EQ(GetPrevChar(it), u'a');
    EXPECT_EQ(GetNextChar(it), kCharInvalid);
    it.SetPosition(1);
    EXPECT_EQ(GetPrevChar(it), kCharInvalid);
    EXPECT_EQ(GetNextChar(it), u'b');
    EXPECT_EQ(it.GetPosition(), 1u);
}

TEST(BreakIterator, Paragraphs) {
    Text t(u"a\r\nb\rc\nd\u2029e");
    ParagraphBreakIterator it(&t.run, 1);
    EXPECT_EQ(Boundaries(it, [](ParagraphBreakIterator& i) { return i.GetNextParagraphBreak(); }), (V{3, 5, 7, 9, 10}));
    it.SetPosition(9);
    EXPECT_EQ(it.GetPrevParagraphBreak(), 7u);
}

struct LineBreak {
    uint32_t position;
    int32_t kind;
    bool operator==(const LineBreak& o) const { return position == o.position && kind == o.kind; }
};

std::ostream& operator<<(std::ostream& os, const LineBreak& b) {
    return os << b.position << "/" << b.kind;
}

std::vector<LineBreak> LineBreaks(const std::u16string& s, int32_t request, bool korean = true) {
    Text t(s);
    LineBreakIterator it(&t.run, 1);
    it.SetUseWesternBreaksWithKorean(korean);
    std::vector<LineBreak> out;
    while (!it.AtEnd()) {
        uint32_t p = it.GetNextLineBreak(request);
        out.push_back({p, it.GetLineBreakType()});
    }
    return out;
}

TEST(BreakIterator, Lines) {
    struct Row {
        std::u16string text;
        int32_t request;
        std::vector<LineBreak> breaks;
    };
    const Row rows[] = {
        {u"ab cd", 4, {{3, 4}, {5, 8}}},
        {u"ab cd", 12, {{3, 4}, {5, 8}}},
        {u"a\nb", 12, {{2, 8}, {3, 8}}},
        {u"a\r\nb", 12, {{3, 8}, {4, 8}}},
        {u"a\rb", 12, {{2, 8}, {3, 8}}},
        {u"(a", 12, {{2, 8}}},
        {u"( a", 12, {{3, 8}}},                   // the OP row is all prohibited, even after a space
        {u"a-b", 12, {{2, 4}, {3, 8}}},           // after a hyphen
        {u"1.5 x", 12, {{4, 4}, {5, 8}}},         // IS between digits
        {u"\u4E00\u4E01", 12, {{1, 4}, {2, 8}}},  // ideographs break between each other
        {u"a\u0301 b", 12, {{3, 4}, {4, 8}}},     // a combining mark stays with its base
        {u"a\u200Bb", 12, {{2, 4}, {3, 8}}},      // after a zero-width space
        {u"\u0E01\u0E02", 12, {{1, 4}, {2, 8}}},  // Thai: between every pair of units
        // Request 1: every unit boundary, except before a space or a break and inside a combining sequence.
        {u"ab c", 1, {{1, 1}, {3, 1}, {4, 8}}},
        {u"ae\u0301b", 1, {{1, 1}, {3, 1}, {4, 8}}},
        {u"a\nb", 1, {{2, 8}, {3, 8}}},
    };
    for (const Row& r : rows) EXPECT_EQ(LineBreaks(r.text, r.request), r.breaks) << int(r.text.size());

    // Korean syllables are letters with western breaks, ideograph-like without.
    EXPECT_EQ(LineBreaks(u"\uAC00\uAC01", 12, true), (std::vector<LineBreak>{{2, 8}}));
    EXPECT_EQ(LineBreaks(u"\uAC00\uAC01", 12, false), (std::vector<LineBreak>{{1, 4}, {2, 8}}));
    EXPECT_EQ(LineBreaks(u"\u1100\u1161\uAC00", 12, false), (std::vector<LineBreak>{{2, 4}, {3, 8}}));

    EXPECT_EQ(GetLineBreakCategoryFiltered(0x2029), kLBBK);
    EXPECT_EQ(GetLineBreakCategoryFiltered(0x0085), kLBBK);
    EXPECT_EQ(GetLineBreakCategoryFiltered(0xFFFC), kLBAL);
    EXPECT_EQ(GetLineBreakCategoryFiltered(0x00A7), kLBAL);
}

TEST(BreakIterator, GetNextBreakPassesTheLastKindAsRequest) {
    Text t(u"a\nb c d");
    LineBreakIterator it(&t.run, 1);
    EXPECT_EQ(it.GetLineBreakType(), 12);
    EXPECT_EQ(it.GetNextBreak(), 2u);
    EXPECT_EQ(it.GetLineBreakType(), kLineBreakTypeMandatory);
    // Only a mandatory break (here the end of the text) is reported now.
    EXPECT_EQ(it.GetNextBreak(), 7u);
    // A fixed request finds the opportunities.
    it.SetPosition(2);
    EXPECT_EQ(it.GetNextLineBreak(kLineBreakTypeDefault), 4u);
    EXPECT_EQ(it.GetLineBreakType(), kLineBreakTypeLine);
    EXPECT_EQ(it.GetNextBreak(), 6u);

    // "Previous" rescans from the start and keeps the kind of the break it returns.
    it.SetPosition(7);
    EXPECT_EQ(it.GetPrevLineBreak(kLineBreakTypeDefault), 6u);
    EXPECT_EQ(it.GetLineBreakType(), kLineBreakTypeLine);
    EXPECT_EQ(it.GetPrevLineBreak(kLineBreakTypeDefault), 4u);
    EXPECT_EQ(it.GetPrevLineBreak(kLineBreakTypeDefault), 2u);
    EXPECT_EQ(it.GetLineBreakType(), kLineBreakTypeMandatory);
    EXPECT_EQ(it.GetPrevLineBreak(kLineBreakTypeDefault), 0u);
    EXPECT_EQ(GetNextSoutheastAsianLineBreak(TextRunIterator(), 4), 0u);
}

TEST(BreakIterator, Sentences) {
    struct Row {
        std::u16string text;
        V breaks;
    };
    const Row rows[] = {
        {u"Pi is 3.14 ok", {13}},
        {u"U.S.Army", {8}},      // an abbreviation before a capital
        {u"u.S", {2, 3}},        // not after a lower-case letter
        {u"Hi. There", {3, 9}},  // right after the full stop, before the space
        {u"Go! Now? Yes.", {3, 8, 13}},
        {u"a\r\nb", {3, 4}},
        {u"a.\u00ADb", {3, 4}},  // a format character stays with the sentence before it
        {u"a\u00AD.b", {3, 4}},
    };
    for (const Row& r : rows) {
        Text t(r.text);
        SentenceBreakIterator it(&t.run, 1);
        EXPECT_EQ(Boundaries(it, [](SentenceBreakIterator& i) { return i.GetNextSentenceBreak(); }), r.breaks)
            << int(r.text.size());
    }
    Text t(u"Go! Now? Yes.");
    SentenceBreakIterator it(&t.run, 1);
    it.SetPosition(13);
    EXPECT_EQ(it.GetPrevSentenceBreak(), 8u);
}

TEST(BreakIterator, Words) {
    struct Row {
        std::u16string text;
        int32_t mode;
        V breaks;
    };
    const Row rows[] = {
        {u"ab cd", kWordBreakTypeBegin, {3, 5}},
        {u"ab cd", kWordBreakTypeEnd, {2, 5}},
        {u"ab cd", kWordBreakTypeAll, {2, 3, 5}},
        {u"ab  cd", 0, {3, 6}},                          // only between two spaces
        {u"can't stop", kWordBreakTypeAll, {5, 6, 10}},  // a mid-letter between letters
        {u"can' t", kWordBreakTypeAll, {3, 4, 5, 6}},
        {u"3,141.5 x", kWordBreakTypeAll, {7, 8, 9}},  // mid-number characters between digits
        {u"a1b2", kWordBreakTypeAll, {4}},
        {u"\u30AB\u30BF\u30AB\u30CA\u4E00", kWordBreakTypeAll, {4, 5}},
        {u"foo_bar baz", kWordBreakTypeAll, {7, 8, 11}},  // a connector joins
        {u"ab\u00ADcd", kWordBreakTypeAll, {5}},          // format characters are looked through
        {u"\u0E01\u0E02", kWordBreakTypeAll, {1, 2}},     // Thai is no letter here
    };
    for (const Row& r : rows) {
        Text t(r.text);
        WordBreakIterator it(&t.run, 1);
        it.SetWordBreakType(r.mode);
        EXPECT_EQ(Boundaries(it, [](WordBreakIterator& i) { return i.GetNextWordBreak(); }), r.breaks)
            << int(r.text.size()) << " mode " << r.mode;
    }
    // The virtual operations of the word iterator are those of the character iterator.
    Text t(u"ab cd");
    WordBreakIterator it(&t.run, 1);
    EXPECT_EQ(it.GetNextBreak(), 1u);
    it.SetPosition(5);
    EXPECT_EQ(it.GetPrevWordBreak(), 3u);
    EXPECT_EQ(it.SetRelativePosition(-2), 1u);
    EXPECT_EQ(it.SetRelativePosition(-9), 0u);
    EXPECT_TRUE(it.AtBegin());
    EXPECT_EQ(*it, u'a');
}

TEST(BreakIterator, RunsAndCopies) {
    // Boundaries across the runs of a text, and copies walking on their own.
    const TextRun runs[] = {{u"ab ", 3}, {u"", 0}, {u"cd", 2}};
    LineBreakIterator it(runs, 3);
    LineBreakIterator copy(it);
    EXPECT_EQ(it.GetNextLineBreak(12), 3u);
    EXPECT_EQ(copy.GetPosition(), 0u);
    EXPECT_EQ(copy.GetNextLineBreak(12), 3u);
    EXPECT_EQ(it.GetNextLineBreak(12), 5u);
    LineBreakIterator empty(nullptr, 0);
    EXPECT_EQ(empty.GetNextLineBreak(12), 0u);
    EXPECT_EQ(empty.GetPrevLineBreak(12), 0u);

    // A text in one run is read directly, in several runs through the run iterator: the breaks and their kinds
    // are the same either way, for every request.
    const std::u16string pool =
        u"aZ19 \t()\"!?,./:-$%\u00A0\u0301\u05D0\u0627\u0661\u0E01\u0E31\u3001\u4E00"
        u"\uAC00\uAC01\u1100\u1161\u11A8\u200B\u2060\u2014\n\r\u2028\u2029\u000B";
    uint32_t seed = 1;
    for (int round = 0; round < 3000; ++round) {
        std::u16string t;
        for (int i = 0, n = 1 + round % 17; i < n; ++i) {
            seed = seed * 1103515245 + 12345;
            t.push_back(pool[(seed >> 16) % pool.size()]);
        }
        const uint32_t half = uint32_t(t.size() / 2);
        const TextRun one{t.data(), uint32_t(t.size())};
        const TextRun two[] = {{t.data(), half}, {t.data() + half, uint32_t(t.size()) - half}};
        const int32_t request = round % 3 == 0 ? kLineBreakTypeCharacter : 12 | (round % 2 ? kLineBreakTypeHyphen : 0);
        LineBreakIterator direct(&one, 1), split(two, 2);
        direct.SetUseWesternBreaksWithKorean(round % 5 != 0);
        split.SetUseWesternBreaksWithKorean(round % 5 != 0);
        while (!direct.AtEnd() || !split.AtEnd()) {
            ASSERT_EQ(direct.GetNextLineBreak(request), split.GetNextLineBreak(request)) << round;
            ASSERT_EQ(direct.GetLineBreakType(), split.GetLineBreakType()) << round;
        }
    }
}

}  // namespace
