// The POSIX driver on its own (open flags, seeks, searches), handles and queries along the search path, and the
// directory functions, in a temporary folder.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "audio/filesys/Device.h"
#include "audio/filesys/Directory.h"
#include "audio/filesys/DirectoryEntry.h"
#include "audio/filesys/Handle.h"
#include "audio/filesys/PosixFileDeviceDriver.h"
#include "audio/filesys/Query.h"
#include "tests/audio/filesys/FsFixture.h"

namespace fs_test {
namespace {

// The count includes the entries "." and ".." and the descriptor that opendir itself uses, so only
// the difference between two calls means anything. It is 0 when the folder cannot be read.
int OpenDescriptors() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d)) ++n;
        ::closedir(d);
    }
    return n;
}

// lstat does not follow links, so a link to a folder is not taken for a folder.
bool IsDirectory(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
// True for a dangling link too, since lstat looks at the link itself. A link left behind by a
// removal is therefore noticed.
bool ExistsOnDisk(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

using FsDriver = FsTest;

// The rows share one folder and run in order. "existing" must keep its old text through the
// refused opens, so the row that does truncate it comes after them; "missing" must still be absent
// after its second attempt.
TEST_F(FsDriver, OpenFlagsAndWhatTheHandlerIsTold) {
    manager->SetErrorHandler(&HandlerLog::Record);
    ASSERT_TRUE(Write("existing", "old"));
    struct Case {
        const char* name;
        unsigned flags;
        bool opens;
        // 2 and 13 are the Linux values of ENOENT and EACCES.
        int told;              // the errno the handler hears, 0 for none
        const char* contents;  // afterwards, or null when absent
    } cases[] = {
        {"existing", 0, true, 0, "old"},
        {"missing", 0, false, ENOENT, nullptr},
        {"missing", fs::kOpenWrite | fs::kOpenTruncateExisting, false, 2, nullptr},
        {"existing", fs::kOpenTruncateExisting, false, 13, "old"},  // truncating needs write access
        {"existing", fs::kOpenCreateAlways, false, 13, "old"},
        {"existing", fs::kOpenWrite | fs::kOpenCreateNew, false, EEXIST, "old"},
        {"existing", fs::kOpenCreateNew, false, EEXIST, "old"},
        {"created", fs::kOpenWrite | fs::kOpenCreateAlways, true, 0, ""},
        {"new", fs::kOpenWrite | fs::kOpenCreateNew, true, 0, ""},
        {"existing", fs::kOpenWrite | fs::kOpenTruncateExisting, true, 0, ""},
        {"no/folder", fs::kOpenWrite | fs::kOpenCreateAlways, false, ENOENT, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " flags " + std::to_string(c.flags));
        // Each row judges only its own open: one report when it fails, none when it succeeds.
        HandlerLog::Instance().Clear();
        fs::Handle** none = nullptr;
        // Calls the driver directly on the test's thread, with no device or queue between.
        void* file = fs::gDeviceDriverImpl.Open(Path(c.name).c_str(), c.flags, none);
        EXPECT_EQ(file != nullptr, c.opens);
        if (file) fs::gDeviceDriverImpl.Close(file);
        const auto calls = HandlerLog::Instance().Calls();
        if (c.told) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].error, c.told);
            EXPECT_EQ(calls[0].operation, fs::kErrorOpOpen);
            EXPECT_EQ(calls[0].path, Path(c.name));
        } else {
            EXPECT_TRUE(calls.empty());
        }
        if (c.contents)
            EXPECT_EQ(folder.Read(c.name), c.contents);
        else
            EXPECT_FALSE(ExistsOnDisk(Path(c.name)));
    }
}

TEST_F(FsDriver, SeeksMoveOnlyWhenTheyMustAndAFailedOneKeepsThePosition) {
    ASSERT_TRUE(Write("f", "0123456789"));
    manager->SetErrorHandler(&HandlerLog::Record);
    Recorder recorder;
    manager->SetEventProfiler(&recorder, nullptr);
    void* file = fs::gDeviceDriverImpl.Open(Path("f").c_str(), 0, nullptr);
    ASSERT_NE(file, nullptr);
    // The file stands at 0 after the open, so this seek is answered from the stored position. The
    // next one, to 4, is the first that needs the system.
    EXPECT_EQ(fs::gDeviceDriverImpl.Seek(file, 0, 0, nullptr, nullptr), 0u);
    EXPECT_TRUE(recorder.Of(fs::kEventPosixSeek).empty()) << "no system call for the stored position";
    EXPECT_EQ(fs::gDeviceDriverImpl.Seek(file, 4, 0, nullptr, nullptr), 4u);
    EXPECT_EQ(recorder.Of(fs::kEventPosixSeek).size(), 1u);
    // The offset is the largest 64-bit value, which no file can reach. The failed seek returns 4,
    // where the file still stands, and the handler hears of it once.
    EXPECT_EQ(fs::gDeviceDriverImpl.Seek(file, ~uint64_t(0), 0, nullptr, nullptr), 4u) << "the real position";
    ASSERT_EQ(HandlerLog::Instance().Calls().size(), 1u);
    EXPECT_EQ(HandlerLog::Instance().Calls()[0].operation, fs::kErrorOpSeek);
    char buffer[8] = {};
    // Three bytes from offset 4 are "456". The buffer was zeroed, so the text is terminated for
    // the comparison.
    EXPECT_EQ(fs::gDeviceDriverImpl.Read(file, buffer, 3, nullptr, nullptr), 3u);
    EXPECT_STREQ(buffer, "456") << "the read carries on where the file really stands";
    char name[8];
    EXPECT_FALSE(fs::gDeviceDriverImpl.GetNameFromHandle(file, name, sizeof(name))) << "never a cut name";
    char fullName[256];
    EXPECT_TRUE(fs::gDeviceDriverImpl.GetNameFromHandle(file, fullName, sizeof(fullName)));
    EXPECT_EQ(std::string(fullName), Path("f"));
    fs::gDeviceDriverImpl.Close(file);

    void* rw = fs::gDeviceDriverImpl.Open(Path("f").c_str(), fs::kOpenWrite, nullptr);
    ASSERT_NE(rw, nullptr);
    // Offset 8 lies beyond the five bytes that the resize keeps, so the shrink happens with the
    // position past the new end.
    fs::gDeviceDriverImpl.Seek(rw, 8, 0, nullptr, nullptr);
    EXPECT_TRUE(fs::gDeviceDriverImpl.Resize(rw, 5));
    EXPECT_EQ(fs::gDeviceDriverImpl.GetSize(rw), 5u);
    EXPECT_EQ(fs::gDeviceDriverImpl.Seek(rw, 5, 0, nullptr, nullptr), 5u) << "a shrink moves the position to the end";
    fs::gDeviceDriverImpl.Close(rw);
    manager->SetEventProfiler(nullptr, nullptr);
}

TEST_F(FsDriver, SearchesMatchWithoutCaseAndLeaveNothingOpen) {
    ASSERT_TRUE(Write("dir/a.snr", "a"));
    ASSERT_TRUE(Write("dir/B.SNR", "bb"));
    ASSERT_TRUE(Write("dir/c.wav", "c"));
    fs::DeviceDriver::FindData data;
    // A set, because a directory returns its entries in no particular order.
    std::set<std::string> found;
    void* search = fs::gDeviceDriverImpl.FindBegin(Path("dir/*.SNR").c_str(), &data);
    ASSERT_NE(search, nullptr);
    // FindBegin already delivers the first match, so the name is taken before FindNext is asked
    // for another.
    do found.insert(data.name);
    while (fs::gDeviceDriverImpl.FindNext(search, &data));
    EXPECT_TRUE(fs::gDeviceDriverImpl.FindEnd(search));
    EXPECT_EQ(found, (std::set<std::string>{"a.snr", "B.SNR"}));

    // Three searches that return null: no match, no such folder, and no place for the result. The
    // caller then has nothing to hand to FindEnd, so whatever the search opened on the way has to
    // be closed by FindBegin itself.
    const int before = OpenDescriptors();
    EXPECT_EQ(fs::gDeviceDriverImpl.FindBegin(Path("dir/*.mp3").c_str(), &data), nullptr);
    EXPECT_EQ(fs::gDeviceDriverImpl.FindBegin(Path("nodir/*").c_str(), &data), nullptr);
    EXPECT_EQ(fs::gDeviceDriverImpl.FindBegin(Path("dir/*").c_str(), nullptr), nullptr);
    EXPECT_EQ(OpenDescriptors(), before);
}

using FsHandle = FsTest;

TEST_F(FsHandle, RelativeNamesFollowTheSearchPath) {
    ASSERT_TRUE(Write("B/only-b", "b"));
    ASSERT_TRUE(Write("A/both", "a"));
    ASSERT_TRUE(Write("B/both", "b"));
    // The locations are separated by a semicolon and tried from left to right. "both" exists under
    // A and B, so A wins; "only-b" is found after A has failed.
    manager->SetSearchPath((Path("A") + ";" + Path("B")).c_str());
    struct Case {
        const char* name;
        std::string opened;
    } cases[] = {
        {"only-b", Path("B/only-b")},
        {"both", Path("A/both")},
        {"./both", Path("A/both")},
        {"none", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::Handle h(c.name, 0, manager->GetNullDevice());
        EXPECT_EQ(h.IsOpen(), !c.opened.empty());
        // For "none" the closed handle is the expected result, and there is no name to ask it for.
        if (!h.IsOpen()) continue;
        char name[256];
        ASSERT_TRUE(fs::GetNameFromHandle(&h, name, sizeof(name)));
        EXPECT_EQ(std::string(name), c.opened);
        EXPECT_STREQ(h.GetDeviceName(), "/");
    }
    // An absolute path goes to its own device and needs no search, and its device name is empty
    // where the searched handles above report "/".
    fs::Handle direct(Path("A/both").c_str(), 0, fs::Device::GetInstance(Path("A/both").c_str(), nullptr));
    ASSERT_TRUE(direct.IsOpen());
    EXPECT_STREQ(direct.GetDeviceName(), "");

    EXPECT_TRUE(fs::Exists("only-b"));
    EXPECT_FALSE(fs::Exists("none"));
    EXPECT_EQ(fs::GetSize("both"), 1u);
    // Preset to 99, so the 0 expected below shows that the call really wrote the location.
    uint64_t location = 99, size = 0;
    EXPECT_TRUE(fs::GetLocationAndSize("only-b", &location, &size));
    EXPECT_EQ(location, 0u);
    EXPECT_EQ(size, 1u);
    EXPECT_FALSE(fs::GetLocationAndSize("none", &location, &size));

    // A location and a name that together do not fit 255 characters open nothing, never a shortened path.
    const std::string longName(250, 'x');
    ASSERT_TRUE(Write(longName.substr(0, 200), "shortened"));
    manager->SetSearchPath(folder.path().c_str());
    EXPECT_FALSE(fs::Exists(longName.c_str()));
}

using FsDir = FsTest;

TEST_F(FsDir, ListingsAlongTheSearchPath) {
    ASSERT_TRUE(Write("second/sounds/a.snr", "a"));
    ASSERT_TRUE(Write("second/sounds/B.SNR", "b"));
    ASSERT_TRUE(Write("second/sounds/c.txt", "c"));
    ASSERT_TRUE(Write("first/other", "o"));
    // The first location exists but has no "sounds", so the lookup has to go on to the second
    // instead of stopping there.
    manager->SetSearchPath((Path("first") + ";" + Path("second")).c_str());
    EXPECT_TRUE(fs::DirectoryExists("sounds")) << "under the second location only";
    EXPECT_FALSE(fs::DirectoryExists("nowhere"));

    std::set<std::string> names;
    // The entry stands on its first match once constructed, and GetNextFile makes it invalid after
    // the last. The pattern ignores case, so "B.SNR" is listed and "c.txt" is not.
    for (fs::DirectoryEntry e("sounds", "*.snr"); e.IsValid(); e.GetNextFile()) {
        names.insert(e.GetName());
        char path[512];
        // The path names the location where the folder was found, "second", not merely the
        // relative name that was asked for.
        EXPECT_EQ(std::string(e.GetPath(path)), Path("second/sounds/") + e.GetName());
    }
    EXPECT_EQ(names, (std::set<std::string>{"a.snr", "B.SNR"}));

    std::set<std::string> all;
    // Without a pattern everything is listed, "." and ".." included, so a caller that walks down a
    // tree has to skip those two.
    for (fs::DirectoryEntry e(Path("second").c_str(), nullptr); e.IsValid(); e.GetNextFile()) {
        all.insert(e.GetName());
        EXPECT_EQ((e.GetFlags() & fs::DeviceDriver::FindData::kDirectory) != 0,
                  e.GetName()[0] == '.' || e.GetName() == std::string("sounds"));
    }
    EXPECT_EQ(all, (std::set<std::string>{".", "..", "sounds"}));
    // A default entry is invalid from the start, and its getters answer null and 0 instead of
    // failing.
    fs::DirectoryEntry none;
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.GetName(), nullptr);
    EXPECT_EQ(none.GetFlags(), 0u);

    // A search text beyond 255 characters lists nothing rather than another folder.
    EXPECT_FALSE(fs::DirectoryEntry(Path("second/" + std::string(240, 'd')).c_str(), "*").IsValid());
}

TEST_F(FsDir, CreateWithParentsAndRemoveWithContents) {
    // The relative names below depend on this working directory.
    ASSERT_TRUE(manager->SetCWD(folder.path().c_str()));
    ASSERT_EQ(::mkdir(Path("a").c_str(), 0755), 0);
    // "a" already exists, so the call has to accept it and create only "b" and "c" below it.
    EXPECT_TRUE(fs::CreateDirectory("a/b/c", fs::kCreateParents));
    EXPECT_TRUE(IsDirectory(Path("a/b/c")));
    EXPECT_FALSE(fs::CreateDirectory("x/y", 0)) << "without parents";
    EXPECT_TRUE(fs::CreateDirectory(Path("a").c_str(), 0)) << "an existing directory";

    ASSERT_TRUE(Write("a/b/c/file", "f"));
    ASSERT_TRUE(Write("a/top", "t"));
    EXPECT_FALSE(fs::RemoveDirectory(Path("a").c_str(), 0)) << "not empty";
    EXPECT_FALSE(fs::RemoveDirectory(Path("a").c_str(), fs::kRemoveContents)) << "a file stops it";
    // The refused removal must not have started: both the file three folders down and the one at
    // the top are still there.
    EXPECT_TRUE(ExistsOnDisk(Path("a/b/c/file")));
    EXPECT_TRUE(ExistsOnDisk(Path("a/top")));
    EXPECT_TRUE(fs::RemoveDirectory(Path("a").c_str(), fs::kRemoveContents | fs::kRemoveFiles));
    EXPECT_FALSE(ExistsOnDisk(Path("a")));

    ASSERT_TRUE(Write("gone", "g"));
    EXPECT_TRUE(fs::Delete("gone")) << "relative to the working directory";
    // The second call finds the file gone, and deleting a missing file reports failure.
    EXPECT_FALSE(fs::Delete("gone"));
}

TEST_F(FsDir, ARecursiveRemovalUnlinksLinksAndNeverFollowsThem) {
    ASSERT_TRUE(Write("outside/keep", "k"));
    ASSERT_TRUE(Write("tree/sub/file", "f"));
    // Three kinds of link: to a folder, to a file and to nothing. A removal that followed the
    // first would empty "outside", and one that looked up the target of the last would find none.
    ASSERT_EQ(::symlink(Path("outside").c_str(), Path("tree/sub/link").c_str()), 0);
    ASSERT_EQ(::symlink(Path("outside/keep").c_str(), Path("tree/filelink").c_str()), 0);
    ASSERT_EQ(::symlink(Path("nowhere").c_str(), Path("tree/dangling").c_str()), 0);
    // kRemoveContents alone covers folders only, so a link stops it just as a file does, even a
    // link that points to a folder.
    EXPECT_FALSE(fs::RemoveDirectory(Path("tree").c_str(), fs::kRemoveContents)) << "links count as files";
    EXPECT_TRUE(fs::RemoveDirectory(Path("tree").c_str(), fs::kRemoveContents | fs::kRemoveFiles));
    EXPECT_FALSE(ExistsOnDisk(Path("tree")));
    // The file is the target of one link and lies inside the target of another, so its survival
    // shows that neither was followed.
    EXPECT_EQ(folder.Read("outside/keep"), "k");
    EXPECT_TRUE(IsDirectory(Path("outside")));
}

}  // namespace
}  // namespace fs_test
