// The GL interface's operations sit in the vtable in the order of the Khronos header (core) and then the
// extension order by vendor; the pass-through context hands calls and results to the driver unchanged.
#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "graphics/DSA.h"
#include "graphics/OpenGLES20.h"
#include "tests/support/EglPbuffer.h"

namespace {

using Qel::Graphics::IOpenGLES20;

// The vtable slot of a virtual member function (Itanium ABI: the pointer holds 1 + the byte offset).
template <class F>
long SlotOf(F member) {
    // In this ABI a pointer to a member function takes two words: the function part, and the
    // adjustment to the object pointer. Only the first is needed for the slot.
    struct Raw {
        long pointer;
        long adjust;
    } raw;
    // Stops the build where member pointers have another size, since the copy below would then
    // read the wrong layout.
    static_assert(sizeof(member) == sizeof(raw));
    // Copying the bytes is the way to see inside, as a member pointer cannot be cast to an
    // integer.
    std::memcpy(&raw, &member, sizeof(raw));
    // Takes off the 1 that marks a virtual function and divides the byte offset by the size of a
    // table entry. With 8-byte pointers a stored 17 gives (17 - 1) / 8 = slot 2, and 25 gives slot
    // 3.
    return (raw.pointer - 1) / static_cast<long>(sizeof(void*));
}

// Builds one map entry, with the text and the member pointer made from the same word, so a name
// cannot be paired with another function's slot. A name that the interface lacks does not compile.
#define SLOT(name) \
    { #name, SlotOf(&IOpenGLES20::name) }

// Maps each operation's name to the slot the compiler gave it. The order of the lines here has no
// influence on the test, because the map is searched by name. A name entered twice would collapse
// into one entry and show up in the size check of the test. An operation added to the interface
// needs a line here and a place in the expected order.
std::map<std::string, long> Slots() {
    return {
        SLOT(glViewport),
        SLOT(glVertexAttribPointer),
        SLOT(glVertexAttrib4fv),
        SLOT(glVertexAttrib4f),
        SLOT(glVertexAttrib3fv),
        SLOT(glVertexAttrib3f),
        SLOT(glVertexAttrib2fv),
        SLOT(glVertexAttrib2f),
        SLOT(glVertexAttrib1fv),
        SLOT(glVertexAttrib1f),
        SLOT(glValidateProgram),
        SLOT(glUseProgram),
        SLOT(glUnmapBufferOES),
        SLOT(glUniformMatrix4fv),
        SLOT(glUniformMatrix3fv),
        SLOT(glUniformMatrix2fv),
        SLOT(glUniform4iv),
        SLOT(glUniform4i),
        SLOT(glUniform4fv),
        SLOT(glUniform4f),
        SLOT(glUniform3iv),
        SLOT(glUniform3i),
        SLOT(glUniform3fv),
        SLOT(glUniform3f),
        SLOT(glUniform2iv),
        SLOT(glUniform2i),
        SLOT(glUniform2fv),
        SLOT(glUniform2f),
        SLOT(glUniform1iv),
        SLOT(glUniform1i),
        SLOT(glUniform1fv),
        SLOT(glUniform1f),
        SLOT(glTexSubImage3DOES),
        SLOT(glTexSubImage2D),
        SLOT(glTexParameteriv),
        SLOT(glTexParameteri),
        SLOT(glTexParameterfv),
        SLOT(glTexParameterf),
        SLOT(glTexImage3DOES),
        SLOT(glTexImage2D),
        SLOT(glTestFenceNV),
        SLOT(glStencilOpSeparate),
        SLOT(glStencilOp),
        SLOT(glStencilMaskSeparate),
        SLOT(glStencilMask),
        SLOT(glStencilFuncSeparate),
        SLOT(glStencilFunc),
        SLOT(glStartTilingQCOM),
        SLOT(glShaderSource),
        SLOT(glShaderBinary),
        SLOT(glSetFenceNV),
        SLOT(glSelectPerfMonitorCountersAMD),
        SLOT(glScissor),
        SLOT(glSampleCoverage),
        SLOT(glResolveMultisampleFramebufferAPPLE),
        SLOT(glRenderbufferStorageMultisampleIMG),
        SLOT(glRenderbufferStorageMultisampleAPPLE),
        SLOT(glRenderbufferStorage),
        SLOT(glReleaseShaderCompiler),
        SLOT(glReadPixels),
        SLOT(glProgramBinaryOES),
        SLOT(glPolygonOffset),
        SLOT(glPixelStorei),
        SLOT(glMultiDrawElementsEXT),
        SLOT(glMultiDrawArraysEXT),
        SLOT(glMapBufferOES),
        SLOT(glLinkProgram),
        SLOT(glLineWidth),
        SLOT(glIsVertexArrayOES),
        SLOT(glIsTexture),
        SLOT(glIsShader),
        SLOT(glIsRenderbuffer),
        SLOT(glIsProgram),
        SLOT(glIsFramebuffer),
        SLOT(glIsFenceNV),
        SLOT(glIsEnabled),
        SLOT(glIsBuffer),
        SLOT(glHint),
        SLOT(glGetVertexAttribiv),
        SLOT(glGetVertexAttribfv),
        SLOT(glGetVertexAttribPointerv),
        SLOT(glGetUniformiv),
        SLOT(glGetUniformfv),
        SLOT(glGetUniformLocation),
        SLOT(glGetTexParameteriv),
        SLOT(glGetTexParameterfv),
        SLOT(glGetString),
        SLOT(glGetShaderiv),
        SLOT(glGetShaderSource),
        SLOT(glGetShaderPrecisionFormat),
        SLOT(glGetShaderInfoLog),
        SLOT(glGetRenderbufferParameteriv),
        SLOT(glGetProgramiv),
        SLOT(glGetProgramInfoLog),
        SLOT(glGetProgramBinaryOES),
        SLOT(glGetPerfMonitorGroupsAMD),
        SLOT(glGetPerfMonitorGroupStringAMD),
        SLOT(glGetPerfMonitorCountersAMD),
        SLOT(glGetPerfMonitorCounterStringAMD),
        SLOT(glGetPerfMonitorCounterInfoAMD),
        SLOT(glGetPerfMonitorCounterDataAMD),
        SLOT(glGetIntegerv),
        SLOT(glGetFramebufferAttachmentParameteriv),
        SLOT(glGetFloatv),
        SLOT(glGetFenceivNV),
        SLOT(glGetError),
        SLOT(glGetDriverControlsQCOM),
        SLOT(glGetDriverControlStringQCOM),
        SLOT(glGetBufferPointervOES),
        SLOT(glGetBufferParameteriv),
        SLOT(glGetBooleanv),
        SLOT(glGetAttribLocation),
        SLOT(glGetAttachedShaders),
        SLOT(glGetActiveUniform),
        SLOT(glGetActiveAttrib),
        SLOT(glGenerateMipmap),
        SLOT(glGenVertexArraysOES),
        SLOT(glGenTextures),
        SLOT(glGenRenderbuffers),
        SLOT(glGenPerfMonitorsAMD),
        SLOT(glGenFramebuffers),
        SLOT(glGenFencesNV),
        SLOT(glGenBuffers),
        SLOT(glFrontFace),
        SLOT(glFramebufferTexture3DOES),
        SLOT(glFramebufferTexture2DMultisampleIMG),
        SLOT(glFramebufferTexture2D),
        SLOT(glFramebufferRenderbuffer),
        SLOT(glFlush),
        SLOT(glFinishFenceNV),
        SLOT(glFinish),
        SLOT(glExtTexObjectStateOverrideiQCOM),
        SLOT(glExtIsProgramBinaryQCOM),
        SLOT(glExtGetTexturesQCOM),
        SLOT(glExtGetTexSubImageQCOM),
        SLOT(glExtGetTexLevelParameterivQCOM),
        SLOT(glExtGetShadersQCOM),
        SLOT(glExtGetRenderbuffersQCOM),
        SLOT(glExtGetProgramsQCOM),
        SLOT(glExtGetProgramBinarySourceQCOM),
        SLOT(glExtGetFramebuffersQCOM),
        SLOT(glExtGetBuffersQCOM),
        SLOT(glExtGetBufferPointervQCOM),
        SLOT(glEndTilingQCOM),
        SLOT(glEndPerfMonitorAMD),
        SLOT(glEnableVertexAttribArray),
        SLOT(glEnableDriverControlQCOM),
        SLOT(glEnable),
        SLOT(glEGLImageTargetTexture2DOES),
        SLOT(glEGLImageTargetRenderbufferStorageOES),
        SLOT(glDrawElements),
        SLOT(glDrawArrays),
        SLOT(glDiscardFramebufferEXT),
        SLOT(glDisableVertexAttribArray),
        SLOT(glDisableDriverControlQCOM),
        SLOT(glDisable),
        SLOT(glDetachShader),
        SLOT(glDepthRangef),
        SLOT(glDepthMask),
        SLOT(glDepthFunc),
        SLOT(glDeleteVertexArraysOES),
        SLOT(glDeleteTextures),
        SLOT(glDeleteShader),
        SLOT(glDeleteRenderbuffers),
        SLOT(glDeleteProgram),
        SLOT(glDeletePerfMonitorsAMD),
        SLOT(glDeleteFramebuffers),
        SLOT(glDeleteFencesNV),
        SLOT(glDeleteBuffers),
        SLOT(glCullFace),
        SLOT(glCreateShader),
        SLOT(glCreateProgram),
        SLOT(glCoverageOperationNV),
        SLOT(glCoverageMaskNV),
        SLOT(glCopyTexSubImage3DOES),
        SLOT(glCopyTexSubImage2D),
        SLOT(glCopyTexImage2D),
        SLOT(glCompressedTexSubImage3DOES),
        SLOT(glCompressedTexSubImage2D),
        SLOT(glCompressedTexImage3DOES),
        SLOT(glCompressedTexImage2D),
        SLOT(glCompileShader),
        SLOT(glColorMask),
        SLOT(glClearStencil),
        SLOT(glClearDepthf),
        SLOT(glClearColor),
        SLOT(glClear),
        SLOT(glCheckFramebufferStatus),
        SLOT(glBufferSubData),
        SLOT(glBufferData),
        SLOT(glBlendFuncSeparate),
        SLOT(glBlendFunc),
        SLOT(glBlendEquationSeparate),
        SLOT(glBlendEquation),
        SLOT(glBlendColor),
        SLOT(glBindVertexArrayOES),
        SLOT(glBindTexture),
        SLOT(glBindRenderbuffer),
        SLOT(glBindFramebuffer),
        SLOT(glBindBuffer),
        SLOT(glBindAttribLocation),
        SLOT(glBeginPerfMonitorAMD),
        SLOT(glAttachShader),
        SLOT(glActiveTexture),
    };
}

// The expected order after the core functions. The vendor suffixes run OES, AMD, APPLE, EXT, IMG,
// NV, QCOM, and the order inside each group counts too, since an entry's position here decides its
// expected slot. The 62 names follow the 142 core ones, so the first has index 142 and belongs in
// slot 144, and the last has index 203 and belongs in slot 205.
const char* const kExtensionOrder[] = {
    "glEGLImageTargetTexture2DOES",
    "glEGLImageTargetRenderbufferStorageOES",
    "glGetProgramBinaryOES",
    "glProgramBinaryOES",
    "glMapBufferOES",
    "glUnmapBufferOES",
    "glGetBufferPointervOES",
    "glTexImage3DOES",
    "glTexSubImage3DOES",
    "glCopyTexSubImage3DOES",
    "glCompressedTexImage3DOES",
    "glCompressedTexSubImage3DOES",
    "glFramebufferTexture3DOES",
    "glBindVertexArrayOES",
    "glDeleteVertexArraysOES",
    "glGenVertexArraysOES",
    "glIsVertexArrayOES",
    "glGetPerfMonitorGroupsAMD",
    "glGetPerfMonitorCountersAMD",
    "glGetPerfMonitorGroupStringAMD",
    "glGetPerfMonitorCounterStringAMD",
    "glGetPerfMonitorCounterInfoAMD",
    "glGenPerfMonitorsAMD",
    "glDeletePerfMonitorsAMD",
    "glSelectPerfMonitorCountersAMD",
    "glBeginPerfMonitorAMD",
    "glEndPerfMonitorAMD",
    "glGetPerfMonitorCounterDataAMD",
    "glRenderbufferStorageMultisampleAPPLE",
    "glResolveMultisampleFramebufferAPPLE",
    "glDiscardFramebufferEXT",
    "glMultiDrawArraysEXT",
    "glMultiDrawElementsEXT",
    "glRenderbufferStorageMultisampleIMG",
    "glFramebufferTexture2DMultisampleIMG",
    "glDeleteFencesNV",
    "glGenFencesNV",
    "glIsFenceNV",
    "glTestFenceNV",
    "glGetFenceivNV",
    "glFinishFenceNV",
    "glSetFenceNV",
    "glCoverageMaskNV",
    "glCoverageOperationNV",
    "glGetDriverControlsQCOM",
    "glGetDriverControlStringQCOM",
    "glEnableDriverControlQCOM",
    "glDisableDriverControlQCOM",
    "glExtGetTexturesQCOM",
    "glExtGetBuffersQCOM",
    "glExtGetRenderbuffersQCOM",
    "glExtGetFramebuffersQCOM",
    "glExtGetTexLevelParameterivQCOM",
    "glExtTexObjectStateOverrideiQCOM",
    "glExtGetTexSubImageQCOM",
    "glExtGetBufferPointervQCOM",
    "glExtGetShadersQCOM",
    "glExtGetProgramsQCOM",
    "glExtIsProgramBinaryQCOM",
    "glExtGetProgramBinarySourceQCOM",
    "glStartTilingQCOM",
    "glEndTilingQCOM",
};

// Takes the core order from the installed header itself, so the test needs no second hand-written
// list. If the header cannot be opened, the loop never runs and the empty result fails the count
// check in the test.
std::vector<std::string> KhronosCoreOrder() {
    std::ifstream header("/usr/include/GLES2/gl2.h");
    std::vector<std::string> names;
    // Matches only lines that begin with GL_APICALL and captures the word between GL_APIENTRY and
    // the opening bracket. The line "GL_APICALL void GL_APIENTRY glClear (GLbitfield mask);" gives
    // glClear, while a typedef of a function pointer does not match.
    std::regex prototype(R"(^GL_APICALL\s+.*GL_APIENTRY\s+(gl\w+)\s*\()");
    std::string line;
    while (std::getline(header, line)) {
        std::smatch match;
        // The match only points into line, so the name is copied out as a string before the next
        // getline overwrites it. The names keep the order in which the header declares them.
        if (std::regex_search(line, match, prototype)) names.push_back(match[1]);
    }
    return names;
}

// Compares the real table with the expected order, name by name. Inserting, removing or moving a
// virtual function shifts the slots behind it, so one such change usually shows as a whole run of
// failures, and the first name reported is nearest to the cause.
TEST(GraphicsInterface, EntryPointsFollowTheKhronosHeaderThenTheExtensionsByVendor) {
    std::vector<std::string> order = KhronosCoreOrder();
    // Checked before the extensions are appended: one core name too many or too few would move the
    // expected slot of every extension.
    ASSERT_EQ(order.size(), static_cast<size_t>(Qel::Graphics::kOpenGLES20CoreFunctionCount));
    for (const char* name : kExtensionOrder) order.push_back(name);
    // The core names and the 62 extensions together.
    ASSERT_EQ(order.size(), 204u);
    std::map<std::string, long> slots = Slots();
    // The map holds distinct names, so the same count here shows that no line of Slots repeats
    // another and that none is left over beside the expected order.
    ASSERT_EQ(slots.size(), 204u);
    // Slots 0 and 1 are the two forms of the virtual destructor.
    for (size_t i = 0; i < order.size(); ++i) {
        auto found = slots.find(order[i]);
        // Has to stop the test, because the next line reads through the iterator, which is not
        // allowed at the end of the map.
        ASSERT_NE(found, slots.end()) << order[i];
        // The first core function, at index 0, is expected in slot 2, right behind the two
        // destructor entries; the last name, at index 203, in slot 205.
        EXPECT_EQ(found->second, static_cast<long>(i) + 2) << order[i];
    }
}

// This context offers no interface by name, not even the one called IDirectScreenAccess, so
// callers have to expect null from it. It needs no GL context, hence a plain TEST without the
// fixture.
TEST(GraphicsInterface, DirectScreenAccessAnswersNoName) {
    Qel::Graphics::DSA dsa;
    for (const char* name : {"Qel::Graphics::IGraphicsContext", "Qel::Graphics::IOpenGLES20",
                             "Qel::Graphics::IOpenGLES20Impl", "Qel::Graphics::IDirectScreenAccess", ""})
        EXPECT_EQ(dsa.GetGraphicsInterface(name), nullptr) << name;
}

// A current OpenGL ES 2.0 context on a small pbuffer.
class PassThrough : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so the tests below can count on
        // a current context.
        if (!m_pbuffer.Open(16, 16)) GTEST_SKIP() << "no surfaceless EGL display";
    }
    // The test framework builds a new fixture for each test, so every test starts with its own
    // context and no state left by another.
    qv_test::EglPbuffer m_pbuffer;
};

TEST_F(PassThrough, AnswersItsThreeNamesWithItsOwnViews) {
    Qel::Graphics::OpenGLES20 gl;
    // The answers are compared as addresses. Each base of the object can lie at its own offset,
    // and static_cast applies that offset, so the returned pointer has to be the address of
    // exactly the view that was asked for.
    EXPECT_EQ(gl.GetGraphicsInterface("Qel::Graphics::IGraphicsContext"),
              static_cast<Qel::Graphics::IGraphicsContext*>(&gl));
    EXPECT_EQ(gl.GetGraphicsInterface("Qel::Graphics::IOpenGLES20"), static_cast<IOpenGLES20*>(&gl));
    EXPECT_EQ(gl.GetGraphicsInterface("Qel::Graphics::IOpenGLES20Impl"),
              static_cast<Qel::Graphics::IOpenGLES20Impl*>(&gl));
    // The two views lie at different addresses. Handing out one for the other would make calls run
    // through the wrong function table.
    EXPECT_NE(gl.GetGraphicsInterface("Qel::Graphics::IOpenGLES20"),
              gl.GetGraphicsInterface("Qel::Graphics::IOpenGLES20Impl"));
    // Near misses: an interface of the shadow context, a different case in the namespace, a name
    // cut short, and the empty name. The whole name has to match, including its case.
    for (const char* name :
         {"Qel::Graphics::IOpenGLES20ManagedImpl", "qel::graphics::IOpenGLES20", "Qel::Graphics::IOpenGLES2", ""})
        EXPECT_EQ(gl.GetGraphicsInterface(name), nullptr) << name;
    // A null name is a valid question with a null answer.
    EXPECT_EQ(gl.GetGraphicsInterface(nullptr), nullptr);
}

// Makes calls with known outcomes through the interface and checks that errors, return values,
// written-back values and pixels are the ones the driver gives.
TEST_F(PassThrough, ErrorsAndResultsComeFromTheDriverUnchanged) {
    Qel::Graphics::OpenGLES20 context;
    IOpenGLES20* gl = &context;
    // GL may hold several error flags, and each call returns and clears one of them. Reading until
    // none is left keeps an earlier error from being taken for one raised below.
    while (gl->glGetError() != GL_NO_ERROR) {
    }
    // 0xFFFF names no capability, so the driver has to raise GL_INVALID_ENUM.
    gl->glEnable(0xFFFF);
    EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
    // Reading the error cleared it. A second read without an error shows that the context neither
    // repeats it nor keeps a copy of its own.
    EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    gl->glBindTexture(0xFFFF, 0);
    // The error was raised through the interface and is fetched through the native entry point, so
    // both have to reach the same driver state.
    EXPECT_EQ(context.native_glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
    EXPECT_EQ(context.native_glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    GLuint texture = 0;
    gl->glGenTextures(1, &texture);
    EXPECT_EQ(gl->glIsTexture(texture), GL_FALSE);  // a name only becomes a texture when bound
    gl->glBindTexture(GL_TEXTURE_2D, texture);
    EXPECT_EQ(gl->glIsTexture(texture), GL_TRUE);
    // Deleting a bound texture also returns the binding to 0, so nothing needs unbinding first.
    gl->glDeleteTextures(1, &texture);

    const char* vertex = "attribute vec4 p; void main() { gl_Position = p; }";
    // The uniform c feeds the output colour on purpose: a linker may drop an unused uniform, and
    // its location would then be -1.
    const char* fragment = "precision mediump float; uniform vec4 c; void main() { gl_FragColor = c; }";
    GLuint vs = gl->glCreateShader(GL_VERTEX_SHADER), fs = gl->glCreateShader(GL_FRAGMENT_SHADER);
    // A null length array tells GL that each string ends at its terminating zero.
    gl->glShaderSource(vs, 1, &vertex, nullptr);
    gl->glShaderSource(fs, 1, &fragment, nullptr);
    gl->glCompileShader(vs);
    gl->glCompileShader(fs);
    GLuint program = gl->glCreateProgram();
    gl->glAttachShader(program, vs);
    gl->glAttachShader(program, fs);
    gl->glLinkProgram(program);
    GLint linked = 0;
    gl->glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // Has to stop the test on failure, because asking an unlinked program for a uniform location
    // is itself an error.
    ASSERT_EQ(linked, GL_TRUE);
    // A location is signed: 0 is a valid one and -1 means not found. Both kinds of answer must
    // come through as they are.
    EXPECT_GE(gl->glGetUniformLocation(program, "c"), 0);
    EXPECT_EQ(gl->glGetUniformLocation(program, "missing"), -1);
    // With the program gone the shaders are no longer attached, so deleting them takes effect at
    // once; while attached they would only be marked.
    gl->glDeleteProgram(program);
    gl->glDeleteShader(vs);
    gl->glDeleteShader(fs);

    // A clear through the interface reaches the pbuffer.
    gl->glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    // Starts at zero, so a read that writes nothing cannot pass the checks for 255.
    unsigned char pixel[4] = {};
    gl->glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // Colour parts of 1.0 and 0.0 are stored in 8 bits as 255 and 0, with no rounding to allow
    // for.
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[3], 255);
}

}  // namespace
