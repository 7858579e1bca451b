// The pictures the in-game item and HUD layouts and the start-up screens' layouts name, each at the size of the
// box it is drawn in (a picture drawn in two boxes takes the first layout's): the popup frame's corners, edges,
// fill, shadow and arrow, the roll prompt's and tip's box pieces, the player trays, the insight boxes, the
// fast-forward buttons, the scroll indicator's arrows (26 x 26), the small icons; the window art, the buttons, the
// swatches, the loading picture, the nine large token pictures (eight drawn from the tokens' models), the flare, the
// bottom bar, the bar icons and the first and last frames of the three mode icons; the set-up and house rules screens'
// large player plates, cheats marker, information button, dock icons and dock bar; the small buttons, the save entry
// and its trash button, the slider's track and thumb, and the environment screen's preview, scroll arrow, highlight
// frame and strip shadow. Plain shapes with alpha, the same bytes on every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "content/ContentWriter.h"
#include "content/SeatColours.h"
#include "content/fontfiles/FontFileWriters.h"
#include "content/models/TokenPicture.h"
#include "content/models/TokenShapes.h"
#include "content/uibundle/Painting.h"
#include "content/uibundle/UIBundleImages.h"
#include "runtime/trace/Log.h"

namespace Quorvane::Content::UIBundle {

namespace {

using Painting::kWindowPanel;
using Painting::Mix;
using Painting::PaintPixels;
using Painting::Px;

// The popup's light panel: a white fill shading a little downwards. The shading stays faint: the side and bottom
// strips of a window are one flat picture stretched or turned, so they meet the shaded middle at every height.
constexpr Px kPanelTop{252, 250, 244, 255}, kPanelBottom{243, 240, 232, 255}, kRim{90, 84, 72, 255};

Px Panel(float y, float h) {
    const float t = y / h;
    return {Mix(kPanelTop.r, kPanelBottom.r, t), Mix(kPanelTop.g, kPanelBottom.g, t),
            Mix(kPanelTop.b, kPanelBottom.b, t), 255};
}

// A quarter disc of radius 8 in the corner at (cx, cy) of an 8 x 8 square: rim outside, panel inside.
Px Corner(float x, float y, float cx, float cy) {
    const float d = std::hypot(x - cx, y - cy);
    if (d > 8.0f) return {0, 0, 0, 0};
    if (d > 6.5f) return kRim;
    return Panel(y, 8.0f);
}

std::vector<uint8_t> PopupCornerTop(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float, float) { return Corner(x, y, 8.0f, 8.0f); });
}

std::vector<uint8_t> PopupCornerBottom(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float, float) { return Corner(x, y, 8.0f, 0.0f); });
}

std::vector<uint8_t> PopupEdgeTop(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float, float y, float, float) { return y < 1.5f ? kRim : Panel(y, 8.0f); });
}

std::vector<uint8_t> PopupEdgeBottom(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float, float y, float, float hh) { return y > hh - 1.5f ? kRim : kPanelBottom; });
}

std::vector<uint8_t> PopupEdgeSide(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float, float, float) { return x < 1.5f ? kRim : kPanelTop; });
}

std::vector<uint8_t> PopupFill(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float, float y, float, float hh) { return Panel(y, hh); });
}

// A soft dark shadow: opaque-ish at the top edge, fading to nothing at the bottom.
std::vector<uint8_t> ShadowFill(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float, float y, float, float hh) -> Px {
        const float t = 1.0f - y / hh;
        return {0, 0, 0, uint8_t(std::lround(120.0f * t * t))};
    });
}

std::vector<uint8_t> ShadowCorner(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float) -> Px {
        const float t = 1.0f - std::min(1.0f, std::hypot(x, y) / ww);
        return {0, 0, 0, uint8_t(std::lround(120.0f * t * t))};
    });
}

// A triangle pointing left, filling the box's height.
std::vector<uint8_t> PopupArrow(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float half = hh / 2 * (x / ww);
        if (std::fabs(y - hh / 2) > half) return {0, 0, 0, 0};
        return std::fabs(y - hh / 2) > half - 1.5f ? kRim : kPanelTop;
    });
}

std::vector<uint8_t> PopupHighlight(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float, float y, float, float hh) -> Px {
        const float t = y / hh;
        return {Mix(120, 60, t), Mix(170, 110, t), Mix(250, 210, t), 220};
    });
}

// An arrow in a 26 x 26 box: a shaft and a head pointing down (or up), amber with a dark rim.
Px ArrowMd(float x, float y, float w, float h, bool down) {
    const float row = down ? y : h - y;  // grows towards the point
    const float cx = w / 2;
    bool inside = false, rim = false;
    if (row >= h * 0.5f) {
        const float half = (h - row) * 0.9f;
        inside = std::fabs(x - cx) <= half;
        rim = inside && (std::fabs(x - cx) > half - 1.5f || row > h - 1.5f);
    } else if (row >= 2.0f) {
        inside = std::fabs(x - cx) <= 4.0f;
        rim = inside && (std::fabs(x - cx) > 2.5f || row < 3.5f);
    }
    if (!inside) return {0, 0, 0, 0};
    return rim ? Px{50, 30, 0, 255} : Px{255, 196, 40, 255};
}

std::vector<uint8_t> ArrowDown(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) { return ArrowMd(x, y, ww, hh, true); });
}

std::vector<uint8_t> ArrowUp(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) { return ArrowMd(x, y, ww, hh, false); });
}

// The roll prompt's and tip's dark box: a blue-black body with a lighter top line.
Px Box(float y, float h) {
    if (y < 2.0f) return {120, 140, 200, 255};
    const float t = y / h;
    return {Mix(40, 14, t), Mix(52, 20, t), Mix(96, 48, t), 235};
}

std::vector<uint8_t> BoxFill(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float, float y, float, float hh) { return Box(y, hh); });
}

// The box's left end: a rounded cap of the box's height (the right end mirrors it).
template <Px (*Body)(float, float)>
std::vector<uint8_t> RoundedEnd(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float r = std::min(ww, hh / 2);
        const float cy = std::clamp(y, r, hh - r);
        if (std::hypot(x - ww, y - cy) > ww + 0.01f && x < r && std::hypot(x - r, y - cy) > r) return {0, 0, 0, 0};
        return Body(y, hh);
    });
}

std::vector<uint8_t> BoxEnd(uint32_t w, uint32_t h) {
    return RoundedEnd<Box>(w, h);
}

// The roll prompt's box: the dark body under its yellow title, and a light band along the bottom for the black
// line under it ("Touch here or shake"), which the dark body would swallow.
Px PromptBox(float y, float h) {
    const float band = h * 0.69f;
    if (y < band) return Box(y, band);
    if (y < band + 1.5f) return {120, 140, 200, 255};
    const float t = (y - band) / (h - band);
    return {Mix(242, 222, t), Mix(236, 214, t), Mix(218, 190, t), 245};
}

std::vector<uint8_t> PromptFill(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float, float y, float, float hh) { return PromptBox(y, hh); });
}

std::vector<uint8_t> PromptEnd(uint32_t w, uint32_t h) {
    return RoundedEnd<PromptBox>(w, h);
}

// The tip's exclamation mark: a yellow bar and dot, centred.
std::vector<uint8_t> Exclamation(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float cx = ww / 2;
        const bool bar = std::fabs(x - cx) < 5.0f && y > hh * 0.15f && y < hh * 0.65f;
        const bool dot = std::hypot(x - cx, y - hh * 0.78f) < 5.5f;
        return bar || dot ? Px{255, 220, 0, 255} : Px{0, 0, 0, 0};
    });
}

// The roll prompt's arrow: a broad yellow arrow pointing down.
std::vector<uint8_t> RollArrow(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) { return ArrowMd(x, y, ww, hh, true); });
}

// The fast-forward buttons: a grey rounded plate with two (or two and a bar) white triangles.
Px Plate(float x, float y, float w, float h) {
    const float r = 10.0f;
    const float cx = std::clamp(x, r, w - r), cy = std::clamp(y, r, h - r);
    const float d = std::hypot(x - cx, y - cy);
    if (d > r) return {0, 0, 0, 0};
    if (d > r - 2.0f) return {20, 20, 24, 255};
    return {70, 76, 90, 230};
}

bool Triangle(float x, float y, float left, float h) {
    const float t = (x - left) / 14.0f;
    return t >= 0 && t <= 1 && std::fabs(y - h / 2) <= (1 - t) * h * 0.3f;
}

std::vector<uint8_t> FastForward(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const Px p = Plate(x, y, ww, hh);
        if (p.a && (Triangle(x, y, ww / 2 - 16, hh) || Triangle(x, y, ww / 2, hh))) return {250, 250, 250, 255};
        return p;
    });
}

std::vector<uint8_t> FastForwardEnd(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const Px p = Plate(x, y, ww, hh);
        const bool bar = x > ww / 2 + 14 && x < ww / 2 + 19 && std::fabs(y - hh / 2) < hh * 0.3f;
        if (p.a && (Triangle(x, y, ww / 2 - 18, hh) || Triangle(x, y, ww / 2 - 4, hh) || bar))
            return {250, 250, 250, 255};
        return p;
    });
}

// The lit tray behind the current player: a warm glow band, the cap rounded on its left.
Px Glow(float y, float h) {
    const float t = std::fabs(y - h / 2) / (h / 2);
    return {255, Mix(236, 180, t), Mix(120, 40, t), uint8_t(std::lround(220 * (1 - t * t)))};
}

// The lit tray's end: the player bar lays the tray 23 before the lit box's slot and 7 past it, so that a cap as
// wide as its picture reached under the money of the box before; its rounded end is the inner 11 columns, and the
// lit tray spans x -4 to 118 of the lit box's 130, from its bubble's left end to short of the next box's.
std::vector<uint8_t> TrayHiliCap(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float r = std::min(ww, 11.0f);
        const float cy = std::clamp(y, r, hh - r);
        if (std::hypot(x - ww, y - cy) > r) return {0, 0, 0, 0};
        return Glow(y, hh);
    });
}

std::vector<uint8_t> TrayHiliFill(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float, float y, float, float hh) { return Glow(y, hh); });
}

// The table-top corner's round tray, plain or lit.
Px Tray(float x, float y, float w, float h, bool lit) {
    const float d = std::hypot(x - w / 2, y - h / 2), r = w / 2;
    if (d > r) return {0, 0, 0, 0};
    if (d > r - 3) return lit ? Px{255, 210, 60, 255} : Px{30, 30, 36, 255};
    const float t = d / r;
    return lit ? Px{255, Mix(240, 190, t), Mix(150, 60, t), 230}
               : Px{Mix(90, 50, t), Mix(96, 54, t), Mix(110, 64, t), 220};
}

std::vector<uint8_t> TrayPlain(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) { return Tray(x, y, ww, hh, false); });
}

std::vector<uint8_t> TrayLit(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) { return Tray(x, y, ww, hh, true); });
}

// The insight window's boxes: a light rounded panel with a rim.
std::vector<uint8_t> InsightBox(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float r = 12.0f;
        const float cx = std::clamp(x, r, ww - r), cy = std::clamp(y, r, hh - r);
        const float d = std::hypot(x - cx, y - cy);
        if (d > r) return {0, 0, 0, 0};
        if (d > r - 2.5f) return kRim;
        return Panel(y, hh);
    });
}

// The jail bars: five dark vertical bars and a cross bar, the rest clear.
std::vector<uint8_t> JailBars(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float pitch = ww / 5;
        const bool bar = std::fmod(x, pitch) < 3.5f && x > 2;
        const bool cross = std::fabs(y - hh * 0.3f) < 2.0f;
        return bar || cross ? Px{40, 40, 46, 255} : Px{0, 0, 0, 0};
    });
}

// The trade-in-progress icon: two opposed arrows on a green disc.
std::vector<uint8_t> TradeIcon(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float d = std::hypot((x - ww / 2) / (ww / 2), (y - hh / 2) / (hh / 2));
        if (d > 1) return {0, 0, 0, 0};
        const bool upper = std::fabs(y - hh * 0.35f) < 2.0f && x > ww * 0.25f && x < ww * 0.75f;
        const bool lower = std::fabs(y - hh * 0.65f) < 2.0f && x > ww * 0.25f && x < ww * 0.75f;
        if (upper || lower) return {255, 255, 255, 255};
        return d > 0.85f ? Px{10, 60, 20, 255} : Px{40, 170, 70, 255};
    });
}

// --- the start-up screens ---

struct Shade {
    uint8_t r, g, b;
};
constexpr Shade SeatShade(int seat) {
    return {kSeatColours[seat][0], kSeatColours[seat][1], kSeatColours[seat][2]};
}
// The seats' four follow the palette of the screens' plates and buttons.
constexpr int kSeatShade = 10;
constexpr Shade kShades[] = {{40, 90, 230},  {240, 210, 30}, {170, 60, 200},  {220, 40, 40}, {60, 170, 80},
                             {250, 140, 30}, {90, 200, 220}, {200, 200, 210}, {120, 80, 40}, {250, 250, 245},
                             SeatShade(0),   SeatShade(1),   SeatShade(2),    SeatShade(3)};

// A rounded plate of one shade with a dark rim, filling its box.
template <int Index, int Radius>
std::vector<uint8_t> RoundedPlate(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float r = std::min({float(Radius), ww / 2, hh / 2});
        const float cx = std::clamp(x, r, ww - r), cy = std::clamp(y, r, hh - r);
        const float d = std::hypot(x - cx, y - cy);
        if (d > r) return {0, 0, 0, 0};
        if (d > r - 2.5f) return {24, 24, 30, 255};
        const Shade c = kShades[Index];
        const float t = y / hh;
        return {Mix(c.r, uint8_t(c.r / 2), t), Mix(c.g, uint8_t(c.g / 2), t), Mix(c.b, uint8_t(c.b / 2), t), 255};
    });
}

// A light blue plate with a dark rim, for the buttons whose captions are drawn in black over it (the language,
// level and option choosers): the darker plates' lower halves left such captions hard to read.
std::vector<uint8_t> LightPlate(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float r = std::min({12.0f, ww / 2, hh / 2});
        const float cx = std::clamp(x, r, ww - r), cy = std::clamp(y, r, hh - r);
        const float d = std::hypot(x - cx, y - cy);
        if (d > r) return {0, 0, 0, 0};
        if (d > r - 2.5f) return {24, 24, 30, 255};
        const float t = y / hh;
        return {Mix(170, 110, t), Mix(205, 160, t), Mix(250, 235, t), 255};
    });
}

// The same plate over the top Percent of its box, the rest clear: a caption set partly over the picture's frame
// stays readable under it.
template <int Index, int Radius, int Percent>
std::vector<uint8_t> RoundedPlateTop(uint32_t w, uint32_t h) {
    const uint32_t plateHeight = std::max<uint32_t>(1, uint32_t(std::lround(float(h) * Percent / 100.0f)));
    std::vector<uint8_t> plate = RoundedPlate<Index, Radius>(w, plateHeight);
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 0);
    std::copy(plate.begin(), plate.end(), rgba.begin());
    return rgba;
}

// A large token picture: the classic token (anchor 0 ... kettle 7) drawn from its model in a transparent box; the
// scooter, which no pack of the default content holds, a disc of one shade with a lighter inner ring.
template <int Index, int Classic = -1>
std::vector<uint8_t> Token(uint32_t w, uint32_t h) {
    if (Classic >= 0)
        return Models::DrawTokenPicture(Models::ClassicTokenShape(Classic, true), w, h,
                                        Models::ClassicTokenPictureStyle(Classic));
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float d = std::hypot((x - ww / 2) / (ww / 2), (y - hh / 2) / (hh / 2));
        if (d > 1) return {0, 0, 0, 0};
        const Shade c = kShades[Index];
        if (d > 0.9f) return {20, 20, 26, 255};
        if (d > 0.55f && d < 0.65f) return {255, 255, 255, 255};
        return {c.r, c.g, c.b, 255};
    });
}

// The colour swatches along the top edge: blocks of the shades in turn.
std::vector<uint8_t> Swatches(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float, float, float) -> Px {
        const Shade c = kShades[size_t(x / 80) % 7];
        return {c.r, c.g, c.b, 255};
    });
}

// The loading picture: a soft green-to-blue wash with a lighter centre.
std::vector<uint8_t> LoadingBackground(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float d = std::min(1.0f, std::hypot(x / ww - 0.5f, y / hh - 0.5f) * 1.6f);
        return {Mix(210, 40, d), Mix(235, 110, d), Mix(215, 150, d), 255};
    });
}

// A flare: white light fading out from the centre.
std::vector<uint8_t> Flare(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float d = std::min(1.0f, std::hypot(x - ww / 2, y - hh / 2) / (ww / 2));
        return {255, 250, 220, uint8_t(std::lround(255 * (1 - d) * (1 - d)))};
    });
}

// The window art: the same light panel as the popup's, with rims where the piece meets the outside, under a title
// band whose shade the top corners and the top strip share row by row.
constexpr float kWindowTitleHeight = 61;

Px TitleShade(float y) {
    const float t = y / kWindowTitleHeight;
    return {Mix(60, 30, t), Mix(90, 50, t), Mix(170, 110, t), 255};
}

// The windows' drop shadow at the window's edge, fading out from there.
constexpr uint8_t kWindowShadowEdge = 110;

// A window's corners are rounded with this radius. It stays small enough that the window's fills, laid 6 in from
// the side and the bottom, end inside the curve: a larger one left their square corners showing past the outline.
constexpr float kWindowCornerRadius = 20;

// How far a point of a corner picture lies inside the window's outline, whose corner is the picture's corner at
// (cx, cy): its distance from the nearer outside edge, or from the curve near the corner; below 0 it is outside.
float WindowCornerInset(float x, float y, float cx, float cy) {
    const float dx = std::fabs(x - cx), dy = std::fabs(y - cy);
    if (dx < kWindowCornerRadius && dy < kWindowCornerRadius)
        return kWindowCornerRadius - std::hypot(kWindowCornerRadius - dx, kWindowCornerRadius - dy);
    return std::min(dx, dy);
}

std::vector<uint8_t> WindowCornerTop(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float, float) -> Px {
        const float inset = WindowCornerInset(x, y, 0, 0);
        if (inset < 0) return {0, 0, 0, 0};
        if (inset < 3) return kRim;
        return y < kWindowTitleHeight ? TitleShade(y) : kWindowPanel;
    });
}

std::vector<uint8_t> WindowCornerBottom(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float, float hh) -> Px {
        const float inset = WindowCornerInset(x, y, 0, hh);
        if (inset < 0) return {0, 0, 0, 0};
        if (inset < 3) return kRim;
        return kWindowPanel;
    });
}

// The bottom-right corner, drawn mirrored: the window's drop shadow runs down its right side and along its bottom
// from its edges, so outside the curve the corner shows the shadow as dark as the strips' edge (clear, it read as a
// square patch of the background within the shadow). The bottom-left corner has no shadow beside it.
std::vector<uint8_t> WindowCornerBottomRight(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float, float hh) -> Px {
        const float inset = WindowCornerInset(x, y, 0, hh);
        if (inset < 0) return {0, 0, 0, kWindowShadowEdge};
        if (inset < 3) return kRim;
        return kWindowPanel;
    });
}

std::vector<uint8_t> WindowFillTop(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float, float y, float, float hh) -> Px {
        if (y < 3) return kRim;
        return TitleShade(y * kWindowTitleHeight / hh);
    });
}

std::vector<uint8_t> WindowFillSide(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float, float, float) -> Px { return x < 3 ? kRim : kWindowPanel; });
}

std::vector<uint8_t> WindowGradient(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float, float, float, float) { return kWindowPanel; });
}

std::vector<uint8_t> WindowShadowFill(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float, float ww, float) -> Px {
        const float t = 1.0f - x / ww;
        return {0, 0, 0, uint8_t(std::lround(float(kWindowShadowEdge) * t * t))};
    });
}

// The bottom bar: a light wooden strip with a bright top edge, under dark captions.
std::vector<uint8_t> BottomBar(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float, float y, float, float hh) -> Px {
        if (y < 3) return {250, 238, 205, 255};
        const float t = y / hh;
        return {Mix(236, 200, t), Mix(214, 170, t), Mix(168, 118, t), 255};
    });
}

// A mode icon's frame: a rounded plate of the mode's shade over the top Percent of the picture; the last frame
// has a white play mark on it.
template <int Index, bool Last, int Percent = 100>
std::vector<uint8_t> ModeIcon(uint32_t w, uint32_t h) {
    std::vector<uint8_t> rgba = RoundedPlateTop<Index, 24, Percent>(w, h);
    if (!Last) return rgba;
    const float plate = float(h) * Percent / 100.0f;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const float fx = (float(x) + 0.5f - float(w) * 0.38f) / (float(w) * 0.3f);
            const float fy = std::fabs(float(y) + 0.5f - plate / 2) / (plate * 0.25f);
            if (fx >= 0 && fx <= 1 && fy <= 1 - fx) std::fill_n(&rgba[(size_t(y) * w + x) * 4], 4, uint8_t(255));
        }
    return rgba;
}

// A dock icon: a rounded plate of the shade with a white mark on it (0 an arrow to the left, 1 a play triangle,
// 2 a ring, 3 a small board of four squares, 4 three rule lines).
template <int Index, int Mark>
std::vector<uint8_t> DockIcon(uint32_t w, uint32_t h) {
    std::vector<uint8_t> rgba = RoundedPlate<Index, 16>(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const float u = (float(x) + 0.5f) / float(w) - 0.5f, v = (float(y) + 0.5f) / float(h) - 0.5f;
            bool on = false;
            if (Mark == 0)
                on = (u >= -0.25f && u <= 0.0f && std::fabs(v) <= u + 0.25f) ||
                     (u > 0.0f && u <= 0.25f && std::fabs(v) <= 0.07f);
            if (Mark == 1) on = u >= -0.18f && u <= 0.22f && std::fabs(v) <= (0.22f - u) * 0.6f;
            if (Mark == 2) on = std::fabs(std::hypot(u, v * float(h) / float(w)) - 0.22f) <= 0.05f;
            if (Mark == 3)
                on = std::fabs(u) <= 0.22f && std::fabs(v) <= 0.22f && (u < -0.02f || u > 0.02f) &&
                     (v < -0.02f || v > 0.02f);
            if (Mark == 4)
                on = std::fabs(u) <= 0.24f && std::fabs(std::fmod(v + 0.3f, 0.2f) - 0.1f) <= 0.03f &&
                     std::fabs(v) <= 0.25f;
            if (on) std::fill_n(&rgba[(size_t(y) * w + x) * 4], 4, uint8_t(255));
        }
    return rgba;
}

// A main menu bar icon: a rounded plate over the top 78% of the picture (its caption sits partly over the rest)
// with a white mark: 0 an envelope, 1 three rising bars, 2 a cog, 3 a question mark, 4 a note.
template <int Index, int Mark>
std::vector<uint8_t> BarIcon(uint32_t w, uint32_t h) {
    constexpr int kPercent = 78;
    std::vector<uint8_t> rgba = RoundedPlateTop<Index, 14, kPercent>(w, h);
    const float plate = float(h) * kPercent / 100.0f;
    for (uint32_t y = 0; y < uint32_t(plate); ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // Square units across the plate's centre, 1 = half the plate's shorter side.
            const float half = std::min(float(w), plate) / 2;
            const float u = (float(x) + 0.5f - float(w) / 2) / half, v = (float(y) + 0.5f - plate / 2) / half;
            bool on = false;
            if (Mark == 0) {
                const bool inside = std::fabs(u) <= 0.55f && std::fabs(v) <= 0.38f;
                const bool rim = inside && (std::fabs(u) >= 0.45f || std::fabs(v) >= 0.28f);
                const bool flap = inside && std::fabs(v + 0.38f - (0.55f - std::fabs(u)) * 0.75f) <= 0.08f;
                on = rim || flap;
            }
            if (Mark == 1)
                for (int bar = 0; bar < 3; ++bar) {
                    const float left = -0.5f + bar * 0.36f, top = 0.15f - bar * 0.25f;
                    on = on || (u >= left && u <= left + 0.26f && v >= top && v <= 0.45f);
                }
            if (Mark == 2) {
                const float d = std::hypot(u, v), a = std::atan2(v, u);
                const float outer = 0.46f + (std::cos(a * 8) > 0.3f ? 0.12f : 0.0f);
                on = d <= outer && d >= 0.2f;
            }
            if (Mark == 3) {
                const float d = std::hypot(u, v + 0.18f);
                const bool hook = std::fabs(d - 0.3f) <= 0.09f && !(v > -0.18f && u < 0.05f);
                const bool stem = std::fabs(u) <= 0.09f && v >= 0.08f && v <= 0.3f;
                const bool dot = std::hypot(u, v - 0.46f) <= 0.1f;
                on = hook || stem || dot;
            }
            if (Mark == 4) {
                const bool head = std::hypot((u + 0.12f) / 1.3f, v - 0.3f) <= 0.17f;
                const bool stem = u >= 0.03f && u <= 0.13f && v >= -0.45f && v <= 0.3f;
                const bool flag = u >= 0.03f && u <= 0.4f && std::fabs(v + 0.38f - u * 0.3f) <= 0.08f;
                on = head || stem || flag;
            }
            if (on) std::fill_n(&rgba[(size_t(y) * w + x) * 4], 4, uint8_t(255));
        }
    return rgba;
}

// The marker for disabled cheats: a red ring crossed by a bar, on transparency.
std::vector<uint8_t> CheatsDisabled(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float u = x / ww - 0.5f, v = y / hh - 0.5f;
        const float d = std::hypot(u, v);
        if ((d <= 0.46f && d >= 0.36f) || (d < 0.38f && std::fabs(u - v) <= 0.09f)) return {210, 30, 30, 255};
        return {0, 0, 0, 0};
    });
}

// The information button: a blue disc with a white "i".
std::vector<uint8_t> InfoButton(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float u = x / ww - 0.5f, v = y / hh - 0.5f;
        if (std::hypot(u, v) > 0.5f) return {0, 0, 0, 0};
        if (std::fabs(u) <= 0.08f && ((v >= -0.1f && v <= 0.32f) || std::hypot(u, v + 0.26f) <= 0.09f))
            return {255, 255, 255, 255};
        return {40, 90, 230, 255};
    });
}

// The dock bar: a dark strip with a light top edge; the end cap rounds off its outer corners. Solid, as a dock
// hangs below its window over what stands behind it.
Px DockBar(float y, float h) {
    if (y < 2) return {200, 190, 170, 255};
    const float t = y / h;
    return {Mix(90, 40, t), Mix(80, 34, t), Mix(70, 30, t), 255};
}

std::vector<uint8_t> DockFill(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float, float y, float, float hh) { return DockBar(y, hh); });
}

std::vector<uint8_t> DockEnd(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float r = std::min(ww, hh / 2);
        if (x < r && y > hh - r && std::hypot(x - r, y - (hh - r)) > r) return {0, 0, 0, 0};
        return DockBar(y, hh);
    });
}

// A slider's track: a rounded bar of one colour; its thumb a light disc with a dark rim.
template <uint8_t R, uint8_t G, uint8_t B>
std::vector<uint8_t> SliderTrack(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float r = 6, top = hh / 2 - r;
        const float cx = std::clamp(x, r, ww - r);
        const float d = std::hypot(x - cx, y - (top + r));
        if (d > r) return {0, 0, 0, 0};
        if (d > r - 1.5f) return {30, 30, 40, 255};
        return {R, G, B, 255};
    });
}

std::vector<uint8_t> SliderThumb(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float d = std::hypot(x - ww / 2, y - hh / 2) / (ww / 2);
        if (d > 1) return {0, 0, 0, 0};
        if (d > 0.8f) return {40, 40, 50, 255};
        return {Mix(250, 190, d), Mix(250, 195, d), Mix(255, 210, d), 255};
    });
}

// The trash button: a grey bin with a lid.
std::vector<uint8_t> Trash(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const bool lid = y > hh * 0.12f && y < hh * 0.24f && x > ww * 0.15f && x < ww * 0.85f;
        const bool bin = y >= hh * 0.28f && y < hh * 0.92f && x > ww * 0.25f && x < ww * 0.75f;
        if (!lid && !bin) return {0, 0, 0, 0};
        return {110, 110, 120, 255};
    });
}

// The dock's icons on a rounded plate: a return arrow (pointing left) and a play mark.
std::vector<uint8_t> ReturnIcon(uint32_t w, uint32_t h) {
    std::vector<uint8_t> rgba = RoundedPlate<0, 16>(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const float fx = (float(x) + 0.5f - float(w) * 0.25f) / (float(w) * 0.5f);
            const float fy = std::fabs(float(y) + 0.5f - float(h) / 2) / (float(h) * 0.3f);
            const bool head = fx >= 0 && fx <= 0.4f && fy <= fx / 0.4f;
            const bool shaft = fx > 0.4f && fx <= 1 && fy <= 0.3f;
            if (head || shaft) std::fill_n(&rgba[(size_t(y) * w + x) * 4], 4, uint8_t(255));
        }
    return rgba;
}

std::vector<uint8_t> PlayIcon(uint32_t w, uint32_t h) {
    return ModeIcon<4, true>(w, h);
}

// An environment preview: a board seen from above, squares around a green centre on a wooden table.
std::vector<uint8_t> EnvironmentPreview(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float side = std::min(ww, hh) * 0.9f, left = (ww - side) / 2, top = (hh - side) / 2;
        const float u = (x - left) / side, v = (y - top) / side;
        if (u < 0 || u > 1 || v < 0 || v > 1) return {Mix(150, 110, y / hh), Mix(100, 70, y / hh), 50, 255};
        if (u > 0.14f && u < 0.86f && v > 0.14f && v < 0.86f) return {190, 225, 200, 255};
        const Shade c = kShades[size_t((u + v) * 9) % 7];
        return (int(u * 11) + int(v * 11)) % 2 ? Px{c.r, c.g, c.b, 255} : Px{245, 245, 235, 255};
    });
}

// The strip's scroll arrow (pointing right), its highlight frame (a bright ring, clear inside) and its shadow.
std::vector<uint8_t> ScrollArrowRight(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float fy = std::fabs(y - hh / 2) / (hh / 2);
        return fy <= 1 - x / ww ? Px{240, 240, 250, 255} : Px{0, 0, 0, 0};
    });
}

std::vector<uint8_t> HighlightFrame(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float edge = std::min({x, y, ww - x, hh - y});
        return edge < 5 ? Px{255, 215, 60, 255} : Px{0, 0, 0, 0};
    });
}

std::vector<uint8_t> StripShadow(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float, float y, float, float hh) -> Px {
        const float t = 1 - std::fabs(y - hh / 2) / (hh / 2);
        return {0, 0, 0, uint8_t(std::lround(120 * t))};
    });
}

const Picture kPictures[] = {
    {"arrowMd_D.png", 26, 26, ArrowDown},
    {"arrowMd_U.png", 26, 26, ArrowUp},
    {"bubble_jailbars.png", 65, 48, JailBars},
    {"button_popup_arrow.png", 10, 16, PopupArrow},
    {"button_popup_cornerBottom.png", 8, 8, PopupCornerBottom},
    {"button_popup_cornerTop.png", 8, 8, PopupCornerTop},
    {"button_popup_edgeBottom.png", 165, 8, PopupEdgeBottom},
    {"button_popup_edgeSide.png", 8, 240, PopupEdgeSide},
    {"button_popup_edgeTop.png", 165, 6, PopupEdgeTop},
    {"button_popup_fill.png", 165, 240, PopupFill},
    {"button_popup_hili.png", 180, 40, PopupHighlight},
    {"button_popup_shadowCorner.png", 17, 17, ShadowCorner},
    {"button_popup_shadowFill.png", 158, 14, ShadowFill},
    {"exclamation_point.png", 32, 87, Exclamation},
    {"fastForward.png", 85, 52, FastForward},
    {"fastForward_End.png", 85, 52, FastForwardEnd},
    {"playersTray_hili_cap.png", 30, 90, TrayHiliCap},
    {"playersTray_hili_fill.png", 100, 90, TrayHiliFill},
    {"playersTray_tt.png", 116, 116, TrayPlain},
    {"playersTray_tt_HiLi.png", 116, 116, TrayLit},
    {"probabilitybox_large.png", 125, 177, InsightBox},
    {"probabilitybox_small.png", 125, 104, InsightBox},
    {"rollBox_cap2.png", 8, 92, PromptEnd},
    {"rollBox_end.png", 32, 87, BoxEnd},
    {"rollBox_fill.png", 460, 87, BoxFill},
    {"rollBox_fill2.png", 168, 92, PromptFill},
    {"roll_arrow.png", 60, 62, RollArrow},
    {"trade_inprogress.png", 36, 30, TradeIcon},
    // The start-up screens.
    {"TellAFriend.png", 64, 69, BarIcon<4, 0>},
    {"bottomBar.png", 1280, 121, BottomBar},
    {"button_01.png", 212, 38, LightPlate},
    {"button_01_sm.png", 170, 38, LightPlate},
    {"button_02.png", 272, 38, RoundedPlate<4, 12>},
    {"button_03.png", 170, 38, RoundedPlate<1, 12>},
    {"envPreviewLg_1930.png", 410, 312, EnvironmentPreview},
    {"envPreviewScrollArrow.png", 23, 34, ScrollArrowRight},
    {"envPreviewSm_Hili.png", 100, 90, HighlightFrame},
    {"envPreviewSm_shadow.png", 515, 26, StripShadow},
    {"flare_008.png", 128, 128, Flare},
    {"help.png", 61, 74, BarIcon<6, 3>},
    {"icon_play.png", 87, 74, PlayIcon},
    {"icon_return.png", 87, 68, ReturnIcon},
    {"icon_LearnersMode_000.png", 171, 130, ModeIcon<1, false, 84>},
    {"icon_LearnersMode_024.png", 171, 130, ModeIcon<1, true, 84>},
    {"icon_Play_000.png", 153, 168, ModeIcon<3, false, 84>},
    {"icon_Play_024.png", 153, 168, ModeIcon<3, true, 84>},
    {"icon_TabletopMode_000.png", 158, 152, ModeIcon<2, false, 84>},
    {"icon_TabletopMode_024.png", 158, 152, ModeIcon<2, true, 84>},
    {"load_button.png", 352, 59, RoundedPlate<5, 12>},
    {"load_trash.png", 26, 26, Trash},
    {"loading_bg.png", 1280, 1280, LoadingBackground},
    {"music.png", 75, 70, BarIcon<2, 4>},
    {"options.png", 86, 71, BarIcon<7, 2>},
    {"slide_blue.png", 170, 23, SliderTrack<40, 90, 230>},
    {"slide_thumb.png", 23, 23, SliderThumb},
    {"slide_white.png", 170, 23, SliderTrack<245, 245, 250>},
    {"stats.png", 77, 70, BarIcon<5, 1>},
    {"swatches.png", 1280, 37, Swatches},
    {"token_anchor_Lg.png", 78, 86, Token<0, 0>},
    {"token_bell_Lg.png", 55, 77, Token<1, 3>},
    {"token_bicycle_Lg.png", 85, 47, Token<2, 4>},
    {"token_cat_Lg.png", 69, 73, Token<3, 2>},
    // Two rows taller than the crown's box: the layout trims two texels off its picture.
    {"token_crown_Lg.png", 91, 71, Token<5, 5>},
    {"token_kettle_Lg.png", 76, 62, Token<6, 7>},
    {"token_lantern_Lg.png", 69, 79, Token<7, 1>},
    {"token_rocket_Lg.png", 91, 70, Token<8, 6>},
    {"token_scooter_Lg.png", 647, 427, Token<4>},
    {"window_corner_bottom.png", 32, 32, WindowCornerBottom},
    {"window_corner_bottom_right.png", 32, 32, WindowCornerBottomRight},
    {"window_dock_end.png", 32, 60, DockEnd},
    {"window_dock_fill.png", 190, 60, DockFill},
    {"window_corner_top.png", 32, 64, WindowCornerTop},
    {"window_fill_side.png", 12, 363, WindowFillSide},
    {"window_fill_top.png", 401, 61, WindowFillTop},
    {"window_gradient.png", 441, 409, WindowGradient},
    {"window_shadow_corner.png", 30, 30, ShadowCorner},
    {"window_shadow_fill.png", 30, 399, WindowShadowFill},
    // The set-up and house rules screens.
    {"button_info.png", 18, 18, InfoButton},
    {"icon_back.png", 87, 74, DockIcon<6, 0>},
    {"icon_environments.png", 87, 74, DockIcon<4, 3>},
    {"icon_houserules.png", 87, 74, DockIcon<5, 4>},
    {"icon_reset.png", 87, 74, DockIcon<3, 2>},
    {"setup_cheats_disabled.png", 48, 48, CheatsDisabled},
    {"tabletop_blueLg.png", 201, 45, RoundedPlate<kSeatShade + 0, 10>},
    {"tabletop_purpleLg.png", 201, 45, RoundedPlate<kSeatShade + 2, 10>},
    {"tabletop_redLg.png", 201, 45, RoundedPlate<kSeatShade + 3, 10>},
    {"tabletop_yellowLg.png", 201, 45, RoundedPlate<kSeatShade + 1, 10>},
};

bool WriteLayoutImages(const Output& out) {
    return WritePictures(out, kPictures);
}

}  // namespace

QV_CONTENT_WRITER("uilayoutimages", WriteLayoutImages);

}  // namespace Quorvane::Content::UIBundle
