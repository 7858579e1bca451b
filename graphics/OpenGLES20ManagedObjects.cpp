// Textures, buffers, framebuffers and renderbuffers of the shadow-state context: handles, binding with roll-back
// and the recording of what the application puts into the objects.
#include "graphics/OpenGLES20Managed.h"
#include "graphics/common/GlesTrace.h"

namespace Qel {
namespace Graphics {

using OGLES20::HandleList;
using OGLES20::HandleRecord;
using OGLES20::NewObject;
using OGLES20::State;
using Qel::Allocator::ICoreAllocator;

namespace {

// Records for the names the driver just made, each name replaced by its handle. A record that cannot be made
// costs the driver object too, and its place gets 0, which no object has.
template <class T, class Make, class Delete>
void RecordNewNames(State& state, HandleList<T>& list, GLsizei n, GLuint* names, Make make, Delete deleteInDriver) {
    if (!names) return;
    ICoreAllocator* allocator = state.GetAllocator();
    for (GLsizei i = 0; i < n; ++i) {
        HandleRecord<T>* record = NewObject<HandleRecord<T>>(allocator);
        if (record) record->m_object = make();
        if (!record || !record->m_object) {
            OGLES20::DeleteObject(record, allocator);
            GlesLogError("shadow-state context: no memory for a shadow object");
            deleteInDriver(names[i]);
            names[i] = 0;
            continue;
        }
        record->m_handle = state.NewHandle();
        record->m_driverName = names[i];
        list.Append(record);
        names[i] = record->m_handle;
    }
}

// Deletes the live entries in the driver and the shadow; entries that are not live reach neither.
template <class T, class Delete>
void DeleteHandles(State& state, HandleList<T>& list, GLsizei n, const GLuint* handles, Delete deleteInDriver) {
    for (GLsizei i = 0; i < n; ++i) {
        HandleRecord<T>* record = list.Find(handles[i]);
        if (!record) continue;
        list.Remove(record);
        deleteInDriver(record->m_driverName);
        OGLES20::DeleteObject(record, state.GetAllocator());
    }
}

}  // namespace

void OpenGLES20Managed::glGenTextures(GLsizei n, GLuint* textures) {
    m_driver->glGenTextures(n, textures);
    if (!Manages(State::kInfoTextures)) return;
    RecordNewNames(
        *m_state, m_state->m_textures, n, textures,
        [&] { return OGLES20::MakeShared<OGLES20::Texture>(m_allocator, m_allocator); },
        [&](GLuint name) { m_driver->glDeleteTextures(1, &name); });
}

void OpenGLES20Managed::glGenBuffers(GLsizei n, GLuint* buffers) {
    m_driver->glGenBuffers(n, buffers);
    if (!Manages(State::kInfoBuffers)) return;
    RecordNewNames(
        *m_state, m_state->m_buffers, n, buffers,
        [&] { return OGLES20::MakeShared<OGLES20::Buffer>(m_allocator, m_allocator); },
        [&](GLuint name) { m_driver->glDeleteBuffers(1, &name); });
}

void OpenGLES20Managed::glGenFramebuffers(GLsizei n, GLuint* framebuffers) {
    m_driver->glGenFramebuffers(n, framebuffers);
    if (!Manages(State::kInfoFramebuffers)) return;
    RecordNewNames(
        *m_state, m_state->m_framebuffers, n, framebuffers,
        [&] { return OGLES20::MakeShared<OGLES20::Framebuffer>(m_allocator); },
        [&](GLuint name) { m_driver->glDeleteFramebuffers(1, &name); });
}

void OpenGLES20Managed::glGenRenderbuffers(GLsizei n, GLuint* renderbuffers) {
    m_driver->glGenRenderbuffers(n, renderbuffers);
    if (!Manages(State::kInfoRenderbuffers)) return;
    RecordNewNames(
        *m_state, m_state->m_renderbuffers, n, renderbuffers,
        [&] { return OGLES20::MakeShared<OGLES20::Renderbuffer>(m_allocator); },
        [&](GLuint name) { m_driver->glDeleteRenderbuffers(1, &name); });
}

OGLES20::Framebuffer* OpenGLES20Managed::BoundFramebuffer() const {
    if (!Manages(State::kInfoFramebuffers)) return nullptr;
    const auto* record = m_state->m_framebuffers.Find(m_state->m_framebufferBinding);
    return record ? record->m_object.get() : nullptr;
}

void OpenGLES20Managed::glDeleteTextures(GLsizei n, const GLuint* textures) {
    if (!textures || n <= 0) return m_driver->glDeleteTextures(n, textures);
    if (Manages(State::kInfoTextures))
        DeleteHandles(*m_state, m_state->m_textures, n, textures,
                      [&](GLuint name) { m_driver->glDeleteTextures(1, &name); });
    else
        m_driver->glDeleteTextures(n, textures);
    OGLES20::Framebuffer* framebuffer = BoundFramebuffer();
    for (GLsizei i = 0; i < n; ++i) {
        const GLuint texture = textures[i];
        if (texture == 0) continue;
        for (uint32_t u = 0; u < m_state->GetNrTextureUnits(); ++u) {
            OGLES20::ServerTextureUnit* unit = m_state->GetTextureUnit(u);
            if (unit->m_binding2D == texture) unit->m_binding2D = 0;
            if (unit->m_bindingCubeMap == texture) unit->m_bindingCubeMap = 0;
        }
        if (framebuffer)
            for (auto& point : framebuffer->m_points)
                if (point.m_type == GL_TEXTURE && point.m_object == texture) point.m_object = 0;
    }
}

void OpenGLES20Managed::glDeleteBuffers(GLsizei n, const GLuint* buffers) {
    if (!buffers || n <= 0) return m_driver->glDeleteBuffers(n, buffers);
    if (Manages(State::kInfoBuffers))
        DeleteHandles(*m_state, m_state->m_buffers, n, buffers,
                      [&](GLuint name) { m_driver->glDeleteBuffers(1, &name); });
    else
        m_driver->glDeleteBuffers(n, buffers);
    for (GLsizei i = 0; i < n; ++i) {
        if (buffers[i] == 0) continue;
        if (m_state->m_arrayBufferBinding == buffers[i]) m_state->m_arrayBufferBinding = 0;
        if (m_state->m_elementArrayBufferBinding == buffers[i]) m_state->m_elementArrayBufferBinding = 0;
    }
}

void OpenGLES20Managed::glDeleteFramebuffers(GLsizei n, const GLuint* framebuffers) {
    if (!framebuffers || n <= 0) return m_driver->glDeleteFramebuffers(n, framebuffers);
    if (Manages(State::kInfoFramebuffers))
        DeleteHandles(*m_state, m_state->m_framebuffers, n, framebuffers,
                      [&](GLuint name) { m_driver->glDeleteFramebuffers(1, &name); });
    else
        m_driver->glDeleteFramebuffers(n, framebuffers);
    for (GLsizei i = 0; i < n; ++i)
        if (framebuffers[i] != 0 && m_state->m_framebufferBinding == framebuffers[i]) m_state->m_framebufferBinding = 0;
}

void OpenGLES20Managed::glDeleteRenderbuffers(GLsizei n, const GLuint* renderbuffers) {
    if (!renderbuffers || n <= 0) return m_driver->glDeleteRenderbuffers(n, renderbuffers);
    if (Manages(State::kInfoRenderbuffers))
        DeleteHandles(*m_state, m_state->m_renderbuffers, n, renderbuffers,
                      [&](GLuint name) { m_driver->glDeleteRenderbuffers(1, &name); });
    else
        m_driver->glDeleteRenderbuffers(n, renderbuffers);
    OGLES20::Framebuffer* framebuffer = BoundFramebuffer();
    for (GLsizei i = 0; i < n; ++i) {
        const GLuint renderbuffer = renderbuffers[i];
        if (renderbuffer == 0) continue;
        if (m_state->m_renderbufferBinding == renderbuffer) m_state->m_renderbufferBinding = 0;
        if (framebuffer)
            for (auto& point : framebuffer->m_points)
                if (point.m_type == GL_RENDERBUFFER && point.m_object == renderbuffer) point.m_object = 0;
    }
}

// ---- Binding -------------------------------------------------------------------------------------------------

void OpenGLES20Managed::glBindBuffer(GLenum target, GLuint buffer) {
    uint32_t* slot = target == GL_ARRAY_BUFFER           ? &m_state->m_arrayBufferBinding
                     : target == GL_ELEMENT_ARRAY_BUFFER ? &m_state->m_elementArrayBufferBinding
                                                         : nullptr;
    const uint32_t previous = slot ? *slot : 0;
    if (slot) *slot = buffer;
    const GLuint name = Manages(State::kInfoBuffers) ? m_state->TranslateBuffer(buffer) : buffer;
    if (CheckedCall([&] { m_driver->glBindBuffer(target, name); }) != GL_NO_ERROR && slot) *slot = previous;
}

void OpenGLES20Managed::glBindFramebuffer(GLenum target, GLuint framebuffer) {
    const uint32_t previous = m_state->m_framebufferBinding;
    m_state->m_framebufferBinding = framebuffer;
    const GLuint name = Manages(State::kInfoFramebuffers) ? m_state->TranslateFramebuffer(framebuffer) : framebuffer;
    if (CheckedCall([&] { m_driver->glBindFramebuffer(target, name); }) != GL_NO_ERROR)
        m_state->m_framebufferBinding = previous;
}

void OpenGLES20Managed::glBindRenderbuffer(GLenum target, GLuint renderbuffer) {
    const uint32_t previous = m_state->m_renderbufferBinding;
    m_state->m_renderbufferBinding = renderbuffer;
    const GLuint name =
        Manages(State::kInfoRenderbuffers) ? m_state->TranslateRenderbuffer(renderbuffer) : renderbuffer;
    if (CheckedCall([&] { m_driver->glBindRenderbuffer(target, name); }) != GL_NO_ERROR)
        m_state->m_renderbufferBinding = previous;
}

void OpenGLES20Managed::glBindTexture(GLenum target, GLuint texture) {
    OGLES20::ServerTextureUnit* unit = m_state->GetActiveTextureUnit();
    uint32_t* slot = !unit                           ? nullptr
                     : target == GL_TEXTURE_2D       ? &unit->m_binding2D
                     : target == GL_TEXTURE_CUBE_MAP ? &unit->m_bindingCubeMap
                                                     : nullptr;
    const uint32_t previous = slot ? *slot : 0;
    if (slot) *slot = texture;
    GLuint name = texture;
    if (Manages(State::kInfoTextures)) {
        const auto* record = m_state->m_textures.Find(texture);
        // The first bind fixes a texture's target for good.
        if (record && record->m_object->m_target == 0) record->m_object->m_target = target;
        name = texture == 0 ? 0 : record ? record->m_driverName : OGLES20::kInvalidName;
    }
    if (CheckedCall([&] { m_driver->glBindTexture(target, name); }) != GL_NO_ERROR && slot) *slot = previous;
}

// ---- Contents ------------------------------------------------------------------------------------------------

OGLES20::Texture* OpenGLES20Managed::ImageTexture(GLenum target) const {
    if (!Manages(State::kInfoTextures)) return nullptr;
    const OGLES20::ServerTextureUnit* unit = m_state->GetActiveTextureUnit();
    if (!unit) return nullptr;
    uint32_t binding;
    if (target == GL_TEXTURE_2D)
        binding = unit->m_binding2D;
    else if (target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z)
        binding = unit->m_bindingCubeMap;
    else
        return nullptr;
    const auto* record = m_state->m_textures.Find(binding);
    return record ? record->m_object.get() : nullptr;
}

uint32_t OpenGLES20Managed::ParameterBinding(GLenum target) const {
    const OGLES20::ServerTextureUnit* unit = m_state->GetActiveTextureUnit();
    if (!unit) return 0;
    return target == GL_TEXTURE_2D ? unit->m_binding2D : unit->m_bindingCubeMap;
}

void OpenGLES20Managed::glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                                     GLint border, GLenum format, GLenum type, const void* pixels) {
    if (OGLES20::Texture* texture = ImageTexture(target))
        texture->glTexImage2D(target, level, width, height, format, type, pixels, m_state->m_fixed.m_unpackAlignment);
    m_driver->glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
}

void OpenGLES20Managed::glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                                        GLsizei height, GLenum format, GLenum type, const void* pixels) {
    OGLES20::Texture* texture = ImageTexture(target);
    if (texture && texture->GetTextureType() == OGLES20::Texture::kUncompressed)
        texture->glTexSubImage2D(target, level, xoffset, yoffset, width, height, format, type, pixels,
                                 m_state->m_fixed.m_unpackAlignment);
    m_driver->glTexSubImage2D(target, level, xoffset, yoffset, width, height, format, type, pixels);
}

void OpenGLES20Managed::glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width,
                                               GLsizei height, GLint border, GLsizei imageSize, const void* data) {
    if (OGLES20::Texture* texture = ImageTexture(target))
        texture->glCompressedTexImage2D(target, level, internalformat, width, height, imageSize, data);
    m_driver->glCompressedTexImage2D(target, level, internalformat, width, height, border, imageSize, data);
}

void OpenGLES20Managed::glCompressedTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset,
                                                  GLsizei width, GLsizei height, GLenum format, GLsizei imageSize,
                                                  const void* data) {
    OGLES20::Texture* texture = ImageTexture(target);
    if (texture && texture->GetTextureType() == OGLES20::Texture::kCompressed)
        texture->glCompressedTexSubImage2D(target, level, xoffset, yoffset, width, height, format, imageSize, data);
    m_driver->glCompressedTexSubImage2D(target, level, xoffset, yoffset, width, height, format, imageSize, data);
}

void OpenGLES20Managed::glGenerateMipmap(GLenum target) {
    if (Manages(State::kInfoTextures)) {
        if (const auto* record = m_state->m_textures.Find(ParameterBinding(target)))
            record->m_object->glGenerateMipmap(target);
    }
    m_driver->glGenerateMipmap(target);
}

void OpenGLES20Managed::glTexParameteri(GLenum target, GLenum pname, GLint param) {
    const uint32_t binding = ParameterBinding(target);
    OGLES20::Texture* texture = nullptr;
    if (binding != 0 && Manages(State::kInfoTextures)) {
        const auto* record = m_state->m_textures.Find(binding);
        texture = record ? record->m_object.get() : nullptr;
    }
    const int t = target == GL_TEXTURE_2D ? 0 : 1;
    State::DefaultTexture& d = m_state->m_defaultTexture;
    const uint32_t value = static_cast<uint32_t>(param);
    if (texture || binding == 0) {
        switch (pname) {
            case GL_TEXTURE_MAG_FILTER:
                (texture ? texture->m_magFilter : d.m_magFilter[t]) = value;
                break;
            case GL_TEXTURE_MIN_FILTER:
                (texture ? texture->m_minFilter : d.m_minFilter[t]) = value;
                break;
            case GL_TEXTURE_WRAP_S:
                (texture ? texture->m_wrapS : d.m_wrapS[t]) = value;
                break;
            case GL_TEXTURE_WRAP_T:
                (texture ? texture->m_wrapT : d.m_wrapT[t]) = value;
                break;
            default:
                break;
        }
    }
    m_driver->glTexParameteri(target, pname, param);
}

OGLES20::Buffer* OpenGLES20Managed::BoundBuffer(GLenum target) const {
    if (!Manages(State::kInfoBuffers)) return nullptr;
    uint32_t binding;
    if (target == GL_ARRAY_BUFFER)
        binding = m_state->m_arrayBufferBinding;
    else if (target == GL_ELEMENT_ARRAY_BUFFER)
        binding = m_state->m_elementArrayBufferBinding;
    else
        return nullptr;
    const auto* record = m_state->m_buffers.Find(binding);
    return record ? record->m_object.get() : nullptr;
}

void OpenGLES20Managed::glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    if (OGLES20::Buffer* buffer = BoundBuffer(target)) buffer->InitData(size, data, usage);
    m_driver->glBufferData(target, size, data, usage);
}

void OpenGLES20Managed::glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    OGLES20::Buffer* buffer = BoundBuffer(target);
    if (buffer && buffer->IsInitialized()) buffer->ModifyData(offset, size, data);
    m_driver->glBufferSubData(target, offset, size, data);
}

void OpenGLES20Managed::glRenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width, GLsizei height) {
    if (Manages(State::kInfoRenderbuffers)) {
        if (const auto* record = m_state->m_renderbuffers.Find(m_state->m_renderbufferBinding))
            record->m_object->glRenderbufferStorage(internalformat, width, height);
    }
    m_driver->glRenderbufferStorage(target, internalformat, width, height);
}

void OpenGLES20Managed::glFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget,
                                                  GLuint renderbuffer) {
    const GLuint name =
        Manages(State::kInfoRenderbuffers) ? m_state->TranslateRenderbuffer(renderbuffer) : renderbuffer;
    m_driver->glFramebufferRenderbuffer(target, attachment, renderbuffertarget, name);
    OGLES20::Framebuffer* framebuffer = BoundFramebuffer();
    if (!framebuffer || name == OGLES20::kInvalidName) return;
    if (auto* point = framebuffer->PointOf(attachment)) *point = {GL_RENDERBUFFER, renderbuffer, 0, 0};
}

void OpenGLES20Managed::glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
                                               GLint level) {
    const GLuint name = Manages(State::kInfoTextures) ? m_state->TranslateTexture(texture) : texture;
    m_driver->glFramebufferTexture2D(target, attachment, textarget, name, level);
    OGLES20::Framebuffer* framebuffer = BoundFramebuffer();
    if (!framebuffer || name == OGLES20::kInvalidName) return;
    if (auto* point = framebuffer->PointOf(attachment)) *point = {GL_TEXTURE, texture, textarget, level};
}

}  // namespace Graphics
}  // namespace Qel
