// text-demo: one line of text through the text engine (font server, outline font), as glyph records and a
// picture, optionally through a glyph effect; and each glyph's own image with its metrics.
//   text-demo --dir FOLDER --family NAME --size POINTS [--text TEXT] [--mono] [--dump] [--out FILE.png]
//             [--effect none|outline|shadow] [--effect-x N] [--effect-y N] [--base-color AARRGGBB]
//             [--effect-color AARRGGBB] [--glyph-pngs DIR]
// --glyph-pngs writes DIR/glyph_ID.png for every glyph with ink (grey coverage, or the effect's colour image
// as red, green, blue, alpha) and DIR/metrics.txt (id, width, height, bearings, advance per glyph, in text
// order). Without --text the text is printable ASCII.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "text/FontServer.h"
#include "text/Text.h"
#include "tools/common/ProgramName.h"
#include "tools/common/StandardErrorLog.h"
#include "tools/text-demo/GlyphRun.h"

using namespace Qel::Text;

namespace {

// Parses the options into one text style, has a font server find the face, and renders the text
// glyph by glyph with that single font. Each rendered bitmap is copied into a TextDemo::Glyph, so
// the engine's bitmap can be handed back before the next one is requested. The collected glyphs
// then feed the dump and the line picture, while the per-glyph files are written inside the loop.
// Bad options exit with 2 through Usage; failures after that exit with 1.
int Usage(FILE* to, const char* program) {
    std::fprintf(to,
                 "usage: %s --dir FOLDER --family NAME --size POINTS [--text TEXT] [--mono] [--dump] [--out FILE.png]\n"
                 "          [--effect none|outline|shadow] [--effect-x N] [--effect-y N] [--base-color AARRGGBB]\n"
                 "          [--effect-color AARRGGBB] [--glyph-pngs DIR]\n",
                 program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const char* const program = Quorvane::Tools::ProgramName(argv[0]);
    tools::SendLogToStandardError();
    std::string dir, family, text, out, effectName = "none", glyphDir;
    bool haveText = false;
    float size = 12, effectX = 1, effectY = 1;
    // Both are AARRGGBB, so the defaults are an opaque white base and an opaque black effect.
    uint32_t baseColor = 0xFFFFFFFF, effectColor = 0xFF000000;
    bool dump = false, mono = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but comes last matches no branch below and ends in the
        // error at the bottom of the chain.
        const bool more = i + 1 < argc;
        if (a == "--help") {
            Usage(stdout, program);
            return 0;
        }
        // Taking the value with ++i keeps it from being read as an option itself: "--text --dump"
        // draws the word --dump.
        if (a == "--dir" && more)
            dir = argv[++i];
        else if (a == "--family" && more)
            family = argv[++i];
        else if (a == "--size" && more)
            size = std::strtof(argv[++i], nullptr);
        else if (a == "--text" && more)
            text = argv[++i], haveText = true;
        else if (a == "--out" && more)
            out = argv[++i];
        else if (a == "--effect" && more)
            effectName = argv[++i];
        else if (a == "--effect-x" && more)
            effectX = std::strtof(argv[++i], nullptr);
        else if (a == "--effect-y" && more)
            effectY = std::strtof(argv[++i], nullptr);
        else if (a == "--base-color" && more)
            baseColor = uint32_t(std::strtoul(argv[++i], nullptr, 16));
        else if (a == "--effect-color" && more)
            effectColor = uint32_t(std::strtoul(argv[++i], nullptr, 16));
        else if (a == "--glyph-pngs" && more)
            glyphDir = argv[++i];
        else if (a == "--dump")
            dump = true;
        else if (a == "--mono")
            mono = true;
        else {
            std::fprintf(stderr, "text-demo: unknown option or missing value: %s\n", a.c_str());
            return Usage(stderr, program);
        }
    }
    // An unknown name also maps to 0, so the check below compares the name with "none" to tell the
    // two apart.
    const uint32_t effect = effectName == "outline" ? 1u : effectName == "shadow" ? 2u : 0u;
    // Written as !(size > 0) so that NaN is refused too; text that strtof cannot parse gives 0 and
    // is refused the same way.
    if (dir.empty() || family.empty() || !(size > 0) || (effect == 0 && effectName != "none")) {
        std::fprintf(stderr, "%s: --dir, --family, a positive --size and a known --effect are needed\n", program);
        return Usage(stderr, program);
    }
    // Codes 33 to 126, 94 characters without the space. The flag, not an empty string, decides, so
    // --text "" stays empty.
    if (!haveText)
        for (char c = 33; c < 127; ++c) text.push_back(c);
    Init();
    FontServer server(nullptr);
    server.Init();
    const std::u16string dir16 = TextDemo::Utf16(dir), family16 = TextDemo::Utf16(family);
    if (server.AddDirectory(dir16.c_str()) == 0) {
        std::fprintf(stderr, "%s: no faces in %s\n", program, dir.c_str());
        return 1;
    }
    TextStyle style;
    CopyFamilyName(style.mFamilyNames[0], family16.c_str());
    style.mSize = size;
    style.mSmooth = mono ? 0 : 1;
    style.mEffect = effect;
    style.mEffectX = effectX;
    style.mEffectY = effectY;
    style.mEffectBaseColor = baseColor;
    style.mEffectColor = effectColor;
    Font* font = server.GetFont(&style, nullptr, 0, 0xFFFF, -1, false);
    FontDescription description;
    // A returned font is not yet a match: its own description must carry the requested family, or
    // the pictures would show another face under that name.
    if (!font || !font->GetFontDescription(description) || !FamilyNameEqual(description.mFamily, family16.c_str())) {
        std::fprintf(stderr, "%s: no face of the family %s in %s\n", program, family.c_str(), dir.c_str());
        return 1;
    }
    FILE* metricsFile = nullptr;
    if (!glyphDir.empty()) {
        metricsFile = std::fopen((glyphDir + "/metrics.txt").c_str(), "w");
        if (!metricsFile) {
            std::fprintf(stderr, "%s: cannot write in %s\n", program, glyphDir.c_str());
            return 1;
        }
    }
    const std::u16string text16 = TextDemo::Utf16(text);
    // One slot per UTF-16 unit; only the first n entries, the count GetGlyphIds returns, are used
    // afterwards.
    std::vector<GlyphId> ids(text16.size());
    const uint32_t n = font->GetGlyphIds(text16.data(), uint32_t(text16.size()), ids.data(), true);
    std::vector<TextDemo::Glyph> glyphs;
    std::set<GlyphId> written;
    int rc = 0;
    for (uint32_t i = 0; i < n; ++i) {
        TextDemo::Glyph g;
        g.id = ids[i];
        // Kerning belongs to a pair and is stored with the second glyph of it, so the first glyph
        // keeps its default.
        if (i > 0) {
            Kerning k;
            font->GetKerning(ids[i - 1], ids[i], k, 0, true);
            g.kerning = k.mfX;
        }
        // b is on loan from the font until DoneGlyphBitmap; whatever is needed later has to be
        // copied into g or rgba before that call.
        const Font::GlyphBitmap* b = nullptr;
        if (!font->RenderGlyphBitmap(&b, ids[i])) {
            std::fprintf(stderr, "%s: glyph %u does not render\n", program, unsigned(ids[i]));
            return 1;
        }
        g.advance = b->mGlyphMetrics.mHAdvanceX;
        g.bearingX = int(b->mGlyphMetrics.mHBearingX);
        g.bearingY = int(b->mGlyphMetrics.mHBearingY);
        g.width = b->mSizeX;
        g.height = b->mSizeY;
        const bool colour = b->mBitmapFormat == kBFARGB;
        std::vector<uint8_t> rgba;
        if (colour) {
            // The effect's ARGB words; the line picture takes their alpha as coverage.
            g.coverage.resize(size_t(g.width) * g.height);
            rgba.resize(g.coverage.size() * 4);
            for (unsigned r = 0; r < g.height; ++r)
                for (unsigned c = 0; c < g.width; ++c) {
                    uint32_t p;
                    // Rows start mnStride bytes apart, which need not equal width * 4. memcpy
                    // reads the word without relying on its alignment.
                    std::memcpy(&p, b->mpData + size_t(r) * b->mnStride + c * 4, 4);
                    const size_t k = size_t(r) * g.width + c;
                    // Shifts pick the channels by value, so byte order in memory does not matter:
                    // 0x80FF4020 gives coverage 0x80 and the bytes FF, 40, 20, 80 in rgba.
                    g.coverage[k] = uint8_t(p >> 24);
                    rgba[k * 4] = uint8_t(p >> 16);
                    rgba[k * 4 + 1] = uint8_t(p >> 8);
                    rgba[k * 4 + 2] = uint8_t(p);
                    rgba[k * 4 + 3] = uint8_t(p >> 24);
                }
        } else {
            g.coverage =
                TextDemo::Coverage(b->mpData, b->mSizeX, b->mSizeY, b->mnStride, b->mBitmapFormat == kBFMonochrome);
        }
        // insert reports true only for an id's first appearance, so a repeated glyph gets one
        // metrics line and one picture. The metrics come straight from the bitmap, not from the
        // bearings cut to int in g.
        if (metricsFile && written.insert(ids[i]).second) {
            TextDemo::WriteGlyphMetrics(metricsFile, g.id, g.width, g.height, b->mGlyphMetrics.mHBearingX,
                                        b->mGlyphMetrics.mHBearingY, b->mGlyphMetrics.mHAdvanceX);
            const std::string path = glyphDir + "/glyph_" + std::to_string(g.id) + ".png";
            // A glyph without ink, such as a space, still has its metrics line but no PNG, since a
            // picture needs both sides above zero.
            if (g.width && g.height &&
                !TextDemo::WriteGlyphPng(path, g.width, g.height, colour ? 4 : 1, colour ? rgba : g.coverage)) {
                std::fprintf(stderr, "%s: cannot write %s\n", program, path.c_str());
                // One failed picture does not stop the run; the remaining glyphs are still written
                // and the exit status remembers the failure.
                rc = 1;
            }
        }
        // From here b must not be touched; g owns its coverage and can be moved into the list.
        font->DoneGlyphBitmap(b);
        glyphs.push_back(std::move(g));
    }
    // Buffered text may reach the disk only at fclose, so its result is the last chance to notice
    // a failed write.
    if (metricsFile && std::fclose(metricsFile) != 0) rc = 1;
    if (dump) TextDemo::Dump(glyphs);
    FontMetrics metrics;
    font->GetFontMetrics(metrics);
    if (!out.empty() && !TextDemo::WritePng(out, glyphs, metrics.mAscent, metrics.mDescent)) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", program, out.c_str(), std::strerror(errno));
        rc = 1;
    }
    // Teardown reverses setup: first the font, then the server it came from, then the library.
    font->Release();
    server.Shutdown();
    Shutdown();
    return rc;
}
