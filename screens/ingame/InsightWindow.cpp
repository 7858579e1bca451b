/*
 * Builds the window's content on the first data it receives and takes it down with the view.
 * setData goes through doInit, which makes the controller, reads its view and hangs that view in
 * this one. The player accessors then reach the outlets through the controller, so they depend on
 * that first call.
 */
#include "screens/ingame/InsightWindow.h"

#include <algorithm>

#include "game/events/UIEventRecords.h"
#include "screens/UIManager.h"
#include "uikit/foundation/dString.h"

D_IMPLEMENT_CLASS(InsightWindowController);
D_IMPLEMENT_CLASS(InsightWindow);

Kestrin::dObject* InsightWindowController::init() {
    UIViewController::init();
    UIManager* manager = UIManager::getInstance();
    return initWithNibName(Kestrin::dString::stringWithCString("xibInsightWindow"),
                           manager ? manager->getUIBundle() : nullptr);
}

void InsightWindow::doInit() {
    if (m_controller) return;
    m_controller = InsightWindowController::_alloc_impl();
    m_controller->init();
    if (UIView* content = m_controller->view) {
        // The content takes this view's size but not its origin, because a subview's frame is in
        // its parent's coordinates: a window at (40, 60) of 200 x 100 gives (0, 0, 200, 100).
        const CGRect own = frame;
        content->frame = CGRectMake(0, 0, own.size.width, own.size.height);
        addSubview(content);
    }
}

void InsightWindow::setData(const InsightWindowParam* param) {
    doInit();
    // A null record counts as no players, and a count of 6 is kept as 4, the number of slots.
    m_numPlayers = param ? std::clamp(int32_t(param->m_cPlayers), 0, 4) : 0;
}

UIImageView* InsightWindow::getPlayerImageView(int32_t i) const {
    return m_controller && i >= 0 && i < 4 ? m_controller->m_apPlayerImages[i] : nullptr;
}

vUILabel* InsightWindow::getPlayerLabel(int32_t i) const {
    return m_controller && i >= 0 && i < 4 ? m_controller->m_apPlayerLabels[i] : nullptr;
}

void InsightWindow::dealloc() {
    if (m_controller) {
        // The content goes first, as the tree's and the controller's; then the controller, without a view.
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
    UIView::dealloc();
}
