// Hand-made PowerVR texture files for the tests: a header with chosen fields and a block of data.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/codec/ByteCodec.h"
#include "runtime/stdc/Hash.h"

namespace pvrtest {

struct HeaderFields {
    uint32_t headerSize = 52, height = 4, width = 4, mipMapCount = 0, flags = 0x12, surfaceSize = 64, bitsPerPixel = 32,
             alphaMask = 0xFF000000, identifier = 0x21525650, surfaceCount = 1;
};

inline std::vector<uint8_t> MakeFile(const HeaderFields& h, size_t dataBytes, uint8_t fill = 0x5A) {
    std::vector<uint8_t> out;
    Qel::IO::ByteWriter w(out);
    for (uint32_t v : {h.headerSize, h.height, h.width, h.mipMapCount, h.flags, h.surfaceSize, h.bitsPerPixel, 0u, 0u,
                       0u, h.alphaMask})
        w.u32(v);
    if (h.headerSize == 52) {
        w.u32(h.identifier);
        w.u32(h.surfaceCount);
    }
    out.resize(out.size() + dataBytes, fill);
    return out;
}

// A sealed file (the writer's) whose bytes a test changed, sealed again so that the loader reads the change.
inline void Reseal(std::vector<uint8_t>& file) {
    Qel::IO::StoreU32(&file[file.size() - 4], Qel::StdC::CRC32Reverse(file.data(), uint32_t(file.size() - 4)));
}

}  // namespace pvrtest
