/*
 * Drives the preferences store through its CF calls and compares the file it leaves, byte for
 * byte, with records built by hand. The usual path is to set values, synchronise, look at the
 * file, then call restart() so that the next read comes from the disk and not from memory. Damage
 * tests write the file themselves, after restart() and before the first read. Tests with an
 * unreadable file, a full disk or a killed process check that a refused write leaves the old file
 * whole and keeps the new values for a later try. The last two tests cover reference counts and
 * the clock.
 */
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstring>
#include <random>

#include "tests/support/LogCapture.h"
#include "tests/uikit/foundation/PrefsTestDir.h"

namespace {

CFStringRef key(const char* k) {
    return CFStringCreateWithCString(nullptr, k, 0);
}

// The CFData borrows the bytes instead of copying them, and callers pass temporaries such as
// std::to_string(i). The tests therefore rely on the store not using that pointer once this call
// has returned.
void setData(const char* k, const std::string& bytes) {
    CFStringRef name = key(k);
    CFDataRef value = CFDataCreateWithBytesNoCopy(nullptr, reinterpret_cast<const unsigned char*>(bytes.data()),
                                                  long(bytes.size()), nullptr);
    CFPreferencesSetAppValueData(name, value, kCFPreferencesCurrentApplication);
    CFRelease(value);
    CFRelease(name);
}

void erase(const char* k) {
    CFStringRef name = key(k);
    // A null value removes the key; an empty value, by contrast, still reads back as "data:" until
    // the next restart.
    CFPreferencesSetAppValueData(name, nullptr, kCFPreferencesCurrentApplication);
    CFRelease(name);
}

// "absent", or the kind and bytes of the value.
std::string get(const char* k) {
    CFStringRef name = key(k);
    // The copy belongs to the caller and is released below. For an absent key it is null, which
    // both the casts and CFRelease accept. A value of some other kind would also come out as
    // "absent".
    CFTypeRef v = CFPreferencesCopyAppValue(name, kCFPreferencesCurrentApplication);
    CFRelease(name);
    std::string out = "absent";
    if (auto* d = Kestrin::dobj_cast<Kestrin::dData>(v))
        out = "data:" + std::string(static_cast<const char*>(d->bytes()), d->length());
    else if (auto* s = Kestrin::dobj_cast<Kestrin::dString>(v))
        out = "string:" + std::string(s->cString(), size_t(s->length()));
    CFRelease(v);
    return out;
}

// Builds one record as the file holds it: total length, type, key length, key, value length,
// value. The total counts the four 4-byte fields too, so "ab" with three value bytes gives 16 + 2
// + 3 = 21.
std::vector<unsigned char> record(int32_t type, const std::string& k, const std::string& v) {
    std::vector<unsigned char> r;
    auto u32 = [&r](uint32_t x) {
        // Low byte first whatever the machine's own order: 21 becomes 15 00 00 00 in hex.
        for (int i = 0; i < 4; ++i) r.push_back(uint8_t(x >> (8 * i)));
    };
    u32(uint32_t(16 + k.size() + v.size()));
    u32(uint32_t(type));
    u32(uint32_t(k.size()));
    r.insert(r.end(), k.begin(), k.end());
    u32(uint32_t(v.size()));
    r.insert(r.end(), v.begin(), v.end());
    return r;
}

std::vector<unsigned char> cat(std::initializer_list<std::vector<unsigned char>> parts) {
    std::vector<unsigned char> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

using CFPreferences = PrefsTestDir;

TEST_F(CFPreferences, WorkedExampleRecordAndSingleRecordFile) {
    EXPECT_EQ(get("ab"), "absent");
    setData("ab", std::string("\x01\x02\x03", 3));
    ASSERT_TRUE(CFPreferencesAppSynchronize(nullptr));
    // Written out by hand so that record() itself is not the only witness of the format: length
    // 0x15, type 0, key length 2, "ab", value length 3, then the value.
    const std::vector<unsigned char> expected = {0x15, 0,    0,    0, 0, 0, 0, 0, 2, 0, 0,
                                                 0,    0x61, 0x62, 3, 0, 0, 0, 1, 2, 3};
    EXPECT_EQ(fileBytes(), expected);
    restart();
    // The count 8 is five characters of "data:" plus the three value bytes.
    EXPECT_EQ(get("ab"), std::string("data:\x01\x02\x03", 8));
}

TEST_F(CFPreferences, EmptyErasedAndNumberValuesLeaveNoRecord) {
    setData("empty", "");
    setData("gone", "x");
    erase("gone");
    // An old value is put in first, so that the number call has something to remove; without it
    // "absent" would prove nothing.
    setData("num", "old");
    CFStringRef n = key("num");
    CFPreferencesSetAppValueNumber(n, nullptr, nullptr);
    CFRelease(n);
    EXPECT_EQ(get("empty"), "data:");
    EXPECT_EQ(get("gone"), "absent");
    EXPECT_EQ(get("num"), "absent");
    setData("keep", "k");
    ASSERT_TRUE(CFPreferencesAppSynchronize(nullptr));
    EXPECT_EQ(fileBytes(), record(0, "keep", "k"));
    restart();
    // An empty value lives in memory but gets no record, so it does not outlast a restart.
    EXPECT_EQ(get("empty"), "absent");
}

TEST_F(CFPreferences, StringsOrderAndReplacement) {
    std::string text = "hello";
    CFStringRef s = key("s");
    CFPreferencesSetAppValueString(s, &text, nullptr);
    CFRelease(s);
    // The keys go in against their sorted order and "a" goes in twice, so the file can match only
    // if the store sorts them and lets the later value replace the earlier one.
    setData("b\xff", "2");
    setData("b", "1");
    setData("a", "first");
    setData("a", "0");
    ASSERT_TRUE(CFPreferencesAppSynchronize(nullptr));
    // Unsigned byte order, prefix first; one record per key.
    EXPECT_EQ(fileBytes(),
              cat({record(0, "a", "0"), record(0, "b", "1"), record(0, "b\xff", "2"), record(1, "s", "hello")}));
    restart();
    EXPECT_EQ(get("s"), "string:hello");
}

TEST_F(CFPreferences, ReadingKeepsUnknownTypesDropsNoneTypeAndSurvivesDamage) {
    struct Case {
        const char* name;
        std::vector<unsigned char> file;
        std::vector<std::string> present;  // key=value read back as data
        // What the file must hold after a synchronise with no value set in between: the good
        // records, and the unknown type unchanged.
        std::vector<unsigned char> rewritten;
    };
    auto good = record(0, "a", "1");
    auto typeTwo = record(2, "n", "\x05");
    auto noneType = record(-1, "z", "q");
    auto zeroKey = record(0, "", "v");
    auto hugeKey = record(0, "k", "v");
    // Bytes 8 to 11 hold the key length. Setting the low two to 00 10 turns 1 into 0x1000, while
    // the whole record is only 18 bytes long.
    hugeKey[8] = 0x00;
    hugeKey[9] = 0x10;  // K = 4096, beyond the record
    auto sizeLie = record(0, "m", "vv");
    // The value length follows the 12 header bytes and the one-byte key, so it starts at 13. It
    // now claims 9 bytes where 2 are left.
    sizeLie[13] = 9;  // V disagrees with L
    auto cut = record(0, "c", "value");
    // The length field still says 16 + 1 + 5 = 22 but 20 bytes remain, as when a write stops
    // short.
    cut.resize(cut.size() - 2);
    std::vector<Case> cases = {
        {"unknown type kept", cat({good, typeTwo}), {"a=1"}, cat({good, typeTwo})},
        {"type -1 dropped", cat({noneType, good}), {"a=1"}, good},
        {"truncated tail", cat({good, cut}), {"a=1"}, good},
        {"key length 0 skipped", cat({zeroKey, good}), {"a=1"}, good},
        {"key beyond record skipped", cat({hugeKey, good}), {"a=1"}, good},
        {"value size lie skipped", cat({sizeLie, good}), {"a=1"}, good},
        {"length below header", cat({good, {3, 0, 0, 0, 1, 2, 3, 4}}), {"a=1"}, good},
        {"trailing bytes", cat({good, {1, 2}}), {"a=1"}, good},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The store must forget the previous case before the new file is put down, or it would
        // answer from memory.
        restart();
        writeFile(c.file);
        for (const auto& kv : c.present) EXPECT_EQ(get(kv.substr(0, 1).c_str()), "data:" + kv.substr(2));
        // The record of type 2 cannot be read as a value, although it must survive the rewrite
        // below.
        EXPECT_EQ(get("n"), "absent");
        EXPECT_EQ(get("z"), "absent");
        ASSERT_TRUE(CFPreferencesAppSynchronize(nullptr));
        EXPECT_EQ(fileBytes(), c.rewritten);
    }
}

TEST_F(CFPreferences, FailedSynchroniseKeepsTheOldFileAndTheValues) {
    setData("a", "old");
    ASSERT_TRUE(CFPreferencesAppSynchronize(nullptr));
    const auto before = fileBytes();
    // The new file cannot be created beside the old one.
    ASSERT_EQ(mkdir("data/PrefCurApp.bin.new", 0755), 0);
    // The inner folder keeps the blocking one from being empty, so neither rmdir() nor a rename
    // over it can clear the way.
    ASSERT_EQ(mkdir("data/PrefCurApp.bin.new/x", 0755), 0);
    setData("a", "new");
    EXPECT_FALSE(CFPreferencesAppSynchronize(nullptr));
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(get("a"), "data:new");
    ASSERT_EQ(std::system("rm -rf data/PrefCurApp.bin.new"), 0);
    // Nothing is set again after the failure: the value that could not be written must still be
    // waiting for this call.
    EXPECT_TRUE(CFPreferencesAppSynchronize(nullptr));
    restart();
    EXPECT_EQ(get("a"), "data:new");
}

TEST_F(CFPreferences, AFileThatCannotBeReadIsNeverWrittenOver) {
    setData("a", "kept");
    setData("b", "also kept");
    ASSERT_TRUE(CFPreferencesAppSynchronize(nullptr));
    const auto before = fileBytes();
    // Forgets the values in memory, so the child has to go to the file for "a" and "b".
    restart();
    // The file stays but the player can no longer read it; the folder stays writable, so a write would succeed
    // and replace every record with the few set since. The child runs as another user when the test runs as
    // root, whom no mode bit stops.
    ASSERT_EQ(chmod(".", 0777), 0);
    ASSERT_EQ(chmod("data", 0777), 0);
    ASSERT_EQ(chmod("data/PrefCurApp.bin", 0200), 0);
    // Two pipes keep the processes in step. The child reports whether its first synchronise was
    // refused, then waits; the parent checks the file, makes it readable and sends one byte to let
    // the child go on.
    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because after setuid() the process may no longer change it. Exit
        // codes 10, 11 and 3 tell the parent which step failed.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        setData("c", "new");
        const char refused = CFPreferencesAppSynchronize(nullptr) ? 'w' : 'r';
        char go = 0;
        if (write(toParent[1], &refused, 1) != 1 || read(toChild[0], &go, 1) != 1) _exit(11);
        // Readable again: the file is read, the value set meanwhile stays, and all three are written.
        _exit(CFPreferencesAppSynchronize(nullptr) ? 0 : 3);
    }
    char refused = 0;
    ASSERT_EQ(read(toParent[0], &refused, 1), 1);
    EXPECT_EQ(refused, 'r') << "a file that could not be read was written over";
    EXPECT_EQ(fileBytes(), before);
    // The mode must change before the byte is sent, or the child could try again while the file is
    // still unreadable.
    ASSERT_EQ(chmod("data/PrefCurApp.bin", 0666), 0);
    ASSERT_EQ(write(toChild[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);
    // The child wrote the file from its own process, so the parent's store has to start afresh to
    // see "c".
    restart();
    EXPECT_EQ(get("a"), "data:kept");
    EXPECT_EQ(get("b"), "data:also kept");
    EXPECT_EQ(get("c"), "data:new");
}

TEST_F(CFPreferences, FullDiskIsReportedAndTheOldFileStays) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    setData("a", "old");
    ASSERT_TRUE(CFPreferencesAppSynchronize(nullptr));
    const auto before = fileBytes();
    // Opening the new file's name follows the link to a device on which every write fails with
    // ENOSPC, so creation succeeds and the writing fails.
    ASSERT_EQ(symlink("/dev/full", "data/PrefCurApp.bin.new"), 0);
    setData("a", "new");
    qv_test::StartLogCapture();
    EXPECT_FALSE(CFPreferencesAppSynchronize(nullptr));
    EXPECT_NE(qv_test::TakeLogCapture().find(std::strerror(ENOSPC)), std::string::npos);
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(CFPreferences, KilledDuringSynchroniseLeavesAReadableFile) {
    // A fixed seed repeats the same list of delays in each run, though where the kill lands still
    // depends on the machine.
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        restart();
        unlink("data/PrefCurApp.bin");
        int pipeFd[2];
        ASSERT_EQ(pipe(pipeFd), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFd[0]);
            shutdown_CPreferences();
            std::string big(2000, 'x');
            for (uint32_t i = 1;; ++i) {
                // All thirty slots and the counter carry the same number i, so a file mixed from
                // two writes would show up as a mismatch.
                for (int k = 0; k < 30; ++k) setData(("slot" + std::to_string(k)).c_str(), big + std::to_string(i));
                setData("counter", std::to_string(i));
                if (!CFPreferencesAppSynchronize(nullptr)) _exit(3);
                // The number is sent only after the synchronise has succeeded, so the file on disk
                // can be ahead of the last report but not behind it.
                if (write(pipeFd[1], &i, sizeof i) != sizeof i) _exit(4);
            }
        }
        // The parent must drop its own write end; otherwise the read loop below would never see
        // the end of the pipe and would hang after the child's death.
        close(pipeFd[1]);
        // Kills after about 1 to 41 milliseconds, so that the rounds stop the child at different
        // points.
        usleep(1000 + rng() % 40000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        uint32_t acked = 0, v;
        while (read(pipeFd[0], &v, sizeof v) == sizeof v) acked = v;
        close(pipeFd[0]);
        restart();
        std::string counter = get("counter");
        // Killed before the first file was in place: there is nothing to compare. If a number was
        // reported, a missing counter fails the next check.
        if (acked == 0 && counter == "absent") continue;
        ASSERT_EQ(counter.rfind("data:", 0), 0u) << counter;
        const uint32_t stored = uint32_t(std::stoul(counter.substr(5)));
        // The child may have renamed one more file than it reported.
        EXPECT_TRUE(stored == acked || stored == acked + 1) << stored << " vs " << acked;
        for (int k = 0; k < 30; ++k)
            EXPECT_EQ(get(("slot" + std::to_string(k)).c_str()),
                      "data:" + std::string(2000, 'x') + std::to_string(stored));
    }
}

// The data folder comes from the environment, never from the current folder, and is made when missing.
TEST_F(CFPreferences, TheFileIsInTheDataFolderWhateverTheCurrentFolder) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::string>> env;  // an empty value unsets
        std::string folder;                                    // below the test folder
    };
    // The order of choice is QUORVANE_DATA_DIR, then XDG_DATA_HOME, then HOME. The first is used
    // as it is, the others get a subfolder added. A relative path is taken from the folder that is
    // current when the store first needs it, hence "elsewhere/rel".
    const std::vector<Case> cases = {
        {"QUORVANE_DATA_DIR", {{"QUORVANE_DATA_DIR", m_dir + "/d/e"}, {"XDG_DATA_HOME", m_dir + "/x"}}, "d/e"},
        {"relative QUORVANE_DATA_DIR", {{"QUORVANE_DATA_DIR", "rel"}}, "elsewhere/rel"},
        {"XDG_DATA_HOME", {{"QUORVANE_DATA_DIR", ""}, {"XDG_DATA_HOME", m_dir + "/x"}}, "x/quorvane"},
        {"HOME", {{"QUORVANE_DATA_DIR", ""}, {"XDG_DATA_HOME", ""}, {"HOME", m_dir + "/h"}}, "h/.local/share/quorvane"},
    };
    const char* names[] = {"QUORVANE_DATA_DIR", "XDG_DATA_HOME", "HOME"};
    std::vector<std::pair<bool, std::string>> saved;
    // Remembers whether each variable was set at all, so that an unset one is unset again
    // afterwards and not left as an empty string.
    for (const char* n : names) saved.emplace_back(getenv(n) != nullptr, getenv(n) ? getenv(n) : "");
    ASSERT_EQ(mkdir("elsewhere", 0755), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Variables a case does not name keep their value from the case before: the second case
        // still has XDG_DATA_HOME set and must ignore it.
        for (const auto& [name, value] : c.env) value.empty() ? unsetenv(name) : setenv(name, value.c_str(), 1);
        ASSERT_EQ(chdir((m_dir + "/elsewhere").c_str()), 0);
        restart();
        qv_test::StartLogCapture();
        setData("a", "1");
        EXPECT_EQ(get("a"), "data:1");
        ASSERT_TRUE(CFPreferencesAppSynchronize(nullptr));
        ASSERT_EQ(chdir(m_dir.c_str()), 0);  // a later change of folder does not move the file
        setData("a", "2");
        ASSERT_TRUE(CFPreferencesAppSynchronize(nullptr));
        const std::string log = qv_test::TakeLogCapture();
        const std::string file = m_dir + "/" + c.folder + "/PrefCurApp.bin";
        EXPECT_EQ(preferences()->path(), file);
        EXPECT_EQ(fileBytes(file.c_str()), record(0, "a", "2"));
        EXPECT_EQ(access((m_dir + "/elsewhere/data").c_str(), F_OK), -1);
        // Named once, absolute, though the store looked for the missing file on every call.
        const std::string line = "preferences: the file is " + file + "\n";
        EXPECT_NE(log.find(line), std::string::npos) << log;
        // The first and the last match are at the same place, so the line occurs exactly once.
        EXPECT_EQ(log.find(line), log.rfind(line)) << log;
    }
    for (size_t i = 0; i < saved.size(); ++i)
        saved[i].first ? setenv(names[i], saved[i].second.c_str(), 1) : unsetenv(names[i]);
}

// A file of 21 records: one length byte flipped costs that one record and no other, wherever it is.
TEST_F(CFPreferences, ADamagedLengthCostsOnlyItsOwnRecord) {
    std::vector<std::vector<unsigned char>> records;
    for (int i = 0; i < 21; ++i) {
        char k[8];
        // Two digits keep the sorted order equal to the numeric one, so the rewritten file can be
        // compared with the records in the order they were made.
        std::snprintf(k, sizeof k, "k%02d", i);
        // Values that hold small integers, as saved games do, so that stray bytes look like lengths.
        std::string v(size_t(5 + 7 * i), '\0');
        // Every fourth byte is a multiple of 4 below 40 and the rest stay zero, so four bytes read
        // from there give a small, believable length.
        for (size_t b = 0; b < v.size(); b += 4) v[b] = char(b % 40);
        records.push_back(record(0, k, v));
    }
    struct Case {
        int record;
        int byte;
        unsigned char value;  // the byte's new value
    };
    // Record i is 24 + 7 * i bytes long, and the new lengths miss that in different ways. Record 0
    // drops from 24 to 5, below the 16-byte minimum; record 5 from 59 to exactly 16; record 1
    // grows from 31 to 255, into its neighbours; record 12 reaches far past the end of the file;
    // record 10 gets the top bit set.
    const Case cases[] = {{0, 0, 0x05},  {1, 0, 0xff},  {3, 1, 0x01},  {7, 0, 0x00}, {10, 3, 0x80},
                          {19, 0, 0x7f}, {20, 0, 0x02}, {12, 2, 0x10}, {5, 0, 0x10}};
    for (const Case& c : cases) {
        SCOPED_TRACE("record " + std::to_string(c.record) + " byte " + std::to_string(c.byte));
        restart();
        // Clears the copy kept by the previous case, which would otherwise hold the plain ".bad"
        // name checked below.
        ASSERT_EQ(std::system("rm -rf data"), 0);
        std::vector<unsigned char> file, kept;
        for (int i = 0; i < 21; ++i) {
            std::vector<unsigned char> r = records[size_t(i)];
            if (i == c.record)
                r[size_t(c.byte)] = c.value;
            else
                kept.insert(kept.end(), r.begin(), r.end());
            file.insert(file.end(), r.begin(), r.end());
        }
        writeFile(file);
        char k[8];
        std::snprintf(k, sizeof k, "k%02d", c.record);
        EXPECT_EQ(get(k), "absent");
        ASSERT_TRUE(CFPreferencesAppSynchronize(nullptr));
        EXPECT_EQ(fileBytes(), kept);
        // The copy is the whole file as it was found, so the record left out of the rewrite can
        // still be recovered from it.
        EXPECT_EQ(fileBytes("data/PrefCurApp.bin.bad"), file);
    }
}

TEST_F(CFPreferences, DamagedFilesAreKeptUnderNumberedNamesNeverWrittenOver) {
    auto good = record(0, "a", "1");
    // A length of 1 to 4 is too small for any record, so those four bytes are skipped and "a" is
    // still found. The number also tells the damaged files apart.
    auto damaged = [&](unsigned char b) { return cat({{b, 0, 0, 0}, good}); };
    const std::string bad = "data/PrefCurApp.bin.bad";
    // Damage 1 comes twice and takes one name; 2 and 3 then get ".1" and ".2", and ".3" stays
    // unused.
    for (unsigned char b : {1, 1, 2, 3}) {
        restart();
        writeFile(damaged(b));
        EXPECT_EQ(get("a"), "data:1");  // the store reads, and keeps a copy of, the damaged file
    }
    // The same damage read twice is kept once.
    EXPECT_EQ(fileBytes(bad.c_str()), damaged(1));
    EXPECT_EQ(fileBytes((bad + ".1").c_str()), damaged(2));
    EXPECT_EQ(fileBytes((bad + ".2").c_str()), damaged(3));
    EXPECT_EQ(access((bad + ".3").c_str(), F_OK), -1);
    // A copy removed by the player leaves its name free; the others stay.
    ASSERT_EQ(unlink(bad.c_str()), 0);
    restart();
    writeFile(damaged(4));
    EXPECT_EQ(get("a"), "data:1");
    // The new copy takes the lowest free name, here the plain one, and not the next number after
    // ".2".
    EXPECT_EQ(fileBytes(bad.c_str()), damaged(4));
    EXPECT_EQ(fileBytes((bad + ".1").c_str()), damaged(2));
}

// With the disk full, a damaged file whose copy cannot be made is the only place its skipped records are: its good
// records are read, but it is not written over until a copy of it is kept.
TEST_F(CFPreferences, ADamagedFileThatCannotBeCopiedIsNotWrittenOver) {
    const auto damaged = cat({{9, 0, 0, 0}, record(0, "a", "1"), record(0, "b", "2")});
    writeFile(damaged);
    struct FullDisk {
        static ssize_t write(int, const void*, size_t) {
            errno = ENOSPC;
            return -1;
        }
    };
    // Replaces the store's write function, so that both the copy and the file itself would meet a
    // full disk. The previous one is kept to be put back below.
    const CPreferencesWriteFunction previous = setPreferencesWriteFunction(FullDisk::write);
    qv_test::StartLogCapture();
    // The first read already finds the damage and tries to make the copy, so capturing the log has
    // to start before it.
    EXPECT_EQ(get("a"), "data:1");
    setData("b", "3");
    EXPECT_FALSE(CFPreferencesAppSynchronize(nullptr));
    // A second refusal, so that the checks for a message told once have a repeat to catch.
    EXPECT_FALSE(CFPreferencesAppSynchronize(nullptr));
    std::string log = qv_test::TakeLogCapture();
    EXPECT_NE(
        log.find("ERROR:  preferences: the damaged file cannot be kept, so it is kept in place and not written over: " +
                 preferences()->path() + ": " + std::strerror(ENOSPC) + "\n"),
        std::string::npos)
        << log;
    EXPECT_EQ(log.find("kept in place"), log.rfind("kept in place")) << "told once: " << log;
    EXPECT_EQ(log.find("bytes skipped"), log.rfind("bytes skipped")) << "told once: " << log;
    EXPECT_EQ(fileBytes(), damaged);
    EXPECT_EQ(access("data/PrefCurApp.bin.bad", F_OK), -1) << "no half copy";
    // Room on the disk again: the copy is kept first, then the file is written with the value set meanwhile.
    setPreferencesWriteFunction(previous);
    EXPECT_TRUE(CFPreferencesAppSynchronize(nullptr));
    EXPECT_EQ(fileBytes("data/PrefCurApp.bin.bad"), damaged);
    // "a" comes from the damaged file, while "b" is 3 because the value set in memory wins over
    // the 2 read from disk.
    EXPECT_EQ(fileBytes(), cat({record(0, "a", "1"), record(0, "b", "3")}));
}

// The store retries a file it could not read before every write; the player reads why once, not every time.
TEST_F(CFPreferences, AReadErrorIsLoggedOnceWithTheSystemsReason) {
    ASSERT_EQ(mkdir("data", 0755), 0);
    // A folder in the file's place can be opened for reading, but read() then fails with EISDIR,
    // even for root.
    ASSERT_EQ(mkdir("data/PrefCurApp.bin", 0755), 0);  // opens, but every read fails
    qv_test::StartLogCapture();
    for (int i = 0; i < 40; ++i) {
        setData("a", std::to_string(i));
        EXPECT_FALSE(CFPreferencesAppSynchronize(nullptr));
    }
    const std::string log = qv_test::TakeLogCapture();
    auto count = [&log](const std::string& what) {
        size_t n = 0;
        // Moves on by one character after each match, so every occurrence is counted.
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("read error"), 1u) << log;
    EXPECT_EQ(count(std::strerror(EISDIR)), 1u) << log;
    EXPECT_EQ(count("not written while"), 1u) << log;
    // Forty refused writes lose nothing in memory: the last value set is still there.
    EXPECT_EQ(get("a"), "data:39");
}

TEST(CFObjects, RetainReleaseAndStubs) {
    CFStringRef s = CFStringCreateWithCString(nullptr, "abc", 0);
    EXPECT_EQ(int(s->retainCount), 1);
    EXPECT_EQ(CFRetain(s), s);
    EXPECT_EQ(int(s->retainCount), 2);
    CFRelease(s);
    EXPECT_EQ(int(s->retainCount), 1);
    CFRelease(s);  // deallocated; ASan would report a leak otherwise
    CFRelease(nullptr);
    EXPECT_EQ(CFRetain(nullptr), nullptr);
    EXPECT_EQ(CFPreferencesCopyAppValue(nullptr, nullptr), nullptr);
    unsigned char bytes[3] = {1, 2, 3};
    CFDataRef d = CFDataCreateWithBytesNoCopy(nullptr, bytes, 3, nullptr);
    // The same pointer shows that no copy was made. The array is on the stack, so releasing the
    // data must not free it.
    EXPECT_EQ(d->bytes(), bytes);
    EXPECT_EQ(CFDataGetLength(d), 3);
    CFRelease(d);
    char buf[4] = "zz";
    // On failure the buffer keeps its old text, so a caller must look at the result before using
    // it.
    EXPECT_FALSE(CFStringGetCString(nullptr, buf, 4, 0));
    EXPECT_STREQ(buf, "zz");
}

TEST(CFClock, ElapsedAndCalendarTime) {
    const double first = CFAbsoluteTimeGetCurrent();
    // This clock starts near zero and not at a calendar date, so it is fit for measuring spans
    // only.
    EXPECT_LT(first, 1.0);
    usleep(200000);
    const double later = CFAbsoluteTimeGetCurrent();
    // The sleep is 0.2 seconds. The lower bound allows for coarse timing, the upper one for a busy
    // machine.
    EXPECT_GT(later - first, 0.15);
    EXPECT_LT(later - first, 5.0);
    const double save = CFAbsoluteTimeGetSaveTime();
    // The save time is in whole seconds and, unlike the clock above, counts from the same start as
    // time().
    EXPECT_EQ(save, double(int64_t(save)));
    EXPECT_NEAR(save, double(time(nullptr)), 2.0);
}
