// Skeletons, skin data and skinning, on skeleton and model files the content writer makes: the influence table,
// forward kinematics and the seven skinning routines, the last two against plain glm references.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "content/models/Rigging.h"
#include "content/models/SkinnedBar.h"
#include "engine/core/PxByteStream.h"
#include "engine/world/Px3DFile.h"
#include "engine/world/PxAnimationClip.h"
#include "engine/world/PxAnimationController.h"
#include "engine/world/PxG3DUtil.h"
#include "engine/world/PxMesh.h"
#include "engine/world/PxSkeleton.h"
#include "engine/world/PxSkinData.h"
#include "engine/world/PxSkinner.h"
#include "tests/engine/world/ModelScene.h"
#include "tests/engine/world/PxsSamples.h"

#ifdef QV_HAVE_GLM
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#endif

namespace {

using namespace pellix;
using namespace PxsSamples;

std::unique_ptr<Px3DFile> loadFile(const Bytes& bytes) {
    auto file = std::make_unique<Px3DFile>();
    Bytes copy = bytes;
    PxByteStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
    EXPECT_TRUE(file->load(&stream));
    return file;
}

std::unique_ptr<Px3DFile> skeletonFile(const std::vector<Bone>& bones) {
    ModelFile f;
    for (const SceneObject& o : SkeletonObjects(bones)) f.Add(o);
    return loadFile(f.FileBytes());
}

// A model file of one skinner for mesh 9, its joints given directly: (joint local id, [(vertex, weight)]).
std::unique_ptr<Px3DFile> skinFile(
    const std::vector<std::pair<uint32_t, std::vector<std::pair<uint32_t, float>>>>& joints,
    const Matrix12& bindPose = kIdentity12, uint32_t meshVertices = 0) {
    Skinner s;
    s.meshLuid = 9;
    s.bindPose = bindPose;
    for (const auto& [id, pairs] : joints) {
        JointRef j;
        j.jointLuid = id;
        for (const auto& [v, w] : pairs) {
            j.indices.push_back(v);
            j.weights.push_back(w);
        }
        s.joints.push_back(j);
    }
    ModelFile f;
    if (meshVertices) {
        SceneObject o;
        o.luid = 9;
        Mesh m;
        m.object = o;
        m.positions.assign(3 * meshVertices, 0.0f);
        f.Add(m);
    }
    f.Add(s);
    return loadFile(f.FileBytes());
}

std::string captured(const std::function<void()>& run) {
    testing::internal::CaptureStdout();
    run();
    return testing::internal::GetCapturedStdout();
}

TEST(PxSkinData, TheInfluenceTable) {
    // Five joints on vertex 0: the first four met in node-joint order stay, the fifth is dropped whatever its
    // weight. Vertex 1: weights 0.2, 0.5, 0.3 arrive in that order. Vertex 2: a weight of 0 never keeps a slot.
    auto file = skinFile({{1, {{0, 0.1f}, {1, 0.2f}, {2, 0.0f}}},
                          {2, {{0, 0.2f}, {1, 0.5f}, {2, 0.7f}}},
                          {3, {{0, 0.3f}, {1, 0.3f}}},
                          {4, {{0, 0.35f}}},
                          {5, {{0, 0.9f}, {4, 1.0f}}}});
    PxSkinData skin(file.get());
    ASSERT_EQ(skin.getNodeCount(), 1u);
    EXPECT_EQ(skin.getSkinNodeIndexByMeshId(9), 0);
    EXPECT_EQ(skin.getSkinNodeIndexByMeshId(8), -1);
    // The table ends at the largest vertex used.
    EXPECT_EQ(skin.getVertexCountVm(0), 5u);
    const PxSkinData::Influence* t = skin.getVertexInfluencesVm(0);
    struct Expect {
        uint32_t vertex;
        float weights[4];
        uint8_t joints[4];
    } expects[] = {
        {0, {0.35f, 0.3f, 0.2f, 0.1f}, {3, 2, 1, 0}}, {1, {0.5f, 0.3f, 0.2f, 0}, {1, 2, 0, 0}},
        {2, {0.7f, 0, 0, 0}, {1, 0, 0, 0}},           {3, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {4, {1.0f, 0, 0, 0}, {4, 0, 0, 0}},
    };
    for (const Expect& e : expects)
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(t[e.vertex].weights[s], e.weights[s]) << e.vertex << " slot " << s;
            if (e.weights[s] != 0) {
                EXPECT_EQ(t[e.vertex].joints[s], e.joints[s]) << e.vertex << " slot " << s;
            }
        }
    // Each joint's pairs are sorted by vertex.
    auto unsorted = skinFile({{1, {{7, 0.5f}, {2, 0.5f}, {5, 0.5f}}}});
    PxSkinData sorted(unsorted.get());
    const PxSkinData::Pair* pairs = sorted.getJointVertexData(0, 0);
    EXPECT_EQ(pairs[0].vertex, 2u);
    EXPECT_EQ(pairs[1].vertex, 5u);
    EXPECT_EQ(pairs[2].vertex, 7u);
    skin.swapJointIds(3, 30);
    EXPECT_EQ(skin.getJointId(0, 2), 30u);
}

TEST(PxSkinData, PairsPastTheMeshAreLeftOut) {
    // A pair naming vertex 4,000,000 of a 3-vertex mesh would size the table by it.
    auto file = skinFile({{1, {{0, 1}, {2, 1}, {4000000, 1}}}}, kIdentity12, 3);
    std::unique_ptr<PxSkinData> skin;
    const std::string log = captured([&] { skin = std::make_unique<PxSkinData>(file.get()); });
    EXPECT_EQ(log, "WARNING: skin data: 1 pairs of mesh 9 name vertices past its 3; they are left out\n");
    EXPECT_EQ(skin->getVertexCountVm(0), 3u);
    EXPECT_EQ(skin->getJointVertexCount(0, 0), 2u);
}

TEST(PxSkeleton, ForwardKinematicsAndItsFlags) {
    std::vector<Bone> bones(3);
    bones[0].s = {2, 2, 2};
    bones[0].name = "root";
    bones[1].parent = 0;
    bones[1].t = {1, 0, 0};
    bones[1].name = "arm";
    bones[2].parent = 0;
    bones[2].t = {0, 0, 3};
    bones[2].r = AxisAngle({0, 1, 0}, 1.5707964f);
    bones[2].name = "leg";
    auto file = skeletonFile(bones);
    PxSkeleton skeleton(file.get());
    ASSERT_EQ(skeleton.getNumJoints(), 3u);
    skeleton.update();
    // The parent's scale of 2 doubles the child's translation and marks the child scaled.
    EXPECT_EQ(skeleton.getJointTranslation(1), PxVector3(2, 0, 0));
    EXPECT_TRUE(skeleton.getJoint(1)->hasNonUnitScale());
    EXPECT_EQ(skeleton.getJointTransform(1)(0, 0), 2.0f);
    EXPECT_EQ(skeleton.getJointTransform(1)(0, 3), 2.0f);
    int32_t index = -1;
    EXPECT_TRUE(skeleton.getJointIndexByName("leg", index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(skeleton.getJointIndexByName("tail", index));
    EXPECT_EQ(skeleton.getJointIndexById(2), 1);
    EXPECT_EQ(skeleton.getJointIndexById(99), -1);

    // A joint whose pose did not change keeps its transform, even when its parent moved.
    PxJoint* root = skeleton.getJoint(0);
    root->preBlend(0);
    root->blendTranslation(PxVector3(0, 10, 0), 1);
    root->postBlend(0, PxAnimator::BLEND_WEIGHTED, 1);
    skeleton.getJoint(1)->update();
    EXPECT_EQ(skeleton.getJointTranslation(1), PxVector3(2, 0, 0));

    EXPECT_EQ(captured([&] { skeleton.printSkeleton(nullptr, 0); }), "root\n\tarm\n\tleg\n");
}

TEST(PxSkeleton, ParentLinksThatWouldLoopAreLeftOut) {
    ModelFile f;
    // Object 1 names itself as its parent; 2 and 3 name each other.
    for (auto [id, parent] : {std::pair{1u, 1u}, std::pair{2u, 3u}, std::pair{3u, 2u}}) {
        SceneObject o;
        o.guid = o.luid = id;
        o.parent = parent;
        f.Add(o);
    }
    auto file = loadFile(f.FileBytes());
    std::unique_ptr<PxSkeleton> skeleton;
    const std::string log = captured([&] { skeleton = std::make_unique<PxSkeleton>(file.get()); });
    EXPECT_EQ(skeleton->getJoint(0)->getParent(), nullptr);
    EXPECT_EQ(skeleton->getJoint(1)->getParent(), skeleton->getJoint(2));
    EXPECT_EQ(skeleton->getJoint(2)->getParent(), nullptr);
    EXPECT_EQ(log,
              "WARNING: skeleton: joint 0 (id 1) cannot take joint 0 as its parent, which would make it its own "
              "ancestor; it stays a root\n"
              "WARNING: skeleton: joint 2 (id 3) cannot take joint 1 as its parent, which would make it its own "
              "ancestor; it stays a root\n");
    skeleton->update();  // ends
}

// Positions and normals of vertices, 24 bytes each.
struct PN {
    float p[3], n[3];
};

TEST(PxSkinner, WeightedBlendMatrices) {
    // Joint 1 stands at (2, 0, 0), joint 2 at (0, 2, 0); their inverse binds are the identity, so the blend
    // matrices are the translations.
    std::vector<Bone> bones(2);
    bones[0].t = {2, 0, 0};
    bones[1].t = {0, 2, 0};
    auto skeletonSource = skeletonFile(bones);
    PxSkeleton skeleton(skeletonSource.get());
    skeleton.update();
    auto file = skinFile({{1, {{0, 1.0f}, {1, 0.5f}}}, {2, {{1, 0.5f}}}});
    PxSmartPointer<PxSkinData> skin(new PxSkinData(file.get()));
    PxSkinner skinner(9, skin, &skeleton);
    EXPECT_FALSE(skinner.usesMeshPose());
    PN src[3] = {{{1, 1, 1}, {0, 0, 1}}, {{0, 0, 0}, {1, 0, 0}}, {{5, 5, 5}, {0, 1, 0}}};
    PN dst[3];
    std::memset(dst, 0x7F, sizeof dst);
    uint32_t written = 0;
    ASSERT_TRUE(
        skinner.skinVertices(0x01, reinterpret_cast<uint8_t*>(src), reinterpret_cast<uint8_t*>(dst), 24, 3, written));
    // Weight 1 on a translation by (2, 0, 0): moved, its normal kept.
    EXPECT_EQ(PxVector3(dst[0].p), PxVector3(3, 1, 1));
    EXPECT_EQ(PxVector3(dst[0].n), PxVector3(0, 0, 1));
    // 0.5 and 0.5 on (2, 0, 0) and (0, 2, 0): + (1, 1, 0).
    EXPECT_EQ(PxVector3(dst[1].p), PxVector3(1, 1, 0));
    // The table names two vertices: the third is not written.
    EXPECT_EQ(written, 2u);
    uint32_t untouched;
    std::memcpy(&untouched, dst[2].p, 4);
    EXPECT_EQ(untouched, 0x7F7F7F7Fu);
    // Never more than the mesh's vertex count.
    skinner.skinVertices(0x01, reinterpret_cast<uint8_t*>(src), reinterpret_cast<uint8_t*>(dst), 24, 1, written);
    EXPECT_EQ(written, 1u);
    // Layouts without a routine are not skinned: light-map coordinates among them.
    for (uint32_t flags : {0x19u, 0x02u, 0x10u, 0x0Fu}) {
        EXPECT_EQ(PxSkinner::routineFor(flags), nullptr) << flags;
        EXPECT_FALSE(skinner.skinVertices(flags, reinterpret_cast<uint8_t*>(src), reinterpret_cast<uint8_t*>(dst), 24,
                                          3, written));
    }
    for (uint32_t flags : {0x00u, 0x01u, 0x08u, 0x09u, 0x0Bu, 0x0Cu, 0x0Du})
        EXPECT_NE(PxSkinner::routineFor(flags), nullptr);

    // A first weight of 0 leaves the sum at zero: position and normal (0, 0, 0).
    auto zero = skinFile({{1, {{1, 0.0f}, {0, 1.0f}}}});
    PxSmartPointer<PxSkinData> zeroSkin(new PxSkinData(zero.get()));
    PxSkinner zeroSkinner(9, zeroSkin, &skeleton);
    zeroSkinner.skinVertices(0x01, reinterpret_cast<uint8_t*>(src), reinterpret_cast<uint8_t*>(dst), 24, 3, written);
    EXPECT_EQ(PxVector3(dst[1].p), PxVector3(0, 0, 0));
    EXPECT_EQ(PxVector3(dst[1].n), PxVector3(0, 0, 0));
}

TEST(PxSkinner, TheMeshPoseAndUnknownJoints) {
    std::vector<Bone> bones(1);
    bones[0].t = {0, 0, 1};
    auto skeletonSource = skeletonFile(bones);
    PxSkeleton skeleton(skeletonSource.get());
    skeleton.update();
    // An exact identity mesh matrix takes the two-matrix blend; one bit off takes the three.
    Matrix12 nearly = kIdentity12;
    nearly[0] = std::nextafter(1.0f, 2.0f);
    struct Case {
        Matrix12 bind;
        bool meshPose;
    } cases[] = {{kIdentity12, false}, {nearly, true}, {{1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 0, 0}, true}};
    for (const Case& c : cases) {
        auto file = skinFile({{1, {{0, 1.0f}}}}, c.bind);
        PxSmartPointer<PxSkinData> skin(new PxSkinData(file.get()));
        PxSkinner skinner(9, skin, &skeleton);
        EXPECT_EQ(skinner.usesMeshPose(), c.meshPose);
        skinner.computeBlendedJointTransforms();
        EXPECT_EQ(skinner.getBlendedJointTransform(0)(0, 3), c.bind[9]);
        EXPECT_EQ(skinner.getBlendedJointTransform(0)(2, 3), 1.0f);
    }
    // A joint id the skeleton lacks skins as the identity, with one warning.
    auto file = skinFile({{1, {{0, 0.5f}}}, {77, {{0, 0.5f}}}});
    PxSmartPointer<PxSkinData> skin(new PxSkinData(file.get()));
    std::unique_ptr<PxSkinner> skinner;
    const std::string log = captured([&] { skinner = std::make_unique<PxSkinner>(9, skin, &skeleton); });
    EXPECT_EQ(log,
              "WARNING: skinner of mesh 9: 1 of its 2 joints are not in the skeleton; they skin as the identity\n");
    EXPECT_EQ(skinner->getJointMapping(1), -1);
    float src[3] = {1, 1, 1}, dst[3];
    uint32_t written = 0;
    ASSERT_TRUE(
        skinner->skinVertices(0, reinterpret_cast<uint8_t*>(src), reinterpret_cast<uint8_t*>(dst), 12, 1, written));
    EXPECT_EQ(PxVector3(dst), PxVector3(1, 1, 1.5f));
    // A mesh the skin data does not name has no skin node and is not skinned.
    PxSkinner other(8, skin, &skeleton);
    EXPECT_EQ(other.getSkinNode(), -1);
    EXPECT_FALSE(
        other.skinVertices(0, reinterpret_cast<uint8_t*>(src), reinterpret_cast<uint8_t*>(dst), 12, 1, written));
}

#ifdef QV_HAVE_GLM
// The rest pose of random bones by the joints' rule, in glm: translation scaled by the parent's accumulated
// scale, turned by its rotation and moved to its position; rotations multiplied parent first; scales multiplied.
std::vector<glm::mat4> glmPose(const std::vector<Bone>& bones) {
    std::vector<glm::vec3> t(bones.size()), s(bones.size());
    std::vector<glm::quat> r(bones.size());
    std::vector<glm::mat4> out(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        t[i] = glm::vec3(bones[i].t[0], bones[i].t[1], bones[i].t[2]);
        s[i] = glm::vec3(bones[i].s[0], bones[i].s[1], bones[i].s[2]);
        r[i] = glm::quat(bones[i].r[3], bones[i].r[0], bones[i].r[1], bones[i].r[2]);
        if (bones[i].parent >= 0) {
            const size_t p = static_cast<size_t>(bones[i].parent);
            t[i] = r[p] * (t[i] * s[p]) + t[p];
            r[i] = r[p] * r[i];
            s[i] = s[i] * s[p];
        }
        out[i] = glm::translate(glm::mat4(1), t[i]) * glm::mat4_cast(r[i]) * glm::scale(glm::mat4(1), s[i]);
    }
    return out;
}

std::vector<Bone> randomBones(std::mt19937& rng, int count, bool uniformScale) {
    std::uniform_real_distribution<float> u(-1, 1), scale(0.5f, 1.5f);
    std::vector<Bone> bones(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Bone& b = bones[static_cast<size_t>(i)];
        b.parent = i == 0 ? -1 : static_cast<int>(rng() % static_cast<unsigned>(i));
        b.t = {u(rng) * 3, u(rng) * 3, u(rng) * 3};
        Vec3 axis{u(rng), u(rng), u(rng)};
        const float n = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]) + 1e-6f;
        b.r = AxisAngle({axis[0] / n, axis[1] / n, axis[2] / n}, u(rng) * 3);
        const float k = scale(rng);
        b.s = uniformScale ? Vec3{k, k, k} : Vec3{scale(rng), scale(rng), scale(rng)};
        if (rng() % 3 == 0) b.s = {1, 1, 1};
    }
    return bones;
}

float g_worst = 0;
int countMismatches(const PxMatrix44& ours, const glm::mat4& ref, float tolerance) {
    int bad = 0;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            const float e = std::fabs(ours(r, c) - ref[c][r]) / std::max(1.0f, std::fabs(ref[c][r]));
            if (e > g_worst) g_worst = e;
            if (e > tolerance) ++bad;
        }
    return bad ? 1 : 0;
}

TEST(PxSkeleton, ForwardKinematicsEqualsGlm) {
    std::mt19937 rng(54);
    int mismatches = 0, uniformMismatches = 0;
    for (int s = 0; s < 1000; ++s) {
        const bool uniform = s % 2 == 0;
        const std::vector<Bone> bones = randomBones(rng, 30, uniform);
        auto file = skeletonFile(bones);
        PxSkeleton skeleton(file.get());
        skeleton.update();
        const std::vector<glm::mat4> ref = glmPose(bones);
        std::vector<glm::mat4> chain(bones.size());
        for (size_t i = 0; i < bones.size(); ++i) {
            mismatches += countMismatches(skeleton.getJointTransform(static_cast<uint32_t>(i)), ref[i], 1e-5f);
            // With uniform scales the rule is the plain product of the local transforms down the chain (whose other
            // order of roundings drifts further in chains of 30 scaled joints).
            const Bone& b = bones[i];
            const glm::mat4 local = glm::translate(glm::mat4(1), glm::vec3(b.t[0], b.t[1], b.t[2])) *
                                    glm::mat4_cast(glm::quat(b.r[3], b.r[0], b.r[1], b.r[2])) *
                                    glm::scale(glm::mat4(1), glm::vec3(b.s[0], b.s[1], b.s[2]));
            chain[i] = b.parent >= 0 ? chain[static_cast<size_t>(b.parent)] * local : local;
            if (uniform) {
                uniformMismatches +=
                    countMismatches(skeleton.getJointTransform(static_cast<uint32_t>(i)), chain[i], 1e-3f);
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(uniformMismatches, 0);
}

TEST(PxSkinner, EveryRoutineEqualsAPlainGlmLoop) {
    struct Layout {
        uint32_t flags;
        bool normal, tangent, colour, uv;
    } layouts[] = {{0x00, false, false, false, false}, {0x01, true, false, false, false},
                   {0x08, false, false, false, true},  {0x09, true, false, false, true},
                   {0x0B, true, true, false, true},    {0x0C, false, false, true, true},
                   {0x0D, true, false, true, true}};
    std::mt19937 rng(1112);
    std::uniform_real_distribution<float> u(-1, 1);
    int mismatches = 0;
    for (int trial = 0; trial < 28; ++trial) {
        const Layout& layout = layouts[trial % 7];
        // The skin binds a random rest pose; the skeleton stands in that pose turned and moved a little.
        const std::vector<Bone> rest = randomBones(rng, 30, false);
        std::vector<Bone> bones = rest;
        for (Bone& b : bones) {
            for (float& c : b.t) c += u(rng) * 0.3f;
            b.r = QuatMultiply(b.r, AxisAngle({0.6f, 0.8f, 0}, u(rng) * 0.5f));
        }
        auto skeletonSource = skeletonFile(bones);
        PxSkeleton skeleton(skeletonSource.get());
        skeleton.update();
        // Random vertices with 1 to 4 distinct influences, weights summing to 1.
        const uint32_t n = 300;
        VertexWeights weights(n);
        for (uint32_t v = 0; v < n; ++v) {
            const int k = 1 + static_cast<int>(rng() % 4);
            float sum = 0;
            for (int i = 0; i < k; ++i) {
                int bone;
                do bone = static_cast<int>(rng() % 30);
                while (std::any_of(weights[v].begin(), weights[v].end(), [&](auto& p) { return p.first == bone; }));
                const float w = 0.1f + (u(rng) + 1);
                weights[v].push_back({bone, w});
                sum += w;
            }
            for (auto& p : weights[v]) p.second /= sum;
        }
        Matrix12 bindPose = kIdentity12;
        if (trial % 2) bindPose = {1, 0, 0, 0, 0, 1, 0, -1, 0, 0.5f, 0.25f, -1};
        // Joint j of the skeleton file has local id j + 1.
        Skinner s = SkinnerOf(9, weights, rest, 1, bindPose);
        ModelFile f;
        f.Add(s);
        auto file = loadFile(f.FileBytes());
        PxSmartPointer<PxSkinData> skin(new PxSkinData(file.get()));
        PxSkinner skinner(9, skin, &skeleton);

        const uint32_t stride =
            12 + (layout.normal ? 12 : 0) + (layout.tangent ? 12 : 0) + (layout.colour ? 4 : 0) + (layout.uv ? 8 : 0);
        std::vector<uint8_t> src(n * stride), dst(n * stride);
        for (uint32_t i = 0; i < n * stride / 4; ++i) {
            const float f32 = u(rng) * 4;
            std::memcpy(&src[4 * i], &f32, 4);
        }
        uint32_t written = 0;
        ASSERT_TRUE(skinner.skinVertices(layout.flags, src.data(), dst.data(), stride, n, written));

        // The reference: per vertex the weighted sum of (mesh pose x) joint x inverse bind, in glm.
        const std::vector<glm::mat4> pose = glmPose(bones);
        auto mat = [](const Matrix12& m) {
            return glm::mat4(m[0], m[1], m[2], 0, m[3], m[4], m[5], 0, m[6], m[7], m[8], 0, m[9], m[10], m[11], 1);
        };
        std::vector<glm::mat4> blend(s.joints.size());
        for (size_t j = 0; j < s.joints.size(); ++j)
            blend[j] = (trial % 2 ? mat(bindPose) : glm::mat4(1)) * pose[s.joints[j].jointLuid - 1] *
                       mat(s.joints[j].inverseBind);
        // Node joints are the joint references in order; find each vertex's.
        for (uint32_t v = 0; v < n; ++v) {
            glm::mat4 m(0);
            for (const auto& [bone, w] : weights[v]) {
                size_t j = 0;
                while (s.joints[j].jointLuid != static_cast<uint32_t>(bone) + 1) ++j;
                m += w * blend[j];
            }
            const uint8_t* in = &src[v * stride];
            const uint8_t* out = &dst[v * stride];
            auto vec = [](const uint8_t* p) {
                glm::vec3 r;
                std::memcpy(&r, p, 12);
                return r;
            };
            auto near = [&](glm::vec3 a, glm::vec3 b) {
                for (int c = 0; c < 3; ++c)
                    if (std::fabs(a[c] - b[c]) > 1e-5f * std::max(1.0f, std::fabs(b[c]))) return false;
                return true;
            };
            bool ok = near(vec(out), glm::vec3(m * glm::vec4(vec(in), 1)));
            uint32_t at = 12;
            if (layout.normal) ok = ok && near(vec(out + at), glm::mat3(m) * vec(in + at)), at += 12;
            if (layout.tangent) ok = ok && near(vec(out + at), glm::mat3(m) * vec(in + at)), at += 12;
            if (layout.colour) ok = ok && std::memcmp(out + at, in + at, 4) == 0, at += 4;
            if (layout.uv) ok = ok && std::memcmp(out + at, in + at, 8) == 0;
            if (!ok) ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0);
}
#endif

class SkinnedModels : public Testing::ModelScene {};

// The writer's skinned bar through the loader: skin data, skinners on the meshes, the skeleton's joints in a
// controller playing the bend clip, forward kinematics and the mesh's skinning pass.
TEST_F(SkinnedModels, TheBarBendsThroughTheWholePipeline) {
    SkinnedBarSpec spec;
    const SkinnedModelFiles files = SkinnedBar(spec);
    Write("models/bar.pxs", files.model);
    Write("models/bar_skeleton.pxs", files.skeleton);
    Write("models/bar_clip0.pxs", files.clips[0]);
    Px3DFile* model = Load("bar");
    Px3DFile* skeletonFile = Load("bar_skeleton");
    Px3DFile* clipFile = Load("bar_clip0");
    ASSERT_TRUE(model && skeletonFile && clipFile);

    PxGraphObject root;
    PxG3DUtil::buildFromScene(&root, model);
    auto* mesh = static_cast<PxMesh*>(PxGraphObject::findByName(&root, "bar"));
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(mesh->isDynamicMesh());
    EXPECT_EQ(mesh->getVertexFlags(), 0x09u);
    PxSkeleton skeleton(skeletonFile);
    skeleton.update();
    PxSmartPointer<PxSkinData> skin(new PxSkinData(model));
    PxG3DUtil::skinMeshes(&root, skin, &skeleton);
    ASSERT_NE(mesh->getSkinner(), nullptr);
    // Bone 0 moves the vertices below the next bone's middle (1.5): its sphere reaches the corners of the last
    // ring of vertices below, at 1.25.
    const float length = spec.height / float(spec.bones);
    EXPECT_NEAR(mesh->getBoneRadii()[0], std::sqrt(2 * 0.3f * 0.3f + 1.25f * 1.25f), 1e-5f);

    PxAnimationClip* clip = new PxAnimationClip();
    clip->init(clipFile);
    PxSmartPointer<PxAnimationCollection> collection(new PxAnimationCollection());
    collection->addAnimation(clip, 0);
    collection->finalize();
    PxAnimationController controller(collection, 1);
    PxG3DUtil::populateAnimationControllerFromSkeleton(&controller, &skeleton);
    EXPECT_EQ(controller.getAnimatorCount(), 4u);
    PxAnimationSetupData setup;
    controller.populateAnimationSetupData(0, setup);
    setup.blendTime = 0;
    setup.startFrame = 30;
    controller.pushAnimation(0, setup, 0, PxAnimationController::PUSH_FADE_OUT_OTHERS);
    controller.update(0);
    skeleton.update();
    root.update(0, PxGraphObject::UPDATE_ALL);

    PxMesh::resetSkinnedVertCount();
    mesh->updateSkin();
    EXPECT_EQ(PxMesh::getSkinnedVertCount(), int32_t(mesh->getMeshData()->getVertCount()));
    // The top face's middle: each bone turns by the full angle at frame 30, so the bar's top stands at the end of
    // a chain of segments turned by a, 2a and 3a.
    PxMeshData* data = mesh->getMeshData();
    const uint8_t* drawn = data->lockDstData();
    const uint32_t stride = data->getStride(), last = data->getVertCount() - 24;
    PxVector3 top(0, 0, 0);
    for (uint32_t v = last; v < last + 4; ++v) {  // the +y face of the last segment's box
        float p[3];
        std::memcpy(p, drawn + size_t(v) * stride, 12);
        top.add(PxVector3(p));
    }
    data->unlockDstData();
    top.scale(0.25f);
    const float a = spec.bendPerBone;
    EXPECT_NEAR(top.x, -length * (std::sin(a) + std::sin(2 * a) + std::sin(3 * a)), 1e-4f);
    EXPECT_NEAR(top.y, length * (1 + std::cos(a) + std::cos(2 * a) + std::cos(3 * a)), 1e-4f);
    EXPECT_NEAR(top.z, 0, 1e-5f);
    // The box of a skinned mesh follows the joints' spheres.
    const PxAABB& box = mesh->getLocalAABB();
    EXPECT_LE(box.getMin().x, top.x);
    EXPECT_GE(box.getMax().y, top.y - 0.3f);
}

}  // namespace
