// The content tool's writer of the 3D board: the rule set's board models ("boardelements" with the painted board,
// the per-square marker, highlight and mortgage quads and the named cameras; "boardelements_nolocal" with the
// board lights and the mortgage stamp), the board's textures (the board picture for every locale, owner markers,
// shadows, the dice pictures, highlights, the stamp; the deeds are the card writer's), and for every environment
// its level model with a light-mapped table, its light map and its two environment maps.
//
// The board picture paints each square, placed by the same square formulas the board uses, with a dark line
// between squares: a side square is a band of its own flat colour from its inner end to past its middle (where
// the board's checks sample it) with a paper panel at its outer end for its name and price, lettered per locale
// with FreeType from the pack's fonts and turned to face the outside of its side; a corner is its colour, its
// name read along the diagonal on either side of its middle. The board draws unlit, so a square shows its
// painted colour.

#include "content/models/BoardContent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "content/ContentWriter.h"
#include "content/SeatColours.h"
#include "content/fontfiles/FontFileWriters.h"
#include "content/models/BoardLayout.h"
#include "content/models/BoardLettering.h"
#include "content/models/BoardPieces.h"
#include "content/models/CameraFlights.h"
#include "content/models/ModelWriter.h"
#include "content/models/Shapes.h"
#include "content/pvr/PvrWriter.h"
#include "content/rules/RulesPackContent.h"
#include "content/rules/RulesPackWriter.h"
#include "content/strings/StringPackWriter.h"
#include "services/util/Utils.h"

namespace Quorvane::Content::Models {

namespace {

constexpr const char* kSet = "Quorvane/content_full_zerirad/classic";
constexpr const char* kRules = "Quorvane/content_full_zerirad/classic/rules";
constexpr const char* kCommon = "Quorvane";
constexpr const char* kLocales[] = {"enUS", "enUK", "frFR", "deDE", "esES", "itIT", "jaJP", "koKR", "zhCN"};

using Rgba = std::vector<uint8_t>;

Rgba Fill(uint32_t w, uint32_t h, Rgb c, uint8_t a = 255) {
    Rgba p(size_t(w) * h * 4);
    for (size_t i = 0; i < p.size(); i += 4) p[i] = c[0], p[i + 1] = c[1], p[i + 2] = c[2], p[i + 3] = a;
    return p;
}

void Put(Rgba& p, uint32_t w, int x, int y, Rgb c, uint8_t a = 255) {
    uint8_t* q = &p[(size_t(y) * w + size_t(x)) * 4];
    q[0] = c[0], q[1] = c[1], q[2] = c[2], q[3] = a;
}

// A soft round spot: the colour with alpha falling from the middle to the edge.
Rgba Spot(uint32_t size, Rgb c, float strength) {
    Rgba p = Fill(size, size, c, 0);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Alpha saturates: a strong spot is opaque in the middle (a byte of more than 255 would wrap round
            // and leave a pale hole where the spot is meant to be solid).
            const float a = r >= 1 ? 0 : std::fmin(1.0f, strength * (1 - r * r));
            Put(p, size, static_cast<int>(x), static_cast<int>(y), c, static_cast<uint8_t>(std::lround(a * 255)));
        }
    return p;
}

// An owner marker (opaque: its material does not blend): a plate of the owner's colour round a white middle,
// framed in dark ink. The white and the frame stand out on every square, even one painted near the owner's
// colour, and the broad coloured band tells the owner from the overview.
Rgba MarkerPicture(uint32_t size, Rgb c) {
    Rgba p = Fill(size, size, c);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
            if (std::fmax(std::fabs(dx), std::fabs(dy)) > 0.86f)
                Put(p, size, static_cast<int>(x), static_cast<int>(y), {30, 28, 34});
            else if (dx * dx + dy * dy < 0.3f * 0.3f)
                Put(p, size, static_cast<int>(x), static_cast<int>(y), {255, 255, 255});
        }
    return p;
}

// The complete-group overlay: a gold band round the marker's edge, clear in the middle and narrow enough to leave
// the plate between the white middle and the band in the owner's colour (a wide gold band reads as the yellow
// seat's plate from across the board).
Rgba GroupRing(uint32_t size, Rgb c) {
    Rgba p = Fill(size, size, c, 0);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r > 0.74f && r < 0.98f) Put(p, size, static_cast<int>(x), static_cast<int>(y), c, 230);
        }
    return p;
}

// A lit square's highlight: a bright frame round a faint warm tint, so that the square reads as picked out and
// its own colours still show (an even pale wash over the whole square looked faded, as if dimmed).
Rgba LitFrame(uint32_t size, Rgb frame, Rgb tint) {
    Rgba p = Fill(size, size, tint, 40);
    const int band = static_cast<int>(size) / 10;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const int edge = std::min({static_cast<int>(x), static_cast<int>(y), static_cast<int>(size - 1 - x),
                                       static_cast<int>(size - 1 - y)});
            if (edge < band) Put(p, size, static_cast<int>(x), static_cast<int>(y), frame, edge < band - 1 ? 240 : 150);
        }
    return p;
}

// The board picture: 1024 x 1024 over board x and z from -25 to 25; u runs along +x, v along -z. At the overview
// camera a board unit covers about 15 window pixels, so 20 texels a unit keep the squares' lettering sharp.
constexpr uint32_t kBoardPixels = 1024;
constexpr float kBoardExtent = 25.0f;
constexpr float kPixelsPerUnit = static_cast<float>(kBoardPixels) / (2 * kBoardExtent);

constexpr Rgb kPanel = {248, 244, 228};
constexpr Rgb kDarkInk = {34, 30, 28};
constexpr Rgb kLightInk = {252, 250, 242};
// A side square: its outer part, the panel, holds the name and the price; the rest, over the square's middle
// (where the board's checks sample it) and its inner end, is the band of the square's colour.
constexpr float kPanelDepth = 2.7f;
constexpr float kNameDepth = 1.85f;  // the name's box at the panel's top, the price below it

// Dark letters on a light colour, light ones on a dark colour.
Rgb InkOn(Rgb c) {
    return 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2] > 120 ? kDarkInk : kLightInk;
}

struct BoardFaces {
    LetterFace names;    // condensed bold: the Latin names, prices and rent lines
    LetterFace regular;  // the cards' running text
    LetterFace symbols;  // the marks of the card, tax and works squares
    LetterFace cjk;      // texts the Latin faces lack
    LetterFace& For(const std::u16string& text, LetterFace& latin) { return latin.Covers(text) ? latin : cjk; }
};

// What a square shows: its name and price, from the rules pack's own string table and board.
struct SquareText {
    std::u16string name, price, mark;
};

// The reading frame of a board direction: text whose down runs along the board vector (dx, dz) and whose top
// lies towards the board's middle, seen by a player outside the board, from the board point (x, z) at the top
// left. The picture's v runs along -z, so a board vector (vx, vz) is the picture step (vx, -vz).
LetterFrame FrameAt(float x, float z, float dx, float dz) {
    const float rx = dz, rz = -dx;  // the reader's right hand
    return {(x + kBoardExtent) * kPixelsPerUnit, (kBoardExtent - z) * kPixelsPerUnit, rx, -rz, dx, -dz};
}

// The outward direction of a side (0 the near side, then clockwise as the squares run) and along it.
void SideAxes(int side, float& downX, float& downZ) {
    static constexpr float kDown[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    downX = kDown[side][0], downZ = kDown[side][1];
}

// How much of a side square the next corner covers along the side: the last square of a side reaches under it,
// and the corner is painted over it.
float HiddenUnderCorner(int s) {
    const SquareRect r = SquareRectOf(s), next = SquareRectOf((s / 10 + 1) % 4 * 10);
    float dx, dz;
    SideAxes(s / 10, dx, dz);
    const bool acrossX = dz != 0;
    const float lo = acrossX ? r.cx - r.width / 2 : r.cz - r.depth / 2,
                hi = acrossX ? r.cx + r.width / 2 : r.cz + r.depth / 2;
    const float nlo = acrossX ? next.cx - next.width / 2 : next.cz - next.depth / 2;
    const float nhi = acrossX ? next.cx + next.width / 2 : next.cz + next.depth / 2;
    return std::max(0.0f, std::min(hi, nhi) - std::max(lo, nlo));
}

constexpr float kSideHalf = 4.0929f / 2;  // half a side square's width along its side
constexpr float kNameInset = 0.22f;       // the name's box in from the square's visible sides

void LetterSideSquare(Rgba& p, int s, const SquareText& t, BoardFaces& faces) {
    const SquareRect r = SquareRectOf(s);
    float dx, dz;
    SideAxes(s / 10, dx, dz);
    const float rx = dz, rz = -dx;
    const float depth = 6.667f, half = kSideHalf;
    // The lettering keeps to what shows, the next corner lying on the reader's left.
    const float hidden = HiddenUnderCorner(s);
    const float along = 2 * half - hidden;
    LetterPicture picture{p, kBoardPixels, kBoardPixels};
    // The panel's top left: the square's left edge as its reader sees it, the panel's depth in from the outside.
    const float ox = r.cx - rx * (half - hidden) + dx * (depth / 2 - kPanelDepth);
    const float oz = r.cz - rz * (half - hidden) + dz * (depth / 2 - kPanelDepth);
    const float inset = kNameInset;
    const TextBox nameBox = SideSquareNameBox(s, !t.price.empty());
    const LetterFrame name = FrameAt(ox + rx * inset, oz + rz * inset, dx, dz);
    SetText(picture, name, faces.For(t.name, faces.names), t.name, nameBox, kDarkInk);
    if (!t.price.empty()) {
        const LetterFrame price = FrameAt(ox + dx * kNameDepth + rx * inset, oz + dz * kNameDepth + rz * inset, dx, dz);
        SetText(
            picture, price, faces.For(t.price, faces.names), t.price,
            {(along - 2 * inset) * kPixelsPerUnit, (kPanelDepth - kNameDepth - 0.1f) * kPixelsPerUnit, 15, 9, 1, 1.0f},
            kDarkInk);
    }
    if (!t.mark.empty()) {
        // The mark sits in the band between the square's middle (kept clear) and its inner end.
        const float top = depth - 0.25f, bottom = depth / 2 + 0.95f;  // in from the outer edge
        const float bx = ox + dx * (kPanelDepth - top), bz = oz + dz * (kPanelDepth - top);
        SetText(picture, FrameAt(bx, bz, dx, dz), faces.symbols, t.mark,
                {along * kPixelsPerUnit, (top - bottom) * kPixelsPerUnit, 40, 20, 1}, InkOn(SquareColour(s)));
    }
}

// A corner: its name read along the diagonal from the corner's outside, its first line between the middle and
// the board's inside, its second between the middle and the corner; what the start pays in the corner's tip.
void LetterCorner(Rgba& p, int s, const SquareText& t, BoardFaces& faces) {
    const SquareRect r = SquareRectOf(s);
    const float dx = (r.cx > 0 ? 1.0f : -1.0f) / std::sqrt(2.0f), dz = (r.cz > 0 ? 1.0f : -1.0f) / std::sqrt(2.0f);
    const float rx = dz, rz = -dx;
    const float halfDiagonal = 6.667f / std::sqrt(2.0f);
    LetterPicture picture{p, kBoardPixels, kBoardPixels};
    const Rgb ink = InkOn(SquareColour(s));
    // A box from..to along the diagonal (negative: towards the board's middle), as wide as the square is at its
    // end farther from the middle.
    struct Box {
        LetterFrame frame;
        float width, height;
    };
    auto box = [&](float from, float to) {
        const float width = 2 * (halfDiagonal - std::max(std::fabs(from), std::fabs(to))) - 0.3f;
        const float x = r.cx + dx * from - rx * width / 2, z = r.cz + dz * from - rz * width / 2;
        return Box{FrameAt(x, z, dx, dz), width * kPixelsPerUnit, (to - from) * kPixelsPerUnit};
    };
    const Box inner = box(-2.4f, -0.75f), outer = box(0.75f, 2.4f), tip = box(2.45f, 3.55f);
    LetterFace& face = faces.For(t.name, faces.names);
    // The largest size at which the name takes at most two lines that fit their boxes.
    float size = 30;
    std::vector<std::u16string> lines;
    for (bool freely : {false, true}) {
        bool fits = false;
        for (size = 30; size > 10 && !fits; size -= 0.5f) {
            // A corner's two wide boxes take its names whole: it breaks them at their spaces only.
            lines = WrapText(face, t.name, size, inner.width, freely, false);
            fits = lines.size() <= 2 && size * 1.05f <= inner.height;
            for (const std::u16string& l : lines) fits = fits && face.Width(l, size) <= inner.width;
        }
        size += 0.5f;
        if (fits) break;
    }
    for (size_t i = 0; i < lines.size() && i < 2; ++i) {
        const Box& b = i == 0 ? inner : outer;
        SetText(picture, b.frame, face, lines[i], {b.width, b.height, size, size, 1}, ink);
    }
    if (!t.price.empty())
        SetText(picture, tip.frame, faces.For(t.price, faces.names), t.price, {tip.width, tip.height, 18, 10, 1}, ink);
}

// The board's middle carries the game's name on a band along the diagonal that rises to the right as the near side's
// players see it, inside the squares' ring.
void LetterMiddle(Rgba& p, BoardFaces& faces) {
    constexpr float kInside = kBoardExtent - 6.667f - 1.5f;  // the band stays this far from the middle, along x and z
    constexpr float kBand = 6.5f;                            // the band's width across its length, in board units
    constexpr Rgb kBandColour = {196, 38, 46};
    const float s = 1 / std::sqrt(2.0f);
    const float dx = s, dz = s;     // across the band: the reader's down
    const float rx = dz, rz = -dx;  // along it: the reader's right, as FrameAt takes it
    for (uint32_t y = 0; y < kBoardPixels; ++y)
        for (uint32_t x = 0; x < kBoardPixels; ++x) {
            const float bx = (static_cast<float>(x) + 0.5f) / kPixelsPerUnit - kBoardExtent;
            const float bz = kBoardExtent - (static_cast<float>(y) + 0.5f) / kPixelsPerUnit;
            if (std::fabs(bx) > kInside || std::fabs(bz) > kInside) continue;
            const float across = std::fabs(bx * dx + bz * dz);
            if (across < kBand / 2 - 0.15f)
                Put(p, kBoardPixels, static_cast<int>(x), static_cast<int>(y), kBandColour);
            else if (across < kBand / 2)
                Put(p, kBoardPixels, static_cast<int>(x), static_cast<int>(y), kSquareLine);
        }
    const float length = 2 * kInside * std::sqrt(2.0f) * 0.62f, height = kBand * 0.8f;
    const float x = -rx * length / 2 - dx * height / 2, z = -rz * length / 2 - dz * height / 2;
    LetterPicture picture{p, kBoardPixels, kBoardPixels};
    const std::u16string name = u"QUORVANE";
    SetText(picture, FrameAt(x, z, dx, dz), faces.names, name,
            {length * kPixelsPerUnit, height * kPixelsPerUnit, 120, 40, 1}, kLightInk);
}

Rgba BoardPicture(const std::vector<SquareText>& texts, BoardFaces& faces) {
    Rgba p = Fill(kBoardPixels, kBoardPixels, kBoardMiddle);
    const float scale = kPixelsPerUnit;
    for (int s = 0; s < kBoardSquares; ++s) {
        const SquareRect r = SquareRectOf(s);
        const int x0 = static_cast<int>(std::lround((r.cx - r.width / 2 + kBoardExtent) * scale));
        const int x1 = static_cast<int>(std::lround((r.cx + r.width / 2 + kBoardExtent) * scale));
        const int y0 = static_cast<int>(std::lround((kBoardExtent - (r.cz + r.depth / 2)) * scale));
        const int y1 = static_cast<int>(std::lround((kBoardExtent - (r.cz - r.depth / 2)) * scale));
        const bool corner = s % 10 == 0;
        float dx = 0, dz = 0;
        if (!corner) SideAxes(s / 10, dx, dz);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const bool edge = x < x0 + 2 || x >= x1 - 2 || y < y0 + 2 || y >= y1 - 2;
                // How far in from the square's outer edge the pixel's centre lies, in board units.
                const float bx = (static_cast<float>(x) + 0.5f) / scale - kBoardExtent;
                const float bz = kBoardExtent - (static_cast<float>(y) + 0.5f) / scale;
                const float in = 3.3335f - ((bx - r.cx) * dx + (bz - r.cz) * dz);
                const bool panel = !corner && in < kPanelDepth;
                const bool rule = !corner && std::fabs(in - kPanelDepth) < 0.06f;
                Put(p, kBoardPixels, x, y, edge || rule ? kSquareLine : panel ? kPanel : SquareColour(s));
            }
    }
    for (int s = 0; s < kBoardSquares; ++s) {
        if (s % 10 == 0)
            LetterCorner(p, s, texts[size_t(s)], faces);
        else
            LetterSideSquare(p, s, texts[size_t(s)], faces);
    }
    LetterMiddle(p, faces);
    return p;
}

// A die face picture: three by two cells of 128 pixels, faces 1 to 3 on the top row; pips on the face colour.
Rgba DiceAtlas(Rgb face, Rgb pip) {
    constexpr uint32_t cell = 128, w = cell * 3, h = cell * 2;
    Rgba p = Fill(w, h, face);
    // Pip places on a 3 x 3 grid, per face.
    static const std::vector<std::vector<int>> pips = {{4},          {0, 8},          {0, 4, 8},
                                                       {0, 2, 6, 8}, {0, 2, 4, 6, 8}, {0, 2, 3, 5, 6, 8}};
    for (int f = 0; f < 6; ++f) {
        const int ox = (f % 3) * static_cast<int>(cell), oy = (f / 3) * static_cast<int>(cell);
        for (int y = 0; y < static_cast<int>(cell); ++y)
            for (int x = 0; x < static_cast<int>(cell); ++x) {
                bool on = x < 3 || y < 3 || x >= static_cast<int>(cell) - 3 || y >= static_cast<int>(cell) - 3;
                for (int k : pips[f]) {
                    const float px = 28.0f + 36.0f * static_cast<float>(k % 3),
                                py = 28.0f + 36.0f * static_cast<float>(k / 3);
                    const float dx = static_cast<float>(x) - px, dy = static_cast<float>(y) - py;
                    if (dx * dx + dy * dy < 12.0f * 12.0f) on = true;
                }
                if (on) Put(p, w, ox + x, oy + y, pip);
            }
    }
    return p;
}

// The texts of the board in one language, from the rules pack's string table and board.
struct LocaleTexts {
    std::vector<SquareText> squares;
    std::map<uint32_t, std::u16string> strings;
    std::string locale;
};

std::u16string Utf16(const char* text) {
    return text ? Strings::utf16FromUtf8(text) : std::u16string();
}

LocaleTexts TextsOf(const char* locale) {
    const Rules::RulesPackDescription pack = Rules::defaultRulesPack();
    LocaleTexts t;
    t.locale = locale;
    // With the places where a long name may break, which the lettering breaks at rather than print it tiny.
    for (const auto& [id, text] : Rules::defaultRulesStrings(locale, true)) t.strings.emplace(id, Utf16(text.c_str()));
    // Prices as the language writes money, with the pack's sign of the language.
    const std::string money = Rules::moneyFormWithSign(pack, locale);
    const int32_t* k = pack.ruleSet.constants;
    for (int s = 0; s < kBoardSquares; ++s) {
        const Rules::SquareDescription& sq = pack.ruleSet.squares[s];
        SquareText st;
        st.name = t.strings[sq.nameID];
        int32_t amount = sq.cost;
        switch (sq.groupID) {
            case -1:  // the start pays as it is passed
                amount = k[RuleConstGoMoney];
                break;
            case -2:
                st.mark = u"?";
                break;
            case -3:
                st.mark = u"\u2302";  // a house front: the town hall
                break;
            case -4:
                amount = k[RuleConstIncomeTaxBase], st.mark = u"%";
                break;
            case -8:
                amount = k[RuleConstLuxuryTax], st.mark = u"\u25C6";
                break;
            case 10:  // the works: a bolt, a wave
                st.mark = s == 12 ? u"\u26A1" : u"\u2248";
                break;
            default:
                break;
        }
        if (amount > 0) st.price = Utf16(Rules::moneyText(money, amount).c_str());
        t.squares.push_back(std::move(st));
    }
    return t;
}

bool ReadFace(const Output& out, const char* file, LetterFace& face) {
    std::ifstream in(out.PathOf(std::string("Fonts/") + file), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return face.Open(std::move(bytes), file);
}

struct Picture {
    std::string path;
    uint32_t width, height;
    Rgba pixels;
    bool mips = false;
    bool opaque = false;  // written without alpha
};

// Textures are PowerVR files of 8-bit channels: the engine's texture loader makes images from those only. The
// pictures are drawn with v = 0 on their first row, and the engine samples v = 0 from a PowerVR file's last row,
// so the rows go in upside down.
bool WritePictures(const Output& out, const std::vector<Picture>& pictures) {
    for (const Picture& pic : pictures) {
        Pvr::Image image;
        image.width = pic.width;
        image.height = pic.height;
        image.rgba.resize(pic.pixels.size());
        const size_t row = size_t(pic.width) * 4;
        for (uint32_t y = 0; y < pic.height; ++y)
            std::copy_n(&pic.pixels[size_t(y) * row], row, &image.rgba[size_t(pic.height - 1 - y) * row]);
        Pvr::Options options;
        options.mips = pic.mips;
        if (pic.opaque) options.format = Pvr::PixelFormat::RGB888;
        std::vector<uint8_t> bytes;
        std::string error;
        if (!Pvr::WritePvr({image}, options, bytes, error)) {
            std::fprintf(stderr, "content: %s: %s\n", pic.path.c_str(), error.c_str());
            return false;
        }
        if (!out.WriteFile(pic.path + ".pvr", bytes)) return false;
    }
    return true;
}

Texture TextureOf(uint32_t luid, const std::string& path) {
    Texture t;
    t.guid = 0x7000 + luid;
    t.luid = luid;
    t.path = path;
    return t;
}

Material FlatMaterial(uint32_t luid, Rgb c, uint32_t texture = 0, bool blended = false) {
    Material m;
    m.guid = 0x5000 + luid;
    m.luid = luid;
    Pass pass;
    pass.properties.push_back(Property::Color(1, c[0], c[1], c[2]));
    if (texture) pass.properties.push_back(Property::TextureRef(0, texture));
    if (blended) pass.properties.push_back(Property::BlendMode(1));
    m.passes.push_back(pass);
    return m;
}

SceneObject Node(uint32_t id, const std::string& name, uint32_t parent = 0, Vec3 t = {0, 0, 0}) {
    SceneObject o;
    o.guid = 0x1000 + id;
    o.luid = id;
    o.parent = parent ? 0x1000 + parent : 0;  // the loader finds a parent by its guid
    o.t = t;
    o.name = name;
    return o;
}

Camera CameraAt(uint32_t id, const std::string& name, Vec3 eye, Vec3 target, float halfFov) {
    Camera c;
    c.object = Node(id, name, 0, eye);
    c.object.r = CameraRotation(eye, target);
    c.fov = halfFov;
    // The near plane sets how finely a 16-bit depth buffer tells depths apart at the board: with 1 the table's
    // camera, 165 units up, told only 0.4 units there, and the board hid the owner markers standing 0.2 above it
    // wherever the two rounded to one depth. 10 tells 0.04 there and still keeps in sight the cards brought up
    // 16 units before the camera.
    c.nearPlane = 10;
    c.farPlane = 1000;
    c.aspect = 1024.0f / 600.0f;
    return c;
}

Mesh QuadMesh(uint32_t id, const std::string& name, float w, float d, Vec3 at, uint32_t material, uint32_t parent = 0) {
    Mesh m = MeshOf(Quad(w, d), Node(id, name, parent, at));
    m.materials = {material};
    return m;
}

Light BoardLight(uint32_t id, uint32_t parent) {
    Light l;
    l.object = Node(id, "boardlight", parent, {10, 40, 20});
    l.type = 0;
    return l;
}

// An owner marker's edge: within the colour band of the narrowest square (4.09 wide), with a margin.
constexpr float kMarkerSize = 1.8f;
// The first id of the squares' odds window nodes, one a square.
constexpr uint32_t kInsightIds = 300;
// The first id of the highlights of the squares nobody owns (corners, cards, taxes), one a square.
constexpr uint32_t kPlainHighlightIds = 340;

Bytes BoardElements() {
    ModelFile f;
    f.Add(TextureOf(1, "board"));
    f.Add(FlatMaterial(1, {255, 255, 255}, 1));
    f.Add(FlatMaterial(2, {250, 250, 250}, 0, true));  // highlights, shown over a square
    f.Add(FlatMaterial(3, {255, 255, 255}));           // owner markers and the mortgage sign: their pictures
    f.Add(QuadMesh(1, "board", 2 * kBoardExtent, 2 * kBoardExtent, {0, 0, 0}, 1));
    f.Add(Node(2, "lightgroup"));
    f.Add(BoardLight(3, 2));
    f.Add(Node(4, "unlitgroup"));
    uint32_t id = 10;
    // The squares a player can own (streets, stations and utilities), as the pack's rules group them, carry the
    // marker, highlight and mortgage quads; the corners, card and tax squares a highlight alone.
    const Rules::RulesPackDescription pack = Rules::defaultRulesPack();
    for (int s = 0; s < kBoardSquares; ++s) {
        const SquareRect r = SquareRectOf(s);
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, "%02d", s);
        if (pack.ruleSet.squares[s].groupID < 1) {
            // A highlight all the same: a view that lights some squares dims every other, the corners, cards and
            // taxes too, or those stand out as lit among the dimmed. (Numbered apart, so that the meshes keep
            // theirs.)
            f.Add(QuadMesh(kPlainHighlightIds + uint32_t(s), std::string("property_hili") + suffix, r.width, r.depth,
                           {r.cx, 0.12f, r.cz}, 2));
            continue;
        }
        // Markers sit on the square's coloured band, towards the board's middle: moved from the centre along the
        // square's long side (across the board's edge), never along the row, where the next square begins. All
        // three start hidden.
        const float inward = 2.1f;
        const float mx = r.cx - (r.width > r.depth ? (r.cx > 0 ? inward : -inward) : 0);
        const float mz = r.cz - (r.depth > r.width ? (r.cz > 0 ? inward : -inward) : 0);
        // They stand clear of the board: a 16-bit depth buffer seen from the overview cannot tell 0.02 units (nor
        // 0.2 without the cameras' near plane kept off the eye, see CameraAt).
        f.Add(QuadMesh(id++, std::string("propertymarker") + suffix, kMarkerSize, kMarkerSize, {mx, 0.2f, mz}, 3));
        f.Add(QuadMesh(id++, std::string("property_hili") + suffix, r.width, r.depth, {r.cx, 0.12f, r.cz}, 2));
        // The mortgage seal covers the marker's middle and leaves a ring of the owner's plate round it.
        f.Add(QuadMesh(id++, std::string("property_mort") + suffix, 0.8f, 0.8f, {mx, 0.26f, mz}, 3));
        // Where the build screen's odds window for the square stands (its foot on the square's middle): without
        // these every window of a group came at the board's middle, one over the other, mostly out of sight.
        // (Numbered apart, after the cameras, so that the meshes keep theirs.)
        f.Add(Node(kInsightIds + uint32_t(s), std::string("probability_") + suffix, 0, {r.cx, 0.2f, r.cz}));
    }
    // The deeds and the two get-out-of-jail cards, each its own picture (from the localized folder); the board
    // deals them onto the piles, so they start at the bank's spot.
    for (int c = 0; c < Utils::kNumPropertyTexNames; ++c) {
        const char* deed = Utils::getPropertyCardTexName(c);
        if (!deed) continue;
        const uint32_t luid = static_cast<uint32_t>(100 + c);
        f.Add(TextureOf(luid, deed));
        Material m = FlatMaterial(luid, {255, 255, 255}, luid);
        m.guid = 0x5B00 + luid;  // materials are shared by guid: one per card
        f.Add(m);
        char name[32];
        if (c < kBoardSquares)
            std::snprintf(name, sizeof name, "card%02d", c);
        else
            std::snprintf(name, sizeof name, "card_getoutofjail%02d", c - kBoardSquares);
        f.Add(QuadMesh(id++, name, 4.4f, 6.6f, {-40, 0, 50}, luid));
    }
    // Each player's money: three stacks of notes, the shadow under them and the stack of the start, beside the
    // player's cards (player 3's spot turned to each side as the card piles are).
    f.Add(FlatMaterial(5, {110, 165, 100}));
    for (int p = 0; p < 4; ++p) {
        const float bx = -28, bz = 38;
        const float turned[4][2] = {{-bz, bx}, {bz, -bx}, {-bx, -bz}, {bx, bz}};
        const float x = turned[p][0], z = turned[p][1];
        char name[32];
        const float heights[3] = {0.3f, 0.8f, 1.6f};
        const char* stacks[3] = {"moneysm", "moneymed", "moneylg"};
        for (int k = 0; k < 3; ++k) {
            std::snprintf(name, sizeof name, "%s%02d", stacks[k], p);
            Geometry g = Box(3.2f, heights[k], 1.6f);
            Translate(g, 0, heights[k] / 2, 0);
            Mesh m = MeshOf(g, Node(id++, name, 0, {x, 0, z}));
            m.materials = {5};
            f.Add(m);
        }
        std::snprintf(name, sizeof name, "moneystart%02d", p);
        Geometry start = Box(3.2f, 1.0f, 1.6f);
        Translate(start, 0, 0.5f, 0);
        Mesh ms = MeshOf(start, Node(id++, name, 0, {x, 0, z}));
        ms.materials = {5};
        f.Add(ms);
        std::snprintf(name, sizeof name, "moneyshadow%02d", p);
        f.Add(QuadMesh(id++, name, 4.4f, 2.8f, {x, 0.01f, z}, 2));
    }
    f.Add(CameraAt(200, "CameraOverhead", kOverviewEye, kOverviewTarget, 24));
    f.Add(CameraAt(201, "CameraTabletop", kTabletopEye, kTabletopTarget, 22));
    f.Add(CameraAt(202, "CameraTabletopCloser", {0, 125, 0.5f}, kTabletopTarget, 22));
    return f.FileBytes();
}

Bytes BoardElementsUnlocalized() {
    ModelFile f;
    f.Add(FlatMaterial(1, {200, 40, 40}));
    f.Add(FlatMaterial(2, {120, 80, 50}));
    f.Add(Node(1, "lightgroup"));
    f.Add(BoardLight(2, 1));
    // The stamp waits out of sight below the table until a mortgage is stamped.
    Mesh head = MeshOf(Cylinder(0.8f, 0.4f, 16), Node(3, "stamphead", 0, {0, -30, 0}));
    head.materials = {1};
    f.Add(head);
    // The shaft hangs below the head.
    Mesh shaft = MeshOf(Cylinder(0.25f, 1.5f, 12), Node(4, "stampshaft", 3, {0, 0.9f, 0}));
    shaft.materials = {2};
    f.Add(shaft);
    return f.FileBytes();
}

// Far enough that no camera comes near it, well inside every camera's far plane.
constexpr float kSkyRadius = 450.0f;

// The sky's picture, v from the sphere's lowest point (row 0) to its highest: the table's colour below the
// horizon, then a pale band at the horizon rising to the environment's sky colour.
Rgba SkyPicture(const EnvironmentLook& env) {
    constexpr uint32_t kWidth = 4, kHeight = 64;
    Rgba p = Fill(kWidth, kHeight, env.table);
    for (uint32_t y = kHeight / 2; y < kHeight; ++y) {
        const float t = static_cast<float>(y - kHeight / 2) / static_cast<float>(kHeight / 2 - 1);  // 0 to 1
        const float pale = 0.45f * (1 - t) * (1 - t);
        Rgb c;
        for (int k = 0; k < 3; ++k) c[k] = static_cast<uint8_t>(std::lround(env.sky[k] + (255 - env.sky[k]) * pale));
        for (uint32_t x = 0; x < kWidth; ++x) Put(p, kWidth, static_cast<int>(x), static_cast<int>(y), c);
    }
    return p;
}

// The light around the board as the lit programs read it, by a direction's height alone (the top row straight
// up, the bottom row straight down; a plain 2D picture, not a cube). The diffuse map is the light a surface facing
// that way gathers: a bright room above, the environment's sky at the horizon, the table's dim colour below. The
// specular map is what a varnished surface mirrors: the same, sharper, with the lamps' bright band overhead.
Rgba EnvironmentMap(const EnvironmentLook& env, bool specular) {
    constexpr uint32_t kWidth = 64, kHeight = 32;
    Rgba p = Fill(kWidth, kHeight, env.table);
    for (uint32_t y = 0; y < kHeight; ++y) {
        const float up = 1 - 2 * (static_cast<float>(y) + 0.5f) / kHeight;
        Rgb c;
        for (int k = 0; k < 3; ++k) {
            const float room = 236 - 6 * k, horizon = 0.5f * env.sky[k] + 0.5f * 200, below = 40 + 0.45f * env.table[k];
            float v;
            if (up >= 0)
                v = specular && up > 0.8f ? 255 : horizon + (room - horizon) * std::pow(up, specular ? 1.5f : 0.6f);
            else
                v = horizon + (below - horizon) * std::pow(-up, specular ? 0.3f : 0.8f);
            c[k] = static_cast<uint8_t>(std::lround(std::fmin(255.0f, v)));
        }
        for (uint32_t x = 0; x < kWidth; ++x) Put(p, kWidth, static_cast<int>(x), static_cast<int>(y), c);
    }
    return p;
}

// The sky around the table: a sphere seen from inside (its triangles turned and its normals pointing in), so that
// a low camera looking past the table's edge sees the environment's sky, not the empty clear colour.
Geometry SkyDome() {
    Geometry g = Sphere(kSkyRadius, 12, 24);
    for (size_t i = 0; i + 2 < g.indices.size(); i += 3) std::swap(g.indices[i + 1], g.indices[i + 2]);
    for (float& n : g.normals) n = -n;
    return g;
}

// The level: a light-mapped table under the board, the sky around it, and the group the tokens' lights come from.
Bytes LevelModel(const std::string& tableMesh, const std::string& tableTexture) {
    ModelFile f;
    f.Add(TextureOf(1, tableTexture));
    f.Add(TextureOf(2, "sky"));
    f.Add(FlatMaterial(1, {255, 255, 255}, 1));
    f.Add(FlatMaterial(2, {255, 255, 255}, 2));
    Mesh sky = MeshOf(SkyDome(), Node(5, "skydome"));
    sky.materials = {2};
    f.Add(sky);
    f.Add(Node(1, "lightmapgroup"));
    Mesh table = MeshOf(Quad(160, 160), Node(2, tableMesh, 1, {0, -0.4f, 0}));
    table.uvSets.push_back(table.uvSets.front());  // the light map's own coordinates
    table.materials = {1};
    f.Add(table);
    f.Add(Node(3, "lightgrouptokens"));
    Light l;
    l.object = Node(4, "tokenlight", 3, {-15, 50, 25});
    f.Add(l);
    return f.FileBytes();
}

bool WriteBoard(const Output& out) {
    const std::string rules = kRules;
    if (!out.WriteFile(rules + "/models/boardelements.pxs", BoardElements()) ||
        !out.WriteFile(rules + "/models/boardelements_nolocal.pxs", BoardElementsUnlocalized()))
        return false;
    for (const auto& [name, bytes] : BuildingModelFiles())
        if (!out.WriteFile(rules + "/models/" + name + ".pxs", bytes)) return false;
    for (const auto& [name, bytes] : JailModelFiles())
        if (!out.WriteFile(rules + "/models/" + name + ".pxs", bytes)) return false;
    for (const auto& [name, bytes] : RulesCameraFiles())
        if (!out.WriteFile(rules + "/models/" + name + ".pxs", bytes)) return false;

    // The lettering's faces, from the pack's own fonts (the fonts writer runs before this one).
    BoardFaces faces;
    if (!ReadFace(out, "QuorvaneSansMedium.ttf", faces.names) || !ReadFace(out, "QuorvaneSans.ttf", faces.regular) ||
        !ReadFace(out, "QuorvaneSans-Bold.ttf", faces.symbols) || !ReadFace(out, "QuorvaneCJK.ttf", faces.cjk))
        return false;
    // The CJK face has one weight: its lettering is set heavier, to stand beside the bold Latin names.
    faces.cjk.SetEmboldened(true);
    std::vector<Picture> pictures;
    // The deeds and the cards beside the board are the card generator's ("printed-cards").
    for (const char* locale : kLocales) {
        const std::string folder = rules + "/textures/boards/" + locale + "/";
        pictures.push_back(
            {folder + "board", kBoardPixels, kBoardPixels, BoardPicture(TextsOf(locale).squares, faces), true, true});
    }
    const std::string textures = rules + "/textures/";
    for (int p = 0; p < 4; ++p) {
        char name[32];
        std::snprintf(name, sizeof name, "propertymarker%02d", p + 1);
        pictures.push_back({textures + name, 64, 64, MarkerPicture(64, kSeatColours[p])});
    }
    pictures.push_back({textures + "propertymarkerquorvane", 64, 64, GroupRing(64, {255, 215, 64})});
    for (const char* shadow : {"cardstacks_dropshadow", "die_dropshadow", "board_dropshadow",
                               "propertymarkers_dropshadow", "moneystack_dropshadow"})
        pictures.push_back({textures + shadow, 64, 64, Spot(64, {0, 0, 0}, 0.6f)});
    pictures.push_back({textures + "dice_normalmap", 32, 32, Fill(32, 32, {128, 128, 255})});
    pictures.push_back({textures + "jail_colormap", 32, 32, Fill(32, 32, {70, 70, 80})});
    pictures.push_back({textures + "stampbase", 32, 32, Fill(32, 32, {120, 80, 50})});
    pictures.push_back({textures + "stamphead", 32, 32, Fill(32, 32, {200, 40, 40})});
    pictures.push_back({textures + "dice", 384, 256, DiceAtlas({250, 250, 245}, {30, 30, 30})});

    // By bare name: the square highlights and the dice pictures of options 0 to 6.
    const std::string common = std::string(kCommon) + "/";
    pictures.push_back({common + "propertyhili", 64, 64, LitFrame(64, {255, 214, 40}, {255, 250, 220})});
    pictures.push_back({common + "propertyhili_dark", 64, 64, Fill(64, 64, {20, 20, 40}, 140)});
    // The ring under a token, white for its seat's colour to tint: solid across the band's middle, fading at its
    // inner and outer edges (v runs across the band, from its inner edge in the bottom row).
    {
        Rgba ring = Fill(4, 32, {255, 255, 255}, 0);
        for (uint32_t y = 0; y < 32; ++y) {
            const float across = (static_cast<float>(y) + 0.5f) / 32;  // 1 at the top: the outer edge
            const float a = std::fmin(1.0f, 3.2f * std::sin(3.14159265f * across));
            for (int x = 0; x < 4; ++x)
                Put(ring, 4, x, static_cast<int>(31 - y), {255, 255, 255}, static_cast<uint8_t>(std::lround(235 * a)));
        }
        pictures.push_back({common + "tokenhili", 4, 32, std::move(ring)});
    }
    // The mortgage sign the stamp leaves: a deep red seal, dark enough to stand out on the red squares as well.
    pictures.push_back({common + "propertymarkermorticon", 64, 64, Spot(64, {110, 0, 20}, 2.5f)});
    // The faces in the options' order of the looks: Classic, Ivory, Ruby, Sapphire, Emerald, Gold and Onyx; the
    // light ones (Classic, Ivory, Gold) with dark pips.
    static constexpr Rgb kDiceFaces[7] = {{250, 250, 245}, {236, 226, 196}, {200, 30, 40}, {30, 60, 160},
                                          {40, 140, 60},   {240, 200, 40},  {20, 20, 20}};
    for (int option = 0; option <= 6; ++option) {
        char name[16];
        if (option == 0)
            std::snprintf(name, sizeof name, "dice");
        else
            std::snprintf(name, sizeof name, "dice%02d", option + 1);
        const bool light = option == 0 || option == 1 || option == 5;
        const Rgb pip = light ? Rgb{30, 30, 30} : Rgb{250, 250, 250};
        pictures.push_back({common + name, 384, 256, DiceAtlas(kDiceFaces[option], pip)});
    }

    for (const EnvironmentLook& env : EnvironmentLooks()) {
        const std::string folder = std::string(kSet) + "/boards/" + env.folder;
        const std::string table = env.tabletop ? "tabletop2050" : "table";
        const std::string tableTexture = env.tabletop ? "tabletop" : "table";
        if (!out.WriteFile(folder + "/models/level.pxs", LevelModel(table, tableTexture))) return false;
        for (const auto& [name, bytes] : LevelCameraFiles())
            if (!out.WriteFile(folder + "/models/" + name + ".pxs", bytes)) return false;
        pictures.push_back({folder + "/textures/" + tableTexture, 64, 64, Fill(64, 64, env.table)});
        pictures.push_back({folder + "/textures/sky", 4, 64, SkyPicture(env)});
        Rgba lightMap = Fill(64, 64, {255, 255, 255});
        for (uint32_t y = 0; y < 64; ++y)
            for (uint32_t x = 0; x < 64; ++x) {
                const float dx = static_cast<float>(x) / 31.5f - 1, dy = static_cast<float>(y) / 31.5f - 1;
                const auto v = static_cast<uint8_t>(std::lround(255 - 90 * std::fmin(1.0f, dx * dx + dy * dy)));
                Put(lightMap, 64, static_cast<int>(x), static_cast<int>(y), {v, v, v});
            }
        pictures.push_back({folder + "/textures/" + table + "lightingmap", 64, 64, std::move(lightMap)});
        pictures.push_back({folder + "/textures/diffuse_cubemap", 64, 32, EnvironmentMap(env, false)});
        pictures.push_back({folder + "/textures/specular_cubemap", 64, 32, EnvironmentMap(env, true)});
    }
    return WritePictures(out, pictures);
}

}  // namespace

TextBox SideSquareNameBox(int square, bool priced) {
    const float along = 2 * kSideHalf - HiddenUnderCorner(square);
    // Three lines above a price too, where they are small enough to fit its height: a long name set on two lines
    // at the smallest size lost its last words ("Terraza del Martín").
    return {(along - 2 * kNameInset) * kPixelsPerUnit,
            (priced ? kNameDepth : kPanelDepth) * kPixelsPerUnit,
            17,
            9,
            3,
            1.05f};
}

std::vector<BoardSquareName> BoardSquareNames(const std::string& locale) {
    std::vector<BoardSquareName> out;
    const LocaleTexts texts = TextsOf(locale.c_str());
    for (const SquareText& t : texts.squares) out.push_back({t.name, !t.price.empty()});
    return out;
}

// After "fonts": the lettering reads the pack's faces.
QV_CONTENT_WRITER("models-board", WriteBoard);

}  // namespace Quorvane::Content::Models
