// The tutorial overlay: two pointer pictures, a full-screen button without images over them that reports every
// touch to the controller (down, and up inside), and over it the host group: the host's picture under a speech
// balloon whose text scrolls, with the next and close signs sharing one place in its corner.

#include "layouts/LayoutKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/ingame/Tutorial.h"
#include "screens/vUILabel.h"
#include "screens/vUITextView.h"

using namespace Layouts;

// Views are first created and bound to the controller's outlets, then joined into a tree. The
// creation order has no effect on what covers what; the Add calls at the end decide that.
QV_LAYOUT(xibTutorial, Tutorial, UIView)

Tutorial* xibTutorial_1024x768_init_namespace::xibTutorial_init_impl(Tutorial* controller, UIView* root) {
    const Look clear{.background = White(1, 0)};
    Configure(root, CGRectMake(0, 0, 768, 1024), clear);
    UIImageView* lowerLeft = NewImage<UIImageView>(CGRectMake(41, 658, 208, 199), "pointer_lower_left.png");
    QV_OUTLET(controller, m_pPointerLowerLeft, lowerLeft);
    UIView* hostGroup = NewView<UIView>(CGRectMake(177, 285, 414, 455), clear);
    QV_OUTLET(controller, m_pHostGroup, hostGroup);
    UIImageView* upRight = NewImage<UIImageView>(CGRectMake(426, 630, 208, 199), "pointer_up_right.png");
    QV_OUTLET(controller, m_pPointerUpRight, upRight);
    // At 2048 by 2048 from the origin, the button is larger than the 768 by 1024 root, so it still
    // covers the overlay if the root is shown at a larger size, up to that limit.
    QuorvaneButton* touchButton = NewButton<QuorvaneButton>(CGRectMake(0, 0, 2048, 2048), {}, {.tag = 222});
    QV_OUTLET(controller, m_pTouchButton, touchButton);
    Wire(touchButton, controller, "handleTouchbegin", UIControlEventTouchDown);
    Wire(touchButton, controller, "handleTouchEnd", UIControlEventTouchUpInside);
    RoundedImageView* hostImage = NewImage<RoundedImageView>(CGRectMake(0, 103, 169, 250), "garvel_bg_combined.png");
    QV_OUTLET(controller, m_pHostImage, hostImage);
    UIView* balloon = NewView<UIView>(CGRectMake(66, 48, 366, 118), clear);
    QV_OUTLET(controller, m_pBalloon, balloon);
    ScrollIndicator* indicator = NewView<ScrollIndicator>(CGRectMake(115, 5, 360, 85), {.interaction = 0});
    QV_OUTLET(controller, m_pScrollIndicator, indicator);
    indicator->doInit();
    // The balloon is drawn in three pieces that must meet exactly: the left cap spans x 0 to 50,
    // the fill 50 to 321 (50 + 271), and the right cap 321 to 351. Changing one width means moving
    // its neighbours.
    UIImageView* fill = NewImage<UIImageView>(CGRectMake(50, 0, 271, 104), "garvel_speechballoon_fill.png");
    UIImageView* capLeft = NewImage<UIImageView>(CGRectMake(0, 0, 50, 118), "garvel_speechballoon_cap1.png");
    RoundedImageView* next =
        NewImage<RoundedImageView>(CGRectMake(317, 6, 19, 19), "garvel_speechballoon_next.png", {.contentMode = 4});
    // Neither sign is hidden here, so the choice of which one shows is made through the two
    // outlets. Until then close, which is added later, lies over next.
    QV_OUTLET(controller, m_pNextIcon, next);
    RoundedImageView* close =
        NewImage<RoundedImageView>(CGRectMake(317, 6, 19, 19), "garvel_speechballoon_close.png", {.contentMode = 4});
    QV_OUTLET(controller, m_pCloseIcon, close);
    UIImageView* capRight = NewImage<UIImageView>(CGRectMake(321, 0, 30, 104), "garvel_speechballoon_cap2.png");
    // The text area ends at x 317 (10 + 307), exactly where the two signs begin, so lines of text
    // do not run under them.
    vUITextView* textView = NewView<vUITextView>(CGRectMake(10, 5, 307, 85), clear);
    textView->m_showsHorizontalScrollIndicator = 0;
    QV_OUTLET(controller, m_pTextView, textView);
    // The label starts at the size of the text view and becomes its child, so it moves with the
    // scrolled content.
    vUILabel* text =
        NewLabel<vUILabel>(CGRectMake(0, 0, 307, 85), {.alignment = 1, .baseline = 1}, {"Quorvane Sans", 18.5f, 400},
                           "Quorvane Sans Medium", {.colour = White(0), .lineBreak = 0}, {.contentMode = 7});
    QV_OUTLET(controller, m_pTextLabel, text);

    // Later siblings lie above earlier ones: the pointers are under the touch button, and the host
    // group is above it. In the balloon, the text view goes in last and so lies over the
    // indicator.
    Add(root, lowerLeft);
    Add(root, upRight);
    Add(root, touchButton);
    Add(root, hostGroup);
    Add(hostGroup, hostImage);
    Add(hostGroup, balloon);
    Add(balloon, capRight);
    Add(balloon, fill);
    Add(balloon, capLeft);
    Add(balloon, next);
    Add(balloon, close);
    Add(balloon, indicator);
    Add(balloon, textView);
    Add(textView, text);

    controller->view = root;
    return controller;
}
