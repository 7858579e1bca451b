#pragma once
// quorvane-sim's command line and report, for every program that plays its games: quorvane-sim itself, and
// programs that play the controller's games on other screens (then only --controller games).

#include <functional>
#include <memory>

#include "tools/quorvane-sim/Simulator.h"

namespace quorvane_sim {

struct SimProgram {
    // The screens the person answers (SimOptions::makeScreens); empty: the headless double.
    std::function<std::unique_ptr<ScreenAnswers>(HeadlessScreenManager&, GameController&)> makeScreens;
    // Every run plays through the controller, as with --controller.
    bool controllerOnly = false;
};

// Parses the options, plays the games, prints the report and writes the files; the program's exit status.
int RunSimulator(int argc, char** argv, const SimProgram& program);

}  // namespace quorvane_sim
