// Texture uploads and sampling-state commits as GL calls, on the renderer over a recording GL whose GPU allows
// an anisotropy of at most 4.
#include <gtest/gtest.h>

#include "engine/core/PxSmartPointer.h"
#include "engine/render/PxGLES20Texture.h"
#include "tests/engine/render/textures/RecordingRenderer.h"

namespace {

using namespace pellix;
using Strings = std::vector<std::string>;

class TextureCommits : public Testing::RecordingRendererTest {
protected:
    // Gives back an initialised texture with an empty call record, so the counts in the tests
    // cover only what they do afterwards. Pixels are always RGBA with 4 bytes each.
    PxSmartPointer<PxTexture> Make(uint16_t w, uint16_t h, uint16_t mips,
                                   PxRendererDefs::TextureUsageType usage = PxRendererDefs::TextureUsage2D) {
        PxSmartPointer<PxTexture> t(m_renderer->createTextureInstance());
        PxTexture::InitParam p;
        p.usage = usage;
        p.format = PxTexture::FormatRGBA;
        p.pixelType = PxTexture::PixelUnsignedByte;
        p.width = w;
        p.height = h;
        p.mipmapCount = mips;
        t->init(p);
        // Has to follow init, whose own GL calls would otherwise be counted by the tests.
        m_gl.Clear();
        return t;
    }
    // The name is left without its type suffix so that integer and float parameters are both
    // found.
    Strings Parameters() const { return m_gl.Calls("glTexParameter"); }
};

// A new GL texture already magnifies linearly and repeats in both directions, but its minification
// filter is GL_NEAREST_MIPMAP_LINEAR. That one differs from the state wanted here, and without mip
// levels it would leave the texture incomplete.
TEST_F(TextureCommits, TheFirstCommitSendsOnlyTheMinificationFilter) {
    struct Case {
        uint16_t mips;
        const char* sent;
    } cases[] = {{0, "GL_LINEAR"}, {3, "GL_LINEAR_MIPMAP_NEAREST"}};
    for (const Case& c : cases) {
        auto t = Make(16, 16, c.mips);
        t->commitDirtyState();
        ASSERT_EQ(Parameters().size(), 1u) << ::testing::PrintToString(Parameters());
        EXPECT_NE(Parameters()[0].find("GL_TEXTURE_MIN_FILTER"), std::string::npos) << Parameters()[0];
        // The closing parenthesis pins the match to the end of the call; plain GL_LINEAR would
        // also be found inside GL_LINEAR_MIPMAP_NEAREST.
        EXPECT_NE(Parameters()[0].find(std::string(c.sent) + ")"), std::string::npos) << Parameters()[0];
        EXPECT_FALSE(t->isDirty());
        m_gl.Clear();
        t->commitDirtyState();
        // A commit with nothing dirty makes no GL call at all, not even a bind.
        EXPECT_TRUE(m_gl.calls.empty());
    }
}

TEST_F(TextureCommits, FiltersFollowTheMipLevelsAndUnchangedValuesCostNothing) {
    struct Case {
        uint16_t mips;
        const char* sent;
    } cases[] = {{0, "GL_LINEAR)"}, {2, "GL_LINEAR_MIPMAP_LINEAR)"}};
    for (const Case& c : cases) {
        auto t = Make(8, 8, c.mips);
        t->commitDirtyState();
        m_gl.Clear();
        // These three setters are given the values the texture already has, so they also pin down
        // its defaults: linear, repeat and an anisotropy of 1.
        t->setMinFilter(PxTexture::MinLinear);  // already so: no dirty bit
        t->setWrapS(PxTexture::WrapRepeat);
        t->setMaxAnisotropy(1.0f);
        EXPECT_FALSE(t->isDirty());
        t->setMipmapFilter(PxTexture::MipmapLinear);
        EXPECT_TRUE(t->isDirty());
        t->commitDirtyState();
        // Without levels the mipmap filter changes nothing GL sees, but the filter is sent again.
        const Strings sent = Parameters();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_NE(sent[0].find(c.sent), std::string::npos) << sent[0];
    }
}

TEST_F(TextureCommits, AnisotropyIsClampedToTheGpusMaximum) {
    auto t = Make(8, 8, 0);
    t->commitDirtyState();
    m_gl.Clear();
    // 16 is above the 4 that GpuModelGl reports as the GPU's maximum, so 4 is what must reach GL.
    t->setMaxAnisotropy(16.0f);
    t->commitDirtyState();
    const Strings sent = m_gl.Calls("glTexParameterf");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("0x84FE"), std::string::npos) << sent[0];
    EXPECT_EQ(m_gl.lastTexParameterf, 4.0f);
    // The clamped value is also written back to the requested state. If 16 stayed there, it would
    // keep differing from the 4 that was sent.
    EXPECT_EQ(static_cast<PxTextureAsset*>(t.operator->())->getRequestedState().maxAnisotropy, 4.0f);
    m_gl.Clear();
    t->commitDirtyState();
    EXPECT_TRUE(m_gl.calls.empty());
    // commitState sends all six whatever changed.
    t->commitState();
    EXPECT_EQ(Parameters().size(), 6u);
}

TEST_F(TextureCommits, UploadsTakeTheLevelsSizeAndTheImagesTarget) {
    {
        auto t = Make(256, 64, 0);
        t->allocateEmpty(1, nullptr);
        // The level count follows the longer side: 256 halves eight times before it reaches 1,
        // which makes nine uploads with the base. The height of 64 is down to 1 at level 6 and
        // stays there, so level 8 is 1 x 1.
        EXPECT_EQ(t->getMipmapCount(), 8);
        const Strings uploads = m_gl.Calls("glTexImage2D");
        ASSERT_EQ(uploads.size(), 9u);
        EXPECT_NE(uploads[0].find("GL_TEXTURE_2D, 0, GL_RGBA, 256, 64, 0"), std::string::npos) << uploads[0];
        EXPECT_NE(uploads[8].find("GL_TEXTURE_2D, 8, GL_RGBA, 1, 1, 0"), std::string::npos) << uploads[8];
        m_gl.Clear();
        // Without mipmaps the count drops back to 0 and only the base level is uploaded.
        t->allocateEmpty(0, nullptr);
        EXPECT_EQ(t->getMipmapCount(), 0);
        EXPECT_EQ(m_gl.Calls("glTexImage2D").size(), 1u);
    }
    {
        auto t = Make(100, 30, 4);
        // Level 3 of 100 x 30 is 12 x 3, as 100 / 8 and 30 / 8 are rounded down. The buffer holds
        // exactly that many 4-byte pixels, and load takes the size from the level, not from the
        // caller.
        unsigned char pixels[12 * 3 * 4] = {};
        t->load(PxTexture::Image2D, pixels, 3);
        const Strings uploads = m_gl.Calls("glTexImage2D");
        ASSERT_EQ(uploads.size(), 1u);
        EXPECT_NE(uploads[0].find("GL_TEXTURE_2D, 3, GL_RGBA, 12, 3, 0"), std::string::npos) << uploads[0];
    }
    {
        auto t = Make(8, 8, 0, PxRendererDefs::TextureUsageCubeMap);
        unsigned char pixels[8 * 8 * 4] = {};
        t->load(PxTexture::ImageCubeNegX, pixels, 0);
        t->load(PxTexture::ImageCubePosZ, pixels, 0);
        const Strings uploads = m_gl.Calls("glTexImage2D");
        ASSERT_EQ(uploads.size(), 2u);
        EXPECT_NE(uploads[0].find("GL_TEXTURE_CUBE_MAP_NEGATIVE_X"), std::string::npos) << uploads[0];
        EXPECT_NE(uploads[1].find("GL_TEXTURE_CUBE_MAP_POSITIVE_Z"), std::string::npos) << uploads[1];
        // Compressed data only goes to 2D images.
        t->loadCompressed(PxTexture::ImageCubeNegX, 0x8C02, 32, pixels, 0);
        EXPECT_TRUE(m_gl.Calls("glCompressedTexImage2D").empty());
    }
    // The textures of the three blocks above are released by now, and their deletions must not
    // count in the checks below.
    m_gl.Clear();
    {
        // A texture that was never initialised uploads nothing and has no GL name to delete.
        PxSmartPointer<PxTexture> empty(m_renderer->createTextureInstance());
        unsigned char pixel[4] = {};
        empty->load(PxTexture::Image2D, pixel, 0);
    }
    EXPECT_TRUE(m_gl.Calls("glTexImage2D").empty());
    EXPECT_TRUE(m_gl.Calls("glDeleteTextures").empty());
    { auto named = Make(4, 4, 0); }
    // Make emptied the record after init, so the single deletion comes from the smart pointer
    // letting go at the end of its block.
    EXPECT_EQ(m_gl.Calls("glDeleteTextures").size(), 1u);
}

}  // namespace
