// The analysis steps the typesetter runs on every line, on the same 10,000-character paragraph of Latin, Arabic,
// Hebrew and digits as bench-typeset, cut into 64-character lines, against ICU doing the same work:
//   CharLookups   bidi class, line-break class, script, mirror and general category of every character
//   BidiLines     the embedding levels of each line (ours: classify and resolve; ICU: ubidi_setPara)
//   LineBreaks    every line-break opportunity of each line (ICU: its line break iterator)
// BidiLinesClassifyTwice is the older call sequence (BidiClassify, then Bidi, which classifies again).
#include <benchmark/benchmark.h>
#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <string>
#include <vector>

#include "bench/text-layout/BenchParagraph.h"
#include "text/layout/Bidi.h"
#include "text/layout/BreakIterator.h"
#include "text/unicode/UnicodeChar.h"

using namespace Qel::Text;

namespace {

// Each benchmark walks the one shared paragraph inside its timed loop, folds or exposes the
// results so that the work can't be optimised away, then reports its throughput in characters. The
// line benchmarks cut the text at fixed offsets, not at break opportunities, and treat each piece
// as a text of its own. Buffers and ICU objects are set up before the timed loop and reused, so
// their creation stays out of the figures.
constexpr uint32_t kLineLength = 64;

// Built on the first call and kept until exit, so pointers into it stay valid for ICU, which
// refers to the text it is given instead of copying it.
const std::u16string& Paragraph() {
    static const std::u16string text = qvbench::MakeBenchParagraph();
    return text;
}

// Called after the loop, when the iteration count is final: 200 iterations over 10,000 characters
// report 2,000,000 items.
void SetCharsProcessed(benchmark::State& state) {
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(Paragraph().size()));
}

void BM_CharLookups(benchmark::State& state) {
    const std::u16string& text = Paragraph();
    for (auto _ : state) {
        // The sum has no meaning of its own and may wrap, which is well defined for unsigned
        // values.
        uint32_t sum = 0;
        for (char16_t c : text)
            sum += uint32_t(GetBidiClass(c)) + uint32_t(GetLineBreakCategory(c)) + uint32_t(GetScriptFromChar(c)) +
                   uint32_t(GetMirrorChar(c)) + uint32_t(GetCharCategory(c));
        benchmark::DoNotOptimize(sum);
    }
    SetCharsProcessed(state);
}

void BM_CharLookups_ICU(benchmark::State& state) {
    const std::u16string& text = Paragraph();
    for (auto _ : state) {
        uint32_t sum = 0;
        UErrorCode error = U_ZERO_ERROR;
        // A UTF-16 unit can stand for a code point here because the paragraph holds no surrogate
        // pairs; for the same reason a cut every 64 units splits no character.
        for (char16_t c : text)
            sum += uint32_t(u_charDirection(c)) + uint32_t(u_getIntPropertyValue(c, UCHAR_LINE_BREAK)) +
                   uint32_t(uscript_getScript(c, &error)) + uint32_t(u_charMirror(c)) + uint32_t(u_charType(c));
        benchmark::DoNotOptimize(sum);
    }
    SetCharsProcessed(state);
}

void BM_BidiLines(benchmark::State& state) {
    const std::u16string& text = Paragraph();
    std::vector<AnalysisInfo> infos(kLineLength);
    for (auto _ : state) {
        for (uint32_t at = 0; at < text.size(); at += kLineLength) {
            // The last line is shorter: at 9,984 only 16 units are left, after 156 full lines.
            const uint32_t n = std::min<uint32_t>(kLineLength, uint32_t(text.size()) - at);
            const uint32_t flags = BidiClassifyText(text.data() + at, infos.data(), n);
            // Lines without the right-to-left flag end with classification; the others pass the
            // same flags on.
            if (flags & kBidiTextRightToLeft) BidiResolve(0, infos.data(), n, flags);
        }
        benchmark::DoNotOptimize(infos.data());
    }
    SetCharsProcessed(state);
}

void BM_BidiLinesClassifyTwice(benchmark::State& state) {
    const std::u16string& text = Paragraph();
    std::vector<AnalysisInfo> infos(kLineLength);
    for (auto _ : state) {
        for (uint32_t at = 0; at < text.size(); at += kLineLength) {
            const uint32_t n = std::min<uint32_t>(kLineLength, uint32_t(text.size()) - at);
            if (BidiClassify(text.data() + at, infos.data(), n)) Bidi(0, text.data() + at, infos.data(), n);
        }
        benchmark::DoNotOptimize(infos.data());
    }
    SetCharsProcessed(state);
}

void BM_BidiLines_ICU(benchmark::State& state) {
    const std::u16string& text = Paragraph();
    UErrorCode error = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_openSized(int32_t(kLineLength), 0, &error);
    for (auto _ : state) {
        // A failure ends the walk over the lines but not the timed loop, and the error stays set
        // until it is reported below.
        for (uint32_t at = 0; at < text.size() && U_SUCCESS(error); at += kLineLength) {
            const uint32_t n = std::min<uint32_t>(kLineLength, uint32_t(text.size()) - at);
            // Level 0 fixes a left-to-right paragraph instead of letting the text decide.
            ubidi_setPara(bidi, text.data() + at, int32_t(n), 0, nullptr, &error);
            // The array belongs to bidi and holds only until the next ubidi_setPara.
            benchmark::DoNotOptimize(ubidi_getLevels(bidi, &error));
        }
    }
    if (U_FAILURE(error)) state.SkipWithError(u_errorName(error));
    ubidi_close(bidi);
    SetCharsProcessed(state);
}

void BM_LineBreaks(benchmark::State& state) {
    const std::u16string& text = Paragraph();
    for (auto _ : state) {
        uint32_t sum = 0;
        for (uint32_t at = 0; at < text.size(); at += kLineLength) {
            const TextRun run{text.data() + at, std::min<uint32_t>(kLineLength, uint32_t(text.size()) - at)};
            // A new iterator for each line, so its construction is part of the measured time.
            LineBreakIterator breaks(&run, 1);
            while (!breaks.AtEnd()) sum += breaks.GetNextLineBreak(kLineBreakTypeHyphen | kLineBreakTypeDefault);
        }
        benchmark::DoNotOptimize(sum);
    }
    SetCharsProcessed(state);
}

void BM_LineBreaks_ICU(benchmark::State& state) {
    const std::u16string& text = Paragraph();
    UErrorCode error = U_ZERO_ERROR;
    UBreakIterator* breaks = ubrk_open(UBRK_LINE, "en", nullptr, 0, &error);
    for (auto _ : state) {
        uint32_t sum = 0;
        // The check also keeps a null iterator from being used when ubrk_open fails.
        for (uint32_t at = 0; at < text.size() && U_SUCCESS(error); at += kLineLength) {
            const uint32_t n = std::min<uint32_t>(kLineLength, uint32_t(text.size()) - at);
            ubrk_setText(breaks, text.data() + at, int32_t(n), &error);
            // The first boundary is 0 and adds nothing; UBRK_DONE ends the loop before it is
            // added.
            for (int32_t b = ubrk_first(breaks); b != UBRK_DONE; b = ubrk_next(breaks)) sum += uint32_t(b);
        }
        benchmark::DoNotOptimize(sum);
    }
    if (U_FAILURE(error)) state.SkipWithError(u_errorName(error));
    ubrk_close(breaks);
    SetCharsProcessed(state);
}

}  // namespace

BENCHMARK(BM_CharLookups);
BENCHMARK(BM_CharLookups_ICU);
BENCHMARK(BM_BidiLines);
BENCHMARK(BM_BidiLinesClassifyTwice);
BENCHMARK(BM_BidiLines_ICU);
BENCHMARK(BM_LineBreaks);
BENCHMARK(BM_LineBreaks_ICU);
BENCHMARK_MAIN();
