#pragma once
// Inflates the zlib streams of compressed package entries.

#include <cstdint>

namespace pellix {

class PxZlibWrapper {
public:
    // A new buffer of unpackedSize bytes holding the inflated stream, or null when the allocation fails or the
    // stream does not inflate to exactly unpackedSize bytes (a stream that ends early would leave bytes in the
    // buffer that nobody wrote).
    static unsigned char* decompressData(const unsigned char* stored, uint32_t storedSize, uint32_t unpackedSize);
    // Inflates into destination, which has room for unpackedSize bytes; false when there is no destination or
    // the stream does not give exactly unpackedSize bytes.
    static bool decompressDataIntoBuffer(const unsigned char* stored, unsigned char* destination, uint32_t storedSize,
                                         uint32_t unpackedSize);
};

}  // namespace pellix
