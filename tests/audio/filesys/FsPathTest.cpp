// Path utilities: roots, parts, joining, simplifying and the wildcard matcher, as tables; every writer refuses a
// buffer its result does not fit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "audio/filesys/Directory.h"
#include "audio/filesys/Path.h"

namespace {

namespace fs = vx::core::filesys;

// Runs the path helpers over tables of input and expected text. Str turns a null result into
// "(null)", so one string comparison covers both refusal and success, and a null never reaches the
// std::string constructor. The refusal checks use buffers one byte shorter than the result and its
// terminator need, which pins the exact limit at which a helper returns null.
std::string Str(const char* p) {
    return p ? std::string(p) : std::string("(null)");
}

TEST(FsPath, RootLengthCountsDrivesServersAndAColonAnywhere) {
    struct Case {
        const char* text;
        unsigned length;
    } cases[] = {
        {"/a", 1}, {"//srv/share/x", 11}, {"c:/x", 3},   {"c:x", 2}, {"a", 0}, {"a/b:c", 4},
        {"", 0},   {"\\\\srv", 5},        {"null:x", 5},
    };
    // "//srv/share/x" gives 11 because server and share both belong to the root, and "a/b:c" gives
    // 4 because everything up to the colon counts. A text is rooted exactly when this length is
    // not 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fs::GetRootLength(c.text, std::strlen(c.text)), c.length);
        EXPECT_EQ(fs::PathIsRooted(c.text), c.length != 0);
    }
}

TEST(FsPath, GetPathRootFailsWhenTheRootDoesNotFit) {
    char out[8];
    EXPECT_EQ(Str(fs::GetPathRoot("c:\\x", out, sizeof(out))), "c:/");
    EXPECT_EQ(fs::GetPathRoot("c:\\x", out, 3), nullptr);
    EXPECT_EQ(Str(fs::GetPathRoot("c:\\x", out, 4)), "c:/");
}

TEST(FsPath, CombineJoinsWithOneSeparator) {
    struct Case {
        const char* first;
        const char* second;
        const char* result;
    } cases[] = {
        {"a/", "b", "a/b"},  {"a", "/b", "/b"},        {"", "b", "b"},
        {"c:", "b", "c:/b"}, {"a\\", "b\\c", "a/b/c"}, {"a//", "b", "a/b"},
    };
    // A rooted second part replaces the first, as "a" and "/b" give "/b"; surplus separators at
    // the join shrink to one, and an empty first part adds none.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " + " + c.second);
        char out[64];
        EXPECT_EQ(Str(fs::PathCombine(c.first, c.second, out, sizeof(out))), c.result);
    }
    char small[4];
    EXPECT_EQ(fs::PathCombine("ab", "c", small, sizeof(small)), nullptr) << "a/b/c needs 5 bytes";
    EXPECT_EQ(Str(fs::PathCombine("a", "c", small, sizeof(small))), "a/c");
}

TEST(FsPath, DirectoryFileNameAndExtension) {
    struct Dir {
        const char* text;
        const char* directory;
    } dirs[] = {{"/a", "/"}, {"c:/a", "c:/"}, {"abc", ""}, {"/", ""}, {"a/b\\c", "a/b"}, {"a/b/", "a/b"}, {"", ""}};
    for (const Dir& d : dirs) {
        SCOPED_TRACE(d.text);
        char out[32];
        EXPECT_EQ(Str(fs::GetPathDirectory(d.text, out, sizeof(out))), d.directory);
    }
    char tiny[3];
    EXPECT_EQ(fs::GetPathDirectory("abc/d", tiny, sizeof(tiny)), nullptr);
    EXPECT_EQ(Str(fs::GetPathDirectory("ab/c", tiny, sizeof(tiny))), "ab");

    EXPECT_EQ(Str(fs::GetPathFileName("a/b/")), "");
    EXPECT_EQ(Str(fs::GetPathFileName("abc")), "abc");
    EXPECT_EQ(fs::GetPathFileName(""), nullptr);
    struct Ext {
        const char* text;
        const char* extension;
    } exts[] = {{"dir/x.tar.gz", ".gz"},
                {"dir/..", "(null)"},
                {"dir/name", "(null)"},
                {".profile", ".profile"},
                {"a.b/c", "(null)"}};
    // The last dot of the last component decides: "x.tar.gz" gives ".gz", a dot in a directory
    // name does not count, and ".." has no extension.
    for (const Ext& e : exts) {
        SCOPED_TRACE(e.text);
        EXPECT_EQ(Str(fs::GetPathFileNameExtension(e.text)), e.extension);
    }
}

TEST(FsPath, NormalizeWorksInPlaceAndRefusesASmallBuffer) {
    char text[] = "a\\b\\c";
    EXPECT_EQ(Str(fs::PathNormalize(text, text, sizeof(text))), "a/b/c");
    char out[5];
    EXPECT_EQ(fs::PathNormalize("a\\b\\c", out, sizeof(out)), nullptr);
}

TEST(FsPath, SimplifyResolvesDotComponents) {
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"a/./b", "a/b"},
        {"a/b/../c", "a/c"},
        {"../a", "../a"},
        {"/../a", "/a"},
        {"/./a", "/a"},
        {"/.", "/"},
        {"./a", "./a"},
        {"a/..", ""},
        {"a/b/..", "a/"},
        {"ab./c", "ab./c"},
        {"..a", "..a"},
        {"a//b", "a//b"},
        {"a/", "a/"},
        {"c:/x/../y", "c:/y"},
        {"/./../a", "/a"},
        {"a\\.\\b", "a/b"},
        // Every leading ".." of a relative text stays, not only the first.
        {"../..", "../../"},
        {"../../a", "../../a"},
        {"a/../../b", "../b"},
    };
    // A ".." removes the component before it, and what is left over stays: in "a/../../b" the
    // first ".." takes "a" and the second remains, giving "../b". Above a root there is nothing to
    // go up to, so "/../a" gives "/a".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char out[64];
        EXPECT_EQ(Str(fs::PathSimplify(c.text, out, sizeof(out))), c.result);
    }
    char small[3];
    EXPECT_EQ(fs::PathSimplify("..", small, sizeof(small)), nullptr) << "\"../\" needs 4 bytes";
    EXPECT_EQ(fs::PathSimplify("abc", small, sizeof(small)), nullptr);
}

TEST(FsPath, WildcardsMatchGreedilyWithoutBacktracking) {
    struct Case {
        const char* name;
        const char* pattern;
        bool exact;
        bool noCase;
    } cases[] = {
        {"Track01.SNR", "track??.snr", false, true},
        {"track01.snr", "track??.snr", true, true},
        {"abcbd", "*bd", false, false},
        {"a.b.snr", "*.snr", false, false},
        {"a.snr", "*.snr", true, true},
        {"", "*", true, true},
        {"anything", "*", true, true},
        {"", "", true, true},
        {"a", "", false, false},
        {"abc", "a*", true, true},
        {"abc", "a**c", true, true},
        {"ab", "a?c", false, false},
        {"abc", "?b?", true, true},
        {"a", "a?", false, false},
    };
    // A star stops at the first place where the next pattern character fits and is not tried again
    // further on. For "abcbd" against "*bd" it stops at the first "b", then "c" fails against "d";
    // likewise "*.snr" stops at the first dot of "a.b.snr".
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " ~ " + c.pattern);
        EXPECT_EQ(fs::MatchesWildcardPattern(c.name, c.pattern), c.exact);
        EXPECT_EQ(fs::NoCaseMatchesWildcardPattern(c.name, c.pattern), c.noCase);
    }
}

TEST(FsPath, DirectoryChores) {
    char out[32];
    // GetDirectory takes no size, so the caller must supply enough room; it keeps the last
    // separator and does not convert backslashes.
    fs::GetDirectory("x/y\\z", out);
    EXPECT_STREQ(out, "x/y\\");
    fs::GetDirectory("name", out);
    EXPECT_STREQ(out, "");
    // Without a separator the answer is null, unlike GetPathFileName, which returns the whole
    // text.
    EXPECT_EQ(fs::FindFileName("name"), nullptr);
    EXPECT_STREQ(fs::FindFileName("a\\b/c"), "c");
    char inPlace[] = "a\\b\\c";
    EXPECT_STREQ(fs::ReplaceSlashes(inPlace, nullptr), "a/b/c");
    EXPECT_STREQ(fs::ReplaceSlashes(out, "p\\q"), "p/q");
}

}  // namespace
