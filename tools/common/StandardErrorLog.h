#pragma once
// A command-line tool prints its results on standard output; its log (the "ERROR:  " lines of the libraries it
// runs) goes to standard error, where scripts look for failures, and never into the results.

#include <cstdio>

#include "runtime/trace/Log.h"

namespace tools {

inline void SendLogToStandardError() {
    Qel::Log::SetSink({[](void*, const char* text, size_t length) {
                           std::fwrite(text, 1, length, stderr);
                           std::fflush(stderr);
                       },
                       nullptr});
}

}  // namespace tools
