// The lobby's window: the framed window around the host list (a scroll view with its indicator over it and a
// note under it), the title with its sheen, the dock with the return button, and the logo. The dock is drawn
// over the window's body and shadows, with the return button on top of its fill, so that a player sees the way
// back; the title over the top bar. No button is wired (the screen manager links the network screens). The screen
// centres the window itself at every orientation change.

#include "layouts/frontend/FrontEndKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/SpecialView.h"
#include "screens/frontend/Lobby.h"

using namespace Layouts;

QV_LAYOUT(xibLobby, Lobby, UIView)

namespace xibLobby_1024x768_init_namespace {

// The members no behaviour reads, one row per view in creation order (the root first).
const FrontEnd::Stored kStored[] = {
    {.mask = 18, .opaque = 0},              // 0 UIView
    {.mask = 9},                            // 1 MirroredImageView
    {.mask = 33},                           // 2 RotatedImage270C
    {.mask = 34},                           // 3 UIImageView
    {.mask = 37},                           // 4 QuorvaneScrollView
    {.mask = 10},                           // 5 UIImageView
    {.mask = 9},                            // 6 UIImageView
    {.mask = 12},                           // 7 UIImageView
    {.mask = 37},                           // 8 UIImageView
    {.vAlign = 2},                          // 9 QuorvaneButton
    {.mask = 12},                           // 10 RotatedImage90C
    {.mask = 36},                           // 11 vUILabel
    {.mask = 17},                           // 12 UIImageView
    {.mask = 20},                           // 13 UIImageView
    {.mask = 10},                           // 14 RotatedImage90C
    {.mask = 17},                           // 15 MirroredImageView
    {.mask = 13},                           // 16 UIView
    {.mask = 45},                           // 17 UIView
    {.mask = 36},                           // 18 ScrollIndicator
    {.mask = 9},                            // 19 MirroredImageView
    {.mask = 34, .fitWidth = 1},            // 20 vUILabel
    {.mask = 36, .clips = 1, .opaque = 0},  // 21 UIView
    {.mask = 13},                           // 22 UIView
    {.mask = 10},                           // 23 RotatedImage270C
    {.mask = 36},                           // 24 UIImageView
    {.mask = 36, .clips = 1, .opaque = 0},  // 25 SheenView
    {.mask = 12},                           // 26 UIImageView
    {.mask = 18},                           // 27 UIImageView
    {.mask = 33},                           // 28 MirroredImageView
    {.mask = 5, .lines = 0},                // 29 vUILabel
};

}  // namespace xibLobby_1024x768_init_namespace

Lobby* xibLobby_1024x768_init_namespace::xibLobby_init_impl(Lobby* controller, UIView* root) {
    const FrontEnd::StoredRows stored("xibLobby", root, kStored);
    MirroredImageView* dockRight =
        FrontEnd::NewImage<MirroredImageView>(CGRectMake(270, 67, 32, 60), "window_dock_end.png", {.tag = 202});
    RotatedImage270C* shadowTopRight =
        FrontEnd::NewImage<RotatedImage270C>(CGRectMake(620, 90, 30, 30), "window_shadow_corner.png", {.tag = 11});
    UIImageView* top = FrontEnd::NewImage<UIImageView>(CGRectMake(62, 60, 526, 61), "window_fill_top.png", {.tag = 5});
    QuorvaneScrollView* hosts = FrontEnd::NewScroll<QuorvaneScrollView>(CGRectMake(51, 102, 548, 314));
    QV_OUTLET(controller, m_hostScrollView, hosts);
    UIImageView* dockFill =
        FrontEnd::NewImage<UIImageView>(CGRectMake(32, 67, 238, 60), "window_dock_fill.png", {.tag = 203});
    UIImageView* shadowBottomRight =
        FrontEnd::NewImage<UIImageView>(CGRectMake(620, 506, 30, 30), "window_shadow_corner.png", {.tag = 12});
    // The bottom left corner shows the shadow's corner, not the window's.
    UIImageView* bottomLeft =
        FrontEnd::NewImage<UIImageView>(CGRectMake(30, 474, 32, 32), "window_shadow_corner.png", {.tag = 6});
    UIImageView* logo = FrontEnd::NewImage<UIImageView>(CGRectMake(211, 0, 228, 57), nullptr, {.contentMode = 4});
    QV_OUTLET(controller, m_logoImageView, logo);
    QuorvaneButton* returnButton =
        FrontEnd::NewButton<QuorvaneButton>(CGRectMake(0, 20, 87, 68), AllStates("icon_return.png"), {.tag = 222});
    QV_OUTLET(controller, m_returnButton, returnButton);
    RotatedImage90C* shadowBottomLeft =
        FrontEnd::NewImage<RotatedImage90C>(CGRectMake(60, 506, 30, 30), "window_shadow_corner.png", {.tag = 13});
    vUILabel* returnLabel =
        FrontEnd::NewLabel(CGRectMake(0, 100, 127, 21), {"Quorvane Sans", 16, 400}, "Quorvane Sans Medium",
                           {.colour = White(1, 1)}, {.tag = 221, .contentMode = FrontEnd::kLabelContentMode});
    QV_OUTLET(controller, m_returnLabel, returnLabel);
    UIImageView* shadowRight =
        FrontEnd::NewImage<UIImageView>(CGRectMake(620, 120, 30, 386), "window_shadow_fill.png", {.tag = 14});
    UIImageView* left =
        FrontEnd::NewImage<UIImageView>(CGRectMake(30, 124, 13, 350), "window_fill_side.png", {.tag = 7});
    FrontEnd::Configure(root, CGRectMake(0, 0, 768, 1024), {.background = White(1, 0)});
    RotatedImage90C* shadowBottom =
        FrontEnd::NewImage<RotatedImage90C>(CGRectMake(90, 506, 530, 30), "window_shadow_fill.png", {.tag = 15});
    MirroredImageView* right =
        FrontEnd::NewImage<MirroredImageView>(CGRectMake(607, 124, 13, 350), "window_fill_side.png", {.tag = 8});
    UIView* dock = FrontEnd::NewView<UIView>(CGRectMake(174, 439, 302, 127), {.tag = 200, .background = White(0, 0)});
    UIView* window = FrontEnd::NewView<UIView>(CGRectMake(59, 229, 650, 566), {.tag = 1, .background = White(0, 0)});
    QV_OUTLET(controller, m_windowView, window);
    // Exactly over the list; its background is transparent, so only its hint shows. Not set up again for its
    // frame: it keeps the hint its init sized while the frame was still empty.
    ScrollIndicator* indicator =
        FrontEnd::NewView<ScrollIndicator>(CGRectMake(51, 102, 548, 314), {.background = Rgba(0.407f, 1, 0.194f, 0)});
    QV_OUTLET(controller, m_scrollIndicator, indicator);
    MirroredImageView* bottomRight = FrontEnd::NewImage<MirroredImageView>(
        CGRectMake(588, 474, 32, 32), "window_corner_bottom_right.png", {.tag = 9});
    vUILabel* title = FrontEnd::NewTitle(CGRectMake(62, 69, 526, 32), 400, false, 40);
    QV_OUTLET(controller, m_titleLabel, title);
    UIView* sheenStrip =
        FrontEnd::NewView<UIView>(CGRectMake(36, 67, 576, 34), {.tag = 200, .background = White(1, 0)});
    UIView* returnGroup =
        FrontEnd::NewView<UIView>(CGRectMake(87, 0, 127, 127), {.tag = 220, .background = White(0, 0)});
    RotatedImage270C* bottom =
        FrontEnd::NewImage<RotatedImage270C>(CGRectMake(62, 493, 526, 13), "window_fill_side.png", {.tag = 10});
    UIImageView* topLeft =
        FrontEnd::NewImage<UIImageView>(CGRectMake(30, 60, 32, 64), "window_corner_top.png", {.tag = 3});
    SheenView* sheen = FrontEnd::NewSheen(CGRectMake(0, 0, 74, 34), 201);
    UIImageView* dockLeft =
        FrontEnd::NewImage<UIImageView>(CGRectMake(0, 67, 32, 60), "window_dock_end.png", {.tag = 201});
    UIImageView* body =
        FrontEnd::NewImage<UIImageView>(CGRectMake(36, 102, 571, 398), "window_gradient.png", {.tag = 2});
    MirroredImageView* topRight =
        FrontEnd::NewImage<MirroredImageView>(CGRectMake(588, 60, 32, 64), "window_corner_top.png", {.tag = 4});
    vUILabel* info = FrontEnd::NewLabel(CGRectMake(51, 424, 548, 52), {"Quorvane Sans", 16, 400},
                                        "Quorvane Sans Medium", {.lineBreak = 0, .highlightedTextColor = White(1, 1)});
    info->setNumberOfLines(0);
    QV_OUTLET(controller, m_infoLabel, info);

    Add(returnGroup, returnButton);
    Add(returnGroup, returnLabel);
    Add(dock, dockLeft);
    Add(dock, dockRight);
    Add(dock, dockFill);
    Add(dock, returnGroup);
    for (UIView* piece : std::initializer_list<UIView*>{topLeft, topRight, top, bottomLeft, left, right, bottomRight,
                                                        bottom, body, shadowTopRight, shadowBottomRight,
                                                        shadowBottomLeft, shadowRight, shadowBottom, hosts, title})
        Add(window, piece);
    Add(window, dock);
    Add(sheenStrip, sheen);
    Add(window, sheenStrip);
    Add(window, info);
    Add(window, logo);
    Add(window, indicator);
    Add(root, window);

    controller->view = root;
    return controller;
}
