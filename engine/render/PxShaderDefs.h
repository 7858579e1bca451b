#pragma once
// Shader stages and uniform types.

#include <cstdint>

namespace pellix {
namespace PxShaderDefs {

enum ShaderTp : int32_t {
    ShaderVertex = 0,
    ShaderFragment = 1,
};

// A uniform's type; the storage size and the GL upload follow from it. Other values are never uploaded.
enum DataTp : int32_t {
    UniformFloat = 0,
    UniformInt = 1,  // also every sampler
    UniformBool = 2,
    UniformVec2 = 3,
    UniformVec3 = 4,
    UniformVec4 = 5,
    UniformIVec2 = 6,
    UniformIVec3 = 7,
    UniformIVec4 = 8,
    UniformBVec2 = 9,
    UniformBVec3 = 10,
    UniformBVec4 = 11,
    UniformMat2 = 12,
    UniformMat3 = 13,
    UniformMat4 = 14,
    NumUniformTypes = 15,
};

}  // namespace PxShaderDefs
}  // namespace pellix
