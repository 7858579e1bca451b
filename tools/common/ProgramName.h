// The name a program gives itself in its messages: the last part of the path it was started by, so that
// "usage: typeset-demo ..." reads the same wherever the program lies.
#pragma once

#include <cstring>

namespace Quorvane {
namespace Tools {

inline const char* ProgramName(const char* argv0) {
    if (!argv0 || !*argv0) return "program";
    const char* slash = std::strrchr(argv0, '/');
    return slash && slash[1] ? slash + 1 : argv0;
}

}  // namespace Tools
}  // namespace Quorvane
