// The scene graph: culling against the render camera's outward planes (and against a glm-built frustum on random
// boxes), the render lists and their orders, skinning under one lock per buffer object, drawing, reset, the
// camera switch and picking.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/render/PxBufferObject.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxCameraController.h"
#include "engine/world/PxGraphObject.h"
#include "engine/world/PxLightingState.h"
#include "engine/world/PxMaterialProperty.h"
#include "engine/world/PxSceneGraph.h"
#include "tests/engine/world/ModelScene.h"

#if QV_HAVE_GLM
#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#endif

using namespace pellix;
namespace M = Quorvane::Content::Models;

namespace {

constexpr uint32_t kAll = PxGraphObject::UPDATE_ALL;

// A node that draws (for the lists), with a box of half-size 0.5 about its position and the sphere around it.
class Drawable : public PxGraphObject {
public:
    explicit Drawable(const char* name = nullptr, bool transparent = false) {
        m_uiNodeFlags |= FLAG_RENDERABLE;
        setLocalAABB(PxAABB(PxVector3(-0.5f, -0.5f, -0.5f), PxVector3(0.5f, 0.5f, 0.5f)));
        setLocalBoundingSphere(PxBoundingSphere(PxVector3(0, 0, 0), 0.8661f));
        if (name) setName(name);
        if (transparent) {
            auto* m = new PxMaterial(PxMaterial::MERGE_ADD_PASSES);
            auto* pass = new PxMaterial::Pass();
            pass->addProperty(
                new PxAlphaBlendProperty(PxRendererDefs::BlendSrcAlpha, PxRendererDefs::BlendOneMinusSrcAlpha));
            m->addPass(pass);
            setBaseMaterial(m);
        }
    }
};

class SceneGraph : public Testing::ModelScene {
protected:
    void SetUp() override {
        ModelScene::SetUp();
        graph.init();
        // At the origin looking along +z: the camera's frame is the identity, so the near plane lies exactly at
        // z = 2 with the normal (0, 0, -1).
        controller.getCamera()->setTarget(0, 0, 1);
        controller.getCamera()->update(0, kAll);
    }
    void TearDown() override {
        graph.reset();
        ModelScene::TearDown();
    }
    std::vector<std::string> Names(bool transparent) {
        std::vector<std::string> out;
        const int32_t n = transparent ? graph.getTransparentCount() : graph.getOpaqueCount();
        for (int32_t i = 0; i < n; ++i) {
            const PxGraphObject* node = transparent ? graph.getTransparent(i) : graph.getOpaque(i);
            out.push_back(node->getName() ? node->getName() : "?");
        }
        return out;
    }
    Drawable* Add(const char* name, float x, float y, float z, PxGraphObject* parent = nullptr,
                  bool transparent = false) {
        auto* node = new Drawable(name, transparent);
        node->setLocalPosition(x, y, z);
        (parent ? parent : graph.getRoot())->addChild(node);
        return node;
    }
    void Frame() {
        graph.update(0);
        graph.doCullingAndSorting(nullptr);
    }

    PxSceneGraph graph;
    PxCameraController controller;
};

TEST_F(SceneGraph, NothingHappensBeforeACameraIsSet) {
    Add("a", 0, 0, 10);
    graph.update(0);
    renderer->log.clear();
    graph.doCullingAndSorting(nullptr);
    graph.doSkinning();
    graph.doRender();
    EXPECT_EQ(graph.getOpaqueCount(), 0);
    EXPECT_TRUE(renderer->log.empty());
    graph.setCamera(nullptr);  // ignored
    EXPECT_EQ(graph.getCamera(), nullptr);
    EXPECT_TRUE(graph.intersectsFrustum(graph.getRoot()->getFirstChild()));
}

TEST_F(SceneGraph, CullingListsWhatIsInViewBelowEnabledGroups) {
    graph.setCamera(&controller);
    auto* group = new PxGraphObject();  // not renderable: never listed itself
    group->setName("group");
    graph.getRoot()->addChild(group);
    Add("in a group", 0, 0, 10, group);
    auto* hidden = new PxGraphObject();
    graph.getRoot()->addChild(hidden);
    Add("under a disabled group", 0, 0, 10, hidden);
    hidden->enable(0);
    Add("behind", 0, 0, -10);
    Add("touching the near plane from outside", 0, 0, 1.5f);
    Add("just outside the near plane", 0, 0, 1.4f);
    Add("beyond the far plane", 0, 0, 2100);
    Add("far to the side", 1000, 0, 10);
    Add("straddling the near plane", 0, 0, 2);
    Frame();
    std::vector<std::string> seen = Names(false);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"in a group", "straddling the near plane",
                                              "touching the near plane from outside"}));
    EXPECT_EQ(graph.getSkinnedCount(), 0);
}

TEST_F(SceneGraph, RenderOrdersAndDepthsOrderTheLists) {
    graph.setCamera(&controller);
    Add("order 1", 0, 0, 10)->setRenderOrder(1, 0);
    Add("order -1", 0, 0, 20)->setRenderOrder(-1, 0);
    Add("order 0", 0, 0, 30);
    Add("near, order 0", 0, 0, 5, nullptr, true);
    Add("far, order 0", 0, 0, 50, nullptr, true);
    Add("nearest, order -1", 0, 0, 4, nullptr, true)->setRenderOrder(-1, 0);
    Frame();
    EXPECT_EQ(Names(false), (std::vector<std::string>{"order -1", "order 0", "order 1"}));
    EXPECT_EQ(Names(true), (std::vector<std::string>{"nearest, order -1", "far, order 0", "near, order 0"}));
    // Not clamped: the eye inside a box's extent on an axis still counts that axis.
    EXPECT_FLOAT_EQ(graph.getTransparent(1)->getObjectEyeDistanceSq(), 0.25f + 0.25f + 49.5f * 49.5f);

    // One transparent node: no distance is worked out.
    graph.reset();
    Drawable* lone = Add("lone", 0, 0, 7, nullptr, true);
    lone->setObjectEyeDistanceSq(-1);
    Frame();
    ASSERT_EQ(graph.getTransparentCount(), 1);
    EXPECT_EQ(lone->getObjectEyeDistanceSq(), -1);
}

TEST_F(SceneGraph, ResetLeavesTheLitRootAndSwitchingCamerasBlends) {
    graph.setCamera(&controller);
    for (int i = 0; i < 3; ++i) {
        auto* model = new PxGraphObject();
        model->setLocalPosition(0, 0, 10);
        model->addChild(new Drawable("part"));
        graph.getRoot()->addChild(model);
    }
    Frame();
    EXPECT_EQ(graph.getOpaqueCount(), 3);
    PxGraphObject* root = graph.getRoot();
    graph.reset();
    EXPECT_EQ(graph.getRoot(), root);
    EXPECT_EQ(root->getFirstChild(), nullptr);
    EXPECT_EQ(graph.getOpaqueCount(), 0);  // the lists pointed into the deleted nodes
    ASSERT_NE(root->getLocalLightingState(0), nullptr);
    EXPECT_EQ(root->getLightingState()->getLightingEnable(), 1);
    EXPECT_EQ(root->getLightingState()->getPriority(0), 1u);

    // A switch with a blend starts the new controller's transition from the old one's view.
    PxCameraController next;
    next.getCamera()->setLocalPosition(0, 10, 0);
    next.getCamera()->setTarget(0, 0, 0);
    next.getCamera()->update(0, kAll);
    graph.setCamera(&next, true, 0.5f, PxCameraTransition::transitionLinear, nullptr);
    EXPECT_EQ(graph.getCamera(), &next);
    EXPECT_TRUE(next.isAnimating());
    EXPECT_EQ(next.getRenderCamera(), next.getTransitionCamera());
    graph.setCamera(&controller);  // without a blend: at once
    EXPECT_FALSE(controller.isAnimating());
}

TEST_F(SceneGraph, ListsGrowPastTheirUsualRoom) {
    graph.setCamera(&controller);
    for (int i = 0; i < 5000; ++i) Add(nullptr, float(i % 7) - 3, float(i % 5) - 2, 20 + float(i % 11));
    for (int i = 0; i < 600; ++i) Add(nullptr, 0, 0, 20, nullptr, true);
    Frame();
    EXPECT_EQ(graph.getOpaqueCount(), 5000);
    EXPECT_EQ(graph.getTransparentCount(), 600);
}

TEST_F(SceneGraph, PickingFindsTheNearestAndFarthestBoxOnTheRay) {
    graph.setCamera(&controller);
    Add("near", 0, 0, 10);
    Add("far", 0, 0, 20);
    auto* group = new PxGraphObject();
    graph.getRoot()->addChild(group);
    Add("grouped", 0, 0, 15, group);
    Frame();
    auto name = [](const PxGraphObject* node) { return std::string(node ? node->getName() : "none"); };
    PxVector3 origin(0, 0, 0), direction(0, 0, 1);
    EXPECT_EQ(name(graph.findFirstIntersection(origin, direction, nullptr)), "near");
    EXPECT_EQ(name(graph.findLastIntersection(origin, direction, nullptr)), "far");
    EXPECT_EQ(name(graph.findFirstIntersection(origin, direction, group)), "grouped");
    EXPECT_EQ(graph.findFirstIntersection(origin, PxVector3(0, 1, 0), nullptr), nullptr);
    // The screen's middle (1024 x 600, as the landscape screen is seen) looks straight ahead.
    EXPECT_EQ(name(graph.getObjectAt(511, 299, nullptr)), "near");
    EXPECT_EQ(graph.getObjectNameAt(511, 299, nullptr), nullptr);  // a plain node, not a mesh
}

// Meshes from a model file: their programs, buffers and the skinning pass.
class SceneMeshes : public SceneGraph {
protected:
    // A mesh of a box under the root, from a file of its own (dynamic when asked), lit or not.
    PxMesh* AddMesh(const std::string& name, float z, bool dynamic, bool lit = true) {
        M::ModelFile model;
        M::Mesh mesh = BoxMesh(Object(1, 0, name.c_str(), 0), 1);
        mesh.flags = dynamic ? 1 : 0;
        model.Add(ColorMaterial(1, 200, 100, 50));
        model.Add(mesh);
        WriteModel(name, model);
        auto* node = static_cast<PxMesh*>(PxG3DUtil::buildFromScene(graph.getRoot(), Load(name)));
        node->setLocalPosition(0, 0, z);
        if (!lit) node->getLocalLightingState(1)->setLightingEnable(0, 1);
        return node;
    }
};

// The renderer's program follows the state: lit and unlit meshes draw with two programs.
TEST_F(SceneMeshes, OpaqueMeshesOfOneOrderAreDrawnByAscendingProgram) {
    graph.setCamera(&controller);
    AddMesh("lit", 10, false);
    AddMesh("unlit", 12, false, false);
    AddMesh("lit too", 14, false);
    Frame();
    graph.doRender();  // records each node's program
    Frame();
    ASSERT_EQ(graph.getOpaqueCount(), 3);
    ASSERT_NE(graph.getOpaque(0)->getProgram(), graph.getOpaque(2)->getProgram());
    for (int32_t i = 1; i < 3; ++i)
        EXPECT_LE(reinterpret_cast<uintptr_t>(graph.getOpaque(i - 1)->getProgram()),
                  reinterpret_cast<uintptr_t>(graph.getOpaque(i)->getProgram()));
    // The two lit meshes share a program and sit together, whatever their buffers.
    EXPECT_NE(std::string(graph.getOpaque(1)->getName()), "unlit");
    EXPECT_GT(renderer->Calls("drawElements 4 36").size(), 0u);
}

TEST_F(SceneMeshes, SkinningLocksEachDynamicBufferObjectOnce) {
    // Two meshes fit in one dynamic buffer (24 vertices of 32 bytes each): the third starts a second buffer.
    InitBuffers(24 * 32 * 2 + 64);
    graph.setCamera(&controller);
    PxMesh* a1 = AddMesh("a1", 10, true);
    PxMesh* a2 = AddMesh("a2", 11, true);
    PxMesh* b1 = AddMesh("b1", 12, true);
    ASSERT_EQ(a1->getVertexBuffer()->getBufferObject(), a2->getVertexBuffer()->getBufferObject());
    ASSERT_NE(a1->getVertexBuffer()->getBufferObject(), b1->getVertexBuffer()->getBufferObject());
    // In the tree the buffers alternate: a1, b1, a2.
    graph.getRoot()->addChild(b1);
    graph.getRoot()->addChild(a2);
    AddMesh("static", 13, false);
    Frame();
    ASSERT_EQ(graph.getSkinnedCount(), 3);
    EXPECT_EQ(graph.getOpaqueCount(), 4);
    gl.Clear();
    graph.doSkinning();
    // Each buffer object is uploaded once, only the span its skinned meshes cover (a1 and a2 together, b1
    // alone), never whole: the rest of a 1600-byte buffer is not sent again.
    std::vector<std::string> uploads;
    for (const std::string& call : gl.Calls("glBuffer"))
        if (call.find("GL_ARRAY_BUFFER") != std::string::npos) uploads.push_back(call);
    EXPECT_EQ(uploads, (std::vector<std::string>{"glBufferSubData(GL_ARRAY_BUFFER, 0, 1536, &)",
                                                 "glBufferSubData(GL_ARRAY_BUFFER, 0, 768, &)"}));
    EXPECT_EQ(PxMesh::getSkinnedVertCount(), 0);  // no skinner: copies of the bind pose only
}

#if QV_HAVE_GLM

// 10,000 random boxes culled against the render camera, and against the frustum of glm's projection and view
// (the planes of the clip-space cube taken back through them, in double precision): the same verdicts. Boxes
// within 1e-3 of the deciding plane are left to rounding and not compared.
TEST_F(SceneGraph, CullingOfRandomBoxesAgreesWithAGlmFrustum) {
    std::mt19937 rng(5301);
    std::uniform_real_distribution<float> unit(-1, 1), extent(0.1f, 4);
    PxCamera& camera = *controller.getCamera();
    camera.setProjectionParams(0.5f, 1.5f, 80);
    camera.setLocalPosition(3, 4, -5);
    camera.setTarget(0, 0, 10);
    camera.update(0, kAll);
    graph.setCamera(&controller);
    const double nh = 1.5 * std::tan(0.5), nw = nh * camera.getAspect();
    const glm::dmat4 clip = glm::frustum(-nw, nw, -nh, nh, 1.5, 80.0) *
                            glm::lookAt(glm::dvec3(3, 4, -5), glm::dvec3(0, 0, 10), glm::dvec3(0, 1, 0));
    // Inward planes row 3 +- row i of the clip matrix, as (a, b, c, d) with a unit normal.
    std::vector<glm::dvec4> planes;
    for (int i = 0; i < 3; ++i)
        for (double s : {1.0, -1.0}) {
            glm::dvec4 p;
            for (int c = 0; c < 4; ++c) p[c] = clip[c][3] + s * clip[c][i];
            planes.push_back(p / glm::length(glm::dvec3(p)));
        }
    int mismatches = 0, inView = 0, compared = 0;
    auto* node = Add("box", 0, 0, 0);
    for (int n = 0; n < 10000; ++n) {
        const PxVector3 c(30 * unit(rng), 30 * unit(rng), 40 + 45 * unit(rng));
        const PxVector3 e(extent(rng), extent(rng), extent(rng));
        node->setLocalPosition(0, 0, 0);
        node->setLocalAABB(PxAABB(PxVector3(-e.x, -e.y, -e.z), PxVector3(e.x, e.y, e.z)));
        node->setLocalPosition(c);
        graph.update(0);
        bool outside = false, close = false;
        for (const glm::dvec4& p : planes) {
            // Inward normals: outside when even the farthest corner along the normal is behind the plane.
            const double d = p.x * c.x + p.y * c.y + p.z * c.z + p.w;
            const double reach = std::fabs(p.x) * e.x + std::fabs(p.y) * e.y + std::fabs(p.z) * e.z;
            if (std::fabs(d + reach) < 1e-3) close = true;
            if (d + reach < 0) outside = true;
        }
        if (close) continue;
        ++compared;
        inView += !outside;
        if (graph.intersectsFrustum(node) == outside && ++mismatches <= 5)
            ADD_FAILURE() << "box " << n << " at " << c.x << " " << c.y << " " << c.z;
    }
    std::printf("%d boxes compared, %d in view, %d mismatches\n", compared, inView, mismatches);
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(inView, compared / 10);
    EXPECT_GT(compared, 9900);
}

#endif

}  // namespace
