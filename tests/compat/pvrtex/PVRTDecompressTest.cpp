#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "compat/pvrtex/PVRTDecompress.h"

namespace {

using Pixel = std::array<int, 4>;

// Colour halves of a block's colour word, as the format packs them.
uint32_t OpaqueA(int r5, int g5, int b4) {
    return 0x8000u | r5 << 10 | g5 << 5 | b4 << 1;
}
uint32_t OpaqueB(int r5, int g5, int b5) {
    return 0x8000u | r5 << 10 | g5 << 5 | b5;
}
uint32_t TranslucentA(int a3, int r4, int g4, int b3) {
    return uint32_t(a3 << 12 | r4 << 8 | g4 << 4 | b3 << 1);
}
uint32_t TranslucentB(int a3, int r4, int g4, int b4) {
    return uint32_t(a3 << 12 | r4 << 8 | g4 << 4 | b4);
}

void PutBlock(std::vector<uint8_t>& data, size_t index, uint32_t modulation, uint32_t a, uint32_t b, bool mode) {
    const uint32_t colours = a | (mode ? 1u : 0u) | (b << 16);
    for (int i = 0; i < 4; ++i) {
        data[index * 8 + i] = uint8_t(modulation >> (8 * i));
        data[index * 8 + 4 + i] = uint8_t(colours >> (8 * i));
    }
}

// Every block of the image the same.
std::vector<uint8_t> Uniform(bool twoBit, int w, int h, uint32_t modulation, uint32_t a, uint32_t b, bool mode) {
    std::vector<uint8_t> data(PVRTCCompressedSize(twoBit, w, h));
    for (size_t i = 0; i < data.size() / 8; ++i) PutBlock(data, i, modulation, a, b, mode);
    return data;
}

std::vector<Pixel> Decode(const std::vector<uint8_t>& data, bool twoBit, int w, int h) {
    // One guard pixel past the end catches a decoder that writes too much.
    std::vector<uint8_t> out(size_t(w) * h * 4 + 4, 0xA5);
    PVRTCDecompress(data.data(), twoBit ? 1 : 0, w, h, out.data());
    EXPECT_EQ(out[out.size() - 1], 0xA5);
    std::vector<Pixel> pixels(size_t(w) * h);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = {out[i * 4], out[i * 4 + 1], out[i * 4 + 2], out[i * 4 + 3]};
    return pixels;
}

TEST(PVRTCDecompress, CompressedSizeCoversAtLeastTwoByTwoBlocksOfPowerOfTwoImages) {
    struct Case {
        bool twoBit;
        int w, h;
        size_t bytes;
    } cases[] = {
        {false, 256, 256, 32768}, {false, 8, 8, 32},  {false, 4, 4, 32}, {false, 1, 1, 32},
        {false, 16, 8, 64},       {false, 12, 8, 64}, {true, 8, 8, 32},  {true, 16, 8, 32},
        {true, 32, 32, 256},      {true, 1, 2, 32},   {false, 0, 8, 0},  {true, 8, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PVRTCCompressedSize(c.twoBit, c.w, c.h), c.bytes) << c.twoBit << " " << c.w << "x" << c.h;
    }
}

TEST(PVRTCDecompress, SolidBlocksGiveTheirColourEverywhere) {
    struct Case {
        const char* name;
        bool twoBit;
        int w, h;
        uint32_t a, b;
        Pixel expected;
    } cases[] = {
        // A has one blue bit less than B: 15 of 4 bits widens to the same 31 as B's 5 bits.
        {"opaque 4 bpp", false, 8, 8, OpaqueA(31, 0, 15), OpaqueB(31, 0, 31), {255, 0, 255, 255}},
        {"opaque 4 bpp, 4 x 4 of a 2 x 2 grid", false, 4, 4, OpaqueA(0, 31, 0), OpaqueB(0, 31, 0), {0, 255, 0, 255}},
        // 3-bit alpha 7 widens to 14 of 4 bits: translucent colours are never opaque.
        {"translucent 4 bpp", false, 8, 8, TranslucentA(7, 15, 0, 7), TranslucentB(7, 15, 0, 15), {255, 0, 255, 238}},
        {"translucent black", false, 8, 8, TranslucentA(0, 0, 0, 0), TranslucentB(0, 0, 0, 0), {0, 0, 0, 0}},
        {"opaque 2 bpp", true, 16, 8, OpaqueA(16, 8, 4), OpaqueB(16, 8, 8), {132, 66, 66, 255}},
        {"opaque 2 bpp, 8 x 8", true, 8, 8, OpaqueA(31, 31, 15), OpaqueB(31, 31, 31), {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whatever the modulation, A and B are one colour.
        for (bool mode : {false, true}) {
            const auto pixels = Decode(Uniform(c.twoBit, c.w, c.h, 0x9C3A65E1u, c.a, c.b, mode), c.twoBit, c.w, c.h);
            for (size_t i = 0; i < pixels.size(); ++i) {
                // Punch-through (4 bpp, mode 1, value 2) makes a pixel transparent.
                const bool punched =
                    !c.twoBit && mode && ((0x9C3A65E1u >> (2 * (i % c.w % 4 + 4 * (i / c.w % 4)))) & 3) == 2;
                Pixel want = c.expected;
                if (punched) want[3] = 0;
                ASSERT_EQ(pixels[i], want) << "pixel " << i << " mode " << mode;
            }
        }
    }
}

TEST(PVRTCDecompress, FourBitModulationBlendsBetweenTheTwoColours) {
    // Black A, white B; modulation value = column in the block. Mode 0 weights B by 0, 3/8, 5/8, 1; mode 1 by
    // 0, 1/2, 1/2 and 1, the third one with alpha 0.
    uint32_t columns = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) columns |= uint32_t(x) << (2 * (y * 4 + x));
    struct Case {
        bool mode;
        Pixel byColumn[4];
    } cases[] = {
        {false, {{0, 0, 0, 255}, {96, 96, 96, 255}, {159, 159, 159, 255}, {255, 255, 255, 255}}},
        {true, {{0, 0, 0, 255}, {128, 128, 128, 255}, {128, 128, 128, 0}, {255, 255, 255, 255}}},
    };
    for (const Case& c : cases) {
        const auto pixels =
            Decode(Uniform(false, 8, 8, columns, OpaqueA(0, 0, 0), OpaqueB(31, 31, 31), c.mode), false, 8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) ASSERT_EQ(pixels[y * 8 + x], c.byColumn[x % 4]) << x << "," << y;
    }
}

TEST(PVRTCDecompress, TwoBitDirectModulationIsOneBitPerPixel) {
    // Mode 0 at 2 bpp: bit y * 8 + x picks A (0) or B (1). A chequerboard of black and white.
    uint32_t chequer = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            if ((x + y) & 1) chequer |= 1u << (y * 8 + x);
    const auto pixels =
        Decode(Uniform(true, 16, 8, chequer, OpaqueA(0, 0, 0), OpaqueB(31, 31, 31), false), true, 16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const int v = ((x + y) & 1) ? 255 : 0;
            ASSERT_EQ(pixels[y * 16 + x], (Pixel{v, v, v, 255})) << x << "," << y;
        }
}

TEST(PVRTCDecompress, TwoBitInterpolatedModulationFillsTheChequerboardFromItsNeighbours) {
    // Mode 1 at 2 bpp: 2-bit values for the pixels with x + y even, raster order, 4 a row.
    auto stored = [](auto valueOf) {
        uint32_t word = 0;
        for (int y = 0; y < 4; ++y)
            for (int k = 0; k < 4; ++k) word |= uint32_t(valueOf(y, k) & 3) << (2 * (y * 4 + k));
        return word;
    };
    const uint32_t black = OpaqueA(0, 0, 0), white = OpaqueB(31, 31, 31);
    {
        // Rows 1 and 3 white, rows 0 and 2 black; bit 0 clear: the mean of four neighbours, two of each.
        const uint32_t word = stored([](int y, int) { return (y & 1) ? 3 : 0; });
        const auto pixels = Decode(Uniform(true, 16, 8, word, black, white, true), true, 16, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                const int v = ((x + y) & 1) ? 128 : ((y & 1) ? 255 : 0);
                ASSERT_EQ(pixels[y * 16 + x][0], v) << x << "," << y;
            }
    }
    {
        // Bit 0 set (the first value is 1, 3/8): one pair of neighbours, the vertical one when bit 20 (the
        // low bit of value 10) is set. Pixel (0, 1) lies between (15, 1) and (1, 1), both white, and between
        // (0, 0) at 3/8 and (0, 2) black.
        for (int vertical : {0, 1}) {
            const uint32_t word = stored([&](int y, int k) {
                if (y == 0 && k == 0) return 1;
                if (y == 2 && k == 2) return vertical;
                return (y & 1) ? 3 : 0;
            });
            ASSERT_EQ(word & 1, 1u);
            ASSERT_EQ((word >> 20) & 1, uint32_t(vertical));
            const auto pixels = Decode(Uniform(true, 16, 8, word, black, white, true), true, 16, 8);
            EXPECT_EQ(pixels[1 * 16 + 0][0], vertical ? 48 : 255);  // 3/16 of white, or all of it
        }
    }
    {
        // Every stored value the same: the pixels between them take it too.
        const auto pixels =
            Decode(Uniform(true, 16, 8, stored([](int, int) { return 2; }), black, white, true), true, 16, 8);
        for (const Pixel& p : pixels) ASSERT_EQ(p, (Pixel{159, 159, 159, 255}));
    }
}

TEST(PVRTCDecompress, ColoursAreUpscaledFromTheBlockCentresAndWrap) {
    // 8 x 8 at 4 bpp: block (0, 0) white, the other three black. Row 2 crosses the centre of block (0, 0).
    std::vector<uint8_t> data(PVRTCCompressedSize(false, 8, 8));
    for (size_t i = 0; i < 4; ++i) {
        const bool white = i == 0;
        PutBlock(data, i, 0, white ? OpaqueA(31, 31, 15) : OpaqueA(0, 0, 0),
                 white ? OpaqueB(31, 31, 31) : OpaqueB(0, 0, 0), false);
    }
    const auto pixels = Decode(data, false, 8, 8);
    // x = 2 is the centre; x = 4 is half-way to block (1, 0); x = 6 its centre; x = 0 half-way to block
    // (1, 0) across the left edge.
    const int row2[8] = {128, 191, 255, 191, 128, 64, 0, 64};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pixels[2 * 8 + x][0], row2[x]) << x;
    // On the column of the centre, likewise vertically.
    const int column2[8] = {128, 191, 255, 191, 128, 64, 0, 64};
    for (int y = 0; y < 8; ++y) EXPECT_EQ(pixels[y * 8 + 2][0], column2[y]) << y;
    EXPECT_EQ(pixels[4 * 8 + 4][0], 64);  // a quarter of each of the four
}

TEST(PVRTCDecompress, BlocksAreInMortonOrderWithTheLongerSideAbove) {
    // Block k of the data has red 4k; each block centre shows its own block's colour.
    struct Case {
        int w, h;
        std::vector<std::array<int, 3>> centres;  // block x, block y, position in the data
    } cases[] = {
        {16, 8, {{0, 0, 0}, {0, 1, 1}, {1, 0, 2}, {1, 1, 3}, {2, 0, 4}, {2, 1, 5}, {3, 0, 6}, {3, 1, 7}}},
        {8, 16, {{0, 0, 0}, {0, 1, 1}, {1, 0, 2}, {1, 1, 3}, {0, 2, 4}, {0, 3, 5}, {1, 2, 6}, {1, 3, 7}}},
        {16, 16, {{0, 0, 0}, {0, 1, 1}, {1, 0, 2}, {1, 1, 3}, {0, 2, 4}, {2, 0, 8}, {3, 3, 15}, {2, 1, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        std::vector<uint8_t> data(PVRTCCompressedSize(false, c.w, c.h));
        for (size_t k = 0; k < data.size() / 8; ++k)
            PutBlock(data, k, 0, OpaqueA(int(k) * 2, 0, 0), OpaqueB(int(k) * 2, 0, 0), false);
        const auto pixels = Decode(data, false, c.w, c.h);
        for (const auto& [bx, by, k] : c.centres) {
            const int red = (k * 2 * 255 + 15) / 31;
            EXPECT_EQ(pixels[size_t(by * 4 + 2) * c.w + bx * 4 + 2][0], red) << bx << "," << by;
        }
    }
}

}  // namespace
