#pragma once
// A full-screen stratum of the frame: it draws itself, updates itself once per frame and may take touches. A
// layer enters the view stack at the front when it is constructed and leaves it when it is destroyed; it is
// invisible until shown. A layer asked to go with scheduleDelete is deleted by the frame loop at the start of the
// next frame, never while the stack is being walked.

#include <cstdint>

#include "engine/core/PxLinkedList.h"
#include "engine/core/PxTouchManager.h"

namespace pellix {

class PxLayer : public PxLinkedList::Node {
public:
    PxLayer();
    ~PxLayer() override;
    PxLayer(const PxLayer&) = delete;
    PxLayer& operator=(const PxLayer&) = delete;

    // A layer follows one touch at a time. The result starts at -1; a layer may set it while taking the touch,
    // and the frame loop hands it to the game when an end is taken.
    virtual bool touchBegan(int32_t& result, const PxTouchArgs& args);
    virtual bool touchMoved(int32_t& result, const PxTouchArgs& args);
    virtual bool touchEnded(int32_t& result, const PxTouchArgs& args);
    virtual void touchCancelled();
    virtual void render() = 0;
    virtual void update(float elapsed) = 0;
    virtual bool isVisible() { return m_bVisible; }
    virtual void setVisible(bool visible) { m_bVisible = visible; }
    virtual bool allowInterrupts() { return false; }  // A layer keeps the touch it took.

    void forgetTouch() { m_iTrackedTouch = -1; }
    bool isModal() const { return m_bModal; }
    int32_t getTrackedTouch() const { return m_iTrackedTouch; }
    // Hidden at once; deleted by the frame loop's next pass over the pending deletions.
    void scheduleDelete();
    bool pendingDelete() const { return m_bPendingDelete; }

    // The modality of layers constructed from now on.
    static void setDefaultModality(unsigned char modal) { s_bDefaultModality = modal != 0; }

protected:
    bool m_bModal;
    bool m_bVisible = false;
    int32_t m_iTrackedTouch = -1;
    bool m_bPendingDelete = false;

    static bool s_bDefaultModality;
};

}  // namespace pellix
