// The futex against the standard recursive mutex and the package's native Mutex: uncontended lock and unlock,
// a recursive level, and a contended counter on 2 and 4 threads. The uncontended cases run twice: first while
// the process has one thread (where the C library's mutexes, and the futex, skip atomic instructions), then
// again after the contended cases have started threads, as in the game, where other threads always exist.
#include <benchmark/benchmark.h>

#include <mutex>

#include "runtime/thread/Futex.h"
#include "runtime/thread/Mutex.h"

namespace {

struct FutexLock {
    Qel::Thread::Futex f;
    void lock() { f.Lock(); }
    void unlock() { f.Unlock(); }
};

struct MutexLock {
    Qel::Thread::Mutex m;
    void lock() { m.Lock(); }
    void unlock() { m.Unlock(); }
};

template <typename L>
void Uncontended(benchmark::State& state) {
    L l;
    for (auto _ : state) {
        l.lock();
        l.unlock();
    }
}

template <typename L>
void Recursive(benchmark::State& state) {
    L l;
    for (auto _ : state) {
        l.lock();
        l.lock();
        l.unlock();
        l.unlock();
    }
}

template <typename L>
void Contended(benchmark::State& state) {
    static L l;
    static long long counter = 0;
    for (auto _ : state) {
        l.lock();
        benchmark::DoNotOptimize(++counter);
        l.unlock();
    }
}

}  // namespace

BENCHMARK(Uncontended<FutexLock>);
BENCHMARK(Uncontended<MutexLock>);
BENCHMARK(Uncontended<std::recursive_mutex>);
BENCHMARK(Recursive<FutexLock>);
BENCHMARK(Recursive<std::recursive_mutex>);
BENCHMARK(Contended<FutexLock>)->Threads(2)->Threads(4)->UseRealTime();
BENCHMARK(Contended<MutexLock>)->Threads(2)->Threads(4)->UseRealTime();
BENCHMARK(Contended<std::recursive_mutex>)->Threads(2)->Threads(4)->UseRealTime();
BENCHMARK(Uncontended<FutexLock>)->Name("UncontendedWithThreads<FutexLock>");
BENCHMARK(Uncontended<MutexLock>)->Name("UncontendedWithThreads<MutexLock>");
BENCHMARK(Uncontended<std::recursive_mutex>)->Name("UncontendedWithThreads<std::recursive_mutex>");
BENCHMARK(Recursive<FutexLock>)->Name("RecursiveWithThreads<FutexLock>");
BENCHMARK(Recursive<std::recursive_mutex>)->Name("RecursiveWithThreads<std::recursive_mutex>");

BENCHMARK_MAIN();
