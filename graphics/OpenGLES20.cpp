/*
 * Passes each GL call on to the driver: core functions through the global function of the same
 * name, extensions through pointers that the constructor fetches from EGL. The bodies come from
 * expanding macros over the two function lists, so a function added to a list gets its body here.
 */
#include "graphics/OpenGLES20.h"

#include <EGL/egl.h>

#include <cstring>
#include <type_traits>

namespace Qel {
namespace Graphics {

OpenGLES20::OpenGLES20() {
    LoadExtensions();
}

void OpenGLES20::LoadExtensions() {
// The stringised name is what EGL looks up, so a list entry must carry the exact exported
// spelling.
#define QV_GLES20_LOAD(result, name, parameters, arguments, managed, descriptor) \
    m_##name = reinterpret_cast<decltype(m_##name)>(eglGetProcAddress(#name));
    QV_GLES20_EXTENSION_FUNCTIONS(QV_GLES20_LOAD)
#undef QV_GLES20_LOAD
}

void* OpenGLES20::GetGraphicsInterface(const char* name) {
    if (!name) return nullptr;
    // The cast comes before the conversion to void*, which would otherwise lose the base's offset.
    if (strcmp(name, kGraphicsContextName) == 0) return static_cast<IGraphicsContext*>(this);
    if (strcmp(name, kOpenGLES20Name) == 0) return static_cast<IOpenGLES20*>(this);
    if (strcmp(name, kOpenGLES20ImplName) == 0) return static_cast<IOpenGLES20Impl*>(this);
    return nullptr;
}

// Core functions go to the driver's function of the same name.
#define QV_GLES20_PASS(result, name, parameters, arguments, managed, descriptor) \
    result OpenGLES20::name parameters {                                         \
        return ::name arguments;                                                 \
    }
QV_GLES20_CORE_FUNCTIONS(QV_GLES20_PASS)
#undef QV_GLES20_PASS

namespace {
template <class Result>
Result ZeroResult() {
    // Discarding the return for void lets one macro body serve functions with and without a
    // result.
    if constexpr (!std::is_void_v<Result>) return Result{};
}
}  // namespace

// An extension the driver does not offer answers at once with a zero result.
#define QV_GLES20_PASS_EXTENSION(result, name, parameters, arguments, managed, descriptor) \
    result OpenGLES20::name parameters {                                                   \
        if (!m_##name) return ZeroResult<result>();                                        \
        return m_##name arguments;                                                         \
    }
QV_GLES20_EXTENSION_FUNCTIONS(QV_GLES20_PASS_EXTENSION)
#undef QV_GLES20_PASS_EXTENSION

}  // namespace Graphics
}  // namespace Qel
