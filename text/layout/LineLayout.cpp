/*
 * Holds the result of laying out text as parallel arrays, some with one entry per character and
 * some with one per glyph, and answers questions about it. Two index maps join both sides: queries
 * by character go through the character-to-glyph map, and hit tests on glyphs come back through
 * the reverse map. The arrays must be filled or cleared together, or the maps point at the wrong
 * entries; Validate checks this. Append joins lines into one layout, and CalculateVisibleSpace
 * must see the final text and positions. The iterators at the end walk a layout's glyphs by style
 * or object, and an array of text runs as one string.
 */
#include "text/layout/LineLayout.h"

#include <cfloat>
#include <cmath>

namespace Qel::Text {

LayoutSettings gDefaultLayoutSettings;

// Hands out the shared object itself, so a change through the reference is seen by later callers.
LayoutSettings& GetDefaultLayoutSettings() {
    return gDefaultLayoutSettings;
}

// ---- LineLayout ----

namespace {

// The constructor and SetAllocator use the same tags, so a container keeps its label when it is
// rebuilt.
constexpr const char* kTagText = "QelText/Typesetter/LineLayout";
constexpr const char* kTagAnalysis = "QelText/Typesetter/AnalysisInfoArray";
constexpr const char* kTagGlyphs = "QelText/Typesetter/GlyphArray";
constexpr const char* kTagGlyphInfo = "QelText/Typesetter/GlyphInfoArray";
constexpr const char* kTagGlyphLayout = "QelText/Typesetter/GlyphLayoutInfoArray";
constexpr const char* kTagGlyphIndex = "QelText/Typesetter/GlyphIndexArray";
constexpr const char* kTagCharIndex = "QelText/Typesetter/CharIndexArray";

// Rebuilds a container with a new allocator, keeping its contents.
template <typename C>
void Reallocate(C& c, const char* tag, Allocator::ICoreAllocator* allocator) {
    C fresh(c.begin(), c.end(), typename C::allocator_type(allocator, tag));
    // A standard container takes over the new allocator here only if the allocator type propagates
    // on move assignment; otherwise the elements move into memory from the old one.
    c = std::move(fresh);
}

template <typename C>
void AppendAll(C& to, const C& from) {
    // The two containers must differ, since a range insert may not read from the container it
    // grows; Append copies itself first for this reason.
    to.insert(to.end(), from.begin(), from.end());
}

// Space, no-break space and ideographic space. Tabs and line feeds do not count, so in "ab" +
// space + U+000A the line feed stops the trimming and all four characters stay visible.
bool IsTrailingSpace(char16_t c) {
    return c == 0x0020 || c == 0x00A0 || c == 0x3000;
}

}  // namespace

LineLayout::LineLayout(Allocator::ICoreAllocator* allocator)
    : mpCoreAllocator(allocator),
      mText(String::allocator_type(allocator, kTagText)),
      mAnalysisInfoArray(Array<AnalysisInfo>::allocator_type(allocator, kTagAnalysis)),
      mGlyphArray(Array<GlyphId>::allocator_type(allocator, kTagGlyphs)),
      mGlyphInfoArray(Array<GlyphInfo>::allocator_type(allocator, kTagGlyphInfo)),
      mGlyphLayoutInfoArray(Array<GlyphLayoutInfo>::allocator_type(allocator, kTagGlyphLayout)),
      mGlyphIndexArray(Array<uint32_t>::allocator_type(allocator, kTagGlyphIndex)),
      mCharIndexArray(Array<uint32_t>::allocator_type(allocator, kTagCharIndex)) {}

// Starting with the other layout's allocator lets Assign find equal allocators and skip the
// rebuild.
LineLayout::LineLayout(const LineLayout& other) : LineLayout(other.mpCoreAllocator) {
    *this = other;
}

LineLayout& LineLayout::operator=(const LineLayout& other) {
    if (this != &other) {
        Assign(other, kLLFlagAll);
        // Assign does not copy this flag, and its NewLine call may clear it, so it is set after
        // Assign.
        mbSimpleLayout = other.mbSimpleLayout;
    }
    return *this;
}

// Contents survive the change at the price of copying each array. Clear and Assign empty the
// layout first, so there is nothing to copy.
void LineLayout::SetAllocator(Allocator::ICoreAllocator* allocator) {
    mpCoreAllocator = allocator;
    Reallocate(mText, kTagText, allocator);
    Reallocate(mAnalysisInfoArray, kTagAnalysis, allocator);
    Reallocate(mGlyphArray, kTagGlyphs, allocator);
    Reallocate(mGlyphInfoArray, kTagGlyphInfo, allocator);
    Reallocate(mGlyphLayoutInfoArray, kTagGlyphLayout, allocator);
    Reallocate(mGlyphIndexArray, kTagGlyphIndex, allocator);
    Reallocate(mCharIndexArray, kTagCharIndex, allocator);
}

void LineLayout::Clear(bool freeMemory) {
    mnLineCount = 0;
    mnStartCharIndex = 0;
    NewLine();
    // Clearing a container normally keeps its capacity, so memory is released by rebuilding the
    // now empty containers with the same allocator.
    if (freeMemory) SetAllocator(mpCoreAllocator);
}

// Leaves the line count and start character index alone, so they carry on from line to line; only
// Clear resets them.
void LineLayout::NewLine() {
    mText.clear();
    mAnalysisInfoArray.clear();
    NewGlyphs();
}

// Keeps the text and its analysis, so the same characters can be given glyphs again. Both index
// maps go too, as they refer to the glyphs being dropped.
void LineLayout::NewGlyphs() {
    mGlyphArray.clear();
    mGlyphInfoArray.clear();
    mGlyphLayoutInfoArray.clear();
    mGlyphIndexArray.clear();
    mCharIndexArray.clear();
    mLineMetrics = LineMetrics();
    mbSimpleLayout = false;
}

// Arrays not selected by the flags are emptied, not kept, so old and new data never mix. The
// metrics, line count and start index are copied whatever the flags say. Assigning a layout to
// itself changes nothing, even with partial flags.
void LineLayout::Assign(const LineLayout& other, uint32_t flags) {
    if (this == &other) return;
    // The allocator is taken from the source as well. The old contents would be overwritten
    // anyway, so they are dropped before the rebuild.
    if (mpCoreAllocator != other.mpCoreAllocator) {
        NewLine();
        SetAllocator(other.mpCoreAllocator);
    }
    auto copy = [flags](auto& to, const auto& from, uint32_t bit) {
        if (flags & bit)
            to.assign(from.begin(), from.end());
        else
            to.clear();
    };
    copy(mText, other.mText, kLLFlagText);
    copy(mAnalysisInfoArray, other.mAnalysisInfoArray, kLLFlagAnalysisInfo);
    copy(mGlyphArray, other.mGlyphArray, kLLFlagGlyphs);
    copy(mGlyphInfoArray, other.mGlyphInfoArray, kLLFlagGlyphInfo);
    copy(mGlyphLayoutInfoArray, other.mGlyphLayoutInfoArray, kLLFlagGlyphLayoutInfo);
    copy(mGlyphIndexArray, other.mGlyphIndexArray, kLLFlagGlyphIndex);
    copy(mCharIndexArray, other.mCharIndexArray, kLLFlagCharIndex);
    mLineMetrics = other.mLineMetrics;
    mnLineCount = other.mnLineCount;
    mnStartCharIndex = other.mnStartCharIndex;
}

// Combines metrics as for stacked lines: character counts add up, widths and baseline take the
// larger value, and the descent, being negative, the smaller. Baseline 10 and descent -3 joined
// with 12 and -2 give 12 and -3. Glyph positions are copied unchanged, so the other layout must
// already be offset to its place. The line count is left to the caller.
void LineLayout::Append(const LineLayout& other, uint32_t flags) {
    LineMetrics& m = mLineMetrics;
    const LineMetrics& o = other.mLineMetrics;
    m.mnCharCount += o.mnCharCount;
    // Stays 0 until CalculateVisibleSpace runs again; GetBoundingBox triggers that only when the
    // visible width is 0.
    m.mnVisibleCharCount = 0;
    m.mfWidth = std::max(m.mfWidth, o.mfWidth);
    m.mfVisibleWidth = std::max(m.mfVisibleWidth, o.mfVisibleWidth);
    m.mfBaseline = std::max(m.mfBaseline, o.mfBaseline);
    m.mfDescent = std::min(m.mfDescent, o.mfDescent);

    // The shifts are taken before anything is appended (other may be this layout).
    const uint32_t glyphShift = GetGlyphCount();
    const uint32_t charShift = GetCharCount();
    const LineLayout* source = &other;
    LineLayout copyOfSelf;
    // Appending to itself needs a snapshot: the loops below would otherwise walk arrays that grow
    // under them.
    if (source == this) {
        copyOfSelf = *this;
        source = &copyOfSelf;
    }
    // Shifted indices are right only if both text and glyphs grow, so with either flag missing the
    // maps stay as they are. With 3 glyphs already present, an appended glyph index 0 becomes 3.
    if ((flags & kLLFlagText) && (flags & kLLFlagGlyphs)) {
        if (flags & kLLFlagGlyphIndex)
            for (uint32_t g : source->mGlyphIndexArray) mGlyphIndexArray.push_back(g + glyphShift);
        if (flags & kLLFlagCharIndex)
            for (uint32_t c : source->mCharIndexArray) mCharIndexArray.push_back(c + charShift);
    }
    if (flags & kLLFlagText) AppendAll(mText, source->mText);
    if (flags & kLLFlagAnalysisInfo) AppendAll(mAnalysisInfoArray, source->mAnalysisInfoArray);
    if (flags & kLLFlagGlyphs) AppendAll(mGlyphArray, source->mGlyphArray);
    if (flags & kLLFlagGlyphInfo) AppendAll(mGlyphInfoArray, source->mGlyphInfoArray);
    if (flags & kLLFlagGlyphLayoutInfo) AppendAll(mGlyphLayoutInfoArray, source->mGlyphLayoutInfoArray);
}

// An index past the map gives the glyph count, so the end of a character range at the end of the
// text becomes the end of the glyph range.
uint32_t LineLayout::GetGlyphIndexFromCharIndex(uint32_t charIndex) const {
    return charIndex < mGlyphIndexArray.size() ? mGlyphIndexArray[charIndex] : GetGlyphCount();
}

// The mirror case: past the map comes the character count. An empty map gives that for every
// glyph.
uint32_t LineLayout::GetCharIndexFromGlyphIndex(uint32_t glyphIndex) const {
    return glyphIndex < mCharIndexArray.size() ? mCharIndexArray[glyphIndex] : GetCharCount();
}

// Ranges are half-open on both sides. If characters 0 to 2 share glyph 0, the range 0-3 gives
// glyphs 0-1, but 0-2 gives 0-0, which is empty.
void LineLayout::GetGlyphRangeFromCharRange(uint32_t charBegin, uint32_t charEnd, uint32_t& glyphBegin,
                                            uint32_t& glyphEnd) const {
    glyphBegin = GetGlyphIndexFromCharIndex(charBegin);
    glyphEnd = GetGlyphIndexFromCharIndex(charEnd);
}

void LineLayout::GetCharRangeFromGlyphRange(uint32_t glyphBegin, uint32_t glyphEnd, uint32_t& charBegin,
                                            uint32_t& charEnd) const {
    charBegin = GetCharIndexFromGlyphIndex(glyphBegin);
    charEnd = GetCharIndexFromGlyphIndex(glyphEnd);
}

void LineLayout::OffsetSegment(float dx, float dy, uint32_t beginGlyph, uint32_t endGlyph) {
    // Skipped only when both shifts are tiny: (0.05, 0.1) does nothing, while (0.05, 3) applies
    // both parts.
    if (std::fabs(dx) <= 0.1f && std::fabs(dy) <= 0.1f) return;
    endGlyph = std::min<uint32_t>(endGlyph, uint32_t(mGlyphLayoutInfoArray.size()));
    for (uint32_t g = beginGlyph; g < endGlyph; ++g) {
        GlyphLayoutInfo& p = mGlyphLayoutInfoArray[g];
        p.mfPenX += dx;
        p.mfPenY += dy;
        // The box corners are absolute here, like the pen, so they have to move with it.
        p.mfX1 += dx;
        p.mfY1 += dy;
        p.mfX2 += dx;
        p.mfY2 += dy;
    }
}

void LineLayout::Offset(float dx, float dy) {
    OffsetSegment(dx, dy, 0, uint32_t(mGlyphLayoutInfoArray.size()));
}

// Trims trailing spaces, then measures from the first glyph's pen to the end of the last visible
// glyph. For "ab" and two spaces, with advances of 10 from pen 0, the count is 2 and the width 10
// + 10 - 0 = 20.
void LineLayout::CalculateVisibleSpace() {
    // The metrics may count more characters than are stored, as when the text was not kept; the
    // smaller value keeps the reads inside mText.
    uint32_t n = std::min<uint32_t>(mLineMetrics.mnCharCount, GetCharCount());
    while (n > 0 && IsTrailingSpace(mText[n - 1])) --n;
    mLineMetrics.mnVisibleCharCount = n;
    // The glyph of the first trimmed character, hence one past the last visible glyph.
    uint32_t g = std::min<uint32_t>(GetGlyphIndexFromCharIndex(n), uint32_t(mGlyphLayoutInfoArray.size()));
    if (g > 0) {
        const GlyphLayoutInfo& last = mGlyphLayoutInfoArray[g - 1];
        // A glyph with a negative advance extends left from its pen, so the pen is its right edge.
        float end = last.mfAdvance > 0 ? last.mfPenX + last.mfAdvance : last.mfPenX;
        mLineMetrics.mfVisibleWidth = end - mGlyphLayoutInfoArray[0].mfPenX;
    } else {
        mLineMetrics.mfVisibleWidth = 0;
    }
}

float LineLayout::GetLineHeight() const {
    // Rounds outwards to whole units: baseline 10.2 and descent -2.5 give 11 - (-3) = 14.
    return std::ceil(mLineMetrics.mfBaseline) - std::floor(mLineMetrics.mfDescent);
}

void LineLayout::GetBoundingBox(float& width, float& height, bool fullWidth) {
    if (fullWidth) {
        width = mLineMetrics.mfWidth;
    } else {
        // A width of 0 stands for "not computed yet", which is why this method is not const. A
        // line of spaces only is simply measured again at each call.
        if (mLineMetrics.mfVisibleWidth == 0) CalculateVisibleSpace();
        width = mLineMetrics.mfVisibleWidth;
    }
    if (mGlyphLayoutInfoArray.empty()) {
        height = 0;
        return;
    }
    // The distance between the first and last pen covers stacked lines, and one line height covers
    // the glyphs themselves: pens at 0 and 28 with line height 14 give 42.
    height = std::fabs(mGlyphLayoutInfoArray.front().mfPenY - mGlyphLayoutInfoArray.back().mfPenY) + GetLineHeight();
}

void LineLayout::GetFontSelection(FontSelection& fonts) const {
    for (size_t g = 0; g < mGlyphLayoutInfoArray.size(); ++g) {
        // The glyph info array may be shorter than the layout array; glyphs without an entry count
        // as text.
        bool object = g < mGlyphInfoArray.size() && mGlyphInfoArray[g].mbIsObject;
        if (!object && mGlyphLayoutInfoArray[g].mpFont)
            fonts.Insert(AutoRefCount<Font>(mGlyphLayoutInfoArray[g].mpFont));
    }
}

// Looks at x only and takes the first glyph whose span holds it, so with stacked lines the
// earliest match wins. The result is a character index, or -1 when x hits no glyph and
// failIfOutside is set; side is then left unwritten.
int32_t LineLayout::GetTextPositionFromDisplayPosition(float x, float, bool failIfOutside, PickType pickType,
                                                       GlyphSide& side, Direction direction) const {
    float minX = FLT_MAX;
    float maxX = -FLT_MAX;
    const uint32_t n = uint32_t(mGlyphLayoutInfoArray.size());
    for (uint32_t g = 0; g < n; ++g) {
        const GlyphLayoutInfo& p = mGlyphLayoutInfoArray[g];
        float e = p.mfPenX;
        float f = p.mfPenX + p.mfAdvance;
        minX = std::min({minX, e, f});
        maxX = std::max({maxX, e, f});
        // The fraction runs in reading direction. Pen 10, advance 8 and x 15 give 5/8, trailing.
        // Pen 20, advance -8 and x 13 give 1 - 1/8 = 0.875, also trailing. Glyphs with no advance
        // are never hit.
        float fraction;
        if (e < f && e <= x && x < f)
            fraction = (x - e) / (f - e);
        else if (e > f && f <= x && x < e)
            fraction = 1 - (x - f) / (e - f);
        else
            continue;
        side = fraction >= 0.5f ? kGlyphSideTrailing : kGlyphSideLeading;
        uint32_t hit = g;
        // A caret sits between characters, so the trailing half of one glyph becomes the leading
        // side of the next. After the last glyph this gives the character count.
        if (pickType == kPickTypeCaret && side == kGlyphSideTrailing) {
            side = kGlyphSideLeading;
            ++hit;
        }
        return int32_t(GetCharIndexFromGlyphIndex(hit));
    }
    if (failIfOutside) return -1;
    const uint32_t chars = GetCharCount();
    // With no glyphs minX is still FLT_MAX, so ordinary positions take this branch. An x in a gap
    // between glyphs is not left of minX and is treated below as past the right end.
    if (x < minX) {
        if (direction == kDirectionRTL) {
            side = kGlyphSideTrailing;
            return int32_t(chars);
        }
        side = kGlyphSideLeading;
        return 0;
    }
    (void)maxX;
    if (direction == kDirectionRTL) {
        side = kGlyphSideLeading;
        return 0;
    }
    side = kGlyphSideTrailing;
    return chars ? int32_t(chars - 1) : 0;
}

bool LineLayout::GetDisplayPositionFromTextPosition(uint32_t charIndex, GlyphSide side, Point& point, Direction) const {
    const uint32_t n = uint32_t(mGlyphLayoutInfoArray.size());
    if (n == 0) {
        point = Point(0, 0);
        return false;
    }
    // The clamp gives an index past the text the last glyph; the test on the character count below
    // then makes it use the trailing edge, whichever side was asked for.
    uint32_t g = std::min(GetGlyphIndexFromCharIndex(charIndex), n - 1);
    const GlyphLayoutInfo& glyph = mGlyphLayoutInfoArray[g];
    if (side == kGlyphSideLeading && charIndex < GetCharCount()) {
        point = Point(glyph.mfPenX, glyph.mfPenY);
        return true;
    }
    // Glyphs with a nonzero cluster position continue the cluster before them, so the pen is taken
    // from the last of these.
    uint32_t last = g;
    while (last + 1 < n && last + 1 < mGlyphInfoArray.size() && mGlyphInfoArray[last + 1].mnClusterPosition != 0)
        ++last;
    float advance = glyph.mfAdvance;
    if (g < mGlyphInfoArray.size() && mGlyphInfoArray[g].mbIsLigature && mGlyphInfoArray[g].mnClusterGlyphCount)
        advance /= float(mGlyphInfoArray[g].mnClusterGlyphCount);
    point = Point(mGlyphLayoutInfoArray[last].mfPenX + advance, mGlyphLayoutInfoArray[last].mfPenY);
    return true;
}

// Returns 0 for a layout without glyphs, which looks the same as a real position 0; the overload
// with a Point tells them apart by its result.
float LineLayout::GetDisplayPositionFromTextPosition(uint32_t charIndex, GlyphSide side, Direction direction) const {
    Point p;
    GetDisplayPositionFromTextPosition(charIndex, side, p, direction);
    return p.mX;
}

namespace {

// The horizontal extent of a glyph's share of its cluster.
Span GlyphSpan(const GlyphLayoutInfo& p, const GlyphInfo* info) {
    float chars = info && info->mnClusterCharCount ? float(info->mnClusterCharCount) : 1.0f;
    float w = p.mfAdvance / chars;
    // Start stays left of end for negative advances too: pen 10 and width -6 give 4 to 10.
    return {std::min(p.mfPenX, p.mfPenX + w), std::max(p.mfPenX, p.mfPenX + w)};
}

// Overlapping spans (within 0.2 pixels) merge; the union is added again so chains merge too.
void AddSpan(SmallVector<Span, 16>& spans, Span s) {
    for (uint32_t i = 0; i < spans.size();) {
        const Span& o = spans[i];
        // The tolerance closes rounding gaps between neighbours: 0-10 and 10.1-20 become 0-20.
        // Stored spans therefore stay at least 0.2 apart.
        if (s.mfStart < o.mfEnd + 0.2f && o.mfStart < s.mfEnd + 0.2f) {
            // Both bounds are read before the erase, because o refers into the vector.
            s.mfStart = std::min(s.mfStart, o.mfStart);
            s.mfEnd = std::max(s.mfEnd, o.mfEnd);
            spans.erase(i);
            i = 0;
        } else {
            ++i;
        }
    }
    spans.push_back(s);
}

}  // namespace

// Adds one rectangle per merged span, as high as the line metrics say. The pen's y plays no part,
// so yOffset has to place the line. The result counts the whole set, including rectangles that
// were already there.
uint32_t LineLayout::GetGlyphSelection(uint32_t charBegin, uint32_t charEnd, RectangleSet& rectangles,
                                       const LayoutSettings* settings, float yOffset) const {
    uint32_t gb, ge;
    GetGlyphRangeFromCharRange(charBegin, charEnd, gb, ge);
    ge = std::min<uint32_t>(ge, uint32_t(mGlyphLayoutInfoArray.size()));
    SmallVector<Span, 16> spans("QelText/Typesetter/SelectionSpans", mpCoreAllocator);
    for (uint32_t g = gb; g < ge; ++g)
        AddSpan(spans, GlyphSpan(mGlyphLayoutInfoArray[g], g < mGlyphInfoArray.size() ? &mGlyphInfoArray[g] : nullptr));
    // Moves the line's top to 0: baseline 12 and descent -3 give edges 12 and -3 without the
    // setting, 0 and -15 with it.
    if (settings && settings->mbOriginAtTop) yOffset -= mLineMetrics.mfBaseline;
    for (const Span& s : spans)
        rectangles.Insert(
            Rectangle(s.mfStart, mLineMetrics.mfBaseline + yOffset, s.mfEnd, mLineMetrics.mfDescent + yOffset));
    return rectangles.size();
}

uint32_t LineLayout::GetGlyphDecoration(uint32_t decoration, uint32_t charBegin, uint32_t charEnd,
                                        RectangleSet& rectangles, const LayoutSettings* settings, float yOffset) const {
    // One kind at a time; a combination of kinds adds nothing.
    if (decoration != kDFUnderline && decoration != kDFLineThrough && decoration != kDFOverline)
        return rectangles.size();
    if (settings && settings->mbOriginAtTop) yOffset -= mLineMetrics.mfBaseline;
    uint32_t gb, ge;
    GetGlyphRangeFromCharRange(charBegin, charEnd, gb, ge);
    const uint32_t n = uint32_t(mGlyphLayoutInfoArray.size());
    ge = std::min(ge, n);
    auto isObject = [this](uint32_t g) { return g < mGlyphInfoArray.size() && mGlyphInfoArray[g].mbIsObject; };
    for (uint32_t g = gb; g < ge; ++g) {
        const GlyphLayoutInfo& p = mGlyphLayoutInfoArray[g];
        Font* font = nullptr;
        if (!isObject(g)) {
            font = p.mpFont;
        } else {
            // An object takes the decoration of the nearest text glyph: backwards to the range's start, then
            // forwards to the layout's end.
            for (uint32_t h = g; h > gb && !font;) {
                --h;
                if (!isObject(h)) font = mGlyphLayoutInfoArray[h].mpFont;
            }
            for (uint32_t h = g + 1; h < n && !font; ++h)
                if (!isObject(h)) font = mGlyphLayoutInfoArray[h].mpFont;
        }
        FontMetrics m;
        // A glyph with no font or no metrics is left undecorated; the others go on.
        if (!font || !font->GetFontMetrics(m)) continue;
        float position, thickness;
        if (decoration == kDFUnderline) {
            position = m.mUnderlinePosition;
            thickness = m.mUnderlineThickness;
        } else if (decoration == kDFLineThrough) {
            position = m.mLinethroughPosition;
            thickness = m.mLinethroughThickness;
        } else {
            position = m.mOverlinePosition;
            thickness = m.mOverlineThickness;
        }
        Span s = GlyphSpan(p, g < mGlyphInfoArray.size() ? &mGlyphInfoArray[g] : nullptr);
        // Flooring happens before the pen's y is added. Position -2 and thickness 1 give
        // floor(1.5) = 1 and floor(2.5) = 2, so the line is exactly one unit thick.
        Rectangle r(s.mfStart, std::floor(-thickness / 2 - position) + p.mfPenY + yOffset, s.mfEnd,
                    std::floor(thickness / 2 - position) + p.mfPenY + yOffset);
        for (uint32_t i = 0; i < rectangles.size();) {
            const Rectangle& o = rectangles[i];
            // Exact comparison works because glyphs of one font on one line compute the same
            // edges. Lines at other heights stay separate, while matching rectangles the caller
            // passed in are merged too.
            if (o.mTop == r.mTop && o.mBottom == r.mBottom && o.mLeft <= r.mRight && o.mRight >= r.mLeft) {
                r.mLeft = std::min(r.mLeft, o.mLeft);
                r.mRight = std::max(r.mRight, o.mRight);
                rectangles.erase(i);
            } else {
                ++i;
            }
        }
        rectangles.Insert(r);
    }
    return rectangles.size();
}

// Checks that the parallel arrays agree in length, that mapped indices are in range, and that each
// text glyph has a font and plausible sizes. A simple layout, or a call without full, skips the
// glyph info, the reverse map and the index ranges.
bool LineLayout::Validate(bool full) const {
    const size_t chars = mText.size();
    const size_t glyphs = mGlyphArray.size();
    if (mAnalysisInfoArray.size() != chars || mGlyphIndexArray.size() != chars) return false;
    if (!mbSimpleLayout && full) {
        for (uint32_t g : mGlyphIndexArray)
            if (g >= glyphs) return false;
        if (mGlyphInfoArray.size() != glyphs || mCharIndexArray.size() != glyphs) return false;
        for (uint32_t c : mCharIndexArray)
            if (c >= chars) return false;
    }
    if (mGlyphLayoutInfoArray.size() != glyphs) return false;
    for (size_t g = 0; g < glyphs; ++g) {
        const GlyphLayoutInfo& p = mGlyphLayoutInfoArray[g];
        bool object = g < mGlyphInfoArray.size() && mGlyphInfoArray[g].mbIsObject;
        if (!object && !p.mpFont) return false;
        if (std::fabs(p.mfAdvance) >= 10000 || std::fabs(p.mfX2 - p.mfX1) >= 10000 ||
            std::fabs(p.mfY2 - p.mfY1) >= 10000)
            return false;
    }
    return true;
}

// ---- LineLayoutIterator ----

void LineLayoutIterator::Reset(const LineLayout* layout) {
    // Null keeps the current layout and only rewinds.
    if (layout) mpLineLayout = layout;
    mnGlyphIndex = 0;
}

// Yields half-open glyph ranges of one style, passing over objects. The position is shared with
// GetNextObject, so mixing both calls on one iterator skips whatever the other kind passed.
bool LineLayoutIterator::GetNextTextStyleSegment(uint32_t& first, uint32_t& end) {
    if (!mpLineLayout) return false;
    const LineLayout& l = *mpLineLayout;
    const uint32_t n = l.GetGlyphCount();
    auto isObject = [&l](uint32_t g) { return g < l.mGlyphInfoArray.size() && l.mGlyphInfoArray[g].mbIsObject; };
    // A glyph whose character has no analysis entry gets a null style, and neighbouring null
    // styles form one segment.
    auto styleOf = [&l](uint32_t g) -> const TextStyle* {
        uint32_t c = l.GetCharIndexFromGlyphIndex(g);
        return c < l.mAnalysisInfoArray.size() ? l.mAnalysisInfoArray[c].mpTextStyle : nullptr;
    };
    auto sameStyle = [](const TextStyle* a, const TextStyle* b) { return a == b || (a && b && *a == *b); };
    while (mnGlyphIndex < n && isObject(mnGlyphIndex)) ++mnGlyphIndex;
    if (mnGlyphIndex >= n) {
        mnGlyphIndex = n;
        return false;
    }
    first = mnGlyphIndex;
    const TextStyle* style = styleOf(first);
    uint32_t g = first + 1;
    while (g < n && !isObject(g) && sameStyle(styleOf(g), style)) ++g;
    end = g;
    mnGlyphIndex = g;
    return true;
}

bool LineLayoutIterator::GetNextObject(uint32_t& glyphIndex) {
    if (!mpLineLayout) return false;
    const LineLayout& l = *mpLineLayout;
    const uint32_t n = l.GetGlyphCount();
    for (; mnGlyphIndex < n; ++mnGlyphIndex) {
        if (mnGlyphIndex < l.mGlyphInfoArray.size() && l.mGlyphInfoArray[mnGlyphIndex].mbIsObject) {
            // Stepping on before returning makes the next call start behind this object.
            glyphIndex = mnGlyphIndex++;
            return true;
        }
    }
    mnGlyphIndex = n;
    return false;
}

// ---- TextRunIterator ----

uint32_t TextRunIterator::CalculateSize() const {
    uint32_t size = 0;
    for (const TextRun* r = mpRunArray; r != mpRunArrayEnd; ++r) size += r->mnCount;
    return size;
}

// The begin, end and position arguments count from the start of the whole array and are clamped.
// With 10 characters, begin 2, end 20 and position 1 become 2, 10 and 2. An end before begin gives
// an empty range, and null runs count as no text.
void TextRunIterator::SetTextRunArray(const TextRun* runs, uint32_t runCount, uint32_t position, uint32_t begin,
                                      uint32_t end) {
    mpRunArray = runs;
    mpRunArrayEnd = runs ? runs + runCount : runs;
    const uint32_t size = CalculateSize();
    mnBegin = std::min(begin, size);
    mnEnd = end < mnBegin ? mnBegin : std::min(end, size);
    position = std::clamp(position, mnBegin, mnEnd);
    SetPosition(position - mnBegin);
}

// The pointer goes to the end of the last run even if mnEnd lies earlier, so at the end only
// mnPosition is meaningful and the pointer must not be read.
void TextRunIterator::MoveToEnd() {
    if (mpRunArray == mpRunArrayEnd) {
        mpCurrentRun = nullptr;
        mpCurrentChar = nullptr;
    } else {
        mpCurrentRun = mpRunArrayEnd - 1;
        mpCurrentChar = mpCurrentRun->mpText + mpCurrentRun->mnCount;
    }
    mnPosition = mnEnd;
}

void TextRunIterator::SetPosition(uint32_t p) {
    // The subtraction cannot wrap, since SetTextRunArray keeps mnBegin at or below mnEnd. The
    // argument is relative to mnBegin, while mnPosition is absolute.
    if (p >= mnEnd - mnBegin) {
        MoveToEnd();
        return;
    }
    uint32_t target = mnBegin + p;
    uint32_t start = 0;
    for (const TextRun* r = mpRunArray; r != mpRunArrayEnd; ++r) {
        // Empty runs never match: with runs of 3, 0 and 4 characters, target 3 lands on the first
        // character of the third.
        if (target < start + r->mnCount) {
            mpCurrentRun = r;
            mpCurrentChar = r->mpText + (target - start);
            mnPosition = target;
            return;
        }
        start += r->mnCount;
    }
    MoveToEnd();
}

// Counts from mnBegin, not from the current position, and searches the runs from the front on each
// call, so long loops are cheaper with operator++.
char16_t TextRunIterator::operator[](uint32_t i) const {
    if (i >= mnEnd - mnBegin) return kCharInvalid;
    uint32_t target = mnBegin + i;
    uint32_t start = 0;
    for (const TextRun* r = mpRunArray; r != mpRunArrayEnd; ++r) {
        if (target < start + r->mnCount) return r->mpText[target - start];
        start += r->mnCount;
    }
    return kCharInvalid;
}

TextRunIterator& TextRunIterator::operator++() {
    if (mnPosition >= mnEnd) return *this;
    ++mpCurrentChar;
    ++mnPosition;
    // Returns before changing runs, so no run after the end of the range is entered.
    if (mnPosition >= mnEnd) return *this;
    // A loop and not a single test, because several empty runs may follow each other.
    while (mpCurrentChar == mpCurrentRun->mpText + mpCurrentRun->mnCount) {
        if (mpCurrentRun + 1 == mpRunArrayEnd) {
            MoveToEnd();
            return *this;
        }
        ++mpCurrentRun;
        mpCurrentChar = mpCurrentRun->mpText;
    }
    return *this;
}

}  // namespace Qel::Text
