// The default UI pack's pictures: a nine-part panel and a three-part bar with one-pixel stretch bands, a tile
// of four quarters, the two faces of a button, the slider's thumb and tracks, the scroll indicator's arrows and the
// sheen's streak.

#include "content/uibundle/UIBundleImages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/ContentWriter.h"
#include "content/SeatColours.h"
#include "content/fontfiles/FontFileWriters.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "runtime/trace/Log.h"
#include "text/OutlineFont.h"
#include "text/Text.h"

namespace Quorvane::Content::UIBundle {

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

template <class F>
std::vector<uint8_t> Draw(uint32_t width, uint32_t height, F pixel) {
    std::vector<uint8_t> out(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const Rgba p = pixel(x, y);
            uint8_t* to = &out[(size_t(y) * width + x) * 4];
            to[0] = p.r, to[1] = p.g, to[2] = p.b, to[3] = p.a;
        }
    return out;
}

// 24 x 24, caps 8 and 8: a dark frame two pixels wide, white corner marks, a warm fill. The stretch band
// (column 8, row 8) is plain fill inside the frame.
std::vector<uint8_t> PanelNine(uint32_t w, uint32_t h) {
    return Draw(w, h, [w, h](uint32_t x, uint32_t y) -> Rgba {
        if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) return {40, 40, 70, 255};
        const bool cornerX = x < 6 || x >= w - 6, cornerY = y < 6 || y >= h - 6;
        if (cornerX && cornerY) return {250, 250, 250, 255};
        return {210, 170, 90, 255};
    });
}

// 30 x 20, left cap 10: a blue left end, the green stretch band (column 10) and a red right end. The columns
// on either side of the band are green too, so that a linearly filtered stretch, which may reach half a texel
// past its column, stays green.
std::vector<uint8_t> BarThree(uint32_t w, uint32_t h) {
    return Draw(w, h, [](uint32_t x, uint32_t y) -> Rgba {
        if (y < 2 || y >= 18) return {20, 20, 20, 255};
        if (x < 9) return {40, 80, 220, 255};
        if (x <= 11) return {60, 200, 90, 255};
        return {220, uint8_t(40 + (x - 12) * 8), 40, 255};
    });
}

// 50 x 50 in four 25 x 25 quarters.
std::vector<uint8_t> TileQuarters(uint32_t w, uint32_t h) {
    return Draw(w, h, [w, h](uint32_t x, uint32_t y) -> Rgba {
        const bool right = x >= w / 2, bottom = y >= h / 2;
        if (!right && !bottom) return {230, 60, 60, 255};
        if (right && !bottom) return {60, 200, 60, 255};
        if (!right) return {60, 90, 230, 255};
        return {240, 220, 60, 255};
    });
}

Rgba ButtonFace(uint32_t x, uint32_t y, uint32_t w, uint32_t h, Rgba fill) {
    if (x < 3 || y < 3 || x >= w - 3 || y >= h - 3) return {20, 20, 30, 255};
    if (y < h / 2) return {uint8_t(fill.r / 2 + 120), uint8_t(fill.g / 2 + 120), uint8_t(fill.b / 2 + 120), 255};
    return fill;
}

std::vector<uint8_t> ButtonNormal(uint32_t w, uint32_t h) {
    return Draw(w, h, [w, h](uint32_t x, uint32_t y) { return ButtonFace(x, y, w, h, {40, 110, 200, 255}); });
}

std::vector<uint8_t> ButtonPressed(uint32_t w, uint32_t h) {
    return Draw(w, h, [w, h](uint32_t x, uint32_t y) { return ButtonFace(x, y, w, h, {230, 130, 30, 255}); });
}

std::vector<uint8_t> SliderThumb(uint32_t w, uint32_t h) {
    return Draw(w, h, [w, h](uint32_t x, uint32_t y) -> Rgba {
        if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) return {30, 30, 30, 255};
        return {245, 245, 245, 255};
    });
}

std::vector<uint8_t> SliderMinimum(uint32_t w, uint32_t h) {
    return Draw(w, h, [](uint32_t, uint32_t) -> Rgba { return {120, 120, 130, 255}; });
}

std::vector<uint8_t> SliderMaximum(uint32_t w, uint32_t h) {
    return Draw(w, h, [](uint32_t, uint32_t) -> Rgba { return {70, 200, 110, 255}; });
}

// The scroll indicator's arrows, 40 x 20: a light triangle on a transparent ground, its point up (top arrow)
// or down (bottom arrow), with a dark one-pixel rim.
Rgba Arrow(uint32_t x, uint32_t y, uint32_t w, uint32_t h, bool up) {
    const float row = up ? float(y) : float(h - 1 - y);  // 0 at the point
    const float half = (row + 1.0f) * float(w) / float(2 * h);
    const float dx = float(x) + 0.5f - float(w) / 2.0f;
    if (dx < -half || dx > half) return {0, 0, 0, 0};
    if (dx < -half + 1.5f || dx > half - 1.5f || row >= float(h) - 1.5f) return {40, 30, 10, 255};
    return {250, 225, 120, 255};
}

std::vector<uint8_t> ScrollArrowTop(uint32_t w, uint32_t h) {
    return Draw(w, h, [w, h](uint32_t x, uint32_t y) { return Arrow(x, y, w, h, true); });
}

std::vector<uint8_t> ScrollArrowBottom(uint32_t w, uint32_t h) {
    return Draw(w, h, [w, h](uint32_t x, uint32_t y) { return Arrow(x, y, w, h, false); });
}

// The sheen's streak of light, 40 x 100: white, most opaque along a slanted centre line and fading to nothing
// within a third of the width on either side.
std::vector<uint8_t> LogoSheen(uint32_t w, uint32_t h) {
    return Draw(w, h, [w, h](uint32_t x, uint32_t y) -> Rgba {
        const float centre = float(w) * (0.7f - 0.4f * float(y) / float(h));
        const float d = std::fabs(float(x) + 0.5f - centre) / (float(w) / 3.0f);
        const float a = d >= 1.0f ? 0.0f : (1.0f - d) * (1.0f - d);
        return {255, 255, 240, uint8_t(a * 200.0f + 0.5f)};
    });
}

// The player colours' pictures: a speech bubble (a rounded box with a tail, 64 x 48) and a table-top plate (a
// rounded box, 96 x 64) in blue, yellow, purple, red and the eliminated player's grey.
struct PlayerShade {
    uint8_t r, g, b;
};
constexpr PlayerShade Seat(int seat) {
    return {kSeatColours[seat][0], kSeatColours[seat][1], kSeatColours[seat][2]};
}
constexpr PlayerShade kPlayerShades[5] = {Seat(0), Seat(1), Seat(2), Seat(3), Seat(kNoSeat)};

Rgba RoundedBox(uint32_t x, uint32_t y, uint32_t w, uint32_t h, float radius, PlayerShade c) {
    const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
    const float cx = std::fmin(std::fmax(fx, radius), float(w) - radius);
    const float cy = std::fmin(std::fmax(fy, radius), float(h) - radius);
    const float d = std::hypot(fx - cx, fy - cy);
    if (d > radius) return {0, 0, 0, 0};
    if (d > radius - 2.0f) return {20, 20, 30, 255};  // a dark rim
    return {c.r, c.g, c.b, 255};
}

template <int Shade>
std::vector<uint8_t> Bubble(uint32_t w, uint32_t h) {
    return Draw(w, h, [w, h](uint32_t x, uint32_t y) -> Rgba {
        const uint32_t body = h - 10;  // the tail below the box, at a quarter of the width
        if (y < body) return RoundedBox(x, y, w, body, 10.0f, kPlayerShades[Shade]);
        const float tail = float(body + 10 - y) * 0.8f;
        const float fx = float(x) - float(w) / 4.0f;
        return fx >= 0 && fx < tail ? Rgba{kPlayerShades[Shade].r, kPlayerShades[Shade].g, kPlayerShades[Shade].b, 255}
                                    : Rgba{0, 0, 0, 0};
    });
}

template <int Shade>
std::vector<uint8_t> Tabletop(uint32_t w, uint32_t h) {
    return Draw(w, h, [w, h](uint32_t x, uint32_t y) { return RoundedBox(x, y, w, h, 14.0f, kPlayerShades[Shade]); });
}

// Every token in every colour: a 4 x 4 grid of discs, one row a colour.
// The "everyone" token of the chat: a disc in four quarters, one in each player's colour, as large as a player's
// small token so that it fits the same slot.
std::vector<uint8_t> TokenAllColors(uint32_t w, uint32_t h) {
    return Draw(w, h, [w, h](uint32_t x, uint32_t y) -> Rgba {
        const float dx = float(x) + 0.5f - float(w) / 2, dy = float(y) + 0.5f - float(h) / 2;
        if (std::hypot(dx, dy) > float(std::min(w, h)) / 2 - 1) return {0, 0, 0, 0};
        // Blue top left, yellow top right, purple bottom right, red bottom left: the players' order around it.
        const uint32_t quarter = dy < 0 ? (dx < 0 ? 0 : 1) : (dx < 0 ? 3 : 2);
        const PlayerShade c = kPlayerShades[quarter];
        return {c.r, c.g, c.b, 255};
    });
}

// The small logo, one per localisation: a gold plate with a band whose shade tells the localisations apart.
std::vector<uint8_t> Logo(uint32_t w, uint32_t h, uint8_t band) {
    return Draw(w, h, [w, h, band](uint32_t x, uint32_t y) -> Rgba {
        Rgba c = RoundedBox(x, y, w, h, 12.0f, {230, 190, 60});
        if (c.a && y > h / 3 && y < 2 * h / 3 && x > 8 && x < w - 8) c = {band, 40, uint8_t(255 - band), 255};
        return c;
    });
}

bool WriteBundle(const Output& out) {
    if (!WritePictures(out, Pictures())) return false;
    // The logo's lettering, in the pack's own bold face (the fonts writer runs first).
    std::ifstream in(out.PathOf("Fonts/QuorvaneSans-Bold.ttf"), std::ios::binary);
    const std::vector<uint8_t> face((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto logo = [&face](uint8_t band, std::vector<uint8_t>& rgba) {
        rgba = Logo(128, 48, band);
        if (Letter(rgba, 128, 48, face, "QUORVANE", 13)) return true;
        Qel::Log::Error("content: the logo cannot be lettered: no Fonts/QuorvaneSans-Bold.ttf");
        return false;
    };
    std::vector<uint8_t> rgba;
    std::error_code error;
    // The small logo per localisation ("<code>.lproj/"), and once outside them for a language without one.
    static const char* const kLocalisations[] = {"enus", "enuk", "frfr", "dede", "eses",
                                                 "itit", "jajp", "kokr", "zhcn"};
    uint8_t band = 20;
    for (const char* code : kLocalisations) {
        const std::string folder = std::string(kBundleFolder) + "/" + code + ".lproj";
        std::filesystem::create_directories(out.PathOf(folder), error);
        const std::string path = out.PathOf(folder + "/quorvane_logo_small.png");
        if (error || !logo(band, rgba) || !FontFiles::WritePngRgba(path, 128, 48, rgba)) {
            std::fprintf(stderr, "content: cannot write %s\n", path.c_str());
            return false;
        }
        band = uint8_t(band + 26);
    }
    return logo(0, rgba) &&
           FontFiles::WritePngRgba(out.PathOf(std::string(kBundleFolder) + "/quorvane_logo_small.png"), 128, 48, rgba);
}

}  // namespace

bool Letter(std::vector<uint8_t>& rgba, uint32_t w, uint32_t h, const std::vector<uint8_t>& face, const char* text,
            float size, Ink ink) {
    using namespace Qel::Text;
    Init();
    Qel::Allocator::ICoreAllocator* allocator = Qel::Allocator::ICoreAllocator::GetDefaultAllocator();
    OutlineFont* font = new (allocator->Alloc(sizeof(OutlineFont), nullptr, 0)) OutlineFont(allocator);
    font->AddRef();
    if (!font->Open(face.data(), uint32_t(face.size()), 0) || !font->SetTransform(size)) {
        font->Release();
        return false;
    }
    font->SetSmoothing(1);
    const uint32_t n = uint32_t(std::strlen(text));
    std::vector<GlyphId> glyphs(n);
    font->GetGlyphIds(text, n, glyphs.data(), true);
    // Centred across by the advances and down by the tallest letter above the baseline.
    float width = 0, above = 0;
    for (GlyphId g : glyphs) {
        GlyphMetrics m;
        if (!font->GetGlyphMetrics(g, m)) continue;
        width += m.mHAdvanceX;
        above = std::max(above, m.mHBearingY);
    }
    float penX = (float(w) - width) / 2;
    const float baseline = (ink.middle < 0 ? float(h) / 2 : ink.middle) + above / 2;
    for (GlyphId g : glyphs) {
        const Font::GlyphBitmap* b = nullptr;
        if (!font->RenderGlyphBitmap(&b, g)) continue;
        const int left = int(std::lround(penX + b->mGlyphMetrics.mHBearingX));
        const int top = int(std::lround(baseline - b->mGlyphMetrics.mHBearingY));
        for (uint32_t y = 0; b->mpData && b->mBitmapFormat == kBFGrayscale && y < b->mSizeY; ++y)
            for (uint32_t x = 0; x < b->mSizeX; ++x) {
                const int px = left + int(x), py = top + int(y);
                if (px < 0 || py < 0 || px >= int(w) || py >= int(h)) continue;
                const float a = float(b->mpData[y * b->mnStride + x]) / 255.0f;
                uint8_t* to = &rgba[(size_t(py) * w + size_t(px)) * 4];
                for (int i = 0; i < 3; ++i)
                    to[i] = uint8_t(std::lround(float(ink.rgb[i]) * a + float(to[i]) * (1 - a)));
                to[3] = uint8_t(std::max(float(to[3]), 255.0f * a));
            }
        penX += b->mGlyphMetrics.mHAdvanceX;
        font->DoneGlyphBitmap(b);
    }
    font->Release();
    return true;
}

const std::vector<Picture>& Pictures() {
    static const std::vector<Picture> pictures = {
        {"LogoSheen_000.png", 40, 100, LogoSheen},      {"ScrollArrowBottom.png", 40, 20, ScrollArrowBottom},
        {"ScrollArrowTop.png", 40, 20, ScrollArrowTop}, {"bar_three.png", 30, 20, BarThree},
        {"bubble_blank.png", 64, 48, Bubble<4>},        {"bubble_blue.png", 64, 48, Bubble<0>},
        {"bubble_purple.png", 64, 48, Bubble<2>},       {"bubble_red.png", 64, 48, Bubble<3>},
        {"bubble_yellow.png", 64, 48, Bubble<1>},       {"button_normal.png", 120, 40, ButtonNormal},
        {"button_pressed.png", 120, 40, ButtonPressed}, {"panel_nine.png", 24, 24, PanelNine},
        {"slider_maximum.png", 8, 6, SliderMaximum},    {"slider_minimum.png", 8, 6, SliderMinimum},
        {"slider_thumb.png", 24, 24, SliderThumb},      {"tabletop_blank.png", 96, 64, Tabletop<4>},
        {"tabletop_blue.png", 96, 64, Tabletop<0>},     {"tabletop_purple.png", 96, 64, Tabletop<2>},
        {"tabletop_red.png", 96, 64, Tabletop<3>},      {"tabletop_yellow.png", 96, 64, Tabletop<1>},
        {"tile_quarters.png", 50, 50, TileQuarters},    {"token_allcolors.png", 48, 48, TokenAllColors},
    };
    return pictures;
}

QV_CONTENT_WRITER("uibundle", WriteBundle);

bool WritePictures(const Output& out, std::span<const Picture> pictures) {
    std::error_code error;
    std::filesystem::create_directories(out.PathOf(kBundleFolder), error);
    if (error) {
        Qel::Log::Error("content: cannot make %s: %s", kBundleFolder, error.message().c_str());
        return false;
    }
    for (const Picture& p : pictures) {
        const std::string path = out.PathOf(std::string(kBundleFolder) + "/" + p.name);
        if (!FontFiles::WritePngRgba(path, p.width, p.height, p.draw(p.width, p.height))) {
            Qel::Log::Error("content: cannot write %s", path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace Quorvane::Content::UIBundle
