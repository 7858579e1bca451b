#pragma once
// The game's eleven base shader programs by index: the renderer's default 3D program is 1, the board's
// light-mapped groups use 2, and the board, tokens and jail bars take the global-illumination programs for their
// materials. Each program is the file of its asset name plus ".bin", found through the engine's file manager.
//
// A program whose file is missing or malformed leaves its slot empty; one that does not compile stays in its
// slot uncompiled (the engine's log says why), and the renderer then draws nothing with it. Main thread only.

#include <array>

#include "engine/core/PxSmartPointer.h"

namespace pellix {
class PxShaderProgram;
class PxShaderComponent;
}  // namespace pellix

class ShaderManager {
public:
    enum BaseProgram {
        BaseProgramSimple = 0,
        BaseProgramBasic3D = 1,
        BaseProgramLightmap = 2,
        BaseProgramGlobalIllum = 3,
        BaseProgramGlobalIllumTex = 4,
        BaseProgramGlobalIllumNM = 5,
        BaseProgramGlobalIllumTexNM = 6,
        BaseProgramGlobalIllumTexNMSM = 7,
        BaseProgramGlobalIllumTexSM = 8,
        BaseProgramBoard = 9,
        BaseProgramDice = 10,
        NumBasePrograms = 11,
    };
    // The modifier components loaded after the programs: none in this game.
    static constexpr int NumModPrograms = 0;

    static const char* const s_baseProgramAssets[NumBasePrograms];
    // The loaded programs by index, empty until loaded and after shutdown.
    static PxSmartPointer<pellix::PxShaderProgram> s_spBasePrograms[NumBasePrograms];
    // The modifier components' asset names and references.
    static const std::array<const char*, NumModPrograms> s_modProgramAssets;
    static std::array<PxSmartPointer<pellix::PxShaderComponent>, NumModPrograms> s_spModPrograms;

    // Loads and compiles program 0.
    static void initSimpleShader();
    // Loads and compiles programs 1 to 10 in order, then the modifier components.
    static void startup();
    // Releases every program held; harmless when none is.
    static void shutdown();
    // The program in the slot; null before it is loaded, after shutdown and outside 0-10.
    static pellix::PxShaderProgram* getBaseProgram(int index);

private:
    static void loadBaseProgram(int index);
};
