// Drawing of the engine UI through the 2D graphics: an element pushes its effective scale and alpha around its own
// drawing; a container clips its children to its bounds and draws them back to front, so the first child ends
// up on top.

#include "engine/render/PxGraphics.h"
#include "engine/render/PxUIContainer.h"
#include "engine/render/PxUIElement.h"

namespace pellix {

void PxUIElement::render(PxGraphics* graphics) {
    if (!graphics || !isVisible()) return;
    graphics->pushScale();
    graphics->loadScale(m_fEffectiveScale);
    graphics->pushAlpha();
    graphics->loadAlpha(m_fEffectiveAlpha);
    myRender(graphics);
    graphics->popAlpha();
    graphics->popScale();
}

void PxUIElement::drawRect(PxGraphics* graphics) {
    if (!graphics || !isVisible() || !m_bDrawBackground) return;
    PxRect r = m_clipBounds;
    if (r.width > 1) {
        r.x += m_iFrameWidth;
        r.width -= 2 * m_iFrameWidth;
    }
    if (r.height > 1) {
        r.y += m_iFrameWidth;
        r.height -= 2 * m_iFrameWidth;
    }
    if (m_fillColor.a > 0.01f) {
        PxColor fill = m_fillColor;
        fill.a *= m_fEffectiveAlpha;
        graphics->fillRect(&r, fill);
    }
    if (m_frameColor.a > 0.01f) {
        r = m_clipBounds;
        PxColor frame = m_frameColor;
        frame.a *= m_fEffectiveAlpha;
        for (int32_t i = 0; i < m_iFrameWidth; ++i) {
            graphics->drawRect(&r, frame);
            r.x += 1;
            r.y += 1;
            r.width -= 2;
            r.height -= 2;
        }
    }
}

void PxUIContainer::render(PxGraphics* graphics) {
    if (!graphics || !isVisible()) return;
    graphics->pushClipRect(&m_clipBounds);
    myRender(graphics);
    // Back to front; the walk takes each previous child before drawing, and never more than the list held.
    int32_t left = m_children.getSize();
    PxLinkedList::Node* n = m_children.getLast();
    while (n && left-- > 0) {
        PxLinkedList::Node* previous = PxLinkedList::getPrevious(n);
        PxUIElement* child = static_cast<PxUIElement*>(n);
        if (child->m_clipBounds.intersects(m_clipBounds)) child->render(graphics);
        n = previous;
    }
    graphics->popClipRect();
}

void PxUIContainer::myRender(PxGraphics* graphics) {
    if (m_clipBounds.width > 0 && m_clipBounds.height > 0) drawRect(graphics);
}

}  // namespace pellix
