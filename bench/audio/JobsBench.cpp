// The job scheduler beside oneTBB on the same work, both with the same number of threads running jobs: 2 and 8
// (ours: that many minus one workers and the caller, which runs jobs until the last one is done; oneTBB: a
// task_arena of that many slots, the caller one of them, under a global_control that allows as many). The figures
// are the same with the threads pinned to two cores.
//   Dag:      10,000 jobs with up to 4 random earlier dependencies each (oneTBB: a flow graph of continue_nodes).
//   ForkJoin: 10,000 leaves joined by one job (ours: the join depends on every leaf; oneTBB: task_group).
//   MixChain: the audio output stage's per-frame tree, three jobs chained on completion, in the engine's
//             configuration (immediate and deferred dispatch, no worker, no profiling).
// Each job does `work` iterations of a small loop: 0 (the bench's default: the bare scheduling cost) and 200 (a
// job of a few hundred nanoseconds). Read the "paired" lines at the end: ours and oneTBB timed in alternating
// runs of one graph each, the median of the pairs' ratios, beside the target (1.5) and, where the target is out of
// reach, the floor that the scheduler's design sets (bench/audio/README.md derives it).
#include <benchmark/benchmark.h>
#include <sched.h>
#include <tbb/flow_graph.h>
#include <tbb/global_control.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "audio/jobs/JobClock.h"
#include "audio/jobs/JobContext.h"
#include "audio/jobs/JobScheduler.h"
#include "audio/jobs/JobSchedulerImpl.h"
#include "runtime/allocator/ICoreAllocator.h"

using namespace Qel::Jobs;

namespace {

constexpr int kJobs = 10000;
constexpr int kThreadCounts[2] = {2, 8};

std::atomic<uint64_t> gSink{0};

// Threads that ran a job since the last Reset, counted once each: what each side really ran on.
template <int Side>
struct ThreadCount {
    std::atomic<int> generation{1};
    std::atomic<int> threads{0};
    void Reset() {
        generation.fetch_add(1);
        threads.store(0);
    }
    void Note() {
        thread_local int seen = 0;
        const int g = generation.load(std::memory_order_relaxed);
        if (seen != g) {
            seen = g;
            threads.fetch_add(1, std::memory_order_relaxed);
        }
    }
};
ThreadCount<0> gOursThreads;
ThreadCount<1> gTbbThreads;

inline void Work(int iterations) {
    uint64_t x = 88172645463325252ull;
    for (int i = 0; i < iterations; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
    }
    if (iterations) gSink.fetch_add(x & 1, std::memory_order_relaxed);
}

struct Graph {
    std::vector<std::vector<int>> deps;
    explicit Graph(int n) : deps(n) {
        std::mt19937 rng(84);
        for (int i = 1; i < n; ++i) {
            const int k = static_cast<int>(rng() % 5);
            for (int j = 0; j < k; ++j) deps[i].push_back(static_cast<int>(rng() % i));
        }
    }
};

const Graph& TheGraph() {
    static const Graph g(kJobs);
    return g;
}

// A scheduler over the default allocator with its pools grown for the whole graph, so that no run pays for growth.
// threads - 1 workers; the caller is the last thread (RunUntil).
struct Ours {
    JobScheduler scheduler;
    Ours(int threads, bool immediate) {
        SetAllocatorPtr(Qel::Allocator::ICoreAllocator::GetDefaultAllocator());
        JobScheduler::Parameters p;
        p.SetCallingThreadMayRunJobsImmediate(immediate);
        p.SetCallingThreadMayRunJobsDeferred(true);
        p.SetProfilingEnabled(false);
        p.SetAtomicAllocatorParameters(JobScheduler::Parameters::kAllocatorJobInstance,
                                       (kJobs + 64) * Detail::JobSchedulerImpl::kAllocatorChunkSize[0],
                                       256 * Detail::JobSchedulerImpl::kAllocatorChunkSize[0]);
        p.SetAtomicAllocatorParameters(JobScheduler::Parameters::kAllocatorSyncWaiter,
                                       (kJobs * 3 + 64) * Detail::JobSchedulerImpl::kAllocatorChunkSize[2],
                                       256 * Detail::JobSchedulerImpl::kAllocatorChunkSize[2]);
        scheduler.Initialize(p);
        for (int t = 0; t + 1 < threads; ++t) scheduler.WaitForStart(scheduler.AddThread(JobThreadParameters()));
    }
    // The caller runs queued jobs until the handle's job is done.
    void RunUntilDone(JobInstanceHandle& h) {
        JobContext* c = scheduler.AcquireContext();
        c->RunUntil(&h);
        scheduler.ReleaseContext(c);
    }
};

void WorkJob(JobParam iterations, JobParam, JobParam, JobParam) {
    gOursThreads.Note();
    Work(static_cast<int>(iterations));
}

// One run of each shape on each side.
struct DagRun {
    const Graph& g = TheGraph();
    std::vector<JobInstanceHandle> h = std::vector<JobInstanceHandle>(kJobs);
    std::vector<Event> release = std::vector<Event>(kJobs);
    // The graph built and released: the caller's part.
    JobInstanceHandle Submit(::Ours& ours, int work) {
        const EntryPoint e("dag", &WorkJob);
        for (int i = 0; i < kJobs; ++i) {
            h[i] = ours.scheduler.AddNotReady(e, JobParam(work));
            release[i] = h[i].AddBarrier();
            for (int d : g.deps[i]) h[i].DependsOn(h[d]);
        }
        // The last job waits for all: one hold of its own until every dependency is in place.
        JobInstanceHandle sink = ours.scheduler.AddNotReady(EntryPoint("sink", &WorkJob));
        Event hold = sink.AddBarrier();
        sink.DependsOn(h.data(), kJobs, Event::kWhenDone);
        for (int i = 0; i < kJobs; ++i) release[i].Run();
        hold.Run();
        return sink;
    }
    void Ours(::Ours& ours, int work) {
        JobInstanceHandle sink = Submit(ours, work);
        ours.RunUntilDone(sink);
    }
};

void TbbDagRun(tbb::task_arena& arena, int work) {
    const Graph& g = TheGraph();
    arena.execute([&] {
        tbb::flow::graph graph;
        std::vector<tbb::flow::continue_node<tbb::flow::continue_msg>> nodes;
        nodes.reserve(kJobs);
        for (int i = 0; i < kJobs; ++i)
            nodes.emplace_back(graph, [work](const tbb::flow::continue_msg&) {
                gTbbThreads.Note();
                Work(work);
            });
        std::vector<int> roots;
        for (int i = 0; i < kJobs; ++i) {
            if (g.deps[i].empty()) roots.push_back(i);
            for (int d : g.deps[i]) tbb::flow::make_edge(nodes[d], nodes[i]);
        }
        for (int r : roots) nodes[r].try_put(tbb::flow::continue_msg());
        graph.wait_for_all();
    });
}

JobInstanceHandle OursForkJoinSubmit(Ours& ours, int work) {
    const EntryPoint leaf("leaf", &WorkJob), join("join", &WorkJob);
    JobInstanceHandle j = ours.scheduler.AddNotReady(join);
    Event hold = j.AddBarrier();
    for (int i = 0; i < kJobs; ++i) {
        JobInstanceHandle l = ours.scheduler.AddNotReady(leaf, JobParam(work));
        j.DependsOn(l);
        l.Enable();
    }
    hold.Run();
    return j;
}

void OursForkJoinRun(Ours& ours, int work) {
    JobInstanceHandle j = OursForkJoinSubmit(ours, work);
    ours.RunUntilDone(j);
}

void TbbForkJoinRun(tbb::task_arena& arena, int work) {
    arena.execute([&] {
        tbb::task_group group;
        for (int i = 0; i < kJobs; ++i)
            group.run([work] {
                gTbbThreads.Note();
                Work(work);
            });
        group.wait();
    });
}

// oneTBB's threads: a global_control lifts its default limit (the process's processors) to the count asked for,
// and the arena has that many slots.
struct Tbb {
    tbb::global_control control;
    tbb::task_arena arena;
    explicit Tbb(int threads)
        : control(tbb::global_control::max_allowed_parallelism, static_cast<size_t>(threads)), arena(threads) {}
};

void OursDag(benchmark::State& state) {
    const int work = static_cast<int>(state.range(0)), threads = static_cast<int>(state.range(1));
    Ours ours(threads, false);
    DagRun run;
    gOursThreads.Reset();
    for (auto _ : state) run.Ours(ours, work);
    state.counters["threads"] = threads;
    state.counters["ran_on"] = gOursThreads.threads.load();
    state.SetItemsProcessed(state.iterations() * kJobs);
}

void TbbDag(benchmark::State& state) {
    const int work = static_cast<int>(state.range(0)), threads = static_cast<int>(state.range(1));
    Tbb tbb(threads);
    gTbbThreads.Reset();
    for (auto _ : state) TbbDagRun(tbb.arena, work);
    state.counters["threads"] = tbb.arena.max_concurrency();
    state.counters["ran_on"] = gTbbThreads.threads.load();
    state.SetItemsProcessed(state.iterations() * kJobs);
}

// The same graph run by the caller alone with immediate dispatch: the cost of the graph without threads.
void OursDagOneThread(benchmark::State& state) {
    const int work = static_cast<int>(state.range(0));
    const Graph& g = TheGraph();
    Ours ours(1, true);
    const EntryPoint e("dag", &WorkJob);
    std::vector<JobInstanceHandle> h(kJobs);
    std::vector<Event> release(kJobs);
    for (auto _ : state) {
        for (int i = 0; i < kJobs; ++i) {
            h[i] = ours.scheduler.AddNotReady(e, JobParam(work));
            release[i] = h[i].AddBarrier();
            for (int d : g.deps[i]) h[i].DependsOn(h[d]);
        }
        for (int i = 0; i < kJobs; ++i) release[i].Run();
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}

// The fork-join's two halves on the caller alone, with nothing to contend with: submitting the leaves and the join
// (they wait in the normal queue), then running them from the queue. The floor model of the README starts here.
void OursForkJoinPhases(benchmark::State& state) {
    const bool submit = state.range(0) == 0;
    Ours ours(1, false);
    const EntryPoint leaf("leaf", &WorkJob), join("join", &WorkJob);
    for (auto _ : state) {
        JobInstanceHandle j = ours.scheduler.AddNotReady(join);
        if (!submit) state.PauseTiming();
        Event hold = j.AddBarrier();
        for (int i = 0; i < kJobs; ++i) {
            JobInstanceHandle l = ours.scheduler.AddNotReady(leaf, JobParam(0));
            j.DependsOn(l);
            l.Enable();
        }
        hold.Run();
        if (submit) state.PauseTiming();
        if (!submit) state.ResumeTiming();
        ours.RunUntilDone(j);
        if (submit) state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}

void OursForkJoin(benchmark::State& state) {
    const int work = static_cast<int>(state.range(0)), threads = static_cast<int>(state.range(1));
    Ours ours(threads, false);
    gOursThreads.Reset();
    for (auto _ : state) OursForkJoinRun(ours, work);
    state.counters["threads"] = threads;
    state.counters["ran_on"] = gOursThreads.threads.load();
    state.SetItemsProcessed(state.iterations() * kJobs);
}

void TbbForkJoin(benchmark::State& state) {
    const int work = static_cast<int>(state.range(0)), threads = static_cast<int>(state.range(1));
    Tbb tbb(threads);
    gTbbThreads.Reset();
    for (auto _ : state) TbbForkJoinRun(tbb.arena, work);
    state.counters["threads"] = tbb.arena.max_concurrency();
    state.counters["ran_on"] = gTbbThreads.threads.load();
    state.SetItemsProcessed(state.iterations() * kJobs);
}

void MixJob(JobParam counter, JobParam, JobParam, JobParam) {
    ++*reinterpret_cast<uint64_t*>(counter);
}

// The output stage's frame: pre-mix, mix and post-mix jobs created not ready, chained with barriers on
// completion, the first enabled, the last waited for.
void OursMixChain(benchmark::State& state) {
    Ours ours(1, true);
    const EntryPoint pre("AudCorPreMixJob", &MixJob), mix("AudCorMixJob", &MixJob), post("AudCorPostMixJo", &MixJob);
    uint64_t counter = 0;
    const JobParam c = reinterpret_cast<JobParam>(&counter);
    for (auto _ : state) {
        JobInstanceHandle a = ours.scheduler.AddNotReady(pre, c);
        JobInstanceHandle b = ours.scheduler.AddNotReady(mix, c);
        JobInstanceHandle d = ours.scheduler.AddNotReady(post, c);
        a.AddEvent(b.AddBarrier(), Event::kWhenDone);
        b.AddEvent(d.AddBarrier(), Event::kWhenDone);
        a.Enable();
        if (!d.IsDone()) d.SleepOn();
    }
    if (counter != 3 * static_cast<uint64_t>(state.iterations())) state.SkipWithError("a mix job did not run");
}

// Paired runs: ours and oneTBB one graph each in turn, the median of the per-pair ratios (and of each side's
// time), so that the machine's drift during the run moves both sides alike.
struct Paired {
    double ours = 0, tbb = 0, ratio = 0;
    int oursThreads = 0, tbbThreads = 0;
};

template <typename OursRun, typename TbbRun>
Paired RunPaired(int rounds, OursRun ours, TbbRun tbb) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> a, b, r;
    ours();  // warm both: pools, threads, caches
    tbb();
    gOursThreads.Reset();
    gTbbThreads.Reset();
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = Clock::now();
        ours();
        const auto t1 = Clock::now();
        tbb();
        const auto t2 = Clock::now();
        a.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        b.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        r.push_back(a.back() / b.back());
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    Paired p;
    p.ours = median(a);
    p.tbb = median(b);
    p.ratio = median(r);
    p.oursThreads = gOursThreads.threads.load();
    p.tbbThreads = gTbbThreads.threads.load();
    return p;
}

// The floor model (bench/audio/README.md). Each job goes through the same fixed sequence of the design whatever
// the threads: a record from the lock-free pool, a waiter per dependency on the other job's completion list, the
// holds, the push on the one shared job stack, the pop, the completion's list and the records back to the pool.
// Measured on the caller alone with nothing to contend with (the least of five runs): S the submission of the whole
// graph (the jobs wait in the queue), R running them all from the queue, W the work alone. With workers, every
// ready job goes onto the one shared stack and an idle worker takes it from there: the stack's head takes one
// read-modify-write for the push and one for the pop, on different cores, and no two of them can overlap, so the
// head's line moves between cores twice per job, one move at a time; t is one such move, timed by two threads
// passing a line back and forth. The caller submits alone, so a run of N jobs on T threads takes at least
//     max(S, (S + R + W) / T, 2 N t)
struct FloorModel {
    double submit = 0, run = 0, work = 0;  // ms for the whole graph
};

double LineMoveNs() {
    // Two threads on two different processors of those allowed pass one line back and forth: a move of a line
    // that a read-modify-write on the other core has to wait for. One partner echoes the whole time; the caller
    // times many short trials of 16 round trips and keeps the least. A trial lasts a few microseconds, so that on
    // a busy machine most fall between two interruptions (a trial that one interrupts, the partner off its core,
    // is long, and a trial of hundreds of trips would rarely escape one).
    using Clock = std::chrono::steady_clock;
    cpu_set_t allowed, first, second;
    sched_getaffinity(0, sizeof allowed, &allowed);
    CPU_ZERO(&first);
    CPU_ZERO(&second);
    int found = 0;
    for (int c = 0; c < CPU_SETSIZE && found < 2; ++c)
        if (CPU_ISSET(c, &allowed)) CPU_SET(c, found++ ? &second : &first);
    if (found < 2) return 0;
    sched_setaffinity(0, sizeof first, &first);
    constexpr int kTrips = 16, kTrials = 4000;
    alignas(64) std::atomic<int> ball{0};
    std::thread other([&] {
        sched_setaffinity(0, sizeof second, &second);
        for (;;) {
            int b;
            while ((b = ball.load(std::memory_order_acquire)) == 0) __builtin_ia32_pause();
            if (b == 2) return;
            ball.store(0, std::memory_order_release);
        }
    });
    double best = 1e9;
    for (int trial = 0; trial < kTrials; ++trial) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kTrips; ++i) {
            ball.store(1, std::memory_order_release);
            while (ball.load(std::memory_order_acquire) != 0) __builtin_ia32_pause();
        }
        const auto t1 = Clock::now();
        best = std::min(best, std::chrono::duration<double, std::nano>(t1 - t0).count() / (2.0 * kTrips));
    }
    ball.store(2, std::memory_order_release);
    other.join();
    sched_setaffinity(0, sizeof allowed, &allowed);
    return best;
}

template <typename Submit>
FloorModel MeasureFloor(int work, Submit submit) {
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    Ours alone(1, false);
    FloorModel m{1e9, 1e9, 1e9};
    for (int rep = 0; rep < 5; ++rep) {
        const auto t0 = Clock::now();
        JobInstanceHandle last = submit(alone, 0);
        const auto t1 = Clock::now();
        alone.RunUntilDone(last);
        const auto t2 = Clock::now();
        for (int i = 0; i < kJobs; ++i) Work(work);
        const auto t3 = Clock::now();
        m.submit = std::min(m.submit, ms(t1 - t0));
        m.run = std::min(m.run, ms(t2 - t1));
        m.work = std::min(m.work, work ? ms(t3 - t2) : 0.0);
    }
    return m;
}

double FloorMs(const FloorModel& m, int threads, double lineNs) {
    return std::max({m.submit, (m.submit + m.run + m.work) / threads, 2.0 * kJobs * lineNs * 1e-6});
}

void PrintPaired() {
    const double lineNs = LineMoveNs();
    std::printf(
        "\npaired runs (one graph of %d jobs per run, 15 pairs, medians; target ours/oneTBB <= 1.5, or the "
        "design's floor of bench/audio/README.md; a line moves between cores in %.0f ns):\n",
        kJobs, lineNs);
    DagRun floorDag;
    const FloorModel dagFloor[2] = {MeasureFloor(0, [&](Ours& o, int w) { return floorDag.Submit(o, w); }),
                                    MeasureFloor(200, [&](Ours& o, int w) { return floorDag.Submit(o, w); })};
    const FloorModel forkJoinFloor[2] = {MeasureFloor(0, [](Ours& o, int w) { return OursForkJoinSubmit(o, w); }),
                                         MeasureFloor(200, [](Ours& o, int w) { return OursForkJoinSubmit(o, w); })};
    for (int threads : kThreadCounts) {
        Ours ours(threads, false);
        Tbb tbb(threads);
        DagRun dag;
        for (int w = 0; w < 2; ++w) {
            const int work = w ? 200 : 0;
            for (int shape = 0; shape < 2; ++shape) {
                const Paired p =
                    shape == 0
                        ? RunPaired(
                              15, [&] { dag.Ours(ours, work); }, [&] { TbbDagRun(tbb.arena, work); })
                        : RunPaired(
                              15, [&] { OursForkJoinRun(ours, work); }, [&] { TbbForkJoinRun(tbb.arena, work); });
                const FloorModel& m = shape == 0 ? dagFloor[w] : forkJoinFloor[w];
                const double floorMs = FloorMs(m, threads, lineNs);
                const double floor = floorMs / p.tbb;
                char verdict[160];
                if (p.ratio <= 1.5)
                    std::snprintf(verdict, sizeof verdict, "target 1.5 met");
                else if (floor > 1.5)
                    std::snprintf(verdict, sizeof verdict,
                                  "target 1.5 beyond the design's floor %.2f: ours %.2fx the floor's time", floor,
                                  p.ratio / floor);
                else
                    std::snprintf(verdict, sizeof verdict, "target 1.5 missed (the design's floor %.2f)", floor);
                std::printf(
                    "%-8s threads %d (ours %d workers + the caller, ran on %d; oneTBB arena %d, ran on %d), "
                    "work %3d: ours %7.2f ms, oneTBB %7.2f ms, ratio %.2f; floor model %.2f ms "
                    "(S %.2f R %.2f W %.2f): %s\n",
                    shape == 0 ? "Dag" : "ForkJoin", threads, threads - 1, p.oursThreads, tbb.arena.max_concurrency(),
                    p.tbbThreads, work, p.ours, p.tbb, p.ratio, floorMs, m.submit, m.run, m.work, verdict);
            }
        }
    }
}

}  // namespace

BENCHMARK(OursDagOneThread)->Arg(0)->Arg(200)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OursDag)->ArgsProduct({{0, 200}, {2, 8}})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(TbbDag)->ArgsProduct({{0, 200}, {2, 8}})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OursForkJoinPhases)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OursForkJoin)->ArgsProduct({{0, 200}, {2, 8}})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(TbbForkJoin)->ArgsProduct({{0, 200}, {2, 8}})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OursMixChain)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // A filter picks benchmarks of the table: the paired runs then only when it names them ("Paired").
    bool paired = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--benchmark_filter=", 0) == 0) paired = a.find("Paired") != std::string::npos;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (paired) PrintPaired();
    return 0;
}
