// Runs platform-demo as a separate process with its PPS root in a temporary folder.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "SystemTestEnvironment.h"

extern char** environ;

namespace QvTest {

using Clock = std::chrono::steady_clock;

// The test programs are in <build>/tests and the tools in <build>/bin.
inline std::string DemoProgram() {
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length > 0) {
        std::string path(self, static_cast<size_t>(length));
        std::string folder = path.substr(0, path.rfind('/'));
        std::string build = folder.substr(0, folder.rfind('/'));
        std::string candidate = build + "/bin/platform-demo";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    const char* binary = getenv("QV_BINARY_DIR");
    return std::string(binary ? binary : ".") + "/bin/platform-demo";
}

class Demo {
public:
    // With a runtime folder, the program is started as a user would start it: without QUORVANE_PPS_ROOT, so that
    // it makes a PPS root of its own below that folder.
    explicit Demo(const std::vector<std::string>& arguments, const std::string& runtimeFolder = std::string()) {
        static int counter = 0;  // one process per test program
        root = QvTest::Paths().root + "/demo" + std::to_string(++counter);
        std::string command = "mkdir -p '" + root + "'";
        if (system(command.c_str()) != 0) ADD_FAILURE() << "mkdir " << root;
        log = root + "/log";
        fifo = root + "/pps/services/navigator/control";
        std::string program = DemoProgram();
        std::vector<std::string> args = {program};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        std::vector<std::string> env = {"QUORVANE_PPS_ROOT=" + root, "QUORVANE_APP_DIR=" + root + "/app/native/",
                                        "QUORVANE_LAUNCH_COMMAND=", "PATH=/usr/bin:/bin",
                                        "QUORVANE_DATA_DIR=" + root + "/data"};
        if (!runtimeFolder.empty()) env[0] = "XDG_RUNTIME_DIR=" + runtimeFolder;
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(&e[0]);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        if (error != 0) {
            ADD_FAILURE() << "could not start " << program << ": " << strerror(error);
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        if (!runtimeFolder.empty() && pid > 0) {
            ownRoot = runtimeFolder + "/quorvane/" + std::to_string(pid);
            fifo = ownRoot + "/pps/services/navigator/control";
        }
    }
    ~Demo() {
        if (pid > 0 && !ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // Waits until the program has made its navigator channel and drawn a few frames (or logged the marker),
    // within a deadline a loaded machine meets.
    bool WaitForFrames(const std::string& marker = "frames:") {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline) {
            if (Log().find(marker) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void Send(const std::string& text) {
        int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(fd);
    }
    // The exit status, or -1 when the program did not end within the time.
    int Wait(double seconds) {
        if (pid <= 0) return -1;
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < deadline) {
            int status = 0;
            pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                ended = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return -1;
    }
    std::string Log() const { return QvTest::ReadFile(log); }
    size_t Count(const std::string& what) const {
        std::string text = Log();
        size_t count = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
        return count;
    }

    pid_t pid = -1;
    bool ended = false;
    std::string root, log, fifo;
    std::string ownRoot;  // the PPS root the program makes for itself, when started without one
};

}  // namespace QvTest
