// The text service and its GL ES glyph cache on a real GL ES 2.0 context (an EGL pbuffer): start-up wiring,
// the page that reaches the GL texture, and shutdown.
#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "graphics/OpenGLES20.h"
#include "tests/support/EglPbuffer.h"
#include "tests/text/TextTestSupport.h"
#include "text/OutlineFont.h"
#include "text/Text.h"
#include "text/gles/TextService.h"

using namespace Qel::Text;

namespace {

// Both tests need a current GL context, so SetUp opens the pbuffer before it builds the GL
// wrapper. When no display is available the test body is skipped but TearDown still runs; gl is
// then still null and deleting it does nothing. The pbuffer is a member, so it outlives TearDown
// and the wrapper is deleted first.
class TextServiceGL : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_pbuffer.Open(16, 16)) GTEST_SKIP() << "no surfaceless EGL display";
        gl = new Qel::Graphics::OpenGLES20();
    }
    void TearDown() override { delete gl; }

    // The texture's pixels as GL has them, read through a framebuffer.
    std::vector<uint8_t> ReadTexture(GLuint texture, int size) {
        // ES 2.0 has no call that reads a texture back directly, so the texture is attached to a
        // temporary framebuffer and read from there.
        GLuint fbo = 0;
        gl->glGenFramebuffers(1, &fbo);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        EXPECT_EQ(gl->glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        // Four bytes per pixel keep every row a multiple of four, so GL's default pack alignment
        // adds no padding and the buffer is exactly size * size * 4 bytes.
        std::vector<uint8_t> pixels(size_t(size) * size * 4);
        gl->glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl->glDeleteFramebuffers(1, &fbo);
        return pixels;
    }

    qv_test::EglPbuffer m_pbuffer;
    Qel::Graphics::OpenGLES20* gl = nullptr;
};

TEST_F(TextServiceGL, InitWiresTheEngineAndShutdownTakesItDown) {
    TextTest::CountingAllocator allocator;
    {
        // The inner block ends the service's lifetime before the allocator's byte count is checked
        // below.
        TextService service;
        EXPECT_EQ(GetGlyphCacheGLES(), nullptr);
        service.Shutdown();  // before Init: nothing
        service.Init(&allocator, static_cast<Qel::Graphics::IOpenGLES20*>(gl));
        EXPECT_NE(gFTLibrary, nullptr);
        EXPECT_EQ(GetAllocator(), &allocator);
        EXPECT_EQ(GetFontServer(false), service.GetFontServer());
        EXPECT_EQ(GetStyleManager(false), service.GetStyleManager());
        EXPECT_EQ(GetGlyphCacheGLES(), service.GetGlyphCache());
        EXPECT_EQ(service.GetFontServer()->GetDefaultGlyphCache(), service.GetGlyphCache());
        const TextStyle* style = service.GetStyleManager()->GetStyle(1);
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(std::u16string(style->mFamilyNames[0]), u"quorvane sans");
        EXPECT_EQ(style->mSize, 10.0f);
        EXPECT_EQ(style->mSmooth, 0);
        EXPECT_STREQ(service.GetDefaultFontFaceFilename(), "QuorvaneSans.ttf");
        EXPECT_EQ(std::u16string(service.GetDefaultFontFamilyName()), u"quorvane sans");

        service.AddFontFace(TextTest::DejaVu("DejaVuSans.ttf").c_str());
        // A path that cannot be opened must add nothing, so the count below stays at the one face
        // from the line before.
        service.AddFontFace("/no/such/font.ttf");
        EXPECT_EQ(service.GetFontServer()->EnumerateFonts(nullptr, 0), 1u);

        GlyphCacheGLES* cache = service.GetGlyphCache();
        // One page already exists after Init, before any glyph has been added.
        ASSERT_EQ(cache->GetTextureInfoCount(), 1u);
        TextureInfo* page = cache->GetTextureInfo(0);
        EXPECT_EQ(page->mFormat, uint32_t(kBFARGB));
        // The name is kept in a local so that GL can still be asked about it after Shutdown,
        // without touching the page again. The GL wrapper belongs to the fixture and stays usable.
        const GLuint name = GlyphCacheGLES::GetTextureName(page);
        ASSERT_NE(name, 0u);
        EXPECT_TRUE(gl->glIsTexture(name));

        service.Shutdown();
        EXPECT_FALSE(gl->glIsTexture(name));
        EXPECT_EQ(gFTLibrary, nullptr);
        EXPECT_EQ(GetFontServer(false), nullptr);
        EXPECT_EQ(GetGlyphCacheGLES(), nullptr);
        service.Shutdown();  // a second time: nothing
        SetStyleManager(nullptr);
    }
    EXPECT_EQ(allocator.Bytes(), 0);
    // The allocator is a local of this test, so the global pointer to it must not outlive the
    // function.
    SetAllocator(nullptr);
}

TEST_F(TextServiceGL, PageReadBackFromGLIsTheCpuCopy) {
    TextTest::CountingAllocator allocator;
    TextService service;
    service.Init(&allocator, static_cast<Qel::Graphics::IOpenGLES20*>(gl));
    service.AddFontFace(TextTest::DejaVu("DejaVuSans.ttf").c_str());
    TextStyle style;
    CopyFamilyName(style.mFamilyNames[0], u"DejaVu Sans");
    style.mSize = 24;
    style.mSmooth = 1;
    Font* font = service.GetFontServer()->GetFont(&style, nullptr, 0, 0xFFFF, -1, false);
    ASSERT_NE(font, nullptr);

    // Glyphs drawn into the page: 8-bit coverage becomes white with that alpha.
    GlyphCacheGLES* cache = service.GetGlyphCache();
    GlyphId ids[8];
    const uint32_t n = font->GetGlyphIds(u"Quorvane", 8, ids, true);
    for (uint32_t i = 0; i < n; ++i) {
        // The bitmap is borrowed from the font: its pixels are handed to the cache before
        // DoneGlyphBitmap gives it back.
        const Font::GlyphBitmap* b = nullptr;
        ASSERT_TRUE(font->RenderGlyphBitmap(&b, ids[i]));
        GlyphTextureInfo info;
        EXPECT_TRUE(
            cache->AddGlyphTexture(font, ids[i], b->mpData, b->mSizeX, b->mSizeY, b->mnStride, kBFGrayscale, info));
        font->DoneGlyphBitmap(b);
    }
    TextureInfo* page = cache->GetTextureInfo(0);
    // Adding glyphs has left the page open for update, though the test never opened it itself.
    ASSERT_TRUE(cache->IsUpdating(page));
    EXPECT_FALSE(cache->BeginUpdate(page));  // already open
    auto* storage = static_cast<GlyphCacheGLES::TextureStruct*>(page->mpTexture);
    // The CPU pixels are copied while the page is still open: 512 * 512 * 4 = 1048576 bytes.
    const std::vector<uint8_t> cpu(storage->mpPixels, storage->mpPixels + 512 * 512 * 4);
    ASSERT_TRUE(cache->EndUpdate(page));
    EXPECT_FALSE(cache->EndUpdate(page));  // already closed
    EXPECT_EQ(gl->native_glGetError(), GLenum(GL_NO_ERROR));

    const std::vector<uint8_t> gpu = ReadTexture(GlyphCacheGLES::GetTextureName(page), 512);
    size_t lit = 0;
    // Starting at 3 and stepping by 4 visits the alpha byte of each pixel: 3, 7, 11 and so on.
    for (size_t i = 3; i < cpu.size(); i += 4) lit += cpu[i] != 0;
    // Two blank images would also compare equal, so enough covered pixels are required before the
    // comparison means anything.
    EXPECT_GT(lit, 500u);
    EXPECT_EQ(gpu, cpu);

    // The font reference is dropped while the font server and the allocator are still in place.
    font->Release();
    service.Shutdown();
    SetStyleManager(nullptr);
    SetAllocator(nullptr);
}

}  // namespace
