// Bitmap font descriptions: any bytes, or lines built from the format's keys and numbers the input picks, read
// with a small page image and a glyph cache; every glyph is then measured, placed and rendered, and what is
// handed out must lie inside the page.
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/fontfiles/FontFileWriters.h"
#include "io/streams/MemoryStream.h"
#include "tests/fuzz_seeds.h"
#include "text/BmpFont.h"
#include "text/GlyphCache.h"
#include "text/Text.h"

using namespace Qel::Text;

namespace {

// A 16 x 16 RGBA PNG.
const uint8_t kPage[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x10, 0x00, 0x00, 0x00, 0x10, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0xf3, 0xff, 0x61, 0x00, 0x00, 0x00,
    0x57, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0xa5, 0xcc, 0x49, 0x0e, 0x80, 0x20, 0x10, 0x00, 0xc1, 0x46, 0x71,
    0x57, 0xe4, 0xff, 0x9f, 0xd5, 0x93, 0x09, 0x21, 0x2c, 0x33, 0xe3, 0xa1, 0xae, 0xe5, 0xe0, 0x21, 0x82, 0x99,
    0x27, 0x02, 0xe0, 0xac, 0xd2, 0x60, 0xb0, 0xc8, 0x83, 0x51, 0xab, 0x14, 0x78, 0x8d, 0x5a, 0x30, 0x49, 0xb5,
    0x82, 0x59, 0xa2, 0x17, 0x2c, 0x3d, 0x92, 0x60, 0x6d, 0x91, 0x06, 0x5b, 0x8d, 0x26, 0xd8, 0x4b, 0xb4, 0xc1,
    0x91, 0xb3, 0x04, 0x67, 0xca, 0x1a, 0x5c, 0x9f, 0x3f, 0x41, 0x00, 0xc2, 0xdf, 0xe0, 0x7e, 0x01, 0x13, 0xfe,
    0x07, 0xf5, 0xa3, 0xad, 0xb8, 0x35, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Description picks from this table modulo 20, so the number of entries and that constant must
// change together. Besides proper keys it holds bare separators, a line without a colon and a key
// with a space before its colon.
const char* const kKeys[] = {"Family: F",
                             "Size: ",
                             "Style: ",
                             "FixedPitch: ",
                             "Ascent: ",
                             "GlyphMetricsMap: 3 ",
                             "KerningMap: 2 ",
                             "CharMapSet: 2 ",
                             "Texture0: ",
                             "Texture1: ",
                             "texturex: ",
                             "Weight: ",
                             "",
                             ",",
                             ", ",
                             "Smooth: Yes",
                             "Variant: SmallCaps",
                             "LineHeight: ",
                             "no colon",
                             "Family : G"};
// Also exactly 20 entries, for the same reason. Words, a file name, fractions, negatives and the
// largest unsigned 32-bit value can thus land behind any key.
const char* const kNumbers[] = {"0",    "1",   "2",     "3",   "16",         "65",    "-1",     "3000", "2047", "-2048",
                                "4096", "0.5", "-7.25", "1e9", "4294967295", "p.png", "italic", "yes",  "nan",  "255"};

// Byte 0 is skipped because it only selected this mode. A byte below 0x60 starts a new line with a
// key, and any other byte appends a value; the low bit picks the line break or a leading space.
// For example 0x03 0x68 gives a line feed, "Size: " (3 >> 1 is 1) and "16" (104 % 20 is 4).
std::string Description(const uint8_t* data, size_t size) {
    std::string s;
    for (size_t i = 1; i < size; ++i) {
        const uint8_t b = data[i];
        if (b < 0x60)
            s += std::string(b & 1 ? "\n" : "\r") + kKeys[(b >> 1) % 20];
        else
            s += std::string(b & 1 ? " " : "") + kNumbers[b % 20];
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
    // An odd first byte selects the built description; otherwise the whole input, first byte
    // included, is the text. An empty input becomes an empty text.
    std::string text = size && (data[0] & 1) ? Description(data, size) : std::string(data, data + size);
    Qel::IO::MemoryStream description(text.data(), Qel::IO::size_type(text.size()), true, false);
    Qel::IO::MemoryStream page(const_cast<uint8_t*>(kPage), sizeof(kPage), true, false);
    // Both streams live on the stack, so an extra reference is held to keep a release by the font
    // from trying to free them. The font below gets one for the same reason.
    description.AddRef();
    page.AddRef();
    GlyphCache_Memory cache(kBFARGB);
    cache.Init(2, 0);
    {
        BmpFont font(nullptr);
        font.AddRef();
        font.SetGlyphCache(&cache);
        // The switches come from the input's length, so no byte of a raw description is spent on
        // them. A length of 6 turns this option on and passes two streams to Open; a length of 3
        // turns it on with one stream.
        font.SetOption(BmpFont::kOptionPagesThroughGlyphCache, size & 2 ? 1 : 0);
        Qel::IO::IStream* streams[] = {&description, &page};
        if (font.Open(streams, size & 4 ? 2 : 1)) {
            font.ReadBmpTexture(&page, 0);
            // The range runs well past the glyphs the seeds describe, so lookups of unknown ids
            // are exercised along with valid ones.
            for (uint32_t id = 0; id < 70; ++id) {
                GlyphMetrics m;
                font.GetGlyphMetrics(GlyphId(id), m);
                GlyphTextureInfo t;
                font.GetGlyphTextureInfo(GlyphId(id), t);
                const Font::GlyphBitmap* b = nullptr;
                if (font.RenderGlyphBitmap(&b, GlyphId(id))) {
                    // Volatile keeps the compiler from dropping the loop; a bitmap that reaches
                    // outside its memory is noticed only if the bytes are really read.
                    volatile uint32_t sum = 0;
                    // Each row reads four bytes per pixel and the next row starts mnStride bytes
                    // on: a bitmap 4 wide and 6 high means 16 bytes in each of six rows. Rendering
                    // may succeed without data, hence the null test.
                    for (uint32_t y = 0; y < b->mSizeY && b->mpData; ++y)
                        for (uint32_t x = 0; x < b->mSizeX * 4; ++x) sum = sum + b->mpData[y * b->mnStride + x];
                    font.DoneGlyphBitmap(b);
                }
                Kerning k;
                font.GetKerning(GlyphId(id), 65, k, int32_t(id & 1), true);
            }
            // Eight slots for four characters, one of them the zero-width U+200B.
            GlyphId ids[8];
            font.GetGlyphIds(u"AB\u200Bz", 4, ids, true);
        }
        font.Close();
    }
    // The font was given a pointer to this cache, so the cache is shut down only after the inner
    // scope has closed and destroyed the font.
    cache.Shutdown();
    return 0;
}

// Descriptions as the content writer makes them: a font of three glyphs on one page with kerning, and the same
// with a second page. A first byte that would make the target build a description of its own is moved on by a
// line break.
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    namespace files = Quorvane::Content::FontFiles;
    files::BmpFontData font;
    font.info.family = "Seed";
    font.info.size = 12;
    font.info.ascent = 10;
    font.info.descent = 3;
    font.info.lineHeight = 14;
    font.pages.push_back({0, 16, "page0.png", {}});
    for (uint32_t g = 0; g < 3; ++g) {
        // The steps of 5 give 1, 6 and 11; adding the glyph's 4 to the last reaches 15, still
        // within the page's 16.
        font.glyphs.push_back({g, 4, 6, 0, 6, 5, 0, int32_t(1 + 5 * g), 8});
        font.charMap.push_back({uint32_t('A' + g), g});
    }
    font.kerning.push_back({0, 1, -1});
    for (int pages = 1; pages <= 2; ++pages) {
        // The second pass adds to the same data, so its seed holds everything from the first plus
        // a page, a glyph and a character.
        if (pages == 2) {
            font.pages.push_back({1, 16, "page1.png", {}});
            font.glyphs.push_back({3, 4, 6, 0, 6, 5, 1, 1, 8});
            font.charMap.push_back({0x00E9, 3});
        }
        std::string text = files::BmpFontText(font);
        // A line feed is 10, an even value, so the target takes the text as it is.
        if (!text.empty() && (text[0] & 1)) text.insert(text.begin(), '\n');
        seeds.push_back(qv_fuzz::bytes(text));
    }
}
