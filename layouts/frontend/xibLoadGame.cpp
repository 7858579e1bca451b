// The load-game window: the framed window (with a second bottom-edge piece under the first), the list of saves
// (a scroll view; the screen adds the entries) with its indicator beside it, the title with its sheen, the logo
// and the dock with the return button. The screen centres the window itself at every orientation change.

#include "layouts/frontend/FrontEndKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/SpecialView.h"
#include "screens/frontend/LoadGame.h"

using namespace Layouts;

// Creates the views of the window one by one, in the order of the rows in kStored, and only then
// assembles them in drawing order: frame and list first, then sheen, logo and indicator, then the
// dock, and the title on top. The dock is a small tree of its own, with the return button and its
// label in a group, so moving the dock or the group moves them together. The controller receives
// outlets to the parts it works with, the return button's action and, at the end, the root as its
// view.
QV_LAYOUT(xibLoadGame, LoadGame, UIView)

namespace xibLoadGame_1024x768_init_namespace {

// The members no behaviour reads, one row per view in creation order (the root first).
const FrontEnd::Stored kStored[] = {
    {.mask = 18, .opaque = 0},              // 0 UIView (root)
    {.mask = 9},                            // 1 MirroredImageView
    {.mask = 33},                           // 2 RotatedImage270C
    {.mask = 34},                           // 3 UIImageView
    {.mask = 36},                           // 4 ScrollIndicator
    {.mask = 12},                           // 5 QuorvaneScrollView
    {.mask = 10},                           // 6 UIImageView
    {.mask = 9},                            // 7 UIImageView
    {.mask = 12},                           // 8 UIImageView
    {.vAlign = 2},                          // 9 QuorvaneButton
    {.mask = 12},                           // 10 RotatedImage90C
    {.mask = 36},                           // 11 vUILabel
    {.mask = 17},                           // 12 UIImageView
    {.mask = 20},                           // 13 UIImageView
    {.mask = 10},                           // 14 RotatedImage90C
    {.mask = 17},                           // 15 MirroredImageView
    {.mask = 10},                           // 16 RotatedImage270C
    {.mask = 45},                           // 17 UIView (dock)
    {.mask = 45},                           // 18 UIView (window)
    {.mask = 36, .clips = 1, .opaque = 0},  // 19 UIView (sheen strip)
    {.mask = 9},                            // 20 MirroredImageView
    {.mask = 34, .fitWidth = 1},            // 21 vUILabel (title)
    {.mask = 36, .clips = 1, .opaque = 0},  // 22 SheenView
    {.mask = 13},                           // 23 UIView (dock group)
    {.mask = 10},                           // 24 RotatedImage270C
    {.mask = 36},                           // 25 UIImageView
    {.mask = 37},                           // 26 UIImageView (logo)
    {.mask = 12},                           // 27 UIImageView
    {.mask = 18},                           // 28 UIImageView
    {.mask = 33},                           // 29 MirroredImageView
};

}  // namespace xibLoadGame_1024x768_init_namespace

// Works on the controller and root supplied by the caller, both of which must exist, and returns
// the controller.
LoadGame* xibLoadGame_1024x768_init_namespace::xibLoadGame_init_impl(LoadGame* controller, UIView* root) {
    // Has to stay ahead of the first creation. The 29 views made below and the root account for
    // the 30 rows; returnButton, for instance, is the ninth view made and has row 9, the one with
    // vAlign set.
    const FrontEnd::StoredRows stored("xibLoadGame", root, kStored);
    MirroredImageView* dockRight =
        FrontEnd::NewImage<MirroredImageView>(CGRectMake(270, 67, 32, 60), "window_dock_end.png", {.tag = 202});
    RotatedImage270C* shadowTopRight =
        FrontEnd::NewImage<RotatedImage270C>(CGRectMake(620, 90, 30, 30), "window_shadow_corner.png", {.tag = 11});
    UIImageView* top = FrontEnd::NewImage<UIImageView>(CGRectMake(62, 60, 526, 61), "window_fill_top.png", {.tag = 5});
    // As large as the list but 340 points further right, so the two overlap from x 391 to 599. It
    // is added after the list, and with interaction off it leaves touches there to the list.
    ScrollIndicator* indicator = FrontEnd::NewView<ScrollIndicator>(CGRectMake(391, 122, 548, 296),
                                                                    {.background = White(0, 0), .interaction = 0});
    // Set up again with its final frame.
    indicator->doInit();
    QV_OUTLET(controller, m_scrollIndicator, indicator);
    // Starts at y 122, just below the top bar, which ends at 121, and ends at 418, above the
    // bottom edge at 434.
    QuorvaneScrollView* slots = FrontEnd::NewScroll<QuorvaneScrollView>(CGRectMake(51, 122, 548, 296));
    QV_OUTLET(controller, m_slotScrollView, slots);
    UIImageView* dockFill =
        FrontEnd::NewImage<UIImageView>(CGRectMake(32, 67, 238, 60), "window_dock_fill.png", {.tag = 203});
    UIImageView* shadowBottomRight =
        FrontEnd::NewImage<UIImageView>(CGRectMake(620, 446, 30, 30), "window_shadow_corner.png", {.tag = 12});
    UIImageView* bottomLeft =
        FrontEnd::NewImage<UIImageView>(CGRectMake(30, 414, 32, 32), "window_corner_bottom.png", {.tag = 6});
    // Placed within returnGroup, not the window. It is centred there: 20 + 87 / 2 = 63.5, half of
    // the group's 127. In the window it lies at x 174 + 87 + 20 = 281 and y 379 + 30 = 409.
    QuorvaneButton* returnButton =
        FrontEnd::NewButton<QuorvaneButton>(CGRectMake(20, 30, 87, 68), AllStates("icon_return.png"), {.tag = 222});
    // The action is called resumeButtonPressed although the outlet is m_returnButton; a rename in
    // the controller has to be repeated in this string.
    Wire(returnButton, controller, "resumeButtonPressed", UIControlEventTouchUpInside);
    QV_OUTLET(controller, m_returnButton, returnButton);
    RotatedImage90C* shadowBottomLeft =
        FrontEnd::NewImage<RotatedImage90C>(CGRectMake(60, 446, 30, 30), "window_shadow_corner.png", {.tag = 13});
    vUILabel* returnLabel =
        FrontEnd::NewLabel(CGRectMake(0, 100, 127, 21), {"Quorvane Sans", 16, 400}, "Quorvane Sans Medium",
                           {.colour = White(1, 1)}, {.tag = 221, .contentMode = FrontEnd::kLabelContentMode});
    QV_OUTLET(controller, m_returnLabel, returnLabel);
    UIImageView* shadowRight =
        FrontEnd::NewImage<UIImageView>(CGRectMake(620, 120, 30, 326), "window_shadow_fill.png", {.tag = 14});
    UIImageView* left =
        FrontEnd::NewImage<UIImageView>(CGRectMake(30, 124, 12, 290), "window_fill_side.png", {.tag = 7});
    FrontEnd::Configure(root, CGRectMake(0, 0, 768, 1024), {.background = White(1, 0)});
    RotatedImage90C* shadowBottom =
        FrontEnd::NewImage<RotatedImage90C>(CGRectMake(90, 446, 530, 30), "window_shadow_fill.png", {.tag = 15});
    MirroredImageView* right =
        FrontEnd::NewImage<MirroredImageView>(CGRectMake(608, 124, 12, 290), "window_fill_side.png", {.tag = 8});
    // Wider than the gap between the corners, which runs from 62 to 588: it spans 58 to 590 and so
    // overlaps both of them.
    RotatedImage270C* bottom =
        FrontEnd::NewImage<RotatedImage270C>(CGRectMake(58, 434, 532, 12), "window_fill_side.png");
    // Centred in the window, (650 - 302) / 2 = 174, and flush with its lower end, 379 + 127 = 506.
    // Tag 200 is also that of sheenStrip, so a search by tag from the window can't tell the two
    // apart.
    UIView* dock = FrontEnd::NewView<UIView>(CGRectMake(174, 379, 302, 127), {.tag = 200, .background = White(0, 0)});
    // Already centred in the 768 x 1024 root: (768 - 650) / 2 = 59 and (1024 - 506) / 2 = 259.
    UIView* window = FrontEnd::NewView<UIView>(CGRectMake(59, 259, 650, 506), {.tag = 1, .background = White(0, 0)});
    QV_OUTLET(controller, m_windowView, window);
    UIView* sheenStrip =
        FrontEnd::NewView<UIView>(CGRectMake(36, 67, 576, 34), {.tag = 200, .background = White(1, 0)});
    MirroredImageView* bottomRight = FrontEnd::NewImage<MirroredImageView>(
        CGRectMake(588, 414, 32, 32), "window_corner_bottom_right.png", {.tag = 9});
    vUILabel* title = FrontEnd::NewTitle(CGRectMake(62, 69, 526, 32), 600, true, 40);
    QV_OUTLET(controller, m_titleLabel, title);
    SheenView* sheen = FrontEnd::NewSheen(CGRectMake(0, 0, 74, 34), 201);
    UIView* returnGroup =
        FrontEnd::NewView<UIView>(CGRectMake(87, 0, 127, 127), {.tag = 220, .background = White(0, 0)});
    // Under the bottom edge, which covers all of it but its top row.
    RotatedImage270C* bottomUnder =
        FrontEnd::NewImage<RotatedImage270C>(CGRectMake(62, 433, 526, 13), "window_shadow_corner.png", {.tag = 10});
    UIImageView* topLeft =
        FrontEnd::NewImage<UIImageView>(CGRectMake(30, 60, 32, 64), "window_corner_top.png", {.tag = 3});
    // Created without an image, so it shows nothing until one is set through m_logoImageView. It
    // ends at y 57, just above the frame, which starts at 60.
    UIImageView* logo = FrontEnd::NewImage<UIImageView>(CGRectMake(207, 0, 228, 57), nullptr, {.contentMode = 4});
    QV_OUTLET(controller, m_logoImageView, logo);
    UIImageView* dockLeft =
        FrontEnd::NewImage<UIImageView>(CGRectMake(0, 67, 32, 60), "window_dock_end.png", {.tag = 201});
    UIImageView* body =
        FrontEnd::NewImage<UIImageView>(CGRectMake(36, 102, 572, 338), "window_gradient.png", {.tag = 2});
    MirroredImageView* topRight =
        FrontEnd::NewImage<MirroredImageView>(CGRectMake(588, 60, 32, 64), "window_corner_top.png", {.tag = 4});

    // The list runs from back to front. body comes before the edges because they overlap it: it
    // starts at x 36, while left reaches from 30 to 42. bottomRight follows bottom and covers its
    // last 2 points, and slots comes last, so that the saves are drawn over the frame. The element
    // type is spelled out because the pieces have different pointer types.
    for (UIView* piece : std::initializer_list<UIView*>{
             bottomUnder, shadowTopRight, shadowBottomRight, shadowBottomLeft, shadowRight, shadowBottom, body, topLeft,
             topRight, top, bottomLeft, left, bottom, right, bottomRight, slots})
        Add(window, piece);
    Add(sheenStrip, sheen);
    Add(window, sheenStrip);
    Add(window, logo);
    Add(window, indicator);
    Add(dock, dockLeft);
    Add(dock, dockRight);
    // The ends and the fill meet without overlapping (0 to 32, 32 to 270, 270 to 302), so their
    // order among themselves doesn't matter.
    Add(dock, dockFill);
    Add(returnGroup, returnButton);
    Add(returnGroup, returnLabel);
    // After the fill, which would otherwise cover the lower part of the button and the label.
    Add(dock, returnGroup);
    // After the list, since the return group starts at y 379 and the list runs on to 418.
    Add(window, dock);
    // After sheenStrip, so here the sheen passes beneath the text, unlike in the language
    // selection window.
    Add(window, title);
    // The window is the root's only child here, so centring it moves everything at once.
    Add(root, window);

    controller->view = root;
    return controller;
}
