// The root heap (through the global operators, as the game uses it, and as the bare general heap) side by side
// with the C library's malloc, jemalloc and mimalloc. The other allocators are loaded privately with dlopen, so
// none of them replaces malloc for the process and all four run in the same program; each is called the way
// programs call it (jemalloc through its malloc and free, mimalloc through mi_malloc and mi_free). The lines at the
// end ("Paired" filter, or no filter) time the heap against mimalloc in alternating bursts beside a model of the
// locked heap's floor.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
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

// No heap (the floor of the general heap's design on small requests): the heap's lock, a recursive POSIX mutex
// taken once around each operation, with the least a boundary-tag heap does inside it. Each chunk has a size word
// in front of it; an allocation pops the free list of its 16-byte size class (or cuts a new chunk from the top)
// and writes the word, a free reads the word to find the class and pushes the chunk. Chunks above the fast-bin
// limit (72 bytes) also mark the next chunk's size word, in use or free, as a heap that coalesces must: the mark a
// free reads to decide whether to merge. No merging, splitting or sorting, no ranges, no checks.
class HeapFloor {
public:
    HeapFloor() {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutex_init(&mMutex, &attributes);
        pthread_mutexattr_destroy(&attributes);
    }
    ~HeapFloor() { pthread_mutex_destroy(&mMutex); }
    void* Malloc(size_t n) {
        const size_t c = (n + 15) >> 4;
        pthread_mutex_lock(&mMutex);
        void* p = mFree[c];
        if (p) {
            mFree[c] = *static_cast<void**>(p);
        } else {
            p = mTop + 16;
            mTop += 16 * (c + 1);
        }
        static_cast<size_t*>(p)[-1] = c << 1 | (static_cast<size_t*>(p)[-1] & 1);
        if (c > kFastClasses) NextSizeWord(p, c) |= 1;
        pthread_mutex_unlock(&mMutex);
        return p;
    }
    void Free(void* p) {
        pthread_mutex_lock(&mMutex);
        const size_t c = static_cast<size_t*>(p)[-1] >> 1;
        if (c > kFastClasses) mMerges += (NextSizeWord(p, c) &= ~size_t(1)) >> 1 == 0;
        *static_cast<void**>(p) = mFree[c];
        mFree[c] = p;
        pthread_mutex_unlock(&mMutex);
    }
    size_t Merges() const { return mMerges; }

private:
    static constexpr size_t kFastClasses = 4;  // 16-byte classes of chunks up to 72 bytes
    static size_t& NextSizeWord(void* p, size_t c) { return static_cast<size_t*>(p)[2 * c + 1]; }
    pthread_mutex_t mMutex;
    size_t mMerges = 0;
    std::vector<char> mArena = std::vector<char>(size_t(64) << 20);
    char* mTop = mArena.data();
    void* mFree[64] = {};
};

// The general heap, the root operators and the floor against mimalloc in alternating bursts of 4096 churn steps
// (the same sequence on each side, 41 pairs): the medians of the pairs' time ratios.
template <typename Alloc, typename Release>
double PairedWithMimalloc(Alloc alloc, Release release) {
    using Clock = std::chrono::steady_clock;
    const Api& peer = gApis[kMimalloc];
    constexpr size_t kSlots = 1024, kBurst = 4096;
    const auto sizes = Sequence(17, 1 << 16, 16, 128, false);
    const auto picks = Sequence(91, 1 << 16, 0, kSlots - 1, false);
    std::vector<void*> ours(kSlots), theirs(kSlots);
    for (size_t i = 0; i < kSlots; ++i) ours[i] = alloc(sizes[i]), theirs[i] = peer.alloc(sizes[i]);
    size_t ko = 0, kt = 0;
    auto burst = [&](auto a, auto r, std::vector<void*>& live, size_t& k) {
        const auto t0 = Clock::now();
        for (size_t i = 0; i < kBurst; ++i, ++k) {
            const size_t slot = picks[k & 0xFFFF];
            r(live[slot]);
            void* p = a(sizes[k & 0xFFFF]);
            *static_cast<char*>(p) = 1;
            live[slot] = p;
        }
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    std::vector<double> ratios;
    for (int i = 0; i < 42; ++i) {
        const double a = burst(alloc, release, ours, ko), b = burst(peer.alloc, peer.release, theirs, kt);
        if (i > 0) ratios.push_back(a / b);
    }
    for (size_t i = 0; i < kSlots; ++i) release(ours[i]), peer.release(theirs[i]);
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 2];
}

void PrintPaired() {
    if (!gApis[kMimalloc].alloc) {
        std::printf("\npaired bursts: mimalloc not available\n");
        return;
    }
    HeapFloor floor;
    const double heap = PairedWithMimalloc(HeapAlloc, HeapRelease);
    const double operators = PairedWithMimalloc(OperatorAlloc, OperatorRelease);
    const double model = PairedWithMimalloc([&](size_t n) { return floor.Malloc(n); }, [&](void* p) { floor.Free(p); });
    benchmark::DoNotOptimize(floor.Merges());
    std::printf(
        "\npaired bursts against mimalloc, small churn (16 to 128 bytes, 1024 live; median time ratios):\n"
        "  general heap %.2fx, root operators %.2fx; the locked heap's floor %.2fx (bench/heap/README.md)\n"
        "  general heap: target 1.5 %s; ours %.2fx the floor's time\n",
        heap, operators, model,
        heap <= 1.5   ? "met"
        : model > 1.5 ? "beyond the design's floor"
                      : "missed",
        heap / model);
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
    bool paired = true;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--benchmark_filter=", 0) == 0)
            paired = std::string(argv[i]).find("Paired") != std::string::npos;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (paired) PrintPaired();
    return 0;
}
