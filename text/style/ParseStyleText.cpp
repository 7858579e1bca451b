/*
 * Turns style text into TextStyle values, one named block in braces at a time. Input is cut into
 * lines, a header line yields the name, id and optional parent, and each line after it is split
 * into key and value pairs that overwrite fields of a working style. That style starts from the
 * parent's values when the lookup supplies them, so a property that is missing or has an unknown
 * keyword keeps what was inherited. Text that is too long for a fixed buffer is cut, not rejected.
 */
#include "text/style/ParseStyleText.h"

#include <cstdio>
#include <cstring>

#include "runtime/stdc/NumberText.h"

namespace Qel::Text {

namespace {

// The longest text a work buffer holds, with one byte left for the terminator.
constexpr size_t kLimit = kStyleTextBufferSize - 1;

// The C locale's white space.
bool IsSpaceChar(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Copies at most max characters of [begin, begin + length) and terminates.
void CopyCut(char* dest, const char* begin, size_t length, size_t max) {
    // The destination needs max + 1 bytes, because the terminator goes after the copied
    // characters.
    const size_t n = length < max ? length : max;
    std::memcpy(dest, begin, n);
    dest[n] = 0;
}

struct Keyword {
    const char* mpName;
    int32_t mValue;
};

// Exact match, letter case included.
template <size_t N>
bool SetKeyword(const Keyword (&table)[N], const char* value, int32_t& field) {
    // An unknown word leaves the field alone, so the inherited or default value survives a
    // misspelled keyword.
    for (const Keyword& k : table) {
        if (std::strcmp(k.mpName, value) == 0) {
            field = k.mValue;
            return true;
        }
    }
    return false;
}

constexpr Keyword kStyles[] = {{"normal", 0}, {"italic", 2}, {"oblique", 1}};
constexpr Keyword kVariants[] = {{"normal", 0}, {"small-caps", 1}};
// Unlike the style sheets, "fixed" is 1 here.
constexpr Keyword kPitches[] = {{"variable", 0}, {"fixed", 1}};
constexpr Keyword kSmoothing[] = {{"auto", 0}, {"never", 0}, {"always", 1}};
constexpr Keyword kHAlignments[] = {{"left", 0}, {"center", 1}, {"right", 2}, {"justify", 3}};
constexpr Keyword kVAlignments[] = {{"top", 0}, {"middle", 1}, {"bottom", 2}};
constexpr Keyword kJustifications[] = {{"inter-word", 0}, {"inter-ideograph", 1}, {"distribute", 2},
                                       {"newspaper", 3},  {"inter-cluster", 4},   {"kashida", 5}};
constexpr Keyword kWraps[] = {{"wrap", 1}, {"no-wrap", 0}, {"soft-wrap", 2}, {"hard-wrap", 3}, {"emergency", 4}};
constexpr Keyword kOverflows[] = {{"none", 0}, {"clip", 1}, {"ellipsis", 2}};
constexpr Keyword kEmphasisStyles[] = {{"none", 0}, {"accent", 1}, {"dot", 2}, {"circle", 3}, {"disc", 4}};
constexpr Keyword kEmphasisPositions[] = {{"before", 0}, {"after", 1}};
constexpr Keyword kDigitSubstitutions[] = {
    {"none", 0}, {"context", 1}, {"western", 2}, {"national", 3}, {"traditional", 4}};
constexpr Keyword kPasswordModes[] = {{"none", 0}, {"password", 1}};

float Number(const char* value) {
    return static_cast<float>(StdC::Atof(value));
}

// Hexadecimal after an optional '#'; the alpha is always opaque.
uint32_t Color(const char* value) {
    if (*value == '#') ++value;
    // The OR replaces whatever alpha the digits gave: "#ff8000" becomes 0xFFFF8000, and "80ff8000"
    // gives the same colour.
    return StdC::StrtoU32(value, nullptr, 16) | 0xFF000000u;
}

// Calls piece() for every comma-separated piece of the value, stripped of white space.
template <typename F>
void ForEachPiece(const char* value, F piece) {
    // An empty value still produces one call, with an empty piece. The callback gets a private
    // buffer it may edit, and returns false to stop early.
    for (;;) {
        const char* comma = std::strchr(value, ',');
        char buffer[kStyleTextBufferSize];
        CopyCut(buffer, value, comma ? static_cast<size_t>(comma - value) : std::strlen(value), kLimit);
        Parse::StripSpace(buffer);
        if (!piece(buffer)) return;
        if (!comma) return;
        value = comma + 1;
    }
}

void ApplyProperty(const char* key, const char* value, TextStyle& style) {
    auto is = [key](const char* name) { return std::strcmp(key, name) == 0; };
    if (is("font-family")) {
        // Slots after the last piece keep what they had.
        uint32_t slot = 0;
        // Blank pieces take no slot, so `Arial,,"Noto Sans"` fills slots 0 and 1. Space is
        // stripped before the quotes, since a quote is only recognised as the first or last
        // character.
        ForEachPiece(value, [&](char* piece) {
            Parse::StripQuotes(piece);
            if (piece[0]) {
                Parse::Strncpy8ToChar(style.mFamilyNames[slot], piece, kMaxFamilyNameSize);
                // A name of kMaxFamilyNameSize characters or more fills the whole copy and leaves
                // no terminator, so it is written here.
                style.mFamilyNames[slot][kMaxFamilyNameSize] = 0;
                ++slot;
            }
            // Stops the walk once the slots are full; another piece would be written past the
            // array.
            return slot < kFamilyNameArrayCapacity;
        });
    } else if (is("font-size")) {
        style.mSize = Number(value);
    } else if (is("font-style")) {
        SetKeyword(kStyles, value, style.mStyle);
    } else if (is("font-weight")) {
        if (!std::strcmp(value, "normal"))
            style.mWeight = 400.0f;
        else if (!std::strcmp(value, "bold"))
            style.mWeight = 700.0f;
        else
            style.mWeight = Number(value);
    } else if (is("font-variant")) {
        SetKeyword(kVariants, value, style.mVariant);
    } else if (is("font-pitch")) {
        SetKeyword(kPitches, value, style.mPitch);
    } else if (is("font-smooth")) {
        SetKeyword(kSmoothing, value, style.mSmooth);
    } else if (is("color")) {
        style.mColor = Color(value);
    } else if (is("background-color")) {
        style.mBackgroundColor = Color(value);
    } else if (is("text-decoration")) {
        // Clearing first makes the list replace inherited decorations instead of adding to them. A
        // word such as "none" matches nothing below and so leaves the flags at 0.
        style.mDecorationFlags = 0;
        ForEachPiece(value, [&](char* piece) {
            if (!std::strcmp(piece, "underline"))
                style.mDecorationFlags |= kDFUnderline;
            else if (!std::strcmp(piece, "line-through"))
                style.mDecorationFlags |= kDFLineThrough;
            else if (!std::strcmp(piece, "overline"))
                style.mDecorationFlags |= kDFOverline;
            return true;
        });
    } else if (is("writing-mode")) {
        style.mWritingMode = 0;
        style.mWritingOrientation = 0;
    } else if (is("text-align")) {
        SetKeyword(kHAlignments, value, style.mHAlignment);
    } else if (is("text-valign")) {
        SetKeyword(kVAlignments, value, style.mVAlignment);
    } else if (is("text-justify")) {
        SetKeyword(kJustifications, value, style.mJustify);
    } else if (is("wrap-option")) {
        SetKeyword(kWraps, value, style.mTextWrap);
    } else if (is("text-overflow-mode")) {
        SetKeyword(kOverflows, value, style.mTextOverflow);
    } else if (is("font-emphasize-style")) {
        SetKeyword(kEmphasisStyles, value, style.mEmphasisStyle);
    } else if (is("font-emphasize-position")) {
        SetKeyword(kEmphasisPositions, value, style.mEmphasisPosition);
    } else if (is("digit-substitution")) {
        SetKeyword(kDigitSubstitutions, value, style.mDigitSubstitution);
    } else if (is("password-mode")) {
        SetKeyword(kPasswordModes, value, style.mPasswordMode);
    } else if (is("font-stretch")) {
        style.mStretch = Number(value);
    } else if (is("text-letterspacing")) {
        style.mLetterSpacing = Number(value);
    } else if (is("text-wordspacing")) {
        style.mWordSpacing = Number(value);
    } else if (is("text-linespacing")) {
        style.mLineSpacing = Number(value);
    }
}

}  // namespace

namespace Parse {

bool GetStyle(uint32_t id, const uint32_t* ids, const TextStyle* styles, uint32_t count, const StyleManager* manager,
              TextStyle& style) {
    // The caller's arrays are searched before the manager, so a local style hides a managed one
    // with the same id. Among duplicate ids the first entry wins. If either array is null the
    // search goes straight to the manager.
    for (uint32_t i = 0; ids && styles && i < count; ++i) {
        if (ids[i] == id) {
            style = styles[i];
            return true;
        }
    }
    return manager && manager->GetStyle(id, &style);
}

bool GetTextLine(const char*& text, char* line) {
    line[0] = 0;
    if (!text) return false;
    const char* p = text;
    size_t n = 0;
    // Characters beyond the limit are still consumed, so the tail of an overlong line is not
    // mistaken for the next line.
    for (; *p && *p != '\n' && *p != '\r'; ++p)
        if (n < kLimit) line[n++] = *p;
    line[n] = 0;
    while (*p == '\n' || *p == '\r') ++p;
    text = p;
    // An empty line counts as success while text remains, as when the text opens with a line
    // break. Only the end of the text with nothing read gives false.
    return n > 0 || *p;
}

bool IsUsableLine(const char* line) {
    // Only a comment at the very start is noticed, so the caller strips leading space first.
    return line[0] && !(line[0] == '/' && line[1] == '/');
}

bool StripSpace(char* text) {
    const char* begin = text;
    while (IsSpaceChar(*begin)) ++begin;
    size_t n = std::strlen(begin);
    while (n > 0 && IsSpaceChar(begin[n - 1])) --n;
    std::memmove(text, begin, n);  // the ranges may overlap
    text[n] = 0;
    return n > 0;
}

bool StripQuotes(char* text) {
    size_t n = std::strlen(text);
    // The closing quote goes first, so a lone quote mark becomes an empty string and the test
    // below then sees only the terminator. Each end is handled independently and loses at most one
    // quote.
    if (n > 0 && text[n - 1] == '"') text[--n] = 0;
    // The n bytes moved are the n - 1 remaining characters plus the terminator.
    if (text[0] == '"') std::memmove(text, text + 1, n--);
    return n > 0;
}

bool GetProperty(const char*& text, char* name, char* value) {
    const char* colon = std::strchr(text, ':');
    // Ends the caller's loop: after "color: #fff;" the rest has no colon. The position, name and
    // value are untouched in that case.
    if (!colon) return false;
    CopyCut(name, text, static_cast<size_t>(colon - text), kLimit);
    const char* v = colon + 1;
    if (const char* semicolon = std::strchr(v, ';')) {
        CopyCut(value, v, static_cast<size_t>(semicolon - v), kLimit - 1);
        text = semicolon + 1;
    } else {
        const size_t n = std::strlen(v);
        CopyCut(value, v, n, kLimit);
        // Leaves the position on the terminator, so the next call finds no colon and returns
        // false.
        text = v + n;
    }
    StripSpace(name);
    StripSpace(value);
    return true;
}

bool GetNameAndId(const char* text, char* name, uint32_t& id) {
    const char* paren = std::strchr(text, '(');
    CopyCut(name, text, paren ? static_cast<size_t>(paren - text) : std::strlen(text), kLimit);
    StripSpace(name);
    // The number in parentheses is hexadecimal: "Title (1A)" gives the name "Title" and id 0x1A.
    // Without parentheses the id is 0, which here means not given.
    id = paren ? StdC::StrtoU32(paren + 1, nullptr, 16) : 0;
    // At least one of the two must be present; the missing one is derived from the other. "(1A)"
    // is named "0x0000001a", while "Title" takes its id from GetStyleId.
    if (!name[0] && id == 0) return false;
    if (!name[0])
        std::snprintf(name, kStyleTextBufferSize, "0x%08x", id);
    else if (id == 0)
        id = GetStyleId(name);
    return true;
}

char16_t* Strncpy8ToChar(char16_t* dest, const char* source, size_t n) {
    size_t i = 0;
    // Widening through unsigned char keeps bytes from 0x80 up positive, so 0xE9 becomes 0x00E9 and
    // not 0xFFE9. The rest of dest is zero-filled, but a source of n or more characters leaves no
    // terminator.
    for (; i < n && source[i]; ++i) dest[i] = static_cast<unsigned char>(source[i]);
    for (; i < n; ++i) dest[i] = 0;
    return dest;
}

}  // namespace Parse

bool GetStyleCallback(uint32_t id, TextStyle& style, void* context) {
    // The context must point to a StyleCallbackContext; a null one simply finds nothing.
    const auto* c = static_cast<const StyleCallbackContext*>(context);
    return c && Parse::GetStyle(id, c->mpIds, c->mpStyles, c->mCount, c->mpStyleManager, style);
}

// Reads up to the end of the next complete block and leaves the text position behind it, so
// repeated calls walk through all blocks. The name buffer must hold kStyleTextBufferSize bytes.
// Name and id are written at the header, result only at the closing brace, so a false return may
// have changed the first two.
bool ParseStyleText(const char*& text, char* name, uint32_t& id, TextStyle& result, StyleLookupFunction lookup,
                    void* lookupContext, StyleDirectiveFunction directive, void* directiveContext) {
    TextStyle style;
    bool inside = false;
    char line[kStyleTextBufferSize];
    while (Parse::GetTextLine(text, line)) {
        Parse::StripSpace(line);
        // Directives are recognised inside a block as well as between blocks, and are dropped when
        // no callback was given.
        if (line[0] == '@') {
            if (directive) directive(line + 1, directiveContext);
            continue;
        }
        if (!Parse::IsUsableLine(line)) continue;

        if (!inside) {
            char* brace = std::strchr(line, '{');
            if (!brace) continue;
            *brace = 0;
            // The brace was cut off first, so only a colon in the header itself introduces a
            // parent. For "Title(1A): Base {" the parent text is " Base" and the remaining line
            // "Title(1A)".
            if (char* colon = std::strchr(line, ':')) {
                *colon = 0;
                char parent[kStyleTextBufferSize];
                uint32_t parentId;
                // The lookup's answer is not checked, so an unknown parent does not reject the
                // block. This runs before any property is applied, because the lookup may
                // overwrite the whole style.
                if (Parse::GetNameAndId(colon + 1, parent, parentId) && lookup) lookup(parentId, style, lookupContext);
            }
            inside = Parse::GetNameAndId(line, name, id);
            continue;
        }

        // A closing brace counts only as the first character of a line; anything after it on that
        // line is dropped.
        if (line[0] == '}') {
            result = style;
            return true;
        }
        const char* p = line;
        char key[kStyleTextBufferSize];
        char value[kStyleTextBufferSize];
        while (Parse::GetProperty(p, key, value)) ApplyProperty(key, value, style);
    }
    return false;
}

uint32_t ParseStyleText(const char* text, char (*names)[kStyleTextNameSlotSize], uint32_t* ids, TextStyle* styles,
                        uint32_t capacity, const StyleManager* manager) {
    // Without both arrays there is nowhere to store a style, so nothing is stored and the result
    // is 0.
    if (!ids || !styles) capacity = 0;
    StyleCallbackContext context{manager, ids, styles, 0};
    char name[kStyleTextBufferSize];
    for (uint32_t i = 0; i < capacity; ++i) {
        // Returns the number of finished styles. The entry at that index may already hold the id
        // of a block that was never closed.
        if (!ParseStyleText(text, name, ids[i], styles[i], GetStyleCallback, &context, nullptr, nullptr)) return i;
        if (names) CopyCut(names[i], name, std::strlen(name), kStyleTextNameSlotSize - 1);
        // Raised only after the entry is complete, so a later block can inherit from an earlier
        // one in the same text, but not from itself or from entries not yet filled.
        context.mCount = i + 1;
    }
    uint32_t id;
    TextStyle scratch;
    while (ParseStyleText(text, name, id, scratch, GetStyleCallback, &context, nullptr, nullptr)) {
    }
    return capacity;
}

}  // namespace Qel::Text
