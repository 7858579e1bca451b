/*
 * Checks how PVRTReadTextureLayout turns the bytes of a PVR file into a layout or refuses them,
 * with no GL context needed. Files come from two places: WritePvr makes complete, sealed ones,
 * while MakeFile puts a header with chosen fields in front of a chosen number of data bytes. Most
 * go through Read, which passes the GPU's PVRTC and BGRA support as plain flags, so both answers
 * can be tried on one machine. Accepted files have their layout compared field by field; for
 * refused ones just the result counts.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/pvr/PvrWriter.h"
#include "engine/render/PVRTTextureHeader.h"
#include "tests/engine/render/textures/PvrFileBuilder.h"

namespace {

using namespace pellix;
using pvrtest::HeaderFields;
using pvrtest::MakeFile;
namespace Pvr = Quorvane::Content::Pvr;

// Bytes wrap at 256, and the i / 4 term adds the pixel's index, so neighbouring pixels differ:
// pixel 1 starts with 4 * 7 + 1 = 29.
Pvr::Image Gradient(uint32_t w, uint32_t h) {
    Pvr::Image image{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
    for (size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = uint8_t(i * 7 + i / 4);
    return image;
}

// The null pointer and 0 mean there is no separate texel data, so the texels are taken from behind
// the header in the same file. By default the GPU has neither PVRTC nor BGRA.
bool Read(const std::vector<uint8_t>& file, PVRTTextureLayout& layout, bool pvrtc = false, bool bgra = false) {
    return PVRTReadTextureLayout(file.data(), file.size(), nullptr, 0, pvrtc, bgra, layout);
}

TEST(PVRTTextureHeader, EveryWriterFormatReadsBackWithItsCodesLevelsAndSurfaces) {
    struct Case {
        Pvr::PixelFormat format;
        int32_t formatCode, dataType;
    } cases[] = {
        {Pvr::PixelFormat::RGBA8888, kPVRTFormatRGBA, kPVRTDataUnsignedByte},
        {Pvr::PixelFormat::RGBA4444, kPVRTFormatRGBA, kPVRTData4444},
        {Pvr::PixelFormat::RGBA5551, kPVRTFormatRGBA, kPVRTData5551},
        {Pvr::PixelFormat::RGB565, kPVRTFormatRGB, kPVRTData565},
        {Pvr::PixelFormat::RGB888, kPVRTFormatRGB, kPVRTDataUnsignedByte},
        {Pvr::PixelFormat::I8, kPVRTFormatLuminance, kPVRTDataUnsignedByte},
        {Pvr::PixelFormat::AI88, kPVRTFormatLuminanceAlpha, kPVRTDataUnsignedByte},
    };
    for (const Case& c : cases)
        for (bool mips : {false, true})
            for (bool cube : {false, true})
                for (bool shortHeader : {false, true}) {
                    SCOPED_TRACE(std::to_string(Pvr::PixelTypeOf(c.format)) + (mips ? " mips" : "") +
                                 (cube ? " cube" : "") + (shortHeader ? " 44" : " 52"));
                    // The picture isn't square on purpose: swapped width and height would show,
                    // and the short side reaches 1 two halvings before the long one.
                    std::vector<Pvr::Image> faces(cube ? 6 : 1, Gradient(16, 4));
                    std::vector<uint8_t> file;
                    std::string error;
                    ASSERT_TRUE(Pvr::WritePvr(faces, {c.format, mips, shortHeader}, file, error)) << error;
                    PVRTTextureLayout layout;
                    ASSERT_TRUE(Read(file, layout));
                    EXPECT_EQ(layout.header.headerSize, shortHeader ? 44u : 52u);
                    EXPECT_EQ(layout.header.width, 16u);
                    EXPECT_EQ(layout.header.height, 4u);
                    EXPECT_EQ(layout.pixelType, Pvr::PixelTypeOf(c.format));
                    EXPECT_EQ(layout.format, c.formatCode);
                    EXPECT_EQ(layout.dataType, c.dataType);
                    EXPECT_EQ(layout.levels, mips ? 4u : 0u);  // 16 x 4 down to 1 x 1
                    EXPECT_EQ(layout.surfaces, cube ? 6u : 1u);
                    EXPECT_EQ(layout.cubeMap, cube);
                    // The surfaces end where the seal begins, and the seal ends the file.
                    EXPECT_EQ(uint64_t(layout.header.surfaceSize) * layout.surfaces + kPVRTSealSize, layout.dataSize);
                    // Cut by one byte, by the seal, or by the seal and a byte: refused but the unsealed file.
                    for (size_t cut : {size_t(1), kPVRTSealSize, kPVRTSealSize + 1}) {
                        const std::vector<uint8_t> shorter(file.begin(), file.end() - long(cut));
                        // Of the three cuts, taking off exactly the seal must still read, as a
                        // file without one is accepted. One byte less leaves part of a seal and
                        // one byte more takes a texel byte. These calls write to layout again, so
                        // the checks of its fields have to come before them.
                        EXPECT_EQ(Read(shorter, layout), cut == kPVRTSealSize) << cut;
                    }
                    // A byte of the last texel changed: the seal refuses it.
                    file[file.size() - kPVRTSealSize - 1] ^= 0x10;
                    EXPECT_FALSE(Read(file, layout));
                }
}

TEST(PVRTTextureHeader, FaultyHeadersAreRefused) {
    struct Case {
        const char* name;
        HeaderFields h;
        size_t data;
        bool bgra;
    };
    // Starts from the default fields and applies one change, so a case is refused for what its
    // name says and not for some other setting.
    auto with = [](auto change) {
        HeaderFields h;
        change(h);
        return h;
    };
    // The defaults describe 4 x 4 RGBA pixels, 64 bytes a surface, which is why 64 recurs as the
    // data size. Two extra levels need 64 + 16 + 4 = 84 bytes, so 80 fall short. Three are refused
    // even with 4096 bytes, since 4 halves to 2 and 1 and no further. A 4 x 4 PVRTC level takes
    // the 32-byte minimum, so 31 are too few.
    const Case cases[] = {
        {"header size 40", with([](HeaderFields& h) { h.headerSize = 40; }), 64, false},
        {"header size 0", with([](HeaderFields& h) { h.headerSize = 0; }), 64, false},
        {"width 0", with([](HeaderFields& h) { h.width = 0; }), 64, false},
        {"height 65536", with([](HeaderFields& h) { h.height = 65536; }), 64, false},
        {"twiddled 565", with([](HeaderFields& h) { h.flags = 0x13 | PVRTEX_TWIDDLE, h.bitsPerPixel = 16; }), 64,
         false},
        {"RGB 555", with([](HeaderFields& h) { h.flags = 0x14, h.bitsPerPixel = 16; }), 64, false},
        {"BGRA without the extension", with([](HeaderFields& h) { h.flags = 0x1A; }), 64, false},
        {"type 0x1B", with([](HeaderFields& h) { h.flags = 0x1B; }), 64, true},
        {"type 0x0F", with([](HeaderFields& h) { h.flags = 0x0F; }), 64, true},
        {"7 surfaces", with([](HeaderFields& h) { h.surfaceCount = 7; }), 7 * 64, false},
        {"a second surface past the end", with([](HeaderFields& h) { h.surfaceCount = 2; }), 64 + 63, false},
        {"a cube's sixth face short", with([](HeaderFields& h) { h.flags |= PVRTEX_CUBEMAP, h.surfaceCount = 0; }),
         6 * 64 - 1, false},
        {"surface size beyond the data", with([](HeaderFields& h) { h.surfaceCount = 2, h.surfaceSize = 0xFFFFFFFF; }),
         128, false},
        {"levels past the end", with([](HeaderFields& h) { h.flags |= PVRTEX_MIPMAP, h.mipMapCount = 2; }), 64 + 16,
         false},
        {"more levels than halvings", with([](HeaderFields& h) { h.flags |= PVRTEX_MIPMAP, h.mipMapCount = 3; }), 4096,
         false},
        // A bit count of 0 would step nowhere; the bytes an upload reads must still be there.
        {"bits per pixel 0, no data", with([](HeaderFields& h) { h.bitsPerPixel = 0; }), 63, false},
        {"PVRTC blocks short", with([](HeaderFields& h) { h.flags = 0x19, h.bitsPerPixel = 4; }), 31, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PVRTTextureLayout layout;
        EXPECT_FALSE(Read(MakeFile(c.h, c.data), layout, false, c.bgra));
    }
    // Shorter than a header, or than the size field.
    PVRTTextureLayout layout;
    std::vector<uint8_t> file = MakeFile(HeaderFields(), 64);
    // The size passed is what counts, not the length of the vector: 51 is one byte short of the
    // full header, and 3 can't even hold the 4-byte header size that is read first.
    EXPECT_FALSE(PVRTReadTextureLayout(file.data(), 51, nullptr, 0, false, false, layout));
    EXPECT_FALSE(PVRTReadTextureLayout(file.data(), 3, nullptr, 0, false, false, layout));
    EXPECT_FALSE(PVRTReadTextureLayout(nullptr, 0, nullptr, 0, false, false, layout));
}

TEST(PVRTTextureHeader, SurfacesFlagsAndSeparateData) {
    PVRTTextureLayout layout;
    {
        // Surface count 0 with the cube-map flag: six faces. A 44-byte header: by the flag too.
        HeaderFields h;
        h.flags |= PVRTEX_CUBEMAP;
        h.surfaceCount = 0;
        // The file is a temporary that ends with this statement. The counts in layout may be read
        // afterwards, its data pointer may not.
        ASSERT_TRUE(Read(MakeFile(h, 6 * 64), layout));
        EXPECT_EQ(layout.surfaces, 6u);
        // This header ends before the surface count, so the flag alone decides: six surfaces with
        // it, one without it, although surfaceCount is still 0.
        h.headerSize = 44;
        ASSERT_TRUE(Read(MakeFile(h, 6 * 64), layout));
        EXPECT_EQ(layout.surfaces, 6u);
        h.flags &= ~PVRTEX_CUBEMAP;
        ASSERT_TRUE(Read(MakeFile(h, 64), layout));
        EXPECT_EQ(layout.surfaces, 1u);
    }
    {
        // Without the mipmap flag the level count field is not used; the ignored flags change nothing.
        HeaderFields h;
        // Five levels would be too many for 4 x 4 pixels, so the file being accepted shows that
        // the count isn't looked at.
        h.mipMapCount = 5;
        h.flags |= PVRTEX_BUMPMAP | PVRTEX_TILING | PVRTEX_FALSEMIPCOL | PVRTEX_VOLUME;
        ASSERT_TRUE(Read(MakeFile(h, 64), layout));
        EXPECT_EQ(layout.levels, 0u);
    }
    {
        // BGRA with the extension; separate data, checked against its own size.
        HeaderFields h;
        h.flags = 0x1A;
        const std::vector<uint8_t> file = MakeFile(h, 0);
        const std::vector<uint8_t> data(64);
        ASSERT_TRUE(PVRTReadTextureLayout(file.data(), file.size(), data.data(), data.size(), false, true, layout));
        EXPECT_EQ(layout.format, kPVRTFormatBGRA);
        // The layout points into the caller's buffer and doesn't copy it, so that buffer must
        // outlive any use of the layout.
        EXPECT_EQ(layout.data, data.data());
        EXPECT_FALSE(PVRTReadTextureLayout(file.data(), file.size(), data.data(), 63, false, true, layout));
    }
}

TEST(PVRTTextureHeader, PvrtcLevelSizesKeepTheMinimumsAndTheFormatFollowsTheGpu) {
    // 256 x 256 at 4 bpp with 8 levels beyond level 0: 32768, 8192, ... 32 for 8 x 8 and again for 4, 2, 1.
    const uint64_t expected4[] = {32768, 8192, 2048, 512, 128, 32, 32, 32, 32};
    uint32_t side = 256;
    for (uint64_t bytes : expected4) {
        EXPECT_EQ(PVRTTextureLevelSize(PVRTPixelPVRTC4, 4, side, side), bytes) << side;
        side = side > 1 ? side / 2 : 1;
    }
    // The 2 bpp minimum is 16 x 8 pixels, or 16 * 8 / 4 = 32 bytes, so 8 x 8 is charged as much as
    // 1 x 1.
    EXPECT_EQ(PVRTTextureLevelSize(PVRTPixelPVRTC2, 2, 8, 8), 32u);
    EXPECT_EQ(PVRTTextureLevelSize(PVRTPixelPVRTC2, 2, 1, 1), 32u);
    EXPECT_EQ(PVRTTextureLevelSize(PVRTPixelRGBA8888, 32, 3, 1), 12u);
    EXPECT_EQ(PVRTTextureLevelSize(PVRTPixelRGB565, 16, 1, 1), 2u);
    // The ull suffix keeps the expected product, 4294836225, from overflowing int.
    EXPECT_EQ(PVRTTextureLevelSize(PVRTPixelI8, 8, 65535, 65535), 65535ull * 65535);

    HeaderFields h;
    h.width = h.height = 256;
    h.flags = 0x19 | PVRTEX_MIPMAP | PVRTEX_TWIDDLE;  // twiddled PVRTC is fine
    h.mipMapCount = 8;
    h.bitsPerPixel = 4;
    // The nine levels of one surface, where 4 * 32 stands for the sides 8, 4, 2 and 1: 43776 bytes
    // in all.
    h.surfaceSize = 32768 + 8192 + 2048 + 512 + 128 + 4 * 32;
    struct Case {
        bool pvrtc;
        uint32_t alphaMask;
        int32_t format, dataType;
        uint32_t gl;
    } cases[] = {
        {true, 0xFF, kPVRTFormatRGBA, kPVRTDataCompressed, kGLCompressedRGBA_PVRTC_4BPPV1},
        {true, 0, kPVRTFormatRGB, kPVRTDataCompressed, kGLCompressedRGB_PVRTC_4BPPV1},
        {false, 0, kPVRTFormatRGBA, kPVRTDataUnsignedByte, 0},
    };
    // With PVRTC on the GPU, the alpha mask picks the RGBA or the RGB code. Without it the layout
    // asks for plain RGBA bytes and a GL code of 0, as the blocks are to be decoded first. The
    // data must be complete either way, so one byte less is refused in all three cases.
    for (const Case& c : cases) {
        h.alphaMask = c.alphaMask;
        PVRTTextureLayout layout;
        ASSERT_TRUE(Read(MakeFile(h, h.surfaceSize), layout, c.pvrtc));
        EXPECT_EQ(layout.levels, 8u);
        EXPECT_EQ(layout.format, c.format);
        EXPECT_EQ(layout.dataType, c.dataType);
        EXPECT_EQ(layout.glCompressedFormat, c.gl);
        EXPECT_EQ(layout.uploadCompressed, c.pvrtc);
        EXPECT_FALSE(Read(MakeFile(h, h.surfaceSize - 1), layout, c.pvrtc));
    }
    // The mip-map flag goes away, so the level count of 8 left in h no longer matters and level 0
    // alone is needed. The alpha mask is still 0 from the last case above, which is why RGB is
    // expected first; a mask of 1 is then enough to turn it into RGBA.
    h.flags = 0x18;
    h.bitsPerPixel = 2;
    h.surfaceSize = 256 * 256 / 4;
    PVRTTextureLayout layout;
    ASSERT_TRUE(Read(MakeFile(h, 256 * 256 / 4), layout, true));
    EXPECT_EQ(layout.glCompressedFormat, kGLCompressedRGB_PVRTC_2BPPV1);
    h.alphaMask = 1;
    ASSERT_TRUE(Read(MakeFile(h, 256 * 256 / 4), layout, true));
    EXPECT_EQ(layout.glCompressedFormat, kGLCompressedRGBA_PVRTC_2BPPV1);
}

// The header's fields that repeat each other must agree: a damaged one would read the texels as another picture.
TEST(PVRTTextureHeader, AHeaderThatContradictsItselfIsRefused) {
    std::vector<uint8_t> good;
    std::string error;
    ASSERT_TRUE(Pvr::WritePvr({Gradient(16, 8)}, {Pvr::PixelFormat::RGBA8888, true, false}, good, error)) << error;
    PVRTTextureLayout layout;
    ASSERT_TRUE(Read(good, layout));
    // Offsets are into the header, whose fields take 4 bytes each, lowest byte first; 16 and 17
    // are two bytes of the same flags field. For this 16 x 8 file the flips turn height 8 into 10,
    // width 16 into 17, 4 levels into 5, type 0x12 into 0x13 and 32 bits per pixel into 40.
    struct Case {
        const char* what;
        size_t at;  // the byte flipped
        uint8_t mask;
    } cases[] = {
        {"height", 4, 0x02},        {"width", 8, 0x01},         {"level count", 12, 0x01},    {"pixel type", 16, 0x01},
        {"mip-map flag", 17, 0x01}, {"surface size", 20, 0x04}, {"bits per pixel", 24, 0x08},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy each time, so a case carries one flipped bit and not those of the cases
        // before it.
        std::vector<uint8_t> file = good;
        file[c.at] ^= c.mask;
        EXPECT_FALSE(Read(file, layout));
    }
}

}  // namespace
