#pragma once
// Writes the shader program and component files the engine's shader manager reads. A program file is two
// header words (0, 0), the component count and the component records; a component file is the two words and one
// record. The GLSL stays in the text files the records name.

#include <cstdint>
#include <string>
#include <vector>

namespace Quorvane::Content::Shaders {

enum Stage : int32_t { StageVertex = 0, StageFragment = 1 };

struct UniformDeclaration {
    std::string name;
    int32_t type = 0;  // the engine's uniform type code
};

struct ComponentRecord {
    std::string name;
    int32_t stage = StageVertex;
    int32_t sortKey = 0;
    std::string bodyFile;
    std::string entryFile;
    std::vector<UniformDeclaration> uniforms;
};

// Names and uniform names hold at most 31 bytes, file paths at most 255: the reader refuses longer ones.
constexpr size_t kMaxNameLength = 31;
constexpr size_t kMaxPathLength = 255;

// Each appends to out and answers false, with a message on standard error, for a record that breaks a limit
// (out is then left as it was).
bool writeComponentRecord(const ComponentRecord& component, std::vector<uint8_t>& out);
bool writeProgramFile(const std::vector<ComponentRecord>& components, std::vector<uint8_t>& out);
bool writeComponentFile(const ComponentRecord& component, std::vector<uint8_t>& out);

}  // namespace Quorvane::Content::Shaders
