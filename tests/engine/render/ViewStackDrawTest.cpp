// The view stack's draw step through the renderer: the scissor test is off and colour and depth are cleared
// before the layers draw, and the scissor test is on again after them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/PxLayer.h"
#include "engine/render/PxViewStack.h"
#include "tests/engine/render/FakeGl.h"

namespace {
using namespace pellix;

class ScissorProbe : public PxLayer {
public:
    std::vector<int> seen;
    void render() override { seen.push_back(PxRenderer::getInstance()->isCapEnabled(PxRendererDefs::CapScissorTest)); }
    void update(float) override {}
};

TEST(ViewStackDraw, ClearsWithTheScissorTestOffAndTurnsItOnAfter) {
    Testing::FakeRenderer fake;
    fake.renderer->enableCap(PxRendererDefs::CapScissorTest);
    fake.renderer->colorMask(static_cast<PxColor::ColorMask>(0));
    fake.renderer->flushState(PxRendererDefs::ApplyAll);
    ScissorProbe layer;
    layer.setVisible(true);
    fake.gl.Clear();
    PxViewStack::renderLayers();
    EXPECT_EQ(layer.seen, std::vector<int>{0});
    EXPECT_EQ(fake.renderer->isCapEnabled(PxRendererDefs::CapScissorTest), 1);
    EXPECT_EQ(fake.gl.Calls("glColorMask"),
              std::vector<std::string>{"glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE)"});
    EXPECT_EQ(fake.gl.Calls("glClear"), std::vector<std::string>{"glClear(GL_DEPTH_BUFFER_BIT|GL_COLOR_BUFFER_BIT)"});
}

}  // namespace
