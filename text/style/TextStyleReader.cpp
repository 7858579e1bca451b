/*
 * Turns style sheet text into TextStyle records by recursive descent with one token of lookahead.
 * Advance reads the next token into mToken and its text into mMatchText. The single-token matchers
 * test that token and step on when it fits, or leave it in place so that the caller can try
 * something else. ReadStyles loops over ReadRule, which starts from a default or parent style and
 * lets ParseProperty overwrite fields, then stores the result in the manager and records its name
 * for later rules. A bad declaration is skipped with warnings, while a bad header or at-rule ends
 * the reading.
 */
#include "text/style/TextStyleReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/stdc/CharClass.h"
#include "runtime/stdc/EncodingConvert.h"
#include "runtime/stdc/Hash.h"
#include "runtime/stdc/NumberText.h"

namespace Qel::Text {

namespace {

using namespace Lexer;
template <typename T>
using Table = IStaticDefinition<char, T>;

constexpr MatchChar<'-'> Dash{};
constexpr MatchChar<'_'> Underscore{};
constexpr MatchAnyOf<'-', '+', 0, 0> Sign{};
constexpr MatchAnyOf<'x', 'X', 0, 0> LetterX{};
constexpr MatchRange<'a', 'f'> HexLower{};
constexpr MatchRange<'A', 'F'> HexUpper{};
// A dash may continue a word but not start one. So "font-size" is one identifier, while "-5" goes
// on to the number branch of Advance.
constexpr auto IdentifierStart = (LowerCase | UpperCase) | Underscore;
constexpr auto IdentifierPart = IdentifierStart | Digit | Dash;
constexpr auto TokenHexDigit = (HexLower | HexUpper) | Digit;
constexpr auto ColorHexDigit = (Digit | HexLower) | HexUpper;
constexpr MatchAnyOf<';', '}', 0, 0> DeclEnd{};

// Two pairs of names share an id: "text-valign" with "vertical-align", and "whitespace" with
// "wrap-option". A new id also needs a case in ParseProperty, which otherwise returns false for
// it.
constexpr Table<TextStylePropertyID> kProperties[] = {
    {"background-color", kPropertyBackgroundColor},
    {"color", kPropertyColor},
    {"digit-substitution", kPropertyDigitSubstitution},
    {"font", kPropertyFont},
    {"font-effect", kPropertyFontEffect},
    {"font-emphasis-position", kPropertyFontEmphasisPosition},
    {"font-emphasis-style", kPropertyFontEmphasisStyle},
    {"font-family", kPropertyFontFamily},
    {"font-pitch", kPropertyFontPitch},
    {"font-size", kPropertyFontSize},
    {"font-smooth", kPropertyFontSmooth},
    {"font-stretch", kPropertyFontStretch},
    {"font-style", kPropertyFontStyle},
    {"font-variant", kPropertyFontVariant},
    {"font-weight", kPropertyFontWeight},
    {"letter-spacing", kPropertyLetterSpacing},
    {"line-spacing", kPropertyLineSpacing},
    {"password-mode", kPropertyPasswordMode},
    {"text-align", kPropertyTextAlign},
    {"text-decoration", kPropertyTextDecoration},
    {"text-justify", kPropertyTextJustify},
    {"text-overflow-mode", kPropertyTextOverflowMode},
    {"text-valign", kPropertyTextVAlign},
    {"vertical-align", kPropertyTextVAlign},
    {"whitespace", kPropertyWrapOption},
    {"word-spacing", kPropertyWordSpacing},
    {"wrap-option", kPropertyWrapOption},
    {"writing-mode", kPropertyWritingMode},
};
constexpr Table<int32_t> kStyles[] = {{"italic", 2}, {"normal", 0}, {"oblique", 1}};
// "bolder" and "lighter" are fixed weights here, not steps from the parent's weight.
constexpr Table<float> kWeights[] = {{"bold", 700.0f}, {"bolder", 900.0f}, {"lighter", 100.0f}, {"normal", 400.0f}};
constexpr Table<int32_t> kVariants[] = {{"normal", 0}, {"small-caps", 1}};
// Sheets write "fixed" as 0; the line-based definitions write it as 1.
constexpr Table<int32_t> kPitches[] = {{"fixed", 0}, {"variable", 1}};
constexpr Table<int32_t> kSmoothing[] = {{"always", 1}, {"auto", 0}, {"never", 0}};
// ParseFontEffect compares against the values 3 and 4 to decide whether a third colour is
// required, so renumbering these entries means changing that test too.
constexpr Table<uint32_t> kEffects[] = {{"depressed", 4}, {"none", 0}, {"outline", 1}, {"raised", 3}, {"shadow", 2}};
constexpr Table<uint32_t> kDecorations[] = {
    {"line-through", kDFLineThrough}, {"none", kDFNone}, {"overline", kDFOverline}, {"underline", kDFUnderline}};
constexpr Table<int32_t> kHAlignments[] = {{"center", 1}, {"justify", 3}, {"left", 0}, {"right", 2}};
constexpr Table<int32_t> kVAlignments[] = {{"bottom", 2}, {"middle", 1}, {"top", 0}};
constexpr Table<int32_t> kJustifications[] = {{"distribute", 2}, {"inter-cluster", 4}, {"inter-ideograph", 1},
                                              {"inter-word", 0}, {"kashida", 5},       {"newspaper", 3}};
constexpr Table<int32_t> kWraps[] = {{"emergency", 4}, {"hard-wrap", 3}, {"no-wrap", 0}, {"normal", 1},
                                     {"nowrap", 0},    {"soft-wrap", 2}, {"wrap", 1}};
constexpr Table<int32_t> kOverflows[] = {{"clip", 1}, {"ellipsis", 2}, {"none", 0}};
constexpr Table<int32_t> kEmphasisStyles[] = {{"accent", 1}, {"circle", 3}, {"disc", 4}, {"dot", 2}, {"none", 0}};
constexpr Table<int32_t> kEmphasisPositions[] = {{"after", 1}, {"before", 0}};
constexpr Table<int32_t> kDigitSubstitutions[] = {
    {"context", 1}, {"national", 3}, {"none", 0}, {"traditional", 4}, {"western", 2}};
constexpr Table<int32_t> kPasswordModes[] = {{"none", 0}, {"password", 1}};
// Factors to points.
constexpr Table<float> kUnits[] = {{"cm", 28.3464f}, {"in", 72.0f}, {"mm", 2.83464f},
                                   {"pc", 12.0f},    {"pt", 1.0f},  {"px", 1.0f}};
// Ordered by name, not by size. The values are 12 multiplied or divided by kFontSizeStep once per
// step: "x-large" is 12 * 1.15 * 1.15, about 15.87.
constexpr Table<float> kFontSizes[] = {{"large", 13.799999f},   {"medium", 12.0f},      {"small", 10.434783f},
                                       {"x-large", 15.869999f}, {"x-small", 9.073725f}, {"xx-large", 18.250498f},
                                       {"xx-small", 7.8901954f}};

// An entry out of order stops the build here. Nothing links a new table to this check, so it has
// to be added to the list by hand.
static_assert(IsSortedTable(kProperties) && IsSortedTable(kStyles) && IsSortedTable(kWeights) &&
              IsSortedTable(kVariants) && IsSortedTable(kPitches) && IsSortedTable(kSmoothing) &&
              IsSortedTable(kEffects) && IsSortedTable(kDecorations) && IsSortedTable(kHAlignments) &&
              IsSortedTable(kVAlignments) && IsSortedTable(kJustifications) && IsSortedTable(kWraps) &&
              IsSortedTable(kOverflows) && IsSortedTable(kEmphasisStyles) && IsSortedTable(kEmphasisPositions) &&
              IsSortedTable(kDigitSubstitutions) && IsSortedTable(kPasswordModes) && IsSortedTable(kUnits) &&
              IsSortedTable(kFontSizes));

struct Punctuation {
    char mChar;
    TextStyleToken mToken;
};
// Advance turns a printable character that starts no word, number or string and is not listed here
// into an error token.
constexpr Punctuation kPunctuation[] = {
    {'#', kTokenHash},      {'@', kTokenAt},         {':', kTokenColon},     {';', kTokenSemicolon},
    {'(', kTokenLeftParen}, {')', kTokenRightParen}, {'{', kTokenLeftBrace}, {'}', kTokenRightBrace},
    {',', kTokenComma},     {'+', kTokenPlus},       {'%', kTokenPercent},
};

// Expects a character already matched as a hex digit, because whatever is neither a decimal digit
// nor a lower-case letter is computed as an upper-case one. 'C' gives 12.
uint32_t HexValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<uint32_t>(c - 'a' + 10);
    return static_cast<uint32_t>(c - 'A' + 10);
}

// Clamps before converting, since a value beyond 255 would otherwise wrap in the byte. The
// fraction is cut, not rounded: 127.5 becomes 127, 300 becomes 255 and -5 becomes 0.
uint8_t ColorComponent(float value) {
    return static_cast<uint8_t>(static_cast<int>(fclamp(value, 0.0f, 255.0f)));
}

}  // namespace

// Without a text the current token is kTokenEnd, so reading finds no rule until SetInput is
// called. The manager is not owned and has to outlive the reader's use of it.
TextStyleReader::TextStyleReader(StyleManager* manager) : mpStyleManager(manager) {}

// The first token is read before a callback can be set, so a result it raises shows up just in
// GetLastResult. To have it reported, construct with the manager alone, set the callbacks and then
// call SetInput.
TextStyleReader::TextStyleReader(StyleManager* manager, const char* text) : TokenReader(text), mpStyleManager(manager) {
    Advance();
}

TextStyleReader::TextStyleReader(StyleManager* manager, const char* begin, const char* end)
    : TokenReader(begin, end), mpStyleManager(manager) {
    Advance();
}

void TextStyleReader::SetInput(const char* text) {
    // A null text becomes an empty range instead of reaching strlen.
    SetInput(text, text ? text + std::strlen(text) : text);
}

// Aliases, the warning count and the last result survive the change of text, so rules of a second
// sheet can name parents from the first.
void TextStyleReader::SetInput(const char* begin, const char* end) {
    TokenReader::SetInput(begin, end);
    mToken = kTokenEnd;
    mTokenValue.clear();
    Advance();
}

// Each result overwrites the one before, warnings included, so mLastResult is the latest and not
// the most serious.
void TextStyleReader::Report(TextStyleResultCode code) {
    mLastResult = code;
    if (mpResultCallback) mpResultCallback(code, mTokenLine, mpResultContext);
}

void TextStyleReader::Warn(TextStyleResultCode code) {
    ++mWarningCount;
    Report(code);
}

// Reports without stopping anything: the caller has to return its own failure. When Advance raises
// it within a block, the error token merely fails the declaration it stands in, and ReadRule goes
// on after the skip.
void TextStyleReader::Fatal(TextStyleResultCode code) {
    Report(code);
}

// Reads one token, leaving the stream right behind it; MatchColor depends on that to read digits
// directly after a `#`. The result is false at the end of the text and for an unprintable
// character. Other error tokens return true, so callers check mToken rather than the result.
bool TextStyleReader::Advance() {
    mMatchText.clear();
    mpTokenStart = Position();
    mTokenLine = mLine;
    mpTokenLineStart = mpLineStart;

    // Repeats until neither kind matches, because white space and comments can follow each other
    // in any order.
    while (mStream.More() && (SkipWS() || ParseCPPComment(*this))) {
    }
    if (mStream.AtEoF()) {
        mToken = kTokenEnd;
        return false;
    }

    if (Match(IdentifierStart)) {
        MatchWhile(IdentifierPart);
        mToken = kTokenIdentifier;
        return true;
    }

    const bool sign = Match(Sign);
    if (Match(Digit)) {
        mToken = kTokenInteger;
        // The size test makes sure the zero is the whole text so far. "-0" has two characters, so
        // hexadecimal numbers take no sign.
        if (mMatchText.size() == 1 && mMatchText[0] == '0' && Match(LetterX)) {
            // Drops the "0x", so "0x2a" leaves "2a" for MatchInteger. A "0x" without digits after
            // it becomes an error token.
            mMatchText.clear();
            mToken = MatchWhile(TokenHexDigit) ? kTokenHexInteger : kTokenError;
            return true;
        }
        MatchWhile(Digit);
        // Digits are needed before the point but not after it: "12." is a float.
        if (Match('.')) {
            MatchWhile(Digit);
            mToken = kTokenFloat;
        }
        return true;
    }
    if (sign) mToken = kTokenError;

    if (MatchString('"') || MatchString('\'')) return true;

    const char c = Read();  // 0 at the end, which is not printable
    if (!StdC::Isprint(c)) {
        Fatal(kResultBadCharacter);
        mToken = kTokenError;
        return false;
    }
    // Stays an error unless the table has the character. The character is kept in mMatchText
    // either way.
    mToken = kTokenError;
    for (const Punctuation& p : kPunctuation)
        if (p.mChar == c) mToken = p.mToken;
    if (mToken == kTokenError) Fatal(kResultBadCharacter);
    Append(c);
    return true;
}

// The string ends at the first quote of the kind that opened it, so "it's" in double quotes keeps
// its apostrophe. There are no escape sequences, and a line end does not close the string. False
// means either that no quote was there or that the text ran out; in the second case the rest of
// the text has been consumed.
bool TextStyleReader::MatchString(char quote) {
    if (!Skip(quote)) return false;
    while (mStream.More()) {
        if (Skip(quote)) {
            mToken = kTokenString;
            return true;
        }
        Match(Any);
    }
    Fatal(kResultUnterminatedString);
    mToken = kTokenError;
    return false;
}

// Swaps the token's text into mTokenValue before Advance clears mMatchText, so the caller can
// still read it after the step. The other matchers leave mTokenValue alone. Calling it with mToken
// itself accepts whatever token is current.
bool TextStyleReader::MatchToken(TextStyleToken token) {
    if (mToken != token) return false;
    mTokenValue.swap(mMatchText);
    Advance();
    return true;
}

// Unlike the table form, this compares letter case: "rgb" and "larger" are recognised, "RGB" and
// "Larger" are not.
bool TextStyleReader::MatchSymbol(const char* word) {
    if (mToken != kTokenIdentifier || mMatchText != word) return false;
    Advance();
    return true;
}

// Leaves the value untouched when the token is no decimal number, which lets callers pass a style
// field directly and try a keyword next. Hexadecimal integers are refused.
bool TextStyleReader::MatchFloat(float& value) {
    if (mToken != kTokenInteger && mToken != kTokenFloat) return false;
    value = static_cast<float>(StdC::Strtod(mMatchText.c_str(), nullptr));
    Advance();
    return true;
}

bool TextStyleReader::MatchInteger(uint32_t& value) {
    if (mToken != kTokenInteger && mToken != kTokenHexInteger) return false;
    // The base follows from the token, not from the text: Advance has removed the "0x", and a
    // leading zero does not mean octal. "010" gives 10, "0x10" gives 16.
    value = StdC::StrtoU32(mMatchText.c_str(), nullptr, mToken == kTokenInteger ? 10 : 16);
    Advance();
    return true;
}

bool TextStyleReader::SkipSpace() {
    bool any = false;
    while (mToken == kTokenSpace) {
        mTokenValue.clear();
        Advance();
        any = true;
    }
    return any;
}

bool TextStyleReader::SkipDeclaration() {
    // A declaration that failed at the closing brace has nothing left to skip; the brace must stay to end the
    // rule, or the skip would run on into the next rule.
    if (mToken == kTokenRightBrace) return true;
    // With the semicolon already current, as in `color: ;`, searching on would swallow the next
    // declaration, so a single step is enough. Otherwise the search works on characters behind the
    // current token and stops before `;` or `}`. A semicolon is consumed, while a brace is left
    // for Advance to return as the token that closes the rule.
    if (mToken != kTokenSemicolon) {
        SkipUntil(DeclEnd);
        Skip(';');
    }
    return Advance();
}

// A repeated name replaces the earlier id, so later rules inherit from the newest style of that
// name. A null name is ignored.
void TextStyleReader::AddStyleAlias(const char* name, uint32_t id) {
    if (name) mStyleAliasMap.insert_or_assign(String(name), id);
}

bool TextStyleReader::ReadStyles() {
    if (!mpStyleManager) return false;
    // The current token, not the character stream, says whether text is left: the last token of the text has
    // emptied the stream before anyone looked at it.
    while (mToken != kTokenEnd) {
        char name[kRuleNameCapacity];
        // Set afresh for each rule, so a rule without a number does not inherit the id of the one
        // before.
        uint32_t id = kStyleIdUnknown;
        TextStyle style;
        switch (ReadRule(name, sizeof name, id, style)) {
            case RuleResult::kNoRule:
                return true;
            case RuleResult::kFailed:
                return false;
            case RuleResult::kRead:
                break;
        }
        // AddStyle's return value is the id to remember, as the header may have given none. The
        // alias is added after the rule was read, so `body : body { }` starts from an earlier
        // "body", and fails if there is none.
        id = mpStyleManager->AddStyle(id, style);
        if (name[0]) AddStyleAlias(name, id);
    }
    return true;
}

// Neither stores the style nor records its name. A caller whose later rules use this one as a
// parent by name has to call AddStyle and AddStyleAlias itself. False covers both a failure and a
// text with no rule left.
bool TextStyleReader::ReadStyle(char* name, uint32_t nameCapacity, uint32_t& id, TextStyle& style) {
    return ReadRule(name, nameCapacity, id, style) == RuleResult::kRead;
}

// Runs after the `@` was consumed and collects words up to the semicolon: `@import "fonts" extra;`
// passes "import", "fonts" and "extra". Any other token, a comma for example, is fatal. The
// callback runs once the token behind the semicolon has been read.
bool TextStyleReader::ReadDirective() {
    using Words = std::basic_string<char16_t, std::char_traits<char16_t>, Allocator::StlAllocator<char16_t>>;
    Words words;
    // Offsets rather than pointers, because the buffer may move as words are appended. The
    // pointers are made when the last word is in place.
    std::vector<size_t, Allocator::StlAllocator<size_t>> starts;
    for (;;) {
        if (mToken == kTokenIdentifier || mToken == kTokenString) {
            MatchToken(mToken);
            // UTF-16 needs no more units than UTF-8 has bytes; broken UTF-8 keeps the units before the break.
            const size_t start = words.size();
            words.resize(start + mTokenValue.size() + 1);
            StdC::Strlcpy(&words[start], mTokenValue.c_str(), static_cast<uint32_t>(mTokenValue.size() + 1),
                          static_cast<uint32_t>(mTokenValue.size()));
            // Cuts the word to the units really written plus its NUL. A two-byte UTF-8 character
            // that becomes one unit was given three units and keeps two.
            words.resize(start + std::char_traits<char16_t>::length(&words[start]) + 1);
            starts.push_back(start);
        } else if (MatchToken(kTokenSemicolon)) {
            if (mpDirectiveCallback) {
                std::vector<const char16_t*, Allocator::StlAllocator<const char16_t*>> pointers;
                pointers.reserve(starts.size());
                for (size_t start : starts) pointers.push_back(words.data() + start);
                mpDirectiveCallback(static_cast<uint32_t>(pointers.size()), pointers.data(), mpDirectiveContext);
            }
            return true;
        } else {
            Fatal(kResultBadDirective);
            return false;
        }
    }
}

// Reads any at-rules, then the header and the block. Name, id and parent are each optional, but an
// id in parentheses is accepted only after a name. The style is reset first, so what the caller
// had in it is lost even when the rule fails; after a failure it may hold a parent's values or
// part of the block.
TextStyleReader::RuleResult TextStyleReader::ReadRule(char* name, uint32_t nameCapacity, uint32_t& id,
                                                      TextStyle& style) {
    if (name && nameCapacity) name[0] = 0;
    style = TextStyle();

    while (MatchToken(kTokenAt))
        if (!ReadDirective()) return RuleResult::kFailed;
    // Only at-rules, comments and white space after the last rule.
    if (mToken == kTokenEnd) return RuleResult::kNoRule;

    if (mToken == kTokenIdentifier || mToken == kTokenString) {
        if (name && nameCapacity) {
            // Longer names are cut to leave room for the NUL. The copy comes before MatchToken,
            // which moves the text out of mMatchText.
            const size_t n = std::min<size_t>(mMatchText.size(), nameCapacity - 1);
            std::memcpy(name, mMatchText.data(), n);
            name[n] = 0;
        }
        MatchToken(mToken);
        if (MatchToken(kTokenLeftParen)) {
            uint32_t value = 0;
            if (!MatchInteger(value) || mToken != kTokenRightParen) {
                Fatal(kResultBadStyleId);
                return RuleResult::kFailed;
            }
            MatchToken(kTokenRightParen);
            // Assigned once the closing parenthesis has been seen, so a malformed id leaves the
            // caller's value as it was.
            id = value;
        }
    }

    if (MatchToken(kTokenColon)) {
        bool named = false;
        uint32_t parentId = 0;
        if (mToken == kTokenIdentifier || mToken == kTokenString) {
            // A parent given as a word must be a known alias and is looked up before the token is
            // consumed. A parent given as a number skips the aliases and goes straight to the
            // manager.
            const auto it = mStyleAliasMap.find(mMatchText);
            if (it == mStyleAliasMap.end()) {
                Fatal(kResultUnknownParent);
                return RuleResult::kFailed;
            }
            parentId = it->second;
            named = true;
            MatchToken(mToken);
        } else if (mToken == kTokenInteger || mToken == kTokenHexInteger) {
            named = MatchInteger(parentId);
        }
        // Copies the whole parent into the style, and the declarations then override single
        // fields. Later changes to the parent do not reach this style. Without a manager any named
        // parent is unknown.
        if (named && (!mpStyleManager || !mpStyleManager->GetStyle(parentId, &style))) {
            Fatal(kResultUnknownParent);
            return RuleResult::kFailed;
        }
    }

    if (mToken != kTokenLeftBrace) {
        // A text that ends within the header fails without a result code of its own.
        if (mToken != kTokenEnd) Fatal(kResultMissingBlock);
        return RuleResult::kFailed;
    }
    MatchToken(kTokenLeftBrace);

    for (;;) {
        // Consuming the brace also reads the first token after the rule, which is how ReadStyles
        // knows whether text is left.
        if (MatchToken(kTokenRightBrace)) return RuleResult::kRead;
        if (mToken == kTokenEnd) {
            Fatal(kResultBadDeclaration);
            return RuleResult::kFailed;
        }
        // Fields written before a declaration failed keep their new values; nothing is rolled
        // back.
        if (!ParseProperty(style)) {
            Warn(kResultBadDeclaration);
            SkipDeclaration();
            Warn(kResultBadDeclaration);
        } else if (!MatchToken(kTokenSemicolon) && mToken != kTokenRightBrace) {
            Warn(kResultBadDeclaration);
            SkipDeclaration();
        }
    }
}

// True means the value was understood, not that the declaration is complete: ReadRule still checks
// that `;` or `}` follows. The semicolon may therefore be left out before the closing brace.
bool TextStyleReader::ParseProperty(TextStyle& style) {
    TextStylePropertyID property;
    if (!MatchSymbol(kProperties, property)) {
        Warn(kResultUnknownProperty);
        return false;
    }
    if (!MatchToken(kTokenColon)) return true;

    switch (property) {
        case kPropertyBackgroundColor:
            return MatchColor(style.mBackgroundColor);
        case kPropertyColor:
            return MatchColor(style.mColor);
        case kPropertyDigitSubstitution:
            return MatchSymbol(kDigitSubstitutions, style.mDigitSubstitution);
        case kPropertyFont:
            return ParseFont(style);
        case kPropertyFontEffect:
            return ParseFontEffect(style);
        case kPropertyFontEmphasisPosition:
            return MatchSymbol(kEmphasisPositions, style.mEmphasisPosition);
        case kPropertyFontEmphasisStyle:
            return MatchSymbol(kEmphasisStyles, style.mEmphasisStyle);
        case kPropertyFontFamily:
            return ParseFontFamilies(style);
        case kPropertyFontPitch:
            return MatchSymbol(kPitches, style.mPitch);
        case kPropertyFontSize:
            return ParseFontSize(style);
        case kPropertyFontSmooth:
            return MatchSymbol(kSmoothing, style.mSmooth);
        case kPropertyFontStretch:
            return MatchLength(style.mStretch, 1.0f);
        case kPropertyFontStyle:
            return MatchSymbol(kStyles, style.mStyle);
        case kPropertyFontVariant:
            return MatchSymbol(kVariants, style.mVariant);
        case kPropertyFontWeight:
            // The number goes first and is stored as written, without a range check. The keywords
            // are tried when no number is there.
            return MatchFloat(style.mWeight) || MatchSymbol(kWeights, style.mWeight);
        case kPropertyLetterSpacing:
            return MatchLength(style.mLetterSpacing, 0.0f);
        case kPropertyLineSpacing:
            return MatchLength(style.mLineSpacing, 0.0f);
        case kPropertyPasswordMode:
            return MatchSymbol(kPasswordModes, style.mPasswordMode);
        case kPropertyTextAlign:
            return MatchSymbol(kHAlignments, style.mHAlignment);
        case kPropertyTextDecoration: {
            // Keywords add to the flags the style already has, including those from the parent,
            // and a zero value clears them. After an inherited underline, `overline` gives both
            // and `none overline` gives just the overline.
            uint32_t bit;
            while (MatchSymbol(kDecorations, bit)) style.mDecorationFlags = bit ? style.mDecorationFlags | bit : 0;
            return true;
        }
        case kPropertyTextJustify:
            return MatchSymbol(kJustifications, style.mJustify);
        case kPropertyTextOverflowMode:
            return MatchSymbol(kOverflows, style.mTextOverflow);
        case kPropertyTextVAlign:
            return MatchSymbol(kVAlignments, style.mVAlignment);
        case kPropertyWordSpacing:
            return MatchLength(style.mWordSpacing, 0.0f);
        case kPropertyWrapOption:
            return MatchSymbol(kWraps, style.mTextWrap);
        case kPropertyWritingMode:
            // Being in the property table, the name is reported as a bad declaration and not as an
            // unknown property.
            return false;  // not supported
    }
    return false;
}

// The leading keywords may come in any order or be absent, but a size and at least one family must
// follow. Weights are taken as keywords here: in `font: 700 14pt Sans` the 700 is read as the
// size, and the declaration fails at the 14.
bool TextStyleReader::ParseFont(TextStyle& style) {
    // Style first, so "normal" sets the style.
    for (;;) {
        if (MatchSymbol(kStyles, style.mStyle) || MatchSymbol(kVariants, style.mVariant) ||
            MatchSymbol(kWeights, style.mWeight))
            continue;
        break;
    }
    return ParseFontSize(style) && ParseFontFamilies(style);
}

// Replaces the whole list, or leaves it alone when no name is there. A name of several words needs
// quotes: unquoted `Times New Roman` stores "Times" and stops, and ReadRule then warns about the
// rest.
bool TextStyleReader::ParseFontFamilies(TextStyle& style) {
    uint32_t count = 0;
    while (mToken == kTokenIdentifier || mToken == kTokenString) {
        if (count < kFamilyNameArrayCapacity) {
            StdC::Strlcpy(style.mFamilyNames[count], mMatchText.c_str(), kFamilyNameCapacity,
                          static_cast<uint32_t>(mMatchText.size()));
            ++count;
        }
        // Names past the fourth are read and dropped.
        Advance();
        if (!MatchToken(kTokenComma)) break;
    }
    if (count == 0) return false;
    // Empties the remaining slots so that the parent's families do not linger behind the new ones.
    for (uint32_t i = count; i < kFamilyNameArrayCapacity; ++i) style.mFamilyNames[i][0] = 0;
    return true;
}

bool TextStyleReader::ParseFontSize(TextStyle& style) {
    float size;
    if (MatchLength(size, 12.0f) || MatchSymbol(kFontSizes, size)) {
        style.mSize = size;
        return true;
    }
    // Relative to the size the style has at this point, from the parent or an earlier declaration:
    // 10 becomes 11.5. The order of declarations therefore matters.
    if (MatchSymbol("larger")) {
        style.mSize *= kFontSizeStep;
        return true;
    }
    if (MatchSymbol("smaller")) {
        style.mSize /= kFontSizeStep;
        return true;
    }
    return false;
}

// Accepts `none`, an id or name, or an effect keyword followed by its values. A quoted string is
// hashed into the effect id after either `effectID` or `effectName`; a plain number is allowed
// after `effectID` alone.
bool TextStyleReader::ParseFontEffect(TextStyle& style) {
    if (MatchSymbol("none")) {
        style.mEffect = 0;
        return true;
    }
    const bool byId = MatchSymbol("effectID");
    if (byId || MatchSymbol("effectName")) {
        if (mToken == kTokenString) {
            style.mEffect = StdC::FNV1(mMatchText.data(), static_cast<uint32_t>(mMatchText.size()));
            Advance();
            return true;
        }
        return byId && MatchInteger(style.mEffect);
    }
    // Every field keeps what was read before a missing one.
    if (!MatchSymbol(kEffects, style.mEffect)) return false;
    // Both offsets are plain numbers. A unit behind one, as in `shadow 1pt 1pt`, is no number or
    // colour and fails the declaration.
    if (!MatchFloat(style.mEffectX) || !MatchFloat(style.mEffectY)) return false;
    if (!MatchColor(style.mEffectBaseColor) || !MatchColor(style.mEffectColor)) return false;
    // Raised and depressed effects need a third colour for the highlight; outline and shadow are
    // complete with two.
    if (style.mEffect == 3 || style.mEffect == 4) return MatchColor(style.mEffectHighlightColor);
    return true;
}

// Reads `#` with 3, 4, 6 or 8 hex digits, or rgb() with three components, into 0xAARRGGBB. The
// colour is written only on success. White space after the `#` leaves no digits to read and makes
// the colour bad.
bool TextStyleReader::MatchColor(uint32_t& color) {
    if (mToken == kTokenHash) {
        // The digits come straight from the text, since as tokens "#fff" would be a word and "#1e0" a number
        // followed by a word.
        mMatchText.clear();
        uint32_t digits = 0;
        while (digits < 8 && Match(ColorHexDigit)) ++digits;
        uint32_t v = 0;
        for (char c : mMatchText) v = v << 4 | HexValue(c);
        // Repeats a digit to fill a byte, so c becomes cc. With four digits the first is the
        // alpha: "#f0c8" gives 0xFF00CC88. With three the alpha is opaque: "#f80" gives
        // 0xFFFF8800.
        auto twice = [](uint32_t d) { return d << 4 | d; };
        switch (digits) {
            case 8:
                color = v;
                break;
            case 6:
                color = 0xFF000000u | v;
                break;
            case 4:
                color = twice(v >> 12) << 24 | twice((v >> 8) & 15) << 16 | twice((v >> 4) & 15) << 8 | twice(v & 15);
                break;
            case 3:
                color = 0xFF000000u | twice(v >> 8) << 16 | twice((v >> 4) & 15) << 8 | twice(v & 15);
                break;
            default:
                Warn(kResultBadColor);
                Advance();
                return false;
        }
        Advance();
        return true;
    }
    if (MatchSymbol("rgb")) {
        float components[3];
        uint32_t n = 0;
        if (MatchToken(kTokenLeftParen)) {
            while (n < 3) {
                float v;
                if (!MatchFloat(v)) break;
                // Each component may be a percentage or a plain number, independently of the
                // others. `rgb(255, 50%, 0)` has 127.5 in the middle and gives 0xFFFF7F00.
                if (MatchToken(kTokenPercent)) v = v * 255.0f / 100.0f;
                components[n++] = v;
                if (!MatchToken(kTokenComma)) break;
            }
            if (n == 3 && MatchToken(kTokenRightParen)) {
                color = PackARGB(0xFF, ColorComponent(components[0]), ColorComponent(components[1]),
                                 ColorComponent(components[2]));
                return true;
            }
        }
        Warn(kResultBadColor);
        return false;
    }
    return false;  // colour names are not supported
}

// A number without a unit counts as points, and the unit may be attached or separate: "1in" gives
// 72, "10mm" about 28.35. An unknown unit stays as the current token after the number was stored,
// so `14em` sets 14 and ReadRule warns. The normalValue argument is what the word "normal" means
// for the property.
bool TextStyleReader::MatchLength(float& value, float normalValue) {
    float v;
    if (MatchFloat(v)) {
        float factor;
        if (MatchSymbol(kUnits, factor)) v *= factor;
        value = v;
        return true;
    }
    if (MatchSymbol("normal")) {
        value = normalValue;
        return true;
    }
    return false;
}

}  // namespace Qel::Text
