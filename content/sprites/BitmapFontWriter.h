// Writes bitmap fonts: a glyph table (.bfd) and its atlas image, rasterised with FreeType from a font file.
//
// Each glyph's record is placed so that its advance is FreeType's: the leading offset is the glyph's left
// bearing and the trailing offset the rest of the advance after the image, with no extra spacing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/pvr/PvrWriter.h"

namespace Quorvane::Content::BitmapFonts {

struct Glyph {
    uint16_t code = 0;
    uint16_t sourceX = 0, sourceY = 0, width = 0, height = 0;
    uint16_t topOffset = 0;  // from the top of the line; drawing reads its low byte as signed
    int8_t leading = 0, trailing = 0;
};

struct Table {
    uint16_t firstCode = 33, lastCode = 126;
    uint8_t lineHeight = 0;
    int8_t spacing = 0;
    uint8_t spaceWidth = 0;
    bool littleEndian = true;  // byte order of the codes and of every record's source position
    std::vector<Glyph> glyphs;
};

// False, with the reason in error, for more than 32767 glyphs.
bool WriteGlyphTable(const Table& table, std::vector<uint8_t>& out, std::string& error);

struct Font {
    Table table;
    Pvr::Image atlas;  // white, the coverage in alpha, top row first
};

// Renders the codes (UTF-16 units other than the space; codes the face lacks are left out) at the pixel size
// into an atlas of the given width, one pixel apart. False, with the reason in error, when the face cannot be
// opened or a glyph's offsets do not fit the record.
bool RasteriseFont(const std::string& fontPath, int pixelSize, const std::vector<uint16_t>& codes, int atlasWidth,
                   Font& out, std::string& error);

// The codes of the default bitmap font: printable ASCII, Latin-1 and a few wide ones (ellipsis, euro).
std::vector<uint16_t> DefaultCodes();

}  // namespace Quorvane::Content::BitmapFonts
