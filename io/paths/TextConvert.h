// Conversion between UTF-8, UTF-16 and UTF-32 for the I/O library (paths, ini text), over the runtime
// library's converting Strlcpy; same-width forms are plain bounded copies.
//
// Every function follows the bounded-copy rule: it writes at most capacity - 1 units and a terminator (nothing
// when capacity is 0 or the destination is null) and returns the number of destination units the whole
// conversion needs, terminator not counted, or -1 when the source is not valid UTF-8. A character never gets
// split: when its units do not all fit, the copy stops before it. Supplementary characters become surrogate
// pairs in UTF-16; what cannot be a character (a lone surrogate, a value above U+10FFFF) becomes U+FFFD.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Qel {
namespace IO {
namespace Text {

constexpr size_t kMeasure = static_cast<size_t>(-1);  // source length: run to the terminating zero

template <typename T>
inline size_t Length(const T* s) {
    size_t n = 0;
    if (s)
        while (s[n]) ++n;
    return n;
}

int Convert(char* dst, size_t capacity, const char* src, size_t srcLength = kMeasure);
int Convert(char* dst, size_t capacity, const char16_t* src, size_t srcLength = kMeasure);
int Convert(char* dst, size_t capacity, const unsigned int* src, size_t srcLength = kMeasure);
int Convert(char16_t* dst, size_t capacity, const char* src, size_t srcLength = kMeasure);
int Convert(char16_t* dst, size_t capacity, const char16_t* src, size_t srcLength = kMeasure);
int Convert(char16_t* dst, size_t capacity, const unsigned int* src, size_t srcLength = kMeasure);
int Convert(unsigned int* dst, size_t capacity, const char* src, size_t srcLength = kMeasure);
int Convert(unsigned int* dst, size_t capacity, const char16_t* src, size_t srcLength = kMeasure);
int Convert(unsigned int* dst, size_t capacity, const unsigned int* src, size_t srcLength = kMeasure);

// Folds A-Z to a-z and leaves every other unit as it is (the C locale's tolower).
template <typename T>
inline T ToLowerAscii(T c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<T>(c + ('a' - 'A')) : c;
}

}  // namespace Text
}  // namespace IO
}  // namespace Qel
