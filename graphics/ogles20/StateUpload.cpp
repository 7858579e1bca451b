// Replaying a State into a GL context and reading the driver's state back.
#include "graphics/ogles20/State.h"

namespace Qel {
namespace Graphics {
namespace OGLES20 {

namespace {

// Reads a single integer state value. The fallback is what the caller gets when the driver rejects
// the query, because a failed glGetIntegerv leaves its output unwritten.
GLint GetInteger(IOpenGLES20* gl, GLenum pname, GLint otherwise = 0) {
    GLint value = otherwise;
    gl->glGetIntegerv(pname, &value);
    return value;
}

// glGetIntegerv answers in signed integers while enums, names and masks are stored unsigned. The
// cast keeps the bits, so a stencil mask read as -1 becomes 4294967295, which is all bits set.
GLuint U(GLint value) {
    return static_cast<GLuint>(value);
}

// Both Upload and Download walk this array by index next to their own list of fields, so the order
// (mag, min, wrap S, wrap T) must match in both.
const GLenum kTexturePnames[4] = {GL_TEXTURE_MAG_FILTER, GL_TEXTURE_MIN_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T};

}  // namespace

// Replays the state so that an object is filled before anything that refers to it: textures before
// units, shaders before programs, renderbuffers and textures before framebuffers. Where Manages
// reports a kind of object, its records are replayed under the driver names they already hold and
// bindings are translated from handles. Otherwise the stored binding is a driver name and goes out
// unchanged.
void State::Upload(IOpenGLES20* gl) const {
    const Fixed& f = m_fixed;
    for (int i = 0; i < kCapabilityCount; ++i) {
        if (f.m_capabilities[i])
            gl->glEnable(kCapabilities[i]);
        else
            gl->glDisable(kCapabilities[i]);
    }
    gl->glBlendFuncSeparate(f.m_blendSrcRgb, f.m_blendDstRgb, f.m_blendSrcAlpha, f.m_blendDstAlpha);
    // The blend colour and equations are restored with the rest of the blend state.
    gl->glBlendColor(f.m_blendColor[0], f.m_blendColor[1], f.m_blendColor[2], f.m_blendColor[3]);
    gl->glBlendEquationSeparate(f.m_blendEquationRgb, f.m_blendEquationAlpha);
    gl->glCullFace(f.m_cullFaceMode);
    gl->glFrontFace(f.m_frontFace);
    gl->glClearColor(f.m_colorClearValue[0], f.m_colorClearValue[1], f.m_colorClearValue[2], f.m_colorClearValue[3]);
    gl->glClearDepthf(f.m_depthClearValue);
    gl->glClearStencil(f.m_stencilClearValue);
    gl->glColorMask(f.m_colorWritemask[0], f.m_colorWritemask[1], f.m_colorWritemask[2], f.m_colorWritemask[3]);
    gl->glDepthFunc(f.m_depthFunc);
    gl->glDepthMask(f.m_depthWritemask);
    gl->glDepthRangef(f.m_depthRange[0], f.m_depthRange[1]);
    gl->glHint(GL_GENERATE_MIPMAP_HINT, f.m_generateMipmapHint);
    gl->glLineWidth(f.m_lineWidth);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, f.m_packAlignment);
    // Texture::Upload sets its own unpack alignment for a while and then puts back the one sent
    // here.
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, f.m_unpackAlignment);
    gl->glPolygonOffset(f.m_polygonOffsetFactor, f.m_polygonOffsetUnits);
    gl->glSampleCoverage(f.m_sampleCoverageValue, f.m_sampleCoverageInvert);
    // Without the flag no box is sent and the context keeps its own, as happens with the viewport
    // below.
    if (f.m_scissorBoxSet) gl->glScissor(f.m_scissorBox[0], f.m_scissorBox[1], f.m_scissorBox[2], f.m_scissorBox[3]);
    // Index 0 is the front face and index 1 the back face, the same order in which Download fills
    // the stencil arrays.
    const GLenum faces[2] = {GL_FRONT, GL_BACK};
    for (int i = 0; i < 2; ++i)
        gl->glStencilFuncSeparate(faces[i], f.m_stencilFunc[i], f.m_stencilRef[i], f.m_stencilValueMask[i]);
    for (int i = 0; i < 2; ++i) gl->glStencilMaskSeparate(faces[i], f.m_stencilWritemask[i]);
    for (int i = 0; i < 2; ++i)
        gl->glStencilOpSeparate(faces[i], f.m_stencilFail[i], f.m_stencilPassDepthFail[i], f.m_stencilPassDepthPass[i]);
    if (f.m_viewportSet) gl->glViewport(f.m_viewport[0], f.m_viewport[1], f.m_viewport[2], f.m_viewport[3]);

    const bool textures = Manages(kInfoTextures);
    if (textures) {
        gl->glActiveTexture(GL_TEXTURE0);
        // Texture::Upload saves and restores the parameters of whatever is bound at its target, so
        // the 2D target starts from the default texture on unit 0.
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        for (const HandleRecord<Texture>* record : m_textures)
            if (record && record->m_object) record->m_object->Upload(gl, record->m_driverName);
    }
    // Selected again because the block above may have been skipped, which would leave an unknown
    // unit active.
    gl->glActiveTexture(GL_TEXTURE0);
    const GLenum targets[2] = {GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP};
    for (int t = 0; t < 2; ++t) {
        // glTexParameteri acts on the bound texture, so name 0 must be bound for these values to
        // reach the default texture of each target.
        gl->glBindTexture(targets[t], 0);
        const uint32_t values[4] = {m_defaultTexture.m_magFilter[t], m_defaultTexture.m_minFilter[t],
                                    m_defaultTexture.m_wrapS[t], m_defaultTexture.m_wrapT[t]};
        for (int i = 0; i < 4; ++i) gl->glTexParameteri(targets[t], kTexturePnames[i], static_cast<GLint>(values[i]));
    }
    uint32_t units = U(GetInteger(gl, GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS));
    // Replays no more units than both sides have. With 32 saved units and a driver limit of 8,
    // units 0 to 7 are sent; with 8 saved and a limit of 16, the upper 8 are left alone.
    if (m_units.size() < units) units = static_cast<uint32_t>(m_units.size());
    // With textures managed, the unit bindings are handles and the unit gets this State to look
    // them up; otherwise they are driver names and it gets null.
    for (uint32_t i = 0; i < units; ++i)
        if (m_units[i]) m_units[i]->Upload(gl, GL_TEXTURE0 + i, textures ? this : nullptr);
    // Comes after the unit loop, which works on other units. A saved unit beyond the replayed
    // range is not selected, since the driver could reject it.
    if (m_activeTexture >= GL_TEXTURE0 && m_activeTexture < GL_TEXTURE0 + units) gl->glActiveTexture(m_activeTexture);

    if (Manages(kInfoBuffers)) {
        // The contents go in through GL_ARRAY_BUFFER, so the saved bindings are set only after
        // this loop.
        for (const HandleRecord<Buffer>* record : m_buffers)
            if (record && record->m_object) record->m_object->Upload(gl, record->m_driverName, GL_ARRAY_BUFFER);
        gl->glBindBuffer(GL_ARRAY_BUFFER, TranslateBuffer(m_arrayBufferBinding));
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, TranslateBuffer(m_elementArrayBufferBinding));
    } else {
        gl->glBindBuffer(GL_ARRAY_BUFFER, m_arrayBufferBinding);
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_elementArrayBufferBinding);
    }

    const bool shaders = Manages(kInfoShaders);
    if (shaders) {
        // Shaders are replayed before programs, because a program needs its shaders in place to
        // attach and link them.
        for (const HandleRecord<Shader>* record : m_shaders)
            if (record && record->m_object) record->m_object->Upload(gl, record->m_driverName);
    }
    if (Manages(kInfoPrograms)) {
        for (const HandleRecord<Program>* record : m_programs)
            if (record && record->m_object)
                record->m_object->Upload(gl, record->m_driverName, shaders ? this : nullptr);
        gl->glUseProgram(TranslateProgram(m_currentProgram));
        // A program deleted while in use is deleted again now that it is in use again, so that it lives exactly
        // as long as it stays current.
        for (const HandleRecord<Program>* record : m_programs)
            if (record && record->m_object && record->m_object->m_deletePending)
                gl->glDeleteProgram(record->m_driverName);
    } else {
        gl->glUseProgram(m_currentProgram);
    }
    // Pending shader deletions wait until the programs are replayed. GL keeps a deleted shader
    // alive only while it is attached to a program, so deleting it earlier would destroy it before
    // it could be attached.
    if (shaders) {
        for (const HandleRecord<Shader>* record : m_shaders)
            if (record && record->m_object && record->m_object->m_deletePending)
                gl->glDeleteShader(record->m_driverName);
    }

    const bool buffers = Manages(kInfoBuffers);
    // Runs after the buffers are replayed, since an attribute may source its data from one of
    // them.
    for (const auto& [index, attrib] : m_attribs) attrib.Upload(gl, index, buffers ? this : nullptr);
    // The enable flags are kept apart from the attribute definitions. An index missing from this
    // map keeps whatever the context has.
    for (const auto& [index, enabled] : m_attribArrays) {
        if (enabled)
            gl->glEnableVertexAttribArray(index);
        else
            gl->glDisableVertexAttribArray(index);
    }

    if (Manages(kInfoRenderbuffers)) {
        for (const HandleRecord<Renderbuffer>* record : m_renderbuffers)
            if (record && record->m_object) record->m_object->Upload(gl, record->m_driverName);
        gl->glBindRenderbuffer(GL_RENDERBUFFER, TranslateRenderbuffer(m_renderbufferBinding));
    } else {
        gl->glBindRenderbuffer(GL_RENDERBUFFER, m_renderbufferBinding);
    }
    // Framebuffers come last because their attachments name textures and renderbuffers, which by
    // now have been replayed.
    if (Manages(kInfoFramebuffers)) {
        for (const HandleRecord<Framebuffer>* record : m_framebuffers)
            if (record && record->m_object) record->m_object->Upload(gl, record->m_driverName, this);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, TranslateFramebuffer(m_framebufferBinding));
    } else {
        gl->glBindFramebuffer(GL_FRAMEBUFFER, m_framebufferBinding);
    }
}

// Reads the driver into the same fields that Upload sends. Until the last call, bindings and
// attached shaders are collected as the driver reports them, and DownloadHandlesToRecords then
// turns driver names into handles for the managed kinds.
void State::Download(IOpenGLES20* gl) {
    Fixed& f = m_fixed;
    for (int i = 0; i < kCapabilityCount; ++i) f.m_capabilities[i] = gl->glIsEnabled(kCapabilities[i]) != GL_FALSE;
    f.m_blendSrcRgb = U(GetInteger(gl, GL_BLEND_SRC_RGB));
    f.m_blendDstRgb = U(GetInteger(gl, GL_BLEND_DST_RGB));
    f.m_blendSrcAlpha = U(GetInteger(gl, GL_BLEND_SRC_ALPHA));
    f.m_blendDstAlpha = U(GetInteger(gl, GL_BLEND_DST_ALPHA));
    // Read like the rest of the blend state, since Upload sends them.
    gl->glGetFloatv(GL_BLEND_COLOR, f.m_blendColor);
    // GL_FUNC_ADD is the initial blend equation in GL, so a query that writes nothing still leaves
    // a value that Upload can send.
    f.m_blendEquationRgb = U(GetInteger(gl, GL_BLEND_EQUATION_RGB, GL_FUNC_ADD));
    f.m_blendEquationAlpha = U(GetInteger(gl, GL_BLEND_EQUATION_ALPHA, GL_FUNC_ADD));
    f.m_cullFaceMode = U(GetInteger(gl, GL_CULL_FACE_MODE));
    f.m_frontFace = U(GetInteger(gl, GL_FRONT_FACE));
    gl->glGetFloatv(GL_COLOR_CLEAR_VALUE, f.m_colorClearValue);
    gl->glGetFloatv(GL_DEPTH_CLEAR_VALUE, &f.m_depthClearValue);
    f.m_stencilClearValue = GetInteger(gl, GL_STENCIL_CLEAR_VALUE);
    GLboolean mask[4] = {};
    gl->glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    for (int i = 0; i < 4; ++i) f.m_colorWritemask[i] = mask[i] != GL_FALSE;
    f.m_depthFunc = U(GetInteger(gl, GL_DEPTH_FUNC));
    // glGetIntegerv reports a boolean state as 0 or 1.
    f.m_depthWritemask = GetInteger(gl, GL_DEPTH_WRITEMASK) != 0;
    gl->glGetFloatv(GL_DEPTH_RANGE, f.m_depthRange);
    f.m_generateMipmapHint = U(GetInteger(gl, GL_GENERATE_MIPMAP_HINT));
    gl->glGetFloatv(GL_LINE_WIDTH, &f.m_lineWidth);
    f.m_packAlignment = GetInteger(gl, GL_PACK_ALIGNMENT);
    f.m_unpackAlignment = GetInteger(gl, GL_UNPACK_ALIGNMENT);
    gl->glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &f.m_polygonOffsetFactor);
    gl->glGetFloatv(GL_POLYGON_OFFSET_UNITS, &f.m_polygonOffsetUnits);
    gl->glGetFloatv(GL_SAMPLE_COVERAGE_VALUE, &f.m_sampleCoverageValue);
    GLboolean invert = GL_FALSE;
    gl->glGetBooleanv(GL_SAMPLE_COVERAGE_INVERT, &invert);
    f.m_sampleCoverageInvert = invert != GL_FALSE;
    gl->glGetIntegerv(GL_SCISSOR_BOX, f.m_scissorBox);
    // The columns are read by position in the loop below, so a new or moved entry must change
    // there too. Row 0 is the front face and row 1 the back face.
    const GLenum stencil[2][7] = {
        {GL_STENCIL_FUNC, GL_STENCIL_REF, GL_STENCIL_VALUE_MASK, GL_STENCIL_WRITEMASK, GL_STENCIL_FAIL,
         GL_STENCIL_PASS_DEPTH_FAIL, GL_STENCIL_PASS_DEPTH_PASS},
        {GL_STENCIL_BACK_FUNC, GL_STENCIL_BACK_REF, GL_STENCIL_BACK_VALUE_MASK, GL_STENCIL_BACK_WRITEMASK,
         GL_STENCIL_BACK_FAIL, GL_STENCIL_BACK_PASS_DEPTH_FAIL, GL_STENCIL_BACK_PASS_DEPTH_PASS},
    };
    for (int face = 0; face < 2; ++face) {
        f.m_stencilFunc[face] = U(GetInteger(gl, stencil[face][0]));
        f.m_stencilRef[face] = GetInteger(gl, stencil[face][1]);
        f.m_stencilValueMask[face] = U(GetInteger(gl, stencil[face][2]));
        f.m_stencilWritemask[face] = U(GetInteger(gl, stencil[face][3]));
        f.m_stencilFail[face] = U(GetInteger(gl, stencil[face][4]));
        f.m_stencilPassDepthFail[face] = U(GetInteger(gl, stencil[face][5]));
        f.m_stencilPassDepthPass[face] = U(GetInteger(gl, stencil[face][6]));
    }
    gl->glGetIntegerv(GL_VIEWPORT, f.m_viewport);

    // The active unit is remembered because the default textures are read on unit 0; it is
    // selected again after the loop.
    const GLint active = GetInteger(gl, GL_ACTIVE_TEXTURE, GL_TEXTURE0);
    gl->glActiveTexture(GL_TEXTURE0);
    const GLenum targets[2] = {GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP};
    const GLenum bindings[2] = {GL_TEXTURE_BINDING_2D, GL_TEXTURE_BINDING_CUBE_MAP};
    for (int t = 0; t < 2; ++t) {
        const GLint bound = GetInteger(gl, bindings[t]);
        // Texture parameters can only be queried from the bound texture, so the default texture is
        // bound for the reading and the earlier binding is put back afterwards.
        gl->glBindTexture(targets[t], 0);
        uint32_t* fields[4] = {&m_defaultTexture.m_magFilter[t], &m_defaultTexture.m_minFilter[t],
                               &m_defaultTexture.m_wrapS[t], &m_defaultTexture.m_wrapT[t]};
        for (int i = 0; i < 4; ++i) {
            // Starts from the stored value, so a failed query leaves the field as it was.
            GLint value = static_cast<GLint>(*fields[i]);
            gl->glGetTexParameteriv(targets[t], kTexturePnames[i], &value);
            *fields[i] = U(value);
        }
        gl->glBindTexture(targets[t], U(bound));
    }
    gl->glActiveTexture(U(active));

    const GLint units = GetInteger(gl, GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    // The unit table is sized to the driver's limit before the units are read. A count of zero or
    // less gives an empty table.
    SetNrTextureUnits(units > 0 ? U(units) : 0);
    for (size_t j = 0; j < m_units.size(); ++j)
        if (m_units[j]) m_units[j]->Download(gl, GL_TEXTURE0 + static_cast<GLenum>(j));

    m_activeTexture = U(GetInteger(gl, GL_ACTIVE_TEXTURE, GL_TEXTURE0));
    m_arrayBufferBinding = U(GetInteger(gl, GL_ARRAY_BUFFER_BINDING));
    m_elementArrayBufferBinding = U(GetInteger(gl, GL_ELEMENT_ARRAY_BUFFER_BINDING));
    const bool shaders = Manages(kInfoShaders);
    if (shaders) {
        for (HandleRecord<Shader>* record : m_shaders)
            if (record && record->m_object) record->m_object->Download(gl, record->m_driverName);
    }
    // Follows the shaders, and passes this State only when shader records exist to match attached
    // shaders against.
    if (Manages(kInfoPrograms)) {
        for (HandleRecord<Program>* record : m_programs)
            if (record && record->m_object)
                record->m_object->Download(gl, record->m_driverName, shaders ? this : nullptr);
    }
    m_currentProgram = U(GetInteger(gl, GL_CURRENT_PROGRAM));
    for (auto& [index, attrib] : m_attribs) attrib.Download(gl, index);
    // Must come last, after units, attributes and programs have been read, because it rewrites the
    // names they collected.
    DownloadHandlesToRecords();
}

namespace {

// The handle of the record that holds a driver name; 0 for 0 and for a name no record holds.
template <class T>
uint32_t HandleOfDriverName(const HandleList<T>& list, uint32_t name) {
    // Zero means nothing is bound and is passed through without a search. If a record has driver
    // name 17 and handle 3, then 17 gives 3, and an unknown 99 gives 0.
    if (name == 0) return 0;
    const HandleRecord<T>* record = list.FindByDriverName(name);
    return record ? record->m_handle : 0;
}

}  // namespace

// Replaces driver names with handles in place. It may run once per download: a second pass would
// take the handles for driver names and map them to wrong records or to 0.
void State::DownloadHandlesToRecords() {
    if (Manages(kInfoTextures)) {
        for (ServerTextureUnit* unit : m_units) {
            if (!unit) continue;
            unit->m_binding2D = HandleOfDriverName(m_textures, unit->m_binding2D);
            unit->m_bindingCubeMap = HandleOfDriverName(m_textures, unit->m_bindingCubeMap);
        }
    }
    if (Manages(kInfoBuffers)) {
        m_arrayBufferBinding = HandleOfDriverName(m_buffers, m_arrayBufferBinding);
        m_elementArrayBufferBinding = HandleOfDriverName(m_buffers, m_elementArrayBufferBinding);
        // Each attribute remembers the buffer it was defined with, independent of the current
        // array buffer, so it needs its own translation.
        for (auto& [index, attrib] : m_attribs) attrib.m_buffer = HandleOfDriverName(m_buffers, attrib.m_buffer);
    }
    if (Manages(kInfoPrograms)) m_currentProgram = HandleOfDriverName(m_programs, m_currentProgram);
    // Attached shaders are stored in the program records but looked up among the shader records,
    // so both kinds must be managed.
    if (Manages(kInfoPrograms) && Manages(kInfoShaders)) {
        for (HandleRecord<Program>* record : m_programs) {
            if (!record || !record->m_object) continue;
            for (uint32_t& shader : record->m_object->m_attachedShaders) shader = HandleOfDriverName(m_shaders, shader);
        }
    }
}

}  // namespace OGLES20
}  // namespace Graphics
}  // namespace Qel
