// Polygon fonts from files the content writer makes (and hand-made damaged ones), and the debug font.
#include <gtest/gtest.h>

#include <string>

#include "content/fontfiles/FontFileWriters.h"
#include "io/streams/MemoryStream.h"
#include "tests/text/TextTestSupport.h"
#include "text/FontServer.h"
#include "text/PolygonFont.h"
#include "text/Text.h"
#include "text/unicode/UnicodeChar.h"

using namespace Qel::Text;
namespace FontFiles = Quorvane::Content::FontFiles;

namespace {

// Builds polygon font files in memory, opens them with PolygonFont and compares what comes back
// with the data that went in. Data describes one small font, the content writer turns it into
// bytes in one of several record forms, and Make gives an empty font with one reference for Open
// to fill. Damaged files are put together as strings. As the fixture counts allocations from Init
// to Shutdown, a refused file must also leave no memory behind once its font is released.
class PolygonFonts : public ::testing::Test {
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
    PolygonFont* Make(int metricsOnly = 0) {
        auto* font = new (mAllocator.Alloc(sizeof(PolygonFont), nullptr, 0)) PolygonFont(&mAllocator);
        font->AddRef();
        // Set before the caller's Open, since it decides what the reader keeps.
        font->SetOption(PolygonFont::kOptionMetricsOnly, metricsOnly);
        return font;
    }
    // Two glyphs: a square (4 vertices, 6 indexes, with data bytes 0x0A and 0x0D in it) and an empty one.
    static FontFiles::PolygonFontData Data() {
        FontFiles::PolygonFontData d;
        d.info.family = "Poly Sans";
        d.info.size = 20;
        d.info.ascent = 15;
        d.info.linethroughPosition = 6;
        d.glyphs = {{65, 10, 12, 1, 12, 11}, {32, 0, 0, 0, 0, 5}};
        // Underscore shares glyph 32 with the space; the font takes its replacement glyph from
        // that character.
        d.charMap = {{'A', 65}, {' ', 32}, {'_', 32}};
        FontFiles::PolygonShape square;
        square.id = 65;
        square.extra0 = 7;
        square.vertices = {{0, 0, 0, 0, 0, 1}, {10, 0, 0, 1, 0, 1}, {10, 12, 0, 1, 1, 1}, {0, 12, 0, 0, 1, 1}};
        // 0x0A0D puts both line-end bytes into the record's data, where they must not end the
        // record. It is far above the four vertices, and the reader hands it back as it is.
        square.indexes = {0, 1, 2, 0, 2, 0x0A0D};
        FontFiles::PolygonShape empty;
        empty.id = 32;
        d.shapes = {square, empty};
        return d;
    }
    TextTest::CountingAllocator mAllocator;
};

TEST_F(PolygonFonts, RecordsOfEveryKindReadBack) {
    const FontFiles::PolygonFontData data = Data();
    struct Case {
        const char* name;
        FontFiles::RecordKind kind;
        FontFiles::LengthPadding padding;
    } cases[] = {
        {"text where possible", FontFiles::RecordKind::kTextWherePossible, FontFiles::LengthPadding::kZeros},
        {"all binary, zero-padded lengths", FontFiles::RecordKind::kAllBinary, FontFiles::LengthPadding::kZeros},
        {"all binary, space-padded lengths", FontFiles::RecordKind::kAllBinary, FontFiles::LengthPadding::kSpaces},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = FontFiles::PolygonFontBytes(data, c.kind, c.padding);
        if (c.kind == FontFiles::RecordKind::kAllBinary) {
            // Byte 0 is the tab that opens a binary record and byte 1 the first of eight length
            // characters, a padding one for so short a record.
            EXPECT_EQ(bytes[1], c.padding == FontFiles::LengthPadding::kZeros ? '0' : ' ');
        }
        PolygonFont* font = Make();
        ASSERT_TRUE(font->Open(bytes.data(), uint32_t(bytes.size())));
        FontDescription d;
        ASSERT_TRUE(font->GetFontDescription(d));
        EXPECT_TRUE(FamilyNameEqual(d.mFamily, u"Poly Sans"));
        EXPECT_EQ(d.mSize, 20.0f);
        EXPECT_EQ(d.mPitch, 1);  // "Disabled"
        FontMetrics m;
        ASSERT_TRUE(font->GetFontMetrics(m));
        EXPECT_EQ(m.mAscent, 15.0f);
        EXPECT_EQ(m.mLinethroughPosition, 6.0f);     // written as StrikethroughPosition
        EXPECT_EQ(font->GetReplacementGlyph(), 32);  // the glyph of '_'

        const PolygonGlyph* square = font->GetPolygonGlyph(65);
        ASSERT_NE(square, nullptr);
        ASSERT_EQ(square->mVertices.size(), 4u);
        for (size_t v = 0; v < 4; ++v)
            for (size_t k = 0; k < 6; ++k) EXPECT_EQ(square->mVertices[v].mValues[k], data.shapes[0].vertices[v][k]);
        EXPECT_EQ(std::vector<uint16_t>(square->mIndexes.begin(), square->mIndexes.end()), data.shapes[0].indexes);
        const PolygonGlyph* empty = font->GetPolygonGlyph(32);  // vertex count 0: a shape without arrays
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(empty->mVertices.empty());

        const Font::GlyphBitmap* b = nullptr;
        ASSERT_TRUE(font->RenderGlyphBitmap(&b, 65));
        EXPECT_EQ(b->mBitmapFormat, 0u);
        EXPECT_EQ(b->mSizeX, 10u);
        EXPECT_EQ(b->mSizeY, 12u);
        // A polygon bitmap carries no pixels: its data holds one pointer, to the shape.
        EXPECT_EQ(*reinterpret_cast<void* const*>(b->mpData), square);
        // Id 66 has neither metrics nor a shape, and rendering says so.
        EXPECT_FALSE(font->RenderGlyphBitmap(&b, 66));
        Kerning k;
        EXPECT_FALSE(font->GetKerning(65, 32, k, 0, true));
        font->Release();
    }
}

TEST_F(PolygonFonts, TextRulesOfTheFile) {
    struct Row {
        const char* name;
        std::string text;
        bool opens;
        int pitch;
    };
    // One glyph, 65, with five metric values, and one character, 65, that maps to it; a file needs
    // both maps to open.
    const std::string maps = "GlyphMetricsMap: 1 65 1 1 0 1 1\nCharMapSet: 1 65 65";
    // Without a FixedPitch line the pitch is 0, as with Enabled, while Disabled and Yes both give
    // 1. The tabbed row counts 11 bytes, the length of "Family: Tab", and the continued map goes
    // on after a comma at the line's end.
    const Row rows[] = {
        {"FixedPitch Enabled", "FixedPitch: Enabled\n" + maps, true, 0},
        {"FixedPitch Yes", "FixedPitch: Yes\n" + maps, true, 1},
        {"last line without a line feed", "Family: F\r\n" + maps, true, 0},
        // A carriage return alone ends a line and takes nothing of the next one.
        {"lines ended by carriage returns",
         "Family: F\rFixedPitch: Disabled\rGlyphMetricsMap: 1 65 1 1 0 1 1\rCharMapSet: 1 65 65\r", true, 1},
        {"a text line beginning with a tab is a binary record", "\t00000011Family: Tab\n" + maps, true, 0},
        {"no character map", "GlyphMetricsMap: 1 65 1 1 0 1 1\n", false, 1},
        {"no glyph metrics", "CharMapSet: 1 65 65\n", false, 1},
        {"continued map", "GlyphMetricsMap: 2 65 1 1 0 1 1,\n66 2 2 0 2 2\nCharMapSet: 1 66 66", true, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PolygonFont* font = Make();
        EXPECT_EQ(font->Open(r.text.data(), uint32_t(r.text.size())), r.opens);
        FontDescription d;
        font->GetFontDescription(d);
        if (r.opens) {
            EXPECT_EQ(d.mPitch, r.pitch);
        }
        font->Release();
    }
    PolygonFont* font = Make();
    // Nothing but the length of 9 ends this record: the next one starts right after the T, and
    // reading up to a line feed would swallow the glyph metrics.
    const std::string tab = "\t00000009Family: T" + maps;
    ASSERT_TRUE(font->Open(tab.data(), uint32_t(tab.size())));
    FontDescription d;
    font->GetFontDescription(d);
    EXPECT_TRUE(FamilyNameEqual(d.mFamily, u"T"));
    GlyphMetrics g;
    // The file gives no metrics for the zero-width id, yet the font answers for it.
    EXPECT_TRUE(font->GetGlyphMetrics(kGlyphIdZeroWidth, g));
    font->Release();
}

// Lengths and counts are checked against the bytes there are before anything is read.
TEST_F(PolygonFonts, DamagedRecordsAreRefused) {
    const std::string maps = "GlyphMetricsMap: 1 65 1 1 0 1 1\nCharMapSet: 1 65 65\n";
    // Makes a binary glyph record whose counts and data size can disagree. A vertex is six floats,
    // 24 bytes, and an index 2 bytes.
    auto glyph = [](uint32_t vertices, uint32_t indexes, size_t dataBytes) {
        std::string r = "Glyph65: " + std::to_string(vertices) + " " + std::to_string(indexes) + " 0 0,";
        r += std::string(dataBytes, '\x01');
        std::vector<uint8_t> out;
        FontFiles::AppendBinaryRecord(out, r, FontFiles::LengthPadding::kZeros);
        return std::string(out.begin(), out.end());
    };
    struct Row {
        const char* name;
        std::string text;
        bool opens;
    };
    // Two vertices and three indexes need 2 * 24 + 3 * 2 = 54 bytes, so 53 is one short.
    // 0x0AAAAAAB vertices need 2^32 + 8 bytes, which in 32 bits looks like the 8 supplied, so the
    // check cannot rest on a 32-bit product.
    const Row rows[] = {
        {"counts that fit", maps + glyph(2, 3, 54), true},
        {"counts past the data", maps + glyph(2, 3, 53), false},
        {"a vertex count that overflows 32 bits", maps + glyph(0x0AAAAAAB, 0, 8), false},
        {"a negative length", maps + "\t-0000001x", false},
        {"a length past the stream", maps + "\t00000100short", false},
        {"a length with letters", maps + "\t0000x001z", false},
        {"a length cut short", maps + "\t0000", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PolygonFont* font = Make();
        EXPECT_EQ(font->Open(r.text.data(), uint32_t(r.text.size())), r.opens);
        // Releasing a font whose Open failed part way must free whatever was read before the bad
        // record.
        font->Release();
    }
}

TEST_F(PolygonFonts, MetricsOnlyAndCallerHandles) {
    const std::vector<uint8_t> bytes = FontFiles::PolygonFontBytes(Data());
    PolygonFont* metricsOnly = Make(1);
    ASSERT_TRUE(metricsOnly->Open(bytes.data(), uint32_t(bytes.size())));
    const Font::GlyphBitmap* b = nullptr;
    EXPECT_FALSE(metricsOnly->RenderGlyphBitmap(&b, 65));
    EXPECT_FALSE(metricsOnly->RenderGlyphBitmap(&b, 32));
    GlyphMetrics g;
    EXPECT_TRUE(metricsOnly->GetGlyphMetrics(65, g));
    metricsOnly->Release();

    // A caller's handle replaces the shape; closing frees the font's shapes (the replaced one too, which the
    // allocator's balance shows) and leaves the caller's memory alone.
    PolygonFont* font = Make();
    ASSERT_TRUE(font->Open(bytes.data(), uint32_t(bytes.size())));
    int mine = 42;
    font->SetUserGlyphInfo(65, &mine);
    font->SetUserGlyphInfo(66, &mine);  // no shape: nothing happens
    // The entry now holds a foreign pointer, so it is no longer offered as a PolygonGlyph;
    // rendering still passes the pointer on.
    EXPECT_EQ(font->GetPolygonGlyph(65), nullptr);
    ASSERT_TRUE(font->RenderGlyphBitmap(&b, 65));
    EXPECT_EQ(*reinterpret_cast<void* const*>(b->mpData), &mine);
    EXPECT_FALSE(font->RenderGlyphBitmap(&b, 66));
    font->Close();
    // Close drops the font's own shapes but not the handle, which still renders.
    ASSERT_TRUE(font->RenderGlyphBitmap(&b, 65));
    EXPECT_EQ(*reinterpret_cast<void* const*>(b->mpData), &mine);
    EXPECT_FALSE(font->RenderGlyphBitmap(&b, 32));  // the font's own shape is gone
    EXPECT_EQ(mine, 42);
    font->Release();
}

TEST_F(PolygonFonts, TheServerAddsPolygonFilesByAnExplicitPattern) {
    const std::string dir = TextTest::TempFolder("polygon");
    ASSERT_TRUE(FontFiles::WritePolygonFont(dir + "/p.polygonFont", Data()));
    FontServer server(&mAllocator);
    const std::u16string dir16(dir.begin(), dir.end());
    EXPECT_EQ(server.AddDirectory(dir16.c_str()), 0u);  // the default patterns do not name it
    EXPECT_EQ(server.AddDirectory(dir16.c_str(), u"*.polygonFont"), 1u);
    TextStyle style;
    CopyFamilyName(style.mFamilyNames[0], u"Poly Sans");
    Font* font = server.GetFont(&style, nullptr, 0, 0xFFFF, -1, true);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetFontType(), kFontTypePolygon);
    EXPECT_NE(static_cast<PolygonFont*>(font)->GetPolygonGlyph(65), nullptr);
    font->Release();
    // The font is released first, then the server shuts down, before the fixture checks the
    // balance.
    server.Shutdown();
}

TEST_F(PolygonFonts, DebugFontIsPrintableAscii) {
    const auto bytes = TextTest::ReadBytes(TextTest::DejaVu("DejaVuSans.ttf"));
    // Placed in counted memory because Release frees it, unlike the local outline font below.
    auto* font = new (mAllocator.Alloc(sizeof(DebugFont), nullptr, 0)) DebugFont(&mAllocator);
    font->AddRef();
    ASSERT_TRUE(font->Open(bytes.data(), uint32_t(bytes.size()), 0));
    GlyphMetrics before;
    EXPECT_TRUE(font->GetGlyphMetrics('A', before));
    EXPECT_EQ(before.mHAdvanceX, 0.0f);  // the table fills with the size
    // Smoothing comes first because SetTransform fills the metrics table, and smoothed and plain
    // glyphs can differ in size.
    font->SetSmoothing(1);
    ASSERT_TRUE(font->SetTransform(12.0f));

    // Against the outline font of the same face.
    OutlineFont outline(&mAllocator);
    ASSERT_TRUE(outline.Open(bytes.data(), uint32_t(bytes.size()), 0));
    outline.SetSmoothing(1);
    outline.SetTransform(12.0f);
    GlyphId a = 0;
    outline.GetGlyphIds(u"A", 1, &a, true);
    GlyphMetrics expected, m, space;
    ASSERT_TRUE(outline.GetGlyphMetrics(a, expected));
    ASSERT_TRUE(font->GetGlyphMetrics('A', m));
    EXPECT_EQ(std::memcmp(&m, &expected, sizeof m), 0);
    ASSERT_TRUE(font->GetGlyphMetrics(' ', space));
    // The call returns false and still fills m, so a caller that ignores the result lays out a
    // space.
    EXPECT_FALSE(font->GetGlyphMetrics(200, m));  // outside 32 to 126: the space's metrics
    EXPECT_EQ(std::memcmp(&m, &space, sizeof m), 0);

    GlyphId ids[4] = {};
    // Ids are the character codes themselves, even for 0xE9, which lies outside the table; nothing
    // is left out or replaced.
    EXPECT_EQ(font->GetGlyphIds(u"A~\u00e9", 3, ids, false), 3u);
    EXPECT_EQ(ids[0], 'A');
    EXPECT_EQ(ids[2], 0xE9);
    // A narrow character is taken as unsigned: 0xFF must not turn into 0xFFFF where char is
    // signed.
    EXPECT_EQ(font->GetGlyphIds("\xff", 1, ids, false), 1u);
    EXPECT_EQ(ids[0], 0xFF);
    EXPECT_TRUE(font->IsCharSupported(' ', -1));
    EXPECT_FALSE(font->IsCharSupported(0x7F, -1));
    EXPECT_FALSE(font->IsCharSupported(0xE9, kScriptLatin));
    // Unlike OutlineFont, this call does not clear the result.
    Kerning k{3, 4};
    EXPECT_FALSE(font->GetKerning('A', 'V', k, 0, true));
    EXPECT_EQ(k.mfX, 3.0f);  // left as it was

    // Glyph 'A' draws the face's A.
    const Font::GlyphBitmap* b = nullptr;
    // The id is the character code here, so the font must find the face's own glyph for A before
    // drawing.
    ASSERT_TRUE(font->RenderGlyphBitmap(&b, 'A'));
    EXPECT_EQ(b->mSizeX, uint32_t(expected.mSizeX));
    EXPECT_EQ(b->mGlyphMetrics.mHAdvanceX, expected.mHAdvanceX);
    font->DoneGlyphBitmap(b);
    outline.Close();
    font->Release();
}

}  // namespace
