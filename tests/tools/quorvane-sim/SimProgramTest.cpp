// The quorvane-sim program as a user runs it: its options, its messages and the rules pack it reads.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "tests/support/ProgramRunner.h"
#include "tests/support/TempFolder.h"

namespace {

const char* kPackPath = "Quorvane/content_full_zerirad/classic/rules/pack.bin";

class SimProgram : public ::testing::Test {
protected:
    using Run = qv_test::ProgramRun;

    // Runs the program with the arguments (and, when given, the resources folder and more environment), its
    // output captured.
    Run run(const std::string& args, const std::string& appDir = "", std::vector<std::string> environment = {}) {
        qv_test::ProgramOptions options;
        options.environment = std::move(environment);
        if (!appDir.empty()) options.environment.push_back("QUORVANE_APP_DIR=" + appDir);
        return qv_test::RunProgram("quorvane-sim", args, options);
    }

    qv_test::TempFolder m_folder{"qv-sim"};
    const std::string m_dir = m_folder.path();
};

TEST_F(SimProgram, HelpPrintsTheUsageAndSucceeds) {
    const Run r = run("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("usage: quorvane-sim"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--players"), std::string::npos);
    EXPECT_NE(r.out.find("2 to 4"), std::string::npos);
    EXPECT_EQ(r.err, "");
}

TEST_F(SimProgram, ABadOptionNamesTheOptionAndWhatItTakes) {
    struct Case {
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"--players 7", "quorvane-sim: bad value for --players: 7 (must be 2 to 4)\n"},
        {"--levels 1,x", "quorvane-sim: bad value for --levels: 1,x (must be comma-separated levels, each 0 to 3)\n"},
        {"--games 0", "quorvane-sim: bad value for --games: 0 (must be 1 to 100000000)\n"},
        {"--games", "quorvane-sim: --games needs a value: 1 to 100000000\n"},
        {"--frobnicate 1", "quorvane-sim: unknown option --frobnicate (see --help)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Run r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(SimProgram, ALandingsFileThatCannotBeWrittenStopsTheRunBeforeItPlays) {
    const std::string target = m_dir + "/no-such-folder/landings.csv";
    const Run r = run("--games 5 --landings '" + target + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quorvane-sim: cannot write " + target + ": " + std::strerror(ENOENT) + "\n");
    EXPECT_EQ(r.out, "");  // no game was played
}

TEST_F(SimProgram, WritesWhereEachMoveEnded) {
    const std::string target = m_dir + "/landings.csv";
    const Run r = run("--games 2 --players 4 --seed 1 --landings '" + target + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("finished 2, capped 0, violations 0"), std::string::npos) << r.out;
    std::istringstream csv(qv_test::TempFolder::ReadFile(target));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "square,count");
    int rows = 0;
    long total = 0;
    while (std::getline(csv, line)) {
        const long square = std::strtol(line.c_str(), nullptr, 10);
        const long count = std::strtol(line.c_str() + line.find(',') + 1, nullptr, 10);
        EXPECT_EQ(square, rows);
        if (square == 30) {
            EXPECT_EQ(count, 0) << "a move onto go-to-jail ends in jail";
        }
        total += count;
        ++rows;
    }
    EXPECT_EQ(rows, 40);
    EXPECT_GT(total, 0);
    EXPECT_NE(access((target + ".tmp").c_str(), F_OK), 0);
}

TEST_F(SimProgram, ARulesPackCutInHalfIsRefusedWithTheReadersMessage) {
    const std::string pack = qv_test::TempFolder::ReadFile(qv_test::BinaryDir() + "/app/native/" + kPackPath);
    ASSERT_GT(pack.size(), 100u) << "the build writes the rules pack";
    const std::string app = m_dir + "/app/";
    const std::string folder = app + "Quorvane/content_full_zerirad/classic/rules";
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    std::ofstream(app + kPackPath, std::ios::binary).write(pack.data(), std::streamsize(pack.size() / 2));

    const Run r = run("--games 10 --players 4 --seed 1", app);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("quorvane-sim: " + app + kPackPath + " refused: rule set refused at byte "), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");

    // The pack the build writes is the one the program plays by default.
    const Run good = run("--games 1 --players 2 --seed 1");
    EXPECT_EQ(good.status, 0) << good.err;
}

}  // namespace

TEST_F(SimProgram, ControllerGamesRepeatAndKeepTheirPreferencesInTheDataFolder) {
    const std::string data = m_dir + "/data-folder";
    const std::string args = "--controller --games 4 --players 4 --seed 5";
    const Run first = run(args, "", {"QUORVANE_DATA_DIR=" + data});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("finished 4, capped 0, violations 0\n"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("reason game over"), std::string::npos);
    EXPECT_EQ(access((data + "/PrefCurApp.bin").c_str(), F_OK), 0) << "the options are kept in the data folder";
    const Run again = run(args, "", {"QUORVANE_DATA_DIR=" + data});
    EXPECT_EQ(again.out, first.out);
}

TEST_F(SimProgram, LandingsAreCountedForThePlainGamesOnly) {
    const Run r = run("--controller --games 1 --landings '" + m_dir + "/l.csv'");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quorvane-sim: --landings counts the plain games only; leave out --controller\n");
}

namespace {

TEST_F(SimProgram, AnswersAreCountedPerEventForControllerGames) {
    const Run plain = run("--games 1 --answers '" + m_dir + "/a.csv'");
    EXPECT_EQ(plain.status, 2);
    EXPECT_EQ(plain.err, "quorvane-sim: --answers counts the controller's answers; add --controller\n");

    const std::string target = m_dir + "/answers.csv";
    const Run r = run("--controller --games 4 --players 4 --seed 7 --answers '" + target + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream csv(qv_test::TempFolder::ReadFile(target));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "id,count");
    long previous = 0, starts = 0, rows = 0;
    while (std::getline(csv, line)) {
        const long id = std::strtol(line.c_str(), nullptr, 10);
        const long count = std::strtol(line.c_str() + line.find(',') + 1, nullptr, 10);
        EXPECT_GT(id, previous) << "ids ascend, each once";
        EXPECT_GT(count, 0);
        if (id == 10188) starts = count;
        previous = id;
        ++rows;
    }
    EXPECT_EQ(starts, 4);  // one start event per game
    EXPECT_GT(rows, 20);
    EXPECT_NE(access((target + ".tmp").c_str(), F_OK), 0);
}

}  // namespace
