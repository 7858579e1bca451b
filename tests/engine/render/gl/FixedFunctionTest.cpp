// The fixed-function programs on Mesa: every combination of the switches that choose a program compiles and
// links, and quads drawn with them read back as the shader formulas say.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/render/PxGLES20Texture.h"
#include "tests/engine/render/gl/GlFixture.h"

namespace {
using namespace pellix;
using namespace pellix::PxRendererDefs;

const PxColor::ColorMask kAll = static_cast<PxColor::ColorMask>(15);
// The corners run counter-clockwise from the bottom left. The depth of -0.5 is what the fog cases
// take as their distance, so changing it changes their expected colours.
const float kPositions[] = {-1, -1, -0.5f, 1, -1, -0.5f, 1, 1, -0.5f, -1, 1, -0.5f};
// Tilted towards +y so that lighting gives neither 0 nor 1.
const float kNormals[] = {0, 0.6f, 0.8f, 0, 0.6f, 0.8f, 0, 0.6f, 0.8f, 0, 0.6f, 0.8f};
// Same corner order as the positions, so u grows to the right and v upwards. At pixel 8 of 32 both
// are about 0.27, which falls in the first of two texels.
const float kUVs[] = {0, 0, 1, 0, 1, 1, 0, 1};
const unsigned short kIndices[] = {0, 1, 2, 0, 2, 3};

class FixedFunction : public Testing::RendererOnPbuffer<> {
protected:
    // The arrays are handed over by address and the GL reads client arrays at draw time, so they
    // must outlive this method. Texture coordinates get their pointers here but are switched on by
    // UseTextures.
    void SetUp() override {
        RendererOnPbuffer::SetUp();
        // A skip in the base SetUp leaves that function alone, so this one would run on with a
        // null renderer.
        if (IsSkipped()) return;
        // Texel (0, 0) is what the middle of the bottom-left quarter samples.
        const unsigned char pixels[16] = {200, 100, 50, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255};
        for (int i = 0; i < 2; ++i) {
            m_textures[i] = m_renderer->createTextureInstance();
            PxTexture::InitParam param;
            param.format = PxTexture::FormatRGBA;
            param.pixelType = PxTexture::PixelUnsignedByte;
            param.width = param.height = 2;
            // Nearest filtering returns texel (0, 0) unmixed; a linear filter would blend in its
            // neighbours. The minification filter also needs no mip levels, and just level 0 is
            // loaded.
            param.state.magFilter = PxTexture::MagNearest;
            param.state.minFilter = PxTexture::MinNearest;
            m_textures[i]->init(param);
            m_textures[i]->load(PxTexture::Image2D, const_cast<unsigned char*>(pixels), 0);
        }
        m_renderer->set3DDefaults();
        m_renderer->setCullingMode(CullNone);
        m_renderer->setClearColor(PxColor(0, 0, 1, 1), PxColor::ColorReplace, kAll);
        m_renderer->clear(ClearColorDepth);
        m_renderer->setVertexAttribPointer(AttribPosition, 3, DataFloat, 0, const_cast<float*>(kPositions), 0, 0);
        m_renderer->setVertexAttribPointer(AttribNormal, 3, DataFloat, 0, const_cast<float*>(kNormals), 0, 0);
        m_renderer->enableVertexAttribArray(AttribNormal);
        for (unsigned long u = 0; u < 2; ++u)
            m_renderer->setVertexAttribPointer(static_cast<VertexAttrib>(AttribTexCoord0 + u), 2, DataFloat, 0,
                                               const_cast<float*>(kUVs), 0, 0);
        m_renderer->disableTexture(0);
    }
    void TearDown() override {
        // The textures are let go while the renderer and the GL context still exist, since the
        // base TearDown takes both away.
        m_textures[0] = m_textures[1] = nullptr;
        RendererOnPbuffer::TearDown();
    }
    void Draw() { m_renderer->drawElements(DrawTriangles, 6, DataUnsignedShort, kIndices); }
    // Turns on units 0 to n - 1 and turns off the rest of the first two. The switch, the binding
    // and the coordinate array of a unit change together, so no unit keeps a texture from an
    // earlier case. With n = 1, unit 0 is on and unit 1 is off with nothing bound.
    void UseTextures(int n) {
        for (unsigned long u = 0; u < 2; ++u) {
            const bool on = static_cast<int>(u) < n;
            on ? m_renderer->enableTexture(u) : m_renderer->disableTexture(u);
            m_renderer->bindTexture(u, on ? static_cast<PxTexture*>(m_textures[u]) : nullptr);
            on ? m_renderer->enableVertexAttribArray(static_cast<VertexAttrib>(AttribTexCoord0 + u))
               : m_renderer->disableVertexAttribArray(static_cast<VertexAttrib>(AttribTexCoord0 + u));
        }
    }
    // Lights 0 to n - 1 go on and the others of the four go off; with n = 0 the lighting switch
    // goes off as well.
    void UseLights(int n) {
        m_renderer->setCap(CapLighting, n > 0);
        for (unsigned long l = 0; l < 4; ++l)
            static_cast<int>(l) < n ? m_renderer->enableLight(l) : m_renderer->disableLight(l);
    }
    // Expected values are clamped to 0..1 as the framebuffer does, then scaled to bytes. Textured
    // red is 0.5 * 200 / 255 = 0.392, so byte 100. The margin of 2 leaves room for shader
    // precision and rounding.
    void ExpectPixel(float r, float g, float b, const std::string& what) {
        const auto p = Pixel(kSize / 4, kSize / 4);
        const float expected[3] = {r, g, b};
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(p[c], std::lround(std::fmin(std::fmax(expected[c], 0.0f), 1.0f) * 255), 2)
                << what << ", channel " << c << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    }

    PxSmartPointer<PxTexture> m_textures[2];
};

TEST_F(FixedFunction, EveryCombinationLinks) {
    int linked = 0, total = 0;
    // Three light counts, three texture counts and two settings each for fog and alpha test make 3
    // * 3 * 2 * 2 = 36 draws.
    for (int lights : {0, 2, 4})
        for (int textures : {0, 1, 2})
            for (int fog = 0; fog < 2; ++fog)
                for (int alpha = 0; alpha < 2; ++alpha) {
                    UseLights(lights);
                    UseTextures(textures);
                    m_renderer->setCap(CapFog, fog);
                    m_renderer->setCap(CapAlphaTest, alpha);
                    // The draw is what builds the program for a new combination, and build errors
                    // are printed to standard output. The capture therefore wraps the draw alone
                    // and ends before the checks, whose messages then carry the log.
                    testing::internal::CaptureStdout();
                    Draw();
                    const std::string log = testing::internal::GetCapturedStdout();
                    auto* program = static_cast<PxGLES20ShaderProgram*>(m_renderer->getActiveProgram());
                    ++total;
                    const bool ok = program && program->isCompiled() && program->getProgram() != 0 &&
                                    log.find("ERROR") == std::string::npos;
                    EXPECT_TRUE(ok) << "lights " << lights << ", textures " << textures << ", fog " << fog
                                    << ", alpha test " << alpha << ": " << log;
                    linked += ok;
                }
    std::printf("linked %d/%d\n", linked, total);
    EXPECT_EQ(linked, 36);
    // The GL keeps an error flag until it is read, so one check after the loop covers all the
    // draws.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FixedFunction, QuadsReadBackAsTheFormulasSay) {
    const PxColor base(0.5f, 0.8f, 1.0f, 1);
    struct Case {
        const char* name;
        std::function<void()> setUp;
        float r, g, b;
    };
    // The lit case: n = (0, 0.6, 0.8), directional lights along +z, so n.l = n.h = 0.8; shininess 4. Light 1
    // is off but belongs to the two-light code, so it adds its part too (its specular colour is black).
    const float nl = 0.8f, spec = std::pow(0.8f, 4.0f);
    const float diffuse[4] = {0.6f, 0.5f, 0.4f, 1}, specular[4] = {0.5f, 0.25f, 0.125f, 1};
    const float diffuse1[4] = {0.1f, 0.2f, 0.05f, 1};
    // Each light's sum is capped at 1 on its own and then added to an ambient part of 0.2 times
    // the base. For red that is 0.1 + (0.8 * 0.6 * 0.5 + 0.4096 * 0.5) + 0.8 * 0.1 * 0.5 = 0.5848,
    // about byte 149.
    auto lit = [&](int c) {
        const float b[3] = {base.r, base.g, base.b};
        return b[c] * 0.2f + std::fmin(nl * diffuse[c] * b[c] + spec * specular[c], 1.0f) +
               std::fmin(nl * diffuse1[c] * b[c], 1.0f);
    };
    // Fog: the quad lies at z = -0.5, so the distance to the eye is 0.5.
    const PxColor fogColour(0.9f, 0.1f, 0.3f, 1);
    // f is the share of the base colour that is left: 1 means no fog and 0 means fog colour alone.
    auto fogged = [&](float f, int c) {
        const float b[3] = {base.r, base.g, base.b}, k[3] = {fogColour.r, fogColour.g, fogColour.b};
        return b[c] * f + k[c] * (1 - f);
    };
    // Linear gives 1.5 / 2 = 0.75, so red becomes 0.5 * 0.75 + 0.9 * 0.25 = 0.6. With density 1.2
    // the exponents are -0.6 and -0.36, for factors of about 0.549 and 0.698.
    const float linear = (2.0f - 0.5f) / (2.0f - 0.0f), exp1 = std::exp(-(0.5f * 1.2f)),
                exp2 = std::exp(-(0.5f * 1.2f * 0.5f * 1.2f));
    // All three modes get the same density, start and end, and the mode decides which of them
    // count. The returned function runs after this one has ended, so it holds the mode by value.
    auto fog = [&](FogMode mode) {
        return [this, mode, fogColour] {
            m_renderer->setCap(CapFog, 1);
            m_renderer->setFog(mode, 1.2f, 0, 2);
            m_renderer->setFogColor(fogColour);
        };
    };
    auto alpha = [this](float a) {
        return [this, a] {
            m_renderer->setColor(PxColor(0.5f, 0.8f, 1.0f, a), PxColor::ColorReplace, kAll);
            m_renderer->setCap(CapAlphaTest, 1);
            m_renderer->setAlphaFunc(CompareGreaterEqual, 0.5f);
        };
    };
    const Case cases[] = {
        {"unlit", [] {}, base.r, base.g, base.b},
        {"lit",
         [&] {
             UseLights(1);
             // A fourth component of 0 makes this a direction and not a point, so n.l is the same
             // all over the quad.
             const float direction[4] = {0, 0, 1, 0};
             m_renderer->setLightParams(0, LightDiffuse, diffuse);
             m_renderer->setLightParams(0, LightSpecular, specular);
             m_renderer->setLightParams(0, LightPosition, direction);
             m_renderer->setLightParams(1, LightDiffuse, diffuse1);
             m_renderer->setLightParams(1, LightPosition, direction);
             m_renderer->setMaterialShininess(4);
         },
         lit(0), lit(1), lit(2)},
        {"textured", [&] { UseTextures(1); }, base.r * 200 / 255, base.g * 100 / 255, base.b * 50 / 255},
        {"fog linear", fog(FogLinear), fogged(linear, 0), fogged(linear, 1), fogged(linear, 2)},
        {"fog exp", fog(FogExp), fogged(exp1, 0), fogged(exp1, 1), fogged(exp1, 2)},
        {"fog exp2", fog(FogExp2), fogged(exp2, 0), fogged(exp2, 1), fogged(exp2, 2)},
        // Below the reference the fragment is discarded and the clear colour stays.
        {"alpha 0.49 against 0.5", alpha(0.49f), 0, 0, 1},
        {"alpha 0.5 against 0.5", alpha(0.5f), base.r, base.g, base.b},
    };
    for (const Case& c : cases) {
        // Every case starts from a cleared target and all switches off, and its own setup comes
        // last so that it can override them. Without the clear, the discarded case would show the
        // previous quad and not blue. Light parameters do carry over, but they have no effect
        // while lighting is off.
        m_renderer->clear(ClearColorDepth);
        UseLights(0);
        UseTextures(0);
        m_renderer->setCap(CapFog, 0);
        m_renderer->setCap(CapAlphaTest, 0);
        m_renderer->setColor(base, PxColor::ColorReplace, kAll);
        c.setUp();
        Draw();
        ExpectPixel(c.r, c.g, c.b, c.name);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FixedFunction, OnlyUnitTwoOnSamplesUnitZero) {
    // The one-texture code reads unit 0 whichever unit is switched on; unit 0 holds a texture, unit 2 none.
    m_renderer->bindTexture(0, m_textures[0]);
    m_renderer->enableTexture(2);
    // The unit 0 coordinates must be on although it is unit 2 that is enabled, because the
    // one-texture code samples with them. The white base colour lets texel (0, 0) through
    // unchanged.
    m_renderer->enableVertexAttribArray(AttribTexCoord0);
    m_renderer->setColor(PxColor(1, 1, 1, 1), PxColor::ColorReplace, kAll);
    Draw();
    ExpectPixel(200 / 255.0f, 100 / 255.0f, 50 / 255.0f, "unit 2 on");
    auto* program = m_renderer->getActiveProgram();
    ASSERT_NE(program, nullptr);
    // The pixel alone does not tell which shader code ran; finding this component shows that the
    // one-texture part was chosen.
    EXPECT_NE(program->getComponentByName("FFPComponent_FragTexOne"), nullptr);
}

}  // namespace
