#pragma once
// The base of every view that reports user actions: per control event (one bit of a 32-bit mask) an ordered
// list of targets and action names. A subclass decides when an event happened and calls
// doPerformControlEvents, which invokes every registered action by name on its target with the control as the
// one argument. Targets are not retained. Registrations only grow.

#include <cstdint>
#include <vector>

#include "uikit/views/UIView.h"

class UITouch;

typedef uint32_t UIControlEvents;
enum : uint32_t {
    UIControlEventTouchDown = 1u << 0,
    UIControlEventTouchDownRepeat = 1u << 1,
    UIControlEventTouchDragInside = 1u << 2,
    UIControlEventTouchDragOutside = 1u << 3,
    UIControlEventTouchDragEnter = 1u << 4,
    UIControlEventTouchDragExit = 1u << 5,
    UIControlEventTouchUpInside = 1u << 6,
    UIControlEventTouchUpOutside = 1u << 7,
    UIControlEventTouchCancel = 1u << 8,
    UIControlEventValueChanged = 1u << 12,
};

class UIControl : public UIView {
    D_DECLARE_CLASS(UIControl, UIView)

public:
    struct _SResponderInfo {
        UIResponder* target = nullptr;  // not retained
        char action[64] = {};
    };

    UIControl() = default;

    virtual bool beginTrackingWithTouch(UITouch* touch, UIEvent* event);
    virtual bool continueTrackingWithTouch(UITouch* touch, UIEvent* event);
    virtual void endTrackingWithTouch(UITouch* touch, UIEvent* event);
    virtual void cancelTrackingWithEvent(UIEvent* event);
    // Registers the pair for every bit of events; an action name of 64 characters or more registers nothing.
    virtual void addTarget(UIResponder* target, const char* action, UIControlEvents events);
    virtual void removeTarget(UIResponder* target, const char* action, UIControlEvents events);
    // An autoreleased set of every registered target.
    virtual Kestrin::dSet* allTargets();
    virtual UIControlEvents allControlEvents();
    // An autoreleased array of the action names (each once) registered for the target (any target when null)
    // under the events.
    virtual Kestrin::NSMutableArray* actionsForTarget(UIResponder* target, UIControlEvents events);
    virtual void sendAction(const char* action, UIResponder* target, UIEvent* event);
    virtual void sendActionsForControlEvents(UIControlEvents events);

    // Every registered action of each bit set, bit 0 first, in registration order.
    void doPerformControlEvents(UIControlEvents events);
    void dealloc() override;

    int32_t m_enabled = 1;
    // Written by the layouts; no behaviour reads them.
    int32_t m_selected = 0;
    int32_t m_highlighted = 0;
    int32_t m_contentVerticalAlignment = 0;
    int32_t m_contentHorizontalAlignment = 0;
    std::vector<_SResponderInfo>* m_actionLists[32] = {};

protected:
    ~UIControl() override = default;
};
