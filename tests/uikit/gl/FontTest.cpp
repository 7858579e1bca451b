// Pre-rendered fonts on fixtures the test writes: the largest sheet of at most 48 pixels is found, its metrics
// are scaled to the size asked for, every size tried is listed, and text is drawn cell by cell.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/uikit/gl/RecordingImages.h"
#include "uikit/gl/CGFont.h"
#include "uikit/image/fontfiles.h"

using Testing::Images;

namespace {

// A file that cannot be opened reads as an empty string, so a missing list shows up as a mismatch
// in the caller's comparison.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Gives each test an empty folder to write its sheets into, and deletes the tracked fonts when the
// test ends.
class Fonts : public Images {
protected:
    void SetUp() override {
        Images::SetUp();
        const char* data = std::getenv("QUORVANE_DATA_DIR");
        // A folder per test: ctest runs the tests of this program side by side.
        root = std::string(data ? data : ::testing::TempDir().c_str()) + "/uikit-fonts-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Files left by an earlier run would change which sheet is found and what the list holds,
        // so the folder is emptied before it is made.
        std::system(("rm -rf '" + root + "'").c_str());
        ::mkdir(root.c_str(), 0755);
    }
    void TearDown() override {
        // Fonts go first, while the base fixture they were made under still stands.
        for (CGFont* font : made) delete font;
        Images::TearDown();
    }
    // Hands the font to the fixture for deletion and returns it, so a creation call can be wrapped
    // in place. Each font may be tracked only once, or it would be deleted twice.
    CGFont* track(CGFont* font) {
        made.push_back(font);
        return font;
    }
    // A sheet and its metrics for the size in folder/fonts_generated.
    std::string fixture(const char* folder, const char* name, int size, bool withMeta = true) {
        const std::string dir = root + "/" + folder;
        ::mkdir(dir.c_str(), 0755);
        ::mkdir((dir + "/fonts_generated").c_str(), 0755);
        const std::string font = dir + "/" + name + ".ttf";
        // 64 x 32 pixels of four bytes each, all 0xFF. The tests depend on the sheet's size and
        // metrics, not on what it shows.
        const std::vector<uint8_t> pixels(64 * 32 * 4, 0xFF);
        writeBytes(FontFiles::SheetPath(font, size), FontFiles::GetBMP32FromRAW(pixels.data(), pixels.size(), 64, 32));
        if (withMeta) writeBytes(FontFiles::MetaPath(font, size), FontFiles::WriteMetaData(meta()));
        return font;
    }
    // The cells sit side by side: a starts at 0 and is 10 wide, b starts at 10 and is 12 wide, the
    // space starts at 22 and is 8 wide. The expected text widths are sums of these.
    static FontFiles::MetaData meta() {
        FontFiles::MetaData m;
        m.characters['a'] = {0, 0, 10, 0};
        m.characters['b'] = {10, 0, 12, 0};
        m.characters[' '] = {22, 0, 8, 0};
        m.fontHeight = 32;
        m.ascent = 26;
        m.descent = 6;
        m.lineSkip = 36;
        m.description = "B 32";
        return m;
    }

    std::string root;
    std::vector<CGFont*> made;
};

// Sheets exist for 32, 36 and 40, but only 32 has whole metrics, so the search passes over the
// larger two. Asking for 16 gives the scale 16 / 32 = 0.5, which takes the ascent from 26 to 13,
// the descent from 6 to 3 and the line skip from 36 to 18.
TEST_F(Fonts, TheLargestSheetUpTo48IsScaledToTheSizeAskedFor) {
    const std::string font = fixture("A", "B", 32);
    fixture("A", "B", 40, false);  // a sheet without metrics does not load
    // A sheet whose metrics are cut short does not load either.
    fixture("A", "B", 36);
    const std::vector<uint8_t> metaBytes = FontFiles::WriteMetaData(meta());
    writeBytes(FontFiles::MetaPath(font, 36), std::vector<uint8_t>(metaBytes.begin(), metaBytes.begin() + 100));

    CGFont* f = track(CGFont::Allocate());
    f->name = font;
    _CGInitFont(f, 16);
    ASSERT_NE(f->loader(), nullptr);
    ASSERT_NE(f->loader()->GetSurfaceImage(), nullptr);
    EXPECT_EQ(f->loader()->GetSurfaceImage()->getSize(), CDimension(64, 32));
    EXPECT_EQ(f->loader()->description(), "B 32");
    ASSERT_EQ(f->records.size(), 1u);
    EXPECT_EQ(f->current.scale, 0.5f);
    EXPECT_EQ(f->current.height, 16);
    EXPECT_EQ(f->current.ascent, 13);
    EXPECT_EQ(f->current.descent, 3);
    EXPECT_EQ(f->current.lineSkip, 18);

    std::string list;
    // The list has 17 lines, 32 to 48. No size below 32 is in it, because the search comes down
    // from 48 and ends at the first sheet that loads.
    for (int s = 32; s <= 48; ++s) list += "B.ttf_" + std::to_string(s) + "\n";
    EXPECT_EQ(readText(root + "/A/usedfontslist.txt"), list);

    // A size already used makes its record current without touching the files.
    std::remove((root + "/A/usedfontslist.txt").c_str());
    // 24 is new and adds a second record, while 16 finds its first record again. The list was
    // removed just before, so its absence afterwards shows that neither call searched for sheets.
    _CGFontSetNewSize(f, 24);
    _CGFontSetNewSize(f, 16);
    EXPECT_EQ(f->records.size(), 2u);
    EXPECT_EQ(f->current.size, 16);
    EXPECT_FALSE(exists(root + "/A/usedfontslist.txt"));

    EXPECT_EQ(CGFontGetAscent(f), 13);
    EXPECT_EQ(CGFontGetDescent(f), 3);
    EXPECT_EQ(CGFontGetLeading(f), 18);
    EXPECT_EQ(CGFontGetUnitsPerEm(f), 1);
    int32_t width = 0, height = 0;
    // The result is the width in sheet pixels, 10 + 12 + 8 + 10 = 40. The width passed back is
    // scaled by 0.5 to 20, and the height is 32 scaled to 16.
    EXPECT_EQ(_CGFontTextSize(f, "ab a", width, height), 40);
    EXPECT_EQ(width, 20);
    EXPECT_EQ(height, 16);

    // The metrics writer puts its file beside the TrueType file, and it reads back the same.
    ASSERT_TRUE(f->loader()->_SaveMetaInfo(font, 32));
    std::vector<uint8_t> saved;
    ASSERT_TRUE(FontFiles::ReadWholeFile(root + "/A/B_32.meta", saved, 1 << 20));
    EXPECT_EQ(saved, metaBytes);

    // The last release leaves the record in memory: the count only goes down.
    EXPECT_EQ(CGFontRelease(f), 0);
    EXPECT_EQ(f->name, font);
    EXPECT_EQ(CGFontRelease(nullptr), 0);
}

TEST_F(Fonts, TextIsDrawnCellByCellAndSpacesOnlyAdvance) {
    CGFont* f = track(_CGFontLoadFromFile(fixture("A", "B", 32).c_str(), 16));
    // Clearing the log after loading leaves only the text's own calls to count.
    renderer->log.clear();
    // Three characters make two draws: the space has a cell in the metrics but only moves the
    // position on.
    CFont::RenderTextTTF(f, "a b", 10, 20, 100, 20, CFontColor{1, 1, 0, 0}, false);
    EXPECT_EQ(renderer->Count("draw"), 2u);
    renderer->log.clear();
    CFont::RenderTextTTF(f, "", 10, 20, 100, 20, CFontColor{}, false);
    CFont::RenderTextTTF(nullptr, "a", 10, 20, 100, 20, CFontColor{}, false);
    // This form is given no font, and like the empty text and the null font it draws nothing.
    CFont::RenderText("a", 0, 0, 1, 1);
    EXPECT_EQ(renderer->Count("draw"), 0u);
}

TEST_F(Fonts, WithoutAnySheetTheFontHasNoLoaderAndDrawsNothing) {
    ::mkdir((root + "/C").c_str(), 0755);
    // Loading still returns a font object when no sheet is found. It has no loader and no records,
    // so drawing and measuring have to cope with both being absent.
    CGFont* f = track(_CGFontLoadFromFile((root + "/C/D.ttf").c_str(), 12));
    EXPECT_EQ(f->loader(), nullptr);
    EXPECT_TRUE(f->records.empty());
    // Every size tried is listed, 0 to 48.
    const std::string list = readText(root + "/C/usedfontslist.txt");
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 49);
    // rfind with position 0 can match only at the start, so this checks that the first line is
    // size 0.
    EXPECT_EQ(list.rfind("D.ttf_0\n", 0), 0u);
    renderer->log.clear();
    CFont::RenderTextTTF(f, "ab", 0, 0, 10, 10, CFontColor{}, false);
    int32_t width = -1, height = -1;
    EXPECT_EQ(_CGFontTextSize(f, "ab", width, height), 0);
    EXPECT_EQ(renderer->Count("draw"), 0u);
}

// The second call returns a new font of its own, but the name keeps the first one. The first is
// created without a size and gets 10. The fixture deletes both fonts after the manager has gone,
// so the manager holds them without owning them.
TEST_F(Fonts, TheManagerHoldsOneFontPerName) {
    const std::string font = fixture("A", "B", 32);
    CGFontManager manager;
    CGFont* first = track(manager.createCGFont(font.c_str()));
    CGFont* second = track(manager.createCGFont(font.c_str(), 20));
    EXPECT_EQ(manager.fonts().size(), 1u);
    EXPECT_EQ(manager.getFont(font.c_str()), first);
    EXPECT_NE(second, first);
    EXPECT_EQ(first->current.size, 10);
    EXPECT_EQ(manager.getFont("other.ttf"), nullptr);
}

TEST(FontLoaderStubs, DoNothing) {
    CFontLoader loader;
    EXPECT_EQ(loader._CreateSurfaceWithOptimalDimensions(256, 48), 0);
    // The product of these sides is 2 to the power 50, beyond 32 bits, and the answer is still 0.
    EXPECT_EQ(loader._CreateSurfaceWithOptimalDimensions(1 << 30, 1 << 20), 0);
    EXPECT_TRUE(loader._FillSurfaceWithText(nullptr, nullptr, "\0\0", 2));
    EXPECT_FALSE(loader._FillSurfaceWithText(nullptr, nullptr, "a", 1));
    EXPECT_EQ(CGFontGetTypeID(), 0u);
    EXPECT_EQ(CGFontRetain(nullptr), nullptr);
    EXPECT_EQ(CGFontGetFontBBox(nullptr).size.width, 0);
}

}  // namespace
