// 128-bit integers in software: int128_t (two's complement) and uint128_t over a common base of four 32-bit
// words, word 0 the least significant. Arithmetic wraps modulo 2^128; shifts are logical for both classes;
// signed division truncates toward zero and its remainder is that of the magnitudes (never negative).
#pragma once

#include <cstdint>

namespace Qel::StdC {

// Holds the bits and the operations that do not depend on a sign. The static operations take a
// result reference instead of returning a value, so that both derived classes can pass themselves
// in.
class int128_t_base {
public:
    constexpr int128_t_base() : mPart{0, 0, 0, 0} {}
    // Words run from least to most significant, so (0, 1, 0, 0) is 2^32.
    constexpr int128_t_base(uint32_t n0, uint32_t n1, uint32_t n2, uint32_t n3) : mPart{n0, n1, n2, n3} {}
    constexpr int128_t_base(uint64_t nLow, uint64_t nHigh)
        : mPart{static_cast<uint32_t>(nLow), static_cast<uint32_t>(nLow >> 32), static_cast<uint32_t>(nHigh),
                static_cast<uint32_t>(nHigh >> 32)} {}
    // The single-value constructors zero-extend. There is none for signed types here; the derived
    // classes add those with sign extension.
    constexpr int128_t_base(uint8_t v) : mPart{v, 0, 0, 0} {}
    constexpr int128_t_base(uint16_t v) : mPart{v, 0, 0, 0} {}
    constexpr int128_t_base(uint32_t v) : mPart{v, 0, 0, 0} {}
    constexpr int128_t_base(uint64_t v) : mPart{static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32), 0, 0} {}
    constexpr int128_t_base(const int128_t_base&) = default;
    constexpr int128_t_base& operator=(const int128_t_base&) = default;

    // For all of these operations, result may be the same object as either operand.
    static void operatorPlus(const int128_t_base& a, const int128_t_base& b, int128_t_base& result);
    static void operatorMinus(const int128_t_base& a, const int128_t_base& b, int128_t_base& result);
    static void operatorMul(const int128_t_base& a, const int128_t_base& b, int128_t_base& result);
    // A negative count shifts the other way; 128 or more gives 0. Right shifts always bring in zeros.
    static void operatorShiftRight(const int128_t_base& value, int nShift, int128_t_base& result);
    static void operatorShiftLeft(const int128_t_base& value, int nShift, int128_t_base& result);
    static void operatorXOR(const int128_t_base& a, const int128_t_base& b, int128_t_base& result);
    static void operatorOR(const int128_t_base& a, const int128_t_base& b, int128_t_base& result);
    static void operatorAND(const int128_t_base& a, const int128_t_base& b, int128_t_base& result);

    bool operator!() const { return IsZero(); }
    bool IsZero() const { return (mPart[0] | mPart[1] | mPart[2] | mPart[3]) == 0; }
    bool AsBool() const { return !IsZero(); }
    // The narrowing readers keep the low bits and do not saturate: 0x1FF read as uint8_t is 0xFF.
    uint8_t AsUint8() const { return static_cast<uint8_t>(mPart[0]); }
    uint16_t AsUint16() const { return static_cast<uint16_t>(mPart[0]); }
    uint32_t AsUint32() const { return mPart[0]; }
    // Drops the upper 64 bits; GetPartUint64(1) reads them.
    uint64_t AsUint64() const { return (static_cast<uint64_t>(mPart[1]) << 32) | mPart[0]; }

    // Indexes outside the value read 0 and write nothing.
    bool GetBit(int nIndex) const;
    // Index 0 is the least significant bit or part, and the highest valid index is 127 for bits,
    // 15, 7, 3 and 1 for 8, 16, 32 and 64-bit parts.
    void SetBit(int nIndex, bool value);
    uint8_t GetPartUint8(int nIndex) const;
    uint16_t GetPartUint16(int nIndex) const;
    uint32_t GetPartUint32(int nIndex) const;
    uint64_t GetPartUint64(int nIndex) const;
    void SetPartUint8(int nIndex, uint8_t value);
    void SetPartUint16(int nIndex, uint16_t value);
    void SetPartUint32(int nIndex, uint32_t value);
    void SetPartUint64(int nIndex, uint64_t value);

    void SetZero() { mPart[0] = mPart[1] = mPart[2] = mPart[3] = 0; }
    // Negates in place modulo 2^128, and InverseTwosComplement gives the same result by another
    // route.
    void TwosComplement();
    void InverseTwosComplement();
    // The magnitude of d, truncated toward zero; magnitudes of 2^128 or more saturate, NaN gives 0.
    void DoubleToUint128(double d);

protected:
    // Returns 1, 0 or -1, treating bit 127 as magnitude. int128_t may rely on it only once the
    // signs are known to be equal.
    static int CompareUnsigned(const int128_t_base& a, const int128_t_base& b);
    // Unsigned restoring division; a zero divisor gives quotient 0 and the dividend as remainder.
    static void DivideUnsigned(const int128_t_base& dividend, const int128_t_base& divisor, int128_t_base& quotient,
                               int128_t_base& remainder);
    // The bodies of the two text templates are in Int128.cpp, where they are used with char and
    // char16_t. Another character type has to be instantiated there to link.
    template <typename C>
    void StrToBits(const C* pText, const C** ppEnd, int nBase);
    template <typename C>
    static void BitsToStr(const int128_t_base& value, bool bSigned, C* pBuffer, C** ppEnd, int nBase);
    double ConvertUnsigned(bool bFloat) const;

    // The value is the sum of mPart[i] * 2^(32 * i). The order is fixed by significance and does
    // not follow the byte order of the machine.
    uint32_t mPart[4];
};

class uint128_t;

// Reads the base's bits as two's complement, with bit 127 as the sign. Adding, subtracting and
// bitwise work need nothing extra; comparing, dividing, multiplying and converting to floating
// point or decimal look at the sign first.
class int128_t : public int128_t_base {
public:
    // Yields 0, because the base constructor clears all words.
    constexpr int128_t() = default;
    constexpr int128_t(uint32_t n0, uint32_t n1, uint32_t n2, uint32_t n3) : int128_t_base(n0, n1, n2, n3) {}
    constexpr int128_t(uint64_t nLow, uint64_t nHigh) : int128_t_base(nLow, nHigh) {}
    constexpr int128_t(uint8_t v) : int128_t_base(v) {}
    constexpr int128_t(uint16_t v) : int128_t_base(v) {}
    constexpr int128_t(uint32_t v) : int128_t_base(v) {}
    // An unsigned source always gives a non-negative value, as the upper 64 bits are cleared.
    constexpr int128_t(uint64_t v) : int128_t_base(v) {}
    // The narrow signed types widen to int64_t first, so the sign extension is written once, in
    // the int64_t constructor.
    constexpr int128_t(int8_t v) : int128_t(static_cast<int64_t>(v)) {}
    constexpr int128_t(int16_t v) : int128_t(static_cast<int64_t>(v)) {}
    constexpr int128_t(int32_t v) : int128_t(static_cast<int64_t>(v)) {}
    // Fills the upper half with copies of the sign: -1 becomes all ones, while 5 leaves the upper
    // half 0.
    constexpr int128_t(int64_t v) : int128_t_base(static_cast<uint64_t>(v), v < 0 ? ~uint64_t(0) : uint64_t(0)) {}
    int128_t(float v) : int128_t(static_cast<double>(v)) {}
    int128_t(double v);
    // Not explicit, so text converts implicitly and is read in base 10. "0x10" then gives 0,
    // because reading stops at the x.
    int128_t(const char* pText, int nBase = 10);
    int128_t(const char16_t* pText, int nBase = 10);
    // Explicit, so bits from the base or from a uint128_t are not reinterpreted as signed by
    // accident.
    constexpr explicit int128_t(const int128_t_base& v) : int128_t_base(v) {}
    constexpr int128_t(const int128_t&) = default;
    constexpr int128_t& operator=(const int128_t&) = default;
    // Lets Modulus store base-typed results directly. It also accepts a uint128_t without a cast,
    // copying the bits unchanged.
    int128_t& operator=(const int128_t_base& v) {
        int128_t_base::operator=(v);
        return *this;
    }

    int128_t operator-() const;
    int128_t operator+() const { return *this; }
    int128_t operator~() const;
    int128_t& operator++();
    int128_t& operator--();
    int128_t operator++(int);
    int128_t operator--(int);
    int128_t& operator+=(const int128_t& v);
    int128_t& operator-=(const int128_t& v);
    int128_t& operator*=(const int128_t& v);
    int128_t& operator/=(const int128_t& v);
    int128_t& operator%=(const int128_t& v);
    // To halve a negative number use /, since the shift clears the sign: -4 >> 1 is a large
    // positive value.
    int128_t& operator>>=(int n);
    int128_t& operator<<=(int n);
    int128_t& operator^=(const int128_t& v);
    int128_t& operator|=(const int128_t& v);
    int128_t& operator&=(const int128_t& v);

    // Negative, zero or positive result for a below, equal to or above b; the comparison operators
    // are all built on it.
    static int compare(const int128_t& a, const int128_t& b);

    // The signed readers also just keep low bits: 300 read as int8_t is 44.
    int8_t AsInt8() const { return static_cast<int8_t>(mPart[0]); }
    int16_t AsInt16() const { return static_cast<int16_t>(mPart[0]); }
    int32_t AsInt32() const { return static_cast<int32_t>(mPart[0]); }
    int64_t AsInt64() const { return static_cast<int64_t>(AsUint64()); }
    float AsFloat() const;
    double AsDouble() const;

    // INT128_MIN stays as it is, since its positive counterpart does not fit.
    void Negate() { TwosComplement(); }
    bool IsNegative() const { return (mPart[3] & 0x80000000u) != 0; }
    // True for 0 as well.
    bool IsPositive() const { return !IsNegative(); }

    // Truncating division; the remainder is that of the magnitudes.
    void Modulus(const int128_t& divisor, int128_t& quotient, int128_t& remainder) const;

    // Bases 2 to 36, or 0 for a '0x' (16), '0' (8) or decimal prefix. At most 128 binary, 39 decimal or 32
    // hexadecimal digits are used; larger values wrap. A bad base gives 0 with the end at the start of the text.
    int128_t StrToInt128(const char* pText, char** ppEnd, int nBase);
    int128_t StrToInt128(const char16_t* pText, char16_t** ppEnd, int nBase);
    // Base 2 (no leading zeros), 10 (signed), 16 ('0x' and 32 digits); any other base writes an empty text.
    // Buffers: 129 units for base 2, 41 for base 10, 35 for base 16.
    void Int128ToStr(char* pBuffer, char** ppEnd, int nBase) const;
    // No size is passed in. The 41 units for base 10 are a sign, 39 digits and the terminator; the
    // 35 for base 16 are the prefix, 32 digits and the terminator.
    void Int128ToStr(char16_t* pBuffer, char16_t** ppEnd, int nBase) const;
};

// Holds the same bits as int128_t but counts bit 127 as magnitude. That changes ordering,
// division, decimal text and conversion to floating point, while addition, subtraction and shifts
// give identical bits.
class uint128_t : public int128_t_base {
public:
    constexpr uint128_t() = default;
    constexpr uint128_t(uint32_t n0, uint32_t n1, uint32_t n2, uint32_t n3) : int128_t_base(n0, n1, n2, n3) {}
    constexpr uint128_t(uint64_t nLow, uint64_t nHigh) : int128_t_base(nLow, nHigh) {}
    constexpr uint128_t(uint8_t v) : int128_t_base(v) {}
    constexpr uint128_t(uint16_t v) : int128_t_base(v) {}
    constexpr uint128_t(uint32_t v) : int128_t_base(v) {}
    constexpr uint128_t(uint64_t v) : int128_t_base(v) {}
    constexpr uint128_t(int8_t v) : uint128_t(static_cast<int64_t>(v)) {}
    constexpr uint128_t(int16_t v) : uint128_t(static_cast<int64_t>(v)) {}
    constexpr uint128_t(int32_t v) : uint128_t(static_cast<int64_t>(v)) {}
    // A negative source is sign-extended and so wraps modulo 2^128, as built-in unsigned
    // conversions do: -1 becomes UINT128_MAX.
    constexpr uint128_t(int64_t v) : int128_t_base(static_cast<uint64_t>(v), v < 0 ? ~uint64_t(0) : uint64_t(0)) {}
    uint128_t(float v) : uint128_t(static_cast<double>(v)) {}
    uint128_t(double v);  // the sign is dropped
    uint128_t(const char* pText, int nBase = 10);
    uint128_t(const char16_t* pText, int nBase = 10);
    // Implicit, while the opposite construction is explicit, so an expression mixing both classes
    // is computed as uint128_t. int128_t(-1) < uint128_t(1) is therefore false.
    constexpr uint128_t(const int128_t& v) : int128_t_base(v) {}
    constexpr explicit uint128_t(const int128_t_base& v) : int128_t_base(v) {}
    constexpr uint128_t(const uint128_t&) = default;
    constexpr uint128_t& operator=(const uint128_t&) = default;
    uint128_t& operator=(const int128_t_base& v) {
        int128_t_base::operator=(v);
        return *this;
    }

    uint128_t operator-() const;
    uint128_t operator+() const { return *this; }
    uint128_t operator~() const;
    uint128_t& operator++();
    uint128_t& operator--();
    uint128_t operator++(int);
    uint128_t operator--(int);
    uint128_t& operator+=(const uint128_t& v);
    uint128_t& operator-=(const uint128_t& v);
    uint128_t& operator*=(const uint128_t& v);
    uint128_t& operator/=(const uint128_t& v);
    uint128_t& operator%=(const uint128_t& v);
    uint128_t& operator>>=(int n);
    uint128_t& operator<<=(int n);
    uint128_t& operator^=(const uint128_t& v);
    uint128_t& operator|=(const uint128_t& v);
    uint128_t& operator&=(const uint128_t& v);

    static int compare(const uint128_t& a, const uint128_t& b);

    int8_t AsInt8() const { return static_cast<int8_t>(mPart[0]); }
    int16_t AsInt16() const { return static_cast<int16_t>(mPart[0]); }
    int32_t AsInt32() const { return static_cast<int32_t>(mPart[0]); }
    // Values whose low 64 bits have the top bit set come out negative.
    int64_t AsInt64() const { return static_cast<int64_t>(AsUint64()); }
    float AsFloat() const;
    double AsDouble() const;

    void Negate() { TwosComplement(); }
    // Unsigned: never negative, and 0 counts as positive.
    bool IsNegative() const { return false; }
    bool IsPositive() const { return true; }

    // quotient * divisor + remainder always equals this value, even for a zero divisor, which
    // gives quotient 0 and this value as remainder.
    void Modulus(const uint128_t& divisor, uint128_t& quotient, uint128_t& remainder) const;

    // Follows the same rules as the int128_t parser and accepts a minus sign, which wraps the
    // value modulo 2^128.
    uint128_t StrToInt128(const char* pText, char** ppEnd, int nBase);
    uint128_t StrToInt128(const char16_t* pText, char16_t** ppEnd, int nBase);
    // Same bases and buffer sizes as int128_t, but decimal text never has a sign.
    void Int128ToStr(char* pBuffer, char** ppEnd, int nBase) const;
    void Int128ToStr(char16_t* pBuffer, char16_t** ppEnd, int nBase) const;
};

// Free functions let the left operand convert too, so 5 + x works for an x of either class.
#define QEL_INT128_BINARY_OPS(T)             \
    T operator+(const T& a, const T& b);     \
    T operator-(const T& a, const T& b);     \
    T operator*(const T& a, const T& b);     \
    T operator/(const T& a, const T& b);     \
    T operator%(const T& a, const T& b);     \
    T operator^(const T& a, const T& b);     \
    T operator|(const T& a, const T& b);     \
    T operator&(const T& a, const T& b);     \
    T operator>>(const T& a, int n);         \
    T operator<<(const T& a, int n);         \
    bool operator==(const T& a, const T& b); \
    bool operator!=(const T& a, const T& b); \
    bool operator<(const T& a, const T& b);  \
    bool operator<=(const T& a, const T& b); \
    bool operator>(const T& a, const T& b);  \
    bool operator>=(const T& a, const T& b);
QEL_INT128_BINARY_OPS(int128_t)
QEL_INT128_BINARY_OPS(uint128_t)
#undef QEL_INT128_BINARY_OPS

inline constexpr int128_t INT128_MIN{0u, 0u, 0u, 0x80000000u};
// Every bit but the sign, 2^127 - 1; adding 1 wraps to INT128_MIN.
inline constexpr int128_t INT128_MAX{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x7FFFFFFFu};
inline constexpr uint128_t UINT128_MIN{0u, 0u, 0u, 0u};
inline constexpr uint128_t UINT128_MAX{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};

}  // namespace Qel::StdC
