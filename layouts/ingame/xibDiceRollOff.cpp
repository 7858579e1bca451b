// The dice roll-off: a framed window with its title, sheen and logo; four player boxes around the board picture,
// one on each side, each facing its own edge of the table (box 1 in the quarter-turned classes, box 2 in the
// half-turned, box 3 in the three-quarter-turned); two dice per player turned as the player's box; the
// first-player text; and the play button in a dock. In every box the wide empty-seat button lies under the two
// half buttons, they under the two pictures and those under the two labels.

#include "layouts/LayoutKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/SpecialView.h"
#include "screens/ingame/DiceRollOff.h"
#include "screens/vUILabel.h"
#include "screens/vUILabelVariants.h"

using namespace Layouts;

QV_LAYOUT(xibDiceRollOff, DiceRollOff, UIView)

namespace xibDiceRollOff_1024x768_init_namespace {
const LabelDefaults kLabels{.alignment = 1, .lineBreak = 4, .baseline = 1};

// The label class carries the turn while font and colour stay the same for the four players. The
// frame is the one seen on the screen: 99 x 21 for an upright label, 21 x 99 for a quarter turn.
template <class Label>
Label* BoxLabel(const CGRect& frame) {
    return NewLabel<Label>(frame, kLabels, {"Quorvane Sans", 14, 400}, "Quorvane Sans Medium", {.colour = White(0)});
}

// A die starts without a picture, so it shows nothing until one is set through its outlet.
template <class Image>
Image* Die(const CGRect& frame) {
    return NewImage<Image>(frame, nullptr);
}

template <class Image>
Image* Picture(const CGRect& frame) {
    return NewImage<Image>(frame, nullptr, {.contentMode = 6});
}

// Either pointer may be null. Without an image the button gets no state pictures, as with the half
// buttons; without a controller it is made but not wired, as with player 1's empty seat. The wired
// buttons share the handler "action" with the play button, so the name alone does not tell which
// one was pressed.
template <class Button>
Button* BoxButton(const CGRect& frame, const char* image, DiceRollOff* controller) {
    Button* button = NewButton<Button>(frame, image ? AllStates(image) : ButtonImages{});
    if (controller) Wire(button, controller, "action", UIControlEventTouchUpInside);
    return button;
}

// The player boxes pass tag 0, so they cannot be told apart by tag. The background is fully
// transparent, and the window's gradient shows through.
UIView* Container(const CGRect& frame, int tag) {
    return NewView<UIView>(frame, {.tag = tag, .background = White(1, 0)});
}
}  // namespace xibDiceRollOff_1024x768_init_namespace

// Frames of boxes, dice and frame pieces are relative to the window, and those of buttons,
// pictures and labels to their box. To find a place in the window, add the box's origin: the
// empty-seat button of player 0 lies at 225 - 11 = 214 and 379 + 46 = 425.
DiceRollOff* xibDiceRollOff_1024x768_init_namespace::xibDiceRollOff_init_impl(DiceRollOff* controller, UIView* root) {
    DiceRollOff* c = controller;
    Configure(root, CGRectMake(0, 0, 768, 1024), {.background = White(1, 0)});
    UIView* window = Container(CGRectMake(37, 172, 629, 680), 1);
    QV_OUTLET(c, m_pWindow, window);
    // This text shares rows 520 to 550 with player 0's dice and is added after them, so it is
    // drawn over them. The dock follows later still, and its play button, from 566 down, covers
    // the lowest part of the text's frame.
    vUILabel* firstPlayer = NewLabel<vUILabel>(CGRectMake(134, 520, 360, 60), kLabels, {"Quorvane Sans", 24, 400},
                                               "Quorvane Sans Medium", {.colour = White(0)});
    QV_OUTLET(c, m_pFirstPlayerLabel, firstPlayer);
    // The dice of player 0 span 240 to 388 with a gap of 8 between them, which puts their middle
    // at 314, the middle of the board (232 + 82). Moving the board means moving the dice of the
    // players around it.
    UIImageView* firstDie0 = Die<UIImageView>(CGRectMake(240, 480, 70, 70));
    QV_OUTLET(c, m_apFirstDieImage[0], firstDie0);
    UIView* box0 = Container(CGRectMake(225, 379, 243, 135), 0);
    UIImageView* secondDie0 = Die<UIImageView>(CGRectMake(318, 480, 70, 70));
    QV_OUTLET(c, m_apSecondDieImage[0], secondDie0);
    vUILabel* title = NewLabel<vUILabel>(
        CGRectMake(30, 84, 569, 32), kLabels, {"Quorvane Sans", 24, 600}, "Quorvane Sans Bold",
        {.colour = White(1), .shadow = 1, .shadowOffsetSet = true, .shadowOffset = CGSizeMake(1, 1)}, {.tag = 56});
    QV_OUTLET(c, m_pTitleLabel, title);
    UIImageView* shadowRight =
        NewImage<UIImageView>(CGRectMake(599, 120, 30, 476), "window_shadow_fill.png", {.tag = 14});
    RotatedImage90C* shadowCornerBottomLeft =
        NewImage<RotatedImage90C>(CGRectMake(60, 596, 30, 30), "window_shadow_corner.png", {.tag = 13});
    UIImageView* shadowCornerBottomRight =
        NewImage<UIImageView>(CGRectMake(599, 596, 30, 30), "window_shadow_corner.png", {.tag = 12});
    UIImageView* top = NewImage<UIImageView>(CGRectMake(62, 75, 505, 61), "window_fill_top.png", {.tag = 5});
    RotatedImage270C* shadowCornerTop =
        NewImage<RotatedImage270C>(CGRectMake(599, 90, 30, 30), "window_shadow_corner.png", {.tag = 11});
    // The logo ends at 57, above the window frame, which begins at 75. It has no picture here; one
    // has to be set through the outlet.
    UIImageView* logo = NewImage<UIImageView>(CGRectMake(200, 0, 228, 57), nullptr, {.contentMode = 4});
    QV_OUTLET(c, m_logoImageView, logo);
    MirroredImageView* cornerTopRight =
        NewImage<MirroredImageView>(CGRectMake(567, 75, 32, 64), "window_corner_top.png", {.tag = 4});
    // The gradient spans 42 to 587 and is added after the sides, the bottom and the bottom
    // corners, so it covers their inner margins. The top piece and the top corners come after it
    // and cover its first rows, from 102 on.
    UIImageView* gradient = NewImage<UIImageView>(CGRectMake(42, 102, 545, 486), "window_gradient.png", {.tag = 2});
    UIImageView* cornerTopLeft = NewImage<UIImageView>(CGRectMake(30, 75, 32, 64), "window_corner_top.png", {.tag = 3});
    RotatedImage270C* bottom =
        NewImage<RotatedImage270C>(CGRectMake(62, 583, 505, 13), "window_fill_side.png", {.tag = 10});
    UIView* dock = Container(CGRectMake(187, 526, 254, 127), 200);
    MirroredImageView* cornerBottomRight =
        NewImage<MirroredImageView>(CGRectMake(567, 564, 32, 32), "window_corner_bottom_right.png", {.tag = 9});
    RotatedImage90C* shadowBottom =
        NewImage<RotatedImage90C>(CGRectMake(89, 596, 509, 30), "window_shadow_fill.png", {.tag = 15});
    // The side starts at 124 although the top corner reaches down to 75 + 64 = 139. The corner is
    // added later and hides these 15 rows. At the lower end the side stops at 564, exactly where
    // the bottom corner begins.
    MirroredImageView* sideRight =
        NewImage<MirroredImageView>(CGRectMake(586, 124, 13, 440), "window_fill_side.png", {.tag = 8});
    UIImageView* sideLeft = NewImage<UIImageView>(CGRectMake(30, 124, 13, 440), "window_fill_side.png", {.tag = 7});
    // Box 0 begins at 379, above the board's lower edge at 417, so box and board overlap. The
    // buttons of player 0 stay clear of the board, as they start at 425.
    UIImageView* board = NewImage<UIImageView>(CGRectMake(232, 253, 164, 164), nullptr);
    QV_OUTLET(c, m_pBoardImage, board);
    UIImageView* cornerBottomLeft =
        NewImage<UIImageView>(CGRectMake(30, 564, 32, 32), "window_corner_bottom.png", {.tag = 6});
    UIView* sheenStrip = Container(CGRectMake(34, 80, 589, 37), 200);

    // Player 0, below the board, upright.
    QuorvaneButton* empty0 = BoxButton<QuorvaneButton>(CGRectMake(-11, 46, 201, 45), "tabletop_blueLg.png", c);
    QV_OUTLET(c, m_apEmptySeatButton[0], empty0);
    vUILabel* typeLabel0 = BoxLabel<vUILabel>(CGRectMake(91, 94, 99, 21));
    QV_OUTLET(c, m_apPlayerTypeLabel[0], typeLabel0);
    QuorvaneButton* token0 = BoxButton<QuorvaneButton>(CGRectMake(-11, 46, 99, 45), nullptr, c);
    QV_OUTLET(c, m_apTokenButton[0], token0);
    // The picture is taller than its button, 19 to 115 against 46 to 91. The label below it, 94 to
    // 115, ends on the same line and therefore lies on the picture's lowest part.
    RoundedImageView* tokenImage0 = Picture<RoundedImageView>(CGRectMake(-11, 19, 99, 96));
    QV_OUTLET(c, m_apTokenImage[0], tokenImage0);
    QuorvaneButton* type0 = BoxButton<QuorvaneButton>(CGRectMake(91, 46, 99, 45), nullptr, c);
    QV_OUTLET(c, m_apPlayerTypeButton[0], type0);
    RoundedImageView* typeImage0 = Picture<RoundedImageView>(CGRectMake(91, 19, 99, 96));
    QV_OUTLET(c, m_apPlayerTypeImage[0], typeImage0);
    vUILabel* nameLabel0 = BoxLabel<vUILabel>(CGRectMake(-11, 94, 99, 21));
    QV_OUTLET(c, m_apTokenNameLabel[0], nameLabel0);

    // Player 1, left of the board, a quarter turn; its empty-seat button has no action.
    RotatedImage90C* firstDie1 = Die<RotatedImage90C>(CGRectMake(70, 261, 70, 70));
    QV_OUTLET(c, m_apFirstDieImage[1], firstDie1);
    UIView* box1 = Container(CGRectMake(138, 214, 135, 243), 0);
    RotatedImage90C* secondDie1 = Die<RotatedImage90C>(CGRectMake(70, 339, 70, 70));
    QV_OUTLET(c, m_apSecondDieImage[1], secondDie1);
    // Width and height are swapped against player 0: 45 x 201 is the area covered after the turn,
    // and the turned class draws the picture to suit it.
    RotatedQuorvaneButton90C* empty1 =
        BoxButton<RotatedQuorvaneButton90C>(CGRectMake(12, 21, 45, 201), "tabletop_yellowLg.png", nullptr);
    QV_OUTLET(c, m_apEmptySeatButton[1], empty1);
    RotatedvUILabel90C* typeLabel1 = BoxLabel<RotatedvUILabel90C>(CGRectMake(-12, 123, 21, 99));
    QV_OUTLET(c, m_apPlayerTypeLabel[1], typeLabel1);
    // The token half is the upper one, at 21, and the type half the lower, at 123: from this seat,
    // token on the left and type on the right, as for player 0.
    RotatedQuorvaneButton90C* token1 = BoxButton<RotatedQuorvaneButton90C>(CGRectMake(12, 21, 45, 99), nullptr, c);
    QV_OUTLET(c, m_apTokenButton[1], token1);
    RotatedImage90C* tokenImage1 = Picture<RotatedImage90C>(CGRectMake(-12, 21, 96, 99));
    QV_OUTLET(c, m_apTokenImage[1], tokenImage1);
    RotatedQuorvaneButton90C* type1 = BoxButton<RotatedQuorvaneButton90C>(CGRectMake(12, 123, 45, 99), nullptr, c);
    QV_OUTLET(c, m_apPlayerTypeButton[1], type1);
    RotatedImage90C* typeImage1 = Picture<RotatedImage90C>(CGRectMake(-12, 123, 96, 99));
    QV_OUTLET(c, m_apPlayerTypeImage[1], typeImage1);
    RotatedvUILabel90C* nameLabel1 = BoxLabel<RotatedvUILabel90C>(CGRectMake(-12, 21, 21, 99));
    QV_OUTLET(c, m_apTokenNameLabel[1], nameLabel1);

    // Player 2, above the board, a half turn.
    RotatedImage180* firstDie2 = Die<RotatedImage180>(CGRectMake(318, 117, 70, 70));
    QV_OUTLET(c, m_apFirstDieImage[2], firstDie2);
    UIView* box2 = Container(CGRectMake(225, 153, 243, 135), 0);
    RotatedImage180* secondDie2 = Die<RotatedImage180>(CGRectMake(240, 117, 70, 70));
    QV_OUTLET(c, m_apSecondDieImage[2], secondDie2);
    // The 44 is player 0's place after a half turn: there the button ends at 46 + 45 = 91, and 135
    // - 91 = 44 in a box 135 high. The label follows the same rule, 135 - 115 = 20. The left edge
    // stays at -11, since both boxes start at 225.
    RotatedQuorvaneButton180* empty2 =
        BoxButton<RotatedQuorvaneButton180>(CGRectMake(-11, 44, 201, 45), "tabletop_purpleLg.png", c);
    QV_OUTLET(c, m_apEmptySeatButton[2], empty2);
    RotatedvUILabel180* typeLabel2 = BoxLabel<RotatedvUILabel180>(CGRectMake(-11, 20, 99, 21));
    QV_OUTLET(c, m_apPlayerTypeLabel[2], typeLabel2);
    RotatedQuorvaneButton180* token2 = BoxButton<RotatedQuorvaneButton180>(CGRectMake(91, 44, 99, 45), nullptr, c);
    QV_OUTLET(c, m_apTokenButton[2], token2);
    RotatedImage180* tokenImage2 = Picture<RotatedImage180>(CGRectMake(91, 20, 99, 96));
    QV_OUTLET(c, m_apTokenImage[2], tokenImage2);
    RotatedQuorvaneButton180* type2 = BoxButton<RotatedQuorvaneButton180>(CGRectMake(-11, 44, 99, 45), nullptr, c);
    QV_OUTLET(c, m_apPlayerTypeButton[2], type2);
    RotatedImage180* typeImage2 = Picture<RotatedImage180>(CGRectMake(-11, 20, 99, 96));
    QV_OUTLET(c, m_apPlayerTypeImage[2], typeImage2);
    RotatedvUILabel180* nameLabel2 = BoxLabel<RotatedvUILabel180>(CGRectMake(91, 20, 99, 21));
    QV_OUTLET(c, m_apTokenNameLabel[2], nameLabel2);

    // Player 3, right of the board, three quarters of a turn; its pictures are not a turn of player 1's frames.
    RotatedImage270C* firstDie3 = Die<RotatedImage270C>(CGRectMake(489, 339, 70, 70));
    QV_OUTLET(c, m_apFirstDieImage[3], firstDie3);
    UIView* box3 = Container(CGRectMake(420, 214, 135, 243), 0);
    RotatedImage270C* secondDie3 = Die<RotatedImage270C>(CGRectMake(489, 261, 70, 70));
    QV_OUTLET(c, m_apSecondDieImage[3], secondDie3);
    RotatedQuorvaneButton270C* empty3 =
        BoxButton<RotatedQuorvaneButton270C>(CGRectMake(14, 21, 45, 201), "tabletop_redLg.png", c);
    QV_OUTLET(c, m_apEmptySeatButton[3], empty3);
    RotatedvUILabel270C* typeLabel3 = BoxLabel<RotatedvUILabel270C>(CGRectMake(62, 21, 21, 99));
    QV_OUTLET(c, m_apPlayerTypeLabel[3], typeLabel3);
    RotatedQuorvaneButton270C* token3 = BoxButton<RotatedQuorvaneButton270C>(CGRectMake(14, 123, 45, 99), nullptr, c);
    QV_OUTLET(c, m_apTokenButton[3], token3);
    RotatedImage270C* tokenImage3 = Picture<RotatedImage270C>(CGRectMake(-13, 123, 96, 99));
    QV_OUTLET(c, m_apTokenImage[3], tokenImage3);
    RotatedQuorvaneButton270C* type3 = BoxButton<RotatedQuorvaneButton270C>(CGRectMake(14, 21, 45, 99), nullptr, c);
    QV_OUTLET(c, m_apPlayerTypeButton[3], type3);
    RotatedImage270C* typeImage3 = Picture<RotatedImage270C>(CGRectMake(-32, 21, 96, 99));
    QV_OUTLET(c, m_apPlayerTypeImage[3], typeImage3);
    RotatedvUILabel270C* nameLabel3 = BoxLabel<RotatedvUILabel270C>(CGRectMake(62, 123, 21, 99));
    QV_OUTLET(c, m_apTokenNameLabel[3], nameLabel3);

    // The play group is narrower (95) than its caption (127).
    UIView* playGroup = Container(CGRectMake(63, 0, 95, 127), 220);
    // The bar is made of three pieces that fill the dock: 32 + 190 + 32 = 254. A change of the
    // dock's width belongs in the fill piece and in the right end's position.
    UIImageView* dockEndLeft = NewImage<UIImageView>(CGRectMake(0, 67, 32, 60), "window_dock_end.png", {.tag = 201});
    MirroredImageView* dockEndRight =
        NewImage<MirroredImageView>(CGRectMake(222, 67, 32, 60), "window_dock_end.png", {.tag = 202});
    UIImageView* dockFill = NewImage<UIImageView>(CGRectMake(32, 67, 190, 60), "window_dock_fill.png", {.tag = 203});
    QuorvaneButton* play =
        NewButton<QuorvaneButton>(CGRectMake(20, 40, 87, 74), AllStates("icon_play.png"), {.tag = 222});
    QV_OUTLET(c, m_pPlayButton, play);
    Wire(play, c, "action", UIControlEventTouchUpInside);
    vUILabel* playLabel = NewLabel<vUILabel>(CGRectMake(0, 100, 127, 21), kLabels, {"Quorvane Sans", 16, 400},
                                             "Quorvane Sans Medium", {.colour = White(1)}, {.tag = 221});
    QV_OUTLET(c, m_pPlayLabel, playLabel);
    const CGRect sheenFrame = CGRectMake(0, 0, 82, 37);
    // The frame is needed both when the sheen is made and when it is configured; one constant
    // keeps the two alike.
    SheenView* sheen = MakeWithFrame<SheenView>(sheenFrame);
    Configure(sheen, sheenFrame, {.alpha = 0.998f, .tag = 201});
    SetImage(sheen, "LogoSheen_000.png");

    // The order matters only among children of the same parent. Adding the window to the root
    // further down, after most of its own children, does not change what covers what.
    Add(window, sideLeft);
    Add(window, cornerBottomLeft);
    Add(window, bottom);
    Add(window, sideRight);
    Add(window, cornerBottomRight);
    Add(window, shadowRight);
    Add(window, shadowCornerTop);
    Add(window, shadowCornerBottomRight);
    Add(window, shadowBottom);
    Add(window, shadowCornerBottomLeft);
    Add(window, gradient);
    Add(window, top);
    Add(window, cornerTopRight);
    Add(window, cornerTopLeft);
    // The boxes go in before the board and the dice, so the dice lie over the labels they overlap:
    // player 0's labels end at 379 + 115 = 494, while the dice begin at 480.
    Add(window, box0);
    Add(window, box1);
    Add(window, box2);
    Add(window, box3);
    Add(window, board);
    Add(window, secondDie2);
    Add(window, firstDie2);
    Add(window, firstDie0);
    Add(window, secondDie0);
    Add(window, secondDie3);
    Add(window, firstDie3);
    Add(window, firstDie1);
    Add(window, secondDie1);
    Add(window, firstPlayer);
    Add(window, logo);
    Add(window, dock);
    Add(window, title);
    Add(window, sheenStrip);
    // The two halves do not overlap, so their order among themselves is free, and it does differ
    // between boxes. The pictures must stay above the buttons. UIKit image views take no touches
    // by default, which lets the button underneath be pressed; turning interaction on for a
    // picture would cut its button off.
    Add(box0, empty0);
    Add(box0, type0);
    Add(box0, token0);
    Add(box0, tokenImage0);
    Add(box0, typeImage0);
    Add(box0, nameLabel0);
    Add(box0, typeLabel0);
    Add(box1, empty1);
    Add(box1, type1);
    Add(box1, token1);
    Add(box1, typeImage1);
    Add(box1, tokenImage1);
    Add(box1, typeLabel1);
    Add(box1, nameLabel1);
    Add(box2, empty2);
    Add(box2, type2);
    Add(box2, token2);
    Add(box2, typeImage2);
    Add(box2, tokenImage2);
    Add(box2, typeLabel2);
    Add(box2, nameLabel2);
    Add(box3, empty3);
    Add(box3, token3);
    Add(box3, type3);
    Add(box3, tokenImage3);
    Add(box3, typeImage3);
    Add(box3, nameLabel3);
    Add(box3, typeLabel3);
    Add(dock, dockEndLeft);
    Add(dock, dockEndRight);
    Add(dock, dockFill);
    Add(dock, playGroup);
    Add(root, window);
    // The caption is added after the button and lies over it: the button reaches down to 40 + 74 =
    // 114, the caption starts at 100.
    Add(playGroup, play);
    Add(playGroup, playLabel);
    Add(sheenStrip, sheen);

    controller->view = root;
    return controller;
}
