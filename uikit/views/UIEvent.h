#pragma once
// A touch event: the set of its touches (the application sends one) and an event-kind word nothing reads.

#include <cstdint>

#include "uikit/foundation/dObject.h"
#include "uikit/foundation/dSet.h"

class UIView;
class UIWindow;
typedef Kestrin::dSet NSSet;

class UIEvent : public Kestrin::dObject {
    D_DECLARE_CLASS(UIEvent, Kestrin::dObject)

public:
    UIEvent() = default;

    // Retains the new set and releases the old one.
    virtual UIEvent* initWithTouches(NSSet* touches);
    // The touch set; an empty one is made and kept when there is none.
    virtual NSSet* allTouches();
    // The whole touch set, unfiltered.
    virtual NSSet* touchesForWindow(UIWindow* window);
    virtual NSSet* touchesForView(UIView* view);
    void dealloc() override;

    NSSet* m_touches = nullptr;
    int32_t m_type = 0;

protected:
    ~UIEvent() override = default;
};
