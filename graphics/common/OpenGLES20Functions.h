/*
 * Two macros hold one row per GL function, and a user passes in the name of a macro X that turns
 * each row into whatever it needs, such as a declaration, a forwarding body or a number. Parameter
 * and argument lists sit in parentheses so that their commas don't split a row, and X can place
 * them straight after a function name to form a signature or a call. The fifth column is a bare
 * token that X can paste into another macro's name to choose between cases. The constants at the
 * end apply the tables in this way, expanding every row to +1. A row's columns describe the same
 * parameters in the same order, so they have to be changed together.
 */
#pragma once
// The OpenGL ES 2.0 functions of the GL interface, once: the core functions in the order of the Khronos header,
// then the extension entry points grouped by vendor (OES, AMD, APPLE, EXT, IMG, NV, QCOM). Everything that
// lists them is made from these two tables: the interface (IOpenGLES20), the pass-through context and its
// extension entry points, the shadow-state context's forwarding, and the tests' recording GL.
//
// A row is X(result, name, (parameters), (arguments), managed, descriptor): the GL function's result type, name
// and parameter list, the same parameters as the arguments of a call, what the shadow-state context does with
// the call: Forward (hands it to the driver unchanged) or Shadow (mirrors it in its state; written by hand), and
// the parameter descriptor the call text prints the arguments by (GlesNames.h, GlesPrintf.h).

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

// clang-format off
#define QV_GLES20_CORE_FUNCTIONS(X) \
    X(void, glActiveTexture, (GLenum texture), (texture), Shadow, "texture=@en") \
    X(void, glAttachShader, (GLuint program, GLuint shader), (program, shader), Shadow, "program=@ui, shader=@ui") \
    X(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar* name), (program, index, name), Shadow, "program=@ui, index=@ui, name=@sz") \
    X(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer), Shadow, "target=@en, buffer=@ui") \
    X(void, glBindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer), Shadow, "target=@en, framebuffer=@ui") \
    X(void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer), Shadow, "target=@en, renderbuffer=@ui") \
    X(void, glBindTexture, (GLenum target, GLuint texture), (target, texture), Shadow, "target=@en, texture=@ui") \
    X(void, glBlendColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha), Shadow, "red=@cf, green=@cf, blue=@cf, alpha=@cf") \
    X(void, glBlendEquation, (GLenum mode), (mode), Shadow, "mode=@en") \
    X(void, glBlendEquationSeparate, (GLenum modeRGB, GLenum modeAlpha), (modeRGB, modeAlpha), Shadow, "modeRGB=@en, modeAlpha=@en") \
    X(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor), Shadow, "sfactor=@en, dfactor=@en") \
    X(void, glBlendFuncSeparate, (GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha), (sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha), Shadow, "sfactorRGB=@en, dfactorRGB=@en, sfactorAlpha=@en, dfactorAlpha=@en") \
    X(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage), (target, size, data, usage), Shadow, "target=@en, size=@li, data=@pt, usage=@en") \
    X(void, glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data), (target, offset, size, data), Shadow, "target=@en, offset=@li, size=@li, data=@pt") \
    X(GLenum, glCheckFramebufferStatus, (GLenum target), (target), Forward, "target=@en") \
    X(void, glClear, (GLbitfield mask), (mask), Forward, "mask=@bi") \
    X(void, glClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha), Shadow, "red=@cf, green=@cf, blue=@cf, alpha=@cf") \
    X(void, glClearDepthf, (GLfloat d), (d), Shadow, "d=@cf") \
    X(void, glClearStencil, (GLint s), (s), Shadow, "s=@in") \
    X(void, glColorMask, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha), (red, green, blue, alpha), Shadow, "red=@bo, green=@bo, blue=@bo, alpha=@bo") \
    X(void, glCompileShader, (GLuint shader), (shader), Shadow, "shader=@ui") \
    X(void, glCompressedTexImage2D, (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border, GLsizei imageSize, const void* data), (target, level, internalformat, width, height, border, imageSize, data), Shadow, "target=@en, level=@in, internalformat=@en, width=@si, height=@si, border=@in, imageSize=@si, data=@pt") \
    X(void, glCompressedTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLsizei imageSize, const void* data), (target, level, xoffset, yoffset, width, height, format, imageSize, data), Shadow, "target=@en, level=@in, xoffset=@in, yoffset=@in, width=@si, height=@si, format=@en, imageSize=@si, data=@pt") \
    X(void, glCopyTexImage2D, (GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height, GLint border), (target, level, internalformat, x, y, width, height, border), Forward, "target=@en, level=@in, internalformat=@en, x=@in, y=@in, width=@si, height=@si, border=@in") \
    X(void, glCopyTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width, GLsizei height), (target, level, xoffset, yoffset, x, y, width, height), Forward, "target=@en, level=@in, xoffset=@in, yoffset=@in, x=@in, y=@in, width=@si, height=@si") \
    X(GLuint, glCreateProgram, (void), (), Shadow, "") \
    X(GLuint, glCreateShader, (GLenum type), (type), Shadow, "type=@en") \
    X(void, glCullFace, (GLenum mode), (mode), Shadow, "mode=@en") \
    X(void, glDeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers), Shadow, "n=@si, buffers=@*ui") \
    X(void, glDeleteFramebuffers, (GLsizei n, const GLuint* framebuffers), (n, framebuffers), Shadow, "n=@si, framebuffers=@*ui") \
    X(void, glDeleteProgram, (GLuint program), (program), Shadow, "program=@ui") \
    X(void, glDeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers), Shadow, "n=@si, renderbuffers=@*ui") \
    X(void, glDeleteShader, (GLuint shader), (shader), Shadow, "shader=@ui") \
    X(void, glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures), Shadow, "n=@si, textures=@*ui") \
    X(void, glDepthFunc, (GLenum func), (func), Shadow, "func=@en") \
    X(void, glDepthMask, (GLboolean flag), (flag), Shadow, "flag=@bo") \
    X(void, glDepthRangef, (GLfloat n, GLfloat f), (n, f), Shadow, "n=@cf, f=@cf") \
    X(void, glDetachShader, (GLuint program, GLuint shader), (program, shader), Shadow, "program=@ui, shader=@ui") \
    X(void, glDisable, (GLenum cap), (cap), Shadow, "cap=@en") \
    X(void, glDisableVertexAttribArray, (GLuint index), (index), Shadow, "index=@ui") \
    X(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count), Forward, "mode=@en, first=@in, count=@si") \
    X(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices), (mode, count, type, indices), Forward, "mode=@en, count=@si, type=@en, indices=@pt") \
    X(void, glEnable, (GLenum cap), (cap), Shadow, "cap=@en") \
    X(void, glEnableVertexAttribArray, (GLuint index), (index), Shadow, "index=@ui") \
    X(void, glFinish, (void), (), Forward, "") \
    X(void, glFlush, (void), (), Forward, "") \
    X(void, glFramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer), (target, attachment, renderbuffertarget, renderbuffer), Shadow, "target=@en, attachment=@en, renderbuffertarget=@en, renderbuffer=@ui") \
    X(void, glFramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level), (target, attachment, textarget, texture, level), Shadow, "target=@en, attachment=@en, textarget=@en, texture=@ui, level=@in") \
    X(void, glFrontFace, (GLenum mode), (mode), Shadow, "mode=@en") \
    X(void, glGenBuffers, (GLsizei n, GLuint* buffers), (n, buffers), Shadow, "n=@si, buffers=@*ui") \
    X(void, glGenerateMipmap, (GLenum target), (target), Shadow, "target=@en") \
    X(void, glGenFramebuffers, (GLsizei n, GLuint* framebuffers), (n, framebuffers), Shadow, "n=@si, framebuffers=@*ui") \
    X(void, glGenRenderbuffers, (GLsizei n, GLuint* renderbuffers), (n, renderbuffers), Shadow, "n=@si, renderbuffers=@*ui") \
    X(void, glGenTextures, (GLsizei n, GLuint* textures), (n, textures), Shadow, "n=@si, textures=@*ui") \
    X(void, glGetActiveAttrib, (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type, GLchar* name), (program, index, bufSize, length, size, type, name), Shadow, "program=@ui, index=@ui, bufsize=@si, length=@*si, size=@*in, type=@*en, name=@*ch") \
    X(void, glGetActiveUniform, (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type, GLchar* name), (program, index, bufSize, length, size, type, name), Shadow, "program=@ui, index=@ui, bufsize=@si, length=@*si, size=@*in, type=@*en, name=@*ch") \
    X(void, glGetAttachedShaders, (GLuint program, GLsizei maxCount, GLsizei* count, GLuint* shaders), (program, maxCount, count, shaders), Shadow, "program=@ui, maxCount=@si, count=@*si, shaders=@*ui") \
    X(GLint, glGetAttribLocation, (GLuint program, const GLchar* name), (program, name), Shadow, "program=@ui, name=@sz") \
    X(void, glGetBooleanv, (GLenum pname, GLboolean* data), (pname, data), Forward, "pname=@en, params=@*bo") \
    X(void, glGetBufferParameteriv, (GLenum target, GLenum pname, GLint* params), (target, pname, params), Forward, "target=@en, pname=@en, params=@*in") \
    X(GLenum, glGetError, (void), (), Shadow, "") \
    X(void, glGetFloatv, (GLenum pname, GLfloat* data), (pname, data), Shadow, "pname=@en, data=@*fl") \
    X(void, glGetFramebufferAttachmentParameteriv, (GLenum target, GLenum attachment, GLenum pname, GLint* params), (target, attachment, pname, params), Forward, "target=@en, attachment=@en, pname=@en, params=@*in") \
    X(void, glGetIntegerv, (GLenum pname, GLint* data), (pname, data), Shadow, "pname=@en, data=@*in") \
    X(void, glGetProgramiv, (GLuint program, GLenum pname, GLint* params), (program, pname, params), Shadow, "program=@ui, pname=@en, params=@*in") \
    X(void, glGetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog), (program, bufSize, length, infoLog), Shadow, "program=@ui, bufsize=@si, length=@*si, infolog=@*ch") \
    X(void, glGetRenderbufferParameteriv, (GLenum target, GLenum pname, GLint* params), (target, pname, params), Forward, "target=@en, pname=@en, params=@*in") \
    X(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint* params), (shader, pname, params), Shadow, "shader=@ui, pname=@en, params=@*in") \
    X(void, glGetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog), (shader, bufSize, length, infoLog), Shadow, "shader=@ui, bufsize=@si, length=@*si, infolog=@*ch") \
    X(void, glGetShaderPrecisionFormat, (GLenum shadertype, GLenum precisiontype, GLint* range, GLint* precision), (shadertype, precisiontype, range, precision), Forward, "shadertype=@en, precisiontype=@en, range=@*in, precision=@*in") \
    X(void, glGetShaderSource, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* source), (shader, bufSize, length, source), Shadow, "shader=@ui, bufsize=@si, length=@*si, charsource=@*ch") \
    X(const GLubyte*, glGetString, (GLenum name), (name), Forward, "name=@en") \
    X(void, glGetTexParameterfv, (GLenum target, GLenum pname, GLfloat* params), (target, pname, params), Forward, "target=@en, pname=@en, params=@*fl") \
    X(void, glGetTexParameteriv, (GLenum target, GLenum pname, GLint* params), (target, pname, params), Forward, "target=@en, pname=@en, params=@*in") \
    X(void, glGetUniformfv, (GLuint program, GLint location, GLfloat* params), (program, location, params), Shadow, "program=@ui, location=@in, params=@*fl") \
    X(void, glGetUniformiv, (GLuint program, GLint location, GLint* params), (program, location, params), Shadow, "program=@ui, location=@in, params=@*in") \
    X(GLint, glGetUniformLocation, (GLuint program, const GLchar* name), (program, name), Shadow, "program=@ui, name=@sz") \
    X(void, glGetVertexAttribfv, (GLuint index, GLenum pname, GLfloat* params), (index, pname, params), Forward, "index=@ui, pname=@en, params=@*fl") \
    X(void, glGetVertexAttribiv, (GLuint index, GLenum pname, GLint* params), (index, pname, params), Forward, "index=@ui, pname=@en, params=@*in") \
    X(void, glGetVertexAttribPointerv, (GLuint index, GLenum pname, void** pointer), (index, pname, pointer), Forward, "index=@ui, pname=@en, pointer=@*pt") \
    X(void, glHint, (GLenum target, GLenum mode), (target, mode), Shadow, "target=@en, mode=@en") \
    X(GLboolean, glIsBuffer, (GLuint buffer), (buffer), Shadow, "buffer=@ui") \
    X(GLboolean, glIsEnabled, (GLenum cap), (cap), Forward, "cap=@en") \
    X(GLboolean, glIsFramebuffer, (GLuint framebuffer), (framebuffer), Shadow, "framebuffer=@ui") \
    X(GLboolean, glIsProgram, (GLuint program), (program), Shadow, "program=@ui") \
    X(GLboolean, glIsRenderbuffer, (GLuint renderbuffer), (renderbuffer), Shadow, "renderbuffer=@ui") \
    X(GLboolean, glIsShader, (GLuint shader), (shader), Shadow, "shader=@ui") \
    X(GLboolean, glIsTexture, (GLuint texture), (texture), Shadow, "texture=@ui") \
    X(void, glLineWidth, (GLfloat width), (width), Shadow, "width=@fl") \
    X(void, glLinkProgram, (GLuint program), (program), Shadow, "program=@ui") \
    X(void, glPixelStorei, (GLenum pname, GLint param), (pname, param), Shadow, "pname=@en, param=@in") \
    X(void, glPolygonOffset, (GLfloat factor, GLfloat units), (factor, units), Shadow, "factor=@fl, units=@fl") \
    X(void, glReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels), (x, y, width, height, format, type, pixels), Forward, "x=@in, y=@in, width=@si, height=@si, format=@en, type=@en, pixels=@pt") \
    X(void, glReleaseShaderCompiler, (void), (), Forward, "") \
    X(void, glRenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height), (target, internalformat, width, height), Shadow, "target=@en, internalformat=@en, width=@si, height=@si") \
    X(void, glSampleCoverage, (GLfloat value, GLboolean invert), (value, invert), Shadow, "value=@cf, invert=@bo") \
    X(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height), Shadow, "x=@in, y=@in, width=@si, height=@si") \
    X(void, glShaderBinary, (GLsizei count, const GLuint* shaders, GLenum binaryFormat, const void* binary, GLsizei length), (count, shaders, binaryFormat, binary, length), Shadow, "count=@si, shaders=@*ui, binaryFormat=@en, binary=@pt, length=@si") \
    X(void, glShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length), (shader, count, string, length), Shadow, "shader=@ui, count=@si, string=@*sz, length=@*in") \
    X(void, glStencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask), Shadow, "func=@en, ref=@in, mask=@ui") \
    X(void, glStencilFuncSeparate, (GLenum face, GLenum func, GLint ref, GLuint mask), (face, func, ref, mask), Shadow, "face=@en, func=@en, ref=@in, mask=@ui") \
    X(void, glStencilMask, (GLuint mask), (mask), Shadow, "mask=@ui") \
    X(void, glStencilMaskSeparate, (GLenum face, GLuint mask), (face, mask), Shadow, "face=@en, mask=@ui") \
    X(void, glStencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass), Shadow, "fail=@en, zfail=@en, zpass=@en") \
    X(void, glStencilOpSeparate, (GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass), (face, sfail, dpfail, dppass), Shadow, "face=@en, sfail=@en, dpfail=@en, dppass=@en") \
    X(void, glTexImage2D, (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels), (target, level, internalformat, width, height, border, format, type, pixels), Shadow, "target=@en, level=@in, internalformat=@ei, width=@si, height=@si, border=@in, format=@en, type=@en, pixels=@pt") \
    X(void, glTexParameterf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param), Shadow, "target=@en, pname=@en, param=@ef") \
    X(void, glTexParameterfv, (GLenum target, GLenum pname, const GLfloat* params), (target, pname, params), Shadow, "target=@en, pname=@en, params=@*ef") \
    X(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param), Shadow, "target=@en, pname=@en, param=@ei") \
    X(void, glTexParameteriv, (GLenum target, GLenum pname, const GLint* params), (target, pname, params), Shadow, "target=@en, pname=@en, params=@*ei") \
    X(void, glTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels), (target, level, xoffset, yoffset, width, height, format, type, pixels), Shadow, "target=@en, level=@in, xoffset=@in, yoffset=@in, width=@si, height=@si, format=@en, type=@en, pixels=@pt") \
    X(void, glUniform1f, (GLint location, GLfloat v0), (location, v0), Shadow, "location=@in, v0=@fl") \
    X(void, glUniform1fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value), Shadow, "location=@in, count=@si, v=@1fl") \
    X(void, glUniform1i, (GLint location, GLint v0), (location, v0), Shadow, "location=@in, v0=@in") \
    X(void, glUniform1iv, (GLint location, GLsizei count, const GLint* value), (location, count, value), Shadow, "location=@in, count=@si, v=@1in") \
    X(void, glUniform2f, (GLint location, GLfloat v0, GLfloat v1), (location, v0, v1), Shadow, "location=@in, v0=@fl, v1=@fl") \
    X(void, glUniform2fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value), Shadow, "location=@in, count=@si, v=@2fl") \
    X(void, glUniform2i, (GLint location, GLint v0, GLint v1), (location, v0, v1), Shadow, "location=@in, v0=@in, v1=@in") \
    X(void, glUniform2iv, (GLint location, GLsizei count, const GLint* value), (location, count, value), Shadow, "location=@in, count=@si, v=@2in") \
    X(void, glUniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2), (location, v0, v1, v2), Shadow, "location=@in, v0=@fl, v1=@fl, v2=@fl") \
    X(void, glUniform3fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value), Shadow, "location=@in, count=@si, v=@3fl") \
    X(void, glUniform3i, (GLint location, GLint v0, GLint v1, GLint v2), (location, v0, v1, v2), Shadow, "location=@in, v0=@in, v1=@in, v2=@in") \
    X(void, glUniform3iv, (GLint location, GLsizei count, const GLint* value), (location, count, value), Shadow, "location=@in, count=@si, v=@3in") \
    X(void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3), (location, v0, v1, v2, v3), Shadow, "location=@in, v0=@fl, v1=@fl, v2=@fl, v3=@fl") \
    X(void, glUniform4fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value), Shadow, "location=@in, count=@si, v=@4fl") \
    X(void, glUniform4i, (GLint location, GLint v0, GLint v1, GLint v2, GLint v3), (location, v0, v1, v2, v3), Shadow, "location=@in, v0=@in, v1=@in, v2=@in, v3=@in") \
    X(void, glUniform4iv, (GLint location, GLsizei count, const GLint* value), (location, count, value), Shadow, "location=@in, count=@si, v=@4in") \
    X(void, glUniformMatrix2fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value), (location, count, transpose, value), Shadow, "location=@in, count=@si, transpose=@bo, value=@*fl") \
    X(void, glUniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value), (location, count, transpose, value), Shadow, "location=@in, count=@si, transpose=@bo, value=@*fl") \
    X(void, glUniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value), (location, count, transpose, value), Shadow, "location=@in, count=@si, transpose=@bo, value=@*fl") \
    X(void, glUseProgram, (GLuint program), (program), Shadow, "program=@ui") \
    X(void, glValidateProgram, (GLuint program), (program), Shadow, "program=@ui") \
    X(void, glVertexAttrib1f, (GLuint index, GLfloat x), (index, x), Shadow, "index=@ui, x=@fl") \
    X(void, glVertexAttrib1fv, (GLuint index, const GLfloat* v), (index, v), Shadow, "index=@ui, values=@1fl") \
    X(void, glVertexAttrib2f, (GLuint index, GLfloat x, GLfloat y), (index, x, y), Shadow, "index=@ui, x=@fl, y=@fl") \
    X(void, glVertexAttrib2fv, (GLuint index, const GLfloat* v), (index, v), Shadow, "index=@ui, values=@2fl") \
    X(void, glVertexAttrib3f, (GLuint index, GLfloat x, GLfloat y, GLfloat z), (index, x, y, z), Shadow, "index=@ui, x=@fl, y=@fl, z=@fl") \
    X(void, glVertexAttrib3fv, (GLuint index, const GLfloat* v), (index, v), Shadow, "index=@ui, values=@3fl") \
    X(void, glVertexAttrib4f, (GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w), (index, x, y, z, w), Shadow, "index=@ui, x=@fl, y=@fl, z=@fl, w=@fl") \
    X(void, glVertexAttrib4fv, (GLuint index, const GLfloat* v), (index, v), Shadow, "index=@ui, values=@4fl") \
    X(void, glVertexAttribPointer, (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer), (index, size, type, normalized, stride, pointer), Shadow, "index=@ui, size=@in, type=@en, normalized=@bo, stride=@si, pointer=@pt") \
    X(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height), Shadow, "x=@in, y=@in, width=@si, height=@si")

// Every row here is marked Forward, so a state change made through an extension, such as binding a
// vertex array object, is not mirrored in the shadow state. In the descriptor each parameter is a
// label and an @ code, listed in parameter order; the labels are free text, and some rows use
// plain letters, as in a=@ui, b=@en for glSetFenceNV. A function without parameters has (void), ()
// and an empty descriptor. Every row but the last ends in a backslash, which a new row at the end
// must take into account.
#define QV_GLES20_EXTENSION_FUNCTIONS(X) \
    X(void, glEGLImageTargetTexture2DOES, (GLenum target, GLeglImageOES image), (target, image), Forward, "target=@en, image=@pt") \
    X(void, glEGLImageTargetRenderbufferStorageOES, (GLenum target, GLeglImageOES image), (target, image), Forward, "target=@en, image=@pt") \
    X(void, glGetProgramBinaryOES, (GLuint program, GLsizei bufSize, GLsizei* length, GLenum* binaryFormat, void* binary), (program, bufSize, length, binaryFormat, binary), Forward, "program=@ui, bufSize=@si, length=@*si, binaryFormat=@*en, binary=@pt") \
    X(void, glProgramBinaryOES, (GLuint program, GLenum binaryFormat, const void* binary, GLint length), (program, binaryFormat, binary, length), Forward, "program=@ui, binaryFormat=@en, binary=@pt, length=@in") \
    X(void*, glMapBufferOES, (GLenum target, GLenum access), (target, access), Forward, "target=@en, access=@en") \
    X(GLboolean, glUnmapBufferOES, (GLenum target), (target), Forward, "target=@en") \
    X(void, glGetBufferPointervOES, (GLenum target, GLenum pname, void** params), (target, pname, params), Forward, "target=@en, pname=@en, params=@pt") \
    X(void, glTexImage3DOES, (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLsizei depth, GLint border, GLenum format, GLenum type, const void* pixels), (target, level, internalformat, width, height, depth, border, format, type, pixels), Forward, "target=@en, level=@in, internalformat=@en, width=@si, height=@si, depth=@si, border=@in, format=@en, type=@en, pixels=@pt") \
    X(void, glTexSubImage3DOES, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type, const void* pixels), (target, level, xoffset, yoffset, zoffset, width, height, depth, format, type, pixels), Forward, "target=@en, level=@in, xoffset=@in, yoffset=@in, zoffset=@in, width=@si, height=@si, depth=@si, format=@en, type=@en, pixels=@pt") \
    X(void, glCopyTexSubImage3DOES, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLint x, GLint y, GLsizei width, GLsizei height), (target, level, xoffset, yoffset, zoffset, x, y, width, height), Forward, "target=@en, level=@in, xoffset=@in, yoffset=@in, zoffset=@in, x=@in, y=@in, width=@si, height=@si") \
    X(void, glCompressedTexImage3DOES, (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLsizei depth, GLint border, GLsizei imageSize, const void* data), (target, level, internalformat, width, height, depth, border, imageSize, data), Forward, "target=@en, level=@in, internalformat=@en, width=@si, height=@si, depth=@si, border=@in, imageSize=@si, data=@pt") \
    X(void, glCompressedTexSubImage3DOES, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLsizei imageSize, const void* data), (target, level, xoffset, yoffset, zoffset, width, height, depth, format, imageSize, data), Forward, "target=@en, level=@in, xoffset=@in, yoffset=@in, zoffset=@in, width=@si, height=@si, depth=@si, format=@en, imageSize=@si, data=@pt") \
    X(void, glFramebufferTexture3DOES, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level, GLint zoffset), (target, attachment, textarget, texture, level, zoffset), Forward, "target=@en, attachment=@en, textarget=@en, texture=@ui, level=@in, zoffset=@in") \
    X(void, glBindVertexArrayOES, (GLuint array), (array), Forward, "array=@ui") \
    X(void, glDeleteVertexArraysOES, (GLsizei n, const GLuint* arrays), (n, arrays), Forward, "n=@si, arrays=@*ui") \
    X(void, glGenVertexArraysOES, (GLsizei n, GLuint* arrays), (n, arrays), Forward, "n=@si, arrays=@*ui") \
    X(GLboolean, glIsVertexArrayOES, (GLuint array), (array), Forward, "array=@ui") \
    X(void, glGetPerfMonitorGroupsAMD, (GLint* numGroups, GLsizei groupsSize, GLuint* groups), (numGroups, groupsSize, groups), Forward, "numGroups=@*in, groupsSize=@si, groups=@*ui") \
    X(void, glGetPerfMonitorCountersAMD, (GLuint group, GLint* numCounters, GLint* maxActiveCounters, GLsizei counterSize, GLuint* counters), (group, numCounters, maxActiveCounters, counterSize, counters), Forward, "group=@ui, numCounters=@*in, maxActiveCounters=@*in, counterSize=@si, counters=@*ui") \
    X(void, glGetPerfMonitorGroupStringAMD, (GLuint group, GLsizei bufSize, GLsizei* length, GLchar* groupString), (group, bufSize, length, groupString), Forward, "group=@ui, bufSize=@si, length=@*si, groupString=@*ch") \
    X(void, glGetPerfMonitorCounterStringAMD, (GLuint group, GLuint counter, GLsizei bufSize, GLsizei* length, GLchar* counterString), (group, counter, bufSize, length, counterString), Forward, "group=@ui, counter=@ui, bufSize=@si, length=@*si, counterString=@*ch") \
    X(void, glGetPerfMonitorCounterInfoAMD, (GLuint group, GLuint counter, GLenum pname, void* data), (group, counter, pname, data), Forward, "group=@ui, counter=@ui, pname=@en, data=@pt") \
    X(void, glGenPerfMonitorsAMD, (GLsizei n, GLuint* monitors), (n, monitors), Forward, "n=@si, monitors=@*ui") \
    X(void, glDeletePerfMonitorsAMD, (GLsizei n, GLuint* monitors), (n, monitors), Forward, "n=@si, monitors=@*ui") \
    X(void, glSelectPerfMonitorCountersAMD, (GLuint monitor, GLboolean enable, GLuint group, GLint numCounters, GLuint* counterList), (monitor, enable, group, numCounters, counterList), Forward, "monitor=@ui, enable=@bo, group=@ui, numCounters=@in, counterList=@*ui") \
    X(void, glBeginPerfMonitorAMD, (GLuint monitor), (monitor), Forward, "monitor=@ui") \
    X(void, glEndPerfMonitorAMD, (GLuint monitor), (monitor), Forward, "monitor=@ui") \
    X(void, glGetPerfMonitorCounterDataAMD, (GLuint monitor, GLenum pname, GLsizei dataSize, GLuint* data, GLint* bytesWritten), (monitor, pname, dataSize, data, bytesWritten), Forward, "monitor=@ui, pname=@en, dataSize=@si, data=@*ui, bytesWritten=@*in") \
    X(void, glRenderbufferStorageMultisampleAPPLE, (GLenum target, GLsizei samples, GLenum internalformat, GLsizei width, GLsizei height), (target, samples, internalformat, width, height), Forward, "a=@en, b=@si, c=@en, d=@si, e=@si") \
    X(void, glResolveMultisampleFramebufferAPPLE, (void), (), Forward, "") \
    X(void, glDiscardFramebufferEXT, (GLenum target, GLsizei numAttachments, const GLenum* attachments), (target, numAttachments, attachments), Forward, "target=@en, numAttachments=@si, attachments=@*en") \
    X(void, glMultiDrawArraysEXT, (GLenum mode, const GLint* first, const GLsizei* count, GLsizei primcount), (mode, first, count, primcount), Forward, "mode=@en, first=@*in, count=@*si, primcount=@si") \
    X(void, glMultiDrawElementsEXT, (GLenum mode, const GLsizei* count, GLenum type, const void* const* indices, GLsizei primcount), (mode, count, type, indices, primcount), Forward, "mode=@en, count=@*si, type=@en, indices=@*pt, primcount=@si") \
    X(void, glRenderbufferStorageMultisampleIMG, (GLenum target, GLsizei samples, GLenum internalformat, GLsizei width, GLsizei height), (target, samples, internalformat, width, height), Forward, "a=@en, b=@si, c=@en, d=@si, e=@si") \
    X(void, glFramebufferTexture2DMultisampleIMG, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level, GLsizei samples), (target, attachment, textarget, texture, level, samples), Forward, "a=@en, b=@en, c=@en, d=@ui, e=@in, f=@si") \
    X(void, glDeleteFencesNV, (GLsizei n, const GLuint* fences), (n, fences), Forward, "a=@si, b=@*ui") \
    X(void, glGenFencesNV, (GLsizei n, GLuint* fences), (n, fences), Forward, "a=@si, b=@*ui") \
    X(GLboolean, glIsFenceNV, (GLuint fence), (fence), Forward, "a=@ui") \
    X(GLboolean, glTestFenceNV, (GLuint fence), (fence), Forward, "a=@ui") \
    X(void, glGetFenceivNV, (GLuint fence, GLenum pname, GLint* params), (fence, pname, params), Forward, "a=@ui, b=@en, c=@*in") \
    X(void, glFinishFenceNV, (GLuint fence), (fence), Forward, "a=@ui") \
    X(void, glSetFenceNV, (GLuint fence, GLenum condition), (fence, condition), Forward, "a=@ui, b=@en") \
    X(void, glCoverageMaskNV, (GLboolean mask), (mask), Forward, "mask=@bo") \
    X(void, glCoverageOperationNV, (GLenum operation), (operation), Forward, "operation=@en") \
    X(void, glGetDriverControlsQCOM, (GLint* num, GLsizei size, GLuint* driverControls), (num, size, driverControls), Forward, "num=@*in, size=@si, driverControls=@*ui") \
    X(void, glGetDriverControlStringQCOM, (GLuint driverControl, GLsizei bufSize, GLsizei* length, GLchar* driverControlString), (driverControl, bufSize, length, driverControlString), Forward, "driverControl=@ui, bufSize=@si, length=@*si, driverControlString=@*ch") \
    X(void, glEnableDriverControlQCOM, (GLuint driverControl), (driverControl), Forward, "driverControl=@ui") \
    X(void, glDisableDriverControlQCOM, (GLuint driverControl), (driverControl), Forward, "driverControl=@ui") \
    X(void, glExtGetTexturesQCOM, (GLuint* textures, GLint maxTextures, GLint* numTextures), (textures, maxTextures, numTextures), Forward, "textures=@*ui, maxTextures=@in, numTextures=@*in") \
    X(void, glExtGetBuffersQCOM, (GLuint* buffers, GLint maxBuffers, GLint* numBuffers), (buffers, maxBuffers, numBuffers), Forward, "buffers=@*ui, maxBuffers=@in, numBuffers=@*in") \
    X(void, glExtGetRenderbuffersQCOM, (GLuint* renderbuffers, GLint maxRenderbuffers, GLint* numRenderbuffers), (renderbuffers, maxRenderbuffers, numRenderbuffers), Forward, "renderbuffers=@*ui, maxRenderbuffers=@in, numRenderbuffers=@*in") \
    X(void, glExtGetFramebuffersQCOM, (GLuint* framebuffers, GLint maxFramebuffers, GLint* numFramebuffers), (framebuffers, maxFramebuffers, numFramebuffers), Forward, "framebuffers=@*ui, maxFramebuffers=@in, numFramebuffers=@*in") \
    X(void, glExtGetTexLevelParameterivQCOM, (GLuint texture, GLenum face, GLint level, GLenum pname, GLint* params), (texture, face, level, pname, params), Forward, "texture=@ui, face=@en, level=@in, pname=@en, params=@*in") \
    X(void, glExtTexObjectStateOverrideiQCOM, (GLenum target, GLenum pname, GLint param), (target, pname, param), Forward, "target=@en, pname=@en, param=@in") \
    X(void, glExtGetTexSubImageQCOM, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type, void* texels), (target, level, xoffset, yoffset, zoffset, width, height, depth, format, type, texels), Forward, "target=@en, level=@in, xoffset=@in, yoffset=@in, zoffset=@in, width=@si, height=@si, depth=@si, format=@en, type=@en, texels=@pt") \
    X(void, glExtGetBufferPointervQCOM, (GLenum target, void** params), (target, params), Forward, "target=@en, params=@*pt") \
    X(void, glExtGetShadersQCOM, (GLuint* shaders, GLint maxShaders, GLint* numShaders), (shaders, maxShaders, numShaders), Forward, "shaders=@*ui, maxShaders=@in, numShaders=@*in") \
    X(void, glExtGetProgramsQCOM, (GLuint* programs, GLint maxPrograms, GLint* numPrograms), (programs, maxPrograms, numPrograms), Forward, "programs=@*ui, maxPrograms=@in, numPrograms=@*in") \
    X(GLboolean, glExtIsProgramBinaryQCOM, (GLuint program), (program), Forward, "program=@ui") \
    X(void, glExtGetProgramBinarySourceQCOM, (GLuint program, GLenum shadertype, GLchar* source, GLint* length), (program, shadertype, source, length), Forward, "program=@ui, shadertype=@en, source=@*ch, length=@*in") \
    X(void, glStartTilingQCOM, (GLuint x, GLuint y, GLuint width, GLuint height, GLbitfield preserveMask), (x, y, width, height, preserveMask), Forward, "x=@ui, y=@ui, width=@ui, height=@ui, preserveMask=@bi") \
    X(void, glEndTilingQCOM, (GLbitfield preserveMask), (preserveMask), Forward, "preserveMask=@bi")
// clang-format on

// The number of rows of each table.
#define QV_GLES20_COUNT_ONE(result, name, parameters, arguments, managed, descriptor) +1
namespace Qel {
namespace Graphics {
// The table expands to 0 +1 +1 and so on, one +1 per row, which the compiler folds to 142. The
// leading 0 gives the sum a first operand and keeps the expression valid for an empty table.
// Adding or removing a row changes the count with no other edit.
constexpr int kOpenGLES20CoreFunctionCount = 0 QV_GLES20_CORE_FUNCTIONS(QV_GLES20_COUNT_ONE);
// Counted in the same way from the second table, giving 62. The helper macro is undefined right
// after this, since it is needed only for these two sums; the two table macros stay defined for
// the files that include this header.
constexpr int kOpenGLES20ExtensionFunctionCount = 0 QV_GLES20_EXTENSION_FUNCTIONS(QV_GLES20_COUNT_ONE);
}  // namespace Graphics
}  // namespace Qel
#undef QV_GLES20_COUNT_ONE
