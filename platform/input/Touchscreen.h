// The touch-screen module: raw pointer messages from the display become pointer listener calls and standard
// pointer messages through its touch surface.
#pragma once

#include "platform/input/TouchSurface.h"

namespace Qel {
namespace Vimble {

// Answers all queries from one TouchSurface and holds no pointer state of its own. Raw reports
// pass through the virtual OnRaw... methods rather than straight to the surface, so a subclass can
// override one and see each report before it is forwarded.
class TouchScreen : public ParametrizedModule<ITouchscreen>, public Qel::Messaging::IHandler {
public:
    static constexpr const char* kModuleName = "TouchScreen";

    static TouchScreen* Create(ICoreAllocator* allocator);

    bool Init(ISystem* system, const ModuleInfo* info, ICoreAllocator* allocator) override;
    bool Shutdown() override;
    bool HandleMessage(uint32_t id, void* data) override;

    // The way an orientation reaches the surface: the display's orientation message does not set
    // it, but merely cancels touches through OnDisplayOrientationChanged.
    void SetOrientation(Orientation orientation) override { mTouchSurface.SetOrientation(orientation); }
    void AddPointerListener(IPointerListener* listener) override { mTouchSurface.AddPointerListener(listener); }
    void RemovePointerListener(IPointerListener* listener) override { mTouchSurface.RemovePointerListener(listener); }
    // Passes on the surface's -1 by -1 while no size is known.
    void GetSize(float& width, float& height) override { mTouchSurface.GetSize(width, height); }
    bool GetPosition(unsigned id, float& x, float& y) override { return mTouchSurface.GetPosition(id, x, y); }
    bool IsPointerActive(unsigned id) override { return mTouchSurface.IsPointerActive(id); }
    bool IsPointerInZone(unsigned id, float l, float t, float r, float b) override {
        return mTouchSurface.IsPointerInZone(id, l, t, r, b);
    }
    bool IsPointerInZone(float l, float t, float r, float b) override {
        return mTouchSurface.IsPointerInZone(l, t, r, b);
    }
    unsigned GetActivePointerCount() override { return mTouchSurface.GetActivePointerCount(); }
    virtual void OnRawTouchCancel(unsigned rawId, float x, float y) { mTouchSurface.OnRawTouchCancel(rawId, x, y); }
    virtual void OnRawTouchCancelAll() { mTouchSurface.OnRawTouchCancelAll(); }
    virtual void OnRawTouchDown(unsigned rawId, float x, float y) { mTouchSurface.OnRawTouchDown(rawId, x, y); }
    virtual void OnRawTouchMove(unsigned rawId, float x, float y) { mTouchSurface.OnRawTouchMove(rawId, x, y); }
    virtual void OnRawTouchUp(unsigned rawId, float x, float y) { mTouchSurface.OnRawTouchUp(rawId, x, y); }
    // Positions from before and after a rotation do not belong to one gesture, so running touches
    // end here instead of going on with a jump.
    virtual void OnDisplayOrientationChanged() { mTouchSurface.CancelActiveTouches(); }
    // Whole numbers up to 16777216 convert to float exactly, so a display size in pixels loses
    // nothing.
    virtual void OnDisplaySizeChanged(unsigned width, unsigned height) {
        mTouchSurface.SetSize(static_cast<float>(width), static_cast<float>(height));
    }

    // The reference is to a member and ends with the module, so don't keep it longer than the
    // module.
    TouchSurface& GetTouchSurface() { return mTouchSurface; }

protected:
    TouchSurface mTouchSurface;
};

// The tablet's touch screen reports no maximum pointer count.
class TouchScreenQnx : public TouchScreen {
public:
    // A caller must not size an array by this value or add one to it, which would wrap to 0.
    unsigned GetPointerCountMax() override { return 0xFFFFFFFFu; }  // No known maximum.
};

Module* AllocTouchscreenModule(ICoreAllocator* allocator, ISystem* system, const void* userData);
void RegisterTouchscreenModule();

}  // namespace Vimble
}  // namespace Qel
