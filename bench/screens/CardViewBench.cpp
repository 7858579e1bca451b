// Showing a drawn card as the screen manager does for every card: the card view's layout loaded, the blank card,
// the close mark and every picture of the default rule pack's card table read and decoded (on llvmpipe, in a
// surfaceless pbuffer), the texts set, then the views unloaded, which frees the pictures again. Beside it, in the same
// iteration, libpng's simplified reader decodes the same files from disk. Target: a show at most 1.5 times the
// decodes; the counters give both times per show and their ratio.
#include <benchmark/benchmark.h>
#include <png.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/common/GlHookSource.h"
#include "bench/common/LibpngDecode.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxGLES20Renderer.h"
#include "game/controller/ControllerRecords.h"
#include "graphics/OpenGLES20.h"
#include "runtime/allocator/CoreAllocator.h"
#include "screens/ingame/CardView.h"
#include "text/gles/TextService.h"
#include "tools/common/EglPbuffer.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/foundation/dString.h"
#include "uikit/image/imageio.h"
#include "uikit/views/UIFont.h"

namespace {

constexpr int kCardBenchWidth = 768, kCardBenchHeight = 1024;
constexpr const char* kCardFaces[] = {"card_face_fortune.png", "card_face_townhall.png"};

class CardBenchHooks : public QvBench::GlHookSource {
public:
    explicit CardBenchHooks(Qel::Graphics::IGraphicsContext* gl)
        : GlHookSource(gl, kCardBenchWidth, kCardBenchHeight) {}
};

// The GL context, the hooks and the renderer, made once for the program (another screen's cases may have made
// them already: then they are used as they are).
bool CardBenchReady() {
    static const bool ready = [] {
        if (Qel::QuorvaneZerirad::GetApplicationHookSource()) return true;
        static Quorvane::Tools::EglPbuffer pbuffer;
        if (!pbuffer.Open(kCardBenchWidth, kCardBenchHeight)) return false;
        static Qel::Graphics::OpenGLES20 gl;
        static CardBenchHooks hooks(&gl);
        Qel::QuorvaneZerirad::SetApplicationHookSource(&hooks);
        pellix::PxDeviceInfo::initialize(pellix::OrientationNone, false);
        pellix::PxDeviceInfo::setOrientation(pellix::OrientationPortrait);
        pellix::PxDeviceInfo::setScreenSize(1, kCardBenchWidth, kCardBenchHeight);
        auto* renderer = new pellix::PxGLES20Renderer();
        renderer->init();
        renderer->setViewport(pellix::PxRect(0, 0, kCardBenchWidth, kCardBenchHeight));
        renderer->set2DDefaults();
        UImageIO::init();
        return true;
    }();
    return ready;
}

std::string CardFolder() {
    const std::string fonts = UIFont::GetDefaultFontPathC();  // ".../app/native/Fonts/"
    return fonts.substr(0, fonts.size() - std::string("Fonts/").size()) +
           "Quorvane/content_full_zerirad/classic/rules/textures/cards/";
}

double DecodeWithLibpng(const std::vector<std::string>& files, std::vector<uint8_t>& pixels) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& file : files) {
        QvBench::DecodeRgbaWithLibpng(file, pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void CardShowBesideLibpng(benchmark::State& state) {
    if (!CardBenchReady()) {
        state.SkipWithError("no surfaceless EGL display with OpenGL ES 2.0");
        return;
    }
    Kestrin::dAutoPool* pool = Kestrin::dAutoPool::_alloc_impl();
    pool->init();
    CardViewController* card = CardViewController::_alloc_impl();
    card->Kestrin::dObject::init();
    card->initWithNibName(Kestrin::dString::stringWithCString("xibCardView"), Kestrin::dString::stringWithCString(""),
                          22, nullptr, nullptr, nullptr, nullptr);
    CardImageInit table;
    table.m_uiCount = 2;
    table.m_pImages = new CardImage[2];
    for (uint32_t i = 0; i < 2; ++i) {
        table.m_pImages[i].m_pImageName = Kestrin::dString::_alloc_impl()->initWithCString(kCardFaces[i]);
        table.m_pImages[i].m_fImageX = 294;
        table.m_pImages[i].m_fImageY = 57;
        table.m_pImages[i].m_fTextX = 38;
        table.m_pImages[i].m_fTextY = 85;
        table.m_pImages[i].m_fTextWidth = 240;
        table.m_pImages[i].m_fTextHeight = 190;
    }
    card->processEventSetCardImages(table);
    card->m_cardsPath = CardFolder();
    std::vector<std::string> files = {card->m_cardsPath + "deck_card_blank.png", card->m_cardsPath + "close.png"};
    for (const char* face : kCardFaces) files.push_back(card->m_cardsPath + face);
    Kestrin::dString* title = Kestrin::dString::stringWithCString("Fortune");
    Kestrin::dString* text = Kestrin::dString::stringWithCString("A forgotten coat pocket holds 50 crowns.");

    std::vector<uint8_t> pixels;
    double showSeconds = 0, decodeSeconds = 0;
    int32_t index = 0;
    for (auto _ : state) {
        // As the screen manager does for every card: the views loaded, the card shown, the views unloaded (which
        // frees the pictures with the tree that showed them).
        const auto start = std::chrono::steady_clock::now();
        // A pool per show, as the game drains one every frame: nothing of the last card keeps its pictures.
        Kestrin::dAutoPool* frame = Kestrin::dAutoPool::_alloc_impl();
        frame->init();
        card->loadViews();
        card->setCardTitle(title, text, index);
        card->setVisible(true);
        const bool loaded = card->imagesLoaded();
        card->setVisible(false);
        card->unloadViews();
        frame->release();
        if (!loaded) {
            state.SkipWithError("the card's pictures are not in the pack (build content_pack)");
            break;
        }
        const double show = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        showSeconds += show;
        decodeSeconds += DecodeWithLibpng(files, pixels);
        index = 1 - index;
    }
    const double n = double(state.iterations() ? state.iterations() : 1);
    state.counters["show_ms"] = 1000 * showSeconds / n;
    state.counters["libpng_ms"] = 1000 * decodeSeconds / n;
    state.counters["ratio"] = decodeSeconds > 0 ? showSeconds / decodeSeconds : 0;
    state.counters["target_ratio"] = 1.5;
    card->release();
    pool->release();
}

// A fixed count: each iteration times the show and the decodes in turn, so the pair shares the machine's load.
BENCHMARK(CardShowBesideLibpng)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
