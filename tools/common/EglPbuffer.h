// A surfaceless EGL pbuffer with a current OpenGL ES 2.0 context (RGBA 8 bits, depth 16, stencil 8), for
// programs that draw off-screen without an X server.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace Quorvane {
namespace Tools {

// Owns an EGL display, surface and context, acquired in that order by Open and given back by the
// destructor. Open returns false at the first step that fails and leaves what it already acquired
// in the members, where the destructor finds it. GL calls need a successful Open on the same
// thread and the object still alive.
class EglPbuffer {
public:
    EglPbuffer() = default;
    // A copy would hold the same handles and destroy them a second time.
    EglPbuffer(const EglPbuffer&) = delete;
    EglPbuffer& operator=(const EglPbuffer&) = delete;

    // Meant for one call per object: a second would overwrite the handles without releasing them.
    bool Open(int width, int height) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        // Without the extension function m_display stays EGL_NO_DISPLAY, and the next check
        // returns false.
        if (getPlatformDisplay)
            m_display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (m_display == EGL_NO_DISPLAY || !eglInitialize(m_display, nullptr, nullptr)) return false;
        eglBindAPI(EGL_OPENGL_ES_API);
        // The sizes are minimums, so the chosen config may have more depth or stencil bits than
        // asked for.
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
        EGLConfig config = nullptr;
        EGLint count = 0;
        // eglChooseConfig also succeeds when nothing matches, so the count has to be tested too.
        if (!eglChooseConfig(m_display, attributes, &config, 1, &count) || count != 1) return false;
        const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        m_surface = eglCreatePbufferSurface(m_display, config, size);
        const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, version);
        if (m_surface == EGL_NO_SURFACE || m_context == EGL_NO_CONTEXT) return false;
        return eglMakeCurrent(m_display, m_surface, m_surface, m_context);
    }
    ~EglPbuffer() {
        if (m_display == EGL_NO_DISPLAY) return;
        // A context that is still current is only marked for deletion, so it is unbound before
        // being destroyed.
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_context != EGL_NO_CONTEXT) eglDestroyContext(m_display, m_context);
        if (m_surface != EGL_NO_SURFACE) eglDestroySurface(m_display, m_surface);
        eglTerminate(m_display);
    }

private:
    // The EGL_NO_ values mark what was not acquired; the destructor relies on them after a partial
    // Open.
    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLSurface m_surface = EGL_NO_SURFACE;
    EGLContext m_context = EGL_NO_CONTEXT;
};

}  // namespace Tools
}  // namespace Quorvane
