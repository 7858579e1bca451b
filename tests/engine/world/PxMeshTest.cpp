// Mesh data made from mesh chunks (vertex formats, bounds, shared and own buffer segments, storage that cannot be
// had) and mesh nodes drawing them: vertex attributes, lights and the light stacks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/PxBufferObject.h"
#include "engine/world/PxLight.h"
#include "engine/world/PxLightManager.h"
#include "engine/world/PxLightingState.h"
#include "engine/world/PxMeshData.h"
#include "tests/engine/world/ModelScene.h"

using namespace pellix;
namespace M = Quorvane::Content::Models;
using Strings = std::vector<std::string>;

namespace {

// Builds small mesh files, loads them back and checks the mesh data and mesh nodes made from them.
// The first fixture passes a source chunk straight to the mesh data classes; the second goes on
// through the scene builder to a drawable node under a root. Node tests change state, call update
// on the root, clear the renderer's log and then render, so the log holds just the calls of that
// one draw. The buffer allocator and the light manager are shared state, so a test that shuts one
// down or creates one puts it back before it ends.
class Meshes : public Testing::ModelScene {
protected:
    // A file of one mesh chunk of n vertices along x, with the channels asked for; the first mesh of it.
    const PxMeshSource* Chunk(const std::string& name, uint32_t n, bool normals, bool tangents, bool colors, int uvSets,
                              uint32_t flags = 0) {
        M::Mesh mesh;
        mesh.object = Object(1, 0, "mesh");
        for (uint32_t i = 0; i < n; ++i) {
            // Vertex i stands at (i, i % 2, -i): 0 is (0, 0, 0), 1 is (1, 1, -1), 2 is (2, 0, -2).
            // The bounds and the copied positions checked below follow from this pattern.
            mesh.positions.insert(mesh.positions.end(), {float(i), float(i % 2), -float(i)});
            if (normals) mesh.normals.insert(mesh.normals.end(), {0, 1, 0});
            if (tangents) mesh.tangents.insert(mesh.tangents.end(), {1, 0, 0});
            if (colors) mesh.colors.insert(mesh.colors.end(), {255, 0, 0, 255});
        }
        for (int s = 0; s < uvSets; ++s) mesh.uvSets.push_back(std::vector<float>(size_t(n) * 2, 0.5f));
        // A strip written out as separate triangles, n - 2 of them: 4 vertices give (0, 1, 2) and
        // (1, 2, 3). Testing i + 2 < n rather than i < n - 2 keeps the unsigned count from
        // wrapping when n is 1, which then gives no indices.
        for (uint32_t i = 0; i + 2 < n; ++i)
            mesh.indices.insert(mesh.indices.end(), {uint16_t(i), uint16_t(i + 1), uint16_t(i + 2)});
        mesh.flags = flags;
        M::ModelFile model;
        model.Add(mesh);
        WriteModel(name, model);
        Px3DFile* file = Load(name);
        // Null when the file does not load or holds no mesh.
        return file && file->getMeshes().size() ? file->getMeshes()[0] : nullptr;
    }
};

// Each channel adds a flag bit and its bytes: position 12 with no bit, normal 0x01 and 12, tangent
// 0x02 and 12, colour 0x04 and 4, first UV set 0x08 and 8, second 0x10 and 8. The first row is
// thus 0x01 + 0x04 + 0x08 + 0x10 = 0x1D, with a stride of 12 + 12 + 4 + 8 + 8 = 44. Without the
// capability the tangents drop out of both: 0x0B becomes 0x09, and 44 becomes 32.
TEST_F(Meshes, VertexFormatsFollowTheChannelsAndTheTangentCapability) {
    struct Case {
        const char* what;
        bool normals, tangents, colors;
        int uvSets;
        bool tangentCapability;
        uint32_t flags, stride;
    } cases[] = {
        {"normals, colours and two UV sets", true, false, true, 2, true, 0x1D, 44},
        {"tangents with the capability", true, true, false, 1, true, 0x0B, 44},
        {"tangents without it", true, true, false, 1, false, 0x09, 32},
        {"one UV set never gives the second", false, false, false, 1, true, 0x08, 20},
        {"positions alone", false, false, false, 0, true, 0x00, 12},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        renderer->SetCapability(PxRendererDefs::SupportsVertexTangents, c.tangentCapability);
        const PxMeshSource* chunk = Chunk("format" + std::to_string(n++), 4, c.normals, c.tangents, c.colors, c.uvSets);
        ASSERT_NE(chunk, nullptr);
        PxSmartPointer<PxMeshData> data(new PxStaticMeshData(*chunk));
        EXPECT_TRUE(data->isValid());
        EXPECT_EQ(data->getFlags(), c.flags);
        EXPECT_EQ(data->getStride(), c.stride);
        EXPECT_EQ(data->getVertCount(), 4u);
        EXPECT_EQ(data->getPolyCount(), 2u);
        EXPECT_EQ(data->getType(), PxMeshData::TYPE_STATIC);
        // The interleaved copy: the second vertex's position at one stride.
        const unsigned char* mirror = data->getVertexBuffer()->getBufferObject()->getMirror();
        ASSERT_NE(mirror, nullptr);
        float p[3];
        // The mesh has a segment of a buffer object that others may share, so its own offset comes
        // before the stride.
        std::memcpy(p, mirror + data->getVertexBuffer()->getOffset() + c.stride, 12);
        EXPECT_EQ(p[0], 1);
        EXPECT_EQ(p[2], -1);
    }
    // Keeps the rest of the test independent of which row ran last.
    renderer->SetCapability(PxRendererDefs::SupportsVertexTangents, true);

    // A single vertex at the origin: box and sphere shrink to a point, with no triangle at all.
    const PxMeshSource* one = Chunk("one", 1, false, false, false, 0);
    PxSmartPointer<PxMeshData> point(new PxStaticMeshData(*one));
    EXPECT_EQ(point->getAABB().getMin().x, 0);
    EXPECT_EQ(point->getAABB().getHalfSize().x, 0);
    EXPECT_EQ(point->getAABB().getHalfSize().y, 0);
    EXPECT_EQ(point->getBoundingSphere().getRadius(), 0);
    const PxMeshSource* line = Chunk("line", 3, false, false, false, 0);
    PxSmartPointer<PxMeshData> three(new PxStaticMeshData(*line));
    EXPECT_FLOAT_EQ(three->getAABB().getCenter().x, 1);
    EXPECT_FLOAT_EQ(three->getAABB().getHalfSize().z, 1);
    // The box runs from (0, 0, -2) to (2, 1, 0), so its half-size is (1, 0.5, 1) and the sphere
    // reaches its corners: sqrt(2.25) = 1.5.
    EXPECT_NEAR(three->getBoundingSphere().getRadius(), std::sqrt(1 + 0.25f + 1), 1e-5f);
}

TEST_F(Meshes, DynamicCopiesShareTheBindPosesIndicesAndOwnTheirVertices) {
    const PxMeshSource* chunk = Chunk("skinned", 6, true, false, false, 1, 1);
    PxSmartPointer<PxMeshVertexData> pose(new PxMeshVertexData(*chunk));
    EXPECT_EQ(pose->getType(), PxMeshData::TYPE_VERTEX);
    // The pose keeps its vertices as source data only; the buffer segments that get drawn belong
    // to the copies.
    EXPECT_EQ(pose->getVertexBuffer(), nullptr);
    ASSERT_NE(pose->getIndexBuffer(), nullptr);
    auto* a = new PxDynamicMeshData(pose);
    PxSmartPointer<PxMeshData> b(new PxDynamicMeshData(pose));
    PxSmartPointer<PxMeshData> holdA(a);
    // One reference from the pointer here and one from each of the two copies.
    EXPECT_EQ(pose->getRefCount(), 3);
    EXPECT_NE(a->getVertexBuffer(), b->getVertexBuffer());
    EXPECT_EQ(a->getIndexBuffer(), pose->getIndexBuffer());
    EXPECT_EQ(b->getIndexBuffer(), pose->getIndexBuffer());
    EXPECT_EQ(a->getType(), PxMeshData::TYPE_DYNAMIC);
    EXPECT_EQ(a->getStride(), pose->getStride());
    // The drawn copy starts as the bind pose.
    const unsigned char* mirror = a->getVertexBuffer()->getBufferObject()->getMirror();
    EXPECT_EQ(std::memcmp(mirror + a->getVertexBuffer()->getOffset(), pose->lockSrcData(), 6 * pose->getStride()), 0);
    // This was the only reference to the first copy, so the raw pointer a must not be used from
    // here on.
    holdA = nullptr;  // one copy gone: the other's indices stay
    EXPECT_EQ(pose->getRefCount(), 2);
    EXPECT_EQ(b->getIndexBuffer()->getSize(), pose->getIndexBuffer()->getSize());
}

TEST_F(Meshes, StorageThatCannotBeHadLeavesTheMeshWithoutData) {
    // The chunk is loaded while the allocator still stands, so only the mesh data meets its
    // absence.
    const PxMeshSource* chunk = Chunk("nobuffers", 4, true, false, false, 1);
    PxBufferAllocator::shutdown();
    testing::internal::CaptureStdout();
    PxSmartPointer<PxMeshData> data(new PxStaticMeshData(*chunk));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(data->isValid());
    EXPECT_EQ(data->getVertexBuffer(), nullptr);
    EXPECT_EQ(out.rfind("ERROR:  ", 0), 0u) << out;
    // The first line break is also the last character, so exactly one line was printed. Empty
    // output would pass this check, but not the one before it.
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
    data = nullptr;
    // The allocator is shared by the whole program and has to stand again for what runs after
    // this.
    InitBuffers(64 * 1024);
}

class MeshNodes : public Testing::ModelScene {
protected:
    // A node of a box mesh of its own file, with the vertex channels asked for, under the root.
    PxMesh* BoxNode(const std::string& name, bool uv, bool colors = false) {
        M::Mesh mesh = BoxMesh(Object(1, 0, name.c_str()), 1);
        if (!uv) mesh.uvSets.clear();
        // Four bytes per vertex, all of them 200, alpha included.
        if (colors) mesh.colors.assign(size_t(mesh.vertexCount()) * 4, 200);
        M::ModelFile model;
        model.Add(ColorMaterial(1, 255, 255, 255));
        model.Add(mesh);
        WriteModel(name, model);
        Px3DFile* file = Load(name);
        EXPECT_NE(file, nullptr);
        auto* node = static_cast<PxMesh*>(PxG3DUtil::buildFromScene(root, file));
        // The static_cast checks nothing at run time; the object type confirms that the node
        // really is a mesh.
        EXPECT_EQ(node->getObjectType(), PxGraphObject::OBJECT_TYPE_MESH);
        return node;
    }
    void SetUp() override {
        ModelScene::SetUp();
        root = new PxGraphObject();
        root->getLocalLightingState(1)->setDefaults();
    }
    // The nodes give their geometry back before the buffers go.
    void TearDown() override {
        delete root;
        ModelScene::TearDown();
    }
    // Made anew for each test and owned by the fixture. Nodes added below it are deleted with it,
    // so the tests never delete them themselves.
    PxGraphObject* root = nullptr;
};

TEST_F(MeshNodes, DrawSetsTheAttributesOfTheVertexFlags) {
    PxMesh* mesh = BoxNode("box", true);
    EXPECT_TRUE(mesh->isRenderable());
    // Normals (0x01) and one UV set (0x08).
    EXPECT_EQ(mesh->getVertexFlags(), 0x09u);
    EXPECT_EQ(mesh->getPolyCount(), 12u);
    mesh->setLocalPosition(1, 0, 0);
    // Brings the world matrix up to date with the new position before the draw reads it.
    root->update(0, PxGraphObject::UPDATE_ALL);
    renderer->log.clear();
    mesh->render();
    // Slots 0, 1 and 4 carry position, normal and UV. The other five are switched off explicitly,
    // so an array left on by an earlier mesh is not read. 12 triangles make 36 indices.
    EXPECT_EQ(
        renderer->Only({"enableVertexAttribArray", "disableVertexAttribArray", "drawElements", "multMatrix"}),
        (Strings{"multMatrix", "enableVertexAttribArray 0", "enableVertexAttribArray 1", "disableVertexAttribArray 2",
                 "disableVertexAttribArray 3", "enableVertexAttribArray 4", "disableVertexAttribArray 5",
                 "disableVertexAttribArray 6", "disableVertexAttribArray 7", "drawElements 4 36"}));
    EXPECT_EQ(renderer->attribOffsets[1] - renderer->attribOffsets[0], 12u);
    // The UVs lie behind the position and the normal, 12 bytes each.
    EXPECT_EQ(renderer->attribOffsets[4] - renderer->attribOffsets[0], 24u);
    EXPECT_EQ(renderer->Only({"setVertexAttribPointer 0"}), (Strings{"setVertexAttribPointer 0 3 8 32"}));

    // At the origin the world matrix is the identity and is not multiplied in; colours are normalised bytes.
    PxMesh* colored = BoxNode("colored", false, true);
    root->update(0, PxGraphObject::UPDATE_ALL);
    renderer->log.clear();
    colored->render();
    EXPECT_TRUE(renderer->Only({"multMatrix"}).empty());
    // Four components per colour; the stride is 12 + 12 + 4 = 28, as this box has no UVs.
    EXPECT_EQ(renderer->Only({"setVertexAttribPointer 3"}), (Strings{"setVertexAttribPointer 3 4 3 28"}));

    char longName[301];
    std::memset(longName, 'a', 300);
    longName[300] = 0;
    PxMesh::setEnvTextureFolder(longName);
    // Of 300 characters 255 are kept.
    EXPECT_EQ(std::strlen(PxMesh::getEnvTextureFolder()), 255u);
    // The folder is static, so the long name would otherwise outlive this test.
    PxMesh::setEnvTextureFolder("");
}

TEST_F(MeshNodes, LightsAreLoadedIntoTheRenderersSlotsWhenLit) {
    PxMesh* mesh = BoxNode("lit", true);
    PxLight lights[10];
    PxLight* list[10];
    for (int i = 0; i < 10; ++i) list[i] = &lights[i];
    // Ten lights are offered, but a mesh holds eight at most; the last two are ignored.
    mesh->setLights(list, 10);
    EXPECT_EQ(mesh->getLightCount(), 8);
    EXPECT_EQ(mesh->getLight(7), &lights[7]);
    mesh->setLights(list, 3);
    EXPECT_EQ(mesh->getLightCount(), 3);
    // A shorter list also clears the entries left from the longer one.
    for (int i = 3; i < 8; ++i) EXPECT_EQ(mesh->getLight(i), nullptr);

    // The first light disabled, the second set up in slot 0, the others switched off.
    lights[0].enable(0);
    mesh->setLights(list, 2);
    root->update(0, PxGraphObject::UPDATE_ALL);
    renderer->log.clear();
    mesh->render();
    const std::initializer_list<const char*> lighting = {"enableLight", "disableLight", "applyLightingState",
                                                         "enableCap 8", "disableCap 8"};
    // A disabled light uses up no slot, so lights[1] moves down to slot 0. Four renderer slots are
    // set in all, though a mesh can hold eight lights.
    EXPECT_EQ(renderer->Only(lighting), (Strings{"applyLightingState 1 1", "enableCap 8", "enableLight 0",
                                                 "disableLight 1", "disableLight 2", "disableLight 3"}));

    // A node with lighting off draws unlit whatever lights it holds.
    mesh->getLocalLightingState(1)->setLightingEnable(0, 1);
    root->update(0, PxGraphObject::UPDATE_ALL);
    renderer->log.clear();
    mesh->render();
    // With lighting off the light slots are not touched at all.
    EXPECT_EQ(renderer->Only(lighting), (Strings{"applyLightingState 0 1", "disableCap 8"}));

    // The light manager hands a stack to every mesh of a subtree.
    PxLightManager* manager = PxLightManager::createInstance(4);
    auto* group = new PxGraphObject();
    root->addChild(group);
    group->addChild(new PxLight());
    group->addChild(new PxLight());
    manager->setupLightStack(group, 2);
    manager->applyLights(root, true, 2);
    // The stack replaces the two lights the mesh was given by hand.
    EXPECT_EQ(mesh->getLightCount(), 2);
    EXPECT_EQ(mesh->getLight(0), group->getFirstChild());
    // The manager is a single shared instance, so it must not stay behind for other tests.
    PxLightManager::destroyInstance();
}

}  // namespace
