// One player's panel: the coloured bubble, the token, the money in two colours sharing one frame (the controller
// hides one of them), the trade icon and the jail bars over everything.

#include "layouts/LayoutKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/ingame/PlayerBox.h"
#include "screens/vUILabel.h"

using namespace Layouts;

// Builds the fixed view tree of a player panel on a transparent 130 x 75 root and gives the
// controller an outlet to each of its six pieces. The pieces are made first and added afterwards,
// so the order of the Add calls, not that of creation, decides what covers what.
QV_LAYOUT(xibPlayerBox, PlayerBox, UIView)

namespace xibPlayerBox_1024x768_init_namespace {
const LabelDefaults kLabels{.alignment = 1, .baseline = 1};
}  // namespace xibPlayerBox_1024x768_init_namespace

PlayerBox* xibPlayerBox_1024x768_init_namespace::xibPlayerBox_init_impl(PlayerBox* controller, UIView* root) {
    // The bubble reaches past the root on two sides: it starts at x -4, and 34 + 49 = 83 passes
    // the height of 75. Clipping the root to its bounds would cut it.
    UIImageView* bubble = NewImage<UIImageView>(CGRectMake(-4, 34, 90, 49), "bubble_blank.png");
    QV_OUTLET(controller, m_pBubbleImage, bubble);
    UIImageView* jailBars = NewImage<UIImageView>(CGRectMake(-2, 5, 65, 48), "bubble_jailbars.png");
    QV_OUTLET(controller, m_pJailIcon, jailBars);
    RoundedImageView* token = NewImage<RoundedImageView>(CGRectMake(8, 10, 55, 55), nullptr, {.contentMode = 5});
    QV_OUTLET(controller, m_pTokenImage, token);
    vUILabel* cashLabelHiLi =
        NewLabel<vUILabel>(CGRectMake(50, 0, 75, 44), kLabels, {"Quorvane Sans", 18, 400}, "Quorvane Sans Bold",
                           {.colour = White(0), .lineBreak = 0, .shadow = 0}, {.tag = 21});
    QV_OUTLET(controller, m_pCashLabelHiLi, cashLabelHiLi);
    vUILabel* cashLabel = NewLabel<vUILabel>(
        CGRectMake(50, 0, 75, 44), kLabels, {"Quorvane Sans", 18, 400}, "Quorvane Sans Bold",
        {.colour = White(1), .lineBreak = 0, .shadow = 1, .shadowOffsetSet = true, .shadowOffset = CGSizeMake(1, 1)});
    QV_OUTLET(controller, m_pCashLabel, cashLabel);
    Configure(root, CGRectMake(0, 0, 130, 75), {.background = White(1, 0)});
    UIImageView* tradeIcon = NewImage<UIImageView>(CGRectMake(43, 37, 36, 30), "trade_inprogress.png");
    QV_OUTLET(controller, m_pTradeIcon, tradeIcon);

    // Back to front. The trade icon has to follow the token, because it covers the token's lower
    // right part (x 43 to 63, y 37 to 65).
    Add(root, bubble);
    Add(root, token);
    Add(root, tradeIcon);
    Add(root, cashLabel);
    Add(root, cashLabelHiLi);
    Add(root, jailBars);

    controller->view = root;
    return controller;
}
