// Conversion between the three text widths: 8-bit text is UTF-8, 16-bit char16_t text UTF-16 and 32-bit
// unsigned int text UTF-32. The conversions are overloads of Strlcpy and Strlcat, so a bounded copy and a
// conversion share one contract: the destination is bounded by its capacity (terminator included) and the result
// is the number of destination units the whole conversion needs (terminator not counted). A null destination or
// a capacity of 0 only measures, so a caller sizes a buffer with one call and fills it with a second.
//
// Characters above U+FFFF become surrogate pairs in 16-bit text and are paired again on the way out. Whatever
// cannot be a character becomes U+FFFD: a lone surrogate, a value above U+10FFFF, and a UTF-8 sequence that is
// complete but carries an overlong form, a surrogate or a value above U+10FFFF. A UTF-8 decoder fails (-1) where
// the bytes themselves are broken: a byte that cannot start a sequence, a missing follow byte, or a sequence cut
// by the terminator or the source limit. Nothing reads past the terminator or the source limit.
//
// All functions are reentrant; the tables are constant.
#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

#include "runtime/stdc/String.h"

namespace Qel::StdC {

inline constexpr uint32_t kUTF8NoSourceLimit = 0xFFFFFFFF;

// The sequence length a lead byte announces (0: the byte cannot start a sequence), the marker bits that
// shift-and-add decoding leaves in a value of each length, and the range of values each length may carry
// (minimum inclusive, maximum exclusive).
extern const uint8_t utf8lengthTable[256];
extern const uint32_t utf8DecodingOffsetTable[5];
extern const uint32_t utf8MinimumValueTable[5];
extern const uint32_t utf8MaximumValueTable[5];

// Converting copies. A unit or sequence is written only when it fits whole and leaves room for the terminator;
// once one does not fit, nothing later is written, but the result still counts everything. The source ends at
// its terminator or after nSourceLimit units. On -1 the destination holds the units converted before the broken
// sequence, terminated.
int32_t Strlcpy(char* pDest, const char16_t* pSource, uint32_t nDestCapacity,
                uint32_t nSourceLimit = kUTF8NoSourceLimit);
int32_t Strlcpy(char* pDest, const unsigned int* pSource, uint32_t nDestCapacity,
                uint32_t nSourceLimit = kUTF8NoSourceLimit);
int32_t Strlcpy(char16_t* pDest, const char* pSource, uint32_t nDestCapacity,
                uint32_t nSourceLimit = kUTF8NoSourceLimit);
int32_t Strlcpy(unsigned int* pDest, const char* pSource, uint32_t nDestCapacity,
                uint32_t nSourceLimit = kUTF8NoSourceLimit);
int32_t Strlcpy(unsigned int* pDest, const char16_t* pSource, uint32_t nDestCapacity,
                uint32_t nSourceLimit = kUTF8NoSourceLimit);
int32_t Strlcpy(char16_t* pDest, const unsigned int* pSource, uint32_t nDestCapacity,
                uint32_t nSourceLimit = kUTF8NoSourceLimit);

// Converting appends: the source is converted after the destination's text (measured within the capacity).
// The result is the destination length + the units the source needs. An append never fails as a whole: a
// broken UTF-8 source is appended and counted up to the broken sequence, and the destination stays terminated.
uint32_t Strlcat(char16_t* pDest, const char* pSource, uint32_t nDestCapacity);
uint32_t Strlcat(unsigned int* pDest, const char* pSource, uint32_t nDestCapacity);
uint32_t Strlcat(char* pDest, const char16_t* pSource, uint32_t nDestCapacity);
uint32_t Strlcat(char* pDest, const unsigned int* pSource, uint32_t nDestCapacity);

// Characters of UTF-8 text: the bytes before the terminator that are not follow bytes.
uint32_t StrlenUTF8Decoded(const char* pText);
// UTF-8 bytes the text needs, exactly as the converting copy writes them (4 for a surrogate pair or a
// supplementary value, 3 for a lone surrogate or an invalid value, which become U+FFFD).
uint32_t StrlenUTF8Encoded(const char16_t* pText);
uint32_t StrlenUTF8Encoded(const unsigned int* pText);
inline uint32_t UTF8Length(const char* pText) {
    return StrlenUTF8Decoded(pText);
}
inline uint32_t UTF8Length(const char16_t* pText) {
    return StrlenUTF8Encoded(pText);
}
inline uint32_t UTF8Length(const unsigned int* pText) {
    return StrlenUTF8Encoded(pText);
}

// True when the nLength bytes are well-formed UTF-8: no overlong form, no surrogate, nothing above U+10FFFF,
// and no sequence cut by the end of the length. Zero bytes count as characters.
bool UTF8Validate(const char* pText, uint32_t nLength);

// Stepping over characters as UTF8ReadChar reads them. Increment stops at a terminator.
const char* UTF8Increment(const char* p, uint32_t n);
char* UTF8Increment(char* p, uint32_t n);
// Decrement never steps before pBegin when one is given; without it the caller must know n characters lie before.
const char* UTF8Decrement(const char* p, uint32_t n, const char* pBegin = nullptr);
char* UTF8Decrement(char* p, uint32_t n, const char* pBegin = nullptr);

// Bytes of the character at p as UTF8ReadChar reads it (1 to 4; 1 for a terminator or a stray byte).
uint32_t UTF8CharSize(const char* p);
// Bytes UTF8WriteChar writes for a unit or value.
uint32_t UTF8CharSize(char16_t c);
uint32_t UTF8CharSize(unsigned int c);

// Decodes the character at p. Malformed input gives U+FFFD; the read never passes a terminator or a byte that
// is not a follow byte. *ppEnd (when given) receives the position after what was read.
unsigned int UTF8ReadChar(const char* p, const char** ppEnd);

// Encodes one character and returns the position after it. A 16-bit unit stands alone, so a surrogate unit is
// written as U+FFFD; so are 32-bit surrogates and values above U+10FFFF.
char* UTF8WriteChar(char* pDest, char16_t c);
char* UTF8WriteChar(char* pDest, unsigned int c);

inline bool UTF8IsFollowByte(uint8_t c) {
    return (c & 0xC0) == 0x80;
}

// Container strings: anything with writable storage through element 0 and room for a terminator after its
// length, data(), length(), resize() and clear().
template <typename S>
concept UTFContainer = requires(S s, const S cs) {
    cs.data();
    { cs.length() } -> std::convertible_to<uint64_t>;
    s.resize(0);
    s.clear();
    s[0];
};

template <typename S>
using UTFContainerUnit = std::remove_cvref_t<decltype(*std::declval<const S&>().data())>;

namespace Internal {

struct Strlcpy1Class {
    // Sizes, resizes once, converts. On broken input the destination is cleared.
    template <UTFContainer D, UTFContainer S>
    static bool Strlcpy1Impl(D& dest, const S& source) {
        using DU = UTFContainerUnit<D>;
        const uint32_t limit = static_cast<uint32_t>(source.length());
        const int32_t n = Strlcpy(static_cast<DU*>(nullptr), source.data(), 0, limit);
        if (n < 0) {
            dest.clear();
            return false;
        }
        dest.resize(static_cast<uint32_t>(n));
        if (n > 0) Strlcpy(&dest[0], source.data(), static_cast<uint32_t>(n) + 1, limit);
        return true;
    }
};

struct Strlcpy3Class {
    template <UTFContainer D, UTFContainer S>
    static D Strlcpy3Impl(const S& source) {
        D dest;
        Strlcpy1Class::Strlcpy1Impl(dest, source);
        return dest;
    }
};

struct Strlcat6Class {
    // Appends 8-bit text; on broken input the destination is left as it was.
    template <UTFContainer D>
    static bool Strlcat6Impl(D& dest, const char* pText, uint32_t nLength) {
        using DU = UTFContainerUnit<D>;
        const uint32_t limit = nLength == kUTF8NoSourceLimit ? Strlen(pText) : nLength;
        const int32_t n = Strlcpy(static_cast<DU*>(nullptr), pText, 0, limit);
        if (n < 0) return false;
        const auto old = dest.length();
        dest.resize(old + static_cast<uint32_t>(n));
        if (n > 0) Strlcpy(&dest[old], pText, static_cast<uint32_t>(n) + 1, limit);
        return true;
    }
};

}  // namespace Internal

template <UTFContainer D, UTFContainer S>
requires(!std::is_same_v<UTFContainerUnit<D>, UTFContainerUnit<S>>) bool Strlcpy(D& dest, const S& source) {
    return Internal::Strlcpy1Class::Strlcpy1Impl(dest, source);
}

template <UTFContainer D, UTFContainer S>
requires(!std::is_same_v<UTFContainerUnit<D>, UTFContainerUnit<S>>) D Strlcpy(const S& source) {
    return Internal::Strlcpy3Class::Strlcpy3Impl<D>(source);
}

template <UTFContainer S, UTFContainer D>
requires(!std::is_same_v<UTFContainerUnit<D>, UTFContainerUnit<S>>) bool ConvertString(const S& source, D& dest) {
    return Strlcpy(dest, source);
}

template <UTFContainer D, UTFContainer S>
requires(!std::is_same_v<UTFContainerUnit<D>, UTFContainerUnit<S>>) D ConvertString(const S& source) {
    return Strlcpy<D>(source);
}

// Appends UTF-8 text (nLength bytes, or up to the terminator) converted to the container's width.
template <UTFContainer D>
bool Strlcat(D& dest, const char* pText, uint32_t nLength = kUTF8NoSourceLimit) {
    return Internal::Strlcat6Class::Strlcat6Impl(dest, pText, nLength);
}

}  // namespace Qel::StdC
