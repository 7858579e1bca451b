// A library header that prints past the log once, on line 9. A comment that says printf("x") is no call.
#pragma once
#include "runtime/trace/Log.h"

inline void Quiet() {
    Qel::Log::Note("a text that mentions printf(\"x\") and std::cout is no call either");
}
inline void Loud() {
    std::printf("past the log\n");
}
