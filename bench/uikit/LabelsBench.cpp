// The game label's word wrap as a screen pays it every frame: 50 word-wrap labels of 200 characters, each laid
// out once a frame (vUILabel::crudeWordWrap over the pack's "Quorvane Sans" through the text engine), against
// the same greedy wrap written over FreeType's advances (FT_Get_Char_Index and FT_Get_Advance on the same face at
// the same pixel size): forced breaks at "|" and newline, a line ends before its last space after an overflow,
// the width of "..." kept free. The target: the label at most 1.0 times the FreeType wrap.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cstdio>
#include <string>
#include <vector>

#include "engine/hooks/ApplicationHooks.h"
#include "graphics/OpenGLES20.h"
#include "runtime/allocator/CoreAllocator.h"
#include "screens/vUILabel.h"
#include "text/gles/TextService.h"
#include "tools/common/EglPbuffer.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIFont.h"

namespace {

constexpr int kLabels = 50;
constexpr size_t kCharacters = 200;
constexpr float kLayoutSize = 20;  // the label font's size as the layouts give it
constexpr float kWidth = 280;      // the labels' bounds width

class BenchHooks : public Qel::QuorvaneZerirad::ApplicationHookSource {
public:
    explicit BenchHooks(Qel::Graphics::IGraphicsContext* gl) : m_gl(gl) { m_service.Init(&m_allocator); }
    Qel::Allocator::ICoreAllocator* HookAllocator() override { return &m_allocator; }
    unsigned HookWidth() override { return 1024; }
    unsigned HookHeight() override { return 600; }
    // The text engine keeps its glyph pages in GL textures even when only measuring.
    void* HookGraphicsInterface(const char* name) override { return m_gl->GetGraphicsInterface(name); }
    const char* HookPlatformName() override { return nullptr; }
    const char* HookName() override { return nullptr; }
    Qel::Text::TextService* HookTextService() override { return &m_service; }

private:
    Qel::Graphics::IGraphicsContext* m_gl;
    Qel::Allocator::CoreAllocatorNewDelete m_allocator;
    Qel::Text::TextService m_service;
};

// 50 different texts of 200 characters: words of 2 to 11 letters, now and then a "|" break.
std::vector<std::string> Texts() {
    static const char* const kWords[] = {"rent",   "hotel", "street",  "mortgage", "auction", "go",
                                         "bank",   "dice",  "station", "utility",  "jail",    "houses",
                                         "player", "trade", "money",   "board",    "card",    "chance"};
    std::vector<std::string> texts;
    unsigned seed = 7;
    for (int k = 0; k < kLabels; ++k) {
        std::string text;
        while (text.size() < kCharacters) {
            seed = seed * 1103515245u + 12345u;
            text += kWords[(seed >> 16) % (sizeof kWords / sizeof kWords[0])];
            text += ((seed >> 8) % 13 == 0) ? '|' : ' ';
        }
        text.resize(kCharacters);
        texts.push_back(text);
    }
    return texts;
}

std::string FontFile() {
    return std::string(UIFont::GetDefaultFontPathC()) + "QuorvaneSans.ttf";
}

// The text service, its GL context and the pool, made once: the toolkit adds the font folder to the first text
// service only, and Google Benchmark runs each benchmark function several times.
struct LabelWorld {
    Quorvane::Tools::EglPbuffer pbuffer;
    Qel::Graphics::OpenGLES20* gl = nullptr;
    BenchHooks* hooks = nullptr;
    Kestrin::dAutoPool* pool = nullptr;
    UIFont* font = nullptr;

    bool Open() {
        if (!pbuffer.Open(64, 64)) return false;
        gl = new Qel::Graphics::OpenGLES20();
        hooks = new BenchHooks(gl);
        Qel::QuorvaneZerirad::SetApplicationHookSource(hooks);
        pool = Kestrin::dAutoPool::_alloc_impl();
        pool->init();
        font = UIFont::fontWithName(Kestrin::dString::stringWithCString("Quorvane Sans"), kLayoutSize, 400);
        if (font) font->retain();
        return font != nullptr;
    }
    static LabelWorld* Get() {
        static LabelWorld* world = [] {
            auto* w = new LabelWorld();
            return w->Open() ? w : nullptr;
        }();
        return world;
    }
};

void BM_LabelWordWrap(benchmark::State& state) {
    LabelWorld* world = LabelWorld::Get();
    if (!world) {
        state.SkipWithError("no GL ES 2.0 pbuffer, or no font \"Quorvane Sans\" in the pack");
        return;
    }
    std::vector<vUILabel*> labels;
    for (const std::string& text : Texts()) {
        vUILabel* label = vUILabel::_alloc_impl();
        label->initWithFrame(CGRectMake(0, 0, kWidth, 200));
        label->resizeToText = 0;
        label->setLineBreakMode(0);
        label->font = world->font;
        label->setText(Kestrin::dString::stringWithUTF8String(text.c_str()));
        labels.push_back(label);
    }
    long lines = 0;
    for (auto _ : state) {
        for (vUILabel* label : labels) {
            label->crudeWordWrap();
            lines += label->getNumLines();
        }
    }
    state.counters["lines/frame"] = double(lines) / double(state.iterations());
    for (vUILabel* label : labels) label->release();
}

// The same rules over FreeType: widths in whole pixels of the 16.16 advances.
int FreeTypeWrap(FT_Face face, const std::string& text, float width, std::vector<int>& starts, std::vector<int>& ends) {
    auto advance = [face](char32_t c) -> float {
        const FT_UInt glyph = FT_Get_Char_Index(face, c);
        if (!glyph) return 0;
        FT_Fixed a = 0;
        FT_Get_Advance(face, glyph, FT_LOAD_NO_HINTING, &a);  // the fast path: the metrics table, scaled
        return float(a) / 65536.0f;
    };
    float ellipsis = 0;
    for (char c : std::string("...")) ellipsis += advance(char32_t(c));
    const float W = width - ellipsis;
    const int n = int(text.size());
    starts.clear();
    ends.clear();
    int pos = 0;
    while (pos < n && starts.size() < 256) {
        starts.push_back(pos);
        float L = 0;
        bool hard = false, overflow = false;
        while (L < W && pos < n) {
            const char c = text[size_t(pos)];
            if (c == '\n' || c == '|') {
                ++pos;
                hard = true;
                break;
            }
            const float w = advance(char32_t(uint8_t(c)));
            if (L + w < W) {
                L += w;
                ++pos;
            } else {
                overflow = true;
                break;
            }
        }
        int end = hard ? pos - 2 : pos - 1;
        if (overflow)
            for (int at = end; at >= starts.back(); --at)
                if (text[size_t(at)] == ' ' || text[size_t(at)] == '\t') {
                    end = at - 1;
                    pos = at + 1;
                    break;
                }
        ends.push_back(end);
    }
    return int(starts.size());
}

void BM_FreeTypeWordWrap(benchmark::State& state) {
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, FontFile().c_str(), 0, &face)) {
        state.SkipWithError("FreeType cannot open the pack's QuorvaneSans.ttf");
        return;
    }
    // The text engine's size is the layout size times 0.75, in points at 96 dots an inch.
    FT_Set_Char_Size(face, 0, FT_F26Dot6(kLayoutSize * 0.75f * 64.0f), 96, 96);
    const std::vector<std::string> texts = Texts();
    std::vector<int> starts, ends;
    starts.reserve(256);
    ends.reserve(256);
    long lines = 0;
    for (auto _ : state) {
        for (const std::string& text : texts) {
            // The label copies its text into a work buffer each layout; so does this.
            const std::string work = text;
            lines += FreeTypeWrap(face, work, kWidth, starts, ends);
        }
        benchmark::DoNotOptimize(starts.data());
    }
    state.counters["lines/frame"] = double(lines) / double(state.iterations());
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

}  // namespace

BENCHMARK(BM_LabelWordWrap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeTypeWordWrap)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
