// ft-reference: one line of text through FreeType alone, as glyph records and a picture, laid out the way
// text-demo lays it out: the reference that text-demo's output is compared with.
//   ft-reference --font FILE [--index N] --size POINTS --text TEXT [--mono] [--dump] [--out FILE.png]
//                [--glyph-pngs DIR]
//   ft-reference --font FILE --size POINTS --text-file FILE --breaks FILE --out FILE.png
//   ft-reference --font FILE --size POINTS --shaped FILE --breaks FILE --out FILE.png
// --glyph-pngs writes each glyph's coverage as DIR/glyph_ID.png and DIR/metrics.txt, as text-demo does.
// --breaks draws a paragraph on the lines typeset-demo printed: each line's characters from its left edge, one
// glyph per character at FreeType's advances. --shaped draws the one line hb-shape shaped (its output with
// --no-positions --no-glyph-names): its glyphs in the visual order HarfBuzz gives, at FreeType's advances.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "tools/common/ProgramName.h"
#include "tools/text-demo/GlyphRun.h"
#include "tools/typeset-demo/Paragraph.h"

namespace {

// The glyph ids of hb-shape's output ("[id=cluster|...]", with --no-positions --no-glyph-names), in the visual
// order it prints them.
bool ReadShapedLine(const std::string& path, std::vector<FT_UInt>& ids) {
    // Reads the first line of the file and parses what stands between the brackets. "[36=0|72=1]"
    // gives 36 and 72; an empty "[]" gives false. On false, ids may hold the glyphs read up to
    // then.
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return false;
    char line[65536];
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    const char* p = read ? std::strchr(line, '[') : nullptr;
    if (!p) return false;
    ++p;
    while (*p && *p != ']') {
        char* end;
        const unsigned long id = std::strtoul(p, &end, 10);
        // Requires a number followed by '='. Output with glyph names, such as "[H=0]", has no
        // digits here and is refused.
        if (end == p || *end != '=') return false;
        ids.push_back(FT_UInt(id));
        // Skips the cluster and whatever else belongs to this glyph. A line with neither separator
        // nor closing bracket counts as cut off.
        p = std::strpbrk(end, "|]");
        if (!p) return false;
        if (*p == '|') ++p;
    }
    return !ids.empty();
}

// Draws the glyphs of a shaped line, left to right from the first line's left edge, at FreeType's advances.
int DrawShaped(const char* program, FT_Face face, const std::string& shapedFile, const std::string& breaksFile,
               const std::string& out) {
    // Returns 0 or 1 and leaves 2 to main, which uses that value for missing options.
    std::vector<FT_UInt> ids;
    TypesetDemo::Breaks breaks;
    if (!ReadShapedLine(shapedFile, ids)) {
        std::fprintf(stderr, "%s: %s holds no hb-shape line of glyphs\n", program, shapedFile.c_str());
        return 1;
    }
    // An empty list is refused because the baseline below comes from lines[0].
    if (!TypesetDemo::ReadBreaks(breaksFile, breaks) || breaks.lines.empty()) {
        std::fprintf(stderr, "%s: %s holds no canvas and lines\n", program, breaksFile.c_str());
        return 1;
    }
    std::vector<TypesetDemo::PlacedGlyph> glyphs;
    float pen = 0;
    for (FT_UInt id : ids) {
        // FreeType functions return 0 on success. A glyph that cannot be loaded or rendered is
        // left out, and the pen stays where it was.
        if (FT_Load_Glyph(face, id, FT_LOAD_DEFAULT) || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) continue;
        // The face has one glyph slot, which the next FT_Load_Glyph overwrites, so everything
        // needed from it is taken within this pass.
        const FT_Bitmap& b = face->glyph->bitmap;
        TypesetDemo::PlacedGlyph p;
        p.penX = pen;
        p.baseline = breaks.lines[0].baseline;
        p.glyph.bearingX = face->glyph->bitmap_left;
        p.glyph.bearingY = face->glyph->bitmap_top;
        p.glyph.width = b.width;
        p.glyph.height = b.rows;
        // The last argument must match the render mode: false goes with the 8-bit grey bitmap of
        // FT_RENDER_MODE_NORMAL.
        p.glyph.coverage = TextDemo::Coverage(b.buffer, b.width, b.rows, unsigned(b.pitch), false);
        glyphs.push_back(std::move(p));
        // Advances are in 26.6 fixed point, 64 units to the pixel: 640 moves the pen by 10 pixels.
        pen += float(face->glyph->advance.x) / 64.0f;
    }
    if (!TypesetDemo::WriteParagraphPng(out, breaks, glyphs)) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", program, out.c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
}

// Looks up each UTF-16 unit of the paragraph separately, without shaping or kerning, and places it
// on the line the breaks file assigns it to. As in DrawShaped, the result is 0 or 1.
int DrawBreaks(const char* program, FT_Face face, const std::string& textFile, const std::string& breaksFile,
               const std::string& out) {
    std::u16string text;
    TypesetDemo::Breaks breaks;
    if (!TypesetDemo::ReadParagraph(textFile, text)) {
        std::fprintf(stderr, "%s: cannot read %s: %s\n", program, textFile.c_str(), std::strerror(errno));
        return 1;
    }
    if (!TypesetDemo::ReadBreaks(breaksFile, breaks)) {
        std::fprintf(stderr, "%s: %s holds no canvas and lines\n", program, breaksFile.c_str());
        return 1;
    }
    // The glyph of character 0x5F stands in for characters the face has no glyph for.
    const FT_UInt replacement = FT_Get_Char_Index(face, 0x5F);
    std::vector<TypesetDemo::PlacedGlyph> glyphs;
    for (const TypesetDemo::LineBreak& line : breaks.lines) {
        // Each line starts again at its own left edge; pen positions are relative to the line.
        float pen = 0;
        // line.end is exclusive. The second bound keeps the loop inside the text when the breaks
        // were made from a longer one.
        for (uint32_t i = line.start; i < line.end && i < text.size(); ++i) {
            // Index 0 is FreeType's answer for a character missing from the character map.
            FT_UInt id = FT_Get_Char_Index(face, text[i]);
            if (!id) id = replacement;
            if (FT_Load_Glyph(face, id, FT_LOAD_DEFAULT) || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL))
                continue;
            const FT_Bitmap& b = face->glyph->bitmap;
            TypesetDemo::PlacedGlyph p;
            p.penX = pen;
            p.baseline = line.baseline;
            p.glyph.bearingX = face->glyph->bitmap_left;
            p.glyph.bearingY = face->glyph->bitmap_top;
            p.glyph.width = b.width;
            p.glyph.height = b.rows;
            p.glyph.coverage = TextDemo::Coverage(b.buffer, b.width, b.rows, unsigned(b.pitch), false);
            glyphs.push_back(std::move(p));
            pen += float(face->glyph->advance.x) / 64.0f;
        }
    }
    if (!TypesetDemo::WriteParagraphPng(out, breaks, glyphs)) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", program, out.c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace

// Parses the options, opens the face and then takes one of two ways: with --breaks a paragraph or
// shaped line is drawn and the program ends, otherwise the single --text line is turned into glyph
// records, which feed the dump, the glyph files and the picture.
int main(int argc, char** argv) {
    const char* const program = Quorvane::Tools::ProgramName(argv[0]);
    std::string file, text, out, glyphDir, textFile, breaksFile, shapedFile;
    float size = 12;
    long index = 0;
    bool dump = false, mono = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            std::printf(
                "usage: %s --font FILE [--index N] --size POINTS --text TEXT [--mono] [--dump] [--out FILE.png] "
                "[--glyph-pngs DIR]\n       %s --font FILE --size POINTS --text-file FILE --breaks FILE --out "
                "FILE.png\n       %s --font FILE --size POINTS --shaped FILE --breaks FILE --out FILE.png\n",
                program, program, program);
            return 0;
        }
        // An option that is last on the line fails the i + 1 < argc test, falls through the whole
        // chain and ends in the error below, which is why that message also names a missing value.
        if (a == "--font" && i + 1 < argc)
            file = argv[++i];
        else if (a == "--index" && i + 1 < argc)
            index = std::strtol(argv[++i], nullptr, 10);
        else if (a == "--size" && i + 1 < argc)
            size = std::strtof(argv[++i], nullptr);
        else if (a == "--text" && i + 1 < argc)
            text = argv[++i];
        else if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--glyph-pngs" && i + 1 < argc)
            glyphDir = argv[++i];
        else if (a == "--text-file" && i + 1 < argc)
            textFile = argv[++i];
        else if (a == "--breaks" && i + 1 < argc)
            breaksFile = argv[++i];
        else if (a == "--shaped" && i + 1 < argc)
            shapedFile = argv[++i];
        else if (a == "--dump")
            dump = true;
        else if (a == "--mono")
            mono = true;
        else {
            std::fprintf(stderr, "ft-reference: unknown option or missing value: %s\n", a.c_str());
            std::fprintf(stderr,
                         "usage: %s --font FILE [--index N] --size POINTS --text TEXT [--mono] [--dump] "
                         "[--out FILE.png] [--glyph-pngs DIR]\n",
                         program);
            return 2;
        }
    }
    // Written as !(size > 0) so that NaN is refused too. Text that is no number makes strtof
    // return 0 and is caught here as well.
    if (file.empty() || !(size > 0)) {
        std::fprintf(stderr, "%s: --font and a positive --size are needed\n", program);
        return 2;
    }
    FT_Library library;
    FT_Face face;
    // index picks the face within a file that holds several, such as a TrueType collection.
    if (FT_Init_FreeType(&library) || FT_New_Face(library, file.c_str(), index, &face)) {
        std::fprintf(stderr, "%s: cannot open %s\n", program, file.c_str());
        return 1;
    }
    // The text engine's settings: points at 96 dots per inch, hinted, anti-aliased or mono.
    FT_Set_Char_Size(face, 0, FT_F26Dot6(size * 64), 96, 96);
    // The paragraph mode takes over completely: --text, --mono, --dump and --glyph-pngs have no
    // effect in it.
    if (!breaksFile.empty()) {
        // 2 stands for an incomplete set of options; neither drawing function returns it, so the
        // test below cannot mistake a failed drawing for one. When --text-file and --shaped are
        // both given, --shaped wins.
        const int drawn = out.empty() || (textFile.empty() && shapedFile.empty()) ? 2
                          : shapedFile.empty() ? DrawBreaks(program, face, textFile, breaksFile, out)
                                               : DrawShaped(program, face, shapedFile, breaksFile, out);
        if (drawn == 2) std::fprintf(stderr, "%s: --breaks needs --text-file or --shaped, and --out\n", program);
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return drawn;
    }
    const FT_UInt replacement = FT_Get_Char_Index(face, 0x5F);
    std::vector<TextDemo::Glyph> glyphs;
    // fopen creates the file but not its directory, so DIR has to exist already.
    FILE* metricsFile = glyphDir.empty() ? nullptr : std::fopen((glyphDir + "/metrics.txt").c_str(), "w");
    if (!glyphDir.empty() && !metricsFile) {
        std::fprintf(stderr, "%s: cannot write in %s\n", program, glyphDir.c_str());
        return 1;
    }
    // Glyph ids already exported, so that a character occurring twice gets one metrics line and
    // one picture.
    std::set<FT_UInt> written;
    // A failed glyph file sets this to 1 but does not stop the run; the dump and the picture are
    // still produced.
    int rc = 0;
    FT_UInt previous = 0;
    for (char16_t c : TextDemo::Utf16(text)) {
        FT_UInt id = FT_Get_Char_Index(face, c);
        if (!id) id = replacement;  // zero-width characters the face lacks are not in the texts compared
        TextDemo::Glyph g;
        g.id = id;
        // The kerning is stored with the right-hand glyph of a pair. The first glyph has no
        // predecessor, and previous means nothing until glyphs holds one.
        if (!glyphs.empty() && FT_HAS_KERNING(face) && !FT_IS_FIXED_WIDTH(face)) {
            FT_Vector v;
            // In 26.6 units as well: -64 pulls the glyph one pixel to the left.
            if (!FT_Get_Kerning(face, previous, id, FT_KERNING_DEFAULT, &v)) g.kerning = float(v.x) / 64.0f;
        }
        // On failure the record keeps the id and kerning set so far and is still added below,
        // whereas DrawBreaks and DrawShaped drop such a glyph.
        if (!FT_Load_Glyph(face, id, FT_LOAD_DEFAULT) &&
            !FT_Render_Glyph(face->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL)) {
            const FT_Bitmap& b = face->glyph->bitmap;
            g.advance = float(face->glyph->advance.x) / 64.0f;
            g.bearingX = face->glyph->bitmap_left;
            g.bearingY = face->glyph->bitmap_top;
            g.width = b.width;
            g.height = b.rows;
            // A mono bitmap packs eight pixels into a byte, so Coverage has to be told which kind
            // it gets.
            g.coverage = TextDemo::Coverage(b.buffer, b.width, b.rows, unsigned(b.pitch), mono);
        }
        // insert reports true in second only when the id was not in the set yet.
        if (metricsFile && written.insert(id).second) {
            TextDemo::WriteGlyphMetrics(metricsFile, id, g.width, g.height, float(g.bearingX), float(g.bearingY),
                                        g.advance);
            const std::string path = glyphDir + "/glyph_" + std::to_string(id) + ".png";
            // A blank such as the space has an empty bitmap: it gets its metrics line but no
            // picture.
            if (g.width && g.height && !TextDemo::WriteGlyphPng(path, g.width, g.height, 1, g.coverage)) rc = 1;
        }
        glyphs.push_back(std::move(g));
        previous = id;
    }
    // Buffered metrics may reach the disk only at this point, so a failed close counts as a failed
    // write.
    if (metricsFile && std::fclose(metricsFile) != 0) rc = 1;
    if (dump) TextDemo::Dump(glyphs);
    // Font units times a 16.16 scale give 26.6 pixels. With 2048 units per em at 12 points, which
    // is 16 pixels, the scale is 0.5: an ascender of 1900 becomes 950 and then about 14.84 pixels.
    // The horizontal scale serves here because FT_Set_Char_Size was given width 0, meaning the
    // same as the height, and equal resolutions.
    const float ascent = float(FT_MulFix(face->ascender, face->size->metrics.x_scale)) / 64.0f;
    const float descent = float(FT_MulFix(face->descender, face->size->metrics.x_scale)) / 64.0f;
    if (!out.empty() && !TextDemo::WritePng(out, glyphs, ascent, descent)) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", program, out.c_str(), std::strerror(errno));
        rc = 1;
    }
    // The face is closed before the library that it belongs to.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return rc;
}
