// The store's writes against a process killed while it writes: the file is always one whole write.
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

using PreferencesKilled = PrefsTestDir;

TEST_F(PreferencesKilled, KilledDuringAutosavesLeavesThePreviousOrTheNewAutosave) {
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
                if (!preferences()->synchronize()) _exit(3);
                // Now and then report the round on disk.
                if (i % 4 == 0 && write(pipeFd[1], &i, sizeof i) != sizeof i) _exit(5);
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
        const std::string meta = prefs_test::get("savegame.autometa");
        ASSERT_EQ(meta.rfind("meta", 0), 0u) << meta;
        const uint32_t stored = uint32_t(std::stoul(meta.substr(4)));
        if (stored > durable) ++killedMidWay;
        // One whole autosave, never older than the last one known to be on disk.
        EXPECT_GE(stored, durable);
        EXPECT_EQ(prefs_test::get("savegame.autodata"), autoData(stored));
        EXPECT_EQ(prefs_test::get("savegame.autolog"), "log" + std::to_string(stored));
        for (int k = 0; k < 100; ++k)
            EXPECT_EQ(prefs_test::get("savegame.data" + std::to_string(k)), slotValue(k)) << k;
    }
    RecordProperty("newer_than_reported", killedMidWay);
}
