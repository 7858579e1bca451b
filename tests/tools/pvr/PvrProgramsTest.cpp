// mkpvr and pvrinfo: a PNG to a texture file and its header back, every pixel type, cube maps, and the failures.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/fontfiles/FontFileWriters.h"
#include "engine/render/PVRTTextureHeader.h"
#include "tests/support/ProgramRunner.h"
#include "tests/support/TempFolder.h"

namespace {

class PvrPrograms : public ::testing::Test {
protected:
    using Run = qv_test::ProgramRun;

    void SetUp() override {
        // 256 x 128: red across, green down; the bottom-left pixel is (0, 254).
        std::vector<uint8_t> rgba(256 * 128 * 4);
        for (uint32_t y = 0; y < 128; ++y)
            for (uint32_t x = 0; x < 256; ++x) {
                // Four bytes per pixel, rows from the top: pixel (0, 127) starts at (127 * 256 +
                // 0) * 4 = 130048.
                uint8_t* p = &rgba[(y * 256 + x) * 4];
                // Each value fits a byte: x ends at 255, y * 2 at 254, and x ^ y stays below 256.
                // Row and column can thus be told from the colour, which the row order check below
                // relies on.
                p[0] = uint8_t(x), p[1] = uint8_t(y * 2), p[2] = uint8_t(x ^ y), p[3] = 255;
            }
        // A failed assertion here is fatal, so the test body does not run without its input image.
        ASSERT_TRUE(Quorvane::Content::FontFiles::WritePngRgba(m_dir + "/in.png", 256, 128, rgba));
    }
    Run run(const std::string& program, const std::string& args) {
        qv_test::ProgramOptions options;
        // The programs work in the test's folder, so tests pass plain names such as in.png and the
        // messages repeat them as given.
        options.folder = m_dir;
        return qv_test::RunProgram(program, args, options);
    }

    qv_test::TempFolder m_folder{"qv-pvr"};
    // Members are initialised in the order they are declared, so this must stay below m_folder.
    const std::string m_dir = m_folder.path();
};

TEST_F(PvrPrograms, MkpvrWithMipsThenPvrinfoPrintsTheHeader) {
    Run made = run("mkpvr", "--format rgba8888 --mips in.png out.pvr");
    ASSERT_EQ(made.status, 0) << made.err;
    Run info = run("pvrinfo", "out.pvr");
    ASSERT_EQ(info.status, 0) << info.err;
    // The searched texts end with the newline, so "surfaces 1" cannot match 16. The 8 mip levels
    // are those below the full image: its longer side goes 256, 128, 64, 32, 16, 8, 4, 2, 1, which
    // is eight halvings.
    for (const char* line :
         {"header size     52\n", "width           256\n", "height          128\n", "mip levels      8\n",
          "pixel type      0x12 (RGBA 8888)\n", "bits per pixel  32\n", "surfaces        1\n"})
        EXPECT_NE(info.out.find(line), std::string::npos) << line << " in\n" << info.out;

    // The file starts with the bottom row.
    const std::string bytes = qv_test::TempFolder::ReadFile(m_dir + "/out.pvr");
    // A 52 byte header and the first pixel's 4 bytes make 56, so the reads below stay inside the
    // data.
    ASSERT_GT(bytes.size(), 56u);
    EXPECT_EQ(uint8_t(bytes[52]), 0);
    // Green is y * 2, so 254 means row 127, the bottom one; the top row would give 0. The cast
    // matters because a signed char would hold -2.
    EXPECT_EQ(uint8_t(bytes[53]), 254);

    // A truncated file: an error and exit 1.
    std::ofstream(m_dir + "/short.pvr", std::ios::binary) << bytes.substr(0, bytes.size() - 1);
    Run truncated = run("pvrinfo", "short.pvr");
    EXPECT_EQ(truncated.status, 1);
    EXPECT_NE(truncated.err.find("short.pvr"), std::string::npos) << truncated.err;
}

TEST_F(PvrPrograms, EveryPixelTypeAndCubeMapsAreReadableByTheEngine) {
    // The cube row names five images and the run below adds the sixth, hence 6 surfaces. It passes
    // no --format and expects 0x12, the type that rgba8888 gives above.
    struct Case {
        const char* args;
        uint32_t pixelType, bitsPerPixel, surfaces, headerSize;
    } cases[] = {
        {"--format rgba4444", 0x10, 16, 1, 52},
        {"--format rgba5551 --mips", 0x11, 16, 1, 52},
        {"--format rgb565 --short-header", 0x13, 16, 1, 44},
        {"--format rgb888", 0x15, 24, 1, 52},
        {"--format i8 --mips", 0x16, 8, 1, 52},
        {"--format ai88", 0x17, 16, 1, 52},
        {"--cube --mips in.png in.png in.png in.png in.png", 0x12, 32, 6, 52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Run made = run("mkpvr", std::string(c.args) + " in.png t.pvr");
        // Must stop the test: t.pvr is reused, and after a failed run the file of the previous row
        // could be read instead.
        ASSERT_EQ(made.status, 0) << made.err;
        const std::string bytes = qv_test::TempFolder::ReadFile(m_dir + "/t.pvr");
        pellix::PVRTTextureLayout layout;
        ASSERT_TRUE(pellix::PVRTReadTextureLayout(bytes.data(), bytes.size(), nullptr, 0, false, false, layout));
        EXPECT_EQ(layout.pixelType, c.pixelType);
        EXPECT_EQ(layout.header.bitsPerPixel, c.bitsPerPixel);
        EXPECT_EQ(layout.surfaces, c.surfaces);
        EXPECT_EQ(layout.header.headerSize, c.headerSize);
    }
}

TEST_F(PvrPrograms, FailuresNameTheFile) {
    std::ofstream(m_dir + "/not.png") << "not a png";
    struct Case {
        const char* program;
        const char* args;
        // 2 for a wrong command line, 1 for a file that cannot be read, understood or written.
        int status;
        const char* told;
    } cases[] = {
        {"mkpvr", "missing.png out.pvr", 1, "cannot read missing.png: No such file or directory"},
        {"mkpvr", "not.png out.pvr", 1, "not.png is not a PNG image"},
        {"mkpvr", "--cube in.png out.pvr", 2, "six images"},
        {"mkpvr", "in.png", 2, "one image and the output file"},
        {"mkpvr", "in.png no-such-folder/out.pvr", 1, "cannot write no-such-folder/out.pvr.tmp"},
        {"pvrinfo", "missing.pvr", 1, "cannot read missing.pvr: No such file or directory"},
        {"pvrinfo", "in.png", 1, "in.png is not a texture file"},
        {"pvrinfo", "", 2, "missing file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.args);
        Run r = run(c.program, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
    }
    // Checked after all rows, several of which name out.pvr as their output: a failed run must
    // leave no texture file behind.
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/out.pvr"));
}

}  // namespace
