/*
 * Turns 8-bit RGBA images into the bytes of one texture file, header first. WritePvr checks its
 * input and works out the level count and surface size, since the header states both ahead of the
 * pixels. It then walks the surfaces, shrinking each with HalfSize from level to level and passing
 * every pixel through EncodePixel. The pixel type, bit count, masks and encoding come from
 * separate switches over the same format, so a change to one format must be made in all of them.
 */
#include "content/pvr/PvrWriter.h"

#include "runtime/codec/ByteCodec.h"
#include "runtime/stdc/Hash.h"

namespace Quorvane::Content::Pvr {

namespace {

constexpr uint32_t kMipmapFlag = 0x100;
constexpr uint32_t kCubeMapFlag = 0x1000;
// Written low byte first, the value puts the letters P, V, R, ! in the file in reading order.
constexpr uint32_t kIdentifier = 0x21525650;  // "PVR!"

// Maps 0..255 onto 0..top, rounded to nearest: 128 with top 31 gives (3968 + 127) / 255 = 16, and
// 255 gives exactly top.
uint32_t Scale(uint8_t v, uint32_t top) {
    return (uint32_t(v) * top + 127) / 255;
}

// The weights add up to 1000 and the 500 rounds, so white gives 255500 / 1000 = 255 and the result
// fits the byte.
uint8_t Luminance(const uint8_t rgba[4]) {
    return uint8_t((uint32_t(rgba[0]) * 299 + uint32_t(rgba[1]) * 587 + uint32_t(rgba[2]) * 114 + 500) / 1000);
}

struct Masks {
    uint32_t r, g, b, a;
};

// The masks apply to a pixel read as one little-endian number, so red, the first byte of RGBA8888,
// has the lowest mask. Luminance goes under the red mask, and a channel the format lacks has mask
// 0.
Masks MasksOf(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA8888:
            return {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
        case PixelFormat::RGBA4444:
            return {0xF000, 0x0F00, 0x00F0, 0x000F};
        case PixelFormat::RGBA5551:
            return {0xF800, 0x07C0, 0x003E, 0x0001};
        case PixelFormat::RGB565:
            return {0xF800, 0x07E0, 0x001F, 0};
        case PixelFormat::RGB888:
            return {0x0000FF, 0x00FF00, 0xFF0000, 0};
        case PixelFormat::I8:
            return {0xFF, 0, 0, 0};
        case PixelFormat::AI88:
            return {0x00FF, 0, 0, 0xFF00};
    }
    return {};
}

}  // namespace

uint32_t PixelTypeOf(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA4444:
            return 0x10;
        case PixelFormat::RGBA5551:
            return 0x11;
        case PixelFormat::RGBA8888:
            return 0x12;
        case PixelFormat::RGB565:
            return 0x13;
        case PixelFormat::RGB888:
            return 0x15;
        case PixelFormat::I8:
            return 0x16;
        case PixelFormat::AI88:
            return 0x17;
    }
    return 0;
}

uint32_t BitsPerPixelOf(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA8888:
            return 32;
        case PixelFormat::RGB888:
            return 24;
        case PixelFormat::I8:
            return 8;
        // The three 16-bit formats end here, and so would a new format without a case of its own.
        default:
            return 16;
    }
}

bool ParsePixelFormat(const std::string& name, PixelFormat& out) {
    static const struct {
        const char* name;
        PixelFormat format;
    } kNames[] = {{"rgba8888", PixelFormat::RGBA8888}, {"rgba4444", PixelFormat::RGBA4444},
                  {"rgba5551", PixelFormat::RGBA5551}, {"rgb565", PixelFormat::RGB565},
                  {"rgb888", PixelFormat::RGB888},     {"i8", PixelFormat::I8},
                  {"ai88", PixelFormat::AI88}};
    // The match is exact, capitals included; an unknown name leaves out as it was.
    for (const auto& n : kNames)
        if (name == n.name) {
            out = n.format;
            return true;
        }
    return false;
}

// Writes BitsPerPixelOf(format) / 8 bytes, so out needs room for up to four. The byte formats
// return early; the 16-bit ones are packed into v and stored at the end.
void EncodePixel(PixelFormat format, const uint8_t rgba[4], uint8_t* out) {
    uint32_t v = 0;
    switch (format) {
        case PixelFormat::RGBA8888:
            for (int i = 0; i < 4; ++i) out[i] = rgba[i];
            return;
        case PixelFormat::RGB888:
            for (int i = 0; i < 3; ++i) out[i] = rgba[i];
            return;
        case PixelFormat::I8:
            out[0] = Luminance(rgba);
            return;
        case PixelFormat::AI88:
            out[0] = Luminance(rgba);
            out[1] = rgba[3];
            return;
        case PixelFormat::RGBA4444:
            // Opaque red (255, 0, 0, 255) becomes 0xF00F.
            v = Scale(rgba[0], 15) << 12 | Scale(rgba[1], 15) << 8 | Scale(rgba[2], 15) << 4 | Scale(rgba[3], 15);
            break;
        case PixelFormat::RGBA5551:
            // Alpha has a single bit: 127 becomes clear and 128 opaque.
            v = Scale(rgba[0], 31) << 11 | Scale(rgba[1], 31) << 6 | Scale(rgba[2], 31) << 1 | (rgba[3] >= 128);
            break;
        case PixelFormat::RGB565:
            v = Scale(rgba[0], 31) << 11 | Scale(rgba[1], 63) << 5 | Scale(rgba[2], 31);
            break;
    }
    Qel::IO::StoreU16(out, uint16_t(v));
}

// An odd side rounds down and its last column or row is not read: a width of 5 gives 2, made from
// columns 0 to 3.
Image HalfSize(const Image& image) {
    Image half;
    half.width = image.width > 1 ? image.width / 2 : 1;
    half.height = image.height > 1 ? image.height / 2 : 1;
    half.rgba.resize(size_t(half.width) * half.height * 4);
    // A side of 1 has no second pixel to average, so a step of 2 there would read past the row or
    // the image.
    const uint32_t sx = image.width > 1 ? 2 : 1, sy = image.height > 1 ? 2 : 1;
    for (uint32_t y = 0; y < half.height; ++y)
        for (uint32_t x = 0; x < half.width; ++x)
            for (int c = 0; c < 4; ++c) {
                uint32_t sum = 0;
                for (uint32_t j = 0; j < sy; ++j)
                    for (uint32_t i = 0; i < sx; ++i)
                        sum += image.rgba[((size_t(y) * sy + j) * image.width + x * sx + i) * 4 + c];
                const uint32_t n = sx * sy;
                // Adding n / 2 rounds halves up: a sum of 6 over 4 pixels gives 2, not 1.
                half.rgba[(size_t(y) * half.width + x) * 4 + c] = uint8_t((sum + n / 2) / n);
            }
    return half;
}

bool WritePvr(const std::vector<Image>& surfaces, const Options& options, std::vector<uint8_t>& out,
              std::string& error) {
    // Comes first because the next step reads surfaces[0], which an empty list does not have.
    if (surfaces.size() != 1 && surfaces.size() != 6) {
        error = "a texture takes 1 image, a cube map 6 faces";
        return false;
    }
    const uint32_t width = surfaces[0].width, height = surfaces[0].height;
    if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF) {
        error = "the image must be 1 to 65535 pixels a side";
        return false;
    }
    // The loops below index the pixels without bounds checks and rely on this one.
    for (const Image& s : surfaces)
        if (s.width != width || s.height != height || s.rgba.size() != size_t(width) * height * 4) {
            error = "the faces differ in size, or an image's pixels do not match its size";
            return false;
        }
    const uint32_t bpp = BitsPerPixelOf(options.format), bytesPerPixel = bpp / 8;
    uint32_t levels = 0;
    uint64_t surfaceSize = 0;
    // Halves the sides just as HalfSize does, so the size matches the pixels written later. The
    // largest level is not counted: 8 x 2 goes on to 4 x 1, 2 x 1 and 1 x 1, so levels is 3 and
    // RGBA8888 takes (16 + 4 + 2 + 1) * 4 = 92 bytes.
    for (uint32_t w = width, h = height;; w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1) {
        surfaceSize += uint64_t(w) * h * bytesPerPixel;
        if (!options.mips || (w == 1 && h == 1)) break;
        ++levels;
    }
    // The header holds the size in 32 bits, while 65535 x 65535 pixels of four bytes need more;
    // hence the 64-bit sum.
    if (surfaceSize > 0xFFFFFFFFu) {
        error = "a surface would be more than 4 GiB";
        return false;
    }
    const Masks masks = MasksOf(options.format);
    Qel::IO::ByteWriter w(out);
    w.u32(options.shortHeader ? 44 : 52);
    w.u32(height);
    w.u32(width);
    w.u32(levels);
    w.u32(PixelTypeOf(options.format) | (options.mips ? kMipmapFlag : 0) | (surfaces.size() == 6 ? kCubeMapFlag : 0));
    // The size of one surface with its levels, not of all six faces.
    w.u32(uint32_t(surfaceSize));
    w.u32(bpp);
    w.u32(masks.r);
    w.u32(masks.g);
    w.u32(masks.b);
    w.u32(masks.a);
    if (!options.shortHeader) {
        w.u32(kIdentifier);
        w.u32(uint32_t(surfaces.size()));
    }
    std::vector<uint8_t> pixel(4);
    for (const Image& surface : surfaces) {
        Image level = surface;
        for (uint32_t l = 0; l <= levels; ++l) {
            // Each level is made from the 8-bit one before it, not from encoded pixels, so the
            // format's rounding does not build up down the chain.
            if (l) level = HalfSize(level);
            // Bottom row first.
            for (uint32_t y = level.height; y-- > 0;)
                for (uint32_t x = 0; x < level.width; ++x) {
                    EncodePixel(options.format, &level.rgba[(size_t(y) * level.width + x) * 4], pixel.data());
                    w.bytes(pixel.data(), bytesPerPixel);
                }
        }
    }
    // The seal last: the loader then refuses any byte changed, a texel's as much as the header's.
    if (w.ok()) w.u32(Qel::StdC::CRC32Reverse(out.data(), uint32_t(out.size())));
    return w.ok();
}

}  // namespace Quorvane::Content::Pvr
