// Camera controllers (the transition state machine, placement on a sphere, owned and borrowed cameras) and the
// nineteen transition functions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/PxCurve.h"
#include "engine/world/PxCameraController.h"
#include "engine/world/PxCameraTransition.h"
#include "tests/engine/world/Recording3D.h"

using namespace pellix;
namespace T = PxCameraTransition;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
constexpr uint32_t kAll = PxGraphObject::UPDATE_ALL;

void expectNear(const PxVector3& v, const PxVector3& w, float eps = 1e-4f) {
    EXPECT_NEAR(v.x, w.x, eps);
    EXPECT_NEAR(v.y, w.y, eps);
    EXPECT_NEAR(v.z, w.z, eps);
}

// Heading of the view from a position to a target, as the angle transitions measure it: 0 along -z, growing
// towards +x, in [0, 2 pi).
float headingOf(const PxVector3& position, const PxVector3& target) {
    const float h = std::atan2(target.x - position.x, -(target.z - position.z));
    return target.x - position.x < 0 ? h + kTwoPi : h;
}

// A camera at the heading and distance around the target, level with it.
void aim(PxCamera& camera, const PxVector3& target, float heading, float distance, float fov = 0.4f) {
    camera.setLocalPosition(target.x - distance * std::sin(heading), target.y, target.z + distance * std::cos(heading));
    camera.setTarget(target);
    camera.setFOV(fov);
    camera.update(0, kAll);
}

class Controllers : public Testing::Scene3D {};

TEST_F(Controllers, ATransitionRunsUntilItsTimeIsUpThenCallsBackOnce) {
    PxCameraController from, to;
    EXPECT_FALSE(to.isAnimating());
    EXPECT_EQ(to.getRenderCamera(), to.getCamera());
    aim(*from.getCamera(), PxVector3(0, 0, 0), 0, 10, 0.3f);
    aim(*to.getCamera(), PxVector3(5, 0, 0), 1, 20, 0.5f);

    static int calls;
    static std::vector<float> placedAt;
    calls = 0;
    placedAt.clear();
    int data = 0;
    to.setTransitionCallback([](void* d, unsigned long arg) { calls += *static_cast<int*>(d) + int(arg); }, &data, 1);
    to.setTransitionFrom(&from);
    to.setTransitionTo(&to);
    auto recording = [](PxCamera* camera, const T::CamTransParams* p) {
        placedAt.push_back(p->m_fElapsed);
        T::transitionLinear(camera, p);
    };
    to.transition(1.0f, recording, nullptr, false);
    ASSERT_TRUE(to.isAnimating());
    EXPECT_EQ(to.getRenderCamera(), to.getTransitionCamera());
    // The transition camera starts on the start view.
    expectNear(to.getRenderCamera()->getWorldPosition(), from.getCamera()->getWorldPosition());
    EXPECT_FLOAT_EQ(to.getRenderCamera()->getFOV(), 0.3f);
    to.update(0.4f);
    to.update(0.4f);
    EXPECT_EQ(placedAt, (std::vector<float>{0.4f, 0.8f}));
    EXPECT_TRUE(to.isAnimating());
    EXPECT_EQ(calls, 0);
    to.update(0.5f);  // past the end: clamped, no last placement, the callback once
    EXPECT_FLOAT_EQ(to.getTransitionParams().m_fElapsed, 1.0f);
    EXPECT_EQ(placedAt.size(), 2u);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(to.isAnimating());
    EXPECT_EQ(to.getRenderCamera(), to.getCamera());
    to.update(0.5f);
    EXPECT_EQ(calls, 1);

    // A transition to the view it starts from changes nothing unless forced.
    to.setTransitionFrom(&to);
    to.transition(1.0f, T::transitionLinear, nullptr, false);
    EXPECT_FALSE(to.isAnimating());
    to.transition(1.0f, T::transitionLinear, nullptr, true);
    EXPECT_TRUE(to.isAnimating());
    to.stop();
    EXPECT_FALSE(to.isAnimating());
    EXPECT_EQ(calls, 1);  // stop does not call back
}

TEST_F(Controllers, AJumpStopAndPlacementOnASphere) {
    PxCameraController from, to;
    aim(*from.getCamera(), PxVector3(1, 2, 3), 0.5f, 8, 0.3f);
    aim(*to.getCamera(), PxVector3(0, 0, 0), 0, 10, 0.5f);
    to.setTransitionFrom(&to);
    to.setTransitionTo(&from);  // jump onto the other camera's view
    to.transition(0, T::transitionLinear, nullptr, false);
    EXPECT_FALSE(to.isAnimating());
    expectNear(to.getCamera()->getLocalPosition(), from.getCamera()->getLocalPosition());
    expectNear(to.getTarget(), PxVector3(1, 2, 3));
    EXPECT_FLOAT_EQ(to.getCamera()->getFOV(), 0.3f);
    EXPECT_NEAR(to.getDistance(), 8, 1e-4f);

    // Stop takes the transition camera's view for the controlled camera.
    PxCameraController other;
    aim(*other.getCamera(), PxVector3(0, 0, 0), 2, 10);
    to.setTransitionFrom(&other);
    to.setTransitionTo(&to);
    to.transition(1, T::transitionLinear, nullptr, false);
    to.update(0.5f);
    const PxVector3 midway = to.getTransitionCamera()->getLocalPosition();
    to.stop();
    expectNear(to.getPosition(), midway);

    struct Case {
        const char* what;
        float pitch, heading;
        PxVector3 offset;
    } cases[] = {{"level, heading 0: on +z", 0, 0, {0, 0, 10}},
                 {"pitch -pi / 2: above", -kPi / 2, 0, {0, 10, 0}},
                 {"heading pi / 2: on +x", 0, kPi / 2, {10, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PxCameraController::CamData d;
        d.m_fPitch = c.pitch;
        d.m_fHeading = c.heading;
        d.m_vTarget.set(1, 1, 1);
        to.set(d);
        expectNear(to.getPosition(), PxVector3(1 + c.offset.x, 1 + c.offset.y, 1 + c.offset.z));
        expectNear(to.getTarget(), PxVector3(1, 1, 1));
    }
}

TEST_F(Controllers, OwnedAndBorrowedCamerasAndOrientationTransforms) {
    auto* camera = new PxCamera();
    {
        PxCameraController borrowed(camera);
        borrowed.enableCameraOrientationXForms(true);
        EXPECT_TRUE(camera->getApplyPostOrientation());
        EXPECT_TRUE(borrowed.getTransitionCamera()->getApplyPostOrientation());
    }
    EXPECT_EQ(camera->getObjectType(), PxGraphObject::OBJECT_TYPE_CAMERA);  // still alive
    delete camera;
    PxCameraController empty(nullptr);
    empty.update(0.1f);  // a kind that has not set its camera yet
    EXPECT_EQ(empty.getRenderCamera(), nullptr);

    // An adaptive camera takes its angle from the screen in every controller update.
    PxCameraController adaptive;
    adaptive.getCamera()->setAdaptiveFovFactor(1.0f);
    adaptive.update(0);
    const double r = 1024.0 / 600, b = 0.2617994;
    EXPECT_FLOAT_EQ(adaptive.getCamera()->getFOV(), float(2 * b + (-1.33333 / r) * b));
}

// --- Transition functions, called directly on a camera with a record made by a controller.

class Transitions : public Testing::Scene3D {
protected:
    // The record of a 1 s transition from `from` to `to`, at the elapsed time.
    T::CamTransParams at(float elapsed) {
        T::CamTransParams p = record;
        p.m_fElapsed = elapsed;
        return p;
    }
    void start(float h0, float h1, float d0 = 10, float d1 = 10) {
        aim(*from.getCamera(), PxVector3(0, 0, 0), h0, d0, 0.3f);
        aim(*to.getCamera(), PxVector3(0, 0, 0), h1, d1, 0.5f);
        to.setTransitionFrom(&from);
        to.setTransitionTo(&to);
        to.transition(1, T::transitionLinear, nullptr, true);
        record = to.getTransitionParams();
        record.m_fDuration = 1;
    }
    // Places the camera with the function at the elapsed time and updates it.
    PxCamera& place(T::TransitionFunction fn, float elapsed, void* data = nullptr) {
        T::CamTransParams p = at(elapsed);
        p.m_pData = data;
        fn(&camera, &p);
        camera.update(0, kAll);
        return camera;
    }

    PxCameraController from, to;
    T::CamTransParams record;
    PxCamera camera;
};

TEST_F(Transitions, TheAngleFamilyTurnsTheShorterWay) {
    struct Case {
        const char* what;
        float h0, h1;
        float turned;  // the arc the camera's heading sweeps
        bool throughZero;
    } cases[] = {
        {"0.2 to 6.1 through 0", 0.2f, 6.1f, 0.2f + kTwoPi - 6.1f, true},
        {"6.1 to 0.2 through 0", 6.1f, 0.2f, 0.2f + kTwoPi - 6.1f, true},
        {"1 to 2 directly", 1, 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.h0, c.h1);
        float previous = c.h0, turned = 0;
        bool nearZero = false;
        for (int i = 0; i <= 100; ++i) {
            const PxCamera& cam = place(T::transitionAngle, 0.0099f * i);
            const float h = headingOf(cam.getLocalPosition(), cam.getTarget());
            float step = std::fabs(h - previous);
            step = std::min(step, kTwoPi - step);
            turned += step;
            previous = h;
            nearZero = nearZero || h < 0.02f || h > kTwoPi - 0.02f;
        }
        EXPECT_NEAR(turned, c.turned * 0.99f, 0.01f);
        EXPECT_EQ(nearZero, c.throughZero);
    }
    // No split: 0.1 to 6.2 turns almost the whole circle; the halfway heading is about pi.
    start(0.1f, 6.2f);
    const PxCamera& straight = place(T::transitionAngleNoSplit, 0.5f);
    EXPECT_NEAR(headingOf(straight.getLocalPosition(), straight.getTarget()), 3.15f, 1e-3f);
    // Opposite: the smaller heading (1) becomes 2 pi - 1 before the heading moves to 2.
    start(1, 2);
    const PxCamera& opposite = place(T::transitionAngleOpposite, 0);
    EXPECT_NEAR(headingOf(opposite.getLocalPosition(), opposite.getTarget()), kTwoPi - 1, 1e-3f);

    // An end heading within 0.001 of 2 pi is taken as 0: near the end the heading is just above 0, not just
    // below 2 pi as the split would give.
    start(3, kTwoPi - 0.0005f);
    const PxCamera& late = place(T::transitionAngle, 0.99999f);
    EXPECT_LT(headingOf(late.getLocalPosition(), late.getTarget()), kPi);
    // Same headings: only the target slides, the distance and pitch stay.
    aim(*from.getCamera(), PxVector3(0, 0, 0), 1, 10);
    aim(*to.getCamera(), PxVector3(4, 0, 0), 1, 10);
    to.setTransitionFrom(&from);
    to.transition(1, T::transitionLinear, nullptr, true);
    record = to.getTransitionParams();
    const PxCamera& slid = place(T::transitionAngle, 0.5f);
    expectNear(slid.getTarget(), PxVector3(2, 0, 0));
    EXPECT_NEAR(slid.getLocalPosition().distance(slid.getTarget()), 10, 1e-4f);
    EXPECT_NEAR(headingOf(slid.getLocalPosition(), slid.getTarget()), 1, 1e-4f);
}

TEST_F(Transitions, EasingAndPositionFirst) {
    start(0, 0, 10, 20);  // from (0, 0, 10) to (0, 0, 20), both looking at the origin
    // Decelerating: 5 u / (1 + 4 u) of the way, 0.833 after half the time.
    EXPECT_NEAR(place(T::transitionDecelerate, 0.5f).getLocalPosition().z, 10 + 10 * 2.5f / 3, 1e-4f);
    EXPECT_NEAR(place(T::transitionLinear, 0.5f).getLocalPosition().z, 15, 1e-4f);
    EXPECT_NEAR(camera.getFOV(), 0.4f, 1e-6f);

    aim(*to.getCamera(), PxVector3(6, 0, 0), 0, 20, 0.5f);
    to.setTransitionFrom(&from);
    to.transition(1, T::transitionLinear, nullptr, true);
    record = to.getTransitionParams();
    PxCamera& first = place(T::transitionPositionFirst, 0.25f);
    expectNear(first.getLocalPosition(), PxVector3(3, 0, 15));
    expectNear(first.getTarget(), PxVector3(0, 0, 0));  // the start target (set when the camera was placed)
    place(T::transitionPositionFirst, 0.75f);
    expectNear(first.getLocalPosition(), PxVector3(6, 0, 20));
    expectNear(first.getTarget(), PxVector3(3, 0, 0));
}

TEST_F(Transitions, EveryFunctionStartsOnTheStartViewAndEndsOnTheTargetView) {
    // A spline whose y is its parameter: the spline styles behave as their base functions.
    PxSpline identity;
    identity.init(1, 0);
    auto* line = new PxCurveBQuadratic();
    line->p0 = {0, 0};
    line->p1 = {0.5f, 0.5f};
    line->p2 = {1, 1};
    identity.addCurve(line, 1);
    struct Case {
        const char* what;
        T::TransitionFunction fn, base;
    } cases[] = {
        {"linear", T::transitionLinear, nullptr},
        {"decelerate", T::transitionDecelerate, nullptr},
        {"spline", T::transitionSpline, T::transitionLinear},
        {"position first", T::transitionPositionFirst, nullptr},
        {"slerp", T::transitionSlerp, nullptr},
        {"decelerate slerp", T::transitionDecelerateSlerp, nullptr},
        {"spline slerp", T::transitionSplineSlerp, T::transitionSlerp},
        {"slerp no target", T::transitionSlerpNoTarget, nullptr},
        {"decelerate slerp no target", T::transitionDecelerateSlerpNoTarget, nullptr},
        {"spline slerp no target", T::transitionSplineSlerpNoTarget, T::transitionSlerpNoTarget},
        {"angle", T::transitionAngle, nullptr},
        {"decelerate angle", T::transitionDecelerateAngle, nullptr},
        {"spline angle", T::transitionSplineAngle, T::transitionAngle},
        {"angle no split", T::transitionAngleNoSplit, nullptr},
        {"decelerate angle no split", T::transitionDecelerateAngleNoSplit, nullptr},
        {"spline angle no split", T::transitionSplineAngleNoSplit, T::transitionAngleNoSplit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(0.5f, 2.0f, 10, 16);
        const PxVector3 startPosition = from.getCamera()->getWorldPosition();
        const PxVector3 endPosition = to.getCamera()->getWorldPosition();
        PxCamera& cam = place(c.fn, 0, &identity);
        expectNear(cam.getWorldPosition(), startPosition, 1e-3f);
        EXPECT_NEAR(cam.getFOV(), 0.3f, 1e-6f);
        place(c.fn, 0.99999f, &identity);
        expectNear(cam.getWorldPosition(), endPosition, 1e-3f);
        EXPECT_NEAR(cam.getFOV(), 0.5f, 1e-4f);
        PxVector3 up, at;
        cam.getWorldUpAt(up, at);
        PxVector3 wanted;
        wanted.subtract(to.getCamera()->getTarget(), endPosition);
        wanted.normalize();
        expectNear(at, wanted, 2e-3f);  // looking at the end target
        if (c.base) {
            for (float e : {0.2f, 0.5f, 0.8f}) {
                const PxVector3 eased = place(c.fn, e, &identity).getWorldPosition();
                const PxVector3 plain = place(c.base, e).getWorldPosition();
                expectNear(eased, plain, 1e-4f);
            }
        }
    }
    const T::TransitionFunction opposite[] = {T::transitionAngleOpposite, T::transitionDecelerateAngleOpposite,
                                              T::transitionSplineAngleOpposite};
    for (T::TransitionFunction fn : opposite) {
        start(0.5f, 2.0f);
        // 0.5 is mirrored to 2 pi - 0.5: the camera starts there and comes round to 2.
        EXPECT_NEAR(headingOf(place(fn, 0, &identity).getLocalPosition(), camera.getTarget()), kTwoPi - 0.5f, 1e-3f);
        EXPECT_NEAR(headingOf(place(fn, 0.99999f, &identity).getLocalPosition(), camera.getTarget()), 2, 1e-3f);
    }
}

}  // namespace
