// The chat: a red title bar with its title and sheen, a green strip with a column per player (bubble, token
// picture and check box, 114 apart) and a caption at its left end, the return button and caption at its right end
// under a dark panel, the message log with its indicator and a cover view over it, and the message field at the
// bottom: a plain control that the chat screen reads as its entry.

#include "layouts/LayoutKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/SpecialView.h"
#include "screens/ingame/Chat.h"
#include "screens/vUILabel.h"

using namespace Layouts;

QV_LAYOUT(xibChat, Chat, UIView)

namespace xibChat_1024x768_init_namespace {
const LabelDefaults kLabels{.alignment = 1, .lineBreak = 4, .baseline = 1};

QuorvaneButton* CheckBox(int i) {
    return NewButton<QuorvaneButton>(CGRectMake(float(198 + 114 * i), 59, 34, 34), AllStates("checkbox_gray.png"));
}

UIImageView* Bubble(int i) {
    return NewImage<UIImageView>(CGRectMake(float(128 + 114 * i), 67, 90, 49), "bubble_blank.png", {.contentMode = 4});
}

RoundedImageView* Token(int i) {
    return NewImage<RoundedImageView>(CGRectMake(float(141 + 114 * i), 34, 55, 55), nullptr, {.contentMode = 6});
}
}  // namespace xibChat_1024x768_init_namespace

Chat* xibChat_1024x768_init_namespace::xibChat_init_impl(Chat* controller, UIView* root) {
    const Look clear{.background = White(1, 0)};
    Configure(root, CGRectMake(0, 0, 768, 1024), {.background = Rgba(1, 0.996f, 0.973f)});
    QuorvaneButton* check[4];
    UIImageView* bubble[4];
    RoundedImageView* token[4];
    check[0] = CheckBox(0);
    QV_OUTLET(controller, m_apCheckBox[0], check[0]);
    UIImageView* strip = NewImage<UIImageView>(CGRectMake(0, 33, 768, 110), "chat_greenbar.png");
    bubble[0] = Bubble(0);
    QV_OUTLET(controller, m_apBubbleImage[0], bubble[0]);
    vUILabel* title = NewLabel<vUILabel>(CGRectMake(234, 0, 300, 32), kLabels, {"Quorvane Sans", 24, 600},
                                         "Quorvane Sans Bold", {.colour = White(1)}, {.contentMode = 7});
    QV_OUTLET(controller, m_pTitleLabel, title);
    UIControl* messageField = NewView<UIControl>(CGRectMake(10, 986, 748, 31), clear);
    messageField->m_enabled = 1;
    QV_OUTLET(controller, m_pMessageField, messageField);
    token[0] = Token(0);
    QV_OUTLET(controller, m_apTokenImage[0], token[0]);
    ScrollIndicator* indicator = NewView<ScrollIndicator>(CGRectMake(0, 117, 768, 861), {.interaction = 0});
    QV_OUTLET(controller, m_pScrollIndicator, indicator);
    QuorvaneScrollView* log = NewView<QuorvaneScrollView>(CGRectMake(0, 117, 768, 861), clear);
    log->m_showsHorizontalScrollIndicator = 0;
    QV_OUTLET(controller, m_pLogScrollView, log);
    vUILabel* stripCaption =
        NewLabel<vUILabel>(CGRectMake(20, 43, 91, 66), kLabels, {"Quorvane Sans", 16, 400}, "Quorvane Sans Medium",
                           {.colour = White(0), .lineBreak = 0}, {.contentMode = 7});
    QV_OUTLET(controller, m_pStripCaptionLabel, stripCaption);
    check[1] = CheckBox(1);
    QV_OUTLET(controller, m_apCheckBox[1], check[1]);
    bubble[1] = Bubble(1);
    QV_OUTLET(controller, m_apBubbleImage[1], bubble[1]);
    token[1] = Token(1);
    QV_OUTLET(controller, m_apTokenImage[1], token[1]);
    QuorvaneButton* returnButton = NewButton<QuorvaneButton>(CGRectMake(639, 26, 87, 68), AllStates("icon_return.png"));
    QV_OUTLET(controller, m_pReturnButton, returnButton);
    UIImageView* barLeft = NewImage<UIImageView>(CGRectMake(0, 0, 32, 64), "redbar_cap.png");
    check[2] = CheckBox(2);
    QV_OUTLET(controller, m_apCheckBox[2], check[2]);
    bubble[2] = Bubble(2);
    QV_OUTLET(controller, m_apBubbleImage[2], bubble[2]);
    token[2] = Token(2);
    QV_OUTLET(controller, m_apTokenImage[2], token[2]);
    UIView* returnPanel = NewView<UIView>(CGRectMake(639, 33, 129, 86), {.background = Rgba(0.204f, 0.2f, 0.192f)});
    vUILabel* returnLabel = NewLabel<vUILabel>(CGRectMake(639, 96, 127, 21), kLabels, {"Quorvane Sans", 16, 400},
                                               "Quorvane Sans Medium", {.colour = White(1)}, {.contentMode = 7});
    QV_OUTLET(controller, m_pReturnLabel, returnLabel);
    // The right end reuses the fill, mirrored.
    MirroredImageView* barRight = NewImage<MirroredImageView>(CGRectMake(736, 0, 32, 64), "redbar_fill.png");
    check[3] = CheckBox(3);
    QV_OUTLET(controller, m_apCheckBox[3], check[3]);
    bubble[3] = Bubble(3);
    QV_OUTLET(controller, m_apBubbleImage[3], bubble[3]);
    token[3] = Token(3);
    QV_OUTLET(controller, m_apTokenImage[3], token[3]);
    UIView* cover = NewView<UIView>(CGRectMake(0, 0, 764, 1024), {.background = Rgba(1, 0.988f, 0.922f)});
    QV_OUTLET(controller, m_pCoverView, cover);
    UIImageView* barFill = NewImage<UIImageView>(CGRectMake(32, 0, 704, 64), "redbar_fill.png");
    UIView* sheenStrip = NewView<UIView>(CGRectMake(0, 1, 768, 33), {.tag = 200, .background = White(1, 0)});
    const CGRect sheenFrame = CGRectMake(0, 0, 74, 34);
    SheenView* sheen = MakeWithFrame<SheenView>(sheenFrame);
    Configure(sheen, sheenFrame, {.alpha = 0.998f, .tag = 201});
    SetImage(sheen, "LogoSheen_000.png");

    Add(root, barFill);
    Add(root, barRight);
    Add(root, barLeft);
    Add(root, strip);
    // The dark panel under the return button and its caption (over them, it would hide the way back).
    Add(root, returnPanel);
    Add(root, returnButton);
    Add(root, returnLabel);
    Add(root, title);
    Add(root, stripCaption);
    // Column by column.
    Add(root, bubble[0]);
    Add(root, token[0]);
    Add(root, check[0]);
    Add(root, bubble[1]);
    Add(root, token[1]);
    Add(root, check[1]);
    Add(root, bubble[2]);
    Add(root, token[2]);
    Add(root, check[2]);
    Add(root, bubble[3]);
    Add(root, token[3]);
    Add(root, check[3]);
    Add(root, messageField);
    // The cover is the panel behind the log: over it, it would hide the lines.
    Add(root, cover);
    Add(root, log);
    Add(root, sheenStrip);
    Add(root, indicator);
    Add(sheenStrip, sheen);

    controller->view = root;
    return controller;
}
