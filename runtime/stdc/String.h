// Zero-terminated string functions in the three text widths: char (bytes, UTF-8), char16_t (UTF-16 units, each
// unit on its own) and unsigned int (UTF-32). Lengths, counts and capacities are unsigned 32-bit numbers of units
// of the string's own width; a capacity includes the terminator.
//
// Bounded copies and appends (Strlcpy, Strlcat) write at most capacity - 1 units and a terminator and return the
// length they tried to produce, so a result at or above the capacity means the text was cut. The overloads that
// convert between widths live in EncodingConvert.h.
//
// Compares order units as unsigned values; the case-insensitive forms fold A-Z only (CharClass.h). The functions
// keep no state and touch only their arguments, so they are reentrant.
#pragma once

#include <cstdint>

#include "runtime/stdc/CharClass.h"

namespace Qel::StdC {

// Declared once per width. C is the character argument type of Strchr/Strrchr: int for 8-bit text (a byte
// matches when its value as a signed 8-bit number equals c, so 0xE9 matches -23), the unit type otherwise.
#define QEL_STDC_STRING_FAMILY(T, C)                                                                        \
    /* Copying and appending. */                                                                            \
    T* Strcpy(T* pDest, const T* pSource);                                                                  \
    /* Writes exactly n units: zero fill after a short source, no terminator after a long one. */           \
    T* Strncpy(T* pDest, const T* pSource, uint32_t n);                                                     \
    /* At most n units; a terminator only when the source ended first; no zero fill. */                     \
    T* StringnCopy(T* pDest, const T* pSource, uint32_t n);                                                 \
    uint32_t Strlcpy(T* pDest, const T* pSource, uint32_t nDestCapacity);                                   \
    T* Strcat(T* pDest, const T* pSource);                                                                  \
    /* Appends at most n units, then always a terminator. */                                                \
    T* Strncat(T* pDest, const T* pSource, uint32_t n);                                                     \
    /* As Strncat, except that n = 0 leaves the destination untouched. */                                   \
    T* StringnCat(T* pDest, const T* pSource, uint32_t n);                                                  \
    /* Returns the destination length (at most the capacity) + the source length. */                        \
    uint32_t Strlcat(T* pDest, const T* pSource, uint32_t nDestCapacity);                                   \
    /* Measuring. */                                                                                        \
    uint32_t Strlen(const T* pString);                                                                      \
    const T* Strend(const T* pString);                                                                      \
    T* Strend(T* pString);                                                                                  \
    /* Comparing: negative, 0 or positive. */                                                               \
    int32_t Strcmp(const T* pString1, const T* pString2);                                                   \
    int32_t Strncmp(const T* pString1, const T* pString2, uint32_t n);                                      \
    int32_t Stricmp(const T* pString1, const T* pString2);                                                  \
    int32_t Strnicmp(const T* pString1, const T* pString2, uint32_t n);                                     \
    /* No locale collation: the same as the plain compares. */                                              \
    int32_t Strcoll(const T* pString1, const T* pString2);                                                  \
    int32_t Strncoll(const T* pString1, const T* pString2, uint32_t n);                                     \
    int32_t Stricoll(const T* pString1, const T* pString2);                                                 \
    int32_t Strnicoll(const T* pString1, const T* pString2, uint32_t n);                                    \
    /* The numeric compares take every pair as equal and leave the sizes and characters unused, so a sort   \
       that calls them keeps the order it had. */                                                           \
    int32_t StrcmpNumeric(const T* pString1, const T* pString2, uint32_t n1, uint32_t n2, T c1, T c2);      \
    int32_t StricmpNumeric(const T* pString1, const T* pString2, uint32_t n1, uint32_t n2, T c1, T c2);     \
    /* Searching. Searching for 0 finds the terminator; an empty pattern finds the string's start. */       \
    const T* Strchr(const T* pString, C c);                                                                 \
    T* Strchr(T* pString, C c);                                                                             \
    const T* Strrchr(const T* pString, C c);                                                                \
    T* Strrchr(T* pString, C c);                                                                            \
    uint32_t Strcspn(const T* pString, const T* pSet);                                                      \
    uint32_t Strspn(const T* pString, const T* pSet);                                                       \
    const T* Strpbrk(const T* pString, const T* pSet);                                                      \
    T* Strpbrk(T* pString, const T* pSet);                                                                  \
    const T* Strstr(const T* pString, const T* pPattern);                                                   \
    T* Strstr(T* pString, const T* pPattern);                                                               \
    const T* Stristr(const T* pString, const T* pPattern);                                                  \
    T* Stristr(T* pString, const T* pPattern);                                                              \
    const T* Strrstr(const T* pString, const T* pPattern);                                                  \
    T* Strrstr(T* pString, const T* pPattern);                                                              \
    const T* Strirstr(const T* pString, const T* pPattern);                                                 \
    T* Strirstr(T* pString, const T* pPattern);                                                             \
    /* Tokenising. Strtok cuts the text in place and keeps its position in *ppContext; Strtok2 leaves the   \
       text alone: pass the previous token back with bFirst false to get the next one. */                   \
    T* Strtok(T* pString, const T* pDelimiters, T** ppContext);                                             \
    const T* Strtok2(const T* pString, const T* pDelimiters, uint32_t* pTokenLength, bool bFirst);          \
    /* Changing in place and duplicating. */                                                                \
    T* Strupr(T* pString);                                                                                  \
    T* Strlwr(T* pString);                                                                                  \
    /* Mixed case: the first letter after the start or after a delimiter is upper-cased, later letters      \
       lower-cased; digits and punctuation do not use up the capital ("1st place" -> "1St Place"). */       \
    T* Strmix(T* pDest, const T* pSource, const T* pDelimiters);                                            \
    T* Strset(T* pString, T c);                                                                             \
    T* Strnset(T* pString, T c, uint32_t n);                                                                \
    T* Strrev(T* pString);                                                                                  \
    uint32_t Strxfrm(T* pDest, const T* pSource, uint32_t n);                                               \
    /* A copy from the global array allocation; null for null or when memory runs out. Free with Strdel. */ \
    T* Strdup(const T* pString);                                                                            \
    void Strdel(T* pString);

QEL_STDC_STRING_FAMILY(char, int)
QEL_STDC_STRING_FAMILY(char16_t, char16_t)
QEL_STDC_STRING_FAMILY(unsigned int, unsigned int)

#undef QEL_STDC_STRING_FAMILY

}  // namespace Qel::StdC
