// Random formats and inputs scanned by Sscanf and by glibc's sscanf; the results and every destination byte must
// agree.
//
// Differences that the engine defines on purpose are listed here; the generator avoids them or the comparison
// accepts them:
//  - '*' and a width do not combine ("%*5d" is malformed and ends the scan), so suppressed directives get no width;
//  - a suppressed set or string ("%*[a-z]", "%*s" at the end of the input) that takes nothing lets the scan go on
//    (glibc stops), so sets and strings are never suppressed;
//  - input that ends before the first conversion gives 0 (glibc gives -1);
//  - "0x" without a hex digit after it fails %i and %x (glibc reads 0), so %i and %x get no width and inputs with
//    a bare "0x" are skipped;
//  - an exponent letter without digits fails the number ("1e": glibc reads 1), so such inputs are skipped;
//  - integers wrap modulo 2^64 (glibc saturates), so runs of more than 16 hex or 18 decimal digits are skipped;
//  - 0xA0 is white space (glibc's C locale says no), so it is never generated;
//  - "nan(...)" and hexadecimal floats are not generated (glibc reads only "nan" and reads hex floats);
//  - a float destination receives the double result narrowed, which may differ by one unit in the last place of
//    the float from glibc's direct rounding.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "runtime/stdc/Scanf.h"

namespace {

struct Directive {
    std::string text;
    char kind;  // 'i' integer, 'f' float, 'F' double, 's' text, 'c' characters, 'n' count
    bool suppress;
};

class Rng {
public:
    explicit Rng(uint64_t seed) : r_(seed) {}
    int Range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(r_); }
    bool Chance(int percent) { return Range(0, 99) < percent; }
    uint64_t Bits() { return r_(); }

private:
    std::mt19937_64 r_;
};

std::string IntegerToken(Rng& g, char conv) {
    int64_t v = static_cast<int64_t>(g.Bits() >> g.Range(8, 63));
    if (g.Chance(50)) v = -v;
    char b[64];
    std::string sign = v < 0 ? "-" : (g.Chance(10) ? "+" : "");
    uint64_t m = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    switch (conv) {
        case 'o':
            std::snprintf(b, sizeof b, "%llo", static_cast<unsigned long long>(m & 0x7FFFFFFFFFFFULL));
            break;
        case 'x':
        case 'X':
            std::snprintf(b, sizeof b, g.Chance(30) ? "0x%llx" : (g.Chance(50) ? "%llX" : "%llx"),
                          static_cast<unsigned long long>(m & 0xFFFFFFFFFFFFFFULL));
            break;
        case 'i': {
            int form = g.Range(0, 2);
            unsigned long long mm = m & 0xFFFFFFFFFFFFULL;
            std::snprintf(b, sizeof b, form == 0 ? "%llu" : (form == 1 ? "0x%llx" : "0%llo"), mm);
            break;
        }
        default:
            std::snprintf(b, sizeof b, "%llu", static_cast<unsigned long long>(m % 1000000000000000000ULL));
    }
    return sign + b;
}

std::string FloatToken(Rng& g) {
    static const char* const kWords[] = {"inf",    "-inf",  "INFINITY", "nan",        "-0.0", ".25",   "-.5",  "1e400",
                                         "1e-400", "1.5e3", "0",        "00012.5000", "7.",   "+3E-2", "infin"};
    if (g.Chance(15)) return kWords[g.Range(0, 14)];
    double mantissa = std::ldexp(static_cast<double>(g.Bits() >> 11), -53);
    double v = std::ldexp(mantissa, g.Range(-1070, 1020));
    if (g.Chance(50)) v = -v;
    char b[64];
    std::snprintf(b, sizeof b, "%.*g", g.Range(1, 17), v);
    return b;
}

std::string WordToken(Rng& g) {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789,-]^\xc3\xa9";
    std::string w;
    int n = g.Range(1, 8);
    for (int i = 0; i < n; ++i) w += kChars[g.Range(0, static_cast<int>(sizeof kChars) - 2)];
    return w;
}

bool Skippable(const std::string& in) {
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if ((c == 'x' || c == 'X') && i > 0 && in[i - 1] == '0') {
            char n = i + 1 < in.size() ? in[i + 1] : 0;
            if (!std::isxdigit(static_cast<unsigned char>(n))) return true;
        }
        if ((c == 'e' || c == 'E') && i > 0 &&
            (std::isdigit(static_cast<unsigned char>(in[i - 1])) || in[i - 1] == '.')) {
            char n = i + 1 < in.size() ? in[i + 1] : 0;
            char n2 = i + 2 < in.size() ? in[i + 2] : 0;
            bool digitFollows = std::isdigit(static_cast<unsigned char>(n)) ||
                                ((n == '+' || n == '-') && std::isdigit(static_cast<unsigned char>(n2)));
            if (!digitFollows) return true;
        }
    }
    int decimalRun = 0, hexRun = 0;
    for (char c : in) {
        decimalRun = std::isdigit(static_cast<unsigned char>(c)) ? decimalRun + 1 : 0;
        hexRun = std::isxdigit(static_cast<unsigned char>(c)) ? hexRun + 1 : 0;
        if (decimalRun > 18 || hexRun > 16) return true;
    }
    return false;
}

TEST(ScanDifferential, RandomFormatsAndInputsMatchGlibc) {
    Rng g(0x5ca77e5);
    static const char* const kIntMods[] = {"", "hh", "h", "l", "ll", "j", "z", "t"};
    static const char* const kSets[] = {"[a-z]", "[^,]", "[0-9a-f]", "[]a-c]", "[^ ]", "[abc]", "[^]x]", "[-a]"};
    std::string report;
    int mismatches = 0, compared = 0, skipped = 0;
    const int kCases = 225000;  // about 200,000 compared after the skipped inputs
    for (int iteration = 0; iteration < kCases; ++iteration) {
        std::vector<Directive> directives;
        std::string format, input;
        const int count = g.Range(1, 4);
        bool hasFloat = false;
        for (int k = 0; k < count; ++k) {
            Directive d;
            d.suppress = g.Chance(15);
            std::string star = d.suppress ? "*" : "";
            std::string token;
            auto widthOr = [&](int percent, int lo, int hi) {
                return !d.suppress && g.Chance(percent) ? std::to_string(g.Range(lo, hi)) : std::string();
            };
            switch (g.Range(0, 6)) {
                case 0:
                case 1: {
                    static const char kConv[] = "diuoxX";
                    char conv = kConv[g.Range(0, 5)];
                    std::string width = (conv == 'd' || conv == 'u' || conv == 'o') ? widthOr(25, 1, 12) : "";
                    d.text = "%" + star + width + kIntMods[g.Range(0, 7)] + conv;
                    d.kind = 'i';
                    token = IntegerToken(g, conv);
                    break;
                }
                case 2: {
                    static const char kConv[] = "feg";
                    bool isDouble = g.Chance(50);
                    d.text = "%" + star + (isDouble ? "l" : "") + kConv[g.Range(0, 2)];
                    d.kind = isDouble ? 'F' : 'f';
                    token = FloatToken(g);
                    hasFloat = true;
                    break;
                }
                case 3: {
                    d.suppress = false;
                    star.clear();
                    std::string width = widthOr(40, 1, 10);
                    d.text = "%" + star + width + "s";
                    d.kind = 's';
                    token = WordToken(g);
                    break;
                }
                case 4: {
                    d.suppress = false;
                    star.clear();
                    std::string width = widthOr(40, 1, 10);
                    d.text = "%" + star + width + kSets[g.Range(0, 7)];
                    d.kind = 's';
                    token = WordToken(g);
                    break;
                }
                case 5: {
                    std::string width = widthOr(50, 1, 5);
                    d.text = "%" + star + width + "c";
                    d.kind = 'c';
                    token = WordToken(g);
                    break;
                }
                default:
                    d.text = g.Chance(50) ? "%n" : "%%";
                    d.kind = d.text == "%n" ? 'n' : '%';
                    d.suppress = d.kind == '%';
                    token = d.kind == '%' ? "%" : "";
                    break;
            }
            static const char* const kSeparators[] = {" ", ",", ":", "  ", "\t", "="};
            std::string sep = k == 0 ? "" : kSeparators[g.Range(0, 5)];
            format += (sep == "  " || sep == "\t" ? " " : sep) + d.text;
            std::string inSep = sep;
            if (g.Chance(10)) inSep = " " + sep;  // white space where the format has none
            input += (k == 0 && g.Chance(30) ? "  " : "") + inSep + token;
            directives.push_back(d);
        }
        if (g.Chance(15) && !input.empty())
            input.resize(static_cast<size_t>(g.Range(0, static_cast<int>(input.size()))));
        if (g.Chance(10) && !input.empty()) {
            static const char kNoise[] = "0123456789+-. ,:abcdz%";
            input[static_cast<size_t>(g.Range(0, static_cast<int>(input.size()) - 1))] =
                kNoise[g.Range(0, static_cast<int>(sizeof kNoise) - 2)];
        }
        if (Skippable(input) || (hasFloat && input.find("0x") != std::string::npos)) {
            ++skipped;
            continue;
        }
        unsigned char ours[4][64], theirs[4][64];
        std::memset(ours, 0xAA, sizeof ours);
        std::memset(theirs, 0xAA, sizeof theirs);
        int r1 = Qel::StdC::Sscanf(input.c_str(), format.c_str(), ours[0], ours[1], ours[2], ours[3]);
        int r2 = std::sscanf(input.c_str(), format.c_str(), theirs[0], theirs[1], theirs[2], theirs[3]);
        ++compared;
        bool same = r1 == r2 || (r2 == -1 && r1 == 0);
        int slot = 0;
        for (const auto& d : directives) {
            if (d.suppress) continue;
            if (d.kind == 'f' || d.kind == 'F') {
                double a, b;
                if (d.kind == 'f') {
                    float fa, fb;
                    std::memcpy(&fa, ours[slot], 4);
                    std::memcpy(&fb, theirs[slot], 4);
                    bool ok = std::memcmp(&fa, &fb, 4) == 0 || (std::isnan(fa) && std::isnan(fb)) ||
                              std::nextafter(fa, fb) == fb;
                    if (!ok) same = false;
                    a = fa;
                    b = fb;
                } else {
                    std::memcpy(&a, ours[slot], 8);
                    std::memcpy(&b, theirs[slot], 8);
                    if (std::memcmp(&a, &b, 8) != 0 && !(std::isnan(a) && std::isnan(b))) same = false;
                }
            } else if (std::memcmp(ours[slot], theirs[slot], 64) != 0) {
                same = false;
            }
            ++slot;
        }
        if (!same) {
            ++mismatches;
            if (report.size() < 4000)
                report += "'" + format + "' on '" + input + "': " + std::to_string(r1) + " vs glibc " +
                          std::to_string(r2) + "\n";
        }
    }
    EXPECT_EQ(mismatches, 0) << report;
    EXPECT_GE(compared, 200000);
    std::printf("scanning: %d cases compared, %d skipped\n", compared, skipped);
}

}  // namespace
