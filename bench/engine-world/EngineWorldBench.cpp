// The per-frame scene update of a 2,000-node tree (depth up to 6, every node with its own frame, box and
// sphere): once with nothing changed, once with every node dirty, beside a pass that recomputes every world
// matrix and world box with glm from the same local frames (parents first, boxes merged from the leaves up).
// The targets: the unchanged update at most 0.1 times the recompute, the fully dirty one at most 1.5 times.
#include <benchmark/benchmark.h>

#define GLM_FORCE_SILENT_WARNINGS
#include <cstdio>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/world/PxGraphObject.h"

using namespace pellix;

namespace {

// One random tree is built twice, as linked PxGraphObject nodes and as flat arrays for glm, and
// three benchmarks bring its world boxes up to date. scene() creates it on first use and all three
// share it: two update the node tree, the third writes only the arrays. Reporter keeps one CPU
// time for each benchmark, and main sets the engine's two against glm's.
constexpr int kNodes = 2000;

struct Scene {
    PxGraphObject* root = nullptr;
    // The same tree for glm, parents before children.
    std::vector<int> parent;
    // Index i means the same node in all these arrays, in the order the nodes were made.
    std::vector<glm::vec3> translation, scale, lo, hi;
    std::vector<glm::quat> rotation;
    std::vector<glm::mat4> world;
    std::vector<glm::vec3> worldLo, worldHi;

    Scene() {
        std::mt19937 rng(2000);
        std::uniform_real_distribution<float> unit(-1, 1), scales(0.7f, 1.3f), extent(0.1f, 1);
        std::vector<PxGraphObject*> nodes;
        std::vector<int> depth;
        root = new PxGraphObject();
        nodes.push_back(root);
        parent.push_back(-1);
        depth.push_back(0);
        // Breadth first, two to six children a node, down to depth 6.
        for (size_t i = 0; i < nodes.size() && nodes.size() < kNodes; ++i) {
            if (depth[i] >= 6) continue;
            const int n = 2 + int(rng() % 5);
            for (int k = 0; k < n && nodes.size() < kNodes; ++k) {
                auto* child = new PxGraphObject();
                nodes[i]->addChild(child);
                nodes.push_back(child);
                parent.push_back(int(i));
                depth.push_back(depth[i] + 1);
            }
        }
        for (PxGraphObject* node : nodes) {
            const glm::vec3 t(4 * unit(rng), 4 * unit(rng), 4 * unit(rng)), s(scales(rng), scales(rng), scales(rng));
            // glm's constructor takes w first, while the PxVector4 below gets it last; mixing the
            // two orders would give the trees different rotations.
            const glm::quat q = glm::normalize(glm::quat(unit(rng), unit(rng), unit(rng), unit(rng)));
            const glm::vec3 e(extent(rng), extent(rng), extent(rng));
            node->setLocalPosition(t.x, t.y, t.z);
            node->setLocalScale(s.x, s.y, s.z);
            node->setLocalRotation(PxVector4(q.x, q.y, q.z, q.w));
            node->setLocalAABB(PxAABB(PxVector3(-e.x, -e.y, -e.z), PxVector3(e.x, e.y, e.z)));
            // The radius is the distance from the centre to a corner, so the sphere encloses the
            // box: half sizes 0.2, 0.3 and 0.6 give the root of 0.49, which is 0.7.
            node->setLocalBoundingSphere(PxBoundingSphere(PxVector3(0, 0, 0), glm::length(e)));
            translation.push_back(t);
            scale.push_back(s);
            rotation.push_back(q);
            lo.push_back(-e);
            hi.push_back(e);
        }
        world.resize(nodes.size());
        worldLo.resize(nodes.size());
        worldHi.resize(nodes.size());
        // Does the first full update outside the timing, so that ours_unchanged does not start
        // with a newly built tree.
        root->update(0, PxGraphObject::UPDATE_ALL);
    }
    ~Scene() { delete root; }
};

Scene& scene() {
    static Scene s;
    return s;
}

void finish(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * int64_t(scene().parent.size()));
}

void ours_unchanged(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.root->update(0.016f, PxGraphObject::UPDATE_ALL);
        benchmark::DoNotOptimize(s.root->getWorldAABB());
    }
    finish(state);
}

// Every bit on every node, as after building the tree or moving its root and changing every material.
void ours_fullyDirty(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        // Marking the nodes is inside the timed loop, so its cost is part of the fully dirty
        // figure.
        s.root->setDirtyFlags(0xFFFFFFFFu, PxGraphObject::PROPAGATE_DOWN);
        s.root->update(0.016f, PxGraphObject::UPDATE_ALL);
        benchmark::DoNotOptimize(s.root->getWorldAABB());
    }
    finish(state);
}

void glm_recompute(benchmark::State& state) {
    Scene& s = scene();
    const size_t n = s.parent.size();
    for (auto _ : state) {
        for (size_t i = 0; i < n; ++i) {
            // Read from right to left: a point is scaled, then rotated, then moved.
            const glm::mat4 local = glm::translate(glm::mat4(1), s.translation[i]) * glm::mat4_cast(s.rotation[i]) *
                                    glm::scale(glm::mat4(1), s.scale[i]);
            // The parent's matrix is already this pass's own, since its index is smaller. The root
            // has parent -1 and takes its local matrix as it is.
            s.world[i] = s.parent[i] < 0 ? local : s.world[s.parent[i]] * local;
            // Starts inside out, so the first corner sets both ends.
            glm::vec3 lo(1e30f), hi(-1e30f);
            for (int c = 0; c < 8; ++c) {
                // Each bit of c picks a side on one axis: c = 5 takes hi.x, lo.y and hi.z. All
                // eight corners are needed, because after a rotation any of them can be the
                // outermost.
                const glm::vec4 p =
                    s.world[i] * glm::vec4((c & 1) ? s.hi[i].x : s.lo[i].x, (c & 2) ? s.hi[i].y : s.lo[i].y,
                                           (c & 4) ? s.hi[i].z : s.lo[i].z, 1);
                lo = glm::min(lo, glm::vec3(p));
                hi = glm::max(hi, glm::vec3(p));
            }
            s.worldLo[i] = lo;
            s.worldHi[i] = hi;
        }
        // Tests before it decrements, so i runs from n - 1 down to 1 and leaves out the root,
        // which has no parent. Going backwards completes a node's box before it is merged into its
        // parent's.
        for (size_t i = n; i-- > 1;) {
            const int p = s.parent[i];
            s.worldLo[p] = glm::min(s.worldLo[p], s.worldLo[i]);
            s.worldHi[p] = glm::max(s.worldHi[p], s.worldHi[i]);
        }
        benchmark::DoNotOptimize(s.worldLo[0]);
    }
    finish(state);
}

class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // Stands in when there are no repetitions and so no median; runs without an iteration
            // are left out.
            const bool single = run.run_type == Run::RT_Iteration && run.iterations > 0;
            if (!median && !single) continue;
            const std::string name = run.run_name.function_name;
            // A median replaces what is stored, while a single run only fills an empty place, so
            // the order in which they arrive does not matter.
            if (median || !m_seconds.count(name)) m_seconds[name] = run.GetAdjustedCPUTime();
        }
    }
    double get(const char* name) const {
        auto it = m_seconds.find(name);
        return it == m_seconds.end() ? 0 : it->second;
    }

private:
    // Times per iteration by function name, in the unit the benchmark was registered with,
    // microseconds for the three here.
    std::map<std::string, double> m_seconds;
};

}  // namespace

BENCHMARK(ours_unchanged)->Unit(benchmark::kMicrosecond)->MinTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ours_fullyDirty)->Unit(benchmark::kMicrosecond)->MinTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(glm_recompute)->Unit(benchmark::kMicrosecond)->MinTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double unchanged = reporter.get("ours_unchanged"), dirty = reporter.get("ours_fullyDirty"),
                 peer = reporter.get("glm_recompute");
    // Without glm's figure, for example after a filter, get returns 0 and the table is left out
    // instead of dividing by zero.
    if (peer > 0) {
        std::printf("\n%zu nodes; times per update in microseconds (medians of 5)\n", scene().parent.size());
        std::printf("%-28s %10.2f\n", "glm recompute", peer);
        // With 200 for glm, 15 gives 0.075x and meets the target; in the row below, 320 gives 1.6x
        // and misses.
        std::printf("%-28s %10.2f  %.3fx  target <= 0.1x: %s\n", "ours, unchanged", unchanged, unchanged / peer,
                    unchanged / peer <= 0.1 ? "met" : "NOT met");
        std::printf("%-28s %10.2f  %.3fx  target <= 1.5x: %s\n", "ours, fully dirty", dirty, dirty / peer,
                    dirty / peer <= 1.5 ? "met" : "NOT met");
    }
    benchmark::Shutdown();
    return 0;
}
