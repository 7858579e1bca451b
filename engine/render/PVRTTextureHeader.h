// PowerVR texture files in the legacy layout: a header of 44 or 52 bytes, then the pixel data of one surface
// (six for a cube map) after another, each holding its levels from the largest down, bottom row first.
//
// PVRTReadTextureLayout is the checking half of the texture loader: it reads the header from a buffer of known
// size, maps the pixel type to the texture's format codes and proves that every byte the loader will read or
// step over lies inside the buffer. No GL here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pellix {

// Fields in file order, all 32-bit little-endian.
struct PVR_Header_Texture_TAG {
    uint32_t headerSize;
    uint32_t height;
    uint32_t width;
    uint32_t mipMapCount;  // levels beyond level 0; used only with PVRTEX_MIPMAP
    uint32_t flags;
    uint32_t surfaceSize;  // bytes of one surface with all its levels
    uint32_t bitsPerPixel;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
    uint32_t alphaMask;
    uint32_t identifier;    // 52-byte headers only
    uint32_t surfaceCount;  // 52-byte headers only; 0: by the cube-map flag
};
static_assert(sizeof(PVR_Header_Texture_TAG) == 52);

constexpr uint32_t PVRTEX_V1_HEADER_SIZE = 44;
constexpr uint32_t PVRTEX_V2_HEADER_SIZE = 52;
constexpr uint32_t PVRTEX_IDENTIFIER = 0x21525650;  // "PVR!"

constexpr uint32_t PVRTEX_PIXELTYPE = 0xFF;
constexpr uint32_t PVRTEX_MIPMAP = 0x100;
constexpr uint32_t PVRTEX_TWIDDLE = 0x200;
constexpr uint32_t PVRTEX_BUMPMAP = 0x400;
constexpr uint32_t PVRTEX_TILING = 0x800;
constexpr uint32_t PVRTEX_CUBEMAP = 0x1000;
constexpr uint32_t PVRTEX_FALSEMIPCOL = 0x2000;
constexpr uint32_t PVRTEX_VOLUME = 0x4000;

constexpr uint32_t PVRTC2_MIN_TEXWIDTH = 16;
constexpr uint32_t PVRTC2_MIN_TEXHEIGHT = 8;
constexpr uint32_t PVRTC4_MIN_TEXWIDTH = 8;
constexpr uint32_t PVRTC4_MIN_TEXHEIGHT = 8;

// The pixel types of the flags' low byte.
enum PVRTPixelType : uint32_t {
    PVRTPixelRGBA4444 = 0x10,
    PVRTPixelRGBA5551 = 0x11,
    PVRTPixelRGBA8888 = 0x12,
    PVRTPixelRGB565 = 0x13,
    PVRTPixelRGB555 = 0x14,
    PVRTPixelRGB888 = 0x15,
    PVRTPixelI8 = 0x16,
    PVRTPixelAI88 = 0x17,
    PVRTPixelPVRTC2 = 0x18,
    PVRTPixelPVRTC4 = 0x19,
    PVRTPixelBGRA8888 = 0x1A,
};

// The texture's format codes (RGB, RGBA, BGRA, ALPHA, LUMINANCE, LUMINANCE_ALPHA) and pixel type codes
// (unsigned byte, 4444, 5551, 565; 4 marks hardware-compressed data that is never uploaded as pixels).
enum : int32_t {
    kPVRTFormatRGB = 0,
    kPVRTFormatRGBA = 1,
    kPVRTFormatBGRA = 2,
    kPVRTFormatLuminance = 4,
    kPVRTFormatLuminanceAlpha = 5
};
enum : int32_t {
    kPVRTDataUnsignedByte = 0,
    kPVRTData4444 = 1,
    kPVRTData5551 = 2,
    kPVRTData565 = 3,
    kPVRTDataCompressed = 4
};

// GL's names of the compressed formats.
constexpr uint32_t kGLCompressedRGB_PVRTC_4BPPV1 = 0x8C00;
constexpr uint32_t kGLCompressedRGB_PVRTC_2BPPV1 = 0x8C01;
constexpr uint32_t kGLCompressedRGBA_PVRTC_4BPPV1 = 0x8C02;
constexpr uint32_t kGLCompressedRGBA_PVRTC_2BPPV1 = 0x8C03;

// Bytes of one level of x by y pixels at the header's bits per pixel, with the PVRTC minimum sizes.
uint64_t PVRTTextureLevelSize(uint32_t pixelType, uint32_t bitsPerPixel, uint32_t x, uint32_t y);

struct PVRTTextureLayout {
    PVR_Header_Texture_TAG header{};  // as read; a 44-byte header has identifier and surface count 0
    uint32_t pixelType = 0;
    uint32_t surfaces = 0;  // 1 to 6
    uint32_t levels = 0;    // levels beyond level 0 that are loaded
    bool cubeMap = false;
    bool compressed = false;              // PVRTC
    bool twoBit = false;                  // PVRTC at 2 bits per pixel
    bool uploadCompressed = false;        // PVRTC handed to GL as it is
    int32_t format = -1;                  // texture format code
    int32_t dataType = -1;                // texture pixel type code
    uint32_t glCompressedFormat = 0;      // with uploadCompressed
    const unsigned char* data = nullptr;  // surface 0, level 0
    size_t dataSize = 0;                  // bytes from data to the end of the buffer

    // Bytes the loader reads for one level of x by y pixels: what GL takes of an uncompressed level, the
    // header's level size for hardware PVRTC, what the software decoder reads otherwise.
    uint64_t ReadSize(uint32_t x, uint32_t y) const;
};

// Reads and checks the header at file (fileSize bytes). The pixel data is read after the header, or from data
// (dataSize bytes) when data is not null. False, with an "ERROR:  " line naming the fault, when the header size
// is neither 44 nor 52 or the buffer is shorter than it, when the width or height is 0 or above 65535, when
// non-PVRTC data is twiddled, for an unsupported pixel type (RGB 555, BGRA without the GPU's support, any
// other value), for more than 6 surfaces or more levels than halving the larger side gives, when the bits per
// pixel or the surface size disagree with the pixel type, the size and the levels, or when a level of a
// surface lies past the end of the data. A file whose surfaces are followed by kPVRTSealSize more bytes is
// sealed: they hold the CRC-32 (that of zlib) of every byte before them, which must match; other bytes after
// the surfaces are refused, since they can only be a seal cut short or data no field accounts for.
bool PVRTReadTextureLayout(const void* file, size_t fileSize, const void* data, size_t dataSize, bool supportsPVRTC,
                           bool supportsBGRA8888, PVRTTextureLayout& out);

// The bytes of the seal after the surfaces of a sealed file, and the seal of a file's bytes before it.
constexpr size_t kPVRTSealSize = 4;
uint32_t PVRTSealOf(const void* bytes, size_t size);

}  // namespace pellix
