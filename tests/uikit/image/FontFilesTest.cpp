// The pre-rendered fonts' files: metrics and sheet readers against files cut short or lying about their sizes,
// the sheet writer's layout, the paths, and the list of used fonts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/codec/ByteCodec.h"
#include "uikit/image/fontfiles.h"

using namespace FontFiles;

namespace {

// Returns an empty folder: what an earlier run left there is deleted first, so a list file from
// last time cannot turn up in this one. Each mkdir makes a single level, so the parent of the root
// must exist already, and the name goes into a single-quoted shell command and must not contain a
// quote.
std::string folder(const char* name) {
    const char* data = std::getenv("QUORVANE_DATA_DIR");
    const std::string root = data ? data : ::testing::TempDir();
    ::mkdir(root.c_str(), 0755);
    const std::string path = root + "/" + name;
    std::system(("rm -rf '" + path + "'").c_str());
    ::mkdir(path.c_str(), 0755);
    return path;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

MetaData sample() {
    MetaData meta;
    // A grid of 16 cells a row, each 8 wide and 12 high, with every character's extra its own
    // negated code. Character 65 is in column 1 of row 4: x 8, y 48, width 1 + 65 % 7 = 3.
    for (int i = 0; i < kCharacterCount; ++i) meta.characters[size_t(i)] = {i % 16 * 8, i / 16 * 12, 1 + i % 7, -i};
    meta.fontHeight = 12;
    meta.ascent = 9;
    meta.descent = 3;
    meta.lineSkip = 14;
    meta.description = "Sample 12";
    return meta;
}

TEST(FontMetaData, RoundTripsAndRefusesEveryTruncation) {
    const std::vector<uint8_t> bytes = WriteMetaData(sample());
    // Count, 256 records of four 32-bit numbers, four line metrics, the description's length and
    // its 9 characters: 4129 bytes.
    ASSERT_EQ(bytes.size(), 4 + 16 * 256 + 16 + 4 + 9u);
    MetaData read;
    ASSERT_TRUE(ReadMetaData(bytes.data(), bytes.size(), read));
    EXPECT_EQ(read.characters[65].x, 8);
    EXPECT_EQ(read.characters[65].y, 48);
    EXPECT_EQ(read.characters[65].width, 3);
    EXPECT_EQ(read.characters[255].extra, -255);
    EXPECT_EQ(read.lineSkip, 14);
    EXPECT_EQ(read.description, "Sample 12");

    // Runs from no bytes at all to one short of the whole, so even a description missing its last
    // character is refused, and a refusal must not have written to the output.
    for (size_t n = 0; n < bytes.size(); ++n) {
        MetaData untouched;
        untouched.description = "kept";
        EXPECT_FALSE(ReadMetaData(bytes.data(), n, untouched)) << n;
        EXPECT_EQ(untouched.description, "kept");
    }
}

TEST(FontMetaData, CountsAreCheckedAgainstTheBytesThere) {
    struct Case {
        const char* what;
        uint32_t count;
        uint32_t records;  // actually present
        uint32_t length;   // description length claimed
        uint32_t text;     // description bytes present
        bool ok;
    };
    // At 16 bytes a record, 0xFFFFFFFF characters need more than 32 bits can hold, so the
    // comparison with the bytes left must not wrap.
    const Case cases[] = {
        {"fewer than 256", 3, 3, 2, 2, true},
        {"above 256 keeps the first 256", 300, 300, 1, 1, true},
        {"count past the end", 0xFFFFFFFF, 3, 0, 0, false},
        {"description past the end", 3, 3, 0x7FFFFFFF, 4, false},
        {"zero characters", 0, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes;
        Qel::IO::ByteWriter out(bytes);
        out.u32(c.count);
        for (uint32_t i = 0; i < c.records; ++i) {
            // x carries the record's index, which later tells which record ended up in a slot.
            out.i32(int32_t(i));
            out.i32(1);
            out.i32(2);
            out.i32(3);
        }
        for (int32_t v : {10, 8, 2, 12}) out.i32(v);
        out.u32(c.length);
        for (uint32_t i = 0; i < c.text; ++i) out.u8('a');
        MetaData read;
        EXPECT_EQ(ReadMetaData(bytes.data(), bytes.size(), read), c.ok) << c.what;
        if (!c.ok) continue;
        // With 300 records this also proves that the 44 extra ones are skipped: metrics read
        // straight after record 255 would take record 256 and give a lineSkip of 3.
        EXPECT_EQ(read.lineSkip, 12) << c.what;
        EXPECT_EQ(read.characters.size(), 256u);
        EXPECT_EQ(read.characters[255].x, c.records > 255 ? 255 : 0) << c.what;
        EXPECT_EQ(read.description.size(), c.length) << c.what;
    }
}

// Only the sides are filled in, and the accepted cases below pass with it, so ReadSheet does not
// ask for the BM mark or a pixel depth.
std::vector<uint8_t> header(int32_t width, int32_t height) {
    std::vector<uint8_t> bytes(54, 0);
    Qel::IO::StoreU32(bytes.data() + 18, uint32_t(width));
    Qel::IO::StoreU32(bytes.data() + 22, uint32_t(height));
    return bytes;
}

TEST(FontSheet, NeedsEveryPixelItsHeaderPromises) {
    struct Case {
        int32_t width;
        int32_t height;
        size_t pixelBytes;
        bool ok;
    };
    // 4 x 3 pixels of 4 bytes need 48, so 47 is refused; a negative height counts by its size.
    // INT_MIN has no positive 32-bit counterpart, and 65536 x 65536 x 4 wraps to 0 in 32 bits,
    // which an empty body would satisfy. 16385 has all its bytes and is still refused, while 16384
    // passes: sides have a limit of their own.
    const Case cases[] = {
        {4, -3, 48, true},        {4, 3, 48, true},         {4, -3, 47, false},      {0, 3, 0, false},
        {-4, 3, 48, false},       {4, 0, 0, false},         {4, INT_MIN, 64, false}, {16385, 1, 65540, false},
        {65536, 65536, 0, false}, {1, -16384, 65536, true},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = header(c.width, c.height);
        bytes.resize(bytes.size() + c.pixelBytes, 7);
        Sheet sheet;
        EXPECT_EQ(ReadSheet(bytes.data(), bytes.size(), sheet), c.ok) << c.width << " x " << c.height;
        if (c.ok) {
            // The sheet points into the caller's bytes and copies nothing, so those bytes must
            // outlive it.
            EXPECT_EQ(sheet.pixels, bytes.data() + 54);
            EXPECT_EQ(sheet.height, c.height < 0 ? -c.height : c.height);
        }
    }
    Sheet none;
    EXPECT_FALSE(ReadSheet(header(1, 1).data(), 53, none));
}

TEST(FontSheet, WriterLaysOutTheHeaderAndSwapsRedAndBlue) {
    const uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<uint8_t> bmp = GetBMP32FromRAW(pixels, 8, 2, 1);
    ASSERT_EQ(bmp.size(), 62u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(Qel::IO::LoadU32(&bmp[2]), 62u);
    EXPECT_EQ(Qel::IO::LoadU32(&bmp[10]), 54u);
    EXPECT_EQ(Qel::IO::LoadU32(&bmp[14]), 40u);
    EXPECT_EQ(int32_t(Qel::IO::LoadU32(&bmp[18])), 2);
    EXPECT_EQ(int32_t(Qel::IO::LoadU32(&bmp[22])), -1);
    EXPECT_EQ(Qel::IO::LoadU16(&bmp[26]), 1);
    EXPECT_EQ(Qel::IO::LoadU16(&bmp[28]), 32);
    EXPECT_EQ(std::vector<uint8_t>(bmp.begin() + 54, bmp.end()), (std::vector<uint8_t>{3, 2, 1, 4, 7, 6, 5, 8}));
    Sheet sheet;
    ASSERT_TRUE(ReadSheet(bmp.data(), bmp.size(), sheet));
    EXPECT_EQ(sheet.width, 2);
    EXPECT_EQ(sheet.height, 1);
    // One byte less than 2 x 1 x 4, or a side of zero, gives an empty result instead of a partial
    // file.
    EXPECT_TRUE(GetBMP32FromRAW(pixels, 7, 2, 1).empty());
    EXPECT_TRUE(GetBMP32FromRAW(pixels, 8, 0, 1).empty());
}

TEST(FontPaths, FollowTheFontsFolderAndName) {
    EXPECT_EQ(SheetPath("A/B.ttf", 32), "A/fonts_generated/B_32.bmp");
    EXPECT_EQ(MetaPath("A/B.ttf", 32), "A/fonts_generated/B_32.meta");
    EXPECT_EQ(SavedMetaPath("A/B.ttf", 32), "A/B_32.meta");
    EXPECT_EQ(UsedFontsListPath("x/y/B.ttf"), "x/y/usedfontslist.txt");
    EXPECT_EQ(SheetPath("B.ttf", 9), "./fonts_generated/B_9.bmp");
    EXPECT_EQ(FontName("A/B.otf"), "B.otf");
}

TEST(UsedFonts, ListIsSortedWithoutRepeatsAndKeptInTheDataFolderForTheResources) {
    const std::string dir = folder("usedfonts");
    const std::string font = dir + "/B.ttf";
    ASSERT_TRUE(MarkFontAsUsed(font, 48));
    EXPECT_EQ(readText(dir + "/usedfontslist.txt"), "B.ttf_48\n");

    // The temporary stream closes at the end of the statement, so the list is written out before
    // the next call reads it.
    std::ofstream(dir + "/usedfontslist.txt") << "Z.ttf_10\nB.ttf_48\nA.ttf_3\nZ.ttf_10\n";
    ASSERT_TRUE(MarkFontAsUsed(font, 32));
    ASSERT_TRUE(MarkFontAsUsed(font, 48));
    EXPECT_EQ(readText(dir + "/usedfontslist.txt"), "A.ttf_3\nB.ttf_32\nB.ttf_48\nZ.ttf_10\n");

    // A font among the application's resources leaves the pack as it is: its list goes to the data folder
    // (made when missing), on every load.
    const std::string pack = folder("usedfonts-pack");
    // folder() reads QUORVANE_DATA_DIR itself, so both folders are made before the variable is
    // changed.
    const std::string data = folder("usedfonts-data") + "/not-yet";
    ::mkdir((pack + "/Fonts").c_str(), 0755);
    struct Saved {
        const char* name;
        std::string value;
        // Tells a variable that was unset from one that was empty, so that each is put back as it
        // was.
        bool set;
    } saved[] = {{"QUORVANE_APP_DIR", "", false}, {"QUORVANE_DATA_DIR", "", false}};
    for (Saved& v : saved)
        if (const char* old = std::getenv(v.name)) v.value = old, v.set = true;
    ::setenv("QUORVANE_APP_DIR", pack.c_str(), 1);
    ::setenv("QUORVANE_DATA_DIR", data.c_str(), 1);
    EXPECT_EQ(UsedFontsListLocation(pack + "/Fonts/B.ttf"), data + "/usedfontslist.txt");
    // EXPECT and not ASSERT: an ASSERT that failed would leave the test here and skip putting the
    // environment back.
    EXPECT_TRUE(MarkFontAsUsed(pack + "/Fonts/B.ttf", 48));
    EXPECT_TRUE(MarkFontAsUsed(pack + "/B.ttf", 47));
    EXPECT_TRUE(MarkFontAsUsed(pack + "/Fonts/C.ttf", 12));
    for (const Saved& v : saved)
        if (v.set)
            ::setenv(v.name, v.value.c_str(), 1);
        else
            ::unsetenv(v.name);
    struct stat info;
    EXPECT_NE(::stat((pack + "/Fonts/usedfontslist.txt").c_str(), &info), 0);
    EXPECT_NE(::stat((pack + "/usedfontslist.txt").c_str(), &info), 0);
    EXPECT_EQ(readText(data + "/usedfontslist.txt"), "B.ttf_47\nB.ttf_48\nC.ttf_12\n");
    // A writable folder outside the resources keeps its list beside the fonts.
    EXPECT_EQ(UsedFontsListLocation(font), dir + "/usedfontslist.txt");
}

TEST(FontFilesRead, WholeFilesUpToALimit) {
    const std::string dir = folder("fontfiles-read");
    std::ofstream(dir + "/ten") << "0123456789";
    // Starts with one byte: ending at 10 and not 11 shows that a read replaces the contents.
    std::vector<uint8_t> out = {1};
    EXPECT_TRUE(ReadWholeFile(dir + "/ten", out, 10));
    EXPECT_EQ(out.size(), 10u);
    // The limit is inclusive, and a refused or missing file leaves the earlier 10 bytes in place.
    EXPECT_FALSE(ReadWholeFile(dir + "/ten", out, 9));
    EXPECT_FALSE(ReadWholeFile(dir + "/missing", out, 9));
    EXPECT_EQ(out.size(), 10u);
}

}  // namespace
