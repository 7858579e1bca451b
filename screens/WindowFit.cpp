// Fitting a window on a small display.

#include "screens/WindowFit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/PxDeviceInfo.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/SpecialView.h"
#include "uikit/foundation/CGAffineTransform.h"
#include "uikit/views/UIView.h"

namespace WindowFit {

namespace {

// A sheen, or a strip that holds only sheens: the light that passes over a title bar, which may run past the
// window's edge.
bool OnlySheen(UIView* view) {
    if (Kestrin::dobj_cast<SheenView>(view)) return true;
    if (view->subviewCount() == 0) return false;
    for (int32_t i = 0; i < view->subviewCount(); ++i)
        if (UIView* child = view->subviewAt(i); child && !OnlySheen(child)) return false;
    return true;
}

CGRect Content(UIView* window, bool indicators) {
    CGRect content = CGRectMake(0, 0, 0, 0);
    if (!window) return content;
    const float W = float(pellix::PxDeviceInfo::getScreenWidth()), H = float(pellix::PxDeviceInfo::getScreenHeight());
    const float largest = 2 * std::max(W, H);
    bool first = true;
    for (int32_t i = 0; i < window->subviewCount(); ++i) {
        UIView* child = window->subviewAt(i);
        if (!child || child->hidden || OnlySheen(child)) continue;
        if (!indicators && Kestrin::dobj_cast<ScrollIndicator>(child)) continue;
        const CGRect f = child->frame;
        if (f.size.width <= 0 || f.size.height <= 0 || f.size.width >= largest || f.size.height >= largest) continue;
        if (first) {
            content = f;
            first = false;
            continue;
        }
        const float x0 = std::min(content.origin.x, f.origin.x), y0 = std::min(content.origin.y, f.origin.y);
        const float x1 = std::max(content.origin.x + content.size.width, f.origin.x + f.size.width);
        const float y1 = std::max(content.origin.y + content.size.height, f.origin.y + f.size.height);
        content = CGRectMake(x0, y0, x1 - x0, y1 - y0);
    }
    return content;
}

}  // namespace

CGRect ContentOf(UIView* window) {
    return Content(window, true);
}

CGRect ContentBesideIndicators(UIView* window) {
    return Content(window, false);
}

float ScaleToFit(const CGRect& content, float displayWidth, float displayHeight, float margin) {
    if (content.size.width <= 0 || content.size.height <= 0) return 1.0f;
    const float k =
        std::min((displayWidth - 2 * margin) / content.size.width, (displayHeight - 2 * margin) / content.size.height);
    return k > 0 && k < 1 ? k : 1.0f;
}

bool FitOnDisplay(UIView* window, float margin) {
    if (!window) return false;
    const float W = float(pellix::PxDeviceInfo::getScreenWidth()), H = float(pellix::PxDeviceInfo::getScreenHeight());
    const CGRect content = ContentOf(window);
    if (content.size.width <= 0 || content.size.height <= 0) return false;
    const float k = ScaleToFit(content, W, H, margin);
    if (k >= 1.0f) {
        // It fits as it is: only moved, as little as it takes, when part of it is off the display. A window that
        // another transform turns is left to it.
        const CGAffineTransform t = window->transform;
        if (t.a != 1 || t.b != 0 || t.c != 0 || t.d != 1) return false;
        CGRect f = window->frame;
        const float left = f.origin.x + content.origin.x, top = f.origin.y + content.origin.y;
        const float right = left + content.size.width, bottom = top + content.size.height;
        float dx = 0, dy = 0;
        if (left < margin)
            dx = margin - left;
        else if (right > W - margin)
            dx = std::max(margin - left, W - margin - right);
        if (top < margin)
            dy = margin - top;
        else if (bottom > H - margin)
            dy = std::max(margin - top, H - margin - bottom);
        if (dx == 0 && dy == 0) return false;
        f.origin.x += dx;
        f.origin.y += dy;
        window->frame = f;
        return true;
    }
    // The draw turns and scales a view about its frame's centre: the content's centre c lands at
    // origin + size / 2 + k (c - size / 2), which is put on the display's centre.
    CGRect f = window->frame;
    const float cx = content.origin.x + content.size.width / 2, cy = content.origin.y + content.size.height / 2;
    f.origin.x = W / 2 - f.size.width / 2 - k * (cx - f.size.width / 2);
    f.origin.y = H / 2 - f.size.height / 2 - k * (cy - f.size.height / 2);
    window->frame = f;
    window->transform = CGAffineTransformMakeScale(k, k);
    return true;
}

void FitAtTable(UIView* window, float angle, float margin) {
    if (window) FitAtTable(window, ContentOf(window), angle, margin);
}

void FitAtTable(UIView* window, CGRect content, float angle, float margin) {
    if (!window) return;
    const float W = float(pellix::PxDeviceInfo::getScreenWidth()), H = float(pellix::PxDeviceInfo::getScreenHeight());
    CGRect f = window->frame;
    if (content.size.width <= 0 || content.size.height <= 0) content = CGRectMake(0, 0, f.size.width, f.size.height);
    const CGAffineTransform turn = CGAffineTransformMakeRotation(angle);
    // The content's extent once turned: a quarter turn lays its width across the display's height.
    const float across = std::fabs(turn.a) * content.size.width + std::fabs(turn.b) * content.size.height;
    const float down = std::fabs(turn.c) * content.size.width + std::fabs(turn.d) * content.size.height;
    const float roomW = W - 2 * margin, roomH = H - 2 * kTableDockDepth - 2 * margin;
    float k = std::min(roomW / across, roomH / down);
    if (!(k > 0) || k > 1) k = 1;
    // The draw turns and scales about the frame's centre, a point (x, y) from it landing at k (a x + b y, c x + d y):
    // the content's centre is put on the room's centre (the display's).
    const float ox = k * (content.origin.x + content.size.width / 2 - f.size.width / 2);
    const float oy = k * (content.origin.y + content.size.height / 2 - f.size.height / 2);
    f.origin.x = W / 2 - f.size.width / 2 - (turn.a * ox + turn.b * oy);
    f.origin.y = H / 2 - f.size.height / 2 - (turn.c * ox + turn.d * oy);
    window->frame = f;
    window->transform = CGAffineTransformScale(turn, k, k);
}

}  // namespace WindowFit
