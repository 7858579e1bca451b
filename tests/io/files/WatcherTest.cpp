/*
 * Runs a directory watcher against real temporary folders and checks which changes reach its
 * callback, with which flags and how often. Most tests follow one path: fill a folder, start the
 * watcher so that it takes a snapshot, change the disk, poll, then read what the recorder
 * collected. The order matters, since files made before the start count as known and those made
 * after it count as changes. The remaining tests cover entry hashing, the allocator behind the
 * tree, and the threaded mode, where a background thread replaces the explicit polls.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "io/files/FileChangeNotification.h"
#include "tests/io/common/TestSupport.h"

using namespace Qel::IO;
using qvtest::TempDir;
using qvtest::U16;
using qvtest::U8;

namespace {

// Keys are folder and name joined with no separator, so a match with the expected path also proves
// that the watcher passes its folder with a trailing slash. The lock is needed because reports can
// come from a watcher thread or from two polling threads.
struct Recorder {
    std::mutex mutex;
    std::map<std::string, int> changes;  // path -> flags of the last report
    int reports = 0;
    static void Callback(FileChangeNotification*, const char16_t* dir, const char16_t* name, int flags, void* ctx) {
        auto* r = static_cast<Recorder*>(ctx);
        std::lock_guard<std::mutex> lock(r->mutex);
        r->changes[U8(dir) + U8(name)] = flags;
        // Counts calls, not paths: a change reported twice leaves the map's size alone but raises
        // this number.
        ++r->reports;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex);
        changes.clear();
        reports = 0;
    }
};

// Sets access and modification time alike, in whole seconds, so a test decides whether a file
// looks modified instead of depending on the clock.
void SetTimes(const std::string& path, time_t t) {
    struct utimbuf times = {t, t};
    utime(path.c_str(), &times);
}

TEST(FileChangeNotification, ReportsAddedRemovedAndChangedFiles) {
    TempDir dir;
    std::string sub = dir / "sub";
    mkdir(sub.c_str(), 0755);
    mkdir((dir / "sub2").c_str(), 0755);
    qvtest::WriteFile(dir / "a.txt", "a");
    qvtest::WriteFile(sub + "/deep.txt", "d");
    SetTimes(dir / "a.txt", 1000);
    SetTimes(sub + "/deep.txt", 1000);

    Recorder rec;
    FileChangeNotification watcher;
    EXPECT_TRUE(watcher.SetWatchedDirectory((dir.path() + "/").c_str()));
    // These flags leave out threading, which is on by default, so changes are looked for just when
    // the test calls Poll.
    EXPECT_TRUE(watcher.SetOptionFlags(FileChangeNotification::kWatchSubdirectories));
    watcher.SetNotificationCallback(Recorder::Callback, &rec);
    ASSERT_TRUE(watcher.Start());
    // A started watcher refuses new settings; the polls below still rely on the folder and flags
    // given before Start.
    EXPECT_FALSE(watcher.SetOptionFlags(0));
    EXPECT_FALSE(watcher.SetChangeTypeFlags(1));
    EXPECT_FALSE(watcher.SetWatchedDirectory(u"/elsewhere"));

    watcher.Poll(100000);
    EXPECT_EQ(rec.reports, 0);  // nothing changed since the tree was built

    qvtest::WriteFile(dir / "new.txt", "n");
    qvtest::WriteFile(sub + "/deep.txt", "longer");
    // Rewriting the file stamped it with the current time. Putting 1000 back leaves the length, 1
    // byte grown to 6, as the sole difference, hence the size flag alone.
    SetTimes(sub + "/deep.txt", 1000);
    unlink((dir / "a.txt").c_str());
    mkdir((dir / "later").c_str(), 0755);
    qvtest::WriteFile(dir / "later/x.txt", "x");
    watcher.Poll(100000);
    EXPECT_EQ(rec.changes[dir / "new.txt"], FileChangeNotification::kChangeFileName);
    EXPECT_EQ(rec.changes[dir / "a.txt"], FileChangeNotification::kChangeFileName);
    EXPECT_EQ(rec.changes[sub + "/deep.txt"], FileChangeNotification::kChangeSize);
    EXPECT_EQ(rec.changes.count(dir / "later/x.txt"), 0u);  // a directory made after Start is not watched
    // new.txt, a.txt and deep.txt make three; neither the new folder nor the file in it adds a
    // report.
    EXPECT_EQ(rec.reports, 3);

    rec.Clear();
    watcher.Poll(100000);
    EXPECT_EQ(rec.reports, 0);  // each change is reported once

    // The length stays at 6 bytes, so the time is all that differs in this pass.
    SetTimes(sub + "/deep.txt", 2000);
    watcher.Poll(100000);
    // The flags are kept once set: the size change of before is reported again with the time.
    EXPECT_EQ(rec.changes[sub + "/deep.txt"],
              FileChangeNotification::kChangeSize | FileChangeNotification::kChangeModifiedTime);
    EXPECT_TRUE(watcher.Stop());
    EXPECT_FALSE(watcher.GetIsStarted());
}

TEST(FileChangeNotification, PathsMissingDirectoriesAndConcurrentPolls) {
    TempDir dir;
    FileChangeNotification missing;
    missing.SetWatchedDirectory((dir / "none").c_str());
    EXPECT_FALSE(missing.Start());
    EXPECT_FALSE(missing.GetIsStarted());

    mkdir((dir / "s1").c_str(), 0755);
    mkdir((dir / "s1/s2").c_str(), 0755);
    qvtest::WriteFile(dir / "s1/s2/f.bin", "f");
    symlink(dir.path().c_str(), (dir / "s1/loop").c_str());  // a link back up is not entered
    FileChangeNotification watcher;
    watcher.SetWatchedDirectory(dir.path().c_str());
    watcher.SetOptionFlags(FileChangeNotification::kWatchSubdirectories);
    ASSERT_TRUE(watcher.Start());

    // The tree is reached through a member pointer: the watcher is not a Probe, so it cannot be cast to one.
    struct Probe : FileChangeNotification {
        // Naming the member through the derived class satisfies access control, yet the resulting
        // pointer has the declaring class's type, so it can be applied to a plain watcher.
        static constexpr auto Root() { return &Probe::mRoot; }
    };
    auto& root = watcher.*Probe::Root();
    const FileChangeNotification::FSEntry* s1 = nullptr;
    // The raw pointers taken from here on stay valid because the tree owns the entries and no poll
    // runs until they have been used.
    for (auto& c : root.mChildren)
        if (U8(c->msName.c_str()) == "s1") s1 = c;
    ASSERT_NE(s1, nullptr);
    const FileChangeNotification::FSEntry* file = nullptr;
    for (auto& c : s1->mChildren)
        if (U8(c->msName.c_str()) == "s2")
            for (auto& f : c->mChildren) file = f;
    ASSERT_NE(file, nullptr);
    char16_t path[1024];
    watcher.GetEntryPath(file, path, 1024);
    EXPECT_EQ(U8(path), dir / "s1/s2/f.bin");
    watcher.GetEntryPath(s1, path, 1024);
    // A folder's path ends in a slash, a file's does not.
    EXPECT_EQ(U8(path), dir / "s1/");

    Recorder rec;
    watcher.SetNotificationCallback(Recorder::Callback, &rec);
    for (int i = 0; i < 20; ++i) qvtest::WriteFile(dir / ("s1/s2/n" + std::to_string(i)), "x");
    // Both threads poll the same watcher with small budgets, so a pass may be spread over several
    // calls from either thread.
    std::thread other([&] {
        for (int i = 0; i < 50; ++i) watcher.Poll(1000);
    });
    for (int i = 0; i < 50; ++i) watcher.Poll(1000);
    other.join();
    EXPECT_EQ(rec.changes.size(), 20u);  // one poll at a time: each new file reported once
    EXPECT_EQ(rec.reports, 20);
}

TEST(FileChangeNotification, EntriesHashByNameAndMatchByParentAndName) {
    using Entry = FileChangeNotification::FSEntry;
    Entry root, other, a1, a2, b;
    a1.msName = u"a";
    a2.msName = u"a";
    b.msName = u"A";
    a1.mpParent = a2.mpParent = b.mpParent = &root;
    for (Entry* e : {&a1, &a2, &b}) e->AddRef();  // the test's own reference: the handles never free them
    Qel::QelIOAutoRefCount<Entry> ra1(&a1), ra2(&a2), rb(&b);
    FileChangeNotification::FSEntryHashCompare compare;
    // For one unit FNV-1 is the offset basis times the prime, then an xor: 0x811C9DC5 * 0x01000193
    // gives 0x050C5D1F in 32 bits, and xor 0x61 gives 0x050C5D7E.
    EXPECT_EQ(compare(ra1), 0x050C5D7Eu);  // FNV-1 of "a"
    EXPECT_TRUE(compare(ra1, ra2));
    EXPECT_FALSE(compare(ra1, rb));  // case counts
    a2.mpParent = &other;
    EXPECT_FALSE(compare(ra1, ra2));  // the same name in another folder
}

// Polls that run out of time part-way through a folder resume there; the children compared in the earlier polls
// of the pass are not new when the pass ends.
TEST(FileChangeNotification, ResumedPollsReportNothingForUnchangedFiles) {
    TempDir dir;
    for (const char* name : {"a", "b", "c"}) qvtest::WriteFile(dir / name, name);
    Recorder rec;
    FileChangeNotification watcher;
    watcher.SetWatchedDirectory(dir.path().c_str());
    watcher.SetOptionFlags(0);
    watcher.SetNotificationCallback(Recorder::Callback, &rec);
    ASSERT_TRUE(watcher.Start());
    // A zero budget must still advance by one file, otherwise a pass would never end.
    for (int i = 0; i < 3; ++i) watcher.Poll(0);  // one file per poll
    watcher.Poll(100000);
    watcher.Poll(100000);
    EXPECT_EQ(rec.reports, 0);

    qvtest::WriteFile(dir / "d", "d");
    // Four files need four polls. Directory order is not fixed, so the new file may come up at any
    // of them, but must be reported once.
    for (int i = 0; i < 4; ++i) watcher.Poll(0);
    EXPECT_EQ(rec.reports, 1);
    EXPECT_EQ(rec.changes[dir / "d"], FileChangeNotification::kChangeFileName);
}

// Every block of the tree comes from the watcher's allocator, names longer than their 31 units in place too, and
// goes back to it.
class TaggingAllocator : public Qel::Allocator::ICoreAllocator {
public:
    // Holds each outstanding block with its tag, while the counts below never go down and so still
    // show blocks already freed.
    std::map<void*, std::string> live;
    std::map<std::string, int> made;
    void* Alloc(size_t size, const char* name, unsigned) override {
        // aligned_alloc wants a size that is a multiple of the alignment, so 40 bytes become 48.
        void* p = aligned_alloc(16, (size + 15) & ~size_t(15));
        live[p] = name ? name : "";
        ++made[live[p]];
        return p;
    }
    void* Alloc(size_t size, const char* n, unsigned f, unsigned, unsigned) override { return Alloc(size, n, f); }
    void Free(void* p, size_t) override {
        // Erasing nothing means a foreign block or one freed twice.
        EXPECT_EQ(live.erase(p), 1u) << "a block this allocator did not make";
        free(p);
    }
};

TEST(FileChangeNotification, TheTreeTakesAllItsMemoryFromTheWatchersAllocator) {
    TempDir dir;
    const std::string longName(40, 'n');
    qvtest::WriteFile(dir / longName, "x");
    TaggingAllocator allocator;
    {
        // The inner scope destroys the watcher before the leak check, while the allocator it frees
        // into is still alive.
        Recorder rec;
        FileChangeNotification watcher(&allocator);
        watcher.SetWatchedDirectory(dir.path().c_str());
        watcher.SetOptionFlags(0);
        watcher.SetNotificationCallback(Recorder::Callback, &rec);
        ASSERT_TRUE(watcher.Start());
        // The one entry is the file; the watched folder itself takes no block with this tag.
        EXPECT_EQ(allocator.made["QelIO/QelFileChangeNotification/FSEntry"], 1);
        EXPECT_GE(allocator.made["QelIO/PathString"], 1);  // the 40-unit name
        qvtest::WriteFile(dir / (longName + "2"), "y");
        watcher.Poll(100000);
        EXPECT_EQ(rec.reports, 1);
        EXPECT_EQ(rec.changes[dir / (longName + "2")], FileChangeNotification::kChangeFileName);
    }
    EXPECT_TRUE(allocator.live.empty());
}

TEST(FileChangeNotification, ThreadedWatcherStopsPromptly) {
    TempDir dir;
    // Declared before the watcher so that it is destroyed after it: the thread may call back with
    // this pointer until it stops.
    Recorder rec;
    FileChangeNotification watcher;
    watcher.Init();
    watcher.SetWatchedDirectory(dir.path().c_str());
    watcher.SetNotificationCallback(Recorder::Callback, &rec);
    ASSERT_TRUE(watcher.Start());  // threaded by default
    qvtest::WriteFile(dir / "t.txt", "t");
    // Bounds the wait: if no report comes, the lookup below yields 0 and the test fails instead of
    // hanging.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard<std::mutex> lock(rec.mutex);
            if (rec.reports) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    {
        std::lock_guard<std::mutex> lock(rec.mutex);
        EXPECT_EQ(rec.changes[dir / "t.txt"], FileChangeNotification::kChangeFileName);
    }
    auto t0 = std::chrono::steady_clock::now();
    // Called without Stop first, so it must end the running thread itself, and within 1.5 seconds.
    EXPECT_TRUE(watcher.Shutdown());
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1500));
    EXPECT_FALSE(watcher.GetIsStarted());
}

}  // namespace
