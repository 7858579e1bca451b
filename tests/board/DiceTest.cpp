// The physics dice: faces read from the body's rotation, laying a die flat, the held die's constraint, the
// throws of a computer and of a finger, the end of a roll, the touch area and the table-top seats.

#include <gtest/gtest.h>
#include <ode/ode.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "board/DiceManager.h"
#include "board/Die.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxTouchManager.h"
#include "engine/core/PxUtil.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxCameraController.h"
#include "tools/common/LandscapeScreen.h"

using namespace pellix;

namespace {

// One die in a world of its own, turned as a test asks.
class OneDie : public ::testing::Test {
protected:
    void SetUp() override {
        dInitODE();
        world = dWorldCreate();
        space = dHashSpaceCreate(nullptr);
        die.init(world, space);
    }
    void TearDown() override {
        dSpaceDestroy(space);
        dWorldDestroy(world);
        dCloseODE();
    }
    void turn(dReal ax, dReal ay, dReal az, dReal angle) {
        dMatrix3 r;
        dRFromAxisAndAngle(r, ax, ay, az, angle);
        dBodySetRotation(die.getBody(), r);
    }
    // The world direction of a local axis.
    PxVector3 worldAxis(int axis) const {
        const dReal* r = dBodyGetRotation(die.getBody());
        return PxVector3(static_cast<float>(r[axis]), static_cast<float>(r[4 + axis]), static_cast<float>(r[8 + axis]));
    }
    dWorldID world = nullptr;
    dSpaceID space = nullptr;
    Die die;
};

TEST_F(OneDie, TheFaceUpComesFromTheVerticalAxis) {
    const dReal pi = 3.14159265358979;
    struct Case {
        dReal ax, ay, az, angle;
        int16_t face;
    } const cases[] = {
        {1, 0, 0, 0, 1},        // +Y up
        {0, 0, 1, pi / 2, 5},   // +X turned up
        {1, 0, 0, -pi / 2, 3},  // +Z turned up
        {1, 0, 0, pi, 6},       // upside down: -Y up
        {0, 0, 1, -pi / 2, 2},  // -X up
        {1, 0, 0, pi / 2, 4},   // -Z up
        {0, 1, 0, 0.7, 1},      // a turn about the vertical changes nothing
        {1, 0, 0, 0.1, 1},      // a small tilt still reads
        {1, 0, 0, 0.1506, 0},   // sin 0.1506 > 0.15: leaning
        {0, 0, 1, pi / 4, 0},   // on an edge
    };
    for (const Case& k : cases) {
        turn(k.ax, k.ay, k.az, k.angle);
        EXPECT_EQ(die.getResult(), k.face) << k.ax << " " << k.ay << " " << k.az << " " << k.angle;
    }
}

TEST_F(OneDie, LockingLeavesAFlatDieAloneAndLaysALeaningOneFlat) {
    turn(0, 0, 1, 3.14159265358979 / 2);  // 5 up, exactly
    dQuaternion before;
    std::copy(dBodyGetQuaternion(die.getBody()), dBodyGetQuaternion(die.getBody()) + 4, before);
    int16_t face = 0;
    die.lockOrientation(face);
    EXPECT_EQ(face, 5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dBodyGetQuaternion(die.getBody())[i], before[i]);

    // A small tilt is taken out; the face stays.
    turn(1, 0, 1, 0.12);
    die.lockOrientation(face);
    EXPECT_EQ(face, 1);
    EXPECT_NEAR(worldAxis(1).y, 1, 1e-6);

    // On an edge no face shows: one is drawn, and then it points straight up.
    PxUtil::seedRandom(11);
    for (dReal angle : {0.785398, 0.6, 2.4}) {
        turn(0.3, 0, 1, angle);
        ASSERT_EQ(die.getResult(), 0);
        die.lockOrientation(face);
        ASSERT_GE(face, 1);
        ASSERT_LE(face, 6);
        EXPECT_EQ(die.getResult(), face);
    }
}

// Loaded dice show the face given from whichever face the physics left up, the one underneath among them.
TEST_F(OneDie, LockingShowsAGivenFaceFromAnyFaceUp) {
    const dReal pi = 3.14159265358979;
    const dReal turns[][4] = {{1, 0, 0, 0},       {0, 0, 1, pi / 2}, {1, 0, 0, -pi / 2},   {1, 0, 0, pi},
                              {0, 0, 1, -pi / 2}, {1, 0, 0, pi / 2}, {0.3, 0, 1, 0.785398}};
    for (const auto& t : turns)
        for (int16_t shown = 1; shown <= 6; ++shown) {
            turn(t[0], t[1], t[2], t[3]);
            int16_t face = 0;
            die.lockOrientation(face, shown);
            EXPECT_EQ(face, shown) << t[0] << " " << t[2] << " " << t[3];
            EXPECT_EQ(die.getResult(), shown) << t[0] << " " << t[2] << " " << t[3];
        }
}

TEST_F(OneDie, AHeldDieStaysWithinThreeOfTheFingerAndLosesItsOutwardSpeed) {
    dBodySetPosition(die.getBody(), 5, 0, 0);
    dBodySetLinearVel(die.getBody(), 4, 2, 0);
    die.constrainToSphere(PxVector3(0, 0, 0), 3);
    const dReal* p = dBodyGetPosition(die.getBody());
    EXPECT_NEAR(p[0], 3, 1e-9);
    const dReal* v = dBodyGetLinearVel(die.getBody());
    EXPECT_NEAR(v[0], 0, 1e-9);  // the outward part went
    EXPECT_NEAR(v[1], 2, 1e-9);  // the part along the sphere stays
    // Moving inwards is left alone.
    dBodySetPosition(die.getBody(), 4, 0, 0);
    dBodySetLinearVel(die.getBody(), -1, 0, 0);
    die.constrainToSphere(PxVector3(0, 0, 0), 3);
    EXPECT_NEAR(dBodyGetLinearVel(die.getBody())[0], -1, 1e-9);
}

TEST_F(OneDie, TheFourFloatSpringPullsAsThePointOne) {
    dBodySetPosition(die.getBody(), 0, 0, 0);
    die.applySpringForce(PxVector3(3, 4, 0), 0, 800);
    const dReal* f = dBodyGetForce(die.getBody());
    EXPECT_NEAR(f[0], 2400, 1e-3);  // k |d| along d for a spring of rest length 0
    EXPECT_NEAR(f[1], 3200, 1e-3);
    dBodySetForce(die.getBody(), 0, 0, 0);
    die.applySpringForce(3, 4, 0, 1, 0, 800);
    EXPECT_NEAR(f[0], 2400, 1e-3);
    EXPECT_NEAR(f[1], 3200, 1e-3);
}

// Each contact joint reads its own record back, wherever ODE keeps it; other joints have none.
TEST_F(OneDie, AContactJointHoldsItsContact) {
    dJointGroupID group = dJointGroupCreate(0);
    const dJointID kNone = nullptr;
    dJointID joints[2] = {kNone, kNone};
    for (int i = 0; i < 2; ++i) {
        dContact c{};
        c.surface.mode = dContactBounce;
        c.surface.mu = 10 + i;
        c.geom.pos[0] = 1 + i;
        c.geom.pos[2] = -3;
        c.geom.depth = 0.25 * (i + 1);
        joints[i] = dJointCreateContact(world, group, &c);
    }
    for (int i = 0; i < 2; ++i) {
        const dContact* got = dJointGetContact(joints[i]);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->surface.mu, 10 + i);
        EXPECT_EQ(got->geom.pos[0], 1 + i);
        EXPECT_EQ(got->geom.pos[2], -3);
        EXPECT_EQ(got->geom.depth, 0.25 * (i + 1));
    }
    dJointID ball = dJointCreateBall(world, nullptr);
    EXPECT_EQ(dJointGetContact(ball), nullptr);
    dJointDestroy(ball);
    dJointGroupDestroy(group);
    EXPECT_DEATH(dJointGetContact(kNone), "Bad argument\\(s\\) in dJointGetContact\\(\\)");
}

// The rounded shapes: geometry transforms on the body, each holding a capsule or a sphere of radius 0.2.
TEST_F(OneDie, TheRoundedShapesSitOnTheBodyAtTheEdgesAndCorners) {
    auto shapes = [&] {
        std::vector<dGeomID> inner;
        for (dGeomID g = dBodyGetFirstGeom(die.getBody()); g; g = dBodyGetNextGeom(g))
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
            if (dGeomGetClass(g) == dGeomTransformClass) inner.push_back(dGeomTransformGetGeom(g));
#pragma GCC diagnostic pop
        return inner;
    };
    const dReal h = 0.794;
    die.createSphereArray(space);
    std::vector<dGeomID> spheres = shapes();
    ASSERT_EQ(spheres.size(), 8u);
    const dReal corners[8][3] = {{-h, h, h},  {h, h, h},  {-h, -h, h},  {h, -h, h},
                                 {-h, h, -h}, {h, h, -h}, {-h, -h, -h}, {h, -h, -h}};
    std::vector<std::array<dReal, 3>> expected, found;
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(dGeomGetClass(spheres[i]), dSphereClass);
        EXPECT_DOUBLE_EQ(dGeomSphereGetRadius(spheres[i]), 0.2);
        const dReal* p = dGeomGetPosition(spheres[i]);
        found.push_back({p[0], p[1], p[2]});
        expected.push_back({corners[i][0], corners[i][1], corners[i][2]});
    }
    std::sort(found.begin(), found.end());  // ODE lists a body's geometries newest first
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);

    dMatrix3 quarter;
    dRFromAxisAndAngle(quarter, 0, 1, 0, 3.14159265358979 / 2);
    die.createCylinderArray(quarter, space);
    std::vector<dGeomID> all = shapes();
    ASSERT_EQ(all.size(), 12u);
    int capsules = 0;
    for (dGeomID g : all) {
        if (dGeomGetClass(g) != dCapsuleClass) continue;
        ++capsules;
        dReal radius = 0, length = 0;
        dGeomCapsuleGetParams(g, &radius, &length);
        EXPECT_DOUBLE_EQ(radius, 0.2);
        EXPECT_DOUBLE_EQ(length, 1.188);
        const dReal* p = dGeomGetPosition(g);
        EXPECT_NEAR(std::fabs(p[0]), h, 1e-12);
        EXPECT_NEAR(std::fabs(p[1]), h, 1e-12);
        EXPECT_EQ(p[2], 0);
        EXPECT_NEAR(dGeomGetRotation(g)[2], quarter[2], 1e-12);  // the given rotation
    }
    EXPECT_EQ(capsules, 4);
}

// The pair of dice is moved back inside the walls on x and z only, wherever it sticks out.
TEST(DiceArea, ABoxSticksOutOnlyWhereItLeavesTheOuterOne) {
    const DiceManager::DieRect outer{PxVector3(0, 0, 0), PxVector3(18.418f, 0, 18.418f)};
    struct Case {
        PxVector3 centre, expected;
    } const cases[] = {
        {{20, 7, -30}, {15.2955f, 7, -17.2955f}},
        {{-16, 0, 3}, {-15.2955f, 0, 3}},
        {{1, 25, 1}, {1, 25, 1}},
    };
    for (const Case& c : cases) {
        DiceManager::DieRect inner{c.centre, PxVector3(3.1225f, 0, 1.1225f)};
        DiceManager::constrainBoxInBox(inner, outer);
        EXPECT_NEAR(inner.centre.x, c.expected.x, 1e-4);
        EXPECT_EQ(inner.centre.y, c.expected.y);
        EXPECT_NEAR(inner.centre.z, c.expected.z, 1e-4);
    }
}

TEST(DiceSamples, TheBufferKeepsTheLastThreeOldestFirst) {
    DiceManager::CircularBuffer b;
    for (int i = 1; i <= 5; ++i) b.insert({i, 0, 0});
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].x, 3);
    EXPECT_EQ(b[2].x, 5);
    b.clear();
    b.insert({9, 0, 0});
    EXPECT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].x, 9);
}

// A dice manager over its own world; the frames are 1/60 s.
class Dice : public ::testing::Test {
protected:
    void SetUp() override {
        PxUtil::seedRandom(5);
        dice.init(nullptr);
    }
    int32_t frame() { return dice.updateDice(kFrame); }
    static PxTouchArgs touchAt(int32_t x, int32_t y, double time, int32_t id = 3) {
        PxTouchArgs t;
        t.touchId = id;
        t.x = x;
        t.y = y;
        t.time = time;
        return t;
    }
    bool bothAsleep() const {
        return !dBodyIsEnabled(dice.getDie(0)->getBody()) && !dBodyIsEnabled(dice.getDie(1)->getBody());
    }
    static constexpr float kFrame = 1.0f / 60;
    DiceManager dice;
};

TEST_F(Dice, AComputerRollThrowsAfterAQuarterSecondAndIsReadOnceASecondAfterTheRest) {
    dice.rollDice(false);
    EXPECT_EQ(dice.getState(), DiceManager::State::MoveToRolling);
    float t = 0;
    while (dice.getState() == DiceManager::State::MoveToRolling && t < 1) {
        const int32_t code = frame();
        t += kFrame;
        if (dice.getState() == DiceManager::State::MoveToRolling) {
            EXPECT_EQ(code, 0);
        }
    }
    // Thrown on the first held frame, 0.25 s after the roll began.
    EXPECT_EQ(dice.getState(), DiceManager::State::Physics);
    EXPECT_NEAR(t, 0.25f, kFrame + 1e-4f);
    float asleepAt = -1;
    int reads = 0;
    for (int f = 0; f < 60 * 8 && reads == 0; ++f) {
        const int32_t code = frame();
        t += kFrame;
        if (asleepAt < 0 && dice.getState() == DiceManager::State::Physics && bothAsleep()) asleepAt = t;
        if (code == 2) {
            ++reads;
            ASSERT_GE(asleepAt, 0);
            EXPECT_GE(t - asleepAt, 1.0f - kFrame);
        } else {
            EXPECT_EQ(code, 1);
        }
    }
    ASSERT_EQ(reads, 1);
    int a = 0, b = 0;
    dice.getRollResults(a, b);
    EXPECT_GE(a, 1);
    EXPECT_LE(a, 6);
    EXPECT_GE(b, 1);
    EXPECT_LE(b, 6);
    // Laid flat on the faces read, and idle: nothing more to report.
    EXPECT_EQ(dice.getDie(0)->getResult(), a);
    EXPECT_EQ(dice.getDie(1)->getResult(), b);
    EXPECT_EQ(dice.getState(), DiceManager::State::Idle);
    for (int f = 0; f < 30; ++f) EXPECT_EQ(frame(), 0);
}

// The faces of one throw, read once it has settled.
std::array<int, 2> ThrowAndRead(DiceManager& dice) {
    dice.rollDice(false);
    for (int f = 0; f < 60 * 12; ++f)
        if (dice.updateDice(1.0f / 60) == 2) {
            std::array<int, 2> faces{};
            dice.getRollResults(faces[0], faces[1]);
            return faces;
        }
    ADD_FAILURE() << "the throw was never read";
    return {0, 0};
}

TEST(LoadedDice, SettleOnTheirFacesForOneThrowOnly) {
    // A seeded manager's first throw as it falls, then the same throw loaded with two other faces: it shows those,
    // the dice lying so, and the throw after is read from the dice again.
    auto first = [](std::array<int, 2> loaded) {
        PxUtil::seedRandom(5);
        DiceManager dice;
        dice.init(nullptr);
        if (loaded[0]) dice.loadNextThrow(int16_t(loaded[0]), int16_t(loaded[1]));
        EXPECT_EQ(dice.isLoaded(), loaded[0] != 0);
        const std::array<int, 2> faces = ThrowAndRead(dice);
        EXPECT_EQ(dice.getDie(0)->getResult(), faces[0]);
        EXPECT_EQ(dice.getDie(1)->getResult(), faces[1]);
        EXPECT_FALSE(dice.isLoaded());
        const std::array<int, 2> next = ThrowAndRead(dice);
        EXPECT_EQ(dice.getDie(0)->getResult(), next[0]);
        EXPECT_EQ(dice.getDie(1)->getResult(), next[1]);
        return faces;
    };
    const std::array<int, 2> fell = first({0, 0});
    const std::array<int, 2> loaded{fell[0] == 2 ? 5 : 2, fell[1] == 6 ? 3 : 6};
    EXPECT_EQ(first(loaded), loaded);

    // Faces off a die, or 0 and 0, unload them.
    DiceManager dice;
    for (const auto& [a, b] : {std::pair<int16_t, int16_t>{0, 0}, {7, 3}, {3, 0}}) {
        dice.loadNextThrow(4, 4);
        dice.loadNextThrow(a, b);
        EXPECT_FALSE(dice.isLoaded()) << a << " " << b;
    }
}

// A contact is not unique when a contact joint between the same two bodies holds one within 0.001 of it.
TEST_F(Dice, AContactIsUniqueUnlessAJointOfTheSameBodiesHoldsOneThere) {
    const Die* first = dice.getDie(0);
    const Die* second = dice.getDie(1);
    dJointGroupID group = dJointGroupCreate(0);
    dContact held{};
    held.geom.pos[0] = 1;
    held.geom.pos[1] = 2;
    held.geom.pos[2] = 3;
    dJointID joint = dJointCreateContact(dBodyGetWorld(first->getBody()), group, &held);
    dJointAttach(joint, first->getBody(), second->getBody());
    dContact probe = held;
    EXPECT_FALSE(dice.collisionIsUnique(probe, first->getGeom(), second->getGeom()));
    EXPECT_FALSE(dice.collisionIsUnique(probe, second->getGeom(), first->getGeom()));
    probe.geom.pos[1] += 0.0005;
    EXPECT_FALSE(dice.collisionIsUnique(probe, first->getGeom(), second->getGeom()));
    probe.geom.pos[1] += 0.01;
    EXPECT_TRUE(dice.collisionIsUnique(probe, first->getGeom(), second->getGeom()));
    dJointGroupDestroy(group);
}

TEST_F(Dice, ADieThatNeverSleepsEndsTheRollAtTheLimitPlusASecond) {
    dice.rollDice(false);
    while (dice.getState() != DiceManager::State::Physics) frame();
    // Keep one die awake: only the 5 s limit can end the roll.
    dBodySetAutoDisableFlag(dice.getDie(0)->getBody(), 0);
    float t = 0;
    int32_t code = 0;
    while (code != 2 && t < 10) {
        code = frame();
        t += kFrame;
    }
    ASSERT_EQ(code, 2);
    EXPECT_NEAR(t, 6.0f, 3 * kFrame);
}

TEST_F(Dice, AReleaseWithoutMotionThrowsWithTheDefaultImpulse) {
    dice.setDiceAcceptsInput(1);
    dice.rollDice(true);
    EXPECT_EQ(dice.getState(), DiceManager::State::Ready);
    // Without a camera a finger's point is the middle of the roll plane.
    ASSERT_EQ(dice.touchBegan(touchAt(100, 100, 1.0), nullptr), DiceTouch::Taken);
    EXPECT_EQ(dice.getState(), DiceManager::State::MoveToRolling);
    EXPECT_EQ(dice.touchBegan(touchAt(200, 200, 1.0, 4), nullptr), DiceTouch::NotTaken);  // a second finger is ignored
    for (int f = 0; f < 30; ++f) frame();
    ASSERT_EQ(dice.getState(), DiceManager::State::Rolling);
    EXPECT_TRUE(dice.isPlayerRollingDice());
    EXPECT_LT(dice.getAlpha(), 1.0f);  // held dice fade
    PxVector3 flick(1, 1, 1);
    ASSERT_TRUE(dice.shouldThrowDice(flick));
    EXPECT_EQ(flick.x, 0);
    EXPECT_EQ(flick.z, 0);

    dReal before[2][3];
    for (int i = 0; i < 2; ++i)
        std::copy(dBodyGetLinearVel(dice.getDie(i)->getBody()), dBodyGetLinearVel(dice.getDie(i)->getBody()) + 3,
                  before[i]);
    EXPECT_EQ(dice.touchEnded(touchAt(9, 9, 1.5, 4), nullptr), DiceTouch::NotTaken);  // not the tracked finger
    ASSERT_EQ(dice.touchEnded(touchAt(100, 100, 1.5), nullptr), DiceTouch::Taken);
    EXPECT_EQ(dice.getState(), DiceManager::State::Physics);
    // One step of 0.01 s in the air: the impulse over the die's mass, and gravity's -100 for the step.
    dice.updateDice(0.01f);
    for (int i = 0; i < 2; ++i) {
        const dReal* v = dBodyGetLinearVel(dice.getDie(i)->getBody());
        EXPECT_NEAR(v[0] - before[i][0], 0, 1e-6) << i;
        EXPECT_NEAR(v[1] - before[i][1], 25 / 1.588 - 1, 1e-5) << i;
        EXPECT_NEAR(v[2] - before[i][2], 10 / 1.588, 1e-5) << i;
    }
}

TEST_F(Dice, ACancelledHoldGoesHomeAndAnIdleCancelHasNothingToUndo) {
    EXPECT_EQ(dice.touchCancelled(), DiceTouch::NotTaken);
    dice.setDiceAcceptsInput(1);
    dice.rollDice(true);
    ASSERT_EQ(dice.touchBegan(touchAt(100, 100, 1.0), nullptr), DiceTouch::Taken);
    for (int f = 0; f < 30; ++f) frame();
    ASSERT_EQ(dice.getState(), DiceManager::State::Rolling);
    EXPECT_EQ(dice.touchCancelled(), DiceTouch::GoneBack);
    EXPECT_EQ(dice.getState(), DiceManager::State::MoveToReady);
    // Home in 0.25 s, on the resting spot.
    float t = 0;
    while (dice.getState() == DiceManager::State::MoveToReady && t < 1) {
        frame();
        t += kFrame;
    }
    EXPECT_NEAR(t, 0.25f, kFrame + 1e-4f);
    EXPECT_EQ(dice.getState(), DiceManager::State::Ready);
}

// The touch area round the dice's spot, through a camera over the board.
class DiceTouches : public ::testing::Test {
protected:
    void aim(const PxVector3& eye, const PxVector3& target) {
        PxCamera* cam = camera.getCamera();
        PxVector3 forward(target.x - eye.x, target.y - eye.y, target.z - eye.z);
        forward.normalize();
        PxVector3 up(0, 0, -1);
        up.addScaled(forward, -PxVector3::dotProduct(up, forward));
        up.normalize();
        cam->setScreenOrientation(OrientationLandscape);
        cam->setLocalPosition(eye);
        cam->setLocalRotation(PxMatrix44(up, forward));
        cam->setUp(up);
        cam->setTarget(target);
        camera.update(0);
    }
    // The screen point over a point of the touch plane.
    void screenOf(float x, float z, int32_t& sx, int32_t& sy) {
        float fx = 0, fy = 0;
        camera.getRenderCamera()->getPointOnScreenFromPosition(PxVector3(x, -0.317f, z), fx, fy);
        sx = static_cast<int32_t>(std::lround(fx));
        sy = static_cast<int32_t>(std::lround(fy));
    }
    // Whether a touch at that distance beyond the dice's spot, towards +z, starts a roll.
    bool activatesAt(DiceManager& dice, float distance) {
        // Whole pixels: the camera stands high enough that a pixel is well below the margin tested.
        int32_t sx = 0, sy = 0;
        const PxVector3& c = dice.getDiceRestingPosition();
        screenOf(c.x, c.z + distance, sx, sy);
        return dice.touchActivatesDice(sx, sy, camera.getRenderCamera());
    }
    PxCameraController camera;
};

TEST_F(DiceTouches, TheRadiusDependsOnTheScreen) {
    struct Case {
        int width, height;
        float radius;
    } const cases[] = {{1024, 601, 14.352f}, {1024, 600, 17.94f}};
    for (const Case& k : cases) {
        Quorvane::Tools::LandscapeScreen screen(k.width, k.height);
        screen.Install();
        DiceManager dice;
        dice.init(nullptr);
        aim(PxVector3(0, 60, 8.01f), PxVector3(0, 0, 8));
        EXPECT_FALSE(activatesAt(dice, 0));  // without input nothing is found
        dice.setDiceAcceptsInput(1);
        // The touch plane lies at -0.317 with the offset of seat 2 (2.245 towards -z) unset until a seat is given.
        EXPECT_TRUE(activatesAt(dice, k.radius - 0.2f)) << k.height;
        EXPECT_FALSE(activatesAt(dice, k.radius + 0.2f)) << k.height;
    }
}

// A table-top game on a landscape display that stays landscape: the top-down camera ignores the device's
// orientation, and each seat takes the dice on its own side of the window and throws them towards the middle.
TEST_F(DiceTouches, ATableTopSeatThrowsFromItsOwnEdgeTowardsTheMiddle) {
    Quorvane::Tools::LandscapeScreen screen(1024, 600);
    screen.Install();
    aim(PxVector3(0, 125, 0.5f), PxVector3(0, 0, 0));
    PxCamera* cam = camera.getRenderCamera();
    cam->setIgnoresOrientationChanges(true);
    cam->setPostOrientation(0);
    cam->setApplyPostOrientation(true);
    camera.update(0);
    // Where the camera draws a point of the board in the 1024 x 600 window: through its own matrices.
    auto drawnAt = [&](const PxVector3& p, float& x, float& y) {
        PxVector4 v, c;
        v.multiplyPoint(cam->getViewMatrix(), p);
        c.multiply(cam->getProjectionMatrix(), v);
        x = (c.x / c.w / 2 + 0.5f) * 1024;
        y = 600 - (c.y / c.w / 2 + 0.5f) * 600;
    };
    auto touchAt = [](int32_t x, int32_t y, double time) {
        PxTouchArgs t;
        t.touchId = 3;
        t.x = x;
        t.y = y;
        t.time = time;
        return t;
    };
    struct Case {
        int32_t side;
        float inX, inY;  // towards the middle, on the screen
    } const cases[] = {{2, 0, -1}, {1, 1, 0}, {8, 0, 1}, {4, -1, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.side);
        PxUtil::seedRandom(17);
        DiceManager dice;
        dice.init(nullptr);
        dice.setDiceOrientation(k.side);
        dice.setDiceAcceptsInput(1);
        const PxVector3 rest = dice.getDiceRestingPosition();
        float fx = 0, fy = 0;
        drawnAt(PxVector3(rest.x, 0.317f, rest.z), fx, fy);
        // The spot lies between the middle and the seat's own edge.
        EXPECT_GT((512 - fx) * k.inX + (300 - fy) * k.inY, 40);
        const int32_t x = int32_t(std::lround(fx)), y = int32_t(std::lround(fy));
        ASSERT_TRUE(dice.touchActivatesDice(x, y, cam));
        dice.rollDice(true);
        double t = 1.0;
        ASSERT_EQ(dice.touchBegan(touchAt(x, y, t), cam), DiceTouch::Taken);
        for (int step = 1; step <= 10; ++step) {
            t += 0.02;
            dice.touchMoved(touchAt(x + int32_t(15 * step * k.inX), y + int32_t(15 * step * k.inY), t), cam);
            dice.updateDice(0.02f);
        }
        ASSERT_EQ(dice.touchEnded(touchAt(x + int32_t(150 * k.inX), y + int32_t(150 * k.inY), t), cam),
                  DiceTouch::Taken);
        for (int f = 0; f < 25; ++f) dice.updateDice(0.02f);
        const dReal* pa = dBodyGetPosition(dice.getDie(0)->getBody());
        const dReal* pb = dBodyGetPosition(dice.getDie(1)->getBody());
        const PxVector3 a{float(pa[0]), float(pa[1]), float(pa[2])}, b{float(pb[0]), float(pb[1]), float(pb[2])};
        float ax = 0, ay = 0, bx = 0, by = 0;
        drawnAt(a, ax, ay);
        drawnAt(b, bx, by);
        // Half a second on, both dice have gone from the spot towards the middle and beyond.
        EXPECT_GT((ax - fx) * k.inX + (ay - fy) * k.inY, 60) << ax << "," << ay;
        EXPECT_GT((bx - fx) * k.inX + (by - fy) * k.inY, 60) << bx << "," << by;
    }
}

TEST_F(Dice, DiceLyingReadyGlideToTheSpotOfANewSeat) {
    dice.prepareToRoll();
    for (int f = 0; f < 30; ++f) frame();
    ASSERT_EQ(dice.getState(), DiceManager::State::Ready);
    dice.setDiceOrientation(8);
    EXPECT_EQ(dice.getState(), DiceManager::State::MoveToReady);
    for (int f = 0; f < 60; ++f) frame();
    EXPECT_EQ(dice.getState(), DiceManager::State::Ready);
    // Both lie on the top seat's spot, 8 units up the board from the middle, 2 either side of it.
    for (int i = 0; i < 2; ++i) {
        const dReal* p = dBodyGetPosition(dice.getDie(i)->getBody());
        EXPECT_NEAR(p[2], -8, 0.5) << i;
        EXPECT_NEAR(std::fabs(p[0]), 2, 0.5) << i;
    }
}

TEST(DiceSeats, OrientationsTurnTheSpotAndMoveTheFinger) {
    struct Case {
        int32_t orientation;
        float cx, cz, ox, oz;
    } const cases[] = {{1, -8, 0, 2.245f, 0}, {2, 0, 8, 0, -2.245f}, {4, 8, 0, -2.245f, 0}, {8, 0, -8, 0, 2.245f}};
    for (const Case& k : cases) {
        DiceManager dice;
        dice.setDiceOrientation(k.orientation);
        EXPECT_NEAR(dice.getDiceRestingPosition().x, k.cx, 1e-6) << k.orientation;
        EXPECT_NEAR(dice.getDiceRestingPosition().z, k.cz, 1e-6) << k.orientation;
        EXPECT_EQ(dice.getTouchOffset().x, k.ox) << k.orientation;
        EXPECT_EQ(dice.getTouchOffset().z, k.oz) << k.orientation;
        dice.setDiceOrientation(3);  // not a seat: nothing changes
        EXPECT_NEAR(dice.getDiceRestingPosition().x, k.cx, 1e-6) << k.orientation;
    }
}

}  // namespace
