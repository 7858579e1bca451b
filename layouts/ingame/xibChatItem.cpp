// One line of the chat log: a separator line at the top, the speaker's bubble and token picture, the message
// text, and an opaque highlight view over everything that the item shows for a highlighted line.

#include "layouts/LayoutKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/ingame/Chat.h"
#include "screens/vUILabel.h"

using namespace Layouts;

QV_LAYOUT(xibChatItem, ChatItem, UIView)

ChatItem* xibChatItem_1024x768_init_namespace::xibChatItem_init_impl(ChatItem* controller, UIView* root) {
    Configure(root, CGRectMake(0, 0, 768, 85), {.background = Rgba(1, 0.996f, 0.973f)});
    vUILabel* message = NewLabel<vUILabel>(
        CGRectMake(111, 13, 637, 60), {.alignment = 1, .lineBreak = 4, .baseline = 1}, {"Quorvane Sans", 16, 400},
        "Quorvane Sans Medium", {.colour = White(0), .alignment = 0, .lineBreak = 0}, {.contentMode = 7});
    QV_OUTLET(controller, m_pMessageLabel, message);
    UIView* highlight = NewView<UIView>(CGRectMake(0, 0, 768, 85), {.background = Rgba(1, 0.988f, 0.922f)});
    QV_OUTLET(controller, m_pHighlightView, highlight);
    RoundedImageView* token = NewImage<RoundedImageView>(CGRectMake(23, 4, 55, 55), nullptr, {.contentMode = 6});
    QV_OUTLET(controller, m_pTokenImage, token);
    UIView* separator = NewView<UIView>(CGRectMake(0, 0, 768, 1), {.background = White(0)});
    UIImageView* bubble = NewImage<UIImageView>(CGRectMake(10, 37, 90, 49), "bubble_blank.png", {.contentMode = 4});
    QV_OUTLET(controller, m_pBubbleImage, bubble);

    Add(root, separator);
    Add(root, bubble);
    Add(root, token);
    Add(root, message);
    Add(root, highlight);

    controller->view = root;
    return controller;
}
