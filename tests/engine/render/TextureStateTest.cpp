// Textures on a recording GL: sampling changes are recorded and sent only when the texture is next bound for a
// draw, and only for the fields that really changed.
#include <gtest/gtest.h>

#include "engine/render/PxGLES20Texture.h"
#include "tests/engine/render/FakeGl.h"

namespace {
using namespace pellix;
using namespace pellix::PxRendererDefs;
using Calls = std::vector<std::string>;

class TextureState : public ::testing::Test {
protected:
    // The texture comes back initialised but with no image loaded, and its sampling state is
    // whatever InitParam starts with. The callers take the raw pointer straight into a
    // PxSmartPointer.
    PxTexture* Make(uint16_t width, uint16_t height, uint16_t mips) {
        PxTexture* texture = m_fake.renderer->createTextureInstance();
        PxTexture::InitParam param;
        param.format = PxTexture::FormatRGBA;
        param.pixelType = PxTexture::PixelUnsignedByte;
        param.width = width;
        param.height = height;
        param.mipmapCount = mips;
        texture->init(param);
        return texture;
    }
    // The log is cleared between the bind and the draw, so it holds just what the draw sends. A
    // parameter call made by bindTexture itself would be wiped here and the expectations on the
    // log would miss it.
    void DrawWith(PxTexture* texture) {
        static const unsigned short indices[] = {0, 1, 2};
        m_fake.renderer->bindTexture(0, texture);
        m_fake.gl.Clear();
        m_fake.renderer->drawElements(DrawTriangles, 3, DataUnsignedShort, indices);
    }

    Testing::FakeRenderer m_fake;
};

// A new GL texture starts with a minification filter that reads mip levels and with linear
// magnification. The linear minification filter therefore differs from the GL's start value and
// has to be sent, while linear magnification does not.
TEST_F(TextureState, FirstCommitSendsOnlyTheMinificationFilter) {
    PxSmartPointer<PxTexture> texture = Make(4, 4, 0);
    DrawWith(texture);
    EXPECT_EQ(m_fake.gl.Calls("glTexParameter"),
              Calls{"glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR)"});
    EXPECT_FALSE(texture->isDirty());
    // Bound again without changes: no parameter call.
    m_fake.renderer->bindTexture(0, nullptr);
    // The unbinding has to reach the GL before the texture is bound again, so that the second draw
    // really goes through a new bind.
    m_fake.renderer->flushState(ApplyAll);
    DrawWith(texture);
    EXPECT_TRUE(m_fake.gl.Calls("glTexParameter").empty());
    texture->setMagFilter(PxTexture::MagLinear);  // the value it has: no dirty bit
    EXPECT_FALSE(texture->isDirty());
}

TEST_F(TextureState, MinificationWithAndWithoutMipLevels) {
    struct Case {
        uint16_t mips;
        const char* sent;
    } cases[] = {{3, "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR)"},
                 {0, "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR)"}};
    // Both rounds ask for the same two filters, so the level count alone decides whether the
    // mipmap form is sent.
    for (const Case& c : cases) {
        PxSmartPointer<PxTexture> texture = Make(8, 8, c.mips);
        texture->setMinFilter(PxTexture::MinLinear);
        texture->setMipmapFilter(PxTexture::MipmapLinear);
        DrawWith(texture);
        EXPECT_EQ(m_fake.gl.Calls("glTexParameteri").back(), c.sent) << c.mips;
    }
}

TEST_F(TextureState, AnisotropyIsCappedByTheGpu) {
    // The recording GL reports a maximum of 4.
    ASSERT_EQ(m_fake.renderer->getMaxAnisotropy(), 4.0f);
    PxSmartPointer<PxTexture> texture = Make(4, 4, 0);
    texture->setMaxAnisotropy(16.0f);
    DrawWith(texture);
    // Filters go out through glTexParameteri, so the name ending in f leaves them out of the
    // count.
    const auto sent = m_fake.gl.Calls("glTexParameterf");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("0x84FE"), std::string::npos) << sent[0];
    auto* asset = static_cast<PxTextureAsset*>(static_cast<PxTexture*>(texture));
    EXPECT_EQ(asset->getCommittedState().maxAnisotropy, 4.0f);
    // The request of 16 is itself lowered to 4. If it stayed at 16 it would differ from the
    // committed 4 for good, and the texture would stay dirty.
    EXPECT_EQ(asset->getRequestedState().maxAnisotropy, 4.0f);
    EXPECT_FALSE(texture->isDirty());
}

TEST_F(TextureState, LoadsUploadTheLevelSize) {
    PxSmartPointer<PxTexture> texture = Make(100, 30, 0);
    m_fake.gl.Clear();
    // Level 3 halves each side three times, rounding down: 100 gives 12 and 30 gives 3. The null
    // data reserves storage without filling it.
    texture->load(PxTexture::Image2D, nullptr, 3);
    const auto uploads = m_fake.gl.Calls("glTexImage2D");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0], "glTexImage2D(GL_TEXTURE_2D, 3, GL_RGBA, 12, 3, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0x0)");
    PxSmartPointer<PxTexture> empty = Make(0, 0, 0);
    m_fake.gl.Clear();
    empty->load(PxTexture::Image2D, nullptr, 0);
    EXPECT_TRUE(m_fake.gl.Calls("glTexImage2D").empty());
}

}  // namespace
