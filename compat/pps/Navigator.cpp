/*
 * Turns one message written to the navigator channel into a started program. The text is copied
 * and decoded, and only a message whose msg is "invoke" and whose dat is a non-empty string goes
 * further. FindOpener then picks the executable, posix_spawn starts it with the URI as its single
 * argument, and a detached thread waits for it so that no zombie process is left.
 */
#include "compat/pps/Navigator.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "compat/pps/Pps.h"
#include "runtime/trace/Log.h"

extern char** environ;

namespace {

// The opener to run: the override when set, else xdg-open when it is on PATH.
std::string FindOpener() {
    const char* override = getenv("QUORVANE_LAUNCH_COMMAND");
    // A variable that is set but empty ends the search too; the caller takes the empty result as
    // "no opener".
    if (override) return override;
    const char* path = getenv("PATH");
    std::string directories = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= directories.size()) {
        size_t end = directories.find(':', start);
        std::string directory = directories.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Empty PATH entries, as in "/bin::/usr/bin", are skipped rather than read as the current
        // directory.
        if (!directory.empty()) {
            std::string candidate = directory + "/xdg-open";
            struct stat info;
            if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return std::string();
}

}  // namespace

pid_t pps_navigator_handle_program_message(const char* text, size_t length) {
    if (!text || length == 0 || length > 65536) return 0;
    // The decoder writes terminators into its text, while the caller's bytes are const and carry a
    // length instead of a terminator. msg and uri point into this copy, so it must outlive their
    // use.
    std::string copy(text, length);
    pps_decoder_t decoder;
    pps_decoder_initialize(&decoder, nullptr);
    pps_decoder_parse_pps_str(&decoder, &copy[0]);
    pps_decoder_push(&decoder, nullptr);
    const char* msg = nullptr;
    const char* uri = nullptr;
    bool invoke = pps_decoder_get_string(&decoder, "msg", &msg) == PPS_DECODER_OK && msg &&
                  strcmp(msg, "invoke") == 0 && pps_decoder_get_string(&decoder, "dat", &uri) == PPS_DECODER_OK &&
                  uri && *uri;
    pid_t pid = 0;
    if (invoke) {
        std::string opener = FindOpener();
        if (opener.empty()) {
            Qel::Log::Error(
                "pps: no program to open %s (%s)", uri,
                getenv("QUORVANE_LAUNCH_COMMAND") ? "QUORVANE_LAUNCH_COMMAND is empty" : "xdg-open is not on PATH");
            pid = -1;
        } else {
            std::string argument = uri;
            char* argv[] = {const_cast<char*>(opener.c_str()), const_cast<char*>(argument.c_str()), nullptr};
            if (posix_spawn(&pid, opener.c_str(), nullptr, nullptr, argv, environ) != 0) {
                Qel::Log::Error("pps: could not start %s", opener.c_str());
                pid = -1;
            } else {
                // Reap the opener when it ends, without holding the caller.
                std::thread([pid] {
                    int status;
                    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                    }
                }).detach();
            }
        }
    }
    pps_decoder_pop(&decoder);
    pps_decoder_cleanup(&decoder);
    return pid;
}
