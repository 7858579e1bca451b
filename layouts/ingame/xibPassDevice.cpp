// The pass-the-device prompt: the host's picture with a speech balloon over it (end caps of different sizes
// around the fill, a close mark in its corner, the prompt text in a text view), all in one 414 x 455 container.
//
// The full-screen touch button is made, wired and stored but added to no parent (the prompt reacts to touches
// through its controller); the root keeps it, so it goes with the tree and a reload leaks nothing.

#include <cstring>

#include "layouts/LayoutKit.h"
#include "screens/QuorvaneButton.h"
#include "screens/ingame/PassDevice.h"
#include "screens/vUILabel.h"
#include "screens/vUITextView.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/GhostView.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UILabel.h"

using namespace Layouts;

QV_LAYOUT(xibPassDevice, PassDevice, GhostView)

PassDevice* xibPassDevice_1024x768_init_namespace::xibPassDevice_init_impl(PassDevice* controller, GhostView* root) {
    const Look clear{.background = White(1, 0)};
    UIView* container = NewView<UIView>(CGRectMake(177, 285, 414, 455), clear);
    QV_OUTLET(controller, m_pContainer, container);
    UIView* balloon = NewView<UIView>(CGRectMake(49, 54, 366, 118), clear);
    QV_OUTLET(controller, m_pBalloon, balloon);
    UIImageView* picture = NewImage<UIImageView>(CGRectMake(1, 103, 234, 250), "pass_the_device_main_combined.png");
    QV_OUTLET(controller, m_pPicture, picture);
    UIImageView* capLeft = NewImage<UIImageView>(CGRectMake(63, 0, 50, 118), "garvel_speechballoon_cap1.png");
    UIImageView* fill = NewImage<UIImageView>(CGRectMake(113, 0, 224, 104), "garvel_speechballoon_fill.png");
    UIImageView* close = NewImage<UIImageView>(CGRectMake(331, 5, 19, 19), "garvel_speechballoon_close.png");
    QV_OUTLET(controller, m_pCloseImage, close);
    vUITextView* textView = NewView<vUITextView>(CGRectMake(65, 5, 290, 83), clear);
    textView->m_showsHorizontalScrollIndicator = 0;
    QV_OUTLET(controller, m_pTextView, textView);
    Configure(root, CGRectMake(0, 0, 768, 1024), clear);
    UIImageView* capRight = NewImage<UIImageView>(CGRectMake(337, 0, 30, 104), "garvel_speechballoon_cap2.png");
    vUILabel* message = NewLabel<vUILabel>(CGRectMake(0, 0, 290, 83), {.alignment = 1, .baseline = 1},
                                           {"Quorvane Sans", 18.5f, 400}, "", {.colour = White(0)});
    QV_OUTLET(controller, m_pMessageLabel, message);
    QuorvaneButton* touchButton = NewButton<QuorvaneButton>(CGRectMake(0, 0, 2048, 2048), {}, {.tag = 222});
    if (UILabel* title = touchButton->m_titleLabel)
        title->font = UIFont::fontWithName(Kestrin::dString::_intern("QuorvaneSans-Bold", 18), 15, 400);
    QV_OUTLET(controller, m_pTouchButton, touchButton);
    Wire(touchButton, controller, "handleTouchbegin", UIControlEventTouchDown);
    Wire(touchButton, controller, "handleTouchEnd", UIControlEventTouchUpInside);

    Add(container, picture);
    Add(container, balloon);
    Add(balloon, capRight);
    Add(balloon, capLeft);
    Add(balloon, fill);
    Add(balloon, close);
    Add(balloon, textView);
    Add(root, container);
    Add(textView, message);
    root->keepUntilFreed(touchButton);

    controller->view = root;
    return controller;
}
