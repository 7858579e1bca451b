// bench-startup: the game's start-up as a person meets it on a warm disk with the language already chosen. It
// starts build/bin/quorvane five times on an X server (its own under xvfb-run when there is no display) and times
// exec to the "loading complete" line of --log-load, beside a floor: this program again (--floor), doing the work
// the start-up hands to libpng and the GL driver in the same order (every PNG decode, texture upload and shader
// compile and link, recorded from one start by the preloaded recorder) and nothing else. Then one more start
// tells how many frames after the splash's last token picture the main menu comes. Beside the figures, a model of
// the start from the arrival times of the step lines: what one step a frame at 60 frames a second allows.
// Targets: the median below 1.5 s on 8 cores, at most 1.5 times the floor's median; the menu within 10 frames.
//
//   bench-startup [--runs N] [--work DIR] [--game PATH]
//   bench-startup --floor DIR     (the floor, run by the bench)

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/saves/QuorvanePreferences.h"

#ifndef QV_STARTUP_RECORDER
#define QV_STARTUP_RECORDER ""
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTargetMs = 1500, kTargetRatio = 1.5;
constexpr int kMenuFrames = 10;
// The frame limiter's budget: one frame in 1/60 s.
constexpr double kFrameBudgetMs = 1000.0 / 60;
// The splash's token pictures are all in this long after it shows.
constexpr double kTokensSeconds = 10;
constexpr double kViewSecondsPerFrame = 0.02;

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string selfPath() {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// One run of a program: the milliseconds from exec to the first line starting with marker (-1 when none came),
// and every line it printed with the milliseconds from exec to its arrival.
struct Run {
    double ms = -1;
    int status = -1;
    std::vector<std::string> lines;
    std::vector<double> at;
};

Run runProgram(const std::vector<std::string>& args, const std::vector<std::string>& environment, const char* marker) {
    Run run;
    int out[2];
    if (pipe(out) != 0) return run;
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        close(out[1]);
        for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        return run;
    }
    std::string partial;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t k = 0; k < n; ++k) {
            if (buffer[k] != '\n') {
                partial += buffer[k];
                continue;
            }
            const double now = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (run.ms < 0 && partial.rfind(marker, 0) == 0) run.ms = now;
            run.lines.push_back(partial);
            run.at.push_back(now);
            partial.clear();
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return run;
}

// --- the floor ---

// The floor's context on a pbuffer; false, with the EGL call that failed and its error on standard error.
bool openContext() {
    auto failed = [](const char* call) {
        std::fprintf(stderr, "bench-startup: %s failed, EGL error 0x%04x\n", call, unsigned(eglGetError()));
        return false;
    };
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY) return failed("eglGetDisplay");
    if (!eglInitialize(display, nullptr, nullptr)) return failed("eglInitialize");
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_ES2_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_DEPTH_SIZE,
                                 16,
                                 EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count != 1) return failed("eglChooseConfig");
    const EGLint size[] = {EGL_WIDTH, 1024, EGL_HEIGHT, 600, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, size);
    if (surface == EGL_NO_SURFACE) return failed("eglCreatePbufferSurface");
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
    if (context == EGL_NO_CONTEXT) return failed("eglCreateContext");
    if (!eglMakeCurrent(display, surface, surface, context)) return failed("eglMakeCurrent");
    return true;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t bytesPerPixel(GLenum format, GLenum type) {
    if (type == GL_UNSIGNED_SHORT_5_6_5 || type == GL_UNSIGNED_SHORT_4_4_4_4 || type == GL_UNSIGNED_SHORT_5_5_5_1)
        return 2;
    switch (format) {
        case GL_RGBA:
            return 4;
        case GL_RGB:
            return 3;
        case GL_LUMINANCE_ALPHA:
            return 2;
        default:
            return 1;
    }
}

int floorMain(const std::string& dir) {
    if (!openContext()) {
        std::fprintf(stderr, "bench-startup: no GL context for the floor\n");
        return 1;
    }
    std::ifstream calls(dir + "/calls.txt");
    std::vector<unsigned char> pixels, scratch;
    std::map<int, GLuint> compiled;
    int decodes = 0, uploads = 0, compiles = 0, links = 0;
    for (std::string text; std::getline(calls, text);) {
        std::istringstream in(text);
        std::string kind;
        in >> kind;
        if (kind == "png") {
            int n = -1;
            in >> n;
            png_image image = {};
            image.version = PNG_IMAGE_VERSION;
            const std::string path = dir + "/png-" + std::to_string(n) + ".png";
            if (!png_image_begin_read_from_file(&image, path.c_str())) continue;
            image.format = PNG_FORMAT_RGBA;
            pixels.resize(PNG_IMAGE_SIZE(image));
            png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
            png_image_free(&image);
            ++decodes;
        } else if (kind == "tex" || kind == "sub" || kind == "ctex") {
            GLsizei w = 0, h = 0;
            GLenum format = 0, type = 0;
            in >> w >> h >> format >> type;
            const size_t size = kind == "ctex" ? size_t(type) : size_t(w) * size_t(h) * bytesPerPixel(format, type);
            // The decoded pixels where they are large enough, as the game hands over its decodes.
            const void* data = pixels.size() >= size ? pixels.data() : (scratch.resize(size), scratch.data());
            GLuint texture = 0;
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            if (kind == "ctex")
                glCompressedTexImage2D(GL_TEXTURE_2D, 0, format, w, h, 0, GLsizei(size), data);
            else
                glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), w, h, 0, format, type, data);
            ++uploads;
        } else if (kind == "compile") {
            int n = -1;
            GLenum type = 0;
            in >> n >> type;
            const std::string source = readFile(dir + "/shader-" + std::to_string(n) + ".glsl");
            const GLuint shader = glCreateShader(type);
            const char* text = source.c_str();
            glShaderSource(shader, 1, &text, nullptr);
            glCompileShader(shader);
            compiled[n] = shader;
            ++compiles;
        } else if (kind == "link") {
            const GLuint program = glCreateProgram();
            for (int n; in >> n;)
                if (compiled.count(n)) glAttachShader(program, compiled[n]);
            glLinkProgram(program);
            GLint linked = 0;
            glGetProgramiv(program, GL_LINK_STATUS, &linked);
            ++links;
        }
    }
    glFinish();
    std::printf("floor complete: %d decodes, %d uploads, %d compiles, %d links\n", decodes, uploads, compiles, links);
    return 0;
}

// --- the bench ---

// The game prints each load step's line as the step ends, one step a frame, so the time between two lines is the
// next step's work plus the rest of a frame: the frame's draw, its present and the limiter's sleep.
struct Steps {
    std::map<int, std::vector<double>> ms;     // by load step, one per run
    std::map<int, std::vector<double>> frame;  // from the end of the step to the start of the next one
    std::vector<double> preLoop;               // exec to the start of the first step
    void add(const Run& run) {
        int last = 0;
        double lastAt = -1;
        for (size_t i = 0; i < run.lines.size(); ++i) {
            int step = 0;
            double t = 0;
            if (std::sscanf(run.lines[i].c_str(), "load step %d %lf ms", &step, &t) != 2) continue;
            ms[step].push_back(t);
            if (lastAt < 0)
                preLoop.push_back(run.at[i] - t);
            else
                frame[last].push_back(std::max(0.0, run.at[i] - t - lastAt));
            last = step;
            lastAt = run.at[i];
        }
    }
};

// What the one-step-a-frame design allows: the time before the first step, then every frame at least the limiter's
// budget, or longer when its step and the rest of its frame take longer. With frameScale 0 the frames cost nothing
// beyond their steps: the floor of the design itself, whatever the drawing and presenting cost.
double modelMs(const Steps& steps, double frameScale) {
    double total = median(steps.preLoop);
    for (const auto& [step, ms] : steps.ms) {
        auto f = steps.frame.find(step);
        const double rest = f == steps.frame.end() ? 0 : median(f->second) * frameScale;
        total += std::max(kFrameBudgetMs, median(ms) + rest);
    }
    return total;
}

int loadingFrame(const Run& run) {
    for (const std::string& l : run.lines) {
        unsigned long long frame = 0;
        if (std::sscanf(l.c_str(), "loading complete: frame %llu", &frame) == 1) return int(frame);
    }
    return -1;
}

void printRuns(const char* name, const std::vector<double>& ms) {
    std::printf("%s:", name);
    for (double v : ms) std::printf(" %.0f", v);
    std::printf(" ms, median %.0f ms\n", median(ms));
}

int benchMain(int runs, std::string work, std::string game) {
    const std::string self = selfPath();
    if (game.empty()) game = folderOf(self) + "/quorvane";
    if (access(game.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "bench-startup: no game program at %s (build the quorvane target)\n", game.c_str());
        return 1;
    }
    if (work.empty()) {
        char pattern[] = "/tmp/qv-bench-startup-XXXXXX";
        if (!mkdtemp(pattern)) return 1;
        work = pattern;
    }
    const std::string data = work + "/data", record = work + "/record", pps = work + "/pps";
    for (const std::string& d : {work, data, record, pps}) mkdir(d.c_str(), 0700);

    // The language already chosen: no language window between the splash and the menu.
    setenv("QUORVANE_DATA_DIR", data.c_str(), 1);
    QuorvanePreferences::init();
    const uint8_t chosen = 0;
    if (!QuorvanePreferences::save("LanguageSelection.flag", &chosen, 1)) {
        std::fprintf(stderr, "bench-startup: the language choice could not be stored in %s\n", data.c_str());
        return 1;
    }
    const std::vector<std::string> env = {"QUORVANE_DATA_DIR=" + data, "QUORVANE_PPS_ROOT=" + pps};
    const std::vector<std::string> base = {game, "--log-load", "--audio-device", "null"};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };

    std::printf("bench-startup: %u cores, game %s, work %s\n", std::thread::hardware_concurrency(), game.c_str(),
                work.c_str());
    // A warm disk, and the frame loading completes at.
    Run warm = runProgram(with({"--frames", "120"}), env, "loading complete");
    const int frame = loadingFrame(warm);
    if (warm.ms < 0 || frame < 1) {
        std::fprintf(stderr, "bench-startup: the game did not complete loading (status %d)\n", warm.status);
        for (const std::string& l : warm.lines) std::fprintf(stderr, "  %s\n", l.c_str());
        return 1;
    }
    const std::string frames = std::to_string(frame + 1);

    // What the start-up asks of libpng and the driver, for the floor.
    std::string recorder = QV_STARTUP_RECORDER;
    if (access(recorder.c_str(), R_OK) != 0) recorder = folderOf(self) + "/../lib/libqv_startup_recorder.so";
    std::vector<std::string> recordEnv = env;
    recordEnv.push_back("LD_PRELOAD=" + recorder);
    recordEnv.push_back("QV_RECORD_DIR=" + record);
    Run recorded = runProgram(with({"--frames", frames}), recordEnv, "loading complete");
    if (recorded.ms < 0 || access((record + "/calls.txt").c_str(), R_OK) != 0) {
        std::fprintf(stderr, "bench-startup: nothing was recorded with %s\n", recorder.c_str());
        return 1;
    }

    std::vector<double> gameMs, floorMs;
    Steps steps;
    std::string floorLine;
    for (int k = 0; k < runs; ++k) {
        // Alternated, so that a change in the machine's load falls on both sides.
        Run g = runProgram(with({"--frames", frames}), env, "loading complete");
        Run f = runProgram({self, "--floor", record}, env, "floor complete");
        if (g.ms < 0 || f.ms < 0) {
            std::fprintf(stderr, "bench-startup: run %d failed (game status %d, floor status %d)\n", k + 1, g.status,
                         f.status);
            for (const Run* r : {&g, &f})
                for (size_t i = r->lines.size() > 10 ? r->lines.size() - 10 : 0; i < r->lines.size(); ++i)
                    std::fprintf(stderr, "  %s\n", r->lines[i].c_str());
            return 1;
        }
        gameMs.push_back(g.ms);
        floorMs.push_back(f.ms);
        steps.add(g);
        for (const std::string& l : f.lines)
            if (l.rfind("floor complete", 0) == 0) floorLine = l;
    }
    std::printf("load steps (median of %d runs, ms):", runs);
    int column = 0;
    for (const auto& [step, ms] : steps.ms) std::printf("%s %d:%.1f", column++ % 10 ? "" : "\n ", step, median(ms));
    std::printf("\n%s\n", floorLine.c_str());
    printRuns("exec to loading complete", gameMs);
    printRuns("floor", floorMs);
    {
        double stepSum = 0, frameSum = 0;
        std::vector<double> early, late;  // frames before and after the splash screen's progress shows (step 6)
        for (const auto& [step, ms] : steps.ms) stepSum += median(ms);
        for (const auto& [step, ms] : steps.frame) {
            frameSum += median(ms);
            (step < 6 ? early : late).push_back(median(ms));
        }
        std::printf("frames beside their steps (draw, present, sleep; median ms): steps -4 to 5 %.1f, 6 to 57 %.1f\n",
                    median(early), median(late));
        std::printf(
            "model: pre-loop %.0f ms + %zu frames at max(1/60 s, step + frame) = %.0f ms (steps %.0f ms, "
            "frames %.0f ms)\n",
            median(steps.preLoop), steps.ms.size(), modelMs(steps, 1), stepSum, frameSum);
        std::printf("model with frames free: pre-loop %.0f ms + %zu frames at max(1/60 s, step) = %.0f ms\n",
                    median(steps.preLoop), steps.ms.size(), modelMs(steps, 0));
    }
    const double g = median(gameMs), f = median(floorMs), ratio = f > 0 ? g / f : 0;
    std::printf("ratio %.2f; target below %.0f ms and at most %.1fx the floor: %s\n", ratio, kTargetMs, kTargetRatio,
                g < kTargetMs && ratio <= kTargetRatio ? "met" : "not met");

    // The menu after the splash. The views animate on a clock that goes 0.02 s a frame, whatever the frame's
    // length: the token pictures are all in 500 frames after the splash shows (the trace's 10000), and the menu
    // comes with the splash's hand-over (10001). Frames follow each other as fast as they are made meanwhile.
    const std::string trace = work + "/trace.txt";
    const int tokensFrames = int(std::lround(kTokensSeconds / kViewSecondsPerFrame));
    Run paced = runProgram(with({"--frame-step", "0.1", "--trace", trace, "--frames",
                                 std::to_string(frame + tokensFrames + 4 * kMenuFrames)}),
                           env, "loading complete");
    int shown = -1, menu = -1;
    std::ifstream in(trace);
    for (std::string l; std::getline(in, l);) {
        int at = 0;
        unsigned id = 0;
        char queue[16] = {};
        if (std::sscanf(l.c_str(), "%d %15s %u", &at, queue, &id) != 3 || std::strcmp(queue, "ui") != 0) continue;
        if (id == 10000 && shown < 0) shown = at;
        if (id == 10001 && menu < 0) menu = at;
    }
    if (shown < 0 || menu < 0) {
        std::printf("menu: not reached (splash shown at frame %d, handed over at %d; status %d)\n", shown, menu,
                    paced.status);
        return 1;
    }
    const int lastToken = shown + tokensFrames;
    std::printf("menu: frame %d, the splash's last token at frame %d: %d frames after (target within %d): %s\n", menu,
                lastToken, menu - lastToken, kMenuFrames, menu - lastToken <= kMenuFrames ? "met" : "not met");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    std::string work, game;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool value = i + 1 < argc;
        if (a == "--floor" && value) return floorMain(argv[i + 1]);
        if (a == "--runs" && value) {
            runs = std::atoi(argv[++i]);
            if (runs < 1 || runs > 100) {
                std::fprintf(stderr, "bench-startup: --runs needs a number from 1 to 100\n");
                return 2;
            }
        } else if (a == "--work" && value) {
            work = argv[++i];
        } else if (a == "--game" && value) {
            game = argv[++i];
        } else {
            std::printf("usage: bench-startup [--runs N] [--work DIR] [--game PATH]\n");
            return a == "--help" ? 0 : 2;
        }
    }
    if (!std::getenv("DISPLAY")) {
        // An X server of its own for every start, as the game needs a display. It must not reset when a start's
        // program, its last client, disconnects: a program connecting during the reset is refused (the floor's
        // eglInitialize failed so, one start in ten).
        std::vector<std::string> args = {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -noreset", selfPath()};
        for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
        std::vector<char*> argv2;
        for (std::string& s : args) argv2.push_back(s.data());
        argv2.push_back(nullptr);
        execvp("xvfb-run", argv2.data());
        std::fprintf(stderr, "bench-startup: no display and no xvfb-run\n");
        return 1;
    }
    return benchMain(runs, work, game);
}
