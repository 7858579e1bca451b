// One entry of a popup menu: its highlight, a plain transparent button (the list wires it) and the caption.

#include "layouts/LayoutKit.h"
#include "screens/PopupList.h"
#include "screens/vUILabel.h"

using namespace Layouts;

// Builds one 180 x 40 menu entry from three layers that fill it completely, each handed to the
// controller through an outlet. No action is wired and no text is set here.
QV_LAYOUT(xibPopupListButton, PopupListButton, UIView)

PopupListButton* xibPopupListButton_1024x768_init_namespace::xibPopupListButton_init_impl(PopupListButton* controller,
                                                                                          UIView* root) {
    Configure(root, CGRectMake(0, 0, 180, 40), {.background = White(1, 0)});

    UIImageView* highlight = NewImage<UIImageView>(CGRectMake(0, 0, 180, 40), "button_popup_hili.png");
    QV_OUTLET(controller, highlight, highlight);
    UIButton* button = NewButton<UIButton>(CGRectMake(0, 0, 180, 40), {});
    QV_OUTLET(controller, button, button);
    vUILabel* label =
        NewLabel<vUILabel>(CGRectMake(0, 0, 180, 40), {}, {"Quorvane Sans", 22, 400}, "Quorvane Sans Medium",
                           {.colour = White(0), .alignment = 1, .lineBreak = 4, .baseline = 1});
    QV_OUTLET(controller, label, label);

    Add(root, highlight);
    Add(root, button);
    // The caption covers the whole button. It can do so because a UIKit label ignores touches by
    // default, so they reach the button below; turning on interaction for the label would block
    // it.
    Add(root, label);

    controller->view = root;
    return controller;
}
