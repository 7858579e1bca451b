/*
 * Runs the in-game chat screen: who a message goes to, a ring of received and sent lines, and a
 * one-line text field fed by key presses. The setup order matters: init fills the recipient slots,
 * reinit gives their columns pictures and empties the log view's content size, and rebuildLog then
 * adds the rows. Typed keys pass through typeKey into m_message, and the return key sends that
 * text both to addToLog and out in a ChatPacket. Texts in the ring outlive the views, while rows,
 * check box pictures and field decorations are released in cleanup and made anew for the next
 * opening. ChatItem is the controller of one row and fills its view when that view is first
 * loaded.
 */
#include "screens/ingame/Chat.h"

#include <algorithm>
#include <cstring>

#include "game/events/EventHandler.h"
#include "game/events/EventRecords.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "game/net/ChatPacket.h"
#include "runtime/trace/Log.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/UIManager.h"
#include "screens/UIResources.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIControl.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"

D_IMPLEMENT_CLASS(Chat);
D_IMPLEMENT_CLASS(ChatItem);
// These selectors are the names that postLoad hands to ChatWire as plain text, so renaming a
// method means changing its string there too.
D_INSTALL_SELECTOR(Chat, actionBack);
D_INSTALL_SELECTOR(Chat, actionCheckBox);
D_INSTALL_SELECTOR(Chat, actionEndEditing);

// At most one chat is registered for keys. The pointer is not a reference, so cleanup clears it
// when it names the chat going away.
Chat* Chat::s_focused = nullptr;

namespace {

// Both tables are indexed by player id (0 to 3), not by column: the first column shows the yellow
// box when its player has id 1.
constexpr const char* kUnchecked[4] = {"checkbox_blue", "checkbox_yellow", "checkbox_purple", "checkbox_red"};
constexpr const char* kChecked[4] = {"checkbox_blue_checked", "checkbox_yellow_checked", "checkbox_purple_checked",
                                     "checkbox_red_checked"};

// The message field's white face, one point inside the field's line.
CGRect FaceFrame(const CGRect& field) {
    // The frame is in the field's own coordinates, so the field's origin plays no part: a field of
    // 600 by 40 gives a face at (1, 1) of 598 by 38, leaving one point of the field's grey on each
    // side.
    return CGRectMake(1, 1, field.size.width - 2, field.size.height - 2);
}

// Adds the action only if the same target and selector name are not yet in the control's list, so
// wiring the same control again does not make one tap act twice.
void ChatWire(UIControl* control, UIResponder* target, const char* action) {
    if (!control) return;
    if (const auto* list = control->m_actionLists[6])
        for (const UIControl::_SResponderInfo& info : *list)
            if (info.target == target && std::strcmp(info.action, action) == 0) return;
    control->addTarget(target, action, UIControlEventTouchUpInside);
}

// A picture of the UI bundle by name, retained (null when the bundle has none).
UIImage* ChatPicture(const char* name) {
    UIManager* manager = UIManager::getInstance();
    Kestrin::dBundle* bundle = manager ? manager->getUIBundle() : nullptr;
    if (!bundle) return nullptr;
    Kestrin::dString* path =
        bundle->pathForResource(Kestrin::dString::stringWithCString(name), Kestrin::dString::stringWithCString("png"));
    UIImage* image = path ? UIImage::imageWithContentsOfFile(path) : nullptr;
    return image ? image->retain() : nullptr;
}

// Takes over the reference that value brings and retains nothing itself. Pass a picture that is
// already retained, as ChatPicture returns it, or null to empty the field.
void ChatAssign(UIImage*& field, UIImage* value) {
    if (field) field->release();
    field = value;
}

// Unlike ChatPicture this adds no reference, so whoever keeps the picture must retain it, as
// ChatItem::initWithLine does. An id outside 0 to 3, such as the -1 of everyone, gives null before
// the array is read.
UIImage* PlayerBubble(int32_t player) {
    UIManager* manager = UIManager::getInstance();
    UIResources* resources = manager ? manager->getUIResources() : nullptr;
    return resources && player >= 0 && player < 4 ? resources->getPlayerBubblesNormal()[player] : nullptr;
}

UIImage* TokenPicture(uint32_t token) {
    UIManager* manager = UIManager::getInstance();
    UIResources* resources = manager ? manager->getUIResources() : nullptr;
    return resources ? resources->getTokenImageForType(0, token, 0) : nullptr;
}

}  // namespace

// --- life ---

void Chat::postLoad() {
    BaseViewController::postLoad();
    if (m_pReturnLabel) m_pReturnLabel->_set_text(getString(kBackText));
    // The layout's title and strip caption are the design's placeholders (font names).
    if (m_pTitleLabel) m_pTitleLabel->_set_text(getString(kTitleText));
    if (m_pStripCaptionLabel) m_pStripCaptionLabel->_set_text(getString(kRecipientsText));
    m_animationType = kScreenAnimationScale;
    for (UIImage*& image : m_apUncheckedImages) ChatAssign(image, nullptr);
    for (UIImage*& image : m_apCheckedImages) ChatAssign(image, nullptr);
    // The outlets are wired by name here, and a missing outlet is skipped inside ChatWire.
    ChatWire(m_pReturnButton, this, "actionBack");
    for (QuorvaneButton* box : m_apCheckBox) ChatWire(box, this, "actionCheckBox");
    ChatWire(m_pMessageField, this, "actionEndEditing");
    // The label is null after cleanup, so a new opening builds face and label again, while a
    // second call on a living screen adds no second pair.
    if (m_pMessageField && !m_pMessageLabel) {
        const CGRect f = m_pMessageField->frame;
        // The field's look: a white face in a grey line, so that it reads as the place to type on the log's
        // cream; the layout leaves the control clear.
        m_pMessageField->backgroundColor = UIColor::colorWithWhite(kMessageFieldLine, 1);
        m_pMessageFace = UIView::_alloc_impl()->initWithFrame(FaceFrame(f));
        m_pMessageFace->backgroundColor = UIColor::colorWithWhite(1, 1);
        // Touches have to reach the field beneath, since that is the control wired to
        // actionEndEditing.
        m_pMessageFace->m_userInteractionEnabled = 0;
        // The face goes in before the label, so the text is drawn over the white and not hidden by
        // it.
        m_pMessageField->addSubview(m_pMessageFace);
        m_pMessageLabel = static_cast<vUILabel*>(
            vUILabel::_alloc_impl()->initWithFrame(CGRectMake(8, 0, f.size.width - 16, f.size.height)));
        m_pMessageLabel->font = UIFont::fontWithName(Kestrin::dString::stringWithCString(kMessageFieldFontFamily),
                                                     kMessageFieldFontSize, int(kMessageFieldFontWeight));
        m_pMessageLabel->m_lineBreakMode = 4;          // one line, cut at its end
        m_pMessageField->addSubview(m_pMessageLabel);  // the field's reference; the chat keeps its own
    }
    // Runs after the face and label are made, because it also sizes both to the fitted field.
    fitToDisplay();
    showMessage();
    // This flag alone does not bring keys: focused() also wants s_focused, which is set when the
    // scale-in animation ends or the field is tapped.
    m_bFocused = true;  // the only text control on the screen takes the keys from the opening on
    if (m_pScrollIndicator) {
        m_pScrollIndicator->initialize();
        m_pScrollIndicator->refresh(m_pLogScrollView);
        m_pScrollIndicator->forceAnimate(1);
    }
}

// Every pointer is tested and then nulled, so a second run does no harm: dealloc calls this even
// when postUnload has already done so. m_message is left alone, so an unsent text is shown again
// by the next postLoad.
void Chat::cleanup() {
    if (m_pScrollIndicator) m_pScrollIndicator->forceAnimate(0);
    for (UIImage*& image : m_apUncheckedImages) ChatAssign(image, nullptr);
    for (UIImage*& image : m_apCheckedImages) ChatAssign(image, nullptr);
    // The texts stay, so that the next opening shows them again.
    for (ChatLogLine& line : m_aLog)
        if (line.m_pItem) {
            // Releasing the item lets its dealloc take the row out of the log view, which is why
            // this must happen while that view still exists.
            line.m_pItem->release();
            line.m_pItem = nullptr;
        }
    if (m_pMessageLabel) {
        m_pMessageLabel->release();
        m_pMessageLabel = nullptr;
    }
    if (m_pMessageFace) {
        m_pMessageFace->release();
        m_pMessageFace = nullptr;
    }
    m_bFocused = false;
    if (s_focused == this) s_focused = nullptr;
}

// Drops texts as well as rows, which only the end of the chat object calls for. It leaves senders,
// destinations and m_logIndex as they are, whereas init resets those too.
void Chat::cleanupLog() {
    for (ChatLogLine& line : m_aLog) {
        if (line.m_pText) line.m_pText->release();
        line.m_pText = nullptr;
        if (line.m_pItem) line.m_pItem->release();
        line.m_pItem = nullptr;
    }
}

void Chat::postUnload() {
    // Has to come first: it still uses the scroll indicator and takes rows out of the log view,
    // and both go with the view tree.
    cleanup();
    for (auto& box : m_apCheckBox) box = nullptr;
    for (auto& bubble : m_apBubbleImage) bubble = nullptr;
    for (auto& token : m_apTokenImage) token = nullptr;
    m_pTitleLabel = m_pStripCaptionLabel = m_pReturnLabel = nullptr;
    m_pMessageField = nullptr;
    m_pScrollIndicator = nullptr;
    m_pLogScrollView = nullptr;
    m_pReturnButton = nullptr;
    m_pCoverView = nullptr;
    m_logoImageView = nullptr;
    // The list holds plain pointers to the root's children, so it must not outlive them. Emptying
    // it also makes the next fitToDisplay record the new tree's frames.
    m_designFrames.clear();
    BaseViewController::postUnload();
}

void Chat::dealloc() {
    cleanupLog();
    cleanup();
    BaseViewController::dealloc();
}

// --- the players ---

void Chat::init(const ChatInit& players) {
    // At most three other players fit, as the fourth slot may be needed for everyone. With two
    // others, m_numPlayers is 3, slots 0 and 1 hold players, slot 2 is everyone and slot 3 is
    // empty.
    const int others = players.m_cOthers < 4 ? players.m_cOthers : 3;
    m_numPlayers = others + 1;
    m_self = {players.m_pMyName, players.m_iMyId, uint32_t(players.m_iMyToken), 1};
    for (int i = 0; i < others; ++i)
        m_aRecipients[i] = {players.m_aNames[i], players.m_aIds[i], uint32_t(players.m_aTokens[i]), 0};
    for (int i = m_numPlayers; i < 4; ++i) m_aRecipients[i] = {nullptr, -2, 0, 0};
    // Everyone stands right after the last player, at index m_numPlayers - 1. The other methods
    // find it by that sum, so the order of the slots must be kept.
    m_aRecipients[others] = {nullptr, -1, 0, 1};
    m_selectedRecipient = others;
    m_logIndex = 0;
    for (ChatLogLine& line : m_aLog) {
        line.m_destination = line.m_sender = -2;
        if (line.m_pText) line.m_pText->release();
        line.m_pText = nullptr;
        if (line.m_pItem) line.m_pItem->release();
        line.m_pItem = nullptr;
    }
    // Stripes start over with the log, so the first line of a game is a plain one.
    m_bAlternate = 0;
    if (m_pCoverView) m_pCoverView->hidden = 1;
}

void Chat::reinit(const uint8_t* players) {
    const int n = m_numPlayers - 1;
    for (int i = 0; i < n; ++i) {
        const int32_t id = m_aRecipients[i].m_playerId;
        // The id is used as an index into the checkbox name tables, so it is checked first; a
        // player with another id gets no bubble or box picture.
        const bool known = id >= 0 && id < 4;
        if (m_apBubbleImage[i]) {
            m_apBubbleImage[i]->image = known ? PlayerBubble(id) : nullptr;
            m_apBubbleImage[i]->hidden = 0;
        }
        if (m_apTokenImage[i]) {
            m_apTokenImage[i]->setImage(TokenPicture(m_aRecipients[i].m_tokenId));
            m_apTokenImage[i]->hidden = 0;
        }
        ChatAssign(m_apUncheckedImages[i], known ? ChatPicture(kUnchecked[id]) : nullptr);
        ChatAssign(m_apCheckedImages[i], known ? ChatPicture(kChecked[id]) : nullptr);
        // Comes after both pictures are assigned, because it puts the unchecked one on the button
        // straight away.
        setButtonFlagged(i, false);
    }
    for (int i = m_numPlayers; i < 4; ++i) {
        if (m_apBubbleImage[i]) m_apBubbleImage[i]->hidden = 1;
        if (m_apTokenImage[i]) m_apTokenImage[i]->hidden = 1;
    }
    UIManager* manager = UIManager::getInstance();
    UIResources* resources = manager ? manager->getUIResources() : nullptr;
    if (n >= 0 && n < 4) {
        if (m_apBubbleImage[n]) {
            m_apBubbleImage[n]->image = resources ? resources->getPlayerBubbleOut() : nullptr;
            m_apBubbleImage[n]->hidden = 0;
        }
        if (m_apTokenImage[n]) {
            m_apTokenImage[n]->setImage(resources ? resources->getTokenImageAllColors() : nullptr);
            m_apTokenImage[n]->hidden = 0;
        }
        ChatAssign(m_apUncheckedImages[n], ChatPicture("checkbox_gray"));
        ChatAssign(m_apCheckedImages[n], ChatPicture("checkbox_gray_checked"));
        // Makes everyone the chosen recipient again, whatever was checked before, since a true
        // flag also sets m_selectedRecipient.
        setButtonFlagged(n, true);
    }
    // Zero height fits a log without rows. addToLogView sets the height again with each row, so
    // reinit belongs before rebuildLog; afterwards it would wipe the height the rows had given.
    if (m_pLogScrollView) m_pLogScrollView->contentSize = CGSizeMake(CGRect(m_pLogScrollView->frame).size.width, 0);
    if (m_pScrollIndicator) m_pScrollIndicator->refresh(m_pLogScrollView);
    reinitPlayers(players);
}

// players holds one flag per column, in the order of m_aRecipients and not by player id. A null
// pointer makes all the other players unselectable, which leaves only everyone.
void Chat::reinitPlayers(const uint8_t* players) {
    const int n = m_numPlayers - 1;
    for (int i = 0; i < n; ++i) {
        m_aRecipients[i].m_bSelectable = players && players[i] ? 1 : 0;
        if (m_apCheckBox[i]) m_apCheckBox[i]->hidden = m_aRecipients[i].m_bSelectable ? 0 : 1;
        // A hidden box must not stay the chosen one, or messages would go on to a player who can
        // no longer be unchecked. The check passes to everyone, whose box is always shown.
        if (m_selectedRecipient == i && !m_aRecipients[i].m_bSelectable) {
            setButtonFlagged(i, false);
            setButtonFlagged(n, true);
        }
    }
    for (int i = m_numPlayers; i < 4; ++i)
        if (m_apCheckBox[i]) m_apCheckBox[i]->hidden = 1;
    if (n >= 0 && n < 4 && m_apCheckBox[n]) m_apCheckBox[n]->hidden = 0;
}

// A true flag selects the recipient and shows the checked picture; a false one changes only the
// picture. A caller that unchecks a box must therefore check another, or m_selectedRecipient keeps
// naming the unchecked one.
void Chat::setButtonFlagged(int index, bool flag) {
    if (index < 0 || index >= 4) return;
    if (flag) m_selectedRecipient = index;
    if (QuorvaneButton* box = m_apCheckBox[index])
        box->setImage(flag ? m_apCheckedImages[index] : m_apUncheckedImages[index], UIControlStateNormal);
}

// --- the log ---

bool Chat::isInGame(int32_t player) const {
    if (player == m_self.m_playerId) return true;
    // Stops before the everyone slot, so a sender of -1 does not match it.
    for (int i = 0; i < m_numPlayers - 1; ++i)
        if (m_aRecipients[i].m_playerId == player) return true;
    return false;
}

void Chat::addToLog(const char16_t* text, int16_t destination, int16_t sender) {
    // The sender comes from the network: a line from no player of this game is not shown as anyone's.
    if (!isInGame(sender)) {
        Qel::Log::Error("chat: a line from player %d, who is not in the game, is dropped", int(sender));
        return;
    }
    // m_logIndex names the slot to write next, which is also the one written longest ago. A text
    // still in it means the ring has come round.
    ChatLogLine& slot = m_aLog[m_logIndex];
    if (slot.m_pText) {
        // The ring is full: the oldest line goes and the others move up one line.
        slot.m_pText->release();
        slot.m_pText = nullptr;
        if (slot.m_pItem) {
            slot.m_pItem->release();
            slot.m_pItem = nullptr;
        }
        // With ten rows of height h, the oldest at 0 has just gone, the rest move from h..9h to
        // 0..8h, and the new row later lands at 9h. Only loaded views are moved, and they are read
        // through m_view so that none is built just for this.
        for (ChatLogLine& line : m_aLog)
            if (line.m_pItem && line.m_pItem->isViewLoaded()) {
                UIView* v = line.m_pItem->m_view;
                const CGRect f = v->frame;
                v->frame = CGRectMake(f.origin.x, f.origin.y - f.size.height, f.size.width, f.size.height);
            }
    }
    slot.m_destination = destination;
    slot.m_sender = sender;
    slot.m_bAlternate = m_bAlternate;
    // Flipped before the row is made, so from here on the member holds the stripe of the next
    // line. addToLogView relies on that for the cover.
    m_bAlternate = m_bAlternate ? 0 : 1;
    // Lines to one player are kept without a text, as they have always been.
    if (destination == -1 && text) slot.m_pText = convertToNSString(text)->retain();
    // While the chat is hidden only the text is stored, and rebuildLog makes the row at the next
    // opening.
    if (m_visible && slot.m_pText) addToLogView(m_logIndex);
    m_logIndex = (m_logIndex + 1) % kLogLines;
}

void Chat::addToLogView(int index) {
    ChatLogLine& line = m_aLog[index];
    if (!m_pLogScrollView || !line.m_pText) return;
    // Starts from this player's own colour and token, which stay in place when no recipient is the
    // sender, that is, for lines sent from here. The test for ids of 0 and up keeps the everyone
    // and empty slots from matching.
    int32_t colour = m_self.m_playerId;
    uint32_t token = m_self.m_tokenId;
    for (const ChatRecipient& r : m_aRecipients)
        if (r.m_playerId >= 0 && r.m_playerId == line.m_sender) {
            colour = r.m_playerId;
            token = r.m_tokenId;
        }
    ChatItem* item = ChatItem::_alloc_impl();
    if (!item->initWithLine(PlayerBubble(colour), TokenPicture(token), line.m_pText, line.m_bAlternate)) {
        item->release();
        Qel::Log::Error("chat: no log line could be made from \"xibChatItem\"");
        return;
    }
    if (line.m_pItem) line.m_pItem->release();
    line.m_pItem = item;
    // The row's place is the number of other rows present, not its ring index: with three others
    // it goes to 3 * height and the content becomes 4 * height high.
    int k = 0;
    for (const ChatLogLine& other : m_aLog)
        if (other.m_pItem && &other != &line) ++k;
    // Reading view, not m_view, builds the row from its layout and runs viewDidLoad, which fills
    // in the pictures and text stored by initWithLine.
    UIView* v = item->view;
    if (!v) return;
    const float width = CGRect(m_pLogScrollView->frame).size.width;
    const float height = CGRect(v->frame).size.height;
    v->frame = CGRectMake(0, float(k) * height, width, height);
    m_pLogScrollView->addSubview(v);
    m_pLogScrollView->contentSize = CGSizeMake(width, float(k + 1) * height);
    if (m_pScrollIndicator) m_pScrollIndicator->refresh(m_pLogScrollView);
    // When called from addToLog the member already belongs to the next line, the opposite of this
    // one: 0 here means this row is striped, and the cover is shown.
    if (m_pCoverView) m_pCoverView->hidden = m_bAlternate;
    const CGSize content = m_pLogScrollView->contentSize;
    const float frameHeight = CGRect(m_pLogScrollView->frame).size.height;
    // Scrolls to the newest line once the rows no longer fit: content of 600 in a frame of 400
    // gives an offset of 200. The indicator is refreshed again because the offset has changed
    // since the last time.
    if (content.height > frameHeight) {
        m_pLogScrollView->setContentOffset(CGPointMake(0, content.height - frameHeight), false);
        if (m_pScrollIndicator) m_pScrollIndicator->refresh(m_pLogScrollView);
    }
}

void Chat::rebuildLog() {
    for (int k = 0; k < kLogLines; ++k) {
        // Starts at the slot written longest ago, so the rows come out oldest first; with
        // m_logIndex at 3 the order is 3 to 9, then 0 to 2. It counts on cleanup having removed
        // earlier rows, since addToLogView places each row by how many exist.
        const int index = (m_logIndex + k) % kLogLines;
        if (m_aLog[index].m_pText) addToLogView(index);
    }
}

void Chat::fitToDisplay() {
    constexpr float kDesignWidth = 768, kDesignHeight = 1024;
    constexpr float kRightEnd = 639;  // the return group and the title bar's right end start here or further right
    UIView* root = isViewLoaded() ? m_view : nullptr;
    if (!root) return;
    // Recorded once per view tree, before any frame is changed. Recording again later would take
    // fitted frames for the design and add the difference twice.
    if (m_designFrames.empty())
        for (int32_t i = 0; i < root->subviewCount(); ++i)
            m_designFrames.emplace_back(root->subviewAt(i), CGRect(root->subviewAt(i)->frame));
    const CGRect bounds = root->frame;
    // Both can be negative. A root of 1024 by 1366 gives dx 256 and dy 342: the message field
    // moves down 342 and widens by 256, the log grows by both, and the title moves right by 128.
    const float dx = bounds.size.width - kDesignWidth, dy = bounds.size.height - kDesignHeight;
    for (auto& [view, design] : m_designFrames) {
        CGRect f = design;
        if (view == m_pMessageField) {
            f.origin.y += dy;
            f.size.width += dx;
        } else if (view == m_pLogScrollView || view == m_pScrollIndicator || view == m_pCoverView) {
            f.size.width += dx;
            f.size.height += dy;
        } else if (view == m_pTitleLabel) {
            f.origin.x += dx / 2;
        } else if (design.origin.x >= kRightEnd) {
            f.origin.x += dx;
        } else if (design.origin.x <= 32 && design.origin.x + design.size.width >= kDesignWidth - 32) {
            // Children reaching within 32 points of both sides are bars and stretch with the
            // display. What matches no case, such as a player's column at the left, keeps its
            // design frame.
            f.size.width += dx;
        }
        view->frame = f;
    }
    // On a display narrower than the design the return group comes nearer: the players' tokens, bubbles and
    // boxes are drawn smaller, from the first player's left and about the strip's middle, so that the last
    // player's bubble stays clear of the return caption.
    constexpr float kPlayersLeft = 128, kPlayersRight = 574, kPlayersMiddle = 75, kGap = 8;
    const float room = kRightEnd + dx - kGap - kPlayersLeft;
    // Shrinking starts only below a width of 711, where the room falls under the 446 points the
    // columns take. At 600, dx is -168, the room is 335 and k about 0.75, so the columns end near
    // 463, eight points before the return group at 471.
    const float k = std::min(1.0f, room / (kPlayersRight - kPlayersLeft));
    if (k < 1.0f) {
        for (auto& [view, design] : m_designFrames) {
            bool player = false;
            for (int i = 0; i < 4; ++i)
                player = player || view == m_apBubbleImage[i] || view == m_apTokenImage[i] || view == m_apCheckBox[i];
            if (!player) continue;
            // Computed from the design frame and not from the current one, so calling this
            // repeatedly does not shrink the columns further.
            view->frame = CGRectMake(kPlayersLeft + (design.origin.x - kPlayersLeft) * k,
                                     kPlayersMiddle + (design.origin.y - kPlayersMiddle) * k, design.size.width * k,
                                     design.size.height * k);
        }
    }
    if (m_pMessageLabel && m_pMessageField) {
        const CGRect field = m_pMessageField->frame;
        m_pMessageLabel->frame = CGRectMake(8, 0, field.size.width - 16, field.size.height);
        if (m_pMessageFace) m_pMessageFace->frame = FaceFrame(field);
    }
}

void Chat::updateView(bool animated, float duration, int32_t curve) {
    // Done before the animation block opens, so the new frames apply at once, and the sizes read
    // below are already the fitted ones.
    fitToDisplay();
    if (!m_pLogScrollView) return;
    if (animated) {
        // This name is neither of the two that animationDidStop compares, so the end of this
        // animation neither moves the focus nor closes the chat.
        UIView::beginAnimations(Kestrin::dString::stringWithCString("AnimUpdateChatView"), nullptr);
        UIView::setAnimationBeginsFromCurrentState(true);
        UIView::setAnimationDuration(duration);
        UIView::setAnimationCurve(static_cast<UIViewAnimationCurve>(curve));
        UIView::setAnimationDelegate(this);
    }
    const CGSize content = m_pLogScrollView->contentSize;
    m_pLogScrollView->contentSize = CGSizeMake(CGRect(m_pLogScrollView->frame).size.width, content.height);
    if (m_pScrollIndicator) m_pScrollIndicator->refresh(m_pLogScrollView);
    if (animated) UIView::commitAnimations();
    const float frameHeight = CGRect(m_pLogScrollView->frame).size.height;
    if (content.height > frameHeight) {
        m_pLogScrollView->setContentOffset(CGPointMake(0, content.height - frameHeight), false);
        if (m_pScrollIndicator) m_pScrollIndicator->refresh(m_pLogScrollView);
    }
}

// --- the message field ---

bool Chat::textField(size_t location, size_t length, const std::u16string& replacement) const {
    if (location > kMaxMessage && !replacement.empty()) return false;
    // The min keeps the unsigned subtraction from wrapping when length exceeds the text. Lengths
    // count UTF-16 units: with 120 in the field, adding 6 makes 126 and is allowed, adding 7 is
    // refused.
    const size_t kept = m_message.size() - std::min(length, m_message.size());
    return kept + replacement.size() <= kMaxMessage;
}

void Chat::insertText(const std::u16string& text) {
    std::u16string printable;
    // Control characters are dropped one by one, but a text that would pass the limit is refused
    // whole and not cut to fit.
    for (char16_t c : text)
        if (c >= 0x20 && c != 0x7F) printable += c;
    if (printable.empty() || !textField(m_message.size(), 0, printable)) return;
    m_message += printable;
    showMessage();
}

void Chat::deleteBackward() {
    if (m_message.empty()) return;
    m_message.pop_back();
    showMessage();
}

bool Chat::textFieldShouldReturn() {
    if (!m_message.empty()) {
        // The chosen slot gives the address: -1 for everyone, otherwise a player's id. For a
        // single player addToLog stores no text, so such a message is sent without appearing in
        // the sender's own log.
        const int32_t destination = m_aRecipients[m_selectedRecipient].m_playerId;
        const int32_t sender = m_self.m_playerId;
        const std::u16string text = m_message;
        addToLog(text.c_str(), int16_t(destination), int16_t(sender));
        auto* packet = new ChatPacket(static_cast<signed char>(sender), static_cast<signed char>(destination));
        // Caps the count at what the packet accepts, and the same length serves initMessage and
        // the copy, so the two always agree.
        const short length = short(std::min<size_t>(text.size(), ChatPacket::kMaxLength));
        packet->initMessage(length);
        std::memcpy(packet->getMessage(), text.data(), sizeof(char16_t) * size_t(length));
        // With no manager to hand it to, the packet is deleted here; once posted, it is not
        // touched again by this method.
        if (m_uiManager)
            ScreenEvents::post<ScreenEvents::kChatSend>(*m_uiManager, packet);
        else
            delete packet;
    }
    m_message.clear();
    showMessage();
    return false;
}

void Chat::showMessage() {
    // There is no label between cleanup and the next postLoad; the text itself stays in m_message.
    if (!m_pMessageLabel) return;
    m_pMessageLabel->_set_text(convertToNSString(m_message.c_str()));
}

Chat* Chat::focused() {
    // All three conditions are needed: s_focused can still point to a chat that has been hidden
    // but not yet unloaded.
    return s_focused && s_focused->m_bFocused && s_focused->m_visible ? s_focused : nullptr;
}

bool Chat::typeKey(uint32_t key) {
    if (focused() != this) return false;
    if (key == kKeyBackspace) {
        deleteBackward();
    } else if (key == kKeyReturn || key == kKeyPadEnter) {
        // The special keys lie at 0xF000 and above, so everything below counts as a character and
        // fits in one char16_t. A control code is reported as taken although insertText drops it.
        returnKey();
    } else if (key < 0xF000) {
        insertText(std::u16string(1, char16_t(key)));
    } else {
        return false;
    }
    return true;
}

// --- presses ---

Kestrin::dObject* Chat::actionBack(Kestrin::dArray*) {
    // A press during a running screen animation is ignored, so hiding does not start in the middle
    // of it.
    if (!m_animating) hide();
    return nullptr;
}

Kestrin::dObject* Chat::actionCheckBox(Kestrin::dArray* arguments) {
    Kestrin::dObject* sender = arguments && arguments->count() > 0 ? arguments->objectAtIndex(0) : nullptr;
    for (int i = 0; i < 4; ++i) {
        if (!sender || sender != m_apCheckBox[i]) continue;
        // Tapping the checked box changes nothing, which keeps exactly one recipient chosen.
        if (i == m_selectedRecipient) return nullptr;
        // The old box must be unchecked first, because the next call overwrites
        // m_selectedRecipient, the only record of which box that was.
        setButtonFlagged(m_selectedRecipient, false);
        setButtonFlagged(i, true);
        return nullptr;
    }
    return nullptr;
}

Kestrin::dObject* Chat::actionEndEditing(Kestrin::dArray*) {
    // A tap on the field gives it the keys.
    m_bFocused = true;
    s_focused = this;
    updateView(true, 0.3f, 0);
    return nullptr;
}

Kestrin::dObject* Chat::animationDidStop(Kestrin::dArray* arguments) {
    BaseViewController::animationDidStop(arguments);
    auto* name = arguments && arguments->count() > 0 ? Kestrin::dobj_cast<Kestrin::dString>(arguments->objectAtIndex(0))
                                                     : nullptr;
    // Typed keys are let in only once the opening animation has finished, unless a tap on the
    // field has registered the chat earlier.
    if (name && name->chars() && std::strcmp(name->chars(), "scale_anim_in") == 0) s_focused = this;
    if (name && name->chars() && std::strcmp(name->chars(), "scale_anim_out") == 0 && m_uiManager)
        m_uiManager->enqueueEvent(ScreenEvents::kChatClosed, 0);
    return nullptr;
}

// --- one log line ---

Kestrin::dObject* ChatItem::init() {
    UIViewController::init();
    UIManager* manager = UIManager::getInstance();
    return initWithNibName(Kestrin::dString::stringWithCString("xibChatItem"),
                           manager ? manager->getUIBundle() : nullptr);
}

// Only stores the line, since the outlets are not there until the view loads. The item holds its
// own reference to the text, so the log slot can release its one independently.
ChatItem* ChatItem::initWithLine(UIImage* bubble, UIImage* token, Kestrin::dString* text, bool alternate) {
    if (!init()) return nullptr;
    m_pBubble = bubble ? bubble->retain() : nullptr;
    m_pToken = token ? token->retain() : nullptr;
    m_pText = text ? text->retain() : nullptr;
    m_bAlternate = alternate ? 1 : 0;
    return this;
}

void ChatItem::viewDidLoad() {
    UIViewController::viewDidLoad();
    // An item made without a line (the layout alone) keeps the layout's look.
    if (!m_pText) return;
    if (m_pBubbleImage) m_pBubbleImage->image = m_pBubble;
    if (m_pTokenImage) m_pTokenImage->setImage(m_pToken);
    if (m_pMessageLabel) m_pMessageLabel->_set_text(m_pText);
    if (m_pHighlightView) m_pHighlightView->hidden = m_bAlternate ? 0 : 1;
}

void ChatItem::dealloc() {
    // An item whose view was never built, or never added to the log, has nothing to take out.
    // Removal comes before the release, so the log view no longer lists the row when that
    // reference goes.
    if (isViewLoaded() && m_view->superview()) {
        m_view->removeFromSuperview();
        m_view->release();  // the log's reference
    }
    if (m_pBubble) m_pBubble->release();
    if (m_pToken) m_pToken->release();
    if (m_pText) m_pText->release();
    m_pBubble = m_pToken = nullptr;
    m_pText = nullptr;
    m_pMessageLabel = nullptr;
    m_pHighlightView = nullptr;
    m_pTokenImage = nullptr;
    m_pBubbleImage = nullptr;
    UIViewController::dealloc();
}
