// The drawn-card overlay: a 474 x 318 card holding the blank card, the card's own picture over its right part,
// a close mark on the top right corner and the title and body texts. The layout sets no image: the controller
// gives all three when a card is shown.

#include "layouts/LayoutKit.h"
#include "screens/ingame/CardView.h"
#include "screens/vUILabel.h"

using namespace Layouts;

QV_LAYOUT(xibCardView, CardViewController, UIView)

CardViewController* xibCardView_1024x768_init_namespace::xibCardView_init_impl(CardViewController* controller,
                                                                               UIView* root) {
    const LabelDefaults labels{.alignment = 1, .baseline = 1};
    UIView* card = NewView<UIView>(CGRectMake(147, 348, 474, 318), {.background = White(1, 0)});
    QV_OUTLET(controller, m_pCardView, card);
    UIImageView* picture = NewImage<UIImageView>(CGRectMake(294, 57, 141, 226), nullptr, {.contentMode = 2});
    QV_OUTLET(controller, m_pPictureImage, picture);
    UIImageView* blank = NewImage<UIImageView>(CGRectMake(18, 18, 456, 300), nullptr, {.contentMode = 4});
    QV_OUTLET(controller, m_pCardImage, blank);
    UIImageView* close = NewImage<UIImageView>(CGRectMake(426, 0, 48, 48), nullptr);
    QV_OUTLET(controller, m_pCloseImage, close);
    Configure(root, CGRectMake(0, 0, 768, 1024), {.background = White(1, 0)});
    vUILabel* body = NewLabel<vUILabel>(CGRectMake(38, 85, 215, 21), labels, {"Quorvane Sans", 18, 400},
                                        "Quorvane Sans Medium", {.colour = White(0), .lineBreak = 0});
    QV_OUTLET(controller, m_pBodyLabel, body);
    vUILabel* title = NewLabel<vUILabel>(CGRectMake(38, 41, 398, 24), labels, {"Quorvane Sans", 20, 400},
                                         "Quorvane Sans Bold", {.colour = White(0), .lineBreak = 4});
    QV_OUTLET(controller, m_pTitleLabel, title);

    Add(card, blank);
    Add(card, close);
    Add(card, picture);
    Add(card, body);
    Add(card, title);
    Add(root, card);

    controller->view = root;
    return controller;
}
