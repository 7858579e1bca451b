// The pictures the set-up screens load by name themselves: the human and computer seat icons, the table-top
// board picture of each language (the board's ring of squares around a centre in the language's accent), the
// roll-off's seven tumbling-die frames and six die faces, and each classic environment's strip button and large
// preview in its own "images" folder. Plain shapes with alpha, the same bytes on every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content/ContentWriter.h"
#include "content/catalogue/DefaultCatalogue.h"
#include "content/fontfiles/FontFileWriters.h"
#include "content/uibundle/Painting.h"
#include "content/uibundle/UIBundleImages.h"
#include "runtime/trace/Log.h"

namespace Quorvane::Content::UIBundle {

namespace {

using Painting::Mix;
using Painting::PaintInPlace;
using Painting::Rgb;
using Painting::Set;

// A person: a round head over rounded shoulders, white with a dark rim.
std::vector<uint8_t> Human(uint32_t w, uint32_t h) {
    return PaintInPlace(w, h, [&](float x, float y, uint8_t* p) {
        const float s = float(w) / 48.0f;
        const float head = std::hypot(x - 24 * s, y - 15 * s) - 9 * s;
        const float body = std::hypot((x - 24 * s) / 1.4f, std::max(0.0f, 44 * s - y) * 0.9f) - 13 * s;
        const float d = std::min(head, y > 26 * s && y < 46 * s ? body : 1e9f);
        if (d > 1.5f) return;
        Set(p, d > -1.0f ? Rgb{30, 30, 40} : Rgb{250, 250, 250});
    });
}

// A computer player: a chip with pins on every side and a lit core.
std::vector<uint8_t> Computer(uint32_t w, uint32_t h) {
    return PaintInPlace(w, h, [&](float x, float y, uint8_t* p) {
        const float s = float(w) / 48.0f, cx = x / s, cy = y / s;
        const bool body = cx > 12 && cx < 36 && cy > 12 && cy < 36;
        const bool pin = (std::fmod(cx, 6.0f) < 3 && cx > 14 && cx < 34 && (cy > 6 && cy < 42)) ||
                         (std::fmod(cy, 6.0f) < 3 && cy > 14 && cy < 34 && (cx > 6 && cx < 42));
        if (body) {
            const bool core = cx > 19 && cx < 29 && cy > 19 && cy < 29;
            Set(p, core                                         ? Rgb{90, 220, 255}
                   : (cx < 14 || cx > 34 || cy < 14 || cy > 34) ? Rgb{30, 30, 40}
                                                                : Rgb{70, 80, 95});
        } else if (pin) {
            Set(p, {200, 200, 205});
        }
    });
}

// The board seen from above: a cream centre in the accent colour's wash, a ring of squares, corner squares
// larger, and a dark frame.
std::vector<uint8_t> Board(uint32_t w, uint32_t h, Rgb accent) {
    return PaintInPlace(w, h, [&](float x, float y, uint8_t* p) {
        const float fw = float(w), u = fw / 13.0f;  // 9 squares of one unit and 2 corners of two
        if (x < 2 || y < 2 || x > fw - 2 || y > float(h) - 2) return Set(p, {25, 30, 25});
        const bool ring = x < 2 * u || y < 2 * u || x > fw - 2 * u || y > float(h) - 2 * u;
        if (!ring) {
            const float t = std::hypot(x / fw - 0.5f, y / float(h) - 0.5f) * 1.6f;
            return Set(p, {Mix(235, accent.r, t * 0.5f), Mix(240, accent.g, t * 0.5f), Mix(225, accent.b, t * 0.5f)});
        }
        const float along = (x < 2 * u || x > fw - 2 * u) ? y : x;
        const bool corner = (x < 2 * u || x > fw - 2 * u) && (y < 2 * u || y > float(h) - 2 * u);
        const bool edge = !corner && std::fmod(along - 2 * u, u) < 0.8f;
        if (edge) return Set(p, {40, 40, 40});
        const int square = int((along - 2 * u) / u);
        const Rgb bands[4] = {{200, 60, 60}, {60, 120, 200}, {240, 200, 40}, {70, 170, 90}};
        const bool band = (y < 0.6f * u || y > float(h) - 0.6f * u || x < 0.6f * u || x > fw - 0.6f * u);
        Set(p, corner ? Rgb{250, 246, 232} : band ? bands[(square / 3) % 4] : Rgb{250, 246, 232});
    });
}

// A die face with its pips; value 0 is a tumbling frame k (a turned die, blurred by motion). At the size of the
// roll-off's die frames, the die in the middle 60%: a die filling its frame covered the names of its seat's
// plates above it and the result line below it.
std::vector<uint8_t> Die(uint32_t w, uint32_t h, int value, int frame) {
    return PaintInPlace(w, h, [&](float x, float y, uint8_t* p) {
        const float c = float(w) / 2, r = float(w) * 0.3f;
        float dx = x - c, dy = y - c;
        if (value == 0) {
            const float a = float(frame) * 0.45f + 0.3f;
            const float rx = dx * std::cos(a) + dy * std::sin(a), ry = -dx * std::sin(a) + dy * std::cos(a);
            dx = rx, dy = ry;
        }
        const float corner = r * 0.25f;
        const float qx = std::max(std::fabs(dx) - (r - corner), 0.0f),
                    qy = std::max(std::fabs(dy) - (r - corner), 0.0f);
        const float d = std::hypot(qx, qy) - corner;
        if (d > 1.0f) return;
        Set(p, d > -2.0f ? Rgb{60, 60, 60} : Rgb{250, 250, 246}, uint8_t(value == 0 ? 230 : 255));
        static const int pips[7][6][2] = {{},
                                          {{0, 0}},
                                          {{-1, -1}, {1, 1}},
                                          {{-1, -1}, {0, 0}, {1, 1}},
                                          {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}},
                                          {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}},
                                          {{-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}}};
        const int shown = value == 0 ? 1 + frame % 6 : value;
        for (int i = 0; i < shown; ++i)
            if (std::hypot(dx - pips[shown][i][0] * r * 0.5f, dy - pips[shown][i][1] * r * 0.5f) < r * 0.16f)
                Set(p, value == 0 ? Rgb{90, 30, 30} : Rgb{20, 20, 20});
    });
}

// An environment's picture: sky over land in the environment's two colours, a low sun, the board in front.
std::vector<uint8_t> Scene(uint32_t w, uint32_t h, Rgb sky, Rgb land, bool framed) {
    return PaintInPlace(w, h, [&](float x, float y, uint8_t* p) {
        const float fx = x / float(w), fy = y / float(h);
        if (framed && (x < 3 || y < 3 || x > float(w) - 3 || y > float(h) - 3)) return Set(p, {30, 30, 30});
        const float horizon = 0.55f + 0.05f * std::sin(fx * 9.0f);
        Rgb c = fy < horizon ? Rgb{Mix(sky.r, 255, fy), Mix(sky.g, 255, fy), Mix(sky.b, 255, fy)}
                             : Rgb{Mix(land.r, 0, (fy - horizon) * 0.8f), Mix(land.g, 0, (fy - horizon) * 0.8f),
                                   Mix(land.b, 0, (fy - horizon) * 0.8f)};
        if (std::hypot(fx - 0.78f, fy - 0.25f) < 0.08f) c = {255, 230, 150};
        const float bx = std::fabs(fx - 0.5f), by = fy - 0.72f;
        if (by > 0 && by < 0.2f && bx < 0.22f - by * 0.5f) c = {240, 236, 220};
        Set(p, c);
    });
}

bool WriteFile(const Output& out, const std::string& relative, uint32_t w, uint32_t h,
               const std::vector<uint8_t>& rgba) {
    return FontFiles::WritePngRgbaInFolder(out.PathOf(relative), w, h, rgba);
}

struct Localization {
    const char* code;
    Rgb accent;
};
constexpr Localization kLocalizations[] = {
    {"", {40, 90, 230}},      {"enus", {40, 90, 230}},  {"enuk", {200, 40, 60}}, {"frfr", {30, 60, 170}},
    {"dede", {230, 180, 20}}, {"eses", {220, 120, 20}}, {"itit", {40, 150, 70}}, {"jajp", {210, 30, 40}},
    {"kokr", {60, 60, 140}},  {"zhcn", {230, 60, 30}},
};

bool WriteSetupPictures(const Output& out) {
    const std::string bundle = std::string(kBundleFolder) + "/";
    if (!WriteFile(out, bundle + "setup_human.png", 48, 48, Human(48, 48)) ||
        !WriteFile(out, bundle + "setup_ai.png", 48, 48, Computer(48, 48)))
        return false;
    for (const Localization& l : kLocalizations) {
        const std::string file = *l.code ? std::string(l.code) + ".lproj/board_setup.png" : "board_setup.png";
        if (!WriteFile(out, bundle + file, 164, 164, Board(164, 164, l.accent))) return false;
    }
    for (int k = 0; k < 13; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "DieRoll_%03d.png", k);
        const int value = k < 7 ? 0 : k - 6;
        if (!WriteFile(out, bundle + name, 70, 70, Die(70, 70, value, k))) return false;
    }
    const Rgb skies[] = {{90, 160, 220}, {150, 200, 120}, {200, 225, 245}, {240, 190, 120}, {40, 40, 90}};
    const Rgb lands[] = {{40, 90, 140}, {80, 140, 50}, {230, 240, 250}, {210, 160, 80}, {120, 60, 40}};
    const auto& environments = Catalogue::classicEnvironments();
    for (size_t i = 0; i < environments.size(); ++i) {
        const std::string images =
            std::string("Quorvane/content_full_zerirad/classic/boards/") + environments[i].folder + "/images/";
        const Rgb sky = skies[i % 5], land = lands[i % 5];
        if (!WriteFile(out, images + "button.png", 100, 90, Scene(100, 90, sky, land, true)) ||
            !WriteFile(out, images + "preview.png", 410, 312, Scene(410, 312, sky, land, false)))
            return false;
    }
    return true;
}

}  // namespace

QV_CONTENT_WRITER("uisetup", WriteSetupPictures);

}  // namespace Quorvane::Content::UIBundle
