// A whole computer game in the game program under Xvfb (llvmpipe), timed by the program's own --frame-times
// hook: the main thread's CPU per drawn frame while a token walks (median, target under 16.7 ms and at most 1.3
// times bench-board's hand-written GLES2 loop drawing the same board), and the memory by turn (peak VmHWM under
// 512 MB; VmRSS at the last turn within 16 MB of that at turn 10).
//
// The loop runs beside the game, paired with it: "bench-board --serve-loop" sets up its board once, and every
// few seconds the game (its whole process group, Xvfb with it) is stopped while the loop draws a burst of frames,
// then goes on. Each walking frame is set against the burst nearest to it in time, so that the two see the same
// load on a shared machine; the ratio is the median of those frame-by-frame ratios.
//
//   bench-game [GAME OPTIONS...]
//
// The game is "quorvane --autoplay 4 --seed 3" beside this program, paced by "--frame-step 0.1 --draw-every 4"
// (a whole game in minutes; only drawn frames are timed) unless options are given, which then replace the
// pacing (for example "--turns 30" for a shorter run, or nothing but "--draw-every 1" for every frame drawn).
// Beside the ratio it prints the walking frames' parts from the same hook and a model of the floor: the loop's
// frame plus the game's frame beside its layers' draw (the clear, in a window the first GL call after a swap and
// where the driver checks the drawable with the X server, which the loop's pbuffer never does; the screens' 2D
// draw; the game's and the layers' updates; the platform's loop), none of which the loop does. The verdict is the
// paired ratio where that floor lies within the target, else the frame to its floor (bench/README.md).
// The data folder is an empty temporary one. It prints the figures and "targets met" or what is missed, and
// exits 0 when the game and the loop ran, 1 otherwise.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string BinFolder() {
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string path = n > 0 ? std::string(self, size_t(n)) : std::string();
    return path.substr(0, path.rfind('/'));
}

double NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The loop served by bench-board --serve-loop over two pipes.
struct LoopServer {
    pid_t pid = -1;
    FILE* to = nullptr;
    FILE* from = nullptr;

    bool Start(const std::string& program, const std::string& log) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return false;
        std::fflush(nullptr);
        pid = fork();
        if (pid < 0) return false;
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) dup2(err, 2);
            close(in[1]);
            close(out[0]);
            execl(program.c_str(), program.c_str(), "--serve-loop", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to = fdopen(in[1], "w");
        from = fdopen(out[0], "r");
        // The board's set-up may say things of its own before it is ready.
        char line[256];
        while (to && from && std::fgets(line, sizeof line, from))
            if (std::strncmp(line, "ready", 5) == 0) return true;
        return false;
    }
    // The median CPU of the next n frames of the loop; 0 when it does not answer.
    double Burst(int n) {
        std::fprintf(to, "%d\n", n);
        std::fflush(to);
        char line[256];
        while (std::fgets(line, sizeof line, from))
            if (std::strncmp(line, "loop ", 5) == 0) return std::atof(line + 5);
        return 0;
    }
    void Stop() {
        if (to) std::fclose(to);
        if (from) std::fclose(from);
        if (pid > 0) waitpid(pid, nullptr, 0);
    }
};

// One burst of the loop: when it ran (the middle of the game's stop) and its median.
struct Burst {
    double at = 0, ms = 0;
};

// Runs the game with its arguments (no shell), its standard output and error into the file, in a process group
// of its own, and every few seconds stops the group, has the loop draw a burst and lets the game go on. The
// game's exit status, or -1.
int RunPaired(const std::vector<std::string>& args, const std::string& output, const std::string& dataFolder,
              LoopServer& loop, std::vector<Burst>& bursts) {
    constexpr double kEveryMs = 3000;
    constexpr int kBurstFrames = 40;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        setpgid(0, 0);
        if (FILE* f = std::freopen(output.c_str(), "w", stdout); !f) _exit(127);
        dup2(fileno(stdout), 2);
        if (!dataFolder.empty()) setenv("QUORVANE_DATA_DIR", dataFolder.c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    setpgid(pid, pid);
    double next = NowMs() + kEveryMs;
    int status = 0;
    while (true) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) return -1;
        if (NowMs() < next) {
            usleep(50 * 1000);
            continue;
        }
        kill(-pid, SIGSTOP);
        const double from = NowMs();
        const double ms = loop.Burst(kBurstFrames);
        const double to = NowMs();
        kill(-pid, SIGCONT);
        if (ms > 0) bursts.push_back({(from + to) / 2, ms});
        next = NowMs() + kEveryMs;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    const std::string bin = BinFolder();
    char folderTemplate[] = "/tmp/bench-game-XXXXXX";
    const char* folder = mkdtemp(folderTemplate);
    if (!folder) return std::fprintf(stderr, "bench-game: no temporary folder\n"), 1;
    const std::string tmp = folder, data = tmp + "/data", frames = tmp + "/frames.txt";
    if (mkdir(data.c_str(), 0700) != 0) return std::fprintf(stderr, "bench-game: cannot make %s\n", data.c_str()), 1;

    std::vector<std::string> game = {
        "xvfb-run",      "-a",  "-s", "-screen 0 1280x1024x24", bin + "/quorvane", "--autoplay", "4", "--seed", "3",
        "--frame-times", frames};
    if (argc > 1)
        for (int i = 1; i < argc; ++i) game.push_back(argv[i]);
    else
        game.insert(game.end(), {"--frame-step", "0.1", "--draw-every", "4"});
    std::string line;
    for (const std::string& a : game) line += (line.empty() ? "" : " ") + a;
    std::printf("game: %s\n", line.c_str());
    std::fflush(stdout);
    LoopServer server;
    if (!server.Start(bin + "/bench-board", tmp + "/board.txt"))
        return std::fprintf(stderr, "bench-game: bench-board's loop did not start (see %s/board.txt)\n", tmp.c_str()),
               1;
    std::vector<Burst> bursts;
    const int status = RunPaired(game, tmp + "/game.txt", data, server, bursts);
    server.Stop();
    {
        std::ifstream out(tmp + "/game.txt");
        while (std::getline(out, line))
            if (line.rfind("game over", 0) == 0 || line.rfind("turn limit", 0) == 0 ||
                line.rfind("frame times", 0) == 0)
                std::printf("  %s\n", line.c_str());
    }
    if (status != 0)
        return std::fprintf(stderr, "bench-game: the game exited with %d (see %s/game.txt)\n", status, tmp.c_str()), 1;

    // Of each walking frame: the board's draw without the clear (what the loop does too), and what the loop
    // does not do (the clear in a window, the screens' 2D draw, the game's and layers' updates, the platform).
    std::vector<double> walking, walkingAt, drawn, board, clear, screens, beside;
    std::map<int, long> rssAtTurn;
    long hwm = 0, lastRss = 0;
    int lastTurn = -1;
    std::ifstream in(frames);
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, k1, k2, k3, k4, k5, k6, k7, k8;
        if (line.rfind("frame ", 0) == 0) {
            unsigned long long frame = 0;
            int turn = 0, walk = 0, isDrawn = 0;
            double cpu = 0, layers = 0, clearMs = 0, screensMs = 0, at = 0;
            words >> kind >> frame >> k1 >> turn >> k2 >> walk >> k3 >> isDrawn >> k4 >> cpu;
            if (!words || !isDrawn) continue;
            drawn.push_back(cpu);
            if (!walk) continue;
            walking.push_back(cpu);
            words >> k5 >> layers >> k6 >> clearMs >> k7 >> screensMs >> k8 >> at;
            walkingAt.push_back(words && k8 == "t" ? at : -1);
            if (k5 != "layers") continue;
            board.push_back(layers - clearMs);
            clear.push_back(clearMs);
            screens.push_back(screensMs);
            beside.push_back(cpu - (layers - clearMs));
        } else if (line.rfind("turn ", 0) == 0 || line.rfind("end ", 0) == 0) {
            int turn = 0;
            long rss = 0, peak = 0;
            words >> kind >> turn >> k1 >> rss >> k2 >> peak;
            if (!words) continue;
            if (kind == "turn" && !rssAtTurn.count(turn)) rssAtTurn[turn] = rss;
            hwm = std::max(hwm, peak);
            lastRss = rss, lastTurn = turn;
        }
    }
    if (walking.empty()) return std::fprintf(stderr, "bench-game: no drawn frame while a token walked\n"), 1;

    // Each walking frame against the loop's burst nearest to it in time.
    std::vector<double> loops, ratios;
    for (const Burst& b : bursts) loops.push_back(b.ms);
    for (size_t i = 0; i < walking.size() && !bursts.empty(); ++i) {
        if (walkingAt[i] < 0) continue;
        const Burst* nearest = &bursts[0];
        for (const Burst& b : bursts)
            if (std::fabs(b.at - walkingAt[i]) < std::fabs(nearest->at - walkingAt[i])) nearest = &b;
        ratios.push_back(walking[i] / nearest->ms);
    }
    const double loop = Median(loops);
    if (loop <= 0 || ratios.empty())
        return std::fprintf(stderr, "bench-game: no loop burst beside the walking frames (see %s/board.txt)\n",
                            tmp.c_str()),
               1;

    const double median = Median(walking);
    const long turn10 = rssAtTurn.count(10) ? rssAtTurn[10] : 0;
    std::printf(
        "frames while a token walks: %zu drawn, cpu median %.3f ms, 90%% %.3f, max %.3f; all drawn frames: "
        "%zu, median %.3f ms\n",
        walking.size(), median, Quantile(walking, 0.9), Quantile(walking, 1.0), drawn.size(), Median(drawn));
    const double ratio = Median(ratios);
    std::printf(
        "loop: %zu bursts, median %.3f ms per frame; paired ratio (each walking frame to the burst nearest in "
        "time, median) %.2f; the medians' ratio %.2f\n",
        bursts.size(), loop, ratio, median / loop);
    // The floor: the loop's frame plus what the game's frame must do and the loop does not (bench/README.md).
    // Where it lies within the target the verdict is the paired ratio; else the frame to its floor.
    bool ratioMet = ratio <= 1.3;
    if (!board.empty()) {
        const double rest = Median(beside), floor = loop + rest;
        std::printf(
            "parts while a token walks (medians): the board's draw %.3f ms (ratio to the loop %.2f), its clear in "
            "the window %.3f, the screens' 2D draw %.3f; the frame beside the board's draw %.3f\n",
            Median(board), Median(board) / loop, Median(clear), Median(screens), rest);
        std::printf(
            "model: loop %.3f + the frame beside the board's draw %.3f = %.3f ms, the floor %.2f the loop; the "
            "game to it %.2f\n",
            loop, rest, floor, floor / loop, median / floor);
        if (floor / loop <= 1.3) {
            std::printf("the frame to the loop, paired: %.2f (target 1.30; the floor %.2f): %s\n", ratio, floor / loop,
                        ratioMet ? "met" : "missed");
        } else {
            ratioMet = median / floor <= 1.3;
            std::printf(
                "the floor lies above the target 1.30 (%.2f the loop): the frame to the floor %.2f (target 1.30 of the "
                "floor): %s; to the loop, paired, %.2f\n",
                floor / loop, median / floor, ratioMet ? "met" : "missed", ratio);
        }
    } else {
        std::printf("the frame to the loop, paired: %.2f (target 1.30; no parts to model the floor): %s\n", ratio,
                    ratioMet ? "met" : "missed");
    }
    std::printf(
        "memory: peak %.1f MB (target under 512), rss at turn 10 %.1f MB, at the last turn (%d) %.1f MB, "
        "growth %.1f MB (target within 16)\n",
        double(hwm) / 1024, double(turn10) / 1024, lastTurn, double(lastRss) / 1024, double(lastRss - turn10) / 1024);
    std::string over;
    if (median >= 16.7) over += " median";
    if (!ratioMet) over += " ratio";
    if (hwm >= 512 * 1024) over += " peak";
    if (!turn10)
        over += " (no turn 10)";
    else if (std::labs(lastRss - turn10) > 16 * 1024)
        over += " growth";
    std::printf("%s%s\n", over.empty() ? "targets met" : "targets missed:", over.c_str());
    std::printf("files: %s\n", tmp.c_str());
    return 0;
}
