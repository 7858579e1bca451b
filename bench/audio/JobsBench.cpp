// The job scheduler beside oneTBB on the same work, both with the same number of threads running jobs: 2 and 8
// (ours: that many minus one workers and the caller, which runs jobs until the last one is done; oneTBB: a
// task_arena of that many slots, the caller one of them, under a global_control that allows as many). The figures
// are the same with the threads pinned to two cores.
//   Dag:      10,000 jobs with up to 4 random earlier dependencies each (oneTBB: a flow graph of continue_nodes).
//   ForkJoin: 10,000 leaves joined by one job (ours: the join depends on every leaf; oneTBB: task_group).
//   MixChain: the audio output stage's per-frame tree, three jobs chained on completion, in the engine's
//             configuration (immediate and deferred dispatch, no worker, no profiling).
// Each job does `work` iterations of a small loop: 0 (the bench's default: the bare scheduling cost) and 200 (a
// job of a few hundred nanoseconds). Read the "paired" lines at the end: ours, oneTBB and a model of the floor that
// the scheduler's design sets (bench/audio/README.md) timed in turn, one graph each, the medians of the rounds'
// ratios, beside the target (1.5) and, where the floor itself lies beyond the target, ours against the floor.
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
#include "audio/jobs/JobInstance.h"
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
// (they wait in the normal queue), then running them from the queue: what the graph costs without a second core.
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

// The floor model (bench/audio/README.md): the design's sequence for every job and nothing else, over the
// design's own record, waiter, waiter list, pools and shared stack, so that every line the design makes a job
// touch moves between the cores as it does in ours; what it leaves out is what ours adds around that sequence
// (handles and their generations, entry points, the contexts' dispatch records, the termination barrier, the
// spinners' count, the calls between the layers).
//   A job:  a record from the instance pool, stamped (holds, released-by id, metrics, id from the start list's
//           sequence, code, flags, parameters, a number from the shared sequence counter, priority, affinity; the
//           name only when it changes); a dependency: a waiter from the waiter pool with its target and id, a
//           hold on the target, the waiter on the other job's done list (added, or run if that job is done); a
//           ready job onto the one shared stack.
//   A run:  the priority queue's count looked at, the pop, the metrics cleared, the dispatch's hold, the name
//           read, the start list dispatched, the code, the done list dispatched (each waiter's run releases a
//           hold; the last release pushes its job), the record back to the pool.
// Its threads are the caller and as many workers as there are processors left (more on the same processors only
// take turns); a worker that finds nothing spins as ours does, then sleeps until a push wakes it.
class DesignFloor {
public:
    // Over the record and waiter pools of ours (the scheduler the model runs beside), so that the two share warm
    // memory as they share the design's pools: with pools of its own, each side's graph would push the other's
    // out of the caches.
    DesignFloor(int threads, JobScheduler& beside)
        : mRecords(beside.GetImpl()->GetAtomicAllocator(JobScheduler::Parameters::kAllocatorJobInstance)),
          mWaiters(beside.GetImpl()->GetAtomicAllocator(JobScheduler::Parameters::kAllocatorSyncWaiter)) {
        cpu_set_t allowed;
        sched_getaffinity(0, sizeof allowed, &allowed);
        const int workers = std::min(threads, std::max(1, CPU_COUNT(&allowed))) - 1;
        for (int t = 0; t < workers; ++t) mThreads.emplace_back([this] { WorkerLoop(); });
    }
    ~DesignFloor() {
        mStop.store(true);
        Wake();
        for (std::thread& t : mThreads) t.join();
    }

    void ForkJoin(int work) {
        StartGraph();
        Record* join = NewRecord(0, 1);
        const uint32_t joinGeneration = join->GetGeneration();
        for (int i = 0; i < kJobs; ++i) {
            Record* leaf = NewRecord(work, 0);
            DependsOn(join, leaf, leaf->GetGeneration());
            Push(leaf);
        }
        Release(join);
        RunUntilDone(join, joinGeneration);
    }

    void Dag(int work) {
        StartGraph();
        const Graph& g = TheGraph();
        for (int i = 0; i < kJobs; ++i) {
            mDag[i] = NewRecord(work, 1);
            mGenerations[i] = mDag[i]->GetGeneration();
            for (int d : g.deps[i]) DependsOn(mDag[i], mDag[d], mGenerations[d]);
        }
        Record* sink = NewRecord(0, 1);
        const uint32_t sinkGeneration = sink->GetGeneration();
        // As ours's sink depends on the array of all jobs: their holds in one step, then a waiter on each.
        for (int i = 0; i < kJobs; ++i) DependsOn(sink, mDag[i], mGenerations[i], i == 0 ? kJobs : 0);
        for (int i = 0; i < kJobs; ++i) Release(mDag[i]);
        Release(sink);
        RunUntilDone(sink, sinkGeneration);
    }

private:
    using Record = Detail::JobInstance;
    struct Waiter : SyncWaiter {
        uint64_t mId;
    };
    static_assert(sizeof(Waiter) <= kSyncWaiterChunkSize);

    static void FloorJob(JobParam iterations, JobParam, JobParam, JobParam) { Work(static_cast<int>(iterations)); }

    Record* NewRecord(int work, uint32_t holds) {
        auto* r = mRecords.Alloc<Record>();
        r->SetBarrierCount(holds);
        r->mReleasedById = 0;
        r->mpMetrics = nullptr;
        r->StoreId((uint64_t(reinterpret_cast<uintptr_t>(r)) << 32) | r->mStartList.GetSequence());
        r->mpCode = reinterpret_cast<const void*>(&FloorJob);
        r->mFlags = 0;
        r->mParams[0] = JobParam(work);
        r->mParams[1] = r->mParams[2] = r->mParams[3] = 0;
        r->mSequence = static_cast<uint16_t>(mSequence.fetch_add(1, std::memory_order_relaxed));
        r->mPriority = 128;
        r->mAffinity = 63;
        if (r->mpName != kName) r->mpName = kName;
        return r;
    }

    // holds: the holds to take on the job with this dependency (a job that waits for many takes them all at once).
    void DependsOn(Record* job, Record* on, uint32_t generation, uint32_t holds = 1) {
        auto* w = static_cast<Waiter*>(mWaiters.Alloc<SyncWaiter>());
        w->SetAllocator(&mWaiters);
        w->SetCallback(&ReleaseCallback, job);
        w->mId = on->LoadId();
        if (holds) job->AddHolds(holds);
        on->mDoneList.AddOrRunWaiter(w, generation, nullptr);
    }

    static void ReleaseCallback(void* pUserData, SyncWaiter* pWaiter, SyncObject*) {
        const uint64_t id = static_cast<Waiter*>(pWaiter)->mId;
        auto* r = static_cast<Record*>(pUserData);
        if (r->RemoveHold() != 0) return;
        r->mReleasedById = id;
        sCurrent->Push(r);
    }

    void Release(Record* r) {
        if (r->RemoveHold() == 0) Push(r);
    }

    void Push(Record* r) {
        mStack.Push(r, Detail::kJobInstanceLinkPosition);
        if (mSleepers.load(std::memory_order_relaxed) != 0) Wake();
    }

    void StartGraph() { mParked.store(false, std::memory_order_relaxed); }

    Record* Take() {
        if (mPriorityCount.load(std::memory_order_relaxed) != 0) return nullptr;
        return static_cast<Record*>(mStack.Pop(Detail::kJobInstanceLinkPosition));
    }

    void Dispatch(Record* r) {
        r->mpMetrics = nullptr;
        r->SetBarrierCount(1);
        const char* name = r->mpName;  // the context's current name: the read is what counts here
        benchmark::DoNotOptimize(name);
        if (r->mDoneList.GetSequence() == r->mStartList.GetSequence()) r->mStartList.Run(nullptr);
        reinterpret_cast<LocalJobFunction>(const_cast<void*>(r->mpCode))(r->mParams[0], r->mParams[1], r->mParams[2],
                                                                         r->mParams[3]);
        r->mDoneList.Run(nullptr);
        mRecords.Free(r);
    }

    void RunUntilDone(Record* last, uint32_t generation) {
        // A waiter on the last job's done list raises a flag of the caller's own, which it polls between jobs.
        std::atomic<bool> done{false};
        auto* w = mWaiters.Alloc<SyncWaiter>();
        w->SetAllocator(&mWaiters);
        w->SetCallback(
            [](void* flag, SyncWaiter*, SyncObject*) {
                static_cast<std::atomic<bool>*>(flag)->store(true, std::memory_order_release);
            },
            &done);
        last->mDoneList.AddOrRunWaiter(w, generation, nullptr);
        while (!done.load(std::memory_order_acquire)) {
            if (Record* r = Take())
                Dispatch(r);
            else
                __builtin_ia32_pause();
        }
        // The graph is done: the workers sleep at once instead of spinning on the processors the next side of
        // the pair runs on (the first push of the next graph wakes them).
        mParked.store(true, std::memory_order_relaxed);
    }

    void WorkerLoop() {
        while (!mStop.load(std::memory_order_relaxed)) {
            if (Record* r = Take()) {
                Dispatch(r);
                continue;
            }
            // Ours's spin before a sleep: rounds of pauses, the processor given up every eighth.
            bool found = false;
            for (int round = 0;
                 round < Detail::JobContextImpl::kSpinRounds && !found && !mParked.load(std::memory_order_relaxed);
                 ++round) {
                if (round % 8 == 7)
                    sched_yield();
                else
                    for (int i = 0; i < 32; ++i) __builtin_ia32_pause();
                found = !mStack.IsEmpty() || mStop.load(std::memory_order_relaxed);
            }
            if (found) continue;
            const uint32_t seen = mWakes.load();
            mSleepers.fetch_add(1);
            if (mStack.IsEmpty() && !mStop.load()) mWakes.wait(seen);
            mSleepers.fetch_sub(1);
        }
    }

    void Wake() {
        mWakes.fetch_add(1);
        mWakes.notify_all();
    }

    static constexpr const char* kName = "floor";
    static inline DesignFloor* sCurrent = nullptr;

    AtomicAllocator& mRecords;
    AtomicAllocator& mWaiters;
    // The shared stack's word and what each push looks at beside it (ours: the queue's waiter list).
    alignas(64) AtomicStack mStack;
    std::atomic<int> mSleepers{0};
    alignas(64) std::atomic<uint32_t> mSequence{0};
    alignas(64) std::atomic<unsigned> mPriorityCount{0};
    alignas(64) std::atomic<uint32_t> mWakes{0};
    std::atomic<bool> mStop{false};
    std::atomic<bool> mParked{false};
    std::vector<Record*> mDag = std::vector<Record*>(kJobs);
    std::vector<uint32_t> mGenerations = std::vector<uint32_t>(kJobs);
    std::vector<std::thread> mThreads;

public:
    // The model whose records the waiters' releases push; one model runs at a time.
    void MakeCurrent() { sCurrent = this; }
};

// Paired runs: ours, oneTBB and the floor model (below) one graph each in turn, the rounds going through the six
// orders of the three so that each side follows each other side as often (a side's threads spin a while after its
// graph, on the processors the next side runs on, and its memory pushes the next side's out of the caches), the
// medians of the per-round ratios (and of each side's time),
// so that the machine's drift during the run moves all sides alike.
struct Paired {
    double ours = 0, tbb = 0, floor = 0, ratio = 0, floorRatio = 0, oursToFloor = 0;
    int oursThreads = 0, tbbThreads = 0;
};

template <typename OursRun, typename TbbRun, typename FloorRun>
Paired RunPaired(int rounds, OursRun ours, TbbRun tbb, FloorRun floor) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> t[3], r, fr, of;
    ours();  // warm all: pools, threads, caches
    tbb();
    floor();
    gOursThreads.Reset();
    gTbbThreads.Reset();
    for (int i = 0; i < rounds; ++i) {
        double ms[3];
        static constexpr int kOrders[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {2, 1, 0}, {1, 0, 2}};
        for (int k = 0; k < 3; ++k) {
            const int side = kOrders[i % 6][k];
            const auto t0 = Clock::now();
            if (side == 0)
                ours();
            else if (side == 1)
                tbb();
            else
                floor();
            ms[side] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        }
        for (int k = 0; k < 3; ++k) t[k].push_back(ms[k]);
        r.push_back(ms[0] / ms[1]);
        fr.push_back(ms[2] / ms[1]);
        of.push_back(ms[0] / ms[2]);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    Paired p;
    p.ours = median(t[0]);
    p.tbb = median(t[1]);
    p.floor = median(t[2]);
    p.ratio = median(r);
    p.floorRatio = median(fr);
    p.oursToFloor = median(of);
    p.oursThreads = gOursThreads.threads.load();
    p.tbbThreads = gTbbThreads.threads.load();
    return p;
}

void PrintPaired() {
    constexpr int kRounds = 60;
    std::printf(
        "\npaired runs (one graph of %d jobs per run, %d rounds of ours, oneTBB and the design's floor model in "
        "turn, medians; target ours/oneTBB <= 1.5, or the floor of bench/audio/README.md where it lies beyond):\n",
        kJobs, kRounds);
    for (int threads : kThreadCounts) {
        Ours ours(threads, false);
        Tbb tbb(threads);
        DesignFloor floor(threads, ours.scheduler);
        floor.MakeCurrent();
        DagRun dag;
        for (int w = 0; w < 2; ++w) {
            const int work = w ? 200 : 0;
            for (int shape = 0; shape < 2; ++shape) {
                const Paired p = shape == 0
                                     ? RunPaired(
                                           kRounds, [&] { dag.Ours(ours, work); }, [&] { TbbDagRun(tbb.arena, work); },
                                           [&] { floor.Dag(work); })
                                     : RunPaired(
                                           kRounds, [&] { OursForkJoinRun(ours, work); },
                                           [&] { TbbForkJoinRun(tbb.arena, work); }, [&] { floor.ForkJoin(work); });
                char verdict[160];
                if (p.ratio <= 1.5)
                    std::snprintf(verdict, sizeof verdict, "target 1.5 met");
                else if (p.floorRatio > 1.5)
                    std::snprintf(verdict, sizeof verdict,
                                  "target 1.5 beyond the design's floor %.2f: ours %.2fx the floor's time",
                                  p.floorRatio, p.oursToFloor);
                else
                    std::snprintf(verdict, sizeof verdict, "target 1.5 missed (the design's floor %.2f)", p.floorRatio);
                std::printf(
                    "%-8s threads %d (ours %d workers + the caller, ran on %d; oneTBB arena %d, ran on %d), "
                    "work %3d: ours %6.2f ms, oneTBB %6.2f ms, ratio %.2f; floor model %6.2f ms, %.2f of oneTBB's, "
                    "ours %.2fx its time: %s\n",
                    shape == 0 ? "Dag" : "ForkJoin", threads, threads - 1, p.oursThreads, tbb.arena.max_concurrency(),
                    p.tbbThreads, work, p.ours, p.tbb, p.ratio, p.floor, p.floorRatio, p.oursToFloor, verdict);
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
