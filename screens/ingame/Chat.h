#pragma once
// The chat of network play (slot 37, "xibChat"): the title bar, a strip with one column per player (bubble, token,
// check box), the return button, the message log with its indicator and cover, and the message-entry element;
// and one log line ("xibChatItem"): bubble, token, text, separator and highlight.
//
// Declared so far: the class record, the outlets the layout fills and the named actions it wires, which do
// nothing yet. The behaviour comes with the screens' issues, in place here; until then the game program keeps the
// screen manager's stand-in for this slot, so this library is linked only by the layouts' users.
//
// The message field is the layout's plain UIControl; no text-entry control takes its place yet.

#include "screens/BaseViewController.h"
#include "uikit/views/UIViewController.h"

class QuorvaneButton;
class QuorvaneScrollView;
class RoundedImageView;
class ScrollIndicator;
class UIControl;
class UIImageView;
class UIView;
class vUILabel;

class Chat : public BaseViewController {
    D_DECLARE_CLASS(Chat, BaseViewController)

public:
    Chat() = default;

    // Outlets of the layout (plain pointers into the view tree); the arrays in column order.
    QuorvaneButton* m_apCheckBox[4] = {};
    UIImageView* m_apBubbleImage[4] = {};
    RoundedImageView* m_apTokenImage[4] = {};
    vUILabel* m_pTitleLabel = nullptr;
    UIControl* m_pMessageField = nullptr;
    ScrollIndicator* m_pScrollIndicator = nullptr;
    QuorvaneScrollView* m_pLogScrollView = nullptr;
    vUILabel* m_pStripCaptionLabel = nullptr;
    QuorvaneButton* m_pReturnButton = nullptr;
    vUILabel* m_pReturnLabel = nullptr;
    UIView* m_pCoverView = nullptr;

    // What the design gives the message field, for the entry that will read it: an empty text in black,
    // "Quorvane Sans" 18 at weight 400.
    static constexpr const char* kMessageFieldText = "";
    static constexpr const char* kMessageFieldFontFamily = "Quorvane Sans";
    static constexpr float kMessageFieldFontSize = 18;
    static constexpr float kMessageFieldFontWeight = 400;
    static constexpr float kMessageFieldWhite = 0;  // the text colour, black

protected:
    ~Chat() override = default;
};

class ChatItem : public UIViewController {
    D_DECLARE_CLASS(ChatItem, UIViewController)

public:
    ChatItem() = default;

    // Names "xibChatItem" in the screen manager's UI bundle; the view is built when first read.
    Kestrin::dObject* init() override;

    // Outlets of the layout (plain pointers into the view tree).
    vUILabel* m_pMessageLabel = nullptr;
    UIView* m_pHighlightView = nullptr;
    RoundedImageView* m_pTokenImage = nullptr;
    UIImageView* m_pBubbleImage = nullptr;

protected:
    ~ChatItem() override = default;
};
