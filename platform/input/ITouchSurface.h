// The touch surface callers hold: pointer listeners and queries about the active pointers.
#pragma once

#include "platform/core/Module.h"

namespace Qel {
namespace Vimble {

// Pointer ids here are the surface's own, not the raw ids of the touch events. In TouchSurface a
// query for an id that is not active returns false and leaves the position arguments untouched,
// and zone edges count as inside.
class ITouchSurface : public IModule {
public:
    ~ITouchSurface() override {}
    virtual void AddPointerListener(IPointerListener* listener) = 0;
    virtual void RemovePointerListener(IPointerListener* listener) = 0;
    virtual unsigned GetPointerCountMax() = 0;
    virtual void GetSize(float& width, float& height) = 0;
    virtual bool GetPosition(unsigned pointerId, float& x, float& y) = 0;
    virtual bool IsPointerActive(unsigned pointerId) = 0;
    virtual bool IsPointerInZone(float left, float top, float right, float bottom) = 0;
    virtual bool IsPointerInZone(unsigned pointerId, float left, float top, float right, float bottom) = 0;
    virtual unsigned GetActivePointerCount() = 0;
    virtual void SetOrientation(Orientation orientation) = 0;
};

// Adds no methods; it only gives touchscreens a type of their own.
class ITouchscreen : public ITouchSurface {
public:
    ~ITouchscreen() override {}
};

}  // namespace Vimble
}  // namespace Qel
