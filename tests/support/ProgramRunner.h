#pragma once
// Running a program of the build as a user would, from a test: its arguments as shell words, a working folder,
// extra environment, its output and error text captured, and a deadline after which it is stopped.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/Eventually.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace qv_test {

// The build folder: $QV_BINARY_DIR when set (CTest sets it), else the folder above the test program's own.
inline std::string BinaryDir() {
    if (const char* dir = std::getenv("QV_BINARY_DIR"); dir && *dir) return dir;
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0) return ".";
    const std::string path(self, size_t(length));
    const std::string folder = path.substr(0, path.rfind('/'));
    return folder.substr(0, folder.rfind('/'));
}

// A program of build/bin by its name.
inline std::string BuiltProgram(const std::string& name) {
    return BinaryDir() + "/bin/" + name;
}

struct ProgramRun {
    int status = -1;  // the exit status, 128 + the signal, or -1 when it could not start or was stopped
    std::string out, err;
    bool timedOut = false;
};

struct ProgramOptions {
    std::string folder;                    // the working folder; empty: the test's
    std::vector<std::string> environment;  // "NAME=value" entries added to (or replacing) the test's
    bool cleanEnvironment = false;         // start from PATH=/usr/bin:/bin alone instead of the test's
    std::chrono::milliseconds deadline = std::chrono::seconds(60);
};

// Runs the program (a path, or a name of build/bin) with the arguments, written as shell words ("--out 'a b'").
// Standard input is /dev/null.
inline ProgramRun RunProgram(const std::string& program, const std::string& arguments,
                             const ProgramOptions& options = {}) {
    ProgramRun run;
    TempFolder capture("qv-run");
    const std::string path = program.find('/') == std::string::npos ? BuiltProgram(program) : program;
    std::string command;
    if (!options.folder.empty()) command = "cd '" + options.folder + "' && ";
    command += "exec '" + path + "' " + arguments;
    std::vector<std::string> argv = {"/bin/sh", "-c", command};

    std::vector<std::string> env;
    if (options.cleanEnvironment)
        env.push_back("PATH=/usr/bin:/bin");
    else
        for (char** e = environ; *e; ++e) env.push_back(*e);
    for (const std::string& entry : options.environment) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.compare(0, name.size(), name) == 0; });
        env.push_back(entry);
    }
    std::vector<char*> argp, envp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string out = capture / "out", err = capture / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int started = posix_spawn(&pid, "/bin/sh", &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        run.err = std::string("cannot start /bin/sh: ") + std::strerror(started);
        return run;
    }
    int status = 0;
    const bool ended = Eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; }, options.deadline);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        run.timedOut = true;
    } else {
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    run.out = TempFolder::ReadFile(out);
    run.err = TempFolder::ReadFile(err);
    return run;
}

// The words quoted for the shell, each as it is.
inline std::string ShellWords(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty()) line += ' ';
        line += '\'';
        for (char c : word) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
        line += '\'';
    }
    return line;
}

inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                             const ProgramOptions& options = {}) {
    return RunProgram(program, ShellWords(arguments), options);
}

}  // namespace qv_test
