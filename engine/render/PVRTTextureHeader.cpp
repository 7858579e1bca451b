/*
 * Turns the raw bytes of a PowerVR file into a checked PVRTTextureLayout. PVRTReadTextureLayout
 * copies the header, picks format codes from the pixel type and the GPU's abilities, and compares
 * fields that repeat each other before it touches pixel data. Last it walks the surfaces and
 * levels with two measures: PVRTTextureLevelSize for where the next level lies,
 * PVRTTextureLayout::ReadSize for what is read there. Later steps lean on earlier ones, such as
 * the 16-bit bound on the sides, so their order matters.
 */
#include "engine/render/PVRTTextureHeader.h"

#include "runtime/codec/ByteCodec.h"
#include "runtime/stdc/Hash.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace pellix {

namespace {

// The result is false in every case, so a check can log and leave in one return statement.
bool Refuse(const char* why, unsigned long long value) {
    Qel::Log::Error("PowerVR texture refused: %s (%llu)", why, value);
    return false;
}

bool RefuseType(const char* why, uint32_t type) {
    Qel::Log::Error("PowerVR texture refused: %s (pixel type 0x%02X)", why, type);
    return false;
}

// A side stops at 1 and never reaches 0: 8 by 2 goes on as 4 by 1, 2 by 1 and 1 by 1.
uint32_t Halve(uint32_t v) {
    return v > 1 ? v >> 1 : 1;
}

// Bytes per pixel of an uncompressed type as GL reads it.
uint32_t UploadBytesPerPixel(uint32_t pixelType) {
    switch (pixelType) {
        case PVRTPixelRGBA8888:
        case PVRTPixelBGRA8888:
            return 4;
        case PVRTPixelRGB888:
            return 3;
        case PVRTPixelI8:
            return 1;
        // The 4444, 5551, 565 and AI88 types; ReadSize asks for uncompressed types only.
        default:
            return 2;
    }
}

// Bits per pixel of a pixel type as the files store it.
uint32_t StoredBitsPerPixel(uint32_t pixelType) {
    switch (pixelType) {
        case PVRTPixelRGBA8888:
        case PVRTPixelBGRA8888:
            return 32;
        case PVRTPixelRGB888:
            return 24;
        case PVRTPixelI8:
            return 8;
        case PVRTPixelPVRTC2:
            return 2;
        case PVRTPixelPVRTC4:
            return 4;
        default:
            return 16;
    }
}

}  // namespace

uint32_t PVRTSealOf(const void* bytes, size_t size) {
    return Qel::StdC::CRC32Reverse(bytes, static_cast<uint32_t>(size));
}

// PVRTC levels below the minimum count as the minimum: 4 by 4 at 4 bits is taken as 8 by 8, so 64
// * 4 / 8 = 32 bytes. Adding 7 rounds a part of a byte up: 9 by 9 at 4 bits is 324 bits and 41
// bytes.
uint64_t PVRTTextureLevelSize(uint32_t pixelType, uint32_t bitsPerPixel, uint32_t x, uint32_t y) {
    if (pixelType == PVRTPixelPVRTC2) {
        if (x < PVRTC2_MIN_TEXWIDTH) x = PVRTC2_MIN_TEXWIDTH;
        if (y < PVRTC2_MIN_TEXHEIGHT) y = PVRTC2_MIN_TEXHEIGHT;
    } else if (pixelType == PVRTPixelPVRTC4) {
        if (x < PVRTC4_MIN_TEXWIDTH) x = PVRTC4_MIN_TEXWIDTH;
        if (y < PVRTC4_MIN_TEXHEIGHT) y = PVRTC4_MIN_TEXHEIGHT;
    }
    // x and y fit 16 bits here, so the product with any 32-bit bit count fits 64 bits.
    return (uint64_t(x) * y * bitsPerPixel + 7) / 8;
}

// For the software decoder this can exceed the level's own size: 20 by 12 at 4 bits rounds to 32
// by 16, which is 8 by 4 blocks and 256 bytes, while PVRTTextureLevelSize gives 120.
uint64_t PVRTTextureLayout::ReadSize(uint32_t x, uint32_t y) const {
    if (!compressed) return uint64_t(x) * y * UploadBytesPerPixel(pixelType);
    if (uploadCompressed) return PVRTTextureLevelSize(pixelType, header.bitsPerPixel, x, y);
    // The software decoder reads the block grid of the size rounded up to powers of two, 2 x 2 blocks at least.
    uint64_t w = 1, h = 1;
    while (w < x) w <<= 1;
    while (h < y) h <<= 1;
    // A block is 8 bytes and covers 8 by 4 pixels at 2 bits, 4 by 4 at 4 bits. A side shorter than
    // a block divides to 0 and is raised to 2 below.
    w /= twoBit ? 8 : 4;
    h /= 4;
    return (w < 2 ? 2 : w) * (h < 2 ? 2 : h) * 8;
}

bool PVRTReadTextureLayout(const void* file, size_t fileSize, const void* data, size_t dataSize, bool supportsPVRTC,
                           bool supportsBGRA8888, PVRTTextureLayout& out) {
    // After a refusal out holds whatever was read up to the failed check, so it is meaningful only
    // when the answer is true.
    out = PVRTTextureLayout();
    if (!file || fileSize < 4) return Refuse("the file is shorter than a header size field", fileSize);
    Qel::IO::ByteReader r(file, fileSize);
    PVR_Header_Texture_TAG& h = out.header;
    h.headerSize = r.u32();
    if (h.headerSize != PVRTEX_V1_HEADER_SIZE && h.headerSize != PVRTEX_V2_HEADER_SIZE)
        return Refuse("the header size is neither 44 nor 52", h.headerSize);
    if (fileSize < h.headerSize) return Refuse("the file is shorter than its header", fileSize);
    h.height = r.u32();
    h.width = r.u32();
    h.mipMapCount = r.u32();
    h.flags = r.u32();
    h.surfaceSize = r.u32();
    h.bitsPerPixel = r.u32();
    h.redMask = r.u32();
    h.greenMask = r.u32();
    h.blueMask = r.u32();
    h.alphaMask = r.u32();
    if (h.headerSize == PVRTEX_V2_HEADER_SIZE) {
        h.identifier = r.u32();
        h.surfaceCount = r.u32();
    }
    out.cubeMap = (h.flags & PVRTEX_CUBEMAP) != 0;
    out.surfaces = h.surfaceCount ? h.surfaceCount : (out.cubeMap ? 6 : 1);
    // A zero side would give levels without bytes, and sides within 16 bits keep the size products
    // below from overflowing.
    if (h.width == 0 || h.width > 0xFFFF) return Refuse("the width is 0 or above 65535", h.width);
    if (h.height == 0 || h.height > 0xFFFF) return Refuse("the height is 0 or above 65535", h.height);

    out.pixelType = h.flags & PVRTEX_PIXELTYPE;
    out.compressed = out.pixelType == PVRTPixelPVRTC2 || out.pixelType == PVRTPixelPVRTC4;
    if ((h.flags & PVRTEX_TWIDDLE) && !out.compressed)
        return RefuseType("only PVRTC data may be twiddled", out.pixelType);
    switch (out.pixelType) {
        case PVRTPixelRGBA4444:
            out.format = kPVRTFormatRGBA, out.dataType = kPVRTData4444;
            break;
        case PVRTPixelRGBA5551:
            out.format = kPVRTFormatRGBA, out.dataType = kPVRTData5551;
            break;
        case PVRTPixelRGBA8888:
            out.format = kPVRTFormatRGBA, out.dataType = kPVRTDataUnsignedByte;
            break;
        case PVRTPixelRGB565:
            out.format = kPVRTFormatRGB, out.dataType = kPVRTData565;
            break;
        case PVRTPixelRGB888:
            out.format = kPVRTFormatRGB, out.dataType = kPVRTDataUnsignedByte;
            break;
        case PVRTPixelI8:
            out.format = kPVRTFormatLuminance, out.dataType = kPVRTDataUnsignedByte;
            break;
        case PVRTPixelAI88:
            out.format = kPVRTFormatLuminanceAlpha, out.dataType = kPVRTDataUnsignedByte;
            break;
        case PVRTPixelPVRTC2:
        case PVRTPixelPVRTC4:
            out.twoBit = out.pixelType == PVRTPixelPVRTC2;
            if (supportsPVRTC) {
                // The alpha mask only picks among GL's compressed formats; the decoded form is
                // RGBA whatever the mask says.
                const bool alpha = h.alphaMask != 0;
                out.uploadCompressed = true;
                out.format = alpha ? kPVRTFormatRGBA : kPVRTFormatRGB;
                out.dataType = kPVRTDataCompressed;
                out.glCompressedFormat = out.twoBit
                                             ? (alpha ? kGLCompressedRGBA_PVRTC_2BPPV1 : kGLCompressedRGB_PVRTC_2BPPV1)
                                             : (alpha ? kGLCompressedRGBA_PVRTC_4BPPV1 : kGLCompressedRGB_PVRTC_4BPPV1);
            } else {
                out.format = kPVRTFormatRGBA, out.dataType = kPVRTDataUnsignedByte;
            }
            break;
        case PVRTPixelBGRA8888:
            if (!supportsBGRA8888) return RefuseType("the GPU cannot sample BGRA 8888 textures", out.pixelType);
            out.format = kPVRTFormatBGRA, out.dataType = kPVRTDataUnsignedByte;
            break;
        default:
            return RefuseType("the pixel type is not supported", out.pixelType);
    }

    // Surfaces beyond the six faces of a cube have no image to go to, and levels beyond the halvings of the
    // larger side none that GL would take; both would also let a small file ask for endless uploads.
    if (out.surfaces > 6) return Refuse("more than 6 surfaces", out.surfaces);
    // Without the mipmap flag the header's count is ignored, and the surface size must then be
    // that of level 0 alone.
    out.levels = (h.flags & PVRTEX_MIPMAP) ? h.mipMapCount : 0;
    uint32_t chain = 0;
    // Counts the halvings of the larger side down to 1: 100 gives 50, 25, 12, 6, 3, 1, so 6
    // levels. Sides up to 65535 give at most 15, which also bounds the level loops below.
    for (uint32_t side = h.width > h.height ? h.width : h.height; side > 1; side >>= 1) ++chain;
    if (out.levels > chain) return Refuse("more mip levels than the size can halve", out.levels);
    // The header says some things twice: the bits per pixel follow from the pixel type, the surface size from
    // the size, the levels and the bits. A damaged size, level count, flag or bit count makes them disagree,
    // where it would otherwise read the texels as another picture.
    if (h.bitsPerPixel != StoredBitsPerPixel(out.pixelType))
        return Refuse("the bits per pixel are not those of the pixel type", h.bitsPerPixel);
    // Summed in 64 bits, so a total beyond 32 bits cannot wrap round to a matching field. An 8 by
    // 8 RGB 565 file with 3 extra levels has 128 + 32 + 8 + 2 = 170 bytes.
    uint64_t surfaceBytes = 0;
    for (uint32_t level = 0, x = h.width, y = h.height; level <= out.levels; ++level, x = Halve(x), y = Halve(y))
        surfaceBytes += PVRTTextureLevelSize(out.pixelType, h.bitsPerPixel, x, y);
    if (surfaceBytes != h.surfaceSize)
        return Refuse("the surface size is not that of the size, the levels and the pixel type", h.surfaceSize);

    if (data) {
        out.data = static_cast<const unsigned char*>(data);
        out.dataSize = dataSize;
    } else {
        out.data = static_cast<const unsigned char*>(file) + h.headerSize;
        out.dataSize = fileSize - h.headerSize;
    }
    // Only pixel data that follows the header can carry a seal. Too few bytes pass this block and
    // are caught by the level walk.
    if (!data) {
        const uint64_t end = uint64_t(out.surfaces) * h.surfaceSize;
        if (out.dataSize > end) {
            const uint64_t after = out.dataSize - end;
            if (after != kPVRTSealSize) return Refuse("bytes after the surfaces that are no seal", after);
            // The seal covers the header too, from the file's first byte to the last surface byte.
            const size_t sealed = size_t(h.headerSize + end);
            const uint32_t stored = Qel::IO::LoadU32(static_cast<const unsigned char*>(file) + sealed);
            if (stored != PVRTSealOf(file, sealed)) return Refuse("the seal does not match the contents", stored);
        }
    }
    for (uint32_t s = 0; s < out.surfaces; ++s) {
        const uint64_t start = uint64_t(s) * h.surfaceSize;
        // Compared before the subtraction, which would otherwise wrap to a huge remainder. A start
        // right at the end leaves 0 bytes, and level 0 is then refused.
        if (start > out.dataSize) return Refuse("a surface starts past the end of the data", s);
        uint64_t left = out.dataSize - start;
        uint32_t x = h.width, y = h.height;
        for (uint32_t level = 0; level <= out.levels; ++level) {
            const uint64_t step = PVRTTextureLevelSize(out.pixelType, h.bitsPerPixel, x, y);
            const uint64_t read = out.ReadSize(x, y);
            // Both counts must fit, and they differ only for PVRTC decoded in software. As step is
            // at most left from here on, the subtraction cannot wrap.
            if ((step > read ? step : read) > left) return Refuse("a level lies past the end of the data", level);
            left -= step;
            x = Halve(x);
            y = Halve(y);
        }
    }
    return true;
}

}  // namespace pellix
