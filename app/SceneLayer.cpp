/*
 * Forwards frame calls to the scene graph and touches to the controller; both are borrowed
 * pointers, never deleted here, and either may be null.
 */
#include "app/SceneLayer.h"

#include "engine/world/PxSceneGraph.h"
#include "game/controller/IControllerListener.h"

namespace Qel {
namespace QuorvaneZerirad {

SceneLayer::SceneLayer(pellix::PxSceneGraph* graph) : m_graph(graph) {
    setVisible(true);
}

// Without a controller the answer is false, and the first argument is left unwritten either way.
bool SceneLayer::touchBegan(int32_t&, const pellix::PxTouchArgs& args) {
    return m_controller && m_controller->touchBegan(args);
}

bool SceneLayer::touchMoved(int32_t&, const pellix::PxTouchArgs& args) {
    return m_controller && m_controller->touchMoved(args);
}

bool SceneLayer::touchEnded(int32_t&, const pellix::PxTouchArgs& args) {
    return m_controller && m_controller->touchEnded(args);
}

void SceneLayer::touchCancelled() {
    if (m_controller) m_controller->touchCancelled();
}

void SceneLayer::render() {
    if (!m_graph || !m_graph->getCamera()) return;
    m_graph->doCullingAndSorting(nullptr);
    m_graph->doSkinning();
    m_graph->doRender();
}

// Needs no camera, unlike render, so the graph keeps receiving elapsed time while nothing is
// drawn.
void SceneLayer::update(float elapsed) {
    if (m_graph) m_graph->update(elapsed);
}

}  // namespace QuorvaneZerirad
}  // namespace Qel
