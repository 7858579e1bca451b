#pragma once
// The GLSL of the fixed-function components (the names of the uniforms the state cache sets are the
// renderer's s_aFFPUniformNames, defined beside them).

#include <cstdint>

#include "engine/render/PxShaderDefs.h"

namespace pellix {

struct PxGLES20FFPComponentCode {
    const char* name;
    PxShaderDefs::ShaderTp stage;
    int32_t sort;
    const char* body;
    const char* entry;
    int32_t uniformCount;
    const char* const* uniformNames;
    const PxShaderDefs::DataTp* uniformTypes;
};

// Indexed by PxGLES20Renderer::FFPComponent.
extern const PxGLES20FFPComponentCode g_ffpComponentCode[11];

}  // namespace pellix
