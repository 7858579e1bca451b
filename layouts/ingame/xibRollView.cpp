// The roll prompt: a box (caps around a fill that the controller widens with the texts) holding a large title and
// a small subtitle, under an arrow that bounces towards the dice. The root refuses touches, so the prompt never
// takes one: they reach what lies below.

#include "layouts/LayoutKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/ingame/RollView.h"
#include "screens/vUILabel.h"

using namespace Layouts;

// Builds the prompt as a box with an arrow above it. The box is split into a left cap, a fill view
// and a right cap view, each with an outlet, and the last two carry their shadows as children.
// Widening the prompt therefore means resizing the fill view's contents and shifting the right cap
// view, while the left cap can stay where it is.
QV_LAYOUT(xibRollView, RollView, UIView)

namespace xibRollView_1024x768_init_namespace {
const LabelDefaults kLabels{.alignment = 1, .baseline = 1, .shadowOffset = CGSizeMake(0, -1)};
}  // namespace xibRollView_1024x768_init_namespace

RollView* xibRollView_1024x768_init_namespace::xibRollView_init_impl(RollView* controller, UIView* root) {
    RotatedImage270C* shadowCornerTop =
        NewImage<RotatedImage270C>(CGRectMake(5, 0, 17, 17), "button_popup_shadowCorner.png");
    UIImageView* arrow = NewImage<UIImageView>(CGRectMake(80, 0, 60, 62), "roll_arrow.png");
    QV_OUTLET(controller, m_pArrowImage, arrow);
    // Both labels resize to their text, so the frames given here are only starting sizes.
    vUILabel* subtitleLabel =
        NewLabel<vUILabel>(CGRectMake(22, 65, 168, 21), kLabels, {"Quorvane Sans", 18.5f, 400}, "Quorvane Sans Medium",
                           {.colour = White(0), .lineBreak = 2, .resizeToText = 1});
    QV_OUTLET(controller, m_pSubtitleLabel, subtitleLabel);
    UIImageView* leftCap = NewImage<UIImageView>(CGRectMake(14, 0, 8, 92), "rollBox_cap2.png");
    QV_OUTLET(controller, m_pLeftCap, leftCap);
    // An image view without an image, used as a holder: the visible fill and the shadow under it
    // are its children. Its frame alone does not set their widths.
    UIImageView* fillView = NewImage<UIImageView>(CGRectMake(22, 0, 168, 92), nullptr);
    QV_OUTLET(controller, m_pFillView, fillView);
    UIImageView* fill = NewImage<UIImageView>(CGRectMake(0, 0, 168, 92), "rollBox_fill2.png");
    // Relative to the fill view, this shadow starts at 9, which is 22 + 9 = 31 in the box, just
    // where the left shadow corner ends (14 + 17). It ends at 31 + 164 = 195, where the right
    // corner begins (190 + 5).
    UIImageView* shadowBottom = NewImage<UIImageView>(CGRectMake(9, 92, 164, 14), "button_popup_shadowFill.png");
    UIImageView* rightCapView = NewImage<UIImageView>(CGRectMake(190, 0, 25, 92), nullptr);
    QV_OUTLET(controller, m_pRightCap, rightCapView);
    MirroredImageView* rightCap = NewImage<MirroredImageView>(CGRectMake(0, 0, 8, 92), "rollBox_cap2.png");
    UIView* box = NewView<UIView>(CGRectMake(0, 54, 212, 106), {.background = White(1, 0)});
    QV_OUTLET(controller, m_pBox, box);
    UIImageView* shadowCornerBottom = NewImage<UIImageView>(CGRectMake(5, 89, 17, 17), "button_popup_shadowCorner.png");
    vUILabel* titleLabel =
        NewLabel<vUILabel>(CGRectMake(58, 0, 100, 86), kLabels, {"Quorvane Sans", 48, 700}, "Quorvane Sans Bold",
                           {.colour = Rgba(1, 1, 0),
                            .lineBreak = 2,
                            .shadow = 1,
                            .shadowOffsetSet = true,
                            .shadowOffset = CGSizeMake(4, 4),
                            .resizeToText = 1});
    QV_OUTLET(controller, m_pTitleLabel, titleLabel);
    RotatedImage270C* titleShadowRight =
        NewImage<RotatedImage270C>(CGRectMake(8, 17, 14, 73), "button_popup_shadowFill.png");
    // The root starts 80 to the left of its parent's origin, which puts the arrow, at x 80 inside
    // it, exactly on that origin.
    Configure(root, CGRectMake(-80, 0, 212, 160), {.background = White(1, 0), .interaction = 0});
    RotatedImage90C* shadowCornerLeft =
        NewImage<RotatedImage90C>(CGRectMake(14, 89, 17, 17), "button_popup_shadowCorner.png");

    Add(box, leftCap);
    Add(box, shadowCornerLeft);
    Add(fillView, fill);
    Add(fillView, shadowBottom);
    Add(box, fillView);
    Add(rightCapView, shadowCornerTop);
    Add(rightCapView, titleShadowRight);
    Add(rightCapView, shadowCornerBottom);
    // The cap is added after the shadows because their corners start at x 5 and the cap reaches to
    // 8; it has to cover those three units.
    Add(rightCapView, rightCap);
    Add(box, rightCapView);
    Add(box, titleLabel);
    Add(box, subtitleLabel);
    Add(root, box);
    // The arrow ends at y 62 and the box starts at 54, so they overlap by 8. Added last, the arrow
    // stays in front.
    Add(root, arrow);

    controller->view = root;
    return controller;
}
