// CPU skinning and animation playback per frame.
//
// Skinning: 4 meshes of 4,000 vertices (positions, normals, texture coordinates), each vertex moved by 4 of 30
// joints, skinned by the engine's routine beside a plain glm linear-blend loop on the same data (the blend
// matrices of the skeleton's joints times their inverse binds, then per vertex the weighted sum of 4 matrices
// applied to the position and, as 3 x 3, to the normal). The target: ours at most 0.9 times the loop.
//
// Playback: 12 animation controllers, 8 tokens (30 joints, a walk and an idle clip of rotation and translation
// keys cross-fading every second) and 4 props (6 scene nodes bobbing), updated once a frame. The target: under 50
// microseconds a frame, with no allocation after warm-up (every operator new of the program is counted).
#include <benchmark/benchmark.h>

#define GLM_FORCE_SILENT_WARNINGS
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "content/models/Keyframes.h"
#include "content/models/ModelWriter.h"
#include "content/models/Rigging.h"
#include "engine/core/PxByteStream.h"
#include "engine/world/Px3DFile.h"
#include "engine/world/PxAnimationClip.h"
#include "engine/world/PxAnimationController.h"
#include "engine/world/PxGraphObject.h"
#include "engine/world/PxSkeleton.h"
#include "engine/world/PxSkinData.h"
#include "engine/world/PxSkinner.h"

// Every allocation of the program, so that a frame's can be counted. Kept out of line: inlined into the standard
// containers, the compiler would take malloc and free for a mismatched pair.
static std::atomic<uint64_t> g_allocations{0};
// Relaxed order is enough, since the count is just a total and orders no other memory. malloc(0)
// may return null, which would be taken here for a failed allocation, so an empty request asks for
// one byte.
__attribute__((noinline)) void* operator new(size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the single-object form, so an array allocation is counted once, there.
__attribute__((noinline)) void* operator new[](size_t size) {
    return operator new(size);
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete[](void* p) noexcept {
    std::free(p);
}
// The sized forms must be replaced too, as the compiler may pick them; free needs no size.
__attribute__((noinline)) void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

using namespace pellix;
namespace M = Quorvane::Content::Models;

namespace {

// Three floats, three floats and two floats make 12 + 12 + 8 = 32 bytes; the glm loop's offsets 12
// and 24 rest on this layout.
constexpr int kMeshes = 4, kVertices = 4000, kJoints = 30, kStride = 32;  // position, normal, uv

// Aborts when the file does not load, so no benchmark runs on a half-built model.
std::unique_ptr<Px3DFile> loadFile(M::Bytes bytes) {
    auto file = std::make_unique<Px3DFile>();
    PxByteStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    if (!file->load(&stream)) std::abort();
    return file;
}

std::vector<M::Bone> randomBones(std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-1, 1);
    std::vector<M::Bone> bones(kJoints);
    for (int i = 0; i < kJoints; ++i) {
        // A parent has a lower index than its child: bone 3 draws from 0, 1 and 2, bone 1 can get
        // 0 alone, and bone 0 is the root. So the hierarchy has no cycles.
        bones[i].parent = i == 0 ? -1 : int(rng() % unsigned(i));
        bones[i].t = {u(rng), 1 + u(rng) * 0.2f, u(rng)};
        // The axis has unit length (0.36 + 0.64 = 1).
        bones[i].r = M::AxisAngle({0.6f, 0.8f, 0}, u(rng));
    }
    return bones;
}

// One mesh with both routines' inputs. Members are destroyed in reverse order, so the skinner goes
// before the skin data and skeleton it was built on, and those before the files they were built
// from; keep the declarations in this order.
struct SkinnedMesh {
    std::unique_ptr<Px3DFile> skeletonFile, skinFile;
    std::unique_ptr<PxSkeleton> skeleton;
    PxSmartPointer<PxSkinData> skin;
    std::unique_ptr<PxSkinner> skinner;
    std::vector<uint8_t> src, dst;
    // The same for glm.
    std::vector<glm::mat4> inverseBind;
    std::vector<int> jointOf;  // node joint -> skeleton joint
    std::vector<glm::ivec4> joints;
    std::vector<glm::vec4> weights;
};

// Builds the meshes from a fixed seed, so runs of the same build skin the same data.
struct SkinningData {
    std::vector<SkinnedMesh> meshes;
    SkinningData() {
        std::mt19937 rng(4000);
        std::uniform_real_distribution<float> u(-1, 1);
        meshes.resize(kMeshes);
        for (SkinnedMesh& m : meshes) {
            const std::vector<M::Bone> bones = randomBones(rng);
            M::ModelFile skeleton;
            for (const M::SceneObject& o : M::SkeletonObjects(bones)) skeleton.Add(o);
            m.skeletonFile = loadFile(skeleton.FileBytes());
            m.skeleton = std::make_unique<PxSkeleton>(m.skeletonFile.get());
            // Poses the skeleton once. Neither benchmark calls update again, so posing is in
            // neither time.
            m.skeleton->update();
            M::VertexWeights vw(kVertices);
            for (auto& v : vw) {
                int chosen[4];
                for (int k = 0; k < 4; ++k) {
                    bool again;
                    // Draws again until the joint differs from the earlier ones: with 7 and 12
                    // chosen, another 7 is thrown away. It ends because 30 joints leave plenty for
                    // 4 picks.
                    do {
                        chosen[k] = int(rng() % kJoints);
                        again = false;
                        for (int j = 0; j < k; ++j) again = again || chosen[j] == chosen[k];
                    } while (again);
                }
                // The weights add up to 1, so a blend of affine matrices stays affine and the
                // position's w stays 1.
                float w[4] = {0.4f, 0.3f, 0.2f, 0.1f};
                for (int k = 0; k < 4; ++k) v.push_back({chosen[k], w[k]});
            }
            const M::Skinner s = M::SkinnerOf(9, vw, bones);
            M::ModelFile skinFile;
            skinFile.Add(s);
            m.skinFile = loadFile(skinFile.FileBytes());
            m.skin = new PxSkinData(m.skinFile.get());
            m.skinner = std::make_unique<PxSkinner>(9, m.skin, m.skeleton.get());
            m.src.resize(size_t(kVertices) * kStride);
            m.dst.resize(m.src.size());
            // Fills the whole buffer with floats from -1 to 1, 4,000 x 32 / 4 = 32,000 of them.
            // The normals are therefore not unit length, which does not matter for timing.
            for (size_t i = 0; i < m.src.size() / 4; ++i) {
                const float f = u(rng);
                std::memcpy(&m.src[4 * i], &f, 4);
            }
            for (const M::JointRef& j : s.joints) {
                // Twelve numbers, four columns of three. glm takes its arguments column by column,
                // so the added 0, 0, 0, 1 become the bottom row and b[9] to b[11] the translation.
                const auto& b = j.inverseBind;
                m.inverseBind.push_back(
                    glm::mat4(b[0], b[1], b[2], 0, b[3], b[4], b[5], 0, b[6], b[7], b[8], 0, b[9], b[10], b[11], 1));
                // Joint ids in the file start at 1, skeleton joints at 0: id 1 is joint 0.
                m.jointOf.push_back(int(j.jointLuid) - 1);
            }
            // The per-vertex influences in node-joint indices, read back from the skin data's table.
            const PxSkinData::Influence* table = m.skin->getVertexInfluencesVm(0);
            // Taken from the table and not from vw, so the glm loop blends with the numbers the
            // skin data holds. The joint numbers index the blend matrices, which follow the order
            // of jointOf.
            for (int v = 0; v < kVertices; ++v) {
                m.joints.emplace_back(table[v].joints[0], table[v].joints[1], table[v].joints[2], table[v].joints[3]);
                m.weights.emplace_back(table[v].weights[0], table[v].weights[1], table[v].weights[2],
                                       table[v].weights[3]);
            }
        }
    }
};

// Built on the first call and shared by both skinning benchmarks. Each calls it before its timed
// loop, so the building is not measured.
SkinningData& skinningData() {
    static SkinningData data;
    return data;
}

void BM_SkinningOurs(benchmark::State& state) {
    SkinningData& data = skinningData();
    for (auto _ : state) {
        for (SkinnedMesh& m : data.meshes) {
            uint32_t written = 0;
            // Reads src and writes dst, so each round starts from the same unskinned vertices.
            m.skinner->skinVertices(0x09, m.src.data(), m.dst.data(), kStride, kVertices, written);
        }
        // Makes the compiler treat the output as read, so it cannot drop the stores to dst.
        benchmark::ClobberMemory();
    }
    // One iteration skins all the meshes, 4 x 4,000 = 16,000 vertices; kIsRate divides the total
    // by the measured time.
    state.counters["vertices/s"] =
        benchmark::Counter(double(state.iterations()) * kMeshes * kVertices, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SkinningOurs)->Unit(benchmark::kMicrosecond);

void BM_SkinningGlmLoop(benchmark::State& state) {
    SkinningData& data = skinningData();
    // Allocated outside the timed loop and reused by each mesh, so the matrices must be rebuilt
    // per mesh; that rebuilding is part of the measured time.
    std::vector<glm::mat4> blend(kJoints);
    for (auto _ : state) {
        for (SkinnedMesh& m : data.meshes) {
            for (size_t j = 0; j < m.jointOf.size(); ++j) {
                const PxMatrix44& jm = m.skeleton->getJointTransform(uint32_t(m.jointOf[j]));
                glm::mat4 g;
                // A plain copy of 64 bytes: it needs the engine's matrix to be 16 floats in glm's
                // column order.
                std::memcpy(&g, jm.m, sizeof g);
                // The right factor applies first: the inverse bind takes a vertex into the joint's
                // space, then the joint's transform places it in the pose.
                blend[j] = g * m.inverseBind[j];
            }
            const uint8_t* src = m.src.data();
            uint8_t* dst = m.dst.data();
            for (int v = 0; v < kVertices; ++v, src += kStride, dst += kStride) {
                const glm::ivec4& j = m.joints[size_t(v)];
                const glm::vec4& w = m.weights[size_t(v)];
                const glm::mat4 mat = w.x * blend[j.x] + w.y * blend[j.y] + w.z * blend[j.z] + w.w * blend[j.w];
                glm::vec3 p, n;
                std::memcpy(&p, src, 12);
                std::memcpy(&n, src + 12, 12);
                // The 1 lets the translation act on the position; the 3 x 3 part leaves it out for
                // the normal, which is not normalised again.
                const glm::vec3 p2 = glm::vec3(mat * glm::vec4(p, 1));
                const glm::vec3 n2 = glm::mat3(mat) * n;
                std::memcpy(dst, &p2, 12);
                std::memcpy(dst + 12, &n2, 12);
                // The texture coordinates pass through unchanged.
                std::memcpy(dst + 24, src + 24, 8);
            }
        }
        benchmark::ClobberMemory();
    }
    state.counters["vertices/s"] =
        benchmark::Counter(double(state.iterations()) * kMeshes * kVertices, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SkinningGlmLoop)->Unit(benchmark::kMicrosecond);

// --- Playback.

// A clip of `frames` frames turning and moving every one of `objects` objects (local ids 1 ...).
M::Bytes clipFile(int objects, uint32_t frames, float phase) {
    M::ModelFile f;
    for (int o = 0; o < objects; ++o) {
        M::Animation a;
        a.duration = frames;
        a.objectLuid = uint32_t(o + 1);
        // The phase sets the clips of a collection apart: clip 0 gets 0.3 and 0.1 here, clip 1
        // gets 0.4 and 0.2.
        a.channels.push_back(M::BendKeys(frames, {0, 0, 1}, 0.3f + phase));
        a.channels.push_back(M::BobKeys(frames, {0, 1, 0}, 0.1f + phase, 1));
        f.Add(a);
    }
    return f.FileBytes();
}

// Reverse destruction takes the controllers first, then the props and skeletons they animate, and
// last the files the clips and skeletons were built from.
struct Playback {
    std::vector<std::unique_ptr<Px3DFile>> files;
    std::vector<std::unique_ptr<PxSkeleton>> skeletons;
    std::vector<std::unique_ptr<PxGraphObject>> props;
    std::vector<std::unique_ptr<PxAnimationController>> controllers;
    std::vector<int> kind;  // 0 token, 1 prop

    PxSmartPointer<PxAnimationCollection> collectionOf(int objects, int clips) {
        auto* c = new PxAnimationCollection();
        for (int i = 0; i < clips; ++i) {
            // Clip 0 has 30 frames and clip 1 has 40. The file goes into the member list because
            // the clip is initialised from a bare pointer to it.
            files.push_back(loadFile(clipFile(objects, 30 + 10 * uint32_t(i), 0.1f * i)));
            auto* clip = new PxAnimationClip();
            clip->init(files.back().get());
            c->addAnimation(clip, -1);
        }
        // Comes after the last clip has been added.
        c->finalize();
        return PxSmartPointer<PxAnimationCollection>(c);
    }

    Playback() {
        std::mt19937 rng(12);
        for (int t = 0; t < 8; ++t) {
            M::ModelFile skeleton;
            for (const M::SceneObject& o : M::SkeletonObjects(randomBones(rng))) skeleton.Add(o);
            files.push_back(loadFile(skeleton.FileBytes()));
            skeletons.push_back(std::make_unique<PxSkeleton>(files.back().get()));
            controllers.push_back(std::make_unique<PxAnimationController>(collectionOf(kJoints, 2), 1));
            for (uint32_t j = 0; j < skeletons.back()->getNumJoints(); ++j)
                controllers.back()->addAnimator(skeletons.back()->getJoint(j));
            kind.push_back(0);
        }
        for (int p = 0; p < 4; ++p) {
            props.push_back(std::make_unique<PxGraphObject>());
            controllers.push_back(std::make_unique<PxAnimationController>(collectionOf(6, 1), 1));
            for (int n = 0; n < 6; ++n) {
                auto* node = new PxGraphObject();
                props.back()->addChild(node);
                // Node numbers 1 to 6 match the object ids clipFile writes, which also start at 1.
                controllers.back()->addAnimator(new PxAnimatedSceneNode(node, uint32_t(n + 1)));
            }
            kind.push_back(1);
        }
        // Starts clip 0 on every controller, so the props, which frame() gives no further clip,
        // have one to play.
        for (auto& c : controllers) {
            PxAnimationSetupData setup;
            c->populateAnimationSetupData(0, setup);
            c->pushAnimation(0, setup, 0, PxAnimationController::PUSH_FADE_OUT_OTHERS);
        }
    }
    // One frame; every second each token cross-fades to its other clip.
    void frame(long n) {
        for (size_t i = 0; i < controllers.size(); ++i) {
            // Token i changes clip at frame 7i of each second: token 0 at 0, token 7 at 49. All
            // lie below 60, so each fires once a second and no two share a frame. A tenth token,
            // at 63, would never change.
            if (kind[i] == 0 && n % 60 == long(i) * 7) {
                PxAnimationSetupData setup;
                // Even seconds give clip 0, odd ones clip 1: token 3 pushes clip 0 at frame 21 and
                // clip 1 at frame 81.
                const uint32_t clip = uint32_t((n / 60) % 2);
                controllers[i]->populateAnimationSetupData(clip, setup);
                controllers[i]->pushAnimation(clip, setup, 0, PxAnimationController::PUSH_FADE_OUT_OTHERS);
            }
            // A fixed step, whatever the real time taken, so a given frame number does the same
            // work in each run.
            controllers[i]->update(1.0f / 60);
        }
    }
};

void BM_AnimationControllers(benchmark::State& state) {
    Playback playback;
    long n = 0;
    for (; n < 600; ++n) playback.frame(n);  // warm-up: ten seconds of pushes and fades
    // Read after the warm-up, so allocations made while building and settling are left out.
    const uint64_t before = g_allocations.load();
    long frames = 0;
    for (auto _ : state) {
        // n runs on from 600, so the clip changes keep their rhythm.
        playback.frame(n++);
        ++frames;
    }
    // An average: 3 allocations over 60 frames show as 0.05.
    state.counters["allocations/frame"] = double(g_allocations.load() - before) / double(frames ? frames : 1);
    state.counters["controllers"] = double(playback.controllers.size());
}
BENCHMARK(BM_AnimationControllers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
