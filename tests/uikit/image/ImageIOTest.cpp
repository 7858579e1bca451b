// Decoding PNG files into bottom-row-first red, green, blue, alpha pixels, checked against ImageMagick's own
// decoding of the same files; the loader table keyed by exact extension; failures that keep what was loaded.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "uikit/image/imageio.h"

namespace {

// Needs a running test, since the folder is named after it. Nothing is deleted, so files of an
// earlier run may still be here: tests write what they read, and a name meant to be missing must
// never be written.
std::string folder() {
    const char* data = std::getenv("QUORVANE_DATA_DIR");
    const std::string root = data ? data : ::testing::TempDir();
    ::mkdir(root.c_str(), 0755);
    // A folder per test: ctest runs the tests of this program side by side.
    const std::string path = root + "/uikit-image-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ::mkdir(path.c_str(), 0755);
    return path;
}

// False for any exit code but 0. The shell reports a missing program that way too, with its
// message dropped, so the tests can skip quietly where ImageMagick is not installed.
bool run(const std::string& command) {
    return std::system((command + " 2>/dev/null").c_str()) == 0;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The picture's rows as ImageMagick decodes them (top row first, 8-bit red, green, blue, alpha).
bool magickRGBA(const std::string& png, std::vector<uint8_t>& out) {
    const std::string raw = png + ".rgba";
    if (!run("convert '" + png + "' -depth 8 rgba:'" + raw + "'")) return false;
    out = readFile(raw);
    return true;
}

class ImageIO : public ::testing::Test {
protected:
    // Runs once before the first test here. The loader table is shared by the whole process, so a
    // test that changes it has to put it back.
    static void SetUpTestSuite() { UImageIO::init(); }
};

TEST_F(ImageIO, TwoByTwoComesBottomRowFirstAsRedGreenBlueAlpha) {
    const std::string dir = folder();
    // Top-left red, top-right green, bottom-left blue, bottom-right white.
    writeFile(dir + "/quad.rgba", {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    if (!run("convert -size 2x2 -depth 8 rgba:'" + dir + "/quad.rgba' PNG32:'" + dir + "/quad.png'"))
        GTEST_SKIP() << "ImageMagick's convert cannot write PNG files here";
    UImageIO image((dir + "/quad.png").c_str());
    ASSERT_NE(image.getPixels(), nullptr);
    EXPECT_EQ(image.getWidth(), 2);
    EXPECT_EQ(image.getHeight(), 2);
    EXPECT_EQ(image.getImageComponents(), 4);
    const std::vector<uint8_t> want = {0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255};
    EXPECT_EQ(std::vector<uint8_t>(image.getPixels(), image.getPixels() + 16), want);
    EXPECT_EQ(image.getComment(), dir + "/quad.png");
}

TEST_F(ImageIO, EqualsImageMagicksDecodingForEveryKindOfPicture) {
    const std::string dir = folder();
    struct Case {
        const char* name;
        const char* recipe;  // convert arguments that write the picture
    };
    const Case cases[] = {
        {"rgb", "-size 100x60 gradient:red-blue PNG24:"},
        {"rgba", "-size 100x60 xc:none -fill 'rgba(255,0,0,0.5)' -draw 'circle 50,30 50,5' PNG32:"},
        {"palette", "-size 37x23 xc:none -fill blue -draw 'circle 18,11 18,2' PNG8:"},
        {"grey", "-size 64x64 gradient:black-white -colorspace Gray -depth 8 PNG:"},
        {"interlaced", "-size 33x17 gradient:yellow-navy -interlace PNG PNG24:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string png = dir + "/" + c.name + ".png";
        std::string recipe = c.recipe;
        // The last colon, because earlier ones belong to the recipe: the path goes after "PNG24:",
        // not after "gradient:".
        const size_t colon = recipe.rfind(':');
        recipe.insert(colon + 1, "'" + png + "'");
        std::vector<uint8_t> want;
        // Skipping leaves the whole test, so the pictures after this one are not compared either.
        if (!run("convert " + recipe) || !magickRGBA(png, want)) {
            GTEST_SKIP() << "ImageMagick's convert cannot write or read PNG files here";
        }
        UImageIO image(png.c_str());
        ASSERT_NE(image.getPixels(), nullptr);
        const size_t pitch = size_t(image.getWidth()) * 4;
        ASSERT_EQ(want.size(), pitch * size_t(image.getHeight()));
        std::vector<uint8_t> topFirst;
        // Walks from the last stored row to the first, turning bottom-first rows into
        // ImageMagick's order. y is signed so that the loop can end at -1.
        for (int32_t y = image.getHeight() - 1; y >= 0; --y)
            topFirst.insert(topFirst.end(), image.getPixels() + size_t(y) * pitch,
                            image.getPixels() + size_t(y + 1) * pitch);
        EXPECT_TRUE(topFirst == want);
    }
}

TEST_F(ImageIO, FailuresKeepThePixelsLoadedBefore) {
    const std::string dir = folder();
    const unsigned char pixel[4] = {1, 2, 3, 4};
    UImageIO image(pixel, 1, 1, 4);
    ASSERT_NE(image.getPixels(), nullptr);
    // Compared by address below: a failed load may not even swap in an equal copy.
    const unsigned char* kept = image.getPixels();

    // A right signature and chunk name, but only one of the 13 bytes the IHDR chunk announces.
    writeFile(dir + "/junk.png", {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0});
    writeFile(dir + "/empty.png", {});
    const char* source = std::getenv("QV_SOURCE_DIR");
    std::vector<uint8_t> png = readFile(std::string(source ? source : ".") + "/tests/uikit/image/seeds/png/2x2.png");
    // A seed that cannot be opened reads as no bytes. These two files are then not written, and
    // their names fail in the loop all the same.
    if (!png.empty()) {
        writeFile(dir + "/cut.png", std::vector<uint8_t>(png.begin(), png.begin() + std::ptrdiff_t(png.size() / 2)));
        // A complete picture, refused only for its extension: the table knows .png and .PNG but
        // not .Png.
        writeFile(dir + "/quad.Png", png);
    }
    // An over-wide picture (written by libpng) is refused before any pixel buffer is made.
    {
        png_image wide{};
        wide.version = PNG_IMAGE_VERSION;
        wide.width = UImageIO::kMaxSide + 1;
        wide.height = 1;
        wide.format = PNG_FORMAT_RGBA;
        const std::vector<uint8_t> row(size_t(wide.width) * 4, 200);
        ASSERT_TRUE(png_image_write_to_file(&wide, (dir + "/wide.png").c_str(), 0, row.data(), 0, nullptr));
    }
    for (const char* name : {"missing.png", "junk.png", "empty.png", "cut.png", "quad.Png", "noext", "wide.png"}) {
        EXPECT_FALSE(image.load((dir + "/" + name).c_str())) << name;
        EXPECT_EQ(image.getPixels(), kept) << name;
        EXPECT_EQ(image.getWidth(), 1);
    }
    EXPECT_EQ(image.getPixels()[3], 4);
}

// A texture's load: the picture's rows (as the plain load gives them) in the last rows of a power-of-two buffer,
// left-aligned, every other byte zero; sides already powers of two give the plain rows alone. Failures keep what
// was loaded before, as the plain load's do.
TEST_F(ImageIO, APowerOfTwoLoadLaysThePictureIntoTheLastRows) {
    const std::string dir = folder();
    struct Case {
        uint32_t width, height;
        int32_t storageWidth, storageHeight;
    };
    // Each side is rounded up on its own: 5 x 3 is stored as 8 x 4, and 1 is already a power of
    // two, so 17 x 1 becomes 32 x 1.
    for (const Case& c : {Case{5, 3, 8, 4}, Case{4, 4, 4, 4}, Case{17, 1, 32, 1}, Case{1, 9, 1, 16}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        png_image picture{};
        picture.version = PNG_IMAGE_VERSION;
        picture.width = c.width;
        picture.height = c.height;
        picture.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> rgba(size_t(c.width) * c.height * 4);
        // The step is odd, so values repeat only after 256 bytes. The largest picture here has 68,
        // so no value occurs twice in one and a misplaced byte shows up.
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 37 + 11);
        const std::string png = dir + "/p" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png";
        ASSERT_TRUE(png_image_write_to_file(&picture, png.c_str(), 0, rgba.data(), 0, nullptr));

        UImageIO plain(png.c_str());
        UImageIO padded;
        ASSERT_TRUE(padded.loadPowerOfTwo(png.c_str()));
        ASSERT_NE(plain.getPixels(), nullptr);
        EXPECT_EQ(padded.getSize(), plain.getSize());
        EXPECT_EQ(padded.getStorageSize(), CDimension(c.storageWidth, c.storageHeight));
        EXPECT_EQ(plain.getStorageSize(), plain.getSize());
        EXPECT_EQ(padded.getImageComponents(), 4);
        const size_t rowBytes = size_t(c.width) * 4, pitch = size_t(c.storageWidth) * 4;
        // Empty rows come first in the buffer. For 5 x 3 in 8 x 4 there is one: bytes 0 to 31 stay
        // zero, the picture's rows start at 32, 64 and 96, and the last 12 of each row's 32 bytes
        // are zero.
        const size_t topRows = size_t(c.storageHeight) - c.height;
        std::vector<uint8_t> want(pitch * size_t(c.storageHeight), 0);
        for (size_t row = 0; row < c.height; ++row)
            std::copy_n(plain.getPixels() + row * rowBytes, rowBytes,
                        want.begin() + std::ptrdiff_t((topRows + row) * pitch));
        // Goes by the length of the whole storage, so the padding is checked as well as the
        // picture.
        EXPECT_TRUE(std::equal(want.begin(), want.end(), padded.getPixels()));
    }

    UImageIO image;
    ASSERT_TRUE(image.loadPowerOfTwo((dir + "/p5x3.png").c_str()));
    const unsigned char* kept = image.getPixels();
    writeFile(dir + "/junk.png", {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0});
    std::vector<uint8_t> png = readFile(dir + "/p5x3.png");
    // The closing IEND chunk takes 12 bytes, so losing 20 also damages the chunk before it.
    writeFile(dir + "/cut.png", std::vector<uint8_t>(png.begin(), png.end() - 20));
    ::mkdir((dir + "/folder.png").c_str(), 0755);
    for (const char* name : {"missing.png", "junk.png", "cut.png", "folder.png", "noext"}) {
        EXPECT_FALSE(image.loadPowerOfTwo((dir + "/" + name).c_str())) << name;
        EXPECT_EQ(image.getPixels(), kept) << name;
        // Still 8 x 4: the storage size belongs to the kept pixels and must not change without
        // them.
        EXPECT_EQ(image.getStorageSize(), CDimension(8, 4)) << name;
    }
    EXPECT_FALSE(image.loadPowerOfTwo(""));
}

// Never called: only the address matters, and it must differ from otherLoader's for the table test
// to mean anything.
unsigned char* fakeLoader(UImageIO*, Qel::IO::IStream*, std::string&, int32_t&, int32_t&, int32_t&) {
    return nullptr;
}
unsigned char* otherLoader(UImageIO*, Qel::IO::IStream*, std::string&, int32_t&, int32_t&, int32_t&) {
    return nullptr;
}

TEST_F(ImageIO, LoaderTableIsKeyedByTheExactExtension) {
    EXPECT_EQ(UImageIO::getAvailableLoadingExtensions(), (std::vector<std::string>{".PNG", ".png"}));
    // Registering returns the loader that was there before, which is how the table is read
    // throughout this test.
    EXPECT_EQ(UImageIO::registerLoader(&fakeLoader, ".png"), &PNGLoader);
    EXPECT_EQ(UImageIO::registerLoader(nullptr, ".png"), &fakeLoader);  // a null loader only asks
    // Names a loader that is not the registered one, so nothing is removed.
    UImageIO::unregisterLoader(&otherLoader, ".png");
    EXPECT_EQ(UImageIO::registerLoader(nullptr, ".png"), &fakeLoader);
    UImageIO::unregisterLoader(&fakeLoader, ".png");
    EXPECT_EQ(UImageIO::registerLoader(nullptr, ".png"), nullptr);
    // Puts the PNG loader back, for this check and for tests that run later in the same process.
    UImageIO::init();
    EXPECT_EQ(UImageIO::registerLoader(nullptr, ".png"), &PNGLoader);
    EXPECT_TRUE(UImageIO::getAvailableSavingExtensions().empty());
    EXPECT_FALSE(UImageIO().save((folder() + "/out.png").c_str()));

    // The extension runs from the last dot to the end, folders included: "a.b/c" gives ".b/c", and
    // a closing dot gives just ".".
    const std::pair<const char*, const char*> extensions[] = {
        {"a/b.png", ".png"}, {"a.b/c", ".b/c"}, {"noext", ""}, {"x.tar.gz", ".gz"}, {"dot.", "."}};
    for (const auto& [path, extension] : extensions) EXPECT_EQ(getFileExtension(path), extension) << path;
}

TEST_F(ImageIO, BuffersOfABadSizeAreNotMade) {
    const unsigned char pixel[4] = {};
    // Each case breaks one limit: a side below 1 or above kMaxSide, or a component count of 0 or
    // 5. Both constructors, with and without source pixels, then leave the image without a buffer.
    for (auto [w, h, c] : {std::tuple{0, 1, 4}, {1, -1, 4}, {1, 1, 0}, {1, 1, 5}, {UImageIO::kMaxSide + 1, 1, 4}}) {
        EXPECT_EQ(UImageIO(pixel, w, h, c).getPixels(), nullptr) << w << "x" << h << "x" << c;
        EXPECT_EQ(UImageIO(w, h, c).getPixels(), nullptr);
    }
    UImageIO blank(3, 2, 3);
    EXPECT_NE(blank.getPixels(), nullptr);
    EXPECT_EQ(blank.getSize(), CDimension(3, 2));
}

}  // namespace
