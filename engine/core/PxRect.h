#pragma once
// Integer and float rectangles: (x, y) is the corner of smallest coordinates (top-left on screen, where y grows
// downwards); the right edge is x + width and the bottom edge y + height.

#include <cstdint>

namespace pellix {

class PxRect {
public:
    int32_t x, y, width, height;

    PxRect() = default;
    PxRect(int32_t x_, int32_t y_, int32_t width_, int32_t height_) : x(x_), y(y_), width(width_), height(height_) {}

    void set(int32_t x_, int32_t y_, int32_t width_, int32_t height_) {
        x = x_;
        y = y_;
        width = width_;
        height = height_;
    }
    void set(const PxRect& r) { *this = r; }
    bool operator!=(const PxRect& r) const { return x != r.x || y != r.y || width != r.width || height != r.height; }

    // Nothing clamps the result: insetting past the middle gives a negative size.
    void inset(const PxRect& r, int32_t dx, int32_t dy) {
        set(r.x + dx, r.y + dy, r.width - 2 * dx, r.height - 2 * dy);
    }
    // The left and top edges are inside, the right and bottom ones outside.
    bool contains(int32_t px, int32_t py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    // Shared edges allowed.
    bool contains(const PxRect& r) const {
        return r.x >= x && r.y >= y && r.x + r.width <= x + width && r.y + r.height <= y + height;
    }
    // The interiors overlap; touching edges do not count.
    bool intersects(const PxRect& r) const {
        return r.x < x + width && r.y < y + height && x < r.x + r.width && y < r.y + r.height;
    }
    // Clips this to r; without an overlap this becomes all zero. True while at least one unit remains.
    bool intersect(const PxRect& r);
    void unionRect(const PxRect& r);
};

class PxRectF {
public:
    float x, y, width, height;

    PxRectF() = default;
    PxRectF(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}

    void set(float x_, float y_, float width_, float height_) {
        x = x_;
        y = y_;
        width = width_;
        height = height_;
    }
    void set(const PxRectF& r) { *this = r; }

    void inset(const PxRectF& r, float dx, float dy) { set(r.x + dx, r.y + dy, r.width - 2 * dx, r.height - 2 * dy); }
    bool contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    // Every edge inside, widened by the margin.
    bool containsWithin(float px, float py, float margin) const {
        return px >= x - margin && px <= x + width + margin && py >= y - margin && py <= y + height + margin;
    }
    bool contains(const PxRectF& r) const {
        return r.x >= x && r.y >= y && r.x + r.width <= x + width && r.y + r.height <= y + height;
    }
    bool intersects(const PxRectF& r) const {
        return r.x < x + width && r.y < y + height && x < r.x + r.width && y < r.y + r.height;
    }
    // Clips this to r; without an overlap this stays as it was. True while some area remains.
    bool intersect(const PxRectF& r);
    void unionRect(const PxRectF& r);
    void setCenter(float cx, float cy, float width_, float height_) {
        x = width_ * -0.5f + cx;
        y = height_ * -0.5f + cy;
        width = width_;
        height = height_;
    }
    void getCenter(float& cx, float& cy) const {
        cx = x + width * 0.5f;
        cy = y + height * 0.5f;
    }
};

}  // namespace pellix
