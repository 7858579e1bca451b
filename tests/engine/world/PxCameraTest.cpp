// Cameras: projection parameters and the adaptive field of view, orientations and the post-orientation, the
// per-frame update (target tracking, view matrix, world-space frustum), the screen mappings, and all of them
// against glm over random cameras in every orientation.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/core/PxDeviceInfo.h"
#include "engine/world/PxCamera.h"
#include "tests/engine/world/Recording3D.h"

#if QV_HAVE_GLM
#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#endif

using namespace pellix;

namespace {

constexpr uint32_t kAll = PxGraphObject::UPDATE_ALL;

// The window is 1024 x 600: the native portrait screen 600 x 1024 turned to landscape.
class Cameras : public Testing::Scene3D {
protected:
    void TearDown() override {
        PxDeviceInfo::setUseLandscapeFrustum(false);
        Scene3D::TearDown();
    }
    static void orient(int32_t orientation) { PxDeviceInfo::setOrientation(orientation); }
};

void place(PxCamera& camera, const PxVector3& eye, const PxVector3& target) {
    camera.setLocalPosition(eye);
    camera.setTarget(target);
    camera.update(0, kAll);
}

TEST_F(Cameras, DefaultsAndUnchangedParameters) {
    PxCamera camera;
    EXPECT_EQ(camera.getObjectType(), PxGraphObject::OBJECT_TYPE_CAMERA);
    EXPECT_FLOAT_EQ(camera.getFOV(), 0.3926991f);
    EXPECT_FLOAT_EQ(camera.getNearPlaneDist(), 2);
    EXPECT_FLOAT_EQ(camera.getFarPlaneDist(), 2000);
    EXPECT_FLOAT_EQ(camera.getAspect(), 1024.0f / 600);
    EXPECT_EQ(camera.getScreenOrientation(), OrientationLandscape);
    camera.update(0, kAll);
    ASSERT_EQ(camera.getDirtyFlags(), 0u);
    camera.setProjectionParams(0.3926991f, 2, 2000);
    camera.setFOV(0.3926991f);
    EXPECT_EQ(camera.getDirtyFlags(), 0u);  // not even the dirty bits
    camera.setFOV(0.5f);
    EXPECT_EQ(camera.getDirtyFlags(), PxGraphObject::DIRTY_TRANSFORM | PxCamera::DIRTY_FRUSTUM);
    EXPECT_FLOAT_EQ(camera.getFOV(), 0.5f);
}

TEST_F(Cameras, AnAdaptiveCameraTakesItsAngleFromTheScreensShape) {
    const double r = 1024.0 / 600;
    struct Case {
        const char* what;
        int32_t orientation;
        double setter, adjusted;  // before the factor
    } cases[] = {
        {"landscape", OrientationLandscape, 2 * 0.5235988 + (r / -1.33) * 0.5235988,
         2 * 0.2617994 + (-1.33333 / r) * 0.2617994},
        {"portrait", OrientationPortrait, 2 * 0.3926991 + ((1 / r) / -0.75) * 0.3926991,
         2 * 0.3926991 + ((1 / r) / -0.75) * 0.3926991},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        orient(c.orientation);
        PxCamera camera;
        camera.setAdaptiveFovFactor(0.6f);
        camera.setFOV(1.0f);  // the angle is ignored
        EXPECT_FLOAT_EQ(camera.getFOV(), float(c.setter));
        camera.setProjectionParams(0.2f, 1, 100);
        EXPECT_FLOAT_EQ(camera.getFOV(), float(c.setter));
        EXPECT_FLOAT_EQ(camera.getNearPlaneDist(), 1);
        camera.adjustFOV();
        EXPECT_FLOAT_EQ(camera.getFOV(), float(c.adjusted) * 0.6f);
    }
    PxCamera fixed;
    fixed.adjustFOV();  // no factor: nothing
    EXPECT_FLOAT_EQ(fixed.getFOV(), 0.3926991f);
}

TEST_F(Cameras, OrientationsTurnThePostOrientation) {
    struct Case {
        int32_t orientation;
        float angle;
    } cases[] = {{OrientationLandscape, -1.5707964f},
                 {OrientationPortrait, 0},
                 {OrientationLandscapeReversed, 1.5707964f},
                 {OrientationPortraitUpsideDown, 3.1415927f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        orient(c.orientation);
        PxCamera camera;
        orient(c.orientation == OrientationPortrait ? OrientationLandscape : OrientationPortrait);
        camera.update(0, kAll);  // follows the device
        orient(c.orientation);
        camera.update(0, kAll);
        EXPECT_EQ(camera.getScreenOrientation(), c.orientation);
        const PxMatrix44& post = camera.getPostOrientation();
        EXPECT_NEAR(post(0, 0), std::cos(c.angle), 1e-6f);
        EXPECT_NEAR(post(1, 0), std::sin(c.angle), 1e-6f);
        EXPECT_NEAR(post(0, 1), -std::sin(c.angle), 1e-6f);
        EXPECT_FLOAT_EQ(camera.getAspect(), PxDeviceInfo::getScreenRatio());
    }
    orient(OrientationLandscape);
    PxCamera follower;
    follower.setPostOrientation(1.0f);  // a camera that follows the device takes no angle
    EXPECT_EQ(follower.getPostAngle(), 0);
    PxCamera fixed;
    fixed.setIgnoresOrientationChanges(true);
    EXPECT_EQ(fixed.getScreenOrientation(), OrientationPortrait);
    EXPECT_TRUE(fixed.getPostOrientation().isIdentity());
    fixed.setPostOrientation(1.0f);
    EXPECT_FLOAT_EQ(fixed.getPostAngle(), 1.0f);
    EXPECT_NEAR(fixed.getPostOrientation()(1, 0), std::sin(1.0f), 1e-6f);
    fixed.update(0, kAll);
    EXPECT_EQ(fixed.getScreenOrientation(), OrientationPortrait);  // the device's orientation is not taken
    fixed.setIgnoresOrientationChanges(false);
    fixed.update(0, kAll);
    EXPECT_EQ(fixed.getScreenOrientation(), OrientationLandscape);
}

TEST_F(Cameras, UpdateTracksTheTargetAndPutsTheFrustumInTheWorld) {
    PxCamera camera;
    place(camera, PxVector3(0, 0, 10), PxVector3(0, 0, 0));
    PxVector3 p(0, 0, 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_LT(PxPlane::pointDistanceFromPlane(p, camera.getFrustumPlane(i)), 0) << i;          // normals point out
    EXPECT_GT(PxPlane::pointDistanceFromPlane(PxVector3(0, 0, 9), camera.getFrustumPlane(0)), 0);  // before near
    EXPECT_GT(PxPlane::pointDistanceFromPlane(PxVector3(0, 0, -3000), camera.getFrustumPlane(1)), 0);
    // Looking down -z, the camera's local -x side (the viewer's right) is the world's +x side.
    EXPECT_GT(PxPlane::pointDistanceFromPlane(PxVector3(100, 0, 0), camera.getFrustumPlane(2)), 0);
    EXPECT_GT(PxPlane::pointDistanceFromPlane(PxVector3(-100, 0, 0), camera.getFrustumPlane(3)), 0);
    EXPECT_GT(PxPlane::pointDistanceFromPlane(PxVector3(0, 100, 0), camera.getFrustumPlane(4)), 0);
    EXPECT_GT(PxPlane::pointDistanceFromPlane(PxVector3(0, -100, 0), camera.getFrustumPlane(5)), 0);

    // A target on the eye: the target moves one unit along +x and the camera looks that way.
    PxCamera same;
    place(same, PxVector3(2, 3, 4), PxVector3(2, 3, 4));
    EXPECT_FLOAT_EQ(same.getTarget().x, 3);
    EXPECT_NEAR(same.getForward().x, 1, 1e-6f);
    PxVector3 up, at;
    same.getWorldUpAt(up, at);
    EXPECT_NEAR(at.x, 1, 1e-6f);

    // Vectors taken from the node's rotation once: a target 50 ahead.
    PxCamera animated;
    animated.setLocalPosition(1, 0, 0);
    PxMatrix44 turn = PxMatrix44::IDENTITY;
    turn.setRotateY(1.5707964f);
    animated.setLocalRotation(turn);
    animated.flagUpdateVectorsFromRotation();
    animated.update(0, kAll);
    EXPECT_NEAR(animated.getTarget().x, 51, 1e-4f);
    EXPECT_NEAR(animated.getForward().x, 1, 1e-6f);
    EXPECT_EQ(animated.getCameraFlags() & PxCamera::FLAG_VECTORS_FROM_ROTATION, 0u);

    // The landscape-frustum setting swaps the corners' extents, not the projection.
    PxCamera plain, swapped;
    PxDeviceInfo::setUseLandscapeFrustum(true);
    swapped.setFOV(0.5f);
    PxDeviceInfo::setUseLandscapeFrustum(false);
    plain.setFOV(0.5f);
    EXPECT_FLOAT_EQ(swapped.getFrustumPoint(0).x, plain.getFrustumPoint(0).y);
    EXPECT_FLOAT_EQ(swapped.getFrustumPoint(0).y, plain.getFrustumPoint(0).x);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(swapped.getProjectionMatrix().m[i], plain.getProjectionMatrix().m[i]);
}

TEST_F(Cameras, ScreenMappingsAndMakeActive) {
    PxCamera camera;
    place(camera, PxVector3(0, 0, 10), PxVector3(0, 0, 0));
    float x = 0, y = 0;
    EXPECT_TRUE(camera.getPointOnScreenFromPosition(PxVector3(0, 0, 0), x, y));
    EXPECT_NEAR(x, 512, 1e-3f);
    EXPECT_NEAR(y, 300, 1e-3f);
    // Outside the view volume: coordinates all the same, and false.
    EXPECT_FALSE(camera.getPointOnScreenFromPosition(PxVector3(100, 0, 0), x, y));
    EXPECT_GT(x, 1024);
    // Behind the camera: mirrored (negated) pixels.
    float bx = 0, by = 0;
    camera.getPointOnScreenFromPosition(PxVector3(1, 1, 20), bx, by);
    float fx = 0, fy = 0;
    camera.getPointOnScreenFromPosition(PxVector3(-1, -1, 0), fx, fy);
    EXPECT_LT(bx, 0);
    EXPECT_LT(by, 0);
    long lx = 0, ly = 0;
    camera.getPointOnScreenFromPosition(PxVector3(0.01f, 0.01f, 0), lx, ly);
    EXPECT_EQ(lx, 512);

    PxVector3 origin, direction;
    EXPECT_TRUE(camera.getRayFromScreenPoint(1023.0f / 2, 599.0f / 2, origin, direction));
    EXPECT_NEAR(origin.z, 10, 1e-5f);
    EXPECT_NEAR(direction.z, -1, 1e-5f);
    camera.getRayFromScreenPoint(0, 0, origin, direction);
    EXPECT_LT(direction.x, 0);  // the top-left corner: left and up
    EXPECT_GT(direction.y, 0);

    renderer->log.clear();
    camera.makeActive();
    EXPECT_EQ(renderer->Only({"setMatrixMode", "loadMatrix", "multMatrix"}),
              (std::vector<std::string>{"setMatrixMode 2", "loadMatrix", "setMatrixMode 1", "loadMatrix"}));
    camera.setApplyPostOrientation(true);
    renderer->log.clear();
    camera.makeActive();
    EXPECT_EQ(
        renderer->Only({"setMatrixMode", "loadMatrix", "multMatrix"}),
        (std::vector<std::string>{"setMatrixMode 2", "loadMatrix", "setMatrixMode 1", "loadMatrix", "multMatrix"}));
    const PxMatrix44& view = renderer->getMatrix(PxRendererDefs::MatrixView);
    PxMatrix44 expected;
    expected.setMultiply(camera.getPostOrientation(), camera.getViewMatrix());
    EXPECT_TRUE(view == expected);

    PxMatrix44 billboard, product;
    camera.getBillboardMatrix(billboard);
    product.setMultiply(camera.getViewMatrix(), billboard);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(product(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(billboard(0, 3), 0.0f);
}

#if QV_HAVE_GLM

glm::dmat4 glmOf(const PxMatrix44& m) {
    glm::dmat4 g;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) g[c][r] = m(r, c);
    return g;
}

// Within 1e-4, relative to the magnitude for values above 1. Screen points are compared as fractions of the
// screen's width and height, so that a coordinate near 0 is held to the screen's scale rather than its own.
bool close(double a, double b) {
    return std::fabs(a - b) <= 1e-4 * std::max(1.0, std::fabs(b));
}

// 1,000 random cameras in each orientation: the view matrix equals glm::lookAt, the projection glm::frustum,
// screen points glm::project (mapped by the orientation rule: y counted from the top, a landscape screen as
// wide as the native one is high, pixels negated behind the camera) and rays glm::unProject's direction. The
// references are computed in double precision from the same inputs.
TEST_F(Cameras, MatricesAndScreenMappingsOfRandomCamerasEqualGlm) {
    std::mt19937 rng(519);
    std::uniform_real_distribution<float> unit(-1, 1), fovs(0.2f, 0.8f), nears(0.5f, 3), fars(50, 500);
    const double W = PxDeviceInfo::getNativeScreenWidth(), H = PxDeviceInfo::getNativeScreenHeight();
    ASSERT_EQ(W, 600);
    ASSERT_EQ(H, 1024);
    int mismatches = 0, points = 0, behind = 0, inside = 0;
    for (int32_t orientation : {1, 2, 4, 8}) {
        orient(orientation);
        const bool landscape = orientation == 1 || orientation == 4;
        const double sw = landscape ? H : W, sh = landscape ? W : H;  // the screen in this orientation
        for (int n = 0; n < 1000; ++n) {
            const PxVector3 eye(20 * unit(rng), 20 * unit(rng), 20 * unit(rng));
            PxVector3 target(20 * unit(rng), 20 * unit(rng), 20 * unit(rng));
            if (target.distance(eye) < 1) target.x += 5;
            PxVector3 up(unit(rng), 1, unit(rng)), f;
            f.subtract(target, eye);
            f.normalize();
            PxVector3 side;
            side.crossProduct(up, f);
            if (side.length() < 0.2f * up.length()) up.set(1, 0, 0);
            PxCamera camera;
            camera.setUp(up);
            camera.setProjectionParams(fovs(rng), nears(rng), fars(rng));
            camera.setApplyPostOrientation(n % 2 == 1);
            place(camera, eye, target);
            ASSERT_EQ(camera.getScreenOrientation(), orientation);

            const glm::dvec3 ge(eye.x, eye.y, eye.z), gt(target.x, target.y, target.z), gu(up.x, up.y, up.z);
            const glm::dmat4 view = glm::lookAt(ge, gt, gu);
            const double nh = camera.getNearPlaneDist() * std::tan(double(camera.getFOV()));
            const double nw = nh * camera.getAspect();
            const glm::dmat4 proj =
                glm::frustum(-nw, nw, -nh, nh, double(camera.getNearPlaneDist()), double(camera.getFarPlaneDist()));
            bool same = true;
            const glm::dmat4 ours = glmOf(camera.getViewMatrix()), ourProj = glmOf(camera.getProjectionMatrix());
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    same = same && close(ours[c][r], view[c][r]) && close(ourProj[c][r], proj[c][r]);

            const glm::dmat4 shown =
                camera.getApplyPostOrientation() ? glmOf(camera.getPostOrientation()) * view : view;
            for (int k = 0; k < 4; ++k) {
                const PxVector3 p(eye.x + 30 * unit(rng), eye.y + 30 * unit(rng), eye.z + 30 * unit(rng));
                const glm::dvec4 c = proj * shown * glm::dvec4(p.x, p.y, p.z, 1);
                if (std::fabs(c.w) < 0.5) continue;  // on the eye's plane the mapping has no stable value
                const glm::dvec3 ndc = glm::dvec3(c) / c.w;
                const glm::dvec3 win = glm::project(glm::dvec3(p.x, p.y, p.z), shown, proj, glm::dvec4(0, 0, sw, sh));
                const bool back = glm::dot(ge - glm::dvec3(p.x, p.y, p.z), glm::dvec3(f.x, f.y, f.z)) > 0;
                const double sign = back ? -1 : 1;
                const double x = sign * win.x, y = sign * (sh - win.y);
                float ox = 0, oy = 0;
                const bool in = camera.getPointOnScreenFromPosition(p, ox, oy);
                const bool wantIn = std::fabs(ndc.x) <= 1 && std::fabs(ndc.y) <= 1 && std::fabs(ndc.z) <= 1;
                const bool borderline = std::fabs(std::fabs(ndc.x) - 1) < 1e-5 ||
                                        std::fabs(std::fabs(ndc.y) - 1) < 1e-5 ||
                                        std::fabs(std::fabs(ndc.z) - 1) < 1e-5;
                same = same && close(ox / sw, x / sw) && close(oy / sh, y / sh) && (borderline || in == wantIn);
                ++points;
                behind += back;
                inside += wantIn;
            }

            const float sx = float((sw - 1) * (unit(rng) + 1) / 2), sy = float((sh - 1) * (unit(rng) + 1) / 2);
            PxVector3 origin, direction;
            camera.getRayFromScreenPoint(sx, sy, origin, direction);
            const glm::dvec3 nearPoint =
                glm::unProject(glm::dvec3(sx, (sh - 1) - sy, 0), view, proj, glm::dvec4(0, 0, sw - 1, sh - 1));
            const glm::dvec3 want = glm::normalize(nearPoint - ge);
            same = same && close(origin.x, ge.x) && close(origin.y, ge.y) && close(origin.z, ge.z) &&
                   close(direction.x, want.x) && close(direction.y, want.y) && close(direction.z, want.z);
            if (!same && ++mismatches <= 5) ADD_FAILURE() << "orientation " << orientation << " camera " << n;
        }
    }
    std::printf("4000 cameras, %d screen points (%d behind, %d inside), %d mismatches\n", points, behind, inside,
                mismatches);
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(inside, points / 20);
}

// A camera that ignores orientation changes (the table-top game's) is drawn into the screen as it stands, turned
// by its post angle: its screen points and rays are glm's over that screen, with the device at landscape (this
// display, which does not turn for the game) and at portrait (the native frame a turned display shows).
TEST_F(Cameras, ACameraThatIgnoresOrientationMapsTheScreenAsItStands) {
    std::mt19937 rng(1301);
    std::uniform_real_distribution<float> unit(-1, 1);
    int mismatches = 0;
    for (int32_t orientation : {1, 2}) {
        orient(orientation);
        const double sw = PxDeviceInfo::getScreenWidth(), sh = PxDeviceInfo::getScreenHeight();
        for (float angle : {0.0f, 1.5707964f, 3.1415927f, -1.5707964f}) {
            PxCamera camera;
            camera.setIgnoresOrientationChanges(true);
            camera.setPostOrientation(angle);
            camera.setApplyPostOrientation(true);
            camera.setProjectionParams(0.4f, 1, 300);
            place(camera, PxVector3(0, 125, 0.5f), PxVector3(0, 0, 0));
            const glm::dvec3 ge(0, 125, 0.5);
            const glm::dmat4 view = glmOf(camera.getViewMatrix()), proj = glmOf(camera.getProjectionMatrix());
            const glm::dmat4 shown = glmOf(camera.getPostOrientation()) * view;
            for (int k = 0; k < 50; ++k) {
                const PxVector3 p(25 * unit(rng), 0, 25 * unit(rng));
                const glm::dvec3 win = glm::project(glm::dvec3(p.x, p.y, p.z), shown, proj, glm::dvec4(0, 0, sw, sh));
                float ox = 0, oy = 0;
                camera.getPointOnScreenFromPosition(p, ox, oy);
                const float sx = float((sw - 1) * (unit(rng) + 1) / 2), sy = float((sh - 1) * (unit(rng) + 1) / 2);
                PxVector3 origin, direction;
                camera.getRayFromScreenPoint(sx, sy, origin, direction);
                const glm::dvec3 nearPoint =
                    glm::unProject(glm::dvec3(sx, (sh - 1) - sy, 0), shown, proj, glm::dvec4(0, 0, sw - 1, sh - 1));
                const glm::dvec3 want = glm::normalize(nearPoint - ge);
                const bool same = close(ox / sw, win.x / sw) && close(oy / sh, (sh - win.y) / sh) &&
                                  close(direction.x, want.x) && close(direction.y, want.y) &&
                                  close(direction.z, want.z);
                if (!same && ++mismatches <= 5)
                    ADD_FAILURE() << "orientation " << orientation << " angle " << angle << " point " << p.x << ","
                                  << p.z << ": screen " << ox << "," << oy << " want " << win.x << "," << sh - win.y
                                  << "; ray " << direction.x << "," << direction.y << "," << direction.z << " want "
                                  << want.x << "," << want.y << "," << want.z;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

#endif

}  // namespace
