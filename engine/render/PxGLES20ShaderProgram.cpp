/*
 * Builds one GL program out of shader components and keeps its uniform values until they are sent.
 * compile drives the work in a fixed order: old objects go, each stage's text is joined and
 * compiled, attribute names are bound, the program is linked, and the uniform table is built and
 * first uploaded. The uniform objects point into one value block inside the program object, and
 * applyUniforms reads that block when it makes the glUniform calls. Those calls reach whichever
 * program is current in GL, so activate has to come before them.
 */
#include "engine/render/PxGLES20ShaderProgram.h"

#include <cstring>
#include <string>

#include "app/hooks/ApplicationHooks.h"
#include "engine/core/PxUtil.h"
#include "engine/render/PxRenderer.h"
#include "graphics/common/IGraphicsContext.h"
#include "graphics/common/IOpenGLES20.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace pellix {

// Opens the text of both stages. ES 2.0 leaves highp optional in fragment shaders, so the fragment
// stage relies on the device having it.
const char* const PxGLES20ShaderCode::s_ffpProgramHead = "precision highp float;\n\n";
const char* const PxGLES20ShaderCode::s_ffpMainHead = "void main()\n{\n";
const char* const PxGLES20ShaderCode::s_ffpMainTail = "}\n";
// The place in this list is the attribute's location: bindVertexAttributes binds name i to
// location i, so a_position is 0 and a_texcoord0 is 4. The order has to follow the VertexAttrib
// values, which index the fetched locations too.
const char* const PxGLES20ShaderCode::s_vertexAttribNames[PxRendererDefs::NumVertexAttribs] = {
    "a_position", "a_normal", "a_tangent", "a_color", "a_texcoord0", "a_texcoord1", "a_texcoord2", "a_texcoord3"};

const unsigned int PxGLES20ShaderProgram::s_aGLShaderTypes[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
// Bytes a value takes in the value block, indexed by uniform type, so the order has to match that
// enum. Components are four bytes each: the last entry, 64, is sixteen floats.
const uint32_t PxGLES20ShaderProgram::s_aUniformDataTypeSizes[PxShaderDefs::NumUniformTypes] = {
    4, 4, 4, 8, 12, 16, 8, 12, 16, 8, 12, 16, 16, 36, 64};

namespace {
// A compiler's or linker's log as one line per line of the log.
void printLog(const char* what, const char* name, const char* log) {
    if (!log || !*log) {
        Qel::Log::Error("%s failed%s%s (no log)", what, name ? " for " : "", name ? name : "");
        return;
    }
    Qel::Log::Error("%s failed%s%s:", what, name ? " for " : "", name ? name : "");
    const char* line = log;
    // Empty lines are skipped and a last line without a newline still prints. "a\n\nb" gives "a",
    // then a zero length that only steps over the newline, then "b".
    while (*line) {
        const char* end = std::strchr(line, '\n');
        const size_t length = end ? static_cast<size_t>(end - line) : std::strlen(line);
        if (length) Qel::Log::Error("  %.*s", int(length), line);
        line += length + (end ? 1 : 0);
    }
}
}  // namespace

// The GL interface may come back null; compile then returns false and deleteProgram leaves GL
// alone. A location of -1 means that the program does not have the attribute.
PxGLES20ShaderProgram::PxGLES20ShaderProgram(unsigned char builtin) : PxShaderProgram(builtin) {
    m_pGL = static_cast<Qel::Graphics::IOpenGLES20*>(
        Qel::QuorvaneZerirad::GameApplicationGetGraphicsInterface(Qel::Graphics::kOpenGLES20Name));
    for (int32_t& location : m_aiAttribLocations) location = -1;
    std::memset(m_valueBlock, 0, sizeof m_valueBlock);
}

PxGLES20ShaderProgram::~PxGLES20ShaderProgram() {
    deleteProgram();
}

PxShaderUniform* PxGLES20ShaderProgram::getUniformByName(const PxString& name) {
    for (int32_t i = 0; i < m_iActiveCount; ++i)
        if (m_active[i].uniform->getName() == name) return m_active[i].uniform;
    return nullptr;
}

// The table owns its uniform objects, so a pointer got from getUniform or getUniformByName dies
// here. As compile comes through this method, callers have to look uniforms up again after
// compiling.
void PxGLES20ShaderProgram::clearUniformTable() {
    for (int32_t i = 0; i < m_iActiveCount; ++i) delete m_active[i].uniform;
    for (ActiveUniform& entry : m_active) entry = ActiveUniform();
    m_iActiveCount = 0;
}

// Works on a half-built program as well, since each GL object is released only when its id is not
// zero. Zeroing the ids afterwards makes a second call harmless to GL. The shaders are detached
// first because GL keeps a deleted shader alive while it is attached to a program.
void PxGLES20ShaderProgram::deleteProgram() {
    if (m_pGL) {
        if (m_uiProgram) {
            if (m_uiVertexShader) m_pGL->glDetachShader(m_uiProgram, m_uiVertexShader);
            if (m_uiFragmentShader) m_pGL->glDetachShader(m_uiProgram, m_uiFragmentShader);
        }
        if (m_uiVertexShader) m_pGL->glDeleteShader(m_uiVertexShader);
        if (m_uiFragmentShader) m_pGL->glDeleteShader(m_uiFragmentShader);
        if (m_uiProgram) m_pGL->glDeleteProgram(m_uiProgram);
    }
    m_uiProgram = m_uiVertexShader = m_uiFragmentShader = 0;
    clearUniformTable();
    for (int32_t& location : m_aiAttribLocations) location = -1;
    m_bCompiled = false;
}

// Joins the head, the bodies of the n components, the opening of main, their entry texts and the
// closing brace. Two components give head, body 1, body 2, "void main() {", entry 1, entry 2, "}",
// so list order is also execution order inside main.
bool PxGLES20ShaderProgram::buildSource(PxShaderDefs::ShaderTp type, long n, PxShaderComponent** list) {
    PxString& target = type == PxShaderDefs::ShaderVertex ? m_vertexSrc : m_fragmentSrc;
    target = PxString(PxGLES20ShaderCode::s_ffpProgramHead);
    PxString main(PxGLES20ShaderCode::s_ffpMainHead);
    for (long i = 0; i < n; ++i) {
        target += list[i]->getBodySrc();
        main += list[i]->getEntrySrc();
    }
    main += PxString(PxGLES20ShaderCode::s_ffpMainTail);
    target += main;
    return true;
}

// Keeps the new shader's id in the member for its stage only when it compiled; otherwise the
// shader is deleted and the member stays as it was. type also indexes the table of GL shader
// types, so it has to be 0 or 1.
bool PxGLES20ShaderProgram::compileShader(PxShaderDefs::ShaderTp type, const char* text) {
    const GLuint shader = m_pGL->glCreateShader(s_aGLShaderTypes[type]);
    if (shader == 0) {
        Qel::Log::Error("No GL shader object could be made");
        return false;
    }
    // The null length array makes GL read up to the terminator. GL takes its own copy of the text,
    // so compile can clear the source strings later.
    m_pGL->glShaderSource(shader, 1, &text, nullptr);
    m_pGL->glCompileShader(shader);
    GLint status = 0;
    m_pGL->glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 0) {
        char log[2048] = {0};
        GLsizei length = 0;
        m_pGL->glGetShaderInfoLog(shader, sizeof log - 1, &length, log);
        // Ends the log at the reported length when that lies inside the buffer and at the last
        // byte otherwise. A length left at 0 makes the log empty, which printLog reports as having
        // no log.
        log[length >= 0 && length < GLsizei(sizeof log) ? length : sizeof log - 1] = '\0';
        // The stage's components, and the files their texts came from.
        std::string names;
        for (int32_t i = 0; i < m_iCount; ++i) {
            const PxShaderComponent* c = m_components[i];
            if (c->getType() != type) continue;
            if (!names.empty()) names += ", ";
            names += c->getName().getData() ? c->getName().getData() : "";
            if (c->getSourceFiles().length()) names += std::string(" (") + c->getSourceFiles().getData() + ")";
        }
        printLog(type == PxShaderDefs::ShaderVertex ? "Vertex shader compile" : "Fragment shader compile",
                 names.empty() ? nullptr : names.c_str(), log);
        m_pGL->glDeleteShader(shader);
        return false;
    }
    (type == PxShaderDefs::ShaderVertex ? m_uiVertexShader : m_uiFragmentShader) = shader;
    return true;
}

// Has to run before glLinkProgram, because bound locations take effect only at the next link.
void PxGLES20ShaderProgram::bindVertexAttributes() {
    for (GLuint i = 0; i < PxRendererDefs::NumVertexAttribs; ++i)
        m_pGL->glBindAttribLocation(m_uiProgram, i, PxGLES20ShaderCode::s_vertexAttribNames[i]);
}

void PxGLES20ShaderProgram::fetchVertexAttributeLocations() {
    for (int i = 0; i < PxRendererDefs::NumVertexAttribs; ++i)
        m_aiAttribLocations[i] = m_pGL->glGetAttribLocation(m_uiProgram, PxGLES20ShaderCode::s_vertexAttribNames[i]);
}

// Starts from nothing on each call, so it can be repeated after the components change. When the
// fragment shader fails, the compiled vertex shader stays held until the next compile or the
// destructor deletes it.
bool PxGLES20ShaderProgram::compile() {
    deleteProgram();
    if (!m_pGL) return false;
    PxShaderComponent* vertex[kMaxComponents];
    PxShaderComponent* fragment[kMaxComponents];
    long nv = 0, nf = 0;
    for (int32_t i = 0; i < m_iCount; ++i) {
        PxShaderComponent* c = m_components[i];
        if (c->getType() == PxShaderDefs::ShaderVertex)
            vertex[nv++] = c;
        else if (c->getType() == PxShaderDefs::ShaderFragment)
            fragment[nf++] = c;
    }
    if (nv == 0 || nf == 0) return false;
    buildSource(PxShaderDefs::ShaderVertex, nv, vertex);
    buildSource(PxShaderDefs::ShaderFragment, nf, fragment);
    if (!compileShader(PxShaderDefs::ShaderVertex, m_vertexSrc.getData())) return false;
    if (!compileShader(PxShaderDefs::ShaderFragment, m_fragmentSrc.getData())) return false;
    m_uiProgram = m_pGL->glCreateProgram();
    if (m_uiProgram == 0) {
        Qel::Log::Error("No GL program object could be made");
        return false;
    }
    m_pGL->glAttachShader(m_uiProgram, m_uiVertexShader);
    m_pGL->glAttachShader(m_uiProgram, m_uiFragmentShader);
    bindVertexAttributes();
    m_pGL->glLinkProgram(m_uiProgram);
    GLint status = 0;
    m_pGL->glGetProgramiv(m_uiProgram, GL_LINK_STATUS, &status);
    if (status == 0) {
        char log[2048] = {0};
        GLsizei length = 0;
        m_pGL->glGetProgramInfoLog(m_uiProgram, sizeof log - 1, &length, log);
        log[length >= 0 && length < GLsizei(sizeof log) ? length : sizeof log - 1] = '\0';
        printLog("Shader program link", m_iCount > 0 ? m_components[0]->getName().getData() : nullptr, log);
        deleteProgram();
        return false;
    }
    // The next step makes this program current behind the renderer's back.
    if (PxRenderer* renderer = PxRenderer::getInstance()) renderer->purgeProgram();
    // glUniform calls write to the current program, so the upload below needs this one in use. The
    // uniform table has to exist before the samplers are looked up in it, and the samplers have to
    // be set before the upload.
    m_pGL->glUseProgram(m_uiProgram);
    fetchVertexAttributeLocations();
    bindUniforms();
    initDefaultTextureSamplers();
    applyUniforms(0);
    m_bCompiled = true;
    m_vertexSrc.clear();
    m_fragmentSrc.clear();
    return true;
}

// Gives a slot to each declared uniform that the linked program really uses, meaning that GL
// reports a location for it. When several components declare the same name, the first one that got
// a slot decides the type and the others are skipped.
void PxGLES20ShaderProgram::bindUniforms() {
    clearUniformTable();
    std::memset(m_valueBlock, 0, sizeof m_valueBlock);
    uint32_t offset = 0;
    for (int32_t c = 0; c < m_iCount; ++c) {
        PxShaderComponent* component = m_components[c];
        for (long u = 0; u < component->getNumUniforms(); ++u) {
            PxShaderUniform* declaration = component->getUniform(u);
            const PxString& name = declaration->getName();
            if (getUniformByName(name)) continue;
            const GLint location = m_pGL->glGetUniformLocation(m_uiProgram, name.getData());
            if (location < 0) continue;
            const PxShaderDefs::DataTp type = declaration->getType();
            // A type without storage keeps no slot and is never uploaded.
            const uint32_t size = type >= 0 && type < PxShaderDefs::NumUniformTypes ? s_aUniformDataTypeSizes[type] : 0;
            if (m_iActiveCount >= kMaxActiveUniforms) {
                Qel::Log::Error("A shader program has at most %d active uniforms; '%s' is left out", kMaxActiveUniforms,
                                name.getData());
                continue;
            }
            // An exact fit is accepted: thirty-two 64-byte matrices fill the 2048 bytes. A refused
            // uniform does not end the loop, so a smaller one after it may still fit.
            if (offset + size > kValueBlockSize) {
                Qel::Log::Error("The uniform values of a shader program fit in %d bytes; '%s' is left out",
                                kValueBlockSize, name.getData());
                continue;
            }
            ActiveUniform& entry = m_active[m_iActiveCount++];
            // Slots are packed without padding: a 12-byte value and then a 64-byte one start at 0
            // and 12, and the next starts at 76. The uniform points into this object's block, so
            // the program object must stay where it is.
            entry.uniform = new PxShaderUniform(type, &name, m_valueBlock + offset);
            // getUniform compares this key with the caller's, so seed and name bytes have to agree
            // with the keys made elsewhere, such as those in initDefaultTextureSamplers.
            entry.key = PxUtil::crc32(1, reinterpret_cast<const unsigned char*>(name.getData()), name.length());
            entry.location = location;
            offset += size;
        }
    }
}

// Points sampler u_textureN at texture unit N for up to four units. GL starts samplers at 0, so
// without this they would all read unit 0. Samplers the program does not use are not in the table
// and are passed over.
void PxGLES20ShaderProgram::initDefaultTextureSamplers() {
    PxRenderer* renderer = PxRenderer::getInstance();
    if (!renderer) return;
    static const char* const kSamplers[4] = {"u_texture0", "u_texture1", "u_texture2", "u_texture3"};
    for (unsigned long u = 0; u < renderer->getMaxTextureUnits() && u < 4; ++u) {
        const uint32_t key =
            PxUtil::crc32(1, reinterpret_cast<const unsigned char*>(kSamplers[u]), std::strlen(kSamplers[u]));
        if (PxShaderUniform* uniform = getUniform(key)) {
            const long unit = static_cast<long>(u);
            uniform->setData(unit);
        }
    }
}

void PxGLES20ShaderProgram::activate() {
    m_pGL->glUseProgram(m_uiProgram);
}

// Sends the dirty uniforms, or the whole table when force is set, which is needed when GL's copies
// may not match. The dirty mark is cleared either way. This program has to be the current one.
void PxGLES20ShaderProgram::applyUniforms(unsigned char force) {
    for (int32_t i = 0; i < m_iActiveCount; ++i) {
        PxShaderUniform* uniform = m_active[i].uniform;
        if (!force && !uniform->isDirty()) continue;
        const GLint location = m_active[i].location;
        const void* data = uniform->getData();
        const GLfloat* f = static_cast<const GLfloat*>(data);
        const GLint* n = static_cast<const GLint*>(data);
        switch (uniform->getType()) {
            case PxShaderDefs::UniformFloat:
                m_pGL->glUniform1fv(location, 1, f);
                break;
            // Booleans share the integer calls, so their slots hold 4-byte integers rather than
            // single bytes.
            case PxShaderDefs::UniformInt:
            case PxShaderDefs::UniformBool:
                m_pGL->glUniform1iv(location, 1, n);
                break;
            case PxShaderDefs::UniformVec2:
                m_pGL->glUniform2fv(location, 1, f);
                break;
            case PxShaderDefs::UniformVec3:
                m_pGL->glUniform3fv(location, 1, f);
                break;
            case PxShaderDefs::UniformVec4:
                m_pGL->glUniform4fv(location, 1, f);
                break;
            case PxShaderDefs::UniformIVec2:
            case PxShaderDefs::UniformBVec2:
                m_pGL->glUniform2iv(location, 1, n);
                break;
            case PxShaderDefs::UniformIVec3:
            case PxShaderDefs::UniformBVec3:
                m_pGL->glUniform3iv(location, 1, n);
                break;
            case PxShaderDefs::UniformIVec4:
            case PxShaderDefs::UniformBVec4:
                m_pGL->glUniform4iv(location, 1, n);
                break;
            case PxShaderDefs::UniformMat2:
                // ES 2.0 accepts only GL_FALSE for the transpose argument, so matrices have to be
                // stored column by column.
                m_pGL->glUniformMatrix2fv(location, 1, GL_FALSE, f);
                break;
            case PxShaderDefs::UniformMat3:
                m_pGL->glUniformMatrix3fv(location, 1, GL_FALSE, f);
                break;
            case PxShaderDefs::UniformMat4:
                m_pGL->glUniformMatrix4fv(location, 1, GL_FALSE, f);
                break;
            default:
                break;
        }
        uniform->clearDirty();
    }
}

}  // namespace pellix
