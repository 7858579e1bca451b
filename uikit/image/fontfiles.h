#pragma once
// The files of the pre-rendered fonts: a glyph sheet (a 32-bit BMP) and a metrics file per font and pixel
// size, in a "fonts_generated" folder beside the font's TrueType file, and the list of font sizes asked for.
//
// For a font path P = F/N.ttf and a sheet size S:
//   sheet    F/fonts_generated/N_S.bmp   54-byte header, width at byte 18, height at 22 (negative: rows top
//                                        first), then width x |height| x 4 pixel bytes
//   metrics  F/fonts_generated/N_S.meta  u32 count C, C records of four i32 (x, y, width, a fourth value) for
//                                        byte values 0, 1, 2 ..., four i32 metrics (font height, ascent,
//                                        descent, line skip), u32 description length L and L bytes of text
//   list     F/usedfontslist.txt         one "N.ttf_S" per line, ascending byte order, no repeats
// All integers little-endian. A path without "/" has the folder ".".
//
// The readers check every length against the bytes there are: a file shorter than its header says is refused
// whole, a count above 256 keeps the first 256 records, and nothing is half-loaded.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace FontFiles {

constexpr int32_t kCharacterCount = 256;
constexpr size_t kSheetHeaderSize = 54;
// Sides beyond this are refused (a sheet of 256 glyphs at 48 pixels needs far less).
constexpr int32_t kMaxSheetSide = 16384;

struct CharacterRecord {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t extra = 0;  // written and read, used by nothing
};

struct MetaData {
    std::vector<CharacterRecord> characters = std::vector<CharacterRecord>(kCharacterCount);
    int32_t fontHeight = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t lineSkip = 0;
    std::string description;
};

// False (out unchanged) for a file shorter than its counts say.
bool ReadMetaData(const uint8_t* data, size_t size, MetaData& out);
// 256 records (missing ones written as zero), the metrics, the description.
std::vector<uint8_t> WriteMetaData(const MetaData& meta);

struct Sheet {
    const uint8_t* pixels = nullptr;  // inside the data given to ReadSheet
    int32_t width = 0;
    int32_t height = 0;  // the absolute value of the stored height
};

// False for a header that is cut short, a side that is not positive or too large, or fewer than
// width x |height| x 4 pixel bytes.
bool ReadSheet(const uint8_t* data, size_t size, Sheet& out);

// The BMP of a sheet: rows top first (negative height), each pixel's first and third byte exchanged. Empty
// unless byteCount is width x height x 4 for positive sides within the limit.
std::vector<uint8_t> GetBMP32FromRAW(const uint8_t* pixels, size_t byteCount, int32_t width, int32_t height);

// The folder F ("." for a path without "/"), the name N (the file name without ".ttf") and the paths above.
std::string FontFolder(const std::string& fontPath);
std::string FontName(const std::string& fontPath);
std::string SheetPath(const std::string& fontPath, int size);
std::string MetaPath(const std::string& fontPath, int size);
// Where the metrics writer puts its file: beside the TrueType file (P without ".ttf", "_S.meta").
std::string SavedMetaPath(const std::string& fontPath, int size);
std::string UsedFontsListPath(const std::string& fontPath);
// Where MarkFontAsUsed keeps the list: beside the font (UsedFontsListPath) when its folder is writable and not
// among the application's read-only resources, else "usedfontslist.txt" in the data folder.
std::string UsedFontsListLocation(const std::string& fontPath);

// Reads a whole file ("rb"); false (with a line on stderr naming the file) when it cannot be opened or read, or
// is larger than limit bytes.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t limit);

// Adds "N.ttf_S" to the list of used fonts (UsedFontsListLocation) and rewrites the list whole (through a
// temporary file, so it is never left half-written); false, with a line on stderr, when it cannot be written.
bool MarkFontAsUsed(const std::string& fontPath, int size);

}  // namespace FontFiles
