// The help text page: setting the default rule pack's longest page into the page's body label and drawing it
// once (the label lays the text out and renders it into its texture), on llvmpipe in a 1024 x 768 surfaceless
// pbuffer, beside FreeType rendering the same characters one by one (FT_Load_Char with FT_LOAD_RENDER) from the
// same face at the same size. Target: the page at most twice FreeType's time.

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "bench/common/GlHookSource.h"
#include "content/rules/RulesPackWriter.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/render/PxGraphics.h"
#include "graphics/OpenGLES20.h"
#include "runtime/allocator/CoreAllocator.h"
#include "screens/ingame/HelpAndAbout.h"
#include "screens/vUILabel.h"
#include "text/gles/TextService.h"
#include "tools/common/EglPbuffer.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/foundation/dString.h"
#include "uikit/image/imageio.h"
#include "uikit/views/UIFont.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;

class HelpBenchHooks : public QvBench::GlHookSource {
public:
    explicit HelpBenchHooks(Qel::Graphics::IGraphicsContext* gl) : GlHookSource(gl, kWidth, kHeight) {}
};

// The display, the renderer and the page, made once for the program.
struct HelpBenchWorld {
    Quorvane::Tools::EglPbuffer pbuffer;
    Qel::Graphics::OpenGLES20 gl;
    HelpBenchHooks* hooks = nullptr;
    HelpAboutTextController* page = nullptr;
    std::string text;
    bool ok = false;

    HelpBenchWorld() {
        if (!pbuffer.Open(kWidth, kHeight)) return;
        hooks = new HelpBenchHooks(&gl);
        Qel::QuorvaneZerirad::SetApplicationHookSource(hooks);
        pellix::PxDeviceInfo::initialize(pellix::OrientationNone, false);
        pellix::PxDeviceInfo::setOrientation(pellix::OrientationLandscape);
        pellix::PxDeviceInfo::setScreenSize(pellix::OrientationLandscape, kWidth, kHeight);
        auto* renderer = new pellix::PxGLES20Renderer();
        renderer->init();
        renderer->setViewport(pellix::PxRect(0, 0, kWidth, kHeight));
        renderer->set2DDefaults();
        UImageIO::init();
        Kestrin::dAutoPool::_alloc_impl()->init();  // the program's pool, drained never
        // The longest page of the default rule pack: a topic's two texts joined (the about page with its blank
        // line).
        const auto pack = Quorvane::Content::Rules::defaultRulesPack();
        for (int pair = 0; pair < 9; ++pair) {
            std::string page = pack.helpTexts[2 * pair] + (pair == 8 ? "\n\n" : "") + pack.helpTexts[2 * pair + 1];
            for (char& c : page)
                if (c == '|') c = '\n';
            if (page.size() > text.size()) text = page;
        }
        page = HelpAboutTextController::_alloc_impl();
        page->init();
        page->UIViewController::initWithNibName(Kestrin::dString::stringWithCString("xibHelpAboutTextController"),
                                                nullptr);
        UIView* root = page->view;
        ok = root && page->m_pBodyLabel;
    }
};

HelpBenchWorld& World() {
    static HelpBenchWorld* world = new HelpBenchWorld();
    return *world;
}

void BM_HelpPageSetAndFirstDraw(benchmark::State& state) {
    HelpBenchWorld& w = World();
    if (!w.ok) {
        state.SkipWithError("no EGL display or no help page layout");
        return;
    }
    vUILabel* body = w.page->m_pBodyLabel;
    for (auto _ : state) {
        Kestrin::dAutoPool* pool = Kestrin::dAutoPool::_alloc_impl();
        pool->init();
        // Each text is new to the label, as each page is when it opens.
        w.page->setBodyText(
            Kestrin::dString::stringWithUTF8String((w.text + std::to_string(state.iterations())).c_str()));
        body->_Render(1.0f);
        pool->release();
    }
    state.counters["characters"] = double(w.text.size());
    // A page that drew nothing would time nothing.
    state.counters["drawn"] = body->m_textTexture ? 1 : 0;
    state.counters["height"] = double(CGRect(body->frame).size.height);
}
BENCHMARK(BM_HelpPageSetAndFirstDraw)->Unit(benchmark::kMillisecond);

void BM_HelpPageFreeTypeGlyphs(benchmark::State& state) {
    HelpBenchWorld& w = World();
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    const std::string file = std::string(UIFont::GetDefaultFontPathC()) + "QuorvaneSans.ttf";
    if (FT_Init_FreeType(&library) || FT_New_Face(library, file.c_str(), 0, &face)) {
        state.SkipWithError(("FreeType cannot open " + file).c_str());
        if (library) FT_Done_FreeType(library);
        return;
    }
    // The body label's size: 18.5 points at one pixel a point.
    FT_Set_Char_Size(face, 0, FT_F26Dot6(18.5 * 64), 72, 72);
    for (auto _ : state)
        for (unsigned char c : w.text) {
            FT_Load_Char(face, c, FT_LOAD_RENDER);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_HelpPageFreeTypeGlyphs)->Unit(benchmark::kMillisecond);

}  // namespace
