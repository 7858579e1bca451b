// The money keypad: a light-grey backdrop far larger than the screen, and the pad: its background, a short dock
// strip under the cancel and accept cells, ten digit keys (1 to 9 in a 3 x 3 grid, 0 under the 8) with the
// delete key beside the 0, the amount display and the digits' captions drawn over their keys ("5" and "0" two
// units right of theirs). Every key sends "action"; the screen tells them apart by the sender and centres the
// pad itself.

#include "layouts/deal/DealLayoutKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/ingame/PinPad.h"
#include "screens/vUILabel.h"

using namespace Layouts;
using namespace Layouts::Deal;

// Builds a keypad whose buttons all report to the controller through one selector. A single
// function gives the frame of a digit's key, and both the keys and the captions drawn over them
// use it, so moving a key moves its caption too. The digit keys are stored through tables indexed
// by digit, while the delete, cancel and accept buttons have outlets set one by one.
QV_LAYOUT(xibPinPad, PinPad, UIView)

namespace {

// Takes 0 to 9. Columns are 90 apart and rows 80: digit 8 gives c = 1 and r = 2, so x 170 and y
// 353. Zero stands one row lower in the same column and needs its own case, since the formula
// would give it c = -1 and an x of -10.
CGRect PinPadKeyFrame(int digit) {
    if (digit == 0) return CGRectMake(170, 433, 69, 69);
    const int c = (digit - 1) % 3, r = (digit - 1) / 3;
    return CGRectMake(80 + 90 * float(c), 193 + 80 * float(r), 69, 69);
}

QuorvaneButton* PinPadKey(PinPad* controller, const CGRect& frame, const char* image) {
    QuorvaneButton* key = NewButton<QuorvaneButton>(frame, AllStates(image));
    Wire(key, controller, "action", UIControlEventTouchUpInside);
    return key;
}

}  // namespace

PinPad* xibPinPad_1024x768_init_namespace::xibPinPad_init_impl(PinPad* controller, UIView* root) {
    const StoredMembers stored;
    Configure(root, CGRectMake(0, 0, 768, 1024), {.mask = 18});

    // Reaches 640 past the root at the left and right and 512 past it above and below.
    UIView* backdrop = NewView<UIView>(CGRectMake(-640, -512, 2048, 2048),
                                       {.alpha = 0.9f, .background = Rgba(0.851f, 0.851f, 0.851f, 1), .mask = 18});
    QV_OUTLET(controller, m_pBackdropView, backdrop);
    // The keypad is modal: a touch beside the keys ends at the backdrop, even while it is faded out.
    backdrop->m_blocksTouches = true;
    UIView* panel = NewView<UIView>(CGRectMake(179, 203, 409, 618), {.mask = 45});
    QV_OUTLET(controller, m_pPanelView, panel);

    Add(panel, NewImage<UIImageView>(CGRectMake(0, 46, 409, 526), "pinpad_bg.png", {.contentMode = 12, .mask = 45}));
    Add(panel, NewImage<UIImageView>(CGRectMake(36, 558, 32, 50), "window_dock_end.png", {.mask = 12}));
    Add(panel, NewImage<MirroredImageView>(CGRectMake(341, 558, 32, 50), "window_dock_end.png", {.mask = 9}));
    // The fill spans 68 to 341 and so exactly closes the gap between the two ends; the right end
    // uses the left one's picture through MirroredImageView.
    Add(panel, NewImage<UIImageView>(CGRectMake(68, 558, 273, 50), "window_dock_fill.png", {.mask = 13}));

    // Member pointers and names are both indexed by digit, so the two tables must keep the same
    // order: an entry swapped in one alone would note a key under another key's name.
    QuorvaneButton* PinPad::*const outlets[10] = {
        &PinPad::m_pDigitButton0, &PinPad::m_pDigitButton1, &PinPad::m_pDigitButton2, &PinPad::m_pDigitButton3,
        &PinPad::m_pDigitButton4, &PinPad::m_pDigitButton5, &PinPad::m_pDigitButton6, &PinPad::m_pDigitButton7,
        &PinPad::m_pDigitButton8, &PinPad::m_pDigitButton9};
    static const char* const kOutletNames[10] = {
        "m_pDigitButton0", "m_pDigitButton1", "m_pDigitButton2", "m_pDigitButton3", "m_pDigitButton4",
        "m_pDigitButton5", "m_pDigitButton6", "m_pDigitButton7", "m_pDigitButton8", "m_pDigitButton9"};
    for (int digit : {2, 3, 1, 4, 5, 6, 8, 7, 9, 0}) {
        QuorvaneButton* key = PinPadKey(controller, PinPadKeyFrame(digit), "pinpad_button.png");
        controller->*outlets[digit] = key;
        NoteOutlet(key, kOutletNames[digit]);
        Add(panel, key);
    }
    QuorvaneButton* backspace = PinPadKey(controller, CGRectMake(260, 433, 69, 69), "pinpad_button_back.png");
    QV_OUTLET(controller, m_pBackspaceButton, backspace);
    Add(panel, backspace);

    vUILabel* display =
        NewLabel(CGRectMake(68, 97, 273, 62), {"Quorvane Sans", 40, 400}, "Quorvane Sans Medium",
                 {.colour = Rgba(0, 0, 0, 1), .alignment = 2, .lineBreak = 3, .highlightedTextColor = White(1, 1)});
    QV_OUTLET(controller, m_pDisplayLabel, display);
    Add(panel, display);

    // A second pass after all the keys, because a caption added before its key would lie beneath
    // it. The frame is a copy, so shifting it for 5 and 0 leaves the key where it is.
    for (int digit : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}) {
        CGRect frame = PinPadKeyFrame(digit);
        if (digit == 5 || digit == 0) frame.origin.x += 2;
        static const char* const kDigitTexts[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        Add(panel,
            NewLabel(frame, {"Quorvane Sans", 48, 400}, kDigitTexts[digit],
                     {.colour = White(1, 1), .highlightedTextColor = White(1, 1)}, {.contentMode = kLabelContentMode}));
    }

    UIView* cancelCell = NewView<UIView>(CGRectMake(51, 491, 127, 127), {.tag = 210, .mask = 13});
    vUILabel* cancelLabel = NewLabel(CGRectMake(0, 90, 127, 21), {"Quorvane Sans", 16, 400}, "Cancel",
                                     {.colour = White(1, 1)}, {.tag = 211, .contentMode = kLabelContentMode});
    QV_OUTLET(controller, m_pCancelLabel, cancelLabel);
    QuorvaneButton* cancel = NewDockButton(CGRectMake(20, 30, 87, 73), "icon_back.png", 212, controller, "action");
    QV_OUTLET(controller, m_pCancelButton, cancel);
    Add(cancelCell, cancelLabel);
    // The button ends at 103 and the caption starts at 90, so the button, added second, lies over
    // the caption's top.
    Add(cancelCell, cancel);

    UIView* acceptCell = NewView<UIView>(CGRectMake(231, 491, 127, 127), {.tag = 220, .mask = 13});
    vUILabel* acceptLabel = NewLabel(CGRectMake(0, 90, 127, 21), {"Quorvane Sans", 16, 400}, "Offer Trade",
                                     {.colour = White(1, 1)}, {.tag = 221, .contentMode = kLabelContentMode});
    QV_OUTLET(controller, m_pAcceptLabel, acceptLabel);
    QuorvaneButton* accept = NewDockButton(CGRectMake(20, 30, 87, 74), "icon_play.png", 222, controller, "action");
    QV_OUTLET(controller, m_pAcceptButton, accept);
    Add(acceptCell, acceptLabel);
    Add(acceptCell, accept);

    Add(panel, cancelCell);
    Add(panel, acceptCell);

    // The backdrop has to go in before the pad: it blocks touches, and on top it would take those
    // meant for the keys.
    Add(root, backdrop);
    Add(root, panel);
    controller->view = root;
    return controller;
}
