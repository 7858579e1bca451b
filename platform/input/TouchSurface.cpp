/*
 * Translates raw touches into pointers with their own ids and tells the message server and the
 * listeners about them. Raw calls look up the id, rotate the coordinates and pass on to the OnStd
 * methods, which update two maps and notify. One map leads from raw to own id, the other from own
 * id to position and raw id, and both must change together. Pointers exist only while the surface
 * is enabled, so whatever disables it or changes its geometry cancels the active ones first.
 */
#include "platform/input/TouchSurface.h"

#include <new>

#include "platform/core/ILifeCycle.h"
#include "platform/core/Message.h"

namespace Qel {
namespace Vimble {

namespace {
constexpr Message::Id kSurfaceIds[] = {Message::kMsgStdHide, Message::kMsgStdShow};

// Re-creates an empty container on another allocator (assignment would keep the old allocator).
template <class Map>
void RebuildOnAllocator(Map& map, ICoreAllocator* allocator, const char* name) {
    // The container is destroyed and built again in the same storage, so references to it stay
    // usable but its entries would be dropped.
    map.~Map();
    new (&map) Map(typename Map::allocator_type(allocator, name));
}
}  // namespace

TouchSurface::TouchSurface()
    : mRawToStdIdMap(RawMap::allocator_type(nullptr, "QelSTL map")),
      mStdIdToPointerMap(PointerMap::allocator_type(nullptr, "QelSTL map")) {}

void TouchSurface::Init(ITouchSurface* owner, ISystem* system, ICoreAllocator* allocator) {
    mMessageServer = system ? system->GetMessageDispatcher() : nullptr;
    mOwner = owner;
    mAllocator = allocator;
    // Init runs while the surface is disabled, so both maps are empty.
    RebuildOnAllocator(mRawToStdIdMap, allocator, "QelmCore::TouchSurface::mRawToStdIdMap");
    RebuildOnAllocator(mStdIdToPointerMap, allocator, "QelmCore::TouchSurface::mStdIdToPointerMap");
    mListeners.SetAllocator("QelmCore::TouchSurface::mListeners", allocator);
    if (mMessageServer)
        for (Message::Id id : kSurfaceIds) mMessageServer->AddHandler(this, id, false, 0);
    ILifeCycle* lifeCycle = system ? system->GetLifeCycle() : nullptr;
    // Covers an application that is already in the foreground, for which no show message may
    // follow.
    if (lifeCycle && lifeCycle->GetState() == ILifeCycle::kStateRunningInForeground) SetEnabled(true);
}

void TouchSurface::Shutdown() {
    if (mMessageServer)
        for (Message::Id id : kSurfaceIds) mMessageServer->RemoveHandler(this, id, Qel::Messaging::kPriorityAny);
    // Cancels whatever is still down. The message server pointer is still set, so those cancels go
    // out as messages too.
    SetEnabled(false);
}

bool TouchSurface::HandleMessage(uint32_t id, void*) {
    if (id == Message::kMsgStdShow)
        SetEnabled(true);
    else if (id == Message::kMsgStdHide)
        SetEnabled(false);
    return true;
}

void TouchSurface::SetEnabled(bool enabled) {
    // Has to precede the change of mEnabled, because EndPointer ignores every call while disabled
    // and the pointers would stay in the maps.
    if (!enabled) CancelActiveTouches();
    mEnabled = enabled;
}

void TouchSurface::SetOrientation(Orientation orientation) {
    if (orientation == mOrientation) return;
    // Stored positions are in the old orientation, so the pointers end before it changes;
    // otherwise one touch would mix two coordinate systems.
    CancelActiveTouches();
    mOrientation = orientation;
}

void TouchSurface::SetSize(float width, float height) {
    if (width == mWidth && height == mHeight) return;
    // The rotation formulas use the size, so a touch must not continue across a change of it.
    CancelActiveTouches();
    mWidth = width;
    mHeight = height;
}

bool TouchSurface::GetPosition(unsigned pointerId, float& x, float& y) {
    auto found = mStdIdToPointerMap.find(pointerId);
    if (found == mStdIdToPointerMap.end()) return false;
    x = found->second.x;
    y = found->second.y;
    return true;
}

bool TouchSurface::IsPointerActive(unsigned pointerId) {
    return mStdIdToPointerMap.find(pointerId) != mStdIdToPointerMap.end();
}

bool TouchSurface::IsPointerInZone(unsigned pointerId, float left, float top, float right, float bottom) {
    float x = 0, y = 0;
    if (!GetPosition(pointerId, x, y)) return false;
    return left <= x && x <= right && top <= y && y <= bottom;
}

// True as soon as one active pointer lies inside, edges included; false when none is down.
bool TouchSurface::IsPointerInZone(float left, float top, float right, float bottom) {
    for (const auto& entry : mStdIdToPointerMap) {
        const Pointer& p = entry.second;
        if (left <= p.x && p.x <= right && top <= p.y && p.y <= bottom) return true;
    }
    return false;
}

unsigned TouchSurface::GetActivePointerCount() {
    return static_cast<unsigned>(mStdIdToPointerMap.size());
}

unsigned TouchSurface::RawToStdPointerId(unsigned rawId) const {
    auto found = mRawToStdIdMap.find(rawId);
    return found == mRawToStdIdMap.end() ? kInvalidPointerId : found->second;
}

// The id map, not the kind of event, decides what happens: a known raw id moves its pointer, an
// unknown one starts a new pointer. A repeated down therefore acts as a move, and the coordinates
// are rotated once for either path.
void TouchSurface::OnRawTouchDown(unsigned rawId, float x, float y) {
    unsigned stdId = RawToStdPointerId(rawId);
    TransformToOrientation(x, y);
    if (stdId == kInvalidPointerId)
        OnStdTouchDown(rawId, GetNextTouchId(), x, y);
    else
        OnStdTouchMove(stdId, x, y);
}

void TouchSurface::OnRawTouchMove(unsigned rawId, float x, float y) {
    // A move for an unknown raw id thus becomes a down, for instance when a finger still rests on
    // the screen after its pointer was cancelled.
    OnRawTouchDown(rawId, x, y);
}

void TouchSurface::OnRawTouchUp(unsigned rawId, float x, float y) {
    unsigned stdId = RawToStdPointerId(rawId);
    // A pointer that was already cancelled has no entry any more, so its later release is dropped
    // and listeners do not get two endings.
    if (stdId == kInvalidPointerId) return;
    TransformToOrientation(x, y);
    OnStdTouchUp(stdId, x, y);
}

void TouchSurface::OnRawTouchCancel(unsigned rawId, float x, float y) {
    unsigned stdId = RawToStdPointerId(rawId);
    if (stdId == kInvalidPointerId) return;
    TransformToOrientation(x, y);
    OnStdTouchCancel(stdId, x, y);
}

void TouchSurface::OnRawTouchCancelAll() {
    CancelActiveTouches();
}

void TouchSurface::OnStdTouchDown(unsigned rawId, unsigned stdId, float x, float y) {
    if (!mEnabled) return;
    // Both maps are filled before the notification, so a listener can already query the new
    // pointer.
    mRawToStdIdMap[rawId] = stdId;
    mStdIdToPointerMap[stdId] = Pointer{rawId, x, y};
    NotifyTouchEvent(&IPointerListener::OnPointerDown, Message::kMsgStdPointerDown, stdId, x, y);
}

void TouchSurface::OnStdTouchMove(unsigned stdId, float x, float y) {
    if (!mEnabled) return;
    auto found = mStdIdToPointerMap.find(stdId);
    // Reports that repeat the exact stored position are dropped, so listeners hear only real
    // movement.
    if (found == mStdIdToPointerMap.end() || (found->second.x == x && found->second.y == y)) return;
    found->second.x = x;
    found->second.y = y;
    NotifyTouchEvent(&IPointerListener::OnPointerMove, Message::kMsgStdPointerMove, stdId, x, y);
}

void TouchSurface::OnStdTouchUp(unsigned stdId, float x, float y) {
    EndPointer(&IPointerListener::OnPointerUp, Message::kMsgStdPointerUp, stdId, x, y);
}

void TouchSurface::OnStdTouchCancel(unsigned stdId, float x, float y) {
    EndPointer(&IPointerListener::OnPointerCancel, Message::kMsgStdPointerCancel, stdId, x, y);
}

// A release and a cancel both end a known pointer: it leaves the maps before the listeners hear of it.
void TouchSurface::EndPointer(PointerListenerFn call, uint32_t messageId, unsigned stdId, float x, float y) {
    if (!mEnabled) return;
    auto found = mStdIdToPointerMap.find(stdId);
    if (found == mStdIdToPointerMap.end()) return;
    // The iterator is invalid after this call, so the notification uses only the arguments.
    RemovePointerFromMaps(found->second.rawId, stdId);
    NotifyTouchEvent(call, messageId, stdId, x, y);
}

void TouchSurface::CancelActiveTouches() {
    // Pointers exist only while enabled, so every step removes one.
    while (mEnabled && !mStdIdToPointerMap.empty()) {
        // Read afresh from the start on each round, because ending the pointer erases its entry.
        // The stored position is already rotated, which is why the cancel takes the OnStd path and
        // not the raw one.
        unsigned stdId = mStdIdToPointerMap.begin()->first;
        float x = 0, y = 0;
        GetPosition(stdId, x, y);
        OnStdTouchCancel(stdId, x, y);
    }
}

void TouchSurface::NotifyTouchEvent(PointerListenerFn call, uint32_t messageId, unsigned stdId, float x, float y) {
    Message message(mAllocator);
    // Without an owner the message is marked as coming from the touchscreen.
    message.mSourceTypeId = mOwner ? mOwner->GetTypeId() : kModuleTypeIdTouchScreen;
    message.SetFloat(0, x);
    message.SetFloat(1, y);
    message.SetUInt(2, stdId);
    if (mMessageServer) mMessageServer->MessageSend(messageId, &message);
    // The owner is passed as an ITouchSurface pointer turned into void, so a listener must cast it
    // back to exactly that type.
    void* source = mOwner;
    mListeners.Notify([&](IPointerListener* listener) { (listener->*call)(source, stdId, x, y); });
}

// Width and height are those of the unrotated surface. On one of 1024 by 600, the raw point (1000,
// 50) becomes (50, 23) at 90 degrees, (23, 549) at 180 and (549, 1000) at 270. Subtracting 1 keeps
// the last pixel, 1023, at 0 and not at 1. Other orientations leave the point unchanged.
void TouchSurface::TransformToOrientation(float& x, float& y) const {
    float oldX = x, oldY = y;
    switch (mOrientation) {
        case kOrientationRotate90:
            x = oldY;
            y = mWidth - 1 - oldX;
            break;
        case kOrientationRotate180:
            x = mWidth - 1 - oldX;
            y = mHeight - 1 - oldY;
            break;
        case kOrientationRotate270:
            x = mHeight - 1 - oldY;
            y = oldX;
            break;
        default:
            break;
    }
}

// Takes both ids by value, so they outlast the entries being erased.
void TouchSurface::RemovePointerFromMaps(unsigned rawId, unsigned stdId) {
    mRawToStdIdMap.erase(rawId);
    mStdIdToPointerMap.erase(stdId);
}

}  // namespace Vimble
}  // namespace Qel
