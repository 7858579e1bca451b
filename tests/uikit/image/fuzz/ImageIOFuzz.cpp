// Arbitrary bytes through the PNG loader: a failure keeps no pixels, a success gives width x height x 4 bytes.
#include <cstdint>
#include <cstdlib>

#include "io/streams/MemoryStream.h"
#include "uikit/image/imageio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (UImageIO::init(), true);
    (void)registered;
    auto* stream = new Qel::IO::FixedMemoryStream(const_cast<uint8_t*>(data), size);
    stream->AddRef();
    UImageIO image;
    if (image.load(stream, ".png")) {
        const size_t bytes = size_t(image.getWidth()) * size_t(image.getHeight()) * 4;
        if (!image.getPixels() || image.getImageComponents() != 4 || bytes == 0) std::abort();
        volatile unsigned sum = 0;
        for (size_t i = 0; i < bytes; i += 97) sum = sum + image.getPixels()[i];
        (void)sum;
    } else if (image.getPixels()) {
        std::abort();
    }
    stream->Release();
    return 0;
}
