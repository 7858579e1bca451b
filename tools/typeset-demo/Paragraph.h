// What typeset-demo (the typesetter) and ft-reference (FreeType alone) share for a paragraph: the text file
// read as one paragraph, the break lines typeset-demo prints and ft-reference reads, and the picture of glyphs
// placed on several baselines.
#pragma once

#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tools/text-demo/GlyphRun.h"

namespace TypesetDemo {

// Turns a text file into one UTF-16 string, carries line breaks between programs as plain text,
// and paints placed glyphs into an 8-bit grey PNG. PrintBreaks and ReadBreaks share one format and
// must change together. Baselines count from the picture's top and so include the margin, while
// pen x does not: WriteParagraphPng adds kMargin to it.
constexpr int kMargin = 4;

// The file as UTF-16, line ends turned to spaces: one paragraph.
inline bool ReadParagraph(const std::string& path, std::u16string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
    // Trailing line ends are gone by now, so they leave no spaces; inner ones are replaced one
    // unit for one, which keeps character indexes steady.
    text = TextDemo::Utf16(bytes);
    for (char16_t& c : text)
        if (c == u'\n' || c == u'\r') c = u' ';
    return true;
}

// A half-open range of character indexes: start 0 and end 12 cover characters 0 to 11.
struct LineBreak {
    uint32_t start = 0;
    uint32_t end = 0;
    int baseline = 0;  // pixels from the picture's top
};

struct Breaks {
    int width = 0;
    int height = 0;
    std::vector<LineBreak> lines;
};

inline void PrintBreaks(FILE* f, const Breaks& b) {
    std::fprintf(f, "canvas %d %d\n", b.width, b.height);
    for (size_t i = 0; i < b.lines.size(); ++i)
        std::fprintf(f, "line %zu start %u end %u baseline %d\n", i, b.lines[i].start, b.lines[i].end,
                     b.lines[i].baseline);
}

// Lines are appended to b, so pass an empty Breaks. Unknown or malformed lines are skipped, and
// the index and the key words are read but not checked: file order decides.
inline bool ReadBreaks(const std::string& path, Breaks& b) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    bool canvas = false;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string word;
        s >> word;
        if (word == "canvas") {
            canvas = static_cast<bool>(s >> b.width >> b.height);
        } else if (word == "line") {
            LineBreak l;
            size_t index;
            std::string k1, k2, k3;
            if (s >> index >> k1 >> l.start >> k2 >> l.end >> k3 >> l.baseline) b.lines.push_back(l);
        }
    }
    // Without a canvas line the result is false. Each side must lie between 1 and 99999, which
    // bounds the image allocated from it.
    return canvas && b.width > 0 && b.height > 0 && b.width < 100000 && b.height < 100000;
}

struct PlacedGlyph {
    float penX = 0;  // from the line's left edge
    int baseline = 0;
    TextDemo::Glyph glyph;
};

// Black on white; the glyph's left edge is floor(margin + pen x) + its bearing.
inline bool WriteParagraphPng(const std::string& path, const Breaks& b, const std::vector<PlacedGlyph>& glyphs) {
    std::vector<uint8_t> image(size_t(b.width) * b.height, 255);
    for (const PlacedGlyph& p : glyphs) {
        const TextDemo::Glyph& g = p.glyph;
        // floor keeps negative positions consistent, where a plain cast would round -0.5 up to 0.
        // With pen x 10.7 and bearing 1, x0 is 14 + 1 = 15; with baseline 40 and bearing 22, the
        // top row is 18.
        const int x0 = int(std::floor(kMargin + p.penX)) + g.bearingX, y0 = p.baseline - g.bearingY;
        for (unsigned r = 0; r < g.height; ++r)
            for (unsigned c = 0; c < g.width; ++c) {
                const int x = x0 + int(c), y = y0 + int(r);
                if (x < 0 || y < 0 || x >= b.width || y >= b.height) continue;
                uint8_t& px = image[size_t(y) * b.width + x];
                // Keeping the darker value makes overlapping glyphs independent of their order:
                // coverage 200 gives 55, but a pixel already at 30 stays 30.
                px = uint8_t(std::min<int>(px, 255 - g.coverage[size_t(r) * g.width + c]));
            }
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports later errors by jumping back here, so failed creation and failed writing
    // share this cleanup. The image is built before this point, so no jump skips its destructor.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(b.width), png_uint_32(b.height), 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < b.height; ++y) png_write_row(png, image.data() + size_t(y) * b.width);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

}  // namespace TypesetDemo
