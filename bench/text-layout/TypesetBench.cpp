// Lines per second for a 10,000-character paragraph of Latin, Arabic, Hebrew and digits at 300 pixels in
// DejaVu Sans 14 pt. Typeset: the typesetter's line loop (analysis, fonts, bidi, shaping, breaking and finishing
// each line) with its bounded analysis window; TypesetPlain: the same with the window off, every line analysing
// what is left (up to 16,384 characters). HarfBuzzGreedy, the peer: the paragraph split into script runs, each
// shaped by HarfBuzz over FreeType, then broken greedily at spaces on the glyph advances. The two break the text
// into somewhat different line counts (the peer counts trailing spaces into the width and knows no other break
// opportunities), so lines per second compare different work: paragraphs per second, the same text on both
// sides, is the figure to judge them by.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/text-layout/BenchParagraph.h"
#include "text/Text.h"
#include "text/layout/Typesetter.h"
#include "tools/shape-compare/FontFile.h"

using namespace Qel::Text;

namespace {

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kSize = 14;
constexpr float kWidth = 300;

std::u16string Paragraph() {
    return qvbench::MakeBenchParagraph();
}

size_t TypesetLines(Typesetter& ts, const std::u16string& text) {
    ts.Reset(true);
    ts.SetLayoutSpace(kWidth, 0, 0);
    ts.AddTextRun(text.data(), uint32_t(text.size()));
    size_t lines = 0;
    while (ts.GetLineState() != Typesetter::kLineStateEmpty) {
        ts.FinalizeLine();
        ++lines;
        ts.NextLine(true);
    }
    return lines;
}

void Typeset(benchmark::State& state, uint32_t window) {
    Init();
    {
        LayoutTools::FontFile file;
        std::string error;
        if (!file.Open(kFont, kSize, true, error)) {
            state.SkipWithError(error.c_str());
            Shutdown();
            return;
        }
        Typesetter ts;
        LayoutSettings settings = GetDefaultLayoutSettings();
        settings.mbUseFontServer = false;
        settings.mFontSelection.Insert(AutoRefCount<Font>(file.Get()));
        ts.SetLayoutSettings(settings);
        ts.SetAnalysisWindow(window);
        const std::u16string text = Paragraph();
        size_t lines = 0;
        uint64_t analysed = ts.GetAnalysedCharCount();
        size_t rounds = 0;
        for (auto _ : state) {
            lines += TypesetLines(ts, text);
            ++rounds;
        }
        state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
        state.counters["paragraphs/s"] = benchmark::Counter(double(rounds), benchmark::Counter::kIsRate);
        state.counters["lines"] = double(lines) / double(rounds ? rounds : 1);
        state.counters["chars_analysed_per_line"] =
            double(ts.GetAnalysedCharCount() - analysed) / double(lines ? lines : 1);
    }
    Shutdown();
}

void BM_Typeset(benchmark::State& state) {
    Typeset(state, kDefaultAnalysisWindow);
}
void BM_TypesetPlain(benchmark::State& state) {
    Typeset(state, 0);
}

void BM_HarfBuzzGreedy(benchmark::State& state) {
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, kFont, 0, &face)) {
        state.SkipWithError("FreeType cannot open the font");
        return;
    }
    FT_Set_Char_Size(face, 0, FT_F26Dot6(kSize * 64), 96, 96);
    hb_font_t* font = hb_ft_font_create_referenced(face);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    const std::u16string text = Paragraph();
    std::vector<float> advances(text.size());
    size_t lines = 0, rounds = 0;
    for (auto _ : state) {
        std::fill(advances.begin(), advances.end(), 0.0f);
        // Script runs; common and inherited characters stay with the run they are in.
        size_t start = 0;
        hb_script_t runScript = HB_SCRIPT_COMMON;
        for (size_t i = 0; i <= text.size(); ++i) {
            hb_script_t s = i < text.size() ? hb_unicode_script(unicode, text[i]) : HB_SCRIPT_INVALID;
            bool neutral = s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED;
            if (i < text.size() && (neutral || runScript == HB_SCRIPT_COMMON || s == runScript)) {
                if (!neutral) runScript = s;
                continue;
            }
            hb_buffer_clear_contents(buffer);
            hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), int(text.size()),
                                unsigned(start), int(i - start));
            hb_buffer_guess_segment_properties(buffer);
            hb_shape(font, buffer, nullptr, 0);
            unsigned n = 0;
            hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
            hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
            for (unsigned g = 0; g < n; ++g) advances[info[g].cluster] += float(pos[g].x_advance) / 64.0f;
            start = i;
            runScript = i < text.size() && !neutral ? s : HB_SCRIPT_COMMON;
        }
        // Greedy lines: break after the last space that keeps the line within the width.
        float width = 0, atBreak = 0;
        size_t lastBreak = 0, lineStart = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            width += advances[i];
            if (text[i] == u' ') {
                lastBreak = i + 1;
                atBreak = width;
            }
            if (width > kWidth && lastBreak > lineStart) {
                ++lines;
                lineStart = lastBreak;
                width -= atBreak;
                atBreak = 0;
            }
        }
        ++lines;
        ++rounds;
        benchmark::DoNotOptimize(advances.data());
    }
    state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
    state.counters["paragraphs/s"] = benchmark::Counter(double(rounds), benchmark::Counter::kIsRate);
    state.counters["lines"] = double(lines) / double(rounds ? rounds : 1);
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    FT_Done_FreeType(library);
}

}  // namespace

BENCHMARK(BM_Typeset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypesetPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HarfBuzzGreedy)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
