#pragma once
// What the content tool's picture painters share: a pixel, a picture painted pixel by pixel at the pixel
// centres, a clamped mix of two channel values and the coverage of a rounded rectangle.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Quorvane::Content::UIBundle::Painting {

struct Px {
    uint8_t r, g, b, a;
};

struct Rgb {
    uint8_t r, g, b;
};

// A window's panel is one flat colour: its body is stretched over any height while its side and bottom strips and
// its corners are fixed pictures, so a shaded body showed a lighter band wherever a strip or a corner met it.
constexpr Px kWindowPanel{248, 246, 239, 255};

// A w x h RGBA picture whose every pixel is pixel(x, y, w, h), x and y the pixel's centre.
template <class F>
std::vector<uint8_t> PaintPixels(uint32_t w, uint32_t h, F pixel) {
    std::vector<uint8_t> out(size_t(w) * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const Px p = pixel(float(x) + 0.5f, float(y) + 0.5f, float(w), float(h));
            uint8_t* to = &out[(size_t(y) * w + x) * 4];
            to[0] = p.r, to[1] = p.g, to[2] = p.b, to[3] = p.a;
        }
    return out;
}

// A transparent w x h RGBA picture on which pixel(x, y, p) writes each pixel p it wants, x and y its centre.
template <class F>
std::vector<uint8_t> PaintInPlace(uint32_t w, uint32_t h, F pixel) {
    std::vector<uint8_t> out(size_t(w) * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) pixel(float(x) + 0.5f, float(y) + 0.5f, &out[(size_t(y) * w + x) * 4]);
    return out;
}

inline void Set(uint8_t* p, Rgb c, uint8_t a = 255) {
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = a;
}

// a to b by t, t clamped to 0..1, rounded.
inline uint8_t Mix(uint8_t a, uint8_t b, float t) {
    return uint8_t(std::lround(float(a) + (float(b) - float(a)) * std::clamp(t, 0.0f, 1.0f)));
}

// Coverage at (x, y) of a rounded rectangle inset by m in a w x h box, corner radius r, one pixel of soft edge.
inline float RoundedCoverage(float x, float y, float w, float h, float m, float r) {
    const float cx = std::clamp(x, m + r, w - m - r), cy = std::clamp(y, m + r, h - m - r);
    return std::clamp(r + 0.5f - std::hypot(x - cx, y - cy), 0.0f, 1.0f);
}

}  // namespace Quorvane::Content::UIBundle::Painting
