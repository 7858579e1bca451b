#pragma once
// What both PNG readers ask of libpng for a palette or a grey image read as colour: palettes become RGB (their
// transparency alpha), grey is scaled to 8 bits and copied into the colour channels. Before png_read_update_info.

#include <png.h>

namespace Qel::Rastle {

// True when the expanded rows carry alpha (a palette with transparency, grey with alpha). RGB and RGBA images are
// left to the caller.
inline bool ExpandToRgb(png_structp png, png_infop info, int type, int depth) {
    switch (type) {
        case PNG_COLOR_TYPE_PALETTE:
            png_set_palette_to_rgb(png);
            if (!png_get_valid(png, info, PNG_INFO_tRNS)) return false;
            png_set_tRNS_to_alpha(png);
            return true;
        case PNG_COLOR_TYPE_GRAY:
            // Scaled to 8 bits (a 1-bit white is 255): these are colour values now, not grey levels.
            if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
            png_set_gray_to_rgb(png);
            return false;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            png_set_gray_to_rgb(png);
            return true;
        default:
            return false;
    }
}

}  // namespace Qel::Rastle
