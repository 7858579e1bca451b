// Scene nodes, the scene graph's frustum test and the camera's billboard matrix.
#include <gtest/gtest.h>

#include "engine/world/PxCamera.h"
#include "engine/world/PxGraphObject.h"
#include "engine/world/PxSceneGraph.h"

using namespace pellix;

namespace {

void expectNear(const PxVector3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

TEST(PxGraphObject, ChildWorldFrameFollowsParentRotationPositionAndScale) {
    PxSceneGraph graph;
    auto* parent = new PxGraphObject();
    auto* child = new PxGraphObject();
    graph.getRoot()->addChild(parent);
    parent->addChild(child);
    PxMatrix44 turn = PxMatrix44::IDENTITY;
    turn.setRotateY(1.5707964f);  // forward (0, 0, 1) turns to (1, 0, 0)
    parent->setLocalRotation(turn);
    parent->setLocalPosition(10, 0, 0);
    parent->setLocalScale(2, 2, 2);
    child->setLocalPosition(0, 0, 1);
    graph.update(0);

    PxMatrix44 r;
    parent->getWorldRotation(r);
    PxVector3 forward;
    r.getColumn(2, forward);
    expectNear(forward, turn(0, 2), turn(1, 2), turn(2, 2));
    PxVector3 expected;
    turn.multiply3x3(PxVector3(0, 0, 2), expected);
    expectNear(child->getWorldPosition(), 10 + expected.x, expected.y, expected.z);
    expectNear(child->getWorldScale(), 2, 2, 2);
    EXPECT_EQ(child->getRoot(), graph.getRoot());
    EXPECT_TRUE(child->isChildOf(graph.getRoot()));
}

TEST(PxGraphObject, DisabledSubtreeIsNotUpdatedAndKeepsItsMarks) {
    PxSceneGraph graph;
    auto* node = new PxGraphObject();
    auto* child = new PxGraphObject();
    graph.getRoot()->addChild(node);
    node->addChild(child);
    graph.update(0);
    node->enable(0);
    node->setLocalPosition(5, 0, 0);
    graph.update(0);
    EXPECT_FALSE(node->isEnabled());
    expectNear(child->getWorldPosition(), 0, 0, 0);
    EXPECT_TRUE(child->getDirtyFlags() & PxGraphObject::DIRTY_TRANSFORM);
    node->enable(1);
    graph.update(0);
    expectNear(child->getWorldPosition(), 5, 0, 0);
    EXPECT_EQ(child->getDirtyFlags(), 0u);
}

TEST(PxGraphObject, DetachAndReparentMendTheSiblingLinks) {
    PxGraphObject root;
    auto* a = new PxGraphObject();
    auto* b = new PxGraphObject();
    auto* c = new PxGraphObject();
    root.addChild(a);
    root.addChild(b);
    root.addChild(c);
    b->detachFromParent();
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(root.getFirstChild(), a);
    EXPECT_EQ(a->getNextSibling(), c);
    EXPECT_EQ(c->getNextSibling(), nullptr);
    b->detachFromParent();  // without a parent nothing happens
    a->addChild(c);         // moves c from root to a
    EXPECT_EQ(a->getNextSibling(), nullptr);
    EXPECT_EQ(c->getParent(), a);
    EXPECT_FALSE(root.removeChild(c));
    delete b;
}

TEST(PxSceneGraph, FrustumTestUsesTheRenderCameraAndTheWorldBox) {
    PxSceneGraph graph;
    PxCamera camera, transition;
    camera.setProjectionParams(0.5f, 1.0f, 1.0f, 100.0f);
    camera.lookAt(PxVector3(0, 0, 10), PxVector3(0, 0, 0), PxVector3(0, 1, 0));
    transition.setProjectionParams(0.5f, 1.0f, 1.0f, 100.0f);
    transition.lookAt(PxVector3(0, 0, 10), PxVector3(0, 0, 20), PxVector3(0, 1, 0));  // looking away
    PxCameraController controller(&camera);
    auto* node = new PxGraphObject();
    graph.getRoot()->addChild(node);
    PxAABB box;
    box.min.set(-1, -1, -1);
    box.max.set(1, 1, 1);
    node->setLocalAABB(box);

    EXPECT_TRUE(graph.intersectsFrustum(node));  // no camera: seen
    graph.setCamera(&controller);
    const struct {
        float x, y, z;
        bool seen;
    } cases[] = {{0, 0, 0, true}, {0, 0, 20, false}, {100, 0, 0, false}, {0, 0, -200, false}, {0, 5.2f, 0, true}};
    for (const auto& c : cases) {
        node->setLocalPosition(c.x, c.y, c.z);
        graph.update(0);
        EXPECT_EQ(graph.intersectsFrustum(node), c.seen) << c.x << " " << c.y << " " << c.z;
    }
    node->setLocalPosition(0, 0, 0);
    graph.update(0);
    controller.setTransitionCamera(&transition);
    EXPECT_EQ(controller.getRenderCamera(), &transition);
    EXPECT_FALSE(graph.intersectsFrustum(node));
}

TEST(PxCamera, BillboardMatrixIsTheTransposedViewRotation) {
    PxCamera camera;
    camera.lookAt(PxVector3(3, 4, 5), PxVector3(0, 0, 0), PxVector3(0, 1, 0));
    PxMatrix44 billboard, product;
    camera.getBillboardMatrix(billboard);
    product.setMultiply(camera.getViewMatrix(), billboard);
    // The view rotation undone: only the view's translation remains.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(product(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(billboard(3, 3), 1.0f);
    EXPECT_FLOAT_EQ(billboard(0, 3), 0.0f);
}

}  // namespace
