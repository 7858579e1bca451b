// The money keypad's pictures in the UI bundle (the pad's background 409 x 526, a round key 69 x 69 and the
// delete key with its arrow) and the card view's pictures in the default rules' textures/cards/ folder: the blank
// card (456 x 300), the close mark (48 x 48) and one picture per card face of the rule pack (141 x 226, a framed
// emblem in the deck's colour). Plain shapes with alpha, the same bytes on every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "content/ContentWriter.h"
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

constexpr const char* kKeypadCardRules = "Quorvane/content_full_zerirad/classic/rules";

uint8_t Alpha(float coverage) {
    return uint8_t(std::lround(255 * std::clamp(coverage, 0.0f, 1.0f)));
}

std::vector<uint8_t> PadBackground(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float W, float H) -> Px {
        const float c = RoundedCoverage(x, y, W, H, 2, 24);
        const bool rim = RoundedCoverage(x, y, W, H, 8, 18) < 0.5f;
        const uint8_t shade = uint8_t(70 + 40 * (1 - y / H));
        return rim ? Px{30, 40, 60, Alpha(c)} : Px{shade, uint8_t(shade + 10), uint8_t(shade + 40), Alpha(c)};
    });
}

std::vector<uint8_t> RoundKey(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float W, float H) -> Px {
        const float d = std::hypot(x - W / 2, y - H / 2);
        const float c = std::clamp(W / 2 - 1 - d, 0.0f, 1.0f);
        const bool rim = d > W / 2 - 5;
        const uint8_t shade = uint8_t(90 + 80 * (1 - y / H));
        return rim ? Px{20, 30, 50, Alpha(c)} : Px{uint8_t(shade / 2), uint8_t(shade / 2 + 20), shade, Alpha(c)};
    });
}

std::vector<uint8_t> BackKey(uint32_t w, uint32_t h) {
    std::vector<uint8_t> out = RoundKey(w, h);
    // A white arrow pointing left across the middle.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const float fx = float(x) + 0.5f - float(w) / 2, fy = std::fabs(float(y) + 0.5f - float(h) / 2);
            const bool shaft = fx > -6 && fx < 16 && fy < 4;
            const bool head = fx >= -18 && fx <= -6 && fy < (fx + 18) * 0.9f;
            if (shaft || head) {
                uint8_t* p = &out[(size_t(y) * w + x) * 4];
                p[0] = p[1] = p[2] = 255;
            }
        }
    return out;
}

std::vector<uint8_t> BlankCard(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float W, float H) -> Px {
        const float c = RoundedCoverage(x, y, W, H, 1, 14);
        const bool border = RoundedCoverage(x, y, W, H, 10, 8) < 0.5f && RoundedCoverage(x, y, W, H, 6, 10) > 0.5f;
        return border ? Px{150, 110, 50, Alpha(c)} : Px{250, 244, 226, Alpha(c)};
    });
}

std::vector<uint8_t> CloseCross(uint32_t w, uint32_t h) {
    return PaintPixels(w, h, [](float x, float y, float W, float H) -> Px {
        const float d = std::hypot(x - W / 2, y - H / 2);
        const float disc = std::clamp(W / 2 - 2 - d, 0.0f, 1.0f);
        const float u = x - W / 2, v = y - H / 2;
        const bool cross = d < W / 2 - 10 && (std::fabs(u - v) < 4 || std::fabs(u + v) < 4);
        return cross ? Px{255, 255, 255, 255} : Px{180, 30, 30, Alpha(disc)};
    });
}

// A framed emblem: a diamond for the first deck, a circle for every other, in the deck's colour.
std::vector<uint8_t> CardEmblem(uint32_t w, uint32_t h, size_t face) {
    const Px colour = face == 0 ? Px{230, 140, 30, 255} : Px{40, 110, 200, 255};
    return PaintPixels(w, h, [&](float x, float y, float W, float H) -> Px {
        const float u = std::fabs(x - W / 2) / (W / 2 - 12), v = std::fabs(y - H / 2) / (H / 2 - 12);
        const bool inside = face == 0 ? u + v < 1 : u * u + v * v < 1;
        const bool frame = x < 4 || y < 4 || x > W - 4 || y > H - 4;
        if (frame) return {120, 90, 40, 255};
        return inside ? colour : Px{0, 0, 0, 0};
    });
}

bool WriteKeypadPicture(const Output& out, const std::string& name, uint32_t w, uint32_t h,
                        const std::vector<uint8_t>& rgba) {
    return FontFiles::WritePngRgbaInFolder(out.PathOf(name), w, h, rgba);
}

bool WriteKeypadCardPictures(const Output& out) {
    const std::string bundle = std::string(kBundleFolder) + "/";
    if (!WriteKeypadPicture(out, bundle + "pinpad_bg.png", 409, 526, PadBackground(409, 526)) ||
        !WriteKeypadPicture(out, bundle + "pinpad_button.png", 69, 69, RoundKey(69, 69)) ||
        !WriteKeypadPicture(out, bundle + "pinpad_button_back.png", 69, 69, BackKey(69, 69)))
        return false;
    const std::string cards = std::string(kKeypadCardRules) + "/textures/cards/";
    if (!WriteKeypadPicture(out, cards + "deck_card_blank.png", 456, 300, BlankCard(456, 300)) ||
        !WriteKeypadPicture(out, cards + "close.png", 48, 48, CloseCross(48, 48)))
        return false;
    const Rules::RulesPackDescription pack = Rules::defaultRulesPack();
    for (size_t k = 0; k < pack.cardFaces.size(); ++k)
        if (!WriteKeypadPicture(out, cards + pack.cardFaces[k].image, 141, 226, CardEmblem(141, 226, k))) return false;
    return true;
}

}  // namespace

QV_CONTENT_WRITER("keypadcardpictures", WriteKeypadCardPictures);

}  // namespace Quorvane::Content::UIBundle
