// display-demo in a real X window: the clear colour in its screenshot, the rotated window with one resize
// callback, and mouse input and window closing sent with xdotool.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempFolder.h"

extern char** environ;

namespace {

// Takes the path of the running test and cuts two parts off: /b/tests/x becomes /b/tests, then /b.
// The test program must therefore lie exactly one folder below the build folder. readlink adds no
// terminating zero, so its length bounds the string, and a failure gives an empty path.
std::string BuildDir() {
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string path(self, length > 0 ? static_cast<size_t>(length) : 0);
    std::string folder = path.substr(0, path.rfind('/'));
    return folder.substr(0, folder.rfind('/'));
}

// A file that cannot be opened gives an empty string, so a log can be read before the demo has
// created it.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Owns one run of the demo: the constructor starts it with its output going to a log, Wait
// collects its status, and the destructor kills a run that was not collected.
class DemoRun {
public:
    explicit DemoRun(std::vector<std::string> arguments) {
        log = root + "/log";
        std::string program = BuildDir() + "/bin/display-demo";
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        // argv points into the strings themselves, so the program name has to be inserted before
        // this loop; a later insertion could move the strings and leave the pointers dangling. The
        // same holds for env and envp.
        for (std::string& a : arguments) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        // The child gets this list alone and inherits nothing else from the test's environment.
        // DISPLAY and XAUTHORITY are passed on because an X client needs them to connect.
        std::vector<std::string> env = {"QUORVANE_PPS_ROOT=" + root, "QUORVANE_APP_DIR=" + root + "/app/native/",
                                        "QUORVANE_LAUNCH_COMMAND=", "PATH=/usr/bin:/bin",
                                        std::string("DISPLAY=") + (getenv("DISPLAY") ? getenv("DISPLAY") : "")};
        if (getenv("XAUTHORITY")) env.push_back(std::string("XAUTHORITY=") + getenv("XAUTHORITY"));
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(&e[0]);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Has to follow the opening of the log on descriptor 1; the other way round, errors would
        // go to the test's own output.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // After a failed start pid is -1, which makes Wait return -1 at once and leaves the
        // destructor nothing to do.
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~DemoRun() {
        // A collected pid may already belong to another process, so it must not be signalled.
        // Members are destroyed after this body, so the folder outlasts the process writing to it.
        if (pid > 0 && !ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    bool WaitFor(const std::string& marker, double seconds = 10) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (Log().find(marker) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Polls without blocking, so a hung demo costs no more than about the given seconds. Returns
    // the exit status, 128 plus the signal number for a killed process (SIGKILL, 9, gives 137), or
    // -1 when time runs out or nothing was started.
    int Wait(double seconds) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (pid > 0 && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    std::string Log() const { return ReadFile(log); }

    pid_t pid = -1;
    bool ended = false;
    qv_test::TempFolder folder{"qv-display-demo"};
    // Members are initialised in the order they are declared, so folder must stand above root.
    const std::string root = folder.path();
    std::string log;
};

bool HaveDisplay() {
    // A DISPLAY that is set but empty counts as none.
    return getenv("DISPLAY") && *getenv("DISPLAY");
}

// Reads a PNG with libpng as 8-bit RGBA.
bool ReadPng(const std::string& path, unsigned& width, unsigned& height, std::vector<unsigned char>& rgba) {
    png_image image{};
    // libpng checks the version in the otherwise zeroed structure, so it must be set before the
    // first call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format must be chosen before the size is computed, as it decides the bytes per pixel:
    // 1024 x 600 in RGBA needs 2457600 bytes.
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    width = image.width;
    height = image.height;
    // A row stride of 0 means tightly packed rows, which fits the buffer sized above.
    return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
}

TEST(DisplayDemo, ScreenshotHasTheClearColourAndRotationGivesOneResize) {
    if (!HaveDisplay()) GTEST_SKIP() << "no X display";
    // A quarter turn swaps the sides, 1024x600 to 600x1024, and must call the resize callback
    // once; the unrotated run must not call it.
    struct Case {
        std::vector<std::string> extra;
        unsigned width, height;
        unsigned char r, g, b;
        const char* resizes;
    } cases[] = {
        {{"--color", "3366cc"}, 1024, 600, 0x33, 0x66, 0xcc, "0 resize callbacks"},
        {{"--color", "ff8000", "--rotate", "90"}, 600, 1024, 0xff, 0x80, 0x00, "1 resize callbacks"},
    };
    for (const Case& c : cases) {
        const qv_test::TempFolder folder("qv-display-shot");
        const std::string shot = folder / "shot.png";
        std::vector<std::string> arguments = c.extra;
        arguments.insert(arguments.end(), {"--screenshot", shot, "--exit-after-shot"});
        DemoRun demo(arguments);
        ASSERT_EQ(demo.Wait(30), 0) << demo.Log();
        unsigned width = 0, height = 0;
        std::vector<unsigned char> pixels;
        ASSERT_TRUE(ReadPng(shot, width, height, pixels)) << demo.Log();
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        size_t different = 0;
        // Counts mismatches, alpha included, over the whole image, so a wrong colour gives one
        // failed check and not one per pixel.
        for (size_t i = 0; i + 3 < pixels.size(); i += 4)
            if (pixels[i] != c.r || pixels[i + 1] != c.g || pixels[i + 2] != c.b || pixels[i + 3] != 255) ++different;
        EXPECT_EQ(different, 0u);
        EXPECT_NE(demo.Log().find(c.resizes), std::string::npos) << demo.Log();
        if (c.height == 1024) {
            EXPECT_NE(demo.Log().find("resize: 600x1024"), std::string::npos) << demo.Log();
        }
    }
}

// A screenshot that cannot be written says why, leaves no file, and --exit-after-shot ends with status 1.
TEST(DisplayDemo, AFailedScreenshotGivesTheSystemsReason) {
    if (!HaveDisplay()) GTEST_SKIP() << "no X display";
    const qv_test::TempFolder folder("qv-display-shot");
    // The folder "missing" is never created, so the file cannot be opened and the expected reason
    // is ENOENT.
    const std::string shot = folder / "missing/shot.png";
    DemoRun demo({"--screenshot", shot, "--exit-after-shot"});
    EXPECT_EQ(demo.Wait(30), 1) << demo.Log();
    EXPECT_NE(demo.Log().find("screenshot: " + shot + " 1024x600 failed: " + strerror(ENOENT)), std::string::npos)
        << demo.Log();
    EXPECT_EQ(access(shot.c_str(), F_OK), -1);
}

// The input run has an X server of its own, so windows of tests running beside it cannot take the pointer.
TEST(DisplayDemo, MouseInputArrivesAsPointerEventsAndClosingTheWindowEndsIt) {
    if (system("command -v xdotool > /dev/null 2>&1 && command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "no xdotool or xvfb-run";
    const qv_test::TempFolder folder("qv-display-input");
    const std::string& root = folder.path();
    std::string script = root + "/input.sh";
    {
        std::ofstream out(script);
        // The demo runs in the background of this shell, so $! finds its window and wait can
        // collect its status. Each loop is bounded: up to 200 rounds of 0.05 s, about 10 s, for
        // the touch line and for the exit, and half that for the pointer release. A demo that
        // ignores the closing is killed and then leaves status 137, not 0. The paths stand in
        // single quotes and so must not contain one.
        out << "export QUORVANE_PPS_ROOT='" << root << "' QUORVANE_APP_DIR='" << root
            << "/app/native/' QUORVANE_LAUNCH_COMMAND=\n"
            << "'" << BuildDir() << "/bin/display-demo' > '" << root << "/log' 2>&1 &\n"
            << "pid=$!\n"
            << "for i in $(seq 200); do grep -q 'touch: available' '" << root << "/log' && break; sleep 0.05; done\n"
            << "sleep 0.3\n"
            << "w=$(xdotool search --pid $pid --name Quorvane | head -1)\n"
            << "xdotool mousemove --window $w 100 120 mousedown 1; sleep 0.2\n"
            << "xdotool mousemove --window $w 300 200; sleep 0.2\n"
            << "xdotool mouseup 1\n"
            << "for i in $(seq 100); do grep -q 'pointer up:' '" << root << "/log' && break; sleep 0.05; done\n"
            << "xdotool windowclose $w\n"
            << "for i in $(seq 200); do kill -0 $pid 2>/dev/null || break; sleep 0.05; done\n"
            << "kill -9 $pid 2>/dev/null\n"
            << "wait $pid; echo \"status $?\" > '" << root << "/status'\n";
    }
    std::string command = "xvfb-run -a -s '-screen 0 1280x1024x24' sh '" + script + "' > /dev/null 2>&1";
    // The script's last command writes the status file, so 0 here means only that the script
    // reached its end; the demo's own result is checked from that file.
    ASSERT_EQ(system(command.c_str()), 0);
    std::string log = ReadFile(root + "/log");
    size_t down = log.find("pointer down: 1 100 120");
    size_t move = log.find("pointer move: 1 300 200");
    size_t up = log.find("pointer up: 1 300 200");
    EXPECT_NE(down, std::string::npos) << log;
    EXPECT_NE(move, std::string::npos) << log;
    EXPECT_NE(up, std::string::npos) << log;
    // The log is written in the order of events, so a smaller position means an earlier event. A
    // missing line would give npos, the largest value, which is why presence is checked first.
    EXPECT_LT(down, move);
    EXPECT_LT(move, up);
    EXPECT_EQ(ReadFile(root + "/status"), "status 0\n") << log;
}

}  // namespace
