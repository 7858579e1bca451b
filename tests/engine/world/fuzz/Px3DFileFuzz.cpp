// Any bytes as a model file: refused with one error line or loaded whole, and every loaded file printed through
// every reader's getters. Inputs that do not start with the magic are recipes instead: a file the content writer
// makes, cut short and with a few bytes flipped as the input says, and its size field mended, so the chunk
// readers are reached as well as the header checks (the checksum mended too, but when the second byte says not).
// Inputs that start with the magic are taken as they are, with the size field and the checksum mended when their
// last byte is odd.
//
// With QV_PXS_FUZZ_SAVE set to a folder, every file loaded is written there as NNNNN.pxs (the reference reader
// is diffed with pxsdump on them).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/PxByteStream.h"
#include "engine/world/Px3DFile.h"
#include "tests/engine/world/PxsSamples.h"
#include "tools/pxsdump/PxsDump.h"

namespace {

using PxsSamples::Bytes;

const char* g_saveFolder = nullptr;

std::vector<Bytes> samples() {
    using namespace Quorvane::Content::Models;
    std::vector<Bytes> out;
    out.push_back(PxsSamples::everyKindFile(PxsSamples::everyKind()));
    SceneObject o;
    o.guid = o.luid = 1;
    o.name = "quad";
    ModelFile quad;
    quad.Add(MeshOf(Quad(2, 2), o));
    out.push_back(quad.FileBytes());
    return out;
}

void putSize(Bytes& file) {
    if (file.size() < 14) return;
    const uint32_t size = static_cast<uint32_t>(file.size());
    for (int i = 0; i < 4; ++i) file[10 + i] = static_cast<uint8_t>(size >> (8 * i));
}

// The checksum of the chunks made again, so that the chunk readers see the changes.
void putChecksum(Bytes& file) {
    if (file.size() < pellix::Px3DFile::kHeaderSize) return;
    const uint32_t sum = pellix::Px3DFile::checksum(file.data() + pellix::Px3DFile::kHeaderSize,
                                                    static_cast<uint32_t>(file.size() - pellix::Px3DFile::kHeaderSize));
    for (int i = 0; i < 4; ++i) file[22 + i] = static_cast<uint8_t>(sum >> (8 * i));
}

Bytes shape(const uint8_t* data, size_t size) {
    if (size >= 4 && std::memcmp(data, "Px3D", 4) == 0) {
        Bytes file(data, data + size);
        if (data[size - 1] & 1) {
            putSize(file);
            putChecksum(file);
        }
        return file;
    }
    static const std::vector<Bytes> kSamples = samples();
    if (size == 0) return kSamples[0];
    Bytes file = kSamples[data[0] % kSamples.size()];
    // The second byte: bit 0 cuts the file at a position of its own choosing first, bits 1 to 3 give the number of
    // flips that follow.
    const uint8_t flags = size > 1 ? data[1] : 0;
    size_t i = 2;
    if ((flags & 1) && size >= 4) {
        const size_t at = (static_cast<size_t>(data[2]) | static_cast<size_t>(data[3]) << 8) % (file.size() + 1);
        file.resize(at < 26 ? 26 : at);
        i = 4;
    }
    for (int flips = (flags >> 1) & 7; flips > 0 && i + 2 < size; --flips, i += 3) {
        const size_t at = (static_cast<size_t>(data[i]) | static_cast<size_t>(data[i + 1]) << 8) % file.size();
        // The magic and the header's own checks are the raw inputs' business.
        if (at >= 26) file[at] ^= data[i + 2];
    }
    putSize(file);
    // Bit 4 keeps the writer's checksum, which the changes then fail.
    if (!(flags & 0x10)) putChecksum(file);
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_saveFolder = std::getenv("QV_PXS_FUZZ_SAVE");
    // The reader's error line for every refused input would drown the run's own output.
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes file = shape(data, size);
    if (g_saveFolder) {
        static unsigned counter = 0;
        const std::string path =
            std::string(g_saveFolder) + "/" + std::to_string(100000 + counter++).substr(1) + ".pxs";
        if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
            std::fwrite(file.data(), 1, file.size(), out);
            std::fclose(out);
        }
    }
    pellix::PxByteStream stream(file.data(), static_cast<uint32_t>(file.size()), false);
    pellix::Px3DFile model;
    if (model.load(&stream)) {
        const std::string text = Quorvane::Tools::DumpModelFile(model);
        if (text.empty()) std::abort();
    } else if (model.getSceneObjects().size() + model.getMaterials().size() + model.getTextures().size() +
                   model.getAnimationData().size() + model.getSkinnerData().size() !=
               0) {
        std::abort();  // a refused file keeps nothing
    }
    return 0;
}
