// The glyph cache in memory: packing, the pixel conversions, DXT3 against libsquish, and failures.
#include <gtest/gtest.h>
#include <squish.h>

#include "tests/text/TextTestSupport.h"
#include "text/GlyphCache.h"
#include "text/Text.h"

using namespace Qel::Text;

namespace {

// Drives GlyphCache_Memory through whole life cycles: set options, Init to make pages, place areas
// or add glyphs, read the page memory back, then Shutdown. The packing tests ask for bare areas,
// while the map and write tests go through AddGlyphTexture, which finds an area, converts the
// pixels and records the glyph under font, id and scale. The tests that add glyphs share this one
// font address, a made-up value that serves as a key and must not be read through.
const Font* const kFont = reinterpret_cast<const Font*>(0x1000);

struct Placement {
    uint32_t w, h, x, y;
};

TEST(GlyphCachePacking, ColumnsThenShelves) {
    TextTest::CountingAllocator a;
    GlyphCache_Memory cache(kBFGrayscale, &a);
    ASSERT_EQ(cache.Init(1, 1), 1);
    TextureInfo* page = cache.GetTextureInfo(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->mnSize, 512u);
    // The columns take the first 108 pixels, so the shelf has 512 - 108 = 404 left; the 405 wide
    // request below misses by one pixel.
    EXPECT_EQ(page->mnShelfX, 108u);
    const Placement rows[] = {
        {3, 10, 0, 0},     // first column (4 wide)
        {4, 10, 4, 0},     // too wide for the 4 column: the 8 column
        {30, 20, 108, 0},  // wider than every column: the shelf
        {25, 10, 140, 0},  // next on the shelf
    };
    for (const Placement& r : rows) {
        uint32_t x = 99, y = 99;
        ASSERT_EQ(cache.AllocateTextureArea(r.w, r.h, x, y), page) << r.w << "x" << r.h;
        EXPECT_EQ(x, r.x);
        EXPECT_EQ(y, r.y);
    }
    // The 10 row glyph uses up 12 rows of its column, just as the 30 wide one moved its neighbour
    // on the shelf from 108 to 140 and not to 138.
    EXPECT_EQ(page->mnColumnFill[0], 12u);
    uint32_t x, y;
    EXPECT_EQ(cache.AllocateTextureArea(405, 4, x, y), nullptr);  // wider than 512 - 108
    EXPECT_EQ(cache.AllocateTextureArea(30, 513, x, y), nullptr);
    EXPECT_EQ(cache.Init(4, 4), 2);  // counted only
    EXPECT_EQ(cache.GetTextureInfoCount(), 1u);
    // Init and Shutdown are counted, so this first Shutdown undoes the second Init and leaves the
    // page; the next one brings the count to 0 and frees it.
    EXPECT_EQ(cache.Shutdown(), 1);
    EXPECT_EQ(cache.GetTextureInfoCount(), 1u);
    EXPECT_EQ(cache.Shutdown(), 0);
    EXPECT_EQ(cache.GetTextureInfoCount(), 0u);
}

TEST(GlyphCachePacking, FullHeightGlyphFitsAnEmptyShelfAndClearingStartsOver) {
    TextTest::CountingAllocator a;
    GlyphCache_Memory cache(kBFGrayscale, &a);
    cache.SetOption(GlyphCache::kOptionPageSize, 64);
    cache.SetOption(GlyphCache::kOptionColumnCount, 0);
    // A negative gap is stored as 0, which leaves all 64 pixels of the page to the glyph.
    cache.SetOption(GlyphCache::kOptionGap, -5);
    EXPECT_EQ(cache.GetOption(GlyphCache::kOptionGap), 0);
    cache.Init(1, 1);
    TextureInfo* page = cache.GetTextureInfo(0);
    uint32_t x, y;
    ASSERT_EQ(cache.AllocateTextureArea(64, 64, x, y), page);
    EXPECT_EQ(cache.AllocateTextureArea(1, 1, x, y), nullptr);
    const uint32_t generation = page->mnGeneration;
    EXPECT_TRUE(cache.ClearTexture(page));
    EXPECT_EQ(page->mnGeneration, generation + 1);
    EXPECT_EQ(cache.AllocateTextureArea(1, 1, x, y), page);
    EXPECT_EQ(x, 0u);
    cache.Shutdown();
}

TEST(GlyphCachePacking, GrowsOnePageAtATimeUpToTheLimit) {
    TextTest::CountingAllocator a;
    GlyphCache_Memory cache(kBFGrayscale, &a);
    cache.SetOption(GlyphCache::kOptionPageSize, 64);
    cache.SetOption(GlyphCache::kOptionColumnCount, 0);
    cache.SetOption(GlyphCache::kOptionGrowWhenFull, 1);
    // At most two pages, one of them made now.
    cache.Init(2, 1);
    uint32_t x, y;
    ASSERT_EQ(cache.AllocateTextureArea(64, 64, x, y), cache.GetTextureInfo(0));
    TextureInfo* second = cache.AllocateTextureArea(64, 64, x, y);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, cache.GetTextureInfo(1));
    EXPECT_EQ(cache.AllocateTextureArea(64, 64, x, y), nullptr);  // the limit
    EXPECT_EQ(cache.GetTextureInfoCount(), 2u);
    cache.Shutdown();
}

TEST(GlyphCacheMap, ScalesAreKeyedInSixtyFourths) {
    TextTest::CountingAllocator a;
    GlyphCache_Memory cache(kBFGrayscale, &a);
    cache.Init(1, 1);
    const uint8_t image[4] = {1, 2, 3, 4};
    GlyphTextureInfo info;
    ASSERT_TRUE(cache.AddGlyphTexture(kFont, 7, image, 2, 2, 2, kBFGrayscale, info));
    EXPECT_EQ(info.mpTextureInfo, cache.GetTextureInfo(0));
    // Texture coordinates are fractions of the page: a 2 wide glyph at x = 0 ends at 2 / 512.
    EXPECT_EQ(info.mX2, 2.0f / 512);
    GlyphTextureInfo found;
    EXPECT_TRUE(cache.GetGlyphTextureInfo(kFont, 7, found));
    // Scales are cut down to whole 64ths: 1.01 * 64 = 64.64 gives 64, the key of scale 1, while
    // 1.02 * 64 = 65.28 gives 65 and finds nothing. Rounding to the nearest would already lose
    // 1.01.
    EXPECT_TRUE(cache.GetGlyphTextureInfo(kFont, 7, 1.01f, 1.0f, found));
    EXPECT_FALSE(cache.GetGlyphTextureInfo(kFont, 7, 1.02f, 1.0f, found));
    EXPECT_FALSE(cache.GetGlyphTextureInfo(kFont, 8, found));
    cache.RemoveTextureInfo(kFont);
    EXPECT_FALSE(cache.GetGlyphTextureInfo(kFont, 7, found));
    cache.Shutdown();
}

// Every conversion the writer has, on a small image: what lands in the page.
TEST(GlyphCacheWrite, ConversionTable) {
    const uint8_t gray[2] = {0x00, 0x80};
    const uint8_t mono[1] = {0x80};  // first pixel set
    struct Row {
        uint32_t page, image;
        const uint8_t* pixels;
        uint32_t first, second;  // the two pixels as written
    };
    // Coverage becomes alpha over white: gray 0x80 is 0x80FFFFFF with alpha in the top byte and
    // 0xFFFFFF80 with it in the lowest. A monochrome bit counts as full or no coverage, so 0x80,
    // read from the high bit down, gives 0xFF and then 0x00.
    const Row rows[] = {
        {kBFGrayscale, kBFGrayscale, gray, 0x00, 0x80},         {kBFGrayscale, kBFMonochrome, mono, 0xFF, 0x00},
        {kBFARGB, kBFGrayscale, gray, 0x00FFFFFF, 0x80FFFFFF},  {kBFRGBA, kBFGrayscale, gray, 0xFFFFFF00, 0xFFFFFF80},
        {kBFARGB, kBFMonochrome, mono, 0xFFFFFFFF, 0x00FFFFFF}, {kBFRGBA, kBFMonochrome, mono, 0xFFFFFFFF, 0xFFFFFF00},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.page << " from " << r.image);
        TextTest::CountingAllocator a;
        GlyphCache_Memory cache(r.page, &a);
        cache.Init(1, 1);
        GlyphTextureInfo info;
        ASSERT_TRUE(cache.AddGlyphTexture(kFont, 1, r.pixels, 2, 1, 2, r.image, info));
        const TextureInfo* page = cache.GetTextureInfo(0);
        if (r.page == kBFGrayscale) {
            EXPECT_EQ(page->mpPixels[0], r.first);
            EXPECT_EQ(page->mpPixels[1], r.second);
        } else {
            uint32_t words[2];
            std::memcpy(words, page->mpPixels, 8);
            EXPECT_EQ(words[0], r.first);
            EXPECT_EQ(words[1], r.second);
        }
        cache.Shutdown();
    }
}

TEST(GlyphCacheWrite, UnhandledFormatPairIsNotRecorded) {
    TextTest::CountingAllocator a;
    GlyphCache_Memory cache(kBFGrayscale, &a);
    cache.Init(1, 1);
    const uint32_t image[4] = {};
    GlyphTextureInfo info;
    // The area would fit, but the writer has no conversion from 32-bit colour to a coverage page.
    // The failure must leave no entry, or later lookups would return a glyph whose pixels were
    // never written.
    EXPECT_FALSE(cache.AddGlyphTexture(kFont, 1, image, 2, 2, 8, kBFARGB, info));
    EXPECT_FALSE(cache.GetGlyphTextureInfo(kFont, 1, info));
    EXPECT_EQ(cache.GetGlyphCount(), 0u);
    cache.Shutdown();
}

TEST(GlyphCacheWrite, RawWriterClipsToThePage) {
    // A 64 x 64 coverage page inside a larger block: nothing past the page's rows or columns changes.
    std::vector<uint8_t> block(64 * 64 + 256, 0x11);
    std::vector<uint8_t> image(16 * 16, 0xEE);
    TextTest::CountingAllocator a;
    GlyphCache_Memory cache(kBFGrayscale, &a);
    // The area starts at 56, 56, so 8 of its 16 rows and columns fit. Without the clip, row 64
    // would land at bytes 4152 to 4167, in the guard bytes after the 64 * 64 page.
    EXPECT_TRUE(cache.WriteTextureArea(block.data(), 56, 56, 64, kBFGrayscale, image.data(), 16, 16, 16, kBFGrayscale));
    EXPECT_EQ(block[63 * 64 + 63], 0xEE);
    EXPECT_EQ(block[56 * 64 + 55], 0x11);
    for (size_t i = 64 * 64; i < block.size(); ++i) ASSERT_EQ(block[i], 0x11) << i;
    // Starting right of the page leaves nothing to write, which still counts as success.
    EXPECT_TRUE(cache.WriteTextureArea(block.data(), 70, 0, 64, kBFGrayscale, image.data(), 16, 16, 16, kBFGrayscale));
    for (size_t i = 64 * 64; i < block.size(); ++i) ASSERT_EQ(block[i], 0x11) << i;
}

TEST(GlyphCacheWrite, FailedPageStorageGivesNoPage) {
    TextTest::CountingAllocator a;
    {
        GlyphCache_Memory cache(kBFGrayscale, &a);
        a.FailAfter(1);  // the page record, not its pixels
        // Init counts the call even though its page could not be made; once the allocator
        // recovers, a page can be added by hand.
        EXPECT_EQ(cache.Init(1, 1), 1);
        EXPECT_EQ(cache.GetTextureInfoCount(), 0u);
        a.FailAfter(-1);
        EXPECT_NE(cache.AddTextureInfo(nullptr, false, false), nullptr);
        cache.Shutdown();
    }
    // Read after the inner scope has destroyed the cache: the record allocated before the failure
    // must have been given back too.
    EXPECT_EQ(a.Bytes(), 0);
}

TEST(GlyphCacheWrite, ACacheDestroyedWhileInitialisedFreesItsPages) {
    TextTest::CountingAllocator a;
    {
        GlyphCache_Memory cache(kBFARGB, &a);
        cache.Init(2, 2);
        cache.Init(2, 2);
        EXPECT_GT(a.Bytes(), 512 * 512 * 4);
    }
    EXPECT_EQ(a.Bytes(), 0);
}

// Blocks of a DXT3 page: a cleared page is transparent white; coverage changes only alpha halves; colour halves
// of 32-bit images are what libsquish makes of the block.
TEST(GlyphCacheDxt3, ClearedPageIsTransparentWhite) {
    TextTest::CountingAllocator a;
    GlyphCache_Memory cache(kBFDXT3, &a);
    cache.Init(1, 1);
    const TextureInfo* page = cache.GetTextureInfo(0);
    ASSERT_EQ(page->mFormat, kBFDXT3);
    ASSERT_EQ(page->mnPitch, 512u * 4);
    // Eight bytes of alpha, all zero, then two equal white end colours and colour indexes of 0.
    static const uint8_t kWhite[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    for (size_t b = 0; b < 128 * 128; ++b) ASSERT_EQ(std::memcmp(page->mpPixels + 16 * b, kWhite, 16), 0) << b;

    // A 6 x 5 coverage glyph (in the 8-wide column at x = 4): two blocks across, two down.
    uint8_t glyph[5 * 6];
    for (int i = 0; i < 30; ++i) glyph[i] = uint8_t(i * 8 + 7);
    GlyphTextureInfo info;
    ASSERT_TRUE(cache.AddGlyphTexture(kFont, 1, glyph, 6, 5, 6, kBFGrayscale, info));
    ASSERT_EQ(info.mX1 * 512, 4.0f);
    ASSERT_EQ(info.mY1, 0.0f);
    const uint8_t* origin = page->mpPixels + 16;
    EXPECT_EQ(std::memcmp(page->mpPixels, kWhite, 16), 0);  // the block left of the glyph
    const uint8_t* block0 = origin;
    EXPECT_EQ(std::memcmp(block0 + 8, kWhite + 8, 8), 0);
    for (int row = 0; row < 4; ++row) {
        // A row of four alphas is a little-endian 16-bit word with the leftmost pixel in the
        // lowest four bits.
        const uint16_t v = uint16_t(block0[2 * row] | (block0[2 * row + 1] << 8));
        for (int k = 0; k < 4; ++k) EXPECT_EQ((v >> (4 * k)) & 0xF, glyph[row * 6 + k] >> 4);
    }
    const uint8_t* block1 = origin + 16;
    const uint16_t tail = uint16_t(block1[0] | (block1[1] << 8));
    EXPECT_EQ(tail & 0xF, glyph[4] >> 4);
    EXPECT_EQ((tail >> 4) & 0xF, glyph[5] >> 4);
    EXPECT_EQ(tail >> 8, 0);                        // beyond the glyph's width
    const uint8_t* below = origin + page->mnPitch;  // the fifth row is the next block row's first
    const uint16_t fifth = uint16_t(below[0] | (below[1] << 8));
    EXPECT_EQ(fifth & 0xF, glyph[24] >> 4);
    cache.Shutdown();
}

TEST(GlyphCacheDxt3, ColourHalvesAreLibsquishsBlocks) {
    TextTest::CountingAllocator a;
    GlyphCache_Memory cache(kBFDXT3, &a);
    cache.Init(1, 1);
    // An 8 x 4 image of two blocks in format 32 (bytes red, green, blue, alpha).
    uint8_t image[8 * 4 * 4];
    for (int i = 0; i < 32; ++i) {
        image[4 * i + 0] = uint8_t(i * 7);
        image[4 * i + 1] = uint8_t(255 - i * 5);
        image[4 * i + 2] = uint8_t(i * 3 + 40);
        image[4 * i + 3] = uint8_t(i * 8);
    }
    GlyphTextureInfo info;
    ASSERT_TRUE(cache.AddGlyphTexture(kFont, 1, image, 8, 4, 32, kBFARGB, info));
    const TextureInfo* page = cache.GetTextureInfo(0);
    // The glyph is the first on the page and sits at y = 0, so its x alone gives the block.
    const size_t first = size_t(info.mX1 * 512) / 4;  // the glyph's first block
    for (int b = 0; b < 2; ++b) {
        uint8_t rgba[64];
        // Gathers one 4 x 4 block: image rows are 32 bytes apart and the second block begins 16
        // bytes into each.
        for (int r = 0; r < 4; ++r) std::memcpy(rgba + 16 * r, image + r * 32 + b * 16, 16);
        uint8_t expect[16];
        squish::Compress(rgba, expect, squish::kDxt3);
        const uint8_t* block = page->mpPixels + 16 * (first + b);
        // Just the colour half is compared with libsquish. It rounds alpha to the nearest of 16
        // levels, so 240 would become 14 there, while the page keeps the top four bits, 15.
        EXPECT_EQ(std::memcmp(block + 8, expect + 8, 8), 0) << "block " << b;
        // The alpha half holds the top four bits of each pixel's alpha.
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) {
                const uint16_t v = uint16_t(block[2 * r] | (block[2 * r + 1] << 8));
                EXPECT_EQ((v >> (4 * k)) & 0xF, rgba[16 * r + 4 * k + 3] >> 4);
            }
    }
    cache.Shutdown();
}

}  // namespace
