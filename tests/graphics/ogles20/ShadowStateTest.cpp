// The shadow State: defaults, the order and content of its upload, download, copies, units and the report; and
// the statistics records.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/ogles20/State.h"
#include "graphics/ogles20/Statistics.h"
#include "tests/graphics/ogles20/RecordingGl.h"
#include "tests/graphics/ogles20/TestAllocator.h"

namespace {

using namespace Qel::Graphics::OGLES20;
using Calls = std::vector<std::string>;
using Testing::RecordingGl;

// Builds a record by hand, without going through any gl call: the record comes from the State's
// own allocator, gets a fresh handle and the given driver name, and the arguments after that name
// go to the object's constructor. The list keeps the record, so the returned pointer is only
// borrowed and must not outlive the State.
template <class T, class... Args>
HandleRecord<T>* AddRecord(State& state, HandleList<T>& list, uint32_t driverName, Args&&... args) {
    auto* record = NewObject<HandleRecord<T>>(state.GetAllocator());
    record->m_handle = state.NewHandle();
    record->m_driverName = driverName;
    record->m_object = MakeShared<T>(state.GetAllocator(), std::forward<Args>(args)...);
    list.Append(record);
    return record;
}

// Gives the first match, or calls.size() when there is none. A missing call would therefore
// compare as later than every real one, so indexes must be checked against the size before their
// order means anything.
size_t IndexOf(const Calls& calls, const std::string& call) {
    return static_cast<size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
}

class ShadowState : public ::testing::Test {
protected:
    // Runs after the test body, when the States local to it are already destroyed, so a block
    // still live here was leaked by a record, a shared object or a list.
    void TearDown() override { EXPECT_EQ(m_allocator.Live(), 0u) << "shadow memory left over"; }
    Testing::TestAllocator m_allocator;
    RecordingGl m_gl;
};

TEST_F(ShadowState, DefaultsUploadAsAFreshContext) {
    State state(&m_allocator, 2, State::kInfoAll);
    state.InitDefaults();
    state.Upload(&m_gl);
    // OpenGL ES 2.0 has nine capabilities and only dithering starts enabled, hence eight disables
    // and one enable. The bracket in "glEnable(" keeps glEnableVertexAttribArray out of the match.
    EXPECT_EQ(m_gl.Calls("glDisable").size(), 8u);
    EXPECT_EQ(m_gl.Calls("glEnable("), Calls{"glEnable(GL_DITHER)"});
    // A fresh context takes its scissor box and viewport from the window's size, which the State
    // can't know, so neither is sent until its flag says a value was set.
    EXPECT_EQ(m_gl.Calls("glScissor"), Calls{});
    EXPECT_EQ(m_gl.Calls("glViewport"), Calls{});
    // The blend colour and equations start as a fresh context has them, and go up with the rest.
    EXPECT_EQ(m_gl.Calls("glBlendColor"), Calls{"glBlendColor(0f, 0f, 0f, 0f)"});
    EXPECT_EQ(m_gl.Calls("glBlendEquationSeparate"), Calls{"glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD)"});
    // The mask is all ones, printed unsigned as 4294967295.
    EXPECT_EQ(m_gl.Calls("glStencilFuncSeparate"), (Calls{"glStencilFuncSeparate(GL_FRONT, GL_ALWAYS, 0, 4294967295)",
                                                          "glStencilFuncSeparate(GL_BACK, GL_ALWAYS, 0, 4294967295)"}));
    EXPECT_EQ(m_gl.Calls("glBindBuffer"),
              (Calls{"glBindBuffer(GL_ARRAY_BUFFER, 0)", "glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0)"}));

    // The flag decides, not the numbers: the viewport keeps its four zeros below and is still sent
    // once it is marked as set.
    state.m_fixed.m_scissorBoxSet = true;
    state.m_fixed.m_scissorBox[2] = 16;
    state.m_fixed.m_viewportSet = true;
    m_gl.Clear();
    state.Upload(&m_gl);
    EXPECT_EQ(m_gl.Calls("glScissor"), Calls{"glScissor(0, 0, 16, 0)"});
    EXPECT_EQ(m_gl.Calls("glViewport"), Calls{"glViewport(0, 0, 0, 0)"});
}

// The State holds 16 units but the driver reports 8, so only units 0 to 7 may be touched. An
// active unit of 10 is clamped to the last one, 7, while 3 is within range and comes back
// unchanged.
TEST_F(ShadowState, UnitsBeyondTheDriversCountAreNotRestored) {
    State state(&m_allocator, 16, State::kInfoAll);
    state.InitDefaults();
    m_gl.integers[GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS] = {8};
    const struct {
        uint32_t active;
        std::string last;
    } cases[] = {{GL_TEXTURE0 + 10, "glActiveTexture(GL_TEXTURE7)"}, {GL_TEXTURE0 + 3, "glActiveTexture(GL_TEXTURE3)"}};
    for (const auto& c : cases) {
        state.m_activeTexture = c.active;
        m_gl.Clear();
        state.Upload(&m_gl);
        const Calls units = m_gl.Calls("glActiveTexture");
        // Restoring the bindings switches the active unit as it goes, so the saved active unit has
        // to be set last.
        EXPECT_EQ(units.back(), c.last);
        EXPECT_EQ(std::count(units.begin(), units.end(), "glActiveTexture(GL_TEXTURE8)"), 0);
    }
}

TEST_F(ShadowState, BindingsOfManagedKindsAreTranslated) {
    State managed(&m_allocator, 1, State::kInfoAll);
    managed.InitDefaults();
    auto* buffer = AddRecord(managed, managed.m_buffers, 41, &m_allocator);
    managed.m_elementArrayBufferBinding = buffer->m_handle;
    managed.m_arrayBufferBinding = 0x7000;  // names no record
    managed.Upload(&m_gl);
    EXPECT_EQ(m_gl.Calls("glBindBuffer").back(), "glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 41)");
    // A handle without a record goes up as 4294967295, not as 0, so it stays distinct from an
    // unbound target. The longer prefix singles out this target, whose last bind is the restored
    // binding.
    EXPECT_EQ(m_gl.Calls("glBindBuffer(GL_ARRAY_BUFFER").back(), "glBindBuffer(GL_ARRAY_BUFFER, 4294967295)");

    // With no kind managed the bindings are plain driver names and pass through untranslated:
    // 0x7000 arrives as 28672.
    State names(&m_allocator, 1, 0);
    names.InitDefaults();
    names.m_arrayBufferBinding = 0x7000;
    m_gl.Clear();
    names.Upload(&m_gl);
    EXPECT_EQ(m_gl.Calls("glBindBuffer"),
              (Calls{"glBindBuffer(GL_ARRAY_BUFFER, 28672)", "glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0)"}));
}

TEST_F(ShadowState, UploadOrderCarriesTheDependencies) {
    State state(&m_allocator, 1, State::kInfoAll);
    state.InitDefaults();
    auto* texture = AddRecord(state, state.m_textures, 51, &m_allocator);
    texture->m_object->m_target = GL_TEXTURE_2D;
    auto* buffer = AddRecord(state, state.m_buffers, 52, &m_allocator);
    buffer->m_object->InitData(4, nullptr, GL_STATIC_DRAW);
    auto* shader = AddRecord(state, state.m_shaders, 53, &m_allocator, GLenum(GL_VERTEX_SHADER));
    // Mimics a shader deleted while still attached, which GL keeps alive until it is detached. The
    // attach count of 1 matches the single entry pushed into the program's list below.
    shader->m_object->m_deletePending = true;
    shader->m_object->m_attachCount = 1;
    auto* program = AddRecord(state, state.m_programs, 54, &m_allocator);
    program->m_object->m_attachedShaders.push_back(shader->m_handle);
    program->m_object->m_linkRequested = true;
    program->m_object->m_deletePending = true;  // deleted while in use
    state.m_currentProgram = program->m_handle;
    auto* renderbuffer = AddRecord(state, state.m_renderbuffers, 55);
    renderbuffer->m_object->glRenderbufferStorage(GL_DEPTH_COMPONENT16, 4, 4);
    auto* framebuffer = AddRecord(state, state.m_framebuffers, 56);
    *framebuffer->m_object->PointOf(GL_COLOR_ATTACHMENT0) = {GL_TEXTURE, texture->m_handle, GL_TEXTURE_2D, 0};
    *framebuffer->m_object->PointOf(GL_DEPTH_ATTACHMENT) = {GL_RENDERBUFFER, renderbuffer->m_handle, 0, 0};
    state.m_framebufferBinding = framebuffer->m_handle;
    // The untouched defaults are four floats, not normalized, stride 0 and offset 0, which is what
    // the expected glVertexAttribPointer call spells out.
    Attrib attrib;
    attrib.m_buffer = buffer->m_handle;
    state.m_attribs[0] = attrib;
    state.m_attribArrays[0] = true;

    state.Upload(&m_gl);
    const Calls& c = m_gl.calls;
    const size_t textureImage = IndexOf(c, "glBindTexture(GL_TEXTURE_2D, 51)");
    const size_t bufferData = IndexOf(c, "glBufferData(GL_ARRAY_BUFFER, 4, &, GL_STATIC_DRAW)");
    const size_t attach = IndexOf(c, "glAttachShader(54, 53)");
    const size_t link = IndexOf(c, "glLinkProgram(54)");
    const size_t use = IndexOf(c, "glUseProgram(54)");
    const size_t deleteProgram = IndexOf(c, "glDeleteProgram(54)");
    const size_t deleteShader = IndexOf(c, "glDeleteShader(53)");
    const size_t attribPointer = IndexOf(c, "glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, 0x0)");
    const size_t storage = IndexOf(c, "glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 4, 4)");
    const size_t colour =
        IndexOf(c, "glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 51, 0)");
    const size_t depth =
        IndexOf(c, "glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 55)");
    const size_t bindFramebuffer = IndexOf(c, "glBindFramebuffer(GL_FRAMEBUFFER, 56)");
    // Each call must have been found before the order is compared. An absent one has index
    // c.size() and would pass as the right-hand side of the checks below.
    for (size_t i : {textureImage, bufferData, attach, link, use, deleteProgram, deleteShader, attribPointer, storage,
                     colour, depth, bindFramebuffer})
        ASSERT_LT(i, c.size());
    // The texture has to exist under its driver name before a framebuffer can attach it.
    EXPECT_LT(textureImage, colour);
    // glVertexAttribPointer captures whichever buffer is bound to GL_ARRAY_BUFFER at that moment,
    // so the buffers have to be up first.
    EXPECT_LT(bufferData, attribPointer);
    EXPECT_LT(attach, link);
    // The pending deletions are issued again once every program is up and the deleted one is in use again.
    EXPECT_LT(link, deleteShader);
    EXPECT_LT(IndexOf(c, "glUseProgram(54)"), deleteProgram);
    // Recreating framebuffers binds each in turn, so the saved binding is restored after
    // everything else.
    EXPECT_EQ(c.back(), "glBindFramebuffer(GL_FRAMEBUFFER, 56)");
    EXPECT_LT(storage, depth);
    EXPECT_EQ(m_gl.Calls("glEnableVertexAttribArray"), Calls{"glEnableVertexAttribArray(0)"});
}

TEST_F(ShadowState, CopiesShareObjectsAndKeepHandles) {
    State source(&m_allocator, 3, State::kInfoAll);
    source.InitDefaults();
    auto* texture = AddRecord(source, source.m_textures, 61, &m_allocator);
    source.GetTextureUnit(2)->m_binding2D = texture->m_handle;
    source.m_fixed.m_lineWidth = 3.0f;
    source.m_attribs[4] = Attrib();

    State plain(&m_allocator, 0, State::kInfoAll);
    // Info 0 replaces the kInfoAll given to the constructor. Units, fixed state and attributes are
    // copied regardless, and the binding keeps its number although no texture record comes with
    // it.
    plain.CopyByInfo(source, 0);
    EXPECT_EQ(plain.GetInfo(), 0u);
    EXPECT_TRUE(plain.m_textures.empty()) << "no kind managed: no list copied";
    EXPECT_EQ(plain.GetNrTextureUnits(), 3u);
    EXPECT_EQ(plain.GetTextureUnit(2)->m_binding2D, texture->m_handle);
    EXPECT_EQ(plain.m_fixed.m_lineWidth, 3.0f);
    EXPECT_EQ(plain.m_attribs.size(), 1u);

    State copy(source);
    ASSERT_EQ(copy.m_textures.size(), 1u);
    // The copy has a record of its own but shares the object behind it. The count of 2 is one
    // reference from source and one from copy; plain holds none.
    EXPECT_NE(copy.m_textures[0], source.m_textures[0]);
    EXPECT_EQ(copy.m_textures[0]->m_object.get(), texture->m_object.get());
    EXPECT_EQ(texture->m_object->GetRefCount(), 2);
    EXPECT_TRUE(copy.IsValidTextureBinding(copy.GetTextureUnit(2)->m_binding2D)) << "a binding names its own record";
    // The handle counter is copied as well; restarting it could hand out a number that a copied
    // record already uses.
    EXPECT_NE(copy.NewHandle(), texture->m_handle);

    copy.SetNrTextureUnits(0);
    EXPECT_EQ(copy.GetNrTextureUnits(), 0u);
    copy.SetNrTextureUnits(2);
    EXPECT_EQ(copy.GetTextureUnit(1)->m_binding2D, 0u);
    // Validity is looked up per kind, so a handle that names a texture fails as a buffer, and 0
    // names nothing.
    EXPECT_FALSE(source.IsValidBufferBinding(texture->m_handle)) << "a texture handle is no buffer";
    EXPECT_FALSE(source.IsValidTextureBinding(0));
}

// The reverse of the upload: names the driver reports are looked up among the records, so 71
// becomes the buffer's handle. The unknown 99 becomes 0 here, whereas an unknown handle goes up as
// 4294967295. The unit count is taken from the driver too, growing from 1 to 4.
TEST_F(ShadowState, DownloadTurnsDriverNamesIntoHandles) {
    State state(&m_allocator, 1, State::kInfoAll);
    state.InitDefaults();
    auto* buffer = AddRecord(state, state.m_buffers, 71, &m_allocator);
    auto* program = AddRecord(state, state.m_programs, 72, &m_allocator);
    m_gl.integers[GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS] = {4};
    m_gl.integers[GL_ARRAY_BUFFER_BINDING] = {71};
    m_gl.integers[GL_ELEMENT_ARRAY_BUFFER_BINDING] = {99};  // no record holds it
    m_gl.integers[GL_CURRENT_PROGRAM] = {72};
    m_gl.integers[GL_BLEND_EQUATION_RGB] = {GL_FUNC_SUBTRACT};
    state.Download(&m_gl);
    EXPECT_EQ(state.GetNrTextureUnits(), 4u);
    EXPECT_EQ(state.m_arrayBufferBinding, buffer->m_handle);
    EXPECT_EQ(state.m_elementArrayBufferBinding, 0u);
    EXPECT_EQ(state.m_currentProgram, program->m_handle);
    EXPECT_EQ(state.m_fixed.m_blendEquationRgb, static_cast<uint32_t>(GL_FUNC_SUBTRACT));
}

TEST_F(ShadowState, ReportListsTheWriteMaskTwiceAndNoSwitches) {
    State state(&m_allocator, 1, State::kInfoAll);
    state.InitDefaults();
    std::vector<std::string> lines;
    state.Print(
        [](const char* line, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(line); },
        &lines);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "GL_COLOR_WRITEMASK: {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE}\n"), 2);
    EXPECT_EQ(lines.front(), "GL_BLEND_COLOR: {0f, 0f, 0f, 0f}\n");
    EXPECT_EQ(lines.back(), "GL_ELEMENT_ARRAY_BUFFER: 0\n");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "GL_CULL_FACE: GL_BACK\n"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "GL_STENCIL_BACK_VALUE_MASK: 4294967295\n"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "GL_TEXTURE_BINDING_CUBE_MAP: 0\n"), lines.end());
    for (const std::string& line : lines) {
        // The colon matters: GL_BLEND_COLOR is a legitimate line, and only the switch itself must
        // be absent.
        EXPECT_EQ(line.find("GL_BLEND:"), std::string::npos);
        EXPECT_EQ(line.find("GL_DITHER"), std::string::npos);
    }
    EXPECT_EQ(lines.size(), 56u);
}

TEST(ShadowStatistics, StopwatchAndGlobalCounters) {
    StopwatchStatistics stopwatch;
    stopwatch.OnAddValue(3, 5);
    EXPECT_EQ(stopwatch.GetValue(3), 5);
    // While paused, OnAddValue drops its value, so the sum stays at 5. Reset clears the sums but
    // leaves the stopwatch paused until Start.
    stopwatch.Pause();
    stopwatch.OnAddValue(3, 5);
    EXPECT_EQ(stopwatch.GetValue(3), 5);
    stopwatch.Reset();
    EXPECT_TRUE(stopwatch.IsPaused());
    EXPECT_EQ(stopwatch.GetValue(3), 0);
    stopwatch.Start();
    stopwatch.AddValue(32, INT32_MAX);
    stopwatch.AddValue(32, 1);
    EXPECT_EQ(stopwatch.GetValue(32), INT32_MIN) << "sums wrap";
    // Index 32 is the last one that holds a value; -1 and 33 are the nearest on either side of the
    // range.
    for (int outside : {-1, 33, 1000}) {
        stopwatch.AddValue(outside, 1);  // ignored, not written
        EXPECT_EQ(stopwatch.GetValue(outside), 0);
    }

    GlobalStatistics global;
    global.AddValue(2, -4);
    EXPECT_EQ(global.GetValue(2), -4);
    global.AddValue(6, 1);
    global.AddValue(-1, 1);
    // The refused write to 6 reads back as 0 and has not spilled into its neighbour 5.
    EXPECT_EQ(global.GetValue(6), 0);
    EXPECT_EQ(global.GetValue(5), 0);
}

}  // namespace
