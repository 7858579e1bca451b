/*
 * Builds a hint bubble from a layout, fits it to the width its screen gives it, and opens and
 * closes it with a scale animation. The TipPopup initialisers end in doInit, which makes the
 * controller and records the designed frames that fitContent later works from. Opening goes
 * through animateIn, either directly or from animateInDelay by way of a timer and showTimerFired,
 * and animationDidStop finishes both directions. The flags m_animating and m_showPending decide
 * which requests are ignored. A waiting timer holds the tip, so it has to be dropped before the
 * tip can be freed.
 */
#include "screens/TipPopup.h"

#include <algorithm>
#include <cstring>

#include "screens/UIManager.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/CGAffineTransform.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dRunLoop.h"
#include "uikit/foundation/dString.h"

D_IMPLEMENT_CLASS(TipPopupController);
D_IMPLEMENT_CLASS(TipPopup);
D_INSTALL_SELECTOR(TipPopup, animationDidStop);
D_INSTALL_SELECTOR(TipPopup, showTimerFired);

namespace {

// animationDidStop tells the two blocks apart by these names, so they must differ.
constexpr const char* kTipIn = "tipInAnim";
constexpr const char* kTipOut = "tipOutAnim";

}  // namespace

// --- TipPopupController ---

Kestrin::dObject* TipPopupController::init() {
    UIManager* manager = UIManager::getInstance();
    return initWithNibName(Kestrin::dString::stringWithCString("xibTipPopup"),
                           manager ? manager->getUIBundle() : nullptr);
}

Kestrin::dObject* TipPopupController::initWithText(Kestrin::dString*) {
    // The tip's text is set on its label by setText; this initialiser makes nothing.
    return nullptr;
}

void TipPopupController::setText(Kestrin::dString* text) {
    // Retained before the old text is released: when both are the same object, releasing first
    // could free it.
    if (text) text->retain();
    if (m_text) m_text->release();
    m_text = text;
    if (m_label) m_label->_set_text(text);
}

void TipPopupController::dealloc() {
    // The text's reference is the controller's.
    if (m_text) m_text->release();
    m_text = nullptr;
    UIViewController::dealloc();
}

// --- TipPopup ---

Kestrin::dObject* TipPopup::init() {
    UIView::init();
    doInit();
    return this;
}

UIView* TipPopup::initWithFrame(const CGRect& f) {
    UIView* self = UIView::initWithFrame(f);
    if (self) doInit();
    return self;
}

UIView* TipPopup::initWithCoder(NSCoder* coder) {
    UIView* self = UIView::initWithCoder(coder);
    if (self) doInit();
    return self;
}

void TipPopup::doInit() {
    isPopup = 1;
    m_contentMode = UIViewContentModeBottom;
    // A second call keeps the first controller and its recorded pieces; only the fit below runs
    // again.
    if (!m_controller) {
        m_controller = TipPopupController::_alloc_impl();
        m_controller->init();
        // The controller keeps the view's only reference besides the subview array's, which it takes over.
        if (UIView* content = m_controller->view) addSubview(content);
        // Recorded before the first fitContent, while the pieces still have their designed frames.
        // Recording them after a fit would make the next fit add its difference to already
        // stretched pieces.
        if (UIView* content = m_controller->m_view) {
            m_layoutWidth = content->frame->size.width;
            for (int32_t i = 0; i < content->subviewCount(); ++i)
                m_layoutPieces.push_back(CGRect(content->subviewAt(i)->frame));
        }
    }
    fitContent();
}

void TipPopup::_set_frame(const CGRect& f) {
    const float before = frame->size.width;
    UIView::_set_frame(f);
    // The controller is still null while the base initialiser sets the first frame, so that call
    // does not fit anything; doInit does it afterwards. A pure move or a change of height does not
    // refit either.
    if (m_controller && f.size.width != before) fitContent();
}

void TipPopup::fitContent() {
    UIView* content = m_controller ? m_controller->m_view : nullptr;
    if (!content) return;
    const CGRect own = frame;
    const CGRect inner = content->frame;
    // The content view takes the tip's size even when the checks below leave the pieces alone.
    content->frame = CGRectMake(inner.origin.x, inner.origin.y, own.size.width, own.size.height);
    // Before the tip has a size of its own (a layout sets it after making the view) the box stays as designed.
    if (own.size.width <= 0 || m_layoutWidth <= 0 || m_layoutPieces.size() != size_t(content->subviewCount())) return;
    // With a layout 200 wide and a tip of 160, the middle is 100 and the difference -40: a piece
    // at x 20, 150 wide, crosses the middle and becomes 110 wide, a piece at x 170 moves to 130,
    // and one lying wholly left of the middle stays.
    const float middle = m_layoutWidth / 2;
    float by = own.size.width - m_layoutWidth;
    // The narrowest piece across the middle limits the shrinking: one 30 wide turns a difference
    // of -40 into -30, so its width ends at 0 and not below.
    for (const CGRect& f : m_layoutPieces)
        if (f.origin.x < middle && f.origin.x + f.size.width > middle) by = std::max(by, -f.size.width);
    for (int32_t i = 0; i < content->subviewCount(); ++i) {
        CGRect f = m_layoutPieces[size_t(i)];
        if (f.origin.x >= middle)
            f.origin.x += by;
        else if (f.origin.x + f.size.width > middle)
            f.size.width += by;
        content->subviewAt(i)->frame = f;
    }
}

float TipPopup::drawnHeight() const {
    // The lowest bottom edge counts, not the tallest piece: y 5 with height 40 and y 30 with
    // height 20 give 50. Without recorded pieces the frame's height is used.
    float height = 0;
    for (const CGRect& f : m_layoutPieces) height = std::max(height, f.origin.y + f.size.height);
    return height > 0 ? height : m_frame.size.height;
}

void TipPopup::narrowBy(float points) {
    if (points <= 0) return;
    CGRect own = frame;
    // A tip 100 wide asked to lose 80 loses 50.
    own.size.width -= std::min(points, own.size.width / 2);
    frame = own;
}

void TipPopup::setText(Kestrin::dString* text) {
    if (m_controller) m_controller->setText(text);
}

Kestrin::dString* TipPopup::getText() const {
    return m_controller ? m_controller->getText() : nullptr;
}

void TipPopup::animateIn() {
    if (m_animating || int(hidden) == 0) return;
    // Told while the tip is still hidden and before it is scaled down, so a new frame can be given
    // here.
    if (m_openingDelegate) m_openingDelegate->tipWillOpen(this);
    // Unlike a popup list, a tip opens even when it closed another popup.
    UIView::hideAllPopups();
    // Added after the other popups are hidden; added earlier, the tip would be among those being
    // closed.
    UIView::m_visiblePopupLists.push_back(this);
    m_showPending = false;
    hidden = 0;
    // Set outside the block so that it applies at once and is the start of the animation; the
    // scale set inside the block is its end.
    transform = CGAffineTransformMakeScale(0.01f, 0.01f);
    UIView::beginAnimations(Kestrin::dString::stringWithCString(kTipIn), nullptr);
    UIView::setAnimationDuration(0.15);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector("animationDidStop");
    transform = CGAffineTransformMakeScale(1.0f, 1.0f);
    UIView::commitAnimations();
    m_animating = true;
}

void TipPopup::animateInDelay(double seconds) {
    if (m_animating || m_showPending) return;
    m_showPending = true;
    // The latest delayed show is the one that counts: an earlier timer still waiting (its show was
    // cancelled) would open the tip before this delay is over.
    dropTimer();
    Kestrin::dTimer* timer =
        Kestrin::dTimer::scheduledTimerWithTimeInterval(seconds, this, "showTimerFired", nullptr, false);
    m_timer = timer ? timer->retain() : nullptr;
}

void TipPopup::dropTimer() {
    if (!m_timer) return;
    if (m_timer->isValid()) m_timer->invalidate();
    m_timer->release();
    m_timer = nullptr;
}

Kestrin::dObject* TipPopup::showTimerFired(Kestrin::dArray*) {
    // The timer's action holds this tip: keeping the fired timer would keep the tip for ever. The timer
    // stays alive until its action returns.
    dropTimer();
    if (m_showPending) {
        m_showPending = false;
        if (!m_animating) animateIn();
    }
    return nullptr;
}

void TipPopup::animateOut() {
    // Cleared before the check, so that a timer still waiting does nothing when it fires, even if
    // the tip is hidden now.
    m_showPending = false;
    if (m_animating || int(hidden) != 0) return;
    transform = CGAffineTransformMakeScale(1.0f, 1.0f);
    UIView::beginAnimations(Kestrin::dString::stringWithCString(kTipOut), nullptr);
    UIView::setAnimationDuration(0.15);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector("animationDidStop");
    transform = CGAffineTransformMakeScale(0.01f, 0.01f);
    UIView::commitAnimations();
    // Set before hideAllPopups, because hideImmediately clears it again; set afterwards, it would
    // stay up until the block stops.
    m_animating = true;
    // Hides this tip at once (hideImmediately); the block only finishes the bookkeeping.
    UIView::hideAllPopups();
}

void TipPopup::hideImmediately() {
    m_animating = false;
    hidden = 1;
}

Kestrin::dObject* TipPopup::animationDidStop(Kestrin::dArray* arguments) {
    auto* name = arguments && arguments->count() > 0 ? Kestrin::dobj_cast<Kestrin::dString>(arguments->objectAtIndex(0))
                                                     : nullptr;
    // Only the closing block hides the tip. The scale goes back to 1 so that the hidden view is
    // not left at 0.01.
    if (name && name->chars() && std::strcmp(name->chars(), kTipOut) == 0) {
        transform = CGAffineTransformMakeScale(1.0f, 1.0f);
        hidden = 1;
    }
    m_animating = false;
    return nullptr;
}

UIView* TipPopup::hitTest(CGPoint point, UIEvent* event) {
    UIView* found = UIView::hitTest(point, event);
    if (int(hidden) != 0) return found;
    animateOut();
    return found ? found : this;
}

void TipPopup::dealloc() {
    if (m_controller) {
        if (UIView* content = m_controller->m_view) {
            // Taking the content out leaves the reference the superview held, which is given back
            // here; the controller then lets go of its view before it is released itself.
            if (content->superview()) {
                content->removeFromSuperview();
                content->release();
            }
            m_controller->_set_view(nullptr);
        }
        m_controller->release();
        m_controller = nullptr;
    }
    dropTimer();
    UIView::dealloc();
}
