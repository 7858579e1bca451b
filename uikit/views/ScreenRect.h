#pragma once
// Where a view's last draw put a rectangle of its own coordinates on the screen: the bounding box of its four
// corners through the view's screen transform (rotations and scales included). Read after a draw only.

#include <algorithm>
#include <utility>

#include "uikit/views/UIView.h"

// The rectangle is in the view's own coordinates, counted from its frame's origin.
inline CGRect RectOnScreen(const UIView* view, const CGRect& local) {
    const CGRect f = view->m_frame;
    const CGAffineTransform& t = view->m_screenTransform;
    const float x0 = f.origin.x + local.origin.x, y0 = f.origin.y + local.origin.y;
    const float x1 = x0 + local.size.width, y1 = y0 + local.size.height;
    float left = 0, top = 0, right = 0, bottom = 0;
    bool first = true;
    for (const auto& [x, y] : {std::pair{x0, y0}, std::pair{x1, y0}, std::pair{x0, y1}, std::pair{x1, y1}}) {
        const float u = t.a * x + t.c * y + t.tx, v = t.b * x + t.d * y + t.ty;
        if (first) {
            left = right = u, top = bottom = v;
            first = false;
        }
        left = std::min(left, u), right = std::max(right, u), top = std::min(top, v), bottom = std::max(bottom, v);
    }
    return CGRectMake(left, top, right - left, bottom - top);
}
