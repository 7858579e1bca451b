/*
 * Renders a font's glyphs into a white atlas with FreeType and serialises the metrics as a binary
 * glyph table. RasteriseFont first collects every glyph's coverage and offsets, then packs them
 * into rows, and only then knows the atlas height and can paint. The table it fills is what
 * WriteGlyphTable takes, and the source positions in it refer to that same atlas, so the two must
 * be kept together.
 */
#include "content/sprites/BitmapFontWriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "runtime/codec/ByteCodec.h"

namespace Quorvane::Content::BitmapFonts {

namespace {

// Pushes straight onto the vector the ByteWriter was built on, because the table chooses this
// order at run time. 0x2026 becomes 26 20 when little and 20 26 otherwise.
void orderedU16(std::vector<uint8_t>& out, uint16_t v, bool little) {
    const uint8_t lo = static_cast<uint8_t>(v), hi = static_cast<uint8_t>(v >> 8);
    out.push_back(little ? lo : hi);
    out.push_back(little ? hi : lo);
}

}  // namespace

// Writes an 11-byte head, all the codes, then a 12-byte record per glyph, so 190 glyphs take 11 +
// 190 * 14 = 2671 bytes.
bool WriteGlyphTable(const Table& table, std::vector<uint8_t>& out, std::string& error) {
    if (table.glyphs.size() > 32767) {
        error = "a glyph table holds at most 32767 glyphs";
        return false;
    }
    out.clear();
    Qel::IO::ByteWriter w(out);
    w.u8(0);
    w.u16(static_cast<uint16_t>(table.glyphs.size()));
    w.u16(table.firstCode);
    w.u16(table.lastCode);
    w.u8(table.lineHeight);
    w.i8(table.spacing);
    w.u8(table.spaceWidth);
    w.u8(table.littleEndian ? 1 : 0);
    for (const Glyph& g : table.glyphs) orderedU16(out, g.code, table.littleEndian);
    // Records follow the order of the codes above; a glyph's index is the only link between the
    // two lists.
    for (const Glyph& g : table.glyphs) {
        orderedU16(out, g.sourceX, table.littleEndian);
        orderedU16(out, g.sourceY, table.littleEndian);
        w.u16(g.width);
        w.u16(g.height);
        w.u16(g.topOffset);
        w.i8(g.leading);
        w.i8(g.trailing);
    }
    return w.ok();
}

std::vector<uint16_t> DefaultCodes() {
    std::vector<uint16_t> codes;
    for (uint16_t c = 33; c <= 126; ++c) codes.push_back(c);
    // 0xAD, the soft hyphen, is left out. The list comes to 94 + 94 + 2 = 190 codes in ascending
    // order.
    for (uint16_t c = 0xA1; c <= 0xFF; ++c)
        if (c != 0xAD) codes.push_back(c);
    codes.push_back(0x2026);
    codes.push_back(0x20AC);
    return codes;
}

bool RasteriseFont(const std::string& fontPath, int pixelSize, const std::vector<uint16_t>& codes, int atlasWidth,
                   Font& out, std::string& error) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) {
        error = "FreeType cannot start";
        return false;
    }
    FT_Face face = nullptr;
    // The face may already be open when setting the size fails, hence the check before it is
    // released.
    if (FT_New_Face(library, fontPath.c_str(), 0, &face) || FT_Set_Pixel_Sizes(face, 0, pixelSize)) {
        error = "cannot open the font " + fontPath;
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(library);
        return false;
    }
    // FreeType metrics are in 1/64 pixel, so the shift gives whole pixels, rounding down. The
    // descender is normally negative: 15 and -4 give a line height of 19.
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int descender = static_cast<int>(face->size->metrics.descender >> 6);
    Table& table = out.table;
    table = Table();
    table.lineHeight = static_cast<uint8_t>(std::min(255, ascender - descender));
    // Zero means success in FreeType; a face without a usable space keeps a space width of 0.
    if (!FT_Load_Char(face, 32, FT_LOAD_DEFAULT))
        table.spaceWidth = static_cast<uint8_t>(std::min<long>(255, face->glyph->advance.x >> 6));

    struct Bitmap {
        Glyph glyph;
        std::vector<uint8_t> coverage;
    };
    std::vector<Bitmap> bitmaps;
    for (uint16_t code : codes) {
        if (code == 32 || !FT_Get_Char_Index(face, code)) continue;
        if (FT_Load_Char(face, code, FT_LOAD_RENDER)) continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        Bitmap b;
        b.glyph.code = code;
        b.glyph.width = static_cast<uint16_t>(bm.width);
        b.glyph.height = static_cast<uint16_t>(bm.rows);
        // A glyph rising above the ascender wraps here: -2 is stored as 0xFFFE, whose low byte
        // still reads as -2 when signed.
        b.glyph.topOffset = static_cast<uint16_t>(ascender - slot->bitmap_top);
        const long advance = slot->advance.x >> 6;
        const long leading = slot->bitmap_left;
        // An advance of 9 with a left bearing of 1 and a width of 7 leaves a trailing offset of 1.
        const long trailing = advance - leading - static_cast<long>(bm.width);
        if (leading < -128 || leading > 127 || trailing < -128 || trailing > 127) {
            error = "glyph " + std::to_string(code) + " has offsets beyond a byte";
            FT_Done_Face(face);
            FT_Done_FreeType(library);
            return false;
        }
        b.glyph.leading = static_cast<int8_t>(leading);
        b.glyph.trailing = static_cast<int8_t>(trailing);
        b.coverage.resize(static_cast<size_t>(bm.width) * bm.rows);
        // The coverage is copied because the next load reuses the glyph slot. The pitch may exceed
        // the width, so rows are read by pitch and stored tightly.
        for (unsigned y = 0; y < bm.rows; ++y)
            for (unsigned x = 0; x < bm.width; ++x) b.coverage[y * bm.width + x] = bm.buffer[y * bm.pitch + x];
        bitmaps.push_back(std::move(b));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // Shelf packing in code order, one pixel apart and one from the edges.
    int x = 1, y = 1, shelf = 0;
    for (Bitmap& b : bitmaps) {
        // The extra 1 keeps the right edge clear. After a row of height 14 that began at y 1, the
        // next begins at 16.
        if (x + b.glyph.width + 1 > atlasWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        b.glyph.sourceX = static_cast<uint16_t>(x);
        b.glyph.sourceY = static_cast<uint16_t>(y);
        x += b.glyph.width + 1;
        shelf = std::max<int>(shelf, b.glyph.height);
    }
    // The height is the smallest power of two that holds the last row and its bottom margin: y 16
    // and shelf 14 need 31, giving 32.
    int height = 1;
    while (height < y + shelf + 1) height *= 2;
    out.atlas.width = static_cast<uint32_t>(atlasWidth);
    out.atlas.height = static_cast<uint32_t>(height);
    out.atlas.rgba.assign(static_cast<size_t>(atlasWidth) * height * 4, 0);
    // Empty pixels are white too, so filtering at a glyph's edge does not blend in black.
    for (size_t i = 0; i < out.atlas.rgba.size(); i += 4)
        out.atlas.rgba[i] = out.atlas.rgba[i + 1] = out.atlas.rgba[i + 2] = 255;
    uint16_t first = 0xFFFF, last = 0;
    for (const Bitmap& b : bitmaps) {
        const Glyph& g = b.glyph;
        for (int gy = 0; gy < g.height; ++gy)
            for (int gx = 0; gx < g.width; ++gx)
                out.atlas.rgba[((static_cast<size_t>(g.sourceY) + gy) * atlasWidth + g.sourceX + gx) * 4 + 3] =
                    b.coverage[static_cast<size_t>(gy) * g.width + gx];
        table.glyphs.push_back(g);
        first = std::min(first, g.code);
        last = std::max(last, g.code);
    }
    // With no glyphs, first would stay above last, so both fall back to 33.
    table.firstCode = bitmaps.empty() ? 33 : first;
    table.lastCode = bitmaps.empty() ? 33 : last;
    return true;
}

}  // namespace Quorvane::Content::BitmapFonts
