// The shared effect images under two threads.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/text/TextTestSupport.h"
#include "text/OutlineFont.h"
#include "text/Text.h"
#include "text/effects/Effects.h"

using namespace Qel::Text;

namespace {

// Two threads draw through effects on fonts of their own faces: the shared images are claimed in turn, so each
// sees exactly its own glyph between RenderGlyphBitmap and DoneGlyphBitmap.
TEST(EffectThreads, SharedImagesAreClaimedInTurn) {
    Init();  // the process allocator, which threads may share
    const auto bytes = TextTest::ReadBytes(TextTest::DejaVu("DejaVuSans.ttf"));
    struct Worker {
        // Each worker has its own copy of the file. It lives beside the font and outlasts it,
        // since Open is given a pointer into these bytes.
        std::vector<uint8_t> face;
        OutlineFont* font = nullptr;
        GlyphId glyph = 0;
        // The glyph's pixels as drawn before any thread starts, which every later drawing has to
        // repeat exactly.
        std::vector<uint32_t> expected;
        int mismatches = 0;
    } workers[2];
    const char16_t chars[2] = {u'g', u'W'};
    for (int i = 0; i < 2; ++i) {
        Worker& w = workers[i];
        w.face = bytes;
        Qel::Allocator::ICoreAllocator* a = Qel::Allocator::ICoreAllocator::GetDefaultAllocator();
        w.font = new (a->Alloc(sizeof(OutlineFont), nullptr, 0)) OutlineFont(a);
        w.font->AddRef();
        ASSERT_TRUE(w.font->Open(w.face.data(), uint32_t(w.face.size()), 0));
        // The workers differ in glyph, size (18 and 24) and effect, so pixels of one that end up
        // in the other's image show as mismatches.
        w.font->SetTransform(18.0f + float(i) * 6);
        w.font->SetSmoothing(1);
        w.font->SetEffect(i == 0 ? 1 : 2, 2, 2, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF);
        w.font->GetGlyphIds(&chars[i], 1, &w.glyph, true);
        const Font::GlyphBitmap* b = nullptr;
        ASSERT_TRUE(w.font->RenderGlyphBitmap(&b, w.glyph));
        for (uint32_t y = 0; y < b->mSizeY; ++y)
            for (uint32_t x = 0; x < b->mSizeX; ++x)
                w.expected.push_back(reinterpret_cast<const uint32_t*>(b->mpData + y * b->mnStride)[x]);
        // The bitmap is given back before the next worker draws, since the images are shared and a
        // claim lasts until this call.
        w.font->DoneGlyphBitmap(b);
    }
    auto run = [](Worker* w) {
        for (int n = 0; n < 200; ++n) {
            const Font::GlyphBitmap* b = nullptr;
            // A failed drawing counts as a mismatch. There is no bitmap to give back then, so the
            // loop skips DoneGlyphBitmap.
            if (!w->font->RenderGlyphBitmap(&b, w->glyph)) {
                ++w->mismatches;
                continue;
            }
            // Counts pixels across rows. The size check comes first in the condition, so a bitmap
            // that is too large never indexes past the expected pixels, and one that is too small
            // is caught after the loops.
            size_t k = 0;
            for (uint32_t y = 0; y < b->mSizeY; ++y)
                for (uint32_t x = 0; x < b->mSizeX; ++x, ++k)
                    if (k >= w->expected.size() ||
                        reinterpret_cast<const uint32_t*>(b->mpData + y * b->mnStride)[x] != w->expected[k])
                        ++w->mismatches;
            if (k != w->expected.size()) ++w->mismatches;
            w->font->DoneGlyphBitmap(b);
        }
    };
    // Each thread writes only to its own Worker, so the counts need no lock and are read after
    // both joins.
    std::thread a(run, &workers[0]), b(run, &workers[1]);
    a.join();
    b.join();
    for (Worker& w : workers) {
        EXPECT_EQ(w.mismatches, 0);
        w.font->Release();
    }
    Shutdown();
}

}  // namespace
