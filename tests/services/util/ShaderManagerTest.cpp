// The base shader set over the pack's program files: program 0 alone first, then 1 to 10, each with its index as
// id and compiled; shutdown empties every reference.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/PxFileManager.h"
#include "engine/render/PxShaderProgram.h"
#include "services/util/ShaderManager.h"
#include "tests/engine/render/FakeGl.h"

namespace {

// Walks the static ShaderManager through one life in a single test, since each stage checks the
// state the last one left: nothing loaded, program 0 alone, the full set, then nothing again. The
// fake renderer and the pack's search location are set up before the first load.
TEST(BaseShaders, LoadedByIndexFromThePackAndEmptiedByShutdown) {
    const char* build = std::getenv("QV_BINARY_DIR");
    // Fatal on purpose: std::string built from a null pointer below would be undefined behaviour.
    ASSERT_NE(build, nullptr) << "QV_BINARY_DIR names the build folder";
    Testing::FakeRenderer fake;
    pellix::PxFileManager::getInstance()->addSearchLocation(pellix::PxFileManager::FolderLocation,
                                                            (std::string(build) + "/app/native/Quorvane").c_str());
    EXPECT_EQ(ShaderManager::getBaseProgram(ShaderManager::BaseProgramSimple), nullptr);
    ShaderManager::initSimpleShader();
    ASSERT_NE(ShaderManager::getBaseProgram(ShaderManager::BaseProgramSimple), nullptr);
    EXPECT_EQ(ShaderManager::getBaseProgram(ShaderManager::BaseProgramBasic3D), nullptr);  // startup loads it
    ShaderManager::startup();
    for (int i = 0; i < ShaderManager::NumBasePrograms; ++i) {
        pellix::PxShaderProgram* program = ShaderManager::getBaseProgram(i);
        ASSERT_NE(program, nullptr) << ShaderManager::s_baseProgramAssets[i];
        EXPECT_EQ(program->getId(pellix::PxShaderProgram::IdAssigned), uint64_t(i));
        EXPECT_TRUE(program->isCompiled()) << i;
    }
    EXPECT_STREQ(ShaderManager::s_baseProgramAssets[1], "shaders/shader_basic3d");
    // NumBasePrograms is one past the last valid index, so the getter has to answer null there
    // instead of reading beyond its array.
    EXPECT_EQ(ShaderManager::getBaseProgram(ShaderManager::NumBasePrograms), nullptr);
    // The second pass shuts down a set that is already empty, so shutdown has to be repeatable.
    for (int pass = 0; pass < 2; ++pass) {
        ShaderManager::shutdown();
        for (int i = 0; i < ShaderManager::NumBasePrograms; ++i) EXPECT_EQ(ShaderManager::getBaseProgram(i), nullptr);
    }
    pellix::PxFileManager::shutdown();
}

}  // namespace
