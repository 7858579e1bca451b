/*
 * Keeps CPU-side records of simple GL objects and replays them into a context. The recording
 * methods change only the record; Upload sends it to the driver, and Download reads driver state
 * into it. GL edits whatever is bound, so an upload binds its object first, and outside the
 * texture unit it queries the old binding beforehand to put it back. Names held inside a record
 * are translated where a State manages them, so the objects they refer to need driver names before
 * the upload that mentions them.
 */
#include "graphics/ogles20/Objects.h"

#include <climits>
#include <cstring>

#include "graphics/common/GlesPrintf.h"
#include "graphics/common/GlesTrace.h"
#include "graphics/ogles20/State.h"
#include "runtime/stdc/Memory.h"

namespace Qel {
namespace Graphics {
namespace OGLES20 {

namespace {

// Returns otherwise when the query writes nothing, as on a GL error. There is room for one GLint,
// so pname must be a parameter with a single value.
GLint GetInteger(IOpenGLES20* gl, GLenum pname, GLint otherwise = 0) {
    GLint value = otherwise;
    gl->glGetIntegerv(pname, &value);
    return value;
}

}  // namespace

void Attrib::Upload(IOpenGLES20* gl, uint32_t index, const State* buffers) const {
    const GLint saved = GetInteger(gl, GL_ARRAY_BUFFER_BINDING);
    // glVertexAttribPointer ties the attribute to the array buffer bound at the time of the call,
    // so the recorded buffer has to be bound first. With buffer 0, m_pointer is taken as a client
    // address.
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffers ? buffers->TranslateBuffer(m_buffer) : m_buffer);
    gl->glVertexAttrib4fv(index, m_current);
    gl->glVertexAttribPointer(index, m_size, m_type, m_normalized, m_stride, m_pointer);
    gl->glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(saved));
}

// Stores the driver's own buffer name, untranslated. A query that writes nothing leaves its field
// as it was, except m_buffer, which becomes 0.
void Attrib::Download(IOpenGLES20* gl, uint32_t index) {
    gl->glGetVertexAttribfv(index, GL_CURRENT_VERTEX_ATTRIB, m_current);
    GLint value = 0;
    gl->glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &value);
    m_buffer = static_cast<uint32_t>(value);
    gl->glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_SIZE, &m_size);
    value = static_cast<GLint>(m_type);
    gl->glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_TYPE, &value);
    m_type = static_cast<uint32_t>(value);
    value = m_normalized;
    gl->glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &value);
    m_normalized = value != 0;
    gl->glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &m_stride);
    void* pointer = const_cast<void*>(m_pointer);
    gl->glGetVertexAttribPointerv(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    m_pointer = pointer;
}

Buffer::Buffer(const Buffer& other) : SharedObject(other), m_allocator(other.m_allocator) {
    *this = other;
}

Buffer& Buffer::operator=(const Buffer& other) {
    if (this == &other) return *this;
    m_size = other.m_size;
    m_usage = other.m_usage;
    ReleaseData();
    // m_size stands even if this allocation fails: Upload then reserves the same number of bytes
    // with undefined content, because glBufferData gets a null pointer.
    if (other.m_data && other.m_size > 0) {
        m_data = Qel::Allocator::create_array<uint8_t>(m_allocator, static_cast<size_t>(other.m_size), nullptr);
        if (m_data)
            Qel::StdC::Memcpy(m_data, other.m_data, static_cast<uint32_t>(other.m_size));
        else
            GlesLogError("shadow buffer: no memory for a copy of %d bytes", other.m_size);
    }
    return *this;
}

Buffer::~Buffer() {
    ReleaseData();
}

void Buffer::ReleaseData() {
    Qel::Allocator::delete_array(m_data, m_allocator);
    m_data = nullptr;
}

void Buffer::InitData(GLsizeiptr size, const void* data, GLenum usage) {
    ReleaseData();
    m_usage = usage;
    if (size > INT32_MAX) {
        // The record and its stream form keep 32-bit sizes; a larger buffer is not restored.
        GlesLogError("shadow buffer: %ld bytes are more than it keeps", static_cast<long>(size));
        m_size = -1;
        return;
    }
    m_size = static_cast<int32_t>(size);
    if (size <= 0) return;
    // The array is made even without data, so that later ModifyData calls have somewhere to write.
    m_data = Qel::Allocator::create_array<uint8_t>(m_allocator, static_cast<size_t>(size), nullptr);
    if (!m_data) {
        GlesLogError("shadow buffer: no memory for %d bytes", m_size);
        return;
    }
    if (data) Qel::StdC::Memcpy(m_data, data, static_cast<uint32_t>(size));
}

void Buffer::ModifyData(GLintptr offset, GLsizeiptr size, const void* data) {
    if (!m_data || !data || size <= 0 || offset < 0) return;
    // Comparing with the remaining space avoids the sum offset + size, which could overflow. With
    // 100 bytes held and offset 90, a size of 20 is refused since 20 > 10, while 10 fits exactly.
    if (offset > m_size || size > m_size - offset) return;
    Qel::StdC::Memcpy(m_data + offset, data, static_cast<uint32_t>(size));
}

// The old array is freed before data is adopted, so data must not be the array already held. It
// must come from m_allocator, which frees it later.
void Buffer::SetContent(uint32_t usage, int32_t size, uint8_t* data) {
    ReleaseData();
    m_usage = usage;
    m_size = size;
    m_data = data;
}

// A size of 0 still reaches glBufferData and gives an empty store; a negative one is skipped.
// Other targets are ignored, as no query is chosen here to restore their binding.
void Buffer::Upload(IOpenGLES20* gl, uint32_t driverName, GLenum target) const {
    if (m_size < 0) return;
    GLenum query;
    if (target == GL_ARRAY_BUFFER)
        query = GL_ARRAY_BUFFER_BINDING;
    else if (target == GL_ELEMENT_ARRAY_BUFFER)
        query = GL_ELEMENT_ARRAY_BUFFER_BINDING;
    else
        return;
    const GLint saved = GetInteger(gl, query);
    gl->glBindBuffer(target, driverName);
    gl->glBufferData(target, m_size, m_data, m_usage);
    gl->glBindBuffer(target, static_cast<GLuint>(saved));
}

Framebuffer::AttachmentPoint* Framebuffer::PointOf(GLenum attachment) {
    switch (attachment) {
        case GL_COLOR_ATTACHMENT0:
            return &m_points[kColor];
        case GL_DEPTH_ATTACHMENT:
            return &m_points[kDepth];
        case GL_STENCIL_ATTACHMENT:
            return &m_points[kStencil];
        default:
            return nullptr;
    }
}

// A point of type 0 sends nothing, so in a newly made framebuffer it stays empty. The two kinds
// are tested separately because a State may manage one and not the other.
void Framebuffer::AttachmentPoint::Upload(IOpenGLES20* gl, GLenum attachment, const State* state) const {
    if (m_type == GL_TEXTURE) {
        const bool managed = state && state->Manages(State::kInfoTextures);
        gl->glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, m_textureTarget,
                                   managed ? state->TranslateTexture(m_object) : m_object, m_level);
    } else if (m_type == GL_RENDERBUFFER) {
        const bool managed = state && state->Manages(State::kInfoRenderbuffers);
        gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER,
                                      managed ? state->TranslateRenderbuffer(m_object) : m_object);
    }
}

void Framebuffer::Upload(IOpenGLES20* gl, uint32_t driverName, const State* state) const {
    const GLint saved = GetInteger(gl, GL_FRAMEBUFFER_BINDING);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, driverName);
    m_points[kColor].Upload(gl, GL_COLOR_ATTACHMENT0, state);
    m_points[kDepth].Upload(gl, GL_DEPTH_ATTACHMENT, state);
    m_points[kStencil].Upload(gl, GL_STENCIL_ATTACHMENT, state);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved));
}

// Makes no GL call despite its name; the arguments are kept for Upload to replay.
void Renderbuffer::glRenderbufferStorage(GLenum internalFormat, GLsizei width, GLsizei height) {
    m_internalFormat = internalFormat;
    m_width = width;
    m_height = height;
}

void Renderbuffer::Upload(IOpenGLES20* gl, uint32_t driverName) const {
    if (m_internalFormat == 0) return;
    const GLint saved = GetInteger(gl, GL_RENDERBUFFER_BINDING);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, driverName);
    gl->glRenderbufferStorage(GL_RENDERBUFFER, m_internalFormat, m_width, m_height);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(saved));
}

void ServerTextureUnit::Upload(IOpenGLES20* gl, GLenum unit, const State* textures) const {
    // glBindTexture acts on the active unit, so this comes first. The unit is the enum GL_TEXTURE0
    // + n, not the plain index.
    gl->glActiveTexture(unit);
    gl->glBindTexture(GL_TEXTURE_2D, textures ? textures->TranslateTexture(m_binding2D) : m_binding2D);
    gl->glBindTexture(GL_TEXTURE_CUBE_MAP, textures ? textures->TranslateTexture(m_bindingCubeMap) : m_bindingCubeMap);
}

void ServerTextureUnit::Download(IOpenGLES20* gl, GLenum unit) {
    GLint saved = GetInteger(gl, GL_ACTIVE_TEXTURE, GL_TEXTURE0);
    gl->glActiveTexture(unit);
    m_binding2D = static_cast<uint32_t>(GetInteger(gl, GL_TEXTURE_BINDING_2D));
    m_bindingCubeMap = static_cast<uint32_t>(GetInteger(gl, GL_TEXTURE_BINDING_CUBE_MAP));
    const GLint units = GetInteger(gl, GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    // With 8 units only GL_TEXTURE0 to GL_TEXTURE0 + 7 pass. If the unit count reads as 0, nothing
    // passes and GL_TEXTURE0 becomes active.
    if (saved < static_cast<GLint>(GL_TEXTURE0) || saved >= static_cast<GLint>(GL_TEXTURE0) + units)
        saved = GL_TEXTURE0;
    gl->glActiveTexture(static_cast<GLenum>(saved));
}

void ServerTextureUnit::Print(void (*line)(const char*, void*), void* context) const {
    char text[256];
    Qel::Graphics::Snprintf(text, sizeof(text), "GL_TEXTURE_BINDING_2D: @in\n", static_cast<int>(m_binding2D));
    line(text, context);
    // The same buffer is reused, so the line function must have finished with the first text, or
    // copied it, when it returns.
    Qel::Graphics::Snprintf(text, sizeof(text), "GL_TEXTURE_BINDING_CUBE_MAP: @in\n",
                            static_cast<int>(m_bindingCubeMap));
    line(text, context);
}

}  // namespace OGLES20
}  // namespace Graphics
}  // namespace Qel
