// text-demo: one line of text through the text engine (font server, outline font), as glyph records and a
// picture.
//   text-demo --dir FOLDER --family NAME --size POINTS --text TEXT [--mono] [--dump] [--out FILE.png]

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "text/FontServer.h"
#include "text/Text.h"
#include "tools/text-demo/GlyphRun.h"

using namespace Qel::Text;

int main(int argc, char** argv) {
    std::string dir, family, text, out;
    float size = 12;
    bool dump = false, mono = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            std::printf(
                "usage: %s --dir FOLDER --family NAME --size POINTS --text TEXT [--mono] [--dump] "
                "[--out FILE.png]\n",
                argv[0]);
            return 0;
        }
        if (a == "--dir" && i + 1 < argc)
            dir = argv[++i];
        else if (a == "--family" && i + 1 < argc)
            family = argv[++i];
        else if (a == "--size" && i + 1 < argc)
            size = std::strtof(argv[++i], nullptr);
        else if (a == "--text" && i + 1 < argc)
            text = argv[++i];
        else if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--dump")
            dump = true;
        else if (a == "--mono")
            mono = true;
        else {
            std::fprintf(stderr, "text-demo: unknown option or missing value: %s\n", a.c_str());
            std::fprintf(stderr,
                         "usage: %s --dir FOLDER --family NAME --size POINTS --text TEXT [--mono] [--dump] "
                         "[--out FILE.png]\n",
                         argv[0]);
            return 2;
        }
    }
    if (dir.empty() || family.empty() || !(size > 0)) {
        std::fprintf(stderr, "%s: --dir, --family and a positive --size are needed\n", argv[0]);
        return 2;
    }
    Init();
    FontServer server(nullptr);
    server.Init();
    const std::u16string dir16 = TextDemo::Utf16(dir), family16 = TextDemo::Utf16(family);
    if (server.AddDirectory(dir16.c_str()) == 0) {
        std::fprintf(stderr, "%s: no faces in %s\n", argv[0], dir.c_str());
        return 1;
    }
    TextStyle style;
    CopyFamilyName(style.mFamilyNames[0], family16.c_str());
    style.mSize = size;
    style.mSmooth = mono ? 0 : 1;
    Font* font = server.GetFont(&style, nullptr, 0, 0xFFFF, -1, false);
    FontDescription description;
    if (!font || !font->GetFontDescription(description) || !FamilyNameEqual(description.mFamily, family16.c_str())) {
        std::fprintf(stderr, "%s: no face of the family %s in %s\n", argv[0], family.c_str(), dir.c_str());
        return 1;
    }
    const std::u16string text16 = TextDemo::Utf16(text);
    std::vector<GlyphId> ids(text16.size());
    const uint32_t n = font->GetGlyphIds(text16.data(), uint32_t(text16.size()), ids.data(), true);
    std::vector<TextDemo::Glyph> glyphs;
    for (uint32_t i = 0; i < n; ++i) {
        TextDemo::Glyph g;
        g.id = ids[i];
        if (i > 0) {
            Kerning k;
            font->GetKerning(ids[i - 1], ids[i], k, 0, true);
            g.kerning = k.mfX;
        }
        const Font::GlyphBitmap* b = nullptr;
        if (!font->RenderGlyphBitmap(&b, ids[i])) {
            std::fprintf(stderr, "%s: glyph %u does not render\n", argv[0], unsigned(ids[i]));
            return 1;
        }
        g.advance = b->mGlyphMetrics.mHAdvanceX;
        g.bearingX = int(b->mGlyphMetrics.mHBearingX);
        g.bearingY = int(b->mGlyphMetrics.mHBearingY);
        g.width = b->mSizeX;
        g.height = b->mSizeY;
        g.coverage =
            TextDemo::Coverage(b->mpData, b->mSizeX, b->mSizeY, b->mnStride, b->mBitmapFormat == kBFMonochrome);
        font->DoneGlyphBitmap(b);
        glyphs.push_back(std::move(g));
    }
    if (dump) TextDemo::Dump(glyphs);
    FontMetrics metrics;
    font->GetFontMetrics(metrics);
    int rc = 0;
    if (!out.empty() && !TextDemo::WritePng(out, glyphs, metrics.mAscent, metrics.mDescent)) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], out.c_str(), std::strerror(errno));
        rc = 1;
    }
    font->Release();
    server.Shutdown();
    Shutdown();
    return rc;
}
