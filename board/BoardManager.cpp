// The board's lifecycle: wiring, the rule pack's board block, starting, ending and leaving a game.

#include "board/BoardManager.h"

#include "board/Building.h"
#include "board/JailBars.h"
#include "board/SceneManager.h"
#include "board/Token.h"
#include "engine/core/PxCurve.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxTexture.h"
#include "engine/world/Px3DFile.h"
#include "engine/world/PxCameraController.h"
#include "engine/world/PxG3DUtil.h"
#include "engine/world/PxGraphObject.h"
#include "engine/world/PxLightManager.h"
#include "engine/world/PxLightingState.h"
#include "engine/world/PxMaterial.h"
#include "engine/world/PxSceneGraph.h"
#include "game/controller/IControllerListener.h"
#include "game/rules/Game.h"
#include "game/rules/Player.h"
#include "runtime/codec/ByteCodec.h"
#include "services/content/ContentManager.h"

using namespace pellix;

// The tile rectangles are filled here so that square lookups have them before a game starts, and
// startGame computes them again. The light manager is shared by the process, so one that already
// exists is kept.
BoardManager::BoardManager() : m_easeCurve(std::make_unique<PxSpline>()) {
    for (short i = 0; i < kSquares; ++i) computeTileRect(i, m_tileRects[i]);
    if (!PxLightManager::getInstance()) PxLightManager::createInstance(4);
    // Slow out of the start, fast through the middle, slow into the end.
    m_easeCurve->init(2, 0.0f);
    auto* rise = new PxCurveBQuadratic();
    rise->p0 = PxPointF{0, 0};
    rise->p1 = PxPointF{0.5f, 0};
    rise->p2 = PxPointF{0.5f, 0.5f};
    m_easeCurve->addCurve(rise, 0.5f);
    // The second half mirrors the first about the point (0.5, 0.5). Both curves are vertical where
    // they meet, so the ease has no kink there. Halfway along the first curve the point is (0.375,
    // 0.125), halfway along this one (0.625, 0.875).
    auto* settle = new PxCurveBQuadratic();
    settle->p0 = PxPointF{0.5f, 0.5f};
    settle->p1 = PxPointF{0.5f, 1};
    settle->p2 = PxPointF{1, 1};
    m_easeCurve->addCurve(settle, 0.5f);
}

bool BoardManager::isAnimating() const {
    // A dying token counts only while a game runs. endGame leaves the tokens in place, and one
    // still in its death animation must not keep the board busy after that.
    for (const auto& t : m_tokens)
        if (m_boardStarted && t && t->isDying()) return true;
    if (m_walk.moving || m_cardsMoving || m_rollStarted) return true;
    // Only the building of the bars holds the game up; their other states do not count as
    // animation.
    if (m_jailBars && m_jailBars->getState() == JailBars::JailBarsBuild) return true;
    if (m_animationHold > 0 || markersAnimating() || m_later.isAnimating()) return true;
    if (m_cinematicCamera.isAnimating() || animatedCamerasBusy()) return true;
    PxCameraController* primary = m_sceneLayer ? m_sceneLayer->getPrimaryCameraController() : nullptr;
    return primary && primary->isAnimating();
}

BoardManager::~BoardManager() {
    shutdown();
}

// The embedded headless board keeps its own copy of the state, so both must change together.
void BoardManager::setGameState(int32_t state) {
    m_gameState = state;
    m_later.setGameState(state);
}

// Null until init has found a real scene layer, and again after shutdown; callers test the result.
PxSceneGraph* BoardManager::scene() const {
    return m_sceneLayer ? m_sceneLayer->getSceneGraph() : nullptr;
}

PxGraphObject* BoardManager::sceneRoot() const {
    PxSceneGraph* s = scene();
    return s ? s->getRoot() : nullptr;
}

void BoardManager::init(IControllerListener* controller, ISceneManager* sceneLayer) {
    m_controller = controller;
    // The real board only runs with the real scene layer; anything else leaves it without a scene.
    m_sceneLayer = dynamic_cast<SceneManager*>(sceneLayer);
    if (m_sceneLayer) m_sceneLayer->setBoard(this);
    m_content = ContentManager::getInstance();
    m_later.init(controller, sceneLayer);
    m_dice.init(controller);
    m_followCamera.setBoard(this);
    m_followCameraTT.setBoard(this);
    m_cinematicCamera.setBoard(this);
    if (PxGraphObject* root = sceneRoot())
        if (PxLightingState* lighting = root->getLocalLightingState(true)) lighting->setLightingEnable(0, 1);
}

// Only the controller and the event queue are let go. The scene layer, the models and the cameras
// stay until shutdown.
void BoardManager::detach() {
    m_controller = nullptr;
    m_events = nullptr;
    m_later.detach();
}

// Precondition: a controller is attached. The pointer is not tested here, so callers that may run
// without one, such as startGame, check m_controller first.
const Game& BoardManager::game() const {
    return m_controller->game();
}

unsigned long BoardManager::loadRuleSet(unsigned short, const char* data, unsigned long length) {
    // A pack cut short inside the block leaves the parameters as they were.
    Qel::IO::ByteReader in(reinterpret_cast<const unsigned char*>(data), data ? length : 0);
    // The values go through a local array so that a short block changes nothing: with 19 bytes the
    // fifth read fails and the four floats already read are dropped. Null data counts as zero
    // bytes and ends the same way.
    float values[5];
    for (float& v : values) v = in.f32();
    if (!in.ok()) return 0;
    for (int k = 0; k < 5; ++k) m_ruleSetParameters[k] = values[k];
    // Five floats of four bytes each, the number of bytes consumed.
    return 20;
}

// The headless part is told first, even when no bars are drawn. The cast needs JailBarsState and
// JailBars::State to keep the same numbering. A show of 0 leaves the visibility as it is; it does
// not hide the bars.
void BoardManager::setJailBarsState(JailBarsState state, uint8_t show) {
    m_later.setJailBarsState(state, show);
    if (!m_jailBars) return;
    m_jailBars->setState(static_cast<JailBars::State>(state));
    if (show) m_jailBars->setVisible(true);
}

void BoardManager::setBoardSpecVisible(bool visible) {
    m_specVisible = visible;
    if (m_specularOverlay) m_specularOverlay->enable(visible ? 1 : 0);
    m_later.setBoardSpecVisible(visible);
}

void BoardManager::startGame() {
    PxG2DUtil::setDefaultMinFilterMode(PxTexture::TextureMinFilter(1));
    PxG2DUtil::setDefaultMagFilterMode(PxTexture::TextureMagFilter(1));
    PxG2DUtil::setDefaultMipmapFilterMode(PxTexture::TextureMipmapFilter(1));
    for (short i = 0; i < kSquares; ++i) computeTileRect(i, m_tileRects[i]);
    // The tokens go with their nodes before the scene is reset.
    deleteTokens();
    loadBoard(m_controller ? m_controller->getSelectedRuleSet() : 0);
    if (m_sceneLayer && m_overviewCamera) {
        rotateCameraToOverviewOrientation(m_overviewCamera->getCamera());
        m_sceneLayer->setPrimaryCamera(m_overviewCamera, false, 0.5f, PxCameraTransition::transitionAngle, nullptr);
    }
    // The slot arrays must exist before initBuildingNodes fills them further down.
    createBuildingSlots();

    PxSceneGraph* graph = scene();
    PxGraphObject* root = sceneRoot();
    // The board root is taken out before the reset, so that the reset works on a graph without it.
    // It goes back in once the level's nodes are in place.
    if (root && m_boardRoot && m_boardRoot->getParent() == root) root->removeChild(m_boardRoot);
    if (graph) graph->reset();
    setJailBarsState(JailBarsDestroy, 0);
    setBoardSpecVisible(true);
    setStampState(StampIdle);

    m_levelLoaded = false;
    if (m_controller && root) {
        const unsigned long level = game().getCurrentLevel();
        if (Px3DFile* file = loadLevelByID(level)) {
            // Holds a reference to the level file while the scene is built from it, and drops it
            // at the end of this block.
            PxSmartPointer<Px3DFile> hold(file);
            PxG3DUtil::buildFromScene(root, file);
            m_levelLoaded = true;
        }
        // Without a level these find none of the level's nodes; the board's own specular plane is set up all
        // the same.
        applyLightMaps(level);
        initBuildingNodes();
        environmentHacks(root);
        setupSpecularGeometry();
    }
    if (root && m_boardRoot) root->addChild(m_boardRoot);
    cacheModelReferences();

    m_later.startGame();
    createTokens();
    hidePlayers(HideEliminated);
    m_specVisible = true;
    m_animationHold = 0;
    resetPropertyViews();
    syncBuildings();
    dealCards();
    setupMoneyStacksForNewGame();
    m_mortgageChangeSquare = -1;
    if (graph) graph->update(0);
    for (short i = 0; i < kSquares; ++i) {
        // The board step raises what the rules' levels call for, without animation.
        if (m_buildings[i])
            for (int j = 0; j < kBuildingSlots; ++j) m_buildings[i][j].m_cState = Building::BuildingHidden;
        if (m_markerNodes[i]) m_markerNodes[i]->enable(0);
        if (m_highlightNodes[i]) m_highlightNodes[i]->enable(0);
        if (m_mortgageNodes[i]) m_mortgageNodes[i]->enable(0);
        checkPropQuorvane(i);
    }
    // Runs after the loop, which has switched off the markers on all 40 squares; the other way
    // round the owners' markers would be hidden again.
    setPropertyOwners();
    if (m_sceneLayer) {
        // The tokens and the dice are drawn once before the first frame, so that their first frame costs no more.
        if (root) {
            PxGraphObject* tokens = PxGraphObject::findByName(root, "lightgrouptokens");
            m_sceneLayer->dummyRender(tokens ? tokens : root, nullptr);
        }
        for (PxGraphObject* die : m_dieNodes) m_sceneLayer->dummyRender(die, nullptr);
        m_sceneLayer->setVisible(true);
    }
    // Set last, once tokens, cards, buildings and markers are in place. endGame does nothing until
    // this is true.
    m_boardStarted = true;
    PxDeviceInfo::setUseLandscapeFrustum(false);
}

// Stops everything in motion and hides the scene, but unloads nothing: tokens and board stay until
// the next startGame, setupMainMenu or shutdown. A second call returns at once.
void BoardManager::endGame() {
    if (!m_boardStarted) return;
    setJailBarsState(JailBarsDestroy, 0);
    setStampState(StampIdle);
    m_cardsMoving = false;
    m_groupViewPhase = 0;
    m_propertyViewState = 0;
    m_later.endGame();
    m_walk.moving = m_walk.stopQueued = false;
    m_rollStarted = false;
    m_followCamera.stop();
    m_followCameraTT.stop();
    m_cinematicCamera.stop();
    m_lookAtCamera.stop();
    // The slots have different pointer types, so the casts give the list a single element type.
    // Any slot may be null, since the content behind these cameras is optional.
    for (PxCameraController* camera :
         {static_cast<PxCameraController*>(m_overviewCamera), m_closerCamera,
          static_cast<PxCameraController*>(m_introCamera), static_cast<PxCameraController*>(m_resumeCamera),
          static_cast<PxCameraController*>(m_goToJailCamera), static_cast<PxCameraController*>(m_manageCameraVert),
          static_cast<PxCameraController*>(m_manageCameraHoriz)})
        if (camera) camera->stop();
    m_animationHold = 0;
    m_boardStarted = false;
    if (m_sceneLayer) m_sceneLayer->setVisible(false);
}

void BoardManager::setupMainMenu() {
    // The tokens first: a token deletes its own nodes, which are children of the token group deleted below.
    deleteTokens();
    PxGraphObject* root = sceneRoot();
    if (root) {
        if (PxGraphObject* tokens = PxGraphObject::findByName(root, "lightgrouptokens"))
            while (PxGraphObject* child = tokens->getFirstChild()) {
                // Taking the child out before deleting it makes getFirstChild return the next one,
                // so the loop ends when the group is empty.
                tokens->removeChild(child);
                delete child;
            }
        // The board root is only detached, not deleted; m_boardRoot still holds it.
        if (m_boardRoot && m_boardRoot->getParent() == root) root->removeChild(m_boardRoot);
    }
    if (PxSceneGraph* graph = scene()) graph->reset();
    destroyBuildingNodes();
    m_later.setupMainMenu();
}

// Can run before the destructor, which then calls it again; by that time m_sceneLayer is null and
// the scene layer is not touched a second time.
void BoardManager::shutdown() {
    deleteTokens();
    releaseModifierMaterials();
    unloadBoard();
    unloadPropMortTex();
    // The board's own cameras go with it: no slot may keep one.
    for (PxCameraController* camera : std::initializer_list<PxCameraController*>{&m_followCamera, &m_followCameraTT,
                                                                                 &m_cinematicCamera, &m_lookAtCamera})
        forgetCamera(camera);
    // Released for good: the scene layer may go before the board does.
    if (m_sceneLayer) m_sceneLayer->setBoard(nullptr);
    m_sceneLayer = nullptr;
}
