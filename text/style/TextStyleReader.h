// Style sheets: a small CSS-like text of rules, each naming a style, optionally with a numeric id and a parent,
// and listing property declarations. The reader builds one TextStyle per rule, stores it in a style manager and
// remembers the rule's name so later rules can start from it. At-rules go to the owner through a callback, and
// every problem is reported through a second one with a result code and a line number.
//
//   @import "fonts" extra;
//   title (2a) : body { font: italic bold 14pt "Three Word Family", Sans; color: #f0c8; }
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "text/TextStyle.h"
#include "text/style/Lexer.h"

namespace Qel::Text {

enum TextStyleToken : int32_t {
    kTokenEnd = 0,
    kTokenError = 1,
    kTokenSpace = 2,
    kTokenIdentifier = 3,
    kTokenInteger = 4,
    kTokenHexInteger = 5,
    kTokenFloat = 6,
    kTokenString = 7,
    kTokenHash = 8,
    kTokenAt = 9,
    kTokenColon = 10,
    kTokenSemicolon = 11,
    kTokenLeftParen = 12,
    kTokenRightParen = 13,
    kTokenLeftBrace = 14,
    kTokenRightBrace = 15,
    kTokenComma = 16,
    kTokenPlus = 17,
    kTokenPercent = 18,
};

// Warnings raise the warning count; a fatal result fails the operation that reports it.
enum TextStyleResultCode : int32_t {
    kResultNone = 0,
    kResultBadCharacter = 0x02600001,        // fatal
    kResultMissingBlock = 0x02600002,        // fatal
    kResultUnterminatedString = 0x02600003,  // fatal
    kResultBadColor = 0x02600004,            // warning
    kResultBadStyleId = 0x02600005,          // fatal
    kResultUnknownParent = 0x02600006,       // fatal
    kResultBadDirective = 0x02600007,        // fatal
    kResultUnknownProperty = 0x02600008,     // warning
    kResultBadDeclaration = 0x02600009,      // warning; fatal when the text ends inside a rule
};

enum TextStylePropertyID : int32_t {
    kPropertyBackgroundColor = 0,
    kPropertyColor,
    kPropertyDigitSubstitution,
    kPropertyFont,
    kPropertyFontEffect,
    kPropertyFontEmphasisPosition,
    kPropertyFontEmphasisStyle,
    kPropertyFontFamily,
    kPropertyFontPitch,
    kPropertyFontSize,
    kPropertyFontSmooth,
    kPropertyFontStretch,
    kPropertyFontStyle,
    kPropertyFontVariant,
    kPropertyFontWeight,
    kPropertyLetterSpacing,
    kPropertyLineSpacing,
    kPropertyPasswordMode,
    kPropertyTextAlign,
    kPropertyTextDecoration,
    kPropertyTextJustify,
    kPropertyTextOverflowMode,
    kPropertyTextVAlign,
    kPropertyWordSpacing,
    kPropertyWrapOption,
    kPropertyWritingMode,
};

// Each size keyword is the next smaller or larger by this factor from "medium" (12 pt).
constexpr float kFontSizeStep = 1.15f;

// ReadStyles keeps rule names of at most 31 characters.
constexpr uint32_t kRuleNameCapacity = 32;

class TextStyleReader : public Lexer::TokenReader<char> {
public:
    // The words of one at-rule, UTF-16 and NUL-terminated, valid only during the call.
    using DirectiveCallback = void (*)(uint32_t wordCount, const char16_t* const* words, void* context);
    using ResultCallback = void (*)(TextStyleResultCode code, int32_t line, void* context);

    explicit TextStyleReader(StyleManager* manager);
    TextStyleReader(StyleManager* manager, const char* text);
    TextStyleReader(StyleManager* manager, const char* begin, const char* end);
    TextStyleReader(const TextStyleReader&) = delete;
    TextStyleReader& operator=(const TextStyleReader&) = delete;

    // Starts over on another text and reads its first token. Callbacks set before this see every result,
    // including one the first token raises.
    void SetInput(const char* text);
    void SetInput(const char* begin, const char* end);

    void SetDirectiveCallback(DirectiveCallback callback, void* context) {
        mpDirectiveCallback = callback;
        mpDirectiveContext = context;
    }
    void SetResultCallback(ResultCallback callback, void* context) {
        mpResultCallback = callback;
        mpResultContext = context;
    }
    DirectiveCallback GetDirectiveCallback(void** context = nullptr) const {
        if (context) *context = mpDirectiveContext;
        return mpDirectiveCallback;
    }
    ResultCallback GetResultCallback(void** context = nullptr) const {
        if (context) *context = mpResultContext;
        return mpResultCallback;
    }
    // Neither is reset by reading.
    TextStyleResultCode GetLastResult() const { return mLastResult; }
    uint32_t GetWarningCount() const { return mWarningCount; }

    TextStyleToken GetToken() const { return mToken; }
    int32_t GetTokenLine() const { return mTokenLine; }
    const String& GetTokenValue() const { return mTokenValue; }

    // Every rule of the text into the manager; false at the first rule that fails (the rules before it stay).
    bool ReadStyles();
    // One rule: at-rules, then header and block. The id is kept when the header gives none.
    bool ReadStyle(char* name, uint32_t nameCapacity, uint32_t& id, TextStyle& style);
    void AddStyleAlias(const char* name, uint32_t id);

    bool ParseProperty(TextStyle& style);
    bool ParseFontFamilies(TextStyle& style);
    bool ParseFontSize(TextStyle& style);
    bool ParseFontEffect(TextStyle& style);
    bool MatchColor(uint32_t& color);
    bool MatchLength(float& value, float normalValue);
    bool MatchFloat(float& value);
    bool MatchInteger(uint32_t& value);
    // Exact, letter case included.
    bool MatchSymbol(const char* word);
    // Any letter case.
    template <typename T, size_t N>
    bool MatchSymbol(const Lexer::IStaticDefinition<char, T> (&table)[N], T& value) {
        if (mToken != kTokenIdentifier || !Lexer::Lookup(table, mMatchText.c_str(), value)) return false;
        Advance();
        return true;
    }
    bool MatchToken(TextStyleToken token);
    bool MatchString(char quote);

    bool Advance();
    bool SkipSpace();
    bool SkipDeclaration();

    void Report(TextStyleResultCode code);
    void Warn(TextStyleResultCode code);
    void Fatal(TextStyleResultCode code);

private:
    enum class RuleResult { kRead, kFailed, kNoRule };
    RuleResult ReadRule(char* name, uint32_t nameCapacity, uint32_t& id, TextStyle& style);
    bool ReadDirective();
    bool ParseFont(TextStyle& style);

    struct StringHash {
        size_t operator()(const String& s) const { return std::hash<std::string_view>()({s.data(), s.size()}); }
    };
    using AliasMap = std::unordered_map<String, uint32_t, StringHash, std::equal_to<String>,
                                        Allocator::StlAllocator<std::pair<const String, uint32_t>>>;

    StyleManager* mpStyleManager = nullptr;
    TextStyleToken mToken = kTokenEnd;
    int32_t mTokenLine = 0;
    const char* mpTokenLineStart = nullptr;
    const char* mpTokenStart = nullptr;
    String mTokenValue;
    AliasMap mStyleAliasMap;
    DirectiveCallback mpDirectiveCallback = nullptr;
    void* mpDirectiveContext = nullptr;
    ResultCallback mpResultCallback = nullptr;
    void* mpResultContext = nullptr;
    TextStyleResultCode mLastResult = kResultNone;
    uint32_t mWarningCount = 0;
};

}  // namespace Qel::Text
