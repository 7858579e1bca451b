#include "screens/ingame/TradeItems.h"

#include "screens/UIManager.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/CGAffineTransform.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIImageView.h"

D_IMPLEMENT_CLASS(TradeDraggablePropertyController);
D_IMPLEMENT_CLASS(TradeDraggableProperty);
D_IMPLEMENT_CLASS(TradeLabel);
D_IMPLEMENT_CLASS(TradeLabelView);

namespace {

Kestrin::dBundle* TradeItemsBundle() {
    UIManager* manager = UIManager::getInstance();
    return manager ? manager->getUIBundle() : nullptr;
}

}  // namespace

// --- the dragged item ---

Kestrin::dObject* TradeDraggablePropertyController::init() {
    UIViewController::init();
    if (!initWithNibName(Kestrin::dString::stringWithCString("xibTradeDraggableProperty"), TradeItemsBundle()))
        return nullptr;
    m_pText = nullptr;
    m_pImage = nullptr;
    return this;
}

void TradeDraggablePropertyController::setText(Kestrin::dString* text, UIImage* image) {
    m_pText = text;
    m_pImage = image;
    if (m_pItemNameLabel) {
        m_pItemNameLabel->setText(text);
        m_pItemNameLabel->hidden = 0;
    }
    if (m_pItemImage) {
        m_pItemImage->image = image;
        m_pItemImage->hidden = 0;
    }
}

Kestrin::dObject* TradeDraggableProperty::init() {
    if (!UIView::init()) return nullptr;
    doInit();
    return this;
}

UIView* TradeDraggableProperty::initWithFrame(const CGRect& frame) {
    if (!UIView::initWithFrame(frame)) return nullptr;
    doInit();
    return this;
}

UIView* TradeDraggableProperty::initWithCoder(NSCoder* coder) {
    if (!UIView::initWithCoder(coder)) return nullptr;
    doInit();
    return this;
}

void TradeDraggableProperty::doInit() {
    if (m_pController) return;
    TradeDraggablePropertyController* controller = TradeDraggablePropertyController::_alloc_impl();
    if (!controller->init()) {
        controller->release();
        return;
    }
    m_pController = controller;
    if (UIView* content = m_pController->view) {
        addSubviewNoRetain(content);
        CGRect f = content->frame;
        f.size = frame->size;
        content->frame = f;
    }
}

void TradeDraggableProperty::setText(Kestrin::dString* text, UIImage* image) {
    if (m_pController) m_pController->setText(text, image);
}

void TradeDraggableProperty::dealloc() {
    if (m_pController) {
        if (m_pController->isViewLoaded()) {
            m_pController->m_view->removeFromSuperview();
            m_pController->view = nullptr;
        }
        m_pController->release();
        m_pController = nullptr;
    }
    UIView::dealloc();
}

// --- one offered item ---

TradeLabelView* TradeLabelView::initWithText(Kestrin::dString* text, UIColor* colour, int32_t item) {
    UIViewController::init();
    if (!initWithNibName(Kestrin::dString::stringWithCString("xibTradeLabelView"), TradeItemsBundle())) return nullptr;
    m_pText = text;
    m_pColour = colour;
    m_nItem = item;
    return this;
}

void TradeLabelView::viewDidLoad() {
    UIViewController::viewDidLoad();
    if (m_pTextLabel) m_pTextLabel->setText(m_pText);
    if (m_pColourBox) m_pColourBox->setBackgroundColor(m_pColour);
    if (auto* root = Kestrin::dobj_cast<TradeLabel>(m_view)) root->setController(this);
}

bool TradeLabelView::testTouch(CGPoint point) const {
    return m_pTouchArea && CGRectContainsPoint(m_pTouchArea->frame, point);
}

void TradeLabelView::dealloc() {
    if (m_view) {
        m_view->removeFromSuperview();
        view = nullptr;
    }
    m_pColourBox = m_pTouchArea = nullptr;
    m_pTextLabel = nullptr;
    UIViewController::dealloc();
}
