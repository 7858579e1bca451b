// The trade screen's two item layouts. The dragged item: its name across the top (326 x 39) over its card
// (53 x 82, centred below) on a clear 326 x 120 root. One offered item: a clear 198 x 40 TradeLabel with an
// 11 x 10 swatch in a one-unit black border at the left, the text from x 32 to the right edge, and a clear
// 40 x 40 touch area over the swatch, drawn last.

#include "layouts/deal/DealLayoutKit.h"
#include "screens/ingame/TradeItems.h"
#include "screens/vUILabel.h"

using namespace Layouts;
using namespace Layouts::Deal;

QV_LAYOUT(xibTradeDraggableProperty, TradeDraggablePropertyController, UIView)
QV_LAYOUT(xibTradeLabelView, TradeLabelView, TradeLabel)

TradeDraggablePropertyController*
xibTradeDraggableProperty_1024x768_init_namespace::xibTradeDraggableProperty_init_impl(
    TradeDraggablePropertyController* controller, UIView* root) {
    const StoredMembers stored;
    Configure(root, CGRectMake(0, 0, 326, 120), {.background = White(1, 0), .mask = 18, .opaque = 0});
    vUILabel* name = NewLabel(CGRectMake(0, 0, 326, 39), {"Quorvane Sans", 20, 400}, "Quorvane Sans Bold",
                              {.colour = Rgba(0, 0, 0, 1),
                               .shadowOffsetSet = true,
                               .shadowOffset = CGSizeMake(1, 1),
                               .shadowColor = Rgba(0, 0, 0, 1),
                               .highlightedTextColor = White(1, 1),
                               .minimumFontSize = 20},
                              {.contentMode = kLabelContentMode, .background = White(0, 0), .mask = 34});
    QV_OUTLET(controller, m_pItemNameLabel, name);
    UIImageView* image = NewImage<UIImageView>(CGRectMake(136, 40, 53, 82), nullptr, {.contentMode = 4, .mask = 13});
    QV_OUTLET(controller, m_pItemImage, image);
    Add(root, name);
    Add(root, image);
    controller->view = root;
    return controller;
}

TradeLabelView* xibTradeLabelView_1024x768_init_namespace::xibTradeLabelView_init_impl(TradeLabelView* controller,
                                                                                       TradeLabel* root) {
    const StoredMembers stored;
    Configure(root, CGRectMake(0, 0, 198, 40), {.background = White(1, 0), .mask = 18, .opaque = 0});
    UIView* border = NewView<TradeSwatchFrame>(CGRectMake(11, 14, 13, 12), {.background = White(0, 1), .mask = 44});
    UIView* swatch = NewView<UIView>(CGRectMake(1, 1, 11, 10), {.background = White(1, 1)});
    QV_OUTLET(controller, m_pColourBox, swatch);
    // Word-wrapped on as many lines as the row's 40 points hold, not one line cut at the tail: the longer names
    // ("Calle de los Curtidores") do not fit the 166 points of one line.
    vUILabel* text =
        NewLabel(CGRectMake(32, 0, 166, 40), {"Quorvane Sans", 13, 400}, "Quorvane Sans Medium",
                 {.colour = Rgba(0, 0, 0, 1), .alignment = 0, .lineBreak = 0, .highlightedTextColor = White(1, 1)},
                 {.contentMode = kLabelContentMode, .background = White(0, 0), .mask = 19}, 0);
    QV_OUTLET(controller, m_pTextLabel, text);
    UIView* touchArea = NewView<UIView>(CGRectMake(0, 0, 40, 40), {.background = White(1, 0), .mask = 20});
    QV_OUTLET(controller, m_pTouchArea, touchArea);
    Add(root, border);
    Add(border, swatch);
    Add(root, text);
    Add(root, touchArea);
    controller->view = root;
    return controller;
}
