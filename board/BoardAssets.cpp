// What the board loads when a game starts and releases when it is unloaded: the rule set's board models, the
// environment's level with its light maps and environment maps, the textures of markers, highlights, deeds, dice
// and shadows, the overview camera, and the materials the board pushes on named nodes. The names are the contract
// with the content pack; whatever a pack lacks is skipped.

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "board/BoardManager.h"
#include "board/JailBars.h"
#include "board/ManageCamera.h"
#include "board/SceneManager.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxRenderer.h"
#include "engine/render/PxTexture.h"
#include "engine/world/Px3DFile.h"
#include "engine/world/PxAnimatedCamera.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxCameraController.h"
#include "engine/world/PxG3DUtil.h"
#include "engine/world/PxGraphObject.h"
#include "engine/world/PxLightManager.h"
#include "engine/world/PxLightingState.h"
#include "engine/world/PxMaterial.h"
#include "engine/world/PxMaterialProperty.h"
#include "engine/world/PxMesh.h"
#include "engine/world/PxSceneGraph.h"
#include "game/controller/IControllerListener.h"
#include "game/controller/IScreenManager.h"
#include "game/rules/Game.h"
#include "runtime/trace/Log.h"
#include "services/content/ContentManager.h"
#include "services/util/ShaderManager.h"
#include "services/util/Utils.h"

using namespace pellix;

namespace {

// Other code picks these by position: 0 card stacks, 1 dice, 2 board, 3 property markers, 4 money
// stacks. loadBoard fills m_shadowTextures in this order and cacheModelReferences reads it by the
// same numbers, so a reordering here has to be made there too.
constexpr const char* kShadowTextureNames[5] = {"cardstacks_dropshadow", "die_dropshadow", "board_dropshadow",
                                                "propertymarkers_dropshadow", "moneystack_dropshadow"};
constexpr const char* kMoneyShadowNames[4] = {"moneyshadow00", "moneyshadow01", "moneyshadow02", "moneyshadow03"};
constexpr const char* kCardStackShadowNames[2] = {"cardstackshadow00", "cardstackshadow01"};
// The dice's shadows count from 01, like the nodes die01 and die02, while the card stacks and the
// money count from 00. Entry i belongs to die i.
constexpr const char* kDieShadowNames[2] = {"dieshadow01", "dieshadow02"};
// Every shadow node that wears a shadow material of the board's.
constexpr const char* kShadowNodeNames[] = {"cardstackshadow00", "cardstackshadow01", "dieshadow01",
                                            "dieshadow02",       "moneyshadow00",     "moneyshadow01",
                                            "moneyshadow02",     "moneyshadow03",     "boardShadow"};
// The environment whose table-top texture wraps.
constexpr unsigned long kTabletopEnvironment = 70502683;

// Builds a material with a single pass. Null properties are skipped, which lets callers list
// textureOn and programProperty results directly: a missing texture or program drops that one
// property and the rest of the pass still applies. The material comes back as a plain pointer, so
// callers put it into a smart pointer or a member that holds it.
PxMaterial* onePassMaterial(PxMaterial::MergeMode mode, std::initializer_list<PxMaterialProperty*> properties) {
    auto* material = new PxMaterial(mode);
    auto* pass = new PxMaterial::Pass();
    for (PxMaterialProperty* p : properties)
        if (p) pass->addProperty(p);
    material->addPass(pass);
    return material;
}

PxMaterialProperty* blend(int source, int destination) {
    return new PxAlphaBlendProperty(static_cast<PxRendererDefs::BlendFunc>(source),
                                    static_cast<PxRendererDefs::BlendFunc>(destination));
}

// Null in, null out: together with onePassMaterial this leaves the unit alone when the texture is
// missing.
PxMaterialProperty* textureOn(uint32_t unit, PxTexture* texture) {
    return texture ? new PxTextureProperty(unit, texture) : nullptr;
}

// With no renderer at all the answer is yes, so the board is then put together the way it is for
// shaders.
bool programmable() {
    PxRenderer* r = PxRenderer::getInstance();
    return !r || r->isCapSupported(PxRendererDefs::SupportsShaderPrograms);
}

constexpr int32_t kMeshesOnly = 1;

// Pushes the material on the node itself, whatever its kind, and on every mesh below it.
void pushOnNodeAndMeshes(PxGraphObject* node, PxMaterial* material) {
    // The walk starts at the children because the node has had its push on the line before.
    // Handing the node itself to propagateMaterial would push on it a second time if it is a mesh,
    // and pass it over if it is a group.
    if (!node || !material) return;
    node->pushModifierMaterial(material);
    for (PxGraphObject* c = node->getFirstChild(); c; c = c->getNextSibling())
        Utils::propagateMaterial(c, &Utils::pushModifierMaterial, material, kMeshesOnly);
}

// Only a texture with mip levels: without them anisotropy sharpens nothing, and Mesa's software rasteriser then
// filters each pixel over its whole footprint (a die's face seen edge-on made a frame take a minute).
void giveMaxAnisotropy(PxTexture* texture) {
    PxRenderer* r = PxRenderer::getInstance();
    if (texture && r && BoardManager::anisotropyHelps(texture)) texture->setMaxAnisotropy(r->getMaxAnisotropy());
}

}  // namespace

// A count of 1 is the full-size picture alone, so at least 2 levels are needed. A null texture
// gives false.
bool BoardManager::anisotropyHelps(const PxTexture* texture) {
    return texture && texture->getMipmapCount() > 1;
}

PxCamera* BoardManager::addCameraFromRoot(PxGraphObject* root, const char* name) {
    return Utils::addCameraFromRoot(root, name);
}

// Loads a model by its path without an extension and tells the recorder, when one is set, whether
// the pack has it. The recorder learns whether the .pxs file exists, not whether it loaded, so a
// damaged file still counts as present. The result can be null, and callers go on without the
// model.
Px3DFile* BoardManager::askModel(const char* path) {
    Px3DFile* file = PxG3DUtil::loadModel(path);
    if (m_recorder) {
        char key[600];
        std::snprintf(key, sizeof key, "%s.pxs", path);
        m_recorder(AssetKind::Model, path, PxFileManager::getInstance()->doesFileExist(key));
    }
    return file;
}

// Loads a texture by its path without an extension, with the default texture state. A missing file
// is logged unless the caller says it is optional; the recorder is told about optional ones as
// well.
PxTexture* BoardManager::askTexture(const char* path, bool optional) {
    PxTexture* texture = PxG2DUtil::loadTexture(path, *PxG2DUtil::getDefaultTextureState());
    // A refused picture has said why; one the pack lacks is named here.
    if (!texture && !optional && !PxG2DUtil::hasTextureFile(path))
        Qel::Log::Error("%s.pvr: no such texture file", path);
    // Either form of the picture counts as present, so "board" is found as board.pvr or as
    // board.png.
    if (m_recorder) {
        char pvr[600], png[600];
        std::snprintf(pvr, sizeof pvr, "%s.pvr", path);
        std::snprintf(png, sizeof png, "%s.png", path);
        PxFileManager* files = PxFileManager::getInstance();
        m_recorder(AssetKind::Texture, path, files->doesFileExist(pvr) || files->doesFileExist(png));
    }
    return texture;
}

// The index goes into the table of program assets unchecked, so callers pass ShaderManager's
// BaseProgram constants.
PxShaderProgram* BoardManager::askProgram(int index) {
    const char* asset = ShaderManager::s_baseProgramAssets[index];
    if (m_recorder) {
        char bin[300];
        std::snprintf(bin, sizeof bin, "%s.bin", asset);
        m_recorder(AssetKind::Program, asset, PxFileManager::getInstance()->doesFileExist(bin));
    }
    return ShaderManager::getBaseProgram(index);
}

// Returns null when the program cannot be had, and onePassMaterial then leaves it out, so the
// material keeps its textures and draws with whatever program is otherwise in force.
PxMaterialProperty* BoardManager::programProperty(int index) {
    PxShaderProgram* program = askProgram(index);
    return program ? new PxCustomProgramProperty(program) : nullptr;
}

void BoardManager::forgetCamera(PxCameraController* camera) {
    if (m_sceneLayer) m_sceneLayer->forgetCamera(camera);
}

// Each camera is taken out of the scene layer before it is deleted, so the layer is not left with
// a pointer to freed memory. Clearing the slots makes a second call harmless. There are three
// loops because the slots have three pointer types: a pointer to a ManageCamera pointer does not
// convert to one to a PxCameraController pointer.
void BoardManager::deleteBoardCameras() {
    m_activeManageCamera = nullptr;
    for (PxCameraController** camera : {&m_overviewCamera, &m_closerCamera}) {
        forgetCamera(*camera);
        delete *camera;
        *camera = nullptr;
    }
    for (PxAnimatedCamera** camera : {&m_introCamera, &m_resumeCamera, &m_goToJailCamera}) {
        forgetCamera(*camera);
        delete *camera;
        *camera = nullptr;
    }
    for (ManageCamera** camera : {&m_manageCameraVert, &m_manageCameraHoriz}) {
        forgetCamera(*camera);
        delete *camera;
        *camera = nullptr;
    }
}

namespace {
// An animated camera from one model file at 30 frames a second, made only when the file is there (the flights
// are optional content), turned from the authoring axes into the game's.
template <class Camera>
Camera* makeAnimatedCamera(const std::string& model, const char* object) {
    // Optional, but a pack is meant to have every flight: one that is missing is told, the game goes on without it.
    if (!PxFileManager::getInstance()->doesFileExist((model + ".pxs").c_str())) {
        Qel::Log::Error("%s.pxs: no such camera flight; the game goes on without it", model.c_str());
        return nullptr;
    }
    // The constructor takes a list of model files; here the list has one entry.
    const char* names[1] = {model.c_str()};
    auto* camera = new Camera(1, names, object, 30);
    if (!camera->getCamera()) {
        // A file that loaded without the camera has not said so.
        if (PxG3DUtil::loadModel(model.c_str()))
            Qel::Log::Error("%s.pxs: the file holds no camera %s; the game goes on without that flight", model.c_str(),
                            object);
        // A controller without its camera is not handed out, so callers see null both for a
        // missing file and for a file without the named camera, and need only one check.
        delete camera;
        return nullptr;
    }
    // 1.5707964 is a quarter turn in radians, half of pi: forward about the second axis and back
    // about the third.
    camera->applyCameraRotation(PxVector3(0, 1.5707964f, -1.5707964f));
    return camera;
}
}  // namespace

// Makes the flights for the current environment and mode. The intro and resume flights come from
// the environment's folder on the ordinary board and from the rule set's folder in tabletop mode;
// the jail and manage flights come from the rule set's folder in both. Without content, a
// controller or a known environment there are none, and the slots stay null as unloadBoard left
// them.
void BoardManager::createAnimatedCameras(const char* rulesFolder, bool tabletop) {
    const ContentManager::Content_Environment* env =
        (m_content && m_controller) ? m_content->getEnvironment(game().getCurrentLevel()) : nullptr;
    if (!env) return;
    const std::string rules = std::string(rulesFolder) + "/models/";
    const std::string level = env->m_folder + "/models/";
    // The game plays on without a flight, but a pack is meant to have them all: the asset check counts them.
    if (m_recorder)
        for (const std::string& model :
             {level + "CameraIntro", level + "CameraResume", rules + "CameraTabletopIntro", rules + "CameraGoToJail",
              rules + "CameraManageVert", rules + "CameraManageHoriz"})
            m_recorder(AssetKind::Model, model.c_str(),
                       PxFileManager::getInstance()->doesFileExist((model + ".pxs").c_str()));
    // Both slots use the same model here but get a camera object each, because deleteBoardCameras
    // deletes every slot; one shared object would be deleted twice.
    if (tabletop) {
        m_introCamera = makeAnimatedCamera<PxAnimatedCamera>(rules + "CameraTabletopIntro", "CameraTabletop");
        m_resumeCamera = makeAnimatedCamera<PxAnimatedCamera>(rules + "CameraTabletopIntro", "CameraTabletop");
    } else {
        m_introCamera = makeAnimatedCamera<PxAnimatedCamera>(level + "CameraIntro", "CameraIntro");
        m_resumeCamera = makeAnimatedCamera<PxAnimatedCamera>(level + "CameraResume", "CameraResume");
    }
    m_goToJailCamera = makeAnimatedCamera<PxAnimatedCamera>(rules + "CameraGoToJail", "CameraGoToJail");
    IScreenManager* screens = m_controller ? m_controller->getScreens() : nullptr;
    // Pointers to the members, so that one loop can fill both slots. The name at the same index
    // serves as the file name and as the camera's name inside the file.
    ManageCamera** manage[2] = {&m_manageCameraVert, &m_manageCameraHoriz};
    const char* manageNames[2] = {"CameraManageVert", "CameraManageHoriz"};
    for (int i = 0; i < 2; ++i) {
        *manage[i] = makeAnimatedCamera<ManageCamera>(rules + manageNames[i], manageNames[i]);
        if (*manage[i]) {
            (*manage[i])->init(m_controller, screens, this);
            (*manage[i])->getCamera()->setAdaptiveFovFactor(0.6f);
        }
    }
    // Flights that could not be made are null and are passed over. In tabletop mode the cameras
    // ignore orientation changes; otherwise they follow them.
    for (PxCameraController* c : std::initializer_list<PxCameraController*>{
             m_introCamera, m_resumeCamera, m_goToJailCamera, m_manageCameraVert, m_manageCameraHoriz})
        if (c && c->getCamera()) {
            c->getCamera()->setIgnoresOrientationChanges(tabletop);
            c->getCamera()->setPostOrientation(0);
        }
}

// Builds the board's node tree and loads what it wears for one rule set. Whatever was loaded
// before is released first, so calling it again replaces the board. It fills m_boardRoot but
// leaves the per-square nodes and most modifier materials to cacheModelReferences, which has to
// run afterwards.
void BoardManager::loadBoard(unsigned long ruleSet) {
    unloadBoard();
    m_loadedRuleSet = ruleSet;
    const ContentManager::Content_Rules* rules = m_content ? m_content->getRuleSet(ruleSet) : nullptr;
    // For a rule set the catalogue lacks there is no board root, but the id stays noted, so the
    // next unloadBoard runs in full and clears it.
    if (!rules) return;
    const char* folder = rules->m_folder.c_str();
    const char* locale = ContentManager::getLocaleString();
    char path[512];

    // Slot 0 stays empty on purpose; the dark highlight is 1 and the plain one is 2.
    m_highlightTextures[0] = nullptr;
    m_highlightTextures[1] = askTexture("propertyhili_dark");
    m_highlightTextures[2] = askTexture("propertyhili");
    for (int i = 0; i < 4; ++i) {
        // The files count from 1 and the array from 0: index 0 takes propertymarker01 and index 3
        // takes propertymarker04.
        std::snprintf(path, sizeof path, "%s/textures/propertymarker%02i", folder, i + 1);
        m_ownerMarkerTextures[i] = askTexture(path);
        giveMaxAnisotropy(m_ownerMarkerTextures[i]);
    }
    std::snprintf(path, sizeof path, "%s/textures/%s", folder, "propertymarkerquorvane");
    m_completeGroupTexture = askTexture(path);
    giveMaxAnisotropy(m_completeGroupTexture);

    std::snprintf(path, sizeof path, "%s/textures/boards/%s/", folder, locale);
    // The folder is set before the model is loaded, and again before the next one: boardelements
    // takes its textures from the language's folder, boardelements_nolocal from the rule set's
    // common one. Swapping a load with its folder change would look for the pictures in the wrong
    // place.
    PxMesh::setEnvTextureFolder(path);
    std::snprintf(path, sizeof path, "%s/models/%s", folder, "boardelements");
    Px3DFile* elements = askModel(path);
    // The root is made even if the model is missing, so the second model, the dice and the bars
    // still have a node to hang from.
    m_boardRoot = new PxGraphObject();
    if (elements) PxG3DUtil::buildFromScene(m_boardRoot, elements);
    m_boardNode = PxGraphObject::findByName(m_boardRoot, "board");
    std::snprintf(path, sizeof path, "%s/textures/boards/%s/%s", folder, locale, "board");
    // The texture is asked for again by name only to set its anisotropy; the pointer is not kept
    // here.
    giveMaxAnisotropy(askTexture(path));
    // What the board wears of its language, to be swapped when the language changes (the loader has just made
    // each of them, so these are the textures its materials hold).
    m_letteredTextures.clear();
    // languageChanged compares this with the current locale to see whether the lettered textures
    // are out of date.
    m_letteredLocale = locale;
    if (elements)
        for (uint32_t i = 0; i < elements->getTextures().size(); ++i) {
            const char* name = elements->getTextures()[int32_t(i)]->getPath();
            if (!name || !*name) continue;
            std::snprintf(path, sizeof path, "%s/textures/boards/%s/%s", folder, locale, name);
            // Calls the loader directly and not askTexture, so a texture of the model that is not
            // in the language folder is neither logged nor recorded as missing; it is simply not
            // one to swap.
            if (PxTexture* texture = PxG2DUtil::loadTexture(path, *PxG2DUtil::getDefaultTextureState()))
                m_letteredTextures.emplace_back(name, texture);
        }

    std::snprintf(path, sizeof path, "%s/textures/", folder);
    PxMesh::setEnvTextureFolder(path);
    std::snprintf(path, sizeof path, "%s/models/%s", folder, "boardelements_nolocal");
    Px3DFile* unlocalized = askModel(path);
    auto* second = new PxGraphObject();
    if (unlocalized) PxG3DUtil::buildFromScene(second, unlocalized);
    m_boardLightGroup = PxGraphObject::findByName(m_boardRoot, "lightgroup");
    // Both models can bring a light group. The second one's children move into the first one's, so
    // a single group stands for everything under the board's lights, and the emptied group is
    // removed.
    if (PxGraphObject* lights = PxGraphObject::findByName(second, "lightgroup")) {
        // The first child is fetched anew on each turn because removing it changes the list; the
        // loop ends when none is left. A child is taken from its old parent before it is added to
        // the new one.
        if (m_boardLightGroup)
            while (PxGraphObject* child = lights->getFirstChild()) {
                lights->removeChild(child);
                m_boardLightGroup->addChild(child);
            }
        m_stampNode = PxGraphObject::findByName(second, "stamphead");
        // Detached before it is deleted, so the parent does not keep a pointer to it.
        lights->detachFromParent();
        delete lights;
    } else {
        m_stampNode = PxGraphObject::findByName(second, "stamphead");
    }
    // From here on a search from m_boardRoot finds the nodes of both models, and the second tree
    // goes with the board root.
    m_boardRoot->addChild(second);

    setCardBeingShown(-1);
    // The model's own bars are switched off, as the JailBars object made below supplies the ones
    // that are shown.
    if (PxGraphObject* bars = PxGraphObject::findByName(m_boardRoot, "jailbars")) bars->enable(0);
    {
        PxRectF jail;
        // Tile 10 is the square the bars stand on. They go to its centre, with the rectangle's y
        // used as depth: a tile at x 2 with width 4 puts them at x 4.
        getTileRect(10, jail);
        m_jailBars = std::make_unique<JailBars>();
        // With shaders the bars hang under the root, since cacheModelReferences resets the program
        // of everything under the light group and they need their own. Without shaders they go
        // under the light group, if there is one. The dice below follow the same rule.
        PxGraphObject* parent = programmable() || !m_boardLightGroup ? m_boardRoot : m_boardLightGroup;
        if (!m_jailBars->init(this, parent, folder,
                              PxVector3(jail.x + jail.width / 2, kSurfaceHeight, jail.y + jail.height / 2)))
            m_jailBars.reset();
    }

    std::snprintf(path, sizeof path, "%s/models/%s", folder, "dice");
    if (Px3DFile* dice = askModel(path)) {
        PxGraphObject* parent = programmable() || !m_boardLightGroup ? m_boardRoot : m_boardLightGroup;
        PxG3DUtil::buildFromScene(parent, dice);
    }
    // The position is the meaning: static, build and destroy for the house at 0 to 2, the same for
    // the hotel at 3 to 5. setBuildingScene takes its models in an array of the same size.
    static constexpr const char* kBuildingModels[6] = {"house_static", "housebuild", "housedestroy",
                                                       "hotel_static", "hotelbuild", "hoteldestroy"};
    for (int i = 0; i < 6; ++i) {
        std::snprintf(path, sizeof path, "%s/models/%s", folder, kBuildingModels[i]);
        m_buildingModels[i] = askModel(path);
    }
    for (int i = 0; i < 5; ++i) {
        std::snprintf(path, sizeof path, "%s/textures/%s", folder, kShadowTextureNames[i]);
        m_shadowTextures[i] = askTexture(path);
    }

    const bool tabletop = m_controller && game().getTabletopMode();
    // The camera is one of the nodes the models brought, chosen by mode. If the model has none,
    // m_overviewCamera stays null.
    PxCamera* overview = addCameraFromRoot(m_boardRoot, tabletop ? "CameraTabletop" : "CameraOverhead");
    if (overview) {
        m_overviewCamera = new PxCameraController(overview);
        // The fit belonged to the previous camera, so the new one starts as not fitted. The base
        // factor beside it is kept in a member as well as being set on the camera.
        m_overviewFitted = false;
        m_overviewBaseFovFactor = tabletop ? 0.6f : 1.0f;
        overview->setAdaptiveFovFactor(m_overviewBaseFovFactor);
        overview->setIgnoresOrientationChanges(tabletop);
        overview->setPostOrientation(0);
    }
    if (tabletop)
        if (PxCamera* closer = addCameraFromRoot(m_boardRoot, "CameraTabletopCloser")) {
            m_closerCamera = new PxCameraController(closer);
            closer->setIgnoresOrientationChanges(true);
            closer->setPostOrientation(0);
        }
    createAnimatedCameras(folder, tabletop);
    // These controllers are members of the board and not made per load, so deleteBoardCameras
    // leaves them alone and they only take over the new mode's orientation settings. Those without
    // a camera yet are passed over.
    for (PxCameraController* c : std::initializer_list<PxCameraController*>{&m_followCamera, &m_followCameraTT,
                                                                            &m_cinematicCamera, &m_lookAtCamera})
        if (c->getCamera()) {
            c->getCamera()->setIgnoresOrientationChanges(tabletop);
            c->getCamera()->setPostOrientation(0);
        }
}

// Undoes loadBoard and cacheModelReferences. The order matters: everything that points into the
// board's tree lets go first, then the tree is deleted, and the resource cache is cleaned last. It
// may be called with nothing loaded, as loadBoard does on the first game.
void BoardManager::unloadBoard() {
    destroyBuildingNodes();  // their nodes live in the board root
    if (!m_loadedRuleSet && !m_boardRoot) return;
    PxGraphObject* root = sceneRoot();
    // The board root may never have been put into the scene, so it is removed only if the scene's
    // root really is its parent.
    if (root && m_boardRoot && m_boardRoot->getParent() == root) root->removeChild(m_boardRoot);
    // These point at nodes inside the board root, which is deleted below, so they are cleared and
    // not deleted themselves.
    m_boardNode = m_boardLightGroup = m_stampNode = m_specularOverlay = nullptr;
    // The bars hang in the board's tree, so they are taken down while that tree still exists.
    m_jailBars.reset();
    // A plain pointer to a property that lives inside m_diceMaterial, so it is cleared before the
    // material is let go.
    m_diceTextureProperty = nullptr;
    m_diceMaterial = nullptr;
    for (auto& t : m_highlightTextures) t = nullptr;
    for (auto& t : m_ownerMarkerTextures) t = nullptr;
    initPropertyTextures();
    m_letteredTextures.clear();
    m_letteredLocale.clear();
    for (auto& t : m_shadowTextures) t = nullptr;
    for (auto& m : m_buildingModels) m = nullptr;
    m_completeGroupTexture = nullptr;
    m_diceTexture = nullptr;
    m_diceNormalMap = nullptr;
    setCardBeingShown(-1);
    // The cameras first: the scene graph and the scene layer's slots must not keep a camera deleted here, and the
    // overview camera's node lives in the board root.
    deleteBoardCameras();
    for (auto& n : m_cardNodes) n = nullptr;
    for (int i = 0; i < kSquares; ++i)
        m_markerNodes[i] = m_insightNodes[i] = m_highlightNodes[i] = m_mortgageNodes[i] = nullptr;
    m_dieNodes[0] = m_dieNodes[1] = nullptr;
    // The dice manager holds the die and shadow nodes that cacheModelReferences gave it; it has to
    // drop them before the root that contains them is deleted.
    m_dice.playParticleEffect(false);
    m_dice.setDiceModels(nullptr, nullptr);
    m_dice.setDiceShadows(nullptr, nullptr);
    delete m_boardRoot;
    m_boardRoot = nullptr;
    m_loadedRuleSet = 0;
    // Comes last because the cache can free only what nobody holds any more: the textures, models
    // and materials above and the tree's own materials must have been released by now.
    if (PxResourceManager* resources = PxResourceManager::getInstance()) resources->resCacheClean(0xFFFFFFFFu);
}

// Loads the environment's level model and its two irradiance cube maps. The maps are kept in
// members, and the stamp and dice materials read them, so this has to run before
// cacheModelReferences for those materials to get them.
Px3DFile* BoardManager::loadLevelByID(unsigned long environment) {
    // An environment the catalogue lacks (a saved game from another pack) means a board without a level.
    const ContentManager::Content_Environment* env = m_content ? m_content->getEnvironment(environment) : nullptr;
    if (!env) return nullptr;
    const char* folder = env->m_folder.c_str();
    char path[256];
    std::snprintf(path, sizeof path, "%s/textures/", folder);
    // Set before the model is loaded, so its textures are looked for in the environment's own
    // folder and not in the rule set's folder left over from loadBoard.
    PxMesh::setEnvTextureFolder(path);
    std::snprintf(path, sizeof path, "%s/models/%s", folder, env->m_model.c_str());
    // The model is the one the environment's pack names.
    const std::string pack = env->m_folder + "/pack.bin";
    Px3DFile* level = nullptr;
    {
        // The scope lasts for the model's load only, so messages from it are tied to the pack's
        // file and the cube maps' messages below are not.
        Qel::Log::FileScope scope(pack.c_str());
        level = askModel(path);
    }
    std::snprintf(path, sizeof path, "%s/textures/diffuse_cubemap", folder);
    m_diffuseIrradiance = askTexture(path);
    std::snprintf(path, sizeof path, "%s/textures/specular_cubemap", folder);
    m_specularIrradiance = askTexture(path);
    return level;
}

// Gives the meshes directly under "lightmapgroup" their light maps. Each map is found by the
// mesh's name: a mesh called "floor" wears textures/floorlightingmap from the environment's
// folder. Meshes further down the tree are not visited.
void BoardManager::applyLightMaps(unsigned long environment) {
    const ContentManager::Content_Environment* env = m_content ? m_content->getEnvironment(environment) : nullptr;
    PxGraphObject* group = PxGraphObject::findByName(sceneRoot(), "lightmapgroup");
    if (!env || !group) return;
    const bool shaders = programmable();
    for (PxGraphObject* c = group->getFirstChild(); c; c = c->getNextSibling()) {
        // The type is checked first because the cast below is unchecked and would be wrong for any
        // other kind of node.
        if (c->getObjectType() != PxGraphObject::OBJECT_TYPE_MESH) continue;
        if (!(static_cast<PxMesh*>(c)->getVertexFlags() & 0x10)) continue;
        char path[256];
        std::snprintf(path, sizeof path, "%s/textures/%s%s", env->m_folder.c_str(), c->getName() ? c->getName() : "",
                      "lightingmap");
        // Marked optional, since a mesh without a light map is normal here and is left as it is
        // without a message.
        PxSmartPointer<PxTexture> map(askTexture(path, true));
        if (!map) continue;
        // The map goes on unit 1, and unit 0 is not mentioned, so the mesh keeps its own picture
        // there. Without shaders the program is left out and the map alone is pushed.
        PxSmartPointer<PxMaterial> material(onePassMaterial(
            PxMaterial::MERGE_APPLY_TO_PASSES,
            {textureOn(1, map), shaders ? programProperty(ShaderManager::BaseProgramLightmap) : nullptr}));
        c->pushModifierMaterial(material);
    }
}

// Acts only on a level that holds a mesh called "tabletop2050". The wrapping is set on the texture
// itself and not in a material, so it holds wherever that texture is used.
void BoardManager::environmentHacks(PxGraphObject* root) {
    PxGraphObject* table = PxGraphObject::findByName(root, "tabletop2050");
    if (!table || table->getObjectType() != PxGraphObject::OBJECT_TYPE_MESH) return;
    const ContentManager::Content_Environment* env =
        m_content ? m_content->getEnvironment(kTabletopEnvironment) : nullptr;
    if (!env) return;
    char path[512];
    std::snprintf(path, sizeof path, "%s/textures/%s", env->m_folder.c_str(), "tabletop");
    if (PxTexture* texture = askTexture(path))
        texture->setWrapping(PxTexture::TextureWrapping(0), PxTexture::TextureWrapping(0));
}

// Two passes that split the lighting. The first draws the surface with a black specular colour, so
// without its shine; the second draws it again with no texture and a black base colour, which
// leaves only the shine to be blended on top.
PxMaterial* BoardManager::makeSpecularOverlayMaterial() {
    auto* overlay = new PxMaterial(PxMaterial::MERGE_APPLY_TO_PASSES);
    auto* first = new PxMaterial::Pass();
    first->addProperty(
        new PxSpecularColorProperty(PxColor(0, 0, 0, 1), PxColor::ColorOperation(0), PxColor::ColorMask(7)));
    overlay->addPass(first);
    auto* second = new PxMaterial::Pass();
    second->addProperty(blend(6, 1));
    second->addProperty(new PxDisableTextureProperty(0));
    second->addProperty(
        new PxBaseColorProperty(PxColor(0, 0, 0, 1), PxColor::ColorOperation(0), PxColor::ColorMask(7)));
    // The second pass draws the same triangles at the same depth as the first. The bias keeps the
    // two from fighting for pixels, and the depth buffer is left as the first pass wrote it.
    second->addProperty(new PxDepthBiasProperty(-2));
    second->addProperty(new PxDepthTestProperty(true, PxRendererDefs::CompareFunc(3)));
    second->addProperty(new PxDepthWriteProperty(false));
    overlay->addPass(second);
    return overlay;
}

// Prepares the shining planes of the level and of the board, each with its own light stack: 2 for
// the level, 3 for the board, while 0 is used for the board's light group. A plane that is missing
// is skipped. Both planes share the same two materials.
void BoardManager::setupSpecularGeometry() {
    PxGraphObject* root = sceneRoot();
    if (!root) return;
    PxSmartPointer<PxMaterial> base(onePassMaterial(
        PxMaterial::MERGE_APPLY_TO_PASSES,
        {blend(7, 1),
         new PxBaseColorProperty(PxColor(1, 1, 1, 1), PxColor::ColorOperation(0), PxColor::ColorMask(15))}));
    PxSmartPointer<PxMaterial> modifier(makeSpecularOverlayMaterial());
    PxLightManager* lights = PxLightManager::getInstance();
    auto setUp = [&](PxGraphObject* group, PxGraphObject* plane, uint8_t stack) {
        if (!plane) return;
        plane->pushModifierMaterial(base);
        // Each mesh draws its own material again under the overlay, so the overlay's second pass has a pass
        // of its own to add the light in.
        Utils::propagateMaterial(plane, &Utils::pushModifierMaterialOverBase, modifier, kMeshesOnly);
        // The stack is filled from the group's lights before applyLights below hands that stack to
        // the plane.
        if (lights && group) lights->setupLightStack(group, stack);
        if (PxLightingState* state = plane->getLocalLightingState(true)) state->setLightingEnable(1, 1);
        if (lights) lights->applyLights(plane, true, stack);
    };
    PxGraphObject* levelGroup = PxGraphObject::findByName(root, "hiliplanegroup");
    setUp(levelGroup, levelGroup ? PxGraphObject::findByName(levelGroup, "hiliplane") : nullptr, 2);
    if (m_boardRoot) {
        // Remembered so that releaseModifierMaterials can clear it without another search.
        m_specularOverlay = PxGraphObject::findByName(m_boardRoot, "hiliplane");
        setUp(PxGraphObject::findByName(m_boardRoot, "hiliplanegroup"), m_specularOverlay, 3);
    }
}

// Replaces textures in the base materials of a whole tree. A material that wears one of the old
// textures is copied, the copy is changed, and the node gets the copy; the original stays as it
// was for anyone else who holds it. Nodes that wear none of them keep their material.
void BoardManager::swapTextures(PxGraphObject* root, const std::vector<std::pair<PxTexture*, PxTexture*>>& swaps) {
    if (!root || swaps.empty()) return;
    // Gives the replacement for a texture, or null if it is not one to swap; with the pairs A to B
    // and C to D, C gives D and B gives null.
    auto swapped = [&swaps](PxTexture* texture) -> PxTexture* {
        for (const auto& [from, to] : swaps)
            if (texture && texture == from) return to;
        return nullptr;
    };
    auto isTexture = [](const PxMaterialProperty* p) {
        return p && p->identify_ObjectOf() == PxMaterialProperty::TYPE_TEXTURE;
    };
    std::vector<PxGraphObject*> stack{root};
    while (!stack.empty()) {
        PxGraphObject* node = stack.back();
        stack.pop_back();
        // The children are queued before the node's own material is looked at, so the early
        // continues below skip only this node and not its subtree.
        for (PxGraphObject* c = node->getFirstChild(); c; c = c->getNextSibling()) stack.push_back(c);
        PxMaterial* material = node->getBaseMaterial();
        if (!material) continue;
        // A look without changes comes first and stops at the first match, so copies are made only
        // where they are needed.
        bool wears = false;
        for (uint32_t p = 0; p < material->getPassCount() && !wears; ++p)
            for (size_t k = 0; k < material->getPass(p)->getPropertyCount() && !wears; ++k) {
                const PxMaterialProperty* property = material->getPass(p)->getProperty(k);
                wears = isTexture(property) && swapped(static_cast<const PxTextureProperty*>(property)->getTexture());
            }
        if (!wears) continue;
        PxSmartPointer<PxMaterial> copy(new PxMaterial(material->getMergeMode()));
        for (uint32_t p = 0; p < material->getPassCount(); ++p) {
            // The pass is cloned before its texture properties are changed, since setting a
            // texture on the original's property would change every node that shares the material.
            PxMaterial::Pass* pass = material->getPass(p)->clone();
            for (size_t k = 0; k < pass->getPropertyCount(); ++k) {
                PxMaterialProperty* property = pass->getProperty(k);
                if (!isTexture(property)) continue;
                auto* texture = static_cast<PxTextureProperty*>(property);
                if (PxTexture* to = swapped(texture->getTexture())) texture->setTexture(to);
            }
            copy->addPass(pass);
        }
        node->setBaseMaterial(copy);
    }
}

// Puts the new language's pictures on the board that is already standing, without rebuilding its
// nodes. The textures noted by loadBoard are swapped in the tree, then the deed pictures are
// loaded again. Nothing happens without a board or if the locale is the one already worn.
void BoardManager::languageChanged() {
    const ContentManager::Content_Rules* rules = m_content ? m_content->getRuleSet(m_loadedRuleSet) : nullptr;
    const char* locale = ContentManager::getLocaleString();
    if (!m_boardRoot || !rules || m_letteredLocale == locale) return;
    const char* folder = rules->m_folder.c_str();
    char path[1024];
    std::vector<std::pair<PxTexture*, PxTexture*>> swaps;
    // A picture the new language lacks is logged and the old one stays: an English name beats a blank square.
    std::vector<PxSmartPointer<PxTexture>> previous;
    // Bound by reference, so the list itself moves on to the new textures and the next change of
    // language starts from those.
    for (auto& [name, texture] : m_letteredTextures) {
        std::snprintf(path, sizeof path, "%s/textures/boards/%s/%s", folder, locale, name.c_str());
        PxTexture* now = askTexture(path);
        if (!now || now == texture) continue;
        giveMaxAnisotropy(now);
        swaps.emplace_back(texture, now);
        // The swap list holds plain pointers, and the next line drops the list's own hold on the
        // old texture. This keeps the old one alive until the function ends, so the comparison in
        // swapTextures is made against a texture that still exists.
        previous.push_back(texture);
        texture = now;
    }
    // All pairs are handed over together, so the tree is walked once and a material with several
    // lettered textures is copied once.
    swapTextures(m_boardRoot, swaps);
    m_letteredLocale = locale;
    for (int i = 0; i < kSquares; ++i)
        if (const char* deed = Utils::getPropertyCardTexName(i)) {
            std::snprintf(path, sizeof path, "%s/textures/boards/%s/%s", folder, locale, deed);
            if (PxTexture* texture = askTexture(path)) {
                m_deedTextures[i] = texture;
                giveMaxAnisotropy(texture);
            }
        }
}

// Finds the nodes the board works with by name, keeps them in arrays by square, and pushes the
// board's materials on them. It needs the tree from loadBoard, and the level's cube maps from
// loadLevelByID for the stamp and dice. Nodes that are not in the model leave a null entry.
void BoardManager::cacheModelReferences() {
    PxGraphObject* root = sceneRoot();
    // Without a scene the board's own tree is searched, so the board's nodes are still found.
    if (!root) root = m_boardRoot;
    const ContentManager::Content_Rules* rules = m_content ? m_content->getRuleSet(m_loadedRuleSet) : nullptr;
    if (!root || !rules) return;
    const char* folder = rules->m_folder.c_str();
    const char* locale = ContentManager::getLocaleString();
    char name[1024];
    for (int i = 0; i < kSquares; ++i) {
        std::snprintf(name, sizeof name, "%s%02i", "card", i);
        m_cardNodes[i] = PxGraphObject::findByName(root, name);
        // Cleared first, so a square without a deed does not keep a picture from before.
        m_deedTextures[i] = nullptr;
        if (const char* deed = Utils::getPropertyCardTexName(i)) {
            std::snprintf(name, sizeof name, "%s/textures/boards/%s/%s", folder, locale, deed);
            m_deedTextures[i] = askTexture(name);
            giveMaxAnisotropy(m_deedTextures[i]);
        }
    }
    for (int i = 0; i < 2; ++i) {
        std::snprintf(name, sizeof name, "%s%02i", "card_getoutofjail", i);
        // The two get-out-of-jail cards follow the squares in the same array, at kSquares and
        // kSquares + 1.
        m_cardNodes[kSquares + i] = PxGraphObject::findByName(root, name);
    }
    // One material shared by all marker shadows. If the shadow picture is missing, only the
    // blending is left in it.
    PxSmartPointer<PxMaterial> markerShadow(
        onePassMaterial(PxMaterial::MERGE_APPLY_TO_PASSES, {textureOn(0, m_shadowTextures[3]), blend(6, 7)}));
    for (int i = 0; i < kSquares; ++i) {
        // The number is padded to two digits: square 3 looks for propertymarker03, probability_03,
        // property_hili03, property_mort03 and propertymarkerShadow03.
        std::snprintf(name, sizeof name, "%s%02i", "propertymarker", i);
        m_markerNodes[i] = PxGraphObject::findByName(root, name);
        std::snprintf(name, sizeof name, "%s%02i", "probability_", i);
        m_insightNodes[i] = PxGraphObject::findByName(root, name);
        std::snprintf(name, sizeof name, "%s%02i", "property_hili", i);
        m_highlightNodes[i] = PxGraphObject::findByName(root, name);
        std::snprintf(name, sizeof name, "%s%02i", "property_mort", i);
        m_mortgageNodes[i] = PxGraphObject::findByName(root, name);
        std::snprintf(name, sizeof name, "%s%02i", "propertymarkerShadow", i);
        if (PxGraphObject* shadow = PxGraphObject::findByName(m_boardRoot, name))
            shadow->pushModifierMaterial(markerShadow);
    }
    // The model carries two highlight groups, and the one that is not wanted is switched off: with
    // language bit 64 set the plain group goes and the _jp one stays, otherwise the reverse.
    const bool japanese = (PxUtil::getLanguage() & 64) != 0;
    if (PxGraphObject* group =
            PxGraphObject::findByName(root, japanese ? "property_hili_group" : "property_hili_group_jp"))
        group->enable(0);
    makeBuildingMaterials();

    // The dice wear their material, then go to the dice manager.
    m_dieNodes[0] = PxGraphObject::findByName(root, "die01");
    m_dieNodes[1] = PxGraphObject::findByName(root, "die02");
    makeDiceMaterial(folder);
    m_dice.setDiceModels(m_dieNodes[0], m_dieNodes[1]);

    // The shadows of the board's model: the card stacks', the dice's (which then go to the dice manager), the
    // money stacks' and the board's.
    PxSmartPointer<PxMaterial> cardShadow(
        onePassMaterial(PxMaterial::MERGE_APPLY_TO_PASSES, {textureOn(0, m_shadowTextures[0]), blend(6, 7)}));
    for (const char* shadow : kCardStackShadowNames)
        if (PxGraphObject* n = PxGraphObject::findByName(m_boardRoot, shadow)) n->pushModifierMaterial(cardShadow);
    // Unlike the other shadows this one also has a depth bias and writes no depth, so a shadow
    // lying on the board's surface does not flicker against it or hide what is drawn after it.
    PxSmartPointer<PxMaterial> dieShadow(onePassMaterial(
        PxMaterial::MERGE_APPLY_TO_PASSES,
        {textureOn(0, m_shadowTextures[1]), blend(6, 7), new PxDepthBiasProperty(-2),
         new PxDepthTestProperty(true, PxRendererDefs::CompareFunc(3)), new PxDepthWriteProperty(false)}));
    // Starts as nulls, so the dice manager is told plainly which shadow the model lacks.
    PxGraphObject* dieShadows[2] = {};
    for (int i = 0; i < 2; ++i)
        if ((dieShadows[i] = PxGraphObject::findByName(m_boardRoot, kDieShadowNames[i])))
            dieShadows[i]->pushModifierMaterial(dieShadow);
    m_dice.setDiceShadows(dieShadows[0], dieShadows[1]);
    PxSmartPointer<PxMaterial> moneyShadow(
        onePassMaterial(PxMaterial::MERGE_APPLY_TO_PASSES, {textureOn(0, m_shadowTextures[4]), blend(6, 7)}));
    for (const char* shadow : kMoneyShadowNames)
        if (PxGraphObject* n = PxGraphObject::findByName(m_boardRoot, shadow)) n->pushModifierMaterial(moneyShadow);
    PxSmartPointer<PxMaterial> boardShadow(
        onePassMaterial(PxMaterial::MERGE_APPLY_TO_PASSES, {textureOn(0, m_shadowTextures[2]), blend(6, 7)}));
    if (PxGraphObject* n = PxGraphObject::findByName(m_boardRoot, "boardShadow")) n->pushModifierMaterial(boardShadow);

    // With shaders the stamp lights itself from the cube maps, so it is moved out to the unlit
    // group, away from the program reset that is pushed on the light group below.
    if (programmable() && m_stampNode) {
        if (PxGraphObject* unlit = PxGraphObject::findByName(m_boardRoot, "unlitgroup")) {
            m_stampNode->detachFromParent();
            unlit->addChild(m_stampNode);
        }
        for (const char* part : {"stampbase", "stamphead"}) {
            std::snprintf(name, sizeof name, "%s/textures/%s", folder, part);
            PxSmartPointer<PxTexture> texture(askTexture(name));
            PxSmartPointer<PxMaterial> material(
                onePassMaterial(PxMaterial::MERGE_APPLY_TO_PASSES,
                                {programProperty(ShaderManager::BaseProgramGlobalIllumTex), textureOn(0, texture),
                                 textureOn(1, m_diffuseIrradiance), textureOn(2, m_specularIrradiance)}));
            // The sixth letter tells the two names apart: "stampbase" has b there, "stamphead" has
            // h. The base picture goes on the stampshaft node and the meshes below it, the head
            // picture on the stamp node alone.
            if (part[5] == 'b')
                pushOnNodeAndMeshes(PxGraphObject::findByName(m_stampNode, "stampshaft"), material);
            else
                m_stampNode->pushModifierMaterial(material);
        }
    }
    if (programmable() && m_boardLightGroup) {
        // Meshes under the board's lights draw with the renderer's own lit program.
        m_programResetMaterial = onePassMaterial(PxMaterial::MERGE_APPLY_TO_PASSES,
                                                 {new PxCustomProgramProperty(static_cast<PxShaderProgram*>(nullptr))});
        // A program property holding null takes any custom program off these meshes. The dice and
        // the jail bars are spared because loadBoard hangs them under the root when shaders are
        // available.
        pushOnNodeAndMeshes(m_boardLightGroup, m_programResetMaterial);
    }
    makeMarkerMaterials();
    if (PxLightManager* lights = PxLightManager::getInstance(); lights && m_boardLightGroup) {
        // Stack 0 is filled from the light group before it is applied, first to the group and then
        // to the bars below, which are outside the group and would otherwise get none of its
        // lights.
        lights->setupLightStack(m_boardLightGroup, 0);
        if (PxLightingState* state = m_boardLightGroup->getLocalLightingState(true)) state->setLightingEnable(1, 1);
        lights->applyLights(m_boardLightGroup, true, 0);
        // The bars draw lit by their own program, under the board root: they take the board's lights too.
        if (PxGraphObject* bars = m_jailBars ? m_jailBars->getRootNode() : nullptr) {
            if (PxLightingState* state = bars->getLocalLightingState(true)) state->setLightingEnable(1, 1);
            lights->applyLights(bars, true, 0);
        }
    }
}

namespace {

// The dice picture of a look: "dice" for look 0, else "dice" plus the look + 1 in two digits ("dice03" for 2).
void diceTextureName(int32_t look, char (&name)[32]) {
    // Negative looks are treated like look 0. Look 1 gives "dice02", so there is no "dice01".
    if (look < 1)
        std::snprintf(name, sizeof name, "dice");
    else
        std::snprintf(name, sizeof name, "%s%02i", "dice", look + 1);
}

}  // namespace

// Chooses between two materials: with a normal map, the dice program with picture, normals and
// both cube maps on units 0 to 3; without one, a plain lit program with the cube maps on units 0
// and 1 and no picture. Without shaders the dice keep what the model gave them.
void BoardManager::makeDiceMaterial(const char* folder) {
    // Stays null unless the material with a picture is made below, and updateDiceTexture takes
    // null to mean that there is no picture to change.
    m_diceTextureProperty = nullptr;
    if (!programmable()) return;
    char name[256];
    std::snprintf(name, sizeof name, "%s/textures/%s", folder, "dice_normalmap");
    m_diceNormalMap = askTexture(name);
    m_diceOptionInUse = static_cast<int32_t>(m_controller ? m_controller->getDiceLook() : 0);
    char look[32];
    diceTextureName(m_diceOptionInUse, look);
    // The name has no folder, unlike the normal map's: the looks do not belong to a rule set.
    m_diceTexture = askTexture(look);
    PxMaterial* diceMaterial;
    if (m_diceNormalMap) {
        // textureOn returns either null or a PxTextureProperty, so the cast holds in both cases.
        auto* unit0 = static_cast<PxTextureProperty*>(textureOn(0, m_diceTexture));
        m_diceTextureProperty = unit0;
        diceMaterial =
            onePassMaterial(PxMaterial::MERGE_APPLY_TO_PASSES,
                            {programProperty(ShaderManager::BaseProgramDice), unit0, textureOn(1, m_diceNormalMap),
                             textureOn(2, m_diffuseIrradiance), textureOn(3, m_specularIrradiance)});
        giveMaxAnisotropy(m_diceTexture);
        giveMaxAnisotropy(m_diceNormalMap);
    } else {
        diceMaterial = onePassMaterial(PxMaterial::MERGE_APPLY_TO_PASSES,
                                       {programProperty(ShaderManager::BaseProgramGlobalIllum),
                                        textureOn(0, m_diffuseIrradiance), textureOn(1, m_specularIrradiance)});
    }
    // Held by the board as well as by the dice's meshes: the dice texture property lives in it.
    m_diceMaterial = diceMaterial;
    for (PxGraphObject* die : m_dieNodes)
        Utils::propagateMaterial(die, &Utils::pushModifierMaterial, diceMaterial, kMeshesOnly);
}

// Brings the dice in line with the look chosen in the controller. It returns at once when nothing
// has changed, so repeated calls are cheap.
void BoardManager::updateDiceTexture() {
    if (!m_diceTextureProperty || !m_controller) return;
    const int32_t look = static_cast<int32_t>(m_controller->getDiceLook());
    if (look == m_diceOptionInUse) return;
    char name[32];
    diceTextureName(look, name);
    PxTexture* texture = askTexture(name);
    // A look whose picture the pack lacks (askTexture has named it) leaves the dice as they are, rather than
    // drawing them with no picture at all.
    if (!texture) return;
    // Noted only once the picture is there, so a look that could not be loaded is tried again on
    // the next call.
    m_diceOptionInUse = look;
    // Changes the property inside the shared material, so both dice show the new picture without a
    // new push.
    m_diceTextureProperty->setTexture(texture);
    m_diceTexture = texture;  // the old look's picture is let go, so the cache clean below can free it
    giveMaxAnisotropy(texture);
    if (PxResourceManager* resources = PxResourceManager::getInstance()) resources->resCacheClean(0xFFFFFFFFu);
    Qel::Log::Note("dice: look %d on the dice", look);
}

// Plain base colours for buildings waiting to be added, yellow, and to be removed, grey. They are
// kept in members and not pushed on any node here.
void BoardManager::makeBuildingMaterials() {
    m_pendingAddMaterial = onePassMaterial(
        PxMaterial::MERGE_APPLY_TO_PASSES,
        {new PxBaseColorProperty(PxColor(0.9f, 0.9f, 0.02f, 1), PxColor::ColorOperation(0), PxColor::ColorMask(15))});
    m_pendingRemovalMaterial = onePassMaterial(
        PxMaterial::MERGE_APPLY_TO_PASSES,
        {new PxBaseColorProperty(PxColor(0.5f, 0.5f, 0.5f, 1), PxColor::ColorOperation(0), PxColor::ColorMask(15))});
}

// Supplies the light group and the six building models from outside, in place of what loadBoard
// finds. The materials are made only if cacheModelReferences has not already done so.
void BoardManager::setBuildingScene(PxGraphObject* lightGroup, Px3DFile* const models[6]) {
    m_boardLightGroup = lightGroup;
    for (int i = 0; i < 6; ++i) m_buildingModels[i] = models[i];
    if (!m_pendingAddMaterial) makeBuildingMaterials();
}

// Takes the pushed materials off the shining planes, the shadows, the markers, the highlights and
// the stamp. It works through the node pointers and the board root, so it has to come before
// unloadBoard, which clears them.
void BoardManager::releaseModifierMaterials() {
    auto clear = [](PxGraphObject* n) {
        if (n) n->clearModifierMaterials();
    };
    if (PxGraphObject* group = PxGraphObject::findByName(sceneRoot(), "hiliplanegroup"))
        clear(PxGraphObject::findByName(group, "hiliplane"));
    clear(m_specularOverlay);
    for (const char* shadow : kShadowNodeNames) clear(PxGraphObject::findByName(m_boardRoot, shadow));
    for (int i = 0; i < kSquares; ++i) {
        clear(m_markerNodes[i]);
        clear(m_highlightNodes[i]);
        // The mortgage nodes are deleted and not just cleared, so the slot is set to null at once
        // to keep a later call from reaching the freed node.
        delete m_mortgageNodes[i];
        m_mortgageNodes[i] = nullptr;
    }
    clear(m_stampNode);
}

// Set by loadLevelByID; null if the environment's pack has no such cube map.
PxTexture* BoardManager::getDiffuseIrradianceMap() const {
    return m_diffuseIrradiance;
}

PxTexture* BoardManager::getSpecularIrradianceMap() const {
    return m_specularIrradiance;
}
