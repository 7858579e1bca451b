// The pass-through OpenGL ES 2.0 context: every core call goes to the driver's function of the same name, every
// extension call to the entry point that EGL gave for its name when the context was built. It keeps no state.
#pragma once

#include "graphics/common/IGraphicsContext.h"
#include "graphics/common/IOpenGLES20.h"

namespace Qel {
namespace Graphics {

class OpenGLES20 : public IGraphicsContext, public IOpenGLES20Impl, public IOpenGLES20 {
public:
    // An OpenGL ES 2.0 context must be current: the extension entry points are looked up here.
    OpenGLES20();
    ~OpenGLES20() override {}

    void* GetGraphicsInterface(const char* name) override;
    void PrintState() override {}  // A pass-through keeps no state to print.

    // The driver's error, for callers that hold the concrete context.
    GLenum native_glGetError() { return ::glGetError(); }

#define QV_GLES20_OVERRIDE(result, name, parameters, arguments, managed, descriptor) result name parameters override;
    QV_GLES20_CORE_FUNCTIONS(QV_GLES20_OVERRIDE)
    QV_GLES20_EXTENSION_FUNCTIONS(QV_GLES20_OVERRIDE)
#undef QV_GLES20_OVERRIDE

private:
    void LoadExtensions();

    // One entry point per extension operation; null where the driver offers none, and then the operation
    // returns at once with a zero result instead of calling through a null address.
#define QV_GLES20_ENTRY_POINT(result, name, parameters, arguments, managed, descriptor) \
    result(GL_APIENTRY* m_##name) parameters = nullptr;
    QV_GLES20_EXTENSION_FUNCTIONS(QV_GLES20_ENTRY_POINT)
#undef QV_GLES20_ENTRY_POINT
};

}  // namespace Graphics
}  // namespace Qel
