/*
 * Loads shader programs by asset name into static slots and hands them out by index. Slot 0 has
 * its own loader and startup fills the rest, so a full set needs both calls. Users of the look-up
 * must allow for null, since a failed load leaves the slot empty.
 */
#include "services/util/ShaderManager.h"

#include "engine/core/PxSmartPointer.h"
#include "engine/render/PxShaderComponent.h"
#include "engine/render/PxShaderManager.h"
#include "engine/render/PxShaderProgram.h"

// Entries stand in the order of the BaseProgram values, which index this table and the slots
// alike: entry 9 belongs to BaseProgramBoard.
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

// Constant-initialised (a smart pointer starts null), so they are empty before any static initialiser asks.
PxSmartPointer<pellix::PxShaderProgram> ShaderManager::s_spBasePrograms[NumBasePrograms];
const std::array<const char*, ShaderManager::NumModPrograms> ShaderManager::s_modProgramAssets = {};
std::array<PxSmartPointer<pellix::PxShaderComponent>, ShaderManager::NumModPrograms> ShaderManager::s_spModPrograms;

void ShaderManager::loadBaseProgram(int index) {
    pellix::PxShaderProgram* program = pellix::PxShaderManager::loadProgram("", s_baseProgramAssets[index], "bin");
    // Stored before the null check, so a failed reload also drops the program the slot held
    // before.
    s_spBasePrograms[index] = program;
    if (!program) return;
    program->setId(static_cast<unsigned long>(index));
    program->compile();
}

void ShaderManager::initSimpleShader() {
    loadBaseProgram(BaseProgramSimple);
}

void ShaderManager::startup() {
    for (int i = BaseProgramBasic3D; i < NumBasePrograms; ++i) loadBaseProgram(i);
    for (size_t i = 0; i != s_modProgramAssets.size(); ++i)
        s_spModPrograms[i] = pellix::PxShaderManager::loadComponent("", s_modProgramAssets[i], "bin");
}

void ShaderManager::shutdown() {
    for (auto& program : s_spBasePrograms) program = nullptr;
}

pellix::PxShaderProgram* ShaderManager::getBaseProgram(int index) {
    if (index < 0 || index >= NumBasePrograms) return nullptr;
    return s_spBasePrograms[index];
}
