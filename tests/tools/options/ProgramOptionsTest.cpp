// The programs in build/bin as a user meets them first: --help, a wrong option, no display.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ProgramRunner.h"
#include "tests/support/TempFolder.h"

namespace {

using Outcome = qv_test::ProgramRun;

// Runs a program of build/bin with a small environment of its own and waits for it, within a deadline.
Outcome Start(const std::string& name, const std::vector<std::string>& arguments, std::vector<std::string> env = {}) {
    // One folder per call, so runs share no data; the object lives until RunProgram has returned,
    // which covers the whole time the program uses the paths below.
    qv_test::TempFolder folder("qv-tools-options");
    qv_test::ProgramOptions options;
    options.cleanEnvironment = true;
    options.deadline = std::chrono::seconds(30);
    options.environment = std::move(env);
    // These entries go behind the ones the caller passed, so a test adds only what matters to it,
    // such as DISPLAY.
    options.environment.insert(
        options.environment.end(),
        {"QUORVANE_PPS_ROOT=" + folder / "pps", "QUORVANE_DATA_DIR=" + folder / "data", "QUORVANE_LAUNCH_COMMAND="});
    return qv_test::RunProgram(name, arguments, options);
}

TEST(ProgramOptions, HelpPrintsTheUsageAndExitsZero) {
    // One row per program. An empty options list, as for heap-smoke, drops only the option search;
    // the checks on status, usage line, name and error stream still apply.
    struct Case {
        const char* program;
        std::vector<std::string> options;  // every option the text must name
    };
    const Case cases[] = {
        {"display-demo", {"--color", "--rotate", "--context", "--screenshot", "--exit-after-shot"}},
        {"platform-demo", {"--exit-code", "--after-frames", "--run-seconds", "--tick-frames", "--launch", "--battery"}},
        {"heap-smoke", {}},
        {"quorvane-content", {"--out", "--stamp", "--only", "--list"}},
        {"ft-reference", {"--font", "--index", "--size", "--text", "--mono", "--dump", "--out"}},
        {"text-demo", {"--dir", "--family", "--size", "--text", "--mono", "--dump", "--out"}},
        {"quorvane-font-coverage", {"PACK_FOLDER"}},
        {"bidi-conformance", {"BidiTest.txt", "BidiCharacterTest.txt"}},
        {"mkpvr", {"--format", "--mips", "--cube", "--short-header"}},
        {"draw2d-demo", {"--orientation", "--out"}},
        {"pvrinfo", {"FILE.pvr"}},
        {"catalogue-dump", {"RESOURCE_FOLDER"}},
        {"shape-compare", {"--dejavu", "--thai", "--hangul", "--jamo", "--hb-shape", "--verbose"}},
        {"typeset-demo", {"--font", "--size", "--width", "--text-file", "--out"}},
        {"sprites-demo", {"--seed", "--out", "--keep"}},
        {"audio-dac-demo", {"--device", "--tone", "--amplitude", "--seconds", "--silent"}},
        {"audio-play", {"--device", "FILE"}},
        {"board-assets", {"PACK", "--shot"}},
        {"shader-check", {"--compare", "APP_NATIVE"}},
        {"pxsdump", {"FILE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        // Even without a display: --help needs none.
        Outcome run = Start(c.program, {"--help"}, {"DISPLAY="});
        EXPECT_EQ(run.status, 0) << run.err;
        // rfind with position 0 can match only at the very start, so this is a prefix test: a text
        // with "usage: " further down gives npos and fails.
        EXPECT_EQ(run.out.rfind("usage: ", 0), 0u) << run.out;
        EXPECT_NE(run.out.find(c.program), std::string::npos) << run.out;
        // The program's name, not the path it was started by.
        EXPECT_EQ(run.out.find(qv_test::BuiltProgram("")), std::string::npos) << run.out;
        for (const std::string& option : c.options) EXPECT_NE(run.out.find(option), std::string::npos) << option;
        // Help that was asked for belongs on standard output alone; even a warning on the error
        // stream fails the test.
        EXPECT_EQ(run.err, "");
    }
}

TEST(ProgramOptions, AWrongOptionIsNamedWithWhatItTakes) {
    // One row per wrong command line. The first argument also labels the row in the trace, so
    // arguments must not be empty.
    struct Case {
        const char* program;
        std::vector<std::string> arguments;
        // Each text is searched for separately, so their order in the message does not matter. For
        // --exit-code 300 the line must hold the option, the value in quotes and the range 0 to
        // 255.
        std::vector<std::string> told;  // texts the error line holds
    };
    const Case cases[] = {
        {"platform-demo", {"--exit-code", "300"}, {"--exit-code", "\"300\"", "0 to 255"}},
        {"platform-demo", {"--tick-frames", "-1"}, {"--tick-frames", "0 to 4294967295"}},
        {"platform-demo", {"--after-frames", "2.5"}, {"--after-frames", "whole number"}},
        {"platform-demo", {"--run-seconds", "soon"}, {"--run-seconds", "0 to 1000000"}},
        {"platform-demo", {"--after-frames"}, {"missing", "--after-frames", "0 to 4294967295"}},
        {"platform-demo", {"--bogus"}, {"unknown option", "--bogus"}},
        {"display-demo", {"--color", "12345G"}, {"--color", "\"12345G\"", "000000 to FFFFFF"}},
        {"display-demo", {"--rotate", "45"}, {"--rotate", "0, 90, 180 or 270"}},
        {"display-demo", {"--screenshot"}, {"missing", "--screenshot"}},
        {"display-demo", {"--fullscreen"}, {"unknown option", "--fullscreen"}},
        // Without a screenshot the window would never close.
        {"display-demo", {"--exit-after-shot"}, {"--exit-after-shot", "--screenshot FILE"}},
        {"heap-smoke", {"--threads", "4"}, {"unknown option", "--threads"}},
        {"ft-reference", {"--bogus"}, {"unknown option", "--bogus"}},
        {"text-demo", {"--size"}, {"missing value", "--size"}},
        {"quorvane-font-coverage", {"--bogus"}, {"pack folder"}},
        {"bidi-conformance", {"--bogus"}, {"unknown option", "--bogus"}},
        {"mkpvr", {"--format", "bgra8888"}, {"--format", "\"bgra8888\"", "rgba8888", "ai88"}},
        {"mkpvr", {"--format"}, {"missing value", "--format"}},
        {"mkpvr", {"--bogus"}, {"unknown option", "--bogus"}},
        {"draw2d-demo", {"--orientation", "3", "--out", "x.png"}, {"--orientation", "\"3\"", "1, 2, 4 or 8"}},
        {"draw2d-demo", {"--out"}, {"missing value", "--out"}},
        {"draw2d-demo", {"--bogus"}, {"unknown option", "--bogus"}},
        {"pvrinfo", {"--bogus"}, {"unknown option", "--bogus"}},
        {"catalogue-dump", {"--bogus"}, {"unknown option", "--bogus", "resource folder"}},
        {"shape-compare", {"--thai"}, {"missing value", "--thai"}},
        {"typeset-demo", {"--bogus"}, {"unknown option", "--bogus"}},
        {"sprites-demo", {"--seed", "-3"}, {"--seed", "\"-3\"", "0 to 4294967295"}},
        {"sprites-demo", {"--out"}, {"missing", "--out"}},
        {"sprites-demo", {"--bogus"}, {"unknown option", "--bogus"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.arguments[0]);
        Outcome run = Start(c.program, c.arguments, {"DISPLAY="});
        // Status 2 marks a command line the program refuses; the display test below expects 1 for
        // a valid command line that cannot be carried out.
        EXPECT_EQ(run.status, 2);
        // Only the first line is kept, because the usage text in the same output may name the same
        // options and would let a vague message pass. With no newline, find gives npos and substr
        // keeps the whole text.
        const std::string line = run.err.substr(0, run.err.find('\n'));
        // The line has to open with the bare program name, as in "mkpvr: ", so a message that
        // starts with a path fails.
        EXPECT_EQ(line.rfind(std::string(c.program) + ": ", 0), 0u) << run.err;
        for (const std::string& text : c.told) EXPECT_NE(line.find(text), std::string::npos) << text << " in " << line;
        // The usage text must come along with the error, and is searched for in the whole error
        // output, not just in the first line.
        EXPECT_NE(run.err.find("usage: "), std::string::npos);
        // Neither the error nor the usage text may show the build folder's path.
        EXPECT_EQ(run.err.find(qv_test::BuiltProgram("")), std::string::npos) << run.err;
    }
}

TEST(ProgramOptions, DisplayDemoWithoutADisplaySaysHowToGetOne) {
    // Two ways to have no display: the variable set but empty, and not passed at all. UNSET=1 is
    // just a filler entry that leaves DISPLAY out of the environment; both must give the same
    // advice.
    for (const char* display : {"DISPLAY=", "UNSET=1"}) {
        SCOPED_TRACE(display);
        // The colour is a valid one, so the program gets past its option checks and the failure
        // can only be about the display.
        Outcome run = Start("display-demo", {"--color", "ff0000"}, {display});
        // Not 2: the command line is right and the surroundings are at fault.
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("set DISPLAY"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("xvfb-run"), std::string::npos) << run.err;
    }
}

}  // namespace
