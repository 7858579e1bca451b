// platform-demo: runs the platform's main loop with a test application module.
//   --exit-code N      ask the platform to exit with N after --after-frames frames (default 10)
//   --after-frames M
//   --run-seconds S    exit with 0 after S seconds of frames, printing the measured frame rate
//   --tick-frames T    print a "frames" line every T frames (0: never; default 30)
//   --launch URI       hand URI to the web browser launcher at the first frame
//   --battery          request the battery module and log what it reports
// The navigator channel is "<PPS root>/pps/services/navigator/control" (QUORVANE_PPS_ROOT): write
// "msg::exit", "msg::windowState\ndat::invisible" and the like into it.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DemoApplication.h"
#include "platform/core/MainQnx.h"

namespace Qel {
namespace Vimble {

void PreInit() {}

void Init() {
    PlatformDemo::DemoApplication::Register();
}

void Shutdown() {}

}  // namespace Vimble
}  // namespace Qel

namespace {

bool ParseNumber(const char* text, double* value) {
    char* end = nullptr;
    *value = strtod(text, &end);
    return end != text && *end == '\0' && *value >= 0;
}

int Usage() {
    fprintf(stderr,
            "usage: platform-demo [--exit-code N] [--after-frames M] [--run-seconds S] [--tick-frames T]"
            " [--launch URI] [--battery]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    PlatformDemo::Options& options = PlatformDemo::GetOptions();
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        double number = 0;
        bool hasValue = i + 1 < argc;
        if (argument == "--battery") {
            options.battery = true;
        } else if (argument == "--launch" && hasValue) {
            options.launchUri = argv[++i];
        } else if (argument == "--exit-code" && hasValue && ParseNumber(argv[i + 1], &number) && number <= 255) {
            options.exitCode = static_cast<int>(number);
            ++i;
        } else if (argument == "--after-frames" && hasValue && ParseNumber(argv[i + 1], &number)) {
            options.afterFrames = static_cast<unsigned>(number);
            ++i;
        } else if (argument == "--run-seconds" && hasValue && ParseNumber(argv[i + 1], &number)) {
            options.runSeconds = number;
            ++i;
        } else if (argument == "--tick-frames" && hasValue && ParseNumber(argv[i + 1], &number)) {
            options.tickFrames = static_cast<unsigned>(number);
            ++i;
        } else {
            return Usage();
        }
    }
    return Qel::Vimble::Main(argc, argv);
}
