// Sprites, bitmap-font text, the border and particles drawn through the 2D graphics on the recording renderer,
// and textures, sprites and fonts loaded by name from a folder the content writers filled.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "content/pvr/PvrWriter.h"
#include "content/sprites/BitmapFontWriter.h"
#include "content/sprites/EffectWriter.h"
#include "content/sprites/SpriteWriter.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/render/PxBitmapFont.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxParticleSystem.h"
#include "engine/render/PxSprite.h"
#include "engine/world/PxSceneGraph.h"
#include "io/codec/ByteCodec.h"
#include "tests/engine/render/2d/Recording2D.h"

using namespace pellix;
namespace S = Quorvane::Content::Sprites;
namespace B = Quorvane::Content::BitmapFonts;
namespace Pvr = Quorvane::Content::Pvr;

namespace {

class Drawing : public Testing::Graphics2D {
protected:
    void SetUp() override {
        Graphics2D::SetUp();
        char pattern[] = "/tmp/qv-sprites-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        PxResourceManager::destroy();
        PxFileManager::shutdown();
        PxFileManager::getInstance()->addSearchLocation(PxFileManager::FolderLocation, dir.c_str());
    }
    void TearDown() override {
        PxResourceManager::destroy();
        PxFileManager::shutdown();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        Graphics2D::TearDown();
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    void writePvr(const std::string& name, int w, int h) {
        Pvr::Image image;
        image.width = w;
        image.height = h;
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
    size_t draws() const { return renderer->Calls("drawElements").size(); }

    std::string dir;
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
    EXPECT_EQ(again->getImage(), nullptr);
    EXPECT_EQ(PxG2DUtil::loadSprite("orphan", 0, *PxG2DUtil::getDefaultTextureState()), nullptr);
    sprite->setAnimation(3, 0);
    sprite->paint(g, 100, 100);
    EXPECT_EQ(draws(), 1u);
    delete sprite;
    delete again;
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
    const Case cases[] = {{30, 30, 1.0f, 8}, {30, 30, 0.0f, 0}, {40, 30, 0.5f, 10}, {35, 30, 1.0f, 10}};
    for (const Case& c : cases) {
        const size_t before = draws();
        const float alpha = g->getAlpha();
        PxG2DUtil::paintGraphicalBorder(g, sprite, 0, 10, 10, c.width, c.height, c.alpha);
        EXPECT_EQ(draws() - before, c.pieces) << c.width << " x " << c.height;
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
    const Case cases[] = {
        {u"ABC", 0, 0, 1000, 3},   {u"A BC", 0, 0, 1000, 3},
        {u"ABC", -4, 0, 1000, 2},  // B's top offset 18 leaves it no rows: skipped, yet the pen moves on
        {u"ABC", 0, 100, 1000, 0}, {u"ABC", 0, 7, 1000, 2},
        {u"abc", 0, 0, 1000, 0},  // no fallback '?' in the font: space advances
    };
    for (const Case& c : cases) {
        PxRenderBatch* batch = g->getRenderBatch();
        batch->flushBatch(1);
        font->drawSubstring(g, c.text, 0, 99, 20, 30, 0, 1.0f, nullptr, c.crop, c.clipStart, c.clipWidth);
        EXPECT_EQ(batch->getElementCount(), 2 * c.quads)  // two triangles a quad
            << c.crop << " " << c.clipStart;
        EXPECT_EQ(batch->getTexture(), font->getImage());
    }
    g->getRenderBatch()->flushBatch(1);
    font->drawStringUC(g, u"abc", 0, 0, 0, 1.0f, nullptr);
    EXPECT_EQ(g->getRenderBatch()->getElementCount(), 2 * 3);
    std::u16string longText(300, u'a');
    g->getRenderBatch()->flushBatch(1);
    font->drawStringUC(g, longText.c_str(), 0, 0, 0, 1.0f, nullptr);
    EXPECT_EQ(g->getRenderBatch()->getElementCount(), 2 * 256);
    g->getRenderBatch()->flushBatch(1);
}

// One emitter bursting the given count of particles at once, written by the content tool's writer.
std::vector<uint8_t> burstEffect(int burst) {
    Quorvane::Content::Particles::Effect e;
    Quorvane::Content::Particles::Emitter m;
    m.interval = 1;
    m.burst = burst;
    m.life = 50;
    m.sizeKeys = {{0, 10, 2}};
    m.alphaKeys = {{0, 255, 2}};
    m.colorKeys = {{0, 255, 255, 255, 2}};
    m.duration = 1;
    e.emitters = {m};
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(Quorvane::Content::Particles::WriteEffect(e, bytes, error)) << error;
    return bytes;
}

// A description file through the content tool's writer; count, when given, replaces the effect count written.
std::vector<uint8_t> description(const std::string& sheet, uint32_t w, uint32_t h,
                                 const std::vector<std::pair<uint32_t, std::string>>& effects, int64_t count = -1) {
    Quorvane::Content::Particles::Description d;
    d.sheet = sheet;
    d.width = w;
    d.height = h;
    for (const auto& [id, name] : effects) d.effects.push_back({id, name});
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(Quorvane::Content::Particles::WriteDescription(d, bytes, error)) << error;
    if (count >= 0) Qel::IO::StoreU32(bytes.data() + 2 + sheet.size() + 8, uint32_t(count));
    return bytes;
}

TEST_F(Drawing, ParticlesDrawOnlyWhenThereAreAny) {
    PxSceneGraph graph;
    PxParticleSystem system(g, &graph, 32);
    system.initEffectTable(1);
    const std::vector<uint8_t> bytes = burstEffect(3);
    ASSERT_TRUE(system.loadEffect(0, 0, bytes.data(), bytes.size(), nullptr));
    renderer->log.clear();
    system.draw(nullptr);
    EXPECT_TRUE(renderer->log.empty());
    PxRunningParticleEffect* effect = system.startEffect(0);
    system.update(0.02f);
    ASSERT_EQ(system.getParticleCount(), 3);
    system.draw(nullptr);
    EXPECT_EQ(renderer->Calls("drawElements 5 4").size(), 3u);  // no images: three plain squares
    renderer->log.clear();
    PxRunningParticleEffect other;
    system.draw(&other);
    EXPECT_TRUE(renderer->Calls("drawElements").empty());
    system.endEffectImmediate(effect);
}

TEST_F(Drawing, ADescriptionFileNamesTheSheetTheCapacityAndTheEffects) {
    writePvr("tiles", 32, 32);
    writeSprite("tiles", S::TileSheet(4, 2, 14, 1));
    write("dust.dat", burstEffect(3));
    write("sparks.dat", burstEffect(10));
    write("effects.txt", description("tiles", 2, 3, {{0, "dust"}, {1, "sparks"}}));
    PxSceneGraph graph;
    PxParticleSystem system(g, &graph, "", "effects", "txt");
    ASSERT_EQ(system.getEffectCount(), 2);
    EXPECT_EQ(system.getEffectId(0), 0u);
    EXPECT_EQ(system.getEffectId(1), 1u);
    PxRunningParticleEffect* effect = system.startEffect(1);
    ASSERT_NE(effect, nullptr);
    system.update(0.02f);
    EXPECT_EQ(system.getParticleCount(), 6);  // a burst of 10 in a pool of 2 x 3
    system.endEffectImmediate(effect);
}

TEST_F(Drawing, DamagedDescriptionFilesLeaveWhatWasRead) {
    write("dust.dat", burstEffect(3));
    write("longer-dust-name.dat", burstEffect(3));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int effects;
    };
    std::vector<Case> cases = {
        {"no effects", description("none", 2, 2, {}), 0},
        {"a count past the bytes left", description("none", 2, 2, {{0, "dust"}}, 1000), 0},
        // The one entry's long name leaves room for a second entry's count check, but the list ends there.
        {"a list cut short", description("none", 2, 2, {{0, "longer-dust-name"}}, 2), 2},
        {"a missing effect file", description("none", 2, 2, {{0, "gone"}, {1, "dust"}}), 2},
        {"a capacity no effect needs", description("none", 65536, 65536, {{0, "dust"}}), 0},
    };
    Case header{"a header cut short", description("none", 2, 2, {}), 0};
    header.bytes.resize(8);
    cases.push_back(header);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("broken.txt", c.bytes);
        PxSceneGraph graph;
        PxParticleSystem system(g, &graph, "", "broken", "txt");
        EXPECT_EQ(system.getEffectCount(), c.effects);
    }
    PxSceneGraph graph;
    PxParticleSystem missing(g, &graph, "", "absent", "txt");
    EXPECT_EQ(missing.getEffectCount(), 0);
}

}  // namespace
