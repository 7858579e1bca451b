/*
 * Implements 128-bit arithmetic on four 32-bit words, using 64-bit intermediates to carry between
 * words. The static base routines work on raw bits and know no sign; int128_t adds the sign by
 * working on magnitudes and negating afterwards, while uint128_t passes its bits straight through.
 * Compound operators call the base routines with the object as both operand and result, so those
 * routines must stay correct in place. Division, remainder and decimal output all go through
 * DivideUnsigned, and both text parsers go through StrToBits.
 */
#include "runtime/stdc/Int128.h"

#include <cctype>
#include <cmath>

namespace Qel::StdC {

// Adds from the least significant word up. Each word of r is written only after the same words of
// a and b are read, so r may be either operand. The carry out of word 3 is dropped, which is the
// wrap modulo 2^128.
void int128_t_base::operatorPlus(const int128_t_base& a, const int128_t_base& b, int128_t_base& r) {
    uint64_t carry = 0;
    for (int i = 0; i < 4; ++i) {
        // The cast makes the sum 64 bits wide; without it the carry would be lost. 0xFFFFFFFF + 1
        // gives 0x100000000: word 0 and carry 1.
        const uint64_t s = static_cast<uint64_t>(a.mPart[i]) + b.mPart[i] + carry;
        r.mPart[i] = static_cast<uint32_t>(s);
        carry = s >> 32;
    }
}

void int128_t_base::operatorMinus(const int128_t_base& a, const int128_t_base& b, int128_t_base& r) {
    uint64_t borrow = 0;
    for (int i = 0; i < 4; ++i) {
        // When the subtraction goes below zero it wraps in 64 bits and sets the upper half. 0 - 1
        // gives 0xFFFFFFFFFFFFFFFF: word 0xFFFFFFFF and borrow 1.
        const uint64_t d = static_cast<uint64_t>(a.mPart[i]) - b.mPart[i] - borrow;
        r.mPart[i] = static_cast<uint32_t>(d);
        borrow = (d >> 32) ? 1 : 0;
    }
}

void int128_t_base::operatorMul(const int128_t_base& a, const int128_t_base& b, int128_t_base& r) {
    // The partial products a_i * b_j with i + j <= 3, summed word by word with carries into higher words.
    uint32_t out[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        uint64_t carry = 0;
        for (int j = 0; i + j < 4; ++j) {
            // This cannot overflow: (2^32 - 1)^2 plus two further terms of at most 2^32 - 1 is
            // exactly 2^64 - 1.
            const uint64_t t = static_cast<uint64_t>(a.mPart[i]) * b.mPart[j] + out[i + j] + carry;
            out[i + j] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
    }
    // The result is copied only at the end, because each word of a and b is read several times and
    // r may be one of them, as in StrToBits.
    for (int i = 0; i < 4; ++i) r.mPart[i] = out[i];
}

// Splits the count into whole words and remaining bits, then builds each result word from two
// neighbouring source words. The sign bit gets no special treatment.
void int128_t_base::operatorShiftRight(const int128_t_base& v, int n, int128_t_base& r) {
    if (n < 0) {
        // Tested before the negation below, so -n is at most 127 and the smallest int is never
        // negated, which would overflow.
        if (n < -127) {
            r.SetZero();
            return;
        }
        operatorShiftLeft(v, -n, r);
        return;
    }
    if (n >= 128) {
        r.SetZero();
        return;
    }
    // For n = 40, words is 1 and bits is 8, so out[0] takes v[1] >> 8 joined with v[2] << 24.
    const int words = n / 32, bits = n % 32;
    uint32_t out[4];
    for (int i = 0; i < 4; ++i) {
        const int src = i + words;
        uint32_t w = src < 4 ? v.mPart[src] >> bits : 0;
        // The test on bits is needed: with bits 0 this would shift a 32-bit word by 32, which is
        // undefined.
        if (bits && src + 1 < 4) w |= v.mPart[src + 1] << (32 - bits);
        out[i] = w;
    }
    for (int i = 0; i < 4; ++i) r.mPart[i] = out[i];
}

// Mirror of operatorShiftRight. Each hands negative counts to the other as a positive count, so
// the mutual call goes only one level deep.
void int128_t_base::operatorShiftLeft(const int128_t_base& v, int n, int128_t_base& r) {
    if (n < 0) {
        if (n < -127) {
            r.SetZero();
            return;
        }
        operatorShiftRight(v, -n, r);
        return;
    }
    if (n >= 128) {
        r.SetZero();
        return;
    }
    const int words = n / 32, bits = n % 32;
    uint32_t out[4];
    for (int i = 0; i < 4; ++i) {
        // Here the source lies below the target. For n = 40, out[3] takes v[2] << 8 joined with
        // v[1] >> 24, and out[0] becomes 0.
        const int src = i - words;
        uint32_t w = src >= 0 ? v.mPart[src] << bits : 0;
        if (bits && src - 1 >= 0) w |= v.mPart[src - 1] >> (32 - bits);
        out[i] = w;
    }
    // Copied from the local array so that r may be v, which DivideUnsigned and the compound shifts
    // depend on.
    for (int i = 0; i < 4; ++i) r.mPart[i] = out[i];
}

void int128_t_base::operatorXOR(const int128_t_base& a, const int128_t_base& b, int128_t_base& r) {
    for (int i = 0; i < 4; ++i) r.mPart[i] = a.mPart[i] ^ b.mPart[i];
}
void int128_t_base::operatorOR(const int128_t_base& a, const int128_t_base& b, int128_t_base& r) {
    for (int i = 0; i < 4; ++i) r.mPart[i] = a.mPart[i] | b.mPart[i];
}
void int128_t_base::operatorAND(const int128_t_base& a, const int128_t_base& b, int128_t_base& r) {
    for (int i = 0; i < 4; ++i) r.mPart[i] = a.mPart[i] & b.mPart[i];
}

bool int128_t_base::GetBit(int n) const {
    if (n < 0 || n > 127) return false;
    // Bit 70 is bit 6 of word 2.
    return (mPart[n / 32] >> (n % 32)) & 1;
}

void int128_t_base::SetBit(int n, bool value) {
    if (n < 0 || n > 127) return;
    // The unsigned 1 keeps the shift well defined for bit 31 of a word.
    const uint32_t mask = 1u << (n % 32);
    if (value)
        mPart[n / 32] |= mask;
    else
        mPart[n / 32] &= ~mask;
}

// Parts are numbered by significance, not by memory address, so the result is the same on any byte
// order. Byte 5 is bits 8 to 15 of word 1.
uint8_t int128_t_base::GetPartUint8(int n) const {
    if (n < 0 || n > 15) return 0;
    return static_cast<uint8_t>(mPart[n / 4] >> (8 * (n % 4)));
}
uint16_t int128_t_base::GetPartUint16(int n) const {
    if (n < 0 || n > 7) return 0;
    return static_cast<uint16_t>(mPart[n / 2] >> (16 * (n % 2)));
}
uint32_t int128_t_base::GetPartUint32(int n) const {
    return (n < 0 || n > 3) ? 0 : mPart[n];
}
uint64_t int128_t_base::GetPartUint64(int n) const {
    if (n < 0 || n > 1) return 0;
    return (static_cast<uint64_t>(mPart[2 * n + 1]) << 32) | mPart[2 * n];
}

void int128_t_base::SetPartUint8(int n, uint8_t v) {
    if (n < 0 || n > 15) return;
    const int shift = 8 * (n % 4);
    // Clears the old byte before inserting the new one. The cast to uint32_t matters for shift 24,
    // where a promoted signed int could be shifted into its sign bit.
    mPart[n / 4] = (mPart[n / 4] & ~(0xFFu << shift)) | (static_cast<uint32_t>(v) << shift);
}
void int128_t_base::SetPartUint16(int n, uint16_t v) {
    if (n < 0 || n > 7) return;
    const int shift = 16 * (n % 2);
    mPart[n / 2] = (mPart[n / 2] & ~(0xFFFFu << shift)) | (static_cast<uint32_t>(v) << shift);
}
void int128_t_base::SetPartUint32(int n, uint32_t v) {
    if (n >= 0 && n <= 3) mPart[n] = v;
}
void int128_t_base::SetPartUint64(int n, uint64_t v) {
    if (n < 0 || n > 1) return;
    // Writes the low half first, matching GetPartUint64: part 1 occupies words 2 and 3.
    mPart[2 * n] = static_cast<uint32_t>(v);
    mPart[2 * n + 1] = static_cast<uint32_t>(v >> 32);
}

// Negates modulo 2^128 by inverting and adding one. Zero and 2^127 both map to themselves; for 0
// the inverted words are all ones and the added one carries out of the top.
void int128_t_base::TwosComplement() {
    for (auto& w : mPart) w = ~w;
    // The u suffix picks the uint32_t constructor; a plain 1 would be ambiguous between the
    // unsigned overloads.
    operatorPlus(*this, int128_t_base(1u), *this);
}

// Undoes TwosComplement by reversing its steps. Since ~(x - 1) equals ~x + 1, it yields the same
// bits as TwosComplement.
void int128_t_base::InverseTwosComplement() {
    operatorMinus(*this, int128_t_base(1u), *this);
    for (auto& w : mPart) w = ~w;
}

void int128_t_base::DoubleToUint128(double d) {
    SetZero();
    d = std::fabs(d);
    if (!(d >= 1.0)) return;  // also NaN
    // The constant is 2^128. Stopping here, infinity included, keeps every quotient below 2^32, so
    // the casts to uint32_t in the loop stay in range.
    if (d >= 340282366920938463463374607431768211456.0) {
        for (auto& w : mPart) w = 0xFFFFFFFFu;
        return;
    }
    // Exact: the top word first, each remainder is representable.
    const double kWord = 4294967296.0;
    // Starts at 2^96, the weight of word 3, and falls by 2^32 each round. For d = 2^32 + 5, words
    // 3 and 2 get 0, word 1 gets 1 and leaves 5, and word 0 gets 5.
    double scale = kWord * kWord * kWord;
    for (int i = 3; i >= 0; --i) {
        const double w = std::floor(d / scale);
        mPart[i] = static_cast<uint32_t>(w);
        d -= w * scale;
        scale /= kWord;
    }
}

// The highest differing word decides, so the scan runs from the top down. Returns 1, 0 or -1.
int int128_t_base::CompareUnsigned(const int128_t_base& a, const int128_t_base& b) {
    for (int i = 3; i >= 0; --i)
        if (a.mPart[i] != b.mPart[i]) return a.mPart[i] > b.mPart[i] ? 1 : -1;
    return 0;
}

// Binary long division, one quotient bit per step from the top. For 7 / 2 the last three steps
// bring r to 1, then 3 (subtract, leaving 1), then 3 again (leaving 1), so q is binary 011 = 3 and
// r is 1.
void int128_t_base::DivideUnsigned(const int128_t_base& dividend, const int128_t_base& divisor, int128_t_base& quotient,
                                   int128_t_base& remainder) {
    int128_t_base q, r;
    if (divisor.IsZero()) {
        // On this path the quotient is written before the dividend is read, so the two must be
        // different objects. The callers here pass fresh locals.
        quotient = q;
        remainder = dividend;
        return;
    }
    // A zero dividend skips the 128 steps; q and r are already zero from their constructors.
    if (!dividend.IsZero()) {
        for (int i = 127; i >= 0; --i) {
            // r = (r << 1) | bit i, without losing the top bit: r < divisor before the shift, so r << 1 fits
            // whenever the subtraction below is needed; a carried-out bit means r certainly exceeds the divisor.
            const bool carry = (r.mPart[3] & 0x80000000u) != 0;
            operatorShiftLeft(r, 1, r);
            r.mPart[0] |= dividend.GetBit(i) ? 1u : 0u;
            if (carry || CompareUnsigned(r, divisor) >= 0) {
                // After a carried-out bit r stands for 2^128 more than it holds. The wrapping
                // subtraction still leaves the right value, because the true difference is below
                // the divisor.
                operatorMinus(r, divisor, r);
                q.SetBit(i, true);
            }
        }
    }
    quotient = q;
    remainder = r;
}

// Sums the words times their weights 2^96, 2^64, 2^32 and 1. With bFloat set, each step is done in
// float, and the returned double merely carries that float value.
double int128_t_base::ConvertUnsigned(bool bFloat) const {
    if (bFloat) {
        float s = 0;
        if (mPart[3]) s += static_cast<float>(mPart[3]) * 79228162514264337593543950336.0f;
        if (mPart[2]) s += static_cast<float>(mPart[2]) * 18446744073709551616.0f;
        if (mPart[1]) s += static_cast<float>(mPart[1]) * 4294967296.0f;
        if (mPart[0]) s += static_cast<float>(mPart[0]);
        return s;
    }
    // Each 32-bit word converts to double exactly, so rounding can come only from the additions.
    double s = 0;
    if (mPart[3]) s += static_cast<double>(mPart[3]) * 79228162514264337593543950336.0;
    if (mPart[2]) s += static_cast<double>(mPart[2]) * 18446744073709551616.0;
    if (mPart[1]) s += static_cast<double>(mPart[1]) * 4294967296.0;
    if (mPart[0]) s += static_cast<double>(mPart[0]);
    return s;
}

namespace {

// std::isspace is defined only for unsigned char values and EOF. Single-byte units are therefore
// cast first, and wider units are limited to ASCII, so wide Unicode spaces are not skipped. The
// terminator is not a space and ends the skipping loop.
template <typename C>
bool IsSpaceUnit(C c) {
    if constexpr (sizeof(C) == 1)
        return std::isspace(static_cast<unsigned char>(c)) != 0;
    else
        return c >= 1 && c <= 126 && std::isspace(static_cast<int>(c)) != 0;
}

// Gives 0 to 35, or 99 for anything else. As 99 exceeds the largest base, a terminator or foreign
// character ends the digit loop with no separate test. A negative char becomes a huge unsigned
// value and also gives 99.
template <typename C>
int DigitValue(C c) {
    const uint32_t u = static_cast<uint32_t>(c);
    if (u > 126) return 99;
    if (u >= '0' && u <= '9') return static_cast<int>(u - '0');
    if (u >= 'a' && u <= 'z') return static_cast<int>(u - 'a' + 10);
    if (u >= 'A' && u <= 'Z') return static_cast<int>(u - 'A' + 10);
    return 99;
}

}  // namespace

// Parses space, sign, prefix and digits in that order into this object. pText must be a valid
// terminated string. If no digit follows, the value is 0 and the end is left after whatever space,
// sign or prefix was passed.
template <typename C>
void int128_t_base::StrToBits(const C* pText, const C** ppEnd, int nBase) {
    SetZero();
    const C* p = pText;
    while (IsSpaceUnit(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (nBase < 0 || nBase == 1 || nBase > 36) {
        // Reports the very start, before any skipped space or sign, so a caller can tell that
        // nothing was consumed.
        if (ppEnd) *ppEnd = pText;
        return;
    }
    // p[1] is read only after p[0] proved to be '0', so an empty text is not read past its
    // terminator.
    const bool hexPrefix = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    // With base 0, "0x1F" is read as 31 and "017" as 15. The leading 0 of an octal text stays and
    // is read as an ordinary digit.
    if (nBase == 0) nBase = hexPrefix ? 16 : (p[0] == '0' ? 8 : 10);
    if (nBase == 16 && hexPrefix) p += 2;
    // Binary, decimal and hexadecimal use only as many digits as 128 bits can hold (39 decimal digits may still
    // pass 2^128 and wrap); other bases take the whole run and wrap modulo 2^128.
    const int maxDigits = nBase == 2 ? 128 : nBase == 10 ? 39 : nBase == 16 ? 32 : 0x7FFFFFFF;
    const int128_t_base base(static_cast<uint32_t>(nBase));
    int used = 0;
    // Leading zeros count towards the limit. With 33 hexadecimal digits the loop uses 32 and the
    // end points at the last one.
    for (; used < maxDigits; ++used, ++p) {
        const int d = DigitValue(*p);
        if (d >= nBase) break;
        // Shifts the value up by one digit, then adds the new one: "255" goes 2, 25, 255.
        operatorMul(*this, base, *this);
        operatorPlus(*this, int128_t_base(static_cast<uint32_t>(d)), *this);
    }
    // Negation comes after the digits and applies to both classes, so "-1" parsed into a uint128_t
    // gives all ones.
    if (negative) TwosComplement();
    if (ppEnd) *ppEnd = p;
}

// Builds the text in a local char array and then widens it to C. The caller's buffer size is not
// passed in, so the buffer must be large enough for the chosen base.
template <typename C>
void int128_t_base::BitsToStr(const int128_t_base& value, bool bSigned, C* pBuffer, C** ppEnd, int nBase) {
    // Large enough for the longest form, the 128 digits of base 2.
    char text[136];
    int n = 0;
    if (nBase == 2) {
        // Finds the highest set bit but stops at bit 0, so a zero value still prints one digit.
        int top = 127;
        while (top > 0 && !value.GetBit(top)) --top;
        for (int i = top; i >= 0; --i) text[n++] = value.GetBit(i) ? '1' : '0';
    } else if (nBase == 10) {
        int128_t_base mag = value;
        // Only decimal output looks at the sign. In bases 2 and 16 a negative value shows its raw
        // two's complement bits.
        const bool negative = bSigned && (value.mPart[3] & 0x80000000u);
        if (negative) {
            text[n++] = '-';
            mag.TwosComplement();  // 2^127 for the smallest value, which is its true magnitude read unsigned
        }
        // Marks where the digits begin, so that the reversal below leaves the minus sign in place.
        const int start = n;
        const int128_t_base ten(10u);
        // The body runs at least once, so 0 prints as "0". Digits come out lowest first: 105
        // yields 5, 0, 1 and is reversed afterwards.
        do {
            int128_t_base q, r;
            DivideUnsigned(mag, ten, q, r);
            text[n++] = static_cast<char>('0' + r.mPart[0]);
            mag = q;
        } while (!mag.IsZero());
        for (int i = start, j = n - 1; i < j; ++i, --j) {
            const char t = text[i];
            text[i] = text[j];
            text[j] = t;
        }
    } else if (nBase == 16) {
        static const char kHex[] = "0123456789abcdef";
        text[n++] = '0';
        text[n++] = 'x';
        // Walks the 32 half-bytes from the top. i = 31 takes byte 15 shifted by 4, its upper half,
        // and i = 30 takes the lower half; the shift binds before the mask.
        for (int i = 31; i >= 0; --i) text[n++] = kHex[value.GetPartUint8(i / 2) >> ((i % 2) * 4) & 0xF];
    }
    for (int i = 0; i < n; ++i) pBuffer[i] = static_cast<C>(static_cast<unsigned char>(text[i]));
    // With an unsupported base n is still 0, so only the terminator is written.
    pBuffer[n] = 0;
    if (ppEnd) *ppEnd = pBuffer + n;
}

// Signed class.

int128_t::int128_t(double v) {
    DoubleToUint128(v);
    // DoubleToUint128 discards the sign, so it is put back here. -1.5 becomes magnitude 1 and then
    // -1.
    if (v < 0) TwosComplement();
}
int128_t::int128_t(const char* pText, int nBase) {
    // No end pointer is requested, so trailing text goes unnoticed: "12ab" in base 10 gives 12.
    StrToBits<char>(pText, nullptr, nBase);
}
int128_t::int128_t(const char16_t* pText, int nBase) {
    StrToBits<char16_t>(pText, nullptr, nBase);
}

// Negating INT128_MIN returns INT128_MIN, since +2^127 does not fit.
int128_t int128_t::operator-() const {
    int128_t r = *this;
    r.TwosComplement();
    return r;
}
int128_t int128_t::operator~() const {
    return int128_t(~mPart[0], ~mPart[1], ~mPart[2], ~mPart[3]);
}
int128_t& int128_t::operator++() {
    operatorPlus(*this, int128_t_base(1u), *this);
    return *this;
}
int128_t& int128_t::operator--() {
    operatorMinus(*this, int128_t_base(1u), *this);
    return *this;
}
int128_t int128_t::operator++(int) {
    int128_t old = *this;
    ++*this;
    return old;
}
int128_t int128_t::operator--(int) {
    int128_t old = *this;
    --*this;
    return old;
}
int128_t& int128_t::operator+=(const int128_t& v) {
    operatorPlus(*this, v, *this);
    return *this;
}
int128_t& int128_t::operator-=(const int128_t& v) {
    operatorMinus(*this, v, *this);
    return *this;
}
int128_t& int128_t::operator*=(const int128_t& v) {
    // Goes through the free operator, which handles the signs and builds its result in a local, so
    // v may be this same object.
    return *this = *this * v;
}
int128_t& int128_t::operator/=(const int128_t& v) {
    return *this = *this / v;
}
int128_t& int128_t::operator%=(const int128_t& v) {
    return *this = *this % v;
}
int128_t& int128_t::operator>>=(int n) {
    // Zeros enter from the left even for negative values: -1 shifted right by 127 gives 1.
    operatorShiftRight(*this, n, *this);
    return *this;
}
int128_t& int128_t::operator<<=(int n) {
    operatorShiftLeft(*this, n, *this);
    return *this;
}
int128_t& int128_t::operator^=(const int128_t& v) {
    operatorXOR(*this, v, *this);
    return *this;
}
int128_t& int128_t::operator|=(const int128_t& v) {
    operatorOR(*this, v, *this);
    return *this;
}
int128_t& int128_t::operator&=(const int128_t& v) {
    operatorAND(*this, v, *this);
    return *this;
}

// Different signs settle the order at once. With equal signs, two's complement values sort like
// their unsigned bits: -1 is all ones and lies above -2, which ends in a 0 bit.
int int128_t::compare(const int128_t& a, const int128_t& b) {
    if (a.IsNegative() != b.IsNegative()) return a.IsNegative() ? -1 : 1;
    return CompareUnsigned(a, b);
}

float int128_t::AsFloat() const {
    if (!IsNegative()) return static_cast<float>(ConvertUnsigned(true));
    int128_t mag = -*this;  // the smallest value's magnitude 2^127 reads correctly unsigned
    return -static_cast<float>(mag.ConvertUnsigned(true));
}

// Converts the magnitude and restores the sign afterwards, because ConvertUnsigned would read a
// negative value as a large positive one.
double int128_t::AsDouble() const {
    if (!IsNegative()) return ConvertUnsigned(false);
    int128_t mag = -*this;
    return -mag.ConvertUnsigned(false);
}

// Divides the magnitudes, then negates the quotient if the signs differ. -7 by 2 divides 7 by 2
// into 3 and 1, and gives -3 with remainder 1. For a negative dividend the remainder is thus
// subtracted to get it back: -3 * 2 - 1 = -7.
void int128_t::Modulus(const int128_t& divisor, int128_t& quotient, int128_t& remainder) const {
    int128_t_base a = *this, b = divisor;
    const bool negA = IsNegative(), negB = divisor.IsNegative();
    if (negA) a.TwosComplement();
    if (negB) b.TwosComplement();
    // Results are collected in locals, so quotient or remainder may be this object or the divisor.
    int128_t_base q, r;
    DivideUnsigned(a, b, q, r);
    quotient = q;
    remainder = r;
    if (negA != negB) quotient.TwosComplement();
}

// Overwrites this object with the parsed value and returns a copy of it; it is not a static
// factory.
int128_t int128_t::StrToInt128(const char* pText, char** ppEnd, int nBase) {
    // A separate const pointer is needed because char** does not convert to const char**. The
    // const is cast away only when handing back the end.
    const char* end = nullptr;
    StrToBits<char>(pText, &end, nBase);
    if (ppEnd) *ppEnd = const_cast<char*>(end);
    return *this;
}
int128_t int128_t::StrToInt128(const char16_t* pText, char16_t** ppEnd, int nBase) {
    const char16_t* end = nullptr;
    StrToBits<char16_t>(pText, &end, nBase);
    if (ppEnd) *ppEnd = const_cast<char16_t*>(end);
    return *this;
}
void int128_t::Int128ToStr(char* pBuffer, char** ppEnd, int nBase) const {
    // Passing true makes bit 127 count as a sign in base 10.
    BitsToStr(*this, true, pBuffer, ppEnd, nBase);
}
void int128_t::Int128ToStr(char16_t* pBuffer, char16_t** ppEnd, int nBase) const {
    BitsToStr(*this, true, pBuffer, ppEnd, nBase);
}

// Unsigned class.

uint128_t::uint128_t(double v) {
    // No sign step follows, so -3.7 gives 3.
    DoubleToUint128(v);
}
uint128_t::uint128_t(const char* pText, int nBase) {
    StrToBits<char>(pText, nullptr, nBase);
}
uint128_t::uint128_t(const char16_t* pText, int nBase) {
    StrToBits<char16_t>(pText, nullptr, nBase);
}

// Gives 2^128 - x, and 0 for 0; the negation of 1 is UINT128_MAX.
uint128_t uint128_t::operator-() const {
    uint128_t r = *this;
    r.TwosComplement();
    return r;
}
uint128_t uint128_t::operator~() const {
    return uint128_t(~mPart[0], ~mPart[1], ~mPart[2], ~mPart[3]);
}
uint128_t& uint128_t::operator++() {
    operatorPlus(*this, int128_t_base(1u), *this);
    return *this;
}
uint128_t& uint128_t::operator--() {
    // Decrementing 0 wraps to UINT128_MAX.
    operatorMinus(*this, int128_t_base(1u), *this);
    return *this;
}
uint128_t uint128_t::operator++(int) {
    uint128_t old = *this;
    ++*this;
    return old;
}
uint128_t uint128_t::operator--(int) {
    uint128_t old = *this;
    --*this;
    return old;
}
uint128_t& uint128_t::operator+=(const uint128_t& v) {
    operatorPlus(*this, v, *this);
    return *this;
}
uint128_t& uint128_t::operator-=(const uint128_t& v) {
    operatorMinus(*this, v, *this);
    return *this;
}
uint128_t& uint128_t::operator*=(const uint128_t& v) {
    // With no signs to handle, the base multiplication runs in place; it gathers the product in
    // its own array first.
    operatorMul(*this, v, *this);
    return *this;
}
uint128_t& uint128_t::operator/=(const uint128_t& v) {
    return *this = *this / v;
}
uint128_t& uint128_t::operator%=(const uint128_t& v) {
    return *this = *this % v;
}
uint128_t& uint128_t::operator>>=(int n) {
    operatorShiftRight(*this, n, *this);
    return *this;
}
uint128_t& uint128_t::operator<<=(int n) {
    operatorShiftLeft(*this, n, *this);
    return *this;
}
uint128_t& uint128_t::operator^=(const uint128_t& v) {
    operatorXOR(*this, v, *this);
    return *this;
}
uint128_t& uint128_t::operator|=(const uint128_t& v) {
    operatorOR(*this, v, *this);
    return *this;
}
uint128_t& uint128_t::operator&=(const uint128_t& v) {
    operatorAND(*this, v, *this);
    return *this;
}

int uint128_t::compare(const uint128_t& a, const uint128_t& b) {
    // All 128 bits are magnitude, so the unsigned comparison is the whole answer.
    return CompareUnsigned(a, b);
}

float uint128_t::AsFloat() const {
    return static_cast<float>(ConvertUnsigned(true));
}
double uint128_t::AsDouble() const {
    return ConvertUnsigned(false);
}

// No sign work is needed, so the operands go to DivideUnsigned as they are. The locals let
// quotient or remainder be this object or the divisor.
void uint128_t::Modulus(const uint128_t& divisor, uint128_t& quotient, uint128_t& remainder) const {
    int128_t_base q, r;
    DivideUnsigned(*this, divisor, q, r);
    quotient = q;
    remainder = r;
}

uint128_t uint128_t::StrToInt128(const char* pText, char** ppEnd, int nBase) {
    const char* end = nullptr;
    StrToBits<char>(pText, &end, nBase);
    if (ppEnd) *ppEnd = const_cast<char*>(end);
    return *this;
}
uint128_t uint128_t::StrToInt128(const char16_t* pText, char16_t** ppEnd, int nBase) {
    const char16_t* end = nullptr;
    StrToBits<char16_t>(pText, &end, nBase);
    if (ppEnd) *ppEnd = const_cast<char16_t*>(end);
    return *this;
}
void uint128_t::Int128ToStr(char* pBuffer, char** ppEnd, int nBase) const {
    // Passing false prints bit 127 as magnitude: all ones gives a 39-digit number and no minus
    // sign.
    BitsToStr(*this, false, pBuffer, ppEnd, nBase);
}
void uint128_t::Int128ToStr(char16_t* pBuffer, char16_t** ppEnd, int nBase) const {
    BitsToStr(*this, false, pBuffer, ppEnd, nBase);
}

// Free operators.

#define QEL_INT128_DEFINE_OPS(T)                    \
    T operator+(const T& a, const T& b) {           \
        T r;                                        \
        int128_t_base::operatorPlus(a, b, r);       \
        return r;                                   \
    }                                               \
    T operator-(const T& a, const T& b) {           \
        T r;                                        \
        int128_t_base::operatorMinus(a, b, r);      \
        return r;                                   \
    }                                               \
    T operator^(const T& a, const T& b) {           \
        T r;                                        \
        int128_t_base::operatorXOR(a, b, r);        \
        return r;                                   \
    }                                               \
    T operator|(const T& a, const T& b) {           \
        T r;                                        \
        int128_t_base::operatorOR(a, b, r);         \
        return r;                                   \
    }                                               \
    T operator&(const T& a, const T& b) {           \
        T r;                                        \
        int128_t_base::operatorAND(a, b, r);        \
        return r;                                   \
    }                                               \
    T operator>>(const T& a, int n) {               \
        T r;                                        \
        int128_t_base::operatorShiftRight(a, n, r); \
        return r;                                   \
    }                                               \
    T operator<<(const T& a, int n) {               \
        T r;                                        \
        int128_t_base::operatorShiftLeft(a, n, r);  \
        return r;                                   \
    }                                               \
    T operator/(const T& a, const T& b) {           \
        T q, r;                                     \
        a.Modulus(b, q, r);                         \
        return q;                                   \
    }                                               \
    T operator%(const T& a, const T& b) {           \
        T q, r;                                     \
        a.Modulus(b, q, r);                         \
        return r;                                   \
    }                                               \
    bool operator==(const T& a, const T& b) {       \
        return T::compare(a, b) == 0;               \
    }                                               \
    bool operator!=(const T& a, const T& b) {       \
        return T::compare(a, b) != 0;               \
    }                                               \
    bool operator<(const T& a, const T& b) {        \
        return T::compare(a, b) < 0;                \
    }                                               \
    bool operator<=(const T& a, const T& b) {       \
        return T::compare(a, b) <= 0;               \
    }                                               \
    bool operator>(const T& a, const T& b) {        \
        return T::compare(a, b) > 0;                \
    }                                               \
    bool operator>=(const T& a, const T& b) {       \
        return T::compare(a, b) >= 0;               \
    }
// Each / or % runs a full division and drops half of the result, so call Modulus directly when
// both parts are needed. Comparisons go through T::compare, which gives each class its own order.
// operator* is left out of the macro because the two classes multiply differently.
QEL_INT128_DEFINE_OPS(int128_t)
QEL_INT128_DEFINE_OPS(uint128_t)
#undef QEL_INT128_DEFINE_OPS

int128_t operator*(const int128_t& a, const int128_t& b) {
    // The product of the magnitudes, negated when exactly one operand is negative (the same bits modulo 2^128).
    int128_t ma = a.IsNegative() ? -a : a;
    int128_t mb = b.IsNegative() ? -b : b;
    int128_t r;
    int128_t_base::operatorMul(ma, mb, r);
    // -3 * 5 multiplies 3 by 5 and negates 15. A zero product stays zero under negation.
    if (a.IsNegative() != b.IsNegative()) r.Negate();
    return r;
}

uint128_t operator*(const uint128_t& a, const uint128_t& b) {
    uint128_t r;
    int128_t_base::operatorMul(a, b, r);
    return r;
}

}  // namespace Qel::StdC
