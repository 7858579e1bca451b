#pragma once
// The OpenGL ES 2.0 functions of the GL interface, once: the core functions in the order of the Khronos header,
// then the extension entry points grouped by vendor (OES, AMD, APPLE, EXT, IMG, NV, QCOM). Everything that
// lists them is made from these two tables: the interface (IOpenGLES20), the pass-through context and its
// extension entry points, the shadow-state context's forwarding, and the tests' recording GL.
//
// A row is X(result, name, (parameters), (arguments), managed): the GL function's result type, name and
// parameter list, the same parameters as the arguments of a call, and what the shadow-state context does with
// the call: Forward (hands it to the driver unchanged) or Shadow (mirrors it in its state; written by hand).

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

// clang-format off
#define QV_GLES20_CORE_FUNCTIONS(X) \
    X(void, glActiveTexture, (GLenum texture), (texture), Shadow) \
    X(void, glAttachShader, (GLuint program, GLuint shader), (program, shader), Shadow) \
    X(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar* name), (program, index, name), Shadow) \
    X(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer), Shadow) \
    X(void, glBindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer), Shadow) \
    X(void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer), Shadow) \
    X(void, glBindTexture, (GLenum target, GLuint texture), (target, texture), Shadow) \
    X(void, glBlendColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha), Shadow) \
    X(void, glBlendEquation, (GLenum mode), (mode), Shadow) \
    X(void, glBlendEquationSeparate, (GLenum modeRGB, GLenum modeAlpha), (modeRGB, modeAlpha), Shadow) \
    X(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor), Shadow) \
    X(void, glBlendFuncSeparate, (GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha), (sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha), Shadow) \
    X(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage), (target, size, data, usage), Shadow) \
    X(void, glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data), (target, offset, size, data), Shadow) \
    X(GLenum, glCheckFramebufferStatus, (GLenum target), (target), Forward) \
    X(void, glClear, (GLbitfield mask), (mask), Forward) \
    X(void, glClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha), Shadow) \
    X(void, glClearDepthf, (GLfloat d), (d), Shadow) \
    X(void, glClearStencil, (GLint s), (s), Shadow) \
    X(void, glColorMask, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha), (red, green, blue, alpha), Shadow) \
    X(void, glCompileShader, (GLuint shader), (shader), Shadow) \
    X(void, glCompressedTexImage2D, (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border, GLsizei imageSize, const void* data), (target, level, internalformat, width, height, border, imageSize, data), Shadow) \
    X(void, glCompressedTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLsizei imageSize, const void* data), (target, level, xoffset, yoffset, width, height, format, imageSize, data), Shadow) \
    X(void, glCopyTexImage2D, (GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height, GLint border), (target, level, internalformat, x, y, width, height, border), Forward) \
    X(void, glCopyTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width, GLsizei height), (target, level, xoffset, yoffset, x, y, width, height), Forward) \
    X(GLuint, glCreateProgram, (void), (), Shadow) \
    X(GLuint, glCreateShader, (GLenum type), (type), Shadow) \
    X(void, glCullFace, (GLenum mode), (mode), Shadow) \
    X(void, glDeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers), Shadow) \
    X(void, glDeleteFramebuffers, (GLsizei n, const GLuint* framebuffers), (n, framebuffers), Shadow) \
    X(void, glDeleteProgram, (GLuint program), (program), Shadow) \
    X(void, glDeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers), Shadow) \
    X(void, glDeleteShader, (GLuint shader), (shader), Shadow) \
    X(void, glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures), Shadow) \
    X(void, glDepthFunc, (GLenum func), (func), Shadow) \
    X(void, glDepthMask, (GLboolean flag), (flag), Shadow) \
    X(void, glDepthRangef, (GLfloat n, GLfloat f), (n, f), Shadow) \
    X(void, glDetachShader, (GLuint program, GLuint shader), (program, shader), Shadow) \
    X(void, glDisable, (GLenum cap), (cap), Shadow) \
    X(void, glDisableVertexAttribArray, (GLuint index), (index), Shadow) \
    X(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count), Forward) \
    X(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices), (mode, count, type, indices), Forward) \
    X(void, glEnable, (GLenum cap), (cap), Shadow) \
    X(void, glEnableVertexAttribArray, (GLuint index), (index), Shadow) \
    X(void, glFinish, (void), (), Forward) \
    X(void, glFlush, (void), (), Forward) \
    X(void, glFramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer), (target, attachment, renderbuffertarget, renderbuffer), Shadow) \
    X(void, glFramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level), (target, attachment, textarget, texture, level), Shadow) \
    X(void, glFrontFace, (GLenum mode), (mode), Shadow) \
    X(void, glGenBuffers, (GLsizei n, GLuint* buffers), (n, buffers), Shadow) \
    X(void, glGenerateMipmap, (GLenum target), (target), Shadow) \
    X(void, glGenFramebuffers, (GLsizei n, GLuint* framebuffers), (n, framebuffers), Shadow) \
    X(void, glGenRenderbuffers, (GLsizei n, GLuint* renderbuffers), (n, renderbuffers), Shadow) \
    X(void, glGenTextures, (GLsizei n, GLuint* textures), (n, textures), Shadow) \
    X(void, glGetActiveAttrib, (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type, GLchar* name), (program, index, bufSize, length, size, type, name), Shadow) \
    X(void, glGetActiveUniform, (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type, GLchar* name), (program, index, bufSize, length, size, type, name), Shadow) \
    X(void, glGetAttachedShaders, (GLuint program, GLsizei maxCount, GLsizei* count, GLuint* shaders), (program, maxCount, count, shaders), Shadow) \
    X(GLint, glGetAttribLocation, (GLuint program, const GLchar* name), (program, name), Shadow) \
    X(void, glGetBooleanv, (GLenum pname, GLboolean* data), (pname, data), Forward) \
    X(void, glGetBufferParameteriv, (GLenum target, GLenum pname, GLint* params), (target, pname, params), Forward) \
    X(GLenum, glGetError, (void), (), Shadow) \
    X(void, glGetFloatv, (GLenum pname, GLfloat* data), (pname, data), Shadow) \
    X(void, glGetFramebufferAttachmentParameteriv, (GLenum target, GLenum attachment, GLenum pname, GLint* params), (target, attachment, pname, params), Forward) \
    X(void, glGetIntegerv, (GLenum pname, GLint* data), (pname, data), Shadow) \
    X(void, glGetProgramiv, (GLuint program, GLenum pname, GLint* params), (program, pname, params), Shadow) \
    X(void, glGetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog), (program, bufSize, length, infoLog), Shadow) \
    X(void, glGetRenderbufferParameteriv, (GLenum target, GLenum pname, GLint* params), (target, pname, params), Forward) \
    X(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint* params), (shader, pname, params), Shadow) \
    X(void, glGetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog), (shader, bufSize, length, infoLog), Shadow) \
    X(void, glGetShaderPrecisionFormat, (GLenum shadertype, GLenum precisiontype, GLint* range, GLint* precision), (shadertype, precisiontype, range, precision), Forward) \
    X(void, glGetShaderSource, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* source), (shader, bufSize, length, source), Shadow) \
    X(const GLubyte*, glGetString, (GLenum name), (name), Forward) \
    X(void, glGetTexParameterfv, (GLenum target, GLenum pname, GLfloat* params), (target, pname, params), Forward) \
    X(void, glGetTexParameteriv, (GLenum target, GLenum pname, GLint* params), (target, pname, params), Forward) \
    X(void, glGetUniformfv, (GLuint program, GLint location, GLfloat* params), (program, location, params), Shadow) \
    X(void, glGetUniformiv, (GLuint program, GLint location, GLint* params), (program, location, params), Shadow) \
    X(GLint, glGetUniformLocation, (GLuint program, const GLchar* name), (program, name), Shadow) \
    X(void, glGetVertexAttribfv, (GLuint index, GLenum pname, GLfloat* params), (index, pname, params), Forward) \
    X(void, glGetVertexAttribiv, (GLuint index, GLenum pname, GLint* params), (index, pname, params), Forward) \
    X(void, glGetVertexAttribPointerv, (GLuint index, GLenum pname, void** pointer), (index, pname, pointer), Forward) \
    X(void, glHint, (GLenum target, GLenum mode), (target, mode), Shadow) \
    X(GLboolean, glIsBuffer, (GLuint buffer), (buffer), Shadow) \
    X(GLboolean, glIsEnabled, (GLenum cap), (cap), Forward) \
    X(GLboolean, glIsFramebuffer, (GLuint framebuffer), (framebuffer), Shadow) \
    X(GLboolean, glIsProgram, (GLuint program), (program), Shadow) \
    X(GLboolean, glIsRenderbuffer, (GLuint renderbuffer), (renderbuffer), Shadow) \
    X(GLboolean, glIsShader, (GLuint shader), (shader), Shadow) \
    X(GLboolean, glIsTexture, (GLuint texture), (texture), Shadow) \
    X(void, glLineWidth, (GLfloat width), (width), Shadow) \
    X(void, glLinkProgram, (GLuint program), (program), Shadow) \
    X(void, glPixelStorei, (GLenum pname, GLint param), (pname, param), Shadow) \
    X(void, glPolygonOffset, (GLfloat factor, GLfloat units), (factor, units), Shadow) \
    X(void, glReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels), (x, y, width, height, format, type, pixels), Forward) \
    X(void, glReleaseShaderCompiler, (void), (), Forward) \
    X(void, glRenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height), (target, internalformat, width, height), Shadow) \
    X(void, glSampleCoverage, (GLfloat value, GLboolean invert), (value, invert), Shadow) \
    X(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height), Shadow) \
    X(void, glShaderBinary, (GLsizei count, const GLuint* shaders, GLenum binaryFormat, const void* binary, GLsizei length), (count, shaders, binaryFormat, binary, length), Shadow) \
    X(void, glShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length), (shader, count, string, length), Shadow) \
    X(void, glStencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask), Shadow) \
    X(void, glStencilFuncSeparate, (GLenum face, GLenum func, GLint ref, GLuint mask), (face, func, ref, mask), Shadow) \
    X(void, glStencilMask, (GLuint mask), (mask), Shadow) \
    X(void, glStencilMaskSeparate, (GLenum face, GLuint mask), (face, mask), Shadow) \
    X(void, glStencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass), Shadow) \
    X(void, glStencilOpSeparate, (GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass), (face, sfail, dpfail, dppass), Shadow) \
    X(void, glTexImage2D, (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels), (target, level, internalformat, width, height, border, format, type, pixels), Shadow) \
    X(void, glTexParameterf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param), Shadow) \
    X(void, glTexParameterfv, (GLenum target, GLenum pname, const GLfloat* params), (target, pname, params), Shadow) \
    X(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param), Shadow) \
    X(void, glTexParameteriv, (GLenum target, GLenum pname, const GLint* params), (target, pname, params), Shadow) \
    X(void, glTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels), (target, level, xoffset, yoffset, width, height, format, type, pixels), Shadow) \
    X(void, glUniform1f, (GLint location, GLfloat v0), (location, v0), Shadow) \
    X(void, glUniform1fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value), Shadow) \
    X(void, glUniform1i, (GLint location, GLint v0), (location, v0), Shadow) \
    X(void, glUniform1iv, (GLint location, GLsizei count, const GLint* value), (location, count, value), Shadow) \
    X(void, glUniform2f, (GLint location, GLfloat v0, GLfloat v1), (location, v0, v1), Shadow) \
    X(void, glUniform2fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value), Shadow) \
    X(void, glUniform2i, (GLint location, GLint v0, GLint v1), (location, v0, v1), Shadow) \
    X(void, glUniform2iv, (GLint location, GLsizei count, const GLint* value), (location, count, value), Shadow) \
    X(void, glUniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2), (location, v0, v1, v2), Shadow) \
    X(void, glUniform3fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value), Shadow) \
    X(void, glUniform3i, (GLint location, GLint v0, GLint v1, GLint v2), (location, v0, v1, v2), Shadow) \
    X(void, glUniform3iv, (GLint location, GLsizei count, const GLint* value), (location, count, value), Shadow) \
    X(void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3), (location, v0, v1, v2, v3), Shadow) \
    X(void, glUniform4fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value), Shadow) \
    X(void, glUniform4i, (GLint location, GLint v0, GLint v1, GLint v2, GLint v3), (location, v0, v1, v2, v3), Shadow) \
    X(void, glUniform4iv, (GLint location, GLsizei count, const GLint* value), (location, count, value), Shadow) \
    X(void, glUniformMatrix2fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value), (location, count, transpose, value), Shadow) \
    X(void, glUniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value), (location, count, transpose, value), Shadow) \
    X(void, glUniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value), (location, count, transpose, value), Shadow) \
    X(void, glUseProgram, (GLuint program), (program), Shadow) \
    X(void, glValidateProgram, (GLuint program), (program), Shadow) \
    X(void, glVertexAttrib1f, (GLuint index, GLfloat x), (index, x), Shadow) \
    X(void, glVertexAttrib1fv, (GLuint index, const GLfloat* v), (index, v), Shadow) \
    X(void, glVertexAttrib2f, (GLuint index, GLfloat x, GLfloat y), (index, x, y), Shadow) \
    X(void, glVertexAttrib2fv, (GLuint index, const GLfloat* v), (index, v), Shadow) \
    X(void, glVertexAttrib3f, (GLuint index, GLfloat x, GLfloat y, GLfloat z), (index, x, y, z), Shadow) \
    X(void, glVertexAttrib3fv, (GLuint index, const GLfloat* v), (index, v), Shadow) \
    X(void, glVertexAttrib4f, (GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w), (index, x, y, z, w), Shadow) \
    X(void, glVertexAttrib4fv, (GLuint index, const GLfloat* v), (index, v), Shadow) \
    X(void, glVertexAttribPointer, (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer), (index, size, type, normalized, stride, pointer), Shadow) \
    X(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height), Shadow)

#define QV_GLES20_EXTENSION_FUNCTIONS(X) \
    X(void, glEGLImageTargetTexture2DOES, (GLenum target, GLeglImageOES image), (target, image), Forward) \
    X(void, glEGLImageTargetRenderbufferStorageOES, (GLenum target, GLeglImageOES image), (target, image), Forward) \
    X(void, glGetProgramBinaryOES, (GLuint program, GLsizei bufSize, GLsizei* length, GLenum* binaryFormat, void* binary), (program, bufSize, length, binaryFormat, binary), Forward) \
    X(void, glProgramBinaryOES, (GLuint program, GLenum binaryFormat, const void* binary, GLint length), (program, binaryFormat, binary, length), Forward) \
    X(void*, glMapBufferOES, (GLenum target, GLenum access), (target, access), Forward) \
    X(GLboolean, glUnmapBufferOES, (GLenum target), (target), Forward) \
    X(void, glGetBufferPointervOES, (GLenum target, GLenum pname, void** params), (target, pname, params), Forward) \
    X(void, glTexImage3DOES, (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLsizei depth, GLint border, GLenum format, GLenum type, const void* pixels), (target, level, internalformat, width, height, depth, border, format, type, pixels), Forward) \
    X(void, glTexSubImage3DOES, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type, const void* pixels), (target, level, xoffset, yoffset, zoffset, width, height, depth, format, type, pixels), Forward) \
    X(void, glCopyTexSubImage3DOES, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLint x, GLint y, GLsizei width, GLsizei height), (target, level, xoffset, yoffset, zoffset, x, y, width, height), Forward) \
    X(void, glCompressedTexImage3DOES, (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLsizei depth, GLint border, GLsizei imageSize, const void* data), (target, level, internalformat, width, height, depth, border, imageSize, data), Forward) \
    X(void, glCompressedTexSubImage3DOES, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLsizei imageSize, const void* data), (target, level, xoffset, yoffset, zoffset, width, height, depth, format, imageSize, data), Forward) \
    X(void, glFramebufferTexture3DOES, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level, GLint zoffset), (target, attachment, textarget, texture, level, zoffset), Forward) \
    X(void, glBindVertexArrayOES, (GLuint array), (array), Forward) \
    X(void, glDeleteVertexArraysOES, (GLsizei n, const GLuint* arrays), (n, arrays), Forward) \
    X(void, glGenVertexArraysOES, (GLsizei n, GLuint* arrays), (n, arrays), Forward) \
    X(GLboolean, glIsVertexArrayOES, (GLuint array), (array), Forward) \
    X(void, glGetPerfMonitorGroupsAMD, (GLint* numGroups, GLsizei groupsSize, GLuint* groups), (numGroups, groupsSize, groups), Forward) \
    X(void, glGetPerfMonitorCountersAMD, (GLuint group, GLint* numCounters, GLint* maxActiveCounters, GLsizei counterSize, GLuint* counters), (group, numCounters, maxActiveCounters, counterSize, counters), Forward) \
    X(void, glGetPerfMonitorGroupStringAMD, (GLuint group, GLsizei bufSize, GLsizei* length, GLchar* groupString), (group, bufSize, length, groupString), Forward) \
    X(void, glGetPerfMonitorCounterStringAMD, (GLuint group, GLuint counter, GLsizei bufSize, GLsizei* length, GLchar* counterString), (group, counter, bufSize, length, counterString), Forward) \
    X(void, glGetPerfMonitorCounterInfoAMD, (GLuint group, GLuint counter, GLenum pname, void* data), (group, counter, pname, data), Forward) \
    X(void, glGenPerfMonitorsAMD, (GLsizei n, GLuint* monitors), (n, monitors), Forward) \
    X(void, glDeletePerfMonitorsAMD, (GLsizei n, GLuint* monitors), (n, monitors), Forward) \
    X(void, glSelectPerfMonitorCountersAMD, (GLuint monitor, GLboolean enable, GLuint group, GLint numCounters, GLuint* counterList), (monitor, enable, group, numCounters, counterList), Forward) \
    X(void, glBeginPerfMonitorAMD, (GLuint monitor), (monitor), Forward) \
    X(void, glEndPerfMonitorAMD, (GLuint monitor), (monitor), Forward) \
    X(void, glGetPerfMonitorCounterDataAMD, (GLuint monitor, GLenum pname, GLsizei dataSize, GLuint* data, GLint* bytesWritten), (monitor, pname, dataSize, data, bytesWritten), Forward) \
    X(void, glRenderbufferStorageMultisampleAPPLE, (GLenum target, GLsizei samples, GLenum internalformat, GLsizei width, GLsizei height), (target, samples, internalformat, width, height), Forward) \
    X(void, glResolveMultisampleFramebufferAPPLE, (void), (), Forward) \
    X(void, glDiscardFramebufferEXT, (GLenum target, GLsizei numAttachments, const GLenum* attachments), (target, numAttachments, attachments), Forward) \
    X(void, glMultiDrawArraysEXT, (GLenum mode, const GLint* first, const GLsizei* count, GLsizei primcount), (mode, first, count, primcount), Forward) \
    X(void, glMultiDrawElementsEXT, (GLenum mode, const GLsizei* count, GLenum type, const void* const* indices, GLsizei primcount), (mode, count, type, indices, primcount), Forward) \
    X(void, glRenderbufferStorageMultisampleIMG, (GLenum target, GLsizei samples, GLenum internalformat, GLsizei width, GLsizei height), (target, samples, internalformat, width, height), Forward) \
    X(void, glFramebufferTexture2DMultisampleIMG, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level, GLsizei samples), (target, attachment, textarget, texture, level, samples), Forward) \
    X(void, glDeleteFencesNV, (GLsizei n, const GLuint* fences), (n, fences), Forward) \
    X(void, glGenFencesNV, (GLsizei n, GLuint* fences), (n, fences), Forward) \
    X(GLboolean, glIsFenceNV, (GLuint fence), (fence), Forward) \
    X(GLboolean, glTestFenceNV, (GLuint fence), (fence), Forward) \
    X(void, glGetFenceivNV, (GLuint fence, GLenum pname, GLint* params), (fence, pname, params), Forward) \
    X(void, glFinishFenceNV, (GLuint fence), (fence), Forward) \
    X(void, glSetFenceNV, (GLuint fence, GLenum condition), (fence, condition), Forward) \
    X(void, glCoverageMaskNV, (GLboolean mask), (mask), Forward) \
    X(void, glCoverageOperationNV, (GLenum operation), (operation), Forward) \
    X(void, glGetDriverControlsQCOM, (GLint* num, GLsizei size, GLuint* driverControls), (num, size, driverControls), Forward) \
    X(void, glGetDriverControlStringQCOM, (GLuint driverControl, GLsizei bufSize, GLsizei* length, GLchar* driverControlString), (driverControl, bufSize, length, driverControlString), Forward) \
    X(void, glEnableDriverControlQCOM, (GLuint driverControl), (driverControl), Forward) \
    X(void, glDisableDriverControlQCOM, (GLuint driverControl), (driverControl), Forward) \
    X(void, glExtGetTexturesQCOM, (GLuint* textures, GLint maxTextures, GLint* numTextures), (textures, maxTextures, numTextures), Forward) \
    X(void, glExtGetBuffersQCOM, (GLuint* buffers, GLint maxBuffers, GLint* numBuffers), (buffers, maxBuffers, numBuffers), Forward) \
    X(void, glExtGetRenderbuffersQCOM, (GLuint* renderbuffers, GLint maxRenderbuffers, GLint* numRenderbuffers), (renderbuffers, maxRenderbuffers, numRenderbuffers), Forward) \
    X(void, glExtGetFramebuffersQCOM, (GLuint* framebuffers, GLint maxFramebuffers, GLint* numFramebuffers), (framebuffers, maxFramebuffers, numFramebuffers), Forward) \
    X(void, glExtGetTexLevelParameterivQCOM, (GLuint texture, GLenum face, GLint level, GLenum pname, GLint* params), (texture, face, level, pname, params), Forward) \
    X(void, glExtTexObjectStateOverrideiQCOM, (GLenum target, GLenum pname, GLint param), (target, pname, param), Forward) \
    X(void, glExtGetTexSubImageQCOM, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type, void* texels), (target, level, xoffset, yoffset, zoffset, width, height, depth, format, type, texels), Forward) \
    X(void, glExtGetBufferPointervQCOM, (GLenum target, void** params), (target, params), Forward) \
    X(void, glExtGetShadersQCOM, (GLuint* shaders, GLint maxShaders, GLint* numShaders), (shaders, maxShaders, numShaders), Forward) \
    X(void, glExtGetProgramsQCOM, (GLuint* programs, GLint maxPrograms, GLint* numPrograms), (programs, maxPrograms, numPrograms), Forward) \
    X(GLboolean, glExtIsProgramBinaryQCOM, (GLuint program), (program), Forward) \
    X(void, glExtGetProgramBinarySourceQCOM, (GLuint program, GLenum shadertype, GLchar* source, GLint* length), (program, shadertype, source, length), Forward) \
    X(void, glStartTilingQCOM, (GLuint x, GLuint y, GLuint width, GLuint height, GLbitfield preserveMask), (x, y, width, height, preserveMask), Forward) \
    X(void, glEndTilingQCOM, (GLbitfield preserveMask), (preserveMask), Forward)
// clang-format on

// The number of rows of each table.
#define QV_GLES20_COUNT_ONE(result, name, parameters, arguments, managed) +1
namespace Qel {
namespace Graphics {
constexpr int kOpenGLES20CoreFunctionCount = 0 QV_GLES20_CORE_FUNCTIONS(QV_GLES20_COUNT_ONE);
constexpr int kOpenGLES20ExtensionFunctionCount = 0 QV_GLES20_EXTENSION_FUNCTIONS(QV_GLES20_COUNT_ONE);
}  // namespace Graphics
}  // namespace Qel
#undef QV_GLES20_COUNT_ONE
