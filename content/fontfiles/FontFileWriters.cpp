/*
 * Writes the pack's fonts and PNG pictures. A bitmap font starts in MakeBmpFontFromFace, which
 * renders a face's glyphs onto pages; WriteBmpFont then saves the pages as PNG files and the
 * metrics as text. A polygon font is given as shapes and becomes one file of text and binary
 * records. Both formats share InfoRecords and MapRecords, so a change there alters both. Files are
 * written under a temporary name and renamed once complete.
 */
#include "content/fontfiles/FontFileWriters.h"

#include <ft2build.h>
#include <png.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "runtime/trace/Log.h"

namespace Quorvane::Content::FontFiles {

namespace {

// The length at which MapRecords breaks a line. An entry is never split, so a single longer entry
// still goes out whole.
constexpr size_t kMaxLineBytes = 400;

// Nine significant digits are enough to read a float back exactly, and %g drops trailing zeros:
// 12.0 becomes "12" and 0.5 stays "0.5".
std::string Num(double v) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.9g", v);
    return buffer;
}

// Replaces the file whole: a failed write leaves no half-written file behind.
bool WriteWhole(const std::string& path, const void* data, size_t size) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) out.write(static_cast<const char*>(data), std::streamsize(size));
        // The flush belongs to the test, since a write error may appear only when the buffer is
        // emptied. The enclosing block closes the file before the rename.
        if (!out || !out.flush()) {
            Qel::Log::Error("content: font files: cannot write %s", temporary.c_str());
            std::error_code ec;
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        Qel::Log::Error("content: font files: cannot rename %s: %s", temporary.c_str(), ec.message().c_str());
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

// The records shared by both font formats, in file order. The polygon flag changes the words for a
// fixed pitch and the keys of the line through the text; the rest is the same.
std::vector<std::pair<std::string, std::string>> InfoRecords(const FontInfo& f, bool polygon) {
    std::vector<std::pair<std::string, std::string>> r = {
        {"Family", f.family},
        {"Size", Num(f.size)},
        {"Style", f.style},
        {"Weight", Num(f.weight)},
        {"Stretch", Num(f.stretch)},
        {"Smooth", f.smooth ? "Yes" : "No"},
        {"Variant", f.smallCaps ? "SmallCaps" : "Normal"},
        // The two formats spell a fixed pitch differently.
        {"FixedPitch", polygon ? (f.fixedPitch ? "Enabled" : "Disabled") : (f.fixedPitch ? "Yes" : "No")},
        {"HAdvanceXMax", Num(f.hAdvanceXMax)},
        {"VAdvanceYMax", Num(f.vAdvanceYMax)},
        {"Ascent", Num(f.ascent)},
        {"Descent", Num(f.descent)},
        {"Leading", Num(f.leading)},
        {"Baseline", Num(f.baseline)},
        {"LineHeight", Num(f.lineHeight)},
        {"XHeight", Num(f.xHeight)},
        {"CapsHeight", Num(f.capsHeight)},
        {"UnderlinePosition", Num(f.underlinePosition)},
        {"UnderlineThickness", Num(f.underlineThickness)},
        {polygon ? "StrikethroughPosition" : "LinethroughPosition", Num(f.linethroughPosition)},
        {polygon ? "StrikethroughThickness" : "LinethroughThickness", Num(f.linethroughThickness)},
    };
    return r;
}

// A map as records: "Key: count e1, e2,", then lines of further entries, each but the last ending in ','.
std::vector<std::string> MapRecords(const std::string& key, const std::vector<std::string>& entries) {
    std::vector<std::string> records;
    // The count covers the whole map and not just this line, so a reader knows how many entries to
    // expect across the continuation lines. An empty map gives one record, such as "KerningMap: 0
    // ".
    std::string line = key + ": " + std::to_string(entries.size()) + " ";
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) {
            line += ",";
            // The comma is already on the line here, so a line that is broken off ends in one,
            // which marks that more entries follow. The 1 is for the space that would precede the
            // entry.
            if (line.size() + entries[i].size() + 1 > kMaxLineBytes) {
                records.push_back(line);
                line.clear();
            } else {
                line += " ";
            }
        }
        line += entries[i];
    }
    records.push_back(line);
    return records;
}

// libpng requires that an error handler does not return, so this jumps back to the setjmp in
// EncodePng, which frees the structures and reports failure.
void PngError(png_structp png, png_const_charp message) {
    Qel::Log::Error("content: font files: PNG: %s", message);
    png_longjmp(png, 1);
}

// Nothing here lives across the jump but what libpng holds.
bool EncodePng(FILE* f, uint32_t width, uint32_t height, const uint8_t* rgba) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // Returns zero when set and nonzero after a jump from PngError. It must come before the calls
    // below, since any of them may raise an error.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are packed with no padding: at a width of 48, row 2 starts at byte 384.
    for (uint32_t y = 0; y < height; ++y) png_write_row(png, rgba + size_t(y) * width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

// Bitmap fonts

std::string BmpFontText(const BmpFontData& font) {
    // Builds the whole metrics file in memory: the info records, the three maps, then one line per
    // page. Glyphs refer to a page by its index in font.pages, the number after "Texture", and not
    // by the page's id.
    std::string text;
    for (const auto& [key, value] : InfoRecords(font.info, false)) text += key + ": " + value + "\n";
    std::vector<std::string> glyphs, kerning, chars;
    for (const GlyphPlace& g : font.glyphs)
        glyphs.push_back(std::to_string(g.id) + " " + std::to_string(g.page) + " " + std::to_string(g.x) + " " +
                         std::to_string(g.y) + " " + Num(g.sizeX) + " " + Num(g.sizeY) + " " + Num(g.bearingX) + " " +
                         Num(g.bearingY) + " " + Num(g.advance));
    for (const KerningPair& k : font.kerning)
        kerning.push_back(std::to_string(k.first) + " " + std::to_string(k.second) + " " + Num(k.value));
    for (const CharGlyph& c : font.charMap)
        chars.push_back(std::to_string(c.character) + " " + std::to_string(c.glyph));
    for (const std::string& r : MapRecords("GlyphMetricsMap", glyphs)) text += r + "\n";
    for (const std::string& r : MapRecords("KerningMap", kerning)) text += r + "\n";
    for (const std::string& r : MapRecords("CharMapSet", chars)) text += r + "\n";
    for (size_t i = 0; i < font.pages.size(); ++i) {
        const BmpPage& p = font.pages[i];
        // The size appears twice because pages are square: a first page of 512 pixels gives
        // "Texture0: 100 512 512 page0.png" when its id is 100.
        text += "Texture" + std::to_string(i) + ": " + std::to_string(p.id) + " " + std::to_string(p.size) + " " +
                std::to_string(p.size) + " " + p.fileName + "\n";
    }
    return text;
}

bool WritePngRgba(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba) {
    // The encoder reads width * height * 4 bytes without a check of its own, so the buffer must
    // match exactly: 9216 bytes for 48 x 48. The size_t cast keeps the product from wrapping in 32
    // bits.
    if (rgba.size() != size_t(width) * height * 4 || !width || !height) return false;
    const std::string temporary = path + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        Qel::Log::Error("content: font files: cannot write %s", temporary.c_str());
        return false;
    }
    bool ok = EncodePng(f, width, height, rgba.data());
    // Closing may write the last buffered bytes, so its result counts too. It stands first in the
    // condition so that the file is closed even when encoding failed.
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(temporary, path, ec);
    if (!ok || ec) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

// For callers whose folder may not exist yet; WritePngRgba itself fails if the folder is missing.
bool WritePngRgbaInFolder(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error || !WritePngRgba(path, width, height, rgba)) {
        Qel::Log::Error("content: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

bool WriteBmpFont(const std::string& folder, const std::string& fileName, const BmpFontData& font) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Pages go first, so the font file that names them is put in place only after all of them have
    // been written.
    for (const BmpPage& page : font.pages)
        if (!WritePngRgba(folder + "/" + page.fileName, page.size, page.size, page.rgba)) return false;
    const std::string text = BmpFontText(font);
    return WriteWhole(folder + "/" + fileName, text.data(), text.size());
}

// Renders the characters the face has into pages of pageSize by pageSize pixels and fills in
// metrics, character map and kerning. The steps depend on each other: the size must be set before
// any metric is scaled, and the glyph ids gathered before packing. On failure it returns false,
// and out may be partly filled.
bool MakeBmpFontFromFace(const std::string& facePath, uint32_t pixelSize, const std::u16string& characters,
                         uint32_t pageSize, const std::string& family, BmpFontData& out) {
    out = BmpFontData();
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library)) return false;
    if (FT_New_Face(library, facePath.c_str(), 0, &face)) {
        Qel::Log::Error("content: font files: cannot open %s", facePath.c_str());
        FT_Done_FreeType(library);
        return false;
    }
    // Sizes in points at 96 dots per inch, as the text engine's outline fonts take them.
    const float points = float(pixelSize) * 72.0f / 96.0f;
    // FreeType takes sizes in 64ths of a point: 32 pixels are 24 points, passed as 1536, which at
    // 96 dots per inch comes back to 32 pixels.
    bool ok = FT_Set_Char_Size(face, 0, FT_F26Dot6(points * 64.0f), 96, 96) == 0;

    FontInfo& info = out.info;
    info.family = family.empty() ? (face->family_name ? face->family_name : "Unknown") : family;
    info.size = points;
    info.style = (face->style_flags & FT_STYLE_FLAG_ITALIC) ? "Italic" : "Normal";
    info.weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700.0f : 400.0f;
    info.fixedPitch = FT_IS_FIXED_WIDTH(face);
    const FT_Fixed scale = face->size->metrics.x_scale;
    // Font units to pixels. FT_MulFix gives 64ths of a pixel, hence the division: with 2048 units
    // to the em at 32 pixels, 1536 units become 24.
    auto s = [scale](FT_Long v) { return float(FT_MulFix(v, scale)) / 64.0f; };
    info.hAdvanceXMax = s(face->max_advance_width);
    info.ascent = s(face->ascender);
    info.descent = s(face->descender);
    // The descender is normally negative, so adding it subtracts the depth below the baseline. A
    // height of 2500, ascender 1900 and descender -500 leave 100 units.
    info.leading = s(face->height - face->ascender + face->descender);
    info.baseline = info.leading + info.ascent;
    info.lineHeight = s(face->height);
    // A baseline or descent that falls between pixels gets one more pixel of line height: a
    // baseline of 24.5 does, one of 24 with a whole descent does not.
    if (info.baseline != float(int(info.baseline)) || info.descent != float(int(info.descent))) info.lineHeight += 1;
    // The x-height and capital height are estimates from the ascent and are not read from the
    // face.
    info.xHeight = info.ascent / 2;
    info.capsHeight = info.ascent;
    info.underlinePosition = s(face->underline_position);
    info.underlineThickness = s(face->underline_thickness);
    info.linethroughPosition = info.xHeight;
    // Copied before the minimum of one pixel is applied, which is why both thicknesses are raised
    // separately below.
    info.linethroughThickness = info.underlineThickness;
    if (info.underlineThickness < 1) info.underlineThickness = 1;
    if (info.linethroughThickness < 1) info.linethroughThickness = 1;
    const float vmax = s(face->max_advance_height);
    // A face that gives no usable vertical advance falls back to the line height.
    info.vAdvanceYMax = vmax > 0 ? vmax : info.lineHeight;

    std::vector<FT_UInt> ids;
    for (char16_t c : characters) {
        const FT_UInt id = FT_Get_Char_Index(face, c);
        // Glyph 0 stands for a character the face lacks. Such characters are left out of the map,
        // and this is not treated as a failure.
        if (!id) continue;
        out.charMap.push_back({c, id});
        // Several characters can share a glyph. Each keeps its own entry in the map, but the glyph
        // is drawn once, in the order first met.
        bool seen = false;
        for (FT_UInt other : ids) seen = seen || other == id;
        if (!seen) ids.push_back(id);
    }

    // Shelves of glyphs, one pixel apart; a new page when a page is full.
    uint32_t px = 0, py = 0, shelf = 0;
    // Adds an empty page and moves the pen to its top left corner. The list may reallocate here,
    // so a reference to an earlier page must not be kept across a call.
    auto newPage = [&] {
        BmpPage page;
        page.id = 100 + uint32_t(out.pages.size());
        page.size = pageSize;
        page.fileName = "page" + std::to_string(out.pages.size()) + ".png";
        page.rgba.assign(size_t(pageSize) * pageSize * 4, 0);
        // The colour is white everywhere and alpha starts at zero. Glyphs later write only alpha,
        // so their soft edges do not mix with black.
        for (size_t i = 0; i < page.rgba.size(); i += 4) page.rgba[i] = page.rgba[i + 1] = page.rgba[i + 2] = 255;
        out.pages.push_back(std::move(page));
        px = py = shelf = 0;
    };
    // There is a page even when no character was found, so the list of pages is never empty.
    newPage();
    for (FT_UInt id : ids) {
        // A failure leaves the loop and does not return, so the FreeType objects are still
        // released at the end.
        if (!ok) break;
        if (FT_Load_Glyph(face, id, FT_LOAD_DEFAULT) || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) {
            ok = false;
            break;
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& b = slot->bitmap;
        // A glyph this large might not fit even on a fresh page, and copying it would run past the
        // page's pixels.
        if (b.width + 1 > pageSize || b.rows + 1 > pageSize) {
            ok = false;
            break;
        }
        // Starts a new shelf below the tallest glyph of this one. On a 256 page with px 250, py 0
        // and shelf 20, a glyph 10 wide moves to px 0, py 21.
        if (px + b.width > pageSize) {
            px = 0;
            py += shelf + 1;
            shelf = 0;
        }
        // Tested after the shelf change, as that is what may push the glyph past the bottom.
        if (py + b.rows > pageSize) newPage();
        GlyphPlace g;
        g.id = id;
        g.sizeX = float(b.width);
        g.sizeY = float(b.rows);
        g.bearingX = float(slot->bitmap_left);
        g.bearingY = float(slot->bitmap_top);
        g.advance = float(slot->advance.x) / 64.0f;
        g.page = int32_t(out.pages.size() - 1);
        // Stores where the glyph's origin lies on the page, not the bitmap's corner. With px 40,
        // py 21, left 2 and top 18 this gives 38 and 39; adding bearingX and subtracting bearingY
        // leads back to 40 and 21. The origin may therefore lie outside the page.
        g.x = int32_t(px) - slot->bitmap_left;
        g.y = int32_t(py) + slot->bitmap_top;
        // Both coordinates must fit a signed 12-bit number; a glyph outside that range fails the
        // whole font.
        if (g.x < -2048 || g.x > 2047 || g.y < -2048 || g.y > 2047) {
            ok = false;
            break;
        }
        BmpPage& page = out.pages.back();
        // The rendered bitmap has one byte of coverage per pixel, which goes into alpha, the
        // fourth byte. Its rows are pitch bytes apart, which can be more than the width.
        for (unsigned r = 0; r < b.rows; ++r)
            for (unsigned c = 0; c < b.width; ++c)
                page.rgba[((size_t(py) + r) * pageSize + px + c) * 4 + 3] = b.buffer[size_t(r) * size_t(b.pitch) + c];
        out.glyphs.push_back(g);
        // A glyph without pixels, such as a space, keeps its metrics and advance but takes no room
        // on the shelf.
        if (b.width) px += b.width + 1;
        if (b.rows > shelf) shelf = b.rows;
    }
    // Each ordered pair is asked for, since kerning a before b differs from b before a: 100 glyphs
    // mean 10000 lookups. Pairs hold glyph ids, not characters, and those with no horizontal shift
    // are left out.
    if (ok && FT_HAS_KERNING(face) && !info.fixedPitch)
        for (FT_UInt a : ids)
            for (FT_UInt b : ids) {
                FT_Vector v;
                if (!FT_Get_Kerning(face, a, b, FT_KERNING_DEFAULT, &v) && v.x)
                    out.kerning.push_back({a, b, float(v.x) / 64.0f});
            }
    // The face belongs to the library, so it is released first.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

// Polygon fonts

void AppendBinaryRecord(std::vector<uint8_t>& out, const std::string& record, LengthPadding padding) {
    char length[16];
    // Both forms fill eight characters: a record of 26 bytes gets "00000026" or six spaces and
    // "26". Just eight are copied, so a record must stay below 100000000 bytes.
    std::snprintf(length, sizeof length, padding == LengthPadding::kZeros ? "%08u" : "%8u", unsigned(record.size()));
    out.push_back('\t');
    out.insert(out.end(), length, length + 8);
    out.insert(out.end(), record.begin(), record.end());
}

std::vector<uint8_t> PolygonFontBytes(const PolygonFontData& font, RecordKind kind, LengthPadding padding) {
    std::vector<uint8_t> out;
    // Writes one record in the form it needs. A text record ends at its line break, a binary one
    // is found by its length, and kAllBinary makes every record binary.
    auto emit = [&](const std::string& record, bool binary) {
        if (binary || kind == RecordKind::kAllBinary) {
            AppendBinaryRecord(out, record, padding);
        } else {
            out.insert(out.end(), record.begin(), record.end());
            out.push_back('\n');
        }
    };
    for (const auto& [key, value] : InfoRecords(font.info, true)) emit(key + ": " + value, false);
    std::vector<std::string> glyphs, chars;
    for (const GlyphPlace& g : font.glyphs)
        glyphs.push_back(std::to_string(g.id) + " " + Num(g.sizeX) + " " + Num(g.sizeY) + " " + Num(g.bearingX) + " " +
                         Num(g.bearingY) + " " + Num(g.advance));
    for (const CharGlyph& c : font.charMap)
        chars.push_back(std::to_string(c.character) + " " + std::to_string(c.glyph));
    for (const std::string& r : MapRecords("GlyphMetricsMap", glyphs)) emit(r, false);
    for (const std::string& r : MapRecords("CharMapSet", chars)) emit(r, false);
    for (const PolygonShape& shape : font.shapes) {
        // The text part ends in a comma, and raw bytes follow directly. The two counts tell a
        // reader how many vertices and indexes to take from them.
        std::string record = "Glyph" + std::to_string(shape.id) + ": " + std::to_string(shape.vertices.size()) + " " +
                             std::to_string(shape.indexes.size()) + " " + std::to_string(shape.extra0) + " " +
                             std::to_string(shape.extra1) + ",";
        auto big32 = [&record](uint32_t v) {
            // Highest byte first, whatever the machine's own order: 1.0f is written as 3F 80 00
            // 00.
            for (int shift = 24; shift >= 0; shift -= 8) record.push_back(char((v >> shift) & 0xFF));
        };
        for (const auto& vertex : shape.vertices)
            for (float f : vertex) {
                uint32_t bits;
                // Copies the float's bits unchanged; a cast to an integer would convert the value
                // instead.
                std::memcpy(&bits, &f, 4);
                big32(bits);
            }
        // Indexes are also written high byte first: 258 becomes the bytes 1 and 2, while 10
        // becomes 0 and 10, whose second byte is a line feed and so makes the record binary.
        for (uint16_t index : shape.indexes) {
            record.push_back(char(index >> 8));
            record.push_back(char(index & 0xFF));
        }
        // A line break inside the data would end a text record early.
        const bool breaks = record.find_first_of("\r\n") != std::string::npos;
        emit(record, breaks);
    }
    return out;
}

bool WritePolygonFont(const std::string& path, const PolygonFontData& font, RecordKind kind) {
    // Uses the default length padding. The target folder must already exist, as WriteWhole does
    // not create it.
    const std::vector<uint8_t> bytes = PolygonFontBytes(font, kind);
    return WriteWhole(path, bytes.data(), bytes.size());
}

}  // namespace Quorvane::Content::FontFiles
