/*
 * Keeps the view tree and draws it. Property setters change the fields at once and, while an
 * animation block is open, also record the old and new values. Render walks from a view to its
 * subviews: it lays out, builds the matrix about a pivot, stores the screen rectangle that touches
 * are tested against, and draws background, own content and children in that order. Adding a view
 * gives the parent's array a reference, while removing it leaves that reference with the view, so
 * whoever removes a view must release it or pass it on.
 */
#include "uikit/views/UIView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/PxMatrix44.h"
#include "engine/render/PxRenderer.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/gl/glimage.h"
#include "uikit/views/NSCoder.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIViewController.h"
#include "uikit/views/ViewLifetime.h"

D_IMPLEMENT_CLASS(UIView);
D_INSTALL_SELECTOR(UIView, removeFromSuperview);

std::vector<UIView*> UIView::m_visiblePopupLists;

UIView::UIView() {
    m_subviews = NSMutableArray::_alloc_impl();
    m_subviews->init();
    hidden = 0;
    m_visiblePopupLists.clear();
}

void UIView::dealloc() {
    // The watcher hears of the view first, while its subviews and background colour are still in
    // place.
    ViewLifetime::viewFreed(this);
    UIViewController::_forgetView(this);
    if (m_backgroundColor) m_backgroundColor->release();
    m_backgroundColor = nullptr;
    while (m_subviews->count() > 0) {
        UIView* last = subviewAt(m_subviews->count() - 1);
        // Removal leaves the array's reference with the child, so the release below is what gives
        // it up. Taking the last child each time shortens the array until the loop ends.
        last->removeFromSuperview();
        last->release();
    }
    // Animation slices point at their view without retaining it, so none may outlive the view.
    _forgetAnimationsOf(this);
    // An open popup that is freed must not be called by a later hideAllPopups.
    m_visiblePopupLists.erase(std::remove(m_visiblePopupLists.begin(), m_visiblePopupLists.end(), this),
                              m_visiblePopupLists.end());
    m_subviews->release();
    m_subviews = nullptr;
    if (m_keptViews) m_keptViews->release();
    m_keptViews = nullptr;
    UIResponder::dealloc();
}

void UIView::keepUntilFreed(UIView* view) {
    if (!view) return;
    if (!m_keptViews) m_keptViews = NSMutableArray::_alloc_impl()->init();
    // The array takes its reference before the caller's is released. In the other order a view
    // held only by the caller would be freed before it could be stored.
    m_keptViews->addObject(view);
    view->release();
}

UIView* UIView::initWithFrame(const CGRect& rect) {
    frame = rect;
    return this;
}

UIView* UIView::initWithCoder(NSCoder* coder) {
    if (coder) coder->init(this);
    return this;
}

// --- properties ---

namespace {

// The put helpers fix the order of the floats in an animation slice: x, y, width, height for a
// rectangle, x, y for a point and a, b, c, d, tx, ty for a transform. Playback has to read them in
// the same order.
void put(float* to, const CGRect& r) {
    to[0] = r.origin.x, to[1] = r.origin.y, to[2] = r.size.width, to[3] = r.size.height;
}
void put(float* to, const CGPoint& p) {
    to[0] = p.x, to[1] = p.y;
}
void put(float* to, const CGAffineTransform& t) {
    to[0] = t.a, to[1] = t.b, to[2] = t.c, to[3] = t.d, to[4] = t.tx, to[5] = t.ty;
}

}  // namespace

void UIView::_set_frame(const CGRect& rect) {
    // A stack pointer of -1 means that no animation block is open. The old value has to be
    // recorded before the field is overwritten below.
    if (_stackPointer != -1) {
        float from[6] = {}, to[6] = {};
        put(from, m_frame);
        put(to, rect);
        _recordAnimation(this, AnimFrame, from, to, 4);
    }
    m_frame = rect;
    // A provisional rectangle in the superview's coordinates. It stands until the next Render
    // replaces it with the one on screen.
    m_screenRect = _get_frame();
}

void UIView::_set_bounds(const CGRect& rect) {
    // Only the size is taken; the origin given is dropped, and reading the bounds back gives an
    // origin of 0, 0.
    m_frame.size = rect.size;
    setNeedsLayout();
}

CGRect UIView::_get_bounds() const {
    return CGRectMake(0, 0, m_frame.size.width, m_frame.size.height);
}

void UIView::_set_center(const CGPoint& point) {
    if (_stackPointer != -1) {
        float from[6] = {}, to[6] = {};
        put(from, m_center);
        put(to, point);
        _recordAnimation(this, AnimCenter, from, to, 2);
    }
    m_center = point;
    // The size stays and the origin follows: centre (50, 40) with a 20 x 10 frame puts the origin
    // at (40, 35).
    m_frame.origin.x = point.x - m_frame.size.width / 2;
    m_frame.origin.y = point.y - m_frame.size.height / 2;
}

CGPoint UIView::_get_center() const {
    return CGPointMake(m_frame.origin.x + m_frame.size.width / 2, m_frame.origin.y + m_frame.size.height / 2);
}

void UIView::_set_transform(const CGAffineTransform& t) {
    if (_stackPointer != -1) {
        float from[6] = {}, to[6] = {};
        put(from, m_transform);
        put(to, t);
        _recordAnimation(this, AnimTransform, from, to, 6);
    }
    m_transform = t;
}

void UIView::_set_alpha(const float& value) {
    if (_stackPointer != -1) {
        const float from[6] = {m_alpha}, to[6] = {value};
        _recordAnimation(this, AnimAlpha, from, to, 1);
    }
    m_alpha = value;
}

void UIView::_set_hidden(const int& value) {
    m_hidden = value;
    // Showing a view asks for a new layout, since Render lays out nothing while the view is
    // hidden.
    if (value == 0) setNeedsLayout();
}

void UIView::_set_backgroundColor(UIColor* colour) {
    // The new colour is retained before the old one is released, so assigning the colour already
    // held cannot free it.
    if (colour) colour->retain();
    if (m_backgroundColor) m_backgroundColor->release();
    m_backgroundColor = colour;
}

// --- tree ---

void UIView::insertSubview(UIView* view, int32_t index) {
    // This extra reference keeps the view alive while it is out of both arrays; it is given back
    // at the end.
    view->retain();
    if (view->m_superview && view->m_superview != this) view->removeFromSuperview();
    const int32_t at = m_subviews->indexOfObject(view);
    if (at != -1) {
        m_subviews->removeObjectAtIndex(at);
        // Taking the view out shortens the array. With three children, moving the first to index 3
        // leaves two, so it goes in at 2, the new end.
        if (m_subviews->count() < index) --index;
    }
    view->m_superview = this;
    m_subviews->insertObject(view, index);
    view->release();
}

void UIView::insertSubview(UIView* view, UIView* sibling, int below) {
    if (!view || !sibling) {
        insertSubview(view, m_subviews->count());
        return;
    }
    const int32_t at = m_subviews->indexOfObject(sibling);
    // A sibling that is not a direct subview means that nothing is inserted.
    if (at == -1) return;
    // With the sibling at index 2, below inserts at 2 and pushes the sibling up; otherwise the
    // view goes in at 3, drawn over it.
    insertSubview(view, below ? at : at + 1);
}

void UIView::addSubview(UIView* view) {
    insertSubview(view, nullptr, 0);
    view->didMoveToSuperview();
}

void UIView::addSubviewNoRetain(UIView* view) {
    addSubview(view);
    view->release();
}

void UIView::bringSubviewToFront(UIView* view) {
    // The view itself also passes isDescendantOfView, so it is ruled out separately. What remains
    // is a direct subview, and the index lookup below must find it.
    if (!view || view == this || !view->isDescendantOfView(this)) return;
    view->retain();
    m_subviews->removeObjectAtIndex(m_subviews->indexOfObject(view));
    view->m_superview = this;
    m_subviews->insertObject(view, m_subviews->count());
    view->release();
}

void UIView::sendSubviewToBack(UIView* view) {
    if (!view || view == this || !view->isDescendantOfView(this)) return;
    view->retain();
    m_subviews->removeObjectAtIndex(m_subviews->indexOfObject(view));
    view->m_superview = this;
    m_subviews->insertObject(view, 0);
    view->release();
}

// Afterwards the caller answers for the reference the parent held. A view without a superview
// gains none, though willMoveToSuperview is called in both cases.
Kestrin::dObject* UIView::removeFromSuperview(Kestrin::dArray*) {
    willMoveToSuperview(nullptr);
    if (m_superview) {
        NSMutableArray* siblings = m_superview->m_subviews;
        for (int32_t i = siblings->count() - 1; i >= 0; --i)
            if (siblings->objectAtIndex(i) == this) {
                // The array's reference stays with this view.
                retain();
                siblings->removeObjectAtIndex(i);
                break;
            }
    }
    m_superview = nullptr;
    return nullptr;
}

bool UIView::isDescendantOfView(const UIView* view) const {
    if (!view) return false;
    return view == this || view->m_subviews->indexOfObject(const_cast<UIView*>(this)) != -1;
}

bool UIView::HasChild(const UIView* view) const {
    for (int32_t i = m_subviews->count() - 1; i >= 0; --i) {
        const UIView* child = subviewAt(i);
        if (child == view || child->HasChild(view)) return true;
    }
    return false;
}

// Searches depth first in drawing order, the view itself before its subviews, so the first match
// wins when a tag is used twice.
UIView* UIView::viewWithTag(int wanted) {
    if (m_tag == wanted) return this;
    for (int32_t i = 0; i < m_subviews->count(); ++i)
        if (UIView* found = subviewAt(i)->viewWithTag(wanted)) return found;
    return nullptr;
}

void UIView::layoutIfNeeded() {
    if (m_superview) m_superview->layoutIfNeeded();
    if (m_needsLayout) {
        // Cleared before the call: layoutSubviews may lay out a child, which climbs back to this
        // view and would otherwise recurse without end. A request made during the layout also
        // survives for the next pass.
        m_needsLayout = false;
        layoutSubviews();
    }
}

// --- geometry ---

CGPoint UIView::convertPoint(CGPoint point, UIView* view, int) {
    // Goes through window coordinates with the signs reversed. With this view at window x 10 and
    // the other at 30, x 5 in the other becomes 5 - 10 + 30 = 25 here.
    for (const UIView* v = this; v; v = v->m_superview) {
        const CGRect f = v->_get_frame();
        point.x -= f.origin.x;
        point.y -= f.origin.y;
    }
    for (const UIView* v = view; v; v = v->m_superview) {
        const CGRect f = v->_get_frame();
        point.x += f.origin.x;
        point.y += f.origin.y;
    }
    return point;
}

CGRect UIView::convertRect(CGRect rect, UIView* view, int flag) {
    rect.origin = convertPoint(rect.origin, view, flag);
    return rect;
}

CGSize UIView::sizeThatFits(CGSize) {
    // A plain view has no content to size itself by.
    return CGSizeZero;
}

float UIView::CalculateSelfAlpha() const {
    const float own = const_cast<UIView*>(this)->alpha;
    // Opacity multiplies up to the root: 0.5 inside a parent of 0.5 gives 0.25.
    return m_superview ? own * m_superview->CalculateSelfAlpha() : own;
}

CGRect UIView::ApplyTransform(const CGRect& r, const CGAffineTransform& t) {
    // A byte comparison, so a transform that is only nearly the identity takes the rounding path
    // below.
    if (std::memcmp(&t, &CGAffineTransformIdentity, sizeof t) == 0) return r;
    auto X = [&](float x, float y) { return int32_t(t.a * x + t.c * y + t.tx); };
    auto Y = [&](float x, float y) { return int32_t(t.b * x + t.d * y + t.ty); };
    const float x1 = r.origin.x + r.size.width, y1 = r.origin.y + r.size.height;
    const float xc = r.origin.x + r.size.width / 2, yc = r.origin.y + r.size.height / 2;
    // Coordinates are cut to whole pixels before subtracting, and abs covers turns and mirrors. A
    // 10 x 20 rectangle at the origin under a = 0, b = 1, c = -1, d = 0 becomes 20 x 10 at (-20,
    // 0).
    const int32_t width = std::abs(X(x1, y1) - X(r.origin.x, r.origin.y));
    const int32_t height = std::abs(Y(x1, y1) - Y(r.origin.x, r.origin.y));
    return CGRectMake(float(X(xc, yc)) - float(width) / 2, float(Y(xc, yc)) - float(height) / 2, float(width),
                      float(height));
}

// --- drawing ---

// A plain view draws only its background colour (in Render); the kinds of view that draw override these.
void UIView::_Render(float) {}

void UIView::_PostChildsRender(float) {}

void UIView::drawRect(const CGRect&, const pellix::PxColor&) {}

void UIView::Render() {
    const bool isHidden = int(hidden) != 0;
    // The controller hears of a change only when the view is next reached by Render. The flag
    // starts as hidden, so the first visible draw reports an appearance, and views below a hidden
    // one report nothing.
    if (m_viewController && m_reportedHidden != isHidden) {
        m_reportedHidden = isHidden;
        if (isHidden)
            m_viewController->viewDidDisappear(true);
        else
            m_viewController->viewDidAppear(true);
    }
    if (isHidden) return;
    pellix::PxRenderer* renderer = pellix::PxRenderer::getInstance();
    if (!renderer) return;

    const CGAffineTransform t = transform;
    pellix::PxMatrix44 local;
    local.setIdentity();
    local(0, 0) = t.a;
    local(0, 1) = t.b;
    local(1, 0) = t.c;
    local(1, 1) = t.d;
    local.translate(t.tx, t.ty, 0);

    // A copy of the superview's matrix, the base for this view's own. The push keeps the original
    // for popMatrix to restore.
    pellix::PxMatrix44 m = renderer->getMatrix(pellix::PxRendererDefs::MatrixModel);
    renderer->setMatrixMode(pellix::PxRendererDefs::MatrixModel);
    renderer->pushMatrix();
    // Layout runs before the frame is read, since it may move or resize this view.
    layoutIfNeeded();

    const CGRect f = frame;
    // The transform turns about the centre of the rectangle the pictures are drawn in, which starts at the
    // frame's whole units: about the frame's own centre, a mirrored picture at a half pixel landed one pixel off.
    float mx = float(int32_t(f.origin.x)) + f.size.width / 2, my = float(int32_t(f.origin.y)) + f.size.height / 2;
    // The tolerance is needed because a computed quarter turn rarely has exact zeros: the cosine
    // of 90 degrees in float is about -0.00000004.
    const bool quarter = std::fabs(t.a) < 1e-4f && std::fabs(t.d) < 1e-4f && std::fabs(std::fabs(t.b) - 1) < 1e-4f &&
                         std::fabs(std::fabs(t.c) - 1) < 1e-4f;
    if (quarter) {
        // A quarter turn goes about the point that carries the whole-unit rectangle onto the frame's own turned
        // rectangle (a quarter-turned image view's frame, its sides exchanged about the layout's rectangle, starts
        // at half units): m = centre + (I - R)^-1 R d, d the frame's cut fractions.
        const float b = t.b > 0 ? 1.0f : -1.0f, c = t.c > 0 ? 1.0f : -1.0f;
        // For a 96 x 99 frame at (10.5, 20.5) with b = 1, c = -1, both fractions are 0.5, rx is
        // -0.5 and ry 0.5, so the pivot moves from the centre (58.5, 70) to (58, 70).
        const float dx = f.origin.x - float(int32_t(f.origin.x)), dy = f.origin.y - float(int32_t(f.origin.y));
        const float rx = c * dy, ry = b * dx;
        mx = f.origin.x + f.size.width / 2 + (rx + c * ry) / 2;
        my = f.origin.y + f.size.height / 2 + (b * rx + ry) / 2;
        // Whole units go to whole units only about a centre whose two coordinates are both whole or both halves:
        // about the centre of a frame with an odd side and an even one (99 x 96) every picture was drawn between
        // two pixels, blurred. Such a turn goes about the point half a unit to the left.
        if (std::fabs(mx - my - std::round(mx - my)) > 0.25f) mx -= 0.5f;
    }
    // Shifting to the pivot, applying the transform and shifting back leaves the pivot where it
    // was.
    m.translate(mx, my, 0);
    m.multiply(local);
    m.translate(-mx, -my, 0);
    renderer->loadMatrix(m);

    pellix::PxVector3 offset;
    m.getTranslation(offset);
    m_screenTransform = CGAffineTransformMake(m(0, 0), m(1, 0), m(0, 1), m(1, 1), offset.x, offset.y);
    // A hidden view returns before this point and keeps its last rectangle.
    m_screenRect = ApplyTransform(f, m_screenTransform);

    const float a = CalculateSelfAlpha();
    UIColor* background = backgroundColor;
    // The threshold looks at the colour's own alpha; the inherited alpha only scales the fill.
    if (background && background->m_alpha > 0.1f)
        CGLImage::FillRectangle(
            CRectangle(int32_t(f.origin.x), int32_t(f.origin.y), int32_t(f.size.width), int32_t(f.size.height)),
            background->m_alpha * a, background->m_red, background->m_green, background->m_blue);

    bool suppressed = false;
    for (UIView* v = m_superview; v; v = v->m_superview)
        if (v->_get_viewType() == kViewTypeSpecial) {
            const int state = v->getSpecialViewState();
            // Only the nearest special ancestor counts. State -1 silences animating views and 1
            // the others; any other state silences neither. The background and the subviews are
            // still drawn, each subview making this test for itself.
            suppressed = isAnimating() ? state == -1 : state == 1;
            break;
        }
    if (!suppressed && a > 0.01f) _Render(a);

    // The children stand on the whole units this view's own pictures are drawn at: a window centred on a half
    // pixel would otherwise draw every picture in it between two pixels, blurred.
    renderer->translate(float(int32_t(f.origin.x)), float(int32_t(f.origin.y)), 0);
    // The count is read once, so a subview appended while the children draw waits for the next
    // frame.
    const int32_t count = m_subviews->count();
    for (int32_t i = 0; i < count; ++i)
        if (UIView* child = subviewAt(i)) child->Render();
    renderer->popMatrix();
    _PostChildsRender(a);
}

namespace ViewLifetime {

namespace {
Watcher s_freedWatcher = nullptr;
}  // namespace

void setFreedWatcher(Watcher watcher) {
    // There is one watcher at a time: a new one replaces the last, and null turns the notice off.
    s_freedWatcher = watcher;
}

void viewFreed(const UIView* view) {
    if (s_freedWatcher) s_freedWatcher(view);
}

}  // namespace ViewLifetime
