/*
 * Runs a button's press and pulse effects as chains of UIView animation blocks whose stop
 * selectors call back into the button. Control events start a press or release step; setAnimating
 * starts the pulse, and animationDidStop keeps it going by starting the opposite step when one
 * ends. In that callback m_highlighted and m_animating decide whether the chain pauses, goes on or
 * ends. Scales are measured from m_baseTransform, so it is recorded at initialisation and replaced
 * by the turned variants once they have rotated.
 */
#include "screens/QuorvaneButton.h"

#include <cstring>

#include "screens/SpecialView.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIImageView.h"

D_IMPLEMENT_CLASS(QuorvaneButton);
D_IMPLEMENT_CLASS(RotatedQuorvaneButton180);
D_IMPLEMENT_CLASS(RotatedQuorvaneButton270C);
D_IMPLEMENT_CLASS(RotatedQuorvaneButton90C);
// These four methods are also named as text in addTarget and setAnimationDidStopSelector, where
// the compiler cannot check them; a renamed method needs its strings changed too.
D_INSTALL_SELECTOR(QuorvaneButton, highlight);
D_INSTALL_SELECTOR(QuorvaneButton, removeHighlight);
D_INSTALL_SELECTOR(QuorvaneButton, highlightAnimationDidStop);
D_INSTALL_SELECTOR(QuorvaneButton, animationDidStop);

namespace {

// The names carry the pulse's state: animationDidStop compares the finished step's name with them
// to choose the next one, so a step with another name or none ends the chain.
constexpr const char* kGrow = "button_anim_scale_out";
constexpr const char* kShrink = "button_anim_scale_in";

// Touch down, touch down repeat and drag enter; drag outside, drag exit, touch up inside and outside, cancel.
constexpr UIControlEvents kHighlightEvents = 19;
// The masks are sums of event bits: 19 = 1 + 2 + 16 and 488 = 8 + 32 + 64 + 128 + 256. They share
// no bit, so one event never starts both a highlight and its removal.
constexpr UIControlEvents kRemoveHighlightEvents = 488;

// The same centre with width and height exchanged.
void exchangeSides(UIView* view) {
    // For example, a frame at (10, 20) of 100 x 40 becomes one at (40, -10) of 40 x 100; the
    // centre stays at (60, 40).
    const CGRect f = view->frame;
    const float w = f.size.width, h = f.size.height;
    view->frame = CGRectMake(f.origin.x - (h - w) / 2, f.origin.y + (h - w) / 2, h, w);
}

// Gives an empty string, not null, when the list is null or empty or its first entry is no string
// or has no characters, because strcmp must not be handed null.
const char* nameOf(Kestrin::dArray* arguments) {
    auto* name = arguments && arguments->count() > 0 ? Kestrin::dobj_cast<Kestrin::dString>(arguments->objectAtIndex(0))
                                                     : nullptr;
    return name && name->chars() ? name->chars() : "";
}

}  // namespace

Kestrin::dObject* QuorvaneButton::init() {
    Kestrin::dObject* self = UIButton::init();
    if (self) myInit();
    return self;
}

UIView* QuorvaneButton::initWithFrame(const CGRect& f) {
    UIView* self = UIButton::initWithFrame(f);
    if (self) myInit();
    return self;
}

UIView* QuorvaneButton::initWithCoder(NSCoder* coder) {
    UIView* self = UIButton::initWithCoder(coder);
    if (self) myInit();
    return self;
}

void QuorvaneButton::myInit() {
    addTarget(this, "highlight", kHighlightEvents);
    addTarget(this, "removeHighlight", kRemoveHighlightEvents);
    m_baseTransform = transform;
    m_animating = m_highlighted = 0;
    m_pendingTimerRef = nullptr;
    m_viewType = kViewTypeButton;
}

// Absolute, not cumulative: scaleTo(1.2f) twice still gives 1.2, not 1.44, and scaleTo(1.0f)
// restores the base exactly.
void QuorvaneButton::scaleTo(float s) {
    transform = CGAffineTransformScale(m_baseTransform, s, s);
}

void QuorvaneButton::turn(float angle) {
    const CGRect f = frame;
    transform = CGAffineTransformMakeRotation(angle);
    frame = f;
    // Replaces the unturned transform recorded by myInit; otherwise the first scaleTo would undo
    // the turn.
    m_baseTransform = transform;
}

bool QuorvaneButton::isAnimating() {
    // The icon view's frames count while they play; the flag stays the screen's (it is not taken over, or a
    // button whose frames once played would ignore presses for good).
    if (m_animating) return true;
    return m_iconView && m_iconView->isAnimating();
}

Kestrin::dObject* QuorvaneButton::highlight(Kestrin::dArray*) {
    m_highlighted = 1;
    SpecialView::setSpecialViewState(0, this);
    UIView::beginAnimations(nullptr, nullptr);
    UIView::setAnimationDuration(0.2);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector("highlightAnimationDidStop");
    scaleTo(1.2f);
    UIView::commitAnimations();
    return nullptr;
}

Kestrin::dObject* QuorvaneButton::removeHighlight(Kestrin::dArray*) {
    // One press can end in several of the removal events, such as a drag exit and then a touch up
    // outside; only the first one animates.
    if (m_highlighted) {
        SpecialView::setSpecialViewState(0, this);
        UIView::beginAnimations(Kestrin::dString::stringWithCString(kShrink), nullptr);
        UIView::setAnimationDuration(0.2);
        UIView::setAnimationDelegate(this);
        // While the button pulses, this shrink ends in animationDidStop, which knows it by its
        // name and starts the next grow; otherwise the press just ends.
        UIView::setAnimationDidStopSelector(m_animating ? "animationDidStop" : "highlightAnimationDidStop");
        scaleTo(1.0f);
        UIView::commitAnimations();
    }
    // Must be 0 by the time the shrink's stop arrives, since animationDidStop does not continue
    // the pulse while it is set.
    m_highlighted = 0;
    return nullptr;
}

Kestrin::dObject* QuorvaneButton::highlightAnimationDidStop(Kestrin::dArray*) {
    SpecialView::setSpecialViewState(-1, this);
    return nullptr;
}

void QuorvaneButton::setAnimating(uint8_t on) {
    // Reduced to 0 or 1 so that the comparison with m_animating holds for any non-zero argument.
    on = on ? 1 : 0;
    // A hidden button refuses a start but still accepts a stop.
    if (on == m_animating || (int(hidden) != 0 && on)) return;
    // When this closes a popup the request is dropped, a stop as well as a start, and m_animating
    // keeps its value.
    if (UIView::hideAllPopups()) return;
    m_animating = on;
    if (on) {
        UIView::beginAnimations(Kestrin::dString::stringWithCString(kGrow), nullptr);
        UIView::setAnimationDuration(0.3);
        UIView::setAnimationDelegate(this);
        UIView::setAnimationDidStopSelector("animationDidStop");
        scaleTo(1.2f);
        UIView::commitAnimations();
        SpecialView::setSpecialViewState(0, this);
    } else {
        scaleTo(1.0f);
        SpecialView::setSpecialViewState(-1, this);
    }
}

Kestrin::dObject* QuorvaneButton::animationDidStop(Kestrin::dArray* arguments) {
    SpecialView::setSpecialViewState(-1, this);
    // With an icon view the pulse ends here after its first grow. If m_animating is already 0,
    // setAnimating returns at once and changes nothing.
    if (int(hidden) != 0 || !m_animating || m_iconView) {
        setAnimating(0);
        return nullptr;
    }
    // A press holds the pulse: no next step starts here, and the shrink begun by removeHighlight
    // picks the chain up again.
    if (m_highlighted) return nullptr;
    const char* name = nameOf(arguments);
    const char* next = nullptr;
    float scale = 1.0f;
    // A finished shrink is followed by a grow to 1.2, a finished grow by a shrink to 1.0.
    if (std::strcmp(name, kShrink) == 0) {
        next = kGrow;
        scale = 1.2f;
    } else if (std::strcmp(name, kGrow) == 0) {
        next = kShrink;
    }
    if (!next) return nullptr;
    UIView::beginAnimations(Kestrin::dString::stringWithCString(next), nullptr);
    UIView::setAnimationDuration(0.3);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector("animationDidStop");
    scaleTo(scale);
    UIView::commitAnimations();
    SpecialView::setSpecialViewState(0, this);
    return nullptr;
}

// --- the turned buttons ---

#define QV_TURNED_BUTTON_INITIALISERS(Class)                 \
    Kestrin::dObject* Class::init() {                        \
        Kestrin::dObject* self = QuorvaneButton::init();     \
        if (self) myRotatedQuorvaneButtonInit();             \
        return self;                                         \
    }                                                        \
    UIView* Class::initWithCoder(NSCoder* coder) {           \
        UIView* self = QuorvaneButton::initWithCoder(coder); \
        if (self) myRotatedQuorvaneButtonInit();             \
        return self;                                         \
    }

// The base initialiser comes first because its myInit records the unturned transform as the base,
// which turn then overwrites; in the reverse order the scales would be lost against the wrong
// base.
QV_TURNED_BUTTON_INITIALISERS(RotatedQuorvaneButton180)
QV_TURNED_BUTTON_INITIALISERS(RotatedQuorvaneButton270C)
QV_TURNED_BUTTON_INITIALISERS(RotatedQuorvaneButton90C)

void RotatedQuorvaneButton270C::_Render(float alpha) {
    if (m_frameFixPending) {
        exchangeSides(this);
        // Cleared so that the exchange happens once; a second one would swap the sides back. The
        // frame exchanged is the one in force at the first draw, including a change made after
        // initialisation.
        m_frameFixPending = 0;
    }
    QuorvaneButton::_Render(alpha);
}

void RotatedQuorvaneButton90C::_Render(float alpha) {
    if (m_frameFixPending) {
        exchangeSides(this);
        m_frameFixPending = 0;
    }
    QuorvaneButton::_Render(alpha);
}
