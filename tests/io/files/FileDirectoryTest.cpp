/*
 * Runs the file, directory and directory-iterator functions on real files and checks the outcome
 * on disk, mostly in a temporary folder that goes away with the test. Paths go in as 8-bit, 16-bit
 * and 32-bit text, and the 16-bit names of a listing come back through U8 for comparison. The
 * tests about links share Tree, whose LinkOut adds links that lead out of the tree, so that work
 * done beyond them shows up in the outside folder. One test compares a listing with the output of
 * find.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "io/files/Directory.h"
#include "io/files/DirectoryIterator.h"
#include "io/files/File.h"
#include "tests/io/common/TestSupport.h"

using namespace Qel::IO;
using qvtest::TempDir;
using qvtest::U16;
using qvtest::U8;
using qvtest::WriteFile;

namespace {

// Keeps only the nine permission bits, so the result compares directly with values such as 0644.
// It follows links and reports the mode of the target.
mode_t ModeOf(const std::string& path) {
    struct stat st;
    stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

// A missing path gives false, because stat fails first. A link to a directory counts as a
// directory, since stat follows it.
bool IsDir(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Keeps the order of the listing; tests that cannot rely on that order sort the result.
std::vector<std::string> Names(const DirectoryIterator::EntryList& list) {
    std::vector<std::string> v;
    for (auto& e : list) v.push_back(U8(e.msName.c_str()));
    return v;
}

TEST(File, ExistsCreateRemoveAndLongPaths) {
    TempDir dir;
    std::string f = dir / "f.txt";
    EXPECT_FALSE(File::Exists(dir.path().c_str()));  // a directory is not a file
    EXPECT_TRUE(Directory::Exists(dir.path().c_str()));
    EXPECT_FALSE(File::Exists(""));
    EXPECT_FALSE(File::Exists(static_cast<const char*>(nullptr)));
    ASSERT_TRUE(File::Create(f.c_str()));
    EXPECT_TRUE(File::Exists(f.c_str()));
    EXPECT_FALSE(Directory::Exists(f.c_str()));
    WriteFile(f, "content");
    // With false an existing file is left as it is and the call still succeeds; with true, below,
    // it is emptied.
    EXPECT_TRUE(File::Create(f.c_str(), false));
    EXPECT_EQ(qvtest::ReadFile(f), "content");
    EXPECT_TRUE(File::Create(U16(f).c_str(), true));
    EXPECT_EQ(qvtest::ReadFile(f), "");
    EXPECT_TRUE(File::Exists(qvtest::U32("/proc/self/status").data()));

    // A 16-bit path whose UTF-8 form needs 1024 bytes or more fails; the 8-bit form is passed on.
    std::string deep = dir.path();
    while (deep.size() < 1100) deep += "/" + std::string(200, 'd');
    // Each pass added a slash and 200 letters, 201 characters, so the path ends up between 1100
    // and 1300 characters long, well over the limit.
    std::u16string deep16 = U16(deep);
    EXPECT_FALSE(File::Exists(deep16.c_str()));
    EXPECT_FALSE(File::Create(deep16.c_str()));
    // A failed size query answers with all 32 bits set, which keeps it apart from the 0 of an
    // empty file.
    EXPECT_EQ(File::GetSize(deep16.c_str()), 0xFFFFFFFFu);
    EXPECT_TRUE(File::Remove(f.c_str()));
    // Removing a file that is no longer there is reported as a failure.
    EXPECT_FALSE(File::Remove(f.c_str()));
}

TEST(File, MoveAndCopy) {
    TempDir dir;
    std::string a = dir / "a", b = dir / "b", e = dir / "empty", ec = dir / "empty.copy";
    WriteFile(a, "AAA");
    WriteFile(b, "B");
    // Without leave to overwrite, an existing target makes both move and copy fail, and the target
    // keeps its content.
    EXPECT_FALSE(File::Move(a.c_str(), b.c_str(), false));
    EXPECT_EQ(qvtest::ReadFile(b), "B");
    EXPECT_FALSE(File::Copy(a.c_str(), b.c_str(), false));
    EXPECT_TRUE(File::Copy(a.c_str(), b.c_str(), true));
    EXPECT_EQ(qvtest::ReadFile(b), "AAA");
    WriteFile(e, "");
    // An empty file has no data to write, yet the copy has to create the target all the same.
    EXPECT_TRUE(File::Copy(U16(e).c_str(), U16(ec).c_str(), false));
    EXPECT_TRUE(File::Exists(ec.c_str()));
    EXPECT_TRUE(File::Move(a.c_str(), b.c_str(), true));
    // b already held "AAA" from the copy, so the missing source is what shows that a move took
    // place.
    EXPECT_FALSE(File::Exists(a.c_str()));
    EXPECT_EQ(qvtest::ReadFile(b), "AAA");
    std::string big(100000, 'x');
    // Fills the file with a pattern that runs through all 256 byte values, zeros included, before
    // it repeats: byte 37 is 259, which wraps to 3. Lost or shifted data in the long copy would
    // therefore show.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    WriteFile(a, big);
    EXPECT_TRUE(File::Copy(qvtest::U32(a).data(), qvtest::U32(e).data(), true));
    EXPECT_EQ(qvtest::ReadFile(e), big);
}

// Copying a file onto itself (directly or through another name) must not truncate it.
TEST(File, CopyOntoItselfLeavesTheFileIntact) {
    TempDir dir;
    std::string a = dir / "a", link = dir / "same";
    WriteFile(a, "precious");
    // The call has to fail even though overwriting is allowed: opening the target for writing
    // would empty the source before it was read.
    EXPECT_FALSE(File::Copy(a.c_str(), a.c_str(), true));
    EXPECT_EQ(qvtest::ReadFile(a), "precious");
    ASSERT_EQ(symlink(a.c_str(), link.c_str()), 0);
    // The two paths differ as text but name one file, so comparing the strings would not be
    // enough. The next call tries the other direction.
    EXPECT_FALSE(File::Copy(a.c_str(), link.c_str(), true));
    EXPECT_FALSE(File::Copy(U16(link).c_str(), U16(a).c_str(), true));
    EXPECT_EQ(qvtest::ReadFile(a), "precious");
    // Unlike a copy, a move onto itself succeeds and changes nothing.
    EXPECT_TRUE(File::Move(a.c_str(), a.c_str(), true));
    EXPECT_EQ(qvtest::ReadFile(a), "precious");
}

TEST(File, AttributesAndTimes) {
    TempDir dir;
    std::string f = dir / "f";
    WriteFile(f, "12345");
    // Sets the mode outright, because the mode of a newly made file depends on the umask of the
    // process.
    chmod(f.c_str(), 0644);
    EXPECT_EQ(File::GetAttributes(f.c_str()), kAttributeReadable | kAttributeWritable);
    chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(File::GetAttributes(dir.path().c_str()), 15);
    EXPECT_TRUE(File::SetAttributes(f.c_str(), kAttributeWritable, false));
    // Taking the writable attribute away clears the write bit for owner, group and others: 0644
    // becomes 0444.
    EXPECT_EQ(ModeOf(f), 0444u);
    EXPECT_FALSE(File::IsWritable(f.c_str()));
    // Being a directory is not something a mode change can grant; the call succeeds and leaves the
    // mode alone.
    EXPECT_TRUE(File::SetAttributes(U16(f).c_str(), kAttributeDirectory, true));
    EXPECT_EQ(ModeOf(f), 0444u);
    EXPECT_EQ(File::GetSize(f.c_str()), 5u);
    // A time type outside the known ones answers 0.
    EXPECT_EQ(File::GetTime(f.c_str(), static_cast<FileTimeType>(3)), 0u);
    ASSERT_TRUE(File::SetTime(f.c_str(), kFileTimeTypeLastAccess, 1000000));
    ASSERT_TRUE(File::SetTime(f.c_str(), kFileTimeTypeLastModification, 2000000));
    EXPECT_EQ(File::GetTime(f.c_str(), kFileTimeTypeLastModification), 2000000u);
    // Still the value set before the modification time was changed, so setting one of the two
    // times keeps the other.
    EXPECT_EQ(File::GetTime(U16(f).c_str(), kFileTimeTypeLastAccess), 1000000u);
    char resolved[256];
    EXPECT_TRUE(File::ResolveAlias(f.c_str(), resolved, sizeof(resolved)));
    EXPECT_EQ(std::string(resolved), f);
    EXPECT_FALSE(File::CreateAlias("a", "b", "c", "d"));
}

// base/ holds x.bin, sub/y.bin; out/ lies beside it and is reached by a link inside the tree.
struct Tree {
    // Has to stay the first member: members are initialised in the order of declaration, and both
    // paths below are built from it.
    TempDir dir;
    std::string base = dir / "base";
    std::string outside = dir / "outside";
    Tree() {
        // mkdir makes one level at a time, so parents come before children.
        mkdir(base.c_str(), 0755);
        mkdir((base + "/sub").c_str(), 0755);
        mkdir(outside.c_str(), 0755);
        WriteFile(base + "/x.bin", "x");
        WriteFile(base + "/sub/y.bin", "y");
        WriteFile(outside + "/keep.txt", "keep");
    }
    // Adds one link to a directory and one to a file, both with targets outside base. It is a
    // separate step, so tests of the plain tree see no links.
    void LinkOut() {
        symlink(outside.c_str(), (base + "/sub/out").c_str());
        symlink((outside + "/keep.txt").c_str(), (base + "/filelink").c_str());
    }
};

TEST(DirectoryIterator, ReadOneDirectory) {
    TempDir dir;
    DirectoryIterator it;
    DirectoryIterator::EntryList list;
    // A directory without entries gives nothing at all, even though the current and parent entries
    // were asked for.
    EXPECT_EQ(
        it.Read(U16(dir.path()).c_str(), list, nullptr, kEntryDirectory | kEntryFile | kEntryCurrent | kEntryParent),
        0u);
    EXPECT_TRUE(list.empty());
    WriteFile(dir / "a.txt", "a");
    mkdir((dir / "sub").c_str(), 0755);
    EXPECT_EQ(it.Read(U16(dir.path()).c_str(), list, nullptr, kEntryDirectory | kEntryFile), 2u);
    auto names = Names(list);
    // The order in which a file system hands out its entries is not fixed.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "sub/"}));
    // The trailing slash in the name and the entry type have to tell the same story.
    for (auto& e : list) EXPECT_EQ(e.mType, U8(e.msName.c_str()) == "sub/" ? kEntryDirectory : kEntryFile);
    list.clear();
    EXPECT_EQ(it.Read(U16(dir.path()).c_str(), list, nullptr, 15), 4u);
    // Once there is something to list, the parent and current entries are put in front, in this
    // order.
    EXPECT_EQ(Names(list)[0], "../");
    EXPECT_EQ(Names(list)[1], "./");
    list.clear();
    // The last argument caps the number of entries: two would match, one is returned.
    EXPECT_EQ(it.Read(U16(dir.path()).c_str(), list, nullptr, 3, 1), 1u);
    EXPECT_TRUE(File::PatternExists((dir.path() + "/*.txt").c_str()));
    EXPECT_FALSE(File::PatternExists((dir.path() + "/*.ini").c_str()));
    // A folder that does not exist counts as no match.
    EXPECT_FALSE(File::PatternExists(u"/no/such/dir/*.txt"));
}

TEST(DirectoryIterator, EntrySearchRecords) {
    TempDir dir;
    WriteFile(dir / "f", "");
    // With no record passed in, the function allocates one and marks it with mbAllocated, so that
    // EntryFindFinish knows it has to free it.
    EntryFindData* r = EntryFindFirst(U16(dir.path()).c_str());
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->mbAllocated);
    EXPECT_EQ(U8(r->mName), "f");
    EXPECT_EQ(U8(r->mEntryFilterPattern), "*");
    // The stored path has gained a trailing slash that the argument did not have.
    EXPECT_EQ(U8(r->mDirectoryPath), dir.path() + "/");
    std::set<std::string> later;
    while (EntryFindNext(r)) later.insert(U8(r->mName));
    // Dots that come after the first match are returned, as directories; those before it were skipped.
    for (auto& n : later) EXPECT_TRUE(n == "./" || n == "../") << n;
    EntryFindFinish(r);  // frees (ASan checks)
    EntryFindData mine;
    // Here the caller supplies the record and gets the same address back. Finishing only closes
    // the search and clears the handle; the record itself stays the caller's.
    ASSERT_EQ(EntryFindFirst(U16(dir.path()).c_str(), u"f", &mine), &mine);
    EXPECT_FALSE(mine.mbAllocated);
    EntryFindFinish(&mine);
    EXPECT_EQ(mine.mpPlatformHandle, nullptr);
}

TEST(DirectoryIterator, RecursiveListing) {
    Tree t;
    DirectoryIterator it;
    std::u16string base = U16(t.base);
    DirectoryIterator::EntryList list;
    // The folder sub does not match the pattern but is searched all the same: the pattern picks
    // what is listed, not where to look. The files of a folder come before those of its
    // subfolders, so no sort is needed here.
    it.ReadRecursive(base.c_str(), list, u"*.bin", kEntryFile, true, false);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"x.bin", "sub/y.bin"}));
    list.clear();
    // The last flag puts the base path in front of each name.
    it.ReadRecursive(base.c_str(), list, u"*.bin", kEntryFile, true, true);
    EXPECT_EQ(Names(list), (std::vector<std::string>{t.base + "/x.bin", t.base + "/sub/y.bin"}));
    list.clear();
    // With the flag before it off, entries lying directly in the base folder are left out, and
    // only those from subfolders remain.
    it.ReadRecursive(base.c_str(), list, u"*.bin", kEntryFile, false, false);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"sub/y.bin"}));
    list.clear();
    // A slash already at the end of the base path does not leak into the relative names, and a
    // null pattern accepts every name.
    it.ReadRecursive((base + u"/").c_str(), list, nullptr, kEntryFile | kEntryDirectory, true, false);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"x.bin", "sub/", "sub/y.bin"}));
    list.clear();
    // Patterns are case-sensitive: "*.BIN" does not find x.bin.
    EXPECT_EQ(it.ReadRecursive(base.c_str(), list, u"*.BIN", 3, true, false), 0u);
    list.clear();
    it.ReadRecursive(base.c_str(), list, u"*", kEntryDirectory, true, false);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"sub/"}));
}

// A link back up the tree would make a recursive listing run for ever; it is listed, not entered.
TEST(DirectoryIterator, RecursiveListingDoesNotFollowLinks) {
    Tree t;
    t.LinkOut();
    // Following this link would lead from base/sub/loop back to base and round again.
    symlink(t.base.c_str(), (t.base + "/sub/loop").c_str());
    DirectoryIterator it;
    DirectoryIterator::EntryList list;
    it.ReadRecursive(U16(t.base).c_str(), list, nullptr, kEntryFile | kEntryDirectory, true, false);
    auto names = Names(list);
    std::sort(names.begin(), names.end());
    // Links to directories are listed with a trailing slash like directories, but nothing below
    // them appears, such as sub/out/keep.txt.
    EXPECT_EQ(names, (std::vector<std::string>{"filelink", "sub/", "sub/loop/", "sub/out/", "sub/y.bin", "x.bin"}));
}

TEST(DirectoryIterator, AgreesWithFindOnTheUnicodeData) {
    const std::string root = "/usr/share/unicode";
    if (!IsDir(root)) GTEST_SKIP() << "no unicode data";
    // The sed step strips the leading "./", which the iterator does not produce. The C locale
    // sorts by byte value, as std::sort does with these strings, so the two lists can be compared
    // as text.
    std::string found =
        qvtest::Shell("cd " + root + " && find . -type f -name '*.txt' | sed 's|^\\./||' | LC_ALL=C sort");
    DirectoryIterator it;
    DirectoryIterator::EntryList list;
    it.ReadRecursive(U16(root).c_str(), list, u"*.txt", kEntryFile, true, false);
    std::vector<std::string> names = Names(list);
    std::sort(names.begin(), names.end());
    std::string ours;
    for (auto& n : names) ours += n + "\n";
    // Keeps two empty lists from passing as agreement.
    EXPECT_GT(names.size(), 50u);
    EXPECT_EQ(ours, found);

    // The whole tree, directories included (they carry a trailing '/').
    std::string all = qvtest::Shell(
        "cd " + root +
        " && find . -mindepth 1 \\( -type d -printf '%P/\\n' \\) -o \\( -type f -printf '%P\\n' \\) | LC_ALL=C sort");
    list.clear();
    it.ReadRecursive(U16(root).c_str(), list, nullptr, kEntryFile | kEntryDirectory, true, false);
    names = Names(list);
    std::sort(names.begin(), names.end());
    ours.clear();
    for (auto& n : names) ours += n + "\n";
    EXPECT_EQ(ours, all);
}

TEST(Directory, CreateEnsureAndRollBack) {
    TempDir dir;
    std::string abc = dir / "a/b/c";
    EXPECT_TRUE(Directory::Create(abc.c_str()));
    EXPECT_TRUE(IsDir(abc));
    // A directory that already exists counts as success.
    EXPECT_TRUE(Directory::Create(abc.c_str()));
    EXPECT_FALSE(Directory::EnsureExists(""));
    EXPECT_TRUE(Directory::EnsureExists((dir / "e/f/").c_str()));
    EXPECT_TRUE(IsDir(dir / "e/f"));

    // A file in the way: the creation fails and the file stays.
    mkdir((dir / "q").c_str(), 0755);
    WriteFile(dir / "q/blocker", "b");
    // The parent of the new folder is a plain file, which cannot hold entries.
    EXPECT_FALSE(Directory::Create((dir / "q/blocker/s").c_str()));
    EXPECT_EQ(qvtest::ReadFile(dir / "q/blocker"), "b");
    EXPECT_TRUE(Directory::Create(u"relative-single"));  // a single relative component: nothing to make
}

TEST(Directory, CreateRemovesWhatItMadeOnFailure) {
    TempDir dir;
    std::string a = dir / "a";
    mkdir(a.c_str(), 0755);
    // a/b can be made, the long prefix after it cannot: a/b, made by this call, goes again.
    std::string tooLong = a + "/b/" + std::string(300, 'n');
    // A name of 300 letters is over the 255 bytes that common Linux file systems allow, so the
    // failure comes only after a/b has been made.
    EXPECT_FALSE(Directory::Create(tooLong.c_str()));
    EXPECT_FALSE(IsDir(a + "/b"));
}

TEST(Directory, RecursiveRemoveStaysInsideTheTree) {
    Tree t;
    t.LinkOut();
    EXPECT_FALSE(Directory::Remove(t.base.c_str(), false));  // not empty
    EXPECT_TRUE(Directory::Remove(t.base.c_str(), true));
    EXPECT_FALSE(IsDir(t.base));
    // Had the removal gone through sub/out, this file would have been deleted with the tree.
    EXPECT_EQ(qvtest::ReadFile(t.outside + "/keep.txt"), "keep");

    std::string link = t.dir / "link-to-outside";
    ASSERT_EQ(symlink(t.outside.c_str(), link.c_str()), 0);
    // With a trailing slash the system normally resolves a link to its target, so the slash has to
    // come off before the path is tested for being a link.
    EXPECT_TRUE(Directory::Remove((link + "/").c_str(), true));  // the link goes, not what it points to
    EXPECT_FALSE(Internal::IsSymbolicLink(link.c_str()));
    EXPECT_EQ(qvtest::ReadFile(t.outside + "/keep.txt"), "keep");
}

TEST(Directory, CopyTreesAndLinks) {
    Tree t;
    t.LinkOut();
    std::string flat = t.dir / "flat", deep = t.dir / "deep";
    // Without recursion only the entries that are not directories are copied, and sub is not even
    // created.
    EXPECT_TRUE(Directory::Copy(t.base.c_str(), flat.c_str(), false, false));
    EXPECT_TRUE(File::Exists((flat + "/x.bin").c_str()));
    EXPECT_FALSE(IsDir(flat + "/sub"));
    EXPECT_TRUE(Directory::Copy(U16(t.base).c_str(), U16(deep).c_str(), true, false));
    EXPECT_EQ(qvtest::ReadFile(deep + "/sub/y.bin"), "y");
    struct stat st;
    // lstat describes the link itself; stat would follow it and hide the difference.
    ASSERT_EQ(lstat((deep + "/sub/out").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));  // the link is copied as a link, not as what it points to
    ASSERT_EQ(lstat((deep + "/filelink").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // Changes the copy so that the next two calls can be told apart: a refused copy leaves
    // "changed", an overwriting one brings "x" back.
    WriteFile(deep + "/x.bin", "changed");
    EXPECT_FALSE(Directory::Copy(t.base.c_str(), deep.c_str(), true, false));  // x.bin exists
    EXPECT_EQ(qvtest::ReadFile(deep + "/x.bin"), "changed");
    // The links are in the target already from the first copy, so overwriting has to cope with
    // them as well as with files.
    EXPECT_TRUE(Directory::Copy(t.base.c_str(), deep.c_str(), true, true));
    EXPECT_EQ(qvtest::ReadFile(deep + "/x.bin"), "x");
    EXPECT_FALSE(Directory::Copy((t.dir / "missing").c_str(), deep.c_str(), true, true));
}

TEST(Directory, SetAttributesDoesNotFollowLinks) {
    Tree t;
    t.LinkOut();
    chmod((t.outside + "/keep.txt").c_str(), 0644);
    EXPECT_TRUE(Directory::SetAttributes(t.base.c_str(), kAttributeExecutable, true, true, false));
    // Only the execute bit of the owner is looked at; the other bits depend on the umask.
    EXPECT_EQ(ModeOf(t.base + "/sub/y.bin") & 0100, 0100u);
    // A chmod through filelink or sub/out would have added execute bits here.
    EXPECT_EQ(ModeOf(t.outside + "/keep.txt"), 0644u);
    TempDir empty;
    // An empty folder with nothing to change also answers false.
    EXPECT_FALSE(Directory::SetAttributes(empty.path().c_str(), kAttributeReadable, true, true, false));
}

TEST(Directory, EmptinessWorkingDirectoryAndMove) {
    TempDir dir;
    mkdir((dir / "only").c_str(), 0755);
    // Emptiness is judged by the kinds asked for: a folder holding just a subfolder has no files,
    // so it counts as empty here and as not empty once directories are included.
    EXPECT_TRUE(Directory::IsDirectoryEmpty(dir.path().c_str(), kEntryFile, false));
    EXPECT_FALSE(Directory::IsDirectoryEmpty(dir.path().c_str(), 3, false));
    // A folder that does not exist counts as empty, so this answer does not prove that it is
    // there.
    EXPECT_TRUE(Directory::IsDirectoryEmpty((dir / "nothing").c_str(), 3, false));
    char cwd[1024];
    size_t n = Directory::GetCurrentWorkingDirectory(cwd, sizeof(cwd));
    // Has to stop the test on 0, because the next line reads the character before position n. The
    // returned path ends in a slash.
    ASSERT_GT(n, 0u);
    EXPECT_EQ(cwd[n - 1], '/');
    char16_t cwd16[1024];
    EXPECT_EQ(Directory::GetCurrentWorkingDirectory(cwd16, 1024), n);
    EXPECT_FALSE(Move((dir / "missing").c_str(), (dir / "x").c_str(), false));
    WriteFile(dir / "file", "");
    // This Move is for directories: a plain file is refused even though it exists and the target
    // name is free.
    EXPECT_FALSE(Move((dir / "file").c_str(), (dir / "x").c_str(), false));
    EXPECT_TRUE(Move((dir / "only").c_str(), (dir / "moved").c_str(), false));
    EXPECT_TRUE(IsDir(dir / "moved"));
    EXPECT_TRUE(Directory::Rename(U16(dir / "moved").c_str(), U16(dir / "renamed").c_str()));
    EXPECT_TRUE(IsDir(dir / "renamed"));
}

}  // namespace
