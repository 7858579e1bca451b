// The options window: the framed window, the title with its sheen, the dock with the return button, the rows
// (two volume sliders; the language, dice and music buttons with their values over them and their pop-up lists,
// last in the window; the animations and did-you-know toggles), the logo; under the window a transparent touch
// shield of 1024 x 1024 that takes every touch the window does not, and over it the two frame holders whose
// frames the screen gives the window with and without the did-you-know row. The stop-music button and its
// caption are made and placed in no parent.
//
// The three lists stand 60 points further left when either side of the engine's screen is 600 or less, read
// once at the start.

#include <cstring>

#include "engine/core/PxDeviceInfo.h"
#include "layouts/frontend/FrontEndKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/PopupList.h"
#include "screens/QuorvaneButton.h"
#include "screens/SpecialView.h"
#include "screens/frontend/Options.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UISlider.h"

using namespace Layouts;

namespace {

// Both volume sliders: 0 to 1 at 1, the thumb and the two track pictures, the action on touch up inside.
UISlider* NewVolumeSlider(Options* controller, float y, bool continuous) {
    // Both sliders start at 1, the top of their range, and no stored volume is read here, so a
    // saved level has to be put in later through the slider's outlet. Besides y, only continuous
    // differs between the two: the music slider passes true, the effect slider false.
    UISlider* slider = FrontEnd::NewSlider(CGRectMake(307, y, 170, 23), {.continuous = continuous ? 1 : 0,
                                                                         .minimum = 0,
                                                                         .maximum = 1,
                                                                         .value = 1,
                                                                         .thumb = "slide_thumb.png",
                                                                         .minimumTrack = "slide_white.png",
                                                                         .maximumTrack = "slide_blue.png"});
    // Touch up inside is the only event wired, so this connection reports when the finger lifts
    // over the slider and not at each step of a drag.
    Wire(slider, controller, "action", UIControlEventTouchUpInside);
    return slider;
}

}  // namespace

// The definition of xibOptions_init_impl below is qualified with its namespace, and C++ accepts
// that only for a function already declared there, so this line has to stay above it. The 1024x768
// in the namespace name is not the root's frame, which is 768 wide and 1024 high.
QV_LAYOUT(xibOptions, Options, UIView)

namespace xibOptions_1024x768_init_namespace {

// The members no behaviour reads, one row per view in creation order (the root first).
const FrontEnd::Stored kStored[] = {
    {.mask = 18},                            // 0 UIView (root)
    {.mask = 13, .vAlign = 3, .hAlign = 3},  // 1 QuorvaneButton
    {.mask = 36},                            // 2 PopupList
    {.mask = 36},                            // 3 vUILabel
    {.mask = 37},                            // 4 vUILabel
    {.mask = 9},                             // 5 MirroredImageView
    {.mask = 45},                            // 6 UIView (window)
    {.mask = 45},                            // 7 UIView (touch shield)
    {.mask = 17},                            // 8 MirroredImageView
    {.mask = 10},                            // 9 RotatedImage90C
    {.mask = 45},                            // 10 UIView (frame holder without the did-you-know row)
    {.mask = 17},                            // 11 UIImageView
    {.mask = 37},                            // 12 vUILabel
    {.mask = 20},                            // 13 UIImageView
    {.mask = 12},                            // 14 RotatedImage90C
    {.mask = 37},                            // 15 vUILabel
    {.mask = 13, .vAlign = 3, .hAlign = 3},  // 16 QuorvaneButton
    {.mask = 9},                             // 17 UIImageView
    {.mask = 12},                            // 18 UIImageView
    {.mask = 37},                            // 19 vUILabel
    {.mask = 33},                            // 20 RotatedImage270C
    {.mask = 37},                            // 21 PopupList
    {.mask = 34},                            // 22 UIImageView
    {.mask = 45},                            // 23 UIView (frame holder with the did-you-know row)
    {.mask = 13},                            // 24 vUILabel
    {.mask = 33},                            // 25 MirroredImageView
    {.mask = 37},                            // 26 vUILabel
    {.mask = 37},                            // 27 vUILabel
    {.mask = 36},                            // 28 UIImageView
    {.mask = 34, .fitWidth = 1},             // 29 vUILabel (title)
    {.mask = 13},                            // 30 UIView (dock)
    {.mask = 36},                            // 31 vUILabel
    {.mask = 37},                            // 32 vUILabel
    {.mask = 37},                            // 33 UISlider
    {.mask = 37, .vAlign = 3, .hAlign = 3},  // 34 QuorvaneButton
    {.vAlign = 2},                           // 35 QuorvaneButton
    {.mask = 37},                            // 36 vUILabel
    {.mask = 13},                            // 37 UIView (dock group)
    {.mask = 13},                            // 38 vUILabel
    {.mask = 37},                            // 39 UIImageView (logo)
    {.mask = 37},                            // 40 vUILabel
    {.mask = 13, .vAlign = 3, .hAlign = 3},  // 41 QuorvaneButton
    {.mask = 13},                            // 42 PopupList
    {.mask = 37, .vAlign = 3, .hAlign = 3},  // 43 QuorvaneButton
    {.mask = 37, .vAlign = 3, .hAlign = 3},  // 44 QuorvaneButton
    {.mask = 13},                            // 45 vUILabel
    {.mask = 10},                            // 46 UIImageView
    {.mask = 36, .clips = 1, .opaque = 0},   // 47 UIView (sheen strip)
    {.mask = 37},                            // 48 UISlider
    {.mask = 18},                            // 49 UIImageView
    {.mask = 9},                             // 50 MirroredImageView
    {.mask = 10},                            // 51 RotatedImage270C
    {.mask = 12},                            // 52 UIImageView
    {.mask = 36, .clips = 1, .opaque = 0},   // 53 SheenView
};

}  // namespace xibOptions_1024x768_init_namespace

// Builds the tree in two passes: first it makes the views and hands most of them to the
// controller's outlets, then it joins them with Add. The two orders are independent and both
// matter: creation order has to agree with kStored, while Add order decides what lies over what.
Options* xibOptions_1024x768_init_namespace::xibOptions_init_impl(Options* controller, UIView* root) {
    // Set up before the first view is made, and a named local so that it lasts until the function
    // returns. Rows go by creation order: languageButton is row 1, languagePopup row 2 and sheen,
    // the last one made, row 53. Adding, removing or moving a creation below therefore needs the
    // same change in kStored, or the later views get their neighbours' rows.
    const FrontEnd::StoredRows stored("xibOptions", root, kStored);
    const int W = pellix::PxDeviceInfo::getScreenWidth();
    const int H = pellix::PxDeviceInfo::getScreenHeight();
    // Either side is enough: 600 x 1024 is small, 800 x 1280 is not, and a side of exactly 600
    // still counts.
    const bool small = W <= 600 || H <= 600;

    const Font rowFont{"Quorvane Sans", 21, 400};
    // The captions end at x = 65 + 226 = 291, the middle of the 582-wide window, which leaves an
    // 18-point gap before the row buttons at 309. The font is captured by reference, so this
    // helper must not outlive the function.
    const auto caption = [&rowFont](float y) {
        return FrontEnd::NewLabel(CGRectMake(65, y, 226, 38), rowFont, "Quorvane Sans Medium",
                                  {.alignment = 2, .lineBreak = 3});
    };
    // The same size as a row button, 170 x 38, so a value given its button's x and y covers it
    // exactly.
    const auto value = [&rowFont](float x, float y) {
        return FrontEnd::NewLabel(CGRectMake(x, y, 170, 38), rowFont, "Quorvane Sans Medium", {.lineBreak = 3});
    };
    // The row buttons, the return button and both sliders all send the same "action" to the
    // controller, so the handler has to tell them apart by sender. A new button made here needs a
    // case there, not a new wire.
    const auto rowButton = [controller](float x, float y, const char* picture) {
        QuorvaneButton* button = FrontEnd::NewButton<QuorvaneButton>(CGRectMake(x, y, 170, 38), AllStates(picture));
        Wire(button, controller, "action", UIControlEventTouchUpInside);
        return button;
    };
    const auto popup = [small](float y, int tag) {
        PopupList* list = FrontEnd::Make<PopupList>();
        // The list is 284 high and is placed 120 above its row, which brings its middle close to
        // the row's: language is at 227, so the list starts at 107 and its middle is 249, against
        // 246 for the row. It ends at x = 444 + 209 = 653, past the window's width of 582, so
        // clipping the window would cut it off.
        FrontEnd::Configure(list, CGRectMake(444, y, 209, 284), {.tag = tag, .background = White(0, 0)});
        // The narrow position has to be in place before _myInit runs, since the call is there to
        // work from the final frame. Here the list ends at 384 + 209 = 593.
        if (small) list->frame = CGRectMake(384, y, 209, 284);
        // Set up again with its final frame.
        list->_myInit();
        return list;
    };

    // From here on the statements follow the rows of kStored and not the look of the window, which
    // is why frame pieces, captions and controls are mixed. Grouping them by purpose would break
    // the match.
    QuorvaneButton* languageButton = rowButton(309, 227, "button_01_sm.png");
    QV_OUTLET(controller, m_languageButton, languageButton);
    PopupList* languagePopup = popup(107, 70);
    QV_OUTLET(controller, m_languagePopup, languagePopup);
    // Made directly and not through the value helper, because it also needs a tag and a content
    // mode, which the helper does not pass. Its frame equals the language button's, so it has to
    // be added after that button to stay readable.
    vUILabel* languageValue = FrontEnd::NewLabel(CGRectMake(309, 227, 170, 38), rowFont, "7 Quorvane Sans Medium", {},
                                                 {.tag = 51, .contentMode = FrontEnd::kLabelContentMode});
    QV_OUTLET(controller, m_languageValueLabel, languageValue);
    vUILabel* effectCaption = caption(180);
    QV_OUTLET(controller, m_effectVolumeCaption, effectCaption);
    MirroredImageView* bottomRight =
        FrontEnd::NewImage<MirroredImageView>(CGRectMake(520, 480, 32, 32), "window_corner_bottom_right.png");
    // The positions of everything placed in the window are relative to its own corner, so moving
    // the window moves them all. It starts with the same frame as withDyk; a change to one should
    // be made to the other.
    UIView* window = FrontEnd::NewView<UIView>(CGRectMake(93, 199, 582, 627), {.tag = 1, .background = White(0, 0)});
    QV_OUTLET(controller, m_windowView, window);
    // Larger than the 768 x 1024 root on purpose of coverage: a square of 1024 still covers the
    // area if the root is turned to 1024 x 768.
    UIView* shield = FrontEnd::NewView<UIView>(CGRectMake(0, 0, 1024, 1024), {.background = White(0, 0)});
    QV_OUTLET(controller, m_touchShield, shield);
    // The flag is set on this view alone. The frame holders are added after the window, so setting
    // it on one of them would put a blocking view in front of the controls.
    shield->m_blocksTouches = true;
    // The right edge reuses the left edge's picture, mirrored. Its x follows from the window's
    // width: 582 - 30 - 12 = 540. The corners obey the same rule, 582 - 30 - 32 = 520, so a new
    // window width means new x values for all the right-hand pieces.
    MirroredImageView* right =
        FrontEnd::NewImage<MirroredImageView>(CGRectMake(540, 124, 12, 368), "window_fill_side.png");
    // The shadow is an L built from two pictures. The fill stands upright on the right and is
    // turned for the bottom; the corner is used as it is at bottom right, turned 90 at bottom left
    // and 270 at top right. The pieces meet without a gap: 90 + 462 = 552 across and 120 + 387 =
    // 507 down.
    RotatedImage90C* shadowBottom =
        FrontEnd::NewImage<RotatedImage90C>(CGRectMake(90, 507, 462, 30), "window_shadow_fill.png");
    // Never filled with anything; only its frame counts. Against the frame with the did-you-know
    // row it starts 23 lower and is 87 shorter, at the same x and width.
    UIView* withoutDyk =
        FrontEnd::NewView<UIView>(CGRectMake(93, 222, 582, 540), {.tag = 1000, .background = White(0, 0)});
    QV_OUTLET(controller, m_windowFrameWithoutDyk, withoutDyk);
    UIImageView* shadowRight = FrontEnd::NewImage<UIImageView>(CGRectMake(552, 120, 30, 387), "window_shadow_fill.png");
    vUILabel* languageCaption = caption(227);
    QV_OUTLET(controller, m_languageCaption, languageCaption);
    UIImageView* left = FrontEnd::NewImage<UIImageView>(CGRectMake(30, 124, 12, 368), "window_fill_side.png");
    RotatedImage90C* shadowBottomLeft =
        FrontEnd::NewImage<RotatedImage90C>(CGRectMake(60, 507, 30, 30), "window_shadow_corner.png");
    vUILabel* dykValue = value(309, 368);
    QV_OUTLET(controller, m_dykValueLabel, dykValue);
    // Although it is placed in no parent, this button takes row 16 of kStored and its caption row
    // 45, so dropping either one shifts the rows after it.
    QuorvaneButton* stopMusic = rowButton(215, 415, "button_03.png");
    QV_OUTLET(controller, m_stopMusicButton, stopMusic);
    UIImageView* shadowBottomRight =
        FrontEnd::NewImage<UIImageView>(CGRectMake(552, 507, 30, 30), "window_shadow_corner.png");
    UIImageView* bottomLeft = FrontEnd::NewImage<UIImageView>(CGRectMake(30, 480, 32, 32), "window_corner_bottom.png");
    vUILabel* animationsCaption = caption(274);
    QV_OUTLET(controller, m_animationsCaption, animationsCaption);
    RotatedImage270C* shadowTopRight =
        FrontEnd::NewImage<RotatedImage270C>(CGRectMake(552, 90, 30, 30), "window_shadow_corner.png");
    // The dice and music lists both carry tag 900, so a search by tag cannot tell them apart; use
    // their outlets. The language list has its own tag, 70.
    PopupList* dicePopup = popup(201, 900);
    QV_OUTLET(controller, m_dicePopup, dicePopup);
    UIImageView* top = FrontEnd::NewImage<UIImageView>(CGRectMake(62, 60, 458, 61), "window_fill_top.png");
    UIView* withDyk = FrontEnd::NewView<UIView>(CGRectMake(93, 199, 582, 627), {.background = White(1, 0)});
    QV_OUTLET(controller, m_windowFrameWithDyk, withDyk);
    vUILabel* musicCaption = caption(368);
    QV_OUTLET(controller, m_musicStateCaption, musicCaption);
    MirroredImageView* topRight =
        FrontEnd::NewImage<MirroredImageView>(CGRectMake(520, 60, 32, 64), "window_corner_top.png");
    vUILabel* diceCaption = caption(321);
    QV_OUTLET(controller, m_diceCaption, diceCaption);
    vUILabel* dykCaption = caption(368);
    QV_OUTLET(controller, m_dykCaption, dykCaption);
    UIImageView* topLeft = FrontEnd::NewImage<UIImageView>(CGRectMake(30, 60, 32, 64), "window_corner_top.png");
    // Shares x = 62 and width 458 with the top fill, so the title stays between the two top
    // corners.
    vUILabel* title = FrontEnd::NewTitle(CGRectMake(62, 69, 458, 32), 600, true, 0);
    QV_OUTLET(controller, m_titleLabel, title);
    // Centred in the window: 140 + 302 / 2 = 291. Its pictures start 67 down, at 440 + 67 = 507 in
    // the window, so they overlap the bottom edge, which ends at 512, by 5 points. The return
    // button rises above them, from 470 to 538.
    UIView* dock = FrontEnd::NewView<UIView>(CGRectMake(140, 440, 302, 127), {.background = White(0, 0)});
    vUILabel* returnLabel = FrontEnd::NewLabel(CGRectMake(0, 100, 127, 21), {"Quorvane Sans", 16, 400},
                                               "Quorvane Sans Medium", {.colour = White(1, 1)});
    QV_OUTLET(controller, m_returnLabel, returnLabel);
    vUILabel* animationsValue = value(309, 274);
    QV_OUTLET(controller, m_animationsValueLabel, animationsValue);
    UISlider* musicVolume = NewVolumeSlider(controller, 140, true);
    QV_OUTLET(controller, m_musicVolumeSlider, musicVolume);
    QuorvaneButton* animationsButton = rowButton(309, 274, "button_03.png");
    QV_OUTLET(controller, m_animationsButton, animationsButton);
    QuorvaneButton* returnButton =
        FrontEnd::NewButton<QuorvaneButton>(CGRectMake(20, 30, 87, 68), AllStates("icon_return.png"));
    Wire(returnButton, controller, "action", UIControlEventTouchUpInside);
    QV_OUTLET(controller, m_returnButton, returnButton);
    vUILabel* diceValue = value(309, 321);
    QV_OUTLET(controller, m_diceValueLabel, diceValue);
    UIView* returnGroup = FrontEnd::NewView<UIView>(CGRectMake(87, 0, 127, 127), {.background = White(0, 0)});
    vUILabel* musicValue = value(304, 368);
    QV_OUTLET(controller, m_musicStateValueLabel, musicValue);
    // Made without a picture, so the logo has to be set through its outlet. It is centred at 177 +
    // 228 / 2 = 291 and ends at 57, just above the frame's top at 60.
    UIImageView* logo = FrontEnd::NewImage<UIImageView>(CGRectMake(177, 0, 228, 57), nullptr, {.contentMode = 4});
    QV_OUTLET(controller, m_logoImageView, logo);
    vUILabel* musicVolumeCaption = caption(132);
    QV_OUTLET(controller, m_musicVolumeCaption, musicVolumeCaption);
    QuorvaneButton* musicButton = rowButton(309, 368, "button_01_sm.png");
    QV_OUTLET(controller, m_musicStateButton, musicButton);
    PopupList* musicPopup = popup(248, 900);
    QV_OUTLET(controller, m_musicStatePopup, musicPopup);
    QuorvaneButton* diceButton = rowButton(309, 322, "button_01_sm.png");
    QV_OUTLET(controller, m_diceButton, diceButton);
    QuorvaneButton* dykButton = rowButton(309, 368, "button_03.png");
    QV_OUTLET(controller, m_dykButton, dykButton);
    vUILabel* stopMusicCaption = value(215, 415);
    QV_OUTLET(controller, m_stopMusicCaption, stopMusicCaption);
    UIImageView* dockFill = FrontEnd::NewImage<UIImageView>(CGRectMake(32, 67, 238, 60), "window_dock_fill.png");
    // Row 47 makes this strip clip its contents, so the 74-wide sheen inside it can show only
    // within these 509 x 34 points over the title.
    UIView* sheenStrip = FrontEnd::NewView<UIView>(CGRectMake(35, 68, 509, 34), {.background = White(1, 0)});
    UISlider* effectVolume = NewVolumeSlider(controller, 188, false);
    QV_OUTLET(controller, m_effectVolumeSlider, effectVolume);
    UIImageView* body = FrontEnd::NewImage<UIImageView>(CGRectMake(39, 100, 504, 400), "window_gradient.png");
    MirroredImageView* dockRight =
        FrontEnd::NewImage<MirroredImageView>(CGRectMake(270, 67, 32, 60), "window_dock_end.png");
    FrontEnd::Configure(root, CGRectMake(0, 0, 768, 1024), {.background = White(0, 0)});
    RotatedImage270C* bottom =
        FrontEnd::NewImage<RotatedImage270C>(CGRectMake(62, 500, 462, 12), "window_fill_side.png");
    UIImageView* dockLeft = FrontEnd::NewImage<UIImageView>(CGRectMake(0, 67, 32, 60), "window_dock_end.png");
    SheenView* sheen = FrontEnd::NewSheen(CGRectMake(0, 0, 74, 34), 0);

    // A view added later lies over the earlier ones. In the dock the three pictures go in first
    // and returnGroup last, which keeps the return button and its label in front of the fill.
    Add(dock, dockFill);
    Add(dock, dockRight);
    Add(dock, dockLeft);
    Add(returnGroup, returnLabel);
    Add(returnGroup, returnButton);
    Add(dock, returnGroup);
    // The window is filled from back to front: the shadow, then the body, then the edges and
    // corners that overlap the body by 3 points at each side, then title, dock and rows. The
    // language, dice and music values come after their buttons, which would otherwise cover them.
    Add(sheenStrip, sheen);
    // The lists last, over every row while open.
    for (UIView* view : std::initializer_list<UIView*>{shadowBottom,
                                                       shadowRight,
                                                       shadowBottomLeft,
                                                       shadowBottomRight,
                                                       shadowTopRight,
                                                       body,
                                                       bottom,
                                                       bottomRight,
                                                       right,
                                                       left,
                                                       bottomLeft,
                                                       top,
                                                       topRight,
                                                       topLeft,
                                                       title,
                                                       dock,
                                                       musicVolumeCaption,
                                                       musicVolume,
                                                       effectVolume,
                                                       effectCaption,
                                                       languageCaption,
                                                       animationsCaption,
                                                       musicCaption,
                                                       animationsButton,
                                                       musicButton,
                                                       languageButton,
                                                       languageValue,
                                                       musicValue,
                                                       dykValue,
                                                       dykCaption,
                                                       dykButton,
                                                       sheenStrip,
                                                       logo,
                                                       diceCaption,
                                                       diceButton,
                                                       animationsValue,
                                                       diceValue,
                                                       musicPopup,
                                                       dicePopup,
                                                       languagePopup})
        Add(window, view);
    // The shield first, under the window; the frame holders last: transparent, empty and taking no touch.
    Add(root, shield);
    Add(root, window);
    Add(root, withoutDyk);
    Add(root, withDyk);

    // Set once the whole tree is joined, so the controller's view is complete from the moment it
    // has one.
    controller->view = root;
    return controller;
}
