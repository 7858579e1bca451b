/*
 * Turns text of one of three unit widths into another, reading up to a terminating zero or a given
 * length. Overloads with equal widths go to CopyT, a unit-by-unit copy; the mixed ones go to
 * ConvertT, which narrows the size_t lengths to 32 bits and hands the work to StdC::Strlcpy. Both
 * templates treat a null source as empty text and return 0.
 */
#include "io/paths/TextConvert.h"

#include "runtime/stdc/EncodingConvert.h"

namespace Qel {
namespace IO {
namespace Text {
namespace {

inline uint32_t Limit(size_t srcLength) {
    return srcLength == kMeasure || srcLength > 0xFFFFFFFEu ? StdC::kUTF8NoSourceLimit
                                                            : static_cast<uint32_t>(srcLength);
}

// A null destination gets capacity 0 whatever the caller passed, which turns the call into a pure
// measurement.
inline uint32_t Capacity(const void* dst, size_t capacity) {
    if (!dst) return 0;
    return capacity > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(capacity);
}

// Same width: a plain bounded copy; 8-bit text is not validated here.
template <typename T>
int CopyT(T* d, size_t c, const T* s, size_t n) {
    if (!s) {
        if (d && c) d[0] = 0;
        return 0;
    }
    size_t len = 0;
    while ((n == kMeasure || len < n) && s[len]) ++len;
    // c is tested first because c - 1 would wrap for 0. Five source units with c = 4 copy three,
    // put the zero in d[3] and still return 5, so a result of c or more means the text was cut.
    if (d && c) {
        size_t m = len < c - 1 ? len : c - 1;
        for (size_t i = 0; i < m; ++i) d[i] = s[i];
        d[m] = 0;
    }
    return static_cast<int>(len);
}

template <typename D, typename S>
int ConvertT(D* d, size_t c, const S* s, size_t n) {
    if (!s) {
        if (d && c) d[0] = 0;
        return 0;
    }
    return StdC::Strlcpy(d, s, Capacity(d, c), Limit(n));
}

}  // namespace

int Convert(char* d, size_t c, const char* s, size_t n) {
    return CopyT(d, c, s, n);
}
int Convert(char* d, size_t c, const char16_t* s, size_t n) {
    return ConvertT(d, c, s, n);
}
int Convert(char* d, size_t c, const unsigned int* s, size_t n) {
    return ConvertT(d, c, s, n);
}
int Convert(char16_t* d, size_t c, const char* s, size_t n) {
    return ConvertT(d, c, s, n);
}
int Convert(char16_t* d, size_t c, const char16_t* s, size_t n) {
    return CopyT(d, c, s, n);
}
int Convert(char16_t* d, size_t c, const unsigned int* s, size_t n) {
    return ConvertT(d, c, s, n);
}
int Convert(unsigned int* d, size_t c, const char* s, size_t n) {
    return ConvertT(d, c, s, n);
}
int Convert(unsigned int* d, size_t c, const char16_t* s, size_t n) {
    return ConvertT(d, c, s, n);
}
int Convert(unsigned int* d, size_t c, const unsigned int* s, size_t n) {
    return CopyT(d, c, s, n);
}

}  // namespace Text
}  // namespace IO
}  // namespace Qel
