// A double is m * 2^e with an integer m below 2^53. Its integer part is an integer of at most 1024 bits and its
// fraction a binary fraction of at most 1074 bits, so both have finite decimal expansions that integer arithmetic
// produces exactly: the integer part by repeated division by 10^9, the fraction by repeated multiplication by a
// power of ten, the carry out of the top being the next digits. Rounding then looks at the exact rest, so a value
// exactly half way is seen as such and goes to the even digit.
//
// The common case (a value below 2^64 with at most 64 fraction bits) is one 64-bit integer and one 64-bit fraction
// word: a few digits cost one 128-bit multiplication.

#include "runtime/stdc/DecimalDigits.h"

#include <cstring>

namespace Qel::StdC::DecimalDigits {
namespace {

constexpr uint64_t kPow10[20] = {1ull,
                                 10ull,
                                 100ull,
                                 1000ull,
                                 10000ull,
                                 100000ull,
                                 1000000ull,
                                 10000000ull,
                                 100000000ull,
                                 1000000000ull,
                                 10000000000ull,
                                 100000000000ull,
                                 1000000000000ull,
                                 10000000000000ull,
                                 100000000000000ull,
                                 1000000000000000ull,
                                 10000000000000000ull,
                                 100000000000000000ull,
                                 1000000000000000000ull,
                                 10000000000000000000ull};

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Fraction words: 1074 fraction bits at most.
constexpr int kMaxWords = 17;

// Writes v as exactly n digits (leading zeros kept) into out[0, n).
inline void WriteDigits(uint64_t v, int n, char* out) {
    char* p = out + n;
    while (n >= 2) {
        const unsigned r = static_cast<unsigned>(v % 100);
        v /= 100;
        p -= 2;
        p[0] = kPairs[2 * r];
        p[1] = kPairs[2 * r + 1];
        n -= 2;
    }
    if (n) *--p = static_cast<char>('0' + v);
}

// Digits of v > 0.
inline int DigitCount(uint64_t v) {
    int n = 1;
    while (n < 20 && v >= kPow10[n]) ++n;
    return n;
}

// A binary fraction: the sum of word[i] * 2^(-64 (i + 1)), the first word nearest the point. Trailing zero words
// are not kept, so used == 0 is zero.
struct Fraction {
    uint64_t word[kMaxWords];
    int used = 0;

    // The fraction f / 2^bits (f below 2^bits, bits at least 1).
    void Set(uint64_t f, int bits) {
        used = 0;
        if (f == 0) return;
        const int words = (bits + 63) / 64;
        const unsigned __int128 x = static_cast<unsigned __int128>(f) << (64 * words - bits);
        for (int i = 0; i + 2 < words; ++i) word[i] = 0;
        word[words - 1] = static_cast<uint64_t>(x);
        if (words >= 2) word[words - 2] = static_cast<uint64_t>(x >> 64);
        used = words;
        Trim();
    }

    // Multiplies by 10^k (1 <= k <= 19) and returns the integer part that moves out of the fraction: the next k
    // digits.
    uint64_t TakeDigits(int k) {
        const uint64_t scale = kPow10[k];
        uint64_t carry = 0;
        for (int i = used - 1; i >= 0; --i) {
            const unsigned __int128 p = static_cast<unsigned __int128>(word[i]) * scale + carry;
            word[i] = static_cast<uint64_t>(p);
            carry = static_cast<uint64_t>(p >> 64);
        }
        Trim();
        return carry;
    }

    // -1, 0 or 1 as the fraction is below, at or above one half.
    int CompareHalf() const {
        constexpr uint64_t kHalf = uint64_t(1) << 63;
        if (used == 0) return -1;
        if (word[0] != kHalf) return word[0] > kHalf ? 1 : -1;
        return used > 1 ? 1 : 0;
    }

    void Trim() {
        while (used > 0 && word[used - 1] == 0) --used;
    }
};

// The value's parts: m * 2^e with m odd, the integer digits right-aligned in a stage, the fraction apart.
struct SplitDouble {
    char stage[kMaxIntegerDigits + 1];
    const char* integer = stage + sizeof stage;  // the integer digits, none for a value below 1
    int integerDigits = 0;
    Fraction fraction;
};

// Writes the digits of the integer m * 2^e (e > 11, so more than 64 bits) right-aligned ending at end.
char* WriteBigInteger(uint64_t m, int e, char* end) {
    uint32_t w[34] = {};
    const int low = e / 32;
    const unsigned __int128 x = static_cast<unsigned __int128>(m) << (e % 32);
    w[low] = static_cast<uint32_t>(x);
    w[low + 1] = static_cast<uint32_t>(x >> 32);
    w[low + 2] = static_cast<uint32_t>(x >> 64);
    int used = low + 3;
    while (used > 0 && w[used - 1] == 0) --used;
    char* p = end;
    for (;;) {
        uint64_t rest = 0;
        for (int i = used - 1; i >= 0; --i) {
            const uint64_t current = (rest << 32) | w[i];
            w[i] = static_cast<uint32_t>(current / 1000000000u);
            rest = current % 1000000000u;
        }
        while (used > 0 && w[used - 1] == 0) --used;
        if (used == 0) {
            // The leading group, without leading zeros.
            do {
                *--p = static_cast<char>('0' + rest % 10);
                rest /= 10;
            } while (rest != 0);
            return p;
        }
        p -= 9;
        WriteDigits(rest, 9, p);
    }
}

// Splits a finite non-zero magnitude; false for zero.
bool Split(double value, SplitDouble* parts) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits &= ~(uint64_t(1) << 63);
    const int biased = static_cast<int>(bits >> 52);
    uint64_t m = bits & ((uint64_t(1) << 52) - 1);
    int e;
    if (biased == 0) {
        e = -1074;
    } else {
        m |= uint64_t(1) << 52;
        e = biased - 1075;
    }
    if (m == 0) return false;
    const int zeros = __builtin_ctzll(m);
    m >>= zeros;
    e += zeros;

    char* const end = parts->stage + sizeof parts->stage;
    uint64_t integer = 0;
    if (e > 11) {
        parts->integer = WriteBigInteger(m, e, end);
    } else if (e >= 0) {
        integer = m << e;
    } else {
        const int bits = -e;
        if (bits < 64) {
            integer = m >> bits;
            parts->fraction.Set(m & ((uint64_t(1) << bits) - 1), bits);
        } else {
            parts->fraction.Set(m, bits);
        }
    }
    if (integer != 0) {
        char* p = end;
        while (integer >= 100) {
            const unsigned r = static_cast<unsigned>(integer % 100);
            integer /= 100;
            p -= 2;
            p[0] = kPairs[2 * r];
            p[1] = kPairs[2 * r + 1];
        }
        if (integer >= 10) {
            p -= 2;
            p[0] = kPairs[2 * integer];
            p[1] = kPairs[2 * integer + 1];
        } else {
            *--p = static_cast<char>('0' + integer);
        }
        parts->integer = p;
    }
    parts->integerDigits = static_cast<int>(end - parts->integer);
    return true;
}

// How the part after the kept digits compares with one half of the last kept digit's unit, when that part is the
// digits tail[0, length) (length > 0) followed by the fraction.
int CompareTail(const char* tail, int length, const Fraction& fraction) {
    if (tail[0] != '5') return tail[0] > '5' ? 1 : -1;
    for (int i = 1; i < length; ++i)
        if (tail[i] != '0') return 1;
    return fraction.used != 0 ? 1 : 0;
}

// Rounds the n digits of out by the comparison of the dropped part with one half, terminates them and returns
// their number.
int32_t Finish(char* out, int32_t n, int compare, int32_t position, int32_t* positionOut) {
    const bool odd = n > 0 && ((out[n - 1] - '0') & 1) != 0;
    if (compare > 0 || (compare == 0 && odd)) {
        int32_t i = n - 1;
        while (i >= 0 && out[i] == '9') out[i--] = '0';
        if (i >= 0) {
            ++out[i];
        } else {
            // Every digit carried: one more digit, the decimal point one place further right.
            out[0] = '1';
            if (n > 0) out[n] = '0';
            ++n;
            ++position;
        }
    }
    out[n] = '\0';
    *positionOut = position;
    return n;
}

int32_t Zeros(char* out, int32_t count, int32_t* position) {
    std::memset(out, '0', static_cast<size_t>(count));
    out[count] = '\0';
    *position = 0;
    return count;
}

}  // namespace

int32_t Significant(double value, int32_t count, char* out, int32_t* position) {
    if (count < 0) count = 0;
    SplitDouble parts;
    if (!Split(value, &parts)) return Zeros(out, count, position);
    Fraction& fraction = parts.fraction;
    int32_t n = 0;
    int32_t pos;
    if (parts.integerDigits > 0) {
        const int32_t d = parts.integerDigits;
        pos = d;
        if (d >= count) {
            std::memcpy(out, parts.integer, static_cast<size_t>(count));
            const int compare =
                d > count ? CompareTail(parts.integer + count, d - count, fraction) : fraction.CompareHalf();
            return Finish(out, count, compare, pos, position);
        }
        std::memcpy(out, parts.integer, static_cast<size_t>(d));
        n = d;
    } else {
        // Below one: skip the zeros after the point, 19 at a time, then those at the front of the first group
        // that is not zero.
        pos = 0;
        uint64_t group;
        while ((group = fraction.TakeDigits(19)) == 0) pos -= 19;
        const int digits = DigitCount(group);
        pos -= 19 - digits;
        char first[20];
        WriteDigits(group, digits, first);
        if (digits >= count) {
            std::memcpy(out, first, static_cast<size_t>(count));
            const int compare =
                digits > count ? CompareTail(first + count, digits - count, fraction) : fraction.CompareHalf();
            return Finish(out, count, compare, pos, position);
        }
        std::memcpy(out, first, static_cast<size_t>(digits));
        n = digits;
    }
    while (n < count) {
        if (fraction.used == 0) {
            std::memset(out + n, '0', static_cast<size_t>(count - n));
            out[count] = '\0';
            *position = pos;
            return count;
        }
        const int k = count - n < 19 ? count - n : 19;
        WriteDigits(fraction.TakeDigits(k), k, out + n);
        n += k;
    }
    return Finish(out, n, fraction.CompareHalf(), pos, position);
}

int32_t Fixed(double value, int32_t count, char* out, int32_t* position) {
    if (count < 0) count = 0;
    SplitDouble parts;
    if (!Split(value, &parts)) return Zeros(out, count, position);
    Fraction& fraction = parts.fraction;
    const int32_t d = parts.integerDigits;
    std::memcpy(out, parts.integer, static_cast<size_t>(d));
    int32_t n = d;
    for (int32_t left = count; left > 0;) {
        if (fraction.used == 0) {
            std::memset(out + n, '0', static_cast<size_t>(left));
            out[n + left] = '\0';
            *position = d;
            return n + left;
        }
        const int k = left < 19 ? left : 19;
        WriteDigits(fraction.TakeDigits(k), k, out + n);
        n += k;
        left -= k;
    }
    return Finish(out, n, fraction.CompareHalf(), d, position);
}

}  // namespace Qel::StdC::DecimalDigits
