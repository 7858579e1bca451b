// The shared widgets' pictures in the default UI pack's bundle: the dock's end cap and fill, the auction's bid
// flare (30 frames of a glow that grows and brightens) and the two light-beam wheels of the menus.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content/ContentWriter.h"
#include "content/fontfiles/FontFileWriters.h"
#include "content/uibundle/UIBundleImages.h"
#include "runtime/trace/Log.h"

namespace Quorvane::Content::UIBundle {

namespace {

constexpr float kPi = 3.14159265f;

uint8_t Byte(float v) {
    return uint8_t(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f));
}

template <class F>
std::vector<uint8_t> Paint(uint32_t w, uint32_t h, F pixel) {
    std::vector<uint8_t> out(size_t(w) * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) pixel(x, y, &out[(size_t(y) * w + x) * 4]);
    return out;
}

// How deep the bar's dark rim is, along its long edges and round its ends.
constexpr uint32_t kRim = 2;

// The bar's cross-section, shared by the cap and the fill so that they join: a dark rim at the top and bottom, a
// light line under the top rim, a blue body darkening downwards. The table's far-side dock draws the bar turned
// over, and the icons turned to face the far side hang their captions at the bar's top edge: both edges keep what
// they draw within their three outer rows, clear of where the captions stand.
void BarShade(uint32_t y, uint32_t h, uint8_t* p) {
    if (y < kRim || y >= h - kRim) {
        p[0] = 20, p[1] = 24, p[2] = 40, p[3] = 255;
        return;
    }
    const float t = float(y - kRim) / float(h - 2 * kRim);
    if (y < kRim + 1) {
        p[0] = 170, p[1] = 200, p[2] = 240, p[3] = 255;
        return;
    }
    p[0] = Byte(0.20f - 0.10f * t), p[1] = Byte(0.35f - 0.15f * t), p[2] = Byte(0.75f - 0.25f * t), p[3] = 255;
}

// 8 x 87: the bar's cross-section, the same in every column. The bar is as tall as the HUD's dock, so that the
// captions hanging below the icons lie on it rather than across its bottom rim.
std::vector<uint8_t> DockFill(uint32_t w, uint32_t h) {
    return Paint(w, h, [h](uint32_t, uint32_t y, uint8_t* p) { BarShade(y, h, p); });
}

// 24 x 87: the bar's left end, rounded with a radius of 20 on the outer side and meeting the fill on the
// inner (right) side; a rim follows the rounding. Mirrored, it is the right end.
std::vector<uint8_t> DockEnd(uint32_t w, uint32_t h) {
    return Paint(w, h, [w, h](uint32_t x, uint32_t y, uint8_t* p) {
        const float r = 20.0f;
        const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
        const float cx = std::fmax(fx, r + float(w) - 24.0f);
        const float cy = std::fmin(std::fmax(fy, r), float(h) - r);
        const float d = std::hypot(fx - cx, fy - cy);
        if (d > r) {
            p[0] = p[1] = p[2] = p[3] = 0;
            return;
        }
        if (d > r - float(kRim)) {
            p[0] = 20, p[1] = 24, p[2] = 40, p[3] = 255;
            return;
        }
        BarShade(y, h, p);
    });
}

// 160 x 80, frame i of 30: a warm elliptical glow whose radius grows from a tenth to the whole panel and whose
// strength rises to frame 20 and falls off after it, over a faint rim of the panel's outline.
std::vector<uint8_t> BidFlare(uint32_t w, uint32_t h, int frame) {
    const float grow = 0.1f + 0.9f * float(frame) / 29.0f;
    const float strength = frame <= 20 ? float(frame + 1) / 21.0f : 1.0f - float(frame - 20) / 12.0f;
    return Paint(w, h, [w, h, grow, strength](uint32_t x, uint32_t y, uint8_t* p) {
        const float dx = (float(x) + 0.5f - float(w) / 2) / (float(w) / 2 * grow);
        const float dy = (float(y) + 0.5f - float(h) / 2) / (float(h) / 2 * grow);
        const float d = std::sqrt(dx * dx + dy * dy);
        const float glow = d >= 1.0f ? 0.0f : (1.0f - d) * (1.0f - d);
        p[0] = 255, p[1] = Byte(0.85f + 0.15f * glow), p[2] = Byte(0.35f + 0.6f * glow);
        p[3] = Byte(glow * strength);
    });
}

template <int Frame>
std::vector<uint8_t> BidFlareFrame(uint32_t w, uint32_t h) {
    return BidFlare(w, h, Frame);
}

// 256 x 256 wheels of soft rays about the centre, fading out towards the rim: 12 narrow rays, or 8 wide
// ones turned by half a ray.
std::vector<uint8_t> Beams(uint32_t w, uint32_t h, int rays, float width, float phase, float warmth) {
    return Paint(w, h, [=](uint32_t x, uint32_t y, uint8_t* p) {
        const float dx = float(x) + 0.5f - float(w) / 2, dy = float(y) + 0.5f - float(h) / 2;
        const float r = std::hypot(dx, dy) / (float(w) / 2);
        const float a = std::atan2(dy, dx) * float(rays) / (2 * kPi) + phase;
        const float across = std::fabs(a - std::round(a));  // 0 on a ray's axis, 0.5 between two rays
        const float ray = across >= width ? 0.0f : 1.0f - across / width;
        const float fade = r >= 1.0f ? 0.0f : (1.0f - r) * std::fmin(1.0f, r * 6.0f);
        p[0] = 255, p[1] = Byte(0.95f - 0.1f * warmth), p[2] = Byte(0.8f - 0.4f * warmth);
        p[3] = Byte(ray * fade * 0.8f);
    });
}

std::vector<uint8_t> LightBeams01(uint32_t w, uint32_t h) {
    return Beams(w, h, 12, 0.22f, 0.0f, 0.0f);
}

std::vector<uint8_t> LightBeams02(uint32_t w, uint32_t h) {
    return Beams(w, h, 8, 0.3f, 0.5f, 1.0f);
}

template <int... Frames>
std::vector<Picture> BidFlareFrames(std::integer_sequence<int, Frames...>) {
    static char names[sizeof...(Frames)][24];
    std::vector<Picture> out;
    for (int i : {Frames...}) std::snprintf(names[i], sizeof names[i], "auctionPanel_%03d.png", i);
    out = {Picture{names[Frames], 160, 80, &BidFlareFrame<Frames>}...};
    return out;
}

const std::vector<Picture>& WidgetPictures() {
    static const std::vector<Picture> pictures = [] {
        std::vector<Picture> all = {{"LightBeams01_000.png", 256, 256, LightBeams01},
                                    {"LightBeams02_000.png", 256, 256, LightBeams02},
                                    {"dock_end.png", 24, 87, DockEnd},
                                    {"dock_fill.png", 8, 87, DockFill}};
        for (const Picture& p : BidFlareFrames(std::make_integer_sequence<int, 30>())) all.push_back(p);
        return all;
    }();
    return pictures;
}

bool WriteWidgetPictures(const Output& out) {
    return WritePictures(out, WidgetPictures());
}

}  // namespace

QV_CONTENT_WRITER("uibundle-widgets", WriteWidgetPictures);

}  // namespace Quorvane::Content::UIBundle
