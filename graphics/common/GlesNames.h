// Names of GL values and GL functions, for turning GL calls and values into text. The constant table covers
// OpenGL ES 1.1 and 2.0 and the extensions of that generation; the function table gives every function the
// wrapper can describe a parameter descriptor that the call formatter (GlesPrintf.h) reads.
#pragma once

#include <cstdint>

namespace Qel {
namespace Graphics {

// The rows of the function table in identifier order: ES 1.1 core (0-143), ES 1.1 extensions (144-199), what
// ES 2.0 adds (200-283) and ES 2.0 extensions (284-332). G2(name) is a function of the ES 2.0 tables
// (OpenGLES20Functions.h), which give its signature and descriptor; G1(name, descriptor) one that only ES 1.1
// has. Descriptors list the parameters in prototype order as "name=@code" (GlesPrintf.h has the codes). Codes
// follow the parameter types, except where a value carries an enumerant in integer, float or fixed-point form, a
// pointer has a fixed element count, or an older header declared a clamped type. The identifiers are fixed:
// another function would go at the end.
// clang-format off
#define QV_GLES_FUNCTION_IDS(G1, G2) \
    G2(glActiveTexture) \
    G1(glAlphaFunc, "func=@en, ref=@cf") \
    G1(glAlphaFuncx, "func=@en, ref=@cx") \
    G2(glBindBuffer) \
    G2(glBindTexture) \
    G2(glBlendFunc) \
    G2(glBufferData) \
    G2(glBufferSubData) \
    G2(glClear) \
    G2(glClearColor) \
    G1(glClearColorx, "red=@cx, green=@cx, blue=@cx, alpha=@cx") \
    G2(glClearDepthf) \
    G1(glClearDepthx, "depth=@cx") \
    G2(glClearStencil) \
    G1(glClientActiveTexture, "texture=@en") \
    G1(glClipPlanef, "plane=@en, equation=@4fl") \
    G1(glClipPlanex, "plane=@en, equation=@*fx") \
    G1(glColor4f, "red=@fl, green=@fl, blue=@fl, alpha=@fl") \
    G1(glColor4ub, "red=@ub, green=@ub, blue=@ub, alpha=@ub") \
    G1(glColor4x, "red=@fx, green=@fx, blue=@fx, alpha=@fx") \
    G2(glColorMask) \
    G1(glColorPointer, "size=@in, type=@en, stride=@si, pointer=@pt") \
    G2(glCompressedTexImage2D) \
    G2(glCompressedTexSubImage2D) \
    G2(glCopyTexImage2D) \
    G2(glCopyTexSubImage2D) \
    G2(glCullFace) \
    G2(glDeleteBuffers) \
    G2(glDeleteTextures) \
    G2(glDepthFunc) \
    G2(glDepthMask) \
    G2(glDepthRangef) \
    G1(glDepthRangex, "zNear=@cx, zFar=@cx") \
    G2(glDisable) \
    G1(glDisableClientState, "array=@en") \
    G2(glDrawArrays) \
    G2(glDrawElements) \
    G2(glEnable) \
    G1(glEnableClientState, "array=@en") \
    G2(glFinish) \
    G2(glFlush) \
    G1(glFogf, "pname=@en, param=@fl") \
    G1(glFogfv, "pname=@en, params=@*fl") \
    G1(glFogx, "pname=@en, param=@fx") \
    G1(glFogxv, "pname=@en, param=@*fx") \
    G2(glFrontFace) \
    G1(glFrustumf, "l=@fl, r=@fl, b=@fl, t=@fl, n=@fl, f=@fl") \
    G1(glFrustumx, "l=@fx, r=@fx, b=@fx, t=@fx, n=@fx, f=@fx") \
    G2(glGenBuffers) \
    G2(glGenTextures) \
    G2(glGetBooleanv) \
    G2(glGetBufferParameteriv) \
    G1(glGetClipPlanef, "plane=@en, equation=@*fl") \
    G1(glGetClipPlanex, "plane=@en, equation=@*fx") \
    G2(glGetError) \
    G1(glGetFixedv, "pname=@en, params=@*in") \
    G2(glGetFloatv) \
    G2(glGetIntegerv) \
    G1(glGetLightfv, "light=@en, pname=@en, params=@*fl") \
    G1(glGetLightxv, "light=@en, pname=@en, params=@*fx") \
    G1(glGetMaterialfv, "face=@en, pname=@en, params=@*fl") \
    G1(glGetMaterialxv, "face=@en, pname=@en, params=@*fx") \
    G1(glGetPointerv, "pname=@en, params=@pt") \
    G2(glGetString) \
    G1(glGetTexEnvfv, "target=@en, pname=@en, params=@*fl") \
    G1(glGetTexEnviv, "target=@en, pname=@en, params=@*in") \
    G1(glGetTexEnvxv, "target=@en, pname=@en, params=@*fx") \
    G2(glGetTexParameterfv) \
    G2(glGetTexParameteriv) \
    G1(glGetTexParameterxv, "target=@en, pname=@en, params=@*fx") \
    G2(glHint) \
    G2(glIsBuffer) \
    G2(glIsEnabled) \
    G2(glIsTexture) \
    G1(glLightModelf, "pname=@en, param=@fl") \
    G1(glLightModelfv, "pname=@en, params=@*fl") \
    G1(glLightModelx, "pname=@en, param=@fx") \
    G1(glLightModelxv, "pname=@en, param=@*fx") \
    G1(glLightf, "light=@en, pname=@en, param=@fl") \
    G1(glLightfv, "light=@en, pname=@en, params=@*fl") \
    G1(glLightx, "light=@en, pname=@en, param=@fx") \
    G1(glLightxv, "light=@en, pname=@en, params=@*fx") \
    G2(glLineWidth) \
    G1(glLineWidthx, "width=@fx") \
    G1(glLoadIdentity, "") \
    G1(glLoadMatrixf, "m=@16fl") \
    G1(glLoadMatrixx, "m=@16fx") \
    G1(glLogicOp, "opcode=@en") \
    G1(glMaterialf, "face=@en, pname=@en, param=@fl") \
    G1(glMaterialfv, "face=@en, pname=@en, params=@*fl") \
    G1(glMaterialx, "face=@en, pname=@en, param=@fx") \
    G1(glMaterialxv, "face=@en, pname=@en, param=@*fx") \
    G1(glMatrixMode, "mode=@en") \
    G1(glMultMatrixf, "m=@16fl") \
    G1(glMultMatrixx, "m=@16fx") \
    G1(glMultiTexCoord4f, "target=@en, s=@fl, t=@fl, r=@fl, q=@fl") \
    G1(glMultiTexCoord4x, "texture=@en, s=@fx, t=@fx, r=@fx, q=@fx") \
    G1(glNormal3f, "nx=@fl, ny=@fl, nz=@fl") \
    G1(glNormal3x, "nx=@fx, ny=@fx, nz=@fx") \
    G1(glNormalPointer, "type=@en, stride=@si, pointer=@pt") \
    G1(glOrthof, "l=@fl, r=@fl, b=@fl, t=@fl, n=@fl, f=@fl") \
    G1(glOrthox, "l=@fx, r=@fx, b=@fx, t=@fx, n=@fx, f=@fx") \
    G2(glPixelStorei) \
    G1(glPointParameterf, "pname=@en, param=@fl") \
    G1(glPointParameterfv, "pname=@en, params=@*fl") \
    G1(glPointParameterx, "pname=@en, param=@fx") \
    G1(glPointParameterxv, "pname=@en, params=@*fx") \
    G1(glPointSize, "size=@fl") \
    G1(glPointSizex, "size=@fx") \
    G2(glPolygonOffset) \
    G1(glPolygonOffsetx, "factor=@fx, units=@fx") \
    G1(glPopMatrix, "") \
    G1(glPushMatrix, "") \
    G2(glReadPixels) \
    G1(glRotatef, "angle=@fl, x=@fl, y=@fl, z=@fl") \
    G1(glRotatex, "angle=@fx, x=@fx, y=@fx, z=@fx") \
    G2(glSampleCoverage) \
    G1(glSampleCoveragex, "value=@cx, invert=@bo") \
    G1(glScalef, "x=@fl, y=@fl, z=@fl") \
    G1(glScalex, "x=@fx, y=@fx, z=@fx") \
    G2(glScissor) \
    G1(glShadeModel, "mode=@en") \
    G2(glStencilFunc) \
    G2(glStencilMask) \
    G2(glStencilOp) \
    G1(glTexCoordPointer, "size=@in, type=@en, stride=@si, pointer=@pt") \
    G1(glTexEnvf, "target=@en, pname=@en, param=@ef") \
    G1(glTexEnvfv, "target=@en, pname=@en, params=@*ef") \
    G1(glTexEnvi, "target=@en, pname=@en, param=@ei") \
    G1(glTexEnviv, "target=@en, pname=@en, params=@*ei") \
    G1(glTexEnvx, "target=@en, pname=@en, param=@ex") \
    G1(glTexEnvxv, "target=@en, pname=@en, params=@*ex") \
    G2(glTexImage2D) \
    G2(glTexParameterf) \
    G2(glTexParameterfv) \
    G2(glTexParameteri) \
    G2(glTexParameteriv) \
    G1(glTexParameterx, "target=@en, pname=@en, param=@ex") \
    G1(glTexParameterxv, "target=@en, pname=@en, params=@*ex") \
    G2(glTexSubImage2D) \
    G1(glTranslatef, "x=@fl, y=@fl, z=@fl") \
    G1(glTranslatex, "x=@fx, y=@fx, z=@fx") \
    G1(glVertexPointer, "size=@in, type=@en, stride=@si, pointer=@pt") \
    G2(glViewport) \
    G1(glPointSizePointerOES, "type=@en, stride=@si, pointer=@pt") \
    G1(glBlendEquationSeparateOES, "modeRGB=@en, modeAlpha=@en") \
    G1(glBlendFuncSeparateOES, "srcRGB=@en, dstRGB=@en, srcAlpha=@en, dstAlpha=@en") \
    G1(glBlendEquationOES, "mode=@en") \
    G1(glDrawTexsOES, "x=@sh, y=@sh, z=@sh, width=@sh, height=@sh") \
    G1(glDrawTexiOES, "x=@in, y=@in, z=@in, width=@in, height=@in") \
    G1(glDrawTexxOES, "x=@fx, y=@fx, z=@fx, width=@fx, height=@fx") \
    G1(glDrawTexsvOES, "coords=@*sh") \
    G1(glDrawTexivOES, "coords=@*in") \
    G1(glDrawTexxvOES, "coords=@*in") \
    G1(glDrawTexfOES, "x=@fl, y=@fl, z=@fl, width=@fl, height=@fl") \
    G1(glDrawTexfvOES, "coords=@*fl") \
    G2(glEGLImageTargetTexture2DOES) \
    G2(glEGLImageTargetRenderbufferStorageOES) \
    G1(glIsRenderbufferOES, "renderbuffer=@ui") \
    G1(glBindRenderbufferOES, "target=@en, renderbuffer=@ui") \
    G1(glDeleteRenderbuffersOES, "n=@si, renderbuffers=@*ui") \
    G1(glGenRenderbuffersOES, "n=@si, renderbuffers=@*ui") \
    G1(glRenderbufferStorageOES, "target=@en, internalformat=@en, width=@si, height=@si") \
    G1(glGetRenderbufferParameterivOES, "target=@en, pname=@en, params=@*in") \
    G1(glIsFramebufferOES, "framebuffer=@ui") \
    G1(glBindFramebufferOES, "target=@en, framebuffer=@ui") \
    G1(glDeleteFramebuffersOES, "n=@si, framebuffers=@*ui") \
    G1(glGenFramebuffersOES, "n=@si, framebuffers=@*ui") \
    G1(glCheckFramebufferStatusOES, "target=@en") \
    G1(glFramebufferRenderbufferOES, "target=@en, attachment=@en, renderbuffertarget=@en, renderbuffer=@ui") \
    G1(glFramebufferTexture2DOES, "target=@en, attachment=@en, textarget=@en, texture=@ui, level=@in") \
    G1(glGetFramebufferAttachmentParameterivOES, "target=@en, attachment=@en, pname=@en, params=@*in") \
    G1(glGenerateMipmapOES, "target=@en") \
    G2(glMapBufferOES) \
    G2(glUnmapBufferOES) \
    G2(glGetBufferPointervOES) \
    G1(glCurrentPaletteMatrixOES, "matrixpaletteindex=@ui") \
    G1(glLoadPaletteFromModelViewMatrixOES, "") \
    G1(glMatrixIndexPointerOES, "size=@in, type=@en, stride=@si, pointer=@pt") \
    G1(glWeightPointerOES, "size=@in, type=@en, stride=@si, pointer=@pt") \
    G1(glQueryMatrixxOES, "mantissa=@*in, exponent=@*in") \
    G1(glTexGenfOES, "coord=@en, pname=@en, param=@fl") \
    G1(glTexGenfvOES, "coord=@en, pname=@en, params=@*fl") \
    G1(glTexGeniOES, "coord=@en, pname=@en, param=@in") \
    G1(glTexGenivOES, "coord=@en, pname=@en, params=@*in") \
    G1(glTexGenxOES, "coord=@en, pname=@en, param=@fx") \
    G1(glTexGenxvOES, "coord=@en, pname=@en, params=@*fx") \
    G1(glGetTexGenfvOES, "coord=@en, pname=@en, params=@*fl") \
    G1(glGetTexGenivOES, "coord=@en, pname=@en, params=@*in") \
    G1(glGetTexGenxvOES, "coord=@en, pname=@en, params=@*fx") \
    G2(glBindVertexArrayOES) \
    G2(glDeleteVertexArraysOES) \
    G2(glGenVertexArraysOES) \
    G2(glIsVertexArrayOES) \
    G2(glRenderbufferStorageMultisampleAPPLE) \
    G2(glResolveMultisampleFramebufferAPPLE) \
    G2(glMultiDrawArraysEXT) \
    G2(glMultiDrawElementsEXT) \
    G1(glClipPlanefIMG, "p=@en, eqn=@4fl") \
    G1(glClipPlanexIMG, "p=@en, eqn=@4fx") \
    G2(glAttachShader) \
    G2(glBindAttribLocation) \
    G2(glBindFramebuffer) \
    G2(glBindRenderbuffer) \
    G2(glBlendColor) \
    G2(glBlendEquation) \
    G2(glBlendEquationSeparate) \
    G2(glBlendFuncSeparate) \
    G2(glCheckFramebufferStatus) \
    G2(glCompileShader) \
    G2(glCreateProgram) \
    G2(glCreateShader) \
    G2(glDeleteFramebuffers) \
    G2(glDeleteProgram) \
    G2(glDeleteRenderbuffers) \
    G2(glDeleteShader) \
    G2(glDetachShader) \
    G2(glDisableVertexAttribArray) \
    G2(glEnableVertexAttribArray) \
    G2(glFramebufferRenderbuffer) \
    G2(glFramebufferTexture2D) \
    G2(glGenerateMipmap) \
    G2(glGenFramebuffers) \
    G2(glGenRenderbuffers) \
    G2(glGetActiveAttrib) \
    G2(glGetActiveUniform) \
    G2(glGetAttachedShaders) \
    G2(glGetAttribLocation) \
    G2(glGetFramebufferAttachmentParameteriv) \
    G2(glGetProgramiv) \
    G2(glGetProgramInfoLog) \
    G2(glGetRenderbufferParameteriv) \
    G2(glGetShaderiv) \
    G2(glGetShaderInfoLog) \
    G2(glGetShaderPrecisionFormat) \
    G2(glGetShaderSource) \
    G2(glGetUniformfv) \
    G2(glGetUniformiv) \
    G2(glGetUniformLocation) \
    G2(glGetVertexAttribfv) \
    G2(glGetVertexAttribiv) \
    G2(glGetVertexAttribPointerv) \
    G2(glIsFramebuffer) \
    G2(glIsProgram) \
    G2(glIsRenderbuffer) \
    G2(glIsShader) \
    G2(glLinkProgram) \
    G2(glReleaseShaderCompiler) \
    G2(glRenderbufferStorage) \
    G2(glShaderBinary) \
    G2(glShaderSource) \
    G2(glStencilFuncSeparate) \
    G2(glStencilMaskSeparate) \
    G2(glStencilOpSeparate) \
    G2(glUniform1f) \
    G2(glUniform1fv) \
    G2(glUniform1i) \
    G2(glUniform1iv) \
    G2(glUniform2f) \
    G2(glUniform2fv) \
    G2(glUniform2i) \
    G2(glUniform2iv) \
    G2(glUniform3f) \
    G2(glUniform3fv) \
    G2(glUniform3i) \
    G2(glUniform3iv) \
    G2(glUniform4f) \
    G2(glUniform4fv) \
    G2(glUniform4i) \
    G2(glUniform4iv) \
    G2(glUniformMatrix2fv) \
    G2(glUniformMatrix3fv) \
    G2(glUniformMatrix4fv) \
    G2(glUseProgram) \
    G2(glValidateProgram) \
    G2(glVertexAttrib1f) \
    G2(glVertexAttrib1fv) \
    G2(glVertexAttrib2f) \
    G2(glVertexAttrib2fv) \
    G2(glVertexAttrib3f) \
    G2(glVertexAttrib3fv) \
    G2(glVertexAttrib4f) \
    G2(glVertexAttrib4fv) \
    G2(glVertexAttribPointer) \
    G2(glGetProgramBinaryOES) \
    G2(glProgramBinaryOES) \
    G2(glTexImage3DOES) \
    G2(glTexSubImage3DOES) \
    G2(glCopyTexSubImage3DOES) \
    G2(glCompressedTexImage3DOES) \
    G2(glCompressedTexSubImage3DOES) \
    G2(glFramebufferTexture3DOES) \
    G2(glGetPerfMonitorGroupsAMD) \
    G2(glGetPerfMonitorCountersAMD) \
    G2(glGetPerfMonitorGroupStringAMD) \
    G2(glGetPerfMonitorCounterStringAMD) \
    G2(glGetPerfMonitorCounterInfoAMD) \
    G2(glGenPerfMonitorsAMD) \
    G2(glDeletePerfMonitorsAMD) \
    G2(glSelectPerfMonitorCountersAMD) \
    G2(glBeginPerfMonitorAMD) \
    G2(glEndPerfMonitorAMD) \
    G2(glGetPerfMonitorCounterDataAMD) \
    G2(glDiscardFramebufferEXT) \
    G2(glRenderbufferStorageMultisampleIMG) \
    G2(glFramebufferTexture2DMultisampleIMG) \
    G2(glDeleteFencesNV) \
    G2(glGenFencesNV) \
    G2(glIsFenceNV) \
    G2(glTestFenceNV) \
    G2(glGetFenceivNV) \
    G2(glFinishFenceNV) \
    G2(glSetFenceNV) \
    G2(glCoverageMaskNV) \
    G2(glCoverageOperationNV) \
    G2(glGetDriverControlsQCOM) \
    G2(glGetDriverControlStringQCOM) \
    G2(glEnableDriverControlQCOM) \
    G2(glDisableDriverControlQCOM) \
    G2(glExtGetTexturesQCOM) \
    G2(glExtGetBuffersQCOM) \
    G2(glExtGetRenderbuffersQCOM) \
    G2(glExtGetFramebuffersQCOM) \
    G2(glExtGetTexLevelParameterivQCOM) \
    G2(glExtTexObjectStateOverrideiQCOM) \
    G2(glExtGetTexSubImageQCOM) \
    G2(glExtGetBufferPointervQCOM) \
    G2(glExtGetShadersQCOM) \
    G2(glExtGetProgramsQCOM) \
    G2(glExtIsProgramBinaryQCOM) \
    G2(glExtGetProgramBinarySourceQCOM) \
    G2(glStartTilingQCOM) \
    G2(glEndTilingQCOM)
// clang-format on

// The identifier of a GL function in the function table; Count closes the table.
enum class GlesFn : int32_t {
// Turns a G1 row into an enumerator and drops the descriptor, which is of no use to the enum. For
// example, G1(glAlphaFunc, "func=@en, ref=@cf") leaves just glAlphaFunc and a comma. The macro
// must take two arguments because G1 rows pass two; writing such a row as G2 would not compile.
// Both helper macros are undefined right after the enum, so they do not reach the code that
// includes this header.
#define QV_GLES_ID_ES11(name, descriptor) name,
// G2 rows carry a name alone, hence the single parameter. Both helpers give the same kind of
// enumerator, so the two sorts of row can be mixed freely and the enum does not show whether a
// function belongs to the ES 2.0 tables; code that needs the difference has to expand the row list
// with G1 and G2 macros of its own.
#define QV_GLES_ID_ES20(name) name,
    // No enumerator has an initializer, so a function's identifier is its row number from 0:
    // glActiveTexture is 0, glAlphaFunc 1, glAlphaFuncx 2, glBindBuffer 3. The last row,
    // glEndTilingQCOM, is 332, and the comma it leaves behind lets Count follow as 333, the number
    // of rows. Taking out a row would lower every later identifier by one. A table built by
    // expanding the same list has the same order and can be indexed by the identifier, after a
    // cast, since a scoped enum does not convert to an integer by itself.
    QV_GLES_FUNCTION_IDS(QV_GLES_ID_ES11, QV_GLES_ID_ES20)
#undef QV_GLES_ID_ES11
#undef QV_GLES_ID_ES20
        Count
};

// An exclusive limit: 0x8FFE is the highest value that can have a name. GL_TEXTURE0, 0x84C0, lies
// below it, while GL_RENDERBUFFER_SAMPLES_IMG, 0x9133, lies above and gets null from
// GlesGetConstantName. The limit also catches negative integers, because the lookup takes an
// unsigned value: -1 arrives as 0xFFFFFFFF. A caller that formats arbitrary numbers therefore has
// to be ready for null.
inline constexpr uint32_t kGlesConstantTableSize = 0x8FFF;
// GlesGetConstantList returns a bare pointer with no length and no end marker promised, so this is
// the bound for walking it: valid indexes run from 0 to 465. The number has to change together
// with the set of named values, or a loop over the list would stop early or run past its end. It
// is far smaller than kGlesConstantTableSize because named values are sparse; the two are not
// interchangeable as bounds.
inline constexpr int kGlesConstantCount = 466;

// One entry of the list that GlesGetConstantList returns, for code that goes through all the
// names; to name a single value, GlesGetConstantName is the direct way. As the entries ascend by
// value, a binary search works too and needs at most nine probes for 466 entries, since 2 to the
// 9th is 512. It is a plain aggregate, so the order of the two fields matters to any code that
// initializes it with braces.
struct GlesConstant {
    // Unsigned and 32 bits wide like GLenum, so a GL enumerant fits without conversion. It is also
    // the sort key of the list, and in a listed entry it is below kGlesConstantTableSize, because
    // values from there on have no name.
    uint32_t value;
    // The structure has no destructor and does not own the text; copying an entry copies only the
    // pointer. There is room for one name per value, although GL uses some values several times: 0
    // is GL_ZERO, GL_FALSE, GL_POINTS and GL_NO_ERROR. The name therefore identifies the number,
    // not the meaning it had in a particular call, which is why GlesGetErrorName treats 0 as a
    // case of its own.
    const char* name;
};

// The name kept for a GL value, or null when it has none or is kGlesConstantTableSize or above. The first call
// (from any thread) fills the table.
const char* GlesGetConstantName(uint32_t value);

// Every value that has a name, in ascending order (kGlesConstantCount entries).
const GlesConstant* GlesGetConstantList();

// The row's name and parameter descriptor; fn must lie in 0 to Count - 1 (Count itself names "Count").
const char* GlesGetFunctionName(GlesFn fn);
// For a G1 row this is the text in the row itself, so glAlphaFunc gives "func=@en, ref=@cf"; for a
// G2 row it comes from the ES 2.0 tables. The codes can differ between functions of the same C
// signature: glFogf and glTexEnvf both end in a float, but the first has @fl and the second @ef,
// because its float may carry an enumerant. A descriptor must therefore be taken from the
// function's own row and not derived from the prototype.
const char* GlesGetFunctionParams(GlesFn fn);

// "GL_NO_ERROR" for 0, the constant name of a known code, else "ERROR(0x%X)" in a buffer shared by every call
// that the next unknown code overwrites. Main thread only, for that buffer's sake.
const char* GlesGetErrorName(uint32_t error);

}  // namespace Graphics
}  // namespace Qel
