// The Bluetooth menu's window: the local-network menu's design with three rows 27 points lower, each caption over
// its button, a return button of 127 x 90 without a picture, and the left end of the bottom shadow drawn with
// the shadow's fill. No button is wired, as in the local-network menu.

#include "layouts/frontend/FrontEndKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/SpecialView.h"
#include "screens/frontend/BluetoothMenu.h"

using namespace Layouts;

// The build makes and configures the views first, in the order of the kStored rows, setting the
// controller's outlets along the way, and then joins them into the tree in drawing order. The two
// orders are independent: a change of overlap belongs in the second part and leaves the table
// alone, while a new view needs a row at its place in the first.
QV_LAYOUT(xibBluetoothMenu, BluetoothMenu, UIView)

namespace xibBluetoothMenu_1024x768_init_namespace {

// The members no behaviour reads, one row per view in creation order (the root first).
const FrontEnd::Stored kStored[] = {
    {.mask = 18},                           // 0 UIView
    {.mask = 36},                           // 1 vUILabel
    {.mask = 9},                            // 2 MirroredImageView
    {.mask = 36},                           // 3 UIImageView
    {.mask = 45},                           // 4 UIView
    {.mask = 17},                           // 5 MirroredImageView
    {.mask = 10},                           // 6 RotatedImage90C
    {.mask = 36},                           // 7 vUILabel
    {.mask = 17},                           // 8 UIImageView
    {.mask = 20},                           // 9 UIImageView
    {},                                     // 10 QuorvaneButton
    {.mask = 12},                           // 11 RotatedImage90C
    {.mask = 9},                            // 12 UIImageView
    {.mask = 12},                           // 13 UIImageView
    {.mask = 36},                           // 14 vUILabel
    {.mask = 33},                           // 15 RotatedImage270C
    {.mask = 34},                           // 16 UIImageView
    {.mask = 33},                           // 17 MirroredImageView
    {.mask = 36},                           // 18 UIImageView
    {.mask = 34, .fitWidth = 1},            // 19 vUILabel
    {.mask = 45},                           // 20 UIView
    {.mask = 36},                           // 21 vUILabel
    {},                                     // 22 QuorvaneButton
    {.vAlign = 2},                          // 23 QuorvaneButton
    {.mask = 13},                           // 24 UIView
    {},                                     // 25 QuorvaneButton
    {.mask = 36, .clips = 1, .opaque = 0},  // 26 UIView
    {.mask = 10},                           // 27 UIImageView
    {.mask = 18},                           // 28 UIImageView
    {.mask = 36, .clips = 1, .opaque = 0},  // 29 SheenView
    {.mask = 9},                            // 30 MirroredImageView
    {.mask = 10},                           // 31 RotatedImage270C
    {.mask = 12},                           // 32 UIImageView
};

}  // namespace xibBluetoothMenu_1024x768_init_namespace

// Frames are in the parent's coordinates. The return button's y of 20 lies in the return group at
// 0, in the dock at 360, in the window at 269, so it is 380 in the window and 649 in the root.
BluetoothMenu* xibBluetoothMenu_1024x768_init_namespace::xibBluetoothMenu_init_impl(BluetoothMenu* controller,
                                                                                    UIView* root) {
    // Has to be a named local that lives until the return, since the makers below take their rows
    // from it. The table has 33 rows, for the root and the 32 views made here. A row carries no
    // class or name, so two makers swapped by mistake keep the count right and trade their values
    // unnoticed.
    const FrontEnd::StoredRows stored("xibBluetoothMenu", root, kStored);
    const Font rowFont{"Quorvane Sans", 22, 400};
    // A caption has the x, width and height of its row's button, so only y varies: 193, 243 and
    // 293 leave 12 points between rows of 38. Each call makes a view and uses up a table row,
    // which is why the three calls stand apart among the other makers.
    const auto caption = [&rowFont](float y) {
        return FrontEnd::NewLabel(CGRectMake(155, y, 272, 38), rowFont, "Quorvane Sans Medium",
                                  {.colour = White(0, 1), .highlightedTextColor = White(1, 1)});
    };

    vUILabel* loadGameLabel = caption(193);
    QV_OUTLET(controller, m_loadGameLabel, loadGameLabel);
    MirroredImageView* bottomRight =
        FrontEnd::NewImage<MirroredImageView>(CGRectMake(520, 395, 32, 32), nullptr, {.tag = 9});
    // Centred in the window: 177 + 228 / 2 = 291, half of 582. The layout names no picture for it.
    UIImageView* logo = FrontEnd::NewImage<UIImageView>(CGRectMake(177, 0, 228, 57), nullptr, {.contentMode = 4});
    QV_OUTLET(controller, m_logoImageView, logo);
    // Centred across the root: (768 - 582) / 2 = 93. Its background is fully transparent, so what
    // shows of the window comes from the pieces added to it below.
    UIView* window = FrontEnd::NewView<UIView>(CGRectMake(93, 269, 582, 487), {.tag = 1, .background = White(0, 0)});
    MirroredImageView* right =
        FrontEnd::NewImage<MirroredImageView>(CGRectMake(539, 124, 13, 271), nullptr, {.tag = 8});
    RotatedImage90C* shadowBottom =
        FrontEnd::NewImage<RotatedImage90C>(CGRectMake(90, 427, 462, 30), nullptr, {.tag = 15});
    vUILabel* hostLabel = caption(243);
    QV_OUTLET(controller, m_hostLabel, hostLabel);
    // The shadow begins where the frame ends: the right side's outer edge is 539 + 13 = 552, this
    // piece's x, and its lower end, 120 + 307 = 427, is the y of the bottom shadows. A change of
    // the window's size has to move all of these together.
    UIImageView* shadowRight =
        FrontEnd::NewImage<UIImageView>(CGRectMake(552, 120, 30, 307), "window_shadow_fill.png", {.tag = 14});
    // The sides fill the gap between the corners: the top corner ends at 60 + 64 = 124 and the
    // bottom one starts at 124 + 271 = 395.
    UIImageView* left =
        FrontEnd::NewImage<UIImageView>(CGRectMake(30, 124, 13, 271), "window_fill_side.png", {.tag = 7});
    QuorvaneButton* loadGameButton =
        FrontEnd::NewButton<QuorvaneButton>(CGRectMake(155, 193, 272, 38), AllStates("button_02.png"));
    QV_OUTLET(controller, m_loadGameButton, loadGameButton);
    RotatedImage90C* shadowBottomLeft =
        FrontEnd::NewImage<RotatedImage90C>(CGRectMake(60, 427, 30, 30), "window_shadow_fill.png", {.tag = 13});
    UIImageView* shadowBottomRight =
        FrontEnd::NewImage<UIImageView>(CGRectMake(552, 427, 30, 30), nullptr, {.tag = 12});
    UIImageView* bottomLeft =
        FrontEnd::NewImage<UIImageView>(CGRectMake(30, 395, 32, 32), "window_corner_bottom.png", {.tag = 6});
    vUILabel* joinLabel = caption(293);
    QV_OUTLET(controller, m_joinLabel, joinLabel);
    RotatedImage270C* shadowTopRight =
        FrontEnd::NewImage<RotatedImage270C>(CGRectMake(552, 90, 30, 30), "window_shadow_corner.png", {.tag = 11});
    UIImageView* top = FrontEnd::NewImage<UIImageView>(CGRectMake(62, 60, 458, 61), "window_fill_top.png", {.tag = 5});
    MirroredImageView* topRight =
        FrontEnd::NewImage<MirroredImageView>(CGRectMake(520, 60, 32, 64), nullptr, {.tag = 4});
    UIImageView* topLeft =
        FrontEnd::NewImage<UIImageView>(CGRectMake(30, 60, 32, 64), "window_corner_top.png", {.tag = 3});
    // NewTitle makes its label through the same row count, so this call uses row 19, and NewSheen
    // below uses row 29.
    vUILabel* title = FrontEnd::NewTitle(CGRectMake(62, 69, 458, 32), 400, false, 40);
    QV_OUTLET(controller, m_titleLabel, title);
    UIView* dock = FrontEnd::NewView<UIView>(CGRectMake(164, 360, 254, 127), {.tag = 200, .background = White(0, 0)});
    // The look given for the tag replaces the whole default argument, which is where the label
    // content mode comes from, so the mode is given again.
    vUILabel* returnLabel =
        FrontEnd::NewLabel(CGRectMake(0, 100, 127, 21), {"Quorvane Sans", 16, 400}, "Quorvane Sans Medium",
                           {.colour = White(1, 1)}, {.tag = 221, .contentMode = FrontEnd::kLabelContentMode});
    QV_OUTLET(controller, m_returnLabel, returnLabel);
    QuorvaneButton* hostButton = FrontEnd::NewButton<QuorvaneButton>(CGRectMake(155, 243, 272, 38), AllStates(""));
    QV_OUTLET(controller, m_hostButton, hostButton);
    // No picture: a touch area above its caption.
    QuorvaneButton* returnButton =
        FrontEnd::NewButton<QuorvaneButton>(CGRectMake(0, 20, 127, 90), AllStates(""), {.tag = 222});
    QV_OUTLET(controller, m_returnButton, returnButton);
    UIView* returnGroup =
        FrontEnd::NewView<UIView>(CGRectMake(63, 0, 127, 127), {.tag = 220, .background = White(0, 0)});
    QuorvaneButton* joinButton = FrontEnd::NewButton<QuorvaneButton>(CGRectMake(155, 293, 272, 38), AllStates(""));
    QV_OUTLET(controller, m_joinButton, joinButton);
    // The strip shares tag 200 with the dock, and the sheen shares 201 with the dock's left end,
    // so a tag alone does not tell these views apart within the window.
    UIView* sheenStrip =
        FrontEnd::NewView<UIView>(CGRectMake(36, 67, 508, 34), {.tag = 200, .background = White(1, 0)});
    UIImageView* dockFill =
        FrontEnd::NewImage<UIImageView>(CGRectMake(32, 67, 190, 60), "window_dock_fill.png", {.tag = 203});
    UIImageView* body =
        FrontEnd::NewImage<UIImageView>(CGRectMake(36, 102, 503, 319), "window_gradient.png", {.tag = 2});
    SheenView* sheen = FrontEnd::NewSheen(CGRectMake(0, 0, 74, 34), 201);
    MirroredImageView* dockRight =
        FrontEnd::NewImage<MirroredImageView>(CGRectMake(222, 67, 32, 60), nullptr, {.tag = 202});
    // The root comes from the caller and reads row 0, so configuring it between two makers does
    // not shift the rows of the views that follow.
    FrontEnd::Configure(root, CGRectMake(0, 0, 768, 1024), {.background = White(0, 0)});
    RotatedImage270C* bottom = FrontEnd::NewImage<RotatedImage270C>(CGRectMake(62, 414, 458, 13), nullptr, {.tag = 10});
    UIImageView* dockLeft =
        FrontEnd::NewImage<UIImageView>(CGRectMake(0, 67, 32, 60), "window_dock_end.png", {.tag = 201});

    // Shadows first, then the body, then the frame over it. The body spans y 102 to 421, so the
    // top piece, which ends at 121, and the bottom piece, which starts at 414, cover its ends;
    // added after them, the body would hide those parts.
    for (UIView* piece :
         std::initializer_list<UIView*>{shadowBottom, shadowRight, shadowBottomLeft, shadowBottomRight, shadowTopRight,
                                        body, bottom, bottomRight, right, left, bottomLeft, top, topRight, topLeft})
        Add(window, piece);
    // The three pieces meet without overlap, at x 32 and 222, so their order among themselves does
    // not matter.
    Add(dock, dockFill);
    Add(dock, dockRight);
    Add(dock, dockLeft);
    // The caption starts at y 100 and the button ends at 20 + 90 = 110. The button is added last,
    // so it is offered the touches in those shared 10 points first.
    Add(returnGroup, returnLabel);
    Add(returnGroup, returnButton);
    Add(dock, returnGroup);
    Add(window, dock);
    // The captions after the buttons, as in the local-network menu: the load-game button's picture is opaque,
    // and drawn over its caption it hid the caption whole. A caption takes no touch, so its button still gets it.
    for (UIView* row : std::initializer_list<UIView*>{title, loadGameButton, hostButton, joinButton, loadGameLabel,
                                                      hostLabel, joinLabel})
        Add(window, row);
    Add(sheenStrip, sheen);
    // Added after the title, so the sheen passes over it: the strip spans y 67 to 101 and the
    // title 69 to 101. The first button starts at 193, clear of the strip.
    Add(window, sheenStrip);
    Add(window, logo);
    Add(root, window);

    controller->view = root;
    return controller;
}
