// The content of a tip pop-up: an exclamation mark over the left end of a box, and the tip's text.

#include "layouts/LayoutKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/TipPopup.h"
#include "screens/vUILabel.h"

using namespace Layouts;

// Builds the tip on a 524 x 87 root from two ends and a fill, with the mark and the text in front.
// Only the text label has an outlet, so the rest stays as laid out here.
QV_LAYOUT(xibTipPopup, TipPopupController, UIView)

namespace xibTipPopup_1024x768_init_namespace {
const LabelDefaults kLabels{.alignment = 1, .baseline = 1, .shadowOffset = CGSizeMake(0, -1)};
}  // namespace xibTipPopup_1024x768_init_namespace

TipPopupController* xibTipPopup_1024x768_init_namespace::xibTipPopup_init_impl(TipPopupController* controller,
                                                                               UIView* root) {
    UIImageView* exclamation = NewImage<UIImageView>(CGRectMake(12, 0, 32, 87), "exclamation_point.png");
    Configure(root, CGRectMake(0, 0, 524, 87), {.background = White(1, 0)});
    // The box closes without gaps: 32 + 460 = 492 is where the mirrored right end starts, and 492
    // + 32 = 524 is the root's width.
    UIImageView* fill = NewImage<UIImageView>(CGRectMake(32, 0, 460, 87), "rollBox_fill.png");
    UIImageView* leftEnd = NewImage<UIImageView>(CGRectMake(0, 0, 32, 87), "rollBox_end.png");
    // The text starts at 45, just past the mark, which ends at 12 + 32 = 44.
    vUILabel* textLabel = NewLabel<vUILabel>(CGRectMake(45, 0, 479, 87), kLabels, {"Quorvane Sans", 19, 400},
                                             "Quorvane Sans Medium", {.colour = Rgba(1, 1, 0), .lineBreak = 0});
    QV_OUTLET(controller, m_label, textLabel);
    MirroredImageView* rightEnd = NewImage<MirroredImageView>(CGRectMake(492, 0, 32, 87), "rollBox_end.png");

    Add(root, fill);
    Add(root, rightEnd);
    Add(root, leftEnd);
    // The mark reaches 12 units over the fill, so it must follow both the fill and the left end.
    Add(root, exclamation);
    Add(root, textLabel);

    controller->view = root;
    return controller;
}
