// The buy-property prompt: the framed window (its pieces tagged 2 to 15) with the title, the deed and the
// message, the sheen strip over the title, and the dock of four cells. The cells are added pass, buy, manage,
// trade but stand pass, manage, trade, buy from the left. The screen centres the window itself.

#include "layouts/deal/DealLayoutKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/SpecialView.h"
#include "screens/deal/Purchase.h"
#include "screens/vUILabel.h"

using namespace Layouts;
using namespace Layouts::Deal;

// Builds the view tree of the buy prompt under the given root and stores the views the controller
// works with in its outlets. Views are added back to front, because a later sibling is drawn over
// an earlier one; this order matters wherever frames overlap. MakePurchaseCell returns a cell that
// is not yet in the tree, so the main function first stores its button and caption, then adds the
// cell to the dock. The dock goes into the window and the window into the root, which becomes the
// controller's view last.
QV_LAYOUT(xibPurchase, Purchase, UIView)

namespace {

// Carries the three pointers of a cell back to the caller, which needs the button and caption for
// outlets and the cell for the dock. They are plain pointers, so letting the struct go out of
// scope frees nothing.
struct PurchaseCell {
    UIView* cell;
    QuorvaneButton* button;
    vUILabel* caption;
};

// A 127 x 127 cell at x of the dock, its button and caption; the caption under the button or over it in the
// drawing order.
PurchaseCell MakePurchaseCell(Purchase* controller, float x, float buttonHeight, const char* image,
                              const char* selector, bool captionFirst) {
    PurchaseCell c{};
    // The tags 220 to 222 are the same in all four cells, so a tag alone does not tell one cell
    // from another; the outlets do.
    c.cell = NewView<UIView>(CGRectMake(x, 0, 127, 127), {.tag = 220, .mask = 13});
    c.button = NewDockButton(CGRectMake(20, 30, 87, buttonHeight), image, 222, controller, selector);
    c.caption = NewLabel(CGRectMake(0, 95, 127, 21), {"Quorvane Sans", 16, 400}, "Quorvane Sans Medium",
                         {.colour = White(1, 1)}, {.tag = 221, .contentMode = kLabelContentMode});
    // The order is visible because the frames overlap: the caption starts at y 95, while a button
    // of height 74 ends at 104 and one of height 69 at 99.
    if (captionFirst) {
        Add(c.cell, c.caption);
        Add(c.cell, c.button);
    } else {
        Add(c.cell, c.button);
        Add(c.cell, c.caption);
    }
    return c;
}

}  // namespace

Purchase* xibPurchase_1024x768_init_namespace::xibPurchase_init_impl(Purchase* controller, UIView* root) {
    const StoredMembers stored;
    Configure(root, CGRectMake(0, 0, 768, 1024), {.mask = 18});

    // Leaves 78 units on the left and right of the 768-wide root (78 + 612 + 78).
    UIView* window = NewView<UIView>(CGRectMake(78, 187, 612, 715), {.tag = 1, .mask = 45});
    QV_OUTLET(controller, m_pWindow, window);

    WindowFrame f = MakeWindowFrame(30, 60, 552, 530);
    // Replaces the frame the kit gave the top piece. It now runs from x 62 to 550, 62 units in
    // from both window sides, the same span as the title below.
    f.top->frame = CGRectMake(62, 60, 488, 62);
    SetImageQuality(f.top, 1);
    // List order is drawing order: shadows first, then the sides and the fill, with the top
    // corners above them. The tags are bound to the piece, not to its place in the list, which is
    // why the fill carries 2 between 8 and 7.
    const std::pair<UIView*, int> pieces[] = {{f.shadowBottom, 15},
                                              {f.shadowRight, 14},
                                              {f.shadowBottomLeft, 13},
                                              {f.shadowBottomRight, 12},
                                              {f.shadowTopRight, 11},
                                              {f.bottom, 10},
                                              {f.bottomRight, 9},
                                              {f.right, 8},
                                              {f.fill, 2},
                                              {f.left, 7},
                                              {f.bottomLeft, 6},
                                              {f.top, 5},
                                              {f.topRight, 4},
                                              {f.topLeft, 3}};
    for (const auto& [piece, tag] : pieces) {
        piece->setTag(tag);
        Add(window, piece);
    }

    vUILabel* title = NewLabel(CGRectMake(62, 69, 488, 32), {"Quorvane Sans", 24, 600}, "Quorvane Sans Bold",
                               {.colour = Rgba(1, 1, 1, 1),
                                .shadow = 1,
                                .shadowOffsetSet = true,
                                .shadowOffset = CGSizeMake(1, 1),
                                .shadowColor = Rgba(0, 0, 0, 1)},
                               {.tag = 40, .contentMode = kLabelContentMode, .mask = 34});
    // Lets a long title shrink to the 488 units of its label instead of being cut off.
    title->setAdjustsFontSizeToFitWidth(1);
    QV_OUTLET(controller, m_pTitleLabel, title);
    Add(window, title);

    // Centred in the window (186 + 240 + 186 = 612). It ends at y 550, so the dock added later,
    // from y 523, covers its last 27 units, but the dock's buttons start just below it at 553.
    RoundedImageView* deed = NewView<RoundedImageView>(CGRectMake(186, 177, 240, 373));
    QV_OUTLET(controller, m_pDeedImage, deed);
    Add(window, deed);

    // The line break mode 0 and the final 0 let the text wrap over several lines within the 49
    // units, ending 8 above the deed.
    vUILabel* message = NewLabel(CGRectMake(90, 120, 433, 49), {"Quorvane Sans", 18, 400}, "Quorvane Sans Medium",
                                 {.colour = Rgba(0, 0, 0, 1), .lineBreak = 0, .highlightedTextColor = White(1, 1)},
                                 {.contentMode = kLabelContentMode}, 0);
    QV_OUTLET(controller, m_pPriceLabel, message);
    Add(window, message);

    SheenStrip sheen = MakeSheenStrip(36, 67, 538);
    Add(window, sheen.strip);

    // The width is exactly four cells of 127, and 52 units stay free on both sides of the 612-wide
    // window. The strip below is made for the same 508, so change the two together.
    UIView* dock = NewView<UIView>(CGRectMake(52, 523, 508, 127), {.tag = 200, .mask = 45});
    DockStrip strip = MakeDockStrip(508);
    strip.fill->setTag(203);
    strip.rightEnd->setTag(202);
    strip.leftEnd->setTag(201);
    Add(dock, strip.fill);
    Add(dock, strip.rightEnd);
    Add(dock, strip.leftEnd);

    // The x values are multiples of the cell width 127: the cell at 254 ends at 381, where the
    // next begins, and that one ends at 508, the dock's edge. The action is passed as text, so the
    // compiler does not tie it to a method of the controller.
    const PurchaseCell pass = MakePurchaseCell(controller, 0, 74, "icon_back.png", "actionPass", true);
    const PurchaseCell buy = MakePurchaseCell(controller, 381, 74, "icon_play.png", "actionPurchase", false);
    const PurchaseCell manage = MakePurchaseCell(controller, 127, 69, "icon_manage.png", "actionManage", false);
    const PurchaseCell trade = MakePurchaseCell(controller, 254, 69, "icon_trade.png", "actionTrade", true);
    QV_OUTLET(controller, m_pPassButton, pass.button);
    QV_OUTLET(controller, m_pPassLabel, pass.caption);
    QV_OUTLET(controller, m_pPurchaseButton, buy.button);
    QV_OUTLET(controller, m_pPurchaseLabel, buy.caption);
    QV_OUTLET(controller, m_pManageButton, manage.button);
    QV_OUTLET(controller, m_pManageLabel, manage.caption);
    QV_OUTLET(controller, m_pTradeButton, trade.button);
    QV_OUTLET(controller, m_pTradeLabel, trade.caption);
    for (const PurchaseCell* c : {&pass, &buy, &manage, &trade}) Add(dock, c->cell);
    Add(window, dock);

    Add(root, window);
    controller->view = root;
    return controller;
}
