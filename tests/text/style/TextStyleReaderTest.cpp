// Style sheets: tokens, value forms, rules and parents, and every result code with its line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/stdc/Hash.h"
#include "text/style/TextStyleReader.h"

using namespace Qel::Text;

namespace {

using Result = std::pair<TextStyleResultCode, int32_t>;

// A reader over an exact-size copy of the text (no terminator), so a read past the end shows under
// AddressSanitizer; it records every result and every at-rule.
struct Sheet {
    // The callbacks get this object's address as their context, so a Sheet has to stay where it
    // was built. A copy or a moved one would still have its results delivered to the first object.
    // Without a shared manager the rules go into the sheet's own one.
    explicit Sheet(const std::string& text, StyleManager* shared = nullptr)
        : mText(text.begin(), text.end()), reader(shared ? shared : &manager) {
        // The callback is a plain function pointer, so the lambda captures nothing and finds its
        // Sheet through the context argument.
        reader.SetResultCallback([](TextStyleResultCode code, int32_t line,
                                    void* self) { static_cast<Sheet*>(self)->results.emplace_back(code, line); },
                                 this);
        reader.SetDirectiveCallback(
            [](uint32_t count, const char16_t* const* words, void* self) {
                // The words are copied into strings, so the test can compare them later without
                // depending on how long the reader keeps its pointers valid.
                std::vector<std::u16string> list(words, words + count);
                static_cast<Sheet*>(self)->directives.push_back(list);
            },
            this);
        // This comes after both callbacks are set, because taking the input already scans the
        // first token and a fault in that token has to be recorded too.
        reader.SetInput(mText.data(), mText.data() + mText.size());
    }
    // Drops the lines but keeps the order and the repeats, since tests compare the whole sequence
    // of codes.
    std::vector<TextStyleResultCode> Codes() const {
        std::vector<TextStyleResultCode> codes;
        for (const Result& r : results) codes.push_back(r.first);
        return codes;
    }

    // The text and the manager are declared before the reader, which is given pointers to both, so
    // they are built before it and destroyed after it.
    std::vector<char> mText;
    StyleManager manager;
    TextStyleReader reader;
    std::vector<Result> results;
    std::vector<std::vector<std::u16string>> directives;
};

// Reads "s { <declaration> }" (on top of a parent's style when given) and hands back the style and the codes.
struct Declaration {
    // What ReadStyle returned. It is true for a rule whose declarations failed as well, so a test
    // has to look at the codes to see whether a value was accepted.
    bool ok = false;
    TextStyle style;
    std::vector<TextStyleResultCode> codes;
};
// Each call uses a fresh manager and reads one rule, so no style or alias carries over from one
// table row to the next.
Declaration Read(const std::string& declaration, const TextStyle* parent = nullptr) {
    StyleManager manager;
    std::string text = "s { " + declaration + " }";
    if (parent) {
        // The parent is stored under id 1 and the rule names it by that number, so no alias is
        // needed: "color: #fff" becomes "s : 1 { color: #fff }".
        manager.AddStyle(1, *parent);
        text = "s : 1 { " + declaration + " }";
    }
    // The sheet uses the manager above, which already holds the parent. Being declared later, the
    // sheet is destroyed first.
    Sheet sheet(text, &manager);
    Declaration d;
    char name[32];
    uint32_t id = kStyleIdUnknown;
    d.ok = sheet.reader.ReadStyle(name, sizeof name, id, d.style);
    d.codes = sheet.Codes();
    return d;
}

// A value that can't be read reports this code twice. A good value followed by something extra
// reports it once, as in "font-size: 12pt bold", and so does a missing colon.
const TextStyleResultCode kBadDecl = kResultBadDeclaration;
using Codes = std::vector<TextStyleResultCode>;

// Checks the kind and the text of each token. The text leaves out the quotes of a string and the
// 0x of a hex number, while a decimal number keeps its sign.
TEST(StyleSheetTokens, KindsAndTexts) {
    struct Row {
        const char* text;
        std::vector<std::pair<TextStyleToken, std::string>> tokens;
    };
    const Row rows[] = {
        {"abc_D-9 _x", {{kTokenIdentifier, "abc_D-9"}, {kTokenIdentifier, "_x"}}},
        {"-12 +3.5 12. 7", {{kTokenInteger, "-12"}, {kTokenFloat, "+3.5"}, {kTokenFloat, "12."}, {kTokenInteger, "7"}}},
        {"0x1fA 0X 0x", {{kTokenHexInteger, "1fA"}, {kTokenError, ""}, {kTokenError, ""}}},
        {"-0x1", {{kTokenInteger, "-0"}, {kTokenIdentifier, "x1"}}},  // a signed zero is decimal
        {"'a \"b' \"c\nd\"", {{kTokenString, "a \"b"}, {kTokenString, "c\nd"}}},
        {"#@:;(){},%",
         {{kTokenHash, "#"},
          {kTokenAt, "@"},
          {kTokenColon, ":"},
          {kTokenSemicolon, ";"},
          {kTokenLeftParen, "("},
          {kTokenRightParen, ")"},
          {kTokenLeftBrace, "{"},
          {kTokenRightBrace, "}"},
          {kTokenComma, ","},
          {kTokenPercent, "%"}}},
        {"++ -(", {{kTokenPlus, "++"}, {kTokenLeftParen, "-("}}},  // '+' only after a sign
        {"a/*x*/b//y\nc", {{kTokenIdentifier, "a"}, {kTokenIdentifier, "b"}, {kTokenIdentifier, "c"}}},
        {"a/", {{kTokenIdentifier, "a"}, {kTokenError, "/"}}},
    };
    for (const Row& r : rows) {
        // The sheet starts with its first token already current, so the loop below looks at a
        // token before it advances.
        Sheet sheet(r.text);
        std::vector<std::pair<TextStyleToken, std::string>> got;
        // Only the end token stops the loop. Error tokens are collected like the others, which is
        // how "0X 0x" gives two of them after the hex number.
        while (sheet.reader.GetToken() != kTokenEnd) {
            got.emplace_back(sheet.reader.GetToken(),
                             std::string(sheet.reader.MatchText().c_str(), sheet.reader.MatchText().size()));
            sheet.reader.Advance();
        }
        EXPECT_EQ(got, r.tokens) << r.text;
    }
}

// The reader is built by hand here because Sheet calls the SetInput of TextStyleReader. The base
// class's SetInput leaves the first scan to the Advance call whose result is checked.
TEST(StyleSheetTokens, CharactersThatStartNoTokenAreFatal) {
    struct Row {
        const char* text;
        bool advanced;  // Advance's result
        Codes codes;
    };
    // Advance's result and the token are separate answers: "$" makes it return true, "\x01" makes
    // it return false, and both leave an error token and the same code.
    const Row rows[] = {
        {"$", true, {kResultBadCharacter}},
        {"\xE9", true, {kResultBadCharacter}},  // printable, but starts nothing
        {"\x01", false, {kResultBadCharacter}},
        {"\x7F", false, {kResultBadCharacter}},
        {"-", false, {kResultBadCharacter}},  // the end reads as an unprintable 0
        {"'open", false, {kResultUnterminatedString, kResultBadCharacter}},
    };
    for (const Row& r : rows) {
        StyleManager manager;
        TextStyleReader reader(&manager);
        std::vector<TextStyleResultCode> codes;
        reader.SetResultCallback([](TextStyleResultCode code, int32_t,
                                    void* c) { static_cast<std::vector<TextStyleResultCode>*>(c)->push_back(code); },
                                 &codes);
        const std::string text = r.text;
        // An exact-size copy without a terminator, so that a scan running past a lone "-" or an
        // open quote touches memory outside the buffer.
        const std::vector<char> exact(text.begin(), text.end());
        reader.TokenReader::SetInput(exact.data(), exact.data() + exact.size());
        EXPECT_EQ(reader.Advance(), r.advanced) << r.text;
        EXPECT_EQ(reader.GetToken(), kTokenError) << r.text;
        EXPECT_EQ(codes, r.codes) << r.text;
        // These codes are fatal, and fatal codes don't add to the warning count.
        EXPECT_EQ(reader.GetWarningCount(), 0u);
        // The last code wins: the open string reports kResultUnterminatedString first, but
        // kResultBadCharacter is what remains.
        EXPECT_EQ(reader.GetLastResult(), r.codes.back());
    }
}

// Where no colour could be read, the expected value is 0xFFFFFFFF, the colour a style has before
// any declaration touches it.
TEST(StyleSheetValues, Colors) {
    struct Row {
        const char* declaration;
        uint32_t color;
        Codes codes;
    };
    // Three or four digits are doubled one by one, so #F0C8 gives FF 00 CC 88 with alpha first;
    // without alpha digits it is FF. In rgb() values are clamped to 0..255 and fractions cut: 300
    // gives FF, -5 gives 00, 12.9 gives 0C, and 50% is 127.5, which gives 7F.
    const Row rows[] = {
        {"color: #fff", 0xFFFFFFFF, {}},
        {"color: #8000ff00", 0x8000FF00, {}},
        {"color: #F0C8", 0xFF00CC88, {}},
        {"color: #123456", 0xFF123456, {}},
        {"color: #1e0;", 0xFF11EE00, {}},
        {"color: #12345", 0xFFFFFFFF, {kResultBadColor, kBadDecl, kBadDecl}},
        {"color: # 123", 0xFFFFFFFF, {kResultBadColor, kBadDecl, kBadDecl}},
        {"color: #123456789", 0x12345678, {kBadDecl}},  // the ninth digit is the next token
        {"color: rgb(100%, 0, 50%)", 0xFFFF007F, {}},
        {"color: rgb(300, -5, 12.9)", 0xFFFF000C, {}},
        {"color: rgb(1, 2)", 0xFFFFFFFF, {kResultBadColor, kBadDecl, kBadDecl}},
        {"color: rgb(1, 2, 3", 0xFFFFFFFF, {kResultBadColor, kBadDecl, kBadDecl}},
        {"color: rgb 1, 2, 3", 0xFFFFFFFF, {kResultBadColor, kBadDecl, kBadDecl}},
        {"color: RGB(1, 2, 3)", 0xFFFFFFFF, {kBadDecl, kBadDecl}},
        {"color: red", 0xFFFFFFFF, {kBadDecl, kBadDecl}},
    };
    for (const Row& r : rows) {
        const Declaration d = Read(r.declaration);
        // A bad colour costs only its declaration; the rule itself is still read.
        EXPECT_TRUE(d.ok) << r.declaration;
        EXPECT_EQ(d.style.mColor, r.color) << r.declaration;
        EXPECT_EQ(d.codes, r.codes) << r.declaration;
    }
    EXPECT_EQ(Read("background-color: #00f").style.mBackgroundColor, 0xFF0000FFu);
}

// Sizes come out in points: 1in is 72, 2pc is 24 and 1cm is 28.3464. A keyword moves the size by
// powers of 1.15.
TEST(StyleSheetValues, FontSizes) {
    struct Row {
        const char* declaration;
        // True when the declaration gives no code at all; the rows that fail keep the default size
        // of 12.
        bool applied;
        float size;
    };
    // From 12, "large" is 12 * 1.15 = 13.8, "x-large" is 12 * 1.15 * 1.15 = 15.87 and "xx-small"
    // is 12 divided by 1.15 three times, 7.89. "LARGE" matches in capitals, but "Larger" and
    // "Normal" don't, so the keywords don't share one way of matching case.
    const Row rows[] = {
        {"font-size: larger", true, 13.799999f},     {"font-size: large", true, 13.799999f},
        {"font-size: LARGE", true, 13.799999f},      {"font-size: 1in", true, 72.0f},
        {"font-size: x-large", true, 15.869999f},    {"font-size: xx-small", true, 7.8901954f},
        {"font-size: smaller", true, 12.0f / 1.15f}, {"font-size: 2pc", true, 24.0f},
        {"font-size: 1cm", true, 28.3464f},          {"font-size: 9.5", true, 9.5f},
        {"font-size: normal", true, 12.0f},          {"font-size: Larger", false, 12.0f},
        {"font-size: Normal", false, 12.0f},         {"font-size: larg", false, 12.0f},
    };
    for (const Row& r : rows) {
        const Declaration d = Read(r.declaration);
        // An exact float comparison, which is why the table has 13.799999f and not 13.8f: a change
        // in the order of the multiplications can fail it.
        EXPECT_EQ(d.style.mSize, r.size) << r.declaration;
        EXPECT_EQ(d.codes.empty(), r.applied) << r.declaration;
    }
    // "larger" steps from the size the rule has so far.
    TextStyle parent;
    // With a parent of 20 the step gives 20 * 1.15 = 23; a step from the default would give 13.8.
    parent.mSize = 20;
    EXPECT_EQ(Read("font-size: larger", &parent).style.mSize, 20.0f * 1.15f);
}

TEST(StyleSheetValues, FontShorthandSetsEverythingAndEmptiesTheSlotsAfter) {
    TextStyle parent;
    // Fills the four family slots with "A" to "D", so a slot that the shorthand fails to clear
    // shows up as a leftover letter.
    for (char16_t i = 0; i < 4; ++i) {
        parent.mFamilyNames[i][0] = static_cast<char16_t>(u'A' + i);
        parent.mFamilyNames[i][1] = 0;
    }
    // The quoted name stays one family although it has spaces. Two names are given, so slots 0 and
    // 1 are replaced and slots 2 and 3 must lose the parent's "C" and "D".
    const Declaration d = Read("font: italic bold 14pt \"Three Word Family\", Second", &parent);
    EXPECT_TRUE(d.codes.empty());
    EXPECT_EQ(d.style.mStyle, 2);
    EXPECT_EQ(d.style.mWeight, 700.0f);
    EXPECT_EQ(d.style.mSize, 14.0f);
    EXPECT_EQ(std::u16string(d.style.mFamilyNames[0]), u"Three Word Family");
    EXPECT_EQ(std::u16string(d.style.mFamilyNames[1]), u"Second");
    // A slot counts as empty when its first unit is 0.
    EXPECT_EQ(d.style.mFamilyNames[2][0], 0);
    EXPECT_EQ(d.style.mFamilyNames[3][0], 0);

    struct Row {
        const char* declaration;
        int32_t style, variant;
        float weight, size;
        Codes codes;
    };
    // Style, variant and weight may come in any order before the size. Parts read before a fault
    // stay set: "bold Sans" fails for want of a size but leaves the weight at 700, and "bold 10"
    // leaves both 700 and 10.
    const Row rows[] = {
        {"font: small-caps lighter oblique 10 Sans", 1, 1, 100, 10, {}},
        {"font: normal 10 Sans", 0, 0, 400, 10, {}},               // the style table is tried first
        {"font: bold Sans", 0, 0, 700, 12, {kBadDecl, kBadDecl}},  // no size
        {"font: bold 10", 0, 0, 700, 10, {kBadDecl, kBadDecl}},    // no family
        {"font: 10 Three Words", 0, 0, 400, 10, {kBadDecl}},       // unquoted words end the list
    };
    for (const Row& r : rows) {
        const Declaration e = Read(r.declaration);
        EXPECT_EQ(e.style.mStyle, r.style) << r.declaration;
        EXPECT_EQ(e.style.mVariant, r.variant) << r.declaration;
        EXPECT_EQ(e.style.mWeight, r.weight) << r.declaration;
        EXPECT_EQ(e.style.mSize, r.size) << r.declaration;
        EXPECT_EQ(e.codes, r.codes) << r.declaration;
    }
}

// Surplus names and surplus characters are dropped without a code, so a sheet gets no warning
// about either.
TEST(StyleSheetValues, FamilyListsKeepFourCutTo31UnitsAndDecodeUtf8) {
    // Six names and a trailing comma: a to d fill the four slots, e and f are read and dropped,
    // and the comma with nothing after it is accepted.
    const Declaration d = Read("font-family: a, 'b', c, d, e, f,");
    EXPECT_TRUE(d.codes.empty());
    EXPECT_EQ(std::u16string(d.style.mFamilyNames[3]), u"d");
    const std::string longName(40, 'n');
    // The two bytes C3 A9 become the single unit U+00E9, so the limit of 31 counts UTF-16 units
    // and not bytes of the sheet.
    const Declaration cut = Read("font-family: \"" + longName + "\", \"Caf\xC3\xA9\"");
    EXPECT_EQ(std::u16string(cut.style.mFamilyNames[0]), std::u16string(31, u'n'));
    EXPECT_EQ(std::u16string(cut.style.mFamilyNames[1]), u"Caf\u00e9");
    // An empty list is a failure, unlike a trailing comma after at least one name.
    EXPECT_EQ(Read("font-family: ;").codes, (Codes{kBadDecl, kBadDecl}));
}

// Every property once, with the field it sets.
TEST(StyleSheetValues, PropertiesAndKeywordTables) {
    using Field = std::function<double(const TextStyle&)>;
    // The getters return double so that integer, flag and float fields can share one table.
    struct Row {
        const char* declaration;
        Field field;
        double value;
    };
    // Property names and these keywords match in any case, as "FONT-WEIGHT: BOLD" and "Small-Caps"
    // show. Decorations add up as bits: underline with overline gives 0x5 and line-through gives
    // 0x2. A later "none" clears the bits read so far, and an empty list is allowed and gives 0.
    const Row rows[] = {
        {"FONT-WEIGHT: BOLD", [](const TextStyle& s) { return s.mWeight; }, 700},
        {"font-weight: 550", [](const TextStyle& s) { return s.mWeight; }, 550},
        {"font-weight: Bolder", [](const TextStyle& s) { return s.mWeight; }, 900},
        {"font-style: oblique", [](const TextStyle& s) { return s.mStyle; }, 1},
        {"font-variant: Small-Caps", [](const TextStyle& s) { return s.mVariant; }, 1},
        {"font-pitch: fixed", [](const TextStyle& s) { return s.mPitch; }, 0},
        {"font-pitch: variable", [](const TextStyle& s) { return s.mPitch; }, 1},
        {"font-smooth: always", [](const TextStyle& s) { return s.mSmooth; }, 1},
        {"font-stretch: 1.5", [](const TextStyle& s) { return s.mStretch; }, 1.5},
        {"letter-spacing: 2pt", [](const TextStyle& s) { return s.mLetterSpacing; }, 2},
        {"line-spacing: 1mm", [](const TextStyle& s) { return s.mLineSpacing; }, 2.83464f},
        {"word-spacing: 1in", [](const TextStyle& s) { return s.mWordSpacing; }, 72},
        {"text-align: center", [](const TextStyle& s) { return s.mHAlignment; }, 1},
        {"text-valign: middle", [](const TextStyle& s) { return s.mVAlignment; }, 1},
        {"vertical-align: bottom", [](const TextStyle& s) { return s.mVAlignment; }, 2},
        {"text-justify: kashida", [](const TextStyle& s) { return s.mJustify; }, 5},
        {"text-overflow-mode: ellipsis", [](const TextStyle& s) { return s.mTextOverflow; }, 2},
        {"wrap-option: soft-wrap", [](const TextStyle& s) { return s.mTextWrap; }, 2},
        {"whitespace: nowrap", [](const TextStyle& s) { return s.mTextWrap; }, 0},
        {"whitespace: normal", [](const TextStyle& s) { return s.mTextWrap; }, 1},
        {"font-emphasis-style: disc", [](const TextStyle& s) { return s.mEmphasisStyle; }, 4},
        {"font-emphasis-position: after", [](const TextStyle& s) { return s.mEmphasisPosition; }, 1},
        {"digit-substitution: traditional", [](const TextStyle& s) { return s.mDigitSubstitution; }, 4},
        {"password-mode: password", [](const TextStyle& s) { return s.mPasswordMode; }, 1},
        {"text-decoration: underline overline", [](const TextStyle& s) { return s.mDecorationFlags; }, 0x5},
        {"text-decoration: line-through", [](const TextStyle& s) { return s.mDecorationFlags; }, 0x2},
        {"text-decoration: underline none", [](const TextStyle& s) { return s.mDecorationFlags; }, 0},
        {"text-decoration: ;", [](const TextStyle& s) { return s.mDecorationFlags; }, 0},
    };
    for (const Row& r : rows) {
        const Declaration d = Read(r.declaration);
        EXPECT_TRUE(d.codes.empty()) << r.declaration;
        // Both sides are compared as floats within a few units in the last place, so the double
        // table values don't need to match bit for bit.
        EXPECT_FLOAT_EQ(r.field(d.style), r.value) << r.declaration;
    }
}

// No failing declaration ends the rule. Each one is skipped and reported, and reading goes on with
// the next.
TEST(StyleSheetValues, DeclarationsThatFail) {
    struct Row {
        const char* declaration;
        Codes codes;
    };
    // An unknown property reports its own code and then the usual pair. A stray semicolon stands
    // where a property name is expected, so "; ;" gives that group of three twice.
    const Row rows[] = {
        {"writing-mode: lr-tb", {kBadDecl, kBadDecl}},
        {"writing-mode: ", {kBadDecl, kBadDecl}},
        {"colour: #fff", {kResultUnknownProperty, kBadDecl, kBadDecl}},
        {"text-align: middle", {kBadDecl, kBadDecl}},
        {"font-style italic;", {kBadDecl}},  // no colon: nothing set, the value is skipped
        {"font-size: 12pt bold", {kBadDecl}},
        {"; ;", {kResultUnknownProperty, kBadDecl, kBadDecl, kResultUnknownProperty, kBadDecl, kBadDecl}},
    };
    for (const Row& r : rows) {
        const Declaration d = Read(r.declaration);
        EXPECT_TRUE(d.ok) << r.declaration;
        EXPECT_EQ(d.codes, r.codes) << r.declaration;
        // Matters most for "font-style italic;", where the value is a valid keyword but must not
        // be applied without its colon.
        EXPECT_EQ(d.style.mStyle, 0);
    }
    // Reading goes on after a skipped declaration, on the same line and the next.
    const Declaration d = Read("color: red; font-size: 20;\n text-align: right }");
    // The text brings its own closing brace and Read adds a second one. ReadStyle stops at the
    // first, so the extra brace is never reached.
    EXPECT_EQ(d.style.mSize, 20.0f);
    EXPECT_EQ(d.style.mHAlignment, 2);
}

// The brace that ends the rule is not swallowed by the skip of a declaration that failed on it.
TEST(StyleSheetValues, ADeclarationFailingAtTheBraceLeavesTheNextRuleAlone) {
    // The value is missing and the brace comes in its place. If the skip took that brace too, "b
    // (5) {" would be read as part of rule a and id 5 would never be stored.
    Sheet sheet("a { color: }\nb (5) { font-size: 20; }");
    EXPECT_TRUE(sheet.reader.ReadStyles());
    EXPECT_EQ(sheet.Codes(), (Codes{kBadDecl, kBadDecl}));
    TextStyle b;
    ASSERT_TRUE(sheet.manager.GetStyle(5, &b));
    EXPECT_EQ(b.mSize, 20.0f);
    TextStyle a;
    // Rule a names no id and gets 1, the first automatic one. It is stored although its only
    // declaration failed, with the default size.
    ASSERT_TRUE(sheet.manager.GetStyle(1, &a));
    EXPECT_EQ(a.mSize, 12.0f);
}

// An effect is its kind, then x and y, then its colours. Shadow takes two colours, base and
// effect, while raised and depressed also take a highlight.
TEST(StyleSheetValues, Effects) {
    const Declaration shadow = Read("font-effect: shadow 2 2 #ff0000 #00ff00");
    EXPECT_TRUE(shadow.codes.empty());
    EXPECT_EQ(shadow.style.mEffect, 2u);
    EXPECT_EQ(shadow.style.mEffectX, 2.0f);
    EXPECT_EQ(shadow.style.mEffectY, 2.0f);
    EXPECT_EQ(shadow.style.mEffectBaseColor, 0xFFFF0000u);
    EXPECT_EQ(shadow.style.mEffectColor, 0xFF00FF00u);

    // What was read before the missing third colour stays.
    const Declaration raised = Read("font-effect: raised 1 3 #123 #456");
    // The kind, the offsets and two colours are already in the style when the third colour turns
    // out to be missing. The failure takes nothing back, and #456 is there as FF445566.
    EXPECT_EQ(raised.codes, (Codes{kBadDecl, kBadDecl}));
    EXPECT_EQ(raised.style.mEffect, 3u);
    EXPECT_EQ(raised.style.mEffectY, 3.0f);
    EXPECT_EQ(raised.style.mEffectColor, 0xFF445566u);
    EXPECT_EQ(Read("font-effect: depressed 1 1 #000 #000 #888").style.mEffectHighlightColor, 0xFF888888u);

    struct Row {
        const char* declaration;
        bool applied;
        uint32_t effect;
    };
    // A quoted effect name is turned into its id by FNV-1 over its characters, so the expected
    // value is computed with the same function.
    const uint32_t glow = Qel::StdC::FNV1("glow", 4);
    // effectID takes a number or a quoted name, effectName only a quoted name, and "EffectID"
    // shows that case counts here. "outline 2" fails for want of its second number but has already
    // set the kind to 1.
    const Row rows[] = {
        {"font-effect: effectID \"glow\"", true, glow},
        {"font-effect: effectName 'glow'", true, glow},
        {"font-effect: effectID 0x2a", true, 42},
        {"font-effect: effectID 7", true, 7},
        {"font-effect: effectName 7", false, 0},
        {"font-effect: EffectID 7", false, 0},
        {"font-effect: none", true, 0},
        {"font-effect: outline 2", false, 1},
        {"font-effect: effectID \"\"", true, 0x811C9DC5},
    };
    for (const Row& r : rows) {
        const Declaration d = Read(r.declaration);
        EXPECT_EQ(d.codes.empty(), r.applied) << r.declaration;
        EXPECT_EQ(d.style.mEffect, r.effect) << r.declaration;
    }
}

// One sheet mixes automatic and explicit ids with parents given by name, by number and by an alias
// added from outside.
TEST(StyleSheetRules, RulesGetIdsParentsAndAliases) {
    // The nameless rules get 1 and 2, "base" gets 0x10 = 16 and "child" 17. "quoted name" then
    // takes 3, "again" shares 17, and "owner" takes 4: explicit ids don't move the automatic
    // count, and neither does a rule that shares an id.
    Sheet sheet(
        "{ color: #111; } { color: #222; }\n"
        "base (0x10) { font-size: 20; color: #123456; }\n"
        "child (17) : base { color: #fff; }\n"
        "'quoted name' : 16 { font-style: italic; }\n"
        "again : child { }\n"
        "owner : ui { font-size: 9; }");
    TextStyle ui;
    ui.mWeight = 300;
    sheet.manager.AddStyle(99, ui);
    // The alias has to exist before the sheet is read, since "owner : ui" looks its parent up by
    // name and an unknown parent is fatal.
    sheet.reader.AddStyleAlias("ui", 99);
    ASSERT_TRUE(sheet.reader.ReadStyles());
    EXPECT_TRUE(sheet.results.empty());

    TextStyle s;
    ASSERT_TRUE(sheet.manager.GetStyle(1, &s));
    EXPECT_EQ(s.mColor, 0xFF111111u);
    ASSERT_TRUE(sheet.manager.GetStyle(2, &s));
    EXPECT_EQ(s.mColor, 0xFF222222u);
    ASSERT_TRUE(sheet.manager.GetStyle(17, &s));
    // The size comes from "base", while the colour on the next line is the child's own, which
    // overrides the one it inherited.
    EXPECT_EQ(s.mSize, 20.0f);
    EXPECT_EQ(s.mColor, 0xFFFFFFFFu);
    ASSERT_TRUE(sheet.manager.GetStyle(3, &s));  // the quoted name with a numeric parent
    EXPECT_EQ(s.mStyle, 2);
    EXPECT_EQ(s.mSize, 20.0f);
    uint32_t ids[16];
    // The seven ids are 1, 2, 3, 4, 16, 17 and the 99 that was added by hand.
    EXPECT_EQ(sheet.manager.EnumerateStyles(ids, 16), 7u);  // "again" equals "child" and shares its id
    ASSERT_TRUE(sheet.manager.GetStyle(4, &s));
    EXPECT_EQ(s.mWeight, 300.0f);
}

// An at-rule is the list of words between '@' and ';'. The name after '@' is the first word, and a
// quoted string counts as one word even with spaces in it.
TEST(StyleSheetRules, DirectivesReachTheCallback) {
    Sheet sheet("@import \"Fonts Folder\" now;\n@x; a {}\n@tail 'caf\xC3\xA9';");
    EXPECT_TRUE(sheet.reader.ReadStyles());
    ASSERT_EQ(sheet.directives.size(), 3u);
    EXPECT_EQ(sheet.directives[0], (std::vector<std::u16string>{u"import", u"Fonts Folder", u"now"}));
    EXPECT_EQ(sheet.directives[1], (std::vector<std::u16string>{u"x"}));
    EXPECT_EQ(sheet.directives[2], (std::vector<std::u16string>{u"tail", u"caf\u00e9"}));
    EXPECT_TRUE(sheet.results.empty());
    // The rule between two at-rules is stored as usual and gets id 1, so at-rules use up no ids.
    EXPECT_NE(sheet.manager.GetStyle(1), nullptr);

    // Without a callback at-rules are read and dropped.
    StyleManager manager;
    // An at-rule with nobody listening isn't an error, and the rule after it is still read.
    TextStyleReader quiet(&manager, "@a b; c {}");
    EXPECT_TRUE(quiet.ReadStyles());
}

// The text may end only between rules or at-rules. Whatever was finished before a broken end stays
// stored.
TEST(StyleSheetRules, EndsOfTheText) {
    struct Row {
        const char* text;
        bool read;
        uint32_t stored;
    };
    // An empty sheet and one with just a comment succeed and store nothing. "a{} b" and "a{} b {"
    // fail with one style stored, since an unfinished rule is never added.
    const Row rows[] = {
        {"a{}", true, 1},
        {"a { color: #fff; }", true, 1},
        {"", true, 0},
        {"/* only */ ", true, 0},
        {"a{} @x;", true, 1},
        {"a{} b", false, 1},
        {"a{} b {", false, 1},
        {"{", false, 0},
        {"a { color: #fff", false, 0},
    };
    for (const Row& r : rows) {
        Sheet sheet(r.text);
        EXPECT_EQ(sheet.reader.ReadStyles(), r.read) << r.text;
        // With no array and a capacity of 0 the call only returns the number of styles.
        EXPECT_EQ(sheet.manager.EnumerateStyles(nullptr, 0), r.stored) << r.text;
    }
    // A reader without text or without a manager reads nothing.
    StyleManager manager;
    // No text is a success with nothing to read. A missing manager is a failure even when the text
    // is good, because rules would have nowhere to go.
    EXPECT_TRUE(TextStyleReader(&manager).ReadStyles());
    EXPECT_FALSE(TextStyleReader(nullptr, "a {}").ReadStyles());
}

// The line is where the scan for the current token began, so each fault sits on the line of the token before it.
TEST(StyleSheetRules, EveryResultCodeWithItsLine) {
    // The rows show two groups. Faults inside a declaration are counted as warnings and reading
    // goes on; faults in the structure of the sheet stop it and aren't counted.
    struct Row {
        const char* text;
        TextStyleResultCode code;
        int32_t line;
        bool read;
        uint32_t warnings;
    };
    const Row rows[] = {
        {"a {}\nb {} $ c {}", kResultBadCharacter, 2, false, 0},
        {"a {}\nb {} \x01", kResultBadCharacter, 2, false, 0},
        {"a {}\n\nb ;", kResultMissingBlock, 3, false, 0},
        {"a {}\nb { font-family: \"abc", kResultUnterminatedString, 2, false, 2},
        {"a {}\nb { color: #12345; }", kResultBadColor, 2, true, 3},
        {"a {}\nb { color: rgb(1); }", kResultBadColor, 2, true, 3},
        {"a {}\nb (12 {}", kResultBadStyleId, 2, false, 0},
        {"a {}\nb (x) {}", kResultBadStyleId, 2, false, 0},
        {"/* one\ntwo */ a {}\n// three\nb ( 5 {}", kResultBadStyleId, 4, false, 0},
        {"a {}\nb : nobody {}", kResultUnknownParent, 2, false, 0},
        {"a {}\nb : 99 {}", kResultUnknownParent, 2, false, 0},
        {"a {}\n@import 5;", kResultBadDirective, 2, false, 0},
        {"a {}\n@import x", kResultBadDirective, 2, false, 0},
        {"a {}\nb { colour: red; }", kResultUnknownProperty, 2, true, 3},
        {"a {}\nb { color: red; }", kResultBadDeclaration, 2, true, 2},
        {"a {}\nb { color: #fff;", kResultBadDeclaration, 2, false, 0},
    };
    for (const Row& r : rows) {
        Sheet sheet(r.text);
        EXPECT_EQ(sheet.reader.ReadStyles(), r.read) << r.text;
        bool found = false;
        // One fault can give several results, such as a bad colour followed by two bad
        // declarations, so the expected pair may be anywhere in the list.
        for (const Result& result : sheet.results) found |= result == Result(r.code, r.line);
        EXPECT_TRUE(found) << r.text;
        EXPECT_EQ(sheet.reader.GetWarningCount(), r.warnings) << r.text;
        // Every row has a fault, so the list isn't empty here. The last result has to be the one
        // reported last, whether it was a warning or fatal.
        EXPECT_EQ(sheet.reader.GetLastResult(), sheet.results.back().first) << r.text;
        EXPECT_NE(sheet.manager.GetStyle(1), nullptr) << r.text;  // the rule before the fault stays
    }
}

TEST(StyleSheetRules, NamesAreCutToTheBuffer) {
    Sheet sheet("abcdefghij (5) { }");
    // Five bytes hold four characters and the terminator, so "abcdefghij" comes back as "abcd".
    // The cut changes neither the result nor the id.
    char name[5];
    uint32_t id = 0;
    TextStyle style;
    ASSERT_TRUE(sheet.reader.ReadStyle(name, sizeof name, id, style));
    EXPECT_STREQ(name, "abcd");
    EXPECT_EQ(id, 5u);

    // Rules keep 31 characters of their names as aliases.
    const std::string longName(40, 'q');
    // The first rule's name has 40 characters and the second names its parent by the first 31 of
    // them. The parent is found only if the alias was cut at that same length; otherwise an
    // unknown-parent result would show up.
    Sheet sheet2(longName + " (7) {}\nchild : " + longName.substr(0, 31) + " {}");
    EXPECT_TRUE(sheet2.reader.ReadStyles());
    EXPECT_TRUE(sheet2.results.empty());
}

// The context pointer is handed back untouched; here only its address matters. A callback that was
// never set reads back as null.
TEST(StyleSheetRules, AccessorsAndCounters) {
    StyleManager manager;
    TextStyleReader reader(&manager);
    int context = 0;
    auto callback = [](TextStyleResultCode, int32_t, void*) {};
    reader.SetResultCallback(callback, &context);
    void* got = nullptr;
    EXPECT_EQ(reader.GetResultCallback(&got), static_cast<TextStyleReader::ResultCallback>(callback));
    EXPECT_EQ(got, &context);
    EXPECT_EQ(reader.GetDirectiveCallback(), nullptr);
    EXPECT_EQ(reader.GetLastResult(), kResultNone);
    // Counters carry over from one text to the next.
    reader.SetInput("a { color: red; }");
    EXPECT_TRUE(reader.ReadStyles());
    reader.SetInput("b { colour: red; }");
    EXPECT_TRUE(reader.ReadStyles());
    // The unknown value "red" adds 2 warnings and the unknown property "colour" adds 3. The sum is
    // 5 because SetInput doesn't reset the count.
    EXPECT_EQ(reader.GetWarningCount(), 5u);
    EXPECT_EQ(reader.GetLastResult(), kResultBadDeclaration);
    // A fatal code replaces the last result but leaves the warning count as it was.
    reader.Fatal(kResultMissingBlock);
    EXPECT_EQ(reader.GetWarningCount(), 5u);
    EXPECT_EQ(reader.GetLastResult(), kResultMissingBlock);
}

}  // namespace
