#pragma once
// The game's eleven base shader programs as the content pack holds them: per program a vertex and a fragment
// component, each a GLSL body (file scope) and an entry (inside main), and the program file
// "shaders/shader_<name>.bin" naming the four text files in "shaders/glsl/".
//
// The programs read the renderer's inputs only: attribute slots 0 a_position, 1 a_normal, 2 a_tangent,
// 3 a_color, 4 and 5 a_texcoord0 and a_texcoord1, and the uniforms the renderer's state sets from its matrices,
// lights, material, texture units, alpha test and fog. A component's uniform declarations are read off its GLSL
// (every "uniform" line, array elements one by one), so a declaration never disagrees with the text.

#include <cstdint>
#include <string>
#include <vector>

#include "content/shaders/ShaderProgramWriter.h"

namespace Quorvane::Content::Shaders {

struct BaseShaderStage {
    std::string body;
    std::string entry;
};

struct BaseShader {
    const char* name;  // "basic3d": the file is shaders/shader_basic3d.bin
    BaseShaderStage vertex;
    BaseShaderStage fragment;
};

// The eleven programs in index order (0 simple, 1 basic3d ... 10 dice).
const std::vector<BaseShader>& BaseShaderSet();

// The uniforms a GLSL text declares, in order, an array "uniform vec4 u_x[2];" as "u_x[0]" and "u_x[1]". False,
// with a log line, for a uniform line this reader does not understand (an unknown type, a bad array size).
bool UniformsOf(const std::string& glsl, std::vector<UniformDeclaration>& out);

// One file of the set: its path below the resource root and its bytes.
struct ShaderSetFile {
    std::string path;
    std::vector<uint8_t> bytes;
};
// Every file of the set: per program its .bin and its four GLSL texts. False, with a log line, when a program
// cannot be written.
bool ShaderSetFiles(std::vector<ShaderSetFile>& out);

}  // namespace Quorvane::Content::Shaders
