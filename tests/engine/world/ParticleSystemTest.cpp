// Particle effects written by the content writer and loaded into the system's table, and the simulation: fixed
// steps, emission windows, forces and planes, what a particle shows at its age, and the running effects' life.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/sprites/EffectWriter.h"
#include "content/sprites/ParticlePack.h"
#include "engine/core/PxUtil.h"
#include "engine/world/PxParticleSystem.h"
#include "engine/world/PxSceneGraph.h"

using namespace pellix;
namespace P = Quorvane::Content::Particles;

namespace {

// Builds effects as content structs, turns them into bytes, loads these into a slot of a system's
// effect table and starts and steps them, then checks the loaded effect, the particle count or the
// particles. The Particles fixture shares one scene graph and one system of 64 particles and four
// slots; tests that reuse a slot call resetSystem before startEffect, so particles of the previous
// case are not counted. The ParticleLooks tests call static functions on hand-built emitters and
// need no system. The DefaultParticles tests run the named effects of the content library through
// a system of their own and check the layout of their sheet.
std::vector<uint8_t> block(const P::Effect& effect) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(P::WriteEffect(effect, bytes, error)) << error;
    return bytes;
}

// Interval and life count simulation steps, burst is the particles per emission. Each key list has
// one key at age 0, so size, alpha and colour stay constant. The duration keeps its default, with
// which emission goes on; tests that want a single particle set it to 1.
P::Emitter pointEmitter(int interval, int burst, int life) {
    P::Emitter m;
    m.interval = interval;
    m.burst = burst;
    m.life = life;
    m.sizeKeys = {{0, 10, 2}};
    m.alphaKeys = {{0, 255, 2}};
    m.colorKeys = {{0, 255, 255, 255, 2}};
    return m;
}

class Particles : public testing::Test {
protected:
    // The system gets no graphics, since these tests simulate and never draw. The table has slots
    // 0 to 3, which the refusal test relies on when it tries slot 4.
    Particles() : system(nullptr, &graph, 64) {
        graph.init();
        system.initEffectTable(4);
    }
    void SetUp() override { PxUtil::seedRandom(1); }

    bool load(long slot, const P::Effect& effect, uint32_t id = 0) {
        const auto bytes = block(effect);
        return system.loadEffect(slot, id, bytes.data(), bytes.size(), nullptr);
    }
    // Runs whole steps.
    void steps(int n) {
        // A step runs only when the accumulated time exceeds kStep, so each update adds slightly
        // more than one. The surplus of 0.0001 step per call would need about 10000 calls to add
        // up to an extra step, far more than a test makes.
        for (int i = 0; i < n; ++i) system.update(PxParticleSystem::kStep * 1.0001f);
    }

    // Declared before system, which is given its address: members are destroyed in reverse order,
    // so the graph outlives the system.
    PxSceneGraph graph;
    PxParticleSystem system;
};

TEST_F(Particles, EffectBlocksReadBackAsWritten) {
    P::Effect e;
    e.duration = 120;
    e.reserved = 77;
    P::Effector gravity;
    gravity.force = {0, -0.01f, 0};
    gravity.worldSpace = true;
    gravity.startDelay = 3;
    P::Effector floor;
    floor.type = 2;
    floor.pointB = {0, 1, 0};
    floor.strength = 0.5f;
    e.effectors = {gravity};
    e.planes = {floor};
    P::Emitter m = pointEmitter(3, 2, 40);
    m.shape = 5;
    m.pointB = {2, 0, 0};
    m.flags = 0x1C0;
    m.colorKeys = {{0, 255, 128, 0, 0}, {30, 10, 20, 30, 2}};
    m.alphaKeys.clear();
    m.sizeKeys = {{0, 10, 2}, {60, 20, 3}};
    m.firstFrame = 2;
    m.frameCount = 4;
    m.frameRate = 3;
    m.velocitySpread = {0.1f, 0.2f, 0.3f};
    m.repeatCount = -1;
    e.emitters = {m, pointEmitter(0, 1, 5)};
    // The file holds small codes, not renderer constants: loading turns 4 into BlendSrcAlpha and 1
    // into BlendOne, as checked at the end.
    e.srcCode = 4;
    e.dstCode = 1;
    const auto bytes = block(e);
    // The sum follows the layout: a 20-byte header ending in the effector count, 57 bytes per
    // effector, a 4-byte plane count, 57 per plane, a 4-byte emitter count, then 142 per emitter
    // plus 20 for each colour key and 12 for each alpha or size key, and 3 bytes of blending. Here
    // that is 142 + 206 + 186 + 3 = 537.
    EXPECT_EQ(bytes.size(), 20u + 57 + 4 + 57 + 4 + (142 + 20 * 2 + 12 * 2) + (142 + 20 + 12 + 12) + 3);
    ASSERT_TRUE(system.loadEffect(1, 0xBA6049A7, bytes.data(), bytes.size(), nullptr));
    const PxParticleEffect* d = system.getEffect(1);
    EXPECT_EQ(system.getEffectId(1), 0xBA6049A7u);
    EXPECT_EQ(d->duration, 120);
    EXPECT_EQ(d->reserved, 77u);
    ASSERT_EQ(d->effectorCount, 1);
    EXPECT_FLOAT_EQ(d->effectors[0].force.y, -0.01f);
    EXPECT_EQ(d->effectors[0].worldSpace, 1);
    EXPECT_EQ(d->effectors[0].startDelay, 3);
    ASSERT_EQ(d->planeCount, 1);
    EXPECT_EQ(d->planes[0].type, 2u);
    ASSERT_EQ(d->emitterCount, 2);
    const PxParticleEmitter& r = d->emitters[0];
    EXPECT_EQ(r.shape, 5u);
    EXPECT_EQ(r.flags, 0x1C0u);
    EXPECT_EQ(r.colorKeyCount, 2);
    EXPECT_EQ(r.colorKeys[1].blue, 30);
    EXPECT_EQ(r.alphaKeyCount, 0);
    EXPECT_EQ(r.sizeKeyCount, 2);
    EXPECT_FLOAT_EQ(r.sizeKeys[1].size, 20);
    EXPECT_EQ(r.frameRate, 3);
    EXPECT_FLOAT_EQ(r.velocitySpread.z, 0.3f);
    EXPECT_EQ(r.repeatCount, -1);
    EXPECT_TRUE(r.orientation.isIdentity());  // (0 0 1), (0 1 0), (1 0 0)
    EXPECT_EQ(d->emitters[1].life, 5);
    EXPECT_EQ(d->blending, 1);
    EXPECT_EQ(d->srcFactor, PxRendererDefs::BlendSrcAlpha);
    EXPECT_EQ(d->dstFactor, PxRendererDefs::BlendOne);
}

TEST_F(Particles, EmptyBlockIs29BytesAndNeverEmits) {
    P::Effect e;
    // Without blending the tail is 1 byte instead of 3, which gives 20 + 4 + 4 + 1 = 29. The block
    // then carries no blend codes, and the loaded effect still has BlendSrcAlpha as its source
    // factor.
    e.blending = false;
    const auto bytes = block(e);
    ASSERT_EQ(bytes.size(), 29u);
    ASSERT_TRUE(system.loadEffect(0, 5, bytes.data(), bytes.size(), nullptr));
    EXPECT_EQ(system.getEffect(0)->blending, 0);
    EXPECT_EQ(system.getEffect(0)->srcFactor, PxRendererDefs::BlendSrcAlpha);
    system.startEffect(0);
    steps(10);
    EXPECT_EQ(system.getParticleCount(), 0);
}

TEST_F(Particles, BlocksPastTheirSizeAndSlotsPastTheTableAreRefused) {
    P::Effect e;
    e.effectors.resize(1);
    e.emitters = {pointEmitter(1, 1, 10)};
    const auto bytes = block(e);
    // Each size cuts the block at another place: nothing at all, one byte short of the 20-byte
    // header, one byte short of the effector (76 of 77), inside the emitter's fixed 142 bytes, and
    // one byte short of the end.
    for (unsigned long size :
         {0ul, 19ul, 20ul + 56, 20ul + 57 + 4 + 4 + 100, static_cast<unsigned long>(bytes.size() - 1)}) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(system.loadEffect(2, 9, bytes.data(), size, nullptr)) << size;
        EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR:  "), std::string::npos);
        EXPECT_EQ(system.getEffect(2)->emitterCount, 0);  // left empty
        EXPECT_EQ(system.getEffectId(2), 9u);
    }
    std::vector<uint8_t> huge = block(P::Effect());
    // Bytes 16 to 19 hold the effector count, low byte first, so this is 0x7FFFFFFF. Multiplied by
    // 57 bytes it no longer fits 32 bits, so a size check in 32-bit arithmetic could wrap and let
    // it through.
    huge[16] = 0xFF;
    huge[17] = 0xFF;
    huge[18] = 0xFF;
    huge[19] = 0x7F;  // two thousand million effectors in 29 bytes
    testing::internal::CaptureStdout();
    EXPECT_FALSE(system.loadEffect(2, 9, huge.data(), huge.size(), nullptr));
    // The block is intact here, so only the slot can be the reason for the refusal.
    for (long slot : {-1l, 4l, 32l}) EXPECT_FALSE(system.loadEffect(slot, 1, bytes.data(), bytes.size(), nullptr));
    testing::internal::GetCapturedStdout();
}

TEST_F(Particles, FixedStepsAccumulateFrameTimes) {
    P::Effect e;
    e.emitters = {pointEmitter(1, 1, 1000)};  // one particle per step
    ASSERT_TRUE(load(0, e));
    system.startEffect(0);
    system.update(0.0166667f);
    EXPECT_EQ(system.getParticleCount(), 0);  // the accumulator must exceed the step
    system.update(0.0166667f);
    EXPECT_EQ(system.getParticleCount(), 1);

    // A second system, because the first still holds leftover time in its accumulator.
    PxParticleSystem fresh(nullptr, &graph, 256);
    fresh.initEffectTable(1);
    const auto bytes = block(e);
    ASSERT_TRUE(fresh.loadEffect(0, 0, bytes.data(), bytes.size(), nullptr));
    fresh.startEffect(0);
    std::vector<int> ran;
    for (int i = 0; i < 11; ++i) {
        const int before = fresh.getParticleCount();
        fresh.update(0.02f);
        ran.push_back(fresh.getParticleCount() - before);
    }
    // With a step of about 1/60 s, an update of 0.02 s adds 1.2 steps. After five updates 0.1 s is
    // almost exactly 6 steps, but the sixth must be exceeded, so 5 have run. The sixth update
    // brings 7.2 and runs two. The same happens at the eleventh: 13.2 steps, 11 run before.
    EXPECT_EQ(ran, (std::vector<int>{1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 2}));
}

TEST_F(Particles, EmissionWindowsOpenAtTheirCounters) {
    struct Case {
        int interval, startDelay, duration, repeatDelay, repeatCount;
        std::vector<int> emitsAt;  // step indexes (the timer's counter) of emission
    };
    // The first window opens at counter 2 and lasts 10, so interval 3 emits at 2, 5, 8 and 11, and
    // 14 is too late. In the second case the timer restarts at step 13, which puts counter 5 at
    // step 18. Interval 0 never emits. With duration -1 the start delay does not hold emission
    // back but only sets its phase: 30 mod 7 = 2, hence 2, 9, 16, 23.
    const Case cases[] = {
        {3, 2, 10, 0, 0, {2, 5, 8, 11}},
        {3, 2, 10, 5, 1, {2, 5, 8, 11, 18, 21, 24, 27}},  // restarted at 0 with delay 5: counters 5, 8, 11, 14
        {0, 0, -1, 0, 0, {}},
        {1, 30, -1, 0, 0, {0, 1, 2, 3}},
        {7, 30, -1, 0, 0, {2, 9, 16, 23}},
    };
    for (const Case& c : cases) {
        P::Effect e;
        P::Emitter m = pointEmitter(c.interval, 1, 1000);
        m.startDelay = static_cast<int16_t>(c.startDelay);
        m.duration = static_cast<int16_t>(c.duration);
        m.repeatDelay = static_cast<int16_t>(c.repeatDelay);
        m.repeatCount = static_cast<int16_t>(c.repeatCount);
        e.emitters = {m};
        ASSERT_TRUE(load(0, e));
        system.resetSystem();
        system.startEffect(0);
        std::vector<int> emitted;
        // A life of 1000 outlasts the 28 steps and the pool of 64 is not filled, so the count
        // rises exactly at the steps that emit.
        for (int s = 0; s < 28; ++s) {
            const int before = system.getParticleCount();
            steps(1);
            if (system.getParticleCount() > before) emitted.push_back(s);
        }
        std::vector<int> expected(c.emitsAt);
        // Interval 1 emits at every step; only the first four are listed, so the rest is cut off
        // before comparing.
        if (c.interval == 1) emitted.resize(std::min(emitted.size(), expected.size()));
        EXPECT_EQ(emitted, expected) << "interval " << c.interval << " delay " << c.startDelay;
    }
}

TEST_F(Particles, DurationZeroEndsAtOnceAndLifeOneIsNeverSeen) {
    P::Effect ends;
    ends.duration = 0;
    // A life of 100 outlasts the three steps, so a count of 0 shows that this effect leaves no
    // particles behind, not that they aged out. The second effect emits all the time and stays
    // active, but its particles, with a life of 1, are gone by the end of the step.
    ends.emitters = {pointEmitter(1, 5, 100)};
    ASSERT_TRUE(load(0, ends));
    P::Effect brief;
    brief.emitters = {pointEmitter(1, 5, 1)};
    ASSERT_TRUE(load(1, brief));
    int ended = 0;
    PxRunningParticleEffect* e = system.startEffect(0);
    e->setEndCallback([](PxRunningParticleEffect*, void* n) { ++*static_cast<int*>(n); }, &ended);
    system.startEffect(1);
    steps(3);
    EXPECT_EQ(system.getParticleCount(), 0);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(system.getActiveEffects().getSize(), 1);
}

TEST_F(Particles, EndingAnEffectCallsItsEndCallbackOnce) {
    P::Effect e;
    e.emitters = {pointEmitter(1, 2, 5)};
    ASSERT_TRUE(load(0, e));
    int ended = 0;
    auto count = [](PxRunningParticleEffect*, void* n) { ++*static_cast<int*>(n); };
    // Ended while visible: it stops emitting and goes once its particles have died.
    PxRunningParticleEffect* a = system.startEffect(0);
    a->setEndCallback(count, &ended);
    steps(3);
    system.endEffect(a);
    EXPECT_EQ(ended, 0);
    EXPECT_GT(system.getParticleCount(), 0);
    // Ten steps outlast the life of 5, so the last particles die and only then does the callback
    // run.
    steps(10);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(system.getParticleCount(), 0);
    system.endEffect(a);  // its container is free: harmless
    EXPECT_EQ(ended, 1);

    // Hung under a disabled node, or outside the scene's root: removed at once with its particles.
    PxGraphObject* hidden = new PxGraphObject();
    graph.getRoot()->addChild(hidden);
    PxGraphObject outside;
    // The two parents hide the effect for different reasons: the first because it is disabled, the
    // second because it is not under the graph's root. In both cases endEffect finishes at once,
    // without the steps needed above, and detaches the effect from its parent.
    for (PxGraphObject* parent : {hidden, &outside}) {
        ended = 0;
        PxRunningParticleEffect* b = system.startEffect(PxVector3(0, 0, 0), PxMatrix44::IDENTITY, 0, parent);
        b->setEndCallback(count, &ended);
        steps(2);
        hidden->enable(0);
        EXPECT_FALSE(b->isEnabledRecursive(&graph));
        system.endEffect(b);
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(system.getParticleCount(), 0);
        EXPECT_EQ(b->getParent(), nullptr);
        hidden->enable(1);
    }
    // Deleting the node it hangs under hands the effect back to the system.
    ended = 0;
    PxRunningParticleEffect* c = system.startEffect(PxVector3(0, 0, 0), PxMatrix44::IDENTITY, 0, hidden);
    c->setEndCallback(count, &ended);
    // No endEffect is called here: deleting the parent alone must run the callback and take the
    // effect off the active list, or the system would keep an effect under a node that is gone.
    delete hidden;
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(system.getActiveEffects().getSize(), 0);
}

TEST_F(Particles, IdsSelectSlotsWhenAsked) {
    P::Effect e;
    e.emitters = {pointEmitter(1, 1, 10)};
    ASSERT_TRUE(load(2, e, 0xFF5900D3));
    // Without the flag the argument is taken as a slot number, and this one lies far past the four
    // slots. With the flag it is looked up among the ids and finds slot 2; an unknown id gives
    // null.
    EXPECT_EQ(system.startEffect(0xFF5900D3), nullptr);  // a slot number without the flag
    system.setFlag(PxParticleSystem::PSFlagUseIds, true);
    PxRunningParticleEffect* r = system.startEffect(0xFF5900D3);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_iEffectIndex, 2);
    EXPECT_EQ(system.startEffect(0x12345678), nullptr);
}

TEST_F(Particles, ForcesAttractorsAndPlanesMoveParticles) {
    struct Case {
        const char* name;
        P::Effector effector;
        bool isPlane;
        P::Vec3 start, velocity;
        P::Vec3 position, newVelocity;  // after one step
    };
    P::Effector push;
    push.force = {1, 0, 0};
    P::Effector shove = push;
    shove.target = 0;  // moves the position
    P::Effector box = push;
    box.type = 3;
    box.pointA = {5, 5, 5};
    box.pointB = {6, 6, 6};
    P::Effector pull;
    pull.type = 0;
    pull.strength = 2;
    pull.pointA = {3, 0, 0};
    P::Effector near = pull;
    near.pointA = {0.5f, 0, 0};
    P::Effector at = pull;
    at.pointA = {0, 0, 0};
    P::Effector plane;
    plane.type = 2;
    plane.pointA = {0, 1, 0};
    plane.pointB = {0, 2, 0};  // particles above y = 1 bounce back below it
    plane.strength = 0.5f;
    // A force changes the velocity before the particle moves, so a push of 1 shows in both after
    // one step, while target 0 leaves the velocity alone. An attractor falls off with the squared
    // distance, 2 / 3² = 2/9, but at distance 0.5 it gives 2, not 8, and at its own point nothing.
    // The crossed plane mirrors y = 1.5 at 1 to 0.5 and multiplies the whole velocity by the
    // strength: -1.5 to -0.75 and 0.2 to 0.1. Landing exactly on the plane is not a crossing.
    const Case cases[] = {
        {"force on velocity", push, false, {}, {}, {1, 0, 0}, {1, 0, 0}},
        {"force on position", shove, false, {}, {}, {1, 0, 0}, {0, 0, 0}},
        {"box force outside", box, false, {}, {}, {0, 0, 0}, {0, 0, 0}},
        {"attractor far", pull, false, {}, {}, {2.0f / 9, 0, 0}, {2.0f / 9, 0, 0}},
        {"attractor near", near, false, {}, {}, {2, 0, 0}, {2, 0, 0}},
        {"attractor at its point", at, false, {}, {}, {0, 0, 0}, {0, 0, 0}},
        {"plane crossed", plane, true, {}, {0, 1.5f, 0.2f}, {0, 0.5f, 0.2f}, {0, -0.75f, 0.1f}},
        {"plane reached exactly", plane, true, {}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        P::Effect e;
        P::Emitter m = pointEmitter(1, 1, 100);
        m.pointA = c.start;
        m.velocity = c.velocity;
        m.duration = 1;  // one particle
        (c.isPlane ? e.planes : e.effectors).push_back(c.effector);
        e.emitters = {m};
        ASSERT_TRUE(load(0, e));
        system.resetSystem();
        system.startEffect(0);
        steps(1);
        ASSERT_EQ(system.getParticleCount(), 1);
        const PxParticle& p = system.getParticles()[0];
        EXPECT_NEAR(p.position.x, c.position.x, 1e-5f);
        EXPECT_NEAR(p.position.y, c.position.y, 1e-5f);
        EXPECT_NEAR(p.position.z, c.position.z, 1e-5f);
        EXPECT_NEAR(p.velocity.x, c.newVelocity.x, 1e-5f);
        EXPECT_NEAR(p.velocity.y, c.newVelocity.y, 1e-5f);
        EXPECT_NEAR(p.velocity.z, c.newVelocity.z, 1e-5f);
    }
}

TEST_F(Particles, PlaneWindowsCountFromZeroForEver) {
    // The plane's window is tested as if its counter stayed at 0: delay 0 with duration 5 contains
    // 0 for good, delay 1 never does. The particle is born at step 20 and moves 0.1 for ten steps,
    // so without a bounce it goes from -0.5 to 0.5; with one it turns back at x = 0.
    for (int delay : {0, 1}) {
        P::Effect e;
        P::Effector plane;
        plane.type = 2;
        plane.pointA = {0, 0, 0};
        plane.pointB = {1, 0, 0};
        plane.strength = 1;
        plane.startDelay = static_cast<int16_t>(delay);
        plane.duration = 5;
        e.planes = {plane};
        P::Emitter m = pointEmitter(1, 1, 100);
        m.pointA = {-0.5f, 0, 0};
        m.velocity = {0.1f, 0, 0};
        m.startDelay = 20;  // born long after the plane's window would have closed
        m.duration = 1;
        e.emitters = {m};
        ASSERT_TRUE(load(0, e));
        system.resetSystem();
        system.startEffect(0);
        steps(30);
        ASSERT_EQ(system.getParticleCount(), 1);
        const PxParticle& p = system.getParticles()[0];
        if (delay == 0)
            EXPECT_LE(p.position.x, 0.0f);  // bounced at the plane
        else
            EXPECT_GT(p.position.x, 0.0f);  // never active: passed through
    }
}

TEST_F(Particles, VelocitySpreadRepeatsForASeed) {
    P::Effect e;
    P::Emitter m = pointEmitter(1, 4, 100);
    m.velocitySpread = {1, 2, 3};
    m.shape = 7;
    m.pointB = {1, 0, 0};
    m.duration = 1;
    e.emitters = {m};
    ASSERT_TRUE(load(0, e));
    std::vector<float> runs[2];
    for (auto& run : runs) {
        system.resetSystem();
        // Seeded right before the start, so both runs draw the same random numbers and must match
        // exactly, without a tolerance.
        PxUtil::seedRandom(7);
        system.startEffect(0);
        steps(1);
        for (int i = 0; i < system.getParticleCount(); ++i) {
            const PxParticle& p = system.getParticles()[i];
            run.insert(run.end(), {p.velocity.x, p.velocity.y, p.velocity.z, p.position.x, p.position.z});
            EXPECT_LE(std::fabs(p.velocity.y), 2.0001f);
        }
    }
    // Four particles with five values each; this also keeps two empty runs from counting as equal.
    ASSERT_EQ(runs[0].size(), 20u);
    EXPECT_EQ(runs[0], runs[1]);
}

TEST(ParticleLooks, ImageIndexFromAgeAndFlags) {
    struct Case {
        uint32_t flags;
        int16_t frameCount, frameRate;
        int age, startFrame, index;
    };
    // Bit 0x100 animates, 0x200 makes the animation loop and 0x80 uses the particle's start image.
    // Without looping 13 / 3 = 4 is held at 3, the last of four images. Each index is added to
    // firstFrame, 10 here, and -1 stands for no image.
    const Case cases[] = {
        {0x300, 4, 3, 13, 0, 10 + 0},  // animated, looping: 13 / 3 = 4, 4 mod 4 = 0
        {0x100, 4, 3, 13, 0, 10 + 3},  // animated: capped at the last image
        {0, 4, 2, 50, 0, 10 + 2},      // not animated: the frame rate is an offset
        {0x80, 4, 2, 50, 3, 10 + 3},   // random start image
        {0x380, 4, 0, 2, 3, 10 + 1},   // rate 0 counts as 1: (3 + 2) mod 4
        {0x100, 0, 3, 13, 0, -1},      // no images: a plain quad
    };
    for (const Case& c : cases) {
        PxParticleEmitter m;
        m.flags = c.flags;
        m.firstFrame = 10;
        m.frameCount = c.frameCount;
        m.frameRate = c.frameRate;
        PxParticle p{};
        p.age = c.age;
        p.startFrame = c.startFrame;
        EXPECT_EQ(PxParticleSystem::imageIndex(m, p), c.index) << std::hex << c.flags;
    }
}

TEST(ParticleLooks, SizeAndColourKeysInterpolate) {
    PxParticleEmitter m;
    PxParticleSizeKey sizes[3] = {{0, 10, InterpLinear}, {60, 20, InterpLinear}, {60, 40, InterpLinear}};
    m.sizeKeys = sizes;
    m.sizeKeyCount = 3;
    struct Case {
        uint32_t mode;
        int age;
        float size;
    };
    const Case cases[] = {{InterpLinear, 30, 15},  {InterpEaseOut, 30, 10 + 10 * 150.0f / 180},
                          {InterpStep, 30, 10},    {InterpStep, 59, 10},
                          {InterpEaseIn, 0, 10},   {InterpEaseIn, 60, 20},
                          {InterpLinear, 100, 40}, {99, 30, 15}};
    // The mode of the key that opens a span governs it, so changing sizes[0] is enough for ages 0
    // to 60. Step holds 10 up to age 59, an unknown mode such as 99 acts as linear, and past the
    // last key its size of 40 stays.
    for (const Case& c : cases) {
        sizes[0].interpolation = c.mode;
        EXPECT_NEAR(PxParticleSystem::sizeAt(m, c.age), c.size, 1e-3f) << c.mode << " at " << c.age;
    }
    // Two keys at one age: the later key's value, never a division by zero.
    EXPECT_FLOAT_EQ(PxParticleSystem::interpolate(60, 60, 0, InterpEaseOut), 1.0f);
    // The keys are local arrays, so the emitter must not keep pointers to them when it is
    // destroyed. The checks above are EXPECTs, which do not return early, so this line is reached
    // even when one fails.
    m.sizeKeys = nullptr;

    // Key colours are bytes scaled by 255: 128 becomes 0.50196 and an alpha of 51 becomes 0.2. The
    // single alpha key applies at every age.
    PxParticleColorKey colours[2] = {{0, 255, 128, 0, InterpLinear}, {10, 0, 0, 255, InterpLinear}};
    PxParticleAlphaKey alphas[1] = {{0, 51, InterpLinear}};
    m.colorKeys = colours;
    m.colorKeyCount = 2;
    m.alphaKeys = alphas;
    m.alphaKeyCount = 1;
    PxColor c = PxParticleSystem::colorAt(m, 0, nullptr);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_NEAR(c.g, 0.50196f, 1e-5f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_NEAR(c.a, 0.2f, 1e-6f);
    c = PxParticleSystem::colorAt(m, 50, nullptr);  // past the last key
    EXPECT_FLOAT_EQ(c.b, 1.0f);
    const uint8_t tint[3] = {0, 255, 0};
    // The tint replaces the key colour and does not multiply it: at age 5 the keys alone give a
    // green of about 0.25, yet the result is 1.
    c = PxParticleSystem::colorAt(m, 5, tint);
    EXPECT_FLOAT_EQ(c.g, 1.0f);
    EXPECT_FLOAT_EQ(c.r, 0.0f);
    m.colorKeys = nullptr;
    m.alphaKeys = nullptr;
}

}  // namespace

namespace {

namespace S = Quorvane::Content::Sprites;
namespace Pvr = Quorvane::Content::Pvr;

TEST(DefaultParticles, EveryEffectLoadsKeysItsEmittersAndEmits) {
    const char* names[] = {"dice_dust",    "landing_puff",   "house_rise",    "hotel_rise",     "build_settle",
                           "owner_marker", "quorvane_burst", "anchor_splash", "lantern_glow",   "cat_paws",
                           "bell_ring",    "bicycle_dust",   "crown_sparkle", "rocket_exhaust", "kettle_steam"};
    PxSceneGraph graph;
    graph.init();
    PxParticleSystem system(nullptr, &graph, 1024);
    system.initEffectTable(1);
    PxUtil::seedRandom(3);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const auto bytes = block(P::EffectNamed(name));
        ASSERT_TRUE(system.loadEffect(0, 1, bytes.data(), bytes.size(), nullptr));
        const PxParticleEffect* d = system.getEffect(0);
        ASSERT_GT(d->emitterCount, 0);
        for (int k = 0; k < d->emitterCount; ++k) {
            const PxParticleEmitter& m = d->emitters[k];
            EXPECT_GT(m.sizeKeyCount, 0);
            EXPECT_GT(m.alphaKeyCount, 0);
            EXPECT_GT(m.colorKeyCount, 0);
            // The last image used must lie on the sheet, so firstFrame + frameCount may reach
            // kTiles but not pass it.
            EXPECT_LT(m.firstFrame + m.frameCount, P::kTiles + 1);
        }
        system.resetSystem();
        system.startEffect(0);
        // The peak over 120 steps, about two seconds, is kept because a short burst may have died
        // out by the last step.
        int most = 0;
        for (int s = 0; s < 120; ++s) {
            system.update(PxParticleSystem::kStep * 1.0001f);
            most = std::max(most, system.getParticleCount());
        }
        EXPECT_GT(most, 0);
    }
}

TEST(DefaultParticles, SheetTilesArePaddedApart) {
    const S::Sheet sheet = P::SheetSprite();
    const Pvr::Image image = P::SheetImage();
    ASSERT_EQ(sheet.frames.size(), static_cast<size_t>(P::kTiles));
    for (const S::Frame& f : sheet.frames) {
        // These are ASSERTs because the loops below read pixels just past the tile's right and
        // lower edges; with a pad of at least one texel they stay inside the image. The loops
        // visit the row above and the row below each tile, corners included, and look at the
        // fourth byte of a pixel, its alpha.
        ASSERT_LE(f.sourceX + f.sourceWidth + P::kTilePad, static_cast<int>(image.width));
        ASSERT_LE(f.sourceY + f.sourceHeight + P::kTilePad, static_cast<int>(image.height));
        // The ring of texels just outside the tile is clear.
        for (int x = f.sourceX - 1; x <= f.sourceX + f.sourceWidth; ++x)
            for (int y : {f.sourceY - 1, f.sourceY + f.sourceHeight})
                EXPECT_EQ(image.rgba[(size_t(y) * image.width + x) * 4 + 3], 0);
    }
}

}  // namespace
