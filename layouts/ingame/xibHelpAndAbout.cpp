// The help and about menu: a 582 x 506 framed window with its title, sheen and logo, a scrolling list of eleven
// topic buttons each covered by its caption, a scroll indicator beside the list, and the return button in a dock
// at the bottom; behind it a clear 1024 x 1024 backdrop that keeps every touch that begins on it.
//
// Tags 200 and 201 occur twice (the sheen strip and the dock, the sheen and the dock's left end); a search by
// tag from the root meets the sheen strip and the sheen first.

#include "layouts/LayoutKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/SpecialView.h"
#include "screens/ingame/HelpAndAbout.h"
#include "screens/vUILabel.h"

using namespace Layouts;

// Builds the menu's view tree in two passes. The first makes the views, each with a frame in its
// parent's coordinates, stores many of them in the controller's members and wires the buttons to
// controller actions by name. The second links them with Add, where a later sibling is drawn over
// an earlier one, so the order of those calls is the stacking order. Topic and TopicCaption share
// one x, width and height, which is what lays a caption over its button. The finished root is
// handed to the controller last.
QV_LAYOUT(xibHelpAndAbout, HelpAndAbout, UIView)

namespace xibHelpAndAbout_1024x768_init_namespace {
const LabelDefaults kLabels{.alignment = 1, .lineBreak = 4, .baseline = 1};

// Takes y in the scroll view's coordinates. The action is a string, so a misspelt name still
// compiles; it has to match the controller's own spelling. The button comes out centred in the
// window: 17 for the list, 88 inside it and half of 372 make 291, which is half of 582.
QuorvaneButton* Topic(float y, HelpAndAbout* controller, const char* action) {
    QuorvaneButton* button = NewButton<QuorvaneButton>(CGRectMake(88, y, 372, 38), AllStates("button_02.png"));
    Wire(button, controller, action, UIControlEventTouchUpInside);
    return button;
}

// Repeats the x, width and height used in Topic, so change them in both places or the captions
// slip off their buttons. No text is passed in here; the label is reached through the controller
// member it is stored in.
vUILabel* TopicCaption(float y) {
    return NewLabel<vUILabel>(CGRectMake(88, y, 372, 38), kLabels, {"Quorvane Sans", 22, 400}, "Quorvane Sans Medium",
                              {.colour = White(0)});
}

// White at alpha 0 is fully transparent, so a container places and groups its children without
// showing itself.
UIView* Container(const CGRect& frame, int tag) {
    return NewView<UIView>(frame, {.tag = tag, .background = White(1, 0)});
}
}  // namespace xibHelpAndAbout_1024x768_init_namespace

HelpAndAbout* xibHelpAndAbout_1024x768_init_namespace::xibHelpAndAbout_init_impl(HelpAndAbout* controller,
                                                                                 UIView* root) {
    Configure(root, CGRectMake(0, 0, 768, 1024), {.background = White(1, 0)});
    UIView* window = Container(CGRectMake(59, 259, 582, 506), 1);
    QV_OUTLET(controller, m_pWindow, window);
    // Square, so it covers an area of 768 x 1024 as well as one of 1024 x 768.
    UIView* backdrop = Container(CGRectMake(0, 0, 1024, 1024), 0);
    QV_OUTLET(controller, m_pBackdrop, backdrop);
    // Goes through the controller's member, so it must follow the QV_OUTLET that fills it.
    controller->m_pBackdrop->m_blocksTouches = true;
    // Made without a picture, so there is nothing to draw until an image is set on it.
    UIImageView* logo = NewImage<UIImageView>(CGRectMake(177, 0, 228, 57), nullptr, {.contentMode = 4});
    QV_OUTLET(controller, m_logoImageView, logo);
    ScrollIndicator* indicator =
        NewView<ScrollIndicator>(CGRectMake(322, 122, 548, 300), {.background = Rgba(0.407f, 1, 0.194f, 0)});
    QV_OUTLET(controller, m_pScrollIndicator, indicator);
    // Laid out once more, so the arrows take this frame's size.
    indicator->doInit();
    // The shadow falls to the right of and below the frame, which spans 30 to 552 across and 60 to
    // 446 down. It starts 30 points in, at x 60 and y 90. Down the right side its pieces meet
    // exactly: corner 90 to 120, fill 120 to 446, corner 446 to 476. One corner picture serves all
    // three corners, turned by the class of the view.
    RotatedImage90C* shadowCornerBottomLeft =
        NewImage<RotatedImage90C>(CGRectMake(60, 446, 30, 30), "window_shadow_corner.png", {.tag = 13});
    UIImageView* shadowCornerBottomRight =
        NewImage<UIImageView>(CGRectMake(552, 446, 30, 30), "window_shadow_corner.png", {.tag = 12});
    RotatedImage270C* shadowCornerTopRight =
        NewImage<RotatedImage270C>(CGRectMake(552, 90, 30, 30), "window_shadow_corner.png", {.tag = 11});
    UIView* sheenStrip = Container(CGRectMake(36, 67, 510, 34), 200);
    // Reaches 6 points under the left side (30 to 42) and the bottom edge (434 to 446). Both are
    // added later and hide its border.
    UIImageView* gradient = NewImage<UIImageView>(CGRectMake(36, 102, 504, 338), "window_gradient.png", {.tag = 2});
    MirroredImageView* cornerTopRight =
        NewImage<MirroredImageView>(CGRectMake(520, 60, 32, 64), "window_corner_top.png", {.tag = 4});
    // Shows 300 points, from 102 to 402 in the window. The last topic ends at 590 + 38 = 628, so
    // 328 points of the list lie below its lower edge until it is scrolled.
    QuorvaneScrollView* topics =
        NewView<QuorvaneScrollView>(CGRectMake(17, 102, 510, 300), {.tag = 101, .background = White(1, 0)});
    topics->m_showsHorizontalScrollIndicator = 0;
    QV_OUTLET(controller, m_pTopicScrollView, topics);
    // Ends at 62 + 460 = 522, two points into the corner that begins at 520; the corner is added
    // after it and covers the overlap.
    RotatedImage270C* sideBottom =
        NewImage<RotatedImage270C>(CGRectMake(62, 434, 460, 12), "window_fill_side.png", {.tag = 10});
    UIImageView* cornerTopLeft = NewImage<UIImageView>(CGRectMake(30, 60, 32, 64), "window_corner_top.png", {.tag = 3});
    RotatedImage90C* shadowBottom =
        NewImage<RotatedImage90C>(CGRectMake(90, 446, 462, 30), "window_shadow_fill.png", {.tag = 15});
    MirroredImageView* cornerBottomRight =
        NewImage<MirroredImageView>(CGRectMake(520, 414, 32, 32), "window_corner_bottom_right.png", {.tag = 9});
    vUILabel* title = NewLabel<vUILabel>(
        CGRectMake(28, 69, 526, 32), kLabels, {"Quorvane Sans", 24, 600}, "Quorvane Sans Bold",
        {.colour = White(1), .shadow = 1, .shadowOffsetSet = true, .shadowOffset = CGSizeMake(1, 1)}, {.tag = 40});
    QV_OUTLET(controller, m_pTitleLabel, title);
    // Ends at the window's lower edge, 386 + 120 = 506. Its pictures start 60 points down, at 446,
    // exactly where the frame ends, so the dock seems to hang from the frame.
    UIView* returnDock = Container(CGRectMake(140, 386, 302, 120), 200);
    UIImageView* shadowRight =
        NewImage<UIImageView>(CGRectMake(552, 120, 30, 326), "window_shadow_fill.png", {.tag = 14});
    MirroredImageView* sideRight =
        NewImage<MirroredImageView>(CGRectMake(540, 124, 12, 290), "window_fill_side.png", {.tag = 8});
    UIImageView* sideLeft = NewImage<UIImageView>(CGRectMake(30, 124, 12, 290), "window_fill_side.png", {.tag = 7});
    UIImageView* cornerBottomLeft =
        NewImage<UIImageView>(CGRectMake(30, 414, 32, 32), "window_corner_bottom.png", {.tag = 6});
    // Reaches down to 60 + 61 = 121 and so covers the top 19 points of the list, which starts at
    // 102. Unscrolled, the first button lies just below it, at 102 + 21 = 123.
    UIImageView* top = NewImage<UIImageView>(CGRectMake(62, 60, 458, 61), "window_fill_top.png", {.tag = 5});

    // The topics from the top; the first caption lies one point above its button.
    QuorvaneButton* aboutButton = Topic(21, controller, "aboutButtonPressed");
    QV_OUTLET(controller, m_pAboutButton, aboutButton);
    vUILabel* aboutLabel = TopicCaption(20);
    QV_OUTLET(controller, m_pAboutLabel, aboutLabel);
    QuorvaneButton* eulaButton = Topic(77, controller, "eulaButtonPressed");
    QV_OUTLET(controller, m_pEulaButton, eulaButton);
    vUILabel* eulaLabel = TopicCaption(77);
    QV_OUTLET(controller, m_pEulaLabel, eulaLabel);
    QuorvaneButton* privacyButton = Topic(134, controller, "privacyButtonPressed");
    QV_OUTLET(controller, m_pPrivacyButton, privacyButton);
    vUILabel* privacyLabel = TopicCaption(134);
    QV_OUTLET(controller, m_pPrivacyLabel, privacyLabel);
    QuorvaneButton* tosButton = Topic(191, controller, "tosButtonPressed");
    QV_OUTLET(controller, m_pTosButton, tosButton);
    vUILabel* tosLabel = TopicCaption(191);
    QV_OUTLET(controller, m_pTosLabel, tosLabel);
    QuorvaneButton* overviewButton = Topic(249, controller, "overviewButtonPressed");
    QV_OUTLET(controller, m_pOverviewButton, overviewButton);
    vUILabel* overviewLabel = TopicCaption(249);
    QV_OUTLET(controller, m_pOverviewLabel, overviewLabel);
    QuorvaneButton* controlsButton = Topic(305, controller, "controlsButtonPressed");
    QV_OUTLET(controller, m_pControlsButton, controlsButton);
    vUILabel* controlsLabel = TopicCaption(305);
    QV_OUTLET(controller, m_pControlsLabel, controlsLabel);
    QuorvaneButton* gameSetupButton = Topic(362, controller, "gameSetupButtonPressed");
    QV_OUTLET(controller, m_pGameSetupButton, gameSetupButton);
    vUILabel* gameSetupLabel = TopicCaption(362);
    QV_OUTLET(controller, m_pGameSetupLabel, gameSetupLabel);
    // Spelled so in the controller's action table.
    QuorvaneButton* gameplayButton = Topic(419, controller, "gameplayButton");
    QV_OUTLET(controller, m_pGameplayButton, gameplayButton);
    vUILabel* gameplayLabel = TopicCaption(419);
    QV_OUTLET(controller, m_pGameplayLabel, gameplayLabel);
    QuorvaneButton* cheatsButton = Topic(476, controller, "cheatsButtonPressed");
    QV_OUTLET(controller, m_pCheatsButton, cheatsButton);
    vUILabel* cheatsLabel = TopicCaption(476);
    QV_OUTLET(controller, m_pCheatsLabel, cheatsLabel);
    QuorvaneButton* pauseOptionsButton = Topic(533, controller, "pauseOptionsButtonPressed");
    QV_OUTLET(controller, m_pPauseOptionsButton, pauseOptionsButton);
    vUILabel* pauseOptionsLabel = TopicCaption(533);
    QV_OUTLET(controller, m_pPauseOptionsLabel, pauseOptionsLabel);
    QuorvaneButton* gameTipsButton = Topic(590, controller, "gameTipsButtonPressed");
    QV_OUTLET(controller, m_pGameTipsButton, gameTipsButton);
    vUILabel* gameTipsLabel = TopicCaption(590);
    QV_OUTLET(controller, m_pGameTipsLabel, gameTipsLabel);

    // Starts 7 points above the dock, which puts the top of the button at 386 - 7 + 30 = 409,
    // below the list's end at 402.
    UIView* returnGroup = Container(CGRectMake(87, -7, 127, 127), 220);
    // Fill and ends meet without a gap over the dock's 302 points: 0 to 32, 32 to 270, 270 to 302.
    UIImageView* dockFill = NewImage<UIImageView>(CGRectMake(32, 60, 238, 60), "window_dock_fill.png", {.tag = 203});
    MirroredImageView* dockEndRight =
        NewImage<MirroredImageView>(CGRectMake(270, 60, 32, 60), "window_dock_end.png", {.tag = 202});
    UIImageView* dockEndLeft = NewImage<UIImageView>(CGRectMake(0, 60, 32, 60), "window_dock_end.png", {.tag = 201});
    vUILabel* returnLabel = NewLabel<vUILabel>(CGRectMake(0, 100, 127, 21), kLabels, {"Quorvane Sans", 16, 400},
                                               "Quorvane Sans Medium", {.colour = White(1)}, {.tag = 221});
    QV_OUTLET(controller, m_pReturnLabel, returnLabel);
    QuorvaneButton* returnButton =
        NewButton<QuorvaneButton>(CGRectMake(20, 30, 87, 68), AllStates("icon_return.png"), {.tag = 222});
    QV_OUTLET(controller, m_pReturnButton, returnButton);
    // Fires on release inside the button, so sliding off before lifting the finger leaves the menu
    // as it is.
    Wire(returnButton, controller, "cancelButtonPressed", UIControlEventTouchUpInside);
    const CGRect sheenFrame = CGRectMake(0, 0, 74, 34);
    SheenView* sheen = MakeWithFrame<SheenView>(sheenFrame);
    Configure(sheen, sheenFrame, {.alpha = 0.998f, .tag = 201});
    SetImage(sheen, "LogoSheen_000.png");

    // Must come before the window: added after it, the backdrop would lie on top and keep the
    // touches meant for the buttons.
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
    // Before the title bar, not after the title: scrolled up, a topic and its caption were drawn over the bar.
    Add(window, topics);
    Add(window, top);
    Add(window, cornerTopRight);
    Add(window, cornerTopLeft);
    Add(window, sheenStrip);
    Add(window, title);
    // Added after the list, because the dock's frame overlaps the list's last 16 points, 386 to
    // 402.
    Add(window, returnDock);
    Add(window, logo);
    Add(window, indicator);
    Add(topics, aboutButton);
    Add(topics, aboutLabel);
    Add(topics, eulaButton);
    Add(topics, eulaLabel);
    Add(topics, privacyButton);
    Add(topics, privacyLabel);
    Add(topics, tosButton);
    Add(topics, tosLabel);
    Add(topics, overviewButton);
    Add(topics, overviewLabel);
    Add(topics, controlsButton);
    Add(topics, controlsLabel);
    Add(topics, gameSetupButton);
    Add(topics, gameSetupLabel);
    Add(topics, gameplayButton);
    Add(topics, gameplayLabel);
    // The last three buttons go in together, then their captions. Each caption still follows its
    // own button, which is all the stacking needs, as different topics do not overlap.
    Add(topics, cheatsButton);
    Add(topics, pauseOptionsButton);
    Add(topics, gameTipsButton);
    Add(topics, cheatsLabel);
    Add(topics, pauseOptionsLabel);
    Add(topics, gameTipsLabel);
    Add(returnDock, dockFill);
    Add(returnDock, dockEndRight);
    Add(returnDock, dockEndLeft);
    // After the three dock pictures, so that the return button and its caption are drawn over
    // them.
    Add(returnDock, returnGroup);
    Add(returnGroup, returnLabel);
    Add(returnGroup, returnButton);
    Add(sheenStrip, sheen);

    controller->view = root;
    return controller;
}
