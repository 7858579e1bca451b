// dice-sim: rolls the board's physics dice the way a computer player does (rollDice(false), 60 frames a second)
// and prints how often each face and each sum came up, with Pearson's chi-square against fair dice.
//
//   dice-sim [--rolls N] [--seed S]
//
// Exits 0 only when the faces' chi-square (5 degrees of freedom) is below 20.52, the sums' (10 degrees of freedom)
// below 29.59 (both at p = 0.001) and every roll was read within 6.3 s of rollDice.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/DiceManager.h"
#include "engine/core/PxUtil.h"
#include "tools/common/StandardErrorLog.h"

namespace {

bool parseNumber(const char* text, long long low, long long high, long long& out) {
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (!end || *end || end == text || v < low || v > high) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    tools::SendLogToStandardError();
    long long rolls = 6000, seed = 7;
    for (int i = 1; i < argc; ++i) {
        const bool last = i + 1 >= argc;
        if (std::strcmp(argv[i], "--rolls") == 0 && !last && parseNumber(argv[i + 1], 1, 10000000, rolls)) {
            ++i;
        } else if (std::strcmp(argv[i], "--seed") == 0 && !last && parseNumber(argv[i + 1], 0, 0xFFFFFFFFll, seed)) {
            ++i;
        } else {
            std::fprintf(stderr, "usage: dice-sim [--rolls N (1..10000000)] [--seed S]\n");
            return 2;
        }
    }
    pellix::PxUtil::seedRandom(static_cast<uint32_t>(seed));
    DiceManager dice;
    dice.init(nullptr);
    constexpr float kFrame = 1.0f / 60;
    constexpr float kLimit = 6.3f;
    long long faces[7] = {}, sums[13] = {}, late = 0;
    double longest = 0, total = 0;
    for (long long r = 0; r < rolls; ++r) {
        dice.rollDice(false);
        float t = 0;
        int32_t code = 0;
        // The frames until the faces are read; well past the limit a roll counts as lost.
        while (code != 2 && t < 30) {
            code = dice.updateDice(kFrame);
            t += kFrame;
        }
        if (code != 2 || t > kLimit) ++late;
        if (t > longest) longest = t;
        total += t;
        int a = 0, b = 0;
        dice.getRollResults(a, b);
        if (a < 1 || a > 6 || b < 1 || b > 6) {
            std::fprintf(stderr, "dice-sim: roll %lld read faces %d and %d\n", r + 1, a, b);
            return 1;
        }
        ++faces[a];
        ++faces[b];
        ++sums[a + b];
    }
    std::printf("faces");
    double chiFaces = 0;
    const double perFace = 2.0 * static_cast<double>(rolls) / 6;
    for (int f = 1; f <= 6; ++f) {
        std::printf(" %d:%lld", f, faces[f]);
        chiFaces += (faces[f] - perFace) * (faces[f] - perFace) / perFace;
    }
    std::printf("\nsums");
    double chiSums = 0;
    for (int s = 2; s <= 12; ++s) {
        const double expected = static_cast<double>(rolls) * (6 - std::abs(s - 7)) / 36;
        std::printf(" %d:%lld", s, sums[s]);
        chiSums += (sums[s] - expected) * (sums[s] - expected) / expected;
    }
    std::printf("\nseconds per roll: mean %.3f, longest %.3f, later than %.1f: %lld\n",
                total / static_cast<double>(rolls), longest, kLimit, late);
    std::printf("chi2 faces %.3f sums %.3f\n", chiFaces, chiSums);
    return (chiFaces < 20.52 && chiSums < 29.59 && late == 0) ? 0 : 1;
}
