/*
 * Both overrides settle the answer on explicit hit tests: one from its subviews alone, the other
 * from its delegate before the inherited search.
 */
#include "uikit/views/GhostView.h"

D_IMPLEMENT_CLASS(GhostView);
D_IMPLEMENT_CLASS(CustomHitTestView);

UIView* GhostView::hitTest(CGPoint point, UIEvent* event) {
    UIView* result = nullptr;
    for (int32_t i = 0; i < subviewCount(); ++i) {
        UIView* s = subviewAt(i);
        if (int(s->hidden) != 0) continue;
        // A later (front-most) hit replaces an earlier one.
        if (UIView* hit = s->hitTest(s->convertPoint(point, this, 0), event)) result = hit;
    }
    // Told even when no subview was hit, and only after the subviews have answered.
    if (m_delegate) m_delegate->ghostViewWasTouched(this);
    return result;
}

UIView* CustomHitTestView::hitTest(CGPoint point, UIEvent* event) {
    if (m_delegate && m_delegate->hitTestOnCustomHitTestView(this, point)) return this;
    return UIView::hitTest(point, event);
}
