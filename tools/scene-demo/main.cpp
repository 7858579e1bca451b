// scene-demo: writes a small 3D scene with the model writer (flat-coloured boxes, a quad textured in two halves
// and two cameras), loads it through the model loader into a scene graph and draws it on a 1024 x 600 EGL pbuffer
// through the first camera, or through the midpoint (or any point) of a one-second linear transition from the
// first camera to the second. It writes the picture as a PNG and, when asked, the scene as JSON for a reference
// drawing.
//
// With --model it draws a skinned model instead: the writer's skinned bar ("skinned_bar": its model, skeleton and
// bend clip written as models/NAME, NAME_skeleton and NAME_clip0), skinned by its skeleton posed by a frame of a
// clip played through an animation controller.

#include <GLES2/gl2.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/models/ModelWriter.h"
#include "content/models/Shapes.h"
#include "content/models/SkinnedBar.h"
#include "content/pvr/PvrWriter.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxBufferAllocator.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/world/PxAnimationClip.h"
#include "engine/world/PxAnimationController.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxCameraController.h"
#include "engine/world/PxG3DUtil.h"
#include "engine/world/PxLightingState.h"
#include "engine/world/PxMesh.h"
#include "engine/world/PxSceneGraph.h"
#include "engine/world/PxSkeleton.h"
#include "engine/world/PxSkinData.h"
#include "graphics/OpenGLES20.h"
#include "tools/common/EglPbuffer.h"
#include "tools/common/LandscapeScreen.h"
#include "tools/common/PngFile.h"

using namespace pellix;
namespace M = Quorvane::Content::Models;

namespace {

// The pbuffer, the viewport, the cameras' aspect and the pixel buffers all take their size from
// these two, so the picture keeps its proportions when they change.
constexpr int kWidth = 1024, kHeight = 600;
const float kBackground[3] = {25 / 255.0f, 25 / 255.0f, 38 / 255.0f};

const char kUsage[] =
    "usage: scene-demo [options]\n"
    "  --out FILE     the PNG file to write (default scene-demo.png)\n"
    "  --blend T      draw the transition from the first camera to the second after T of its one second\n"
    "                 (0 to 1; without it the first camera's view)\n"
    "  --scene FILE   also write the scene as JSON (boxes, the quad and its texture halves, the cameras)\n"
    "  --keep DIR     write the model and its texture into DIR (made when missing) and keep them\n"
    "  --model NAME   draw the skinned model NAME instead (the writer's \"skinned_bar\")\n"
    "  --clip N       with --model: the clip to pose it by (default 0)\n"
    "  --frame F      with --model: the clip's frame (default 0)\n"
    "  --help         print this text and exit\n"
    "It needs no X display: it draws on a surfaceless EGL pbuffer.\n";

struct Box {
    const char* name;
    float center[3], size[3];
    uint8_t color[3];
};
// Each centre lies at half the box's height, so all four stand on the plane y = 0: green is 3 high
// and has its centre at 1.5.
const Box kBoxes[] = {
    {"red", {-3.5f, 1, 0}, {2, 2, 2}, {210, 60, 50}},
    {"green", {0, 1.5f, -2}, {1.5f, 3, 1.5f}, {60, 190, 80}},
    {"blue", {3.5f, 0.5f, 1}, {2.5f, 1, 2.5f}, {60, 90, 220}},
    {"yellow", {-0.5f, 0.5f, 3}, {1, 1, 1}, {230, 200, 50}},
};
// A 4 x 3 quad standing in the x-y plane facing +z, textured red on its left half and blue on its right.
const float kQuadCenter[3] = {0, 2.5f, -6};
// With its centre at y 2.5 and a height of 3 the quad reaches from y = 1 to y = 4, and at z = -6
// it stands behind the boxes as seen from the first camera.
const float kQuadSize[2] = {4, 3};
const uint8_t kQuadLeft[3] = {220, 40, 40}, kQuadRight[3] = {40, 60, 220};
struct Eye {
    const char* name;
    float eye[3], target[3];
    float fovDegrees;  // half the vertical opening
};
// The order matters: run starts from entry 0 and blends towards entry 1. The names matter too,
// since run finds the loaded cameras by them.
const Eye kCameras[] = {{"CameraFront", {0, 6, 14}, {0, 1, 0}, 25}, {"CameraSide", {12, 9, 6}, {0, 1, -1}, 20}};
constexpr float kNear = 1, kFar = 100;

// Returns the exit status 2, so that main can report a bad option and leave in one statement;
// failures while working end with 1.
int usage(const std::string& problem) {
    std::fprintf(stderr, "scene-demo: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

// Returns false for the functions that answer with a bool. Where an int status is wanted, the
// callers write "fail(...), 1", because false would turn into 0, the status of success.
bool fail(const std::string& what) {
    std::fprintf(stderr, "scene-demo: %s\n", what.c_str());
    return false;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return fail("cannot write " + path + ": " + std::strerror(errno));
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first in the condition so that the file is closed even after a short write.
    // Its own result counts as well, since buffered bytes may reach the disk only then.
    if (std::fclose(f) != 0 || !ok) return fail("cannot write " + path);
    return true;
}

// The rotation (x, y, z, w) of a node looking from the eye at the target with +y up, as cameras look along +z.
M::Quat lookRotation(const float* eye, const float* target) {
    // For the first camera the view is (0, -5, -14), about (0, -0.34, -0.94) once normalized; side
    // becomes (-1, 0, 0) and up (0, 0.94, -0.34). The target must not lie straight above or below
    // the eye, nor at the eye itself: the cross product with +y would be zero and side would have
    // no direction.
    PxVector3 f(target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]);
    f.normalize();
    PxVector3 side, up;
    side.crossProduct(PxVector3(0, 1, 0), f);
    side.normalize();
    // No normalizing is needed here, as f and side are unit vectors at right angles.
    up.crossProduct(f, side);
    PxVector4 q;
    PxMatrix44(up, f).toQuaternion(q);
    return {q.x, q.y, q.z, q.w};
}

// The luid is what a mesh lists in its materials. The guid is moved up by 0x500, so a box's
// material and its object, which share a luid, differ in guid: 1290 and 10 for the first box. A
// texture of 0 means none.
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
    // Both rows hold the same two texels, left colour then right, so the result does not depend on
    // which row is taken as the top.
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
    // Boxes and their materials take 10 to 13, and the loop leaves id at 14. The texture, material
    // and mesh of the quad have the fixed numbers 90 to 92, so the counter must stay below 90.
    uint32_t id = 10;
    for (const Box& b : kBoxes) {
        model.Add(flatMaterial(id, b.color, 0));
        M::SceneObject o;
        o.guid = o.luid = id;
        o.parent = 1;
        o.name = b.name;
        o.t = {b.center[0], b.center[1], b.center[2]};
        M::Mesh mesh = M::MeshOf(M::Box(b.size[0], b.size[1], b.size[2]), o);
        // Refers to the material added just above by its luid, which is the box's own number.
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
        // Counting goes on from the boxes with the increment first, so the two cameras get 15 and
        // 16.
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

// A blend of -1 stands for a picture without a transition, which a reader of the JSON can tell
// from a transition at time 0.
bool writeScene(const std::string& path, float blend) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return fail("cannot write " + path + ": " + std::strerror(errno));
    std::fprintf(f, "{\n  \"width\": %d, \"height\": %d, \"blend\": %.6f,\n", kWidth, kHeight, blend);
    // The background is stored as fractions, so it is rounded back to whole numbers: 25 / 255
    // times 255 may come out a little under 25, and a plain cast would then give 24.
    std::fprintf(f, "  \"background\": [%d, %d, %d],\n", int(std::lround(kBackground[0] * 255)),
                 int(std::lround(kBackground[1] * 255)), int(std::lround(kBackground[2] * 255)));
    std::fprintf(f, "  \"boxes\": [\n");
    for (size_t i = 0; i < std::size(kBoxes); ++i) {
        const Box& b = kBoxes[i];
        // JSON allows no comma after the last element, so it is left out there; the camera list
        // below does the same.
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

// The skinned model's view: the bar seen from the front, a little above its middle.
const Eye kBarCamera = {"CameraBar", {0, 2.2f, 9}, {0, 2.2f, 0}, 25};

// The frame is a float, so a pose between two whole frames can be asked for. An empty name means
// that no skinned model is wanted.
struct ModelRequest {
    std::string name;
    uint32_t clip = 0;
    float frame = 0;
};

// The names written here are the ones poseSkinnedModel asks for, without the .pxs ending, so both
// have to change together. Clips are numbered from 0 without gaps, because the loading loop stops
// at the first number that does not load.
bool writeSkinnedContent(const std::string& dir, const std::string& name) {
    std::filesystem::create_directories(dir + "/models");
    const M::SkinnedModelFiles files = M::SkinnedBar();
    if (!writeFile(dir + "/models/" + name + ".pxs", files.model) ||
        !writeFile(dir + "/models/" + name + "_skeleton.pxs", files.skeleton))
        return false;
    for (size_t i = 0; i < files.clips.size(); ++i)
        if (!writeFile(dir + "/models/" + name + "_clip" + std::to_string(i) + ".pxs", files.clips[i])) return false;
    return true;
}

bool writeSkinnedScene(const std::string& path, const ModelRequest& request) {
    // The measures come from a default spec, while writeSkinnedContent calls SkinnedBar with no
    // arguments. The two have to describe the same bar, or the reference drawing would show
    // another one.
    const M::SkinnedBarSpec bar;
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return fail("cannot write " + path + ": " + std::strerror(errno));
    std::fprintf(f, "{\n  \"width\": %d, \"height\": %d, \"frame\": %g, \"clip\": %u,\n", kWidth, kHeight,
                 request.frame, request.clip);
    std::fprintf(f, "  \"background\": [%d, %d, %d], \"color\": [%d, %d, %d],\n",
                 int(std::lround(kBackground[0] * 255)), int(std::lround(kBackground[1] * 255)),
                 int(std::lround(kBackground[2] * 255)), bar.color[0], bar.color[1], bar.color[2]);
    std::fprintf(f,
                 "  \"bar\": {\"width\": %g, \"height\": %g, \"segments\": %d, \"bones\": %d, \"bendPerBone\": %g, "
                 "\"frames\": %u},\n",
                 bar.width, bar.height, bar.segments, bar.bones, bar.bendPerBone, bar.frames);
    const Eye& e = kBarCamera;
    std::fprintf(f,
                 "  \"camera\": {\"eye\": [%g, %g, %g], \"target\": [%g, %g, %g], \"fov\": %g, \"near\": %g, "
                 "\"far\": %g}\n}\n",
                 e.eye[0], e.eye[1], e.eye[2], e.target[0], e.target[1], e.target[2], e.fovDegrees, kNear, kFar);
    return std::fclose(f) == 0;
}

// Loads the skinned model with its skeleton and clips under the graph's root, poses it by the clip's frame and
// skins it; the caller draws. The controller, skeleton and skin data stay alive in `rig` while the scene draws.
struct SkinnedRig {
    // Members are destroyed in reverse order, so the controller goes before the clips it was built
    // on and before the skeleton it poses.
    std::unique_ptr<PxSkeleton> skeleton;
    PxSmartPointer<PxSkinData> skin;
    PxSmartPointer<PxAnimationCollection> clips;
    std::unique_ptr<PxAnimationController> controller;
};

bool poseSkinnedModel(PxSceneGraph& graph, const ModelRequest& request, SkinnedRig& rig) {
    const std::string base = "models/" + request.name;
    Px3DFile* model = PxG3DUtil::loadModel(base.c_str());
    Px3DFile* skeleton = PxG3DUtil::loadModel((base + "_skeleton").c_str());
    if (!model || !skeleton) return fail("the model " + request.name + " or its skeleton did not load");
    // The meshes have to be in the graph before skinMeshes below, which is handed the graph's root
    // to work on.
    if (!PxG3DUtil::buildFromScene(graph.getRoot(), model)) return fail("the model " + request.name + " is empty");
    rig.skeleton = std::make_unique<PxSkeleton>(skeleton);
    rig.skeleton->update();
    rig.skin = new PxSkinData(model);
    PxG3DUtil::skinMeshes(graph.getRoot(), rig.skin, rig.skeleton.get());
    rig.clips = new PxAnimationCollection();
    // The number of clips is not stored anywhere, so files are tried until one fails to load. With
    // a single clip, _clip0 loads, _clip1 does not, and the loop ends with one clip; a missing
    // file is therefore no error here.
    for (int i = 0;; ++i) {
        Px3DFile* file = PxG3DUtil::loadModel((base + "_clip" + std::to_string(i)).c_str());
        if (!file) break;
        auto* clip = new PxAnimationClip();
        clip->init(file);
        rig.clips->addAnimation(clip, 0);
    }
    rig.clips->finalize();
    // The clip number comes from the command line and is used as an index below, so it is checked
    // as soon as the count is known. With one clip only number 0 passes.
    if (request.clip >= rig.clips->getAnimationCount())
        return fail("the model has " + std::to_string(rig.clips->getAnimationCount()) + " clips");
    rig.controller = std::make_unique<PxAnimationController>(rig.clips, 1);
    PxG3DUtil::populateAnimationControllerFromSkeleton(rig.controller.get(), rig.skeleton.get());
    PxAnimationSetupData setup;
    rig.controller->populateAnimationSetupData(request.clip, setup);
    // With no blend time and the wanted frame as the start, the pose is complete at once. The
    // update by 0 below then applies it without moving past that frame.
    setup.blendTime = 0;
    setup.startFrame = request.frame;
    rig.controller->pushAnimation(request.clip, setup, 0, PxAnimationController::PUSH_FADE_OUT_OTHERS);
    rig.controller->update(0);
    // The controller has just changed the bones, so the skeleton is updated again before run skins
    // the meshes with it.
    rig.skeleton->update();
    return true;
}

int run(const std::string& out, const std::string& dir, float blend, bool blending, const ModelRequest* model) {
    // The content is written first, because everything after it reads the model back from this
    // folder as any other model would be read.
    if (!(model ? writeSkinnedContent(dir, model->name) : writeContent(dir))) return 1;
    Quorvane::Tools::EglPbuffer pbuffer;
    // The GL calls below, starting with glGetString, need a current context, so the pbuffer is
    // opened before the renderer is made.
    if (!pbuffer.Open(kWidth, kHeight)) return fail("no surfaceless EGL display with OpenGL ES 2.0"), 1;
    Qel::Graphics::OpenGLES20 gl;
    Qel::QuorvaneZerirad::ApplicationHookValues hooks;
    // The hooks keep a pointer to gl, a local of this function, which is why they are cleared
    // again before it returns.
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
    // Makes names such as "models/scene" resolve inside the working folder.
    PxFileManager::getInstance()->addSearchLocation(PxFileManager::FolderLocation, dir.c_str());
    PxResourceManager::instantiate();
    // Texel for pixel: the two halves of the quad's texture meet without a blend.
    PxG2DUtil::setDefaultMagFilterMode(PxTexture::MagNearest);
    PxG2DUtil::setDefaultMinFilterMode(PxTexture::MinNearest);

    int status = 0;
    {
        // The graph, the rig and the camera controllers live in a block of their own, so that they
        // are gone before the managers they use are shut down below.
        PxSceneGraph graph;
        graph.init();
        // Flat colours: nothing in the scene is lit.
        graph.getRoot()->getLocalLightingState(1)->setLightingEnable(0, 1);
        // The model names its texture just "halves", while writeContent puts the file under
        // textures/, so the folder is set before the scene is built.
        PxMesh::setEnvTextureFolder("textures/");
        SkinnedRig rig;
        PxCamera* front = nullptr;
        PxCamera* side = nullptr;
        if (model) {
            if (!poseSkinnedModel(graph, *model, rig)) return 1;
            front = new PxCamera();
            front->setLocalPosition(kBarCamera.eye[0], kBarCamera.eye[1], kBarCamera.eye[2]);
            front->setTarget(kBarCamera.target[0], kBarCamera.target[1], kBarCamera.target[2]);
            // The angle is converted to radians: 25 degrees become about 0.4363.
            front->setProjectionParams(kBarCamera.fovDegrees * 3.14159265f / 180, kNear, kFar);
            graph.getRoot()->addChild(front);
            // The second controller below needs a camera too. It gets the same one, as no
            // transition is drawn with a skinned model.
            side = front;
        } else {
            Px3DFile* file = PxG3DUtil::loadModel("models/scene");
            if (!file || !PxG3DUtil::buildFromScene(graph.getRoot(), file))
                return fail("the written scene did not load"), 1;
            front = static_cast<PxCamera*>(PxGraphObject::findByName(graph.getRoot(), kCameras[0].name));
            side = static_cast<PxCamera*>(PxGraphObject::findByName(graph.getRoot(), kCameras[1].name));
            // The lookup goes by name alone, so the type is checked before either object is used
            // as a camera.
            if (!front || !side || front->getObjectType() != PxGraphObject::OBJECT_TYPE_CAMERA ||
                side->getObjectType() != PxGraphObject::OBJECT_TYPE_CAMERA)
                return fail("the scene's cameras are missing"), 1;
            graph.update(0);
            // The cameras of a model have no target: each takes one 50 ahead along its view.
            front->flagUpdateVectorsFromRotation();
            side->flagUpdateVectorsFromRotation();
        }
        graph.update(0);
        PxCameraController first(front), second(side);
        graph.setCamera(&first);
        // The transition lasts one second, so blend is both its time in seconds and its fraction.
        // At 0.5 a linear path puts the eye at (6, 7.5, 10), halfway between (0, 6, 14) and (12,
        // 9, 6). The other updates here pass 0, so no further time goes by.
        if (blending && !model) {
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
        // Skinning comes before drawing, so that the meshes are drawn in the pose set by
        // poseSkinnedModel.
        graph.doSkinning();
        graph.doRender();
        std::printf("drawn: %d opaque, %d transparent\n", graph.getOpaqueCount(), graph.getTransparentCount());

        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4), rows(pixels.size());
        renderer->flushState(PxRendererDefs::ApplyAll);
        glFinish();
        // A row is 1024 * 4 = 4096 bytes, a multiple of GL's default pack alignment of 4, so the
        // rows arrive without padding. Another width keeps this, as a pixel has 4 bytes.
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // GL delivers the bottom row first and a PNG starts at the top, so the rows are turned
        // over: row 0 is taken from row 599.
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&rows[size_t(y) * kWidth * 4], &pixels[size_t(kHeight - 1 - y) * kWidth * 4],
                        size_t(kWidth) * 4);
        // Makes the picture opaque whatever alpha the drawing left in the frame.
        for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
        // A failed write only sets the status, so that the graph and the managers are still taken
        // down in order.
        if (!Quorvane::Tools::WritePng(out, kWidth, kHeight, rows)) status = (fail("cannot write " + out), 1);
        graph.reset();
    }
    // The pbuffer is a local declared earlier, so its context outlives these calls and GL objects
    // can still be released in them.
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
    ModelRequest model;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advances i past the value, so that the loop does not read it as an option. It returns
        // false when the command line ends first.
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
        } else if (arg == "--model") {
            // The name becomes part of file names under models/, so a slash, which would lead to
            // another folder, is refused.
            if (!value(model.name) || model.name.empty() || model.name.find('/') != std::string::npos)
                return usage("--model needs a model name");
        } else if (arg == "--clip" || arg == "--frame") {
            std::string text;
            char* end = nullptr;
            if (!value(text)) return usage(arg + " needs a number");
            const float v = std::strtof(text.c_str(), &end);
            // Refuses text without a number, text left after one ("12x") and, through the negated
            // test, NaN, for which each comparison is false. The upper limit keeps the cast to
            // uint32_t below in range.
            if (end == text.c_str() || *end || !(v >= 0 && v < 100000)) return usage(arg + " takes a number from 0");
            if (arg == "--clip") {
                // "2.0" passes as clip 2, while "1.5" is refused instead of being cut to 1.
                if (v != std::floor(v)) return usage("--clip takes a whole number");
                model.clip = static_cast<uint32_t>(v);
            } else {
                model.frame = v;
            }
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
    // Null selects the box scene, and --clip and --frame then have no effect.
    const ModelRequest* skinned = model.name.empty() ? nullptr : &model;
    // writeSkinnedContent writes the bar under whatever name it is given, so any other name is
    // turned away here.
    if (skinned && skinned->name != "skinned_bar") return usage("the only skinned model is \"skinned_bar\"");
    // The JSON is written before the drawing starts and so does not depend on its success.
    if (!scene.empty() && !(skinned ? writeSkinnedScene(scene, model) : writeScene(scene, blending ? blend : -1)))
        return 1;
    std::string dir = keep;
    if (dir.empty()) {
        // mkdtemp puts the name it made into this array in place of the X's, so it has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/scene-demo-XXXXXX";
        if (!mkdtemp(pattern)) return fail("cannot make a working folder"), 1;
        dir = pattern;
    }
    const int status = run(out, dir, blend, blending, skinned);
    if (keep.empty()) {
        // A temporary folder is removed whether or not the drawing succeeded. With an error code
        // remove_all reports a failure without throwing, and the exit status stays that of the
        // drawing.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return status;
}
