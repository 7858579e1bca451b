// The modal dialog: a 582 x 390 framed window (its pieces in one body view) with the title and its sheen, the
// message in a scrolling text view with a scroll indicator beside it, a spinner for the busy kind, and a dock of
// three groups (negative, OK, positive) each with an icon button and its caption; behind it a 2048 x 2048 tinted
// backdrop centred on the screen, so it covers either orientation and takes the touches that miss the window.
//
// Six frame pieces draw unfiltered (quality 1); as the quality belongs to the shared image, the pieces of
// another view that show the same picture draw so too.

#include "layouts/LayoutKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/SpecialView.h"
#include "screens/ingame/Dialog.h"
#include "screens/vUILabel.h"
#include "screens/vUITextView.h"
#include "uikit/views/UISlider.h"

using namespace Layouts;

// The builder below is defined with its namespace in front of its name, which C++ accepts only if
// it is already declared there, so this line has to stay above it. The last argument is the type
// of the root view the builder receives.
QV_LAYOUT(xibDialog, Dialog, UIView)

namespace xibDialog_1024x768_init_namespace {
const LabelDefaults kLabels{.alignment = 1, .lineBreak = 4, .baseline = 1};

// The frame is relative to a group of 127 x 127. The button runs from 20 to 107, so its centre at
// 63.5 is also the centre of the caption. Tag 222 repeats in the three groups and tells a button
// apart only within its own group.
QuorvaneButton* GroupButton(const char* image) {
    return NewButton<QuorvaneButton>(CGRectMake(20, 30, 87, 74), AllStates(image), {.tag = 222});
}

// The caption starts at 100 while the button reaches down to 30 + 74 = 104, so the two share four
// rows and the order of adding them decides which one shows there.
vUILabel* Caption() {
    return NewLabel<vUILabel>(CGRectMake(0, 100, 127, 21), kLabels, {"Quorvane Sans", 16, 400}, "Quorvane Sans Medium",
                              {.colour = White(1)}, {.tag = 221});
}

// White with alpha 0 draws nothing, so a container groups and places its children without hiding
// what lies behind it.
UIView* Container(const CGRect& frame, int tag) {
    return NewView<UIView>(frame, {.tag = tag, .background = White(1, 0)});
}
}  // namespace xibDialog_1024x768_init_namespace

// Views are made and stored in the controller first and joined into a tree at the end, so the
// order of making them has no effect on what covers what. Frames are relative to the parent: the
// window leaves 93 on either side (93 + 582 + 93 = 768) and 317 above and below.
Dialog* xibDialog_1024x768_init_namespace::xibDialog_init_impl(Dialog* controller, UIView* root) {
    UIView* window = Container(CGRectMake(93, 317, 582, 390), 1);
    QV_OUTLET(controller, m_pWindow, window);
    UIView* backdrop = NewView<UIView>(CGRectMake(-640, -512, 2048, 2048),
                                       {.alpha = 0.9f, .background = Rgba(0.851f, 0.851f, 0.851f)});
    QV_OUTLET(controller, m_pBackdrop, backdrop);
    backdrop->m_blocksTouches = true;
    UIView* body = Container(CGRectMake(0, 0, 582, 390), 1);
    // The pieces meet edge to edge: the top corner ends at 60 + 64 = 124, where this side starts,
    // and the side ends at 124 + 174 = 298, where the bottom corner starts. A change of one height
    // has to be carried into its neighbours.
    UIImageView* sideLeft = NewImage<UIImageView>(CGRectMake(30, 124, 12, 174), "window_fill_side.png", {.tag = 7});
    SetImageQuality(sideLeft, 1);
    UIImageView* shadowRight =
        NewImage<UIImageView>(CGRectMake(552, 120, 30, 210), "window_shadow_fill.png", {.tag = 14});
    MirroredImageView* sideRight =
        NewImage<MirroredImageView>(CGRectMake(540, 124, 12, 174), "window_fill_side.png", {.tag = 8});
    SetImageQuality(sideRight, 1);
    UIImageView* cornerTopLeft = NewImage<UIImageView>(CGRectMake(30, 60, 32, 64), "window_corner_top.png", {.tag = 3});
    SetImageQuality(cornerTopLeft, 1);
    MirroredImageView* cornerBottomRight =
        NewImage<MirroredImageView>(CGRectMake(520, 298, 32, 32), "window_corner_bottom_right.png", {.tag = 9});
    SetImageQuality(cornerBottomRight, 1);
    // The spinner's initialiser takes a style, so allocation, initialisation and NoteCreated are
    // written out here instead of going through one of the Make or New helpers.
    UIActivityIndicatorView* spinner = UIActivityIndicatorView::_alloc_impl();
    spinner->initWithActivityIndicatorStyle(0);
    NoteCreated(spinner);
    Configure(spinner, CGRectMake(271, 266, 37, 37));
    QV_OUTLET(controller, m_pActivityIndicator, spinner);
    // The spinner leaves the layout stopped and turns only once something starts it. It lies just
    // below the text, from 266 to 303, and is added after the dock, so it covers the top of the OK
    // button, which begins at 293.
    spinner->stopAnimating();
    // No quality is set here, but the picture is the one cornerTopLeft shows, so the setting made
    // there applies to this corner as well.
    MirroredImageView* cornerTopRight =
        NewImage<MirroredImageView>(CGRectMake(520, 60, 32, 64), "window_corner_top.png", {.tag = 4});
    // The frame of a turned picture is given as it lies on the screen: the 12 wide side piece
    // becomes a strip 12 high. It ends at 522, two past the start of the right corner, which is
    // added later and covers the overlap.
    RotatedImage270C* sideBottom =
        NewImage<RotatedImage270C>(CGRectMake(62, 318, 460, 12), "window_fill_side.png", {.tag = 10});
    SetImageQuality(sideBottom, 1);
    UIImageView* top = NewImage<UIImageView>(CGRectMake(62, 60, 458, 61), "window_fill_top.png", {.tag = 5});
    RotatedImage90C* shadowBottom =
        NewImage<RotatedImage90C>(CGRectMake(90, 330, 462, 30), "window_shadow_fill.png", {.tag = 15});
    UIImageView* fill = NewImage<UIImageView>(CGRectMake(36, 102, 504, 222), "window_fill.png", {.tag = 2});
    // The dock's own bar starts 67 down, at 263 + 67 = 330 in the body, exactly where the window
    // frame ends, so the bar hangs below the frame while the buttons reach up into it.
    UIView* dock = Container(CGRectMake(100, 263, 381, 127), 200);
    QV_OUTLET(controller, m_pButtonDock, dock);
    // The indicator overlaps the text view from 341 to 516 and is added after it. With interaction
    // off, touches in that area can still reach the text and scroll it.
    ScrollIndicator* indicator = NewView<ScrollIndicator>(CGRectMake(341, 120, 500, 144), {.interaction = 0});
    QV_OUTLET(controller, m_pScrollIndicator, indicator);
    indicator->doInit();
    RotatedImage270C* shadowCornerTopRight =
        NewImage<RotatedImage270C>(CGRectMake(552, 90, 30, 30), "window_shadow_corner.png", {.tag = 11});
    vUITextView* textView = NewView<vUITextView>(CGRectMake(66, 120, 450, 144), {.tag = 101});
    textView->m_showsHorizontalScrollIndicator = 0;
    QV_OUTLET(controller, m_pTextView, textView);
    UIView* sheenStrip = Container(CGRectMake(36, 67, 508, 34), 200);
    UIImageView* shadowCornerBottomRight =
        NewImage<UIImageView>(CGRectMake(552, 330, 30, 30), "window_shadow_corner.png", {.tag = 12});
    UIImageView* cornerBottomLeft =
        NewImage<UIImageView>(CGRectMake(30, 298, 32, 32), "window_corner_bottom.png", {.tag = 6});
    SetImageQuality(cornerBottomLeft, 1);
    RotatedImage90C* shadowCornerBottomLeft =
        NewImage<RotatedImage90C>(CGRectMake(60, 330, 30, 30), "window_shadow_corner.png", {.tag = 13});
    UIView* okGroup = Container(CGRectMake(126, 0, 127, 127), 220);
    UIView* negativeGroup = Container(CGRectMake(0, 0, 127, 127), 220);
    UIImageView* dockEndLeft = NewImage<UIImageView>(CGRectMake(0, 67, 32, 60), "window_dock_end.png", {.tag = 201});
    // The right end shows the fill piece, not the end piece the left end shows.
    MirroredImageView* dockEndRight =
        NewImage<MirroredImageView>(CGRectMake(349, 67, 32, 60), "window_dock_fill.png", {.tag = 202});
    UIImageView* dockFill = NewImage<UIImageView>(CGRectMake(32, 67, 317, 60), "window_dock_fill.png", {.tag = 203});
    UIView* positiveGroup = Container(CGRectMake(254, 0, 127, 127), 220);
    QuorvaneButton* okButton = GroupButton("icon_play.png");
    QV_OUTLET(controller, m_pOKButton, okButton);
    // The action is given by name as text, so renaming the handler in the controller means
    // changing this string too.
    Wire(okButton, controller, "actionOK", UIControlEventTouchUpInside);
    vUILabel* okLabel = Caption();
    QV_OUTLET(controller, m_pOKLabel, okLabel);
    QuorvaneButton* negativeButton = GroupButton("icon_back.png");
    QV_OUTLET(controller, m_pNegativeButton, negativeButton);
    Wire(negativeButton, controller, "actionNegative", UIControlEventTouchUpInside);
    Configure(root, CGRectMake(0, 0, 768, 1024), {.background = White(1, 0)});
    vUILabel* title = NewLabel<vUILabel>(CGRectMake(62, 69, 458, 32), kLabels, {"Quorvane Sans", 24, 600},
                                         "Quorvane Sans Bold", {.colour = White(1), .shadow = 1}, {.tag = 40});
    QV_OUTLET(controller, m_pTitleLabel, title);
    vUILabel* negativeLabel = Caption();
    QV_OUTLET(controller, m_pNegativeLabel, negativeLabel);
    vUILabel* positiveLabel = Caption();
    QV_OUTLET(controller, m_pPositiveLabel, positiveLabel);
    QuorvaneButton* positiveButton = GroupButton("icon_play.png");
    QV_OUTLET(controller, m_pPositiveButton, positiveButton);
    Wire(positiveButton, controller, "actionPositive", UIControlEventTouchUpInside);
    // The message is a child of the text view, placed at its origin and as wide as it (450), so it
    // moves with the scrolled content.
    vUILabel* message = NewLabel<vUILabel>(CGRectMake(0, 0, 450, 50), kLabels, {"Quorvane Sans", 18.5f, 400},
                                           "Quorvane Sans Medium", {.colour = White(0), .lineBreak = 0}, {.tag = 105});
    QV_OUTLET(controller, m_pMessageLabel, message);
    const CGRect sheenFrame = CGRectMake(0, 0, 74, 34);
    SheenView* sheen = MakeWithFrame<SheenView>(sheenFrame);
    Configure(sheen, sheenFrame, {.alpha = 0.998f, .tag = 201});
    SetImage(sheen, "LogoSheen_000.png");
    QV_OUTLET(controller, m_pSheenView, sheen);

    // The window is a sibling of the backdrop and not its child, so the backdrop's alpha of 0.9
    // does not fade it.
    Add(root, backdrop);
    Add(root, window);
    Add(window, body);
    // Later children cover earlier ones: shadows go in first, then the fill, whose left and bottom
    // margins run under the frame (it starts at 36, the left side ends at 42), then edges and
    // corners, and the contents last.
    Add(body, shadowBottom);
    Add(body, shadowRight);
    Add(body, shadowCornerBottomLeft);
    Add(body, shadowCornerBottomRight);
    Add(body, shadowCornerTopRight);
    Add(body, fill);
    Add(body, sideBottom);
    Add(body, cornerBottomRight);
    Add(body, sideRight);
    Add(body, sideLeft);
    Add(body, cornerBottomLeft);
    Add(body, top);
    Add(body, cornerTopRight);
    Add(body, cornerTopLeft);
    Add(body, textView);
    Add(body, dock);
    Add(body, title);
    // Added after the title, so the sheen is drawn over the letters.
    Add(body, sheenStrip);
    Add(body, spinner);
    Add(body, indicator);
    Add(dock, dockFill);
    Add(dock, dockEndRight);
    Add(dock, dockEndLeft);
    Add(dock, okGroup);
    Add(dock, positiveGroup);
    Add(dock, negativeGroup);
    Add(okGroup, okLabel);
    Add(okGroup, okButton);
    Add(negativeGroup, negativeLabel);
    Add(negativeGroup, negativeButton);
    // Here the caption lies over its button.
    Add(positiveGroup, positiveButton);
    Add(positiveGroup, positiveLabel);
    Add(textView, message);
    Add(sheenStrip, sheen);

    controller->view = root;
    return controller;
}
