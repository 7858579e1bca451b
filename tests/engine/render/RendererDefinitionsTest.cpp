// The renderer interface's singleton, primitive counting and capabilities, the GL layer's extension matching
// and the state record's dirty marks.
#include <gtest/gtest.h>

#include "engine/render/PxGLRenderer.h"
#include "engine/render/PxRenderer.h"
#include "tests/engine/render/FakeGl.h"

namespace {
using namespace pellix;
using namespace pellix::PxRendererDefs;

TEST(PxRenderer, SingletonLivesFromConstructionToShutdown) {
    // An earlier test may have left a renderer behind, so the singleton is dropped first and the
    // null check starts from a known state.
    PxRenderer::shutdown();
    EXPECT_EQ(PxRenderer::getInstance(), nullptr);
    {
        // The inner scope matters: the fake registers its renderer as the instance, and leaving
        // the braces must take it away again.
        Testing::FakeRenderer fake;
        EXPECT_EQ(PxRenderer::getInstance(), fake.renderer);
    }
    EXPECT_EQ(PxRenderer::getInstance(), nullptr);
    PxRenderer::shutdown();  // twice is harmless
    EXPECT_EQ(PxRenderer::getInstance(), nullptr);
}

// Whole primitives are counted: 7 vertices give 7 / 3 = 2 triangles and the odd vertex is dropped,
// while a strip of 5 gives 5 - 2 = 3. The counts are unsigned, so a strip of 0 or 1 vertices has
// to yield 0 and not wrap round to a huge number.
TEST(PxRenderer, ElementsPerVertexCount) {
    struct Case {
        DrawMode mode;
        unsigned long vertices, elements;
    } cases[] = {{DrawTriangles, 7, 2},     {DrawLines, 5, 2},     {DrawLineStrip, 1, 0},
                 {DrawTriangleFan, 3, 1},   {DrawPoints, 4, 4},    {DrawLineLoop, 3, 3},
                 {DrawTriangleStrip, 5, 3}, {DrawLineStrip, 0, 0}, {DrawTriangleStrip, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(PxRenderer::getElementCountByVertexCount(c.mode, c.vertices), c.elements)
            << "mode " << c.mode << ", " << c.vertices << " vertices";
}

TEST(PxRenderer, CapabilitiesAfterInit) {
    Testing::FakeRenderer fake;
    // No GL context here: the extension string is absent, so only the fixed answers are set.
    EXPECT_FALSE(fake.renderer->isCapSupported(RendererCapNone));
    EXPECT_TRUE(fake.renderer->isCapSupported(SupportsShaderPrograms));
    EXPECT_TRUE(fake.renderer->isCapSupported(SupportsVertexTangents));
    EXPECT_TRUE(fake.renderer->isCapSupported(RendererCapReserved));
    EXPECT_FALSE(fake.renderer->isCapSupported(SupportsPVRTC));
    EXPECT_EQ(fake.renderer->getVersion(), 1);
}

TEST(PxRenderer, CapabilitiesBeforeInitAreAllOff) {
    Qel::QuorvaneZerirad::ApplicationHookValues values;
    Testing::FakeGl gl;
    values.graphicsContext = &gl;
    Qel::QuorvaneZerirad::SetApplicationHookValues(values);
    // Constructed without a call to init. The hook values with the GL context must be set before
    // this line, because the constructor already queries GL.
    auto* renderer = new PxGLES20Renderer();
    for (int cap = 0; cap < NumRendererCaps; ++cap)
        EXPECT_FALSE(renderer->isCapSupported(static_cast<RendererCap>(cap))) << cap;
    // The renderer goes first and the hook values after it, since they point at the local gl that
    // ends with this test.
    PxRenderer::shutdown();
    Qel::QuorvaneZerirad::SetApplicationHookValues({});
}

// A name has to match as a whole word. An occurrence with text joined to it is skipped and the
// search goes on, which is how the row starting with XGL finds its match on the second try.
TEST(PxGLRenderer, ExtensionMatching) {
    const char* const bgra = "GL_IMG_texture_format_BGRA8888";
    struct Case {
        const char* extensions;
        const char* name;
        bool found;
    } cases[] = {
        {"GL_IMG_texture_format_BGRA8888_suffix", bgra, false},
        {"GL_OES_a GL_IMG_texture_format_BGRA8888 GL_OES_b", bgra, true},
        {"GL_IMG_texture_format_BGRA8888", bgra, true},
        {"XGL_IMG_texture_format_BGRA8888 GL_IMG_texture_format_BGRA8888", bgra, true},
        {"GL_OES_a GL_OES_b", bgra, false},
        {"GL_OES_a GL_OES_b", "GL_OES_a GL_OES_b", false},  // a name with a space
        {"GL_OES_a", "", false},
        {nullptr, bgra, false},  // before init
        // An occurrence that begins where a rejected one ended counts as beginning a word.
        {"GL_AGL_A", "GL_A", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PxGLRenderer::isExtensionInString(c.extensions, c.name), c.found)
            << (c.extensions ? c.extensions : "(none)") << " / " << c.name;
}

TEST(PxRendererState, MarksAfterInitAndSingleBits) {
    Testing::FakeRenderer fake;
    PxGLES20State& state = fake.renderer->getWantedState();
    state.clearDirty(ApplyAll);
    // init of the base record clears every mark.
    state.PxRendererState::init(fake.renderer);
    for (int s = 0; s <= PxRendererState::DirtyModifierPrograms; ++s)
        EXPECT_FALSE(state.isStateDirty(static_cast<PxRendererState::DirtyState>(s))) << s;
    state.setDirtyState(PxRendererState::DirtyFogEnable);
    EXPECT_EQ(state.getDirtyWord(0), 0u);
    // With 32 marks to a word, word 1 bit 8 is mark 32 + 8 = 40. This setter touches that single
    // bit and leaves the group marks in word 0 clear.
    EXPECT_EQ(state.getDirtyWord(1), 1u << 8);
    EXPECT_FALSE(state.isStateDirty(PxRendererState::DirtyMiscState));
}

}  // namespace
