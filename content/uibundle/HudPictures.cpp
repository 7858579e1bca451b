// The in-game HUD dock's icon pictures that no other screen draws: roll, end turn, use the jail card, pay bail,
// auto-sell, boot a client, build, the odds view, the event log and pause (87 x 69, a rounded plate of the icon's
// colour with a white symbol). Pay bail and auto-sell carry words in the game, so each localisation gets its own
// copy ("<code>.lproj/") beside the plain one, told apart by a band of the language's accent along the bottom.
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

namespace HudArt {

using Painting::RoundedCoverage;

struct Px {
    uint8_t r, g, b, a;
};

enum class Glyph { Dice, Stop, Key, Coins, Tag, Door, House, Bars, Lines, Pause };

constexpr uint32_t kWidth = 87, kHeight = 69;

bool Box(float u, float v, float u0, float v0, float u1, float v1) {
    return u > u0 && u < u1 && v > v0 && v < v1;
}

// Whether the point (in the icon's unit square, y down) lies on the glyph.
bool OnGlyph(Glyph g, float u, float v) {
    switch (g) {
        case Glyph::Dice:  // a die with three pips on a diagonal
            return Box(u, v, 0.33f, 0.22f, 0.67f, 0.78f) &&
                   !(std::hypot(u - 0.42f, v - 0.34f) < 0.04f || std::hypot(u - 0.5f, v - 0.5f) < 0.04f ||
                     std::hypot(u - 0.58f, v - 0.66f) < 0.04f);
        case Glyph::Stop:  // a square "stop" mark with a bar through it
            return Box(u, v, 0.36f, 0.28f, 0.64f, 0.72f) && !Box(u, v, 0.42f, 0.36f, 0.58f, 0.64f);
        case Glyph::Key:  // a ring and a shaft
            return std::fabs(std::hypot(u - 0.38f, v - 0.5f) - 0.09f) < 0.03f ||
                   Box(u, v, 0.46f, 0.46f, 0.72f, 0.54f) || Box(u, v, 0.62f, 0.54f, 0.67f, 0.64f);
        case Glyph::Coins:  // a stack of three coins
            return std::fabs(u - 0.5f) < 0.16f &&
                   (std::fabs(v - 0.36f) < 0.05f || std::fabs(v - 0.5f) < 0.05f || std::fabs(v - 0.64f) < 0.05f);
        case Glyph::Tag:  // a price tag with its hole
            return Box(u, v, 0.34f, 0.32f, 0.66f, 0.68f) && std::fabs(v - 0.5f) < 0.18f - std::max(0.0f, 0.44f - u) &&
                   std::hypot(u - 0.42f, v - 0.5f) > 0.035f;
        case Glyph::Door:  // a door and an arrow out of it
            return (Box(u, v, 0.3f, 0.26f, 0.48f, 0.74f) && !Box(u, v, 0.34f, 0.3f, 0.44f, 0.7f)) ||
                   Box(u, v, 0.5f, 0.47f, 0.7f, 0.53f) || (u > 0.62f && u < 0.72f && std::fabs(v - 0.5f) < 0.72f - u);
        case Glyph::House:  // a roof over a block
            return Box(u, v, 0.36f, 0.48f, 0.64f, 0.74f) ||
                   (v > 0.26f && v <= 0.48f && std::fabs(u - 0.5f) < v - 0.26f);
        case Glyph::Bars:  // three rising bars
            return Box(u, v, 0.32f, 0.56f, 0.4f, 0.74f) || Box(u, v, 0.46f, 0.42f, 0.54f, 0.74f) ||
                   Box(u, v, 0.6f, 0.28f, 0.68f, 0.74f);
        case Glyph::Lines:  // a page of text lines
            return Box(u, v, 0.32f, 0.3f, 0.68f, 0.36f) || Box(u, v, 0.32f, 0.44f, 0.68f, 0.5f) ||
                   Box(u, v, 0.32f, 0.58f, 0.58f, 0.64f);
        case Glyph::Pause:  // two upright bars
            return Box(u, v, 0.38f, 0.3f, 0.46f, 0.7f) || Box(u, v, 0.54f, 0.3f, 0.62f, 0.7f);
    }
    return false;
}

struct Rgb {
    uint8_t r, g, b;
};

std::vector<uint8_t> Icon(Glyph glyph, Rgb base, const Rgb* band) {
    std::vector<uint8_t> out(size_t(kWidth) * kHeight * 4);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            const float fx = float(x) + 0.5f, fy = float(y) + 0.5f, W = float(kWidth), H = float(kHeight);
            const float cover = RoundedCoverage(fx, fy, W, H, 4, 14);
            const float shade = 1.15f - 0.4f * fy / H;
            auto f = [shade](uint8_t c) { return uint8_t(std::clamp(float(c) * shade, 0.0f, 255.0f)); };
            Px p{f(base.r), f(base.g), f(base.b), 255};
            if (band && fy > H - 16 && fy < H - 9) p = {band->r, band->g, band->b, 255};
            if (OnGlyph(glyph, fx / W, fy / H)) p = {250, 250, 246, 255};
            p.a = uint8_t(std::lround(cover * 255));
            uint8_t* to = &out[(size_t(y) * kWidth + x) * 4];
            to[0] = p.r, to[1] = p.g, to[2] = p.b, to[3] = p.a;
        }
    return out;
}

struct HudIcon {
    const char* name;
    Glyph glyph;
    Rgb base;
    bool localised;
};

constexpr HudIcon kIcons[] = {
    {"icon_roll.png", Glyph::Dice, {60, 160, 80}, false},
    {"icon_endturn.png", Glyph::Stop, {200, 90, 40}, false},
    {"icon_usejailcard.png", Glyph::Key, {70, 120, 190}, false},
    {"icon_paybail.png", Glyph::Coins, {190, 150, 40}, true},
    {"icon_autosell.png", Glyph::Tag, {160, 70, 150}, true},
    {"icon_bootclient.png", Glyph::Door, {130, 60, 60}, false},
    {"icon_build.png", Glyph::House, {60, 140, 120}, false},
    {"icon_probability.png", Glyph::Bars, {90, 90, 170}, false},
    {"log.png", Glyph::Lines, {100, 110, 120}, false},
    {"pause.png", Glyph::Pause, {80, 90, 110}, false},
};

struct Localisation {
    const char* code;
    Rgb accent;
};

constexpr Localisation kLocalisations[] = {
    {"enus", {40, 90, 230}},  {"enuk", {200, 40, 60}},  {"frfr", {30, 60, 170}},
    {"dede", {230, 180, 20}}, {"eses", {220, 120, 20}}, {"itit", {40, 150, 70}},
    {"jajp", {210, 30, 40}},  {"kokr", {60, 60, 140}},  {"zhcn", {230, 60, 30}},
};

bool Write(const Output& out, const std::string& relative, const std::vector<uint8_t>& rgba) {
    return FontFiles::WritePngRgbaInFolder(out.PathOf(std::string(kBundleFolder) + "/" + relative), kWidth, kHeight,
                                           rgba);
}

bool WriteHudPictures(const Output& out) {
    for (const HudIcon& icon : kIcons) {
        if (!Write(out, icon.name, Icon(icon.glyph, icon.base, nullptr))) return false;
        if (!icon.localised) continue;
        for (const Localisation& l : kLocalisations)
            if (!Write(out, std::string(l.code) + ".lproj/" + icon.name, Icon(icon.glyph, icon.base, &l.accent)))
                return false;
    }
    return true;
}

}  // namespace HudArt

}  // namespace Quorvane::Content::UIBundle

QV_CONTENT_WRITER("hudpictures", Quorvane::Content::UIBundle::HudArt::WriteHudPictures);
