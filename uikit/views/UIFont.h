#pragma once
// The toolkit's font: one outline font of the text engine, found by family, size and weight and cached for the
// process under the family, size and weight as given. It measures strings and draws them into 32-bit pixel
// buffers (coverage in bits 24-31), plain, as a shadow (optionally box-blurred, in passes) or with a vertical
// gradient and a one-pixel black rim. Buffers are written bottom row first: mask row r goes to buffer row
// height - 1 - r.
//
// Measuring adds the pair offset of (previous, current) glyph ids unless the current character is white
// space, drawing adds that of (current, next): the two can differ by a pixel next to white space.
//
// Main thread only.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "text/Font.h"
#include "text/TextStyle.h"
#include "uikit/foundation/CGGeometry.h"
#include "uikit/foundation/dObject.h"

namespace Kestrin {
class dString;
}

class UIFont : public Kestrin::dObject {
    D_DECLARE_CLASS(UIFont, Kestrin::dObject)

public:
    UIFont() = default;

    // An autoreleased font for the layout's size (scaled by 0.75 for the engine's 96 dots per inch), falling
    // back to "Quorvane Sans"; null when neither family is there.
    static UIFont* fontWithName(Kestrin::dString* family, float size, float weight);
    // One reference for the caller, or null when no face carries the family.
    static UIFont* createFont(Kestrin::dString* family, float size, float weight);
    static Kestrin::dString* GetDefaultFontName();
    static Kestrin::dString* GetDefaultFontPath();
    static const char* GetDefaultFontPathC();
    // Fonts are drawn at the size asked for: no default scale on this display.
    static float GetDefaultFontScale() { return 1.0f; }
    static float GetDefaultLineHeightScale() { return 1.0f; }
    static Kestrin::dObject* familyNames();
    static Kestrin::dObject* fontNamesForFamilyName(Kestrin::dString* family);
    static UIFont* systemFontOfSize(float size);
    static UIFont* boldSystemFontOfSize(float size);
    static UIFont* italicSystemFontOfSize(float size);

    virtual UIFont* fontWithSize(float size);
    void dealloc() override;

    unsigned getStringWidth(Kestrin::dString* text);
    unsigned getStringWidth(const char* text);
    unsigned getStringWidth(const char16_t* text);
    // One line's height, whatever the text.
    unsigned getStringHeight(Kestrin::dString* text);
    unsigned getStringHeight(const char* text);
    unsigned getStringHeight(const char16_t* text);
    // The extra spacing of a pair of glyph ids.
    static float getOffset(uint16_t first, uint16_t second);
    // The box the text's glyphs cover when it is drawn with the pen at x and the line's top at y (buffer pixels,
    // row 0 at the top), whether or not a buffer holds all of it; an empty rectangle for no glyphs.
    CGRect inkBounds(const char16_t* text, float x, float y);
    CGRect inkBounds(const char* text, float x, float y);

    // The sixteen-argument renderer: an optional shadow in opaque black at the offset, then the text over it
    // (gradient or plain). The last two arguments have no effect.
    void drawStringInMem(Kestrin::dString* text, float x, float y, uint32_t* buffer, unsigned width, unsigned height,
                         unsigned colour, int shadow, CGSize shadowOffset, bool shadowBlur, uint8_t shadowPasses,
                         bool gradient, unsigned gradientTop, unsigned gradientBottom, bool unused = false,
                         unsigned unusedValue = 0);
    void drawStringInMem(const char* text, float x, float y, uint32_t* buffer, unsigned width, unsigned height,
                         unsigned colour, int shadow, CGSize shadowOffset, bool shadowBlur, uint8_t shadowPasses,
                         bool gradient, unsigned gradientTop, unsigned gradientBottom, bool unused = false,
                         unsigned unusedValue = 0);
    // x is the pen position of the first glyph, y the top of the line, in buffer pixels. The colour's bytes
    // are written reversed (0xAARRGGBB gives R, G, B in memory order).
    void drawStringInMem(const char16_t* text, float x, float y, uint32_t* buffer, unsigned width, unsigned height,
                         unsigned colour);
    void drawShadowStringInMem(const char16_t* text, float x, float y, uint32_t* buffer, unsigned width,
                               unsigned height, unsigned colour, bool blur, unsigned passes);
    // The colour bytes keep their places (0xAABBGGRR gives R, G, B in memory order); channels are clamped to
    // 0..255.
    void drawGradientStringInMem(const char16_t* text, float x, float y, uint32_t* buffer, unsigned width,
                                 unsigned height, unsigned top, unsigned bottom);

    Qel::Text::Font* getFont() const { return m_textFont; }
    const Qel::Text::FontMetrics& metrics() const { return m_metrics; }
    const Qel::Text::TextStyle& textStyle() const { return m_textStyle; }

    Kestrin::dString* m_fontName = nullptr;
    float m_pointSize = 0;
    float m_ascender = 0;
    float m_descender = 0;
    float m_leading = 0;
    float m_capHeight = 0;
    float m_xHeight = 0;
    Qel::Text::FontMetrics m_metrics;
    Qel::Text::Font* m_textFont = nullptr;
    Qel::Text::TextStyle m_textStyle;

    static std::unordered_map<std::u16string, UIFont*>& fonts();
    static bool first_time;

protected:
    ~UIFont() override = default;

private:
    // The coverage of the text, width x height bytes, row 0 the top of the line; false for no glyphs.
    bool buildMask(const char16_t* text, float x, float y, unsigned width, unsigned height, uint8_t* mask);
};

// Releases every cached font and empties the cache.
void shutdown_UIFont();
