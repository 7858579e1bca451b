// The table-top game set-up window (portrait, every value a constant): the same window, rows, marker, indicator,
// logo and dock as the game set-up screen, narrower and taller, with the board picture in the middle and the four
// player boxes turned to face the four edges: box 1 upright at the bottom, box 2 a quarter turn clockwise on the
// left, box 3 a half turn at the top, box 4 three quarters clockwise on the right. A turned view's frame here is
// the rectangle it covers on the screen. The two pop-up lists come last, over the dock as well.
//
// Views are named by their place in the creation order (v1 to v87; the root is v0).

#include "layouts/frontend/SetupKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/PopupList.h"
#include "screens/SpecialView.h"
#include "screens/frontend/GameSetup.h"
#include "screens/vUILabelVariants.h"
#include "uikit/views/UISlider.h"

using namespace Layouts;
using Layouts::Setup::ActionButton;

// Fills a GameSetup controller's outlets with a tree whose player boxes exist in four directions.
// The containers are not turned: each picture, button and label in a box is of a class that draws
// itself turned, and its frame is written down already turned. The template helpers take that
// class as their argument, so look and direction are chosen in one call. As in the other layout,
// views are first created in the order of kStored and then joined by lists that decide which is
// drawn on top.
QV_LAYOUT(xibGameSetupTT, GameSetup, UIView)

namespace xibGameSetupTT_1024x768_init_namespace {

// Every label made through the helpers gets this text; the title passes its own.
const char kText[] = "Quorvane Sans Medium";
const Font kBoxFont{"Quorvane Sans", 14, 400};
const Font kAddFont{"Quorvane Sans", 17, 400};
const Font kDockFont{"Quorvane Sans", 16, 400};
const Font kRowFont{"Quorvane Sans", 22, 400};

// The class argument picks the direction: RoundedImageView for box 1 and the RotatedImage classes
// for the others. It cannot be deduced from the parameters, so every call has to name it. No
// picture is set at creation.
template <class Image>
Image* BoxImage(const CGRect& f) {
    return FrontEnd::NewImage<Image>(f, nullptr, {.contentMode = 6});
}

// The class must match the box: a label of the wrong class would keep its place but run in the
// wrong direction. Unlike the other layout's box labels, these set the normal text colour and the
// content mode explicitly, so all four classes start from the same look. The default font suits
// type, token and ready labels; add labels pass kAddFont.
template <class LabelClass>
LabelClass* BoxLabel(const CGRect& f, const Font& font = kBoxFont) {
    LabelLook look{.colour = Rgba(0, 0, 0, 1), .highlightedTextColor = White(1, 1)};
    return FrontEnd::NewLabel<LabelClass>(f, font, kText, look, {.contentMode = FrontEnd::kLabelContentMode});
}

// Clear container for one icon with its caption. Only the play group passes a content mode.
UIView* DockGroup(const CGRect& f, int tag, int contentMode = 0) {
    return FrontEnd::NewView<UIView>(f, {.tag = tag, .contentMode = contentMode, .background = White(0, 0)});
}

// Centred under its icon by starting 20 points further left, since it is 40 points wider: a button
// at x = 0 goes with a caption at -20, and the back button at 20 with a caption at 0.
vUILabel* DockCaption(const CGRect& f, int tag) {
    return FrontEnd::NewLabel(f, kDockFont, kText, {.colour = White(1, 1)},
                              {.tag = tag, .contentMode = FrontEnd::kLabelContentMode});
}

// Used for the value labels on the row buttons with the default look, and for the captions below
// them with a black highlighted colour.
vUILabel* RowLabel(const CGRect& f, int tag, LabelLook look = {}) {
    return FrontEnd::NewLabel(f, kRowFont, kText, look, {.tag = tag, .contentMode = FrontEnd::kLabelContentMode});
}

// Gives _myInit the frame the list will really have, which is why the call follows NewView and
// precedes every use of the list.
PopupList* Popup(const CGRect& f, int tag) {
    PopupList* popup = FrontEnd::NewView<PopupList>(f, {.tag = tag, .background = White(0, 0)});
    // Set up again with its final frame.
    popup->_myInit();
    return popup;
}

}  // namespace xibGameSetupTT_1024x768_init_namespace

namespace xibGameSetupTT_1024x768_init_namespace {

// The members no behaviour reads, one row per view in creation order (the root first).
const FrontEnd::Stored kStored[] = {
    {.mask = 18},                           // 0 UIView
    {.mask = 13},                           // 1 UIView (dock)
    {.mask = 36},                           // 2 RotatedvUILabel90C
    {.mask = 36},                           // 3 PopupList
    {.mask = 33},                           // 4 RotatedImage180
    {.mask = 9, .vAlign = 2},               // 5 QuorvaneButton
    {.mask = 36},                           // 6 RotatedvUILabel90C
    {.mask = 12},                           // 7 UIImageView
    {.mask = 36},                           // 8 RotatedImage180
    {.mask = 36},                           // 9 vUILabel
    {},                                     // 10 QuorvaneButton
    {},                                     // 11 RotatedQuorvaneButton90C
    {.mask = 9},                            // 12 MirroredImageView
    {.mask = 9},                            // 13 RotatedvUILabel180
    {.mask = 13},                           // 14 UIView
    {.mask = 36},                           // 15 UIView (box 4)
    {},                                     // 16 QuorvaneButton
    {.mask = 37, .opaque = 0},              // 17 UIView (box 3)
    {},                                     // 18 RotatedQuorvaneButton90C
    {.mask = 10},                           // 19 UIImageView
    {},                                     // 20 RotatedQuorvaneButton180
    {.mask = 36},                           // 21 vUILabel
    {.mask = 36},                           // 22 vUILabel
    {.mask = 36},                           // 23 UIView (box 2)
    {.mask = 36},                           // 24 RotatedvUILabel270C
    {.mask = 36},                           // 25 vUILabel
    {.mask = 12},                           // 26 UIView
    {},                                     // 27 RotatedQuorvaneButton90C
    {.mask = 36},                           // 28 RotatedvUILabel270C
    {.mask = 13, .vAlign = 2},              // 29 QuorvaneButton
    {.mask = 45},                           // 30 UIView (window)
    {.mask = 10},                           // 31 RotatedImage90C
    {.mask = 36},                           // 32 RotatedvUILabel270C
    {.mask = 36},                           // 33 vUILabel
    {.mask = 34, .fitWidth = 1},            // 34 vUILabel (title)
    {.mask = 36},                           // 35 RotatedvUILabel90C
    {.mask = 13},                           // 36 UIView
    {},                                     // 37 QuorvaneButton
    {.mask = 36},                           // 38 RotatedvUILabel270C
    {.vAlign = 2},                          // 39 QuorvaneButton
    {.mask = 13, .vAlign = 2},              // 40 QuorvaneButton
    {},                                     // 41 RotatedQuorvaneButton270C
    {},                                     // 42 UIActivityIndicatorView
    {.mask = 13},                           // 43 UIView
    {.mask = 36},                           // 44 vUILabel
    {},                                     // 45 RotatedQuorvaneButton270C
    {},                                     // 46 RotatedQuorvaneButton270C
    {.mask = 36},                           // 47 UIImageView
    {.mask = 34},                           // 48 UIImageView
    {.mask = 36},                           // 49 UIImageView (board picture)
    {.mask = 36},                           // 50 RotatedImage270C
    {.mask = 33},                           // 51 MirroredImageView
    {.mask = 9},                            // 52 vUILabel
    {.mask = 36},                           // 53 UIImageView
    {},                                     // 54 QuorvaneButton
    {.mask = 36},                           // 55 RotatedImage270C
    {.mask = 9},                            // 56 vUILabel
    {.mask = 36, .clips = 1, .opaque = 0},  // 57 UIView (title strip)
    {.mask = 12},                           // 58 vUILabel
    {.mask = 36, .clips = 1, .opaque = 0},  // 59 SheenView
    {.mask = 37, .opaque = 0},              // 60 UIView (box 1)
    {.mask = 17},                           // 61 UIImageView
    {.mask = 36},                           // 62 RoundedImageView
    {.mask = 12},                           // 63 RotatedImage90C
    {.mask = 37},                           // 64 UIImageView (logo)
    {.mask = 12},                           // 65 vUILabel
    {.mask = 33},                           // 66 RoundedImageView
    {.mask = 9},                            // 67 UIImageView
    {.mask = 33},                           // 68 RotatedImage270C
    {.mask = 33},                           // 69 QuorvaneButton
    {.mask = 18},                           // 70 UIImageView
    {.mask = 9},                            // 71 RotatedvUILabel180
    {},                                     // 72 QuorvaneButton
    {.mask = 10},                           // 73 RotatedImage270C
    {.mask = 12},                           // 74 RotatedvUILabel180
    {.mask = 36},                           // 75 vUILabel
    {.mask = 36},                           // 76 RotatedImage90C
    {.mask = 9},                            // 77 MirroredImageView
    {.mask = 12},                           // 78 RotatedvUILabel180
    {.mask = 36},                           // 79 vUILabel
    {.mask = 17},                           // 80 MirroredImageView
    {.mask = 36},                           // 81 PopupList
    {.mask = 36},                           // 82 RotatedImage90C
    {},                                     // 83 RotatedQuorvaneButton180
    {.mask = 20},                           // 84 UIImageView
    {.mask = 12},                           // 85 UIImageView
    {.mask = 36},                           // 86 RotatedvUILabel90C
    {.mask = 33},                           // 87 RotatedQuorvaneButton180
};

}  // namespace xibGameSetupTT_1024x768_init_namespace

// Nothing is attached while views are being made, so a view may be created long before its parent,
// as v2 is before its box v23. What must not change is the creation sequence itself, unless
// kStored changes with it.
GameSetup* xibGameSetupTT_1024x768_init_namespace::xibGameSetupTT_init_impl(GameSetup* controller, UIView* root) {
    // Covers the root and the 87 views created below, 88 rows in all. It has to exist before the
    // first of them and stay in scope to the end. Adding or removing a view means doing the same
    // to the row with its number.
    const FrontEnd::StoredRows stored("xibGameSetupTT", root, kStored);
    // The strip fills the dock's full width: 32 + 371 + 32 = 435. The dock is centred under the
    // frame, since 45 + 217.5 = 262.5 is also the middle between the frame's edges at 30 and 495.
    UIView* v1 = FrontEnd::NewView<UIView>(CGRectMake(45, 501, 435, 127), {.tag = 200, .background = White(0, 0)});
    // Box 2 is box 1 turned a quarter clockwise, so a frame (x, y, w, h) in the 243 x 135 box
    // becomes (135 - y - h, x, h, w). Box 1's type label (123, 94, 99, 21) gives 135 - 94 - 21 =
    // 20, hence (20, 123, 21, 99). Use the same rule to carry over a change made in box 1.
    auto* v2 = BoxLabel<RotatedvUILabel90C>(CGRectMake(20, 123, 21, 99));
    QV_OUTLET(controller, m_playerBoxOutlets[1].m_typeLabel, v2);
    // Both lists share one height and top edge, because the two rows stand side by side here.
    // Their middle, 333 + 142 = 475, is close to that of the row buttons at 454 + 19 = 473.
    PopupList* v3 = Popup(CGRectMake(211, 333, 180, 284), 70);
    QV_OUTLET(controller, m_aiLevelPopup, v3);
    // For the half turn of box 3 a frame keeps its size and becomes (243 - x - w, 135 - y - h).
    // Box 1's type picture (123, 19, 99, 96) gives 243 - 123 - 99 = 21 and 135 - 19 - 96 = 20.
    // Type and token thereby change sides on the screen, but not for the player facing the box.
    auto* v4 = BoxImage<RotatedImage180>(CGRectMake(21, 20, 99, 96));
    QV_OUTLET(controller, m_playerBoxOutlets[2].m_typeImage, v4);
    QuorvaneButton* v5 = ActionButton(controller, CGRectMake(0, 30, 87, 74), "icon_play.png", {.tag = 222});
    QV_OUTLET(controller, m_playButton, v5);
    auto* v6 = BoxLabel<RotatedvUILabel90C>(CGRectMake(0, 123, 21, 99));
    QV_OUTLET(controller, m_playerBoxOutlets[1].m_readyLabel, v6);
    UIImageView* v7 = FrontEnd::NewImage<UIImageView>(CGRectMake(0, 67, 32, 60), "window_dock_end.png", {.tag = 201});
    auto* v8 = BoxImage<RotatedImage180>(CGRectMake(123, 19, 99, 96));
    QV_OUTLET(controller, m_playerBoxOutlets[2].m_tokenImage, v8);
    vUILabel* v9 = DockCaption(CGRectMake(-20, 100, 127, 21), 221);
    QV_OUTLET(controller, m_playLabel, v9);
    // Box 1 is upright and is the pattern from which the frames of the other three are derived.
    // Its parts are centred: 21 points are free on the left, and 21 + 201 = 222 leaves 21 on the
    // right. That symmetry is why the add button keeps its x of 21 after a half turn.
    QuorvaneButton* v10 = ActionButton(controller, CGRectMake(21, 46, 201, 45), "tabletop_blueLg.png");
    QV_OUTLET(controller, m_playerBoxOutlets[0].m_addButton, v10);
    auto* v11 = ActionButton<RotatedQuorvaneButton90C>(controller, CGRectMake(44, 21, 45, 99), nullptr);
    QV_OUTLET(controller, m_playerBoxOutlets[1].m_tokenButton, v11);
    MirroredImageView* v12 =
        FrontEnd::NewImage<MirroredImageView>(CGRectMake(403, 67, 32, 60), "window_dock_end.png", {.tag = 202});
    auto* v13 = BoxLabel<RotatedvUILabel180>(CGRectMake(21, 0, 99, 21));
    QV_OUTLET(controller, m_playerBoxOutlets[2].m_readyLabel, v13);
    // The icon's centre lies at 43.5 in this group, so on the strip it is at 120 + 43.5 = 163.5.
    UIView* v14 = DockGroup(CGRectMake(120, 0, 127, 127), 230);
    // Width and height are exchanged against boxes 1 and 3, because the content is turned
    // sideways. Boxes 2 and 4 must keep the same y and height to face each other: both run from
    // 160 to 403.
    UIView* v15 = FrontEnd::NewView<UIView>(CGRectMake(336, 160, 135, 243), {.background = White(0, 0)});
    // The rows stand side by side here, each with its caption underneath. Button, value label and
    // caption share one centre line: 72 + 76, 102 + 46 and 25 + 123 all give 148. Move the three
    // together.
    QuorvaneButton* v16 = ActionButton(controller, CGRectMake(72, 454, 152, 38), "button_01.png", {.tag = 50});
    QV_OUTLET(controller, m_aiLevelButton, v16);
    UIView* v17 = FrontEnd::NewView<UIView>(CGRectMake(141, 84, 243, 135), {.background = White(0, 0)});
    auto* v18 = ActionButton<RotatedQuorvaneButton90C>(controller, CGRectMake(44, 123, 45, 99), nullptr);
    QV_OUTLET(controller, m_playerBoxOutlets[1].m_typeButton, v18);
    UIImageView* v19 =
        FrontEnd::NewImage<UIImageView>(CGRectMake(32, 67, 371, 60), "window_dock_fill.png", {.tag = 203});
    auto* v20 =
        ActionButton<RotatedQuorvaneButton180>(controller, CGRectMake(21, 44, 201, 45), "tabletop_purpleLg.png");
    QV_OUTLET(controller, m_playerBoxOutlets[2].m_addButton, v20);
    vUILabel* v21 = DockCaption(CGRectMake(-20, 100, 127, 21), 231);
    QV_OUTLET(controller, m_environmentLabel, v21);
    vUILabel* v22 = RowLabel(CGRectMake(102, 454, 92, 38), 51);
    QV_OUTLET(controller, m_aiLevelValueLabel, v22);
    UIView* v23 = FrontEnd::NewView<UIView>(CGRectMake(54, 160, 135, 243), {.background = White(0, 0)});
    // For box 4, three quarters clockwise, a frame becomes (y, 243 - x - w, h, w). Box 1's token
    // label (21, 94, 99, 21) gives 243 - 21 - 99 = 123, hence (94, 123, 21, 99).
    auto* v24 = BoxLabel<RotatedvUILabel270C>(CGRectMake(94, 123, 21, 99));
    QV_OUTLET(controller, m_playerBoxOutlets[3].m_tokenLabel, v24);
    // At 212 points this frame is wider than the 152-point button under it and sticks out 30
    // points on each side, while both stay centred on x = 380.
    vUILabel* v25 = RowLabel(CGRectMake(274, 454, 212, 38), 53);
    QV_OUTLET(controller, m_cheatsValueLabel, v25);
    // Starts 18 points left of the dock, but the back button sits 20 points inside the group, so
    // the icon itself begins at x = 2 on the strip.
    UIView* v26 = DockGroup(CGRectMake(-18, 0, 127, 127), 210);
    auto* v27 =
        ActionButton<RotatedQuorvaneButton90C>(controller, CGRectMake(44, 21, 45, 201), "tabletop_yellowLg.png");
    QV_OUTLET(controller, m_playerBoxOutlets[1].m_addButton, v27);
    auto* v28 = BoxLabel<RotatedvUILabel270C>(CGRectMake(46, 21, 45, 201), kAddFont);
    QV_OUTLET(controller, m_playerBoxOutlets[3].m_addLabel, v28);
    QuorvaneButton* v29 = ActionButton(controller, CGRectMake(0, 30, 87, 74), "icon_environments.png", {.tag = 232});
    QV_OUTLET(controller, m_environmentButton, v29);
    // Holds everything, as the root's only child. The frame's edges cover x 30 to 495 and y 60 to
    // 571; the remaining space takes the logo, the shadow, and the dock that reaches down to 628.
    UIView* v30 = FrontEnd::NewView<UIView>(CGRectMake(37, 172, 526, 668), {.tag = 1, .background = White(0, 0)});
    QV_OUTLET(controller, m_windowView, v30);
    // The bottom shadow joins its corners without a gap: the left one ends at 90, this piece runs
    // 405 points to 495, and the right one starts there. The right-hand pieces likewise meet at y
    // = 120 and 571.
    RotatedImage90C* v31 =
        FrontEnd::NewImage<RotatedImage90C>(CGRectMake(90, 571, 405, 30), "window_shadow_fill.png", {.tag = 15});
    auto* v32 = BoxLabel<RotatedvUILabel270C>(CGRectMake(94, 21, 21, 99));
    QV_OUTLET(controller, m_playerBoxOutlets[3].m_typeLabel, v32);
    vUILabel* v33 = DockCaption(CGRectMake(0, 100, 127, 21), 211);
    QV_OUTLET(controller, m_backLabel, v33);
    // A shadow colour and offset, but no shadow switch: the title draws no shadow.
    vUILabel* v34 = FrontEnd::NewLabel(CGRectMake(-22, 69, 569, 32), {"Quorvane Sans", 24, 600}, "Quorvane Sans Bold",
                                       {.colour = Rgba(1, 1, 1, 1),
                                        .shadowOffsetSet = true,
                                        .shadowOffset = CGSizeMake(1, 1),
                                        .shadowColor = Rgba(0, 0, 0, 1)},
                                       {.tag = 56, .contentMode = FrontEnd::kLabelContentMode});
    // The title is wider than the 465-point frame and starts at a negative x so that it remains
    // centred: -22 + 284.5 = 262.5, the middle of the frame.
    QV_OUTLET(controller, m_titleLabel, v34);
    auto* v35 = BoxLabel<RotatedvUILabel90C>(CGRectMake(44, 21, 45, 201), kAddFont);
    QV_OUTLET(controller, m_playerBoxOutlets[1].m_addLabel, v35);
    UIView* v36 = DockGroup(CGRectMake(247, 0, 127, 127), 240);
    QuorvaneButton* v37 = ActionButton(controller, CGRectMake(304, 454, 152, 38), "button_01.png", {.tag = 52});
    QV_OUTLET(controller, m_cheatsButton, v37);
    auto* v38 = BoxLabel<RotatedvUILabel270C>(CGRectMake(114, 21, 21, 99));
    QV_OUTLET(controller, m_playerBoxOutlets[3].m_readyLabel, v38);
    QuorvaneButton* v39 = ActionButton(controller, CGRectMake(20, 30, 87, 74), "icon_back.png", {.tag = 212});
    QV_OUTLET(controller, m_backButton, v39);
    QuorvaneButton* v40 = ActionButton(controller, CGRectMake(0, 30, 87, 74), "icon_houserules.png", {.tag = 242});
    QV_OUTLET(controller, m_houseRulesButton, v40);
    auto* v41 = ActionButton<RotatedQuorvaneButton270C>(controller, CGRectMake(46, 123, 45, 99), nullptr);
    QV_OUTLET(controller, m_playerBoxOutlets[3].m_tokenButton, v41);
    // Placed in the corner between box 2, which ends at y = 403, and box 1, which starts at x =
    // 141. Its lower part crosses the level button, which begins at 454, so it has to be added
    // after that button to stay visible.
    UIActivityIndicatorView* v42 = FrontEnd::NewSpinner(CGRectMake(69, 432, 37, 37));
    QV_OUTLET(controller, m_waitingIndicator, v42);
    UIView* v43 = DockGroup(CGRectMake(351, 0, 127, 127), 220, 4);
    vUILabel* v44 = DockCaption(CGRectMake(-20, 100, 127, 21), 241);
    QV_OUTLET(controller, m_houseRulesLabel, v44);
    auto* v45 = ActionButton<RotatedQuorvaneButton270C>(controller, CGRectMake(46, 21, 45, 99), nullptr);
    QV_OUTLET(controller, m_playerBoxOutlets[3].m_typeButton, v45);
    auto* v46 = ActionButton<RotatedQuorvaneButton270C>(controller, CGRectMake(46, 21, 45, 201), "tabletop_redLg.png");
    QV_OUTLET(controller, m_playerBoxOutlets[3].m_addButton, v46);
    // Stands at the right end of the captions, level with them, not on the cheats button. The
    // information button is separate from it here and sits higher, at the end of the button row.
    UIImageView* v47 = FrontEnd::NewImage<UIImageView>(CGRectMake(445, 499, 48, 48), "setup_cheats_disabled.png");
    QV_OUTLET(controller, m_cheatsDisabledImage, v47);
    // The frame's top runs 401 points from 62 to 463, where the mirrored corner starts. The sides
    // begin at 124, where the corners end, and run 415 points to 539, where the lower corners take
    // over.
    UIImageView* v48 = FrontEnd::NewImage<UIImageView>(CGRectMake(62, 60, 401, 61), "window_fill_top.png", {.tag = 5});
    // The board is 164 points square with its centre at (262, 281), while the boxes are grouped
    // around (262.5, 281.5). It reaches under all four by 8 to 23 points, so it must be added
    // before them. The other layout sets no m_boardImage, so code shared by both cannot count on
    // this outlet.
    UIImageView* v49 = FrontEnd::NewImage<UIImageView>(CGRectMake(180, 199, 164, 164), nullptr);
    QV_OUTLET(controller, m_boardImage, v49);
    auto* v50 = BoxImage<RotatedImage270C>(CGRectMake(19, 123, 96, 99));
    QV_OUTLET(controller, m_playerBoxOutlets[3].m_tokenImage, v50);
    MirroredImageView* v51 =
        FrontEnd::NewImage<MirroredImageView>(CGRectMake(463, 60, 32, 64), "window_corner_top.png", {.tag = 4});
    auto* v52 = BoxLabel<vUILabel>(CGRectMake(123, 94, 99, 21));
    QV_OUTLET(controller, m_playerBoxOutlets[0].m_typeLabel, v52);
    UIImageView* v53 = FrontEnd::NewImage<UIImageView>(CGRectMake(30, 60, 32, 64), "window_corner_top.png", {.tag = 3});
    QuorvaneButton* v54 = ActionButton(controller, CGRectMake(21, 46, 99, 45), nullptr);
    QV_OUTLET(controller, m_playerBoxOutlets[0].m_tokenButton, v54);
    auto* v55 = BoxImage<RotatedImage270C>(CGRectMake(19, 21, 96, 99));
    QV_OUTLET(controller, m_playerBoxOutlets[3].m_typeImage, v55);
    auto* v56 = BoxLabel<vUILabel>(CGRectMake(123, 114, 99, 21));
    QV_OUTLET(controller, m_playerBoxOutlets[0].m_readyLabel, v56);
    // Comes after the title in the window's list so that the sheen passes over the text. It is 50
    // points narrower than in the other layout and shares tags 200 and 201 with the dock in the
    // same way.
    UIView* v57 = FrontEnd::NewView<UIView>(CGRectMake(34, 65, 571, 37), {.tag = 200, .background = White(1, 0)});
    auto* v58 = BoxLabel<vUILabel>(CGRectMake(21, 94, 99, 21));
    QV_OUTLET(controller, m_playerBoxOutlets[0].m_tokenLabel, v58);
    // One constant for both calls, so that the frame the view is made with and the frame it is
    // configured with stay equal.
    const CGRect sheenFrame = CGRectMake(0, 0, 82, 37);
    SheenView* v59 = FrontEnd::MakeWithFrame<SheenView>(sheenFrame);
    FrontEnd::Configure(v59, sheenFrame, {.alpha = 0.998f, .tag = 201});
    SetImage(v59, "LogoSheen_000.png");
    // Has the same x and width as box 3 opposite, which puts both on the frame's centre line at
    // 141 + 121.5 = 262.5.
    UIView* v60 = FrontEnd::NewView<UIView>(CGRectMake(141, 340, 243, 135), {.background = White(1, 0)});
    UIImageView* v61 =
        FrontEnd::NewImage<UIImageView>(CGRectMake(495, 120, 30, 451), "window_shadow_fill.png", {.tag = 14});
    auto* v62 = BoxImage<RoundedImageView>(CGRectMake(21, 19, 99, 96));
    QV_OUTLET(controller, m_playerBoxOutlets[0].m_tokenImage, v62);
    RotatedImage90C* v63 =
        FrontEnd::NewImage<RotatedImage90C>(CGRectMake(60, 571, 30, 30), "window_shadow_corner.png", {.tag = 13});
    // Centred over the narrower frame at 148 + 114 = 262; size and height are those of the other
    // layout, so the same logo picture fits both.
    UIImageView* v64 = FrontEnd::NewImage<UIImageView>(CGRectMake(148, 0, 228, 57), nullptr, {.contentMode = 4});
    QV_OUTLET(controller, m_logoImageView, v64);
    auto* v65 = BoxLabel<vUILabel>(CGRectMake(21, 46, 201, 45), kAddFont);
    QV_OUTLET(controller, m_playerBoxOutlets[0].m_addLabel, v65);
    auto* v66 = BoxImage<RoundedImageView>(CGRectMake(123, 19, 99, 96));
    QV_OUTLET(controller, m_playerBoxOutlets[0].m_typeImage, v66);
    UIImageView* v67 =
        FrontEnd::NewImage<UIImageView>(CGRectMake(495, 571, 30, 30), "window_shadow_corner.png", {.tag = 12});
    RotatedImage270C* v68 =
        FrontEnd::NewImage<RotatedImage270C>(CGRectMake(495, 90, 30, 30), "window_shadow_corner.png", {.tag = 11});
    FrontEnd::Configure(root, CGRectMake(0, 0, 768, 1024), {.background = White(0, 0)});
    QuorvaneButton* v69 = ActionButton(controller, CGRectMake(123, 46, 99, 45), nullptr);
    QV_OUTLET(controller, m_playerBoxOutlets[0].m_typeButton, v69);
    // Reaches exactly from side edge to side edge, 42 to 483, and runs to 563, four points under
    // the bottom edge that starts at 559. The edges are added later and cover that overlap.
    UIImageView* v70 =
        FrontEnd::NewImage<UIImageView>(CGRectMake(42, 102, 441, 461), "window_gradient.png", {.tag = 2});
    auto* v71 = BoxLabel<RotatedvUILabel180>(CGRectMake(21, 20, 99, 21));
    QV_OUTLET(controller, m_playerBoxOutlets[2].m_typeLabel, v71);
    // Sits just right of the cheats button, which ends at 304 + 152 = 456. The wide cheats value
    // label also covers this spot, so the button is added after it and lies on top.
    QuorvaneButton* v72 = ActionButton(controller, CGRectMake(462, 459, 18, 18), "button_info.png");
    QV_OUTLET(controller, m_cheatsInfoButton, v72);
    // Ends at 464, one point under the right corner that starts at 463; the corner is added later
    // and covers the join.
    RotatedImage270C* v73 =
        FrontEnd::NewImage<RotatedImage270C>(CGRectMake(62, 559, 402, 12), "window_fill_side.png", {.tag = 10});
    auto* v74 = BoxLabel<RotatedvUILabel180>(CGRectMake(21, 44, 201, 45), kAddFont);
    QV_OUTLET(controller, m_playerBoxOutlets[2].m_addLabel, v74);
    vUILabel* v75 = RowLabel(CGRectMake(25, 490, 246, 38), 54, {.highlightedTextColor = Rgba(0, 0, 0, 1)});
    QV_OUTLET(controller, m_aiLevelTitleLabel, v75);
    auto* v76 = BoxImage<RotatedImage90C>(CGRectMake(20, 21, 96, 99));
    QV_OUTLET(controller, m_playerBoxOutlets[1].m_tokenImage, v76);
    MirroredImageView* v77 = FrontEnd::NewImage<MirroredImageView>(CGRectMake(463, 539, 32, 32),
                                                                   "window_corner_bottom_right.png", {.tag = 9});
    auto* v78 = BoxLabel<RotatedvUILabel180>(CGRectMake(123, 20, 99, 21));
    QV_OUTLET(controller, m_playerBoxOutlets[2].m_tokenLabel, v78);
    // Shares its centre with the cheats button, 257 + 123 = 380, and its top edge with the level
    // caption, so the two captions form one line.
    vUILabel* v79 = RowLabel(CGRectMake(257, 490, 246, 38), 55, {.highlightedTextColor = Rgba(0, 0, 0, 1)});
    QV_OUTLET(controller, m_cheatsTitleLabel, v79);
    MirroredImageView* v80 =
        FrontEnd::NewImage<MirroredImageView>(CGRectMake(483, 124, 12, 415), "window_fill_side.png", {.tag = 8});
    // Stands 159 points to the right of the level list. The two frames overlap between x 370 and
    // 391, and this one, added last of all, is drawn in front there.
    PopupList* v81 = Popup(CGRectMake(370, 333, 180, 284), 71);
    QV_OUTLET(controller, m_cheatsPopup, v81);
    auto* v82 = BoxImage<RotatedImage90C>(CGRectMake(20, 123, 96, 99));
    QV_OUTLET(controller, m_playerBoxOutlets[1].m_typeImage, v82);
    auto* v83 = ActionButton<RotatedQuorvaneButton180>(controller, CGRectMake(123, 44, 99, 45), nullptr);
    QV_OUTLET(controller, m_playerBoxOutlets[2].m_tokenButton, v83);
    // Uses the side edge's picture unmirrored, while v80 mirrors it for the right side and v73
    // turns it for the bottom.
    UIImageView* v84 =
        FrontEnd::NewImage<UIImageView>(CGRectMake(30, 124, 12, 415), "window_fill_side.png", {.tag = 7});
    UIImageView* v85 =
        FrontEnd::NewImage<UIImageView>(CGRectMake(30, 539, 32, 32), "window_corner_bottom.png", {.tag = 6});
    auto* v86 = BoxLabel<RotatedvUILabel90C>(CGRectMake(20, 21, 21, 99));
    QV_OUTLET(controller, m_playerBoxOutlets[1].m_tokenLabel, v86);
    auto* v87 = ActionButton<RotatedQuorvaneButton180>(controller, CGRectMake(21, 44, 99, 45), nullptr);
    QV_OUTLET(controller, m_playerBoxOutlets[2].m_typeButton, v87);

    // Each box: its buttons, its two pictures, then its four labels (drawn over the pictures).
    Setup::AddAll(v60, {v10, v69, v54, v62, v66, v65, v52, v56, v58});
    Setup::AddAll(v23, {v11, v18, v27, v76, v82, v35, v86, v2, v6});
    Setup::AddAll(v17, {v83, v87, v20, v4, v8, v13, v74, v71, v78});
    Setup::AddAll(v15, {v41, v45, v46, v50, v55, v28, v24, v32, v38});
    Add(v26, v33);
    Add(v26, v39);
    Add(v14, v21);
    Add(v14, v29);
    Add(v36, v40);
    Add(v36, v44);
    Add(v43, v5);
    Add(v43, v9);
    // The strip pieces must come before the groups, or the fill would hide the icons' lower parts
    // and the captions, which lie in its band from 67 to 127.
    Setup::AddAll(v1, {v7, v12, v19, v14, v36, v43, v26});
    Add(v57, v59);
    // Works from back to front like the other layout, but the two lists are placed after the dock.
    // They reach down to 617 and the dock begins at 501, so in any earlier place their lower
    // entries would be hidden by the dock's icons and strip.
    Setup::AddAll(v30, {v31, v61, v63, v67, v68, v70, v73, v77, v80, v84, v85, v48, v51, v53, v16, v37, v47,
                        v42, v34, v57, v49, v60, v23, v17, v15, v75, v79, v22, v25, v72, v64, v1,  v3,  v81});
    Add(root, v30);

    // The controller receives its view only now, with all outlets and children in place, and is
    // then returned to the caller.
    controller->view = root;
    return controller;
}
