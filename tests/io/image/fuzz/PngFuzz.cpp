// Decodes arbitrary bytes at 8, 32 and 64 bits per pixel. Input that starts with the PNG signature is decoded
// as it is; anything else is first made into a PNG whose header, palette, transparency and chunk layout come
// from the leading bytes and whose compressed image data is the rest, so random input reaches the row
// transformations instead of stopping at the signature.
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/fontfiles/FontFileWriters.h"
#include "io/image/PngImport.h"
#include "io/image/Rastle.h"
#include "io/streams/MemoryStream.h"
#include "tests/fuzz_seeds.h"
#include "tests/support/TempFolder.h"

namespace {

const char kSignature[] = "\x89PNG\r\n\x1a\n";
constexpr size_t kLargestBuffer = 16u << 20;

void PutBig32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift);
}

void Chunk(std::string& png, const char* kind, const std::string& data) {
    PutBig32(png, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(kind, 4) + data;
    png += body;
    PutBig32(png, static_cast<uint32_t>(
                      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// The filtered scanlines of an image of that layout (every pass when interlaced), their bytes taken from
// the input in turn; filter types stay valid unless rawFilters.
std::string Scanlines(uint32_t width, uint32_t height, int bitsPerPixel, bool interlaced, const std::string& bytes,
                      bool rawFilters) {
    static const int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::string out;
    size_t next = 0;
    const auto take = [&]() { return bytes.empty() ? '\0' : bytes[next++ % bytes.size()]; };
    for (int p = 0; p < (interlaced ? 7 : 1); ++p) {
        const uint32_t x0 = interlaced ? kPasses[p][0] : 0, y0 = interlaced ? kPasses[p][1] : 0;
        const uint32_t dx = interlaced ? kPasses[p][2] : 1, dy = interlaced ? kPasses[p][3] : 1;
        if (x0 >= width || y0 >= height) continue;
        const uint32_t columns = (width - x0 + dx - 1) / dx;
        const size_t rowBytes = (static_cast<size_t>(columns) * bitsPerPixel + 7) / 8;
        for (uint32_t y = y0; y < height; y += dy) {
            const char filter = take();
            out += rawFilters ? filter : static_cast<char>(static_cast<uint8_t>(filter) % 5);
            for (size_t i = 0; i < rowBytes; ++i) out += take();
        }
    }
    return out;
}

std::string Synthesize(const uint8_t* data, size_t size) {
    static const int kTypes[] = {0, 2, 3, 4, 6};
    static const int kChannels[] = {1, 3, 1, 2, 4};
    static const int kDepthCount[] = {5, 2, 4, 2, 2};
    static const int kDepths[5][5] = {{1, 2, 4, 8, 16}, {8, 16}, {1, 2, 4, 8}, {8, 16}, {8, 16}};
    if (size < 10) return std::string(reinterpret_cast<const char*>(data), size);
    const uint32_t width = 1 + ((data[0] | data[1] << 8) % 256);
    const uint32_t height = 1 + ((data[2] | data[3] << 8) % 256);
    // A valid colour type and depth most of the time, sometimes raw bytes.
    const int t = data[5] % 5;
    const bool rawHeader = data[4] >= 0xF8;
    const int type = rawHeader ? data[5] : kTypes[t];
    const int depth = rawHeader ? data[4] & 0x1F : kDepths[t][data[4] % kDepthCount[t]];
    const bool interlaced = data[6] & 1;
    const uint8_t flags = data[7];
    const std::string rest(reinterpret_cast<const char*>(data + 10), size - 10);

    std::string png(kSignature, 8);
    std::string header;
    PutBig32(header, width);
    PutBig32(header, height);
    header += static_cast<char>(depth);
    header += static_cast<char>(type);
    header += '\0';
    header += '\0';
    header += static_cast<char>(data[6] == 0xFF ? 2 : interlaced);  // rarely an unknown method
    Chunk(png, "IHDR", header);
    if (type == 3 || (flags & 1)) {
        std::string palette;
        for (int i = 0; i < 3 * (1 + data[8]); ++i)
            palette += rest.empty() ? static_cast<char>(i) : rest[i % rest.size()];
        Chunk(png, "PLTE", palette);
    }
    if (flags & 2) Chunk(png, "tRNS", rest.substr(0, data[9] % 16));
    if (flags & 4) Chunk(png, "tEXt", std::string("Title\0fuzz", 10));

    std::string raw = Scanlines(width, height, depth * kChannels[t], interlaced, rest, (data[9] & 0x30) == 0x30);
    if ((data[9] & 0xC0) == 0xC0)
        raw.resize(std::min(raw.size(), rest.size()));  // often too short: truncated image data
    uLongf packed = compressBound(static_cast<uLong>(raw.size()));
    std::string compressed(packed, '\0');
    compress(reinterpret_cast<Bytef*>(compressed.data()), &packed, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    compressed.resize(packed);
    const size_t piece = flags & 8 ? 1 + flags % 61 : compressed.size() + 1;
    for (size_t at = 0; at < compressed.size(); at += piece) Chunk(png, "IDAT", compressed.substr(at, piece));
    if (!(flags & 16)) Chunk(png, "IEND", "");
    return png;
}

void Decode(const std::string& png, int bitsPerPixel) {
    using namespace Qel::Rastle;
    Reader reader;
    auto* stream = new Qel::IO::MemoryStream(const_cast<char*>(png.data()), static_cast<Qel::IO::size_type>(png.size()),
                                             true, false);
    reader.SetInput(stream);
    if (!reader.BeginRead(kModulePNG, nullptr)) return;
    Info* info = reader.GetFrameInfo(0);
    if (!info) return;
    info->bitsPerPixel = bitsPerPixel;
    const size_t pitch = static_cast<size_t>(info->width) * bitsPerPixel / 8;
    if (pitch * info->height <= kLargestBuffer) {
        std::vector<uint8_t> pixels(pitch * info->height);
        reader.GetFramePixels(info, pixels.data(), static_cast<int>(pitch));
    }
    reader.FreeGInfo(info);
    reader.EndRead();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Qel::Rastle::AddPNGImport();
    const std::string png = size >= 8 && std::memcmp(data, kSignature, 8) == 0
                                ? std::string(reinterpret_cast<const char*>(data), size)
                                : Synthesize(data, size);
    for (int bitsPerPixel : {8, 16, 32, 64}) Decode(png, bitsPerPixel);
    return 0;
}

// Images as the content writers write them through libpng: a page of a bitmap font, a single pixel, and a wide
// strip with transparent pixels.
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    const qv_test::TempFolder folder("qv-png-seeds");
    const std::string path = folder / "seed.png";
    struct Size {
        uint32_t width, height;
    };
    for (Size s : {Size{16, 16}, Size{1, 1}, Size{37, 3}}) {
        std::vector<uint8_t> rgba;
        for (uint32_t p = 0; p < s.width * s.height; ++p)
            rgba.insert(rgba.end(), {uint8_t(p * 13), uint8_t(p * 7), 255, uint8_t(p % 3 ? 255 : 0)});
        if (!Quorvane::Content::FontFiles::WritePngRgba(path, s.width, s.height, rgba)) std::abort();
        std::ifstream in(path, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
}
