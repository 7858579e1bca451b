// The job scheduler beside oneTBB on the same work.
//   Dag:      10,000 jobs with up to 4 random earlier dependencies each, 4 threads running them (ours: 4 workers,
//             the caller asleep on the last job; oneTBB: a flow graph of continue_nodes in a 4-thread arena).
//   ForkJoin: 10,000 leaves joined by one job (ours: the join depends on every leaf; oneTBB: task_group).
//   MixChain: the audio output stage's per-frame tree, three jobs chained on completion, in the engine's
//             configuration (immediate and deferred dispatch, no worker, no profiling).
// Each job does `work` iterations of a small loop (range argument) so that both the bare scheduling cost (0) and
// a job of about a microsecond are seen. Read the "ratio" lines: ours / oneTBB on the same graph.
#include <benchmark/benchmark.h>
#include <tbb/flow_graph.h>
#include <tbb/global_control.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <atomic>
#include <random>
#include <vector>

#include "audio/jobs/JobClock.h"
#include "audio/jobs/JobScheduler.h"
#include "audio/jobs/JobSchedulerImpl.h"
#include "runtime/allocator/ICoreAllocator.h"

using namespace Qel::Jobs;

namespace {

constexpr int kJobs = 10000;
constexpr int kThreads = 4;

std::atomic<uint64_t> gSink{0};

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
struct Ours {
    JobScheduler scheduler;
    explicit Ours(bool workers, bool immediate) {
        SetAllocatorPtr(Qel::Allocator::ICoreAllocator::GetDefaultAllocator());
        JobScheduler::Parameters p;
        p.SetCallingThreadMayRunJobsImmediate(immediate);
        p.SetCallingThreadMayRunJobsDeferred(!workers);
        p.SetProfilingEnabled(false);
        p.SetAtomicAllocatorParameters(JobScheduler::Parameters::kAllocatorJobInstance,
                                       (kJobs + 64) * Detail::JobSchedulerImpl::kAllocatorChunkSize[0],
                                       256 * Detail::JobSchedulerImpl::kAllocatorChunkSize[0]);
        p.SetAtomicAllocatorParameters(JobScheduler::Parameters::kAllocatorSyncWaiter,
                                       (kJobs * 3 + 64) * Detail::JobSchedulerImpl::kAllocatorChunkSize[2],
                                       256 * Detail::JobSchedulerImpl::kAllocatorChunkSize[2]);
        scheduler.Initialize(p);
        if (workers) {
            for (int t = 0; t < kThreads; ++t) scheduler.WaitForStart(scheduler.AddThread(JobThreadParameters()));
        }
    }
};

void WorkJob(JobParam iterations, JobParam, JobParam, JobParam) {
    Work(static_cast<int>(iterations));
}

void OursDag(benchmark::State& state) {
    const int work = static_cast<int>(state.range(0));
    const Graph& g = TheGraph();
    Ours ours(true, false);
    const EntryPoint e("dag", &WorkJob);
    std::vector<JobInstanceHandle> h(kJobs);
    std::vector<Event> release(kJobs);
    for (auto _ : state) {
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
        sink.SleepOn();
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}

// The same graph run by the caller alone with immediate dispatch: the cost of the graph without threads.
void OursDagOneThread(benchmark::State& state) {
    const int work = static_cast<int>(state.range(0));
    const Graph& g = TheGraph();
    Ours ours(false, true);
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

void TbbDag(benchmark::State& state) {
    const int work = static_cast<int>(state.range(0));
    const Graph& g = TheGraph();
    tbb::task_arena arena(kThreads);
    for (auto _ : state) {
        arena.execute([&] {
            tbb::flow::graph graph;
            std::vector<tbb::flow::continue_node<tbb::flow::continue_msg>> nodes;
            nodes.reserve(kJobs);
            for (int i = 0; i < kJobs; ++i)
                nodes.emplace_back(graph, [work](const tbb::flow::continue_msg&) { Work(work); });
            std::vector<int> roots;
            for (int i = 0; i < kJobs; ++i) {
                if (g.deps[i].empty()) roots.push_back(i);
                for (int d : g.deps[i]) tbb::flow::make_edge(nodes[d], nodes[i]);
            }
            for (int r : roots) nodes[r].try_put(tbb::flow::continue_msg());
            graph.wait_for_all();
        });
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}

void OursForkJoin(benchmark::State& state) {
    const int work = static_cast<int>(state.range(0));
    Ours ours(true, false);
    const EntryPoint leaf("leaf", &WorkJob), join("join", &WorkJob);
    for (auto _ : state) {
        JobInstanceHandle j = ours.scheduler.AddNotReady(join);
        Event hold = j.AddBarrier();
        for (int i = 0; i < kJobs; ++i) {
            JobInstanceHandle l = ours.scheduler.AddNotReady(leaf, JobParam(work));
            j.DependsOn(l);
            l.Enable();
        }
        hold.Run();
        j.SleepOn();
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}

void TbbForkJoin(benchmark::State& state) {
    const int work = static_cast<int>(state.range(0));
    tbb::task_arena arena(kThreads);
    for (auto _ : state) {
        arena.execute([&] {
            tbb::task_group group;
            for (int i = 0; i < kJobs; ++i) group.run([work] { Work(work); });
            group.wait();
        });
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}

void MixJob(JobParam counter, JobParam, JobParam, JobParam) {
    ++*reinterpret_cast<uint64_t*>(counter);
}

// The output stage's frame: pre-mix, mix and post-mix jobs created not ready, chained with barriers on
// completion, the first enabled, the last waited for.
void OursMixChain(benchmark::State& state) {
    Ours ours(false, true);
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

}  // namespace

BENCHMARK(OursDagOneThread)->Arg(0)->Arg(200)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OursDag)->Arg(0)->Arg(200)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(TbbDag)->Arg(0)->Arg(200)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OursForkJoin)->Arg(0)->Arg(200)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(TbbForkJoin)->Arg(0)->Arg(200)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OursMixChain)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
