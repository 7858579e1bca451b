// The game program as a user starts it: a bounded run in a window, its log, and its options.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string binaryDir() {
    const char* dir = std::getenv("QV_BINARY_DIR");
    return dir ? dir : ".";
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class GameProgram : public ::testing::Test {
protected:
    struct Run {
        int status = -1;
        std::string out, err;
    };

    void SetUp() override {
        char pattern[] = "/tmp/qv-game-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { EXPECT_EQ(std::system(("rm -rf '" + m_dir + "'").c_str()), 0); }

    // Runs the program in a folder of its own, with a navigator channel of its own, its output captured; a run
    // that does not end within a minute is stopped and fails.
    Run run(const std::string& args) {
        const std::string command = "cd '" + m_dir + "' && QUORVANE_PPS_ROOT='" + m_dir + "' timeout 60 '" +
                                    binaryDir() + "/bin/quorvane' " + args + " >out 2>err";
        Run r;
        const int raw = std::system(command.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = slurp(m_dir + "/out");
        r.err = slurp(m_dir + "/err");
        return r;
    }

    std::string m_dir;
};

TEST_F(GameProgram, EndsAfterTheAskedFramesOnTheGles2Interface) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server";
    Run r = run("--frames 5");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("graphics interface Qel::Graphics::IOpenGLES20"), std::string::npos) << r.out;
    const std::string last = "GameApplication: 5 frames\n";
    ASSERT_GE(r.out.size(), last.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - last.size()), last) << r.out;
}

TEST_F(GameProgram, Options) {
    Run help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--frames N"), std::string::npos) << help.out;

    const struct {
        const char* args;
        const char* message;
    } rows[] = {
        {"--frames", "--frames needs a number from 1 to 1000000000"},
        {"--frames 0", "--frames needs a number from 1 to 1000000000"},
        {"--frames -3", "--frames needs a number from 1 to 1000000000"},
        {"--frames 5x", "--frames needs a number from 1 to 1000000000"},
        {"--frames 1000000001", "--frames needs a number from 1 to 1000000000"},
        {"--window", "unknown option --window (see --help)"},
    };
    for (const auto& row : rows) {
        Run r = run(row.args);
        EXPECT_EQ(r.status, 2) << row.args;
        EXPECT_NE(r.err.find(row.message), std::string::npos) << row.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << row.args;
    }
}

}  // namespace
