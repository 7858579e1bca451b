#pragma once
// A layer that draws a tree of engine UI elements in an orthographic 2D projection and hands the touches it takes
// to its subclass. Every 2D layer draws through the one 2D graphics object the root view gives them at start-up.
//
// The root of the tree is a container covering the screen. A touch began that the subclass rejects is forgotten,
// so the layer does not follow it, unless the alternate button setting is on. A modal layer answers true for
// every touch it is offered, so no layer behind it sees any.

#include <cstdint>

#include "engine/render/PxLayer.h"
#include "engine/render/PxUIContainer.h"

namespace pellix {

class PxGraphics;

class PxLayer2D : public PxLayer {
public:
    PxLayer2D();
    ~PxLayer2D() override;

    static void setGraphics(PxGraphics* graphics) { m_pGraphics = graphics; }
    static PxGraphics* getGraphics() { return m_pGraphics; }

    bool touchBegan(int32_t& result, const PxTouchArgs& args) override;
    bool touchMoved(int32_t& result, const PxTouchArgs& args) override;
    bool touchEnded(int32_t& result, const PxTouchArgs& args) override;
    void touchCancelled() override;
    // When visible: the 2D defaults and projection, the subclass's drawing, then the projection popped and the
    // scissor opened to the whole native screen.
    void render() override;

    // Replaces the tree by an empty, transparent container the size of the screen.
    void resetBaseContainer();
    PxUIContainer* getBaseContainer() const { return m_pBaseContainer; }
    PxUIElement* findByID(unsigned long id) { return PxUIContainer::findByID(m_pBaseContainer, id); }
    PxUIElement* findByID(PxUIContainer* container, unsigned long id) { return PxUIContainer::findByID(container, id); }
    void bringToFront();
    void sendToBack();
    void playTouchSound(long) {}  // The game plays its own button sounds.

    bool m_bForgetUnhandledTouch = true;

protected:
    void preRender();
    void postRender();
    virtual void myRender() = 0;
    virtual bool myTouchBegan(int32_t& result, const PxTouchArgs& args) = 0;
    virtual bool myTouchMoved(int32_t& result, const PxTouchArgs& args) = 0;
    virtual bool myTouchEnded(int32_t& result, const PxTouchArgs& args) = 0;
    virtual void myTouchCancelled() = 0;

    PxUIContainer* m_pBaseContainer = nullptr;

    static PxGraphics* m_pGraphics;
};

}  // namespace pellix
