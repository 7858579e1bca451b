/*
 * Builds small PNG files in memory, so that tests can state their images as sample values. MakePng
 * packs the samples into rows, compresses them with zlib and joins signature, header, extra
 * chunks, data and end chunk. Every chunk passes through PngChunk, which adds the length and
 * checksum. Values are mostly written as given, so a test can also build chunks that a reader
 * should refuse.
 */
#include "PngBuilder.h"

#include <zlib.h>

#include <stdexcept>

#include "io/streams/MemoryStream.h"

namespace qvtest {

namespace {

void PutBig32(std::string& out, uint32_t v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

int Channels(int type) {
    switch (type) {
        case 0:
        case 3:
            return 1;
        case 2:
            return 3;
        case 4:
            return 2;
        default:
            return 4;
    }
}

}  // namespace

// The length counts the data alone, while the checksum covers kind and data but not the length. An
// empty IEND thus has length 0 and a checksum over its four letters.
std::string PngChunk(const std::string& kind, const std::string& data) {
    std::string out;
    PutBig32(out, static_cast<uint32_t>(data.size()));
    const std::string body = kind + data;
    out += body;
    PutBig32(out, static_cast<uint32_t>(
                      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    return out;
}

std::string PngHeaderChunk(uint32_t width, uint32_t height, int depth, int type, int interlace) {
    std::string data;
    PutBig32(data, width);
    PutBig32(data, height);
    data += static_cast<char>(depth);
    data += static_cast<char>(type);
    data += '\0';
    data += '\0';
    data += static_cast<char>(interlace);
    return PngChunk("IHDR", data);
}

// Each entry is 0xRRGGBB: 0x123456 gives the bytes 12 34 56, and the top eight bits are dropped.
std::string PlteChunk(const std::vector<uint32_t>& rgb) {
    std::string data;
    for (uint32_t c : rgb) {
        data += static_cast<char>(c >> 16);
        data += static_cast<char>(c >> 8);
        data += static_cast<char>(c);
    }
    return PngChunk("PLTE", data);
}

std::string MakePng(const PngSpec& spec) {
    const size_t perRow = static_cast<size_t>(spec.width) * Channels(spec.type);
    // Keeps the row pointers below inside the sample vector.
    if (spec.samples.size() != perRow * spec.height) throw std::invalid_argument("sample count");
    std::string raw;
    for (uint32_t y = 0; y < spec.height; ++y) {
        // Each row starts with its filter type; 0 means the bytes are stored unfiltered.
        raw += '\0';
        const uint16_t* row = spec.samples.data() + y * perRow;
        if (spec.depth == 16) {
            for (size_t i = 0; i < perRow; ++i) {
                raw += static_cast<char>(row[i] >> 8);
                raw += static_cast<char>(row[i]);
            }
        } else if (spec.depth == 8) {
            for (size_t i = 0; i < perRow; ++i) raw += static_cast<char>(row[i]);
        } else {
            const size_t perByte = 8 / spec.depth;
            for (size_t i = 0; i < perRow; i += perByte) {
                unsigned value = 0;
                // The first sample lands in the highest bits, and a short last byte is filled with
                // zeros: at depth 2, samples 1, 2, 3 become 01 10 11 00, or 0x6C. Samples must fit
                // the depth, or they spill into their neighbours.
                for (size_t k = 0; k < perByte; ++k) value = (value << spec.depth) | (i + k < perRow ? row[i + k] : 0);
                raw += static_cast<char>(value);
            }
        }
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string compressed(size, '\0');
    compress(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    // compress has replaced the upper bound in size with the real length.
    compressed.resize(size);
    // The explicit length belongs to the signature's 8 bytes. The extra chunks stand before the
    // image data, where a palette has to be.
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngHeaderChunk(spec.width, spec.height, spec.depth, spec.type) +
           spec.chunks + PngChunk("IDAT", compressed) + PngChunk("IEND", "");
}

Qel::IO::IStream* MemoryStreamOf(const std::string& bytes) {
    return new Qel::IO::MemoryStream(const_cast<char*>(bytes.data()), static_cast<Qel::IO::size_type>(bytes.size()),
                                     false);
}

}  // namespace qvtest
