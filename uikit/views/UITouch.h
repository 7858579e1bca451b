#pragma once
// One touch of a touch event, in window pixels. The application's pointer handlers make touches zero-filled and
// set only the location and the previous location, so the time stamp and the tap count stay 0.

#include <cstdint>

#include "uikit/foundation/CGGeometry.h"
#include "uikit/foundation/dObject.h"
#include "uikit/foundation/dSet.h"

class UIView;

class UITouch : public Kestrin::dObject {
    D_DECLARE_CLASS(UITouch, Kestrin::dObject)

public:
    struct Location {
        int32_t x = 0;
        int32_t y = 0;
    };

    UITouch();
    void dealloc() override;

    // The window location minus the frame origins of the view and of each of its ancestors; the window location
    // itself with no view. Transforms are ignored.
    virtual CGPoint locationInView(const UIView* view) const;
    virtual CGPoint previousLocationInView(const UIView* view) const;

    double timestamp() const { return m_timestamp; }
    int32_t tapCount() const { return m_tapCount; }

    Location m_previousLocation;  // set on moves only
    Location m_location;
    double m_timestamp = 0.0;
    int32_t m_tapCount = 0;
    // The views that were offered this touch's begin.
    Kestrin::dSet* m_views = nullptr;

protected:
    ~UITouch() override = default;
};
