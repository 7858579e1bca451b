/*
 * Sets up the game's view and controller bases and handles turned screens. The initialisers run
 * the toolkit's own first and return null if it fails, before touching any field. Parents are kept
 * as plain pointers, with no reference taken here.
 */
#include "app/ViewBase.h"

#include "engine/core/PxDeviceInfo.h"
#include "uikit/foundation/CGAffineTransform.h"

D_IMPLEMENT_CLASS(ViewBase);
D_IMPLEMENT_CLASS(ViewControllerBase);

ViewBase* ViewBase::init() {
    if (!UIView::init()) return nullptr;
    m_isLandscape = false;
    m_parent = nullptr;
    return this;
}

ViewBase* ViewBase::initWithParent(ViewBase* parent) {
    if (!UIView::init()) return nullptr;
    m_isLandscape = false;
    m_parent = parent;
    return this;
}

UIView* ViewBase::initWithFrame(const CGRect& frame) {
    if (!UIView::initWithFrame(frame)) return nullptr;
    m_isLandscape = false;
    return this;
}

// Only this call sets the landscape flag; turning another view through rotateViewToLandscape
// leaves it alone.
void ViewBase::rotateToLandscape() {
    rotateViewToLandscape(this);
    m_isLandscape = true;
}

void ViewBase::rotateViewToLandscape(UIView* view) {
    const CGAffineTransform turned = view->transform;
    view->center = CGPointMake(static_cast<float>(pellix::PxDeviceInfo::getScreenHeight()) / 2,
                               static_cast<float>(pellix::PxDeviceInfo::getScreenWidth()) / 2);
    // The quarter turn (pi/2) is added to the transform the view already has, so a second call
    // turns it further, to a half turn.
    view->transform = CGAffineTransformRotate(turned, 1.5707964f);
}

// On a 320 by 480 screen, the point (100, 50) becomes (50, 220) in landscape, (430, 100) in
// reversed landscape and (220, 430) upside down.
CGPoint ViewBase::translatePoint(CGPoint p) {
    const float w = static_cast<float>(pellix::PxDeviceInfo::getUnscaledNativeScreenWidth());
    const float h = static_cast<float>(pellix::PxDeviceInfo::getUnscaledNativeScreenHeight());
    switch (pellix::PxDeviceInfo::getOrientation()) {
        case pellix::OrientationLandscape:
            return CGPointMake(p.y, w - p.x);
        case pellix::OrientationLandscapeReversed:
            return CGPointMake(h - p.y, p.x);
        case pellix::OrientationPortraitUpsideDown:
            return CGPointMake(w - p.x, h - p.y);
        default:
            return p;
    }
}

ViewControllerBase* ViewControllerBase::init() {
    if (!UIViewController::init()) return nullptr;
    m_parent = nullptr;
    return this;
}

ViewControllerBase* ViewControllerBase::initWithParent(ViewControllerBase* parent) {
    if (!UIViewController::init()) return nullptr;
    m_parent = parent;
    return this;
}
