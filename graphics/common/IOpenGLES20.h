// The OpenGL ES 2.0 interface every renderer calls: one operation per core function, in the order of the
// Khronos header, then the extension functions the platform offers, grouped by vendor. Each takes the
// parameters of the GL function of the same name and returns its result.
#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace Qel {
namespace Graphics {

// Every operation is pure, so a class that leaves one out stays abstract: an implementation must
// supply the extension functions even for a device whose driver lacks them. An override has to
// repeat the parameter types exactly, const included, or it declares a different function and the
// pure one remains. Since each operation stands for the GL function of its name, the rules of GL
// hold for callers too: a context must be current on the calling thread, and failures are reported
// through glGetError rather than by a return value, except where a function's result says
// otherwise.
class IOpenGLES20 {
public:
    // Virtual, so that deleting an implementation through this interface runs its own destructor.
    virtual ~IOpenGLES20() {}

    // Core OpenGL ES 2.0, in the order of the Khronos header.
    virtual void glActiveTexture(GLenum texture) = 0;
    // Attaching has no effect on an executable that is already linked; the shader counts from the
    // next glLinkProgram. It may be attached before it has source or is compiled. ES 2.0 takes at
    // most one vertex and one fragment shader per program.
    virtual void glAttachShader(GLuint program, GLuint shader) = 0;
    // The binding is only recorded here and is used by the next glLinkProgram. Binding a name to
    // index 3 after a link leaves glGetAttribLocation returning the old index until the program is
    // linked again.
    virtual void glBindAttribLocation(GLuint program, GLuint index, const GLchar* name) = 0;
    // The two targets are consumed at different times: the GL_ARRAY_BUFFER binding is captured by
    // glVertexAttribPointer, the GL_ELEMENT_ARRAY_BUFFER binding is read by glDrawElements. With
    // buffer 0 bound, the pointer arguments of those calls are client memory instead of byte
    // offsets.
    virtual void glBindBuffer(GLenum target, GLuint buffer) = 0;
    // Name 0 selects the framebuffer supplied by the window system. Clears, draws, glReadPixels
    // and the copy-to-texture calls all work on the framebuffer bound here.
    virtual void glBindFramebuffer(GLenum target, GLuint framebuffer) = 0;
    virtual void glBindRenderbuffer(GLenum target, GLuint renderbuffer) = 0;
    // Binds on the unit last chosen by glActiveTexture, so the order of the two calls matters. The
    // first bind of a name fixes its kind: a texture first bound as GL_TEXTURE_2D can't later be
    // bound as a cube map.
    virtual void glBindTexture(GLenum target, GLuint texture) = 0;
    virtual void glBlendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) = 0;
    virtual void glBlendEquation(GLenum mode) = 0;
    // Colour and alpha get their own equation; glBlendEquation sets both to the same one.
    virtual void glBlendEquationSeparate(GLenum modeRGB, GLenum modeAlpha) = 0;
    virtual void glBlendFunc(GLenum sfactor, GLenum dfactor) = 0;
    // Separate alpha factors keep a target's alpha right. Blending source alpha 0.5 over
    // destination alpha 1 with GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA gives 0.5 * 0.5 + 1 * 0.5 =
    // 0.75, while GL_ONE as the source alpha factor gives 0.5 + 0.5 = 1.
    virtual void glBlendFuncSeparate(GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha,
                                     GLenum dfactorAlpha) = 0;
    // Replaces the whole store of the bound buffer, whatever its former size. Null data reserves
    // size bytes with undefined contents, to be filled later by glBufferSubData.
    virtual void glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) = 0;
    // Writes into the existing store and can't grow it: in a 64-byte buffer, offset 48 with size
    // 16 just fits, and size 17 is GL_INVALID_VALUE.
    virtual void glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) = 0;
    // Completeness is the result, not a GL error: only GL_FRAMEBUFFER_COMPLETE allows drawing, and
    // 0 means that the call itself failed, as with a bad target.
    virtual GLenum glCheckFramebufferStatus(GLenum target) = 0;
    // The scissor box and the colour, depth and stencil write masks limit a clear, but the
    // viewport does not. A depth clear with glDepthMask(GL_FALSE) in force therefore changes
    // nothing.
    virtual void glClear(GLbitfield mask) = 0;
    virtual void glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) = 0;
    virtual void glClearDepthf(GLfloat d) = 0;
    virtual void glClearStencil(GLint s) = 0;
    virtual void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) = 0;
    // A failed compilation raises no GL error; it shows in glGetShaderiv with GL_COMPILE_STATUS,
    // and the reasons are in glGetShaderInfoLog.
    virtual void glCompileShader(GLuint shader) = 0;
    // imageSize must be exactly what the format needs for this width and height. With a format of
    // 8 bytes per 4x4 block, a 64x64 level is 16 * 16 blocks, so 2048 bytes; a 2x2 level still
    // takes one whole block.
    virtual void glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width,
                                        GLsizei height, GLint border, GLsizei imageSize, const void* data) = 0;
    virtual void glCompressedTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                                           GLsizei height, GLenum format, GLsizei imageSize, const void* data) = 0;
    // The source is the currently bound framebuffer, with x and y its lower left corner. The
    // framebuffer must hold the components the internal format asks for, so alpha can't be copied
    // from a target without it.
    virtual void glCopyTexImage2D(GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width,
                                  GLsizei height, GLint border) = 0;
    virtual void glCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y,
                                     GLsizei width, GLsizei height) = 0;
    virtual GLuint glCreateProgram(void) = 0;
    // Returns 0 if the type is not a shader type, which makes 0 usable as a failure mark.
    virtual GLuint glCreateShader(GLenum type) = 0;
    virtual void glCullFace(GLenum mode) = 0;
    // Zeros and names that are not buffers are skipped silently. A deleted buffer that is bound in
    // the current context is unbound, and its name may be handed out again by glGenBuffers, so a
    // kept copy of the name can come to mean another buffer.
    virtual void glDeleteBuffers(GLsizei n, const GLuint* buffers) = 0;
    virtual void glDeleteFramebuffers(GLsizei n, const GLuint* framebuffers) = 0;
    // A program that is in use is only marked and goes away once it is no longer current. Its
    // shaders are detached then, not deleted, unless they were marked for deletion themselves.
    virtual void glDeleteProgram(GLuint program) = 0;
    virtual void glDeleteRenderbuffers(GLsizei n, const GLuint* renderbuffers) = 0;
    // A shader still attached to a program is only marked for deletion and lives until it is
    // detached. Callers can therefore delete their shaders right after linking and leave the rest
    // to glDeleteProgram.
    virtual void glDeleteShader(GLuint shader) = 0;
    // Bindings of a deleted texture in the current context fall back to 0. It is detached from the
    // framebuffer that is bound at the time, but not from framebuffers that are not bound.
    virtual void glDeleteTextures(GLsizei n, const GLuint* textures) = 0;
    virtual void glDepthFunc(GLenum func) = 0;
    // Governs depth writes only, in draws and in glClear; the depth test goes on as glEnable and
    // glDepthFunc set it.
    virtual void glDepthMask(GLboolean flag) = 0;
    // Both ends are clamped to 0..1, and n may be greater than f to reverse depth. Normalized
    // depth -1 maps to n and 1 to f: with n = 0.25 and f = 0.75, depth 0 lands on 0.5.
    virtual void glDepthRangef(GLfloat n, GLfloat f) = 0;
    // The linked executable keeps working after a detach. This is also the step that finally frees
    // a shader already marked by glDeleteShader.
    virtual void glDetachShader(GLuint program, GLuint shader) = 0;
    // In a new context every ES 2.0 capability is disabled apart from GL_DITHER.
    virtual void glDisable(GLenum cap) = 0;
    virtual void glDisableVertexAttribArray(GLuint index) = 0;
    // first and count are in vertices, not bytes or primitives. Vertices left over after the last
    // whole primitive are ignored: GL_TRIANGLES with a count of 7 draws two triangles.
    virtual void glDrawArrays(GLenum mode, GLint first, GLsizei count) = 0;
    // With an element buffer bound, indices is a byte offset cast to a pointer: starting at the
    // sixth-from-zero GL_UNSIGNED_SHORT index means 6 * 2 = 12. Otherwise it is the address of the
    // indices in client memory. Core ES 2.0 takes byte and short indices only; GL_UNSIGNED_INT
    // needs an extension.
    virtual void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) = 0;
    virtual void glEnable(GLenum cap) = 0;
    // While an attribute's array is disabled, every vertex gets the constant value set by the
    // glVertexAttrib calls. Once it is enabled, draws fetch through the last glVertexAttribPointer
    // for that index, which must therefore be valid by then.
    virtual void glEnableVertexAttribArray(GLuint index) = 0;
    // Blocks until the commands issued so far are complete, whereas glFlush only makes sure that
    // they will be carried out in finite time.
    virtual void glFinish(void) = 0;
    virtual void glFlush(void) = 0;
    // Attaches to the framebuffer currently bound to target, and renderbuffer 0 detaches what is
    // there.
    virtual void glFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget,
                                           GLuint renderbuffer) = 0;
    // textarget names the 2D target or a single cube map face, so rendering to a whole cube map
    // takes six attachments in turn. Core ES 2.0 accepts level 0 only. Texture 0 detaches.
    virtual void glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
                                        GLint level) = 0;
    virtual void glFrontFace(GLenum mode) = 0;
    // Only reserves names: the buffer object comes into being at its first glBindBuffer, and until
    // then glIsBuffer answers GL_FALSE for the name. The same holds for framebuffers,
    // renderbuffers and textures.
    virtual void glGenBuffers(GLsizei n, GLuint* buffers) = 0;
    // Derives the smaller levels from level 0 as it is now, so it has to be repeated after level 0
    // changes. In core ES 2.0 a base level whose sides are not powers of two is
    // GL_INVALID_OPERATION.
    virtual void glGenerateMipmap(GLenum target) = 0;
    virtual void glGenFramebuffers(GLsizei n, GLuint* framebuffers) = 0;
    virtual void glGenRenderbuffers(GLsizei n, GLuint* renderbuffers) = 0;
    virtual void glGenTextures(GLsizei n, GLuint* textures) = 0;
    // index runs from 0 to GL_ACTIVE_ATTRIBUTES - 1 and is not the attribute's location. bufSize
    // counts the terminating zero and length does not: for the name uv and a bufSize of 2, the
    // buffer gets u and the terminator, and length is 1. A null length is allowed.
    virtual void glGetActiveAttrib(GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size,
                                   GLenum* type, GLchar* name) = 0;
    // An array of basic type is one entry whose size is its number of elements. As with
    // attributes, the index here is not a location; the location has to be asked for by name with
    // glGetUniformLocation.
    virtual void glGetActiveUniform(GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size,
                                    GLenum* type, GLchar* name) = 0;
    virtual void glGetAttachedShaders(GLuint program, GLsizei maxCount, GLsizei* count, GLuint* shaders) = 0;
    // Returns -1 for a name that is not an active attribute, which includes one the compiler
    // dropped because the shader never uses it. The program must have been linked.
    virtual GLint glGetAttribLocation(GLuint program, const GLchar* name) = 0;
    // Converts the state to booleans: zero becomes GL_FALSE and any other number GL_TRUE, so
    // magnitudes are lost.
    virtual void glGetBooleanv(GLenum pname, GLboolean* data) = 0;
    virtual void glGetBufferParameteriv(GLenum target, GLenum pname, GLint* params) = 0;
    // Reading an error also resets it, so one caller's check hides the error from the next. While
    // a flag is set, later errors are not recorded in it, and the value names the first failure
    // since the last read, not the latest call.
    virtual GLenum glGetError(void) = 0;
    virtual void glGetFloatv(GLenum pname, GLfloat* data) = 0;
    virtual void glGetFramebufferAttachmentParameteriv(GLenum target, GLenum attachment, GLenum pname,
                                                       GLint* params) = 0;
    // The number of values written depends on pname and is not passed, so data must have room for
    // all of them: GL_VIEWPORT writes four, and GL_COMPRESSED_TEXTURE_FORMATS writes as many as
    // GL_NUM_COMPRESSED_TEXTURE_FORMATS reports.
    virtual void glGetIntegerv(GLenum pname, GLint* data) = 0;
    virtual void glGetProgramiv(GLuint program, GLenum pname, GLint* params) = 0;
    // The size to allocate comes from glGetProgramiv with GL_INFO_LOG_LENGTH, which counts the
    // terminating zero and is 0 if there is no log.
    virtual void glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog) = 0;
    virtual void glGetRenderbufferParameteriv(GLenum target, GLenum pname, GLint* params) = 0;
    virtual void glGetShaderiv(GLuint shader, GLenum pname, GLint* params) = 0;
    virtual void glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog) = 0;
    // range receives two values and precision one, as base-2 logarithms: a 32-bit IEEE float
    // reports 127, 127 and 23. For integer formats precision is 0.
    virtual void glGetShaderPrecisionFormat(GLenum shadertype, GLenum precisiontype, GLint* range,
                                            GLint* precision) = 0;
    virtual void glGetShaderSource(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* source) = 0;
    // The string belongs to GL and must not be freed or changed. The result is null if name is not
    // accepted.
    virtual const GLubyte* glGetString(GLenum name) = 0;
    virtual void glGetTexParameterfv(GLenum target, GLenum pname, GLfloat* params) = 0;
    virtual void glGetTexParameteriv(GLenum target, GLenum pname, GLint* params) = 0;
    virtual void glGetUniformfv(GLuint program, GLint location, GLfloat* params) = 0;
    virtual void glGetUniformiv(GLuint program, GLint location, GLint* params) = 0;
    // Returns -1 for an unknown or unused name; the glUniform calls ignore that location, so the
    // result can be passed on unchecked. Locations hold until the program is linked again, after
    // which they must be queried anew.
    virtual GLint glGetUniformLocation(GLuint program, const GLchar* name) = 0;
    virtual void glGetVertexAttribfv(GLuint index, GLenum pname, GLfloat* params) = 0;
    virtual void glGetVertexAttribiv(GLuint index, GLenum pname, GLint* params) = 0;
    // Gives back the value last passed to glVertexAttribPointer, which is a byte offset and not a
    // readable address if a buffer was bound then.
    virtual void glGetVertexAttribPointerv(GLuint index, GLenum pname, void** pointer) = 0;
    virtual void glHint(GLenum target, GLenum mode) = 0;
    virtual GLboolean glIsBuffer(GLuint buffer) = 0;
    virtual GLboolean glIsEnabled(GLenum cap) = 0;
    virtual GLboolean glIsFramebuffer(GLuint framebuffer) = 0;
    virtual GLboolean glIsProgram(GLuint program) = 0;
    virtual GLboolean glIsRenderbuffer(GLuint renderbuffer) = 0;
    virtual GLboolean glIsShader(GLuint shader) = 0;
    virtual GLboolean glIsTexture(GLuint texture) = 0;
    virtual void glLineWidth(GLfloat width) = 0;
    // Success shows in glGetProgramiv with GL_LINK_STATUS, not in glGetError. A successful link
    // sets the uniforms back to zero and may move their locations, so both must be set up again
    // afterwards; if the program is current, the new executable takes effect at once.
    virtual void glLinkProgram(GLuint program) = 0;
    // The alignments decide how image rows are padded in client memory and accept 1, 2, 4 or 8,
    // with 4 at the start. Three GL_RGB byte pixels are 9 bytes, so GL reads the next row 12 bytes
    // on; tightly packed rows of that width need GL_UNPACK_ALIGNMENT 1.
    virtual void glPixelStorei(GLenum pname, GLint param) = 0;
    // factor scales with the polygon's depth slope, while units is a constant multiple of the
    // smallest depth step that is sure to be distinguishable. It has an effect only while
    // GL_POLYGON_OFFSET_FILL is enabled.
    virtual void glPolygonOffset(GLfloat factor, GLfloat units) = 0;
    // Rows come bottom first and are padded to GL_PACK_ALIGNMENT, so pixels must have room for the
    // padded rows. GL_RGBA with GL_UNSIGNED_BYTE is accepted for ordinary colour buffers; the one
    // other pair is the implementation's choice and has to be queried.
    virtual void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                              void* pixels) = 0;
    virtual void glReleaseShaderCompiler(void) = 0;
    // Allocates storage for the bound renderbuffer and leaves its contents undefined, even if it
    // had the same size before.
    virtual void glRenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width, GLsizei height) = 0;
    virtual void glSampleCoverage(GLfloat value, GLboolean invert) = 0;
    // x and y are the lower left corner in window coordinates. The box limits draws and clears
    // only while GL_SCISSOR_TEST is enabled.
    virtual void glScissor(GLint x, GLint y, GLsizei width, GLsizei height) = 0;
    virtual void glShaderBinary(GLsizei count, const GLuint* shaders, GLenum binaryFormat, const void* binary,
                                GLsizei length) = 0;
    // Replaces the shader's source with the concatenation of count strings; GL copies them, so
    // they can be freed on return. A null length means that each string ends in a zero, and a
    // negative entry says so for that string alone. The new source has no effect until
    // glCompileShader.
    virtual void glShaderSource(GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length) = 0;
    // The reference is the left operand: the test compares (ref & mask) with (stencil & mask).
    // With GL_LESS a pixel passes if ref is below the stored value; with GL_EQUAL, ref 1 and mask
    // 1, a stored 3 passes since 3 & 1 is 1.
    virtual void glStencilFunc(GLenum func, GLint ref, GLuint mask) = 0;
    virtual void glStencilFuncSeparate(GLenum face, GLenum func, GLint ref, GLuint mask) = 0;
    // Selects the stencil bits that may be written, apart from the compare mask of glStencilFunc.
    // It limits glClear as well, so a mask of 0 keeps the stencil buffer from being cleared.
    virtual void glStencilMask(GLuint mask) = 0;
    virtual void glStencilMaskSeparate(GLenum face, GLuint mask) = 0;
    // The three actions are for a failed stencil test, for a passed stencil test with a failed
    // depth test, and for both passed. Without a depth test the third applies.
    virtual void glStencilOp(GLenum fail, GLenum zfail, GLenum zpass) = 0;
    virtual void glStencilOpSeparate(GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass) = 0;
    // internalformat is a signed GLint here but a GLenum in the compressed and copying calls; in
    // core ES 2.0 it must equal format. Null pixels allocates the level with undefined contents,
    // which is how a render target is made. Client rows are read with GL_UNPACK_ALIGNMENT.
    virtual void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                              GLint border, GLenum format, GLenum type, const void* pixels) = 0;
    virtual void glTexParameterf(GLenum target, GLenum pname, GLfloat param) = 0;
    virtual void glTexParameterfv(GLenum target, GLenum pname, const GLfloat* params) = 0;
    // Sets the state of the texture bound to the active unit, so it stays with that texture and
    // not with the unit. The starting minification filter uses mipmaps, so a texture with just
    // level 0 is incomplete and samples as black until GL_TEXTURE_MIN_FILTER is changed or the
    // other levels are supplied.
    virtual void glTexParameteri(GLenum target, GLenum pname, GLint param) = 0;
    virtual void glTexParameteriv(GLenum target, GLenum pname, const GLint* params) = 0;
    // Needs a level already defined by glTexImage2D and a region inside it: in a 64-wide level,
    // xoffset 48 goes with a width of at most 16. The format must match the level's.
    virtual void glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                                 GLsizei height, GLenum format, GLenum type, const void* pixels) = 0;
    // The glUniform calls act on the program made current by glUseProgram and take no program
    // name, so the wrong current program means a write to the wrong one or an error. Location -1
    // is ignored without an error. The value stays with the program when another one is used.
    virtual void glUniform1f(GLint location, GLfloat v0) = 0;
    // count is the number of array elements. A count above 1 is an error for a uniform that is not
    // an array, and elements beyond the end of an array are ignored.
    virtual void glUniform1fv(GLint location, GLsizei count, const GLfloat* value) = 0;
    // Samplers can be set only by this call and glUniform1iv. The value is the number of the
    // texture unit and not its enum: 2 for the texture bound while GL_TEXTURE2 is active.
    virtual void glUniform1i(GLint location, GLint v0) = 0;
    virtual void glUniform1iv(GLint location, GLsizei count, const GLint* value) = 0;
    virtual void glUniform2f(GLint location, GLfloat v0, GLfloat v1) = 0;
    virtual void glUniform2fv(GLint location, GLsizei count, const GLfloat* value) = 0;
    virtual void glUniform2i(GLint location, GLint v0, GLint v1) = 0;
    virtual void glUniform2iv(GLint location, GLsizei count, const GLint* value) = 0;
    virtual void glUniform3f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2) = 0;
    virtual void glUniform3fv(GLint location, GLsizei count, const GLfloat* value) = 0;
    virtual void glUniform3i(GLint location, GLint v0, GLint v1, GLint v2) = 0;
    virtual void glUniform3iv(GLint location, GLsizei count, const GLint* value) = 0;
    virtual void glUniform4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3) = 0;
    // count is in vectors, not floats: a count of 2 reads 8 floats from value.
    virtual void glUniform4fv(GLint location, GLsizei count, const GLfloat* value) = 0;
    virtual void glUniform4i(GLint location, GLint v0, GLint v1, GLint v2, GLint v3) = 0;
    virtual void glUniform4iv(GLint location, GLsizei count, const GLint* value) = 0;
    // transpose must be GL_FALSE in ES 2.0, and the matrices are read column by column. A count of
    // 2 reads 2 * 4 = 8 floats.
    virtual void glUniformMatrix2fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) = 0;
    virtual void glUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) = 0;
    // Reads 16 floats per matrix, column by column, so the translation of an affine matrix sits in
    // elements 12, 13 and 14.
    virtual void glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) = 0;
    // The program must have linked successfully. Later uniform calls and draws use it, and 0
    // leaves no program current.
    virtual void glUseProgram(GLuint program) = 0;
    // Checks whether the program could run with the GL state of this moment, such as the units its
    // samplers refer to, so the result in GL_VALIDATE_STATUS can change once that state does.
    virtual void glValidateProgram(GLuint program) = 0;
    // Components not given are filled from 0, 0, 0, 1: passing only x = 5 sets the attribute to
    // (5, 0, 0, 1). The value is seen by draws only while the attribute's array is disabled.
    virtual void glVertexAttrib1f(GLuint index, GLfloat x) = 0;
    virtual void glVertexAttrib1fv(GLuint index, const GLfloat* v) = 0;
    virtual void glVertexAttrib2f(GLuint index, GLfloat x, GLfloat y) = 0;
    virtual void glVertexAttrib2fv(GLuint index, const GLfloat* v) = 0;
    virtual void glVertexAttrib3f(GLuint index, GLfloat x, GLfloat y, GLfloat z) = 0;
    virtual void glVertexAttrib3fv(GLuint index, const GLfloat* v) = 0;
    virtual void glVertexAttrib4f(GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w) = 0;
    virtual void glVertexAttrib4fv(GLuint index, const GLfloat* v) = 0;
    // Captures the GL_ARRAY_BUFFER binding along with the layout, so the buffer must be bound
    // before this call and may be unbound after it. A stride of 0 means tightly packed. For three
    // position floats followed by two texture floats, stride is 20 and the second attribute's
    // pointer is the offset 12. If normalized, an unsigned byte of 255 becomes 1.0.
    virtual void glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                       const void* pointer) = 0;
    // Maps normalized coordinates to the window: with x = 10 and width = 100, coordinate 0 lands
    // on 10 + (0 + 1) * 50 = 60. It doesn't restrict glClear; that takes the scissor box.
    virtual void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) = 0;
    // Extension entry points, grouped by vendor: OES, AMD, APPLE, EXT, IMG, NV, QCOM.
    virtual void glEGLImageTargetTexture2DOES(GLenum target, GLeglImageOES image) = 0;
    // The renderbuffer's storage comes from the EGL image instead of glRenderbufferStorage, so
    // pixels are shared with whatever else uses that image.
    virtual void glEGLImageTargetRenderbufferStorageOES(GLenum target, GLeglImageOES image) = 0;
    // binaryFormat has to be stored with the bytes, since glProgramBinaryOES needs both. The room
    // required comes from glGetProgramiv with GL_PROGRAM_BINARY_LENGTH_OES.
    virtual void glGetProgramBinaryOES(GLuint program, GLsizei bufSize, GLsizei* length, GLenum* binaryFormat,
                                       void* binary) = 0;
    // Stands in for compiling and linking. A driver may refuse a binary, for instance after a
    // driver change, so callers check GL_LINK_STATUS and keep the shader sources to fall back on.
    virtual void glProgramBinaryOES(GLuint program, GLenum binaryFormat, const void* binary, GLint length) = 0;
    // Returns null on failure. The pointer is for writing only, and the buffer must be unmapped
    // before GL draws from it.
    virtual void* glMapBufferOES(GLenum target, GLenum access) = 0;
    // GL_FALSE means that the contents were lost while mapped, and the buffer has to be filled
    // again. The mapped pointer is invalid after the call in either case.
    virtual GLboolean glUnmapBufferOES(GLenum target) = 0;
    virtual void glGetBufferPointervOES(GLenum target, GLenum pname, void** params) = 0;
    // Takes internalformat as a GLenum, unlike the GLint of glTexImage2D. Images are read slice
    // after slice.
    virtual void glTexImage3DOES(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,
                                 GLsizei depth, GLint border, GLenum format, GLenum type, const void* pixels) = 0;
    virtual void glTexSubImage3DOES(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset,
                                    GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type,
                                    const void* pixels) = 0;
    virtual void glCopyTexSubImage3DOES(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset,
                                        GLint x, GLint y, GLsizei width, GLsizei height) = 0;
    virtual void glCompressedTexImage3DOES(GLenum target, GLint level, GLenum internalformat, GLsizei width,
                                           GLsizei height, GLsizei depth, GLint border, GLsizei imageSize,
                                           const void* data) = 0;
    virtual void glCompressedTexSubImage3DOES(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset,
                                              GLsizei width, GLsizei height, GLsizei depth, GLenum format,
                                              GLsizei imageSize, const void* data) = 0;
    // zoffset picks the one slice of the 3D texture that is attached.
    virtual void glFramebufferTexture3DOES(GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
                                           GLint level, GLint zoffset) = 0;
    // A vertex array object holds the attribute pointers, their enabled flags and the element
    // buffer binding, so binding one swaps all of these at once. The GL_ARRAY_BUFFER binding is
    // not part of it. Array 0 is the default set.
    virtual void glBindVertexArrayOES(GLuint array) = 0;
    virtual void glDeleteVertexArraysOES(GLsizei n, const GLuint* arrays) = 0;
    virtual void glGenVertexArraysOES(GLsizei n, GLuint* arrays) = 0;
    virtual GLboolean glIsVertexArrayOES(GLuint array) = 0;
    // Meant to be called twice: with null groups and size 0 it reports only the number of groups,
    // which sizes the array for the second call.
    virtual void glGetPerfMonitorGroupsAMD(GLint* numGroups, GLsizei groupsSize, GLuint* groups) = 0;
    virtual void glGetPerfMonitorCountersAMD(GLuint group, GLint* numCounters, GLint* maxActiveCounters,
                                             GLsizei counterSize, GLuint* counters) = 0;
    virtual void glGetPerfMonitorGroupStringAMD(GLuint group, GLsizei bufSize, GLsizei* length,
                                                GLchar* groupString) = 0;
    virtual void glGetPerfMonitorCounterStringAMD(GLuint group, GLuint counter, GLsizei bufSize, GLsizei* length,
                                                  GLchar* counterString) = 0;
    // What data points to depends on pname, and for the counter's range also on the counter's
    // type, hence the untyped pointer.
    virtual void glGetPerfMonitorCounterInfoAMD(GLuint group, GLuint counter, GLenum pname, void* data) = 0;
    virtual void glGenPerfMonitorsAMD(GLsizei n, GLuint* monitors) = 0;
    virtual void glDeletePerfMonitorsAMD(GLsizei n, GLuint* monitors) = 0;
    // enable says whether the listed counters are added to the monitor or taken out. Changing the
    // selection drops the monitor's earlier results.
    virtual void glSelectPerfMonitorCountersAMD(GLuint monitor, GLboolean enable, GLuint group, GLint numCounters,
                                                GLuint* counterList) = 0;
    virtual void glBeginPerfMonitorAMD(GLuint monitor) = 0;
    virtual void glEndPerfMonitorAMD(GLuint monitor) = 0;
    // Results arrive some time after glEndPerfMonitorAMD, so GL_PERFMON_RESULT_AVAILABLE_AMD is
    // asked for first. dataSize is in bytes although data points to GLuint, and bytesWritten tells
    // how much of it was filled.
    virtual void glGetPerfMonitorCounterDataAMD(GLuint monitor, GLenum pname, GLsizei dataSize, GLuint* data,
                                                GLint* bytesWritten) = 0;
    virtual void glRenderbufferStorageMultisampleAPPLE(GLenum target, GLsizei samples, GLenum internalformat,
                                                       GLsizei width, GLsizei height) = 0;
    // Takes no names: it resolves from the framebuffer bound as GL_READ_FRAMEBUFFER_APPLE into the
    // one bound as GL_DRAW_FRAMEBUFFER_APPLE, so both must be bound first.
    virtual void glResolveMultisampleFramebufferAPPLE(void) = 0;
    // Tells GL that the listed attachments are no longer needed, which saves a tile-based GPU from
    // writing them to memory. Their contents are undefined afterwards, so it belongs after the
    // last draw or resolve that reads them.
    virtual void glDiscardFramebufferEXT(GLenum target, GLsizei numAttachments, const GLenum* attachments) = 0;
    // Works like primcount calls of glDrawArrays, the i-th with first[i] and count[i]; primcount
    // is therefore the length of both arrays and not a number of primitives.
    virtual void glMultiDrawArraysEXT(GLenum mode, const GLint* first, const GLsizei* count, GLsizei primcount) = 0;
    // Each entry of indices follows the rule of glDrawElements: a byte offset if an element buffer
    // is bound, else an address.
    virtual void glMultiDrawElementsEXT(GLenum mode, const GLsizei* count, GLenum type, const void* const* indices,
                                        GLsizei primcount) = 0;
    virtual void glRenderbufferStorageMultisampleIMG(GLenum target, GLsizei samples, GLenum internalformat,
                                                     GLsizei width, GLsizei height) = 0;
    // The texture itself stays single-sampled: the samples live in a buffer kept by the driver and
    // are resolved into the texture, so no separate resolve call is needed.
    virtual void glFramebufferTexture2DMultisampleIMG(GLenum target, GLenum attachment, GLenum textarget,
                                                      GLuint texture, GLint level, GLsizei samples) = 0;
    virtual void glDeleteFencesNV(GLsizei n, const GLuint* fences) = 0;
    virtual void glGenFencesNV(GLsizei n, GLuint* fences) = 0;
    virtual GLboolean glIsFenceNV(GLuint fence) = 0;
    // Polls without waiting and returns GL_TRUE once the fence has completed; glFinishFenceNV
    // waits for it instead.
    virtual GLboolean glTestFenceNV(GLuint fence) = 0;
    virtual void glGetFenceivNV(GLuint fence, GLenum pname, GLint* params) = 0;
    virtual void glFinishFenceNV(GLuint fence) = 0;
    // Places the fence in the command stream after the commands issued so far. A name from
    // glGenFencesNV is not a fence until it has been set.
    virtual void glSetFenceNV(GLuint fence, GLenum condition) = 0;
    virtual void glCoverageMaskNV(GLboolean mask) = 0;
    virtual void glCoverageOperationNV(GLenum operation) = 0;
    virtual void glGetDriverControlsQCOM(GLint* num, GLsizei size, GLuint* driverControls) = 0;
    virtual void glGetDriverControlStringQCOM(GLuint driverControl, GLsizei bufSize, GLsizei* length,
                                              GLchar* driverControlString) = 0;
    virtual void glEnableDriverControlQCOM(GLuint driverControl) = 0;
    virtual void glDisableDriverControlQCOM(GLuint driverControl) = 0;
    // The array takes at most maxTextures names, and numTextures receives a count; the buffer,
    // renderbuffer, framebuffer, shader and program queries of this group have the same shape.
    virtual void glExtGetTexturesQCOM(GLuint* textures, GLint maxTextures, GLint* numTextures) = 0;
    virtual void glExtGetBuffersQCOM(GLuint* buffers, GLint maxBuffers, GLint* numBuffers) = 0;
    virtual void glExtGetRenderbuffersQCOM(GLuint* renderbuffers, GLint maxRenderbuffers, GLint* numRenderbuffers) = 0;
    virtual void glExtGetFramebuffersQCOM(GLuint* framebuffers, GLint maxFramebuffers, GLint* numFramebuffers) = 0;
    virtual void glExtGetTexLevelParameterivQCOM(GLuint texture, GLenum face, GLint level, GLenum pname,
                                                 GLint* params) = 0;
    virtual void glExtTexObjectStateOverrideiQCOM(GLenum target, GLenum pname, GLint param) = 0;
    virtual void glExtGetTexSubImageQCOM(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset,
                                         GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type,
                                         void* texels) = 0;
    virtual void glExtGetBufferPointervQCOM(GLenum target, void** params) = 0;
    virtual void glExtGetShadersQCOM(GLuint* shaders, GLint maxShaders, GLint* numShaders) = 0;
    virtual void glExtGetProgramsQCOM(GLuint* programs, GLint maxPrograms, GLint* numPrograms) = 0;
    virtual GLboolean glExtIsProgramBinaryQCOM(GLuint program) = 0;
    virtual void glExtGetProgramBinarySourceQCOM(GLuint program, GLenum shadertype, GLchar* source, GLint* length) = 0;
    // Opens tiled rendering on the given rectangle. preserveMask names the buffers whose present
    // contents must be loaded into tile memory; the others start undefined, which saves the load.
    virtual void glStartTilingQCOM(GLuint x, GLuint y, GLuint width, GLuint height, GLbitfield preserveMask) = 0;
    // Closes what glStartTilingQCOM opened. Here preserveMask names the buffers to write back to
    // memory, so one left out loses what was drawn into it.
    virtual void glEndTilingQCOM(GLbitfield preserveMask) = 0;
};

// Number of core and extension operations, in the order above.
constexpr int kOpenGLES20CoreFunctionCount = 142;
constexpr int kOpenGLES20ExtensionFunctionCount = 62;

}  // namespace Graphics
}  // namespace Qel
