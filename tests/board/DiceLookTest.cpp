// The dice look of the options on the board's dice: the picture the dice wear when the board is made, and the one
// they wear after the player chose another look during the game.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BoardManager.h"
#include "content/pvr/PvrWriter.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/world/PxMaterial.h"
#include "engine/world/PxMaterialProperty.h"
#include "game/net/NetGame.h"
#include "tests/board/ControllerStandIn.h"
#include "tests/engine/world/ModelScene.h"
#include "tests/support/LogCapture.h"

using namespace pellix;
namespace M = Quorvane::Content::Models;

namespace {

class DiceLook : public Testing::ModelScene {
protected:
    void SetUp() override {
        ModelScene::SetUp();
        // Look n above 0 wears "dice" plus n + 1 in two digits, so 2 needs dice03 and 6 needs
        // dice07. Leave dice04 out: the test of a missing picture relies on its absence.
        for (const char* name : {"dice", "dice03", "dice07", "rules/textures/dice_normalmap"}) WritePvr(name);
        M::ModelFile model;
        model.Add(ColorMaterial(1, 255, 255, 255));
        model.Add(BoxMesh(Object(1, 0, "die01"), 1));
        model.Add(BoxMesh(Object(2, 0, "die02"), 1));
        WriteModel("dice", model);
        root = new PxGraphObject();
        PxG3DUtil::buildFromScene(root, Load("dice"));
        board.init(&controller, nullptr);
        // The names must match the two boxes above, as the dice are found by name in the loaded
        // tree.
        board.setDieNodes(PxGraphObject::findByName(root, "die01"), PxGraphObject::findByName(root, "die02"));
    }
    void TearDown() override {
        // The board was given nodes inside root, so it shuts down while they still exist.
        board.shutdown();
        delete root;
        ModelScene::TearDown();
    }
    void WritePvr(const std::string& name) {
        Quorvane::Content::Pvr::Image image;
        image.width = image.height = 4;
        // 4 x 4 pixels of four bytes each make the 64.
        image.rgba.assign(64, 200);
        std::vector<uint8_t> bytes;
        std::string error;
        Quorvane::Content::Pvr::Options options;
        options.mips = true;
        ASSERT_TRUE(Quorvane::Content::Pvr::WritePvr({image}, options, bytes, error)) << error;
        Write(name + ".pvr", bytes);
    }
    // The picture on texture unit 0 of the topmost material on a die.
    PxTexture* picture(int die) const {
        // Gives null when the die has no node, no modifier material, or no texture property on
        // unit 0.
        PxGraphObject* node = board.getDieNode(die);
        const uint32_t n = node ? node->getModifierMaterialCount() : 0;
        PxMaterial* material = n ? node->getModifierMaterial(n - 1) : nullptr;
        for (uint32_t p = 0; material && p < material->getPassCount(); ++p)
            for (size_t k = 0; k < material->getPass(p)->getPropertyCount(); ++k) {
                auto* property = material->getPass(p)->getProperty(k);
                // The type is checked first because the static_cast below is only valid for a
                // texture property.
                if (property->identify_ObjectOf() != PxMaterialProperty::TYPE_TEXTURE) continue;
                auto* texture = static_cast<PxTextureProperty*>(property);
                if (texture->getUnit() == 0) return texture->getTexture();
            }
        return nullptr;
    }
    static PxTexture* cached(const char* name) { return PxG2DUtil::getTextureByName(name); }

    // Declared before the controller, which keeps a reference to it.
    NetGame game;
    qv_test::ControllerStandIn controller{game};
    BoardManager board;
    PxGraphObject* root = nullptr;
};

TEST_F(DiceLook, ALookChosenDuringTheGameIsWornFromTheNextThrowAndTheOldPictureIsFreed) {
    board.makeDiceMaterial("rules");
    PxTexture* plain = picture(0);
    ASSERT_NE(plain, nullptr);
    // Pointers are compared, so this shows the die wears the cached texture itself and not a
    // second copy.
    EXPECT_EQ(plain, cached("dice"));
    EXPECT_EQ(picture(1), plain);
    EXPECT_EQ(board.getDiceOptionInUse(), 0);

    controller.diceLook = 2;  // "dice" plus 03
    board.updateDiceTexture();
    EXPECT_EQ(board.getDiceOptionInUse(), 2);
    PxTexture* red = picture(0);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red, cached("dice03"));
    EXPECT_EQ(picture(1), red);
    EXPECT_EQ(cached("dice"), nullptr);  // nothing holds the old look's picture: the cache let it go

    // The same look again changes nothing; the last look is "dice07".
    board.updateDiceTexture();
    EXPECT_EQ(picture(0), red);
    controller.diceLook = 6;
    board.updateDiceTexture();
    EXPECT_EQ(picture(0), cached("dice07"));
    EXPECT_EQ(board.getDiceOptionInUse(), 6);
}

TEST_F(DiceLook, ALookWhosePictureIsMissingLeavesTheDiceAsTheyAre) {
    qv_test::LogCapture log;
    board.makeDiceMaterial("rules");
    PxTexture* plain = picture(0);
    controller.diceLook = 3;  // "dice04" is not in the folder
    board.updateDiceTexture();
    EXPECT_EQ(picture(0), plain);
    // The look in use stays at 0 although the controller still asks for 3: a look that failed to
    // load is not recorded.
    EXPECT_EQ(board.getDiceOptionInUse(), 0);
    EXPECT_NE(log.text().find("dice04.pvr: no such texture file"), std::string::npos) << log.text();
}

TEST_F(DiceLook, WithoutTheNormalMapTheDiceHaveNoPictureToChange) {
    // Must come after SetUp has written the file and before makeDiceMaterial looks for it.
    std::remove((dir + "/rules/textures/dice_normalmap.pvr").c_str());
    qv_test::LogCapture log;
    board.makeDiceMaterial("rules");
    EXPECT_EQ(picture(0), nullptr);
    // The picture for look 2 is on disk, so the null below comes from the dice having no texture
    // to swap, not from a missing dice03.
    controller.diceLook = 2;
    board.updateDiceTexture();
    EXPECT_EQ(picture(0), nullptr);
}

}  // namespace
