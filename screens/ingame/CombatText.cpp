#include "screens/ingame/CombatText.h"

#include <algorithm>

#include "screens/FlyInView.h"
#include "screens/WindowFit.h"
#include "screens/ingame/OverlayScreen.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/foundation/dValue.h"
#include "uikit/views/UIView.h"

D_IMPLEMENT_CLASS(CombatText);
D_INSTALL_SELECTOR(CombatText, combatTextDidFadeInStopped);
D_INSTALL_SELECTOR(CombatText, combatTextDidAnimateUpStopped);
D_INSTALL_SELECTOR(CombatText, combatTextDidFadeOut);

// --- the queue ---

FixedQueue::FixedQueue(int32_t capacity) : m_capacity(capacity > 0 ? capacity : 1) {
    m_items = new Kestrin::dObject*[size_t(m_capacity)]();
}

FixedQueue::~FixedQueue() {
    delete[] m_items;
}

void FixedQueue::push(Kestrin::dObject* object) {
    if (m_count == 0) {
        m_head = m_tail = 0;
        m_items[0] = object;
        m_count = 1;
        return;
    }
    m_tail = (m_tail + 1) % m_capacity;
    if (m_tail == m_head) {
        // Full: the oldest entry sits where the new one goes, so it is released before it is overwritten.
        if (m_items[m_head]) m_items[m_head]->release();
        m_head = (m_head + 1) % m_capacity;
        m_items[m_tail] = object;
        return;
    }
    m_items[m_tail] = object;
    ++m_count;
}

Kestrin::dObject* FixedQueue::peek() const {
    return m_count > 0 ? m_items[m_head] : nullptr;
}

void FixedQueue::pop() {
    if (m_count == 0) return;
    m_items[m_head] = nullptr;
    m_head = (m_head + 1) % m_capacity;
    --m_count;
}

// --- the texts ---

namespace {
// How far a floating text keeps from the edges of its room at the table.
constexpr float kTableMargin = 4.0f;
// Half the height of a money fly-in's amount as it arrives at the middle, and a little more.
constexpr float kFlyInClearance = 40.0f;
}  // namespace

void CombatText::processEventShowCombatText(Kestrin::dString* text) {
    showCombatText(text);
}

void CombatText::retell(Kestrin::dString* before, Kestrin::dString* after) {
    for (CombatTextLabel& slot : m_slots) {
        vUILabel* label = slot.m_label;
        if (!label) continue;
        const CGPoint centre = CGPointMake(label->center->x, label->center->y);
        // Sized to its new text about the same centre, so a text on its way up goes on from where it is.
        if (OverlayScreen::Retell(label, before, after)) {
            label->sizeToFit();
            label->center = centre;
        }
    }
    if (!m_queue) return;
    for (int32_t k = 0; k < m_queue->elementCount(); ++k) {
        auto* waiting = Kestrin::dobj_cast<Kestrin::dString>(m_queue->at(k));
        if (OverlayScreen::Retell(waiting, before, after)) m_queue->at(k) = waiting;
    }
}

// A fly-in flies to the screen's middle from above it and from the lower corners, through where the texts rise:
// a text shown then was flown through. The texts step out of sight until the fly-in is at the middle, going on
// with their time meanwhile, and none starts until then.
void CombatText::makeWayForFlyIn(float seconds) {
    if (!m_viewsLoaded || !m_view) return;
    m_view->hidden = 1;
    // On the animations' clock, which the fly-in flies by.
    m_outOfTheWayUntil = std::max(m_outOfTheWayUntil, ticks + seconds);
}

void CombatText::showCombatText(Kestrin::dString* text) {
    if (!text || !m_queue) return;
    if (m_queue->elementCount() >= m_queue->maxSize()) return;
    text->retain();
    m_queue->push(text);
}

void CombatText::update(float dt) {
    if (!m_viewsLoaded) return;
    if (m_outOfTheWayUntil > 0) {
        // Until the fly-in is at the middle (it starts a frame or two after it is asked for), and at least the
        // flight's time; a clock set back (a new game's) or a flight that never ends leaves no longer wait.
        const bool early = ticks < m_outOfTheWayUntil && m_outOfTheWayUntil - ticks <= kLongestFlight;
        const bool flying = FlyInView::FlightsUnderway() > 0 && ticks < m_outOfTheWayUntil + kLongestFlight;
        if (early || flying) return;
        m_outOfTheWayUntil = 0;
        if (m_view) m_view->hidden = 0;
    }
    m_cooldown -= dt;
    if (m_cooldown < 0) {
        m_cooldown = 0;
        combatTextTryToDisplayFromQueue();
    }
}

float CombatText::pathY(float fraction, float height) const {
    // A money fly-in grows at the display's middle as the text that tells of it rises: a text of two or three
    // lines on a short display reached down into it, the amount drawn over its last line, so it keeps clear.
    if (!OverlayScreen::IsTabletopMode() || !m_view) {
        // It starts no higher than where the texts end their rise (a quarter down), under the HUD's bar.
        const float H = OverlayScreen::ScreenHeight();
        return std::max(H * 0.25f, std::min(H * fraction, H / 2 - kFlyInClearance - height / 2));
    }
    // At the table the root is a square about the display's middle, turned to the seat, and a text's way is the
    // same in it at every seat, so that a text on its way when the turn passes stays on the display: measured on
    // the display's short side (a side seat's view is as high as the display is wide, along which the texts rose
    // past the board and off the display), and kept within what every seat's view shows clear of the docks.
    const float side = CGRect(m_view->bounds).size.height;
    const float W = OverlayScreen::ScreenWidth(), H = OverlayScreen::ScreenHeight();
    const float y = side / 2 - (0.5f - fraction) * std::min(W, H);
    const float reach = std::min(H / 2 - WindowFit::kTableDockDepth, W / 2) - kTableMargin - height / 2;
    if (reach < 0) return side / 2;
    // (The room between the docks is the same for every seat, so that a text on its way stays on the display when
    // the turn passes: at a landscape display's side seat it is too short for a long text to rise clear of a
    // fly-in, and the text still rises.)
    return std::clamp(y, side / 2 - reach, side / 2 + reach);
}

void CombatText::placeAtStart(vUILabel* label, Kestrin::dString* text) {
    label->center = CGPointMake(label->center->x, pathY(0.35f, 0));
    label->setText(text);
    label->sizeToFit();
    label->center = CGPointMake(label->center->x, pathY(0.35f, CGRect(label->frame).size.height));
}

bool CombatText::roomFor(Kestrin::dString* text) {
    const CombatTextLabel& other = m_slots[(m_nextSlot + 1) % 2];
    if (!other.m_busy) return true;
    // While the other text rises or pauses, this one would rise into it.
    if (other.shownFor() < kFadeOutAt) return false;
    vUILabel* label = m_slots[m_nextSlot & 1].m_label;
    if (!label || !other.m_label || !text) return true;
    // Measured on the free slot's label, which stays out of sight until its text starts: a label not used yet
    // keeps the layout's opacity and drew the waiting text over the shown one.
    label->alpha = 0;
    placeAtStart(label, text);
    // The labels' frames less the 8 points above and below the text that sizing to it adds.
    const CGRect a = label->frame, b = other.m_label->frame;
    const float aTop = a.origin.y + 8, aBottom = a.origin.y + a.size.height - 8;
    const float bTop = b.origin.y + 8, bBottom = b.origin.y + b.size.height - 8;
    return aTop >= bBottom || bTop >= aBottom;
}

void CombatText::combatTextTryToDisplayFromQueue() {
    if (!m_queue || m_queue->isEmpty() || m_slots[m_nextSlot].m_busy) return;
    Kestrin::dObject* text = m_queue->peek();
    if (!roomFor(Kestrin::dobj_cast<Kestrin::dString>(text))) return;
    m_queue->pop();
    doShowCombatText(Kestrin::dobj_cast<Kestrin::dString>(text));
    if (text) text->release();
}

void CombatText::doShowCombatText(Kestrin::dString* text) {
    const int s = m_nextSlot & 1;
    CombatTextLabel& slot = m_slots[s];
    vUILabel* label = slot.m_label;
    if (!label) return;
    if (slot.m_context) slot.m_context->release();
    slot.m_context = Kestrin::dNumber::numberWithInteger(s);
    slot.m_context->retain();
    if (m_viewsLoaded && m_view) m_view->bringSubviewToFront(label);
    placeAtStart(label, text);
    label->alpha = 0;

    UIView::beginAnimations(nullptr, slot.m_context);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector("combatTextDidFadeInStopped");
    UIView::setAnimationDuration(0.2);
    label->alpha = 1;
    UIView::commitAnimations();

    slot.m_busy = true;
    slot.m_startedAt = ticks;
    m_nextSlot = uint8_t((s + 1) % 2);
    m_cooldown = kCooldown;
}

void CombatText::combatTextInterrupted(vUILabel* label) {
    if (label) label->alpha = 0;
}

bool CombatText::endOrphan(Kestrin::dArray* arguments) {
    if (!arguments || arguments->count() < 3) return false;
    Kestrin::dObject* context = arguments->objectAtIndex(2);
    for (size_t i = 0; i < m_orphans.size(); ++i)
        if (m_orphans[i] == context) {
            m_orphans[i]->release();
            m_orphans.erase(m_orphans.begin() + std::ptrdiff_t(i));
            return true;
        }
    return false;
}

CombatText::CombatTextLabel* CombatText::slotOf(Kestrin::dArray* arguments) {
    if (!m_viewsLoaded || !arguments || arguments->count() < 3) return nullptr;
    Kestrin::dObject* context = arguments->objectAtIndex(2);
    for (CombatTextLabel& slot : m_slots)
        if (slot.m_context && slot.m_context == context) return &slot;
    return nullptr;
}

void CombatText::freeSlot(CombatTextLabel& slot) {
    slot.m_busy = false;
    if (slot.m_context) slot.m_context->release();
    slot.m_context = nullptr;
}

Kestrin::dObject* CombatText::combatTextDidFadeInStopped(Kestrin::dArray* arguments) {
    if (endOrphan(arguments)) return nullptr;
    CombatTextLabel* slot = slotOf(arguments);
    if (!slot || !slot->m_label) return nullptr;
    if (!UIView::animationFinished(arguments)) return interrupted(*slot);
    UIView::beginAnimations(nullptr, slot->m_context);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector("combatTextDidAnimateUpStopped");
    UIView::setAnimationDuration(1.0);
    slot->m_label->center =
        CGPointMake(slot->m_label->center->x, pathY(0.25f, CGRect(slot->m_label->frame).size.height));
    UIView::commitAnimations();
    return nullptr;
}

Kestrin::dObject* CombatText::combatTextDidAnimateUpStopped(Kestrin::dArray* arguments) {
    if (endOrphan(arguments)) return nullptr;
    CombatTextLabel* slot = slotOf(arguments);
    if (!slot || !slot->m_label) return nullptr;
    if (!UIView::animationFinished(arguments)) return interrupted(*slot);
    UIView::beginAnimations(nullptr, slot->m_context);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector("combatTextDidFadeOut");
    UIView::setAnimationDelay(0.9);
    UIView::setAnimationDuration(0.3);
    slot->m_label->alpha = 0;
    UIView::commitAnimations();
    return nullptr;
}

Kestrin::dObject* CombatText::combatTextDidFadeOut(Kestrin::dArray* arguments) {
    if (endOrphan(arguments)) return nullptr;
    CombatTextLabel* slot = slotOf(arguments);
    if (!slot) return nullptr;
    if (!UIView::animationFinished(arguments)) combatTextInterrupted(slot->m_label);
    freeSlot(*slot);
    return nullptr;
}

Kestrin::dObject* CombatText::interrupted(CombatTextLabel& slot) {
    freeSlot(slot);
    combatTextInterrupted(slot.m_label);
    return nullptr;
}

// --- life ---

void CombatText::postLoad() {
    vUILabel* labels[2] = {m_pTextLabel0, m_pTextLabel1};
    for (int i = 0; i < 2; ++i) {
        freeSlot(m_slots[i]);
        m_slots[i].m_label = labels[i];
        if (!labels[i]) continue;
        labels[i]->shadowBlur = 7.0f;
        labels[i]->shadowIntensity = uint8_t(3);
        // In the middle of the root, which has the shape of the seat's view at the table.
        const CGSize room = CGRect(m_view->bounds).size;
        const CGRect f = labels[i]->frame;
        labels[i]->frame = CGRectMake((room.width - f.size.width) * 0.5f, (room.height - f.size.height) * 0.5f,
                                      f.size.width, f.size.height);
    }
    m_nextSlot = 0;
    m_cooldown = 0;
    m_outOfTheWayUntil = 0;
    delete m_queue;
    m_queue = new FixedQueue(kQueueSize);
    BaseViewController::postLoad();
}

void CombatText::releaseAll() {
    if (m_queue) {
        while (!m_queue->isEmpty()) {
            if (Kestrin::dObject* text = m_queue->peek()) text->release();
            m_queue->pop();
        }
        delete m_queue;
        m_queue = nullptr;
    }
    for (CombatTextLabel& slot : m_slots) {
        // A text still on its way: its animation ends later all the same (with the labels gone) and hands its
        // context to the callback, so the context must live until then.
        if (slot.m_busy && slot.m_context) {
            m_orphans.push_back(slot.m_context);
            slot.m_context = nullptr;
        }
        freeSlot(slot);
        // The tree frees the labels with the root.
        slot.m_label = nullptr;
    }
    m_pTextLabel0 = m_pTextLabel1 = nullptr;
}

void CombatText::postUnload() {
    releaseAll();
    BaseViewController::postUnload();
}

void CombatText::dealloc() {
    releaseAll();
    for (Kestrin::dNumber* context : m_orphans) context->release();
    m_orphans.clear();
    BaseViewController::dealloc();
}

float CombatText::layoutWidth() {
    if (m_layoutWidth <= 0)
        for (vUILabel* label : {m_pTextLabel0, m_pTextLabel1})
            if (label) m_layoutWidth = CGRect(label->frame).size.width;
    return m_layoutWidth;
}

void CombatText::placeLabels(float width, float roomWidth) {
    if (width <= 0) return;
    for (vUILabel* label : {m_pTextLabel0, m_pTextLabel1}) {
        if (!label) continue;
        const CGRect f = label->frame;
        if (f.size.width == width && f.origin.x == (roomWidth - width) * 0.5f) continue;
        label->frame = CGRectMake((roomWidth - width) * 0.5f, f.origin.y, width, f.size.height);
        // A text on its way when the turn passes to a seat with another room is laid out again in it.
        if (label->_get_text()) label->sizeToFit();
    }
}

void CombatText::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    UIView* root = m_view;
    if (!root) return;
    const float angle = OverlayScreen::FlyAngle(orientation);
    m_placedOrientation = orientation;
    if (OverlayScreen::IsTabletopMode()) {
        // The root is a square about the display's middle, turned to the seat: only turned, the display's shape put
        // a side seat's texts past the far side of the board and off the display. The labels stand in its middle
        // whatever the seat, so that a text on its way when the seat changes keeps its place in the root.
        const float W = OverlayScreen::ScreenWidth(), H = OverlayScreen::ScreenHeight(), side = std::max(W, H);
        const bool quarter = orientation == 3 || orientation == 4;
        root->transform = CGAffineTransformIdentity;
        root->bounds = CGRectMake(0, 0, side, side);
        root->frame = CGRectMake((W - side) / 2, (H - side) / 2, side, side);
        root->transform = CGAffineTransformMakeRotation(angle);
        // No longer than the room across the seat's view: between the docks at a side seat, whose ends they are there.
        const float across = (quarter ? H - 2 * WindowFit::kTableDockDepth : W) - 2 * kTableMargin;
        placeLabels(std::min(layoutWidth(), across), side);
        return;
    }
    placeLabels(layoutWidth(), OverlayScreen::ScreenWidth());
    const CGPoint before = root->center;
    OverlayScreen::FitToScreen(root);
    if (orientation >= 1 && orientation <= 4) {
        const CGPoint after = root->center;
        const CGAffineTransform t = root->transform;
        root->transform = CGAffineTransformMakeTranslation(t.tx + (after.x - before.x), 0);
    } else {
        root->transform = CGAffineTransformIdentity;
    }
}
