// quorvane-content: writes the default content pack.
//   quorvane-content --out DIR [--stamp FILE] [--only NAME] [--list]

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "content/ContentWriter.h"
#include "tools/common/ProgramName.h"
#include "tools/common/StandardErrorLog.h"

// Runs the registered content writers over one output folder, as the command line selects them.
// All options are parsed before anything is written, and a wrong one ends the run with status 2.
// Listing the names comes before the check for --out, so --list works without a folder. A failing
// writer does not stop the ones after it: failures are counted, and a single one makes the status
// 1 and leaves the stamp unwritten. An option that takes a value counts as wrong when it is the
// last argument, so "--out" alone prints the usage. Of an option given twice, the later value
// holds.
int main(int argc, char** argv) {
    const char* const program = Quorvane::Tools::ProgramName(argv[0]);
    tools::SendLogToStandardError();
    std::string out, stamp, only;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help")) {
            std::printf(
                "usage: %s --out DIR [--stamp FILE] [--only NAME] [--list]\n"
                "  --out DIR     write the default content pack into DIR\n"
                "  --stamp FILE  write FILE once every writer succeeded\n"
                "  --only NAME   run only the writer NAME (see --list)\n"
                "  --list        print the names of the writers\n",
                program);
            return 0;
        }
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            out = argv[++i];
        else if (!std::strcmp(argv[i], "--stamp") && i + 1 < argc)
            stamp = argv[++i];
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            only = argv[++i];
        else if (!std::strcmp(argv[i], "--list"))
            list = true;
        else {
            std::fprintf(stderr, "usage: %s --out DIR [--stamp FILE] [--only NAME] [--list]\n", program);
            return 2;
        }
    }
    const auto writers = Quorvane::Content::RegisteredWriters();
    if (list) {
        for (const auto& w : writers) std::printf("%s\n", w.name);
        return 0;
    }
    if (out.empty()) {
        std::fprintf(stderr, "%s: --out DIR is required\n", program);
        return 2;
    }
    const Quorvane::Content::Output output(out);
    int failed = 0;
    for (const auto& w : writers) {
        if (!only.empty() && only != w.name) continue;
        if (!w.write(output)) {
            std::fprintf(stderr, "content: writer %s failed\n", w.name);
            ++failed;
        }
    }
    if (failed) return 1;
    if (!stamp.empty()) {
        std::ofstream s(stamp, std::ios::trunc);
        s << writers.size() << " writers\n";
    }
    return 0;
}
