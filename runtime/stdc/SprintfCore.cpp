// The printf engine: one design in three character widths, written once as templates over the unit type.
//
// The core hands every literal run and every converted text to the writer in one call, and pad characters one
// per call. Nothing is allocated: the conversion buffer and the digit buffer live on the stack of the call and are
// sized for the longest accepted conversion (an f-style 1.8e308 with precision 1024).

#include "runtime/stdc/SprintfCore.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "runtime/stdc/EncodingConvert.h"
#include "runtime/stdc/NumberText.h"

namespace Qel::StdC {

// The sign bit decides, not a comparison with 0, so -0.0 and a NaN with its sign bit set count as
// negative.
bool IsNeg(double value) {
    return std::signbit(value);
}

namespace SprintfLocal {

const char kStringNull8[7] = "(null)";
const char16_t kStringNull16[7] = u"(null)";
const unsigned int kStringNull32[7] = {'(', 'n', 'u', 'l', 'l', ')', 0};

namespace {

// Widens a unit without sign extension: where char is signed, byte 0xE9 gives 0xE9 and not
// 0xFFFFFFE9, so type letters and the decimal point are compared as plain unit values.
template <typename C>
inline uint32_t U(C c) {
    if constexpr (std::is_same_v<C, char>)
        return static_cast<unsigned char>(c);
    else
        return static_cast<uint32_t>(c);
}

template <typename C>
inline bool IsUpperLetter(C c) {
    return c >= C('A') && c <= C('Z');
}

// Which default character width the reader gives s, c, S and C.
template <typename C>
inline int32_t DefaultTextModifier(uint32_t type) {
    // Used only when the format has no length modifier. In the 8-bit engine s and c read char
    // text, S and C 16-bit text.
    if constexpr (std::is_same_v<C, char>)
        return (type == 's' || type == 'c') ? kModifierChar : kModifierWChar;
    else
        return type == 's' ? kModifierWChar : kModifierChar;
}

// nextInt takes the int of a '*' width or precision from the arguments.
template <typename C, typename NextInt>
[[gnu::always_inline]] inline const C* ReadFormatT(const C* format, FormatData* out, NextInt&& nextInt) {
    FormatData d;
    // format points at the '%'. The parts are read in the fixed order flags, width, precision,
    // length modifier, type. When the format ends early the returned pointer stays on the
    // terminator, so the caller's loop stops there.
    const C* p = format + 1;
    auto finish = [&](const C* end) {
        *out = d;
        return end;
    };
    if (*p == C('%')) {
        // Only "%%" with nothing in between takes this short way; "%5%" reaches the type switch
        // below and keeps its width.
        d.type = '%';
        return finish(p + 1);
    }
    // Flags.
    for (;; ++p) {
        // Flags come in any order and may repeat. '-' overrides '0' whichever comes first, and '+'
        // overrides ' ' in the same way.
        const C c = *p;
        if (c == C('-')) {
            d.alignment = kAlignmentLeft;
        } else if (c == C('+')) {
            d.sign = kSignMinusPlus;
        } else if (c == C(' ')) {
            if (d.sign != kSignMinusPlus) d.sign = kSignSpace;
        } else if (c == C('#')) {
            d.alternateForm = true;
        } else if (c == C('0')) {
            if (d.alignment != kAlignmentLeft) d.alignment = kAlignmentZeroFill;
        } else {
            break;
        }
    }
    if (*p == 0) return finish(p);
    // Width.
    if (*p == C('*')) {
        int w = nextInt();
        // A negative '*' width means left alignment with its magnitude: -8 acts like "%-8".
        // INT32_MIN has no positive counterpart and becomes INT32_MAX, since negating it would
        // overflow.
        if (w < 0) {
            d.alignment = kAlignmentLeft;
            w = (w == INT32_MIN) ? INT32_MAX : -w;
        }
        d.width = w;
        ++p;
    } else {
        int32_t w = 0;
        while (*p >= C('0') && *p <= C('9')) {
            // Once w is past the limit, further digits are consumed but not added, so a long digit
            // string cannot overflow w and still fails the limit test below.
            if (w <= kMaxWidth) w = w * 10 + static_cast<int32_t>(*p - C('0'));
            ++p;
        }
        d.width = w;
    }
    if (d.width > kMaxWidth) {
        // The unit behind the width is consumed too, so CoreT prints the '%', the width and that
        // unit as plain text. An int that '*' took stays taken.
        d.type = kFormatError;
        return finish(*p ? p + 1 : p);
    }
    if (*p == 0) return finish(p);
    // Precision.
    if (U(*p) == static_cast<uint32_t>(d.decimalPoint)) {
        ++p;
        if (*p == C('*')) {
            int v = nextInt();
            d.precision = v < 0 ? 0 : v;
            ++p;
        } else {
            // A point with no digits behind it leaves v at 0, so "%.f" means precision 0 and not
            // the default of 6.
            int32_t v = 0;
            while (*p >= C('0') && *p <= C('9')) {
                if (v <= kMaxPrecision) v = v * 10 + static_cast<int32_t>(*p - C('0'));
                ++p;
            }
            d.precision = v;
        }
        if (d.precision > kMaxPrecision && d.precision != kNoPrecision) {
            d.type = kFormatError;
            return finish(*p ? p + 1 : p);
        }
        if (*p == 0) return finish(p);
    }
    // Length modifier.
    const auto* start = p;
    p = ReadLengthModifier(p, d.modifier, true);
    // A null result loses the position, which start has kept. The terminator was ruled out above,
    // so start + 1 does not step past the end of the string.
    if (!p) {
        d.type = kFormatError;
        return finish(start + 1);
    }
    // A format that ends right behind its modifier, such as "%l", has no type and is treated as an
    // error.
    if (*p == 0) {
        d.type = kFormatError;
        return finish(p);
    }
    const uint32_t type = U(*p);
    d.type = static_cast<int32_t>(type);
    ++p;
    switch (type) {
        case 's':
        case 'S':
        case 'c':
        case 'C':
            // Text is not padded with zeros: "%05s" fills with spaces. Then h selects 8-bit and l
            // 16-bit text whatever the engine's width, and only a bare type falls back to the
            // default.
            if (d.alignment == kAlignmentZeroFill) d.alignment = kAlignmentRight;
            if (d.modifier == kModifierShort)
                d.modifier = kModifierChar;
            else if (d.modifier == kModifierLong)
                d.modifier = kModifierWChar;
            else if (d.modifier == kModifierNone)
                d.modifier = DefaultTextModifier<C>(type);
            break;
        case 'g':
        case 'G':
            // At least one significant digit is needed, so "%.0g" acts as "%.1g".
            if (d.precision == 0) d.precision = 1;
            [[fallthrough]];
        case 'a':
        case 'A':
        case 'e':
        case 'E':
        case 'f':
        case 'F':
            if (d.precision == kNoPrecision) d.precision = 6;
            break;
        case 'd':
        case 'i':
        case 'o':
        case 'u':
        case 'x':
        case 'X':
        case 'b':
            // Without a precision at least one digit is printed, so 0 gives "0". A written
            // precision cancels zero-fill instead: "%06.3d" of 7 gives three spaces and "007".
            if (d.precision == kNoPrecision)
                d.precision = 1;
            else if (d.alignment == kAlignmentZeroFill)
                d.alignment = kAlignmentRight;
            break;
        case 'p':
            // Pointers are 64-bit here: lowercase hexadecimal digits, no "0x", no leading zeros. As for the other
            // integer conversions, a written precision turns zero-fill off.
            if (d.precision != kNoPrecision && d.alignment == kAlignmentZeroFill) d.alignment = kAlignmentRight;
            // From here on the pointer is an ordinary 64-bit x conversion, so CoreT needs no case
            // for p. A null pointer prints "0", and "%016p" fills with zeros to 16 digits.
            d.type = 'x';
            d.modifier = kModifierInt64;
            d.precision = 1;
            break;
        // Other types, among them '%' and 'n', go back unchanged, and CoreT decides whether it can
        // print them.
        default:
            break;
    }
    return finish(p);
}

// Writes the number backwards from end, which is one past the buffer: the terminator at end[-1],
// then digits, extra zeros, and sign or prefix. The result points at the first unit, so the length
// is end - 1 - result. The value comes as an unsigned magnitude with its sign apart, which lets
// one body serve 32, 64 and 128 bits.
template <typename C, typename UInt>
C* WriteIntegerT(const FormatData& d, UInt magnitude, bool negative, C* end) {
    C* p = end;
    *--p = C(0);
    const int32_t type = d.type;
    // Zero as the C library prints it, which the callers' texts and the differential test against it expect: only a
    // non-zero value gets the "0x", "0X" or "0b" of '#' (zero stays "0", and with precision 0 nothing).
    const bool hexOrBinary = type == 'x' || type == 'X' || type == 'b';
    const bool prefixed = d.alternateForm && hexOrBinary && magnitude != 0;
    // Octal with '#' does not leave here, because "%#.0o" of 0 must still print "0". The digit
    // loop below writes it, and the octal step then adds no second one.
    if (magnitude == 0 && d.precision == 0 && (!d.alternateForm || hexOrBinary)) {
        // No digits, but a signed conversion keeps its "+" or " ", as in the C library.
        if (type == 'd' || type == 'i') {
            if (d.sign == kSignMinusPlus)
                *--p = C('+');
            else if (d.sign == kSignSpace)
                *--p = C(' ');
        }
        return p;
    }
    unsigned base = 10;
    const char* digitChars = "0123456789abcdef";
    switch (type) {
        case 'x':
            base = 16;
            break;
        case 'X':
            base = 16;
            digitChars = "0123456789ABCDEF";
            break;
        case 'b':
            base = 2;
            break;
        case 'o':
            base = 8;
            break;
        default:
            break;
    }
    // last marks the terminator, so last - p is the number of digits written so far; the zero
    // extension below relies on that.
    C* const last = p;
    if (base == 10) {
        // Two digits per division.
        static const char kPairs[] =
            "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
            "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
            "8081828384858687888990919293949596979899";
        // Pairs leave lowest first. 12345 gives 45, then 23 from the remaining 123, and the last 1
        // is written below as a single digit, since a pair would print it as "01".
        while (magnitude >= 100) {
            const unsigned r = static_cast<unsigned>(magnitude % 100);
            magnitude /= 100;
            *--p = static_cast<C>(kPairs[2 * r + 1]);
            *--p = static_cast<C>(kPairs[2 * r]);
        }
        if (magnitude >= 10) {
            const unsigned r = static_cast<unsigned>(magnitude);
            *--p = static_cast<C>(kPairs[2 * r + 1]);
            *--p = static_cast<C>(kPairs[2 * r]);
        } else {
            *--p = static_cast<C>('0' + static_cast<unsigned>(magnitude));
        }
    } else {
        // Each digit is a fixed group of bits: 4 for base 16, 3 for base 8, 1 for base 2. The cast
        // to unsigned drops the high bits of wide values, which does not matter because the mask
        // reads only the lowest ones. The loop body runs once even for 0, so zero gets its digit.
        const unsigned shift = base == 16 ? 4 : (base == 8 ? 3 : 1);
        const unsigned mask = base - 1;
        do {
            *--p = static_cast<C>(digitChars[static_cast<unsigned>(magnitude) & mask]);
            magnitude >>= shift;
        } while (magnitude != 0);
    }
    // The added zero counts toward the precision: 8 prints as "010" with "%#o" and with "%#.3o"
    // alike.
    if (type == 'o' && d.alternateForm && *p != C('0')) *--p = C('0');
    int32_t minimum = d.precision;
    // Zero-fill turns the width into a digit count, less the room for sign or prefix. "%05d" of
    // -42 asks for 4 digits and gives "-0042"; for 42 it gives "0042", and CoreT adds the fifth
    // place as another zero. "%#06x" of 31 gives "001f" and then "0x001f".
    if (d.alignment == kAlignmentZeroFill) {
        if (type == 'd' || type == 'i')
            minimum = d.width - 1;
        else if (prefixed)
            minimum = d.width - 2;
        else
            minimum = d.width;
    }
    // The cap bounds the zeros written into the buffer, however wide the field is.
    if (minimum > kMaxPrecision + 1) minimum = kMaxPrecision + 1;
    while (last - p < minimum) *--p = C('0');
    // The '+' and ' ' flags count only for d and i. A prefix reuses the type letter itself, so X
    // gives "0X" and b gives "0b".
    if (type == 'd' || type == 'i') {
        if (negative)
            *--p = C('-');
        else if (d.sign == kSignMinusPlus)
            *--p = C('+');
        else if (d.sign == kSignSpace)
            *--p = C(' ');
    } else if (prefixed) {
        *--p = static_cast<C>(type);
        *--p = C('0');
    }
    return p;
}

// The negation is done in unsigned arithmetic because the magnitude of INT32_MIN does not fit an
// int32_t: 0 - 0x80000000 gives 2147483648. For the unsigned types the bits are taken as they are,
// so -1 with u prints 4294967295.
template <typename C>
C* WriteLongT(const FormatData& d, int32_t value, C* end) {
    const bool isSigned = d.type == 'd' || d.type == 'i';
    const bool negative = isSigned && value < 0;
    const uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    return WriteIntegerT<C, uint32_t>(d, magnitude, negative, end);
}

// The 64-bit twin of WriteLongT, with the same unsigned negation, so INT64_MIN gives the magnitude
// 9223372036854775808.
template <typename C>
C* WriteLongLongT(const FormatData& d, int64_t value, C* end) {
    const bool isSigned = d.type == 'd' || d.type == 'i';
    const bool negative = isSigned && value < 0;
    const uint64_t magnitude = negative ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return WriteIntegerT<C, uint64_t>(d, magnitude, negative, end);
}

// textEnd is the terminator's place, so width counts printed units only. Text that already fills
// the field is left alone.
template <typename C>
C* PadFront(C* p, C* textEnd, int32_t width) {
    while (textEnd - p < width) *--p = C(' ');
    return p;
}

// Writes backwards from a terminator at end[-1], like WriteIntegerT. EcvtBuf or FcvtBuf supplies
// the digits without a point, plus the point's position; the code then chooses exponent or fixed
// layout and adds point, exponent, sign and padding. A null result means the precision was
// refused, and CoreT prints the specification as text.
template <typename C>
C* WriteDoubleT(const FormatData& d, double value, C* end) {
    C* p = end;
    *--p = C(0);
    C* const last = p;
    const int32_t type = d.type;
    const bool upper = type >= 'A' && type <= 'Z';
    // Infinity and NaN have no digits to lay out, so precision and '#' play no part. They are
    // padded at once because CoreT would fill with zeros: "%06f" of infinity gives three spaces
    // and "inf".
    if (!std::isfinite(value)) {
        const char* word = std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
        for (int i = 2; i >= 0; --i) *--p = static_cast<C>(word[i]);
        if (IsNeg(value)) *--p = C('-');
        // Zeros never pad a word: zero-fill pads it with spaces, like right alignment.
        if (d.alignment != kAlignmentLeft) p = PadFront(p, last, d.width);
        return p;
    }
    if (d.precision > kConversionBufferSize) return nullptr;
    const int32_t precision = d.precision;
    char digits[kDigitBufferCapacity];
    int32_t position = 0, negative = 0;
    bool eStyle;
    bool removeZeros = false;
    int32_t exponent = 0;
    int32_t significant = 0;  // digits that e-style prints
    C letter = upper ? C('E') : C('e');
    if (type == 'e' || type == 'E') {
        significant = precision + 1;
        EcvtBuf(value, significant, &position, &negative, digits);
        // The point's position is one more than the decimal exponent: 1234 has position 4 and
        // exponent 3. Zero has no leading digit to derive it from and gets exponent 0.
        exponent = value == 0 ? 0 : position - 1;
        eStyle = true;
    } else if (type == 'f' || type == 'F') {
        // Here precision counts the digits behind the point, whereas EcvtBuf is asked for a total
        // of significant digits.
        FcvtBuf(value, precision, &position, &negative, digits);
        eStyle = false;
    } else {
        // g, G, a, A: precision counts significant digits in both styles. An a-style precision of 0 asks for one
        // digit, as g's does.
        significant = precision > 0 ? precision : 1;
        EcvtBuf(value, significant, &position, &negative, digits);
        exponent = value == 0 ? 0 : position - 1;
        removeZeros = !d.alternateForm;
        letter = type == 'g' ? C('e') : C('E');
        // The C rule for g. With 6 significant digits, 0.0001 (exponent -4) and 100000 (exponent
        // 5) keep the fixed layout, while 0.00001 and 1000000 get an exponent.
        eStyle = exponent < -4 || exponent >= significant;
        if (!eStyle) {
            // The f-style digits with significant - 1 - exponent fraction digits are the same rounded digits (the
            // digits are exact, so rounding at the same place gives the same result): drop the zero a carry added
            // and put the zeros between the point and the first digit in front.
            digits[significant] = '\0';
            if (value == 0) {
                // Zero has no digit before the point: one fraction digit fewer.
                digits[significant - 1] = '\0';
            } else if (position < 0) {
                // 0.00123 at 6 significant digits has the digits "123000" and position -2. Two
                // zeros in front give "00123000" with position 0, which prints as 0.00123 once the
                // trailing zeros go. The exponent is at least -4 here, so at most three zeros are
                // added. The move takes the terminator along.
                const int32_t zeros = -position;
                std::memmove(digits + zeros, digits, static_cast<size_t>(significant) + 1);
                std::memset(digits, '0', static_cast<size_t>(zeros));
                position = 0;
            }
        }
    }
    if (eStyle) {
        // A rounding carry gives one digit more ("100" for two digits of 9.96); the extra one is a zero and dropped.
        int32_t n = static_cast<int32_t>(std::strlen(digits));
        if (n > significant) n = significant;
        if (n < 1) {
            digits[0] = '0';
            n = 1;
        }
        // The exponent goes first because the text grows backwards, and it gets at least two
        // digits: 5 gives "05", 308 stays "308". For 12345.678 and "%.2e" the digits "123" with
        // exponent 4 become "1.23e+04".
        uint32_t e = static_cast<uint32_t>(exponent < 0 ? -exponent : exponent);
        do {
            *--p = static_cast<C>('0' + e % 10);
            e /= 10;
        } while (e != 0);
        if (last - p < 2) *--p = C('0');
        *--p = exponent < 0 ? C('-') : C('+');
        *--p = letter;
        // Trimming keeps the first digit, so 100000000 with "%g" prints "1e+08".
        int32_t fractionEnd = n;
        if (removeZeros)
            while (fractionEnd > 1 && digits[fractionEnd - 1] == '0') --fractionEnd;
        for (int32_t i = fractionEnd - 1; i >= 1; --i) *--p = static_cast<C>(digits[i]);
        // '#' keeps the point even when no digit follows it.
        if (fractionEnd > 1 || d.alternateForm) *--p = C('.');
        *--p = static_cast<C>(digits[0]);
    } else {
        // Digits up to position go before the point and the rest behind it: "1250" with position 2
        // is "12.50". This branch inserts no zeros behind the point for a value below 1, so digits
        // must already hold them.
        const int32_t n = static_cast<int32_t>(std::strlen(digits));
        const int32_t integerDigits = position > 0 ? position : 0;
        // Trimming stops at the point, so the zeros of a g-style 100 survive.
        int32_t fractionEnd = n;
        if (removeZeros)
            while (fractionEnd > integerDigits && digits[fractionEnd - 1] == '0') --fractionEnd;
        for (int32_t i = fractionEnd - 1; i >= integerDigits; --i) *--p = static_cast<C>(digits[i]);
        const bool isF = type == 'f' || type == 'F';
        if (fractionEnd > integerDigits || d.alternateForm || (isF && n > integerDigits)) *--p = C('.');
        if (integerDigits == 0)
            *--p = C('0');
        else
            for (int32_t i = integerDigits - 1; i >= 0; --i) *--p = static_cast<C>(digits[i]);
    }
    if (negative)
        *--p = C('-');
    else if (d.sign == kSignMinusPlus)
        *--p = C('+');
    else if (d.sign == kSignSpace)
        *--p = C(' ');
    // Only right alignment is padded here. Zero-fill has to put its zeros between sign and digits,
    // which CoreT does when it sends the text, and left alignment is filled there too.
    if (d.alignment == kAlignmentRight) p = PadFront(p, last, d.width);
    return p;
}

// Converts a string of another width into dst (capacity kConversionBufferSize); the length the conversion needs
// (the caller keeps what was stored), or -1 for broken UTF-8.
inline int32_t ConvertString(char* dst, const char16_t* src, uint32_t count) {
    return Strlcpy(dst, src, kConversionBufferSize, count);
}
inline int32_t ConvertString(char* dst, const unsigned int* src, uint32_t count) {
    return Strlcpy(dst, src, kConversionBufferSize, count);
}
inline int32_t ConvertString(char16_t* dst, const char* src, uint32_t count) {
    return Strlcpy(dst, src, kConversionBufferSize, count);
}
inline int32_t ConvertString(unsigned int* dst, const char* src, uint32_t count) {
    return Strlcpy(dst, src, kConversionBufferSize, count);
}
// 16 <-> 32 bits: unit by unit (low 16 bits, or zero-extended), at most 1031 units.
inline int32_t ConvertString(char16_t* dst, const unsigned int* src, uint32_t count) {
    uint32_t n = 0;
    // The loop stops at count, at a zero unit, or with one place left, which the terminator below
    // needs.
    while (n < count && n < kConversionBufferSize - 1 && src[n]) {
        dst[n] = static_cast<char16_t>(src[n]);
        ++n;
    }
    dst[n] = 0;
    return static_cast<int32_t>(n);
}
inline int32_t ConvertString(unsigned int* dst, const char16_t* src, uint32_t count) {
    uint32_t n = 0;
    while (n < count && n < kConversionBufferSize - 1 && src[n]) {
        dst[n] = src[n];
        ++n;
    }
    dst[n] = 0;
    return static_cast<int32_t>(n);
}

// Precision limits the units of the source string, before any conversion. With a precision no unit
// beyond it is read, so the string needs no terminator within that range; without one it must be
// terminated.
template <typename S>
inline uint32_t BoundedLength(const S* s, int32_t precision) {
    const uint32_t limit = precision == kNoPrecision ? 0xFFFFFFFFu : static_cast<uint32_t>(precision);
    if constexpr (std::is_same_v<S, char>) {
        return static_cast<uint32_t>(precision == kNoPrecision ? std::strlen(s) : strnlen(s, limit));
    } else {
        uint32_t n = 0;
        while (n < limit && s[n]) ++n;
        return n;
    }
}

// The text for a null string pointer has the width of the argument, not of the engine, so it
// passes through the same precision and conversion steps: "%.3s" of null prints "(nu".
template <typename S>
inline const S* NullString();
template <>
inline const char* NullString<char>() {
    return kStringNull8;
}
template <>
inline const char16_t* NullString<char16_t>() {
    return kStringNull16;
}
template <>
inline const unsigned int* NullString<unsigned int>() {
    return kStringNull32;
}

// Produces the text of a string argument of width S in an engine of width C; false for a format error.
template <typename C, typename S>
bool StringText(const FormatData& d, const S* s, C* buffer, const C** text, uint32_t* length) {
    if (!s) s = NullString<S>();
    const uint32_t n = BoundedLength(s, d.precision);
    // Equal widths need no copy: text points into the caller's string, which may therefore be
    // longer than the buffer. Other widths are converted into buffer and limited by its size.
    if constexpr (std::is_same_v<C, S>) {
        (void)buffer;
        *text = s;
        *length = n;
        return true;
    } else {
        int32_t r = ConvertString(buffer, s, n);
        // Failure makes CoreT print the specification itself; the string argument has been taken
        // from the list by then.
        if (r < 0) return false;
        *text = buffer;
        // A longer result was cut at whole characters: the text is what the conversion stored.
        *length = r < kConversionBufferSize ? static_cast<uint32_t>(r) : BoundedLength(buffer, kNoPrecision);
        return true;
    }
}

// Literal runs are mostly short ("/", ", "): look at a few units inline before calling the C library.
template <typename C>
inline const C* FindPercent(const C* p) {
    // Each path also stops at the terminator, so the result is either a '%' or the end of the
    // format, never null.
    for (int i = 0; i < 8; ++i, ++p)
        if (*p == 0 || *p == C('%')) return p;
    if constexpr (std::is_same_v<C, char>) {
        return strchrnul(p, '%');
    } else {
        while (*p && *p != C('%')) ++p;
        return p;
    }
}

// The modifiers whose integer is read as int64_t. kModifierLong belongs to them because long has
// 64 bits here.
inline bool Is64BitModifier(int32_t m) {
    return m == kModifierLongLong || m == kModifierMax_t || m == kModifierInt64 || m == kModifierLong ||
           m == kModifierSize_t || m == kModifierPtrdiff_t;
}

// Writer: callable (const C* data, uint32_t count, WriteFunctionState) -> int.
// args is used in place (va_arg on the caller's list), which spares a copy of the list per call.
template <typename C, typename Writer>
int CoreT(Writer& write, const C* format, va_list args) {
    // Numbers fill buffer from its end backwards, characters and converted strings from its start.
    // It is reused for each specification, so a text must be written out before the next one is
    // read.
    C buffer[kConversionBufferCapacity];
    C* const bufferEnd = buffer + kConversionBufferCapacity;
    FormatData d;
    int count = 0;
    // The results of the begin and end calls are ignored; only an intermediate call can stop the
    // printing with -1.
    write(nullptr, 0, kWriteFunctionStateBegin);
    const C* p = format;
    while (*p) {
        const C* run = FindPercent(p);
        if (run != p) {
            const uint32_t n = static_cast<uint32_t>(run - p);
            // A result other than -1 counts as success, even if it is smaller than n. The bounded
            // string writers depend on this: they store less, and count still grows to the full
            // length.
            if (write(p, n, kWriteFunctionStateIntermediate) == -1) goto fail;
            count += static_cast<int>(n);
            p = run;
        }
        if (*p == 0) break;
        {
            const C* specStart = p;
            // Each '*' takes its int from args here, before the value is taken below, which is the
            // order in which the caller passes them.
            p = ReadFormatT(p, &d, [&]() { return va_arg(args, int); });
            const C* text = nullptr;
            uint32_t length = 0;
            bool literal = false;
            switch (d.type) {
                case 'd':
                case 'i':
                case 'u':
                case 'o':
                case 'x':
                case 'X':
                case 'b': {
                    const bool isSigned = d.type == 'd' || d.type == 'i';
                    const int32_t m = d.modifier;
                    if (m == kModifierInt128) {
                        // There is no helper like WriteLongT for 128 bits, so the magnitude is
                        // formed here. The value is held unsigned, so negating the smallest one
                        // does not overflow.
                        unsigned __int128 v = va_arg(args, unsigned __int128);
                        const bool neg = isSigned && static_cast<__int128>(v) < 0;
                        if (neg) v = 0 - v;
                        text = WriteIntegerT<C, unsigned __int128>(d, v, neg, bufferEnd);
                    } else if (Is64BitModifier(m)) {
                        text = WriteLongLongT<C>(d, va_arg(args, int64_t), bufferEnd);
                    } else {
                        int32_t v = va_arg(args, int32_t);
                        // Small integers arrive promoted to int, so h and hh cut them back to
                        // their size: "%hhu" of 300 prints 44, and "%hd" of 65535 prints -1.
                        if (m == kModifierShort || m == kModifierInt16)
                            v = isSigned ? static_cast<int16_t>(v) : static_cast<uint16_t>(v);
                        else if (m == kModifierChar || m == kModifierInt8)
                            v = isSigned ? static_cast<int8_t>(v) : static_cast<uint8_t>(v);
                        text = WriteLongT<C>(d, v, bufferEnd);
                    }
                    // bufferEnd - 1 is the terminator's place, so the terminator is not counted.
                    length = static_cast<uint32_t>(bufferEnd - 1 - text);
                    break;
                }
                case 'e':
                case 'E':
                case 'f':
                case 'F':
                case 'g':
                case 'G':
                case 'a':
                case 'A':
                    // "L" takes a long double, which is wider than a double here; it prints at double precision.
                    text = WriteDoubleT<C>(d,
                                           d.modifier == kModifierLongDouble
                                               ? static_cast<double>(va_arg(args, long double))
                                               : va_arg(args, double),
                                           bufferEnd);
                    if (!text)
                        literal = true;
                    else
                        length = static_cast<uint32_t>(bufferEnd - 1 - text);
                    break;
                case 'c':
                case 'C': {
                    const int32_t m = d.modifier;
                    if (m == kModifierChar || m == kModifierInt8) {
                        // The cast to unsigned char keeps a byte above 0x7F from being
                        // sign-extended into a wide unit. The length is fixed at 1, so a zero
                        // character is written like any other.
                        buffer[0] = static_cast<C>(static_cast<unsigned char>(va_arg(args, int)));
                    } else if (m == kModifierWChar || m == kModifierInt16) {
                        buffer[0] = static_cast<C>(static_cast<char16_t>(va_arg(args, int)));
                    } else if (m == kModifierInt32) {
                        buffer[0] = static_cast<C>(static_cast<uint32_t>(va_arg(args, int)));
                    } else {
                        // Other modifiers, such as kModifierLongDouble, print the specification as
                        // text and leave the argument in the list.
                        literal = true;
                        break;
                    }
                    text = buffer;
                    length = 1;
                    break;
                }
                case 's':
                case 'S': {
                    // The modifier names the width of the argument, independent of the engine's
                    // own; StringText bridges the difference.
                    const int32_t m = d.modifier;
                    bool ok;
                    if (m == kModifierChar || m == kModifierInt8)
                        ok = StringText<C, char>(d, va_arg(args, const char*), buffer, &text, &length);
                    else if (m == kModifierWChar || m == kModifierInt16)
                        ok = StringText<C, char16_t>(d, va_arg(args, const char16_t*), buffer, &text, &length);
                    else if (m == kModifierInt32)
                        ok = StringText<C, unsigned int>(d, va_arg(args, const unsigned int*), buffer, &text, &length);
                    else
                        ok = false;
                    literal = !ok;
                    break;
                }
                case 'n': {
                    // Stores the units counted so far, padding included, and prints nothing. The
                    // modifier must match the integer pointed to, since it sets how many bytes are
                    // written: 1, 2 or 8, and otherwise 4.
                    void* target = va_arg(args, void*);
                    const int32_t m = d.modifier;
                    if (m == kModifierChar || m == kModifierInt8)
                        *static_cast<int8_t*>(target) = static_cast<int8_t>(count);
                    else if (m == kModifierShort || m == kModifierInt16)
                        *static_cast<int16_t*>(target) = static_cast<int16_t>(count);
                    else if (Is64BitModifier(m))
                        *static_cast<int64_t*>(target) = count;
                    else
                        *static_cast<int32_t*>(target) = count;
                    continue;
                }
                case '%': {
                    // The sign goes through the padding below like any text, so "%5%" gets four
                    // spaces in front.
                    static const C percent[1] = {C('%')};
                    text = percent;
                    length = 1;
                    break;
                }
                default:
                    literal = true;
                    break;
            }
            if (literal) {
                // Echoes everything from the '%' to where reading resumes, without padding. Format
                // errors, unknown types and refused conversions meet here.
                const uint32_t n = static_cast<uint32_t>(p - specStart);
                count += static_cast<int>(n);
                if (n && write(specStart, n, kWriteFunctionStateIntermediate) == -1) goto fail;
                continue;
            }
            // n counts the units of the whole field and starts with the full text. length shrinks
            // when a sign is sent ahead, so the two are kept apart.
            int32_t n = static_cast<int32_t>(length);
            if (d.alignment != kAlignmentLeft) {
                C pad = C(' ');
                if (d.alignment == kAlignmentZeroFill) {
                    pad = C('0');
                    // The sign has to go out before the zeros: "%08.2f" of -3.5 is sent as "-",
                    // three times "0" and "3.50", which gives "-0003.50".
                    if (length && (text[0] == C('+') || text[0] == C('-') || text[0] == C(' '))) {
                        if (write(text, 1, kWriteFunctionStateIntermediate) == -1) goto fail;
                        ++text;
                        --length;
                    }
                }
                while (d.width > n) {
                    if (write(&pad, 1, kWriteFunctionStateIntermediate) == -1) goto fail;
                    ++n;
                }
                if (length && write(text, length, kWriteFunctionStateIntermediate) == -1) goto fail;
            } else {
                if (length && write(text, length, kWriteFunctionStateIntermediate) == -1) goto fail;
                static const C space[1] = {C(' ')};
                while (d.width > n) {
                    if (write(space, 1, kWriteFunctionStateIntermediate) == -1) goto fail;
                    ++n;
                }
            }
            count += n;
        }
    }
    // A writer sees one begin and one end call per print, on success and on failure, so it can
    // pair setup and cleanup on them.
    write(nullptr, 0, kWriteFunctionStateEnd);
    return count;
fail:
    write(nullptr, 0, kWriteFunctionStateEnd);
    return -1;
}

// Turns a function pointer and its context into the callable that CoreT expects. The Vsnprintf
// forms skip it and hand CoreT their own writer types.
template <typename C, typename W>
struct FunctionWriter {
    W writer;
    void* context;
    int operator()(const C* data, uint32_t count, WriteFunctionState state) const {
        return writer(data, count, context, state);
    }
};

template <typename C, typename W>
int RunCore(W writer, void* context, const C* format, va_list args) {
    FunctionWriter<C, W> w{writer, context};
    return CoreT<C>(w, format, args);
}

// The 8-bit string writer's rule for a chunk that does not fit: keep the longest prefix of whole UTF-8 sequences.
inline uint32_t Utf8Prefix(const char* data, uint32_t count, uint32_t room) {
    // Called only when room is less than count, so the result stays within room. A sequence is
    // kept whole or dropped: with "ab" followed by a two-byte character and room 3, i reaches 2,
    // and the next step would need 4. A stray continuation byte counts as one unit.
    uint32_t i = 0;
    while (i < count) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        uint32_t len;
        if (b <= 0xC1)
            len = 1;
        else if (b <= 0xDF)
            len = 2;
        else if (b <= 0xEF)
            len = 3;
        else
            break;
        if (i + len > room) break;
        i += len;
    }
    return i;
}

// Stores what fits and returns the units stored; lack of room is not reported as -1, so CoreT goes
// on measuring. used stays at or below capacity - 1 for a non-zero capacity, which keeps a place
// for the terminator. The caller writes that terminator.
inline int StringWrite8(SnprintfContext8* c, const char* data, uint32_t count) {
    // After the first cut nothing more is stored, not even a short chunk that would fit, because
    // the buffer would then hold text with a gap. The begin and end calls leave here too, with
    // count 0.
    if (count == 0 || c->overflowed) return 0;
    // Capacity 0 has to give room 0, as the subtraction would wrap around. The first chunk then
    // sets overflowed with n at 0, and a null buffer is not written to.
    const uint32_t room = c->capacity ? c->capacity - 1 - c->used : 0;
    uint32_t n = count;
    if (count > room) {
        c->overflowed = true;
        n = Utf8Prefix(data, count, room);
    }
    char* out = c->buffer + c->used;
    // Chunks are mostly short: fixed-size moves that overlap in the middle beat a call to memcpy.
    if (n >= 8 && n <= 16) {
        // For n = 11 the first move covers bytes 0 to 7 and the second bytes 3 to 10; neither
        // leaves the chunk.
        std::memcpy(out, data, 8);
        std::memcpy(out + n - 8, data + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(out, data, 4);
        std::memcpy(out + n - 4, data + n - 4, 4);
    } else if (n < 4) {
        // First, middle and last byte cover the lengths 1 to 3; for 2 the indexes are 0, 1 and 1.
        if (n) {
            out[0] = data[0];
            out[n / 2] = data[n / 2];
            out[n - 1] = data[n - 1];
        }
    } else {
        std::memcpy(out, data, n);
    }
    c->used += n;
    return static_cast<int>(n);
}

// The 16- and 32-bit counterpart cuts at a unit, so a chunk that does not fit fills the buffer up
// to capacity - 1. Room is 0 from then on, which is why no overflow flag is needed.
template <typename Context, typename C>
inline int StringWriteWide(Context* c, const C* data, uint32_t count) {
    // Capacity 0 must leave before the subtraction below, which would wrap to a huge room.
    if (count == 0 || c->capacity == 0) return 0;
    const uint32_t room = c->capacity - 1 - c->used;
    const uint32_t n = count < room ? count : room;
    if (n) std::memcpy(c->buffer + c->used, data, n * sizeof(C));
    c->used += n;
    return static_cast<int>(n);
}

// Lets CoreT call the string writer directly instead of through a function pointer. The state is
// ignored because Vsnprintf terminates the text itself.
struct InlineStringWriter8 {
    SnprintfContext8* context;
    int operator()(const char* data, uint32_t count, WriteFunctionState) const {
        return StringWrite8(context, data, count);
    }
};

template <typename C, typename Context>
struct InlineStringWriterWide {
    Context* context;
    int operator()(const C* data, uint32_t count, WriteFunctionState) const {
        return StringWriteWide(context, data, count);
    }
};

// fwrite counts items of sizeof(C) bytes, so its result compares directly with count, and a short
// write becomes -1 and stops CoreT. Null data or count 0, as in the begin and end calls, writes
// nothing and is no failure.
template <typename C>
inline int FileWrite(const C* data, uint32_t count, void* context) {
    if (!data || count == 0) return 0;
    return std::fwrite(data, sizeof(C), count, static_cast<FILE*>(context)) == count ? static_cast<int>(count) : -1;
}

}  // namespace

// A null args gives every '*' the value 0.
const char* ReadFormat8(const char* format, FormatData* data, va_list* args) {
    // args points to the list, so the ints that '*' takes advance the caller's own list.
    return ReadFormatT(format, data, [&]() { return args ? va_arg(*args, int) : 0; });
}
const char16_t* ReadFormat16(const char16_t* format, FormatData* data, va_list* args) {
    return ReadFormatT(format, data, [&]() { return args ? va_arg(*args, int) : 0; });
}
const unsigned int* ReadFormat32(const unsigned int* format, FormatData* data, va_list* args) {
    return ReadFormatT(format, data, [&]() { return args ? va_arg(*args, int) : 0; });
}

// These wrappers give the templates a plain name per type and width. The last argument is one past
// the end of the caller's buffer, which needs room in front of it for the longest text and its
// terminator.
char* WriteLong8(const FormatData& d, int32_t v, char* e) {
    return WriteLongT(d, v, e);
}
char* WriteLongLong8(const FormatData& d, int64_t v, char* e) {
    return WriteLongLongT(d, v, e);
}
// Unlike the integer writers this can return null, when the precision is above the buffer size.
char* WriteDouble8(const FormatData& d, double v, char* e) {
    return WriteDoubleT(d, v, e);
}
char16_t* WriteLong16(const FormatData& d, int32_t v, char16_t* e) {
    return WriteLongT(d, v, e);
}
char16_t* WriteLongLong16(const FormatData& d, int64_t v, char16_t* e) {
    return WriteLongLongT(d, v, e);
}
char16_t* WriteDouble16(const FormatData& d, double v, char16_t* e) {
    return WriteDoubleT(d, v, e);
}
unsigned int* WriteLong32(const FormatData& d, int32_t v, unsigned int* e) {
    return WriteLongT(d, v, e);
}
unsigned int* WriteLongLong32(const FormatData& d, int64_t v, unsigned int* e) {
    return WriteLongLongT(d, v, e);
}
unsigned int* WriteDouble32(const FormatData& d, double v, unsigned int* e) {
    return WriteDoubleT(d, v, e);
}

int VprintfCore(WriteFunction8 writer, void* context, const char* format, va_list args) {
    return RunCore<char>(writer, context, format, args);
}
int VprintfCore(WriteFunction16 writer, void* context, const char16_t* format, va_list args) {
    return RunCore<char16_t>(writer, context, format, args);
}
int VprintfCore(WriteFunction32 writer, void* context, const unsigned int* format, va_list args) {
    return RunCore<unsigned int>(writer, context, format, args);
}

// context must be a SnprintfContext8, and the caller has to put the terminator at used afterwards.
// The two wider writers work the same way with their own context types.
int StringWriter8(const char* data, uint32_t count, void* context, WriteFunctionState) {
    return StringWrite8(static_cast<SnprintfContext8*>(context), data, count);
}
int StringWriter16(const char16_t* data, uint32_t count, void* context, WriteFunctionState) {
    return StringWriteWide(static_cast<SnprintfContext16*>(context), data, count);
}
int StringWriter32(const unsigned int* data, uint32_t count, void* context, WriteFunctionState) {
    return StringWriteWide(static_cast<SnprintfContext32*>(context), data, count);
}
int FILEWriter8(const char* data, uint32_t count, void* context, WriteFunctionState) {
    return FileWrite(data, count, context);
}
int FILEWriter16(const char16_t* data, uint32_t count, void* context, WriteFunctionState) {
    return FileWrite(data, count, context);
}
int FILEWriter32(const unsigned int* data, uint32_t count, void* context, WriteFunctionState) {
    return FileWrite(data, count, context);
}
int PlatformLogWriter(const char*, uint32_t, void*, WriteFunctionState) {
    // No platform log to write to here; no entry point uses this writer.
    return -1;
}

}  // namespace SprintfLocal

// context is the bridge that Vcprintf built, with the caller's own context inside it. The state is
// dropped, so the callback can tell the begin and end calls only by their null data and zero
// count.
int WriteFunctionBridge8(const char* data, uint32_t count, void* context, WriteFunctionState) {
    auto* bridge = static_cast<WriteFunctionBridgeContext*>(context);
    return bridge->callback8(data, count, bridge->context);
}
int WriteFunctionBridge16(const char16_t* data, uint32_t count, void* context, WriteFunctionState) {
    auto* bridge = static_cast<WriteFunctionBridgeContext*>(context);
    return bridge->callback16(data, count, bridge->context);
}

// ---- Entry points ----

using namespace SprintfLocal;

// The writer's type picks the overload: a four-argument function goes straight to the engine, a
// three-argument one through the bridge below.
int Vcprintf(WriteFunction8 w, void* c, const char* f, va_list a) {
    return VprintfCore(w, c, f, a);
}
int Vcprintf(WriteFunction16 w, void* c, const char16_t* f, va_list a) {
    return VprintfCore(w, c, f, a);
}
int Vcprintf(WriteFunction32 w, void* c, const unsigned int* f, va_list a) {
    return VprintfCore(w, c, f, a);
}

int Vcprintf(WriteCallback8 callback, void* context, const char* format, va_list args) {
    // The bridge can live on the stack because VprintfCore makes all its calls before it returns.
    // Only the callback of this width is set, and WriteFunctionBridge8 reads only that one.
    WriteFunctionBridgeContext bridge;
    bridge.callback8 = callback;
    bridge.context = context;
    return VprintfCore(&WriteFunctionBridge8, &bridge, format, args);
}
int Vcprintf(WriteCallback16 callback, void* context, const char16_t* format, va_list args) {
    WriteFunctionBridgeContext bridge;
    bridge.callback16 = callback;
    bridge.context = context;
    return VprintfCore(&WriteFunctionBridge16, &bridge, format, args);
}

// Units that reached the stream before a failure stay there; the result is then -1 and not a
// partial count.
int Vfprintf(FILE* s, const char* f, va_list a) {
    return VprintfCore(&FILEWriter8, s, f, a);
}
int Vfprintf(FILE* s, const char16_t* f, va_list a) {
    return VprintfCore(&FILEWriter16, s, f, a);
}
int Vfprintf(FILE* s, const unsigned int* f, va_list a) {
    return VprintfCore(&FILEWriter32, s, f, a);
}
int Vprintf(const char* f, va_list a) {
    return Vfprintf(stdout, f, a);
}
int Vprintf(const char16_t* f, va_list a) {
    return Vfprintf(stdout, f, a);
}
int Vprintf(const unsigned int* f, va_list a) {
    return Vfprintf(stdout, f, a);
}

int Vsnprintf(char* buffer, uint32_t capacity, const char* format, va_list args) {
    // With capacity 0 nothing is stored and CoreT only counts, which is how Vscprintf measures.
    if (!buffer) capacity = 0;
    SnprintfContext8 context(buffer, 0, capacity);
    InlineStringWriter8 w{&context};
    // r is the full length, not the stored one: "%d" of 12345 with capacity 4 stores "123" and a
    // terminator and returns 5.
    int r = CoreT<char>(w, format, args);
    // used is at most capacity - 1, so the terminator lies inside the buffer after a cut as well.
    if (buffer && capacity) buffer[context.used] = '\0';
    return r;
}

int Vsnprintf(char16_t* buffer, uint32_t capacity, const char16_t* format, va_list args) {
    if (!buffer) capacity = 0;
    SnprintfContext16 context(buffer, 0, capacity);
    InlineStringWriterWide<char16_t, SnprintfContext16> w{&context};
    int r = CoreT<char16_t>(w, format, args);
    if (buffer && capacity) buffer[context.used] = 0;
    return r;
}

int Vsnprintf(unsigned int* buffer, uint32_t capacity, const unsigned int* format, va_list args) {
    if (!buffer) capacity = 0;
    SnprintfContext32 context(buffer, 0, capacity);
    InlineStringWriterWide<unsigned int, SnprintfContext32> w{&context};
    int r = CoreT<unsigned int>(w, format, args);
    if (buffer && capacity) buffer[context.used] = 0;
    return r;
}

// The capacity is the largest uint32_t, so the buffer's real size is not checked. A null buffer
// only measures.
int Vsprintf(char* b, const char* f, va_list a) {
    return Vsnprintf(b, 0xFFFFFFFFu, f, a);
}
int Vsprintf(char16_t* b, const char16_t* f, va_list a) {
    return Vsnprintf(b, 0xFFFFFFFFu, f, a);
}
int Vsprintf(unsigned int* b, const unsigned int* f, va_list a) {
    return Vsnprintf(b, 0xFFFFFFFFu, f, a);
}
// Measuring consumes args, so a caller that measures first and prints afterwards needs a va_copy
// for one of the two passes.
int Vscprintf(const char* f, va_list a) {
    return Vsnprintf(static_cast<char*>(nullptr), 0, f, a);
}
int Vscprintf(const char16_t* f, va_list a) {
    return Vsnprintf(static_cast<char16_t*>(nullptr), 0, f, a);
}
int Vscprintf(const unsigned int* f, va_list a) {
    return Vsnprintf(static_cast<unsigned int*>(nullptr), 0, f, a);
}

// PARAMS comes in its own parentheses so that its commas stay within one macro argument. LAST must
// name the last fixed parameter, as va_start requires, and CALL has to use the name args declared
// inside. The result is saved first so that va_end runs before the return.
#define QV_VARIADIC(RET, NAME, PARAMS, LAST, CALL) \
    RET NAME PARAMS {                              \
        va_list args;                              \
        va_start(args, LAST);                      \
        RET r = CALL;                              \
        va_end(args);                              \
        return r;                                  \
    }

// The first argument's type selects among the Cprintf forms. The Sprintf forms at the end go
// straight to Vsnprintf with 0x7FFFFFFF, the largest int, as capacity.
QV_VARIADIC(int, Cprintf, (WriteFunction8 w, void* c, const char* f, ...), f, Vcprintf(w, c, f, args))
QV_VARIADIC(int, Cprintf, (WriteFunction16 w, void* c, const char16_t* f, ...), f, Vcprintf(w, c, f, args))
QV_VARIADIC(int, Cprintf, (WriteFunction32 w, void* c, const unsigned int* f, ...), f, Vcprintf(w, c, f, args))
QV_VARIADIC(int, Cprintf, (WriteCallback8 w, void* c, const char* f, ...), f, Vcprintf(w, c, f, args))
QV_VARIADIC(int, Cprintf, (WriteCallback16 w, void* c, const char16_t* f, ...), f, Vcprintf(w, c, f, args))
QV_VARIADIC(int, Fprintf, (FILE * s, const char* f, ...), f, Vfprintf(s, f, args))
QV_VARIADIC(int, Fprintf, (FILE * s, const char16_t* f, ...), f, Vfprintf(s, f, args))
QV_VARIADIC(int, Fprintf, (FILE * s, const unsigned int* f, ...), f, Vfprintf(s, f, args))
QV_VARIADIC(int, Printf, (const char* f, ...), f, Vprintf(f, args))
QV_VARIADIC(int, Printf, (const char16_t* f, ...), f, Vprintf(f, args))
QV_VARIADIC(int, Printf, (const unsigned int* f, ...), f, Vprintf(f, args))
QV_VARIADIC(int, Snprintf, (char* b, uint32_t n, const char* f, ...), f, Vsnprintf(b, n, f, args))
QV_VARIADIC(int, Snprintf, (char16_t* b, uint32_t n, const char16_t* f, ...), f, Vsnprintf(b, n, f, args))
QV_VARIADIC(int, Snprintf, (unsigned int* b, uint32_t n, const unsigned int* f, ...), f, Vsnprintf(b, n, f, args))
QV_VARIADIC(int, Sprintf, (char* b, const char* f, ...), f, Vsnprintf(b, 0x7FFFFFFFu, f, args))
QV_VARIADIC(int, Sprintf, (char16_t* b, const char16_t* f, ...), f, Vsnprintf(b, 0x7FFFFFFFu, f, args))
QV_VARIADIC(int, Sprintf, (unsigned int* b, const unsigned int* f, ...), f, Vsnprintf(b, 0x7FFFFFFFu, f, args))

#undef QV_VARIADIC

}  // namespace Qel::StdC
