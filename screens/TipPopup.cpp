#include "screens/TipPopup.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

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
    if (!m_controller) {
        m_controller = TipPopupController::_alloc_impl();
        m_controller->init();
        // The controller keeps the view's only reference besides the subview array's, which it takes over.
        if (UIView* content = m_controller->view) addSubview(content);
    }
    if (UIView* content = m_controller->m_view) {
        const CGRect f = content->frame;
        content->frame = CGRectMake(f.origin.x, f.origin.y, frame->size.width, frame->size.height);
    }
}

void TipPopup::narrowBy(float points) {
    UIView* content = m_controller ? m_controller->m_view : nullptr;
    if (!content || points <= 0) return;
    // The content is laid out for the tip's own width (it takes the tip's size when the tip first lays out).
    const float wide = frame->size.width, middle = wide / 2;
    points = std::min(points, wide / 2);  // the ends and the mark keep their room
    // The pieces as they stand now: resizing the views first may move them by their resizing masks.
    std::vector<std::pair<UIView*, CGRect>> pieces;
    for (int32_t i = 0; i < content->subviewCount(); ++i)
        pieces.emplace_back(content->subviewAt(i), CGRect(content->subviewAt(i)->frame));
    CGRect own = frame;
    own.size.width = wide - points;
    frame = own;
    const CGRect inner = content->frame;
    content->frame = CGRectMake(inner.origin.x, inner.origin.y, own.size.width, own.size.height);
    for (auto& [piece, f] : pieces) {
        if (f.origin.x >= middle)
            f.origin.x -= points;
        else if (f.origin.x + f.size.width > middle)
            f.size.width = std::max(0.0f, f.size.width - points);
        piece->frame = f;
    }
}

void TipPopup::setText(Kestrin::dString* text) {
    if (m_controller) m_controller->setText(text);
}

Kestrin::dString* TipPopup::getText() const {
    return m_controller ? m_controller->getText() : nullptr;
}

void TipPopup::animateIn() {
    if (m_animating || int(hidden) == 0) return;
    // Unlike a popup list, a tip opens even when it closed another popup.
    UIView::hideAllPopups();
    UIView::m_visiblePopupLists.push_back(this);
    m_showPending = false;
    hidden = 0;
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
    m_showPending = false;
    if (m_animating || int(hidden) != 0) return;
    transform = CGAffineTransformMakeScale(1.0f, 1.0f);
    UIView::beginAnimations(Kestrin::dString::stringWithCString(kTipOut), nullptr);
    UIView::setAnimationDuration(0.15);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector("animationDidStop");
    transform = CGAffineTransformMakeScale(0.01f, 0.01f);
    UIView::commitAnimations();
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
