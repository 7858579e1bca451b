// deal-sim: quorvane-sim's --controller games (the same options, the same report and --answers file) with the
// deal screens real on a 1024 x 600 EGL pbuffer. With --real-trade the trade screen and its keypad are real too.
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/deal-sim/DealScreens.h"
#include "tools/quorvane-sim/SimMain.h"

int main(int argc, char** argv) {
    // Our own option is taken out before the simulator's parser sees the rest.
    bool tradeReal = false;
    std::vector<char*> args;
    for (int k = 0; k < argc; ++k) {
        if (k > 0 && std::strcmp(argv[k], "--real-trade") == 0) {
            tradeReal = true;
            continue;
        }
        args.push_back(argv[k]);
    }
    args.push_back(nullptr);
    quorvane_sim::SimProgram program;
    program.controllerOnly = true;
    program.makeScreens = [tradeReal](HeadlessScreenManager& headless,
                                      GameController& controller) -> std::unique_ptr<quorvane_sim::ScreenAnswers> {
        auto screens = std::make_unique<deal_sim::DealScreens>(headless, controller, tradeReal);
        if (!screens->open()) {
            std::fprintf(stderr, "deal-sim: %s\n", screens->error().c_str());
            std::exit(1);
        }
        return screens;
    };
    return quorvane_sim::RunSimulator(int(args.size()) - 1, args.data(), program);
}
