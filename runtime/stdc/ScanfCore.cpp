// The scanf engine: one design in three character widths, written once as templates over the unit type.
//
// Input comes one character at a time from a reader function; at most one character is given back after a read.
// Integer destinations follow this machine's sizes (l, j, z, t and %p are 64-bit). Integer overflow wraps modulo
// 2^64, as the reader accumulates; floating text is converted exactly (correctly rounded) from up to 24 digits,
// where multiplying by pow(10, E) digit by digit would miss the nearest double by an ulp or more.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <type_traits>

#include "runtime/stdc/EncodingConvert.h"
#include "runtime/stdc/Scanf.h"
#include "runtime/stdc/SprintfCore.h"

namespace Qel::StdC::ScanfLocal {
namespace {

using namespace Qel::StdC::SprintfLocal;

// The no-break space 0xA0 counts as white space here, although SetStringBitmap leaves it in the %s
// set. So it is skipped before a field but kept once a %s field has begun.
inline bool IsSpaceCode(int32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0;
}
inline bool IsDigitCode(int32_t c) {
    return c >= '0' && c <= '9';
}
// Only ASCII letters change; other codes, kReadError included, pass through untouched, so callers
// may fold a character before testing it.
inline int32_t ToUpperCode(int32_t c) {
    return (c >= 'a' && c <= 'z') ? c - 32 : c;
}
inline int32_t ToLowerCode(int32_t c) {
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

// Widens a unit to its code without sign extension. Where char is signed, the byte 0xE9 is -23 and
// a direct cast would give 0xFFFFFFE9, which would match neither a code from the reader nor a
// bitmap entry.
template <typename C>
inline uint32_t U(C c) {
    if constexpr (std::is_same_v<C, char>)
        return static_cast<unsigned char>(c);
    else
        return static_cast<uint32_t>(c);
}

// The bitmap operations of a width.
inline void SetUnit(CharBitmap& b, char c) {
    b.Set8(c);
}
inline void SetUnit(CharBitmap& b, char16_t c) {
    b.Set16(c);
}
inline void SetUnit(CharBitmap& b, unsigned int c) {
    b.Set32(c);
}
// The reader hands over 32-bit codes even when the format is 16-bit. A code of 0x10000 or more
// must not be cut to char16_t, or 0x10041 would be looked up as 0x41, the letter A.
template <typename C>
inline bool GetUnit(const CharBitmap& b, uint32_t code) {
    if constexpr (std::is_same_v<C, char>)
        return b.Get8(static_cast<char>(code));
    else if constexpr (std::is_same_v<C, char16_t>)
        return code < 0x10000 ? b.Get16(static_cast<char16_t>(code)) : b.Get32(code);
    else
        return b.Get32(code);
}

// Every code but ASCII white space; code 0's bit makes codes above 255 members too.
template <typename C>
inline void SetStringBitmap(CharBitmap* b) {
    for (uint32_t c = 0; c < 256; ++c)
        if (!((c >= 0x09 && c <= 0x0D) || c == 0x20)) SetUnit(*b, static_cast<C>(c));
}

// Accepts the same modifiers for which DestinationSize gives a non-zero size. The two must be
// changed together, or a text field would pass the parser and then stop the scan when it is
// stored.
inline bool IsTextDestination(int32_t m) {
    return m == kModifierChar || m == kModifierWChar || m == kModifierInt8 || m == kModifierInt16 ||
           m == kModifierInt32;
}

// Parses one conversion specification. The format must point at its '%', and the result points
// just after the specification. A malformed one is reported through conversion 0, which lands in
// the default case of CoreT and ends the scan.
template <typename C>
const C* ReadFormatT(const C* format, FormatData* out) {
    FormatData d;
    const C* p = format + 1;
    auto malformed = [&](const C* end) {
        d.conversion = 0;
        *out = d;
        return end;
    };
    if (*p == C('%')) {
        d.conversion = '%';
        *out = d;
        return p + 1;
    }
    if (*p >= C('0') && *p <= C('9')) {
        int32_t w = 0;
        while (*p >= C('0') && *p <= C('9')) {
            // The test comes before the multiplication, so the width stays at or below 999999999
            // and cannot overflow. Further digits are passed over: "12345678901" gives 123456789.
            if (w < 100000000) w = w * 10 + static_cast<int32_t>(*p - C('0'));
            ++p;
        }
        d.width = w;
        // Kept apart from the width itself because %c without a width means one character, whereas
        // the other conversions use the default width of FormatData.
        d.widthGiven = true;
        if (*p == C('*')) return malformed(p + 1);
    } else if (*p == C('*')) {
        d.suppress = true;
        ++p;
        if (*p >= C('0') && *p <= C('9')) return malformed(p + 1);
    }
    // ReadLengthModifier can return null, which overwrites p, so the position is saved to have
    // something to return for a rejected modifier.
    const auto* start = p;
    p = ReadLengthModifier(p, d.modifier, false);
    if (!p) return malformed(start + 1);
    // The format ended inside the specification. The position of the terminator is returned, not
    // the one after it, so that a caller never steps beyond the string.
    if (*p == 0) return malformed(p);
    const uint32_t conversion = U(*p++);
    d.conversion = static_cast<int32_t>(conversion);
    constexpr bool kNarrow = std::is_same_v<C, char>;
    // Settles the element type of a text destination. Without a modifier the lower-case letters
    // take the engine's own kind and the upper-case ones the opposite: %s in a char format stores
    // char and %S stores kModifierWChar, while in the wide formats it is the other way round.
    // Explicit h and l override this.
    auto textModifier = [&](bool upperLetter) -> bool {
        if (d.modifier == kModifierLong)
            d.modifier = kModifierWChar;
        else if (d.modifier == kModifierShort || d.modifier == kModifierChar)
            d.modifier = kModifierChar;
        else if (d.modifier == kModifierNone)
            d.modifier = (kNarrow != upperLetter) ? kModifierChar : kModifierWChar;
        return IsTextDestination(d.modifier);
    };
    switch (conversion) {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        case 'b':
            if (d.modifier == kModifierLongDouble) return malformed(p);
            break;
        case 'c':
        case 's':
        case 'C':
        case 'S':
            if (!textModifier(conversion == 'C' || conversion == 'S')) return malformed(p);
            // %c takes whatever comes, so only the string conversions need a set. After this, %s
            // and %[ differ in CoreT just by the white space skipped first.
            if (conversion == 's' || conversion == 'S') SetStringBitmap<C>(&d.charBitmap);
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            // With no modifier the destination is a float, with l a double and with L a long
            // double. CoreT picks the type it writes from this, so any other modifier has to be
            // refused here.
            if (d.modifier == kModifierLong)
                d.modifier = kModifierDouble;
            else if (d.modifier != kModifierNone && d.modifier != kModifierLongDouble)
                return malformed(p);
            break;
        case 'p':
            // A pointer is read as a hexadecimal number, with or without 0x, into a 64-bit
            // destination. CoreT therefore needs no case for 'p'.
            d.conversion = 'x';
            d.modifier = kModifierInt64;
            break;
        case 'n':
            break;
        case '[': {
            if (!textModifier(false)) return malformed(p);
            bool negate = false;
            if (*p == C('^')) {
                negate = true;
                ++p;
            }
            // A ']' directly after the '[' or the '^' is a member, not the end: "[]a]" holds ']'
            // and 'a'. Without this step the set would close while still empty.
            if (*p == C(']')) {
                SetUnit(d.charBitmap, C(']'));
                ++p;
            }
            while (*p && *p != C(']')) {
                const uint32_t first = U(*p);
                // A '-' makes a range only with a character on both sides, so in "[a-]" it is a
                // plain member. Looking at p[2] is within the string because p[1] has just been
                // found to be '-'.
                if (p[1] == C('-') && p[2] != 0 && p[2] != C(']')) {
                    // A range written backwards, such as "z-a", adds its first character alone. A
                    // forward range adds codes up to 255 at most, which also bounds the loop when
                    // the upper end is a large wide code.
                    const uint32_t last = U(p[2]);
                    if (last < first)
                        SetUnit(d.charBitmap, static_cast<C>(first));
                    else
                        for (uint32_t c = first; c <= last && c < 256; ++c) SetUnit(d.charBitmap, static_cast<C>(c));
                    p += 3;
                } else {
                    SetUnit(d.charBitmap, static_cast<C>(first));
                    ++p;
                }
            }
            // The text ended before a closing ']' was seen, so the set is incomplete and the whole
            // specification is refused.
            if (*p == 0) return malformed(p);
            ++p;  // the closing ']'
            // Negation has to wait until every member is in. Inverting earlier would turn the
            // later SetUnit calls into additions to the accepted characters.
            if (negate) d.charBitmap.NegateAll();
            break;
        }
        default:
            return malformed(p);
    }
    *out = d;
    return p;
}

// Binds a reader to its context, so that the parsers need not know whether characters come from a
// string, a stream or a caller's function. It holds no look-ahead of its own: a character read but
// not wanted must be given back with Unread before the next parser runs.
struct Input {
    ReadFunction reader;
    void* context;
    int32_t Read() { return reader(kReadActionRead, 0, context); }
    // The value may be kReadError. Both kinds of reader in this file accept that, so callers hand
    // back whatever they read last without testing it.
    void Unread(int32_t c) { reader(kReadActionUnread, c, context); }
    bool AtEnd() { return reader(kReadActionAtEnd, 0, context) != 0; }
    bool Error() { return reader(kReadActionError, 0, context) != 0; }
};

// Reads an unsigned number in base 0 (detect), 2..36; count is the characters consumed with the skipped white
// space, 0 when no number was read.
uint64_t ReadUint64(Input& in, int base, int32_t width, int32_t* count, bool* negative) {
    *count = 0;
    *negative = false;
    // Rejected arguments return before the first read, so the input stays where it was and count
    // stays 0.
    if (base == 1 || base > 36 || base < 0 || width <= 0) return 0;
    // A case that only changes state leaves c in place, and the next turn of the loop looks at the
    // same character again. Only consume moves on.
    enum State { kStart, kPrefix, kAfterZero, kFirstDigit, kDigits, kDone, kFail } state = kStart;
    // The two are counted apart because skipped white space does not use up the width, yet it
    // belongs in the count that feeds %n.
    int32_t used = 0, spaces = 0;
    uint64_t value = 0;
    int32_t c = in.Read();
    // True while c holds a character that was read but not accepted, which is exactly when
    // something has to be given back at the end.
    bool pending = true;
    // Accepts c and reads the next character only if the width has room for it. At the width limit
    // nothing further is read, so the parser is never more than one character ahead.
    auto consume = [&]() {
        ++used;
        if (used < width) {
            c = in.Read();
        } else {
            pending = false;
        }
    };
    while (pending && c != kReadError && state != kDone && state != kFail) {
        switch (state) {
            case kStart:
                if (IsSpaceCode(c)) {
                    ++spaces;
                    c = in.Read();
                    break;
                }
                state = kPrefix;
                if (c == '-' || c == '+') {
                    *negative = c == '-';
                    consume();
                }
                break;
            case kPrefix:
                // A leading zero is accepted before its meaning is known. With base 0, "0x1F"
                // becomes base 16 and gives 31, "017" becomes base 8 and gives 15, and "0" alone
                // gives 0.
                if ((base == 0 || base == 16) && c == '0') {
                    state = kAfterZero;
                    consume();
                } else {
                    if (base == 0) base = 10;
                    state = kFirstDigit;
                }
                break;
            case kAfterZero:
                if (c == 'x' || c == 'X') {
                    base = 16;
                    // After the x a digit is required. "0x" followed by something else fails as a
                    // whole, since the zero and the x have both been consumed and only one
                    // character can go back.
                    state = kFirstDigit;
                    consume();
                } else {
                    // The zero already counts as a digit, hence kDigits and not kFirstDigit. For
                    // "09" in base 0 the 9 is no octal digit, so the result is 0 with count 1 and
                    // the 9 is given back.
                    if (base == 0) base = 8;
                    state = kDigits;
                }
                break;
            case kFirstDigit:
            case kDigits: {
                // 99 is above every permitted base, so a character that is neither digit nor
                // letter fails the comparison below without a separate test.
                int32_t digit = 99;
                if (IsDigitCode(c))
                    digit = c - '0';
                else if (base > 10 && ToLowerCode(c) >= 'a' && ToLowerCode(c) <= 'z')
                    digit = ToLowerCode(c) - 'a' + 10;
                if (digit < base) {
                    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
                    state = kDigits;
                    consume();
                } else {
                    // The same unwanted character ends a number that has digits but spoils one
                    // that has none.
                    state = state == kDigits ? kDone : kFail;
                }
                break;
            }
            default:
                break;
        }
    }
    if (pending) in.Unread(c);
    // Besides kDone these are the states in which the input or the width may run out with a
    // complete number read. A lone sign or a bare "0x" ends in another state and leaves count at
    // 0, which tells the caller that nothing matched.
    if (state == kAfterZero || state == kDigits || state == kDone) {
        *count = used + spaces;
        return value;
    }
    return 0;
}

constexpr int kMaxKeptDigits = DoubleValue::kMaxDigits;

}  // namespace

// The value is the digits taken as an integer, times ten to the exponent. "12.5" is held as the
// digits 125 with exponent -1 and comes out as 125 / 10.
double DoubleValue::ToDouble() const {
    static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Up to 15 digits and a power of ten up to 1e22 are exact doubles: one multiplication or division rounds
    // correctly. Everything else goes through the C library's correctly rounded strtod.
    if (count <= 15 && exponent >= -22 && exponent <= 22) {
        double v = 0;
        for (int i = 0; i < count; ++i) v = v * 10 + (digits[i] - '0');
        // A negative exponent divides by the positive power, because 0.1 and its like are not
        // exact doubles. Multiplying by one would bring in a second rounding.
        return exponent >= 0 ? v * kPowers[exponent] : v / kPowers[-exponent];
    }
    // The 16 spare bytes cover 'e', a minus sign, up to ten exponent digits and the terminator, 13
    // in all.
    char text[kMaxKeptDigits + 16];
    std::memcpy(text, digits, static_cast<size_t>(count));
    int n = count;
    text[n++] = 'e';
    int32_t e = exponent;
    if (e < 0) {
        text[n++] = '-';
        e = -e;
    }
    char rev[12];
    int r = 0;
    // The digits come out lowest first and are reversed below. The body runs at least once, so an
    // exponent of 0 is written as "0" and the text never ends in a bare 'e'.
    do {
        rev[r++] = static_cast<char>('0' + e % 10);
        e /= 10;
    } while (e);
    while (r) text[n++] = rev[--r];
    text[n] = '\0';
    // The text holds no decimal point, so the locale's choice of one cannot affect the conversion.
    return std::strtod(text, nullptr);
}

namespace {

// Reads a floating number; count as for ReadUint64.
double ReadDouble(Input& in, int32_t width, int32_t point, int32_t* count) {
    *count = 0;
    // As in ReadUint64, an empty width leaves the input unread and count at 0.
    if (width <= 0) return 0;
    enum State {
        kStart,
        kAfterSign,
        kLeadingZeros,
        kIntegerDigits,
        kPointFirst,
        kFractionDigits,
        kAfterNumber,
        kExponentSign,
        kExponentFirst,
        kExponentZeros,
        kExponentDigits,
        kInfinity,
        kNaN,
        kDone,
        kFail
    } state = kStart;
    int32_t used = 0, spaces = 0;
    bool negative = false, exponentNegative = false;
    int32_t writtenExponent = 0;
    int32_t matched = 0;  // letters of "INFINITY" or "NAN(" matched
    bool special = false;
    int32_t nanChars = 0;
    bool isNaN = false;
    DoubleValue dv;
    int32_t c = in.Read();
    bool pending = true;
    // Same contract as in ReadUint64: no read beyond the width, and pending tells whether c must
    // be given back.
    auto consume = [&]() {
        ++used;
        if (used < width)
            c = in.Read();
        else
            pending = false;
    };
    static const char kInfinityWord[] = "INFINITY";
    while (pending && c != kReadError && state != kDone && state != kFail) {
        switch (state) {
            case kStart:
                if (IsSpaceCode(c)) {
                    ++spaces;
                    c = in.Read();
                    break;
                }
                state = kAfterSign;
                if (c == '-' || c == '+') {
                    negative = c == '-';
                    consume();
                }
                break;
            case kAfterSign:
                // Signed words too: "-inf" reads back what the printing engine writes.
                if (c == point) {
                    state = kPointFirst;
                    consume();
                } else if (c == '0') {
                    // Zeros before the first significant digit are not stored, so "000123" spends
                    // only three of the kept digits.
                    state = kLeadingZeros;
                    consume();
                } else if (IsDigitCode(c)) {
                    state = kIntegerDigits;
                } else if (c == 'I' || c == 'i') {
                    state = kInfinity;
                    matched = 1;
                    consume();
                } else if (c == 'N' || c == 'n') {
                    state = kNaN;
                    matched = 1;
                    consume();
                } else {
                    state = kFail;
                }
                break;
            case kLeadingZeros:
                if (c == '0')
                    consume();
                else
                    state = kIntegerDigits;
                break;
            case kIntegerDigits:
                if (IsDigitCode(c)) {
                    // Once the store is full, a further integer digit is dropped but still raises
                    // the exponent, which keeps the magnitude right. An integer two digits longer
                    // than the store ends with exponent 2.
                    if (dv.count < kMaxKeptDigits)
                        dv.digits[dv.count++] = static_cast<char>(c);
                    else
                        ++dv.exponent;
                    consume();
                } else if (c == point) {
                    state = kFractionDigits;
                    consume();
                } else {
                    state = kAfterNumber;
                }
                break;
            case kPointFirst:
                // A number that starts with the point needs a digit after it, so ".5" is read and
                // "." fails. "5." is accepted, because there the point leads straight to
                // kFractionDigits.
                state = IsDigitCode(c) ? kFractionDigits : kFail;
                break;
            case kFractionDigits:
                if (IsDigitCode(c)) {
                    // Each fraction digit lowers the exponent, but a zero ahead of the first
                    // significant digit is not stored: "0.05" becomes the digit 5 with exponent
                    // -2. Once the store is full, fraction digits are consumed without effect,
                    // since they change neither the kept digits nor the scale.
                    if (dv.count < kMaxKeptDigits) {
                        --dv.exponent;
                        if (c != '0' || dv.count > 0) dv.digits[dv.count++] = static_cast<char>(c);
                    }
                    consume();
                } else {
                    state = kAfterNumber;
                }
                break;
            case kAfterNumber:
                // Taking the 'E' commits the parser to an exponent. "12ex" therefore fails
                // altogether, as the 'e' can no longer be given back along with the character
                // after it.
                if (ToUpperCode(c) == 'E') {
                    state = kExponentSign;
                    consume();
                } else {
                    state = kDone;
                }
                break;
            case kExponentSign:
                state = kExponentFirst;
                if (c == '+' || c == '-') {
                    exponentNegative = c == '-';
                    consume();
                }
                break;
            case kExponentFirst:
                if (c == '0') {
                    state = kExponentZeros;
                    consume();
                } else {
                    state = IsDigitCode(c) ? kExponentDigits : kFail;
                }
                break;
            case kExponentZeros:
                if (c == '0')
                    consume();
                else
                    state = kExponentDigits;
                break;
            case kExponentDigits:
                if (IsDigitCode(c)) {
                    // The cap keeps the value at or below 999999, so a long exponent cannot
                    // overflow. Remaining digits are still consumed as part of the field.
                    if (writtenExponent < 100000) writtenExponent = writtenExponent * 10 + (c - '0');
                    consume();
                } else {
                    state = kDone;
                }
                break;
            case kInfinity:
                // The length test must come first, as it keeps the index inside the word. Exactly
                // "INF" or the full "INFINITY" counts: "infin" stops at five letters and fails.
                if (matched < 8 && ToUpperCode(c) == kInfinityWord[matched]) {
                    ++matched;
                    consume();
                } else {
                    state = (matched == 3 || matched == 8) ? kDone : kFail;
                    special = true;
                }
                break;
            case kNaN:
                if (matched < 3) {
                    // The first letter was matched in kAfterSign, so the comparison goes on from
                    // index 1.
                    if (ToUpperCode(c) == "NAN"[matched]) {
                        ++matched;
                        consume();
                    } else {
                        state = kFail;
                    }
                } else if (matched == 3) {
                    // A matched value of 4 marks the inside of the parentheses, and from there
                    // only a closing one completes the word.
                    if (c == '(') {
                        ++matched;
                        consume();
                    } else {
                        state = kDone;
                        special = isNaN = true;
                    }
                } else {
                    if (c == ')') {
                        // The state is set after the call, so the character read behind the ')' is
                        // still pending and goes back to the input.
                        consume();
                        state = kDone;
                        special = isNaN = true;
                    } else if (nanChars < 32 && (IsDigitCode(c) || (ToUpperCode(c) >= 'A' && ToUpperCode(c) <= 'Z'))) {
                        ++nanChars;
                        consume();
                    } else {
                        state = kFail;
                    }
                }
                break;
            default:
                break;
        }
    }
    if (pending) in.Unread(c);
    // A word cut short by the end of the input or the width.
    if (state == kInfinity) {
        special = true;
        state = (matched == 3 || matched == 8) ? kDone : kFail;
    }
    // "nan" ended by the width or the end of input is complete, but "nan(" has matched equal to 4
    // and stays a failure.
    if (state == kNaN && matched == 3) {
        state = kDone;
        special = isNaN = true;
    }
    if (special && state == kDone) {
        *count = used + spaces;
        if (isNaN) return negative ? -std::nan("") : std::nan("");
        return negative ? -HUGE_VAL : HUGE_VAL;
    }
    // States in which the text read so far is a full number. kPointFirst, kExponentSign and
    // kExponentFirst are absent, so input ending at ".", "1e" or "1e+" gives count 0.
    if (!(state == kLeadingZeros || state == kIntegerDigits || state == kFractionDigits || state == kExponentZeros ||
          state == kExponentDigits || state == kDone))
        return 0;
    *count = used + spaces;
    while (dv.count > 1 && dv.digits[dv.count - 1] == '0') {
        --dv.count;
        ++dv.exponent;
    }
    // Zero is settled before the exponent is applied, so "0e999" is 0 and not infinity, and "-0"
    // keeps its sign.
    if (dv.count == 0 || (dv.count == 1 && dv.digits[0] == '0')) return negative ? -0.0 : 0.0;
    dv.exponent += exponentNegative ? -writtenExponent : writtenExponent;
    // The magnitude is below 10^(exponent + count); far outside the double range the result is 0 or infinity.
    const int32_t magnitude = dv.exponent + dv.count;
    double value;
    if (magnitude > 310)
        value = HUGE_VAL;
    else if (magnitude < -330)
        value = 0;
    else
        value = dv.ToDouble();
    return negative ? -value : value;
}

// The index counts elements of type D, not bytes, and must be advanced by the number of elements
// StoreCharacter reports.
template <typename D>
inline void StoreUnit(void* destination, int32_t index, uint32_t unit) {
    static_cast<D*>(destination)[index] = static_cast<D>(unit);
}

// Stores one character into a text destination of `size` bytes; returns the elements written.
template <typename C>
int32_t StoreCharacter(void* destination, int32_t index, int size, uint32_t code) {
    // A char engine writing to char copies the byte as it is, so UTF-8 text passes through without
    // being decoded or checked.
    if (size == 1) {
        if constexpr (std::is_same_v<C, char>) {
            StoreUnit<char>(destination, index, code);
            return 1;
        } else {
            // A 16- or 32-bit unit becomes its UTF-8 sequence.
            char out[7];
            // The conversion gets a one-unit string with its own terminator. Code 0 skips it,
            // since that is how the caller writes the terminator of a field.
            const unsigned int unit[2] = {code, 0};
            int32_t n = code == 0 ? 0 : Strlcpy(out, unit, sizeof out, 1);
            // Code 0 and a conversion that gives no usable result both store a single zero byte,
            // so the result is never below one element.
            if (n <= 0 || n >= static_cast<int32_t>(sizeof out)) {
                out[0] = 0;
                n = 1;
            }
            for (int32_t i = 0; i < n; ++i) StoreUnit<char>(destination, index + i, U(out[i]));
            return n;
        }
    }
    if (size == 2) {
        // Codes beyond the first 65536 become a surrogate pair. For 0x1F600 the remainder is
        // 0xF600, which gives 0xD83D and 0xDE00.
        if (code >= 0x10000 && code <= 0x10FFFF) {
            StoreUnit<char16_t>(destination, index, 0xD800 + ((code - 0x10000) >> 10));
            StoreUnit<char16_t>(destination, index + 1, 0xDC00 + ((code - 0x10000) & 0x3FF));
            return 2;
        }
        StoreUnit<char16_t>(destination, index, code);
        return 1;
    }
    StoreUnit<uint32_t>(destination, index, code);
    return 1;
}

// Gives the element size in bytes of a text destination, or 0 for a modifier that names none.
// CoreT refuses to store when it gets 0.
inline int DestinationSize(int32_t modifier) {
    switch (modifier) {
        case kModifierChar:
        case kModifierInt8:
            return 1;
        case kModifierWChar:
        case kModifierInt16:
            return 2;
        case kModifierInt32:
            return 4;
        default:
            return 0;
    }
}

// The number readers of the engine's width.
template <typename C>
uint64_t ReadUint64Of(ReadFunction r, void* c, int base, int32_t width, int32_t* count, bool* negative) {
    if constexpr (std::is_same_v<C, char>)
        return ReadUint64_8(r, c, base, width, count, negative);
    else if constexpr (std::is_same_v<C, char16_t>)
        return ReadUint64_16(r, c, base, width, count, negative);
    else
        return ReadUint64_32(r, c, base, width, count, negative);
}
template <typename C>
double ReadDoubleOf(ReadFunction r, void* c, int32_t width, int32_t point, int32_t* count) {
    if constexpr (std::is_same_v<C, char>)
        return ReadDouble8(r, c, width, point, count);
    else if constexpr (std::is_same_v<C, char16_t>)
        return ReadDouble16(r, c, width, point, count);
    else
        return ReadDouble32(r, c, width, point, count);
}

// These overloads let CoreT pick the parser by the type of its format pointer.
inline const char* ReadFormatOf(const char* f, FormatData* d) {
    return ReadFormat8(f, d);
}
inline const char16_t* ReadFormatOf(const char16_t* f, FormatData* d) {
    return ReadFormat16(f, d);
}
inline const unsigned int* ReadFormatOf(const unsigned int* f, FormatData* d) {
    return ReadFormat32(f, d);
}

// The modifiers whose integer destination is eight bytes wide. %n and the integer conversions
// share this test, so that both write the same size for the same modifier.
inline bool Is64Bit(int32_t m) {
    return m == kModifierLongLong || m == kModifierInt64 || m == kModifierLong || m == kModifierMax_t ||
           m == kModifierSize_t || m == kModifierPtrdiff_t;
}

// Walks the format once, matching white space and literal characters itself and handing each '%'
// to the format parser. It returns the number of fields stored, or -1. The argument list comes by
// pointer, so each va_arg advances the list the caller will end.
template <typename C>
int CoreT(ReadFunction reader, void* context, const C* format, va_list* args) {
    Input in{reader, context};
    // Three separate counts: fields stored, fields matched including suppressed ones, and input
    // characters used, which is what %n reports.
    int32_t assigned = 0, completed = 0, consumed = 0;
    bool hardFailure = false;
    // The unit size tells the reader which width is scanning; FILEReader8 uses it to choose the
    // stream's orientation. The result is not examined.
    reader(kReadActionBegin, sizeof(C), context);
    const C* f = format;
    // Must read one character beyond the white space to find its end, and gives that one back even
    // if it is kReadError.
    auto skipSpace = [&]() {
        int32_t c;
        while ((c = in.Read()) != kReadError && IsSpaceCode(c)) ++consumed;
        in.Unread(c);
    };
    while (*f) {
        const uint32_t fc = U(*f);
        // A run of white space in the format matches any amount in the input, including none, so
        // this step cannot fail.
        if (IsSpaceCode(static_cast<int32_t>(fc))) {
            while (*f && IsSpaceCode(static_cast<int32_t>(U(*f)))) ++f;
            skipSpace();
            continue;
        }
        if (fc != '%') {
            const int32_t c = in.Read();
            if (c != kReadError && static_cast<uint32_t>(c) == fc) {
                ++consumed;
                ++f;
                continue;
            }
            // A literal mismatch ends the scan, but the character stays available to whoever reads
            // the input next.
            in.Unread(c);
            break;
        }
        FormatData d;
        f = ReadFormatOf(f, &d);
        void* target = nullptr;
        // Each destination is fetched as a plain pointer, and the modifier decides later what it
        // points to. "%%" and suppressed fields have no argument, and fetching one for them would
        // shift all the later destinations.
        if (d.conversion != '%' && !d.suppress) target = va_arg(*args, void*);
        // %n reads nothing, so it is still carried out when the input is exhausted.
        if (d.conversion != 'n' && (in.Error() || in.AtEnd())) break;
        // A null destination acts like a suppressed field: the input is consumed but nothing is
        // written or counted as assigned.
        const bool store = target != nullptr;
        bool stop = false;
        switch (d.conversion) {
            case '%': {
                skipSpace();
                const int32_t c = in.Read();
                if (c == '%') {
                    ++consumed;
                } else {
                    in.Unread(c);
                    stop = true;
                }
                break;
            }
            case 'n':
                // Reports the characters used so far without counting as a field. For "  42x" and
                // the format "%d%n" it stores 4, the two spaces plus the two digits.
                if (store) {
                    const int32_t m = d.modifier;
                    if (m == kModifierChar || m == kModifierInt8)
                        *static_cast<int8_t*>(target) = static_cast<int8_t>(consumed);
                    else if (m == kModifierShort || m == kModifierInt16)
                        *static_cast<int16_t*>(target) = static_cast<int16_t>(consumed);
                    else if (Is64Bit(m))
                        *static_cast<int64_t*>(target) = consumed;
                    else if (m == kModifierNone || m == kModifierInt32)
                        *static_cast<int32_t*>(target) = consumed;
                }
                break;
            case 'd':
            case 'i':
            case 'u':
            case 'o':
            case 'x':
            case 'X':
            case 'b': {
                // Only 'i' lets the prefix decide the base. A hexadecimal conversion accepts 0x as
                // well, through the base 16 branch of the reader.
                const int base = d.conversion == 'i'                            ? 0
                                 : (d.conversion == 'o')                        ? 8
                                 : (d.conversion == 'b')                        ? 2
                                 : (d.conversion == 'x' || d.conversion == 'X') ? 16
                                                                                : 10;
                int32_t count;
                bool negative;
                uint64_t v = ReadUint64Of<C>(reader, context, base, d.width, &count, &negative);
                if (count == 0) {
                    stop = true;
                    break;
                }
                // The negation is done unsigned, where wrapping is defined. Storing the low bits
                // then gives the right two's complement value at each size: "-5" in a 16-bit
                // destination is 0xFFFB.
                if (negative) v = uint64_t(0) - v;
                if (store) {
                    const int32_t m = d.modifier;
                    if (Is64Bit(m))
                        *static_cast<uint64_t*>(target) = v;
                    else if (m == kModifierShort || m == kModifierInt16)
                        *static_cast<uint16_t*>(target) = static_cast<uint16_t>(v);
                    else if (m == kModifierChar || m == kModifierInt8)
                        *static_cast<uint8_t*>(target) = static_cast<uint8_t>(v);
                    else if (m == kModifierNone || m == kModifierInt32)
                        *static_cast<uint32_t*>(target) = static_cast<uint32_t>(v);
                    ++assigned;
                }
                consumed += count;
                ++completed;
                break;
            }
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
            case 'a':
            case 'A': {
                int32_t count;
                // The decimal point comes from the parsed format data, so the reader does not
                // consult the locale itself.
                double v = ReadDoubleOf<C>(reader, context, d.width, d.decimalPoint, &count);
                if (count == 0) {
                    stop = true;
                    break;
                }
                if (store) {
                    // "L" names a long double, which is wider than a double here: a double stored there would
                    // leave its upper bytes as they were.
                    if (d.modifier == kModifierNone)
                        *static_cast<float*>(target) = static_cast<float>(v);
                    else if (d.modifier == kModifierLongDouble)
                        *static_cast<long double*>(target) = v;
                    else
                        *static_cast<double*>(target) = v;
                    ++assigned;
                }
                consumed += count;
                ++completed;
                break;
            }
            case 'c':
            case 'C': {
                // %c skips no leading white space and writes no terminator, so the destination
                // needs exactly the width in elements.
                const int32_t width = d.widthGiven ? d.width : 1;
                const int size = DestinationSize(d.modifier);
                if (store && size == 0) {
                    stop = true;
                    break;
                }
                int32_t taken = 0, index = 0;
                while (taken < width) {
                    const int32_t c = in.Read();
                    // The end of input is not given back. A short field still succeeds if it took
                    // at least one character, and the string reader's end flag stays set, so the
                    // next reading conversion stops at the check above.
                    if (c == kReadError) break;
                    if (store) {
                        // Characters are stored unit by unit, without decoding.
                        const uint32_t code = static_cast<uint32_t>(c);
                        if (size == 1)
                            StoreUnit<uint8_t>(target, index, code);
                        else if (size == 2)
                            StoreUnit<char16_t>(target, index, code);
                        else
                            StoreUnit<uint32_t>(target, index, code);
                        ++index;
                    }
                    ++taken;
                }
                if (taken == 0) {
                    stop = true;
                    break;
                }
                if (store) ++assigned;
                consumed += taken;
                ++completed;
                break;
            }
            case 's':
            case 'S':
                // This is the one step that sets %s apart from %[, where leading white space is
                // tested against the set like any other character.
                skipSpace();
                [[fallthrough]];
            case '[': {
                const int size = DestinationSize(d.modifier);
                if (store && size == 0) {
                    stop = true;
                    break;
                }
                // The width bounds the destination elements, so that width + 1 elements always suffice: a character
                // that takes two 16-bit units or several UTF-8 bytes counts that many, and one that does not fit is
                // given back.
                auto unitsOf = [size](uint32_t code) -> int32_t {
                    if constexpr (std::is_same_v<C, char>) {
                        // In a char engine this sees just the lead byte. A lead of 0xF0 or more
                        // starts a four-byte sequence, whose character needs a surrogate pair in a
                        // 16-bit destination.
                        return (size == 2 && code >= 0xF0) ? 2 : 1;
                    } else {
                        if (size == 1)
                            return code < 0x80 ? 1 : code < 0x800 ? 2 : (code < 0x10000 || code > 0x10FFFF) ? 3 : 4;
                        return (size == 2 && code >= 0x10000 && code <= 0x10FFFF) ? 2 : 1;
                    }
                };
                // taken counts characters, units the elements charged against the width, and index
                // the elements actually written, which stays 0 when nothing is stored.
                int32_t taken = 0, units = 0, index = 0;
                int32_t last = kReadError;
                // These record whether last still has to go back. Giving a character back twice
                // would move a string reader one place too far.
                bool readAny = false, givenBack = false;
                while (units < d.width) {
                    last = in.Read();
                    readAny = true;
                    // The end test must precede the lookup, because kReadError is not a character
                    // code.
                    if (last == kReadError || !GetUnit<C>(d.charBitmap, static_cast<uint32_t>(last))) break;
                    uint32_t code = static_cast<uint32_t>(last);
                    const int32_t need = unitsOf(code);
                    if (need > d.width - units) {
                        in.Unread(last);
                        givenBack = true;
                        break;
                    }
                    units += need;
                    if constexpr (std::is_same_v<C, char>) {
                        // Bytes are decoded only for a destination wider than char. ASCII bytes
                        // are already their own codes.
                        if (size != 1 && code >= 0x80) {
                            // The lead of a UTF-8 sequence: its follow bytes are read without set or width test.
                            char sequence[4] = {static_cast<char>(code), 0, 0, 0};
                            // The lead byte fixes the length. Follow bytes, 0xC0, 0xC1 and
                            // anything above 0xF4 cannot begin a UTF-8 sequence and give 0.
                            int length = (code >= 0xC2 && code <= 0xDF)   ? 2
                                         : (code >= 0xE0 && code <= 0xEF) ? 3
                                         : (code >= 0xF0 && code <= 0xF4) ? 4
                                                                          : 0;
                            if (length == 0) {
                                hardFailure = true;
                                break;
                            }
                            for (int k = 1; k < length; ++k) {
                                const int32_t b = in.Read();
                                // A follow byte has the form 10xxxxxx. Anything else breaks the
                                // sequence, and with part of it already consumed the scan cannot
                                // go back, hence the hard failure.
                                if (b == kReadError || (b & 0xC0) != 0x80) {
                                    hardFailure = true;
                                    break;
                                }
                                sequence[k] = static_cast<char>(b);
                                // Follow bytes are counted here since taken counts the whole
                                // character once. The two bytes C3 A9 thus add 1 here and 1
                                // through taken.
                                ++consumed;
                            }
                            // The break above left only the loop over the follow bytes; this one
                            // leaves the field.
                            if (hardFailure) break;
                            unsigned int decoded[2] = {0, 0};
                            // There is room for one character and its terminator, and any result
                            // other than exactly one character is treated as malformed input.
                            if (Strlcpy(decoded, sequence, 2, static_cast<uint32_t>(length)) != 1) {
                                hardFailure = true;
                                break;
                            }
                            code = decoded[0];
                        }
                    }
                    if (store) index += StoreCharacter<C>(target, index, size, code);
                    ++taken;
                }
                // Leaves before the terminator is written and before the field is counted. The
                // test after the switch then ends the scan.
                if (hardFailure) break;
                if (taken == 0) {
                    // With a width of 0 nothing was read, so there is nothing to give back.
                    if (readAny && !givenBack) in.Unread(last);
                    // An empty field ends the scan when a destination was waiting for it. A
                    // suppressed one is passed over without being counted.
                    if (store) stop = true;
                    break;
                }
                if (store) {
                    // The width limits index, so the terminator lands at element width at the
                    // latest. Code 0 takes one element at each size.
                    StoreCharacter<C>(target, index, size == 1 ? 1 : size, 0);
                    ++assigned;
                }
                // Ending below the width without a give-back means that last was refused by the
                // set or was the end of input. At the full width last belongs to the field and
                // must not go back.
                if (units < d.width && !givenBack) in.Unread(last);
                consumed += taken;
                ++completed;
                break;
            }
            // Conversion 0, the parser's mark for a malformed specification, ends up here.
            default:
                stop = true;
                break;
        }
        if (stop || hardFailure) break;
    }
    // A malformed sequence replaces the count with -1, even though earlier fields have already
    // been written to their destinations.
    if (hardFailure)
        assigned = -1;
    else if (completed == 0 && in.Error())
        assigned = -1;
    // The loop above is left by break and never by return, so each Begin is followed by its End.
    reader(kReadActionEnd, 0, context);
    return assigned;
}

// Reads from a zero-terminated text. The position never moves beyond the terminator: reaching it
// sets endReached and leaves the position alone.
template <typename C, typename Context>
int32_t StringReaderT(ReadAction action, int32_t, void* context) {
    auto* c = static_cast<Context*>(context);
    switch (action) {
        case kReadActionRead: {
            const uint32_t unit = U(*c->position);
            if (unit == 0) {
                c->endReached = 1;
                return kReadError;
            }
            ++c->position;
            return static_cast<int32_t>(unit);
        }
        case kReadActionUnread:
            // Giving back the end only clears the flag, since reading it did not move the
            // position. Otherwise stepping back is enough, as the text still holds the character
            // and the value passed in is not needed. A give-back must follow a read, or the
            // position would leave the text.
            if (c->endReached)
                c->endReached = 0;
            else
                --c->position;
            return 0;
        case kReadActionAtEnd:
            return c->endReached;
        default:
            return 0;
    }
}

// The reader and the Context type must belong together, because the reader casts the untyped
// pointer back to that type.
template <typename C, typename Context, typename Reader>
int ScanString(const C* text, const C* format, va_list args, Reader reader) {
    Context context(text);
    // A va_list parameter may have decayed from an array to a pointer, in which case its address
    // has the wrong type for CoreT. The local copy has the proper type and leaves the caller's
    // list unadvanced.
    va_list ap;
    va_copy(ap, args);
    int r = CoreT<C>(reader, &context, format, &ap);
    va_end(ap);
    return r;
}

// Like ScanString, but the context belongs to the caller and is passed on untouched.
template <typename C>
int ScanReader(ReadFunction reader, void* context, const C* format, va_list args) {
    va_list ap;
    va_copy(ap, args);
    int r = CoreT<C>(reader, context, format, &ap);
    va_end(ap);
    return r;
}

}  // namespace

const char* ReadFormat8(const char* format, FormatData* data) {
    return ReadFormatT(format, data);
}
const char16_t* ReadFormat16(const char16_t* format, FormatData* data) {
    return ReadFormatT(format, data);
}
const unsigned int* ReadFormat32(const unsigned int* format, FormatData* data) {
    return ReadFormatT(format, data);
}

// The readers see codes, not units, so one body serves the three widths.
uint64_t ReadUint64_8(ReadFunction reader, void* context, int base, int32_t width, int32_t* count, bool* negative) {
    Input in{reader, context};
    return ReadUint64(in, base, width, count, negative);
}
uint64_t ReadUint64_16(ReadFunction reader, void* context, int base, int32_t width, int32_t* count, bool* negative) {
    return ReadUint64_8(reader, context, base, width, count, negative);
}
uint64_t ReadUint64_32(ReadFunction reader, void* context, int base, int32_t width, int32_t* count, bool* negative) {
    return ReadUint64_8(reader, context, base, width, count, negative);
}
double ReadDouble8(ReadFunction reader, void* context, int32_t width, int32_t decimalPoint, int32_t* count) {
    Input in{reader, context};
    return ReadDouble(in, width, decimalPoint, count);
}
double ReadDouble16(ReadFunction reader, void* context, int32_t width, int32_t decimalPoint, int32_t* count) {
    return ReadDouble8(reader, context, width, decimalPoint, count);
}
double ReadDouble32(ReadFunction reader, void* context, int32_t width, int32_t decimalPoint, int32_t* count) {
    return ReadDouble8(reader, context, width, decimalPoint, count);
}

// Gives the template a plain function address per width. Each reader may only be used with the
// context type named in its body.
int32_t StringReader8(ReadAction a, int32_t v, void* c) {
    return StringReaderT<char, SscanfContext8>(a, v, c);
}
int32_t StringReader16(ReadAction a, int32_t v, void* c) {
    return StringReaderT<char16_t, SscanfContext16>(a, v, c);
}
int32_t StringReader32(ReadAction a, int32_t v, void* c) {
    return StringReaderT<unsigned int, SscanfContext32>(a, v, c);
}

int32_t FILEReader8(ReadAction action, int32_t value, void* context) {
    FILE* f = static_cast<FILE*>(context);
    switch (action) {
        case kReadActionBegin:
            // The value is the unit size sent by CoreT. One byte asks for byte orientation,
            // anything else for wide, and the result tells whether the stream has it.
            return value == 1 ? (fwide(f, -1) < 0) : (fwide(f, 1) > 0);
        case kReadActionRead:
            // The result goes to the engine unchanged, so kReadError has to equal EOF for the end
            // of the stream to be noticed.
            return std::fgetc(f);
        case kReadActionUnread:
            // The end of input is not pushed back, so unlike in the string reader the end
            // indicator stays set and the next reading conversion stops. For real characters stdio
            // guarantees one pushback, which is all the engine needs.
            return value == kReadError ? 0 : std::ungetc(value, f);
        case kReadActionAtEnd:
            return std::feof(f);
        case kReadActionError:
            return std::ferror(f);
        default:
            return 0;
    }
}

// The wide stream forms read the stream's bytes, like the 8-bit form: a byte-oriented stream stays readable.
int32_t FILEReader16(ReadAction action, int32_t value, void* context) {
    // Answers Begin without touching the orientation. Each byte then reaches the wide engine as
    // one code from 0 to 255: a UTF-8 pair such as C3 A9 arrives as two characters.
    if (action == kReadActionBegin) return 1;
    return FILEReader8(action, value, context);
}
int32_t FILEReader32(ReadAction action, int32_t value, void* context) {
    if (action == kReadActionBegin) return 1;
    return FILEReader8(action, value, context);
}

// The overloads choose the engine width from the format type alone; reader and context are passed
// through as given.
int VscanfCore(ReadFunction r, void* c, const char* f, va_list a) {
    return ScanReader<char>(r, c, f, a);
}
int VscanfCore(ReadFunction r, void* c, const char16_t* f, va_list a) {
    return ScanReader<char16_t>(r, c, f, a);
}
int VscanfCore(ReadFunction r, void* c, const unsigned int* f, va_list a) {
    return ScanReader<unsigned int>(r, c, f, a);
}

}  // namespace Qel::StdC::ScanfLocal

namespace Qel::StdC {

using namespace ScanfLocal;

int Vsscanf(const char* t, const char* f, va_list a) {
    return ScanString<char, SscanfContext8>(t, f, a, &StringReader8);
}
int Vsscanf(const char16_t* t, const char16_t* f, va_list a) {
    return ScanString<char16_t, SscanfContext16>(t, f, a, &StringReader16);
}
int Vsscanf(const unsigned int* t, const unsigned int* f, va_list a) {
    return ScanString<unsigned int, SscanfContext32>(t, f, a, &StringReader32);
}
// The stream itself serves as the context, which is what the FILE readers cast back to.
int Vfscanf(FILE* s, const char* f, va_list a) {
    return VscanfCore(&FILEReader8, s, f, a);
}
int Vfscanf(FILE* s, const char16_t* f, va_list a) {
    return VscanfCore(&FILEReader16, s, f, a);
}
int Vfscanf(FILE* s, const unsigned int* f, va_list a) {
    return VscanfCore(&FILEReader32, s, f, a);
}
int Vscanf(const char* f, va_list a) {
    return Vfscanf(stdin, f, a);
}
int Vscanf(const char16_t* f, va_list a) {
    return Vfscanf(stdin, f, a);
}
int Vscanf(const unsigned int* f, va_list a) {
    return Vfscanf(stdin, f, a);
}
// The supplied reader has to return kReadError at the end of its input, accept one character back
// after a read, kReadError included, and answer the Begin, End, AtEnd and Error actions too.
int Vcscanf(ReadFunction r, void* c, const char* f, va_list a) {
    return VscanfCore(r, c, f, a);
}
int Vcscanf(ReadFunction r, void* c, const char16_t* f, va_list a) {
    return VscanfCore(r, c, f, a);
}
int Vcscanf(ReadFunction r, void* c, const unsigned int* f, va_list a) {
    return VscanfCore(r, c, f, a);
}

// Defines a variadic function around its va_list form. LAST must be the final named parameter, as
// va_start requires, and CALL refers to the local args by name. The result is held in a variable
// so that va_end runs before the return.
#define QV_VARIADIC(NAME, PARAMS, LAST, CALL) \
    int NAME PARAMS {                         \
        va_list args;                         \
        va_start(args, LAST);                 \
        int result = CALL;                    \
        va_end(args);                         \
        return result;                        \
    }

QV_VARIADIC(Sscanf, (const char* t, const char* f, ...), f, Vsscanf(t, f, args))
QV_VARIADIC(Sscanf, (const char16_t* t, const char16_t* f, ...), f, Vsscanf(t, f, args))
QV_VARIADIC(Sscanf, (const unsigned int* t, const unsigned int* f, ...), f, Vsscanf(t, f, args))
QV_VARIADIC(Fscanf, (FILE * s, const char* f, ...), f, Vfscanf(s, f, args))
QV_VARIADIC(Fscanf, (FILE * s, const char16_t* f, ...), f, Vfscanf(s, f, args))
QV_VARIADIC(Fscanf, (FILE * s, const unsigned int* f, ...), f, Vfscanf(s, f, args))
QV_VARIADIC(Scanf, (const char* f, ...), f, Vscanf(f, args))
QV_VARIADIC(Scanf, (const char16_t* f, ...), f, Vscanf(f, args))
QV_VARIADIC(Scanf, (const unsigned int* f, ...), f, Vscanf(f, args))
QV_VARIADIC(Cscanf, (ReadFunction r, void* c, const char* f, ...), f, Vcscanf(r, c, f, args))
QV_VARIADIC(Cscanf, (ReadFunction r, void* c, const char16_t* f, ...), f, Vcscanf(r, c, f, args))
QV_VARIADIC(Cscanf, (ReadFunction r, void* c, const unsigned int* f, ...), f, Vcscanf(r, c, f, args))

#undef QV_VARIADIC

}  // namespace Qel::StdC
