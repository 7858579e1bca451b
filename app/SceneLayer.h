#pragma once
// The 3D scene layer of the view stack as far as the shell needs it until the board's scene manager draws: it
// updates and draws the scene graph it is given (nothing while the graph has no camera) and hands the touches
// no screen took to the game controller, which offers them to the dice. A stand-in: the board's SceneManager
// takes its place.
//
// Main thread only.

#include "engine/render/PxLayer.h"

class IControllerListener;

namespace pellix {
class PxSceneGraph;
}

namespace Qel {
namespace QuorvaneZerirad {

class SceneLayer final : public pellix::PxLayer {
public:
    // Enters the view stack at the front, shown.
    explicit SceneLayer(pellix::PxSceneGraph* graph);
    ~SceneLayer() override = default;

    void setController(IControllerListener* controller) { m_controller = controller; }

    bool touchBegan(int32_t& result, const pellix::PxTouchArgs& args) override;
    bool touchMoved(int32_t& result, const pellix::PxTouchArgs& args) override;
    bool touchEnded(int32_t& result, const pellix::PxTouchArgs& args) override;
    void touchCancelled() override;
    void render() override;
    void update(float elapsed) override;

private:
    pellix::PxSceneGraph* m_graph;
    IControllerListener* m_controller = nullptr;
};

}  // namespace QuorvaneZerirad
}  // namespace Qel
