/*
 * Keeps a pair of scroll arrows bouncing for as long as a scroll view has more content than it can
 * show, and reports hit tests on the scroll view to a delegate. ScrollIndicator owns the
 * controller and sets its visible property from the content height; the controller then runs a
 * loop in which the end of each half bounce starts the other half. The loop has no timer: it stops
 * when a half finds m_visible cleared. The rest positions must be computed from the fitted view
 * before a bounce uses them.
 */
#include "screens/QuorvaneScrollView.h"

#include "screens/UIManager.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"

D_IMPLEMENT_CLASS(QuorvaneScrollView);
D_IMPLEMENT_CLASS(ScrollIndicatorController);
D_IMPLEMENT_CLASS(ScrollIndicator);
D_INSTALL_SELECTOR(ScrollIndicatorController, arrowBounceInStop);
D_INSTALL_SELECTOR(ScrollIndicatorController, arrowBounceOutStop);

// --- QuorvaneScrollView ---

QuorvaneScrollView::QuorvaneScrollView() {
    m_viewType = kViewTypeScroll;
}

UIView* QuorvaneScrollView::initWithFrame(const CGRect& frame) {
    UIView* view = UIScrollView::initWithFrame(frame);
    if (view) myInit();
    return view;
}

UIView* QuorvaneScrollView::initWithCoder(NSCoder* coder) {
    UIView* view = UIScrollView::initWithCoder(coder);
    if (view) myInit();
    return view;
}

void QuorvaneScrollView::myInit() {
    // A second initialiser on the same object leaves later changes to the indicator flags alone.
    if (m_initialised) return;
    m_initialised = true;
    m_showsVerticalScrollIndicator = 1;
    m_showsHorizontalScrollIndicator = 0;
}

UIView* QuorvaneScrollView::hitTest(CGPoint point, UIEvent* event) {
    UIView* found = UIScrollView::hitTest(point, event);
    // The delegate only listens: it is told before the caller gets the view, the result stays as
    // it was, and a point that hits nothing is not reported.
    if (found && m_scrollDelegate) m_scrollDelegate->scrollViewTouched();
    return found;
}

// --- ScrollIndicatorController ---

Kestrin::dObject* ScrollIndicatorController::init() {
    UIViewController::init();
    UIManager* manager = UIManager::getInstance();
    UIViewController* self = initWithNibName(Kestrin::dString::stringWithCString("xibScrollIndicator"),
                                             manager ? manager->getUIBundle() : nullptr);
    // Starts from 0 so that the first request to show counts as a change in _set_visible.
    if (self) m_visible = 0;
    return self;
}

void ScrollIndicatorController::dealloc() {
    // Asked first so that a view is not loaded merely to be dropped.
    if (isViewLoaded()) {
        m_visible = 0;
        m_view->removeFromSuperview();
        _set_view(nullptr);
    }
    UIViewController::dealloc();
}

void ScrollIndicatorController::refresh() {
    m_topRestY = 0;
    UIView* root = view;
    // For example, a view 300 high with an arrow 20 high gives a rest position of 280. Only
    // heights are read, so this can run in mid-bounce; no arrow moves until the next step.
    if (root && m_bottomArrow) m_bottomRestY = root->frame->size.height - m_bottomArrow->frame->size.height;
}

void ScrollIndicatorController::beginAnimating() {
    refresh();
    if (m_bottomArrow) {
        CGRect f = m_bottomArrow->frame;
        // Puts the bottom arrow at the inner end of its way at once, 265 for a rest position of
        // 280, so the first bounce inwards leaves it in place. With m_visible 0 that bounce does
        // not start.
        f.origin.y = m_bottomRestY - 15;
        m_bottomArrow->frame = f;
    }
    arrowBounceIn();
}

void ScrollIndicatorController::_set_visible(const int& value) {
    const uint8_t on = value ? 1 : 0;
    if (on == m_visible) return;
    // Set before arrowBounceIn, which returns at once while it is 0. It is recorded even when
    // there is no view to show.
    m_visible = on;
    // The view as it is: a controller whose view was dropped does not build it again.
    UIView* root = m_view;
    if (!root) return;
    if (on) {
        UIView::beginAnimations(nullptr, nullptr);
        root->alpha = 1.0f;
        // Opens its own block inside this one, so the arrows move with their own duration and stop
        // selector while the outer block covers only the fade.
        arrowBounceIn();
        UIView::commitAnimations();
    } else {
        root->alpha = 0.0f;
    }
}

void ScrollIndicatorController::forceAnimate(int on) {
    // Goes through the property's setter, so a value equal to the current one restarts nothing.
    visible = on;
    m_visible = on ? 1 : 0;
}

namespace {

void moveTo(UIView* view, float y) {
    // f is a copy; the view moves only when the whole rectangle is assigned back.
    CGRect f = view->frame;
    f.origin.y = y;
    view->frame = f;
}

}  // namespace

void ScrollIndicatorController::arrowBounceIn() {
    // This test also ends the loop: once m_visible is cleared, the running half finishes and its
    // stop handler starts nothing more.
    if (!m_topArrow || !m_bottomArrow || !m_visible) return;
    UIView::beginAnimations(Kestrin::dString::_intern("siai", 5), nullptr);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDuration(0.5);
    UIView::setAnimationDidStopSelector("arrowBounceInStop");
    // With rest positions 0 and 280 the arrows go to 15 and 265. The targets come from the rest
    // positions, not from where the arrows are, so repeated bounces do not drift.
    moveTo(m_topArrow, m_topRestY + 15);
    moveTo(m_bottomArrow, m_bottomRestY - 15);
    UIView::commitAnimations();
}

void ScrollIndicatorController::arrowBounceOut() {
    if (!m_topArrow || !m_bottomArrow || !m_visible) return;
    UIView::beginAnimations(Kestrin::dString::_intern("siao", 5), nullptr);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDuration(0.5);
    UIView::setAnimationDidStopSelector("arrowBounceOutStop");
    moveTo(m_topArrow, m_topRestY);
    moveTo(m_bottomArrow, m_bottomRestY);
    UIView::commitAnimations();
}

// The two stop handlers close the loop: in, out and in again, half a second each.
Kestrin::dObject* ScrollIndicatorController::arrowBounceInStop(Kestrin::dArray*) {
    arrowBounceOut();
    return nullptr;
}

Kestrin::dObject* ScrollIndicatorController::arrowBounceOutStop(Kestrin::dArray*) {
    arrowBounceIn();
    return nullptr;
}

// --- ScrollIndicator ---

Kestrin::dObject* ScrollIndicator::init() {
    Kestrin::dObject* self = UIView::init();
    doInit();
    return self;
}

UIView* ScrollIndicator::initWithFrame(const CGRect& frame) {
    UIView* view = UIView::initWithFrame(frame);
    if (view) doInit();
    return view;
}

UIView* ScrollIndicator::initWithCoder(NSCoder* coder) {
    UIView* view = UIView::initWithCoder(coder);
    if (view) doInit();
    return view;
}

void ScrollIndicator::doInit() {
    if (!m_controller) {
        m_controller = ScrollIndicatorController::_alloc_impl();
        // A failed load leaves no controller behind, so the other methods skip their work and a
        // later call tries again.
        if (!m_controller->init()) {
            m_controller->release();
            m_controller = nullptr;
            return;
        }
        if (UIView* arrows = m_controller->view) addSubviewNoRetain(arrows);
    }
    // The size must be set before the refresh below, which derives the bottom arrow's rest
    // position from this view's height. The view keeps its own origin.
    if (UIView* arrows = m_controller->view) {
        const CGRect own = arrows->frame, f = frame;
        arrows->frame = CGRectMake(own.origin.x, own.origin.y, f.size.width, f.size.height);
    }
    m_controller->refresh();
}

void ScrollIndicator::refresh(UIScrollView* scrollView) {
    // Comes before visible is set, because setting it can start a bounce that uses these
    // positions. It does not fit the arrows' view to the indicator; doInit does that.
    if (m_controller) m_controller->refresh();
    if (!scrollView) return;
    // Equal heights count as fitting: content of 300 in a view of 300 hides the arrows, content of
    // 400 shows them.
    const bool fits = scrollView->m_contentSize.height <= scrollView->frame->size.height;
    hidden = fits ? 1 : 0;
    if (m_controller) m_controller->visible = fits ? 0 : 1;
}

void ScrollIndicator::initialize() {
    // Has a bounce to start only once refresh or forceAnimate has made the controller visible.
    if (m_controller) m_controller->beginAnimating();
}

void ScrollIndicator::forceAnimate(uint8_t on) {
    if (m_controller) m_controller->forceAnimate(on);
}

void ScrollIndicator::dealloc() {
    if (m_controller) {
        if (m_controller->isViewLoaded()) {
            m_controller->m_view->removeFromSuperview();
            m_controller->_set_view(nullptr);
            // With the view already gone the setter only clears the flag, so a bounce step that
            // ends later starts no other.
            m_controller->visible = 0;
        }
        // The indicator made the controller and is its only owner.
        m_controller->release();
        m_controller = nullptr;
    }
    UIView::dealloc();
}
