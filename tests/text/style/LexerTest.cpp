// The tokenizer kit: character classes, the character stream's bounds, line counting and keyword lookup.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "text/style/Lexer.h"

using namespace Qel::Text::Lexer;

namespace {

using Reader = TokenReader<char>;
// The class takes four characters, so the two unused places are filled with 0. Past the end the
// stream also reads as 0, yet SkipUntil with this class must still report false there, which the
// last case of the SkipUntil test checks.
constexpr MatchAnyOf<';', '}', 0, 0> kDeclEnd{};

// Classes are decided at compile time and hold nothing.
constexpr auto kIdentifierPart = ((LowerCase | UpperCase) | MatchChar<'_'>{}) | Digit | MatchChar<'-'>{};
// The characters live in the type and not in the object, so combining classes adds no data to
// carry around.
static_assert(std::is_empty_v<decltype(kIdentifierPart)> && std::is_empty_v<decltype(Whitespace)>);
// `|` groups from the left: the first two ranges form the inner Alternative and Digit joins
// outside it. MatchExpression wraps the whole once, not every level.
static_assert(
    std::is_same_v<decltype(LowerCase | UpperCase | Digit),
                   MatchExpression<Alternative<Alternative<Range<'a', 'z'>, Range<'A', 'Z'>>, Range<'0', '9'>>>>);
static_assert(kIdentifierPart.match('_') && kIdentifierPart.match('7') && !kIdentifierPart.match('.'));

TEST(StyleLexer, ClassesSeeBytesAbove0x7FAsNoAsciiCharacter) {
    struct Row {
        char c;
        bool lower, upper, digit, space, ws, print;
    };
    // Plain char may be signed, so '\xE9' can reach MatchValue as -23 or 233; in both cases just
    // Any may accept it. Space takes the blank alone, while Whitespace also takes tab and vertical
    // tab, which are not printable.
    const Row rows[] = {
        {'a', true, false, false, false, false, true},      {'Z', false, true, false, false, false, true},
        {'5', false, false, true, false, false, true},      {' ', false, false, false, true, true, true},
        {'\t', false, false, false, false, true, false},    {'\v', false, false, false, false, true, false},
        {'\xE9', false, false, false, false, false, false}, {'\xA0', false, false, false, false, false, false},
        {'\xFF', false, false, false, false, false, false},
    };
    for (const Row& r : rows) {
        const int v = MatchValue(r.c);
        SCOPED_TRACE(v);
        EXPECT_EQ(LowerCase.match(v), r.lower);
        EXPECT_EQ(UpperCase.match(v), r.upper);
        EXPECT_EQ(Digit.match(v), r.digit);
        EXPECT_EQ(Space.match(v), r.space);
        EXPECT_EQ(Whitespace.match(v), r.ws);
        EXPECT_EQ(Printable.match(v), r.print);
        EXPECT_TRUE(Any.match(v));
    }
    // The reader gives the same answers on the text itself.
    const char text[] = {'\xE9', 'a'};
    // The array has no terminator, so the reader is given both ends.
    Reader reader(text, text + 2);
    // A failed Match must leave the position and the gathered text alone: the next call still
    // finds the \xE9 byte, and the text ends up as exactly two bytes.
    EXPECT_FALSE(reader.Match(LowerCase | UpperCase | Digit | Whitespace));
    EXPECT_TRUE(reader.Match(Any));
    EXPECT_TRUE(reader.Match(LowerCase));
    // The literal is in two parts because 'a' is a hex digit and would otherwise be read as part
    // of the escape.
    EXPECT_STREQ(reader.MatchText().c_str(),
                 "\xE9"
                 "a");
}

TEST(StyleLexer, StreamLooksAheadAndReadsOnlyInsideTheText) {
    // An exact-size buffer: a read past it shows under AddressSanitizer.
    const char text[2] = {'a', 'b'};
    CharStream<char> s(text, text + 2);
    EXPECT_EQ(s.LA(0), 'a');
    EXPECT_EQ(s.LA(1), 'b');
    EXPECT_EQ(s.LA(2), 0);
    EXPECT_EQ(s.LA(100), 0);
    EXPECT_EQ(s.Read(), 'a');
    EXPECT_EQ(s.Read(), 'b');
    EXPECT_TRUE(s.AtEoF());
    EXPECT_EQ(s.Read(), 0);
    EXPECT_EQ(s.Position(), text + 2);  // no move at the end
    // Advancing by more than remains stops at the end pointer, so a caller may overshoot without
    // leaving the buffer.
    s.Advance(5);
    s.Advance();
    EXPECT_EQ(s.Position(), text + 2);

    CharStream<char> empty;
    EXPECT_TRUE(empty.AtEoF());
    EXPECT_EQ(empty.Read(), 0);
    // An end that lies before the start counts as an empty text; otherwise the remaining length
    // would be negative.
    CharStream<char> backwards(text + 1, text);
    EXPECT_TRUE(backwards.AtEoF());
    EXPECT_EQ(CharStream<char>("xyz").Remaining(), 3u);
}

TEST(StyleLexer, LineBreaksCountCrLfOnceAndLfCrTwice) {
    struct Row {
        const char* text;
        int32_t lines;
        size_t consumed;
    };
    // Lines start at 1. In "\n\rx" the feed counts, then the return counts because no feed follows
    // it, giving 3. In "\r\r\n\nx" the breaks are \r, \r\n and \n, giving 4.
    const Row rows[] = {
        {"\r\nx", 2, 2}, {"\n\rx", 3, 2}, {"\rx", 2, 1}, {"\nx", 2, 1}, {"\r\r\n\nx", 4, 4}, {"x", 1, 0},
    };
    for (const Row& r : rows) {
        Reader reader(r.text);
        reader.SkipWS();
        EXPECT_EQ(reader.Line(), r.lines) << r.text;
        EXPECT_EQ(reader.Position(), r.text + r.consumed);
        EXPECT_EQ(reader.LineStart(), r.text + r.consumed);  // after the last line feed
    }
    // Match(Any) and Read take line breaks without counting them.
    Reader reader("\n\n");
    EXPECT_TRUE(reader.Match(Any));
    EXPECT_EQ(reader.Read(), '\n');
    EXPECT_EQ(reader.Line(), 1);
}

TEST(StyleLexer, SkipUntilStopsAtTheEndCountingLines) {
    // The star and slash are kept apart by a space, and the text ends in a lone star, so the
    // search meets the first half of the literal at the very end and must not look for the second
    // half beyond it.
    const std::string text = "a\nb\r\nc * / *";
    const std::vector<char> exact(text.begin(), text.end());
    Reader reader(exact.data(), exact.data() + exact.size());
    EXPECT_FALSE(reader.SkipUntil("*/"));
    EXPECT_TRUE(reader.AtEoF());
    EXPECT_EQ(reader.Line(), 3);

    Reader found("x\n*/y");
    // The literal form moves past what it finds, so the reader stands on 'y' and not on the star.
    EXPECT_TRUE(found.SkipUntil("*/"));
    EXPECT_EQ(*found.Position(), 'y');
    EXPECT_EQ(found.Line(), 2);

    // The expression form leaves the character it stops at.
    Reader decl("a: b\n c}d;");
    // Whichever listed character comes first ends the search; here the brace precedes the
    // semicolon.
    EXPECT_TRUE(decl.SkipUntil(kDeclEnd));
    EXPECT_EQ(*decl.Position(), '}');
    EXPECT_EQ(decl.Line(), 2);
    const std::vector<char> none{'a', '\n', 'b'};
    Reader open(none.data(), none.data() + none.size());
    EXPECT_FALSE(open.SkipUntil(kDeclEnd));
    EXPECT_TRUE(open.AtEoF());
    EXPECT_EQ(open.Line(), 2);
}

TEST(StyleLexer, LiteralSkipsWholeOrNothing) {
    const std::vector<char> text{'*', '*', '/'};
    Reader reader(text.data(), text.data() + text.size());
    // The first star fits but the second is not a slash, so the reader goes back to where it was.
    // Skipping one star then lets the same literal match.
    EXPECT_FALSE(reader.Skip("*/"));
    EXPECT_EQ(reader.Position(), text.data());
    EXPECT_TRUE(reader.Skip('*'));
    EXPECT_TRUE(reader.Skip("*/"));
    EXPECT_TRUE(reader.AtEoF());
    EXPECT_FALSE(reader.Skip("*/"));  // the text ends inside the literal
    EXPECT_FALSE(reader.Skip());
}

TEST(StyleLexer, MatchGathersTextAndMatchWhileStopsAtTheEnd) {
    const std::vector<char> text{'1', '2', '3'};
    Reader reader(text.data(), text.data() + text.size());
    EXPECT_TRUE(reader.MatchWhile(Digit));
    EXPECT_STREQ(reader.MatchText().c_str(), "123");
    EXPECT_FALSE(reader.Match('4'));
    // With no digit left to take, MatchWhile returns false, so its result can serve as a test for
    // at least one character.
    EXPECT_FALSE(reader.MatchWhile(Digit));
}

TEST(StyleLexer, CommentsOfBothFormsAndTheirLines) {
    struct Row {
        const char* text;
        bool skipped;
        const char* rest;
        int32_t line;
    };
    const Row rows[] = {
        {"// x\r\ny", true, "y", 2}, {"/* a\n b */y", true, "y", 2}, {"/* open\n", true, "", 2},
        {"/x", false, "/x", 1},      {"/", false, "/", 1},           {"// to the end", true, "", 1},
    };
    for (const Row& r : rows) {
        Reader reader(r.text);
        EXPECT_EQ(ParseCPPComment(reader), r.skipped) << r.text;
        EXPECT_STREQ(reader.Position(), r.rest) << r.text;
        EXPECT_EQ(reader.Line(), r.line) << r.text;
    }
}

TEST(StyleLexer, KeywordLookupIgnoresCaseAndNeedsTheWholeName) {
    // Entries stand in ascending order, a name before its longer forms, so "bold" precedes
    // "bolder"; the assertion below holds new entries to that order.
    static constexpr IStaticDefinition<char, float> kWeights[] = {
        {"bold", 700.0f}, {"bolder", 900.0f}, {"lighter", 100.0f}, {"normal", 400.0f}};
    static_assert(IsSortedTable(kWeights));
    struct Row {
        const char* key;
        bool found;
        float value;
    };
    // "bolde" extends one entry and begins another, yet matches neither. The empty key and "zzz"
    // fall before and after the whole table.
    const Row rows[] = {{"BOLD", true, 700},   {"Bold", true, 700},   {"bold", true, 700},   {"bol", false, 0},
                        {"bolde", false, 0},   {"BOLDER", true, 900}, {"boldest", false, 0}, {"", false, 0},
                        {"normal", true, 400}, {"\xE9", false, 0},    {"zzz", false, 0}};
    for (const Row& r : rows) {
        // No entry has the value -1, so finding it afterwards shows that a failed lookup leaves
        // the output untouched and a caller can preset a default.
        float value = -1;
        EXPECT_EQ(Lookup(kWeights, r.key, value), r.found) << r.key;
        EXPECT_EQ(value, r.found ? r.value : -1.0f) << r.key;
    }
    static constexpr IStaticDefinition<char, int> kUnsorted[] = {{"b", 1}, {"a", 2}};
    static_assert(!IsSortedTable(kUnsorted));
}

}  // namespace
