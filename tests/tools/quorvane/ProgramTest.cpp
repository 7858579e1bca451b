// The game program as a user starts it: a bounded run in a window, its log, and its options.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/ProgramRunner.h"
#include "tests/support/TempFolder.h"

namespace {

class GameProgram : public ::testing::Test {
protected:
    using Run = qv_test::ProgramRun;

    // Runs the program in a folder of its own, with a navigator channel of its own, its output captured; a run
    // that does not end within a minute is stopped and fails.
    Run run(const std::string& args) {
        qv_test::ProgramOptions options;
        options.folder = m_dir;
        options.environment = {"QUORVANE_PPS_ROOT=" + m_dir};
#if defined(QV_SANITIZER_ADDRESS)
        // The GL driver's shader compiler, loaded and unloaded at run time, leaves blocks the leak checker cannot
        // attribute to any module; memory errors are still caught.
        options.environment.push_back("ASAN_OPTIONS=detect_leaks=0:abort_on_error=1");
#endif
        return qv_test::RunProgram("quorvane", args, options);
    }

    qv_test::TempFolder m_folder{"qv-game"};
    const std::string m_dir = m_folder.path();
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

TEST_F(GameProgram, LoadsBehindTheSplashStepByStepAndSavesTheAskedFrames) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server";
    Run r = run("--frames 70 --log-load --shots '" + m_dir + "' --shot-frames 3,66");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // Every step once, in order, then the end of loading in frame 63 (one step per frame from -4 to 58).
    std::vector<int> steps;
    size_t at = 0;
    while ((at = r.out.find("load step ", at)) != std::string::npos) {
        steps.push_back(std::atoi(r.out.c_str() + at + 10));
        at += 10;
    }
    ASSERT_EQ(steps.size(), 63u) << r.out;
    for (int k = 0; k < 63; ++k) EXPECT_EQ(steps[size_t(k)], k - 4);
    EXPECT_NE(r.out.find("loading complete: frame 63, "), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
    // Frame 3 shows the splash image as the pack holds it.
    const std::string splash = qv_test::BinaryDir() + "/app/native/Quorvane/qel_bg_landscape.png";
    const std::string compare =
        "compare -metric AE -fuzz 2% '" + m_dir + "/frame-00003.png' '" + splash + "' null: 2>'" + m_dir + "/ae'";
    ASSERT_NE(std::system(compare.c_str()), -1);
    const long differing = std::atol(qv_test::TempFolder::ReadFile(m_dir + "/ae").c_str());
    EXPECT_LE(differing, 1024 * 600 / 200) << qv_test::TempFolder::ReadFile(m_dir + "/ae");
    EXPECT_FALSE(qv_test::TempFolder::ReadFile(m_dir + "/frame-00066.png").empty());
    EXPECT_TRUE(qv_test::TempFolder::ReadFile(m_dir + "/frame-00004.png").empty());
}

TEST_F(GameProgram, OpensTheDisplaySizeAskedFor) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server";
    Run r = run("--display 1024x768 --frames 5 --shots '" + m_dir + "' --shot-frames 4");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("display 1024x768"), std::string::npos) << r.out;
    const std::string size = "identify -format %wx%h '" + m_dir + "/frame-00004.png' >'" + m_dir + "/size'";
    ASSERT_EQ(std::system(size.c_str()), 0);
    EXPECT_EQ(qv_test::TempFolder::ReadFile(m_dir + "/size"), "1024x768");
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
        {"--display", "--display needs a size WxH, each side from 1 to 16384"},
        {"--display 1024", "--display needs a size WxH, each side from 1 to 16384"},
        {"--display 0x600", "--display needs a size WxH, each side from 1 to 16384"},
        {"--display 1024x600x", "--display needs a size WxH, each side from 1 to 16384"},
        {"--display 16385x10", "--display needs a size WxH, each side from 1 to 16384"},
        {"--shots", "--shots needs a folder"},
        {"--shots out", "--shots needs --shot-frames or --autoplay"},
        {"--shot-frames 3", "--shots and --shot-frames go together"},
        {"--shots out --shot-frames 3,", "--shot-frames needs frame numbers from 1, separated by commas"},
        {"--shots out --shot-frames 0", "--shot-frames needs frame numbers from 1, separated by commas"},
        {"--autoplay 1", "--autoplay needs a number from 2 to 4"},
        {"--autoplay 5", "--autoplay needs a number from 2 to 4"},
        {"--autoplay 4 --turns 0", "--turns needs a number from 1 to 10000"},
        {"--autoplay 4 --seed x", "--seed needs a number from 1 to 4294967295"},
        {"--frame-step 0", "--frame-step needs seconds from 0.001 to 1"},
        {"--frame-step 0.05s", "--frame-step needs seconds from 0.001 to 1"},
        {"--frame-step nan", "--frame-step needs seconds from 0.001 to 1"},
        {"--event-log", "--event-log needs a file"},
        {"--event-log /nonexistent/folder/log.txt", "cannot write /nonexistent/folder/log.txt"},
    };
    for (const auto& row : rows) {
        Run r = run(row.args);
        EXPECT_EQ(r.status, 2) << row.args;
        EXPECT_NE(r.err.find(row.message), std::string::npos) << row.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << row.args;
    }
}

}  // namespace
