// One event log entry: a small square bullet the entry controller paints in the entry's colour, and the entry's
// text, word-wrapped, left-aligned; 35 high for one line until the controller grows it.

#include "layouts/LayoutKit.h"
#include "screens/ingame/EventLog.h"
#include "screens/vUILabel.h"

using namespace Layouts;

QV_LAYOUT(xibEventLogLabelView, EventLogLabelView, EventLogLabel)

EventLogLabelView* xibEventLogLabelView_1024x768_init_namespace::xibEventLogLabelView_init_impl(
    EventLogLabelView* controller, EventLogLabel* root) {
    UIView* bullet = NewView<UIView>(CGRectMake(5, 15, 10, 10), {.background = White(1)});
    QV_OUTLET(controller, m_pBulletView, bullet);
    Configure(root, CGRectMake(0, 0, 498, 35), {.background = White(1, 0)});
    vUILabel* entry = NewLabel<vUILabel>(CGRectMake(22, 0, 476, 35), {.alignment = 1, .lineBreak = 4, .baseline = 1},
                                         {"Quorvane Sans", 18, 400}, "Quorvane Sans Medium",
                                         {.colour = White(0), .alignment = 0, .lineBreak = 0}, {.contentMode = 7});
    QV_OUTLET(controller, m_pEntryLabel, entry);

    Add(root, bullet);
    Add(root, entry);

    controller->view = root;
    return controller;
}
