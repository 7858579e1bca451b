// The quorvane-sim program as a user runs it: its options, its messages and the rules pack it reads.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "content/rules/RulesPackWriter.h"
#include "tests/support/ProgramRunner.h"
#include "tests/support/TempFolder.h"

namespace {

namespace rules = Quorvane::Content::Rules;

// Starts the built quorvane-sim as a separate process and judges it from outside, by its exit
// status, its two output streams and the files it leaves. The fixture's run() turns a resources
// folder into an environment variable and hands the rest to the shared program runner. Output
// files, data folders and altered packs are kept under the fixture's temporary folder. An altered
// pack is either the built one cut short or a changed default description, laid into a resources
// folder that the program is then pointed at. The tests expect status 2 for a bad option, and 1
// when an output file cannot be written or a constant is out of range.
const char* kPackPath = "Quorvane/content_full_zerirad/classic/rules/pack.bin";

// Gives each test a temporary folder and a way to start the program. Googletest builds a new
// fixture object per test, so names such as "past" or "landings.csv" need to be unique only within
// one test.
class SimProgram : public ::testing::Test {
protected:
    using Run = qv_test::ProgramRun;

    // Runs the program with the arguments (and, when given, the resources folder and more environment), its
    // output captured.
    Run run(const std::string& args, const std::string& appDir = "", std::vector<std::string> environment = {}) {
        qv_test::ProgramOptions options;
        options.environment = std::move(environment);
        // With an empty appDir the variable is not added, so the run gets no resources folder from
        // the test. The value needs its trailing slash, since the refusal message is expected to
        // hold the folder and kPackPath joined with nothing between them.
        if (!appDir.empty()) options.environment.push_back("QUORVANE_APP_DIR=" + appDir);
        return qv_test::RunProgram("quorvane-sim", args, options);
    }

    // A resources folder that holds the build's content, but the rules pack given in place of the classic one:
    // every other entry is a link into the build's folder.
    std::string resourcesWithPack(const std::string& name, const std::vector<uint8_t>& pack) {
        namespace fs = std::filesystem;
        // The name must not have been used before in this test: create_symlink throws when an
        // entry is already there.
        const fs::path app = fs::path(m_dir) / name;
        // The source is made absolute because a relative link target is resolved from the folder
        // that holds the link, not from the working folder.
        fs::path from = fs::absolute(qv_test::BinaryDir() + "/app/native"), to = app;
        // Walks down the pack's path one part at a time. In the first round it makes the top
        // folder, links everything but "Quorvane" and steps into that; the last round does the
        // same in "rules", leaving out "pack.bin". Afterwards both paths name the pack itself.
        for (const fs::path& part : fs::path(kPackPath)) {
            fs::create_directories(to);
            // The part on the pack's path must stay unlinked. A linked folder would lead the later
            // steps into the build's own tree, and a linked pack.bin would make the write below
            // overwrite the build's pack.
            for (const fs::directory_entry& e : fs::directory_iterator(from))
                if (e.path().filename() != part) fs::create_symlink(e.path(), to / e.path().filename());
            from /= part;
            to /= part;
        }
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before any program reads the pack.
        std::ofstream(to, std::ios::binary)
            .write(reinterpret_cast<const char*>(pack.data()), std::streamsize(pack.size()));
        return app.string() + "/";
    }

    qv_test::TempFolder m_folder{"qv-sim"};
    // Initialised from m_folder, so it has to stay declared after it.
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
    // One row for each way to fail: a number above the range, a list with one bad item, a number
    // below the range, a missing value and an unknown name. The messages are compared whole, so a
    // changed range or wording must be changed here too.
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
    // The folder is missing, so opening the file fails with ENOENT. The reason is taken from
    // strerror rather than spelled out, as its wording belongs to the C library.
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
        // For a line "10,37" the first strtol stops at the comma and gives 10; the comma is at
        // offset 2, so this one starts at offset 3 and gives 37.
        const long count = std::strtol(line.c_str() + line.find(',') + 1, nullptr, 10);
        // The rows count from 0, so the squares must come in order with no gap; a square nobody
        // landed on still needs its row.
        EXPECT_EQ(square, rows);
        if (square == 30) {
            EXPECT_EQ(count, 0) << "a move onto go-to-jail ends in jail";
        }
        total += count;
        ++rows;
    }
    EXPECT_EQ(rows, 40);
    EXPECT_GT(total, 0);
    // A finished run must leave no file with the .tmp ending beside the target.
    EXPECT_NE(access((target + ".tmp").c_str(), F_OK), 0);
}

TEST_F(SimProgram, ARulesPackCutInHalfIsRefusedWithTheReadersMessage) {
    const std::string pack = qv_test::TempFolder::ReadFile(qv_test::BinaryDir() + "/app/native/" + kPackPath);
    // Without this check a missing or tiny pack would also be refused when halved, and the test
    // would pass for the wrong reason.
    ASSERT_GT(pack.size(), 100u) << "the build writes the rules pack";
    const std::string app = m_dir + "/app/";
    const std::string folder = app + "Quorvane/content_full_zerirad/classic/rules";
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    std::ofstream(app + kPackPath, std::ios::binary).write(pack.data(), std::streamsize(pack.size() / 2));

    const Run r = run("--games 10 --players 4 --seed 1", app);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("quorvane-sim: " + app + kPackPath + " refused: rules pack refused at byte 2: "),
              std::string::npos)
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
    // The test never creates the data folder, so finding the file also shows that the program made
    // the folder.
    EXPECT_EQ(access((data + "/PrefCurApp.bin").c_str(), F_OK), 0) << "the options are kept in the data folder";
    // The second run starts with the preferences the first one left, so equal output also shows
    // that they do not change the games.
    const Run again = run(args, "", {"QUORVANE_DATA_DIR=" + data});
    EXPECT_EQ(again.out, first.out);
}

// A data folder the program cannot write: the save and quit fails, the game is not left as if saved, and the run
// says so and fails. Root passes every mode bit, so then the program runs as nobody.
TEST_F(SimProgram, ASaveAndQuitIntoAnUnwritableDataFolderFailsAndSaysSo) {
    const bool root = geteuid() == 0;
    if (root) {
        if (std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "root, and no setpriv to drop it";
        // A build in a private folder (a clone in a folder of mode 0700) is out of nobody's reach.
        const std::string reach = "setpriv --reuid=65534 --regid=65534 --clear-groups test -x '" +
                                  qv_test::BuiltProgram("quorvane-sim") + "' -a -r '" + qv_test::BinaryDir() +
                                  "/app/native/" + kPackPath + "'";
        if (std::system(reach.c_str()) != 0) GTEST_SKIP() << "root, and the build is out of reach of nobody";
        // The other user must be able to pass through this folder, so that it is the data folder's
        // own mode that stops the write.
        ASSERT_EQ(chmod(m_dir.c_str(), 0755), 0);
    }
    const std::string data = m_dir + "/read-only";
    // The umask can only take bits away from 0555, so no write bit can appear whatever it is.
    ASSERT_EQ(mkdir(data.c_str(), 0555), 0);
    const std::string args = "--controller --games 1 --players 4 --seed 9 --quit-at 30";
    qv_test::ProgramOptions options;
    options.environment = {"QUORVANE_DATA_DIR=" + data};
    // The fixture's run() starts only quorvane-sim, so as root the runner is called directly with
    // setpriv as the program and the simulator as its argument.
    const Run r = root ? qv_test::RunProgram("/usr/bin/setpriv",
                                             "--reuid=65534 --regid=65534 --clear-groups '" +
                                                 qv_test::BuiltProgram("quorvane-sim") + "' " + args,
                                             options)
                       : run(args, "", options.environment);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out.find("saved at turn"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("controller: the game could not be saved\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("quorvane-sim: save and quit failed at turn 30: the game was not saved\n"), std::string::npos)
        << r.err;
    // Shows that the folder really refused writes; otherwise the failed save above could have had
    // another cause.
    EXPECT_EQ(access((data + "/PrefCurApp.bin").c_str(), F_OK), -1);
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
        // Starting from 0, this rejects a repeated or falling id as well as one that is not
        // positive. Unlike the landings file, this one has no rows with a zero count.
        EXPECT_GT(id, previous) << "ids ascend, each once";
        EXPECT_GT(count, 0);
        // If the row is absent, starts stays 0 and the check after the loop fails.
        if (id == 10188) starts = count;
        previous = id;
        ++rows;
    }
    EXPECT_EQ(starts, 4);  // one start event per game
    EXPECT_GT(rows, 20);
    EXPECT_NE(access((target + ".tmp").c_str(), F_OK), 0);
}

}  // namespace

// Every rule constant at the ends of what a pack may hold plays a whole game through the controller (the rules, the
// computer players and the scripted person) without a broken rule (and, in the sanitizer build, without an overflow);
// one step past either end is refused with the reader's reason.
TEST_F(SimProgram, RuleConstantsAtTheirBoundsPlayAndPastThemAreRefused) {
    constexpr int32_t kMaxMoney = 10'000'000;
    struct Bound {
        int index;
        int32_t lowest, highest;
        const char* name;  // of the refusal; null: the rules never read it, so any value is inside
    };
    // Keep one row per constant. Rows left out would be zero-filled, which tests constant 0 at the
    // value 0 again and leaves the new constant untested.
    const Bound bounds[kNumRuleSetConstants] = {
        {0, INT32_MIN, INT32_MAX, nullptr},
        {RuleConstJailCost, 0, kMaxMoney, "bail"},
        {RuleConstJailCardTradePrice, 0, kMaxMoney, "jail card trade price"},
        {RuleConstStartingMoneyChoice1, 0, kMaxMoney, "starting money"},
        {RuleConstStartingMoney, 0, kMaxMoney, "starting money"},
        {RuleConstStartingMoneyChoice3, 0, kMaxMoney, "starting money"},
        {RuleConstGoMoney, 0, kMaxMoney, "Go money"},
        {RuleConstGoMoneyChoice2, 0, kMaxMoney, "Go money"},
        {RuleConstFreeParkingFixed, 0, kMaxMoney, "free-parking money"},
        {RuleConstIncomeTaxBase, 0, kMaxMoney, "income tax"},
        {RuleConstIncomeTaxDivider, 0, kMaxMoney, "income tax divider"},
        {RuleConstLuxuryTax, 0, kMaxMoney, "luxury tax"},
        {RuleConstUnmortgageInterestDivider, 0, kMaxMoney, "interest divider"},
        {RuleConstTradeMoneyStep, 1, kMaxMoney, "trade money step"},
        {14, INT32_MIN, INT32_MAX, nullptr},
        {15, INT32_MIN, INT32_MAX, nullptr},
    };
    const std::vector<std::string> data = {"QUORVANE_DATA_DIR=" + m_dir + "/data"};
    {
        // Every bounded constant at its top at once, over long games. (Far longer ones saturate cash, which the
        // money check then reports; the sums with saturated cash are the computer players' test.)
        SCOPED_TRACE("every constant at its top");
        rules::RulesPackDescription pack = rules::defaultRulesPack();
        for (const Bound& b : bounds)
            if (b.name) pack.ruleSet.constants[b.index] = b.highest;
        const std::string app = resourcesWithPack("top", rules::writeRulesPack(pack, rules::kPackVersion));
        for (const char* mode : {"--controller --games 1", "--games 2"}) {
            const Run r = run(std::string(mode) + " --players 4 --seed 3 --cap 1500", app, data);
            EXPECT_EQ(r.status, 0) << r.err;
            // The match begins after the finished and capped counts, because a game stopped by
            // --cap is as good here as one played to its end.
            EXPECT_NE(r.out.find(", violations 0\n"), std::string::npos) << r.out;
        }
    }
    for (const Bound& b : bounds) {
        for (int32_t value : {b.lowest, b.highest}) {
            SCOPED_TRACE("constant " + std::to_string(b.index) + " = " + std::to_string(value));
            rules::RulesPackDescription pack = rules::defaultRulesPack();
            pack.ruleSet.constants[b.index] = value;
            // Index and value together make a new folder name for each run, such as
            // "k0_-2147483648".
            const std::string app = resourcesWithPack("k" + std::to_string(b.index) + "_" + std::to_string(value),
                                                      rules::writeRulesPack(pack, rules::kPackVersion));
            const Run controller = run("--controller --games 1 --players 4 --seed 9 --cap 400", app, data);
            EXPECT_EQ(controller.status, 0) << controller.err;
            EXPECT_NE(controller.out.find(", violations 0\n"), std::string::npos) << controller.out;
            // The undefined-behaviour sanitizer prints these words and by default lets the program
            // go on, so the exit status alone could miss an overflow.
            EXPECT_EQ(controller.err.find("runtime error"), std::string::npos) << controller.err;
        }
        if (!b.name) continue;
        // The sums are made in 64 bits so that they cannot overflow. For the named constants the
        // results, such as -1 and 10000001, or 0 for the trade money step, still fit the 32-bit
        // field they are cast to.
        for (int64_t value : {int64_t(b.lowest) - 1, int64_t(b.highest) + 1}) {
            SCOPED_TRACE("constant " + std::to_string(b.index) + " = " + std::to_string(value));
            rules::RulesPackDescription pack = rules::defaultRulesPack();
            pack.ruleSet.constants[b.index] = int32_t(value);
            const std::string app = resourcesWithPack("past", rules::writeRulesPack(pack, rules::kPackVersion));
            const Run r = run("--games 1 --players 4 --seed 9", app);
            EXPECT_EQ(r.status, 1);
            const std::string reason = std::string(b.name) + " out of range\n";
            // "rule set" rather than "rules pack" shows that the value was refused, not the pack's
            // seal. The byte offset is left open, and only the reason at the end is compared.
            EXPECT_NE(r.err.find("refused: rule set refused at byte "), std::string::npos) << r.err;
            // The size is checked first because a shorter text would make the unsigned subtraction
            // wrap, and compare throws on a start past the end.
            EXPECT_TRUE(r.err.size() > reason.size() &&
                        r.err.compare(r.err.size() - reason.size(), reason.size(), reason) == 0)
                << r.err;
            EXPECT_EQ(r.out, "");
            // The name "past" is used again in the next round, so the folder has to go first. rm
            // removes the links themselves and leaves the build's files they point to.
            ASSERT_EQ(std::system(("rm -rf '" + app + "'").c_str()), 0);
        }
    }
}
