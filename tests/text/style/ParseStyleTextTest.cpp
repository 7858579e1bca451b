// Line-based style definitions: headers, property lines, parents and the array form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "text/style/ParseStyleText.h"

using namespace Qel::Text;

namespace {

// Holds what one ParseStyleText call yields, with the name copied out of the parser's fixed buffer
// so that it outlives the call.
struct Definition {
    bool ok = false;
    std::string name;
    uint32_t id = 0;
    TextStyle style;
    std::vector<std::string> directives;
};

// Parses a single definition, so text after its closing brace is not looked at. The manager is
// where a parent named in the header is looked up; without one, a header such as `x(ff) : (1)`
// still parses.
Definition ParseOne(const std::string& text, const StyleManager* manager = nullptr) {
    Definition d;
    const char* p = text.c_str();
    char name[kStyleTextBufferSize];
    StyleCallbackContext context{manager, nullptr, nullptr, 0};
    // The lambda captures nothing, as it must to become a plain function pointer; the vector it
    // fills travels through the untyped context argument instead.
    d.ok = ParseStyleText(
        p, name, d.id, d.style, GetStyleCallback, &context,
        [](const char* line, void* c) { static_cast<std::vector<std::string>*>(c)->push_back(line); }, &d.directives);
    d.name = name;
    return d;
}

// Returns the name in one of the four family slots, 0 to 3, as a string that can be compared
// whole.
std::u16string Family(const TextStyle& style, int slot) {
    return style.mFamilyNames[slot];
}

TEST(StyleText, HeadersGiveNamesAndIds) {
    struct Row {
        const char* text;
        const char* name;
        uint32_t id;
    };
    // Ids are hexadecimal with or without 0x, so (2a) is 42. With no name, the name is made from
    // the id, padded to eight digits; with no id, the id comes from the name through GetStyleId.
    // Outer blanks are trimmed but the one inside "Title Two" stays. A comment line begins no
    // definition even when it ends in a brace.
    const Row rows[] = {
        {"(2a) {\n}", "0x0000002a", 0x2a},
        {"title {\n}", "title", GetStyleId("title")},
        {"  Title Two   (0x10)  {\n}", "Title Two", 0x10},
        {"x(ff) : (1) {\n}", "x", 0xff},
        {"// comment {\n\r\n   \n@ note\nname{\n}", "name", GetStyleId("name")},
        {"() {\nsolo {\n}", "solo", GetStyleId("solo")},  // a header without name or id is ignored
    };
    for (const Row& r : rows) {
        const Definition d = ParseOne(r.text);
        EXPECT_TRUE(d.ok) << r.text;
        EXPECT_EQ(d.name, r.name) << r.text;
        EXPECT_EQ(d.id, r.id) << r.text;
    }
}

TEST(StyleText, PropertyLines) {
    // Properties on the header line are lost; a `}` that does not start its line does not close.
    const Definition d = ParseOne(
        "a { font-size: 40\n"
        "color: #80112233 }\n"
        "font-weight: bold; font-style:              italic             ;font-variant: small-caps\n"
        "text-decoration: underline, overline\n"
        "font-pitch: fixed\n"
        "Font-Size: 99\n"
        "font-smooth: Always\n"
        "}\n"
        "font-size: 50\n");
    ASSERT_TRUE(d.ok);
    // 12 is the size of an untouched style: the 40 on the header line, the 99 under a capitalised
    // property name and the 50 after the closing brace all leave it alone.
    EXPECT_EQ(d.style.mSize, 12.0f);
    // The alpha in the text is not kept: 80112233 becomes FF112233.
    EXPECT_EQ(d.style.mColor, 0xFF112233u);
    EXPECT_EQ(d.style.mWeight, 700.0f);
    EXPECT_EQ(d.style.mStyle, 2);
    EXPECT_EQ(d.style.mVariant, 1);
    // Several keywords in one value combine their bits.
    EXPECT_EQ(d.style.mDecorationFlags, 0x5u);
    EXPECT_EQ(d.style.mPitch, 1);   // "fixed" is 1 here, 0 in style sheets
    EXPECT_EQ(d.style.mSmooth, 0);  // keywords keep their case

    struct Row {
        const char* property;
        // Returning double lets integer, float and colour fields share one table; a 32-bit colour
        // fits in a double exactly.
        double (*field)(const TextStyle&);
        double value;
    };
    // Several rows guard spellings that look alike. A colour without # is still hexadecimal, so 12
    // becomes 0xFF000012. "no-wrap" gives 0 but "nowrap" gives 4. A unit after a number is
    // ignored, as in 9.5pt. The last row shows that "letter-spacing" is not a property here: the
    // field stays 0, whereas "text-letterspacing" sets it.
    const Row rows[] = {
        {"background-color: 12", [](const TextStyle& s) -> double { return s.mBackgroundColor; }, 0xFF000012u},
        {"font-weight: 250", [](const TextStyle& s) -> double { return s.mWeight; }, 250},
        {"font-size: 9.5pt", [](const TextStyle& s) -> double { return s.mSize; }, 9.5},
        {"text-align: justify", [](const TextStyle& s) -> double { return s.mHAlignment; }, 3},
        {"text-valign: bottom", [](const TextStyle& s) -> double { return s.mVAlignment; }, 2},
        {"text-justify: newspaper", [](const TextStyle& s) -> double { return s.mJustify; }, 3},
        {"wrap-option: no-wrap", [](const TextStyle& s) -> double { return s.mTextWrap; }, 0},
        {"wrap-option: nowrap", [](const TextStyle& s) -> double { return s.mTextWrap; }, 4},
        {"text-overflow-mode: clip", [](const TextStyle& s) -> double { return s.mTextOverflow; }, 1},
        {"font-emphasize-style: circle", [](const TextStyle& s) -> double { return s.mEmphasisStyle; }, 3},
        {"font-emphasize-position: after", [](const TextStyle& s) -> double { return s.mEmphasisPosition; }, 1},
        {"digit-substitution: national", [](const TextStyle& s) -> double { return s.mDigitSubstitution; }, 3},
        {"password-mode: password", [](const TextStyle& s) -> double { return s.mPasswordMode; }, 1},
        {"font-stretch: 0.5", [](const TextStyle& s) -> double { return s.mStretch; }, 0.5},
        {"text-letterspacing: 1.5", [](const TextStyle& s) -> double { return s.mLetterSpacing; }, 1.5},
        {"text-wordspacing: 2", [](const TextStyle& s) -> double { return s.mWordSpacing; }, 2},
        {"text-linespacing: 3", [](const TextStyle& s) -> double { return s.mLineSpacing; }, 3},
        {"letter-spacing: 3", [](const TextStyle& s) -> double { return s.mLetterSpacing; }, 0},
    };
    for (const Row& r : rows) {
        // The property gets a line of its own because one on the header line would be lost.
        const Definition e = ParseOne(std::string("s {\n") + r.property + "\n}");
        ASSERT_TRUE(e.ok) << r.property;
        EXPECT_DOUBLE_EQ(r.field(e.style), r.value) << r.property;
    }
}

TEST(StyleText, FamiliesFillFourSlotsSkippingEmptyPieces) {
    // The blank piece between the commas uses up no slot, so Three lands in slot 2. Five would
    // need a fifth slot and is dropped.
    const Definition d = ParseOne("a {\nfont-family: One, \"Two Words\" , , Three,Four, Five\n}");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(Family(d.style, 0), u"One");
    EXPECT_EQ(Family(d.style, 1), u"Two Words");
    EXPECT_EQ(Family(d.style, 2), u"Three");
    EXPECT_EQ(Family(d.style, 3), u"Four");

    // Slots after the last piece keep the parent's names; bytes are widened as they are, 31 of them.
    StyleManager manager;
    manager.AddStyle(7, d.style);
    // The value has 44 bytes. A slot holds 31 characters and a terminator, so the four of the
    // first part are followed by 27 of the 40 x's. Byte E9 becomes U+00E9 directly, with no UTF-8
    // decoding.
    const Definition child = ParseOne("b : (7) {\nfont-family: Caf\xE9" + std::string(40, 'x') + "\n}", &manager);
    ASSERT_TRUE(child.ok);
    EXPECT_EQ(Family(child.style, 0), u"Caf\u00e9" + std::u16string(27, u'x'));
    EXPECT_EQ(Family(child.style, 1), u"Two Words");
    EXPECT_EQ(Family(child.style, 3), u"Four");
}

TEST(StyleText, DirectivesAndTheEndOfTheText) {
    const Definition d = ParseOne("@first one\na {\n  @inside  \n}\n@after");
    ASSERT_TRUE(d.ok);
    // Directives arrive without the @ and with outer blanks trimmed, both before the header and
    // inside the body. "@after" is missing because parsing ends at the closing brace.
    EXPECT_EQ(d.directives, (std::vector<std::string>{"first one", "inside"}));

    struct Row {
        const char* text;
        bool ok;
    };
    // Success needs both a header and a closing brace: the second text is never closed and the
    // third never opened. In the last, a carriage return alone ends the header line, which puts
    // the brace at the start of its own line.
    const Row rows[] = {{"", false}, {"a {\ncolor: #fff\n", false}, {"no brace\n}\n", false}, {"a {\r}", true}};
    for (const Row& r : rows) EXPECT_EQ(ParseOne(r.text).ok, r.ok) << r.text;
    const char* null = nullptr;
    char name[kStyleTextBufferSize];
    uint32_t id;
    TextStyle style;
    // A null text gives false, just as an empty one does.
    EXPECT_FALSE(ParseStyleText(null, name, id, style, nullptr, nullptr, nullptr, nullptr));
}

TEST(StyleText, LongLinesAreCutAndTheRestDropped) {
    // The part before the z's is 28 characters long, so 227 of them fit into the 255 kept and the
    // weight is cut off. The remainder up to the line break is discarded and not taken as a new
    // line, so the colour below is still read.
    const std::string longLine = "font-size: 20; font-family: " + std::string(300, 'z') + "; font-weight: 100";
    const Definition d = ParseOne("a {\n" + longLine + "\ncolor: #010203\n}");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.style.mSize, 20.0f);
    EXPECT_EQ(Family(d.style, 0), std::u16string(31, u'z'));
    EXPECT_EQ(d.style.mWeight, 400.0f);  // beyond the 255 characters kept
    EXPECT_EQ(d.style.mColor, 0xFF010203u);

    // A header whose brace lies beyond the 255 characters kept begins nothing.
    EXPECT_FALSE(ParseOne(std::string(300, 'n') + " {\n}").ok);
    // 253 letters, a blank and the brace make exactly 255 characters, the longest header that
    // still works.
    EXPECT_TRUE(ParseOne(std::string(253, 'n') + " {\n}").ok);
}

TEST(StyleText, ArrayFormStoresUpToTheCapacityWithEarlierParents) {
    StyleManager manager;
    TextStyle managed;
    managed.mWeight = 300;
    // The id is hexadecimal here too, so it matches the (99) in the third header.
    manager.AddStyle(0x99, managed);
    const std::string longName(40, 'L');
    const std::string text =
        "base {\nfont-size: 30\n}\n" + longName + " : base {\ncolor: #00ff00\n}\nthird : (99) {\nfont-size: 5\n}\n";
    char names[3][kStyleTextNameSlotSize];
    uint32_t ids[3] = {};
    TextStyle styles[3];
    // The return value counts stored definitions, not those in the text: three are present and the
    // capacity is 2.
    EXPECT_EQ(ParseStyleText(text.c_str(), names, ids, styles, 2, &manager), 2u);
    EXPECT_STREQ(names[0], "base");
    EXPECT_EQ(std::string(names[1]), longName.substr(0, 31));
    // The id is computed from all 40 characters, although the stored name keeps 31. Passing
    // names[1] to GetStyleId would hash a different string.
    EXPECT_EQ(ids[1], GetStyleId(longName.c_str()));
    // The parent "base" is not in the manager; it is found among the definitions stored earlier in
    // this same call.
    EXPECT_EQ(styles[1].mSize, 30.0f);
    EXPECT_EQ(styles[1].mColor, 0xFF00FF00u);
    EXPECT_EQ(ids[2], 0u);  // the third is read and dropped

    EXPECT_EQ(ParseStyleText(text.c_str(), names, ids, styles, 3, &manager), 3u);
    EXPECT_EQ(styles[2].mWeight, 300.0f);  // a parent from the manager
    // The name array is optional. The capacity of 5 exceeds the real arrays, which works only
    // because the text holds three definitions.
    EXPECT_EQ(ParseStyleText(text.c_str(), nullptr, ids, styles, 5, nullptr), 3u);
    // With no manager the parent 99 cannot be found, so the weight falls back from 300 to the
    // default 400.
    EXPECT_EQ(styles[2].mWeight, 400.0f);
    // Without arrays for ids and styles nothing can be stored, and the count is 0.
    EXPECT_EQ(ParseStyleText(text.c_str(), names, nullptr, nullptr, 2, nullptr), 0u);
}

TEST(StyleText, LineAndFieldSplitters) {
    // GetTextLine moves the pointer on and passes over empty lines, so the mixed run of breaks
    // between the words yields no line of its own. After "two" just a break is left, and the call
    // returns false.
    const char* text = "one\r\n\n\rtwo\n";
    char line[kStyleTextBufferSize];
    ASSERT_TRUE(Parse::GetTextLine(text, line));
    EXPECT_STREQ(line, "one");
    ASSERT_TRUE(Parse::GetTextLine(text, line));
    EXPECT_STREQ(line, "two");
    EXPECT_FALSE(Parse::GetTextLine(text, line));

    struct Quote {
        const char* in;
        const char* out;
        bool left;
    };
    // The result tells whether any text remains, so a lone quote and an empty pair both give
    // false. A quote at one end is removed even without a partner.
    const Quote quotes[] = {{"\"a b\"", "a b", true}, {"\"", "", false}, {"\"\"", "", false}, {"a\"", "a", true}};
    for (const Quote& q : quotes) {
        // StripQuotes edits its argument in place, so it needs a writable copy of the literal.
        char buffer[16];
        std::strcpy(buffer, q.in);
        EXPECT_EQ(Parse::StripQuotes(buffer), q.left) << q.in;
        EXPECT_STREQ(buffer, q.out);
    }

    // GetProperty trims name and value and moves the pointer past the semicolon. The last piece
    // has no colon, so the call fails and leaves the pointer on it.
    const char* props = " a : 1 ; b:2;c";
    char name[kStyleTextBufferSize], value[kStyleTextBufferSize];
    ASSERT_TRUE(Parse::GetProperty(props, name, value));
    EXPECT_STREQ(name, "a");
    EXPECT_STREQ(value, "1");
    ASSERT_TRUE(Parse::GetProperty(props, name, value));
    EXPECT_STREQ(value, "2");
    EXPECT_FALSE(Parse::GetProperty(props, name, value));
    EXPECT_STREQ(props, "c");

    // The 9s reveal how far the copy writes. With a count of 5 it stores two characters and pads
    // with three zeros, as strncpy does, and the sixth unit stays 9. Byte FF must become U+00FF,
    // not the sign-extended FFFF.
    char16_t units[6] = {9, 9, 9, 9, 9, 9};
    Parse::Strncpy8ToChar(units, "a\xFF", 5);
    EXPECT_EQ(std::u16string(units, 6), std::u16string(u"a\u00ff\0\0\0\x09", 6));
    EXPECT_FALSE(Parse::IsUsableLine("// x"));
    EXPECT_TRUE(Parse::IsUsableLine("/ x"));
}

}  // namespace
