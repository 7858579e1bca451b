// pvrinfo: prints the header of PowerVR texture files and checks each with the engine's file checks.
//   pvrinfo FILE.pvr...
// Exit status: 0 every file readable, 1 a file that cannot be read or that the game would refuse, 2 a wrong
// command line.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/PVRTTextureHeader.h"
#include "tools/common/StandardErrorLog.h"

namespace {

constexpr const char* kUsage =
    "usage: pvrinfo FILE.pvr...\n"
    "  prints each file's header, then whether the game can load it (on a GPU with PVRTC and BGRA 8888)\n";

// A type outside the list gives "unknown"; Show prints the number beside the name, so it can still
// be identified.
const char* PixelTypeName(uint32_t type) {
    switch (type) {
        case pellix::PVRTPixelRGBA4444:
            return "RGBA 4444";
        case pellix::PVRTPixelRGBA5551:
            return "RGBA 5551";
        case pellix::PVRTPixelRGBA8888:
            return "RGBA 8888";
        case pellix::PVRTPixelRGB565:
            return "RGB 565";
        case pellix::PVRTPixelRGB555:
            return "RGB 555";
        case pellix::PVRTPixelRGB888:
            return "RGB 888";
        case pellix::PVRTPixelI8:
            return "intensity 8";
        case pellix::PVRTPixelAI88:
            return "alpha-intensity 88";
        case pellix::PVRTPixelPVRTC2:
            return "PVRTC 2 bits per pixel";
        case pellix::PVRTPixelPVRTC4:
            return "PVRTC 4 bits per pixel";
        case pellix::PVRTPixelBGRA8888:
            return "BGRA 8888";
        default:
            return "unknown";
    }
}

// Appends the file to out in pieces of up to 65536 bytes; a file of 150000 bytes comes as 65536,
// 65536 and 18928. An empty file is no error here and leaves out empty.
bool ReadWhole(const char* path, std::vector<unsigned char>& out) {
    std::FILE* in = std::fopen(path, "rb");
    if (!in) {
        std::fprintf(stderr, "pvrinfo: cannot read %s: %s\n", path, std::strerror(errno));
        return false;
    }
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) out.insert(out.end(), chunk, chunk + n);
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart. errno
    // is saved before fclose can change it.
    const bool failed = std::ferror(in);
    const int error = errno;
    std::fclose(in);
    if (failed) std::fprintf(stderr, "pvrinfo: cannot read %s: %s\n", path, std::strerror(error));
    return !failed;
}

// Prints the report only after the whole file has passed the check, so a refused file leaves just
// its message on standard error.
bool Show(const char* path) {
    std::vector<unsigned char> bytes;
    if (!ReadWhole(path, bytes)) return false;
    pellix::PVRTTextureLayout layout;
    // The answer holds for the kind of GPU named in kUsage; on another one the same file may be
    // judged differently.
    if (!pellix::PVRTReadTextureLayout(bytes.data(), bytes.size(), nullptr, 0, true, true, layout)) {
        // Standard output may be buffered. Flushing it keeps the reports of earlier files ahead of
        // this message when both streams go to one place.
        std::fflush(stdout);
        std::fprintf(stderr, "pvrinfo: %s is not a texture file the game can load\n", path);
        return false;
    }
    const pellix::PVR_Header_Texture_TAG& h = layout.header;
    std::printf("%s\n", path);
    std::printf("  header size     %u\n", h.headerSize);
    std::printf("  width           %u\n", h.width);
    std::printf("  height          %u\n", h.height);
    // The count is printed as stored, but without the mipmap flag it is marked as not used.
    std::printf("  mip levels      %u%s\n", h.mipMapCount, (h.flags & pellix::PVRTEX_MIPMAP) ? "" : " (not used)");
    std::printf("  flags           0x%08X%s%s%s\n", h.flags, (h.flags & pellix::PVRTEX_MIPMAP) ? " mipmaps" : "",
                (h.flags & pellix::PVRTEX_TWIDDLE) ? " twiddled" : "",
                (h.flags & pellix::PVRTEX_CUBEMAP) ? " cube map" : "");
    // The type is the one the layout reader settled on, not a value picked out of the raw flags
    // here.
    std::printf("  pixel type      0x%02X (%s)\n", layout.pixelType, PixelTypeName(layout.pixelType));
    std::printf("  surface size    %u\n", h.surfaceSize);
    std::printf("  bits per pixel  %u\n", h.bitsPerPixel);
    std::printf("  masks           red 0x%08X green 0x%08X blue 0x%08X alpha 0x%08X\n", h.redMask, h.greenMask,
                h.blueMask, h.alphaMask);
    // The identifier is printed just for a header of the longer size. The surface count below
    // comes from the layout instead, so it appears for either size.
    if (h.headerSize == pellix::PVRTEX_V2_HEADER_SIZE) std::printf("  identifier      0x%08X\n", h.identifier);
    std::printf("  surfaces        %u\n", layout.surfaces);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Done before any file is read, which keeps log messages out of the report on standard output.
    tools::SendLogToStandardError();
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        // Files are shown only after the whole command line has been read, so --help or a wrong
        // option prevents every report.
        if (!std::strcmp(argv[i], "--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // A lone "-" passes as a file name.
        if (argv[i][0] == '-' && argv[i][1]) {
            std::fprintf(stderr, "pvrinfo: unknown option %s: it takes only file names\n%s", argv[i], kUsage);
            return 2;
        }
        files.push_back(argv[i]);
    }
    if (files.empty()) {
        std::fprintf(stderr, "pvrinfo: missing file name: it takes one or more .pvr files\n%s", kUsage);
        return 2;
    }
    bool ok = true;
    // Show stands on the left of && so that it runs for every file, even after one has failed.
    for (const char* f : files) ok = Show(f) && ok;
    return ok ? 0 : 1;
}
