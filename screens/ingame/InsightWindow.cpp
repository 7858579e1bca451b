#include "screens/ingame/InsightWindow.h"

#include <cstdio>

#include "game/events/UIEventRecords.h"
#include "screens/UIManager.h"
#include "screens/UIResources.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIImageView.h"

D_IMPLEMENT_CLASS(InsightWindowController);
D_IMPLEMENT_CLASS(InsightWindow);

namespace {

void MoveTo(UIView* view, CGPoint origin, CGSize size) {
    if (!view) return;
    view->frame = CGRectMake(origin.x, origin.y, size.width, size.height);
    view->hidden = 0;
}

}  // namespace

// --- the controller ---

Kestrin::dObject* InsightWindowController::init() {
    UIViewController::init();
    UIManager* manager = UIManager::getInstance();
    if (!initWithNibName(Kestrin::dString::stringWithCString("xibInsightWindow"),
                         manager ? manager->getUIBundle() : nullptr))
        return nullptr;
    m_numPlayers = 0;
    return this;
}

void InsightWindowController::viewDidLoad() {
    UIViewController::viewDidLoad();
    UIView* const places[6] = {m_apPlayerSlots[0], m_pCentreSlotTop,    m_apPlayerSlots[1],
                               m_apPlayerSlots[2], m_pCentreSlotBottom, m_apPlayerSlots[3]};
    for (int i = 0; i < 6; ++i) m_cellOrigins[i] = places[i] ? places[i]->frame->origin : CGPointMake(0, 0);
    for (UIView* v : {m_pCentreSlotTop, m_pCentreSlotBottom, static_cast<UIView*>(m_pSmallBoxImage)})
        if (v) v->hidden = 1;
    for (UIView* cell : m_apPlayerSlots)
        if (cell) cell->hidden = 1;
}

void InsightWindowController::setData(const InsightWindowParam* param) {
    if (!param) return;
    static_cast<void>(static_cast<UIView*>(view));  // the outlets exist once the view is built
    const int players = param->m_cPlayers;
    m_numPlayers = param->m_cPlayers;
    if (m_pSmallBoxImage) m_pSmallBoxImage->hidden = players > 2 ? 1 : 0;
    if (m_pLargeBoxImage) m_pLargeBoxImage->hidden = players < 3 ? 1 : 0;
    UIResources* resources = UIResources::resources();
    for (int i = 0; i < 4; ++i) {
        if (m_apPlayerImages[i])
            m_apPlayerImages[i]->image = resources && players > i
                                             ? resources->getTokenImageForType(0, uint32_t(param->m_aTokens[i]), 0)
                                             : nullptr;
        if (m_apPlayerLabels[i]) {
            char text[16];
            std::snprintf(text, sizeof text, "%i%%", int(param->m_aChances[i] * 100.0f + 0.5f));
            m_apPlayerLabels[i]->setText(Kestrin::dString::stringWithCString(text));
        }
    }
    if (players < 1 || players > 4 || !m_apPlayerSlots[0]) return;
    const CGSize size = m_apPlayerSlots[0]->frame->size;
    for (UIView* cell : m_apPlayerSlots)
        if (cell) cell->hidden = 1;
    switch (players) {
        case 1:
            MoveTo(m_apPlayerSlots[0], m_cellOrigins[4], size);
            break;
        case 2:
            MoveTo(m_apPlayerSlots[0], m_cellOrigins[3], size);
            MoveTo(m_apPlayerSlots[1], m_cellOrigins[5], size);
            break;
        case 3:
            MoveTo(m_apPlayerSlots[0], m_cellOrigins[0], size);
            MoveTo(m_apPlayerSlots[1], m_cellOrigins[2], size);
            MoveTo(m_apPlayerSlots[2], m_cellOrigins[4], size);
            break;
        default:
            MoveTo(m_apPlayerSlots[0], m_cellOrigins[0], size);
            MoveTo(m_apPlayerSlots[1], m_cellOrigins[2], size);
            MoveTo(m_apPlayerSlots[2], m_cellOrigins[3], size);
            MoveTo(m_apPlayerSlots[3], m_cellOrigins[5], size);
            break;
    }
}

UIImageView* InsightWindowController::getPlayerImageView(int32_t player) const {
    return player >= 0 && player < 4 ? m_apPlayerImages[player] : nullptr;
}

vUILabel* InsightWindowController::getPlayerLabel(int32_t player) const {
    return player >= 0 && player < 4 ? m_apPlayerLabels[player] : nullptr;
}

// --- the view ---

Kestrin::dObject* InsightWindow::init() {
    if (!UIView::init()) return nullptr;
    doInit();
    return this;
}

UIView* InsightWindow::initWithFrame(const CGRect& frame) {
    if (!UIView::initWithFrame(frame)) return nullptr;
    doInit();
    return this;
}

UIView* InsightWindow::initWithCoder(NSCoder* coder) {
    if (!UIView::initWithCoder(coder)) return nullptr;
    doInit();
    return this;
}

void InsightWindow::doInit() {
    m_contentMode = UIViewContentMode(6);
    if (m_controller) return;
    InsightWindowController* controller = InsightWindowController::_alloc_impl();
    if (!controller->init()) {
        controller->release();
        return;
    }
    m_controller = controller;
    if (UIView* content = m_controller->view) {
        addSubviewNoRetain(content);
        const CGRect own = frame;
        CGRect f = content->frame;
        f.size = own.size;
        content->frame = f;
    }
}

void InsightWindow::dealloc() {
    if (m_controller) {
        if (m_controller->isViewLoaded()) {
            m_controller->m_view->removeFromSuperview();
            m_controller->view = nullptr;
        }
        m_controller->release();
        m_controller = nullptr;
    }
    UIView::dealloc();
}

void InsightWindow::setData(const InsightWindowParam* param) {
    if (m_controller) m_controller->setData(param);
}

int32_t InsightWindow::getNumPlayers() const {
    return m_controller ? m_controller->getNumPlayers() : 0;
}

UIImageView* InsightWindow::getPlayerImageView(int32_t player) const {
    return m_controller ? m_controller->getPlayerImageView(player) : nullptr;
}

vUILabel* InsightWindow::getPlayerLabel(int32_t player) const {
    return m_controller ? m_controller->getPlayerLabel(player) : nullptr;
}
