/*
 * Builds the trade screen's item views from their layouts, hands them texts, colours and pictures,
 * and takes them down again. Both controllers name their layout in init, and their outlets stay
 * null until the view is loaded. The dragged item loads its controller's view while it is being
 * initialised, so setText can reach the outlets straight away. A list row instead keeps its values
 * until viewDidLoad copies them into the views. The swatch frame stands apart: it only adds
 * drawing after its children.
 */
#include "screens/ingame/TradeItems.h"

#include <cmath>

#include "screens/UIManager.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/CGAffineTransform.h"
#include "uikit/foundation/dString.h"
#include "uikit/gl/glimage.h"
#include "uikit/views/CRectangle.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIImageView.h"

D_IMPLEMENT_CLASS(TradeDraggablePropertyController);
D_IMPLEMENT_CLASS(TradeDraggableProperty);
D_IMPLEMENT_CLASS(TradeLabel);
D_IMPLEMENT_CLASS(TradeSwatchFrame);
D_IMPLEMENT_CLASS(TradeLabelView);

namespace {

Kestrin::dBundle* TradeItemsBundle() {
    UIManager* manager = UIManager::getInstance();
    return manager ? manager->getUIBundle() : nullptr;
}

}  // namespace

// --- the swatch's frame ---

void TradeSwatchFrame::_PostChildsRender(float alpha) {
    // The scale from this view's points to the screen's pixels, along each axis of the view.
    const CGAffineTransform t = m_screenTransform;
    // Lengths of the transformed unit axes, so a turn does not change them: a scale of 0.6 turned
    // a quarter gives a = 0, b = 0.6 and still 0.6.
    const float across = std::hypot(t.a, t.b), down = std::hypot(t.c, t.d);
    UIColor* colour = backgroundColor;
    // Leaving at a zero scale also keeps the divisions below from dividing by zero.
    if ((across >= 1 && down >= 1) || across <= 0 || down <= 0 || !colour) return;
    // Drawn under the superview's matrix, where the frame stands at its whole points.
    const CGRect f = frame;
    const int32_t x = int32_t(f.origin.x), y = int32_t(f.origin.y);
    const int32_t w = int32_t(f.size.width), h = int32_t(f.size.height);
    // The fewest whole points that cover a pixel: at 0.6, ceil(1 / 0.6) = 2 points, drawn 1.2
    // pixels wide. An axis at full scale keeps its one point.
    const int32_t ex = across < 1 ? int32_t(std::ceil(1 / across)) : 1,
                  ey = down < 1 ? int32_t(std::ceil(1 / down)) : 1;
    const float a = colour->alpha() * alpha;
    const float r = colour->red(), g = colour->green(), b = colour->blue();
    CGLImage::FillRectangle(CRectangle(x, y, ex, h), a, r, g, b);
    // The right and bottom edges start inside the far side, so a thicker edge grows into the
    // swatch and never beyond the frame.
    CGLImage::FillRectangle(CRectangle(x + w - ex, y, ex, h), a, r, g, b);
    CGLImage::FillRectangle(CRectangle(x, y, w, ey), a, r, g, b);
    CGLImage::FillRectangle(CRectangle(x, y + h - ey, w, ey), a, r, g, b);
}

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
    // An outlet that is still null is skipped, and nothing here applies the stored values later.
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
    // Keeps a repeated call from replacing, and so leaking, the controller already held.
    if (m_pController) return;
    TradeDraggablePropertyController* controller = TradeDraggablePropertyController::_alloc_impl();
    if (!controller->init()) {
        controller->release();
        return;
    }
    // The reference from the allocation becomes the member's own, which dealloc releases.
    m_pController = controller;
    if (UIView* content = m_pController->view) {
        addSubviewNoRetain(content);
        // Only the size is replaced; the origin stays the layout's.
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
        // Asks first and then uses m_view, so that teardown does not load a layout that was never
        // shown.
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
    // A root of another class fails the cast and is left without a link to its row.
    if (auto* root = Kestrin::dobj_cast<TradeLabel>(m_view)) root->setController(this);
}

bool TradeLabelView::testTouch(CGPoint point) const {
    // False until the view is loaded. The frame is in its parent's coordinates, which match the
    // row's only while the area sits directly in the root.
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
