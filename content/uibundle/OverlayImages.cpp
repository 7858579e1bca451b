// The pictures the in-game overlays, menus and information screens name beyond the window kit the start-up
// screens already brought, each at the size of the box it is drawn in (a picture drawn in several boxes takes
// the first one's): the dialog's body fill and dock pieces, the dock's icon buttons, the pass-device prompt's and
// tutorial's host and speech balloon, the tutorial's pointers, the big close mark; the
// statistics' and heat map's dock icons, red and green bar pieces, colour keys and chart, the chat's strips; the
// roll-off's seat plates. Plain shapes with alpha, the same bytes on every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "content/ContentWriter.h"
#include "content/SeatColours.h"
#include "content/fontfiles/FontFileWriters.h"
#include "content/uibundle/Painting.h"
#include "content/uibundle/UIBundleImages.h"
#include "runtime/trace/Log.h"

namespace Quorvane::Content::UIBundle {

namespace {

using Painting::Mix;
using Painting::PaintPixels;
using Painting::Px;

// Distance outside a rounded rectangle of radius r filling the box (0 inside).
float OutsideRounded(float x, float y, float w, float h, float r) {
    const float cx = std::clamp(x, r, w - r), cy = std::clamp(y, r, h - r);
    return std::hypot(x - cx, y - cy) - r;
}

// --- the dialog ---

// The body of a window drawn from pieces (the dialog's, the deed windows'): the panel's flat colour, which its
// corners and side strips share.
std::vector<uint8_t> BodyFill(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float, float, float, float) { return Painting::kWindowPanel; });
}

// The dock: a dark band with a light top edge; its end piece rounded on the left. Solid: a dialog's dock lies
// below its window, over whatever window stands behind, whose texts would read through a see-through band.
Px DockBand(float y) {
    if (y < 3) return {150, 160, 190, 255};
    return {Mix(50, 24, y / 60), Mix(60, 30, y / 60), Mix(100, 60, y / 60), 255};
}

std::vector<uint8_t> DockFill(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float, float y, float, float) { return DockBand(y); });
}

std::vector<uint8_t> DockEnd(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        // Rounded at the outer (left) corners only.
        const float r = 16;
        if (x < r && (y < r || y > hh - r)) {
            const float cy = y < r ? r : hh - r;
            if (std::hypot(x - r, y - cy) > r) return {0, 0, 0, 0};
        }
        (void)ww;
        return DockBand(y);
    });
}

// An icon button: a round plate with a white sign, play (a triangle) or back (an arrow to the left).
template <bool Back>
std::vector<uint8_t> IconButton(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float d = OutsideRounded(x, y, ww, hh, 20);
        if (d > 0) return {0, 0, 0, 0};
        const float u = (x - ww / 2) / (hh / 2), v = (y - hh / 2) / (hh / 2);
        const bool sign = Back ? ((u > -0.45f && u < 0.05f && std::fabs(v) < 0.45f - (u + 0.45f) * 0.9f) ||
                                  (u >= 0.05f && u < 0.5f && std::fabs(v) < 0.14f))
                               : (u > -0.3f && u < 0.45f && std::fabs(v) < (0.45f - u) * 0.6f);
        if (sign) return {255, 255, 255, 255};
        if (d > -2.5f) return {20, 24, 40, 255};
        const float t = y / hh;
        return Back ? Px{Mix(220, 130, t), Mix(70, 30, t), Mix(60, 30, t), 255}
                    : Px{Mix(70, 30, t), Mix(190, 110, t), Mix(80, 40, t), 255};
    });
}

// --- the pass-device prompt ---

// The host, a round smiling figure holding a tablet in his hand, on a clear ground.
std::vector<uint8_t> Host(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        constexpr Px kSkin{240, 200, 160, 255}, kInk{30, 30, 30, 255};
        const float hx = ww * 0.45f, hy = hh * 0.25f, hr = ww * 0.2f;
        const float head = std::hypot(x - hx, y - hy) / hr;
        if (head < 1) {
            if (head > 0.92f) return kInk;
            const float u = (x - hx) / hr, v = (y - hy) / hr;
            if (std::hypot(std::fabs(u) - 0.35f, v + 0.15f) < 0.12f) return kInk;  // the eyes
            const float smile = std::hypot(u, v + 0.05f);
            if (v > 0.15f && smile > 0.5f && smile < 0.62f) return kInk;
            return kSkin;
        }
        // The tablet: a dark frame round a lit screen, held by a hand at its lower left corner.
        const float tl = ww * 0.55f, tr = ww * 0.9f, tt = hh * 0.5f, tb = hh * 0.72f;
        if (std::hypot(x - tl, y - tb + hh * 0.02f) < ww * 0.07f) return kSkin;
        if (x > tl && x < tr && y > tt && y < tb) {
            const float bezel = ww * 0.025f;
            if (x > tl + bezel && x < tr - bezel && y > tt + bezel && y < tb - bezel) return {150, 200, 240, 255};
            return {40, 40, 50, 255};
        }
        const float body = std::hypot((x - hx) / (ww * 0.38f), (y - hh * 0.8f) / (hh * 0.4f));
        if (body < 1) return body > 0.95f ? kInk : Px{200, 40, 40, 255};
        return {0, 0, 0, 0};
    });
}

// The balloon: white with a dark rim; the left cap carries the tail down towards the host.
Px Balloon(float y, float h, float rimDistance) {
    (void)y, (void)h;
    return rimDistance < 3 ? Px{40, 40, 40, 255} : Px{255, 255, 255, 255};
}

std::vector<uint8_t> BalloonCapLeft(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float boxH = hh - 14;  // the tail hangs in the last 14 rows
        if (y < boxH) {
            const float d = OutsideRounded(x, y, ww * 2, boxH, 16);
            if (d > 0) return {0, 0, 0, 0};
            return Balloon(y, hh, std::min(-d, boxH - y));
        }
        const float t = (y - boxH) / 14;
        const float left = ww * 0.3f + t * ww * 0.1f, right = ww * 0.7f - t * ww * 0.3f;
        if (x < left || x > right) return {0, 0, 0, 0};
        return Balloon(y, hh, std::min(x - left, right - x));
    });
}

std::vector<uint8_t> BalloonFill(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float, float y, float, float hh) { return Balloon(y, hh, std::min(y, hh - y)); });
}

std::vector<uint8_t> BalloonCapRight(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float d = OutsideRounded(x + ww, y, ww * 2, hh, 16);
        if (d > 0) return {0, 0, 0, 0};
        return Balloon(y, hh, -d);
    });
}

// The close mark: a grey disc with a white cross.
std::vector<uint8_t> CloseMark(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float u = x - ww / 2, v = y - hh / 2;
        if (std::hypot(u, v) > ww / 2) return {0, 0, 0, 0};
        if (std::fabs(std::fabs(u) - std::fabs(v)) < 1.6f && std::fabs(u) < ww * 0.3f) return {255, 255, 255, 255};
        return {120, 120, 128, 255};
    });
}

// The next sign: a grey disc with a white arrow to the right.
std::vector<uint8_t> NextMark(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float u = (x - ww / 2) / (ww / 2), v = (y - hh / 2) / (hh / 2);
        if (std::hypot(u, v) > 1) return {0, 0, 0, 0};
        if (u > -0.4f && u < 0.5f && std::fabs(v) < (0.5f - u) * 0.6f) return {255, 255, 255, 255};
        return {120, 120, 128, 255};
    });
}

// The big close mark of the event log and the card: a dark disc with a white rim and cross.
std::vector<uint8_t> BigClose(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float u = x - ww / 2, v = y - hh / 2, d = std::hypot(u, v), r = ww / 2 - 2;
        if (d > r) return {0, 0, 0, 0};
        if (d > r - 3) return {255, 255, 255, 255};
        if (std::fabs(std::fabs(u) - std::fabs(v)) < 3.0f && std::fabs(u) < r * 0.5f) return {255, 255, 255, 255};
        return {30, 30, 36, 255};
    });
}

// The tutorial's host: the pass-device host on a soft round ground.
std::vector<uint8_t> HostOnGround(uint32_t w, uint32_t h) {
    std::vector<uint8_t> out = Host(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = &out[(size_t(y) * w + x) * 4];
            const float d = std::hypot((float(x) + 0.5f) / float(w) - 0.5f, (float(y) + 0.5f) / float(h) - 0.6f);
            if (p[3] == 0 && d < 0.45f) p[0] = 170, p[1] = 210, p[2] = 240, p[3] = 200;
        }
    return out;
}

// A pointing hand: a thick arrow from the box's far corner towards the corner it names.
template <bool LowerLeft>
std::vector<uint8_t> Pointer(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        // Along the diagonal from the tip (t = 0) to the tail (t = 1); s across it.
        const float tx = LowerLeft ? 0 : ww, ty = LowerLeft ? hh : 0;
        const float dx = (x - tx) / ww * (LowerLeft ? 1 : -1), dy = (y - ty) / hh * (LowerLeft ? -1 : 1);
        const float t = (dx + dy) / 2, s = (dx - dy) / 2;
        const bool head = t > 0.02f && t < 0.35f && std::fabs(s) < (t - 0.02f) * 0.8f;
        const bool shaft = t >= 0.35f && t < 0.9f && std::fabs(s) < 0.08f;
        if (head || shaft) return {250, 200, 40, 255};
        const bool rim = (t > 0 && t < 0.37f && std::fabs(s) < t * 0.8f + 0.03f) ||
                         (t >= 0.33f && t < 0.92f && std::fabs(s) < 0.11f);
        return rim ? Px{40, 30, 10, 255} : Px{0, 0, 0, 0};
    });
}

// --- the statistics, heat map and chat ---

// A round plate of one colour with a white sign: 0 return (a hooked arrow), 1 reset (a ring), 2 dice (two
// squares with pips), 3 information (an "i").
template <int Sign, uint8_t R, uint8_t G, uint8_t B>
std::vector<uint8_t> SignPlate(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float d = OutsideRounded(x, y, ww, hh, std::min(ww, hh) * 0.28f);
        if (d > 0) return {0, 0, 0, 0};
        const float u = (x - ww / 2) / (hh / 2), v = (y - hh / 2) / (hh / 2);
        bool sign = false;
        if (Sign == 0) {
            sign = (std::fabs(v + 0.2f) < 0.1f && u > -0.3f && u < 0.4f) ||
                   (std::fabs(u - 0.4f) < 0.1f && v > -0.3f && v < 0.35f) ||
                   (u < -0.25f && u > -0.55f && std::fabs(v + 0.2f) < (u + 0.55f) * 0.9f);
        } else if (Sign == 1) {
            const float r = std::hypot(u, v);
            sign = r > 0.35f && r < 0.5f && !(u > 0 && v < 0 && u > -v * 0.3f);
        } else if (Sign == 2) {
            const bool left = std::fabs(u + 0.25f) < 0.22f && std::fabs(v) < 0.22f;
            const bool right = std::fabs(u - 0.25f) < 0.22f && std::fabs(v) < 0.22f;
            const bool pip = std::hypot(u + 0.25f, v) < 0.06f || std::hypot(u - 0.32f, v - 0.08f) < 0.06f ||
                             std::hypot(u - 0.18f, v + 0.08f) < 0.06f;
            if (pip) return {20, 20, 30, 255};
            sign = left || right;
        } else {
            sign = (std::fabs(u) < 0.12f && v > -0.15f && v < 0.55f) || std::hypot(u, v + 0.42f) < 0.13f;
        }
        if (sign) return {255, 255, 255, 255};
        if (d > -2.0f) return {20, 24, 40, 255};
        const float t = y / hh;
        return {Mix(R, uint8_t(R / 2), t), Mix(G, uint8_t(G / 2), t), Mix(B, uint8_t(B / 2), t), 255};
    });
}

// A bar piece of one colour: the caps round at their outer end, the fill plain, each with a dark rim at the sides.
template <int Piece, uint8_t R, uint8_t G, uint8_t B>  // 0 top cap, 1 fill, 2 bottom cap
std::vector<uint8_t> BarPiece(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float r = ww / 2;
        if (Piece == 0 && y < r && std::hypot(x - r, y - r) > r) return {0, 0, 0, 0};
        if (Piece == 2 && y > hh - r && std::hypot(x - r, y - (hh - r)) > r) return {0, 0, 0, 0};
        if (x < 1.5f || x > ww - 1.5f) return {20, 20, 24, 255};
        const float t = x / ww;
        return {Mix(R, uint8_t(R / 2), t), Mix(G, uint8_t(G / 2), t), Mix(B, uint8_t(B / 2), t), 255};
    });
}

// A colour key: a small upright bar of one colour with a dark rim.
template <uint8_t R, uint8_t G, uint8_t B>
std::vector<uint8_t> ColourKey(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        if (x < 1.5f || x > ww - 1.5f || y < 1.5f || y > hh - 1.5f) return {20, 20, 24, 255};
        return {R, G, B, 255};
    });
}

// The chart's ground: pale, with a rule at each fifth of the bars' height (the layout's bars stand on the
// picture's row 255 and are 254 high), the bottom one the axis the totals stand under. The rules start right of
// the share scale's numbers, which the layout writes over the picture's first 40 columns.
std::vector<uint8_t> ChartGround(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float, float hh) -> Px {
        const float scale = hh / 292, base = 255 * scale, step = 254 * scale / 5;
        const float above = base - y;
        const bool rule = x >= 44 * scale && above > -1.2f && above < base && std::fmod(above + 0.6f, step) < 1.2f;
        if (rule) return std::fabs(above) < 0.6f ? Px{120, 126, 140, 255} : Px{190, 196, 210, 255};
        return {236, 240, 246, 255};
    });
}

// A grey check box.
std::vector<uint8_t> GreyCheckBox(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const float d = OutsideRounded(x, y, ww, hh, 6);
        if (d > 0) return {0, 0, 0, 0};
        if (d > -2.5f) return {60, 60, 66, 255};
        return {Mix(225, 190, y / hh), Mix(225, 190, y / hh), Mix(230, 196, y / hh), 255};
    });
}

// The chat's recipient check boxes: a box framed in the player's colour, and the same with a tick.
template <int Seat, bool Ticked>
std::vector<uint8_t> PlayerCheckBox(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const uint8_t R = kSeatColours[Seat][0], G = kSeatColours[Seat][1], B = kSeatColours[Seat][2];
        const float d = OutsideRounded(x, y, ww, hh, 6);
        if (d > 0) return {0, 0, 0, 0};
        if (d > -3.0f) return {R, G, B, 255};
        if (Ticked) {
            // Two strokes: down from the left third to the bottom centre, up to the top right.
            const float u = x / ww, v = y / hh;
            const bool down = u > 0.2f && u < 0.45f && std::fabs(v - (0.5f + (u - 0.2f) * 1.2f)) < 0.09f;
            const bool up = u >= 0.4f && u < 0.82f && std::fabs(v - (0.8f - (u - 0.4f) * 1.35f)) < 0.09f;
            if (down || up) return {30, 30, 34, 255};
        }
        return {245, 245, 248, 255};
    });
}

// The chat's green strip and red title bar (the cap rounded at its left).
std::vector<uint8_t> GreenStrip(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float, float y, float, float hh) -> Px {
        if (y < 2 || y > hh - 2) return {20, 60, 24, 255};
        return {Mix(90, 40, y / hh), Mix(180, 120, y / hh), Mix(80, 40, y / hh), 255};
    });
}

Px RedBand(float y, float h) {
    if (y > h - 3) return {70, 10, 10, 255};
    return {Mix(220, 150, y / h), Mix(50, 20, y / h), Mix(40, 20, y / h), 255};
}

std::vector<uint8_t> RedBarFill(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float, float y, float, float hh) { return RedBand(y, hh); });
}

std::vector<uint8_t> RedBarCap(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        if (x < ww / 2 && y > hh - ww / 2 && std::hypot(x - ww / 2, y - (hh - ww / 2)) > ww / 2) return {0, 0, 0, 0};
        return RedBand(y, hh);
    });
}

// --- the roll-off ---

// A player's wide seat plate in the player's colour, the empty seat's "tap to add" button: pale, a shade
// deeper on its right half and lit along its top, so a turned plate still shows which way it was turned while
// the dark caption over it reads from end to end (a white stripe and dot at its left end ran into the caption's
// first letter, and its deep right half hid the caption's black words).
template <int Seat>
std::vector<uint8_t> SeatPlate(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float ww, float hh) -> Px {
        const uint8_t R = kSeatColours[Seat][0], G = kSeatColours[Seat][1], B = kSeatColours[Seat][2];
        const float d = OutsideRounded(x, y, ww, hh, 12);
        if (d > 0) return {0, 0, 0, 0};
        if (d > -2.5f) return {20, 20, 26, 255};
        const float pale = (x < ww / 2 ? 0.62f : 0.45f) + (y < hh * 0.3f ? 0.15f : 0.0f);
        return {Mix(R, 255, pale), Mix(G, 255, pale), Mix(B, 255, pale), 255};
    });
}

const Picture kOverlayPictures[] = {
    {"ai_bar_cap_bottom.png", 15, 16, BarPiece<2, 220, 50, 40>},
    {"ai_bar_cap_top.png", 15, 16, BarPiece<0, 220, 50, 40>},
    {"ai_bar_fill.png", 15, 16, BarPiece<1, 220, 50, 40>},
    {"chat_greenbar.png", 768, 110, GreenStrip},
    {"checkbox_blue.png", 34, 34, PlayerCheckBox<0, false>},
    {"checkbox_blue_checked.png", 34, 34, PlayerCheckBox<0, true>},
    {"checkbox_gray.png", 34, 34, GreyCheckBox},
    {"checkbox_gray_checked.png", 34, 34, PlayerCheckBox<kNoSeat, true>},
    {"checkbox_purple.png", 34, 34, PlayerCheckBox<2, false>},
    {"checkbox_purple_checked.png", 34, 34, PlayerCheckBox<2, true>},
    {"checkbox_red.png", 34, 34, PlayerCheckBox<3, false>},
    {"checkbox_red_checked.png", 34, 34, PlayerCheckBox<3, true>},
    {"checkbox_yellow.png", 34, 34, PlayerCheckBox<1, false>},
    {"checkbox_yellow_checked.png", 34, 34, PlayerCheckBox<1, true>},
    {"garvel_speechballoon_cap1.png", 50, 118, BalloonCapLeft},
    {"garvel_speechballoon_cap2.png", 30, 104, BalloonCapRight},
    {"garvel_speechballoon_close.png", 19, 19, CloseMark},
    {"close.png", 48, 48, BigClose},
    {"colorkey_ai.png", 15, 27, ColourKey<220, 50, 40>},
    {"colorkey_player.png", 15, 27, ColourKey<60, 170, 70>},
    {"colorkey_probability.png", 15, 27, ColourKey<60, 110, 220>},
    {"garvel_bg_combined.png", 169, 250, HostOnGround},
    {"garvel_speechballoon_fill.png", 224, 104, BalloonFill},
    {"garvel_speechballoon_next.png", 19, 19, NextMark},
    {"heatmap_bg.png", 541, 292, ChartGround},
    {"heatmap_probability.png", 27, 5, ColourKey<60, 110, 220>},
    {"icon_back.png", 87, 74, IconButton<true>},
    {"icon_diceStats.png", 87, 68, SignPlate<2, 60, 110, 220>},
    {"icon_play.png", 87, 74, IconButton<false>},
    {"icon_reset.png", 87, 69, SignPlate<1, 230, 150, 30>},
    {"icon_return.png", 87, 68, SignPlate<0, 60, 110, 220>},
    {"infobutton_big.png", 30, 30, SignPlate<3, 60, 110, 220>},
    {"pass_the_device_main_combined.png", 234, 250, Host},
    {"player_bar_cap_bottom.png", 15, 16, BarPiece<2, 60, 170, 70>},
    {"player_bar_cap_top.png", 15, 16, BarPiece<0, 60, 170, 70>},
    {"player_bar_fill.png", 15, 16, BarPiece<1, 60, 170, 70>},
    {"pointer_lower_left.png", 208, 199, Pointer<true>},
    {"pointer_up_right.png", 208, 199, Pointer<false>},
    {"redbar_cap.png", 32, 64, RedBarCap},
    {"redbar_fill.png", 704, 64, RedBarFill},
    {"tabletop_blueLg.png", 201, 45, SeatPlate<0>},
    {"tabletop_purpleLg.png", 201, 45, SeatPlate<2>},
    {"tabletop_redLg.png", 201, 45, SeatPlate<3>},
    {"tabletop_yellowLg.png", 201, 45, SeatPlate<1>},
    {"window_dock_end.png", 32, 60, DockEnd},
    {"window_dock_fill.png", 317, 60, DockFill},
    {"window_fill.png", 504, 222, BodyFill},
};

bool WriteOverlayImages(const Output& out) {
    return WritePictures(out, kOverlayPictures);
}

}  // namespace

QV_CONTENT_WRITER("uioverlayimages", WriteOverlayImages);

}  // namespace Quorvane::Content::UIBundle
