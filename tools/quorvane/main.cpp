// quorvane: the game. The platform's entry runs the main loop with the game's application module.
//   quorvane [--frames N] [--log-load] [--shots DIR --shot-frames F1,F2,...] [--help]

#include <GLES2/gl2.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "app/QuorvaneEAGLView.h"
#include "engine/core/PxDeviceInfo.h"
#include "platform/core/MainQnx.h"
#include "tools/common/PngFile.h"

namespace {

constexpr unsigned long long kMaxFrames = 1000000000ull;

void usage(FILE* to) {
    std::fprintf(to,
                 "usage: quorvane [options]\n"
                 "  --frames N          end with status 0 after N presented frames; N is 1 to %llu\n"
                 "  --log-load          print each loading step as it ends (\"load step S T ms\") and then\n"
                 "                      \"loading complete: frame F, T ms\"\n"
                 "  --shots DIR         save the frames --shot-frames names as DIR/frame-NNNNN.png\n"
                 "  --shot-frames LIST  the frames to save, numbers from 1 separated by commas\n"
                 "  --help              this text\n"
                 "Closing the window ends the game.\n",
                 kMaxFrames);
}

bool parseNumber(const char* text, unsigned long long& value) {
    if (*text < '0' || *text > '9') return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, 10);
    return *end == '\0' && errno != ERANGE && value >= 1 && value <= kMaxFrames;
}

bool parseFrameList(const char* text, std::vector<unsigned long long>& frames) {
    std::string list = text;
    size_t at = 0;
    while (at <= list.size()) {
        size_t comma = list.find(',', at);
        if (comma == std::string::npos) comma = list.size();
        unsigned long long frame = 0;
        if (!parseNumber(list.substr(at, comma - at).c_str(), frame)) return false;
        frames.push_back(frame);
        at = comma + 1;
    }
    return !frames.empty();
}

struct LoadLog {
    double totalMs = 0;
    unsigned long long frame = 1;  // the frame being drawn
};
LoadLog gLoadLog;

void logLoadStep(void* context, int step, double ms) {
    auto* log = static_cast<LoadLog*>(context);
    log->totalMs += ms;
    std::printf("load step %d %.3f ms\n", step, ms);
    if (step == Qel::QuorvaneZerirad::QuorvaneEAGLView::kLoadComplete - 1)
        std::printf("loading complete: frame %llu, %.3f ms\n", log->frame, log->totalMs);
    std::fflush(stdout);
}

struct Shots {
    std::string folder;
    std::vector<unsigned long long> frames;
    bool logLoad = false;
};
Shots gShots;

// Before each frame is presented: counts frames for the load log and saves the frames asked for, read back
// from the frame the game just drew.
void onFrame(void* context, uint64_t frame) {
    auto* shots = static_cast<Shots*>(context);
    gLoadLog.frame = frame + 1;
    if (std::find(shots->frames.begin(), shots->frames.end(), frame) == shots->frames.end()) return;
    const int w = pellix::PxDeviceInfo::getScreenWidth(), h = pellix::PxDeviceInfo::getScreenHeight();
    if (w <= 0 || h <= 0) return;
    std::vector<uint8_t> pixels(size_t(w) * h * 4), rows(pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (int y = 0; y < h; ++y)
        std::memcpy(&rows[size_t(y) * w * 4], &pixels[size_t(h - 1 - y) * w * 4], size_t(w) * 4);
    for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%05llu.png", static_cast<unsigned long long>(frame));
    const std::string path = shots->folder + name;
    if (!Quorvane::Tools::WritePng(path, unsigned(w), unsigned(h), rows))
        std::fprintf(stderr, "quorvane: cannot write %s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    bool shotFramesGiven = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            usage(stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--frames") == 0) {
            unsigned long long frames = 0;
            if (i + 1 >= argc || !parseNumber(argv[i + 1], frames)) {
                std::fprintf(stderr, "quorvane: --frames needs a number from 1 to %llu\n", kMaxFrames);
                return 2;
            }
            Qel::QuorvaneZerirad::GameApplication::SetFrameLimit(frames);
            ++i;
            continue;
        }
        if (std::strcmp(argv[i], "--log-load") == 0) {
            gShots.logLoad = true;
            continue;
        }
        if (std::strcmp(argv[i], "--shots") == 0) {
            if (i + 1 >= argc || !*argv[i + 1]) {
                std::fprintf(stderr, "quorvane: --shots needs a folder\n");
                return 2;
            }
            gShots.folder = argv[++i];
            continue;
        }
        if (std::strcmp(argv[i], "--shot-frames") == 0) {
            if (i + 1 >= argc || !parseFrameList(argv[i + 1], gShots.frames)) {
                std::fprintf(stderr, "quorvane: --shot-frames needs frame numbers from 1, separated by commas\n");
                return 2;
            }
            shotFramesGiven = true;
            ++i;
            continue;
        }
        std::fprintf(stderr, "quorvane: unknown option %s (see --help)\n", argv[i]);
        return 2;
    }
    if (shotFramesGiven != !gShots.folder.empty()) {
        std::fprintf(stderr, "quorvane: --shots and --shot-frames go together\n");
        return 2;
    }
    Qel::QuorvaneZerirad::GameApplication::SetFrameObserver(&onFrame, &gShots);
    if (gShots.logLoad) Qel::QuorvaneZerirad::QuorvaneEAGLView::setLoadStepObserver(&logLoadStep, &gLoadLog);
    return Qel::Vimble::Main(argc, argv);
}
