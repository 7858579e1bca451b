// A whole computer game in the game program under Xvfb (llvmpipe), timed by the program's own --frame-times
// hook: the main thread's CPU per drawn frame while a token walks (median, target under 16.7 ms and at most 1.3
// times bench-board's hand-written GLES2 loop drawing the same board, run here too), and the memory by turn
// (peak VmHWM under 512 MB; VmRSS at the last turn within 16 MB of that at turn 10).
//
//   bench-game [GAME OPTIONS...]
//
// The game is "quorvane --autoplay 4 --seed 3" beside this program, paced by "--frame-step 0.1 --draw-every 4"
// (a whole game in minutes; only drawn frames are timed) unless options are given, which then replace the
// pacing (for example "--turns 30" for a shorter run, or nothing but "--draw-every 1" for every frame drawn).
// Beside the ratio it prints the walking frames' parts from the same hook and a model of the floor: the loop's
// frame plus the game's frame beside its layers' draw (the clear, in a window the first GL call after a swap and
// where the driver checks the drawable with the X server, which the loop's pbuffer never does; the screens' 2D
// draw; the game's and the layers' updates; the platform's loop), none of which the loop does.
// The data folder is an empty temporary one. It prints the figures and "targets met" or what is over, and
// exits 0 when the game and the loop ran, 1 otherwise.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// Runs the program with its arguments (no shell), its standard output and error into the file; the exit
// status, or -1.
int Run(const std::vector<std::string>& args, const std::string& output, const std::string& dataFolder) {
    // What this program has buffered must not be written again by the child.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (FILE* f = std::freopen(output.c_str(), "w", stdout); !f) _exit(127);
        dup2(fileno(stdout), 2);
        if (!dataFolder.empty()) setenv("QUORVANE_DATA_DIR", dataFolder.c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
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
    const int status = Run(game, tmp + "/game.txt", data);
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
    std::vector<double> walking, drawn, board, clear, screens, beside;
    std::map<int, long> rssAtTurn;
    long hwm = 0, lastRss = 0;
    int lastTurn = -1;
    std::ifstream in(frames);
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, k1, k2, k3, k4, k5, k6, k7;
        if (line.rfind("frame ", 0) == 0) {
            unsigned long long frame = 0;
            int turn = 0, walk = 0, isDrawn = 0;
            double cpu = 0, layers = 0, clearMs = 0, screensMs = 0;
            words >> kind >> frame >> k1 >> turn >> k2 >> walk >> k3 >> isDrawn >> k4 >> cpu;
            if (!words || !isDrawn) continue;
            drawn.push_back(cpu);
            if (!walk) continue;
            walking.push_back(cpu);
            words >> k5 >> layers >> k6 >> clearMs >> k7 >> screensMs;
            if (!words || k5 != "layers") continue;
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

    // The loop over the same board, from bench-board's paired bursts.
    double loop = 0;
    const int loopStatus = Run({bin + "/bench-board", "--benchmark_filter=gles2-loop"}, tmp + "/board.txt", "");
    {
        std::ifstream out(tmp + "/board.txt");
        while (std::getline(out, line)) {
            const size_t at = line.find(", loop ");
            if (line.rfind("paired bursts:", 0) == 0 && at != std::string::npos)
                loop = std::atof(line.c_str() + at + 7);
        }
    }
    if (loopStatus != 0 || loop <= 0)
        return std::fprintf(stderr, "bench-game: bench-board's loop did not run (see %s/board.txt)\n", tmp.c_str()), 1;

    const double median = Median(walking);
    const long turn10 = rssAtTurn.count(10) ? rssAtTurn[10] : 0;
    std::printf(
        "frames while a token walks: %zu drawn, cpu median %.3f ms, 90%% %.3f, max %.3f; all drawn frames: "
        "%zu, median %.3f ms\n",
        walking.size(), median, Quantile(walking, 0.9), Quantile(walking, 1.0), drawn.size(), Median(drawn));
    std::printf("loop: %.3f ms per frame; ratio %.2f (target 1.30)\n", loop, median / loop);
    if (!board.empty()) {
        // The floor: the loop's frame plus what the game's frame must do and the loop does not.
        const double rest = Median(beside), floor = loop + rest;
        std::printf(
            "parts while a token walks (medians): the board's draw %.3f ms (ratio to the loop %.2f), its clear in "
            "the window %.3f, the screens' 2D draw %.3f; the frame beside the board's draw %.3f\n",
            Median(board), Median(board) / loop, Median(clear), Median(screens), rest);
        std::printf("model: loop %.3f + the frame beside the board's draw %.3f = %.3f ms; the game over it %.2f\n",
                    loop, rest, floor, median / floor);
    }
    std::printf(
        "memory: peak %.1f MB (target under 512), rss at turn 10 %.1f MB, at the last turn (%d) %.1f MB, "
        "growth %.1f MB (target within 16)\n",
        double(hwm) / 1024, double(turn10) / 1024, lastTurn, double(lastRss) / 1024, double(lastRss - turn10) / 1024);
    std::string over;
    if (median >= 16.7) over += " median";
    if (median / loop > 1.3) over += " ratio";
    if (hwm >= 512 * 1024) over += " peak";
    if (!turn10)
        over += " (no turn 10)";
    else if (std::labs(lastRss - turn10) > 16 * 1024)
        over += " growth";
    std::printf("%s%s\n", over.empty() ? "targets met" : "over:", over.c_str());
    std::printf("files: %s\n", tmp.c_str());
    return 0;
}
