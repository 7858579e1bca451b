/*
 * Checks PowerVR texture files and uploads their surfaces and mip levels into a PxTexture through
 * the application's GL interface. The entry points all lead to PVRTLoadPartialTextureFromPointer,
 * which has the layout validated before it touches GL or the texture. The path versions open the
 * file and hold it open during the load. The decompressed versions turn a PVRTC file into an
 * RGBA8888 one in memory, without its largest level, and pass that through the same loader. A
 * result of 0 means failure; success is the file's flags with the top bit set.
 */
#include "engine/render/PVRTTexture.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <vector>

#include "app/hooks/ApplicationHooks.h"
#include "compat/pvrtex/PVRTDecompress.h"
#include "compat/pvrtex/PVRTResourceFile.h"
#include "engine/core/PxMemoryTracking.h"
#include "engine/render/PxRenderer.h"
#include "graphics/common/IGraphicsContext.h"
#include "graphics/common/IOpenGLES20.h"
#include "runtime/codec/ByteCodec.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace pellix {

namespace {

constexpr uint32_t kMemoryTag = 0;

// The next mip dimension, never below 1: a 8 x 2 image goes on as 4 x 1, 2 x 1 and 1 x 1.
uint32_t Halve(uint32_t v) {
    return v > 1 ? v >> 1 : 1;
}

// Logs and returns 0, the loaders' failure result, so a check can refuse and leave in one
// statement.
unsigned int Refuse(const char* why, unsigned value) {
    Qel::Log::Error("PowerVR texture refused: %s (%u)", why, value);
    return 0;
}

// Without a renderer the answer is false, so the layout is then read as for a GPU that lacks the
// format.
bool RendererSupports(PxRendererDefs::RendererCap cap) {
    const PxRenderer* renderer = PxRenderer::getInstance();
    return renderer && renderer->isCapSupported(cap);
}

// The application's GL interface, which the textures upload through too: a call past it would leave a shadow
// context believing an unpack alignment the driver no longer has.
Qel::Graphics::IOpenGLES20* ApplicationGl() {
    // The interface comes back as void*, so this cast is right only for the name asked for here.
    return static_cast<Qel::Graphics::IOpenGLES20*>(
        Qel::QuorvaneZerirad::GameApplicationGetGraphicsInterface(Qel::Graphics::kOpenGLES20Name));
}

// Reads (and so clears) GL's error flag; true when an error was pending, which is logged.
bool UploadFailed(Qel::Graphics::IOpenGLES20& gl, uint32_t surface, uint32_t level) {
    const GLenum error = gl.glGetError();
    if (error == GL_NO_ERROR) return false;
    Qel::Log::Error("PowerVR texture: GL error 0x%04X after the upload of level %u of surface %u", unsigned(error),
                    unsigned(level), unsigned(surface));
    return true;
}

// headerOut is optional, but when given it must have room for a whole PVR_Header_Texture_TAG. The
// surface count comes from the checked layout, not from the header as it was read.
void WriteHeaderOut(const PVRTTextureLayout& layout, void* headerOut) {
    if (!headerOut) return;
    PVR_Header_Texture_TAG header = layout.header;
    header.identifier = PVRTEX_IDENTIFIER;
    header.surfaceCount = layout.surfaces;
    std::memcpy(headerOut, &header, sizeof header);
}

}  // namespace

// The pixel data may follow the header in pointer or come separately in data; callers with a
// single block pass null and 0. Refusals up to the GL interface check leave both GL and the
// texture untouched.
unsigned int PVRTLoadPartialTextureFromPointer(const void* pointer, size_t size, const void* data, size_t dataSize,
                                               unsigned int firstLevel, PxTexture* texture,
                                               const PxTexture::TextureState& state, void* headerOut) {
    PVRTTextureLayout layout;
    if (!PVRTReadTextureLayout(pointer, size, data, dataSize, RendererSupports(PxRendererDefs::SupportsPVRTC),
                               RendererSupports(PxRendererDefs::SupportsBGRA8888), layout))
        return 0;
    if (!texture) return Refuse("there is no texture to load into", 0);
    // layout.levels counts the levels below the base, so 3 means four images, 0 to 3, and a
    // firstLevel of 3 still loads the smallest one.
    if (firstLevel > layout.levels) return Refuse("the first level loaded is past the file's levels", firstLevel);
    Qel::Graphics::IOpenGLES20* gl = ApplicationGl();
    if (!gl) return Refuse("the application has no OpenGL ES 2.0 interface", 0);

    // Rows in the file follow each other without padding. With GL's default alignment of 4, a row
    // of three 16-bit pixels (6 bytes) would be read as 8 and the image would shear.
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    PxRendererDefs::TextureUsageType usage = PxRendererDefs::TextureUsage2D;
    if (layout.cubeMap) {
        if (!texture->isUsageSupported(PxRendererDefs::TextureUsageCubeMap))
            return Refuse("the texture cannot be a cube map", 0);
        usage = PxRendererDefs::TextureUsageCubeMap;
    }
    (void)gl->glGetError();  // what an earlier call left pending is not this load's failure

    const PVR_Header_Texture_TAG& h = layout.header;
    uint32_t firstWidth = h.width, firstHeight = h.height;
    // Finds the size of the level that becomes the texture's base: a 64 x 16 file with firstLevel
    // 2 gives 16 x 4.
    for (unsigned int l = 0; l < firstLevel; ++l) {
        firstWidth = Halve(firstWidth);
        firstHeight = Halve(firstHeight);
    }
    PxTexture::InitParam param;
    param.usage = usage;
    param.format = layout.format;
    param.pixelType = layout.dataType;
    param.width = uint16_t(firstWidth);
    param.height = uint16_t(firstHeight);
    // Like the file's own count this leaves out the base: 6 levels with firstLevel 2 give 4.
    param.mipmapCount = uint16_t(layout.levels - firstLevel);
    param.state = state;
    // The texture has to know its usage, format and size before any level is loaded into it.
    texture->init(param);

    bool baseFailed = false;
    for (uint32_t s = 0; s < layout.surfaces; ++s) {
        // Checked: every level of every surface lies inside the data.
        const unsigned char* level = layout.data + size_t(s) * h.surfaceSize;
        // Surface s goes to the image s places after ImageCubeNegX, so the enum's faces must be
        // consecutive and in the file's order.
        const PxTexture::TextureImageType image =
            layout.cubeMap ? PxTexture::TextureImageType(PxTexture::ImageCubeNegX + s) : PxTexture::Image2D;
        // Each surface starts again at the file's full size, even when levels are skipped, because
        // the sizes of the skipped levels are needed to step over them.
        uint32_t x = h.width, y = h.height;
        for (uint32_t l = 0; l <= layout.levels; ++l) {
            const uint64_t bytes = PVRTTextureLevelSize(layout.pixelType, h.bitsPerPixel, x, y);
            if (l >= firstLevel) {
                // File levels are renumbered for the texture: with firstLevel 2, file level 2 is
                // loaded as level 0 and file level 3 as level 1.
                const long target = long(l - firstLevel);
                bool failed = false;
                if (layout.uploadCompressed) {
                    texture->loadCompressed(image, long(layout.glCompressedFormat), long(bytes),
                                            const_cast<unsigned char*>(level), target);
                    // Errors are read after each upload, so that one is logged against the level
                    // that caused it and does not spill over to the next.
                    failed = UploadFailed(*gl, s, l);
                } else if (layout.compressed) {
                    // Here the data is PVRTC but is not uploaded compressed, so the level is
                    // decoded to four bytes a pixel first: 64 x 32 takes 8192 bytes. The buffer
                    // serves this one level and is freed right after the load.
                    void* pixels = PxMemoryTracking::malloc(size_t(x) * y * 4, kMemoryTag);
                    if (pixels) {
                        PVRTCDecompress(level, layout.twoBit ? 1 : 0, int(x), int(y),
                                        static_cast<unsigned char*>(pixels));
                        texture->load(image, pixels, target);
                        PxMemoryTracking::free(pixels, kMemoryTag);
                        failed = UploadFailed(*gl, s, l);
                    } else {
                        Qel::Log::Error("PowerVR texture: no memory to decode a %u x %u level", unsigned(x),
                                        unsigned(y));
                        // Running out of memory counts like a GL error: the level is missing, but
                        // the loop goes on with the others.
                        failed = true;
                    }
                } else {
                    texture->load(image, const_cast<unsigned char*>(level), target);
                    failed = UploadFailed(*gl, s, l);
                }
                // Only a missing base level, on any surface, makes the whole load fail. A smaller
                // level that fails is logged and the result still reports success.
                if (failed && target == 0) baseFailed = true;
            }
            // Outside the firstLevel test on purpose: skipped levels must move the pointer and
            // halve the size too, or the first loaded level would be read from the wrong place.
            level += bytes;
            x = Halve(x);
            y = Halve(y);
        }
    }
    // Filled in even when a base level failed, so the return value, not the header, tells whether
    // the load worked.
    WriteHeaderOut(layout, headerOut);
    // The top bit keeps success apart from failure even for a file whose flags are 0.
    return baseFailed ? 0 : (h.flags | 0x80000000u);
}

unsigned int PVRTLoadTextureFromPointer(const void* pointer, size_t size, PxTexture* texture,
                                        const PxTexture::TextureState& state, void* headerOut) {
    return PVRTLoadPartialTextureFromPointer(pointer, size, nullptr, 0, 0, texture, state, headerOut);
}

// The file object lives until the return, which keeps DataPtr valid during the upload. Nothing of
// it is needed later, as headerOut receives a copy.
unsigned int PVRTLoadPartialTextureFromPVR(const char* path, const void* data, size_t dataSize, unsigned int firstLevel,
                                           PxTexture* texture, const PxTexture::TextureState& state, void* headerOut) {
    CPVRTResourceFile file(path);
    if (!file.IsOpen()) return 0;
    return PVRTLoadPartialTextureFromPointer(file.DataPtr(), file.Size(), data, dataSize, firstLevel, texture, state,
                                             headerOut);
}

unsigned int PVRTLoadTextureFromPVR(const char* path, PxTexture* texture, const PxTexture::TextureState& state,
                                    void* headerOut) {
    return PVRTLoadPartialTextureFromPVR(path, nullptr, 0, 0, texture, state, headerOut);
}

// Loads a PVRTC file at half size as RGBA8888: the largest level is dropped and the others are
// decoded, so a 256 x 256 file becomes a 128 x 128 texture. Files that are not PVRTC are loaded
// unchanged, at full size.
unsigned int PVRTLoadDecompressedPartialTextureFromPointer(const void* pointer, size_t size, unsigned int,
                                                           PxTexture* texture, const PxTexture::TextureState& state,
                                                           void* headerOut) {
    // Checked as for a GPU without PVRTC, so the levels are proven for the software decoder.
    PVRTTextureLayout layout;
    if (!PVRTReadTextureLayout(pointer, size, nullptr, 0, false, RendererSupports(PxRendererDefs::SupportsBGRA8888),
                               layout))
        return 0;
    if (!layout.compressed)
        return PVRTLoadPartialTextureFromPointer(pointer, size, nullptr, 0, 0, texture, state, headerOut);
    // The second level becomes the new base, so there has to be one.
    if (layout.levels == 0) return Refuse("a PVRTC file without mip levels has no half-size form", 0);
    if (layout.surfaces != 1) return Refuse("a PVRTC file of several surfaces has no half-size form", layout.surfaces);

    const PVR_Header_Texture_TAG& h = layout.header;
    PVR_Header_Texture_TAG header = h;
    header.headerSize = PVRTEX_V2_HEADER_SIZE;
    // Of the old flags only the mipmap bit is kept; the pixel type is replaced to match the
    // decoded data.
    header.flags = PVRTPixelRGBA8888 | (h.flags & PVRTEX_MIPMAP);
    header.width = Halve(h.width);
    header.height = Halve(h.height);
    header.mipMapCount = h.mipMapCount - 1;
    header.bitsPerPixel = 32;
    header.identifier = PVRTEX_IDENTIFIER;
    header.surfaceCount = 1;
    uint64_t total = 0;
    // Sums the decoded levels from the new base down. An 8 x 8 file with 3 levels below its base
    // gives 4 x 4, 2 x 2 and 1 x 1: 21 pixels, 84 bytes.
    for (uint32_t l = 0, x = header.width, y = header.height; l <= header.mipMapCount; ++l, x = Halve(x), y = Halve(y))
        total += uint64_t(x) * y * 4;
    header.surfaceSize = uint32_t(total);

    unsigned char* buffer = static_cast<unsigned char*>(PxMemoryTracking::malloc(size_t(total), kMemoryTag));
    if (!buffer) return Refuse("no memory to decode the levels", unsigned(total));
    const unsigned char* level = layout.data;
    unsigned char* out = buffer;
    uint32_t x = h.width, y = h.height;
    for (uint32_t l = 0; l <= h.mipMapCount; ++l) {
        // Level 0 is not decoded, only stepped over. The others are written back to back, in the
        // order and sizes that were summed above, so they fill the buffer exactly.
        if (l > 0) {
            PVRTCDecompress(level, layout.twoBit ? 1 : 0, int(x), int(y), out);
            out += size_t(x) * y * 4;
        }
        level += PVRTTextureLevelSize(layout.pixelType, h.bitsPerPixel, x, y);
        x = Halve(x);
        y = Halve(y);
    }
    std::vector<uint8_t> headerBytes;
    Qel::IO::ByteWriter w(headerBytes);
    // Writes the header field by field in the order the file format has them, height before width,
    // because PVRTReadTextureLayout parses these bytes again.
    for (uint32_t v : {header.headerSize, header.height, header.width, header.mipMapCount, header.flags,
                       header.surfaceSize, header.bitsPerPixel, header.redMask, header.greenMask, header.blueMask,
                       header.alphaMask, header.identifier, header.surfaceCount})
        w.u32(v);
    // Header and pixels go in as two separate blocks. The result and headerOut therefore describe
    // the half-size RGBA image, not the file that was passed in.
    const unsigned int result = PVRTLoadPartialTextureFromPointer(headerBytes.data(), headerBytes.size(), buffer,
                                                                  size_t(total), 0, texture, state, headerOut);
    // Freed only now, since the loader reads the levels straight from this buffer.
    PxMemoryTracking::free(buffer, kMemoryTag);
    return result;
}

unsigned int PVRTLoadDecompressedTextureFromPointer(const void* pointer, size_t size, PxTexture* texture,
                                                    const PxTexture::TextureState& state, void* headerOut) {
    return PVRTLoadDecompressedPartialTextureFromPointer(pointer, size, 0, texture, state, headerOut);
}

unsigned int PVRTLoadDecompressedPartialTextureFromPVR(const char* path, unsigned int firstLevel, PxTexture* texture,
                                                       const PxTexture::TextureState& state, void* headerOut) {
    // As in the other path loader, the file must outlive the call that reads its bytes; one that
    // does not open gives 0.
    CPVRTResourceFile file(path);
    if (!file.IsOpen()) return 0;
    return PVRTLoadDecompressedPartialTextureFromPointer(file.DataPtr(), file.Size(), firstLevel, texture, state,
                                                         headerOut);
}

unsigned int PVRTLoadDecompressedTextureFromPVR(const char* path, PxTexture* texture,
                                                const PxTexture::TextureState& state, void* headerOut) {
    return PVRTLoadDecompressedPartialTextureFromPVR(path, 0, texture, state, headerOut);
}

}  // namespace pellix
