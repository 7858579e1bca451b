// Outline fonts against FreeType called directly on the same file: metrics, glyph ids, kerning and bitmaps.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include "io/streams/MemoryStream.h"
#include "tests/text/TextTestSupport.h"
#include "text/OutlineFont.h"
#include "text/Text.h"
#include "text/unicode/UnicodeChar.h"

using namespace Qel::Text;

namespace {

// Opens DejaVu faces through OutlineFont and holds the answers against numbers worked out by hand
// or against a second FreeType face on the same bytes. SetUp installs the counting allocator
// before Init, so what the library allocates is counted, and TearDown shuts down before it wants a
// balance of 0; a font that a test forgets to release therefore fails that test. Open hands out a
// font with one reference, sized and smoothed, and keeps the file's bytes in mBytes for as long as
// the fixture lives.
class OutlineFonts : public ::testing::Test {
protected:
    void SetUp() override {
        SetAllocator(&mAllocator);
        Init();
        ASSERT_NE(gFTLibrary, nullptr);
    }
    void TearDown() override {
        Shutdown();
        EXPECT_EQ(mAllocator.Bytes(), 0);
        // mAllocator dies with the fixture, so the library must not go on holding it.
        SetAllocator(nullptr);
    }
    // A font on a memory copy of the file, sized and smoothed as the font server would.
    OutlineFont* Open(const std::vector<uint8_t>& bytes, float size, int smooth = 1) {
        mBytes.push_back(bytes);
        // The font sits in memory from mAllocator, so the last Release has to destroy it and give
        // the memory back there; the teardown balance shows that it does.
        auto* font = new (mAllocator.Alloc(sizeof(OutlineFont), nullptr, 0)) OutlineFont(&mAllocator);
        font->AddRef();
        if (!font->Open(mBytes.back().data(), uint32_t(mBytes.back().size()), 0)) {
            font->Release();
            return nullptr;
        }
        font->SetTransform(size);
        font->SetSmoothing(smooth);
        return font;
    }
    TextTest::CountingAllocator mAllocator;
    // Growing the outer vector moves the inner ones without moving their bytes, so fonts opened
    // earlier keep valid pointers.
    std::vector<std::vector<uint8_t>> mBytes;
};

// The hhea values are patched in, so the expected numbers do not depend on the installed DejaVu
// file. One unit is 16 / 2048 = 1 / 128 pixel.
TEST_F(OutlineFonts, MetricsAtTwelvePoints) {
    // 2048 units per em, ascender 1854, descender -434, line gap 67 (height 2355); 12 pt at 96 dpi is 16 px.
    auto bytes = TextTest::WithHhea(TextTest::ReadBytes(TextTest::DejaVu("DejaVuSans.ttf")), 1854, -434, 67);
    OutlineFont* font = Open(bytes, 12);
    ASSERT_NE(font, nullptr);
    FontMetrics m;
    ASSERT_TRUE(font->GetFontMetrics(m));
    EXPECT_EQ(m.mSize, 12.0f);
    EXPECT_EQ(m.mAscent, 14.484375f);
    EXPECT_EQ(m.mDescent, -3.390625f);
    // 67 / 128 is 33.5 sixty-fourths of a pixel, rounded up to 34 / 64. The ascent, 927 / 64, and
    // the descent, -217 / 64, need no rounding.
    EXPECT_EQ(m.mLeading, 0.53125f);
    // Ascent plus leading, 14.484375 + 0.53125.
    EXPECT_EQ(m.mBaseline, 15.015625f);
    EXPECT_EQ(m.mLineHeight, 19.40625f);  // 18.40625 and one more, the baseline not being whole
    // Derived as half the ascent, 14.484375 / 2.
    EXPECT_EQ(m.mXHeight, 7.2421875f);
    EXPECT_EQ(m.mCapsHeight, m.mAscent);
    EXPECT_GE(m.mUnderlineThickness, 1.0f);
    EXPECT_EQ(font->GetSize(), 12.0f);
    font->Release();
}

TEST_F(OutlineFonts, DescriptionFromTheFace) {
    struct Row {
        const char* file;
        const char16_t* family;
        int style;
        float weight;
        int pitch;
    };
    // Bold shows up in the weight and not in the style: the bold oblique face has style 2 for its
    // italic flag and weight 700.
    const Row rows[] = {
        {"DejaVuSans.ttf", u"DejaVu Sans", 0, 400, 0},
        {"DejaVuSans-BoldOblique.ttf", u"DejaVu Sans", 2, 700, 0},  // the face has the italic flag
        {"DejaVuSansMono.ttf", u"DejaVu Sans Mono", 0, 400, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        OutlineFont* font = Open(TextTest::ReadBytes(TextTest::DejaVu(r.file)), 10);
        ASSERT_NE(font, nullptr);
        FontDescription d;
        ASSERT_TRUE(font->GetFontDescription(d));
        EXPECT_TRUE(FamilyNameEqual(d.mFamily, r.family));
        EXPECT_EQ(d.mStyle, r.style);
        EXPECT_EQ(d.mWeight, r.weight);
        EXPECT_EQ(d.mPitch, r.pitch);
        EXPECT_EQ(font->GetFontType(), kFontTypeOutline);
        font->Release();
    }
}

TEST_F(OutlineFonts, FaceWithoutFamilyNameIsUnknownFamily) {
    auto bytes = TextTest::ReadBytes(TextTest::DejaVu("DejaVuSans.ttf"));
    const size_t name = TextTest::TableOffset(bytes, "name");
    // The count of records is the second 16-bit field of the name table; zero leaves the face
    // usable but nameless.
    TextTest::PutBig16(bytes.data() + name + 2, 0);  // no name records
    OutlineFont* font = Open(bytes, 10);
    ASSERT_NE(font, nullptr);
    FontDescription d;
    ASSERT_TRUE(font->GetFontDescription(d));
    EXPECT_TRUE(FamilyNameEqual(d.mFamily, u"UnknownFamily"));
    font->Release();
}

TEST_F(OutlineFonts, NotAFontDoesNotOpen) {
    std::vector<uint8_t> junk(1000, 0x41);
    EXPECT_EQ(Open(junk, 10), nullptr);
    Qel::IO::FixedMemoryStream closed(junk.data(), 10);
    // On the stack and never given a reference, so its destructor cleans up instead of Release.
    OutlineFont font(&mAllocator);
    EXPECT_FALSE(font.Open(&closed, 0));
    FontDescription d;
    EXPECT_FALSE(font.GetFontDescription(d));
    EXPECT_EQ(font.GetFontType(), kFontTypeUnknown);
}

TEST_F(OutlineFonts, GlyphIdsFollowTheContract) {
    OutlineFont* font = Open(TextTest::ReadBytes(TextTest::DejaVu("DejaVuSansMono.ttf")), 12);
    ASSERT_NE(font, nullptr);
    FT_Face face = font->GetFaceData()->mpFace;
    // A zero-width character the face has no glyph for, and a private-use character it lacks.
    char16_t zeroWidth = 0;
    // Picks the character at run time, since which of these a face lacks depends on the file; the
    // last one missing wins.
    for (char16_t c : {0x200B, 0x200C, 0x200D, 0x200E, 0x200F, 0x202A, 0x2060, 0x2061, 0x2062, 0x2063, 0xFEFF})
        if (!FT_Get_Char_Index(face, c)) zeroWidth = c;
    ASSERT_NE(zeroWidth, 0);
    const char16_t text[] = {u'a', zeroWidth, u'b', 0xE000};
    GlyphId ids[8] = {};
    EXPECT_EQ(font->GetGlyphIds(text, 3, ids, false), 3u);
    EXPECT_EQ(ids[0], FT_Get_Char_Index(face, 'a'));
    // A zero-width character without a glyph still yields an id, the zero-width one, so it stays
    // in the count.
    EXPECT_EQ(ids[1], kGlyphIdZeroWidth);
    EXPECT_EQ(ids[2], FT_Get_Char_Index(face, 'b'));
    EXPECT_EQ(font->GetGlyphIds(text, 4, ids, false), 3u);  // the missing character gives nothing
    // With a null output the call just counts. The last argument makes a missing character take a
    // slot, so the count is 4 and not 3.
    EXPECT_EQ(font->GetGlyphIds(text, 4, nullptr, false, 2, true), 4u);
    EXPECT_EQ(font->GetGlyphIds(text, 4, ids, true), 4u);
    // The replacement is the glyph of the underscore, 0x5F.
    EXPECT_EQ(ids[3], FT_Get_Char_Index(face, 0x5F));
    EXPECT_EQ(ids[3], font->GetReplacementGlyph());
    font->GetGlyphIds(text, 4, ids, false, 2, true);
    // The same slot holds the invalid id when missing characters are kept but replacement is off.
    EXPECT_EQ(ids[3], kGlyphIdInvalid);
    // Stride in bytes: every other slot.
    GlyphId spaced[8] = {};
    // A stride of 4 bytes is two 16-bit ids, so results land in slots 0 and 2 and slot 1 keeps its
    // 0.
    EXPECT_EQ(font->GetGlyphIds("ab", 2, spaced, false, 4), 2u);
    EXPECT_EQ(spaced[0], ids[0]);
    EXPECT_EQ(spaced[1], 0);
    EXPECT_EQ(spaced[2], ids[2]);
    font->Release();
}

TEST_F(OutlineFonts, CharacterSupportAndScripts) {
    OutlineFont* font = Open(TextTest::ReadBytes(TextTest::DejaVu("DejaVuSans.ttf")), 12);
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->IsCharSupported(0x0E01, kScriptThai));
    // The script passed in does not fail a character the face has: a Latin letter passes under
    // Thai.
    EXPECT_TRUE(font->IsCharSupported(u'A', kScriptThai));
    EXPECT_TRUE(font->IsCharSupported(0x0414, kScriptCyrillic));
    EXPECT_FALSE(font->IsCharSupported(0x4E00, kScriptHan));
    EXPECT_TRUE(font->IsCharSupported(0xFFFF, -1));
    EXPECT_TRUE(font->IsScriptSupported(kScriptLatin));
    EXPECT_TRUE(font->IsScriptSupported(kScriptGreek));
    EXPECT_FALSE(font->IsScriptSupported(kScriptHan));
    font->Release();
}

// Our font and FreeType alone, asked the same, give the same.
TEST_F(OutlineFonts, GlyphsKerningAndBitmapsEqualFreeTypeAlone) {
    const auto bytes = TextTest::ReadBytes(TextTest::DejaVu("DejaVuSans.ttf"));
    // A library and face of its own keep the reference free of anything OutlineFont does to its
    // face, such as setting a size. The bytes must outlive this face, which reads them in place.
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face), 0);
    for (float size : {9.0f, 12.0f, 24.0f})
        for (int smooth : {0, 1}) {
            SCOPED_TRACE(testing::Message() << size << " pt, smooth " << smooth);
            OutlineFont* font = Open(bytes, size, smooth);
            ASSERT_NE(font, nullptr);
            // FreeType takes sizes in 64ths of a point, so 12 pt is 768; at 96 dpi that makes 16
            // pixels per em.
            ASSERT_EQ(FT_Set_Char_Size(face, 0, FT_F26Dot6(size * 64), 96, 96), 0);
            const char16_t text[] = u"AVTo,.fi\u00e9W";
            GlyphId ids[16];
            const uint32_t n = font->GetGlyphIds(text, 10, ids, true);
            ASSERT_EQ(n, 10u);
            for (uint32_t i = 0; i < n; ++i) {
                ASSERT_EQ(FT_Load_Glyph(face, ids[i], FT_LOAD_DEFAULT), 0);
                // Smoothing 0 must match FreeType's own one bit per pixel rendering, not a gray
                // bitmap cut at some threshold.
                ASSERT_EQ(FT_Render_Glyph(face->glyph, smooth ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO), 0);
                const FT_Bitmap& ref = face->glyph->bitmap;
                const Font::GlyphBitmap* b = nullptr;
                ASSERT_TRUE(font->RenderGlyphBitmap(&b, ids[i]));
                EXPECT_EQ(b->mSizeX, ref.width);
                EXPECT_EQ(b->mSizeY, ref.rows);
                EXPECT_EQ(b->mnStride, uint32_t(ref.pitch));
                EXPECT_EQ(b->mBitmapFormat, smooth ? 8u : 1u);
                EXPECT_EQ(b->mGlyphMetrics.mHBearingX, float(face->glyph->bitmap_left));
                EXPECT_EQ(b->mGlyphMetrics.mHBearingY, float(face->glyph->bitmap_top));
                // Advances are 26.6 fixed point, hence the division by 64.
                EXPECT_EQ(b->mGlyphMetrics.mHAdvanceX, face->glyph->advance.x / 64.0f);
                ASSERT_EQ(b->mpData == nullptr, ref.buffer == nullptr);
                if (ref.buffer) {
                    EXPECT_EQ(std::memcmp(b->mpData, ref.buffer, size_t(ref.pitch) * ref.rows), 0);
                }
                font->DoneGlyphBitmap(b);
                GlyphMetrics m;
                ASSERT_TRUE(font->GetGlyphMetrics(ids[i], m));  // from the cache now
                EXPECT_EQ(m.mSizeX, float(ref.width));
                if (i + 1 < n) {
                    FT_Vector v;
                    FT_Get_Kerning(face, ids[i], ids[i + 1], FT_KERNING_DEFAULT, &v);
                    Kerning k;
                    // The fourth argument gives the order of the pair: passing 1 with the ids
                    // swapped must give the same kerning as 0 with the ids in order.
                    font->GetKerning(ids[i], ids[i + 1], k, 0, true);
                    EXPECT_EQ(k.mfX, v.x / 64.0f);
                    Kerning swapped;
                    font->GetKerning(ids[i + 1], ids[i], swapped, 1, true);
                    EXPECT_EQ(swapped.mfX, k.mfX);
                }
            }
            font->Release();
        }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

// One font sized again measures and renders at its new size, not at the size its glyphs were first measured at.
TEST_F(OutlineFonts, AFontSizedAgainMeasuresAtItsNewSize) {
    const auto bytes = TextTest::ReadBytes(TextTest::DejaVu("DejaVuSans.ttf"));
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face), 0);
    OutlineFont* font = Open(bytes, 9.0f);
    ASSERT_NE(font, nullptr);
    const char16_t text[] = u"AWg";
    GlyphId ids[3];
    ASSERT_EQ(font->GetGlyphIds(text, 3, ids, true), 3u);
    // Coming back to 24 after 12 also catches metrics kept from the size in between.
    for (float size : {9.0f, 24.0f, 12.0f, 24.0f}) {
        SCOPED_TRACE(testing::Message() << size << " pt");
        ASSERT_TRUE(font->SetTransform(size));
        ASSERT_EQ(FT_Set_Char_Size(face, 0, FT_F26Dot6(size * 64), 96, 96), 0);
        for (GlyphId id : ids) {
            ASSERT_EQ(FT_Load_Glyph(face, id, FT_LOAD_DEFAULT), 0);
            ASSERT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), 0);
            GlyphMetrics m;
            // Metrics are asked for before the render, so they have to be measured at this size
            // and cannot come from a bitmap just made.
            ASSERT_TRUE(font->GetGlyphMetrics(id, m));
            EXPECT_EQ(m.mSizeX, float(face->glyph->bitmap.width));
            EXPECT_EQ(m.mSizeY, float(face->glyph->bitmap.rows));
            EXPECT_EQ(m.mHAdvanceX, face->glyph->advance.x / 64.0f);
            const Font::GlyphBitmap* b = nullptr;
            ASSERT_TRUE(font->RenderGlyphBitmap(&b, id));
            EXPECT_EQ(b->mSizeX, face->glyph->bitmap.width);
            EXPECT_EQ(b->mGlyphMetrics.mHAdvanceX, m.mHAdvanceX);
            font->DoneGlyphBitmap(b);
        }
        GlyphMetrics zero;
        // The zero-width id has metrics although no glyph of the face stands behind it.
        ASSERT_TRUE(font->GetGlyphMetrics(kGlyphIdZeroWidth, zero));
        EXPECT_EQ(zero.mHAdvanceX, 0.0f);
    }
    font->Release();
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST_F(OutlineFonts, FixedPitchHasNoKerningAndZeroWidthRendersEmpty) {
    OutlineFont* mono = Open(TextTest::ReadBytes(TextTest::DejaVu("DejaVuSansMono.ttf")), 12);
    ASSERT_NE(mono, nullptr);
    GlyphId ids[2];
    mono->GetGlyphIds(u"AV", 2, ids, true);
    // Starts at 5 so that the zeros below show that a refused pair is cleared.
    Kerning k{5, 5};
    EXPECT_FALSE(mono->GetKerning(ids[0], ids[1], k, 0, true));
    EXPECT_EQ(k.mfX, 0.0f);
    EXPECT_EQ(k.mfY, 0.0f);
    const Font::GlyphBitmap* b = nullptr;
    ASSERT_TRUE(mono->RenderGlyphBitmap(&b, kGlyphIdZeroWidth));
    EXPECT_EQ(b->mSizeX, 0u);
    EXPECT_EQ(b->mpData, nullptr);
    mono->DoneGlyphBitmap(b);
    // A glyph the face does not have renders empty, and the call still succeeds.
    ASSERT_TRUE(mono->RenderGlyphBitmap(&b, 0xFFF0));
    EXPECT_EQ(b->mSizeX, 0u);
    mono->DoneGlyphBitmap(b);
    GlyphMetrics m;
    // Unlike rendering, asking for metrics reports the missing glyph.
    EXPECT_FALSE(mono->GetGlyphMetrics(0xFFF0, m));
    mono->Release();
}

TEST_F(OutlineFonts, HintingOptionsChangeTheLoad) {
    const auto bytes = TextTest::ReadBytes(TextTest::DejaVu("DejaVuSans.ttf"));
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face), 0);
    FT_Set_Char_Size(face, 0, 11 * 64, 96, 96);
    // An autohint of -1 leaves that option alone. The second row shows that automatic hinting
    // still applies when plain hinting is off.
    struct Row {
        int hinting, autohint;
        FT_Int32 flags;
    } rows[] = {{0, -1, FT_LOAD_NO_HINTING}, {0, 1, FT_LOAD_FORCE_AUTOHINT}, {1, -1, FT_LOAD_DEFAULT}};
    for (const Row& r : rows) {
        mBytes.push_back(bytes);
        OutlineFont font(&mAllocator);
        // Options are set before Open, and the bytes went into mBytes first so that they outlive
        // this local font.
        font.SetOption(OutlineFont::kOptionEnableHinting, r.hinting);
        if (r.autohint >= 0) font.SetOption(OutlineFont::kOptionUseAutoHinting, r.autohint);
        ASSERT_TRUE(font.Open(mBytes.back().data(), uint32_t(mBytes.back().size()), 0));
        font.SetTransform(11);
        font.SetSmoothing(1);
        GlyphId g;
        font.GetGlyphIds(u"g", 1, &g, true);
        ASSERT_EQ(FT_Load_Glyph(face, g, r.flags), 0);
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
        const Font::GlyphBitmap* b = nullptr;
        ASSERT_TRUE(font.RenderGlyphBitmap(&b, g));
        EXPECT_EQ(b->mSizeX, face->glyph->bitmap.width);
        EXPECT_EQ(b->mSizeY, face->glyph->bitmap.rows);
        EXPECT_EQ(std::memcmp(b->mpData, face->glyph->bitmap.buffer,
                              size_t(face->glyph->bitmap.pitch) * face->glyph->bitmap.rows),
                  0);
        font.DoneGlyphBitmap(b);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

}  // namespace
