// The pictures the front-end screens load by name themselves (the layouts name the others): the game logo and the
// menu background of each language, the four symbols the background pops (the currency one per language), the
// loading pictures of 600-point screens, and the in-between frames of the three mode icons' animations (frames
// 000 and 024 come with the layouts' pictures). The language forms lie in "<code>.lproj/" beside a plain one, the
// English (US) picture, for languages without their own. Plain shapes with alpha, the same bytes on every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/ContentWriter.h"
#include "content/fontfiles/FontFileWriters.h"
#include "content/uibundle/Painting.h"
#include "content/uibundle/UIBundleImages.h"
#include "runtime/trace/Log.h"

namespace Quorvane::Content::UIBundle {

namespace {

using Painting::Mix;
using Painting::PaintInPlace;
using Painting::Rgb;

// The localizations with pictures of their own and each one's accent colour ("" is the plain picture).
struct Localization {
    const char* code;
    Rgb accent;
};
constexpr Localization kLocalizations[] = {
    {"", {40, 90, 230}},      {"enus", {40, 90, 230}},  {"enuk", {200, 40, 60}}, {"frfr", {30, 60, 170}},
    {"dede", {230, 180, 20}}, {"eses", {220, 120, 20}}, {"itit", {40, 150, 70}}, {"jajp", {210, 30, 40}},
    {"kokr", {60, 60, 140}},  {"zhcn", {230, 60, 30}},
};

// The game logo: a tall cream plate with a dark rim, the game's name in the accent colour over an underline of it,
// and a row of tokens. The plate leaves the picture's top tenth clear: the upright main menu stands the picture 27
// points above the screen's top (6 % of its height), where a plate up to the top was cut off. It leaves the lowest
// part clear too: the splash puts its "Please wait" just under the logo's frame and partly over it. The name is
// lettered afterwards (LetterLogo).
constexpr float kLogoTop = 0.1f, kLogoBottom = 0.84f;

std::vector<uint8_t> Logo(uint32_t w, uint32_t h, Rgb accent) {
    return PaintInPlace(w, h, [&](float x, float y, uint8_t* p) {
        const float fw = float(w), top = float(h) * kLogoTop, fh = float(h) * (kLogoBottom - kLogoTop);
        const float r = fh * 0.12f;
        y -= top;  // from the plate's top
        const float cx = std::clamp(x, r, fw - r), cy = std::clamp(y, r, fh - r);
        const float d = std::hypot(x - cx, y - cy);
        if (d > r) return;  // transparent
        p[3] = 255;
        if (d > r - 5) {
            p[0] = 40, p[1] = 30, p[2] = 24;
            return;
        }
        p[0] = 250, p[1] = 244, p[2] = 226;
        const float line = fh * 0.6f, below = line + fh * 0.05f, inset = fw * 0.14f;
        if (y >= line && y < below && x >= inset && x < fw - inset) p[0] = accent.r, p[1] = accent.g, p[2] = accent.b;
        static constexpr Rgb kTokens[5] = {{220, 40, 40}, {240, 190, 20}, {60, 170, 80}, {40, 90, 230}, {170, 60, 200}};
        for (int token = 0; token < 5; ++token) {
            const float tx = fw * (0.22f + token * 0.14f), ty = fh * 0.8f, tr = fh * 0.06f;
            const float dt = std::hypot(x - tx, y - ty);
            if (dt < tr - 3)
                p[0] = kTokens[token].r, p[1] = kTokens[token].g, p[2] = kTokens[token].b;
            else if (dt < tr)
                p[0] = 30, p[1] = 30, p[2] = 36;
        }
    });
}

// The name on the logo's plate, in the pack's own bold face (the fonts writer runs before this one).
bool LetterLogo(std::vector<uint8_t>& rgba, uint32_t w, uint32_t h, Rgb accent, const std::vector<uint8_t>& face) {
    Ink ink;
    ink.rgb[0] = uint8_t(accent.r * 3 / 4), ink.rgb[1] = uint8_t(accent.g * 3 / 4),
    ink.rgb[2] = uint8_t(accent.b * 3 / 4);
    ink.middle = float(h) * (kLogoTop + (kLogoBottom - kLogoTop) * 0.34f);
    if (Letter(rgba, w, h, face, "QUORVANE", float(w) * 0.105f, ink)) return true;
    Qel::Log::Error("content: the logo cannot be lettered: no Fonts/QuorvaneSans-Bold.ttf");
    return false;
}

// The menu background: a warm wash darkening towards the edges, with a faint checker of the accent colour.
std::vector<uint8_t> MenuBackground(uint32_t w, uint32_t h, Rgb accent) {
    return PaintInPlace(w, h, [&](float x, float y, uint8_t* p) {
        const float d = std::min(1.0f, std::hypot(x / float(w) - 0.5f, y / float(h) - 0.5f) * 1.5f);
        const bool cell = (int(x / 128) + int(y / 128)) % 2 == 0;
        const float t = cell ? 0.08f : 0.0f;
        p[0] = Mix(Mix(250, 180, d), accent.r, t), p[1] = Mix(Mix(236, 150, d), accent.g, t),
        p[2] = Mix(Mix(200, 110, d), accent.b, t), p[3] = 255;
    });
}

// A symbol: a disc of a shade with a white mark of one of four shapes.
std::vector<uint8_t> Symbol(uint32_t w, uint32_t h, int shape, Rgb shade) {
    return PaintInPlace(w, h, [&](float x, float y, uint8_t* p) {
        const float u = (x - float(w) / 2) / (float(w) / 2), v = (y - float(h) / 2) / (float(h) / 2);
        const float d = std::hypot(u, v);
        if (d > 1) return;
        p[3] = 255;
        if (d > 0.92f) {
            p[0] = 30, p[1] = 30, p[2] = 36;
            return;
        }
        bool mark = false;
        switch (shape) {
            case 0:  // a question mark's hook and dot
                mark = (std::fabs(std::hypot(u, v + 0.2f) - 0.35f) < 0.1f && v < 0.0f) ||
                       std::hypot(u, v - 0.55f) < 0.1f || (std::fabs(u) < 0.08f && v > 0.1f && v < 0.35f);
                break;
            case 1:  // a coin: a ring with a bar
                mark = std::fabs(d - 0.5f) < 0.1f || (std::fabs(u) < 0.07f && std::fabs(v) < 0.65f);
                break;
            case 2:  // a card
                mark = std::fabs(u) < 0.4f && std::fabs(v) < 0.55f;
                break;
            default:  // a die face of five pips
                for (float px : {-0.35f, 0.0f, 0.35f})
                    for (float py : {-0.35f, 0.0f, 0.35f})
                        if ((px == 0) == (py == 0) && std::hypot(u - px, v - py) < 0.12f) mark = true;
                break;
        }
        if (mark) {
            p[0] = p[1] = p[2] = 255;
        } else {
            p[0] = shade.r, p[1] = shade.g, p[2] = shade.b;
        }
    });
}

// The loading picture of a 600-point screen: the loading wash at the screen's own size.
std::vector<uint8_t> Loading600(uint32_t w, uint32_t h) {
    return PaintInPlace(w, h, [&](float x, float y, uint8_t* p) {
        const float d = std::min(1.0f, std::hypot(x / float(w) - 0.5f, y / float(h) - 0.5f) * 1.6f);
        p[0] = Mix(210, 40, d), p[1] = Mix(235, 110, d), p[2] = Mix(215, 150, d), p[3] = 255;
    });
}

// Frame k of 25 of a mode icon: the mode's plate, with the white play mark growing in from frame 1 to 24.
std::vector<uint8_t> ModeFrame(uint32_t w, uint32_t h, Rgb shade, int k) {
    const float grow = float(k) / 24.0f;
    return PaintInPlace(w, h, [&](float x, float y, uint8_t* p) {
        const float fw = float(w), fh = float(h), r = std::min({24.0f, fw / 2, fh / 2});
        const float cx = std::clamp(x, r, fw - r), cy = std::clamp(y, r, fh - r);
        const float d = std::hypot(x - cx, y - cy);
        if (d > r) return;
        p[3] = 255;
        if (d > r - 2.5f) {
            p[0] = 24, p[1] = 24, p[2] = 30;
            return;
        }
        const float t = y / fh;
        p[0] = Mix(shade.r, uint8_t(shade.r / 2), t), p[1] = Mix(shade.g, uint8_t(shade.g / 2), t),
        p[2] = Mix(shade.b, uint8_t(shade.b / 2), t);
        const float fx = (x - fw * 0.38f) / (fw * 0.3f * grow), fy = std::fabs(y - fh / 2) / (fh * 0.25f * grow);
        if (grow > 0 && fx >= 0 && fx <= 1 && fy <= 1 - fx) p[0] = p[1] = p[2] = 255;
    });
}

struct Mode {
    const char* prefix;
    uint32_t width, height;
    Rgb shade;  // the layouts' plate shades of these icons
};
constexpr Mode kModes[] = {
    {"icon_Play_", 153, 168, {220, 40, 40}},
    {"icon_LearnersMode_", 171, 130, {240, 210, 30}},
    {"icon_TabletopMode_", 158, 152, {170, 60, 200}},
};

bool Write(const Output& out, const std::string& relative, uint32_t w, uint32_t h, const std::vector<uint8_t>& rgba) {
    return FontFiles::WritePngRgbaInFolder(out.PathOf(std::string(kBundleFolder) + "/" + relative), w, h, rgba);
}

std::string In(const Localization& l, const char* file) {
    return *l.code ? std::string(l.code) + ".lproj/" + file : std::string(file);
}

bool WriteFrontEndPictures(const Output& out) {
    std::ifstream in(out.PathOf("Fonts/QuorvaneSans-Bold.ttf"), std::ios::binary);
    const std::vector<uint8_t> face((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const Localization& l : kLocalizations) {
        std::vector<uint8_t> logo = Logo(647, 427, l.accent);
        if (!LetterLogo(logo, 647, 427, l.accent, face) || !Write(out, In(l, "LogoGameVertical.png"), 647, 427, logo))
            return false;
        if (!Write(out, In(l, "bg.png"), 1280, 1280, MenuBackground(1280, 1280, l.accent))) return false;
        if (!Write(out, In(l, "Symbol_Currency.png"), 200, 200, Symbol(200, 200, 1, l.accent))) return false;
    }
    if (!Write(out, "Symbol_Question_000.png", 200, 200, Symbol(200, 200, 0, {60, 170, 80}))) return false;
    if (!Write(out, "Symbol_Deck_000.png", 200, 200, Symbol(200, 200, 2, {250, 140, 30}))) return false;
    if (!Write(out, "Symbol_Dice_000.png", 200, 200, Symbol(200, 200, 3, {90, 200, 220}))) return false;
    if (!Write(out, "loading_bg_600_landscape.png", 1024, 600, Loading600(1024, 600))) return false;
    if (!Write(out, "loading_bg_600_portrait.png", 600, 1024, Loading600(600, 1024))) return false;
    for (const Mode& m : kModes)
        for (int k = 1; k < 24; ++k) {
            char name[64];
            std::snprintf(name, sizeof name, "%s%03d.png", m.prefix, k);
            if (!Write(out, name, m.width, m.height, ModeFrame(m.width, m.height, m.shade, k))) return false;
        }
    return true;
}

}  // namespace

QV_CONTENT_WRITER("uifrontend", WriteFrontEndPictures);

}  // namespace Quorvane::Content::UIBundle
