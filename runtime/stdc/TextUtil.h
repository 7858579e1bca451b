// Small text tools: natural-order compares, wildcard matching, line splitting, delimited fields with quotes,
// tokens split by a delimiter or by runs of a separator, bytes to and from hexadecimal text, and a Boyer-Moore
// search over caller-provided tables. Each works in the text widths of String.h unless noted. Lengths and
// capacities are unsigned 32-bit unit counts, except in the Boyer-Moore functions (8-bit only, signed 32-bit).
// Nothing keeps state between calls.
#pragma once

#include <cstdint>

#include "runtime/stdc/CharClass.h"

namespace Qel::StdC {

// Natural order: where the texts first differ inside digit runs, the runs compare by numeric value ("file9" <
// "file10"); runs of equal value ("01" and "1") compare equal and the compare goes on after them. Otherwise
// units compare as in Strcmp, and a digit sorts above anything else, the terminator included ("abc" < "abc1").
int32_t StrcmpAlnum(const char* pString1, const char* pString2);
int32_t StrcmpAlnum(const char16_t* pString1, const char16_t* pString2);
// As StrcmpAlnum with every unit lowered through Tolower.
int32_t StricmpAlnum(const char* pString1, const char* pString2);
int32_t StricmpAlnum(const char16_t* pString1, const char16_t* pString2);

namespace Internal {
template <bool kFold, typename T>
inline bool SameUnit(T a, T b) {
    if constexpr (kFold) {
        return Tolower(a) == Tolower(b);
    } else {
        return a == b;
    }
}

// '*' matches any run of units, '?' any one unit, anything else itself; there is no escape. A '*' that ends the
// pattern matches whatever is left; once the text is used up, only an empty rest of the pattern or that final
// '*' matches. Matching returns to the latest '*' and lets it take one more unit, which visits the same answers
// as trying every split recursively but in O(text x pattern) steps and constant stack.
template <bool kFold, typename T>
bool MatchPatternImpl(const T* t, const T* p) {
    const T* starPattern = nullptr;
    const T* starText = nullptr;
    for (;;) {
        if (p[0] == T('*') && p[1] == 0) return true;
        if (!*t) {
            if (!*p) return true;
        } else if (*p == T('*')) {
            starPattern = p;
            starText = t;
            ++p;
            continue;
        } else if (*p && (*p == T('?') || SameUnit<kFold>(*p, *t))) {
            ++t;
            ++p;
            continue;
        }
        // Mismatch: the latest '*' takes one more unit, if the text has one.
        if (!starPattern || !*starText) return false;
        t = ++starText;
        p = starPattern;
    }
}
}  // namespace Internal

// True when the whole text matches the pattern (see MatchPatternImpl for the rules).
template <typename T>
bool MatchPattern(const T* pText, const T* pPattern) {
    return Internal::MatchPatternImpl<false>(pText, pPattern);
}

// MatchPattern; without bCaseSensitive, A-Z match either case (units outside A-Z only themselves).
bool WildcardMatch(const char* pText, const char* pPattern, bool bCaseSensitive);
bool WildcardMatch(const char16_t* pText, const char16_t* pPattern, bool bCaseSensitive);
bool WildcardMatch(const unsigned int* pText, const unsigned int* pPattern, bool bCaseSensitive);

// The end of the line that starts at p (its CR, its LF, or pEnd). *ppNextLine (when given) receives the start of
// the next line: past the break, where CR LF and LF CR count as one break and CR CR or LF LF as two.
const char* GetTextLine(const char* p, const char* pEnd, const char** ppNextLine);
const char16_t* GetTextLine(const char16_t* p, const char16_t* pEnd, const char16_t** ppNextLine);
const unsigned int* GetTextLine(const unsigned int* p, const unsigned int* pEnd, const unsigned int** ppNextLine);

// Finds the next field of [pStart, pEnd) ended by the delimiter (with ' ', by a blank or a tab). Leading blanks
// are skipped; delimiters inside double quotes do not end the field; one pair of enclosing quotes is removed; a
// field closed by a delimiter other than ' ' loses its trailing blanks. *ppNewText (when given) receives the
// delimiter that closed the field or pEnd; the next field starts one unit after it. False when only blanks are
// left.
bool ParseDelimitedText(const char* pStart, const char* pEnd, char delimiter, const char** ppTokenStart,
                        const char** ppTokenEnd, const char** ppNewText);
bool ParseDelimitedText(const char16_t* pStart, const char16_t* pEnd, char16_t delimiter, const char16_t** ppTokenStart,
                        const char16_t** ppTokenEnd, const char16_t** ppNewText);
bool ParseDelimitedText(const unsigned int* pStart, const unsigned int* pEnd, unsigned int delimiter,
                        const unsigned int** ppTokenStart, const unsigned int** ppTokenEnd,
                        const unsigned int** ppNewText);

// Two upper-case hexadecimal digits per byte, high nibble first, and a terminator: 2 * nCount + 1 units.
void ConvertBinaryDataToASCIIArray(const void* pData, uint32_t nCount, char* pText);
void ConvertBinaryDataToASCIIArray(const void* pData, uint32_t nCount, char16_t* pText);
void ConvertBinaryDataToASCIIArray(const void* pData, uint32_t nCount, unsigned int* pText);

// nDigitCount digits (either case) make nDigitCount / 2 bytes. Every invalid digit counts as 0 and makes the
// result false, as does an odd count (the last digit has no partner and is not used).
bool ConvertASCIIArrayToBinaryData(const char* pText, uint32_t nDigitCount, void* pData);
bool ConvertASCIIArrayToBinaryData(const char16_t* pText, uint32_t nDigitCount, void* pData);
bool ConvertASCIIArrayToBinaryData(const unsigned int* pText, uint32_t nDigitCount, void* pData);

// Takes units of pText up to and including the delimiter (not copied), at most nLength units and never past a
// terminator; each unit taken advances *ppText (when given) by one. The token buffer keeps the first
// nTokenCapacity - 1 units, terminated. False only for a null or empty text; an empty token is possible.
bool SplitTokenDelimited(const char* pText, uint32_t nLength, char delimiter, char* pToken, uint32_t nTokenCapacity,
                         const char** ppText);
bool SplitTokenDelimited(const char16_t* pText, uint32_t nLength, char16_t delimiter, char16_t* pToken,
                         uint32_t nTokenCapacity, const char16_t** ppText);
bool SplitTokenDelimited(const unsigned int* pText, uint32_t nLength, unsigned int delimiter, unsigned int* pToken,
                         uint32_t nTokenCapacity, const unsigned int** ppText);

// Takes separators, one token and the run of separators after it, so *ppText (when given) ends at the next
// token. True when a token was found.
bool SplitTokenSeparated(const char* pText, uint32_t nLength, char separator, char* pToken, uint32_t nTokenCapacity,
                         const char** ppText);
bool SplitTokenSeparated(const char16_t* pText, uint32_t nLength, char16_t separator, char16_t* pToken,
                         uint32_t nTokenCapacity, const char16_t** ppText);
bool SplitTokenSeparated(const unsigned int* pText, uint32_t nLength, unsigned int separator, unsigned int* pToken,
                         uint32_t nTokenCapacity, const unsigned int** ppText);

// Boyer-Moore search (turbo variant) over bytes. The caller provides the tables, so repeated searches allocate
// nothing: good-suffix and suffix tables of nPatternLength entries, a bad-character table of nAlphabetSize
// entries, at least 256. The search fills the tables and returns the first match position, or -1 when the
// pattern does not occur (or the pattern is empty or the bad-character table too small).
void BoyerMooreBadCharacterCalc(const char* pPattern, int32_t nPatternLength, int32_t* pBadCharTable,
                                int32_t nAlphabetSize);
void BoyerMooreGoodSuffixCalc(const char* pPattern, int32_t nPatternLength, int32_t* pGoodSuffixTable,
                              int32_t* pSuffixTable);
int32_t BoyerMooreSearch(const char* pPattern, int32_t nPatternLength, const char* pText, int32_t nTextLength,
                         int32_t* pGoodSuffixTable, int32_t* pSuffixTable, int32_t* pBadCharTable,
                         int32_t nAlphabetSize);

}  // namespace Qel::StdC
