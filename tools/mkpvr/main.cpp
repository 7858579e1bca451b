// mkpvr: makes a PowerVR texture file from a PNG image (six, one per face, for a cube map).
//   mkpvr [--format NAME] [--mips] [--cube] [--short-header] IN.png [IN.png x 5] OUT.pvr
// Exit status: 0 written, 1 an image that cannot be read or a file that cannot be written, 2 a wrong command line.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "content/pvr/PvrWriter.h"
#include "io/image/PngImport.h"
#include "io/image/Rastle.h"
#include "io/streams/FileStream.h"
#include "tools/common/StandardErrorLog.h"

namespace Pvr = Quorvane::Content::Pvr;

namespace {

// The names after --format here also stand in kFormats, so a new pixel type has to be added to
// both texts.
constexpr const char* kUsage =
    "usage: mkpvr [--format NAME] [--mips] [--cube] [--short-header] IN.png OUT.pvr\n"
    "       mkpvr --cube [...] NEG_X.png POS_X.png NEG_Y.png POS_Y.png NEG_Z.png POS_Z.png OUT.pvr\n"
    "\n"
    "  --format NAME   pixel type: rgba8888 (default), rgba4444, rgba5551, rgb565, rgb888, i8 or ai88\n"
    "  --mips          add every mip level down to 1 x 1, each box-filtered from the one above\n"
    "  --cube          a cube map of six faces of one size, in the order above\n"
    "  --short-header  the older 44-byte header without identifier and surface count\n";

// The list that the two --format error messages quote; it must agree with what ParsePixelFormat
// accepts.
constexpr const char* kFormats = "rgba8888, rgba4444, rgba5551, rgb565, rgb888, i8 or ai88";

// Returns 2, the status of a wrong command line, so that main can print the message and leave in a
// single return statement.
int Usage(const std::string& message) {
    std::fprintf(stderr, "mkpvr: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// The image as 8-bit red, green, blue and alpha, top row first.
bool ReadPng(const std::string& path, Pvr::Image& image) {
    // Opened and closed again just to learn why a file cannot be read: errno gives the reason
    // here, while a failure further down yields the general message about PNG images.
    std::FILE* probe = std::fopen(path.c_str(), "rb");
    if (!probe) {
        std::fprintf(stderr, "mkpvr: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    std::fclose(probe);
    // The PNG importer has to be registered before BeginRead asks for kModulePNG.
    Qel::Rastle::AddPNGImport();
    // The stream is reference counted. This function holds one reference from AddRef to the
    // Release below, which runs whether or not the decoding worked; the reader lives in the inner
    // block, so it is gone before that Release.
    auto* stream = new Qel::IO::FileStream(path.c_str());
    stream->AddRef();
    bool ok = false;
    if (stream->Open(Qel::IO::kAccessRead, Qel::IO::kOpenExisting)) {
        Qel::Rastle::Reader reader;
        int frames = 0;
        if (reader.SetInput(stream) && reader.BeginRead(Qel::Rastle::kModulePNG, &frames) && frames > 0) {
            if (Qel::Rastle::Info* info = reader.GetFrameInfo(0)) {
                // The size is checked before anything is allocated. At the upper limit the buffer
                // takes 65535 x 65535 x 4 = 17179344900 bytes, more than 32 bits hold, which is
                // why the product is computed in size_t.
                if (info->width > 0 && info->height > 0 && info->width <= 65535 && info->height <= 65535) {
                    image.width = uint32_t(info->width);
                    image.height = uint32_t(info->height);
                    image.rgba.assign(size_t(image.width) * image.height * 4, 0);
                    // Set before the pixels are fetched, so that they come as the 4 bytes per
                    // pixel for which the buffer and the row stride (width x 4) are sized.
                    info->bitsPerPixel = 32;
                    ok = reader.GetFramePixels(info, image.rgba.data(), int(image.width * 4));
                }
                // Freed on both outcomes of the size check; an image of a refused size just leaves
                // ok false.
                reader.FreeGInfo(info);
            }
            reader.EndRead();
        }
    }
    stream->Release();
    if (!ok) {
        std::fprintf(stderr, "mkpvr: %s is not a PNG image of 1 to 65535 pixels a side\n", path.c_str());
        return false;
    }
    // The reader gives blue, green, red, alpha.
    for (size_t i = 0; i < image.rgba.size(); i += 4) std::swap(image.rgba[i], image.rgba[i + 2]);
    return true;
}

// Writes, closes and then renames; a failure in any of these removes the temporary file and leaves
// an existing file at path as it was.
bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Through a temporary name, so a failed write never leaves a half-written texture.
    const std::string temp = path + ".tmp";
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "mkpvr: cannot write %s: %s\n", temp.c_str(), std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Saved at once because fclose may change errno. A write that came up short is reported with
    // this value, a failing fclose with its own.
    const int error = errno;
    // fclose is checked as well, since buffered bytes may reach the disk only there: a full disk
    // can show up after fwrite has reported success.
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "mkpvr: cannot write %s: %s\n", temp.c_str(), std::strerror(written ? errno : error));
        std::remove(temp.c_str());
        return false;
    }
    // The temporary name differs just by its suffix, so both names lie in one directory and the
    // rename need not copy data.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "mkpvr: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    tools::SendLogToStandardError();
    Pvr::Options options;
    bool cube = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--format") {
            if (i + 1 >= argc) return Usage(std::string("missing value after --format: it takes ") + kFormats);
            // The increment steps onto the value, so argv[i] in the message below is the rejected
            // name, not the option.
            if (!Pvr::ParsePixelFormat(argv[++i], options.format))
                return Usage(std::string("--format takes ") + kFormats + ", not \"" + argv[i] + "\"");
        } else if (a == "--mips") {
            options.mips = true;
        } else if (a == "--cube") {
            cube = true;
        } else if (a == "--short-header") {
            options.shortHeader = true;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" does not get here; it counts as a file name.
            return Usage("unknown option " + a);
        } else {
            files.push_back(a);
        }
    }
    const size_t inputs = cube ? 6 : 1;
    // The last name is the output, so 2 names are needed for a plain texture and 7 for a cube map.
    if (files.size() != inputs + 1)
        return Usage(cube ? "--cube takes six images and the output file" : "takes one image and the output file");
    std::vector<Pvr::Image> faces(inputs);
    // Faces keep the order of the command line. The first unreadable image ends the run before the
    // output is touched.
    for (size_t i = 0; i < inputs; ++i)
        if (!ReadPng(files[i], faces[i])) return 1;
    std::vector<uint8_t> bytes;
    std::string error;
    // The texture is built completely in memory first, so an error here leaves no file behind.
    if (!Pvr::WritePvr(faces, options, bytes, error)) {
        std::fprintf(stderr, "mkpvr: %s: %s\n", files.back().c_str(), error.c_str());
        return 1;
    }
    if (!WriteWhole(files.back(), bytes)) return 1;
    std::printf("%s: %u x %u, pixel type 0x%02X, %s%s%zu bytes\n", files.back().c_str(), faces[0].width,
                faces[0].height, Pvr::PixelTypeOf(options.format), options.mips ? "with mips, " : "",
                cube ? "cube map, " : "", bytes.size());
    return 0;
}
