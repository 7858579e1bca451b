// One icon of a dock: a button (its image comes from the icon's controller after the load) and its caption,
// which is wider than the button and hangs below it.

#include "layouts/LayoutKit.h"
#include "screens/QuorvaneButton.h"
#include "screens/vUIDock.h"
#include "screens/vUILabel.h"

using namespace Layouts;

QV_LAYOUT(xibvUIDockIcon, vUIDockIcon, UIView)

namespace xibvUIDockIcon_1024x768_init_namespace {
const LabelDefaults kLabels{.alignment = 1, .baseline = 1, .shadowOffset = CGSizeMake(0, -1)};
}  // namespace xibvUIDockIcon_1024x768_init_namespace

vUIDockIcon* xibvUIDockIcon_1024x768_init_namespace::xibvUIDockIcon_init_impl(vUIDockIcon* controller, UIView* root) {
    vUILabel* caption = NewLabel<vUILabel>(CGRectMake(-10, 57, 97, 20), kLabels, {"Quorvane Sans", 14.5f, 400},
                                           "Quorvane Sans Medium", {.colour = White(1), .lineBreak = 4});
    QV_OUTLET(controller, m_labelView, caption);
    Configure(root, CGRectMake(0, 0, 80, 70), {.background = White(1, 0)});
    QuorvaneButton* button = NewButton<QuorvaneButton>(CGRectMake(0, 0, 80, 70), {}, {.contentMode = 6});
    QV_OUTLET(controller, m_button, button);
    Wire(button, controller, "action", UIControlEventTouchUpInside);

    Add(root, button);
    Add(root, caption);

    controller->view = root;
    return controller;
}
