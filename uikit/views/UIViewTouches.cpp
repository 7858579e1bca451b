// The touch dispatch of the view tree: touches are tested against the screen rectangles of the last render, a
// begin goes to the topmost subview under the finger that takes it, moves and ends go to every visible
// subview (each control decides from its own state whether they concern it).

#include <vector>

#include "uikit/foundation/dSet.h"
#include "uikit/views/UITouch.h"
#include "uikit/views/UIView.h"

bool UIView::touchesBegan(NSSet* touches, UIEvent* event) {
    if (m_blocksTouches) return true;
    return _sendTouchesToSubviews(&UIResponder::touchesBegan, touches, event);
}

bool UIView::touchesMoved(NSSet* touches, UIEvent* event) {
    return _sendTouchesToSubviews(&UIResponder::touchesMoved, touches, event);
}

bool UIView::touchesEnded(NSSet* touches, UIEvent* event) {
    return _sendTouchesToSubviews(&UIResponder::touchesEnded, touches, event);
}

bool UIView::_sendTouchesToSubviews(TouchHandler handler, NSSet* touches, UIEvent* event) {
    if (!m_userInteractionEnabled) return false;
    // This view lives until the pointer callback's pool drains, even if a handler removes it.
    retain()->autorelease();
    UITouch* touch = touches ? static_cast<UITouch*>(touches->anyObject()) : nullptr;
    if (!touch) return false;
    const CGPoint p = touch->locationInView(nullptr);
    const bool begin = handler == &UIResponder::touchesBegan;
    if (begin) {
        if (!CGRectContainsPoint(m_screenRect, p)) return false;
        bool popupSeen = false;
        if (m_tag == 1 && int(hidden) == 0) {
            for (int32_t i = subviewCount() - 1; i >= 0; --i) {
                UIView* s = subviewAt(i);
                if (int(s->isPopup) != 0 && int(s->hidden) == 0) {
                    popupSeen = true;
                    if (!CGRectContainsPoint(s->m_screenRect, p) && hideAllPopups()) break;
                }
            }
        }
        for (int32_t i = subviewCount() - 1; i >= 0; --i) {
            UIView* s = subviewAt(i);
            if (!s || int(s->hidden) == 1 || !CGRectContainsPoint(s->m_screenRect, p) || !s->m_userInteractionEnabled)
                continue;
            touch->m_views->addObject(s);
            if ((s->*handler)(touches, event)) return true;
        }
        return popupSeen;
    }
    const bool moved = handler == &UIResponder::touchesMoved;
    for (int32_t i = subviewCount() - 1; i >= 0; --i) {
        UIView* s = subviewAt(i);
        if (!s || int(s->hidden) == 1 || !s->m_userInteractionEnabled) continue;
        if (s->m_trackingTouch && !CGRectContainsPoint(s->m_screenRect, p)) {
            // A control that tracks the touch and has lost it takes the move or end alone.
            if (moved)
                s->touchesMoved(touches, event);
            else
                s->touchesEnded(touches, event);
            return false;
        }
        (s->*handler)(touches, event);
    }
    return false;
}

bool UIView::hideAllPopups() {
    // A popup's hideImmediately may free views; work on a copy of the list.
    const std::vector<UIView*> open = m_visiblePopupLists;
    m_visiblePopupLists.clear();
    for (UIView* popup : open) popup->hideImmediately();
    return !open.empty();
}

UIView* UIView::hitTest(CGPoint, UIEvent*) {
    // Touches are handed down the tree by _sendTouchesToSubviews, which does not hit-test: a plain view answers no one.
    return nullptr;
}

bool UIView::pointInside(CGPoint point, UIEvent*) {
    return CGRectContainsPoint(m_screenRect, point);
}

void UIView::_MouseMove(int x, int y) {
    for (int32_t i = 0; i < subviewCount(); ++i) subviewAt(i)->_MouseMove(x, y);
}

void UIView::_MouseDown(int, int) {
    Kestrin::_PrintNotImplemented("virtual void UIView::_MouseDown(int, int)");
}

void UIView::_MouseUp(int, int) {
    Kestrin::_PrintNotImplemented("virtual void UIView::_MouseUp(int, int)");
}

UIView* UIView::PickObject(int x, int y) {
    const CGPoint p = CGPointMake(float(x), float(y));
    std::vector<UIView*> stack;
    for (int32_t i = 0; i < subviewCount(); ++i) stack.push_back(subviewAt(i));
    while (!stack.empty()) {
        UIView* top = stack.back();
        stack.pop_back();
        if (top->subviewCount() > 0) {
            for (int32_t i = 0; i < top->subviewCount(); ++i) stack.push_back(top->subviewAt(i));
            continue;
        }
        if (!CGRectContainsPoint(top->m_screenRect, p) || !top->m_userInteractionEnabled || int(top->hidden) != 0 ||
            !(float(top->alpha) > 0))
            continue;
        bool inside = true;
        for (UIView* a = top->m_superview; a && inside; a = a->m_superview)
            inside = CGRectContainsPoint(a->m_screenRect, p);
        if (inside) return top;
    }
    return nullptr;
}
