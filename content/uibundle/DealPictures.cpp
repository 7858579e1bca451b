// The pictures the buy prompt and the auction show: in the UI bundle the dock buttons' icons (87 wide, at the
// heights of their boxes), the auction's four panel backgrounds, the owner markers (25 x 12) and highest-bid
// panels (187 x 55) in the players' colours (blue, yellow, purple, red), the left and right arrows (26 x 26,
// the auction places them by their pixel size), the dock strip's fill and end, the window's body and the
// player tray's caps and fill; and for every language folder of the default rules the auction's board
// (338 x 338, 27-px squares with the bottom row's right edge at x 288), the trade screen's board (422 x 422,
// 58-px corners and 34-px squares); their deeds are the card writer's.
// For the property card, the deed pop-up and the build screen: the houses (36 x 25) and hotels (40 x 28) in colour
// and grey, the add and remove buttons (61 x 48), the scroll arrows (48 x 78), and in every language folder of
// the bundle the mortgage button's icon (94 x 94) and the mortgaged stamp (168 x 168).
// Plain shapes with alpha, the same bytes on every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "content/ContentWriter.h"
#include "content/SeatColours.h"
#include "content/fontfiles/FontFileWriters.h"
#include "content/rules/RulesPackWriter.h"
#include "content/uibundle/Painting.h"
#include "content/uibundle/UIBundleImages.h"
#include "runtime/trace/Log.h"

namespace Quorvane::Content::UIBundle {

namespace {

using Painting::PaintPixels;
using Painting::Px;
using Painting::RoundedCoverage;

using DealRgba = std::vector<uint8_t>;

constexpr Px SeatPx(int seat) {
    return {kSeatColours[seat][0], kSeatColours[seat][1], kSeatColours[seat][2], 255};
}
constexpr Px kPlayerColour[4] = {SeatPx(0), SeatPx(1), SeatPx(2), SeatPx(3)};

Px Shade(Px c, float t) {
    const auto f = [t](uint8_t v) { return uint8_t(std::clamp(float(v) * t, 0.0f, 255.0f)); };
    return {f(c.r), f(c.g), f(c.b), c.a};
}

// A plate of the colour with a darker rim, rounded, transparent outside.
DealRgba Plate(uint32_t w, uint32_t h, Px colour, float radius) {
    return PaintPixels(w, h, [&](float x, float y, float W, float H) {
        const float c = RoundedCoverage(x, y, W, H, 1, radius);
        const float inner = RoundedCoverage(x, y, W, H, 3, std::max(radius - 2, 1.0f));
        Px p = inner > 0.5f ? Shade(colour, 1.05f - 0.25f * y / H) : Shade(colour, 0.6f);
        p.a = uint8_t(std::lround(c * 255));
        return p;
    });
}

enum class Symbol { Back, Play, Manage, Trade, Pass, Bid, Forfeit };

// Whether the point (in the icon's unit square, y down) lies on the symbol.
bool OnSymbol(Symbol s, float u, float v) {
    switch (s) {
        case Symbol::Back:  // a left arrow
            return (u > 0.3f && u < 0.75f && std::fabs(v - 0.5f) < 0.08f) ||
                   (u >= 0.22f && u <= 0.45f && std::fabs(v - 0.5f) < (u - 0.22f) * 1.1f);
        case Symbol::Play:  // a right-pointing triangle
            return u > 0.32f && u < 0.72f && std::fabs(v - 0.5f) < (0.72f - u) * 0.75f;
        case Symbol::Manage:  // a card
            return u > 0.33f && u < 0.67f && v > 0.24f && v < 0.76f &&
                   !(u > 0.39f && u < 0.61f && v > 0.42f && v < 0.7f);
        case Symbol::Trade:  // two opposed arrows
            return (v > 0.34f && v < 0.42f && u > 0.28f && u < 0.72f) ||
                   (v > 0.58f && v < 0.66f && u > 0.28f && u < 0.72f) ||
                   (u > 0.62f && u < 0.74f && std::fabs(v - 0.38f) < (0.74f - u) * 0.9f) ||
                   (u > 0.26f && u < 0.38f && std::fabs(v - 0.62f) < (u - 0.26f) * 0.9f);
        case Symbol::Pass:  // a horizontal bar
            return u > 0.28f && u < 0.72f && std::fabs(v - 0.5f) < 0.07f;
        case Symbol::Bid:  // a plus
            return (u > 0.3f && u < 0.7f && std::fabs(v - 0.5f) < 0.07f) ||
                   (v > 0.3f && v < 0.7f && std::fabs(u - 0.5f) < 0.07f);
        case Symbol::Forfeit: {  // a cross
            const float a = std::fabs((u - 0.5f) - (v - 0.5f)), b = std::fabs((u - 0.5f) + (v - 0.5f));
            return std::fabs(u - 0.5f) < 0.22f && std::fabs(v - 0.5f) < 0.22f && (a < 0.08f || b < 0.08f);
        }
    }
    return false;
}

template <Symbol S, uint8_t R, uint8_t G, uint8_t B>
DealRgba Icon(uint32_t w, uint32_t h) {
    const Px base{R, G, B, 255};
    return PaintPixels(w, h, [&](float x, float y, float W, float H) {
        const float c = RoundedCoverage(x, y, W, H, 4, 14);
        Px p = Shade(base, 1.15f - 0.4f * y / H);
        if (OnSymbol(S, x / W, y / H)) p = {250, 250, 246, 255};
        p.a = uint8_t(std::lround(c * 255));
        return p;
    });
}

// Which bottom corner of an auction panel is rounded: the two side panels reach into the window's bottom corners,
// over the corner pictures, so their outer corner follows the window's curve (its rim left showing) instead of
// standing square past it.
enum class PanelCorner { None, BottomLeft, BottomRight };
constexpr float kPanelCornerRadius = 16;

// The auction's panels: warm paper with a faint darker rim along every edge.
template <PanelCorner C>
DealRgba AuctionPanel(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float W, float H) {
        float edge = std::min(std::min(x, W - x), std::min(y, H - y));
        const float dx = C == PanelCorner::BottomLeft ? x : W - x;
        if (C != PanelCorner::None && dx < kPanelCornerRadius && H - y < kPanelCornerRadius) {
            edge = kPanelCornerRadius - std::hypot(kPanelCornerRadius - dx, kPanelCornerRadius - (H - y));
            if (edge < 0) return Px{0, 0, 0, 0};
        }
        const float t = std::clamp(edge / 6.0f, 0.0f, 1.0f);
        return Px{uint8_t(214 + 30 * t), uint8_t(206 + 30 * t), uint8_t(186 + 30 * t), 255};
    });
}

template <int P>
DealRgba Marker(uint32_t w, uint32_t h) {
    return Plate(w, h, kPlayerColour[P], 3);
}

// The relative luminance of a colour (the sRGB channels made linear, weighted as the eye sees them).
float Luminance(Px c) {
    const auto linear = [](uint8_t v) {
        const float u = float(v) / 255.0f;
        return u <= 0.04045f ? u / 12.92f : std::pow((u + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

// The player's colour, made lighter (towards white) as little as it takes for black text to read on it at 5 to 1
// where the plate is darkest under the text (its lower part): the auction writes the highest bid in black, and
// on the blue player's plate the amount hardly showed.
Px LightEnoughForBlack(Px c) {
    constexpr float kDarkestUnderText = 0.85f;  // Plate's shade three quarters down
    for (int step = 0; step <= 20; ++step) {
        const float t = float(step) / 20.0f;
        const auto mix = [t](uint8_t v) { return uint8_t(std::lround(float(v) + (255.0f - float(v)) * t)); };
        const Px lighter{mix(c.r), mix(c.g), mix(c.b), c.a};
        if ((Luminance(Shade(lighter, kDarkestUnderText)) + 0.05f) / 0.05f >= 5.0f) return lighter;
    }
    return {255, 255, 255, c.a};
}

template <int P>
DealRgba HighestBid(uint32_t w, uint32_t h) {
    return Plate(w, h, LightEnoughForBlack(kPlayerColour[P]), 12);
}

// A red arrow with a light rim, centred in the square: its tip to the left (TipLeft) or to the right.
template <bool TipLeft>
DealRgba SideArrow(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float W, float H) {
        const float u = TipLeft ? 1 - x / W : x / W, v = y / H;
        const float inside = 0.4f - std::fabs(v - 0.5f) - (u - 0.15f) * 0.55f;
        if (u < 0.12f || u > 0.88f || inside < -0.04f) return Px{0, 0, 0, 0};
        if (inside < 0.02f) return Px{255, 255, 255, 220};
        return Px{200, 30, 30, 255};
    });
}

DealRgba DockFill(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float, float y, float, float H) {
        const float t = y / H;
        // Solid, as a dock hangs below its window over what stands behind it.
        return Px{uint8_t(70 - 30 * t), uint8_t(86 - 34 * t), uint8_t(120 - 40 * t), 255};
    });
}

DealRgba DockEnd(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float W, float H) {
        // The rounded left end; the right end is the same picture mirrored.
        const float c = RoundedCoverage(x + W, y, 2 * W, H, 0, std::min(W, H / 2));
        const float t = y / H;
        return Px{uint8_t(70 - 30 * t), uint8_t(86 - 34 * t), uint8_t(120 - 40 * t), uint8_t(std::lround(255 * c))};
    });
}

// The overlay pictures write the same file at another size: both paint the window panel's flat colour, so the
// body looks the same whichever writes last.
DealRgba WindowBody(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float, float, float, float) { return Painting::kWindowPanel; });
}

DealRgba TrayCap(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float W, float H) {
        const float c = RoundedCoverage(x + W, y, 2 * W, H, 1, std::min(W, 12.0f));
        return Px{40, 46, 60, uint8_t(std::lround(200 * c))};
    });
}

DealRgba TrayFill(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float, float y, float, float H) {
        const float c = y < 1 || y > H - 1 ? 0.0f : 1.0f;
        return Px{40, 46, 60, uint8_t(200 * c)};
    });
}

// A house (a square body under a roof) or a hotel (a wider body, a flat roof band), in colour or grey.
template <bool Hotel, bool Grey>
DealRgba Building(uint32_t w, uint32_t h) {
    const Px colour = Grey ? Px{150, 150, 150, 255} : Hotel ? Px{200, 40, 40, 255} : Px{40, 160, 70, 255};
    return PaintPixels(w, h, [colour](float x, float y, float W, float H) {
        const float u = x / W, v = y / H;
        const float roofTop = Hotel ? 0.12f : 0.08f, eaves = Hotel ? 0.34f : 0.48f;
        const bool body = u > 0.14f && u < 0.86f && v >= eaves && v < 0.94f;
        const bool roof =
            v >= roofTop && v < eaves &&
            (Hotel ? (u > 0.08f && u < 0.92f) : std::fabs(u - 0.5f) < (v - roofTop) / (eaves - roofTop) * 0.46f);
        if (!body && !roof) return Px{0, 0, 0, 0};
        if (body && std::fmod(u * 6, 1.0f) > 0.55f && v > eaves + 0.12f && v < 0.8f) return Px{250, 240, 200, 255};
        return roof ? Shade(colour, 0.7f) : colour;
    });
}

// The round plate of the add (a plus) and remove (a bar) buttons.
template <bool Add>
DealRgba BuildButton(uint32_t w, uint32_t h) {
    const Px base = Add ? Px{50, 150, 70, 255} : Px{190, 60, 50, 255};
    return PaintPixels(w, h, [base](float x, float y, float W, float H) {
        const float c = RoundedCoverage(x, y, W, H, 2, std::min(W, H) / 2 - 2);
        Px p = Shade(base, 1.15f - 0.35f * y / H);
        const float u = x / W, v = y / H;
        const bool bar = std::fabs(v - 0.5f) < 0.09f && std::fabs(u - 0.5f) < 0.22f;
        const bool post = Add && std::fabs(u - 0.5f) < 0.06f && std::fabs(v - 0.5f) < 0.3f;
        if (bar || post) p = {250, 250, 246, 255};
        p.a = uint8_t(std::lround(c * 255));
        return p;
    });
}

// A white chevron on a dark translucent tab pointing right, or left (TipLeft).
template <bool TipLeft>
DealRgba ScrollArrow(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float W, float H) {
        const float u = TipLeft ? 1 - x / W : x / W, v = y / H;
        const float c = RoundedCoverage(x, y, W, H, 1, 10);
        const float d = std::fabs(v - 0.5f) * H / W;
        const bool chevron = std::fabs((u - 0.3f) - (0.45f - d)) < 0.12f && u > 0.2f && u < 0.8f;
        Px p = chevron ? Px{250, 250, 250, 255} : Px{30, 36, 50, 180};
        p.a = uint8_t(std::lround(c * p.a));
        return p;
    });
}

// The mortgage button: a plate with a bank (a pediment over three columns).
DealRgba MortgageIcon(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float W, float H) {
        const float c = RoundedCoverage(x, y, W, H, 4, 16);
        Px p = Shade(Px{160, 120, 60, 255}, 1.15f - 0.4f * y / H);
        const float u = x / W, v = y / H;
        const bool pediment = v > 0.22f && v < 0.38f && std::fabs(u - 0.5f) < (v - 0.22f) * 2.2f;
        const bool columns =
            v >= 0.4f && v < 0.68f && std::fmod((u - 0.28f) / 0.16f, 1.0f) < 0.45f && u > 0.28f && u < 0.74f;
        const bool base = v >= 0.7f && v < 0.78f && std::fabs(u - 0.5f) < 0.3f;
        if (pediment || columns || base) p = {250, 248, 236, 255};
        p.a = uint8_t(std::lround(c * 255));
        return p;
    });
}

// The mortgaged stamp: a red ring with a bar across, transparent between.
DealRgba MortgagedStamp(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float W, float H) {
        const float r = std::hypot(x - W / 2, y - H / 2) / (std::min(W, H) / 2);
        const bool ring = r > 0.78f && r < 0.95f;
        const bool bar = r < 0.8f && std::fabs((x - W / 2) + (y - H / 2)) < W * 0.09f;
        return ring || bar ? Px{200, 30, 30, 210} : Px{0, 0, 0, 0};
    });
}

const Picture kDealPictures[] = {
    {"arrowMd_L.png", 26, 26, SideArrow<true>},
    {"arrow_manageScroll.png", 48, 78, ScrollArrow<false>},
    {"arrow_manageScroll_L.png", 48, 78, ScrollArrow<true>},
    {"arrowMd_R.png", 26, 26, SideArrow<false>},
    {"auctionMarker_blue.png", 25, 12, Marker<0>},
    {"auctionMarker_purple.png", 25, 12, Marker<2>},
    {"auctionMarker_red.png", 25, 12, Marker<3>},
    {"auctionMarker_yellow.png", 25, 12, Marker<1>},
    {"auction_BGD.png", 338, 43, AuctionPanel<PanelCorner::None>},
    {"auction_BGL.png", 30, 482, AuctionPanel<PanelCorner::BottomLeft>},
    {"auction_BGR.png", 204, 482, AuctionPanel<PanelCorner::BottomRight>},
    {"auction_BGU.png", 422, 106, AuctionPanel<PanelCorner::None>},
    {"auction_highestBid_blue.png", 187, 55, HighestBid<0>},
    {"auction_highestBid_purple.png", 187, 55, HighestBid<2>},
    {"auction_highestBid_red.png", 187, 55, HighestBid<3>},
    {"auction_highestBid_yellow.png", 187, 55, HighestBid<1>},
    {"build_add.png", 61, 48, BuildButton<true>},
    {"build_remove.png", 61, 48, BuildButton<false>},
    {"hotel.png", 40, 28, Building<true, false>},
    {"hotel_gray.png", 40, 28, Building<true, true>},
    {"house.png", 36, 25, Building<false, false>},
    {"house_gray.png", 36, 25, Building<false, true>},
    {"icon_back.png", 87, 74, Icon<Symbol::Back, 200, 80, 60>},
    {"icon_bid.png", 87, 69, Icon<Symbol::Bid, 60, 150, 70>},
    {"icon_forfeit.png", 87, 67, Icon<Symbol::Forfeit, 190, 50, 50>},
    {"icon_manage.png", 87, 69, Icon<Symbol::Manage, 70, 110, 190>},
    {"icon_pass.png", 87, 69, Icon<Symbol::Pass, 150, 120, 60>},
    {"icon_play.png", 87, 74, Icon<Symbol::Play, 60, 160, 80>},
    {"icon_trade.png", 87, 69, Icon<Symbol::Trade, 120, 80, 170>},
    {"playersTray_fill.png", 8, 92, TrayFill},
    {"playersTray_left.png", 20, 92, TrayCap},
    {"playersTray_right.png", 20, 92, TrayCap},
    {"window_dock_end.png", 32, 60, DockEnd},
    {"window_dock_fill.png", 32, 60, DockFill},
    {"window_fill.png", 64, 64, WindowBody},
};

// The rules' board pictures: the group colour of each square on a pale board, dark lines between squares.
Px GroupColour(int group) {
    static const Px colours[] = {{235, 230, 214, 255}, {130, 80, 50, 255}, {150, 210, 240, 255}, {210, 70, 160, 255},
                                 {245, 150, 40, 255},  {220, 40, 40, 255}, {245, 220, 40, 255},  {40, 160, 70, 255},
                                 {40, 70, 170, 255},   {80, 80, 80, 255},  {170, 170, 170, 255}};
    return colours[group >= 0 && group <= 10 ? group : 0];
}

// The square under (x, y) of a board with its bottom row's squares between x0 and x0 + 9 s (right to left from
// square 1) and y1 down, its top row's between y0 - ... and y0: -1 off the ring or in the middle.
int SquareAt(float x, float y, float size, float left, float right, float top, float bottom, float s) {
    if (x < 0 || y < 0 || x >= size || y >= size) return -1;
    const bool inX = x >= left && x < right, inY = y >= top && y < bottom;
    if (inX && inY) return -1;
    if (y >= bottom) return x >= right ? 0 : x < left ? 10 : 9 - int((x - left) / s);
    if (y < top) return x < left ? 20 : x >= right ? 30 : 21 + int((x - left) / s);
    if (x < left) return 19 - int((y - top) / s);
    return 31 + int((y - top) / s);
}

DealRgba BoardPicture(uint32_t size, float left, float right, float top, float bottom, float s,
                      const int (&groups)[40]) {
    return PaintPixels(size, size, [&](float x, float y, float, float) {
        const int q = SquareAt(x, y, float(size), left, right, top, bottom, s);
        if (q < 0) return Px{214, 228, 206, 255};
        // The lines between squares and around the ring.
        const bool line = std::fabs(x - left) < 0.8f || std::fabs(x - right) < 0.8f || std::fabs(y - top) < 0.8f ||
                          std::fabs(y - bottom) < 0.8f ||
                          ((y >= bottom || y < top) && x > left && x < right && std::fmod(x - left, s) < 0.8f) ||
                          ((x < left || x >= right) && y > top && y < bottom && std::fmod(y - top, s) < 0.8f);
        if (line) return Px{40, 40, 40, 255};
        const int g = groups[q];
        if (g < 1 || g > 8) return GroupColour(0);
        // The colour band on the board's inner side of the square.
        const float depth = std::min(std::min(x < left ? left - x : 1e9f, x >= right ? x - right : 1e9f),
                                     std::min(y < top ? top - y : 1e9f, y >= bottom ? y - bottom : 1e9f));
        return depth < s * 0.45f ? GroupColour(g) : GroupColour(0);
    });
}

constexpr const char* kDealLocales[] = {"enUS", "enUK", "frFR", "deDE", "esES", "itIT", "jaJP", "koKR", "ptPT", "zhCN"};
constexpr const char* kDealRules = "Quorvane/content_full_zerirad/classic/rules";

bool WritePicture(const Output& out, const std::string& relative, uint32_t w, uint32_t h, const DealRgba& rgba) {
    return FontFiles::WritePngRgbaInFolder(out.PathOf(relative), w, h, rgba);
}

// The pictures each language folder of the bundle holds ("<code>.lproj/"): the same drawing in all of them.
const Picture kLocalisedDealPictures[] = {
    {"icon_mortgage.png", 94, 94, MortgageIcon},
    {"mortgagedStamp.png", 168, 168, MortgagedStamp},
};
constexpr const char* kDealLocalisations[] = {"enus", "enuk", "frfr", "dede", "eses", "itit", "jajp", "kokr", "zhcn"};

bool WriteDealPictures(const Output& out) {
    for (const Picture& p : kDealPictures)
        if (!WritePicture(out, std::string(kBundleFolder) + "/" + p.name, p.width, p.height, p.draw(p.width, p.height)))
            return false;
    for (const Picture& p : kLocalisedDealPictures) {
        const DealRgba rgba = p.draw(p.width, p.height);
        for (const char* code : kDealLocalisations)
            if (!WritePicture(out, std::string(kBundleFolder) + "/" + code + ".lproj/" + p.name, p.width, p.height,
                              rgba))
                return false;
    }
    const Rules::RulesPackDescription pack = Rules::defaultRulesPack();
    int groups[40] = {};
    for (int s = 0; s < 40; ++s) groups[s] = pack.ruleSet.squares[s].groupID;
    const DealRgba board = BoardPicture(338, 45, 288, 47, 290, 27, groups);
    const DealRgba trade = BoardPicture(422, 58, 364, 58, 364, 34, groups);
    for (const char* locale : kDealLocales) {
        const std::string folder = std::string(kDealRules) + "/textures/boards/" + locale + "/";
        // The deeds beside them are the card generator's ("printed-cards").
        if (!WritePicture(out, folder + "board.png", 338, 338, board) ||
            !WritePicture(out, folder + "boardTrade.png", 422, 422, trade))
            return false;
    }
    return true;
}

}  // namespace

QV_CONTENT_WRITER("dealpictures", WriteDealPictures);

}  // namespace Quorvane::Content::UIBundle
