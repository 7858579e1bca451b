// Sprites, bitmap-font text and the border drawn through the 2D graphics on the recording renderer,
// and textures, sprites and fonts loaded by name from a folder the content writers filled.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "content/pvr/PvrWriter.h"
#include "content/sprites/BitmapFontWriter.h"
#include "content/sprites/SpriteWriter.h"
#include "engine/core/PxCoreReset.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/render/PxBitmapFont.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxSprite.h"
#include "tests/engine/render/2d/Recording2D.h"
#include "tests/support/TempFolder.h"

using namespace pellix;
namespace S = Quorvane::Content::Sprites;
namespace B = Quorvane::Content::BitmapFonts;
namespace Pvr = Quorvane::Content::Pvr;

namespace {

// Gives each test a temporary folder registered as a search location, into which the helpers write
// textures, sprites and fonts under the names the loaders will ask for. Files must be written
// before the load that needs them, and a sprite or font needs its texture under the same base
// name. The tests then paint through the 2D graphics and judge the outcome by the recorded draw
// calls or by the elements waiting in the batch. The core is reset on both sides of a test so that
// cached resources do not carry over.
class Drawing : public Testing::Graphics2D {
protected:
    void SetUp() override {
        Graphics2D::SetUp();
        dir = m_temp.path();
        // With an empty path the helpers would build names such as /sheet.pvr and write to the
        // root folder.
        ASSERT_FALSE(dir.empty());
        PxResetCoreForTests();
        PxFileManager::getInstance()->addSearchLocation(PxFileManager::FolderLocation, dir.c_str());
    }
    void TearDown() override {
        PxResetCoreForTests();
        Graphics2D::TearDown();
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
        // A fatal assertion in a helper returns only from the helper; the calling test goes on and
        // then fails at its load.
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    void writePvr(const std::string& name, int w, int h) {
        Pvr::Image image;
        image.width = w;
        image.height = h;
        // Widening the first factor makes the whole product size_t. All four channels get 200,
        // alpha included.
        image.rgba.assign(size_t(w) * h * 4, 200);
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(Pvr::WritePvr({image}, {}, bytes, error)) << error;
        write(name + ".pvr", bytes);
    }
    void writeSprite(const std::string& name, const S::Sheet& sheet) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(S::WriteSprite(sheet, false, bytes, error)) << error;
        write(name + ".spr", bytes);
    }
    // Counts since the renderer was set up, so tests that paint several times compare the
    // difference around each paint.
    size_t draws() const { return renderer->Calls("drawElements").size(); }

    std::string dir;
    qv_test::TempFolder m_temp{"qv-sprites"};
};

TEST_F(Drawing, LoadsTexturesByNameFromPowerVrFilesOnly) {
    writePvr("sheet", 16, 16);
    write("picture.png", std::vector<uint8_t>(64, 1));
    const int before = PxG2DUtil::getNumLoadedTextures();
    EXPECT_EQ(PxG2DUtil::getTextureByName("sheet"), nullptr);  // never loads
    PxTexture* sheet = PxG2DUtil::loadTexture("sheet", *PxG2DUtil::getDefaultTextureState());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->getWidth(), 16);
    PxTexture::TextureState other;
    other.magFilter = PxTexture::MagNearest;
    EXPECT_EQ(PxG2DUtil::loadTexture("sheet", other), sheet);  // the cached one, state not applied again
    EXPECT_EQ(PxG2DUtil::getTextureByName("sheet"), sheet);
    EXPECT_EQ(PxG2DUtil::loadTexture("picture", other), nullptr);  // a PNG file gets no image
    // The picture takes a place in the count although its load returned null, so sheet and picture
    // make 2. The missing name, which has no file, adds nothing.
    EXPECT_EQ(PxG2DUtil::getNumLoadedTextures(), before + 2);
    EXPECT_EQ(PxG2DUtil::loadTexture("missing", other), nullptr);
    EXPECT_EQ(PxG2DUtil::getNumLoadedTextures(), before + 2);
    PxTexture* white = PxG2DUtil::getSystemDefaultTexture();
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(PxG2DUtil::getSystemDefaultTexture(), white);
    EXPECT_EQ(white->getWidth(), 8);
    EXPECT_NE(PxG2DUtil::getSystemDebugTexture(), white);
}

TEST_F(Drawing, LoadsSpritesAndDropsThemWithoutTheirTexture) {
    writePvr("tiles", 32, 32);
    writeSprite("tiles", S::TileSheet(4, 2, 14, 1));
    writeSprite("orphan", S::TileSheet(1, 1, 8, 0));
    PxSprite* sprite = PxG2DUtil::loadSprite("tiles", 0, *PxG2DUtil::getDefaultTextureState());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getNumAnimations(), 4);
    EXPECT_NE(sprite->getImage(), nullptr);
    // The second sprite shares the cached data.
    PxSprite* again = PxG2DUtil::loadSprite("tiles", 1, *PxG2DUtil::getDefaultTextureState());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getData(), sprite->getData());
    // Asking for image number 1 leaves this sprite without an image but does not drop it, whereas
    // the orphan below, whose texture file does not exist, yields no sprite at all.
    EXPECT_EQ(again->getImage(), nullptr);
    EXPECT_EQ(PxG2DUtil::loadSprite("orphan", 0, *PxG2DUtil::getDefaultTextureState()), nullptr);
    // The four tiles make four animations, so 3 is the last valid index.
    sprite->setAnimation(3, 0);
    sprite->paint(g, 100, 100);
    EXPECT_EQ(draws(), 1u);
    // The caller owns the sprites. Both refer to the same data, so deleting the first must leave
    // it usable for the second.
    delete sprite;
    delete again;
}

// A cross-fade paints the frame form once for each side whose weight is not 0, and leaves the last side chosen.
TEST_F(Drawing, CrossfadePaintsEachSideWithWeight) {
    writePvr("tiles", 32, 32);
    writeSprite("tiles", S::TileSheet(4, 2, 14, 1));
    PxSprite* sprite = PxG2DUtil::loadSprite("tiles", 0, *PxG2DUtil::getDefaultTextureState());
    ASSERT_NE(sprite, nullptr);
    // The factor is the weight of animation 1, and animation 2 gets the rest. At 1 only animation
    // 1 is painted and stays chosen; at 0.5 both are painted, 1 before 2, so 2 remains.
    const struct {
        float t;
        size_t draws;
        int animation;
    } cases[] = {{0.0f, 1, 2}, {1.0f, 1, 1}, {0.5f, 2, 2}};
    for (const auto& c : cases) {
        const size_t before = draws();
        sprite->paintCrossfade(g, 10, 10, 1, 2, c.t);
        EXPECT_EQ(draws() - before, c.draws) << c.t;
        EXPECT_EQ(sprite->getAnimation(), c.animation) << c.t;
    }
    delete sprite;
}

TEST_F(Drawing, BorderOfThreeTilesDrawsEightPiecesAndKeepsTheAlpha) {
    writePvr("border", 64, 32);
    writeSprite("border", S::TileSheet(8, 4, 10, 2));
    PxSprite* sprite = PxG2DUtil::loadSprite("border", 0, *PxG2DUtil::getDefaultTextureState());
    ASSERT_NE(sprite, nullptr);
    struct Case {
        short width, height;
        float alpha;
        size_t pieces;
    };
    // The tiles are 10 wide. At 30 by 30 the four corners leave 10 on each side, one piece each: 4
    // + 4 = 8. A width of 40 leaves 20 along top and bottom, so two pieces each: 4 + 4 + 2 = 10. A
    // width of 35 leaves 15, which still takes two pieces, the second a partial one. Alpha 0 draws
    // nothing.
    const Case cases[] = {{30, 30, 1.0f, 8}, {30, 30, 0.0f, 0}, {40, 30, 0.5f, 10}, {35, 30, 1.0f, 10}};
    for (const Case& c : cases) {
        const size_t before = draws();
        const float alpha = g->getAlpha();
        PxG2DUtil::paintGraphicalBorder(g, sprite, 0, 10, 10, c.width, c.height, c.alpha);
        EXPECT_EQ(draws() - before, c.pieces) << c.width << " x " << c.height;
        // The border paints with its own alpha and must put the caller's back, also when it drew
        // nothing.
        EXPECT_EQ(g->getAlpha(), alpha);
    }
    delete sprite;
}

TEST_F(Drawing, FontTextIsOneBatchOfGlyphQuads) {
    B::Table t;
    t.firstCode = 33;
    t.lastCode = 126;
    t.lineHeight = 20;
    t.spaceWidth = 5;
    auto glyph = [](uint16_t code, uint16_t x, uint16_t top) {
        B::Glyph g;
        g.code = code;
        g.sourceX = x;
        g.width = 6;
        g.height = 10;
        g.topOffset = top;
        g.leading = 1;
        g.trailing = 1;
        return g;
    };
    // With line height 20 and a crop of -4 only rows above 16 remain: A and C start at 2 and 4 and
    // stay, B starts at 18 and goes.
    t.glyphs = {glyph('A', 0, 2), glyph('B', 8, 18), glyph('C', 16, 4)};
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(B::WriteGlyphTable(t, bytes, error));
    write("font.bfd", bytes);
    writePvr("font", 32, 16);
    PxBitmapFont* font = PxG2DUtil::loadFont("font");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(PxG2DUtil::loadFont("font"), font);
    struct Case {
        const char16_t* text;
        long crop, clipStart, clipWidth;
        int quads;
    };
    // The clip start is measured along the text. At 100 it lies past the whole string; at 7 it
    // drops A, whose 6 columns end by then, and keeps B and C.
    const Case cases[] = {
        {u"ABC", 0, 0, 1000, 3},   {u"A BC", 0, 0, 1000, 3},
        {u"ABC", -4, 0, 1000, 2},  // B's top offset 18 leaves it no rows: skipped, yet the pen moves on
        {u"ABC", 0, 100, 1000, 0}, {u"ABC", 0, 7, 1000, 2},
        {u"abc", 0, 0, 1000, 0},  // no fallback '?' in the font: space advances
    };
    for (const Case& c : cases) {
        PxRenderBatch* batch = g->getRenderBatch();
        // Emptying the batch first makes the element count below belong to this case alone.
        batch->flushBatch(1);
        // The count of 99 runs past the end of every text here; drawing has to stop at the
        // terminator.
        font->drawSubstring(g, c.text, 0, 99, 20, 30, 0, 1.0f, nullptr, c.crop, c.clipStart, c.clipWidth);
        EXPECT_EQ(batch->getElementCount(), 2 * c.quads)  // two triangles a quad
            << c.crop << " " << c.clipStart;
        EXPECT_EQ(batch->getTexture(), font->getImage());
    }
    g->getRenderBatch()->flushBatch(1);
    // The font has only capitals, and the same lower-case text gave no quads above. Three quads
    // here show that this call draws it in upper case.
    font->drawStringUC(g, u"abc", 0, 0, 0, 1.0f, nullptr);
    EXPECT_EQ(g->getRenderBatch()->getElementCount(), 2 * 3);
    std::u16string longText(300, u'a');
    g->getRenderBatch()->flushBatch(1);
    font->drawStringUC(g, longText.c_str(), 0, 0, 0, 1.0f, nullptr);
    // One call draws at most 256 characters, so 300 letters give 256 quads and not 300.
    EXPECT_EQ(g->getRenderBatch()->getElementCount(), 2 * 256);
    g->getRenderBatch()->flushBatch(1);
}

}  // namespace
