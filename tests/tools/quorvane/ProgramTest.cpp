// The game program as a user starts it: a bounded run in a window, its log, and its options.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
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

// The frame-times hook over a one-turn autoplay game: a line for every frame of the game, some drawn and some
// only updated, each with its CPU, and the memory when each turn starts and at the end.
TEST_F(GameProgram, FrameTimesGiveEachFramesCpuAndTheMemoryByTurn) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server";
    const std::string file = m_dir + "/frames.txt";
    Run r = run("--autoplay 2 --seed 3 --turns 1 --frame-step 0.1 --draw-every 4 --frame-times '" + file + "'");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::ifstream in(file);
    std::string line, kind;
    int frames = 0, drawn = 0, turns = 0, ends = 0;
    long lastFrame = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        words >> kind;
        if (kind == "frame") {
            long frame = 0;
            int turn = 0, walk = 0, isDrawn = 0;
            double cpu = -1, layers = -1, clear = -1, screens = -1;
            std::string k1, k2, k3, k4, k5, k6, k7;
            words >> frame >> k1 >> turn >> k2 >> walk >> k3 >> isDrawn >> k4 >> cpu >> k5 >> layers >> k6 >> clear >>
                k7 >> screens;
            ASSERT_TRUE(words && k4 == "cpu" && k5 == "layers" && k6 == "clear" && k7 == "screens") << line;
            EXPECT_EQ(frame, lastFrame ? lastFrame + 1 : frame) << line;  // no frame left out
            EXPECT_GE(cpu, 0) << line;
            EXPECT_LT(cpu, 60000) << line;
            // The drawn frame's parts lie within it, the clear within the layers' draw; a frame not drawn has none.
            if (isDrawn) {
                EXPECT_GT(layers, 0) << line;
                EXPECT_LE(clear, layers) << line;
                EXPECT_LE(layers + screens, cpu + 0.002) << line;
            } else {
                EXPECT_EQ(layers + clear + screens, 0) << line;
            }
            EXPECT_GE(std::min({layers, clear, screens}), 0) << line;
            lastFrame = frame;
            ++frames, drawn += isDrawn;
        } else if (kind == "turn" || kind == "end") {
            int turn = -1;
            long rss = 0, hwm = 0;
            std::string k1, k2;
            words >> turn >> k1 >> rss >> k2 >> hwm;
            ASSERT_TRUE(words && k1 == "rss" && k2 == "hwm") << line;
            EXPECT_GT(rss, 0) << line;
            EXPECT_GE(hwm, rss) << line;
            (kind == "turn" ? turns : ends) += 1;
        } else {
            ADD_FAILURE() << line;
        }
    }
    EXPECT_GT(frames, 8);
    EXPECT_GT(drawn, 0);
    EXPECT_LT(drawn, frames);  // one frame in four is drawn
    EXPECT_GE(turns, 2);       // the first turn and the one the limit ends in
    EXPECT_EQ(ends, 1);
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
        {"--autoplay 4 --frame-times", "--frame-times needs a file"},
        {"--frame-times /nonexistent/folder/f.txt", "cannot write /nonexistent/folder/f.txt"},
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
