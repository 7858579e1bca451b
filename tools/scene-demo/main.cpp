// scene-demo: writes a small 3D scene with the model writer (flat-coloured boxes, a quad textured in two halves
// and two cameras), loads it through the model loader into a scene graph and draws it on a 1024 x 600 EGL pbuffer
// through the first camera, or through the midpoint (or any point) of a one-second linear transition from the
// first camera to the second. It writes the picture as a PNG and, when asked, the scene as JSON for a reference
// drawing.

#include <GLES2/gl2.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/hooks/ApplicationHooks.h"
#include "content/models/ModelWriter.h"
#include "content/models/Shapes.h"
#include "content/pvr/PvrWriter.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/render/PxBufferAllocator.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxCameraController.h"
#include "engine/world/PxG3DUtil.h"
#include "engine/world/PxLightingState.h"
#include "engine/world/PxMesh.h"
#include "engine/world/PxSceneGraph.h"
#include "graphics/OpenGLES20.h"
#include "tools/common/EglPbuffer.h"
#include "tools/common/LandscapeScreen.h"
#include "tools/common/PngFile.h"

using namespace pellix;
namespace M = Quorvane::Content::Models;

namespace {

constexpr int kWidth = 1024, kHeight = 600;
const float kBackground[3] = {25 / 255.0f, 25 / 255.0f, 38 / 255.0f};

const char kUsage[] =
    "usage: scene-demo [options]\n"
    "  --out FILE     the PNG file to write (default scene-demo.png)\n"
    "  --blend T      draw the transition from the first camera to the second after T of its one second\n"
    "                 (0 to 1; without it the first camera's view)\n"
    "  --scene FILE   also write the scene as JSON (boxes, the quad and its texture halves, the cameras)\n"
    "  --keep DIR     write the model and its texture into DIR (made when missing) and keep them\n"
    "  --help         print this text and exit\n"
    "It needs no X display: it draws on a surfaceless EGL pbuffer.\n";

struct Box {
    const char* name;
    float center[3], size[3];
    uint8_t color[3];
};
const Box kBoxes[] = {
    {"red", {-3.5f, 1, 0}, {2, 2, 2}, {210, 60, 50}},
    {"green", {0, 1.5f, -2}, {1.5f, 3, 1.5f}, {60, 190, 80}},
    {"blue", {3.5f, 0.5f, 1}, {2.5f, 1, 2.5f}, {60, 90, 220}},
    {"yellow", {-0.5f, 0.5f, 3}, {1, 1, 1}, {230, 200, 50}},
};
// A 4 x 3 quad standing in the x-y plane facing +z, textured red on its left half and blue on its right.
const float kQuadCenter[3] = {0, 2.5f, -6};
const float kQuadSize[2] = {4, 3};
const uint8_t kQuadLeft[3] = {220, 40, 40}, kQuadRight[3] = {40, 60, 220};
struct Eye {
    const char* name;
    float eye[3], target[3];
    float fovDegrees;  // half the vertical opening
};
const Eye kCameras[] = {{"CameraFront", {0, 6, 14}, {0, 1, 0}, 25}, {"CameraSide", {12, 9, 6}, {0, 1, -1}, 20}};
constexpr float kNear = 1, kFar = 100;

int usage(const std::string& problem) {
    std::fprintf(stderr, "scene-demo: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

bool fail(const std::string& what) {
    std::fprintf(stderr, "scene-demo: %s\n", what.c_str());
    return false;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return fail("cannot write " + path + ": " + std::strerror(errno));
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !ok) return fail("cannot write " + path);
    return true;
}

// The rotation (x, y, z, w) of a node looking from the eye at the target with +y up, as cameras look along +z.
M::Quat lookRotation(const float* eye, const float* target) {
    PxVector3 f(target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]);
    f.normalize();
    PxVector3 side, up;
    side.crossProduct(PxVector3(0, 1, 0), f);
    side.normalize();
    up.crossProduct(f, side);
    PxVector4 q;
    PxMatrix44(up, f).toQuaternion(q);
    return {q.x, q.y, q.z, q.w};
}

M::Material flatMaterial(uint32_t luid, const uint8_t* rgb, uint32_t texture) {
    M::Material m;
    m.guid = 0x500 + luid;
    m.luid = luid;
    M::Pass pass;
    pass.properties.push_back(M::Property::Color(1, rgb[0], rgb[1], rgb[2]));
    if (texture) pass.properties.push_back(M::Property::TextureRef(0, texture));
    m.passes.push_back(pass);
    return m;
}

bool writeContent(const std::string& dir) {
    std::filesystem::create_directories(dir + "/models");
    std::filesystem::create_directories(dir + "/textures");
    Quorvane::Content::Pvr::Image halves;
    halves.width = halves.height = 2;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            const uint8_t* c = x == 0 ? kQuadLeft : kQuadRight;
            halves.rgba.insert(halves.rgba.end(), {c[0], c[1], c[2], 255});
        }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!Quorvane::Content::Pvr::WritePvr({halves}, {}, bytes, error)) return fail(error);
    if (!writeFile(dir + "/textures/halves.pvr", bytes)) return false;

    M::ModelFile model;
    M::SceneObject root;
    root.guid = root.luid = 1;
    root.name = "scene";
    model.Add(root);
    uint32_t id = 10;
    for (const Box& b : kBoxes) {
        model.Add(flatMaterial(id, b.color, 0));
        M::SceneObject o;
        o.guid = o.luid = id;
        o.parent = 1;
        o.name = b.name;
        o.t = {b.center[0], b.center[1], b.center[2]};
        M::Mesh mesh = M::MeshOf(M::Box(b.size[0], b.size[1], b.size[2]), o);
        mesh.materials = {id};
        model.Add(mesh);
        ++id;
    }
    M::Texture texture;
    texture.guid = texture.luid = 90;
    texture.path = "halves";
    model.Add(texture);
    const uint8_t white[3] = {255, 255, 255};
    model.Add(flatMaterial(91, white, 90));
    M::SceneObject q;
    q.guid = q.luid = 92;
    q.parent = 1;
    q.name = "quad";
    q.t = {kQuadCenter[0], kQuadCenter[1], kQuadCenter[2]};
    q.r = {0.70710678f, 0, 0, 0.70710678f};  // +90 degrees about x: the quad's +y normal turns to +z
    M::Mesh quad = M::MeshOf(M::Quad(kQuadSize[0], kQuadSize[1]), q);
    quad.materials = {91};
    model.Add(quad);
    for (const Eye& e : kCameras) {
        M::Camera c;
        c.object.guid = c.object.luid = ++id;
        c.object.parent = 1;
        c.object.name = e.name;
        c.object.t = {e.eye[0], e.eye[1], e.eye[2]};
        c.object.r = lookRotation(e.eye, e.target);
        c.nearPlane = kNear;
        c.farPlane = kFar;
        c.fov = e.fovDegrees;
        c.aspect = float(kWidth) / kHeight;
        model.Add(c);
    }
    return writeFile(dir + "/models/scene.pxs", model.FileBytes());
}

bool writeScene(const std::string& path, float blend) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return fail("cannot write " + path + ": " + std::strerror(errno));
    std::fprintf(f, "{\n  \"width\": %d, \"height\": %d, \"blend\": %.6f,\n", kWidth, kHeight, blend);
    std::fprintf(f, "  \"background\": [%d, %d, %d],\n", int(std::lround(kBackground[0] * 255)),
                 int(std::lround(kBackground[1] * 255)), int(std::lround(kBackground[2] * 255)));
    std::fprintf(f, "  \"boxes\": [\n");
    for (size_t i = 0; i < std::size(kBoxes); ++i) {
        const Box& b = kBoxes[i];
        std::fprintf(f, "    {\"center\": [%g, %g, %g], \"size\": [%g, %g, %g], \"color\": [%d, %d, %d]}%s\n",
                     b.center[0], b.center[1], b.center[2], b.size[0], b.size[1], b.size[2], b.color[0], b.color[1],
                     b.color[2], i + 1 < std::size(kBoxes) ? "," : "");
    }
    std::fprintf(f,
                 "  ],\n  \"quad\": {\"center\": [%g, %g, %g], \"size\": [%g, %g], \"left\": [%d, %d, %d], "
                 "\"right\": [%d, %d, %d]},\n",
                 kQuadCenter[0], kQuadCenter[1], kQuadCenter[2], kQuadSize[0], kQuadSize[1], kQuadLeft[0], kQuadLeft[1],
                 kQuadLeft[2], kQuadRight[0], kQuadRight[1], kQuadRight[2]);
    std::fprintf(f, "  \"cameras\": [\n");
    for (size_t i = 0; i < std::size(kCameras); ++i) {
        const Eye& e = kCameras[i];
        std::fprintf(f,
                     "    {\"eye\": [%g, %g, %g], \"target\": [%g, %g, %g], \"fov\": %g, \"near\": %g, "
                     "\"far\": %g}%s\n",
                     e.eye[0], e.eye[1], e.eye[2], e.target[0], e.target[1], e.target[2], e.fovDegrees, kNear, kFar,
                     i + 1 < std::size(kCameras) ? "," : "");
    }
    std::fprintf(f, "  ]\n}\n");
    return std::fclose(f) == 0;
}

int run(const std::string& out, const std::string& dir, float blend, bool blending) {
    if (!writeContent(dir)) return 1;
    Quorvane::Tools::EglPbuffer pbuffer;
    if (!pbuffer.Open(kWidth, kHeight)) return fail("no surfaceless EGL display with OpenGL ES 2.0"), 1;
    Qel::Graphics::OpenGLES20 gl;
    Qel::QuorvaneZerirad::ApplicationHookValues hooks;
    hooks.graphicsContext = &gl;
    hooks.width = kWidth;
    hooks.height = kHeight;
    Qel::QuorvaneZerirad::SetApplicationHookValues(hooks);
    Quorvane::Tools::LandscapeScreen screen(kWidth, kHeight);
    screen.Install();
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    auto* renderer = new PxGLES20Renderer();
    renderer->init();
    renderer->setViewport(PxRect(0, 0, kWidth, kHeight));
    PxBufferAllocator::init(256 * 1024, 256 * 1024, 64 * 1024, PxBufferObject::AllocBufferObject, 1);
    PxFileManager::getInstance()->addSearchLocation(PxFileManager::FolderLocation, dir.c_str());
    PxResourceManager::instantiate();
    // Texel for pixel: the two halves of the quad's texture meet without a blend.
    PxG2DUtil::setDefaultMagFilterMode(PxTexture::MagNearest);
    PxG2DUtil::setDefaultMinFilterMode(PxTexture::MinNearest);

    int status = 0;
    {
        PxSceneGraph graph;
        graph.init();
        // Flat colours: nothing in the scene is lit.
        graph.getRoot()->getLocalLightingState(1)->setLightingEnable(0, 1);
        PxMesh::setEnvTextureFolder("textures/");
        Px3DFile* file = PxG3DUtil::loadModel("models/scene");
        if (!file || !PxG3DUtil::buildFromScene(graph.getRoot(), file))
            return fail("the written scene did not load"), 1;
        auto* front = static_cast<PxCamera*>(PxGraphObject::findByName(graph.getRoot(), kCameras[0].name));
        auto* side = static_cast<PxCamera*>(PxGraphObject::findByName(graph.getRoot(), kCameras[1].name));
        if (!front || !side || front->getObjectType() != PxGraphObject::OBJECT_TYPE_CAMERA ||
            side->getObjectType() != PxGraphObject::OBJECT_TYPE_CAMERA)
            return fail("the scene's cameras are missing"), 1;
        graph.update(0);
        // The cameras of a model have no target: each takes one 50 ahead along its view.
        front->flagUpdateVectorsFromRotation();
        side->flagUpdateVectorsFromRotation();
        graph.update(0);
        PxCameraController first(front), second(side);
        graph.setCamera(&first);
        if (blending) {
            graph.setCamera(&second, true, 1.0f, PxCameraTransition::transitionLinear, nullptr);
            second.update(blend);
        } else {
            first.update(0);
        }
        graph.update(0);
        const PxCamera* shown = graph.getCamera()->getRenderCamera();
        std::printf("camera at %.4f %.4f %.4f looking at %.4f %.4f %.4f, fov %.5f\n", shown->getWorldPosition().x,
                    shown->getWorldPosition().y, shown->getWorldPosition().z, shown->getTarget().x,
                    shown->getTarget().y, shown->getTarget().z, shown->getFOV());

        renderer->set3DDefaults();
        renderer->setClearColor(PxColor(kBackground[0], kBackground[1], kBackground[2], 1), PxColor::ColorReplace,
                                PxColor::ColorMask(15));
        renderer->clear(PxRendererDefs::ClearColorDepth);
        graph.doCullingAndSorting(nullptr);
        graph.doSkinning();
        graph.doRender();
        std::printf("drawn: %d opaque, %d transparent\n", graph.getOpaqueCount(), graph.getTransparentCount());

        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4), rows(pixels.size());
        renderer->flushState(PxRendererDefs::ApplyAll);
        glFinish();
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&rows[size_t(y) * kWidth * 4], &pixels[size_t(kHeight - 1 - y) * kWidth * 4],
                        size_t(kWidth) * 4);
        for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
        if (!Quorvane::Tools::WritePng(out, kWidth, kHeight, rows)) status = (fail("cannot write " + out), 1);
        graph.reset();
    }
    PxResourceManager::destroy();
    PxBufferAllocator::shutdown();
    PxFileManager::shutdown();
    PxRenderer::shutdown();
    Qel::QuorvaneZerirad::SetApplicationHookValues({});
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = "scene-demo.png", keep, scene;
    float blend = 0;
    bool blending = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--out") {
            if (!value(out)) return usage("--out needs a file");
        } else if (arg == "--keep") {
            if (!value(keep)) return usage("--keep needs a folder");
        } else if (arg == "--scene") {
            if (!value(scene)) return usage("--scene needs a file");
        } else if (arg == "--blend") {
            std::string text;
            char* end = nullptr;
            if (!value(text)) return usage("--blend needs a time");
            blend = std::strtof(text.c_str(), &end);
            if (end == text.c_str() || *end || !(blend >= 0 && blend <= 1)) return usage("--blend takes 0 to 1");
            blending = true;
        } else {
            return usage("unknown option " + arg);
        }
    }
    if (!scene.empty() && !writeScene(scene, blending ? blend : -1)) return 1;
    std::string dir = keep;
    if (dir.empty()) {
        char pattern[] = "/tmp/scene-demo-XXXXXX";
        if (!mkdtemp(pattern)) return fail("cannot make a working folder"), 1;
        dir = pattern;
    }
    const int status = run(out, dir, blend, blending);
    if (keep.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return status;
}
