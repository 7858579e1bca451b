// The peer allocators the benchmarks run beside ours: the C library's malloc, and jemalloc and mimalloc loaded
// privately with dlopen, so that neither replaces malloc for the process and all of them run in one program.
// Each is called the way programs call it: jemalloc through its malloc and free, mimalloc through mi_malloc and
// mi_free.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "runtime/trace/Log.h"

namespace QvBench {

struct PeerAllocator {
    const char* name;
    void* (*alloc)(size_t);
    void (*release)(void*);
    void* (*resize)(void*, size_t);
};

// Null functions when the library could not be loaded.
inline PeerAllocator LoadJemalloc() {
    if (void* je = dlopen("libjemalloc.so.2", RTLD_NOW | RTLD_LOCAL)) {
        // Looked up in jemalloc's own handle: its malloc, not the process's.
        auto a = reinterpret_cast<void* (*)(size_t)>(dlsym(je, "malloc"));
        auto f = reinterpret_cast<void (*)(void*)>(dlsym(je, "free"));
        auto r = reinterpret_cast<void* (*)(void*, size_t)>(dlsym(je, "realloc"));
        if (a && f && r && reinterpret_cast<void*>(a) != reinterpret_cast<void*>(malloc)) return {"jemalloc", a, f, r};
    }
    Qel::Log::Error("jemalloc not loaded: %s", dlerror());
    return {"jemalloc", nullptr, nullptr, nullptr};
}

inline PeerAllocator LoadMimalloc() {
    if (void* mi = dlopen("libmimalloc.so.2", RTLD_NOW | RTLD_LOCAL)) {
        auto a = reinterpret_cast<void* (*)(size_t)>(dlsym(mi, "mi_malloc"));
        auto f = reinterpret_cast<void (*)(void*)>(dlsym(mi, "mi_free"));
        auto r = reinterpret_cast<void* (*)(void*, size_t)>(dlsym(mi, "mi_realloc"));
        if (a && f && r) return {"mimalloc", a, f, r};
    }
    Qel::Log::Error("mimalloc not loaded: %s", dlerror());
    return {"mimalloc", nullptr, nullptr, nullptr};
}

inline PeerAllocator Glibc() {
    return {"glibc", malloc, free, realloc};
}

// jemalloc needs static TLS room that a library loaded after start-up only gets with this tunable, which must be
// set before the program starts: the program starts again with it. Call first thing in main.
inline void ReexecForPeers(char** argv) {
    if (getenv("QV_BENCH_PEERS_REEXEC")) return;
    setenv("QV_BENCH_PEERS_REEXEC", "1", 1);
    setenv("GLIBC_TUNABLES", "glibc.rtld.optional_static_tls=65536", 1);
    execv("/proc/self/exe", argv);
}

}  // namespace QvBench
