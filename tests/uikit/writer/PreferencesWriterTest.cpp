// The store's writer thread: snapshots, coalescing, failures and the synchronous write beside it.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "tests/uikit/foundation/PrefsTestDir.h"

using namespace prefs_test;

namespace {

// Keeps the writer thread busy on demand: the ".new" file is a FIFO, so the writer's write blocks until the test
// reads it; flushing a FIFO then fails, so that write fails and the writer removes the FIFO.
class StalledWriter {
public:
    StalledWriter() {
        EXPECT_EQ(std::system("mkdir -p data"), 0);
        EXPECT_EQ(mkfifo("data/PrefCurApp.bin.new", 0644), 0);
        m_fd = open("data/PrefCurApp.bin.new", O_RDONLY | O_NONBLOCK);
        EXPECT_GE(m_fd, 0);
    }
    ~StalledWriter() {
        if (m_fd >= 0) close(m_fd);
    }
    // True once the writer has begun writing a snapshot (its first byte arrived).
    bool waitForStart() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            unsigned char c;
            if (read(m_fd, &c, 1) == 1) {
                m_bytes.push_back(c);
                return true;
            }
            usleep(500);
        }
        return false;
    }
    // Everything the writer wrote, up to its close.
    std::vector<unsigned char> drain() {
        fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
        unsigned char chunk[65536];
        for (;;) {
            ssize_t n = read(m_fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            m_bytes.insert(m_bytes.end(), chunk, chunk + n);
        }
        close(m_fd);
        m_fd = -1;
        return m_bytes;
    }

private:
    int m_fd = -1;
    std::vector<unsigned char> m_bytes;
};

// 50 values of 2000 bytes: more than a FIFO holds, so a stalled writer stays inside its write.
void fill(const std::string& tag) {
    for (int k = 0; k < 50; ++k) setData("slot" + std::to_string(k), std::string(2000, char('a' + k % 26)) + tag);
}

void expectFilled(const std::string& tag) {
    for (int k = 0; k < 50; ++k)
        EXPECT_EQ(get("slot" + std::to_string(k)), std::string(2000, char('a' + k % 26)) + tag) << k;
}

}  // namespace

using PreferencesWriter = PrefsTestDir;

TEST_F(PreferencesWriter, BackgroundWriteIsTheWholeStoreAndShutdownWaitsForIt) {
    CPreferencesHolder* store = preferences();
    fill("1");
    setData("counter", "1");
    const auto expected = image();
    EXPECT_TRUE(store->dirty());
    EXPECT_TRUE(store->synchronizeInBackground());
    EXPECT_TRUE(store->waitForWriter());
    EXPECT_FALSE(store->dirty());
    EXPECT_EQ(store->backgroundWrites(), 1u);
    EXPECT_EQ(fileBytes(), expected);
    // The same store written on the calling thread gives the same bytes.
    ASSERT_TRUE(store->synchronize());
    EXPECT_EQ(fileBytes(), expected);

    setData("counter", "2");
    EXPECT_TRUE(store->dirty());
    EXPECT_TRUE(store->synchronizeInBackground());
    restart();  // no wait of our own: dropping the store waits for the writer
    EXPECT_EQ(get("counter"), "2");
    expectFilled("1");
    EXPECT_FALSE(preferences()->dirty());
}

TEST_F(PreferencesWriter, TheWriterWritesItsSnapshotWhileTheStoreChanges) {
    StalledWriter stalled;
    CPreferencesHolder* store = preferences();
    fill("1");
    const auto snapshot = image();
    ASSERT_TRUE(store->synchronizeInBackground());
    ASSERT_TRUE(stalled.waitForStart());
    // Every value changes, some go, one is new, while the writer is in the middle of its file.
    fill("2");
    for (int k = 0; k < 50; k += 7) erase("slot" + std::to_string(k));
    setData("late", "x");
    EXPECT_EQ(stalled.drain(), snapshot);
    EXPECT_FALSE(store->waitForWriter());  // a FIFO cannot be flushed: that write failed
    EXPECT_EQ(access("data/PrefCurApp.bin", F_OK), -1);
    EXPECT_EQ(access("data/PrefCurApp.bin.new", F_OK), -1);
    EXPECT_TRUE(store->dirty());
    ASSERT_TRUE(store->synchronize());
    restart();
    EXPECT_EQ(get("late"), "x");
    EXPECT_EQ(get("slot7"), "absent");
    EXPECT_EQ(get("slot1"), std::string(2000, 'b') + "2");
}

TEST_F(PreferencesWriter, ANewerSnapshotReplacesOneTheWriterHasNotStarted) {
    StalledWriter stalled;
    CPreferencesHolder* store = preferences();
    fill("0");
    setData("counter", "1");
    const auto first = image();
    ASSERT_TRUE(store->synchronizeInBackground());
    ASSERT_TRUE(stalled.waitForStart());
    setData("counter", "2");
    EXPECT_TRUE(store->synchronizeInBackground());
    setData("counter", "3");
    const auto third = image();
    EXPECT_TRUE(store->synchronizeInBackground());
    EXPECT_EQ(stalled.drain(), first);
    // The FIFO is gone after the failed first write: the third snapshot goes to a plain file.
    EXPECT_TRUE(store->waitForWriter());
    EXPECT_EQ(store->backgroundWrites(), 2u);
    EXPECT_EQ(fileBytes(), third);
    EXPECT_FALSE(store->dirty());
}

TEST_F(PreferencesWriter, SynchroniseDropsAPendingSnapshotAndWaitsForTheRunningOne) {
    StalledWriter stalled;
    CPreferencesHolder* store = preferences();
    fill("0");
    setData("counter", "1");
    ASSERT_TRUE(store->synchronizeInBackground());
    ASSERT_TRUE(stalled.waitForStart());
    setData("counter", "2");
    ASSERT_TRUE(store->synchronizeInBackground());
    setData("counter", "3");
    std::thread reader([&stalled] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        stalled.drain();
    });
    // Returns only after the running write has ended; the pending one is never written.
    EXPECT_TRUE(store->synchronize());
    reader.join();
    EXPECT_EQ(store->backgroundWrites(), 1u);
    EXPECT_FALSE(store->dirty());
    EXPECT_TRUE(store->waitForWriter());  // the file holds everything the failed write held
    restart();
    EXPECT_EQ(get("counter"), "3");
    expectFilled("0");
}

TEST_F(PreferencesWriter, AFailedBackgroundWriteKeepsTheOldFileAndALaterWriteStoresIt) {
    for (bool recoverInBackground : {false, true}) {
        SCOPED_TRACE(recoverInBackground ? "recovered by a background write" : "recovered by synchronise");
        restart();
        ASSERT_EQ(std::system("rm -rf data"), 0);
        CPreferencesHolder* store = preferences();
        setData("a", "old");
        ASSERT_TRUE(store->synchronize());
        const auto before = fileBytes();
        // A folder in the way of the new file.
        ASSERT_EQ(mkdir("data/PrefCurApp.bin.new", 0755), 0);
        ASSERT_EQ(mkdir("data/PrefCurApp.bin.new/x", 0755), 0);
        setData("a", "new");
        EXPECT_TRUE(store->synchronizeInBackground());  // queued; the failure is not known yet
        EXPECT_FALSE(store->waitForWriter());
        EXPECT_EQ(fileBytes(), before);
        EXPECT_TRUE(store->dirty());
        EXPECT_EQ(get("a"), "new");
        setData("a", "newer");
        EXPECT_FALSE(store->synchronizeInBackground());  // reports the failure it has seen
        EXPECT_FALSE(store->waitForWriter());
        EXPECT_EQ(fileBytes(), before);
        ASSERT_EQ(std::system("rm -rf data/PrefCurApp.bin.new"), 0);
        if (recoverInBackground) {
            EXPECT_FALSE(store->synchronizeInBackground());
            EXPECT_TRUE(store->waitForWriter());
        } else {
            EXPECT_TRUE(store->synchronize());
            EXPECT_TRUE(store->waitForWriter());
        }
        EXPECT_FALSE(store->dirty());
        restart();
        EXPECT_EQ(get("a"), "newer");
    }
}
