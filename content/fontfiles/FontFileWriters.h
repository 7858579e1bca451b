// Writers of the text engine's two font file formats that the game itself never loads: bitmap font
// descriptions (".bmpFont", key: value text, beside one PNG image per square page) and polygon fonts
// (".polygonFont", text records and tab-introduced binary records). They are not part of the default pack;
// tests and tools make their fixtures with them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Quorvane::Content::FontFiles {

// The font-wide records both formats carry.
struct FontInfo {
    std::string family;
    float size = 0;  // points
    std::string style = "Normal";
    float weight = 400;
    float stretch = 1;
    bool smooth = true;
    bool smallCaps = false;
    bool fixedPitch = false;
    float hAdvanceXMax = 0, vAdvanceYMax = 0, ascent = 0, descent = 0, leading = 0, baseline = 0, lineHeight = 0;
    float xHeight = 0, capsHeight = 0, underlinePosition = 0, underlineThickness = 0;
    float linethroughPosition = 0, linethroughThickness = 0;
};

struct GlyphPlace {
    uint32_t id = 0;
    float sizeX = 0, sizeY = 0, bearingX = 0, bearingY = 0, advance = 0;
    // Bitmap fonts: the page and the glyph's origin (pen position on the baseline) in it.
    int32_t page = 0, x = 0, y = 0;
};

struct KerningPair {
    uint32_t first = 0, second = 0;
    float value = 0;
};

struct CharGlyph {
    uint32_t character = 0, glyph = 0;
};

struct BmpPage {
    uint32_t id = 0;
    uint32_t size = 0;          // pages are square
    std::string fileName;       // beside the description
    std::vector<uint8_t> rgba;  // size x size pixels, bytes red, green, blue, alpha, rows top first
};

struct BmpFontData {
    FontInfo info;
    std::vector<GlyphPlace> glyphs;
    std::vector<KerningPair> kerning;
    std::vector<CharGlyph> charMap;
    std::vector<BmpPage> pages;
};

// The description text. Map entries are spread over lines of at most 400 bytes, each but the last ending in
// ',' so the list goes on in the next line.
std::string BmpFontText(const BmpFontData& font);
// Writes folder/fileName (the description) and every page's PNG beside it, each through a temporary file.
bool WriteBmpFont(const std::string& folder, const std::string& fileName, const BmpFontData& font);
// An 8-bit RGBA PNG through libpng's writer.
bool WritePngRgba(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba);
// The same, its folders made first; a failure logs the path.
bool WritePngRgbaInFolder(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba);

// A face rendered by FreeType at a pixel size (96 dots per inch, hinted, anti-aliased): the given characters'
// glyphs packed into pages of pageSize pixels (white, alpha = coverage), their metrics, the face's kerning
// between them and font metrics computed the way outline fonts compute them. family empty: the face's own.
bool MakeBmpFontFromFace(const std::string& facePath, uint32_t pixelSize, const std::u16string& characters,
                         uint32_t pageSize, const std::string& family, BmpFontData& out);

struct PolygonShape {
    uint32_t id = 0;
    uint32_t extra0 = 0, extra1 = 0;  // the two numbers a glyph record carries and no reader uses
    std::vector<std::array<float, 6>> vertices;
    std::vector<uint16_t> indexes;
};

struct PolygonFontData {
    FontInfo info;
    std::vector<GlyphPlace> glyphs;  // metrics only
    std::vector<CharGlyph> charMap;
    std::vector<PolygonShape> shapes;
};

enum class LengthPadding { kZeros, kSpaces };
enum class RecordKind {
    kTextWherePossible,  // glyph records are binary only where their data holds a line break
    kAllBinary,          // every record binary
};

std::vector<uint8_t> PolygonFontBytes(const PolygonFontData& font, RecordKind kind = RecordKind::kTextWherePossible,
                                      LengthPadding padding = LengthPadding::kZeros);
// One binary record: a tab, the length in eight ASCII characters, the bytes.
void AppendBinaryRecord(std::vector<uint8_t>& out, const std::string& record, LengthPadding padding);
bool WritePolygonFont(const std::string& path, const PolygonFontData& font,
                      RecordKind kind = RecordKind::kTextWherePossible);

}  // namespace Quorvane::Content::FontFiles
