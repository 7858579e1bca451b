/*
 * Checks path functions for several character widths, the string class they edit, conversion
 * between UTF-8, UTF-16 and UTF-32, and the wildcard matcher. Functions that take a start and an
 * end read up to the terminator when the end is null. Backslashes need care: IsFilePathSeparator
 * rejects them, Normalize turns them into slashes, and a leading pair marks a server name. The
 * matcher is held first to a fixed table, then to the C library's fnmatch on random patterns and
 * on patterns with many stars.
 */
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <random>

#include "io/paths/Path.h"
#include "io/paths/PathConvert.h"
#include "tests/io/common/TestSupport.h"

using namespace Qel::IO;
using namespace Qel::IO::Path;

namespace {

TEST(Path, Components) {
    const char* p = "/a/b";
    EXPECT_EQ(FindComponentFwd(p, nullptr), p + 1);
    const char* q = "a//b";
    EXPECT_EQ(FindComponentFwd(q, nullptr), q + 2);
    const char* s = "//server";
    EXPECT_EQ(FindComponentRvs(s, nullptr), s);
    const char* t = "a/b/";
    EXPECT_EQ(FindComponentRvs(t, nullptr), t + 2);
    const char* abc = "a/b/c";
    EXPECT_STREQ(GetPathComponentStart(abc, nullptr, 1), "b/c");
    // Negative indexes count from the back, so -1 is "c" here. The end of a component is the
    // separator or terminator after it: offset 1 for "a", 3 for "b" and 5 for "c".
    EXPECT_STREQ(GetPathComponentStart(abc, nullptr, -1), "c");
    EXPECT_EQ(GetPathComponentEnd(abc, nullptr, 0), abc + 1);
    EXPECT_EQ(GetPathComponentEnd(abc, nullptr, -1), abc + 5);
    EXPECT_EQ(GetPathComponentEnd(abc, nullptr, 1), abc + 3);
}

TEST(Path, FileNamesAndExtensions) {
    // The extension runs from the last dot of the file name, dot included, so "a.tar.gz" gives
    // ".gz" and "name." gives "." alone. Dots in a directory or in a bare server name do not
    // count, and ".profile" is both the whole name and the whole extension.
    struct {
        const char* path;
        const char* name;
        const char* ext;
    } cases[] = {
        {"dir/", "", ""},
        {"file", "file", ""},
        {"a.tar.gz", "a.tar.gz", ".gz"},
        {".profile", ".profile", ".profile"},
        {"name.", "name.", "."},
        {"dir.d/name", "name", ""},
        {"\\\\host.name", "\\\\host.name", ""},
    };
    for (auto& c : cases) {
        EXPECT_STREQ(GetFileName(c.path, nullptr), c.name) << c.path;
        EXPECT_STREQ(GetFileExtension(c.path, nullptr), c.ext) << c.path;
    }
    EXPECT_TRUE(IsRelative("", nullptr));
    EXPECT_TRUE(IsRelative("a", nullptr));
    EXPECT_FALSE(IsRelative("/a", nullptr));
    EXPECT_TRUE(IsRelative("\\\\srv/x", nullptr));
    const char* unc = "\\\\srv/share/x";
    EXPECT_STREQ(GetLocalRoot(unc, nullptr), "share/x");
}

TEST(Path, AppendJoinSplit) {
    PathString8 p("base");
    Append(p, "/etc");
    EXPECT_EQ(p, "/etc");
    p = "base";
    Append(p, "x");
    EXPECT_EQ(p, "base/x");
    PathString8 e;
    Append(e, "x");
    EXPECT_EQ(e, "x");
    Append(e, "", nullptr);
    EXPECT_EQ(e, "x");
    PathString8 j("a/b");
    Join(j, "../c/./d");
    EXPECT_EQ(j, "a/c/d");

    PathString8 a("a"), b("b");
    // Adding a char pointer concatenates the text as it is, while adding a PathString puts a
    // separator between, so the type of the right side decides between "ab" and "a/b".
    a += "b";
    EXPECT_EQ(a, "ab");
    a = "a";
    a += b;  // a path join
    EXPECT_EQ(a, "a/b");

    PathString8 whole("dir/sub/name.ext"), drive, dir, name, ext;
    Split(whole, &drive, &dir, &name, &ext);
    EXPECT_EQ(drive, "");
    EXPECT_EQ(dir, "dir/sub/");
    EXPECT_EQ(name, "name");
    EXPECT_EQ(ext, ".ext");
    PathString8 t("a/b/c");
    TruncateComponent(t, -1);
    EXPECT_EQ(t, "a/b/");
    TruncateComponent(t, 1);
    EXPECT_EQ(t, "a/");
}

TEST(Path, NormalizeAndSimplify) {
    // A ".." removes the component before it only when a separator follows: "a/../" becomes empty
    // but "a/.." stays. In a relative path a ".." with nothing left to remove is kept, so
    // "a/../../b" gives "../b". A server name after two backslashes is not removed either, and its
    // pair survives as "//", whereas "//a" shrinks to "/a".
    struct {
        const char* in;
        const char* normalized;
    } cases[] = {
        {"a/./b", "a/b"},
        {"a//b", "a/b"},
        {"./a", "a"},
        {"a/b/../c", "a/c"},
        {"../a", "../a"},
        {"a/../../b", "../b"},
        {"a/..", "a/.."},
        {"a/../", ""},
        {"//a", "/a"},
        {"/a/../../b", "/b"},
        {"a/b/", "a/b/"},
        {"", ""},
        // The parent of the root is the root: an absolute path stays absolute.
        {"/../b", "/b"},
        {"/..//../x/", "/x/"},
        {"\\\\srv/../x", "//srv/../x"},
        {"\\a/../b", "/b"},
    };
    for (auto& c : cases) {
        PathString8 p(c.in);
        EXPECT_EQ(std::string(Normalize(p).c_str()), c.normalized) << c.in;
    }
    PathString8 unc("\\\\srv/../x");
    EXPECT_EQ(std::string(Simplify(unc).c_str()), "\\\\srv/../x");
    // Simplify leaves backslashes alone, so "\a" is one ordinary component and ".." removes it
    // whole; Normalize above reads the backslash as a root and gives "/b".
    PathString8 one("\\a/../b");
    EXPECT_EQ(std::string(Simplify(one).c_str()), "b");
    PathString16 wide(u"a/./b/../c");
    EXPECT_EQ(std::u16string(Normalize(wide).c_str()), u"a/c");
}

TEST(Path, CompareAndRelate) {
    auto cmp = [](const char* a, const char* b, CaseSensitivity cs, bool flag) {
        return Compare(a, nullptr, b, nullptr, cs, flag);
    };
    EXPECT_EQ(cmp("a/b", "a", kCaseSensitive, true), -1);
    EXPECT_EQ(cmp("a", "a-b", kCaseSensitive, true), -1);
    EXPECT_EQ(cmp("a-b", "a/b", kCaseSensitive, false), -1);
    EXPECT_EQ(cmp("a", "a-b", kCaseSensitive, false), -1);
    EXPECT_EQ(cmp("same", "same", kCaseSensitive, true), 0);
    EXPECT_EQ(cmp("ABC", "abc", kCaseInsensitive, true), 0);
    EXPECT_NE(cmp("ABC", "abc", kCaseSensitive, true), 0);
    EXPECT_EQ(cmp("\xE9", "a", kCaseSensitive, true), -1);  // 8-bit orders signed
    EXPECT_EQ(Compare(u"\u00e9", nullptr, u"a", nullptr, kCaseSensitive, true), 1);
    EXPECT_EQ(Compare(PathString8("a/"), PathString8("a/b")), 0);

    // A base ending in a separator is a directory to climb out of: "x/y/" and "x/z/w" share "x/",
    // so one "../" leaves "y/" and "z/w" follows. An absolute target has no relative form from a
    // relative base and comes back unchanged.
    struct {
        const char *base, *target, *expected;
    } rel[] = {{"x/y", "x/y", ""}, {"x/y/", "x/z/w", "../z/w"}, {"a", "/b", "/b"}, {"a/b/", "a/b/c/d", "c/d"}};
    for (auto& r : rel) {
        PathString8 out;
        ComputeRelative(out, PathString8(r.base), PathString8(r.target));
        EXPECT_EQ(std::string(out.c_str()), r.expected) << r.base << " " << r.target;
    }
    EXPECT_TRUE(IsSubdirectory(PathString8("x/y/"), PathString8("x/y/z")));
    EXPECT_FALSE(IsSubdirectory(PathString8("x/y"), PathString8("x/y/z")));
    EXPECT_TRUE(IsSubdirectory(PathString8(""), PathString8("q")));
}

TEST(Path, TrailingSeparators) {
    char buf[4] = "ab";
    // Adding the separator to "ab" takes 4 units with the terminator, so a size of 3 is refused
    // and the text is untouched. False also comes back when the separator is already there, so it
    // does not by itself mean lack of room.
    EXPECT_FALSE(EnsureTrailingSeparator(buf, 3));
    EXPECT_STREQ(buf, "ab");
    EXPECT_TRUE(EnsureTrailingSeparator(buf, 4));
    EXPECT_STREQ(buf, "ab/");
    EXPECT_FALSE(EnsureTrailingSeparator(buf, 4));
    char s[4] = "a//";
    StripTrailingSeparator(s);
    EXPECT_STREQ(s, "a/");
    PathString8 p("x");
    EXPECT_FALSE(GetHasTrailingSeparator(p));
    EnsureTrailingSeparator(p);
    EXPECT_TRUE(GetHasTrailingSeparator(p));
    StripTrailingSeparator(p);
    EXPECT_EQ(p, "x");
}

TEST(PathString, InlineAndHeapStorage) {
    std::string longText(200, 'p');
    PathString8 p(longText.c_str());
    EXPECT_EQ(p.length(), 200u);
    PathString8 copy(p);
    EXPECT_EQ(copy, p);
    copy = "short";
    EXPECT_EQ(copy, "short");
    // The source range lies in the storage that growing may replace, so its text has to be copied
    // before the old block is released.
    p.append(p.begin(), p.begin() + 10);  // a range of itself
    EXPECT_EQ(p.length(), 210u);
    EXPECT_FALSE(IsFilePathSeparator('\\'));
    EXPECT_TRUE(IsFilePathSeparator('/'));
    PathString16 part(PathString16(u"abcdef"), 2, 3);
    EXPECT_EQ(std::u16string(part.c_str()), u"cde");
}

// Storage beyond the inline units comes from the string's own allocator once one is set; heap text moves there.
TEST(PathString, OverflowAllocatorTakesTheHeapText) {
    struct Counting : Qel::Allocator::ICoreAllocator {
        int live = 0;
        void* Alloc(size_t size, const char*, unsigned) override {
            ++live;
            return malloc(size);
        }
        void* Alloc(size_t size, const char* n, unsigned f, unsigned, unsigned) override { return Alloc(size, n, f); }
        void Free(void* p, size_t) override {
            --live;
            free(p);
        }
    } mine;
    {
        // The allocator is declared outside this block so that it outlives the string, whose
        // destructor has to return the last block before live is checked for 0.
        Qel::IO::Path::BasicPathString<char16_t, 8> name(u"a name longer than eight");
        EXPECT_TRUE(name.set_overflow_allocator(&mine));
        EXPECT_EQ(mine.live, 1);
        EXPECT_EQ(name, u"a name longer than eight");
        name = u"short";
        name.append(u" and longer again");
        EXPECT_EQ(name, u"short and longer again");
        EXPECT_EQ(name.get_overflow_allocator(), &mine);
    }
    EXPECT_EQ(mine.live, 0);
}

TEST(ConvertPath, WidthsAndInvalidInput) {
    PathString8 p8;
    // The result is the length in units of the target, not the source: U+00E9 is one UTF-16 unit
    // but gives 2 for its two UTF-8 bytes.
    EXPECT_EQ(ConvertPath(p8, u"abc"), 3);
    EXPECT_EQ(p8, "abc");
    EXPECT_EQ(ConvertPath(p8, u"\u00e9"), 2);
    EXPECT_EQ(p8, "\xC3\xA9");
    EXPECT_EQ(ConvertPath(p8, u""), 0);
    EXPECT_TRUE(p8.empty());
    PathString16 p16;
    EXPECT_EQ(ConvertPath(p16, "\xF0\x9F\x98\x80"), 2);  // a surrogate pair, not a cut character
    EXPECT_EQ(p16[0], 0xD83D);
    // 0xC3 opens a two-byte sequence that the terminator cuts off. Invalid input gives -1 and an
    // empty output, not the part converted so far.
    EXPECT_EQ(ConvertPath(p16, "bad\xC3"), -1);
    EXPECT_TRUE(p16.empty());
    PathString32 p32;
    EXPECT_EQ(ConvertPath(p32, u"\xD83D\xDE00"), 1);
    EXPECT_EQ(p32[0], U'\U0001F600');
    EXPECT_TRUE(StrEq(u"", u""));
    EXPECT_FALSE(StrEq(u"ab", u"abc"));
    char16_t buf[4] = u"ab";
    QelIOStrlcat16(buf, u"x", 4);
    EXPECT_EQ(std::u16string(buf), u"x");
}

TEST(FnMatch, Table) {
    struct {
        const char *pattern, *string;
        int flags;
        bool expected;
    } cases[] = {
        {"*.txt", "a.txt", 0, true},
        {"*", "", 0, true},
        {"", "", 0, true},
        {"", "a", 0, false},
        {"*", "a/b", kFnMatchPathname, false},
        {"*", "a/b", 0, true},
        {"a?c", "a/c", kFnMatchPathname, false},
        {"*", ".hidden", kFnMatchPeriod, false},
        {".*", ".hidden", kFnMatchPeriod, true},
        {"a/*", "a/.x", kFnMatchPathname | kFnMatchPeriod, false},
        {"a*/*", "ab/.x", kFnMatchPathname | kFnMatchPeriod, false},
        {"[a-c]x", "bx", 0, true},
        {"[!a-c]x", "bx", 0, false},
        {"[^a-c]x", "dx", 0, true},
        {"[]", "]", 0, false},
        {"[a-", "a", 0, false},
        {"[a-]", "-", 0, true},
        {"\\*", "*", 0, true},
        {"\\*", "x", 0, false},
        {"\\*", "\\anything", kFnMatchNoEscape, true},
        {"A*.TXT", "a.txt", kFnMatchCaseFold, true},
        {"A*.TXT", "a.txt", 0, false},
        {"[A-C]", "b", kFnMatchCaseFold, true},
        {"a/b", "a/b/c", kFnMatchLeadingDir, true},
        {"a/b", "a/b/c", 0, false},
        {"a/b/*.txt", "a/b", kFnMatchPrefixDir, true},
        {"a/b", "a", kFnMatchPrefixDir, true},
        {"/x/y", "/", kFnMatchPrefixDir, true},
        {"ab/c", "a", kFnMatchPrefixDir, false},
        {"a/b", "ab", kFnMatchPrefixDir, false},
        {"*", "a\\b", kFnMatchBackslashSeparator | kFnMatchPathname, false},
        {"a\\b", "a\\b", kFnMatchBackslashSeparator, true},
        {"*/b", "a/b", kFnMatchPathname, true},
        {"*/b", "a/c/b", kFnMatchPathname, false},
    };
    for (auto& c : cases) {
        EXPECT_EQ(FnMatch(c.pattern, c.string, c.flags), c.expected)
            << "'" << c.pattern << "' '" << c.string << "' " << c.flags;
        std::u16string p16 = qvtest::U16(c.pattern), s16 = qvtest::U16(c.string);
        EXPECT_EQ(FnMatch(p16.c_str(), s16.c_str(), c.flags), c.expected) << c.pattern;
    }
}

// Differential against the C library's matcher on patterns without brackets or escapes.
TEST(FnMatch, AgreesWithGlibc) {
    std::mt19937 rng(20261215);
    const char patternChars[] = "ab.*?/";
    const char stringChars[] = "ab./";
    const int ourFlags[] = {kFnMatchPathname, kFnMatchNoEscape, kFnMatchPeriod, kFnMatchLeadingDir, kFnMatchCaseFold};
    const int glibcFlags[] = {FNM_PATHNAME, FNM_NOESCAPE, FNM_PERIOD, FNM_LEADING_DIR, FNM_CASEFOLD};
    int mismatches = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string pattern, string;
        int pl = rng() % 11, sl = rng() % 11;
        // The remainders by 6 and by 4 leave out the terminators that end the two character
        // arrays.
        for (int k = 0; k < pl; ++k) pattern += patternChars[rng() % 6];
        for (int k = 0; k < sl; ++k) {
            char c = stringChars[rng() % 4];
            // Only letters pass c >= 'a', so 'a' (97) becomes 'A' (65) while '.' and '/' stay as
            // they are.
            if (rng() % 8 == 0) c = static_cast<char>(c - 32 * (c >= 'a'));  // some upper case for folding
            string += c;
        }
        // Five bits give 32 flag combinations; bit k picks entry k of both flag arrays, so the
        // arrays have to keep the same order.
        int bits = rng() % 32, ours = 0, theirs = 0;
        for (int k = 0; k < 5; ++k)
            if (bits & (1 << k)) {
                ours |= ourFlags[k];
                theirs |= glibcFlags[k];
            }
        bool expected = fnmatch(pattern.c_str(), string.c_str(), theirs) == 0;
        bool got = FnMatch(pattern.c_str(), string.c_str(), ours);
        if (got != expected && ++mismatches <= 10)
            ADD_FAILURE() << "'" << pattern << "' '" << string << "' flags " << bits << " glibc " << expected;
    }
    EXPECT_EQ(mismatches, 0);
}

// Many stars against a long string that almost matches: each star used to retry every split of the stars
// after it, which never finished. The answers still agree with the C library.
TEST(FnMatch, ManyStarsFinishQuickly) {
    const std::string as(200, 'a');
    struct {
        std::string pattern, string;
        int flags;
    } cases[] = {
        {"a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", as, 0},
        {"*?*?*?*?*?*?*?*?*?*?*?*?*?*?*?*?*?*b", as, 0},
        {"*a*a*a*a*a*a*a*a*a*a*a*a*a*a*/b", as + "/" + as, FNM_PATHNAME},
        {"*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a", as, FNM_PATHNAME | FNM_PERIOD},
        {"*[a]*[!b]*?*a*a*a*a*a*a*a*a*a*a*a*a*b*", as + "b", 0},
    };
    // No time limit is set here, so a matcher that backtracks too much shows up as a test that
    // does not end. The table holds the C library's flags, which are translated for FnMatch first.
    for (auto& c : cases) {
        int ours = (c.flags & FNM_PATHNAME ? kFnMatchPathname : 0) | (c.flags & FNM_PERIOD ? kFnMatchPeriod : 0);
        EXPECT_EQ(FnMatch(c.pattern.c_str(), c.string.c_str(), ours),
                  fnmatch(c.pattern.c_str(), c.string.c_str(), c.flags) == 0)
            << c.pattern;
    }
}

}  // namespace
