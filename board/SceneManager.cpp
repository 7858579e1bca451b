/*
 * Passes frames and touches on to borrowed objects, most of which may be missing. A camera change
 * writes the layer's slot and the scene graph together, so that updating and drawing use the same
 * controller. Each frame, update() moves the cameras before the scene and the particles, and
 * render() draws the scene before the particles. A touch runs through touchBegan(), touchMoved()
 * and touchEnded() or touchCancelled(), which share m_bManageDragging: it tells a drag of the
 * manage camera from a tap on a square.
 */
#include "board/SceneManager.h"

#include "board/BoardManager.h"
#include "board/ManageCamera.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/render/PxRenderer.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxCameraController.h"
#include "engine/world/PxGraphObject.h"
#include "engine/world/PxMaterial.h"
#include "engine/world/PxParticleSystem.h"
#include "engine/world/PxSceneGraph.h"
#include "game/controller/IControllerListener.h"
#include "game/controller/IScreenManager.h"
#include "game/rules/Game.h"
#include "services/util/Utils.h"

using namespace pellix;

namespace {

// The build screen's slot: a tap in the manage view waits while it slides in or out.
constexpr int kBuildScreenSlot = 21;

}  // namespace

SceneManager::SceneManager(PxSceneGraph* scene) : m_pScene(scene) {
    if (m_pScene) m_pPrimaryCamera = m_pScene->getCamera();
}

SceneManager::~SceneManager() {
    m_pScene = nullptr;
}

// Asks the scene graph's controller, the one render() draws with, while getPointOnScreen() goes
// through the layer's own slot.
const PxCamera* SceneManager::getRenderCamera() const {
    PxCameraController* camera = m_pScene ? m_pScene->getCamera() : nullptr;
    return camera ? camera->getRenderCamera() : nullptr;
}

bool SceneManager::getPointOnScreen(const PxVector3& at, float& x, float& y) const {
    PxCameraController* controller = slot();
    const PxCamera* camera = controller ? controller->getCamera() : nullptr;
    // A point outside the camera's view has no place on the screen.
    return camera && camera->getPointOnScreenFromPosition(at, x, y);
}

bool SceneManager::refused() const {
    return Utils::overriddenCallRefused();
}

// A refused scene is dropped, not remembered as a refused camera is. The split and backup cameras
// stay as they were.
void SceneManager::setScene(PxSceneGraph* scene) {
    if (refused()) return;
    m_pScene = scene;
    m_pPrimaryCamera = scene ? scene->getCamera() : nullptr;
}

void SceneManager::setPrimaryCamera(PxCameraController* camera, bool transition, float seconds,
                                    PxCameraTransition::TransitionFunction style, void* data) {
    if (refused()) {
        // Only the latest refused camera is kept, and it replaces one stored by backupCamera().
        m_pBackupCamera = camera;
        return;
    }
    slotRef() = camera;
    if (m_pScene) m_pScene->setCamera(camera, transition, seconds, style, data);
}

// Does not ask whether changes are refused, so the caller must wait for the override to end. The
// backup is used up: a second call does nothing until another camera is stored.
void SceneManager::restoreCameraFromBackup(bool transition, float seconds, PxCameraTransition::TransitionFunction style,
                                           void* data) {
    if (!m_pBackupCamera) return;
    slotRef() = m_pBackupCamera;
    if (m_pScene) m_pScene->setCamera(m_pBackupCamera, transition, seconds, style, data);
    m_pBackupCamera = nullptr;
}

// The slots are checked one by one because one camera can sit in several, as after backupCamera().
void SceneManager::forgetCamera(PxCameraController* camera) {
    if (!camera) return;
    if (m_pPrimaryCamera == camera) m_pPrimaryCamera = nullptr;
    if (m_pSplitCamera == camera) m_pSplitCamera = nullptr;
    if (m_pBackupCamera == camera) m_pBackupCamera = nullptr;
    if (m_pScene) m_pScene->forgetCamera(camera);
}

// A change within half a second of the last one is dropped, not queued. The timer starts at 0.5,
// so the first change goes through at once.
void SceneManager::setSplit(SceneSplit split) {
    if (refused() || split == m_eSplit || m_fSplitTimer < 0.5f) return;
    m_ePrevSplit = m_eSplit;
    m_eSplit = split;
    m_fSplitTimer = 0;
}

void SceneManager::setVisible(bool visible) {
    if (refused()) return;
    m_bVisible = visible;
}

void SceneManager::update(float elapsed) {
    if (m_fSplitTimer < 0.5f) {
        m_fSplitTimer += elapsed;
        // Held at exactly 0.5, which ends the counting and lets setSplit() accept again.
        if (m_fSplitTimer > 0.5f) m_fSplitTimer = 0.5f;
    }
    if (m_pPrimaryCamera) m_pPrimaryCamera->update(elapsed);
    if (m_pSplitCamera) m_pSplitCamera->update(elapsed);
    // A disabled root stops the scene's update, but the cameras and the particles run on.
    if (m_pScene && m_pScene->getRoot() && m_pScene->getRoot()->isEnabled()) m_pScene->update(elapsed);
    if (PxParticleSystem* particles = Utils::getParticleSystem()) particles->update(elapsed);
}

void SceneManager::render() {
    if (!isVisible() || !m_pScene) return;
    PxRenderer* renderer = PxRenderer::getInstance();
    if (!renderer) return;
    renderer->set3DDefaults();
    m_pScene->doCullingAndSorting(nullptr);
    m_pScene->doSkinning();
    PxCameraController* controller = m_pScene->getCamera();
    PxCamera* camera = controller ? controller->getRenderCamera() : nullptr;
    // In table-top mode the picture turns with the seat whose turn it is.
    if (camera) camera->setApplyPostOrientation(m_controller && m_controller->game().getTabletopMode());
    m_pScene->doRender();
    PxParticleSystem* particles = Utils::getParticleSystem();
    // The particles need the camera made active for them, and they draw between a push and a pop
    // so that the model matrix is afterwards what it was.
    if (particles && camera) {
        renderer->set3DDefaults();
        renderer->setMatrixMode(PxRendererDefs::MatrixModel);
        renderer->pushMatrix();
        camera->makeActive();
        particles->draw(nullptr);
        renderer->setMatrixMode(PxRendererDefs::MatrixModel);
        renderer->popMatrix();
    }
}

bool SceneManager::dialogVisible() const {
    IScreenManager* screens = m_controller ? m_controller->getScreens() : nullptr;
    return screens && screens->isDialogVisible(DialogKinds::DialogsAndPurchase);
}

// A dialog on top makes the manage view count as closed, which stops drags, steps and taps on it.
bool SceneManager::inManageView() const {
    if (!m_controller || dialogVisible()) return false;
    return m_controller->manageViewOpen();
}

// In table-top mode a finger moving right for the seated player changes x or y with either sign,
// depending on the orientation; otherwise x alone counts. A move from x 100 to 140 at the drag
// scale gives 40 * 0.001 = 0.04 seconds of clip, about 1.2 frames; upside down in table-top mode
// it gives -0.04.
float SceneManager::calcManageDiff(float scale, const PxTouchArgs& args) const {
    const int32_t orientation = PxDeviceInfo::getOrientation();
    if (m_controller && m_controller->game().getTabletopMode() && orientation != OrientationPortrait) {
        switch (orientation) {
            case OrientationPortraitUpsideDown:
                return static_cast<float>(args.prevX - args.x) * scale;
            case OrientationLandscape:
                return static_cast<float>(args.y - args.prevY) * scale;
            case OrientationLandscapeReversed:
                return static_cast<float>(args.prevY - args.y) * scale;
            default:
                break;
        }
    }
    return static_cast<float>(args.x - args.prevX) * scale;
}

bool SceneManager::touchBegan(int32_t&, const PxTouchArgs& args) {
    if (!isVisible() || !m_controller) return false;
    // Clears what an earlier touch left behind, so that this one can still become a tap.
    if (inManageView() && !m_controller->pendingManagePropChanges()) m_bManageDragging = false;
    return m_controller->touchBegan(args);
}

bool SceneManager::touchMoved(int32_t&, const PxTouchArgs& args) {
    if (!isVisible() || !m_controller) return false;
    if (inManageView() && !m_controller->pendingManagePropChanges()) {
        // The manage camera's drag starts with the first move; every move then runs its loop by the delta.
        ManageCamera* manage = m_pBoard ? m_pBoard->getManageCam() : nullptr;
        if (!m_bManageDragging && manage) manage->manageStartMovement();
        // Any move, however short, makes this touch a drag, and its release then no longer picks a
        // square in the manage view.
        m_bManageDragging = true;
        if (manage) manage->updateManageAnim(calcManageDiff(kDragScale, args));
    }
    return m_controller->touchMoved(args);
}

// The release is offered in turn to the controller, to a running intro, to the squares during a
// turn, and last to the manage view. The first taker ends the chain; the intro does so with false.
bool SceneManager::touchEnded(int32_t&, const PxTouchArgs& args) {
    if (!isVisible() || !m_controller) return false;
    // Read before the controller hears the touch, so a dialog that this very touch closes still
    // keeps the tap from the square beneath it.
    const bool overlay = dialogVisible();
    if (m_controller->touchEnded(args)) return true;
    if (m_pBoard && m_pBoard->cancelIntroResumeCam()) return false;

    if (m_controller->takesSquareTaps() && !overlay && args.gesture <= 1 && m_pBoard && !m_pBoard->isAnimating()) {
        // Takes the nearest square within the tap distance; with none there, the touch goes on to
        // the manage view.
        const short square = m_pBoard->getNearestProperty(args.x, args.y, false, kTapDistance);
        if (square >= 0) {
            m_controller->squareTapped(square);
            return true;
        }
    }
    if (!inManageView()) return false;
    // While changes are pending the drag gets no velocity. Otherwise only the sign of the last
    // delta matters: -3 pixels give -0.09 and so -0.0001, while a delta of 0 counts as positive.
    // The camera's first update of 0.016 seconds takes 0.064 off that speed, crosses zero and
    // starts the snap.
    const bool pending = m_controller->pendingManagePropChanges() != 0;
    // A fling hands the manage camera a velocity of 0.0001 by the sign of the last delta: it settles on the
    // nearest view at once.
    if (m_bManageDragging && !pending)
        if (ManageCamera* manage = m_pBoard ? m_pBoard->getManageCam() : nullptr)
            manage->setManageVelocity(calcManageDiff(kFlingScale, args) < 0 ? -kFlingVelocity : kFlingVelocity);
    IScreenManager* screens = m_controller->getScreens();
    IViewController* build = screens ? screens->getViewController(kBuildScreenSlot) : nullptr;
    // A tap counts only when the board, its buildings and the build screen are all at rest.
    if (args.gesture <= 1 && !m_bManageDragging && m_pBoard && !m_pBoard->isAnimating() &&
        !m_pBoard->areBuildingsAnimating() && !(build && build->isAnimating())) {
        const short square = m_pBoard->getPropertyAt(args.x, args.y);
        if (square >= 0) {
            m_controller->squareTapped(square);
            return true;
        }
    }
    // Cleared after the tap check above, which would otherwise take the end of a drag for a tap.
    m_bManageDragging = false;
    return false;
}

void SceneManager::touchCancelled() {
    if (!m_controller) return;
    m_controller->touchCancelled();
    // There is no last delta to go by here, so a velocity of 0 starts the snap directly.
    if (inManageView() && m_bManageDragging && !m_controller->pendingManagePropChanges())
        if (ManageCamera* manage = m_pBoard ? m_pBoard->getManageCam() : nullptr) manage->setManageVelocity(0);
}

bool SceneManager::stepManageView(int direction) {
    // A step during a drag is refused, since both would move the same loop.
    if (!isVisible() || !m_controller || !inManageView() || m_bManageDragging) return false;
    ManageCamera* manage = m_pBoard ? m_pBoard->getManageCam() : nullptr;
    // Only once the view is the manage camera's: not while the board still flies into it.
    return manage && slot() == manage && manage->stepView(direction);
}

// The warm-up camera lives on the stack while the scene graph points to it, so this must not
// return between the first setCamera() and the final forgetCamera(). The previous camera, the
// matrices and the material's reference count are put back in the end.
void SceneManager::dummyRender(PxGraphObject* node, PxMaterial* material) {
    PxRenderer* renderer = PxRenderer::getInstance();
    if (!node || !m_pScene || !renderer) return;
    PxCameraController* remembered = m_pScene->getCamera();
    PxCameraController warmUp;
    if (PxCamera* camera = warmUp.getCamera()) {
        camera->setLocalPosition(0, 300, 0);
        camera->setUp(PxVector3(0, 1, 0));
        camera->setTarget(0, 0, 0);
        camera->setProjectionParams(0.15f, 1, 1000);
    }
    m_pScene->setCamera(&warmUp, true, 0.5f, PxCameraTransition::transitionLinear, nullptr);
    // The nodes are drawn directly and not through the scene's doRender(), so the camera has to be
    // made active here.
    if (PxCamera* camera = warmUp.getRenderCamera()) camera->makeActive();
    renderer->set3DDefaults();
    renderer->setMatrixMode(PxRendererDefs::MatrixView);
    renderer->pushMatrix();
    renderer->setMatrixMode(PxRendererDefs::MatrixModel);
    renderer->pushMatrix();
    // The extra reference keeps the material alive while it is pushed onto and popped from node
    // after node.
    if (material) material->addRef();
    // A struct because the function calls itself. It goes depth first and visits the children of a
    // node that is not renderable too.
    struct Visit {
        static void node(PxRenderer* r, PxGraphObject* n, PxMaterial* m) {
            if (n->isRenderable()) {
                if (m) n->pushModifierMaterial(m);
                // Cleared before each node, so the subtree's picture does not build up.
                r->clear(PxRendererDefs::ClearAllBuffers);
                n->render();
                if (m) n->popModifierMaterial();
                r->translate(0, 0, 0);
            }
            for (PxGraphObject* c = n->getFirstChild(); c; c = c->getNextSibling()) node(r, c, m);
        }
    };
    Visit::node(renderer, node, material);
    if (material) material->release();
    // Each pop acts on the matrix mode set just before it, so both modes are selected again to
    // match the two pushes.
    renderer->setMatrixMode(PxRendererDefs::MatrixView);
    renderer->popMatrix();
    renderer->setMatrixMode(PxRendererDefs::MatrixModel);
    renderer->popMatrix();
    m_pScene->setCamera(remembered, true, 0.5f, PxCameraTransition::transitionLinear, nullptr);
    // Without a camera to go back to, the scene must not keep the warm-up camera, which goes now.
    m_pScene->forgetCamera(&warmUp);
}
