// The in-game overlays' tests: the deal screens' fixture (real layouts, recording queues, stepped animation
// clock), a touch at a window point, the label text of a view and a UTF-8 string.
#pragma once

#include <string>

#include "screens/vUILabel.h"
#include "tests/screens/deal/DealFixture.h"
#include "uikit/foundation/dSet.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIEvent.h"
#include "uikit/views/UITouch.h"

namespace Testing {

class Overlays : public DealScreens {
protected:
    static std::string Text(vUILabel* label) {
        if (!label) return "<no label>";
        auto* text = static_cast<Kestrin::dString*>(label->text);
        return text && text->chars() ? text->chars() : "";
    }
    // A touch set of one touch at the window point, autoreleased.
    static NSSet* TouchAt(int x, int y) {
        UITouch* touch = UITouch::_alloc_impl();
        touch->m_location = {x, y};
        NSSet* set = NSSet::_alloc_impl();
        set->init();
        set->addObject(touch);
        touch->release();
        set->autorelease();
        return set;
    }
};

}  // namespace Testing
