#include "uikit/views/UIView.h"

#include <algorithm>

D_IMPLEMENT_CLASS(UIView);

void UIView::dealloc() {
    while (!m_subviews.empty()) {
        UIView* last = m_subviews.back();
        last->removeFromSuperview();
        last->release();
    }
    UIResponder::dealloc();
}

UIView* UIView::initWithFrame(const CGRect& frame) {
    if (!UIResponder::init()) return nullptr;
    _set_frame(frame);
    return this;
}

void UIView::_set_frame(const CGRect& frame) {
    m_frame = frame;
    m_screenRect = _get_frame();
}

void UIView::addSubview(UIView* view) {
    if (!view) return;
    view->retain();
    if (view->m_superview && view->m_superview != this) view->removeFromSuperview();
    auto found = std::find(m_subviews.begin(), m_subviews.end(), view);
    if (found != m_subviews.end()) {
        // Already ours: it moves to the top and keeps the one reference the array holds.
        m_subviews.erase(found);
        view->release();
    }
    view->m_superview = this;
    m_subviews.push_back(view);
}

void UIView::removeFromSuperview() {
    if (m_superview) {
        auto& siblings = m_superview->m_subviews;
        for (auto it = siblings.rbegin(); it != siblings.rend(); ++it)
            if (*it == this) {
                siblings.erase(std::next(it).base());
                break;
            }
    }
    m_superview = nullptr;
}
