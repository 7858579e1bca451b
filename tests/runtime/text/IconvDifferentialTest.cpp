// The converters against glibc iconv. iconv refuses what cannot be converted, so the reference replaces each
// refused character by U+FFFD and carries on, the way the converters do; where the UTF-8 bytes themselves are
// broken (the converters' -1), the reference stops there.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/stdc/EncodingConvert.h"

using namespace Qel::StdC;

namespace {

using U16 = std::vector<char16_t>;
using U32 = std::vector<unsigned int>;

// Each helper below keeps its Iconv in a function-local static, so a conversion direction is
// opened once and the same descriptor serves thousands of Run calls. That works only because Run
// resets the descriptor first.
class Iconv {
public:
    // iconv_open reports failure as the value -1 cast to iconv_t, not as null, which is why the
    // destructor and Valid compare against that.
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Converts as much as iconv accepts; returns the bytes consumed and whether everything was converted.
    bool Run(const void* in, size_t len, std::string& out, size_t& consumed) {
        // A call with null buffers returns the descriptor to its initial state. Without it, state
        // left by a run that stopped at a refused sequence could reach the next text.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // Four output bytes for each input byte is the worst growth among the encodings used here
        // (one ASCII byte becomes one UTF-32 unit), so a stop means refused input and not a full
        // buffer. For "abc" the buffer has 28 bytes and 12 are used.
        std::string buf(len * 4 + 16, '\0');
        char* ip = const_cast<char*>(static_cast<const char*>(in));
        size_t il = len;
        char* op = buf.data();
        size_t ol = buf.size();
        const size_t r = iconv(cd_, &ip, &il, &op, &ol);
        // ol is the space left over, so the difference is what was written. This holds after a
        // refusal too: the prefix converted so far is kept and appended to out, which lets callers
        // build up one result over several runs.
        buf.resize(buf.size() - ol);
        out += buf;
        // On a refusal iconv leaves the input pointer at the start of the refused sequence, so
        // consumed is the offset of that sequence within this call's input.
        consumed = len - il;
        // Any error gives false, whether the sequence is invalid or cut by the end of the input.
        // Callers tell these apart by looking at the bytes.
        return r != static_cast<size_t>(-1);
    }

private:
    iconv_t cd_;
};

template <typename T>
std::vector<T> Units(const std::string& bytes) {
    // The bytes are taken in the host's order, while the iconv names ask for little-endian, so the
    // comparisons assume a little-endian host. BytesOf relies on the same.
    std::vector<T> v(bytes.size() / sizeof(T));
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!v.empty()) std::memcpy(v.data(), bytes.data(), v.size() * sizeof(T));
    return v;
}

template <typename T>
std::string BytesOf(const std::vector<T>& v) {
    return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
}

struct Reference {
    // Filled up to the break even when ok is false, so the output before broken input can be
    // compared as well.
    U32 chars;
    bool ok = true;
};

// UTF-8: a refused sequence that is complete (a valid lead, all its follow bytes) carries no character and
// becomes U+FFFD; anything else is broken and ends the text with a failure.
Reference ReferenceFromUtf8(const std::string& s) {
    // Naming the byte order keeps iconv from putting a byte order mark in front of the output,
    // which would show up as an extra character.
    static Iconv cv("UTF-32LE", "UTF-8");
    Reference r;
    size_t pos = 0;
    std::string out;
    while (pos < s.size()) {
        size_t used = 0;
        const bool done = cv.Run(s.data() + pos, s.size() - pos, out, used);
        // pos now stands on the refused sequence. Since iconv did not finish, at least one byte is
        // left and p[0] below can be read.
        pos += used;
        if (done) break;
        const uint8_t* p = reinterpret_cast<const uint8_t*>(s.data() + pos);
        const size_t left = s.size() - pos;
        const uint8_t b = p[0];
        // Only the lead byte decides the length; the narrower ranges for the second byte are left
        // out on purpose. ED A0 80 thus counts as a complete three-byte sequence and becomes one
        // U+FFFD, while C0, C1 and F5 upwards give 0 and end the text.
        const size_t n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        // The length test comes first so that the loop never reads past the end: E2 82 at the end
        // has n = 3 but left = 2, and is broken.
        bool complete = n != 0 && left >= n;
        for (size_t k = 1; complete && k < n; ++k) complete = (p[k] & 0xC0) == 0x80;
        if (!complete) {
            r.ok = false;
            break;
        }
        const unsigned int fffd = 0xFFFD;
        out.append(reinterpret_cast<const char*>(&fffd), 4);
        // The whole sequence is skipped for a single U+FFFD. Stepping one byte would leave its
        // follow bytes to be taken as broken input.
        pos += n;
    }
    r.chars = Units<unsigned int>(out);
    return r;
}

// UTF-16 and UTF-32 input: every refused unit (a lone surrogate, a value that is no character) becomes U+FFFD.
template <typename T>
U32 ReferenceFromUnits(const std::vector<T>& in) {
    // Each T has its own instance of this static. For 32-bit input both names are equal, and iconv
    // serves as a filter that refuses surrogates and values above 10FFFF.
    static Iconv cv("UTF-32LE", sizeof(T) == 2 ? "UTF-16LE" : "UTF-32LE");
    std::string out;
    const std::string bytes = BytesOf(in);
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t used = 0;
        const bool done = cv.Run(bytes.data() + pos, bytes.size() - pos, out, used);
        pos += used;
        if (done) break;
        const unsigned int fffd = 0xFFFD;
        out.append(reinterpret_cast<const char*>(&fffd), 4);
        // Just one unit is skipped, so what follows is read afresh: D83D 0061 gives U+FFFD and
        // then 'a'. A high surrogate at the very end also stops iconv and is replaced in the same
        // way.
        pos += sizeof(T);
    }
    return Units<unsigned int>(out);
}

// Characters (all valid) to each encoding, through iconv.
std::string ToUtf8(const U32& chars) {
    static Iconv cv("UTF-8", "UTF-32LE");
    std::string out;
    size_t used = 0;
    const std::string in = BytesOf(chars);
    // The characters must already be free of surrogates and values above 10FFFF; anything iconv
    // refuses fails the running test here.
    EXPECT_TRUE(cv.Run(in.data(), in.size(), out, used));
    return out;
}

U16 ToUtf16(const U32& chars) {
    static Iconv cv("UTF-16LE", "UTF-32LE");
    std::string out;
    size_t used = 0;
    const std::string in = BytesOf(chars);
    EXPECT_TRUE(cv.Run(in.data(), in.size(), out, used));
    return Units<char16_t>(out);
}

// Our conversion of a whole terminated source: the units up to the terminator, and the result.
template <typename D, typename S>
std::pair<std::vector<D>, int32_t> Ours(const std::vector<S>& src) {
    std::vector<S> in = src;
    // The pointer forms read up to a zero, so a zero inside src would end the text early. The
    // generators below avoid producing one.
    in.push_back(0);
    // With a null destination and capacity 0 the call only measures. The check below demands the
    // same result from the real conversion, -1 included.
    const int32_t sized = Strlcpy(static_cast<D*>(nullptr), in.data(), 0);
    // Four units for each source unit covers the longest case, one 32-bit value to four UTF-8
    // bytes, plus the terminator. The nonzero fill keeps untouched units from passing as a
    // terminator.
    std::vector<D> out(in.size() * 4 + 1, D(0x55));
    const int32_t r = Strlcpy(out.data(), in.data(), static_cast<uint32_t>(out.size()));
    EXPECT_EQ(sized, r);
    // The length comes from the terminator and not from r, because r is -1 for broken input
    // although the text before the break has been written.
    size_t n = 0;
    while (out[n]) ++n;
    out.resize(n);
    return {out, r};
}

std::vector<char> Chars(const std::string& s) {
    return std::vector<char>(s.begin(), s.end());
}
std::string Str(const std::vector<char>& v) {
    return std::string(v.begin(), v.end());
}

// Every scalar value named by the Unicode database (ranges expanded), surrogates included.
U32 UnicodeDataCodePoints() {
    // If the file cannot be opened the loop never runs and the empty result makes the test skip.
    std::ifstream in("/usr/share/unicode/UnicodeData.txt");
    U32 cps;
    std::string line;
    unsigned int rangeStart = 0;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string code, name;
        std::getline(f, code, ';');
        std::getline(f, name, ';');
        const unsigned int c = static_cast<unsigned int>(std::stoul(code, nullptr, 16));
        // Large blocks appear as two lines, First and Last, so rangeStart has to survive until the
        // next line. AC00 to D7A3, for instance, expands to 11172 values.
        if (name.find(", First>") != std::string::npos) {
            rangeStart = c;
            continue;
        }
        if (name.find(", Last>") != std::string::npos) {
            for (unsigned int r = rangeStart; r <= c; ++r) cps.push_back(r);
            continue;
        }
        // U+0000 is left out because it would end the text in Ours.
        if (c) cps.push_back(c);
    }
    return cps;
}

TEST(IconvDifferential, EveryUnicodeDataCodePoint) {
    const U32 all = UnicodeDataCodePoints();
    if (all.empty()) GTEST_SKIP() << "unicode-data is not installed";
    ASSERT_GT(all.size(), 280000u);
    U32 valid;
    size_t surrogates = 0;
    for (unsigned int c : all) {
        if (c >= 0xD800 && c <= 0xDFFF)
            ++surrogates;
        else
            valid.push_back(c);
    }
    // D800 to DFFF is 2048 values, which also confirms that the First and Last ranges were
    // expanded with both ends included.
    EXPECT_EQ(surrogates, 2048u);

    const std::string utf8 = ToUtf8(valid);
    const U16 utf16 = ToUtf16(valid);
    const std::vector<char> utf8v = Chars(utf8);

    auto [o8, r8] = Ours<char>(valid);
    EXPECT_EQ(r8, static_cast<int32_t>(utf8.size()));
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing hundreds of thousands of units.
    EXPECT_TRUE(Str(o8) == utf8) << "32 -> 8";
    auto [o16, r16] = Ours<char16_t>(valid);
    EXPECT_EQ(r16, static_cast<int32_t>(utf16.size()));
    EXPECT_TRUE(o16 == utf16) << "32 -> 16";
    auto [a16, s16] = Ours<char16_t>(utf8v);
    EXPECT_TRUE(a16 == utf16) << "8 -> 16";
    auto [a32, s32] = Ours<unsigned int>(utf8v);
    EXPECT_TRUE(a32 == valid) << "8 -> 32";
    auto [b8, t8] = Ours<char>(utf16);
    EXPECT_TRUE(Str(b8) == utf8) << "16 -> 8";
    auto [b32, t32] = Ours<unsigned int>(utf16);
    EXPECT_TRUE(b32 == valid) << "16 -> 32";
    EXPECT_TRUE(UTF8Validate(utf8.data(), static_cast<uint32_t>(utf8.size())));
    std::vector<char16_t> z16 = utf16;
    z16.push_back(0);
    EXPECT_EQ(StrlenUTF8Encoded(z16.data()), utf8.size());

    // Surrogate code points are refused by iconv and become U+FFFD here, in every direction they can arrive.
    U32 lone;
    // In ascending order DBFF is followed by DC00, which as 16-bit text is a proper pair: those
    // two units join to U+10FC00 and the other 2046 become U+FFFD. As 32-bit values all 2048 are
    // replaced.
    for (unsigned int c = 0xD800; c <= 0xDFFF; ++c) lone.push_back(c);
    EXPECT_TRUE(Ours<unsigned int>(U16(lone.begin(), lone.end())).first ==
                ReferenceFromUnits(U16(lone.begin(), lone.end())));
    EXPECT_TRUE(Ours<char16_t>(lone).first == ToUtf16(ReferenceFromUnits(lone)));
    EXPECT_EQ(Str(Ours<char>(lone).first), ToUtf8(ReferenceFromUnits(lone)));
}

// Random text made of valid characters, complete sequences that carry no character, broken bytes and plain
// random bytes (never 0, which ends a text).
std::string RandomUtf8(std::mt19937& rng) {
    // The values sit at the edges where the encoded length changes (7F/80, 7FF/800, FFFF/10000)
    // and on both sides of the surrogate range.
    static const U32 samples = {'a',    0x7F,   0x80,   0xE9,   0x7FF,  0x800,   0x20AC,  0xD7FF,
                                0xE000, 0xFEFF, 0xFFFD, 0xFFFE, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF};
    // Complete sequences that carry no character (overlong, surrogate, above U+10FFFF), then broken bytes.
    static const char* noCharacter[] = {
        "\xE0\x80\x80",     "\xE0\x9F\xBF",     "\xED\xA0\x80",     "\xED\xBF\xBF",
        "\xF0\x80\x80\x80", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF4\xBF\xBF\xBF",
    };
    // Some pieces are broken only by what follows them: C3 followed by a piece starting with 80
    // forms a complete character. The expected result is therefore worked out from the finished
    // text, never from the pieces chosen.
    static const char* broken[] = {
        "\xC0\xAF", "\xC1\xBF", "\xF5\x80\x80\x80", "\xFF",         "\xFE",         "\x80",
        "\xBF",     "\xC3",     "\xE2\x82",         "\xF0\x9F\x98", "\xE2\x28\xA1", "\xF8\x88\x80\x80\x80",
    };
    std::string s;
    const int pieces = static_cast<int>(rng() % 12);
    // Roughly two texts in three get no broken pieces, so that enough of them reach the round
    // trips. For those, kinds 8 and 9 add nothing.
    const bool brokenAllowed = rng() % 3 == 0;
    for (int i = 0; i < pieces; ++i) {
        const unsigned kind = rng() % 10;
        if (kind < 6) {
            U32 one = {static_cast<unsigned int>(rng() % 2 ? samples[rng() % samples.size()] : 1 + rng() % 0x10FFFF)};
            // ToUtf8 expects convertible characters, so a surrogate drawn at random is swapped for
            // a plain letter.
            if (one[0] >= 0xD800 && one[0] <= 0xDFFF) one[0] = 'x';
            s += ToUtf8(one);
        } else if (kind < 8) {
            s += noCharacter[rng() % (sizeof noCharacter / sizeof *noCharacter)];
        } else if (brokenAllowed) {
            s += rng() % 2 ? std::string(broken[rng() % (sizeof broken / sizeof *broken)])
                           : std::string(1, static_cast<char>(1 + rng() % 255));
        }
    }
    return s;
}

TEST(IconvDifferential, RandomUtf8ThroughAllWidthsAndBack) {
    std::mt19937 rng(20240601);
    int failures = 0, replaced = 0;
    for (int iter = 0; iter < 30000; ++iter) {
        std::string s;
        // Every fourth text is 0 to 15 random nonzero bytes, which reaches combinations the piece
        // list does not build.
        if (iter % 4 == 3) {
            s.resize(rng() % 16);
            for (char& c : s) c = static_cast<char>(1 + rng() % 255);
        } else {
            s = RandomUtf8(rng);
        }
        const Reference ref = ReferenceFromUtf8(s);
        const std::vector<char> in = Chars(s);
        auto [o32, r32] = Ours<unsigned int>(in);
        auto [o16, r16] = Ours<char16_t>(in);
        ASSERT_EQ(r32 >= 0, ref.ok) << testing::PrintToString(s);
        // Checked before the branch on ref.ok, so broken texts must also match in what was written
        // before the break.
        ASSERT_TRUE(o32 == ref.chars) << testing::PrintToString(s);
        ASSERT_TRUE(o16 == ToUtf16(ref.chars)) << testing::PrintToString(s);
        if (!ref.ok) {
            ++failures;
            ASSERT_FALSE(UTF8Validate(s.data(), static_cast<uint32_t>(s.size())));
            ASSERT_EQ(r16, -1);
            continue;
        }
        // A U+FFFD drawn from the samples counts here just like one put in for a refused sequence.
        for (unsigned int c : ref.chars) replaced += c == 0xFFFD;
        ASSERT_EQ(r32, static_cast<int32_t>(ref.chars.size()));
        ASSERT_EQ(r16, static_cast<int32_t>(ToUtf16(ref.chars).size()));
        // 8 -> 16 -> 32 -> 8 and 8 -> 32 -> 16 -> 8 both end at the cleaned text.
        const std::string clean = ToUtf8(ref.chars);
        auto [c32, x32] = Ours<unsigned int>(o16);
        auto [c8, x8] = Ours<char>(c32);
        ASSERT_TRUE(c32 == ref.chars);
        ASSERT_EQ(Str(c8), clean);
        auto [d16, y16] = Ours<char16_t>(o32);
        auto [d8, y8] = Ours<char>(d16);
        ASSERT_TRUE(d16 == o16);
        ASSERT_EQ(Str(d8), clean);
        // Valid exactly when iconv took the text as it stands.
        ASSERT_EQ(UTF8Validate(s.data(), static_cast<uint32_t>(s.size())), s == clean) << testing::PrintToString(s);
    }
    // The generator must reach all three outcomes often.
    EXPECT_GT(failures, 3000);
    // These floors keep the test from passing on easy input alone if the generator is changed.
    EXPECT_GT(replaced, 3000);
}

TEST(IconvDifferential, RandomUnitsWithLoneSurrogates) {
    std::mt19937 rng(99);
    for (int iter = 0; iter < 30000; ++iter) {
        U16 u16(rng() % 10);
        for (char16_t& u : u16) {
            // The default takes two cases in five. High and low surrogates are drawn
            // independently, so neighbours sometimes form a real pair and joining is exercised
            // along with replacement.
            switch (rng() % 5) {
                case 0:
                    u = static_cast<char16_t>(1 + rng() % 0x7F);
                    break;
                case 1:
                    u = static_cast<char16_t>(0xD800 + rng() % 0x400);
                    break;
                case 2:
                    u = static_cast<char16_t>(0xDC00 + rng() % 0x400);
                    break;
                default:
                    u = static_cast<char16_t>(1 + rng() % 0xFFFF);
                    break;
            }
        }
        const U32 ref16 = ReferenceFromUnits(u16);
        ASSERT_TRUE(Ours<unsigned int>(u16).first == ref16) << testing::PrintToString(u16);
        ASSERT_EQ(Str(Ours<char>(u16).first), ToUtf8(ref16)) << testing::PrintToString(u16);

        U32 u32(rng() % 10);
        for (unsigned int& v : u32) {
            switch (rng() % 4) {
                case 0:
                    v = 0xD800 + rng() % 0x800;
                    break;
                case 1:
                    v = 0x110000 + rng() % 0x1000;
                    break;
                case 2:
                    // Setting the lowest bit rules out zero, which would end the text early.
                    v = static_cast<unsigned int>(rng()) | 1u;
                    break;
                default:
                    v = 1 + rng() % 0x10FFFF;
                    break;
            }
        }
        const U32 ref32 = ReferenceFromUnits(u32);
        ASSERT_TRUE(Ours<char16_t>(u32).first == ToUtf16(ref32)) << testing::PrintToString(u32);
        ASSERT_EQ(Str(Ours<char>(u32).first), ToUtf8(ref32)) << testing::PrintToString(u32);
    }
}

// With any capacity the output is the longest whole-character prefix that leaves room for the terminator.
TEST(IconvDifferential, CutOutputEndsOnACharacter) {
    std::mt19937 rng(4);
    for (int iter = 0; iter < 20000; ++iter) {
        std::string s = RandomUtf8(rng);
        const Reference ref = ReferenceFromUtf8(s);
        // Broken input returns -1 whatever the capacity, so it has no full length to compare with.
        if (!ref.ok) continue;
        const U16 full16 = ToUtf16(ref.chars);
        // The range is 0 to size + 1, which covers no room at all, every cut, and the exact fit of
        // text plus terminator.
        const uint32_t cap = rng() % (full16.size() + 2);
        // The extra unit gives the buffer an element even at capacity 0, where the nonzero fill
        // shows that not even a terminator was written.
        U16 out(cap + 1, 0x5555);
        ASSERT_EQ(Strlcpy(out.data(), s.c_str(), cap), static_cast<int32_t>(full16.size()));
        if (!cap) {
            ASSERT_EQ(out[0], 0x5555);
            continue;
        }
        size_t w = 0;
        while (out[w]) ++w;
        ASSERT_LT(w, cap);
        ASSERT_TRUE(std::equal(out.begin(), out.begin() + w, full16.begin()));
        // w is a character boundary, and the next character would not have fitted.
        size_t boundary = 0, next = 0;
        // When the loop breaks, next is the end of the first character left out. For 'a' and
        // U+1F600 with capacity 3, w is 1 and next is 3; the pair would need a fourth unit for the
        // terminator, so next >= cap holds.
        for (unsigned int c : ref.chars) {
            next = boundary + (c >= 0x10000 ? 2 : 1);
            if (boundary == w) break;
            boundary = next;
        }
        ASSERT_EQ(boundary, w);
        if (w < full16.size()) {
            ASSERT_GE(next, cap);
        }

        const std::string full8 = ToUtf8(ref.chars);
        U16 z16 = full16;
        z16.push_back(0);
        const uint32_t cap8 = rng() % (full8.size() + 2);
        std::string out8(cap8 + 1, 'Z');
        ASSERT_EQ(Strlcpy(out8.data(), z16.data(), cap8), static_cast<int32_t>(full8.size()));
        if (!cap8) continue;
        const size_t w8 = std::strlen(out8.c_str());
        ASSERT_LT(w8, cap8);
        ASSERT_EQ(full8.compare(0, w8, out8.c_str()), 0);
        // The first byte left out must not be a follow byte, otherwise the cut fell inside a
        // character.
        ASSERT_TRUE(w8 == full8.size() || (static_cast<uint8_t>(full8[w8]) & 0xC0) != 0x80);
        if (w8 < full8.size()) {
            // The omitted character together with the terminator must exceed the capacity. With E2
            // 82 AC and capacity 3, nothing is written: w8 is 0, the size is 3, and 3 >= 3.
            ASSERT_GE(w8 + UTF8CharSize(full8.c_str() + w8), cap8);
        }
    }
}

}  // namespace
