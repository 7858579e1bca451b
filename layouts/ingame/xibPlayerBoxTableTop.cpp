// The panel of one table-top corner: a round tray (lit or plain, sharing one frame, the lit one drawn above), the
// bubble, token, money in two colours, the next-player text, the trade icon and the jail bars.

#include "layouts/LayoutKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/ingame/PlayerBox.h"
#include "screens/vUILabel.h"

using namespace Layouts;

// Builds the panel of a table-top corner on a transparent 176 x 176 root, with the 116-wide tray
// in the middle: 30 + 116 + 30 = 176. Each of the nine pieces goes to the controller through an
// outlet, and the Add calls at the end set the stacking. Nothing here hides a view or sets a text,
// so which tray and which money label are seen is left to the controller.
QV_LAYOUT(xibPlayerBoxTableTop, PlayerBoxTableTopController, UIView)

namespace xibPlayerBoxTableTop_1024x768_init_namespace {
const LabelDefaults kLabels{.alignment = 1, .baseline = 1};
// The shadow settings that the plain money label and the next-player text have in common. Each
// takes a copy and fills in its own colour and line break, so a change here reaches both but not
// the grey money label.
const LabelLook kShadowed{.shadow = 1, .shadowOffsetSet = true, .shadowOffset = CGSizeMake(1, 1)};
}  // namespace xibPlayerBoxTableTop_1024x768_init_namespace

PlayerBoxTableTopController* xibPlayerBoxTableTop_1024x768_init_namespace::xibPlayerBoxTableTop_init_impl(
    PlayerBoxTableTopController* controller, UIView* root) {
    UIImageView* bubble = NewImage<UIImageView>(CGRectMake(43, 97, 90, 49), "bubble_blank.png");
    QV_OUTLET(controller, m_pBubbleImage, bubble);
    UIImageView* jailBars = NewImage<UIImageView>(CGRectMake(52, 73, 72, 52), "bubble_jailbars.png");
    QV_OUTLET(controller, m_pJailIcon, jailBars);
    UIImageView* trayHiLi = NewImage<UIImageView>(CGRectMake(30, 30, 116, 116), "playersTray_tt_HiLi.png");
    QV_OUTLET(controller, m_pTrayImageHiLi, trayHiLi);
    // No image is given for the token here; the outlet is the way to set one.
    RoundedImageView* token = NewImage<RoundedImageView>(CGRectMake(58, 72, 55, 55), nullptr, {.contentMode = 6});
    QV_OUTLET(controller, m_pTokenImage, token);
    vUILabel* cashLabelHiLi =
        NewLabel<vUILabel>(CGRectMake(34, 40, 112, 26), kLabels, {"Quorvane Sans", 20, 400}, "Quorvane Sans Bold",
                           {.colour = White(0.35f), .lineBreak = 0, .shadow = 0});
    QV_OUTLET(controller, m_pCashLabelHiLi, cashLabelHiLi);
    LabelLook cash = kShadowed;
    cash.colour = White(1);
    cash.lineBreak = 0;
    vUILabel* cashLabel = NewLabel<vUILabel>(CGRectMake(34, 40, 112, 26), kLabels, {"Quorvane Sans", 20, 400},
                                             "Quorvane Sans Bold", cash);
    QV_OUTLET(controller, m_pCashLabel, cashLabel);
    LabelLook next = kShadowed;
    next.colour = Rgba(1, 1, 0);
    next.lineBreak = 4;
    // This text sits on the tray's upper rim: it ends at 11 + 21 = 32, while the tray starts at
    // 30. It is added last, so those two units lie over the tray.
    vUILabel* nextLabel = NewLabel<vUILabel>(CGRectMake(34, 11, 112, 21), kLabels, {"Quorvane Sans Bold", 20, 600},
                                             "Quorvane Sans Bold", next);
    QV_OUTLET(controller, m_pNextLabel, nextLabel);
    Configure(root, CGRectMake(0, 0, 176, 176), {.background = White(1, 0)});
    UIImageView* tradeIcon = NewImage<UIImageView>(CGRectMake(90, 106, 36, 30), "trade_inprogress.png");
    QV_OUTLET(controller, m_pTradeIcon, tradeIcon);
    UIImageView* tray = NewImage<UIImageView>(CGRectMake(30, 30, 116, 116), "playersTray_tt.png");
    QV_OUTLET(controller, m_pTrayImage, tray);

    // The lit tray must follow the plain one: with equal frames, the later one hides the earlier.
    // The labels come after the jail bars, so the bars never cover the money.
    Add(root, tray);
    Add(root, trayHiLi);
    Add(root, bubble);
    Add(root, token);
    Add(root, tradeIcon);
    Add(root, jailBars);
    Add(root, cashLabelHiLi);
    Add(root, cashLabel);
    Add(root, nextLabel);

    controller->view = root;
    return controller;
}
