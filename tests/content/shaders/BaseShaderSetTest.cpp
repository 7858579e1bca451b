// The base shader set's files and the uniform declarations read off its GLSL.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/shaders/BaseShaderSet.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace Quorvane::Content::Shaders;

// Flattens what UniformsOf reads into one string of "name:type " items in the order of the vector,
// trailing space included, so a row can compare the whole list at once. A refusal becomes
// "refused", which keeps it apart from the empty string of a text that is accepted but declares no
// uniforms.
std::string declared(const std::string& glsl) {
    std::vector<UniformDeclaration> out;
    if (!UniformsOf(glsl, out)) return "refused";
    std::string s;
    for (const UniformDeclaration& u : out) s += u.name + ":" + std::to_string(u.type) + " ";
    return s;
}

TEST(BaseShaderSet, UniformLinesBecomeDeclarationsArraysElementByElement) {
    // An array of two gives two entries of the same type, [0] and [1]. An indented uniform is
    // passed over without a refusal, while an unknown type, a zero or named array size, or a
    // missing name refuses the whole text.
    const struct {
        const char* glsl;
        const char* expected;
    } rows[] = {
        {"uniform mat4 u_modelView;\n", "u_modelView:14 "},
        {"uniform lowp vec4 u_fogColor;\nvarying vec2 v;\n", "u_fogColor:5 "},
        {"uniform float u_enableLightFloat[2];\n", "u_enableLightFloat[0]:0 u_enableLightFloat[1]:0 "},
        {"uniform sampler2D u_texture1;\nuniform bool u_fogEnable;\n", "u_texture1:1 u_fogEnable:2 "},
        {"  uniform float notAtLineStart;\nattribute vec4 a;\n", ""},
        {"uniform dvec4 u_x;\n", "refused"},
        {"uniform vec4 u_x[0];\n", "refused"},
        {"uniform vec4 u_x[kCount];\n", "refused"},
        {"uniform vec4;\n", "refused"},
    };
    qv_test::LogCapture log;
    for (const auto& row : rows) EXPECT_EQ(declared(row.glsl), row.expected) << row.glsl;
}

TEST(BaseShaderSet, ElevenProgramsEachWithFourTextsInTheirFolder) {
    std::vector<ShaderSetFile> files;
    ASSERT_TRUE(ShaderSetFiles(files));
    // Eleven programs of five files each, the .bin and then its four texts, so program n starts at
    // index 5n: 0, 5 and 50 below.
    ASSERT_EQ(files.size(), 55u);
    EXPECT_EQ(files[0].path, "shaders/shader_simple.bin");
    EXPECT_EQ(files[5].path, "shaders/shader_basic3d.bin");
    EXPECT_EQ(files[50].path, "shaders/shader_dice.bin");
    std::set<std::string> paths;
    for (const ShaderSetFile& f : files) {
        EXPECT_FALSE(f.bytes.empty()) << f.path;
        EXPECT_TRUE(paths.insert(f.path).second) << f.path;
    }
    // A program file names its texts: the basic 3D program's vertex body is among them.
    const std::string bin(files[5].bytes.begin(), files[5].bytes.end());
    // The string was built from the byte range, so zero bytes in the binary don't cut the search
    // short.
    EXPECT_NE(bin.find("shaders/glsl/basic3d.vert"), std::string::npos);
    EXPECT_EQ(files[6].path, "shaders/glsl/basic3d.vert");
}

}  // namespace
