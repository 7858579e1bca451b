// The display's shadow-state context (type 6): made for a view of type 6, told of a lost and a new GL context
// by the raw messages, and rebuilt before the display's listeners hear of the new context.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <gtest/gtest.h>

#include "graphics/common/IGraphicsContext.h"
#include "graphics/common/IOpenGLES20.h"
#include "platform/core/Message.h"
#include "platform/display/DisplayQnx.h"

namespace {

using namespace Qel::Vimble;

// A display without a window: CreateView merely records the type, which is enough for
// CreateGraphicsContext to find a view. The default size of 16 x 16 is that of the pbuffer the
// fixture draws to.
class GlesDisplay : public Display {
public:
    bool IsNativeViewTypeSupported(NativeViewType type) override { return type == kNativeViewTypeOpenGLES20; }
    bool CreateView(NativeViewType type) override {
        mNativeViewType = type;
        return true;
    }
    void DestroyView() override { mNativeViewType = kNativeViewTypeNone; }
    void SetNativeOrientation(int) override {}
    int StdToRawOrientation(Orientation o) override { return DisplayQnx::StdToRaw(o); }
    Orientation RawToStdOrientation(int raw) override { return DisplayQnx::RawToStd(raw); }
    unsigned GetDefaultWidth() const override { return 16; }
    unsigned GetDefaultHeight() const override { return 16; }
};

// Asks, when told of the new context, whether the texture it holds is there again.
struct ResetListener : IDisplayContextListener {
    Qel::Graphics::IOpenGLES20* gl = nullptr;
    GLuint texture = 0;
    int lost = 0;
    // Starts false, so a reset that is never announced fails the test as well.
    GLboolean textureAtReset = GL_FALSE;
    void OnDisplayContextLost(void*) override { ++lost; }
    // Asked inside the callback, because a check after the message would not show whether the
    // texture was rebuilt before or after this call.
    void OnDisplayContextReset(void*) override { textureAtReset = gl->glIsTexture(texture); }
};

class DisplayManagedContext : public ::testing::Test {
protected:
    void SetUp() override {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        // If the extension function is missing, m_egl stays EGL_NO_DISPLAY and the next check
        // skips the test.
        if (getPlatformDisplay) m_egl = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (m_egl == EGL_NO_DISPLAY || !eglInitialize(m_egl, nullptr, nullptr))
            GTEST_SKIP() << "no surfaceless EGL display";
        // eglCreateContext makes a context for the API bound at that moment, so this precedes
        // MakeContext.
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                     EGL_NONE};
        EGLint count = 0;
        ASSERT_TRUE(eglChooseConfig(m_egl, attributes, &m_config, 1, &count) && count == 1);
        const EGLint size[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
        m_surface = eglCreatePbufferSurface(m_egl, m_config, size);
        MakeContext();
        m_display.Init(nullptr, &m_info, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after a skip in SetUp, when there may be no EGL display to clean up.
        if (m_egl == EGL_NO_DISPLAY) return;
        // Goes before DropContext, so the display shuts down while a GL context is still current.
        m_display.Shutdown();
        DropContext();
        eglDestroySurface(m_egl, m_surface);
        eglTerminate(m_egl);
    }
    // Shares with no other context, so a new one holds none of the old textures. Only a rebuild
    // can make the texture exist again, and the test rests on that.
    void MakeContext() {
        const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        m_context = eglCreateContext(m_egl, m_config, EGL_NO_CONTEXT, version);
        ASSERT_TRUE(eglMakeCurrent(m_egl, m_surface, m_surface, m_context));
    }
    void DropContext() {
        // Released first, because EGL puts off destroying a context for as long as it is current.
        eglMakeCurrent(m_egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_egl, m_context);
    }

    EGLDisplay m_egl = EGL_NO_DISPLAY;
    EGLConfig m_config = nullptr;
    EGLSurface m_surface = EGL_NO_SURFACE;
    EGLContext m_context = EGL_NO_CONTEXT;
    // Declared before m_display, which is given its address in Init, so it is destroyed after the
    // display.
    ModuleInfo m_info{0, "Display0", "display 0", kModuleTypeIdDisplay, nullptr};
    GlesDisplay m_display;
};

TEST_F(DisplayManagedContext, RebuildsBeforeTheListenersHearOfTheNewContext) {
    EXPECT_FALSE(m_display.CreateGraphicsContext(kGraphicsImplementationOpenGLES20Managed)) << "no view yet";
    ASSERT_TRUE(m_display.CreateView(kNativeViewTypeOpenGLES20));
    ASSERT_TRUE(m_display.CreateGraphicsContext(kGraphicsImplementationOpenGLES20Managed));
    // A second context is refused while the first exists.
    EXPECT_FALSE(m_display.CreateGraphicsContext(kGraphicsImplementationOpenGLES20Managed));
    EXPECT_EQ(m_display.GetGraphicsContextImplementationType(), kGraphicsImplementationOpenGLES20Managed);
    EXPECT_NE(m_display.GetGraphicsInterface(Qel::Graphics::kOpenGLES20ManagedImplName), nullptr);
    // The managed context answers to its own implementation name and, below, to the general ES 2.0
    // name, but not to the name of the other implementation.
    EXPECT_EQ(m_display.GetGraphicsInterface(Qel::Graphics::kOpenGLES20ImplName), nullptr);

    ResetListener listener;
    listener.gl =
        static_cast<Qel::Graphics::IOpenGLES20*>(m_display.GetGraphicsInterface(Qel::Graphics::kOpenGLES20Name));
    ASSERT_NE(listener.gl, nullptr);
    listener.gl->glGenTextures(1, &listener.texture);
    // A generated name becomes a texture only when it is first bound; without this, glIsTexture
    // would give false even in the first context.
    listener.gl->glBindTexture(GL_TEXTURE_2D, listener.texture);
    m_display.AddDisplayContextListener(&listener);

    m_display.HandleMessage(Message::kMsgRawDisplayContextLost, nullptr);
    EXPECT_EQ(listener.lost, 1);
    // The old context is dropped only after the loss was announced, and the new one is current
    // before the reset message, since rebuilding the texture needs a context to issue GL calls in.
    DropContext();
    MakeContext();
    m_display.HandleMessage(Message::kMsgRawDisplayContextReset, nullptr);
    EXPECT_EQ(listener.textureAtReset, GL_TRUE) << "the texture was made again before the listener heard";
    // The listener is a local variable while the display lives on into TearDown, so it must be
    // removed before the test returns.
    m_display.RemoveDisplayContextListener(&listener);
    m_display.DestroyGraphicsContext();
}

}  // namespace
