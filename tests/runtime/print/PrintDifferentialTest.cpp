// Random conversion specifications printed by Snprintf and by glibc's snprintf, compared byte for byte: a million
// draws of every flag, width, precision and length modifier, integers of every width and doubles over the whole
// exponent range (subnormals, infinities and NaN among them).
//
// Where the engine differs from glibc on purpose, glibc is asked for the equivalent text:
//  - '#' with d, i or u of zero at precision 0 prints "0" (glibc prints nothing): glibc gets precision 1 and no
//    '#';
//  - a negative '*' precision counts as 0 (glibc takes it as omitted): glibc gets 0;
//  - %p prints the pointer as %lx would (no "0x", "(nil)" never): glibc gets %lx;
//  - a null string prints "(null)", also cut by a precision (glibc prints nothing for "%.3s"): glibc gets "(null)";
//  - I8, I16, I32, I64 and L with integers are hh, h, none, ll and none; L with doubles takes a long double, as
//    glibc's does, and prints its double value (both sides are given a value a double holds);
//  - inf and nan never take '+' or ' ', and negative zero prints without '-': glibc's format loses the sign flags
//    for them, and prints zero as +0;
//  - %a and %A are the g-style conversion with 'E' (not hexadecimal): glibc gets %G (%g for inf and nan of %a);
//  - '#' with g where rounding carries into a new power of ten and so into e-style keeps precision - 1 fraction
//    digits as C asks ("1.00e+03" for %#.3g of 999.5), which glibc drops: glibc gets the e-style with that
//    precision;
//  - '%' takes no flags, width or precision in the generated cases (the engine pads "%5%", glibc does not).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "runtime/stdc/Sprintf.h"

namespace {

using Qel::StdC::Snprintf;

struct Spec {
    std::string ours;
    std::string glibc;
};

class Generator {
public:
    explicit Generator(uint64_t seed) : rng_(seed) {}
    uint64_t Bits() { return rng_(); }
    int Range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Chance(int percent) { return Range(0, 99) < percent; }

    std::string Flags() {
        static const char kFlags[] = "-+ #0";
        std::string f;
        int n = Range(0, 3);
        for (int i = 0; i < n; ++i) f += kFlags[Range(0, 4)];
        return f;
    }
    int Width() {
        const int r = Range(0, 99);
        if (r < 40) return 0;
        if (r < 95) return Range(1, 40);
        return Range(41, 1024);
    }
    // -1: none.
    int Precision() {
        const int r = Range(0, 99);
        if (r < 20) return -1;
        if (r < 80) return Range(0, 20);
        if (r < 96) return Range(21, 80);
        return Range(81, 1024);
    }
    int64_t Integer() {
        switch (Range(0, 5)) {
            case 0:
                return Range(-100, 100);
            case 1:
                return static_cast<int32_t>(Bits());
            case 2:
                return static_cast<int64_t>(Bits());
            case 3: {
                static const int64_t kEdges[] = {0,   -1,  1,     INT32_MIN, INT32_MAX, INT64_MIN, INT64_MAX,
                                                 255, 256, 65535, -32768,    127,       -128,      4294967295LL};
                return kEdges[Range(0, 13)];
            }
            case 4:
                return static_cast<int64_t>(Bits() >> Range(1, 63));
            default:
                return -static_cast<int64_t>(Bits() >> Range(1, 63));
        }
    }
    double Double() {
        double v;
        switch (Range(0, 9)) {
            case 0:
            case 1: {
                // Any bit pattern: the whole exponent range, subnormals, infinities and NaN.
                const uint64_t bits = Bits();
                std::memcpy(&v, &bits, sizeof v);
                return v;
            }
            case 2:
                // Subnormals.
                return std::ldexp(static_cast<double>(Bits() >> Range(11, 63)), -1074);
            case 3:
                // Everyday magnitudes.
                return std::ldexp(static_cast<double>(Bits() >> 11), Range(-80, 20));
            case 4: {
                // Short decimals, whose printed roundings sit near a half.
                const double m = static_cast<double>(Bits() % 10000000);
                v = m / std::pow(10.0, Range(0, 9));
                break;
            }
            case 5:
                // Exact binary fractions: exact halves at short precisions (0.5, 2.5, 880.625).
                v = std::ldexp(static_cast<double>(Range(0, 1 << 20)), -Range(0, 12));
                break;
            case 6:
                // Integers.
                v = static_cast<double>(Bits() >> Range(0, 63));
                break;
            case 7: {
                // Next to powers of ten, where rounding carries into a new digit.
                const double p = std::pow(10.0, Range(-320, 308));
                v = p;
                for (int k = Range(-3, 3); k != 0; k += k < 0 ? 1 : -1) v = std::nextafter(v, k < 0 ? 0.0 : INFINITY);
                if (Chance(50)) v = p * (1 - std::pow(10.0, -Range(1, 17)));  // 9.99..e-k
                break;
            }
            case 8: {
                static const double kSpecial[] = {0.0,
                                                  -0.0,
                                                  INFINITY,
                                                  -INFINITY,
                                                  NAN,
                                                  -NAN,
                                                  1.7976931348623157e308,
                                                  4.9406564584124654e-324,
                                                  2.2250738585072014e-308,
                                                  2.2250738585072009e-308,
                                                  0.5,
                                                  9.5,
                                                  99.5,
                                                  0.1,
                                                  1e15,
                                                  1e16,
                                                  1e22,
                                                  1e23,
                                                  880.625,
                                                  0.0093125};
                v = kSpecial[Range(0, 19)];
                break;
            }
            default:
                v = std::ldexp(static_cast<double>(Bits() >> 11), Range(-1074, 971));
                break;
        }
        return Chance(50) ? -v : v;
    }

private:
    std::mt19937_64 rng_;
};

bool HasFlag(const std::string& flags, char c) {
    return flags.find(c) != std::string::npos;
}

std::string Without(const std::string& flags, const char* drop) {
    std::string out;
    for (char c : flags)
        if (!std::strchr(drop, c)) out += c;
    return out;
}

// The text and count of one side, as "text|count".
template <typename... A>
std::string Ours(const std::string& format, A... args) {
    static char out[8192];
    const int n = Snprintf(out, sizeof out, format.c_str(), args...);
    return std::string(out) + "|" + std::to_string(n);
}
template <typename... A>
std::string Glibc(const std::string& format, A... args) {
    static char out[8192];
    // The formats are generated, so the compiler cannot check them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::snprintf(out, sizeof out, format.c_str(), args...);
#pragma GCC diagnostic pop
    return std::string(out) + "|" + std::to_string(n);
}

// The '*' arguments of one side.
struct Stars {
    bool width = false, precision = false;
    int w = 0, p = 0;
};

template <typename F, typename V>
std::string WithStars(F print, const Stars& s, V value) {
    if (s.width && s.precision) return print(s.w, s.p, value);
    if (s.width) return print(s.w, value);
    if (s.precision) return print(s.p, value);
    return print(value);
}

// One drawn conversion: the two formats and their '*' arguments.
struct Draw {
    std::string ours, glibc;
    Stars oursStars, glibcStars;
};

// Width and precision text, '*' or digits, for both sides.
void Sizes(Generator& g, Draw* d, std::string* oursSizes, std::string* glibcSizes, int* precision) {
    std::string w, p, gp;
    const int width = g.Width();
    if (width > 0) {
        if (g.Chance(25)) {
            d->oursStars.width = d->glibcStars.width = true;
            d->oursStars.w = d->glibcStars.w = g.Chance(30) ? -width : width;
            w = "*";
        } else {
            w = std::to_string(width);
        }
    }
    *precision = g.Precision();
    if (*precision >= 0) {
        const int r = g.Range(0, 9);
        if (r == 0 && *precision == 0) {
            p = gp = ".";
        } else if (r <= 2) {
            d->oursStars.precision = d->glibcStars.precision = true;
            // A negative '*' precision counts as 0 here; glibc is told 0.
            const bool negative = *precision == 0 && g.Chance(50);
            d->oursStars.p = negative ? -g.Range(1, 40) : *precision;
            d->glibcStars.p = *precision;
            p = gp = ".*";
        } else {
            p = gp = "." + std::to_string(*precision);
        }
    }
    *oursSizes = w + p;
    *glibcSizes = w + gp;
}

void Record(std::string* report, int* mismatches, const std::string& what, const std::string& ours,
            const std::string& theirs) {
    if (ours == theirs) return;
    ++*mismatches;
    if (report->size() < 6000) *report += what + ": [" + ours + "] vs glibc [" + theirs + "]\n";
}

void DrawInteger(Generator& g, std::string* report, int* mismatches) {
    struct Length {
        const char* ours;
        const char* glibc;
        int bits;  // 8, 16, 32 or 64
    };
    static const Length kLengths[] = {{"", "", 32},     {"hh", "hh", 8},  {"h", "h", 16},  {"l", "l", 64},
                                      {"ll", "ll", 64}, {"j", "j", 64},   {"z", "z", 64},  {"t", "t", 64},
                                      {"q", "ll", 64},  {"L", "", 32},    {"I8", "hh", 8}, {"I16", "h", 16},
                                      {"I32", "", 32},  {"I64", "ll", 64}};
    static const char kConversions[] = "diuoxXbcsp%";
    static const char* const kStrings[] = {
        "", "a", "hello", "with space", "abcdefghijklmnopqrstuvwxyz0123456789", "\xc3\xa9t\xc3\xa9", nullptr};
    const char conv = kConversions[g.Range(0, 10)];
    const bool isInt = std::strchr("diuoxXb", conv) != nullptr;
    const bool isSigned = conv == 'd' || conv == 'i';
    Draw d;
    std::string flags = g.Flags(), oursSizes, glibcSizes;
    int precision;
    Sizes(g, &d, &oursSizes, &glibcSizes, &precision);
    if (conv == '%') {
        const std::string f = "<%%>";
        Record(report, mismatches, f, Ours(f), Glibc(f));
        return;
    }
    const Length& length = isInt ? kLengths[g.Range(0, 13)] : kLengths[0];
    const int64_t value = g.Integer();
    // The value as the conversion sees it, narrowed to its width.
    int64_t seen = value;
    if (length.bits == 8) seen = isSigned ? int64_t(int8_t(value)) : int64_t(uint8_t(value));
    if (length.bits == 16) seen = isSigned ? int64_t(int16_t(value)) : int64_t(uint16_t(value));
    if (length.bits == 32) seen = isSigned ? int64_t(int32_t(value)) : int64_t(uint32_t(value));
    std::string glibcFlags = flags;
    std::string glibcConv(1, conv);
    const char* glibcLength = length.glibc;
    if (isInt && seen == 0 && precision == 0) {
        if ((isSigned || conv == 'u') && HasFlag(flags, '#')) {
            glibcFlags = Without(glibcFlags, "#");
            glibcSizes = glibcSizes.substr(0, glibcSizes.find('.')) + ".1";
            d.glibcStars.precision = false;
        }
    }
    const char* text = kStrings[g.Range(0, 6)];
    const char* glibcText = text ? text : "(null)";
    if (conv == 'p') {
        glibcConv = "x";
        glibcLength = "l";
        if (precision >= 0) {
            // %p takes no precision: glibc's %lx is told 1.
            glibcSizes = glibcSizes.substr(0, glibcSizes.find('.')) + ".1";
            d.glibcStars.precision = false;
        }
    }
    d.ours = "<%" + flags + oursSizes + length.ours + conv + ">";
    d.glibc = "<%" + glibcFlags + glibcSizes + glibcLength + glibcConv + ">";
    auto ours = [&](auto... a) { return Ours(d.ours, a...); };
    auto theirs = [&](auto... a) { return Glibc(d.glibc, a...); };
    std::string a, b;
    if (conv == 's') {
        a = WithStars(ours, d.oursStars, text);
        b = WithStars(theirs, d.glibcStars, glibcText);
    } else if (conv == 'c') {
        const int c = static_cast<int>(value & 0x7F ? value & 0x7F : 'x');
        a = WithStars(ours, d.oursStars, c);
        b = WithStars(theirs, d.glibcStars, c);
    } else if (conv == 'p') {
        void* pointer = reinterpret_cast<void*>(static_cast<intptr_t>(value));
        a = WithStars(ours, d.oursStars, pointer);
        b = WithStars(theirs, d.glibcStars, pointer);
    } else if (length.bits == 64) {
        a = WithStars(ours, d.oursStars, static_cast<long long>(value));
        b = WithStars(theirs, d.glibcStars, static_cast<long long>(value));
    } else {
        a = WithStars(ours, d.oursStars, static_cast<int>(value));
        b = WithStars(theirs, d.glibcStars, static_cast<int>(value));
    }
    Record(report, mismatches, d.ours + " of " + std::to_string(value), a, b);
}

// The decimal exponent of |v| > 0 after rounding to p significant digits, and before any rounding.
void Exponents(double v, int p, int* rounded, int* exact) {
    static char text[1100];
    std::snprintf(text, sizeof text, "%.*e", p - 1, v);
    *rounded = std::atoi(std::strchr(text, 'e') + 1);
    std::snprintf(text, sizeof text, "%.40e", v);
    *exact = std::atoi(std::strchr(text, 'e') + 1);
}

void DrawDouble(Generator& g, std::string* report, int* mismatches) {
    static const char kConversions[] = "eEfFgGaA";
    static const char* const kLengths[] = {"", "l", "L"};
    const char conv = kConversions[g.Range(0, 7)];
    const char* length = kLengths[g.Range(0, 2)];
    Draw d;
    std::string flags = g.Flags(), oursSizes, glibcSizes;
    int precision;
    Sizes(g, &d, &oursSizes, &glibcSizes, &precision);
    const double value = g.Double();
    std::string glibcFlags = flags;
    // a-style is g-style with 'E'; its words "inf" and "nan" follow the case of the letter.
    char glibcConv = conv == 'A' ? 'G' : conv;
    if (conv == 'a') glibcConv = std::isfinite(value) ? 'G' : 'g';
    double glibcValue = value;
    if (!std::isfinite(value)) glibcFlags = Without(glibcFlags, "+ ");
    if (value == 0) glibcValue = 0.0;
    const bool gStyle = glibcConv == 'g' || glibcConv == 'G';
    if (gStyle && HasFlag(flags, '#') && value != 0 && std::isfinite(value)) {
        const int p = precision < 0 ? 6 : (precision == 0 ? 1 : precision);
        int rounded, exact;
        Exponents(value, p, &rounded, &exact);
        if (rounded == p && exact == p - 1) {
            glibcConv = glibcConv == 'g' ? 'e' : 'E';
            glibcSizes = glibcSizes.substr(0, glibcSizes.find('.')) + "." + std::to_string(p - 1);
            d.glibcStars.precision = false;
        }
    }
    d.ours = "<%" + flags + oursSizes + length + conv + ">";
    d.glibc = "<%" + glibcFlags + glibcSizes + length + glibcConv + ">";
    auto ours = [&](auto... a) { return Ours(d.ours, a...); };
    auto theirs = [&](auto... a) { return Glibc(d.glibc, a...); };
    const std::string a = length[0] == 'L' ? WithStars(ours, d.oursStars, static_cast<long double>(value))
                                           : WithStars(ours, d.oursStars, value);
    const std::string b = length[0] == 'L' ? WithStars(theirs, d.glibcStars, static_cast<long double>(glibcValue))
                                           : WithStars(theirs, d.glibcStars, glibcValue);
    char v[40];
    std::snprintf(v, sizeof v, "%a", value);
    Record(report, mismatches, d.ours + " of " + v, a, b);
}

#if defined(QV_SANITIZER_THREAD) || defined(QV_SANITIZER_ADDRESS)
constexpr int kDraws = 200000;  // the sanitizer builds run the same generator for a fifth as long
#else
constexpr int kDraws = 1000000;
#endif

TEST(PrintDifferential, RandomConversionsMatchGlibc) {
    Generator g(0x5eed1234);
    std::string report;
    int mismatches = 0, integers = 0, doubles = 0;
    for (int i = 0; i < kDraws; ++i) {
        if (g.Chance(45)) {
            DrawInteger(g, &report, &mismatches);
            ++integers;
        } else {
            DrawDouble(g, &report, &mismatches);
            ++doubles;
        }
    }
    EXPECT_EQ(mismatches, 0) << report;
    std::printf("%d integer, character and string conversions, %d double conversions\n", integers, doubles);
}

std::string Print(const char* format, double value) {
    char out[64];
    Snprintf(out, sizeof out, format, value);
    return out;
}

// '#' keeps the decimal point in every floating conversion, also where no digit follows it.
TEST(PrintDifferential, AlternateFormKeepsThePointLikeGlibc) {
    struct Case {
        const char* format;
        double value;
    };
    static const Case kCases[] = {
        {"%#.0g", 5000.0}, {"%#.4g", 1251.0},   {"%#g", 1.0},    {"%#G", 1e10},       {"%#.1g", 0.5},
        {"%#.0e", 5000.0}, {"%#.0E", 0.0},      {"%#.0f", 0.0},  {"%#.0F", 12.0},     {"%#.3g", 999.4},
        {"%#.2g", 99.0},   {"%#.0g", 0.0},      {"%#.1g", 1e-5}, {"%#10.0g", 7.0},    {"%#-8.2g", 10.0},
        {"%#08.0g", -3.0}, {"%#+.0e", 2.0},     {"%# .0f", 1.0}, {"%#.6g", 123456.0}, {"%#.15g", 0.1},
        {"%#.0g", 9.5},    {"%#.2g", 0.000125}, {"%#e", 0.5},    {"%#.1f", 2.5},      {"%#.3G", 1e-4},
    };
    for (const Case& c : kCases) {
        char ours[128], theirs[128];
        int r1 = Snprintf(ours, sizeof ours, c.format, c.value);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        int r2 = std::snprintf(theirs, sizeof theirs, c.format, c.value);
#pragma GCC diagnostic pop
        EXPECT_EQ(std::string(ours), std::string(theirs)) << c.format << " of " << c.value;
        EXPECT_EQ(r1, r2) << c.format;
    }
    // Where rounding carries into a new digit and g turns to e-style, glibc drops the zeros that '#' keeps; C asks
    // for precision - 1 digits after the point ("1.00e+03"), as for a value that needed no rounding.
    EXPECT_EQ(Print("%#.3g", 999.5), "1.00e+03");
    EXPECT_EQ(Print("%#.3g", 1000.0), "1.00e+03");
    EXPECT_EQ(Print("%#.2g", 99.5), "1.0e+02");
}

// Random '#' forms over values that print without rounding: a few significant digits times a power of ten,
// with a precision that holds all of them, so the text must equal glibc's byte for byte.
TEST(PrintDifferential, RandomAlternateFormsMatchGlibcExactly) {
    Generator g(0xa17e);
    static const char kConversions[] = "efgEFG";
    std::string report;
    int mismatches = 0;
    for (int i = 0; i < 20000; ++i) {
        const char conv = kConversions[g.Range(0, 5)];
        std::string flags = "#";
        for (int n = g.Range(0, 2); n > 0; --n) flags += "-+ 0"[g.Range(0, 3)];
        const int significant = g.Range(1, 4);
        int64_t m = g.Range(1, 9);
        for (int k = 1; k < significant; ++k) m = m * 10 + g.Range(0, 9);
        const int scale = g.Range(-6, 12);
        const double value = (g.Chance(30) ? -1.0 : 1.0) * static_cast<double>(m) *
                             (scale >= 0 ? std::pow(10.0, scale) : 1.0 / std::pow(10.0, -scale));
        // Enough precision for every significant digit: e counts digits after the first, g all of them, f those
        // after the point.
        int need = significant - 1;
        if (conv == 'g' || conv == 'G') need = significant;
        if (conv == 'f' || conv == 'F') need = scale < 0 ? -scale : 0;
        const int precision = need + g.Range(0, 3);
        const std::string width = g.Chance(50) ? std::to_string(g.Range(1, 24)) : "";
        const std::string fmt = "<%" + flags + width + "." + std::to_string(precision) + conv + ">";
        Record(&report, &mismatches, fmt, Ours(fmt, value), Glibc(fmt, value));
    }
    EXPECT_EQ(mismatches, 0) << report;
}

}  // namespace
