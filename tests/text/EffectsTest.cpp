// Glyph effects: the script reader, program bounds, brushes, work images and colour arithmetic, and outline
// fonts drawing through effect programs on a real face. The pixel rules themselves are checked against an
// independent reference in effects_reference.py.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <vector>

#include "tests/text/TextTestSupport.h"
#include "text/FontServer.h"
#include "text/OutlineFont.h"
#include "text/Text.h"
#include "text/effects/Effects.h"

using namespace Qel::Text;

namespace {

// Checks glyph effects in the order data passes through them: script text becomes instruction
// words, a processor executes the words against its state, and outline fonts draw glyphs through
// the result. The early tests work on hand-made lists, brushes and bitmaps, with no face loaded.
// The font tests open DejaVu Sans twice or compare it with FreeType's own rendering, so expected
// values are differences from a plain glyph. Fonts find registered programs through the current
// font server, so a test that registers one installs its own server first and puts the previous
// one back last. Memory is counted wherever ownership matters.
TEST(EffectScripts, LinesBecomeWordsOrTheFirstBadLine) {
    struct Row {
        const char* script;
        // Words the reader may write. A row that fails expects an empty list, even when the lines
        // before the bad one were good.
        uint32_t capacity;
        std::vector<uint32_t> words;
        int32_t errorLine;
    };
    // Float operands sit in the list as whole words, so the expected values are converted once
    // here and compared as integers.
    const uint32_t f2_5 = FloatWord(2.5f), f1_1 = FloatWord(1.1f), f0_75 = FloatWord(0.75f), f1 = FloatWord(1.0f);
    const Row rows[] = {
        {"// only a comment\n\n   //another, indented\r\n", 40, {}, -1},
        {"setglyphcolor ff0000\nDRAWGLYPH", 40, {kEOSetGlyphColor, 0xFF0000, kEODrawGlyph}, -1},
        {"SetGlyphColor 80ff0000", 40, {kEOSetGlyphColor, 0x80FF0000}, -1},
        {"Clear\nMerge\n// fine so far\nSetGlyphOffset 3\nDrawGlyph\n", 40, {}, 4},
        {"Merge\nBlur 1 2 3\n", 40, {}, 2},
        {"SetGlyphMinAlpha\t5", 40, {}, 1},  // a tab does not separate
        {"  Merge   and more\n", 40, {kEOMerge}, -1},
        {"SetGlyphOffset -3 4 5", 40, {kEOSetGlyphOffset, uint32_t(-3), 4}, -1},
        {"SetGlyphSmooth 7\nSetGlyphSmooth 0", 40, {kEOSetGlyphSmooth, 1, kEOSetGlyphSmooth, 0}, -1},
        {"CallUser 0x10\nCallUser 010\nCallUser 9", 40, {kEOCallUser, 16, kEOCallUser, 8, kEOCallUser, 9}, -1},
        {"ApplyBoxBlur 2.5 1.1 2\nApplyCurve 2 0.75",
         40,
         {kEOApplyBoxBlur, f2_5, f1_1, 2, kEOApplyCurve, 2, f0_75},
         -1},
        {"SetGlyphBrush 1 5 1 1\nSetExpansion 4 8", 40, {kEOSetGlyphBrush, 1, 5, f1, f1, kEOSetExpansion, 4, 8}, -1},
        {"SetGlyphOffset 1 2\nMerge\nMerge", 4, {}, 3},  // the line that does not fit
        {"SetGlyphOffset 1 2\nMerge", 4, {kEOSetGlyphOffset, 1, 2, kEOMerge}, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.script);
        // The extra element leaves room for a sentinel right behind the last usable word, even in
        // the rows with capacity 40.
        uint32_t words[kEffectInstructionListCapacity + 1];
        words[r.capacity] = 0xDEADBEEF;
        // 99 is no expected result, so the check also proves that the reader sets the line on
        // success, to -1.
        int32_t line = 99;
        const uint32_t n = CreateInstructionList(r.script, words, r.capacity, &line);
        EXPECT_EQ(line, r.errorLine);
        // Fatal on purpose: the next check builds a vector from n words, which means nothing if
        // the count is wrong.
        ASSERT_EQ(n, r.words.size());
        EXPECT_EQ(std::vector<uint32_t>(words, words + n), r.words);
        EXPECT_EQ(words[r.capacity], 0xDEADBEEF);  // nothing written past the capacity
    }
    // Into a state: 20 two-word lines fill the 40 words; a 21st is an error of line 21.
    std::string script;
    for (int i = 0; i < 20; ++i) script += "SetGlyphMinAlpha 1\n";
    EffectsState state;
    int32_t line = 0;
    EXPECT_EQ(CreateInstructionList(script.c_str(), state, &line), 40u);
    EXPECT_EQ(line, -1);
    EXPECT_EQ(state.GetInstructionCount(), 40u);
    script += "Merge\n";
    // A failed read leaves the state empty. Neither the 40 words of the earlier good script nor
    // the 20 good lines of this one remain.
    EXPECT_EQ(CreateInstructionList(script.c_str(), state, &line), 0u);
    EXPECT_EQ(line, 21);
    EXPECT_EQ(state.GetInstructionCount(), 0u);
}

TEST(EffectPrograms, BuildersStopAtTheCapacity) {
    EffectsState state;
    // Each offset takes three words, the instruction and two operands, so 13 of them fill 39 of
    // the 40.
    for (int i = 0; i < 13; ++i) ASSERT_TRUE(state.SetGlyphOffset(i, i));
    EXPECT_FALSE(state.SetGlyphOffset(1, 1));  // three words, one left
    // A brush needs five words. A refused builder must leave the count alone, or a half-written
    // instruction would be executed later.
    EXPECT_FALSE(state.SetGlyphBrush(0, 3, 0.5f, 1));
    EXPECT_EQ(state.GetInstructionCount(), 39u);
    // A single-word instruction still fits in word 40; the next one is refused.
    EXPECT_TRUE(state.Merge());
    EXPECT_FALSE(state.Merge());
    const uint32_t more[] = {kEOMerge};
    EXPECT_FALSE(state.AppendInstructionList(more, 1));
    EXPECT_EQ(state.GetInstructionCount(), 40u);

    EXPECT_EQ(EffectsState::HashInstructionList(nullptr, 0), 0u);
    const uint32_t words[] = {1, 2, 3};
    // Each step multiplies the hash so far by 65599 and adds the next word, which makes order
    // count. The arithmetic is unsigned 32-bit and wraps: 65601 x 65599 + 3 is 4303360002, which
    // leaves 8392706.
    EXPECT_EQ(EffectsState::HashInstructionList(words, 3), (1u * 65599u + 2u) * 65599u + 3u);
}

// Recorded calls of the user hook.
struct Recorder : EffectsUserCallback {
    // Runs in the middle of execution, so the colour is copied at once; later instructions may
    // change it. The three vectors grow together, and one index describes one call.
    void Call(uint32_t id, EffectsProcessor*, EffectsState* state, uintptr_t context) override {
        calls.push_back(id);
        contexts.push_back(context);
        colours.push_back(state->mParameters.mGlyphColor);
    }
    std::vector<uint32_t> calls;
    std::vector<uintptr_t> contexts;
    std::vector<uint32_t> colours;
};

TEST(EffectPrograms, ExecutionReadsOnlyWhatTheProgramHolds) {
    EffectsProcessor processor;
    EffectsState& state = processor.GetEffectsState();
    Recorder recorder;
    processor.SetUserCallback(&recorder, 77);
    // An unknown word is skipped by itself; an instruction whose operands are missing ends the program.
    const uint32_t program[] = {99,         kEOSetGlyphMinAlpha, 7, kEOCallUser, 5, kEOSetGlyphColor,
                                0x00FF0000, kEOSetGlyphOffset,   5};
    // All nine words are appended, including the final offset with one operand of two. Appending
    // copies words without checking that instructions are complete; execution deals with that.
    ASSERT_TRUE(state.AppendInstructionList(program, 9));
    // Running into the truncated instruction still counts as success.
    EXPECT_TRUE(processor.Execute(nullptr, 65));
    EXPECT_EQ(state.mParameters.mGlyphMinAlpha, 7u);
    // The word itself has a zero alpha byte, just as the reader stores "ff0000". The opaque alpha
    // is supplied during execution.
    EXPECT_EQ(state.mParameters.mGlyphColor, 0xFFFF0000u);  // six digits: opaque
    // The X operand was present, but an instruction lacking any operand is not applied in part.
    EXPECT_EQ(state.mParameters.mGlyphOffsetX, 0);
    // The hook also runs around the program: id 0 before the first instruction and id 1 at the
    // end, even after an early stop. The 5 between them comes from the program's own CallUser.
    EXPECT_EQ(recorder.calls, (std::vector<uint32_t>{0, 5, 1}));
    EXPECT_EQ(recorder.contexts, (std::vector<uintptr_t>{77, 77, 77}));
    EXPECT_EQ(recorder.colours[0], 0xFF000000u);  // parameters reset before every run
    // Nothing could be rendered: an empty glyph, and the glyph state is back at none.
    EXPECT_EQ(state.mfWidth, 0.0f);
    EXPECT_EQ(state.mfAdvance, 0.0f);
    EXPECT_EQ(processor.GetCurrentGlyphState(), 0);

    state.ClearInstructionList();
    int32_t line;
    // Two words for the colour and four for the blur make six.
    ASSERT_EQ(CreateInstructionList("SetGlyphColor 80ff0000\nApplyBoxBlur 2 1.1 2", state, &line), 6u);
    processor.Execute(nullptr, 65);
    EXPECT_EQ(state.mParameters.mGlyphColor, 0x80FF0000u);  // eight digits: as written
    EXPECT_EQ(state.mnGrowth, 0);                           // a clear image is not blurred and does not grow
}

TEST(EffectBrushes, SizesTypesAndCorners) {
    // The offset `first` applies to both axes and equals minus half the size, rounded down: 13
    // gives -6, 4 gives -2. `corner` and `centre` are alpha values.
    struct Row {
        uint32_t type, size;
        float hardness, opacity;
        int count, first;
        uint8_t corner, centre;
    };
    // Alphas are cut, not rounded: 0.5 x 255 = 127.5 gives 127, and 0.5 x 0.5 x 255 = 63.75 gives
    // 63. Size 0 yields an empty brush.
    const Row rows[] = {
        {0, 20, 0.5f, 1, 169, -6, 0, 127},  // cut to 13 x 13, round: corners outside the circle
        {0, 4, 0.5f, 1, 16, -2, 0, 255},    // offsets -2 to 1, corners 0
        {0, 3, 0.5f, 1, 9, -1, 127, 255},   // corners int(0.5 x 255)
        {0, 3, 0.5f, 0.5f, 9, -1, 63, 127}, {1, 5, 0.5f, 1, 25, -2, 127, 127},  // square, scaled by opacity x hardness
        {0, 5, 1.0f, 1, 25, -2, 0, 255},    {0, 0, 0.5f, 1, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "type " << r.type << " size " << r.size << " opacity " << r.opacity);
        EffectsProcessor processor;
        EffectsState& s = processor.GetEffectsState();
        s.ResetExecution(nullptr, 0);
        s.mParameters.mBrushType = r.type;
        s.mParameters.mBrushSize = r.size;
        s.mParameters.mBrushHardness = r.hardness;
        s.mParameters.mBrushOpacity = r.opacity;
        // The brush is built from the four parameters in the state, so they have to be in place
        // before this call.
        processor.BuildBrush();
        // An entry with mDX 127 ends the brush. Real offsets stay between -6 and 6, so the mark
        // cannot be confused with one.
        int count = 0;
        while (s.mBrush[count].mDX != 127) ++count;
        ASSERT_EQ(count, r.count);
        // With no entries, the first one is the end mark and count - 1 would index before the
        // array.
        if (!count) continue;
        EXPECT_EQ(s.mBrush[0].mDX, r.first);
        EXPECT_EQ(s.mBrush[0].mDY, r.first);
        // The size is limited to 13 before the offsets are laid out: size 20 ends at -6 + 13 - 1 =
        // 6, size 4 at -2 + 4 - 1 = 1.
        EXPECT_EQ(s.mBrush[count - 1].mDX, r.first + int(std::min(r.size, 13u)) - 1);
        EXPECT_EQ(s.mBrush[0].mAlpha, r.corner);
        EXPECT_EQ(s.mBrush[count - 1].mAlpha, r.corner);
        // The centre is found by its offset, not by index, because an even brush is lopsided. In a
        // 4 x 4 brush running from -2 to 1, offset (0, 0) is entry 10 of 16, not entry 8.
        for (int i = 0; i < count; ++i) {
            if (s.mBrush[i].mDX == 0 && s.mBrush[i].mDY == 0) {
                EXPECT_EQ(s.mBrush[i].mAlpha, r.centre);
            }
        }
    }
}

TEST(EffectColours, MultiplyAndCombine) {
    // Within one of a x b / 255, exact at the ends.
    for (uint32_t a = 0; a < 256; ++a) {
        // Exact ends matter: full coverage must leave a colour unchanged and zero coverage must
        // remove it, with no drift over repeated passes.
        ASSERT_EQ(Effects::Multiply(a, 255), a);
        ASSERT_EQ(Effects::Multiply(a, 0), 0u);
        for (uint32_t b = 0; b < 256; ++b) ASSERT_NEAR(double(Effects::Multiply(a, b)), a * b / 255.0, 1.0);
    }
    // The first colour lies over the second. An opaque one replaces what is below; a fully
    // transparent one returns the lower colour with its own alpha intact.
    EXPECT_EQ(Effects::CombineColors(0xFF123456, 0x80ABCDEF), 0xFF123456u);
    EXPECT_EQ(Effects::CombineColors(0x00123456, 0x80ABCDEF), 0x80ABCDEFu);
    // Half red over opaque blue.
    EXPECT_EQ(Effects::CombineColors(0x80FF0000, 0xFF0000FF), 0xFF80007Fu);
    // Rounding goes towards zero. The next two inputs do not fit an int, where a plain C++ cast is
    // undefined, so the function must handle them itself: too large gives INT_MAX, not-a-number
    // gives 0.
    EXPECT_EQ(Effects::RoundToInt32(-2.7f), -2);
    EXPECT_EQ(Effects::RoundToInt32(1e20f), INT_MAX);
    EXPECT_EQ(Effects::RoundToInt32(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(EffectBitmaps, BoundsOwnershipAndStorage) {
    TextTest::CountingAllocator allocator;
    {
        // Lives in an inner scope so that its destructor has run before the byte count is compared
        // with zero.
        Bitmap8 b(&allocator, 4, 3);
        EXPECT_EQ(b.GetPixelPtrChecked(-1, 0), nullptr);
        EXPECT_EQ(b.GetPixelPtrChecked(4, 0), nullptr);
        ASSERT_NE(b.GetPixelPtrChecked(3, 2), nullptr);
        b.Fill(9);
        // When a third argument is given, it is the answer for a position outside the bitmap;
        // inside, the pixel is returned.
        EXPECT_EQ(b.GetPixelClamped(5, 5, 1), 1);
        EXPECT_EQ(b.GetPixelClamped(3, 2, 1), 9);
        // Clipped blits: a 3 x 3 source at (2, 1) writes columns 2-3 of rows 1-2 only.
        const uint8_t src[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        b.Clear();
        // Source pixel (0, 0) lands on (2, 1), so the 1 appears there and the 5 from source (1, 1)
        // at (3, 2). The third source column and row fall outside the 4 x 3 bitmap.
        b.Blit(src, 0, 0, 3, 3, 3, 2, 1);
        EXPECT_EQ(*b.GetPixelPtrChecked(2, 1), 1);
        EXPECT_EQ(*b.GetPixelPtrChecked(3, 2), 5);
        // With a negative target the clipping is at the top left: just source pixel (2, 2), the 9,
        // reaches (0, 0).
        b.Blit(src, 0, 0, 3, 3, 3, -2, -2);
        EXPECT_EQ(*b.GetPixelPtrChecked(0, 0), 9);
        const uint8_t bits[2] = {0xA0, 0x40};  // rows 101 and 010
        b.Clear();
        // The highest bit is the leftmost pixel. Drawn from column 1, row 101 sets columns 1 and 3
        // and clears 2; row 010 sets column 2. A set bit becomes 255.
        b.Blit1BPP(bits, 5, 5, 3, 2, 1, 1, 0);
        EXPECT_EQ(*b.GetPixelPtrChecked(1, 0), 255);
        EXPECT_EQ(*b.GetPixelPtrChecked(2, 0), 0);
        EXPECT_EQ(*b.GetPixelPtrChecked(2, 1), 255);
        const long bytes = allocator.Bytes();
        EXPECT_TRUE(b.SetSize(2, 2));  // smaller: the storage stays
        EXPECT_EQ(allocator.Bytes(), bytes);
    }
    EXPECT_EQ(allocator.Bytes(), 0);

    // Caller memory never grows: a size beyond it leaves the bitmap empty.
    uint8_t memory[16];
    Bitmap8 wrapped(&allocator);
    // The bitmap works in the 16 bytes given here and does not own them.
    wrapped.Acquire(memory, 4, 4, 4);
    EXPECT_FALSE(wrapped.SetSize(5, 5));
    EXPECT_EQ(wrapped.mnWidth, 0u);
    wrapped.Fill(1);
    // What counts is the byte total, not the old shape: 2 x 8 needs exactly 16 bytes. It also
    // shows that the failed resize did not forget the memory.
    EXPECT_TRUE(wrapped.SetSize(2, 8));
    EXPECT_EQ(allocator.Blocks(), 0);

    // Moving pixels moves their ownership, so each block is freed once.
    {
        Bitmap32 a(&allocator, 8, 8), b(&allocator, 2, 2);
        a.Fill(0x11223344);
        // The 2 x 2 block that b held must be freed here, or the final byte count would not reach
        // zero.
        b.TransferFrom(a);
        EXPECT_EQ(a.mpData, nullptr);
        // Without a third argument, a position outside still yields a pixel of the image.
        EXPECT_EQ(b.GetPixelClamped(100, -5), 0x11223344u);
        Bitmap32 c(&allocator, 1, 1);
        c.Swap(b);
        EXPECT_EQ(c.mnWidth, 8u);
        EXPECT_TRUE(a.SetSize(3, 3));  // the emptied one can grow again
    }
    EXPECT_EQ(allocator.Bytes(), 0);
}

// Outline fonts with effects on DejaVu Sans.
class EffectFonts : public ::testing::Test {
protected:
    // The allocator is set before Init so that everything the library allocates is counted.
    void SetUp() override {
        SetAllocator(&mAllocator);
        Init();
        mBytes = TextTest::ReadBytes(TextTest::DejaVu("DejaVuSans.ttf"));
    }
    // Shutdown has to precede the count, and the allocator is detached last because the frees go
    // through it. A font that a test forgets to release makes the count fail.
    void TearDown() override {
        Shutdown();
        EXPECT_EQ(mAllocator.Bytes(), 0);  // the shared images go with the last effect
        SetAllocator(nullptr);
    }
    // Returns a font holding one reference, which the caller gives back with Release. It is built
    // in memory from the counting allocator. Effect 0 leaves the font plain.
    OutlineFont* Open(float size, uint32_t effect) {
        auto* font = new (mAllocator.Alloc(sizeof(OutlineFont), nullptr, 0)) OutlineFont(&mAllocator);
        font->AddRef();
        EXPECT_TRUE(font->Open(mBytes.data(), uint32_t(mBytes.size()), 0));
        font->SetTransform(size);
        font->SetSmoothing(1);
        if (effect) font->SetEffect(effect, 1, 1, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF);
        return font;
    }
    GlyphId Id(OutlineFont* font, char16_t c) {
        GlyphId id = 0;
        font->GetGlyphIds(&c, 1, &id, true);
        return id;
    }
    TextTest::CountingAllocator mAllocator;
    std::vector<uint8_t> mBytes;
};

TEST_F(EffectFonts, OutlineWidensTheGlyphAndTheMetrics) {
    OutlineFont* plain = Open(24, 0);
    OutlineFont* outlined = Open(24, 1);
    EXPECT_EQ(outlined->GetBitmapFormat(), 32u);
    FontMetrics pm, om;
    ASSERT_TRUE(plain->GetFontMetrics(pm));
    ASSERT_TRUE(outlined->GetFontMetrics(om));
    EXPECT_EQ(om.mHAdvanceXMax, pm.mHAdvanceXMax + 1);  // the program's SetGlyphHSpace 1 0
    EXPECT_EQ(om.mAscent, pm.mAscent);
    ASSERT_TRUE(outlined->GetFontMetrics(om));  // adjusted once only
    EXPECT_EQ(om.mHAdvanceXMax, pm.mHAdvanceXMax + 1);

    // Both fonts are opened on the same bytes, so an id from the plain one is valid for the
    // outlined one.
    const GlyphId o = Id(plain, u'o');
    GlyphMetrics p, e;
    ASSERT_TRUE(plain->GetGlyphMetrics(o, p));
    ASSERT_TRUE(outlined->GetGlyphMetrics(o, e));
    EXPECT_EQ(e.mHAdvanceX, p.mHAdvanceX + 1);
    EXPECT_EQ(e.mSizeX, p.mSizeX + 3);  // brush 3: one pixel before, two after the ink
    // The brush moves the left edge one pixel out and the leading space of 1 moves it back, so the
    // bearing ends where it began.
    EXPECT_EQ(e.mHBearingX, p.mHBearingX - 1 + 1);

    const Font::GlyphBitmap* b = nullptr;
    ASSERT_TRUE(outlined->RenderGlyphBitmap(&b, o));
    EXPECT_EQ(b->mBitmapFormat, 32u);
    EXPECT_EQ(b->mSizeX, uint32_t(e.mSizeX));
    // The bitmap lives in images shared between effect fonts. They stay marked as used by this
    // font until DoneGlyphBitmap, so each successful render needs its matching call.
    EXPECT_TRUE(EffectsProcessor::IsEffectBitmapsInUse(outlined));
    // The ring's outer edge is the outline colour, its fully covered body the base colour.
    bool white = false, black = false;
    for (uint32_t y = 0; y < b->mSizeY; ++y)
        for (uint32_t x = 0; x < b->mSizeX; ++x) {
            // Rows are mStride bytes apart, so the row is found in bytes before the pointer is
            // read as 32-bit pixels.
            const uint32_t px = reinterpret_cast<const uint32_t*>(b->mpData + y * b->mnStride)[x];
            white = white || px == 0xFFFFFFFF;
            black = black || ((px & 0xFFFFFF) == 0 && (px >> 24) >= 0xF0);
        }
    EXPECT_TRUE(white && black);
    outlined->DoneGlyphBitmap(b);
    EXPECT_FALSE(EffectsProcessor::IsEffectBitmapsInUse(outlined));

    // The empty glyph, and a space (no ink) with its advance.
    ASSERT_TRUE(outlined->RenderGlyphBitmap(&b, kGlyphIdZeroWidth));
    // Rendering succeeds without pixels; the result must still be handed back.
    EXPECT_EQ(b->mpData, nullptr);
    outlined->DoneGlyphBitmap(b);
    ASSERT_TRUE(outlined->RenderGlyphBitmap(&b, Id(plain, u' ')));
    EXPECT_EQ(b->mSizeX, 0u);
    GlyphMetrics space;
    plain->GetGlyphMetrics(Id(plain, u' '), space);
    EXPECT_EQ(b->mGlyphMetrics.mHAdvanceX, space.mHAdvanceX);  // no ink: no extra space either
    outlined->DoneGlyphBitmap(b);
    plain->Release();
    outlined->Release();
}

// A registered program with smoothing off: the glyph is drawn one bit per pixel, exactly FreeType's mono bits.
TEST_F(EffectFonts, SmoothingOffDrawsTheMonoBitmap) {
    FontServer server(&mAllocator);
    FontServer* previous = SetFontServer(&server);
    uint32_t words[kEffectInstructionListCapacity];
    int32_t line;
    // With no expansion the image is just the ink, so its size and each pixel can be set against
    // FreeType's bitmap directly.
    const uint32_t n = CreateInstructionList(
        "SetExpansion 0 0\nSetGlyphSmooth 0\nSetGlyphColor ff00ff00\nDrawGlyph\nMerge", words, 40, &line);
    ASSERT_GT(n, 0u);
    ASSERT_TRUE(server.AddEffect(10, words, n));
    OutlineFont* font = Open(24, 10);
    const GlyphId g = Id(font, u'g');

    FT_Library library;
    FT_Face face;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Memory_Face(library, mBytes.data(), FT_Long(mBytes.size()), 0, &face), 0);
    // FreeType takes the size in 1/64 point: 24 pt at 96 dpi is 32 pixels per em, the size the
    // font under test uses.
    ASSERT_EQ(FT_Set_Char_Size(face, 0, 24 * 64, 96, 96), 0);
    ASSERT_EQ(FT_Load_Glyph(face, g, FT_LOAD_DEFAULT), 0);
    ASSERT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO), 0);
    // A reference into the face's glyph slot, valid until another glyph is loaded or the face is
    // closed.
    const FT_Bitmap& ref = face->glyph->bitmap;

    const Font::GlyphBitmap* b = nullptr;
    ASSERT_TRUE(font->RenderGlyphBitmap(&b, g));
    ASSERT_EQ(b->mSizeX, ref.width);
    ASSERT_EQ(b->mSizeY, ref.rows);
    EXPECT_EQ(b->mGlyphMetrics.mHBearingX, float(face->glyph->bitmap_left));
    EXPECT_EQ(b->mGlyphMetrics.mHBearingY, float(face->glyph->bitmap_top));
    for (unsigned y = 0; y < ref.rows; ++y)
        for (unsigned x = 0; x < ref.width; ++x) {
            // Eight pixels share a byte, highest bit first: x = 10 is in byte 1 under mask 0x80 >>
            // 2 = 0x20.
            const bool set = ref.buffer[y * unsigned(ref.pitch) + x / 8] & (0x80 >> (x & 7));
            const uint32_t px = reinterpret_cast<const uint32_t*>(b->mpData + y * b->mnStride)[x];
            ASSERT_EQ(px, set ? 0xFF00FF00u : 0u) << x << "," << y;
        }
    font->DoneGlyphBitmap(b);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    font->Release();
    // The local server is about to be destroyed, so the previous one is put back once the font is
    // released.
    SetFontServer(previous);
}

TEST_F(EffectFonts, MetricsGrowByTheProgramsSpaces) {
    FontServer server(&mAllocator);
    FontServer* previous = SetFontServer(&server);
    EffectsState program;
    program.SetGlyphVSpace(9, 9);
    program.SetGlyphHSpace(1, 4);
    program.SetGlyphVSpace(2, 3);  // the later one wins
    ASSERT_TRUE(server.AddEffect(11, program.GetInstructionList(), program.GetInstructionCount()));
    OutlineFont* plain = Open(12, 0);
    OutlineFont* spaced = Open(12, 11);
    OutlineFont* unknown = Open(12, 12);  // no such effect: no program
    FontMetrics p, s, u;
    plain->GetFontMetrics(p);
    spaced->GetFontMetrics(s);
    unknown->GetFontMetrics(u);
    // The spaces before and after both widen the advance: 1 + 4 = 5.
    EXPECT_EQ(s.mHAdvanceXMax, p.mHAdvanceXMax + 5);
    EXPECT_EQ(s.mAscent, p.mAscent + 2);
    // Descent is measured downwards as a negative number, so the space of 3 below is subtracted.
    // Values above the baseline rise by the 2 instead.
    EXPECT_EQ(s.mDescent, p.mDescent - 3);
    EXPECT_EQ(s.mBaseline, p.mBaseline + 2);
    // The line height is worked out from the adjusted values, so it includes both spaces: 2 above
    // and 3 below.
    EXPECT_EQ(s.mLineHeight, s.mBaseline - s.mDescent);
    EXPECT_EQ(s.mXHeight, p.mXHeight + 2);
    EXPECT_EQ(s.mCapsHeight, p.mCapsHeight + 2);
    EXPECT_EQ(s.mUnderlinePosition, p.mUnderlinePosition - 3);
    EXPECT_EQ(s.mOverlinePosition, p.mOverlinePosition + 2);
    EXPECT_EQ(u.mLineHeight, u.mBaseline - u.mDescent);
    EXPECT_EQ(u.mAscent, p.mAscent);
    plain->Release();
    spaced->Release();
    unknown->Release();
    SetFontServer(previous);
}

}  // namespace
