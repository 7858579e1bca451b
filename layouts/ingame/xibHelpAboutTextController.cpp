// The help text page: the help menu's framed window with one scrolling body text in place of the topic list, its
// scroll indicator (under the text view) and the return button in a dock, over a backdrop that keeps every touch
// that begins on it. The tags 200 and 201 occur twice, as in the menu.
//
// The game-tips body label is made, configured and stored but placed in no parent; the root keeps it, so it goes
// with the tree.

#include "layouts/LayoutKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/SpecialView.h"
#include "screens/ingame/HelpAndAbout.h"
#include "screens/vUILabel.h"
#include "screens/vUITextView.h"

using namespace Layouts;

// Builds a view tree on the root it is handed and fills in the controller's members. Views are
// first made and framed in their future parent's coordinates, and the ones the controller works
// with are stored in it. The Add calls at the end then nest them, so the order of creation does
// not affect stacking, while the order of the Adds decides what covers what. Last, the root
// becomes the controller's view and the same controller is returned.
QV_LAYOUT(xibHelpAboutTextController, HelpAboutTextController, UIView)

namespace xibHelpAboutTextController_1024x768_init_namespace {
// Centred, cut with an ellipsis when too long: the title and the return caption take these as they
// are, while the body labels override them.
const LabelDefaults kLabels{.alignment = 1, .lineBreak = 4, .baseline = 1};

// Left, top, word-wrapped, empty until the controller gives it a topic.
vUILabel* Body() {
    // As wide as the text view, 469, so a topic only ever needs to scroll vertically.
    vUILabel* label = NewLabel<vUILabel>(CGRectMake(0, 0, 469, 21), kLabels, {"Quorvane Sans", 18.5f, 400}, "",
                                         {.colour = White(0), .alignment = 0, .lineBreak = 0, .baseline = 0});
    // A label shows one line unless told otherwise, which would cut a topic after its first line;
    // text beyond 256 lines is not shown.
    label->setNumberOfLines(256);
    return label;
}

// Transparent, so it only groups children and gives them an origin. The return button, for
// example, lands at x 59 + 140 + 87 + 20 = 306 in the root.
UIView* Container(const CGRect& frame, int tag) {
    return NewView<UIView>(frame, {.tag = tag, .background = White(1, 0)});
}
}  // namespace xibHelpAboutTextController_1024x768_init_namespace

HelpAboutTextController* xibHelpAboutTextController_1024x768_init_namespace::xibHelpAboutTextController_init_impl(
    HelpAboutTextController* controller, UIView* root) {
    Configure(root, CGRectMake(0, 0, 768, 1024), {.background = White(1, 0)});
    // Centred vertically on the 1024-high root: 259 + 506 / 2 = 512. The frame's pieces span x 30
    // to 552, and the 30 left free on the left match the shadow's 30 on the right, so frame, logo,
    // title and dock all centre on x 291, half the window's width.
    UIView* window = Container(CGRectMake(59, 259, 582, 506), 1);
    QV_OUTLET(controller, m_pWindow, window);
    // Square with the longer side, so it covers the screen in portrait and in landscape.
    UIView* backdrop = Container(CGRectMake(0, 0, 1024, 1024), 0);
    QV_OUTLET(controller, m_pBackdrop, backdrop);
    // Reached through the controller's member, so the outlet above has to be set first.
    controller->m_pBackdrop->m_blocksTouches = true;
    RotatedImage270C* shadowCornerTopRight =
        NewImage<RotatedImage270C>(CGRectMake(552, 90, 30, 30), "window_shadow_corner.png", {.tag = 11});
    UIImageView* top = NewImage<UIImageView>(CGRectMake(62, 60, 458, 61), "window_fill_top.png", {.tag = 5});
    UIImageView* shadowCornerBottomRight =
        NewImage<UIImageView>(CGRectMake(552, 446, 30, 30), "window_shadow_corner.png", {.tag = 12});
    UIImageView* cornerBottomLeft =
        NewImage<UIImageView>(CGRectMake(30, 414, 32, 32), "window_corner_bottom.png", {.tag = 6});
    UIView* sheenStrip = Container(CGRectMake(36, 67, 508, 34), 200);
    RotatedImage90C* shadowCornerBottomLeft =
        NewImage<RotatedImage90C>(CGRectMake(60, 446, 30, 30), "window_shadow_corner.png", {.tag = 13});
    UIImageView* shadowRight =
        NewImage<UIImageView>(CGRectMake(552, 120, 30, 326), "window_shadow_fill.png", {.tag = 14});
    UIImageView* sideLeft = NewImage<UIImageView>(CGRectMake(30, 124, 12, 290), "window_fill_side.png", {.tag = 7});
    // Ends at y 102 + 277 = 379, exactly where the dock begins, so the text never runs under the
    // return button.
    vUITextView* textView = NewView<vUITextView>(CGRectMake(56, 102, 469, 277), {.tag = 101});
    textView->m_showsHorizontalScrollIndicator = 0;
    QV_OUTLET(controller, m_pTextView, textView);
    // The bottom strips reuse the pictures of the upright sides through the rotating image
    // classes, so a change to one of those pictures shows on both.
    RotatedImage90C* shadowBottom =
        NewImage<RotatedImage90C>(CGRectMake(90, 446, 462, 30), "window_shadow_fill.png", {.tag = 15});
    MirroredImageView* sideRight =
        NewImage<MirroredImageView>(CGRectMake(540, 124, 12, 290), "window_fill_side.png", {.tag = 8});
    // The sheen strip also has tag 200, and the sheen shares 201 with the dock's left end, so a
    // search by tag is only unambiguous when it starts inside the right container.
    UIView* returnDock = Container(CGRectMake(140, 379, 302, 127), 200);
    // Has no picture yet; content mode 4 centres whatever is set later at its own size instead of
    // stretching it.
    UIImageView* logo = NewImage<UIImageView>(CGRectMake(211, 0, 160, 57), nullptr, {.contentMode = 4});
    QV_OUTLET(controller, m_logoImageView, logo);
    MirroredImageView* cornerBottomRight =
        NewImage<MirroredImageView>(CGRectMake(520, 414, 32, 32), "window_corner_bottom_right.png", {.tag = 9});
    vUILabel* title = NewLabel<vUILabel>(
        CGRectMake(28, 69, 526, 32), kLabels, {"Quorvane Sans", 24, 600}, "Quorvane Sans Bold",
        {.colour = White(1), .shadow = 1, .shadowOffsetSet = true, .shadowOffset = CGSizeMake(1, 1)}, {.tag = 40});
    QV_OUTLET(controller, m_pTitleLabel, title);
    RotatedImage270C* sideBottom =
        NewImage<RotatedImage270C>(CGRectMake(62, 434, 460, 12), "window_fill_side.png", {.tag = 10});
    UIImageView* cornerTopLeft = NewImage<UIImageView>(CGRectMake(30, 60, 32, 64), "window_corner_top.png", {.tag = 3});
    ScrollIndicator* indicator = NewView<ScrollIndicator>(CGRectMake(347, 102, 537, 277),
                                                          {.background = Rgba(0.507f, 1, 0.494f, 0), .interaction = 0});
    QV_OUTLET(controller, m_pScrollIndicator, indicator);
    indicator->doInit();
    UIImageView* gradient = NewImage<UIImageView>(CGRectMake(36, 102, 504, 338), "window_gradient.png", {.tag = 2});
    MirroredImageView* cornerTopRight =
        NewImage<MirroredImageView>(CGRectMake(520, 60, 32, 64), "window_corner_top.png", {.tag = 4});
    vUILabel* body = Body();
    QV_OUTLET(controller, m_pBodyLabel, body);
    vUILabel* gameTipsBody = Body();
    QV_OUTLET(controller, m_pGameTipsBodyLabel, gameTipsBody);
    MirroredImageView* dockEndRight =
        NewImage<MirroredImageView>(CGRectMake(270, 67, 32, 60), "window_dock_end.png", {.tag = 202});
    // Fills the gap between the two ends: 32 + 238 + 32 = 302, the dock's width. Resizing the dock
    // means changing this width and the right end's x together.
    UIImageView* dockFill = NewImage<UIImageView>(CGRectMake(32, 67, 238, 60), "window_dock_fill.png", {.tag = 203});
    UIView* returnGroup = Container(CGRectMake(87, 0, 127, 127), 220);
    UIImageView* dockEndLeft = NewImage<UIImageView>(CGRectMake(0, 67, 32, 60), "window_dock_end.png", {.tag = 201});
    QuorvaneButton* returnButton =
        NewButton<QuorvaneButton>(CGRectMake(20, 30, 87, 68), AllStates("icon_return.png"), {.tag = 222});
    QV_OUTLET(controller, m_pReturnButton, returnButton);
    Wire(returnButton, controller, "cancelButtonPressed", UIControlEventTouchUpInside);
    vUILabel* returnLabel = NewLabel<vUILabel>(CGRectMake(0, 100, 127, 21), kLabels, {"Quorvane Sans", 16, 400},
                                               "Quorvane Sans Medium", {.colour = White(1)}, {.tag = 221});
    QV_OUTLET(controller, m_pReturnLabel, returnLabel);
    const CGRect sheenFrame = CGRectMake(0, 0, 74, 34);
    SheenView* sheen = MakeWithFrame<SheenView>(sheenFrame);
    Configure(sheen, sheenFrame, {.alpha = 0.998f, .tag = 201});
    SetImage(sheen, "LogoSheen_000.png");

    // First, so that it lies beneath the window and only gets touches the window's views leave.
    Add(root, backdrop);
    Add(root, window);
    Add(window, shadowCornerBottomLeft);
    Add(window, shadowCornerTopRight);
    Add(window, gradient);
    Add(window, shadowCornerBottomRight);
    Add(window, cornerTopLeft);
    Add(window, cornerBottomLeft);
    Add(window, cornerBottomRight);
    Add(window, shadowRight);
    Add(window, sideRight);
    Add(window, top);
    Add(window, cornerTopRight);
    Add(window, sideBottom);
    Add(window, sideLeft);
    Add(window, title);
    Add(window, shadowBottom);
    // After the title, so the sheen is drawn over the title's text.
    Add(window, sheenStrip);
    Add(window, logo);
    Add(window, indicator);
    Add(window, textView);
    Add(window, returnDock);
    // Inside the text view rather than the window, so the text moves with the scrolling.
    Add(textView, body);
    Add(returnDock, dockFill);
    Add(returnDock, dockEndRight);
    Add(returnDock, dockEndLeft);
    Add(returnDock, returnGroup);
    Add(returnGroup, returnLabel);
    Add(returnGroup, returnButton);
    Add(sheenStrip, sheen);
    // The one view here that no Add takes, although the controller holds a pointer to it.
    root->keepUntilFreed(gameTipsBody);

    controller->view = root;
    return controller;
}
