#pragma once
// An integer point, x then y.

#include <cstdint>

namespace pellix {

class PxPoint {
public:
    int32_t x = 0, y = 0;

    PxPoint() = default;
    PxPoint(int32_t x_, int32_t y_) : x(x_), y(y_) {}
    void set(int32_t x_, int32_t y_) {
        x = x_;
        y = y_;
    }
};

}  // namespace pellix
