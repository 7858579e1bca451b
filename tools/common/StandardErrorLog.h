#pragma once
// A command-line tool prints its results on standard output; its log (the "ERROR:  " lines of the libraries it
// runs) goes to standard error, where scripts look for failures, and never into the results.

#include <cstdio>
#include <cstring>

#include "runtime/trace/Log.h"

namespace tools {

inline void SendLogToStandardError() {
    Qel::Log::SetSink({[](void*, const char* text, size_t length) {
                           std::fwrite(text, 1, length, stderr);
                           std::fflush(stderr);
                       },
                       nullptr});
}

// While it lives, the log's notes go to standard output and its errors to standard error: for a command whose
// result is a library's note (a package's CRC check).
class NotesToStandardOutput {
public:
    NotesToStandardOutput()
        : m_previous(Qel::Log::SetSink({[](void*, const char* text, size_t length) {
                                            const bool error = length >= 8 && std::memcmp(text, "ERROR:  ", 8) == 0;
                                            FILE* to = error ? stderr : stdout;
                                            std::fwrite(text, 1, length, to);
                                            std::fflush(to);
                                        },
                                        nullptr})) {}
    ~NotesToStandardOutput() { Qel::Log::SetSink(m_previous); }
    NotesToStandardOutput(const NotesToStandardOutput&) = delete;
    NotesToStandardOutput& operator=(const NotesToStandardOutput&) = delete;

private:
    Qel::Log::SinkEntry m_previous;
};

}  // namespace tools
