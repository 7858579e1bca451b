// typeset-demo: lays a paragraph out with the typesetter at a width, prints its line breaks and draws it.
//   typeset-demo --font FILE --size POINTS --width PIXELS --text-file FILE [--out FILE.png]
// The printed breaks are what ft-reference --breaks reads to draw the same lines from FreeType alone.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "text/Text.h"
#include "text/layout/Typesetter.h"
#include "tools/common/ProgramName.h"
#include "tools/common/StandardErrorLog.h"
#include "tools/shape-compare/FontFile.h"
#include "tools/typeset-demo/Paragraph.h"

using namespace Qel::Text;

namespace {

// Lays the paragraph out with one font loaded from a file and walks the typesetter's lines one at
// a time. Each finished line yields a LineBreak and its drawable glyphs, copied with their pen
// positions. The breaks go to stdout once the last line has fixed the canvas height, and the same
// data then feeds the optional picture. Usage returns the exit status: 0 when help was asked for,
// 2 after an error.
int Usage(FILE* f, const char* program) {
    std::fprintf(f, "usage: %s --font FILE --size POINTS --width PIXELS --text-file FILE [--out FILE.png]\n", program);
    return f == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    const char* const program = Quorvane::Tools::ProgramName(argv[0]);
    tools::SendLogToStandardError();
    std::string fontPath, textPath, out;
    float size = 0, width = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--help") return Usage(stdout, program);
        if (a == "--font" && more)
            fontPath = argv[++i];
        else if (a == "--size" && more)
            size = std::strtof(argv[++i], nullptr);
        else if (a == "--width" && more)
            width = std::strtof(argv[++i], nullptr);
        else if (a == "--text-file" && more)
            textPath = argv[++i];
        else if (a == "--out" && more)
            out = argv[++i];
        else {
            std::fprintf(stderr, "typeset-demo: unknown option or missing value: %s\n", a.c_str());
            return Usage(stderr, program);
        }
    }
    // Size and width start at 0, so leaving either out fails here. The upper limit gives a canvas
    // of at most 20008 pixels, well inside what ReadBreaks accepts.
    if (fontPath.empty() || textPath.empty() || !(size > 0) || !(width > 0) || width > 20000) {
        std::fprintf(stderr,
                     "typeset-demo: --font, --text-file, a positive --size and a --width up to 20000 are needed\n");
        return Usage(stderr, program);
    }
    std::u16string text;
    if (!TypesetDemo::ReadParagraph(textPath, text)) {
        std::fprintf(stderr, "typeset-demo: cannot read %s: %s\n", textPath.c_str(), std::strerror(errno));
        return 1;
    }
    Init();
    int rc = 0;
    {
        LayoutTools::FontFile file;
        std::string error;
        if (!file.Open(fontPath, size, true, error)) {
            std::fprintf(stderr, "typeset-demo: %s\n", error.c_str());
            Shutdown();
            return 1;
        }
        Font* font = file.Get();
        Typesetter ts;
        LayoutSettings settings = GetDefaultLayoutSettings();
        // The font server is switched off and the file's own font is put in the selection, so
        // layout does not depend on a server's faces.
        settings.mbUseFontServer = false;
        settings.mFontSelection.Insert(AutoRefCount<Font>(font));
        ts.SetLayoutSettings(settings);
        ts.Reset(true);
        // Layout starts at x 0 but at y kMargin: pen y can serve as a picture row directly, while
        // the left margin is added when drawing.
        ts.SetLayoutSpace(width, 0, TypesetDemo::kMargin);
        if (!text.empty()) ts.AddTextRun(text.data(), uint32_t(text.size()));
        TypesetDemo::Breaks breaks;
        std::vector<TypesetDemo::PlacedGlyph> glyphs;
        // The lower edge of the lines so far. It stands in as the baseline of a line without
        // glyphs and finally sets the canvas height.
        float bottom = TypesetDemo::kMargin;
        while (ts.GetLineState() != Typesetter::kLineStateEmpty) {
            ts.FinalizeLine();
            // A reference into the typesetter, so everything wanted from this line is copied out
            // before NextLine moves on.
            const LineLayout& l = ts.GetLineLayout();
            TypesetDemo::LineBreak lb;
            lb.start = uint32_t(l.mnStartCharIndex);
            lb.end = lb.start + l.mLineMetrics.mnCharCount;
            lb.baseline = l.GetGlyphCount() ? int(l.mGlyphLayoutInfoArray[0].mfPenY) : int(bottom);
            breaks.lines.push_back(lb);
            for (uint32_t g = 0; g < l.GetGlyphCount(); ++g) {
                GlyphId id = l.mGlyphArray[g];
                // These ids are markers without a picture; their characters still count in the
                // line's range.
                if (id == kGlyphIdZeroWidth || id == kGlyphIdInvalid) continue;
                const Font::GlyphBitmap* b = nullptr;
                // A glyph that fails to render is missing from the picture only; the printed
                // breaks stay the same.
                if (!font->RenderGlyphBitmap(&b, id)) continue;
                TypesetDemo::PlacedGlyph p;
                // A glyph of a mirrored (right-to-left) run has a negative advance: its pen position is its right
                // edge and its origin lies one advance to the left.
                const GlyphLayoutInfo& info = l.mGlyphLayoutInfoArray[g];
                // Pen x 50 with advance -8 gives 42.
                p.penX = info.mfAdvance < 0 ? info.mfPenX + info.mfAdvance : info.mfPenX;
                p.baseline = int(l.mGlyphLayoutInfoArray[g].mfPenY);
                p.glyph.bearingX = int(b->mGlyphMetrics.mHBearingX);
                p.glyph.bearingY = int(b->mGlyphMetrics.mHBearingY);
                p.glyph.width = b->mSizeX;
                p.glyph.height = b->mSizeY;
                // The final false reads the bitmap as grey coverage, not as monochrome bits.
                p.glyph.coverage = TextDemo::Coverage(b->mpData, b->mSizeX, b->mSizeY, b->mnStride, false);
                font->DoneGlyphBitmap(b);
                glyphs.push_back(std::move(p));
            }
            // y grows downward and a descent below the baseline is negative, so subtracting it
            // moves down: baseline 30 and descent -7.5 give 37.5.
            bottom = lb.baseline - l.mLineMetrics.mfDescent;
            ts.NextLine(true);
        }
        breaks.width = int(width) + 2 * TypesetDemo::kMargin;
        // Rounded up so the last descenders are not cut: a bottom of 37.5 gives 38 + 4 = 42. With
        // no lines at all the height is 4 + 4 = 8.
        breaks.height = int(std::ceil(bottom)) + TypesetDemo::kMargin;
        TypesetDemo::PrintBreaks(stdout, breaks);
        if (!out.empty() && !TypesetDemo::WriteParagraphPng(out, breaks, glyphs)) {
            std::fprintf(stderr, "typeset-demo: cannot write %s: %s\n", out.c_str(), std::strerror(errno));
            rc = 1;
        }
    }
    // The inner block has ended, so the typesetter, its settings and the font file are already
    // destroyed when the library shuts down.
    Shutdown();
    return rc;
}
