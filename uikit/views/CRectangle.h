#pragma once
// The integer point and rectangle of the UI graphics layer (x, y, width, height), beside the integer size
// CDimension of the toolkit's images.

#include <cstdint>

#include "uikit/image/CDimension.h"

class CPoint {
public:
    CPoint() = default;
    CPoint(int32_t x_, int32_t y_) : x(x_), y(y_) {}
    int32_t x = 0;
    int32_t y = 0;
};

class CRectangle {
public:
    CRectangle() = default;
    CRectangle(int32_t x_, int32_t y_, int32_t width_, int32_t height_)
        : x(x_), y(y_), width(width_), height(height_) {}
    // At (0, 0).
    explicit CRectangle(const CDimension& size) : width(size.getWidth()), height(size.getHeight()) {}
    CRectangle(const CPoint& at, const CDimension& size)
        : x(at.x), y(at.y), width(size.getWidth()), height(size.getHeight()) {}
    bool operator==(const CRectangle& other) const = default;

    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};
