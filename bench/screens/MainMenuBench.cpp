// The main menu's load in the screens' harness (no display): its views built from the layouts and its postLoad,
// which loads the 75 frames of the three mode icons, against libpng's simplified reader decoding the same 75
// files to RGBA. The menu case makes a new menu each time and frees it again within an autorelease pool, so that
// no picture stays in the image cache and every load reads and decodes the 75 frames and the layout's other
// pictures (the light beams, the logo, the bar, the flares) again. Target: the load at most 1.5 times the decodes.
// The load's floor is beside them: libpng decoding every picture the load reads, the icon frames and the
// layout's own, once each. After the cases, paired rounds of the three print the verdict (this program's main,
// for every screen's cases).

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "bench/common/PairedMain.h"
#include "bench/common/PictureFiles.h"
#include "screens/frontend/MainMenu.h"
#include "tests/screens/testing/ScreensHarness.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIButton.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"

namespace {

// The harness outside a test: set up once for the whole program.
class MenuHarness : public Testing::ScreensHarness {
public:
    void TestBody() override {}
    void Begin() { SetUp(); }
    // A main menu made and its views loaded, as the screen manager makes it.
    MainMenu* MakeLoaded() {
        MainMenu* menu = MainMenu::_alloc_impl();
        menu->init();
        menu->initWithNibName(Kestrin::dString::stringWithCString("xibMainMenu"),
                              Kestrin::dString::stringWithCString("xibMainMenuL"), UIManager::kSlotMainMenu,
                              m_manager->getUIBundle(), nullptr, &ui, &game);
        menu->loadViews();
        return menu;
    }
    // A menu made, loaded and freed again, its frames with it.
    void LoadAndFree() {
        MainMenu* menu = MakeLoaded();
        benchmark::DoNotOptimize(menu->m_playButton);
        menu->unloadViews();
        menu->release();
    }
    // The icon frames' files in the UI bundle.
    std::vector<std::string> IconFiles() {
        std::vector<std::string> files;
        for (const char* const* frames : {MainMenu::kPlayFrames, MainMenu::kLearnersFrames, MainMenu::kTabletopFrames})
            for (int i = 0; i < MainMenu::kFrameCount; ++i) {
                Kestrin::dString* path = m_manager->getUIBundle()->pathForResource(
                    Kestrin::dString::stringWithCString(frames[i]), Kestrin::dString::stringWithCString("png"));
                if (path && path->chars()) files.push_back(path->chars());
            }
        return files;
    }
    // Every picture file a load reads: the icon frames and those the layout's views show.
    std::vector<std::string> AllFiles() {
        std::set<std::string> files;
        for (const std::string& f : IconFiles()) files.insert(f);
        Kestrin::dobj_ptr<Kestrin::dAutoPool> pool(Kestrin::dAutoPool::_alloc_impl()->init());
        MainMenu* menu = MakeLoaded();
        if (menu->m_view) QvBench::CollectPictureFiles(menu->m_view, files);
        menu->unloadViews();
        menu->release();
        return {files.begin(), files.end()};
    }
};

MenuHarness& Harness() {
    static MenuHarness* harness = [] {
        auto* h = new MenuHarness();
        h->Begin();
        return h;
    }();
    return *harness;
}

void MainMenuLoad(benchmark::State& state) {
    Harness();
    for (auto _ : state) {
        Kestrin::dobj_ptr<Kestrin::dAutoPool> pool(Kestrin::dAutoPool::_alloc_impl()->init());
        Harness().LoadAndFree();
    }
}
BENCHMARK(MainMenuLoad)->Unit(benchmark::kMillisecond);

// libpng's simplified reader decoding the files to RGBA once each; false when one does not read.
bool DecodeAll(const std::vector<std::string>& files, std::vector<unsigned char>& pixels) {
    for (const std::string& file : files) {
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
        image.format = PNG_FORMAT_RGBA;
        pixels.resize(PNG_IMAGE_SIZE(image));
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    return true;
}

void Decode(benchmark::State& state, const std::vector<std::string>& files) {
    std::vector<unsigned char> pixels;
    for (auto _ : state)
        if (!DecodeAll(files, pixels)) {
            state.SkipWithError("libpng cannot read an icon frame");
            return;
        }
}

void LibpngDecodesTheIconFrames(benchmark::State& state) {
    const std::vector<std::string> files = Harness().IconFiles();
    if (files.size() != 3u * MainMenu::kFrameCount) {
        state.SkipWithError("the icon frames are not in the UI bundle");
        return;
    }
    Decode(state, files);
}
BENCHMARK(LibpngDecodesTheIconFrames)->Unit(benchmark::kMillisecond);

void LibpngDecodesEveryPictureTheLoadReads(benchmark::State& state) {
    const std::vector<std::string> files = Harness().AllFiles();
    state.counters["files"] = double(files.size());
    Decode(state, files);
}
BENCHMARK(LibpngDecodesEveryPictureTheLoadReads)->Unit(benchmark::kMillisecond);

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The load, the icon frames' decodes and every picture's decodes in turn, one of each a round, timed by this
// thread's CPU: on a shared machine the three see the same load. The verdict is the load to the icon decodes;
// the decodes of every picture the load reads are beside it as the load's floor.
void PairedMenuLoads() {
    const std::vector<std::string> icons = Harness().IconFiles(), all = Harness().AllFiles();
    if (icons.size() != 3u * MainMenu::kFrameCount) {
        std::printf("main menu's load: the icon frames are not in the UI bundle: not measured\n");
        return;
    }
    std::vector<double> load, iconMs, allMs;
    std::vector<unsigned char> pixels;
    for (int round = 0; round < 15; ++round) {
        double t = ThreadCpuMs();
        {
            Kestrin::dobj_ptr<Kestrin::dAutoPool> pool(Kestrin::dAutoPool::_alloc_impl()->init());
            Harness().LoadAndFree();
        }
        load.push_back(ThreadCpuMs() - t);
        t = ThreadCpuMs();
        DecodeAll(icons, pixels);
        iconMs.push_back(ThreadCpuMs() - t);
        t = ThreadCpuMs();
        DecodeAll(all, pixels);
        allMs.push_back(ThreadCpuMs() - t);
    }
    const double l = Median(load), i = Median(iconMs), a = Median(allMs);
    std::printf(
        "paired rounds: the main menu's load %.2f ms, libpng on its %zu icon frames %.2f ms, on every "
        "picture it reads (%zu) %.2f ms (CPU, median of %zu)\n",
        l, icons.size(), i, all.size(), a, load.size());
    std::printf(
        "paired rounds, the main menu's load to its icon decodes: %.2f (target 1.50): %s; to every picture's "
        "decodes %.2f\n",
        l / i, l / i <= 1.5 ? "met" : "missed", l / a);
}

}  // namespace

int main(int argc, char** argv) {
    return QvBench::RunThenPaired(argc, argv, PairedMenuLoads);
}
