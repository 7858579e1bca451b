// The free-look camera: its limits, steps along its own axes and turns by pitch and yaw.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/world/PxFreeLookCamera.h"

namespace {

using namespace pellix;

void expectNear(const PxVector3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
    EXPECT_NEAR(v.z, z, 1e-4f);
}

TEST(PxFreeLookCamera, DefaultsAndLimits) {
    PxFreeLookCamera camera;
    EXPECT_FLOAT_EQ(camera.getPitchMin(), -1.5207964f);
    EXPECT_FLOAT_EQ(camera.getPitchMax(), 1.5207964f);
    EXPECT_EQ(camera.getXMin(), -500);
    EXPECT_EQ(camera.getZMax(), 500);
    EXPECT_EQ(camera.getMoveFactors(), PxVector3(2.5f, 2.5f, 2.5f));
    expectNear(camera.getCamera()->getTarget(), 0, 0, 100);
    struct Case {
        float min, max, storedMin, storedMax;
    } cases[] = {{-2, 2, -1.5207964f, 1.5207964f}, {-1, 1, -1, 1}, {-1.5707964f, 1.5707964f, -1.5207964f, 1.5207964f}};
    for (const Case& c : cases) {
        camera.setConstraints(c.min, c.max, -1, 1, -2, 2, -3, 3);
        EXPECT_FLOAT_EQ(camera.getPitchMin(), c.storedMin) << c.min;
        EXPECT_FLOAT_EQ(camera.getPitchMax(), c.storedMax) << c.max;
    }
    EXPECT_EQ(camera.getYMax(), 2);
    // The pointer-taking form is the plain controller with a camera of its own.
    PxCamera other;
    PxFreeLookCamera plain(&other);
    EXPECT_NE(plain.getCamera(), &other);
    EXPECT_EQ(plain.getPitchMax(), 0);
}

TEST(PxFreeLookCamera, AnglesTurnTheTargetAroundTheCamera) {
    PxFreeLookCamera camera;
    camera.setConstraints(-1, 1, -500, 500, -500, 500, -500, 500);
    // At the origin the target lies 5 ahead; a yaw turns it about the up axis (by the engine's axis-angle rule).
    camera.setAngle(0, 0);
    expectNear(camera.getCamera()->getTarget(), 0, 0, 5);
    const float yaw = 0.5f;
    camera.setAngle(0, yaw);
    expectNear(camera.getCamera()->getTarget(), -5 * std::sin(yaw), 0, 5 * std::cos(yaw));
    // A pitch beyond the limit turns by the limit, and incrAngle goes on from there.
    camera.setAngle(3, 0);
    EXPECT_FLOAT_EQ(camera.getPitch(), 1);
    const PxVector3 atLimit = camera.getCamera()->getTarget();
    EXPECT_NEAR(atLimit.length(), 5, 1e-4f);
    EXPECT_NEAR(std::fabs(atLimit.y), 5 * std::sin(1.0f), 1e-4f);
    camera.incrAngle(-0.25f, 0);
    EXPECT_FLOAT_EQ(camera.getPitch(), 0.75f);
    // Farther out, the distance from the origin is the radius.
    camera.setPosition(0, 0, -20);
    camera.setAngle(0, 0);
    expectNear(camera.getCamera()->getTarget(), 0, 0, 20);
}

TEST(PxFreeLookCamera, StepsMoveCameraAndTargetTogether) {
    PxFreeLookCamera camera;
    camera.update(0);
    camera.incrPosition(0, 0, 2);  // forward 2 x 2.5
    expectNear(camera.getCamera()->getLocalPosition(), 0, 0, 5);
    expectNear(camera.getCamera()->getTarget(), 0, 0, 105);
    camera.incrPosition(0, 1, 0);  // up
    expectNear(camera.getCamera()->getLocalPosition(), 0, 2.5f, 5);
    camera.incrPosition(1, 0, 0);  // sideways: forward x up
    PxVector3 side;
    side.crossProduct(PxVector3(0, 0, 1), PxVector3(0, 1, 0));
    expectNear(camera.getCamera()->getLocalPosition(), 2.5f * side.x, 2.5f, 5);
    EXPECT_FALSE(camera.isAnimating());
}

}  // namespace
