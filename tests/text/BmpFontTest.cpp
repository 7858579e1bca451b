// Bitmap fonts: the description reader's rules on small texts, and a font written from DejaVu Sans at 16 px
// read back through the font server against the outline font and FreeType on the same face.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <string>

#include "content/fontfiles/FontFileWriters.h"
#include "io/streams/MemoryStream.h"
#include "tests/text/TextTestSupport.h"
#include "text/BmpFont.h"
#include "text/FontServer.h"
#include "text/GlyphCache.h"
#include "text/OutlineFont.h"
#include "text/Text.h"
#include "text/unicode/UnicodeChar.h"

using namespace Qel::Text;
namespace FontFiles = Quorvane::Content::FontFiles;

namespace {

// Widens byte by byte, which is right for ASCII alone; the paths and page names passed here must
// stay within it.
std::u16string U16(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

// The counting allocator is installed before Init and taken away only after Shutdown, so whatever
// the library allocates in between is counted. A test must release each font it opens, or the byte
// count in TearDown is not zero.
class BmpFonts : public ::testing::Test {
protected:
    void SetUp() override {
        SetAllocator(&mAllocator);
        Init();
    }
    void TearDown() override {
        Shutdown();
        EXPECT_EQ(mAllocator.Bytes(), 0);
        SetAllocator(nullptr);
    }
    // A font opened from description text alone.
    BmpFont* OpenText(const std::string& text) {
        // The stream reads straight from this stored string, not from a copy. Adding another text
        // may move the strings, so a stream must not outlive the call that made it.
        mTexts.push_back(text);
        // Built inside memory from the counting allocator, so that a font left unreleased shows up
        // as bytes still held.
        auto* font = new (mAllocator.Alloc(sizeof(BmpFont), nullptr, 0)) BmpFont(&mAllocator);
        font->AddRef();
        Qel::IO::MemoryStream stream(mTexts.back().data(), mTexts.back().size(), true, false);
        // The stream lives on the stack. This extra reference keeps a balanced AddRef and Release
        // during Open from bringing its count to zero.
        stream.AddRef();
        Qel::IO::IStream* streams[] = {&stream};
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function
        // returning a font cannot do.
        EXPECT_TRUE(font->Open(streams, 1));
        EXPECT_EQ(stream.GetPosition(), 0);  // put back where it started
        return font;
    }
    TextTest::CountingAllocator mAllocator;
    std::vector<std::string> mTexts;
};

TEST_F(BmpFonts, DescriptionKeysAndValues) {
    struct Row {
        const char* lines;
        int style, pitch;
    };
    const Row rows[] = {
        {"Style: Bold Italic\n", 2, 0},
        {"sTyLe: oblique\n", 1, 0},
        {"Style : Italic\n", 0, 0},  // a space before the colon makes another key
        {"FixedPitch: yes\n", 0, 0},
        {"FIXEDPITCH: no\n", 0, 1},
        {"no colon here\nFixedPitch:\tYES, surely\n", 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.lines);
        // The heading mixes line ends on purpose: "\r\n" after the family and a lone "\r" after
        // the size. The row's own line is seen as a line only if the lone "\r" ends the one before
        // it.
        BmpFont* font = OpenText(std::string("Family: Pixel Sans\r\nSize: 12\r") + r.lines);
        FontDescription d;
        FontMetrics m;
        ASSERT_TRUE(font->GetFontDescription(d));
        ASSERT_TRUE(font->GetFontMetrics(m));
        EXPECT_TRUE(FamilyNameEqual(d.mFamily, u"Pixel Sans"));
        EXPECT_EQ(d.mSize, 12.0f);
        EXPECT_EQ(d.mStyle, r.style);
        EXPECT_EQ(d.mPitch, r.pitch);
        EXPECT_EQ(m.mPitch, r.pitch);
        EXPECT_EQ(font->GetFontType(), kFontTypeBitmap);
        font->Release();
    }
    // Without a family the font counts as not open.
    BmpFont* nameless = OpenText("Size: 9\n");
    FontDescription d;
    EXPECT_FALSE(nameless->GetFontDescription(d));
    nameless->Release();
}

TEST_F(BmpFonts, MapsPagesAndPackedPositions) {
    // A map starts with its entry count, and a comma at the end of a line carries it on to the
    // next. A glyph entry reads id, page, x, y, width, height, left bearing, top bearing and one
    // more number. The page is the position among the textures, not the page id: glyph 65 names
    // page 0, which is Texture0 with id 7.
    BmpFont* font = OpenText(
        "Family: F\n"
        "Ascent: 11.5\n"
        "GlyphMetricsMap: 4 65 0 3000 -5 8 9 1 10 9, 66 1 10 20 4 4 0 4 5,\n"
        "67 1 2047 2048 1 1 0 1 1,65 0 0 0 1 1 1 1 1\n"
        "KerningMap: 2 65 66 -1.5, 66 65 0.25\n"
        "CharMapSet: 3 65 65, 66 66,\n"
        "67 67\n"
        "Texture0: 7 256 256 a.png\n"
        "Texture1: 3 256 256 b.png\n");
    FontMetrics m;
    ASSERT_TRUE(font->GetFontMetrics(m));
    EXPECT_EQ(m.mAscent, 11.5f);
    ASSERT_EQ(font->GetTextureCount(), 2u);
    EXPECT_EQ(font->GetBmpTextureInfo(0)->mnPageId, 7u);
    EXPECT_EQ(font->GetBmpTextureInfo(1)->mnPageId, 3u);
    EXPECT_EQ(std::u16string(font->GetBmpTextureInfo(1)->GetFileName().c_str()), u"b.png");
    EXPECT_EQ(std::u16string(font->GetBmpTextureInfo(0)->mpName), u"a.png");
    EXPECT_FALSE(font->GetBmpTextureInfo(0)->mbAllocatable);
    EXPECT_EQ(font->GetBmpTextureInfo(2), nullptr);

    GlyphMetrics g;
    ASSERT_TRUE(font->GetGlyphMetrics(65, g));
    EXPECT_EQ(g.mSizeX, 8.0f);                  // the first entry for 65 is kept
    EXPECT_TRUE(font->GetGlyphMetrics(67, g));  // from the continued line
    // The zero-width glyph has metrics although the map does not list it; 68, just as absent, has
    // none.
    EXPECT_TRUE(font->GetGlyphMetrics(kGlyphIdZeroWidth, g));
    EXPECT_FALSE(font->GetGlyphMetrics(68, g));

    // x = 3000 keeps its low 12 bits: 3000 - 4096; y = 2048 becomes -2048.
    GlyphTextureInfo t;
    ASSERT_TRUE(font->GetGlyphTextureInfo(65, t));
    EXPECT_EQ(t.mpTextureInfo, font->GetBmpTextureInfo(0));
    // The stored position is the glyph's origin, not its corner: the left edge adds the left
    // bearing and the top edge subtracts the top bearing. For 65 that gives (-1096 + 1) / 256 and
    // (-5 - 10) / 256.
    EXPECT_EQ(t.mX1, float(-1096 + 1) / 256);
    EXPECT_EQ(t.mY1, float(-5 - 10) / 256);
    EXPECT_EQ(t.mX2, t.mX1 + 8.0f / 256);
    ASSERT_TRUE(font->GetGlyphTextureInfo(66, t));
    EXPECT_EQ(t.mpTextureInfo, font->GetBmpTextureInfo(1));
    ASSERT_TRUE(font->GetGlyphTextureInfo(67, t));
    // 2047 is the largest value a signed 12-bit field holds, so it stays as it is, while 2048, one
    // more, wraps to -2048.
    EXPECT_EQ(t.mX1, 2047.0f / 256);
    EXPECT_EQ(t.mY1, float(-2048 - 1) / 256);

    Kerning k;
    EXPECT_TRUE(font->GetKerning(65, 66, k, 0, true));
    EXPECT_EQ(k.mfX, -1.5f);
    EXPECT_TRUE(font->GetKerning(65, 66, k, 1, true));  // exchanged: (66, 65)
    EXPECT_EQ(k.mfX, 0.25f);
    // Filled with 9 first, to show that a failed lookup writes zeros and does not leave the
    // caller's values.
    k.mfX = k.mfY = 9;
    EXPECT_FALSE(font->GetKerning(65, 67, k, 0, true));
    EXPECT_EQ(k.mfX, 0.0f);
    EXPECT_EQ(k.mfY, 0.0f);

    const char16_t text[] = {u'A', 0x200B, u'z'};
    GlyphId ids[3] = {};
    // The result counts the characters that found a glyph, not those passed in: 'A' is mapped and
    // U+200B becomes the zero-width glyph, but 'z' has no entry, so 2 of 3.
    EXPECT_EQ(font->GetGlyphIds(text, 3, ids, false), 2u);
    EXPECT_EQ(ids[0], 65);
    EXPECT_EQ(ids[1], kGlyphIdZeroWidth);
    // With no array for the ids the call only counts.
    EXPECT_EQ(font->GetGlyphIds("ABC", 3, nullptr, false), 3u);
    // Support does not follow the character map here: 'z' has no glyph, as the count above shows,
    // and still passes, even for an unrelated script.
    EXPECT_TRUE(font->IsCharSupported(u'z', kScriptThai));  // below 128
    EXPECT_FALSE(font->IsCharSupported(0xE9, kScriptLatin));
    EXPECT_TRUE(font->IsScriptSupported(kScriptCommon));

    // No page image was read: nothing to hand out, except the empty glyph.
    const Font::GlyphBitmap* b = nullptr;
    EXPECT_FALSE(font->RenderGlyphBitmap(&b, 65));
    ASSERT_TRUE(font->RenderGlyphBitmap(&b, kGlyphIdZeroWidth));
    EXPECT_EQ(b->mpData, nullptr);
    font->DoneGlyphBitmap(b);
    EXPECT_EQ(font->GetBitmapFormat(), 0u);  // the first page's format before its image
    // Close empties the font but leaves the object alive to answer with zero or false; the Release
    // below is still needed to give its memory back.
    font->Close();
    EXPECT_EQ(font->GetTextureCount(), 0u);
    EXPECT_FALSE(font->GetGlyphMetrics(65, g));
    font->Release();
}

// Pages from PNG bytes; a glyph's rectangle must lie inside its decoded page.
TEST_F(BmpFonts, PageImagesDecodeAndBoundTheGlyphs) {
    const std::string dir = TextTest::TempFolder("bmp-pages");
    std::vector<uint8_t> rgba(16 * 16 * 4);
    // Because 7 is odd, i * 7 cut to a byte takes each of the 256 values once before repeating, so
    // a read displaced by a pixel or a row finds other bytes.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 7);
    ASSERT_TRUE(FontFiles::WritePngRgba(dir + "/p.png", 16, 16, rgba));
    ASSERT_TRUE(FontFiles::WritePngRgba(dir + "/small.png", 8, 8, std::vector<uint8_t>(8 * 8 * 4, 1)));
    auto page = TextTest::ReadBytes(dir + "/p.png");
    auto small = TextTest::ReadBytes(dir + "/small.png");
    std::string junk = "not a picture";
    // Against a 16 by 16 page, glyph 65 starts at x = 2 + 1 and ends at 6, inside. Glyph 66 starts
    // at 14 + 1 = 15 and is 3 wide, so it would end at 18. Glyph 67 names page 1, and there is
    // only Texture0.
    std::string text =
        "Family: F\n"
        "GlyphMetricsMap: 3 65 0 2 5 3 4 1 2 4, 66 0 14 5 3 4 1 2 4, 67 1 0 0 1 1 0 0 1\n"
        "Texture0: 1 16 16 p.png\n";
    struct Case {
        std::vector<uint8_t>* image;
        bool opens;
    } cases[] = {{&page, true}, {&small, false}};
    // Both cases use the same description, which promises a 16 by 16 page; the 8 by 8 image does
    // not match it and Open must refuse.
    for (const Case& c : cases) {
        auto* font = new (mAllocator.Alloc(sizeof(BmpFont), nullptr, 0)) BmpFont(&mAllocator);
        font->AddRef();
        Qel::IO::MemoryStream description(text.data(), text.size(), true, false);
        Qel::IO::MemoryStream image(c.image->data(), c.image->size(), true, false);
        description.AddRef();
        image.AddRef();
        // The description comes first, then the page images in the order of the texture lines.
        Qel::IO::IStream* streams[] = {&description, &image};
        EXPECT_EQ(font->Open(streams, 2), c.opens);
        if (c.opens) {
            EXPECT_EQ(font->GetBitmapFormat(), 32u);
            const Font::GlyphBitmap* b = nullptr;
            ASSERT_TRUE(font->RenderGlyphBitmap(&b, 65));
            EXPECT_EQ(b->mSizeX, 3u);
            EXPECT_EQ(b->mSizeY, 4u);
            // The stride is the page's, 16 pixels of 4 bytes, not the 12 bytes of a glyph row; a
            // reader must step by it from row to row.
            EXPECT_EQ(b->mnStride, 64u);
            EXPECT_EQ(b->mBitmapFormat, 32u);
            // Top-left at (2 + 1, 5 - 2): the page's bytes red, green, blue, alpha as the PNG holds them.
            EXPECT_EQ(std::memcmp(b->mpData, &rgba[(3 * 16 + 3) * 4], 12), 0);
            // The glyph's last row: three strides down is page row 3 + 3 = 6, and 12 bytes are its
            // three pixels.
            EXPECT_EQ(std::memcmp(b->mpData + 3 * 64, &rgba[(6 * 16 + 3) * 4], 12), 0);
            font->DoneGlyphBitmap(b);
            EXPECT_FALSE(font->RenderGlyphBitmap(&b, 66));  // reaches past the right edge
            EXPECT_FALSE(font->RenderGlyphBitmap(&b, 67));  // no second page
            Qel::IO::MemoryStream bad(junk.data(), junk.size(), true, false);
            bad.AddRef();
            EXPECT_FALSE(font->ReadBmpTexture(&bad, 0));
            // Index 1 lies past the one page the description declares.
            EXPECT_FALSE(font->ReadBmpTexture(&image, 1));
        } else {
            FontDescription d;
            EXPECT_FALSE(font->GetFontDescription(d));  // a page that fails closes the font
        }
        // Needed after a failed Open as well, since the object itself still occupies allocator
        // memory.
        font->Release();
    }
}

// DejaVu Sans at 16 px written as a bitmap font beside an outline face and a three-face collection.
class BmpFontFromFace : public BmpFonts {
protected:
    // The base goes first, because the server is built from its allocator. The folder then holds
    // one bitmap font with its page images, one plain face and one collection of three faces.
    void SetUp() override {
        BmpFonts::SetUp();
        std::u16string chars;
        for (char16_t c = 32; c < 127; ++c) chars.push_back(c);
        chars += u"\u00e9\u20ac";
        ASSERT_TRUE(
            FontFiles::MakeBmpFontFromFace(TextTest::DejaVu("DejaVuSans.ttf"), 16, chars, 64, "Bitmap Sans", mData));
        ASSERT_GE(mData.pages.size(), 2u);  // 64-pixel pages: the glyphs need more than one
        // A folder per test: tests run in parallel processes.
        const std::string name = std::string("bmp-") + testing::UnitTest::GetInstance()->current_test_info()->name();
        mDir = TextTest::TempFolder(name.c_str());
        ASSERT_TRUE(FontFiles::WriteBmpFont(mDir + "/fonts", "c.bmpFont", mData));
        ASSERT_TRUE(
            TextTest::WriteBytes(mDir + "/fonts/a.ttf", TextTest::ReadBytes(TextTest::DejaVu("DejaVuSans.ttf"))));
        ASSERT_TRUE(
            TextTest::WriteBytes(mDir + "/fonts/b.ttc",
                                 TextTest::MakeCollection({TextTest::ReadBytes(TextTest::DejaVu("DejaVuSansMono.ttf")),
                                                           TextTest::ReadBytes(TextTest::DejaVu("DejaVuSans-Bold.ttf")),
                                                           TextTest::ReadBytes(TextTest::DejaVu("DejaVuSerif.ttf"))})));
        mServer = new (mAllocator.Alloc(sizeof(FontServer), nullptr, 0)) FontServer(&mAllocator);
        mServer->Init();
    }
    // Undoes SetUp in reverse: the server was placed in allocator memory, so its destructor is
    // called by hand and the memory freed after it. Both must come before the base's TearDown,
    // which shuts the library down and expects no bytes left.
    void TearDown() override {
        mServer->~FontServer();
        mAllocator.Free(mServer, 0);
        std::error_code ec;
        std::filesystem::remove_all(mDir, ec);
        BmpFonts::TearDown();
    }
    // The font comes back with a reference that the calling test must release.
    Font* Get(const char16_t* family, float size) {
        TextStyle style;
        CopyFamilyName(style.mFamilyNames[0], family);
        style.mSize = size;
        style.mSmooth = 1;
        return mServer->GetFont(&style, nullptr, 0, 0xFFFF, -1, false);
    }
    FontFiles::BmpFontData mData;
    std::string mDir;
    FontServer* mServer = nullptr;
};

TEST_F(BmpFontFromFace, ReadsBackWhatItWasWrittenFrom) {
    // One bitmap font, one plain face and three faces of the collection make 5; the page images in
    // the same folder do not count.
    EXPECT_EQ(mServer->AddDirectory(U16(mDir + "/fonts").c_str()), 5u);
    Font* bitmap = Get(u"Bitmap Sans", 12);
    Font* outline = Get(u"DejaVu Sans", 12);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(outline, nullptr);
    ASSERT_EQ(bitmap->GetFontType(), kFontTypeBitmap);
    ASSERT_EQ(outline->GetFontType(), kFontTypeOutline);
    EXPECT_EQ(bitmap->GetSize(), 12.0f);

    FontMetrics bm, om;
    ASSERT_TRUE(bitmap->GetFontMetrics(bm));
    ASSERT_TRUE(outline->GetFontMetrics(om));
    // These comparisons allow no tolerance: each number has to survive being written to the
    // description and parsed again unchanged.
    EXPECT_EQ(bm.mAscent, om.mAscent);
    EXPECT_EQ(bm.mDescent, om.mDescent);
    EXPECT_EQ(bm.mLeading, om.mLeading);
    EXPECT_EQ(bm.mBaseline, om.mBaseline);
    EXPECT_EQ(bm.mLineHeight, om.mLineHeight);
    EXPECT_EQ(bm.mXHeight, om.mXHeight);
    EXPECT_EQ(bm.mHAdvanceXMax, om.mHAdvanceXMax);
    EXPECT_EQ(bm.mUnderlinePosition, om.mUnderlinePosition);
    EXPECT_EQ(bm.mLinethroughThickness, om.mLinethroughThickness);

    std::u16string text;
    for (char16_t c = 32; c < 127; ++c) text.push_back(c);
    text += u"\u00e9\u20ac";
    std::vector<GlyphId> bids(text.size()), oids(text.size());
    ASSERT_EQ(bitmap->GetGlyphIds(text.data(), uint32_t(text.size()), bids.data(), false), text.size());
    ASSERT_EQ(outline->GetGlyphIds(text.data(), uint32_t(text.size()), oids.data(), false), text.size());
    // The bitmap font keeps the face's own glyph ids. The loop below relies on this when it hands
    // the same id to both fonts and to FreeType.
    EXPECT_EQ(bids, oids);

    // Every glyph: the outline font's metrics, and its page pixels are white with FreeType's coverage as alpha.
    FT_Library library;
    FT_Face face;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, TextTest::DejaVu("DejaVuSans.ttf").c_str(), 0, &face), 0);
    // FreeType takes the size in 64ths of a point: 12 points at 96 dpi are 12 * 96 / 72 = 16
    // pixels, the size the pages were drawn at.
    ASSERT_EQ(FT_Set_Char_Size(face, 0, 12 * 64, 96, 96), 0);
    for (GlyphId id : bids) {
        SCOPED_TRACE(id);
        GlyphMetrics b, o;
        ASSERT_TRUE(bitmap->GetGlyphMetrics(id, b));
        ASSERT_TRUE(outline->GetGlyphMetrics(id, o));
        EXPECT_EQ(std::memcmp(&b, &o, sizeof b), 0);
        ASSERT_EQ(FT_Load_Glyph(face, id, FT_LOAD_DEFAULT), 0);
        ASSERT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), 0);
        // This refers to the face's single glyph slot, which the next FT_Load_Glyph overwrites, so
        // it holds for this pass only.
        const FT_Bitmap& ref = face->glyph->bitmap;
        const Font::GlyphBitmap* g = nullptr;
        ASSERT_TRUE(bitmap->RenderGlyphBitmap(&g, id));
        ASSERT_EQ(g->mSizeX, ref.width);
        ASSERT_EQ(g->mSizeY, ref.rows);
        for (unsigned r = 0; r < ref.rows; ++r)
            for (unsigned c = 0; c < ref.width; ++c) {
                // The two sides are laid out differently: the page has 4 bytes a pixel and its own
                // stride, the reference one coverage byte a pixel and FreeType's pitch.
                const uint8_t* p = g->mpData + size_t(r) * g->mnStride + c * 4;
                ASSERT_EQ(p[3], ref.buffer[size_t(r) * size_t(ref.pitch) + c]) << r << "," << c;
                // The three bytes joined by AND give 255 only when each of them is 255, so colour
                // is white even where the coverage is 0.
                ASSERT_EQ(p[0] & p[1] & p[2], 255);
            }
        bitmap->DoneGlyphBitmap(g);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // Counts the pairs that do kern. Without it, the loop would pass just as well if both fonts
    // answered zero for all 97 * 97 pairs.
    size_t pairs = 0;
    for (GlyphId a : bids)
        for (GlyphId b : bids) {
            Kerning kb, ko;
            const bool has = bitmap->GetKerning(a, b, kb, 0, true);
            outline->GetKerning(a, b, ko, 0, true);
            ASSERT_EQ(kb.mfX, ko.mfX) << a << " " << b;
            pairs += has;
        }
    EXPECT_GT(pairs, 50u);  // the face kerns (A V, T o, ...)
    bitmap->Release();
    outline->Release();
}

TEST_F(BmpFontFromFace, GlyphPlacesInTheCacheFollowTheDescription) {
    // The cache lives on this test's stack, but the server lasts until TearDown. The server is
    // therefore shut down at the end of the body, while the cache it points to still exists.
    GlyphCache_Memory cache(kBFARGB, &mAllocator);
    cache.Init(4, 0);
    mServer->SetDefaultGlyphCache(&cache);
    mServer->SetOption(BmpFont::kOptionPagesThroughGlyphCache, 1);
    // The pattern leaves out the plain face and the collection, so 1 font is added where the whole
    // folder gives 5.
    ASSERT_EQ(mServer->AddDirectory(U16(mDir + "/fonts").c_str(), u"*.bmpFont"), 1u);
    Font* font = Get(u"Bitmap Sans", 12);
    ASSERT_NE(font, nullptr);
    // The cast checks nothing; it holds because the pattern let only the bitmap font in.
    auto* bitmap = static_cast<BmpFont*>(font);
    ASSERT_EQ(bitmap->GetTextureCount(), mData.pages.size());
    for (const FontFiles::GlyphPlace& g : mData.glyphs) {
        SCOPED_TRACE(g.id);
        GlyphTextureInfo info;
        ASSERT_TRUE(cache.GetGlyphTextureInfo(font, GlyphId(g.id), info));
        const BmpTextureInfo* page = bitmap->GetBmpTextureInfo(uint32_t(g.page));
        EXPECT_EQ(info.mpTextureInfo, page);
        // Pages are square, so one factor serves both axes. For 64 pixels it is 1/64, which a
        // float holds exactly, and the results can be compared for equality.
        const float s = 1.0f / float(mData.pages[size_t(g.page)].size);
        EXPECT_EQ(info.mX1, (float(g.x) + g.bearingX) * s);
        EXPECT_EQ(info.mY1, (float(g.y) - g.bearingY) * s);
        EXPECT_EQ(info.mX2, (float(g.x) + g.bearingX + g.sizeX) * s);
        EXPECT_EQ(info.mY2, (float(g.y) - g.bearingY + g.sizeY) * s);
    }
    // Pages through the cache: each page is in the cache, its texture holding the page image.
    EXPECT_EQ(cache.GetTextureInfoCount(), mData.pages.size());
    for (uint32_t i = 0; i < bitmap->GetTextureCount(); ++i) {
        const BmpTextureInfo* page = bitmap->GetBmpTextureInfo(i);
        ASSERT_NE(page->mpTexture, nullptr);
        EXPECT_EQ(std::memcmp(page->mpPixels, mData.pages[i].rgba.data(), mData.pages[i].rgba.size()), 0);
        // A font opened from a folder reports its pages by full path, unlike one opened from bare
        // text, which keeps the name as written.
        EXPECT_EQ(std::u16string(page->GetFileName().c_str()), U16(mDir + "/fonts/" + mData.pages[i].fileName));
    }
    font->Release();
    // The order matters: the server closes its fonts while the cache can still drop their glyphs,
    // the count is read, and only then does the cache shut down.
    mServer->Shutdown();
    EXPECT_EQ(cache.GetGlyphCount(), 0u);  // the font forgot its places when it closed
    cache.Shutdown();
}

}  // namespace
