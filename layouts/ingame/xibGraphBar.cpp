// One bar pair of the dice-statistics chart: the computer players' bar and, overlapping it by a point, the human
// players' bar, each a bottom cap, a fill and a top cap added in that order, so the controller finds them by
// their index when it resizes a bar.

#include "layouts/LayoutKit.h"
#include "screens/ingame/GraphBar.h"

using namespace Layouts;

QV_LAYOUT(xibGraphBar, GraphBarController, UIView)

GraphBarController* xibGraphBar_1024x768_init_namespace::xibGraphBar_init_impl(GraphBarController* controller,
                                                                               UIView* root) {
    const Look clear{.background = White(1, 0)};
    Configure(root, CGRectMake(0, 0, 29, 48), clear);
    UIView* aiBar = NewView<UIView>(CGRectMake(0, 0, 15, 48), clear);
    QV_OUTLET(controller, m_pAIBar, aiBar);
    UIView* playerBar = NewView<UIView>(CGRectMake(14, 0, 15, 48), clear);
    QV_OUTLET(controller, m_pPlayerBar, playerBar);
    UIImageView* aiTop = NewImage<UIImageView>(CGRectMake(0, 0, 15, 16), "ai_bar_cap_top.png");
    UIImageView* aiBottom = NewImage<UIImageView>(CGRectMake(0, 32, 15, 16), "ai_bar_cap_bottom.png");
    UIImageView* aiFill = NewImage<UIImageView>(CGRectMake(0, 16, 15, 16), "ai_bar_fill.png");
    UIImageView* playerFill = NewImage<UIImageView>(CGRectMake(0, 16, 15, 16), "player_bar_fill.png");
    UIImageView* playerTop = NewImage<UIImageView>(CGRectMake(0, 0, 15, 16), "player_bar_cap_top.png");
    UIImageView* playerBottom = NewImage<UIImageView>(CGRectMake(0, 32, 15, 16), "player_bar_cap_bottom.png");

    Add(aiBar, aiBottom);
    Add(aiBar, aiFill);
    Add(aiBar, aiTop);
    Add(playerBar, playerBottom);
    Add(playerBar, playerFill);
    Add(playerBar, playerTop);
    Add(root, aiBar);
    Add(root, playerBar);

    controller->view = root;
    return controller;
}
