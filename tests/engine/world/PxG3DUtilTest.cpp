// Model loading and scene building: the model cache, linking by parent ids (children before parents, shared
// ids, self and mutual parents), node kinds and render orders, materials and textures shared through the cache,
// and static or per-node dynamic geometry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/pvr/PvrWriter.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxLight.h"
#include "engine/world/PxMaterialProperty.h"
#include "tests/engine/world/ModelScene.h"

using namespace pellix;
namespace M = Quorvane::Content::Models;

namespace {

// Gives every test a fresh root node, made after the scene's own set-up and deleted before the
// scene's tear-down, so the built tree is gone before the base class ends. The models are built
// under this root, and deleting it takes its children with it, so the tests delete no nodes
// themselves.
class Loading : public Testing::ModelScene {
protected:
    void SetUp() override {
        ModelScene::SetUp();
        root = new PxGraphObject();
    }
    void TearDown() override {
        delete root;
        ModelScene::TearDown();
    }
    // An ASSERT here leaves this helper alone, not the calling test: if encoding fails, the
    // failure is recorded, no file is written and the test goes on without its texture.
    void WritePvr(const std::string& path) {
        Quorvane::Content::Pvr::Image image;
        image.width = image.height = 4;
        // 4 x 4 pixels of 4 bytes are 64 bytes, so the image is opaque white throughout. A change
        // of size must change this count too.
        image.rgba.assign(64, 255);
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(Quorvane::Content::Pvr::WritePvr({image}, {}, bytes, error)) << error;
        Write(path, bytes);
    }
    // Copies the direct children in sibling order, so the result can be compared with the order in
    // the file. Deeper descendants are not included.
    std::vector<PxGraphObject*> Children(PxGraphObject* node) {
        std::vector<PxGraphObject*> out;
        for (PxGraphObject* c = node->getFirstChild(); c; c = c->getNextSibling()) out.push_back(c);
        return out;
    }
    PxGraphObject* root = nullptr;
};

TEST_F(Loading, ModelFilesAreCachedByNameAndRefusedFilesAreNot) {
    M::ModelFile model;
    model.Add(Object(1, 0, "only"));
    WriteModel("cached", model);
    Px3DFile* first = Load("cached");
    ASSERT_NE(first, nullptr);
    // From the cache: the file is not read again (what stands there now would not parse).
    Write("models/cached.pxs", {'P', 'x', '3', 'D'});
    EXPECT_EQ(Load("cached"), first);

    // Six bytes that do not make a model. Loading them twice shows that a refused file leaves
    // nothing behind that the second call could return.
    Write("models/broken.pxs", {'P', 'x', '3', 'D', 1, 0});
    // Taken after "cached" is in the cache and before the failing loads, so an entry left by
    // either of them would raise the count.
    const size_t cached = PxResourceManager::getInstance()->resCacheSize();
    // What the failing loads print is kept out of the test's output. The captured text is dropped
    // unread.
    testing::internal::CaptureStdout();
    EXPECT_EQ(Load("broken"), nullptr);
    EXPECT_EQ(Load("broken"), nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(PxResourceManager::getInstance()->resCacheSize(), cached);
    EXPECT_EQ(Load("absent"), nullptr);
}

TEST_F(Loading, ObjectsAreLinkedByTheirParentIdsWhateverTheirOrder) {
    M::ModelFile model;
    // The arguments are the object's id, its parent's id and its name. A parent id of 0 puts the
    // object directly under the caller's node. Id 11 asks for 10 before 10 has appeared, so
    // linking cannot rely on parents coming first.
    model.Add(Object(11, 10, "child before its parent"));
    model.Add(Object(10, 0, "parent_SORT03"));
    model.Add(Object(12, 10, "second child"));
    model.Add(Object(20, 20, "its own parent"));
    model.Add(Object(30, 31, "mutual a"));
    model.Add(Object(31, 30, "mutual b"));
    // When an id occurs twice, a child that names it goes to the first holder: 41 ends up under
    // the first 40. The second 40 is still built as a node.
    model.Add(Object(40, 0, "first of a shared id"));
    model.Add(Object(40, 0, "second of a shared id"));
    model.Add(Object(41, 40, "under the first"));
    M::Light light;
    light.object = Object(50, 10, "lamp");
    light.type = 1;
    light.color = {255, 128, 0};
    model.Add(light);
    M::Camera camera;
    camera.object = Object(60, 0, "CameraOverhead");
    camera.fov = 30;
    model.Add(camera);
    WriteModel("tree", model);
    // The build returns a single node although several end up under the root. Here that is the
    // camera, the object added last.
    PxGraphObject* last = PxG3DUtil::buildFromScene(root, Load("tree"));
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last->getName(), "CameraOverhead");

    PxGraphObject* parent = PxGraphObject::findByName(root, "parent_SORT03");
    ASSERT_NE(parent, nullptr);
    std::vector<std::string> names;
    for (PxGraphObject* c : Children(parent)) names.push_back(c->getName());
    // Siblings keep the order of the file (11, 12, 50), even though 11 stood before its parent.
    EXPECT_EQ(names, (std::vector<std::string>{"child before its parent", "second child", "lamp"}));
    // This name has no sort suffix of its own: the 3 comes from "_SORT03" in the parent's name.
    EXPECT_EQ(PxGraphObject::findByName(root, "second child")->getRenderOrder(), 3);  // the whole subtree
    EXPECT_EQ(PxGraphObject::findByName(root, "its own parent")->getParent(), root);
    // Two objects naming each other: one hangs under the other, that one under the caller's node.
    PxGraphObject* a = PxGraphObject::findByName(root, "mutual a");
    PxGraphObject* b = PxGraphObject::findByName(root, "mutual b");
    EXPECT_EQ(a->getParent(), b);
    EXPECT_EQ(b->getParent(), root);
    EXPECT_EQ(PxGraphObject::findByName(root, "under the first")->getParent(),
              PxGraphObject::findByName(root, "first of a shared id"));

    PxGraphObject* lamp = PxGraphObject::findByName(root, "lamp");
    // static_cast checks nothing at run time, so the kind is asserted first and a wrong node stops
    // the test before the cast.
    ASSERT_EQ(lamp->getObjectType(), PxGraphObject::OBJECT_TYPE_LIGHT);
    EXPECT_EQ(static_cast<PxLight*>(lamp)->getType(), 1);
    ASSERT_EQ(last->getObjectType(), PxGraphObject::OBJECT_TYPE_CAMERA);
    EXPECT_FLOAT_EQ(static_cast<PxCamera*>(last)->getAdaptiveFovFactor(), 1.0f);
    // One scene id for the whole build.
    for (PxGraphObject* c : Children(root)) EXPECT_EQ(c->getSceneId(), parent->getSceneId());
    // One full update over meshless nodes, light and camera together. Nothing is compared; it has
    // to run through.
    root->update(0, PxGraphObject::UPDATE_ALL);

    // Without scene objects nothing is built.
    M::ModelFile empty;
    M::Texture texture;
    texture.luid = 1;
    texture.path = "nothing";
    empty.Add(texture);
    // The file itself holds a record, a texture, but no object that could become a node.
    WriteModel("empty", empty);
    EXPECT_EQ(PxG3DUtil::buildFromScene(root, Load("empty")), nullptr);
    EXPECT_EQ(PxG3DUtil::buildFromScene(root, nullptr), nullptr);
}

TEST_F(Loading, MoreObjectsThanTheTableOnceHeld) {
    M::ModelFile model;
    // Object 1 has parent 0 and objects 2 to 1100 name 1 as their parent. That gives one child
    // under the root and 1100 - 1 = 1099 under that child.
    for (uint32_t i = 1; i <= 1100; ++i) model.Add(Object(i, i > 1 ? 1 : 0));
    WriteModel("large", model);
    PxGraphObject* last = PxG3DUtil::buildFromScene(root, Load("large"));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(Children(root).size(), 1u);
    EXPECT_EQ(Children(root)[0]->getSrcGUID(), 1u);
    EXPECT_EQ(Children(Children(root)[0]).size(), 1099u);
    EXPECT_EQ(last->getSrcGUID(), 1100u);
}

TEST_F(Loading, MaterialsAreSharedByChunkCullingAndTextures) {
    WritePvr("textures/wood.pvr");
    M::ModelFile model;
    M::Texture wood;
    wood.luid = 7;
    wood.path = "wood";
    model.Add(wood);
    // The last argument is the luid of the texture record above. Material 2 leaves it out and so
    // has no texture.
    model.Add(ColorMaterial(1, 255, 0, 0, 7));
    model.Add(ColorMaterial(2, 0, 255, 0));
    model.Add(BoxMesh(Object(1, 0, "a"), 1));
    model.Add(BoxMesh(Object(2, 0, "b"), 1));
    M::Mesh culled = BoxMesh(Object(3, 0, "c"), 1);
    // "c" uses material 1 like "a" and "b" and differs in culling alone, so sharing must look at
    // more than the material id.
    culled.culling = 0;
    model.Add(culled);
    model.Add(BoxMesh(Object(4, 0, "untextured"), 2));
    model.Add(BoxMesh(Object(5, 0, "without material"), 0));
    WriteModel("materials", model);
    // Static state of PxMesh, so it has to be set before the build. With it the record's "wood"
    // leads to "textures/wood", the name under which the texture is found below.
    PxMesh::setEnvTextureFolder("textures/");
    PxG3DUtil::buildFromScene(root, Load("materials"));
    auto mesh = [&](const char* name) { return static_cast<PxMesh*>(PxGraphObject::findByName(root, name)); };
    PxMaterial* shared = mesh("a")->getBaseMaterial();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(mesh("b")->getBaseMaterial(), shared);
    EXPECT_NE(mesh("c")->getBaseMaterial(), shared);
    EXPECT_EQ(mesh("without material")->getBaseMaterial(), nullptr);

    // The textured material: the colour, then the texture found in the texture folder.
    ASSERT_EQ(shared->getPassCount(), 1u);
    const PxMaterial::Pass* pass = shared->getPass(0);
    ASSERT_EQ(pass->getPropertyCount(), 2u);
    EXPECT_EQ(pass->getProperty(0)->identify_ObjectOf(), PxMaterialProperty::TYPE_COLOR);
    ASSERT_EQ(pass->getProperty(1)->identify_ObjectOf(), PxMaterialProperty::TYPE_TEXTURE);
    auto* texture = static_cast<PxTextureProperty*>(pass->getProperty(1));
    ASSERT_NE(texture->getTexture(), nullptr);
    EXPECT_EQ(texture->getTexture(), PxG2DUtil::getTextureByName("textures/wood"));
    // The other culling: the same, and the culling after the first pass's own properties.
    const PxMaterial::Pass* culledPass = mesh("c")->getBaseMaterial()->getPass(0);
    ASSERT_EQ(culledPass->getPropertyCount(), 3u);
    EXPECT_EQ(culledPass->getProperty(2)->identify_ObjectOf(), PxMaterialProperty::TYPE_POLYGON_CULLING);
    // Without a texture reference: unit 0 draws with the white default texture.
    const PxMaterial::Pass* plain = mesh("untextured")->getBaseMaterial()->getPass(0);
    ASSERT_EQ(plain->getPropertyCount(), 3u);
    EXPECT_EQ(plain->getProperty(1)->identify_ObjectOf(), PxMaterialProperty::TYPE_DISABLE_TEXTURE);
    ASSERT_EQ(plain->getProperty(2)->identify_ObjectOf(), PxMaterialProperty::TYPE_TEXTURE);
    EXPECT_EQ(static_cast<PxTextureProperty*>(plain->getProperty(2))->getTexture(),
              PxG2DUtil::getSystemDefaultTexture());

    // A second build of the same file shares the materials and the static geometry.
    PxG3DUtil::buildFromScene(root, Load("materials"));
    // Both builds hang under the same root, so each name now occurs twice there. findByName would
    // stop at the first, hence the walk over the children.
    std::vector<PxMesh*> as;
    for (PxGraphObject* c : Children(root))
        if (c->getName() && std::string(c->getName()) == "a") as.push_back(static_cast<PxMesh*>(c));
    ASSERT_EQ(as.size(), 2u);
    EXPECT_EQ(as[0]->getBaseMaterial(), as[1]->getBaseMaterial());
    EXPECT_EQ(as[0]->getMeshData(), as[1]->getMeshData());
    EXPECT_EQ(as[0]->getMeshData()->getType(), PxMeshData::TYPE_STATIC);
    // Puts the static folder back to empty, so that this test's value does not reach later ones.
    PxMesh::setEnvTextureFolder("");
}

TEST_F(Loading, DynamicChunksGiveEveryNodeItsOwnDrawnCopy) {
    M::ModelFile model;
    M::Mesh skinned = BoxMesh(Object(1, 0, "skinned"), 0);
    // This flag makes the chunk dynamic, as the isDynamicMesh checks below confirm.
    skinned.flags = 1;
    model.Add(skinned);
    WriteModel("skinned", model);
    auto* a = static_cast<PxMesh*>(PxG3DUtil::buildFromScene(root, Load("skinned")));
    auto* b = static_cast<PxMesh*>(PxG3DUtil::buildFromScene(root, Load("skinned")));
    ASSERT_TRUE(a->isDynamicMesh());
    ASSERT_TRUE(b->isDynamicMesh());
    // The two nodes have separate mesh data and vertex buffers, so one can be changed without the
    // other. The index buffer and the source geometry stay shared.
    EXPECT_NE(a->getMeshData(), b->getMeshData());
    EXPECT_NE(a->getVertexBuffer(), b->getVertexBuffer());
    EXPECT_EQ(a->getIndexBuffer(), b->getIndexBuffer());
    EXPECT_EQ(static_cast<PxDynamicMeshData*>(a->getMeshData())->getSource(),
              static_cast<PxDynamicMeshData*>(b->getMeshData())->getSource());
    // A box has 6 faces of 2 triangles, so 12 for each node and 24 for two. Shared source geometry
    // is counted once per node.
    EXPECT_EQ(PxG3DUtil::getGraphPolyCount(root), 24u);
    // A lower bound: the total must exceed the two node objects themselves, so something beyond
    // them has to be counted.
    EXPECT_GT(PxG3DUtil::getGraphMemAlloc(root), 2 * sizeof(PxMesh));
}

}  // namespace
