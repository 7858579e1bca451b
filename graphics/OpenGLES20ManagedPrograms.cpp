// Programs, shaders and uniforms of the shadow-state context: their handles, attachment counts with the deferred
// deletion OpenGL ES 2.0 prescribes, link and validation, attribute and uniform locations and uniform values;
// and the rebuild after a context loss.
#include "graphics/OpenGLES20Managed.h"
#include "graphics/common/GlesTrace.h"

namespace Qel {
namespace Graphics {

using OGLES20::HandleRecord;
using OGLES20::kInvalidName;
using OGLES20::NewObject;
using OGLES20::State;
using Qel::Allocator::ICoreAllocator;

// The driver is asked first, and its name goes straight back when programs are not shadowed.
// Otherwise the caller gets a handle while the driver's name stays in m_driverName, which lets
// OnContextReset put a new name behind a handle the application still holds. If the record or its
// Program cannot be allocated, the driver's object is deleted again and 0 returned, GL's own sign
// of a failed creation.
GLuint OpenGLES20Managed::glCreateProgram(void) {
    const GLuint name = m_driver->glCreateProgram();
    if (!Manages(State::kInfoPrograms)) return name;
    auto* record = NewObject<HandleRecord<OGLES20::Program>>(m_allocator);
    if (record) record->m_object = OGLES20::MakeShared<OGLES20::Program>(m_allocator, m_allocator);
    if (!record || !record->m_object) {
        OGLES20::DeleteObject(record, m_allocator);
        GlesLogError("shadow-state context: no memory for a program");
        m_driver->glDeleteProgram(name);
        return 0;
    }
    // Programs, shaders and uniforms take their handles from this one source. A handle is
    // unrelated to the driver's name and has to be translated before a driver call.
    record->m_handle = m_state->NewHandle();
    record->m_driverName = name;
    m_state->m_programs.Append(record);
    return record->m_handle;
}

// Works like glCreateProgram, but the Shader also keeps its type: OnContextReset needs it to
// create the same kind of shader again.
GLuint OpenGLES20Managed::glCreateShader(GLenum type) {
    const GLuint name = m_driver->glCreateShader(type);
    if (!Manages(State::kInfoShaders)) return name;
    auto* record = NewObject<HandleRecord<OGLES20::Shader>>(m_allocator);
    if (record) record->m_object = OGLES20::MakeShared<OGLES20::Shader>(m_allocator, m_allocator, type);
    if (!record || !record->m_object) {
        OGLES20::DeleteObject(record, m_allocator);
        GlesLogError("shadow-state context: no memory for a shader");
        m_driver->glDeleteShader(name);
        return 0;
    }
    record->m_handle = m_state->NewHandle();
    record->m_driverName = name;
    m_state->m_shaders.Append(record);
    return record->m_handle;
}

// Frees only the shadow; telling the driver is up to the caller. The uniforms leave the index
// first, while the program that lists them still exists, or the index would keep entries for a
// program that is gone. The record is invalid afterwards.
void OpenGLES20Managed::ReleaseProgram(HandleRecord<OGLES20::Program>* record) {
    m_state->RemoveProgramUniformsFromIndex(*record->m_object);
    m_state->m_programs.Remove(record);
    OGLES20::DeleteObject(record, m_allocator);
}

// Frees the shadow without a driver call. The record is invalid on return, so a caller that still
// needs the driver's name copies it beforehand.
void OpenGLES20Managed::ReleaseShader(HandleRecord<OGLES20::Shader>* record) {
    m_state->m_shaders.Remove(record);
    OGLES20::DeleteObject(record, m_allocator);
}

// Takes one program's hold off a shader. Example: a shader attached to two programs and then
// deleted has count 2 and a pending delete; the first program to let go leaves 1 and the record
// stays, the second leaves 0 and the record is released. The driver is not called, because
// glDeleteShader has already passed the deletion on.
void OpenGLES20Managed::DropAttachment(uint32_t shader) {
    HandleRecord<OGLES20::Shader>* record = m_state->m_shaders.Find(shader);
    if (!record) return;
    if (--record->m_object->m_attachCount <= 0 && record->m_object->m_deletePending) ReleaseShader(record);
}

// Zero goes through as it is, since GL ignores it. A handle without a record is replaced by
// kInvalidName, so that the application's number cannot hit an unrelated object that happens to
// have that name in the driver.
void OpenGLES20Managed::glDeleteShader(GLuint shader) {
    if (!Manages(State::kInfoShaders) || shader == 0) return m_driver->glDeleteShader(shader);
    HandleRecord<OGLES20::Shader>* record = m_state->m_shaders.Find(shader);
    if (!record) return m_driver->glDeleteShader(kInvalidName);
    // Copied now because ReleaseShader may free the record before the driver call below.
    const GLuint name = record->m_driverName;
    // A shader still attached lives on until its last program lets it go.
    if (record->m_object->m_attachCount <= 0)
        ReleaseShader(record);
    else
        record->m_object->m_deletePending = true;
    // The driver hears of the deletion at once in both cases, as GL itself defers it for an
    // attached shader. The record that stays behind keeps the handle translatable for a later
    // glDetachShader.
    m_driver->glDeleteShader(name);
}

// Lets go of the attached shaders first, which may release those whose own deletion was waiting
// for this, and then drops the program's record or marks it pending. The zero and unknown handle
// cases follow glDeleteShader.
void OpenGLES20Managed::glDeleteProgram(GLuint program) {
    if (!Manages(State::kInfoPrograms) || program == 0) return m_driver->glDeleteProgram(program);
    HandleRecord<OGLES20::Program>* record = m_state->m_programs.Find(program);
    if (!record) return m_driver->glDeleteProgram(kInvalidName);
    if (Manages(State::kInfoShaders)) {
        const std::vector<uint32_t> attached = record->m_object->m_attachedShaders;
        for (uint32_t shader : attached) DropAttachment(shader);
    }
    // The record of the program in use survives this call. With its list empty, a second
    // glDeleteProgram on the same handle cannot lower the shaders' counts twice.
    record->m_object->m_attachedShaders.clear();
    // Read before ReleaseProgram can free the record.
    const GLuint name = record->m_driverName;
    // The program in use lives on until another is used.
    if (program == m_state->m_currentProgram)
        record->m_object->m_deletePending = true;
    else
        ReleaseProgram(record);
    m_driver->glDeleteProgram(name);
}

// Each argument is translated only if its own kind is shadowed, so a shadowed program can be
// combined with a shader that goes by its driver name, and the other way round.
void OpenGLES20Managed::glAttachShader(GLuint program, GLuint shader) {
    const GLuint p = Manages(State::kInfoPrograms) ? m_state->TranslateProgram(program) : program;
    const GLuint s = Manages(State::kInfoShaders) ? m_state->TranslateShader(shader) : shader;
    // The shadow changes only after the driver has accepted the call. Attaching a shader twice to
    // one program, for instance, is a GL error and leaves both the list and the count as they
    // were.
    if (CheckedCall([&] { m_driver->glAttachShader(p, s); }) != GL_NO_ERROR) return;
    if (Manages(State::kInfoPrograms) && p != 0 && p != kInvalidName) {
        if (auto* record = m_state->m_programs.Find(program)) record->m_object->m_attachedShaders.push_back(shader);
    }
    if (Manages(State::kInfoShaders) && s != 0 && s != kInvalidName) {
        if (auto* record = m_state->m_shaders.Find(shader)) ++record->m_object->m_attachCount;
    }
}

// Undoes glAttachShader in the same order: translate, let the driver decide, then update the
// program's list and the shader's count.
void OpenGLES20Managed::glDetachShader(GLuint program, GLuint shader) {
    const GLuint p = Manages(State::kInfoPrograms) ? m_state->TranslateProgram(program) : program;
    const GLuint s = Manages(State::kInfoShaders) ? m_state->TranslateShader(shader) : shader;
    if (CheckedCall([&] { m_driver->glDetachShader(p, s); }) != GL_NO_ERROR) return;
    if (Manages(State::kInfoPrograms) && p != 0 && p != kInvalidName) {
        if (auto* record = m_state->m_programs.Find(program)) {
            std::vector<uint32_t>& attached = record->m_object->m_attachedShaders;
            // Erasing moves the next element into position i, so i advances only when nothing was
            // erased. With handles 5, 7, 5 and shader 5, the steps are: erase at 0, pass 7, erase
            // at 1, leaving 7.
            for (size_t i = 0; i < attached.size();) {
                if (attached[i] == shader)
                    attached.erase(attached.begin() + static_cast<std::ptrdiff_t>(i));
                else
                    ++i;
            }
        }
    }
    // This may free the shader's record, if glDeleteShader was called while it was attached.
    if (Manages(State::kInfoShaders) && s != 0 && s != kInvalidName) DropAttachment(shader);
}

// The source is handed to the shadow before the driver sees it, whatever the driver then makes of
// it.
void OpenGLES20Managed::glShaderSource(GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length) {
    if (!Manages(State::kInfoShaders)) return m_driver->glShaderSource(shader, count, string, length);
    HandleRecord<OGLES20::Shader>* record = shader ? m_state->m_shaders.Find(shader) : nullptr;
    if (record) record->m_object->InitSource(count, string, length);
    // Three cases: zero stays zero, a known handle becomes its driver name, and an unknown one
    // becomes kInvalidName, leaving the error to the driver.
    const GLuint name = shader == 0 ? 0 : record ? record->m_driverName : kInvalidName;
    m_driver->glShaderSource(name, count, string, length);
}

// The flag says that a compilation was asked for, not that it succeeded; the outcome is left with
// the driver.
void OpenGLES20Managed::glCompileShader(GLuint shader) {
    if (!Manages(State::kInfoShaders)) return m_driver->glCompileShader(shader);
    HandleRecord<OGLES20::Shader>* record = shader ? m_state->m_shaders.Find(shader) : nullptr;
    if (record) record->m_object->m_compileRequested = true;
    m_driver->glCompileShader(shader == 0 ? 0 : record ? record->m_driverName : kInvalidName);
}

void OpenGLES20Managed::glShaderBinary(GLsizei count, const GLuint* shaders, GLenum binaryFormat, const void* binary,
                                       GLsizei length) {
    // Besides leaving bad arguments for the driver to judge, this keeps a negative count from
    // turning into a huge size_t in the allocation below.
    if (!Manages(State::kInfoShaders) || count <= 0 || !shaders)
        return m_driver->glShaderBinary(count, shaders, binaryFormat, binary, length);
    GLuint* names = Qel::Allocator::create_array<GLuint>(m_allocator, static_cast<size_t>(count), nullptr);
    if (!names) {
        // Handles must never reach the driver as names: without room for the names the call is dropped.
        GlesLogError("shadow-state context: no memory for %d shader names", count);
        return;
    }
    // One binary may serve several shaders, so each known shader's shadow is given the same data.
    // An unknown handle becomes 0, which is no shader's name.
    for (GLsizei i = 0; i < count; ++i) {
        HandleRecord<OGLES20::Shader>* record = m_state->m_shaders.Find(shaders[i]);
        if (record) record->m_object->InitBinary(binaryFormat, binary, length);
        names[i] = record ? record->m_driverName : 0;
    }
    m_driver->glShaderBinary(count, names, binaryFormat, binary, length);
    Qel::Allocator::delete_array(names, m_allocator);
}

// The current program is noted even when programs are not shadowed; it then holds the driver's
// name instead of a handle.
void OpenGLES20Managed::glUseProgram(GLuint program) {
    if (!Manages(State::kInfoPrograms)) {
        m_state->m_currentProgram = program;
        return m_driver->glUseProgram(program);
    }
    HandleRecord<OGLES20::Program>* current = m_state->m_programs.Find(m_state->m_currentProgram);
    // Completes a deletion that glDeleteProgram put off. If program A is in use and deleted, using
    // B releases A's record here, while using A again leaves it alone.
    if (current && current->m_object->m_deletePending && m_state->m_currentProgram != program) ReleaseProgram(current);
    m_state->m_currentProgram = program;
    m_driver->glUseProgram(program == 0 ? 0 : m_state->TranslateProgram(program));
}

// A handle without a record, zero included, ends here with no driver call. For a known one the
// link request is noted whether or not the link succeeds.
void OpenGLES20Managed::glLinkProgram(GLuint program) {
    if (!Manages(State::kInfoPrograms)) return m_driver->glLinkProgram(program);
    HandleRecord<OGLES20::Program>* record = m_state->m_programs.Find(program);
    if (!record) return;
    m_driver->glLinkProgram(record->m_driverName);
    OGLES20::Program& shadow = *record->m_object;
    shadow.m_linkRequested = true;
    GLint status = GL_FALSE;
    // The driver has to be asked, because attribute bindings take effect only with a successful
    // link. After a failure they stay pending for the next attempt.
    m_driver->glGetProgramiv(record->m_driverName, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) return;
    // Merges into the known locations: a name bound again is overwritten, the other names keep
    // their entries.
    for (const auto& [name, index] : shadow.m_pendingAttribBindings) shadow.m_attribLocations[name] = index;
    shadow.m_pendingAttribBindings.clear();
}

// Notes only that validation was requested; its result stays with the driver.
void OpenGLES20Managed::glValidateProgram(GLuint program) {
    if (!Manages(State::kInfoPrograms) || program == 0) return m_driver->glValidateProgram(program);
    HandleRecord<OGLES20::Program>* record = m_state->m_programs.Find(program);
    if (record) record->m_object->m_validateRequested = true;
    m_driver->glValidateProgram(record ? record->m_driverName : kInvalidName);
}

// GL applies a binding at the next link, so it is kept apart from the locations in force until
// glLinkProgram moves it. Binding one name to 0 and then to 3 before linking leaves just 3.
void OpenGLES20Managed::glBindAttribLocation(GLuint program, GLuint index, const GLchar* name) {
    if (!Manages(State::kInfoPrograms) || program == 0) return m_driver->glBindAttribLocation(program, index, name);
    HandleRecord<OGLES20::Program>* record = m_state->m_programs.Find(program);
    if (record && name) record->m_object->m_pendingAttribBindings[name] = index;
    m_driver->glBindAttribLocation(record ? record->m_driverName : kInvalidName, index, name);
}

// Unlike a uniform location, the result is the driver's own number and not a handle.
GLint OpenGLES20Managed::glGetAttribLocation(GLuint program, const GLchar* name) {
    if (!Manages(State::kInfoPrograms) || program == 0) return m_driver->glGetAttribLocation(program, name);
    HandleRecord<OGLES20::Program>* record = m_state->m_programs.Find(program);
    if (!record) return m_driver->glGetAttribLocation(kInvalidName, name);
    const GLint location = m_driver->glGetAttribLocation(record->m_driverName, name);
    // A location of -1 means that there is no such attribute and is not stored; as uint32_t it
    // would read 4294967295.
    if (location >= 0 && name) record->m_object->m_attribLocations[name] = static_cast<uint32_t>(location);
    return location;
}

// With uniforms shadowed, the caller gets a handle in place of a location. It keeps its meaning
// when the driver's location changes, and UniformLocation and RecordUniform turn it back.
GLint OpenGLES20Managed::glGetUniformLocation(GLuint program, const GLchar* name) {
    if (!Manages(State::kInfoPrograms)) return m_driver->glGetUniformLocation(program, name);
    HandleRecord<OGLES20::Program>* record = m_state->m_programs.Find(program);
    if (!record) return -1;
    const GLint location = m_driver->glGetUniformLocation(record->m_driverName, name);
    if (!Manages(State::kInfoUniforms)) return location;
    if (!name) return -1;
    OGLES20::Program& shadow = *record->m_object;
    // One record per name and program, so asking again gives the same handle.
    if (OGLES20::UniformRecord* uniform = shadow.FindUniformByName(name)) return static_cast<GLint>(uniform->m_handle);
    auto* uniform = NewObject<OGLES20::UniformRecord>(m_allocator);
    if (uniform) uniform->m_uniform = OGLES20::MakeShared<OGLES20::Uniform>(m_allocator, m_allocator, name);
    if (!uniform || !uniform->m_uniform) {
        OGLES20::DeleteObject(uniform, m_allocator);
        GlesLogError("shadow-state context: no memory for the uniform %s", name);
        return -1;
    }
    uniform->m_handle = m_state->NewHandle();
    // This may be -1 for a name the driver does not know. The caller still gets a handle, and
    // values set through it reach the driver with location -1, which GL ignores.
    uniform->m_driverLocation = location;
    shadow.m_uniforms.push_back(uniform);
    // The program's own list serves lookups by name. The index serves lookups by handle, needed
    // because the glUniform calls do not name a program.
    m_state->AddUniformToIndex(uniform);
    return static_cast<GLint>(uniform->m_handle);
}

namespace {

// What the driver gets for a uniform location that names no uniform: not -1, which it would take silently,
// but a location it rejects with its own error.
constexpr GLint kInvalidLocation = -2;

}  // namespace

// Translation for calls that only read. If handle 12 has driver location 3, then 12 gives 3, a
// handle without a record gives -2, and -1 stays -1.
GLint OpenGLES20Managed::UniformLocation(GLint location) const {
    if (!Manages(State::kInfoUniforms) || location == -1) return location;
    const OGLES20::UniformRecord* record = m_state->FindUniform(location);
    return record ? record->m_driverLocation : kInvalidLocation;
}

// Translates like UniformLocation and also stores the value in the shadow. The glUniform functions
// call it as an argument of the driver call, so the value is recorded before the driver has
// checked it.
GLint OpenGLES20Managed::RecordUniform(GLint location, GLenum type, GLsizei count, GLboolean transpose,
                                       const void* value) {
    if (!Manages(State::kInfoUniforms) || location == -1) return location;
    OGLES20::UniformRecord* record = m_state->FindUniform(location);
    if (!record) return kInvalidLocation;
    record->m_uniform->InitData(type, count, transpose, value);
    return record->m_driverLocation;
}

// The value comes from the driver, not from the shadow; program and location are translated
// independently of each other.
void OpenGLES20Managed::glGetUniformfv(GLuint program, GLint location, GLfloat* params) {
    const GLuint p = Manages(State::kInfoPrograms) ? m_state->TranslateProgram(program) : program;
    m_driver->glGetUniformfv(p, UniformLocation(location), params);
}

void OpenGLES20Managed::glGetUniformiv(GLuint program, GLint location, GLint* params) {
    const GLuint p = Manages(State::kInfoPrograms) ? m_state->TranslateProgram(program) : program;
    m_driver->glGetUniformiv(p, UniformLocation(location), params);
}

void OpenGLES20Managed::glUniform1fv(GLint location, GLsizei count, const GLfloat* value) {
    m_driver->glUniform1fv(RecordUniform(location, GL_FLOAT, count, GL_FALSE, value), count, value);
}

// The count is in elements of the given type, not in floats: a count of 3 here stands for 6
// floats.
void OpenGLES20Managed::glUniform2fv(GLint location, GLsizei count, const GLfloat* value) {
    m_driver->glUniform2fv(RecordUniform(location, GL_FLOAT_VEC2, count, GL_FALSE, value), count, value);
}

void OpenGLES20Managed::glUniform3fv(GLint location, GLsizei count, const GLfloat* value) {
    m_driver->glUniform3fv(RecordUniform(location, GL_FLOAT_VEC3, count, GL_FALSE, value), count, value);
}

void OpenGLES20Managed::glUniform4fv(GLint location, GLsizei count, const GLfloat* value) {
    m_driver->glUniform4fv(RecordUniform(location, GL_FLOAT_VEC4, count, GL_FALSE, value), count, value);
}

// Sampler uniforms are set through this call too, and are recorded as GL_INT like any other
// integer.
void OpenGLES20Managed::glUniform1iv(GLint location, GLsizei count, const GLint* value) {
    m_driver->glUniform1iv(RecordUniform(location, GL_INT, count, GL_FALSE, value), count, value);
}

void OpenGLES20Managed::glUniform2iv(GLint location, GLsizei count, const GLint* value) {
    m_driver->glUniform2iv(RecordUniform(location, GL_INT_VEC2, count, GL_FALSE, value), count, value);
}

void OpenGLES20Managed::glUniform3iv(GLint location, GLsizei count, const GLint* value) {
    m_driver->glUniform3iv(RecordUniform(location, GL_INT_VEC3, count, GL_FALSE, value), count, value);
}

void OpenGLES20Managed::glUniform4iv(GLint location, GLsizei count, const GLint* value) {
    m_driver->glUniform4iv(RecordUniform(location, GL_INT_VEC4, count, GL_FALSE, value), count, value);
}

// The transpose flag is recorded and passed on unchanged. OpenGL ES 2.0 accepts only GL_FALSE, and
// refusing anything else is left to the driver.
void OpenGLES20Managed::glUniformMatrix2fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) {
    m_driver->glUniformMatrix2fv(RecordUniform(location, GL_FLOAT_MAT2, count, transpose, value), count, transpose,
                                 value);
}

void OpenGLES20Managed::glUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) {
    m_driver->glUniformMatrix3fv(RecordUniform(location, GL_FLOAT_MAT3, count, transpose, value), count, transpose,
                                 value);
}

// One element is 16 floats, so a count of 2 covers 32.
void OpenGLES20Managed::glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) {
    m_driver->glUniformMatrix4fv(RecordUniform(location, GL_FLOAT_MAT4, count, transpose, value), count, transpose,
                                 value);
}

// ---- Context loss --------------------------------------------------------------------------------------------

void OpenGLES20Managed::OnContextLost() {
    // The shadow is what outlives the loss: it is left alone, and the dead context is not called.
}

namespace {

// New driver names for every record of a list, in list order, from one generation call.
template <class T, class Generate>
void RenameAll(ICoreAllocator* allocator, const OGLES20::HandleList<T>& list, Generate generate) {
    if (list.empty()) return;
    const size_t n = list.size();
    GLuint* names = Qel::Allocator::create_array<GLuint>(allocator, n, nullptr);
    if (names) {
        // Zeroed so that a generation call which fails and writes nothing leaves the records with
        // name 0 and not with stray memory.
        for (size_t i = 0; i < n; ++i) names[i] = 0;
        generate(static_cast<GLsizei>(n), names);
        for (size_t i = 0; i < n; ++i) list[i]->m_driverName = names[i];
        Qel::Allocator::delete_array(names, allocator);
        return;
    }
    // Without room for the names, one call per object does the same.
    for (size_t i = 0; i < n; ++i) {
        GLuint name = 0;
        generate(1, &name);
        list[i]->m_driverName = name;
    }
}

}  // namespace

// Gives every record of the shadowed kinds a new driver name while its handle stays the same, and
// then has the state uploaded. Kinds that are not shadowed have no records here and get nothing
// back.
void OpenGLES20Managed::OnContextReset() {
    // Errors read in the lost context mean nothing in the new one.
    m_keptErrors.clear();
    IOpenGLES20* gl = m_driver;
    if (Manages(State::kInfoTextures))
        RenameAll(m_allocator, m_state->m_textures, [&](GLsizei n, GLuint* names) { gl->glGenTextures(n, names); });
    if (Manages(State::kInfoBuffers))
        RenameAll(m_allocator, m_state->m_buffers, [&](GLsizei n, GLuint* names) { gl->glGenBuffers(n, names); });
    if (Manages(State::kInfoRenderbuffers))
        RenameAll(m_allocator, m_state->m_renderbuffers,
                  [&](GLsizei n, GLuint* names) { gl->glGenRenderbuffers(n, names); });
    if (Manages(State::kInfoFramebuffers))
        RenameAll(m_allocator, m_state->m_framebuffers,
                  [&](GLsizei n, GLuint* names) { gl->glGenFramebuffers(n, names); });
    // OpenGL ES 2.0 has no call that generates several shaders or programs at once, so they are
    // created one by one, each shader with its recorded type.
    if (Manages(State::kInfoShaders))
        for (auto* record : m_state->m_shaders) record->m_driverName = gl->glCreateShader(record->m_object->m_type);
    if (Manages(State::kInfoPrograms))
        for (auto* record : m_state->m_programs) record->m_driverName = gl->glCreateProgram();
    // Has to come last: by now every shadowed object has its new name, so an object that refers to
    // another, as a framebuffer does to a texture, can be given the name valid in the new context.
    m_state->Upload(gl);
}

}  // namespace Graphics
}  // namespace Qel
