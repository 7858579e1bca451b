#pragma once
// The chat of network play (slot 37, "xibChat"): the title bar, a strip with one column per recipient (bubble,
// token, check box), the return button, the message log with its indicator and cover, and the message field;
// and one log line ("xibChatItem"): bubble, token, text, separator and highlight.
//
// The recipients are the other players and, after them, everyone (checked at every opening); a player who turns
// computer-controlled loses his box, and a checked one hands the check to everyone. The log keeps the last ten
// lines in a ring, with or without views: lines that arrive while the chat is closed appear at the next opening.
// Lines from a sender who is not in the game are dropped. A sent line goes into the log at once and, as a
// ChatPacket, to the screen manager (kChatSend). The end of the scale-out asks for the views to go (kChatClosed).
//
// The message field is the layout's plain control: the chat keeps its text (at most 126 characters), draws it
// in a label inside the field, and takes typed characters, backspace and return through insertText, deleteBackward
// and returnKey while it has the focus (a tap on the field or the chat's opening gives it).
//
// The layout wires no action: postLoad wires the return button to "actionBack", the check boxes to
// "actionCheckBox" and the field to "actionEndEditing".

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"
#include "uikit/views/UIViewController.h"

class ChatItem;
class QuorvaneButton;
class QuorvaneScrollView;
class RoundedImageView;
class ScrollIndicator;
class UIControl;
class UIImage;
class UIImageView;
class UIView;
class vUILabel;

class Chat : public BaseViewController, public ChatProtocol {
    D_DECLARE_CLASS(Chat, BaseViewController)

public:
    static constexpr int kLogLines = 10;
    static constexpr size_t kMaxMessage = 126;
    static constexpr uint32_t kBackText = 0xF2A99630;
    static constexpr uint32_t kTitleText = 0xea354b94, kRecipientsText = 0x5f1d0e2a;

    struct ChatRecipient {
        const char16_t* m_pName = nullptr;  // not owned
        int32_t m_playerId = -2;            // -1 everyone, -2 an empty slot
        uint32_t m_tokenId = 0;
        uint8_t m_bSelectable = 0;
    };
    struct ChatLogLine {
        int32_t m_destination = -2;
        int32_t m_sender = -2;
        Kestrin::dString* m_pText = nullptr;  // owned
        ChatItem* m_pItem = nullptr;          // owned
        uint8_t m_bAlternate = 0;
    };

    Chat() = default;

    Kestrin::dObject* actionBack(Kestrin::dArray* arguments) override;
    virtual Kestrin::dObject* actionCheckBox(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* actionEndEditing(Kestrin::dArray* arguments);
    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;

    // --- what the screen manager asks ---
    using BaseViewController::init;
    void init(const ChatInit& players) override;
    void reinit(const uint8_t* players) override;
    void reinitPlayers(const uint8_t* players) override;
    void rebuildLog() override;
    void addToLog(const char16_t* text, int16_t destination, int16_t sender) override;
    void updateView(bool animated, float duration, int32_t curve) override;

    // --- the message field ---
    // Whether an edit replacing length units at location by the replacement is allowed.
    bool textField(size_t location, size_t length, const std::u16string& replacement) const;
    // Sends the field's text (when there is one) and empties the field; always false.
    bool textFieldShouldReturn();
    void textFieldDidEndEditing() {}  // a message leaves by the return key only
    // Typed text, appended where the edit is allowed; backspace; return.
    void insertText(const std::u16string& text);
    void deleteBackward();
    void returnKey() { textFieldShouldReturn(); }
    const std::u16string& messageText() const { return m_message; }
    bool hasFocus() const { return m_bFocused; }
    // The chat that takes typed keys, if one has the focus and is shown.
    static Chat* focused();
    // The platform's key codes of the keys the field takes besides characters.
    static constexpr uint32_t kKeyBackspace = 0xF008;
    static constexpr uint32_t kKeyReturn = 0xF00D;
    static constexpr uint32_t kKeyPadEnter = 0xF08D;
    // Taken only while this chat has the focus and shows; another special key is not taken.
    bool typeKey(uint32_t key) override;

    void setButtonFlagged(int index, bool flag);
    void postLoad() override;
    void postUnload() override;
    void dealloc() override;

    // Outlets of the layout (plain pointers into the view tree); the arrays in column order. Plain arrays of four
    // rather than retained container arrays: the view tree owns the outlets, so nothing needs retaining or releasing.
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
    UIView* m_pCoverView = nullptr;  // the panel behind the log, shown under a striped newest line

    // What the design gives the message field: an empty text in black, "Quorvane Sans" 18 at weight 400.
    static constexpr const char* kMessageFieldText = "";
    static constexpr const char* kMessageFieldFontFamily = "Quorvane Sans";
    static constexpr float kMessageFieldFontSize = 18;
    static constexpr float kMessageFieldFontWeight = 400;
    static constexpr float kMessageFieldLine = 0.55f;  // the grey of the field's edge
    static constexpr float kMessageFieldWhite = 0;     // the text colour, black

    UIImage* m_apUncheckedImages[4] = {};  // retained
    UIImage* m_apCheckedImages[4] = {};    // retained
    int32_t m_numPlayers = 1;
    ChatRecipient m_self;
    ChatRecipient m_aRecipients[4];
    int32_t m_selectedRecipient = 0;
    uint8_t m_bAlternate = 0;
    int32_t m_logIndex = 0;
    ChatLogLine m_aLog[kLogLines];

protected:
    ~Chat() override = default;

private:
    // Fits the upright design to the root's size: the bars and the log as wide as it, the return group at its
    // right end, the message field on its bottom edge. From the design frames each time, so a repeat moves nothing.
    void fitToDisplay();
    void addToLogView(int index);
    void cleanup();
    void cleanupLog();
    void showMessage();
    bool isInGame(int32_t player) const;

    std::u16string m_message;
    vUILabel* m_pMessageLabel = nullptr;                     // in the field, one reference of the chat's
    UIView* m_pMessageFace = nullptr;                        // the field's white face, likewise
    std::vector<std::pair<UIView*, CGRect>> m_designFrames;  // the root's children as the layout made them
    bool m_bFocused = false;
    static Chat* s_focused;
};

class ChatItem : public UIViewController {
    D_DECLARE_CLASS(ChatItem, UIViewController)

public:
    ChatItem() = default;

    // Names "xibChatItem" in the screen manager's UI bundle; the view is built when first read.
    Kestrin::dObject* init() override;
    // The same with the line's pictures, text and stripe (all retained); null when the layout cannot be built.
    ChatItem* initWithLine(UIImage* bubble, UIImage* token, Kestrin::dString* text, bool alternate);
    void viewDidLoad() override;
    void dealloc() override;

    // Outlets of the layout (plain pointers into the view tree).
    vUILabel* m_pMessageLabel = nullptr;
    UIView* m_pHighlightView = nullptr;
    RoundedImageView* m_pTokenImage = nullptr;
    UIImageView* m_pBubbleImage = nullptr;

    Kestrin::dString* m_pText = nullptr;
    UIImage* m_pBubble = nullptr;
    UIImage* m_pToken = nullptr;
    uint8_t m_bAlternate = 0;

protected:
    ~ChatItem() override = default;
};
