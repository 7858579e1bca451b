/*
 * Pins down the exact results of the char16_t path functions and of the FilePath class, including
 * what is returned and left in the buffer when text does not fit. The free functions take
 * null-terminated text and write into arrays owned by the test, so a check of the return value is
 * often followed by one of the buffer. FilePath keeps its own text, and some tests change one
 * object in steps that build on each other. Tables hold narrow literals, which U16 widens for the
 * call.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "io/paths/FilePath.h"
#include "io/paths/LegacyPath.h"
#include "tests/io/common/TestSupport.h"

using namespace Qel::IO;
using qvtest::U16;
using qvtest::U8;

namespace {

// Each part ends where the next begins, so an empty part shows as two equal offsets. In "a.d/b"
// the extension sits at 5, the terminator, because a dot before the last separator does not count;
// ".profile" has an empty name and is extension from offset 0.
TEST(LegacyPath, SplitPathPtrs) {
    struct {
        const char* path;
        size_t dir, name, ext;
    } cases[] = {
        {"a/b.txt", 0, 2, 3},   {"a.d/b", 0, 4, 5}, {".profile", 0, 0, 0}, {"\\\\srv\\share\\x", 11, 12, 13},
        {"\\\\srv/x", 5, 6, 7},
    };
    for (auto& c : cases) {
        std::u16string p = U16(c.path);
        const char16_t *d, *n, *e;
        SplitPathPtrs(p.c_str(), &d, &n, &e);
        EXPECT_EQ(static_cast<size_t>(d - p.c_str()), c.dir) << c.path;
        EXPECT_EQ(static_cast<size_t>(n - p.c_str()), c.name) << c.path;
        EXPECT_EQ(static_cast<size_t>(e - p.c_str()), c.ext) << c.path;
    }
    char16_t drive[300], dir[300], name[300], ext[300];
    // The drive of this path is 408 units: 2 backslashes, 400 for the server and 6 for "\share".
    // An unbounded copy would run past drive[300]; the 254 units expected below take 255 with
    // their terminator.
    std::u16string longDrive = u"\\\\" + std::u16string(400, u's') + u"\\share\\x";
    SplitPath(longDrive.c_str(), drive, dir, name, ext);  // the drive part is bounded like the others
    EXPECT_EQ(std::u16string(drive).size(), 254u);
}

TEST(LegacyPath, SeparatorsConcatenationAndStripping) {
    char16_t buf[16] = u"";
    EXPECT_TRUE(EnsureTrailingPathSeparator(buf));
    EXPECT_EQ(std::u16string(buf), u"/");
    EXPECT_FALSE(EnsureTrailingPathSeparator(buf));
    char16_t two[8] = u"a//";
    EXPECT_TRUE(RemoveTrailingPathSeparator(two));
    EXPECT_EQ(std::u16string(two), u"a/");
    char16_t out[16];
    EXPECT_EQ(ConcatenatePathComponents(out, u"a", u"b"), 3u);
    EXPECT_EQ(std::u16string(out), u"a/b");
    EXPECT_EQ(ConcatenatePathComponents(out, nullptr, u"b"), 1u);
    // The return value is the length left after the cut. Stripping the file part keeps the
    // separator before it, so "a/b/c.txt" becomes "a/b/" with length 4, and a path already ending
    // in a separator is unchanged.
    struct {
        const char* in;
        PathComponent component;
        const char* out;
        size_t length;
    } strips[] = {
        {"a/b/c.txt", kPathComponentExtension, "a/b/c", 5},
        {"a/b/c.txt", kPathComponentFile, "a/b/", 4},
        {"a/b/", kPathComponentDirectory, "a/", 2},
        {"a/b/", kPathComponentFile, "a/b/", 4},
        {"c:", kPathComponentDrive, "", 0},
        {"a.d/b", kPathComponentExtension, "a.d/b", 5},
    };
    for (auto& s : strips) {
        char16_t p[32];
        std::u16string in = U16(s.in);
        std::copy(in.c_str(), in.c_str() + in.size() + 1, p);
        EXPECT_EQ(StripTrailingPathComponent(p, s.component), s.length) << s.in;
        EXPECT_EQ(U8(p), s.out) << s.in;
    }
}

TEST(LegacyPath, SplitDirectory) {
    char16_t slots[3][1024];
    // Slots fill from the last directory backwards and the final slot takes whatever remains: two
    // slots give "cd/" then "ab/", a single one gets "ab/cd/" whole.
    EXPECT_EQ(SplitDirectory(u"ab/cd", slots, 2), 2);
    EXPECT_EQ(U8(slots[0]), "cd/");
    EXPECT_EQ(U8(slots[1]), "ab/");
    EXPECT_EQ(SplitDirectory(u"ab/cd", slots, 1), 1);
    EXPECT_EQ(U8(slots[0]), "ab/cd/");
    EXPECT_EQ(SplitDirectory(u"ab", slots, 2), 1);
    EXPECT_EQ(U8(slots[0]), "ab/");
    EXPECT_EQ(SplitDirectory(u"ab/cd/", slots, 2), 2);
    EXPECT_EQ(U8(slots[0]), "cd/");
    // With a null array the call only counts, and the empty piece between the separators counts
    // too: "a", "" and "b" make 3.
    EXPECT_EQ(SplitDirectory(u"a//b", nullptr, 0), 3);
    // An array of no slots is written nothing and gives nothing.
    for (int count : {0, -1, -1000}) {
        slots[0][0] = u'#';
        EXPECT_EQ(SplitDirectory(u"ab/cd", slots, count), 0) << count;
        EXPECT_EQ(slots[0][0], u'#') << count;
    }
    EXPECT_EQ(SplitDirectory((u"x/" + std::u16string(300, u'n')).c_str(), slots, 2), 0);
    char16_t parent[255], last[255];
    EXPECT_TRUE(SplitDirectory(u"p/q/r", parent, last));
    EXPECT_EQ(U8(parent), "p/q/");
    EXPECT_EQ(U8(last), "r/");
    EXPECT_TRUE(SplitDirectory(u"only", parent, last));
    EXPECT_EQ(U8(parent), "");
}

TEST(LegacyPath, FullAndResolvedPaths) {
    // A relative path is joined to the base, with a separator added if the base lacks one, before
    // dots are resolved. "a/../../x" on "/usr/" loses "a" and then "usr", leaving "/x", while a
    // path that starts with ".." keeps it after the base.
    struct {
        const char *path, *base, *expected;
    } cases[] = {
        {"a/./b/../c", "", "a/c"},    {"/x//y", "", "/x/y"},     {"../x", "/usr/", "/usr/../x"},
        {"a/../../x", "/usr/", "/x"}, {"b", "/base", "/base/b"},
    };
    for (auto& c : cases) {
        char16_t out[1024];
        ASSERT_NE(FullPath(out, U16(c.path).c_str(), U16(c.base).c_str()), nullptr) << c.path;
        EXPECT_EQ(U8(out), c.expected) << c.path << " on " << c.base;
    }
    char16_t out[1024];
    std::u16string huge(1500, u'h');
    EXPECT_EQ(FullPath(out, huge.c_str(), u"/"), nullptr);
    EXPECT_EQ(out[1023], 0);
    char cwd[1024];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    ASSERT_NE(FullPath(out, u"rel", static_cast<size_t>(1024)), nullptr);
    EXPECT_EQ(U8(out), std::string(cwd) + "/rel");
    ASSERT_NE(ResolvePath(out, u"/abs/x", nullptr), nullptr);
    EXPECT_EQ(U8(out), "/abs/x");
    EXPECT_EQ(ResolvePath(out, (u"/" + huge).c_str(), nullptr), nullptr);
    EXPECT_EQ(ComparePaths(u"/a/B", u"/a/b", 2), 0);
    EXPECT_NE(ComparePaths(u"/a/B", u"/a/b", 1), 0);
    // A path too long to resolve is compared as given instead of through an unwritten buffer.
    EXPECT_LT(ComparePaths((u"/a" + huge).c_str(), (u"/b" + huge).c_str(), 1), 0);
    EXPECT_TRUE(IsPathRooted(u"/x", 1));
    EXPECT_TRUE(IsPathRooted(u"C:\\x", 3));
    EXPECT_TRUE(IsFullPath(u"/a/b", 1));
    EXPECT_FALSE(IsFullPath(u"/a/./b", 1));
    EXPECT_EQ(GetFileSystem(u"/"), 1);
}

TEST(LegacyPath, Validity) {
    // With 2, "con.txt" is refused because "con" is a reserved device name on Windows even with an
    // extension; with 1 it is an ordinary name.
    EXPECT_FALSE(IsFileNameValid(u"con.txt", 2));
    EXPECT_TRUE(IsFileNameValid(u"con.txt", 1));
    EXPECT_TRUE(IsFileNameValid(u"a:b", 2));  // characters are judged by the native rules
    EXPECT_FALSE(IsFileNameValid(u" . ", 1));
    EXPECT_FALSE(IsFileNameValid(u"a/b", 1));
    EXPECT_TRUE(IsPathValid(u"C:\\dir/file", 2));
    EXPECT_FALSE(IsPathValid(u"C:\\dir//file", 2));
    EXPECT_FALSE(IsPathValid(u"C:\\nul/x", 2));
    EXPECT_TRUE(IsPathValid(u"anything", 1));
    char16_t fixed[255];
    EXPECT_TRUE(MakeFileNameValid(u"a/b/c", fixed, 1));
    EXPECT_EQ(U8(fixed), "abc");
    EXPECT_FALSE(MakeFileNameValid(u"//", fixed, 1));
    EXPECT_FALSE(MakePathValid(u"x", fixed, 1));
    char16_t canon[16];
    EXPECT_EQ(U8(CanonicalizeDirectory(u"a/b", canon, '\\')), "a\\b\\");
    EXPECT_TRUE(IsSubdirectory(u"a/b", u"a/b/c", 1));
    EXPECT_TRUE(IsSubdirectory(u"a/b", u"a/b", 1));
    // A shared prefix is not enough: "a/bc" begins with "a/b" and yet lies outside it, because the
    // match has to end at a component border.
    EXPECT_FALSE(IsSubdirectory(u"a/b", u"a/bc", 1));
    EXPECT_TRUE(IsSubdirectory(u"A/", u"a/x", 2));
    EXPECT_TRUE(IsSubdirectory(u"", u"q", 1));
}

TEST(FilePath, PartsAndReplacement) {
    FilePath p(u"a/b");
    // The dot is added only when the given text lacks one, so "txt" and ".txt" give the same path.
    // Empty text still adds the dot.
    ASSERT_TRUE(p.SetExtension(u"txt"));
    EXPECT_EQ(U8(p.GetPath()), "a/b.txt");
    FilePath q(u"a/b");
    q.SetExtension(u".txt");
    EXPECT_EQ(U8(q.GetPath()), "a/b.txt");
    FilePath r(u"a/b");
    r.SetExtension(u"");
    EXPECT_EQ(U8(r.GetPath()), "a/b.");
    FilePath f(u"f");
    f.SetDirectory(u"d");
    EXPECT_EQ(U8(f.GetPath()), "d/f");
    FilePath g(u"f");
    g.SetDirectory(u"");
    EXPECT_EQ(U8(g.GetPath()), "/f");

    // A path is stored whole or not at all: one longer than the path holds is refused and the old one kept.
    FilePath set(u"a/./b");
    EXPECT_EQ(U8(set.GetPath()), "a/b");
    // kMaxPathLength includes the terminator, so the longest text accepted is one unit shorter.
    const std::u16string fits(FilePath::kMaxPathLength - 1, u'x'), over(FilePath::kMaxPathLength, u'x');
    EXPECT_FALSE(set.SetPath(over.c_str()));
    EXPECT_EQ(U8(set.GetPath()), "a/b");
    ASSERT_TRUE(set.SetPath(fits.c_str()));  // past the normaliser's reach, kept as given
    EXPECT_EQ(std::u16string(set.GetPath()), fits);
    const std::u16string mid = u"d/" + std::u16string(1500, u'y');
    ASSERT_TRUE(set.SetPath(mid.c_str()));
    EXPECT_EQ(std::u16string(set.GetPath()), mid);

    FilePath big(u"dir/file");
    std::u16string tooLong(2100, u'x');
    EXPECT_FALSE(big.SetFileName(tooLong.c_str()));
    EXPECT_EQ(U8(big.GetPath()), "dir/file");
    char16_t buf[5];
    EXPECT_EQ(big.GetFileName(buf, 5), 4u);
    EXPECT_EQ(U8(buf), "file");
    char16_t tiny[4] = u"old";
    // A result equal to or above the buffer size means nothing was copied: "file" needs 5 units
    // with its terminator, so tiny keeps "old" while the call still reports length 4.
    EXPECT_EQ(big.GetFileName(tiny, 4), 4u);
    EXPECT_EQ(U8(tiny), "old");

    FilePath dirs(u"/a/b/f");
    EXPECT_TRUE(dirs.RemoveLastDirectory());
    EXPECT_EQ(U8(dirs.GetPath()), "/a/f");
    FilePath shallow(u"a/f");
    EXPECT_FALSE(shallow.RemoveLastDirectory());
    shallow.AppendDirectory(u"x");
    EXPECT_EQ(U8(shallow.GetPath()), "a/x/f");
    shallow.TrimToDriveAndDirectory();
    EXPECT_EQ(U8(shallow.GetPath()), "a/x/");
    FilePath rooted(u"/r/s/t.u");
    rooted.TrimToRoot();
    EXPECT_EQ(U8(rooted.GetPath()), "/");
    FilePath split;
    ASSERT_TRUE(split.SetPath(u"", u"dir", u"name", u"ext"));
    EXPECT_EQ(U8(split.GetPath()), "dir/name.ext");
    FilePath fromSplit(u"x/y.z");
    fromSplit.SetFileName(u"other/path/n.e", true);  // only the file-name part of the text
    EXPECT_EQ(U8(fromSplit.GetPath()), "x/n.z");
}

TEST(FilePath, Comparisons) {
    FilePath a(u"dir/Name.txt"), b(u"dir/name.txt"), c(u"dir/name.txtx");
    EXPECT_EQ(a.ComparePath(b, false, 2), 0);
    EXPECT_NE(a.ComparePath(b, false, 1), 0);
    // A prefix compared with the longer path gives a positive value here, the opposite sign to
    // strcmp.
    EXPECT_GT(b.ComparePath(c, false, 1), 0);  // the shorter orders lower; nothing is read past its end
    EXPECT_EQ(a.CompareDirectory(b), 0);
    const char16_t* s1 = u"a/";
    const char16_t* s2 = u"ab";
    EXPECT_LT(FilePath::CompareSubstrings(s1, s1 + 2, s2, s2 + 2, 1), 0);  // '/' orders above every unit
}

}  // namespace
