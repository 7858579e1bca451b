// The loader's walk over surfaces and levels, on a texture that records its uploads: hardware PVRTC (a renderer
// whose GPU claims it), partial loads, cube faces and header forms. No GL context.
#include <gtest/gtest.h>

#include "engine/render/PVRTTexture.h"
#include "engine/render/PxRenderReset.h"
#include "graphics/OpenGLES20Managed.h"
#include "tests/engine/render/textures/PvrFileBuilder.h"
#include "tests/engine/render/textures/RecordingRenderer.h"
#include "tests/engine/render/textures/RecordingTexture.h"
#include "tests/graphics/ogles20/TestAllocator.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace pellix;
using Testing::RecordingTexture;

// Writes the capability table directly, so a test decides what the GPU supports without any GL
// context being queried.
class CapsRenderer : public PxGLES20Renderer {
public:
    void claim(PxRendererDefs::RendererCap cap, bool on) { m_caps[cap] = on ? 1 : 0; }
};

class Loader : public ::testing::Test {
protected:
    // The hook values carry the address of m_gl, so GL calls made through the application's
    // context land in the recorder. The fixture never deletes the renderer itself; TearDown leaves
    // that state to PxResetRenderForTests.
    void SetUp() override {
        Qel::QuorvaneZerirad::ApplicationHookValues values;
        values.graphicsContext = &m_gl;
        Qel::QuorvaneZerirad::SetApplicationHookValues(values);
        m_renderer = new CapsRenderer();
    }
    void TearDown() override {
        PxResetRenderForTests();
        // m_gl is destroyed with the fixture, so default values replace the ones that still point
        // at it.
        Qel::QuorvaneZerirad::SetApplicationHookValues(Qel::QuorvaneZerirad::ApplicationHookValues());
    }
    // Answers 0 when the load is refused or fails. first is the file level that becomes level 0 of
    // the texture.
    unsigned Load(const std::vector<uint8_t>& file, RecordingTexture& t, unsigned first = 0) {
        return PVRTLoadPartialTextureFromPointer(file.data(), file.size(), nullptr, 0, first, &t,
                                                 PxTexture::TextureState(), nullptr);
    }
    Testing::GpuModelGl m_gl;
    CapsRenderer* m_renderer = nullptr;
};

// bytes is an output: the length of the whole mip chain, which the caller also needs as the data
// size for MakeFile.
pvrtest::HeaderFields Pvrtc4(uint32_t side, uint32_t mips, uint64_t& bytes) {
    pvrtest::HeaderFields h;
    h.width = h.height = side;
    h.flags = 0x19 | PVRTEX_MIPMAP | PVRTEX_TWIDDLE;
    h.mipMapCount = mips;
    h.bitsPerPixel = 4;
    bytes = 0;
    // The bound is inclusive because mips does not count the base level: mips = 8 adds up nine
    // levels, with sides 256, 128 and so on down to 1. The side stays at 1 once it gets there.
    for (uint32_t l = 0, s = side; l <= mips; ++l, s = s > 1 ? s / 2 : 1)
        bytes += PVRTTextureLevelSize(PVRTPixelPVRTC4, 4, s, s);
    h.surfaceSize = uint32_t(bytes);
    return h;
}

TEST_F(Loader, HardwarePvrtcGoesToGlUnchangedLevelByLevel) {
    m_renderer->claim(PxRendererDefs::SupportsPVRTC, true);
    uint64_t bytes = 0;
    const pvrtest::HeaderFields h = Pvrtc4(256, 8, bytes);
    const auto file = pvrtest::MakeFile(h, size_t(bytes));
    RecordingTexture t;
    ASSERT_NE(Load(file, t), 0u);
    EXPECT_EQ(t.param.format, PxTexture::FormatRGBA);  // the alpha mask is not 0
    EXPECT_EQ(t.param.pixelType, 4);
    EXPECT_EQ(t.param.mipmapCount, 8);
    // 256 x 256 at 4 bits per pixel is 32768 bytes, and each level is a quarter of the one before
    // until 8 x 8 takes 32. PVRTC has no smaller 4-bit level, so 4 x 4, 2 x 2 and 1 x 1 take 32
    // bytes as well.
    const size_t sizes[] = {32768, 8192, 2048, 512, 128, 32, 32, 32, 32};
    ASSERT_EQ(t.uploads.size(), 9u);
    for (size_t l = 0; l < 9; ++l) {
        EXPECT_TRUE(t.uploads[l].compressed);
        EXPECT_EQ(t.uploads[l].glFormat, 0x8C02);
        EXPECT_EQ(t.uploads[l].bytes, sizes[l]) << l;
        EXPECT_EQ(t.uploads[l].level, long(l));
    }
}

TEST_F(Loader, APartialLoadStartsAtItsFirstLevel) {
    uint64_t bytes = 0;
    const pvrtest::HeaderFields h = Pvrtc4(64, 6, bytes);
    const auto file = pvrtest::MakeFile(h, size_t(bytes));
    RecordingTexture t;
    ASSERT_NE(Load(file, t, 2), 0u);
    // Skipping two levels of a 64 x 64 file leaves 64 / 4 = 16 for the side and 6 - 2 = 4 levels
    // below the new base, hence five uploads, numbered from 0 again.
    EXPECT_EQ(t.param.width, 16);
    EXPECT_EQ(t.param.mipmapCount, 4);
    ASSERT_EQ(t.uploads.size(), 5u);
    EXPECT_EQ(t.uploads[0].level, 0);
    EXPECT_FALSE(t.uploads[0].compressed);  // decoded: this GPU has no PVRTC
    EXPECT_EQ(t.uploads[0].bytes, 16u * 16 * 4);
    // The file holds levels 0 to 6, so 7 is the first one past its end. The load must be refused
    // before the texture is initialised, not after.
    RecordingTexture past;
    EXPECT_EQ(Load(file, past, 7), 0u);
    EXPECT_FALSE(past.initialised);
}

TEST_F(Loader, CubeFacesInTheTexturesOrderAndWhatATextureCannotBe) {
    pvrtest::HeaderFields h;
    h.flags |= PVRTEX_CUBEMAP;
    // With the cube map flag set, a surface count of 0 still has to give six faces. Each is 4 x 4
    // pixels of 4 bytes, which is where the 64 in the data size comes from.
    h.surfaceCount = 0;
    const auto file = pvrtest::MakeFile(h, 6 * 64);
    RecordingTexture t;
    ASSERT_NE(Load(file, t), 0u);
    EXPECT_EQ(t.param.usage, PxRendererDefs::TextureUsageCubeMap);
    ASSERT_EQ(t.uploads.size(), 6u);
    // Surface s of the file goes to the s-th image counted from ImageCubeNegX, so this also relies
    // on the six cube images being consecutive in the enum.
    for (int s = 0; s < 6; ++s) EXPECT_EQ(t.uploads[s].image, PxTexture::ImageCubeNegX + s);
    RecordingTexture flat;
    // The same file on a texture that reports no cube map support: the load answers 0 and leaves
    // the texture untouched.
    flat.cubeMaps = false;
    EXPECT_EQ(Load(file, flat), 0u);
    EXPECT_FALSE(flat.initialised);
    // BGRA with the extension claimed.
    m_renderer->claim(PxRendererDefs::SupportsBGRA8888, true);
    pvrtest::HeaderFields bgra;
    bgra.flags = 0x1A;
    RecordingTexture b;
    ASSERT_NE(Load(pvrtest::MakeFile(bgra, 64), b), 0u);
    EXPECT_EQ(b.param.format, PxTexture::FormatBGRA);
}

// The loader's own GL calls go through the application's interface: a shadow context then knows the unpack
// alignment the driver has, and the driver's error after the base level fails the load.
TEST_F(Loader, TheLoadersOwnGlCallsGoThroughTheInterface) {
    // Declared outside the block so that it outlives the shadow context that is built on it.
    Testing::TestAllocator allocator;
    {
        Qel::Graphics::OpenGLES20Managed shadow(&allocator, &m_gl);
        ASSERT_TRUE(shadow.IsValid());
        Qel::QuorvaneZerirad::ApplicationHookValues values;
        values.graphicsContext = &shadow;
        Qel::QuorvaneZerirad::SetApplicationHookValues(values);
        // Drops whatever the shadow's construction recorded, so the glPixelStorei check below sees
        // the load alone.
        m_gl.Clear();
        RecordingTexture t;
        ASSERT_NE(Load(pvrtest::MakeFile(pvrtest::HeaderFields(), 64), t), 0u);
        EXPECT_EQ(shadow.GetState()->m_fixed.m_unpackAlignment, 1) << "what a rebuilt context would be given";
        EXPECT_EQ(m_gl.Calls("glPixelStorei"), std::vector<std::string>{"glPixelStorei(GL_UNPACK_ALIGNMENT, 1)"});
        // The hooks must stop pointing at the shadow before the block ends and destroys it; the
        // loads further down go straight to m_gl.
        Qel::QuorvaneZerirad::ApplicationHookValues driverOnly;
        driverOnly.graphicsContext = &m_gl;
        Qel::QuorvaneZerirad::SetApplicationHookValues(driverOnly);
    }

    // An error left from before the load is cleared and not blamed on it; one after the base level fails it.
    m_gl.errors = {GL_INVALID_ENUM};
    RecordingTexture before;
    EXPECT_NE(Load(pvrtest::MakeFile(pvrtest::HeaderFields(), 64), before), 0u);
    qv_test::LogCapture log;
    // The first answer tells the loader that no old error is pending, the second is what it reads
    // after uploading the base level. With the out-of-memory error alone, it would be cleared as
    // an old one and the load would pass.
    m_gl.errors = {GL_NO_ERROR, GL_OUT_OF_MEMORY};
    RecordingTexture failed;
    EXPECT_EQ(Load(pvrtest::MakeFile(pvrtest::HeaderFields(), 64), failed), 0u);
    EXPECT_EQ(log.errors(), std::vector<std::string>{
                                "ERROR:  PowerVR texture: GL error 0x0505 after the upload of level 0 of surface 0"});
}

}  // namespace
