// The "@" directives, the value helpers and the call text, by table; then random directive strings against the
// text that glibc's snprintf and the header names make of them.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "graphics/common/GlesPrintf.h"
#include "tests/graphics/common/GlesHeaders.h"

namespace {

namespace G = Qel::Graphics;

// Formats through the variadic entry point and checks the returned length as well. The length is
// that of the uncut text, so a result that does not fit the buffer fails here. Arguments are taken
// by value, so arrays arrive as pointers, and float or char arguments are promoted to double or
// int on the way.
template <typename... Args>
std::string F(const char* format, Args... args) {
    char buffer[2048];
    const int n = G::Snprintf(buffer, sizeof(buffer), format, args...);
    EXPECT_EQ(n, static_cast<int>(std::strlen(buffer))) << format;
    return buffer;
}

// Upper-case digits without leading zeros, the form expected of "@pt"; a null pointer gives "0x0".
std::string Hex(const void* p) {
    char text[32];
    std::snprintf(text, sizeof(text), "0x%" PRIXPTR, reinterpret_cast<uintptr_t>(p));
    return text;
}

TEST(GlesPrintf, EveryCodeOnOneValue) {
    // The two strings lie on either side of the limit: 32 characters are quoted whole, while of 40
    // the first 32 are kept and "..." follows inside the quotes.
    const char* long40 = "0123456789012345678901234567890123456789";
    const char* exactly32 = "01234567890123456789012345678901";
    int object = 0;
    const struct {
        std::string got, want;
    } cases[] = {
        {F("@en", 0x0DE1u), "GL_TEXTURE_2D"},
        {F("@en", 0x1234u), "(GLenum)0x1234"},
        {F("@en", 0x12u), "(GLenum)0x0012"},
        {F("@en", 0x12345u), "(GLenum)0x12345"},
        {F("@bo", 1), "GL_TRUE"},
        {F("@bo", 0x100), "GL_FALSE"},  // only the low byte counts
        {F("@by", 0xFF), "-1"},
        {F("@cf", 0.25), "0.25f"},
        {F("@fl", 1e10), "1e+10f"},
        {F("@fl", -0.0), "-0f"},
        {F("@ch", 'x'), "'x'"},
        {F("@ef", 9729.0), "GL_LINEAR"},
        {F("@ef", -1.0), "GL_ZERO"},  // negative values become 0
        {F("@ef", 9729.75), "GL_LINEAR"},
        {F("@ef", 0.5), "GL_ZERO"},
        {F("@ef", 7.5), "7.5f"},
        {F("@ef", 1e20), "1e+20f"},
        {F("@ei", 0x2601), "GL_LINEAR"},
        {F("@ei", 7), "7"},
        {F("@ei", -2), "-2"},
        {F("@ex", 0x2601), "GL_LINEAR"},
        {F("@ex", 0x8000), "FIXED(0.5)=32768"},
        {F("@fx", 0x18000), "FIXED(1.5)=98304"},
        {F("@fx", -65536), "FIXED(-1)=-65536"},
        {F("@cx", 0x10000), "FIXED(1)=65536"},
        {F("@in", -5), "-5"},
        {F("@si", 12), "12"},
        {F("@li", static_cast<intptr_t>(-0x123456789)), "-4886718345"},
        {F("@pt", static_cast<const void*>(&object)), Hex(&object)},
        {F("@pt", static_cast<const void*>(nullptr)), "0x0"},
        {F("@pt", reinterpret_cast<const void*>(uintptr_t{0x7FFFABCD1234})), "0x7FFFABCD1234"},
        {F("@sh", 0x18000), "-32768"},
        {F("@sz", "tex"), "\"tex\""},
        {F("@sz", exactly32), std::string("\"") + exactly32 + "\""},
        {F("@sz", long40), "\"01234567890123456789012345678901...\""},
        {F("@sz", static_cast<const char*>(nullptr)), "(null)"},
        {F("@ub", 0x1FF), "255"},
        {F("@ui", 0xFFFFFFFFu), "4294967295"},
        {F("@us", 0x1FFFF), "65535"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(GlesPrintf, Bitfields) {
    // Named bits come first, from the lowest up, and what remains follows as 32 binary digits with
    // the highest bit first. In 0x4001 the colour bit is taken out by name, so the digits show
    // just the last bit. A mask of 0 has no name to show and prints 32 zeros.
    const struct {
        uint32_t mask;
        std::string want;
    } cases[] = {
        {0x4100, "GL_DEPTH_BUFFER_BIT|GL_COLOR_BUFFER_BIT"},
        {0x4500, "GL_DEPTH_BUFFER_BIT|GL_STENCIL_BUFFER_BIT|GL_COLOR_BUFFER_BIT"},
        {0x4000, "GL_COLOR_BUFFER_BIT"},
        {0x4001, "GL_COLOR_BUFFER_BIT|" + std::string(31, '0') + "1b"},
        {0, std::string(32, '0') + "b"},
        {0x80000000, "1" + std::string(31, '0') + "b"},
        {0xFFFFFFFF, "GL_DEPTH_BUFFER_BIT|GL_STENCIL_BUFFER_BIT|GL_COLOR_BUFFER_BIT|11111111111111111011101011111111b"},
    };
    for (const auto& c : cases) EXPECT_EQ(F("@bi", c.mask), c.want) << std::hex << c.mask;
}

TEST(GlesPrintf, ArraysWithCountsAndStar) {
    // Array elements are read at their own size, with no promotion as for single arguments. The
    // arrays here cover elements of 1, 2, 4 and 8 bytes, so a wrong step through memory shows from
    // the second element on.
    const float colour[] = {1.0f, 0.5f, 0.0f, 1.0f};
    const unsigned names[] = {3, 4};
    // The 2 is there because any non-zero byte counts as GL_TRUE.
    const unsigned char flags[] = {1, 0, 2};
    const short shorts[] = {-1, 2};
    const unsigned short ushorts[] = {65535};
    // 0x2601 is 9729, the value of GL_LINEAR. With "ex" it prints as that name, with "cx" as a
    // plain fixed-point number: 9729 / 65536 = 0.148453.
    const int fixeds[] = {0x10000, 0x2601};
    const float enums[] = {9729.0f, 7.5f};
    const char* strings[] = {"a", "b"};
    const void* pointers[] = {nullptr, colour};
    const intptr_t sizes[] = {-1, intptr_t{1} << 40};
    const char chars[] = {'o', 'k'};
    const struct {
        std::string got, want;
    } cases[] = {
        {F("@4cf", colour), "{1f, 0.5f, 0f, 1f}"},
        {F("@*ui", names), Hex(names)},
        {F("@0fl", colour), "{}"},
        {F("@2ui", names), "{3, 4}"},
        {F("@3bo", flags), "{GL_TRUE, GL_FALSE, GL_TRUE}"},
        {F("@2sh", shorts), "{-1, 2}"},
        {F("@1us", ushorts), "{65535}"},
        {F("@2ex", fixeds), "{FIXED(1)=65536, GL_LINEAR}"},
        {F("@2cx", fixeds), "{FIXED(1)=65536, FIXED(0.148453)=9729}"},
        {F("@2ef", enums), "{GL_LINEAR, 7.5f}"},
        {F("@2sz", strings), "{" + Hex(strings[0]) + ", " + Hex(strings[1]) + "}"},  // texts as addresses
        {F("@2pt", pointers), "{0x0, " + Hex(colour) + "}"},
        {F("@2li", sizes), "{-1, 1099511627776}"},
        {F("@2ch", chars), "{'o', 'k'}"},
        {F("@02ui", names), "{3, 4}"},
        {F("@3fl", static_cast<const float*>(nullptr)), "0x0"},  // nothing to read: the address
        {F("m=@16fl", std::vector<float>(16, 2.0f).data()),
         "m={2f, 2f, 2f, 2f, 2f, 2f, 2f, 2f, 2f, 2f, 2f, 2f, 2f, 2f, 2f, 2f}"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);

    // The helper on its own, with one element type of each size.
    char buffer[256];
    // The result is the length without the terminator: "{1f, 0.5f, 0f, 1f}" has 18 characters.
    EXPECT_EQ(G::QelmGLArrayToString(buffer, colour, 4, &G::QelmGLclampfToString), 18);
    EXPECT_STREQ(buffer, "{1f, 0.5f, 0f, 1f}");
    G::QelmGLArrayToString(buffer, pointers, 2, &G::QelmGLPointerToString);
    EXPECT_EQ(buffer, "{0x0, " + Hex(colour) + "}");
    // A negative count means that the number of elements is unknown, and gives the address as "@*"
    // does. A count of 0 is known, and gives "{}".
    G::QelmGLArrayToString(buffer, shorts, -1, &G::QelmGLshortToString);
    EXPECT_EQ(buffer, Hex(shorts));
    G::QelmGLArrayToString(buffer, flags, 0, &G::QelmGLubyteToString);
    EXPECT_STREQ(buffer, "{}");
}

TEST(GlesPrintf, UnknownAndUnfinishedDirectives) {
    // Three rules meet here. Codes are case-sensitive, so "EN" is unknown. A doubled "@" is not an
    // escape and stays as written. A directive that the end of the format cuts short is dropped
    // from its "@" on.
    const struct {
        std::string got, want;
    } cases[] = {
        // An unknown code is copied and takes no argument: the next directive gets the one it left.
        {F("a=@zz, b=@in", 7), "a=@zz, b=7"},
        {F("@4zz @ui", 9u), "@4zz 9"},
        {F("@*EN @ui", 9u), "@*EN 9"},
        {F("@@en", 1u), "@@en"},
        {F("x=@in, y=@", 1), "x=1, y="},  // "@" at the very end
        {F("x=@in, y=@4f", 1), "x=1, y="},
        {F("x=@in, y=@e", 1), "x=1, y="},
        {F("x=@in, y=@*", 1), "x=1, y="},
        {F("no directives"), "no directives"},
        {F(""), ""},
        {F("@en@ui@in", 0x0DE1u, 2u, -3), "GL_TEXTURE_2D2-3"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(GlesPrintf, MeasuresWithoutDestinationAndCutsAtTheCapacity) {
    const char* format = "@en and @ui";  // "GL_TEXTURE_2D and 42": 20 characters
    // Without a destination the capacity of 100 plays no part; the result is the length the full
    // text would have.
    EXPECT_EQ(G::Snprintf(nullptr, 100, format, 0x0DE1u, 42u), 20);
    char buffer[32];
    std::memset(buffer, '#', sizeof(buffer));
    // A capacity of 8 leaves room for 7 characters and the terminator. The byte after them must
    // still hold the filler, which shows that nothing is written past the capacity.
    EXPECT_EQ(G::Snprintf(buffer, 8, format, 0x0DE1u, 42u), 20);
    EXPECT_STREQ(buffer, "GL_TEXT");
    EXPECT_EQ(buffer[8], '#');
    std::memset(buffer, '#', sizeof(buffer));
    // With no capacity there is no room even for a terminator, so the first byte stays untouched.
    EXPECT_EQ(G::Snprintf(buffer, 0, format, 0x0DE1u, 42u), 20);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(G::Snprintf(buffer, 1, format, 0x0DE1u, 42u), 20);
    EXPECT_STREQ(buffer, "");
    // 21 is the smallest capacity that holds all 20 characters and the terminator.
    EXPECT_EQ(G::Snprintf(buffer, 21, format, 0x0DE1u, 42u), 20);
    EXPECT_STREQ(buffer, "GL_TEXTURE_2D and 42");
    // The temporary vector lives until the end of the full expression, so its data is still there
    // while Sprintf reads it.
    EXPECT_EQ(G::Sprintf(buffer, "@4in", std::vector<int>{1, 2, 3, 4}.data()), 12);
    EXPECT_STREQ(buffer, "{1, 2, 3, 4}");
    EXPECT_EQ(G::glPrintf("@en", 0x0DE1u), 13);
}

// GetFunctionCall takes a va_list, which a template cannot build from its pack, so this C-style
// variadic function stands between. The size must not exceed the 256 bytes of the local buffer.
// The length handed back is that of the uncut text, so it can be larger than the returned string.
std::string CallCut(uint32_t size, int* length, int level, G::GlesFn fn, ...) {
    char text[256];
    va_list args;
    va_start(args, fn);
    *length = G::GetFunctionCall(text, size, level, fn, args);
    va_end(args);
    return text;
}

template <typename... Args>
std::string Call(int level, G::GlesFn fn, Args... args) {
    int n = 0;
    std::string text = CallCut(256, &n, level, fn, args...);
    // Holds as long as the call text fits in 256 bytes, since a cut text is shorter than the
    // length reported for it.
    EXPECT_EQ(n, static_cast<int>(text.size()));
    return text;
}

// Level 1 gives the bare name, level 2 adds the values, and level 3 adds the parameter names;
// level 0 is expected to read like level 3.
TEST(GlesPrintf, CallTextAtEachLevel) {
    const float colour[] = {0.0f, 0.25f, 0.5f, 1.0f};
    const struct {
        std::string got, want;
    } cases[] = {
        {Call(1, G::GlesFn::glBindBuffer, 0x8892u, 3u), "glBindBuffer"},
        {Call(2, G::GlesFn::glBindBuffer, 0x8892u, 3u), "glBindBuffer(GL_ARRAY_BUFFER, 3)"},
        {Call(3, G::GlesFn::glBindBuffer, 0x8892u, 3u), "glBindBuffer(target=GL_ARRAY_BUFFER, buffer=3)"},
        {Call(0, G::GlesFn::glBindBuffer, 0x8892u, 3u), "glBindBuffer(target=GL_ARRAY_BUFFER, buffer=3)"},
        {Call(2, G::GlesFn::glClear, 0x4000u), "glClear(GL_COLOR_BUFFER_BIT)"},
        {Call(3, G::GlesFn::glFinish), "glFinish()"},
        {Call(2, G::GlesFn::glUniform4fv, 5, 1, colour), "glUniform4fv(5, 1, {0f, 0.25f, 0.5f, 1f})"},
        {Call(3, G::GlesFn::glTexParameteri, 0x0DE1u, 0x2801u, 0x2601),
         "glTexParameteri(target=GL_TEXTURE_2D, pname=GL_TEXTURE_MIN_FILTER, param=GL_LINEAR)"},
        {Call(2, G::GlesFn::glBufferData, 0x8892u, intptr_t{1} << 33, static_cast<const void*>(nullptr), 0x88E4u),
         "glBufferData(GL_ARRAY_BUFFER, 8589934592, 0x0, GL_STATIC_DRAW)"},
        // The clamped value no longer swallows the flag that follows it.
        {Call(3, G::GlesFn::glSampleCoveragex, 0x8000, 1), "glSampleCoveragex(value=FIXED(0.5)=32768, invert=GL_TRUE)"},
        {Call(2, G::GlesFn::glDepthRangex, 0, 0x10000), "glDepthRangex(FIXED(0)=0, FIXED(1)=65536)"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);

    int n = 0;
    // Level 1 prints no values, so none are passed. Size 15 keeps 14 characters of a name that has
    // 37.
    EXPECT_EQ(CallCut(15, &n, 1, G::GlesFn::glGetFramebufferAttachmentParameteriv), "glGetFramebuff");
    EXPECT_EQ(n, 37);
    EXPECT_EQ(CallCut(20, &n, 3, G::GlesFn::glBindBuffer, 0x8892u, 3u), "glBindBuffer(target");
    EXPECT_EQ(n, 46);
}

TEST(GlesPrintf, RemoveParamsNames) {
    const struct {
        const char* descriptor;
        const char* want;
    } cases[] = {
        {"target=@en, buffer=@ui", "@en, @ui"},
        {"m=@16fl", "@16fl"},
        {"", ""},
        {"program=@ui, index=@ui, bufsize=@si, length=@*si, size=@*in, type=@*en, name=@*ch",
         "@ui, @ui, @si, @*si, @*in, @*en, @*ch"},
    };
    for (const auto& c : cases) {
        char text[256];
        // The names are removed in place, so the descriptor is first copied to a writable buffer;
        // a string literal must not be modified.
        std::snprintf(text, sizeof(text), "%s", c.descriptor);
        G::RemoveParamsNames(text);
        EXPECT_STREQ(text, c.want);
    }
}

// ---- Differential test ----------------------------------------------------------------------------------------

// The names the table must give, from the headers: a value's name is the one of the table's names that the
// headers give that value.
const std::map<uint32_t, std::string>& OracleNames() {
    static const std::map<uint32_t, std::string> names = [] {
        std::map<uint32_t, std::string> m;
        const auto& constants = GlesHeaders::Read().constants;
        const G::GlesConstant* list = G::GlesGetConstantList();
        for (int i = 0; i < G::kGlesConstantCount; ++i) {
            auto found = constants.find(list[i].name);
            // The key is the value from the header, not the one from the table, so a wrong value
            // in the table shows up as a mismatch instead of being copied into the expectation.
            if (found != constants.end()) m[found->second] = list[i].name;
        }
        m[0x1901] = "GL_STENCIL_INDEX";  // gone from today's headers
        return m;
    }();
    return names;
}

// Returns null for a value without a name. The pointer stays valid because the map is built once
// and not changed afterwards.
const char* OracleName(uint32_t value) {
    auto found = OracleNames().find(value);
    return found == OracleNames().end() ? nullptr : found->second.c_str();
}

template <typename... Args>
std::string C(const char* format, Args... args) {
    char text[512];
    // snprintf reports the uncut length, and that many characters are copied from the buffer, so a
    // format used here must yield fewer than 512. The longest string that OracleValue passes
    // through it is cut to 32 characters.
    const int n = std::snprintf(text, sizeof(text), format, args...);
    return std::string(text, n);
}

std::string OracleFixed(int v) {
    // Sixteen bits lie behind the point: 98304 / 65536 = 1.5, so the text is "FIXED(1.5)=98304".
    return C("FIXED(%g)=%d", v / 65536.0, v);
}

std::string OracleBits(uint32_t v) {
    std::string s;
    uint32_t rest = v;
    // The names are tried from the lowest bit up, which fixes their order in the text. Each bit
    // found is cleared from rest, so it does not appear again among the digits.
    for (auto [bit, name] : {std::pair<uint32_t, const char*>{0x100, "GL_DEPTH_BUFFER_BIT"},
                             {0x400, "GL_STENCIL_BUFFER_BIT"},
                             {0x4000, "GL_COLOR_BUFFER_BIT"}}) {
        if (!(v & bit)) continue;
        s += (s.empty() ? "" : "|") + std::string(name);
        rest &= ~bit;
    }
    // The digits are needed in two cases: no name matched, which includes a mask of 0, or some
    // bits have no name. 0x4100 is used up by its two names and gets none.
    if (s.empty() || rest) {
        if (!s.empty()) s += "|";
        for (int i = 31; i >= 0; --i) s += (rest >> i) & 1 ? '1' : '0';
        s += 'b';
    }
    return s;
}

// One value's text by code, the value given as the widest type of its code.
std::string OracleValue(const std::string& code, int64_t i, double d, const void* p) {
    // Gives the constant's name, or the fallback text when the value has none.
    const auto named = [](uint32_t v, const std::string& otherwise) {
        const char* name = OracleName(v);
        return name ? std::string(name) : otherwise;
    };
    if (code == "bi") return OracleBits(static_cast<uint32_t>(i));
    // Narrowing comes before the test, so 0x100 becomes 0 and reads GL_FALSE.
    if (code == "bo") return static_cast<unsigned char>(i) ? "GL_TRUE" : "GL_FALSE";
    if (code == "by") return C("%d", static_cast<signed char>(i));
    // The value goes through float because it arrives as a double but is printed with the
    // precision and range of a GLfloat.
    if (code == "cf" || code == "fl") return C("%gf", static_cast<double>(static_cast<float>(d)));
    if (code == "ch") return C("'%c'", static_cast<char>(i));
    if (code == "ef") {
        const float f = static_cast<float>(d);
        const std::string text = C("%gf", static_cast<double>(f));
        // Must come before the cast below: converting NaN, infinity or anything from 2 to the 32nd
        // up to uint32_t is undefined. Negative values are replaced by 0 for the same reason. The
        // rest lose their fraction, so 9729.75 looks up 9729 and finds GL_LINEAR.
        if (std::isnan(f) || f >= 4294967296.0f) return text;
        return named(f > 0 ? static_cast<uint32_t>(f) : 0u, text);
    }
    if (code == "ei") return named(static_cast<uint32_t>(i), C("%d", static_cast<int>(i)));
    if (code == "en") return named(static_cast<uint32_t>(i), C("(GLenum)0x%04X", static_cast<unsigned>(i)));
    if (code == "ex") return named(static_cast<uint32_t>(i), OracleFixed(static_cast<int>(i)));
    if (code == "fx" || code == "cx") return OracleFixed(static_cast<int>(i));
    if (code == "in" || code == "si") return C("%d", static_cast<int>(i));
    if (code == "li") return C("%" PRIdPTR, static_cast<intptr_t>(i));
    if (code == "pt") return C("0x%" PRIXPTR, reinterpret_cast<uintptr_t>(p));
    if (code == "sh") return C("%d", static_cast<short>(i));
    if (code == "sz") {
        const char* s = static_cast<const char*>(p);
        // Needs a non-null string; the random test supplies one for each single "sz".
        return std::strlen(s) <= 32 ? C("\"%s\"", s) : C("\"%.32s...\"", s);
    }
    if (code == "ub") return C("%u", static_cast<unsigned char>(i));
    if (code == "ui") return C("%u", static_cast<unsigned>(i));
    if (code == "us") return C("%u", static_cast<unsigned short>(i));
    return "?";
}

// An argument as the variable argument list carries it.
struct Arg {
    // Tells which of the members below holds the value. Five kinds are enough, because a variable
    // argument list carries char, short and bool as int, and float as double.
    enum Kind { Int, Uint, Double, Intptr, Pointer } kind;
    int i = 0;
    unsigned u = 0;
    double d = 0;
    intptr_t l = 0;
    const void* p = nullptr;
};

// Calls the formatter with the arguments' own types (at most three).
template <int Depth, typename... A>
int CallFormatter(char* dest, uint32_t capacity, const char* format, const Arg* args, int n, A... acc) {
    // Turns kinds known at run time into a typed argument pack. Each level appends one argument
    // and lowers Depth and n, so a Uint and a Double end in Snprintf(dest, capacity, format,
    // unsigned, double). Depth bounds the number of instantiations; n must not exceed it, or the
    // arguments left over are not passed.
    if constexpr (Depth == 0) {
        return G::Snprintf(dest, capacity, format, acc...);
    } else {
        // Checked before the kind is read, since args then points past the last argument.
        if (n == 0) return G::Snprintf(dest, capacity, format, acc...);
        switch (args->kind) {
            case Arg::Int:
                return CallFormatter<Depth - 1>(dest, capacity, format, args + 1, n - 1, acc..., args->i);
            case Arg::Uint:
                return CallFormatter<Depth - 1>(dest, capacity, format, args + 1, n - 1, acc..., args->u);
            case Arg::Double:
                return CallFormatter<Depth - 1>(dest, capacity, format, args + 1, n - 1, acc..., args->d);
            case Arg::Intptr:
                return CallFormatter<Depth - 1>(dest, capacity, format, args + 1, n - 1, acc..., args->l);
            case Arg::Pointer:
                return CallFormatter<Depth - 1>(dest, capacity, format, args + 1, n - 1, acc..., args->p);
        }
        // For a kind outside the enumeration; -1 equals no text length, so the comparison would
        // fail.
        return -1;
    }
}

// A code added here also needs a branch in OracleValue, and one in the array part of the random
// test unless its elements are 32-bit integers.
const char* const kCodes[] = {"bi", "bo", "by", "cf", "ch", "cx", "ef", "ei", "en", "ex", "fl",
                              "fx", "in", "li", "pt", "sh", "si", "sz", "ub", "ui", "us"};

class RandomValues {
public:
    // The seed fixes the whole sequence of raw numbers, so a failing round comes back on the next
    // run.
    explicit RandomValues(uint32_t seed) : m_rng(seed) {}

    // Gives 0 to n - 1; n must not be 0.
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(m_rng() % n); }

    // Integers that reach names, small values, extremes and anything.
    int64_t Integer() {
        switch (Below(5)) {
            case 0: {
                // Picks a value that has a name. Among plain random 32-bit numbers such values
                // would be far too rare to exercise the look-up.
                auto it = OracleNames().begin();
                std::advance(it, Below(static_cast<uint32_t>(OracleNames().size())));
                return it->first;
            }
            case 1:
                return static_cast<int64_t>(Below(512)) - 256;
            case 2:
                return Below(2) ? INT32_MIN : INT32_MAX;
            case 3:
                return static_cast<int64_t>(m_rng()) & 0xFFFF;
            default:
                return static_cast<int32_t>(m_rng());
        }
    }

    double Real() {
        switch (Below(5)) {
            case 0:
                // Whole numbers, often with a name, so that "ef" takes its named path as well.
                return static_cast<double>(Integer() & 0xFFFF);
            case 1:
                return -static_cast<double>(Below(100000)) / 7.0;
            case 2:
                // Scales by powers of two from -60 to 59, so that "%g" has to switch between plain
                // and exponent form.
                return std::ldexp(static_cast<double>(Below(1000000)), static_cast<int>(Below(120)) - 60);
            case 3:
                return static_cast<double>(Below(1000)) / 8.0;
            default: {
                // Any bit pattern as a float, which brings in NaN, infinities and denormal
                // numbers. It is copied with memcpy because reading it through a float pointer
                // would break the aliasing rules.
                uint32_t bits = static_cast<uint32_t>(m_rng());
                float f;
                std::memcpy(&f, &bits, sizeof(f));
                return f;
            }
        }
    }

    std::string Text() {
        // 0 to 44 characters, so the length falls on both sides of the limit of 32 at which "sz"
        // cuts. The characters are printable ASCII and include "%" and quotes.
        std::string s(Below(45), ' ');
        for (char& c : s) c = static_cast<char>(' ' + Below(95));
        return s;
    }

    uint64_t Bits64() { return m_rng(); }

private:
    std::mt19937_64 m_rng;
};

// Storage that the random formats point into; kept until the format is checked.
struct Pools {
    // When the outer vector grows, the inner ones are moved and keep their heap blocks, so
    // pointers to their bytes stay good.
    std::vector<std::vector<unsigned char>> bytes;
    // A vector would not do here: a short string may keep its characters inside the object, so
    // moving it would leave the pointer from c_str behind.
    std::deque<std::string> texts;  // stays in place as it grows
};

TEST(GlesPrintfDifferential, RandomDirectiveStringsMatchGlibc) {
    ASSERT_TRUE(GlesHeaders::Read().complete) << "the GLES headers are not installed";
    RandomValues random(20240601);
    int mismatches = 0;
    const int kFormats = 20000;
    for (int round = 0; round < kFormats; ++round) {
        // Belongs to one round and outlives the formatter call, which reads through the pointers
        // held in args.
        Pools pools;
        std::string format, want;
        std::vector<Arg> args;
        // At most three directives with at most one argument each, which is the limit of
        // CallFormatter<3> below. Raising one means raising the other.
        const int directives = 1 + static_cast<int>(random.Below(3));
        for (int d = 0; d < directives; ++d) {
            std::string literal = random.Text();
            for (char& c : literal)
                if (c == '@') c = '#';
            format += literal;
            want += literal;
            if (random.Below(12) == 0) {  // an unknown code takes no argument
                format += "@qq";
                want += "@qq";
                continue;
            }
            const std::string code = kCodes[random.Below(std::size(kCodes))];
            const uint32_t shape = random.Below(4);  // 0: one value, 1: "*", 2 and 3: a count 0 to 16
            if (shape == 0) {
                format += "@" + code;
                // Int is the default, kept by the last branch; the other branches replace the
                // whole struct before they set their member.
                Arg a{Arg::Int};
                const int64_t i = random.Integer();
                if (code == "cf" || code == "ef" || code == "fl") {
                    a = {Arg::Double};
                    a.d = random.Real();
                    want += OracleValue(code, 0, a.d, nullptr);
                } else if (code == "li") {
                    a = {Arg::Intptr};
                    // The shift by 0 to 63 bits varies the magnitude; without it nearly all values
                    // would be very large.
                    a.l = static_cast<intptr_t>(random.Bits64() >> random.Below(64));
                    want += OracleValue(code, a.l, 0, nullptr);
                } else if (code == "pt") {
                    a = {Arg::Pointer};
                    // A made-up address: "pt" prints it and nothing reads through it.
                    a.p = reinterpret_cast<const void*>(random.Bits64() >> random.Below(64));
                    want += OracleValue(code, 0, 0, a.p);
                } else if (code == "sz") {
                    a = {Arg::Pointer};
                    pools.texts.push_back(random.Text());
                    a.p = pools.texts.back().c_str();
                    want += OracleValue(code, 0, 0, a.p);
                } else if (code == "bi" || code == "en" || code == "ui") {
                    a = {Arg::Uint};
                    a.u = static_cast<unsigned>(i);
                    // The expectation starts from the argument as passed, after its conversion to
                    // unsigned: -1 becomes 4294967295.
                    want += OracleValue(code, a.u, 0, nullptr);
                } else {
                    // Narrow codes such as "by" and "sh" also get the full int here, so the
                    // formatter has to do the narrowing.
                    a.i = static_cast<int>(i);
                    want += OracleValue(code, a.i, 0, nullptr);
                }
                args.push_back(a);
                continue;
            }
            // -1 stands for the star, which prints the address alone; the element loop then runs
            // zero times.
            const int count = shape == 1 ? -1 : static_cast<int>(random.Below(17));
            format += "@" + (count < 0 ? std::string("*") : std::to_string(count)) + code;
            // Room for 17 elements of 8 bytes, the widest size. The count goes up to 16, so one
            // element is spare.
            std::vector<unsigned char> storage(17 * 8);
            std::string elements;
            for (int e = 0; e < (count < 0 ? 0 : count); ++e) {
                if (e) elements += ", ";
                unsigned char* slot = storage.data();
                if (code == "cf" || code == "ef" || code == "fl") {
                    const float f = static_cast<float>(random.Real());
                    std::memcpy(slot + 4 * e, &f, 4);
                    elements += OracleValue(code, 0, f, nullptr);
                } else if (code == "pt" || code == "sz") {
                    // Strings in an array print as addresses, so random pointers will do for "sz"
                    // as well.
                    const void* p = reinterpret_cast<const void*>(random.Bits64() >> random.Below(64));
                    std::memcpy(slot + 8 * e, &p, 8);
                    elements += OracleValue("pt", 0, 0, p);
                } else if (code == "li") {
                    const intptr_t l = static_cast<intptr_t>(random.Bits64());
                    std::memcpy(slot + 8 * e, &l, 8);
                    elements += OracleValue(code, l, 0, nullptr);
                } else if (code == "bo" || code == "ub" || code == "by" || code == "ch") {
                    const unsigned char b = static_cast<unsigned char>(random.Integer());
                    slot[e] = b;
                    // The byte is widened in the way its code reads it: 0xFF is -1 for "by" but
                    // 255 for "ub". For "ch" the sign of plain char depends on the platform, hence
                    // the cast.
                    const int64_t v = code == "by"   ? static_cast<signed char>(b)
                                      : code == "ch" ? static_cast<char>(b)
                                                     : b;
                    elements += OracleValue(code, v, 0, nullptr);
                } else if (code == "sh" || code == "us") {
                    const uint16_t s = static_cast<uint16_t>(random.Integer());
                    std::memcpy(slot + 2 * e, &s, 2);
                    elements += OracleValue(code, code == "sh" ? static_cast<int16_t>(s) : s, 0, nullptr);
                } else {
                    const int32_t v = static_cast<int32_t>(random.Integer());
                    std::memcpy(slot + 4 * e, &v, 4);
                    elements += OracleValue(
                        code, code == "bi" || code == "en" || code == "ui" ? int64_t(uint32_t(v)) : v, 0, nullptr);
                }
            }
            pools.bytes.push_back(std::move(storage));
            Arg a{Arg::Pointer};
            // Taken from the pool, which owns the bytes now that storage has been moved from.
            a.p = pools.bytes.back().data();
            args.push_back(a);
            want += count < 0 ? OracleValue("pt", 0, 0, a.p) : "{" + elements + "}";
        }
        // Goes to the format alone: an unfinished directive such as "@e" or "@1e" prints nothing,
        // so the expected text stays as it is.
        if (random.Below(4) == 0) format += "@" + std::string(random.Below(2) ? "1" : "") + "e";  // unfinished

        // In a third of the rounds the capacity lies between 0 and three more than the text's
        // length, which covers cutting, the exact fit with its terminator, and a little room to
        // spare.
        const uint32_t capacity = random.Below(3) == 0 ? random.Below(static_cast<uint32_t>(want.size()) + 4) : 4096;
        // One byte more than the formatter is told of, so that there is a byte to inspect even
        // when the capacity is 0.
        std::vector<char> out(capacity + 1, '#');
        const bool measureOnly = random.Below(20) == 0;
        const int n = CallFormatter<3>(measureOnly ? nullptr : out.data(), capacity, format.c_str(), args.data(),
                                       static_cast<int>(args.size()));
        // The returned length must be that of the full text, whether it was cut, measured or
        // written whole.
        bool same = n == static_cast<int>(want.size());
        if (!measureOnly && capacity > 0) {
            // With 20 characters wanted and a capacity of 8, the first 7 must match and byte 7
            // must be the terminator.
            const size_t kept = std::min<size_t>(want.size(), capacity - 1);
            same = same && std::string(out.data(), kept) == want.substr(0, kept) && out[kept] == 0;
        }
        if (!measureOnly && capacity == 0) same = same && out[0] == '#';
        if (!same) {
            // The first five mismatches are described in full and later ones are counted, so one
            // broad error does not flood the output.
            if (++mismatches <= 5)
                ADD_FAILURE() << "format: " << ::testing::PrintToString(format)
                              << "\nwant: " << ::testing::PrintToString(want) << " (" << want.size()
                              << ")\ngot:  " << ::testing::PrintToString(std::string(out.data())) << " (" << n
                              << "), capacity " << capacity << (measureOnly ? ", measured" : "");
        }
    }
    std::printf("differential: %d formats, %d mismatches\n", kFormats, mismatches);
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
