// The state cache and the renderer on a recording GL: which marks each change sets, what a flush sends, the
// matrix stacks, the program chosen for each set of switches and the limits that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/render/PxShaderManager.h"
#include "engine/world/PxLightingState.h"
#include "tests/engine/render/FakeGl.h"

namespace {
using namespace pellix;
using namespace pellix::PxRendererDefs;
using S = PxRendererState;
using Calls = std::vector<std::string>;

// The value 15 has all four low bits set, so a colour setter given this mask writes the four
// channels together.
const PxColor::ColorMask kAll = static_cast<PxColor::ColorMask>(15);

class StateCache : public ::testing::Test {
protected:
    // Marks left by the renderer's init are flushed and their calls dropped, so a test sees the
    // effects of its own changes and no others.
    void SetUp() override {
        renderer->flushState(ApplyAll);
        gl().Clear();
    }
    Testing::FakeGl& gl() { return m_fake.gl; }
    PxGLES20State& wanted() { return renderer->getWantedState(); }
    // Collects the numbers of all set marks, the last mark included, so that a case can be
    // compared as a whole and an unexpected extra mark fails too.
    std::set<int> Marks() {
        std::set<int> marks;
        for (int s = 0; s <= S::DirtyModifierPrograms; ++s)
            if (wanted().isStateDirty(static_cast<S::DirtyState>(s))) marks.insert(s);
        return marks;
    }
    // A draw flushes the wanted state before its own GL call. Tests use it to see what a pending
    // change really sends.
    void Draw() {
        static const unsigned short indices[] = {0, 1, 2};
        renderer->drawElements(DrawTriangles, 3, DataUnsignedShort, indices);
    }

    Testing::FakeRenderer m_fake;
    PxGLES20Renderer* renderer = m_fake.renderer;
};

// Mark 0 says that anything changed, 1 to 9 name the group, and higher numbers name single items.
// A change can reach further than its own item: a depth bias also marks the projection (5, 11,
// 14), since it alters that matrix. Lights, texture units and attributes show a group mark here
// and keep their details per item.
TEST_F(StateCache, EachChangeSetsItsMarkItsGroupAndAny) {
    // Any matrix other than the one held would do; loading an equal one would set no mark.
    const PxMatrix44 m(1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    struct Case {
        const char* name;
        std::function<void(PxGLES20Renderer*)> change;
        std::set<int> marks;
    } cases[] = {
        {"model", [&](PxGLES20Renderer* r) { r->loadMatrix(m); }, {0, 5, 10, 13, 14}},
        {"view",
         [&](PxGLES20Renderer* r) {
             r->setMatrixMode(MatrixView);
             r->loadMatrix(m);
         },
         {0, 5, 12, 13, 14}},
        {"projection",
         [&](PxGLES20Renderer* r) {
             r->setMatrixMode(MatrixProjection);
             r->loadMatrix(m);
         },
         {0, 5, 11, 14}},
        {"depth bias", [](PxGLES20Renderer* r) { r->setDepthBias(2); }, {0, 5, 7, 11, 14, 22}},
        {"blend", [](PxGLES20Renderer* r) { r->enableCap(CapBlend); }, {0, 7, 26}},
        {"emission",
         [](PxGLES20Renderer* r) {
             r->setMaterial(MaterialEmission, PxColor(1, 0, 0, 1), PxColor::ColorReplace, kAll);
         },
         {0, 7, 30}},
        {"base colour",
         [](PxGLES20Renderer* r) { r->setColor(PxColor(1, 0, 0, 1), PxColor::ColorReplace, kAll); },
         {0, 6, 17}},
        {"fog end", [](PxGLES20Renderer* r) { r->setFog(FogExp, 1, 0, 5); }, {0, 8, 45}},
        {"stencil mask", [](PxGLES20Renderer* r) { r->getWantedState().setStencilMask(0x0F); }, {0, 8, 38}},
        {"vertex buffer", [](PxGLES20Renderer* r) { r->bindBuffer(BufferVertex, 7); }, {0, 4, 15}},
        {"active unit", [](PxGLES20Renderer* r) { r->activateTexture(1); }, {0, 9}},
        {"light", [](PxGLES20Renderer* r) { r->enableLight(2); }, {0, 2}},
        {"texture unit", [](PxGLES20Renderer* r) { r->enableTexture(3); }, {0, 1}},
        {"attribute", [](PxGLES20Renderer* r) { r->enableVertexAttribArray(AttribColor); }, {0, 3}},
        {"gap capability 4", [](PxGLES20Renderer* r) { r->setCap(static_cast<CapType>(4), 1); }, {}},
        {"zero translation", [](PxGLES20Renderer* r) { r->translate(0, 0, 0); }, {}},
        {"zero rotation", [](PxGLES20Renderer* r) { r->rotate(0, 0, 0, 1); }, {}},
        {"unit scaling", [](PxGLES20Renderer* r) { r->scale(1, 1, 1); }, {}},
        {"identity multiplication", [](PxGLES20Renderer* r) { r->multMatrix(PxMatrix44::IDENTITY); }, {}},
        {"same value", [](PxGLES20Renderer* r) { r->setDepthFunc(CompareLess); }, {}},
    };
    for (const Case& c : cases) {
        // The view and projection cases leave their mode selected, and the matrix calls act on the
        // selected stack. The mode is therefore reset before the marks are cleared.
        renderer->setMatrixMode(MatrixModel);
        wanted().clearDirty(ApplyAll);
        c.change(renderer);
        EXPECT_EQ(Marks(), c.marks) << c.name;
        // Flushing brings the committed state level with the wanted state, so the next case does
        // not start from an unsent change.
        renderer->flushState(ApplyAll);
    }
    // Number 4 is not a capability, so the earlier attempt to switch it on must have stored
    // nothing.
    EXPECT_FALSE(renderer->isCapEnabled(static_cast<CapType>(4)));
}

TEST_F(StateCache, LightUnitAndAttributeMarksReachTheirItems) {
    renderer->enableLight(2);
    EXPECT_TRUE(wanted().isLightStateDirty(2, S::LightDirtyEnable));
    EXPECT_TRUE(wanted().isLightStateDirty(2, S::LightDirtyAny));
    EXPECT_FALSE(wanted().isLightStateDirty(1, S::LightDirtyAny));
    renderer->enableVertexAttribArray(AttribColor);
    // Switching an array on also sends its binding.
    EXPECT_TRUE(wanted().isVertexAttribStateDirty(AttribColor, S::AttribDirtyBinding));
    renderer->flushState(ApplyAll);
    renderer->disableVertexAttribArray(AttribColor);
    // An array that is switched off is not read by a draw, so there is no reason to send its
    // binding.
    EXPECT_FALSE(wanted().isVertexAttribStateDirty(AttribColor, S::AttribDirtyBinding));
}

// GL reads an attribute from the buffer bound when its pointer was given, so a pointer that stays while the
// vertex buffer changes must be given again.
TEST_F(StateCache, AChangedVertexBufferResendsTheAttributePointer) {
    renderer->enableVertexAttribArray(AttribPosition);
    // Returns the pointer calls of one draw. The recording is cleared first, so the other calls of
    // that draw stay available in gl() until the next use.
    auto drawWith = [&](unsigned long buffer, uintptr_t pointer) {
        gl().Clear();
        renderer->bindBuffer(BufferVertex, buffer);
        renderer->setVertexAttribPointer(AttribPosition, 3, DataFloat, 12, reinterpret_cast<void*>(pointer), 0, 0);
        Draw();
        return gl().Calls("glVertexAttribPointer");
    };
    EXPECT_EQ(drawWith(1, 0x10).size(), 1u);
    EXPECT_EQ(drawWith(1, 0x20).size(), 1u);
    // The pointer is 0x20 as in the draw before and the buffer alone goes from 1 to 2. A
    // comparison of pointers would find nothing to send, and GL would go on reading buffer 1.
    const Calls third = drawWith(2, 0x20);
    ASSERT_EQ(third.size(), 1u) << "the pointer under buffer 2";
    EXPECT_NE(third[0].find("0x20"), std::string::npos) << third[0];
    EXPECT_EQ(gl().Calls("glBindBuffer"), Calls{"glBindBuffer(GL_ARRAY_BUFFER, 2)"});
    // This refers to the live recording, so it has to be used before the next drawWith clears it.
    const Calls& sent = gl().calls;
    EXPECT_LT(std::find(sent.begin(), sent.end(), "glBindBuffer(GL_ARRAY_BUFFER, 2)"),
              std::find(sent.begin(), sent.end(), third[0]))
        << "the buffer is bound before the pointer is given";
    EXPECT_TRUE(drawWith(2, 0x20).empty()) << "nothing changed";
}

// A buffer upload binds the new buffer in a flush of its own; the next draw still gives the pointer again, and
// going back to the first buffer gives it once more.
TEST_F(StateCache, AnUploadBetweenDrawsStillResendsThePointer) {
    static const float data[9] = {};
    renderer->enableVertexAttribArray(AttribPosition);
    renderer->bindBuffer(BufferVertex, 1);
    renderer->setVertexAttribPointer(AttribPosition, 3, DataFloat, 12, reinterpret_cast<void*>(0x10), 0, 0);
    Draw();
    renderer->bindBuffer(BufferVertex, 2);
    renderer->bufferData(BufferVertex, sizeof data, data, UsageStatic);
    // The upload has already sent the binding of buffer 2. Clearing here leaves the next draw with
    // the pointer as the thing to prove.
    gl().Clear();
    Draw();
    EXPECT_EQ(gl().Calls("glVertexAttribPointer").size(), 1u) << "the pointer under buffer 2";
    gl().Clear();
    renderer->bindBuffer(BufferVertex, 1);
    Draw();
    // The binding goes back to buffer 1 in the draw itself this time, without an upload in
    // between.
    EXPECT_EQ(gl().Calls("glBindBuffer"), Calls{"glBindBuffer(GL_ARRAY_BUFFER, 1)"});
    EXPECT_EQ(gl().Calls("glVertexAttribPointer").size(), 1u) << "the pointer under buffer 1 again";
}

// Each change sets a mark, but the flush also compares wanted with committed values. Both items
// are back at their committed values by the time of the draw, so the draw call is all that GL
// receives.
TEST_F(StateCache, SetAndSetBackSendsNothing) {
    renderer->enableCap(CapBlend);
    renderer->disableCap(CapBlend);
    renderer->setDepthFunc(CompareGreater);
    renderer->setDepthFunc(CompareLess);
    Draw();
    EXPECT_EQ(gl().calls, Calls{"glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, &)"});
}

TEST_F(StateCache, StencilMaskKeepsItsLowByte) {
    // Moving the mask to 0x0F and flushing first makes the later value a real change, which a
    // flush has to send.
    wanted().setStencilMask(0x0F);
    renderer->flushState(ApplyAll);
    gl().Clear();
    wanted().setStencilMask(0xFFFFFFFFul);
    // 0xFFFFFFFF is cut to 0xFF when it is stored, so the getter and the GL call agree on 255.
    EXPECT_EQ(wanted().getStencilMask(), 0xFF);
    renderer->flushState(ApplyAll);
    EXPECT_EQ(gl().Calls("glStencilMask"), Calls{"glStencilMask(255)"});
}

TEST_F(StateCache, ShininessIsClamped) {
    // The range is 0 to 128: one value lies below it, one above it, and 64 passes unchanged.
    for (auto [given, stored] : {std::pair{-5.0f, 0.0f}, {200.0f, 128.0f}, {64.0f, 64.0f}}) {
        renderer->setMaterialShininess(given);
        EXPECT_EQ(wanted().getMaterial().shininess, stored) << given;
    }
}

TEST_F(StateCache, DepthBiasEntersTheProjection) {
    PxGLES20State& committed = renderer->getCommittedState();
    renderer->setMatrixMode(MatrixProjection);
    const PxMatrix44 p(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1);
    renderer->loadMatrix(p);
    // The combined matrix is computed in the flush, so the committed state shows it after a draw.
    // With no bias set, the entry is still the 0.5 that was loaded.
    Draw();
    EXPECT_EQ(committed.getProjectionUniformMatrix()(2, 2), 0.5f);
    renderer->setDepthBias(2);
    Draw();
    // A bias of 2 lowers the entry to about 0.499939. The tolerance is far smaller than that
    // shift, so an ignored bias cannot pass.
    EXPECT_NEAR(committed.getProjectionUniformMatrix()(2, 2), 0.5f - 6.1036e-05f, 1e-7);
}

TEST_F(StateCache, MatrixStacks) {
    const PxMatrix44 before = renderer->getMatrix(MatrixModel);
    renderer->pushMatrix();
    renderer->translate(1, 0, 0);
    EXPECT_EQ(renderer->getMatrix(MatrixModel)(0, 3), 1.0f);
    renderer->popMatrix();
    EXPECT_TRUE(renderer->getMatrix(MatrixModel) == before);

    // The texture stack is the one of the unit active when the mode is chosen.
    const PxMatrix44 m(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1);
    // The unit is activated before the mode is set; in the reverse order the matrix would land on
    // the stack of the former unit.
    renderer->activateTexture(2);
    renderer->setMatrixMode(MatrixTexture);
    renderer->loadMatrix(m);
    EXPECT_TRUE(wanted().getTextureMatrix(2) == m);
    EXPECT_TRUE(wanted().getTextureMatrix(1).isIdentity());
    renderer->activateTexture(1);
    // Reading the texture matrix follows the active unit, so unit 1 still shows identity while
    // unit 2 holds the scaling.
    EXPECT_TRUE(renderer->getMatrix(MatrixTexture).isIdentity());
    renderer->activateTexture(0);

    // Rotation is in degrees: a quarter turn about z takes x to y.
    renderer->setMatrixMode(MatrixModel);
    // Starting from identity makes the entry read below the sine of the angle alone: sin 90
    // degrees = 1.
    renderer->loadIdentity();
    renderer->rotate(90, 0, 0, 1);
    EXPECT_NEAR(renderer->getMatrix(MatrixModel)(1, 0), 1.0f, 1e-6);
}

TEST_F(StateCache, StackLimitsAreRefused) {
    renderer->setMatrixMode(MatrixView);
    testing::internal::CaptureStdout();
    renderer->popMatrix();
    const std::string pop = testing::internal::GetCapturedStdout();
    EXPECT_EQ(pop.rfind("ERROR:  ", 0), 0u) << pop;
    // Index 1 is the view stack. Depth counts the pushes and starts at 0, so there was nothing to
    // pop and the depth must not go negative.
    EXPECT_EQ(renderer->getStackDepth(1), 0);
    // The bottom matrix plus 31 pushed ones fill the 32 places. One more push would write past the
    // stack, so it is refused and the depth stays 31.
    for (int i = 0; i < 31; ++i) renderer->pushMatrix();
    EXPECT_EQ(renderer->getStackDepth(1), 31);
    testing::internal::CaptureStdout();
    renderer->pushMatrix();
    const std::string push = testing::internal::GetCapturedStdout();
    EXPECT_EQ(push.rfind("ERROR:  ", 0), 0u) << push;
    EXPECT_EQ(renderer->getStackDepth(1), 31);
}

// The number of units in use counts, not which ones: unit 2 alone picks the same program as unit 0
// alone. Three lights already need program 2 where two manage with program 1. With four lights and
// two units, program 0 serves with or without fog and alpha test.
TEST_F(StateCache, ProgramChoice) {
    // -1: a program built for the list, not one of the eight.
    struct Case {
        int lights;  // enabled lights, with lighting on when not negative
        std::vector<int> units;
        bool fog, alpha;
        int program;
    } cases[] = {
        {-1, {0}, false, false, 5},   {-1, {0}, false, true, 4},  {-1, {0, 1}, false, false, 6},
        {-1, {0, 1}, false, true, 3}, {-1, {}, false, false, 7},  {2, {0}, false, false, 1},
        {0, {0}, false, false, 1},    {3, {0}, false, false, 2},  {4, {0, 1}, true, true, 0},
        {4, {0, 1}, false, false, 0}, {-1, {2}, false, false, 5}, {-1, {}, true, false, -1},
        {1, {}, false, false, -1},
    };
    for (const Case& c : cases) {
        // Every switch a case depends on is set anew, on or off, because the renderer keeps its
        // state from one case to the next.
        renderer->setCap(CapLighting, c.lights >= 0);
        // Turns on the first c.lights lights and turns the others off; with -1 the comparison
        // fails for all four.
        for (unsigned long l = 0; l < 4; ++l)
            static_cast<int>(l) < c.lights ? renderer->enableLight(l) : renderer->disableLight(l);
        for (unsigned long u = 0; u < 4; ++u) renderer->disableTexture(u);
        for (int u : c.units) renderer->enableTexture(u);
        renderer->setCap(CapFog, c.fog);
        renderer->setCap(CapAlphaTest, c.alpha);
        Draw();
        PxShaderProgram* active = renderer->getActiveProgram();
        if (c.program >= 0) {
            EXPECT_EQ(active, renderer->getFFPProgram(c.program))
                << "lights " << c.lights << ", units " << c.units.size() << ", fog " << c.fog;
        } else {
            for (int i = 0; i < 8; ++i) EXPECT_NE(active, renderer->getFFPProgram(i));
            // Built once, then found in the cache.
            Draw();
            const long cached = PxShaderManager::getItemsInCache();
            // Blending plays no part in the choice of a program. It changes the state without
            // asking for a new program, so the cache must not grow.
            renderer->enableCap(CapBlend);
            Draw();
            EXPECT_EQ(PxShaderManager::getItemsInCache(), cached);
            renderer->disableCap(CapBlend);
        }
    }
}

// In GL a uniform value belongs to one program, so the values sent to program 5 mean nothing to
// program 4. A change of program therefore has to send them again even though the state itself is
// the same.
TEST_F(StateCache, ProgramChangeResendsUniformBackedItems) {
    Draw();
    gl().Clear();
    renderer->setCap(CapAlphaTest, 1);  // program 5 to program 4, nothing else changes
    Draw();
    // Matrices, material, fog and the texture unit reach the new program in the same flush.
    EXPECT_FALSE(gl().Calls("glUseProgram").empty());
    EXPECT_FALSE(gl().Calls("glUniformMatrix4fv").empty());
    EXPECT_FALSE(gl().Calls("glBindTexture").empty());
    EXPECT_FALSE(gl().Calls("glVertexAttrib4fv").empty());
}

TEST_F(StateCache, ModifierLimitsAndRemoval) {
    PxSmartPointer<PxShaderComponent> parts[9];
    for (int i = 0; i < 9; ++i) {
        parts[i] = renderer->createShaderComponent(0);
        // The sort keys fall as the index rises: part 0 has 9, part 7 has 2 and part 8 has 1. The
        // order of adding is thus the reverse of the sorted order.
        parts[i]->init(PxString("Modifier"), PxShaderDefs::ShaderFragment, 9 - i);
    }
    for (int i = 0; i < 8; ++i) renderer->addModifierProgram(parts[i]);
    testing::internal::CaptureStdout();
    // Eight modifiers fill the list. The ninth is refused although its key would sort first;
    // nothing is pushed out for it.
    renderer->addModifierProgram(parts[8]);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.rfind("ERROR:  ", 0), 0u) << log;
    EXPECT_EQ(wanted().getModifierCount(), 8);
    // Sorted by ascending sort key.
    EXPECT_EQ(wanted().getModifier(0), parts[7]);
    wanted().clearDirty(ApplyAll);
    // The refused part is not in the list, so removing it changes nothing and must not cause a new
    // program choice.
    renderer->removeModifierProgram(parts[8]);
    EXPECT_TRUE(Marks().empty());
    renderer->removeModifierProgram(parts[3]);
    EXPECT_EQ(wanted().getModifierCount(), 7);
    EXPECT_TRUE(wanted().isStateDirty(S::DirtyModifierPrograms));
    // Part 3 is already gone and is passed over like any unknown part; the list ends up empty.
    for (int i = 0; i < 8; ++i) renderer->removeModifierProgram(parts[i]);
    renderer->flushState(ApplyAll);
}

TEST_F(StateCache, BuffersAndClears) {
    unsigned long ids[2];
    renderer->genBuffers(2, ids);
    renderer->bindBuffer(BufferVertex, ids[0]);
    // The upload flushes, so GL really has this buffer bound. The deletion below then has a
    // binding to undo.
    renderer->bufferData(BufferVertex, 4, "abcd", UsageStatic);
    gl().Clear();
    renderer->deleteBuffers(1, ids);
    EXPECT_EQ(wanted().getVertexBuffer(), 0u);
    ASSERT_EQ(gl().calls.size(), 2u);
    // A bound buffer is unbound before it is deleted, and the wanted state goes to 0 as well, so
    // no later flush brings the deleted name back.
    EXPECT_EQ(gl().calls[0], "glBindBuffer(GL_ARRAY_BUFFER, 0)");
    EXPECT_EQ(gl().calls[1].rfind("glDeleteBuffers", 0), 0u);

    // The new clear colour stays pending. clearFrameBuffer sends its clear without a flush, so the
    // colour appears in GL with the following call to clear, which flushes first.
    renderer->setClearColor(PxColor(1, 0, 0, 1), PxColor::ColorReplace, kAll);
    gl().Clear();
    renderer->clearFrameBuffer(ClearColorBuffer);
    EXPECT_EQ(gl().calls, Calls{"glClear(GL_COLOR_BUFFER_BIT)"});
    gl().Clear();
    renderer->clear(ClearColorDepth);
    EXPECT_EQ(gl().calls, (Calls{"glClearColor(1f, 0f, 0f, 1f)", "glClear(GL_DEPTH_BUFFER_BIT|GL_COLOR_BUFFER_BIT)"}));
}

TEST_F(StateCache, CapabilitiesAndLightingState) {
    renderer->setCap(CapLighting, 1);
    EXPECT_EQ(renderer->isCapEnabled(CapLighting), 1);
    PxLightingState unset;
    renderer->applyLightingState(&unset);  // priority 0 leaves the switch alone
    EXPECT_EQ(renderer->isCapEnabled(CapLighting), 1);
    PxLightingState off;
    // The first argument is the switch and the second its priority: lighting off with priority 1,
    // enough to be applied.
    off.setLightingEnable(0, 1);
    renderer->applyLightingState(&off);
    EXPECT_EQ(renderer->isCapEnabled(CapLighting), 0);
    // A null state has to be accepted; reaching the end of the test is the check.
    renderer->applyLightingState(nullptr);
}

// The renderer uses the smaller of its own limit of 4 and what the GPU reports: 8 gives 4 and 2
// gives 2.
TEST(PxGLES20Renderer, TextureUnitsFollowTheGpu) {
    for (auto [reported, used] : {std::pair{8, 4ul}, {2, 2ul}}) {
        Testing::FakeGl gl;
        // Set before the renderer is made, because the constructor is what reads the number.
        gl.integers[GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS] = {reported};
        Qel::QuorvaneZerirad::ApplicationHookValues values;
        values.graphicsContext = &gl;
        Qel::QuorvaneZerirad::SetApplicationHookValues(values);
        auto* renderer = new PxGLES20Renderer();
        EXPECT_EQ(renderer->getMaxTextureUnits(), used) << reported;
        // The renderer must be gone before the loop makes the next one, and before the local gl
        // that the hook values point at goes out of scope.
        PxRenderer::shutdown();
        Qel::QuorvaneZerirad::SetApplicationHookValues({});
    }
}

}  // namespace
