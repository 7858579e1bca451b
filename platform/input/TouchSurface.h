// Turns raw pointer reports into a consistent pointer stream: each touch gets a standard id of its own (1, 2,
// ... never reused in a run), positions are remembered, repeated downs become moves, and every active pointer
// is cancelled when the surface's size or orientation changes or the application leaves the foreground.
#pragma once

#include <map>

#include "platform/core/ListenerVector.h"
#include "platform/core/MessagingServer.h"
#include "platform/input/ITouchSurface.h"

namespace Qel {
namespace Vimble {

// Two maps describe the active pointers: one leads from a raw id to its standard id, the other
// from the standard id to the remembered position. Both must change together, or a later move or
// up for the same raw id would lead to a pointer that is no longer there.
class TouchSurface : public Qel::Messaging::IHandler {
public:
    static constexpr float kSizeUnknown = -1.0f;
    static constexpr unsigned kInvalidPointerId = 0xFFFFFFFFu;

    // Keeps the raw id beside the position, so that an entry found by its standard id leads back
    // to its key in mRawToStdIdMap.
    struct Pointer {
        unsigned rawId;
        float x;
        float y;
    };

    TouchSurface();
    // Does no work of its own, so the owner has to call Shutdown first, as TouchScreen::Shutdown
    // does.
    ~TouchSurface() override {}

    bool HandleMessage(uint32_t id, void* data) override;
    virtual void Init(ITouchSurface* owner, ISystem* system, ICoreAllocator* allocator);
    virtual void Shutdown();
    virtual void SetOrientation(Orientation orientation);
    virtual void AddPointerListener(IPointerListener* listener) { mListeners.AddListener(listener); }
    virtual void RemovePointerListener(IPointerListener* listener) { mListeners.RemoveListener(listener); }
    virtual bool GetPosition(unsigned pointerId, float& x, float& y);
    virtual bool IsPointerActive(unsigned pointerId);
    virtual bool IsPointerInZone(unsigned pointerId, float left, float top, float right, float bottom);
    // Takes no pointer id, and the plain bool cannot tell the caller which pointer gave the
    // answer.
    virtual bool IsPointerInZone(float left, float top, float right, float bottom);
    virtual unsigned GetActivePointerCount();
    virtual bool IsEnabled() const { return mEnabled; }
    virtual void SetEnabled(bool enabled);
    virtual void OnRawTouchCancel(unsigned rawId, float x, float y);
    virtual void OnRawTouchCancelAll();
    virtual void OnRawTouchDown(unsigned rawId, float x, float y);
    virtual void OnRawTouchMove(unsigned rawId, float x, float y);
    virtual void OnRawTouchUp(unsigned rawId, float x, float y);

    // Gives -1 by -1 until a size has been stored, so callers should compare with kSizeUnknown
    // before they scale or clamp by the result.
    void GetSize(float& width, float& height) const {
        width = mWidth;
        height = mHeight;
    }
    void SetSize(float width, float height);
    void CancelActiveTouches();

private:
    using PointerListenerFn = void (IPointerListener::*)(void*, unsigned, float, float);
    using RawMap = std::map<unsigned, unsigned, std::less<unsigned>,
                            Qel::Allocator::StlAllocator<std::pair<const unsigned, unsigned>>>;
    using PointerMap = std::map<unsigned, Pointer, std::less<unsigned>,
                                Qel::Allocator::StlAllocator<std::pair<const unsigned, Pointer>>>;

    unsigned RawToStdPointerId(unsigned rawId) const;
    // Increments before it returns: mLastStdId starts at 0, so the first touch gets 1 and the
    // second 2. Each call uses up an id, so call it once per new touch.
    unsigned GetNextTouchId() { return ++mLastStdId; }
    void OnStdTouchDown(unsigned rawId, unsigned stdId, float x, float y);
    void OnStdTouchMove(unsigned stdId, float x, float y);
    void OnStdTouchUp(unsigned stdId, float x, float y);
    void OnStdTouchCancel(unsigned stdId, float x, float y);
    // The listener method comes in as a member pointer next to the message id; a caller must pass
    // a pair that stands for the same event.
    void NotifyTouchEvent(PointerListenerFn call, uint32_t messageId, unsigned stdId, float x, float y);
    void EndPointer(PointerListenerFn call, uint32_t messageId, unsigned stdId, float x, float y);
    void TransformToOrientation(float& x, float& y) const;
    void RemovePointerFromMaps(unsigned rawId, unsigned stdId);

    ListenerVector<IPointerListener> mListeners;
    bool mEnabled = false;
    Orientation mOrientation = kOrientationNormal;
    // Key is the raw id, value the standard id. If raw id 5 is the first touch, this holds 5 -> 1
    // and mStdIdToPointerMap holds 1 -> {5, x, y}.
    RawMap mRawToStdIdMap;
    PointerMap mStdIdToPointerMap;
    unsigned mLastStdId = 0;
    float mWidth = kSizeUnknown;
    float mHeight = kSizeUnknown;
    ITouchSurface* mOwner = nullptr;
    Qel::Messaging::Server* mMessageServer = nullptr;
    ICoreAllocator* mAllocator = nullptr;
};

}  // namespace Vimble
}  // namespace Qel
