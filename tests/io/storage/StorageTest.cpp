/*
 * Runs the storage code against real files and folders: asset streams, standard directories,
 * temporary names, drives and the name checks. Most tests build a TempDir, point environment
 * variables into it through ScopedEnv and compare the returned paths as text. ScopedEnv objects
 * are locals, so they undo their changes in reverse order when a block ends, and inner blocks can
 * override outer ones. The environment, the temporary folder and the custom storage roots are
 * shared by the whole process, so what one test leaves set can reach the next.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "io/AssetStream.h"
#include "io/StackArray.h"
#include "io/StorageDirectory.h"
#include "io/files/File.h"
#include "io/files/SpecialDirectories.h"
#include "io/streams/MemoryStream.h"
#include "tests/io/common/TestSupport.h"

using namespace Qel::IO;
using qvtest::TempDir;
using qvtest::U16;
using qvtest::U8;

namespace {

// Sets an environment variable for the scope of a test and restores it afterwards.
class ScopedEnv {
public:
    // A null value means that the variable must be absent, not empty. The old text is copied
    // before setenv runs, because the pointer from getenv may no longer be valid once the
    // environment changes.
    ScopedEnv(const char* name, const char* value) : mName(name) {
        const char* old = getenv(name);
        mHad = old != nullptr;
        if (old) mOld = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (mHad)
            setenv(mName.c_str(), mOld.c_str(), 1);
        else
            unsetenv(mName.c_str());
    }

private:
    std::string mName, mOld;
    // Kept apart from mOld because a variable set to an empty string and an absent one both leave
    // mOld empty, yet they must be restored differently.
    bool mHad;
};

TEST(AssetStream, MemoryModeReadsTheWholeFile) {
    TempDir dir;
    std::string exact = dir / "exact.bin", small = dir / "small.bin", empty = dir / "empty.bin";
    std::string data(10000, 'e');
    // 13 is odd, so the low bytes run through all 256 values before they repeat. A block read from
    // a wrong offset shows up unless the error is a multiple of 256.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 13);
    qvtest::WriteFile(exact, data);
    qvtest::WriteFile(small, data.substr(0, 500));
    qvtest::WriteFile(empty, "");
    struct {
        std::string path;
        size_t size;
    } cases[] = {{exact, 10000}, {small, 500}, {empty, 0}};
    for (auto& c : cases) {
        AssetStream s(c.path.c_str(), AssetStream::kModeMemory);
        ASSERT_TRUE(s.Open()) << c.path;
        EXPECT_EQ(s.GetType(), MemoryStream::kTypeMemoryStream);
        EXPECT_EQ(s.GetSize(), c.size);
        // Ten bytes more than the file holds, so the read has to stop at the end of the data and
        // report the real count, such as 500 for a request of 510.
        std::string back(c.size + 10, '\0');
        EXPECT_EQ(s.Read(back.data(), static_cast<size_type>(back.size())), c.size);
        EXPECT_EQ(back.substr(0, c.size), data.substr(0, c.size));
        // Content held in memory is read-only: both calls are refused and the size stays as it
        // was.
        EXPECT_FALSE(s.Write("x", 1));
        EXPECT_FALSE(s.SetSize(1));
        EXPECT_EQ(s.GetSize(), c.size);
    }
    // The content was copied: changing the file later changes nothing.
    AssetStream s(small.c_str());
    // The stream above was never given an Open call, yet the read below returns the old bytes. The
    // content is therefore loaded during construction, before this line replaces the file.
    qvtest::WriteFile(small, "changed");
    char b[4];
    ASSERT_EQ(s.Read(b, 4), 4u);
    EXPECT_EQ(std::string(b, 4), data.substr(0, 4));
}

TEST(AssetStream, FileModePathsAndFailures) {
    TempDir dir;
    mkdir((dir / "a").c_str(), 0755);
    qvtest::WriteFile(dir / "a/f.txt", "file mode");
    std::string messy = dir.path() + "//a///f.txt";
    AssetStream f(messy.c_str(), AssetStream::kModeFile);
    EXPECT_EQ(f.GetSize(), kSizeError);  // closed file stream before Open
    ASSERT_TRUE(f.Open());
    EXPECT_EQ(f.GetType(), 0x34722300u);
    EXPECT_EQ(f.GetSize(), 9u);
    // A doubled separator shrinks to one only when both characters are the same. The slash
    // followed by a backslash before d stays as it is.
    EXPECT_EQ(U8(AssetStream::CleanPath(Path::PathString16(u"a\\\\b//c/\\d")).c_str()), "a\\b/c/\\d");

    AssetStream missing((dir / "none").c_str(), AssetStream::kModeMemory);
    EXPECT_FALSE(missing.Open());
    // A stream whose load failed reports kSizeError, not 0, so a caller can tell it from an empty
    // file.
    EXPECT_EQ(missing.Read(nullptr, 1), kSizeError);
    auto* heap = new AssetStream((dir / "none").c_str(), AssetStream::kModeMemory);
    EXPECT_EQ(heap->Release(), 0);  // destroys itself without an inner stream (ASan checks)

    auto* shared = new AssetStream((dir / "a/f.txt").c_str());
    ASSERT_TRUE(shared->Open());
    // The count starts at 0, so the first AddRef returns 1. Release deletes the object when it
    // returns 0, and the pointer must not be used after that.
    EXPECT_EQ(shared->AddRef(), 1);
    EXPECT_EQ(shared->AddRef(), 2);
    EXPECT_EQ(shared->Release(), 1);
    EXPECT_EQ(shared->Release(), 0);  // the inner stream went, and the asset stream with it

    // A directory opens but cannot be read: the load fails instead of passing for an empty asset.
    AssetStream directory(dir.path().c_str(), AssetStream::kModeMemory);
    EXPECT_FALSE(directory.Open());
}

TEST(StorageDirectory, FoldersFollowTheEnvironment) {
    TempDir dir;
    {
        // The folders are only named here, not created. The results gain a trailing slash that the
        // variables lack.
        ScopedEnv app("QUORVANE_APP_DIR", (dir / "app").c_str());
        ScopedEnv data("QUORVANE_DATA_DIR", (dir / "data").c_str());
        EXPECT_EQ(std::string(Qel::Vimble::GetAppBundledResourceDirectory().c_str()), dir / "app/");
        EXPECT_EQ(std::string(Qel::Vimble::GetAppDataDirectory().c_str()), dir / "data/");
    }
    {
        // Cleared on purpose: this variable wins over XDG_DATA_HOME, which in turn wins over HOME,
        // so a value from the tester's own shell would hide the fallback under test.
        ScopedEnv data("QUORVANE_DATA_DIR", nullptr);
        ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").c_str());
        EXPECT_EQ(std::string(Qel::Vimble::GetAppDataDirectory().c_str()), dir / "xdg/quorvane/");
    }
    {
        ScopedEnv data("QUORVANE_DATA_DIR", nullptr);
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/u");
        EXPECT_EQ(std::string(Qel::Vimble::GetAppDataDirectory().c_str()), "/home/u/.local/share/quorvane/");
    }
    ScopedEnv app("QUORVANE_APP_DIR", nullptr);
    std::string resources = Qel::Vimble::GetAppBundledResourceDirectory().c_str();
    // "app/native/" has 11 characters. Without the size check a shorter result would make the
    // unsigned subtraction wrap and substr throw, where a plain failed comparison is wanted.
    EXPECT_EQ(resources.substr(resources.size() > 11 ? resources.size() - 11 : 0), "app/native/");
}

TEST(StorageDirectory, StorageListAndWritability) {
    TempDir dir;
    ScopedEnv data("QUORVANE_DATA_DIR", (dir / "data").c_str());
    ScopedEnv shared("QUORVANE_SHARED_DIR", (dir / "shared").c_str());
    StorageInfosList list;
    // The second argument selects storage types by bits. 31 sets the lowest five, which here gives
    // two entries, the internal one before the shared one.
    ASSERT_TRUE(StorageDirectory::GetAllStorageList(list, 31));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].mType, StorageInfos::kTypeInternal);
    // Setting the variable did not create the data folder, so it is not present yet.
    EXPECT_EQ(list[0].mDedicatedPresent, 0);
    EXPECT_EQ(list[1].mType, StorageInfos::kTypeShared);
    EXPECT_EQ(std::string(list[1].mDedicatedDirectory.c_str()), dir / "shared/");
    EXPECT_EQ(Qel::Vimble::GetExternalStorageState(), 3);
    EXPECT_EQ(std::string(Qel::Vimble::GetExternalStorageDirectory().c_str()), dir / "shared/");

    Path::PathString8 out;
    ASSERT_TRUE(StorageDirectory::GetWritableStorageDirectory(1, out));
    // The test never makes this folder itself; asking for a writable directory brings it into
    // being.
    EXPECT_TRUE(Directory::Exists((dir / "data").c_str()));
    EXPECT_EQ(StorageDirectory::GetDirectoryWritability(Path::PathString8((dir / "data/").c_str())), 1);
    EXPECT_FALSE(File::Exists((dir / "data/QelmIOWriteTest2011").c_str()));  // the probe leaves nothing

    mkdir((dir / "ro").c_str(), 0555);
    // One root does not exist and the other exists without write permission. Only the second is
    // listed: a missing root is dropped, a read-only one is kept and marked.
    StorageRootList roots = {Path::PathString8((dir / "missing").c_str()), Path::PathString8((dir / "ro").c_str())};
    StorageDirectory::SetCustomExternalStorageDirectories(&roots);
    ASSERT_TRUE(StorageDirectory::GetAllStorageList(list, StorageInfos::kTypeUserSpecified));
    // Taken back before the next ASSERT, which could leave the test early with the custom roots
    // still in force.
    StorageDirectory::SetCustomExternalStorageDirectories(nullptr);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(std::string(list[0].mRootDirectory.c_str()), dir / "ro/");
    // Root may write despite mode 0555, so the flag is only checked for ordinary users.
    if (geteuid() != 0) {
        EXPECT_EQ(list[0].mWritable, 0);
    }

    StorageDirectory::SetDedicatedDirectoryName(Path::PathString8("game"));
    // The name is added below the root with a closing slash: "shared/" and "game" give
    // "shared/game/".
    EXPECT_EQ(std::string(StorageDirectory::GetDedicatedDirectory(Path::PathString8("shared/")).c_str()),
              "shared/game/");
    StorageDirectory::SetDedicatedDirectoryName(Path::PathString8(""));
}

TEST(StackArray, InsideHeapAndLentStorage) {
    IFLocal::StackArray<char> a;
    // 256 elements are available before any Resize. A request for 100 stays in that built-in
    // storage, while 300 exceeds it and moves to the heap.
    EXPECT_EQ(a.GetSize(), 256u);
    EXPECT_NE(a.Resize(100), nullptr);
    EXPECT_TRUE(a.IsInside());
    char* p = a.Resize(300);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(a.IsInside());
    p[299] = 'x';  // ASan checks the size
    EXPECT_EQ(a.GetSize(), 300u);
    char16_t lent[10];
    IFLocal::StackArray<char16_t> b(lent, 10);
    // With lent storage the array works directly on the caller's buffer, so that buffer must
    // outlive it.
    EXPECT_EQ(static_cast<char16_t*>(b), lent);
    EXPECT_EQ(b.GetSize(), 10u);  // never freed: ASan would report a bad free
}

TEST(TempDirectory, EnvironmentOverrideAndNames) {
    TempDir dir;
    {
        ScopedEnv t("TMPDIR", nullptr);
        char buf[64];
        EXPECT_EQ(GetTempDirectory(buf, sizeof(buf)), 5);
        EXPECT_STREQ(buf, "/tmp/");
        // The returned length leaves out the terminator. "/tmp/" is 5 characters and needs 6
        // places, so a buffer of 5 fails with -1.
        EXPECT_EQ(GetTempDirectory(buf, 5), -1);
    }
    {
        ScopedEnv t("TMPDIR", "/var/tmp");
        char16_t buf[64];
        EXPECT_EQ(GetTempDirectory(buf, 64), 9);
        EXPECT_EQ(U8(buf), "/var/tmp/");
    }
    // Neither "over" nor "over/tmp" exists yet, so SetTempDirectory has to create both levels.
    std::string over = dir / "over/tmp";
    ASSERT_TRUE(SetTempDirectory(over.c_str()));
    EXPECT_TRUE(Directory::Exists(over.c_str()));
    char buf[1024];
    // One more than the given path, for the slash added at the end.
    EXPECT_EQ(GetTempDirectory(buf, sizeof(buf)), static_cast<int>(over.size() + 1));
    EXPECT_EQ(std::string(buf), over + "/");
    EXPECT_FALSE(SetTempDirectory(std::string(255, 'x').c_str()));
    ASSERT_TRUE(SetTempDirectory(""));

    char name[1024];
    // The name is built as folder, slash, prefix, digits, extension. The last argument is the
    // capacity of the buffer.
    ASSERT_TRUE(MakeTempPathName(name, dir.path().c_str(), "f", ".x", sizeof(name)));
    std::string n(name);
    EXPECT_EQ(n.substr(0, dir.path().size() + 2), dir.path() + "/f");
    EXPECT_EQ(n.substr(n.size() - 2), ".x");
    // Only the middle must be digits: the start skips the slash and the "f", and the end stops
    // before ".x".
    for (size_t i = dir.path().size() + 2; i < n.size() - 2; ++i) EXPECT_TRUE(isdigit(n[i])) << n;
    EXPECT_TRUE(File::Exists(name));
    // The call creates the file, empty, and does not merely propose a name. The second call below
    // must therefore come up with a different one.
    EXPECT_EQ(File::GetSize(name), 0u);
    char second[1024];
    ASSERT_TRUE(MakeTempPathName(second, dir.path().c_str(), "f", ".x", sizeof(second)));
    EXPECT_STRNE(name, second);
    EXPECT_FALSE(MakeTempPathName(name, dir.path().c_str(), "f", ".x", 10));  // too short: nothing made
    EXPECT_FALSE(MakeTempPathName(name, (dir / "no/such").c_str(), "f", ".x", sizeof(name)));  // stops at once
    char16_t wide[1024];
    // Prefix and extension may both be null; the extension then becomes ".tmp".
    EXPECT_TRUE(MakeTempPathName(wide, U16(dir.path()).c_str(), nullptr, nullptr, 1024));
    EXPECT_EQ(U8(wide).substr(U8(wide).size() - 4), ".tmp");
}

TEST(SpecialDirectory, DesktopConventions) {
    TempDir dir;
    ScopedEnv home("HOME", "/home/u");
    // The user-dirs.dirs file is looked up in this folder. It is empty until the file is written
    // further down, so the table below sees the defaults, not the tester's own desktop settings.
    ScopedEnv cfg("XDG_CONFIG_HOME", dir.path().c_str());
    ScopedEnv dataHome("XDG_DATA_HOME", nullptr);
    ScopedEnv dataDirs("XDG_DATA_DIRS", nullptr);
    ScopedEnv desktop("XDG_DESKTOP_DIR", nullptr), documents("XDG_DOCUMENTS_DIR", nullptr);
    ScopedEnv music("XDG_MUSIC_DIR", nullptr);
    ScopedEnv tmp("TMPDIR", "/t");
    // Every row with the desktop's defaults (no user-dirs file, no XDG variables); "" for a row Linux lacks.
    const struct {
        int which;
        const char* path;
    } rows[] = {
        {0, ""},
        {1, "/t/"},
        {2, ""},
        {3, "/home/u/.local/share/Trash/"},
        {4, "/home/u/.local/share/fonts/"},
        {5, ""},
        {6, "/home/u/Desktop/"},
        {7, ""},
        {8, "/home/u/.local/share/"},
        {9, "/usr/local/share/"},
        {10, "/home/u/Documents/"},
        {11, ""},
        {12, "/home/u/Music/"},
        {13, ""},
        {14, "/home/u/.local/share/applications/"},
        {15, "/usr/local/share/applications/"},
        {16, ""},
    };
    for (const auto& row : rows) {
        char buf[256] = "untouched";
        // The result is the path length without the terminator, or -1 for a folder that has no
        // counterpart here.
        const int n = GetSpecialDirectory(static_cast<SpecialDirectory>(row.which), buf, false, sizeof(buf));
        if (!*row.path) {
            EXPECT_EQ(n, -1) << row.which;
            continue;
        }
        EXPECT_EQ(n, static_cast<int>(std::strlen(row.path))) << row.which;
        EXPECT_STREQ(buf, row.path) << row.which;
    }

    char buf[256];
    // Covers a comment line, a value with $HOME to expand and an absolute value to take unchanged.
    // Documents has no entry, so it keeps its default.
    qvtest::WriteFile(dir / "user-dirs.dirs",
                      "# comment\nXDG_MUSIC_DIR=\"$HOME/Tunes\"\nXDG_DESKTOP_DIR=\"/abs/desk\"\n");
    GetSpecialDirectory(kSpecialDirectoryUserMusic, buf, false, sizeof(buf));
    EXPECT_STREQ(buf, "/home/u/Tunes/");
    char16_t wide[256];
    GetSpecialDirectory(kSpecialDirectoryUserDesktop, wide, false, 256);
    EXPECT_EQ(U8(wide), "/abs/desk/");
    // "/home/u/Documents/" is 18 characters long. The full length comes back although only 5
    // places are offered, so a result not below the capacity means the text was cut.
    EXPECT_EQ(GetSpecialDirectory(kSpecialDirectoryUserDocuments, buf, false, 5), 18);  // cut: the length tells
    {
        ScopedEnv variable("XDG_DOCUMENTS_DIR", "/docs");  // the variable before the file
        ScopedEnv data("XDG_DATA_HOME", "/data");
        // Only the first folder of this colon-separated list is used, as the two common rows show.
        ScopedEnv shared("XDG_DATA_DIRS", "/opt/share:/usr/share");
        const struct {
            SpecialDirectory which;
            const char* path;
        } moved[] = {{kSpecialDirectoryUserDocuments, "/docs/"},
                     {kSpecialDirectoryTrash, "/data/Trash/"},
                     {kSpecialDirectoryUserApplicationData, "/data/"},
                     {kSpecialDirectoryCommonApplicationData, "/opt/share/"},
                     {kSpecialDirectoryCommonPrograms, "/opt/share/applications/"}};
        for (const auto& row : moved) {
            GetSpecialDirectory(row.which, buf, false, sizeof(buf));
            EXPECT_STREQ(buf, row.path) << row.which;
        }
    }
    ScopedEnv noHome("HOME", nullptr);  // the temporary folder stands in for HOME
    // The inner block has ended, so XDG_DATA_HOME is absent again and the path is built from the
    // home folder, here "/t".
    GetSpecialDirectory(kSpecialDirectoryUserApplicationData, buf, false, sizeof(buf));
    EXPECT_STREQ(buf, "/t/.local/share/");
}

TEST(Drives, FreeSpaceAndNames) {
    struct statvfs s;
    ASSERT_EQ(statvfs("/", &s), 0);
    uint64_t expected = static_cast<uint64_t>(s.f_bsize) * s.f_bfree;
    uint64_t got = GetDriveFreeSpace(u"/");
    // Other processes can use or free space between the two queries, hence the 64 MiB tolerance.
    // The larger value is always the one subtracted from, since an unsigned difference would wrap.
    EXPECT_LT((got > expected ? got - expected : expected - got), 64ull * 1024 * 1024);
    // Failure is reported as all bits set, because 0 is a valid answer for a full drive.
    EXPECT_EQ(GetDriveFreeSpace("/no/such/place"), ~0ull);
    char16_t name[16];
    // The name is the first path component with its leading slash: "/accounts" gives 9.
    EXPECT_EQ(GetDriveName(u"/accounts/1000", name, 16), 9u);
    EXPECT_EQ(U8(name), "/accounts");
    char small[4];
    // Returns the count actually copied, 3 plus the terminator, unlike GetSpecialDirectory, which
    // returns the full length.
    EXPECT_EQ(GetDriveName("/accounts/1000", small, 4), 3u);  // bounded by the caller's buffer
    EXPECT_STREQ(small, "/ac");
    DriveInfo16 drives[2];
    // There is room for two entries, but the whole file tree counts as one drive.
    EXPECT_EQ(GetDriveInfo(drives, 2), 1u);
    EXPECT_EQ(drives[0].mType, 1);
    EXPECT_EQ(GetDriveTypeValue("/x"), 1);
    EXPECT_TRUE(IsVolumeAvailable("/x"));
}

TEST(NameValidity, Table) {
    // The verdict depends on the file system as well as the name: "aux.log" fails for 2 and passes
    // for 1. "Con.txt" shows that neither case nor extension rescues a device name, and "nul "
    // that a trailing space does not either.
    struct {
        const char* name;
        FileSystem fs;
        bool valid;
    } names[] = {{"aux.log", 2, false}, {"aux.log", 1, true},  {"a:b", 2, false},  {"a:b", 4, false},
                 {"a:b", 0, true},      {"Con.txt", 3, false}, {"nul ", 5, false}, {".", 1, false},
                 {"..", 1, false},      {". .", 1, false},     {"", 1, false},     {"ok", 10, true}};
    for (auto& n : names) EXPECT_EQ(IsFileNameStringValid(U16(n.name).c_str(), n.fs), n.valid) << n.name << " " << n.fs;
    std::u16string long255(255, u'n');
    // 255 characters are already too many for these four, so the longest name accepted is shorter
    // than that.
    for (int fs : {0, 1, 2, 4}) EXPECT_FALSE(IsFileNameStringValid(long255.c_str(), fs));
    // The table of device names, in its order, under both of its names.
    EXPECT_STREQ(kReservedNamesWin32[0], "con");
    EXPECT_STREQ(kReservedNamesWin32[22], "lpt9");
    // Compares addresses, so both names must refer to one array and not to two equal copies.
    EXPECT_EQ(&QelFilePathLocal::kReservedNamesWin32, &kReservedNamesWin32);
    // For file system 2 a path must start with a drive and a separator, or with a server, a share
    // and something after it. Both separators may be mixed, but an empty component or a device
    // name in the middle is refused. File system 0 accepts any of this text except an empty path.
    struct {
        const char* path;
        FileSystem fs;
        bool valid;
    } paths[] = {{"C:\\dir", 2, true},
                 {"dir", 2, false},
                 {"C:dir", 2, false},
                 {"C:\\dir/file", 2, true},
                 {"C:\\dir//file", 2, false},
                 {"C:\\nul/x", 2, false},
                 {"\\\\srv\\share\\x", 2, true},
                 {"\\\\srv\\lpt1\\x", 2, false},
                 {"\\\\srv\\share", 2, false},
                 {"anything at all", 0, true},
                 {"", 0, false}};
    for (auto& p : paths) EXPECT_EQ(IsFilePathStringValid(U16(p.path).c_str(), p.fs), p.valid) << p.path;
    Path::PathString16 path(u"a//b"), part;
    // GetNextPathComponent moves pos forward on each call, so it has to start at 0 and be left
    // alone in the loop. The doubled slash yields an empty component, which is not skipped.
    unsigned pos = 0;
    std::vector<std::string> parts;
    while (GetNextPathComponent(path, part, pos)) parts.push_back(U8(part.c_str()));
    EXPECT_EQ(parts, (std::vector<std::string>{"a", "", "b"}));
}

}  // namespace
