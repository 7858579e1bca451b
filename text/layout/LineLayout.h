// The records that carry text through layout: the per-character analysis record, the per-glyph records, line
// metrics, the LineLayout holding one or more laid-out lines with its character-to-glyph maps, the settings of a
// layout, the text runs the break iterators walk, and the queries on a finished line (hit tests, carets,
// selection and decoration rectangles, style segments).
//
// Text is UTF-16, one unit per character. Coordinates are float pixels, x to the right; the settings' yScale
// gives the vertical sense (1 = y grows downwards).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/Font.h"
#include "text/TextAllocator.h"
#include "text/TextStyle.h"
#include "text/layout/SmallVector.h"
#include "text/unicode/UnicodeChar.h"

namespace Qel::Text {

enum Direction : int32_t {
    kDirectionLTR = 0,
    kDirectionRTL = 1,
    kDirectionFromScript = 2,  // any other value: the script's right-to-left property decides
};

enum GlyphSide : int32_t {
    kGlyphSideLeading = 0,
    kGlyphSideTrailing = 1,
};

// How a hit on a glyph's trailing half is reported.
enum PickType : int32_t {
    kPickTypeCaret = 0,      // as the leading side of the next glyph: the caret goes after the character
    kPickTypeCharacter = 1,  // as the trailing side of the glyph hit
};

constexpr int kBidiLevelMax = 15;
constexpr int kBidiLevelCount = 16;

// One per character of a line.
struct AnalysisInfo {
    const TextStyle* mpTextStyle = nullptr;
    Font* mpFont = nullptr;  // chosen by font selection
    int16_t mnScript : 7;    // Script
    uint16_t mnBidiClass : 5;
    uint16_t mnBidiLevel : 4;     // 0-15, odd = right-to-left
    uint8_t mbJoinsPrevious : 1;  // the previous character is a join control
    uint8_t mbJoinsNext : 1;      // the next character is a join control

    AnalysisInfo() : mnScript(0), mnBidiClass(0), mnBidiLevel(0), mbJoinsPrevious(0), mbJoinsNext(0) {}
};

// One 32-bit word per glyph.
struct GlyphInfo {
    uint32_t mnReserved : 4;
    uint32_t mbIsObject : 1;           // stands for an inline object (U+FFFC)
    uint32_t mnClusterPosition : 3;    // index within the cluster, 0 = first glyph
    uint32_t mnClusterGlyphCount : 3;  // 1-7
    uint32_t mbIsLigature : 1;         // made by glyph substitution
    uint32_t mnClusterCharCount : 2;   // 1-3
    uint32_t mbRightToLeft : 1;        // low bit of the cluster's bidi level
    uint32_t mnReserved2 : 1;
    uint32_t mnFormMask : 8;    // Arabic form features this glyph is excluded from
    uint32_t mnGlyphClass : 8;  // from the font's glyph class definition

    GlyphInfo()
        : mnReserved(0),
          mbIsObject(0),
          mnClusterPosition(0),
          mnClusterGlyphCount(1),
          mbIsLigature(0),
          mnClusterCharCount(1),
          mbRightToLeft(0),
          mnReserved2(0),
          mnFormMask(0),
          mnGlyphClass(0) {}
};

// The placement of one glyph.
struct GlyphLayoutInfo {
    Font* mpFont = nullptr;  // for an object glyph, the object's user pointer
    float mfPenX = 0;        // the glyph origin on the baseline
    float mfPenY = 0;
    float mfAdvance = 0;  // negative after a right-to-left run is mirrored
    float mfX1 = 0;       // top-left of the ink box
    float mfY1 = 0;
    float mfX2 = 0;  // bottom-right of the ink box
    float mfY2 = 0;

    // The box from the glyph's metrics at the given pen position.
    void SetFromMetrics(Font* font, const GlyphMetrics& m, float penX, float penY, float yScale) {
        mpFont = font;
        mfPenX = penX;
        mfPenY = penY;
        mfAdvance = m.mHAdvanceX;
        mfX1 = penX + m.mHBearingX;
        mfY1 = penY - m.mHBearingY * yScale;
        mfX2 = mfX1 + m.mSizeX;
        mfY2 = penY - (m.mHBearingY - m.mSizeY) * yScale;
    }
};

struct LineMetrics {
    uint32_t mnCharCount = 0;
    uint32_t mnVisibleCharCount = 0;  // without trailing U+0020, U+00A0 and U+3000
    float mfWidth = 0;                // pen x after the last glyph's advance
    float mfVisibleWidth = 0;
    float mfBaseline = 0;  // line top to baseline, positive
    float mfDescent = 0;   // baseline to line bottom, negative
};

struct Span {
    float mfStart = 0;
    float mfEnd = 0;
};

using FontSelection = SmallSet<AutoRefCount<Font>, 8>;
using RectangleSet = SmallSet<Rectangle, 4>;

// The parameters of a layout. Copying copies every field.
struct LayoutSettings {
    char16_t mLocale[6] = {};        // empty: the typesetter uses "en-us"
    int32_t mScript = kScriptLatin;  // Common or Inherited: from the locale
    int32_t mDirection = kDirectionLTR;
    FontSelection mFontSelection{"QelText/Layout/FontSelection"};  // used when mbUseFontServer is false
    bool mbUseFontServer = true;
    TextStyle mTextStyle;
    bool mbOriginAtTop = true;  // a line's y origin is its top, else its baseline
    float mfYScale = 1.0f;
    bool mbHideControlChars = false;    // controls (Cc) are shaped as U+FEFF
    bool mbShowInvisibleChars = false;  // zero-width characters are shaped as "_"
};

extern LayoutSettings gDefaultLayoutSettings;
LayoutSettings& GetDefaultLayoutSettings();

// Flag bits of LineLayout::Assign and Append.
enum LineLayoutFlags : uint32_t {
    kLLFlagText = 1,
    kLLFlagAnalysisInfo = 2,
    kLLFlagGlyphs = 4,
    kLLFlagGlyphInfo = 8,
    kLLFlagGlyphLayoutInfo = 16,
    kLLFlagGlyphIndex = 32,
    kLLFlagCharIndex = 64,
    kLLFlagAll = 127,
};

class LineLayout {
public:
    template <typename T>
    using Array = std::vector<T, Allocator::StlAllocator<T>>;
    using String = std::basic_string<char16_t, std::char_traits<char16_t>, Allocator::StlAllocator<char16_t>>;

    explicit LineLayout(Allocator::ICoreAllocator* allocator = nullptr);
    LineLayout(const LineLayout& other);
    LineLayout& operator=(const LineLayout& other);

    void SetAllocator(Allocator::ICoreAllocator* allocator);
    Allocator::ICoreAllocator* GetAllocator() const { return mpCoreAllocator; }

    void Clear(bool freeMemory = false);
    void NewLine();
    void NewGlyphs();
    void Assign(const LineLayout& other, uint32_t flags = kLLFlagAll);
    // Sums the character counts and widens the metrics; with both the text and the glyphs selected, the appended
    // index maps are shifted by this layout's glyph and character counts.
    void Append(const LineLayout& other, uint32_t flags = kLLFlagAll);

    uint32_t GetCharCount() const { return uint32_t(mText.size()); }
    uint32_t GetGlyphCount() const { return uint32_t(mGlyphArray.size()); }
    // Past the end of the maps these give the glyph or character count.
    uint32_t GetGlyphIndexFromCharIndex(uint32_t charIndex) const;
    uint32_t GetCharIndexFromGlyphIndex(uint32_t glyphIndex) const;
    void GetGlyphRangeFromCharRange(uint32_t charBegin, uint32_t charEnd, uint32_t& glyphBegin,
                                    uint32_t& glyphEnd) const;
    void GetCharRangeFromGlyphRange(uint32_t glyphBegin, uint32_t glyphEnd, uint32_t& charBegin,
                                    uint32_t& charEnd) const;

    // Offsets of 0.1 pixels or less in both directions are ignored.
    void OffsetSegment(float dx, float dy, uint32_t beginGlyph, uint32_t endGlyph);
    void Offset(float dx, float dy);
    void CalculateVisibleSpace();
    float GetLineHeight() const;
    void GetBoundingBox(float& width, float& height, bool fullWidth);
    void GetFontSelection(FontSelection& fonts) const;

    // The character under x (y is not consulted), or -1 when fail-if-outside and no glyph is hit.
    int32_t GetTextPositionFromDisplayPosition(float x, float y, bool failIfOutside, PickType pickType, GlyphSide& side,
                                               Direction direction) const;
    // The caret point of a character's side; (0, 0) without glyphs. The direction is not consulted.
    bool GetDisplayPositionFromTextPosition(uint32_t charIndex, GlyphSide side, Point& point,
                                            Direction direction) const;
    float GetDisplayPositionFromTextPosition(uint32_t charIndex, GlyphSide side, Direction direction) const;
    // Rectangles covering the characters [charBegin, charEnd); returns the set's size.
    uint32_t GetGlyphSelection(uint32_t charBegin, uint32_t charEnd, RectangleSet& rectangles,
                               const LayoutSettings* settings, float yOffset) const;
    // Rectangles of one decoration kind (kDFUnderline, kDFLineThrough or kDFOverline) under the characters.
    uint32_t GetGlyphDecoration(uint32_t decoration, uint32_t charBegin, uint32_t charEnd, RectangleSet& rectangles,
                                const LayoutSettings* settings, float yOffset) const;

    // The consistency checks of a line; reports and changes nothing.
    bool Validate(bool full) const;

    Allocator::ICoreAllocator* mpCoreAllocator;
    String mText;
    Array<AnalysisInfo> mAnalysisInfoArray;
    Array<GlyphId> mGlyphArray;
    Array<GlyphInfo> mGlyphInfoArray;
    Array<GlyphLayoutInfo> mGlyphLayoutInfoArray;
    Array<uint32_t> mGlyphIndexArray;  // per character: first glyph of its cluster
    Array<uint32_t> mCharIndexArray;   // per glyph: first character of its cluster
    LineMetrics mLineMetrics;
    uint32_t mnLineCount = 0;
    int32_t mnStartCharIndex = 0;  // the line's first character in the typesetter's whole input
    bool mbSimpleLayout = false;   // only glyph ids and placements (and perhaps the text) were filled
};

// Walks a finished layout by style segment and by inline object.
class LineLayoutIterator {
public:
    explicit LineLayoutIterator(const LineLayout* layout = nullptr) : mpLineLayout(layout) {}
    // Keeps the layout when given null; starts again at glyph 0.
    void Reset(const LineLayout* layout = nullptr);
    // The next run of non-object glyphs whose characters share one style: [first, end).
    bool GetNextTextStyleSegment(uint32_t& first, uint32_t& end);
    bool GetNextObject(uint32_t& glyphIndex);
    uint32_t GetGlyphIndex() const { return mnGlyphIndex; }

private:
    const LineLayout* mpLineLayout;
    uint32_t mnGlyphIndex = 0;
};

struct TextRun {
    const char16_t* mpText = nullptr;
    uint32_t mnCount = 0;
};

constexpr char16_t kCharInvalid = 0xFFFF;
constexpr uint32_t kTextPositionMax = 0xFFFFFFFF;

// A cursor over the concatenation of an array of runs, restricted to the absolute range [begin, end).
class TextRunIterator {
public:
    TextRunIterator() = default;
    TextRunIterator(const TextRun* runs, uint32_t runCount, uint32_t position = 0, uint32_t begin = 0,
                    uint32_t end = kTextPositionMax) {
        SetTextRunArray(runs, runCount, position, begin, end);
    }

    // Clamps begin, end and the position to the runs' size.
    void SetTextRunArray(const TextRun* runs, uint32_t runCount, uint32_t position = 0, uint32_t begin = 0,
                         uint32_t end = kTextPositionMax);
    uint32_t CalculateSize() const;

    bool AtBegin() const { return mnPosition == mnBegin; }
    bool AtEnd() const { return mnPosition >= mnEnd; }
    bool Empty() const { return mnBegin == mnEnd; }
    char16_t operator*() const { return mnPosition < mnEnd && mpCurrentChar ? *mpCurrentChar : kCharInvalid; }
    // The character at absolute index begin + i, kCharInvalid outside the range.
    char16_t operator[](uint32_t i) const;
    uint32_t GetPosition() const { return mnPosition; }
    uint32_t GetBegin() const { return mnBegin; }
    uint32_t GetEnd() const { return mnEnd; }
    // Moves to absolute index begin + p, or to the end when that is not below end.
    void SetPosition(uint32_t p);
    TextRunIterator& operator++();

private:
    void MoveToEnd();

    const TextRun* mpRunArray = nullptr;
    const TextRun* mpRunArrayEnd = nullptr;
    const TextRun* mpCurrentRun = nullptr;
    const char16_t* mpCurrentChar = nullptr;
    uint32_t mnBegin = 0;
    uint32_t mnEnd = 0;
    uint32_t mnPosition = 0;
};

}  // namespace Qel::Text
