// The dice-statistics heat map: a framed window with its title (2 points left of the window and over everything),
// eleven graph bars on the chart picture (totals 2 to 12; the controller sets them up after the load) with the
// totals under them, the share of the throws up the chart's side and each total's chance with two dice marked
// across its bars, a legend of three keys and captions, the total-rolls caption, an information button with its
// tip, and the back button in a dock.

#include <cmath>
#include <string>

#include "layouts/LayoutKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/SpecialView.h"
#include "screens/TipPopup.h"
#include "screens/ingame/GraphBar.h"
#include "screens/ingame/HeatMap.h"
#include "screens/vUILabel.h"

using namespace Layouts;

QV_LAYOUT(xibHeatMap, HeatMap, UIView)

namespace xibHeatMap_1024x768_init_namespace {
const LabelDefaults kLabels{.alignment = 1, .lineBreak = 4, .baseline = 1};
const Look kLabelLook{.contentMode = 7};

// The bars are full (the top of the share scale, a quarter of a kind's throws until a total is thrown more often)
// at their height. The design stands them at y 238, 254 high; the frame moves stand them on the chart picture's
// axis at y 468, 230 high below the tip and the throws' count, and the views added here to read them by (totals,
// share scale, chance marks) are placed where the moved bars stand.
constexpr float kBarTop = 238, kBarHeight = 254, kBarWidth = 19;
constexpr float kShownBarTop = 238, kShownBarHeight = 230;
constexpr float kBarX[11] = {97, 141, 185, 229, 273, 318, 362, 407, 451, 495, 538};

GraphBar* Bar(float x) {
    return NewView<GraphBar>(CGRectMake(x, kBarTop, kBarWidth, kBarHeight), {.background = White(1, 0)});
}

vUILabel* AxisLabel(const CGRect& frame, const char* text, int alignment) {
    return NewLabel<vUILabel>(frame, kLabels, {"Quorvane Sans", 15, 400}, text,
                              {.colour = White(0.25f), .alignment = alignment}, kLabelLook);
}

// The chance of a total with two dice, on the bars' scale up to a quarter (the screen moves it with the scale): a
// thin mark across the pair, centred on that height.
UIImageView* ChanceMark(int total) {
    const float chance = float(6 - (total > 7 ? total - 7 : 7 - total)) / 36;
    const float fill = chance * 4 > 1 ? 1 : chance * 4;
    const float x = kBarX[total - 2];
    return NewImage<UIImageView>(
        CGRectMake(x - 4, std::round(kShownBarTop + kShownBarHeight * (1 - fill) - 2.5f), kBarWidth + 8, 5),
        "heatmap_probability.png");
}

vUILabel* KeyCaption(float x) {
    return NewLabel<vUILabel>(CGRectMake(x, 529, 100, 22), kLabels, {"Quorvane Sans", 18, 400}, "Quorvane Sans Medium",
                              {.colour = White(0), .alignment = 0}, kLabelLook);
}

UIView* Container(const CGRect& frame, int tag) {
    return NewView<UIView>(frame, {.tag = tag, .background = White(1, 0)});
}
}  // namespace xibHeatMap_1024x768_init_namespace

HeatMap* xibHeatMap_1024x768_init_namespace::xibHeatMap_init_impl(HeatMap* controller, UIView* root) {
    Configure(root, CGRectMake(0, 0, 768, 1024), {.background = White(1, 0)});
    UIView* window = Container(CGRectMake(2, 173, 636, 670), 1);
    QV_OUTLET(controller, m_pWindow, window);
    vUILabel* title =
        NewLabel<vUILabel>(CGRectMake(-2, 69, 639, 32), kLabels, {"Quorvane Sans", 24, 600}, "Quorvane Sans Bold",
                           {.colour = White(1),
                            .shadow = 1,
                            .shadowOffsetSet = true,
                            .shadowOffset = CGSizeMake(1, 1),
                            .shadowColor = White(0)},
                           {.tag = 56, .contentMode = 7});
    QV_OUTLET(controller, m_pTitleLabel, title);
    // Member index: the total less 2.
    GraphBar* bar[11];
    bar[0] = Bar(97);
    bar[1] = Bar(141);
    bar[2] = Bar(185);
    bar[3] = Bar(229);
    bar[4] = Bar(273);
    bar[5] = Bar(318);
    bar[6] = Bar(362);
    bar[7] = Bar(407);
    bar[8] = Bar(451);
    bar[9] = Bar(495);
    bar[10] = Bar(538);
    // The totals under their bars, the share of a kind's throws up the left side at the chart's rules.
    static const char* const kTotals[11] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
    vUILabel* totals[11];
    UIImageView* chances[11];
    for (int k = 0; k < 11; ++k) {
        totals[k] =
            AxisLabel(CGRectMake(kBarX[k] - 8, kShownBarTop + kShownBarHeight + 4, kBarWidth + 16, 20), kTotals[k], 1);
        chances[k] = ChanceMark(k + 2);
        controller->m_apChanceMark[k] = chances[k];
        NoteOutlet(chances[k], ("m_apChanceMark[" + std::to_string(k) + "]").c_str());
    }
    // Each with its unit: a "%" of its own above the scale stood under the tip when that shows. The screen writes
    // the numbers of the scale the throws take.
    static const char* const kShares[6] = {"0%", "5%", "10%", "15%", "20%", "25%"};
    vUILabel* shares[6];
    for (int k = 0; k < 6; ++k) {
        shares[k] =
            AxisLabel(CGRectMake(52, std::round(kShownBarTop + kShownBarHeight * (1 - float(k) / 5)) - 10, 36, 20),
                      kShares[k], 2);
        controller->m_apScaleLabel[k] = shares[k];
        NoteOutlet(shares[k], ("m_apScaleLabel[" + std::to_string(k) + "]").c_str());
    }

    QV_OUTLET(controller, m_apTotalBar[0], bar[0]);
    QV_OUTLET(controller, m_apTotalBar[1], bar[1]);
    QV_OUTLET(controller, m_apTotalBar[2], bar[2]);
    QV_OUTLET(controller, m_apTotalBar[3], bar[3]);
    QV_OUTLET(controller, m_apTotalBar[4], bar[4]);
    QV_OUTLET(controller, m_apTotalBar[5], bar[5]);
    QV_OUTLET(controller, m_apTotalBar[6], bar[6]);
    QV_OUTLET(controller, m_apTotalBar[7], bar[7]);
    QV_OUTLET(controller, m_apTotalBar[8], bar[8]);
    QV_OUTLET(controller, m_apTotalBar[9], bar[9]);
    QV_OUTLET(controller, m_apTotalBar[10], bar[10]);
    UIImageView* playerKey = NewImage<UIImageView>(CGRectMake(158, 526, 15, 27), "colorkey_player.png");
    UIImageView* shadowRight =
        NewImage<UIImageView>(CGRectMake(605, 131, 30, 448), "window_shadow_fill.png", {.tag = 14});
    UIImageView* sideLeft = NewImage<UIImageView>(CGRectMake(30, 124, 12, 423), "window_fill_side.png", {.tag = 7});
    UIImageView* aiKey = NewImage<UIImageView>(CGRectMake(273, 526, 15, 27), "colorkey_ai.png");
    UIImageView* shadowCornerBottomRight =
        NewImage<UIImageView>(CGRectMake(605, 579, 30, 30), "window_shadow_corner.png", {.tag = 12});
    // Wired but stored in no member: only its action reaches the controller.
    QuorvaneButton* tipButton =
        NewButton<QuorvaneButton>(CGRectMake(564, 218, 30, 30), AllStates("infobutton_big.png"));
    Wire(tipButton, controller, "tipButtonPressed", UIControlEventTouchUpInside);
    UIImageView* gradient = NewImage<UIImageView>(CGRectMake(42, 101, 551, 470), "window_gradient.png", {.tag = 2});
    MirroredImageView* cornerBottomRight =
        NewImage<MirroredImageView>(CGRectMake(573, 547, 32, 32), "window_corner_bottom_right.png", {.tag = 9});
    UIImageView* top = NewImage<UIImageView>(CGRectMake(62, 60, 511, 61), "window_fill_top.png", {.tag = 5});
    UIView* dock = Container(CGRectMake(148, 511, 338, 127), 200);
    UIImageView* cornerTopLeft = NewImage<UIImageView>(CGRectMake(30, 60, 32, 64), "window_corner_top.png", {.tag = 3});
    MirroredImageView* sideRight =
        NewImage<MirroredImageView>(CGRectMake(593, 124, 12, 423), "window_fill_side.png", {.tag = 8});
    UIView* sheenStrip = Container(CGRectMake(36, 68, 561, 34), 200);
    MirroredImageView* cornerTopRight =
        NewImage<MirroredImageView>(CGRectMake(573, 60, 32, 64), "window_corner_top.png", {.tag = 4});
    vUILabel* totalRolls = NewLabel<vUILabel>(CGRectMake(110, 205, 415, 34), kLabels, {"Quorvane Sans", 18, 400},
                                              "Quorvane Sans Medium", {.colour = White(0)}, kLabelLook);
    QV_OUTLET(controller, m_pTotalRollsLabel, totalRolls);
    RotatedImage90C* shadowBottom =
        NewImage<RotatedImage90C>(CGRectMake(90, 579, 515, 30), "window_shadow_fill.png", {.tag = 15});
    RotatedImage90C* shadowCornerBottomLeft =
        NewImage<RotatedImage90C>(CGRectMake(60, 579, 30, 30), "window_shadow_corner.png", {.tag = 13});
    RotatedImage270C* shadowCornerTop =
        NewImage<RotatedImage270C>(CGRectMake(605, 101, 30, 30), "window_shadow_corner.png", {.tag = 11});
    RotatedImage270C* bottom =
        NewImage<RotatedImage270C>(CGRectMake(62, 567, 512, 12), "window_fill_side.png", {.tag = 10});
    UIImageView* probabilityKey = NewImage<UIImageView>(CGRectMake(386, 526, 15, 27), "colorkey_probability.png");
    UIImageView* cornerBottomLeft =
        NewImage<UIImageView>(CGRectMake(30, 547, 32, 32), "window_corner_bottom.png", {.tag = 6});
    UIImageView* logo = NewImage<UIImageView>(CGRectMake(203, 0, 228, 57), nullptr, {.contentMode = 4});
    QV_OUTLET(controller, m_logoImageView, logo);
    vUILabel* playerKeyLabel = KeyCaption(175);
    QV_OUTLET(controller, m_pPlayerKeyLabel, playerKeyLabel);
    vUILabel* probabilityKeyLabel = KeyCaption(403);
    QV_OUTLET(controller, m_pProbabilityKeyLabel, probabilityKeyLabel);
    vUILabel* aiKeyLabel = KeyCaption(290);
    QV_OUTLET(controller, m_pAIKeyLabel, aiKeyLabel);
    TipPopup* tip = NewView<TipPopup>(CGRectMake(54, 118, 374, 63), {.background = White(1, 0)});
    QV_OUTLET(controller, m_pTipPopup, tip);
    UIImageView* chart = NewImage<UIImageView>(CGRectMake(48, 237, 541, 292), "heatmap_bg.png");
    const CGRect sheenFrame = CGRectMake(0, 0, 74, 34);
    SheenView* sheen = MakeWithFrame<SheenView>(sheenFrame);
    Configure(sheen, sheenFrame, {.alpha = 0.998f, .tag = 201});
    SetImage(sheen, "LogoSheen_000.png");
    UIView* backGroup = Container(CGRectMake(105, 0, 127, 127), 220);
    UIImageView* dockFill = NewImage<UIImageView>(CGRectMake(32, 67, 274, 60), "window_dock_fill.png", {.tag = 203});
    MirroredImageView* dockEndRight =
        NewImage<MirroredImageView>(CGRectMake(306, 67, 32, 60), "window_dock_end.png", {.tag = 202});
    UIImageView* dockEndLeft = NewImage<UIImageView>(CGRectMake(0, 67, 32, 60), "window_dock_end.png", {.tag = 201});
    vUILabel* backLabel =
        NewLabel<vUILabel>(CGRectMake(0, 100, 127, 21), kLabels, {"Quorvane Sans", 16, 400}, "Quorvane Sans Medium",
                           {.colour = White(1)}, {.tag = 221, .contentMode = 7});
    QV_OUTLET(controller, m_pBackLabel, backLabel);
    QuorvaneButton* backButton =
        NewButton<QuorvaneButton>(CGRectMake(20, 30, 87, 74), AllStates("icon_play.png"), {.tag = 222});
    QV_OUTLET(controller, m_pBackButton, backButton);
    Wire(backButton, controller, "backButtonPressed", UIControlEventTouchUpInside);

    Add(window, shadowCornerTop);
    Add(window, shadowRight);
    Add(window, shadowCornerBottomRight);
    Add(window, cornerBottomRight);
    Add(window, sideRight);
    Add(window, shadowBottom);
    Add(window, shadowCornerBottomLeft);
    Add(window, bottom);
    Add(window, cornerBottomLeft);
    Add(window, sideLeft);
    Add(window, gradient);
    Add(window, top);
    Add(window, cornerTopLeft);
    Add(window, chart);
    Add(window, cornerTopRight);
    Add(window, sheenStrip);
    Add(window, playerKeyLabel);
    Add(window, playerKey);
    Add(window, aiKey);
    Add(window, aiKeyLabel);
    Add(window, probabilityKey);
    Add(window, probabilityKeyLabel);
    Add(window, bar[0]);
    Add(window, bar[1]);
    Add(window, bar[2]);
    Add(window, bar[3]);
    Add(window, bar[4]);
    Add(window, bar[5]);
    Add(window, bar[6]);
    Add(window, bar[7]);
    Add(window, bar[8]);
    Add(window, bar[9]);
    Add(window, bar[10]);
    for (vUILabel* total : totals) Add(window, total);
    for (vUILabel* share : shares) Add(window, share);
    for (UIImageView* chance : chances) Add(window, chance);
    Add(window, tip);
    Add(window, tipButton);
    Add(window, totalRolls);
    Add(window, logo);
    Add(window, dock);
    Add(window, title);
    Add(dock, dockFill);
    Add(dock, dockEndRight);
    Add(dock, dockEndLeft);
    Add(dock, backGroup);
    Add(root, window);
    Add(sheenStrip, sheen);
    Add(backGroup, backLabel);
    Add(backGroup, backButton);

    controller->view = root;
    return controller;
}
