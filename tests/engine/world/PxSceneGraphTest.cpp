// The scene graph's frustum test against the render camera's outward planes.
#include <gtest/gtest.h>

#include "engine/world/PxCamera.h"
#include "engine/world/PxCameraController.h"
#include "engine/world/PxGraphObject.h"
#include "engine/world/PxSceneGraph.h"
#include "tests/engine/world/Recording3D.h"

using namespace pellix;

namespace {

class SceneGraph : public Testing::Scene3D {};

TEST_F(SceneGraph, FrustumTestUsesTheRenderCameraAndTheWorldBox) {
    PxSceneGraph graph;
    // At the origin looking along +z: the camera's frame is the identity, so the near plane lies exactly at
    // z = 2 with the normal (0, 0, -1).
    PxCamera camera, away;
    camera.setTarget(0, 0, 1);
    camera.update(0, PxGraphObject::UPDATE_ALL);
    away.setTarget(0, 0, -1);
    away.update(0, PxGraphObject::UPDATE_ALL);
    PxCameraController controller(&camera);
    auto* node = new PxGraphObject();
    graph.getRoot()->addChild(node);
    node->setLocalAABB(PxAABB(PxVector3(-0.5f, -0.5f, -0.5f), PxVector3(0.5f, 0.5f, 0.5f)));

    EXPECT_TRUE(graph.intersectsFrustum(node));  // no camera: seen
    graph.setCamera(&controller);
    const struct {
        const char* what;
        float x, y, z;
        bool seen;
    } cases[] = {
        {"ahead", 0, 0, 10, true},
        {"behind", 0, 0, -10, false},
        {"touching the near plane from outside", 0, 0, 1.5f, true},
        {"just outside the near plane", 0, 0, 1.4f, false},
        {"straddling the near plane", 0, 0, 2, true},
        {"beyond the far plane", 0, 0, 2100, false},
        {"far to the side", 1000, 0, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        node->setLocalPosition(c.x, c.y, c.z);
        graph.update(0);
        EXPECT_EQ(graph.intersectsFrustum(node), c.seen);
    }
    // While a transition runs the transition camera decides: here it still shows the view looking away.
    node->setLocalPosition(0, 0, 10);
    graph.update(0);
    PxCameraController awayController(&away);
    controller.setTransitionFrom(&awayController);
    controller.setTransitionTo(&controller);
    controller.transition(1, PxCameraTransition::transitionLinear, nullptr, false);
    EXPECT_EQ(controller.getRenderCamera(), controller.getTransitionCamera());
    EXPECT_FALSE(graph.intersectsFrustum(node));
}

}  // namespace
