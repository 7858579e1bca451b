/*
 * Keeps the latest game event lines in a fixed ring of entries and stacks one reusable row per
 * line in a scroll view. addEvent fills the next slot and puts its row under the newest one, then
 * fitRows shifts the whole stack and sets the list's content size and offset. Ring and rows
 * outlive the views: postUnload takes the rows out of the list, and postLoad measures the new list
 * before it restacks them. Stored lines come through EventLogBlock and then addEvent, so they are
 * laid out like live ones. Closing is only requested here, through an event queued to m_uiManager.
 */
#include "screens/ingame/EventLog.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string_view>

#include "engine/core/PxDeviceInfo.h"
#include "game/events/EventHandler.h"
#include "game/events/ScreenEvents.h"
#include "screens/QuorvaneButton.h"
#include "screens/UIManager.h"
#include "screens/UIResources.h"
#include "screens/ingame/EventLogBlock.h"
#include "screens/ingame/OverlayScreen.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/GhostView.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UITouch.h"

D_IMPLEMENT_CLASS(EventLog);
D_IMPLEMENT_CLASS(EventLogLabel);
D_IMPLEMENT_CLASS(EventLogLabelView);
D_INSTALL_SELECTOR(EventLog, actionClose);
D_INSTALL_SELECTOR(EventLog, animationDidStop);

namespace {

constexpr int kEventLogKeyBack = 8, kEventLogKeyMenu = 16;
constexpr int kPassDeviceSlot = 28;

UIView* RowViewOf(EventLogLabelView* row) {
    return row ? static_cast<UIView*>(row->view) : nullptr;
}

void SetRowY(UIView* row, float y) {
    if (!row) return;
    CGRect frame = row->frame;
    frame.origin.y = y;
    row->frame = frame;
}

}  // namespace

// --- the ring ---

UIColor* EventLog::colourOf(int32_t player) {
    UIResources* resources = UIResources::resources();
    if (resources) return resources->getPlayerColor(player);
    return UIColor::whiteColor;
}

BaseViewController* EventLog::initWithNibName(Kestrin::dString* nibName, Kestrin::dString* alternateNibName, int slot,
                                              Kestrin::dBundle* bundle, IMainViewController* main,
                                              EventHandler* uiManager, EventHandler* gameController) {
    // A negative m_nNewest is the mark of an empty ring; lineCount, fitRows and addEvent test it
    // before they use either index.
    m_nNewest = m_nOldest = m_nLastPlayer = -1;
    m_fLogHeight = 0;
    m_bAutoScroll = true;
    if (!m_aEntries) {
        m_aEntries = new EventLogEntry[kMaxEvents];
        for (int32_t i = 0; i < kMaxEvents; ++i) {
            // initWithText gives null on failure without freeing the row, so the row is released
            // here through the pointer kept from the allocation. Its entry then stays without a
            // row and still holds text, which is why the row is checked for null wherever it is
            // used.
            EventLogLabelView* row = EventLogLabelView::_alloc_impl();
            m_aEntries[i].m_pLabelView = row->initWithText(nullptr, UIColor::whiteColor);
            if (!m_aEntries[i].m_pLabelView) row->release();
        }
    }
    return BaseViewController::initWithNibName(nibName, alternateNibName, slot, bundle, main, uiManager,
                                               gameController);
}

void EventLog::releaseEntries() {
    if (!m_aEntries) return;
    for (int32_t i = 0; i < kMaxEvents; ++i) {
        EventLogEntry& e = m_aEntries[i];
        if (e.m_pText) e.m_pText->release();
        e.m_pText = nullptr;
        if (e.m_pLabelView) e.m_pLabelView->release();
        e.m_pLabelView = nullptr;
    }
    delete[] m_aEntries;
    m_aEntries = nullptr;
}

void EventLog::dealloc() {
    // The rows leave the list before the tree goes, and the tree before the rows.
    unloadViews();
    m_pLogScrollView = nullptr;
    m_pScrollIndicator = nullptr;
    releaseEntries();
    BaseViewController::dealloc();
}

int32_t EventLog::lineCount() const {
    if (m_nNewest < 0) return 0;
    // Both ends count, and adding kMaxEvents keeps the difference positive after the ring has
    // wrapped: oldest 5 and newest 4 give (4 - 5 + 36) % 36 + 1 = 36, while equal indices give 1.
    return (m_nNewest - m_nOldest + kMaxEvents) % kMaxEvents + 1;
}

const EventLog::EventLogEntry* EventLog::line(int32_t i) const {
    if (!m_aEntries || i < 0 || i >= lineCount()) return nullptr;
    return &m_aEntries[(m_nOldest + i) % kMaxEvents];
}

// The row points at the entry's text without a reference, so once the text is released the row
// must be given null before it is laid out again. The indices are left alone: the caller moves
// them.
void EventLog::emptyEntry(EventLogEntry& entry) {
    entry.m_nPlayer = -1;
    if (entry.m_pText) entry.m_pText->release();
    entry.m_pText = nullptr;
    if (entry.m_pLabelView) {
        entry.m_pLabelView->setText(nullptr, colourOf(-1));
        if (UIView* row = RowViewOf(entry.m_pLabelView)) row->removeFromSuperview();
    }
}

// The first line starts at the box's height and later ones below the newest row, with the gap
// added when the player changes: a row at 100 that is 35 high puts the next player's line at 100 +
// 35 + 22 = 157. These positions are provisional, as fitRows shifts them all at the end. It also
// works with no list loaded; the line then waits in the ring for the next load.
void EventLog::addEvent(Kestrin::dString* text, int32_t player) {
    if (!m_aEntries) return;
    float y = m_fLogHeight;
    if (m_nNewest < 0) {
        m_nOldest = m_nNewest = 0;
    } else {
        // In a full ring the slot after the newest is the oldest one, so that line goes first:
        // with oldest 0 and newest 35, slot 0 is emptied, oldest becomes 1 and newest wraps to 0,
        // and the count stays 36.
        if (lineCount() == kMaxEvents) {
            emptyEntry(m_aEntries[m_nOldest]);
            m_nOldest = (m_nOldest + 1) % kMaxEvents;
        }
        if (UIView* newest = RowViewOf(m_aEntries[m_nNewest].m_pLabelView)) {
            const CGRect f = newest->frame;
            y = f.origin.y + f.size.height;
        }
        if (player != m_nLastPlayer) y += kPlayerEventBufferSpace;
        m_nNewest = (m_nNewest + 1) % kMaxEvents;
    }
    EventLogEntry& entry = m_aEntries[m_nNewest];
    entry.m_nPlayer = player;
    if (entry.m_pText) entry.m_pText->release();
    // The copy belongs to the entry and must exist before the row gets it, because the row keeps
    // only a plain pointer.
    entry.m_pText = text ? text->copy() : nullptr;
    if (entry.m_pLabelView) {
        // Setting the text also sets the row's height, which fitRows and the next line's position
        // are worked out from.
        entry.m_pLabelView->setText(entry.m_pText, colourOf(player));
        UIView* row = RowViewOf(entry.m_pLabelView);
        if (m_pLogScrollView && row) m_pLogScrollView->addSubviewNoRetain(row);
        SetRowY(row, y);
    }
    fitRows();
    m_nLastPlayer = player;
}

// Moves all rows by one common shift, which keeps the gaps between them, and then brings the
// list's content size, indicator and offset into line. With a box 200 high, a single row at 200
// that is 35 high gets the shift 200 - 35 - 200 = -35 and ends on the bottom edge. When an old
// line has been dropped and the top row stands at 57 in a long log, the shift is -57.
void EventLog::fitRows() {
    if (m_nNewest < 0 || !m_aEntries) return;
    UIView* oldest = RowViewOf(m_aEntries[m_nOldest].m_pLabelView);
    UIView* newest = RowViewOf(m_aEntries[m_nNewest].m_pLabelView);
    if (!oldest || !newest) return;
    const float top = oldest->frame->origin.y;
    const float bottom = newest->frame->origin.y + newest->frame->size.height;
    const float content = bottom - top;
    // A short log sits on the box's bottom edge; a long one starts at the top of the content.
    const float shift = content > m_fLogHeight ? -top : m_fLogHeight - content - top;
    for (int32_t i = 0, n = lineCount(); i < n; ++i) {
        UIView* row = RowViewOf(m_aEntries[(m_nOldest + i) % kMaxEvents].m_pLabelView);
        if (row) SetRowY(row, row->frame->origin.y + shift);
    }
    if (!m_pLogScrollView) return;
    // The list's content size setter scrolls to the top; a list the player has touched stays where he left it.
    const CGPoint offset = m_pLogScrollView->contentOffset();
    m_pLogScrollView->contentSize = CGSizeMake(m_pLogScrollView->frame->size.width, content);
    if (!m_bAutoScroll) m_pLogScrollView->setContentOffset(offset, false);
    if (m_pScrollIndicator) {
        m_pScrollIndicator->doInit();
        m_pScrollIndicator->refresh(m_pLogScrollView);
    }
    // The offset puts the end of the content on the box's bottom edge: content 235 in a box of 200
    // scrolls by 35. It comes after the content size, whose setter would undo it.
    if (m_bAutoScroll && content > m_fLogHeight)
        m_pLogScrollView->setContentOffset(CGPointMake(0, content - m_fLogHeight), false);
}

// Restacks the held lines from 0 with the same player gaps as addEvent and leaves the final
// position to fitRows. m_nLastPlayer needs no update, since the ring's newest line does not change
// here.
void EventLog::_regenerateLog() {
    if (m_nNewest < 0 || !m_aEntries) return;
    const int32_t n = lineCount();
    for (int32_t i = 0; i < n; ++i)
        if (UIView* row = RowViewOf(m_aEntries[(m_nOldest + i) % kMaxEvents].m_pLabelView)) row->removeFromSuperview();
    float position = 0;
    int32_t previous = -1;
    for (int32_t i = 0; i < n; ++i) {
        const EventLogEntry& e = m_aEntries[(m_nOldest + i) % kMaxEvents];
        if (i > 0 && e.m_nPlayer != previous) position += kPlayerEventBufferSpace;
        previous = e.m_nPlayer;
        UIView* row = RowViewOf(e.m_pLabelView);
        if (!row) continue;
        if (m_pLogScrollView) m_pLogScrollView->addSubviewNoRetain(row);
        SetRowY(row, position);
        position = std::trunc(position + row->frame->size.height);
    }
    fitRows();
}

// Only the held lines are emptied, and the indices are reset last because the loop finds its
// entries through them. A content size equal to the frame leaves nothing to scroll. m_bAutoScroll
// is not touched, so a list the player has scrolled stays in that state until the next load.
void EventLog::clearEvents() {
    for (int32_t i = 0, n = m_aEntries ? lineCount() : 0; i < n; ++i)
        emptyEntry(m_aEntries[(m_nOldest + i) % kMaxEvents]);
    if (m_pLogScrollView) m_pLogScrollView->contentSize = m_pLogScrollView->frame->size;
    if (m_pScrollIndicator && m_pLogScrollView) m_pScrollIndicator->refresh(m_pLogScrollView);
    m_nNewest = m_nOldest = m_nLastPlayer = -1;
}

// --- the block ---

int32_t EventLog::loadFromBuffer(const uint8_t* block, size_t length) {
    std::deque<EventLogBlock::Line> lines;
    // The block is read in full into plain lines before the log is cleared. A refused block gives
    // no lines, so the loop adds nothing and -1 is returned; an accepted one gives at most 36, so
    // no line pushes out another.
    const int32_t read = EventLogBlock::Read(block, length, lines);
    clearEvents();
    for (const EventLogBlock::Line& l : lines)
        addEvent(Kestrin::dString::stringWithCharacters(l.text.data(), int32_t(l.text.size())), l.player);
    return read;
}

int32_t EventLog::saveToBuffer(uint8_t* block, size_t capacity) const {
    std::deque<EventLogBlock::Line> lines;
    for (int32_t i = 0, n = lineCount(); i < n; ++i) {
        const EventLogEntry* e = line(i);
        EventLogBlock::Line l;
        // A line without text is stored with length 0 and comes back as an empty text rather than
        // as none.
        if (e->m_pText && e->m_pText->chars()) l.text.assign(e->m_pText->chars(), size_t(e->m_pText->length()));
        l.player = e->m_nPlayer;
        lines.push_back(std::move(l));
    }
    return EventLogBlock::Write(lines, block, capacity);
}

// --- the UI ---

Kestrin::dObject* EventLog::actionClose(Kestrin::dArray*) {
    if (m_animating) return nullptr;
    // A press is dropped, not postponed, while the log animates or the pass-device prompt is
    // visible or moving.
    UIManager* manager = UIManager::getInstance();
    if (BaseViewController* prompt = manager ? manager->getScreen(kPassDeviceSlot) : nullptr)
        if (prompt->isAnimating() || prompt->isVisible()) return nullptr;
    if (m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kHideEventLog, intptr_t(0));
    return nullptr;
}

// Unlike the close button, the keys are not held back by a running animation or by the prompt.
void EventLog::hardwareKeyPressed(int key) {
    if ((key == kEventLogKeyBack || key == kEventLogKeyMenu) && m_uiManager)
        m_uiManager->enqueueEvent(ScreenEvents::kHideEventLog, intptr_t(0));
}

bool EventLog::touchesBegan(NSSet* touches, UIEvent*) {
    if (!m_visible || m_animating || !m_pLogScrollView || !touches) return false;
    auto* touch = static_cast<UITouch*>(touches->anyObject());
    if (!touch) return false;
    for (UIView* target : {static_cast<UIView*>(m_pLogScrollView), static_cast<UIView*>(m_pCloseButton)}) {
        if (!target) continue;
        // A view's frame is given in its superview's coordinates, so the touch has to be converted
        // to those and not to the target's own.
        const CGPoint p = touch->locationInView(target->superview());
        if (CGRectContainsPoint(target->frame, p)) return true;
    }
    return false;
}

// The base is told of every finished animation, but the log turns invisible only after the one
// named "scale_anim_out", so it can still be seen while it shrinks.
Kestrin::dObject* EventLog::animationDidStop(Kestrin::dArray* arguments) {
    OverlayScreen::PassToBase(this, arguments);
    if (OverlayScreen::NameIs(arguments, "scale_anim_out")) setVisible(false);
    return nullptr;
}

void EventLog::postLoad() {
    m_bAutoScroll = true;
    m_animationType = kScreenAnimationScale;
    if (m_pLogScrollView) {
        m_pLogScrollView->setQuorvaneScrollDelegate(this);
        // The box's height must be known before _regenerateLog below, because fitRows decides by
        // it whether the log is short or long. Lines added while the views were unloaded were
        // placed by an older height.
        m_fLogHeight = m_pLogScrollView->frame->size.height;
        m_pLogScrollView->contentSize = m_pLogScrollView->frame->size;
        m_pLogScrollView->setContentOffset(CGPointMake(0, 0), false);
        if (m_pScrollIndicator) {
            m_pScrollIndicator->doInit();
            m_pScrollIndicator->refresh(m_pLogScrollView);
        }
    }
    _regenerateLog();
    OverlayScreen::FitToScreen(m_pGhostLayer);
    OverlayScreen::PlaceOnScreen(m_pWindow, 0.5f, 0.3f);
    BaseViewController::postLoad();
    m_viewsLoaded = true;
}

void EventLog::postUnload() {
    // The rows belong to the entries and are used again on the next load, so they leave the list
    // before its pointer is dropped. With the outlets null, addEvent and clearEvents go on working
    // on the ring alone.
    for (int32_t i = 0, n = m_aEntries ? lineCount() : 0; i < n; ++i)
        if (UIView* row = RowViewOf(m_aEntries[(m_nOldest + i) % kMaxEvents].m_pLabelView)) row->removeFromSuperview();
    m_pLogScrollView = nullptr;
    m_pScrollIndicator = nullptr;
    m_pGhostLayer = nullptr;
    m_pWindow = nullptr;
    m_pCloseButton = nullptr;
    BaseViewController::postUnload();
}

void EventLog::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    OverlayScreen::FitToScreen(m_view);
    // In tabletop mode only the ghost layer is turned, and the window is not placed anew;
    // otherwise the layer is fitted and the window placed for the new orientation.
    if (OverlayScreen::IsTabletopMode()) {
        if (m_pGhostLayer)
            m_pGhostLayer->transform = CGAffineTransformMakeRotation(OverlayScreen::TurnAngle(orientation));
        return;
    }
    OverlayScreen::FitToScreen(m_pGhostLayer);
    OverlayScreen::PlaceOnScreen(m_pWindow, 0.5f, 0.25f);
}

// --- one row ---

Kestrin::dObject* EventLogLabelView::init() {
    UIViewController::init();
    UIManager* manager = UIManager::getInstance();
    return initWithNibName(Kestrin::dString::stringWithCString("xibEventLogLabelView"),
                           manager ? manager->getUIBundle() : nullptr);
}

EventLogLabelView* EventLogLabelView::initWithText(Kestrin::dString* text, UIColor* colour) {
    if (!init()) return nullptr;
    m_pText = nullptr;
    m_pColour = nullptr;
    // Reading view builds the layout and runs viewDidLoad, which uses the text and colour; both
    // are therefore null before this line and stored only after it.
    if (!static_cast<UIView*>(view)) return nullptr;
    m_pText = text;
    m_pColour = colour;
    return this;
}

void EventLogLabelView::viewDidLoad() {
    UIViewController::viewDidLoad();
    // The layout's own height is taken before the first text can change it; it is the least height
    // of the row and the source of its margin.
    if (m_view) m_fBaseHeight = m_view->frame->size.height;
    if (m_pEntryLabel) {
        m_pEntryLabel->resizeToText = 1;
        m_pEntryLabel->setText(m_pText);
        _updateFrameFromText();
    }
    if (m_pBulletView) {
        m_pBulletView->setBackgroundColor(m_pColour);
        if (auto* root = Kestrin::dobj_cast<EventLogLabel>(m_view)) root->setController(this);
    }
}

void EventLogLabelView::setText(Kestrin::dString* text, UIColor* colour) {
    // The text is stored first because _updateFrameFromText reads it from the member. The row's
    // own y is not changed here, so the caller has to place the row.
    m_pText = text;
    m_pColour = colour;
    if (m_pEntryLabel) {
        m_pEntryLabel->setText(text);
        _updateFrameFromText();
    }
    if (m_pBulletView) m_pBulletView->setBackgroundColor(colour);
}

void EventLogLabelView::_updateFrameFromText() {
    if (!m_pEntryLabel || !m_view) return;
    // The label sizes itself to its text about its old middle, so a row used again for another line would start
    // its text where the last one's middle was: the label is put back at the row's top, as tall as the row. A
    // wrapped line's row is as tall as its lines as the label lays them out (each a whole line's advance, more
    // than a capital's height) with the one-line row's margin, so that neither its first line nor its last reaches
    // past the row, into the line before or after it, and its dot stands by its first line.
    m_pEntryLabel->setText(m_pText);
    const int lines = m_pEntryLabel->getNumLines();
    const float margin = m_fBaseHeight - m_pEntryLabel->getLineHeight();
    const float h =
        lines > 1 ? std::max(m_fBaseHeight, std::ceil(m_pEntryLabel->getTextHeight() + margin)) : m_fBaseHeight;
    CGRect frame = m_view->frame;
    frame.size.height = h;
    m_view->frame = frame;
    CGRect label = m_pEntryLabel->frame;
    label.origin.y = 0;
    label.size.height = h;
    m_pEntryLabel->frame = label;
}

void EventLogLabelView::dealloc() {
    // m_view is tested because reading view would build a layout just to destroy it.
    if (m_view) {
        m_view->removeFromSuperview();
        view = nullptr;
    }
    m_pBulletView = nullptr;
    m_pEntryLabel = nullptr;
    UIViewController::dealloc();
}
