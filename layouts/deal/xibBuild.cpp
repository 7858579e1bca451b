// The build screen over the board: the four insight windows first, then the full-screen ghost layer with the
// build panel (the window frame, the bank's 32 houses and 12 hotels, the prices, the total, the title with its
// sheen, the dock of clear and accept), the two scroll arrows and the tip, and last the three property button
// groups (remove and add), so that slot 2's group lies on top of everything. The panel is the only tagged view.
// The stock images overlap their neighbours, so their order of addition decides which edge lies on top. The
// screen places everything but the sizes itself.

#include <string>

#include "layouts/deal/DealLayoutKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/SpecialView.h"
#include "screens/TipPopup.h"
#include "screens/deal/Build.h"
#include "screens/ingame/InsightWindow.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/GhostView.h"
#include "uikit/views/UIImage.h"

using namespace Layouts;
using namespace Layouts::Deal;

// Builds the tree for buying and selling houses and hotels and stores its working views in the
// controller's fields and arrays. A view added later lies over its earlier siblings, so the order
// of the Add calls is part of the layout. Houses and hotels sit in arrays indexed row by row,
// while separate lists give the order in which they are added. The buttons reach the controller by
// selector name, and the root becomes its view once the tree is complete.
QV_LAYOUT(xibBuild, Build, GhostView)

namespace {

vUILabel* BuildCostLabel(const CGRect& frame, const char* text, bool left) {
    return NewLabel(frame, {"Quorvane Sans", 18, 400}, text,
                    {.colour = Rgba(0, 0, 0, 1), .alignment = left ? 0 : kUnset, .highlightedTextColor = White(1, 1)});
}

// An add- or remove-house button: its picture for every state, the action for touch up inside.
QuorvaneButton* HouseButton(Build* controller, const CGRect& frame, const char* image, int horizontalAlignment,
                            const char* selector) {
    QuorvaneButton* button = NewButton<QuorvaneButton>(frame, AllStates(image));
    button->m_contentHorizontalAlignment = horizontalAlignment;
    Wire(button, controller, selector, UIControlEventTouchUpInside);
    return button;
}

vUILabel* BuildCaption() {
    return NewLabel(CGRectMake(0, 100, 127, 21), {"Quorvane Sans", 16, 400}, "Quorvane Sans Medium",
                    {.colour = White(1, 1)});
}

}  // namespace

Build* xibBuild_1024x768_init_namespace::xibBuild_init_impl(Build* controller, GhostView* root) {
    const StoredMembers stored;
    Configure(root, CGRectMake(0, 0, 768, 1024), {.mask = 18});

    for (int i = 0; i < Build::kInsightWindows; ++i) {
        InsightWindow* insight =
            NewView<InsightWindow>(CGRectMake(319, 424, 129, 177), {.background = Rgba(0.507f, 1, 0.494f, 0)});
        controller->m_apInsightWindow[i] = insight;
        // The name is a temporary string that ends with this statement, so the pointer from c_str
        // is valid only during the call.
        NoteOutlet(insight, ("m_apInsightWindow[" + std::to_string(i) + "]").c_str());
        Add(root, insight);
    }

    GhostView* ghost = NewView<GhostView>(CGRectMake(0, 0, 768, 1024),
                                          {.background = Rgba(0.263f, 1, 0.279f, 0), .mask = 18, .opaque = 0});
    QV_OUTLET(controller, m_pBuildView, ghost);

    UIView* panel = NewView<UIView>(CGRectMake(5, 130, 570, 358), {.tag = 1, .mask = 37});
    QV_OUTLET(controller, m_pWindow, panel);
    WindowFrame f = MakeWindowFrame(20, 20, 543, 202);
    // Each row replaces the frame the kit gave its piece, and the order of the rows is the order
    // of adding. The fill runs from 29 to 554 and comes after the sides, so it covers the inner 3
    // units of both (the left ends at 32, the right starts at 551). The corners, the top and the
    // bottom come later and lie over the fill.
    const std::pair<UIView*, CGRect> pieces[] = {
        {f.left, CGRectMake(20, 84, 12, 106)},
        {f.right, CGRectMake(551, 84, 12, 106)},
        {f.shadowTopRight, CGRectMake(563, 50, 30, 30)},
        {f.shadowRight, CGRectMake(563, 80, 30, 142)},
        {f.fill, CGRectMake(29, 62, 525, 160)},
        {f.topLeft, CGRectMake(20, 20, 32, 64)},
        {f.topRight, CGRectMake(531, 20, 32, 64)},
        {f.top, CGRectMake(52, 20, 479, 61)},
        {f.bottomLeft, CGRectMake(20, 190, 32, 32)},
        {f.bottomRight, CGRectMake(531, 190, 32, 32)},
        {f.bottom, CGRectMake(51, 212, 480, 10)},
        {f.shadowBottomLeft, CGRectMake(50, 222, 30, 30)},
        {f.shadowBottom, CGRectMake(80, 222, 483.5f, 30)},
        {f.shadowBottomRight, CGRectMake(563, 222, 30, 30)},
    };
    for (const auto& [piece, frame] : pieces) {
        piece->frame = frame;
        Add(panel, piece);
    }

    for (int i = 0; i < Build::kHouses; ++i) {
        // Two of the stock's houses are a unit lower than the rest.
        const float h = i == 5 || i == 11 ? 24 : 25;
        // Columns are 32 apart and rows 24, eight houses to a row: house 20 is column 4 of row 2,
        // at x 169 and y 144. The row must come from an integer division before the cast, or the
        // houses of a row would step downwards. At 36 wide, neighbours in a row overlap by 4.
        UIImageView* house = NewImage<UIImageView>(CGRectMake(41 + 32 * float(i % 8), 96 + 24 * float(i / 8), 36, h),
                                                   "house.png", {.contentMode = 7});
        house->highlightedImage = UIImage::imageNamed(Kestrin::dString::stringWithCString("house_gray.png"));
        controller->m_apHouseImage[i] = house;
        NoteOutlet(house, ("m_apHouseImage[" + std::to_string(i) + "]").c_str());
    }
    // Holds each index from 0 to 31 once and settles the overlaps: house 4 goes in before 3 and 5,
    // so both cover its edges. The list does not follow kHouses; an index left out would leave
    // that house in the array but never in the panel.
    for (int i : {4,  0,  1,  2,  3,  5,  6,  7,  12, 8,  20, 16, 28, 24, 25, 26,
                  27, 29, 30, 31, 17, 18, 19, 21, 22, 23, 9,  10, 11, 13, 14, 15})
        Add(panel, controller->m_apHouseImage[i]);
    for (int j = 0; j < Build::kHotels; ++j) {
        // Six hotels to a row, 37 apart, and 29 from row to row: hotel 7 is column 1 of row 1, at
        // x 354 and y 148. Neighbours in a row overlap by 3, while the rows keep a gap of 1.
        UIImageView* hotel = NewImage<UIImageView>(CGRectMake(317 + 37 * float(j % 6), 119 + 29 * float(j / 6), 40, 28),
                                                   "hotel.png", {.contentMode = 7});
        hotel->highlightedImage = UIImage::imageNamed(Kestrin::dString::stringWithCString("hotel_gray.png"));
        controller->m_apHotelImage[j] = hotel;
        NoteOutlet(hotel, ("m_apHotelImage[" + std::to_string(j) + "]").c_str());
    }
    for (int j : {0, 5, 2, 3, 4, 1, 6, 11, 8, 9, 10, 7}) Add(panel, controller->m_apHotelImage[j]);

    vUILabel* houseCaption = BuildCostLabel(CGRectMake(109, 74, 90, 22), "Quorvane Sans Medium", true);
    vUILabel* houseCost = BuildCostLabel(CGRectMake(175, 74, 90, 22), "Quorvane Sans Bold", true);
    vUILabel* total = BuildCostLabel(CGRectMake(82, 197, 426, 22), "Quorvane Sans Bold", false);
    // The hotel pair stands at 338 and 398, over the hotel icons (x 317 on): at 638 and 698 it would stand outside
    // the 570-wide window, past its right edge.
    vUILabel* hotelCaption = BuildCostLabel(CGRectMake(338, 74, 90, 22), "Quorvane Sans Medium", true);
    vUILabel* hotelCost = BuildCostLabel(CGRectMake(398, 74, 90, 22), "Quorvane Sans Bold", true);
    vUILabel* title =
        NewLabel(CGRectMake(-48, 29, 654, 32), {"Quorvane Sans", 24, 600}, "Quorvane Sans Bold",
                 {.colour = Rgba(1, 1, 1, 1), .shadow = 1}, {.contentMode = kLabelContentMode, .mask = 34});
    title->setAdjustsFontSizeToFitWidth(1);
    QV_OUTLET(controller, m_pHouseCostCaption, houseCaption);
    QV_OUTLET(controller, m_pHouseCostLabel, houseCost);
    QV_OUTLET(controller, m_pTotalCostLabel, total);
    QV_OUTLET(controller, m_pHotelCostCaption, hotelCaption);
    QV_OUTLET(controller, m_pHotelCostLabel, hotelCost);
    QV_OUTLET(controller, m_pTitleLabel, title);
    for (UIView* label : {houseCaption, houseCost, total, hotelCaption, hotelCost, title}) Add(panel, label);

    SheenStrip sheen = MakeSheenStrip(29, 27, 701, 0, 0);
    Add(panel, sheen.strip);

    UIView* dock = NewView<UIView>(CGRectMake(70, 155, 454, 127), {.mask = 45});
    // The strip takes the dock's own width, and the accept group's x of 327 is that width less its
    // own 127, so a change to 454 has to reach all three places.
    DockStrip strip = MakeDockStrip(454);
    Add(dock, strip.fill);
    Add(dock, strip.rightEnd);
    Add(dock, strip.leftEnd);
    UIView* acceptGroup = NewView<UIView>(CGRectMake(327, 0, 127, 127), {.mask = 13});
    QuorvaneButton* accept =
        NewDockButton(CGRectMake(20, 40, 87, 74), "icon_play.png", 0, controller, "actionMakeChanges");
    vUILabel* acceptCaption = BuildCaption();
    QV_OUTLET(controller, m_pAcceptButton, accept);
    QV_OUTLET(controller, m_pAcceptLabel, acceptCaption);
    // The button ends at 114 and the caption starts at 100, so the order shows: here the caption
    // lies over the button, while in the clear group the button goes in last and lies over the
    // caption.
    Add(acceptGroup, accept);
    Add(acceptGroup, acceptCaption);
    Add(dock, acceptGroup);
    UIView* clearGroup = NewView<UIView>(CGRectMake(0, 0, 127, 127), {.mask = 13});
    vUILabel* clearCaption = BuildCaption();
    QuorvaneButton* clear =
        NewDockButton(CGRectMake(20, 40, 87, 69), "icon_reset.png", 0, controller, "actionClearChanges");
    QV_OUTLET(controller, m_pClearLabel, clearCaption);
    QV_OUTLET(controller, m_pClearButton, clear);
    Add(clearGroup, clearCaption);
    Add(clearGroup, clear);
    Add(dock, clearGroup);
    Add(panel, dock);
    Add(ghost, panel);

    UIImageView* right = NewImage<UIImageView>(CGRectMake(624, 715, 48, 78), "arrow_manageScroll.png", {.mask = 9});
    UIImageView* left = NewImage<UIImageView>(CGRectMake(96, 715, 48, 78), "arrow_manageScroll_L.png", {.mask = 12});
    TipPopup* tip = NewView<TipPopup>(CGRectMake(197, 712, 524, 84), {.mask = 13});
    QV_OUTLET(controller, m_pRightArrow, right);
    QV_OUTLET(controller, m_pLeftArrow, left);
    QV_OUTLET(controller, m_pTipPopup, tip);
    Add(ghost, right);
    Add(ghost, left);
    // The tip runs from 197 to 721 and crosses the right arrow, which stands at 624 to 672; added
    // last, it lies over the arrow.
    Add(ghost, tip);
    Add(root, ghost);

    for (int slot = 0; slot < Build::kSlots; ++slot) {
        // The groups are 88 high and 108 apart, which leaves 20 between them: slots 0, 1 and 2
        // start at 471, 579 and 687.
        UIView* group = NewView<UIView>(CGRectMake(21, 471 + 108 * float(slot), 184, 88));
        QuorvaneButton* add =
            HouseButton(controller, CGRectMake(103, 10, 61, 48), "build_add.png", 1, "actionAddHouse");
        QuorvaneButton* remove =
            HouseButton(controller, CGRectMake(10, 10, 61, 48), "build_remove.png", 2, "actionRemoveHouse");
        // The three arrays share the slot index. The selectors are the same for each slot, so they
        // do not say which group was pressed; the stored pointers can.
        controller->m_apButtonGroup[slot] = group;
        controller->m_apAddHouseButton[slot] = add;
        controller->m_apRemoveHouseButton[slot] = remove;
        const std::string index = "[" + std::to_string(slot) + "]";
        NoteOutlet(group, ("m_apButtonGroup" + index).c_str());
        NoteOutlet(add, ("m_apAddHouseButton" + index).c_str());
        NoteOutlet(remove, ("m_apRemoveHouseButton" + index).c_str());
        Add(group, slot == 1 ? static_cast<UIView*>(remove) : static_cast<UIView*>(add));
        Add(group, slot == 1 ? static_cast<UIView*>(add) : static_cast<UIView*>(remove));
        // This has to follow the ghost layer, which is as large as the root and would otherwise
        // lie over the buttons.
        Add(root, group);
    }

    controller->view = root;
    return controller;
}
