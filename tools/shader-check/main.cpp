// shader-check: the base shader set of a content pack, loaded and compiled as the game does, with what each
// program reads from the renderer.
//   shader-check [--compare DIR] APP_NATIVE
// Prints one line per program and then "programs P, compiled C, unknown inputs U": an unknown input is an
// attribute the renderer does not feed, or a uniform the renderer does not set or the program file does not
// declare. With --compare it also draws a lit, textured sphere once with program 1 and once with the renderer's
// own fixed-function program, writes DIR/basic3d.png and DIR/fixed.png and prints how many pixels differ by more
// than 2% in a channel. Exits 0 when every program compiled and reads nothing unknown.

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/PxFileManager.h"
#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxGLES20FFPCode.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/render/PxGLES20ShaderProgram.h"
#include "engine/render/PxShaderManager.h"
#include "engine/render/PxTexture.h"
#include "graphics/OpenGLES20.h"
#include "services/util/ShaderManager.h"
#include "tools/common/EglPbuffer.h"
#include "tools/common/PngFile.h"
#include "tools/common/StandardErrorLog.h"

using namespace pellix;
namespace R = pellix::PxRendererDefs;

namespace {

// Opens an off-screen GL surface, starts the renderer and shader manager on the content pack, then
// walks the base programs by index and asks GL which inputs each compiled one uses. Those names
// are looked up in the renderer's own tables, and the counts of compiled programs and unknown
// inputs decide the exit status. Only after that check passes can the optional comparison draw the
// same scene twice through one shared renderer, so the drawing code has to undo the state it
// switches on. The size below serves the surface, the viewport, the read-back and the pictures
// alike, and its 4:3 shape matches the projection.
constexpr int kWidth = 320, kHeight = 240;

const char kUsage[] =
    "usage: shader-check [--compare DIR] APP_NATIVE\n"
    "  APP_NATIVE     the content pack's folder (the one holding Quorvane/)\n"
    "  --compare DIR  also draw a lit, textured sphere with program 1 and with the fixed-function program,\n"
    "                 into DIR/basic3d.png and DIR/fixed.png\n"
    "  --help         this text\n";

// Matches the whole name, case included, against the renderer's attribute table.
bool knownAttribute(const char* name) {
    for (const char* known : PxGLES20ShaderCode::s_vertexAttribNames)
        if (std::strcmp(name, known) == 0) return true;
    return false;
}

// Matches whole strings, so each element of a uniform array needs its own entry in the table,
// index and brackets included.
bool knownUniform(const char* name) {
    for (const char* known : PxGLES20Renderer::s_aFFPUniformNames)
        if (std::strcmp(name, known) == 0) return true;
    return false;
}

// The uniforms and attributes GL reports active, each checked; the count of unknown ones.
int checkInputs(PxGLES20ShaderProgram* program, std::string& report) {
    const GLuint id = static_cast<GLuint>(program->getProgram());
    int unknown = 0;
    GLint count = 0;
    char name[128];
    glGetProgramiv(id, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(id, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        const GLint location = glGetAttribLocation(id, name);
        // A known name must also be linked at the location equal to its index in the table. The
        // name of entry 2 linked at location 3 is compared with entry 3 and reported. The name
        // test comes first, so a name the table lacks never gets as far as the lookup by location.
        if (!knownAttribute(name) || std::strcmp(PxGLES20ShaderCode::s_vertexAttribNames[location], name) != 0) {
            report += std::string(" ?attribute ") + name;
            ++unknown;
        }
    }
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(id, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        // An array is reported by its first element; every element it holds must be known and declared.
        std::string base = name;
        const size_t bracket = base.find('[');
        if (bracket != std::string::npos) base.resize(bracket);
        for (GLint e = 0; e < size; ++e) {
            // An array of three reported as "a[0]" is cut to "a" and checked as a[0], a[1] and
            // a[2]. A plain uniform has no bracket and size 1, so it is checked once under its own
            // name.
            const std::string element = bracket == std::string::npos ? base : base + "[" + std::to_string(e) + "]";
            const bool declared = program->getUniformByName(PxString(element.c_str())) != nullptr;
            // An element that fails both tests still counts once, and its report then carries only
            // the "not declared" remark.
            if (!knownUniform(element.c_str()) || !declared) {
                report += " ?uniform " + element + (declared ? "" : " (not declared)");
                ++unknown;
            }
        }
    }
    return unknown;
}

// A unit sphere of rows x columns quads, as triangles: position, normal and texture coordinates.
struct Sphere {
    // Parallel arrays with one entry per vertex: three floats, three floats and two floats. The
    // indices are in groups of three, one group per triangle.
    std::vector<float> positions, normals, uvs;
    std::vector<uint16_t> indices;
};
// Makes (rows + 1) x (columns + 1) vertices: the last column repeats the positions of the first so
// that the texture coordinate can end at 4 there instead of jumping back to 0. For 24 x 32 that is
// 825 vertices and 4608 indices. The indices are 16 bits wide, so the vertex count must not go
// above 65536.
Sphere makeSphere(int rows, int columns) {
    Sphere s;
    for (int r = 0; r <= rows; ++r) {
        const float v = float(r) / rows, phi = v * 3.14159265f;
        for (int c = 0; c <= columns; ++c) {
            const float u = float(c) / columns, theta = u * 2 * 3.14159265f;
            // Row 0 is the pole at y = 1 and the last row the one at y = -1. With radius 1 the
            // position is also the outward normal, which is why the same three values are stored
            // twice.
            const float x = std::sin(phi) * std::cos(theta), y = std::cos(phi), z = std::sin(phi) * std::sin(theta);
            s.positions.insert(s.positions.end(), {x, y, z});
            s.normals.insert(s.normals.end(), {x, y, z});
            s.uvs.insert(s.uvs.end(), {u * 4, v * 2});
        }
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // a is the quad's corner in this row and b the one below it. With 32 columns the first
            // quad has a = 0 and b = 33, giving triangles 0, 1, 33 and 1, 34, 33, both
            // counter-clockwise seen from outside.
            const uint16_t a = uint16_t(r * (columns + 1) + c), b = uint16_t(a + columns + 1);
            s.indices.insert(s.indices.end(), {a, uint16_t(a + 1), b, uint16_t(a + 1), uint16_t(b + 1), b});
        }
    return s;
}

// Draws the scene with the given program, or with the fixed-function one when it is null, and
// returns RGBA rows from the top down. Everything but the program is the same on each call, so a
// difference between two results comes from the program.
std::vector<uint8_t> drawSphere(PxGLES20Renderer* renderer, PxShaderProgram* program) {
    const Sphere sphere = makeSphere(24, 32);
    renderer->setCustomBaseProgram(program);
    renderer->set3DDefaults();
    renderer->setViewport(PxRect(0, 0, kWidth, kHeight));
    renderer->setClearColor(PxColor(0.1f, 0.1f, 0.15f, 1), PxColor::ColorReplace, PxColor::ColorMask(15));
    renderer->clear(R::ClearColorDepth);
    renderer->setMatrixMode(R::MatrixProjection);
    PxMatrix44 projection;
    // At the near distance of 1 the view is 0.8 x 0.6, the same 4:3 as the picture, so the sphere
    // stays round. Its centre is put 4 away, so it spans depths 3 to 5, well inside 1 to 20, and
    // fills about 86% of the height.
    PxMatrix44::createPerspectiveProjection(projection, -0.4f, 0.4f, -0.3f, 0.3f, 1, 20);
    renderer->loadMatrix(projection);
    renderer->setMatrixMode(R::MatrixView);
    renderer->loadIdentity();
    renderer->setMatrixMode(R::MatrixModel);
    renderer->loadIdentity();
    renderer->translate(0, 0, -4);
    renderer->rotate(25, 1, 0, 0);

    renderer->enableCap(R::CapLighting);
    const float ambient[4] = {0.12f, 0.11f, 0.1f, 1};
    renderer->setLightModelAmbient(ambient);
    const float diffuse0[4] = {0.7f, 0.66f, 0.6f, 1}, specular0[4] = {0.3f, 0.3f, 0.3f, 1};
    // As in OpenGL's fixed-function lighting, a last component of 0 makes this a direction, while
    // the 1 in the second light's position makes that one a point. Both kinds are thus compared.
    const float position0[4] = {2, 3, 4, 0};
    const float diffuse1[4] = {0.2f, 0.25f, 0.45f, 1}, specular1[4] = {0, 0, 0, 1};
    const float position1[4] = {-3, -1, 2, 1};
    renderer->enableLight(0);
    renderer->setLightParams(0, R::LightDiffuse, diffuse0);
    renderer->setLightParams(0, R::LightSpecular, specular0);
    renderer->setLightParams(0, R::LightPosition, position0);
    renderer->enableLight(1);
    renderer->setLightParams(1, R::LightDiffuse, diffuse1);
    renderer->setLightParams(1, R::LightSpecular, specular1);
    renderer->setLightParams(1, R::LightPosition, position1);
    renderer->setMaterial(R::MaterialSpecular, PxColor(0.8f, 0.8f, 0.8f, 1), PxColor::ColorReplace,
                          PxColor::ColorMask(15));
    renderer->setMaterialShininess(24);
    renderer->setColor(PxColor(1, 1, 1, 1), PxColor::ColorReplace, PxColor::ColorMask(15));

    renderer->enableTexture(0);
    renderer->bindTexture(0, PxG2DUtil::getSystemDebugTexture());

    // With no buffer bound, the pointers given below are addresses in the sphere's own vectors
    // rather than offsets, so the sphere has to live until the drawing is done.
    renderer->bindBuffer(R::BufferVertex, 0);
    renderer->bindBuffer(R::BufferIndex, 0);
    renderer->enableVertexAttribArray(R::AttribPosition);
    renderer->enableVertexAttribArray(R::AttribNormal);
    renderer->enableVertexAttribArray(R::AttribTexCoord0);
    // Without a colour array the vertices take the constant white set above.
    renderer->disableVertexAttribArray(R::AttribColor);
    renderer->setVertexAttribPointer(R::AttribPosition, 3, R::DataFloat, 0, const_cast<float*>(sphere.positions.data()),
                                     0, 0);
    renderer->setVertexAttribPointer(R::AttribNormal, 3, R::DataFloat, 0, const_cast<float*>(sphere.normals.data()), 0,
                                     0);
    renderer->setVertexAttribPointer(R::AttribTexCoord0, 2, R::DataFloat, 0, const_cast<float*>(sphere.uvs.data()), 0,
                                     0);
    renderer->drawElements(R::DrawTriangles, static_cast<long>(sphere.indices.size()), R::DataUnsignedShort,
                           sphere.indices.data());
    renderer->flushState(R::ApplyAll);
    glFinish();

    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4), rows(pixels.size());
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL returns the bottom row first and the pictures want the top one first: row 0 is copied
    // from row 239.
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(&rows[size_t(y) * kWidth * 4], &pixels[size_t(kHeight - 1 - y) * kWidth * 4], size_t(kWidth) * 4);
    // Makes the pictures opaque whatever alpha the program wrote.
    for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    // Leaves texturing, lighting and the custom program off, so the next user of the renderer does
    // not inherit them.
    renderer->disableTexture(0);
    renderer->disableCap(R::CapLighting);
    renderer->setCustomBaseProgram(nullptr);
    return rows;
}

// Fails only when the program is not compiled or a picture cannot be written. The number of
// differing pixels is printed but does not change the result.
int compare(PxGLES20Renderer* renderer, const std::string& dir) {
    PxShaderProgram* basic3d = ShaderManager::getBaseProgram(ShaderManager::BaseProgramBasic3D);
    if (!basic3d || !basic3d->isCompiled()) {
        std::fprintf(stderr, "shader-check: program 1 is not compiled: nothing to compare\n");
        return 1;
    }
    const std::vector<uint8_t> fixed = drawSphere(renderer, nullptr);
    const std::vector<uint8_t> custom = drawSphere(renderer, basic3d);
    if (!Quorvane::Tools::WritePng(dir + "/fixed.png", kWidth, kHeight, fixed) ||
        !Quorvane::Tools::WritePng(dir + "/basic3d.png", kWidth, kHeight, custom)) {
        std::fprintf(stderr, "shader-check: cannot write the pictures into %s\n", dir.c_str());
        return 1;
    }
    size_t differing = 0, lit = 0;
    for (size_t p = 0; p < fixed.size(); p += 4) {
        bool differs = false;
        // A difference of 5 in a channel still passes and 6 counts. Alpha is left out, being 255
        // in both pictures.
        for (int c = 0; c < 3; ++c) differs |= std::abs(int(fixed[p + c]) - int(custom[p + c])) > 5;  // 2% of 255
        differing += differs ? 1 : 0;
        // The background is about 26 in red and green, so 40 separates it from the lit sphere. Its
        // blue is about 38, too near the limit to be used. Sphere pixels dark in both red and
        // green are not counted.
        lit += fixed[p] > 40 || fixed[p + 1] > 40 ? 1 : 0;
    }
    std::printf("compared %d pixels (%zu on the sphere): %zu differ by more than 2%%\n", kWidth * kHeight, lit,
                differing);
    return 0;
}

}  // namespace

// Returns 2 for a wrong command line and 1 when there is no display, a check fails or the
// comparison cannot be made.
int main(int argc, char** argv) {
    tools::SendLogToStandardError();
    std::string root, compareDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--compare") {
            // The comma makes the return value 2, whatever fprintf gives. The argument after the
            // option is taken as the folder even if it begins with a dash.
            if (i + 1 >= argc) return std::fprintf(stderr, "shader-check: --compare needs a folder\n%s", kUsage), 2;
            compareDir = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            return std::fprintf(stderr, "shader-check: unknown option %s\n%s", arg.c_str(), kUsage), 2;
        } else if (root.empty()) {
            root = arg;
        } else {
            return std::fprintf(stderr, "shader-check: one content folder only\n%s", kUsage), 2;
        }
    }
    if (root.empty()) return std::fprintf(stderr, "shader-check: no content folder\n%s", kUsage), 2;

    // Declared before the graphics objects, so it is destroyed after them.
    Quorvane::Tools::EglPbuffer pbuffer;
    if (!pbuffer.Open(kWidth, kHeight)) {
        std::fprintf(stderr, "shader-check: no surfaceless EGL display with OpenGL ES 2.0\n");
        return 1;
    }
    Qel::Graphics::OpenGLES20 gl;
    Qel::QuorvaneZerirad::ApplicationHookValues hooks;
    // Points at a local object, so the hooks are reset before main returns.
    hooks.graphicsContext = &gl;
    hooks.width = kWidth;
    hooks.height = kHeight;
    Qel::QuorvaneZerirad::SetApplicationHookValues(hooks);
    auto* renderer = new PxGLES20Renderer();
    renderer->init();
    // Has to be in place before the shader manager loads its programs.
    PxFileManager::getInstance()->addSearchLocation(PxFileManager::FolderLocation, (root + "/Quorvane").c_str());

    ShaderManager::initSimpleShader();
    ShaderManager::startup();
    int loaded = 0, compiled = 0, unknown = 0;
    for (int i = 0; i < ShaderManager::NumBasePrograms; ++i) {
        auto* program = static_cast<PxGLES20ShaderProgram*>(ShaderManager::getBaseProgram(i));
        std::string report;
        // Only a compiled program is asked for its inputs. One that is missing and one that does
        // not compile are told apart in the printed line, and only the latter adds to the loaded
        // count.
        const bool ok = program && program->isCompiled();
        loaded += program ? 1 : 0;
        compiled += ok ? 1 : 0;
        if (ok) {
            const int u = checkInputs(program, report);
            unknown += u;
            std::printf("%2d %s: id %llu, %ld uniforms%s\n", i, ShaderManager::s_baseProgramAssets[i],
                        static_cast<unsigned long long>(program->getId(PxShaderProgram::IdAssigned)),
                        program->getNumActiveUniforms(), report.c_str());
        } else {
            std::printf("%2d %s: %s\n", i, ShaderManager::s_baseProgramAssets[i],
                        program ? "does not compile" : "not loaded");
        }
    }
    std::printf("programs %d, compiled %d, unknown inputs %d\n", loaded, compiled, unknown);
    // Compared with the full number of base programs, not with the loaded count, so a program that
    // was not loaded fails the run too.
    int status = compiled == ShaderManager::NumBasePrograms && unknown == 0 ? 0 : 1;
    if (status == 0 && !compareDir.empty()) status = compare(renderer, compareDir);

    // The shutdowns run while the off-screen surface is still open, the shader manager's before
    // the renderer's.
    ShaderManager::shutdown();
    PxFileManager::shutdown();
    PxRenderer::shutdown();
    Qel::QuorvaneZerirad::SetApplicationHookValues({});
    return status;
}
