#pragma once
// A pre-rendered font: a texture atlas with every glyph image and a glyph table of where each character lies in
// it and how far the pen moves. Measures UTF-16 text, crops it to a width with an ellipsis and splits it into
// lines.
//
// Glyph table layout: a byte not read, the entry count N, the first and last code (16-bit little-endian), line
// height, spacing (signed), space width, flags (bit 0: codes and source positions little-endian, else
// big-endian); N codes; N 12-byte records (source x and y in the flagged order; width, height and top offset
// always little-endian; leading and trailing offsets as signed bytes).

#include <cstdint>

#include "engine/core/PxRefObject.h"
#include "engine/core/PxSmartPointer.h"
#include "engine/render/PxTexture.h"

namespace pellix {

class PxColor;
class PxGraphics;

class PxBitmapFont : public PxRefObject {
public:
    struct GlyphInfo {
        uint16_t sourceX;  // 0xFFFF: an empty slot
        uint16_t sourceY;
        uint16_t width;
        uint16_t height;
        uint16_t topOffset;
        int8_t leading;
        int8_t trailing;
    };
    static_assert(sizeof(GlyphInfo) == 12, "glyph records keep the file's layout");

    enum Align : long {
        AlignHCenter = 0x10,
        AlignRight = 0x100,
        AlignVCenter = 0x10000,
        AlignBottom = 0x100000,
    };
    // Width flags of getCharWidth: leave out the leading or the trailing offset.
    enum WidthFlags : unsigned long { NoLeading = 1, NoTrailing = 2 };

    PxBitmapFont() = default;
    ~PxBitmapFont() override { cleanup(); }
    PxBitmapFont(const PxBitmapFont&) = delete;
    PxBitmapFont& operator=(const PxBitmapFont&) = delete;

    void initImage(PxTexture* texture) { m_atlas = texture; }
    // Builds the tables from the file; the caller keeps the buffer. False, with an "ERROR:  " line, when the
    // header or the N entries run past the size.
    bool initData(const unsigned char* data, unsigned long size);
    void cleanup();

    PxTexture* getImage() const { return m_atlas; }
    uint8_t getHeight() const { return m_uiLineHeight; }
    uint8_t getSpaceWidth() const { return m_uiSpaceWidth; }
    int8_t getSpacing() const { return m_iSpacing; }
    uint16_t getGlyphCount() const { return m_uiGlyphCount; }
    uint32_t getWideGlyphCount() const { return m_uiWideCount; }
    uint16_t getFallbackChar() const { return m_uiFallback; }
    void setFallbackChar(uint16_t c) { m_uiFallback = c; }

    static bool isCharSpace(uint16_t c) { return c == 32; }
    bool isCharInFont(uint16_t c) const;
    const GlyphInfo* getTinyCharInfo(uint16_t c) const;
    int getCharWidth(uint16_t c, unsigned long flags) const;
    long substringWidth(const char16_t* text, long start, long count) const {
        return substringWidth(text, start, count, 0xFFFFFFFFul);
    }
    long substringWidth(const char16_t* text, long start, long count, unsigned long mask) const;
    long stringWidth(const char16_t* text) const;
    long stringWidth(const char16_t* text, unsigned long mask) const;

    // Shortens the text in place to fit maxWidth with the ellipsis ("..." when null) appended; capacity is the
    // characters the buffer holds before its terminator. 1 when shortened, 0 when it fits or is null.
    int cropStringToWidthInPlace(char16_t* text, long capacity, long maxWidth, const char16_t* ellipsis) const;
    // One (begin, end) pair per line; the array holds one more pair than the text has characters.
    void splitText(const char16_t* text, int maxWidth, int* lineCount, int lines[][2]) const;

    // Appends characters start .. start + count - 1 (cut at the text's end) to the graphics' render batch as
    // quads, the anchor at (x, y), scaled; a null colour is white. crop > 0 cuts that many rows off the top of
    // the line, crop < 0 keeps the line height + crop rows; glyphs outside [clipStart, clipStart + clipWidth]
    // are left out and those across its edges cut. The batch is not flushed.
    void drawSubstring(PxGraphics* g, const char16_t* text, long start, long count, long x, long y, long align,
                       float scale, const PxColor* color, long crop, long clipStart, long clipWidth) const;
    // The text's first 256 characters in capitals, unclipped and uncropped.
    void drawStringUC(PxGraphics* g, const char16_t* text, long x, long y, long align, float scale,
                      const PxColor* color) const;

    // The pen's start relative to the anchor for the alignment bits.
    void alignedStart(const char16_t* text, long start, long count, long align, long* px, long* py) const;

private:
    PxSmartPointer<PxTexture> m_atlas;
    uint16_t* m_pCodes = nullptr;
    uint16_t m_uiGlyphCount = 0;
    uint32_t m_uiFirstCode = 0;
    uint32_t m_uiLastCode = 0;
    GlyphInfo* m_pSmall = nullptr;
    uint32_t m_uiSmallCount = 0;
    uint32_t m_uiWideCount = 0;
    GlyphInfo* m_pWide = nullptr;
    uint16_t* m_pWideCodes = nullptr;
    uint8_t m_uiLineHeight = 0;
    int8_t m_iSpacing = 0;
    uint8_t m_uiSpaceWidth = 0;
    uint16_t m_uiFallback = '?';
};

}  // namespace pellix
