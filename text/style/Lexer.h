// A small kit for hand-written tokenizers: character classes as empty types combined at compile time, a character
// stream with look-ahead, a token reader that gathers matched characters and counts lines, and sorted keyword
// tables with a case-insensitive lookup.
//
// A class test is a constexpr function of the character taken as a signed 8-bit value, so the bytes 0x80-0xFF
// arrive negative and belong to no ASCII class; testing a character costs neither a table nor an allocation.
// Every operation of the stream and the reader checks the end of the text before it looks at a character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "text/TextAllocator.h"

namespace Qel::Text::Lexer {

// ---- Character classes

template <int C>
struct Character {
    static constexpr bool match(int c) { return c == C; }
};

template <int A, int B>
struct Character2 {
    static constexpr bool match(int c) { return c == A || c == B; }
};

template <int Lo, int Hi>
struct Range {
    static constexpr bool match(int c) { return Lo <= c && c <= Hi; }
};

// X is tested first.
template <class X, class Y>
struct Alternative {
    static constexpr bool match(int c) { return X::match(c) || Y::match(c); }
};

// Tab, line feed, vertical tab, form feed, carriage return and space.
struct IsSpace {
    static constexpr bool match(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
};

struct IsAny {
    static constexpr bool match(int) { return true; }
};

struct IsPrint {
    static constexpr bool match(int c) { return c >= 0x20 && c <= 0x7E; }
};

// ---- Expressions: a class marked as matchable; | of two expressions is the alternative of their classes.

template <class T>
struct MatchExpression {
    using Class = T;
    static constexpr bool match(int c) { return T::match(c); }
};

template <class A, class B>
constexpr MatchExpression<Alternative<A, B>> operator|(const MatchExpression<A>&, const MatchExpression<B>&) {
    return {};
}

template <int C>
struct MatchChar : MatchExpression<Character<C>> {};

// C and D take no part in matching; every use passes 0.
template <int A, int B, int C = 0, int D = 0>
struct MatchAnyOf : MatchExpression<Character2<A, B>> {};

template <int Lo, int Hi>
struct MatchRange : MatchExpression<Range<Lo, Hi>> {};

inline constexpr MatchRange<'a', 'z'> LowerCase{};
inline constexpr MatchRange<'A', 'Z'> UpperCase{};
inline constexpr MatchRange<'0', '9'> Digit{};
inline constexpr MatchChar<' '> Space{};
inline constexpr MatchChar<'\n'> Newline{};
inline constexpr MatchChar<'\r'> Return{};
inline constexpr MatchExpression<IsSpace> Whitespace{};
inline constexpr MatchExpression<IsAny> Any{};
inline constexpr MatchExpression<IsPrint> Printable{};

// The value a class test sees: 8-bit characters sign-extended, wider ones as they are.
template <typename Char>
constexpr int MatchValue(Char c) {
    if constexpr (sizeof(Char) == 1)
        return static_cast<signed char>(c);
    else
        return static_cast<int>(c);
}

// ---- Character stream

template <typename Char>
class CharStream {
public:
    CharStream() = default;
    explicit CharStream(const Char* text) { SetInput(text, text ? text + std::char_traits<Char>::length(text) : text); }
    CharStream(const Char* begin, const Char* end) { SetInput(begin, end); }

    // A range that ends before it begins is empty.
    void SetInput(const Char* begin, const Char* end) {
        mpPosition = begin;
        mpEnd = (begin && end > begin) ? end : begin;
    }

    const Char* Position() const { return mpPosition; }
    const Char* End() const { return mpEnd; }
    bool More() const { return mpPosition < mpEnd; }
    bool AtEoF() const { return mpPosition >= mpEnd; }
    size_t Remaining() const { return static_cast<size_t>(mpEnd - mpPosition); }
    // Only valid while More().
    Char Current() const { return *mpPosition; }

    // Never past the end.
    void Advance() {
        if (More()) ++mpPosition;
    }
    void Advance(size_t n) { mpPosition += n < Remaining() ? n : Remaining(); }

    Char Read() { return More() ? *mpPosition++ : Char(0); }
    Char LA(size_t i) const {
        if (i >= Remaining()) return Char(0);
        return mpPosition[i];
    }

private:
    const Char* mpPosition = nullptr;
    const Char* mpEnd = nullptr;
};

// ---- Token reader

template <typename Char, typename Stream = CharStream<Char>>
class TokenReader {
public:
    using String = std::basic_string<Char, std::char_traits<Char>, Allocator::StlAllocator<Char>>;

    TokenReader() = default;
    explicit TokenReader(const Char* text) : mStream(text), mpLineStart(mStream.Position()) {}
    TokenReader(const Char* begin, const Char* end) : mStream(begin, end), mpLineStart(mStream.Position()) {}

    // Starts over on another text: line 1, empty match text.
    void SetInput(const Char* begin, const Char* end) {
        mStream.SetInput(begin, end);
        mpLineStart = mStream.Position();
        mLine = 1;
        mMatchText.clear();
    }

    const Char* Position() const { return mStream.Position(); }
    int32_t Line() const { return mLine; }
    const Char* LineStart() const { return mpLineStart; }
    bool AtEoF() const { return mStream.AtEoF(); }
    Stream& GetStream() { return mStream; }
    const Stream& GetStream() const { return mStream; }

    String& MatchText() { return mMatchText; }
    const String& MatchText() const { return mMatchText; }
    void Append(Char c) { mMatchText.push_back(c); }

    Char Read() { return mStream.Read(); }

    template <class T>
    bool Match(const MatchExpression<T>&) {
        if (!mStream.More() || !T::match(MatchValue(mStream.Current()))) return false;
        Append(mStream.Current());
        mStream.Advance();
        return true;
    }
    bool Match(Char c) {
        if (!mStream.More() || mStream.Current() != c) return false;
        Append(c);
        mStream.Advance();
        return true;
    }
    // True when at least one character matched.
    template <class T>
    bool MatchWhile(const MatchExpression<T>& e) {
        bool any = false;
        while (Match(e)) any = true;
        return any;
    }

    template <class T>
    bool Skip(const MatchExpression<T>&) {
        if (!mStream.More() || !T::match(MatchValue(mStream.Current()))) return false;
        mStream.Advance();
        return true;
    }
    bool Skip(Char c) {
        if (!mStream.More() || mStream.Current() != c) return false;
        mStream.Advance();
        return true;
    }
    bool Skip() {
        if (!mStream.More()) return false;
        mStream.Advance();
        return true;
    }
    // The whole literal or nothing; line breaks inside it are not counted.
    bool Skip(const Char* literal) {
        size_t n = 0;
        for (; literal[n]; ++n)
            if (n >= mStream.Remaining() || mStream.LA(n) != literal[n]) return false;
        mStream.Advance(n);
        return true;
    }

    void LineBreak() {
        mpLineStart = mStream.Position();
        ++mLine;
    }
    // CR, CR LF or LF, counted as one line.
    bool SkipLineBreak() {
        if (Skip(Char('\r'))) {
            Skip(Char('\n'));
        } else if (!Skip(Char('\n'))) {
            return false;
        }
        LineBreak();
        return true;
    }
    bool SkipWS() {
        bool any = false;
        while (SkipLineBreak() || Skip(Whitespace)) any = true;
        return any;
    }
    void SkipToEoL() {
        while (mStream.More() && !SkipLineBreak()) mStream.Advance();
    }
    // True when the literal was found and consumed; false at the end of the text.
    bool SkipUntil(const Char* literal) {
        while (!Skip(literal)) {
            if (!SkipLineBreak() && !Skip()) return false;
        }
        return true;
    }
    // Stops before the first character the expression matches.
    template <class T>
    bool SkipUntil(const MatchExpression<T>&) {
        while (mStream.More()) {
            if (T::match(MatchValue(mStream.Current()))) return true;
            if (!SkipLineBreak()) mStream.Advance();
        }
        return false;
    }

protected:
    Stream mStream;
    const Char* mpLineStart = nullptr;
    int32_t mLine = 1;
    String mMatchText;
};

template <typename Char>
inline constexpr Char kCommentEnd[] = {Char('*'), Char('/'), Char(0)};

// `//` to the end of the line, or `/*` to the next `*/` (or to the end of the text).
template <class Reader>
bool ParseCPPComment(Reader& reader) {
    using Char = std::remove_cvref_t<decltype(*reader.Position())>;
    const auto& stream = reader.GetStream();
    if (stream.LA(0) != Char('/')) return false;
    if (stream.LA(1) == Char('/')) {
        reader.SkipToEoL();
        return true;
    }
    if (stream.LA(1) == Char('*')) {
        reader.Skip();
        reader.Skip();
        reader.SkipUntil(static_cast<const Char*>(kCommentEnd<Char>));
        return true;
    }
    return false;
}

// ---- Keyword tables: constant arrays sorted by lower-case name.

template <typename Char, typename T>
struct IStaticDefinition {
    const Char* mpName;
    T mValue;
};

// Lowered characters compared as signed 8-bit values, the left name's end deciding.
template <typename Char>
constexpr bool KeywordLess(const Char* left, const Char* right) {
    // The C locale's lower case: only A-Z fold.
    auto lower = [](Char c) { return static_cast<signed char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); };
    while (*left && lower(*left) == lower(*right)) {
        ++left;
        ++right;
    }
    return lower(*left) < lower(*right);
}

template <typename Char, typename T>
constexpr bool operator<(const IStaticDefinition<Char, T>& entry, const Char* key) {
    return KeywordLess(entry.mpName, key);
}
template <typename Char, typename T>
constexpr bool operator<(const Char* key, const IStaticDefinition<Char, T>& entry) {
    return KeywordLess(key, entry.mpName);
}

// True only when exactly one entry equals the key regardless of letter case.
template <typename Char, typename T, size_t N>
bool Lookup(const IStaticDefinition<Char, T> (&table)[N], const Char* key, T& value) {
    size_t lo = 0, hi = N;
    while (lo < hi) {  // first entry not less than the key
        const size_t mid = lo + (hi - lo) / 2;
        if (table[mid] < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    size_t end = lo;
    while (end < N && !(key < table[end])) ++end;
    if (end - lo != 1) return false;
    value = table[lo].mValue;
    return true;
}

template <typename Char, typename T, size_t N>
constexpr bool IsSortedTable(const IStaticDefinition<Char, T> (&table)[N]) {
    for (size_t i = 1; i < N; ++i)
        if (!KeywordLess(table[i - 1].mpName, table[i].mpName)) return false;
    return true;
}

}  // namespace Qel::Text::Lexer
