// pxsdump: prints what the engine's reader makes of model files.
//   pxsdump FILE...
// For each file: the header, one indented line per chunk and the table sizes; for a refused file, the reader's
// error line. With more than one file each file's text follows a line "== FILE".
// Exit status: 0 every file loaded, 1 a file that cannot be read or that the reader refuses, 2 a wrong command line.

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/PxByteStream.h"
#include "engine/world/Px3DFile.h"
#include "tools/pxsdump/PxsDump.h"

namespace {

bool readWhole(const char* path, std::vector<unsigned char>& out) {
    std::FILE* in = std::fopen(path, "rb");
    if (!in) return false;
    unsigned char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) out.insert(out.end(), buffer, buffer + n);
    const bool ok = !std::ferror(in);
    std::fclose(in);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help")) {
        std::fprintf(argc < 2 ? stderr : stdout, "usage: pxsdump FILE...\n");
        return argc < 2 ? 2 : 0;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        if (argc > 2) std::printf("== %s\n", argv[i]);
        std::vector<unsigned char> bytes;
        if (!readWhole(argv[i], bytes) || bytes.size() > 0x7FFFFFFF) {
            std::printf("ERROR:  pxsdump: cannot read %s\n", argv[i]);
            status = 1;
            continue;
        }
        pellix::PxByteStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
        pellix::Px3DFile file;
        // The reader's error line goes to standard output too, after what was printed so far.
        std::fflush(stdout);
        if (file.load(&stream)) {
            std::fputs(Quorvane::Tools::DumpModelFile(file).c_str(), stdout);
        } else {
            status = 1;
        }
        std::fflush(stdout);
    }
    return status;
}
