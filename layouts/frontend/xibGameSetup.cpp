// The game set-up window (portrait, every value a constant): the framed window with its shadow, the title with
// its sheen, the computer-player level and cheats rows (button, value label over it, caption, pop-up list), the
// marker for disabled cheats with the information button over it, a waiting indicator, four player boxes in a
// 2 x 2 grid (the lower row overlapping the upper by 40 points and drawn over it), the logo and the dock of four
// icon groups. The screen centres the window at every orientation change.
//
// Views are named by their place in the creation order (v1 to v86; the root is v0).

#include "layouts/frontend/SetupKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/PopupList.h"
#include "screens/SpecialView.h"
#include "screens/frontend/GameSetup.h"
#include "uikit/views/UISlider.h"

using namespace Layouts;
using Layouts::Setup::ActionButton;

// Builds the whole view tree for a GameSetup controller in one pass. The function makes each view
// with its frame, puts those the screen needs into the controller's outlets, and joins children to
// parents only at the end. Creation order and stacking order are therefore separate: the first
// must agree with the rows of kStored, the second comes from the Add and AddAll lists, where a
// later child is drawn over an earlier one. Frames are relative to the parent, so moving the
// window or a box moves everything inside it.
QV_LAYOUT(xibGameSetup, GameSetup, UIView)

namespace xibGameSetup_1024x768_init_namespace {

// One font per kind of text: box labels, add labels, dock captions and the two rows. The title is
// the exception and spells its font out where it is made. Constants at namespace scope have
// internal linkage, so the table-top layout can use the same names.
const Font kBoxFont{"Quorvane Sans", 14, 400};
const Font kAddFont{"Quorvane Sans", 17, 400};
const Font kDockFont{"Quorvane Sans", 16, 400};
const Font kRowFont{"Quorvane Sans", 22, 400};

// Draws nothing itself and only groups the parts of a player box. The parts start at x = -11 and
// end at 190, so they stick out to the left of the 243-point container and leave its right end
// empty: box 1 at x = 88 really shows from 77 to 278.
UIView* BoxContainer(const CGRect& f) {
    return FrontEnd::NewView<UIView>(f, {.background = White(1, 0)});
}

// No picture is given, so the view is empty until one is set through the box's m_tokenImage or
// m_typeImage outlet. Token and type pictures share one size and one content mode, which keeps the
// two halves of a box alike.
RoundedImageView* BoxImage(const CGRect& f) {
    return FrontEnd::NewImage<RoundedImageView>(f, nullptr, {.contentMode = 6});
}

// Serves the add, type, ready and token labels; the font argument is what sets the larger add
// label apart. Only the highlighted colour is given, so the normal text colour is whatever
// LabelLook starts with.
vUILabel* BoxLabel(const CGRect& f, const Font& font, const char* text) {
    return FrontEnd::NewLabel(f, font, text, {.highlightedTextColor = White(1, 1)});
}

// Holds one dock icon and its caption. The tags follow a pattern that a new group should keep: the
// group ends in 0, its caption in 1 and its button in 2, as in 210, 211 and 212 for the back
// group.
UIView* DockGroup(const CGRect& f, int tag, int contentMode = 0) {
    return FrontEnd::NewView<UIView>(f, {.tag = tag, .contentMode = contentMode, .background = White(0, 0)});
}

// A caption is 127 points wide and its button 87, so the caption must start 20 points further left
// to be centred under it: a button at x = -32 takes a caption at -52, and the back button at -12
// takes one at -32.
vUILabel* DockCaption(const CGRect& f, int tag, const char* text) {
    return FrontEnd::NewLabel(f, kDockFont, text, {.colour = White(1, 1)},
                              {.tag = tag, .contentMode = FrontEnd::kLabelContentMode});
}

// The value labels use the default look. The two row captions pass their own, because they need a
// black highlighted colour and, for the cheats caption, an alignment.
vUILabel* RowLabel(const CGRect& f, int tag, const char* text, LabelLook look = {}) {
    return FrontEnd::NewLabel(f, kRowFont, text, look, {.tag = tag, .contentMode = FrontEnd::kLabelContentMode});
}

// The frame belongs in the argument: _myInit runs on it before the list is returned, so a frame
// changed afterwards would not be the one it worked with. The table-top layout has a function with
// the same name and parameters, and only the separate namespaces keep the two from clashing at
// link time.
PopupList* Popup(const CGRect& f, int tag) {
    PopupList* popup = FrontEnd::NewView<PopupList>(f, {.tag = tag, .background = White(0, 0)});
    // Set up again with its final frame.
    popup->_myInit();
    return popup;
}

}  // namespace xibGameSetup_1024x768_init_namespace

namespace xibGameSetup_1024x768_init_namespace {

// The members no behaviour reads, one row per view in creation order (the root first).
const FrontEnd::Stored kStored[] = {
    {.mask = 18},                           // 0 UIView
    {.mask = 13},                           // 1 UIView (dock)
    {.mask = 36},                           // 2 PopupList
    {.mask = 33},                           // 3 RoundedImageView
    {.mask = 9, .vAlign = 2},               // 4 QuorvaneButton
    {.mask = 12},                           // 5 UIImageView
    {.mask = 36},                           // 6 RoundedImageView
    {.mask = 9},                            // 7 vUILabel
    {.mask = 36},                           // 8 vUILabel
    {},                                     // 9 QuorvaneButton
    {.mask = 37, .opaque = 0},              // 10 UIView (box 2)
    {},                                     // 11 QuorvaneButton
    {.mask = 9},                            // 12 MirroredImageView
    {.mask = 9},                            // 13 vUILabel
    {.mask = 9},                            // 14 vUILabel
    {.mask = 13},                           // 15 UIView
    {.mask = 33},                           // 16 QuorvaneButton
    {},                                     // 17 QuorvaneButton
    {},                                     // 18 QuorvaneButton
    {.mask = 37, .opaque = 0},              // 19 UIView (box 3)
    {.mask = 10},                           // 20 UIImageView
    {},                                     // 21 QuorvaneButton
    {.mask = 36},                           // 22 vUILabel
    {.mask = 12},                           // 23 vUILabel
    {.mask = 33},                           // 24 RoundedImageView
    {.mask = 36},                           // 25 vUILabel
    {.mask = 36},                           // 26 vUILabel
    {.mask = 12},                           // 27 UIView
    {.mask = 37},                           // 28 UIImageView (logo)
    {.mask = 45},                           // 29 UIView (window)
    {.mask = 13, .vAlign = 2},              // 30 QuorvaneButton
    {.mask = 36},                           // 31 RoundedImageView
    {.mask = 10},                           // 32 RotatedImage90C
    {.mask = 36},                           // 33 RoundedImageView
    {.mask = 36},                           // 34 vUILabel
    {.mask = 34, .fitWidth = 1},            // 35 vUILabel (title)
    {.mask = 13},                           // 36 UIView
    {},                                     // 37 QuorvaneButton
    {.mask = 9},                            // 38 vUILabel
    {.mask = 33},                           // 39 RoundedImageView
    {.vAlign = 2},                          // 40 QuorvaneButton
    {.mask = 13, .vAlign = 2},              // 41 QuorvaneButton
    {},                                     // 42 QuorvaneButton
    {.mask = 9},                            // 43 vUILabel
    {},                                     // 44 UIActivityIndicatorView
    {.mask = 33},                           // 45 QuorvaneButton
    {},                                     // 46 QuorvaneButton
    {.mask = 0},                            // 47 UIView
    {.mask = 36},                           // 48 vUILabel
    {.mask = 12},                           // 49 vUILabel
    {.mask = 36},                           // 50 UIImageView
    {},                                     // 51 QuorvaneButton
    {.mask = 34},                           // 52 UIImageView
    {.mask = 33},                           // 53 MirroredImageView
    {.mask = 36},                           // 54 UIImageView
    {},                                     // 55 QuorvaneButton
    {.mask = 36, .clips = 1, .opaque = 0},  // 56 UIView (title strip)
    {.mask = 36, .clips = 1, .opaque = 0},  // 57 SheenView
    {.mask = 37, .opaque = 0},              // 58 UIView (box 1)
    {.mask = 17},                           // 59 UIImageView
    {.mask = 36},                           // 60 RoundedImageView
    {.mask = 12},                           // 61 RotatedImage90C
    {.mask = 12},                           // 62 vUILabel
    {.mask = 33},                           // 63 RoundedImageView
    {.mask = 9},                            // 64 UIImageView
    {.mask = 33},                           // 65 RotatedImage270C
    {.mask = 12},                           // 66 vUILabel
    {.mask = 33},                           // 67 QuorvaneButton
    {.mask = 18},                           // 68 UIImageView
    {.mask = 9},                            // 69 vUILabel
    {.mask = 10},                           // 70 RotatedImage270C
    {.mask = 12},                           // 71 vUILabel
    {.mask = 36},                           // 72 vUILabel
    {.mask = 9},                            // 73 vUILabel
    {.mask = 9},                            // 74 MirroredImageView
    {.mask = 12},                           // 75 vUILabel
    {.mask = 36},                           // 76 vUILabel
    {.mask = 12},                           // 77 vUILabel
    {.mask = 17},                           // 78 MirroredImageView
    {.mask = 36},                           // 79 PopupList
    {.mask = 9},                            // 80 vUILabel
    {},                                     // 81 QuorvaneButton
    {.mask = 20},                           // 82 UIImageView
    {.mask = 37, .opaque = 0},              // 83 UIView (box 4)
    {.mask = 12},                           // 84 UIImageView
    {.mask = 12},                           // 85 vUILabel
    {.mask = 33},                           // 86 QuorvaneButton
};

}  // namespace xibGameSetup_1024x768_init_namespace

// Works in three steps: create every view and fill its outlet straight away, join the tree from
// the inside out, then hand the root to the controller. Because the function is defined as a
// member of the layout's namespace, the helpers and kStored are found without a prefix.
GameSetup* xibGameSetup_1024x768_init_namespace::xibGameSetup_init_impl(GameSetup* controller, UIView* root) {
    // Made before v1 and alive until the function returns, so it spans every creation below. A row
    // is tied to its view by position alone: a view created between v9 and v10 needs a new row at
    // index 10, or every later row would describe its neighbour. Swapping two creation lines means
    // swapping their rows too.
    const FrontEnd::StoredRows stored("xibGameSetup", root, kStored);
    // The dock strip is three pieces set end to end: the left end covers x 0 to 32, the fill 32 to
    // 507 and the mirrored end 507 to 539. The strip starts 67 points down, at 446 + 67 = 513 in
    // the window, so it overlaps the frame's lower edge at 519 and hangs below it.
    UIView* v1 = FrontEnd::NewView<UIView>(CGRectMake(45, 446, 603, 127), {.tag = 200, .background = White(0, 0)});
    // Each list is centred on its row to within a couple of points. This one has its middle at 238
    // + 142 = 380 and the level button at 359 + 19 = 378. If a row moves, its list has to move by
    // the same amount.
    PopupList* v2 = Popup(CGRectMake(412, 238, 209, 284), 70);
    QV_OUTLET(controller, m_aiLevelPopup, v2);
    RoundedImageView* v3 = BoxImage(CGRectMake(91, 20, 99, 96));
    QV_OUTLET(controller, m_playerBoxOutlets[2].m_typeImage, v3);
    // The controller is passed to the button and also receives it as an outlet. The two are
    // separate: dropping the outlet line would leave the button on the screen but out of reach of
    // the controller's code.
    QuorvaneButton* v4 = ActionButton(controller, CGRectMake(-32, 30, 87, 74), "icon_play.png", {.tag = 222});
    QV_OUTLET(controller, m_playButton, v4);
    UIImageView* v5 = FrontEnd::NewImage<UIImageView>(CGRectMake(0, 67, 32, 60), "window_dock_end.png", {.tag = 201});
    RoundedImageView* v6 = BoxImage(CGRectMake(-11, 20, 99, 96));
    QV_OUTLET(controller, m_playerBoxOutlets[2].m_tokenImage, v6);
    vUILabel* v7 = BoxLabel(CGRectMake(91, 94, 99, 21), kBoxFont, "1 Quorvane Sans Medium");
    QV_OUTLET(controller, m_playerBoxOutlets[3].m_typeLabel, v7);
    vUILabel* v8 = DockCaption(CGRectMake(-52, 100, 127, 21), 221, "2 Quorvane Sans Medium");
    QV_OUTLET(controller, m_playLabel, v8);
    // Token and type buttons have no picture, because what the player sees there is the image view
    // behind the same outlets entry. The button covers the middle band of that picture: y 46 to 91
    // out of 20 to 116.
    QuorvaneButton* v9 = ActionButton(controller, CGRectMake(-11, 46, 99, 45), nullptr);
    QV_OUTLET(controller, m_playerBoxOutlets[3].m_tokenButton, v9);
    UIView* v10 = BoxContainer(CGRectMake(357, 115, 243, 135));
    // The add button spans both halves of the box: 99 for the token, a gap of 3 and 99 for the
    // type make its 201 points. It shares its band with those two buttons and is added after them,
    // so it lies on top whenever it is visible.
    QuorvaneButton* v11 = ActionButton(controller, CGRectMake(-11, 46, 201, 45), "tabletop_blueLg.png");
    QV_OUTLET(controller, m_playerBoxOutlets[0].m_addButton, v11);
    MirroredImageView* v12 =
        FrontEnd::NewImage<MirroredImageView>(CGRectMake(507, 67, 32, 60), "window_dock_end.png", {.tag = 202});
    vUILabel* v13 = BoxLabel(CGRectMake(91, 114, 99, 21), kBoxFont, "3 Quorvane Sans Medium");
    QV_OUTLET(controller, m_playerBoxOutlets[2].m_readyLabel, v13);
    vUILabel* v14 = BoxLabel(CGRectMake(91, 114, 99, 21), kBoxFont, "4 Quorvane Sans Medium");
    QV_OUTLET(controller, m_playerBoxOutlets[3].m_readyLabel, v14);
    UIView* v15 = DockGroup(CGRectMake(195, 0, 127, 127), 230);
    QuorvaneButton* v16 = ActionButton(controller, CGRectMake(91, 46, 99, 45), nullptr);
    QV_OUTLET(controller, m_playerBoxOutlets[3].m_typeButton, v16);
    // The button brings only the background picture; the chosen level is written by the value
    // label laid over it. That label must come later than the button in the window's child list,
    // or the picture would hide the text.
    QuorvaneButton* v17 = ActionButton(controller, CGRectMake(280, 359, 211, 38), "button_01.png", {.tag = 50});
    QV_OUTLET(controller, m_aiLevelButton, v17);
    QuorvaneButton* v18 = ActionButton(controller, CGRectMake(-11, 46, 201, 45), "tabletop_yellowLg.png");
    QV_OUTLET(controller, m_playerBoxOutlets[1].m_addButton, v18);
    // The lower row starts at 210 while the upper one ends at 250, yet their buttons stay apart:
    // the upper ones end at 115 + 46 + 45 = 206 and the lower ones start at 210 + 46 = 256. Only
    // labels and the feet of the upper pictures lie in the shared band. Raising this row by more
    // than 4 points would put its container over the upper buttons.
    UIView* v19 = BoxContainer(CGRectMake(88, 210, 243, 135));
    UIImageView* v20 =
        FrontEnd::NewImage<UIImageView>(CGRectMake(32, 67, 475, 60), "window_dock_fill.png", {.tag = 203});
    QuorvaneButton* v21 = ActionButton(controller, CGRectMake(-11, 46, 201, 45), "tabletop_purpleLg.png");
    QV_OUTLET(controller, m_playerBoxOutlets[2].m_addButton, v21);
    vUILabel* v22 = DockCaption(CGRectMake(-52, 100, 127, 21), 231, "5 Quorvane Sans Medium");
    QV_OUTLET(controller, m_environmentLabel, v22);
    vUILabel* v23 = BoxLabel(CGRectMake(-11, 94, 99, 21), kBoxFont, "6 Quorvane Sans Medium");
    QV_OUTLET(controller, m_playerBoxOutlets[3].m_tokenLabel, v23);
    RoundedImageView* v24 = BoxImage(CGRectMake(91, 20, 99, 96));
    QV_OUTLET(controller, m_playerBoxOutlets[3].m_typeImage, v24);
    vUILabel* v25 = RowLabel(CGRectMake(280, 359, 212, 38), 51, "7 Quorvane Sans Medium");
    QV_OUTLET(controller, m_aiLevelValueLabel, v25);
    vUILabel* v26 = RowLabel(CGRectMake(280, 405, 212, 38), 53, "8 Quorvane Sans Medium");
    QV_OUTLET(controller, m_cheatsValueLabel, v26);
    UIView* v27 = DockGroup(CGRectMake(30, 0, 127, 127), 210);
    // Centred over the frame, at 200 + 114 = 314 against the frame's 314.5, and ending at 57, just
    // above the frame's top edge at 60. Like the box pictures it starts empty and is filled
    // through its outlet.
    UIImageView* v28 = FrontEnd::NewImage<UIImageView>(CGRectMake(200, 0, 228, 57), nullptr, {.contentMode = 4});
    QV_OUTLET(controller, m_logoImageView, v28);
    // Larger than the frame it carries, which covers only x 30 to 599 and y 60 to 519. The rest is
    // room for the logo above, the shadow to the right and below, and the hanging dock. Everything
    // visible is a descendant of this view, so moving it through m_windowView moves the whole
    // screen.
    UIView* v29 = FrontEnd::NewView<UIView>(CGRectMake(37, 223, 629, 578), {.tag = 1, .background = White(0, 0)});
    QV_OUTLET(controller, m_windowView, v29);
    QuorvaneButton* v30 = ActionButton(controller, CGRectMake(-32, 30, 87, 74), "icon_environments.png", {.tag = 232});
    QV_OUTLET(controller, m_environmentButton, v30);
    RoundedImageView* v31 = BoxImage(CGRectMake(-11, 20, 99, 96));
    QV_OUTLET(controller, m_playerBoxOutlets[3].m_tokenImage, v31);
    // The shadow falls to the right and below, so there are no pieces on the left or at the top.
    // It begins 30 points in from the frame's corners: at y = 90 on the right side and at x = 60
    // along the bottom. One corner picture serves all three ends, turned by the view class.
    RotatedImage90C* v32 =
        FrontEnd::NewImage<RotatedImage90C>(CGRectMake(89, 519, 509, 30), "window_shadow_fill.png", {.tag = 15});
    RoundedImageView* v33 = BoxImage(CGRectMake(-11, 20, 99, 96));
    QV_OUTLET(controller, m_playerBoxOutlets[1].m_tokenImage, v33);
    vUILabel* v34 = DockCaption(CGRectMake(-32, 100, 127, 21), 211, "9 Quorvane Sans Medium");
    QV_OUTLET(controller, m_backLabel, v34);
    vUILabel* v35 = FrontEnd::NewLabel(CGRectMake(30, 69, 569, 32), {"Quorvane Sans", 24, 600}, "Quorvane Sans Bold",
                                       {.colour = Rgba(1, 1, 1, 1),
                                        .shadow = 1,
                                        .shadowOffsetSet = true,
                                        .shadowOffset = CGSizeMake(1, 1),
                                        .shadowColor = Rgba(0, 0, 0, 1)},
                                       {.tag = 56, .contentMode = FrontEnd::kLabelContentMode});
    // The title is as wide as the frame, 30 to 599, so its text is placed relative to the frame
    // and not to the wider window view.
    QV_OUTLET(controller, m_titleLabel, v35);
    UIView* v36 = DockGroup(CGRectMake(322, 0, 127, 127), 240);
    QuorvaneButton* v37 = ActionButton(controller, CGRectMake(280, 404, 211, 38), "button_01.png", {.tag = 52});
    QV_OUTLET(controller, m_cheatsButton, v37);
    vUILabel* v38 = BoxLabel(CGRectMake(91, 94, 99, 21), kBoxFont, "10 Quorvane Sans Medium");
    QV_OUTLET(controller, m_playerBoxOutlets[1].m_typeLabel, v38);
    RoundedImageView* v39 = BoxImage(CGRectMake(91, 20, 99, 96));
    QV_OUTLET(controller, m_playerBoxOutlets[1].m_typeImage, v39);
    QuorvaneButton* v40 = ActionButton(controller, CGRectMake(-12, 30, 87, 74), "icon_back.png", {.tag = 212});
    QV_OUTLET(controller, m_backButton, v40);
    QuorvaneButton* v41 = ActionButton(controller, CGRectMake(-32, 30, 87, 74), "icon_houserules.png", {.tag = 242});
    QV_OUTLET(controller, m_houseRulesButton, v41);
    QuorvaneButton* v42 = ActionButton(controller, CGRectMake(-11, 46, 201, 45), "tabletop_redLg.png");
    QV_OUTLET(controller, m_playerBoxOutlets[3].m_addButton, v42);
    vUILabel* v43 = BoxLabel(CGRectMake(91, 114, 99, 21), kBoxFont, "12 Quorvane Sans Medium");
    QV_OUTLET(controller, m_playerBoxOutlets[1].m_readyLabel, v43);
    UIActivityIndicatorView* v44 = FrontEnd::NewSpinner(CGRectMake(327, 308, 37, 37));
    QV_OUTLET(controller, m_waitingIndicator, v44);
    QuorvaneButton* v45 = ActionButton(controller, CGRectMake(91, 46, 99, 45), nullptr);
    QV_OUTLET(controller, m_playerBoxOutlets[1].m_typeButton, v45);
    QuorvaneButton* v46 = ActionButton(controller, CGRectMake(-11, 46, 99, 45), nullptr);
    QV_OUTLET(controller, m_playerBoxOutlets[1].m_tokenButton, v46);
    // Places the play icon's centre at 466 - 32 + 43.5 = 477.5, which is 61.5 from the right end
    // of the 539-point strip. The back icon's centre is 61.5 from the left end, so the outer icons
    // stand symmetrically. This is also the one group that asks for its own content mode.
    UIView* v47 = DockGroup(CGRectMake(466, 0, 127, 127), 220, 4);
    vUILabel* v48 = DockCaption(CGRectMake(-52, 100, 127, 21), 241, "13 Quorvane Sans Medium");
    QV_OUTLET(controller, m_houseRulesLabel, v48);
    vUILabel* v49 = BoxLabel(CGRectMake(-11, 94, 99, 21), kBoxFont, "14 Quorvane Sans Medium");
    QV_OUTLET(controller, m_playerBoxOutlets[1].m_tokenLabel, v49);
    // The marker starts at 488 and so laps 3 points over the cheats button, which ends at 491. The
    // information button below is nearly centred on it, at (509, 422) against (512, 426), and has
    // to be added later so that it stays on top.
    UIImageView* v50 = FrontEnd::NewImage<UIImageView>(CGRectMake(488, 402, 48, 48), "setup_cheats_disabled.png");
    QV_OUTLET(controller, m_cheatsDisabledImage, v50);
    QuorvaneButton* v51 = ActionButton(controller, CGRectMake(500, 413, 18, 18), "button_info.png");
    // The shared picture is sampled one texel to the right, wherever it is shown from now on.
    Setup::OffsetStateImages(v51, 1, 0);
    QV_OUTLET(controller, m_cheatsInfoButton, v51);
    // The frame's top edge joins its corners exactly: 62 + 505 = 567, where the right corner
    // begins. A change of width must therefore be made in the top, gradient, bottom and shadow
    // pieces, and in the position of everything on the right side.
    UIImageView* v52 = FrontEnd::NewImage<UIImageView>(CGRectMake(62, 60, 505, 61), "window_fill_top.png", {.tag = 5});
    MirroredImageView* v53 =
        FrontEnd::NewImage<MirroredImageView>(CGRectMake(567, 60, 32, 64), "window_corner_top.png", {.tag = 4});
    // Unfiltered, for every view of the shared picture.
    SetImageQuality(v53, 1);
    // Uses the same picture as the mirrored corner just made, so the quality set there holds here
    // as well and no second call is needed.
    UIImageView* v54 = FrontEnd::NewImage<UIImageView>(CGRectMake(30, 60, 32, 64), "window_corner_top.png", {.tag = 3});
    QuorvaneButton* v55 = ActionButton(controller, CGRectMake(-11, 46, 99, 45), nullptr);
    QV_OUTLET(controller, m_playerBoxOutlets[0].m_tokenButton, v55);
    // Lies over the title, since it comes after it in the window's list, and carries the sheen
    // across it. Tags 200 and 201 are used here for the strip and the sheen and in the dock for
    // the dock itself and its left end, so the tag alone does not tell them apart.
    UIView* v56 = FrontEnd::NewView<UIView>(CGRectMake(34, 65, 621, 37), {.tag = 200, .background = White(1, 0)});
    // Kept in a constant because the frame is needed twice, for making the view and for
    // configuring it, and both must agree.
    const CGRect sheenFrame = CGRectMake(0, 0, 82, 37);
    SheenView* v57 = FrontEnd::MakeWithFrame<SheenView>(sheenFrame);
    FrontEnd::Configure(v57, sheenFrame, {.alpha = 0.998f, .tag = 201});
    SetImage(v57, "LogoSheen_000.png");
    UIView* v58 = BoxContainer(CGRectMake(88, 115, 243, 135));
    UIImageView* v59 =
        FrontEnd::NewImage<UIImageView>(CGRectMake(599, 120, 30, 399), "window_shadow_fill.png", {.tag = 14});
    RoundedImageView* v60 = BoxImage(CGRectMake(-11, 20, 99, 96));
    QV_OUTLET(controller, m_playerBoxOutlets[0].m_tokenImage, v60);
    RotatedImage90C* v61 =
        FrontEnd::NewImage<RotatedImage90C>(CGRectMake(60, 519, 30, 30), "window_shadow_corner.png", {.tag = 13});
    vUILabel* v62 = BoxLabel(CGRectMake(-11, 46, 201, 45), kAddFont, "15 Quorvane Sans Medium");
    QV_OUTLET(controller, m_playerBoxOutlets[0].m_addLabel, v62);
    RoundedImageView* v63 = BoxImage(CGRectMake(91, 20, 99, 96));
    QV_OUTLET(controller, m_playerBoxOutlets[0].m_typeImage, v63);
    UIImageView* v64 =
        FrontEnd::NewImage<UIImageView>(CGRectMake(599, 519, 30, 30), "window_shadow_corner.png", {.tag = 12});
    RotatedImage270C* v65 =
        FrontEnd::NewImage<RotatedImage270C>(CGRectMake(599, 90, 30, 30), "window_shadow_corner.png", {.tag = 11});
    vUILabel* v66 = BoxLabel(CGRectMake(-10, 46, 201, 45), kAddFont, "16 Quorvane Sans Medium");
    QV_OUTLET(controller, m_playerBoxOutlets[3].m_addLabel, v66);
    // The root arrives already created and is only configured here. It owns row 0 of kStored, so
    // this line can stand anywhere among the creations without shifting a row.
    FrontEnd::Configure(root, CGRectMake(0, 0, 768, 1024), {.background = White(0, 0)});
    QuorvaneButton* v67 = ActionButton(controller, CGRectMake(91, 46, 99, 45), nullptr);
    QV_OUTLET(controller, m_playerBoxOutlets[0].m_typeButton, v67);
    // Fills the inside of the frame and tucks under its edges: it runs from x = 42, one point
    // beneath the left side that ends at 43, and down to 511, three points beneath the bottom edge
    // that starts at 508. The overlap hides the seams as long as the edges are added later.
    UIImageView* v68 =
        FrontEnd::NewImage<UIImageView>(CGRectMake(42, 102, 544, 409), "window_gradient.png", {.tag = 2});
    vUILabel* v69 = BoxLabel(CGRectMake(91, 94, 99, 21), kBoxFont, "17 Quorvane Sans Medium");
    QV_OUTLET(controller, m_playerBoxOutlets[2].m_typeLabel, v69);
    RotatedImage270C* v70 =
        FrontEnd::NewImage<RotatedImage270C>(CGRectMake(62, 508, 537, 11), "window_fill_side.png", {.tag = 10});
    // The two side edges, v78 and v82, use this picture too, so this one call also settles how
    // they are drawn.
    SetImageQuality(v70, 1);
    vUILabel* v71 = BoxLabel(CGRectMake(-11, 46, 201, 45), kAddFont, "18 Quorvane Sans Medium");
    QV_OUTLET(controller, m_playerBoxOutlets[2].m_addLabel, v71);
    // The caption's frame runs to 334 and so reaches 54 points over the level button, which starts
    // at 280. It is added after the button, so a long text is drawn over the button's picture and
    // not behind it.
    vUILabel* v72 = RowLabel(CGRectMake(88, 359, 246, 38), 54, "19 Quorvane Sans Medium",
                             {.highlightedTextColor = Rgba(0, 0, 0, 1)});
    QV_OUTLET(controller, m_aiLevelTitleLabel, v72);
    vUILabel* v73 = BoxLabel(CGRectMake(91, 94, 99, 21), kBoxFont, "20 Quorvane Sans Medium");
    QV_OUTLET(controller, m_playerBoxOutlets[0].m_typeLabel, v73);
    MirroredImageView* v74 = FrontEnd::NewImage<MirroredImageView>(CGRectMake(567, 487, 32, 32),
                                                                   "window_corner_bottom_right.png", {.tag = 9});
    vUILabel* v75 = BoxLabel(CGRectMake(-11, 94, 99, 21), kBoxFont, "21 Quorvane Sans Medium");
    QV_OUTLET(controller, m_playerBoxOutlets[2].m_tokenLabel, v75);
    vUILabel* v76 = RowLabel(CGRectMake(2, 404, 246, 38), 55, "22 Quorvane Sans Medium",
                             {.alignment = 2, .highlightedTextColor = Rgba(0, 0, 0, 1)});
    QV_OUTLET(controller, m_cheatsTitleLabel, v76);
    vUILabel* v77 = BoxLabel(CGRectMake(-12, 46, 201, 45), kAddFont, "23 Quorvane Sans Medium");
    QV_OUTLET(controller, m_playerBoxOutlets[1].m_addLabel, v77);
    MirroredImageView* v78 =
        FrontEnd::NewImage<MirroredImageView>(CGRectMake(586, 124, 13, 363), "window_fill_side.png", {.tag = 8});
    // Stands 44 points below the level list, in step with the rows, which are 45 apart. It reaches
    // down to 566, well into the dock.
    PopupList* v79 = Popup(CGRectMake(412, 282, 209, 284), 71);
    QV_OUTLET(controller, m_cheatsPopup, v79);
    vUILabel* v80 = BoxLabel(CGRectMake(91, 114, 99, 21), kBoxFont, "24 Quorvane Sans Medium");
    QV_OUTLET(controller, m_playerBoxOutlets[0].m_readyLabel, v80);
    QuorvaneButton* v81 = ActionButton(controller, CGRectMake(-11, 46, 99, 45), nullptr);
    QV_OUTLET(controller, m_playerBoxOutlets[2].m_tokenButton, v81);
    UIImageView* v82 =
        FrontEnd::NewImage<UIImageView>(CGRectMake(30, 124, 13, 363), "window_fill_side.png", {.tag = 7});
    UIView* v83 = BoxContainer(CGRectMake(357, 210, 243, 135));
    UIImageView* v84 =
        FrontEnd::NewImage<UIImageView>(CGRectMake(30, 487, 32, 32), "window_corner_bottom.png", {.tag = 6});
    vUILabel* v85 = BoxLabel(CGRectMake(-11, 94, 99, 21), kBoxFont, "25 Quorvane Sans Medium");
    QV_OUTLET(controller, m_playerBoxOutlets[0].m_tokenLabel, v85);
    QuorvaneButton* v86 = ActionButton(controller, CGRectMake(91, 46, 99, 45), nullptr);
    QV_OUTLET(controller, m_playerBoxOutlets[2].m_typeButton, v86);

    // Each box: type, token and add button, add label, type, ready and token label, then the two pictures.
    Setup::AddAll(v58, {v67, v55, v11, v62, v73, v80, v85, v63, v60});
    Setup::AddAll(v10, {v45, v46, v18, v77, v38, v43, v49, v39, v33});
    Setup::AddAll(v19, {v86, v81, v21, v71, v69, v13, v75, v3, v6});
    Setup::AddAll(v83, {v16, v9, v42, v66, v7, v14, v23, v24, v31});
    Add(v27, v34);
    Add(v27, v40);
    Add(v15, v22);
    Add(v15, v30);
    Add(v36, v41);
    Add(v36, v48);
    Add(v47, v4);
    Add(v47, v8);
    // The three strip pieces go first so that the icons and captions are drawn over them. The
    // groups do not overlap one another, so their order among themselves does not show.
    Setup::AddAll(v1, {v5, v12, v20, v15, v36, v47, v27});
    Add(v56, v57);
    // Drawn from back to front: shadow, gradient, frame edges, then buttons, title, boxes, row
    // labels, lists, logo and dock. Because the dock is last, it covers the lower end of an open
    // list: the cheats list ends at 566 and the dock strip starts at 513.
    Setup::AddAll(v29, {v32, v59, v61, v64, v65, v68, v70, v74, v78, v82, v84, v52, v53, v54, v17, v37, v50,
                        v44, v35, v56, v51, v58, v10, v19, v83, v72, v76, v25, v26, v2,  v79, v28, v1});
    Add(root, v29);

    // Set last, when every outlet is filled and the tree is complete. The caller gets back the
    // controller it passed in.
    controller->view = root;
    return controller;
}
