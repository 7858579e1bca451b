/*
 * Checks the texture writer from single pixels up to whole files. Pixel encoding and halving are
 * compared with values worked out by hand, then a six-faced image is written and parsed by the
 * engine's own header reader, so that writer and reader must agree on flags, sizes and offsets.
 * The pixel data is then read at those offsets to prove the order of faces, levels and rows, and
 * the closing checksum is recomputed with zlib. Input that cannot be written must give false and
 * an error text.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>

#include "content/pvr/PvrWriter.h"
#include "engine/render/PVRTTextureHeader.h"
#include "runtime/codec/ByteCodec.h"

namespace {

namespace Pvr = Quorvane::Content::Pvr;

// Each channel is scaled to its field's maximum and rounded to nearest, then packed. For RGB565
// {0, 3, 5}: 3 * 63 / 255 = 0.74 gives 1, 5 * 31 / 255 = 0.61 gives 1, so the word is 1 << 5 | 1 =
// 0x0021, stored as 21 00.
TEST(PvrWriter, PixelsRoundToTheFormatsBits) {
    struct Case {
        Pvr::PixelFormat format;
        std::array<uint8_t, 4> rgba;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {Pvr::PixelFormat::RGBA8888, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {Pvr::PixelFormat::RGB888, {1, 2, 3, 4}, {1, 2, 3}},
        // 16-bit words, little-endian, red in the high bits.
        {Pvr::PixelFormat::RGBA4444, {255, 0, 136, 8}, {0x80, 0xF0}},  // 136 -> 8 of 15, 8 -> 0
        {Pvr::PixelFormat::RGBA4444, {0, 17, 0, 9}, {0x01, 0x01}},     // 9 -> 1 (0.53 of a step)
        {Pvr::PixelFormat::RGBA5551, {255, 255, 255, 128}, {0xFF, 0xFF}},
        {Pvr::PixelFormat::RGBA5551, {8, 0, 0, 127}, {0x00, 0x08}},  // 8 -> 1 of 31; alpha below half
        {Pvr::PixelFormat::RGB565, {0, 255, 0, 0}, {0xE0, 0x07}},
        {Pvr::PixelFormat::RGB565, {255, 2, 4, 0}, {0x00, 0xF8}},  // 2 of 255 -> 0 of 63, 4 -> 0 of 31
        {Pvr::PixelFormat::RGB565, {0, 3, 5, 0}, {0x21, 0x00}},    // 3 -> 1 of 63, 5 -> 1 of 31
        // Luminance 0.299 R + 0.587 G + 0.114 B, rounded.
        {Pvr::PixelFormat::I8, {255, 255, 255, 0}, {255}},
        {Pvr::PixelFormat::I8, {100, 0, 0, 0}, {30}},
        {Pvr::PixelFormat::AI88, {0, 100, 0, 77}, {59, 77}},
    };
    for (const Case& c : cases) {
        // Four bytes hold the widest format here. The buffer is then cut to the expected length,
        // so bytes past a shorter pixel are not compared.
        std::vector<uint8_t> out(4, 0xEE);
        Pvr::EncodePixel(c.format, c.rgba.data(), out.data());
        out.resize(c.bytes.size());
        EXPECT_EQ(out, c.bytes) << Pvr::PixelTypeOf(c.format) << " " << int(c.rgba[0]);
    }
}

TEST(PvrWriter, LevelsAreBoxFilteredDownToOneByOne) {
    // 4 x 2 red values 0..7: the 2 x 1 level averages each 2 x 2, the 1 x 1 level the pair.
    Pvr::Image image{4, 2, std::vector<uint8_t>(32, 255)};
    for (int i = 0; i < 8; ++i) image.rgba[i * 4] = uint8_t(i * 10);
    const Pvr::Image half = Pvr::HalfSize(image);
    ASSERT_EQ(half.width, 2u);
    ASSERT_EQ(half.height, 1u);
    EXPECT_EQ(half.rgba[0], 25);  // (0 + 10 + 40 + 50) / 4
    EXPECT_EQ(half.rgba[4], 45);
    EXPECT_EQ(half.rgba[3], 255);
    const Pvr::Image one = Pvr::HalfSize(half);
    ASSERT_EQ(one.width * one.height, 1u);
    EXPECT_EQ(one.rgba[0], 35);
    // Halving stops at 1 x 1 and never reaches a size of 0, so a loop over the levels has to end
    // by testing for 1 x 1.
    const Pvr::Image still = Pvr::HalfSize(one);
    EXPECT_EQ(still.width * still.height, 1u);
}

TEST(PvrWriter, FileHoldsEachFaceLevelByLevelBottomRowFirst) {
    // Two rows: top red 1, bottom red 2. Six faces differ in green.
    std::vector<Pvr::Image> faces;
    for (uint8_t f = 0; f < 6; ++f) {
        // All four channels start as the face number, and green keeps it to identify the face. Red
        // is then overwritten by row: pixels 0 and 1, the top, get 1, pixels 2 and 3, the bottom,
        // get 3.
        Pvr::Image face{2, 2, std::vector<uint8_t>(16, f)};
        face.rgba[0] = face.rgba[4] = 1;
        face.rgba[8] = face.rgba[12] = 3;
        faces.push_back(face);
    }
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(Pvr::WritePvr(faces, {Pvr::PixelFormat::RGBA8888, true, false}, file, error)) << error;
    pellix::PVRTTextureLayout layout;
    ASSERT_TRUE(pellix::PVRTReadTextureLayout(file.data(), file.size(), nullptr, 0, false, false, layout));
    EXPECT_EQ(layout.header.identifier, pellix::PVRTEX_IDENTIFIER);
    EXPECT_EQ(layout.header.surfaceCount, 6u);
    EXPECT_EQ(layout.header.flags, 0x12u | pellix::PVRTEX_MIPMAP | pellix::PVRTEX_CUBEMAP);
    EXPECT_EQ(layout.header.bitsPerPixel, 32u);
    // Counts the levels below the full-size one: a 2 x 2 face has just the 1 x 1 level.
    EXPECT_EQ(layout.levels, 1u);
    ASSERT_EQ(layout.header.surfaceSize, 2u * 2 * 4 + 4);
    for (uint32_t f = 0; f < 6; ++f) {
        // A face takes 16 bytes for its 2 x 2 level and 4 for the 1 x 1, so face f starts at 20 *
        // f. Within it the rows start at 0 and 8 and the small level at 16.
        const uint8_t* s = layout.data + f * layout.header.surfaceSize;
        EXPECT_EQ(s[0], 3) << f;  // the bottom row comes first
        EXPECT_EQ(s[8], 1) << f;
        EXPECT_EQ(s[1], f);
        EXPECT_EQ(s[16], 2) << f;  // the 1 x 1 level: (1 + 1 + 3 + 3) / 4
    }
    // The seal after the last face: zlib's CRC-32 of every byte before it.
    ASSERT_EQ(file.size(), 52 + 6 * layout.header.surfaceSize + 4);
    // 52 header bytes and 6 * 20 of pixels put the seal at 172 in a file of 176.
    const size_t sealed = file.size() - 4;
    EXPECT_EQ(Qel::IO::LoadU32(&file[sealed]), uint32_t(crc32(crc32(0L, Z_NULL, 0), file.data(), uInt(sealed))));
}

TEST(PvrWriter, RefusesWhatNoFileCanHold) {
    // Valid in itself, so the cases built from it fail by the number of faces or by the odd one
    // among them. The other images are wrong in one way each: the image of width 0 has the 0 bytes
    // its size asks for, and the wide one has all its pixels.
    const Pvr::Image ok{2, 2, std::vector<uint8_t>(16)};
    struct Case {
        const char* name;
        std::vector<Pvr::Image> faces;
    } cases[] = {
        {"no image", {}},
        {"two faces", {ok, ok}},
        {"empty", {Pvr::Image{0, 2, {}}}},
        {"too wide", {Pvr::Image{65536, 1, std::vector<uint8_t>(65536 * 4)}}},
        {"pixels short", {Pvr::Image{2, 2, std::vector<uint8_t>(15)}}},
        {"faces differ", {ok, ok, ok, ok, ok, Pvr::Image{1, 1, std::vector<uint8_t>(4)}}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file;
        std::string error;
        EXPECT_FALSE(Pvr::WritePvr(c.faces, {}, file, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

}  // namespace
