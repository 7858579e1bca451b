// The engine's hot matrix and quaternion operations beside glm on the same inputs, in one run. Each benchmark
// goes once through 256 inputs and is repeated five times. The summary times ours and glm in alternating bursts
// (64 passes through the inputs each, 41 pairs) and prints per operation the medians per input and the median of the
// pairs' ratios ours / glm (the target is 1.1 or less): a shared machine's load weighs on both sides of a pair
// alike, where rows run one after the other can differ by a fifth.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#define GLM_FORCE_SILENT_WARNINGS
#include <cstdio>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/core/PxMatrix44.h"
#include "engine/core/PxVector.h"

using namespace pellix;

namespace {

// Six operations are timed for both libraries over one shared set of random inputs, which inputs()
// builds on first use and holds in both libraries' types. The registered benchmark functions run
// under the benchmark library's own loop, while kPasses holds the same work as plain functions
// that Paired times by itself. main runs the registered ones first and the paired table after
// them, and the closing verdict rests on the paired ratios alone. An operation added to one of the
// two lists must be added to the other to show up in both reports.
constexpr int kInputs = 256;

// Parallel arrays: index i holds the same value in a and ga, b and gb, q and gq, r and gr, v and
// gv, while both slerps read t. The loops index up to kInputs without a bounds check, so each
// array must hold that many.
struct Inputs {
    std::vector<PxMatrix44> a, b;
    std::vector<glm::mat4> ga, gb;
    std::vector<PxVector4> q, r;
    std::vector<glm::quat> gq, gr;
    std::vector<PxVector3> v;
    std::vector<glm::vec3> gv;
    std::vector<float> t;

    Inputs() {
        // The fixed seed repeats the same random sequence in each run. A draw added in the middle
        // shifts every input after it, so figures from before and after are then taken on
        // different data.
        std::mt19937 rng(17);
        std::uniform_real_distribution<float> unit(-1, 1), fraction(0, 1);
        for (int i = 0; i < kInputs; ++i) {
            PxMatrix44 m, n;
            for (float& e : m.m) e = unit(rng);
            for (float& e : n.m) e = unit(rng);
            a.push_back(m);
            b.push_back(n);
            // make_mat4 copies sixteen floats in memory order, column after column, so both sides
            // hold the same elements at the same places.
            ga.push_back(glm::make_mat4(m.m));
            gb.push_back(glm::make_mat4(n.m));
            // The order in which the arguments are drawn is up to the compiler. The two sides
            // still agree, because glm's copies are made from p and s and not from new draws.
            PxVector4 p(unit(rng), unit(rng), unit(rng), unit(rng)), s(unit(rng), unit(rng), unit(rng), unit(rng));
            p.quaternionNormalize();
            s.quaternionNormalize();
            q.push_back(p);
            r.push_back(s);
            // glm's constructor takes w first, where PxVector4 has it last: (0, 0, 0, 1) here must
            // become quat(1, 0, 0, 0), the identity.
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
    // Built on the first call. The benchmarks and Paired fetch it before their timing starts, so
    // building the inputs is in none of the figures.
    static const Inputs in;
    return in;
}

void finish(benchmark::State& state) {
    // One iteration covers 256 operations: 1,000 iterations count as 256,000 items. The rate is
    // therefore per operation, while the time column is per pass.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kInputs);
}

void ours_setMultiply(benchmark::State& state) {
    const Inputs& in = inputs();
    PxMatrix44 out;
    for (auto _ : state)
        for (int i = 0; i < kInputs; ++i) {
            out.setMultiply(in.a[i], in.b[i]);
            // Each result is overwritten by the next one. Without this the compiler could see that
            // nobody reads them and drop the work being timed.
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
            // The in-place form overwrites its left operand, so it works on a fresh copy and the
            // shared input stays as it was. The glm side copies too, which keeps the pair
            // comparable.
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
            // glm negates one quaternion when their dot product is negative, to go the shorter way
            // round. The random pairs exercise both cases.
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

// One pass over the inputs of each side of each operation, for the paired bursts.
struct Pass {
    const char* name;
    // Lambdas that capture nothing convert to these plain pointers. The indirect call comes once
    // per pass of 256 inputs, so it hardly shows in the time per input.
    void (*ours)(const Inputs&);
    void (*glm)(const Inputs&);
};

template <typename T>
void Keep(const T& value) {
    benchmark::DoNotOptimize(value);
}

const Pass kPasses[] = {
    {"setMultiply",
     [](const Inputs& in) {
         PxMatrix44 out;
         // The comma keeps both steps in the loop body and finishes the write before Keep reads
         // it. In the glm rows the assignment binds tighter than the comma, so out receives the
         // product.
         for (int i = 0; i < kInputs; ++i) out.setMultiply(in.a[i], in.b[i]), Keep(out);
     },
     [](const Inputs& in) {
         glm::mat4 out;
         for (int i = 0; i < kInputs; ++i) out = in.ga[i] * in.gb[i], Keep(out);
     }},
    {"multiply",
     [](const Inputs& in) {
         for (int i = 0; i < kInputs; ++i) {
             PxMatrix44 m = in.a[i];
             m.multiply(in.b[i]);
             Keep(m);
         }
     },
     [](const Inputs& in) {
         for (int i = 0; i < kInputs; ++i) {
             glm::mat4 m = in.ga[i];
             m *= in.gb[i];
             Keep(m);
         }
     }},
    {"setInverse",
     [](const Inputs& in) {
         PxMatrix44 out;
         for (int i = 0; i < kInputs; ++i) out.setInverse(in.a[i]), Keep(out);
     },
     [](const Inputs& in) {
         glm::mat4 out;
         for (int i = 0; i < kInputs; ++i) out = glm::inverse(in.ga[i]), Keep(out);
     }},
    {"quaternionMultiply",
     [](const Inputs& in) {
         PxVector4 out;
         for (int i = 0; i < kInputs; ++i) out.quaternionMultiply(in.q[i], in.r[i]), Keep(out);
     },
     [](const Inputs& in) {
         glm::quat out;
         for (int i = 0; i < kInputs; ++i) out = in.gq[i] * in.gr[i], Keep(out);
     }},
    {"quaternionSlerp",
     [](const Inputs& in) {
         PxVector4 out;
         for (int i = 0; i < kInputs; ++i) out.quaternionSlerp(in.q[i], in.r[i], in.t[i]), Keep(out);
     },
     [](const Inputs& in) {
         glm::quat out;
         for (int i = 0; i < kInputs; ++i) out = glm::slerp(in.gq[i], in.gr[i], in.t[i]), Keep(out);
     }},
    {"quaternionRotateVector",
     [](const Inputs& in) {
         PxVector3 out;
         for (int i = 0; i < kInputs; ++i) in.q[i].quaternionRotateVector(in.v[i], out), Keep(out);
     },
     [](const Inputs& in) {
         glm::vec3 out;
         for (int i = 0; i < kInputs; ++i) out = in.gq[i] * in.gv[i], Keep(out);
     }},
};

struct PairedFigure {
    double ours, glm, ratio;  // ns per input, medians; the median of the pairs' ratios
};

PairedFigure Paired(const Pass& pass) {
    using Clock = std::chrono::steady_clock;
    // A burst covers 64 x 256 = 16,384 operations, which spreads the cost of reading the clock
    // thinly. The odd number of pairs gives a true middle element, index 20 of 41.
    constexpr int kPassesPerBurst = 64, kPairs = 41;
    const Inputs& in = inputs();
    auto burst = [&](void (*f)(const Inputs&)) {
        const auto start = Clock::now();
        for (int i = 0; i < kPassesPerBurst; ++i) f(in);
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / (kPassesPerBurst * kInputs);
    };
    // The first burst of each side is thrown away, so that cold caches do not count against the
    // first pair.
    burst(pass.ours), burst(pass.glm);
    std::vector<double> ours, glm, ratios;
    for (int i = 0; i < kPairs; ++i) {
        ours.push_back(burst(pass.ours));
        glm.push_back(burst(pass.glm));
        // Taken pair by pair before any sorting. For the pairs 10/10, 20/10 and 30/40 the median
        // ratio is 1.0, while the ratio of the two medians would be 20/10 = 2.0.
        ratios.push_back(ours.back() / glm.back());
    }
    auto median = [](std::vector<double>& v) {
        // Sorts the caller's vector in place, so afterwards ours[i] and glm[i] no longer belong to
        // one pair. The vector must not be empty.
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {median(ours), median(glm), median(ratios)};
}

}  // namespace

// Pastes the operation's name behind ours_ and glm_, so functions of both names must exist. The
// last statement has no semicolon because the use supplies it.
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
    // A writable array, since the argument list holds char* and not const char*.
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleaving);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    // Initialize takes out the options it knows and lowers count, so what remains after the
    // program's name is unknown and ends the run with 1.
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    // The 64 and 41 are written out in this text and must follow the constants in Paired.
    std::printf("\npaired bursts (64 passes through %d inputs each, 41 pairs, medians):\n", kInputs);
    std::printf("%-24s %12s %12s %10s\n", "operation (per input)", "ours ns", "glm ns", "ours/glm");
    bool allWithin = true;
    for (const Pass& pass : kPasses) {
        const PairedFigure f = Paired(pass);
        // One operation over the limit settles the verdict for the whole run. The unrounded ratio
        // is compared, so 1.104 prints as 1.10 and still misses.
        allWithin = allWithin && f.ratio <= 1.1;
        std::printf("%-24s %12.2f %12.2f %10.2f\n", pass.name, f.ours, f.glm, f.ratio);
    }
    std::printf("target ours/glm <= 1.1: %s\n", allWithin ? "met" : "NOT met");
    benchmark::Shutdown();
    // A missed target also exits with 0; a script has to read the verdict line.
    return 0;
}
