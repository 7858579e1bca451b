// Any bytes as a PowerVR texture file, through the loader and the decompressing loader into a texture that reads
// every byte each upload hands over. Half the inputs first get a header of sane shape (type, size, levels and
// faces drawn from the input) so the level walks and the PVRTC decoder are reached, not only the header checks.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/pvr/PvrWriter.h"
#include "engine/render/PVRTTexture.h"
#include "runtime/codec/ByteCodec.h"
#include "tests/engine/render/textures/RecordingTexture.h"
#include "tests/fuzz_seeds.h"

namespace {

std::vector<uint8_t> Shaped(const uint8_t* data, size_t size) {
    Qel::IO::ByteReader in(data, size);
    const uint8_t shape = in.u8();
    const uint32_t type = 0x10 + in.u8() % 11;
    const uint32_t w = 1u << (in.u8() % 7), h = 1u << (in.u8() % 7);
    const uint32_t mips = in.u8() % 8;
    const uint32_t flags = type | ((shape & 2) ? pellix::PVRTEX_MIPMAP : 0) |
                           ((shape & 4) ? pellix::PVRTEX_CUBEMAP : 0) | ((shape & 8) ? pellix::PVRTEX_TWIDDLE : 0);
    static const uint32_t kBits[11] = {16, 16, 32, 16, 16, 24, 8, 16, 2, 4, 32};
    const uint32_t bpp = (shape & 16) ? in.u8() : kBits[type - 0x10];
    uint64_t surface = 0;
    for (uint32_t l = 0, x = w, y = h; l <= ((flags & pellix::PVRTEX_MIPMAP) ? mips : 0); ++l) {
        surface += pellix::PVRTTextureLevelSize(type, bpp, x, y);
        x = x > 1 ? x / 2 : 1;
        y = y > 1 ? y / 2 : 1;
    }
    const uint32_t surfaceSize = (shape & 32) ? in.u32() : uint32_t(surface);
    const bool shortHeader = shape & 64;
    std::vector<uint8_t> file;
    Qel::IO::ByteWriter out(file);
    for (uint32_t v : {shortHeader ? 44u : 52u, h, w, mips, flags, surfaceSize, bpp, 0u, 0u, 0u, uint32_t(shape & 1)})
        out.u32(v);
    if (!shortHeader) {
        out.u32(pellix::PVRTEX_IDENTIFIER);
        out.u32(in.u8() % 8);
    }
    if (in.ok()) out.bytes(in.current(), in.remaining());
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Nearly every input is refused, each with its line: a megabyte a second otherwise.
    qv_fuzz::discardLog();
    qv_fuzz::writeSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data, data + size);
    if (size && (data[0] & 1)) file = Shaped(data + 1, size - 1);
    // Copied to a buffer of exactly its size, so a read past the end is a read past the allocation.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[file.size() + (file.empty() ? 1 : 0)]);
    std::copy(file.begin(), file.end(), bytes.get());
    const pellix::PxTexture::TextureState state;
    {
        Testing::RecordingTexture texture;
        // A refused file leaves the texture as it was; an accepted one has initialised it.
        const bool loaded = pellix::PVRTLoadTextureFromPointer(bytes.get(), file.size(), &texture, state, nullptr);
        if (loaded && !texture.initialised) std::abort();
    }
    {
        Testing::RecordingTexture texture;
        pellix::PVR_Header_Texture_TAG header;
        const bool loaded =
            pellix::PVRTLoadDecompressedTextureFromPointer(bytes.get(), file.size(), &texture, state, &header);
        if (loaded && !texture.initialised) std::abort();
    }
    return 0;
}

// Textures as the content writer makes them: a mipmapped RGBA image, a short-header 16-bit one, a luminance cube
// map; and two inputs the target shapes a header for (one a PVRTC type).
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    namespace pvr = Quorvane::Content::Pvr;
    auto image = [](uint32_t w, uint32_t h, uint8_t tint) {
        pvr::Image i;
        i.width = w;
        i.height = h;
        for (uint32_t p = 0; p < w * h; ++p) i.rgba.insert(i.rgba.end(), {uint8_t(p * 37), tint, uint8_t(p), 200});
        return i;
    };
    struct Case {
        std::vector<pvr::Image> surfaces;
        pvr::Options options;
    };
    pvr::Options mipped, shortHeader, luminance;
    mipped.mips = true;
    shortHeader.format = pvr::PixelFormat::RGB565;
    shortHeader.shortHeader = true;
    luminance.format = pvr::PixelFormat::I8;
    std::vector<pvr::Image> faces;
    for (uint8_t f = 0; f < 6; ++f) faces.push_back(image(2, 2, uint8_t(40 * f)));
    const Case cases[] = {{{image(8, 4, 9)}, mipped}, {{image(8, 2, 90)}, shortHeader}, {faces, luminance}};
    for (const Case& c : cases) {
        std::vector<uint8_t> file;
        std::string error;
        if (!pvr::WritePvr(c.surfaces, c.options, file, error) || (file[0] & 1)) std::abort();
        seeds.push_back(file);
    }
    seeds.push_back({1, 2, 3, 3, 2, 0x55, 0xaa, 0x55, 0xaa});
    seeds.push_back({3, 9, 4, 4, 3, 1, 2, 3, 4, 5, 6, 7, 8});
}
