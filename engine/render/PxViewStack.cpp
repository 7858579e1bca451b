/*
 * Walks one list, whose nodes are the layers themselves, from the first node for deletions and
 * touches and from the last for updates and drawing. The list, its count and the deletion flag are
 * static, so the whole process shares one stack. Adding and removing change the list and the count
 * together, while reordering touches the list alone. A deletion needs two marks: the shared flag
 * lets the pass run at all, and each layer's own pendingDelete picks it out.
 */
#include "engine/render/PxViewStack.h"

#include "engine/render/PxLayer.h"
#include "engine/render/PxRenderer.h"

namespace pellix {

// Constant-initialised, so layers made by other static initialisers find it ready.
constinit PxLinkedList PxViewStack::m_viewStack;
int16_t PxViewStack::m_iViewStackSz = 0;
bool PxViewStack::m_bDelete = false;
PxViewStack::PartClock PxViewStack::s_partClock = nullptr;
double PxViewStack::s_lastClearMs = 0;

namespace {
// The downcast holds because the methods here insert nothing but PxLayer objects.
PxLayer* layerOf(PxLinkedList::Node* node) {
    return static_cast<PxLayer*>(node);
}
}  // namespace

void PxViewStack::addToViewStack(PxLayer* layer) {
    if (!layer) return;
    m_viewStack.insertFirst(layer);
    ++m_iViewStackSz;
}

void PxViewStack::removeFromViewStack(PxLayer* layer) {
    // The membership test also protects the count: removing the same layer twice lowers it once.
    if (!layer || !m_viewStack.contains(layer)) return;
    m_viewStack.remove(layer);
    --m_iViewStackSz;
}

void PxViewStack::bringToFront(PxLayer* layer) {
    if (!layer || !m_viewStack.contains(layer)) return;
    m_viewStack.remove(layer);
    m_viewStack.insertFirst(layer);
}

void PxViewStack::sendToBack(PxLayer* layer) {
    if (!layer || !m_viewStack.contains(layer)) return;
    m_viewStack.remove(layer);
    m_viewStack.insertLast(layer);
}

void PxViewStack::deletePendingLayers() {
    if (!pendingDeletions()) return;
    // The flag drops before the walk, so a deletion scheduled by a destructor during the walk
    // stays pending for the next pass.
    scheduleDeletions(false);
    for (PxLinkedList::Node* node = m_viewStack.getFirst(); node;) {
        // The node is part of the layer, so its successor has to be read before the delete frees
        // it.
        PxLinkedList::Node* next = node->getNext();
        if (layerOf(node)->pendingDelete()) delete layerOf(node);
        node = next;
    }
}

void PxViewStack::updateLayers(float elapsed) {
    // The previous node is read after update returns, so a layer must outlive its own update; one
    // that wants to go marks itself and waits for deletePendingLayers.
    for (PxLinkedList::Node* node = m_viewStack.getLast(); node; node = node->getPrevious()) {
        PxLayer* layer = layerOf(node);
        if (!layer->pendingDelete() && layer->isVisible()) layer->update(elapsed);
    }
}

void PxViewStack::renderLayers() {
    // Without a renderer (tools, tests of the stack alone) the layers still draw themselves.
    PxRenderer* renderer = PxRenderer::getInstance();
    if (renderer) {
        // A GL clear obeys the scissor box and the write masks, so state left by the last frame's
        // drawing could keep part of the colour or depth buffer from being cleared.
        renderer->disableCap(PxRendererDefs::CapScissorTest);
        renderer->colorMask(static_cast<PxColor::ColorMask>(15));
        renderer->depthMask(1);
        const double start = s_partClock ? s_partClock() : 0;
        renderer->clear(PxRendererDefs::ClearColorDepth);
        if (s_partClock) s_lastClearMs = s_partClock() - start;
    }
    for (PxLinkedList::Node* node = m_viewStack.getLast(); node; node = node->getPrevious()) {
        PxLayer* layer = layerOf(node);
        if (layer->isVisible()) layer->render();
    }
    if (renderer) renderer->enableCap(PxRendererDefs::CapScissorTest);
}

bool PxViewStack::offerTouch(PxTouchEventType type, const PxTouchArgs& args, int32_t& result) {
    result = -1;
    if (type == TouchCancelled) {
        // Nobody takes a cancellation: the walk does not stop early, result stays -1 and the
        // answer is false.
        for (PxLinkedList::Node* node = m_viewStack.getFirst(); node; node = node->getNext())
            layerOf(node)->touchCancelled();
        return false;
    }
    for (PxLinkedList::Node* node = m_viewStack.getFirst(); node; node = node->getNext()) {
        PxLayer* layer = layerOf(node);
        if (!layer->isVisible() || layer->pendingDelete()) continue;
        bool taken = false;
        switch (type) {
            case TouchBegan:
                taken = layer->touchBegan(result, args);
                break;
            case TouchMoved:
                taken = layer->touchMoved(result, args);
                break;
            case TouchEnded:
                taken = layer->touchEnded(result, args);
                break;
            default:
                return false;
        }
        if (taken) return true;
    }
    return false;
}

void PxViewStack::offerQueuedTouches(TouchEndHandler onEndTaken, void* context) {
    while (PxTouchInfo* info = PxTouchManager::popTouchInfo()) {
        const PxTouchArgs args = PxTouchManager::makeArgsForTouchInfo(*info);
        const PxTouchEventType type = info->m_eventType;
        // The type and the arguments are taken from the record first, because it is gone before
        // any layer sees the touch.
        delete info;
        int32_t result = -1;
        if (offerTouch(type, args, result) && type == TouchEnded && onEndTaken) onEndTaken(result, context);
    }
}

}  // namespace pellix
