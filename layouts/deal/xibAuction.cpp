// The auction screen in portrait: the grey backdrop and two turning light-beam discs behind the window, which
// holds the title with its sheen, thirteen frame pieces (no fill: the four panel backgrounds and the board fill
// it), the player tray, the board with its 28 owner markers, the deed, the arrow and the price, the highest-bid
// group with its flare, and the dock of the bid, pass and forfeit cells. The window is centred from the
// display's sides; the arrow's designed frame is the board geometry the screen reads.

#include <cstdio>

#include "layouts/deal/DealLayoutKit.h"
#include "screens/FlareControl.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/SpecialView.h"
#include "screens/deal/Auction.h"
#include "screens/ingame/PlayerBox.h"
#include "screens/vUILabel.h"
#include "screens/vUITextView.h"
#include "uikit/views/GhostView.h"

using namespace Layouts;
using namespace Layouts::Deal;

// Declares the builder defined below and registers its entry while static objects are constructed.
// The name given here is also the one CheckedEntry logs and passes to ApplyFrameMoves, so renaming
// the layout affects its frame moves too.
QV_LAYOUT(xibAuction, Auction, GhostView)

namespace {

// A light-beam disc at the frame: its clockwise picture under its counter-clockwise one, both turning.
LightBeams* AuctionBeams(const CGRect& frame, int mask) {
    LightBeams* beams = MakeWithFrame<LightBeams>(frame);
    Configure(beams, frame, {.background = White(1, 0), .interaction = 0, .mask = mask});
    UIImageView* clockwise =
        NewImage<UIImageView>(CGRectMake(0, 0, 1200, 1200), "LightBeams02_000.png", {.alpha = 0.998f, .mask = 18});
    UIImageView* counter =
        NewImage<UIImageView>(CGRectMake(0, 0, 1200, 1200), "LightBeams01_000.png", {.alpha = 0.998f, .mask = 18});
    clockwise->startRotatingCW();
    counter->startRotatingCCW();
    // Each picture needs a second reference: Add below hands the one from its making to beams as
    // the parent, and the member holds this one. The first beam is the counter-clockwise picture,
    // although it is added last.
    beams->m_firstBeam = counter->retain();
    beams->m_secondBeam = clockwise->retain();
    Add(beams, clockwise);
    Add(beams, counter);
    return beams;
}

// Only the cell is added to the dock; the button and caption are kept here so that the builder can
// store them into outlets.
struct AuctionCell {
    UIView* cell;
    QuorvaneButton* button;
    vUILabel* caption;
};

// The button is centred across the 127 wide cell (20 + 87 + 20). With buttonY 40 and height 69 it
// reaches down to 109, while the caption starts at 100, so the two overlap by 9 and captionFirst
// decides which lies on top: true puts the button over the caption. All cells send the same
// selector, so the selector alone doesn't tell them apart.
AuctionCell MakeAuctionCell(Auction* controller, const CGRect& frame, int cellTag, float buttonY, float buttonHeight,
                            const char* image, int buttonTag, int captionTag, bool captionFirst) {
    AuctionCell c{};
    c.cell = NewView<UIView>(frame, {.tag = cellTag, .background = White(0, 0), .mask = 13});
    c.button = NewDockButton(CGRectMake(20, buttonY, 87, buttonHeight), image, buttonTag, controller, "action");
    c.caption = NewLabel(CGRectMake(0, 100, 127, 21), {"Quorvane Sans", 16, 400}, "Quorvane Sans Medium",
                         {.colour = White(1, 1)}, {.tag = captionTag, .contentMode = kLabelContentMode});
    if (captionFirst) {
        Add(c.cell, c.caption);
        Add(c.cell, c.button);
    } else {
        Add(c.cell, c.button);
        Add(c.cell, c.caption);
    }
    return c;
}

// The marker of a square: its class and frame by the side of the board it lies on.
UIImageView* MakeMarker(int square) {
    struct Place {
        int square;
        float x, y, w, h;
    };
    // Positions are in the board's own coordinates and run clockwise from the lower right: 1 to 9
    // leftwards along the bottom, 11 to 19 up the left side, 21 to 29 rightwards along the top, 31
    // to 39 down the right side. Numbers without a row, such as 10, have no marker.
    static const Place places[] = {
        {1, 279, 353, 25, 12},  {3, 227, 353, 25, 12},  {5, 170, 353, 25, 12},  {6, 141, 353, 25, 12},
        {8, 87, 353, 25, 12},   {9, 59, 353, 25, 12},   {11, 0, 280, 12, 25},   {12, 0, 250, 12, 25},
        {13, 0, 224, 11, 25},   {14, 0, 196, 11, 25},   {15, 0, 170, 12, 25},   {16, 0, 141, 11, 25},
        {18, 0, 87, 11, 25},    {19, 0, 60, 12, 25},    {21, 59, 0, 25, 12},    {23, 113, 0, 25, 12},
        {24, 141, 0, 25, 12},   {25, 170, 0, 25, 12},   {26, 197, 0, 25, 12},   {27, 225, 0, 25, 12},
        {28, 253, 0, 25, 12},   {29, 280, 0, 25, 12},   {31, 353, 60, 12, 25},  {32, 353, 87, 12, 25},
        {34, 353, 141, 12, 25}, {35, 353, 170, 12, 25}, {37, 353, 224, 12, 25}, {39, 353, 280, 12, 25}};
    for (const Place& p : places) {
        if (p.square != square) continue;
        const CGRect frame = CGRectMake(p.x, p.y, p.w, p.h);
        const Look clear{.background = White(0, 0)};
        // The tests rely on running in ascending order: 15 fails the first, passes the second and
        // becomes a RotatedImage270C.
        if (square < 10) return NewView<FlippedImageView>(frame, clear);
        if (square < 20) return NewView<RotatedImage270C>(frame, clear);
        if (square < 30) return NewView<UIImageView>(frame, clear);
        return NewView<RotatedImage90C>(frame, clear);
    }
    // Reached for a square without a row. The builder adds each result unchecked, so its list may
    // name only squares found in the table.
    return nullptr;
}

// A text view of the auction with its label inside.
vUITextView* AuctionTextView(const CGRect& frame) {
    // The label is not made here: the caller makes it in this view's coordinates and adds it.
    vUITextView* view = NewView<vUITextView>(
        frame, {.background = White(0, 0), .mask = 12, .clips = 1, .opaque = 1, .multipleTouch = 1});
    view->m_showsHorizontalScrollIndicator = 1;
    view->m_showsVerticalScrollIndicator = 1;
    view->m_bounces = 1;
    view->m_pagingEnabled = 0;
    return view;
}

}  // namespace

// Builds each group, storing outlets as it goes, and adds the finished groups to the root last.
// The order of the Add calls is the stacking order, later views lying over earlier ones, so moving
// an Add can hide a view.
Auction* xibAuction_1024x768_init_namespace::xibAuction_init_impl(Auction* controller, GhostView* root) {
    // Comes before the first Configure so that the root gets the stored members too. It has to be
    // a named object: a temporary would end on this line and switch them off again.
    const StoredMembers stored;
    Configure(root, CGRectMake(0, 0, 600, 1024), {.background = White(0, 0), .mask = 18});
    const DisplaySides display = ReadDisplay();

    // Spans x from -640 to 1408 and y from -512 to 1536, well past the root's 600 by 1024 on every
    // side.
    UIView* backdrop = NewView<UIView>(CGRectMake(-640, -512, 2048, 2048),
                                       {.alpha = 0.9f, .background = Rgba(0.851f, 0.851f, 0.851f, 1), .mask = 18});
    QV_OUTLET(controller, m_pBackdrop, backdrop);
    LightBeams* lower = AuctionBeams(CGRectMake(203, 459, 1200, 1200), 9);
    LightBeams* upper = AuctionBeams(CGRectMake(-635, -635, 1200, 1200), kUnset);
    UIView* window =
        NewView<UIView>(CGRectMake(float((display.shortSide - 640) / 2), float((display.longSide - 730) / 2), 640, 731),
                        {.tag = 1, .background = White(0, 0), .mask = 37});
    QV_OUTLET(controller, m_pWindow, window);

    SheenStrip sheen = MakeSheenStrip(36, 67, 736);
    Add(window, sheen.strip);

    // Adds at once, so the calls below stack in the order written. Their frames follow
    // MakeWindowFrame for (30, 60, 580, 527), except that the sides are 13 wide instead of 12 and
    // the top is 62 high instead of 61; the helper would change those and bring a fill.
    const auto piece = [&](UIImageView* view) { Add(window, view); };
    piece(NewImage<RotatedImage90C>(CGRectMake(90, 587, 520, 30), "window_shadow_fill.png", {.mask = 10}));
    piece(NewImage<UIImageView>(CGRectMake(610, 120, 30, 467), "window_shadow_fill.png", {.mask = 17}));
    piece(NewImage<RotatedImage90C>(CGRectMake(60, 587, 30, 30), "window_shadow_corner.png", {.mask = 12}));
    piece(NewImage<UIImageView>(CGRectMake(610, 587, 30, 30), "window_shadow_corner.png", {.mask = 9}));
    piece(NewImage<RotatedImage270C>(CGRectMake(610, 90, 30, 30), "window_shadow_corner.png", {.mask = 33}));
    piece(NewImage<RotatedImage270C>(CGRectMake(62, 575, 518, 12), "window_fill_side.png", {.mask = 10}));
    piece(NewImage<MirroredImageView>(CGRectMake(578, 555, 32, 32), "window_corner_bottom_right.png", {.mask = 9}));
    piece(NewImage<MirroredImageView>(CGRectMake(597, 124, 13, 431), "window_fill_side.png", {.mask = 17}));
    piece(NewImage<UIImageView>(CGRectMake(30, 124, 13, 431), "window_fill_side.png", {.mask = 20}));
    piece(NewImage<UIImageView>(CGRectMake(30, 555, 32, 32), "window_corner_bottom.png", {.mask = 12}));
    UIImageView* top =
        NewImage<UIImageView>(CGRectMake(62, 60, 516, 62), "window_fill_top.png", {.tag = 400, .mask = 34});
    // Has to follow NewImage, which sets the picture this works on.
    SetImageQuality(top, 1);
    piece(top);
    piece(NewImage<MirroredImageView>(CGRectMake(578, 60, 32, 64), "window_corner_top.png", {.mask = 33}));
    piece(NewImage<UIImageView>(CGRectMake(30, 60, 32, 64), "window_corner_top.png", {.mask = 36}));

    // Starts 22 left of the window and ends 22 right of it (-22 + 684 = 662), so centred text sits
    // on the window's middle at 320. The shadow takes the family's offset (0, -1).
    vUILabel* title =
        NewLabel(CGRectMake(-22, 69, 684, 32), {"Quorvane Sans", 24, 600}, "Quorvane Sans Bold",
                 {.colour = Rgba(1, 1, 1, 1), .shadow = 1}, {.contentMode = kLabelContentMode, .mask = 34});
    title->setAdjustsFontSizeToFitWidth(1);
    QV_OUTLET(controller, m_pTitleLabel, title);
    Add(window, title);
    Add(window, NewImage<UIImageView>(CGRectMake(34, 102, 30, 482), "auction_BGL.png", {.mask = 18}));
    Add(window, NewImage<UIImageView>(CGRectMake(64, 102, 422, 106), "auction_BGU.png"));
    Add(window, NewImage<UIImageView>(CGRectMake(402, 102, 204, 482), "auction_BGR.png"));
    Add(window, NewImage<UIImageView>(CGRectMake(64, 541, 338, 43), "auction_BGD.png"));

    PlayerBar* bar = NewView<PlayerBar>(CGRectMake(36, 102, 575, 92), {.background = White(0, 0), .mask = 37});
    QV_OUTLET(controller, m_pPlayerBar, bar);
    Add(window, bar);

    UIView* board = NewView<UIView>(CGRectMake(51, 191, 364, 364), {.background = White(0, 0)});
    // Inset by 13 on every side (13 + 338 + 13 = 364), which leaves a rim for the markers, 12
    // thick at most. No picture is set here.
    UIImageView* boardImage = NewView<UIImageView>(CGRectMake(13, 13, 338, 338), {.background = White(0, 0)});
    QV_OUTLET(controller, m_pBoardImage, boardImage);
    Add(board, boardImage);
    UIImageView* deed = NewView<UIImageView>(CGRectMake(65, 65, 127, 205), {.background = White(0, 0)});
    QV_OUTLET(controller, m_pDeedImage, deed);
    Add(board, deed);
    // This is not the order of the squares, so a marker's place among the board's children doesn't
    // tell its square; the outlets do.
    static const int kAddOrder[Auction::kMarkers] = {21, 23, 24, 26, 27, 29, 19, 18, 16, 14, 13, 11, 12, 25,
                                                     28, 9,  8,  6,  5,  3,  1,  15, 31, 32, 34, 35, 39, 37};
    for (int square : kAddOrder) {
        UIImageView* marker = MakeMarker(square);
        // The slot comes from kMarkerSquares, not from the add order: marker 21 is made first but
        // goes to the k whose entry is 21. A square missing there would be added to the board
        // without an outlet.
        for (int k = 0; k < Auction::kMarkers; ++k)
            if (Auction::kMarkerSquares[k] == square) controller->m_apMarkerOutlet[k] = marker;
        // Noted by hand because QV_OUTLET would note the array expression as the member's name.
        // The longest text, such as m_pMarker39, takes 12 bytes with its zero.
        char member[24];
        std::snprintf(member, sizeof member, "m_pMarker%d", square);
        NoteOutlet(marker, member);
        Add(board, marker);
    }
    UIImageView* arrow = NewView<UIImageView>(CGRectMake(242.2f, 293, 34, 12), {.background = White(0, 0)});
    QV_OUTLET(controller, m_pArrow, arrow);
    Add(board, arrow);
    vUITextView* priceView = AuctionTextView(CGRectMake(184, 146, 114, 128));
    QV_OUTLET(controller, m_pPriceTextView, priceView);
    // Line break 0 replaces the family's 4, and the final 0 lifts the one-line limit, so the price
    // can wrap inside its text view.
    vUILabel* price = NewLabel(CGRectMake(0, 0, 114, 128), {"Quorvane Sans", 17, 400}, "Quorvane Sans Medium",
                               {.colour = Rgba(0, 0, 0, 1), .lineBreak = 0}, {.contentMode = kLabelContentMode}, 0);
    QV_OUTLET(controller, m_pPriceLabel, price);
    Add(priceView, price);
    Add(board, priceView);
    Add(window, board);

    UIImageView* panel = NewView<UIImageView>(CGRectMake(418, 202, 187, 55), {.background = White(0, 0)});
    QV_OUTLET(controller, m_pHighestBidPanel, panel);
    Add(window, panel);
    RoundedImageView* token = NewView<RoundedImageView>(CGRectMake(421, 214, 35, 35), {.mask = 13});
    QV_OUTLET(controller, m_pHighestBidToken, token);
    Add(window, token);
    vUITextView* bidView = AuctionTextView(CGRectMake(440.2f, 202, 120, 59));
    QV_OUTLET(controller, m_pHighestBidTextView, bidView);
    // The text colour has alpha 0, so text drawn with it stays invisible until another colour is
    // set. The label starts at 440.2 + 10 = 450.2 in the window.
    vUILabel* bid = NewLabel(CGRectMake(10, 0, 120, 59), {"Quorvane Sans", 16, 600}, "",
                             {.colour = Rgba(0, 0, 0, 0), .lineBreak = 0, .highlightedTextColor = White(1, 1)},
                             {.contentMode = kLabelContentMode}, 0);
    QV_OUTLET(controller, m_pHighestBidLabel, bid);
    Add(bidView, bid);
    Add(window, bidView);
    // The same rectangle as the highest-bid panel; added after the panel, token and bid text, the
    // flare lies over all three.
    const CGRect flareFrame = CGRectMake(418, 202, 187, 55);
    AuctionBidFlare* flare = MakeWithFrame<AuctionBidFlare>(flareFrame);
    Configure(flare, flareFrame, {.contentMode = 4});
    SetImage(flare, "auctionPanel_029.png");
    QV_OUTLET(controller, m_pBidFlare, flare);
    Add(window, flare);

    // The strip pieces match MakeDockStrip(502) (fill 438, right end at 470) but carry tags, which
    // the helper doesn't set. The forfeit cell, at 375 and 127 wide, ends at the same 502.
    UIView* dock = NewView<UIView>(CGRectMake(69, 520, 586, 127), {.tag = 210, .background = White(0, 0), .mask = 45});
    Add(dock, NewImage<UIImageView>(CGRectMake(32, 67, 438, 60), "window_dock_fill.png", {.tag = 230, .mask = 10}));
    Add(dock, NewImage<MirroredImageView>(CGRectMake(470, 67, 32, 60), "window_dock_end.png", {.tag = 240, .mask = 9}));
    Add(dock, NewImage<UIImageView>(CGRectMake(0, 67, 32, 60), "window_dock_end.png", {.tag = 250, .mask = 12}));
    // The only cell with its caption added first, so here the button lies over the caption.
    const AuctionCell pass =
        MakeAuctionCell(controller, CGRectMake(186, 0, 127, 127), 220, 40, 69, "icon_pass.png", 252, 251, true);
    const AuctionCell bidCell =
        MakeAuctionCell(controller, CGRectMake(0, 0, 127, 127), 221, 40, 69, "icon_bid.png", 253, 254, false);
    const AuctionCell forfeit =
        MakeAuctionCell(controller, CGRectMake(375, 0, 127, 127), 222, 40, 67, "icon_forfeit.png", 255, 256, false);
    QV_OUTLET(controller, m_pPassButton, pass.button);
    QV_OUTLET(controller, m_pPassLabel, pass.caption);
    QV_OUTLET(controller, m_pBidButton, bidCell.button);
    QV_OUTLET(controller, m_pBidLabel, bidCell.caption);
    QV_OUTLET(controller, m_pForfeitButton, forfeit.button);
    QV_OUTLET(controller, m_pForfeitLabel, forfeit.caption);
    Add(dock, pass.cell);
    Add(dock, bidCell.cell);
    Add(dock, forfeit.cell);
    Add(window, dock);

    // From back to front: the backdrop, the two discs, then the window; where the discs overlap,
    // the upper one is in front.
    Add(root, backdrop);
    Add(root, lower);
    Add(root, upper);
    Add(root, window);
    controller->view = root;
    return controller;
}
