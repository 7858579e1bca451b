#pragma once
// A float point, x then y.

namespace pellix {

class PxPointF {
public:
    float x = 0, y = 0;

    constexpr PxPointF() = default;
    constexpr PxPointF(float x_, float y_) : x(x_), y(y_) {}
    void set(float x_, float y_) {
        x = x_;
        y = y_;
    }
    void set(const PxPointF& p) { *this = p; }
};

}  // namespace pellix
