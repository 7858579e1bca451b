// The PowerVR loader on Mesa's llvmpipe: files from the content writer and hand-built PVRTC blocks load into
// real textures and every texel of every level reads back as the file holds it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compat/pvrtex/PVRTDecompress.h"
#include "content/pvr/PvrWriter.h"
#include "engine/core/PxSmartPointer.h"
#include "engine/render/PVRTTexture.h"
#include "runtime/codec/ByteCodec.h"
#include "tests/engine/render/gl/GlFixture.h"
#include "tests/engine/render/textures/PvrFileBuilder.h"
#include "tests/engine/render/textures/TexelReader.h"

namespace {

using namespace pellix;
using Testing::Texel;
namespace Pvr = Quorvane::Content::Pvr;

// Fixture for the tests below: a renderer on an off-screen surface plus a texel reader that
// samples a texture through a vertex shader. Reading through the sampler means a test sees what a
// draw would see, after GL has expanded the stored format.
class PvrOnGl : public Testing::RendererOnPbuffer<> {
protected:
    void SetUp() override {
        Testing::RendererOnPbuffer<>::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be asked
        // for here; otherwise the reader would be built without a usable context.
        if (IsSkipped()) return;
        if (!m_reader.Build()) GTEST_SKIP() << "no texture fetches in vertex shaders";
    }

    PxSmartPointer<PxTexture> NewTexture() { return PxSmartPointer<PxTexture>(m_renderer->createTextureInstance()); }

    // A negative glFace reads a 2D texture; 0 to 5 picks a cube face in GL's order, not in the
    // file's surface order. The mip count tells the reader whether the texture has levels beyond
    // level 0, so call this after the load.
    std::vector<Texel> Read(PxTexture* texture, int level, int w, int h, int glFace = -1) {
        const GLuint name = GLuint(texture->getTextureId());
        const bool mipmapped = texture->getMipmapCount() > 0;
        auto texels = glFace < 0 ? m_reader.Read2D(name, mipmapped, level, w, h, kSize)
                                 : m_reader.ReadCube(name, mipmapped, glFace, level, w, h, kSize);
        m_renderer->commitState();  // the reader's own GL calls
        return texels;
    }

    Testing::TexelReader m_reader;
};

// A linear congruential generator in wrapping 32-bit arithmetic, keeping the top byte of each
// step. The same seed gives the same picture, so a failure repeats, and different seeds let
// swapped images show up.
Pvr::Image Noise(uint32_t w, uint32_t h, uint32_t seed) {
    Pvr::Image image{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
    for (uint8_t& b : image.rgba) {
        seed = seed * 1664525u + 1013904223u;
        b = uint8_t(seed >> 24);
    }
    return image;
}

// A channel of n bits widened to 8 by repeating its bits, as the GPU does.
int Expand(uint32_t v, uint32_t top) {
    // The parameter top is the largest value of the channel, and anything but 15 or 31 counts as 6
    // bits. With 5 bits, 22 becomes (22 << 3) | (22 >> 2) = 176 | 5 = 181; zero stays 0 and the
    // top value becomes 255 at each of the three widths.
    const int bits = top == 15 ? 4 : top == 31 ? 5 : 6;
    return int((v << (8 - bits)) | (v >> (2 * bits - 8)));
}

// What GL makes of one pixel of the format.
Texel Sampled(Pvr::PixelFormat format, const uint8_t* p) {
    // Loaded for each format, though just the 16-bit ones use it, so p must point at two bytes or
    // more even for I8. Expected passes a 4-byte buffer for this reason.
    const uint32_t v = Qel::IO::LoadU16(p);
    switch (format) {
        case Pvr::PixelFormat::RGBA8888:
            return {p[0], p[1], p[2], p[3]};
        case Pvr::PixelFormat::RGB888:
            return {p[0], p[1], p[2], 255};
        case Pvr::PixelFormat::I8:
            return {p[0], p[0], p[0], 255};
        case Pvr::PixelFormat::AI88:
            return {p[0], p[0], p[0], p[1]};
        case Pvr::PixelFormat::RGBA4444:
            return {Expand(v >> 12, 15), Expand((v >> 8) & 15, 15), Expand((v >> 4) & 15, 15), Expand(v & 15, 15)};
        case Pvr::PixelFormat::RGBA5551:
            // Red, green and blue take five bits each from the top, and alpha is the lowest bit,
            // which can only become 0 or 255.
            return {Expand(v >> 11, 31), Expand((v >> 6) & 31, 31), Expand((v >> 1) & 31, 31), (v & 1) ? 255 : 0};
        case Pvr::PixelFormat::RGB565:
            return {Expand(v >> 11, 31), Expand((v >> 5) & 63, 63), Expand(v & 31, 31), 255};
    }
    return {};
}

// The texels of a level as uploaded: the writer's pixels, bottom row first, after the format's expansion.
std::vector<Texel> Expected(Pvr::PixelFormat format, const Pvr::Image& level) {
    std::vector<Texel> texels;
    uint8_t bytes[4];
    for (uint32_t row = 0; row < level.height; ++row)
        for (uint32_t x = 0; x < level.width; ++x) {
            // The rows are turned over here: in a level 8 rows high, row 0 of the result comes
            // from image row 7. Going through the writer's EncodePixel first applies the same loss
            // of bits as in the file, so the comparison can be exact.
            Pvr::EncodePixel(format, &level.rgba[(size_t(level.height - 1 - row) * level.width + x) * 4], bytes);
            texels.push_back(Sampled(format, bytes));
        }
    return texels;
}

size_t Differing(const std::vector<Texel>& a, const std::vector<Texel>& b) {
    // Lists of different length can't match texel by texel. The longer length is returned because
    // it is at least 1, so a caller expecting 0 fails even when one list is empty.
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t n = 0;
    // The count goes up for each differing texel, but the message is written just for the first
    // one, when n is still 0. A wholly wrong level thus gives one readable line and a total, not
    // thousands of failures.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && n++ == 0)
            ADD_FAILURE() << "texel " << i << ": " << a[i][0] << " " << a[i][1] << " " << a[i][2] << " " << a[i][3]
                          << ", expected " << b[i][0] << " " << b[i][1] << " " << b[i][2] << " " << b[i][3];
    return n;
}

// Sampled has a case for each of these formats. A format added here needs one there too, or its
// expected texels come out as the empty value after the switch.
const Pvr::PixelFormat kFormats[] = {Pvr::PixelFormat::RGBA8888, Pvr::PixelFormat::RGBA4444, Pvr::PixelFormat::RGBA5551,
                                     Pvr::PixelFormat::RGB565,   Pvr::PixelFormat::RGB888,   Pvr::PixelFormat::I8,
                                     Pvr::PixelFormat::AI88};

TEST_F(PvrOnGl, EveryUncompressedFormatWithMipsSamplesBackAsWritten) {
    for (Pvr::PixelFormat format : kFormats) {
        SCOPED_TRACE("pixel type " + std::to_string(Pvr::PixelTypeOf(format)));
        const Pvr::Image image = Noise(16, 8, Pvr::PixelTypeOf(format));
        std::vector<uint8_t> file;
        std::string error;
        ASSERT_TRUE(Pvr::WritePvr({image}, {format, true, false}, file, error)) << error;
        PxSmartPointer<PxTexture> texture = NewTexture();
        ASSERT_NE(PVRTLoadTextureFromPointer(file.data(), file.size(), texture.operator->(), PxTexture::TextureState(),
                                             nullptr),
                  0u);
        // The count leaves out level 0: 16 x 8 halves to 8 x 4, 4 x 2, 2 x 1 and 1 x 1, which
        // makes four. The loop below therefore runs up to and including 4.
        EXPECT_EQ(texture->getMipmapCount(), 4);
        Pvr::Image level = image;
        for (int l = 0; l <= 4; ++l) {
            // Each level is halved from the one before and not from the full image, so the loop
            // must start at 0 and leave out none.
            if (l) level = Pvr::HalfSize(level);
            EXPECT_EQ(
                Differing(Read(texture.operator->(), l, int(level.width), int(level.height)), Expected(format, level)),
                0u)
                << "level " << l;
        }
    }
}

TEST_F(PvrOnGl, CubeMapsLoadEachSurfaceIntoItsFace) {
    // Surface i goes to face i + 1 of the texture's order: -X, +X, -Y, +Y, -Z, +Z; GL's order is +X, -X, ...
    const int kGlFaceOfSurface[6] = {1, 0, 3, 2, 5, 4};
    for (Pvr::PixelFormat format : kFormats) {
        SCOPED_TRACE("pixel type " + std::to_string(Pvr::PixelTypeOf(format)));
        std::vector<Pvr::Image> faces;
        // Each face gets its own seed, 100 to 105, so a surface that lands on the wrong face gives
        // different texels and fails.
        for (uint32_t f = 0; f < 6; ++f) faces.push_back(Noise(8, 8, 100 + f));
        std::vector<uint8_t> file;
        std::string error;
        // The last option asks for the 44-byte header, here for RGB565 alone. That header has no
        // surface count, so this case also shows six faces being loaded on the strength of the
        // cube-map flag.
        ASSERT_TRUE(Pvr::WritePvr(faces, {format, true, format == Pvr::PixelFormat::RGB565}, file, error)) << error;
        PxSmartPointer<PxTexture> texture = NewTexture();
        ASSERT_NE(PVRTLoadTextureFromPointer(file.data(), file.size(), texture.operator->(), PxTexture::TextureState(),
                                             nullptr),
                  0u);
        for (int s = 0; s < 6; ++s) {
            Pvr::Image level = faces[s];
            for (int l = 0; l <= 3; ++l) {
                if (l) level = Pvr::HalfSize(level);
                EXPECT_EQ(
                    Differing(Read(texture.operator->(), l, int(level.width), int(level.height), kGlFaceOfSurface[s]),
                              Expected(format, level)),
                    0u)
                    << "surface " << s << " level " << l;
            }
        }
    }
}

// PVRTC blocks: all alike, black A and white B, modulation by column (4 bpp) or a chequerboard (2 bpp).
std::vector<uint8_t> PvrtcFile(bool twoBit, uint32_t w, uint32_t h, uint32_t mips) {
    // One 32-bit word holds the modulation of a block. At 2 bpp it has one bit for each of 8 x 4
    // pixels, with alternating rows 0xAA and 0x55, giving 0x55AA55AA. At 4 bpp it has two bits for
    // each of 4 x 4 pixels, and the column numbers 0 to 3 make each row 0xE4, giving 0xE4E4E4E4.
    uint32_t modulation = 0;
    if (twoBit) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                if ((x + y) & 1) modulation |= 1u << (y * 8 + x);
    } else {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) modulation |= uint32_t(x) << (2 * (y * 4 + x));
    }
    const uint32_t colours = 0x8000u | ((0x8000u | 0x7FFFu) << 16);  // A black, B white, mode 0
    pvrtest::HeaderFields fields;
    fields.width = w;
    fields.height = h;
    fields.flags = (twoBit ? 0x18 : 0x19) | (mips ? PVRTEX_MIPMAP : 0);
    fields.mipMapCount = mips;
    fields.bitsPerPixel = twoBit ? 2 : 4;
    fields.alphaMask = 0;
    // Sums the stored size of each level, which has a minimum for PVRTC. For 16 x 8 at 4 bpp with
    // 4 mips that is 64 + 32 + 32 + 32 + 32 = 192 bytes, more than the pixel count alone would
    // give.
    uint64_t bytes = 0;
    for (uint32_t l = 0, x = w, y = h; l <= mips; ++l, x = x > 1 ? x / 2 : 1, y = y > 1 ? y / 2 : 1)
        bytes += PVRTTextureLevelSize(fields.flags & 0xFF, fields.bitsPerPixel, x, y);
    fields.surfaceSize = uint32_t(bytes);
    std::vector<uint8_t> file = pvrtest::MakeFile(fields, size_t(bytes));
    // The blocks start after the 52-byte header. Since all are alike, blending colours between
    // neighbouring blocks changes nothing and the order of the blocks doesn't matter, so the
    // expected picture can be written down by hand.
    for (size_t at = 52; at + 8 <= file.size(); at += 8) {
        Qel::IO::StoreU32(&file[at], modulation);
        Qel::IO::StoreU32(&file[at + 4], colours);
    }
    return file;
}

TEST_F(PvrOnGl, PvrtcIsDecodedInSoftwareOnAGpuWithoutIt) {
    // A GPU with PVRTC would take the blocks as they are, and the RGBA format expected below would
    // not hold.
    ASSERT_FALSE(m_renderer->isCapSupported(PxRendererDefs::SupportsPVRTC));
    struct Case {
        bool twoBit;
        uint32_t w, h, mips;
    } cases[] = {{false, 16, 8, 4}, {true, 16, 8, 4}, {false, 8, 8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.twoBit ? "2" : "4") + " bpp");
        const std::vector<uint8_t> file = PvrtcFile(c.twoBit, c.w, c.h, c.mips);
        PxSmartPointer<PxTexture> texture = NewTexture();
        ASSERT_NE(PVRTLoadTextureFromPointer(file.data(), file.size(), texture.operator->(), PxTexture::TextureState(),
                                             nullptr),
                  0u);
        EXPECT_EQ(texture->getFormat(), PxTexture::FormatRGBA);
        EXPECT_EQ(texture->getMipmapCount(), c.mips);
        // Level 0 as the format gives it: columns 0, 3/8, 5/8, 1 of white, or the chequerboard.
        std::vector<Texel> expected;
        for (uint32_t y = 0; y < c.h; ++y)
            for (uint32_t x = 0; x < c.w; ++x) {
                // With black and white as end colours, 3/8 of 255 is 95.6 and 5/8 is 159.4, hence
                // 96 and 159. These numbers don't come from the decoder, so level 0 checks it
                // independently, unlike the loop below.
                static const int kColumns[4] = {0, 96, 159, 255};
                const int v = c.twoBit ? (((x + y) & 1) ? 255 : 0) : kColumns[x % 4];
                expected.push_back({v, v, v, 255});
            }
        EXPECT_EQ(Differing(Read(texture.operator->(), 0, int(c.w), int(c.h)), expected), 0u);
        // Every smaller level is the decoder's image of its own blocks.
        const unsigned char* level = file.data() + 52;
        for (uint32_t l = 0, x = c.w, y = c.h; l <= c.mips; ++l, x = x > 1 ? x / 2 : 1, y = y > 1 ? y / 2 : 1) {
            std::vector<unsigned char> rgba(size_t(x) * y * 4);
            PVRTCDecompress(level, c.twoBit, int(x), int(y), rgba.data());
            std::vector<Texel> decoded;
            for (size_t i = 0; i < rgba.size(); i += 4)
                decoded.push_back({rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]});
            EXPECT_EQ(Differing(Read(texture.operator->(), int(l), int(x), int(y)), decoded), 0u) << "level " << l;
            // Steps by the stored size, not by the pixels: a 1 x 1 level still takes 32 bytes. A
            // step computed from x * y would leave later levels reading the wrong blocks.
            level += PVRTTextureLevelSize(c.twoBit ? 0x18 : 0x19, c.twoBit ? 2 : 4, x, y);
        }
    }
}

// One file has a pixel type that needs an extension, the other a twiddled uncompressed format.
// Both carry 64 bytes of texels, so lack of data isn't the reason. An id and width of 0 afterwards
// show that the refusal comes before the texture is set up.
TEST_F(PvrOnGl, RefusedFilesLeaveTheTextureUntouched) {
    pvrtest::HeaderFields bgra;
    bgra.flags = 0x1A;
    pvrtest::HeaderFields twiddled;
    twiddled.flags = 0x13 | PVRTEX_TWIDDLE;
    twiddled.bitsPerPixel = 16;
    for (const auto& fields : {bgra, twiddled}) {
        const std::vector<uint8_t> file = pvrtest::MakeFile(fields, 64);
        PxSmartPointer<PxTexture> texture = NewTexture();
        EXPECT_EQ(PVRTLoadTextureFromPointer(file.data(), file.size(), texture.operator->(), PxTexture::TextureState(),
                                             nullptr),
                  0u);
        EXPECT_EQ(texture->getTextureId(), 0u);
        EXPECT_EQ(texture->getWidth(), 0);
    }
}

TEST_F(PvrOnGl, HeaderOutFlagsAndTheFlagThatGatesMipLevels) {
    // A 44-byte header without PVRTEX_MIPMAP but with a level count: only level 0 is loaded.
    const Pvr::Image image = Noise(4, 4, 7);
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(Pvr::WritePvr({image}, {Pvr::PixelFormat::RGBA8888, false, true}, file, error));
    // Offset 12 holds the level count. The file was written without mips, so the count now
    // promises levels that the flag denies; the seal has to be made anew after the edit.
    Qel::IO::StoreU32(&file[12], 2);
    pvrtest::Reseal(file);
    PVR_Header_Texture_TAG header;
    // Filled with a pattern so that a field the loader leaves alone can't pass by chance. This
    // matters for the identifier and surface count, which lie beyond the 44 bytes of this header
    // and must be supplied by the loader.
    std::memset(&header, 0xEE, sizeof header);
    PxSmartPointer<PxTexture> texture = NewTexture();
    PxTexture::TextureState state;
    state.magFilter = PxTexture::MagNearest;
    EXPECT_EQ(PVRTLoadTextureFromPointer(file.data(), file.size(), texture.operator->(), state, &header),
              0x12u | 0x80000000u);
    EXPECT_EQ(texture->getMipmapCount(), 0);
    EXPECT_EQ(header.headerSize, 44u);
    EXPECT_EQ(header.identifier, PVRTEX_IDENTIFIER);
    EXPECT_EQ(header.surfaceCount, 1u);
    EXPECT_EQ(header.mipMapCount, 2u);
    // The state given becomes the texture's requested state.
    auto* asset = static_cast<PxTextureAsset*>(texture.operator->());
    EXPECT_EQ(asset->getRequestedState().magFilter, PxTexture::MagNearest);
    EXPECT_EQ(Differing(Read(texture.operator->(), 0, 4, 4), Expected(Pvr::PixelFormat::RGBA8888, image)), 0u);
}

TEST_F(PvrOnGl, AGlErrorOnTheBaseLevelFailsTheLoad) {
    // Cube faces must be square: GL refuses 8 x 4 faces, so the texture has no base level.
    std::vector<Pvr::Image> faces(6, Noise(8, 4, 3));
    std::vector<uint8_t> file;
    std::string error;
    // The writer accepts faces that aren't square, and the header reader does too, so the failure
    // expected here has to come from the GL upload.
    ASSERT_TRUE(Pvr::WritePvr(faces, {Pvr::PixelFormat::RGBA8888, false, false}, file, error));
    PxSmartPointer<PxTexture> texture = NewTexture();
    EXPECT_EQ(
        PVRTLoadTextureFromPointer(file.data(), file.size(), texture.operator->(), PxTexture::TextureState(), nullptr),
        0u);
}

TEST_F(PvrOnGl, DecompressingLoaderHalvesAPvrtcFile) {
    const std::vector<uint8_t> file = PvrtcFile(false, 16, 8, 4);
    PxSmartPointer<PxTexture> texture = NewTexture();
    PVR_Header_Texture_TAG header;
    ASSERT_NE(PVRTLoadDecompressedTextureFromPointer(file.data(), file.size(), texture.operator->(),
                                                     PxTexture::TextureState(), &header),
              0u);
    // The file's 16 x 8 level is dropped and its first mip becomes level 0, so 4 levels beyond the
    // base become 3. The returned header describes the texture as loaded, 32-bit RGBA, and not the
    // PVRTC file.
    EXPECT_EQ(texture->getWidth(), 8);
    EXPECT_EQ(texture->getHeight(), 4);
    EXPECT_EQ(texture->getMipmapCount(), 3);
    EXPECT_EQ(header.flags, 0x12u | PVRTEX_MIPMAP);
    EXPECT_EQ(header.bitsPerPixel, 32u);
    // Level 0 of the texture is the file's level 1 decoded.
    std::vector<unsigned char> rgba(8 * 4 * 4);
    // Skips the 52-byte header and the 64 bytes of level 0 (16 x 8 pixels at 4 bits). The 0
    // selects 4 bpp.
    PVRTCDecompress(file.data() + 52 + 64, 0, 8, 4, rgba.data());
    std::vector<Texel> decoded;
    for (size_t i = 0; i < rgba.size(); i += 4) decoded.push_back({rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]});
    EXPECT_EQ(Differing(Read(texture.operator->(), 0, 8, 4), decoded), 0u);
    // Without mip levels there is no half-size form.
    const std::vector<uint8_t> flat = PvrtcFile(false, 8, 8, 0);
    PxSmartPointer<PxTexture> untouched = NewTexture();
    EXPECT_EQ(PVRTLoadDecompressedTextureFromPointer(flat.data(), flat.size(), untouched.operator->(),
                                                     PxTexture::TextureState(), nullptr),
              0u);
    EXPECT_EQ(untouched->getTextureId(), 0u);
}

}  // namespace
