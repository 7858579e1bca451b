#pragma once
// The game's eleven base shader programs by index: the renderer's default 3D program is 1, the board's
// light-mapped groups use 2, and the board, tokens and jail bars take the global-illumination programs for their
// materials. Each program is the file of its asset name plus ".bin".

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

    static const char* const s_baseProgramAssets[NumBasePrograms];
};
