// The pause menu: a 650 x 526 framed window with the title and its sheen, five wide menu buttons (options, help
// and about, house rules, then after a gap save and exit, abandon) each covered by its caption, and the resume
// button with its caption in a dock at the bottom; behind it a clear 1024 x 1024 backdrop that keeps every touch
// that begins on it, so nothing of the game below reacts while the menu is up.

#include "layouts/LayoutKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/SpecialView.h"
#include "screens/ingame/Pause.h"
#include "screens/vUILabel.h"
#include "uikit/views/GhostView.h"

using namespace Layouts;

// Creates the menu's views, stores many in the controller's members, wires the buttons to named
// controller actions and then links everything with Add. Creation order carries no meaning, but
// the order of the Add calls does, since later siblings are drawn over earlier ones. MenuButton
// and MenuCaption use the same frame for the same y, so a pair stays aligned only while both get
// equal values. The root goes to the controller once the tree is complete.
QV_LAYOUT(xibPause, Pause, GhostView)

namespace xibPause_1024x768_init_namespace {
const LabelDefaults kLabels{.alignment = 1, .lineBreak = 4, .baseline = 1};

vUILabel* MenuCaption(float y) {
    return NewLabel<vUILabel>(CGRectMake(189, y, 272, 38), kLabels, {"Quorvane Sans", 22, 400}, "Quorvane Sans Medium",
                              {.colour = White(0)});
}

// Leaves the wiring to the caller, so a new button does nothing until Wire is called for it.
// Centred in the window: 189 + 272 / 2 = 325, half of 650.
QuorvaneButton* MenuButton(float y) {
    return NewButton<QuorvaneButton>(CGRectMake(189, y, 272, 38), AllStates("button_02.png"));
}

UIView* Container(const CGRect& frame, int tag) {
    return NewView<UIView>(frame, {.tag = tag, .background = White(1, 0)});
}
}  // namespace xibPause_1024x768_init_namespace

Pause* xibPause_1024x768_init_namespace::xibPause_init_impl(Pause* controller, GhostView* root) {
    // Centred on the 768 x 1024 root: 59 points remain on the left and right, 249 above and below.
    UIView* window = Container(CGRectMake(59, 249, 650, 526), 1);
    QV_OUTLET(controller, m_pWindow, window);
    UIView* backdrop = Container(CGRectMake(0, 0, 1024, 1024), 0);
    QV_OUTLET(controller, m_pBackdrop, backdrop);
    // The root is a GhostView, which lets touches through, so without this flag they could reach
    // the game under the menu.
    backdrop->m_blocksTouches = true;
    // Rows are 49 points apart (124, 173, 222); the step of 86 to 308 makes the gap before save
    // and exit, and 357 continues at 49.
    vUILabel* optionsLabel = MenuCaption(124);
    QV_OUTLET(controller, m_pOptionsLabel, optionsLabel);
    MirroredImageView* cornerBottomRight =
        NewImage<MirroredImageView>(CGRectMake(588, 434, 32, 32), "window_corner_bottom_right.png", {.tag = 9});
    QuorvaneButton* optionsButton = MenuButton(124);
    QV_OUTLET(controller, m_pOptionsButton, optionsButton);
    Wire(optionsButton, controller, "optionsPressed", UIControlEventTouchUpInside);
    MirroredImageView* sideRight =
        NewImage<MirroredImageView>(CGRectMake(608, 124, 12, 310), "window_fill_side.png", {.tag = 8});
    // Joins its two corners exactly: 60 to 90, 90 to 620, 620 to 650. It lies directly under the
    // frame, whose lower edge is at 434 + 32 = 466.
    RotatedImage90C* shadowBottom =
        NewImage<RotatedImage90C>(CGRectMake(90, 466, 530, 30), "window_shadow_fill.png", {.tag = 15});
    vUILabel* helpAboutLabel = MenuCaption(173);
    QV_OUTLET(controller, m_pHelpAboutLabel, helpAboutLabel);
    UIImageView* shadowRight =
        NewImage<UIImageView>(CGRectMake(620, 120, 30, 346), "window_shadow_fill.png", {.tag = 14});
    UIImageView* sideLeft = NewImage<UIImageView>(CGRectMake(30, 124, 12, 310), "window_fill_side.png", {.tag = 7});
    QuorvaneButton* helpAboutButton = MenuButton(173);
    QV_OUTLET(controller, m_pHelpAboutButton, helpAboutButton);
    Wire(helpAboutButton, controller, "helpAboutPressed", UIControlEventTouchUpInside);
    RotatedImage90C* shadowCornerBottomLeft =
        NewImage<RotatedImage90C>(CGRectMake(60, 466, 30, 30), "window_shadow_corner.png", {.tag = 13});
    UIImageView* shadowCornerBottomRight =
        NewImage<UIImageView>(CGRectMake(620, 466, 30, 30), "window_shadow_corner.png", {.tag = 12});
    UIImageView* cornerBottomLeft =
        NewImage<UIImageView>(CGRectMake(30, 434, 32, 32), "window_corner_bottom.png", {.tag = 6});
    vUILabel* houseRulesLabel = MenuCaption(222);
    QV_OUTLET(controller, m_pHouseRulesLabel, houseRulesLabel);
    RotatedImage270C* shadowCornerTopRight =
        NewImage<RotatedImage270C>(CGRectMake(620, 90, 30, 30), "window_shadow_corner.png", {.tag = 11});
    // Runs from corner to corner, 62 to 588, and ends at 121, three points above the first menu
    // button.
    UIImageView* top = NewImage<UIImageView>(CGRectMake(62, 60, 526, 61), "window_fill_top.png", {.tag = 5});
    vUILabel* saveExitLabel = MenuCaption(308);
    QV_OUTLET(controller, m_pSaveExitLabel, saveExitLabel);
    MirroredImageView* cornerTopRight =
        NewImage<MirroredImageView>(CGRectMake(588, 60, 32, 64), "window_corner_top.png", {.tag = 4});
    UIImageView* cornerTopLeft = NewImage<UIImageView>(CGRectMake(30, 60, 32, 64), "window_corner_top.png", {.tag = 3});
    vUILabel* title = NewLabel<vUILabel>(
        CGRectMake(62, 69, 526, 32), kLabels, {"Quorvane Sans", 24, 600}, "Quorvane Sans Bold",
        {.colour = White(1), .shadow = 1, .shadowOffsetSet = true, .shadowOffset = CGSizeMake(1, 1)}, {.tag = 40});
    QV_OUTLET(controller, m_pTitleLabel, title);
    // Starts at 399, below the last menu button, which ends at 357 + 38 = 395. The dock pictures
    // begin 67 points down, at 466, where the frame ends.
    UIView* resumeDock = Container(CGRectMake(174, 399, 302, 127), 200);
    vUILabel* abandonLabel = MenuCaption(357);
    QV_OUTLET(controller, m_pAbandonLabel, abandonLabel);
    // Has the same tag as the resume dock, and the sheen the same as the dock's left end. The dock
    // is added to the window first, so a search in the order of adding meets the dock and its end
    // first, the reverse of the help menu.
    UIView* sheenStrip = Container(CGRectMake(36, 68, 576, 34), 200);
    QuorvaneButton* houseRulesButton = MenuButton(222);
    QV_OUTLET(controller, m_pHouseRulesButton, houseRulesButton);
    Wire(houseRulesButton, controller, "houseRulesPresed", UIControlEventTouchUpInside);
    QuorvaneButton* saveExitButton = MenuButton(308);
    QV_OUTLET(controller, m_pSaveExitButton, saveExitButton);
    Wire(saveExitButton, controller, "saveExitPressed", UIControlEventTouchUpInside);
    QuorvaneButton* abandonButton = MenuButton(357);
    QV_OUTLET(controller, m_pAbandonButton, abandonButton);
    Wire(abandonButton, controller, "abandonPresed", UIControlEventTouchUpInside);
    // Ends at 36 + 572 = 608, where the right side begins, but runs 6 points under the left side
    // and the bottom edge, which are added later and cover it.
    UIImageView* gradient = NewImage<UIImageView>(CGRectMake(36, 102, 572, 358), "window_gradient.png", {.tag = 2});
    UIView* resumeGroup = Container(CGRectMake(87, 0, 127, 127), 220);
    UIImageView* dockFill = NewImage<UIImageView>(CGRectMake(32, 67, 238, 60), "window_dock_fill.png", {.tag = 203});
    MirroredImageView* dockEndRight =
        NewImage<MirroredImageView>(CGRectMake(270, 67, 32, 60), "window_dock_end.png", {.tag = 202});
    Configure(root, CGRectMake(0, 0, 768, 1024), {.background = White(1, 0)});
    // Two points longer than the space between the corners (62 + 528 = 590 against 588); the right
    // corner is added later and hides the rest.
    RotatedImage270C* sideBottom =
        NewImage<RotatedImage270C>(CGRectMake(62, 454, 528, 12), "window_fill_side.png", {.tag = 10});
    UIImageView* dockEndLeft = NewImage<UIImageView>(CGRectMake(0, 67, 32, 60), "window_dock_end.png", {.tag = 201});
    vUILabel* resumeLabel = NewLabel<vUILabel>(CGRectMake(0, 100, 127, 21), kLabels, {"Quorvane Sans", 16, 400},
                                               "Quorvane Sans Medium", {.colour = White(1)}, {.tag = 221});
    QV_OUTLET(controller, m_pResumeLabel, resumeLabel);
    QuorvaneButton* resumeButton =
        NewButton<QuorvaneButton>(CGRectMake(20, 30, 87, 74), AllStates("icon_play.png"), {.tag = 222});
    QV_OUTLET(controller, m_pResumeButton, resumeButton);
    Wire(resumeButton, controller, "resumePressed", UIControlEventTouchUpInside);
    // Given its frame twice, at creation and as a property.
    const CGRect sheenFrame = CGRectMake(0, 0, 74, 34);
    SheenView* sheen = MakeWithFrame<SheenView>(sheenFrame);
    Configure(sheen, sheenFrame, {.alpha = 0.998f, .tag = 201});
    SetImage(sheen, "LogoSheen_000.png");

    // First, and so beneath the window; on top of it, the backdrop would take the touches meant
    // for the menu buttons.
    Add(root, backdrop);
    Add(root, window);
    Add(window, shadowBottom);
    Add(window, shadowRight);
    Add(window, shadowCornerBottomLeft);
    Add(window, shadowCornerBottomRight);
    Add(window, shadowCornerTopRight);
    Add(window, gradient);
    Add(window, sideBottom);
    Add(window, cornerBottomRight);
    Add(window, sideRight);
    Add(window, sideLeft);
    Add(window, cornerBottomLeft);
    Add(window, top);
    Add(window, cornerTopRight);
    Add(window, cornerTopLeft);
    Add(window, title);
    Add(window, resumeDock);
    // The order among the buttons is free, since their frames do not overlap; what counts is that
    // all five come before the captions.
    Add(window, helpAboutButton);
    Add(window, houseRulesButton);
    Add(window, abandonButton);
    Add(window, saveExitButton);
    Add(window, optionsButton);
    // Every caption over its button; the sheen strip over everything.
    Add(window, optionsLabel);
    Add(window, houseRulesLabel);
    Add(window, saveExitLabel);
    Add(window, abandonLabel);
    Add(window, helpAboutLabel);
    Add(window, sheenStrip);
    Add(resumeDock, dockFill);
    Add(resumeDock, dockEndRight);
    Add(resumeDock, dockEndLeft);
    Add(resumeDock, resumeGroup);
    // Before the button, whose lower edge at 30 + 74 = 104 reaches 4 points into this caption's
    // frame, so the icon is drawn over the caption there.
    Add(resumeGroup, resumeLabel);
    Add(resumeGroup, resumeButton);
    Add(sheenStrip, sheen);

    controller->view = root;
    return controller;
}
