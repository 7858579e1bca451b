// platform-demo: runs the platform's main loop with a test application module. Its options are in kUsage.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DemoApplication.h"
#include "platform/core/MainQnx.h"

namespace Qel {
namespace Vimble {

void PreInit() {}

// Enters the demo module in the registry; no object is created at this point.
void Init() {
    PlatformDemo::DemoApplication::Register();
}

void Shutdown() {}

}  // namespace Vimble
}  // namespace Qel

namespace {

const char kUsage[] =
    "usage: platform-demo [options]\n"
    "  --exit-code N      exit with N (0 to 255) after --after-frames frames\n"
    "  --after-frames M   frames before --exit-code applies (0 to 4294967295; default 10)\n"
    "  --run-seconds S    exit with 0 after S seconds of frames and print the frame rate (0 to 1000000; 0: never)\n"
    "  --tick-frames T    print a \"frames\" line every T frames (0 to 4294967295; 0: never; default 30)\n"
    "  --launch URI       hand URI to the web browser launcher at the first frame\n"
    "  --battery          request the battery module and log what it reports\n"
    "  --help             print this text and exit\n"
    "The program logs its navigator channel (\"<PPS root>/pps/services/navigator/control\"; QUORVANE_PPS_ROOT\n"
    "names the root): write \"msg::exit\" or \"msg::windowState\\ndat::invisible\" into it. SIGTERM, SIGINT and\n"
    "SIGHUP end it with status 0.\n";

// Returns 2 for main to pass on. The three parts join to a line such as: platform-demo: bad value
// for --exit-code: "300"; it takes a whole number from 0 to 255.
int Usage(const char* problem, const std::string& option, const char* detail) {
    fprintf(stderr, "platform-demo: %s %s%s\n%s", problem, option.c_str(), detail, kUsage);
    return 2;
}

// A whole number within [low, high]; the text must be all digits.
bool ParseWhole(const char* text, unsigned long long low, unsigned long long high, unsigned long long* value) {
    // The digit test refuses signs and spaces, which strtoull would accept. Nineteen digits are at
    // most 9999999999999999999, which fits 64 bits, so the conversion cannot overflow.
    if (!*text || strspn(text, "0123456789") != strlen(text) || strlen(text) > 19) return false;
    *value = strtoull(text, nullptr, 10);
    return *value >= low && *value <= high;
}

bool ParseSeconds(const char* text, double* value) {
    char* end = nullptr;
    *value = strtod(text, &end);
    // Refuses text without a number (end stays at text) and trailing characters, as in "5s". A
    // not-a-number fails the comparisons and infinity exceeds the maximum, while "1e3" passes as
    // 1000.
    return end != text && *end == '\0' && *value >= 0 && *value <= 1000000;
}

}  // namespace

int main(int argc, char** argv) {
    // Filled in here, before Main starts the loop in which the module reads it.
    PlatformDemo::Options& options = PlatformDemo::GetOptions();
    struct Whole {
        const char* name;
        unsigned long long high;
        const char* range;
    };
    // The upper limits also make the narrowing casts below lossless: 4294967295 is the largest
    // value of a 32-bit unsigned.
    static const Whole kWhole[] = {{"--exit-code", 255, "a whole number from 0 to 255"},
                                   {"--after-frames", 4294967295ULL, "a whole number from 0 to 4294967295"},
                                   {"--tick-frames", 4294967295ULL, "a whole number from 0 to 4294967295"}};
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // Only a look ahead: the argument is consumed by the increment further down, once the
        // option is known to take a value.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (argument == "--help") {
            fputs(kUsage, stdout);
            return 0;
        }
        if (argument == "--battery") {
            options.battery = true;
            continue;
        }
        const Whole* whole = nullptr;
        for (const Whole& w : kWhole)
            if (argument == w.name) whole = &w;
        // Doubles as the test for a known option: it stays null for a name that takes no value
        // here.
        const char* range = whole                         ? whole->range
                            : argument == "--run-seconds" ? "a number of seconds from 0 to 1000000"
                            : argument == "--launch"      ? "a URI"
                                                          : nullptr;
        if (!range) return Usage("unknown option", "\"" + argument + "\"", "");
        if (!value) return Usage("a value is missing after", argument, (std::string(": ") + range).c_str());
        // The next argument is taken as the value whatever it looks like, so --launch --battery
        // sets the URI to "--battery".
        ++i;
        unsigned long long number = 0;
        // The order of this chain matters. Once --launch and --run-seconds are dealt with, the
        // option must come from kWhole, so whole is not null; ParseWhole then runs as a condition
        // and leaves number set for the branches after it.
        if (argument == "--launch") {
            options.launchUri = value;
        } else if (argument == "--run-seconds") {
            if (!ParseSeconds(value, &options.runSeconds))
                return Usage("bad value for", argument,
                             (std::string(": \"") + value + "\"; it takes " + range).c_str());
        } else if (!ParseWhole(value, 0, whole->high, &number)) {
            return Usage("bad value for", argument, (std::string(": \"") + value + "\"; it takes " + range).c_str());
        } else if (argument == "--exit-code") {
            options.exitCode = static_cast<int>(number);
        } else if (argument == "--after-frames") {
            options.afterFrames = static_cast<unsigned>(number);
        } else {
            options.tickFrames = static_cast<unsigned>(number);
        }
    }
    // The platform receives the full command line, and its result becomes the exit status.
    return Qel::Vimble::Main(argc, argv);
}
