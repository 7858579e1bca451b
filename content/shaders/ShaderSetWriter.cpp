// The base shader set of the content pack: "Quorvane/shaders/shader_<name>.bin" per program and its GLSL in
// "Quorvane/shaders/glsl/" (the programs name their texts relative to the resource folder "Quorvane").

#include "content/ContentWriter.h"
#include "content/shaders/BaseShaderSet.h"

namespace {

bool WriteShaders(const Quorvane::Content::Output& out) {
    std::vector<Quorvane::Content::Shaders::ShaderSetFile> files;
    if (!Quorvane::Content::Shaders::ShaderSetFiles(files)) return false;
    for (const auto& file : files)
        if (!out.WriteFile("Quorvane/" + file.path, file.bytes.data(), file.bytes.size())) return false;
    return true;
}

}  // namespace

QV_CONTENT_WRITER("shaders", WriteShaders);
