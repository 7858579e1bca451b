// The GL ES glyph cache on its CPU copies alone (no graphics interface): page format, updates, publication and
// freeing its pages when destroyed.
#include <gtest/gtest.h>

#include "tests/text/TextTestSupport.h"
#include "text/gles/GlyphCacheGLES.h"

using namespace Qel::Text;

namespace {

const Font* const kFont = reinterpret_cast<const Font*>(0x2000);

TEST(GlyphCacheGLESCpu, PagesAreFormat32WhateverTheOption) {
    TextTest::CountingAllocator a;
    GlyphCacheGLES cache(&a);
    cache.SetOption(GlyphCache::kOptionPageFormat, kBFGrayscale);
    ASSERT_EQ(cache.Init(1, 1), 1);
    TextureInfo* page = cache.GetTextureInfo(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->mFormat, uint32_t(kBFARGB));
    EXPECT_EQ(GlyphCacheGLES::GetTextureName(page), 0u);  // no GL: no texture name
    EXPECT_FALSE(cache.IsUpdating(page));                 // cleared and closed again by the set-up

    const uint8_t coverage[2] = {0x00, 0xC0};
    GlyphTextureInfo info;
    ASSERT_TRUE(cache.AddGlyphTexture(kFont, 1, coverage, 2, 1, 2, kBFGrayscale, info));
    ASSERT_TRUE(cache.IsUpdating(page));  // left open for the owner
    const uint32_t x = uint32_t(info.mX1 * 512);
    uint32_t words[2];
    std::memcpy(words, page->mpPixels + 4 * x, 8);
    EXPECT_EQ(words[0], 0x00FFFFFFu);
    EXPECT_EQ(words[1], 0xC0FFFFFFu);
    EXPECT_FALSE(cache.BeginUpdate(page));
    EXPECT_TRUE(cache.EndUpdate(page));
    EXPECT_FALSE(cache.EndUpdate(page));
    EXPECT_EQ(page->mpPixels, nullptr);
    cache.Shutdown();
}

TEST(GlyphCacheGLESCpu, PublishedCacheIsExchanged) {
    GlyphCacheGLES one, two;
    EXPECT_EQ(SetGlyphCacheGLES(&one), nullptr);
    EXPECT_EQ(GetGlyphCacheGLES(), &one);
    EXPECT_EQ(SetGlyphCacheGLES(&two), &one);
    EXPECT_EQ(SetGlyphCacheGLES(nullptr), &two);
}

TEST(GlyphCacheGLESCpu, DestroyedCacheFreesItsPagesEvenMidUpdate) {
    TextTest::CountingAllocator a;
    {
        GlyphCacheGLES cache(&a);
        cache.Init(2, 2);
        const uint8_t coverage = 255;
        GlyphTextureInfo info;
        ASSERT_TRUE(cache.AddGlyphTexture(kFont, 1, &coverage, 1, 1, 1, kBFGrayscale, info));
        EXPECT_GT(a.Bytes(), 2 * 512 * 512 * 4);
    }
    EXPECT_EQ(a.Bytes(), 0);
}

TEST(GlyphCacheGLESCpu, PageWithoutPixelsIsNoPage) {
    TextTest::CountingAllocator a;
    GlyphCacheGLES cache(&a);
    a.FailAfter(2);  // the page record and the storage record, not the pixels
    cache.Init(1, 1);
    EXPECT_EQ(cache.GetTextureInfoCount(), 0u);
    a.FailAfter(-1);
    EXPECT_NE(cache.AddTextureInfo(nullptr, false, false), nullptr);
    cache.Shutdown();
}

}  // namespace
