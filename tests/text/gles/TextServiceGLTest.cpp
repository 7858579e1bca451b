// The text service and its GL ES glyph cache on a real GL ES 2.0 context (an EGL pbuffer): start-up wiring,
// the page that reaches the GL texture, and shutdown.
#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "graphics/OpenGLES20.h"
#include "tests/text/TextTestSupport.h"
#include "text/OutlineFont.h"
#include "text/Text.h"
#include "text/gles/TextService.h"

using namespace Qel::Text;

namespace {

class TextServiceGL : public ::testing::Test {
protected:
    void SetUp() override {
        for (int attempt = 0; attempt < 5 && display == EGL_NO_DISPLAY; ++attempt) {
            display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
            if (display != EGL_NO_DISPLAY && !eglInitialize(display, nullptr, nullptr)) display = EGL_NO_DISPLAY;
            if (display == EGL_NO_DISPLAY) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        if (display == EGL_NO_DISPLAY) {
            if (getenv("DISPLAY")) FAIL() << "EGL cannot be initialised on the X display";
            GTEST_SKIP() << "no display";
        }
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                     EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        ASSERT_TRUE(eglChooseConfig(display, attributes, &config, 1, &count) && count == 1);
        const EGLint size[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, size);
        const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
        ASSERT_NE(surface, EGL_NO_SURFACE);
        ASSERT_NE(context, EGL_NO_CONTEXT);
        ASSERT_TRUE(eglMakeCurrent(display, surface, surface, context));
        gl = new Qel::Graphics::OpenGLES20();
    }
    void TearDown() override {
        delete gl;
        if (display == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
        eglTerminate(display);
    }

    // The texture's pixels as GL has them, read through a framebuffer.
    std::vector<uint8_t> ReadTexture(GLuint texture, int size) {
        GLuint fbo = 0;
        gl->glGenFramebuffers(1, &fbo);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        EXPECT_EQ(gl->glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        std::vector<uint8_t> pixels(size_t(size) * size * 4);
        gl->glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl->glDeleteFramebuffers(1, &fbo);
        return pixels;
    }

    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
    Qel::Graphics::OpenGLES20* gl = nullptr;
};

TEST_F(TextServiceGL, InitWiresTheEngineAndShutdownTakesItDown) {
    TextTest::CountingAllocator allocator;
    {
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
        service.AddFontFace("/no/such/font.ttf");
        EXPECT_EQ(service.GetFontServer()->EnumerateFonts(nullptr, 0), 1u);

        GlyphCacheGLES* cache = service.GetGlyphCache();
        ASSERT_EQ(cache->GetTextureInfoCount(), 1u);
        TextureInfo* page = cache->GetTextureInfo(0);
        EXPECT_EQ(page->mFormat, uint32_t(kBFARGB));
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
        const Font::GlyphBitmap* b = nullptr;
        ASSERT_TRUE(font->RenderGlyphBitmap(&b, ids[i]));
        GlyphTextureInfo info;
        EXPECT_TRUE(
            cache->AddGlyphTexture(font, ids[i], b->mpData, b->mSizeX, b->mSizeY, b->mnStride, kBFGrayscale, info));
        font->DoneGlyphBitmap(b);
    }
    TextureInfo* page = cache->GetTextureInfo(0);
    ASSERT_TRUE(cache->IsUpdating(page));
    EXPECT_FALSE(cache->BeginUpdate(page));  // already open
    auto* storage = static_cast<GlyphCacheGLES::TextureStruct*>(page->mpTexture);
    const std::vector<uint8_t> cpu(storage->mpPixels, storage->mpPixels + 512 * 512 * 4);
    ASSERT_TRUE(cache->EndUpdate(page));
    EXPECT_FALSE(cache->EndUpdate(page));  // already closed
    EXPECT_EQ(gl->native_glGetError(), GLenum(GL_NO_ERROR));

    const std::vector<uint8_t> gpu = ReadTexture(GlyphCacheGLES::GetTextureName(page), 512);
    size_t lit = 0;
    for (size_t i = 3; i < cpu.size(); i += 4) lit += cpu[i] != 0;
    EXPECT_GT(lit, 500u);
    EXPECT_EQ(gpu, cpu);

    font->Release();
    service.Shutdown();
    SetStyleManager(nullptr);
    SetAllocator(nullptr);
}

}  // namespace
