// The root heap (through the global operators, as the game uses it, and as the bare general heap) side by side
// with the C library's malloc, jemalloc and mimalloc. The other allocators are loaded privately with dlopen, so
// none of them replaces malloc for the process and all four run in the same program; each is called the way
// programs call it (jemalloc through its malloc and free, mimalloc through mi_malloc and mi_free).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "bench/heap/PeerAllocators.h"
#include "runtime/allocator/SharedAllocator.h"
#include "runtime/allocator/VimbleGeneralAllocator.h"

namespace {

struct Api {
    const char* name;
    void* (*alloc)(size_t);
    void (*release)(void*);
    void* (*resize)(void*, size_t);
};

void* OperatorAlloc(size_t n) {
    return ::operator new(n, std::nothrow);
}
void OperatorRelease(void* p) {
    ::operator delete(p);
}
void* RootResize(void* p, size_t n) {
    return Qel::Allocator::GetQelGeneralAllocator()->Realloc(p, n);
}
void* HeapAlloc(size_t n) {
    return Qel::Allocator::GetQelGeneralAllocator()->Malloc(n);
}
void HeapRelease(void* p) {
    Qel::Allocator::GetQelGeneralAllocator()->Free(p);
}

enum { kGlibc, kOperators, kGeneralHeap, kJemalloc, kMimalloc, kApiCount };
Api gApis[kApiCount] = {
    {"glibc", malloc, free, realloc},
    {"root-operators", OperatorAlloc, OperatorRelease, RootResize},
    {"general-heap", HeapAlloc, HeapRelease, RootResize},
    {"jemalloc", nullptr, nullptr, nullptr},
    {"mimalloc", nullptr, nullptr, nullptr},
};

bool LoadPeers() {
    const QvBench::PeerAllocator je = QvBench::LoadJemalloc();
    if (je.alloc) gApis[kJemalloc] = {je.name, je.alloc, je.release, je.resize};
    const QvBench::PeerAllocator mi = QvBench::LoadMimalloc();
    if (mi.alloc) gApis[kMimalloc] = {mi.name, mi.alloc, mi.release, mi.resize};
    return true;
}

std::vector<uint32_t> Sequence(uint32_t seed, size_t n, uint32_t lo, uint32_t hi, bool logScale) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> v(n);
    for (auto& x : v) {
        if (logScale) {
            const double e = std::uniform_real_distribution<double>(std::log2(lo), std::log2(hi))(rng);
            x = static_cast<uint32_t>(std::exp2(e));
        } else {
            x = lo + rng() % (hi - lo + 1);
        }
    }
    return v;
}

// Replaces random members of a working set of live blocks, one free and one allocation per step.
void Churn(benchmark::State& state, int api, size_t slots, uint32_t lo, uint32_t hi, bool logScale) {
    const Api& a = gApis[api];
    if (!a.alloc) {
        state.SkipWithError("allocator not available");
        return;
    }
    const auto sizes = Sequence(17 + static_cast<uint32_t>(state.thread_index()), 1 << 16, lo, hi, logScale);
    const auto picks =
        Sequence(91 + static_cast<uint32_t>(state.thread_index()), 1 << 16, 0, static_cast<uint32_t>(slots - 1), false);
    std::vector<void*> live(slots);
    for (size_t i = 0; i < slots; ++i) live[i] = a.alloc(sizes[i]);
    size_t k = 0;
    for (auto _ : state) {
        const size_t slot = picks[k & 0xFFFF];
        a.release(live[slot]);
        void* p = a.alloc(sizes[k & 0xFFFF]);
        *static_cast<char*>(p) = 1;
        live[slot] = p;
        ++k;
    }
    for (void* p : live) a.release(p);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void SmallChurn(benchmark::State& state, int api) {
    Churn(state, api, 1024, 16, 128, false);
}

void MixedSizes(benchmark::State& state, int api) {
    Churn(state, api, 512, 16, 65536, true);
}

// A block grown step by step to 64 KiB, then freed.
void ReallocGrowth(benchmark::State& state, int api) {
    const Api& a = gApis[api];
    if (!a.alloc) {
        state.SkipWithError("allocator not available");
        return;
    }
    const auto steps = Sequence(5, 1 << 12, 16, 256, false);
    void* other[16] = {};
    size_t k = 0;
    for (auto _ : state) {
        void* p = nullptr;
        size_t size = 0;
        while (size < 65536) {
            size += steps[k++ & 0xFFF];
            p = a.resize(p, size);
            static_cast<char*>(p)[size - 1] = 1;
            if ((k & 15) == 0) {
                // Something else allocated meanwhile, as in a real program.
                a.release(other[k >> 4 & 15]);
                other[k >> 4 & 15] = a.alloc(64);
            }
        }
        a.release(p);
    }
    for (void* p : other)
        if (p) a.release(p);
}

// Blocks freed by another thread than the one that made them: every thread puts a new block into a random slot
// of one shared table and frees the block it takes out, which some other thread made (the same exchange costs
// every allocator alike).
constexpr size_t kSharedSlots = 16384;
std::atomic<void*> gShared[kSharedSlots];

void CrossThreadChurn(benchmark::State& state, int api) {
    const Api& a = gApis[api];
    if (!a.alloc) {
        state.SkipWithError("allocator not available");
        return;
    }
    const auto sizes = Sequence(23 + static_cast<uint32_t>(state.thread_index()), 1 << 16, 16, 128, false);
    const auto picks = Sequence(97 + static_cast<uint32_t>(state.thread_index()), 1 << 16, 0,
                                static_cast<uint32_t>(kSharedSlots - 1), false);
    size_t k = 0;
    for (auto _ : state) {
        void* p = a.alloc(sizes[k & 0xFFFF]);
        *static_cast<char*>(p) = 1;
        if (void* old = gShared[picks[k & 0xFFFF]].exchange(p, std::memory_order_acq_rel)) a.release(old);
        ++k;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    // Every thread has left the timed loop (it ends on a barrier): the first one empties the table.
    if (state.thread_index() == 0)
        for (auto& slot : gShared)
            if (void* p = slot.exchange(nullptr)) a.release(p);
}

#define QV_HEAP_BENCH(fn)                              \
    BENCHMARK_CAPTURE(fn, glibc, kGlibc);              \
    BENCHMARK_CAPTURE(fn, root_operators, kOperators); \
    BENCHMARK_CAPTURE(fn, general_heap, kGeneralHeap); \
    BENCHMARK_CAPTURE(fn, jemalloc, kJemalloc);        \
    BENCHMARK_CAPTURE(fn, mimalloc, kMimalloc)

QV_HEAP_BENCH(SmallChurn);
QV_HEAP_BENCH(MixedSizes);
QV_HEAP_BENCH(ReallocGrowth);

#define QV_HEAP_THREADS(fn)                                                                   \
    BENCHMARK_CAPTURE(fn, glibc, kGlibc)->Threads(4)->Threads(8)->UseRealTime();              \
    BENCHMARK_CAPTURE(fn, root_operators, kOperators)->Threads(4)->Threads(8)->UseRealTime(); \
    BENCHMARK_CAPTURE(fn, general_heap, kGeneralHeap)->Threads(4)->Threads(8)->UseRealTime(); \
    BENCHMARK_CAPTURE(fn, jemalloc, kJemalloc)->Threads(4)->Threads(8)->UseRealTime();        \
    BENCHMARK_CAPTURE(fn, mimalloc, kMimalloc)->Threads(4)->Threads(8)->UseRealTime()

QV_HEAP_THREADS(SmallChurn);
QV_HEAP_THREADS(CrossThreadChurn);

}  // namespace

int main(int argc, char** argv) {
    QvBench::ReexecForPeers(argv);
    LoadPeers();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
