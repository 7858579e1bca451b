/*
 * Holds a colour as four consecutive floats that can be handed over as a plain array. The setters
 * and add() all end in an assignment of the four channels, while apply() works on a chosen subset
 * of them.
 */
#pragma once
// An RGBA float colour, nominally 0-1 per channel but never clamped.

#include <cstdint>

namespace pellix {

class PxColor {
public:
    enum ColorOperation : int32_t {
        ColorReplace = 0,
        ColorAdd = 1,
        ColorMultiply = 2,
    };
    // The channels apply() touches.
    enum ColorMask : uint32_t {
        // The bit order follows the order of the channels, red lowest; apply() shifts by channel
        // index and relies on this.
        ColorMaskRed = 1,
        ColorMaskGreen = 2,
        ColorMaskBlue = 4,
        ColorMaskAlpha = 8,
    };

    // Declaration order matters: the pointer conversions below expose these as elements 0 to 3.
    float r = 1, g = 1, b = 1, a = 1;

    // Opaque white.
    constexpr PxColor() = default;
    constexpr PxColor(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}

    static const PxColor COLOR_WHITE;
    static const PxColor COLOR_BLACK;
    static const PxColor COLOR_RED;
    static const PxColor COLOR_GREEN;
    static const PxColor COLOR_BLUE;
    static const PxColor COLOR_ZERO;

    void set(float r_, float g_, float b_, float a_) {
        r = r_;
        g = g_;
        b = b_;
        a = a_;
    }
    void set(const PxColor& c) { *this = c; }
    void add(float r_, float g_, float b_, float a_) { set(r + r_, g + g_, b + b_, a + a_); }
    void add(const PxColor& c) { add(c.r, c.g, c.b, c.a); }
    // f = 1 keeps this colour, f = 0 gives c.
    void blendWith(const PxColor& c, float f) {
        set(r * f + c.r * (1 - f), g * f + c.g * (1 - f), b * f + c.b * (1 - f), a * f + c.a * (1 - f));
    }
    // Combines c into the channels the mask selects; an unknown operation changes nothing.
    PxColor& apply(const PxColor& c, int32_t op, uint32_t mask);
    // Exact comparison without tolerance, so colours that differ only by rounding count as
    // different.
    bool operator!=(const PxColor& c) const { return r != c.r || g != c.g || b != c.b || a != c.a; }
    operator const float*() const { return &r; }
    operator float*() { return &r; }
};

static_assert(sizeof(PxColor) == 4 * sizeof(float), "the channels reach the graphics interface as four floats");

// Defined after the class because a constexpr object needs the complete type.
inline constexpr PxColor PxColor::COLOR_WHITE{1, 1, 1, 1};
inline constexpr PxColor PxColor::COLOR_BLACK{0, 0, 0, 1};
inline constexpr PxColor PxColor::COLOR_RED{1, 0, 0, 1};
inline constexpr PxColor PxColor::COLOR_GREEN{0, 1, 0, 1};
inline constexpr PxColor PxColor::COLOR_BLUE{0, 0, 1, 1};
// Differs from COLOR_BLACK only in alpha: 0 here, 1 there.
inline constexpr PxColor PxColor::COLOR_ZERO{0, 0, 0, 0};

}  // namespace pellix
