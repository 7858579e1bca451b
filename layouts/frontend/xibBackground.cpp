// The background screen, portrait: the background picture, four symbol pop places and the colour swatches.
// The root takes the display's sides; the picture is placed from them.

#include "layouts/frontend/FrontEndKit.h"
#include "screens/FlareControl.h"
#include "screens/frontend/Background.h"

using namespace Layouts;

QV_LAYOUT(xibBackground, Background, UIView)

Background* xibBackground_1024x768_init_namespace::xibBackground_init_impl(Background* controller, UIView* root) {
    const FrontEnd::Sides sides = FrontEnd::ReadDisplaySides();
    unsigned s = sides.shortSide, l = sides.longSide;
    if (l == 1280) {
        l = l + s - 800;
        s = 800;
    }
    const float S = float(int(s)), L = float(int(l));
    const CGRect pictureFrame = CGRectMake(S - 1280, L - 1280, 1280, 1280);
    const CGRect pop4 = CGRectMake(458, -67, 400, 400), pop2 = CGRectMake(485, 177, 400, 400);
    const CGRect pop3 = CGRectMake(-77, 233, 400, 400), pop1 = CGRectMake(41, 485, 400, 400);
    const CGRect swatchesFrame = CGRectMake(-256, 0, 1280, 37);
    // The root takes the sides as read, before the 1280 rule.
    const CGRect rootFrame = CGRectMake(0, 0, float(sides.shortSide), float(sides.longSide));

    UIImageView* picture = NewImage<UIImageView>(pictureFrame, nullptr, {.tag = 69});
    QV_OUTLET(controller, m_backgroundImage, picture);
    GraphicPop* graphicPop4 = NewImage<GraphicPop>(pop4, nullptr, {.tag = 4});
    QV_OUTLET(controller, m_graphicPop4, graphicPop4);
    GraphicPop* graphicPop2 = NewImage<GraphicPop>(pop2, nullptr, {.tag = 2});
    QV_OUTLET(controller, m_graphicPop2, graphicPop2);
    GraphicPop* graphicPop3 = NewImage<GraphicPop>(pop3, nullptr, {.tag = 3});
    QV_OUTLET(controller, m_graphicPop3, graphicPop3);
    UIImageView* swatches = NewImage<UIImageView>(swatchesFrame, "swatches.png", {.tag = 5});
    Configure(root, rootFrame, {.background = White(1, 1)});
    GraphicPop* graphicPop1 = NewImage<GraphicPop>(pop1, nullptr, {.tag = 1});
    QV_OUTLET(controller, m_graphicPop1, graphicPop1);

    Add(root, picture);
    Add(root, graphicPop1);
    Add(root, graphicPop2);
    Add(root, graphicPop3);
    Add(root, graphicPop4);
    Add(root, swatches);

    controller->view = root;
    return controller;
}
