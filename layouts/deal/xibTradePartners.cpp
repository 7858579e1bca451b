// The trade partner choosers. "xibTradePartners": a window (centred from the display's sides) with its fourteen
// frame pieces, the title, the glow round the board, the instruction, the sheen strip, the tip, the dock with back
// and start, the player bar and the board view with its 28 owner markers. "xibTradePartnersL": only the window's
// landscape frame. "xibTradePartnersTT": a full-screen ghost layer holding the tip; the chooser adds its buttons.

#include <cstdio>

#include "layouts/deal/DealLayoutKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/SpecialView.h"
#include "screens/TipPopup.h"
#include "screens/deal/TradePartners.h"
#include "screens/ingame/PlayerBox.h"
#include "screens/vUILabel.h"
#include "uikit/views/GhostView.h"

using namespace Layouts;
using namespace Layouts::Deal;

// The last argument is the class of the root, and it has to agree with the root parameter of the
// matching init function below: UIView twice, then GhostView.
QV_LAYOUT(xibTradePartners, TradePartners, UIView)
QV_LAYOUT(xibTradePartnersL, TradePartners, UIView)
QV_LAYOUT(xibTradePartnersTT, TradePartnersTT, GhostView)

namespace {

// One of the 28 owner markers beside its square, by the side of the board it lies on; entry is its index among
// the marker outlets (board order).
struct PartnersMarker {
    // The tens of the square number give the side of the board, which decides how the marker is
    // turned.
    int square;
    // Runs from 0 to 27 without gaps, while the square numbers skip the squares that have no
    // marker: square 21 has entry 14.
    int entry;
    // Top left corner in the board view's coordinates, not in those of the board image.
    float x, y;
};

// The tests run upwards, so each needs just its upper limit: square 15 fails the first, passes the
// second and gets the left side's 11 x 22 marker. On the left and right the width and height are
// swapped, as the frame describes the marker after its quarter turn.
UIImageView* MakePartnersMarker(const PartnersMarker& m) {
    if (m.square < 10) return NewView<RotatedImage180>(CGRectMake(m.x, m.y, 22, 11));
    if (m.square < 20) return NewView<RotatedImage270C>(CGRectMake(m.x, m.y, 11, 22));
    if (m.square < 30) return NewView<UIImageView>(CGRectMake(m.x, m.y, 22, 11));
    return NewView<RotatedImage90C>(CGRectMake(m.x, m.y, 11, 22));
}

// A caption under a dock button.
vUILabel* PartnersCaption() {
    // Each call makes a new label, since a view can have one parent only. The frame is in the
    // group's coordinates and has the full 127 width of either dock group, so a caption lines up
    // with its group whatever the text.
    return NewLabel(CGRectMake(0, 100, 127, 21), {"Quorvane Sans", 16, 400}, "Quorvane Sans Medium",
                    {.colour = White(1, 1)});
}

}  // namespace

TradePartners* xibTradePartners_1024x768_init_namespace::xibTradePartners_init_impl(TradePartners* controller,
                                                                                    UIView* root) {
    const StoredMembers stored;
    Configure(root, CGRectMake(0, 0, 600, 1024), {.mask = 18});
    const DisplaySides display = ReadDisplay();
    // The position comes from the display and not from the root's design frame of 600 x 1024. With
    // a long side of 1024 the window starts at y (1024 - 768) / 2 = 128.
    UIView* window =
        NewView<UIView>(CGRectMake(float((display.shortSide - 635) / 2), float((display.longSide - 768) / 2), 636, 768),
                        {.tag = 1, .background = White(0, 0), .mask = 45});
    QV_OUTLET(controller, m_pWindow, window);

    // The pieces go in from back to front: the shadow, the sides and bottom corners, the fill,
    // then the top. The body spans x 30 to 605 (32 + 511 + 32) and y 60 to 624 (64 + 468 + 32),
    // and the shadow adds 30 to the right of it and below it.
    Add(window, NewImage<RotatedImage90C>(CGRectMake(90, 624, 515, 30), "window_shadow_fill.png", {.mask = 10}));
    Add(window, NewImage<UIImageView>(CGRectMake(605, 120, 30, 504), "window_shadow_fill.png", {.mask = 17}));
    Add(window, NewImage<RotatedImage90C>(CGRectMake(60, 624, 30, 30), "window_shadow_corner.png", {.mask = 12}));
    Add(window, NewImage<UIImageView>(CGRectMake(605, 624, 30, 30), "window_shadow_corner.png", {.mask = 9}));
    Add(window, NewImage<RotatedImage270C>(CGRectMake(605, 90, 30, 30), "window_shadow_corner.png", {.mask = 33}));
    Add(window, NewImage<RotatedImage270C>(CGRectMake(62, 611, 511, 13), "window_fill_side.png", {.mask = 10}));
    Add(window,
        NewImage<MirroredImageView>(CGRectMake(573, 592, 32, 32), "window_corner_bottom_right.png", {.mask = 9}));
    Add(window, NewImage<MirroredImageView>(CGRectMake(593, 124, 12, 468), "window_fill_side.png", {.mask = 17}));
    Add(window, NewImage<UIImageView>(CGRectMake(30, 124, 13, 468), "window_fill_side.png", {.mask = 20}));
    Add(window, NewImage<UIImageView>(CGRectMake(30, 592, 32, 32), "window_corner_bottom.png", {.mask = 12}));
    // Added after the sides, so it covers the inner part of the left and bottom ones; the top
    // pieces follow it and cover its first rows, y 102 to 121.
    Add(window, NewImage<UIImageView>(CGRectMake(36, 102, 557, 516), "window_fill.png", {.mask = 18}));
    Add(window, NewImage<UIImageView>(CGRectMake(62, 60, 511, 61), "window_fill_top.png", {.mask = 34}));
    Add(window, NewImage<MirroredImageView>(CGRectMake(573, 60, 32, 64), "window_corner_top.png", {.mask = 33}));
    Add(window, NewImage<UIImageView>(CGRectMake(30, 60, 32, 64), "window_corner_top.png", {.mask = 36}));

    vUILabel* title = NewLabel(CGRectMake(62, 69, 511, 32), {"Quorvane Sans", 24, 600}, "Quorvane Sans Bold",
                               {.colour = Rgba(1, 1, 1, 1),
                                .shadow = 1,
                                .shadowOffsetSet = true,
                                .shadowOffset = CGSizeMake(1, 1),
                                .shadowColor = Rgba(0, 0, 0, 1)},
                               {.contentMode = kLabelContentMode, .mask = 34});
    // A title wider than its 511 is drawn in a smaller font instead of being cut short.
    title->setAdjustsFontSizeToFitWidth(1);
    QV_OUTLET(controller, m_pTitleLabel, title);
    Add(window, title);

    // The ring of corners and sides is a square of 78 + 322 + 78 = 478 at (78, 161). Its centre is
    // (317, 400), the same as that of the board image, so the two have to be moved together.
    Add(window, NewImage<UIImageView>(CGRectMake(78, 561, 78, 78), "board_glow_corner.png"));
    Add(window, NewImage<RotatedImage90C>(CGRectMake(78, 161, 78, 78), "board_glow_corner.png"));
    Add(window, NewImage<RotatedImage180>(CGRectMake(478, 161, 78, 78), "board_glow_corner.png"));
    Add(window, NewImage<RotatedImage270C>(CGRectMake(478, 561, 78, 78), "board_glow_corner.png"));
    Add(window, NewImage<RotatedImage90C>(CGRectMake(78, 239, 78, 322), "board_glow_fill.png"));
    Add(window, NewImage<RotatedImage180>(CGRectMake(156, 161, 322, 78), "board_glow_fill.png"));
    Add(window, NewImage<UIImageView>(CGRectMake(156, 561, 322, 78), "board_glow_fill.png"));
    Add(window, NewImage<RotatedImage270C>(CGRectMake(478, 239, 78, 322), "board_glow_fill.png"));

    // Centred on x 317 like the board and the dock: 107 + 420 / 2.
    vUILabel* message = NewLabel(CGRectMake(107, 180, 420, 45), {"Quorvane Sans", 22, 400}, "Quorvane Sans Medium",
                                 {.colour = Rgba(0, 0, 0, 1), .highlightedTextColor = White(1, 1)},
                                 {.contentMode = kLabelContentMode, .mask = 13});
    QV_OUTLET(controller, m_pMessageLabel, message);
    Add(window, message);

    // The strip reaches past the window's right edge (to x 765).
    SheenStrip sheen = MakeSheenStrip(36, 67, 729, 0, 0);
    Add(window, sheen.strip);

    // The bar itself fills only the lower 60 of the dock's 127, from y 67. In the window that is
    // 557 + 67 = 624, exactly where the body ends, so the bar hangs below the frame while the
    // buttons rise over it.
    UIView* dock = NewView<UIView>(CGRectMake(174, 557, 286, 127), {.background = White(0, 0), .mask = 45});
    Add(dock, NewImage<UIImageView>(CGRectMake(32, 67, 222, 60), "window_dock_fill.png", {.mask = 10}));
    Add(dock, NewImage<MirroredImageView>(CGRectMake(254, 67, 32, 60), "window_dock_end.png", {.mask = 9}));
    Add(dock, NewImage<UIImageView>(CGRectMake(0, 67, 32, 60), "window_dock_end.png", {.mask = 12}));
    // The groups are 127 wide at x 0 and 159, which fills the dock's 286 with 32 left between
    // them.
    UIView* backGroup = NewView<UIView>(CGRectMake(0, -10, 127, 110), {.background = White(0, 0), .mask = 13});
    vUILabel* backCaption = PartnersCaption();
    QV_OUTLET(controller, m_pBackLabel, backCaption);
    Add(backGroup, backCaption);
    // Both dock buttons name the same target and action, so the action name doesn't tell back from
    // start; the two button outlets give the controller something to compare with.
    QuorvaneButton* back = NewDockButton(CGRectMake(20, 40, 87, 73), "icon_back.png", 0, controller, "action");
    QV_OUTLET(controller, m_pBackButton, back);
    Add(backGroup, back);
    Add(dock, backGroup);
    // Here the button goes in before the caption, the other way round from the back group, so
    // where they overlap the caption is on top.
    UIView* startGroup = NewView<UIView>(CGRectMake(159, -10, 127, 110), {.background = White(0, 0), .mask = 13});
    QuorvaneButton* start = NewDockButton(CGRectMake(20, 40, 87, 74), "icon_play.png", 0, controller, "action");
    QV_OUTLET(controller, m_pStartButton, start);
    Add(startGroup, start);
    vUILabel* startCaption = PartnersCaption();
    QV_OUTLET(controller, m_pStartLabel, startCaption);
    Add(startGroup, startCaption);
    Add(dock, startGroup);
    Add(window, dock);

    PlayerBar* bar = NewView<PlayerBar>(CGRectMake(42, 102, 550, 92), {.background = White(0, 0), .mask = 34});
    QV_OUTLET(controller, m_pPlayerBar, bar);
    Add(window, bar);

    // The holder ends at x 373 and the right-hand markers start at 374, both beyond this view's
    // width of 324. They show only as long as the view doesn't clip its children.
    UIView* boardView = NewView<UIView>(CGRectMake(113, 196, 324, 492), {.background = White(0, 0), .mask = 13});
    UIView* holder = NewView<UIView>(CGRectMake(35, 35, 338, 338), {.background = White(0, 0)});
    // Gets no picture here; the outlet is what the controller can set one through.
    UIImageView* board = NewView<UIImageView>(CGRectMake(0, 0, 338, 338), {.background = White(0, 0)});
    QV_OUTLET(controller, m_pBoardImage, board);
    Add(holder, board);
    Add(boardView, holder);
    // Bottom and top in board order, left and right in reverse.
    static const PartnersMarker kMarkers[TradePartners::kMarkers] = {
        {1, 0, 302, 374},   {3, 1, 247, 374},   {5, 2, 192, 374},   {6, 3, 164, 374},   {8, 4, 110, 374},
        {9, 5, 83, 374},    {21, 14, 83, 23},   {23, 15, 137, 23},  {24, 16, 164, 23},  {25, 17, 191, 23},
        {26, 18, 218, 23},  {27, 19, 245, 23},  {28, 20, 272, 23},  {29, 21, 299, 23},  {19, 13, 23, 83},
        {18, 12, 23, 111},  {16, 11, 23, 165},  {15, 10, 23, 191},  {14, 9, 23, 217},   {13, 8, 23, 245},
        {12, 7, 23, 271},   {11, 6, 23, 299},   {39, 27, 374, 302}, {37, 26, 374, 247}, {35, 25, 374, 191},
        {34, 24, 374, 165}, {32, 23, 374, 111}, {31, 22, 374, 83}};
    // The marker {21, 14, 83, 23} becomes an upright 22 x 11 image at (83, 23), kept as outlet 14.
    // Every entry from 0 to 27 occurs once in the table, so no outlet stays empty. The markers
    // stand just clear of the board, which spans 35 to 373: those on top end at y 34 and those at
    // the bottom start at 374.
    for (const PartnersMarker& m : kMarkers) {
        UIImageView* marker = MakePartnersMarker(m);
        controller->m_apOwnerMarkers[m.entry] = marker;
        // An array outlet needs its index in the name, for example "m_apOwnerMarkers14". The
        // longest name has 18 characters, so 32 bytes are enough. The buffer is local to one pass
        // of the loop.
        char member[32];
        std::snprintf(member, sizeof member, "m_apOwnerMarkers%d", m.entry);
        NoteOutlet(marker, member);
        Add(boardView, marker);
    }
    Add(window, boardView);
    // The tip over the board it speaks of: added before it, the board hid it.
    TipPopup* tip = NewView<TipPopup>(CGRectMake(264, 312, 276, 87), {.background = White(0, 0)});
    QV_OUTLET(controller, m_pTipPopup, tip);
    Add(window, tip);

    // The window joins the root after all its own children are in place.
    Add(root, window);
    controller->view = root;
    return controller;
}

// Builds no children: only the window and view outlets are written, and the controller's other
// outlets keep what they held.
TradePartners* xibTradePartnersL_1024x768_init_namespace::xibTradePartnersL_init_impl(TradePartners* controller,
                                                                                      UIView* root) {
    const StoredMembers stored;
    Configure(root, CGRectMake(0, 0, 1024, 768), {.mask = 18});
    const DisplaySides display = ReadDisplay();
    // The sides trade places against the upright layout, with the long one now giving x. A short
    // side of 768 puts the window at y (768 - 730) / 2 = 19.
    UIView* window =
        NewView<UIView>(CGRectMake(float((display.longSide - 635) / 2), float((display.shortSide - 730) / 2), 636, 730),
                        {.tag = 1, .background = White(0, 0), .mask = 45});
    QV_OUTLET(controller, m_pWindow, window);
    Add(root, window);
    controller->view = root;
    return controller;
}

TradePartnersTT* xibTradePartnersTT_1024x768_init_namespace::xibTradePartnersTT_init_impl(TradePartnersTT* controller,
                                                                                          GhostView* root) {
    const StoredMembers stored;
    Configure(root, CGRectMake(0, 0, 768, 1024), {.tag = 1, .background = White(0, 0), .mask = 18});
    // The colour has an alpha of 0, so this layer paints nothing; the same goes for the tip's
    // background.
    GhostView* ghost =
        NewView<GhostView>(CGRectMake(0, 0, 768, 1024), {.background = Rgba(0.263f, 1, 0.279f, 0), .mask = 18});
    QV_OUTLET(controller, m_pOverlayView, ghost);
    TipPopup* tip =
        NewView<TipPopup>(CGRectMake(246, 469, 521, 87), {.background = Rgba(0.507f, 1, 0.494f, 0), .mask = 45});
    QV_OUTLET(controller, m_pTipPopup, tip);
    // The tip hangs under the overlay and not under the root, so hiding or moving the overlay
    // takes the tip along.
    Add(ghost, tip);
    Add(root, ghost);
    controller->view = root;
    return controller;
}
