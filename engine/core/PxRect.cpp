/*
 * Clips and merges rectangles in place through two templates shared by the integer and float
 * types, whose intersect methods differ when nothing overlaps.
 */
#include "engine/core/PxRect.h"

namespace pellix {

namespace {

template <typename Rect>
void clip(Rect& self, const Rect& r) {
    auto right = self.x + self.width;
    auto bottom = self.y + self.height;
    if (self.x < r.x) {
        self.width -= r.x - self.x;
        self.x = r.x;
    }
    if (self.y < r.y) {
        self.height -= r.y - self.y;
        self.y = r.y;
    }
    // Measured from the already moved x: 0..10 clipped to 4..8 goes to width 6, then 4.
    if (right > r.x + r.width) self.width = r.x + r.width - self.x;
    if (bottom > r.y + r.height) self.height = r.y + r.height - self.y;
}

template <typename Rect>
void unite(Rect& self, const Rect& r) {
    // The far edges must be read before x and y move: 6..9 united with 0..4 keeps right 9 and gets
    // width 9.
    auto right = self.x + self.width > r.x + r.width ? self.x + self.width : r.x + r.width;
    auto bottom = self.y + self.height > r.y + r.height ? self.y + self.height : r.y + r.height;
    if (r.x < self.x) self.x = r.x;
    if (r.y < self.y) self.y = r.y;
    self.width = right - self.x;
    self.height = bottom - self.y;
}

}  // namespace

bool PxRect::intersect(const PxRect& r) {
    if (!intersects(r)) {
        set(0, 0, 0, 0);
        return false;
    }
    clip(*this, r);
    return width >= 1 && height >= 1;
}

void PxRect::unionRect(const PxRect& r) {
    unite(*this, r);
}

bool PxRectF::intersect(const PxRectF& r) {
    if (!intersects(r)) return false;
    clip(*this, r);
    return width > 0 && height > 0;
}

void PxRectF::unionRect(const PxRectF& r) {
    unite(*this, r);
}

}  // namespace pellix
