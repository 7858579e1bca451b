// What text-demo (the text engine) and ft-reference (FreeType alone) share: the glyphs of one line as plain
// records, the dump line each prints, and the picture each writes, so that equal glyphs give equal output.
#pragma once

#include <png.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace TextDemo {

struct Glyph {
    unsigned id = 0;
    float advance = 0;
    float kerning = 0;  // before this glyph, from the previous one
    int bearingX = 0;
    int bearingY = 0;
    unsigned width = 0;
    unsigned height = 0;
    std::vector<uint8_t> coverage;  // width x height, 0 to 255, rows packed
};

inline std::u16string Utf16(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = c;
        size_t n = 1;
        if (c >= 0xF0 && i + 3 < s.size() + 0) {
            cp = ((c & 7u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) | (s[i + 3] & 0x3Fu);
            n = 4;
        } else if (c >= 0xE0 && i + 2 < s.size()) {
            cp = ((c & 0xFu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
            n = 3;
        } else if (c >= 0xC0 && i + 1 < s.size()) {
            cp = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
            n = 2;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += n;
    }
    return out;
}

// Coverage rows from a bitmap of either kind: 8-bit (pitch bytes apart) or 1-bit, most significant bit first.
inline std::vector<uint8_t> Coverage(const uint8_t* data, unsigned width, unsigned height, unsigned pitch, bool mono) {
    std::vector<uint8_t> out(size_t(width) * height);
    for (unsigned r = 0; r < height && data; ++r)
        for (unsigned c = 0; c < width; ++c)
            out[size_t(r) * width + c] =
                mono ? ((data[size_t(r) * pitch + c / 8] & (0x80 >> (c & 7))) ? 255 : 0) : data[size_t(r) * pitch + c];
    return out;
}

inline void Dump(const std::vector<Glyph>& glyphs) {
    for (const Glyph& g : glyphs) {
        const uLong crc = crc32(0L, g.coverage.data(), static_cast<uInt>(g.coverage.size()));
        std::printf("glyph %u advance %.4f kerning %.4f bearing %d %d size %ux%u crc %08lx\n", g.id, g.advance,
                    g.kerning, g.bearingX, g.bearingY, g.width, g.height, crc);
    }
}

// One glyph's image as a PNG: grey coverage (channels 1) or red, green, blue, alpha (channels 4), rows packed.
inline bool WriteGlyphPng(const std::string& path, unsigned width, unsigned height, int channels,
                          const std::vector<uint8_t>& pixels) {
    if (!width || !height || pixels.size() != size_t(width) * height * channels) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (unsigned y = 0; y < height; ++y) png_write_row(png, pixels.data() + size_t(y) * width * channels);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

// The line of a glyph in the metrics file beside the glyph images: id, width, height, bearings, advance.
inline void WriteGlyphMetrics(FILE* f, unsigned id, unsigned width, unsigned height, float bearingX, float bearingY,
                              float advance) {
    std::fprintf(f, "%u %u %u %.9g %.9g %.9g\n", id, width, height, bearingX, bearingY, advance);
}

// Black text on white along one baseline, 4 pixels of margin; ascent and descent in pixels.
inline bool WritePng(const std::string& path, const std::vector<Glyph>& glyphs, float ascent, float descent) {
    float pen = 4;
    float right = pen;
    for (const Glyph& g : glyphs) {
        pen += g.kerning;
        right = std::max(right, std::floor(pen) + g.bearingX + float(g.width));
        pen += g.advance;
    }
    right = std::max(right, pen);
    const int width = int(std::ceil(right)) + 4;
    const int baseline = 4 + int(std::ceil(ascent));
    const int height = baseline + int(std::ceil(-descent)) + 4;
    std::vector<uint8_t> image(size_t(width) * height, 255);
    pen = 4;
    for (const Glyph& g : glyphs) {
        pen += g.kerning;
        const int x0 = int(std::floor(pen)) + g.bearingX, y0 = baseline - g.bearingY;
        for (unsigned r = 0; r < g.height; ++r)
            for (unsigned c = 0; c < g.width; ++c) {
                const int x = x0 + int(c), y = y0 + int(r);
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                uint8_t& p = image[size_t(y) * width + x];
                p = uint8_t(std::min<int>(p, 255 - g.coverage[size_t(r) * g.width + c]));
            }
        pen += g.advance;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, image.data() + size_t(y) * width);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

}  // namespace TextDemo
