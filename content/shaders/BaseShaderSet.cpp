#include "content/shaders/BaseShaderSet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/trace/Log.h"

namespace Quorvane::Content::Shaders {

namespace {

// --- vertex pieces ---

const char kVertMatrices[] =
    "uniform mat4 u_modelView;\n"
    "uniform mat4 u_modelViewProjection;\n"
    "attribute vec4 a_position;\n"
    "varying float v_distToEye;\n";

const char kVertColor[] = "attribute vec4 a_color;\n";

// The renderer's lighting per vertex: the material's emission and the ambient light on the vertex colour, then
// each enabled light's diffuse and Blinn-Phong specular term with the viewer along +z, every term clamped.
// Light positions arrive in view space.
const char kVertLighting[] =
    "uniform float u_enableLightingFloat;\n"
    "uniform vec4 u_ambientLightColor;\n"
    "uniform float u_enableLightFloat[4];\n"
    "uniform vec4 u_lightDiffuse[4];\n"
    "uniform vec4 u_lightSpecular[4];\n"
    "uniform vec4 u_lightPosition[4];\n"
    "uniform vec4 u_materialSpecular;\n"
    "uniform vec4 u_materialEmission;\n"
    "uniform float u_materialShininess;\n"
    "attribute vec3 a_normal;\n"
    "vec4 qv_vertexLight(vec3 normal, vec3 position, vec4 lightPosition, vec4 diffuseColor, vec4 specularColor)\n"
    "{\n"
    "    vec3 direction = normalize(lightPosition.xyz - position * lightPosition.w);\n"
    "    vec4 diffuse = max(0.0, dot(normal, direction)) * diffuseColor * a_color;\n"
    "    vec3 halfVector = normalize(direction + vec3(0.0, 0.0, 1.0));\n"
    "    vec4 specular = pow(max(0.0, dot(normal, halfVector)), u_materialShininess) * specularColor *\n"
    "                    u_materialSpecular;\n"
    "    return clamp(diffuse + specular, 0.0, 1.0);\n"
    "}\n"
    "vec4 qv_vertexColor(vec4 positionInView)\n"
    "{\n"
    "    if (u_enableLightingFloat < 0.5) return a_color;\n"
    "    vec3 normal = normalize(mat3(u_modelView[0].xyz, u_modelView[1].xyz, u_modelView[2].xyz) * a_normal);\n"
    "    vec4 color = a_color * u_ambientLightColor + u_materialEmission;\n"
    "    for (int i = 0; i < 4; ++i)\n"
    "    {\n"
    "        if (u_enableLightFloat[i] > 0.5)\n"
    "            color += qv_vertexLight(normal, positionInView.xyz, u_lightPosition[i], u_lightDiffuse[i],\n"
    "                                    u_lightSpecular[i]);\n"
    "    }\n"
    "    color.a = a_color.a;\n"
    "    return clamp(color, 0.0, 1.0);\n"
    "}\n";

const char kVertTexCoord0[] =
    "uniform mat4 u_textureMat[2];\n"
    "attribute vec2 a_texcoord0;\n"
    "varying vec2 v_texcoord0;\n";
const char kVertTexCoord1[] =
    "attribute vec2 a_texcoord1;\n"
    "varying vec2 v_texcoord1;\n";

// What a per-pixel program hands its fragments: the view-space position, normal and tangent.
const char kVertSurface[] =
    "uniform float u_enableLightingFloat;\n"
    "attribute vec3 a_normal;\n"
    "attribute vec3 a_tangent;\n"
    "varying vec3 v_positionInView;\n"
    "varying vec3 v_normalInView;\n"
    "varying vec3 v_tangentInView;\n";

const char kVertPositionEntry[] =
    "    vec4 positionInView = u_modelView * a_position;\n"
    "    gl_Position = u_modelViewProjection * a_position;\n"
    "    v_distToEye = abs(gl_Position.z);\n";
const char kVertTexCoord0Entry[] = "    v_texcoord0 = (u_textureMat[0] * vec4(a_texcoord0.xy, 0.0, 1.0)).xy;\n";
const char kVertTexCoord1Entry[] = "    v_texcoord1 = (u_textureMat[1] * vec4(a_texcoord1.xy, 0.0, 1.0)).xy;\n";
const char kVertSurfaceEntry[] =
    "    mat3 normalMatrix = mat3(u_modelView[0].xyz, u_modelView[1].xyz, u_modelView[2].xyz);\n"
    "    v_positionInView = positionInView.xyz;\n"
    "    v_normalInView = normalMatrix * a_normal;\n"
    "    v_tangentInView = normalMatrix * a_tangent;\n";

// --- fragment pieces ---

const char kFragColor[] = "varying lowp vec4 v_primaryColor;\n";
const char kFragTexCoord0[] = "varying vec2 v_texcoord0;\n";
const char kFragTexCoord1[] = "varying vec2 v_texcoord1;\n";
const char kFragTexture0[] = "uniform sampler2D u_texture0;\n";
const char kFragTexture1[] = "uniform sampler2D u_texture1;\n";
const char kFragTexture2[] = "uniform sampler2D u_texture2;\n";
const char kFragTexEnable[] = "uniform float u_enableTexFloat[4];\n";

// What a per-pixel program's fragments read of the renderer's lighting, and the surface's own normal.
const char kFragLighting[] =
    "uniform float u_enableLightingFloat;\n"
    "uniform vec4 u_ambientLightColor;\n"
    "uniform float u_enableLightFloat[4];\n"
    "uniform vec4 u_lightDiffuse[4];\n"
    "uniform vec4 u_lightSpecular[4];\n"
    "uniform vec4 u_lightPosition[4];\n"
    "uniform vec4 u_materialSpecular;\n"
    "uniform vec4 u_materialEmission;\n"
    "uniform float u_materialShininess;\n"
    "varying vec3 v_positionInView;\n"
    "varying vec3 v_normalInView;\n"
    "varying vec3 v_tangentInView;\n"
    "vec3 qv_surfaceNormal()\n"
    "{\n"
    "    return normalize(v_normalInView);\n"
    "}\n";

// A tangent-space normal map on the surface; a mesh without tangents gets one perpendicular to its normal.
const char kFragNormalMap[] =
    "vec3 qv_mappedNormal(sampler2D map, vec2 uv)\n"
    "{\n"
    "    vec3 n = normalize(v_normalInView);\n"
    "    vec3 t = v_tangentInView - n * dot(n, v_tangentInView);\n"
    "    if (dot(t, t) < 1.0e-8)\n"
    "        t = abs(n.x) < 0.9 ? cross(n, vec3(1.0, 0.0, 0.0)) : cross(n, vec3(0.0, 1.0, 0.0));\n"
    "    t = normalize(t);\n"
    "    vec3 b = cross(n, t);\n"
    "    vec3 m = texture2D(map, uv).xyz * 2.0 - 1.0;\n"
    "    return normalize(t * m.x + b * m.y + n * m.z);\n"
    "}\n";

// Lighting with the light around the board: the diffuse map (what a surface facing a direction gathers) in place
// of most of the flat ambient, each enabled light's diffuse term and a Blinn-Phong highlight seen from the eye,
// and the specular map mirrored, stronger at grazing angles. Both maps are read by a direction's height in the
// world (the view's inverse turns view-space directions back), so a surface's top is lit as the room's top is
// whichever way the camera looks. `gloss` scales the highlight and the mirror. The base's colour stays itself:
// a surface facing the light shows about its own colour, one turned away a third of it, so two tokens of close
// colours stay apart.
const char kFragGlobalIllum[] =
    "uniform mat4 u_invView;\n"
    "vec2 qv_environmentUv(vec3 directionInView)\n"
    "{\n"
    "    vec3 d = normalize(mat3(u_invView[0].xyz, u_invView[1].xyz, u_invView[2].xyz) * directionInView);\n"
    "    return vec2(0.5 + 0.25 * d.x, clamp(0.5 + 0.5 * d.y, 0.02, 0.98));\n"
    "}\n"
    "vec4 qv_globalIllum(vec3 normal, vec4 base, sampler2D diffuseMap, sampler2D specularMap, float gloss)\n"
    "{\n"
    "    if (u_enableLightingFloat < 0.5) return base;\n"
    "    vec3 view = normalize(-v_positionInView);\n"
    "    vec3 gathered = texture2D(diffuseMap, qv_environmentUv(normal)).rgb;\n"
    "    vec3 color = base.rgb * (0.5 * u_ambientLightColor.rgb + 0.4 * gathered) + u_materialEmission.rgb;\n"
    "    vec3 highlight = vec3(0.0);\n"
    "    for (int i = 0; i < 4; ++i)\n"
    "    {\n"
    "        if (u_enableLightFloat[i] > 0.5)\n"
    "        {\n"
    "            vec4 light = u_lightPosition[i];\n"
    "            vec3 direction = normalize(light.xyz - v_positionInView * light.w);\n"
    "            float facing = dot(normal, direction);\n"
    "            color += 0.6 * max(0.0, facing) * u_lightDiffuse[i].rgb * base.rgb;\n"
    "            float lit = facing > 0.0 ? 1.0 : 0.0;\n"
    "            vec3 halfVector = normalize(direction + view);\n"
    "            highlight += lit * pow(max(0.0, dot(normal, halfVector)), 40.0) * u_lightSpecular[i].rgb;\n"
    "        }\n"
    "    }\n"
    "    vec3 mirrored = texture2D(specularMap, qv_environmentUv(reflect(-view, normal))).rgb;\n"
    "    float grazing = 1.0 - max(0.0, dot(normal, view));\n"
    "    float fresnel = 0.2 + 0.8 * grazing * grazing * grazing;\n"
    "    color += gloss * (0.3 * fresnel * mirrored * mix(base.rgb, vec3(1.0), 0.35) + 0.45 * highlight);\n"
    "    return vec4(clamp(color, 0.0, 1.0), base.a);\n"
    "}\n";

// The renderer's alpha test (a fragment passes when its alpha is at least the reference) and fog by distance
// from the eye, linear, exponential or squared exponential.
const char kFragFinish[] =
    "uniform bool u_enableAlphaTest;\n"
    "uniform float u_alphaTestRef;\n"
    "uniform bool u_fogEnable;\n"
    "uniform float u_fogStart;\n"
    "uniform float u_fogEnd;\n"
    "uniform vec4 u_fogColor;\n"
    "uniform int u_fogMode;\n"
    "uniform float u_fogDensity;\n"
    "varying float v_distToEye;\n"
    "void qv_finishFragment()\n"
    "{\n"
    "    if (u_enableAlphaTest)\n"
    "    {\n"
    "        if (gl_FragColor.a < u_alphaTestRef)\n"
    "            discard;\n"
    "    }\n"
    "    if (u_fogEnable)\n"
    "    {\n"
    "        float f;\n"
    "        if (u_fogMode == 0)\n"
    "            f = (u_fogEnd - v_distToEye) / (u_fogEnd - u_fogStart);\n"
    "        else if (u_fogMode == 1)\n"
    "            f = exp(-(v_distToEye * u_fogDensity));\n"
    "        else\n"
    "            f = exp(-(v_distToEye * u_fogDensity * v_distToEye * u_fogDensity));\n"
    "        f = clamp(f, 0.0, 1.0);\n"
    "        gl_FragColor.rgb = gl_FragColor.rgb * f + u_fogColor.rgb * (1.0 - f);\n"
    "    }\n"
    "}\n";
const char kFragFinishEntry[] = "    qv_finishFragment();\n";

std::string join(std::initializer_list<const char*> parts) {
    std::string s;
    for (const char* p : parts) s += p;
    return s;
}

// A stage whose body ends with a function of the given name holding the entry code; main calls it.
BaseShaderStage stage(const std::string& body, const char* function, const std::string& code) {
    BaseShaderStage s;
    s.body = body + "void " + function + "()\n{\n" + code + "}\n";
    s.entry = std::string("    ") + function + "();\n";
    return s;
}

// Per-vertex lighting (or the vertex colour alone), optionally textured by units 0 and 1 (multiplied on).
BaseShader vertexLit(const char* name, int textures, bool lit = true) {
    const std::string fn = std::string("qv_") + name;
    std::string vb = join({kVertMatrices, kVertColor, lit ? kVertLighting : "", "varying lowp vec4 v_primaryColor;\n"});
    std::string ve = join({kVertPositionEntry, lit ? "    v_primaryColor = qv_vertexColor(positionInView);\n"
                                                   : "    v_primaryColor = a_color;\n"});
    std::string fb = kFragColor;
    std::string fe = "    gl_FragColor = v_primaryColor;\n";
    if (textures >= 1) {
        vb += kVertTexCoord0;
        ve += kVertTexCoord0Entry;
        fb += join({kFragTexCoord0, kFragTexture0});
        fe += "    gl_FragColor *= texture2D(u_texture0, v_texcoord0);\n";
    }
    if (textures >= 2) {
        vb += kVertTexCoord1;
        ve += kVertTexCoord1Entry;
        fb += join({kFragTexCoord1, kFragTexture1});
        fe += "    gl_FragColor *= texture2D(u_texture1, v_texcoord1);\n";
    }
    fb += kFragFinish;
    fe += kFragFinishEntry;
    return {name, stage(vb, (fn + "_vertex").c_str(), ve), stage(fb, (fn + "_fragment").c_str(), fe)};
}

// Lit with the light around the board, per pixel. Units in order: the base texture (when `base`), a normal map
// (when `normals`), the diffuse map and the specular map, all but the maps read at the first texture coordinates.
BaseShader globalIllum(const char* name, bool base, bool normals, float gloss) {
    static const char* const kSamplers[4] = {kFragTexture0, kFragTexture1, kFragTexture2,
                                             "uniform sampler2D u_texture3;\n"};
    const std::string fn = std::string("qv_") + name;
    const std::string vb =
        join({kVertMatrices, kVertColor, kVertSurface, kVertTexCoord0, "varying lowp vec4 v_primaryColor;\n"});
    const std::string ve =
        join({kVertPositionEntry, kVertSurfaceEntry, kVertTexCoord0Entry, "    v_primaryColor = a_color;\n"});
    const int normalUnit = normals ? (base ? 1 : 0) : -1;
    const int diffuseUnit = int(base) + int(normals), specularUnit = diffuseUnit + 1;
    std::string fb = join({kFragColor, kFragTexCoord0, kFragLighting});
    for (int u = 0; u <= specularUnit; ++u) fb += kSamplers[u];
    if (normals) fb += kFragNormalMap;
    fb += kFragGlobalIllum;
    fb += kFragFinish;
    std::string fe = "    vec4 base = v_primaryColor;\n";
    if (base) fe += "    base *= texture2D(u_texture0, v_texcoord0);\n";
    fe += normals ? "    vec3 normal = qv_mappedNormal(u_texture" + std::to_string(normalUnit) + ", v_texcoord0);\n"
                  : std::string("    vec3 normal = qv_surfaceNormal();\n");
    char call[160];
    std::snprintf(call, sizeof call,
                  "    gl_FragColor = qv_globalIllum(normal, base, u_texture%d, u_texture%d, %.2f);\n", diffuseUnit,
                  specularUnit, static_cast<double>(gloss));
    fe += call;
    fe += kFragFinishEntry;
    return {name, stage(vb, (fn + "_vertex").c_str(), ve), stage(fb, (fn + "_fragment").c_str(), fe)};
}

// The renderer's lighting with an optional texture on unit 0, each switched by the renderer's state: the
// renderer's default program for 3D, so what it draws matches the fixed-function programs.
BaseShader basic3d() {
    const char* name = "basic3d";
    const std::string vb =
        join({kVertMatrices, kVertColor, kVertLighting, kVertTexCoord0, "varying lowp vec4 v_primaryColor;\n"});
    const std::string ve =
        join({kVertPositionEntry, "    v_primaryColor = qv_vertexColor(positionInView);\n", kVertTexCoord0Entry});
    const std::string fb = join({kFragColor, kFragTexCoord0, kFragTexture0, kFragTexEnable, kFragFinish});
    const std::string fe = join({"    gl_FragColor = v_primaryColor;\n", "    if (u_enableTexFloat[0] > 0.5)\n",
                                 "        gl_FragColor *= texture2D(u_texture0, v_texcoord0);\n", kFragFinishEntry});
    return {name, stage(vb, "qv_basic3d_vertex", ve), stage(fb, "qv_basic3d_fragment", fe)};
}

// Vertex colours only, no lighting, texture, alpha test or fog.
BaseShader simple() {
    const std::string vb = join({kVertMatrices, kVertColor, "varying lowp vec4 v_primaryColor;\n"});
    const std::string ve = join({kVertPositionEntry, "    v_primaryColor = a_color;\n"});
    return {"simple", stage(vb, "qv_simple_vertex", ve),
            stage(kFragColor, "qv_simple_fragment", "    gl_FragColor = v_primaryColor;\n")};
}

std::vector<BaseShader> makeSet() {
    std::vector<BaseShader> set;
    set.push_back(simple());
    set.push_back(basic3d());
    // Light-mapped: the base texture (unit 0) times a baked light map (unit 1, second coordinates), unlit.
    set.push_back(vertexLit("lightmap", 2, false));
    // The light around the board: plain (the vertex colour), textured, normal-mapped or both; the "sm" programs
    // are the polished ones (metal: the jail's bars), mirroring more.
    set.push_back(globalIllum("global_illum", false, false, 1.0f));
    set.push_back(globalIllum("global_illum_tex", true, false, 1.0f));
    set.push_back(globalIllum("global_illum_nm", false, true, 1.0f));
    set.push_back(globalIllum("global_illum_tex_nm", true, true, 1.0f));
    set.push_back(globalIllum("global_illum_tex_nm_sm", true, true, 1.6f));
    set.push_back(globalIllum("global_illum_tex_sm", true, false, 1.6f));
    // The board: lit, its artwork on unit 0 and its light map on unit 1.
    set.push_back(vertexLit("board", 2));
    // The dice: their faces' picture and normal map, in the light around the board, a little less glossy.
    set.push_back(globalIllum("dice", true, true, 0.6f));
    return set;
}

struct TypeName {
    const char* glsl;
    int32_t type;
};
// The engine's uniform type codes (samplers are integers).
const TypeName kTypes[] = {{"float", 0}, {"int", 1},   {"bool", 2},  {"vec2", 3},      {"vec3", 4},       {"vec4", 5},
                           {"ivec2", 6}, {"ivec3", 7}, {"ivec4", 8}, {"bvec2", 9},     {"bvec3", 10},     {"bvec4", 11},
                           {"mat2", 12}, {"mat3", 13}, {"mat4", 14}, {"sampler2D", 1}, {"samplerCube", 1}};

bool componentOf(const BaseShader& shader, bool vertex, const std::string& bodyFile, const std::string& entryFile,
                 ComponentRecord& out) {
    out.name = std::string(shader.name) + (vertex ? "_vertex" : "_fragment");
    out.stage = vertex ? StageVertex : StageFragment;
    out.sortKey = 0;
    out.bodyFile = bodyFile;
    out.entryFile = entryFile;
    out.uniforms.clear();
    return UniformsOf((vertex ? shader.vertex : shader.fragment).body, out.uniforms);
}

}  // namespace

const std::vector<BaseShader>& BaseShaderSet() {
    static const std::vector<BaseShader> set = makeSet();
    return set;
}

bool UniformsOf(const std::string& glsl, std::vector<UniformDeclaration>& out) {
    size_t at = 0;
    while (at < glsl.size()) {
        size_t end = glsl.find('\n', at);
        if (end == std::string::npos) end = glsl.size();
        const std::string line = glsl.substr(at, end - at);
        at = end + 1;
        if (line.rfind("uniform ", 0) != 0) continue;
        // "uniform [precision] type name[N];"
        std::vector<std::string> words;
        size_t w = 0;
        while (w < line.size()) {
            while (w < line.size() && line[w] == ' ') ++w;
            size_t e = w;
            while (e < line.size() && line[e] != ' ' && line[e] != ';') ++e;
            if (e > w) words.push_back(line.substr(w, e - w));
            w = e + (e < line.size() && line[e] == ';' ? line.size() : 1);
        }
        size_t k = 1;
        if (k < words.size() && (words[k] == "lowp" || words[k] == "mediump" || words[k] == "highp")) ++k;
        if (k + 2 != words.size()) {
            Qel::Log::Error("shader uniform line not understood: %s", line.c_str());
            return false;
        }
        const TypeName* type = nullptr;
        for (const TypeName& t : kTypes)
            if (words[k] == t.glsl) type = &t;
        if (!type) {
            Qel::Log::Error("shader uniform of an unknown type: %s", line.c_str());
            return false;
        }
        std::string name = words[k + 1];
        const size_t bracket = name.find('[');
        if (bracket == std::string::npos) {
            out.push_back({name, type->type});
            continue;
        }
        const int count = std::atoi(name.c_str() + bracket + 1);
        if (count < 1 || count > 16 || name.back() != ']') {
            Qel::Log::Error("shader uniform array size not understood: %s", line.c_str());
            return false;
        }
        name.resize(bracket);
        for (int i = 0; i < count; ++i) out.push_back({name + "[" + std::to_string(i) + "]", type->type});
    }
    return true;
}

bool ShaderSetFiles(std::vector<ShaderSetFile>& out) {
    for (const BaseShader& shader : BaseShaderSet()) {
        const std::string stem = std::string("shaders/glsl/") + shader.name;
        const ShaderSetFile texts[4] = {
            {stem + ".vert", {shader.vertex.body.begin(), shader.vertex.body.end()}},
            {stem + ".vert.main", {shader.vertex.entry.begin(), shader.vertex.entry.end()}},
            {stem + ".frag", {shader.fragment.body.begin(), shader.fragment.body.end()}},
            {stem + ".frag.main", {shader.fragment.entry.begin(), shader.fragment.entry.end()}},
        };
        std::vector<ComponentRecord> components(2);
        if (!componentOf(shader, true, texts[0].path, texts[1].path, components[0]) ||
            !componentOf(shader, false, texts[2].path, texts[3].path, components[1]))
            return false;
        ShaderSetFile program{std::string("shaders/shader_") + shader.name + ".bin", {}};
        if (!writeProgramFile(components, program.bytes)) return false;
        out.push_back(std::move(program));
        for (const ShaderSetFile& t : texts) out.push_back(t);
    }
    return true;
}

}  // namespace Quorvane::Content::Shaders
