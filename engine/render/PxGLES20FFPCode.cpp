/*
 * Holds the GLSL ES pieces from which shaders that imitate the fixed-function pipeline can be put
 * together, and the table that describes them. Each component has a body of global declarations
 * and functions, an entry of statements that belong inside main, and the uniforms it needs with
 * their types. Vertex pieces pass colour, texture coordinates and a depth on through varyings;
 * fragment pieces colour the pixel from these, then test its alpha and mix in fog. The pieces rely
 * on each other's globals and on gl_FragColor, so their order and pairing matter. A separate list
 * names the uniforms for the renderer.
 */
#include "engine/render/PxGLES20FFPCode.h"

#include "engine/render/PxGLES20Renderer.h"

namespace pellix {

using namespace PxShaderDefs;

namespace {

// The names and types arrays of each component run in parallel: entry i of one describes entry i
// of the other. Every name must be spelled as in the GLSL body, or the uniform will not be found
// in the linked program.
const char* const kMVPUniforms[] = {"u_modelView", "u_modelViewProjection"};
const DataTp kMVPTypes[] = {UniformMat4, UniformMat4};

// The lighting entries also read u_modelView, which is left out here because the kMVP list and
// body already bring it. Array uniforms are listed element by element, since each element is a
// name of its own to GL.
const char* const kLights2Uniforms[] = {"u_model",
                                        "u_ambientLightColor",
                                        "u_lightDiffuse[0]",
                                        "u_lightDiffuse[1]",
                                        "u_lightSpecular[0]",
                                        "u_lightSpecular[1]",
                                        "u_lightPosition[0]",
                                        "u_lightPosition[1]",
                                        "u_materialSpecular",
                                        "u_materialEmission",
                                        "u_materialShininess"};
// Eleven types for eleven names: one matrix, nine vectors and the shininess.
const DataTp kLights2Types[] = {UniformMat4, UniformVec4, UniformVec4, UniformVec4, UniformVec4, UniformVec4,
                                UniformVec4, UniformVec4, UniformVec4, UniformVec4, UniformFloat};

const char* const kLightsAllUniforms[] = {"u_model",
                                          "u_ambientLightColor",
                                          "u_lightDiffuse[0]",
                                          "u_lightDiffuse[1]",
                                          "u_lightDiffuse[2]",
                                          "u_lightDiffuse[3]",
                                          "u_lightSpecular[0]",
                                          "u_lightSpecular[1]",
                                          "u_lightSpecular[2]",
                                          "u_lightSpecular[3]",
                                          "u_lightPosition[0]",
                                          "u_lightPosition[1]",
                                          "u_lightPosition[2]",
                                          "u_lightPosition[3]",
                                          "u_materialSpecular",
                                          "u_materialEmission",
                                          "u_materialShininess"};
// Seventeen types for seventeen names: one matrix, fifteen vectors and the shininess. Another
// light would add three vectors, for diffuse, specular and position.
const DataTp kLightsAllTypes[] = {UniformMat4, UniformVec4, UniformVec4, UniformVec4, UniformVec4, UniformVec4,
                                  UniformVec4, UniformVec4, UniformVec4, UniformVec4, UniformVec4, UniformVec4,
                                  UniformVec4, UniformVec4, UniformVec4, UniformVec4, UniformFloat};

const char* const kTexOneCoordsUniforms[] = {"u_textureMat[0]"};
const DataTp kTexOneCoordsTypes[] = {UniformMat4};
const char* const kTexAllCoordsUniforms[] = {"u_textureMat[0]", "u_textureMat[1]", "u_textureMat[2]",
                                             "u_textureMat[3]"};
const DataTp kTexAllCoordsTypes[] = {UniformMat4, UniformMat4, UniformMat4, UniformMat4};

const char* const kTexOneUniforms[] = {"u_texture0"};
// A sampler is set as an integer, the number of its texture unit, not the GL name of the texture.
const DataTp kTexOneTypes[] = {UniformInt};
const char* const kTexAllUniforms[] = {"u_enableTex[0]", "u_enableTex[1]", "u_enableTex[2]", "u_enableTex[3]",
                                       "u_texture0",     "u_texture1",     "u_texture2",     "u_texture3"};
const DataTp kTexAllTypes[] = {UniformBool, UniformBool, UniformBool, UniformBool,
                               UniformInt,  UniformInt,  UniformInt,  UniformInt};

const char* const kAlphaTestUniforms[] = {"u_enableAlphaTest", "u_alphaTestRef"};
const DataTp kAlphaTestTypes[] = {UniformBool, UniformFloat};

const char* const kFogUniforms[] = {"u_fogEnable", "u_fogStart", "u_fogEnd", "u_fogColor", "u_fogMode", "u_fogDensity"};
const DataTp kFogTypes[] = {UniformBool, UniformFloat, UniformFloat, UniformVec4, UniformInt, UniformFloat};

// Has to come before a lighting body, because computeLight reads _positionInView and the lighting
// entry reads u_modelView, both declared here. v_distToEye carries the absolute clip-space z,
// taken before the division by w, and that is the distance the fog works with.
const char kVertMVPBody[] =
    "uniform mat4 u_modelView;\n"
    "uniform mat4 u_modelViewProjection;\n"
    "attribute vec4 a_position;\n"
    "vec4 _positionInView;\n"
    "varying float v_distToEye;\n"
    "void computeMVP()\n"
    "{\n"
    "    _positionInView = u_modelView * a_position;\n"
    "    gl_Position = u_modelViewProjection * a_position;\n"
    "    v_distToEye = abs(gl_Position.z);\n"
    "}\n";

// Declares the same a_color and v_primaryColor as the lighting bodies. A vertex shader can
// therefore hold only one of the three colour components; two would declare the names twice.
const char kVertNoLightsBody[] =
    "varying lowp vec4 v_primaryColor;\n"
    "attribute vec4 a_color;\n";

// The light code shared by both lighting components; the light count comes before it. The specular term is kept as
// the fixed-function lighting writes it, although GLSL leaves pow(0, 0) undefined: a material of shininess 0 takes
// the driver's answer where the half vector is perpendicular to the normal.
#define PX_LIGHT_CODE                                                                                            \
    "uniform mat4 u_model;\n"                                                                                    \
    "uniform vec4 u_ambientLightColor;\n"                                                                        \
    "uniform vec4 u_lightDiffuse[kNumLights];\n"                                                                 \
    "uniform vec4 u_lightSpecular[kNumLights];\n"                                                                \
    "uniform vec4 u_lightPosition[kNumLights];\n"                                                                \
    "uniform vec4 u_materialSpecular;\n"                                                                         \
    "uniform vec4 u_materialEmission;\n"                                                                         \
    "uniform float u_materialShininess;\n"                                                                       \
    "attribute vec3 a_normal;\n"                                                                                 \
    "attribute vec4 a_color;\n"                                                                                  \
    "vec3 _normalInView;\n"                                                                                      \
    "varying lowp vec4 v_primaryColor;\n"                                                                        \
    "vec4 computeLight(vec4 position, vec4 diffuseColor, vec4 specularColor)\n"                                  \
    "{\n"                                                                                                        \
    "    vec3 direction = normalize(position.xyz - _positionInView.xyz * position.w);\n"                         \
    "    vec4 diffuse = max(0.0, dot(_normalInView, direction)) * diffuseColor * a_color;\n"                     \
    "    vec3 halfVector = normalize(direction + vec3(0.0, 0.0, 1.0));\n"                                        \
    "    vec4 specular = pow(max(0.0, dot(_normalInView, halfVector)), u_materialShininess) * specularColor *\n" \
    "                    u_materialSpecular;\n"                                                                  \
    "    return clamp(diffuse + specular, 0.0, 1.0);\n"                                                          \
    "}\n"

// The light count has to stand ahead of the shared code, which sizes its uniform arrays with it.
// In computeLight the w of a light's position selects its kind: with w = 0 the vertex position
// drops out and xyz is a direction, with w = 1 it is a point. Positions are in view space. Nothing
// fades with distance, and the viewer is taken to lie along +z for every vertex. A normal, a
// direction and a half vector of (0, 0, 1) give full diffuse and specular factors of 1.
const char kVertLights2Body[] = "const int kNumLights = 2;\n" PX_LIGHT_CODE;
const char kVertLightsAllBody[] =
    "const int kNumLights = 4;\n"
    "struct Material\n"
    "{\n"
    "    vec4 specular;\n"
    "    vec4 emission;\n"
    "    float shininess;\n"
    "};\n"
    "vec4 _baseColor;\n" PX_LIGHT_CODE;
#undef PX_LIGHT_CODE

// Sets up what the light terms build on, so it has to come first: they read _normalInView and add
// to v_primaryColor. The normal goes through the upper 3 x 3 part of the model-view matrix, and
// normalize takes out a uniform scale.
#define PX_LIGHT_ENTRY_HEAD                                                                                         \
    "    _normalInView = normalize(mat3(u_modelView[0].xyz, u_modelView[1].xyz, u_modelView[2].xyz) * a_normal);\n" \
    "    v_primaryColor = (a_color * u_ambientLightColor) + u_materialEmission;\n"
// #i turns the argument into text inside the literal, so PX_LIGHT_TERM(1) reads u_lightPosition[1]
// and its companions. No enable flag is tested: a light that is off must have black diffuse and
// specular colours to add nothing.
#define PX_LIGHT_TERM(i) \
    "    v_primaryColor += computeLight(u_lightPosition[" #i "], u_lightDiffuse[" #i "], u_lightSpecular[" #i "]);\n"
// The light terms add to alpha as well, so the vertex alpha is put back after the last of them: a
// vertex of alpha 0.5 stays at 0.5 however many lights reach it. The clamp then brings the summed
// colours back to 0 to 1.
#define PX_LIGHT_ENTRY_TAIL               \
    "    v_primaryColor.a = a_color.a;\n" \
    "    v_primaryColor = clamp(v_primaryColor, 0.0, 1.0);\n"

// One term for each light of kNumLights in the matching body. A term beyond that count would index
// past the uniform arrays.
const char kVertLights2Entry[] = PX_LIGHT_ENTRY_HEAD PX_LIGHT_TERM(0) PX_LIGHT_TERM(1) PX_LIGHT_ENTRY_TAIL;
const char kVertLightsAllEntry[] =
    PX_LIGHT_ENTRY_HEAD PX_LIGHT_TERM(0) PX_LIGHT_TERM(1) PX_LIGHT_TERM(2) PX_LIGHT_TERM(3) PX_LIGHT_ENTRY_TAIL;
#undef PX_LIGHT_ENTRY_HEAD
#undef PX_LIGHT_TERM
#undef PX_LIGHT_ENTRY_TAIL

// The coordinate is widened with z = 0 and w = 1 so that the translation in the texture matrix
// takes effect; a matrix that moves by 0.25 in x turns 0.5 into 0.75. Only xy is kept, with no
// division by w.
const char kVertTexOneCoordsBody[] =
    "const int kNumTextureUnits = 1;\n"
    "uniform mat4 u_textureMat[kNumTextureUnits];\n"
    "attribute vec2 a_texcoord0;\n"
    "varying vec2 v_texcoord[kNumTextureUnits];\n"
    "void computeTexCoords()\n"
    "{\n"
    "    v_texcoord[0] = (u_textureMat[0] * vec4(a_texcoord0.xy,0.0,1.0)).xy;\n"
    "}\n";

// Must be paired with the four-unit fragment body: v_texcoord is an array sized by
// kNumTextureUnits, and a varying has to have the same type in both shaders or the program does
// not link. All four coordinates are computed whether or not their units are enabled; the test is
// made in the fragment shader.
const char kVertTexAllCoordsBody[] =
    "const int kNumTextureUnits = 4;\n"
    "uniform mat4 u_textureMat[kNumTextureUnits];\n"
    "attribute vec2 a_texcoord0;\n"
    "attribute vec2 a_texcoord1;\n"
    "attribute vec2 a_texcoord2;\n"
    "attribute vec2 a_texcoord3;\n"
    "varying vec2 v_texcoord[kNumTextureUnits];\n"
    "void computeTexCoords()\n"
    "{\n"
    "    v_texcoord[0] = (u_textureMat[0] * vec4(a_texcoord0.xy,0.0,1.0)).xy;\n"
    "    v_texcoord[1] = (u_textureMat[1] * vec4(a_texcoord1.xy,0.0,1.0)).xy;\n"
    "    v_texcoord[2] = (u_textureMat[2] * vec4(a_texcoord2.xy,0.0,1.0)).xy;\n"
    "    v_texcoord[3] = (u_textureMat[3] * vec4(a_texcoord3.xy,0.0,1.0)).xy;\n"
    "}\n";

// Reads no v_texcoord, so it needs neither of the texture coordinate components in the vertex
// shader.
const char kFragTexNoneBody[] = "varying lowp vec4 v_primaryColor;\n";

// v_texcoord has no precision qualifier, and GLSL ES gives floats no default precision in fragment
// shaders, so a precision statement has to stand before this body. The same goes for the floats of
// the alpha test and the fog.
const char kFragTexOneBody[] =
    "const int kNumTextureUnits = 1;\n"
    "uniform sampler2D u_texture0;\n"
    "varying lowp vec4 v_primaryColor;\n"
    "varying vec2 v_texcoord[kNumTextureUnits];\n"
    "void computeTextures()\n"
    "{\n"
    "    gl_FragColor = v_primaryColor * texture2D(u_texture0, v_texcoord[0]);\n"
    "}\n";

// The colour starts as the vertex colour and is multiplied by each enabled unit, so with all four
// off the result equals that of the untextured component. A vertex value of 0.5 under texels of
// 0.5 and 1.0 gives 0.25. The samplers have separate names, so each unit has a line of its own.
const char kFragTexAllBody[] =
    "const int kNumTextureUnits = 4;\n"
    "uniform sampler2D u_texture0;\n"
    "uniform sampler2D u_texture1;\n"
    "uniform sampler2D u_texture2;\n"
    "uniform sampler2D u_texture3;\n"
    "uniform bool u_enableTex[kNumTextureUnits];\n"
    "varying lowp vec4 v_primaryColor;\n"
    "varying vec2 v_texcoord[kNumTextureUnits];\n"
    "void computeTextures()\n"
    "{\n"
    "    gl_FragColor = v_primaryColor;\n"
    "    if (u_enableTex[0]) gl_FragColor *= texture2D(u_texture0, v_texcoord[0]);\n"
    "    if (u_enableTex[1]) gl_FragColor *= texture2D(u_texture1, v_texcoord[1]);\n"
    "    if (u_enableTex[2]) gl_FragColor *= texture2D(u_texture2, v_texcoord[2]);\n"
    "    if (u_enableTex[3]) gl_FragColor *= texture2D(u_texture3, v_texcoord[3]);\n"
    "}\n";

// The entry tests gl_FragColor.a, so it must run after the texture entry that writes it. With a
// reference of 0.5 an alpha of 0.5 is kept and 0.49 is discarded.
const char kFragAlphaTestBody[] =
    "uniform bool u_enableAlphaTest;\n"
    "uniform float u_alphaTestRef;\n";
// Always this comparison: a fragment passes when its alpha is at least the reference.
const char kFragAlphaTestEntry[] =
    "    if (u_enableAlphaTest)\n"
    "    {\n"
    "        if (gl_FragColor.a < u_alphaTestRef)\n"
    "            discard;\n"
    "    }\n";

// The factor is the share of the pixel's own colour that remains: 1 is no fog, 0 is fog only.
// Linear from 10 to 50 at distance 20 gives (50 - 20) / 40 = 0.75, and the clamp covers distances
// outside the range; start and end must differ. With density 0.1 at distance 20 the exponential
// mode gives about 0.14 and the squared one about 0.02. Any mode other than 0 or 1 takes the
// squared form. The #define lines need to start a line, so the text before this body must end in a
// newline.
const char kFogBody[] =
    "#define FOG_LINEAR 0\n"
    "#define FOG_EXP 1\n"
    "#define FOG_EXP2 2\n"
    "uniform bool u_fogEnable;\n"
    "uniform float u_fogStart;\n"
    "uniform float u_fogEnd;\n"
    "uniform vec4 u_fogColor;\n"
    "uniform int u_fogMode;\n"
    "uniform float u_fogDensity;\n"
    "varying float v_distToEye;\n"
    "float computeFogFactor()\n"
    "{\n"
    "    float f;\n"
    "    if (u_fogMode == FOG_LINEAR)\n"
    "        f = (u_fogEnd - v_distToEye) / (u_fogEnd - u_fogStart);\n"
    "    else if (u_fogMode == FOG_EXP)\n"
    "        f = exp(-(v_distToEye * u_fogDensity));\n"
    "    else\n"
    "        f = exp(-(v_distToEye * u_fogDensity * v_distToEye * u_fogDensity));\n"
    "    return clamp(f, 0.0, 1.0);\n"
    "}\n";
// Mixes colour only and leaves alpha alone, so fog does not change how the pixel blends. It has to
// follow the texture entry, or the texture would be multiplied over the fog colour.
const char kFogEntry[] =
    "    if (u_fogEnable)\n"
    "    {\n"
    "        float fogFactor = computeFogFactor();\n"
    "        gl_FragColor.rgb = gl_FragColor.rgb * fogFactor + u_fogColor.rgb * (1.0 - fogFactor);\n"
    "    }\n";

}  // namespace

// Expands to the three last fields of a table row: PX_UNIFORMS(kFog) gives 6, kFogUniforms,
// kFogTypes. The count comes from the names alone, so a types array that is too short compiles and
// is then read past its end.
#define PX_UNIFORMS(list) int32_t(sizeof(list##Uniforms) / sizeof(list##Uniforms[0])), list##Uniforms, list##Types

// Rows hold name, shader stage, a number, body, entry and uniforms. Within a stage the number
// rises in the order the pieces need: position before lighting, and textures before alpha test
// before fog. Components without uniforms give a count of 0 and null lists. The size is fixed at
// 11, so a further row does not compile until it is raised, and a removed one leaves an empty row
// at the end.
const PxGLES20FFPComponentCode g_ffpComponentCode[11] = {
    {"FFPComponent_VertMVP", ShaderVertex, 0, kVertMVPBody, "    computeMVP();\n", PX_UNIFORMS(kMVP)},
    {"FFPComponent_VertNoLights", ShaderVertex, 50, kVertNoLightsBody, "    v_primaryColor = a_color;\n", 0, nullptr,
     nullptr},
    {"FFPComponent_VertLights2", ShaderVertex, 50, kVertLights2Body, kVertLights2Entry, PX_UNIFORMS(kLights2)},
    {"FFPComponent_VertLightsAll", ShaderVertex, 50, kVertLightsAllBody, kVertLightsAllEntry, PX_UNIFORMS(kLightsAll)},
    {"FFPComponent_VertTexOneCoords", ShaderVertex, 100, kVertTexOneCoordsBody, "    computeTexCoords();\n",
     PX_UNIFORMS(kTexOneCoords)},
    {"FFPComponent_VertTexAllCoords", ShaderVertex, 100, kVertTexAllCoordsBody, "    computeTexCoords();\n",
     PX_UNIFORMS(kTexAllCoords)},
    {"FFPComponent_FragTexNone", ShaderFragment, 50, kFragTexNoneBody, "    gl_FragColor = v_primaryColor;\n", 0,
     nullptr, nullptr},
    {"FFPComponent_FragTexOne", ShaderFragment, 50, kFragTexOneBody, "    computeTextures();\n", PX_UNIFORMS(kTexOne)},
    {"FFPComponent_FragTexAll", ShaderFragment, 50, kFragTexAllBody, "    computeTextures();\n", PX_UNIFORMS(kTexAll)},
    {"FFPComponent_FragAlphaTest", ShaderFragment, 100, kFragAlphaTestBody, kFragAlphaTestEntry,
     PX_UNIFORMS(kAlphaTest)},
    {"FFPComponent_Fog", ShaderFragment, 150, kFogBody, kFogEntry, PX_UNIFORMS(kFog)},
};
#undef PX_UNIFORMS

// A name's position is its index, u_model at 0 and u_fogDensity at 58, so inserting or moving one
// shifts the index of those after it. Every uniform in the component lists above appears here with
// the same spelling, next to others they do not ask for, such as u_view. With the size fixed at
// 59, a dropped name would leave a null pointer at the end.
const char* const PxGLES20Renderer::s_aFFPUniformNames[59] = {
    "u_model",
    "u_view",
    "u_invView",
    "u_projection",
    "u_modelView",
    "u_invModelView",
    "u_modelViewProjection",
    "u_enableLighting",
    "u_enableLightingFloat",
    "u_ambientLightColor",
    "u_enableLight[0]",
    "u_enableLight[1]",
    "u_enableLight[2]",
    "u_enableLight[3]",
    "u_enableLightFloat[0]",
    "u_enableLightFloat[1]",
    "u_enableLightFloat[2]",
    "u_enableLightFloat[3]",
    "u_lightDiffuse[0]",
    "u_lightDiffuse[1]",
    "u_lightDiffuse[2]",
    "u_lightDiffuse[3]",
    "u_lightSpecular[0]",
    "u_lightSpecular[1]",
    "u_lightSpecular[2]",
    "u_lightSpecular[3]",
    "u_lightPosition[0]",
    "u_lightPosition[1]",
    "u_lightPosition[2]",
    "u_lightPosition[3]",
    "u_materialBase",
    "u_materialSpecular",
    "u_materialEmission",
    "u_materialShininess",
    "u_enableTex[0]",
    "u_enableTex[1]",
    "u_enableTex[2]",
    "u_enableTex[3]",
    "u_enableTexFloat[0]",
    "u_enableTexFloat[1]",
    "u_enableTexFloat[2]",
    "u_enableTexFloat[3]",
    "u_textureMat[0]",
    "u_textureMat[1]",
    "u_textureMat[2]",
    "u_textureMat[3]",
    "u_texture0",
    "u_texture1",
    "u_texture2",
    "u_texture3",
    "u_enableAlphaTest",
    "u_alphaTestRef",
    "u_fogEnable",
    "u_fogEnableFloat",
    "u_fogStart",
    "u_fogEnd",
    "u_fogColor",
    "u_fogMode",
    "u_fogDensity",
};

}  // namespace pellix
