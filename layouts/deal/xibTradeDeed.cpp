// The trade screen's deed pop-up: a full-screen grey backdrop that takes every touch, and the deed panel: a soft
// shadow along the card's right and bottom sides, the card (white in a 3-unit black border) with the deed, the
// price, the mortgaged stamp, four house icons and the hotel, and the close mark on its corner (a picture: the
// screen closes on any touch). The screen centres the panel itself.

#include "layouts/deal/DealLayoutKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/deal/TradeDeed.h"
#include "screens/vUILabel.h"

using namespace Layouts;
using namespace Layouts::Deal;

QV_LAYOUT(xibTradeDeed, TradeDeed, UIView)

TradeDeed* xibTradeDeed_1024x768_init_namespace::xibTradeDeed_init_impl(TradeDeed* controller, UIView* root) {
    const StoredMembers stored;
    Configure(root, CGRectMake(0, 0, 768, 1024), {.mask = 18});

    UIView* backdrop = NewView<UIView>(CGRectMake(-640, -512, 2048, 2048),
                                       {.alpha = 0.9f, .background = Rgba(0.851f, 0.851f, 0.851f), .mask = 18});
    QV_OUTLET(controller, m_pBackdrop, backdrop);
    backdrop->m_blocksTouches = true;
    Add(root, backdrop);

    UIView* panel = NewView<UIView>(CGRectMake(220, 249, 327, 526), {.mask = 45});
    QV_OUTLET(controller, m_pWindow, panel);
    Add(panel, NewImage<RotatedImage270C>(CGRectMake(310, 17, 17, 17), "button_popup_shadowCorner.png", {.mask = 33}));
    Add(panel, NewImage<RotatedImage270C>(CGRectMake(312, 34, 14, 475), "button_popup_shadowFill.png", {.mask = 17}));
    Add(panel, NewImage<UIImageView>(CGRectMake(34, 512, 276, 14), "button_popup_shadowFill.png", {.mask = 10}));
    Add(panel, NewImage<RotatedImage90C>(CGRectMake(17, 509, 17, 17), "button_popup_shadowCorner.png", {.mask = 12}));

    UIView* border = NewView<UIView>(CGRectMake(14, 14, 299, 498), {.background = White(0, 1), .mask = 18});
    UIView* card = NewView<UIView>(CGRectMake(3, 3, 293, 492), {.background = White(1, 1)});
    UIImageView* deed = NewImage<UIImageView>(CGRectMake(26, 18, 240, 373), nullptr, {.mask = 37});
    QV_OUTLET(controller, m_pDeedImage, deed);
    Add(card, deed);
    vUILabel* price = NewLabel(CGRectMake(27, 424, 239, 56), {"Quorvane Sans", 18, 400}, "Quorvane Sans Medium",
                               {.colour = Rgba(0, 0, 0, 1), .lineBreak = 0, .highlightedTextColor = White(1, 1)},
                               {.contentMode = kLabelContentMode, .mask = 13}, 0);
    QV_OUTLET(controller, m_pPriceLabel, price);
    Add(card, price);
    UIImageView* stamp = NewImage<UIImageView>(CGRectMake(62, 120, 168, 168), nullptr, {.mask = 37});
    QV_OUTLET(controller, m_pMortgagedStamp, stamp);
    Add(card, stamp);

    UIImageView* houses[TradeDeed::kHouses] = {};
    for (int n = 0; n < TradeDeed::kHouses; ++n)
        houses[n] = NewImage<UIImageView>(CGRectMake(62 + 44 * float(n), 404, 36, 25), "house.png");
    QV_OUTLET(controller, m_pHouseImage1, houses[0]);
    QV_OUTLET(controller, m_pHouseImage2, houses[1]);
    QV_OUTLET(controller, m_pHouseImage3, houses[2]);
    QV_OUTLET(controller, m_pHouseImage4, houses[3]);
    for (int n : {0, 3, 1, 2}) Add(card, houses[n]);
    UIImageView* hotel = NewImage<UIImageView>(CGRectMake(126, 402, 40, 28), "hotel.png");
    QV_OUTLET(controller, m_pHotel, hotel);
    Add(card, hotel);
    Add(border, card);
    Add(panel, border);

    Add(panel, NewImage<UIImageView>(CGRectMake(310, 509, 17, 17), "button_popup_shadowCorner.png", {.mask = 9}));
    Add(panel, NewImage<UIImageView>(CGRectMake(278, 0, 48, 48), "close.png", {.mask = 33}));
    Add(root, panel);
    controller->view = root;
    return controller;
}
