/*
 * Draws simple quads through the renderer on an off-screen surface and reads single pixels back,
 * then checks how a failed shader build is reported. The tests share a fixture that makes a new
 * renderer for each of them. The drawing tests set the 2D defaults first and then switch off
 * texturing and its coordinate array, so the base colour alone reaches the screen. State must be
 * set before the draw call that uses it, and pixels are read after the last draw.
 */
#include "tests/engine/render/gl/GlFixture.h"

namespace {
using namespace pellix;
using namespace pellix::PxRendererDefs;
using Smoke = Testing::RendererOnPbuffer<>;

TEST_F(Smoke, UnlitQuadShowsTheBaseColour) {
    static const float positions[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    static const unsigned short indices[] = {0, 1, 2, 0, 2, 3};
    m_renderer->set2DDefaults();
    m_renderer->disableTexture(0);
    m_renderer->setClearColor(PxColor(0, 0, 0, 1), PxColor::ColorReplace, static_cast<PxColor::ColorMask>(15));
    m_renderer->clear(ClearColorDepth);
    m_renderer->setColor(PxColor(1, 0.5f, 0.25f, 1), PxColor::ColorReplace, static_cast<PxColor::ColorMask>(15));
    m_renderer->disableVertexAttribArray(AttribTexCoord0);
    m_renderer->setVertexAttribPointer(AttribPosition, 3, DataFloat, 0, const_cast<float*>(positions), 0, 0);
    m_renderer->drawElements(DrawTriangles, 6, DataUnsignedShort, indices);
    auto p = Pixel(16, 16);
    EXPECT_NEAR(p[0], 255, 2);
    // 0.5 * 255 is 127.5 and 0.25 * 255 is 63.75, so the margin absorbs either way of rounding.
    // The black clear colour makes a missing quad read as 0.
    EXPECT_NEAR(p[1], 128, 2);
    EXPECT_NEAR(p[2], 64, 2);
}

// Two vertex buffers with their quads at the same offset: the second draw reads its own buffer.
TEST_F(Smoke, TwoBuffersAtOneOffsetDrawTheirOwnQuads) {
    // The halves meet at x = 0, so pixel column 8 of 32 lies in the left quad and column 24 in the
    // right one.
    static const float left[] = {-1, -1, 0, 0, -1, 0, 0, 1, 0, -1, 1, 0};
    static const float right[] = {0, -1, 0, 1, -1, 0, 1, 1, 0, 0, 1, 0};
    static const unsigned short indices[] = {0, 1, 2, 0, 2, 3};
    const auto all = static_cast<PxColor::ColorMask>(15);
    m_renderer->set2DDefaults();
    m_renderer->disableTexture(0);
    m_renderer->disableVertexAttribArray(AttribTexCoord0);
    m_renderer->setClearColor(PxColor(0, 0, 0, 1), PxColor::ColorReplace, all);
    m_renderer->clear(ClearColorDepth);
    unsigned long buffers[2];
    m_renderer->genBuffers(2, buffers);
    const float* sides[2] = {left, right};
    for (int i = 0; i < 2; ++i) {
        m_renderer->bindBuffer(BufferVertex, buffers[i]);
        // Both arrays hold 12 floats, so the size of the left one serves for both; sides[i] is a
        // pointer and would give the wrong size.
        m_renderer->bufferData(BufferVertex, sizeof left, sides[i], UsageStatic);
    }
    // The left quad twice (the stride written two ways), then the right one from the other buffer.
    const struct {
        int buffer;
        // Three floats take 12 bytes, and 0 means tightly packed, so both describe the same
        // layout.
        long stride;
    } draws[] = {{0, 12}, {0, 0}, {1, 0}};
    for (const auto& draw : draws) {
        // The attribute takes its data from the buffer bound when its pointer is set, so the bind
        // comes first, and the null pointer means offset 0 in that buffer. The second and third
        // draws pass identical pointer arguments. If the buffer were left out of the comparison,
        // the green quad would land on the left half.
        m_renderer->bindBuffer(BufferVertex, buffers[draw.buffer]);
        m_renderer->setVertexAttribPointer(AttribPosition, 3, DataFloat, draw.stride, nullptr, 0, 0);
        m_renderer->setColor(draw.buffer == 0 ? PxColor(1, 0, 0, 1) : PxColor(0, 1, 0, 1), PxColor::ColorReplace, all);
        m_renderer->drawElements(DrawTriangles, 6, DataUnsignedShort, indices);
    }
    m_renderer->bindBuffer(BufferVertex, 0);
    // Sends the unbinding to the GL before the buffers are deleted.
    m_renderer->flushState(ApplyBuffers);
    m_renderer->deleteBuffers(2, buffers);
    EXPECT_EQ(Pixel(8, 16), (std::vector<unsigned char>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(24, 16), (std::vector<unsigned char>{0, 255, 0, 255}));
}

}  // namespace

namespace {
using namespace pellix;

TEST_F(Smoke, MesaCompileErrorsAreLogged) {
    PxSmartPointer<PxShaderProgram> program = m_renderer->createShaderProgram();
    PxSmartPointer<PxShaderComponent> vertex = m_renderer->createShaderComponent(0);
    vertex->init(PxString("BrokenVertex"), PxShaderDefs::ShaderVertex, 0);
    vertex->setEntrySrc(PxString("    gl_Position = undeclared;\n"));
    PxSmartPointer<PxShaderComponent> fragment = m_renderer->createShaderComponent(0);
    // The fragment part is valid, so the failure can come from the vertex part alone.
    fragment->init(PxString("Plain"), PxShaderDefs::ShaderFragment, 0);
    fragment->setEntrySrc(PxString("    gl_FragColor = vec4(1.0);\n"));
    program->addComponent(vertex);
    program->addComponent(fragment);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(program->compile());
    const std::string log = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can match at the very start and nowhere else, so this
    // checks that the log begins with the heading and the indented driver text.
    EXPECT_EQ(log.rfind("ERROR:  Vertex shader compile failed for BrokenVertex:\nERROR:    ", 0), 0u) << log;
    // The driver words its own message, so the test looks just for the name of the unknown
    // variable.
    EXPECT_NE(log.find("undeclared"), std::string::npos) << log;
}

}  // namespace
