// The pictures the trade screen shows besides the shared window kit: the board's glow (corner and edge), the
// player box plate (194 x 174), the red bar's cap and fill (29 high), the get-out-of-jail card and cash pictures
// (48 x 42), the arrow without shadow (26 x 26), the corner and property shades over the board (58 x 58 and
// 34 x 58, half-transparent black), the warning over a built or mortgaged square (34 x 34), and the thirteen
// cards a dragged item shows (53 x 82): one per colour group, the stations, the two utilities, cash and the card.
// Plain shapes with alpha, the same bytes on every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "content/ContentWriter.h"
#include "content/fontfiles/FontFileWriters.h"
#include "content/uibundle/Painting.h"
#include "content/uibundle/UIBundleImages.h"
#include "runtime/trace/Log.h"

namespace Quorvane::Content::UIBundle {

namespace {

using Painting::PaintPixels;
using Painting::Px;
using Painting::RoundedCoverage;

using TradeRgba = std::vector<uint8_t>;

uint8_t TradeByte(float v) {
    return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

// A soft white glow fading out towards the left edge (the edge piece; the layout turns it per side).
TradeRgba GlowFill(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float, float W, float) {
        return Px{255, 250, 220, TradeByte(200 * std::pow(x / W, 2.0f))};
    });
}

// The glow around the bottom-left corner: the same fade by the distance from the inner corner.
TradeRgba GlowCorner(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float W, float H) {
        const float d = std::clamp(std::hypot(W - x, y) / W, 0.0f, 1.0f);
        (void)H;
        return Px{255, 250, 220, TradeByte(200 * std::pow(1 - d, 2.0f))};
    });
}

TradeRgba PlayerBoxPlate(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float W, float H) {
        const float c = RoundedCoverage(x, y, W, H, 1, 10);
        const float t = y / H;
        return Px{TradeByte(40 + 30 * t), TradeByte(60 + 30 * t), TradeByte(110 + 40 * t), TradeByte(255 * c)};
    });
}

Px RedBar(float y, float H) {
    const float t = y / H;
    return {TradeByte(200 - 60 * t), TradeByte(30 - 10 * t), TradeByte(30 - 10 * t), 255};
}

TradeRgba RedBarFill(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float, float y, float, float H) { return RedBar(y, H); });
}

// The bar's left end: rounded on the left, square where the fill continues.
TradeRgba RedBarCap(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float W, float H) {
        Px p = RedBar(y, H);
        p.a = TradeByte(255 * RoundedCoverage(x, y, W + 20, H, 0, 10));
        return p;
    });
}

// An orange card with a dark band across: a get-out-of-jail card.
TradeRgba JailCard(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float W, float H) {
        const float c = RoundedCoverage(x, y, W, H, 4, 4);
        const bool band = std::fabs(y - H * 0.5f) < H * 0.12f;
        return band ? Px{60, 40, 20, TradeByte(255 * c)} : Px{245, 160, 40, TradeByte(255 * c)};
    });
}

// Three green notes fanned out: cash.
TradeRgba Cash(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float W, float H) {
        for (int n = 2; n >= 0; --n) {
            const float ox = float(n) * 4, oy = float(2 - n) * 4;
            const float c = RoundedCoverage(x - ox, y - oy, W - 8, H - 8, 0, 3);
            if (c > 0) {
                const bool rim = RoundedCoverage(x - ox, y - oy, W - 8, H - 8, 2, 2) < 0.5f;
                return rim ? Px{30, 90, 40, TradeByte(255 * c)} : Px{110, 190, 110, TradeByte(255 * c)};
            }
        }
        return Px{0, 0, 0, 0};
    });
}

// A downward triangle.
TradeRgba ArrowNoShadow(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float W, float H) {
        const float u = x / W, v = y / H;
        const bool on = v > 0.2f && v < 0.8f && std::fabs(u - 0.5f) < (0.8f - v) * 0.7f;
        return on ? Px{255, 255, 255, 255} : Px{0, 0, 0, 0};
    });
}

TradeRgba Shade(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float, float, float, float) { return Px{0, 0, 0, 150}; });
}

// A yellow triangle with a dark exclamation mark.
TradeRgba Warning(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float W, float H) {
        const float u = x / W, v = y / H;
        const bool inside = v > 0.1f && v < 0.9f && std::fabs(u - 0.5f) < (v - 0.1f) * 0.6f;
        if (!inside) return Px{0, 0, 0, 0};
        const bool mark = std::fabs(u - 0.5f) < 0.05f && ((v > 0.35f && v < 0.68f) || (v > 0.74f && v < 0.83f));
        return mark ? Px{40, 30, 0, 255} : Px{250, 210, 30, 255};
    });
}

// A deed card of the colour: the colour band on top of a white card.
template <uint8_t R, uint8_t G, uint8_t B>
TradeRgba DragCard(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float W, float H) {
        const float c = RoundedCoverage(x, y, W, H, 1, 4);
        const bool rim = RoundedCoverage(x, y, W, H, 3, 3) < 0.5f;
        if (rim) return Px{60, 60, 60, TradeByte(255 * c)};
        if (y < H * 0.3f) return Px{R, G, B, TradeByte(255 * c)};
        const bool line = std::fmod(y, 8.0f) < 1.5f && x > W * 0.2f && x < W * 0.8f && y > H * 0.4f;
        return line ? Px{150, 150, 150, 255} : Px{250, 250, 245, TradeByte(255 * c)};
    });
}

const Picture kTradePictures[] = {
    {"arrowMd_D_noshadow.png", 26, 26, ArrowNoShadow},
    {"board_glow_corner.png", 48, 48, GlowCorner},
    {"board_glow_fill.png", 48, 48, GlowFill},
    {"board_shadeout_corner.png", 58, 58, Shade},
    {"board_shadeout_property.png", 34, 58, Shade},
    {"drag_blue.png", 53, 82, DragCard<0, 114, 188>},
    {"drag_brown.png", 53, 82, DragCard<149, 84, 54>},
    {"drag_electric.png", 53, 82, DragCard<240, 220, 120>},
    {"drag_green.png", 53, 82, DragCard<0, 166, 81>},
    {"drag_jail.png", 53, 82, JailCard},
    {"drag_lightblue.png", 53, 82, DragCard<171, 225, 250>},
    {"drag_offercash.png", 53, 82, Cash},
    {"drag_orange.png", 53, 82, DragCard<247, 148, 29>},
    {"drag_purple.png", 53, 82, DragCard<216, 61, 150>},
    {"drag_rail.png", 53, 82, DragCard<40, 40, 40>},
    {"drag_red.png", 53, 82, DragCard<237, 28, 36>},
    {"drag_water.png", 53, 82, DragCard<120, 180, 230>},
    {"drag_yellow.png", 53, 82, DragCard<255, 242, 0>},
    {"improvements_warning.png", 34, 34, Warning},
    {"offer_cash.png", 48, 42, Cash},
    {"offer_jailcard.png", 48, 42, JailCard},
    {"trading_player_box.png", 194, 174, PlayerBoxPlate},
    {"tradeoffer_redbar_cap.png", 32, 29, RedBarCap},
    {"tradeoffer_redbar_fill.png", 8, 29, RedBarFill},
};

bool WriteTradePictures(const Output& out) {
    return WritePictures(out, kTradePictures);
}

}  // namespace

QV_CONTENT_WRITER("tradepictures", WriteTradePictures);

}  // namespace Quorvane::Content::UIBundle
