/*
 * Draws a pair of vertical bars, one for the player and one for the computer, whose heights follow
 * shares from 0 to 1. GraphBar is the view placed in a layout; it owns a GraphBarController, shows
 * that controller's view as its content and passes the shares on. The controller limits each share
 * in barPercent and applies it in resizeBar, which measures against its root view, so the size
 * given by doInit decides how high a full bar is.
 */
#include "screens/ingame/GraphBar.h"

#include <cfloat>

#include "screens/UIManager.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"

D_IMPLEMENT_CLASS(GraphBar);
D_IMPLEMENT_CLASS(GraphBarController);

namespace {

// Height of one end piece of a bar; the fill between the two ends has a height only above 32.
constexpr float kCapHeight = 16;

void SetHeight(UIView* view, float height) {
    CGRect f = view->frame;
    f.size.height = height;
    view->frame = f;
}

}  // namespace

// --- the controller ---

Kestrin::dObject* GraphBarController::init() {
    UIViewController::init();
    UIManager* manager = UIManager::getInstance();
    return initWithNibName(Kestrin::dString::stringWithCString("xibGraphBar"),
                           manager ? manager->getUIBundle() : nullptr);
}

void GraphBarController::viewDidLoad() {
    UIViewController::viewDidLoad();
    m_playerMinHeight = calculateMinBarHeight(m_pPlayerBar);
    m_aiMinHeight = calculateMinBarHeight(m_pAIBar);
}

float GraphBarController::calculateMinBarHeight(UIView*) const {
    // No bar keeps a smallest share: its height follows the percentage down to 0.
    return 0;
}

void GraphBarController::setPlayerPercent(float human, float computer) {
    setPlayerPercent(human);
    setAIPercent(computer);
}

void GraphBarController::setPlayerPercent(float human) {
    resizeBar(m_pPlayerBar, barPercent(human, m_playerMinHeight));
}

void GraphBarController::setAIPercent(float computer) {
    resizeBar(m_pAIBar, barPercent(computer, m_aiMinHeight));
}

// Despite the name, the result is a fraction of the root's height: 0.4 stays 0.4 and 1.3 becomes
// 1. minHeight is in points and is divided by that height first. The zero test comes before the
// minimum, so an empty share gives 0 whatever the minimum is.
float GraphBarController::barPercent(float value, float minHeight) {
    UIView* root = view;
    const float height = root ? root->frame->size.height : 0;
    const float least = height > 0 ? minHeight / height : 0;
    // Written so that a NaN share also draws nothing.
    if (!(value > FLT_EPSILON)) return 0;
    if (value < least) return least;
    if (value > 1) return 1;
    return value;
}

void GraphBarController::resizeBar(UIView* bar, float fraction) {
    UIView* root = view;
    if (!bar || !root) return;
    const float height = root->frame->size.height;
    const float h = height * fraction;
    // The pieces are found by their order in the bar: bottom cap, fill, top cap. A bar with fewer
    // pieces only has its own frame changed.
    if (bar->subviewCount() >= 3) {
        UIView* bottom = bar->subviewAt(0);
        UIView* fill = bar->subviewAt(1);
        UIView* top = bar->subviewAt(2);
        // A bar lower than a cap squeezes both caps into it; a taller one gives them their full height back, so
        // a bar drawn low once is drawn right when it grows again.
        SetHeight(top, h < kCapHeight ? h : kCapHeight);
        // In a bar 100 high the fill gets 100 - 32 = 68; up to 32 it gets 0 and the caps alone
        // make the bar.
        SetHeight(fill, h < 2 * kCapHeight ? 0 : h - 2 * kCapHeight);
        CGRect b = bottom->frame;
        // The bottom cap ends on the bar's lower edge in both cases: a bar 10 high puts it at 5
        // with height 5, one 100 high at 84 with height 16.
        if (h < kCapHeight) {
            b.size.height = h / 2;
            b.origin.y = h - h / 2;
        } else {
            b.size.height = kCapHeight;
            b.origin.y = h - kCapHeight;
        }
        bottom->frame = b;
    }
    CGRect f = bar->frame;
    // y grows downwards, so the bar's top is moved to keep its foot on the root's lower edge: half
    // of 200 gives y 100 and height 100.
    bar->frame = CGRectMake(f.origin.x, height - h, f.size.width, h);
}

// --- the view ---

UIView* GraphBar::initWithFrame(const CGRect& frame) {
    if (!UIView::initWithFrame(frame)) return nullptr;
    doInit();
    return this;
}

UIView* GraphBar::initWithCoder(NSCoder* coder) {
    if (!UIView::initWithCoder(coder)) return nullptr;
    doInit();
    return this;
}

// Reached from both initialisers. The controller is made once, while the content is fitted to the
// view's size on each call. If the controller fails to initialise, m_pController stays null and
// the setters do nothing.
void GraphBar::doInit() {
    m_contentMode = UIViewContentMode(6);
    if (!m_pController) {
        GraphBarController* controller = GraphBarController::_alloc_impl();
        if (!controller->init()) {
            controller->release();
            return;
        }
        m_pController = controller;
        // Reading view builds the layout, which the loaded check below depends on.
        if (UIView* content = m_pController->view) addSubviewNoRetain(content);
    }
    if (!m_pController->isViewLoaded()) return;
    UIView* content = m_pController->m_view;
    const CGRect own = frame;
    CGRect f = content->frame;
    f.size = own.size;
    content->frame = f;
}

void GraphBar::dealloc() {
    if (m_pController) {
        // The content leaves this view and the controller lets go of it before the controller is
        // released, so the base's dealloc no longer finds it among the subviews.
        if (m_pController->isViewLoaded()) {
            m_pController->m_view->removeFromSuperview();
            m_pController->view = nullptr;
        }
        m_pController->release();
        m_pController = nullptr;
    }
    UIView::dealloc();
}

void GraphBar::setPlayerPercent(float human, float computer) {
    if (m_pController) m_pController->setPlayerPercent(human, computer);
}

void GraphBar::setPlayerPercent(float human) {
    if (m_pController) m_pController->setPlayerPercent(human);
}

void GraphBar::setAIPercent(float computer) {
    if (m_pController) m_pController->setAIPercent(computer);
}
