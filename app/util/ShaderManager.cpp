/*
 * Defines the table of asset names for the base shader programs.
 */
#include "app/util/ShaderManager.h"

// Indexed by BaseProgram, so the order here must match the enum: entry 9 is shader_board.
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
