// Polygon font files: any bytes, or records built from the format's keys, numbers and binary records with
// lengths and data the input picks; opening must end cleanly, and every shape it keeps must hold the counts
// its record gave.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "content/fontfiles/FontFileWriters.h"
#include "tests/fuzz_seeds.h"
#include "text/PolygonFont.h"
#include "text/Text.h"

using namespace Qel::Text;

namespace {

const char* const kKeys[] = {"Family: P",
                             "Size: ",
                             "Style: ",
                             "FixedPitch: Enabled",
                             "GlyphMetricsMap: 2 ",
                             "CharMapSet: 2 ",
                             "Glyph65: ",
                             "Glyph66: ",
                             "glyph7: ",
                             "Glyph: ",
                             "Ascent: ",
                             "StrikethroughPosition: ",
                             ",",
                             ", ",
                             "",
                             "no colon"};
const char* const kNumbers[] = {"0",          "1",   "2",   "3",   "65",        "66", "95", "-1",
                                "4294967295", "0.5", "1e9", "nan", "100000000", "7",  "12", "-3.5"};

std::string File(const uint8_t* data, size_t size) {
    std::string s;
    for (size_t i = 1; i < size; ++i) {
        const uint8_t b = data[i];
        if (b < 0x40) {
            s += std::string(b & 1 ? "\n" : "\r\n") + kKeys[(b >> 1) % 16];
        } else if (b < 0xE0) {
            s += std::string(b & 1 ? " " : "") + kNumbers[b % 16];
        } else if (i + 1 < size) {
            // A binary record of the next byte's length (sometimes told wrong), holding bytes of the input.
            const size_t n = data[++i];
            char length[16];
            std::snprintf(length, sizeof length, b & 1 ? "%08zu" : "%8zu", b & 2 ? n * 3 : n);
            s += "\t" + std::string(length, 8) + "Glyph65: 1 2 0 0,";
            for (size_t k = 0; k < n; ++k) s.push_back(char(data[(i + k) % size]));
        }
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Init();
    qv_fuzz::writeSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = size && (data[0] & 1) ? File(data, size) : std::string(data, data + size);
    PolygonFont font(nullptr);
    font.AddRef();
    font.SetOption(PolygonFont::kOptionMetricsOnly, size && (data[0] & 6) == 6 ? 1 : 0);
    if (font.Open(file.data(), uint32_t(file.size()))) {
        int caller = 0;
        font.SetUserGlyphInfo(66, &caller);
        for (uint32_t id = 0; id < 100; ++id) {
            const PolygonGlyph* shape = font.GetPolygonGlyph(GlyphId(id));
            if (shape) {
                volatile float sum = 0;
                for (const Vertex3D& v : shape->mVertices)
                    for (float f : v.mValues) sum = sum + f;
                for (uint16_t index : shape->mIndexes) sum = sum + float(index);
            }
            const Font::GlyphBitmap* b = nullptr;
            if (font.RenderGlyphBitmap(&b, GlyphId(id)) && !b->mpData) __builtin_trap();
        }
    }
    font.Close();
    return 0;
}

// Fonts as the content writer makes them: two triangle glyphs in text records, and the same font all binary. A
// first byte that would make the target build a file of its own is moved on by a line break.
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    namespace files = Quorvane::Content::FontFiles;
    files::PolygonFontData font;
    font.info.family = "Seed";
    font.info.size = 20;
    font.info.ascent = 16;
    font.info.descent = 4;
    for (uint32_t g = 0; g < 2; ++g) {
        font.glyphs.push_back({g, 10, 12, 1, 12, 11, 0, 0, 0});
        font.charMap.push_back({uint32_t('A' + g), g});
        files::PolygonShape shape;
        shape.id = g;
        shape.vertices = {{0, 0, 1, 1, 1, 1}, {10, 0, 1, 1, 1, 1}, {5, 12, 1, 1, 1, 1}};
        shape.indexes = {0, 1, 2};
        font.shapes.push_back(shape);
    }
    for (files::RecordKind kind : {files::RecordKind::kTextWherePossible, files::RecordKind::kAllBinary}) {
        std::vector<uint8_t> bytes = files::PolygonFontBytes(font, kind);
        if (!bytes.empty() && (bytes[0] & 1)) bytes.insert(bytes.begin(), '\n');
        seeds.push_back(bytes);
    }
}
