// String objects: constant strings, the formatter, comparisons, path helpers and whole-file reads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <cstdio>
#include <fstream>

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/uikit/foundation/ObjectProbe.h"
#include "uikit/foundation/dError.h"
#include "uikit/foundation/dString.h"

using namespace Kestrin;

namespace {

// Copies by length, so zero bytes inside a string are kept. "(none)" stands for a null string or
// one without a character buffer, which keeps both apart from an empty string that has one.
std::string bytes(const dString* s) {
    return s && s->cString() ? std::string(s->cString(), size_t(s->length())) : std::string("(none)");
}

// The tests never release the result; it is left to the pool that PoolScope opens around each
// test.
dString* str(const char* text) {
    return dString::stringWithCString(text);
}

// What glibc makes of a format, as the reference for the conversions both share.
template <class... Args>
std::string glibc(const char* format, Args... args) {
    // Large enough for the longest number compared here, a negative FLT_MAX of 47 characters.
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

}  // namespace

using StringObjects = PoolScope;

TEST_F(StringObjects, ConstantStringsAreSharedAndImmortal) {
    // The size counts the terminating zero, as sizeof does for a literal: 4 for "png", whose
    // length is 3.
    dString* png = dString::_intern("png", 4);
    EXPECT_EQ(dString::_intern("png", 4), png);
    const char other[] = "png";  // another pointer, the same text
    EXPECT_EQ(dString::_intern(other, sizeof other), png);
    EXPECT_EQ(png->length(), 3);
    EXPECT_EQ(png->hash(), str("png")->hash());
    EXPECT_TRUE(png->isEqual(str("png")));
    EXPECT_TRUE(str("png")->isEqual(png));
    EXPECT_EQ(png->runtimeClass(), dString::staticClass());
    // Releasing more often than retaining does no harm: the count stays at 2147483647, the largest
    // 32-bit signed value, and the text can still be read.
    for (int i = 0; i < 5; ++i) png->release();
    EXPECT_EQ(int(png->retainCount), 2147483647);
    EXPECT_EQ(bytes(png), "png");
    EXPECT_EQ(bytes(png->stringByAppendingString(str("!"))), "png!");
}

TEST_F(StringObjects, TheConstantStringsCanBeFreedAndMadeAgain) {
    // Keeps the text and not the pointer, because the string object itself is freed by
    // shutdown_dString below.
    const std::string before = bytes(dString::_intern("reset", sizeof "reset"));
    drain();  // nothing autoreleased may outlive the constant strings
    shutdown_dString();
    shutdown_dString();  // the second run finds nothing
    dString* again = dString::_intern("reset", sizeof "reset");
    EXPECT_EQ(bytes(again), before);
    EXPECT_EQ(dString::_intern("reset", sizeof "reset"), again);
}

TEST_F(StringObjects, AStringWithoutCharactersReadsAsEmpty) {
    dString* none = dString::_alloc_impl();
    none->init();
    EXPECT_EQ(none->length(), 0);
    EXPECT_EQ(none->cString(), nullptr);
    EXPECT_EQ(none->hash(), 0u);
    EXPECT_TRUE(none->isEqual(str("")));
    EXPECT_TRUE(str("")->isEqualToString(none));
    // A missing buffer compares as if it held just a terminating zero, so the result is 0 minus
    // 'a', or -97. The case-insensitive comparison below gives plain 1 instead of a byte
    // difference.
    EXPECT_EQ(none->compare(str("a")), -'a');
    EXPECT_EQ(str("a")->caseInsensitiveCompare(none), 1);
    char buffer[4] = "zzz";
    none->getCharacters(buffer, 4);
    // The buffer was filled with "zzz" first, so a zero here shows that the call wrote the
    // terminator.
    EXPECT_EQ(buffer[0], 0);
    none->getCString(buffer, 3);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(bytes(dString::stringWithFormat("[%@]", none)), "[]");
    dString* copied = none->copy();
    EXPECT_EQ(bytes(copied), "");
    copied->release();
    none->release();
}

TEST_F(StringObjects, FormatterRows) {
    struct Row {
        const char* name;
        dString* made;
        std::string expected;
        bool notImplemented;
    };
    // Several rows differ from printf. The number in %3s is a maximum, so "abcdef" is cut to
    // "abc". An l without a following u yields nothing and the next letter stays as text, so %ld
    // leaves "d". A space after a percent sign is dropped along with it.
    const Row rows[] = {
        {"two ints", dString::stringWithFormat("%i/%i", 3, 4), "3/4", false},
        {"percent", dString::stringWithFormat("%i%%", 50), "50%", false},
        {"strings", dString::stringWithFormat("%@, %@ %@", str("a"), str("b"), str("c")), "a, b c", false},
        {"cut C string", dString::stringWithFormat("%3s", "abcdef"), "abc", false},
        {"short C string", dString::stringWithFormat("%3s|%s", "ab", "abcdef"), "ab|abcdef", false},
        {"float", dString::stringWithFormat("%f", 1.5), "1.500000", false},
        {"unsigned 32 bits", dString::stringWithFormat("%lu", uint32_t(4294967295u)), "4294967295", false},
        {"hex not provided", dString::stringWithFormat("%x", 1), "", true},
        {"long other than lu", dString::stringWithFormat("%ld", 5l), "d", true},
        {"trailing percent", dString::stringWithFormat("100%"), "100", false},
        {"space after percent", dString::stringWithFormat("a% b"), "ab", false},
        {"null string and C string",
         dString::stringWithFormat("<%@|%s>", static_cast<dString*>(nullptr), static_cast<const char*>(nullptr)), "<|>",
         false},
        {"format object", dString::stringWithFormat(str("%i-%@"), 7, str("x")), "7-x", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(bytes(row.made), row.expected);
    }
    // The table above already used this format, but before the capture began, so it is formatted
    // once more to catch the message it prints.
    testing::internal::CaptureStdout();
    EXPECT_EQ(bytes(dString::stringWithFormat("%x", 1)), "");
    const std::string out = testing::internal::GetCapturedStdout();
    // Finding the text at position 0 means that the output starts with it.
    EXPECT_EQ(out.rfind("not impl>> ", 0), 0u) << out;
    EXPECT_NE(out.find("_initStringWithFormat"), std::string::npos) << out;
}

namespace {
// A 32-bit argument needs only its low half set: compilers pass the low half of the 64-bit value here as it is,
// with the high half still in the register.
[[gnu::noinline]] dString* FormatLowHalf(const char* format, uint64_t value) {
    return dString::stringWithFormat(format, static_cast<uint32_t>(value));
}
}  // namespace

// %lu takes the 32-bit value its callers pass, whatever the rest of the register or slot holds.
TEST_F(StringObjects, UnsignedLongTakesAThirtyTwoBitValue) {
    // Only the low halves may be printed: 7, 4294967295 and 0. The full stop in the format shows
    // that the text after the conversion is kept too.
    for (uint64_t v : {0xFFFFFFFF00000007ull, 0x00000001FFFFFFFFull, 0x8000000000000000ull}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(bytes(FormatLowHalf("%lu.", v)), std::to_string(static_cast<uint32_t>(v)) + ".");
    }
}

TEST_F(StringObjects, NumbersAsGlibcPrintsThem) {
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, so
    // negating that literal would give a wider type.
    for (int v : {0, -1, 42, 2147483647, -2147483647 - 1})
        EXPECT_EQ(bytes(dString::stringWithFormat("%d", v)), glibc("%d", v));
    // The reference uses %u because glibc's own %lu reads an unsigned long, which is 64 bits wide
    // on 64-bit Linux.
    for (uint32_t v : {0u, 1u, 2147483648u, 4294967295u})
        EXPECT_EQ(bytes(dString::stringWithFormat("%lu", v)), glibc("%u", v));
    // The value narrowed to a float, then every digit, however long: FLT_MAX has 39 before the point, and a double
    // beyond a float's range prints as an infinity.
    for (double v : {0.1, -2.5, 123456789.125, 16777217.0, double(FLT_MAX), -double(FLT_MAX), 1e300, -DBL_MAX, 1e-7}) {
        SCOPED_TRACE(v);
        // The reference is narrowed the same way, or the digits would differ: 123456789.125
        // becomes 123456792 as a float.
        EXPECT_EQ(bytes(dString::stringWithFormat("%f", v)), glibc("%f", double(float(v))));
    }
    // 16777217 is 2 to the power 24 plus 1, the first whole number a float cannot hold, so it
    // rounds to 16777216.
    EXPECT_EQ(bytes(dString::stringWithFormat("%f", 16777217.0)), "16777216.000000");
    // 39 digits, the point and 6 decimals make 46 characters.
    EXPECT_EQ(bytes(dString::stringWithFormat("%f", double(FLT_MAX))).size(), 46u);
    EXPECT_EQ(bytes(dString::stringWithFormat("%f", 1e300)), "inf");
}

TEST_F(StringObjects, Comparisons) {
    EXPECT_EQ(str("a")->compare(str("b")), -1);
    EXPECT_LT(str("\xc3")->compare(str("a")), 0);  // bytes are signed
    EXPECT_EQ(str("ab")->compare(str("ab")), 0);
    // The shorter string ends first, and its terminating zero minus 'c' gives -99.
    EXPECT_EQ(str("ab")->compare(str("abc")), -'c');
    struct Case {
        const char *a, *b;
        int result;
    };
    // Results here are only -1, 0 or 1. The last pair shows the folding: as raw bytes 'a' (97)
    // would come after 'B' (66), but without case it comes before.
    const Case cases[] = {{"Menu", "MENU", 0}, {"ab", "ba", -1}, {"abc", "ab", 1}, {"", "", 0}, {"a", "B", -1}};
    for (const Case& c : cases) EXPECT_EQ(str(c.a)->caseInsensitiveCompare(str(c.b)), c.result) << c.a << " " << c.b;
    EXPECT_FALSE(str("x")->isEqual(Probe::make(1)->autorelease()));  // another class is never equal
    EXPECT_FALSE(str("x")->isEqualToString(nullptr));
    dString* self = str("same");
    EXPECT_EQ(self->lowercaseString(), self);
    EXPECT_EQ(self->uppercaseString(), self);
}

TEST_F(StringObjects, PathComponents) {
    struct Case {
        const char* path;
        const char* deleted;
        const char* last;
    };
    // A trailing slash is ignored, so "a/b/" splits like "a/b". The root stays a slash on both
    // sides, while a name without any slash leaves an empty folder part.
    const Case cases[] = {{"/a/b", "/a", "b"},   {"/a", "/", "a"}, {"abc", "", "abc"}, {"a/b/", "a", "b"},
                          {"a/b/c", "a/b", "c"}, {"/", "/", "/"},  {"", "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(bytes(str(c.path)->stringByDeletingLastPathComponent()), c.deleted);
        EXPECT_EQ(bytes(str(c.path)->lastPathComponent()), c.last);
    }
    dString* none = dString::_alloc_impl();
    none->init();
    // A string without a buffer gives null here, unlike the empty string in the table, which gives
    // an empty string.
    EXPECT_EQ(none->lastPathComponent(), nullptr);
    none->release();
}

TEST_F(StringObjects, CopiesThatLiveUntilThePoolDrains) {
    dString* s = str("hello");
    // Encoding 4 is refused with null, while 0 and 3 below both return the text.
    EXPECT_EQ(s->cStringUsingEncoding(4), nullptr);
    const char* copy = s->cStringUsingEncoding(0);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, s->cString());
    EXPECT_STREQ(copy, "hello");
    EXPECT_STREQ(s->cStringUsingEncoding(3), "hello");
    char small[4];
    // The count leaves out the terminator: 3 characters and a zero fill all 4 bytes, so the buffer
    // must be one byte larger than the number passed.
    s->getCString(small, 3);
    EXPECT_STREQ(small, "hel");  // cut, and still terminated
    char whole[6];
    EXPECT_TRUE(s->getCString(whole, 6, 0));
    EXPECT_STREQ(whole, "hello");
    EXPECT_EQ(_TOSTL(s), "hello");
    EXPECT_EQ(_TOSTL(nullptr), "");
    // An explicit length keeps the zero byte inside the string, but _TOSTL stops at it and returns
    // just "a".
    dString* made = dString::_alloc_impl()->initWithCharacters("a\0b", 3);
    EXPECT_EQ(made->length(), 3);
    EXPECT_EQ(_TOSTL(made), "a");
    // A length of -1 means that the text is measured up to its terminator.
    dString* whole2 = dString::_alloc_impl()->initWithCharacters("xyz", -1);
    EXPECT_EQ(bytes(whole2), "xyz");
    made->release();
    whole2->release();
}

class StringFiles : public PoolScope {
protected:
    // Must stay declared before m_dir, which is initialised from it; members are set up in the
    // order of their declaration.
    qv_test::TempFolder m_folder{"qv-string"};
    const std::string& m_dir = m_folder.path();
};

TEST_F(StringFiles, ReadsAWholeFileAndNamesWhatFailed) {
    const std::string path = m_dir + "/text.txt";
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before it is read.
    std::ofstream(path, std::ios::binary) << "first line\nsecond";
    // A resource file is read-only: it must still be read.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    dError* error = nullptr;
    dString* read = dString::stringWithContentsOfFile(str(path.c_str()), 0, &error);
    EXPECT_EQ(bytes(read), "first line\nsecond");
    EXPECT_EQ(error, nullptr);

    struct Case {
        const char* name;
        std::string path;
        int32_t code;
        const char* log;
    };
    std::ofstream(m_dir + "/empty", std::ios::binary);
    // A folder and an empty file share the code -2, so only the log text tells them apart.
    const Case cases[] = {
        {"missing", m_dir + "/missing", -1, "cannot open"},
        {"folder", m_dir, -2, "cannot read"},
        {"empty", m_dir + "/empty", -2, "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that an error left from the previous one cannot pass for a new
        // one.
        error = nullptr;
        qv_test::StartLogCapture();
        dString* result = dString::stringWithContentsOfFile(str(c.path.c_str()), 0, &error);
        const std::string log = qv_test::TakeLogCapture();
        // The result is an object even on failure, so callers may ask for its length without a
        // null check.
        EXPECT_EQ(bytes(result), "(none)");  // an empty string, made with init alone
        EXPECT_EQ(result->length(), 0);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(bytes(error->domain()), "FileSystem");
        EXPECT_EQ(error->code(), c.code);
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        EXPECT_NE(log.find(c.path), std::string::npos) << log;
    }
    // The error argument may be left out, and a failed read still returns an empty string.
    EXPECT_EQ(dString::stringWithContentsOfFile(str((m_dir + "/missing").c_str()))->length(), 0);
}
