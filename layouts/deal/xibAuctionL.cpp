// The auction screen's landscape records: only the tagged frames count. The window is 808 wide with the dock
// turned into a column at its right side (bid, pass and forfeit stacked, each button 10 higher in its cell); the
// title strip and the top edge keep their portrait frames. The window's x is worked out signed, so a long side
// under 808 gives a window left of the screen's edge rather than one past its other end.

#include "layouts/deal/DealLayoutKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/SpecialView.h"
#include "screens/deal/Auction.h"
#include "screens/vUILabel.h"
#include "uikit/views/GhostView.h"

using namespace Layouts;
using namespace Layouts::Deal;

// Builds the landscape counterpart of the auction view tree, from the window down to the dock's
// buttons. The dock's three cells come from one helper, which writes each button and caption
// straight into the controller's fields; those six fields are noted by name afterwards. The title
// strip and the top piece follow, and the controller gets the root as its view at the very end.
QV_LAYOUT(xibAuctionL, Auction, GhostView)

namespace {

// Builds one dock cell and hands its button and caption back through the two double pointers,
// which the caller points at the controller's fields. captionFirst sets which of the two is added
// first and so lies underneath.
void LandscapeCell(Auction* controller, UIView* dock, const CGRect& frame, int cellTag, float buttonHeight,
                   const char* image, int buttonTag, int captionTag, bool captionFirst, QuorvaneButton** button,
                   vUILabel** caption) {
    UIView* cell = NewView<UIView>(frame, {.tag = cellTag, .background = White(0, 0), .mask = 13});
    *button = NewDockButton(CGRectMake(20, 30, 87, buttonHeight), image, buttonTag, controller, "action");
    *caption = NewLabel(CGRectMake(0, 100, 127, 21), {"Quorvane Sans", 16, 400}, "Quorvane Sans Medium",
                        {.colour = White(1, 1)}, {.tag = captionTag, .contentMode = kLabelContentMode});
    Add(cell, captionFirst ? static_cast<UIView*>(*caption) : static_cast<UIView*>(*button));
    Add(cell, captionFirst ? static_cast<UIView*>(*button) : static_cast<UIView*>(*caption));
    Add(dock, cell);
}

}  // namespace

Auction* xibAuctionL_1024x768_init_namespace::xibAuctionL_init_impl(Auction* controller, GhostView* root) {
    const StoredMembers stored;
    Configure(root, CGRectMake(0, 0, 1024, 600), {.background = White(0, 0), .mask = 18});
    const DisplaySides display = ReadDisplay();
    // A long side of 1024 gives (216 + 168) / 2 = 192, so the window runs from 192 to 1000. At 640
    // x reaches 0, and below that it turns negative.
    const float x = (float(int64_t(display.longSide) - 808) + 168.0f) / 2.0f;
    const float y = float((display.shortSide - 730) / 2);
    UIView* window = NewView<UIView>(CGRectMake(x, y, 808, 731), {.tag = 1, .background = White(0, 0), .mask = 37});
    QV_OUTLET(controller, m_pWindow, window);

    UIView* dock = NewView<UIView>(CGRectMake(610, 50, 127, 502), {.tag = 210, .background = White(0, 0), .mask = 45});
    Add(dock, NewImage<RotatedImage90C>(CGRectMake(0, 99, 80, 371), "window_dock_fill.png", {.tag = 230, .mask = 10}));
    Add(dock, NewImage<RotatedImage270C>(CGRectMake(0, 470, 0, 0), "window_dock_end.png", {.tag = 240, .mask = 9}));
    Add(dock, NewImage<UIImageView>(CGRectMake(0, 67, 0, 0), "window_dock_end.png", {.tag = 250, .mask = 12}));
    // The cells are 127 high but 120 apart, so neighbours overlap by 7: bid spans 80 to 207, pass
    // 200 to 327, forfeit 320 to 447. The x of -20 cancels the button's own 20 and puts it on the
    // dock's left edge.
    LandscapeCell(controller, dock, CGRectMake(-20, 200, 127, 127), 220, 69, "icon_pass.png", 252, 251, true,
                  &controller->m_pPassButton, &controller->m_pPassLabel);
    LandscapeCell(controller, dock, CGRectMake(-20, 80, 127, 127), 221, 69, "icon_bid.png", 253, 254, false,
                  &controller->m_pBidButton, &controller->m_pBidLabel);
    LandscapeCell(controller, dock, CGRectMake(-20, 320, 127, 127), 222, 67, "icon_forfeit.png", 255, 256, false,
                  &controller->m_pForfeitButton, &controller->m_pForfeitLabel);
    // These lines read the fields that the three calls above fill, so they have to stay after
    // them.
    NoteOutlet(controller->m_pPassButton, "m_pPassButton");
    NoteOutlet(controller->m_pPassLabel, "m_pPassLabel");
    NoteOutlet(controller->m_pBidButton, "m_pBidButton");
    NoteOutlet(controller->m_pBidLabel, "m_pBidLabel");
    NoteOutlet(controller->m_pForfeitButton, "m_pForfeitButton");
    NoteOutlet(controller->m_pForfeitLabel, "m_pForfeitLabel");
    Add(window, dock);

    SheenStrip sheen = MakeSheenStrip(36, 67, 736);
    Add(window, sheen.strip);
    UIImageView* top =
        NewImage<UIImageView>(CGRectMake(62, 60, 516, 62), "window_fill_top.png", {.tag = 400, .mask = 34});
    SetImageQuality(top, 1);
    Add(window, top);

    UIView* backdrop = NewView<UIView>(CGRectMake(-512, -640, 2048, 1880),
                                       {.alpha = 0.9f, .background = Rgba(0.851f, 0.851f, 0.851f, 1), .mask = 18});
    QV_OUTLET(controller, m_pBackdrop, backdrop);
    Add(root, window);
    Add(root, backdrop);
    controller->view = root;
    return controller;
}
