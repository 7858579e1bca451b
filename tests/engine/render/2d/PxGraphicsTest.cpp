// The 2D graphics interface on a recording renderer: which program each draw picks, the blend and colour state
// around the primitives, texture coordinates of images, clipping, the stacks and the image transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/PxG2DUtil.h"
#include "tests/engine/render/2d/Recording2D.h"

namespace {
using namespace pellix;
using namespace pellix::PxRendererDefs;
using Testing::Graphics2D;

// The draws made through the graphics, each with the program it must pick.
TEST_F(Graphics2D, EachDrawPicksItsProgram) {
    PxTexture* rgb = Texture(8, 8);
    // The draws are lambdas without captures, which turn into plain function pointers; the
    // graphics and the texture therefore come in as arguments.
    struct Case {
        const char* what;
        void (*draw)(PxGraphics*, PxTexture*);
        const char* program;
    } cases[] = {
        {"fillRect", [](PxGraphics* g, PxTexture*) { g->fillRect(1, 2, 3, 4, PxColor::COLOR_RED); }, "2DConstantColor"},
        {"drawLine", [](PxGraphics* g, PxTexture*) { g->drawLine(0, 0, 5, 5, PxColor::COLOR_RED); }, "2DConstantColor"},
        {"drawCircle", [](PxGraphics* g, PxTexture*) { g->drawCircle(5, 5, 3, PxColor::COLOR_RED); },
         "2DConstantColor"},
        {"fillGradient",
         [](PxGraphics* g, PxTexture*) { g->fillGradient(0, 0, 5, 5, PxColor::COLOR_RED, PxColor::COLOR_BLUE); },
         "2DVertexColorTexturing"},
        {"drawImage at white", [](PxGraphics* g, PxTexture* t) { g->drawImage(t, 0, 0); }, "2DTexturing"},
        {"drawImage after loadAlpha(0.5)",
         [](PxGraphics* g, PxTexture* t) {
             // Alpha below 1 has to be multiplied in, so the plain texturing program will not do.
             // The alpha goes back to 1 afterwards, because the cases share one graphics object
             // and the next starts from white at full alpha.
             g->loadAlpha(0.5f);
             g->drawImage(t, 0, 0);
             g->loadAlpha(1);
         },
         "2DConstantColorTexturing"},
        {"drawImage in red",
         [](PxGraphics* g, PxTexture* t) {
             g->loadColor(PxColor::COLOR_RED);
             g->drawImage(t, 0, 0);
             g->loadColor(PxColor::COLOR_WHITE);
         },
         "2DConstantColorTexturing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the program left by the previous case, so a draw that sets none cannot pass on an
        // earlier one's choice.
        renderer->setCustomBaseProgram(nullptr);
        c.draw(g, rgb);
        EXPECT_EQ(renderer->ProgramName(), c.program);
    }
}

TEST_F(Graphics2D, AHalfTransparentImageBlendsEvenWithoutTextureAlpha) {
    PxTexture* rgb = Texture(8, 8, PxTexture::FormatRGB);
    // The log is cleared just before each draw that is measured, so the counts below belong to
    // that draw alone.
    renderer->log.clear();
    g->drawImage(rgb, 0, 0);
    EXPECT_EQ(renderer->Calls("enableCap 1").size(), 0u);
    // At full alpha an RGB image has nothing to blend, and the draw says so with an explicit
    // disable instead of relying on the state it finds.
    EXPECT_EQ(renderer->Calls("disableCap 1").size(), 1u);

    // Now the need to blend comes from the graphics' alpha, though the texture is the same one
    // without alpha.
    g->loadAlpha(0.5f);
    renderer->log.clear();
    g->drawImage(rgb, 0, 0);
    EXPECT_EQ(renderer->Calls("enableCap 1").size(), 1u);
    EXPECT_EQ(renderer->Calls("setBlendFunc").back(), "setBlendFunc 6 7");
    // The renderer keeps the image's colour after the draw.
    EXPECT_EQ(renderer->Color().a, 0.5f);

    // An RGBA texture blends at full alpha; a premultiplied one with (one, 1 - source alpha).
    g->loadAlpha(1);
    PxTexture* rgba = Texture(8, 8, PxTexture::FormatRGBA);
    renderer->log.clear();
    g->drawImage(rgba, 0, 0);
    EXPECT_EQ(renderer->Calls("setBlendFunc"), std::vector<std::string>{"setBlendFunc 6 7"});
    // The texture carries the premultiplied mark, so the source factor changes with no call on the
    // graphics itself.
    rgba->setPremultipliedAlpha(1);
    renderer->log.clear();
    g->drawImage(rgba, 0, 0);
    EXPECT_EQ(renderer->Calls("setBlendFunc"), std::vector<std::string>{"setBlendFunc 1 7"});
}

// In this mode the caller owns the renderer's colour and blend state, and the image draw must not
// touch either.
TEST_F(Graphics2D, UnmanagedBlendingLeavesColourAndBlendAlone) {
    PxTexture* rgba = Texture(8, 8, PxTexture::FormatRGBA);
    g->setBlendingMode(PxGraphics::BlendModeUnmanaged);
    g->loadAlpha(0.5f);
    renderer->log.clear();
    g->drawImage(rgba, 0, 0);
    EXPECT_TRUE(renderer->Calls("setColor").empty());
    EXPECT_TRUE(renderer->Calls("enableCap").empty());
    EXPECT_TRUE(renderer->Calls("disableCap").empty());
    EXPECT_TRUE(renderer->Calls("setBlendFunc").empty());
    // The program is still chosen from the graphics' alpha of 0.5; only the colour and blend calls
    // are left out.
    EXPECT_EQ(renderer->ProgramName(), "2DConstantColorTexturing");
}

TEST_F(Graphics2D, BlendModesTable) {
    // The fill is opaque, so Auto turns blending off, while the modes from Alpha to
    // InverseMultiply turn it on whatever the colour's alpha. A value outside the modes, 8, makes
    // no blend call, like Unmanaged.
    struct Case {
        PxGraphics::BlendMode mode;
        const char* calls;  // the blend calls of one fill, joined by "|"
    } cases[] = {
        {PxGraphics::BlendModeAuto, "disableCap 1"},
        {PxGraphics::BlendModeNone, "disableCap 1"},
        {PxGraphics::BlendModeAlpha, "enableCap 1|setBlendFunc 6 7"},
        {PxGraphics::BlendModePremultiplied, "enableCap 1|setBlendFunc 1 7"},
        {PxGraphics::BlendModeAdditive, "enableCap 1|setBlendFunc 6 1"},
        {PxGraphics::BlendModeMultiply, "enableCap 1|setBlendFunc 0 2"},
        {PxGraphics::BlendModeInverseMultiply, "enableCap 1|setBlendFunc 0 3"},
        {PxGraphics::BlendModeUnmanaged, ""},
        {static_cast<PxGraphics::BlendMode>(8), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        g->setBlendingMode(c.mode);
        renderer->log.clear();
        g->fillRect(0, 0, 4, 4, PxColor::COLOR_GREEN);
        std::string calls;
        // A fill logs more than its blending, so only lines that begin with one of the three blend
        // calls are kept; rfind with position 0 tests just the start of a line.
        for (const std::string& call : renderer->log)
            if (call.rfind("enableCap 1", 0) == 0 || call.rfind("disableCap 1", 0) == 0 ||
                call.rfind("setBlendFunc", 0) == 0)
                calls += (calls.empty() ? "" : "|") + call;
        EXPECT_EQ(calls, c.calls);
    }
    // The mode is still the unknown 8 from the last case, so the return to Auto is a real change.
    g->forgetBlendingMode();
    EXPECT_EQ(g->getBlendingMode(), PxGraphics::BlendModeAuto);
}

TEST_F(Graphics2D, FillRectByAlpha) {
    // Alpha 0 and below: no renderer call at all, the state untouched.
    for (float alpha : {0.0f, -1.0f}) {
        renderer->log.clear();
        g->fillRect(0, 0, 10, 10, PxColor(1, 0, 0, alpha));
        EXPECT_TRUE(renderer->log.empty());
    }
    // The graphics' own colour and alpha are set to values the fill must neither use nor change:
    // the expected setColor below is 1 0 0 0.5, not scaled by 0.8.
    g->loadColor(PxColor(0.25f, 0.5f, 0.75f, 1));
    g->loadAlpha(0.8f);
    renderer->log.clear();
    g->fillRect(0, 0, 10, 10, PxColor(1, 0, 0, 0.5f));
    // The order is part of the test: blending, texture off, colour, vertices, program, draw, then
    // texturing, its attribute and white colour put back. An image drawn next relies on that last
    // group.
    const std::vector<std::string> expected = {
        "enableCap 1",
        "setBlendFunc 6 7",
        "disableTexture 0",
        "setColor 1 0 0 0.5",
        "setVertexAttribPointer 0 3 8 0",
        "disableVertexAttribArray 4",
        "setCustomBaseProgram",
        "drawElements 5 4",
        "enableTexture 0",
        "enableVertexAttribArray 4",
        "setColor 1 1 1 1",
    };
    EXPECT_EQ(renderer->log, expected);
    // The renderer is left at white, not at the fill's colour or the graphics' colour.
    EXPECT_EQ(renderer->Color().r, 1.0f);
    EXPECT_EQ(renderer->Color().a, 1.0f);
    PxColor c;
    g->getColor(c);
    EXPECT_EQ(c.r, 0.25f);
    EXPECT_EQ(c.g, 0.5f);
    EXPECT_EQ(c.b, 0.75f);
    EXPECT_EQ(g->getAlpha(), 0.8f);
    // The corners: bottom-left, bottom-right, top-left, top-right.
    const float* q = g->getPlainQuad();
    // Three floats a corner, x, y and z. Y grows downwards, so the bottom corners come first with
    // y = 10 and the top ones follow with y = 0.
    EXPECT_EQ(std::vector<float>(q, q + 12), (std::vector<float>{0, 10, 0, 10, 10, 0, 0, 0, 0, 10, 0, 0}));
}

// The line's colour has alpha 0.5 while the graphics' alpha is 1, and blending is turned off. To
// blend a line in Auto mode, a caller loads the alpha into the graphics.
TEST_F(Graphics2D, LinesBlendOnTheGraphicsAlphaNotTheirOwn) {
    renderer->log.clear();
    g->drawLine(0, 0, 10, 10, PxColor(1, 0, 0, 0.5f));
    EXPECT_EQ(renderer->Calls("disableCap 1").size(), 1u);
    EXPECT_TRUE(renderer->Calls("enableCap 1").empty());
    EXPECT_EQ(renderer->Calls("drawElements"), std::vector<std::string>{"drawElements 3 2"});
    EXPECT_EQ(renderer->Calls("setColor").back(), "setColor 1 1 1 1");

    renderer->log.clear();
    g->drawCircle(0, 0, 5, PxColor::COLOR_BLUE);
    // The circle is one draw of 100 vertices whatever its radius.
    EXPECT_EQ(renderer->Calls("drawElements"), std::vector<std::string>{"drawElements 2 100"});
}

// A rectangle is four separate lines, and a thickness or ring count of n repeats it n times:
// thickness 3 gives 12 draws, 2 rings give 8. Zero gives no draw.
TEST_F(Graphics2D, RectanglesAndRingsCountTheirLines) {
    const PxRect r(10, 10, 20, 20);
    struct Case {
        const char* what;
        void (*draw)(PxGraphics*, const PxRect&);
        size_t lines;
    } cases[] = {
        {"drawRect", [](PxGraphics* g, const PxRect& r) { g->drawRect(&r, PxColor::COLOR_RED); }, 4},
        {"thickness 0", [](PxGraphics* g, const PxRect& r) { g->drawRect(&r, PxColor::COLOR_RED, 0); }, 0},
        {"thickness 3", [](PxGraphics* g, const PxRect& r) { g->drawRect(&r, PxColor::COLOR_RED, 3); }, 12},
        {"0 rings",
         [](PxGraphics* g, const PxRect& r) { g->hilightRect(&r, 0, PxColor::COLOR_RED, PxColor::COLOR_BLUE); }, 0},
        {"2 rings",
         [](PxGraphics* g, const PxRect& r) { g->hilightRect(&r, 2, PxColor::COLOR_RED, PxColor::COLOR_BLUE); }, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        renderer->log.clear();
        c.draw(g, r);
        // A line is one draw with two vertices, so counting this call counts the lines.
        EXPECT_EQ(renderer->Calls("drawElements 3 2").size(), c.lines);
    }
}

// Ring i of n takes the blend i / (n - 1) from inner to outer. With three rings the steps are 0,
// 1/2 and 1, so the middle ring is (0.5, 0, 0.5). Each ring sets its colour four times, once a
// line.
TEST_F(Graphics2D, HilightRingsBlendFromInnerToOuter) {
    const PxRect r(10, 10, 20, 20);
    const PxColor inner(1, 0, 0, 1), outer(0, 0, 1, 1);
    // One ring has no span to blend over: the inner colour, not a division by zero.
    renderer->log.clear();
    g->hilightRect(&r, 1, inner, outer);
    EXPECT_EQ(renderer->Calls("setColor 1 0 0 1").size(), 4u);
    renderer->log.clear();
    g->hilightRect(&r, 3, inner, outer);
    EXPECT_EQ(renderer->Calls("setColor 1 0 0 1").size(), 4u);
    EXPECT_EQ(renderer->Calls("setColor 0.5 0 0.5 1").size(), 4u);
    EXPECT_EQ(renderer->Calls("setColor 0 0 1 1").size(), 4u);
}

TEST_F(Graphics2D, GradientColoursFollowTheCorners) {
    renderer->log.clear();
    g->fillGradient(0, 0, 5, 5, PxColor::COLOR_RED, PxColor::COLOR_BLUE);
    // The colours travel as vertex attribute 3, four floats a vertex, which is why no setColor
    // appears in the log.
    EXPECT_EQ(renderer->Calls("setVertexAttribPointer 3"), std::vector<std::string>{"setVertexAttribPointer 3 4 8 0"});
    // The colour attribute has to be off at the end, or the next draw would go on reading the
    // gradient's colours.
    EXPECT_EQ(renderer->log.back(), "disableVertexAttribArray 3");
    EXPECT_TRUE(renderer->Calls("setColor").empty());
}

// Texture coordinates of drawImage (one texel in from the source's left and bottom edges) and of a batch quad
// (exact edges), for a 16 x 8 texture, by source and flags. Corners: bottom-left, bottom-right, top-left,
// top-right; values (u of corners 0 and 1, v of corners 0 and 2).
TEST_F(Graphics2D, ImageTextureCoordinates) {
    PxTexture* t = Texture(16, 8);
    const float W = 16, H = 8;
    // Source y counts from the top and v from the bottom. For (2, 1, 4, 3) on 16 x 8 that gives u
    // from 2/16 to 5/16 and v from 5/8 to 8/8. Flag 2 swaps the horizontal edges, 6/16 to 3/16,
    // and flag 1 the vertical ones, 7/8 to 4/8.
    struct Case {
        const char* what;
        bool whole;
        PxRectF source;
        unsigned long flags;
        float u0, u1, v0, v2;
    } cases[] = {
        {"whole", true, {}, 0, 0, (W - 1) / W, 1 / H, (H + 1) / H},
        {"source", false, {2, 1, 4, 3}, 0, 2 / W, 5 / W, (H - 1 - 3 + 1) / H, (H - 1 + 1) / H},
        {"mirrored u", false, {2, 1, 4, 3}, 2, (2 + 4) / W, (2 + 1) / W, (H - 1 - 3 + 1) / H, (H - 1 + 1) / H},
        {"mirrored v", false, {2, 1, 4, 3}, 1, 2 / W, 5 / W, (H - 1) / H, (H - 1 - 3) / H},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g->drawImage(t, c.whole ? nullptr : &c.source, 0, 0, c.flags);
        // Five floats a vertex, x, y, z, u and v, so q[5 + 3] is the second corner's u and q[10 +
        // 4] the third corner's v.
        const float* q = g->getTexturedQuad();
        EXPECT_FLOAT_EQ(q[3], c.u0);
        EXPECT_FLOAT_EQ(q[5 + 3], c.u1);
        EXPECT_FLOAT_EQ(q[4], c.v0);
        EXPECT_FLOAT_EQ(q[10 + 4], c.v2);
        // The quad has the source's size.
        const float sw = c.whole ? W : c.source.width, sh = c.whole ? H : c.source.height;
        // The inset applies to the texture coordinates only: a source 4 wide is still drawn 4
        // wide.
        EXPECT_FLOAT_EQ(q[5] - q[0], sw);
        EXPECT_FLOAT_EQ(q[1] - q[10 + 1], sh);
    }
}

TEST_F(Graphics2D, ImagePositionScaleAndRotation) {
    PxTexture* t = Texture(16, 8);
    g->drawImage(t, 100, 50);
    // The pointer is taken once and read again after the later draws, which write their corners
    // into the same array.
    const float* q = g->getTexturedQuad();
    EXPECT_EQ(std::vector<float>({q[0], q[1], q[10], q[11], q[15], q[16]}),
              std::vector<float>({100, 58, 100, 50, 116, 50}));

    // Turned a quarter about its centre, the centre stays at (x + ox, y + oy).
    g->loadOffset(8, 4);
    g->loadRotation(90);
    g->drawImage(t, 100, 50);
    float cx = 0, cy = 0;
    for (int i = 0; i < 4; ++i) cx += q[i * 5] / 4, cy += q[i * 5 + 1] / 4;
    EXPECT_NEAR(cx, 108, 1e-4);
    EXPECT_NEAR(cy, 54, 1e-4);
    // From the pivot the top-left corner is (-8, -4). A quarter turn takes (x, y) to (-y, x),
    // which is (4, -8), so it ends at (112, 46).
    EXPECT_NEAR(q[11], 54 - 8, 1e-4);  // the top-left corner now lies above the centre by half the width
    EXPECT_NEAR(q[10], 108 + 4, 1e-4);

    // Scaled twice about the pivot, with z.
    g->loadRotation(0);
    g->loadScale(2);
    g->setZ(-3);
    g->drawImage(t, 100, 50);
    EXPECT_FLOAT_EQ(q[10], 108 - 16);
    EXPECT_FLOAT_EQ(q[11], 54 - 8);
    EXPECT_FLOAT_EQ(q[15], 108 + 16);
    EXPECT_FLOAT_EQ(q[2], -3);
}

TEST_F(Graphics2D, CropRectangleForms) {
    // Mirroring starts the rectangle at its far edge and makes the size negative: x 2 with width 4
    // becomes 6 and -4. In the ten-argument form the start is the origin's x plus the crop width,
    // 1 + 4 = 5, but where crop and origin start together it is the origin's far edge, 3 + 9 = 12
    // for y.
    struct Case {
        unsigned long flags;
        bool tenArguments;
        float x, y, w, h;
    } cases[] = {
        {0, false, 2, 3, 4, 5}, {2, false, 6, 3, -4, 5},    {1, false, 2, 8, 4, -5},    {3, false, 6, 8, -4, -5},
        {0, true, 2, 3, 4, 5},  {2, true, 1 + 4, 3, -4, 5}, {1, true, 2, 3 + 9, 4, -5},
    };
    for (const Case& c : cases) {
        // Flags and form in one number: 21 is flag 2 with ten arguments, 20 the same flag with
        // five.
        SCOPED_TRACE(c.flags * 10 + c.tenArguments);
        if (c.tenArguments)
            // The origin rectangle (1, 3, 7, 9): x differs from its x, y equals its y.
            g->setCropRect(2, 3, 4, 5, c.flags, 1, 3, 7, 9, false);
        else
            g->setCropRect(2, 3, 4, 5, c.flags);
        const float* crop = g->getCropRect();
        EXPECT_EQ(std::vector<float>(crop, crop + 4), (std::vector<float>{c.x, c.y, c.w, c.h}));
    }
    // Ten arguments, x at the origin's: the origin's far edge.
    g->setCropRect(2, 3, 4, 5, 2, 2, 0, 7, 9, false);
    EXPECT_EQ(g->getCropRect()[0], 2 + 7);
}

TEST_F(Graphics2D, ColourAndAlphaStacksAreSeparate) {
    g->loadColor(PxColor(0.1f, 0.2f, 0.3f, 0.9f));  // alpha is not the colour's
    EXPECT_EQ(g->getAlpha(), 1.0f);
    g->loadAlpha(0.4f);
    PxColor c;
    g->getColor(c);
    // getColor reports alpha 1 although 0.9 came in with the colour and 0.4 was loaded as alpha.
    // The alpha is read through getAlpha.
    EXPECT_EQ(c.a, 1.0f);
    g->pushColor();
    g->pushAlpha();
    g->loadColor(PxColor::COLOR_BLACK);
    g->loadAlpha(0.7f);
    // Both values were changed after the pushes, so each pop shows what it restores and what it
    // leaves.
    g->popColor();
    EXPECT_EQ(g->getAlpha(), 0.7f);  // popColor leaves alpha
    g->getColor(c);
    EXPECT_EQ(c.r, 0.1f);
    // Black again before popAlpha, so that a colour brought back along with the alpha would show
    // as 0.1 in red.
    g->loadColor(PxColor::COLOR_BLACK);
    g->popAlpha();
    EXPECT_EQ(g->getAlpha(), 0.4f);
    g->getColor(c);
    EXPECT_EQ(c.r, 0.0f);  // popAlpha leaves the colour

    // Scale and offset are saved as pairs. After the push x and y are changed separately, and one
    // pop brings both back.
    g->loadScale(3);
    g->pushScale();
    g->loadXScale(1);
    g->loadYScale(2);
    EXPECT_EQ(g->getScale().x, 1.0f);
    g->popScale();
    EXPECT_EQ(g->getScale().y, 3.0f);
    g->loadOffset(4, 5);
    g->pushOffset();
    g->loadOffset(0, 0);
    g->popOffset();
    EXPECT_EQ(g->getOffsetX(), 4.0f);
    EXPECT_EQ(g->getOffsetY(), 5.0f);
}

// Every stack holds 16: the 17th push is refused, a pop of an empty stack is ignored, each with a log line.
TEST_F(Graphics2D, StacksRefuseOverflowAndUnderflow) {
    // Each stack is driven by the same four steps: load puts a number into the current state, push
    // and pop save and restore it, and get reads it back. A new stack needs only a row here.
    struct Case {
        const char* what;
        void (*push)(PxGraphics*);
        void (*pop)(PxGraphics*);
        void (*load)(PxGraphics*, float);
        float (*get)(PxGraphics*);
    } cases[] = {
        {"alpha", [](PxGraphics* g) { g->pushAlpha(); }, [](PxGraphics* g) { g->popAlpha(); },
         [](PxGraphics* g, float v) { g->loadAlpha(v); }, [](PxGraphics* g) { return g->getAlpha(); }},
        {"colour", [](PxGraphics* g) { g->pushColor(); }, [](PxGraphics* g) { g->popColor(); },
         [](PxGraphics* g, float v) { g->loadColor(PxColor(v, 0, 0, 1)); },
         [](PxGraphics* g) { return g->getCurrentColor().r; }},
        {"scale", [](PxGraphics* g) { g->pushScale(); }, [](PxGraphics* g) { g->popScale(); },
         [](PxGraphics* g, float v) { g->loadScale(v); }, [](PxGraphics* g) { return g->getScale().x; }},
        {"offset", [](PxGraphics* g) { g->pushOffset(); }, [](PxGraphics* g) { g->popOffset(); },
         [](PxGraphics* g, float v) { g->loadOffset(v, v); }, [](PxGraphics* g) { return g->getOffsetX(); }},
        {"clip", [](PxGraphics* g) { g->pushClipRect(); }, [](PxGraphics* g) { g->popClipRect(); },
         [](PxGraphics* g, float v) {
             // The value travels in x. The rectangle is 1 x 1 and the values run to 17, so it lies
             // within the screen and is not cut, which would change x.
             const PxRect r(int(v), 0, 1, 1);
             g->setClipRect(&r);
         },
         [](PxGraphics* g) { return float(g->getClipRect().x); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStdout();
        c.pop(g);  // empty
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.rfind("ERROR:  ", 0), 0u) << out;
        for (int i = 0; i < 16; ++i) {
            c.load(g, float(i + 1));
            c.push(g);
        }
        // The value 17 is current when the push is refused and so is never saved. Had it
        // overwritten the top entry, the first pop below would give 17 instead of 16.
        c.load(g, 17);
        testing::internal::CaptureStdout();
        c.push(g);
        out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.rfind("ERROR:  ", 0), 0u) << out;
        // The values come back last in, first out, which also shows that the refused push left the
        // count at 16.
        for (int i = 16; i >= 1; --i) {
            c.pop(g);
            EXPECT_EQ(c.get(g), float(i));
        }
        testing::internal::CaptureStdout();
        c.pop(g);
        out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("ERROR:  "), std::string::npos);
        // The refused pop leaves the current value as the last good pop set it.
        EXPECT_EQ(c.get(g), 1.0f);
    }
}

TEST_F(Graphics2D, NestedClipsAreRestoredByPop) {
    // Portrait, so the scissor is the rectangle with y measured from the bottom of the 600 x 1024 screen.
    const PxRect outer(10, 20, 100, 200), inner(0, 0, 300, 400);
    renderer->log.clear();
    // A push with a rectangle saves the current clip, then sets the new one. The save sets the
    // scissor to the current clip once more, hence two scissor calls for each push in the list
    // below.
    g->pushClipRect(&outer);
    g->pushClipRect(&inner);  // larger than the outer one: not narrowed by it
    EXPECT_EQ(g->getClipRect().width, 300);
    g->popClipRect();
    EXPECT_EQ(g->getClipRect().x, 10);
    g->popClipRect();
    EXPECT_EQ(g->getClipRect().width, 600);
    EXPECT_EQ(g->getClipRect().height, 1024);
    // For outer, y = 1024 - 20 - 200 = 804; for inner, 1024 - 0 - 400 = 624.
    const std::vector<std::string> expected = {
        "setScissor 0 0 600 1024",    // the whole screen, saved
        "setScissor 10 804 100 200",  // outer
        "setScissor 10 804 100 200",  // outer, saved
        "setScissor 0 624 300 400",   // inner
        "setScissor 10 804 100 200",  // back to outer
        "setScissor 0 0 600 1024",    // back to the screen
    };
    EXPECT_EQ(renderer->Calls("setScissor"), expected);
    // A clip partly off the screen is cut to it.
    const PxRect off(-50, -50, 100, 100);
    renderer->log.clear();
    // Cutting takes 50 off each size and moves the corner to (0, 0). Measured from the bottom, y
    // is then 1024 - 50 = 974.
    g->setClipRect(&off);
    EXPECT_EQ(renderer->Calls("setScissor"), std::vector<std::string>{"setScissor 0 974 50 50"});
}

TEST_F(Graphics2D, ShutdownGivesAFreshObjectAndKeepsThePrograms) {
    g->loadAlpha(0.3f);
    g->loadScale(2);
    PxShaderProgram* first = PxGraphics::getShaderProgram(0);
    // Null is ruled out here, since the comparison at the end would also hold for two nulls.
    ASSERT_NE(first, nullptr);
    PxGraphics::shutdown();
    // After a shutdown getInstance makes a new object with alpha and scale at 1 and its own batch
    // of 1000 elements. Pointers to the old object must not be used from here on.
    PxGraphics* fresh = PxGraphics::getInstance();
    EXPECT_EQ(fresh->getAlpha(), 1.0f);
    EXPECT_EQ(fresh->getScale().x, 1.0f);
    EXPECT_EQ(fresh->getRenderBatch()->getElementCapacity(), 1000);
    EXPECT_EQ(PxGraphics::getShaderProgram(0), first);
}

}  // namespace
