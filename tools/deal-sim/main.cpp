// deal-sim: quorvane-sim's --controller games (the same options, the same report and --answers file) with the
// deal screens real on a 1024 x 600 EGL pbuffer.
#include <cstdio>

#include "tools/deal-sim/DealScreens.h"
#include "tools/quorvane-sim/SimMain.h"

int main(int argc, char** argv) {
    quorvane_sim::SimProgram program;
    program.controllerOnly = true;
    program.makeScreens = [](HeadlessScreenManager& headless,
                             GameController& controller) -> std::unique_ptr<quorvane_sim::ScreenAnswers> {
        auto screens = std::make_unique<deal_sim::DealScreens>(headless, controller);
        if (!screens->open()) {
            std::fprintf(stderr, "deal-sim: %s\n", screens->error().c_str());
            std::exit(1);
        }
        return screens;
    };
    return quorvane_sim::RunSimulator(argc, argv, program);
}
