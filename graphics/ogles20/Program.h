// The shadows of GL shaders, programs and the uniform values set through a program's locations: what a shader
// was given (source or binary) and asked (compile), what a program was given (attachments, attribute bindings)
// and asked (link, validate), and the last value of each uniform.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "graphics/common/IOpenGLES20.h"
#include "graphics/ogles20/Handles.h"

namespace Qel {
namespace Graphics {
namespace OGLES20 {

class State;

class Shader : public SharedObject {
public:
    Shader(ICoreAllocator* allocator, GLenum type) : m_allocator(allocator), m_type(type) {}
    Shader(const Shader& other);
    Shader& operator=(const Shader& other);
    ~Shader() { DeleteAllocatedData(); }

    void DeleteAllocatedData();
    // The record of glShaderSource: copies of the strings (a length of 0 or more cuts a string to it) and of
    // the lengths array when one was given. False when memory ran out (the shader then holds no source).
    bool InitSource(GLsizei count, const GLchar* const* strings, const GLint* lengths);
    // The record of glShaderBinary; the source goes.
    bool InitBinary(GLenum format, const void* binary, GLsizei length);

    void Upload(IOpenGLES20* gl, uint32_t driverName) const;
    void Download(IOpenGLES20* gl, uint32_t driverName);

    ICoreAllocator* GetAllocator() const { return m_allocator; }

    ICoreAllocator* m_allocator;
    int32_t m_count = 0;
    char** m_strings = nullptr;
    int32_t* m_lengths = nullptr;
    uint32_t m_binaryFormat = 0;
    uint8_t* m_binary = nullptr;
    int32_t m_binaryLength = 0;
    uint32_t m_type;
    int32_t m_attachCount = 0;
    bool m_deletePending = false;
    bool m_compileRequested = false;
};

class Uniform : public SharedObject {
public:
    Uniform(ICoreAllocator* allocator, const char* name);
    Uniform(const Uniform& other);
    Uniform& operator=(const Uniform& other);
    ~Uniform() { DeleteAllocatedData(); }

    // Bytes of count elements of a uniform type; 0 for a count of 0 or less and for types without a setter.
    static int32_t GetDataSize(int32_t count, GLenum type);

    void DeleteAllocatedData();
    // Keeps the value; the array is made anew only when the value outgrows it. False when memory ran out (the
    // uniform then holds no value).
    bool InitData(GLenum type, GLsizei count, GLboolean transpose, const void* data);
    void Upload(IOpenGLES20* gl, GLint location) const;
    void Download(IOpenGLES20*, GLint) {}  // Values are kept from the calls that set them.
    // For the stream reader: replaces the name.
    bool SetName(const char* name, size_t length);
    // For the stream reader: takes over a value array (from create_array, GetDataSize bytes).
    void SetValue(uint32_t type, int32_t count, bool transpose, uint8_t* data);

    const char* GetName() const { return m_name ? m_name : ""; }
    ICoreAllocator* GetAllocator() const { return m_allocator; }

    ICoreAllocator* m_allocator;
    uint32_t m_type = 0;
    uint8_t* m_data = nullptr;
    int32_t m_capacity = 0;  // bytes of m_data
    int32_t m_count = 0;
    bool m_transpose = false;

private:
    void CopyFrom(const Uniform& other);
    char* m_name = nullptr;
};

class Program : public SharedObject {
public:
    explicit Program(ICoreAllocator* allocator) : m_allocator(allocator) {}
    Program(const Program& other);
    Program& operator=(const Program& other);
    ~Program();

    // shaders: the State that manages shaders (for translating the attached values), or null.
    void Upload(IOpenGLES20* gl, uint32_t driverName, const State* shaders) const;
    void Download(IOpenGLES20* gl, uint32_t driverName, const State* shaders);

    void ReleaseUniforms();
    // The uniform record of that name, or null.
    UniformRecord* FindUniformByName(const char* name) const;

    ICoreAllocator* GetAllocator() const { return m_allocator; }

    ICoreAllocator* m_allocator;
    std::vector<uint32_t> m_attachedShaders;
    std::vector<UniformRecord*> m_uniforms;
    std::map<std::string, uint32_t> m_attribLocations;
    std::map<std::string, uint32_t> m_pendingAttribBindings;
    bool m_deletePending = false;
    bool m_linkRequested = false;
    bool m_validateRequested = false;
};

}  // namespace OGLES20
}  // namespace Graphics
}  // namespace Qel
