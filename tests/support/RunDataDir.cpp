// Linked into every test program. CTest gives each test a data folder of its own ($QUORVANE_DATA_DIR, where the
// preferences and saves go), but two runs of one build at the same time would still share it: before any test
// starts, the process moves to a folder of its own below it ("run-<pid>", made empty), which the programs it starts
// inherit. Folders of processes that have ended are removed then too, so one per test stays after a run.

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

bool runDataDirProcessEnded(const std::string& name) {
    if (name.rfind("run-", 0) != 0) return false;
    char* end = nullptr;
    const long pid = std::strtol(name.c_str() + 4, &end, 10);
    if (pid <= 0 || !end || *end) return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

struct RunDataDir {
    RunDataDir() {
        const char* base = std::getenv("QUORVANE_DATA_DIR");
        if (!base || !*base) return;
        namespace fs = std::filesystem;
        // A folder that is already a run's (a test program started by another) stays.
        if (fs::path(base).filename().string().rfind("run-", 0) == 0) return;
        std::error_code walk, ignored;
        for (fs::directory_iterator it(base, walk), end; !walk && it != end; it.increment(walk))
            if (runDataDirProcessEnded(it->path().filename().string())) fs::remove_all(it->path(), ignored);
        const fs::path own = fs::path(base) / ("run-" + std::to_string(::getpid()));
        fs::remove_all(own, ignored);
        std::error_code made;
        fs::create_directories(own, made);
        if (!made) ::setenv("QUORVANE_DATA_DIR", own.c_str(), 1);
    }
};

const RunDataDir s_runDataDir;

}  // namespace
