// Writes PowerVR texture files in the legacy layout the engine's texture loader reads: a 52-byte header (or the
// older 44-byte one), then each surface's levels from the largest down, every level bottom row first, then the
// seal: the CRC-32 of every byte before it.
// Uncompressed pixel types only; mip levels are box-filtered from the image, cube maps take six faces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Quorvane::Content::Pvr {

enum class PixelFormat { RGBA8888, RGBA4444, RGBA5551, RGB565, RGB888, I8, AI88 };

// An image of 8-bit red, green, blue and alpha, top row first.
struct Image {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

struct Options {
    PixelFormat format = PixelFormat::RGBA8888;
    bool mips = false;         // every level down to 1 x 1
    bool shortHeader = false;  // the 44-byte header without identifier and surface count
};

// The file's pixel type code (0x10 to 0x17) and bits per pixel.
uint32_t PixelTypeOf(PixelFormat format);
uint32_t BitsPerPixelOf(PixelFormat format);
// The format named "rgba8888", "rgba4444", "rgba5551", "rgb565", "rgb888", "i8" or "ai88"; false otherwise.
bool ParsePixelFormat(const std::string& name, PixelFormat& out);

// One pixel in the format's bytes (16-bit types little-endian, red in the high bits); the channels are
// rounded to the format's bits. I8 and AI88 take the luminance 0.299 R + 0.587 G + 0.114 B.
void EncodePixel(PixelFormat format, const uint8_t rgba[4], uint8_t* out);

// The next level: half the size (each side at least 1), each pixel the rounded mean of the pixels it covers.
Image HalfSize(const Image& image);

// One surface, or six faces of one size for a cube map in the order -X, +X, -Y, +Y, -Z, +Z. False, with the
// reason in error, for no image, a face count other than 1 or 6, faces of different sizes, an empty image or
// one above 65535 pixels a side, or pixels that do not match the size.
bool WritePvr(const std::vector<Image>& surfaces, const Options& options, std::vector<uint8_t>& out,
              std::string& error);

}  // namespace Quorvane::Content::Pvr
