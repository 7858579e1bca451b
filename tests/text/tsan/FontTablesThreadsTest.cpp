// One outline font asked for glyph ids, metrics and kerning by several threads at once: the answers read
// without the face lock agree with a font of the same face asked from one thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/text/TextTestSupport.h"
#include "text/OutlineFont.h"
#include "text/Text.h"

using namespace Qel::Text;

namespace {

// The floats are compared exactly: both fonts have the same face, size and smoothing, so any
// difference at all means a wrong answer.
struct Answers {
    std::vector<GlyphId> glyphs;
    std::vector<float> advances;
    std::vector<float> kerning;
    bool operator==(const Answers& o) const {
        return glyphs == o.glyphs && advances == o.advances && kerning == o.kerning;
    }
};

// Asks for the same things in either direction but stores each answer at its character's index, so
// a backward run can be compared directly with a forward one.
Answers Ask(Font& font, const std::u16string& text, bool backwards) {
    Answers a;
    const size_t n = text.size();
    a.glyphs.resize(n);
    a.advances.resize(n);
    a.kerning.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const size_t i = backwards ? n - 1 - k : k;
        GlyphId g = kGlyphIdInvalid;
        font.GetGlyphIds(&text[i], 1, &g, true);
        GlyphMetrics m;
        font.GetGlyphMetrics(g, m);
        a.glyphs[i] = g;
        a.advances[i] = m.mHAdvanceX;
    }
    // Kerning needs the glyph ids of both neighbours, so it waits for the first loop to finish.
    // Backwards, i = n - k runs from n - 1 down to 1, for n = 4 as 3, 2, 1. Entry 0 has no left
    // neighbour and stays 0.
    for (size_t k = 1; k < n; ++k) {
        const size_t i = backwards ? n - k : k;
        Kerning kern;
        font.GetKerning(a.glyphs[i - 1], a.glyphs[i], kern, 0, true);
        a.kerning[i] = kern.mfX;
    }
    return a;
}

// Returns a font with one reference, which the caller releases, or null when the face can't be
// opened. The caller keeps the face bytes alive for as long as the font is in use.
OutlineFont* OpenFont(const std::vector<uint8_t>& face) {
    Qel::Allocator::ICoreAllocator* a = Qel::Allocator::ICoreAllocator::GetDefaultAllocator();
    OutlineFont* font = new (a->Alloc(sizeof(OutlineFont), nullptr, 0)) OutlineFont(a);
    font->AddRef();
    if (!font->Open(face.data(), uint32_t(face.size()), 0)) {
        font->Release();
        return nullptr;
    }
    font->SetTransform(15.0f);
    font->SetSmoothing(1);
    return font;
}

TEST(FontTablesThreads, LockFreeAnswersMatchOneThread) {
    Init();
    const std::vector<uint8_t> face = TextTest::ReadBytes(TextTest::DejaVu("DejaVuSans.ttf"));
    const std::u16string text =
        u"AVATAR To Wa fi office \u0627\u0644\u0633\u0644\u0627\u0645 \u05E9\u05DC\u05D5\u05DD 12,345 "
        u"\u00E9\u00DF\u2026";
    OutlineFont* reference = OpenFont(face);
    OutlineFont* shared = OpenFont(face);
    ASSERT_NE(reference, nullptr);
    ASSERT_NE(shared, nullptr);
    const Answers expected = Ask(*reference, text, false);
    // Sized before the threads start, so the vector never reallocates under them, and each thread
    // writes only its own entry.
    std::vector<Answers> seen(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Neighbouring threads run in opposite directions and swap every round: in round 0
            // threads 1 and 3 go backwards, in round 1 threads 0 and 2. The same glyphs are thus
            // first asked for from both ends of the text.
            for (int round = 0; round < 20; ++round) seen[t] = Ask(*shared, text, (t + round) % 2 == 1);
        });
    // Drawing takes the lock and stores metrics too, while the others read.
    std::thread drawer([&] {
        // Reads the glyph ids of the reference run, which nobody changes once the threads are
        // running.
        for (GlyphId g : expected.glyphs) {
            const Font::GlyphBitmap* b = nullptr;
            if (shared->RenderGlyphBitmap(&b, g)) shared->DoneGlyphBitmap(b);
        }
    });
    // All threads are joined before the answers are compared and the fonts released, since they
    // use both by reference.
    for (std::thread& th : threads) th.join();
    drawer.join();
    for (const Answers& a : seen) EXPECT_TRUE(a == expected);
    reference->Release();
    shared->Release();
    Shutdown();
}

}  // namespace
