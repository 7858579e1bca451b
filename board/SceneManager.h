#pragma once
// The 3D layer of the screen: it draws the scene graph that the application builds at start-up through one camera
// controller, updates it and the 3D particles every frame, and turns the touches the game controller leaves
// into taps on board squares, which it reports to the controller, and drags of the property-manage camera. The
// layer owns no 3D content and no camera: the scene, the cameras, the controller and the board are borrowed.
//
// While another network player forces a state on this device (Utils::overriddenCallRefused) camera changes are
// only remembered as the backup camera, which the controller applies when the override ends.
//
// Main thread only.

#include <cstdint>

#include "engine/render/PxLayer.h"
#include "engine/world/PxCameraTransition.h"
#include "game/controller/IBoardManager.h"

class BoardManager;
class IControllerListener;

namespace pellix {
class PxCameraController;
class PxGraphObject;
class PxMaterial;
class PxSceneGraph;
}  // namespace pellix

class SceneManager final : public pellix::PxLayer, public ISceneManager {
public:
    enum SceneSplit : int32_t { SplitNone = 0 };
    // Tap distance on the board plane during a turn, and the manage camera's drag and fling scales.
    static constexpr float kTapDistance = 7.0f;
    static constexpr float kDragScale = 0.001f;
    static constexpr float kFlingScale = 0.03f;
    static constexpr float kFlingVelocity = 0.0001f;

    explicit SceneManager(pellix::PxSceneGraph* scene);
    ~SceneManager() override;

    // The controller that hears the touches and the taps on squares; null: the layer takes no touch.
    void setController(IControllerListener* controller) { m_controller = controller; }
    // The board whose squares the taps pick (the board sets itself when the controller initialises it).
    void setBoard(BoardManager* board) { m_pBoard = board; }

    // --- ISceneManager
    void* getScene() const override { return m_pScene; }
    void* getPrimaryCamera() const override { return slot(); }
    const pellix::PxCamera* getRenderCamera() const override;
    bool getPointOnScreen(const pellix::PxVector3& at, float& x, float& y) const override;
    void backupCamera() override { m_pBackupCamera = slot(); }
    void restoreCameraFromBackup(bool transition, float seconds) override {
        restoreCameraFromBackup(transition, seconds, pellix::PxCameraTransition::transitionAngle, nullptr);
    }
    bool stepManageView(int direction) override;

    pellix::PxSceneGraph* getSceneGraph() const { return m_pScene; }
    void setScene(pellix::PxSceneGraph* scene);
    pellix::PxCameraController* getPrimaryCameraController() const { return slot(); }
    void setPrimaryCamera(pellix::PxCameraController* camera, bool transition, float seconds,
                          pellix::PxCameraTransition::TransitionFunction style, void* data);
    void restoreCameraFromBackup(bool transition, float seconds, pellix::PxCameraTransition::TransitionFunction style,
                                 void* data);
    pellix::PxCameraController* getBackupCamera() const { return m_pBackupCamera; }
    // Forgets a camera about to be deleted: each slot holding it is cleared, and the scene graph's too.
    void forgetCamera(pellix::PxCameraController* camera);
    void setSplit(SceneSplit split);
    SceneSplit getSplit() const { return m_eSplit; }

    // --- PxLayer
    bool touchBegan(int32_t& result, const pellix::PxTouchArgs& args) override;
    bool touchMoved(int32_t& result, const pellix::PxTouchArgs& args) override;
    bool touchEnded(int32_t& result, const pellix::PxTouchArgs& args) override;
    void touchCancelled() override;
    void render() override;
    void update(float elapsed) override;
    bool isVisible() override { return m_bVisible; }
    void setVisible(bool visible) override;

    // Draws the subtree once from a camera above the board, for warming up its buffers and programs before the
    // first frame.
    void dummyRender(pellix::PxGraphObject* node, pellix::PxMaterial* material);

    // The manage camera's drag along the screen axis the orientation gives, in scaled pixels.
    float calcManageDiff(float scale, const pellix::PxTouchArgs& args) const;
    bool isManageDragging() const { return m_bManageDragging; }

private:
    pellix::PxCameraController* slot() const { return m_bUseSplitCamera ? m_pSplitCamera : m_pPrimaryCamera; }
    pellix::PxCameraController*& slotRef() { return m_bUseSplitCamera ? m_pSplitCamera : m_pPrimaryCamera; }
    bool refused() const;
    bool inManageView() const;
    bool dialogVisible() const;

    pellix::PxSceneGraph* m_pScene = nullptr;
    pellix::PxCameraController* m_pPrimaryCamera = nullptr;
    pellix::PxCameraController* m_pSplitCamera = nullptr;
    pellix::PxCameraController* m_pBackupCamera = nullptr;
    SceneSplit m_eSplit = SplitNone;
    SceneSplit m_ePrevSplit = SplitNone;
    bool m_bUseSplitCamera = false;
    float m_fSplitTimer = 0.5f;
    IControllerListener* m_controller = nullptr;
    BoardManager* m_pBoard = nullptr;
    bool m_bManageDragging = false;
};
