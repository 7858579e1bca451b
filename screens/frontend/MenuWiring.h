#pragma once
// Helpers of the side menus: wiring for the controls a layout leaves unwired (a screen connects them in
// postLoad, which runs on every load of the same tree, so a control is wired once however often the screen
// loads), a named action's sender and animation name, and retained string fields.

#include <cstring>

#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIControl.h"

namespace FrontEnd {

inline void WireOnce(UIControl* control, UIResponder* target, const char* action) {
    if (!control) return;
    // Touch up inside is bit 6.
    if (const auto* list = control->m_actionLists[6])
        for (const UIControl::_SResponderInfo& info : *list)
            if (info.target == target && std::strcmp(info.action, action) == 0) return;
    control->addTarget(target, action, UIControlEventTouchUpInside);
}

inline Kestrin::dObject* FirstArgument(Kestrin::dArray* arguments) {
    return arguments && arguments->count() > 0 ? arguments->objectAtIndex(0) : nullptr;
}

// The ended animation of an "animationDidStop" is the named one.
inline bool AnimationIs(Kestrin::dArray* arguments, const char* name) {
    auto* text = Kestrin::dobj_cast<Kestrin::dString>(FirstArgument(arguments));
    return text && text->chars() && std::strcmp(text->chars(), name) == 0;
}

// Retains the new value before the old one goes, so a field may be given its own value.
inline void AssignRetained(Kestrin::dString*& field, Kestrin::dString* value) {
    if (value) value->retain();
    if (field) field->release();
    field = value;
}

}  // namespace FrontEnd
