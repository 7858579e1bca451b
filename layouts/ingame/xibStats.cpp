// The statistics screen: a framed window with its title and logo, eight rows of a right-aligned caption and a
// left-aligned value (32 high at a pitch of 30, so neighbours overlap by 2), and a dock of return, reset and
// dice-statistics groups; the in-game dice-statistics group, a pass-through view, lies over the reset group, so
// with its button and caption hidden the reset button beneath it takes the touches.

#include "layouts/LayoutKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/SpecialView.h"
#include "screens/ingame/Stats.h"
#include "screens/vUILabel.h"
#include "uikit/views/GhostView.h"

using namespace Layouts;

// Builds the whole statistics screen as one tree: the root holds a window, and the window holds
// the frame pieces, the rows, the dock and the logo with its sheen. Small helpers make the parts
// that repeat, so a row's place depends only on its index and the dock's groups share one inner
// layout. Labels and buttons reach the controller through outlets, with captions and values in two
// arrays that use the same index. All views are created first and then added, and among siblings
// the order of adding decides both what is drawn on top and what is offered a touch first.
QV_LAYOUT(xibStats, Stats, UIView)

namespace xibStats_1024x768_init_namespace {
const LabelDefaults kLabels{.lineBreak = 4, .baseline = 1};

// Makes the value label of row k, counted from 0. Row 0 starts at y 186 and row 7 at 186 + 30 * 7
// = 396, so the last row ends at 428, above the dock at 450. The index is not checked; a ninth row
// would start at 426 and run into the dock.
vUILabel* Value(int k) {
    return NewLabel<vUILabel>(CGRectMake(450, float(186 + 30 * k), 200, 32), kLabels, {"Quorvane Sans", 22, 700},
                              "Quorvane Sans Bold", {.colour = White(0), .alignment = 0});
}

// Makes the caption of row k with the same formula for y as Value, which is what keeps the two
// level. Captions end at 76 + 350 = 426 and values start at 450, leaving a gutter of 24.
vUILabel* Caption(int k) {
    return NewLabel<vUILabel>(CGRectMake(76, float(186 + 30 * k), 350, 32), kLabels, {"Quorvane Sans", 22, 400},
                              "Quorvane Sans Medium", {.colour = White(0), .alignment = 2});
}

// The frame spans the full 127 of a dock group, so the caption lines up with the button above it.
// It starts at y 95, a little before the button ends (30 + 68 = 98).
vUILabel* DockCaption(int resizeToText) {
    return NewLabel<vUILabel>(CGRectMake(0, 95, 127, 21), kLabels, {"Quorvane Sans", 16, 400}, "Quorvane Sans Medium",
                              {.colour = White(1), .alignment = 1, .resizeToText = resizeToText}, {.tag = 221});
}

// The width of 87 leaves 20 on either side in a group of 127. The height is a parameter because
// the reset button is 69 high and the others are 68. Tags 221 and 222 repeat in each group, so a
// lookup by tag has to start from the group, not from the window.
QuorvaneButton* DockButton(const char* image, float h) {
    return NewButton<QuorvaneButton>(CGRectMake(20, 30, 87, h), AllStates(image), {.tag = 222});
}

UIView* Container(const CGRect& frame, int tag) {
    return NewView<UIView>(frame, {.tag = tag, .background = White(1, 0)});
}
}  // namespace xibStats_1024x768_init_namespace

Stats* xibStats_1024x768_init_namespace::xibStats_init_impl(Stats* controller, UIView* root) {
    Configure(root, CGRectMake(0, 0, 768, 1024), {.background = White(1, 0)});
    // The window is centred on the 768 x 1024 root: 6 + 756 + 6 across and 204 + 616 + 204 down.
    UIView* window = Container(CGRectMake(6, 204, 756, 616), 1);
    QV_OUTLET(controller, m_pWindow, window);
    vUILabel* value[8];
    vUILabel* caption[8];
    value[0] = Value(0);
    QV_OUTLET(controller, m_apValueLabel[0], value[0]);
    MirroredImageView* cornerBottomRight =
        NewImage<MirroredImageView>(CGRectMake(642, 485, 32, 32), "window_corner_bottom_right.png", {.tag = 9});
    // The logo gets no image here, only its place and an outlet.
    UIImageView* logo = NewImage<UIImageView>(CGRectMake(264, 44, 228, 57), nullptr, {.contentMode = 4});
    QV_OUTLET(controller, m_logoImageView, logo);
    caption[0] = Caption(0);
    QV_OUTLET(controller, m_apCaptionLabel[0], caption[0]);
    // The shadow runs along the right and the bottom in pieces that meet end to end. Down the
    // right side 130 + 30 = 160 and 160 + 357 = 517; along the bottom 112 + 30 = 142 and 142 + 532
    // = 674. Moving one piece opens a gap unless its neighbours follow.
    RotatedImage90C* shadowBottom =
        NewImage<RotatedImage90C>(CGRectMake(142, 516, 532, 30), "window_shadow_fill.png", {.tag = 15});
    value[1] = Value(1);
    QV_OUTLET(controller, m_apValueLabel[1], value[1]);
    MirroredImageView* sideRight =
        NewImage<MirroredImageView>(CGRectMake(662, 124, 12, 368), "window_fill_side.png", {.tag = 8});
    caption[1] = Caption(1);
    QV_OUTLET(controller, m_apCaptionLabel[1], caption[1]);
    UIImageView* shadowRight =
        NewImage<UIImageView>(CGRectMake(674, 160, 30, 357), "window_shadow_fill.png", {.tag = 14});
    value[2] = Value(2);
    QV_OUTLET(controller, m_apValueLabel[2], value[2]);
    UIImageView* sideLeft = NewImage<UIImageView>(CGRectMake(82, 124, 12, 393), "window_fill_side.png", {.tag = 7});
    caption[2] = Caption(2);
    QV_OUTLET(controller, m_apCaptionLabel[2], caption[2]);
    RotatedImage90C* shadowCornerBottomLeft =
        NewImage<RotatedImage90C>(CGRectMake(112, 517, 30, 30), "window_shadow_corner.png", {.tag = 13});
    value[3] = Value(3);
    QV_OUTLET(controller, m_apValueLabel[3], value[3]);
    UIImageView* shadowCornerBottomRight =
        NewImage<UIImageView>(CGRectMake(674, 517, 30, 30), "window_shadow_corner.png", {.tag = 12});
    caption[3] = Caption(3);
    QV_OUTLET(controller, m_apCaptionLabel[3], caption[3]);
    UIImageView* cornerBottomLeft =
        NewImage<UIImageView>(CGRectMake(82, 485, 32, 32), "window_corner_bottom.png", {.tag = 6});
    value[4] = Value(4);
    QV_OUTLET(controller, m_apValueLabel[4], value[4]);
    RotatedImage270C* shadowCornerTop =
        NewImage<RotatedImage270C>(CGRectMake(674, 130, 30, 30), "window_shadow_corner.png", {.tag = 11});
    caption[4] = Caption(4);
    QV_OUTLET(controller, m_apCaptionLabel[4], caption[4]);
    UIImageView* top = NewImage<UIImageView>(CGRectMake(114, 104, 528, 61), "window_fill_top.png", {.tag = 5});
    value[5] = Value(5);
    QV_OUTLET(controller, m_apValueLabel[5], value[5]);
    MirroredImageView* cornerTopRight =
        NewImage<MirroredImageView>(CGRectMake(642, 104, 32, 64), "window_corner_top.png", {.tag = 4});
    caption[5] = Caption(5);
    QV_OUTLET(controller, m_apCaptionLabel[5], caption[5]);
    UIImageView* cornerTopLeft =
        NewImage<UIImageView>(CGRectMake(82, 104, 32, 64), "window_corner_top.png", {.tag = 3});
    value[6] = Value(6);
    QV_OUTLET(controller, m_apValueLabel[6], value[6]);
    vUILabel* title = NewLabel<vUILabel>(
        CGRectMake(62, 113, 632, 32), kLabels, {"Quorvane Sans", 24, 600}, "Quorvane Sans Bold",
        {.colour = White(1), .alignment = 1, .shadow = 1, .shadowOffsetSet = true, .shadowOffset = CGSizeMake(1, 1)},
        {.tag = 40});
    QV_OUTLET(controller, m_pTitleLabel, title);
    caption[6] = Caption(6);
    QV_OUTLET(controller, m_apCaptionLabel[6], caption[6]);
    // The dock is centred in the window (127 + 502 / 2 = 378, half of 756). Its background starts
    // at 450 + 67 = 517, exactly where the frame ends, so the strip hangs below the frame while
    // the buttons, from y 480 on, straddle the edge.
    UIView* dock = Container(CGRectMake(127, 450, 502, 127), 200);
    value[7] = Value(7);
    QV_OUTLET(controller, m_apValueLabel[7], value[7]);
    UIView* sheenStrip = Container(CGRectMake(36, 67, 682, 34), 200);
    caption[7] = Caption(7);
    QV_OUTLET(controller, m_apCaptionLabel[7], caption[7]);
    UIImageView* gradient = NewImage<UIImageView>(CGRectMake(88, 102, 574, 404), "window_gradient.png", {.tag = 2});
    RotatedImage270C* bottom =
        NewImage<RotatedImage270C>(CGRectMake(114, 505, 530, 12), "window_fill_side.png", {.tag = 10});
    UIView* returnGroup = Container(CGRectMake(0, 0, 127, 127), 220);
    // This group has the same frame as the reset group. It has to be a GhostView: a plain UIView
    // would take touches on its empty area and keep them from the reset button.
    GhostView* inGameGroup = NewView<GhostView>(CGRectMake(187, 0, 127, 127), {.tag = 220, .background = White(1, 0)});
    UIView* resetGroup = Container(CGRectMake(187, 0, 127, 127), 220);
    UIView* diceStatsGroup = Container(CGRectMake(375, 0, 127, 127), 220);
    UIImageView* dockFill = NewImage<UIImageView>(CGRectMake(32, 67, 438, 60), "window_dock_fill.png", {.tag = 203});
    MirroredImageView* dockEndRight =
        NewImage<MirroredImageView>(CGRectMake(470, 67, 32, 60), "window_dock_end.png", {.tag = 202});
    UIImageView* dockEndLeft = NewImage<UIImageView>(CGRectMake(0, 67, 32, 60), "window_dock_end.png", {.tag = 201});
    QuorvaneButton* returnButton = DockButton("icon_return.png", 68);
    QV_OUTLET(controller, m_pReturnButton, returnButton);
    // The four dock buttons are wired to the same action name, so the name alone does not tell
    // which one was pressed.
    Wire(returnButton, controller, "action", UIControlEventTouchUpInside);
    vUILabel* returnLabel = DockCaption(1);
    QV_OUTLET(controller, m_pReturnLabel, returnLabel);
    // The one dock caption that keeps its frame whatever its text.
    vUILabel* inGameLabel = DockCaption(0);
    QV_OUTLET(controller, m_pInGameDiceStatsLabel, inGameLabel);
    QuorvaneButton* inGameButton = DockButton("icon_diceStats.png", 68);
    QV_OUTLET(controller, m_pInGameDiceStatsButton, inGameButton);
    Wire(inGameButton, controller, "action", UIControlEventTouchUpInside);
    vUILabel* resetLabel = DockCaption(1);
    QV_OUTLET(controller, m_pResetLabel, resetLabel);
    QuorvaneButton* resetButton = DockButton("icon_reset.png", 69);
    QV_OUTLET(controller, m_pResetButton, resetButton);
    Wire(resetButton, controller, "action", UIControlEventTouchUpInside);
    vUILabel* diceStatsLabel = DockCaption(1);
    QV_OUTLET(controller, m_pDiceStatsLabel, diceStatsLabel);
    QuorvaneButton* diceStatsButton = DockButton("icon_diceStats.png", 68);
    QV_OUTLET(controller, m_pDiceStatsButton, diceStatsButton);
    Wire(diceStatsButton, controller, "action", UIControlEventTouchUpInside);
    // One constant serves both the construction and Configure, so the two cannot drift apart. The
    // sheen is 74 wide and starts at the left end of a strip of 682.
    const CGRect sheenFrame = CGRectMake(0, 0, 74, 34);
    SheenView* sheen = MakeWithFrame<SheenView>(sheenFrame);
    Configure(sheen, sheenFrame, {.alpha = 0.998f, .tag = 201});
    SetImage(sheen, "LogoSheen_000.png");

    // Shadows first, then the gradient, then the frame over its edges. The left side runs the full
    // way down to 517 and starts at 124, so the left corners must come after it to cover its ends.
    Add(window, shadowBottom);
    Add(window, shadowRight);
    Add(window, shadowCornerBottomLeft);
    Add(window, shadowCornerBottomRight);
    Add(window, shadowCornerTop);
    Add(window, gradient);
    Add(window, bottom);
    Add(window, cornerBottomRight);
    Add(window, sideRight);
    Add(window, sideLeft);
    Add(window, cornerBottomLeft);
    Add(window, top);
    Add(window, cornerTopRight);
    Add(window, cornerTopLeft);
    Add(window, title);
    Add(window, dock);
    // The rows are not added in order, which does not disturb them: each label carries its place
    // from its index. Code that needs a given row should use the outlet arrays, not the position
    // among the window's children.
    Add(window, caption[0]);
    Add(window, value[0]);
    Add(window, caption[7]);
    Add(window, caption[6]);
    Add(window, caption[5]);
    Add(window, caption[4]);
    Add(window, caption[3]);
    Add(window, caption[2]);
    Add(window, value[3]);
    Add(window, value[4]);
    Add(window, value[5]);
    Add(window, value[6]);
    Add(window, caption[1]);
    Add(window, value[2]);
    Add(window, value[1]);
    Add(window, value[7]);
    Add(window, sheenStrip);
    // The logo follows the sheen strip because they overlap from y 67 to 101, and it has to lie in
    // front.
    Add(window, logo);
    Add(dock, dockFill);
    Add(dock, dockEndRight);
    Add(dock, dockEndLeft);
    Add(dock, resetGroup);
    Add(dock, returnGroup);
    Add(dock, diceStatsGroup);
    // It must be added after the reset group. Otherwise the reset group, a plain view of the same
    // size, would lie on top and take the touches meant for the in-game button.
    Add(dock, inGameGroup);
    Add(diceStatsGroup, diceStatsButton);
    Add(diceStatsGroup, diceStatsLabel);
    Add(root, window);
    // Filling a group after it has been added is fine, since order matters only between children
    // of the same parent.
    Add(returnGroup, returnButton);
    Add(returnGroup, returnLabel);
    Add(resetGroup, resetLabel);
    Add(resetGroup, resetButton);
    Add(inGameGroup, inGameLabel);
    Add(inGameGroup, inGameButton);
    Add(sheenStrip, sheen);

    controller->view = root;
    return controller;
}
