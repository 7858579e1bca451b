// Drawing sends only what changed: a scene of twenty draws that change textures, lights, fog and blending sets
// nothing to the value it already has, and an identical draw sends nothing but the draw.
#include <string>
#include <vector>

#include "engine/render/PxGLES20Texture.h"
#include "tests/engine/render/gl/GlFixture.h"
#include "tests/engine/render/gl/ShadowingGl.h"

namespace {
using namespace pellix;
using namespace pellix::PxRendererDefs;

const PxColor::ColorMask kAll = static_cast<PxColor::ColorMask>(15);

class Redundancy : public Testing::RendererOnPbuffer<Testing::ShadowingGl> {
protected:
    void SetUp() override {
        RendererOnPbuffer::SetUp();
        // The base may have skipped without making a renderer, and the loop below needs one.
        if (IsSkipped()) return;
        for (int i = 0; i < 4; ++i) {
            PxTexture* texture = m_renderer->createTextureInstance();
            m_textures.push_back(texture);
            PxTexture::InitParam param;
            param.format = PxTexture::FormatRGBA;
            param.pixelType = PxTexture::PixelUnsignedByte;
            param.width = param.height = 2;
            texture->init(param);
            unsigned char pixels[16];
            // Each texture gets its own bytes; the largest value is 40 * 3 + 15 = 135, so nothing
            // wraps.
            for (int p = 0; p < 16; ++p) pixels[p] = static_cast<unsigned char>(40 * i + p);
            texture->load(PxTexture::Image2D, pixels, 0);
        }
    }
    void TearDown() override {
        // Releases the textures before the base TearDown takes the renderer and the context away.
        m_textures.clear();
        RendererOnPbuffer::TearDown();
    }

    // One frame: twenty quads, each changing something of the state.
    void DrawScene() {
        // Static arrays keep one address from frame to frame. The GL reads them at draw time, and
        // setting the same pointer again in the next frame counts as no change.
        static const float positions[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
        static const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        static const float uvs[] = {0, 0, 1, 0, 1, 1, 0, 1};
        static const unsigned short indices[] = {0, 1, 2, 0, 2, 3};
        m_renderer->set3DDefaults();
        m_renderer->clear(ClearColorDepth);
        m_renderer->setVertexAttribPointer(AttribPosition, 3, DataFloat, 0, const_cast<float*>(positions), 0, 0);
        m_renderer->setVertexAttribPointer(AttribNormal, 3, DataFloat, 0, const_cast<float*>(normals), 0, 0);
        m_renderer->setVertexAttribPointer(AttribTexCoord0, 2, DataFloat, 0, const_cast<float*>(uvs), 0, 0);
        m_renderer->enableVertexAttribArray(AttribNormal);
        const float diffuse[2][4] = {{1, 1, 1, 1}, {0.5f, 0.2f, 0.1f, 1}};
        const float direction[4] = {0, 0, 1, 0};
        const float fogColour[4] = {0.2f, 0.3f, 0.4f, 1};
        // The settings repeat at different periods, so changes overlap in many ways. At i = 5
        // texture 1 is bound, lighting is on with light 0 off, fog is on in the exponential mode,
        // and blending is on with BlendOne.
        for (int i = 0; i < 20; ++i) {
            m_renderer->bindTexture(0, m_textures[i % 4]);
            m_renderer->setMatrixMode(MatrixModel);
            m_renderer->loadIdentity();
            m_renderer->translate(0.01f * i, 0, -0.5f);
            m_renderer->setCap(CapLighting, i % 5 < 3);
            // Light, fog and blend values are set even on draws where their switch is off, as at i
            // = 3, where lighting is off. Such values must not lead to a repeated call later.
            m_renderer->setLightParams(0, LightDiffuse, diffuse[i % 2]);
            m_renderer->setLightParams(0, LightPosition, direction);
            if (i % 3 == 0)
                m_renderer->enableLight(0);
            else
                m_renderer->disableLight(0);
            m_renderer->setCap(CapFog, i % 4 == 1);
            // Fog is on at i = 1, 5, 9, 13 and 17, which alternate between linear and exponential,
            // so both modes are really drawn.
            m_renderer->setFog(i % 8 < 4 ? FogLinear : FogExp, 0.5f, 0, 2);
            m_renderer->setFogColor(fogColour);
            m_renderer->setCap(CapBlend, i % 2);
            m_renderer->setBlendFunc(BlendSrcAlpha, i % 6 < 3 ? BlendOneMinusSrcAlpha : BlendOne);
            // Green falls from 1 to 0.62 over the frame, so no two neighbouring draws share a
            // colour.
            m_renderer->setColor(PxColor(1, 1 - 0.02f * i, 1, 1), PxColor::ColorReplace, kAll);
            m_renderer->drawElements(DrawTriangles, 6, DataUnsignedShort, indices);
        }
    }

    std::vector<PxSmartPointer<PxTexture>> m_textures;
};

TEST_F(Redundancy, TwoFramesOfTwentyDrawsSetNothingTwice) {
    DrawScene();  // start-up: programs for new combinations are built here
    m_gl->counting = true;
    DrawScene();
    // The second counted frame starts from the state the last draw left, just as the first one
    // does, so the step from i = 19 back to i = 0 is covered too.
    DrawScene();
    // The draw counter also runs during the start-up frame, before counting is switched on: 3
    // frames of 20.
    EXPECT_EQ(m_gl->draws, 60);
    std::string list;
    for (const std::string& call : m_gl->redundant) list += call + " ";
    EXPECT_TRUE(m_gl->redundant.empty()) << m_gl->redundant.size() << " redundant calls: " << list;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Redundancy, AnIdenticalDrawSendsOnlyTheDraw) {
    static const float positions[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0};
    static const float uvs[] = {0, 0, 1, 0, 1, 1};
    static const unsigned short indices[] = {0, 1, 2};
    m_renderer->set2DDefaults();
    m_renderer->bindTexture(0, m_textures[1]);
    m_renderer->setVertexAttribPointer(AttribPosition, 3, DataFloat, 0, const_cast<float*>(positions), 0, 0);
    m_renderer->setVertexAttribPointer(AttribTexCoord0, 2, DataFloat, 0, const_cast<float*>(uvs), 0, 0);
    m_renderer->drawElements(DrawTriangles, 3, DataUnsignedShort, indices);
    // The same state set again, and set to something else and back, before the second draw.
    m_renderer->set2DDefaults();
    m_renderer->bindTexture(0, m_textures[2]);
    // Texture 2 is never drawn with, so going there and back must cancel out. This holds only if
    // setters record the value and the comparison with the GL's state waits for the draw; a setter
    // that sent at once would leave its call in the list.
    m_renderer->bindTexture(0, m_textures[1]);
    m_renderer->setCap(CapBlend, 1);
    m_renderer->setCap(CapBlend, 0);
    m_renderer->drawElements(DrawTriangles, 3, DataUnsignedShort, indices);
    // The list covers everything after the first draw up to and including the second.
    EXPECT_EQ(m_gl->callsSinceDraw, std::vector<std::string>{"glDrawElements"});
}

}  // namespace
