// Opening the trade screen as the screen manager does on event 10240: its views unloaded and built anew (the
// layout, the pictures it loads by name, the trade board), the offer set (the player boxes, the board's looks
// and shades, the offer lists), shown, then hidden again, on llvmpipe in a 1024 x 600 pbuffer. Beside it, in the
// same iteration, libpng's simplified reader decodes the pictures the screen loads itself and glTexImage2D uploads
// each. Target: an opening at most 1.5 times the peer; the counters give both times per opening and their ratio,
// and a last line the verdict.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/MainViewController.h"
#include "bench/common/GlHookSource.h"
#include "bench/common/LibpngDecode.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxGLES20Renderer.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "graphics/OpenGLES20.h"
#include "screens/IControllerServices.h"
#include "screens/UIManager.h"
#include "screens/deal/Trade.h"
#include "services/content/ContentManager.h"
#include "tests/screens/testing/RecordingScreen.h"
#include "tools/common/EglPbuffer.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/foundation/dString.h"
#include "uikit/image/imageio.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UIView.h"

namespace {

constexpr int kOpenWidth = 1024, kOpenHeight = 600;

// The rule set the trade board is taken from; nothing else of the game.
class OpenServices : public IControllerServices {
public:
    void playSFX(SFX, bool) override {}
    void setPaused(bool) override {}
    const OptionsData* getOptions() override { return nullptr; }
    uint32_t getUIRuleSet() const override { return ContentManager::kDefaultRulesId; }
    unsigned long getSelectedRuleSet() const override { return ContentManager::kDefaultRulesId; }
    void setStringTable(pellix::PxDictionary*) override {}
};

std::string PackFolder() {
    const std::string fonts = UIFont::GetDefaultFontPathC();  // ".../app/native/Fonts/"
    return fonts.substr(0, fonts.size() - std::string("Fonts/").size()) + "Quorvane";
}

struct OpenWorld {
    Quorvane::Tools::EglPbuffer pbuffer;
    OpenServices services;
    Trade* trade = nullptr;
    std::vector<std::string> files;
    bool ok = false;

    bool Open() {
        if (!pbuffer.Open(kOpenWidth, kOpenHeight)) return false;
        static Qel::Graphics::OpenGLES20 gl;
        static QvBench::GlHookSource hooks(&gl, kOpenWidth, kOpenHeight);
        Qel::QuorvaneZerirad::SetApplicationHookSource(&hooks);
        pellix::PxDeviceInfo::initialize(pellix::OrientationNone, false);
        pellix::PxDeviceInfo::setOrientation(pellix::OrientationLandscape);
        pellix::PxDeviceInfo::setScreenSize(pellix::OrientationLandscape, kOpenWidth, kOpenHeight);
        auto* renderer = new pellix::PxGLES20Renderer();
        renderer->init();
        renderer->setViewport(pellix::PxRect(0, 0, kOpenWidth, kOpenHeight));
        renderer->set2DDefaults();
        Kestrin::dAutoPool::_alloc_impl()->init();
        UImageIO::init();
        const std::string pack = PackFolder();
        pellix::PxFileManager::getInstance()->addSearchLocation(pellix::PxFileManager::FolderLocation, pack.c_str());
        if (!pellix::PxResourceManager::getInstance()) pellix::PxResourceManager::instantiate();
        ContentManager::instantiate(pack.c_str(), pack.c_str())->recomputeMaps();
        RecordingScreen::registerMissing();
        // The screen manager makes the game's root view controller by its class name, and the trade screen is
        // one of its screens as in the game.
        MainViewController::staticClass();
        UIManager* manager = UIManager::instantiate(nullptr, nullptr);
        manager->init();
        manager->handleEvent(ScreenEvents::kApplyLanguage, 0);
        manager->setControllerServices(&services);
        if (!manager->getUIBundle() || !manager->getMainViewController()) return false;
        trade = Trade::_alloc_impl();
        trade->Kestrin::dObject::init();
        if (!trade->initWithNibName(Kestrin::dString::stringWithCString("xibTrade"),
                                    Kestrin::dString::stringWithCString("xibTradeL"), UIManager::kSlotTrade,
                                    manager->getUIBundle(), manager->getMainViewController(), manager, nullptr))
            return false;
        manager->getMainViewController()->addSubController(trade);
        const std::string bundle = pack + "/content_full_zerirad/ui_zerirad/ui.bundle/";
        for (const char* name : {"board_shadeout_property",
                                 "auctionMarker_blue",
                                 "auctionMarker_yellow",
                                 "auctionMarker_purple",
                                 "auctionMarker_red",
                                 "drag_brown",
                                 "drag_lightblue",
                                 "drag_purple",
                                 "drag_orange",
                                 "drag_red",
                                 "drag_yellow",
                                 "drag_green",
                                 "drag_blue",
                                 "drag_rail",
                                 "drag_electric",
                                 "drag_water",
                                 "drag_offercash",
                                 "drag_jail",
                                 "checkbox_blue",
                                 "checkbox_blue_checked",
                                 "checkbox_purple",
                                 "checkbox_purple_checked"})
            files.push_back(bundle + name + ".png");
        files.push_back(pack + "/content_full_zerirad/classic/rules/textures/boards/enUS/boardTrade.png");
        return true;
    }
};

TradeData BenchOffer() {
    TradeData d;
    d.m_aSides[0].m_cPlayer = 0;
    d.m_aSides[0].m_iToken = 1;
    d.m_aSides[0].m_iMoney = 1500;
    d.m_aSides[1].m_cPlayer = 2;
    d.m_aSides[1].m_iToken = 3;
    d.m_aSides[1].m_iMoney = 900;
    d.m_aSides[1].m_abJailCard[0] = 1;
    for (int q = 0; q < 40; ++q) {
        d.m_aProperties[q].m_cOwner = int8_t(q % 3 == 0 ? -1 : q % 4);
        d.m_aProperties[q].m_cGroup = int8_t(1 + q / 5);
    }
    for (int q : {1, 6, 8}) d.m_aProperties[q].m_bOffered = 1;
    d.m_aSides[0].m_iOffer = 200;
    return d;
}

double LoadWithLibpngAndGl(const std::vector<std::string>& files, std::vector<uint8_t>& pixels, GLuint texture) {
    const auto start = std::chrono::steady_clock::now();
    glBindTexture(GL_TEXTURE_2D, texture);
    for (const std::string& file : files) {
        uint32_t w = 0, h = 0;
        if (!QvBench::DecodeRgbaWithLibpng(file, pixels, &w, &h)) continue;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(w), GLsizei(h), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The last run's times per opening, for the verdict after the cases.
double gOpenMs = 0, gPeerMs = 0;

void TradeOpenBesideLibpngAndGl(benchmark::State& state) {
    static OpenWorld world;
    static const bool ready = world.Open();
    if (!ready) {
        state.SkipWithError("no surfaceless EGL display with OpenGL ES 2.0, or no default pack (build content_pack)");
        return;
    }
    const TradeData offer = BenchOffer();
    std::vector<uint8_t> pixels;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    double openSeconds = 0, peerSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Kestrin::dAutoPool* frame = Kestrin::dAutoPool::_alloc_impl();
        frame->init();
        world.trade->unloadViews();
        world.trade->loadViews();
        world.trade->setVisible(true);
        world.trade->setTradeData(offer);
        world.trade->show();
        glFinish();
        frame->release();
        openSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        world.trade->setVisible(false);
        peerSeconds += LoadWithLibpngAndGl(world.files, pixels, texture);
    }
    glDeleteTextures(1, &texture);
    const double n = double(state.iterations() ? state.iterations() : 1);
    state.counters["open_ms"] = 1000 * openSeconds / n;
    state.counters["peer_ms"] = 1000 * peerSeconds / n;
    state.counters["ratio"] = peerSeconds > 0 ? openSeconds / peerSeconds : 0;
    state.counters["target_ratio"] = 1.5;
    gOpenMs = 1000 * openSeconds / n;
    gPeerMs = 1000 * peerSeconds / n;
}

// A fixed count: each iteration times the opening and the peer in turn, so the pair shares the machine's load.
BENCHMARK(TradeOpenBesideLibpngAndGl)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (gPeerMs > 0)
        std::printf(
            "the trade screen's opening %.3f ms, libpng and GL loading its pictures %.3f ms (paired, each "
            "iteration both): %.2f (target 1.50): %s\n",
            gOpenMs, gPeerMs, gOpenMs / gPeerMs, gOpenMs / gPeerMs <= 1.5 ? "met" : "missed");
    benchmark::Shutdown();
    return 0;
}
