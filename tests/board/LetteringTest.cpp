// The board's language pictures swapped in place: each node drawing an old picture gets a copy of its material
// with the new one, while the model loader's shared material, and the nodes that draw other pictures, keep theirs.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board/BoardManager.h"
#include "content/pvr/PvrWriter.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/world/PxMaterial.h"
#include "engine/world/PxMaterialProperty.h"
#include "tests/engine/world/ModelScene.h"

using namespace pellix;
namespace M = Quorvane::Content::Models;

namespace {

// Fixture that writes pictures and a model to the scene's files, then reads back from the built
// nodes which textures they draw. The root starts null; the test creates it and deletes it itself.
class Lettering : public Testing::ModelScene {
protected:
    void WritePvr(const std::string& path) {
        Quorvane::Content::Pvr::Image image;
        image.width = image.height = 4;
        // Four by four pixels at four bytes each is 64, so the fill matches the size set above. A
        // different size needs a different count here.
        image.rgba.assign(64, 200);
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(Quorvane::Content::Pvr::WritePvr({image}, {}, bytes, error)) << error;
        Write(path, bytes);
    }
    // The textures a node's own material draws, pass by pass.
    static std::vector<PxTexture*> TexturesOf(PxGraphObject* node) {
        // A null node, or a node without a material, gives an empty list, so a name that is not
        // found shows up as a failed comparison. The cast below relies on the type check before
        // it.
        std::vector<PxTexture*> out;
        PxMaterial* m = node ? node->getBaseMaterial() : nullptr;
        for (uint32_t p = 0; m && p < m->getPassCount(); ++p)
            for (size_t k = 0; k < m->getPass(p)->getPropertyCount(); ++k)
                if (m->getPass(p)->getProperty(k)->identify_ObjectOf() == PxMaterialProperty::TYPE_TEXTURE)
                    out.push_back(static_cast<PxTextureProperty*>(m->getPass(p)->getProperty(k))->getTexture());
        return out;
    }
    PxGraphObject* root = nullptr;
};

TEST_F(Lettering, SwappedPicturesGoToCopiesAndTheSharedMaterialsKeepTheirs) {
    for (const char* locale : {"enUS", "frFR"})
        for (const char* name : {"board", "deed"}) WritePvr(std::string("boards/") + locale + "/" + name + ".pvr");
    WritePvr("boards/wood.pvr");
    M::ModelFile model;
    M::Texture board, deed;
    // The materials refer to textures by luid: materials 1 and 2 end with texture 1 and 2, while
    // material 3 names none and so has no picture to swap.
    board.luid = 1, board.path = "board";
    deed.luid = 2, deed.path = "deed";
    model.Add(board);
    model.Add(deed);
    model.Add(ColorMaterial(1, 255, 255, 255, 1));
    model.Add(ColorMaterial(2, 255, 255, 255, 2));
    model.Add(ColorMaterial(3, 10, 10, 10));
    model.Add(BoxMesh(Object(1, 0, "board"), 1));
    model.Add(BoxMesh(Object(2, 0, "twin"), 1));  // shares the board's material
    model.Add(BoxMesh(Object(3, 2, "deed"), 2));  // below the twin
    model.Add(BoxMesh(Object(4, 0, "plain"), 3));
    WriteModel("board", model);
    // Must be set before the build. The model names its pictures without a folder, so "board"
    // becomes boards/enUS/board here.
    PxMesh::setEnvTextureFolder("boards/enUS/");
    root = new PxGraphObject();
    PxG3DUtil::buildFromScene(root, Load("board"));
    auto node = [&](const char* name) { return PxGraphObject::findByName(root, name); };
    PxTexture* enBoard = PxG2DUtil::getTextureByName("boards/enUS/board");
    PxTexture* enDeed = PxG2DUtil::getTextureByName("boards/enUS/deed");
    ASSERT_NE(enBoard, nullptr);
    ASSERT_EQ(TexturesOf(node("board")), std::vector<PxTexture*>{enBoard});
    // Kept as pointers because the test is about identity: whether a node still holds the very
    // same material, not an equal one.
    PxMaterial* shared = node("board")->getBaseMaterial();
    PxMaterial* plain = node("plain")->getBaseMaterial();

    PxMesh::setEnvTextureFolder("boards/frFR/");
    // The French pictures are loaded before the swap because a pair carries two texture pointers,
    // the old one first.
    PxTexture* frBoard = PxG2DUtil::loadTexture("boards/frFR/board", *PxG2DUtil::getDefaultTextureState());
    PxTexture* frDeed = PxG2DUtil::loadTexture("boards/frFR/deed", *PxG2DUtil::getDefaultTextureState());
    ASSERT_NE(frBoard, nullptr);
    BoardManager::swapTextures(root, {{enBoard, frBoard}, {enDeed, frDeed}});
    // Both nodes began with one material, so swapping just the first node found would leave the
    // twin in English.
    for (const char* name : {"board", "twin"}) {
        EXPECT_EQ(TexturesOf(node(name)), std::vector<PxTexture*>{frBoard}) << name;
        EXPECT_NE(node(name)->getBaseMaterial(), shared) << name;
    }
    EXPECT_EQ(TexturesOf(node("deed")), std::vector<PxTexture*>{frDeed});
    // The same pointer shows that a material without a listed picture is not even copied.
    EXPECT_EQ(node("plain")->getBaseMaterial(), plain);
    // The loader's material still draws English: a later board built in English gets the English picture.
    PxMesh::setEnvTextureFolder("boards/enUS/");
    auto* again = new PxGraphObject();
    PxG3DUtil::buildFromScene(again, Load("board"));
    EXPECT_EQ(TexturesOf(PxGraphObject::findByName(again, "board")), std::vector<PxTexture*>{enBoard});
    // Back to English on the swapped board, and no pairs change nothing.
    BoardManager::swapTextures(root, {{frBoard, enBoard}, {frDeed, enDeed}});
    EXPECT_EQ(TexturesOf(node("twin")), std::vector<PxTexture*>{enBoard});
    EXPECT_EQ(TexturesOf(node("deed")), std::vector<PxTexture*>{enDeed});
    PxMaterial* now = node("deed")->getBaseMaterial();
    // An empty list must also leave a node's own copy in place, so the pointer is compared, not
    // just the texture.
    BoardManager::swapTextures(root, {});
    EXPECT_EQ(node("deed")->getBaseMaterial(), now);
    delete again;
    delete root;
    root = nullptr;
    // The folder is a static setting that would outlast this test, so it is put back to empty.
    PxMesh::setEnvTextureFolder("");
}

}  // namespace
