// The shadow-state context over a recording driver: what it answers itself, what reaches the driver, the error
// convention, object handles, program tracking and the rebuild after a context loss.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/OpenGLES20Managed.h"
#include "graphics/common/GlesTrace.h"
#include "tests/graphics/ogles20/RecordingGl.h"
#include "tests/graphics/ogles20/Scene.h"
#include "tests/graphics/ogles20/TestAllocator.h"

namespace {

using Qel::Graphics::GlesPopError;
using Qel::Graphics::OpenGLES20Managed;
using Qel::Graphics::OGLES20::State;
using Calls = std::vector<std::string>;

// Each test gets a fresh context over its own allocator and recorder, so handle numbers, driver
// names and recorded calls do not depend on the order in which tests run.
class ManagedContext : public ::testing::Test {
protected:
    void SetUp() override {
        // The slot lives outside the context, so a code from an earlier test would otherwise still
        // be in it.
        GlesPopError();
        m_context = new OpenGLES20Managed(&m_allocator, &m_gl);
        // A fatal failure here skips the test body, while TearDown still runs and deletes the
        // context.
        ASSERT_TRUE(m_context->IsValid());
        // Drops the calls made by the constructor, so a test sees only what it causes itself.
        m_gl.Clear();
    }
    void TearDown() override {
        // The context has to go before the count is read, because its shadow records live in
        // m_allocator until then. A member object would be destroyed too late for this check,
        // hence the plain pointer.
        delete m_context;
        EXPECT_EQ(m_allocator.Live(), 0u) << "shadow memory left over";
    }
    State& Shadow() { return *m_context->GetState(); }
    GLint Integer(GLenum pname) {
        // The start value survives when nobody writes an answer. It thus tells a query answered
        // from the shadow from one merely passed on to the recorder, as the GL_VIEWPORT check
        // does.
        GLint value = -5;
        m_context->glGetIntegerv(pname, &value);
        return value;
    }

    Testing::TestAllocator m_allocator;
    Testing::RecordingGl m_gl;
    OpenGLES20Managed* m_context = nullptr;
};

TEST_F(ManagedContext, ConstructionGivesTheDriverTheDefaults) {
    // A second recorder is needed, since SetUp has already cleared the construction calls from
    // m_gl.
    Testing::RecordingGl gl;
    OpenGLES20Managed context(&m_allocator, &gl);
    EXPECT_EQ(gl.calls.front(), "glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 0x0)");
    EXPECT_EQ(context.GetState()->GetNrTextureUnits(), 8u);
    // Dithering is the one capability that OpenGL ES 2.0 has on at the start; an enable of another
    // one would be a wrong default.
    EXPECT_EQ(gl.Calls("glEnable("), Calls{"glEnable(GL_DITHER)"});
    EXPECT_EQ(gl.calls.back(), "glBindFramebuffer(GL_FRAMEBUFFER, 0)");
}

TEST_F(ManagedContext, InterfaceNames) {
    // The cast matters: with several base classes, each interface can sit at a different address
    // within the object, so the pointer must be that of the base asked for.
    EXPECT_EQ(m_context->GetGraphicsInterface("Qel::Graphics::IOpenGLES20"),
              static_cast<Qel::Graphics::IOpenGLES20*>(m_context));
    EXPECT_EQ(m_context->GetGraphicsInterface("Qel::Graphics::IOpenGLES20ManagedImpl"),
              static_cast<Qel::Graphics::IOpenGLES20ManagedImpl*>(m_context));
    EXPECT_EQ(m_context->GetGraphicsInterface("Qel::Graphics::IGraphicsContext"),
              static_cast<Qel::Graphics::IGraphicsContext*>(m_context));
    // Names have to match in full: another name, a trailing space and a change of case each give
    // null.
    for (const char* name :
         {"Qel::Graphics::IOpenGLES20Impl", "Qel::Graphics::IOpenGLES20 ", "qel::graphics::IOpenGLES20"})
        EXPECT_EQ(m_context->GetGraphicsInterface(name), nullptr) << name;
}

TEST_F(ManagedContext, BindingQueriesAreAnsweredFromTheShadow) {
    GLuint buffer = 0;
    m_context->glGenBuffers(1, &buffer);
    m_context->glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Cleared after the bind, so the list can only hold calls made by the query.
    m_gl.Clear();
    EXPECT_EQ(Integer(GL_ARRAY_BUFFER_BINDING), static_cast<GLint>(buffer));
    EXPECT_EQ(m_gl.calls, Calls{}) << "no driver query";
    EXPECT_NE(buffer, 100u) << "a handle, not the driver's name";

    const GLuint program = m_context->glCreateProgram();
    m_context->glUseProgram(program);
    float asFloat = 0;
    // The handle is copied into the float bit by bit, not converted. A handle of 1 would read as
    // about 1.4e-45, so the test takes the bits back with memcpy rather than comparing numbers.
    m_context->glGetFloatv(GL_CURRENT_PROGRAM, &asFloat);
    uint32_t bits = 0;
    std::memcpy(&bits, &asFloat, 4);
    EXPECT_EQ(bits, program) << "the handle's bit pattern";

    m_gl.Clear();
    EXPECT_EQ(Integer(GL_VIEWPORT), -5) << "other queries go to the driver";
    EXPECT_EQ(m_gl.calls, Calls{"glGetIntegerv(GL_VIEWPORT, 0x0)"});
}

TEST_F(ManagedContext, StateSettersRecordWhatTheyMay) {
    m_context->glActiveTexture(GL_TEXTURE0 + 3);
    m_context->glActiveTexture(GL_TEXTURE0 + 8);  // beyond the 8 units: forwarded only
    EXPECT_EQ(Shadow().m_activeTexture, GL_TEXTURE0 + 3u);
    EXPECT_EQ(m_gl.Calls("glActiveTexture").back(), "glActiveTexture(GL_TEXTURE8)");

    // Only 1, 2, 4 and 8 are legal alignments, so 3 leaves the default 4 in the shadow. Both calls
    // still reach the driver, which has to raise the error for the first.
    m_context->glPixelStorei(GL_UNPACK_ALIGNMENT, 3);
    EXPECT_EQ(Shadow().m_fixed.m_unpackAlignment, 4);
    m_context->glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    EXPECT_EQ(Shadow().m_fixed.m_unpackAlignment, 8);
    EXPECT_EQ(m_gl.Calls("glPixelStorei").size(), 2u);

    GLuint texture = 0;
    m_context->glGenTextures(1, &texture);
    m_context->glBindTexture(GL_TEXTURE_2D, texture);
    m_gl.Clear();
    // The value is cut to an integer, not rounded: 9729.9 becomes 9729, which is GL_LINEAR. The
    // driver gets the integer form of the call, and the shadow stores the same value.
    m_context->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, 9729.9f);
    EXPECT_EQ(m_gl.calls, Calls{"glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR)"});
    EXPECT_EQ(Shadow().m_textures.Find(texture)->m_object->m_minFilter, static_cast<uint32_t>(GL_LINEAR));

    // Index 0 is the front face and index 1 the back. This call fills both, the next overwrites
    // only the back with GL_GREATER and 4, and the third must leave no GL_NEVER in either.
    m_context->glStencilFuncSeparate(GL_FRONT_AND_BACK, GL_EQUAL, 3, 0x0F);
    m_context->glStencilFuncSeparate(GL_BACK, GL_GREATER, 4, 0xF0);
    m_context->glStencilFuncSeparate(0x1234, GL_NEVER, 5, 0);  // names no face
    // The form without a face sets both, so one field is checked at index 0 and another at index
    // 1.
    m_context->glStencilOp(GL_INCR, GL_DECR, GL_INVERT);
    const State::Fixed& f = Shadow().m_fixed;
    EXPECT_EQ(f.m_stencilFunc[0], static_cast<uint32_t>(GL_EQUAL));
    EXPECT_EQ(f.m_stencilFunc[1], static_cast<uint32_t>(GL_GREATER));
    EXPECT_EQ(f.m_stencilRef[1], 4);
    EXPECT_EQ(f.m_stencilFail[0], static_cast<uint32_t>(GL_INCR));
    EXPECT_EQ(f.m_stencilPassDepthFail[1], static_cast<uint32_t>(GL_DECR));

    m_context->glEnable(GL_BLEND);
    m_context->glEnable(0x0B10);  // not one of the nine
    EXPECT_TRUE(f.m_capabilities[State::CapabilityIndex(GL_BLEND)]);
    m_context->glHint(GL_GENERATE_MIPMAP_HINT, GL_NICEST);
    // A hint for another target must not overwrite the GL_NICEST just recorded.
    m_context->glHint(0x0C50, GL_FASTEST);
    EXPECT_EQ(f.m_generateMipmapHint, static_cast<uint32_t>(GL_NICEST));
    // The two components not given take the GL defaults, z = 0 and w = 1, so the shadow holds (1,
    // 2, 0, 1).
    m_context->glVertexAttrib2f(5, 1, 2);
    EXPECT_EQ(Shadow().m_attribs[5].m_current[3], 1.0f);
    EXPECT_EQ(Shadow().m_attribs[5].m_current[2], 0.0f);
}

TEST_F(ManagedContext, BindErrorsUndoTheBindingAndReachTheApplication) {
    GLuint a = 0, b = 0;
    m_context->glGenTextures(1, &a);
    m_context->glGenTextures(1, &b);
    m_context->glBindTexture(GL_TEXTURE_2D, a);

    // An error left by an earlier call is drained by the next checked call, and handed on.
    m_gl.errors = {GL_INVALID_VALUE};
    m_context->glDrawArrays(GL_TRIANGLES, 0, -1);
    m_gl.errorQueries = 0;
    // Three queries follow from this queue: the leftover code, the 0 that ends the drain before
    // the bind, and the bind's own error after it. Without the drain, the leftover would be taken
    // for a failure of the bind.
    m_gl.errors = {GL_INVALID_VALUE, GL_NO_ERROR, GL_INVALID_OPERATION};  // left over; then the bind's own
    m_context->glBindTexture(GL_TEXTURE_2D, b);
    EXPECT_EQ(m_gl.errorQueries, 3);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(a)) << "the rejected bind is undone";
    // The slot keeps only the bind's error, while glGetError below gives the application both
    // codes in the order they arose, then GL_NO_ERROR.
    EXPECT_EQ(GlesPopError(), static_cast<GLuint>(GL_INVALID_OPERATION));
    EXPECT_EQ(m_context->glGetError(), static_cast<GLenum>(GL_INVALID_VALUE));
    EXPECT_EQ(m_context->glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
    EXPECT_EQ(m_context->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ManagedContext, TextureHandlesAndTheirBindings) {
    GLuint textures[3] = {};
    m_context->glGenTextures(3, textures);
    EXPECT_NE(textures[0], textures[1]);
    for (GLuint t : textures) EXPECT_LT(t, 100u) << "handles, not the driver's names 100 to 102";
    m_gl.Clear();
    // The handle is turned into the driver's name on the way: the second texture generated is 101
    // there.
    EXPECT_EQ(m_context->glIsTexture(textures[1]), GL_TRUE);
    EXPECT_EQ(m_gl.calls, Calls{"glIsTexture(101)"});

    // Bound on unit 3 with unit 0 made active again, so the deletion has to search the other units
    // for the binding and not just the active one.
    m_context->glActiveTexture(GL_TEXTURE3);
    m_context->glBindTexture(GL_TEXTURE_2D, textures[0]);
    m_context->glActiveTexture(GL_TEXTURE0);
    m_gl.Clear();
    const GLuint twice[2] = {textures[0], textures[0]};
    m_context->glDeleteTextures(2, twice);
    EXPECT_EQ(m_gl.calls, Calls{"glDeleteTextures(1, &)"}) << "the second entry is no longer live";
    EXPECT_EQ(Shadow().GetTextureUnit(3)->m_binding2D, 0u) << "unit 3 loses the deleted texture";
    m_gl.Clear();
    EXPECT_EQ(m_context->glIsTexture(textures[0]), GL_FALSE);
    EXPECT_EQ(m_context->glIsTexture(0), GL_FALSE);
    EXPECT_EQ(m_gl.calls, Calls{}) << "no driver call for names that are not live";

    // A bind of a name that is not live reaches the driver as a name no object has.
    m_context->glBindTexture(GL_TEXTURE_2D, textures[0]);
    // 4294967295 is 0xFFFFFFFF. Passing the dead handle itself could hit a living driver object
    // that happens to have that number, as handles and driver names are counted separately.
    EXPECT_EQ(m_gl.Calls("glBindTexture"), Calls{"glBindTexture(GL_TEXTURE_2D, 4294967295)"});
    // The unit now holds a handle without a record, so the upload has to cope with finding no
    // texture to store into.
    m_context->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                            nullptr);  // nothing to record into

    // Parameters with no texture bound are those of texture object 0.
    m_context->glBindTexture(GL_TEXTURE_2D, 0);
    m_context->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
    // A 2D parameter changes entry 0 only; entry 1 keeps the GL default GL_REPEAT.
    EXPECT_EQ(Shadow().m_defaultTexture.m_wrapS[0], static_cast<uint32_t>(GL_MIRRORED_REPEAT));
    EXPECT_EQ(Shadow().m_defaultTexture.m_wrapS[1], static_cast<uint32_t>(GL_REPEAT));
}

TEST_F(ManagedContext, ContentCallsRecordOnlyWhatMatches) {
    GLuint texture = 0, buffer = 0;
    m_context->glGenTextures(1, &texture);
    m_context->glBindTexture(GL_TEXTURE_2D, texture);
    const uint8_t data[16] = {};
    m_context->glCompressedTexImage2D(GL_TEXTURE_2D, 0, 0x8D64, 4, 4, 0, 8, data);
    // GL_RGBA data does not fit the compressed image set just before. Recording it would put an
    // update into the rebuild that does not belong to that image, so the upload list stays at one
    // entry.
    m_context->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, data);
    auto* shadow = Shadow().m_textures.Find(texture)->m_object.get();
    EXPECT_EQ(shadow->m_target, static_cast<uint32_t>(GL_TEXTURE_2D));
    EXPECT_EQ(shadow->GetTextureType(), 2);
    EXPECT_EQ(shadow->m_faces[0].m_uploads.size(), 1u) << "an uncompressed update of a compressed texture";
    EXPECT_EQ(m_gl.Calls("glTexSubImage2D").size(), 1u) << "forwarded all the same";

    m_context->glGenBuffers(1, &buffer);
    m_context->glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // No glBufferData has come first, so the shadow has no storage that these four bytes could be
    // written into.
    m_context->glBufferSubData(GL_ARRAY_BUFFER, 0, 4, data);
    EXPECT_FALSE(Shadow().m_buffers.Find(buffer)->m_object->IsInitialized()) << "no data yet: not recorded";
}

TEST_F(ManagedContext, FramebufferAttachmentsHoldHandles) {
    GLuint framebuffers[2] = {}, renderbuffer = 0, texture = 0;
    m_context->glGenFramebuffers(2, framebuffers);
    m_context->glGenRenderbuffers(1, &renderbuffer);
    m_context->glGenTextures(1, &texture);
    // Both framebuffers get the same attachments, and the loop leaves the second one bound. That
    // decides which of them loses the renderbuffer below.
    for (GLuint framebuffer : framebuffers) {
        m_context->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        m_context->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
        m_context->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    }
    auto* first = Shadow().m_framebuffers.Find(framebuffers[0])->m_object.get();
    auto* second = Shadow().m_framebuffers.Find(framebuffers[1])->m_object.get();
    EXPECT_EQ(second->m_points[0].m_object, texture) << "the handle, not the driver name";
    // GL detaches a deleted renderbuffer from the currently bound framebuffer only, and the shadow
    // follows that rule. Entry 0 of m_points is the colour attachment here, entry 1 the depth
    // attachment.
    m_context->glDeleteRenderbuffers(1, &renderbuffer);
    EXPECT_EQ(second->m_points[1].m_object, 0u) << "cleared in the bound framebuffer";
    // Only the object is zeroed; the attachment type stays.
    EXPECT_EQ(second->m_points[1].m_type, static_cast<uint32_t>(GL_RENDERBUFFER));
    EXPECT_EQ(first->m_points[1].m_object, renderbuffer) << "kept in the other";
    // The stale handle is never followed: a reset sends 0xFFFFFFFF for it.
    m_gl.Clear();
    m_context->OnContextReset();
    // The first such call belongs to framebuffers[0], which still holds the dead handle; the
    // second framebuffer had its entry cleared.
    EXPECT_EQ(m_gl.Calls("glFramebufferRenderbuffer").front(),
              "glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 4294967295)");
}

TEST_F(ManagedContext, DeferredDeletionOfShadersAndPrograms) {
    const GLuint program = m_context->glCreateProgram();
    const GLuint shader = m_context->glCreateShader(GL_VERTEX_SHADER);
    m_context->glAttachShader(program, shader);
    // The attachment keeps the record alive, as in GL; the detach two lines on completes the
    // deletion.
    m_context->glDeleteShader(shader);
    EXPECT_TRUE(Shadow().IsValidShaderBinding(shader)) << "attached: still alive";
    m_context->glDetachShader(program, shader);
    EXPECT_FALSE(Shadow().IsValidShaderBinding(shader));
    m_gl.Clear();
    // Once the record is gone, the answer comes from the shadow without a driver call.
    EXPECT_EQ(m_context->glIsShader(shader), GL_FALSE);
    EXPECT_EQ(m_gl.calls, Calls{});

    const GLuint other = m_context->glCreateShader(GL_FRAGMENT_SHADER);
    m_context->glAttachShader(program, other);
    m_context->glUseProgram(program);
    // The program stays valid because it is current, but its attachments are dropped from the
    // record at once.
    m_context->glDeleteProgram(program);
    EXPECT_TRUE(Shadow().IsValidProgramBinding(program)) << "in use: still alive";
    EXPECT_TRUE(Shadow().m_programs.Find(program)->m_object->m_attachedShaders.empty());
    // Choosing the current program again is no change of program and must not complete the pending
    // deletion. Only the switch to 0 below does.
    m_context->glUseProgram(program);
    EXPECT_TRUE(Shadow().IsValidProgramBinding(program)) << "the same program again";
    m_context->glUseProgram(0);
    EXPECT_FALSE(Shadow().IsValidProgramBinding(program));

    m_gl.Clear();
    m_context->glLinkProgram(program);
    EXPECT_EQ(m_gl.calls, Calls{}) << "no driver call and no error for a deleted program";
    EXPECT_EQ(m_context->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ManagedContext, UniformLocationsAreHandles) {
    const GLuint a = m_context->glCreateProgram();
    const GLuint b = m_context->glCreateProgram();
    // The recorder answers 33 for this name; a name missing from its table gets -1.
    m_gl.uniformLocations["u_colour"] = 33;
    const GLint colour = m_context->glGetUniformLocation(a, "u_colour");
    EXPECT_NE(colour, 33) << "a handle";
    // Asking again gives the same handle, while the same name in program b gives another: a handle
    // stands for one uniform of one program.
    EXPECT_EQ(m_context->glGetUniformLocation(a, "u_colour"), colour);
    EXPECT_NE(m_context->glGetUniformLocation(b, "u_colour"), colour);

    const GLint missing = m_context->glGetUniformLocation(a, "u_missing");
    // An application that tests for -1 will not notice a missing uniform here; only the driver
    // location behind the handle is -1.
    EXPECT_NE(missing, -1) << "a handle whose driver location is -1";
    m_gl.Clear();
    // Single-value calls arrive at the driver as vector calls with a count of 1. The missing
    // uniform is sent as -1, which GL ignores silently, and the unknown handle as -2, which GL
    // treats as an error.
    m_context->glUniform1f(missing, 2.0f);
    m_context->glUniform4f(colour, 1, 2, 3, 4);
    m_context->glUniform1i(0x7654321, 1);  // names no uniform
    EXPECT_EQ(m_gl.calls, (Calls{"glUniform1fv(-1, 1, {2f})", "glUniform4fv(33, 1, {1f, 2f, 3f, 4f})",
                                 "glUniform1iv(-2, 1, {1})"}));
    auto* record = Shadow().FindUniform(colour);
    ASSERT_NE(record, nullptr);
    // The type in the record comes from the setter used: glUniform4f makes it GL_FLOAT_VEC4.
    EXPECT_EQ(record->m_uniform->m_type, static_cast<uint32_t>(GL_FLOAT_VEC4));

    m_gl.Clear();
    EXPECT_EQ(m_context->glGetUniformLocation(0, "u_colour"), -1);
    EXPECT_EQ(m_gl.calls, Calls{});
    // Program a is not in use, so it goes at once and takes its uniform records with it.
    m_context->glDeleteProgram(a);
    EXPECT_FALSE(Shadow().IsValidUniformBinding(colour)) << "gone with its program";
}

TEST_F(ManagedContext, QueriesAndVectorUniformsReachTheDriverByItsNames) {
    // Read before each creation, because it is the name the recorder will hand out next.
    const GLuint programName = m_gl.nextName;
    const GLuint program = m_context->glCreateProgram();
    const GLuint shaderName = m_gl.nextName;
    const GLuint shader = m_context->glCreateShader(GL_VERTEX_SHADER);
    ASSERT_NE(program, programName) << "handles differ from driver names, or the test shows nothing";
    ASSERT_NE(shader, shaderName);
    m_gl.uniformLocations["u_offset"] = 41;
    const GLint offset = m_context->glGetUniformLocation(program, "u_offset");
    m_gl.Clear();

    GLint value = 0;
    m_context->glGetProgramiv(program, GL_LINK_STATUS, &value);
    m_context->glGetShaderiv(shader, GL_COMPILE_STATUS, &value);
    const GLfloat pair[2] = {5, 6};
    m_context->glUniform2fv(offset, 1, pair);
    const std::string p = std::to_string(programName), s = std::to_string(shaderName);
    ASSERT_EQ(m_gl.calls.size(), 3u);
    // rfind with position 0 tests for a prefix and gives 0 on a match. The rest of the line, with
    // the output pointer, is left out of the comparison.
    EXPECT_EQ(m_gl.calls[0].rfind("glGetProgramiv(" + p + ", GL_LINK_STATUS", 0), 0u) << m_gl.calls[0];
    EXPECT_EQ(m_gl.calls[1].rfind("glGetShaderiv(" + s + ", GL_COMPILE_STATUS", 0), 0u) << m_gl.calls[1];
    EXPECT_EQ(m_gl.calls[2], "glUniform2fv(41, 1, {5f, 6f})");
    auto* record = Shadow().FindUniform(offset);
    ASSERT_NE(record, nullptr) << "the vector call is recorded for the rebuild";
    EXPECT_EQ(record->m_uniform->m_type, static_cast<uint32_t>(GL_FLOAT_VEC2));
}

TEST_F(ManagedContext, AttributeBindingsWaitForASuccessfulLink) {
    const GLuint program = m_context->glCreateProgram();
    m_context->glBindAttribLocation(program, 3, "a_normal");
    m_gl.linkStatus = GL_FALSE;
    m_context->glLinkProgram(program);
    // This plain pointer holds through both links, since linking keeps the record and the program
    // is not deleted in this test.
    auto* shadow = Shadow().m_programs.Find(program)->m_object.get();
    // A failed link leaves the binding pending, so the next attempt can still use it. Only success
    // moves "a_normal" to m_attribLocations with location 3 and empties the pending list. The link
    // request itself is noted even on failure.
    EXPECT_EQ(shadow->m_pendingAttribBindings.count("a_normal"), 1u);
    EXPECT_TRUE(shadow->m_linkRequested);
    m_gl.linkStatus = GL_TRUE;
    m_context->glLinkProgram(program);
    EXPECT_EQ(shadow->m_attribLocations["a_normal"], 3u);
    EXPECT_TRUE(shadow->m_pendingAttribBindings.empty());

    const GLuint live = m_context->glCreateShader(GL_VERTEX_SHADER);
    // One live handle and one that names no shader: the binary is recorded for the live one, and
    // the driver still gets a single call.
    const GLuint shaders[2] = {live, 0x5555};
    m_gl.Clear();
    m_context->glShaderBinary(2, shaders, 0x1234, "bin", 3);
    EXPECT_NE(Shadow().m_shaders.Find(live)->m_object->m_binary, nullptr);
    ASSERT_EQ(m_gl.Calls("glShaderBinary").size(), 1u);
}

TEST_F(ManagedContext, ResetGivesTheRecordsNewNamesInCreationOrder) {
    GLuint textures[3] = {};
    m_context->glGenTextures(3, textures);
    // Leaves a gap between two live textures; the rebuild must skip it and ask for two names, not
    // three.
    m_context->glDeleteTextures(1, &textures[1]);
    m_context->glBindTexture(GL_TEXTURE_2D, textures[2]);
    const GLuint vertex = m_context->glCreateShader(GL_VERTEX_SHADER);
    const GLuint fragment = m_context->glCreateShader(GL_FRAGMENT_SHADER);
    GLuint framebuffer = 0;
    m_context->glGenFramebuffers(1, &framebuffer);
    // New names start far from the old ones, so a stale name would show. The textures take 500 and
    // 501, the framebuffer 502, and the shaders 503 and 504 in the order they were created.
    m_gl.nextName = 500;
    m_gl.Clear();
    // Losing the context makes no driver call; all the rebuilding waits for OnContextReset.
    m_context->OnContextLost();
    EXPECT_EQ(m_gl.calls, Calls{});
    m_context->OnContextReset();
    EXPECT_EQ(m_gl.Calls("glGen"), (Calls{"glGenTextures(2, 0x0)", "glGenFramebuffers(1, 0x0)"}));
    EXPECT_EQ(m_gl.Calls("glCreateShader"),
              (Calls{"glCreateShader(GL_VERTEX_SHADER)", "glCreateShader(GL_FRAGMENT_SHADER)"}));
    EXPECT_EQ(Shadow().m_textures.Find(textures[0])->m_driverName, 500u);
    EXPECT_EQ(Shadow().m_textures.Find(textures[2])->m_driverName, 501u);
    EXPECT_EQ(Shadow().m_shaders.Find(fragment)->m_driverName, 504u);
    EXPECT_EQ(Shadow().m_shaders.Find(vertex)->m_driverName, 503u);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(textures[2])) << "the same handle";
    // The rebind has to use the new name 501, while the application goes on seeing its old handle.
    EXPECT_NE(std::find(m_gl.calls.begin(), m_gl.calls.end(), "glBindTexture(GL_TEXTURE_2D, 501)"), m_gl.calls.end());
}

TEST_F(ManagedContext, ResetWithoutObjectsReplaysOnlyTheState) {
    m_context->OnContextReset();
    // With no records there must be no generate call at all, not even one with a count of 0.
    EXPECT_EQ(m_gl.Calls("glGen"), Calls{});
    EXPECT_EQ(m_gl.Calls("glCreate"), Calls{});
    EXPECT_EQ(m_gl.Calls("glEnable("), Calls{"glEnable(GL_DITHER)"});
}

TEST_F(ManagedContext, ListenersHearEveryValueInOrder) {
    Qel::Graphics::OGLES20::StopwatchStatistics first, second;
    m_context->AddStatisticsListener(&first);
    // Adding a listener twice registers it twice, so one value of 10 counts as 20 for it and as 10
    // for the other.
    m_context->AddStatisticsListener(&first);
    m_context->AddStatisticsListener(&second);
    m_context->AddStatistics(4, 10);
    EXPECT_EQ(first.GetValue(4), 20);
    EXPECT_EQ(second.GetValue(4), 10);
    m_context->RemoveStatisticsListener(&first);
    m_context->RemoveStatisticsListener(&first);  // never there again: nothing changes
    // None of the two registrations is left at this point: the first listener stays at 20, and the
    // second goes from 10 to 11.
    m_context->AddStatistics(4, 1);
    EXPECT_EQ(first.GetValue(4), 20);
    EXPECT_EQ(second.GetValue(4), 11);
    m_context->AddGlobalStatistics(1, 7);
    // A value under another index must not be added to the 7 under index 1.
    m_context->AddGlobalStatistics(9, 7);
    EXPECT_EQ(m_context->GetGlobalStatistics()->GetValue(1), 7);
}

TEST_F(ManagedContext, RefusedMemoryNeverHandsOutDriverNames) {
    // Requests served so far stay valid; from here on each further one is refused.
    m_allocator.failFrom = m_allocator.requests;
    // Starts at 7 so that the 0 written on failure can be seen.
    GLuint texture = 7;
    m_context->glGenTextures(1, &texture);
    EXPECT_EQ(texture, 0u) << "0: no object";
    // The driver had made its texture before the shadow record was refused. Without this deletion
    // nobody would hold its name any more.
    EXPECT_EQ(m_gl.Calls("glDeleteTextures").size(), 1u) << "the driver's object goes too";
    EXPECT_EQ(m_context->glCreateProgram(), 0u);
    m_allocator.failFrom = -1;

    // Refuses from the very first request, so construction itself runs out of memory. The context
    // reports this through IsValid, and its destructor still has to run on the half-built object.
    Testing::TestAllocator starved;
    starved.failFrom = 0;
    OpenGLES20Managed context(&starved, &m_gl);
    EXPECT_FALSE(context.IsValid());
}

TEST_F(ManagedContext, TheSceneRecordsEveryKind) {
    Testing::SceneHandles scene = Testing::CreateScene(m_context);
    EXPECT_TRUE(scene.linked);
    const State& s = Shadow();
    EXPECT_EQ(s.m_textures.size(), 3u);
    EXPECT_EQ(s.m_buffers.size(), 2u);
    EXPECT_EQ(s.m_programs.size(), 2u);
    EXPECT_EQ(s.m_shaders.size(), 4u);
    EXPECT_EQ(s.m_fixed.m_blendColor[2], 1.0f);
    EXPECT_TRUE(s.m_fixed.m_scissorBoxSet);
    const auto* texture = s.m_textures.Find(scene.mipmapped)->m_object.get();
    // A texture whose mipmaps were generated needs its base image kept in the shadow, or a rebuild
    // would have nothing to generate them from.
    EXPECT_NE(texture->m_faces[0].m_base, nullptr) << "mipmaps made from a kept base";
    float first = 0;
    // Reads the first four bytes of the shadow copy as a float. memcpy avoids reading raw storage
    // through a float pointer.
    std::memcpy(&first, s.m_buffers.Find(scene.vertices)->m_object->GetData(), 4);
    EXPECT_EQ(first, -1.0f) << "sub-data landed in the copy";
    // The attribute stores the buffer's handle, not the driver's name, so it stays right when a
    // reset gives the buffer a new name.
    EXPECT_EQ(s.m_attribs.at(1).m_buffer, scene.vertices);
}

}  // namespace
