// The lit tray behind the current player's panel: one cap image on both ends, the right one mirrored, around a
// 100-wide fill. The root is 176 wide while the images end at 160.

#include "layouts/LayoutKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/ingame/PlayerBox.h"

using namespace Layouts;

QV_LAYOUT(xibPlayerBoxHighlight, PlayerBoxHighlight, UIView)

PlayerBoxHighlight* xibPlayerBoxHighlight_1024x768_init_namespace::xibPlayerBoxHighlight_init_impl(
    PlayerBoxHighlight* controller, UIView* root) {
    Configure(root, CGRectMake(0, 0, 176, 90), {.background = White(1, 0)});
    MirroredImageView* rightCap = NewImage<MirroredImageView>(CGRectMake(130, 0, 30, 90), "playersTray_hili_cap.png");
    UIImageView* fill = NewImage<UIImageView>(CGRectMake(30, 0, 100, 90), "playersTray_hili_fill.png");
    UIImageView* leftCap = NewImage<UIImageView>(CGRectMake(0, 0, 30, 90), "playersTray_hili_cap.png");

    Add(root, leftCap);
    Add(root, fill);
    Add(root, rightCap);

    controller->view = root;
    return controller;
}
