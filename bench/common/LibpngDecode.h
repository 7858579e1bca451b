#pragma once
// The benchmarks' reference decode: libpng's simplified API reading a PNG file into 8-bit RGBA rows.

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace QvBench {

// False when libpng cannot read the file; else pixels hold its width x height RGBA rows, top row first.
inline bool DecodeRgbaWithLibpng(const std::string& file, std::vector<uint8_t>& pixels, uint32_t* width = nullptr,
                                 uint32_t* height = nullptr) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    const bool read = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    if (width) *width = image.width;
    if (height) *height = image.height;
    return read;
}

}  // namespace QvBench
