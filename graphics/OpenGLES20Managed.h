// The shadow-state OpenGL ES 2.0 context: every call goes on to an inner pass-through context, and the GL
// objects and state the application makes are mirrored in a shadow State. Binding queries are answered from the
// shadow, the application holds handles instead of driver names (they stay valid when the GL context is lost),
// and after a loss the owner calls OnContextReset with a new context current to make every object again and
// replay the state.
//
// Handles: 32-bit ids, never 0 or 0xFFFFFFFF. A handle that names no live object reaches the driver as
// 0xFFFFFFFF (a uniform location as -2), so that the driver reports the error itself.
//
// Errors: the binds and attach/detach read the driver's error to undo what they recorded; an error they read,
// their own or one left by an earlier call, is stored in the wrapper's last-error slot (GlesPopError) for their
// own, and handed to the application's next glGetError in both cases.
//
// Used on the thread on which its GL context is current; nothing is locked.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/OpenGLES20.h"
#include "graphics/common/GlesTrace.h"
#include "graphics/common/IGraphicsContext.h"
#include "graphics/common/IOpenGLES20.h"
#include "graphics/ogles20/State.h"
#include "graphics/ogles20/Statistics.h"

namespace Qel {
namespace Graphics {

class OpenGLES20Managed : public IGraphicsContext, public IOpenGLES20ManagedImpl, public IOpenGLES20 {
public:
    using ICoreAllocator = Qel::Allocator::ICoreAllocator;

    // A GL context must be current: the driver is asked for its unit count and given the shadow's defaults.
    explicit OpenGLES20Managed(ICoreAllocator* allocator);
    // The same over another GL interface (not owned) in place of the pass-through context.
    OpenGLES20Managed(ICoreAllocator* allocator, IOpenGLES20* driver);
    ~OpenGLES20Managed() override;

    // False when the allocator could not supply the inner context or the shadow; nothing else may be called then.
    bool IsValid() const { return m_driver && m_state; }

    void* GetGraphicsInterface(const char* name) override;
    void PrintState() override;

    void AddStatisticsListener(IStatisticsListener* listener) override;
    void RemoveStatisticsListener(IStatisticsListener* listener) override;
    void OnContextLost() override;
    void OnContextReset() override;
    OGLES20::State* GetState() override { return m_state; }
    OGLES20::GlobalStatistics* GetGlobalStatistics() override { return &m_globalStatistics; }

    // Reports a value to every listener, in the order they were added.
    void AddStatistics(int statistic, int value);
    void AddGlobalStatistics(int statistic, int value);

    void glActiveTexture(GLenum texture) override;
    void glAttachShader(GLuint program, GLuint shader) override;
    void glBindAttribLocation(GLuint program, GLuint index, const GLchar* name) override;
    void glBindBuffer(GLenum target, GLuint buffer) override;
    void glBindFramebuffer(GLenum target, GLuint framebuffer) override;
    void glBindRenderbuffer(GLenum target, GLuint renderbuffer) override;
    void glBindTexture(GLenum target, GLuint texture) override;
    void glBlendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) override;
    void glBlendEquation(GLenum mode) override;
    void glBlendEquationSeparate(GLenum modeRGB, GLenum modeAlpha) override;
    void glBlendFunc(GLenum sfactor, GLenum dfactor) override;
    void glBlendFuncSeparate(GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha) override;
    void glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) override;
    void glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) override;
    GLenum glCheckFramebufferStatus(GLenum target) override;
    void glClear(GLbitfield mask) override;
    void glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) override;
    void glClearDepthf(GLfloat d) override;
    void glClearStencil(GLint s) override;
    void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) override;
    void glCompileShader(GLuint shader) override;
    void glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,
                                GLint border, GLsizei imageSize, const void* data) override;
    void glCompressedTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                                   GLsizei height, GLenum format, GLsizei imageSize, const void* data) override;
    void glCopyTexImage2D(GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width,
                          GLsizei height, GLint border) override;
    void glCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width,
                             GLsizei height) override;
    GLuint glCreateProgram(void) override;
    GLuint glCreateShader(GLenum type) override;
    void glCullFace(GLenum mode) override;
    void glDeleteBuffers(GLsizei n, const GLuint* buffers) override;
    void glDeleteFramebuffers(GLsizei n, const GLuint* framebuffers) override;
    void glDeleteProgram(GLuint program) override;
    void glDeleteRenderbuffers(GLsizei n, const GLuint* renderbuffers) override;
    void glDeleteShader(GLuint shader) override;
    void glDeleteTextures(GLsizei n, const GLuint* textures) override;
    void glDepthFunc(GLenum func) override;
    void glDepthMask(GLboolean flag) override;
    void glDepthRangef(GLfloat n, GLfloat f) override;
    void glDetachShader(GLuint program, GLuint shader) override;
    void glDisable(GLenum cap) override;
    void glDisableVertexAttribArray(GLuint index) override;
    void glDrawArrays(GLenum mode, GLint first, GLsizei count) override;
    void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) override;
    void glEnable(GLenum cap) override;
    void glEnableVertexAttribArray(GLuint index) override;
    void glFinish(void) override;
    void glFlush(void) override;
    void glFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget,
                                   GLuint renderbuffer) override;
    void glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
                                GLint level) override;
    void glFrontFace(GLenum mode) override;
    void glGenBuffers(GLsizei n, GLuint* buffers) override;
    void glGenerateMipmap(GLenum target) override;
    void glGenFramebuffers(GLsizei n, GLuint* framebuffers) override;
    void glGenRenderbuffers(GLsizei n, GLuint* renderbuffers) override;
    void glGenTextures(GLsizei n, GLuint* textures) override;
    void glGetActiveAttrib(GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type,
                           GLchar* name) override;
    void glGetActiveUniform(GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type,
                            GLchar* name) override;
    void glGetAttachedShaders(GLuint program, GLsizei maxCount, GLsizei* count, GLuint* shaders) override;
    GLint glGetAttribLocation(GLuint program, const GLchar* name) override;
    void glGetBooleanv(GLenum pname, GLboolean* data) override;
    void glGetBufferParameteriv(GLenum target, GLenum pname, GLint* params) override;
    GLenum glGetError(void) override;
    void glGetFloatv(GLenum pname, GLfloat* data) override;
    void glGetFramebufferAttachmentParameteriv(GLenum target, GLenum attachment, GLenum pname, GLint* params) override;
    void glGetIntegerv(GLenum pname, GLint* data) override;
    void glGetProgramiv(GLuint program, GLenum pname, GLint* params) override;
    void glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog) override;
    void glGetRenderbufferParameteriv(GLenum target, GLenum pname, GLint* params) override;
    void glGetShaderiv(GLuint shader, GLenum pname, GLint* params) override;
    void glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog) override;
    void glGetShaderPrecisionFormat(GLenum shadertype, GLenum precisiontype, GLint* range, GLint* precision) override;
    void glGetShaderSource(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* source) override;
    const GLubyte* glGetString(GLenum name) override;
    void glGetTexParameterfv(GLenum target, GLenum pname, GLfloat* params) override;
    void glGetTexParameteriv(GLenum target, GLenum pname, GLint* params) override;
    void glGetUniformfv(GLuint program, GLint location, GLfloat* params) override;
    void glGetUniformiv(GLuint program, GLint location, GLint* params) override;
    GLint glGetUniformLocation(GLuint program, const GLchar* name) override;
    void glGetVertexAttribfv(GLuint index, GLenum pname, GLfloat* params) override;
    void glGetVertexAttribiv(GLuint index, GLenum pname, GLint* params) override;
    void glGetVertexAttribPointerv(GLuint index, GLenum pname, void** pointer) override;
    void glHint(GLenum target, GLenum mode) override;
    GLboolean glIsBuffer(GLuint buffer) override;
    GLboolean glIsEnabled(GLenum cap) override;
    GLboolean glIsFramebuffer(GLuint framebuffer) override;
    GLboolean glIsProgram(GLuint program) override;
    GLboolean glIsRenderbuffer(GLuint renderbuffer) override;
    GLboolean glIsShader(GLuint shader) override;
    GLboolean glIsTexture(GLuint texture) override;
    void glLineWidth(GLfloat width) override;
    void glLinkProgram(GLuint program) override;
    void glPixelStorei(GLenum pname, GLint param) override;
    void glPolygonOffset(GLfloat factor, GLfloat units) override;
    void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                      void* pixels) override;
    void glReleaseShaderCompiler(void) override;
    void glRenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width, GLsizei height) override;
    void glSampleCoverage(GLfloat value, GLboolean invert) override;
    void glScissor(GLint x, GLint y, GLsizei width, GLsizei height) override;
    void glShaderBinary(GLsizei count, const GLuint* shaders, GLenum binaryFormat, const void* binary,
                        GLsizei length) override;
    void glShaderSource(GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length) override;
    void glStencilFunc(GLenum func, GLint ref, GLuint mask) override;
    void glStencilFuncSeparate(GLenum face, GLenum func, GLint ref, GLuint mask) override;
    void glStencilMask(GLuint mask) override;
    void glStencilMaskSeparate(GLenum face, GLuint mask) override;
    void glStencilOp(GLenum fail, GLenum zfail, GLenum zpass) override;
    void glStencilOpSeparate(GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass) override;
    void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                      GLenum format, GLenum type, const void* pixels) override;
    void glTexParameterf(GLenum target, GLenum pname, GLfloat param) override;
    void glTexParameterfv(GLenum target, GLenum pname, const GLfloat* params) override;
    void glTexParameteri(GLenum target, GLenum pname, GLint param) override;
    void glTexParameteriv(GLenum target, GLenum pname, const GLint* params) override;
    void glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                         GLenum format, GLenum type, const void* pixels) override;
    void glUniform1f(GLint location, GLfloat v0) override;
    void glUniform1fv(GLint location, GLsizei count, const GLfloat* value) override;
    void glUniform1i(GLint location, GLint v0) override;
    void glUniform1iv(GLint location, GLsizei count, const GLint* value) override;
    void glUniform2f(GLint location, GLfloat v0, GLfloat v1) override;
    void glUniform2fv(GLint location, GLsizei count, const GLfloat* value) override;
    void glUniform2i(GLint location, GLint v0, GLint v1) override;
    void glUniform2iv(GLint location, GLsizei count, const GLint* value) override;
    void glUniform3f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2) override;
    void glUniform3fv(GLint location, GLsizei count, const GLfloat* value) override;
    void glUniform3i(GLint location, GLint v0, GLint v1, GLint v2) override;
    void glUniform3iv(GLint location, GLsizei count, const GLint* value) override;
    void glUniform4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3) override;
    void glUniform4fv(GLint location, GLsizei count, const GLfloat* value) override;
    void glUniform4i(GLint location, GLint v0, GLint v1, GLint v2, GLint v3) override;
    void glUniform4iv(GLint location, GLsizei count, const GLint* value) override;
    void glUniformMatrix2fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) override;
    void glUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) override;
    void glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) override;
    void glUseProgram(GLuint program) override;
    void glValidateProgram(GLuint program) override;
    void glVertexAttrib1f(GLuint index, GLfloat x) override;
    void glVertexAttrib1fv(GLuint index, const GLfloat* v) override;
    void glVertexAttrib2f(GLuint index, GLfloat x, GLfloat y) override;
    void glVertexAttrib2fv(GLuint index, const GLfloat* v) override;
    void glVertexAttrib3f(GLuint index, GLfloat x, GLfloat y, GLfloat z) override;
    void glVertexAttrib3fv(GLuint index, const GLfloat* v) override;
    void glVertexAttrib4f(GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w) override;
    void glVertexAttrib4fv(GLuint index, const GLfloat* v) override;
    void glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                               const void* pointer) override;
    void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) override;
    void glEGLImageTargetTexture2DOES(GLenum target, GLeglImageOES image) override;
    void glEGLImageTargetRenderbufferStorageOES(GLenum target, GLeglImageOES image) override;
    void glGetProgramBinaryOES(GLuint program, GLsizei bufSize, GLsizei* length, GLenum* binaryFormat,
                               void* binary) override;
    void glProgramBinaryOES(GLuint program, GLenum binaryFormat, const void* binary, GLint length) override;
    void* glMapBufferOES(GLenum target, GLenum access) override;
    GLboolean glUnmapBufferOES(GLenum target) override;
    void glGetBufferPointervOES(GLenum target, GLenum pname, void** params) override;
    void glTexImage3DOES(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,
                         GLsizei depth, GLint border, GLenum format, GLenum type, const void* pixels) override;
    void glTexSubImage3DOES(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width,
                            GLsizei height, GLsizei depth, GLenum format, GLenum type, const void* pixels) override;
    void glCopyTexSubImage3DOES(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLint x,
                                GLint y, GLsizei width, GLsizei height) override;
    void glCompressedTexImage3DOES(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,
                                   GLsizei depth, GLint border, GLsizei imageSize, const void* data) override;
    void glCompressedTexSubImage3DOES(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset,
                                      GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLsizei imageSize,
                                      const void* data) override;
    void glFramebufferTexture3DOES(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level,
                                   GLint zoffset) override;
    void glBindVertexArrayOES(GLuint array) override;
    void glDeleteVertexArraysOES(GLsizei n, const GLuint* arrays) override;
    void glGenVertexArraysOES(GLsizei n, GLuint* arrays) override;
    GLboolean glIsVertexArrayOES(GLuint array) override;
    void glGetPerfMonitorGroupsAMD(GLint* numGroups, GLsizei groupsSize, GLuint* groups) override;
    void glGetPerfMonitorCountersAMD(GLuint group, GLint* numCounters, GLint* maxActiveCounters, GLsizei counterSize,
                                     GLuint* counters) override;
    void glGetPerfMonitorGroupStringAMD(GLuint group, GLsizei bufSize, GLsizei* length, GLchar* groupString) override;
    void glGetPerfMonitorCounterStringAMD(GLuint group, GLuint counter, GLsizei bufSize, GLsizei* length,
                                          GLchar* counterString) override;
    void glGetPerfMonitorCounterInfoAMD(GLuint group, GLuint counter, GLenum pname, void* data) override;
    void glGenPerfMonitorsAMD(GLsizei n, GLuint* monitors) override;
    void glDeletePerfMonitorsAMD(GLsizei n, GLuint* monitors) override;
    void glSelectPerfMonitorCountersAMD(GLuint monitor, GLboolean enable, GLuint group, GLint numCounters,
                                        GLuint* counterList) override;
    void glBeginPerfMonitorAMD(GLuint monitor) override;
    void glEndPerfMonitorAMD(GLuint monitor) override;
    void glGetPerfMonitorCounterDataAMD(GLuint monitor, GLenum pname, GLsizei dataSize, GLuint* data,
                                        GLint* bytesWritten) override;
    void glRenderbufferStorageMultisampleAPPLE(GLenum target, GLsizei samples, GLenum internalformat, GLsizei width,
                                               GLsizei height) override;
    void glResolveMultisampleFramebufferAPPLE(void) override;
    void glDiscardFramebufferEXT(GLenum target, GLsizei numAttachments, const GLenum* attachments) override;
    void glMultiDrawArraysEXT(GLenum mode, const GLint* first, const GLsizei* count, GLsizei primcount) override;
    void glMultiDrawElementsEXT(GLenum mode, const GLsizei* count, GLenum type, const void* const* indices,
                                GLsizei primcount) override;
    void glRenderbufferStorageMultisampleIMG(GLenum target, GLsizei samples, GLenum internalformat, GLsizei width,
                                             GLsizei height) override;
    void glFramebufferTexture2DMultisampleIMG(GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
                                              GLint level, GLsizei samples) override;
    void glDeleteFencesNV(GLsizei n, const GLuint* fences) override;
    void glGenFencesNV(GLsizei n, GLuint* fences) override;
    GLboolean glIsFenceNV(GLuint fence) override;
    GLboolean glTestFenceNV(GLuint fence) override;
    void glGetFenceivNV(GLuint fence, GLenum pname, GLint* params) override;
    void glFinishFenceNV(GLuint fence) override;
    void glSetFenceNV(GLuint fence, GLenum condition) override;
    void glCoverageMaskNV(GLboolean mask) override;
    void glCoverageOperationNV(GLenum operation) override;
    void glGetDriverControlsQCOM(GLint* num, GLsizei size, GLuint* driverControls) override;
    void glGetDriverControlStringQCOM(GLuint driverControl, GLsizei bufSize, GLsizei* length,
                                      GLchar* driverControlString) override;
    void glEnableDriverControlQCOM(GLuint driverControl) override;
    void glDisableDriverControlQCOM(GLuint driverControl) override;
    void glExtGetTexturesQCOM(GLuint* textures, GLint maxTextures, GLint* numTextures) override;
    void glExtGetBuffersQCOM(GLuint* buffers, GLint maxBuffers, GLint* numBuffers) override;
    void glExtGetRenderbuffersQCOM(GLuint* renderbuffers, GLint maxRenderbuffers, GLint* numRenderbuffers) override;
    void glExtGetFramebuffersQCOM(GLuint* framebuffers, GLint maxFramebuffers, GLint* numFramebuffers) override;
    void glExtGetTexLevelParameterivQCOM(GLuint texture, GLenum face, GLint level, GLenum pname,
                                         GLint* params) override;
    void glExtTexObjectStateOverrideiQCOM(GLenum target, GLenum pname, GLint param) override;
    void glExtGetTexSubImageQCOM(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width,
                                 GLsizei height, GLsizei depth, GLenum format, GLenum type, void* texels) override;
    void glExtGetBufferPointervQCOM(GLenum target, void** params) override;
    void glExtGetShadersQCOM(GLuint* shaders, GLint maxShaders, GLint* numShaders) override;
    void glExtGetProgramsQCOM(GLuint* programs, GLint maxPrograms, GLint* numPrograms) override;
    GLboolean glExtIsProgramBinaryQCOM(GLuint program) override;
    void glExtGetProgramBinarySourceQCOM(GLuint program, GLenum shadertype, GLchar* source, GLint* length) override;
    void glStartTilingQCOM(GLuint x, GLuint y, GLuint width, GLuint height, GLbitfield preserveMask) override;
    void glEndTilingQCOM(GLbitfield preserveMask) override;

private:
    using State = OGLES20::State;

    void Construct();
    bool Manages(uint32_t kind) const { return m_state->Manages(kind); }
    // What the driver gets for a program or shader value: translated when the kind is managed.
    GLuint ProgramName(GLuint program) const {
        return Manages(State::kInfoPrograms) ? m_state->TranslateProgram(program) : program;
    }
    GLuint ShaderName(GLuint shader) const {
        return Manages(State::kInfoShaders) ? m_state->TranslateShader(shader) : shader;
    }
    // Errors read by the checked operations wait here for the application's glGetError.
    void KeepError(GLenum error);
    void DrainDriverErrors();
    // Forwards a checked call: drains, calls, reads its error; a non-zero result was stored and kept.
    template <class Call>
    GLenum CheckedCall(Call call);

    OGLES20::Attrib& AttribAt(GLuint index) { return m_state->m_attribs[index]; }
    void SetCurrentValue(GLuint index, float x, float y, float z, float w);
    // The texture bound to the target on the active unit, by the lookup the image calls use, or null.
    OGLES20::Texture* ImageTexture(GLenum target) const;
    // The binding the parameter calls use: the 2D binding for GL_TEXTURE_2D, the cube map's otherwise.
    uint32_t ParameterBinding(GLenum target) const;
    OGLES20::Buffer* BoundBuffer(GLenum target) const;
    OGLES20::Framebuffer* BoundFramebuffer() const;
    void ReleaseProgram(OGLES20::HandleRecord<OGLES20::Program>* record);
    void ReleaseShader(OGLES20::HandleRecord<OGLES20::Shader>* record);
    // One less attachment of a live shader; a deleted shader goes with its last attachment.
    void DropAttachment(uint32_t shader);
    // Records a uniform value through its handle; the location to send the driver.
    GLint RecordUniform(GLint location, GLenum type, GLsizei count, GLboolean transpose, const void* value);
    // The driver's location behind a uniform handle (-1 stays -1, a location naming no uniform becomes -2).
    GLint UniformLocation(GLint location) const;

    ICoreAllocator* m_allocator;
    OpenGLES20* m_inner = nullptr;  // owned, when the context made its own
    IOpenGLES20* m_driver = nullptr;
    State* m_state = nullptr;
    std::vector<IStatisticsListener*> m_listeners;
    OGLES20::GlobalStatistics m_globalStatistics;
    std::vector<GLenum> m_keptErrors;
};

template <class Call>
GLenum OpenGLES20Managed::CheckedCall(Call call) {
    DrainDriverErrors();
    call();
    const GLenum error = m_driver->glGetError();
    if (error != GL_NO_ERROR) {
        GlesPushError(error);
        KeepError(error);
    }
    return error;
}

}  // namespace Graphics
}  // namespace Qel
