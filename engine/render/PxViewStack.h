#pragma once
// Every existing layer in one ordered list, front first. Each frame the frame loop deletes the layers scheduled
// for deletion, updates and draws the visible layers from the back to the front, and offers each queued touch to
// the visible layers from the front to the back until one takes it.

#include <cstdint>

#include "engine/core/PxLinkedList.h"
#include "engine/core/PxTouchManager.h"

namespace pellix {

class PxLayer;

class PxViewStack {
public:
    virtual ~PxViewStack() = default;

    // For walking with the list's first, last, next and previous.
    static PxLinkedList& getViewStack() { return m_viewStack; }
    static int16_t getViewStackSize() { return m_iViewStackSz; }
    // Inserts the layer at the front.
    static void addToViewStack(PxLayer* layer);
    // These three leave a layer that is not in the stack alone.
    static void removeFromViewStack(PxLayer* layer);
    static void bringToFront(PxLayer* layer);
    static void sendToBack(PxLayer* layer);
    static void scheduleDeletions(unsigned char pending) { m_bDelete = pending != 0; }
    static bool pendingDeletions() { return m_bDelete; }

    // The frame loop's steps, in the order it takes them.
    // Deletes every layer whose deletion is pending.
    static void deletePendingLayers();
    // Updates the visible layers that are not pending deletion, back to front.
    static void updateLayers(float elapsed);
    // Draws the visible layers back to front, so the front layer ends up on top. The frame loop clears colour and
    // depth with the scissor test off before this walk and turns the scissor test back on after it.
    static void renderLayers();
    // Offers a began, moved or ended touch to the visible layers that are not pending deletion, front to back,
    // until one takes it; a cancelled touch reaches every layer, visible or not. result starts at -1 and holds
    // what the taking layer set. True when a layer took the touch.
    static bool offerTouch(PxTouchEventType type, const PxTouchArgs& args, int32_t& result);
    // Drains the touch tracker's queue in order through offerTouch, deleting each record. For every end a layer
    // takes, onEndTaken receives the layer's result.
    using TouchEndHandler = void (*)(int32_t result, void* context);
    static void offerQueuedTouches(TouchEndHandler onEndTaken, void* context);

    // With a clock set (milliseconds; null: none), renderLayers times its clear, the frame's first GL call: in a
    // window that is where the driver checks the drawable with the window system after the last swap.
    using PartClock = double (*)();
    static void setPartClock(PartClock clock) { s_partClock = clock; }
    static double lastClearMs() { return s_lastClearMs; }

private:
    static PartClock s_partClock;
    static double s_lastClearMs;
    static PxLinkedList m_viewStack;
    static int16_t m_iViewStackSz;
    static bool m_bDelete;
};

}  // namespace pellix
