// The trade screen in portrait: the grey backdrop behind an 803 x 1100 window that holds the framed body, the
// two side panels (player box, the two card pictures and the cash picture with their check boxes under them,
// a red bar facing the other side's and the list of what the side gives), the title with its sheen, the arrows
// and token names over the red bars, the board in its glow below the panels, the dock of cancel, revert and
// accept under the frame, the dragged item (hidden) and the tip. The board is the 422 x 422 printed board in a
// 492 x 492 container with a margin of 35 for the check boxes and owner markers; its two bottom corner shades
// are the geometry the screen's shading of unowned runs reads.

#include "layouts/deal/DealLayoutKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/SpecialView.h"
#include "screens/TipPopup.h"
#include "screens/deal/Trade.h"
#include "screens/ingame/TradeItems.h"
#include "screens/vUILabel.h"

using namespace Layouts;
using namespace Layouts::Deal;

// Builds the two-sided trade screen as one view tree and fills the controller's outlets and outlet
// arrays on the way. SidePanel and Board return finished subtrees for the main function to add,
// while DockGroup adds its group to the dock itself. Adding runs back to front, so moving an Add
// call can change what covers what. The per-square arrays share the index k of
// Trade::kOwnableSquares: entry k of the deed buttons, warnings, check boxes and owner markers
// belongs to the same square. The buttons wired here share the selector "action", so that name
// alone does not say which one was pressed.
QV_LAYOUT(xibTrade, Trade, UIView)

namespace {

// The name labels start from the toolkit's label values: the layout gives them no frame and no alignment.
const LabelDefaults kNameLabels{.alignment = 0, .lineBreak = 4, .baseline = 1, .shadowOffset = CGSizeMake(0, -1)};

// Forms the name under which an array slot is noted. A negative b leaves out the second index,
// while 0 is a real one: ("m_apCashImage", 1) gives "m_apCashImage[1]" and ("m_apJailCardImage",
// 1, 0) gives "m_apJailCardImage[1][0]".
std::string Indexed(const char* member, int a, int b = -1) {
    std::string name = std::string(member) + "[" + std::to_string(a) + "]";
    if (b >= 0) name += "[" + std::to_string(b) + "]";
    return name;
}

// Makes a button without a picture, used for the check boxes in the panels and around the board.
// It fires when the finger is lifted inside its frame. Without a tag argument it keeps 0, as the
// boxes around the board do.
QuorvaneButton* PlainButton(Trade* controller, const CGRect& frame, int tag = 0) {
    QuorvaneButton* button = NewButton<QuorvaneButton>(frame, {}, {.tag = tag});
    Wire(button, controller, "action", UIControlEventTouchUpInside);
    return button;
}

// Holds what the outlets need from a dock group; the group view itself is left out because
// DockGroup has already put it in the dock.
struct Caption {
    QuorvaneButton* button;
    vUILabel* caption;
};

// Builds one 127 x 127 group at x and adds it to the dock at once, so the order of the calls is
// the order of the groups in the dock.
Caption DockGroup(Trade* controller, UIView* dock, float x, float buttonHeight, const char* image, bool captionFirst) {
    UIView* group = NewView<UIView>(CGRectMake(x, 0, 127, 127), {.mask = 13});
    Caption c{};
    c.caption = NewLabel(CGRectMake(0, 105, 127, 21), {"Quorvane Sans", 16, 400}, "Quorvane Sans Medium",
                         {.colour = White(1, 1)});
    c.button = NewDockButton(CGRectMake(20, 50, 87, buttonHeight), image, 0, controller, "action");
    // The two lines pick opposite views, so both get added whichever way the flag stands. The
    // order shows because the button starts at y 50 and reaches 119 to 124, past the caption's top
    // at 105. The casts give both branches of the conditional one common type, which a button and
    // a label pointer do not have by themselves.
    Add(group, captionFirst ? static_cast<UIView*>(c.caption) : static_cast<UIView*>(c.button));
    Add(group, captionFirst ? static_cast<UIView*>(c.button) : static_cast<UIView*>(c.caption));
    Add(dock, group);
    return c;
}

QuorvaneScrollView* OfferList(const CGRect& frame, int tag) {
    QuorvaneScrollView* list = NewView<QuorvaneScrollView>(
        frame, {.tag = tag, .background = White(1, 1), .mask = 12, .clips = 1, .multipleTouch = 1});
    list->m_bounces = 1;
    list->m_pagingEnabled = 0;
    list->m_showsHorizontalScrollIndicator = 1;
    list->m_showsVerticalScrollIndicator = 1;
    // Runs after the frame and the scroll flags are set, so the set-up works on the final values;
    // set further flags above it.
    list->myInit();
    return list;
}

// One side's panel: the thirteen views, added in the side's order, outlets stored.
UIView* SidePanel(Trade* controller, int s) {
    // The names of the table's columns. The rows below are filled by position, so a field added or
    // moved here has to be added or moved in both rows as well.
    struct Tags {
        int panel, box, capL, capR, fill, money, cardL, cardR, imageL, cash, imageR, holder, list, indicator;
    };
    // Row s holds the tags of side s. They do not rise evenly across a row: the cash picture has
    // 77 and the right card picture 76 on side 0, 60 and 59 on side 1.
    static const Tags tags[2] = {{70, 71, 80, 81, 79, 72, 73, 74, 75, 77, 76, 83, 78, 84},
                                 {50, 51, 52, 53, 54, 55, 56, 57, 58, 60, 59, 63, 61, 64}};
    const Tags& t = tags[s];
    // Side 0 has its bar at the bottom and its list above, side 1 the reverse, so the bars face
    // each other. In window units side 0's bar covers y 246 to 275 (99 + 147 + 29) and side 1's
    // 285 to 314 (283 + 2 + 29).
    const float barY = s == 0 ? 147 : 2, listY = s == 0 ? 2 : 32;
    UIView* panel =
        NewView<UIView>(CGRectMake(133, s == 0 ? 99 : 283, 536, 178), {.tag = t.panel, .background = White(0, 1)});
    UIImageView* box =
        NewImage<UIImageView>(CGRectMake(2, 2, 194, 174), "trading_player_box.png", {.tag = t.box, .mask = 55});
    // The bar is three pieces that meet without a gap: cap from 198 to 230, fill to 502, mirrored
    // cap to 534. A new width has to move the right cap and stretch the fill together.
    UIImageView* capL =
        NewImage<UIImageView>(CGRectMake(198, barY, 32, 29), "tradeoffer_redbar_cap.png", {.tag = t.capL, .mask = 63});
    MirroredImageView* capR = NewImage<MirroredImageView>(CGRectMake(502, barY, 32, 29), "tradeoffer_redbar_cap.png",
                                                          {.tag = t.capR, .mask = 63});
    UIImageView* fill = NewImage<UIImageView>(CGRectMake(230, barY, 272, 29), "tradeoffer_redbar_fill.png",
                                              {.tag = t.fill, .mask = 63});
    // Each check box is centred under its picture: the money box has its middle at 82 + 17 = 99
    // and the cash picture at 75 + 24 = 99; the cards pair up at 38 and 160 in the same way.
    QuorvaneButton* money = PlainButton(controller, CGRectMake(82, 139, 34, 34), t.money);
    QuorvaneButton* cardL = PlainButton(controller, CGRectMake(21, 139, 34, 34), t.cardL);
    QuorvaneButton* cardR = PlainButton(controller, CGRectMake(143, 139, 34, 34), t.cardR);
    UIImageView* imageL = NewImage<UIImageView>(CGRectMake(14, 98, 48, 42), "offer_jailcard.png", {.tag = t.imageL});
    UIImageView* cash = NewImage<UIImageView>(CGRectMake(75, 98, 48, 42), "offer_cash.png", {.tag = t.cash});
    // The cash picture is drawn from one texel to the right, for every view that shows it.
    SetImageOffset(cash, 1, 0);
    UIImageView* imageR = NewImage<UIImageView>(CGRectMake(136, 98, 48, 42), "offer_jailcard.png", {.tag = t.imageR});
    UIView* holder = NewView<UIView>(CGRectMake(23, 2, 150, 92), {.tag = t.holder});
    QuorvaneScrollView* list = OfferList(CGRectMake(198, listY, 336, 144), t.list);
    // Takes the list's y and height, so the indicator stays level with the list on either side.
    const CGRect indicatorFrame = CGRectMake(308, listY, 336, 144);
    ScrollIndicator* indicator = nullptr;
    // The sides differ in when the indicator gets its frame: side 0 is created without one and
    // receives it from Configure, side 1 has it from creation. Both backgrounds have alpha 0, so
    // their different tints are not seen.
    if (s == 0) {
        indicator = Make<ScrollIndicator>();
        Configure(indicator, indicatorFrame,
                  {.tag = t.indicator, .background = Rgba(0.507f, 1, 0.494f, 0), .mask = 12});
    } else {
        indicator = MakeWithFrame<ScrollIndicator>(indicatorFrame);
        Configure(indicator, indicatorFrame,
                  {.tag = t.indicator, .background = Rgba(0.407f, 1, 0.194f, 0), .mask = 12});
    }
    // Side 0's indicator was first set up before it had its frame: its arrows take the final size now.
    indicator->doInit();

    // The second index of the card arrays is 0 for the left and 1 for the right card on both
    // sides, whatever order the views are added in below.
    controller->m_apPlayerBoxView[s] = holder;
    controller->m_apJailCardImage[s][0] = imageL;
    controller->m_apJailCardImage[s][1] = imageR;
    controller->m_apCashImage[s] = cash;
    controller->m_apJailCardButton[s][0] = cardL;
    controller->m_apJailCardButton[s][1] = cardR;
    controller->m_apCashButton[s] = money;
    controller->m_apOfferBox[s] = list;
    controller->m_apOfferBoxIndicator[s] = indicator;
    // The name has to repeat the slot assigned above, because nothing checks one against the
    // other. The string made by Indexed is a temporary that lives until the end of its statement.
    NoteOutlet(holder, Indexed("m_apPlayerBoxView", s).c_str());
    NoteOutlet(imageL, Indexed("m_apJailCardImage", s, 0).c_str());
    NoteOutlet(imageR, Indexed("m_apJailCardImage", s, 1).c_str());
    NoteOutlet(cash, Indexed("m_apCashImage", s).c_str());
    NoteOutlet(cardL, Indexed("m_apJailCardButton", s, 0).c_str());
    NoteOutlet(cardR, Indexed("m_apJailCardButton", s, 1).c_str());
    NoteOutlet(money, Indexed("m_apCashButton", s).c_str());
    NoteOutlet(list, Indexed("m_apOfferBox", s).c_str());
    NoteOutlet(indicator, Indexed("m_apOfferBoxIndicator", s).c_str());

    // The casts are needed because a loop over a braced list takes one element type, and these
    // pointers have different ones.
    for (UIView* v : {static_cast<UIView*>(box), static_cast<UIView*>(capL), static_cast<UIView*>(capR),
                      static_cast<UIView*>(fill), static_cast<UIView*>(money)})
        Add(panel, v);
    // Side 1 adds the right card before the left. The three pictures do not overlap one another,
    // so this changes the order of the subviews, not the look.
    if (s == 0) {
        for (UIView* v : {static_cast<UIView*>(cardL), static_cast<UIView*>(cardR), static_cast<UIView*>(imageL),
                          static_cast<UIView*>(cash), static_cast<UIView*>(imageR)})
            Add(panel, v);
    } else {
        for (UIView* v : {static_cast<UIView*>(cardR), static_cast<UIView*>(cardL), static_cast<UIView*>(imageR),
                          static_cast<UIView*>(cash), static_cast<UIView*>(imageL)})
            Add(panel, v);
    }
    // The indicator goes in after the list so that it is drawn above it.
    Add(panel, holder);
    Add(panel, list);
    Add(panel, indicator);
    return panel;
}

// The per-square elements of the board, by the side of the board the square lies on (j its place, 1 to 9).
CGRect DeedFrame(int side, float j) {
    // Squares run clockwise from the bottom right corner: leftward along side 0, up side 1,
    // rightward along side 2, down side 3. A side is 58 + 9 x 34 + 58 = 422. Square 12 is side 1,
    // j 2, so its y is 364 - 68 = 296 and its frame (0, 296, 58, 34). The formulas hold for j from
    // 1 to 9; j 0 would fall outside the run, in a corner.
    switch (side) {
        case 0:
            return CGRectMake(364 - 34 * j, 364, 34, 58);
        case 1:
            return CGRectMake(0, 364 - 34 * j, 58, 34);
        case 2:
            return CGRectMake(24 + 34 * j, 0, 34, 58);
        default:
            return CGRectMake(364, 24 + 34 * j, 58, 34);
    }
}

CGRect WarningFrame(int side, float j) {
    // A 34 x 34 square in the middle of the deed's 58-unit depth, 12 in from the outer edge ((58 -
    // 34) / 2), or 376 = 364 + 12 on the far sides. Square 12 gives (12, 296, 34, 34).
    switch (side) {
        case 0:
            return CGRectMake(364 - 34 * j, 376, 34, 34);
        case 1:
            return CGRectMake(12, 364 - 34 * j, 34, 34);
        case 2:
            return CGRectMake(24 + 34 * j, 12, 34, 34);
        default:
            return CGRectMake(376, 24 + 34 * j, 34, 34);
    }
}

CGRect MarkerFrame(int side, float j) {
    // These frames are in the outer board's units, so the positions along a side are those of the
    // deeds plus the margin of 35: 399 = 364 + 35 and 59 = 24 + 35. Square 12 gets y 399 - 68 =
    // 331, level with its deed at 296 inside the inner view.
    switch (side) {
        case 0:
            return CGRectMake(399 - 34 * j, 455, 34, 34);
        case 1:
            return CGRectMake(0, 399 - 34 * j, 34, 34);
        case 2:
            return CGRectMake(59 + 34 * j, 2, 34, 34);
        default:
            return CGRectMake(456, 59 + 34 * j, 34, 34);
    }
}

// Makes the thin marker beside a square, also in the outer board's units. It is 30 long in a
// 34-unit place, hence the 2 added to the check box's 399 and 59. The view class turns the picture
// to suit the side, so class and frame shape (30 x 11 or 11 x 30) must change together. No picture
// is set here.
UIImageView* OwnerMarker(int side, float j) {
    switch (side) {
        case 0:
            return NewView<RotatedImage180>(CGRectMake(401 - 34 * j, 458, 30, 11));
        case 1:
            return NewView<RotatedImage270C>(CGRectMake(23, 401 - 34 * j, 11, 30));
        case 2:
            return NewView<UIImageView>(CGRectMake(61 + 34 * j, 23, 30, 11));
        default:
            return NewView<RotatedImage90C>(CGRectMake(458, 61 + 34 * j, 11, 30));
    }
}

// Builds the board in two layers: picture, deed buttons and warnings in the inner view, check
// boxes, markers and corner shades in the container above it. The separate loops keep the kinds
// stacked as groups, with warnings over deeds and markers over check boxes.
UIView* Board(Trade* controller) {
    UIView* board = NewView<UIView>(CGRectMake(155, 460, 492, 492), {.tag = 100, .background = White(0, 0)});
    QV_OUTLET(controller, m_pBoardView, board);
    UIView* inner = NewView<UIView>(CGRectMake(35, 35, 422, 422), {.background = White(0, 0)});
    QV_OUTLET(controller, m_pBoardInnerView, inner);
    // Created without a picture name, so the image has to be supplied later through the outlet.
    UIImageView* picture =
        NewImage<UIImageView>(CGRectMake(0, 0, 422, 422), nullptr, {.tag = -1, .background = White(0, 0)});
    QV_OUTLET(controller, m_pBoardImage, picture);
    Add(inner, picture);

    for (int k = 0; k < Trade::kOwnable; ++k) {
        const int square = Trade::kOwnableSquares[k];
        // The tens digit is the side and the units digit the place on it: square 39 gives side 3
        // and j 9, hence a deed at y 24 + 306 = 330 that ends at 364, where the corner begins.
        const int side = square / 10;
        const float j = float(square % 10);
        // The clear background lets the printed board show through; the button adds just the touch
        // area.
        UIButton* deed = NewButton<UIButton>(DeedFrame(side, j), {}, {.background = White(0, 0)});
        Wire(deed, controller, "action", UIControlEventTouchUpInside);
        controller->m_apDeedButtonList[k] = deed;
        NoteOutlet(deed, Indexed("m_apDeedButtonList", k).c_str());
        Add(inner, deed);
    }
    for (int k = 0; k < Trade::kOwnable; ++k) {
        const int square = Trade::kOwnableSquares[k];
        UIImageView* warning =
            NewImage<UIImageView>(WarningFrame(square / 10, float(square % 10)), "improvements_warning.png");
        controller->m_apWarningImageList[k] = warning;
        NoteOutlet(warning, Indexed("m_apWarningImageList", k).c_str());
        Add(inner, warning);
    }
    Add(board, inner);

    for (int k = 0; k < Trade::kOwnable; ++k) {
        const int square = Trade::kOwnableSquares[k];
        // Added to the container and not to the inner view, because MarkerFrame already counts the
        // margin; inside the inner view the box would sit 35 units too far right and down.
        QuorvaneButton* box = PlainButton(controller, MarkerFrame(square / 10, float(square % 10)));
        controller->m_apPropertyButtonList[k] = box;
        NoteOutlet(box, Indexed("m_apPropertyButtonList", k).c_str());
        Add(board, box);
    }
    for (int k = 0; k < Trade::kOwnable; ++k) {
        const int square = Trade::kOwnableSquares[k];
        UIImageView* marker = OwnerMarker(square / 10, float(square % 10));
        controller->m_apOwnerMarkerList[k] = marker;
        NoteOutlet(marker, Indexed("m_apOwnerMarkerList", k).c_str());
        Add(board, marker);
    }
    // One corner picture, turned by the view class, serves the four corners. The positions are the
    // margin, 35, and 35 + 364 = 399, so the shades cover the 58 x 58 corner squares exactly.
    Add(board, NewImage<RotatedImage90C>(CGRectMake(35, 35, 58, 58), "board_shadeout_corner.png"));
    Add(board, NewImage<RotatedImage180>(CGRectMake(399, 35, 58, 58), "board_shadeout_corner.png"));
    RotatedImage270C* go = NewImage<RotatedImage270C>(CGRectMake(399, 399, 58, 58), "board_shadeout_corner.png");
    QV_OUTLET(controller, m_pGoCornerShade, go);
    Add(board, go);
    UIImageView* jail = NewImage<UIImageView>(CGRectMake(35, 399, 58, 58), "board_shadeout_corner.png");
    QV_OUTLET(controller, m_pJailCornerShade, jail);
    Add(board, jail);
    return board;
}

}  // namespace

Trade* xibTrade_1024x768_init_namespace::xibTrade_init_impl(Trade* controller, UIView* root) {
    const DisplaySides display = ReadDisplay();
    const StoredMembers stored;
    // The root takes its size from the display, short side as width, whereas the window and its
    // contents below keep fixed frames.
    Configure(root, CGRectMake(0, 0, float(display.shortSide), float(display.longSide)), {.mask = 18});

    // Centred on (384, 512), the middle of a 768 x 1024 screen, and far larger than it, so its
    // edges stay out of sight there. The alpha belongs to this view alone; the window is its
    // sibling and is not faded with it.
    UIView* backdrop =
        NewView<UIView>(CGRectMake(-640, -512, 2048, 2048),
                        {.alpha = 0.9f, .tag = 1111, .background = Rgba(0.851f, 0.851f, 0.851f, 1), .mask = 18});
    QV_OUTLET(controller, m_pBackdrop, backdrop);
    CustomHitTestView* window = NewView<CustomHitTestView>(CGRectMake(-18, -45, 803, 1100), {.tag = 1, .mask = 45});
    QV_OUTLET(controller, m_pWindow, window);

    Add(window, NewImage<UIImageView>(CGRectMake(124, 100, 555, 882), "window_fill.png", {.tag = 2, .mask = 18}));
    // The board's glow.
    Add(window, NewImage<UIImageView>(CGRectMake(150, 909, 48, 48), "board_glow_corner.png", {.tag = 5}));
    // The glow pieces form a ring from (150, 455) to (652, 957), 5 units beyond the board on every
    // side. The straight pieces are 406 long and fill the space between the 48-unit corners: 150 +
    // 48 + 406 + 48 = 652.
    Add(window, NewImage<RotatedImage90C>(CGRectMake(150, 455, 48, 48), "board_glow_corner.png", {.tag = 6}));
    Add(window, NewImage<RotatedImage180>(CGRectMake(604, 455, 48, 48), "board_glow_corner.png", {.tag = 7}));
    Add(window, NewImage<RotatedImage270C>(CGRectMake(604, 909, 48, 48), "board_glow_corner.png", {.tag = 8}));
    RotatedImage90C* glowLeft =
        NewImage<RotatedImage90C>(CGRectMake(150, 503, 48, 406), "board_glow_fill.png", {.tag = 9});
    RotatedImage270C* glowRight =
        NewImage<RotatedImage270C>(CGRectMake(604, 503, 48, 406), "board_glow_fill.png", {.tag = 10});
    Add(window, glowLeft);
    Add(window, glowRight);
    Add(window, NewImage<RotatedImage180>(CGRectMake(198, 455, 406, 48), "board_glow_fill.png", {.tag = 4}));
    Add(window, NewImage<UIImageView>(CGRectMake(198, 909, 406, 48), "board_glow_fill.png", {.tag = 3}));
    // The frame's shadow, sides and bottom corners.
    RotatedImage90C* shadowBottom =
        NewImage<RotatedImage90C>(CGRectMake(171, 994, 519, 30), "window_shadow_fill.png", {.tag = 23, .mask = 10});
    Add(window, shadowBottom);
    Add(window,
        NewImage<UIImageView>(CGRectMake(691, 120, 30, 874), "window_shadow_fill.png", {.tag = 22, .mask = 17}));
    Add(window,
        NewImage<RotatedImage90C>(CGRectMake(142, 994, 30, 30), "window_shadow_corner.png", {.tag = 21, .mask = 12}));
    Add(window,
        NewImage<UIImageView>(CGRectMake(691, 994, 30, 30), "window_shadow_corner.png", {.tag = 20, .mask = 9}));
    Add(window,
        NewImage<RotatedImage270C>(CGRectMake(691, 90, 30, 30), "window_shadow_corner.png", {.tag = 19, .mask = 33}));
    // Starts at 981.7 although the fill ends at 982, so the two overlap by 0.3 and leave no gap.
    // Its span from 144 to 659 is the space between the bottom corners.
    RotatedImage270C* bottomEdge =
        NewImage<RotatedImage270C>(CGRectMake(144, 981.7f, 515, 12), "window_fill_side.png", {.tag = 18, .mask = 10});
    Add(window, bottomEdge);
    Add(window, NewImage<MirroredImageView>(CGRectMake(659, 962, 32, 32), "window_corner_bottom_right.png",
                                            {.tag = 17, .mask = 9}));
    Add(window,
        NewImage<MirroredImageView>(CGRectMake(678, 124, 13, 838), "window_fill_side.png", {.tag = 16, .mask = 17}));
    Add(window, NewImage<UIImageView>(CGRectMake(112, 124, 13, 838), "window_fill_side.png", {.tag = 15, .mask = 20}));
    Add(window,
        NewImage<UIImageView>(CGRectMake(112, 962, 32, 32), "window_corner_bottom.png", {.tag = 14, .mask = 12}));
    // The slot numbers follow neither the tags nor the order of adding, so code that uses this
    // array depends on these exact assignments. The loop below notes every slot up to
    // Trade::kDecor, so they must be filled before it runs.
    controller->m_apDecorImage[0] = glowRight;
    controller->m_apDecorImage[1] = bottomEdge;
    controller->m_apDecorImage[2] = glowLeft;
    controller->m_apDecorImage[3] = shadowBottom;
    for (int i = 0; i < Trade::kDecor; ++i)
        NoteOutlet(controller->m_apDecorImage[i], Indexed("m_apDecorImage", i).c_str());

    // The dock: cancel, revert and accept from the left.
    UIView* dock = NewView<UIView>(CGRectMake(150, 927, 502, 127), {.tag = 34, .mask = 45});
    const DockStrip strip = MakeDockStrip(502);
    Add(dock, strip.fill);
    Add(dock, strip.rightEnd);
    Add(dock, strip.leftEnd);
    // The calls run revert, accept, cancel, but the x values 197, 345 and 30 put cancel at the
    // left.
    const Caption revert = DockGroup(controller, dock, 197, 69, "icon_reset.png", true);
    const Caption accept = DockGroup(controller, dock, 345, 74, "icon_play.png", false);
    const Caption cancel = DockGroup(controller, dock, 30, 73, "icon_back.png", false);
    QV_OUTLET(controller, m_pRevertButton, revert.button);
    QV_OUTLET(controller, m_pRevertLabel, revert.caption);
    QV_OUTLET(controller, m_pAcceptButton, accept.button);
    QV_OUTLET(controller, m_pAcceptLabel, accept.caption);
    QV_OUTLET(controller, m_pCancelButton, cancel.button);
    QV_OUTLET(controller, m_pCancelLabel, cancel.caption);
    Add(window, dock);

    Add(window, SidePanel(controller, 0));
    Add(window, SidePanel(controller, 1));
    // Added after the panels because it reaches down to y 121, past side 0's top at 99, and so has
    // to lie over it. It fills 144 to 659 between the two top corners.
    Add(window, NewImage<UIImageView>(CGRectMake(144, 60, 515, 61), "window_fill_top.png", {.tag = 13, .mask = 34}));
    Add(window, NewImage<UIImageView>(CGRectMake(112, 60, 32, 64), "window_corner_top.png", {.tag = 121}));
    Add(window, NewImage<MirroredImageView>(CGRectMake(659, 60, 32, 64), "window_corner_top.png", {.tag = 122}));
    // Arrow 1 lies on side 1's bar (y 285) and arrow 0 on side 0's (y 245, the bar being at 246).
    // The variables are numbered by side, while arrow 1 is added first.
    UIImageView* arrow1 = NewImage<UIImageView>(CGRectMake(457, 285, 30, 30), "arrowMd_D_noshadow.png",
                                                {.tag = 26, .background = White(0, 0)});
    UIImageView* arrow0 = NewImage<UIImageView>(CGRectMake(490, 245, 30, 30), "arrowMd_D_noshadow.png",
                                                {.tag = 25, .background = White(0, 0)});
    controller->m_apArrowImage[0] = arrow0;
    controller->m_apArrowImage[1] = arrow1;
    NoteOutlet(arrow0, "m_apArrowImage[0]");
    NoteOutlet(arrow1, "m_apArrowImage[1]");
    Add(window, arrow1);
    Add(window, arrow0);

    // Wider than the window on purpose of its centring: from -68 to 872 its middle is 402, against
    // 401.5 for the 803-wide window. Text that is still too long shrinks.
    vUILabel* title = NewLabel(CGRectMake(-68, 69, 940, 32), {"Quorvane Sans", 24, 600}, "Quorvane Sans Bold",
                               {.colour = Rgba(1, 1, 1, 1),
                                .shadow = 1,
                                .shadowOffsetSet = true,
                                .shadowOffset = CGSizeMake(1, 1),
                                .shadowColor = Rgba(0, 0, 0, 1)},
                               {.tag = 24, .contentMode = kLabelContentMode, .mask = 34});
    title->setAdjustsFontSizeToFitWidth(1);
    QV_OUTLET(controller, m_pTitleLabel, title);
    Add(window, title);
    for (int s = 0; s < Trade::kSides; ++s) {
        // Uses the toolkit's NewLabel by its full name because this form takes the set of
        // defaults, here kNameLabels. The labels are added after the panels and so lie over the
        // red bars.
        vUILabel* name = Layouts::NewLabel<vUILabel>(CGRectMake(0, 0, 0, 0), kNameLabels, {"Quorvane Sans", 18, 400},
                                                     "Quorvane Sans Bold",
                                                     {.colour = Rgba(1, 1, 1, 1),
                                                      .shadowOffsetSet = true,
                                                      .shadowOffset = CGSizeMake(1, 1),
                                                      .shadowColor = Rgba(0, 0, 0, 1)},
                                                     {.tag = s == 0 ? 82 : 62, .contentMode = kLabelContentMode});
        controller->m_apTokenNameLabel[s] = name;
        NoteOutlet(name, Indexed("m_apTokenNameLabel", s).c_str());
        Add(window, name);
    }

    // Has to follow the glow ring and the panels: the board starts at y 460, just inside side 1's
    // panel, which ends at 461.
    Add(window, Board(controller));
    TradeDraggableProperty* drag = NewView<TradeDraggableProperty>(CGRectMake(238, 467, 326, 120),
                                                                   {.hidden = 1, .tag = 28, .background = White(1, 0)});
    // Its item view was made at the zero size the view had before it was given its frame.
    if (drag->m_pController && drag->m_pController->m_view) {
        CGRect f = drag->m_pController->m_view->frame;
        f.size = CGSizeMake(326, 120);
        drag->m_pController->m_view->frame = f;
    }
    QV_OUTLET(controller, m_pDragView, drag);
    Add(window, drag);
    const SheenStrip sheen = MakeSheenStrip(33, 67, 732);
    Add(window, sheen.strip);
    // Added last, so the tip lies above the board and the dragged item, whose frames it overlaps.
    TipPopup* tip = NewView<TipPopup>(CGRectMake(140, 620, 441, 87), {.tag = 27});
    QV_OUTLET(controller, m_pTipPopup, tip);
    Add(window, tip);

    // The backdrop goes in first; the other way round it would cover the window.
    Add(root, backdrop);
    Add(root, window);
    controller->view = root;
    return controller;
}
