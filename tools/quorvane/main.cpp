// quorvane: the game. The platform's entry runs the main loop with the game's application module.
//   quorvane [--frames N] [--help]

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/GameApplication.h"
#include "platform/core/MainQnx.h"

namespace {

constexpr unsigned long long kMaxFrames = 1000000000ull;

void usage(FILE* to) {
    std::fprintf(to,
                 "usage: quorvane [options]\n"
                 "  --frames N   end with status 0 after N presented frames; N is 1 to %llu\n"
                 "  --help       this text\n"
                 "Closing the window ends the game.\n",
                 kMaxFrames);
}

bool parseFrames(const char* text, unsigned long long& frames) {
    if (*text < '0' || *text > '9') return false;
    char* end = nullptr;
    errno = 0;
    frames = std::strtoull(text, &end, 10);
    return *end == '\0' && errno != ERANGE && frames >= 1 && frames <= kMaxFrames;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            usage(stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--frames") == 0) {
            unsigned long long frames = 0;
            if (i + 1 >= argc || !parseFrames(argv[i + 1], frames)) {
                std::fprintf(stderr, "quorvane: --frames needs a number from 1 to %llu\n", kMaxFrames);
                return 2;
            }
            Qel::QuorvaneZerirad::GameApplication::SetFrameLimit(frames);
            ++i;
            continue;
        }
        std::fprintf(stderr, "quorvane: unknown option %s (see --help)\n", argv[i]);
        return 2;
    }
    return Qel::Vimble::Main(argc, argv);
}
