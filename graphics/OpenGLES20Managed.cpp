/*
 * Keeps a shadow copy of the GL state and sends calls on to a driver context, either one it builds
 * itself or one the caller hands in. Setters write the shadow as well as the driver. Binding
 * queries of managed kinds are answered from the shadow, while program and shader queries first
 * have their handle translated to the driver's name. Alternate forms such as glUniform1f are
 * reduced to one common form, and list entries marked Forward get a plain pass-through body at the
 * end. Errors drained from the driver are kept and handed out by glGetError ahead of newer ones.
 */
#include "graphics/OpenGLES20Managed.h"

#include <cmath>
#include <cstring>

#include "graphics/common/GlesTrace.h"

namespace Qel {
namespace Graphics {

using OGLES20::Attrib;
using OGLES20::NewObject;
using OGLES20::State;

// Builds and owns the pass-through context: m_inner is what the destructor deletes, m_driver is
// what the calls go through. A failed allocation shows up as a null m_driver, which Construct logs
// before it stops.
OpenGLES20Managed::OpenGLES20Managed(ICoreAllocator* allocator) : m_allocator(allocator) {
    m_inner = NewObject<OpenGLES20>(allocator);
    m_driver = m_inner;
    Construct();
}

// Borrows the caller's driver. It is not stored in m_inner, so the destructor does not delete it,
// and it must stay alive as long as calls are made here.
OpenGLES20Managed::OpenGLES20Managed(ICoreAllocator* allocator, IOpenGLES20* driver)
    : m_allocator(allocator), m_driver(driver) {
    Construct();
}

// Shared by both constructors, and needs m_driver set. The unit count has to be known before the
// state is made, because the state is built for that many texture units.
void OpenGLES20Managed::Construct() {
    if (!m_driver) {
        GlesLogError("shadow-state context: no memory for the pass-through context");
        return;
    }
    // Starts at 0 so that a query that writes nothing gives no units instead of a stray number. A
    // negative count is also taken as 0: -1 cast straight to uint32_t would ask for 4294967295
    // units.
    GLint units = 0;
    m_driver->glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    // The allocator is passed twice: the first is the one NewObject allocates with, the second
    // goes to the State's own constructor.
    m_state = NewObject<State>(m_allocator, m_allocator, units > 0 ? static_cast<uint32_t>(units) : 0u,
                               static_cast<uint32_t>(State::kInfoAll));
    if (!m_state) {
        GlesLogError("shadow-state context: no memory for the shadow state");
        return;
    }
    // The defaults have to be in place before the upload, which sends the shadow's contents to the
    // driver.
    m_state->InitDefaults();
    // From here on the driver holds exactly the shadow's state.
    m_state->Upload(m_driver);
}

// Only the shadow and the context built here are deleted, through the allocator that made them. A
// driver handed to the constructor stays with its owner.
OpenGLES20Managed::~OpenGLES20Managed() {
    OGLES20::DeleteObject(m_state, m_allocator);
    OGLES20::DeleteObject(m_inner, m_allocator);
}

// Answers to the managed name and not to kOpenGLES20ImplName, so a client can tell by name which
// kind of context it holds.
void* OpenGLES20Managed::GetGraphicsInterface(const char* name) {
    if (!name) return nullptr;
    if (std::strcmp(name, kGraphicsContextName) == 0) return static_cast<IGraphicsContext*>(this);
    if (std::strcmp(name, kOpenGLES20Name) == 0) return static_cast<IOpenGLES20*>(this);
    if (std::strcmp(name, kOpenGLES20ManagedImplName) == 0) return static_cast<IOpenGLES20ManagedImpl*>(this);
    return nullptr;
}

void OpenGLES20Managed::PrintState() {
    m_state->Print();
}

// The pointer is kept as given and not owned: the listener must be removed before it is destroyed,
// and one added twice is told twice.
void OpenGLES20Managed::AddStatisticsListener(IStatisticsListener* listener) {
    m_listeners.push_back(listener);
}

void OpenGLES20Managed::RemoveStatisticsListener(IStatisticsListener* listener) {
    // The index moves on only when nothing was erased, because erasing slides the next entry into
    // the current place. With A, B, B, C and B to be removed, index 1 is looked at three times and
    // A, C remain.
    for (size_t i = 0; i < m_listeners.size();) {
        if (m_listeners[i] == listener)
            m_listeners.erase(m_listeners.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

void OpenGLES20Managed::AddStatistics(int statistic, int value) {
    // A listener must not add or remove listeners from inside OnAddValue, as that would change the
    // list while it is being walked.
    for (IStatisticsListener* listener : m_listeners)
        if (listener) listener->OnAddValue(statistic, value);
}

// Goes to the global totals alone; the listeners are not told.
void OpenGLES20Managed::AddGlobalStatistics(int statistic, int value) {
    m_globalStatistics.AddValue(statistic, value);
}

// ---- Errors --------------------------------------------------------------------------------------------------

void OpenGLES20Managed::KeepError(GLenum error) {
    // Like the driver's own flags: one of each code, each reported once.
    for (GLenum kept : m_keptErrors)
        if (kept == error) return;
    // Appended at the end, so that glGetError, which takes from the front, reports the codes in
    // the order they were first met.
    m_keptErrors.push_back(error);
}

// Moves the driver's pending errors into the kept list. A check of the driver made afterwards can
// then tell new errors from old ones, and the client still receives the old ones from glGetError.
void OpenGLES20Managed::DrainDriverErrors() {
    // A driver reports each of its few error codes once; the bound keeps a faulty one from holding us here.
    for (int i = 0; i < 64; ++i) {
        const GLenum error = m_driver->glGetError();
        if (error == GL_NO_ERROR) return;
        KeepError(error);
    }
}

GLenum OpenGLES20Managed::glGetError(void) {
    // Kept errors are older than whatever the driver holds now, so they go first, one per call.
    // With GL_INVALID_ENUM and GL_INVALID_VALUE kept, two calls return them in that order and the
    // third asks the driver.
    if (!m_keptErrors.empty()) {
        const GLenum error = m_keptErrors.front();
        m_keptErrors.erase(m_keptErrors.begin());
        return error;
    }
    return m_driver->glGetError();
}

// ---- State setters -------------------------------------------------------------------------------------------

void OpenGLES20Managed::glActiveTexture(GLenum texture) {
    // Only a unit the shadow has is recorded. With 8 units GL_TEXTURE7 is stored and GL_TEXTURE8
    // is not; the call still goes to the driver, which raises the error for it.
    if (texture >= GL_TEXTURE0 && texture < GL_TEXTURE0 + m_state->GetNrTextureUnits())
        m_state->m_activeTexture = texture;
    m_driver->glActiveTexture(texture);
}

void OpenGLES20Managed::glBlendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    float* c = m_state->m_fixed.m_blendColor;
    c[0] = red;
    c[1] = green;
    c[2] = blue;
    c[3] = alpha;
    m_driver->glBlendColor(red, green, blue, alpha);
}

void OpenGLES20Managed::glBlendEquation(GLenum mode) {
    // The shadow keeps the colour and alpha equations apart because glBlendEquationSeparate can
    // set them one by one; this form sets both.
    m_state->m_fixed.m_blendEquationRgb = mode;
    m_state->m_fixed.m_blendEquationAlpha = mode;
    m_driver->glBlendEquation(mode);
}

void OpenGLES20Managed::glBlendEquationSeparate(GLenum modeRGB, GLenum modeAlpha) {
    m_state->m_fixed.m_blendEquationRgb = modeRGB;
    m_state->m_fixed.m_blendEquationAlpha = modeAlpha;
    m_driver->glBlendEquationSeparate(modeRGB, modeAlpha);
}

void OpenGLES20Managed::glBlendFunc(GLenum sfactor, GLenum dfactor) {
    State::Fixed& f = m_state->m_fixed;
    // One factor covers colour and alpha alike, so whatever an earlier glBlendFuncSeparate stored
    // is overwritten in both pairs.
    f.m_blendSrcRgb = f.m_blendSrcAlpha = sfactor;
    f.m_blendDstRgb = f.m_blendDstAlpha = dfactor;
    m_driver->glBlendFunc(sfactor, dfactor);
}

void OpenGLES20Managed::glBlendFuncSeparate(GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha,
                                            GLenum dfactorAlpha) {
    State::Fixed& f = m_state->m_fixed;
    f.m_blendSrcRgb = sfactorRGB;
    f.m_blendDstRgb = dfactorRGB;
    f.m_blendSrcAlpha = sfactorAlpha;
    f.m_blendDstAlpha = dfactorAlpha;
    m_driver->glBlendFuncSeparate(sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha);
}

void OpenGLES20Managed::glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    float* c = m_state->m_fixed.m_colorClearValue;
    c[0] = red;
    c[1] = green;
    c[2] = blue;
    c[3] = alpha;
    m_driver->glClearColor(red, green, blue, alpha);
}

void OpenGLES20Managed::glClearDepthf(GLfloat d) {
    m_state->m_fixed.m_depthClearValue = d;
    m_driver->glClearDepthf(d);
}

void OpenGLES20Managed::glClearStencil(GLint s) {
    m_state->m_fixed.m_stencilClearValue = s;
    m_driver->glClearStencil(s);
}

void OpenGLES20Managed::glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
    bool* m = m_state->m_fixed.m_colorWritemask;
    // Any nonzero GLboolean counts as true, so the shadow stores a comparison with GL_FALSE: a red
    // of 2 becomes true. The driver gets the caller's own value.
    m[0] = red != GL_FALSE;
    m[1] = green != GL_FALSE;
    m[2] = blue != GL_FALSE;
    m[3] = alpha != GL_FALSE;
    m_driver->glColorMask(red, green, blue, alpha);
}

void OpenGLES20Managed::glCullFace(GLenum mode) {
    m_state->m_fixed.m_cullFaceMode = mode;
    m_driver->glCullFace(mode);
}

void OpenGLES20Managed::glDepthFunc(GLenum func) {
    m_state->m_fixed.m_depthFunc = func;
    m_driver->glDepthFunc(func);
}

void OpenGLES20Managed::glDepthMask(GLboolean flag) {
    m_state->m_fixed.m_depthWritemask = flag != GL_FALSE;
    m_driver->glDepthMask(flag);
}

void OpenGLES20Managed::glDepthRangef(GLfloat n, GLfloat f) {
    m_state->m_fixed.m_depthRange[0] = n;
    m_state->m_fixed.m_depthRange[1] = f;
    m_driver->glDepthRangef(n, f);
}

void OpenGLES20Managed::glFrontFace(GLenum mode) {
    m_state->m_fixed.m_frontFace = mode;
    m_driver->glFrontFace(mode);
}

void OpenGLES20Managed::glHint(GLenum target, GLenum mode) {
    // This is the one hint target in core OpenGL ES 2.0. Others, such as those added by
    // extensions, reach the driver without being recorded.
    if (target == GL_GENERATE_MIPMAP_HINT) m_state->m_fixed.m_generateMipmapHint = mode;
    m_driver->glHint(target, mode);
}

void OpenGLES20Managed::glLineWidth(GLfloat width) {
    m_state->m_fixed.m_lineWidth = width;
    m_driver->glLineWidth(width);
}

void OpenGLES20Managed::glPixelStorei(GLenum pname, GLint param) {
    // GL accepts just these four alignments and keeps its old value on any other, so the shadow
    // does the same. A param of 3 changes nothing here but still goes to the driver, which reports
    // GL_INVALID_VALUE.
    if (param == 1 || param == 2 || param == 4 || param == 8) {
        if (pname == GL_UNPACK_ALIGNMENT)
            m_state->m_fixed.m_unpackAlignment = param;
        else if (pname == GL_PACK_ALIGNMENT)
            m_state->m_fixed.m_packAlignment = param;
    }
    m_driver->glPixelStorei(pname, param);
}

void OpenGLES20Managed::glPolygonOffset(GLfloat factor, GLfloat units) {
    m_state->m_fixed.m_polygonOffsetFactor = factor;
    m_state->m_fixed.m_polygonOffsetUnits = units;
    m_driver->glPolygonOffset(factor, units);
}

void OpenGLES20Managed::glSampleCoverage(GLfloat value, GLboolean invert) {
    m_state->m_fixed.m_sampleCoverageValue = value;
    m_state->m_fixed.m_sampleCoverageInvert = invert != GL_FALSE;
    m_driver->glSampleCoverage(value, invert);
}

void OpenGLES20Managed::glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    int32_t* box = m_state->m_fixed.m_scissorBox;
    box[0] = x;
    box[1] = y;
    box[2] = width;
    box[3] = height;
    // Tells a box set by a call from one that was never set. GL takes the initial box from the
    // size of the surface the context is first made current with, so no constant could stand for
    // it.
    m_state->m_fixed.m_scissorBoxSet = true;
    m_driver->glScissor(x, y, width, height);
}

void OpenGLES20Managed::glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    int32_t* viewport = m_state->m_fixed.m_viewport;
    viewport[0] = x;
    viewport[1] = y;
    viewport[2] = width;
    viewport[3] = height;
    // The initial viewport also depends on the surface, so the flag records that these four
    // numbers came from a call.
    m_state->m_fixed.m_viewportSet = true;
    m_driver->glViewport(x, y, width, height);
}

namespace {

// The faces a face enum names: bit 0 the front, bit 1 the back.
int FacesOf(GLenum face) {
    // The result is a mask for the separate stencil setters below. An unknown enum gives 0, which
    // leaves their shadow entries unchanged while the driver raises the error.
    switch (face) {
        case GL_FRONT:
            return 1;
        case GL_BACK:
            return 2;
        case GL_FRONT_AND_BACK:
            return 3;
        default:
            return 0;
    }
}

}  // namespace

void OpenGLES20Managed::glStencilFunc(GLenum func, GLint ref, GLuint mask) {
    State::Fixed& f = m_state->m_fixed;
    // Entry 0 is the front face and entry 1 the back, in the order of the FacesOf bits. The form
    // without a face sets both.
    for (int i = 0; i < 2; ++i) {
        f.m_stencilFunc[i] = func;
        f.m_stencilRef[i] = ref;
        f.m_stencilValueMask[i] = mask;
    }
    m_driver->glStencilFunc(func, ref, mask);
}

void OpenGLES20Managed::glStencilFuncSeparate(GLenum face, GLenum func, GLint ref, GLuint mask) {
    State::Fixed& f = m_state->m_fixed;
    const int faces = FacesOf(face);
    for (int i = 0; i < 2; ++i) {
        // GL_BACK gives faces = 2: i = 0 tests bit value 1 and is skipped, i = 1 tests bit value 2
        // and is written, so the front entry keeps its function, reference and mask.
        if (!(faces & (1 << i))) continue;
        f.m_stencilFunc[i] = func;
        f.m_stencilRef[i] = ref;
        f.m_stencilValueMask[i] = mask;
    }
    m_driver->glStencilFuncSeparate(face, func, ref, mask);
}

void OpenGLES20Managed::glStencilMask(GLuint mask) {
    // The write mask limits which stencil bits can be changed; it is separate from
    // m_stencilValueMask, which glStencilFunc sets for the comparison.
    m_state->m_fixed.m_stencilWritemask[0] = m_state->m_fixed.m_stencilWritemask[1] = mask;
    m_driver->glStencilMask(mask);
}

void OpenGLES20Managed::glStencilMaskSeparate(GLenum face, GLuint mask) {
    const int faces = FacesOf(face);
    for (int i = 0; i < 2; ++i)
        if (faces & (1 << i)) m_state->m_fixed.m_stencilWritemask[i] = mask;
    m_driver->glStencilMaskSeparate(face, mask);
}

void OpenGLES20Managed::glStencilOp(GLenum fail, GLenum zfail, GLenum zpass) {
    State::Fixed& f = m_state->m_fixed;
    // The three operations apply when the stencil test fails, when it passes but the depth test
    // fails, and when both pass.
    for (int i = 0; i < 2; ++i) {
        f.m_stencilFail[i] = fail;
        f.m_stencilPassDepthFail[i] = zfail;
        f.m_stencilPassDepthPass[i] = zpass;
    }
    m_driver->glStencilOp(fail, zfail, zpass);
}

void OpenGLES20Managed::glStencilOpSeparate(GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass) {
    State::Fixed& f = m_state->m_fixed;
    const int faces = FacesOf(face);
    for (int i = 0; i < 2; ++i) {
        // GL_FRONT_AND_BACK gives 3, so neither entry is skipped and the shadow ends up as after
        // glStencilOp.
        if (!(faces & (1 << i))) continue;
        f.m_stencilFail[i] = sfail;
        f.m_stencilPassDepthFail[i] = dpfail;
        f.m_stencilPassDepthPass[i] = dppass;
    }
    m_driver->glStencilOpSeparate(face, sfail, dpfail, dppass);
}

void OpenGLES20Managed::glEnable(GLenum cap) {
    m_driver->glEnable(cap);
    // A negative index means a capability that the shadow does not track. The driver has already
    // been told by then, so only the recording is skipped.
    const int index = State::CapabilityIndex(cap);
    if (index >= 0) m_state->m_fixed.m_capabilities[index] = true;
}

void OpenGLES20Managed::glDisable(GLenum cap) {
    m_driver->glDisable(cap);
    const int index = State::CapabilityIndex(cap);
    if (index >= 0) m_state->m_fixed.m_capabilities[index] = false;
}

// ---- Vertex attributes ---------------------------------------------------------------------------------------

void OpenGLES20Managed::SetCurrentValue(GLuint index, float x, float y, float z, float w) {
    float* current = AttribAt(index).m_current;
    current[0] = x;
    current[1] = y;
    current[2] = z;
    current[3] = w;
}

void OpenGLES20Managed::glVertexAttrib1f(GLuint index, GLfloat x) {
    m_driver->glVertexAttrib1f(index, x);
    // GL completes a short value with y = 0, z = 0 and w = 1, so x = 5 is recorded as (5, 0, 0,
    // 1).
    SetCurrentValue(index, x, 0, 0, 1);
}

void OpenGLES20Managed::glVertexAttrib1fv(GLuint index, const GLfloat* v) {
    m_driver->glVertexAttrib1fv(index, v);
    if (v) SetCurrentValue(index, v[0], 0, 0, 1);
}

void OpenGLES20Managed::glVertexAttrib2f(GLuint index, GLfloat x, GLfloat y) {
    m_driver->glVertexAttrib2f(index, x, y);
    SetCurrentValue(index, x, y, 0, 1);
}

void OpenGLES20Managed::glVertexAttrib2fv(GLuint index, const GLfloat* v) {
    m_driver->glVertexAttrib2fv(index, v);
    // The vector holds just two floats, so no more may be read: {3, 4} is recorded as (3, 4, 0,
    // 1).
    if (v) SetCurrentValue(index, v[0], v[1], 0, 1);
}

void OpenGLES20Managed::glVertexAttrib3f(GLuint index, GLfloat x, GLfloat y, GLfloat z) {
    m_driver->glVertexAttrib3f(index, x, y, z);
    SetCurrentValue(index, x, y, z, 1);
}

void OpenGLES20Managed::glVertexAttrib3fv(GLuint index, const GLfloat* v) {
    m_driver->glVertexAttrib3fv(index, v);
    if (v) SetCurrentValue(index, v[0], v[1], v[2], 1);
}

void OpenGLES20Managed::glVertexAttrib4f(GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
    m_driver->glVertexAttrib4f(index, x, y, z, w);
    SetCurrentValue(index, x, y, z, w);
}

void OpenGLES20Managed::glVertexAttrib4fv(GLuint index, const GLfloat* v) {
    m_driver->glVertexAttrib4fv(index, v);
    // All four components come from the caller here, so w is not set to 1 as in the shorter forms.
    if (v) SetCurrentValue(index, v[0], v[1], v[2], v[3]);
}

void OpenGLES20Managed::glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                              GLsizei stride, const void* pointer) {
    m_driver->glVertexAttribPointer(index, size, type, normalized, stride, pointer);
    Attrib& attrib = AttribAt(index);
    // GL ties an attribute to the array buffer bound at this moment, not at draw time, so the
    // binding is copied now. Binding another buffer later must not change this record.
    attrib.m_buffer = m_state->m_arrayBufferBinding;
    attrib.m_size = size;
    attrib.m_type = type;
    attrib.m_normalized = normalized != GL_FALSE;
    // Kept as passed. In GL a stride of 0 means tightly packed, so three GL_FLOATs recorded with
    // stride 0 are really 12 bytes apart.
    attrib.m_stride = stride;
    // With a buffer bound this is a byte offset into it, otherwise an address in client memory. It
    // has meaning only together with m_buffer.
    attrib.m_pointer = pointer;
}

void OpenGLES20Managed::glEnableVertexAttribArray(GLuint index) {
    // The enable flag lives outside the Attrib record, so setting a new pointer does not switch
    // the array on or off.
    m_state->m_attribArrays[index] = true;
    m_driver->glEnableVertexAttribArray(index);
}

void OpenGLES20Managed::glDisableVertexAttribArray(GLuint index) {
    m_state->m_attribArrays[index] = false;
    m_driver->glDisableVertexAttribArray(index);
}

// ---- Handle translation only ---------------------------------------------------------------------------------

void OpenGLES20Managed::glGetActiveAttrib(GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size,
                                          GLenum* type, GLchar* name) {
    // The client holds the shadow's handles, which can differ from the driver's names, so the
    // program is translated first. The index is a position among the active attributes, not a
    // handle, and passes unchanged.
    m_driver->glGetActiveAttrib(ProgramName(program), index, bufSize, length, size, type, name);
}

void OpenGLES20Managed::glGetActiveUniform(GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size,
                                           GLenum* type, GLchar* name) {
    m_driver->glGetActiveUniform(ProgramName(program), index, bufSize, length, size, type, name);
}

void OpenGLES20Managed::glGetAttachedShaders(GLuint program, GLsizei maxCount, GLsizei* count, GLuint* shaders) {
    m_driver->glGetAttachedShaders(ProgramName(program), maxCount, count, shaders);
}

void OpenGLES20Managed::glGetProgramiv(GLuint program, GLenum pname, GLint* params) {
    m_driver->glGetProgramiv(ProgramName(program), pname, params);
}

void OpenGLES20Managed::glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog) {
    m_driver->glGetProgramInfoLog(ProgramName(program), bufSize, length, infoLog);
}

void OpenGLES20Managed::glGetShaderiv(GLuint shader, GLenum pname, GLint* params) {
    // Shaders are recorded in a table apart from the programs, so their handles have a translation
    // of their own.
    m_driver->glGetShaderiv(ShaderName(shader), pname, params);
}

void OpenGLES20Managed::glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog) {
    m_driver->glGetShaderInfoLog(ShaderName(shader), bufSize, length, infoLog);
}

void OpenGLES20Managed::glGetShaderSource(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* source) {
    m_driver->glGetShaderSource(ShaderName(shader), bufSize, length, source);
}

// ---- Answered from the shadow --------------------------------------------------------------------------------

namespace {

// The shadow's answer to a binding query of a managed kind; false when the driver must answer.
bool ShadowBinding(const State& state, GLenum pname, uint32_t* value) {
    const OGLES20::ServerTextureUnit* unit = nullptr;
    switch (pname) {
        case GL_ARRAY_BUFFER_BINDING:
            // A kind the shadow does not manage is left to the driver. For a managed kind the
            // driver would answer with its own name for the object, which may not be the handle
            // the client knows.
            if (!state.Manages(State::kInfoBuffers)) return false;
            *value = state.m_arrayBufferBinding;
            return true;
        case GL_ELEMENT_ARRAY_BUFFER_BINDING:
            if (!state.Manages(State::kInfoBuffers)) return false;
            *value = state.m_elementArrayBufferBinding;
            return true;
        case GL_CURRENT_PROGRAM:
            if (!state.Manages(State::kInfoPrograms)) return false;
            *value = state.m_currentProgram;
            return true;
        case GL_FRAMEBUFFER_BINDING:
            if (!state.Manages(State::kInfoFramebuffers)) return false;
            *value = state.m_framebufferBinding;
            return true;
        case GL_RENDERBUFFER_BINDING:
            if (!state.Manages(State::kInfoRenderbuffers)) return false;
            *value = state.m_renderbufferBinding;
            return true;
        case GL_TEXTURE_BINDING_2D:
        case GL_TEXTURE_BINDING_CUBE_MAP:
            if (!state.Manages(State::kInfoTextures)) return false;
            // Texture bindings belong to a unit, so the answer is for the active one. Without a
            // record for that unit it is 0, GL's name for nothing bound.
            unit = state.GetActiveTextureUnit();
            *value = !unit ? 0 : pname == GL_TEXTURE_BINDING_2D ? unit->m_binding2D : unit->m_bindingCubeMap;
            return true;
        default:
            // Everything that is not one of these bindings ends here, such as GL_VIEWPORT or
            // GL_MAX_TEXTURE_SIZE, with *value left untouched.
            return false;
    }
}

}  // namespace

void OpenGLES20Managed::glGetIntegerv(GLenum pname, GLint* data) {
    uint32_t value = 0;
    // Testing data first keeps the shadow's answer from being written through a null pointer; such
    // a call goes on to the driver, like the queries the shadow does not answer.
    if (data && ShadowBinding(*m_state, pname, &value)) {
        data[0] = static_cast<GLint>(value);
        return;
    }
    m_driver->glGetIntegerv(pname, data);
}

void OpenGLES20Managed::glGetFloatv(GLenum pname, GLfloat* data) {
    uint32_t value = 0;
    // The caller gets the handle back by copying the four bytes into an integer. Converting the
    // number would not do: handle 1 arrives as a float of about 1.4e-45, which converts to 0.
    if (data && ShadowBinding(*m_state, pname, &value)) {
        // The handle's bits, not the handle as a number.
        std::memcpy(&data[0], &value, sizeof(value));
        return;
    }
    m_driver->glGetFloatv(pname, data);
}

GLboolean OpenGLES20Managed::glIsTexture(GLuint texture) {
    // Without management the handle already is the driver's name and can be passed on as it
    // stands.
    if (!Manages(State::kInfoTextures)) return m_driver->glIsTexture(texture);
    const auto* record = m_state->m_textures.Find(texture);
    // An unknown handle is refused without asking the driver, where the same number might name
    // another texture. A known one is still put to the driver, because a name from glGenTextures
    // becomes a texture only once it has been bound.
    return record ? m_driver->glIsTexture(record->m_driverName) : GL_FALSE;
}

GLboolean OpenGLES20Managed::glIsBuffer(GLuint buffer) {
    if (!Manages(State::kInfoBuffers)) return m_driver->glIsBuffer(buffer);
    const auto* record = m_state->m_buffers.Find(buffer);
    // The driver is asked about its own name: a handle 3 recorded with driver name 17 becomes
    // glIsBuffer(17).
    return record ? m_driver->glIsBuffer(record->m_driverName) : GL_FALSE;
}

GLboolean OpenGLES20Managed::glIsProgram(GLuint program) {
    if (!Manages(State::kInfoPrograms)) return m_driver->glIsProgram(program);
    const auto* record = m_state->m_programs.Find(program);
    return record ? m_driver->glIsProgram(record->m_driverName) : GL_FALSE;
}

GLboolean OpenGLES20Managed::glIsShader(GLuint shader) {
    if (!Manages(State::kInfoShaders)) return m_driver->glIsShader(shader);
    const auto* record = m_state->m_shaders.Find(shader);
    return record ? m_driver->glIsShader(record->m_driverName) : GL_FALSE;
}

GLboolean OpenGLES20Managed::glIsFramebuffer(GLuint framebuffer) {
    if (!Manages(State::kInfoFramebuffers)) return m_driver->glIsFramebuffer(framebuffer);
    const auto* record = m_state->m_framebuffers.Find(framebuffer);
    // As with textures, a generated framebuffer name counts as a framebuffer only after its first
    // binding, so having a record is not enough.
    return record ? m_driver->glIsFramebuffer(record->m_driverName) : GL_FALSE;
}

GLboolean OpenGLES20Managed::glIsRenderbuffer(GLuint renderbuffer) {
    if (!Manages(State::kInfoRenderbuffers)) return m_driver->glIsRenderbuffer(renderbuffer);
    const auto* record = m_state->m_renderbuffers.Find(renderbuffer);
    return record ? m_driver->glIsRenderbuffer(record->m_driverName) : GL_FALSE;
}

// ---- Alternate forms -----------------------------------------------------------------------------------------

namespace {

// Truncated toward zero, and held inside the range of GLint.
GLint FloatToInt(GLfloat value) {
    // NaN would fail both range checks below, and converting it to an integer is undefined, so it
    // is sorted out first.
    if (std::isnan(value)) return 0;
    // As a float this limit is exactly 2^31, one more than INT32_MAX, so the test has to include
    // equality. The next float below it is 2147483520, which fits.
    if (value >= 2147483647.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    // In range by now, so the cast is defined: 9729.0 gives 9729 and -1.9 gives -1.
    return static_cast<GLint>(value);
}

}  // namespace

void OpenGLES20Managed::glTexParameterf(GLenum target, GLenum pname, GLfloat param) {
    // The float and array forms all come down to glTexParameteri, so a change in how parameters
    // are handled belongs there. GL_LINEAR passed as 9729.0f goes on as 9729, as floats hold such
    // small integers exactly.
    this->glTexParameteri(target, pname, FloatToInt(param));
}

void OpenGLES20Managed::glTexParameterfv(GLenum target, GLenum pname, const GLfloat* params) {
    // With no array there is nothing to convert, so the driver gets the call as it is.
    if (!params) return m_driver->glTexParameterfv(target, pname, params);
    // One element is enough, since each texture parameter of core OpenGL ES 2.0 is a single value.
    this->glTexParameteri(target, pname, FloatToInt(params[0]));
}

void OpenGLES20Managed::glTexParameteriv(GLenum target, GLenum pname, const GLint* params) {
    if (!params) return m_driver->glTexParameteriv(target, pname, params);
    this->glTexParameteri(target, pname, params[0]);
}

void OpenGLES20Managed::glUniform1f(GLint location, GLfloat v0) {
    const GLfloat v[1] = {v0};
    // Scalar uniforms go through the array form with a count of 1, which leaves one path for each
    // uniform type. The array is on the stack, so that path must be done with the pointer when it
    // returns.
    this->glUniform1fv(location, 1, v);
}

void OpenGLES20Managed::glUniform2f(GLint location, GLfloat v0, GLfloat v1) {
    const GLfloat v[2] = {v0, v1};
    // The count is in vectors, not in floats: two components make one vec2, hence 1.
    this->glUniform2fv(location, 1, v);
}

void OpenGLES20Managed::glUniform3f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2) {
    const GLfloat v[3] = {v0, v1, v2};
    this->glUniform3fv(location, 1, v);
}

void OpenGLES20Managed::glUniform4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3) {
    const GLfloat v[4] = {v0, v1, v2, v3};
    this->glUniform4fv(location, 1, v);
}

void OpenGLES20Managed::glUniform1i(GLint location, GLint v0) {
    const GLint v[1] = {v0};
    // Samplers are set through this form too, and then the value is a unit number, not an enum: 2
    // stands for GL_TEXTURE2.
    this->glUniform1iv(location, 1, v);
}

void OpenGLES20Managed::glUniform2i(GLint location, GLint v0, GLint v1) {
    const GLint v[2] = {v0, v1};
    this->glUniform2iv(location, 1, v);
}

void OpenGLES20Managed::glUniform3i(GLint location, GLint v0, GLint v1, GLint v2) {
    const GLint v[3] = {v0, v1, v2};
    this->glUniform3iv(location, 1, v);
}

void OpenGLES20Managed::glUniform4i(GLint location, GLint v0, GLint v1, GLint v2, GLint v3) {
    const GLint v[4] = {v0, v1, v2, v3};
    // Four integers make one ivec4, so the count is again 1.
    this->glUniform4iv(location, 1, v);
}

// ---- Forwarded unchanged -------------------------------------------------------------------------------------

#define QV_GLES20_MANAGED_Shadow(result, name, parameters, arguments)
// The body neither touches the shadow nor translates a handle, so Forward suits only functions
// that change no tracked state and take no managed handle.
#define QV_GLES20_MANAGED_Forward(result, name, parameters, arguments) \
    result OpenGLES20Managed::name parameters {                        \
        return m_driver->name arguments;                               \
    }
// Pasting the entry's managed word onto the prefix picks the macro: Forward writes a body here,
// Shadow expands to nothing, so that function must have its body written by hand.
#define QV_GLES20_MANAGED(result, name, parameters, arguments, managed, descriptor) \
    QV_GLES20_MANAGED_##managed(result, name, parameters, arguments)
// Core and extension functions go through the same choice. When the driver is the OpenGLES20 built
// here, a forwarded extension that the platform does not offer comes back with that class's zero
// result.
QV_GLES20_CORE_FUNCTIONS(QV_GLES20_MANAGED)
QV_GLES20_EXTENSION_FUNCTIONS(QV_GLES20_MANAGED)
#undef QV_GLES20_MANAGED
#undef QV_GLES20_MANAGED_Forward
#undef QV_GLES20_MANAGED_Shadow

}  // namespace Graphics
}  // namespace Qel
