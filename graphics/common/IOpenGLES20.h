// The OpenGL ES 2.0 interface every renderer calls: one operation per core function, in the order of the
// Khronos header, then the extension functions the platform offers, grouped by vendor. Each takes the
// parameters of the GL function of the same name and returns its result. The operations are those of the
// tables in OpenGLES20Functions.h.
#pragma once

#include "graphics/common/OpenGLES20Functions.h"

namespace Qel {
namespace Graphics {

class IOpenGLES20 {
public:
    virtual ~IOpenGLES20() {}

#define QV_GLES20_PURE(result, name, parameters, arguments, managed, descriptor) virtual result name parameters = 0;
    QV_GLES20_CORE_FUNCTIONS(QV_GLES20_PURE)
    QV_GLES20_EXTENSION_FUNCTIONS(QV_GLES20_PURE)
#undef QV_GLES20_PURE
};

}  // namespace Graphics
}  // namespace Qel
