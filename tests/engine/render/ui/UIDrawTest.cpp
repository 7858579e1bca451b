// Drawing of elements, containers and 2D layers through the 2D graphics, on a renderer that records the calls over
// a recording GL interface: the rectangles each draw covers, the colours, the clip and the 2D projection.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/PxLayer2D.h"
#include "engine/render/PxRenderReset.h"
#include "engine/render/PxUISettings.h"
#include "tests/engine/render/2d/Recording2D.h"
#include "tests/engine/render/ui/TestElements.h"

namespace {

using pellix::PxColor;
using pellix::PxRect;
using qvtest::TestContainer;
using qvtest::TestElement;

// Also writes down the area of each fill ("fill x y w h") and the end points of each line ("line x1 y1 x2 y2"),
// read from the position array at the draw.
class GeometryRenderer : public Testing::Recording2DRenderer {
public:
    // In draw order, so a test compares both what was drawn and the sequence; cleared together
    // with the call log by the fixture's clear().
    std::vector<std::string> shapes;

    void setVertexAttribPointer(pellix::PxRendererDefs::VertexAttrib a, long size,
                                pellix::PxRendererDefs::VertexAttribDataType type, long stride, void* pointer,
                                unsigned char normalized, unsigned char flag) override {
        // Keeps just the address, not a copy: the vertices are read later, in drawElements, so the
        // array has to be still in place and filled by then.
        if (a == pellix::PxRendererDefs::AttribPosition) m_positions = static_cast<const float*>(pointer);
        Recording2DRenderer::setVertexAttribPointer(a, size, type, stride, pointer, normalized, flag);
    }
    void drawElements(pellix::PxRendererDefs::DrawMode mode, long count,
                      pellix::PxRendererDefs::VertexAttribDataType type, const void* indices) override {
        const auto* index = static_cast<const unsigned char*>(indices);
        // Indices are single bytes and each vertex takes three floats, so vertex 2 starts at float
        // 6; axis 0 is x and axis 1 is y, while z is never looked at. The cast to int drops any
        // fraction.
        auto at = [&](long i, int axis) { return int(m_positions[index[i] * 3 + axis]); };
        // Two indices make one line. Draws of another mode or count add no shape but are still
        // passed to the base recorder below.
        if (mode == pellix::PxRendererDefs::DrawLines && count == 2) {
            shapes.push_back("line " + std::to_string(at(0, 0)) + " " + std::to_string(at(0, 1)) + " " +
                             std::to_string(at(1, 0)) + " " + std::to_string(at(1, 1)));
        } else if (mode == pellix::PxRendererDefs::DrawTriangleStrip && count == 4) {
            // The smallest and largest of the four corners give the rectangle, so the order in
            // which the strip visits its corners does not matter.
            int x0 = at(0, 0), y0 = at(0, 1), x1 = x0, y1 = y0;
            for (long i = 1; i < 4; ++i) {
                x0 = std::min(x0, at(i, 0));
                x1 = std::max(x1, at(i, 0));
                y0 = std::min(y0, at(i, 1));
                y1 = std::max(y1, at(i, 1));
            }
            shapes.push_back("fill " + std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1 - x0) +
                             " " + std::to_string(y1 - y0));
        }
        Recording2DRenderer::drawElements(mode, count, type, indices);
    }

private:
    // Borrowed from the caller and null until a position array has been set, so a line or fill has
    // to come after setVertexAttribPointer for the position.
    const float* m_positions = nullptr;
};

// The four lines PxGraphics draws for the outline of r.
std::vector<std::string> Outline(int x, int y, int w, int h) {
    auto line = [](int a, int b, int c, int d) {
        return "line " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
               std::to_string(d);
    };
    // The tests compare whole vectors, so order and direction count: top, left, then bottom from
    // right to left and right from bottom to top. The far corner is x + w, not x + w - 1: a box at
    // 10 with width 100 ends at 110.
    return {line(x, y, x + w, y), line(x, y, x, y + h), line(x + w, y + h, x, y + h), line(x + w, y + h, x + w, y)};
}

// Sets up a 2D renderer on the fake GL for each test and tears it down again, because the hook
// values, the device information and the graphics are reached through static calls and would
// otherwise carry over from one test to the next.
class UIDraw : public testing::Test {
protected:
    // The order matters: the hooks hand over the GL interface and the 1024 by 600 size first, then
    // the orientation is set, and the graphics instance is fetched once the renderer has been made
    // and initialised. In portrait the native screen is 600 wide and 1024 high.
    void SetUp() override {
        Qel::QuorvaneZerirad::ApplicationHookValues values;
        values.graphicsContext = &gl;
        values.width = 1024;
        values.height = 600;
        Qel::QuorvaneZerirad::SetApplicationHookValues(values);
        shutdown_UIScreen();
        pellix::PxDeviceInfo::initialize(pellix::OrientationNone, false);
        pellix::PxDeviceInfo::setOrientation(pellix::OrientationPortrait);
        renderer = new GeometryRenderer();
        renderer->init();
        renderer->set2DDefaults();
        g = pellix::PxGraphics::getInstance();
    }
    // The layers' shared graphics pointer is dropped before the render state is reset, and the
    // hook values that point at gl go last. gl is a member, so it outlives all three steps.
    void TearDown() override {
        pellix::PxLayer2D::setGraphics(nullptr);
        pellix::PxResetRenderForTests();
        Qel::QuorvaneZerirad::SetApplicationHookValues({});
    }
    // Called right before the draw under test, so that calls made by the setup do not show up in
    // the comparisons.
    void clear() {
        renderer->shapes.clear();
        renderer->log.clear();
    }

    Testing::FakeGl gl;
    GeometryRenderer* renderer = nullptr;
    pellix::PxGraphics* g = nullptr;
};

// The frame is drawn as one outline for each pixel of its width, each a pixel further in than the
// last, and the fill comes first.
TEST_F(UIDraw, TheFillIsInsetByTheFrameAndTheFrameDrawsNestedRectangles) {
    struct Case {
        const char* what;
        PxRect bounds;
        int32_t frameWidth;
        std::vector<std::string> shapes;
    };
    // Frame width 2 moves the fill in by 2 on each side: 10 + 2, 20 + 2, 100 - 4 and 50 - 4. The
    // second outline is inset by 1, giving 11 21 98 48.
    std::vector<std::string> two = {"fill 12 22 96 46"};
    for (const auto& l : Outline(10, 20, 100, 50)) two.push_back(l);
    for (const auto& l : Outline(11, 21, 98, 48)) two.push_back(l);
    // Taking 1 off the top and bottom of a height of 1 would leave -1, so the vertical inset is
    // skipped and the fill stays at y 20 with height 1.
    std::vector<std::string> flat = {"fill 11 20 98 1"};
    for (const auto& l : Outline(10, 20, 100, 1)) flat.push_back(l);
    const Case cases[] = {
        {"frame width 2", PxRect(10, 20, 100, 50), 2, two},
        {"one pixel high: inset across only", PxRect(10, 20, 100, 1), 1, flat},
        {"no frame", PxRect(10, 20, 100, 50), 0, {"fill 10 20 100 50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to be set before the element is constructed, since that is when the width is taken.
        // The reset after it does not change the element already made.
        pellix::PxUISettings::m_iDefaultFrameWidth = c.frameWidth;
        TestElement e;
        pellix::PxUISettings::resetForTests();
        e.setLocalBounds(c.bounds.x, c.bounds.y, c.bounds.width, c.bounds.height);
        e.setFillColor(1, 0, 0, 1);
        e.setFrameColor(PxColor(0, 0, 1, 1));
        clear();
        e.render(g);
        EXPECT_EQ(renderer->shapes, c.shapes);
    }
}

TEST_F(UIDraw, ColoursTakeTheEffectiveAlphaAndFaintOnesAreNotDrawn) {
    TestContainer parent;
    parent.setLocalBounds(0, 0, 200, 200);
    // Leaves the child's fill as the sole shape, so the comparison below needs no entry for the
    // parent.
    parent.m_bDrawBackground = false;
    auto* e = new TestElement;
    e->setLocalBounds(0, 0, 50, 50);
    parent.addChildElement(e);
    parent.setAlpha(0.5f);
    e->setFillColor(0, 1, 0, 0.8f);
    e->setFrameColor(PxColor(0, 0, 1, 0.005f));
    clear();
    parent.render(g);
    EXPECT_EQ(renderer->shapes, (std::vector<std::string>{"fill 0 0 50 50"}));
    EXPECT_EQ(renderer->Calls("setColor 0 1 0"), (std::vector<std::string>{"setColor 0 1 0 0.4"}));

    // With the background off the fill goes too, and the frame was already too faint, so nothing
    // is left to draw.
    e->m_bDrawBackground = false;
    clear();
    parent.render(g);
    EXPECT_TRUE(renderer->shapes.empty());
}

// The child added last is drawn first, so the one added first ends up on top.
TEST_F(UIDraw, AContainerClipsAndDrawsItsChildrenBackToFront) {
    std::vector<std::string> log;
    TestContainer box;
    box.setLocalBounds(100, 100, 200, 200);
    const char* names[] = {"front", "middle", "back", "outside", "hidden"};
    for (const char* name : names) {
        auto* e = new TestElement;
        e->name = name;
        e->log = &log;
        e->m_bVisible = std::string(name) != "hidden";
        // At local x 250 the child lies beyond the container's width of 200, so nothing of it is
        // inside the clip and its render is not called.
        e->setLocalBounds(std::string(name) == "outside" ? 250 : 10, 10, 20, 20);
        box.addChildElement(e);
    }
    clear();
    box.render(g);
    EXPECT_EQ(log, (std::vector<std::string>{"back render", "middle render", "front render"}));
    // The clip is the container's, turned to the native portrait screen, and the outer clip comes back after.
    const std::vector<std::string> scissors = renderer->Calls("setScissor");
    // Three settings: the outer clip, the container's, and the outer one again. The count is
    // asserted first because the entries are then indexed.
    ASSERT_EQ(scissors.size(), 3u);
    // The native y counts from the bottom: 1024 - 100 - 200 = 724, while x stays 100.
    EXPECT_EQ(scissors[1], "setScissor 100 724 200 200");
    EXPECT_EQ(scissors[2], scissors[0]);
}

// Draws its tree, as a subclass would.
class DrawingLayer : public pellix::PxLayer2D {
public:
    DrawingLayer() {
        // A hidden layer's render makes no calls at all, as the end of the layer test shows.
        setVisible(true);
        auto* e = new TestElement;
        e->setLocalBounds(5, 5, 10, 10);
        e->setFillColor(1, 1, 1, 1);
        m_pBaseContainer->addChildElement(e);
    }
    void update(float) override {}

protected:
    // Uses the graphics given through setGraphics, which must therefore be called before the layer
    // renders.
    void myRender() override { m_pBaseContainer->render(m_pGraphics); }
    bool myTouchBegan(int32_t&, const pellix::PxTouchArgs&) override { return false; }
    bool myTouchMoved(int32_t&, const pellix::PxTouchArgs&) override { return false; }
    bool myTouchEnded(int32_t&, const pellix::PxTouchArgs&) override { return false; }
    void myTouchCancelled() override {}
};

TEST_F(UIDraw, ALayerDrawsInsideThePushed2DProjection) {
    pellix::PxLayer2D::setGraphics(g);
    DrawingLayer layer;
    clear();
    layer.render();
    const std::vector<std::string>& calls = renderer->log;
    // Gives the size of the log when the call is missing, and last gives -1. Both would satisfy
    // the comparisons with draw below, so the counts of pushes and pops are asserted before them.
    const auto first = [&](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    // Turns a reverse position into a forward index: a match on the final entry gives size - 1.
    const auto last = [&](const std::string& call) {
        return calls.rend() - std::find(calls.rbegin(), calls.rend(), call) - 1;
    };
    ASSERT_EQ(renderer->Calls("pushMatrix").size(), 3u) << "model, view and projection";
    ASSERT_EQ(renderer->Calls("popMatrix").size(), 3u);
    ASSERT_EQ(renderer->shapes, (std::vector<std::string>{"fill 5 5 10 10"}));
    const long draw = first("drawElements 5 4");
    EXPECT_LT(last("pushMatrix"), draw);
    EXPECT_GT(first("popMatrix"), draw);
    EXPECT_EQ(calls.back(), "setScissor 0 0 600 1024") << "the whole native screen after the layer";

    // Not even the matrices or the clip may be touched for a hidden layer, hence the check on the
    // whole log rather than on the shapes.
    layer.setVisible(false);
    clear();
    layer.render();
    EXPECT_TRUE(renderer->log.empty());
}

}  // namespace
