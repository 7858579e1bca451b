#include "services/util/ShaderManager.h"

#include "engine/core/PxSmartPointer.h"
#include "engine/render/PxShaderComponent.h"
#include "engine/render/PxShaderManager.h"
#include "engine/render/PxShaderProgram.h"

const char* const ShaderManager::s_baseProgramAssets[NumBasePrograms] = {
    "shaders/shader_simple",
    "shaders/shader_basic3d",
    "shaders/shader_lightmap",
    "shaders/shader_global_illum",
    "shaders/shader_global_illum_tex",
    "shaders/shader_global_illum_nm",
    "shaders/shader_global_illum_tex_nm",
    "shaders/shader_global_illum_tex_nm_sm",
    "shaders/shader_global_illum_tex_sm",
    "shaders/shader_board",
    "shaders/shader_dice",
};

namespace {

// Function-local, so the references are there before any static initialiser asks and go at exit.
PxSmartPointer<pellix::PxShaderProgram>* basePrograms() {
    static PxSmartPointer<pellix::PxShaderProgram> programs[ShaderManager::NumBasePrograms];
    return programs;
}

}  // namespace

void ShaderManager::loadBaseProgram(int index) {
    pellix::PxShaderProgram* program = pellix::PxShaderManager::loadProgram("", s_baseProgramAssets[index], "bin");
    basePrograms()[index] = program;
    if (!program) return;
    program->setId(static_cast<unsigned long>(index));
    program->compile();
}

void ShaderManager::initSimpleShader() {
    loadBaseProgram(BaseProgramSimple);
}

void ShaderManager::startup() {
    for (int i = BaseProgramBasic3D; i < NumBasePrograms; ++i) loadBaseProgram(i);
    // No modifier components are listed; the loop is where they would load (empty folder, extension "bin").
}

void ShaderManager::shutdown() {
    for (int i = 0; i < NumBasePrograms; ++i) basePrograms()[i] = nullptr;
}

pellix::PxShaderProgram* ShaderManager::getBaseProgram(int index) {
    if (index < 0 || index >= NumBasePrograms) return nullptr;
    return basePrograms()[index];
}
