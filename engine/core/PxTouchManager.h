#pragma once
// The engine's touch tracker, a class-level service. Touches that no view of the UI tree takes are matched to a
// fixed number of held-touch slots by position, given ids unique for the life of the program, and queued as
// records that the frame loop drains in order; an end is classified as a tap, a double tap or a swipe.

#include <cstdint>

#include "engine/core/PxLinkedList.h"

class UIView;
class UITouch;

namespace pellix {

enum PxTouchEventType : int32_t {
    TouchBegan = 0,
    TouchMoved = 1,
    TouchEnded = 2,
    TouchCancelled = 3,
};

// Set on ended records only; 0 on every other.
enum PxTouchGestureType : int32_t {
    GestureNone = 0,
    GestureTap = 1,
    GestureSwipeUp = 2,
    GestureSwipeDown = 3,
    GestureSwipeLeft = 4,
    GestureSwipeRight = 5,
    GestureDoubleTap = 6,
};

// One raw touch as the tracker sees it, in screen pixels with y down.
struct PxUITouch {
    int32_t x = 0;
    int32_t y = 0;
    int32_t prevX = 0;
    int32_t prevY = 0;
    double time = 0.0;
    int32_t tapCount = 0;
};

// A queued record; whoever takes it from the queue deletes it.
class PxTouchInfo : public PxLinkedList::Node {
public:
    int32_t m_iTouchId = 0;
    int32_t m_iX = 0;
    int32_t m_iY = 0;
    int32_t m_iPrevX = 0;
    int32_t m_iPrevY = 0;
    double m_dTime = 0.0;
    PxTouchEventType m_eventType = TouchBegan;
    int32_t m_iGesture = GestureNone;
};

// What the layers of the view stack are offered.
struct PxTouchArgs {
    int32_t touchId = 0;
    int32_t prevX = 0;
    int32_t prevY = 0;
    int32_t x = 0;
    int32_t y = 0;
    double time = 0.0;
    int32_t gesture = GestureNone;
};

class PxTouchManager {
public:
    enum PxTouchManagerBehavior : uint32_t {
        TouchBehaviorStandardMode = 1,  // set by the game outside table-top mode; the tracker does not read it
        TouchBehaviorDisplayScale = 2,  // positions times the display scale, gesture distances divided by it
        TouchBehaviorOrientationOffset = 4,
    };

    struct HeldTouchInfo {
        int32_t touchId = -1;  // -1: free
        int32_t prevX = -1;
        int32_t prevY = -1;
        int32_t curX = -1;
        int32_t curY = -1;
        int32_t startX = -1;
        int32_t startY = -1;
        double startTime = 0.0;
    };

    // What the tracker reads of a toolkit touch. The toolkit is built on the engine, so its touch class installs
    // a reader here instead of the engine reaching up to it.
    struct ToolkitTouch {
        float x = 0, y = 0;          // the location in the view
        float prevX = 0, prevY = 0;  // the previous location in the view
        double time = 0.0;
        int32_t tapCount = 0;
    };
    class TouchReader {
    public:
        virtual void read(UIView* view, UITouch* touch, ToolkitTouch& out) const = 0;

    protected:
        ~TouchReader() = default;
    };
    static void setTouchReader(const TouchReader* reader) { s_pTouchReader = reader; }

    static constexpr int32_t kDefaultMaxTouches = 10;
    static constexpr double kSwipeTime = 0.30000001192092896;  // 0.3 in single precision
    static constexpr float kSwipeDistance = 48.0f;
    static constexpr float kSwipeSpeed = 96.0f;

    // The first call sets up 10 free slots and starts the ids at 0; a later call cancels every touch and leaves
    // 200 slots.
    static void init();
    static void shutdown();
    static void setMaxTouches(int32_t count);
    static int32_t getMaxTouches() { return m_iMaxTouches; }

    static void processTouchBegan(UIView* view, UITouch* touch);
    static void processTouchMoved(UIView* view, UITouch* touch);
    static void processTouchEnded(UIView* view, UITouch* touch);

    // Frees every slot and replaces the queue by one cancelled record.
    static void cancelAllTouches();
    static void ignoreTouchesForTimePeriod(float seconds);
    // The oldest record, which the caller then owns; null when the queue is empty.
    static PxTouchInfo* popTouchInfo();
    static int32_t getQueueSize() { return m_vTouchQueue.getSize(); }
    static PxTouchArgs makeArgsForTouchInfo(const PxTouchInfo& info);
    static void setTouchManagerBehaviorEnabled(uint32_t behavior, bool on);
    static uint32_t getTouchManagerBehaviors() { return m_touchManagerBehaviors; }

    static int32_t getIndexForTouchID(int32_t id);
    static int32_t getIndexForTouchCoords(int32_t x, int32_t y);
    static bool isTouchAlive(int32_t id) { return getIndexForTouchID(id) != -1; }
    static HeldTouchInfo* getHeldTouchInfoForTouchID(int32_t id);
    static void getTouchInfoByIndex(int32_t slot, float& prevX, float& prevY, float& x, float& y);
    static int32_t getIndexForOrientation(int32_t orientation);
    static void transformTouchPoint(float*) {}  // Touches arrive in view points already: no change.
    static bool makePxUITouch(UIView* view, UITouch* touch, PxUITouch* out);
    static void analyzeGesture(int32_t slot, PxTouchInfo* info, int32_t tapCount);
    static PxTouchInfo* makeNewTouchInfoForIndex(int32_t slot, PxTouchEventType type, const PxUITouch& touch);

    static bool isInited() { return m_bInited; }

private:
    static void touchBegan(const PxUITouch& touch);
    static void touchMoved(const PxUITouch& touch);
    static void touchEnded(const PxUITouch& touch);
    static void queue(PxTouchInfo* info) { m_vTouchQueue.insertLast(info); }
    static void clearQueue();

    static bool m_bInited;
    static int32_t m_iUniversalTouchCounter;
    static int32_t m_iMaxTouches;
    static HeldTouchInfo* m_aTouchesHeld;
    static PxLinkedList m_vTouchQueue;
    static uint32_t m_touchManagerBehaviors;
    static const float m_touchOrientationOffsets[4][2];
    static const TouchReader* s_pTouchReader;
};

// A point recorder that the tracker feeds while it is active; nothing makes it active in this game.
class PxGestureMgr {
public:
    struct Point {
        int32_t x = 0;
        int32_t y = 0;
        double time = 0.0;
    };

    static bool isActive() { return s_bActive; }
    static void startup(int32_t size);
    static void shutdown();
    static void clear(bool zeroCache);
    static void touchBegan(int32_t id, const PxUITouch& touch);
    static void touchMoved(int32_t id, const PxUITouch& touch);
    static void touchEnded(int32_t id, const PxUITouch& touch);
    static int32_t getPointCount() { return s_iPointCount; }
    static const Point* getPoints() { return s_pCache; }

private:
    static void record(const PxUITouch& touch);

    static bool s_bActive;
    static bool s_bUniqueMode;
    static int32_t s_iTrackedId;
    static int32_t s_iCacheSize;
    static int32_t s_iPointCount;
    static Point* s_pCache;
};

}  // namespace pellix
