// Drawing a 2,000-glyph paragraph again, through the glyph cache beside FreeType rasterising every glyph anew.
// Redraw: the paragraph is laid out (pen positions with kerning and metrics, kept as a layout keeps them), and
// each draw gives every glyph its quad: a map look-up of its place in the page, or FreeType's load and render.
// LayoutAndDraw: each draw also measures and kerns every glyph again, which both ways pay alike. The cache is
// the GL ES one on its CPU copy, one 512 x 512 page. Counters: bytes the cache holds (the page, its record and
// the glyph map) and allocations made while drawing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "text/OutlineFont.h"
#include "text/Text.h"
#include "text/gles/GlyphCacheGLES.h"

using namespace Qel::Text;

namespace {

// Four benchmarks draw one fixed paragraph of glyph quads and differ in where each quad's texture
// data comes from. Shared builds a single Setup on first use: it loads the font, turns the text
// into glyph ids and fills the cache with each distinct glyph, so a timed loop starts with a warm
// cache. The redraw pair copies quads that Laidout computed once, while the other pair runs Layout
// on every iteration. The allocator here serves the cache alone, and its running totals become the
// reported counters.
class Counting : public Qel::Allocator::ICoreAllocator {
public:
    void* Alloc(size_t size, const char*, unsigned) override { return Take(size); }
    void* Alloc(size_t size, const char*, unsigned, unsigned, unsigned) override { return Take(size); }
    void Free(void* p, size_t) override {
        if (!p) return;
        // Take puts a 16-byte header holding the size before the block it hands out, so the size
        // is read back from there and the caller's own size argument is ignored. A request for 100
        // bytes takes 116 from malloc, adds 100 to the total, and takes the same 100 off here.
        char* block = static_cast<char*>(p) - 16;
        size_t size;
        std::memcpy(&size, block, sizeof(size));
        bytes -= long(size);
        std::free(block);
    }
    // Bytes now held, as the callers asked for them; the 16-byte headers are not counted.
    long bytes = 0;
    // Grows with every allocation and never falls, so a benchmark has to subtract the value it saw
    // at its start.
    long allocations = 0;

private:
    void* Take(size_t size) {
        char* block = static_cast<char*>(std::malloc(size + 16));
        std::memcpy(block, &size, sizeof(size));
        bytes += long(size);
        ++allocations;
        return block + 16;
    }
};

struct Quad {
    float x0, y0, x1, y1, u0, v0, u1, v1;
};

// Everything the benchmarks share, built once. The cache keeps its memory through cacheMemory, so
// that member has to live as long as the cache does.
struct Setup {
    std::vector<uint8_t> file;
    OutlineFont* font = nullptr;
    std::vector<GlyphId> ids;
    Counting cacheMemory;
    GlyphCacheGLES* cache = nullptr;
    long cacheBytes = 0;

    Setup() {
        Init();
        std::FILE* f = std::fopen("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "rb");
        std::fseek(f, 0, SEEK_END);
        file.resize(size_t(std::ftell(f)));
        std::fseek(f, 0, SEEK_SET);
        // A short read ends the program, since no benchmark means anything without the whole font.
        if (std::fread(file.data(), 1, file.size(), f) != file.size()) std::abort();
        std::fclose(f);
        font = new OutlineFont(nullptr);
        font->AddRef();
        font->Open(file.data(), uint32_t(file.size()), 0);
        font->SetTransform(12);
        font->SetSmoothing(1);
        const std::u16string sentence =
            u"Roll the dice, move your token and buy the street you land on; when every street of a colour is "
            u"yours, build houses, then a hotel, and collect rent from the other players. ";
        std::u16string text;
        while (text.size() < 2000) text += sentence;
        text.resize(2000);
        // Room for one glyph per UTF-16 unit, then cut down to the number that GetGlyphIds
        // reports.
        ids.resize(text.size());
        ids.resize(font->GetGlyphIds(text.data(), uint32_t(text.size()), ids.data(), true));
        cache = new GlyphCacheGLES(&cacheMemory);
        cache->Init(1, 1);
        for (GlyphId id : ids) {
            GlyphTextureInfo info;
            // A letter that came earlier in the text is already in the page, so each distinct
            // glyph is rendered and added only once.
            if (cache->GetGlyphTextureInfo(font, id, info)) continue;
            const Font::GlyphBitmap* b = nullptr;
            font->RenderGlyphBitmap(&b, id);
            cache->AddGlyphTexture(font, id, b->mpData, b->mSizeX, b->mSizeY, b->mnStride, kBFGrayscale, info);
            // The bitmap goes back to the font only after AddGlyphTexture has read its pixels.
            font->DoneGlyphBitmap(b);
        }
        // The page may still be open for writing after the last glyph; closing it here keeps that
        // work out of the timed loops.
        if (TextureInfo* page = cache->GetTextureInfo(0); cache->IsUpdating(page)) cache->EndUpdate(page);
        // Taken after the fill, so the figure covers the cache with the whole paragraph in it.
        cacheBytes = cacheMemory.bytes;
    }
};

Setup& Shared() {
    // Built on the first call. Each benchmark calls this before its loop, so loading and filling
    // are not timed.
    static Setup s;
    return s;
}

// Kerning, metrics and one quad per glyph, as any drawing of the paragraph needs.
template <typename Place>
void Layout(Setup& s, std::vector<Quad>& quads, Place place) {
    // Clearing keeps the capacity, so a vector reserved by the caller does not allocate again on
    // later draws.
    quads.clear();
    float pen = 0;
    for (size_t i = 0; i < s.ids.size(); ++i) {
        // Kerning belongs to a pair, so the first glyph has none; the pen moves by it before the
        // quad is placed.
        if (i) {
            Kerning k;
            s.font->GetKerning(s.ids[i - 1], s.ids[i], k, 0, true);
            pen += k.mfX;
        }
        GlyphMetrics m;
        s.font->GetGlyphMetrics(s.ids[i], m);
        // The baseline is y = 0 and y grows downwards. With the pen at 10, bearings 1 and 9 and a
        // size of 6 x 9, the quad runs from x 11 to 17 and from y -9 to 0.
        Quad q{pen + m.mHBearingX, -m.mHBearingY, pen + m.mHBearingX + m.mSizeX, m.mSizeY - m.mHBearingY, 0, 0, 0, 0};
        // The callback fills in the texture coordinates, so it must run before the quad is copied
        // into the vector.
        place(s.ids[i], q);
        quads.push_back(q);
        pen += m.mHAdvanceX;
    }
}

struct Placed {
    GlyphId id;
    Quad quad;
};

// The paragraph laid out once.
const std::vector<Placed>& Laidout() {
    // The lambda runs once, on the first call. Its empty callback leaves the texture coordinates
    // zero, for each redraw to fill in its own copy.
    static const std::vector<Placed> placed = [] {
        std::vector<Quad> quads;
        std::vector<Placed> out;
        Setup& s = Shared();
        Layout(s, quads, [](GlyphId, Quad&) {});
        // Layout pushes exactly one quad per id, so the same index pairs them.
        for (size_t i = 0; i < quads.size(); ++i) out.push_back({s.ids[i], quads[i]});
        return out;
    }();
    return placed;
}

void BM_RedrawThroughGlyphCache(benchmark::State& state) {
    Setup& s = Shared();
    const std::vector<Placed>& placed = Laidout();
    std::vector<Quad> quads;
    quads.reserve(placed.size());
    // Read before the loop, so allocations made while filling the cache do not count as drawing.
    const long before = s.cacheMemory.allocations;
    for (auto _ : state) {
        quads.clear();
        for (const Placed& p : placed) {
            Quad q = p.quad;
            GlyphTextureInfo info;
            // A glyph the cache does not have keeps zero texture coordinates and is still pushed.
            if (s.cache->GetGlyphTextureInfo(s.font, p.id, info)) {
                q.u0 = info.mX1;
                q.v0 = info.mY1;
                q.u1 = info.mX2;
                q.v1 = info.mY2;
            }
            quads.push_back(q);
        }
        benchmark::DoNotOptimize(quads.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(placed.size()));
    state.counters["cache_bytes"] = double(s.cacheBytes);
    state.counters["page_bytes"] = 512.0 * 512 * 4;
    // The total over all iterations of the run, not a figure per draw.
    state.counters["allocs_drawing"] = double(s.cacheMemory.allocations - before);
}
BENCHMARK(BM_RedrawThroughGlyphCache);

void BM_RedrawRasterisedByFreeType(benchmark::State& state) {
    Setup& s = Shared();
    const std::vector<Placed>& placed = Laidout();
    std::vector<Quad> quads;
    quads.reserve(placed.size());
    for (auto _ : state) {
        quads.clear();
        for (const Placed& p : placed) {
            Quad q = p.quad;
            const Font::GlyphBitmap* b = nullptr;
            // The bitmap is given back only when rendering succeeded. Its width goes into the quad
            // and its data pointer to DoNotOptimize, so the rendering counts as used.
            if (s.font->RenderGlyphBitmap(&b, p.id)) {
                q.u1 = float(b->mSizeX);
                benchmark::DoNotOptimize(b->mpData);
                s.font->DoneGlyphBitmap(b);
            }
            quads.push_back(q);
        }
        benchmark::DoNotOptimize(quads.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(placed.size()));
}
BENCHMARK(BM_RedrawRasterisedByFreeType);

void BM_LayoutAndDrawThroughGlyphCache(benchmark::State& state) {
    Setup& s = Shared();
    std::vector<Quad> quads;
    quads.reserve(s.ids.size());
    const long before = s.cacheMemory.allocations;
    for (auto _ : state) {
        // The same look-up as in the redraw, but run inside Layout, so metrics and kerning are
        // part of the measured time.
        Layout(s, quads, [&](GlyphId id, Quad& q) {
            GlyphTextureInfo info;
            if (s.cache->GetGlyphTextureInfo(s.font, id, info)) {
                q.u0 = info.mX1;
                q.v0 = info.mY1;
                q.u1 = info.mX2;
                q.v1 = info.mY2;
            }
        });
        benchmark::DoNotOptimize(quads.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s.ids.size()));
    state.counters["cache_bytes"] = double(s.cacheBytes);
    state.counters["page_bytes"] = 512.0 * 512 * 4;
    state.counters["allocs_drawing"] = double(s.cacheMemory.allocations - before);
}
BENCHMARK(BM_LayoutAndDrawThroughGlyphCache);

void BM_LayoutAndDrawRasterisedByFreeType(benchmark::State& state) {
    Setup& s = Shared();
    std::vector<Quad> quads;
    quads.reserve(s.ids.size());
    for (auto _ : state) {
        // Each glyph is rendered and released within its own callback, so no bitmap is held from
        // one glyph to the next.
        Layout(s, quads, [&](GlyphId id, Quad& q) {
            const Font::GlyphBitmap* b = nullptr;
            if (s.font->RenderGlyphBitmap(&b, id)) {
                q.u1 = float(b->mSizeX);
                benchmark::DoNotOptimize(b->mpData);
                s.font->DoneGlyphBitmap(b);
            }
        });
        benchmark::DoNotOptimize(quads.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s.ids.size()));
}
BENCHMARK(BM_LayoutAndDrawRasterisedByFreeType);

}  // namespace

BENCHMARK_MAIN();
