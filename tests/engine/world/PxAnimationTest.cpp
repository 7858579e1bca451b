// Keyframe animation: channels sampled between keys, animators blending layers of samples, clips and
// collections built from model files the content writer makes, and the controller's layers, fades, loops and
// callbacks. Rotation sampling is compared with glm's slerp.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/PxByteStream.h"
#include "engine/world/Px3DFile.h"
#include "engine/world/PxAnimationChannel.h"
#include "engine/world/PxAnimationClip.h"
#include "engine/world/PxAnimationController.h"
#include "engine/world/PxAnimator.h"
#include "engine/world/PxGraphObject.h"
#include "tests/engine/world/PxsSamples.h"

#ifdef QV_HAVE_GLM
#include <glm/gtc/quaternion.hpp>
#endif

namespace {

using namespace pellix;
using namespace PxsSamples;

// A loaded file kept alive with what was built from it.
std::unique_ptr<Px3DFile> loadFile(const Bytes& bytes) {
    auto file = std::make_unique<Px3DFile>();
    // The stream is built on a writable pointer and the input is const, so the bytes are copied
    // first. The copy lives only until this function returns, which covers the whole load.
    Bytes copy = bytes;
    PxByteStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
    // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value and do not compile
    // in a function that returns one. A failed load is reported and the test carries on with the
    // file.
    EXPECT_TRUE(file->load(&stream));
    return file;
}

Bytes animationFile(const std::vector<Animation>& animations) {
    // The animations keep the order of the vector, which matters to the tests that look up a clip
    // node or an animation by index.
    ModelFile f;
    for (const Animation& a : animations) f.Add(a);
    return f.FileBytes();
}

// A translation channel whose key k is (k, 10 k, -k).
Channel rampChannel(int keys, bool keyBlock = true) {
    Channel c;
    c.keyBlock = keyBlock;
    // The three axes differ in scale and sign, so a swapped or repeated axis shows up in a check.
    // Key 2 is (2, 20, -2), and a sample at frame 2.25 is (2.25, 22.5, -2.25).
    for (int k = 0; k < keys; ++k) c.keys.insert(c.keys.end(), {float(k), 10.0f * k, -float(k)});
    return c;
}

// A clip of one animation of `frames` frames moving object 1 along x from 0 by one unit a frame.
PxAnimationClip* rampClip(uint32_t frames, uint32_t target = 1) {
    // There are as many keys as frames, so the last key is frames - 1: a clip of 60 frames ends at
    // x = 59. That makes the x of a driven animator equal to the frame shown.
    Animation a;
    a.duration = frames;
    a.objectLuid = target;
    a.channels = {rampChannel(static_cast<int>(frames))};
    auto file = loadFile(animationFile({a}));
    auto* clip = new PxAnimationClip();
    // The loaded file is destroyed when this function returns while the clip goes on being used,
    // so the tests need a clip that can be sampled after its file object is gone. Callers hand the
    // raw pointer to a collection's addAnimation.
    clip->init(file.get());
    return clip;
}

TEST(PxAnimationChannel, FramesBetweenKeysAndPastTheLast) {
    Animation a;
    a.channels = {rampChannel(10), rampChannel(10, false)};
    auto file = loadFile(animationFile({a}));
    // The same ten keys are stored in two layouts, channel 0 and channel 1, and both must give
    // identical samples.
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form ? "keys in the data arrays" : "one key block");
        PxAnimationFrameXYZ channel(*file->getAnimationData()[0]->getChannel(form));
        // Frames wrap at the key count, here ten. Frame 12.5 becomes 2.5, between keys 2 and 3.
        // Frame 9.5 lies between the last key and key 0, half way, so x is 9 + (0 - 9) * 0.5 =
        // 4.5. Exactly on key 9 the second key is already 0, but with fraction 0 it adds nothing.
        struct Case {
            float frame;
            uint16_t a, b;
            float fraction;
        } cases[] = {{2.25f, 2, 3, 0.25f}, {9.5f, 9, 0, 0.5f}, {12.5f, 2, 3, 0.5f}, {0, 0, 1, 0}, {9, 9, 0, 0}};
        for (const Case& c : cases) {
            channel.setFrame(c.frame);
            EXPECT_EQ(channel.getKeyA(), c.a) << c.frame;
            EXPECT_EQ(channel.getKeyB(), c.b) << c.frame;
            EXPECT_FLOAT_EQ(channel.getFraction(), c.fraction) << c.frame;
            // None of the cases expects -7 on any axis, so a component that getXYZ leaves
            // unwritten fails the check.
            PxVector3 v(-7, -7, -7);
            channel.getXYZ(v);
            const float x = c.a + (float(c.b) - c.a) * c.fraction;
            EXPECT_FLOAT_EQ(v.x, x) << c.frame;
            EXPECT_FLOAT_EQ(v.y, 10 * x) << c.frame;
            EXPECT_FLOAT_EQ(v.z, -x) << c.frame;
        }
    }
    // One key: always key 0 with fraction 0.
    a.channels = {rampChannel(1)};
    auto single = loadFile(animationFile({a}));
    PxAnimationFrameXYZ one(*single->getAnimationData()[0]->getChannel(0));
    one.setFrame(7.5f);
    EXPECT_EQ(one.getKeyA(), 0);
    EXPECT_EQ(one.getKeyB(), 0);
    EXPECT_EQ(one.getFraction(), 0);
}

TEST(PxAnimationChannel, RotationTakesTheShorterArcAndCopiesExactKeys) {
    Animation a;
    Channel r;
    // Member 2 makes this a rotation channel, whose keys are four floats in the order x, y, z, w.
    // A channel that leaves the member alone, as in rampChannel, is a translation.
    r.member = 2;
    // Sine and cosine of 45 degrees, the half angle a quaternion stores for a turn of 90 degrees.
    const float h = std::sqrt(0.5f);
    // The second key is the first's rotation by 90 degrees about y, stored with the opposite sign.
    r.keys = {0, 0, 0, 1, 0, -h, 0, -h};
    a.channels = {r};
    auto file = loadFile(animationFile({a}));
    PxAnimationFrameQ channel(*file->getAnimationData()[0]->getChannel(0));
    PxVector4 q;
    channel.setFrame(0.5f);
    channel.getQ(q);
    // Half way along the shorter arc: 45 degrees about +y.
    EXPECT_NEAR(q.x, 0, 1e-6f);
    // A quaternion holds half its angle, so a turn of 45 degrees has y = sin(22.5 degrees), about
    // 0.383. Blending the stored values without flipping a sign would go the long way round,
    // because the two keys have a negative dot product.
    EXPECT_NEAR(q.y, std::sin(3.14159265f / 8), 1e-6f);
    EXPECT_NEAR(q.w, std::cos(3.14159265f / 8), 1e-6f);
    // With two keys, frame 1 is the last key at fraction 0, so no interpolation takes place. The
    // sign flip belongs to blending alone, hence the exact comparison with the negative stored
    // values.
    channel.setFrame(1);
    channel.getQ(q);
    EXPECT_EQ(q.y, -h);  // copied as stored
    EXPECT_EQ(q.w, -h);
}

#ifdef QV_HAVE_GLM
TEST(PxAnimationChannel, RotationSamplesEqualGlmSlerp) {
    // A fixed seed repeats the same sequence on each run, so a mismatch can be reproduced.
    std::mt19937 rng(52);
    std::uniform_real_distribution<float> u(-1, 1);
    std::uniform_real_distribution<float> t(0, 1);
    int mismatches = 0;
    for (int trial = 0; trial < 200; ++trial) {
        Animation a;
        Channel r;
        r.member = 2;
        // Key counts run from 2 to 10.
        const int keys = 2 + trial % 9;
        for (int k = 0; k < keys; ++k) {
            float q[4] = {u(rng), u(rng), u(rng), u(rng)};
            const float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
            // Slerp is defined on unit quaternions, so the random four floats are normalised
            // before they become a key.
            for (float& c : q) c /= n;
            r.keys.insert(r.keys.end(), q, q + 4);
        }
        a.channels = {r};
        auto file = loadFile(animationFile({a}));
        PxAnimationFrameQ channel(*file->getAnimationData()[0]->getChannel(0));
        for (int s = 0; s < 10; ++s) {
            // The whole part picks a key of this channel and the random part moves towards the
            // next. The last key is picked too, which covers the wrap: trial 9 has 2 keys and 9 %
            // 2 = 1, so it samples between key 1 and key 0.
            const float frame = static_cast<float>(trial % keys) + t(rng);
            channel.setFrame(frame);
            PxVector4 ours;
            channel.getQ(ours);
            // The key pair and the fraction are taken from the channel itself, so only the
            // interpolation is compared here. The choice of keys is checked by the first test of
            // this group.
            const int ka = channel.getKeyA(), kb = channel.getKeyB();
            const float* qa = &r.keys[4 * ka];
            const float* qb = &r.keys[4 * kb];
            // glm's quaternion constructor takes w first, while the keys store it last. glm::slerp
            // also takes the shorter arc, so signs are comparable.
            const glm::quat ref = glm::slerp(glm::quat(qa[3], qa[0], qa[1], qa[2]),
                                             glm::quat(qb[3], qb[0], qb[1], qb[2]), channel.getFraction());
            if (std::fabs(ours.x - ref.x) > 1e-5f || std::fabs(ours.y - ref.y) > 1e-5f ||
                std::fabs(ours.z - ref.z) > 1e-5f || std::fabs(ours.w - ref.w) > 1e-5f)
                ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0);
}
#endif

// A layer is always fed in the order preBlend, samples, postBlend. Layers go from the lowest up,
// since each postBlend mixes its result into the pose the layers before it left.
TEST(PxAnimator, LayersBlendSamplesOverThePose) {
    PxAnimatedTransform animator(1);
    animator.setRestTranslation(PxVector3(100, 0, 0));
    // Untouched by any clip: the rest pose.
    animator.preBlend(0);
    animator.postBlend(0, PxAnimator::BLEND_WEIGHTED, 1);
    EXPECT_EQ(animator.getTranslation(), PxVector3(100, 0, 0));
    // Two samples of weights 1 and 3 on a layer of weight 1 average to 0.25 and 0.75.
    animator.preBlend(0);
    animator.blendTranslation(PxVector3(4, 0, 0), 1);
    animator.blendTranslation(PxVector3(8, 0, 0), 3);
    animator.postBlend(0, PxAnimator::BLEND_WEIGHTED, 1);
    // 4 * 0.25 + 8 * 0.75 = 7. At layer weight 1 nothing of the rest value 100 remains.
    EXPECT_FLOAT_EQ(animator.getTranslation().x, 7);
    // A single sample of weight 0.2 on a layer of weight 1 sets the pose.
    animator.preBlend(0);
    // Sample weights count only relative to the other samples of the layer: a lone 0.2 is divided
    // by a total of 0.2 and becomes 1.
    animator.blendTranslation(PxVector3(2, 0, 0), 0.2f);
    const float h = std::sqrt(0.5f);
    animator.blendRotation(PxVector4(0, h, 0, h), 0.2f);
    animator.postBlend(0, PxAnimator::BLEND_WEIGHTED, 1);
    EXPECT_FLOAT_EQ(animator.getTranslation().x, 2);
    // A layer of weight 0.5 over that pose: half way, and the half-way slerp.
    animator.preBlend(1);
    animator.blendTranslation(PxVector3(6, 0, 0), 1);
    animator.blendRotation(PxVector4::UNIT_W, 1);
    animator.postBlend(1, PxAnimator::BLEND_WEIGHTED, 0.5f);
    // 2 + (6 - 2) * 0.5 = 4. The rotation goes half way from 90 degrees about y to the identity,
    // which leaves 45 degrees and again the sine of 22.5.
    EXPECT_FLOAT_EQ(animator.getTranslation().x, 4);
    EXPECT_NEAR(animator.getRotation().y, std::sin(3.14159265f / 8), 1e-6f);
    // Additive layers add the weighted sum, whatever its weight.
    animator.preBlend(2);
    animator.addTranslation(PxVector3(1, 1, 1), 1);
    animator.postBlend(2, PxAnimator::BLEND_ADDITIVE, 0.5f);
    // The layer weight scales the added sum: 4 + 1 * 0.5 = 4.5 in x, and 0 + 0.5 in y and z.
    EXPECT_EQ(animator.getTranslation(), PxVector3(4.5f, 0.5f, 0.5f));
}

TEST(PxAnimator, SceneNodeStartsFromItsNodeAndWritesItBack) {
    PxGraphObject node;
    node.setLocalPosition(1, 2, 3);
    node.setLocalScale(2, 2, 2);
    PxAnimatedSceneNode animator(&node, 5);
    EXPECT_TRUE(animator.supportTranslation() && animator.supportRotation() && animator.supportScale());
    animator.preBlend(0);
    // Only the translation gets a sample. The scale must therefore still be the node's own 2, not
    // a default of 1, after the pose is written back.
    animator.blendTranslation(PxVector3(9, 9, 9), 1);
    animator.postBlend(0, PxAnimator::BLEND_WEIGHTED, 1);
    // Comes after the last postBlend, and the node is read only after it.
    animator.finalize();
    EXPECT_EQ(node.getLocalPosition(), PxVector3(9, 9, 9));
    EXPECT_EQ(node.getLocalScale(), PxVector3(2, 2, 2));
}

TEST(PxAnimationClip, ClipsAndCollections) {
    Animation a, b, c;
    a.duration = 40, b.duration = 60, c.duration = 25;
    a.objectLuid = 1, b.objectLuid = 2, c.objectLuid = 1;
    auto file = loadFile(animationFile({a, b, c}));
    PxAnimationClip clip;
    clip.init(file.get());
    // The duration of a clip is the longest of its nodes, 60 out of 40, 60 and 25, not their sum
    // or the last one.
    EXPECT_EQ(clip.getDuration(), 60u);
    EXPECT_EQ(clip.getClipNodeCount(), 3);
    EXPECT_EQ(clip.findClipById(1), 0);  // the first of two nodes naming object 1
    EXPECT_EQ(clip.findClipById(2), 1);
    EXPECT_EQ(clip.findClipById(3), -1);
    PxAnimationClip empty;
    // Initialising from no file is allowed and leaves a clip of duration 0.
    empty.init(nullptr);
    EXPECT_EQ(empty.getDuration(), 0u);

    auto* collection = new PxAnimationCollection();
    PxSmartPointer<PxAnimationCollection> holder(collection);
    PxAnimationClip* clips[3] = {rampClip(10), rampClip(20), rampClip(30)};
    // The loop counts are -1, 0 and 1, so the endless, the single and the repeated case are all
    // stored and read back.
    for (int i = 0; i < 3; ++i) collection->addAnimation(clips[i], i - 1);
    // Called after the last addAnimation and before the collection is read, the same order Rig
    // uses.
    collection->finalize();
    EXPECT_EQ(collection->getAnimationCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(collection->getClip(i), clips[i]);
        EXPECT_EQ(collection->getAnimationLoop(i), static_cast<int32_t>(i) - 1);
        EXPECT_EQ(collection->getAnimationFrameCount(i), 10 * (i + 1));
    }
    EXPECT_EQ(collection->getClip(3), nullptr);
}

// An animator of rotation alone.
class RotationOnly : public PxAnimator {
public:
    RotationOnly() : PxAnimator(1, SUPPORT_ROTATION) {}
    // All three blends are overridden to count calls, so a sample sent for an unsupported property
    // shows as a count instead of vanishing.
    void blendTranslation(const PxVector3&, float) override { ++translations; }
    void blendRotation(const PxVector4&, float) override { ++rotations; }
    void blendScale(const PxVector3&, float) override { ++scales; }
    int translations = 0, rotations = 0, scales = 0;
};

TEST(PxAnimationClip, AnimatorsGetOnlyThePropertiesTheySupport) {
    Animation a;
    a.objectLuid = 1;
    Channel t = rampChannel(3), r, s = rampChannel(3);
    r.member = 2;
    r.keys = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Member 3 makes it a scale channel.
    s.member = 3;
    Channel other = rampChannel(3);
    other.member = 5;  // no channel is made for it
    a.channels = {t, r, s, other};
    auto file = loadFile(animationFile({a}));
    PxAnimationClip clip;
    clip.init(file.get());
    // The fourth channel keeps its slot, but the slot is null, so code walking m_ppChannels has to
    // expect null entries.
    EXPECT_EQ(clip.getClipNode(0).m_ppChannels[3], nullptr);
    // The frame is set on the clip first; updateAnimator then samples the channels at that frame.
    // Frame 1 is key 1 of the ramp, (1, 10, -1).
    clip.setCurrentFrame(1);
    RotationOnly rotation;
    clip.updateAnimator(&rotation, 0, 1);
    EXPECT_EQ(rotation.translations + rotation.scales, 0);
    EXPECT_EQ(rotation.rotations, 1);
    PxAnimatedTransform all(1);
    all.preBlend(0);
    clip.updateAnimator(&all, 0, 1);
    all.postBlend(0, PxAnimator::BLEND_WEIGHTED, 1);
    EXPECT_EQ(all.getTranslation(), PxVector3(1, 10, -1));
    EXPECT_EQ(all.getScale(), PxVector3(1, 10, -1));
}

TEST(PxAnimationClip, AMissingAxisKeepsTheRestValue) {
    // A translation channel with the X and Z streams only.
    Bytes channel = EncodeChannel(rampChannel(4, false));
    // The ten bytes after the first twelve of a normally encoded channel are reused as the fields
    // of the hand-built chunk, so only its streams differ from an ordinary channel.
    Bytes fields(channel.begin() + 12, channel.begin() + 22);
    Bytes body;
    // Members 1 and 3 are the X and Z streams. Member 2, the Y stream, is left out on purpose.
    for (uint32_t member : {1u, 3u}) {
        DataArray d{member, kFloat, 1, 4, 0, {}};
        std::vector<float> values = {0, 1, 2, 3};
        // Four float values of 4 bytes each.
        d.data.resize(16);
        std::memcpy(d.data.data(), values.data(), 16);
        Bytes e = EncodeDataArray(kChannel, d);
        body.insert(body.end(), e.begin(), e.end());
    }
    Bytes animation = Chunk(Tag(kFile, kAnimation, 8), Bytes(8, 0), Chunk(Tag(kAnimation, kChannel, 1), fields, body));
    auto file = loadFile(FileOf({animation}));
    PxAnimationClip clip;
    clip.init(file.get());
    PxAnimatedTransform animator(0);
    animator.setRestTranslation(PxVector3(0, 42, 0));
    clip.setCurrentFrame(2);
    animator.preBlend(0);
    clip.updateAnimator(&animator, 0, 1);
    animator.postBlend(0, PxAnimator::BLEND_WEIGHTED, 1);
    // X and Z come from the streams, whose value at key 2 is 2 on both axes, and Y stays at the
    // rest value 42.
    EXPECT_EQ(animator.getTranslation(), PxVector3(2, 42, 2));
}

// A controller over clips of the given lengths, driving one transform animator of object 1.
struct Rig {
    PxSmartPointer<PxAnimationCollection> collection = new PxAnimationCollection();
    std::unique_ptr<PxAnimationController> controller;
    PxAnimatedTransform animator{1};

    Rig(std::initializer_list<uint32_t> frames, uint32_t layers = 1) {
        for (uint32_t f : frames) collection->addAnimation(rampClip(f), 0);
        collection->finalize();
        controller = std::make_unique<PxAnimationController>(collection, layers);
        controller->addAnimator(&animator);
    }
    // Members are destroyed in reverse order of declaration, the animator before the controller.
    // Removing it here, while both still exist, keeps the controller from holding a pointer to a
    // destroyed animator.
    ~Rig() { controller->removeAnimator(&animator); }
    void push(uint32_t clip, PxAnimationSetupData setup, uint32_t flags = 0, long layer = 0) {
        // Flags and layer change places: push takes the flags first because most tests leave the
        // layer at 0, while pushAnimation takes the layer first.
        controller->pushAnimation(clip, setup, layer, flags);
    }
};

struct Calls {
    std::vector<std::pair<uint32_t, uintptr_t>> completes;
    std::vector<std::pair<uint32_t, float>> endings;
};
// The callbacks are plain functions and cannot capture a local, so they record through this
// pointer. A test that registers one must point it at its own Calls before the first update.
Calls* g_calls = nullptr;
void onComplete(uint32_t clip, uintptr_t first, uintptr_t second) {
    // Both user words are added into one number, so the words 7 and 8 must arrive as 15.
    g_calls->completes.push_back({clip, first + second});
}
void onEnding(uint32_t clip, uintptr_t, float seconds) {
    g_calls->endings.push_back({clip, seconds});
}

TEST(PxAnimationController, AClipOfSixtyFramesFinishesAfterFiftyNineWithOneCallback) {
    Rig rig({60});
    Calls calls;
    g_calls = &calls;
    PxAnimationSetupData setup;
    rig.controller->populateAnimationSetupData(0, setup);
    EXPECT_EQ(setup.framesPerSecond, 30);
    EXPECT_FLOAT_EQ(setup.blendTime, 0.2f);
    // Without a blend time the clip has its full weight from the first update.
    setup.blendTime = 0;
    setup.completeCallback = onComplete;
    const uintptr_t words[2] = {7, 8};
    // The setup stores only a pointer, so the words must outlive the updates that may call back.
    setup.completeData = words;
    rig.push(0, setup, PxAnimationController::PUSH_FADE_OUT_OTHERS);
    // A step of zero leaves the clip on frame 0, so step n of the loop below ends on frame n.
    rig.controller->update(0);
    for (int step = 1; step <= 58; ++step) rig.controller->update(1.0f / 30);
    EXPECT_TRUE(calls.completes.empty());
    EXPECT_EQ(rig.controller->getAnimationFrame(0), 58);
    rig.controller->update(1.0f / 30);
    ASSERT_EQ(calls.completes.size(), 1u);
    EXPECT_EQ(calls.completes[0], (std::pair<uint32_t, uintptr_t>{0, 15}));
    // A further second past the end: the clip holds frame 59 and does not call back again.
    for (int step = 0; step < 30; ++step) rig.controller->update(1.0f / 30);
    EXPECT_EQ(calls.completes.size(), 1u);
    EXPECT_EQ(rig.controller->getAnimationFrame(0), 59);
    EXPECT_FLOAT_EQ(rig.animator.getTranslation().x, 59);
    // A finished clip stays in the active list with its flag set, which is why its frame and pose
    // can still be read.
    const PxAnimationLayer::AnimInfo* info = rig.controller->getLayer(0)->getActiveList().m_pHead;
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->flags & PxAnimationLayer::ANIM_FINISHED);
}

TEST(PxAnimationController, LoopCounts) {
    struct Case {
        int32_t loops;
        int passes;  // wraps seen before it finishes; -1 never finishes
    } cases[] = {{2, 2}, {-1, -1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loops);
        Rig rig({10});
        Calls calls;
        g_calls = &calls;
        PxAnimationSetupData setup;
        setup.blendTime = 0;
        setup.loopCount = c.loops;
        setup.completeCallback = onComplete;
        rig.push(0, setup);
        rig.controller->update(0);
        int wraps = 0;
        float last = 0;
        // A hundred steps outlast the three passes of ten frames that two loops need, so an extra
        // wrap or a second callback would show.
        for (int step = 0; step < 100; ++step) {
            rig.controller->update(1.0f / 30);
            const float f = rig.controller->getAnimationFrame(0);
            // A frame lower than the one before means the clip started over. A finished clip holds
            // its last frame and adds no wraps.
            if (f < last) ++wraps;
            last = f;
        }
        if (c.passes < 0) {
            EXPECT_TRUE(calls.completes.empty());
            EXPECT_GT(wraps, 5);
        } else {
            EXPECT_EQ(wraps, c.passes);
            EXPECT_EQ(calls.completes.size(), 1u);
            EXPECT_EQ(last, 9);
        }
    }
}

TEST(PxAnimationController, ACrossFadeOfTwoTenthsIsLinearInBothWeights) {
    Rig rig({100, 100});
    PxAnimationSetupData setup;
    setup.blendTime = 0;
    setup.loopCount = -1;
    rig.push(0, setup);
    rig.controller->update(0.1f);
    setup.blendTime = 0.2f;
    rig.push(1, setup, PxAnimationController::PUSH_FADE_OUT_OTHERS);
    const PxAnimationLayer& layer = *rig.controller->getLayer(0);
    // Each step is a quarter of the 0.2 second fade, so the weights run 0.25 / 0.75, 0.5 / 0.5,
    // 0.75 / 0.25 and 1 / 0. The old clip's record must still be in the blend-out list at the
    // fourth step, with weight 0.
    for (int step = 1; step <= 4; ++step) {
        rig.controller->update(0.05f);
        const PxAnimationLayer::AnimInfo* b = layer.getActiveList().m_pHead;
        const PxAnimationLayer::AnimInfo* a = layer.getBlendOutList().m_pHead;
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->clipIndex, 1u);
        EXPECT_NEAR(b->weight, 0.25f * step, 1e-5f) << step;
        EXPECT_NEAR(a->weight, 1 - 0.25f * step, 1e-5f) << step;
        // A clip that is only fading out is not active.
        EXPECT_EQ(rig.controller->getAnimationFrame(0), 0) << step;
    }
    // A is dead once its weight is 0, and freed at the next update.
    rig.controller->update(0.05f);
    rig.controller->update(0.05f);
    EXPECT_EQ(layer.getBlendOutList().m_pHead, nullptr);
    // The same push without a blend time silences the old clip at once.
    setup.blendTime = 0;
    rig.push(0, setup, PxAnimationController::PUSH_FADE_OUT_OTHERS);
    rig.controller->update(0);
    EXPECT_EQ(layer.getActiveList().m_pHead->weight, 1);
    // The silenced clip has moved to the blend-out list and keeps its record there for now, at
    // weight 0.
    EXPECT_EQ(layer.getBlendOutList().m_pHead->weight, 0);
}

TEST(PxAnimationController, TheEndingCallbackFiresAtFrameFortyFive) {
    Rig rig({60});
    Calls calls;
    g_calls = &calls;
    PxAnimationSetupData setup;
    setup.blendTime = 0;
    setup.endingCallback = onEnding;
    // The lead is counted back from the duration, not from the last frame: 0.5 seconds at 30
    // frames a second is 15 frames, and 60 - 15 = 45.
    const PxAnimationSetupData::EndingData lead{3, 0.5f};
    setup.endingData = &lead;
    rig.push(0, setup);
    rig.controller->update(0);
    float frameAtCall = -1;
    for (int step = 0; step < 70; ++step) {
        // Comparing the count before and after finds the one update that called back, and the
        // frame is read right after it. The 70 steps run past the end, so a repeated call would be
        // counted.
        const size_t before = calls.endings.size();
        rig.controller->update(1.0f / 30);
        if (calls.endings.size() > before) frameAtCall = rig.controller->getAnimationFrame(0);
    }
    ASSERT_EQ(calls.endings.size(), 1u);
    EXPECT_EQ(frameAtCall, 45);
    EXPECT_NEAR(calls.endings[0].second, 0, 1e-5f);
}

TEST(PxAnimationController, ALayerOfWeightZeroAdvancesAndCallsBackButSendsNothing) {
    Rig rig({5}, 2);
    Calls calls;
    g_calls = &calls;
    rig.animator.setRestTranslation(PxVector3(-1, 0, 0));
    PxAnimationSetupData setup;
    setup.blendTime = 0;
    setup.completeCallback = onComplete;
    // No flags, layer 1. Layer 0 starts with weight 1 and the layer above it with weight 0.
    rig.push(0, setup, 0, 1);
    EXPECT_EQ(rig.controller->getLayerWeight(0), 1);
    EXPECT_EQ(rig.controller->getLayerWeight(1), 0);
    for (int step = 0; step < 10; ++step) rig.controller->update(1.0f / 30);
    EXPECT_EQ(calls.completes.size(), 1u);
    // The ramp's x runs from 0 to 4, so -1 can only be the rest value.
    EXPECT_EQ(rig.animator.getTranslation(), PxVector3(-1, 0, 0));
    // Layers that do not exist answer with weight 0 and a null pointer.
    EXPECT_EQ(rig.controller->getLayerWeight(7), 0);
    EXPECT_EQ(rig.controller->getLayer(2), nullptr);
}

TEST(PxAnimationController, EveryCompletionOfOneUpdateIsDelivered) {
    // Eight clips finishing in the same update: none is lost to a fixed queue.
    Rig rig({3, 3, 3, 3, 3, 3, 3, 3});
    Calls calls;
    g_calls = &calls;
    PxAnimationSetupData setup;
    setup.blendTime = 0;
    setup.completeCallback = onComplete;
    // Pushed without PUSH_FADE_OUT_OTHERS, so all eight clips stay active on the one layer.
    for (uint32_t clip = 0; clip < 8; ++clip) rig.push(clip, setup);
    // One second is 30 frames, far beyond the last frame 2, yet each clip completes just once.
    rig.controller->update(1);
    EXPECT_EQ(calls.completes.size(), 8u);
}

TEST(PxAnimationController, KeepFrameAndWeightRestartsInPlace) {
    Rig rig({100});
    Calls calls;
    g_calls = &calls;
    PxAnimationSetupData setup;
    setup.blendTime = 0;
    setup.completeCallback = onComplete;
    rig.push(0, setup);
    for (int step = 0; step < 10; ++step) rig.controller->update(1.0f / 30);
    setup.framesPerSecond = 60;
    setup.completeCallback = nullptr;
    // The new entry takes over frame 10 at once, before any update. At 60 frames a second the next
    // step of 1/30 second advances it by two, to 12.
    rig.push(0, setup, PxAnimationController::PUSH_KEEP_FRAME | PxAnimationController::PUSH_KEEP_WEIGHT);
    EXPECT_EQ(rig.controller->getAnimationFrame(0), 10);
    rig.controller->update(1.0f / 30);
    EXPECT_EQ(rig.controller->getAnimationFrame(0), 12);
    for (int step = 0; step < 60; ++step) rig.controller->update(1.0f / 30);
    EXPECT_TRUE(calls.completes.empty());  // the old entry never calls back
}

TEST(PxAnimationController, FramesAllocateNoRecordsAfterWarmUp) {
    Rig rig({10, 10});
    PxAnimationSetupData setup;
    setup.loopCount = -1;
    for (int i = 0; i < 50; ++i) {
        rig.push(static_cast<uint32_t>(i % 2), setup, PxAnimationController::PUSH_FADE_OUT_OTHERS);
        for (int s = 0; s < 5; ++s) rig.controller->update(0.05f);
    }
    // The pool is shared by all layers through a static count, and other tests may have grown it,
    // so the size after warm-up is the reference rather than a fixed number.
    const uint32_t pool = PxAnimationLayer::getAnimInfoPoolSize();
    for (int i = 0; i < 50; ++i) {
        rig.push(static_cast<uint32_t>(i % 2), setup, PxAnimationController::PUSH_FADE_OUT_OTHERS);
        for (int s = 0; s < 5; ++s) rig.controller->update(0.05f);
    }
    EXPECT_EQ(PxAnimationLayer::getAnimInfoPoolSize(), pool);
}

}  // namespace
