/*
 * Turns text into positioned glyphs, one for each text unit, by two routes. The simple functions
 * read glyph metrics straight from one font and advance a pen, without kerning or wrapping. The
 * full route chooses fonts, creates analyses, shapes the text into pen-relative attributes, breaks
 * it into lines if wanted, and finally places the glyphs; each step reads arrays filled by the one
 * before, so the order is fixed. Those arrays live in one global scratchpad shared by the Layout
 * objects, and the full route's entry points hold its futex from the first write to the last read.
 */
#include "text/layout/Layout.h"

#include <cmath>

#include "text/Text.h"
#include "text/layout/BreakIterator.h"
#include "text/unicode/UnicodeChar.h"

namespace Qel::Text {

Layout sDefaultLayout;
LayoutScratchpad gLayoutScratchpad;
// One analysis array for each entry point that shapes text, all guarded by the scratchpad's futex.
// AnalyzeText clears the entries at the start of a call but the vector keeps its storage, so
// repeated layouts rarely allocate.
AnalysisArray sLayoutTextLineAnalysysArray;
AnalysisArray sLayoutTextParagraphAnalysisArray;
AnalysisArray sCalculateLineBreakAnalysysArray;

// Swapping with an empty vector gives the storage back, which clear() would not do. The temporary
// is built with the same allocator because swapping vectors whose allocators differ is not
// generally allowed.
void AnalysisArray::Release() {
    AnalysisVector(mEntries.get_allocator()).swap(mEntries);
}

// Takes the same futex as the layout calls, so the buffers cannot disappear under a layout that is
// still running on another thread.
void ShutdownLayout() {
    Thread::AutoFutex lock(gLayoutScratchpad.mFutex);
    gLayoutScratchpad.Release();
    sLayoutTextLineAnalysysArray.Release();
    sLayoutTextParagraphAnalysisArray.Release();
    sCalculateLineBreakAnalysysArray.Release();
}

namespace {

// Alignment values tested by LayoutTextParagraph. Any other value leaves a line at the left edge,
// or the block of lines at the top.
constexpr int32_t kHACenter = 1;
constexpr int32_t kHARight = 2;
constexpr int32_t kHAJustify = 3;
constexpr int32_t kVAMiddle = 1;
constexpr int32_t kVABottom = 2;
// The wrap mode in which LineBreakText cuts a word that is wider than a whole line. In other modes
// such a word gets a line to itself and sticks out.
constexpr int32_t kTextWrapEmergency = 4;
// Size of the line arrays that LayoutTextParagraph keeps on the stack. Breaking stops once they
// are full, so text after the 256th line is not placed.
constexpr uint32_t kMaxParagraphLines = 256;

// Finds a unit by its index over all runs, subtracting the length of each run it passes. With runs
// of 3 and 4 units, index 5 becomes index 2 of the second run. Past the end it returns 0 and sets
// c to 0. The walk starts at the first run every time, so the cost grows with the number of runs.
uint32_t CharAt(const TextRun* runs, uint32_t runCount, uint32_t index, char16_t& c) {
    for (uint32_t r = 0; r < runCount; ++r) {
        if (index < runs[r].mnCount) {
            c = runs[r].mpText[index];
            return 1;
        }
        index -= runs[r].mnCount;
    }
    c = 0;
    return 0;
}

uint32_t RunsSize(const TextRun* runs, uint32_t runCount) {
    uint32_t n = 0;
    for (uint32_t r = 0; r < runCount; ++r) n += runs[r].mnCount;
    return n;
}

// Shared body of the simple layouts for both character types. The pen moves by each glyph's
// advance, and only a newline starts another line. The reported width is that of the widest line,
// not the sum. Without a font nothing is placed and the metrics come from a default FontMetrics.
template <typename Char>
uint32_t LayoutSimpleArray(const Char* text, uint32_t count, float x, float y, Font* font, GlyphId* glyphIds,
                           GlyphLayoutInfo* placements, const LayoutSettings* settings, LineMetrics* metrics,
                           uint32_t* lineCount) {
    const LayoutSettings& s = settings ? *settings : GetDefaultLayoutSettings();
    if (!font && !s.mFontSelection.empty()) font = s.mFontSelection[0];
    uint32_t lines = 1;
    float width = 0;
    FontMetrics fm;
    if (font) font->GetFontMetrics(fm);
    if (font && count && text) {
        if (s.mbOriginAtTop) y += std::floor(fm.mBaseline * s.mfYScale);
        // The ids are needed to look up the metrics even when the caller does not want them, so a
        // local array stands in for the missing one.
        std::vector<GlyphId> local;
        GlyphId* ids = glyphIds;
        if (!ids) {
            local.resize(count);
            ids = local.data();
        }
        font->GetGlyphIds(text, count, ids, true, sizeof(GlyphId));
        const float startX = x;
        // The line height is rounded to a whole number before scaling: 14.6 becomes 15, and with a
        // scale of 2 the step is 30.
        const float lineStep = s.mfYScale * std::floor(fm.mLineHeight + 0.5f);
        for (uint32_t i = 0; i < count; ++i) {
            GlyphMetrics gm;
            font->GetGlyphMetrics(ids[i], gm);
            GlyphLayoutInfo p;
            p.mpFont = font;
            p.mfPenX = x;
            p.mfPenY = y;
            p.mfX1 = x + gm.mHBearingX;
            p.mfY1 = y - gm.mHBearingY * s.mfYScale;
            p.mfAdvance = gm.mHAdvanceX;
            // The newline still gets an entry, so placements stay index for index with the text,
            // but its advance does not move the pen or widen the line.
            if (char16_t(text[i]) == 0x000A) {
                p.mfX2 = p.mfX1;
                p.mfY2 = p.mfY1;  // a newline has no box
                x = startX;
                y += lineStep;
                ++lines;
            } else {
                p.mfX2 = p.mfX1 + gm.mSizeX;
                p.mfY2 = p.mfY1 + gm.mSizeY * s.mfYScale;
                x += gm.mHAdvanceX;
                if (x - startX > width) width = x - startX;
            }
            if (placements) placements[i] = p;
        }
    }
    if (metrics) {
        *metrics = LineMetrics();
        metrics->mfBaseline = fm.mBaseline;
        metrics->mfDescent = fm.mDescent;
        metrics->mnCharCount = count;
        metrics->mnVisibleCharCount = count;
        metrics->mfWidth = width;
        metrics->mfVisibleWidth = width;
    }
    if (lineCount) *lineCount = lines;
    return count;
}

template <typename Char>
uint32_t LayoutSimpleLine(const Char* text, uint32_t count, float x, float y, Font* font, LineLayout& layout,
                          const LayoutSettings* settings, uint32_t flags) {
    if (!text) count = 0;  // a null text is an empty line, whatever count comes with it
    layout.NewLine();
    layout.mbSimpleLayout = true;
    // Both arrays must have their full size before the call below, which writes count elements
    // through the raw pointers.
    layout.mGlyphArray.resize(count);
    layout.mGlyphLayoutInfoArray.resize(count);
    uint32_t lines = 0;
    uint32_t n = LayoutSimpleArray(text, count, x, y, font, layout.mGlyphArray.data(),
                                   layout.mGlyphLayoutInfoArray.data(), settings, &layout.mLineMetrics, &lines);
    layout.mnLineCount = lines;
    // Bit 0 asks for a copy of the text in the layout. Going through the unsigned type stops sign
    // extension: where char is signed, byte 0xE9 becomes 0x00E9 and not 0xFFE9.
    if (flags & 1)
        for (uint32_t i = 0; i < count; ++i)
            layout.mText.push_back(char16_t(static_cast<std::make_unsigned_t<Char>>(text[i])));
    return n;
}

}  // namespace

uint32_t LayoutSimple(const char16_t* text, uint32_t count, float x, float y, Font* font, GlyphId* glyphIds,
                      GlyphLayoutInfo* placements, const LayoutSettings* settings, LineMetrics* metrics,
                      uint32_t* lineCount) {
    return LayoutSimpleArray(text, count, x, y, font, glyphIds, placements, settings, metrics, lineCount);
}

uint32_t LayoutSimple(const char* text, uint32_t count, float x, float y, Font* font, GlyphId* glyphIds,
                      GlyphLayoutInfo* placements, const LayoutSettings* settings, LineMetrics* metrics,
                      uint32_t* lineCount) {
    return LayoutSimpleArray(text, count, x, y, font, glyphIds, placements, settings, metrics, lineCount);
}

uint32_t LayoutSimple(const char16_t* text, uint32_t count, float x, float y, Font* font, LineLayout& layout,
                      const LayoutSettings* settings, uint32_t flags) {
    return LayoutSimpleLine(text, count, x, y, font, layout, settings, flags);
}

uint32_t LayoutSimple(const char* text, uint32_t count, float x, float y, Font* font, LineLayout& layout,
                      const LayoutSettings* settings, uint32_t flags) {
    return LayoutSimpleLine(text, count, x, y, font, layout, settings, flags);
}

// Takes the highest baseline and the lowest descent over the glyphs. Descent is negative below the
// baseline, so the lowest is the minimum. Both start at 0, which is also the result for no glyphs.
void GetBaselineAndDescent(const GlyphAttributes* attributes, uint32_t count, LayoutMetrics& metrics) {
    float baseline = 0, descent = 0;
    Font* last = nullptr;
    FontMetrics fm;
    for (uint32_t i = 0; i < count; ++i) {
        Font* f = attributes[i].mpFont;
        // Neighbouring glyphs mostly share a font, so metrics are fetched only when the font
        // changes. Resetting fm first keeps the previous font's values from leaking into a null
        // font or a failed query.
        if (f != last) {
            fm = FontMetrics();
            if (f) f->GetFontMetrics(fm);
            last = f;
        }
        if (fm.mBaseline > baseline) baseline = fm.mBaseline;
        if (fm.mDescent < descent) descent = fm.mDescent;
    }
    metrics.mfBaseline = baseline;
    metrics.mfDescent = descent;
}

// Only widens the values passed in, so the caller has to set both before the call. Null fonts and
// fonts that give no metrics are skipped.
void GetMaxFontMetrics(const FontSelection& fonts, float& baseline, float& descent) {
    for (const AutoRefCount<Font>& f : fonts) {
        FontMetrics fm;
        if (!f || !f->GetFontMetrics(fm)) continue;
        if (fm.mBaseline > baseline) baseline = fm.mBaseline;
        if (fm.mDescent < descent) descent = fm.mDescent;
    }
}

// Moves the iterator over the units up to the next line-break opportunity and returns how many
// there were, 0 only at the end. lastChar receives the last of them, which LineBreakText uses to
// recognise newlines and trailing spaces.
uint32_t GetWord(TextRunIterator& iterator, char16_t& lastChar) {
    if (iterator.AtEnd()) {
        lastChar = 0;
        return 0;
    }
    // The break iterator walks on its own copy, so the caller's iterator has to be moved
    // separately below.
    LineBreakIterator breaks(iterator);
    uint32_t from = iterator.GetPosition();
    uint32_t to = breaks.GetNextLineBreak(kLineBreakTypeDefault);
    // Falls back to the rest of the text when no later boundary is reported, so that a caller
    // looping over words always gets ahead.
    if (to <= from) to = iterator.GetEnd();
    // Boundaries are text positions, while indexing and SetPosition count from the iterator's
    // begin; hence the subtraction in both lines.
    lastChar = iterator[to - 1 - iterator.GetBegin()];
    iterator.SetPosition(to - iterator.GetBegin());
    return to - from;
}

// ---- Layout ----

void Layout::SetLayoutSettings(const LayoutSettings* settings) {
    // Replaces everything, including the font selection. If the new selection is empty,
    // EnsureFonts chooses fonts again at the next full layout.
    mLayoutSettings = settings ? *settings : LayoutSettings();
}

// Fills the font selection of the given settings, or of this layout when they are null. The old
// selection is cleared first, so without a font server it ends up empty. A null style means the
// one stored in the same settings; a style passed in is used for the lookup but not stored.
void Layout::SetLayoutFonts(const TextStyle* style, LayoutSettings* settings, FontServer* server) {
    LayoutSettings& s = settings ? *settings : mLayoutSettings;
    s.mFontSelection.clear();
    if (!server) server = GetFontServer(true);
    if (!server) return;
    if (!style) style = &s.mTextStyle;
    Font* fonts[30] = {};
    Font* first = server->GetFont(style, fonts, 30, 0x0001, -1);
    for (Font* f : fonts)
        if (f) {
            // The selection holds its own reference through AutoRefCount, so the reference handed
            // out by GetFont is dropped right after the insertion.
            s.mFontSelection.Insert(AutoRefCount<Font>(f));
            f->Release();
        }
    // The returned font is usually one of the array's, whose reference the loop above already
    // released. It is released here only when it is not among them, since a second release would
    // drop a reference still in use.
    if (first) {
        bool held = false;
        for (Font* f : fonts) held |= f == first;
        if (!held) first->Release();
    }
}

Font* Layout::FirstFont() {
    return mLayoutSettings.mFontSelection.empty() ? nullptr : mLayoutSettings.mFontSelection[0].get();
}

// Chooses fonts only while the selection is empty. Once fonts are set, a call with another style
// keeps them until SetLayoutFonts or SetLayoutSettings changes the selection.
void Layout::EnsureFonts(const TextStyle* style) {
    if (mLayoutSettings.mFontSelection.empty()) SetLayoutFonts(style, nullptr, nullptr);
}

// Lays out a single line into the caller's array, which must hold count entries. Newlines get no
// special treatment here, unlike in the free functions of the same name.
uint32_t Layout::LayoutSimple(const char16_t* text, uint32_t count, float x, float y, Font* font,
                              GlyphDisplayEntry* entries) {
    if (!font) font = FirstFont();
    if (!font || !entries || !text) return 0;
    FontMetrics fm;
    font->GetFontMetrics(fm);
    const float yScale = mLayoutSettings.mfYScale;
    if (mLayoutSettings.mbOriginAtTop) y += fm.mBaseline * yScale;
    // The stride is the size of a whole entry, so the ids land directly in the mGlyphId field of
    // consecutive entries.
    font->GetGlyphIds(text, count, &entries[0].mGlyphId, true, sizeof(GlyphDisplayEntry));
    for (uint32_t i = 0; i < count; ++i) {
        GlyphDisplayEntry& e = entries[i];
        GlyphMetrics gm;
        font->GetGlyphMetrics(e.mGlyphId, gm);
        e.mpFont = font;
        e.mfPenX = x;
        e.mfPenY = y;
        e.mfX1 = x + gm.mHBearingX;
        e.mfY1 = y - gm.mHBearingY * yScale;
        e.mfX2 = e.mfX1 + gm.mSizeX;
        e.mfY2 = e.mfY1 + gm.mSizeY * yScale;
        e.mfAdvance = gm.mHAdvanceX;
        e.mnFlags = 0;
        x += gm.mHAdvanceX;
    }
    return count;
}

uint32_t Layout::LayoutSimple(const char* text, uint32_t count, float x, float y, Font* font,
                              GlyphDisplayEntry* entries) {
    if (!text) return 0;
    std::u16string wide;
    // Widens each byte as an unsigned value, so bytes from 0x80 up become U+0080 to U+00FF and are
    // not decoded as UTF-8.
    for (uint32_t i = 0; i < count; ++i) wide.push_back(char16_t(static_cast<unsigned char>(text[i])));
    return LayoutSimple(wide.data(), count, x, y, font, entries);
}

// Makes one analysis that covers the whole text, whatever scripts it contains. LineBreakText later
// splits it at the line ends.
void Layout::AnalyzeText(const TextRun* runs, uint32_t runCount, AnalysisVector& analyses) {
    analyses.clear();
    Analysis a;
    a.mnCount = RunsSize(runs, runCount);
    analyses.push_back(a);
}

// Makes one glyph for each unit, so both maps are the identity. Boxes are stored relative to a pen
// at the origin and become absolute in PlaceGlyphs. The return value is the full text length even
// when less was shaped: 10 units with a capacity of 8 shape 7 and return 10.
uint32_t Layout::ShapeGlyphs(const TextRun* runs, uint32_t runCount, uint32_t* charToGlyph, const AnalysisVector&,
                             GlyphAttributes* attributes, uint32_t capacity, uint32_t* glyphToChar) {
    Font* font = FirstFont();
    uint32_t n = RunsSize(runs, runCount);
    if (capacity > kLayoutScratchCapacity) capacity = kLayoutScratchCapacity;
    const bool password = mLayoutSettings.mTextStyle.mPasswordMode != 0;
    const float yScale = mLayoutSettings.mfYScale;
    // Only what fits is written: the maps hold capacity entries (the character map one more).
    uint32_t shaped = n < capacity ? n : (capacity ? capacity - 1 : 0);
    for (uint32_t i = 0; i < shaped; ++i) {
        char16_t c;
        CharAt(runs, runCount, i, c);
        // Only the glyph is replaced. Line breaking still reads the original text, and since the
        // replacement comes before the flags are set, a hidden space does not get the space flag.
        if (password) c = 0x25CF;
        GlyphAttributes& a = attributes[i];
        a = GlyphAttributes();
        a.mpFont = font;
        if (font) {
            font->GetGlyphIds(&c, 1, &a.mGlyphId, true);
            GlyphMetrics gm;
            font->GetGlyphMetrics(a.mGlyphId, gm);
            a.mfX1 = gm.mHBearingX;
            a.mfY1 = -gm.mHBearingY * yScale;
            a.mfX2 = a.mfX1 + gm.mSizeX;
            a.mfY2 = a.mfY1 + gm.mSizeY * yScale;
            a.mfAdvance = gm.mHAdvanceX;
        }
        // Marks each glyph as a cluster of one.
        a.mnFlags = (1u << kGAFClusterGlyphCountShift) | (c == 0x0020 ? uint32_t(kGAFSpace) : 0u);
        charToGlyph[i] = i;
        if (glyphToChar) glyphToChar[i] = i;
    }
    // Kerning is added to the left glyph of a pair, so the last glyph gets none. It runs as a
    // second pass because it needs the ids of both neighbours. Writing the condition as i + 1 <
    // shaped avoids an unsigned wrap when nothing was shaped.
    for (uint32_t i = 0; font && i + 1 < shaped; ++i) {
        Kerning k;
        if (font->GetKerning(attributes[i].mGlyphId, attributes[i + 1].mGlyphId, k, 0, true))
            attributes[i].mfAdvance += k.mfX;
    }
    // An extra entry after the last character lets PlaceGlyphs look up the end of an analysis that
    // reaches the end of the text.
    charToGlyph[shaped] = shaped;
    return n;
}

// Fills lines greedily with words from GetWord. lineEnds receives the exclusive end of each line
// as a text position, and the return value is the number of lines. It stops at lineCapacity, so a
// capacity of 1 yields just the first line. The analyses are split along the way so that none
// crosses a line end.
uint32_t Layout::LineBreakText(const TextRun* runs, uint32_t runCount, uint32_t begin, uint32_t length,
                               const uint32_t* charToGlyph, AnalysisVector& analyses, const GlyphAttributes* attributes,
                               float maxWidth, uint32_t* lineEnds, uint32_t lineCapacity, float* lineWidths) {
    if (maxWidth < 0.1f) maxWidth = 0.1f;
    const uint32_t end = begin + length;
    const bool emergency = mLayoutSettings.mTextStyle.mTextWrap == kTextWrapEmergency;
    // For measuring, a negative advance counts as 0, so adding a glyph never makes a line
    // narrower.
    auto advance = [&](uint32_t c) {
        float a = attributes[charToGlyph[c]].mfAdvance;
        return a > 0 ? a : 0.0f;
    };
    uint32_t lines = 0;
    uint32_t pos = begin;
    while (pos < end && lines < lineCapacity) {
        TextRunIterator it(runs, runCount, pos, 0, end);
        float width = 0;
        uint32_t taken = 0;
        char16_t last = 0;
        bool newline = false;
        for (;;) {
            TextRunIterator save = it;
            char16_t lastChar = 0;
            uint32_t n = GetWord(it, lastChar);
            if (n == 0) break;
            float w = 0;
            for (uint32_t c = pos + taken; c < pos + taken + n; ++c) w += advance(c);
            // The word is measured with any trailing spaces it contains. With a limit of 100, a
            // line at 60 followed by a word of 40 plus a space of 5 comes to 105, so the word
            // moves to the next line. An exact fit stays.
            if (width + w > maxWidth) {
                // A line that already has words ends before the one that does not fit. Only a word
                // that comes first on its line reaches the code below.
                if (taken > 0) {
                    it = save;
                    break;
                }
                if (emergency) {
                    // Cut after the last glyph that still fits strictly inside.
                    uint32_t fit = 0;
                    float fw = 0;
                    while (fit < n && fw + advance(pos + fit) < maxWidth) fw += advance(pos + fit++);
                    // Even when the first glyph is too wide it is taken, otherwise the line would
                    // be empty and breaking would stop there.
                    if (fit == 0) fit = 1;
                    width = fw + (fit < n ? advance(pos + fit) : 0);
                    taken = fit;
                    last = 0;
                    break;
                }
                width += w;
                taken += n;
                last = lastChar;
                break;
            }
            width += w;
            taken += n;
            last = lastChar;
            // A newline ends the line and stays part of it as its last unit.
            if (IsCharNewline(lastChar)) {
                newline = true;
                break;
            }
        }
        // A single space right after the cut is taken into this line without adding to its width,
        // so the next line does not begin with it. This matters mainly after an emergency cut,
        // where last is 0.
        if (!newline && last != 0x0020 && pos + taken < end) {
            char16_t next;
            CharAt(runs, runCount, pos + taken, next);
            if (next == 0x0020) ++taken;
        }
        if (width < 0.1f) width = 0.1f;
        // An empty line would leave pos where it is and repeat forever.
        if (taken == 0) break;
        uint32_t lineEnd = pos + taken;
        lineEnds[lines] = lineEnd;
        if (lineWidths) lineWidths[lines] = width;
        ++lines;
        for (uint32_t k = 0; k < analyses.size(); ++k) {
            Analysis& a = analyses[k];
            // Splits the analysis that the line end falls inside. One starting at 0 with 10 units
            // and a line end of 4 becomes 0 with 4 units and 4 with 6 units. An analysis that
            // already ends there is left alone.
            if (a.mnStart < lineEnd && a.mnStart + a.mnCount > lineEnd) {
                Analysis head = a;
                head.mnCount = lineEnd - a.mnStart;
                a.mnCount -= head.mnCount;
                a.mnStart = lineEnd;
                // Inserting may move the vector's storage and invalidate the reference a, so a is
                // updated beforehand and the loop is left at once.
                analyses.insert(analyses.begin() + k, head);
                break;
            }
        }
        pos = lineEnd;
    }
    return lines;
}

// Spreads extra evenly over the spaces of a line by changing their advances in place, so it has to
// run before PlaceGlyphs. An extra of 30 over 3 spaces adds 10 to each, and a negative extra
// narrows them. A line without spaces is left unchanged.
void Layout::JustifyGlyphs(const TextRun* runs, uint32_t runCount, uint32_t start, uint32_t length,
                           const uint32_t* charToGlyph, GlyphAttributes* attributes, float extra, bool scale) {
    uint32_t gaps[256];
    uint32_t gapCount = 0;
    float w = 0;
    for (uint32_t c = start; c < start + length; ++c) {
        char16_t ch;
        CharAt(runs, runCount, c, ch);
        float a = attributes[charToGlyph[c]].mfAdvance;
        if (a > 0) w += a;
        // Spaces after the 256th keep their width; the earlier ones share the whole amount.
        if (ch == 0x0020 && gapCount < 256) gaps[gapCount++] = c;
    }
    if (!gapCount) return;
    // With scale set, extra is a factor for the line's width: a width of 200 and a factor of 1.5
    // give 100 to spread.
    if (scale) extra = w * extra - w;
    for (uint32_t i = 0; i < gapCount; ++i) attributes[charToGlyph[gaps[i]]].mfAdvance += extra / float(gapCount);
}

// Copies the attributes of the given analyses into display entries, adding the pen position to the
// relative boxes. The pen carries on from one analysis to the next. Returns the number of entries
// written, which capacity limits.
uint32_t Layout::PlaceGlyphs(const Analysis* analyses, uint32_t count, const uint32_t* charToGlyph,
                             const GlyphAttributes* attributes, uint32_t capacity, float x, float y,
                             GlyphDisplayEntry* entries) {
    uint32_t placed = 0;
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t g0 = charToGlyph[analyses[k].mnStart];
        // Reads the map one past the last character of the analysis, which is why ShapeGlyphs
        // writes the extra entry.
        uint32_t g1 = charToGlyph[analyses[k].mnStart + analyses[k].mnCount];
        for (uint32_t g = g0; g < g1 && placed < capacity; ++g) {
            GlyphDisplayEntry& e = entries[placed++];
            e = attributes[g];
            e.mfPenX = x;
            e.mfPenY = y;
            e.mfX1 += x;
            e.mfX2 += x;
            e.mfY1 += y;
            e.mfY2 += y;
            x += attributes[g].mfAdvance;
        }
    }
    return placed;
}

uint32_t Layout::LayoutTextLine(const char16_t* text, uint32_t count, float x, float y, const TextStyle* style,
                                GlyphDisplayEntry* entries, uint32_t capacity, LayoutMetrics* metrics) {
    Thread::AutoFutex lock(gLayoutScratchpad.mFutex);
    return LayoutTextLineLocked(text, count, x, y, style, entries, capacity, metrics);
}

// Does the work of LayoutTextLine and expects the scratchpad's futex to be held already. The text
// is not broken: everything goes on one baseline.
uint32_t Layout::LayoutTextLineLocked(const char16_t* text, uint32_t count, float x, float y, const TextStyle* style,
                                      GlyphDisplayEntry* entries, uint32_t capacity, LayoutMetrics* metrics) {
    LayoutScratchpad& s = gLayoutScratchpad;
    if (!style) style = &mLayoutSettings.mTextStyle;
    LayoutMetrics m;
    m.mfBaseline = 1;
    m.mnLineCount = 1;
    uint32_t placed = 0;
    if (!text) count = 0;  // a null text is an empty line, whatever count comes with it
    if (capacity > kLayoutScratchCapacity) capacity = kLayoutScratchCapacity;
    if (count > 0) {
        // A text of exactly the capacity is refused too, because ShapeGlyphs would then leave out
        // its last unit.
        if (count >= kLayoutScratchCapacity) {
            if (metrics) *metrics = LayoutMetrics();
            return 0;  // more than the scratch area holds: nothing is laid out
        }
        EnsureFonts(style);
        TextRun run{text, count};
        AnalysisVector& analyses = sLayoutTextLineAnalysysArray.mEntries;
        AnalyzeText(&run, 1, analyses);
        ShapeGlyphs(&run, 1, s.mCharToGlyph, analyses, s.mAttributes, kLayoutScratchCapacity, nullptr);
        GetBaselineAndDescent(s.mAttributes, count, m);
        // Placement is all or nothing. If the entries are missing or too few, the metrics still
        // report baseline and descent, but the width is not computed.
        if (count <= capacity && entries) {
            if (mLayoutSettings.mbOriginAtTop) y += m.mfBaseline * mLayoutSettings.mfYScale;
            placed = PlaceGlyphs(analyses.data(), uint32_t(analyses.size()), s.mCharToGlyph, s.mAttributes, capacity, x,
                                 y, entries);
        }
    } else {
        m.mfDescent = 0;
    }
    if (metrics) {
        m.mnCharCount = count;
        const bool vertical = style->mWritingOrientation != 0;
        if (placed) {
            const GlyphDisplayEntry& lastEntry = entries[placed - 1];
            m.mfWidth = lastEntry.mfPenX + lastEntry.mfAdvance - x;
        }
        // Trailing white space is left out of the visible count and width. For two letters and two
        // spaces, each 10 wide, the width is 40 and the visible width 20.
        uint32_t visible = count;
        while (visible > 0 && IsSpace(text[visible - 1], 255, false)) --visible;
        m.mnVisibleCharCount = visible;
        if (visible > 0 && placed >= visible) {
            const GlyphDisplayEntry& e = entries[s.mCharToGlyph[visible - 1]];
            m.mfVisibleWidth = vertical ? e.mfPenY + e.mfAdvance - y : e.mfPenX + e.mfAdvance - x;
        }
        *metrics = m;
    }
    return placed;
}

// Breaks the text to the width of the box and places the lines one below the other. The height of
// the box only matters for vertical alignment; lines that do not fit are placed all the same.
uint32_t Layout::LayoutTextParagraph(const char16_t* text, uint32_t count, float left, float top, float right,
                                     float bottom, const TextStyle* style, GlyphDisplayEntry* entries,
                                     uint32_t capacity, LayoutMetrics* metrics) {
    Thread::AutoFutex lock(gLayoutScratchpad.mFutex);
    LayoutScratchpad& s = gLayoutScratchpad;
    if (!style) style = &mLayoutSettings.mTextStyle;
    LayoutMetrics m;
    if (count == 0 || !text) {
        m.mfBaseline = 1;
        if (metrics) *metrics = m;
        return 0;
    }
    if (count >= kLayoutScratchCapacity) {
        if (metrics) *metrics = m;
        return 0;
    }
    if (capacity > kLayoutScratchCapacity) capacity = kLayoutScratchCapacity;
    EnsureFonts(style);
    TextRun run{text, count};
    AnalysisVector& analyses = sLayoutTextParagraphAnalysisArray.mEntries;
    AnalyzeText(&run, 1, analyses);
    ShapeGlyphs(&run, 1, s.mCharToGlyph, analyses, s.mAttributes, kLayoutScratchCapacity, s.mGlyphToChar);
    uint32_t placed = 0;
    uint32_t lineCount = 0;
    float lineHeight = 0;
    // Without room for the whole text nothing is broken or placed, and the line count stays 0.
    if (count <= capacity && entries) {
        GetBaselineAndDescent(s.mAttributes, count, m);
        // Descent is negative, so subtracting it adds: a baseline of 12 and a descent of -3 give
        // 15. All lines share this height, taken from the whole text.
        lineHeight = m.mfBaseline - m.mfDescent;
        uint32_t lineEnds[kMaxParagraphLines];
        float lineWidths[kMaxParagraphLines];
        lineCount = LineBreakText(&run, 1, 0, count, s.mCharToGlyph, analyses, s.mAttributes, right - left, lineEnds,
                                  kMaxParagraphLines, lineWidths);
        OrderText(analyses);
        const float yScale = mLayoutSettings.mfYScale;
        // For a box from 0 to 100 with three lines of 20 and a scale of 1, the block starts at 20
        // when centred and at 40 when aligned to the bottom.
        if (style->mVAlignment == kVAMiddle)
            top = (bottom - top - float(lineCount) * lineHeight) * 0.5f * yScale + top;
        else if (style->mVAlignment == kVABottom)
            top = bottom - float(lineCount) * lineHeight * yScale;
        float baseline = top + m.mfBaseline * yScale;
        uint32_t a = 0;
        for (uint32_t line = 0; line < lineCount; ++line) {
            // LineBreakText left no analysis crossing a line end, so those from first up to a
            // belong to this line.
            uint32_t first = a;
            while (a < analyses.size() && analyses[a].mnStart + analyses[a].mnCount <= lineEnds[line]) ++a;
            float x = left;
            if (style->mHAlignment == kHACenter)
                x = (right - left - lineWidths[line]) * 0.5f + left;
            else if (style->mHAlignment == kHARight)
                x = right - lineWidths[line];
            else if (style->mHAlignment == kHAJustify && a > first) {
                uint32_t start = analyses[first].mnStart;
                JustifyGlyphs(&run, 1, start, lineEnds[line] - start, s.mCharToGlyph, s.mAttributes,
                              right - left - lineWidths[line], false);
            }
            // Each line continues in the output where the previous one stopped, with the capacity
            // reduced to match.
            placed += PlaceGlyphs(analyses.data() + first, a - first, s.mCharToGlyph, s.mAttributes, capacity - placed,
                                  x, baseline, entries + placed);
            baseline += yScale * lineHeight;
        }
    }
    if (metrics) {
        m.mnCharCount = count;
        m.mnVisibleCharCount = count;
        m.mfWidth = m.mfVisibleWidth = lineHeight * float(lineCount);
        m.mnLineCount = lineCount;
        *metrics = m;
    }
    return placed;
}

// Measures by really laying the text out into the scratchpad's own entries, since the width is
// read from placed glyphs. It takes the futex first because those entries are shared, and
// LayoutTextLine takes it again, so the futex must allow the same thread to lock it twice.
float Layout::GetTextLayoutMetrics(const char16_t* text, uint32_t count, const TextStyle* style,
                                   LayoutMetrics* metrics) {
    Thread::AutoFutex lock(gLayoutScratchpad.mFutex);
    LayoutMetrics m;
    LayoutTextLine(text, count, 0, 0, style, gLayoutScratchpad.mDisplayEntries, kLayoutScratchCapacity, &m);
    if (metrics) *metrics = m;
    return m.mfWidth;
}

// Finds where the first line of the text ends and returns the number of units in it. To break a
// whole text, a caller can go on from there with the rest. Empty or oversized text returns 0 with
// default metrics.
uint32_t Layout::CalculateLineBreak(const char16_t* text, uint32_t count, float maxWidth, const TextStyle* style,
                                    LayoutMetrics* metrics) {
    Thread::AutoFutex lock(gLayoutScratchpad.mFutex);
    LayoutScratchpad& s = gLayoutScratchpad;
    LayoutMetrics m;
    if (!text || count == 0 || count >= kLayoutScratchCapacity) {
        if (metrics) *metrics = m;
        return 0;
    }
    EnsureFonts(style);
    TextRun run{text, count};
    AnalysisVector& analyses = sCalculateLineBreakAnalysysArray.mEntries;
    AnalyzeText(&run, 1, analyses);
    ShapeGlyphs(&run, 1, s.mCharToGlyph, analyses, s.mAttributes, kLayoutScratchCapacity, s.mGlyphToChar);
    uint32_t end = 0;
    float width = 0;
    // With room for one line, end and width serve as arrays of a single element.
    if (!LineBreakText(&run, 1, 0, count, s.mCharToGlyph, analyses, s.mAttributes, maxWidth, &end, 1, &width)) end = 0;
    if (metrics) {
        m.mnCharCount = end;
        m.mfWidth = width;
        m.mnLineCount = 1;
        uint32_t visible = end;
        while (visible > 0 && IsSpace(text[visible - 1], 255, false)) --visible;
        m.mnVisibleCharCount = visible;
        float visibleWidth = width;
        if (visible > 0)
            for (uint32_t c = visible; c < end; ++c) visibleWidth -= s.mAttributes[s.mCharToGlyph[c]].mfAdvance;
        m.mfVisibleWidth = visibleWidth;
        // Only the glyphs of this line count here, so a taller font later in the text does not
        // affect it.
        GetBaselineAndDescent(s.mAttributes, end, m);
        *metrics = m;
    }
    return end;
}

// With a style, fonts are looked up into temporary settings and this layout's own selection is
// untouched. Without one, only fonts already selected are used, so the result is 0 when there are
// none.
float Layout::GetNominalBaseline(const TextStyle* style) {
    float baseline = 0, descent = 0;
    if (style) {
        LayoutSettings temporary;
        SetLayoutFonts(style, &temporary, nullptr);
        GetMaxFontMetrics(temporary.mFontSelection, baseline, descent);
    } else {
        GetMaxFontMetrics(mLayoutSettings.mFontSelection, baseline, descent);
    }
    return baseline;
}

float Layout::GetNominalDescent(const TextStyle* style) {
    FontSelection* fonts = &mLayoutSettings.mFontSelection;
    // Declared outside the if so that the fonts pointer stays valid until the loop below is done.
    LayoutSettings temporary;
    if (style) {
        SetLayoutFonts(style, &temporary, nullptr);
        fonts = &temporary.mFontSelection;
    }
    float descent = 0;
    for (const AutoRefCount<Font>& f : *fonts) {
        FontMetrics fm;
        // Rounds away from the baseline, so a descent of -3.2 counts as -4 and the reserved space
        // is never too small.
        if (f && f->GetFontMetrics(fm) && std::floor(fm.mDescent) < descent) descent = std::floor(fm.mDescent);
    }
    return descent;
}

// lineLength leaves out the paragraph's terminator and consumed includes it. For "ab", CR, LF,
// "cd" they are 2 and 4, since CR followed by LF counts as one terminator. Without a terminator
// both are the full length.
uint32_t Layout::GetParagraphBoundary(const TextRun* runs, uint32_t runCount, uint32_t& lineLength,
                                      uint32_t& consumed) {
    uint32_t n = RunsSize(runs, runCount);
    uint32_t i = 0;
    char16_t c = 0;
    for (; i < n; ++i) {
        CharAt(runs, runCount, i, c);
        if (c == 0x000D || c == 0x000A || c == 0x2029) break;
    }
    lineLength = i;
    consumed = i;
    if (i < n) {
        consumed = i + 1;
        char16_t next = 0;
        if (c == 0x000D && i + 1 < n && CharAt(runs, runCount, i + 1, next) && next == 0x000A) consumed = i + 2;
    }
    return consumed;
}

// Collects the flags of all characters, so text of mixed direction has both 0x20 and 0x40 set.
// Empty text gives 0.
void Layout::GetTextProperties(const TextRun* runs, uint32_t runCount, TextProperties& properties) {
    uint16_t flags = 0;
    uint32_t n = RunsSize(runs, runCount);
    for (uint32_t i = 0; i < n; ++i) {
        char16_t c;
        CharAt(runs, runCount, i, c);
        uint32_t p = 0;
        GetScriptProperties(GetScriptFromChar(c), &p, false);
        // Moves bits 7 to 11 of the script properties down to bits 0 to 4.
        flags |= uint16_t((p >> 7) & 0x1F);
        flags |= (p & kScriptPropertyRightToLeft) ? 0x40 : 0x20;
        if (p & (1u << 11)) flags |= 0x100;
    }
    properties.mnFlags = flags;
}

// Gives the pen position of a character, or of the one following it when after is set. Past the
// last character it gives the trailing edge of the last glyph and returns false: if that glyph is
// at 20 with an advance of 10, the point is at 30. So false does not always mean that the point is
// unusable.
bool Layout::TextPositionToDisplayPosition(uint32_t charIndex, bool after, const uint32_t* charToGlyph, uint32_t count,
                                           const GlyphDisplayEntry* records, uint32_t capacity, Point& point) {
    uint32_t c = after ? charIndex + 1 : charIndex;
    if (count == 0) {
        point = Point();
        return false;
    }
    if (c < count && charToGlyph[c] < capacity) {
        const GlyphDisplayEntry& e = records[charToGlyph[c]];
        point = Point(e.mfPenX, e.mfPenY);
        return true;
    }
    // Also reached when the wanted glyph has no record; the point then comes from the last
    // character, or is a default one if that has no record either.
    uint32_t g = charToGlyph[count - 1];
    if (g >= capacity) {
        point = Point();
        return false;
    }
    const GlyphDisplayEntry& e = records[g];
    point = Point(e.mfPenX + e.mfAdvance, e.mfPenY);
    return false;
}

// Searches for the first glyph whose pen lies beyond the point, so it relies on pen positions that
// increase along the records, as on a single line laid out left to right.
void Layout::DisplayPositionToTextPosition(const Point& point, const uint32_t* glyphToChar,
                                           const GlyphDisplayEntry* records, uint32_t count, uint32_t& index,
                                           int32_t& side) {
    const bool vertical = mLayoutSettings.mTextStyle.mWritingOrientation != 0;
    const float p = vertical ? point.mY : point.mX;
    for (uint32_t i = 0; i < count; ++i) {
        float at = vertical ? records[i].mfPenY : records[i].mfPenX;
        if (at <= p) continue;
        if (i == 0) {
            index = 0;
            side = 1;
            return;
        }
        float previous = vertical ? records[i - 1].mfPenY : records[i - 1].mfPenX;
        index = glyphToChar[i];
        // Compares the distances to the two neighbouring pens. For pens at 10 and 20, a point at
        // 17 is 3 from the later one and 7 from the earlier, giving 1; a tie at 15 gives 0.
        side = (at - p) < (p - previous) ? 1 : 0;
        return;
    }
    index = count ? glyphToChar[count - 1] : 0;
    side = 0;
}

}  // namespace Qel::Text
