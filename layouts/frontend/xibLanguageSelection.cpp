// The language selection window: the framed window (its right-hand pieces and content narrowed by N = 84 from
// the design they share with the other menus), the title with its sheen, the prompt and two note lines, the
// language button with its caption and pop-up list (last, over everything), the OK button and a spinner. The
// screen centres the window itself at every orientation change.

#include "layouts/frontend/FrontEndKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/PopupList.h"
#include "screens/QuorvaneButton.h"
#include "screens/SpecialView.h"
#include "screens/frontend/LanguageSelection.h"
#include "uikit/views/UISlider.h"

using namespace Layouts;

// Builds the window's view tree in two passes: first each view is created with its frame, image,
// tag and look, then the views are added to their parents. Creation order is tied to kStored,
// whose rows belong to the views by position, while the order of the Add calls decides what is
// drawn over what, so the two orders differ and have to be kept separately. On the way, the views
// the screen needs later are handed to the controller as outlets and both buttons are wired to it.
// The finished root becomes the controller's view.
QV_LAYOUT(xibLanguageSelection, LanguageSelection, UIView)

namespace xibLanguageSelection_1024x768_init_namespace {

// The members no behaviour reads, one row per view in creation order (the root first).
const FrontEnd::Stored kStored[] = {
    {.mask = 18},                           // 0 UIView
    {},                                     // 1 QuorvaneButton
    {.mask = 36},                           // 2 PopupList
    {.mask = 36},                           // 3 vUILabel
    {.mask = 36},                           // 4 vUILabel
    {.mask = 45},                           // 5 UIView
    {.mask = 10},                           // 6 RotatedImage90C
    {.mask = 34, .fitWidth = 1},            // 7 vUILabel
    {},                                     // 8 QuorvaneButton
    {},                                     // 9 UIActivityIndicatorView
    {.mask = 34},                           // 10 UIImageView
    {.mask = 33},                           // 11 MirroredImageView
    {.mask = 36},                           // 12 UIImageView
    {.mask = 36, .clips = 1, .opaque = 0},  // 13 UIView
    {.mask = 36, .clips = 1, .opaque = 0},  // 14 SheenView
    {.mask = 17},                           // 15 UIImageView
    {.mask = 12},                           // 16 RotatedImage90C
    {.mask = 9},                            // 17 UIImageView
    {.mask = 33},                           // 18 RotatedImage270C
    {.mask = 18},                           // 19 UIImageView
    {.mask = 10},                           // 20 RotatedImage270C
    {.mask = 36},                           // 21 vUILabel
    {.mask = 9},                            // 22 MirroredImageView
    {.mask = 34},                           // 23 vUILabel
    {.mask = 34},                           // 24 vUILabel
    {.mask = 17},                           // 25 MirroredImageView
    {.mask = 20},                           // 26 UIImageView
    {.mask = 12},                           // 27 UIImageView
};

}  // namespace xibLanguageSelection_1024x768_init_namespace

// Fills in the controller and root passed by the caller and returns that same controller. Both are
// used directly, so they must exist before the call.
LanguageSelection* xibLanguageSelection_1024x768_init_namespace::xibLanguageSelection_init_impl(
    LanguageSelection* controller, UIView* root) {
    // Declared ahead of the first view and alive until the return, so it spans every creation
    // below. Rows go by position: okButton is the eighth view created and row 8 is its
    // QuorvaneButton. Adding, removing or moving a creation needs the same change in kStored, or
    // the later views get their neighbours' rows.
    const FrontEnd::StoredRows stored("xibLanguageSelection", root, kStored);
    // Centred content moves left by N and the right-hand edge by 2 * N, which keeps the content in
    // the middle of the narrower frame: the buttons go from x 234 to 150, the right corners from
    // 631 to 463. Left-hand pieces keep their x.
    const double N = 84;
    const Font caption{"Quorvane Sans", 22, 400};
    const LabelLook note{.lineBreak = 0, .highlightedTextColor = Rgba(0, 0, 0, 1)};

    QuorvaneButton* languageButton = FrontEnd::NewButton<QuorvaneButton>(CGRectMake(float(234 - N), 210, 212, 38),
                                                                         AllStates("button_01.png"), {.tag = 50});
    // Both buttons send the same "action", so the controller has to tell them apart by the sender;
    // their tags are 50 and 52.
    Wire(languageButton, controller, "action", UIControlEventTouchUpInside);
    QV_OUTLET(controller, m_languageButton, languageButton);
    // Spans x 326 to 535 and y 92 to 376, so the open list lies over parts of the prompt, the
    // language button, the notes and the spinner.
    PopupList* languagePopup =
        FrontEnd::NewView<PopupList>(CGRectMake(float(410 - N), 92, 209, 284), {.tag = 70, .background = White(0, 0)});
    // Set up again with its final frame.
    languagePopup->_myInit();
    QV_OUTLET(controller, m_languagePopup, languagePopup);
    // The caption is a separate label laid over the button, 7 points further left (143 against
    // 150) but of the same size.
    vUILabel* languageLabel =
        FrontEnd::NewLabel(CGRectMake(float(227 - N), 210, 212, 38), caption, "7 Quorvane Sans Medium", {},
                           {.tag = 51, .contentMode = FrontEnd::kLabelContentMode});
    QV_OUTLET(controller, m_languageLabel, languageLabel);
    vUILabel* okLabel = FrontEnd::NewLabel(CGRectMake(float(234 - N), 395, 212, 38), caption, "8 Quorvane Sans Medium",
                                           {}, {.tag = 53, .contentMode = FrontEnd::kLabelContentMode});
    QV_OUTLET(controller, m_okLabel, okLabel);
    // Centred down the 1024 points, (1024 - 578) / 2 = 223, but not across: (768 - 526) / 2 is
    // 121, and 37 is N less. The horizontal position is right only after the screen has centred
    // the window.
    UIView* window = FrontEnd::NewView<UIView>(CGRectMake(37, 223, 526, 578), {.tag = 1, .background = White(0, 0)});
    QV_OUTLET(controller, m_windowView, window);
    RotatedImage90C* shadowBottom = FrontEnd::NewImage<RotatedImage90C>(CGRectMake(90, 519, float(573 - 2 * N), 30),
                                                                        "window_shadow_fill.png", {.tag = 15});
    // The rectangle runs from x -22 to 547, past both sides of the 526 wide window, yet its
    // middle, 262.5, is also the middle of the frame, which runs from 30 to 495.
    vUILabel* title =
        FrontEnd::NewLabel(CGRectMake(float(62 - N), 69, 569, 32), {"Quorvane Sans", 24, 600}, "Quorvane Sans Bold",
                           {.colour = Rgba(1, 1, 1, 1),
                            .shadow = 1,
                            .shadowOffsetSet = true,
                            .shadowOffset = CGSizeMake(1, 1),
                            .shadowColor = Rgba(0, 0, 0, 1)},
                           {.tag = 56, .contentMode = FrontEnd::kLabelContentMode});
    QV_OUTLET(controller, m_titleLabel, title);
    QuorvaneButton* okButton = FrontEnd::NewButton<QuorvaneButton>(CGRectMake(float(234 - N), 395, 212, 38),
                                                                   AllStates("button_02.png"), {.tag = 52});
    Wire(okButton, controller, "action", UIControlEventTouchUpInside);
    QV_OUTLET(controller, m_okButton, okButton);
    // Placed without N, unlike the buttons and labels around it.
    UIActivityIndicatorView* spinner = FrontEnd::NewSpinner(CGRectMake(327, 308, 37, 37));
    QV_OUTLET(controller, m_activityIndicator, spinner);
    // Fills the gap between the corners exactly: 62 + 401 = 463, where topRight starts.
    UIImageView* top =
        FrontEnd::NewImage<UIImageView>(CGRectMake(62, 60, float(569 - 2 * N), 61), "window_fill_top.png", {.tag = 5});
    MirroredImageView* topRight = FrontEnd::NewImage<MirroredImageView>(CGRectMake(float(631 - 2 * N), 60, 32, 64),
                                                                        "window_corner_top.png", {.tag = 4});
    UIImageView* topLeft =
        FrontEnd::NewImage<UIImageView>(CGRectMake(30, 60, 32, 64), "window_corner_top.png", {.tag = 3});
    UIView* sheenStrip =
        FrontEnd::NewView<UIView>(CGRectMake(34, 65, 621, 37), {.tag = 200, .background = White(1, 0)});
    // Relative to sheenStrip, not the window. The sheen is as high as the strip (37), and the
    // strip's row in kStored has clips set, so a change of height must be made in both.
    const CGRect sheenFrame = CGRectMake(0, 0, 82, 37);
    SheenView* sheen = FrontEnd::MakeWithFrame<SheenView>(sheenFrame);
    FrontEnd::Configure(sheen, sheenFrame, {.alpha = 0.998f, .tag = 201});
    SetImage(sheen, "LogoSheen_000.png");
    UIImageView* shadowRight = FrontEnd::NewImage<UIImageView>(CGRectMake(float(663 - 2 * N), 120, 30, 399),
                                                               "window_shadow_fill.png", {.tag = 14});
    RotatedImage90C* shadowBottomLeft =
        FrontEnd::NewImage<RotatedImage90C>(CGRectMake(60, 519, 30, 30), "window_shadow_corner.png", {.tag = 13});
    UIImageView* shadowBottomRight = FrontEnd::NewImage<UIImageView>(CGRectMake(float(663 - 2 * N), 519, 30, 30),
                                                                     "window_shadow_corner.png", {.tag = 12});
    RotatedImage270C* shadowTopRight = FrontEnd::NewImage<RotatedImage270C>(CGRectMake(float(663 - 2 * N), 90, 30, 30),
                                                                            "window_shadow_corner.png", {.tag = 11});
    // The root comes from the caller and has row 0, so it takes no place in the creation count:
    // body, created next, is still row 19.
    FrontEnd::Configure(root, CGRectMake(0, 0, 768, 1024), {.tag = 1, .background = White(0, 0)});
    UIImageView* body = FrontEnd::NewImage<UIImageView>(CGRectMake(42, 102, float(609 - 2 * N), 409),
                                                        "window_gradient.png", {.tag = 2});
    // 569.7 - 2N in double, stored as a float: 401.7.
    RotatedImage270C* bottom = FrontEnd::NewImage<RotatedImage270C>(CGRectMake(62, 506, float(569.7 - 2 * N), 12),
                                                                    "window_fill_side.png", {.tag = 10});
    // Spans x -44 to 556; its middle, 256, is that of the buttons (150 + 106).
    vUILabel* prompt = FrontEnd::NewLabel(CGRectMake(float(40 - N), 164, 600, 34), caption, "19 Quorvane Sans Medium",
                                          {.highlightedTextColor = Rgba(0, 0, 0, 1)},
                                          {.tag = 54, .contentMode = FrontEnd::kLabelContentMode});
    QV_OUTLET(controller, m_promptLabel, prompt);
    MirroredImageView* bottomRight = FrontEnd::NewImage<MirroredImageView>(
        CGRectMake(float(631 - 2 * N), 487, 32, 32), "window_corner_bottom_right.png", {.tag = 9});
    vUILabel* changeLater = FrontEnd::NewLabel(CGRectMake(float(0 - N), 234, 690, 225), caption, "Quorvane Sans Medium",
                                               note, {.tag = 55, .contentMode = 5});
    QV_OUTLET(controller, m_changeLaterLabel, changeLater);
    // Same size as changeLater and 30 points lower, so the two rectangles overlap. They also share
    // tag 55, so a search by tag can't tell them apart; use the outlets.
    vUILabel* optionsMenu = FrontEnd::NewLabel(CGRectMake(float(0 - N), 264, 690, 225), caption, "Quorvane Sans Medium",
                                               note, {.tag = 55, .contentMode = 5});
    QV_OUTLET(controller, m_optionsMenuLabel, optionsMenu);
    MirroredImageView* right = FrontEnd::NewImage<MirroredImageView>(CGRectMake(float(651 - 2 * N), 124, 12, 363),
                                                                     "window_fill_side.png", {.tag = 8});
    UIImageView* left =
        FrontEnd::NewImage<UIImageView>(CGRectMake(30, 124, 12, 363), "window_fill_side.png", {.tag = 7});
    UIImageView* bottomLeft =
        FrontEnd::NewImage<UIImageView>(CGRectMake(30, 487, 32, 32), "window_corner_bottom.png", {.tag = 6});

    Add(sheenStrip, sheen);
    // The shadows lie outside the frame, starting at x 495 on the right and y 519 below, where the
    // frame ends.
    Add(window, shadowBottom);
    Add(window, shadowRight);
    Add(window, shadowBottomLeft);
    Add(window, shadowBottomRight);
    Add(window, shadowTopRight);
    Add(window, body);
    // After body, whose last 5 points (y 506 to 511) it covers.
    Add(window, bottom);
    // After bottom, which ends at 62 + 401.7 = 463.7 and so runs 0.7 under this corner.
    Add(window, bottomRight);
    Add(window, right);
    Add(window, left);
    Add(window, bottomLeft);
    // After body, which starts at y 102 while this bar reaches down to 121.
    Add(window, top);
    Add(window, topRight);
    Add(window, topLeft);
    Add(window, languageButton);
    Add(window, okButton);
    Add(window, spinner);
    Add(window, title);
    // After the title, so that the sheen passes over the text.
    Add(window, sheenStrip);
    Add(window, prompt);
    // The note labels reach across both buttons and are added after them, so the buttons get their
    // touches only as long as the labels take none, which is UILabel's default.
    Add(window, changeLater);
    Add(window, optionsMenu);
    // The captions must follow their buttons, or the button images would hide the text.
    Add(window, languageLabel);
    Add(window, okLabel);
    // Last, so that the open list is drawn over everything and offered touches first.
    Add(window, languagePopup);
    Add(root, window);

    controller->view = root;
    return controller;
}
