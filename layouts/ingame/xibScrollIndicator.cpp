// The two arrows of a scroll indicator, at the right edge of a 200 x 200 design; the root refuses touches, so
// they pass through to the scrolling view below.

#include "layouts/LayoutKit.h"
#include "screens/QuorvaneScrollView.h"

using namespace Layouts;

QV_LAYOUT(xibScrollIndicator, ScrollIndicatorController, UIView)

ScrollIndicatorController* xibScrollIndicator_1024x768_init_namespace::xibScrollIndicator_init_impl(
    ScrollIndicatorController* controller, UIView* root) {
    Configure(root, CGRectMake(0, 0, 200, 200), {.background = White(1, 0), .interaction = 0});

    UIImageView* downArrow = NewImage<UIImageView>(CGRectMake(174, 174, 26, 26), "arrowMd_D.png", {.alpha = 0.5f});
    QV_OUTLET(controller, m_bottomArrow, downArrow);
    UIImageView* upArrow = NewImage<UIImageView>(CGRectMake(174, 0, 26, 26), "arrowMd_U.png", {.alpha = 0.5f});
    QV_OUTLET(controller, m_topArrow, upArrow);

    Add(root, upArrow);
    Add(root, downArrow);

    controller->view = root;
    return controller;
}
