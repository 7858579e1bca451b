// The four small programs of 2D drawing. Their uniforms all belong to the renderer's fixed-function set, so the
// renderer fills them from its state like for its own programs.

#include "engine/core/PxString.h"
#include "engine/render/PxGraphics.h"
#include "engine/render/PxRenderer.h"
#include "engine/render/PxShaderComponent.h"
#include "engine/render/PxShaderProgram.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace pellix {

using namespace PxShaderDefs;

// Set by buildShaders and cleared by releaseShaders, so the programs are built once per cycle and
// can be built again after a release.
bool PxGraphics::s_shadersBuilt = false;
// Indexed by the Shader2D constants. A non-null slot holds one reference, taken in buildShaders
// and given back in releaseShaders.
PxShaderProgram* PxGraphics::s_spShaderPrograms[PxGraphics::NumShaders] = {};

namespace {

// The name must match the uniform as the GLSL source spells it. Array uniforms are listed by their
// first element, as in "u_textureMat[0]".
struct UniformDecl {
    const char* name;
    DataTp type;
};

// One stage of a program: body holds the declarations, and entry holds the statements to run,
// without a main function around them.
struct ComponentCode {
    const char* body;
    const char* entry;
    // Used both to size the component and to bound the loop over uniforms, so it must equal the
    // number of declarations filled in and cannot exceed 2.
    int count;
    UniformDecl uniforms[2];
};

// The fragment stage comes before the vertex stage, and the brace initialisers in kPrograms depend
// on that order.
struct ProgramCode {
    const char* name;
    ComponentCode fragment;
    ComponentCode vertex;
};

// Shared by the two programs that texture without vertex colours, so their varyings keep matching
// the fragment side, which declares the same v_texcoord array.
#define PX_TEXTURED_VERTEX_BODY                                                                  \
    "const int kNumTextureUnits = 1;\nuniform mat4 u_modelViewProjection;\nuniform mat4 "        \
    "u_textureMat[kNumTextureUnits];\nattribute vec4 a_position;\nattribute vec2 a_texcoord0;\n" \
    "varying vec2 v_texcoord[kNumTextureUnits];"
// The coordinate is widened with z = 0 and w = 1, so a translation in the texture matrix takes
// effect; with w = 0 it would be lost.
#define PX_TEXTURED_VERTEX_ENTRY                          \
    "gl_Position = u_modelViewProjection * a_position;\n" \
    "v_texcoord[0] = (u_textureMat[0] * vec4(a_texcoord0.xy,0.0,1.0)).xy;"

// Rows must stand in the order of the Shader2D constants: buildShaders stores the program of row i
// in slot i, and activate2DShader looks it up by constant. A row out of place would compile but
// draw with the wrong program. Each uniform used in the source is also listed after it, so an edit
// to one needs the same edit to the other.
const ProgramCode kPrograms[PxGraphics::NumShaders] = {
    {"2DConstantColor",
     {"uniform lowp vec4 u_materialBase;", "gl_FragColor = u_materialBase;", 1, {{"u_materialBase", UniformVec4}}},
     {"uniform mat4 u_modelViewProjection;\nattribute vec4 a_position;",
      "gl_Position = u_modelViewProjection * a_position;",
      1,
      {{"u_modelViewProjection", UniformMat4}}}},
    {"2DTexturing",
     {"const int kNumTextureUnits = 1;\nuniform sampler2D u_texture0;\nvarying vec2 v_texcoord[kNumTextureUnits];",
      "gl_FragColor = texture2D(u_texture0, v_texcoord[0]);",
      1,
      {{"u_texture0", UniformInt}}},
     {PX_TEXTURED_VERTEX_BODY,
      PX_TEXTURED_VERTEX_ENTRY,
      2,
      {{"u_modelViewProjection", UniformMat4}, {"u_textureMat[0]", UniformMat4}}}},
    {"2DConstantColorTexturing",
     {"uniform lowp vec4 u_materialBase;const int kNumTextureUnits = 1;\nuniform sampler2D u_texture0;\nvarying "
      "vec2 v_texcoord[kNumTextureUnits];",
      "gl_FragColor = u_materialBase * texture2D(u_texture0, v_texcoord[0]);",
      2,
      {{"u_materialBase", UniformVec4}, {"u_texture0", UniformInt}}},
     {PX_TEXTURED_VERTEX_BODY,
      PX_TEXTURED_VERTEX_ENTRY,
      2,
      {{"u_modelViewProjection", UniformMat4}, {"u_textureMat[0]", UniformMat4}}}},
    {"2DVertexColorTexturing",
     {"const int kNumTextureUnits = 1;uniform bool u_enableTex[kNumTextureUnits];uniform sampler2D "
      "u_texture0;varying lowp vec4 v_primaryColor;varying vec2 v_texcoord[kNumTextureUnits];",
      "if (!u_enableTex[0]){\tgl_FragColor = v_primaryColor;}else{\tgl_FragColor = v_primaryColor * "
      "texture2D(u_texture0, v_texcoord[0]);}",
      2,
      {{"u_enableTex[0]", UniformBool}, {"u_texture0", UniformInt}}},
     {"const int kNumTextureUnits = 1;uniform mat4 u_modelViewProjection;uniform mat4 "
      "u_textureMat[kNumTextureUnits];attribute vec4 a_position;attribute vec4 a_color;attribute vec2 "
      "a_texcoord0;varying lowp vec4 v_primaryColor;varying vec2 v_texcoord[kNumTextureUnits];",
      "gl_Position = u_modelViewProjection * a_position;\nv_primaryColor = a_color;v_texcoord[0] = "
      "(u_textureMat[0] * vec4(a_texcoord0.xy,0.0,1.0)).xy;",
      2,
      {{"u_modelViewProjection", UniformMat4}, {"u_textureMat[0]", UniformMat4}}}},
};

#undef PX_TEXTURED_VERTEX_BODY
#undef PX_TEXTURED_VERTEX_ENTRY

// Both stages of a program get the same name and differ by the stage argument. The result is a raw
// pointer, which buildShaders puts into a smart pointer at once.
PxShaderComponent* makeComponent(PxRenderer* renderer, const char* name, const ComponentCode& code, ShaderTp stage) {
    PxShaderComponent* component = renderer->createShaderComponent(code.count);
    component->init(PxString(name), stage, 0);
    component->setBodySrc(PxString(code.body));
    component->setEntrySrc(PxString(code.entry));
    for (int u = 0; u < code.count; ++u) component->addUniform(code.uniforms[u].name, code.uniforms[u].type);
    return component;
}

// Covers both a renderer that does not exist yet and one without shader programs. buildShaders and
// activate2DShader do nothing in either case.
bool rendererHasShaders() {
    PxRenderer* renderer = PxRenderer::getInstance();
    return renderer && renderer->isCapSupported(PxRendererDefs::SupportsShaderPrograms);
}

}  // namespace

// Safe to call repeatedly: once the flag is set, later calls return before creating anything, so
// no slot is overwritten while it still holds a reference.
void PxGraphics::buildShaders() {
    if (!rendererHasShaders() || s_shadersBuilt) return;
    s_shadersBuilt = true;
    PxRenderer* renderer = PxRenderer::getInstance();
    for (int i = 0; i < NumShaders; ++i) {
        const ProgramCode& code = kPrograms[i];
        PxSmartPointer<PxShaderComponent> fragment = makeComponent(renderer, code.name, code.fragment, ShaderFragment);
        PxSmartPointer<PxShaderComponent> vertex = makeComponent(renderer, code.name, code.vertex, ShaderVertex);
        // The renderer's factory makes its own kind of program; builtin programs are never purged as custom.
        PxShaderProgram* program = renderer->createShaderProgram();
        // This reference belongs to the table, since the slot is a plain pointer that counts
        // nothing by itself.
        program->addRef();
        program->addComponent(fragment);
        program->addComponent(vertex);
        program->compile();
        s_spShaderPrograms[i] = program;
    }
}

// Needs no renderer check: slots that were never filled are null and are skipped, so a call before
// any build, or a second call, only clears the flag.
void PxGraphics::releaseShaders() {
    // In reverse order of building, each program giving back the reference taken when it was built.
    for (int i = NumShaders - 1; i >= 0; --i) {
        PxShaderProgram* program = s_spShaderPrograms[i];
        // The slot is emptied before the release, so the table does not point at a program that
        // may be gone.
        s_spShaderPrograms[i] = nullptr;
        if (program) program->release();
    }
    // Lets the next activate2DShader build the programs afresh.
    s_shadersBuilt = false;
}

// Chooses the program from the texture switch and the colour source, then makes it the renderer's
// custom base program. A combination with no program is logged and returns early, leaving the
// renderer's current choice as it was.
void PxGraphics::activate2DShader(bool textured, PxGraphicsColorModulationMode mode) {
    if (!rendererHasShaders()) return;
    // Built on first use, so a caller does not have to call buildShaders beforehand.
    if (!s_shadersBuilt) buildShaders();
    int index;
    if (textured) {
        switch (mode) {
            case ColorModulationNone:
                index = Shader2DTexturing;
                break;
            case ColorModulationConstant:
                index = Shader2DConstantColorTexturing;
                break;
            case ColorModulationVertex:
                index = Shader2DVertexColorTexturing;
                break;
            default:
                Qel::Log::Note("Error:  activate2DShader called with an invalid color modulation mode");
                return;
        }
    } else {
        switch (mode) {
            case ColorModulationConstant:
                index = Shader2DConstantColor;
                break;
            case ColorModulationVertex:
                // There is no separate untextured program for vertex colours. This one tests
                // u_enableTex[0] and, when it is false, writes v_primaryColor without sampling the
                // texture.
                index = Shader2DVertexColorTexturing;
                break;
            // ColorModulationNone also ends here: with neither a texture nor a colour there is
            // nothing to take the pixel from.
            default:
                Qel::Log::Note(
                    "Error:  2D shader was requested with texturing disabled and an unknown or illegal color "
                    "modulation mode");
                return;
        }
    }
    PxRenderer::getInstance()->setCustomBaseProgram(s_spShaderPrograms[index]);
}

}  // namespace pellix
