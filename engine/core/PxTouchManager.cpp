/*
 * Turns platform touches into queued touch events and classifies each finished touch as a tap,
 * double tap or swipe. A platform touch is read through the installed reader, converted to integer
 * coordinates and matched to a slot in a shared array, where id -1 marks a free slot. Beginning
 * claims a slot, moving updates it and ending releases it; each step queues an event and, when the
 * gesture recorder is active, passes the same point to it. The recorder keeps its points in a
 * separate cache that startup must create first.
 */
#include "engine/core/PxTouchManager.h"

#include <cmath>

#include "engine/core/PxDeviceInfo.h"

namespace pellix {

bool PxTouchManager::m_bInited = false;
int32_t PxTouchManager::m_iUniversalTouchCounter = 0;
int32_t PxTouchManager::m_iMaxTouches = 0;
PxTouchManager::HeldTouchInfo* PxTouchManager::m_aTouchesHeld = nullptr;
constinit PxLinkedList PxTouchManager::m_vTouchQueue;
uint32_t PxTouchManager::m_touchManagerBehaviors = 0;
// Indexed by getIndexForOrientation: orientations 1, 2, 4 and 8.
const float PxTouchManager::m_touchOrientationOffsets[4][2] = {{0, 0}, {0, 0}, {0, -10}, {0, 0}};
const PxTouchManager::TouchReader* PxTouchManager::s_pTouchReader = nullptr;

void PxTouchManager::init() {
    setMaxTouches(200);
    // A repeated call stops here, having only cancelled the touches and renewed the slots; the id
    // counter runs on.
    if (m_bInited) return;
    // The 200 slots are replaced, not cancelled: nothing is queued.
    m_iUniversalTouchCounter = 0;
    delete[] m_aTouchesHeld;
    m_aTouchesHeld = new HeldTouchInfo[kDefaultMaxTouches];
    m_iMaxTouches = kDefaultMaxTouches;
    m_bInited = true;
}

void PxTouchManager::shutdown() {
    delete[] m_aTouchesHeld;
    m_aTouchesHeld = nullptr;
    m_iMaxTouches = 0;
    // Cleared explicitly because cancelAllTouches does nothing once the slot array is gone.
    clearQueue();
}

void PxTouchManager::setMaxTouches(int32_t count) {
    // Must come before the array is replaced, since it walks the old slots with the old count. A
    // count of 0 or less leaves no slots, so later touches are dropped.
    cancelAllTouches();
    delete[] m_aTouchesHeld;
    m_aTouchesHeld = count > 0 ? new HeldTouchInfo[count] : nullptr;
    m_iMaxTouches = count > 0 ? count : 0;
}

void PxTouchManager::clearQueue() {
    m_vTouchQueue.clear(true);
}

// Fails without writing to out when an argument or the reader is missing, and the process methods
// then ignore the touch.
bool PxTouchManager::makePxUITouch(UIView* view, UITouch* touch, PxUITouch* out) {
    if (!view || !touch || !out || !s_pTouchReader) return false;
    ToolkitTouch raw;
    s_pTouchReader->read(view, touch, raw);
    // Changing a behaviour while a touch is held changes the conversion, so its next previous
    // position may no longer equal the one stored in its slot.
    const float scale = (m_touchManagerBehaviors & TouchBehaviorDisplayScale) ? PxDeviceInfo::getDisplayScale() : 1.0f;
    float offsetX = 0, offsetY = 0;
    if (m_touchManagerBehaviors & TouchBehaviorOrientationOffset) {
        const int32_t index = getIndexForOrientation(PxDeviceInfo::getOrientation());
        if (index >= 0) {
            offsetX = m_touchOrientationOffsets[index][0];
            offsetY = m_touchOrientationOffsets[index][1];
        }
    }
    // The offset is applied before scaling, and the cast cuts toward zero. With both behaviours
    // on, orientation 4 and a scale of 2, a raw y of 100 becomes (100 - 10) * 2 = 180. The
    // previous position gets the same treatment so that it can match the slot.
    out->x = int32_t((raw.x + offsetX) * scale);
    out->y = int32_t((raw.y + offsetY) * scale);
    out->prevX = int32_t((raw.prevX + offsetX) * scale);
    out->prevY = int32_t((raw.prevY + offsetY) * scale);
    out->time = raw.time;
    out->tapCount = raw.tapCount;
    return true;
}

void PxTouchManager::processTouchBegan(UIView* view, UITouch* touch) {
    PxUITouch raw;
    if (makePxUITouch(view, touch, &raw)) touchBegan(raw);
}

void PxTouchManager::processTouchMoved(UIView* view, UITouch* touch) {
    PxUITouch raw;
    if (makePxUITouch(view, touch, &raw)) touchMoved(raw);
}

void PxTouchManager::processTouchEnded(UIView* view, UITouch* touch) {
    PxUITouch raw;
    if (makePxUITouch(view, touch, &raw)) touchEnded(raw);
}

void PxTouchManager::touchBegan(const PxUITouch& touch) {
    // Searching for id -1 finds the first free slot.
    const int32_t slot = getIndexForTouchID(-1);
    if (slot < 0) return;  // every slot is held: the touch is dropped
    HeldTouchInfo& held = m_aTouchesHeld[slot];
    // The id comes from a running counter and not from the slot, so a reused slot gets a new id.
    // It must be set before the event is made, which copies it from the slot.
    held.touchId = m_iUniversalTouchCounter++;
    held.curX = held.prevX = held.startX = touch.x;
    held.curY = held.prevY = held.startY = touch.y;
    held.startTime = touch.time;
    queue(makeNewTouchInfoForIndex(slot, TouchBegan, touch));
    if (PxGestureMgr::isActive()) PxGestureMgr::touchBegan(held.touchId, touch);
}

void PxTouchManager::touchMoved(const PxUITouch& touch) {
    // Slots are found by position: the previous location of a move is where the slot's touch was last seen.
    const int32_t slot = getIndexForTouchCoords(touch.prevX, touch.prevY);
    // A move that starts where no held touch was last seen is dropped.
    if (slot < 0) return;
    HeldTouchInfo& held = m_aTouchesHeld[slot];
    // The slot's current position becomes its previous one before being overwritten; the new one
    // is what the next move is matched against.
    held.prevX = held.curX;
    held.prevY = held.curY;
    held.curX = touch.x;
    held.curY = touch.y;
    queue(makeNewTouchInfoForIndex(slot, TouchMoved, touch));
    if (PxGestureMgr::isActive()) PxGestureMgr::touchMoved(held.touchId, touch);
}

void PxTouchManager::touchEnded(const PxUITouch& touch) {
    int32_t slot = getIndexForTouchCoords(touch.prevX, touch.prevY);
    // The end may report a previous position the slot never had, so the final position is tried as
    // well.
    if (slot < 0) slot = getIndexForTouchCoords(touch.x, touch.y);
    if (slot < 0) return;
    // The event and the gesture need the slot's id and starting point, so both are done before the
    // slot is freed. The id is also saved for the recorder.
    PxTouchInfo* info = makeNewTouchInfoForIndex(slot, TouchEnded, touch);
    analyzeGesture(slot, info, touch.tapCount);
    queue(info);
    const int32_t id = m_aTouchesHeld[slot].touchId;
    m_aTouchesHeld[slot].touchId = -1;
    if (PxGestureMgr::isActive()) PxGestureMgr::touchEnded(id, touch);
}

void PxTouchManager::analyzeGesture(int32_t slot, PxTouchInfo* info, int32_t tapCount) {
    if (!info) return;
    // Tap is the default; only a touch that is short, long enough in distance and fast enough
    // becomes a swipe.
    info->m_iGesture = GestureTap;
    const HeldTouchInfo* held = slot >= 0 && slot < m_iMaxTouches ? &m_aTouchesHeld[slot] : nullptr;
    if (held) {
        // Positions were multiplied by the display scale when that behaviour is on. Dividing it
        // out lets the same swipe limits apply at any scale: 200 units at scale 2 count as 100.
        const float factor =
            (m_touchManagerBehaviors & TouchBehaviorDisplayScale) ? 1.0f / PxDeviceInfo::getDisplayScale() : 1.0f;
        const double dt = info->m_dTime - held->startTime;
        if (dt < kSwipeTime) {
            const float dx = float(info->m_iX - held->startX);
            const float dy = float(info->m_iY - held->startY);
            const float distance = std::sqrt(dx * dx + dy * dy) * factor;
            const float seconds = float(dt);
            // A touch with no duration gets speed 0, which avoids dividing by zero.
            const float speed = seconds == 0.0f ? 0.0f : distance / seconds;
            if (distance >= kSwipeDistance && speed >= kSwipeSpeed) {
                // A slope from -1 to 1 is horizontal, and exact diagonals count as horizontal. A
                // dx of 30 and dy of -20 give about -0.67, a swipe right. With dx 0 the value 2
                // stands for any vertical line. Y grows downward, so a positive dy is a swipe
                // down.
                const float slope = dx == 0.0f ? 2.0f : dy / dx;
                if (slope >= -1.0f && slope <= 1.0f)
                    info->m_iGesture = dx > 0 ? GestureSwipeRight : GestureSwipeLeft;
                else
                    info->m_iGesture = dy > 0 ? GestureSwipeDown : GestureSwipeUp;
            }
        }
    }
    // Only a tap can become a double tap; a swipe keeps its direction whatever the tap count.
    if (info->m_iGesture == GestureTap && tapCount == 2) info->m_iGesture = GestureDoubleTap;
}

PxTouchInfo* PxTouchManager::makeNewTouchInfoForIndex(int32_t slot, PxTouchEventType type, const PxUITouch& touch) {
    auto* info = new PxTouchInfo();
    // A slot outside the array yields an event with id -1 instead of a bad read.
    info->m_iTouchId = slot >= 0 && slot < m_iMaxTouches ? m_aTouchesHeld[slot].touchId : -1;
    info->m_iX = touch.x;
    info->m_iY = touch.y;
    info->m_iPrevX = touch.prevX;
    info->m_iPrevY = touch.prevY;
    info->m_dTime = touch.time;
    info->m_eventType = type;
    info->m_iGesture = GestureNone;
    return info;
}

void PxTouchManager::cancelAllTouches() {
    if (!m_aTouchesHeld) return;
    for (int32_t i = 0; i < m_iMaxTouches; ++i) m_aTouchesHeld[i].touchId = -1;
    // Pending events are discarded first, so the single cancel event stands for all the touches
    // and is not removed with them.
    clearQueue();
    auto* cancelled = new PxTouchInfo();
    cancelled->m_eventType = TouchCancelled;
    queue(cancelled);
}

void PxTouchManager::ignoreTouchesForTimePeriod(float seconds) {
    if (seconds > 0) cancelAllTouches();
}

PxTouchInfo* PxTouchManager::popTouchInfo() {
    return static_cast<PxTouchInfo*>(m_vTouchQueue.removeFirst());
}

PxTouchArgs PxTouchManager::makeArgsForTouchInfo(const PxTouchInfo& info) {
    PxTouchArgs args;
    args.touchId = info.m_iTouchId;
    args.prevX = info.m_iPrevX;
    args.prevY = info.m_iPrevY;
    args.x = info.m_iX;
    args.y = info.m_iY;
    args.time = info.m_dTime;
    args.gesture = info.m_iGesture;
    return args;
}

void PxTouchManager::setTouchManagerBehaviorEnabled(uint32_t behavior, bool on) {
    if (on)
        m_touchManagerBehaviors |= behavior;
    else
        m_touchManagerBehaviors &= ~behavior;
}

int32_t PxTouchManager::getIndexForTouchID(int32_t id) {
    if (!m_aTouchesHeld) return -1;
    for (int32_t i = 0; i < m_iMaxTouches; ++i)
        if (m_aTouchesHeld[i].touchId == id) return i;
    return -1;
}

int32_t PxTouchManager::getIndexForTouchCoords(int32_t x, int32_t y) {
    if (!m_aTouchesHeld) return -1;
    for (int32_t i = 0; i < m_iMaxTouches; ++i) {
        const HeldTouchInfo& held = m_aTouchesHeld[i];
        // Free slots keep their last position, so the id test is needed to skip them. The match is
        // exact, and the lowest slot wins when two touches share a position.
        if (held.touchId != -1 && held.curX == x && held.curY == y) return i;
    }
    return -1;
}

// The pointer goes into the slot array and is invalid once init, setMaxTouches or shutdown
// replaces or frees it.
PxTouchManager::HeldTouchInfo* PxTouchManager::getHeldTouchInfoForTouchID(int32_t id) {
    const int32_t slot = getIndexForTouchID(id);
    return slot < 0 ? nullptr : &m_aTouchesHeld[slot];
}

void PxTouchManager::getTouchInfoByIndex(int32_t slot, float& prevX, float& prevY, float& x, float& y) {
    // With a bad slot the four outputs keep the caller's values.
    if (slot < 0 || slot >= m_iMaxTouches || !m_aTouchesHeld) return;
    const HeldTouchInfo& held = m_aTouchesHeld[slot];
    prevX = float(held.prevX);
    prevY = float(held.prevY);
    x = float(held.curX);
    y = float(held.curY);
}

// Orientations are single bits, mapped to rows of the offset table; any other value gives -1, and
// makePxUITouch then applies no offset.
int32_t PxTouchManager::getIndexForOrientation(int32_t orientation) {
    switch (orientation) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 4:
            return 2;
        case 8:
            return 3;
        default:
            return -1;
    }
}

// The point recorder.

bool PxGestureMgr::s_bActive = false;
bool PxGestureMgr::s_bUniqueMode = true;
int32_t PxGestureMgr::s_iTrackedId = -1;
int32_t PxGestureMgr::s_iCacheSize = 256;
int32_t PxGestureMgr::s_iPointCount = 0;
PxGestureMgr::Point* PxGestureMgr::s_pCache = nullptr;

// Discards earlier points. A size of 0 or less leaves no cache, and nothing is recorded.
void PxGestureMgr::startup(int32_t size) {
    delete[] s_pCache;
    s_iCacheSize = size > 0 ? size : 0;
    s_iPointCount = 0;
    s_pCache = s_iCacheSize ? new Point[s_iCacheSize] : nullptr;
}

void PxGestureMgr::shutdown() {
    delete[] s_pCache;
    s_pCache = nullptr;
}

void PxGestureMgr::clear(bool zeroCache) {
    s_iPointCount = 0;
    // Releases the tracked touch, so in unique mode the next one to begin can be recorded.
    s_iTrackedId = -1;
    if (zeroCache && s_pCache)
        for (int32_t i = 0; i < s_iCacheSize; ++i) s_pCache[i] = Point();
}

void PxGestureMgr::record(const PxUITouch& touch) {
    // Without startup there is nowhere to keep points.
    if (!s_pCache || s_iPointCount >= s_iCacheSize) return;
    // Points beyond the cache size are dropped, so a long stroke keeps its beginning.
    s_pCache[s_iPointCount++] = Point{touch.x, touch.y, touch.time};
}

void PxGestureMgr::touchBegan(int32_t id, const PxUITouch& touch) {
    // In unique mode the first touch holds the recorder, and others are ignored until clear resets
    // the id.
    if (s_bUniqueMode && s_iTrackedId != -1) return;
    if (!s_pCache || s_iCacheSize == 0) return;
    // Outside unique mode each new touch restarts the recording, while moves of any touch are
    // added to it.
    s_iPointCount = 0;
    s_iTrackedId = id;
    record(touch);
}

void PxGestureMgr::touchMoved(int32_t id, const PxUITouch& touch) {
    if (s_bUniqueMode && id != s_iTrackedId) return;
    record(touch);
}

void PxGestureMgr::touchEnded(int32_t id, const PxUITouch& touch) {
    if (s_bUniqueMode && id != s_iTrackedId) return;
    // The last point is added, and the stroke and its id remain until clear is called.
    record(touch);
}

}  // namespace pellix
