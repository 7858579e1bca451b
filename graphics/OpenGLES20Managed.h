// The shadow-state OpenGL ES 2.0 context: every call goes on to an inner pass-through context, and the GL
// objects and state the application makes are mirrored in a shadow State. Binding queries are answered from the
// shadow, the application holds handles instead of driver names (they stay valid when the GL context is lost),
// and after a loss the owner calls OnContextReset with a new context current to make every object again and
// replay the state.
//
// Handles: 32-bit ids, never 0 or 0xFFFFFFFF. A handle that names no live object reaches the driver as
// 0xFFFFFFFF (a uniform location as -2), so that the driver reports the error itself.
//
// Errors: the binds and attach/detach read the driver's error to undo what they recorded; an error they read,
// their own or one left by an earlier call, is stored in the wrapper's last-error slot (GlesPopError) for their
// own, and handed to the application's next glGetError in both cases.
//
// Used on the thread on which its GL context is current; nothing is locked.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/OpenGLES20.h"
#include "graphics/common/GlesTrace.h"
#include "graphics/common/IGraphicsContext.h"
#include "graphics/common/IOpenGLES20.h"
#include "graphics/ogles20/State.h"
#include "graphics/ogles20/Statistics.h"

namespace Qel {
namespace Graphics {

class OpenGLES20Managed : public IGraphicsContext, public IOpenGLES20ManagedImpl, public IOpenGLES20 {
public:
    using ICoreAllocator = Qel::Allocator::ICoreAllocator;

    // A GL context must be current: the driver is asked for its unit count and given the shadow's defaults.
    explicit OpenGLES20Managed(ICoreAllocator* allocator);
    // The same over another GL interface (not owned) in place of the pass-through context.
    OpenGLES20Managed(ICoreAllocator* allocator, IOpenGLES20* driver);
    ~OpenGLES20Managed() override;

    // False when the allocator could not supply the inner context or the shadow; nothing else may be called then.
    bool IsValid() const { return m_driver && m_state; }

    void* GetGraphicsInterface(const char* name) override;
    void PrintState() override;

    void AddStatisticsListener(IStatisticsListener* listener) override;
    void RemoveStatisticsListener(IStatisticsListener* listener) override;
    void OnContextLost() override;
    void OnContextReset() override;
    OGLES20::State* GetState() override { return m_state; }
    OGLES20::GlobalStatistics* GetGlobalStatistics() override { return &m_globalStatistics; }

    // Reports a value to every listener, in the order they were added.
    void AddStatistics(int statistic, int value);
    void AddGlobalStatistics(int statistic, int value);

private:
    using State = OGLES20::State;

    void Construct();
    bool Manages(uint32_t kind) const { return m_state->Manages(kind); }
    // What the driver gets for a program or shader value: translated when the kind is managed.
    GLuint ProgramName(GLuint program) const {
        return Manages(State::kInfoPrograms) ? m_state->TranslateProgram(program) : program;
    }
    GLuint ShaderName(GLuint shader) const {
        return Manages(State::kInfoShaders) ? m_state->TranslateShader(shader) : shader;
    }
    // Errors read by the checked operations wait here for the application's glGetError.
    void KeepError(GLenum error);
    void DrainDriverErrors();
    // Forwards a checked call: drains, calls, reads its error; a non-zero result was stored and kept.
    template <class Call>
    GLenum CheckedCall(Call call);

    OGLES20::Attrib& AttribAt(GLuint index) { return m_state->m_attribs[index]; }
    void SetCurrentValue(GLuint index, float x, float y, float z, float w);
    // The texture bound to the target on the active unit, by the lookup the image calls use, or null.
    OGLES20::Texture* ImageTexture(GLenum target) const;
    // The binding the parameter calls use: the 2D binding for GL_TEXTURE_2D, the cube map's otherwise.
    uint32_t ParameterBinding(GLenum target) const;
    OGLES20::Buffer* BoundBuffer(GLenum target) const;
    OGLES20::Framebuffer* BoundFramebuffer() const;
    void ReleaseProgram(OGLES20::HandleRecord<OGLES20::Program>* record);
    void ReleaseShader(OGLES20::HandleRecord<OGLES20::Shader>* record);
    // One less attachment of a live shader; a deleted shader goes with its last attachment.
    void DropAttachment(uint32_t shader);
    // Records a uniform value through its handle; the location to send the driver.
    GLint RecordUniform(GLint location, GLenum type, GLsizei count, GLboolean transpose, const void* value);
    // The driver's location behind a uniform handle (-1 stays -1, a location naming no uniform becomes -2).
    GLint UniformLocation(GLint location) const;

    ICoreAllocator* m_allocator;
    OpenGLES20* m_inner = nullptr;  // owned, when the context made its own
    // Held as the interface, so a test can stand in for the driver: errors are read with its glGetError, the same
    // driver query as the pass-through's native_glGetError.
    IOpenGLES20* m_driver = nullptr;
    State* m_state = nullptr;
    std::vector<IStatisticsListener*> m_listeners;
    OGLES20::GlobalStatistics m_globalStatistics;
    std::vector<GLenum> m_keptErrors;

public:
    // The GL functions (OpenGLES20Functions.h); the table marks which are forwarded unchanged.
#define QV_GLES20_OVERRIDE(result, name, parameters, arguments, managed, descriptor) result name parameters override;
    QV_GLES20_CORE_FUNCTIONS(QV_GLES20_OVERRIDE)
    QV_GLES20_EXTENSION_FUNCTIONS(QV_GLES20_OVERRIDE)
#undef QV_GLES20_OVERRIDE
};

template <class Call>
GLenum OpenGLES20Managed::CheckedCall(Call call) {
    DrainDriverErrors();
    call();
    const GLenum error = m_driver->glGetError();
    if (error != GL_NO_ERROR) {
        GlesPushError(error);
        KeepError(error);
    }
    return error;
}

}  // namespace Graphics
}  // namespace Qel
