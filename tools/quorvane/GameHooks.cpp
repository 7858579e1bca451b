/*
 * Routes the engine's random draws through two seeded generators and counts the events the
 * controller answers. InstallSeededRandom gives PxUtil the Draw callback and the view the Scope
 * callback, with gStreams as the context of both: Scope sets a flag, and Draw reads it to pick the
 * generator. AnswerCounts attaches itself to the controller from onFrame, counts in a static
 * callback, and tries its file once, at game over or else in its destructor.
 */
#include "tools/quorvane/GameHooks.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "app/GameApplication.h"
#include "app/QuorvaneEAGLView.h"
#include "engine/core/PxUtil.h"
#include "game/controller/GameController.h"

namespace Quorvane::Tools {

namespace {

using Qel::QuorvaneZerirad::QuorvaneEAGLView;

struct Streams {
    std::mt19937 game, screens;
    bool inScreens = false;
};
Streams gStreams;

// Where two runs' draws part (QUORVANE_RANDOM_LOG=FILE): each draw's game step, stream, value and its callers
// as offsets into their object files (addr2line -f -i -e OBJECT OFFSET names them).
void LogDraw(bool screens, int value) {
    // Opened at the first draw and kept for the process; an unset variable or a failed open leaves
    // it null, and later draws return at once.
    static std::FILE* log =
        std::getenv("QUORVANE_RANDOM_LOG") ? std::fopen(std::getenv("QUORVANE_RANDOM_LOG"), "w") : nullptr;
    if (!log) return;
    void* frames[7];
    const int n = backtrace(frames, 7);
    std::fprintf(log, "%llu %c %d", static_cast<unsigned long long>(QuorvaneEAGLView::gameSteps()), screens ? 's' : 'g',
                 value);
    // Entry 0 is LogDraw itself; the first three are left out, so a line has at most four offsets.
    for (int i = 3; i < n; ++i) {
        Dl_info info{};
        const bool found = dladdr(frames[i], &info) != 0 && info.dli_fbase;
        // A return address points past its call, so one is taken off to land inside it: base
        // 0x1000 and address 0x1234 give 0x233. Without a known object the base counts as 0.
        std::fprintf(log, " %#lx",
                     static_cast<unsigned long>(static_cast<char*>(frames[i]) -
                                                (found ? static_cast<char*>(info.dli_fbase) : nullptr) - 1));
    }
    std::fputc('\n', log);
    std::fflush(log);
}

int Draw(int, void* context) {
    auto* s = static_cast<Streams*>(context);
    // The generator gives 32 bits; dropping 17 leaves 15, so values run from 0 to 32767.
    const int value = static_cast<int>((s->inScreens ? s->screens : s->game)() >> 17);
    LogDraw(s->inScreens, value);
    return value;
}

void Scope(void* context, bool entering) {
    static_cast<Streams*>(context)->inScreens = entering;
}

GameController* Controller() {
    auto* app = Qel::QuorvaneZerirad::GameApplication::GetInstance();
    auto* delegate = app ? app->GetAppDelegate() : nullptr;
    return delegate ? delegate->getGameController() : nullptr;
}

}  // namespace

// True means the option was recognised, even with a bad value, so the caller must look at error as
// well.
bool ParseGameHookOption(int& i, int argc, char** argv, GameHookOptions& options, bool& error) {
    const bool answers = std::strcmp(argv[i], "--answers") == 0, screens = std::strcmp(argv[i], "--screens") == 0;
    if (!answers && !screens) return false;
    const char* value = i + 1 < argc ? argv[i + 1] : "";
    if (answers && !*value) {
        std::fprintf(stderr, "quorvane: --answers needs a file\n");
        error = true;
        return true;
    }
    if (screens && std::strcmp(value, "real") != 0 && std::strcmp(value, "double") != 0) {
        std::fprintf(stderr, "quorvane: --screens needs real or double\n");
        error = true;
        return true;
    }
    if (answers)
        options.answersPath = value;
    else {
        // Both flags are set each time, so the last --screens given wins.
        options.doubleScreens = std::strcmp(value, "double") == 0;
        options.realScreens = !options.doubleScreens;
    }
    ++i;
    return true;
}

void InstallSeededRandom(uint32_t seed) {
    ReseedRandom(seed);
    pellix::PxUtil::setRandomSource(&Draw, &gStreams);
    Qel::QuorvaneZerirad::QuorvaneEAGLView::setScreensScope(&Scope, &gStreams);
}

void ReseedRandom(uint32_t seed) {
    gStreams.game.seed(seed);
    // The xor starts the second generator from another seed, so equal draws do not run side by
    // side in both streams.
    gStreams.screens.seed(seed ^ 0x9e3779b9u);
}

void RemoveSeededRandom() {
    Qel::QuorvaneZerirad::QuorvaneEAGLView::setScreensScope(nullptr, nullptr);
    pellix::PxUtil::setRandomSource(nullptr, nullptr);
    gStreams.inScreens = false;
}

AnswerCounts::~AnswerCounts() {
    // The controller is looked up again because it may be gone; one still there must drop its
    // pointer to this object.
    if (GameController* c = m_watching ? Controller() : nullptr) c->setAnswerObserver(nullptr, nullptr);
    if (!m_written) write();
}

void AnswerCounts::count(void* self, uint32_t id, intptr_t) {
    auto* counts = static_cast<AnswerCounts*>(self);
    if (!counts->m_written) ++counts->m_counts[id];
    // Where two runs part: each answer with the game's step (QUORVANE_ANSWER_STEPS=FILE), to the end of the run, so
    // that how an ended game was left shows too.
    static std::FILE* steps =
        std::getenv("QUORVANE_ANSWER_STEPS") ? std::fopen(std::getenv("QUORVANE_ANSWER_STEPS"), "w") : nullptr;
    if (steps) {
        std::fprintf(steps, "%llu %u\n", static_cast<unsigned long long>(QuorvaneEAGLView::gameSteps()), id);
        std::fflush(steps);
    }
}

void AnswerCounts::onFrame() {
    GameController* c = Controller();
    if (!c || m_written) return;
    if (!m_watching) {
        c->setAnswerObserver(&AnswerCounts::count, this);
        m_watching = true;
    }
    if (c->getState() == StateGameOver) write();
}

bool AnswerCounts::write() {
    // Set before the attempt, so a failed write is not tried again on each later frame.
    m_written = true;
    const std::string partial = m_path + ".partial";
    std::FILE* out = std::fopen(partial.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "quorvane: cannot write %s: %s\n", partial.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = std::fprintf(out, "id,count\n") > 0;
    for (const auto& [id, n] : m_counts)
        if (ok) ok = std::fprintf(out, "%u,%ld\n", id, n) > 0;
    // fclose comes first so that the file is closed even after a failed line; it also reports
    // errors of buffered output.
    ok = std::fclose(out) == 0 && ok;
    if (!ok || std::rename(partial.c_str(), m_path.c_str()) != 0) {
        std::remove(partial.c_str());
        std::fprintf(stderr, "quorvane: cannot write %s\n", m_path.c_str());
        return false;
    }
    return true;
}

}  // namespace Quorvane::Tools
