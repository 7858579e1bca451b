#include "runtime/stdc/NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "runtime/stdc/DecimalDigits.h"

namespace Qel::StdC {
namespace {

// Character tests of the number readers. Code 0xA0 is white space in every width, as in the library's class table.
template <typename C>
inline bool IsSpaceUnit(C c) {
    auto u = static_cast<uint32_t>(static_cast<std::make_unsigned_t<C>>(c));
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0xA0;
}

template <typename C>
inline uint32_t Unit(C c) {
    return static_cast<uint32_t>(static_cast<std::make_unsigned_t<C>>(c));
}

// Digit value of a unit in bases up to 36, or 99 for a non-digit.
inline uint32_t DigitValue(uint32_t u) {
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'z') return u - 'a' + 10;
    if (u >= 'A' && u <= 'Z') return u - 'A' + 10;
    return 99;
}

template <typename C>
C* X64toaCommon(uint64_t magnitude, C* buffer, uint64_t base, bool negative) {
    C* p = buffer;
    if (negative) *p++ = C('-');
    C* first = p;
    do {
        uint64_t digit = magnitude % base;
        magnitude /= base;
        *p++ = static_cast<C>(digit < 10 ? '0' + digit : 'a' + digit - 10);
    } while (magnitude != 0);
    *p = C(0);
    for (C* q = p - 1; first < q; ++first, --q) {
        C t = *first;
        *first = *q;
        *q = t;
    }
    return buffer;
}

// The shared reading of every text-to-integer form: the 64-bit magnitude, its sign, whether it overflowed 64 bits
// and whether any digit was read. The forms saturate at the limits of their own type.
template <typename C>
uint64_t StrtoU64Common(const C* text, C** end, int base, bool* negative, bool* overflow, bool* any) {
    const C* start = text;
    const C* p = text;
    *negative = false;
    *overflow = false;
    *any = false;
    while (IsSpaceUnit(*p)) ++p;
    if (*p == C('+') || *p == C('-')) {
        *negative = (*p == C('-'));
        ++p;
    }
    if (base < 0 || base == 1 || base > 36) {
        if (end) *end = const_cast<C*>(start);
        return 0;
    }
    if (base == 0) {
        if (p[0] == C('0') && (p[1] == C('x') || p[1] == C('X')))
            base = 16;
        else if (p[0] == C('0'))
            base = 8;
        else
            base = 10;
    }
    if (base == 16 && p[0] == C('0') && (p[1] == C('x') || p[1] == C('X'))) p += 2;
    const uint64_t b = static_cast<uint64_t>(base);
    const uint64_t limit = UINT64_MAX / b;
    const uint64_t limitDigit = UINT64_MAX % b;
    uint64_t value = 0;
    for (;; ++p) {
        uint32_t d = DigitValue(Unit(*p));
        if (d >= b) break;
        *any = true;
        if (value > limit || (value == limit && d > limitDigit)) {
            *overflow = true;
            continue;
        }
        value = value * b + d;
    }
    if (end) *end = const_cast<C*>(*any ? p : start);
    return *any ? value : 0;
}

// Signed conversions: saturate at [minimum, maximum] of the target type.
template <typename C>
int64_t StrtoSigned(const C* text, C** end, int base, int64_t minimum, int64_t maximum) {
    bool negative, overflow, any;
    uint64_t v = StrtoU64Common(text, end, base, &negative, &overflow, &any);
    if (!any) return 0;
    const uint64_t maxMagnitude = negative ? uint64_t(0) - static_cast<uint64_t>(minimum) : uint64_t(maximum);
    if (overflow || v > maxMagnitude) {
        errno = ERANGE;
        return negative ? minimum : maximum;
    }
    return negative ? static_cast<int64_t>(uint64_t(0) - v) : static_cast<int64_t>(v);
}

// Unsigned conversions: a '-' negates modulo the type's range ("-1" is the maximum), like the C library's.
template <typename C>
uint64_t StrtoUnsigned(const C* text, C** end, int base, uint64_t maximum) {
    bool negative, overflow, any;
    uint64_t v = StrtoU64Common(text, end, base, &negative, &overflow, &any);
    if (!any) return 0;
    if (overflow || v > maximum) {
        errno = ERANGE;
        return maximum;
    }
    return negative ? ((uint64_t(0) - v) & maximum) : v;
}

constexpr int kStageSize = 320;  // integer digits of the largest double (309) and a spare

// Shared by EcvtBuf (fixed = false: count significant digits) and FcvtBuf (fixed = true: count fraction digits).
// The digits are those of the exact binary value, rounded once with ties to even: the float-assisted digit loop
// (repeated division and multiplication by ten with an added 0.01) gives wrong digits past the 15th and cannot
// stage integers of 1e62 and more, so printf would differ from the C library's for ordinary values.
char* ConvertDigits(double value, int32_t count, int32_t* decimalPosition, int32_t* negative, char* buffer,
                    bool fixed) {
    *decimalPosition = 0;
    if (!std::isfinite(value)) {
        std::memcpy(buffer, std::isnan(value) ? "NAN" : "INF", 4);
        return buffer;
    }
    if (fixed)
        DecimalDigits::Fixed(value, count, buffer, decimalPosition);
    else
        DecimalDigits::Significant(value, count, buffer, decimalPosition);
    *negative = value < 0 ? 1 : 0;
    return buffer;
}

template <typename C>
C* WidenDigits(const char* source, C* buffer) {
    C* p = buffer;
    while (*source) *p++ = static_cast<C>(static_cast<unsigned char>(*source++));
    *p = C(0);
    return buffer;
}

template <typename C>
size_t Length(const C* text) {
    size_t n = 0;
    while (text[n]) ++n;
    return n;
}

// Writes value into buffer of capacity units; null (with a terminated prefix) when it does not fit.
template <typename C>
C* FtoaEnglishT(double value, C* buffer, int32_t capacity, int32_t precision, bool exponentAllowed) {
    if (capacity <= 0) return nullptr;
    if (precision < 0) precision = 0;
    if (!std::isfinite(value)) {
        const char* word = std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
        const int32_t n = static_cast<int32_t>(std::strlen(word));
        if (n >= capacity) {
            for (int32_t i = 0; i < capacity - 1; ++i) buffer[i] = static_cast<C>(word[i]);
            buffer[capacity - 1 > 0 ? capacity - 1 : 0] = C(0);
            return nullptr;
        }
        for (int32_t i = 0; i <= n; ++i) buffer[i] = static_cast<C>(word[i]);
        return buffer;
    }
    if (exponentAllowed) {
        int32_t x = value == 0 ? 0 : static_cast<int32_t>(std::floor(std::log10(std::fabs(value))));
        if (x >= precision || x < -4) {
            int32_t ax = x < 0 ? -x : x;
            int32_t d = ax >= 100 ? 3 : (ax >= 10 ? 2 : 1);
            // Scale in two steps so that 10^-x does not overflow for the smallest magnitudes.
            double mantissa = value;
            if (x < -300)
                mantissa = mantissa * 1e300 * std::pow(10.0, -x - 300);
            else
                mantissa = mantissa / std::pow(10.0, x);
            if (!FtoaEnglishT(mantissa, buffer, capacity - d - 2, precision, false)) return nullptr;
            C* p = buffer + Length(buffer);
            *p++ = C('e');
            *p++ = x < 0 ? C('-') : C('+');
            I32toa(ax, p, 10);
            return buffer;
        }
    }
    char digits[kFcvtBufMaxSize + kStageSize];
    int32_t position = 0, negative = 0;
    int32_t fractionCount = precision;
    if (fractionCount > kFcvtBufMaxSize - 2) fractionCount = kFcvtBufMaxSize - 2;
    ConvertDigits(value, fractionCount, &position, &negative, digits, true);
    int32_t written = 0;
    auto put = [&](char c) -> bool {
        if (written >= capacity) {
            buffer[written - 1 > 0 ? written - 1 : 0] = C(0);
            return false;
        }
        buffer[written++] = static_cast<C>(c);
        return true;
    };
    if (negative && !put('-')) return nullptr;
    if (position <= 0 && !put('0')) return nullptr;
    const char* d = digits;
    for (int32_t i = 0; i < position; ++i)
        if (!put(*d++)) return nullptr;
    const char* lastNonZero = nullptr;
    for (const char* q = d; *q; ++q)
        if (*q != '0') lastNonZero = q;
    if (lastNonZero && precision > 0) {
        if (!put('.')) return nullptr;
        int32_t copied = 0;
        for (const char* q = d; q <= lastNonZero && copied < precision; ++q, ++copied) {
            if (written >= capacity) {
                int32_t t = written - 1 > 0 ? written - 1 : 0;
                buffer[t] = C(0);
                while (t > 1 && buffer[t - 1] == C('0')) buffer[--t] = C(0);
                return nullptr;
            }
            buffer[written++] = static_cast<C>(*q);
        }
    }
    if (written >= capacity) {
        buffer[written - 1 > 0 ? written - 1 : 0] = C(0);
        return nullptr;
    }
    buffer[written] = C(0);
    return buffer;
}

template <typename C>
uint32_t ReduceFloatStringT(C* text, uint32_t length) {
    if (length == static_cast<uint32_t>(kLengthNull)) length = static_cast<uint32_t>(Length(text));
    if (length == 0) return 0;
    int64_t point = -1, exponent = -1;
    for (uint32_t i = 0; i < length && text[i]; ++i) {
        if (text[i] == C('.')) point = i;
        if (text[i] == C('e') || text[i] == C('E')) exponent = i;
    }
    uint32_t total = static_cast<uint32_t>(Length(text));
    if (length > total) length = total;
    auto removeAt = [&](uint32_t i) {
        std::memmove(text + i, text + i + 1, (total - i) * sizeof(C));  // includes the terminator
        --total;
        --length;
    };
    if (point >= 0) {
        int64_t i = (exponent > point ? exponent : static_cast<int64_t>(length)) - 1;
        while (i > point && text[i] == C('0')) {
            removeAt(static_cast<uint32_t>(i));
            --i;
        }
        if (point == static_cast<int64_t>(total) - 1) removeAt(static_cast<uint32_t>(point));
    } else {
        bool allZero = true;
        for (uint32_t i = 0; i < length; ++i)
            if (text[i] != C('0')) allZero = false;
        if (allZero) {
            text[0] = C('0');
            text[1] = C(0);
            return 1;
        }
    }
    bool onlyZeroPoint = total > 0;
    for (uint32_t i = 0; i < total; ++i)
        if (text[i] != C('0') && text[i] != C('.')) onlyZeroPoint = false;
    if (onlyZeroPoint) {
        text[0] = C('0');
        text[1] = C(0);
        return 1;
    }
    if (total >= 3 && text[0] == C('0') && text[1] == C('.')) {
        std::memmove(text, text + 1, total * sizeof(C));
        --total;
    }
    return total;
}

template <typename C>
double StrtodEnglishT(const C* text, C** end) {
    const C* p = text;
    while (IsSpaceUnit(*p)) ++p;
    bool negative = false;
    if (*p == C('+') || *p == C('-')) negative = (*p++ == C('-'));
    double value = 0;
    bool anyDigit = false;
    while (*p >= C('0') && *p <= C('9')) {
        value = value * 10 + (*p++ - C('0'));
        anyDigit = true;
    }
    if (*p == C('.')) {
        ++p;
        double scale = 1;
        while (*p >= C('0') && *p <= C('9')) {
            scale *= 0.1;
            value += (*p++ - C('0')) * scale;
            anyDigit = true;
        }
    }
    if (*p == C('e') || *p == C('E')) {
        ++p;
        bool expNegative = false;
        if (*p == C('+') || *p == C('-')) expNegative = (*p++ == C('-'));
        // The exponent is clamped: past 400 every non-zero mantissa is out of range anyway.
        int32_t e = 0;
        while (*p >= C('0') && *p <= C('9')) {
            if (e < 100000) e = e * 10 + (*p - C('0'));
            ++p;
        }
        if (value != 0) {
            if (expNegative) {
                value = value / std::pow(10.0, e > 400 ? 400 : e);
                if (value == 0) errno = ERANGE;
            } else {
                value = value * std::pow(10.0, e > 400 ? 400 : e);
            }
        }
    }
    (void)anyDigit;
    if (std::isinf(value)) errno = ERANGE;
    if (end) *end = const_cast<C*>(p);
    return negative ? -value : value;
}

}  // namespace

#define QV_TOA_FORMS(C)                                                                                  \
    C* I32toa(int32_t value, C* buffer, int base) {                                                      \
        bool neg = value < 0 && base == 10;                                                              \
        uint32_t m = neg ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);             \
        return X64toaCommon<C>(m, buffer, static_cast<uint64_t>(base), neg);                             \
    }                                                                                                    \
    C* U32toa(uint32_t value, C* buffer, int base) {                                                     \
        return X64toaCommon<C>(value, buffer, static_cast<uint64_t>(base), false);                       \
    }                                                                                                    \
    C* I64toa(int64_t value, C* buffer, int base) {                                                      \
        bool neg = value < 0 && base == 10;                                                              \
        uint64_t m = neg ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);    \
        return X64toaCommon<C>(m, buffer, static_cast<uint64_t>(base), neg);                             \
    }                                                                                                    \
    C* U64toa(uint64_t value, C* buffer, int base) {                                                     \
        return X64toaCommon<C>(value, buffer, static_cast<uint64_t>(base), false);                       \
    }                                                                                                    \
    int32_t StrtoI32(const C* text, C** end, int base) {                                                 \
        return static_cast<int32_t>(StrtoSigned<C>(text, end, base, INT32_MIN, INT32_MAX));              \
    }                                                                                                    \
    uint32_t StrtoU32(const C* text, C** end, int base) {                                                \
        return static_cast<uint32_t>(StrtoUnsigned<C>(text, end, base, UINT32_MAX));                     \
    }                                                                                                    \
    int64_t StrtoI64(const C* text, C** end, int base) {                                                 \
        return StrtoSigned<C>(text, end, base, INT64_MIN, INT64_MAX);                                    \
    }                                                                                                    \
    uint64_t StrtoU64(const C* text, C** end, int base) {                                                \
        return StrtoUnsigned<C>(text, end, base, UINT64_MAX);                                            \
    }                                                                                                    \
    C* FtoaEnglish(double value, C* buffer, int32_t capacity, int32_t precision, bool exponentAllowed) { \
        return FtoaEnglishT<C>(value, buffer, capacity, precision, exponentAllowed);                     \
    }                                                                                                    \
    double StrtodEnglish(const C* text, C** end) {                                                       \
        return StrtodEnglishT<C>(text, end);                                                             \
    }

QV_TOA_FORMS(char)
QV_TOA_FORMS(char16_t)
QV_TOA_FORMS(unsigned int)
#undef QV_TOA_FORMS

int32_t AtoI32(const char* text) {
    return StrtoI32(text, nullptr, 10);
}
uint32_t AtoU32(const char* text) {
    return StrtoU32(text, nullptr, 10);
}

char* EcvtBuf(double value, int32_t count, int32_t* decimalPosition, int32_t* negative, char* buffer) {
    return ConvertDigits(value, count, decimalPosition, negative, buffer, false);
}
char* FcvtBuf(double value, int32_t count, int32_t* decimalPosition, int32_t* negative, char* buffer) {
    return ConvertDigits(value, count, decimalPosition, negative, buffer, true);
}

#define QV_CVT_WIDE(C)                                                                                     \
    C* EcvtBuf(double value, int32_t count, int32_t* decimalPosition, int32_t* negative, C* buffer) {      \
        char staged[kEcvtBufMaxSize + kStageSize];                                                         \
        if (count > kEcvtBufMaxSize - 2) count = kEcvtBufMaxSize - 2;                                      \
        return WidenDigits(ConvertDigits(value, count, decimalPosition, negative, staged, false), buffer); \
    }                                                                                                      \
    C* FcvtBuf(double value, int32_t count, int32_t* decimalPosition, int32_t* negative, C* buffer) {      \
        char staged[kFcvtBufMaxSize + kStageSize];                                                         \
        if (count > kFcvtBufMaxSize - 2) count = kFcvtBufMaxSize - 2;                                      \
        return WidenDigits(ConvertDigits(value, count, decimalPosition, negative, staged, true), buffer);  \
    }

QV_CVT_WIDE(char16_t)
QV_CVT_WIDE(unsigned int)
#undef QV_CVT_WIDE

uint32_t ReduceFloatString(char* text, uint32_t length) {
    return ReduceFloatStringT(text, length);
}

template <typename C>
uint32_t ReduceWide(C* text, uint32_t length) {
    char narrow[64];
    uint32_t limit = length == static_cast<uint32_t>(kLengthNull) ? 63u : (length < 63u ? length : 63u);
    uint32_t n = 0;
    while (n < limit && text[n]) {
        narrow[n] = static_cast<char>(text[n] & 0xFF);
        ++n;
    }
    narrow[n] = '\0';
    uint32_t result = ReduceFloatStringT(narrow, kLengthNull);
    for (uint32_t i = 0; i <= result; ++i) text[i] = static_cast<C>(static_cast<unsigned char>(narrow[i]));
    return result;
}
uint32_t ReduceFloatString(char16_t* text, uint32_t length) {
    return ReduceWide(text, length);
}
uint32_t ReduceFloatString(unsigned int* text, uint32_t length) {
    return ReduceWide(text, length);
}

double Strtod(const char* text, char** end) {
    return std::strtod(text, end);
}
double Atof(const char* text) {
    return std::atof(text);
}

}  // namespace Qel::StdC
