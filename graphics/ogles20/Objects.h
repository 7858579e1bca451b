// The small shadow GL objects: the vertex attribute record, the buffer, the framebuffer with its attachment
// points, the renderbuffer and the texture unit.
//
// Every Upload re-creates the recorded content in the context it is given, under the driver name the caller
// made, and puts back every binding it changes there (the texture unit leaves its own unit active: the State
// restores the active unit). Objects that hold other objects' names (an attribute's buffer, an attachment's
// texture or renderbuffer, a unit's textures) hold handles when their State manages that kind; their uploads
// are then given that State, which sends a live handle's driver name, 0 for 0 and 0xFFFFFFFF for anything else.
#pragma once

#include <cstdint>

#include "graphics/common/IOpenGLES20.h"
#include "graphics/ogles20/Handles.h"

namespace Qel {
namespace Graphics {
namespace OGLES20 {

class State;

struct Attrib {
    uint32_t m_buffer = 0;  // the array-buffer binding when the pointer was given
    bool m_spare = false;   // carried by the stream only
    int32_t m_size = 4;
    uint32_t m_type = GL_FLOAT;
    bool m_normalized = false;
    int32_t m_stride = 0;
    const void* m_pointer = nullptr;  // client memory, or an offset into the buffer
    float m_current[4] = {0.0f, 0.0f, 0.0f, 1.0f};

    // buffers: the State that manages buffers, or null when names pass unchanged.
    void Upload(IOpenGLES20* gl, uint32_t index, const State* buffers) const;
    void Download(IOpenGLES20* gl, uint32_t index);
};

class Buffer : public SharedObject {
public:
    explicit Buffer(ICoreAllocator* allocator) : m_allocator(allocator) {}
    Buffer(const Buffer& other);
    Buffer& operator=(const Buffer& other);
    ~Buffer();

    // The record of glBufferData; without data the copy's content is undefined, as the driver's is.
    void InitData(GLsizeiptr size, const void* data, GLenum usage);
    // The record of glBufferSubData; an update outside the data held is ignored (the driver rejects it too).
    void ModifyData(GLintptr offset, GLsizeiptr size, const void* data);
    bool IsInitialized() const { return m_data != nullptr; }

    void Upload(IOpenGLES20* gl, uint32_t driverName, GLenum target) const;
    void Download(IOpenGLES20*, uint32_t, GLenum) {}  // GL ES 2.0 cannot read a buffer back.

    ICoreAllocator* GetAllocator() const { return m_allocator; }
    const uint8_t* GetData() const { return m_data; }
    int32_t GetSize() const { return m_size; }
    uint32_t GetUsage() const { return m_usage; }
    // For the stream reader: takes over data (from create_array, size bytes) as the content.
    void SetContent(uint32_t usage, int32_t size, uint8_t* data);

private:
    void ReleaseData();

    ICoreAllocator* m_allocator;
    uint8_t* m_data = nullptr;
    int32_t m_size = -1;  // -1 while the buffer never received data
    uint32_t m_usage = 0;
};

class Framebuffer : public SharedObject {
public:
    struct AttachmentPoint {
        uint32_t m_type = 0;  // 0, GL_TEXTURE or GL_RENDERBUFFER
        uint32_t m_object = 0;
        uint32_t m_textureTarget = 0;
        int32_t m_level = 0;

        void Upload(IOpenGLES20* gl, GLenum attachment, const State* state) const;
        void Download(IOpenGLES20*, GLenum, const State*) {}  // Attachments are not read back.
    };

    enum Point { kColor = 0, kDepth = 1, kStencil = 2, kPointCount = 3 };

    // The point an attachment enum names, or null.
    AttachmentPoint* PointOf(GLenum attachment);

    void Upload(IOpenGLES20* gl, uint32_t driverName, const State* state) const;
    void Download(IOpenGLES20*, uint32_t, const State*) {}  // Attachments are not read back.

    AttachmentPoint m_points[kPointCount];
};

class Renderbuffer : public SharedObject {
public:
    void glRenderbufferStorage(GLenum internalFormat, GLsizei width, GLsizei height);
    void Upload(IOpenGLES20* gl, uint32_t driverName) const;
    void Download(IOpenGLES20*, uint32_t) {}  // GL ES 2.0 cannot read its storage back.

    uint32_t m_internalFormat = 0;  // 0 while no storage was given
    int32_t m_width = 0;
    int32_t m_height = 0;
};

class ServerTextureUnit {
public:
    explicit ServerTextureUnit(ICoreAllocator* allocator) : m_allocator(allocator) {}
    ServerTextureUnit(const ServerTextureUnit& other) = default;
    ServerTextureUnit& operator=(const ServerTextureUnit& other) {
        m_binding2D = other.m_binding2D;
        m_bindingCubeMap = other.m_bindingCubeMap;
        return *this;
    }

    void InitDefaults(GLenum) { m_binding2D = m_bindingCubeMap = 0; }
    // textures: the State that manages textures, or null.
    void Upload(IOpenGLES20* gl, GLenum unit, const State* textures) const;
    void Download(IOpenGLES20* gl, GLenum unit);
    // Two report lines through the line function (see State::Print).
    void Print(void (*line)(const char* text, void* context), void* context) const;

    ICoreAllocator* m_allocator;
    uint32_t m_binding2D = 0;
    uint32_t m_bindingCubeMap = 0;
};

}  // namespace OGLES20
}  // namespace Graphics
}  // namespace Qel
