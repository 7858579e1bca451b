// A GL interface that records every call as text (see tests/graphics/ogles20/RecordingGl.h) and answers like a
// driver that compiles and links everything: attributes at their index, every uniform at a location of its own
// unless the test names it as dropped by the compiler. The renderer made on it needs no GL context.
#pragma once

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/render/PxRenderReset.h"
#include "graphics/common/IGraphicsContext.h"
#include "tests/graphics/ogles20/RecordingGl.h"

namespace Testing {

class FakeGl : public RecordingGl, public Qel::Graphics::IGraphicsContext {
public:
    GLint compileStatus = GL_TRUE;
    std::set<std::string> droppedUniforms;
    std::map<std::string, GLint> assigned;
    std::vector<std::string> sources;  // the texts handed to glShaderSource
    GLfloat maxAnisotropy = 4.0f;

    void glGetFloatv(GLenum pname, GLfloat* data) override {
        RecordingGl::glGetFloatv(pname, data);
        if (pname == GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT && data) *data = maxAnisotropy;
    }

    void* GetGraphicsInterface(const char* name) override {
        return std::strcmp(name, Qel::Graphics::kOpenGLES20Name) == 0 ? static_cast<Qel::Graphics::IOpenGLES20*>(this)
                                                                      : nullptr;
    }
    void PrintState() override {}

    void glGetShaderiv(GLuint shader, GLenum pname, GLint* params) override {
        RecordingGl::glGetShaderiv(shader, pname, params);
        if (params) *params = pname == GL_COMPILE_STATUS ? compileStatus : 0;
    }
    void glShaderSource(GLuint shader, GLsizei count, const GLchar* const* text, const GLint* length) override {
        RecordingGl::glShaderSource(shader, count, text, length);
        for (GLsizei i = 0; i < count; ++i) sources.push_back(text[i]);
    }
    void glGetShaderInfoLog(GLuint, GLsizei size, GLsizei* length, GLchar* log) override { Log(size, length, log); }
    void glGetProgramInfoLog(GLuint, GLsizei size, GLsizei* length, GLchar* log) override { Log(size, length, log); }
    GLint glGetAttribLocation(GLuint, const GLchar* name) override {
        for (int i = 0; i < 8; ++i)
            if (std::strcmp(name, pellix::PxGLES20ShaderCode::s_vertexAttribNames[i]) == 0) return i;
        return -1;
    }
    GLint glGetUniformLocation(GLuint program, const GLchar* name) override {
        Record(Qel::Graphics::GlesFn::glGetUniformLocation, program, name);
        if (droppedUniforms.count(name)) return -1;
        auto found = assigned.find(name);
        if (found != assigned.end()) return found->second;
        const GLint location = static_cast<GLint>(assigned.size());
        assigned[name] = location;
        return location;
    }

private:
    static void Log(GLsizei size, GLsizei* length, GLchar* log) {
        const char text[] = "0:3(7): error: syntax error\n0:4(1): error: second line";
        const GLsizei n = std::min<GLsizei>(size - 1, sizeof text - 1);
        std::memcpy(log, text, n);
        log[n] = 0;
        if (length) *length = n;
    }
};

// A renderer made on a fresh fake GL, dropped with the fixture.
class FakeRenderer {
public:
    FakeRenderer() {
        Qel::QuorvaneZerirad::ApplicationHookValues values;
        values.graphicsContext = &gl;
        Qel::QuorvaneZerirad::SetApplicationHookValues(values);
        renderer = new pellix::PxGLES20Renderer();
        renderer->init();
    }
    ~FakeRenderer() {
        pellix::PxResetRenderForTests();
        Qel::QuorvaneZerirad::SetApplicationHookValues({});
    }

    FakeGl gl;
    pellix::PxGLES20Renderer* renderer = nullptr;
};

}  // namespace Testing
