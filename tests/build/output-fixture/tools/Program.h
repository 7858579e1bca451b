// A program may print.
#pragma once
#include <cstdio>

inline void Say() {
    std::puts("a program's own output");
}
