/*
 * Resamples images of packed 32-bit pixels held row by row, working on the four bytes of a pixel
 * separately, so the channel order does not matter. ScaleImage is the entry for arbitrary sizes:
 * exact halves and quarters go to the box filters, enlargements to bilinear blending, and the rest
 * to an average of up to four neighbouring pixels. The box filters work on whole words and lose
 * low bits, while the float paths average each byte before truncating. Nothing is allocated or
 * kept between calls, so the caller supplies a target of tw * th pixels.
 */
#include "board/CardImage.h"

#include <algorithm>

namespace CardPixels {

// Smallest power of two not below n. Starting from n - 1 keeps exact powers unchanged: 256 gives
// 255, then 256, while 300 gives 299, fills to 511 and returns 512. Above 0x80000000 the final
// addition wraps to 0.
uint32_t round2(uint32_t n) {
    if (n <= 1) return 1;
    uint32_t v = n - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

uint32_t color_box2(uint32_t a, uint32_t b) {
    // The mask clears the bit each byte would receive from its neighbour, and halving first keeps
    // sums within 254, so no carry crosses channels. Both low bits are lost: 255 with 255 gives
    // 254.
    return ((a >> 1) & 0x7F7F7F7Fu) + ((b >> 1) & 0x7F7F7F7Fu);
}

uint32_t color_box4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return color_box2(color_box2(a, d), color_box2(b, c));
}

// rowLength counts pixels, not bytes; p must have four readable columns and rows.
uint32_t color_box16(const uint32_t* p, int32_t rowLength) {
    auto quad = [&](int32_t x, int32_t y) {
        const uint32_t* q = p + y * rowLength + x;
        return color_box4(q[0], q[1], q[rowLength], q[rowLength + 1]);
    };
    return color_box4(quad(0, 0), quad(2, 0), quad(0, 2), quad(2, 2));
}

// a and b are the upper pair, c and d the lower; note that the vertical fraction comes before the
// horizontal one.
uint32_t color_blend(uint32_t a, uint32_t b, uint32_t c, uint32_t d, float fy, float fx) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float va = static_cast<float>((a >> shift) & 0xFF) / 255.0f;
        const float vb = static_cast<float>((b >> shift) & 0xFF) / 255.0f;
        const float vc = static_cast<float>((c >> shift) & 0xFF) / 255.0f;
        const float vd = static_cast<float>((d >> shift) & 0xFF) / 255.0f;
        const float v = (vd * fx + vc * (1 - fx)) * fy + (vb * fx + va * (1 - fx)) * (1 - fy);
        const auto byte = static_cast<uint32_t>(std::clamp(v * 255.0f, 0.0f, 255.0f));
        out |= byte << shift;
    }
    return out;
}

namespace {

// The floating-point average of a few pixels, each channel in its own byte.
uint32_t averageOf(const uint32_t* pixels, int count) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        float sum = 0;
        for (int i = 0; i < count; ++i) sum += static_cast<float>((pixels[i] >> shift) & 0xFF);
        out |= static_cast<uint32_t>(sum / static_cast<float>(count)) << shift;
    }
    return out;
}

}  // namespace

void Box4(int32_t sw, int32_t, const uint32_t* source, int32_t tw, int32_t th, uint32_t* target, bool exact) {
    for (int32_t i = 0; i < th; ++i)
        for (int32_t j = 0; j < tw; ++j) {
            const uint32_t* p = source + (2 * i) * sw + 2 * j;
            // Summing before dividing keeps four 255s at 255, where the packed average gives 254.
            if (exact) {
                const uint32_t block[4] = {p[0], p[1], p[sw], p[sw + 1]};
                uint32_t out = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    float sum = 0;
                    for (uint32_t v : block) sum += static_cast<float>((v >> shift) & 0xFF);
                    out |= static_cast<uint32_t>(sum * 0.25f) << shift;
                }
                target[i * tw + j] = out;
            } else {
                target[i * tw + j] = color_box4(p[0], p[1], p[sw], p[sw + 1]);
            }
        }
}

void Box16(int32_t sw, int32_t, const uint32_t* source, int32_t tw, int32_t th, uint32_t* target) {
    for (int32_t i = 0; i < th; ++i)
        for (int32_t j = 0; j < tw; ++j) target[i * tw + j] = color_box16(source + (4 * i) * sw + 4 * j, sw);
}

void ScaleImage(int32_t sw, int32_t sh, const uint32_t* source, int32_t tw, int32_t th, uint32_t* target, bool exact) {
    if (sw <= 0 || sh <= 0 || tw <= 0 || th <= 0 || !source || !target) return;
    if (tw * 2 == sw && th * 2 == sh) return Box4(sw, sh, source, tw, th, target, exact);
    if (tw * 4 == sw && th * 4 == sh) return Box16(sw, sh, source, tw, th, target);
    // Steps map the first and last pixels of both images onto each other: 5 columns to 3 give step
    // 2, reading from 0, 2 and 4. A single target column or row stays at index 0.
    float sx = static_cast<float>(sw - 1), sy = static_cast<float>(sh - 1);
    if (tw > 1) sx /= static_cast<float>(tw - 1);
    if (th > 1) sy /= static_cast<float>(th - 1);
    const bool enlarging = sx < 1 && sy < 1;
    for (int32_t i = 0; i < th; ++i) {
        const float fy = static_cast<float>(i) * sy;
        const int32_t y0 = std::min(static_cast<int32_t>(fy), sh - 1);
        // On the last row the lower neighbour collapses onto y0, which keeps reads inside the
        // source; columns do the same.
        const int32_t y1 = std::min(y0 + 1, sh - 1);
        for (int32_t j = 0; j < tw; ++j) {
            const float fx = static_cast<float>(j) * sx;
            const int32_t x0 = std::min(static_cast<int32_t>(fx), sw - 1);
            const int32_t x1 = std::min(x0 + 1, sw - 1);
            const uint32_t a = source[y0 * sw + x0], b = source[y0 * sw + x1];
            const uint32_t c = source[y1 * sw + x0], d = source[y1 * sw + x1];
            uint32_t& out = target[i * tw + j];
            if (enlarging) {
                out = color_blend(a, b, c, d, fy - static_cast<float>(y0), fx - static_cast<float>(x0));
            } else if (exact) {
                uint32_t block[4] = {a, b, c, d};
                int count = 4;
                if (y0 == y1 && x0 == x1) {
                    count = 1;
                } else if (y0 == y1) {
                    count = 2;
                } else if (x0 == x1) {
                    // With one column, b repeats a, so c takes its slot to make the two distinct
                    // pixels adjacent for averageOf.
                    block[1] = c;
                    count = 2;
                }
                out = averageOf(block, count);
            } else if (y0 != y1 && x0 != x1) {
                out = color_box4(a, b, c, d);
            } else if (y0 != y1) {
                out = color_box2(a, c);
            } else if (x0 != x1) {
                out = color_box2(a, b);
            } else {
                // A lone corner pixel is copied, since averaging it with itself would clear each
                // byte's low bit.
                out = a;
            }
        }
    }
}

}  // namespace CardPixels
