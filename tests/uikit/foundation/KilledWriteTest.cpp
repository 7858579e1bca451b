// Background writes of the store against a killed process and a plain exit. These fork, so they stay out of the
// ThreadSanitizer pass (a child that starts a thread after a multi-threaded fork is not supported there).
#include <sys/wait.h>

#include <csignal>
#include <random>

#include "tests/uikit/foundation/PrefsTestDir.h"

using namespace prefs_test;

namespace {

// An autosave-sized store: 100 slots of 2900 bytes, and three autosave records of round r.
std::string slotValue(int k) {
    return std::string(2900, char('A' + k % 26)) + std::to_string(k);
}
std::string autoData(uint32_t r) {
    return std::string(2900, 'd') + std::to_string(r);
}

}  // namespace

using PreferencesBackground = PrefsTestDir;

TEST_F(PreferencesBackground, KilledDuringBackgroundAutosavesLeavesThePreviousOrTheNewAutosave) {
    std::mt19937 rng(11);
    int killedMidWay = 0;  // rounds where a newer autosave than the last reported one made it
    for (int round = 0; round < 20; ++round) {
        restart();
        ASSERT_EQ(std::system("rm -rf data"), 0);
        int pipeFd[2];
        ASSERT_EQ(pipe(pipeFd), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFd[0]);
            for (int k = 0; k < 100; ++k) setData("savegame.data" + std::to_string(k), slotValue(k));
            if (!preferences()->synchronize()) _exit(2);
            for (uint32_t i = 1;; ++i) {
                setData("savegame.autodata", autoData(i));
                setData("savegame.autometa", "meta" + std::to_string(i));
                setData("savegame.autolog", "log" + std::to_string(i));
                if (!preferences()->synchronizeInBackground()) _exit(3);
                // Now and then the round is known to be on disk: report it.
                if (i % 4 == 0) {
                    if (!preferences()->waitForWriter()) _exit(4);
                    if (write(pipeFd[1], &i, sizeof i) != sizeof i) _exit(5);
                }
            }
        }
        close(pipeFd[1]);
        // The kill lands among the autosaves: after the first one known to be on disk, at a random moment.
        uint32_t durable = 0, v;
        const bool started = read(pipeFd[0], &durable, sizeof durable) == sizeof durable;
        if (started) usleep(rng() % 40000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(started && WIFSIGNALED(status)) << "child ended with " << WEXITSTATUS(status);
        while (read(pipeFd[0], &v, sizeof v) == sizeof v) durable = v;
        close(pipeFd[0]);

        restart();
        const std::string meta = get("savegame.autometa");
        ASSERT_EQ(meta.rfind("meta", 0), 0u) << meta;
        const uint32_t stored = uint32_t(std::stoul(meta.substr(4)));
        if (stored > durable) ++killedMidWay;
        // One whole autosave, never older than the last one known to be on disk.
        EXPECT_GE(stored, durable);
        EXPECT_EQ(get("savegame.autodata"), autoData(stored));
        EXPECT_EQ(get("savegame.autolog"), "log" + std::to_string(stored));
        for (int k = 0; k < 100; ++k) EXPECT_EQ(get("savegame.data" + std::to_string(k)), slotValue(k)) << k;
    }
    RecordProperty("newer_than_reported", killedMidWay);
}

TEST_F(PreferencesBackground, ProcessExitWaitsForTheWriter) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (int k = 0; k < 100; ++k) setData("savegame.data" + std::to_string(k), slotValue(k));
        setData("last", "written at exit");
        if (!preferences()->synchronizeInBackground()) _exit(3);
        std::exit(0);  // no shutdown of the store
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    restart();
    EXPECT_EQ(get("last"), "written at exit");
    EXPECT_EQ(get("savegame.data99"), slotValue(99));
}

TEST_F(PreferencesBackground, AForkedChildWritesThroughAWriterOfItsOwn) {
#if defined(QV_SANITIZER_THREAD)
    GTEST_SKIP() << "the thread sanitizer does not let a child of a multi-threaded process start threads";
#endif
    setData("who", "parent");
    ASSERT_TRUE(preferences()->synchronizeInBackground());
    ASSERT_TRUE(preferences()->waitForWriter());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(20);  // a wait for the parent's writer thread would never end
        setData("who", "child");
        if (!preferences()->synchronizeInBackground()) _exit(3);
        if (!preferences()->waitForWriter()) _exit(4);
        shutdown_CPreferences();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "child killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    restart();
    EXPECT_EQ(get("who"), "child");
}
