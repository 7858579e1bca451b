// quorvane-sim: plays whole games with no graphics (see SimMain.cpp for the options).
#include "tools/quorvane-sim/SimMain.h"

int main(int argc, char** argv) {
    return quorvane_sim::RunSimulator(argc, argv, {});
}
