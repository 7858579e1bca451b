// The engine's hot matrix and quaternion operations beside glm on the same inputs, in one run. Each benchmark
// goes once through 256 inputs and is repeated five times; the summary prints the medians per input and
// ours / glm per operation (the target is 1.1 or less).
#include <benchmark/benchmark.h>

#define GLM_FORCE_SILENT_WARNINGS
#include <cstdio>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/PxMatrix44.h"
#include "engine/core/PxVector.h"

using namespace pellix;

namespace {

constexpr int kInputs = 256;

struct Inputs {
    std::vector<PxMatrix44> a, b;
    std::vector<glm::mat4> ga, gb;
    std::vector<PxVector4> q, r;
    std::vector<glm::quat> gq, gr;
    std::vector<PxVector3> v;
    std::vector<glm::vec3> gv;
    std::vector<float> t;

    Inputs() {
        std::mt19937 rng(17);
        std::uniform_real_distribution<float> unit(-1, 1), fraction(0, 1);
        for (int i = 0; i < kInputs; ++i) {
            PxMatrix44 m, n;
            for (float& e : m.m) e = unit(rng);
            for (float& e : n.m) e = unit(rng);
            a.push_back(m);
            b.push_back(n);
            ga.push_back(glm::make_mat4(m.m));
            gb.push_back(glm::make_mat4(n.m));
            PxVector4 p(unit(rng), unit(rng), unit(rng), unit(rng)), s(unit(rng), unit(rng), unit(rng), unit(rng));
            p.quaternionNormalize();
            s.quaternionNormalize();
            q.push_back(p);
            r.push_back(s);
            gq.push_back(glm::quat(p.w, p.x, p.y, p.z));
            gr.push_back(glm::quat(s.w, s.x, s.y, s.z));
            PxVector3 w(unit(rng), unit(rng), unit(rng));
            v.push_back(w);
            gv.push_back(glm::vec3(w.x, w.y, w.z));
            t.push_back(fraction(rng));
        }
    }
};

const Inputs& inputs() {
    static const Inputs in;
    return in;
}

void finish(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kInputs);
}

void ours_setMultiply(benchmark::State& state) {
    const Inputs& in = inputs();
    PxMatrix44 out;
    for (auto _ : state)
        for (int i = 0; i < kInputs; ++i) {
            out.setMultiply(in.a[i], in.b[i]);
            benchmark::DoNotOptimize(out);
        }
    finish(state);
}
void glm_setMultiply(benchmark::State& state) {
    const Inputs& in = inputs();
    glm::mat4 out;
    for (auto _ : state)
        for (int i = 0; i < kInputs; ++i) {
            out = in.ga[i] * in.gb[i];
            benchmark::DoNotOptimize(out);
        }
    finish(state);
}

// this = this m, the in-place form.
void ours_multiply(benchmark::State& state) {
    const Inputs& in = inputs();
    for (auto _ : state)
        for (int i = 0; i < kInputs; ++i) {
            PxMatrix44 m = in.a[i];
            m.multiply(in.b[i]);
            benchmark::DoNotOptimize(m);
        }
    finish(state);
}
void glm_multiply(benchmark::State& state) {
    const Inputs& in = inputs();
    for (auto _ : state)
        for (int i = 0; i < kInputs; ++i) {
            glm::mat4 m = in.ga[i];
            m *= in.gb[i];
            benchmark::DoNotOptimize(m);
        }
    finish(state);
}

void ours_setInverse(benchmark::State& state) {
    const Inputs& in = inputs();
    PxMatrix44 out;
    for (auto _ : state)
        for (int i = 0; i < kInputs; ++i) {
            out.setInverse(in.a[i]);
            benchmark::DoNotOptimize(out);
        }
    finish(state);
}
void glm_setInverse(benchmark::State& state) {
    const Inputs& in = inputs();
    glm::mat4 out;
    for (auto _ : state)
        for (int i = 0; i < kInputs; ++i) {
            out = glm::inverse(in.ga[i]);
            benchmark::DoNotOptimize(out);
        }
    finish(state);
}

void ours_quaternionMultiply(benchmark::State& state) {
    const Inputs& in = inputs();
    PxVector4 out;
    for (auto _ : state)
        for (int i = 0; i < kInputs; ++i) {
            out.quaternionMultiply(in.q[i], in.r[i]);
            benchmark::DoNotOptimize(out);
        }
    finish(state);
}
void glm_quaternionMultiply(benchmark::State& state) {
    const Inputs& in = inputs();
    glm::quat out;
    for (auto _ : state)
        for (int i = 0; i < kInputs; ++i) {
            out = in.gq[i] * in.gr[i];
            benchmark::DoNotOptimize(out);
        }
    finish(state);
}

void ours_quaternionSlerp(benchmark::State& state) {
    const Inputs& in = inputs();
    PxVector4 out;
    for (auto _ : state)
        for (int i = 0; i < kInputs; ++i) {
            out.quaternionSlerp(in.q[i], in.r[i], in.t[i]);
            benchmark::DoNotOptimize(out);
        }
    finish(state);
}
void glm_quaternionSlerp(benchmark::State& state) {
    const Inputs& in = inputs();
    glm::quat out;
    for (auto _ : state)
        for (int i = 0; i < kInputs; ++i) {
            out = glm::slerp(in.gq[i], in.gr[i], in.t[i]);
            benchmark::DoNotOptimize(out);
        }
    finish(state);
}

void ours_quaternionRotateVector(benchmark::State& state) {
    const Inputs& in = inputs();
    PxVector3 out;
    for (auto _ : state)
        for (int i = 0; i < kInputs; ++i) {
            in.q[i].quaternionRotateVector(in.v[i], out);
            benchmark::DoNotOptimize(out);
        }
    finish(state);
}
void glm_quaternionRotateVector(benchmark::State& state) {
    const Inputs& in = inputs();
    glm::vec3 out;
    for (auto _ : state)
        for (int i = 0; i < kInputs; ++i) {
            out = in.gq[i] * in.gv[i];
            benchmark::DoNotOptimize(out);
        }
    finish(state);
}

// Collects each benchmark's CPU time per iteration while the console reporter prints the usual table.
class PairReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // The median of the repetitions where there are several, else the one run.
        for (const Run& run : runs) {
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            bool single = run.run_type == Run::RT_Iteration && run.iterations > 0;
            if (!median && !single) continue;
            std::string name = run.run_name.function_name;
            if (median || !m_seconds.count(name)) m_seconds[name] = run.GetAdjustedCPUTime();
        }
    }
    const std::map<std::string, double>& seconds() const { return m_seconds; }

private:
    std::map<std::string, double> m_seconds;
};

}  // namespace

#define QV_PAIR(op)                                                                 \
    BENCHMARK(ours_##op)->MinTime(0.1)->Repetitions(5)->ReportAggregatesOnly(true); \
    BENCHMARK(glm_##op)->MinTime(0.1)->Repetitions(5)->ReportAggregatesOnly(true)

QV_PAIR(setMultiply);
QV_PAIR(multiply);
QV_PAIR(setInverse);
QV_PAIR(quaternionMultiply);
QV_PAIR(quaternionSlerp);
QV_PAIR(quaternionRotateVector);

int main(int argc, char** argv) {
    // The repetitions of both sides in random order by default, so that a busy machine weighs on ours and glm's
    // alike; options given on the command line come later and win.
    std::vector<char*> args(argv, argv + argc);
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleaving);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    PairReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* ops[] = {"setMultiply",        "multiply",        "setInverse",
                         "quaternionMultiply", "quaternionSlerp", "quaternionRotateVector"};
    std::printf("\n%-24s %12s %12s %10s\n", "operation (per input)", "ours ns", "glm ns", "ours/glm");
    bool allWithin = true;
    for (const char* op : ops) {
        auto o = reporter.seconds().find(std::string("ours_") + op);
        auto g = reporter.seconds().find(std::string("glm_") + op);
        if (o == reporter.seconds().end() || g == reporter.seconds().end()) continue;
        // The adjusted times are in the benchmark's unit (ns) per iteration of kInputs inputs.
        double ours = o->second / kInputs, theirs = g->second / kInputs, ratio = ours / theirs;
        allWithin = allWithin && ratio <= 1.1;
        std::printf("%-24s %12.2f %12.2f %10.2f\n", op, ours, theirs, ratio);
    }
    std::printf("target ours/glm <= 1.1: %s\n", allWithin ? "met" : "NOT met");
    benchmark::Shutdown();
    return 0;
}
