#include "engine/core/PxZlibWrapper.h"

#include <zlib.h>

#include <new>

namespace pellix {

unsigned char* PxZlibWrapper::decompressData(const unsigned char* stored, uint32_t storedSize, uint32_t unpackedSize) {
    unsigned char* out = new (std::nothrow) unsigned char[unpackedSize];
    if (!out) return nullptr;
    if (!decompressDataIntoBuffer(stored, out, storedSize, unpackedSize)) {
        delete[] out;
        return nullptr;
    }
    return out;
}

bool PxZlibWrapper::decompressDataIntoBuffer(const unsigned char* stored, unsigned char* destination,
                                             uint32_t storedSize, uint32_t unpackedSize) {
    if (!destination || (!stored && storedSize)) return false;
    // With the room limited to unpackedSize, a stream that would give more fails (Z_BUF_ERROR), and one that ends
    // early succeeds with a shorter length, which is refused as well.
    uLongf length = unpackedSize;
    const int result = uncompress(destination, &length, stored, storedSize);
    return result == Z_OK && length == unpackedSize;
}

}  // namespace pellix
