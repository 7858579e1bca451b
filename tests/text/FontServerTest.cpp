// The font server over folders of real faces: adding, enumerating, matching and freeing.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/text/TextTestSupport.h"
#include "text/FontServer.h"
#include "text/GlyphCache.h"
#include "text/OutlineFont.h"
#include "text/Text.h"

using namespace Qel::Text;

namespace {

// Runs the font server over temporary folders holding copies of real faces. Each test gets a fresh
// server, adds a folder where it needs faces, asks for fonts by style and releases every font it
// receives. The fixture then destroys the server and requires that no counted memory is left, so a
// lost reference fails a test even when its own checks pass. Folder names are widened character by
// character, which is correct for ASCII paths.
std::u16string U16(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

class FontServers : public ::testing::Test {
protected:
    // The server itself is placed in counted memory, after the library is initialised with the
    // same allocator.
    void SetUp() override {
        SetAllocator(&mAllocator);
        Init();
        mServer = new (mAllocator.Alloc(sizeof(FontServer), nullptr, 0)) FontServer(&mAllocator);
        mServer->Init();
    }
    // Placement new needs the destructor called by hand before the memory is freed. The server
    // goes before Shutdown, and the count is read after both.
    void TearDown() override {
        mServer->~FontServer();
        mAllocator.Free(mServer, 0);
        Shutdown();
        EXPECT_EQ(mAllocator.Bytes(), 0);
        SetAllocator(nullptr);
    }
    // A folder with A.TTF (one face), b.ttc (three faces) and files the default patterns skip.
    std::string MakeFolder(const char* name) {
        const std::string dir = TextTest::TempFolder(name);
        EXPECT_FALSE(dir.empty());
        EXPECT_TRUE(TextTest::WriteBytes(dir + "/A.TTF", TextTest::ReadBytes(TextTest::DejaVu("DejaVuSans.ttf"))));
        // The subfolder shows that the search descends; without it the collection's three faces
        // would be missed.
        std::filesystem::create_directories(dir + "/sub");
        EXPECT_TRUE(TextTest::WriteBytes(
            dir + "/sub/b.ttc", TextTest::MakeCollection({TextTest::ReadBytes(TextTest::DejaVu("DejaVuSansMono.ttf")),
                                                          TextTest::ReadBytes(TextTest::DejaVu("DejaVuSans-Bold.ttf")),
                                                          TextTest::ReadBytes(TextTest::DejaVu("DejaVuSerif.ttf"))})));
        EXPECT_TRUE(TextTest::WriteBytes(dir + "/notes.txt", {'x'}));
        // The name looks like a font, but 64 zero bytes hold no face. It must add nothing and must
        // not stop the scan.
        EXPECT_TRUE(TextTest::WriteBytes(dir + "/broken.ttf", std::vector<uint8_t>(64, 0)));
        return dir;
    }
    // Fills just the first family slot; tests that need a fallback family write the second
    // themselves.
    TextStyle Style(const char16_t* family, float size = 12) {
        TextStyle s;
        CopyFamilyName(s.mFamilyNames[0], family);
        s.mSize = size;
        return s;
    }
    TextTest::CountingAllocator mAllocator;
    FontServer* mServer = nullptr;
};

TEST_F(FontServers, FolderAddsEveryFaceOnceWhateverTheCaseOfTheExtension) {
    const std::u16string dir = U16(MakeFolder("folder"));
    // One face from A.TTF and three from the collection.
    EXPECT_EQ(mServer->AddDirectory(dir.c_str()), 4u);
    EXPECT_EQ(mServer->AddDirectory(dir.c_str()), 0u);  // equal descriptions are not added again
    // A null array with capacity 0 asks for the count alone.
    EXPECT_EQ(mServer->EnumerateFonts(nullptr, 0), 4u);
    FontDescription d[8];
    ASSERT_EQ(mServer->EnumerateFonts(d, 8), 4u);
    int families = 0;
    // Walks all eight entries. The four that were not filled keep their default family, which must
    // not match.
    for (const FontDescription& x : d)
        if (FamilyNameEqual(x.mFamily, u"DejaVu Sans")) ++families;
    EXPECT_EQ(families, 2);  // regular and bold
    EXPECT_EQ(mServer->AddDirectory(nullptr), 0u);
    EXPECT_EQ(mServer->AddDirectory(u""), 0u);
    // An explicit filter takes only what it names.
    FontServer other(&mAllocator);
    EXPECT_EQ(other.AddDirectory(dir.c_str(), u"*.ttc"), 3u);
}

TEST_F(FontServers, FileTypesComeFromTheExtension) {
    EXPECT_EQ(GetFontTypeFromFilePath(u"x.polygonFont"), kFontTypePolygon);
    EXPECT_EQ(GetFontTypeFromFilePath(u"dir/x.BMPFONT"), kFontTypeBitmap);
    EXPECT_EQ(GetFontTypeFromFilePath(u"x.dat"), kFontTypeOutline);
    EXPECT_EQ(GetFontTypeFromFilePath(u"noext"), kFontTypeOutline);
    // Starts with a character in it so that the next checks prove the buffer was emptied, not
    // merely untouched.
    char16_t buffer[4] = {u'x'};
    EXPECT_EQ(GetSystemFontDirectory(buffer, 4), 0u);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(mServer->AddFace(u"/no/such/file.ttf", kFontTypeUnknown), 0u);
}

TEST_F(FontServers, ScoresFollowTheWeights) {
    TextStyle s = Style(u"Quorvane Sans", 12);
    FontDescription d;
    CopyFamilyName(d.mFamily, u"quorvane sans");
    d.mSize = 14;
    d.mWeight = 700;
    // The family matches despite its case. Going from this size and weight to 0 and 400 below
    // raises the score by 105, to 990.
    EXPECT_EQ(mServer->GetFontDescriptionScore(d, s), 885);
    d.mSize = 0;
    d.mWeight = 400;
    EXPECT_EQ(mServer->GetFontDescriptionScore(d, s), 990);
    CopyFamilyName(d.mFamily, u"Other");
    // With no listed family matching, 100 points are lost: 990 becomes 890.
    EXPECT_EQ(mServer->GetFontDescriptionScore(d, s), 890);
    CopyFamilyName(s.mFamilyNames[1], u"Other");
    // A match in the second slot costs 2 points against the first, so an earlier family wins when
    // all else is equal.
    EXPECT_EQ(mServer->GetFontDescriptionScore(d, s), 988);
    s.mStyle = 2;
    d.mStyle = 1;
    // Two different non-zero styles cost 20 points; below, style 0 against a wanted 2 costs 100.
    EXPECT_EQ(mServer->GetFontDescriptionScore(d, s), 968);
    d.mStyle = 0;
    EXPECT_EQ(mServer->GetFontDescriptionScore(d, s), 888);
    d.mStretch = 1.5f;
    d.mPitch = 1;
    d.mVariant = 1;
    d.mSmooth = 1;
    // The four further differences add up: 888 - 235 = 653.
    EXPECT_EQ(mServer->GetFontDescriptionScore(d, s), 888 - 30 - 150 - 50 - 5);
}

TEST_F(FontServers, GetFontPicksFamilyStyleAndFallback) {
    const std::u16string dir = U16(MakeFolder("match"));
    ASSERT_EQ(mServer->AddDirectory(dir.c_str()), 4u);

    TextStyle bold = Style(u"dejavu sans");
    bold.mWeight = 700;
    Font* f = mServer->GetFont(&bold, nullptr, 0, 0xFFFF, -1, false);
    ASSERT_NE(f, nullptr);
    FontDescription d;
    ASSERT_TRUE(f->GetFontDescription(d));
    EXPECT_EQ(d.mWeight, 700.0f);
    // An outline face has no size of its own to report here; the font carries the size asked for.
    EXPECT_EQ(d.mSize, 12.0f);
    f->Release();

    // The first family is missing, the second exists.
    TextStyle two = Style(u"Missing Family");
    CopyFamilyName(two.mFamilyNames[1], u"DejaVu Sans Mono");
    f = mServer->GetFont(&two, nullptr, 0, 0xFFFF, -1, false);
    ASSERT_NE(f, nullptr);
    f->GetFontDescription(d);
    EXPECT_TRUE(FamilyNameEqual(d.mFamily, u"DejaVu Sans Mono"));
    f->Release();

    // No listed family at all: some face still answers.
    TextStyle none = Style(u"Nothing Here");
    f = mServer->GetFont(&none, nullptr, 0);
    ASSERT_NE(f, nullptr);
    f->Release();

    // The array form: the best first, one reference per entry.
    Font* fonts[3];
    TextStyle many = Style(u"DejaVu Serif");
    CopyFamilyName(many.mFamilyNames[1], u"DejaVu Sans");
    // Two listed families exist, so the third slot is set to null. The returned pointer is the
    // first entry again and carries no extra reference, which is why two releases are enough.
    Font* best = mServer->GetFont(&many, fonts, 3, u'A', -1, false);
    ASSERT_EQ(best, fonts[0]);
    ASSERT_NE(fonts[1], nullptr);
    EXPECT_EQ(fonts[2], nullptr);
    fonts[0]->GetFontDescription(d);
    EXPECT_TRUE(FamilyNameEqual(d.mFamily, u"DejaVu Serif"));
    fonts[0]->Release();
    fonts[1]->Release();

    // The set's entries hold the references and drop them when it goes out of scope, so nothing is
    // released by hand.
    FontSet set;
    best = mServer->GetFont(&many, set, 3, u'A', -1, false);
    EXPECT_EQ(set.size(), 2u);
    EXPECT_TRUE(set.count(AutoRefCount<Font>(best)));
}

TEST_F(FontServers, CachingReusesFontsAndFreeUnusedDropsThem) {
    const std::u16string dir = U16(MakeFolder("cache"));
    ASSERT_EQ(mServer->AddDirectory(dir.c_str()), 4u);
    TextStyle s = Style(u"DejaVu Sans Mono", 10);
    // With the last argument false, each call makes a font of its own, even for an identical
    // style.
    Font* a = mServer->GetFont(&s, nullptr, 0, 0xFFFF, -1, false);
    Font* b = mServer->GetFont(&s, nullptr, 0, 0xFFFF, -1, false);
    EXPECT_NE(a, b);
    a->Release();
    b->Release();
    // With it true, the server keeps the font and hands out the same one again, adding a reference
    // for each caller.
    Font* c = mServer->GetFont(&s, nullptr, 0, 0xFFFF, -1, true);
    Font* d = mServer->GetFont(&s, nullptr, 0, 0xFFFF, -1, true);
    EXPECT_EQ(c, d);
    s.mSize = 10.04f;  // within 0.05 of the cached size
    Font* e = mServer->GetFont(&s, nullptr, 0, 0xFFFF, -1, true);
    EXPECT_EQ(e, c);
    e->Release();
    d->Release();
    EXPECT_EQ(mServer->FreeUnusedFonts(), 0u);  // c is still held
    c->Release();
    // Now the server's own reference is the last one, so the font is dropped; a second call finds
    // nothing left.
    EXPECT_EQ(mServer->FreeUnusedFonts(), 1u);
    EXPECT_EQ(mServer->FreeUnusedFonts(), 0u);
}

TEST_F(FontServers, CharacterTestsMakeProbeFontsOnlyBeyondAscii) {
    const std::u16string dir = U16(MakeFolder("probe"));
    ASSERT_EQ(mServer->AddDirectory(dir.c_str()), 4u);
    TextStyle s = Style(u"DejaVu Sans Mono");
    Font* f = mServer->GetFont(&s, nullptr, 0, u'A', -1, false);
    f->Release();
    EXPECT_EQ(mServer->FreeUnusedFonts(), 0u);  // no probe was kept
    f = mServer->GetFont(&s, nullptr, 0, 0x4E00, -1, false);
    // A null result is accepted because no face has to contain this character. The test is about
    // the probe left behind, which the next line counts.
    if (f) f->Release();
    EXPECT_EQ(mServer->FreeUnusedFonts(), 1u);  // the probe kept in the source
}

TEST_F(FontServers, RemoveFaceForgetsTheFamilyAndItsGlyphs) {
    const std::u16string dir = U16(MakeFolder("remove"));
    ASSERT_EQ(mServer->AddDirectory(dir.c_str()), 4u);
    // This cache is local and the server outlives it, so it is detached from the server before it
    // shuts down.
    GlyphCache_Memory cache(kBFGrayscale, &mAllocator);
    cache.Init(1, 1);
    // Makes the cache known to the server, so that removing a face can also drop the glyphs drawn
    // from it.
    mServer->SetDefaultGlyphCache(&cache);
    TextStyle s = Style(u"DejaVu Serif");
    Font* f = mServer->GetFont(&s, nullptr, 0, 0xFFFF, -1, true);
    ASSERT_NE(f, nullptr);
    const uint8_t pixel = 255;
    GlyphTextureInfo info;
    ASSERT_TRUE(cache.AddGlyphTexture(f, 3, &pixel, 1, 1, 1, kBFGrayscale, info));
    // Matching ignores case and the result counts what was removed, so the repeat below returns 0.
    EXPECT_EQ(mServer->RemoveFace(u"DEJAVU SERIF"), 1u);
    EXPECT_FALSE(cache.GetGlyphTextureInfo(f, 3, info));
    EXPECT_EQ(mServer->RemoveFace(u"DejaVu Serif"), 0u);
    EXPECT_EQ(mServer->EnumerateFonts(nullptr, 0), 3u);
    f->Release();  // the caller's font outlives its family
    mServer->SetDefaultGlyphCache(nullptr);
    cache.Shutdown();
}

TEST_F(FontServers, EffectsAreBoundedAndReplaced) {
    // One word more than an effect may have. Each word equals its index, so the first word read
    // back tells which list was stored.
    uint32_t words[41] = {};
    for (uint32_t i = 0; i < 41; ++i) words[i] = i;
    EXPECT_FALSE(mServer->AddEffect(100, words, 41));
    EXPECT_TRUE(mServer->AddEffect(100, words, 40));
    // Adding under an existing id replaces the list entirely: two words remain, starting with 1
    // instead of 0.
    EXPECT_TRUE(mServer->AddEffect(100, words + 1, 2));
    const uint32_t* got = nullptr;
    uint32_t count = 0;
    ASSERT_TRUE(mServer->GetEffect(100, &got, &count));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(got[0], 1u);
    mServer->RemoveEffect(100);
    // A failed lookup also clears both outputs, so a caller cannot go on using the earlier
    // pointer.
    EXPECT_FALSE(mServer->GetEffect(100, &got, &count));
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(count, 0u);
}

TEST_F(FontServers, OptionsReachNewFonts) {
    // Set before the font is requested, since options are applied to fonts made afterwards. At 96
    // dpi the same 12 pt would be 16 px.
    mServer->SetOption(2, 72);
    mServer->SetOption(8, 0x101);  // the low byte counts
    EXPECT_EQ(mServer->GetOption(2), 72);
    EXPECT_EQ(mServer->GetOption(8), 1);
    const std::u16string dir = U16(MakeFolder("options"));
    ASSERT_EQ(mServer->AddDirectory(dir.c_str()), 4u);
    TextStyle s = Style(u"DejaVu Sans Mono", 12);
    Font* f = mServer->GetFont(&s, nullptr, 0, 0xFFFF, -1, false);
    FontMetrics m;
    f->GetFontMetrics(m);
    // 12 pt at 72 dpi is 12 px, so the ascent is well under the 96-dpi value.
    EXPECT_LT(m.mAscent, 12.0f);
    f->Release();
}

}  // namespace
