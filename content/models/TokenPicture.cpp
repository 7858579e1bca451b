/*
 * Draws a token's triangles into a small RGBA picture on the processor alone. DrawTokenPicture
 * turns a copy of the shape, fits it to the box, fills a grid of 4 x 4 samples per pixel through a
 * depth test, grows the covered samples into an outline and averages the samples of each pixel.
 * DrawTokenBadge paints a round plate, asks DrawTokenPicture for a smaller picture and blends it
 * on top. Colours are stored without being multiplied by alpha, which both the averaging and the
 * blending rely on.
 */
#include "content/models/TokenPicture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/models/TokenShapes.h"

namespace Quorvane::Content::Models {

namespace {

// Samples per pixel along each side.
constexpr int kSub = 4;
constexpr std::array<float, 3> kOutline{30, 24, 28};

// The covered flag tells whether a triangle has reached the sample; the outline and the averaging
// read it later. A larger depth is nearer, as the viewer looks from +z.
struct Sample {
    float depth = -std::numeric_limits<float>::infinity();
    std::array<float, 3> rgb{0, 0, 0};
    bool covered = false;
};

// A zero vector comes back unchanged, so normals that cancel each other out give a dim colour
// instead of NaN.
std::array<float, 3> normalised(std::array<float, 3> v) {
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return l > 0 ? std::array<float, 3>{v[0] / l, v[1] / l, v[2] / l} : v;
}

// How strongly a paint shows the light's highlight: metal most, wood and fur least; the lamp's glass shines by
// itself.
float shineOf(int paint) {
    switch (paint) {
        case PaintGold:
        case PaintBrass:
        case PaintSilver:
        case PaintSteel:
        case PaintNavy:
            return 0.6f;
        case PaintWood:
        case PaintPink:
            return 0.15f;
        case PaintGlow:
            return 0;
        default:
            return 0.35f;
    }
}

// Expects a unit normal of the turned shape: the light is fixed to the picture, so it stays at the
// upper left whatever the token's yaw.
std::array<float, 3> shade(int paint, const std::array<float, 3>& n) {
    const auto& base = PaintColour(paint);
    if (paint == PaintGlow) return {float(base[0]), float(base[1]), float(base[2])};
    static const std::array<float, 3> light = normalised({-0.45f, 0.75f, 0.5f});
    // Halfway between the light and the direction to the viewer, (0, 0, 1); a normal along it gets
    // the full highlight.
    static const std::array<float, 3> half = normalised({light[0], light[1], light[2] + 1});
    const float diffuse = std::max(0.0f, n[0] * light[0] + n[1] * light[1] + n[2] * light[2]);
    const float facing = std::max(0.0f, n[0] * half[0] + n[1] * half[1] + n[2] * half[2]);
    // A face turned straight up gets 0.32 + 0.12 + 0.78 * 0.744, about 1.02; one turned straight
    // down gets 0.32 - 0.12 = 0.2. The factor can't fall below that, so only the upper end of the
    // colour needs a cap.
    const float lit = 0.32f + 0.12f * n[1] + 0.78f * diffuse;
    const float spec = shineOf(paint) * std::pow(facing, 36.0f) * 255;
    std::array<float, 3> c;
    for (int k = 0; k < 3; ++k) c[k] = std::min(255.0f, float(base[k]) * lit + spec);
    return c;
}

}  // namespace

TokenPictureStyle ClassicTokenPictureStyle(int token) {
    TokenPictureStyle style;
    if (token == 7) style.yaw = 1.15f;
    return style;
}

std::vector<uint8_t> DrawTokenPicture(const Geometry& shape, uint32_t w, uint32_t h, const TokenPictureStyle& style) {
    // Every early return hands back this full-sized, fully transparent buffer.
    std::vector<uint8_t> out(size_t(w) * h * 4, 0);
    if (w == 0 || h == 0 || shape.vertexCount() == 0) return out;
    Geometry g = shape;
    // Yaw comes before pitch: tipped first, the token would then be turned about an axis that is
    // no longer its own upright one.
    Rotate(g, 1, style.yaw);
    Rotate(g, 0, style.pitch);
    // Fit the turned shape's outline into the box, inside the margin and the outline.
    float lo[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    float hi[2] = {-lo[0], -lo[1]};
    for (uint32_t i = 0; i < g.vertexCount(); ++i) {
        // Picture rows run downwards while the model's y points up, hence the sign; py below flips
        // it in the same way.
        const float x = g.positions[3 * i], y = -g.positions[3 * i + 1];
        lo[0] = std::min(lo[0], x), hi[0] = std::max(hi[0], x);
        lo[1] = std::min(lo[1], y), hi[1] = std::max(hi[1], y);
    }
    const int sw = int(w) * kSub, sh = int(h) * kSub;
    const float border = (style.margin + style.outline) * kSub;
    // The smaller of the two scales keeps the proportions, and the 1e-6 floor keeps a shape with
    // no width or height from dividing by zero.
    const float scale = std::min((float(sw) - 2 * border) / std::max(1e-6f, hi[0] - lo[0]),
                                 (float(sh) - 2 * border) / std::max(1e-6f, hi[1] - lo[1]));
    // A box its borders fill ends here: 5 pixels wide in the default style, the border is (1.5 +
    // 1) * 4 = 10 samples a side, and 20 - 2 * 10 leaves nothing.
    if (scale <= 0) return out;
    const float ox = float(sw) / 2 - scale * (lo[0] + hi[0]) / 2, oy = float(sh) / 2 - scale * (lo[1] + hi[1]) / 2;

    std::vector<Sample> samples(size_t(sw) * sh);
    for (size_t t = 0; t + 2 < g.indices.size(); t += 3) {
        const uint16_t idx[3] = {g.indices[t], g.indices[t + 1], g.indices[t + 2]};
        float px[3], py[3], pz[3];
        for (int k = 0; k < 3; ++k) {
            px[k] = ox + scale * g.positions[3 * idx[k]];
            py[k] = oy - scale * g.positions[3 * idx[k] + 1];
            pz[k] = g.positions[3 * idx[k] + 2];
        }
        const float area = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
        // Triangles seen edge-on cover nothing and would divide by zero below.
        if (std::fabs(area) < 1e-9f) continue;
        // One corner is enough, since Builder::add gives a whole part the same texture
        // coordinates.
        const int paint = PaintAt(g.uvs[2 * idx[0]], g.uvs[2 * idx[0] + 1]);
        const int x0 = std::max(0, int(std::floor(std::min({px[0], px[1], px[2]}))));
        const int x1 = std::min(sw - 1, int(std::ceil(std::max({px[0], px[1], px[2]}))));
        const int y0 = std::max(0, int(std::floor(std::min({py[0], py[1], py[2]}))));
        const int y1 = std::min(sh - 1, int(std::ceil(std::max({py[0], py[1], py[2]}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
                // The weights of the three corners at the sample's centre. Dividing by the signed
                // area makes them positive inside for either winding, so no triangle is dropped
                // for facing away; the depth test settles what shows.
                const float b0 = ((px[1] - cx) * (py[2] - cy) - (px[2] - cx) * (py[1] - cy)) / area;
                const float b1 = ((px[2] - cx) * (py[0] - cy) - (px[0] - cx) * (py[2] - cy)) / area;
                const float b2 = 1 - b0 - b1;
                if (b0 < 0 || b1 < 0 || b2 < 0) continue;
                const float z = b0 * pz[0] + b1 * pz[1] + b2 * pz[2];
                Sample& s = samples[size_t(y) * sw + x];
                if (s.covered && z <= s.depth) continue;
                std::array<float, 3> n{};
                for (int k = 0; k < 3; ++k)
                    n[k] = b0 * g.normals[3 * idx[0] + k] + b1 * g.normals[3 * idx[1] + k] +
                           b2 * g.normals[3 * idx[2] + k];
                s.depth = z;
                s.covered = true;
                s.rgb = shade(paint, normalised(n));
            }
    }

    // The outline: the covered samples grown by its width, under the picture.
    std::vector<uint8_t> grown(samples.size(), 0);
    // In samples: the default width of 1 reaches 4. A width of 0 marks just the covered samples
    // themselves, so no outline shows.
    const int reach = int(std::lround(style.outline * kSub));
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            if (!samples[size_t(y) * sw + x].covered) continue;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int gx = x + dx, gy = y + dy;
                    if (dx * dx + dy * dy > reach * reach || gx < 0 || gy < 0 || gx >= sw || gy >= sh) continue;
                    grown[size_t(gy) * sw + gx] = 1;
                }
        }
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            float sum[3] = {0, 0, 0};
            int covered = 0, outlined = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const size_t at = size_t(int(y) * kSub + sy) * sw + size_t(int(x) * kSub + sx);
                    const Sample& s = samples[at];
                    if (s.covered) {
                        ++covered;
                        for (int k = 0; k < 3; ++k) sum[k] += s.rgb[k];
                    } else if (grown[at]) {
                        ++outlined;
                        for (int k = 0; k < 3; ++k) sum[k] += kOutline[k];
                    }
                }
            // The colour is averaged over the filled samples alone and the empty ones go into
            // alpha, so edges don't darken. With 4 of 16 filled, alpha is 64 and the colour is the
            // mean of those 4.
            const int all = covered + outlined;
            if (all == 0) continue;
            uint8_t* p = &out[(size_t(y) * w + x) * 4];
            for (int k = 0; k < 3; ++k) p[k] = uint8_t(std::lround(sum[k] / float(all)));
            p[3] = uint8_t(std::lround(255.0f * float(all) / float(kSub * kSub)));
        }
    return out;
}

// A token outside 0..7 has an empty shape, so its picture is transparent and the bare plate
// remains.
std::vector<uint8_t> DrawTokenBadge(int token, uint32_t w, uint32_t h, float diameter, float cy) {
    std::vector<uint8_t> out(size_t(w) * h * 4, 0);
    const float r = diameter / 2 - 0.5f, cx = float(w) / 2;
    // The plate: a light face in a darker rim, its edge smoothed over a pixel.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            // For a diameter of 40, r is 19.5: cover is full up to 19 from the centre and gone at
            // 20. The rim is then 2 wide, starting beyond 17.5.
            const float cover = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            if (cover <= 0) continue;
            const bool rim = d > r - std::max(1.5f, diameter * 0.05f);
            uint8_t* p = &out[(size_t(y) * w + x) * 4];
            p[0] = rim ? 92 : 248, p[1] = rim ? 82 : 243, p[2] = rim ? 78 : 230;
            p[3] = uint8_t(std::lround(255 * cover));
        }
    // The token inside the rim, over the plate.
    const auto side = uint32_t(std::max(1.0f, std::floor(diameter * 0.8f)));
    TokenPictureStyle style = ClassicTokenPictureStyle(token);
    style.margin = 0.5f;
    const std::vector<uint8_t> picture = DrawTokenPicture(ClassicTokenShape(token, true), side, side, style);
    const int left = int(std::lround(cx - float(side) / 2)), top = int(std::lround(cy - float(side) / 2));
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            const int tx = left + int(x), ty = top + int(y);
            // The picture may stick out of the canvas when cy or the diameter puts it near an
            // edge; those pixels are dropped.
            if (tx < 0 || ty < 0 || tx >= int(w) || ty >= int(h)) continue;
            const uint8_t* s = &picture[(size_t(y) * side + x) * 4];
            uint8_t* p = &out[(size_t(ty) * w + size_t(tx)) * 4];
            const float a = float(s[3]) / 255, under = float(p[3]) / 255;
            // Both layers hold unmultiplied colours, so each is weighted by its share of alpha and
            // the sum divided by the total. Where both are transparent there is nothing to divide
            // by, and the pixel is skipped.
            const float alpha = a + under * (1 - a);
            if (alpha <= 0) continue;
            for (int k = 0; k < 3; ++k)
                p[k] = uint8_t(std::lround((float(s[k]) * a + float(p[k]) * under * (1 - a)) / alpha));
            p[3] = uint8_t(std::lround(255 * alpha));
        }
    return out;
}

}  // namespace Quorvane::Content::Models
