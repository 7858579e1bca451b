// quorvane-sim: plays whole games of computer players with the default rules and no graphics.
//   quorvane-sim --games N --players 2..4 --levels L1,L2,.. --seed S [--landings FILE] [--cap TURNS]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tools/quorvane-sim/Simulator.h"

using quorvane_sim::SimOptions;

namespace {

struct Args {
    SimOptions sim;
    std::string landings;
};

bool parseInt(const char* text, long lo, long hi, long& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// One entry per option taking a value; new options are one more row.
struct Option {
    const char* name;
    const char* help;
    std::function<bool(Args&, const char*)> apply;
};

const std::vector<Option>& options() {
    static const std::vector<Option> table = {
        {"--games", "number of games",
         [](Args& a, const char* v) {
             long n;
             return parseInt(v, 1, 100000000, n) && (a.sim.games = int(n), true);
         }},
        {"--players", "players per game, 2 to 4",
         [](Args& a, const char* v) {
             long n;
             return parseInt(v, 2, 4, n) && (a.sim.players = int(n), true);
         }},
        {"--seed", "random seed",
         [](Args& a, const char* v) {
             long n;
             return parseInt(v, 0, 4294967295L, n) && (a.sim.seed = uint32_t(n), true);
         }},
        {"--cap", "turns after which a game is stopped",
         [](Args& a, const char* v) {
             long n;
             return parseInt(v, 1, 1000000, n) && (a.sim.turnCap = int(n), true);
         }},
        {"--check-saves", "1: after every turn save, load into a fresh game and compare a second save",
         [](Args& a, const char* v) {
             long n;
             return parseInt(v, 0, 1, n) && (a.sim.checkSaves = n != 0, true);
         }},
        {"--landings", "CSV file of how often a move ended on each square",
         [](Args& a, const char* v) {
             a.landings = v;
             return *v != '\0';
         }},
        {"--levels", "computer levels by seat, 0 to 3, comma separated",
         [](Args& a, const char* v) {
             a.sim.levels.clear();
             std::string s(v);
             size_t start = 0;
             while (start <= s.size()) {
                 size_t comma = s.find(',', start);
                 std::string item = s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                 long n;
                 if (!parseInt(item.c_str(), 0, 3, n)) return false;
                 a.sim.levels.push_back(int(n));
                 if (comma == std::string::npos) break;
                 start = comma + 1;
             }
             return !a.sim.levels.empty();
         }},
    };
    return table;
}

void usage() {
    std::fprintf(stderr, "usage: quorvane-sim [options]\n");
    for (const Option& o : options()) std::fprintf(stderr, "  %-11s VALUE  %s\n", o.name, o.help);
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    for (int i = 1; i < argc; ++i) {
        const Option* found = nullptr;
        for (const Option& o : options())
            if (std::strcmp(argv[i], o.name) == 0) found = &o;
        if (!found || i + 1 >= argc) {
            std::fprintf(stderr, "quorvane-sim: unknown option or missing value: %s\n", argv[i]);
            usage();
            return 2;
        }
        if (!found->apply(args, argv[++i])) {
            std::fprintf(stderr, "quorvane-sim: bad value for %s: %s\n", found->name, argv[i]);
            usage();
            return 2;
        }
    }

    quorvane_sim::Simulator sim(args.sim);
    if (!sim.ready()) {
        std::fprintf(stderr, "quorvane-sim: the default rules could not be loaded\n");
        return 1;
    }
    for (int i = 0; i < args.sim.games; ++i) {
        quorvane_sim::GameResult r = sim.playGame(i);
        if (r.capped)
            std::printf("game %d: turns %d, winner none, reason capped\n", i + 1, r.turns);
        else
            std::printf("game %d: turns %d, winner seat %d (level %d), reason last player left\n", i + 1, r.turns,
                        r.winner, sim.levelOfSeat(r.winner));
        if (r.violations) std::printf("  violations %d, first: %s\n", r.violations, r.firstViolation.c_str());
    }
    const auto& s = sim.summary();
    std::printf("finished %d, capped %d, violations %d\n", s.finished, s.capped, s.violations);
    std::printf("winners by seat:");
    for (int i = 0; i < args.sim.players; ++i) std::printf(" %d=%d", i, s.winsBySeat[i]);
    std::printf("\nwinners by level:");
    for (int l = 0; l < 4; ++l) std::printf(" %d=%d", l, s.winsByLevel[l]);
    std::printf("\nmean turns %.1f\n", args.sim.games ? double(s.totalTurns) / args.sim.games : 0.0);

    if (!args.landings.empty()) {
        std::string tmp = args.landings + ".tmp";
        FILE* f = std::fopen(tmp.c_str(), "w");
        bool ok = f != nullptr;
        if (ok) {
            ok = std::fprintf(f, "square,count\n") > 0;
            for (int q = 0; q < 40 && ok; ++q) ok = std::fprintf(f, "%d,%ld\n", q, s.landings[q]) > 0;
            ok = (std::fclose(f) == 0) && ok;
        }
        if (!ok || std::rename(tmp.c_str(), args.landings.c_str()) != 0) {
            std::remove(tmp.c_str());
            std::fprintf(stderr, "quorvane-sim: cannot write %s\n", args.landings.c_str());
            return 1;
        }
    }
    return s.violations == 0 ? 0 : 3;
}
