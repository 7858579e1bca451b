// The background screen, portrait: the background picture, four symbol pop places and the colour swatches.
// The root takes the display's sides; the picture is placed from them.

#include "layouts/frontend/FrontEndKit.h"
#include "screens/FlareControl.h"
#include "screens/frontend/Background.h"

using namespace Layouts;

QV_LAYOUT(xibBackground, Background, UIView)

namespace xibBackground_1024x768_init_namespace {

// The members no behaviour reads, one row per view in creation order (the root first).
const FrontEnd::Stored kStored[] = {
    {.mask = 18},  // 0 UIView
    {.mask = 9},   // 1 UIImageView
    {.mask = 36},  // 2 GraphicPop
    {.mask = 36},  // 3 GraphicPop
    {.mask = 36},  // 4 GraphicPop
    {.mask = 33},  // 5 UIImageView
    {.mask = 36},  // 6 GraphicPop
};

}  // namespace xibBackground_1024x768_init_namespace

Background* xibBackground_1024x768_init_namespace::xibBackground_init_impl(Background* controller, UIView* root) {
    const FrontEnd::StoredRows stored("xibBackground", root, kStored);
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

    UIImageView* picture = FrontEnd::NewImage<UIImageView>(pictureFrame, nullptr, {.tag = 69});
    QV_OUTLET(controller, m_backgroundImage, picture);
    GraphicPop* graphicPop4 = FrontEnd::NewImage<GraphicPop>(pop4, nullptr, {.tag = 4});
    QV_OUTLET(controller, m_graphicPop4, graphicPop4);
    GraphicPop* graphicPop2 = FrontEnd::NewImage<GraphicPop>(pop2, nullptr, {.tag = 2});
    QV_OUTLET(controller, m_graphicPop2, graphicPop2);
    GraphicPop* graphicPop3 = FrontEnd::NewImage<GraphicPop>(pop3, nullptr, {.tag = 3});
    QV_OUTLET(controller, m_graphicPop3, graphicPop3);
    UIImageView* swatches = FrontEnd::NewImage<UIImageView>(swatchesFrame, "swatches.png", {.tag = 5});
    FrontEnd::Configure(root, rootFrame, {.background = White(1, 1)});
    GraphicPop* graphicPop1 = FrontEnd::NewImage<GraphicPop>(pop1, nullptr, {.tag = 1});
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
