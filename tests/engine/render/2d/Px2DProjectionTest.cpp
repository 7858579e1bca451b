// The 2D projection of each orientation, the scissor, the screen points, and the life of the 2D programs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/PxVector.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxShaderManager.h"
#include "tests/engine/render/2d/Recording2D.h"

namespace {
using namespace pellix;
using namespace pellix::PxRendererDefs;
using Testing::Graphics2D;

// A 2D point is judged by where it lands in the view, so each test pushes a projection, reads
// points back through Ndc and pops it again. The matrices are read from the renderer at each call,
// which lets one helper serve every orientation.
class Projection : public Graphics2D {
protected:
    // The normalised device coordinates of a 2D point under the renderer's matrices.
    PxVector4 Ndc(float x, float y) {
        PxMatrix44 pv, pvm;
        // The product is projection x view x model, so the model matrix acts on the point first.
        // Swapping the operands would give other numbers as soon as one of the matrices is not the
        // identity.
        pv.setMultiply(renderer->getMatrix(MatrixProjection), renderer->getMatrix(MatrixView));
        pvm.setMultiply(pv, renderer->getMatrix(MatrixModel));
        PxVector4 out;
        // The point goes in with w = 1, so that translations count. The result is not divided by
        // w: the orientation test checks that w stays 1, which makes these coordinates the
        // normalised ones already.
        pvm.multiply(PxVector4(x, y, 0, 1), out);
        return out;
    }
};

// Native 600 x 1024. Each orientation's mapping of three 2D points, against the closed forms.
TEST_F(Projection, EachOrientationMapsTheTopLeftOrigin) {
    const float W = 600, H = 1024;
    // The expected place is a formula for each axis. In the two landscape cases the axes change
    // places, so the view's x comes from the point's y: (100, 250) in OrientationLandscape lands
    // at x = 1 - 500 / 600 = 0.167 and y = 1 - 200 / 1024 = 0.805.
    struct Case {
        ScreenOrientation orientation;
        float (*ndcX)(float x, float y, float W, float H);
        float (*ndcY)(float x, float y, float W, float H);
    } cases[] = {
        {OrientationPortrait, [](float x, float, float W, float) { return 2 * x / W - 1; },
         [](float, float y, float, float H) { return 1 - 2 * y / H; }},
        {OrientationPortraitUpsideDown, [](float x, float, float W, float) { return 1 - 2 * x / W; },
         [](float, float y, float, float H) { return 2 * y / H - 1; }},
        {OrientationLandscape, [](float, float y, float W, float) { return 1 - 2 * y / W; },
         [](float x, float, float, float H) { return 1 - 2 * x / H; }},
        {OrientationLandscapeReversed, [](float, float y, float W, float) { return 2 * y / W - 1; },
         [](float x, float, float, float H) { return 2 * x / H - 1; }},
    };
    // The origin, an inner point, and the far corner of a landscape screen. In portrait the last
    // one lies outside the view, at x = 2 * 1024 / 600 - 1 = 2.41, so the mapping is also checked
    // beyond the edges, where nothing may clamp it.
    const float points[][2] = {{0, 0}, {100, 250}, {1024, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        PxG2DUtil::pushOrthoProjectionMatrix(c.orientation);
        for (const auto& p : points) {
            const PxVector4 ndc = Ndc(p[0], p[1]);
            EXPECT_NEAR(ndc.x, c.ndcX(p[0], p[1], W, H), 1e-5);
            EXPECT_NEAR(ndc.y, c.ndcY(p[0], p[1], W, H), 1e-5);
            EXPECT_NEAR(ndc.w, 1, 1e-6);
        }
        // Each push has its pop within the same turn, so the next orientation starts from the
        // matrices this one found.
        PxG2DUtil::popOrthoProjectionMatrix();
    }
    // Portrait: the corners of the screen land on the corners of the view.
    PxG2DUtil::pushOrthoProjectionMatrix(OrientationPortrait);
    EXPECT_NEAR(Ndc(W, H).x, 1, 1e-6);
    EXPECT_NEAR(Ndc(W, H).y, -1, 1e-6);
    PxG2DUtil::popOrthoProjectionMatrix();
}

// The three matrices differ from one another and from the identity, so a matrix that is not
// restored, or is restored into another's place, fails the comparison.
TEST_F(Projection, PopRestoresAllThreeMatrices) {
    PxMatrix44 model, view, projection;
    model.setRotateX(0.3f);
    view.setRotateY(0.7f);
    PxMatrix44::createPerspectiveProjection(projection, -1, 1, -1, 1, 1, 10);
    renderer->setMatrixMode(MatrixModel);
    renderer->loadMatrix(model);
    renderer->setMatrixMode(MatrixView);
    renderer->loadMatrix(view);
    renderer->setMatrixMode(MatrixProjection);
    renderer->loadMatrix(projection);
    // OrientationNone is in the list because it takes the current orientation through the same
    // push, and has to be undone by the same pop.
    for (ScreenOrientation o : {OrientationNone, OrientationLandscape, OrientationPortrait,
                                OrientationLandscapeReversed, OrientationPortraitUpsideDown}) {
        SCOPED_TRACE(o);
        PxG2DUtil::pushOrthoProjectionMatrix(o);
        EXPECT_TRUE(renderer->getMatrix(MatrixModel).isIdentity());
        // Shows that the push really replaced the projection. Without this, the checks after the
        // pop would say little about restoring it.
        EXPECT_NE(renderer->getMatrix(MatrixProjection), projection);
        PxG2DUtil::popOrthoProjectionMatrix();
        // The comparison is exact, with no tolerance: the pop has to bring back the saved values
        // themselves, not ones worked out by undoing the push.
        EXPECT_EQ(renderer->getMatrix(MatrixModel), model);
        EXPECT_EQ(renderer->getMatrix(MatrixView), view);
        EXPECT_EQ(renderer->getMatrix(MatrixProjection), projection);
    }
}

TEST_F(Projection, OrientationNoneTakesTheCurrentOneAndUnknownIsPortrait) {
    // The current orientation is set to one whose result at the origin differs from portrait's:
    // landscape gives x = 1 there, portrait gives -1.
    PxDeviceInfo::setOrientation(OrientationLandscape);
    PxG2DUtil::pushOrthoProjectionMatrix(OrientationNone);
    EXPECT_NEAR(Ndc(0, 0).x, 1, 1e-6);  // the landscape mapping
    PxG2DUtil::popOrthoProjectionMatrix();
    // An orientation outside the four gets a usable projection (the native way up), not one of zero extent.
    PxG2DUtil::pushOrthoProjectionMatrix(static_cast<ScreenOrientation>(3));
    // The middle of the native 600 x 1024 screen. Portrait gives 2 * 300 / 600 - 1 = 0 and 1 - 2 *
    // 512 / 1024 = 0, while a landscape mapping would put x at 1 - 1024 / 600, about -0.71.
    const PxVector4 ndc = Ndc(300, 512);
    EXPECT_NEAR(ndc.x, 0, 1e-6);
    EXPECT_NEAR(ndc.y, 0, 1e-6);
    PxG2DUtil::popOrthoProjectionMatrix();
}

// The expected numbers follow from the rectangle and the 600 x 1024 screen. Portrait: y = 1024 -
// 20 - 40 = 964. Upside down: x = 600 - 10 - 30 = 560. Landscape swaps width and height: x = 600 -
// 20 - 40 = 540 and y = 1024 - 10 - 30 = 984.
TEST_F(Projection, ScissorInEachOrientation) {
    const PxRect r(10, 20, 30, 40);
    struct Case {
        ScreenOrientation orientation;
        const char* scissor;
    } cases[] = {
        {OrientationPortrait, "setScissor 10 964 30 40"},            // y from the bottom
        {OrientationPortraitUpsideDown, "setScissor 560 20 30 40"},  // turned a half
        {OrientationLandscape, "setScissor 540 984 40 30"},          // a quarter each way
        {OrientationLandscapeReversed, "setScissor 20 10 40 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        // The scissor call takes no orientation argument, it follows the current one, so this has
        // to be set before it.
        PxDeviceInfo::setOrientation(c.orientation);
        renderer->log.clear();
        PxG2DUtil::setScissorRectWithOrientation(&r, ScreenOriginMirrorY);
        // A null rectangle opens the scissor to the whole screen, given in native size in each of
        // the orientations.
        PxG2DUtil::setScissorRectWithOrientation(nullptr, ScreenOriginMirrorY);
        // The whole log is compared, so each call may make one renderer call and no more.
        EXPECT_EQ(renderer->log, (std::vector<std::string>{c.scissor, "setScissor 0 0 600 1024"}));
    }
}

TEST_F(Projection, ScreenPoints) {
    const float W = 600, H = 1024;
    const PxPointF centre = PxG2DUtil::getScreenCenterPoint(true);
    EXPECT_EQ(centre.x, W / 2);
    EXPECT_EQ(centre.y, H / 2);
    // Each side's point is the centre of a screen laid against that side, so the top one in
    // portrait is at y = -H / 2. The rows fit a shift of the side by the orientation, modulo 4:
    // landscape adds 1, upside down 2, landscape reversed 3. Landscape side 3 thus becomes 0, the
    // top.
    struct Case {
        ScreenOrientation orientation;
        int side;
        float x, y;
    } cases[] = {
        {OrientationPortrait, 0, W / 2, -H / 2},          {OrientationPortrait, 1, 1.5f * W, H / 2},
        {OrientationPortrait, 2, W / 2, 1.5f * H},        {OrientationPortrait, 3, -W / 2, H / 2},
        {OrientationLandscape, 0, 1.5f * W, H / 2},       {OrientationLandscape, 3, W / 2, -H / 2},
        {OrientationLandscapeReversed, 0, -W / 2, H / 2}, {OrientationPortraitUpsideDown, 0, W / 2, 1.5f * H},
        {OrientationPortrait, 4, W / 2, -H / 2},   // 4 wraps to the top
        {OrientationPortrait, -1, W / 2, H / 2},   // a negative side stays negative: the centre
        {OrientationLandscape, 7, W / 2, -H / 2},  // 8 wraps to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.orientation) + " side " + std::to_string(c.side));
        PxDeviceInfo::setOrientation(c.orientation);
        // The table holds sides as plain ints and casts them here, so that it can also pass 4, 7
        // and -1, which lie outside 0 to 3.
        const PxPointF p =
            PxG2DUtil::getScreenSideCenterPointWithOrientation(static_cast<PxG2DUtil::ScreenSide>(c.side), true);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
}

// Needs no renderer, hence no fixture. Without step arguments the blend is halfway; with them it
// is a + (b - a) * step / steps, so 0 of 4 is the first colour, 4 of 4 the second, and 1 of 4
// takes red from 1 to 0.75.
TEST(PxG2DUtil, BlendColors) {
    const PxColor a(1, 0, 0.5f, 1), b(0, 1, 0.5f, 0);
    const PxColor half = PxG2DUtil::blendColors(a, b);
    EXPECT_EQ(half.r, 0.5f);
    EXPECT_EQ(half.a, 0.5f);
    const PxColor first = PxG2DUtil::blendColors(a, b, 0, 4), last = PxG2DUtil::blendColors(a, b, 4, 4);
    EXPECT_EQ(first.r, 1.0f);
    EXPECT_EQ(first.a, 1.0f);
    EXPECT_EQ(last.g, 1.0f);
    EXPECT_EQ(last.a, 0.0f);
    EXPECT_EQ(PxG2DUtil::blendColors(a, b, 1, 4).r, 0.75f);
}

class Programs : public Graphics2D {};

TEST_F(Programs, InvalidModesAreRefusedWithTheirMessages) {
    // The mode is an int so that rows can hold 3 and -1. ColorModulationNone is refused only
    // without texturing: the activation ahead of the loop uses it with texturing and succeeds.
    struct Case {
        bool textured;
        int mode;
        const char* message;
    } cases[] = {
        {false, PxGraphics::ColorModulationNone,
         "Error:  2D shader was requested with texturing disabled and an unknown or illegal color modulation "
         "mode\n"},
        {false, 3,
         "Error:  2D shader was requested with texturing disabled and an unknown or illegal color modulation "
         "mode\n"},
        {true, 3, "Error:  activate2DShader called with an invalid color modulation mode\n"},
        {true, -1, "Error:  activate2DShader called with an invalid color modulation mode\n"},
    };
    // Puts a known program in place first, because a refused request must leave the renderer with
    // the program it had.
    PxGraphics::activate2DShader(true, PxGraphics::ColorModulationNone);
    PxShaderProgram* before = renderer->Program();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The messages go to standard output. The capture is opened and closed for each case, so
        // one case's message cannot be counted for the next.
        testing::internal::CaptureStdout();
        PxGraphics::activate2DShader(c.textured, static_cast<PxGraphics::PxGraphicsColorModulationMode>(c.mode));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        EXPECT_EQ(renderer->Program(), before);
    }
}

TEST_F(Programs, TheFourProgramsCarryTheirNamesAndUniforms) {
    const char* names[] = {"2DConstantColor", "2DTexturing", "2DConstantColorTexturing", "2DVertexColorTexturing"};
    const std::vector<std::vector<std::string>> uniforms = {
        {"u_modelViewProjection", "u_materialBase"},
        {"u_modelViewProjection", "u_textureMat[0]", "u_texture0"},
        {"u_modelViewProjection", "u_textureMat[0]", "u_materialBase", "u_texture0"},
        {"u_modelViewProjection", "u_textureMat[0]", "u_enableTex[0]", "u_texture0"},
    };
    // The index picks the row in both tables, so a program added to the graphics needs a name and
    // a uniform list here too, or the loop reads past their ends.
    for (int i = 0; i < PxGraphics::NumShaders; ++i) {
        SCOPED_TRACE(names[i]);
        PxShaderProgram* p = PxGraphics::getShaderProgram(i);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->isBuiltin());
        EXPECT_TRUE(p->isCompiled());
        // An assertion rather than an expectation, since the loop below fetches components 0 and 1
        // without looking further.
        ASSERT_EQ(p->getNumComponents(), 2);
        std::vector<std::string> declared;
        for (int c = 0; c < 2; ++c) {
            PxShaderComponent* component = p->getComponent(c);
            EXPECT_EQ(std::string(component->getName().getData()), names[i]);
            EXPECT_EQ(component->getType(), c == 0 ? PxShaderDefs::ShaderVertex : PxShaderDefs::ShaderFragment);
            // The room reserved for uniforms is filled exactly, so a uniform added to a component
            // needs its capacity raised with it.
            EXPECT_EQ(component->getNumUniforms(), component->getUniformCapacity());
            for (long u = 0; u < component->getNumUniforms(); ++u)
                declared.push_back(component->getUniform(u)->getName().getData());
        }
        // The names are joined with the vertex component's first and the fragment component's
        // after them, and their order counts.
        EXPECT_EQ(declared, uniforms[i]);
    }
    // The vertex-colour program's entry: three pieces joined by tabs.
    EXPECT_EQ(std::string(PxGraphics::getShaderProgram(3)->getComponent(1)->getEntrySrc().getData()),
              "if (!u_enableTex[0]){\tgl_FragColor = v_primaryColor;}else{\tgl_FragColor = v_primaryColor * "
              "texture2D(u_texture0, v_texcoord[0]);}");
}

TEST_F(Programs, BuiltOnceReleasedWithTheRendererAndBuiltAgainByTheNext) {
    gl.Clear();
    PxGraphics::buildShaders();
    EXPECT_TRUE(gl.Calls("glCreateProgram").empty());  // already built by the graphics
    PxShaderProgram* held = PxGraphics::getShaderProgram(1);
    // The extra reference keeps the program alive past the shutdown, so that its count can still
    // be read. Of the two references one is the graphics', the other this test's.
    held->addRef();
    EXPECT_EQ(held->getRefCount(), 2);

    // The renderer's end gives the programs back while its GL interface exists.
    PxGraphics::shutdown();
    // It is the renderer's shutdown that drops the programs; PxGraphics::shutdown alone leaves
    // them built, as ShutdownGivesAFreshObjectAndKeepsThePrograms shows.
    PxRenderer::shutdown();
    EXPECT_FALSE(PxGraphics::areShadersBuilt());
    EXPECT_EQ(PxGraphics::getShaderProgram(1), nullptr);
    EXPECT_EQ(held->getRefCount(), 1);
    held->release();

    // A program is built the first time a 2D draw asks for it, before any graphics object exists.
    renderer = new Testing::Recording2DRenderer();
    renderer->init();
    EXPECT_FALSE(PxGraphics::areShadersBuilt());
    gl.Clear();
    PxGraphics::activate2DShader(false, PxGraphics::ColorModulationConstant);
    EXPECT_TRUE(PxGraphics::areShadersBuilt());
    // One request builds all four programs, not just the one asked for.
    EXPECT_EQ(gl.Calls("glCreateProgram").size(), 4u);
    EXPECT_EQ(renderer->ProgramName(), "2DConstantColor");
    // The object g pointed to ended with the shutdown above, so the fixture gets the new instance.
    g = PxGraphics::getInstance();
}

}  // namespace
