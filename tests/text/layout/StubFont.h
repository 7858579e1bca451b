// A font without a face: fixed metrics, for records that only need a font to point at and to ask for metrics.
#pragma once

#include "text/Font.h"

namespace LayoutTest {

// Only the metrics carry real answers. Glyph lookup, kerning, transforms and rendering report
// failure or nothing, so a test has to supply glyph ids and glyph metrics itself.
class StubFont : public Qel::Text::Font {
public:
    // Only the underline can be chosen, which is enough for two fonts whose underlines must not
    // join. The other decorations are the same in every stub.
    explicit StubFont(float underlinePosition = -2, float underlineThickness = 1) {
        mMetrics.mUnderlinePosition = underlinePosition;
        mMetrics.mUnderlineThickness = underlineThickness;
        mMetrics.mLinethroughPosition = 4;
        mMetrics.mLinethroughThickness = 2;
        mMetrics.mOverlinePosition = 10;
        mMetrics.mOverlineThickness = 1;
        // This makes the count start at 1, and the tests build on it: they expect 2 while a font
        // set holds the font and 1 after it is cleared.
        AddRef();  // owned by the test, never freed through Release
    }
    bool Close() override { return true; }
    uint32_t GetBitmapFormat() const override { return Qel::Text::kBFGrayscale; }
    Qel::Text::FontType GetFontType() override { return Qel::Text::kFontTypeOutline; }
    bool GetFontDescription(Qel::Text::FontDescription&) override { return false; }
    // The caller gets a copy, so changing it does not affect the font.
    bool GetFontMetrics(Qel::Text::FontMetrics& metrics) override {
        metrics = mMetrics;
        return true;
    }
    bool GetGlyphMetrics(Qel::Text::GlyphId, Qel::Text::GlyphMetrics&) override { return false; }
    uint32_t GetGlyphIds(const char16_t*, uint32_t, Qel::Text::GlyphId*, bool, uint32_t, bool) override { return 0; }
    uint32_t GetGlyphIds(const char*, uint32_t, Qel::Text::GlyphId*, bool, uint32_t, bool) override { return 0; }
    bool IsCharSupported(char16_t, int32_t) override { return true; }
    bool GetKerning(Qel::Text::GlyphId, Qel::Text::GlyphId, Qel::Text::Kerning&, int32_t, bool) override {
        return false;
    }
    float GetSize() const override { return 12; }
    bool SetTransform(float, float, float, float) override { return false; }
    bool SetTransform(float, float, float) override { return false; }
    bool RenderGlyphBitmap(const GlyphBitmap**, Qel::Text::GlyphId, uint32_t, float, float) override { return false; }
    void DoneGlyphBitmap(const GlyphBitmap*) override {}
    // With no OpenType tables here, substitution tests bring a reader of their own.
    Qel::Text::OTF* GetOTF() override { return nullptr; }

private:
    Qel::Text::FontMetrics mMetrics;
};

}  // namespace LayoutTest
