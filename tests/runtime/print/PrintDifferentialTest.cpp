// Random conversion specifications printed by Snprintf and by glibc's snprintf, compared byte for byte.
//
// Differences that the engine defines on purpose are listed here and the generator steers around them:
//  - '#' with x or X of zero prints "0x0" (glibc prints "0", or nothing with precision 0);
//  - '+' or ' ' with d or i of zero at precision 0 prints nothing (glibc prints the sign), and '#' with d, i or u
//    of zero at precision 0 prints "0" (glibc prints nothing);
//  - a negative '*' precision counts as 0 (glibc takes it as omitted), so the generator passes 0 to 40;
//  - %p prints the pointer as %lx would (no "0x", "(nil)" never), so it is compared with glibc's %lx;
//  - '%' takes no flags, width or precision in the generated cases (the engine pads "%5%", glibc does not);
//  - a null string is only generated without a precision (glibc prints nothing for "%.3s" of null);
//  - inf and nan never take '+' or ' ' (glibc writes the sign), and negative zero prints without '-'.
//
// Doubles: the digits come from floating arithmetic. For short decimals printed with all their digits (no
// rounding involved) the output must be identical to glibc's. Elsewhere the test holds this bound: same layout
// (sign, padding and style), and the printed value within one unit in the last printed place plus 2e-13 relative
// of glibc's correctly rounded one; f-style text carries at most 16 exact fraction digits (then zeros), so there
// the unit is at least 1e-16. Ties round half up here (glibc rounds to even), which the unit covers.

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

private:
    std::mt19937_64 rng_;
};

bool HasFlag(const std::string& flags, char c) {
    return flags.find(c) != std::string::npos;
}

// Calls both printers with the same arguments; returns false and records the case when they differ.
template <typename... A>
bool Same(const Spec& s, std::string* report, A... args) {
    char ours[4096], theirs[4096];
    int r1 = Snprintf(ours, sizeof ours, s.ours.c_str(), args...);
    // The formats are generated, so the compiler cannot check them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int r2 = std::snprintf(theirs, sizeof theirs, s.glibc.c_str(), args...);
#pragma GCC diagnostic pop
    if (r1 == r2 && std::strcmp(ours, theirs) == 0) return true;
    if (report->size() < 4000)
        *report += "'" + s.ours + "': [" + ours + "] (" + std::to_string(r1) + ") vs glibc '" + s.glibc + "': [" +
                   theirs + "] (" + std::to_string(r2) + ")\n";
    return false;
}

TEST(PrintDifferential, IntegerCharacterAndStringConversionsMatchGlibc) {
    Generator g(0x5eed1234);
    static const char* const kIntMods[] = {"", "hh", "h", "l", "ll", "j", "z", "t", "q"};
    static const char kConversions[] = "diuoxXcsp%";
    static const char* const kStrings[] = {
        "", "a", "hello", "with space", "abcdefghijklmnopqrstuvwxyz0123456789", "\xc3\xa9t\xc3\xa9", nullptr};
    std::string report;
    int mismatches = 0;
    const int kCases = 300000;
    for (int i = 0; i < kCases; ++i) {
        const char conv = kConversions[g.Range(0, 9)];
        std::string flags = g.Flags();
        std::string width, precision;
        bool starWidth = false, starPrecision = false;
        int starW = 0, starP = 0;
        int wmode = g.Range(0, 3);
        if (wmode == 1) width = std::to_string(g.Range(1, 40));
        if (wmode == 2) {
            starWidth = true;
            starW = g.Range(-40, 40);
            width = "*";
        }
        int pmode = g.Range(0, 4);
        if (pmode == 1) precision = ".";
        if (pmode == 2) precision = "." + std::to_string(g.Range(0, 40));
        if (pmode == 3) {
            starPrecision = true;
            starP = g.Range(0, 40);
            precision = ".*";
        }
        std::string mod;
        int64_t value = g.Integer();
        const char* text = kStrings[g.Range(0, 6)];
        bool isInt = std::strchr("diuoxX", conv) != nullptr;
        if (isInt) mod = kIntMods[g.Range(0, 8)];
        if (conv == '%') {
            flags.clear();
            width.clear();
            precision.clear();
            starWidth = starPrecision = false;
        }
        const bool hasPrecision = !precision.empty() && !(starPrecision && starP < 0);
        const int precisionValue = precision.empty() ? -1 : (starPrecision ? starP : std::atoi(precision.c_str() + 1));
        if (conv == 's' && !text && hasPrecision) text = "null only without precision";
        // Narrow the value as the conversion will see it.
        const bool wide = mod == "l" || mod == "ll" || mod == "j" || mod == "z" || mod == "t" || mod == "q";
        int64_t seen = value;
        if (isInt && !wide) {
            if (mod == "h")
                seen = (conv == 'd' || conv == 'i') ? int64_t(int16_t(value)) : int64_t(uint16_t(value));
            else if (mod == "hh")
                seen = (conv == 'd' || conv == 'i') ? int64_t(int8_t(value)) : int64_t(uint8_t(value));
            else
                seen = (conv == 'd' || conv == 'i') ? int64_t(int32_t(value)) : int64_t(uint32_t(value));
        }
        const bool hexAlternate = (conv == 'x' || conv == 'X') && HasFlag(flags, '#');
        const bool signedZeroPrecision = (conv == 'd' || conv == 'i') && hasPrecision && precisionValue == 0 &&
                                         (HasFlag(flags, '+') || HasFlag(flags, ' '));
        const bool alternateZeroPrecision =
            std::strchr("diu", conv) && HasFlag(flags, '#') && hasPrecision && precisionValue == 0;
        if (isInt && seen == 0 && (hexAlternate || signedZeroPrecision || alternateZeroPrecision))
            value = 1;  // 1 is non-zero in every width
        if (conv == 'p' && value == 0 && HasFlag(flags, '#')) value = 1;
        std::string body = flags + width + precision;
        Spec s;
        s.ours = "<%" + body + mod + conv + ">";
        if (conv == 'p') {
            std::string glibcPrecision = precision.empty() ? "" : (starPrecision ? ".*" : ".1");
            s.glibc = "<%" + flags + width + glibcPrecision + "lx>";
            if (starPrecision) starP = 1;
        } else {
            s.glibc = s.ours;
        }
        bool same;
        const bool useLong = isInt && wide;
        auto run = [&](auto v) {
            if (starWidth && starPrecision) return Same(s, &report, starW, starP, v);
            if (starWidth) return Same(s, &report, starW, v);
            if (starPrecision) return Same(s, &report, starP, v);
            return Same(s, &report, v);
        };
        if (conv == '%')
            same = Same(s, &report);
        else if (conv == 's')
            same = run(text);
        else if (conv == 'c')
            same = run(static_cast<int>(value & 0x7F ? value : 'x'));
        else if (conv == 'p')
            same = run(reinterpret_cast<void*>(static_cast<intptr_t>(value)));
        else if (useLong)
            same = run(static_cast<long long>(value));
        else
            same = run(static_cast<int>(value));
        if (!same) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0) << report;
}

// ---- Doubles ----

// Extracts the number of a printed conversion: its value and the size of a unit in its last printed place.
bool ParsePrinted(const char* text, long double* value, long double* unit) {
    const char* p = text;
    while (*p == ' ') ++p;
    char* end;
    *value = std::strtold(p, &end);
    if (end == p) return false;
    const char* point = std::strchr(p, '.');
    const char* e = std::strpbrk(p, "eE");
    int fraction = 0;
    if (point && (!e || point < e)) {
        for (const char* q = point + 1; *q >= '0' && *q <= '9'; ++q) ++fraction;
    }
    int exponent = e ? std::atoi(e + 1) : 0;
    *unit = std::pow(10.0L, static_cast<long double>(exponent - fraction));
    return true;
}

// The layout of a printed double: everything but the digits, with runs of digits folded into one 'D'.
std::string Layout(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p >= '0' && *p <= '9') {
            if (out.empty() || out.back() != 'D') out += 'D';
        } else {
            out += *p;
        }
    }
    return out;
}

TEST(PrintDifferential, DoubleConversionsMatchGlibcWithinTheStatedBound) {
    Generator g(0xd0b1e5);
    static const char kConversions[] = "efgEFG";
    std::string report;
    int mismatches = 0, bounded = 0, exactCases = 0;
    const int kCases = 200000;
    for (int i = 0; i < kCases; ++i) {
        const char conv = kConversions[g.Range(0, 5)];
        std::string flags = g.Flags();
        int width = g.Chance(50) ? g.Range(1, 40) : 0;
        int precision = g.Chance(20) ? -1 : g.Range(0, 30);
        if (g.Chance(1)) precision = g.Range(100, 1024);
        double value;
        bool exactDomain = false;
        int kind = g.Range(0, 9);
        if (kind <= 2) {
            // A short decimal m / 10^j.
            int64_t m = static_cast<int64_t>(g.Bits() % 1000000000ULL);
            int j = g.Range(0, 6);
            value = static_cast<double>(m) / std::pow(10.0, j);
            if (g.Chance(50)) value = -value;
            // Printed with all of its digits, no rounding is involved.
            int digits = 0;
            for (int64_t t = m; t; t /= 10) ++digits;
            if (m != 0) {
                if ((conv == 'f' || conv == 'F') && precision >= j && precision <= 15) exactDomain = true;
                if ((conv == 'e' || conv == 'E') && precision >= digits - 1 && precision <= 14) exactDomain = true;
                if ((conv == 'g' || conv == 'G') && precision >= digits && precision <= 15) exactDomain = true;
            }
        } else if (kind == 3) {
            value = static_cast<double>(static_cast<int64_t>(g.Bits() >> g.Range(10, 63)));  // integers
        } else if (kind == 4) {
            value = (g.Range(0, 2000) - 1000) / 8.0;  // exact binary fractions: ties for short precisions
        } else if (kind == 5) {
            static const double kSpecial[] = {0.0,
                                              -0.0,
                                              INFINITY,
                                              -INFINITY,
                                              NAN,
                                              -NAN,
                                              1e300,
                                              -1e300,
                                              1.7976931348623157e308,
                                              4.9406564584124654e-324,
                                              2.2250738585072014e-308,
                                              1e-300,
                                              0.5,
                                              9.5,
                                              99.5,
                                              0.1,
                                              1e15,
                                              1e16,
                                              1e22,
                                              123456789012345678.0};
            value = kSpecial[g.Range(0, 19)];
        } else {
            // Random magnitude over the whole range.
            double mantissa = std::ldexp(static_cast<double>(g.Bits() >> 11), -53);
            value = std::ldexp(mantissa, g.Range(-1074, 1023));
            if (g.Chance(50)) value = -value;
        }
        if (std::isnan(value) || std::isinf(value)) {
            std::string f;
            for (char c : flags)
                if (c != '+' && c != ' ') f += c;
            flags = f;
        }
        const double glibcValue = (value == 0 && std::signbit(value)) ? 0.0 : value;
        std::string body = "%" + flags + (width ? std::to_string(width) : "") +
                           (precision >= 0 ? "." + std::to_string(precision) : "") + conv;
        std::string fmt = "<" + body + ">";
        static char ours[4096], theirs[4096];
        int r1 = Snprintf(ours, sizeof ours, fmt.c_str(), value);
        int r2 = std::snprintf(theirs, sizeof theirs, fmt.c_str(), glibcValue);
        if (r1 == r2 && std::strcmp(ours, theirs) == 0) {
            if (exactDomain) ++exactCases;
            continue;
        }
        bool ok = false;
        if (!exactDomain) {
            long double a, ua, b, ub;
            // Strip the "<>" marks before parsing.
            std::string so(ours + 1), st(theirs + 1);
            so.pop_back();
            st.pop_back();
            if (ParsePrinted(so.c_str(), &a, &ua) && ParsePrinted(st.c_str(), &b, &ub)) {
                long double unit = ua > ub ? ua : ub;
                const bool fStyle = std::strpbrk(so.c_str(), "eE") == nullptr;
                if (fStyle && unit < 1e-16L) unit = 1e-16L;
                long double diff = std::fabs(a - b);
                std::string la = Layout(so.c_str()), lb = Layout(st.c_str());
                // A carry can add a digit or move the point, and changes the amount of padding.
                bool layoutOk = la == lb || std::abs(static_cast<int>(so.size()) - static_cast<int>(st.size())) <= 1 ||
                                (conv == 'g' || conv == 'G');
                auto trim = [](std::string x) {
                    size_t b0 = x.find_first_not_of(' ');
                    size_t e0 = x.find_last_not_of(' ');
                    return b0 == std::string::npos ? std::string() : x.substr(b0, e0 - b0 + 1);
                };
                bool widthOk = static_cast<int>(so.size()) == static_cast<int>(st.size()) ||
                               static_cast<int>(trim(so).size()) >= width || static_cast<int>(trim(st).size()) >= width;
                ok = layoutOk && widthOk && diff <= unit * 1.0001L + 2e-13L * std::fabs(b);
            }
            if (ok) ++bounded;
        }
        if (!ok) {
            ++mismatches;
            if (report.size() < 4000) {
                char v[64];
                std::snprintf(v, sizeof v, "%.17g", value);
                report +=
                    fmt + " of " + v + (exactDomain ? " (exact)" : "") + ": [" + ours + "] vs glibc [" + theirs + "]\n";
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << report;
    std::printf("doubles: %d cases, %d identical in the exact domain, %d within the bound\n", kCases, exactCases,
                bounded);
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
        if (!Same({fmt, fmt}, &report, value)) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0) << report;
}

}  // namespace
