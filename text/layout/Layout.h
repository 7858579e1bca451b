// Two light layout paths beside the typesetter. The simple layout places the glyphs of one font along a line,
// with no shaping, bidi or wrapping. The Layout class lays out one line or a word-wrapped paragraph in one font
// set, aligned left, centre, right or justified, into display entries, over one shared scratch area that a
// recursive lock keeps to one caller at a time. Texts of the scratch area's capacity (1024) or more are not laid
// out: the calls return 0.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/thread/Futex.h"
#include "text/Font.h"
#include "text/FontServer.h"
#include "text/TextAllocator.h"
#include "text/layout/LineLayout.h"

namespace Qel::Text {

constexpr uint32_t kLayoutScratchCapacity = 1024;

// Flag bits of GlyphAttributes and GlyphDisplayEntry.
enum GlyphAttributeFlags : uint32_t {
    kGAFClusterGlyphCountShift = 7,  // bits 7-9: glyphs in the cluster (always 1)
    kGAFSpace = 1u << 11,            // the character is U+0020
};

struct GlyphAttributes {
    Font* mpFont = nullptr;
    float mfPenX = 0;
    float mfPenY = 0;
    float mfX1 = 0;  // relative to the origin
    float mfY1 = 0;
    float mfX2 = 0;
    float mfY2 = 0;
    float mfAdvance = 0;  // with kerning and justification
    uint32_t mnFlags = 0;
    GlyphId mGlyphId = 0;
};

// A placed glyph: the same fields, positions absolute.
using GlyphDisplayEntry = GlyphAttributes;

struct LayoutMetrics {
    uint32_t mnCharCount = 0;
    float mfWidth = 0;
    uint32_t mnVisibleCharCount = 0;
    float mfVisibleWidth = 0;
    float mfBaseline = 0;  // line top to baseline, positive
    float mfDescent = 0;   // negative
    uint32_t mnLineCount = 0;
};

struct Analysis {
    uint32_t mnStart = 0;
    uint32_t mnCount = 0;
    uint32_t mnFlags = 0;
    int32_t mnScript = kScriptLatin;
};

struct TextProperties {
    uint16_t mnFlags = 0;  // bits 0-4 script property bits 7-11, bit 5 left-to-right, bit 6 right-to-left, bit 8
};

using AnalysisVector = std::vector<Analysis, Allocator::StlAllocator<Analysis>>;

// The one work area of the Layout operations.
struct LayoutScratchpad {
    uint32_t mCharToGlyph[kLayoutScratchCapacity + 1] = {};
    uint32_t mGlyphToChar[kLayoutScratchCapacity] = {};
    GlyphAttributes mAttributes[kLayoutScratchCapacity];
    GlyphDisplayEntry mDisplayEntries[kLayoutScratchCapacity];
    Thread::Futex mFutex;
    void Release() {}  // The area is static: nothing to give back.
};

struct AnalysisArray {
    AnalysisVector mEntries{ContainerAllocator<Analysis>("QelText/Layout/AnalysisArray")};
    void Release();
};

// Simple layout: one font, no shaping; U+000A starts a new line at the start x. Returns the character count.
uint32_t LayoutSimple(const char16_t* text, uint32_t count, float x, float y, Font* font, GlyphId* glyphIds,
                      GlyphLayoutInfo* placements, const LayoutSettings* settings, LineMetrics* metrics,
                      uint32_t* lineCount);
uint32_t LayoutSimple(const char* text, uint32_t count, float x, float y, Font* font, GlyphId* glyphIds,
                      GlyphLayoutInfo* placements, const LayoutSettings* settings, LineMetrics* metrics,
                      uint32_t* lineCount);
// Into a line layout; flag 1 also stores the text.
uint32_t LayoutSimple(const char16_t* text, uint32_t count, float x, float y, Font* font, LineLayout& layout,
                      const LayoutSettings* settings, uint32_t flags);
uint32_t LayoutSimple(const char* text, uint32_t count, float x, float y, Font* font, LineLayout& layout,
                      const LayoutSettings* settings, uint32_t flags);

void GetBaselineAndDescent(const GlyphAttributes* attributes, uint32_t count, LayoutMetrics& metrics);
void GetMaxFontMetrics(const FontSelection& fonts, float& baseline, float& descent);
// The characters up to the next line break (of types 4 and 8) from the iterator, which moves there.
uint32_t GetWord(TextRunIterator& iterator, char16_t& lastChar);

class Layout {
public:
    Layout() = default;
    virtual ~Layout() = default;
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    LayoutSettings& GetLayoutSettings() { return mLayoutSettings; }
    // Null resets to the defaults.
    void SetLayoutSettings(const LayoutSettings* settings);
    // Fills the settings' font set (the layout's own when null) with up to 30 fonts for the style.
    void SetLayoutFonts(const TextStyle* style, LayoutSettings* settings, FontServer* server);

    uint32_t LayoutSimple(const char16_t* text, uint32_t count, float x, float y, Font* font,
                          GlyphDisplayEntry* entries);
    uint32_t LayoutSimple(const char* text, uint32_t count, float x, float y, Font* font, GlyphDisplayEntry* entries);
    uint32_t LayoutTextLine(const char16_t* text, uint32_t count, float x, float y, const TextStyle* style,
                            GlyphDisplayEntry* entries, uint32_t capacity, LayoutMetrics* metrics);
    uint32_t LayoutTextParagraph(const char16_t* text, uint32_t count, float left, float top, float right, float bottom,
                                 const TextStyle* style, GlyphDisplayEntry* entries, uint32_t capacity,
                                 LayoutMetrics* metrics);
    float GetTextLayoutMetrics(const char16_t* text, uint32_t count, const TextStyle* style, LayoutMetrics* metrics);
    uint32_t CalculateLineBreak(const char16_t* text, uint32_t count, float maxWidth, const TextStyle* style,
                                LayoutMetrics* metrics);
    float GetNominalBaseline(const TextStyle* style);
    float GetNominalDescent(const TextStyle* style);
    // Characters up to CR, LF or U+2029: the line length without the terminator, the count consumed with it.
    uint32_t GetParagraphBoundary(const TextRun* runs, uint32_t runCount, uint32_t& lineLength, uint32_t& consumed);
    void GetTextProperties(const TextRun* runs, uint32_t runCount, TextProperties& properties);

    void AnalyzeText(const TextRun* runs, uint32_t runCount, AnalysisVector& analyses);
    uint32_t ShapeGlyphs(const TextRun* runs, uint32_t runCount, uint32_t* charToGlyph, const AnalysisVector& analyses,
                         GlyphAttributes* attributes, uint32_t capacity, uint32_t* glyphToChar);
    uint32_t LineBreakText(const TextRun* runs, uint32_t runCount, uint32_t begin, uint32_t length,
                           const uint32_t* charToGlyph, AnalysisVector& analyses, const GlyphAttributes* attributes,
                           float maxWidth, uint32_t* lineEnds, uint32_t lineCapacity, float* lineWidths);
    void OrderText(AnalysisVector&) {}  // No bidirectional reordering in this path: lines keep their text order.
    void JustifyGlyphs(const TextRun* runs, uint32_t runCount, uint32_t start, uint32_t length,
                       const uint32_t* charToGlyph, GlyphAttributes* attributes, float extra, bool scale);
    uint32_t PlaceGlyphs(const Analysis* analyses, uint32_t count, const uint32_t* charToGlyph,
                         const GlyphAttributes* attributes, uint32_t capacity, float x, float y,
                         GlyphDisplayEntry* entries);
    bool TextPositionToDisplayPosition(uint32_t charIndex, bool after, const uint32_t* charToGlyph, uint32_t count,
                                       const GlyphDisplayEntry* records, uint32_t capacity, Point& point);
    void DisplayPositionToTextPosition(const Point& point, const uint32_t* glyphToChar,
                                       const GlyphDisplayEntry* records, uint32_t count, uint32_t& index,
                                       int32_t& side);

private:
    uint32_t LayoutTextLineLocked(const char16_t* text, uint32_t count, float x, float y, const TextStyle* style,
                                  GlyphDisplayEntry* entries, uint32_t capacity, LayoutMetrics* metrics);
    Font* FirstFont();
    void EnsureFonts(const TextStyle* style);

    LayoutSettings mLayoutSettings;
};

extern Layout sDefaultLayout;
extern LayoutScratchpad gLayoutScratchpad;
extern AnalysisArray sLayoutTextLineAnalysysArray;
extern AnalysisArray sLayoutTextParagraphAnalysisArray;
extern AnalysisArray sCalculateLineBreakAnalysysArray;

// Frees the memory the layout statics hold; they stay usable.
void ShutdownLayout();

}  // namespace Qel::Text
