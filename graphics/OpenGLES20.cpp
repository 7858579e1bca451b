#include "graphics/OpenGLES20.h"

#include <EGL/egl.h>

#include <cstring>

namespace Qel {
namespace Graphics {

OpenGLES20::OpenGLES20() {
    LoadExtensions();
}

void OpenGLES20::LoadExtensions() {
    m_glEGLImageTargetTexture2DOES =
        reinterpret_cast<PFNGLEGLIMAGETARGETTEXTURE2DOESPROC>(eglGetProcAddress("glEGLImageTargetTexture2DOES"));
    m_glEGLImageTargetRenderbufferStorageOES = reinterpret_cast<PFNGLEGLIMAGETARGETRENDERBUFFERSTORAGEOESPROC>(
        eglGetProcAddress("glEGLImageTargetRenderbufferStorageOES"));
    m_glGetProgramBinaryOES =
        reinterpret_cast<PFNGLGETPROGRAMBINARYOESPROC>(eglGetProcAddress("glGetProgramBinaryOES"));
    m_glProgramBinaryOES = reinterpret_cast<PFNGLPROGRAMBINARYOESPROC>(eglGetProcAddress("glProgramBinaryOES"));
    m_glMapBufferOES = reinterpret_cast<PFNGLMAPBUFFEROESPROC>(eglGetProcAddress("glMapBufferOES"));
    m_glUnmapBufferOES = reinterpret_cast<PFNGLUNMAPBUFFEROESPROC>(eglGetProcAddress("glUnmapBufferOES"));
    m_glGetBufferPointervOES =
        reinterpret_cast<PFNGLGETBUFFERPOINTERVOESPROC>(eglGetProcAddress("glGetBufferPointervOES"));
    m_glTexImage3DOES = reinterpret_cast<PFNGLTEXIMAGE3DOESPROC>(eglGetProcAddress("glTexImage3DOES"));
    m_glTexSubImage3DOES = reinterpret_cast<PFNGLTEXSUBIMAGE3DOESPROC>(eglGetProcAddress("glTexSubImage3DOES"));
    m_glCopyTexSubImage3DOES =
        reinterpret_cast<PFNGLCOPYTEXSUBIMAGE3DOESPROC>(eglGetProcAddress("glCopyTexSubImage3DOES"));
    m_glCompressedTexImage3DOES =
        reinterpret_cast<PFNGLCOMPRESSEDTEXIMAGE3DOESPROC>(eglGetProcAddress("glCompressedTexImage3DOES"));
    m_glCompressedTexSubImage3DOES =
        reinterpret_cast<PFNGLCOMPRESSEDTEXSUBIMAGE3DOESPROC>(eglGetProcAddress("glCompressedTexSubImage3DOES"));
    m_glFramebufferTexture3DOES =
        reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE3DOESPROC>(eglGetProcAddress("glFramebufferTexture3DOES"));
    m_glBindVertexArrayOES = reinterpret_cast<PFNGLBINDVERTEXARRAYOESPROC>(eglGetProcAddress("glBindVertexArrayOES"));
    m_glDeleteVertexArraysOES =
        reinterpret_cast<PFNGLDELETEVERTEXARRAYSOESPROC>(eglGetProcAddress("glDeleteVertexArraysOES"));
    m_glGenVertexArraysOES = reinterpret_cast<PFNGLGENVERTEXARRAYSOESPROC>(eglGetProcAddress("glGenVertexArraysOES"));
    m_glIsVertexArrayOES = reinterpret_cast<PFNGLISVERTEXARRAYOESPROC>(eglGetProcAddress("glIsVertexArrayOES"));
    m_glGetPerfMonitorGroupsAMD =
        reinterpret_cast<PFNGLGETPERFMONITORGROUPSAMDPROC>(eglGetProcAddress("glGetPerfMonitorGroupsAMD"));
    m_glGetPerfMonitorCountersAMD =
        reinterpret_cast<PFNGLGETPERFMONITORCOUNTERSAMDPROC>(eglGetProcAddress("glGetPerfMonitorCountersAMD"));
    m_glGetPerfMonitorGroupStringAMD =
        reinterpret_cast<PFNGLGETPERFMONITORGROUPSTRINGAMDPROC>(eglGetProcAddress("glGetPerfMonitorGroupStringAMD"));
    m_glGetPerfMonitorCounterStringAMD = reinterpret_cast<PFNGLGETPERFMONITORCOUNTERSTRINGAMDPROC>(
        eglGetProcAddress("glGetPerfMonitorCounterStringAMD"));
    m_glGetPerfMonitorCounterInfoAMD =
        reinterpret_cast<PFNGLGETPERFMONITORCOUNTERINFOAMDPROC>(eglGetProcAddress("glGetPerfMonitorCounterInfoAMD"));
    m_glGenPerfMonitorsAMD = reinterpret_cast<PFNGLGENPERFMONITORSAMDPROC>(eglGetProcAddress("glGenPerfMonitorsAMD"));
    m_glDeletePerfMonitorsAMD =
        reinterpret_cast<PFNGLDELETEPERFMONITORSAMDPROC>(eglGetProcAddress("glDeletePerfMonitorsAMD"));
    m_glSelectPerfMonitorCountersAMD =
        reinterpret_cast<PFNGLSELECTPERFMONITORCOUNTERSAMDPROC>(eglGetProcAddress("glSelectPerfMonitorCountersAMD"));
    m_glBeginPerfMonitorAMD =
        reinterpret_cast<PFNGLBEGINPERFMONITORAMDPROC>(eglGetProcAddress("glBeginPerfMonitorAMD"));
    m_glEndPerfMonitorAMD = reinterpret_cast<PFNGLENDPERFMONITORAMDPROC>(eglGetProcAddress("glEndPerfMonitorAMD"));
    m_glGetPerfMonitorCounterDataAMD =
        reinterpret_cast<PFNGLGETPERFMONITORCOUNTERDATAAMDPROC>(eglGetProcAddress("glGetPerfMonitorCounterDataAMD"));
    m_glRenderbufferStorageMultisampleAPPLE = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEAPPLEPROC>(
        eglGetProcAddress("glRenderbufferStorageMultisampleAPPLE"));
    m_glResolveMultisampleFramebufferAPPLE = reinterpret_cast<PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC>(
        eglGetProcAddress("glResolveMultisampleFramebufferAPPLE"));
    m_glDiscardFramebufferEXT =
        reinterpret_cast<PFNGLDISCARDFRAMEBUFFEREXTPROC>(eglGetProcAddress("glDiscardFramebufferEXT"));
    m_glMultiDrawArraysEXT = reinterpret_cast<PFNGLMULTIDRAWARRAYSEXTPROC>(eglGetProcAddress("glMultiDrawArraysEXT"));
    m_glMultiDrawElementsEXT =
        reinterpret_cast<PFNGLMULTIDRAWELEMENTSEXTPROC>(eglGetProcAddress("glMultiDrawElementsEXT"));
    m_glRenderbufferStorageMultisampleIMG = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEIMGPROC>(
        eglGetProcAddress("glRenderbufferStorageMultisampleIMG"));
    m_glFramebufferTexture2DMultisampleIMG = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DMULTISAMPLEIMGPROC>(
        eglGetProcAddress("glFramebufferTexture2DMultisampleIMG"));
    m_glDeleteFencesNV = reinterpret_cast<PFNGLDELETEFENCESNVPROC>(eglGetProcAddress("glDeleteFencesNV"));
    m_glGenFencesNV = reinterpret_cast<PFNGLGENFENCESNVPROC>(eglGetProcAddress("glGenFencesNV"));
    m_glIsFenceNV = reinterpret_cast<PFNGLISFENCENVPROC>(eglGetProcAddress("glIsFenceNV"));
    m_glTestFenceNV = reinterpret_cast<PFNGLTESTFENCENVPROC>(eglGetProcAddress("glTestFenceNV"));
    m_glGetFenceivNV = reinterpret_cast<PFNGLGETFENCEIVNVPROC>(eglGetProcAddress("glGetFenceivNV"));
    m_glFinishFenceNV = reinterpret_cast<PFNGLFINISHFENCENVPROC>(eglGetProcAddress("glFinishFenceNV"));
    m_glSetFenceNV = reinterpret_cast<PFNGLSETFENCENVPROC>(eglGetProcAddress("glSetFenceNV"));
    m_glCoverageMaskNV = reinterpret_cast<PFNGLCOVERAGEMASKNVPROC>(eglGetProcAddress("glCoverageMaskNV"));
    m_glCoverageOperationNV =
        reinterpret_cast<PFNGLCOVERAGEOPERATIONNVPROC>(eglGetProcAddress("glCoverageOperationNV"));
    m_glGetDriverControlsQCOM =
        reinterpret_cast<PFNGLGETDRIVERCONTROLSQCOMPROC>(eglGetProcAddress("glGetDriverControlsQCOM"));
    m_glGetDriverControlStringQCOM =
        reinterpret_cast<PFNGLGETDRIVERCONTROLSTRINGQCOMPROC>(eglGetProcAddress("glGetDriverControlStringQCOM"));
    m_glEnableDriverControlQCOM =
        reinterpret_cast<PFNGLENABLEDRIVERCONTROLQCOMPROC>(eglGetProcAddress("glEnableDriverControlQCOM"));
    m_glDisableDriverControlQCOM =
        reinterpret_cast<PFNGLDISABLEDRIVERCONTROLQCOMPROC>(eglGetProcAddress("glDisableDriverControlQCOM"));
    m_glExtGetTexturesQCOM = reinterpret_cast<PFNGLEXTGETTEXTURESQCOMPROC>(eglGetProcAddress("glExtGetTexturesQCOM"));
    m_glExtGetBuffersQCOM = reinterpret_cast<PFNGLEXTGETBUFFERSQCOMPROC>(eglGetProcAddress("glExtGetBuffersQCOM"));
    m_glExtGetRenderbuffersQCOM =
        reinterpret_cast<PFNGLEXTGETRENDERBUFFERSQCOMPROC>(eglGetProcAddress("glExtGetRenderbuffersQCOM"));
    m_glExtGetFramebuffersQCOM =
        reinterpret_cast<PFNGLEXTGETFRAMEBUFFERSQCOMPROC>(eglGetProcAddress("glExtGetFramebuffersQCOM"));
    m_glExtGetTexLevelParameterivQCOM =
        reinterpret_cast<PFNGLEXTGETTEXLEVELPARAMETERIVQCOMPROC>(eglGetProcAddress("glExtGetTexLevelParameterivQCOM"));
    m_glExtTexObjectStateOverrideiQCOM = reinterpret_cast<PFNGLEXTTEXOBJECTSTATEOVERRIDEIQCOMPROC>(
        eglGetProcAddress("glExtTexObjectStateOverrideiQCOM"));
    m_glExtGetTexSubImageQCOM =
        reinterpret_cast<PFNGLEXTGETTEXSUBIMAGEQCOMPROC>(eglGetProcAddress("glExtGetTexSubImageQCOM"));
    m_glExtGetBufferPointervQCOM =
        reinterpret_cast<PFNGLEXTGETBUFFERPOINTERVQCOMPROC>(eglGetProcAddress("glExtGetBufferPointervQCOM"));
    m_glExtGetShadersQCOM = reinterpret_cast<PFNGLEXTGETSHADERSQCOMPROC>(eglGetProcAddress("glExtGetShadersQCOM"));
    m_glExtGetProgramsQCOM = reinterpret_cast<PFNGLEXTGETPROGRAMSQCOMPROC>(eglGetProcAddress("glExtGetProgramsQCOM"));
    m_glExtIsProgramBinaryQCOM =
        reinterpret_cast<PFNGLEXTISPROGRAMBINARYQCOMPROC>(eglGetProcAddress("glExtIsProgramBinaryQCOM"));
    m_glExtGetProgramBinarySourceQCOM =
        reinterpret_cast<PFNGLEXTGETPROGRAMBINARYSOURCEQCOMPROC>(eglGetProcAddress("glExtGetProgramBinarySourceQCOM"));
    m_glStartTilingQCOM = reinterpret_cast<PFNGLSTARTTILINGQCOMPROC>(eglGetProcAddress("glStartTilingQCOM"));
    m_glEndTilingQCOM = reinterpret_cast<PFNGLENDTILINGQCOMPROC>(eglGetProcAddress("glEndTilingQCOM"));
}

void* OpenGLES20::GetGraphicsInterface(const char* name) {
    if (!name) return nullptr;
    if (strcmp(name, kGraphicsContextName) == 0) return static_cast<IGraphicsContext*>(this);
    if (strcmp(name, kOpenGLES20Name) == 0) return static_cast<IOpenGLES20*>(this);
    if (strcmp(name, kOpenGLES20ImplName) == 0) return static_cast<IOpenGLES20Impl*>(this);
    return nullptr;
}

void OpenGLES20::glActiveTexture(GLenum texture) {
    ::glActiveTexture(texture);
}
void OpenGLES20::glAttachShader(GLuint program, GLuint shader) {
    ::glAttachShader(program, shader);
}
void OpenGLES20::glBindAttribLocation(GLuint program, GLuint index, const GLchar* name) {
    ::glBindAttribLocation(program, index, name);
}
void OpenGLES20::glBindBuffer(GLenum target, GLuint buffer) {
    ::glBindBuffer(target, buffer);
}
void OpenGLES20::glBindFramebuffer(GLenum target, GLuint framebuffer) {
    ::glBindFramebuffer(target, framebuffer);
}
void OpenGLES20::glBindRenderbuffer(GLenum target, GLuint renderbuffer) {
    ::glBindRenderbuffer(target, renderbuffer);
}
void OpenGLES20::glBindTexture(GLenum target, GLuint texture) {
    ::glBindTexture(target, texture);
}
void OpenGLES20::glBlendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    ::glBlendColor(red, green, blue, alpha);
}
void OpenGLES20::glBlendEquation(GLenum mode) {
    ::glBlendEquation(mode);
}
void OpenGLES20::glBlendEquationSeparate(GLenum modeRGB, GLenum modeAlpha) {
    ::glBlendEquationSeparate(modeRGB, modeAlpha);
}
void OpenGLES20::glBlendFunc(GLenum sfactor, GLenum dfactor) {
    ::glBlendFunc(sfactor, dfactor);
}
void OpenGLES20::glBlendFuncSeparate(GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha) {
    ::glBlendFuncSeparate(sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha);
}
void OpenGLES20::glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    ::glBufferData(target, size, data, usage);
}
void OpenGLES20::glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    ::glBufferSubData(target, offset, size, data);
}
GLenum OpenGLES20::glCheckFramebufferStatus(GLenum target) {
    return ::glCheckFramebufferStatus(target);
}
void OpenGLES20::glClear(GLbitfield mask) {
    ::glClear(mask);
}
void OpenGLES20::glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    ::glClearColor(red, green, blue, alpha);
}
void OpenGLES20::glClearDepthf(GLfloat d) {
    ::glClearDepthf(d);
}
void OpenGLES20::glClearStencil(GLint s) {
    ::glClearStencil(s);
}
void OpenGLES20::glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
    ::glColorMask(red, green, blue, alpha);
}
void OpenGLES20::glCompileShader(GLuint shader) {
    ::glCompileShader(shader);
}
void OpenGLES20::glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width,
                                        GLsizei height, GLint border, GLsizei imageSize, const void* data) {
    ::glCompressedTexImage2D(target, level, internalformat, width, height, border, imageSize, data);
}
void OpenGLES20::glCompressedTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                                           GLsizei height, GLenum format, GLsizei imageSize, const void* data) {
    ::glCompressedTexSubImage2D(target, level, xoffset, yoffset, width, height, format, imageSize, data);
}
void OpenGLES20::glCopyTexImage2D(GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width,
                                  GLsizei height, GLint border) {
    ::glCopyTexImage2D(target, level, internalformat, x, y, width, height, border);
}
void OpenGLES20::glCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y,
                                     GLsizei width, GLsizei height) {
    ::glCopyTexSubImage2D(target, level, xoffset, yoffset, x, y, width, height);
}
GLuint OpenGLES20::glCreateProgram(void) {
    return ::glCreateProgram();
}
GLuint OpenGLES20::glCreateShader(GLenum type) {
    return ::glCreateShader(type);
}
void OpenGLES20::glCullFace(GLenum mode) {
    ::glCullFace(mode);
}
void OpenGLES20::glDeleteBuffers(GLsizei n, const GLuint* buffers) {
    ::glDeleteBuffers(n, buffers);
}
void OpenGLES20::glDeleteFramebuffers(GLsizei n, const GLuint* framebuffers) {
    ::glDeleteFramebuffers(n, framebuffers);
}
void OpenGLES20::glDeleteProgram(GLuint program) {
    ::glDeleteProgram(program);
}
void OpenGLES20::glDeleteRenderbuffers(GLsizei n, const GLuint* renderbuffers) {
    ::glDeleteRenderbuffers(n, renderbuffers);
}
void OpenGLES20::glDeleteShader(GLuint shader) {
    ::glDeleteShader(shader);
}
void OpenGLES20::glDeleteTextures(GLsizei n, const GLuint* textures) {
    ::glDeleteTextures(n, textures);
}
void OpenGLES20::glDepthFunc(GLenum func) {
    ::glDepthFunc(func);
}
void OpenGLES20::glDepthMask(GLboolean flag) {
    ::glDepthMask(flag);
}
void OpenGLES20::glDepthRangef(GLfloat n, GLfloat f) {
    ::glDepthRangef(n, f);
}
void OpenGLES20::glDetachShader(GLuint program, GLuint shader) {
    ::glDetachShader(program, shader);
}
void OpenGLES20::glDisable(GLenum cap) {
    ::glDisable(cap);
}
void OpenGLES20::glDisableVertexAttribArray(GLuint index) {
    ::glDisableVertexAttribArray(index);
}
void OpenGLES20::glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    ::glDrawArrays(mode, first, count);
}
void OpenGLES20::glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    ::glDrawElements(mode, count, type, indices);
}
void OpenGLES20::glEnable(GLenum cap) {
    ::glEnable(cap);
}
void OpenGLES20::glEnableVertexAttribArray(GLuint index) {
    ::glEnableVertexAttribArray(index);
}
void OpenGLES20::glFinish(void) {
    ::glFinish();
}
void OpenGLES20::glFlush(void) {
    ::glFlush();
}
void OpenGLES20::glFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget,
                                           GLuint renderbuffer) {
    ::glFramebufferRenderbuffer(target, attachment, renderbuffertarget, renderbuffer);
}
void OpenGLES20::glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
                                        GLint level) {
    ::glFramebufferTexture2D(target, attachment, textarget, texture, level);
}
void OpenGLES20::glFrontFace(GLenum mode) {
    ::glFrontFace(mode);
}
void OpenGLES20::glGenBuffers(GLsizei n, GLuint* buffers) {
    ::glGenBuffers(n, buffers);
}
void OpenGLES20::glGenerateMipmap(GLenum target) {
    ::glGenerateMipmap(target);
}
void OpenGLES20::glGenFramebuffers(GLsizei n, GLuint* framebuffers) {
    ::glGenFramebuffers(n, framebuffers);
}
void OpenGLES20::glGenRenderbuffers(GLsizei n, GLuint* renderbuffers) {
    ::glGenRenderbuffers(n, renderbuffers);
}
void OpenGLES20::glGenTextures(GLsizei n, GLuint* textures) {
    ::glGenTextures(n, textures);
}
void OpenGLES20::glGetActiveAttrib(GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size,
                                   GLenum* type, GLchar* name) {
    ::glGetActiveAttrib(program, index, bufSize, length, size, type, name);
}
void OpenGLES20::glGetActiveUniform(GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size,
                                    GLenum* type, GLchar* name) {
    ::glGetActiveUniform(program, index, bufSize, length, size, type, name);
}
void OpenGLES20::glGetAttachedShaders(GLuint program, GLsizei maxCount, GLsizei* count, GLuint* shaders) {
    ::glGetAttachedShaders(program, maxCount, count, shaders);
}
GLint OpenGLES20::glGetAttribLocation(GLuint program, const GLchar* name) {
    return ::glGetAttribLocation(program, name);
}
void OpenGLES20::glGetBooleanv(GLenum pname, GLboolean* data) {
    ::glGetBooleanv(pname, data);
}
void OpenGLES20::glGetBufferParameteriv(GLenum target, GLenum pname, GLint* params) {
    ::glGetBufferParameteriv(target, pname, params);
}
GLenum OpenGLES20::glGetError(void) {
    return ::glGetError();
}
void OpenGLES20::glGetFloatv(GLenum pname, GLfloat* data) {
    ::glGetFloatv(pname, data);
}
void OpenGLES20::glGetFramebufferAttachmentParameteriv(GLenum target, GLenum attachment, GLenum pname, GLint* params) {
    ::glGetFramebufferAttachmentParameteriv(target, attachment, pname, params);
}
void OpenGLES20::glGetIntegerv(GLenum pname, GLint* data) {
    ::glGetIntegerv(pname, data);
}
void OpenGLES20::glGetProgramiv(GLuint program, GLenum pname, GLint* params) {
    ::glGetProgramiv(program, pname, params);
}
void OpenGLES20::glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog) {
    ::glGetProgramInfoLog(program, bufSize, length, infoLog);
}
void OpenGLES20::glGetRenderbufferParameteriv(GLenum target, GLenum pname, GLint* params) {
    ::glGetRenderbufferParameteriv(target, pname, params);
}
void OpenGLES20::glGetShaderiv(GLuint shader, GLenum pname, GLint* params) {
    ::glGetShaderiv(shader, pname, params);
}
void OpenGLES20::glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog) {
    ::glGetShaderInfoLog(shader, bufSize, length, infoLog);
}
void OpenGLES20::glGetShaderPrecisionFormat(GLenum shadertype, GLenum precisiontype, GLint* range, GLint* precision) {
    ::glGetShaderPrecisionFormat(shadertype, precisiontype, range, precision);
}
void OpenGLES20::glGetShaderSource(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* source) {
    ::glGetShaderSource(shader, bufSize, length, source);
}
const GLubyte* OpenGLES20::glGetString(GLenum name) {
    return ::glGetString(name);
}
void OpenGLES20::glGetTexParameterfv(GLenum target, GLenum pname, GLfloat* params) {
    ::glGetTexParameterfv(target, pname, params);
}
void OpenGLES20::glGetTexParameteriv(GLenum target, GLenum pname, GLint* params) {
    ::glGetTexParameteriv(target, pname, params);
}
void OpenGLES20::glGetUniformfv(GLuint program, GLint location, GLfloat* params) {
    ::glGetUniformfv(program, location, params);
}
void OpenGLES20::glGetUniformiv(GLuint program, GLint location, GLint* params) {
    ::glGetUniformiv(program, location, params);
}
GLint OpenGLES20::glGetUniformLocation(GLuint program, const GLchar* name) {
    return ::glGetUniformLocation(program, name);
}
void OpenGLES20::glGetVertexAttribfv(GLuint index, GLenum pname, GLfloat* params) {
    ::glGetVertexAttribfv(index, pname, params);
}
void OpenGLES20::glGetVertexAttribiv(GLuint index, GLenum pname, GLint* params) {
    ::glGetVertexAttribiv(index, pname, params);
}
void OpenGLES20::glGetVertexAttribPointerv(GLuint index, GLenum pname, void** pointer) {
    ::glGetVertexAttribPointerv(index, pname, pointer);
}
void OpenGLES20::glHint(GLenum target, GLenum mode) {
    ::glHint(target, mode);
}
GLboolean OpenGLES20::glIsBuffer(GLuint buffer) {
    return ::glIsBuffer(buffer);
}
GLboolean OpenGLES20::glIsEnabled(GLenum cap) {
    return ::glIsEnabled(cap);
}
GLboolean OpenGLES20::glIsFramebuffer(GLuint framebuffer) {
    return ::glIsFramebuffer(framebuffer);
}
GLboolean OpenGLES20::glIsProgram(GLuint program) {
    return ::glIsProgram(program);
}
GLboolean OpenGLES20::glIsRenderbuffer(GLuint renderbuffer) {
    return ::glIsRenderbuffer(renderbuffer);
}
GLboolean OpenGLES20::glIsShader(GLuint shader) {
    return ::glIsShader(shader);
}
GLboolean OpenGLES20::glIsTexture(GLuint texture) {
    return ::glIsTexture(texture);
}
void OpenGLES20::glLineWidth(GLfloat width) {
    ::glLineWidth(width);
}
void OpenGLES20::glLinkProgram(GLuint program) {
    ::glLinkProgram(program);
}
void OpenGLES20::glPixelStorei(GLenum pname, GLint param) {
    ::glPixelStorei(pname, param);
}
void OpenGLES20::glPolygonOffset(GLfloat factor, GLfloat units) {
    ::glPolygonOffset(factor, units);
}
void OpenGLES20::glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                              void* pixels) {
    ::glReadPixels(x, y, width, height, format, type, pixels);
}
void OpenGLES20::glReleaseShaderCompiler(void) {
    ::glReleaseShaderCompiler();
}
void OpenGLES20::glRenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width, GLsizei height) {
    ::glRenderbufferStorage(target, internalformat, width, height);
}
void OpenGLES20::glSampleCoverage(GLfloat value, GLboolean invert) {
    ::glSampleCoverage(value, invert);
}
void OpenGLES20::glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    ::glScissor(x, y, width, height);
}
void OpenGLES20::glShaderBinary(GLsizei count, const GLuint* shaders, GLenum binaryFormat, const void* binary,
                                GLsizei length) {
    ::glShaderBinary(count, shaders, binaryFormat, binary, length);
}
void OpenGLES20::glShaderSource(GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length) {
    ::glShaderSource(shader, count, string, length);
}
void OpenGLES20::glStencilFunc(GLenum func, GLint ref, GLuint mask) {
    ::glStencilFunc(func, ref, mask);
}
void OpenGLES20::glStencilFuncSeparate(GLenum face, GLenum func, GLint ref, GLuint mask) {
    ::glStencilFuncSeparate(face, func, ref, mask);
}
void OpenGLES20::glStencilMask(GLuint mask) {
    ::glStencilMask(mask);
}
void OpenGLES20::glStencilMaskSeparate(GLenum face, GLuint mask) {
    ::glStencilMaskSeparate(face, mask);
}
void OpenGLES20::glStencilOp(GLenum fail, GLenum zfail, GLenum zpass) {
    ::glStencilOp(fail, zfail, zpass);
}
void OpenGLES20::glStencilOpSeparate(GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass) {
    ::glStencilOpSeparate(face, sfail, dpfail, dppass);
}
void OpenGLES20::glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                              GLint border, GLenum format, GLenum type, const void* pixels) {
    ::glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
}
void OpenGLES20::glTexParameterf(GLenum target, GLenum pname, GLfloat param) {
    ::glTexParameterf(target, pname, param);
}
void OpenGLES20::glTexParameterfv(GLenum target, GLenum pname, const GLfloat* params) {
    ::glTexParameterfv(target, pname, params);
}
void OpenGLES20::glTexParameteri(GLenum target, GLenum pname, GLint param) {
    ::glTexParameteri(target, pname, param);
}
void OpenGLES20::glTexParameteriv(GLenum target, GLenum pname, const GLint* params) {
    ::glTexParameteriv(target, pname, params);
}
void OpenGLES20::glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                                 GLsizei height, GLenum format, GLenum type, const void* pixels) {
    ::glTexSubImage2D(target, level, xoffset, yoffset, width, height, format, type, pixels);
}
void OpenGLES20::glUniform1f(GLint location, GLfloat v0) {
    ::glUniform1f(location, v0);
}
void OpenGLES20::glUniform1fv(GLint location, GLsizei count, const GLfloat* value) {
    ::glUniform1fv(location, count, value);
}
void OpenGLES20::glUniform1i(GLint location, GLint v0) {
    ::glUniform1i(location, v0);
}
void OpenGLES20::glUniform1iv(GLint location, GLsizei count, const GLint* value) {
    ::glUniform1iv(location, count, value);
}
void OpenGLES20::glUniform2f(GLint location, GLfloat v0, GLfloat v1) {
    ::glUniform2f(location, v0, v1);
}
void OpenGLES20::glUniform2fv(GLint location, GLsizei count, const GLfloat* value) {
    ::glUniform2fv(location, count, value);
}
void OpenGLES20::glUniform2i(GLint location, GLint v0, GLint v1) {
    ::glUniform2i(location, v0, v1);
}
void OpenGLES20::glUniform2iv(GLint location, GLsizei count, const GLint* value) {
    ::glUniform2iv(location, count, value);
}
void OpenGLES20::glUniform3f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2) {
    ::glUniform3f(location, v0, v1, v2);
}
void OpenGLES20::glUniform3fv(GLint location, GLsizei count, const GLfloat* value) {
    ::glUniform3fv(location, count, value);
}
void OpenGLES20::glUniform3i(GLint location, GLint v0, GLint v1, GLint v2) {
    ::glUniform3i(location, v0, v1, v2);
}
void OpenGLES20::glUniform3iv(GLint location, GLsizei count, const GLint* value) {
    ::glUniform3iv(location, count, value);
}
void OpenGLES20::glUniform4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3) {
    ::glUniform4f(location, v0, v1, v2, v3);
}
void OpenGLES20::glUniform4fv(GLint location, GLsizei count, const GLfloat* value) {
    ::glUniform4fv(location, count, value);
}
void OpenGLES20::glUniform4i(GLint location, GLint v0, GLint v1, GLint v2, GLint v3) {
    ::glUniform4i(location, v0, v1, v2, v3);
}
void OpenGLES20::glUniform4iv(GLint location, GLsizei count, const GLint* value) {
    ::glUniform4iv(location, count, value);
}
void OpenGLES20::glUniformMatrix2fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) {
    ::glUniformMatrix2fv(location, count, transpose, value);
}
void OpenGLES20::glUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) {
    ::glUniformMatrix3fv(location, count, transpose, value);
}
void OpenGLES20::glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) {
    ::glUniformMatrix4fv(location, count, transpose, value);
}
void OpenGLES20::glUseProgram(GLuint program) {
    ::glUseProgram(program);
}
void OpenGLES20::glValidateProgram(GLuint program) {
    ::glValidateProgram(program);
}
void OpenGLES20::glVertexAttrib1f(GLuint index, GLfloat x) {
    ::glVertexAttrib1f(index, x);
}
void OpenGLES20::glVertexAttrib1fv(GLuint index, const GLfloat* v) {
    ::glVertexAttrib1fv(index, v);
}
void OpenGLES20::glVertexAttrib2f(GLuint index, GLfloat x, GLfloat y) {
    ::glVertexAttrib2f(index, x, y);
}
void OpenGLES20::glVertexAttrib2fv(GLuint index, const GLfloat* v) {
    ::glVertexAttrib2fv(index, v);
}
void OpenGLES20::glVertexAttrib3f(GLuint index, GLfloat x, GLfloat y, GLfloat z) {
    ::glVertexAttrib3f(index, x, y, z);
}
void OpenGLES20::glVertexAttrib3fv(GLuint index, const GLfloat* v) {
    ::glVertexAttrib3fv(index, v);
}
void OpenGLES20::glVertexAttrib4f(GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
    ::glVertexAttrib4f(index, x, y, z, w);
}
void OpenGLES20::glVertexAttrib4fv(GLuint index, const GLfloat* v) {
    ::glVertexAttrib4fv(index, v);
}
void OpenGLES20::glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                       const void* pointer) {
    ::glVertexAttribPointer(index, size, type, normalized, stride, pointer);
}
void OpenGLES20::glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    ::glViewport(x, y, width, height);
}
void OpenGLES20::glEGLImageTargetTexture2DOES(GLenum target, GLeglImageOES image) {
    if (!m_glEGLImageTargetTexture2DOES) return;
    m_glEGLImageTargetTexture2DOES(target, image);
}
void OpenGLES20::glEGLImageTargetRenderbufferStorageOES(GLenum target, GLeglImageOES image) {
    if (!m_glEGLImageTargetRenderbufferStorageOES) return;
    m_glEGLImageTargetRenderbufferStorageOES(target, image);
}
void OpenGLES20::glGetProgramBinaryOES(GLuint program, GLsizei bufSize, GLsizei* length, GLenum* binaryFormat,
                                       void* binary) {
    if (!m_glGetProgramBinaryOES) return;
    m_glGetProgramBinaryOES(program, bufSize, length, binaryFormat, binary);
}
void OpenGLES20::glProgramBinaryOES(GLuint program, GLenum binaryFormat, const void* binary, GLint length) {
    if (!m_glProgramBinaryOES) return;
    m_glProgramBinaryOES(program, binaryFormat, binary, length);
}
void* OpenGLES20::glMapBufferOES(GLenum target, GLenum access) {
    if (!m_glMapBufferOES) return nullptr;
    return m_glMapBufferOES(target, access);
}
GLboolean OpenGLES20::glUnmapBufferOES(GLenum target) {
    if (!m_glUnmapBufferOES) return 0;
    return m_glUnmapBufferOES(target);
}
void OpenGLES20::glGetBufferPointervOES(GLenum target, GLenum pname, void** params) {
    if (!m_glGetBufferPointervOES) return;
    m_glGetBufferPointervOES(target, pname, params);
}
void OpenGLES20::glTexImage3DOES(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,
                                 GLsizei depth, GLint border, GLenum format, GLenum type, const void* pixels) {
    if (!m_glTexImage3DOES) return;
    m_glTexImage3DOES(target, level, internalformat, width, height, depth, border, format, type, pixels);
}
void OpenGLES20::glTexSubImage3DOES(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset,
                                    GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type,
                                    const void* pixels) {
    if (!m_glTexSubImage3DOES) return;
    m_glTexSubImage3DOES(target, level, xoffset, yoffset, zoffset, width, height, depth, format, type, pixels);
}
void OpenGLES20::glCopyTexSubImage3DOES(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset,
                                        GLint x, GLint y, GLsizei width, GLsizei height) {
    if (!m_glCopyTexSubImage3DOES) return;
    m_glCopyTexSubImage3DOES(target, level, xoffset, yoffset, zoffset, x, y, width, height);
}
void OpenGLES20::glCompressedTexImage3DOES(GLenum target, GLint level, GLenum internalformat, GLsizei width,
                                           GLsizei height, GLsizei depth, GLint border, GLsizei imageSize,
                                           const void* data) {
    if (!m_glCompressedTexImage3DOES) return;
    m_glCompressedTexImage3DOES(target, level, internalformat, width, height, depth, border, imageSize, data);
}
void OpenGLES20::glCompressedTexSubImage3DOES(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset,
                                              GLsizei width, GLsizei height, GLsizei depth, GLenum format,
                                              GLsizei imageSize, const void* data) {
    if (!m_glCompressedTexSubImage3DOES) return;
    m_glCompressedTexSubImage3DOES(target, level, xoffset, yoffset, zoffset, width, height, depth, format, imageSize,
                                   data);
}
void OpenGLES20::glFramebufferTexture3DOES(GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
                                           GLint level, GLint zoffset) {
    if (!m_glFramebufferTexture3DOES) return;
    m_glFramebufferTexture3DOES(target, attachment, textarget, texture, level, zoffset);
}
void OpenGLES20::glBindVertexArrayOES(GLuint array) {
    if (!m_glBindVertexArrayOES) return;
    m_glBindVertexArrayOES(array);
}
void OpenGLES20::glDeleteVertexArraysOES(GLsizei n, const GLuint* arrays) {
    if (!m_glDeleteVertexArraysOES) return;
    m_glDeleteVertexArraysOES(n, arrays);
}
void OpenGLES20::glGenVertexArraysOES(GLsizei n, GLuint* arrays) {
    if (!m_glGenVertexArraysOES) return;
    m_glGenVertexArraysOES(n, arrays);
}
GLboolean OpenGLES20::glIsVertexArrayOES(GLuint array) {
    if (!m_glIsVertexArrayOES) return 0;
    return m_glIsVertexArrayOES(array);
}
void OpenGLES20::glGetPerfMonitorGroupsAMD(GLint* numGroups, GLsizei groupsSize, GLuint* groups) {
    if (!m_glGetPerfMonitorGroupsAMD) return;
    m_glGetPerfMonitorGroupsAMD(numGroups, groupsSize, groups);
}
void OpenGLES20::glGetPerfMonitorCountersAMD(GLuint group, GLint* numCounters, GLint* maxActiveCounters,
                                             GLsizei counterSize, GLuint* counters) {
    if (!m_glGetPerfMonitorCountersAMD) return;
    m_glGetPerfMonitorCountersAMD(group, numCounters, maxActiveCounters, counterSize, counters);
}
void OpenGLES20::glGetPerfMonitorGroupStringAMD(GLuint group, GLsizei bufSize, GLsizei* length, GLchar* groupString) {
    if (!m_glGetPerfMonitorGroupStringAMD) return;
    m_glGetPerfMonitorGroupStringAMD(group, bufSize, length, groupString);
}
void OpenGLES20::glGetPerfMonitorCounterStringAMD(GLuint group, GLuint counter, GLsizei bufSize, GLsizei* length,
                                                  GLchar* counterString) {
    if (!m_glGetPerfMonitorCounterStringAMD) return;
    m_glGetPerfMonitorCounterStringAMD(group, counter, bufSize, length, counterString);
}
void OpenGLES20::glGetPerfMonitorCounterInfoAMD(GLuint group, GLuint counter, GLenum pname, void* data) {
    if (!m_glGetPerfMonitorCounterInfoAMD) return;
    m_glGetPerfMonitorCounterInfoAMD(group, counter, pname, data);
}
void OpenGLES20::glGenPerfMonitorsAMD(GLsizei n, GLuint* monitors) {
    if (!m_glGenPerfMonitorsAMD) return;
    m_glGenPerfMonitorsAMD(n, monitors);
}
void OpenGLES20::glDeletePerfMonitorsAMD(GLsizei n, GLuint* monitors) {
    if (!m_glDeletePerfMonitorsAMD) return;
    m_glDeletePerfMonitorsAMD(n, monitors);
}
void OpenGLES20::glSelectPerfMonitorCountersAMD(GLuint monitor, GLboolean enable, GLuint group, GLint numCounters,
                                                GLuint* counterList) {
    if (!m_glSelectPerfMonitorCountersAMD) return;
    m_glSelectPerfMonitorCountersAMD(monitor, enable, group, numCounters, counterList);
}
void OpenGLES20::glBeginPerfMonitorAMD(GLuint monitor) {
    if (!m_glBeginPerfMonitorAMD) return;
    m_glBeginPerfMonitorAMD(monitor);
}
void OpenGLES20::glEndPerfMonitorAMD(GLuint monitor) {
    if (!m_glEndPerfMonitorAMD) return;
    m_glEndPerfMonitorAMD(monitor);
}
void OpenGLES20::glGetPerfMonitorCounterDataAMD(GLuint monitor, GLenum pname, GLsizei dataSize, GLuint* data,
                                                GLint* bytesWritten) {
    if (!m_glGetPerfMonitorCounterDataAMD) return;
    m_glGetPerfMonitorCounterDataAMD(monitor, pname, dataSize, data, bytesWritten);
}
void OpenGLES20::glRenderbufferStorageMultisampleAPPLE(GLenum target, GLsizei samples, GLenum internalformat,
                                                       GLsizei width, GLsizei height) {
    if (!m_glRenderbufferStorageMultisampleAPPLE) return;
    m_glRenderbufferStorageMultisampleAPPLE(target, samples, internalformat, width, height);
}
void OpenGLES20::glResolveMultisampleFramebufferAPPLE(void) {
    if (!m_glResolveMultisampleFramebufferAPPLE) return;
    m_glResolveMultisampleFramebufferAPPLE();
}
void OpenGLES20::glDiscardFramebufferEXT(GLenum target, GLsizei numAttachments, const GLenum* attachments) {
    if (!m_glDiscardFramebufferEXT) return;
    m_glDiscardFramebufferEXT(target, numAttachments, attachments);
}
void OpenGLES20::glMultiDrawArraysEXT(GLenum mode, const GLint* first, const GLsizei* count, GLsizei primcount) {
    if (!m_glMultiDrawArraysEXT) return;
    m_glMultiDrawArraysEXT(mode, first, count, primcount);
}
void OpenGLES20::glMultiDrawElementsEXT(GLenum mode, const GLsizei* count, GLenum type, const void* const* indices,
                                        GLsizei primcount) {
    if (!m_glMultiDrawElementsEXT) return;
    m_glMultiDrawElementsEXT(mode, count, type, indices, primcount);
}
void OpenGLES20::glRenderbufferStorageMultisampleIMG(GLenum target, GLsizei samples, GLenum internalformat,
                                                     GLsizei width, GLsizei height) {
    if (!m_glRenderbufferStorageMultisampleIMG) return;
    m_glRenderbufferStorageMultisampleIMG(target, samples, internalformat, width, height);
}
void OpenGLES20::glFramebufferTexture2DMultisampleIMG(GLenum target, GLenum attachment, GLenum textarget,
                                                      GLuint texture, GLint level, GLsizei samples) {
    if (!m_glFramebufferTexture2DMultisampleIMG) return;
    m_glFramebufferTexture2DMultisampleIMG(target, attachment, textarget, texture, level, samples);
}
void OpenGLES20::glDeleteFencesNV(GLsizei n, const GLuint* fences) {
    if (!m_glDeleteFencesNV) return;
    m_glDeleteFencesNV(n, fences);
}
void OpenGLES20::glGenFencesNV(GLsizei n, GLuint* fences) {
    if (!m_glGenFencesNV) return;
    m_glGenFencesNV(n, fences);
}
GLboolean OpenGLES20::glIsFenceNV(GLuint fence) {
    if (!m_glIsFenceNV) return 0;
    return m_glIsFenceNV(fence);
}
GLboolean OpenGLES20::glTestFenceNV(GLuint fence) {
    if (!m_glTestFenceNV) return 0;
    return m_glTestFenceNV(fence);
}
void OpenGLES20::glGetFenceivNV(GLuint fence, GLenum pname, GLint* params) {
    if (!m_glGetFenceivNV) return;
    m_glGetFenceivNV(fence, pname, params);
}
void OpenGLES20::glFinishFenceNV(GLuint fence) {
    if (!m_glFinishFenceNV) return;
    m_glFinishFenceNV(fence);
}
void OpenGLES20::glSetFenceNV(GLuint fence, GLenum condition) {
    if (!m_glSetFenceNV) return;
    m_glSetFenceNV(fence, condition);
}
void OpenGLES20::glCoverageMaskNV(GLboolean mask) {
    if (!m_glCoverageMaskNV) return;
    m_glCoverageMaskNV(mask);
}
void OpenGLES20::glCoverageOperationNV(GLenum operation) {
    if (!m_glCoverageOperationNV) return;
    m_glCoverageOperationNV(operation);
}
void OpenGLES20::glGetDriverControlsQCOM(GLint* num, GLsizei size, GLuint* driverControls) {
    if (!m_glGetDriverControlsQCOM) return;
    m_glGetDriverControlsQCOM(num, size, driverControls);
}
void OpenGLES20::glGetDriverControlStringQCOM(GLuint driverControl, GLsizei bufSize, GLsizei* length,
                                              GLchar* driverControlString) {
    if (!m_glGetDriverControlStringQCOM) return;
    m_glGetDriverControlStringQCOM(driverControl, bufSize, length, driverControlString);
}
void OpenGLES20::glEnableDriverControlQCOM(GLuint driverControl) {
    if (!m_glEnableDriverControlQCOM) return;
    m_glEnableDriverControlQCOM(driverControl);
}
void OpenGLES20::glDisableDriverControlQCOM(GLuint driverControl) {
    if (!m_glDisableDriverControlQCOM) return;
    m_glDisableDriverControlQCOM(driverControl);
}
void OpenGLES20::glExtGetTexturesQCOM(GLuint* textures, GLint maxTextures, GLint* numTextures) {
    if (!m_glExtGetTexturesQCOM) return;
    m_glExtGetTexturesQCOM(textures, maxTextures, numTextures);
}
void OpenGLES20::glExtGetBuffersQCOM(GLuint* buffers, GLint maxBuffers, GLint* numBuffers) {
    if (!m_glExtGetBuffersQCOM) return;
    m_glExtGetBuffersQCOM(buffers, maxBuffers, numBuffers);
}
void OpenGLES20::glExtGetRenderbuffersQCOM(GLuint* renderbuffers, GLint maxRenderbuffers, GLint* numRenderbuffers) {
    if (!m_glExtGetRenderbuffersQCOM) return;
    m_glExtGetRenderbuffersQCOM(renderbuffers, maxRenderbuffers, numRenderbuffers);
}
void OpenGLES20::glExtGetFramebuffersQCOM(GLuint* framebuffers, GLint maxFramebuffers, GLint* numFramebuffers) {
    if (!m_glExtGetFramebuffersQCOM) return;
    m_glExtGetFramebuffersQCOM(framebuffers, maxFramebuffers, numFramebuffers);
}
void OpenGLES20::glExtGetTexLevelParameterivQCOM(GLuint texture, GLenum face, GLint level, GLenum pname,
                                                 GLint* params) {
    if (!m_glExtGetTexLevelParameterivQCOM) return;
    m_glExtGetTexLevelParameterivQCOM(texture, face, level, pname, params);
}
void OpenGLES20::glExtTexObjectStateOverrideiQCOM(GLenum target, GLenum pname, GLint param) {
    if (!m_glExtTexObjectStateOverrideiQCOM) return;
    m_glExtTexObjectStateOverrideiQCOM(target, pname, param);
}
void OpenGLES20::glExtGetTexSubImageQCOM(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset,
                                         GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type,
                                         void* texels) {
    if (!m_glExtGetTexSubImageQCOM) return;
    m_glExtGetTexSubImageQCOM(target, level, xoffset, yoffset, zoffset, width, height, depth, format, type, texels);
}
void OpenGLES20::glExtGetBufferPointervQCOM(GLenum target, void** params) {
    if (!m_glExtGetBufferPointervQCOM) return;
    m_glExtGetBufferPointervQCOM(target, params);
}
void OpenGLES20::glExtGetShadersQCOM(GLuint* shaders, GLint maxShaders, GLint* numShaders) {
    if (!m_glExtGetShadersQCOM) return;
    m_glExtGetShadersQCOM(shaders, maxShaders, numShaders);
}
void OpenGLES20::glExtGetProgramsQCOM(GLuint* programs, GLint maxPrograms, GLint* numPrograms) {
    if (!m_glExtGetProgramsQCOM) return;
    m_glExtGetProgramsQCOM(programs, maxPrograms, numPrograms);
}
GLboolean OpenGLES20::glExtIsProgramBinaryQCOM(GLuint program) {
    if (!m_glExtIsProgramBinaryQCOM) return 0;
    return m_glExtIsProgramBinaryQCOM(program);
}
void OpenGLES20::glExtGetProgramBinarySourceQCOM(GLuint program, GLenum shadertype, GLchar* source, GLint* length) {
    if (!m_glExtGetProgramBinarySourceQCOM) return;
    m_glExtGetProgramBinarySourceQCOM(program, shadertype, source, length);
}
void OpenGLES20::glStartTilingQCOM(GLuint x, GLuint y, GLuint width, GLuint height, GLbitfield preserveMask) {
    if (!m_glStartTilingQCOM) return;
    m_glStartTilingQCOM(x, y, width, height, preserveMask);
}
void OpenGLES20::glEndTilingQCOM(GLbitfield preserveMask) {
    if (!m_glEndTilingQCOM) return;
    m_glEndTilingQCOM(preserveMask);
}

}  // namespace Graphics
}  // namespace Qel
