#include "tools/quorvane/FrameTimes.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/ShellRecord.h"
#include "engine/render/PxViewStack.h"

namespace Quorvane::Tools {

namespace {

double clockMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

double threadCpuMs() {
    return clockMs(CLOCK_THREAD_CPUTIME_ID);
}

// A "Name:   N kB" line of /proc/self/status, in kB (0 when absent).
long statusKb(const char* name) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    const size_t n = std::strlen(name);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, name, n) == 0 && line[n] == ':') {
            kb = std::strtol(line + n + 1, nullptr, 10);
            break;
        }
    std::fclose(f);
    return kb;
}

}  // namespace

FrameTimes::~FrameTimes() {
    if (!m_file) return;
    Qel::QuorvaneZerirad::ShellRecord& shell = Qel::QuorvaneZerirad::shellRecord();
    shell.pointerObserver = {};
    shell.setPartClock(nullptr);
    std::fclose(m_file);
}

bool FrameTimes::open() {
    m_file = std::fopen(m_path.c_str(), "w");
    if (!m_file) return false;
    // The drawn frames' parts are timed by the same clock as the frames.
    Qel::QuorvaneZerirad::ShellRecord& shell = Qel::QuorvaneZerirad::shellRecord();
    shell.setPartClock(threadCpuMs);
    shell.pointerObserver = {&FrameTimes::onPointer, this};
    return true;
}

void FrameTimes::onPointer(void* context, Qel::QuorvaneZerirad::PointerKind kind, float x, float y, uint64_t frame) {
    using Qel::QuorvaneZerirad::PointerKind;
    auto* self = static_cast<FrameTimes*>(context);
    if (!self->m_file || (kind != PointerKind::Down && kind != PointerKind::Up)) return;
    std::fprintf(self->m_file, "touch %llu %s %.0f %.0f t %.3f\n", static_cast<unsigned long long>(frame),
                 kind == PointerKind::Down ? "down" : "up", double(x), double(y), clockMs(CLOCK_MONOTONIC));
}

void FrameTimes::frameLine(uint64_t frame, const char* game) {
    // The main thread updates and draws: its CPU since the last frame's observer is that frame's.
    const double now = threadCpuMs();
    const Qel::QuorvaneZerirad::ShellRecord::Counts& counts = Qel::QuorvaneZerirad::shellRecord().counts;
    const bool drawn = counts.drewLastFrame;
    const double clear = drawn ? pellix::PxViewStack::lastClearMs() : 0.0;
    const double layers = counts.lastLayersDrawMs, screens = counts.lastScreensDrawMs, t = clockMs(CLOCK_MONOTONIC);
    const auto number = static_cast<unsigned long long>(frame);
    if (m_lastCpuMs >= 0) {
        if (game)
            std::fprintf(m_file, "frame %llu %s drawn %d cpu %.3f layers %.3f clear %.3f screens %.3f t %.3f\n", number,
                         game, drawn ? 1 : 0, now - m_lastCpuMs, layers, clear, screens, t);
        else
            std::fprintf(m_file, "frame %llu t %.3f drawn %d cpu %.3f layers %.3f clear %.3f screens %.3f\n", number, t,
                         drawn ? 1 : 0, now - m_lastCpuMs, layers, clear, screens);
    }
    // The file is read as the frames come (a bench follows its taps' answers).
    std::fflush(m_file);
    // The writes above are not the next frame's.
    m_lastCpuMs = threadCpuMs();
}

void FrameTimes::onFrame(uint64_t frame) {
    if (m_file && !m_games) frameLine(frame, nullptr);
}

void FrameTimes::gameFrame(uint64_t frame, int turn, bool walking) {
    if (!m_file) return;
    char game[48];
    std::snprintf(game, sizeof game, "turn %d walk %d", turn, walking ? 1 : 0);
    frameLine(frame, game);
    if (turn != m_loggedTurn) {
        memory("turn", turn);
        m_loggedTurn = turn;
        // The memory reads are not the next frame's.
        m_lastCpuMs = threadCpuMs();
    }
}

void FrameTimes::memory(const char* what, int turn) {
    if (!m_file) return;
    std::fprintf(m_file, "%s %d rss %ld hwm %ld\n", what, turn, statusKb("VmRSS"), statusKb("VmHWM"));
    std::fflush(m_file);
}

}  // namespace Quorvane::Tools
