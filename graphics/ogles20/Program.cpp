/*
 * Records what shaders, programs and uniforms were told and repeats it in another context. A
 * Shader holds source or binary, a Uniform holds one typed value array with its name, and a
 * Program ties uniforms to driver locations through its records. The replay follows the
 * dependencies: shaders must be uploaded and compiled before the program that attaches them, the
 * program is then linked, and only after that are uniform locations looked up and values sent.
 * Arrays belong to their object and go back to its allocator; a failed allocation leaves a reduced
 * record instead of stopping the work.
 */
#include "graphics/ogles20/Program.h"

#include <cstring>

#include "graphics/common/GlesTrace.h"
#include "graphics/ogles20/State.h"

namespace Qel {
namespace Graphics {
namespace OGLES20 {

namespace {

using Qel::Allocator::create_array;
using Qel::Allocator::delete_array;

// Copies length bytes and adds a terminator, so the result works both with a lengths array and as
// a C string. A null text is allowed only with length 0. The caller owns the copy.
char* CopyText(ICoreAllocator* allocator, const char* text, size_t length) {
    char* copy = create_array<char>(allocator, length + 1, nullptr);
    if (!copy) return nullptr;
    if (length) std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

// The array of text copies with every entry null, so that freeing it after a refused copy frees only the texts
// that were made: create_array leaves pointer elements unset.
char** CreateTextArray(ICoreAllocator* allocator, size_t count) {
    char** texts = create_array<char*>(allocator, count, nullptr);
    if (texts)
        for (size_t i = 0; i < count; ++i) texts[i] = nullptr;
    return texts;
}

}  // namespace

Shader::Shader(const Shader& other) : SharedObject(other), m_allocator(other.m_allocator), m_type(other.m_type) {
    *this = other;
}

// The arrays are duplicated, so both shaders can be freed independently, and the target keeps its
// own allocator. Its old arrays are freed first, which is why self-assignment has to return early.
Shader& Shader::operator=(const Shader& other) {
    if (this == &other) return *this;
    DeleteAllocatedData();
    m_count = other.m_count;
    if (other.m_strings && other.m_count > 0) {
        m_strings = CreateTextArray(m_allocator, static_cast<size_t>(other.m_count));
        if (m_strings) {
            for (int32_t i = 0; i < other.m_count; ++i) {
                const char* text = other.m_strings[i];
                m_strings[i] = text ? CopyText(m_allocator, text, std::strlen(text)) : nullptr;
            }
        }
    }
    if (other.m_lengths && other.m_count > 0) {
        m_lengths = create_array<int32_t>(m_allocator, static_cast<size_t>(other.m_count), nullptr);
        if (m_lengths) std::memcpy(m_lengths, other.m_lengths, sizeof(int32_t) * static_cast<size_t>(other.m_count));
    }
    m_binaryFormat = other.m_binaryFormat;
    m_binaryLength = other.m_binaryLength;
    if (other.m_binary && other.m_binaryLength > 0) {
        m_binary = create_array<uint8_t>(m_allocator, static_cast<size_t>(other.m_binaryLength), nullptr);
        if (m_binary) std::memcpy(m_binary, other.m_binary, static_cast<size_t>(other.m_binaryLength));
    }
    m_type = other.m_type;
    m_attachCount = other.m_attachCount;
    m_deletePending = other.m_deletePending;
    m_compileRequested = other.m_compileRequested;
    return *this;
}

void Shader::DeleteAllocatedData() {
    if (m_strings) {
        // The count is read from the 32-bit word that create_array keeps before the first element,
        // so freeing does not depend on m_count. The array must therefore come from create_array,
        // with unfilled entries set to null.
        const uint32_t count = reinterpret_cast<uint32_t*>(m_strings)[-1];
        for (uint32_t i = 0; i < count; ++i) delete_array(m_strings[i], m_allocator);
    }
    delete_array(m_strings, m_allocator);
    m_strings = nullptr;
    delete_array(m_lengths, m_allocator);
    m_lengths = nullptr;
    delete_array(m_binary, m_allocator);
    m_binary = nullptr;
}

bool Shader::InitSource(GLsizei count, const GLchar* const* strings, const GLint* lengths) {
    // This frees a binary too, so the shader holds one kind of content after recording. A count of
    // 0 or less leaves it empty and still counts as success.
    DeleteAllocatedData();
    m_count = count > 0 ? count : 0;
    if (m_count == 0) return true;
    m_strings = CreateTextArray(m_allocator, static_cast<size_t>(m_count));
    if (lengths) m_lengths = create_array<int32_t>(m_allocator, static_cast<size_t>(m_count), nullptr);
    bool ok = m_strings && (!lengths || m_lengths);
    for (int32_t i = 0; ok && i < m_count; ++i) {
        if (m_lengths) m_lengths[i] = lengths[i];
        const char* text = strings ? strings[i] : nullptr;
        size_t length = 0;
        // A negative length means zero-terminated, as in glShaderSource. For "void main" with
        // length 4 the copy is "void" plus a terminator and m_lengths keeps 4; with -1 the whole
        // text is copied and m_lengths keeps -1.
        if (lengths && lengths[i] >= 0)
            length = text ? static_cast<size_t>(lengths[i]) : 0;
        else
            length = text ? std::strlen(text) : 0;
        m_strings[i] = CopyText(m_allocator, text, length);
        ok = m_strings[i] != nullptr;
    }
    if (!ok) {
        GlesLogError("shadow shader: no memory for its source");
        // Entries the loop did not reach are still null, so a half-filled array can be freed the
        // normal way.
        DeleteAllocatedData();
        m_count = 0;
    }
    return ok;
}

bool Shader::InitBinary(GLenum format, const void* binary, GLsizei length) {
    DeleteAllocatedData();
    m_binaryFormat = format;
    m_binaryLength = length > 0 ? length : 0;
    if (m_binaryLength == 0) return true;
    m_binary = create_array<uint8_t>(m_allocator, static_cast<size_t>(m_binaryLength), nullptr);
    if (!m_binary) {
        GlesLogError("shadow shader: no memory for a binary of %d bytes", m_binaryLength);
        m_binaryLength = 0;
        return false;
    }
    if (binary)
        std::memcpy(m_binary, binary, static_cast<size_t>(m_binaryLength));
    else
        std::memset(m_binary, 0, static_cast<size_t>(m_binaryLength));
    return true;
}

// The compile comes last because glCompileShader works on the source the shader holds at that
// moment.
void Shader::Upload(IOpenGLES20* gl, uint32_t driverName) const {
    if (m_strings) gl->glShaderSource(driverName, m_count, m_strings, m_lengths);
    if (m_binary) gl->glShaderBinary(1, &driverName, m_binaryFormat, m_binary, m_binaryLength);
    if (m_compileRequested) gl->glCompileShader(driverName);
}

void Shader::Download(IOpenGLES20* gl, uint32_t driverName) {
    DeleteAllocatedData();
    m_count = 1;
    GLint length = 0;
    gl->glGetShaderiv(driverName, GL_SHADER_SOURCE_LENGTH, &length);
    // The reported length includes the terminator: a source "abc" gives 4, so the last index is 3.
    // A shader without source gives 0, and size 1 leaves room for an empty string.
    const size_t size = length > 1 ? static_cast<size_t>(length) : 1;
    m_strings = CreateTextArray(m_allocator, 1);
    char* text = create_array<char>(m_allocator, size, nullptr);
    if (!m_strings || !text) {
        GlesLogError("shadow shader: no memory for a source of %d bytes", length);
        // The text is not in m_strings yet, so DeleteAllocatedData would miss it.
        delete_array(text, m_allocator);
        DeleteAllocatedData();
        m_count = 0;
        return;
    }
    // Gives an empty string if the query writes nothing; the zero set afterwards ends the text
    // whatever was written.
    text[0] = 0;
    gl->glGetShaderSource(driverName, static_cast<GLsizei>(size), nullptr, text);
    text[size - 1] = 0;
    // The text is zero-terminated, so no lengths array goes with it: one counting the terminator would hand the
    // zero byte to the compiler on upload.
    m_strings[0] = text;
}

Uniform::Uniform(ICoreAllocator* allocator, const char* name) : m_allocator(allocator) {
    const char* text = name ? name : "";
    SetName(text, std::strlen(text));
}

Uniform::Uniform(const Uniform& other) : SharedObject(other), m_allocator(other.m_allocator) {
    CopyFrom(other);
}

Uniform& Uniform::operator=(const Uniform& other) {
    if (this == &other) return *this;
    DeleteAllocatedData();
    CopyFrom(other);
    return *this;
}

// Expects the old arrays to be gone, since it overwrites m_data without freeing it. Type and count
// are copied even when the value gets no memory; Upload then sends nothing because m_data is null.
void Uniform::CopyFrom(const Uniform& other) {
    m_type = other.m_type;
    m_count = other.m_count;
    m_transpose = other.m_transpose;
    const int32_t size = GetDataSize(other.m_count, other.m_type);
    if (other.m_data && size > 0) {
        m_data = create_array<uint8_t>(m_allocator, static_cast<size_t>(size), nullptr);
        if (m_data) {
            std::memcpy(m_data, other.m_data, static_cast<size_t>(size));
            m_capacity = size;
        }
    }
    const char* name = other.GetName();
    SetName(name, std::strlen(name));
}

// Components take 4 bytes, so 5 elements of GL_FLOAT_VEC3 need 5 * 12 = 60. Types without a case,
// GL_BOOL and samplers among them, give 0, which the callers treat as having no value.
int32_t Uniform::GetDataSize(int32_t count, GLenum type) {
    if (count <= 0) return 0;
    int32_t element;
    switch (type) {
        case GL_FLOAT:
        case GL_INT:
            element = 4;
            break;
        case GL_FLOAT_VEC2:
        case GL_INT_VEC2:
            element = 8;
            break;
        case GL_FLOAT_VEC3:
        case GL_INT_VEC3:
            element = 12;
            break;
        case GL_FLOAT_VEC4:
        case GL_INT_VEC4:
        case GL_FLOAT_MAT2:
            element = 16;
            break;
        case GL_FLOAT_MAT3:
            element = 36;
            break;
        case GL_FLOAT_MAT4:
            element = 64;
            break;
        default:
            return 0;
    }
    // The division tests the product before it can overflow. For GL_FLOAT_MAT4 the largest count
    // is 2147483647 / 64 = 33554431; one more gives 0.
    return count > INT32_MAX / element ? 0 : count * element;
}

void Uniform::DeleteAllocatedData() {
    delete_array(m_data, m_allocator);
    m_data = nullptr;
    m_capacity = 0;
    delete_array(m_name, m_allocator);
    m_name = nullptr;
}

// The array may be larger than the value: after four GL_FLOAT_VEC4 (64 bytes), one GL_FLOAT (4
// bytes) reuses it. When the size comes out as 0, the old bytes stay but Upload skips them,
// because it computes the same 0.
bool Uniform::InitData(GLenum type, GLsizei count, GLboolean transpose, const void* data) {
    const int32_t size = GetDataSize(count, type);
    m_type = type;
    m_count = count;
    m_transpose = transpose != 0;
    if (size > m_capacity) {
        delete_array(m_data, m_allocator);
        // Reset before the allocation, so that after a failure the capacity does not describe an
        // array that is gone.
        m_capacity = 0;
        m_data = create_array<uint8_t>(m_allocator, static_cast<size_t>(size), nullptr);
        if (!m_data) {
            GlesLogError("shadow uniform: no memory for a value of %d bytes", size);
            m_type = 0;
            m_count = 0;
            return false;
        }
        m_capacity = size;
    }
    if (size > 0) {
        if (data)
            std::memcpy(m_data, data, static_cast<size_t>(size));
        else
            std::memset(m_data, 0, static_cast<size_t>(size));
    }
    return true;
}

// The values go to the current program, so the caller must make the right one current first. Both
// f and i view the same bytes; the stored type decides which view and setter apply.
void Uniform::Upload(IOpenGLES20* gl, GLint location) const {
    const GLfloat* f = reinterpret_cast<const GLfloat*>(m_data);
    const GLint* i = reinterpret_cast<const GLint*>(m_data);
    if (!m_data || GetDataSize(m_count, m_type) == 0) return;
    switch (m_type) {
        case GL_FLOAT:
            gl->glUniform1fv(location, m_count, f);
            break;
        case GL_FLOAT_VEC2:
            gl->glUniform2fv(location, m_count, f);
            break;
        case GL_FLOAT_VEC3:
            gl->glUniform3fv(location, m_count, f);
            break;
        case GL_FLOAT_VEC4:
            gl->glUniform4fv(location, m_count, f);
            break;
        case GL_INT:
            gl->glUniform1iv(location, m_count, i);
            break;
        case GL_INT_VEC2:
            gl->glUniform2iv(location, m_count, i);
            break;
        case GL_INT_VEC3:
            gl->glUniform3iv(location, m_count, i);
            break;
        case GL_INT_VEC4:
            gl->glUniform4iv(location, m_count, i);
            break;
        case GL_FLOAT_MAT2:
            gl->glUniformMatrix2fv(location, m_count, m_transpose, f);
            break;
        case GL_FLOAT_MAT3:
            gl->glUniformMatrix3fv(location, m_count, m_transpose, f);
            break;
        case GL_FLOAT_MAT4:
            gl->glUniformMatrix4fv(location, m_count, m_transpose, f);
            break;
        default:
            break;
    }
}

bool Uniform::SetName(const char* name, size_t length) {
    // Copying before freeing keeps the old name if memory runs out, and lets name point at the
    // present one.
    char* copy = CopyText(m_allocator, name, length);
    if (!copy) {
        GlesLogError("shadow uniform: no memory for its name");
        return false;
    }
    delete_array(m_name, m_allocator);
    m_name = copy;
    return true;
}

void Uniform::SetValue(uint32_t type, int32_t count, bool transpose, uint8_t* data) {
    delete_array(m_data, m_allocator);
    m_type = type;
    m_count = count;
    m_transpose = transpose;
    m_data = data;
    // The capacity is computed from type and count, so data must really hold that many bytes: a
    // later InitData writes up to this limit without a new array.
    m_capacity = data ? GetDataSize(count, type) : 0;
}

Program::Program(const Program& other) : SharedObject(other), m_allocator(other.m_allocator) {
    *this = other;
}

Program& Program::operator=(const Program& other) {
    if (this == &other) return *this;
    m_attachedShaders = other.m_attachedShaders;
    // The records are rebuilt one by one; one that gets no memory is logged and left out while the
    // rest are still copied.
    ReleaseUniforms();
    for (const UniformRecord* record : other.m_uniforms) {
        if (!record) continue;
        UniformRecord* copy = NewObject<UniformRecord>(m_allocator);
        if (!copy) {
            GlesLogError("shadow program: no memory for a uniform record");
            continue;
        }
        // The copy keeps the handle, so the locations the application holds name it too.
        copy->m_handle = record->m_handle;
        copy->m_driverLocation = record->m_driverLocation;
        copy->m_uniform = record->m_uniform;
        m_uniforms.push_back(copy);
    }
    m_attribLocations = other.m_attribLocations;
    m_pendingAttribBindings = other.m_pendingAttribBindings;
    m_deletePending = other.m_deletePending;
    m_linkRequested = other.m_linkRequested;
    m_validateRequested = other.m_validateRequested;
    return *this;
}

Program::~Program() {
    ReleaseUniforms();
}

void Program::ReleaseUniforms() {
    for (UniformRecord* record : m_uniforms) DeleteObject(record, m_allocator);
    m_uniforms.clear();
}

// A linear search by exact comparison, where the first match wins. The name must not be null,
// since strcmp reads it.
UniformRecord* Program::FindUniformByName(const char* name) const {
    for (UniformRecord* record : m_uniforms)
        if (record && record->m_uniform && std::strcmp(record->m_uniform->GetName(), name) == 0) return record;
    return nullptr;
}

void Program::Upload(IOpenGLES20* gl, uint32_t driverName, const State* shaders) const {
    for (uint32_t shader : m_attachedShaders)
        gl->glAttachShader(driverName, shaders ? shaders->TranslateShader(shader) : shader);
    // A bound attribute location takes effect at the next link, so these come before
    // glLinkProgram. The pending ones are sent after it and so wait for the program's next link,
    // as they did when recorded.
    for (const auto& [name, index] : m_attribLocations) gl->glBindAttribLocation(driverName, index, name.c_str());
    if (m_linkRequested) gl->glLinkProgram(driverName);
    if (m_validateRequested) gl->glValidateProgram(driverName);
    // A pending deletion is re-issued by the State once the program is in use again: deleted here, before it is
    // made current, the driver would delete it at once.
    for (const auto& [name, index] : m_pendingAttribBindings) gl->glBindAttribLocation(driverName, index, name.c_str());

    GLint saved = 0;
    gl->glGetIntegerv(GL_CURRENT_PROGRAM, &saved);
    gl->glUseProgram(driverName);
    for (UniformRecord* record : m_uniforms) {
        if (!record || !record->m_uniform) continue;
        // The new context may place the uniform elsewhere; its name is kept for asking again.
        if (m_linkRequested)
            record->m_driverLocation = gl->glGetUniformLocation(driverName, record->m_uniform->GetName());
        // Though the method is const, the record is changed through its pointer, so later calls
        // find the new location. A name that is not an active uniform gives -1, which the
        // glUniform calls silently ignore.
        record->m_uniform->Upload(gl, record->m_driverLocation);
    }
    // Switching away from a program marked for deletion makes the driver delete it, so the saved
    // name is tested before it is used again. A saved 0 is not a program and stays 0.
    gl->glUseProgram(gl->glIsProgram(static_cast<GLuint>(saved)) ? static_cast<GLuint>(saved) : 0);
}

// Reads back attachments and three status flags; uniforms, attribute locations and pending
// bindings keep their recorded values. Attached names are stored as the driver gives them, not
// turned into handles.
void Program::Download(IOpenGLES20* gl, uint32_t driverName, const State*) {
    m_attachedShaders.clear();
    GLint count = 0;
    gl->glGetProgramiv(driverName, GL_ATTACHED_SHADERS, &count);
    if (count > 0) {
        GLuint* names = create_array<GLuint>(m_allocator, static_cast<size_t>(count), nullptr);
        if (names) {
            std::memset(names, 0, sizeof(GLuint) * static_cast<size_t>(count));
            gl->glGetAttachedShaders(driverName, count, nullptr, names);
            for (GLint i = 0; i < count; ++i) m_attachedShaders.push_back(names[i]);
            delete_array(names, m_allocator);
        } else {
            GlesLogError("shadow program: no memory for %d shader names", count);
        }
    }
    GLint status = 0;
    gl->glGetProgramiv(driverName, GL_LINK_STATUS, &status);
    // GL reports results, not requests, so a successful link stands for a requested one.
    // Validation is treated the same way.
    m_linkRequested = status == GL_TRUE;
    status = 0;
    gl->glGetProgramiv(driverName, GL_VALIDATE_STATUS, &status);
    m_validateRequested = status == GL_TRUE;
    status = 0;
    gl->glGetProgramiv(driverName, GL_DELETE_STATUS, &status);
    m_deletePending = status == GL_TRUE;
}

}  // namespace OGLES20
}  // namespace Graphics
}  // namespace Qel
