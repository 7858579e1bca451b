// The shadow-state context on a real driver: a scene drawn through it, a lost GL context, the rebuild, and the
// same scene again, compared byte for byte with itself and with the pass-through context's picture.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "graphics/OpenGLES20.h"
#include "graphics/OpenGLES20Managed.h"
#include "graphics/ogles20/Serializer.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "tests/graphics/ogles20/Scene.h"
#include "tests/graphics/ogles20/VectorStream.h"

namespace {

using Qel::Graphics::OpenGLES20Managed;

// A surfaceless EGL display with a 64 x 64 pbuffer that has depth and stencil; contexts are made and dropped
// at will, the surface stays.
class Pbuffer : public ::testing::Test {
protected:
    // Prepares what outlives a single GL context: the display, the config and the surface. The
    // tests make the contexts themselves through NewContext. GTEST_SKIP and the ASSERT macros
    // return from here at once, and TearDown still runs afterwards, so it has to cope with members
    // that were never set.
    void SetUp() override {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        // Without the entry point m_display stays EGL_NO_DISPLAY, and the check below turns that
        // into a skip, not a failure.
        if (getPlatformDisplay)
            m_display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (m_display == EGL_NO_DISPLAY || !eglInitialize(m_display, nullptr, nullptr))
            GTEST_SKIP() << "no surfaceless EGL display";
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_ES2_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_ALPHA_SIZE,
                                     8,
                                     EGL_DEPTH_SIZE,
                                     16,
                                     EGL_STENCIL_SIZE,
                                     8,
                                     EGL_NONE};
        EGLint count = 0;
        // eglChooseConfig also succeeds when no config matches, so the count has to be checked as
        // well before m_config is used.
        ASSERT_TRUE(eglChooseConfig(m_display, attributes, &m_config, 1, &count) && count == 1);
        const EGLint size[] = {EGL_WIDTH, Testing::kSceneSize, EGL_HEIGHT, Testing::kSceneSize, EGL_NONE};
        m_surface = eglCreatePbufferSurface(m_display, m_config, size);
        ASSERT_NE(m_surface, EGL_NO_SURFACE);
    }
    // Undoes SetUp in reverse: the context first, then the surface, then the display they belong
    // to. Without a display nothing else can exist, so it returns early.
    void TearDown() override {
        if (m_display == EGL_NO_DISPLAY) return;
        DropContext();
        if (m_surface != EGL_NO_SURFACE) eglDestroySurface(m_display, m_surface);
        eglTerminate(m_display);
    }
    // Makes a fresh ES 2.0 context and makes it current on the lasting surface. It shares with no
    // other context, so driver names from an earlier one mean nothing in it.
    void NewContext() {
        const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        m_context = eglCreateContext(m_display, m_config, EGL_NO_CONTEXT, version);
        ASSERT_NE(m_context, EGL_NO_CONTEXT);
        ASSERT_TRUE(eglMakeCurrent(m_display, m_surface, m_surface, m_context));
    }
    // The GL context is lost: every driver object goes with it.
    void DropContext() {
        // Makes a second call harmless: the test drops contexts itself and TearDown drops whatever
        // is left.
        if (m_context == EGL_NO_CONTEXT) return;
        // A context that is still current is only marked for deletion, so it is released first;
        // otherwise its objects would live on past the simulated loss.
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_display, m_context);
        m_context = EGL_NO_CONTEXT;
    }

    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLConfig m_config = nullptr;
    EGLSurface m_surface = EGL_NO_SURFACE;
    EGLContext m_context = EGL_NO_CONTEXT;
};

// Turns a state into its serialized bytes, which lets the test compare two states through their
// streams.
std::vector<uint8_t> Written(const Qel::Graphics::OGLES20::State& state) {
    Testing::VectorStream stream;
    EXPECT_TRUE(Qel::Graphics::OGLES20::Serializer::WriteToStream(&stream, &state));
    return stream.bytes;
}

TEST_F(Pbuffer, SceneSurvivesAContextLossByteForByte) {
    // The picture the pass-through context draws.
    NewContext();
    std::vector<uint8_t> reference;
    {
        // The inner block ends the pass-through object's life before its GL context is dropped.
        // Only the pixels in reference leave it.
        Qel::Graphics::OpenGLES20 gl;
        Testing::SceneHandles scene = Testing::CreateScene(&gl);
        ASSERT_TRUE(scene.linked);
        Testing::DrawScene(&gl, scene);
        reference = Testing::ReadScene(&gl);
        EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    DropContext();
    std::set<uint32_t> colours;
    // Packs the first three bytes of each four-byte pixel into one number and leaves the fourth
    // out: 0x10, 0x20, 0x30 become 0x302010. The set then counts distinct colours, so a blank
    // picture, which would match another blank one, is caught.
    for (size_t i = 0; i < reference.size(); i += 4)
        colours.insert(reference[i] | reference[i + 1] << 8 | reference[i + 2] << 16);
    EXPECT_GT(colours.size(), 20u) << "a scene with something in it";

    NewContext();
    Qel::Allocator::ICoreAllocator* allocator = Qel::Allocator::ICoreAllocator::GetDefaultAllocator();
    OpenGLES20Managed shadow(allocator);
    ASSERT_TRUE(shadow.IsValid());
    // Two views of the same shadow object: drawing goes through gl, while the recorded state and
    // the loss and reset notices go through managed.
    Qel::Graphics::IOpenGLES20* gl =
        static_cast<Qel::Graphics::IOpenGLES20*>(shadow.GetGraphicsInterface(Qel::Graphics::kOpenGLES20Name));
    auto* managed = static_cast<Qel::Graphics::IOpenGLES20ManagedImpl*>(
        shadow.GetGraphicsInterface(Qel::Graphics::kOpenGLES20ManagedImplName));
    Testing::SceneHandles scene = Testing::CreateScene(gl);
    ASSERT_TRUE(scene.linked);
    Testing::DrawScene(gl, scene);
    const std::vector<uint8_t> before = Testing::ReadScene(gl);
    EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(before, reference) << "the shadow changes nothing of the picture";

    // The scene's state through the stream and back.
    const std::vector<uint8_t> stream = Written(*managed->GetState());
    // Reads the bytes into a new state and writes that out again; equal bytes mean the round trip
    // lost nothing that the stream holds.
    Testing::VectorStream in(stream);
    Qel::Graphics::OGLES20::State read(allocator, 0, 0);
    ASSERT_TRUE(Qel::Graphics::OGLES20::Serializer::ReadFromStream(&in, &read));
    EXPECT_EQ(Written(read), stream);

    DropContext();
    // The new context has to be current before OnContextReset, because the rebuild issues its
    // driver calls into whichever context is current.
    NewContext();
    managed->OnContextLost();
    managed->OnContextReset();
    EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the rebuild raises no driver error";
    GLint bound = 0;
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    // The scene is not created again: these are the handles from before the loss, so they must
    // still lead to the rebuilt objects.
    Testing::DrawScene(gl, scene);
    const std::vector<uint8_t> after = Testing::ReadScene(gl);
    EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(after, before) << "the same calls with the same handles draw the same picture";

    // And once more, for a context that was rebuilt before.
    DropContext();
    NewContext();
    // No OnContextLost comes first this time, so the reset alone has to rebuild everything from
    // the recorded state.
    managed->OnContextReset();
    Testing::DrawScene(gl, scene);
    EXPECT_EQ(Testing::ReadScene(gl), before);
}

}  // namespace
